#include "Summary.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace nfe {

namespace {

// A size as a reader says it ("57 MB"), in the language's number format.
QString tamanho(qint64 bytes) {
    return QLocale().formattedDataSize(bytes, bytes >= 10 * 1024 * 1024 ? 0 : 1, QLocale::DataSizeTraditionalFormat);
}
} // namespace

namespace {

struct DirId {
    dev_t dev;
    ino_t ino;
    bool operator==(const DirId& o) const { return dev == o.dev && ino == o.ino; }
};
size_t qHash(const DirId& d, size_t seed = 0) { return ::qHash(quint64(d.ino), seed) ^ ::qHash(quint64(d.dev), seed); }

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

class Lister {
public:
    std::vector<FileEntry> out;

    void add(const QString& path, bool insideFolder) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            const int err = errno;
            QString why;
            if (err == ELOOP) why = QCoreApplication::translate("nfe::Summary", "O caminho é um laço de links simbólicos; o arquivo não foi lido.");
            else if (err == ENOENT) why = QCoreApplication::translate("nfe::Summary", "O arquivo não existe (ou é um link simbólico sem destino); não foi lido.");
            else why = QCoreApplication::translate("nfe::Summary", "Não foi possível ler o arquivo: %1").arg(systemError(err));
            out.push_back({path, why});
            return;
        }
        if (S_ISDIR(st.st_mode)) return folder(path, DirId{st.st_dev, st.st_ino});
        if (!S_ISREG(st.st_mode)) {
            out.push_back({path, QCoreApplication::translate("nfe::Summary", "Não é um arquivo comum (dispositivo, fila ou soquete); não foi lido.")});
            return;
        }
        if (insideFolder && !path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
            out.push_back({path, QCoreApplication::translate("nfe::Summary", "O arquivo não tem a extensão .xml; não foi lido.")});
            return;
        }
        out.push_back({path, {}});
    }

private:
    void folder(const QString& path, DirId id) {
        if (seen_.contains(id)) {
            out.push_back({path, QCoreApplication::translate("nfe::Summary", "A pasta já foi lida por outro caminho (laço de links simbólicos); não foi lida de novo.")});
            return;
        }
        seen_.insert(id);
        const QDir dir(path);
        if (!dir.isReadable()) {
            out.push_back({path, QCoreApplication::translate("nfe::Summary", "Não foi possível ler a pasta.")});
            return;
        }
        // names only, sorted here: QDir's own sorting holds a file information object per entry,
        // megabytes for a folder of ten thousand files
        QStringList names;
        QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            names << it.fileName();
        }
        std::sort(names.begin(), names.end());
        for (const QString& n : names) add(dir.filePath(n), true);
    }

    QSet<DirId> seen_;
};

// The root element of a document the reader refused, to name what it is instead of an NF-e.
QString otherDocument(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView root = r.name();
        if (root == u"procEventoNFe" || root == u"evento" || root == u"envEvento" || root == u"retEnvEvento" ||
            root == u"retEvento")
            return QCoreApplication::translate("nfe::Summary", "um evento da NF-e (cancelamento, carta de correção, manifestação)");
        if (root == u"inutNFe" || root == u"procInutNFe" || root == u"retInutNFe")
            return QCoreApplication::translate("nfe::Summary", "um pedido de inutilização de numeração");
        if (root == u"cteProc" || root == u"CTe" || root == u"procEventoCTe" || root == u"eventoCTe")
            return QCoreApplication::translate("nfe::Summary", "um CT-e (conhecimento de transporte)");
        if (root == u"mdfeProc" || root == u"MDFe") return QCoreApplication::translate("nfe::Summary", "um MDF-e (manifesto de documentos)");
        return {};
    }
    return {};
}

struct Hit {
    int list;
    bool invalid;
    int nItem;
    QString code;
};

struct FileResult {
    QString refused;
    int items = 0, translated = 0;
    std::vector<Hit> hits;  // per item, each untranslated code once per list
};

