// Requests written as SOAP 1.1 envelopes, responses read back, and dumps meant for people.
#include "ApisulLog.h"
#include "SoapFixture.h"
#include "WS_CEP.h"
#include "WS_PamCard.h"

using namespace soap;
using ApisulLog::SMPModeloIntegracao2;

namespace {

const char* const kModelo = "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo";

// A request with one of each kind of property.
std::unique_ptr<SMPModeloIntegracao2> sampleSMP() {
    auto smp = std::make_unique<SMPModeloIntegracao2>();
    smp->setAnoSMP(2026);
    smp->setCNPJEmbarcador(QStringLiteral("12.345.678/0001-90"));
    auto* date = new TXSDateTime;
    date->XSToNative(QStringLiteral("2026-03-10T08:00:00"));
    smp->setDataInicioViagem(date);
    smp->setIdSMP(9000000001LL);
    ObjArray<ApisulLog::MotoristaModeloIntegracao2> drivers;
    drivers.append(new ApisulLog::MotoristaModeloIntegracao2);
    drivers.append(new ApisulLog::MotoristaModeloIntegracao2);
    smp->setMotoristas(drivers);
    smp->setNumeroSMP(42);
    smp->setObservacao(QString());
    smp->setNomeRota(QStringLiteral("São Paulo <-> Curitiba & volta"));
    return smp;
}

} // namespace

TEST_F(Soap, InsereSMPRequestIsTheExpectedDocumentLiteralEnvelope) {
    const InterfaceInfo& i = itf("ApisulLog", "ISMP");
    auto smp = sampleSMP();
    const QByteArray got = Serializer::writeRequest(i, op(i, "InsereSMP"), {Arg(1234), Arg(smp.get())});
    const QByteArray expected = R"(<?xml version="1.0" encoding="UTF-8"?>
<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">
  <s:Body>
    <InsereSMP xmlns="http://tempuri.org/">
      <token>1234</token>
      <smp xmlns:a="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo">
        <a:AnoSMP>2026</a:AnoSMP>
        <a:CNPJEmbarcador>12.345.678/0001-90</a:CNPJEmbarcador>
        <a:DataInicioViagem>2026-03-10T08:00:00</a:DataInicioViagem>
        <a:IdSMP>9000000001</a:IdSMP>
        <a:Motoristas>
          <a:MotoristaModeloIntegracao/>
          <a:MotoristaModeloIntegracao/>
        </a:Motoristas>
        <a:NomeRota>São Paulo &lt;-&gt; Curitiba &amp; volta</a:NomeRota>
        <a:NumeroSMP>42</a:NumeroSMP>
        <a:Observacao></a:Observacao>
      </smp>
    </InsereSMP>
  </s:Body>
</s:Envelope>)";
    EXPECT_EQ(canonical(got), canonical(expected)) << got.toStdString();
    EXPECT_EQ(i.actionFor(op(i, "InsereSMP")), QStringLiteral("http://tempuri.org/ISMP/InsereSMP"));
}

TEST_F(Soap, ConsultaCepRequestIsTheExpectedRpcEncodedEnvelope) {
    const InterfaceInfo& i = itf("WS_CEP", "ISDMCep");
    const QByteArray got = Serializer::writeRequest(i, op(i, "ConsultaCep"), {Arg("hash-de-teste"), Arg("01001000"), Arg(QString())});
    const QByteArray expected = R"(<?xml version="1.0"?>
<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsd="http://www.w3.org/2001/XMLSchema"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/">
  <SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">
    <NS1:ConsultaCep xmlns:NS1="urn:U_SDM-ISDMCep">
      <pHashAut xsi:type="xsd:string">hash-de-teste</pHashAut>
      <cep xsi:type="xsd:string">01001000</cep>
      <pInfo xsi:type="xsd:string"/>
    </NS1:ConsultaCep>
  </SOAP-ENV:Body>
</SOAP-ENV:Envelope>)";
    EXPECT_EQ(canonical(got), canonical(expected)) << got.toStdString();
    EXPECT_EQ(i.actionFor(op(i, "ConsultaCep")), QStringLiteral("urn:U_SDM-ISDMCep#ConsultaCep"));
}

