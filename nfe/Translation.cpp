#include "Translation.h"
#include "TranslationPrivate.h"
#include "data/DataSet.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace nfe {

namespace {

// The lists as the category editor reads them: each joined twice (inner) to its code table, in
// row-key order, so that the first row of a FROM code is the one that counts.
const char* const kCategoria =
    "SELECT C.SEQUENCIAL_CATEGORIA_ENTRADA, C.DESCRICAO, C.TIPO_FRETE, C.FORMA_PGTO_SEFAZ, C.DEVOLUCAO\n"
    "  FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA C\n"
    " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA";

const char* const kListaCfop =
    "SELECT D.ID_DEPARA_NATUREZA_OPERACAO ID_LINHA, D.CODIGO_NATUREZA_OPERACAO_DE DE, D.CODIGO_NATUREZA_OPERACAO_PARA PARA,\n"
    "       N1.NOME DESCRICAO_DE, N2.NOME DESCRICAO_PARA\n"
    "  FROM NAVIR_MAT.DEPARA_NATUREZA_OPERACAO D, NAVIR_MAT.NATUREZA_OPERACAO N1, NAVIR_MAT.NATUREZA_OPERACAO N2\n"
    " WHERE D.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA\n"
    "   AND N1.CODIGO_NATUREZA_OPERACAO = D.CODIGO_NATUREZA_OPERACAO_DE\n"
    "   AND N2.CODIGO_NATUREZA_OPERACAO = D.CODIGO_NATUREZA_OPERACAO_PARA\n"
    " ORDER BY D.ID_DEPARA_NATUREZA_OPERACAO";

const char* const kListaCstIcms =
    "SELECT D.ID_DEPARA_ST ID_LINHA, D.CODIGO_ST_DE DE, D.CODIGO_ST_PARA PARA,\n"
    "       S1.DESCRICAO DESCRICAO_DE, S2.DESCRICAO DESCRICAO_PARA\n"
    "  FROM NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA D, NAVIR_FIS.SITUACAO_TRIBUTARIA S1, NAVIR_FIS.SITUACAO_TRIBUTARIA S2\n"
    " WHERE D.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA\n"
    "   AND S1.CODIGO_SITUACAO_TRIBUTARIA = D.CODIGO_ST_DE\n"
    "   AND S2.CODIGO_SITUACAO_TRIBUTARIA = D.CODIGO_ST_PARA\n"
    " ORDER BY D.ID_DEPARA_ST";

const char* const kListaCstIpi =
    "SELECT D.ID_DEPARA_ST_IPI ID_LINHA, D.CODIGO_SITUACAO_IPI_DE DE, D.CODIGO_SITUACAO_IPI_PARA PARA,\n"
    "       S1.DESCRICAO DESCRICAO_DE, S2.DESCRICAO DESCRICAO_PARA\n"
    "  FROM NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI D, NAVIR_FIS.SITUACAO_TRIBUTARIA_IPI S1, NAVIR_FIS.SITUACAO_TRIBUTARIA_IPI S2\n"
    " WHERE D.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA\n"
    "   AND S1.CODIGO_SITUACAO_IPI = D.CODIGO_SITUACAO_IPI_DE\n"
    "   AND S2.CODIGO_SITUACAO_IPI = D.CODIGO_SITUACAO_IPI_PARA\n"
    " ORDER BY D.ID_DEPARA_ST_IPI";

const char* const kListaCstPisCofins =
    "SELECT D.ID_DEPARA_ST_PIS_COFINS ID_LINHA, D.CODIGO_ST_PIS_COFINS_DE DE, D.CODIGO_ST_PIS_COFINS_PARA PARA,\n"
    "       S1.DESCRICAO DESCRICAO_DE, S2.DESCRICAO DESCRICAO_PARA\n"
    "  FROM NAVIR_MAT.DEPARA_ST_PIS_COFINS D, NAVIR_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S1, NAVIR_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S2\n"
    " WHERE D.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA\n"
    "   AND S1.CODIGO_SITUACAO_PIS_COFINS = TO_NUMBER(D.CODIGO_ST_PIS_COFINS_DE)\n"
    "   AND S2.CODIGO_SITUACAO_PIS_COFINS = TO_NUMBER(D.CODIGO_ST_PIS_COFINS_PARA)\n"
    " ORDER BY D.ID_DEPARA_ST_PIS_COFINS";

void openQuery(data::Query& q, const QString& databaseName, const char* sql, double categoria) {
    q.setDatabaseName(databaseName);
    q.SQL().setText(QString::fromUtf8(sql));
    q.ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(categoria);
    q.Open();
}

// A code text holding a whole number (blanks around it allowed, as the host's TO_NUMBER does).
bool wholeNumber(const QString& s, int& out) {
    // nearly every code is a few plain digits: read here, without the locale-aware conversion
    if (!s.isEmpty() && s.size() <= 9) {
        int v = 0;
        bool digits = true;
        for (const QChar c : s) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            v = v * 10 + (c.unicode() - u'0');
        }
        if (digits) {
            out = v;
            return true;
        }
    }
    bool ok = false;
    const QStringView t = QStringView(s).trimmed();  // a view: no copy of the code to look it up
    out = t.toInt(&ok);
    return ok && !t.startsWith(u'+') && !t.startsWith(u'-');
}

