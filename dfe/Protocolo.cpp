#include "Protocolo.h"
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <zlib.h>

namespace dfe {

QString nsu15(qint64 nsu) { return QStringLiteral("%1").arg(nsu, 15, 10, QLatin1Char('0')); }

int codigoUf(const QString& sigla) {
    static const QHash<QString, int> ufs{
        {QStringLiteral("RO"), 11}, {QStringLiteral("AC"), 12}, {QStringLiteral("AM"), 13}, {QStringLiteral("RR"), 14},
        {QStringLiteral("PA"), 15}, {QStringLiteral("AP"), 16}, {QStringLiteral("TO"), 17}, {QStringLiteral("MA"), 21},
        {QStringLiteral("PI"), 22}, {QStringLiteral("CE"), 23}, {QStringLiteral("RN"), 24}, {QStringLiteral("PB"), 25},
        {QStringLiteral("PE"), 26}, {QStringLiteral("AL"), 27}, {QStringLiteral("SE"), 28}, {QStringLiteral("BA"), 29},
        {QStringLiteral("MG"), 31}, {QStringLiteral("ES"), 32}, {QStringLiteral("RJ"), 33}, {QStringLiteral("SP"), 35},
        {QStringLiteral("PR"), 41}, {QStringLiteral("SC"), 42}, {QStringLiteral("RS"), 43}, {QStringLiteral("MS"), 50},
        {QStringLiteral("MT"), 51}, {QStringLiteral("GO"), 52}, {QStringLiteral("DF"), 53}};
    return ufs.value(sigla.trimmed().toUpper(), 0);
}

bool cnpjValido(const QString& cnpj) {
    if (cnpj.size() != 14) return false;
    for (QChar c : cnpj)
        if (!c.isDigit() || c.unicode() > '9') return false;
    auto digito = [&](int n) {
        static const int pesos[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        int soma = 0;
        for (int i = 0; i < n; ++i) soma += (cnpj[i].unicode() - '0') * pesos[13 - n + i];
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return digito(12) == cnpj[12].unicode() - '0' && digito(13) == cnpj[13].unicode() - '0';
}

bool chaveNFeValida(const QString& chave) {
    if (chave.size() != 44) return false;
    for (QChar c : chave)
        if (!c.isDigit() || c.unicode() > '9') return false;
    // weights 2 to 9 from the right, over the first 43 digits
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += (chave[i].unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return (r < 2 ? 0 : 11 - r) == chave[43].unicode() - '0';
}

QByteArray soapAction() { return QByteArray(kNamespaceWsdl) + "/nfeDistDFeInteresse"; }

QByteArray envelope(const Pedido& p) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(QStringLiteral("http://www.w3.org/2003/05/soap-envelope"), QStringLiteral("soap12"));
    w.writeStartElement(QStringLiteral("http://www.w3.org/2003/05/soap-envelope"), QStringLiteral("Envelope"));
    w.writeStartElement(QStringLiteral("http://www.w3.org/2003/05/soap-envelope"), QStringLiteral("Body"));
    w.writeStartElement(QStringLiteral("nfeDistDFeInteresse"));
    w.writeDefaultNamespace(QLatin1String(kNamespaceWsdl));
    w.writeStartElement(QStringLiteral("nfeDadosMsg"));
    w.writeStartElement(QStringLiteral("distDFeInt"));
    w.writeDefaultNamespace(QLatin1String(kNamespaceNfe));
    w.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.01"));
    w.writeTextElement(QStringLiteral("tpAmb"), QString::number(p.tpAmb));
    w.writeTextElement(QStringLiteral("cUFAutor"), QString::number(p.cUFAutor));
    w.writeTextElement(QStringLiteral("CNPJ"), p.cnpj);
    switch (p.tipo) {
    case Pedido::DistNsu:
        w.writeStartElement(QStringLiteral("distNSU"));
        w.writeTextElement(QStringLiteral("ultNSU"), nsu15(p.nsu));
        break;
    case Pedido::ConsNsu:
        w.writeStartElement(QStringLiteral("consNSU"));
        w.writeTextElement(QStringLiteral("NSU"), nsu15(p.nsu));
        break;
    case Pedido::ConsChave:
        w.writeStartElement(QStringLiteral("consChNFe"));
        w.writeTextElement(QStringLiteral("chNFe"), p.chave);
        break;
    }
    w.writeEndElement();
    w.writeEndDocument();  // closes the rest
    return out;
}

static qint64 numeroNsu(const QString& s, bool* ok) {
    const QString t = s.trimmed();
    *ok = !t.isEmpty() && t.size() <= 15;
    for (QChar c : t) *ok = *ok && c.isDigit() && c.unicode() <= '9';
    return *ok ? t.toLongLong() : 0;
}

Resposta leResposta(const QByteArray& body) {
    auto recusa = [](const QString& why) {
        return DfeError(DfeError::Resposta,
                        QStringLiteral("A resposta do serviço de distribuição não pôde ser lida (%1). Nada foi gravado; "
                                       "tente de novo mais tarde e, se persistir, confira o endereço do serviço na configuração.")
                            .arg(why),
                        true);
    };
    QXmlStreamReader r(body);
    Resposta out;
    bool achou = false, temCStat = false;
    QStringList pilha;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::DTD) throw recusa(QStringLiteral("declaração DTD"));
        if (t == QXmlStreamReader::StartElement) {
            const QString nome = r.name().toString();
            pilha << nome;
            if (nome == QLatin1String("retDistDFeInt")) {
                if (achou) throw recusa(QStringLiteral("duas respostas"));
                achou = true;
                continue;
            }
            if (!achou || !pilha.contains(QStringLiteral("retDistDFeInt"))) continue;
            const QString pai = pilha.size() >= 2 ? pilha[pilha.size() - 2] : QString();
            if (nome == QLatin1String("docZip")) {
                DocZip d;
                bool ok = false;
                d.nsu = numeroNsu(r.attributes().value(QStringLiteral("NSU")).toString(), &ok);
                if (!ok) throw recusa(QStringLiteral("docZip sem NSU numérico"));
                d.schema = r.attributes().value(QStringLiteral("schema")).toString();
                d.base64 = r.readElementText().toLatin1();
                pilha.removeLast();
                if (r.hasError()) break;
                out.docs.push_back(std::move(d));
                continue;
            }
            if (pai != QLatin1String("retDistDFeInt")) continue;
            if (nome == QLatin1String("cStat") || nome == QLatin1String("xMotivo") || nome == QLatin1String("dhResp") ||
                nome == QLatin1String("ultNSU") || nome == QLatin1String("maxNSU")) {
                const QString v = r.readElementText();
                pilha.removeLast();
                if (r.hasError()) break;
                bool ok = true;
                if (nome == QLatin1String("cStat")) { out.cStat = v.trimmed().toInt(&ok); temCStat = ok; }
                else if (nome == QLatin1String("xMotivo")) out.xMotivo = v.trimmed();
                else if (nome == QLatin1String("dhResp")) out.dhResp = v.trimmed();
                else if (nome == QLatin1String("ultNSU")) out.ultNSU = numeroNsu(v, &ok);
                else out.maxNSU = numeroNsu(v, &ok);
                if (!ok) throw recusa(QStringLiteral("%1 inválido").arg(nome));
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (!pilha.isEmpty()) pilha.removeLast();
        }
    }
    if (r.hasError()) throw recusa(QStringLiteral("não é XML: %1").arg(r.errorString()));
    if (!achou) throw recusa(QStringLiteral("sem retDistDFeInt"));
    if (!temCStat) throw recusa(QStringLiteral("sem cStat"));
    if ((out.cStat == 137 || out.cStat == 138) && (out.ultNSU < 0 || out.maxNSU < 0))
        throw recusa(QStringLiteral("sem ultNSU ou maxNSU"));
    if (out.docs.size() > size_t(kDocumentosPorLote)) throw recusa(QStringLiteral("mais de 50 documentos"));
    return out;
}

Conteudo descompacta(const QByteArray& base64, qsizetype limite) {
    const auto dec = QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!dec) return {{}, QStringLiteral("docZip não é base64")};
    const QByteArray& gz = dec.decoded;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return {{}, QStringLiteral("zlib não iniciou")};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    z.avail_in = uInt(gz.size());
    QByteArray out;
    char buf[64 * 1024];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            return {{}, rc == Z_BUF_ERROR ? QStringLiteral("docZip gzip incompleto") : QStringLiteral("docZip não é gzip")};
        }
        out.append(buf, qsizetype(sizeof buf - z.avail_out));
        if (out.size() > limite) {
            inflateEnd(&z);
            return {{}, QStringLiteral("documento descompactado passa de %1 MB").arg(limite / (1024 * 1024))};
        }
    }
    inflateEnd(&z);
    return {out, {}};
}