TEST_F(Soap, ConsultaCepResponseIsReadIntoTheArray) {
    const InterfaceInfo& i = itf("WS_CEP", "ISDMCep");
    const QByteArray response = R"(<?xml version="1.0"?>
<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsd="http://www.w3.org/2001/XMLSchema"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/">
  <SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">
    <NS1:ConsultaCepResponse xmlns:NS1="urn:U_SDM-ISDMCep" xmlns:NS2="urn:ActionWebService">
      <return xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:CepStruct[1]">
        <item xsi:type="NS2:CepStruct">
          <cod_munic xsi:type="xsd:string">3550308</cod_munic>
          <cep xsi:type="xsd:string">01001000</cep>
          <endereco xsi:type="xsd:string">Praça da Sé</endereco>
          <uf xsi:type="xsd:string">SP</uf>
          <nome_munic xsi:type="xsd:string">São Paulo</nome_munic>
          <bairro xsi:type="xsd:string"></bairro>
        </item>
      </return>
    </NS1:ConsultaCepResponse>
  </SOAP-ENV:Body>
</SOAP-ENV:Envelope>)";
    const Value v = Serializer::readResponse(i, op(i, "ConsultaCep"), response);
    ASSERT_EQ(v.items.size(), 1u);
    auto* cep = dynamic_cast<WS_CEP::CepStruct*>(v.items[0].get());
    ASSERT_TRUE(cep);
    EXPECT_EQ(cep->cod_munic(), QStringLiteral("3550308"));
    EXPECT_EQ(cep->endereco(), QStringLiteral("Praça da Sé"));
    EXPECT_EQ(cep->nome_munic(), QStringLiteral("São Paulo"));
    EXPECT_EQ(cep->bairro(), QString());
}

TEST_F(Soap, RequestRoundTripKeepsEveryValueAndWhatWasLeftOut) {
    const InterfaceInfo& i = itf("ApisulLog", "ISMP");
    auto smp = sampleSMP();
    const QByteArray xml = Serializer::writeRequest(i, op(i, "InsereSMP"), {Arg(1234), Arg(smp.get())});
    const std::vector<Value> args = Serializer::readRequest(i, op(i, "InsereSMP"), xml);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0].value.toInt(), 1234);
    auto* back = dynamic_cast<SMPModeloIntegracao2*>(args[1].object.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->AnoSMP(), 2026);
    EXPECT_EQ(back->CNPJEmbarcador(), smp->CNPJEmbarcador());
    ASSERT_TRUE(back->DataInicioViagem());
    EXPECT_EQ(back->DataInicioViagem()->text(), QStringLiteral("2026-03-10T08:00:00"));
    EXPECT_EQ(back->IdSMP(), 9000000001LL);
    EXPECT_EQ(back->Motoristas().size(), 2);
    EXPECT_EQ(back->NumeroSMP(), 42);
    EXPECT_EQ(back->NomeRota(), smp->NomeRota());
    EXPECT_TRUE(back->Observacao_Specified());
    EXPECT_TRUE(back->Observacao().isEmpty());
    EXPECT_FALSE(back->IdRota_Specified());
    EXPECT_FALSE(back->Status_Specified());
    EXPECT_FALSE(back->Pontos_Specified());
}

