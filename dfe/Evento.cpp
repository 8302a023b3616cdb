#include "Evento.h"
#include "Protocolo.h"
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <mutex>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace dfe {

QString idEvento(const DadosEvento& d) {
    return QStringLiteral("ID") + d.tpEvento + d.chave + QStringLiteral("%1").arg(d.sequencia, 2, 10, QLatin1Char('0'));
}

static QString dataHoraComFuso(const QDateTime& t) {
    const QDateTime local = t.toLocalTime();
    const int off = local.offsetFromUtc();
    const int a = off < 0 ? -off : off;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("%1%2:%3").arg(off < 0 ? QStringLiteral("-") : QStringLiteral("+")).arg(a / 3600, 2, 10, QLatin1Char('0')).arg((a % 3600) / 60, 2, 10, QLatin1Char('0'));
}

QByteArray xmlEvento(const DadosEvento& d) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(false);
    w.writeStartElement(QStringLiteral("evento"));
    w.writeDefaultNamespace(QString::fromLatin1(kNamespaceNfe));
    w.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
    w.writeStartElement(QStringLiteral("infEvento"));
    w.writeAttribute(QStringLiteral("Id"), idEvento(d));
    w.writeTextElement(QStringLiteral("cOrgao"), QString::number(kOrgaoAmbienteNacional));
    w.writeTextElement(QStringLiteral("tpAmb"), QString::number(d.tpAmb));
    w.writeTextElement(QStringLiteral("CNPJ"), d.cnpj);
    w.writeTextElement(QStringLiteral("chNFe"), d.chave);
    w.writeTextElement(QStringLiteral("dhEvento"), dataHoraComFuso(d.dhEvento));
    w.writeTextElement(QStringLiteral("tpEvento"), d.tpEvento);
    w.writeTextElement(QStringLiteral("nSeqEvento"), QString::number(d.sequencia));
    w.writeTextElement(QStringLiteral("verEvento"), QStringLiteral("1.00"));
    w.writeStartElement(QStringLiteral("detEvento"));
    w.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
    w.writeTextElement(QStringLiteral("descEvento"), d.descricao);
    if (!d.justificativa.isEmpty()) w.writeTextElement(QStringLiteral("xJust"), d.justificativa);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    return out;
}

namespace {

void iniciaXmlsec() {
    static std::once_flag uma;
    static bool ok = false;
    std::call_once(uma, [] {
        xmlInitParser();
        // the service refuses line breaks between tags, base64 ones included
        xmlSecBase64SetDefaultLineSize(1 << 20);
        ok = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0 && xmlSecCryptoInit() >= 0;
    });
    if (!ok) throw DfeError(DfeError::Configuracao, QStringLiteral("A biblioteca de assinatura XML (xmlsec1 com OpenSSL) não pôde ser iniciada. Instale o pacote libxmlsec1-openssl."));
}

// The template's indentation would travel inside the event; the service takes no blanks between tags.
void tiraEspacos(xmlNodePtr n) {
    for (xmlNodePtr c = n->children; c;) {
        xmlNodePtr proximo = c->next;
        if (c->type == XML_TEXT_NODE && xmlIsBlankNode(c)) {
            xmlUnlinkNode(c);
            xmlFreeNode(c);
        } else if (c->type == XML_ELEMENT_NODE) {
            tiraEspacos(c);
        }
        c = proximo;
    }
}

// xmlsec ends the certificate's base64 with a line break; outside SignedInfo, so it goes without
// touching what was signed.
void aparaTextos(xmlNodePtr n) {
    for (xmlNodePtr c = n->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && !xmlStrEqual(c->name, BAD_CAST "SignedInfo")) aparaTextos(c);
        if (c->type != XML_TEXT_NODE || !c->content) continue;
        const QByteArray t = QByteArray(reinterpret_cast<const char*>(c->content)).trimmed();
        xmlNodeSetContent(c, BAD_CAST t.constData());
    }
}

struct Recursos {
    xmlDocPtr doc = nullptr;
    xmlSecKeyPtr chave = nullptr;
    xmlSecDSigCtxPtr ctx = nullptr;
    ~Recursos() {
        if (ctx) xmlSecDSigCtxDestroy(ctx);
        else if (chave) xmlSecKeyDestroy(chave);
        if (doc) xmlFreeDoc(doc);
    }
};

} // namespace

