#include "Summary.h"
#include <QCoreApplication>
#include <QDir>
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
#include <QStringDecoder>
#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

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

// Windows-1252 from 0x80 to 0x9F (U+FFFD where the code page has no character).
const char16_t kCp1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QString displayPart(const QByteArray& part) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(part);
    if (!utf8.hasError()) return s;
    s.clear();
    for (const char ch : part) {
        const auto b = static_cast<unsigned char>(ch);
        s += QChar(b >= 0x80 && b < 0xA0 ? kCp1252[b - 0x80] : char16_t(b));
    }
    return s;
}

bool xmlName(const QByteArray& name) { return name.size() >= 4 && name.right(4).toLower() == ".xml"; }

class Lister {
public:
    std::vector<FileEntry> out;

    void add(const QByteArray& path, bool insideFolder) {
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        struct stat st {};
        const bool found = ::stat(path.constData(), &st) == 0;
        const int err = errno;
        // in a folder only the .xml files are NF-e candidates: the rest (DANFE PDFs, notes) is skipped
        if (insideFolder && !xmlName(name) && !(found && S_ISDIR(st.st_mode))) {
            if (!seenPaths_.contains(path)) out.push_back(entry(path, {}, true));
            seenPaths_.insert(path);
            return;
        }
        if (!found) {
            QString why;
            if (err == ELOOP) why = QCoreApplication::translate("nfe::Summary", "O caminho é um laço de links simbólicos; o arquivo não foi lido.");
            else if (err == ENOENT) why = QCoreApplication::translate("nfe::Summary", "O arquivo não existe (ou é um link simbólico sem destino); não foi lido.");
            else why = QCoreApplication::translate("nfe::Summary", "Não foi possível ler o arquivo: %1").arg(systemError(err));
            refuse(path, why);
            return;
        }
        if (S_ISDIR(st.st_mode)) return folder(path, DirId{st.st_dev, st.st_ino});
        if (!S_ISREG(st.st_mode)) {
            refuse(path, QCoreApplication::translate("nfe::Summary", "Não é um arquivo comum (dispositivo, fila ou soquete); não foi lido."));
            return;
        }
        // the same file however reached (named twice, a link beside it): read once
        const DirId id{st.st_dev, st.st_ino};
        if (seenFiles_.contains(id)) return;
        seenFiles_.insert(id);
        out.push_back(entry(path, {}, false));
    }

private:
    static FileEntry entry(const QByteArray& path, const QString& refused, bool skipped) {
        FileEntry e;
        e.path = displayPath(path);
        e.refused = refused;
        e.native = path;
        e.skipped = skipped;
        return e;
    }
    void refuse(const QByteArray& path, const QString& why) {
        if (seenPaths_.contains(path)) return;
        seenPaths_.insert(path);
        out.push_back(entry(path, why, false));
    }

    void folder(const QByteArray& path, DirId id) {
        // a folder inside itself is a loop; one reached again otherwise (given with its parent, or
        // through a link to a sibling) has its files listed already
        if (std::find(ancestors_.begin(), ancestors_.end(), id) != ancestors_.end()) {
            refuse(path, QCoreApplication::translate("nfe::Summary", "A pasta já foi lida por outro caminho (laço de links simbólicos); não foi lida de novo."));
            return;
        }
        if (seenDirs_.contains(id)) return;
        seenDirs_.insert(id);
        // names as the system has them: a name that is not UTF-8 is read too
        QByteArrayList names;
        DIR* d = ::opendir(path.constData());
        if (!d) {
            refuse(path, QCoreApplication::translate("nfe::Summary", "Não foi possível ler a pasta.") + u' ' + systemError(errno));
            return;
        }
        while (const dirent* e = ::readdir(d)) {
            const QByteArray n(e->d_name);
            if (n != "." && n != "..") names << n;
        }
        ::closedir(d);
        std::sort(names.begin(), names.end());
        const QByteArray base = path.endsWith('/') ? path : path + '/';
        ancestors_.push_back(id);
        for (const QByteArray& n : names) add(base + n, true);
        ancestors_.pop_back();
    }

    QSet<DirId> seenDirs_, seenFiles_;
    QSet<QByteArray> seenPaths_;
    std::vector<DirId> ancestors_;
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
    std::vector<std::pair<int, QStringList>> problems;  // nItem and the item's own problems
};