TEST_F(Soap, ResponseRoundTripWithMessagesAndTheInheritedProperties) {
    const InterfaceInfo& i = itf("ApisulLog", "ISMP");
    ApisulLog::RetornoInsereSMP2 r;
    ObjArray<ApisulLog::RetornoMensagem2> erros, avisos;
    auto* e = new ApisulLog::RetornoMensagem2;
    e->setCodigo(17);
    e->setMensagem(QStringLiteral("Placa não cadastrada"));
    erros.append(e);
    auto* a = new ApisulLog::RetornoMensagem2;
    a->setCodigo(3);
    avisos.append(a);
    r.setMensagensErro(erros);
    r.setMensagensAviso(avisos);
    r.setTransacaoOk(false);
    const QByteArray xml = Serializer::writeResponse(i, op(i, "InsereSMP"), Arg(&r));
    EXPECT_EQ(childrenOf(xml, QStringLiteral("InsereSMPResult")),
              (QStringList{"MensagensErro", "TransacaoOk", "MensagensAviso"})) << "inherited properties come first";
    const Value v = Serializer::readResponse(i, op(i, "InsereSMP"), xml);
    auto* back = dynamic_cast<ApisulLog::RetornoInsereSMP2*>(v.object.get());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->MensagensErro().size(), 1);
    EXPECT_EQ(back->MensagensErro()[0]->Codigo(), 17);
    EXPECT_EQ(back->MensagensErro()[0]->Mensagem(), QStringLiteral("Placa não cadastrada"));
    ASSERT_EQ(back->MensagensAviso().size(), 1);
    EXPECT_FALSE(back->MensagensAviso()[0]->Mensagem_Specified());
    EXPECT_TRUE(back->TransacaoOk_Specified());
    EXPECT_FALSE(back->TransacaoOk());
    EXPECT_FALSE(back->MensagensSucesso_Specified());
}

TEST_F(Soap, UnqualifiedAndUnboundedElementsOfTheFreightPaymentService) {
    const InterfaceInfo& i = itf("WS_PamCard", "WSTransacional");
    WS_PamCard::requestTO req;
    req.setcontext(QStringLiteral("FindCard"));
    ObjArray<WS_PamCard::fieldTO> fields;
    for (const char* k : {"viagem.contratante.documento.numero", "viagem.cartao.numero"}) {
        auto* f = new WS_PamCard::fieldTO;
        f->setkey(QString::fromUtf8(k));
        f->setvalue(QStringLiteral("123"));
        fields.append(f);
    }
    req.setfields(fields);
    const QByteArray got = Serializer::writeRequest(i, op(i, "execute"), {Arg(&req)});
    const QByteArray expected = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>
  <ns:execute xmlns:ns="http://webservice.pamcard.jee.pamcary.com.br">
    <arg0>
      <context>FindCard</context>
      <fields><key>viagem.contratante.documento.numero</key><value>123</value></fields>
      <fields><key>viagem.cartao.numero</key><value>123</value></fields>
    </arg0>
  </ns:execute>
</s:Body></s:Envelope>)";
    EXPECT_EQ(canonical(got), canonical(expected)) << got.toStdString();

    // the result: the "return" element holds "fields" items
    const QByteArray response = R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>
  <ns2:executeResponse xmlns:ns2="http://webservice.pamcard.jee.pamcary.com.br"><return>
    <fields><key>mensagem.codigo</key><value>0</value></fields>
    <fields><key>mensagem.descricao</key></fields>
  </return></ns2:executeResponse></soap:Body></soap:Envelope>)";
    const Value v = Serializer::readResponse(i, op(i, "execute"), response);
    ASSERT_EQ(v.items.size(), 2u);
    auto* f0 = dynamic_cast<WS_PamCard::fieldTO*>(v.items[0].get());
    auto* f1 = dynamic_cast<WS_PamCard::fieldTO*>(v.items[1].get());
    ASSERT_TRUE(f0 && f1);
    EXPECT_EQ(f0->key(), QStringLiteral("mensagem.codigo"));
    EXPECT_EQ(f0->value(), QStringLiteral("0"));
    EXPECT_FALSE(f1->value_Specified());
}

TEST_F(Soap, FaultBecomesAnErrorWithTheServicesText) {
    const InterfaceInfo& i = itf("ApisulLog", "ISMP");
    const QByteArray fault = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><s:Fault>
  <faultcode>s:Client</faultcode><faultstring xml:lang="pt-BR">Token inválido</faultstring></s:Fault></s:Body></s:Envelope>)";
    try {
        Serializer::readResponse(i, op(i, "InsereSMP"), fault);
        FAIL() << "a fault must raise";
    } catch (const SoapFault& f) {
        EXPECT_EQ(f.faultString(), QStringLiteral("Token inválido"));
        EXPECT_EQ(f.message(), QStringLiteral("O serviço respondeu com erro: Token inválido"));
    }
}