template <typename Key, typename KeyOf>
void readList(QHash<Key, ListEntry>& into, const QString& databaseName, const char* sql, double categoria, KeyOf keyOf) {
    data::Query q;
    openQuery(q, databaseName, sql, categoria);
    for (; !q.Eof(); q.Next()) {
        ListEntry e;
        e.rowKey = q.FieldByName(QStringLiteral("ID_LINHA")).AsFloat();
        e.de = q.FieldByName(QStringLiteral("DE")).AsString();
        e.para = q.FieldByName(QStringLiteral("PARA")).AsString();
        e.descricaoDe = q.FieldByName(QStringLiteral("DESCRICAO_DE")).AsString();
        e.descricaoPara = q.FieldByName(QStringLiteral("DESCRICAO_PARA")).AsString();
        Key key;
        if (!keyOf(e.de, key)) continue;
        auto it = into.find(key);
        if (it != into.end()) {
            it->shadowed << e.rowKey;
            it->shadowedShown << e.de.trimmed() + QStringLiteral(" → ") + e.para.trimmed();
        } else {
            into.insert(key, e);
        }
    }
}

QString number(double v) { return QString::number(v, 'f', 0); }

void fromEntry(CodeTranslation& c, const ListEntry* e, bool textos) {
    if (!e) {
        c.status = CodeStatus::Untranslated;
        c.to = c.from;
        if (textos) c.reason = QCoreApplication::translate("Navir", "sem tradução nesta categoria; o código fica como veio");
        return;
    }
    c.status = CodeStatus::Translated;
    c.to = e->para.trimmed();
    c.rowKey = e->rowKey;
    if (!textos) return;
    c.descricaoDe = e->descricaoDe;
    c.descricaoPara = e->descricaoPara;
    // the row as the editor's list shows it, FROM and TO (its key is no business of the user's)
    c.reason = QCoreApplication::translate("Navir", "lista %1: %2 → %3").arg(listName(c.kind), e->de.trimmed(), c.to);
    if (!e->shadowedShown.isEmpty())
        c.reason += QCoreApplication::translate("Navir", " (a lista tem outras linhas para o mesmo código, que não valem: %1)")
                        .arg(e->shadowedShown.join(QStringLiteral("; ")));
}

// `why` is a source text (marked where it is written): translated only for an absent code, so the
// common case builds no text it does not show.
void absent(CodeTranslation& c, const char* why, bool textos) {
    c.status = CodeStatus::Absent;
    if (textos) c.reason = QCoreApplication::translate("Navir", why);
}

void translateNumber(CodeTranslation& c, const QHash<int, ListEntry>& list, const char* absentWhy, bool textos) {
    if (c.from.isEmpty()) return absent(c, absentWhy, textos);
    int key = 0;
    if (!wholeNumber(c.from, key)) {
        c.status = CodeStatus::Invalid;
        c.to = c.from;
        if (textos) c.reason = QCoreApplication::translate("Navir", "código \"%1\" não é numérico; não pode ser traduzido").arg(c.from);
        return;
    }
    const auto it = list.constFind(key);
    fromEntry(c, it == list.cend() ? nullptr : &*it, textos);
}

