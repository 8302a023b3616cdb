// The ten code fields of the category editor: search buttons, F3 and the checks run when a
// code is left. Typed codes always travel as bound parameters.
#include "U_Categoria_Nota_Entrada_Detalhe.h"
#include "data/DataSet.h"
#include "dbctrls/DBControls.h"
#include "lookup/LookupDialogs.h"
#include "routines/Rotinas.h"
#include "ui/Abort.h"
#include "ui/DialogService.h"
#include "ui/SpeedButton.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <memory>
#include "i18n/Tr.h"

namespace {

// Decodes the literal as UTF-8, which the accented SQL aliases such as "Código" need; column and
// resource names go through it as well.
QString S(const char* s) { return QString::fromUtf8(s); }

// A function and not a constant, so the translation is looked up at each use instead of once
// during static initialisation.
QString kAdvertencia() { return Navir::tr(".:: Advertência ::."); }

// A statement of the resources, line by line as the query holds it.
QStringList linhas(const char* nome) {
    QString t = TextoRecurso(S(nome));
    // Without this cut the split would give an extra empty line at the end: "SELECT 1\nFROM X\n"
    // must become two lines, not three.
    if (t.endsWith(u'\n')) t.chop(1);
    return t.split(u'\n');
}

// A statement of the resources as one text, without its last line break.
QString texto(const char* nome) { return TextoRecurso(S(nome)).chopped(1); }

// Hands back a closed query owned by the caller, who still has to bind the parameters and call
// Open. The query dies with the unique_ptr, so values must be read from its fields before the
// owner goes out of scope.
std::unique_ptr<data::Query> consulta(const QStringList& lines) {
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setLines(lines);
    return q;
}

// Blank text counts as valid, so a code can be emptied. The parsed value is thrown away; only
// whether the parse succeeds matters here.
bool numeroValido(const QString& text) {
    const QString t = text.trimmed();
    double d;
    return t.isEmpty() || data::parseFloatText(t, d);
}

// Sends the focus back to a code field once the focus change under way is over.
void focaDepois(QWidget* w) {
    // The zero timer fires when control is back in the event loop. By then the form may have
    // destroyed the widget, so the lambda holds a QPointer, which turns null in that case, and not
    // the raw pointer.
    QPointer<QWidget> alvo(w);
    QTimer::singleShot(0, w, [alvo] {
        // Enabled and visible are tested when the timer fires, not when it is set, because the
        // handlers that run in between may have disabled the field or changed the page.
        if (alvo && alvo->isEnabled() && alvo->isVisible()) alvo->setFocus(Qt::OtherFocusReason);
    });
}

// A numeric code field refuses to be left while its text is no number; nothing reaches the record.
class FiltroNumerico : public QObject {
public:
    // The edit is the parent as well as the watched object, so Qt deletes the filter together with
    // it and the plain new in ligaCamposCodigo needs no owner.
    FiltroNumerico(dbctrls::DBEdit* edit) : QObject(edit), edit_(edit) { edit->installEventFilter(this); }

    // true when the text may go on to the record
    static bool confere(dbctrls::DBEdit* e) {
        // Untouched text passes without a look, so walking over a field that shows a stored value
        // never raises the warning. Typed text must be blank or a number: "12" and "" pass, "12a"
        // is refused.
        if (!e->Modified() || numeroValido(e->text())) return true;
        DialogService::warning(Navir::tr("Código inválido: \"%1\" não é um número. Informe somente algarismos.").arg(e->text().trimmed()),
                               Navir::tr("Atenção"));
        // With the refused text selected, the next key typed replaces it.
        e->selectAll();
        return false;
    }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override {
        // The order of the tests matters: confere may open a dialog, so it comes last and runs
        // just for a focus change that the control hooks recognise as one between controls.
        if (o == edit_ && ev->type() == QEvent::FocusOut &&
            dbctrls::ControlHooks::isControlFocusChange(static_cast<QFocusEvent*>(ev)) && !confere(edit_)) {
            // Qt has already moved the focus when FocusOut arrives, so refusing means asking for
            // it back later. Returning true keeps the event from the edit, whose own focus-out
            // handling then does not run on the bad text.
            focaDepois(edit_);
            return true;
        }
        return false;
    }

private:
    dbctrls::DBEdit* edit_;
};

} // namespace

// ------------------------------------------------------------------------------------ wiring

