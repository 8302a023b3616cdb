#include "NfeReader.h"
#include "NfeReaderPrivate.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <bitset>
#include <cstring>
#include <iterator>

namespace nfe {

namespace {

// A size as a reader says it ("57 MB"), in the language's number format.
QString tamanho(qint64 bytes) {
    return QLocale().formattedDataSize(bytes, bytes >= 10 * 1024 * 1024 ? 0 : 1, QLocale::DataSizeTraditionalFormat);
}

// Qt's own XML messages end in a full stop; ours closes the parenthesis after them.
QString semPonto(QString t) {
    while (t.endsWith(u'.')) t.chop(1);
    return t;
}
} // namespace

namespace {

const int kMaxItems = 990;

// Names compared inline, as a reader compares each child's name with a few of the layout's and
// most differ already in length; and so the namespace of every element.
template <size_t N>
bool same(QStringView v, const char16_t (&lit)[N]) {
    return v.size() == qsizetype(N - 1) && std::memcmp(v.utf16(), lit, (N - 1) * sizeof(char16_t)) == 0;
}

template <size_t N>
bool startsWith(QStringView v, const char16_t (&lit)[N]) {
    return v.size() >= qsizetype(N - 1) && std::memcmp(v.utf16(), lit, (N - 1) * sizeof(char16_t)) == 0;
}

struct Nome {
    QStringView v;
    template <size_t N>
    bool operator==(const char16_t (&lit)[N]) const { return same(v, lit); }
    template <size_t N>
    bool operator!=(const char16_t (&lit)[N]) const { return !same(v, lit); }
    operator QStringView() const { return v; }
    QString toString() const { return v.toString(); }
};

bool nfeNamespace(QStringView uri) { return same(uri, u"http://www.portalfiscal.inf.br/nfe"); }

// Every number of one to three digits, side by side: the codes an item carries most (orig, the
// CSTs, the CSOSN, nItem) are handed out from here, shared, instead of allocated for each item.
struct Digitos {
    char16_t um[10], dois[100][2], tres[1000][3];
    constexpr Digitos() : um(), dois(), tres() {
        for (int i = 0; i < 1000; ++i) {
            if (i < 10) um[i] = char16_t(u'0' + i);
            if (i < 100) {
                dois[i][0] = char16_t(u'0' + i / 10);
                dois[i][1] = char16_t(u'0' + i % 10);
            }
            tres[i][0] = char16_t(u'0' + i / 100);
            tres[i][1] = char16_t(u'0' + i / 10 % 10);
            tres[i][2] = char16_t(u'0' + i % 10);
        }
    }
};
constexpr Digitos kDigitos;

// A piece of text as a string: a short number shares the table above, anything else is copied.
QString pedaco(QStringView v) {
    const qsizetype n = v.size();
    if (n < 1 || n > 3) return v.toString();
    int valor = 0;
    for (const QChar c : v) {
        if (c < u'0' || c > u'9') return v.toString();
        valor = valor * 10 + (c.unicode() - u'0');
    }
    const char16_t* at = n == 1 ? kDigitos.um + valor : n == 2 ? kDigitos.dois[valor] : kDigitos.tres[valor];
    return QString::fromRawData(reinterpret_cast<const QChar*>(at), n);
}

// A value without blanks around it (nearly all) is kept as it is, without a call to look.
QString semBrancos(QString s) {
    // at(): front() of a non-const string would detach a shared number into a copy
    if (s.isEmpty() || (!s.at(0).isSpace() && !s.at(s.size() - 1).isSpace())) return s;
    return std::move(s).trimmed();
}

// Every token passes through next(), which keeps the depth and refuses what an NF-e never holds:
// a DTD (and with it any entity declaration), an entity reference left unresolved, a nesting deeper
// than the limit, and whatever the stream reader finds not well-formed.
class Parser {
public:
    Parser(const QByteArray& xml, const Limits& limits) : r_(xml), limits_(limits) {
        r_.setNamespaceProcessing(true);
    }