void translateText(CodeTranslation& c, const QHash<QString, ListEntry>& list, const QString& key, const char* absentWhy, bool textos) {
    if (c.from.isEmpty()) return absent(c, absentWhy, textos);
    const auto it = list.constFind(key);
    fromEntry(c, it == list.cend() ? nullptr : &*it, textos);
}

bool exitCfop(const QString& cfop) {
    return !cfop.isEmpty() && (cfop[0] == u'5' || cfop[0] == u'6' || cfop[0] == u'7');
}

// The category's freight code for an NF-e modality: "C" for 0, "F" for 1, the number otherwise.
QString freightCode(const QString& modFrete) {
    if (modFrete == u"0") return QStringLiteral("C");
    if (modFrete == u"1") return QStringLiteral("F");
    return modFrete;
}

// A freight modality in words, as the NF-e's table names it: "0 (por conta do remetente, CIF)".
QString freightModality(const QString& modFrete) {
    static const std::pair<const char*, const char*> kNomes[] = {
        {"0", QT_TRANSLATE_NOOP("Navir", "por conta do remetente, CIF")},
        {"1", QT_TRANSLATE_NOOP("Navir", "por conta do destinatário, FOB")},
        {"2", QT_TRANSLATE_NOOP("Navir", "por conta de terceiros")},
        {"3", QT_TRANSLATE_NOOP("Navir", "transporte próprio do remetente")},
        {"4", QT_TRANSLATE_NOOP("Navir", "transporte próprio do destinatário")},
        {"9", QT_TRANSLATE_NOOP("Navir", "sem transporte")}};
    for (const auto& [codigo, nome] : kNomes)
        if (modFrete == QLatin1String(codigo)) return modFrete + QStringLiteral(" (") + QCoreApplication::translate("Navir", nome) + u')';
    return modFrete;
}

// The NF-e modality a category's freight code stands for: 0 for "C", 1 for "F", the number itself otherwise.
QString modalityOfCode(const QString& code) {
    if (code == u"C") return QStringLiteral("0");
    if (code == u"F") return QStringLiteral("1");
    return code;
}

HeaderCheck freightCheck(const Invoice& inv, const CategoryLists& lists) {
    HeaderCheck h;
    h.name = QCoreApplication::translate("Navir", "Modalidade do frete");
    h.nfeValue = inv.modFrete;
    h.categoryValue = lists.tipoFrete.trimmed();
    if (inv.modFrete.isEmpty()) h.message = QCoreApplication::translate("Navir", "A NF-e não informa a modalidade do frete.");
    else if (h.categoryValue.isEmpty()) h.message = QCoreApplication::translate("Navir", "A categoria não tem modalidade de frete padrão.");
    else if (freightCode(inv.modFrete) == h.categoryValue) {
        h.status = CheckStatus::Ok;
        h.message = QCoreApplication::translate("Navir", "A NF-e traz o frete na modalidade %1, a da categoria (\"%2\").")
                        .arg(freightModality(inv.modFrete), h.categoryValue);
    } else {
        // the NF-e's modality, the code it has among the category's, and the category's own
        h.status = CheckStatus::Divergent;
        h.message = QCoreApplication::translate("Navir",
                                                "A NF-e traz o frete na modalidade %1, que a categoria chama de \"%2\"; "
                                                "a categoria espera \"%3\", modalidade %4.")
                        .arg(freightModality(inv.modFrete), freightCode(inv.modFrete), h.categoryValue,
                             freightModality(modalityOfCode(h.categoryValue)));
    }
    return h;
}