FileResult summariseFile(const FileEntry& e, const CategoryLists& lists, const Limits& limits) {
    FileResult r;
    if (!e.refused.isEmpty()) {
        r.refused = e.refused;
        return r;
    }
    try {
        // only the codes: no Preview (a copy of every item, the header checks), no reasons
        const Invoice inv = readNfeFile(e, limits);
        const auto& table = summaryLists();
        std::array<CodeTranslation, kCodeKinds> codes;
        r.items = int(inv.items.size());
        for (const Item& item : inv.items) {
            translateCodes(item, lists, codes, Reasons::Left);
            if (fullyTranslated(item, codes)) {
                ++r.translated;
                continue;
            }
            // its own fault explains it even when every code has a row
            if (!item.ok()) r.problems.emplace_back(item.nItem, item.problems);
            for (int l = 0; l < int(table.size()); ++l) {
                const size_t first = r.hits.size();
                for (CodeKind k : table[size_t(l)].kinds) {
                    const CodeTranslation& c = codes[size_t(k)];
                    if (!c.needsTranslation()) continue;
                    QString code = c.from.trimmed();
                    if (k == CodeKind::IbsCbs && !c.classDe.trimmed().isEmpty()) code += u'/' + c.classDe.trimmed();
                    bool dup = false;
                    for (size_t h = first; h < r.hits.size(); ++h) dup = dup || r.hits[h].code == code;
                    if (!dup) r.hits.push_back({l, c.status == CodeStatus::Invalid, item.nItem, std::move(code)});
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

QByteArray FileEntry::systemPath() const { return native.isEmpty() ? QFile::encodeName(path) : native; }

QString displayPath(const QByteArray& native) {
    QStringList parts;
    for (const QByteArray& p : native.split('/')) parts << displayPart(p);
    return parts.join(u'/');
}

std::vector<FileEntry> listNativeFiles(const QList<QByteArray>& paths) {
    Lister l;
    for (const QByteArray& p : paths) l.add(p, false);
    return std::move(l.out);
}

std::vector<FileEntry> listFiles(const QStringList& paths) {
    QList<QByteArray> native;
    native.reserve(paths.size());
    for (const QString& p : paths) native << QFile::encodeName(p);
    return listNativeFiles(native);
}

Invoice readNfeFile(const QString& path, const Limits& limits) {
    FileEntry e;
    e.path = path;
    return readNfeFile(e, limits);
}

Invoice readNfeFile(const FileEntry& e, const Limits& limits) {
    // opened by its bytes: the name need not be text
    const int fd = ::open(e.systemPath().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ReadError(QCoreApplication::translate("nfe::Summary", "Não foi possível abrir o arquivo \"%1\": %2").arg(e.path, systemError(errno)));
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw ReadError(QCoreApplication::translate("nfe::Summary", "Não foi possível abrir o arquivo \"%1\": %2").arg(e.path, f.errorString()));
    }
    if (f.size() > limits.maxBytes)
        throw ReadError(QCoreApplication::translate("nfe::Summary", "O arquivo tem %1, acima do limite de %2 para uma NF-e.").arg(tamanho(f.size()), tamanho(limits.maxBytes)));
    // sized to the file: a read of the limit would allocate the whole limit for every file
    const QByteArray xml = f.read(std::min(f.size(), limits.maxBytes) + 1);
    if (f.error() != QFileDevice::NoError)
        throw ReadError(QCoreApplication::translate("nfe::Summary", "Não foi possível ler o arquivo \"%1\": %2").arg(e.path, f.errorString()));
    try {
        return read(xml, limits);
    } catch (const ReadError&) {
        const QString other = otherDocument(xml);
        if (!other.isEmpty()) throw ReadError(QCoreApplication::translate("nfe::Summary", "O arquivo é %1, não uma NF-e.").arg(other));
        throw;
    }
}

Summary summarise(const std::vector<FileEntry>& all, const CategoryLists& lists, const SummaryOptions& options) {
    Summary s;
    s.categoria = lists.categoria;
    s.descricaoCategoria = lists.descricao;
    std::vector<const FileEntry*> files;
    files.reserve(all.size());
    for (const FileEntry& e : all) {
        if (!e.skipped) {
            files.push_back(&e);
            continue;
        }
        ++s.skipped;
        s.skippedFiles << e.path;
    }
    s.files = int(files.size());
    std::vector<QHash<QString, int>> index(summaryLists().size());  // per list: code → s.codes
    std::vector<int> lastFile;          // per code: the last file counted
    s.filesDone = runInOrder<FileResult>(
        int(files.size()), [&](int i) { return summariseFile(*files[size_t(i)], lists, options.limits); },
        [&](int i, FileResult&& r) {
            const QString& path = files[size_t(i)]->path;
            if (!r.refused.isEmpty()) {
                s.refused.push_back({path, r.refused});
                return;
            }
            ++s.filesRead;
            s.items += r.items;
            s.itemsTranslated += r.translated;
            s.itemsWithProblems += qint64(r.problems.size());
            for (auto& [nItem, problems] : r.problems)
                if (int(s.problems.size()) < options.problems) s.problems.push_back({path, nItem, std::move(problems)});
            for (Hit& h : r.hits) {
                QHash<QString, int>& codesOfList = index[size_t(h.list)];
                auto it = codesOfList.find(h.code);
                if (it == codesOfList.end()) {
                    it = codesOfList.insert(h.code, int(s.codes.size()));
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
                if (int(c.examples.size()) < options.examples) c.examples.push_back({path, h.nItem});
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

QByteArray jsonSkippedLine(const QString& file) {
    return QJsonDocument(QJsonObject{{QStringLiteral("tipo"), QStringLiteral("ignorado")}, {QStringLiteral("arquivo"), file}})
        .toJson(QJsonDocument::Compact);
}

QByteArrayList summaryJsonLines(const Summary& s, bool listSkipped) {
    QByteArrayList out;
    const QJsonObject head{
        {QStringLiteral("tipo"), QStringLiteral("resumo")},
        {QStringLiteral("categoria"), s.categoria},
        {QStringLiteral("descricao_categoria"), s.descricaoCategoria},
        {QStringLiteral("arquivos"), s.files},
        {QStringLiteral("arquivos_lidos"), s.filesRead},
        {QStringLiteral("arquivos_recusados"), int(s.refused.size())},
        {QStringLiteral("arquivos_ignorados"), s.skipped},
        {QStringLiteral("itens_com_problema"), s.itemsWithProblems},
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
    for (const ItemProblem& p : s.problems)
        out << QJsonDocument(QJsonObject{{QStringLiteral("tipo"), QStringLiteral("problema")},
                                         {QStringLiteral("arquivo"), p.file},
                                         {QStringLiteral("n_item"), p.nItem},
                                         {QStringLiteral("problemas"), QJsonArray::fromStringList(p.problems)}})
                   .toJson(QJsonDocument::Compact);
    for (const RefusedFile& r : s.refused) out << jsonErrorLine(r.file, r.reason);
    if (listSkipped)
        for (const QString& f : s.skippedFiles) out << jsonSkippedLine(f);
    return out;
}

} // namespace nfe