QByteArray assinaEvento(const QByteArray& evento, const Certificado& cert) {
    iniciaXmlsec();
    auto erro = [](const char* o) {
        return DfeError(DfeError::Certificado, QStringLiteral("O evento não pôde ser assinado (%1). Confira se o certificado A1 da empresa tem "
                                                              "a chave privada RSA e informe o arquivo .pfx de novo.")
                                                   .arg(QLatin1String(o)));
    };
    Recursos r;
    r.doc = xmlReadMemory(evento.constData(), int(evento.size()), "evento.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!r.doc) throw erro("XML do evento");
    xmlNodePtr raiz = xmlDocGetRootElement(r.doc);
    xmlNodePtr inf = raiz ? xmlSecFindChild(raiz, BAD_CAST "infEvento", BAD_CAST kNamespaceNfe) : nullptr;
    xmlAttrPtr id = inf ? xmlHasProp(inf, BAD_CAST "Id") : nullptr;
    if (!id) throw erro("infEvento sem Id");
    xmlChar* valor = xmlNodeListGetString(r.doc, id->children, 1);
    const QByteArray uri = "#" + QByteArray(reinterpret_cast<const char*>(valor));
    // the reference "#ID…" resolves only to an attribute declared as an ID
    if (!xmlGetID(r.doc, valor)) xmlAddID(nullptr, r.doc, valor, id);
    xmlFree(valor);

    xmlNodePtr assinatura = xmlSecTmplSignatureCreate(r.doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    if (!assinatura) throw erro("modelo da assinatura");
    xmlAddChild(raiz, assinatura);
    xmlNodePtr ref = xmlSecTmplSignatureAddReference(assinatura, xmlSecTransformSha1Id, nullptr, BAD_CAST uri.constData(), nullptr);
    if (!ref || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId) ||
        !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId))
        throw erro("referência");
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(assinatura, nullptr);
    xmlNodePtr x509 = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    if (!x509 || !xmlSecTmplX509DataAddCertificate(x509)) throw erro("KeyInfo");
    tiraEspacos(assinatura);

    r.chave = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(cert.chavePem.constData()), static_cast<xmlSecSize>(cert.chavePem.size()),
                                           xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr);
    if (!r.chave) throw erro("chave privada");
    if (xmlSecCryptoAppKeyCertLoadMemory(r.chave, reinterpret_cast<const xmlSecByte*>(cert.certificadoPem.constData()),
                                          static_cast<xmlSecSize>(cert.certificadoPem.size()), xmlSecKeyDataFormatPem) < 0)
        throw erro("certificado");
    r.ctx = xmlSecDSigCtxCreate(nullptr);
    if (!r.ctx) throw erro("contexto");
    r.ctx->signKey = r.chave;
    if (xmlSecDSigCtxSign(r.ctx, assinatura) < 0) throw erro("RSA-SHA1");
    aparaTextos(assinatura);

    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, r.doc, raiz, 0, 0);
    QByteArray out(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return out;
}

QByteArray soapActionEventos() { return QByteArray(kNamespaceEventos) + "/nfeRecepcaoEvento"; }

QByteArray envelopeEventos(qint64 idLote, const std::vector<QByteArray>& eventos) {
    QByteArray b = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
                   "<soap12:Body><nfeDadosMsg xmlns=\"";
    b += kNamespaceEventos;
    b += "\"><envEvento xmlns=\"";
    b += kNamespaceNfe;
    b += "\" versao=\"1.00\"><idLote>" + QByteArray::number(idLote) + "</idLote>";
    for (const QByteArray& e : eventos) b += e;
    b += "</envEvento></nfeDadosMsg></soap12:Body></soap12:Envelope>";
    return b;
}

RespostaEventos leRespostaEventos(const QByteArray& corpo) {
    auto erro = [](const QString& m) { return DfeError(DfeError::Resposta, m, true); };
    QXmlStreamReader x(corpo);
    RespostaEventos r;
    bool dentro = false, achou = false;
    RetornoEvento* ev = nullptr;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QStringView n = x.name();
            if (!dentro) {
                if (n == u"retEnvEvento") dentro = achou = true;
                continue;
            }
            if (n == u"retEvento") {
                r.eventos.emplace_back();
                ev = &r.eventos.back();
                continue;
            }
            if (n == u"infEvento" || n == u"Signature") {
                if (n == u"Signature") x.skipCurrentElement();
                continue;
            }
            const QString v = x.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            if (ev) {
                if (n == u"cStat") ev->cStat = v.toInt();
                else if (n == u"xMotivo") ev->xMotivo = v;
                else if (n == u"chNFe") ev->chave = v;
                else if (n == u"tpEvento") ev->tpEvento = v;
                else if (n == u"nSeqEvento") ev->sequencia = v.toInt();
                else if (n == u"nProt") ev->protocolo = v;
                else if (n == u"dhRegEvento") ev->dhRegEvento = v;
            } else {
                if (n == u"cStat") r.cStat = v.toInt();
                else if (n == u"xMotivo") r.xMotivo = v;
            }
        } else if (x.isEndElement() && dentro && x.name() == u"retEnvEvento") {
            dentro = false;
        }
    }
    // a cut answer may end inside an event's result: none of it is taken
    if (x.hasError())
        throw erro(QStringLiteral("A resposta do serviço de eventos não é XML (%1). O resultado destes eventos é desconhecido: envie-os de "
                                  "novo mais tarde; os já registrados voltam como duplicados.")
                       .arg(x.errorString()));
    if (!achou || r.cStat == 0)
        throw erro(QStringLiteral("A resposta do serviço de eventos não tem o retorno do lote (retEnvEvento). O resultado destes eventos é "
                                  "desconhecido: envie-os de novo mais tarde; os já registrados voltam como duplicados."));
    return r;
}

} // namespace dfe