HeaderCheck paymentCheck(const Invoice& inv, const CategoryLists& lists) {
    HeaderCheck h;
    h.name = QCoreApplication::translate("Navir", "Meio de pagamento");
    h.nfeValue = inv.tPag.join(QStringLiteral(", "));
    h.categoryValue = lists.formaPgtoSefaz.trimmed();
    if (inv.tPag.isEmpty()) {
        h.message = QCoreApplication::translate("Navir", "A NF-e não informa o meio de pagamento.");
        return h;
    }
    if (h.categoryValue.isEmpty()) {
        h.message = QCoreApplication::translate("Navir", "A categoria não tem meio de pagamento SEFAZ.");
        return h;
    }
    QStringList other;
    for (const QString& t : inv.tPag)
        if (t.trimmed() != h.categoryValue && !other.contains(t)) other << t;
    if (other.isEmpty()) {
        h.status = CheckStatus::Ok;
        h.message = QCoreApplication::translate("Navir", "O meio de pagamento da NF-e (%1) é o da categoria (%2).").arg(h.nfeValue, h.categoryValue);
    } else {
        h.status = CheckStatus::Divergent;
        h.message = QCoreApplication::translate("Navir", "A NF-e traz meio de pagamento %1, diferente do da categoria (%2).")
                        .arg(other.join(QStringLiteral(", ")), h.categoryValue);
    }
    return h;
}

HeaderCheck exitCfopCheck(const std::vector<ItemTranslation>& items) {
    HeaderCheck h;
    h.name = QCoreApplication::translate("Navir", "CFOP de saída");
    QStringList bad;
    for (const ItemTranslation& t : items)
        if (t.code(CodeKind::Cfop).bookingError) bad << QString::number(t.item.nItem);
    h.nfeValue = bad.join(QStringLiteral(", "));
    if (bad.isEmpty()) {
        h.status = CheckStatus::Ok;
        h.message = QCoreApplication::translate("Navir", "Nenhum item fica com CFOP de saída.");
    } else {
        h.status = CheckStatus::Divergent;
        h.message = QCoreApplication::translate("Navir", "%1 item(ns) com CFOP de saída sem tradução (itens %2): a entrada seria lançada com erro.")
                        .arg(bad.size()).arg(h.nfeValue);
    }
    return h;
}

QString statusName(CodeStatus s) {
    switch (s) {
    case CodeStatus::Translated: return QStringLiteral("traduzido");
    case CodeStatus::Untranslated: return QStringLiteral("sem_traducao");
    case CodeStatus::Absent: return QStringLiteral("ausente");
    default: return QStringLiteral("invalido");
    }
}

QString checkName(CheckStatus s) {
    switch (s) {
    case CheckStatus::Ok: return QStringLiteral("confere");
    case CheckStatus::Divergent: return QStringLiteral("diverge");
    default: return QStringLiteral("nao_se_aplica");
    }
}

QString jsonKey(CodeKind k) {
    switch (k) {
    case CodeKind::IbsCbs: return QStringLiteral("ibs_cbs");
    case CodeKind::Cfop: return QStringLiteral("cfop");
    case CodeKind::CstIcms: return QStringLiteral("cst_icms");
    case CodeKind::CstIpi: return QStringLiteral("cst_ipi");
    case CodeKind::CstPis: return QStringLiteral("cst_pis");
    default: return QStringLiteral("cst_cofins");
    }
}

} // namespace

QString listName(CodeKind k) {
    switch (k) {
    case CodeKind::Cfop: return QStringLiteral("CFOP");
    case CodeKind::CstIcms: return QStringLiteral("CST ICMS");
    case CodeKind::CstIpi: return QStringLiteral("CST IPI");
    case CodeKind::IbsCbs: return QStringLiteral("CST IBS/CBS");
    default: return QStringLiteral("CST PIS/COFINS");
    }
}

QString kindName(CodeKind k) {
    switch (k) {
    case CodeKind::CstPis: return QStringLiteral("CST PIS");
    case CodeKind::CstCofins: return QStringLiteral("CST COFINS");
    default: return listName(k);
    }
}