    // Small enough to be inlined into the loops that call it for every token; the refusals are
    // out of line.
    QXmlStreamReader::TokenType next() {
        const auto t = r_.readNext();
        switch (t) {
        case QXmlStreamReader::StartElement:
            if (++depth_ > limits_.maxDepth) [[unlikely]]
                refuse(t);
            break;
        case QXmlStreamReader::EndElement: --depth_; break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::Invalid: refuse(t);
        default: break;
        }
        return t;
    }

    [[noreturn]] Q_NEVER_INLINE Q_DECL_COLD_FUNCTION void refuse(QXmlStreamReader::TokenType t) {
        if (t == QXmlStreamReader::Invalid) notXml();
        refused_ = true;
        if (t == QXmlStreamReader::DTD)
            throw ReadError(QCoreApplication::translate("Navir", "O XML traz uma declaração DTD (<!DOCTYPE>); uma NF-e não tem DTD e o arquivo foi recusado."));
        if (t == QXmlStreamReader::EntityReference)
            throw ReadError(QCoreApplication::translate("Navir", "O XML usa a entidade \"&%1;\", que não faz parte de uma NF-e; o arquivo foi recusado.")
                                .arg(r_.name().toString()));
        throw ReadError(QCoreApplication::translate("Navir", "O XML tem elementos aninhados em mais de %1 níveis; o arquivo foi recusado.")
                            .arg(limits_.maxDepth));
    }

    [[noreturn]] void notXml() {
        if (r_.error() == QXmlStreamReader::PrematureEndOfDocumentError) truncated();
        throw ReadError(QCoreApplication::translate("Navir", "O arquivo não é um XML válido (linha %1, coluna %2: %3).")
                            .arg(r_.lineNumber()).arg(r_.columnNumber()).arg(semPonto(r_.errorString())));
    }

    // Moves to the next child element of the element last started in the NF-e namespace (in any
    // namespace with anyNamespace: the root, checked by its reader); false at
    // its end. A child left unread is skipped with everything inside it. Outside infNFe an element
    // of another namespace (the signature) is skipped; inside it, where the layout allows none, it
    // refuses the file: such an element is never NF-e data.
    bool child(int parentDepth, bool anyNamespace = false) {
        for (;;) {
            const auto t = next();
            if (t == QXmlStreamReader::StartElement && depth_ == parentDepth + 1) {
                if (anyNamespace || nfeNamespace(r_.namespaceUri())) return true;
                if (insideInfNFe_) {
                    refused_ = true;
                    throw ReadError(QCoreApplication::translate("Navir", "O elemento <%1> (namespace \"%2\") dentro de infNFe não pertence à NF-e; o arquivo foi recusado.")
                                        .arg(r_.qualifiedName().toString(), r_.namespaceUri().toString()));
                }
                continue;
            }
            if (t == QXmlStreamReader::EndElement && depth_ < parentDepth) return false;
            if (t == QXmlStreamReader::EndDocument) return false;
        }
    }

    // The text of the element just started, trimmed; leaves the reader on its end. A simple value
    // holds text only: an element inside it refuses the file rather than losing or joining parts.
    QString text() {
        const int d = depth_;
        // the name kept for the message only, on the stack: text() is asked only of the layout's
        // short names, and nearly every value is plain text
        const QStringView name = r_.name();
        char16_t owner[32];
        const qsizetype ownerSize = std::min(name.size(), qsizetype(std::size(owner)));
        if (ownerSize > 0) std::memcpy(owner, name.utf16(), size_t(ownerSize) * sizeof(char16_t));
        QString s;
        for (;;) {
            const auto t = next();
            if (t == QXmlStreamReader::Characters && depth_ == d) {
                // nearly always one run of text: copied at its size, joined only when split (a comment inside)
                if (s.isNull()) s = pedaco(r_.text());
                else s += r_.text();
            } else if (t == QXmlStreamReader::StartElement) {
                refused_ = true;
                throw ReadError(QCoreApplication::translate("Navir", "O valor de <%1> traz o elemento <%2> dentro dele; um valor simples da NF-e só tem texto e o arquivo foi recusado.")
                                    .arg(QStringView(owner, ownerSize).toString(), r_.qualifiedName().toString()));
            }
            else if (t == QXmlStreamReader::EndElement && depth_ < d) return semBrancos(std::move(s));
            else if (t == QXmlStreamReader::EndDocument) return semBrancos(std::move(s));
        }
    }