QString nomeTipo(Tipo t) {
    switch (t) {
    case Tipo::ResumoNFe: return QStringLiteral("resNFe");
    case Tipo::NFe: return QStringLiteral("nfeProc");
    case Tipo::ResumoEvento: return QStringLiteral("resEvento");
    case Tipo::Evento: return QStringLiteral("procEventoNFe");
    case Tipo::Desconhecido: break;
    }
    return QStringLiteral("desconhecido");
}

// The service's own keys are taken as they come: the check digit is for keys a user types.
static bool quarentaEQuatroDigitos(const QString& c) {
    if (c.size() != 44) return false;
    for (QChar ch : c)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

namespace {
// The elements the reading looks at, each a number; any other element is read through unlooked at.
enum Nome : std::uint8_t {
    Outro, ResNFe, NfeProc, ResEvento, ProcEventoNFe, NFe, InfNFe, Ide, Emit, Total, ICMSTot, ProtNFe, InfProt, Evento,
    InfEvento, DetEvento, RetEvento,
    // leaves: read as text
    ChNFe, Cnpj, Cpf, XNome, DhEmi, DEmi, VNF, CSitNFe, NProt, NNF, Serie, TpEvento, NSeqEvento, XEvento, DescEvento, DhEvento
};

Nome nomeDe(std::string_view n) {
    static const std::unordered_map<std::string_view, Nome> nomes{
        {"resNFe", ResNFe}, {"nfeProc", NfeProc}, {"resEvento", ResEvento}, {"procEventoNFe", ProcEventoNFe}, {"NFe", NFe},
        {"infNFe", InfNFe}, {"ide", Ide}, {"emit", Emit}, {"total", Total}, {"ICMSTot", ICMSTot}, {"protNFe", ProtNFe},
        {"infProt", InfProt}, {"evento", Evento}, {"infEvento", InfEvento}, {"detEvento", DetEvento}, {"retEvento", RetEvento},
        {"chNFe", ChNFe}, {"CNPJ", Cnpj}, {"CPF", Cpf}, {"xNome", XNome}, {"dhEmi", DhEmi}, {"dEmi", DEmi}, {"vNF", VNF},
        {"cSitNFe", CSitNFe}, {"nProt", NProt}, {"nNF", NNF}, {"serie", Serie}, {"tpEvento", TpEvento},
        {"nSeqEvento", NSeqEvento}, {"xEvento", XEvento}, {"descEvento", DescEvento}, {"dhEvento", DhEvento}};
    const auto it = nomes.find(n);
    return it == nomes.end() ? Outro : it->second;
}

std::string_view vista(const xmlChar* s) { return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view(); }
QString qstr(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }
QString texto(std::string_view v) { return qstr(v).trimmed(); }
qint64 inteiroDe(std::string_view v) { return QByteArray::fromRawData(v.data(), qsizetype(v.size())).trimmed().toLongLong(); }
double decimalDe(std::string_view v) { return QByteArray::fromRawData(v.data(), qsizetype(v.size())).trimmed().toDouble(); }

// One document's reading: libxml2 calls back with each element (its own UTF-8 bytes, no copy of
// the whole), and only the leaves under the elements above are kept as text; everything is still
// checked as XML, namespaces included, to its last byte.
struct Leitura {
    xmlParserCtxtPtr ctx = nullptr;
    Documento d;
    std::vector<Nome> pilha;  // the open elements looked at
    int fora = 0;             // depth inside an element not looked at
    bool folha = false;       // collecting a leaf's text
    std::string valor;
    bool parou = false;       // stopped here: d.erro says why

    void para(const QString& erro) {
        d.erro = erro;
        parou = true;
        xmlStopParser(ctx);
    }

    // whether the open elements end with these names
    bool fim(std::initializer_list<Nome> caminho) const {
        if (pilha.size() < caminho.size()) return false;
        return std::equal(caminho.begin(), caminho.end(), pilha.end() - std::ptrdiff_t(caminho.size()));
    }

    void inicio(std::string_view local, std::string_view ns, int nAtributos, const xmlChar** atributos) {
        if (parou) return;
        if (fora > 0) { ++fora; return; }
        if (folha) {  // a leaf holds text only
            para(QStringLiteral("XML inválido: elemento <%1> dentro de um campo de texto").arg(qstr(local)));
            return;
        }
        const bool daNfe = ns == kNamespaceNfe;
        const Nome nome = daNfe ? nomeDe(local) : Outro;
        if (pilha.empty()) {
            d.raiz = qstr(local);
            if (nome == ResNFe) d.tipo = Tipo::ResumoNFe;
            else if (nome == NfeProc) d.tipo = Tipo::NFe;
            else if (nome == ResEvento) d.tipo = Tipo::ResumoEvento;
            else if (nome == ProcEventoNFe) d.tipo = Tipo::Evento;
            else {
                const Nome semNs = nomeDe(local);
                if (!daNfe && semNs >= ResNFe && semNs <= ProcEventoNFe)
                    para(QStringLiteral("documento de tipo desconhecido: <%1> fora do namespace da NF-e (\"%2\")").arg(d.raiz, qstr(ns)));
                else
                    para(QStringLiteral("documento de tipo desconhecido: <%1>").arg(d.raiz));
                return;
            }
        } else if (nome == Outro) {
            fora = 1;  // the items, the signature...: read through, still checked as XML
            return;
        }
        pilha.push_back(nome);
        if (nome == InfNFe && d.tipo == Tipo::NFe && d.chave.isEmpty())
            // each attribute: local name, prefix, namespace, start and end of the value
            for (int i = 0; i < nAtributos; ++i) {
                const xmlChar** a = atributos + 5 * i;
                if (vista(a[0]) != "Id" || a[2] != nullptr) continue;
                const std::string_view id(reinterpret_cast<const char*>(a[3]), size_t(a[4] - a[3]));
                if (id.substr(0, 3) == "NFe") d.chave = qstr(id.substr(3));
            }
        if (nome >= ChNFe) {
            folha = true;
            valor.clear();
        }
    }

    void texto(const xmlChar* s, int n) {
        if (folha && !parou) valor.append(reinterpret_cast<const char*>(s), size_t(n));
    }

    void final() {
        if (parou) return;
        if (fora > 0) { --fora; return; }
        if (folha) {
            folha = false;
            guarda(valor);
        }
        pilha.pop_back();
    }

    void guarda(std::string_view v) {
        using ::dfe::texto;
        switch (d.tipo) {
        case Tipo::ResumoNFe:
            if (fim({ResNFe, ChNFe})) d.chave = texto(v);
            else if (fim({ResNFe, Cnpj}) || fim({ResNFe, Cpf})) d.cnpjEmitente = texto(v);
            else if (fim({ResNFe, XNome})) d.nomeEmitente = texto(v);
            else if (fim({ResNFe, DhEmi})) d.dataEmissao = texto(v);
            else if (fim({ResNFe, VNF})) d.valor = decimalDe(v);
            else if (fim({ResNFe, CSitNFe})) d.situacao = int(inteiroDe(v));
            else if (fim({ResNFe, NProt})) d.protocolo = texto(v);
            break;
        case Tipo::NFe:
            if (fim({InfNFe, Ide, NNF})) d.numero = inteiroDe(v);
            else if (fim({InfNFe, Ide, Serie})) d.serie = int(inteiroDe(v));
            else if (fim({InfNFe, Ide, DhEmi}) || (fim({InfNFe, Ide, DEmi}) && d.dataEmissao.isEmpty())) d.dataEmissao = texto(v);
            else if (fim({InfNFe, Emit, Cnpj}) || fim({InfNFe, Emit, Cpf})) d.cnpjEmitente = texto(v);
            else if (fim({InfNFe, Emit, XNome})) d.nomeEmitente = texto(v);
            else if (fim({InfNFe, Total, ICMSTot, VNF})) d.valor = decimalDe(v);
            else if (fim({ProtNFe, InfProt, ChNFe}) && d.chave.isEmpty()) d.chave = texto(v);
            else if (fim({ProtNFe, InfProt, NProt})) d.protocolo = texto(v);
            break;
        case Tipo::ResumoEvento:
            if (fim({ResEvento, ChNFe})) d.chave = texto(v);
            else if (fim({ResEvento, TpEvento})) d.tipoEvento = texto(v);
            else if (fim({ResEvento, NSeqEvento})) d.sequenciaEvento = int(inteiroDe(v));
            else if (fim({ResEvento, XEvento})) d.descricaoEvento = texto(v);
            else if (fim({ResEvento, DhEvento})) d.dataEvento = texto(v);
            else if (fim({ResEvento, NProt})) d.protocolo = texto(v);
            break;
        case Tipo::Evento:
            if (fim({Evento, InfEvento, ChNFe})) d.chave = texto(v);
            else if (fim({Evento, InfEvento, TpEvento})) d.tipoEvento = texto(v);
            else if (fim({Evento, InfEvento, NSeqEvento})) d.sequenciaEvento = int(inteiroDe(v));
            else if (fim({Evento, InfEvento, DhEvento})) d.dataEvento = texto(v);
            else if (fim({DetEvento, DescEvento})) d.descricaoEvento = texto(v);
            else if (fim({RetEvento, InfEvento, NProt})) d.protocolo = texto(v);
            break;
        case Tipo::Desconhecido: break;
        }
    }
};

Leitura& leitura(void* u) { return *static_cast<Leitura*>(u); }
void aoIniciar(void* u, const xmlChar* local, const xmlChar*, const xmlChar* ns, int, const xmlChar**, int nAtributos, int,
               const xmlChar** atributos) {
    leitura(u).inicio(vista(local), vista(ns), nAtributos, atributos);
}
void aoTerminar(void* u, const xmlChar*, const xmlChar*, const xmlChar*) { leitura(u).final(); }
void aoTexto(void* u, const xmlChar* s, int n) { leitura(u).texto(s, n); }
// The service never sends a DTD: one in a document is refused where it starts, before anything in
// it is read, so no entity of it is ever declared, let alone expanded or fetched.
void aoDoctype(void* u, const xmlChar*, const xmlChar*, const xmlChar*) { leitura(u).para(QStringLiteral("documento com declaração DTD")); }
// Errors are read from the context at the end; nothing goes to the terminal.
void semEco(void*, xmlErrorPtr) {}

xmlSAXHandler leitor() {
    xmlSAXHandler h{};
    h.initialized = XML_SAX2_MAGIC;
    h.startElementNs = aoIniciar;
    h.endElementNs = aoTerminar;
    h.characters = aoTexto;
    h.cdataBlock = aoTexto;
    h.internalSubset = aoDoctype;
    h.serror = semEco;
    // no entity, external subset or resolver callbacks: nothing outside the document is ever read
    return h;
}
} // namespace

Documento interpreta(const QByteArray& xml) {
    if (xml.trimmed().isEmpty()) {
        Documento d;
        d.erro = QStringLiteral("documento vazio");
        return d;
    }
    static const bool iniciado = [] {
        xmlInitParser();
        return true;
    }();
    (void)iniciado;
    static const xmlSAXHandler sax = leitor();
    // One context per thread, reset between documents: making one per document costs as much as
    // reading a summary. A context that saw an error, or has interned many names, is made anew.
    struct Contexto {
        xmlParserCtxtPtr ctx = nullptr;
        int usos = 0;
        void fecha() {
            if (ctx) xmlFreeParserCtxt(ctx);
            ctx = nullptr;
        }
        ~Contexto() { fecha(); }
    };
    thread_local Contexto cx;
    if (cx.ctx && (cx.usos >= 1000 || xmlDictSize(cx.ctx->dict) > 2000)) cx.fecha();
    if (cx.ctx) {
        xmlCtxtResetPush(cx.ctx, nullptr, 0, nullptr, nullptr);
    } else {
        xmlSAXHandler h = sax;
        cx.ctx = xmlCreatePushParserCtxt(&h, nullptr, nullptr, 0, nullptr);
        cx.usos = 0;
    }
    Leitura l;
    if (!cx.ctx) {
        l.d.erro = QStringLiteral("sem memória para ler o documento");
        return l.d;
    }
    ++cx.usos;
    xmlParserCtxtPtr ctx = cx.ctx;
    ctx->userData = &l;
    l.ctx = ctx;
    l.pilha.reserve(16);
    // no entity substitution, no DTD loading, no network, whatever the process's defaults
    xmlCtxtUseOptions(ctx, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseChunk(ctx, xml.constData(), int(xml.size()), 1);
    const bool limpo = !l.parou && ctx->wellFormed && ctx->nsWellFormed;
    // the error is read below; the context goes when this returns
    struct Descarta {
        Contexto& cx;
        bool limpo;
        ~Descarta() {
            if (!limpo) cx.fecha();
        }
    } descarta{cx, limpo};
    Documento& d = l.d;
    if (l.parou) return std::move(d);
    if (!ctx->wellFormed || !ctx->nsWellFormed) {
        const xmlError* e = xmlCtxtGetLastError(ctx);
        QString motivo = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("erro de sintaxe");
        if (e && e->line > 0) motivo += QStringLiteral(" (linha %1, coluna %2)").arg(e->line).arg(e->int2);
        d.erro = d.raiz.isEmpty() ? QStringLiteral("documento não é XML: %1").arg(motivo) : QStringLiteral("XML inválido: %1").arg(motivo);
        return std::move(d);
    }
    if (d.raiz.isEmpty()) { d.erro = QStringLiteral("documento vazio"); return std::move(d); }
    if (!quarentaEQuatroDigitos(d.chave)) { d.erro = QStringLiteral("chave de acesso ausente ou inválida"); return std::move(d); }
    if ((d.tipo == Tipo::ResumoEvento || d.tipo == Tipo::Evento) && (d.tipoEvento.size() != 6 || d.sequenciaEvento < 1))
        d.erro = QStringLiteral("evento sem tipo ou sequência");
    return std::move(d);
}

} // namespace dfe