FileResult summariseFile(const FileEntry& e, const CategoryLists& lists, const Limits& limits) {
    FileResult r;
    if (!e.refused.isEmpty()) {
        r.refused = e.refused;
        return r;
    }
    try {
        const Preview p = translate(readNfeFile(e.path, limits), lists);
        const auto& table = summaryLists();
        r.items = int(p.items.size());
        for (const ItemTranslation& t : p.items) {
            if (t.fullyTranslated()) {
                ++r.translated;
                continue;
            }
            for (int l = 0; l < int(table.size()); ++l) {
                const size_t first = r.hits.size();
                for (CodeKind k : table[size_t(l)].kinds) {
                    const CodeTranslation& c = t.code(k);
                    if (!c.needsTranslation()) continue;
                    QString code = c.from.trimmed();
                    if (k == CodeKind::IbsCbs && !c.classDe.trimmed().isEmpty()) code += u'/' + c.classDe.trimmed();
                    bool dup = false;
                    for (size_t h = first; h < r.hits.size(); ++h) dup = dup || r.hits[h].code == code;
                    if (!dup) r.hits.push_back({l, c.status == CodeStatus::Invalid, t.item.nItem, code});
                }
            }
        }
    } catch (const ReadError& err) {
        r.refused = err.message();
    }
    return r;
}

struct CodeOrder {
    bool operator()(const CodeSummary& a, const CodeSummary& b) const {
        if (a.list != b.list) return a.list < b.list;
        if (a.items != b.items) return a.items > b.items;
        return a.code < b.code;
    }
};

} // namespace

const std::vector<SummaryList>& summaryLists() {
    static const std::vector<SummaryList> lists{
        {QStringLiteral("CFOP"), QStringLiteral("cfop"), {CodeKind::Cfop}, [](Item& i, const QString& c) { i.cfop = c; }},
        {QStringLiteral("CST ICMS"), QStringLiteral("cst_icms"), {CodeKind::CstIcms}, [](Item& i, const QString& c) { i.cstIcms = c; }},
        {QStringLiteral("CST IPI"), QStringLiteral("cst_ipi"), {CodeKind::CstIpi}, [](Item& i, const QString& c) { i.cstIpi = c; }},
        {QStringLiteral("CST PIS/COFINS"), QStringLiteral("cst_pis_cofins"), {CodeKind::CstPis, CodeKind::CstCofins},
         [](Item& i, const QString& c) { i.cstPis = c; }},
        // shown as "CST/classificação", as the preview hands it to the code-mapping dialog
        {QStringLiteral("CST IBS/CBS"), QStringLiteral("cst_ibs_cbs"), {CodeKind::IbsCbs},
         [](Item& i, const QString& c) {
             i.ibscbs.present = true;
             i.ibscbs.cst = c.section(u'/', 0, 0);
             i.ibscbs.cClassTrib = c.section(u'/', 1);
         }},
    };
    return lists;
}

int summaryListOf(CodeKind kind) {
    const auto& t = summaryLists();
    for (size_t l = 0; l < t.size(); ++l)
        for (CodeKind k : t[l].kinds)
            if (k == kind) return int(l);
    return -1;
}

std::vector<FileEntry> listFiles(const QStringList& paths) {
    Lister l;
    for (const QString& p : paths) l.add(p, false);
    // a file named twice is read once; one path lists each file once already (a folder reached
    // again is not listed again)
    if (paths.size() < 2) return std::move(l.out);
    QSet<QString> seen;
    std::vector<FileEntry> out;
    out.reserve(l.out.size());
    for (FileEntry& e : l.out)
        if (!seen.contains(e.path)) {
            seen.insert(e.path);
            out.push_back(std::move(e));
        }
    return out;
}

Invoice readNfeFile(const QString& path, const Limits& limits) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReadError(QCoreApplication::translate("nfe::Summary", "Não foi possível abrir o arquivo \"%1\": %2").arg(path, f.errorString()));
    if (f.size() > limits.maxBytes)
        throw ReadError(QCoreApplication::translate("nfe::Summary", "O arquivo tem %1, acima do limite de %2 para uma NF-e.").arg(tamanho(f.size()), tamanho(limits.maxBytes)));
    // sized to the file: a read of the limit would allocate the whole limit for every file
    const QByteArray xml = f.read(std::min(f.size(), limits.maxBytes) + 1);
    if (f.error() != QFileDevice::NoError)
        throw ReadError(QCoreApplication::translate("nfe::Summary", "Não foi possível ler o arquivo \"%1\": %2").arg(path, f.errorString()));
    try {
        return read(xml, limits);
    } catch (const ReadError&) {
        const QString other = otherDocument(xml);
        if (!other.isEmpty()) throw ReadError(QCoreApplication::translate("nfe::Summary", "O arquivo é %1, não uma NF-e.").arg(other));
        throw;
    }
}