    // The element just started as a tree of simple values, each under its path below it
    // ("gIBSCBS/gCBS/vCBS"); a path met twice is listed in `twice`. Leaves the reader on its end.
    void tree(const QString& path, Arvore& into) {
        const int d = depth_;
        QString s;
        bool children = false;
        for (;;) {
            const auto t = next();
            if (t == QXmlStreamReader::StartElement && depth_ == d + 1) {
                if (!nfeNamespace(r_.namespaceUri())) {
                    refused_ = true;
                    throw ReadError(QCoreApplication::translate("Navir", "O elemento <%1> (namespace \"%2\") dentro de infNFe não pertence à NF-e; o arquivo foi recusado.")
                                        .arg(r_.qualifiedName().toString(), r_.namespaceUri().toString()));
                }
                if (!children && !path.isEmpty()) into.compound.insert(path, r_.qualifiedName().toString());
                children = true;
                const QString cp = path.isEmpty() ? r_.name().toString() : path + u'/' + r_.name().toString();
                if (into.seen.contains(cp)) into.twice << cp;
                into.seen.insert(cp);
                tree(cp, into);
            } else if (t == QXmlStreamReader::Characters && depth_ == d) {
                s += r_.text();
            } else if ((t == QXmlStreamReader::EndElement && depth_ < d) || t == QXmlStreamReader::EndDocument) {
                break;
            }
        }
        if (!children && !path.isEmpty() && !into.values.contains(path)) into.values.insert(path, s.trimmed());
    }

    void setInsideInfNFe(bool inside) { insideInfNFe_ = inside; }
    [[noreturn]] void truncated() {
        throw ReadError(QCoreApplication::translate("Navir", "O arquivo XML está incompleto ou danificado: termina antes do fim do documento "
                                                                 "(linha %1, coluna %2).").arg(r_.lineNumber()).arg(r_.columnNumber()));
    }

    // Whether the document stops short somewhere after the reader's place: a file cut short
    // explains whatever else was found missing on the way.
    bool truncatedAhead() {
        if (refused_) return false;  // a hostile file is not read any further
        while (!r_.atEnd() && r_.readNext() != QXmlStreamReader::Invalid) {}
        return r_.error() == QXmlStreamReader::PrematureEndOfDocumentError;
    }