CategoryLists loadCategoryLists(double categoria, const QString& databaseName) {
    CategoryLists l;
    l.categoria = categoria;
    {
        data::Query q;
        openQuery(q, databaseName, kCategoria, categoria);
        if (q.Eof()) throw CategoryError(QCoreApplication::translate("Navir", "Categoria %1 não encontrada.").arg(number(categoria)));
        l.descricao = q.FieldByName(QStringLiteral("DESCRICAO")).AsString();
        l.tipoFrete = q.FieldByName(QStringLiteral("TIPO_FRETE")).AsString();
        l.formaPgtoSefaz = q.FieldByName(QStringLiteral("FORMA_PGTO_SEFAZ")).AsString();
        l.devolucao = q.FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger() == 1;
    }
    readList(l.cfop, databaseName, kListaCfop, categoria, wholeNumber);
    readList(l.cstIcms, databaseName, kListaCstIcms, categoria, [](const QString& de, QString& k) { k = de; return true; });
    readList(l.cstIpi, databaseName, kListaCstIpi, categoria, [](const QString& de, QString& k) { k = de.trimmed(); return true; });
    readList(l.cstPisCofins, databaseName, kListaCstPisCofins, categoria, wholeNumber);
    ibscbs::carrega(l, databaseName, categoria);
    return l;
}

bool fullyTranslated(const Item& item, const std::array<CodeTranslation, kCodeKinds>& codes) {
    if (!item.ok()) return false;
    for (const CodeTranslation& c : codes)
        if (c.needsTranslation()) return false;
    return true;
}

bool ItemTranslation::fullyTranslated() const { return nfe::fullyTranslated(item, codes); }

int Preview::fullyTranslatedCount() const {
    int n = 0;
    for (const ItemTranslation& t : items) n += t.fullyTranslated() ? 1 : 0;
    return n;
}

bool Preview::anyUntranslated() const { return fullyTranslatedCount() != int(items.size()); }

void translateCodes(const Item& it, const CategoryLists& lists, std::array<CodeTranslation, kCodeKinds>& codes, Reasons reasons) {
    const bool textos = reasons == Reasons::Built;
    for (int k = 0; k < kCodeKinds; ++k) {
        codes[size_t(k)] = CodeTranslation{};
        codes[size_t(k)].kind = CodeKind(k);
    }
    auto& cfop = codes[size_t(CodeKind::Cfop)];
    cfop.from = it.cfop;
    translateNumber(cfop, lists.cfop, QT_TRANSLATE_NOOP("Navir", "o item não traz CFOP"), textos);
    if (cfop.status == CodeStatus::Untranslated && exitCfop(it.cfop)) {
        cfop.bookingError = true;
        if (textos) cfop.reason += QCoreApplication::translate("Navir", "; CFOP de saída numa entrada é erro de lançamento");
    }
    auto& icms = codes[size_t(CodeKind::CstIcms)];
    icms.from = it.icmsCode();
    translateText(icms, lists.cstIcms, icms.from, QT_TRANSLATE_NOOP("Navir", "o item não traz CST nem CSOSN de ICMS"), textos);
    auto& ipi = codes[size_t(CodeKind::CstIpi)];
    ipi.from = it.cstIpi;
    translateText(ipi, lists.cstIpi, it.cstIpi.trimmed(), QT_TRANSLATE_NOOP("Navir", "o item não traz IPI"), textos);
    auto& pis = codes[size_t(CodeKind::CstPis)];
    pis.from = it.cstPis;
    translateNumber(pis, lists.cstPisCofins, QT_TRANSLATE_NOOP("Navir", "o item não traz PIS"), textos);
    auto& cofins = codes[size_t(CodeKind::CstCofins)];
    cofins.from = it.cstCofins;
    translateNumber(cofins, lists.cstPisCofins, QT_TRANSLATE_NOOP("Navir", "o item não traz COFINS"), textos);
    ibscbs::traduz(it, lists, codes[size_t(CodeKind::IbsCbs)], textos);
}

Preview translate(const Invoice& invoice, const CategoryLists& lists, Reasons reasons) {
    Invoice copia = invoice;
    return translate(std::move(copia), lists, reasons);
}

Preview translate(Invoice&& invoice, const CategoryLists& lists, Reasons reasons) {
    Preview p;
    p.invoice = std::move(invoice);
    p.categoria = lists.categoria;
    p.descricaoCategoria = lists.descricao;
    p.items.reserve(p.invoice.items.size());
    for (const Item& it : p.invoice.items) {
        ItemTranslation t;
        t.item = it;
        translateCodes(it, lists, t.codes, reasons);
        p.items.push_back(std::move(t));
    }
    p.checks.push_back(freightCheck(p.invoice, lists));
    p.checks.push_back(paymentCheck(p.invoice, lists));
    p.checks.push_back(exitCfopCheck(p.items));
    ibscbs::totaliza(p);
    ibscbs::verifica(p, lists);
    return p;
}