Summary summarise(const std::vector<FileEntry>& files, const CategoryLists& lists, const SummaryOptions& options) {
    Summary s;
    s.categoria = lists.categoria;
    s.descricaoCategoria = lists.descricao;
    s.files = int(files.size());
    QHash<QString, int> index;          // list + code → s.codes
    std::vector<int> lastFile;          // per code: the last file counted
    s.filesDone = runInOrder<FileResult>(
        int(files.size()), [&](int i) { return summariseFile(files[size_t(i)], lists, options.limits); },
        [&](int i, FileResult&& r) {
            if (!r.refused.isEmpty()) {
                s.refused.push_back({files[size_t(i)].path, r.refused});
                return;
            }
            ++s.filesRead;
            s.items += r.items;
            s.itemsTranslated += r.translated;
            for (Hit& h : r.hits) {
                const QString key = QString::number(h.list) + u'\x1f' + h.code;
                auto it = index.find(key);
                if (it == index.end()) {
                    it = index.insert(key, int(s.codes.size()));
                    CodeSummary c;
                    c.list = h.list;
                    c.code = h.code;
                    c.invalid = h.invalid;
                    s.codes.push_back(std::move(c));
                    lastFile.push_back(-1);
                }
                CodeSummary& c = s.codes[size_t(*it)];
                ++c.items;
                if (lastFile[size_t(*it)] != i) {
                    lastFile[size_t(*it)] = i;
                    ++c.files;
                }
                if (int(c.examples.size()) < options.examples) c.examples.push_back({files[size_t(i)].path, h.nItem});
            }
        },
        options.control);
    s.cancelled = s.filesDone < s.files;
    std::sort(s.codes.begin(), s.codes.end(), CodeOrder{});
    return s;
}

void recheck(Summary& summary, const CategoryLists& lists) {
    const auto& table = summaryLists();
    for (CodeSummary& c : summary.codes) {
        const SummaryList& l = table[size_t(c.list)];
        if (c.invalid || !l.poe) continue;
        Invoice inv;
        Item it;
        l.poe(it, c.code);
        inv.items.push_back(it);
        const Preview p = translate(inv, lists);
        c.translatedNow = p.items.front().code(l.kinds.front()).status == CodeStatus::Translated;
    }
    summary.categoria = lists.categoria;
    summary.descricaoCategoria = lists.descricao;
}

QByteArrayList summaryJsonLines(const Summary& s) {
    QByteArrayList out;
    const QJsonObject head{
        {QStringLiteral("tipo"), QStringLiteral("resumo")},
        {QStringLiteral("categoria"), s.categoria},
        {QStringLiteral("descricao_categoria"), s.descricaoCategoria},
        {QStringLiteral("arquivos"), s.files},
        {QStringLiteral("arquivos_lidos"), s.filesRead},
        {QStringLiteral("arquivos_recusados"), int(s.refused.size())},
        {QStringLiteral("itens"), s.items},
        {QStringLiteral("itens_traduzidos"), s.itemsTranslated},
        {QStringLiteral("percentual_traduzido"), std::round(s.translatedShare() * 10000.0) / 100.0},
        {QStringLiteral("codigos_sem_traducao"), int(s.codes.size())},
        {QStringLiteral("cancelado"), s.cancelled},
    };
    out << QJsonDocument(head).toJson(QJsonDocument::Compact);
    const auto& table = summaryLists();
    for (const CodeSummary& c : s.codes) {
        QJsonArray examples;
        for (const Occurrence& o : c.examples)
            examples.append(QJsonObject{{QStringLiteral("arquivo"), o.file}, {QStringLiteral("n_item"), o.nItem}});
        QJsonObject o{
            {QStringLiteral("tipo"), QStringLiteral("codigo")},
            {QStringLiteral("lista"), table[size_t(c.list)].name},
            {QStringLiteral("codigo"), c.code},
            {QStringLiteral("situacao"), c.invalid ? QStringLiteral("invalido") : QStringLiteral("sem_traducao")},
            {QStringLiteral("itens"), c.items},
            {QStringLiteral("arquivos"), c.files},
            {QStringLiteral("exemplos"), examples},
        };
        out << QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    for (const RefusedFile& r : s.refused) out << jsonErrorLine(r.file, r.reason);
    return out;
}

} // namespace nfe
