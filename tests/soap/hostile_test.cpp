// Responses the reader must refuse: each with a clear message and nothing of what was read left behind.
#include "ApisulLog.h"
#include "SoapFixture.h"

using namespace soap;

namespace {

QByteArray envelope(const QByteArray& result) {
    return R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body>)"
           R"(<InsereSMPResponse xmlns="http://tempuri.org/"><InsereSMPResult xmlns:a="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno">)" +
           result + "</InsereSMPResult></InsereSMPResponse></s:Body></s:Envelope>";
}

// Two messages already read into objects before the fault in the third
const QByteArray kPartial = "<a:MensagensErro><a:RetornoMensagem><a:Codigo>1</a:Codigo><a:Mensagem>um</a:Mensagem></a:RetornoMensagem>"
                            "<a:RetornoMensagem><a:Codigo>2</a:Codigo></a:RetornoMensagem>";

QByteArray nested(int depth) {
    QByteArray open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<x>";
        close += "</x>";
    }
    return open + close;
}

struct Hostile {
    const char* name;
    QByteArray message;
    const char* says;  // part of the error text
};

std::vector<Hostile> hostileCases() {
    return {
        {"truncated", envelope("<a:TransacaoOk>true</a:TransacaoOk>").left(180), "XML mal formado"},
        {"mismatched tags", envelope(kPartial + "<a:RetornoMensagem><a:Codigo>3</a:Mensagem></a:RetornoMensagem></a:MensagensErro>"), "XML mal formado"},
        {"internal DTD, entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE s:Envelope [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>" +
             envelope("<a:MensagensErro/><a:TransacaoOk>&b;</a:TransacaoOk>"),
         "DTD"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE s:Envelope [<!ENTITY segredo SYSTEM \"file:///etc/passwd\">]>" +
             envelope("<a:MensagensErro><a:RetornoMensagem><a:Mensagem>&segredo;</a:Mensagem></a:RetornoMensagem></a:MensagensErro>"),
         "DTD"},
        {"undeclared entity", envelope(kPartial + "<a:RetornoMensagem><a:Mensagem>&segredo;</a:Mensagem></a:RetornoMensagem></a:MensagensErro>"),
         "XML mal formado"},
        {"nesting too deep", envelope(kPartial + "<a:RetornoMensagem>" + nested(200) + "</a:RetornoMensagem></a:MensagensErro>"),
         "aninhados além do limite"},
        {"integer that is not one", envelope(kPartial + "<a:RetornoMensagem><a:Codigo>três</a:Codigo></a:RetornoMensagem></a:MensagensErro>"),
         "não é do tipo int"},
        {"integer out of range", envelope(kPartial + "<a:RetornoMensagem><a:Codigo>99999999999</a:Codigo></a:RetornoMensagem></a:MensagensErro>"),
         "não é do tipo int"},
        {"Boolean that is not one", envelope(kPartial + "</a:MensagensErro><a:TransacaoOk>talvez</a:TransacaoOk>"), "não é do tipo boolean"},
        {"element where a value belongs", envelope(kPartial + "</a:MensagensErro><a:TransacaoOk><b>true</b></a:TransacaoOk>"),
         "deveria conter um valor simples"},
        {"nil where nil is not allowed", envelope(kPartial + "</a:MensagensErro><a:TransacaoOk i:nil=\"true\"/>"), "não pode ser nulo"},
        {"multi-reference", envelope("<a:MensagensErro href=\"#id1\"/>"), "href"},
        {"content after the envelope", envelope(kPartial + "</a:MensagensErro>") + "<outro/>", "XML mal formado"},
        {"not a SOAP envelope", "<html><body>Erro 500</body></html>", "não é um envelope SOAP"},
        {"another operation's response",
         R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><BuscaSMPResponse xmlns="http://tempuri.org/"/></s:Body></s:Envelope>)",
         "esperava <InsereSMPResponse>"},
        {"empty", "", "mensagem vazia"},
    };
}

} // namespace

TEST_F(Soap, HostileResponsesAreRefusedAndLeakNothing) {
    const InterfaceInfo& i = itf("ApisulLog", "ISMP");
    const OperationInfo& o = op(i, "InsereSMP");
    // a sound response reads, so the failures below are the messages' own
    const Value ok = Serializer::readResponse(i, o, envelope(kPartial + "</a:MensagensErro><a:TransacaoOk>true</a:TransacaoOk>"));
    ASSERT_TRUE(ok.object);
    EXPECT_EQ(static_cast<ApisulLog::RetornoInsereSMP2*>(ok.object.get())->MensagensErro().size(), 2);

    for (const Hostile& h : hostileCases()) {
        SCOPED_TRACE(h.name);
        // once to warm Qt's own lazily made state, then counted
        EXPECT_THROW(Serializer::readResponse(i, o, h.message), SoapError);
        const long before = LiveAllocations();
        try {
            Serializer::readResponse(i, o, h.message);
            ADD_FAILURE() << "accepted";
        } catch (const SoapFault&) {
            ADD_FAILURE() << "a fault where a refusal was expected";
        } catch (const SoapError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Resposta SOAP inválida: "))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(h.says))) << e.what();
        }
        EXPECT_EQ(LiveAllocations(), before) << "allocations left behind";
    }
}

TEST_F(Soap, HostileRequestsAreRefusedToo) {
    const InterfaceInfo& i = itf("ApisulLog", "ISMP");
    const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE s:Envelope [<!ENTITY a \"a\">]>"
                            R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><InsereSMP xmlns="http://tempuri.org/"><token>&a;</token></InsereSMP></s:Body></s:Envelope>)";
    EXPECT_THROW(Serializer::readRequest(i, op(i, "InsereSMP"), bomb), SoapError);

    // wrong types inside an object tree already partly built: drivers read, then a bad date
    const QByteArray head = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><InsereSMP xmlns="http://tempuri.org/">)"
                            R"(<token>1</token><smp xmlns:a="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo">)"
                            R"(<a:Motoristas><a:MotoristaModeloIntegracao/><a:MotoristaModeloIntegracao/></a:Motoristas>)";
    const QByteArray tail = "</smp></InsereSMP></s:Body></s:Envelope>";
    const struct { const char* name; QByteArray body; const char* says; } rows[] = {
        {"date", "<a:DataInicioViagem>ontem</a:DataInicioViagem>", "Data e hora inválida"},
        {"16-bit integer", "<a:AnoSMP>70000</a:AnoSMP>", "não é do tipo short"},
        {"64-bit integer", "<a:IdSMP>1e3</a:IdSMP>", "não é do tipo long"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QByteArray message = head + r.body + tail;
        EXPECT_THROW(Serializer::readRequest(i, op(i, "InsereSMP"), message), SoapError);
        const long before = LiveAllocations();
        try {
            Serializer::readRequest(i, op(i, "InsereSMP"), message);
            ADD_FAILURE() << "accepted";
        } catch (const SoapError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(r.says))) << e.what();
        }
        EXPECT_EQ(LiveAllocations(), before);
    }
    // the same tree with sound values reads
    EXPECT_NO_THROW(Serializer::readRequest(i, op(i, "InsereSMP"), head + "<a:AnoSMP>2026</a:AnoSMP>" + tail));
}
