#include "Suggestion.h"
#include "data/DataSet.h"
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace nfe {

namespace {

const char* const kAtivas =
    "SELECT C.SEQUENCIAL_CATEGORIA_ENTRADA, NVL(C.DEVOLUCAO, 0) DEVOLUCAO\n"
    "  FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA C\n"
    " WHERE C.ATIVA = 1\n"
    " ORDER BY C.SEQUENCIAL_CATEGORIA_ENTRADA";

QString checkName(CheckStatus s) {
    switch (s) {
    case CheckStatus::Ok: return QStringLiteral("confere");
    case CheckStatus::Divergent: return QStringLiteral("diverge");
    default: return QStringLiteral("nao_se_aplica");
    }
}

double rounded(double share) { return std::round(share * 10000.0) / 100.0; }

} // namespace

std::vector<Candidate> loadActiveCategories(const QString& databaseName) {
    std::vector<std::pair<double, bool>> keys;
    {
        data::Query q;
        q.setDatabaseName(databaseName);
        q.SQL().setText(QString::fromUtf8(kAtivas));
        q.Open();
        for (; !q.Eof(); q.Next())
            keys.emplace_back(q.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat(),
                              q.FieldByName(QStringLiteral("DEVOLUCAO")).AsFloat() == 1);
    }
    std::vector<Candidate> out;
    out.reserve(keys.size());
    for (const auto& [key, devolucao] : keys) out.push_back({loadCategoryLists(key, databaseName), devolucao});
    return out;
}

HeaderCheck returnCheck(const Invoice& inv, bool devolucao) {
    HeaderCheck h;
    h.name = QCoreApplication::translate("nfe::Suggestion", "Devolução");
    h.nfeValue = inv.finNFe;
    h.categoryValue = devolucao ? QCoreApplication::translate("nfe::Suggestion", "Sim") : QCoreApplication::translate("nfe::Suggestion", "Não");
    if (inv.finNFe.isEmpty()) {
        h.message = QCoreApplication::translate("nfe::Suggestion", "A NF-e não informa a finalidade de emissão.");
        return h;
    }
    const bool nfeDevolucao = inv.finNFe == u"4";
    h.status = nfeDevolucao == devolucao ? CheckStatus::Ok : CheckStatus::Divergent;
    if (nfeDevolucao)
        h.message = devolucao ? QCoreApplication::translate("nfe::Suggestion", "A NF-e é de devolução e a categoria é de devolução.")
                              : QCoreApplication::translate("nfe::Suggestion", "A NF-e é de devolução e a categoria não é de devolução.");
    else
        h.message = devolucao ? QCoreApplication::translate("nfe::Suggestion", "A NF-e não é de devolução e a categoria é de devolução.")
                              : QCoreApplication::translate("nfe::Suggestion", "A NF-e não é de devolução nem a categoria.");
    return h;
}

std::vector<CategoryScore> rank(const Invoice& invoice, const std::vector<Candidate>& candidates) {
    std::vector<CategoryScore> out;
    out.reserve(candidates.size());
    for (const Candidate& c : candidates) {
        const Preview p = translate(invoice, c.lists);
        CategoryScore s;
        s.categoria = c.lists.categoria;
        s.descricao = c.lists.descricao;
        s.items = int(p.items.size());
        s.itemsTranslated = p.fullyTranslatedCount();
        for (const ItemTranslation& t : p.items)
            for (const CodeTranslation& code : t.codes) {
                if (code.status == CodeStatus::Absent) continue;
                ++s.codes;
                if (code.status == CodeStatus::Translated) ++s.codesTranslated;
            }
        // freight, payment, exit CFOP as the preview has them; the return before the exit CFOP. The
        // preview's purpose check of a return (finNFe 4) is the return check again: counted once
        const QString finalidade = QCoreApplication::translate("nfe::IbsCbs", "Finalidade da NF-e");
        for (const HeaderCheck& h : p.checks)
            if (!(invoice.finNFe == u"4" && h.name == finalidade)) s.checks.push_back(h);
        s.checks.insert(s.checks.begin() + std::min<ptrdiff_t>(2, ptrdiff_t(s.checks.size())), returnCheck(invoice, c.devolucao));
        for (const HeaderCheck& h : s.checks) s.checksPassed += h.status == CheckStatus::Ok ? 1 : 0;
        out.push_back(std::move(s));
    }
    std::stable_sort(out.begin(), out.end(), [](const CategoryScore& a, const CategoryScore& b) {
        // compared as whole fractions, so that equal shares tie exactly
        const qint64 l = qint64(a.codesTranslated) * b.codes, r = qint64(b.codesTranslated) * a.codes;
        if (l != r) return l > r;
        if (a.checksPassed != b.checksPassed) return a.checksPassed > b.checksPassed;
        return a.categoria < b.categoria;
    });
    return out;
}

int suggest(const std::vector<FileEntry>& all, const std::vector<Candidate>& candidates,
            const std::function<void(FileSuggestion&&)>& each, const BatchControl& control, const Limits& limits) {
    // a folder's files that are not .xml are not NF-e candidates
    std::vector<const FileEntry*> files;
    files.reserve(all.size());
    for (const FileEntry& e : all)
        if (!e.skipped) files.push_back(&e);
    return runInOrder<FileSuggestion>(
        int(files.size()),
        [&](int i) {
            FileSuggestion s;
            const FileEntry& e = *files[size_t(i)];
            s.file = e.path;
            s.refused = e.refused;
            if (!s.refused.isEmpty()) return s;
            try {
                const Invoice inv = readNfeFile(e, limits);
                s.chave = inv.chave;
                s.nNF = inv.nNF;
                s.serie = inv.serie;
                s.emitente = inv.emitCnpj.isEmpty() ? inv.emitCpf : inv.emitCnpj;
                if (!inv.emitNome.isEmpty()) s.emitente += QStringLiteral(" - ") + inv.emitNome;
                s.ranking = rank(inv, candidates);
            } catch (const ReadError& err) {
                s.refused = err.message();
            }
            return s;
        },
        [&](int, FileSuggestion&& s) { each(std::move(s)); }, control);
}

QByteArray suggestionJsonLine(const FileSuggestion& s) {
    if (!s.refused.isEmpty()) return jsonErrorLine(s.file, s.refused);
    QJsonArray ranking;
    int position = 0;
    for (const CategoryScore& c : s.ranking) {
        QJsonArray checks;
        for (const HeaderCheck& h : c.checks)
            checks.append(QJsonObject{{QStringLiteral("verificacao"), h.name}, {QStringLiteral("situacao"), checkName(h.status)},
                                      {QStringLiteral("mensagem"), h.message}});
        ranking.append(QJsonObject{
            {QStringLiteral("posicao"), ++position},
            {QStringLiteral("categoria"), c.categoria},
            {QStringLiteral("descricao"), c.descricao},
            {QStringLiteral("codigos"), c.codes},
            {QStringLiteral("codigos_traduzidos"), c.codesTranslated},
            {QStringLiteral("percentual_traduzido"), rounded(c.share())},
            {QStringLiteral("itens"), c.items},
            {QStringLiteral("itens_traduzidos"), c.itemsTranslated},
            {QStringLiteral("verificacoes_conferem"), c.checksPassed},
            {QStringLiteral("verificacoes"), checks},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("tipo"), QStringLiteral("sugestao")},
                                     {QStringLiteral("arquivo"), s.file},
                                     {QStringLiteral("chave"), s.chave},
                                     {QStringLiteral("numero"), s.nNF},
                                     {QStringLiteral("serie"), s.serie},
                                     {QStringLiteral("emitente"), s.emitente},
                                     {QStringLiteral("categorias"), ranking}})
        .toJson(QJsonDocument::Compact);
}

} // namespace nfe