void TF_Categoria_Nota_Entrada_Detalhe::ligaCamposCodigo() {
    // One row ties a code field to its button, its search and its exit check. Member pointers let
    // a single loop wire all rows, so a new code field needs a row here plus its two methods, and
    // its own check in verificaCategoria if the save must refuse bad codes.
    struct Campo {
        dbctrls::DBEdit* edit;
        SpeedButton* botao;
        void (TF_Categoria_Nota_Entrada_Detalhe::*busca)();
        void (TF_Categoria_Nota_Entrada_Detalhe::*saida)();
        bool f3SoHabilitado;  // F3 only while the search button is enabled
        // Gives the field a FiltroNumerico and the check on Enter. It stays false for the species
        // and the document model, whose codes are stored as text.
        bool numerico;
    };
    using T = TF_Categoria_Nota_Entrada_Detalhe;
    // Reading a row: DBEdt_CODIGO_ESPECIE has false, false, so F3 opens its search even with the
    // button disabled and letters are accepted. DBEdt_NUMERO_CONTA_CONTABIL has true, true, so F3
    // obeys the button and the text must be a number.
    const Campo campos[] = {
        {DBEdt_CODIGO_TIPO_MOVIMENTACAO, Spb_TipoMovimentacao, &T::Spb_TipoMovimentacaoClick, &T::DBEdt_CODIGO_TIPO_MOVIMENTACAOExit, true, true},
        {DBEdt_NUMERO_CONTA_CONTABIL, Spb_ContaContabil, &T::Spb_ContaContabilClick, &T::DBEdt_NUMERO_CONTA_CONTABILExit, true, true},
        {DBEdt_CODIGO_OBJETO_CUSTO, Spb_ObjetoCusto, &T::Spb_ObjetoCustoClick, &T::DBEdt_CODIGO_OBJETO_CUSTOExit, false, true},
        {DBEdt_CODIGO_ESPECIE, Spb_EspecieTitulo, &T::Spb_EspecieTituloClick, &T::DBEdt_CODIGO_ESPECIEExit, false, false},
        {DBEdt_EMPENHO_FRETE, Spb_EmpenhoFrete, &T::Spb_EmpenhoFreteClick, &T::DBEdt_EMPENHO_FRETEExit, false, true},
        {DBEdt_OBJETO_CUSTO_FRETE, Spb_ObjetoCustoFrete, &T::Spb_ObjetoCustoFreteClick, &T::DBEdt_OBJETO_CUSTO_FRETEExit, true, true},
        {DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO, Spb_TipoMovCancelamento, &T::Spb_TipoMovCancelamentoClick,
         &T::DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTOExit, true, true},
        {DBEdt_ID_LAYOUT_NOTA_FISCAL, Spb_LayoutNotaFiscal, &T::Spb_LayoutNotaFiscalClick, &T::DBEdt_ID_LAYOUT_NOTA_FISCALExit, false, true},
        {DBEdt_CODIGO_MODELO_DOCUMENTO, Spb_ModeloDocumento, &T::Spb_ModeloDocumentoClick, &T::DBEdt_CODIGO_MODELO_DOCUMENTOExit, false, false},
        {DBEdt_CODIGO_MODALIDADE_TRANSPORTE, Spb_ModalidadeTransporte, &T::Spb_ModalidadeTransporteClick,
         &T::DBEdt_CODIGO_MODALIDADE_TRANSPORTEExit, false, true},
    };
    for (const Campo& c : campos) {
        // The handlers outlive this function while c refers to an element of a local array. Each
        // value is therefore copied into a local and captured by value; capturing c by reference
        // would leave the handlers with a dangling reference.
        const auto busca = c.busca;
        const auto saida = c.saida;
        c.botao->OnClick = [this, busca] { (this->*busca)(); };
        c.edit->OnExit = [this, saida] { (this->*saida)(); };
        dbctrls::DBEdit* edit = c.edit;
        SpeedButton* botao = c.botao;
        const bool soHabilitado = c.f3SoHabilitado;
        const bool numerico = c.numerico;
        // F3 counts only without modifiers, so Shift+F3 is left to others. It is marked as handled
        // even when the button is disabled and no search opens.
        c.edit->OnKeyDown = [this, edit, botao, busca, soHabilitado, numerico](QKeyEvent* key, bool& handled) {
            if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
                handled = true;
                // The first branch calls the search directly and so ignores the state of the
                // button; the second goes through Click and runs only while the button is enabled.
                if (!soHabilitado) (this->*busca)();
                else if (botao->isEnabled()) botao->Click();
            } else if (numerico && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                // Enter comes without a FocusOut, so the filter would not see it. The key is
                // swallowed only when the text is refused; with a good number it goes on as usual.
                handled = !FiltroNumerico::confere(edit);
            }
        };
        if (c.numerico) new FiltroNumerico(c.edit);
    }
}

// ------------------------------------------------------------------------------------ helpers

void TF_Categoria_Nota_Entrada_Detalhe::gravaCodigo(const char* column, const QVariant& v) {
    data::Field& f = MainTable->FieldByName(S(column));
    // passing over a field must not put the category in edit
    if (!editado() && dbctrls::sameValue(f.Value(), v)) return;
    // The record must be in edit before the value is set. Once it is, the comparison above no
    // longer applies and the value is written even if it is equal.
    if (!editado()) MainTable->Edit();
    f.setValue(v);
}

// Shared by the exit checks to warn and bring the user back to the field. It does not throw, so
// the caller carries on after it and must itself return where nothing more should be written.
void TF_Categoria_Nota_Entrada_Detalhe::avisoCodigo(QWidget* edit, const QString& text, const QString& title) {
    DialogService::warning(text, title);
    // During a save the field and the text are remembered so that verificaCategoria, finding the
    // same fault, does not show the same dialog a second time.
    if (gravando_) {
        avisoCampo_ = edit;
        avisoTexto_ = text;
    }
    // Nothing to schedule when the field still has the focus, or got it back as the dialog closed.
    if (edit->hasFocus()) return;
    focaDepois(edit);
}

// Reads the record, not the control. Null and blank both come back as a null QVariant, so callers
// need one isNull test. Any other value is returned as stored, untrimmed, which is why text codes
// are trimmed again where they are used.
QVariant TF_Categoria_Nota_Entrada_Detalhe::codigoDe(const char* column) const {
    const data::Field& f = MainTable->FieldByName(S(column));
    if (f.IsNull() || f.AsString().trimmed().isEmpty()) return {};
    return f.Value();
}