QByteArrayList jsonLines(const Preview& p, const QString& file) {
    QByteArrayList out;
    const Invoice& inv = p.invoice;
    QJsonArray checks;
    for (const HeaderCheck& h : p.checks)
        checks.append(QJsonObject{{QStringLiteral("verificacao"), h.name}, {QStringLiteral("nfe"), h.nfeValue},
                                  {QStringLiteral("categoria"), h.categoryValue}, {QStringLiteral("situacao"), checkName(h.status)},
                                  {QStringLiteral("mensagem"), h.message}});
    const QJsonObject head{
        {QStringLiteral("tipo"), QStringLiteral("nfe")},
        {QStringLiteral("arquivo"), file},
        {QStringLiteral("categoria"), p.categoria},
        {QStringLiteral("descricao_categoria"), p.descricaoCategoria},
        {QStringLiteral("versao"), inv.versao},
        {QStringLiteral("chave"), inv.chave},
        {QStringLiteral("numero"), inv.nNF},
        {QStringLiteral("serie"), inv.serie},
        {QStringLiteral("emissao"), inv.dhEmi},
        {QStringLiteral("emitente_cnpj"), inv.emitCnpj},
        {QStringLiteral("emitente_cpf"), inv.emitCpf},
        {QStringLiteral("emitente_nome"), inv.emitNome},
        {QStringLiteral("natureza_operacao"), inv.natOp},
        {QStringLiteral("tp_nf"), inv.tpNF},
        {QStringLiteral("fin_nfe"), inv.finNFe},
        {QStringLiteral("crt"), inv.crt},
        {QStringLiteral("mod_frete"), inv.modFrete},
        {QStringLiteral("t_pag"), QJsonArray::fromStringList(inv.tPag)},
        {QStringLiteral("itens"), int(p.items.size())},
        {QStringLiteral("itens_traduzidos"), p.fullyTranslatedCount()},
        {QStringLiteral("verificacoes"), checks},
    };
    QJsonObject cabecalho = head;
    ibscbs::jsonNota(p, cabecalho);
    out << QJsonDocument(cabecalho).toJson(QJsonDocument::Compact);
    for (const ItemTranslation& t : p.items) {
        QJsonObject o{
            {QStringLiteral("tipo"), QStringLiteral("item")},
            {QStringLiteral("arquivo"), file},
            {QStringLiteral("n_item"), t.item.nItem},
            {QStringLiteral("c_prod"), t.item.cProd},
            {QStringLiteral("x_prod"), t.item.xProd},
            {QStringLiteral("ncm"), t.item.ncm},
            {QStringLiteral("traduzido"), t.fullyTranslated()},
            {QStringLiteral("problemas"), QJsonArray::fromStringList(t.item.problems)},
        };
        for (const CodeTranslation& c : t.codes) {
            QJsonObject co{{QStringLiteral("de"), c.from}, {QStringLiteral("para"), c.to},
                           {QStringLiteral("situacao"), statusName(c.status)}, {QStringLiteral("motivo"), c.reason}};
            if (c.rowKey != 0) co.insert(QStringLiteral("linha"), c.rowKey);
            if (c.bookingError) co.insert(QStringLiteral("erro_lancamento"), true);
            if (c.kind == CodeKind::IbsCbs) ibscbs::jsonCodigo(c, co);
            o.insert(jsonKey(c.kind), co);
        }
        ibscbs::jsonItem(t.item, o);
        out << QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    return out;
}

QByteArray jsonErrorLine(const QString& file, const QString& message) {
    return QJsonDocument(QJsonObject{{QStringLiteral("tipo"), QStringLiteral("erro")},
                                     {QStringLiteral("arquivo"), file},
                                     {QStringLiteral("mensagem"), message}})
        .toJson(QJsonDocument::Compact);
}

} // namespace nfe