    int depth() const { return depth_; }
    bool ended() const { return r_.tokenType() == QXmlStreamReader::EndDocument; }
    Nome name() const { return {r_.name()}; }
    QStringView namespaceUri() const { return r_.namespaceUri(); }
    QString attribute(QLatin1StringView n) const { return semBrancos(pedaco(r_.attributes().value(n))); }

private:
    QXmlStreamReader r_;
    const Limits& limits_;
    int depth_ = 0;
    bool insideInfNFe_ = false;
    bool refused_ = false;
};

template <size_t N>
bool isGroup(QStringView name, const char16_t (&prefix)[N]) { return name.size() > qsizetype(N - 1) && startsWith(name, prefix); }

// The tax groups of the layout, shared by every item rather than copied for each; any other name
// (a later layout's) is copied.
QString groupName(QStringView name) {
    static const QString kIcms[] = {
        QStringLiteral("ICMS00"), QStringLiteral("ICMS02"), QStringLiteral("ICMS10"), QStringLiteral("ICMS15"), QStringLiteral("ICMS20"),
        QStringLiteral("ICMS30"), QStringLiteral("ICMS40"), QStringLiteral("ICMS51"), QStringLiteral("ICMS53"), QStringLiteral("ICMS60"),
        QStringLiteral("ICMS61"), QStringLiteral("ICMS70"), QStringLiteral("ICMS90"), QStringLiteral("ICMSPart"), QStringLiteral("ICMSST"),
        QStringLiteral("ICMSSN101"), QStringLiteral("ICMSSN102"), QStringLiteral("ICMSSN201"), QStringLiteral("ICMSSN202"),
        QStringLiteral("ICMSSN500"), QStringLiteral("ICMSSN900")};
    static const QString kIpi[] = {QStringLiteral("IPITrib"), QStringLiteral("IPINT")};
    static const QString kPis[] = {QStringLiteral("PISAliq"), QStringLiteral("PISQtde"), QStringLiteral("PISNT"), QStringLiteral("PISOutr")};
    static const QString kCofins[] = {QStringLiteral("COFINSAliq"), QStringLiteral("COFINSQtde"), QStringLiteral("COFINSNT"),
                                      QStringLiteral("COFINSOutr")};
    const auto in = [name](const auto& groups) -> const QString* {
        for (const QString& g : groups)
            if (g.size() == name.size() && std::memcmp(g.constData(), name.data(), size_t(name.size()) * sizeof(QChar)) == 0) return &g;
        return nullptr;
    };
    const QString* known = nullptr;
    if (startsWith(name, u"ICMS")) known = in(kIcms);
    else if (startsWith(name, u"IPI")) known = in(kIpi);
    else if (startsWith(name, u"PIS")) known = in(kPis);
    else if (startsWith(name, u"COFINS")) known = in(kCofins);
    return known ? *known : name.toString();
}

void readIde(Parser& p, Invoice& inv) {
    const int d = p.depth();
    while (p.child(d)) {
        const Nome n = p.name();
        if (n == u"nNF") inv.nNF = p.text();
        else if (n == u"serie") inv.serie = p.text();
        else if (n == u"dhEmi" || (n == u"dEmi" && inv.dhEmi.isEmpty())) inv.dhEmi = p.text();
        else if (n == u"natOp") inv.natOp = p.text();
        else if (n == u"tpNF") inv.tpNF = p.text();
        else if (n == u"finNFe") inv.finNFe = p.text();
    }
}

void readEmit(Parser& p, Invoice& inv) {
    const int d = p.depth();
    while (p.child(d)) {
        const Nome n = p.name();
        if (n == u"CNPJ") inv.emitCnpj = p.text();
        else if (n == u"CPF") inv.emitCpf = p.text();
        else if (n == u"xNome") inv.emitNome = p.text();
        else if (n == u"CRT") inv.crt = p.text();
    }
}

void readProd(Parser& p, Item& it) {
    const int d = p.depth();
    while (p.child(d)) {
        const Nome n = p.name();
        if (n == u"cProd") it.cProd = p.text();
        else if (n == u"xProd") it.xProd = p.text();
        else if (n == u"NCM") it.ncm = p.text();
        else if (n == u"CFOP") it.cfop = p.text();
    }
}

void readIcms(Parser& p, Item& it, reforma::Bruto& bruto) {
    const int d = p.depth();
    while (p.child(d)) {
        if (!isGroup(p.name(), u"ICMS")) continue;
        it.icmsGroup = groupName(p.name());
        const int g = p.depth();
        while (p.child(g)) {
            const Nome n = p.name();
            if (n == u"orig") it.orig = p.text();
            else if (n == u"CST") it.cstIcms = p.text();
            else if (n == u"CSOSN") it.csosn = p.text();
            else if (n == u"pCredSN") bruto.pCredSN = p.text();
            else if (n == u"vCredICMSSN") bruto.vCredICMSSN = p.text();
        }
    }
}

// IPI, PIS and COFINS: the group inside (IPITrib, PISAliq, ...) and its CST.
template <size_t N>
void readTaxGroup(Parser& p, const char16_t (&tax)[N], QString& group, QString& cst) {
    const int d = p.depth();
    while (p.child(d)) {
        if (!isGroup(p.name(), tax)) continue;
        group = groupName(p.name());
        const int g = p.depth();
        while (p.child(g))
            if (p.name() == u"CST") cst = p.text();
    }
}

void readImposto(Parser& p, Item& it, reforma::Bruto& bruto) {
    const int d = p.depth();
    while (p.child(d)) {
        const Nome n = p.name();
        if (n == u"ICMS") readIcms(p, it, bruto);
        else if (n == u"IPI") readTaxGroup(p, u"IPI", it.ipiGroup, it.cstIpi);
        else if (n == u"PIS") readTaxGroup(p, u"PIS", it.pisGroup, it.cstPis);
        else if (n == u"COFINS") readTaxGroup(p, u"COFINS", it.cofinsGroup, it.cstCofins);
        else if (n == u"IBSCBS" || n == u"IS") {
            Arvore& a = n == u"IS" ? bruto.is : bruto.ibscbs;
            if (a.present) {
                // the second one is read past, the item marked
                a.twice << n.toString();
                Arvore outra;
                p.tree(QString(), outra);
            } else {
                a.present = true;
                p.tree(QString(), a);
            }
        }
    }
}

bool digits(const QString& s, int len) {
    if (s.size() != len) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The item numbers met so far (only 1..kMaxItems can repeat: any other is refused as invalid).
using ItemNumbers = std::bitset<kMaxItems + 1>;

void checkItem(Item& it, const QString& nItemText, ItemNumbers& seen) {
    bool ok = false;
    it.nItem = nItemText.toInt(&ok);
    // the item as a message names it, made only for a message
    const auto label = [&] { return ok ? QString::number(it.nItem) : QStringLiteral("\"%1\"").arg(nItemText); };
    if (!ok || it.nItem < 1 || it.nItem > kMaxItems)
        it.problems << QCoreApplication::translate("Navir", "Número de item (nItem) inválido: \"%1\".").arg(nItemText);
    else if (seen.test(size_t(it.nItem)))
        it.problems << QCoreApplication::translate("Navir", "Item %1 repetido na NF-e.").arg(label());
    else
        seen.set(size_t(it.nItem));
    if (it.cfop.isEmpty()) it.problems << QCoreApplication::translate("Navir", "Item %1 sem CFOP.").arg(label());
    else if (!digits(it.cfop, 4)) it.problems << QCoreApplication::translate("Navir", "Item %1: CFOP \"%2\" inválido.").arg(label(), it.cfop);
    if (it.icmsGroup.isEmpty()) it.problems << QCoreApplication::translate("Navir", "Item %1 sem grupo de ICMS.").arg(label());
    else if (it.icmsCode().isEmpty())
        it.problems << QCoreApplication::translate("Navir", "Item %1: grupo %2 sem CST nem CSOSN.").arg(label(), it.icmsGroup);
}

void readDet(Parser& p, Invoice& inv, ItemNumbers& seen) {
    Item it;
    reforma::Bruto bruto;
    const QString nItem = p.attribute(QLatin1StringView("nItem"));
    const int d = p.depth();
    while (p.child(d)) {
        const Nome n = p.name();
        if (n == u"prod") readProd(p, it);
        else if (n == u"imposto") readImposto(p, it, bruto);
    }
    checkItem(it, nItem, seen);
    reforma::leItem(bruto, it);
    inv.items.push_back(std::move(it));
}

void readPag(Parser& p, Invoice& inv) {
    const int d = p.depth();
    while (p.child(d)) {
        const Nome n = p.name();
        if (n == u"tPag") inv.tPag << p.text();  // 3.10
        else if (n == u"detPag") {
            const int g = p.depth();
            while (p.child(g))
                if (p.name() == u"tPag") inv.tPag << p.text();
        }
    }
}

void readTransp(Parser& p, Invoice& inv) {
    const int d = p.depth();
    while (p.child(d))
        if (p.name() == u"modFrete") inv.modFrete = p.text();
}

void readInfNFe(Parser& p, Invoice& inv) {
    inv.versao = p.attribute(QLatin1StringView("versao"));
    if (inv.versao != u"4.00" && inv.versao != u"3.10")
        throw ReadError(inv.versao.isEmpty()
                            ? QCoreApplication::translate("Navir", "A NF-e não informa a versão do leiaute (infNFe/@versao); aceitas: 3.10 e 4.00.")
                            : QCoreApplication::translate("Navir", "Versão de leiaute da NF-e não suportada: \"%1\" (aceitas: 3.10 e 4.00).").arg(inv.versao));
    inv.chave = p.attribute(QLatin1StringView("Id"));
    if (inv.chave.startsWith(QLatin1String("NFe"))) inv.chave.remove(0, 3);
    ItemNumbers seen;
    const int d = p.depth();
    p.setInsideInfNFe(true);
    while (p.child(d)) {
        const Nome n = p.name();
        if (n == u"ide") readIde(p, inv);
        else if (n == u"emit") readEmit(p, inv);
        else if (n == u"det") {
            if (int(inv.items.size()) == kMaxItems)
                throw ReadError(QCoreApplication::translate("Navir", "A NF-e tem mais de %1 itens, o máximo do leiaute.").arg(kMaxItems));
            readDet(p, inv, seen);
        } else if (n == u"total") {
            Arvore a;
            a.present = true;
            p.tree(QString(), a);
            reforma::leTotal(a, inv);
        } else if (n == u"transp") readTransp(p, inv);
        else if (n == u"pag") readPag(p, inv);
    }
    p.setInsideInfNFe(false);
}

void checkNamespace(Parser& p) {
    if (!nfeNamespace(p.namespaceUri()))
        throw ReadError(QCoreApplication::translate("Navir", "O elemento <%1> não está no namespace da NF-e (%2); encontrado: \"%3\".")
                            .arg(p.name().toString(), QLatin1String(kNamespace), p.namespaceUri().toString()));
}

// Reads the NFe element just started.
void readNFe(Parser& p, Invoice& inv) {
    checkNamespace(p);
    bool found = false;
    const int d = p.depth();
    while (p.child(d)) {
        if (p.name() != u"infNFe") continue;
        if (found)
            throw ReadError(QCoreApplication::translate("Navir", "A NF-e traz mais de um elemento infNFe; só um é permitido e o arquivo foi recusado."));
        found = true;
        readInfNFe(p, inv);
    }
    if (!found) throw ReadError(QCoreApplication::translate("Navir", "O arquivo não é uma NF-e: falta o elemento infNFe."));
}

} // namespace

namespace {
Invoice readDocument(Parser& p);
} // namespace

Invoice read(const QByteArray& xml, const Limits& limits) {
    if (xml.size() > limits.maxBytes)
        throw ReadError(QCoreApplication::translate("Navir", "O arquivo tem %1, acima do limite de %2 para uma NF-e.").arg(tamanho(xml.size()), tamanho(limits.maxBytes)));
    // looked at in place: trimmed() would copy every file that ends in a line break
    if (std::all_of(xml.cbegin(), xml.cend(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }))
        throw ReadError(QCoreApplication::translate("Navir", "O arquivo está vazio; não é uma NF-e."));
    Parser p(xml, limits);
    try {
        return readDocument(p);
    } catch (const ReadError&) {
        if (p.truncatedAhead()) p.truncated();
        throw;
    }
}

namespace {
Invoice readDocument(Parser& p) {
    Invoice inv;
    if (!p.child(0, true)) throw ReadError(QCoreApplication::translate("Navir", "O arquivo não é um XML válido."));
    const Nome root = p.name();
    if (root == u"nfeProc") {
        checkNamespace(p);
        inv.comProtocolo = true;
        bool found = false;
        while (p.child(1)) {
            if (p.name() != u"NFe") continue;
            if (found)
                throw ReadError(QCoreApplication::translate("Navir", "O nfeProc traz mais de um elemento NFe; só um é permitido e o arquivo foi recusado."));
            found = true;
            readNFe(p, inv);
        }
        if (!found) throw ReadError(QCoreApplication::translate("Navir", "O arquivo não é uma NF-e: o nfeProc não traz o elemento NFe."));
    } else if (root == u"NFe") {
        readNFe(p, inv);
        while (p.child(1)) {}
    } else {
        throw ReadError(QCoreApplication::translate("Navir", "O arquivo não é uma NF-e (elemento raiz <%1>).").arg(root.toString()));
    }
    // the rest of the document must be well-formed too
    while (!p.ended()) p.next();
    if (inv.items.empty()) throw ReadError(QCoreApplication::translate("Navir", "A NF-e não tem itens (det)."));
    return inv;
}
} // namespace

Invoice readFile(const QString& path, const Limits& limits) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReadError(QCoreApplication::translate("Navir", "Não foi possível abrir o arquivo \"%1\": %2").arg(path, f.errorString()));
    if (f.size() > limits.maxBytes)
        throw ReadError(QCoreApplication::translate("Navir", "O arquivo tem %1, acima do limite de %2 para uma NF-e.").arg(tamanho(f.size()), tamanho(limits.maxBytes)));
    return read(f.read(limits.maxBytes + 1), limits);
}

} // namespace nfe
