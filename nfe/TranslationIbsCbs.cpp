#include "TranslationPrivate.h"
#include "data/DataSet.h"
#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <cmath>

namespace nfe::ibscbs {

namespace {

const char* const kLista =
    "SELECT D.ID_DEPARA_IBS_CBS ID_LINHA, D.CODIGO_CST_DE DE, D.CODIGO_CLASSIFICACAO_DE CLASS_DE,\n"
    "       D.CODIGO_CST_PARA PARA, D.CODIGO_CLASSIFICACAO_PARA CLASS_PARA, D.CREDITO,\n"
    "       S1.DESCRICAO DESCRICAO_DE, S2.DESCRICAO DESCRICAO_PARA\n"
    "  FROM NAVIR_MAT.DEPARA_IBS_CBS D, NAVIR_FIS.SITUACAO_TRIBUTARIA_IBS_CBS S1, NAVIR_FIS.SITUACAO_TRIBUTARIA_IBS_CBS S2\n"
    " WHERE D.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA\n"
    "   AND S1.CODIGO_SITUACAO_IBS_CBS = D.CODIGO_CST_DE\n"
    "   AND S2.CODIGO_SITUACAO_IBS_CBS = D.CODIGO_CST_PARA\n"
    " ORDER BY D.ID_DEPARA_IBS_CBS";

const char* const kTabelaCst =
    "SELECT CODIGO_SITUACAO_IBS_CBS, CREDITO_ADQUIRENTE FROM NAVIR_FIS.SITUACAO_TRIBUTARIA_IBS_CBS";

// Reais in the language of the messages: the program sets its default locale with it (the module
// by the user's language, navir-dbtool Brazilian). Thousands always grouped, as on every screen.
QString reais(double v) {
    const QLocale local;
    QString texto = QString::number(std::abs(centavos(v)), 'f', 2);
    const qsizetype ponto = texto.indexOf(u'.');
    for (qsizetype i = ponto - 3; i > 0; i -= 3) texto.insert(i, local.groupSeparator());
    texto.replace(texto.lastIndexOf(u'.'), 1, local.decimalPoint());
    return centavos(v) < 0 ? u'-' + texto : texto;
}

// The credit a decision gives on an item.
void credita(const IbsCbs& g, const QString& credito, CodeTranslation& c, bool textos) {
    c.credito = credito;
    if (credito == u"S") {
        c.creditoIbs = centavos(g.vIBS);
        c.creditoCbs = centavos(g.vCBS);
    } else if (credito == u"P") {
        c.creditoIbs = centavos(g.vCredPresIBS);
        c.creditoCbs = centavos(g.vCredPresCBS);
        if (!g.credPres() && textos) c.reason += QCoreApplication::translate("nfe::IbsCbs", "; a NF-e não traz crédito presumido (gCredPresOper) neste item");
    } else {
        c.creditoIbs = c.creditoCbs = 0;
    }
}

QString codigo(const QString& cst, const QString& classificacao) {
    return classificacao.isEmpty() ? cst : cst + u'/' + classificacao;
}

HeaderCheck check(const char* name, const QString& nfe, CheckStatus st, const QString& message) {
    HeaderCheck h;
    h.name = QCoreApplication::translate("nfe::IbsCbs", name);
    h.nfeValue = nfe;
    h.status = st;
    h.message = message;
    return h;
}

} // namespace

double centavos(double v) { return std::round(v * 100.0) / 100.0; }

QString nomeCredito(const QString& credito) {
    if (credito == u"S") return QCoreApplication::translate("nfe::IbsCbs", "credita o imposto destacado");
    if (credito == u"P") return QCoreApplication::translate("nfe::IbsCbs", "só crédito presumido");
    if (credito == u"N") return QCoreApplication::translate("nfe::IbsCbs", "sem crédito");
    return {};
}

void carrega(CategoryLists& l, const QString& databaseName, double categoria) {
    {
        data::Query q;
        q.setDatabaseName(databaseName);
        q.SQL().setText(QString::fromUtf8(kTabelaCst));
        q.Open();
        for (; !q.Eof(); q.Next())
            l.creditoPadraoIbsCbs.insert(q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed());
    }
    data::Query q;
    q.setDatabaseName(databaseName);
    q.SQL().setText(QString::fromUtf8(kLista));
    q.ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(categoria);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        ListEntry e;
        e.rowKey = q.FieldByName(QStringLiteral("ID_LINHA")).AsFloat();
        e.de = q.FieldByName(QStringLiteral("DE")).AsString().trimmed();
        e.classDe = q.FieldByName(QStringLiteral("CLASS_DE")).AsString().trimmed();
        e.para = q.FieldByName(QStringLiteral("PARA")).AsString().trimmed();
        e.classPara = q.FieldByName(QStringLiteral("CLASS_PARA")).AsString().trimmed();
        e.credito = q.FieldByName(QStringLiteral("CREDITO")).AsString().trimmed().toUpper();
        e.descricaoDe = q.FieldByName(QStringLiteral("DESCRICAO_DE")).AsString();
        e.descricaoPara = q.FieldByName(QStringLiteral("DESCRICAO_PARA")).AsString();
        auto& into = e.classDe.isEmpty() ? l.ibsCbsCst : l.ibsCbsClassificacao;
        const QString key = e.classDe.isEmpty() ? e.de : e.classDe;
        auto it = into.find(key);
        if (it != into.end()) {
            it->shadowed << e.rowKey;
            it->shadowedShown << codigo(e.de, e.classDe) + QStringLiteral(" → ") + codigo(e.para, e.classPara);
        } else {
            into.insert(key, e);
        }
    }
}