// Credentials travel as arguments; a dump for people shows none of them.
TEST_F(Soap, DumpForPeopleMasksCredentials) {
    const struct {
        const char* unit; const char* itf; const char* op; std::vector<Arg> args; QStringList secrets;
    } rows[] = {
        {"ApisulLog", "ISMP", "BuscaListaSMP", {Arg(987654)}, {"987654"}},
        {"WSIntegracaoRavex", "SiviraFullWebServiceSoap", "Autenticar", {Arg("usuario.ravex"), Arg("s3nh4-secreta")},
         {"usuario.ravex", "s3nh4-secreta"}},
        {"WSIntegracaoRavex", "SiviraFullWebServiceHttpGet", "Autenticar", {Arg("usuario.ravex"), Arg("s3nh4-secreta")},
         {"usuario.ravex", "s3nh4-secreta"}},
        {"WS_CEP", "ISDMCep", "ConsultaCep", {Arg("hash-secreto-77"), Arg("01001000"), Arg("")}, {"hash-secreto-77"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.itf) + "." + r.op);
        const InterfaceInfo& i = itf(r.unit, r.itf);
        const QByteArray wire = Serializer::writeRequest(i, op(i, r.op), r.args);
        const QString dump = Serializer::dumpRequest(i, op(i, r.op), r.args);
        for (const QString& s : r.secrets) {
            EXPECT_TRUE(wire.contains(s.toUtf8())) << "the request itself carries the credential";
            EXPECT_FALSE(dump.contains(s)) << dump.toStdString();
        }
        EXPECT_TRUE(dump.contains(QStringLiteral("****")));
    }
    // what is not a credential stays readable
    const InterfaceInfo& cep = itf("WS_CEP", "ISDMCep");
    EXPECT_TRUE(Serializer::dumpRequest(cep, op(cep, "ConsultaCep"), {Arg("h"), Arg("01001000"), Arg("")}).contains(QStringLiteral("01001000")));
}

TEST_F(Soap, WrongArgumentsAreRefusedWithAClearMessage) {
    const InterfaceInfo& i = itf("ApisulLog", "ISMP");
    EXPECT_THROW(Serializer::writeRequest(i, op(i, "InsereSMP"), {Arg(1)}), SoapError);
    EXPECT_THROW(Serializer::writeRequest(i, op(i, "BuscaListaSMP"), {Arg(1), Arg(2)}), SoapError);
    try {
        Serializer::writeRequest(i, op(i, "BuscaListaSMP"), {Arg("não é número")});
        FAIL();
    } catch (const SoapError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Argumento token com valor inválido."));
    }
}

TEST_F(Soap, EncodedResponseCarriesInOutAndOutArguments) {
    const InterfaceInfo& i = itf("WS_MDE", "ISDM");
    const QByteArray response = R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"
    xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <SOAP-ENV:Body><NS1:AS_ApplyUpdatesResponse xmlns:NS1="urn:U_SDM-ISDM">
    <return xsi:type="xsd:base64Binary">AQID</return>
    <OwnerData xsi:type="xsd:string">lote 7</OwnerData>
    <ErrorCount xsi:type="xsd:int">2</ErrorCount>
  </NS1:AS_ApplyUpdatesResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>)";
    const Response r = Serializer::readResponseWithOutputs(i, op(i, "AS_ApplyUpdates"), response);
    EXPECT_EQ(r.result.value.toByteArray(), QByteArray("\x01\x02\x03"));
    ASSERT_EQ(r.params.size(), 5u);
    EXPECT_FALSE(r.params[0].present);  // ProviderName goes in only
    EXPECT_EQ(r.params[3].value.toString(), QStringLiteral("lote 7"));
    EXPECT_EQ(r.params[4].value.toInt(), 2);
    // the request leaves the out argument out and sends the in-out one
    const QByteArray request = Serializer::writeRequest(i, op(i, "AS_ApplyUpdates"),
                                                        {Arg("dspNotas"), Arg(QVariant()), Arg(-1), Arg("lote 7")});
    EXPECT_EQ(childrenOf(request, QStringLiteral("AS_ApplyUpdates")),
              (QStringList{"ProviderName", "Delta", "MaxErrors", "OwnerData"}));
}