namespace {

// Variant 1: the statement written into the dialog's query, searched by :WordSearch.
QVariant pesquisa1(const QStringList& lines) {
    // The dialog object is shared by several searches, so query text, result field and word search
    // are all set again on each call; otherwise settings of an earlier search could remain. The
    // callers take a null result as no choice and leave the record alone.
    TF_PesquisaGlobal* f = F_PesquisaGlobal;
    f->Query->Close();
    f->Query->SQL().setLines(lines);
    f->ResultField = 1;
    f->WordSearch = true;
    return f->Open();
}

// Variant 2 on a description column, "Contendo" unless told.
QVariant pesquisa2(const QString& sql, int defaultOperator = 1) { return F_PesquisaGlobal2->Open(sql, 1, 2, defaultOperator, pgWordSearch); }

} // namespace

// ------------------------------------------------------------------------------------ header

void TF_Categoria_Nota_Entrada_Detalhe::Spb_TipoMovimentacaoClick() {
    // The searches follow one pattern: open the dialog, return with the record untouched on null,
    // store the chosen code through gravaCodigo and then resolve its description.
    focaCampo(DBEdt_CODIGO_TIPO_MOVIMENTACAO);
    const QVariant v = pesquisa1(linhas("PesquisaTipoMovimentacao.sql"));
    if (v.isNull()) return;
    gravaCodigo("CODIGO_TIPO_MOVIMENTACAO", v.toDouble());
    // Storing a value from code is no focus change and fires no OnExit, so the check is called by
    // hand to fill in the description.
    DBEdt_CODIGO_TIPO_MOVIMENTACAOExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdt_CODIGO_TIPO_MOVIMENTACAOExit() {
    const QVariant codigo = codigoDe("CODIGO_TIPO_MOVIMENTACAO");
    if (codigo.isNull()) {
        // an emptied code keeps no description of the previous one
        if (editado()) MainTable->FieldByName(QStringLiteral("DESCRICAO_MOVIMENTACAO")).Clear();
        return;
    }
    // The extra condition makes a code of another operation come back null just like an unknown
    // one, hence one message for both cases.
    const QVariant d = ValorPorChave(QStringLiteral("Navir_Mat.Tipo_Movimentacao"), QStringLiteral("Descricao"),
                                     QStringLiteral("codigo_tipo_movimentacao"), codigo, QStringLiteral("operacao = 'E'"));
    // Written before the warning and also when null, so the description of the previous code is
    // gone by the time the user reads the message.
    gravaCodigo("DESCRICAO_MOVIMENTACAO", d);
    if (d.isNull()) avisoCodigo(DBEdt_CODIGO_TIPO_MOVIMENTACAO, Navir::tr("Tipo de Movimentação não cadastrada ou não é do tipo Entrada!"));
}

void TF_Categoria_Nota_Entrada_Detalhe::Spb_ContaContabilClick() {
    focaCampo(DBEdt_NUMERO_CONTA_CONTABIL);
    const QVariant v = pesquisa2(texto("PesquisaContaContabil.sql"));
    if (v.isNull()) return;
    gravaCodigo("NUMERO_CONTA_CONTABIL", v.toDouble());
    DBEdt_NUMERO_CONTA_CONTABILExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdt_NUMERO_CONTA_CONTABILExit() {
    // the key is resolved when the category is saved; an unknown number is said at once
    const QVariant numero = codigoDe("NUMERO_CONTA_CONTABIL");
    // An empty number skips the lookup and gives a null description, which lets the two tests
    // below deal with emptied and unknown numbers together.
    const QVariant d = numero.isNull() ? QVariant()
                                       : ValorPorChave(QStringLiteral("Navir_Fis.Conta_Contabil"), QStringLiteral("Descricao"),
                                                       QStringLiteral("Conta"), numero);
    // While in edit a null result clears the old description. Outside edit it is not written, so
    // merely passing over an account that cannot be found warns but does not put the category in
    // edit.
    if (editado() || !d.isNull()) gravaCodigo("DESCRICAO_CONTA_CONTABIL", d);
    if (!numero.isNull() && d.isNull())
        avisoCodigo(DBEdt_NUMERO_CONTA_CONTABIL, Navir::tr("Conta Contábil %1 não cadastrada!").arg(DBEdt_NUMERO_CONTA_CONTABIL->text().trimmed()));
}

void TF_Categoria_Nota_Entrada_Detalhe::Spb_ObjetoCustoClick() {
    focaCampo(DBEdt_CODIGO_OBJETO_CUSTO);
    const QVariant v = pesquisa2(texto("PesquisaObjetoCusto.sql"));
    if (v.isNull()) return;
    gravaCodigo("CODIGO_OBJETO_CUSTO", v.toDouble());
    DBEdt_CODIGO_OBJETO_CUSTOExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdt_CODIGO_OBJETO_CUSTOExit() {
    const QVariant codigo = codigoDe("CODIGO_OBJETO_CUSTO");
    const QVariant d = codigo.isNull() ? QVariant()
                                       : ValorPorChave(QStringLiteral("Navir_Ger.objeto_custo"), QStringLiteral("Descricao"),
                                                       QStringLiteral("codigo_objeto_custo"), codigo);
    // Same rule as for the account: a found description is always offered to gravaCodigo, a
    // missing one only while the record is already in edit.
    if (editado() || !d.isNull()) gravaCodigo("DESCRICAO_OBJETO_CUSTO", d);
    if (!codigo.isNull() && d.isNull())
        avisoCodigo(DBEdt_CODIGO_OBJETO_CUSTO, Navir::tr("Objeto de Custo da Categoria informado não existe, verifique se foi preenchido corretamente!"));
}

void TF_Categoria_Nota_Entrada_Detalhe::Spb_EspecieTituloClick() {
    focaCampo(DBEdt_CODIGO_ESPECIE);
    // The 2 replaces the default operator 1, so this search does not start on "Contendo".
    const QVariant v = pesquisa2(texto("PesquisaEspecieTitulo.sql"), 2);
    if (v.isNull()) return;
    gravaCodigo("CODIGO_ESPECIE", v.toString());
    DBEdt_CODIGO_ESPECIEExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdt_CODIGO_ESPECIEExit() {
    // Takes the text of the control and not the record. After a search this relies on the control
    // already showing the code that gravaCodigo has just stored.
    const QString codigo = DBEdt_CODIGO_ESPECIE->text().trimmed();
    if (codigo.isEmpty()) {
        if (editado()) {
            MainTable->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO")).Clear();
            // Description and key come from the same species row, so they are cleared together;
            // clearing one alone would leave the record with a key it does not describe.
            MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).Clear();
        }
        return;
    }
    auto q = consulta(linhas("EspecieTitulo.sql"));
    q->ParamByName(QStringLiteral("codigo_especie")).setAsString(codigo);
    q->Open();
    if (q->IsEmpty()) {
        // Both go through gravaCodigo, so a record outside edit is put in edit here if it still
        // holds a description or key for a code that no longer resolves.
        gravaCodigo("DESCRICAO_ESPECIE_TITULO", QVariant());
        gravaCodigo("SEQUENCIAL_ESPECIE_TITULO", QVariant());
        avisoCodigo(DBEdt_CODIGO_ESPECIE, Navir::tr("Espécie Título Inválida ou não Cadastrada no Sistema!"));
        return;
    }
    gravaCodigo("DESCRICAO_ESPECIE_TITULO", q->FieldByName(QStringLiteral("descricao")).Value());
    gravaCodigo("SEQUENCIAL_ESPECIE_TITULO", q->FieldByName(QStringLiteral("sequencial_especie_titulo")).Value());
}

// ------------------------------------------------------------------------------------ freight

void TF_Categoria_Nota_Entrada_Detalhe::Spb_EmpenhoFreteClick() {
    focaCampo(DBEdt_EMPENHO_FRETE);
    QString sql = S("SELECT DISTINCT /*PRG #1498*/ E.CODIGO_EMPENHO \"Código\",\n       E.DESCRICAO \"Descrição\"\n"
                    "  FROM NAVIR_GER.EMPENHO E,\n       NAVIR_GER.GRUPO_EMPENHO G");
    // The statement is put together in pieces because the account table belongs in the FROM list,
    // ahead of WHERE, while its join comes after the fixed conditions. Both pieces hang on the
    // same test: the table without its join would pair every commitment with every account.
    if (plano_contas_unificado == 1) sql += QStringLiteral(",\n       navir_fis.conta_contabil cc");
    sql += QStringLiteral("\n WHERE G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n   AND E.ATIVO = 1\n   AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                          "   AND G.TIPO IN ('D', 'I')");
    // under a unified chart only leaf accounts may be commitments
    if (plano_contas_unificado == 1)
        sql += QStringLiteral("\n   AND E.CODIGO_EMPENHO = cc.conta\n        AND navir_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0");
    sql += S("\n ORDER BY \"Código\"");
    const QVariant v = pesquisa2(sql);
    if (v.isNull()) return;
    gravaCodigo("EMPENHO_FRETE", v.toDouble());
    // This lookup asks only for a group of type D or I. The exit check called next also tests that
    // the commitment is active and financial, and writes the description again when it passes.
    gravaCodigo("DESCRICAO_EMPENHO_FRETE",
                ValorPorChave(QStringLiteral("NAVIR_GER.EMPENHO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_EMPENHO"), v.toDouble(),
                              QStringLiteral("CODIGO_GRUPO_EMPENHO IN (SELECT X.CODIGO_GRUPO_EMPENHO FROM NAVIR_GER.GRUPO_EMPENHO X WHERE "
                                             "X.TIPO IN ('D','I'))")));
    DBEdt_EMPENHO_FRETEExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdt_EMPENHO_FRETEExit() {
    const QVariant codigo = codigoDe("EMPENHO_FRETE");
    if (codigo.isNull()) {
        if (editado()) MainTable->FieldByName(QStringLiteral("DESCRICAO_EMPENHO_FRETE")).Clear();
        return;
    }
    // The null test above comes first, so a blank field is never looked up as commitment 0.
    const double empenho = MainTable->FieldByName(QStringLiteral("EMPENHO_FRETE")).AsFloat();
    if (plano_contas_unificado == 1) verifica_conta_contabil(empenho);
    auto q = consulta(linhas("Empenho.sql"));
    q->ParamByName(QStringLiteral("CODIGO_EMPENHO")).setAsFloat(empenho);
    q->Open();
    QString erro;
    // The first failing test decides the message. An empty result has to be tested first because
    // the other tests read columns of the row. An inactive commitment that is also not financial
    // is reported as not active.
    if (q->IsEmpty()) erro = Navir::tr("Empenho não encontrado!");
    else if (q->FieldByName(QStringLiteral("ATIVO")).AsFloat() == 0) erro = Navir::tr("Empenho não ativado!");
    else if (q->FieldByName(QStringLiteral("TIPO_EMPENHO_FINANCEIRO")).AsFloat() == 0) erro = Navir::tr("Empenho deve ser do tipo Financeiro!");
    else {
        const QString tipo = q->FieldByName(QStringLiteral("TIPO")).AsString();
        if (tipo != QLatin1String("D") && tipo != QLatin1String("I"))
            erro = Navir::tr("Empenho deve pertencer a um grupo \"Despesas\" ou \"Não Operacionais\"!");
    }
    if (!erro.isEmpty()) {
        avisoCodigo(DBEdt_EMPENHO_FRETE, erro, kAdvertencia());
        return;
    }
    gravaCodigo("DESCRICAO_EMPENHO_FRETE", q->FieldByName(QStringLiteral("DESCRICAO")).Value());
}

void TF_Categoria_Nota_Entrada_Detalhe::Spb_ObjetoCustoFreteClick() {
    focaCampo(DBEdt_OBJETO_CUSTO_FRETE);
    bool restrito = false;
    if (plano_contas_unificado == 1) {
        const QVariant e = codigoDe("EMPENHO_FRETE");
        // Must run before Q_ContaContabil is read below. With no commitment filled in, it is
        // called with 0.
        verifica_conta_contabil(e.isNull() ? 0 : MainTable->FieldByName(QStringLiteral("EMPENHO_FRETE")).AsFloat());
        // Short-circuit order: the field is read only once the query is known to be open and to
        // have a row. A possui_objeto_custo of 1 or more narrows the search to cost objects linked
        // to the account.
        restrito = Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty() &&
                   Q_ContaContabil->FieldByName(QStringLiteral("possui_objeto_custo")).AsFloat() >= 1;
    }
    QString sql = S("SELECT T.CODIGO_OBJETO_CUSTO \"Código\",\n       T.DESCRICAO \"Descrição\"\n  FROM NAVIR_GER.OBJETO_CUSTO T\n WHERE T.ATIVO = 1");
    // The narrowed list depends on the account keys that CLAUSULA_IN holds under CHAVE 0 at the
    // moment the dialog runs the statement.
    if (restrito)
        sql += QStringLiteral("\n   AND EXISTS (SELECT 1\n                 FROM navir_fis.conta_contabil_objeto_custo co\n"
                              "                WHERE co.codigo_objeto_custo = T.CODIGO_OBJETO_CUSTO\n"
                              "                  AND co.codigo_conta_contabil in (SELECT NUMERO FROM NAVIR.CLAUSULA_IN WHERE CHAVE = 0))");
    sql += S("\n ORDER BY \"Código\"");
    const QVariant v = pesquisa2(sql);
    if (v.isNull()) return;
    gravaCodigo("OBJETO_CUSTO_FRETE", v.toDouble());
    // Unlike the other searches, this one does not call its exit check; it fetches the description
    // itself, under the same active condition as the list.
    gravaCodigo("DESCRICAO_OBJ_CUSTO_FRETE", ValorPorChave(QStringLiteral("NAVIR_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"),
                                                           QStringLiteral("CODIGO_OBJETO_CUSTO"), v.toDouble(), QStringLiteral(" ATIVO = 1 ")));
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdt_OBJETO_CUSTO_FRETEExit() {
    const QVariant codigo = codigoDe("OBJETO_CUSTO_FRETE");
    if (codigo.isNull()) {
        if (editado()) MainTable->FieldByName(QStringLiteral("DESCRICAO_OBJ_CUSTO_FRETE")).Clear();
        return;
    }
    auto q = consulta(linhas("ObjetoCusto.sql"));
    q->ParamByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setAsFloat(MainTable->FieldByName(QStringLiteral("OBJETO_CUSTO_FRETE")).AsFloat());
    q->Open();
    // A missing object and an inactive one get different messages, and the row must exist before
    // ATIVO can be read. Either refusal returns before the description is written.
    if (q->IsEmpty()) {
        avisoCodigo(DBEdt_OBJETO_CUSTO_FRETE, Navir::tr("\"Objeto de Custo\" não encontrado!"), kAdvertencia());
        return;
    }
    if (q->FieldByName(QStringLiteral("ATIVO")).AsFloat() == 0) {
        avisoCodigo(DBEdt_OBJETO_CUSTO_FRETE, Navir::tr("\"Objeto de Custo\" não ativado!"), kAdvertencia());
        return;
    }
    gravaCodigo("DESCRICAO_OBJ_CUSTO_FRETE", q->FieldByName(QStringLiteral("DESCRICAO")).Value());
}

// ------------------------------------------------------------------------------------ tab "Geral", EFD, freight page

void TF_Categoria_Nota_Entrada_Detalhe::Spb_TipoMovCancelamentoClick() {
    // Here the dialog comes before the focus change, so cancelling it leaves the focus where it
    // was.
    const QVariant v = pesquisa2(texto("PesquisaTipoMovCancelamento.sql"));
    if (v.isNull()) return;
    focaCampo(DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO);
    gravaCodigo("TIPO_MOVIMENTACAO_CANCELAMENTO", v.toDouble());
    DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTOExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTOExit() {
    const QVariant codigo = codigoDe("TIPO_MOVIMENTACAO_CANCELAMENTO");
    if (codigo.isNull()) {
        if (editado()) MainTable->FieldByName(QStringLiteral("DESCRICAO_TP_MOV_CANCELAMENTO")).setAsString(QString());
        return;
    }
    // The counterpart of the entry check: the same table, but the operation must be 'S', so an
    // entry movement type is refused as a cancellation type.
    const QVariant d = ValorPorChave(QStringLiteral("navir_mat.tipo_movimentacao"), QStringLiteral("descricao"),
                                     QStringLiteral("codigo_tipo_movimentacao"), codigo, QStringLiteral("operacao = 'S'"));
    if (d.isNull()) {
        avisoCodigo(DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO,
                    Navir::tr("Tipo de Movimentação não cadastrado ou a operação não está configurada como Saída"), Navir::tr("Atenção"));
        return;
    }
    gravaCodigo("DESCRICAO_TP_MOV_CANCELAMENTO", d);
}

void TF_Categoria_Nota_Entrada_Detalhe::Spb_LayoutNotaFiscalClick() {
    focaCampo(DBEdt_ID_LAYOUT_NOTA_FISCAL);
    const QVariant v = pesquisa1(linhas("PesquisaLayoutNotaFiscal.sql"));
    if (v.isNull()) return;
    gravaCodigo("ID_LAYOUT_NOTA_FISCAL", v.toDouble());
    DBEdt_ID_LAYOUT_NOTA_FISCALExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdt_ID_LAYOUT_NOTA_FISCALExit() {
    const QVariant codigo = codigoDe("ID_LAYOUT_NOTA_FISCAL");
    if (codigo.isNull()) {
        if (editado()) MainTable->FieldByName(QStringLiteral("DESC_LAYOUT_NOTA_FISCAL")).Clear();
        return;
    }
    const QVariant d = ValorPorChave(QStringLiteral("navir_fis.layout_nota_fiscal"), QStringLiteral("descricao"),
                                     QStringLiteral("id_layout_nota_fiscal"), codigo);
    // The null of an unknown layout is written too, which removes the description of the previous
    // one before the warning.
    gravaCodigo("DESC_LAYOUT_NOTA_FISCAL", d);
    if (d.isNull()) avisoCodigo(DBEdt_ID_LAYOUT_NOTA_FISCAL, Navir::tr("Layout não Encontrado!"), Navir::tr("Atenção"));
}

void TF_Categoria_Nota_Entrada_Detalhe::Spb_ModeloDocumentoClick() {
    focaCampo(DBEdt_CODIGO_MODELO_DOCUMENTO);
    const QVariant v = pesquisa1(linhas("PesquisaModeloDocumento.sql"));
    if (v.isNull()) return;
    gravaCodigo("CODIGO_MODELO_DOCUMENTO", v.toString());
    DBEdt_CODIGO_MODELO_DOCUMENTOExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdt_CODIGO_MODELO_DOCUMENTOExit() {
    const QVariant codigo = codigoDe("CODIGO_MODELO_DOCUMENTO");
    // Both stay null for an emptied code, so the writes below then clear description and key
    // without a branch of their own.
    QVariant descricao, id;
    if (!codigo.isNull()) {
        const QString c = codigo.toString().trimmed();
        descricao = ValorPorChave(QStringLiteral("navir_fis.modelo_documento_efd"), QStringLiteral("Descricao"), QStringLiteral("Codigo"), c);
        id = ValorPorChave(QStringLiteral("navir_fis.modelo_documento_efd"), QStringLiteral("id_modelo_documento_efd"), QStringLiteral("Codigo"), c);
    }
    // an emptied code also drops the stored model, or the category would keep one it no longer shows
    if (!editado() && descricao.isNull() && id.isNull()) return;
    gravaCodigo("DESCRICAO_MODELO_DOCUMENTO", descricao);
    gravaCodigo("ID_MODELO_DOCUMENTO_EFD", id);
    // The key decides, not the description: a model whose description is null but whose key is
    // found is accepted. Outside edit, a code for which both lookups fail has already returned
    // above without a warning.
    if (!codigo.isNull() && id.isNull())
        avisoCodigo(DBEdt_CODIGO_MODELO_DOCUMENTO,
                    Navir::tr("Modelo Documento %1 não cadastrado!").arg(DBEdt_CODIGO_MODELO_DOCUMENTO->text().trimmed()));
}

void TF_Categoria_Nota_Entrada_Detalhe::Spb_ModalidadeTransporteClick() {
    focaCampo(DBEdt_CODIGO_MODALIDADE_TRANSPORTE);
    const QVariant v = pesquisa1(linhas("PesquisaModalidadeTransporte.sql"));
    if (v.isNull()) return;
    gravaCodigo("CODIGO_MODALIDADE_TRANSPORTE", v.toDouble());
    DBEdt_CODIGO_MODALIDADE_TRANSPORTEExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdt_CODIGO_MODALIDADE_TRANSPORTEExit() {
    const QString texto = DBEdt_CODIGO_MODALIDADE_TRANSPORTE->text().trimmed();
    if (texto.isEmpty()) {
        if (editado()) {
            MainTable->FieldByName(QStringLiteral("ID_MODALIDADE_TRANSPORTE")).Clear();
            MainTable->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE_TRANSP")).setAsString(QString());
        }
        return;
    }
    auto q = consulta(linhas("ModalidadeTransporte.sql"));
    double numero = 0;
    // The text is parsed before binding because the parameter is a number; a text such as "x"
    // never gets as far as the query.
    const bool ehNumero = data::parseFloatText(texto, numero);
    if (ehNumero) q->ParamByName(QStringLiteral("codigo_modalidade_transporte")).setAsFloat(numero);
    // The comma expression opens the query only when the text was a number, then tests for a row.
    // Both failures share one message.
    if (!ehNumero || (q->Open(), q->IsEmpty())) {
        avisoCodigo(DBEdt_CODIGO_MODALIDADE_TRANSPORTE, Navir::tr("Modalidade de Transporte não encontrada!"));
        // The only exit check that throws after its warning, so code placed after a call to it
        // does not run when the modality is refused.
        throw Abort();
    }
    gravaCodigo("ID_MODALIDADE_TRANSPORTE", q->FieldByName(QStringLiteral("id_modalidade_transporte")).Value());
    gravaCodigo("DESCRICAO_MODALIDADE_TRANSP", q->FieldByName(QStringLiteral("descricao_modalidade_transp")).Value());
}

// ------------------------------------------------------------------------------------ checks of the save

namespace {
// The first row of a statement of the resources with one parameter (empty when none).
std::unique_ptr<data::Query> linhaDe(const char* recurso, const char* parametro, const QVariant& valor, bool numero) {
    // The flag numero chooses how the value is bound, as a float or as trimmed text. The query
    // comes back already open; callers test IsEmpty before reading a field.
    auto q = consulta(linhas(recurso));
    data::Param& p = q->ParamByName(S(parametro));
    if (numero) p.setAsFloat(valor.toDouble());
    else p.setAsString(valor.toString().trimmed());
    q->Open();
    return q;
}
} // namespace

// A code that its exit check refuses is never stored: the save runs the same checks on what the
// record holds, so a warning answered with OK, a code typed while another field had the focus or
// one read from the database all stop here. A typed code that resolves to nothing is refused too
// (the screen would show it while the database kept another key or none).
void TF_Categoria_Nota_Entrada_Detalhe::verificaCategoria() {
    // Never returns: it always ends in Abort, and later lines rely on that, reading a row right
    // after an IsEmpty refusal.
    auto recusa = [this](QWidget* campo, const QString& mensagem, const QString& titulo = {}) {
        // The dialog is skipped only if an exit check has already shown this text for this field
        // during the same save; the save is aborted all the same. The comparison is on the whole
        // text, so a message changed here must be changed in the exit check too, or the user sees
        // two dialogs.
        if (!(gravando_ && avisoCampo_ == campo && avisoTexto_ == mensagem)) DialogService::warning(mensagem, titulo);
        mostraCampo(campo);
        throw Abort();
    };
    const auto numero = [this](const char* coluna) { return MainTable->FieldByName(S(coluna)).AsFloat(); };

    // the least a category needs: its name; a category that moves stock, its movement type; one
    // whose payable title is mandatory, the title's species
    if (MainTable->FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty())
        recusa(DBEdt_DESCRICAO, Navir::tr("É necessário informar a Descrição da categoria!"));
    // A null flag counts as not set.
    const auto um = [this](const char* coluna) {
        const data::Field& f = MainTable->FieldByName(S(coluna));
        return !f.IsNull() && f.AsFloat() == 1;
    };
    // With ESTOQUE 1 and ATUALIZA_ESTOQUE_ENTRADA "N" the movement type is required; with "S" it
    // is not, nor with ESTOQUE 0.
    const bool movimentaEstoque = um("ESTOQUE") &&
                                  MainTable->FieldByName(QStringLiteral("ATUALIZA_ESTOQUE_ENTRADA")).AsString() != QLatin1String("S");
    if (movimentaEstoque && codigoDe("CODIGO_TIPO_MOVIMENTACAO").isNull())
        recusa(DBEdt_CODIGO_TIPO_MOVIMENTACAO,
               Navir::tr("É necessário informar o Tipo Movimentação: a categoria é de \"Notas de Estoque e Aplicação Direta\"!"));
    if (um("OBRIGATORIO_TITULO_PAGAR") && codigoDe("CODIGO_ESPECIE").isNull())
        recusa(DBEdt_CODIGO_ESPECIE, Navir::tr("É necessário informar a Espécie Título: o Título Pagar é obrigatório nesta categoria!"));

    // header
    if (!codigoDe("CODIGO_TIPO_MOVIMENTACAO").isNull() &&
        ValorPorChave(QStringLiteral("Navir_Mat.Tipo_Movimentacao"), QStringLiteral("Descricao"), QStringLiteral("codigo_tipo_movimentacao"),
                      numero("CODIGO_TIPO_MOVIMENTACAO"), QStringLiteral("operacao = 'E'"))
            .isNull())
        recusa(DBEdt_CODIGO_TIPO_MOVIMENTACAO, Navir::tr("Tipo de Movimentação não cadastrada ou não é do tipo Entrada!"));
    // The save goes by whether the validation statement returns a row, whereas the exit check goes
    // by the description found for the number.
    if (!codigoDe("NUMERO_CONTA_CONTABIL").isNull() &&
        linhaDe("ValidaContaContabil.sql", "numero_conta", numero("NUMERO_CONTA_CONTABIL"), true)->IsEmpty())
        recusa(DBEdt_NUMERO_CONTA_CONTABIL, Navir::tr("Conta Contábil %1 não cadastrada!").arg(DBEdt_NUMERO_CONTA_CONTABIL->text().trimmed()));
    if (!codigoDe("CODIGO_OBJETO_CUSTO").isNull() &&
        linhaDe("ValidaObjetoCusto.sql", "codigo", numero("CODIGO_OBJETO_CUSTO"), true)->IsEmpty())
        recusa(DBEdt_CODIGO_OBJETO_CUSTO, Navir::tr("Objeto de Custo da Categoria informado não existe, verifique se foi preenchido corretamente!"));
    // Bound as text, through the same statement as the exit check, so both accept the same species
    // codes.
    if (!codigoDe("CODIGO_ESPECIE").isNull() &&
        linhaDe("EspecieTitulo.sql", "codigo_especie", codigoDe("CODIGO_ESPECIE"), false)->IsEmpty())
        recusa(DBEdt_CODIGO_ESPECIE, Navir::tr("Espécie Título Inválida ou não Cadastrada no Sistema!"));

    // freight; under a unified chart the commitment is an account, checked as one by the save
    if (!codigoDe("EMPENHO_FRETE").isNull() && plano_contas_unificado != 1) {
        // Same statement, same order of tests and same texts as the exit check, so that a warning
        // already given during this save is recognised in recusa.
        auto q = linhaDe("Empenho.sql", "CODIGO_EMPENHO", numero("EMPENHO_FRETE"), true);
        QString erro;
        if (q->IsEmpty()) erro = Navir::tr("Empenho não encontrado!");
        else if (q->FieldByName(QStringLiteral("ATIVO")).AsFloat() == 0) erro = Navir::tr("Empenho não ativado!");
        else if (q->FieldByName(QStringLiteral("TIPO_EMPENHO_FINANCEIRO")).AsFloat() == 0) erro = Navir::tr("Empenho deve ser do tipo Financeiro!");
        else if (const QString tipo = q->FieldByName(QStringLiteral("TIPO")).AsString(); tipo != QLatin1String("D") && tipo != QLatin1String("I"))
            erro = Navir::tr("Empenho deve pertencer a um grupo \"Despesas\" ou \"Não Operacionais\"!");
        if (!erro.isEmpty()) recusa(DBEdt_EMPENHO_FRETE, erro, kAdvertencia());
    }
    if (!codigoDe("OBJETO_CUSTO_FRETE").isNull()) {
        auto q = linhaDe("ObjetoCusto.sql", "CODIGO_OBJETO_CUSTO", numero("OBJETO_CUSTO_FRETE"), true);
        if (q->IsEmpty()) recusa(DBEdt_OBJETO_CUSTO_FRETE, Navir::tr("\"Objeto de Custo\" não encontrado!"), kAdvertencia());
        // Safe to read without another test, as the refusal above has thrown when there was no
        // row.
        if (q->FieldByName(QStringLiteral("ATIVO")).AsFloat() == 0)
            recusa(DBEdt_OBJETO_CUSTO_FRETE, Navir::tr("\"Objeto de Custo\" não ativado!"), kAdvertencia());
    }
    if (!codigoDe("TIPO_MOVIMENTACAO_CANCELAMENTO").isNull() &&
        ValorPorChave(QStringLiteral("navir_mat.tipo_movimentacao"), QStringLiteral("descricao"), QStringLiteral("codigo_tipo_movimentacao"),
                      numero("TIPO_MOVIMENTACAO_CANCELAMENTO"), QStringLiteral("operacao = 'S'"))
            .isNull())
        recusa(DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO, Navir::tr("Tipo de Movimentação não cadastrado ou a operação não está configurada como Saída"),
               Navir::tr("Atenção"));
    if (!codigoDe("ID_LAYOUT_NOTA_FISCAL").isNull() &&
        ValorPorChave(QStringLiteral("navir_fis.layout_nota_fiscal"), QStringLiteral("descricao"), QStringLiteral("id_layout_nota_fiscal"),
                      numero("ID_LAYOUT_NOTA_FISCAL"))
            .isNull())
        recusa(DBEdt_ID_LAYOUT_NOTA_FISCAL, Navir::tr("Layout não Encontrado!"), Navir::tr("Atenção"));

    // EFD and transport: the typed code must be the one whose key is stored
    if (!codigoDe("CODIGO_MODELO_DOCUMENTO").isNull() &&
        ValorPorChave(QStringLiteral("navir_fis.modelo_documento_efd"), QStringLiteral("id_modelo_documento_efd"), QStringLiteral("Codigo"),
                      codigoDe("CODIGO_MODELO_DOCUMENTO").toString().trimmed())
            .isNull())
        recusa(DBEdt_CODIGO_MODELO_DOCUMENTO, Navir::tr("Modelo Documento %1 não cadastrado!").arg(DBEdt_CODIGO_MODELO_DOCUMENTO->text().trimmed()));
    // Works on the code in the record, while the exit check reads the control, so a code that came
    // from the database without being typed is checked too.
    if (!codigoDe("CODIGO_MODALIDADE_TRANSPORTE").isNull()) {
        double n = 0;
        const QString texto = MainTable->FieldByName(QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE")).AsString().trimmed();
        // The order keeps text that is no number away from the query, which would otherwise run
        // with n at 0.
        if (!data::parseFloatText(texto, n) || linhaDe("ModalidadeTransporte.sql", "codigo_modalidade_transporte", n, true)->IsEmpty())
            recusa(DBEdt_CODIGO_MODALIDADE_TRANSPORTE, Navir::tr("Modalidade de Transporte não encontrada!"));
    }
}