void traduz(const Item& item, const CategoryLists& l, CodeTranslation& c, bool textos) {
    c.kind = CodeKind::IbsCbs;
    const IbsCbs& g = item.ibscbs;
    if (!g.present) {
        c.status = CodeStatus::Absent;
        if (textos) c.reason = QCoreApplication::translate("nfe::IbsCbs", "o item não traz o grupo IBSCBS");
        return;
    }
    c.from = g.cst;
    c.classDe = g.cClassTrib;
    if (g.faulty) {
        c.status = CodeStatus::Invalid;
        c.to = c.from;
        c.classPara = c.classDe;
        if (textos) c.reason = QCoreApplication::translate("nfe::IbsCbs", "o grupo IBSCBS do item tem erros (CST \"%1\", classificação \"%2\"); não é traduzido nem dá crédito")
                       .arg(g.cst, g.cClassTrib);
        return;
    }
    const ListEntry* e = nullptr;
    QString como;
    if (const auto it = l.ibsCbsClassificacao.constFind(g.cClassTrib); it != l.ibsCbsClassificacao.cend()) {
        e = &*it;
        if (textos) como = QCoreApplication::translate("nfe::IbsCbs", "classificação exata %1").arg(g.cClassTrib);
    } else if (const auto it2 = l.ibsCbsCst.constFind(g.cst); it2 != l.ibsCbsCst.cend()) {
        e = &*it2;
        if (textos) como = QCoreApplication::translate("nfe::IbsCbs", "CST %1 (qualquer classificação)").arg(g.cst);
    }
    if (!e) {
        c.status = CodeStatus::Untranslated;
        c.to = c.from;
        c.classPara = c.classDe;
        const QString padrao = l.creditoPadraoIbsCbs.value(g.cst);
        if (padrao.isEmpty()) {
            if (textos) c.reason = QCoreApplication::translate("nfe::IbsCbs", "sem tradução nesta categoria; o código fica como veio; CST %1 fora da tabela de CST do IBS/CBS: sem crédito").arg(g.cst);
            credita(g, QStringLiteral("N"), c, textos);
            return;
        }
        // the table's default: S the tax shown, N only a presumed credit, T and A none on the item
        const QString decisao = padrao == u"S" ? QStringLiteral("S") : (padrao == u"N" && g.credPres() ? QStringLiteral("P") : QStringLiteral("N"));
        if (textos)
            c.reason = QCoreApplication::translate("nfe::IbsCbs", "sem tradução nesta categoria; o código fica como veio; crédito pelo padrão da tabela de CST (%1): %2")
                           .arg(padrao, nomeCredito(decisao));
        credita(g, decisao, c, textos);
        return;
    }
    c.status = CodeStatus::Translated;
    c.rowKey = e->rowKey;
    c.to = e->para;
    // a row without a TO classification keeps the supplier's where the CST stays the same
    c.classPara = !e->classPara.isEmpty() ? e->classPara : (e->para == g.cst ? g.cClassTrib : QString());
    if (!textos) return credita(g, e->credito, c, false);
    c.descricaoDe = e->descricaoDe;
    c.descricaoPara = e->descricaoPara;
    c.reason = QCoreApplication::translate("nfe::IbsCbs", "lista CST IBS/CBS, %1: %2 → %3; %4")
                   .arg(como, codigo(g.cst, g.cClassTrib), codigo(c.to, c.classPara), nomeCredito(e->credito));
    if (!e->shadowedShown.isEmpty())
        c.reason += QCoreApplication::translate("nfe::IbsCbs", " (a lista tem outras linhas para o mesmo código, que não valem: %1)")
                        .arg(e->shadowedShown.join(QStringLiteral("; ")));
    credita(g, e->credito, c, true);
}

void totaliza(Preview& p) {
    double ibs = 0, cbs = 0, sn = 0;
    for (const ItemTranslation& t : p.items) {
        const CodeTranslation& c = t.code(CodeKind::IbsCbs);
        ibs += c.creditoIbs;
        cbs += c.creditoCbs;
        if (t.item.credSN) sn += t.item.vCredICMSSN;
    }
    p.creditoIbs = centavos(ibs);
    p.creditoCbs = centavos(cbs);
    p.creditoIcmsSn = centavos(sn);
}

void verifica(Preview& p, const CategoryLists& l) {
    const Invoice& n = p.invoice;
    if (n.finNFe == u"5")
        p.checks.push_back(check(QT_TRANSLATE_NOOP("nfe::IbsCbs", "Finalidade da NF-e"), n.finNFe, CheckStatus::Divergent,
                                 QCoreApplication::translate("nfe::IbsCbs", "NF-e de crédito (finNFe 5): ajusta valores de IBS/CBS de outra NF-e e não é lançada como uma compra.")));
    else if (n.finNFe == u"6")
        p.checks.push_back(check(QT_TRANSLATE_NOOP("nfe::IbsCbs", "Finalidade da NF-e"), n.finNFe, CheckStatus::Divergent,
                                 QCoreApplication::translate("nfe::IbsCbs", "NF-e de débito (finNFe 6): ajusta valores de IBS/CBS de outra NF-e e não é lançada como uma compra.")));
    else if (n.finNFe == u"4") {
        HeaderCheck h = l.devolucao ? check(QT_TRANSLATE_NOOP("nfe::IbsCbs", "Finalidade da NF-e"), n.finNFe, CheckStatus::Ok,
                                            QCoreApplication::translate("nfe::IbsCbs", "NF-e de devolução (finNFe 4) numa categoria de devolução."))
                                    : check(QT_TRANSLATE_NOOP("nfe::IbsCbs", "Finalidade da NF-e"), n.finNFe, CheckStatus::Divergent,
                                            QCoreApplication::translate("nfe::IbsCbs", "A NF-e é de devolução (finNFe 4) e a categoria não é de devolução."));
        h.categoryValue = l.devolucao ? QCoreApplication::translate("nfe::IbsCbs", "devolução") : QCoreApplication::translate("nfe::IbsCbs", "não é de devolução");
        p.checks.push_back(h);
    }
    if (n.tpNF == u"0")
        p.checks.push_back(check(QT_TRANSLATE_NOOP("nfe::IbsCbs", "Tipo da NF-e"), n.tpNF, CheckStatus::Divergent,
                                 QCoreApplication::translate("nfe::IbsCbs", "A NF-e do fornecedor é uma nota de entrada (tpNF 0): ele a emitiu para a entrada dele, não como "
                                    "venda; confira antes de lançá-la.")));

    bool itens = false;
    double ibs = 0, cbs = 0, ibsMono = 0, cbsMono = 0;
    for (const ItemTranslation& t : p.items) {
        const IbsCbs& g = t.item.ibscbs;
        if (!g.present) continue;
        itens = true;
        if (g.variant == u"gIBSCBSMono") {
            ibsMono += g.vIBS;
            cbsMono += g.vCBS;
        } else if (g.variant == u"gIBSCBS") {
            ibs += g.vIBS;
            cbs += g.vCBS;
        }
    }
    const IbsCbsTotal& tot = n.ibscbsTot;
    if (!itens && !tot.present) return;
    HeaderCheck h = check(QT_TRANSLATE_NOOP("nfe::IbsCbs", "Totais IBS/CBS"), QString(), CheckStatus::Ok, QString());
    if (!tot.present) {
        h.status = CheckStatus::Divergent;
        h.message = QCoreApplication::translate("nfe::IbsCbs", "Os itens trazem IBS/CBS e a NF-e não traz o total (IBSCBSTot).");
        p.checks.push_back(h);
        return;
    }
    h.nfeValue = QCoreApplication::translate("nfe::IbsCbs", "%1 / %2").arg(reais(tot.vIBS), reais(tot.vCBS));
    QStringList diferencas = tot.problems;
    auto compara = [&](const char* o, double itens, double total) {
        if (centavos(itens) != centavos(total))
            diferencas << QCoreApplication::translate("nfe::IbsCbs", "%1 dos itens %2, no total %3").arg(QLatin1String(o), reais(itens), reais(total));
    };
    compara("vIBS", ibs, tot.vIBS);
    compara("vCBS", cbs, tot.vCBS);
    if (tot.mono || ibsMono != 0 || cbsMono != 0) {
        compara("vIBSMono", ibsMono, tot.vIBSMono);
        compara("vCBSMono", cbsMono, tot.vCBSMono);
    }
    if (diferencas.isEmpty()) {
        h.message = QCoreApplication::translate("nfe::IbsCbs", "Os valores de IBS (%1) e CBS (%2) dos itens somam o total da NF-e (IBSCBSTot).")
                        .arg(reais(tot.vIBS), reais(tot.vCBS));
    } else {
        h.status = CheckStatus::Divergent;
        h.message = QCoreApplication::translate("nfe::IbsCbs", "Os valores dos itens não somam o total IBSCBSTot: %1.").arg(diferencas.join(QStringLiteral("; ")));
    }
    p.checks.push_back(h);
}

void jsonCodigo(const CodeTranslation& c, QJsonObject& o) {
    o.insert(QStringLiteral("classificacao_de"), c.classDe);
    o.insert(QStringLiteral("classificacao_para"), c.classPara);
    if (c.status == CodeStatus::Absent || c.status == CodeStatus::Invalid) return;
    const QString credito = c.credito == u"S" ? QStringLiteral("destacado") : c.credito == u"P" ? QStringLiteral("presumido") : QStringLiteral("nenhum");
    o.insert(QStringLiteral("credito"), credito);
    o.insert(QStringLiteral("credito_ibs"), centavos(c.creditoIbs));
    o.insert(QStringLiteral("credito_cbs"), centavos(c.creditoCbs));
}

void jsonItem(const Item& item, QJsonObject& o) {
    const IbsCbs& g = item.ibscbs;
    if (g.present)
        o.insert(QStringLiteral("ibscbs"), QJsonObject{{QStringLiteral("cst"), g.cst},
                                                       {QStringLiteral("c_class_trib"), g.cClassTrib},
                                                       {QStringLiteral("grupo"), g.variant},
                                                       {QStringLiteral("reducao"), g.reduced},
                                                       {QStringLiteral("v_bc"), g.vBC},
                                                       {QStringLiteral("v_ibs"), g.vIBS},
                                                       {QStringLiteral("v_cbs"), g.vCBS},
                                                       {QStringLiteral("c_cred_pres"), g.cCredPres},
                                                       {QStringLiteral("v_cred_pres_ibs"), g.vCredPresIBS},
                                                       {QStringLiteral("v_cred_pres_cbs"), g.vCredPresCBS}});
    if (item.is.present)
        o.insert(QStringLiteral("is"), QJsonObject{{QStringLiteral("cst"), item.is.cst},
                                                   {QStringLiteral("c_class_trib"), item.is.cClassTrib},
                                                   {QStringLiteral("v_is"), item.is.vIS}});
    if (item.credSN)
        o.insert(QStringLiteral("credito_sn"), QJsonObject{{QStringLiteral("p_cred_sn"), item.pCredSN},
                                                           {QStringLiteral("v_cred_icms_sn"), item.vCredICMSSN}});
}

void jsonNota(const Preview& p, QJsonObject& o) {
    o.insert(QStringLiteral("credito_ibs"), p.creditoIbs);
    o.insert(QStringLiteral("credito_cbs"), p.creditoCbs);
    o.insert(QStringLiteral("credito_icms_sn"), p.creditoIcmsSn);
    const IbsCbsTotal& t = p.invoice.ibscbsTot;
    if (!t.present) return;
    QJsonObject tot{{QStringLiteral("v_bc"), t.vBC},
                    {QStringLiteral("v_ibs"), t.vIBS},
                    {QStringLiteral("v_cbs"), t.vCBS},
                    {QStringLiteral("v_cred_pres_ibs"), t.vCredPresIBS},
                    {QStringLiteral("v_cred_pres_cbs"), t.vCredPresCBS},
                    {QStringLiteral("v_is"), t.vIS}};
    if (t.mono) {
        tot.insert(QStringLiteral("v_ibs_mono"), t.vIBSMono);
        tot.insert(QStringLiteral("v_cbs_mono"), t.vCBSMono);
    }
    if (!t.problems.isEmpty()) tot.insert(QStringLiteral("problemas"), QJsonArray::fromStringList(t.problems));
    o.insert(QStringLiteral("ibscbs_tot"), tot);
}

} // namespace nfe::ibscbs
