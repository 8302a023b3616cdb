/*
 * Builds and runs the editor of one incoming-invoice category. Factory methods create each
 * control, bind it by column name to the data source passed to the constructor and register it in
 * checks_ and controls_, where the rules find it again. A rule derives visibility and access from
 * what the boxes show, and columns change through it only while the user's own click is in
 * progress. FormShow_ replays the rules at each showing in a fixed order, because later steps
 * override the access given by earlier ones. Saving goes through Grava, which posts the list rows,
 * checks text lengths, calls the base and renews lido_, the snapshot alteradaPorOutro compares
 * with the database.
 */
#include "U_Categoria_Nota_Entrada_Detalhe.h"
#include "U_HistoricoCategoria.h"
#include "ui/ToolBarPanel.h"
#include "data/DataSet.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "dbctrls/DBControls.h"
#include "dbctrls/GridViews.h"
#include "grid/DataGrid.h"
#include "i18n/FormTranslator.h"
#include "i18n/Language.h"
#include "i18n/Tr.h"
#include "i18n/LanguageDispatcher.h"
#include "routines/Rotinas.h"
#include "ui/Abort.h"
#include "ui/Glyphs.h"
#include "ui/Colors.h"
#include "ui/DialogService.h"
#include "ui/PageControl.h"
#include "ui/SpeedButton.h"
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>
#include <iterator>
#include <utility>
#include <vector>

// A QPointer turns null by itself when the form is destroyed, so a test against null is enough to
// tell whether the editor still exists.
QPointer<TF_Categoria_Nota_Entrada_Detalhe> F_Categoria_Nota_Entrada_Detalhe;

// Defined elsewhere and called near the end of the constructor, once the controls built there
// exist and have their object names and captions.
void traduzEditorCategoria(TF_Categoria_Nota_Entrada_Detalhe* form, FormTranslator* t);

// Held in the source language because it is built during static initialisation; Grava translates
// it when it raises the error.
const QString TF_Categoria_Nota_Entrada_Detalhe::kAlteradaPorOutro = QString::fromUtf8(
    "Esta categoria foi alterada ou excluída por outro usuário depois de aberta. Os dados digitados continuam na tela; "
    "feche-a sem gravar e abra a categoria novamente para ver os dados atuais.");

namespace {

// Captions here carry accented letters in UTF-8. Read as Latin-1, "Código" would show two
// characters in place of the accented one.
QString S(const char* s) { return QString::fromUtf8(s); }

// The object name is more than a tag: nomeDoCampo looks for a label called "Lbl_" plus the column
// name when a message has to name a field. A label that captions a column must follow that
// pattern, or the message falls back to the box caption or the bare column name.
QLabel* label(QWidget* parent, const char* name, const char* caption) {
    auto* l = new QLabel(S(caption), parent);
    l->setObjectName(S(name));
    return l;
}

// A list dataset of the editor on the module's connection, with its SQL text from the resources.
data::DataSet* listQuery(QObject* owner, const char* name, data::DataSource*& source, const char* sourceName) {
    auto* q = new data::Query(owner);
    q->setObjectName(S(name));
    q->setDatabaseName(QStringLiteral("Data_Base"));
    // The dataset's object name doubles as the key of its SQL text: Q_PgtoSEFAZ loads
    // "Q_PgtoSEFAZ.sql". Renaming a dataset therefore means renaming its resource too.
    q->SQL().setText(TextoRecurso(S(name) + QStringLiteral(".sql")));
    // With a null sourceName no data source is made and the caller's pointer keeps the value it
    // had.
    if (sourceName) {
        source = new data::DataSource(owner);
        source->setObjectName(S(sourceName));
        source->setDataSet(q);
    }
    return q;
}

// The place of a child list: a grid with its column titles and its buttons beside it.
grid::DBGrid* listPlace(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = new grid::DBGrid(parent);
    g->setObjectName(S(name));
    for (const QString& t : titles) {
        grid::Column c;
        c.Title = t;
        c.Width = 110;
        g->Columns().push_back(c);
    }
    // The columns were pushed straight into the container, so the grid is told about the change
    // once, after the last title.
    g->columnsChanged();
    g->setReadOnly(true);
    return g;
}

// A box of the category: knows when its state changes by the user's own click (mouse, space, a
// call of click()), as opposed to a record's values reaching it.
class CaixaCategoria : public dbctrls::DBCheckBox {
public:
    // All boxes of one form share a single counter through this pointer. The form owns it
    // (cliques_), so it has to outlive the boxes, which are its child widgets.
    CaixaCategoria(const QString& caption, QWidget* parent, int* cliques) : dbctrls::DBCheckBox(caption, parent), cliques_(cliques) {}

protected:
    // Qt calls this virtual when a button is activated by mouse, by the space key or through
    // click(), but not for setChecked. That is what separates a user's action from a record being
    // loaded, and doUsuario relies on it.
    void nextCheckState() override {
        // A counter and not a flag, so that a click raised inside another one leaves the outer
        // click still marked when the inner one ends: 1, 2, 1, 0.
        ++*cliques_;
        try {
            dbctrls::DBCheckBox::nextCheckState();
        } catch (...) {
            // The count must fall on the failing path as well. If an exception left it at 1,
            // doUsuario would stay true and the next record shown would have its columns rewritten
            // by the rules.
            --*cliques_;
            throw;
        }
        --*cliques_;
    }

private:
    int* cliques_;
};

// Buttons start disabled; access is given later, for example by regraUsuarios, regraExcecaoUf or
// the last steps of FormShow_, according to the boxes and to SomenteConsulta.
SpeedButton* listButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
    auto* b = new SpeedButton(S(name), S(caption), S(hint), parent);
    b->setEnabled(false);
    return b;
}

} // namespace

// The lookup queries are created here but not opened; FormShow_ opens them each time the form is
// shown. The data source is the caller's and every factory method binds its control to it through
// fonte().
TF_Categoria_Nota_Entrada_Detalhe::TF_Categoria_Nota_Entrada_Detalhe(QWidget* parent, data::DataSource* fonte)
    : TF_DetailGrid2(parent), fonte_(fonte) {
    setObjectName(QStringLiteral("F_Categoria_Nota_Entrada_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Categoria Nota Entrada"));

    Q_Parametros = listQuery(this, "Q_Parametros", DS_Parametros, "DS_Parametros");
    Q_ModalidadeFrete = listQuery(this, "Q_ModalidadeFrete", DS_ModalidadeFrete, "DS_ModalidadeFrete");
    // The handler runs at each Open, so Q_Parametros has to be open by then: FormShow_ opens it in
    // steps 1-2 and this query in step 19. With the parameters closed or without a row, "3.10" is
    // sent.
    Q_ModalidadeFrete->BeforeOpen = [this](data::DataSet& q) {
        // the freight modalities offered depend on the NF-e version of the company
        q.ParamByName(QStringLiteral("VERSAO_XML_NFE"))
            .setAsString(Q_Parametros->Active() && !Q_Parametros->IsEmpty()
                             ? Q_Parametros->FieldByName(QStringLiteral("VERSAO_XML_NFE")).AsString()
                             : QStringLiteral("3.10"));
    };
    Q_PgtoSEFAZ = listQuery(this, "Q_PgtoSEFAZ", DS_PgtoSEFAZ, "DS_PgtoSEFAZ");
    Q_Previdencia = listQuery(this, "Q_Previdencia", DS_Previdencia, "DS_Previdencia");
    Qr_MotivoDesoneracaoICMS = listQuery(this, "Qr_MotivoDesoneracaoICMS", DS_MotivoDesoneracaoICMS, "DS_MotivoDesoneracaoICMS");
    // verifica_conta_contabil walks this query in code, so no control needs a data source for it.
    // The local pointer only satisfies the reference parameter and stays null.
    data::DataSource* none = nullptr;
    Q_ContaContabil = listQuery(this, "Q_ContaContabil", none, nullptr);

    criaListas();
    // Has to come after the queries above: the lookup combos receive DS_PgtoSEFAZ, DS_Previdencia
    // and the others by pointer value, and would keep a null if they were built first.
    buildLayout();
    criaListasDePara();
    criaCopia();
    ligaListas();
    protegeListas();
    ligaCamposCodigo();
    // the category's history of changes: a button before "Sair"
    B_Historico = Panel_ToolBar->addButton(QStringLiteral("B_Historico"), S("&Histórico"), S("Histórico de alterações da categoria"),
                                           QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView));
    // The button is taken out before the position of B_Sair is asked for, so the index is already
    // the final one. With B_Sair at 3 and the new button at 4, removal leaves B_Sair at 3, and
    // inserting at 3 moves it to 4. If the toolbar has no horizontal layout, the button stays
    // where addButton put it.
    if (auto* botoes = qobject_cast<QHBoxLayout*>(B_Sair->parentWidget()->layout())) {
        botoes->removeWidget(B_Historico);
        botoes->insertWidget(botoes->indexOf(B_Sair), B_Historico);
    }
    // A category not yet saved can have a null key and so no history to look up; the click then
    // does nothing.
    B_Historico->OnClick = [this] {
        const data::Field& chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
        if (!chave.IsNull())
            TF_HistoricoCategoria::Executa(chave.AsFloat(), MainTable->FieldByName(QStringLiteral("DESCRICAO")).AsString(), this);
    };
    siLang->setObjectName(QStringLiteral("siLang_F_Categoria_Nota_Entrada_Detalhe"));
    traduzEditorCategoria(this, siLang);
    siLang->setActiveLanguage(siLang->dispatcher() ? siLang->dispatcher()->ActiveLanguage() : 1);
    // the showing sequence is the form's show handler; the base's own runs inside it (step 4)
    OnShow = [this] { FormShow_(); }; }

data::DataSource* TF_Categoria_Nota_Entrada_Detalhe::fonte() const { return fonte_; }

// ------------------------------------------------------------------------------------ layout

dbctrls::DBCheckBox* TF_Categoria_Nota_Entrada_Detalhe::chk(QWidget* parent, const char* column, const char* caption) {
    auto* c = new CaixaCategoria(S(caption), parent, &cliques_);
    c->setObjectName(QStringLiteral("DBChk_") + S(column));
    c->setDataSource(fonte());
    c->setDataField(S(column));
    // Registered twice on purpose: checks_ serves marcado and the OnClick wiring, while controls_
    // holds controls of every kind, as leTamanhos needs when it looks for a column's edit field.
    // The column name is the key in both, so a second control for the same column would replace
    // the first.
    checks_.insert(S(column), c);
    controls_.insert(S(column), c);
    QSizePolicy sp = c->sizePolicy();
    sp.setRetainSizeWhenHidden(true);  // showing or hiding a dependent box moves nothing under the mouse
    c->setSizePolicy(sp);
    return c;
}

dbctrls::DBEdit* TF_Categoria_Nota_Entrada_Detalhe::edt(QWidget* parent, const char* column, int width) {
    auto* e = new dbctrls::DBEdit(parent);
    e->setObjectName(QStringLiteral("DBEdt_") + S(column));
    e->setDataSource(fonte());
    e->setDataField(S(column));
    // A width of zero or less leaves the field free to stretch with its layout cell.
    if (width > 0) e->setFixedWidth(width);
    controls_.insert(S(column), e);
    return e;
}

dbctrls::DBRadioGroup* TF_Categoria_Nota_Entrada_Detalhe::radio(QWidget* parent, const char* column, const QString& caption,
                                                               const QStringList& items, const QStringList& values, int columns) {
    auto* r = new dbctrls::DBRadioGroup(caption, parent);
    r->setObjectName(QStringLiteral("DBRg_") + S(column));
    // Captions and stored values are paired by position, so both lists need the same length and
    // order: with {"Venda", "Transferência"} and {"V", "T"}, choosing the second option stores
    // "T".
    r->setItems(items);
    r->setValues(values);
    r->setColumns(columns);
    r->setDataSource(fonte());
    r->setDataField(S(column));
    controls_.insert(S(column), r);
    return r;
}

dbctrls::DBText* TF_Categoria_Nota_Entrada_Detalhe::txt(QWidget* parent, const char* column) {
    auto* t = new dbctrls::DBText(parent);
    t->setObjectName(QStringLiteral("DBTxt_") + S(column));
    t->setDataSource(fonte());
    t->setDataField(S(column));
    t->setMinimumWidth(220);
    t->setFrameShape(QFrame::StyledPanel);
    t->setFrameShadow(QFrame::Sunken);
    controls_.insert(S(column), t);
    return t;
}

SpeedButton* TF_Categoria_Nota_Entrada_Detalhe::lupa(QWidget* parent, const char* name) {
    auto* b = new SpeedButton(S(name), QString(), S("Pesquisar (F3)"), parent);
    b->setGlyph(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setFixedSize(24, 22);
    return b;
}

// The column keeps the key of the chosen list row while the combo displays another of its fields:
// FORMA_PGTO_SEFAZ stores CODIGO and shows PGTO_SEFAZ. The list may still be closed at this point;
// FormShow_ opens it.
dbctrls::DBLookupComboBox* TF_Categoria_Nota_Entrada_Detalhe::lkp(QWidget* parent, const char* name, const char* column,
                                                                 data::DataSource* list, const char* key, const char* shown) {
    auto* c = new dbctrls::DBLookupComboBox(parent);
    c->setObjectName(S(name));
    c->setDataSource(fonte());
    c->setDataField(S(column));
    c->setListSource(list);
    c->setKeyField(S(key));
    c->setListField(S(shown));
    c->setMinimumWidth(260);
    controls_.insert(S(column), c);
    return c;
}

// Creates the pages in tab order and wires the rules last, since the wiring takes each box out of
// checks_. The base form is expected to have a QVBoxLayout already; the body is appended to it
// with stretch 1 and takes the height the toolbar leaves.
void TF_Categoria_Nota_Entrada_Detalhe::buildLayout() {
    auto* root = qobject_cast<QVBoxLayout*>(layout());
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel_Corpo"));
    root->addWidget(body, 1);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(8, 6, 8, 8);

    // ---- header ----
    auto* head = new QWidget(body);
    head->setObjectName(QStringLiteral("Panel_Cabecalho"));
    auto* hg = new QGridLayout(head);
    hg->setContentsMargins(0, 0, 0, 0);
    hg->setHorizontalSpacing(6);
    hg->setVerticalSpacing(4);
    hg->addWidget(label(head, "Lbl_SEQUENCIAL_CATEGORIA_ENTRADA", "Código"), 0, 0);
    DBEdt_SEQUENCIAL_CATEGORIA_ENTRADA = edt(head, "SEQUENCIAL_CATEGORIA_ENTRADA", 80);
    DBEdt_SEQUENCIAL_CATEGORIA_ENTRADA->setReadOnly(true);
    DBEdt_SEQUENCIAL_CATEGORIA_ENTRADA->setEnabled(false);
    hg->addWidget(DBEdt_SEQUENCIAL_CATEGORIA_ENTRADA, 0, 1);
    hg->addWidget(label(head, "Lbl_DESCRICAO", "Descrição"), 0, 2, Qt::AlignRight);
    DBEdt_DESCRICAO = edt(head, "DESCRICAO");
    DBEdt_DESCRICAO->setCharCase(dbctrls::CharCase::Upper);
    hg->addWidget(DBEdt_DESCRICAO, 0, 3);
    hg->addWidget(chk(head, "ATIVA", "Ativa"), 0, 4);
    struct Code { const char* label; const char* lname; const char* column; const char* button; const char* desc; dbctrls::DBEdit** edit; SpeedButton** spb; };
    // Each row carries the addresses of the two members it fills, so the loop assigns the edit
    // field and its search button through them. A further code field needs one more row here and
    // its two members.
    const Code codes[] = {
        {"Tipo Movimentação", "Lbl_CODIGO_TIPO_MOVIMENTACAO", "CODIGO_TIPO_MOVIMENTACAO", "Spb_TipoMovimentacao", "DESCRICAO_MOVIMENTACAO", &DBEdt_CODIGO_TIPO_MOVIMENTACAO, &Spb_TipoMovimentacao},
        {"Conta Contábil", "Lbl_NUMERO_CONTA_CONTABIL", "NUMERO_CONTA_CONTABIL", "Spb_ContaContabil", "DESCRICAO_CONTA_CONTABIL", &DBEdt_NUMERO_CONTA_CONTABIL, &Spb_ContaContabil},
        {"Objeto de Custo", "Lbl_CODIGO_OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO", "Spb_ObjetoCusto", "DESCRICAO_OBJETO_CUSTO", &DBEdt_CODIGO_OBJETO_CUSTO, &Spb_ObjetoCusto},
        {"Espécie Título", "Lbl_CODIGO_ESPECIE", "CODIGO_ESPECIE", "Spb_EspecieTitulo", "DESCRICAO_ESPECIE_TITULO", &DBEdt_CODIGO_ESPECIE, &Spb_EspecieTitulo},
    };
    // Row 0 already holds the code, the description and the "Ativa" box, so the four code fields
    // go into rows 1 to 4.
    int row = 1;
    for (const Code& c : codes) {
        hg->addWidget(label(head, c.lname, c.label), row, 0);
        *c.edit = edt(head, c.column, 80);
        hg->addWidget(*c.edit, row, 1);
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        *c.spb = lupa(head, c.button);
        line->addWidget(*c.spb);
        line->addWidget(txt(head, c.desc), 1);
        hg->addLayout(line, row, 2, 1, 3);
        ++row;
    }
    // Only possible after the loop, which is what gives DBEdt_CODIGO_ESPECIE its value.
    DBEdt_CODIGO_ESPECIE->setCharCase(dbctrls::CharCase::Upper);
    hg->setColumnStretch(3, 1);
    bodyLayout->addWidget(head);

    PageControl1 = new PageControl(body);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    bodyLayout->addWidget(PageControl1, 1);

    // ---- tab "Geral" ----
    TabSheet1 = PageControl1->addPage(QStringLiteral("TabSheet1"), QStringLiteral("Geral"));
    {
        auto* tl = new QHBoxLayout(TabSheet1);
        tl->setContentsMargins(6, 6, 6, 6);
        Grp_Comportamento = new QGroupBox(QStringLiteral("Comportamento"), TabSheet1);
        Grp_Comportamento->setObjectName(QStringLiteral("Grp_Comportamento"));
        auto* g = new QGridLayout(Grp_Comportamento);
        g->setVerticalSpacing(2);
        const char* const left[][2] = {{"SERVICOS", "Notas de Serviços"},
                                       {"FRETE", "Conhecimento de Transporte"},
                                       {"ESTOQUE", "Notas de Estoque e Aplicação Direta"},
                                       {"DEVOLUCAO", "Notas de Devolução"},
                                       {"IMPRIME_NOTA_DEVOLUCAO", "Imprime Notas"},
                                       {"EMPRESTIMO", "Empréstimo"},
                                       {"CONTROLE_PATRIMONIAL", "Controle Patrimonial"},
                                       {"NOTA_COMPLEMENTO", "Notas de Complemento"},
                                       {"CREDITO_CIAP", "Nota de Crédito de CIAP"},
                                       {"NOTA_COMPRA_GADO", "Nota Compra de Gado"},
                                       {"OBTER_CONTA_DOC_REFERENCIADO", "Obter Contas no Documento Referenciado"}};
        const char* const right[][2] = {
            {"BENEFICIAMENTO_EXTERNO", "Retorno Industrialização(Beneficiamento Externo) / Retorno de Armazenagem"},
            {"REALIZAR_APONTAMENTO_RET_REM", "Realizar apontamento de Retorno por Nota de Remessa"},
            {"OBRIGATORIO_ORDEM_COMPRA", "Obrigatório informar Ordem de Compra"},
            {"CONTRATO_DESPESA", "Obrigatório infromar Contrato de Despesas"},
            {"NFE_PRODUTOR_RURAL", "NF-e de Produtor Rural"},
            {"NOTA_TRANSFERENCIA_ICMS", "Nota de Transferência de ICMS"},
            {"NFE_ESTORNO", "NF-e de Estorno"},
            {"NOTA_ENERGIA_ELETRICA", "Nota de Energia Elétrica"},
            {"CONTABILIZAR_LIQ_TITULO_PAGAR", "Contabilizar somente na Liquidação do Título a Pagar"}};
        int r = 0;
        for (const auto& c : left) g->addWidget(chk(Grp_Comportamento, c[0], c[1]), r++, 0);
        r = 0;
        for (const auto& c : right) g->addWidget(chk(Grp_Comportamento, c[0], c[1]), r++, 1, 1, 2);
        // The left column has 11 boxes (rows 0 to 10) and the right one 9 (rows 0 to 8), so the
        // next free row across both is 11. Adding a twelfth box on the left means raising this
        // number, or the radio groups would share its row.
        r = 11;

        // radio groups of return type, asset operation, title payable and issue purpose, side by
        // side: a group with a label above it has no title of its own
        using Form = TF_Categoria_Nota_Entrada_Detalhe;
        // Pointers to members let the table say which fields of the form each entry fills; they
        // are applied to this object with ->* in the loop below.
        struct Grupo {
            dbctrls::DBRadioGroup* Form::*grupo;
            QLabel* Form::*rotulo;  // nullptr: the group's title names it
            const char* rotuloTexto;
            const char* coluna;
            const char* titulo;
            std::vector<std::pair<const char*, const char*>> opcoes;  // caption, stored value
        };
        const Grupo grupos[] = {
            {&Form::DBRg_TIPO_DEVOLUCAO, &Form::Lbl_TIPO_DEVOLUCAO, "Tipo Devolução", "TIPO_DEVOLUCAO", "",
             {{"Venda", "V"}, {"Transferência", "T"}}},
            {&Form::DBRg_OPERACAO_CONTROLE_PATRIMONIAL, nullptr, nullptr, "OPERACAO_CONTROLE_PATRIMONIAL", "Controle Patrimonial",
             {{"Aquisição", "A"}, {"Transferência", "T"}, {"Retorno Conserto", "R"}}},
            {&Form::DBRg_OBRIGATORIO_TITULO_PAGAR, nullptr, nullptr, "OBRIGATORIO_TITULO_PAGAR", "Título Pagar",
             {{"Obrigatório", "1"}, {"Não permitido lançamento", "2"}, {"Indiferente", "0"}}},
            {&Form::DBRg_FINALIDADE_EMISSAO, &Form::Lbl_FINALIDADE_EMISSAO, "Finalidade Emissão", "FINALIDADE_EMISSAO", "",
             {{"Complemento", "2"}, {"Ajuste", "3"}}},
        };
        auto* radios = new QHBoxLayout;
        for (const Grupo& gr : grupos) {
            // The pairs are split into two parallel lists because radio wants them apart. The
            // stored value does not follow from the position: in "Título Pagar" the options at
            // positions 0, 1 and 2 store "1", "2" and "0".
            QStringList textos, valores;
            for (const auto& [texto, valor] : gr.opcoes) {
                textos << S(texto);
                valores << S(valor);
            }
            dbctrls::DBRadioGroup* grupo = radio(Grp_Comportamento, gr.coluna, S(gr.titulo), textos, valores);
            this->*gr.grupo = grupo;
            // A group without a label above it is aligned to the bottom, so its frame stands level
            // with the frames of the labelled groups beside it.
            if (!gr.rotulo) {
                radios->addWidget(grupo, 0, Qt::AlignBottom);
                continue;
            }
            auto* coluna = new QVBoxLayout;
            // The temporary QByteArray lives until the end of this statement, which is long enough
            // because label copies the name into a QString before returning.
            this->*gr.rotulo = label(Grp_Comportamento, ("Lbl_" + QByteArray(gr.coluna)).constData(), gr.rotuloTexto);
            coluna->addWidget(this->*gr.rotulo);
            coluna->addWidget(grupo);
            radios->addLayout(coluna);
        }
        radios->addStretch(1);
        g->addLayout(radios, r++, 0, 1, 3);

        // freight commitment and cost object
        auto* fr = new QGridLayout;
        fr->setHorizontalSpacing(6);
        Lbl_EMPENHO_FRETE = label(Grp_Comportamento, "Lbl_EMPENHO_FRETE", "Empenho");
        fr->addWidget(Lbl_EMPENHO_FRETE, 0, 0);
        DBEdt_EMPENHO_FRETE = edt(Grp_Comportamento, "EMPENHO_FRETE", 100);
        fr->addWidget(DBEdt_EMPENHO_FRETE, 0, 1);
        Spb_EmpenhoFrete = lupa(Grp_Comportamento, "Spb_EmpenhoFrete");
        fr->addWidget(Spb_EmpenhoFrete, 0, 2);
        DBTxt_DESCRICAO_EMPENHO_FRETE = txt(Grp_Comportamento, "DESCRICAO_EMPENHO_FRETE");
        fr->addWidget(DBTxt_DESCRICAO_EMPENHO_FRETE, 0, 3);
        Lbl_OBJETO_CUSTO_FRETE = label(Grp_Comportamento, "Lbl_OBJETO_CUSTO_FRETE", "Objeto Custo");
        fr->addWidget(Lbl_OBJETO_CUSTO_FRETE, 1, 0);
        DBEdt_OBJETO_CUSTO_FRETE = edt(Grp_Comportamento, "OBJETO_CUSTO_FRETE", 100);
        fr->addWidget(DBEdt_OBJETO_CUSTO_FRETE, 1, 1);
        Spb_ObjetoCustoFrete = lupa(Grp_Comportamento, "Spb_ObjetoCustoFrete");
        fr->addWidget(Spb_ObjetoCustoFrete, 1, 2);
        DBTxt_DESCRICAO_OBJ_CUSTO_FRETE = txt(Grp_Comportamento, "DESCRICAO_OBJ_CUSTO_FRETE");
        fr->addWidget(DBTxt_DESCRICAO_OBJ_CUSTO_FRETE, 1, 3);
        fr->setColumnStretch(3, 1);
        g->addLayout(fr, r++, 0, 1, 3);

        // reversal movement type and printing layout
        auto* low = new QHBoxLayout;
        Grp_TipoMovCancelamento = new QGroupBox(S("Tipo de Movimentação  Estorno (Saída)"), Grp_Comportamento);
        Grp_TipoMovCancelamento->setObjectName(QStringLiteral("Grp_TipoMovCancelamento"));
        auto* tm = new QHBoxLayout(Grp_TipoMovCancelamento);
        Lbl_TIPO_MOVIMENTACAO_CANCELAMENTO = label(Grp_TipoMovCancelamento, "Lbl_TIPO_MOVIMENTACAO_CANCELAMENTO", "Código");
        tm->addWidget(Lbl_TIPO_MOVIMENTACAO_CANCELAMENTO);
        DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO = edt(Grp_TipoMovCancelamento, "TIPO_MOVIMENTACAO_CANCELAMENTO", 70);
        tm->addWidget(DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO);
        Spb_TipoMovCancelamento = lupa(Grp_TipoMovCancelamento, "Spb_TipoMovCancelamento");
        tm->addWidget(Spb_TipoMovCancelamento);
        DBTxt_DESCRICAO_TP_MOV_CANCELAMENTO = txt(Grp_TipoMovCancelamento, "DESCRICAO_TP_MOV_CANCELAMENTO");
        // Replaces the minimum of 220 given by txt, since this group shares its row with the
        // billing group.
        DBTxt_DESCRICAO_TP_MOV_CANCELAMENTO->setMinimumWidth(160);
        tm->addWidget(DBTxt_DESCRICAO_TP_MOV_CANCELAMENTO, 1);
        low->addWidget(Grp_TipoMovCancelamento, 1);
        Grp_Faturamento = new QGroupBox(QStringLiteral("Faturamento"), Grp_Comportamento);
        Grp_Faturamento->setObjectName(QStringLiteral("Grp_Faturamento"));
        auto* fa = new QHBoxLayout(Grp_Faturamento);
        fa->addWidget(label(Grp_Faturamento, "Lbl_ID_LAYOUT_NOTA_FISCAL", "Layout Impressão"));
        DBEdt_ID_LAYOUT_NOTA_FISCAL = edt(Grp_Faturamento, "ID_LAYOUT_NOTA_FISCAL", 60);
        fa->addWidget(DBEdt_ID_LAYOUT_NOTA_FISCAL);
        Spb_LayoutNotaFiscal = lupa(Grp_Faturamento, "Spb_LayoutNotaFiscal");
        fa->addWidget(Spb_LayoutNotaFiscal);
        auto* lay = txt(Grp_Faturamento, "DESC_LAYOUT_NOTA_FISCAL");
        lay->setMinimumWidth(140);
        fa->addWidget(lay, 1);
        low->addWidget(Grp_Faturamento, 1);
        g->addLayout(low, r++, 0, 1, 3);
        // The rows ran 11 for the radio groups, 12 for the freight fields and 13 for the two
        // groups side by side, so r is now 14. That empty row takes the spare height and keeps the
        // boxes packed at the top.
        g->setRowStretch(r, 1);
        tl->addWidget(Grp_Comportamento, 1);

        auto* side = new QVBoxLayout;
        Grp_RecuperacaoImpostos = new QGroupBox(S("Recuperação de Impostos"), TabSheet1);
        Grp_RecuperacaoImpostos->setObjectName(QStringLiteral("Grp_RecuperacaoImpostos"));
        auto* ri = new QVBoxLayout(Grp_RecuperacaoImpostos);
        const char* const creditos[][2] = {
            {"CREDITA_IPI", "IPI"}, {"CREDITA_ICMS", "ICMS"}, {"CREDITA_DIFERENCIAL_ALIQUOTA", "Diferencial de Alíquota"}};
        for (const auto& c : creditos) ri->addWidget(chk(Grp_RecuperacaoImpostos, c[0], c[1]));
        side->addWidget(Grp_RecuperacaoImpostos);
        side->addStretch(1);
        tl->addLayout(side);
    }

    // ---- tab "Opções" ----
    TabSheet2 = PageControl1->addPage(QStringLiteral("TabSheet2"), S("Opções"));
    {
        auto* tl = new QVBoxLayout(TabSheet2);
        tl->setContentsMargins(6, 6, 6, 6);
        // Pages nest three deep from here: TabSheet2, then the pages of PageControl2, then those
        // of PgC_Fiscal inside Tab_ParametrosFiscais. Code that wants to show a control has to
        // activate each level, which mostraCampo works out from the widget's parents.
        PageControl2 = new PageControl(TabSheet2);
        PageControl2->setObjectName(QStringLiteral("PageControl2"));
        tl->addWidget(PageControl2);
        Tab_ParametrosFiscais = PageControl2->addPage(QStringLiteral("Tab_ParametrosFiscais"), S("Parâmetros Fiscais"));
        Tab_Frete = PageControl2->addPage(QStringLiteral("Tab_Frete"), QStringLiteral("Frete"));
        Tab_Outras = PageControl2->addPage(QStringLiteral("Tab_Outras"), QStringLiteral("Outras"));

        auto* pf = new QVBoxLayout(Tab_ParametrosFiscais);
        pf->setContentsMargins(4, 4, 4, 4);
        PgC_Fiscal = new PageControl(Tab_ParametrosFiscais);
        PgC_Fiscal->setObjectName(QStringLiteral("PgC_Fiscal"));
        pf->addWidget(PgC_Fiscal);
        Tab_Fiscal = PgC_Fiscal->addPage(QStringLiteral("Tab_Fiscal"), QStringLiteral("Fiscal"));
        Tab_EFD = PgC_Fiscal->addPage(QStringLiteral("Tab_EFD"), QStringLiteral("EFD"));
        Tab_ComplementoTransporte = PgC_Fiscal->addPage(QStringLiteral("Tab_ComplementoTransporte"),
                                                        QStringLiteral("Complemento do Documento de Transporte PIS / COFINS"));

        // page "Fiscal"
        auto* fl = new QHBoxLayout(Tab_Fiscal);
        auto* fcol = new QVBoxLayout;
        fcol->setSpacing(2);
        const char* const fiscal[][2] = {{"LIVRO_FISCAL", "Incluir Escrituração ICMS e IPI"},
                                         {"ISENTA_VALOR_CONTABIL", "Isenção Valor Contábil"},
                                         {"INCLUIR_ESC_PIS_COFINS", "Incluir Escrituração PIS/COFINS"},
                                         {"CONTA_DEBITO", "Exibir \"Outras Tributações\""},
                                         {"CALCULA_IRRF", "Calcula IRRF"},
                                         {"CALCULA_CSLL", "Calcula CSLL"},
                                         {"RESSARCIMENTO_ST", "Ressarcimento ICMS-ST"}};
        for (const auto& c : fiscal) fcol->addWidget(chk(Tab_Fiscal, c[0], c[1]));
        fcol->addSpacing(6);
        fcol->addWidget(label(Tab_Fiscal, "Lbl_FORMA_PGTO_SEFAZ", "Meio Pagamento SEFAZ"));
        DBLKPgtoSEFAZ = lkp(Tab_Fiscal, "DBLKPgtoSEFAZ", "FORMA_PGTO_SEFAZ", DS_PgtoSEFAZ, "CODIGO", "PGTO_SEFAZ");
        fcol->addWidget(DBLKPgtoSEFAZ);
        fcol->addWidget(label(Tab_Fiscal, "Lbl_DESC_MEIO_PAGAMENTO_SEFAZ", "Descrição Meio Pagamento"));
        dbeDescricaoMeioPagamento = edt(Tab_Fiscal, "DESC_MEIO_PAGAMENTO_SEFAZ");
        // Overrides the object name that edt gave from the column. The entry in controls_ is still
        // under DESC_MEIO_PAGAMENTO_SEFAZ, so lookups by column work as for the other fields.
        dbeDescricaoMeioPagamento->setObjectName(QStringLiteral("dbeDescricaoMeioPagamento"));
        dbeDescricaoMeioPagamento->setCharCase(dbctrls::CharCase::Upper);
        fcol->addWidget(dbeDescricaoMeioPagamento);
        Grp_REINF = new QGroupBox(QStringLiteral(" REINF "), Tab_Fiscal);
        Grp_REINF->setObjectName(QStringLiteral("Grp_REINF"));
        auto* re = new QHBoxLayout(Grp_REINF);
        re->addWidget(label(Grp_REINF, "Lbl_PREVIDENCIA_CONTRIBUICAO", "Previdência"));
        DBLkp_PREVIDENCIA_CONTRIBUICAO = lkp(Grp_REINF, "DBLkp_PREVIDENCIA_CONTRIBUICAO", "PREVIDENCIA_CONTRIBUICAO", DS_Previdencia,
                                             "CODIGO", "DESCRICAO");
        re->addWidget(DBLkp_PREVIDENCIA_CONTRIBUICAO, 1);
        fcol->addWidget(Grp_REINF);
        fcol->addStretch(1);
        fl->addLayout(fcol, 1);
        auto* ucol = new QVBoxLayout;
        ucol->addWidget(chk(Tab_Fiscal, "PERMITIR_TRANSP_INTERESTADUAL", "Permitir aquisição de Serviço de Transporte Interestadual (CT-e)"));
        auto* ul = new QHBoxLayout;
        grd_CategoriaExcecaoUfCfop = criaGradeExcecaoUf(Tab_Fiscal);
        ul->addWidget(grd_CategoriaExcecaoUfCfop, 1);
        auto* ub = new QVBoxLayout;
        btnIncluirPermitiAquisicaoServicoTransporteInterestadual =
            listButton(Tab_Fiscal, "btnIncluirPermitiAquisicaoServicoTransporteInterestadual", "Incluir",
                       "Incluir Estado Permitido Aquisição de serviço de transporte Interestadual");
        btnExcluirPermitiAquisicaoServicoTransporteInterestadual =
            listButton(Tab_Fiscal, "btnExcluirPermitiAquisicaoServicoTransporteInterestadual", "Excluir",
                       "Exclui Estado Permitido Aquisição de serviço de transporte Interestadual");
        ub->addWidget(btnIncluirPermitiAquisicaoServicoTransporteInterestadual);
        ub->addWidget(btnExcluirPermitiAquisicaoServicoTransporteInterestadual);
        ub->addStretch(1);
        ul->addLayout(ub);
        ucol->addLayout(ul, 1);
        fl->addLayout(ucol, 1);

        // page "EFD"
        auto* el = new QGridLayout(Tab_EFD);
        el->addWidget(label(Tab_EFD, "Lbl_CODIGO_MODELO_DOCUMENTO", "Modelo Documento"), 0, 0);
        DBEdt_CODIGO_MODELO_DOCUMENTO = edt(Tab_EFD, "CODIGO_MODELO_DOCUMENTO", 60);
        el->addWidget(DBEdt_CODIGO_MODELO_DOCUMENTO, 0, 1);
        Spb_ModeloDocumento = lupa(Tab_EFD, "Spb_ModeloDocumento");
        el->addWidget(Spb_ModeloDocumento, 0, 2);
        el->addWidget(txt(Tab_EFD, "DESCRICAO_MODELO_DOCUMENTO"), 0, 3);
        el->addWidget(label(Tab_EFD, "Lbl_CODIGO_AJUSTE_DIF_ALIQUOTA", "Código Ajuste DIFAL"), 1, 0);
        DBEdt_CODIGO_AJUSTE_DIF_ALIQUOTA = edt(Tab_EFD, "CODIGO_AJUSTE_DIF_ALIQUOTA", 140);
        DBEdt_CODIGO_AJUSTE_DIF_ALIQUOTA->setCharCase(dbctrls::CharCase::Upper);
        el->addWidget(DBEdt_CODIGO_AJUSTE_DIF_ALIQUOTA, 1, 1, 1, 3, Qt::AlignLeft);
        el->addWidget(label(Tab_EFD, "Lbl_OBSERVACAO_LIVRO_FISCAL", "Observação Livro Fiscal"), 2, 0, Qt::AlignTop);
        DBMemo_OBSERVACAO_LIVRO_FISCAL = new dbctrls::DBMemo(Tab_EFD);
        DBMemo_OBSERVACAO_LIVRO_FISCAL->setObjectName(QStringLiteral("DBMemo_OBSERVACAO_LIVRO_FISCAL"));
        DBMemo_OBSERVACAO_LIVRO_FISCAL->setDataSource(fonte());
        DBMemo_OBSERVACAO_LIVRO_FISCAL->setDataField(QStringLiteral("OBSERVACAO_LIVRO_FISCAL"));
        DBMemo_OBSERVACAO_LIVRO_FISCAL->setFixedHeight(56);
        // No factory method makes memos, so the registration that edt does by itself is done by
        // hand. leTamanhos sets a typing limit on DBEdit controls only, which leaves the length of
        // a memo to be checked by verificaTamanhos at save time.
        controls_.insert(QStringLiteral("OBSERVACAO_LIVRO_FISCAL"), DBMemo_OBSERVACAO_LIVRO_FISCAL);
        el->addWidget(DBMemo_OBSERVACAO_LIVRO_FISCAL, 2, 1, 1, 3);
        auto* aj = new QGroupBox(QStringLiteral("Tabela de Ajustes por UF"), Tab_EFD);
        aj->setObjectName(QStringLiteral("Grp_TabelaAjustes"));
        auto* ajl = new QHBoxLayout(aj);
        Grid_TabelaAjustes = criaGradeAjustes(aj);
        ajl->addWidget(Grid_TabelaAjustes, 1);
        auto* ajb = new QVBoxLayout;
        Spb_AdicionarBeneficioFiscal = listButton(aj, "Spb_AdicionarBeneficioFiscal", "Incluir", "Incluir Tabela de Ajuste por UF");
        Spb_ExcluirBeneficioFiscal = listButton(aj, "Spb_ExcluirBeneficioFiscal", "Excluir", "Exclui Tabela de Ajuste por UF");
        ajb->addWidget(Spb_AdicionarBeneficioFiscal);
        ajb->addWidget(Spb_ExcluirBeneficioFiscal);
        ajb->addStretch(1);
        ajl->addLayout(ajb);
        el->addWidget(aj, 3, 0, 1, 4);
        el->setColumnStretch(3, 1);
        el->setRowStretch(3, 1);

        // page of the transport-document complement
        auto* cl = new QHBoxLayout(Tab_ComplementoTransporte);
        DBGrid1 = criaGradeComplemento(Tab_ComplementoTransporte);
        cl->addWidget(DBGrid1, 1);
        auto* cb = new QVBoxLayout;
        btn_AddComplemento = listButton(Tab_ComplementoTransporte, "btn_AddComplemento", "Adiciona", "Adiciona");
        btn_ExcluirComplemento = listButton(Tab_ComplementoTransporte, "btn_ExcluirComplemento", "Exclui", "Exclui");
        cb->addWidget(btn_AddComplemento);
        cb->addWidget(btn_ExcluirComplemento);
        cb->addStretch(1);
        cl->addLayout(cb);

        // page "Frete"
        auto* rl = new QGridLayout(Tab_Frete);
        rl->addWidget(label(Tab_Frete, "Lbl_CODIGO_MODALIDADE_TRANSPORTE", "Modalidade Transporte Padrão"), 0, 0);
        DBEdt_CODIGO_MODALIDADE_TRANSPORTE = edt(Tab_Frete, "CODIGO_MODALIDADE_TRANSPORTE", 60);
        rl->addWidget(DBEdt_CODIGO_MODALIDADE_TRANSPORTE, 0, 1);
        Spb_ModalidadeTransporte = lupa(Tab_Frete, "Spb_ModalidadeTransporte");
        rl->addWidget(Spb_ModalidadeTransporte, 0, 2);
        rl->addWidget(txt(Tab_Frete, "DESCRICAO_MODALIDADE_TRANSP"), 0, 3);
        rl->addWidget(label(Tab_Frete, "Lbl_TIPO_FRETE", "Modalidade Frete Padrão"), 1, 0);
        DBLkp_TIPO_FRETE = lkp(Tab_Frete, "DBLkp_TIPO_FRETE", "TIPO_FRETE", DS_ModalidadeFrete, "CODIGO", "DESCRICAO");
        rl->addWidget(DBLkp_TIPO_FRETE, 1, 1, 1, 3);
        rl->addWidget(chk(Tab_Frete, "CONCAT_DESC_SERV_APROV_TITULO", "Incluir Descrição do Serviço nas Observações dos Títulos a Pagar "),
                      2, 0, 1, 4);
        rl->setColumnStretch(3, 1);
        rl->setRowStretch(3, 1);

        // page "Outras"
        auto* ol = new QGridLayout(Tab_Outras);
        ol->setVerticalSpacing(2);
        const char* const col1[][2] = {{"ATUALIZA_ESTOQUE_ENTRADA", "Não Atualiza Estoque"},
                                       {"UTILIZA_QUANTIDADE_CAIXA", "Utiliza quantidade de caixas / peças"},
                                       {"OBJETO_CUSTO_ITEM_NOTA_ENTRADA", "Exibir Objeto de Custo/Empenho no Item da Nota"},
                                       {"INFORMAR_EQUIPAMENTO_ITEM", "Informar Equipamento"},
                                       {"VALIDAR_EMISSAO_ORDEM_COMPRA", "Validar Emissão Ordem Compra"},
                                       {"UTILIZA_INVOICE", "Lança Invoice"},
                                       {"UTILIZA_DESPESA_VIAGEM", "Utiliza Despesa Viagem"},
                                       {"ENTREGA_FUTURA", "Entrega Futura"},
                                       {"SOLICITAR_BOLETIM_OCORRENCIA", "Solicitar Número de Boletim de Ocorrência"},
                                       {"INFORMAR_QTDE_AUX_MOV_ESTOQUE", "Informar Quantidade Auxiliar Movimentação do Estoque"},
                                       {"VALIDA_COMISSAO", "Validar com Fechamento de Comissão de Vendas"},
                                       {"VALIDA_COMISSAO_COMPRA", "Validar com Fechamento de Comissão de Compra"},
                                       {"VALIDA_FECHAMENTO_FRETE_COMPRA", "Validar com Fechamento de Frete de Compra"},
                                       {"NFE_TRANSMITIDA_FORA_SISTEMA", "NF-e transmitida fora do sistema"}};
        const char* const col2[][2] = {{"EXIGE_ORDEM_COMPRA_ANIMAIS", "Exige Ordem Compra Animais"},
                                       {"RELACIONAR_DOCUMENTOS", "Exige Documentos Referenciados"},
                                       {"PERMITE_RELACIONAR_ROMANEIO", "Permitir Relacionar Romaneio em mais que uma Nota"},
                                       {"VALIDA_CANHOTO_APROVACAO_PAGAR", "Validar Lançamento Canhotos para Vistar/Aprovar Títulos"},
                                       {"PERMITIR_DIGITACAO_MANUAL", "Alterar Documentos Referenciados"},
                                       {"POSSUI_RECEPCAO_FISICA", "Possui Recepção Física de Produtos"},
                                       {"POSSUI_RECEPCAO_MATERIAL", "Possui Recepção Física de Materiais "},
                                       {"EXIGE_ORDEM_ABASTECIMENTO", "Exige Ordem Abastecimento"},
                                       {"EXIGE_OS_MNT_APLICACAO_DIRETA", "Exige Ordem Serviço"}};
        int r = 0;
        for (const auto& c : col1) ol->addWidget(chk(Tab_Outras, c[0], c[1]), r++, 0);
        // The only box in this method given its own stored texts. Its caption is "Não Atualiza
        // Estoque", so a stored "S" means that stock is not updated, the reverse of what the
        // column name suggests; regraAtualizaEstoque reads it that way. The texts also reach marca
        // through ValueChecked and ValueUnchecked.
        checks_.value(QStringLiteral("ATUALIZA_ESTOQUE_ENTRADA"))->setValueChecked(QStringLiteral("S"));
        checks_.value(QStringLiteral("ATUALIZA_ESTOQUE_ENTRADA"))->setValueUnchecked(QStringLiteral("N"));
        r = 0;
        for (const auto& c : col2) ol->addWidget(chk(Tab_Outras, c[0], c[1]), r++, 1);
        DBRg_TIPO_OS_APLICACAO_DIRETA = radio(Tab_Outras, "TIPO_OS_APLICACAO_DIRETA", QString(),
                                              {S("Manutenção Industrial"), QStringLiteral("Frotas")}, {QStringLiteral("M"), QStringLiteral("F")}, 2);
        ol->addWidget(DBRg_TIPO_OS_APLICACAO_DIRETA, r++, 1);
        auto* ce = new QGroupBox(QStringLiteral("CAT 108/2013"), Tab_Outras);
        ce->setObjectName(QStringLiteral("Grp_RegimeEspecial"));
        auto* cel = new QGridLayout(ce);
        const char* const cat108[][2] = {{"IMPORTACAO", "Importação"},
                                         {"PORTARIA_CAT108_2013", "Utiliza Potaria CAT Nº 108/2013"},
                                         {"POSSUI_REGIME_ESPECIAL", "Regime Especial Portaria CAT 108/2013"}};
        // The three boxes take rows 0 to 2 of the group; the two fields below them use the fixed
        // rows 3 and 4, which must move if a box is added.
        int linha = 0;
        for (const auto& c : cat108) cel->addWidget(chk(ce, c[0], c[1]), linha++, 0, 1, 2);
        Lbl_REGIME_ESPECIAL = label(ce, "Lbl_REGIME_ESPECIAL", "Regime Especial");
        cel->addWidget(Lbl_REGIME_ESPECIAL, 3, 0);
        DBEdt_REGIME_ESPECIAL = edt(ce, "REGIME_ESPECIAL");
        DBEdt_REGIME_ESPECIAL->setCharCase(dbctrls::CharCase::Upper);
        cel->addWidget(DBEdt_REGIME_ESPECIAL, 3, 1);
        Lbl_CODIGO_MOTIVO_DESONERACAO_ICMS = label(ce, "Lbl_CODIGO_MOTIVO_DESONERACAO_ICMS", "Motivo");
        cel->addWidget(Lbl_CODIGO_MOTIVO_DESONERACAO_ICMS, 4, 0);
        DBLkp_CODIGO_MOTIVO_DESONERACAO_ICMS = lkp(ce, "DBLkp_CODIGO_MOTIVO_DESONERACAO_ICMS", "CODIGO_MOTIVO_DESONERACAO_ICMS",
                                                   DS_MotivoDesoneracaoICMS, "CODIGO_DESONERACAO", "DESCRICAO_DESONERACAO");
        cel->addWidget(DBLkp_CODIGO_MOTIVO_DESONERACAO_ICMS, 4, 1);
        cel->setColumnStretch(1, 1);
        ol->addWidget(ce, r, 1, 5, 1, Qt::AlignTop);
        ol->setColumnStretch(0, 1);
        ol->setColumnStretch(1, 1);
        // The left column fills rows 0 to 13. On the right, nine boxes and the radio group fill
        // rows 0 to 9 and the CAT 108 group spans 10 to 14, so row 15 is the first one free on
        // both sides and absorbs the spare height.
        ol->setRowStretch(15, 1);
    }

    // ---- tab "Sintegra" ----
    TabSheet3 = PageControl1->addPage(QStringLiteral("TabSheet3"), QStringLiteral("Sintegra"));
    {
        auto* sg = new QGridLayout(TabSheet3);
        sg->setVerticalSpacing(2);
        // a register with a kind has its radio group beside it (column TIPO_ + the register's column)
        enum Tipo { SemTipo, TipoItem, TipoComunicacao };
        struct Registro {
            const char* coluna;
            const char* texto;
            Tipo tipo;
        };
        const Registro regs[] = {{"REGISTRO_50", "Registro 50 - Nota Fiscal Entrada", SemTipo},
                                 {"REGISTRO_51", "Registro 51 - Contribuinte IPI", SemTipo},
                                 {"REGISTRO_53", "Registro 53 - Subistituição Tributária", SemTipo},
                                 {"REGISTRO_54", "Registro 54 - Mercadoria", TipoItem},
                                 {"REGISTRO_55", "Registro 55 - GNRE", SemTipo},
                                 {"REGISTRO_60M", "Registro 60 M - Dados do ECF", SemTipo},
                                 {"REGISTRO_60A", "Registro 60 A - Analítico do ECF", SemTipo},
                                 {"REGISTRO_60I", "Registro 60 I - Mercadorias do ECF", SemTipo},
                                 {"REGISTRO_61", "Registro 61 - Bilhetes e Passagens", SemTipo},
                                 {"REGISTRO_70", "Registro 70 - Conhecimento Transporte", SemTipo},
                                 {"REGISTRO_71", "Registro 71 - Carga Transportada", SemTipo},
                                 {"REGISTRO_74", "Registro 74 - Inventário", SemTipo},
                                 {"REGISTRO_75", "Registro 75 - Descrição da Mercadoria", TipoItem},
                                 {"REGISTRO_76", "Registro 76 - Comunicação / Telecomunicação", TipoComunicacao},
                                 {"REGISTRO_77", "Registro 77 - Comunicação / Telecomunicação", TipoComunicacao},
                                 {"REGISTRO_88", "Registro 88 - Entrada / Saída", TipoItem},
                                 {"REGISTRO_88ST", "Registro 88 ST - Entrada Gado", SemTipo},
                                 {"REGISTRO_88_GRF", "Registro 88 GRF", SemTipo}};
        const int primeiraDaSegundaColuna = 9;  // from register 70 on
        const QStringList item = {QStringLiteral("Item"), QStringLiteral("Ativo Permanente"), S("Lenha / Serviços"), S("Energia / Telecomunicação")};
        const QStringList itemValues = {QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("E")};
        const QStringList com = {S("Comunicação"), S("Telecomunicação")};
        const QStringList comValues = {QStringLiteral("0"), QStringLiteral("1")};
        for (int i = 0; i < int(std::size(regs)); ++i) {
            const Registro& c = regs[i];
            const int col = i < primeiraDaSegundaColuna ? 0 : 2;
            // Each half of the table fills its own pair of grid columns. REGISTRO_75 has index 12,
            // so it lands in column 2 at row 12 - 9 = 3, with its radio group in column 3 of the
            // same row; REGISTRO_54, index 3, lands in column 0 at row 3.
            const int r = i < primeiraDaSegundaColuna ? i : i - primeiraDaSegundaColuna;
            sg->addWidget(chk(TabSheet3, c.coluna, c.texto), r, col, Qt::AlignTop);
            if (c.tipo == SemTipo) continue;
            const bool itens = c.tipo == TipoItem;
            const QByteArray column = QByteArray("TIPO_") + c.coluna;
            auto* g = radio(TabSheet3, column.constData(), QString(), itens ? item : com, itens ? itemValues : comValues, 2);
            // Keyed by the register's own column, not by the TIPO_ column. The five registers that
            // get here (54, 75, 76, 77 and 88) are the same five wired to regraRegistro at the end
            // of this method; a new register with a kind has to be added in both places, or its
            // group would not react to a click.
            registroTipo.insert(S(c.coluna), g);
            sg->addWidget(g, r, col + 1);
        }
        sg->setColumnStretch(1, 1);
        sg->setColumnStretch(3, 1);
        sg->setRowStretch(12, 1);
    }

    // ---- tab "Importação XML": the four FROM-TO lists ----
    TabSheet4 = PageControl1->addPage(QStringLiteral("TabSheet4"), S("Importação XML"));
    {
        auto* il = new QVBoxLayout(TabSheet4);
        auto* tl = new QHBoxLayout;
        B_PreviaNFe = new SpeedButton(QStringLiteral("B_PreviaNFe"), S("Testar XML de NF-e..."),
                                      S("Mostra o que as listas DE PARA da categoria fazem com os códigos de uma NF-e do fornecedor"),
                                      TabSheet4);
        B_PreviaNFe->setGlyph(QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton));
        tl->addWidget(B_PreviaNFe);
        tl->addStretch(1);
        il->addLayout(tl);
        PgC_ImportacaoXML = new PageControl(TabSheet4);
        PgC_ImportacaoXML->setObjectName(QStringLiteral("PgC_ImportacaoXML"));
        il->addWidget(PgC_ImportacaoXML);
        struct L { const char* page; const char* caption; const char* grid; const char* suffix; grid::DBGrid** out; };
        const L lists[] = {{"Tab_CFOP", "CFOP", "grd_NatOperacao", "NatOp", &grd_NatOperacao},
                           {"Tab_CstIcms", "CST ICMS", "grd_CstIcms", "CstIcms", &grd_CstIcms},
                           {"Tab_CstIpi", "CST IPI", "grd_CstIpi", "CstIpi", &grd_CstIpi},
                           {"Tab_CstPisCofins", "CST PIS/COFINS", "grd_CstPisCofins", "CstPisCofins", &grd_CstPisCofins},
                           {"Tab_IbsCbs", "CST IBS/CBS", "grd_IbsCbs", "IbsCbs", &grd_IbsCbs}};
        // Each entry creates one page and writes the new grid into the member that out points to.
        // The IBS/CBS list is recognised by that address and takes its own titles; the others
        // share the four columns DE, Descrição, PARA, Descrição.
        for (const L& l : lists) {
            QWidget* page = PgC_ImportacaoXML->addPage(S(l.page), S(l.caption));
            auto* pl = new QHBoxLayout(page);
            *l.out = listPlace(page, l.grid, l.out == &grd_IbsCbs ? titulosListaIbsCbs()
                                           : QStringList{QStringLiteral("DE"), S("Descrição"), QStringLiteral("PARA"), S("Descrição")});
            pl->addWidget(*l.out, 1);
            auto* bl = new QVBoxLayout;
            const QString sfx = S(l.suffix);
            const char* hints[] = {"Adiciona", "Modifica", "Exclui"};
            // The loop keeps no pointer to these buttons: they hang on the page and can be found
            // by object name alone. The spelling therefore matters, including the lower-case
            // "b_exclui_" of the PIS/COFINS list.
            const QString names[] = {QStringLiteral("b_Adiciona_") + sfx, QStringLiteral("b_Modifica_") + sfx,
                                     (sfx == QLatin1String("CstPisCofins") ? QStringLiteral("b_exclui_") : QStringLiteral("b_Exclui_")) + sfx};
            const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView, QStyle::SP_TrashIcon};
            for (int i = 0; i < 3; ++i) {
                auto* b = new SpeedButton(names[i], QString(), S(hints[i]), page);
                b->setGlyph(i == 0 ? ui::glyphAdiciona() : QApplication::style()->standardIcon(icons[i]));
                b->setFixedSize(28, 28);
                b->setEnabled(false);
                bl->addWidget(b);
            }
            bl->addStretch(1);
            pl->addLayout(bl);
        }
    }

    // ---- tab "Usuários" ----
    TabSheet5 = PageControl1->addPage(QStringLiteral("TabSheet5"), S("Usuários"));
    {
        auto* ul = new QGridLayout(TabSheet5);
        chkUtilizaPermissaoUsuario = chk(TabSheet5, "UTILIZA_PERMISSAO_USUARIO", "Utiliza Permissão Usuário");
        // The object name replaces "DBChk_UTILIZA_PERMISSAO_USUARIO"; the rules are not affected,
        // because they go by column name or by the member.
        chkUtilizaPermissaoUsuario->setObjectName(QStringLiteral("chkUtilizaPermissaoUsuario"));
        ul->addWidget(chkUtilizaPermissaoUsuario, 0, 0, 1, 2);
        grdUsuarios = listPlace(TabSheet5, "grdUsuarios", {S("Usuário")});
        grdUsuarios->setMaximumWidth(320);
        ul->addWidget(grdUsuarios, 1, 0);
        auto* ub = new QVBoxLayout;
        btnAdiciona = listButton(TabSheet5, "btnAdiciona", "Adiciona", "Adiciona");
        btnExclui = listButton(TabSheet5, "btnExclui", "Exclui", "Exclui");
        ub->addWidget(btnAdiciona);
        ub->addWidget(btnExclui);
        ub->addStretch(1);
        ul->addLayout(ub, 1, 1, Qt::AlignLeft);
        ul->setColumnStretch(2, 1);
    }

    // ---- dependent settings ----
    auto on = [this](const char* column, std::function<void()> rule) {
        // The box must already have been created by chk under exactly this column name. An unknown
        // name gives a null pointer here, and the next line follows it.
        dbctrls::DBCheckBox* c = checks_.value(S(column));
        c->OnClick = std::move(rule);
    };
    on("FRETE", [this] { regraFrete(); });
    on("OBTER_CONTA_DOC_REFERENCIADO", [this] { regraObterContaDoc(); });
    on("LIVRO_FISCAL", [this] { regraLivroFiscal(); });
    on("INCLUIR_ESC_PIS_COFINS", [this] { regraLivroFiscal(); });
    on("OBJETO_CUSTO_ITEM_NOTA_ENTRADA", [this] { regraObjetoCustoItem(); });
    on("DEVOLUCAO", [this] { regraDevolucao(); });
    for (const char* r : {"REGISTRO_54", "REGISTRO_75", "REGISTRO_76", "REGISTRO_77", "REGISTRO_88"})
        on(r, [this, reg = S(r)] { regraRegistro(reg); });
    on("CONTROLE_PATRIMONIAL", [this] { regraControlePatrimonial(); });
    on("ATUALIZA_ESTOQUE_ENTRADA", [this] { regraAtualizaEstoque(); });
    on("SERVICOS", [this] { regraServicos(); });
    // These three boxes exclude one another, so the rule has to know which was clicked in order to
    // clear the other two; the box is looked up once and kept in the closure. The two reception
    // boxes further down are handled alike.
    for (const char* v : {"VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA"})
        on(v, [this, c = checks_.value(S(v))] { regraValidaFechamento(c); });
    on("IMPRIME_NOTA_DEVOLUCAO", [this] { regraImprimeNotas(); });
    on("RELACIONAR_DOCUMENTOS", [this] { regraRelacionarDocumentos(); });
    on("PERMITE_RELACIONAR_ROMANEIO", [this] { regraPermiteRelacionarRomaneio(); });
    for (const char* v : {"POSSUI_RECEPCAO_FISICA", "POSSUI_RECEPCAO_MATERIAL"})
        on(v, [this, c = checks_.value(S(v))] { regraRecepcao(c); });
    on("OBRIGATORIO_ORDEM_COMPRA", [this] { regraOrdemCompra(); });
    on("CONTRATO_DESPESA", [this] { regraContratoDespesa(); });
    on("SOLICITAR_BOLETIM_OCORRENCIA", [this] { regraBoletimOcorrencia(); });
    on("NOTA_ENERGIA_ELETRICA", [this] { regraEnergiaEletrica(); });
    on("NOTA_COMPLEMENTO", [this] { regraNotaComplemento(); });
    on("NFE_ESTORNO", [this] { regraNfeEstorno(); });
    on("BENEFICIAMENTO_EXTERNO", [this] { regraBeneficiamentoExterno(); });
    on("EXIGE_OS_MNT_APLICACAO_DIRETA", [this] { regraExigeOS(); });
    on("UTILIZA_PERMISSAO_USUARIO", [this] { regraUsuarios(); });
    on("PERMITIR_TRANSP_INTERESTADUAL", [this] { regraExcecaoUf(true); });
    on("IMPORTACAO", [this] { regraImportacao(); });
    on("POSSUI_REGIME_ESPECIAL", [this] { regraRegimeEspecial(); });
    // Four events run the same rule, so the description follows the payment method when it is
    // picked from the list as well as when focus arrives or leaves. Repeating it does no harm: the
    // rule only derives access from the current key.
    DBLKPgtoSEFAZ->OnClick = [this] { regraMeioPagamento(); };
    DBLKPgtoSEFAZ->OnCloseUp = [this] { regraMeioPagamento(); };
    DBLKPgtoSEFAZ->OnEnter = [this] { regraMeioPagamento(); };
    DBLKPgtoSEFAZ->OnExit = [this] { regraMeioPagamento(); };

    QObject::connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        ModuleApplication::guard(this, [this] {
            PageControl1Change();
            // Arriving at "Opções" resets its inner control to "Parâmetros Fiscais". Code that
            // wants another inner page must therefore activate the outer page first and the inner
            // one after it, as mostraOutras and mostraCampo do; in the opposite order this handler
            // would undo the inner choice.
            if (PageControl1->ActivePage() == TabSheet2) TabSheet2Show();
        });
    });

    resize(1000, 720);
}

// ------------------------------------------------------------------------------------ helpers

bool TF_Categoria_Nota_Entrada_Detalhe::editado() const {
    // True for a new and for an existing record alike; inserindo and alterando tell the two apart.
    // All three answer false while no MainTable has been assigned.
    return MainTable && (MainTable->State() == data::DataSetState::Edit || MainTable->State() == data::DataSetState::Insert);
}
bool TF_Categoria_Nota_Entrada_Detalhe::inserindo() const { return MainTable && MainTable->State() == data::DataSetState::Insert; }
bool TF_Categoria_Nota_Entrada_Detalhe::alterando() const { return MainTable && MainTable->State() == data::DataSetState::Edit; }

// Returns the previous setting so that callers can nest: keep the result of suspendRules(true) and
// pass it back at the end. While suspended, most rules still adjust what is shown, but doUsuario
// is false and so marca and escreve leave the columns alone.
bool TF_Categoria_Nota_Entrada_Detalhe::suspendRules(bool on) {
    const bool before = quiet_;
    quiet_ = on;
    return before;
}

// How a rule checks or clears another box. For a bound box the column is written and the box
// follows it, so screen and record cannot drift apart. Called outside a user's click, as FormShow_
// does through the rules, it changes nothing on a bound box.
void TF_Categoria_Nota_Entrada_Detalhe::marca(dbctrls::DBCheckBox* c, bool on) {
    if (!c) return;
    // Without a field there is no column to keep in step, so the state is set on the box itself.
    if (!c->Field()) {
        c->setChecked(on);
        return;
    }
    // what the screen shows is what is saved: a bound box always shows its column, and only the
    // user's own click changes columns (loading a record or starting to edit it never does)
    if (!doUsuario() || !editado()) return;
    // The checked and unchecked values may list several accepted texts separated by semicolons,
    // and the first is the one to store: from a list such as "S;1", "S" is written. The comparison
    // that follows avoids writing a value the field already has.
    const QString v = (on ? c->ValueChecked() : c->ValueUnchecked()).section(u';', 0, 0);
    if (c->Field()->AsString() != v) c->Field()->setAsString(v);
}

// cliques_ is above zero only while some box's nextCheckState is running. The same rules can
// therefore serve both a click, where they write, and the opening of a record, where they only
// arrange the screen.
bool TF_Categoria_Nota_Entrada_Detalhe::doUsuario() const { return cliques_ > 0 && !quiet_; }

void TF_Categoria_Nota_Entrada_Detalhe::escreve(const char* column, const QVariant& v) {
    if (!editado() || !doUsuario()) return;
    data::Field& f = MainTable->FieldByName(S(column));
    // Null is compared separately, because a null field and an empty or zero value are different
    // things to store even where the variants compare equal. A value that is already there is not
    // written again.
    if (f.Value() != v || f.IsNull() != v.isNull()) f.setValue(v);
}

// Answers from the state on screen, not from the column, so a rule run during a click sees the new
// state. A column without a box counts as not checked.
bool TF_Categoria_Nota_Entrada_Detalhe::marcado(const char* column) const {
    const dbctrls::DBCheckBox* c = checks_.value(S(column));
    return c && c->isChecked();
}

void TF_Categoria_Nota_Entrada_Detalhe::corEdit(QWidget* w, const QColor& c) {
    // Widgets of another kind are passed over silently, so callers need not test what they hand
    // in.
    if (auto* e = dynamic_cast<dbctrls::EditControl*>(w)) e->setColor(c);
}

void TF_Categoria_Nota_Entrada_Detalhe::focaCampo(QWidget* w) {
    // A control on a page that is not current reports isVisible() as false and would be skipped
    // here, so its pages have to be activated before this is called.
    if (!w || w->hasFocus() || !w->isEnabled() || !w->isVisible() || w->focusPolicy() == Qt::NoFocus) return;
    w->setFocus();
}

void TF_Categoria_Nota_Entrada_Detalhe::mostraOutras(QWidget* w) {
    PageControl1->setActivePage(TabSheet2);
    PageControl2->setActivePage(Tab_Outras);
    if (w && w->isEnabled()) w->setFocus();
}

void TF_Categoria_Nota_Entrada_Detalhe::mostraCampo(QWidget* w) {
    if (!w) return;
    // outer pages first: showing a tab chooses its inner page
    QList<std::pair<PageControl*, QWidget*>> caminho;
    for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
        // QTabWidget keeps its pages in an internal QStackedWidget, so the parent of a page is
        // that stack and the page control is the grandparent. indexOf then confirms that p really
        // is one of its pages and not some other descendant.
        QWidget* pilha = p->parentWidget();
        auto* pc = pilha ? qobject_cast<PageControl*>(pilha->parentWidget()) : nullptr;
        // The walk goes from the inside out, and prepending reverses it. For
        // DBEdt_CODIGO_MODELO_DOCUMENTO it meets Tab_EFD, Tab_ParametrosFiscais and TabSheet2, and
        // the list ends up as TabSheet2, Tab_ParametrosFiscais, Tab_EFD.
        if (pc && pc->indexOf(p) >= 0) caminho.prepend({pc, p});
    }
    for (const auto& [pc, p] : caminho) pc->setActivePage(p);
    focaCampo(w);
}

// ------------------------------------------------------------------------------------ rules

void TF_Categoria_Nota_Entrada_Detalhe::regraFrete() {
    const bool on = marcado("FRETE");
    for (QWidget* w : std::initializer_list<QWidget*>{Lbl_EMPENHO_FRETE, DBEdt_EMPENHO_FRETE, Spb_EmpenhoFrete, Lbl_OBJETO_CUSTO_FRETE,
                                                      DBEdt_OBJETO_CUSTO_FRETE, Spb_ObjetoCustoFrete, checkBox(QStringLiteral("OBTER_CONTA_DOC_REFERENCIADO"))})
        w->setEnabled(on);
    PgC_Fiscal->setTabVisible(QStringLiteral("Tab_ComplementoTransporte"), on);
    corEdit(DBEdt_EMPENHO_FRETE, on ? clWindow : clInactiveBorder);
    corEdit(DBEdt_OBJETO_CUSTO_FRETE, on ? clWindow : clInactiveBorder);
    // Turning freight off also clears the option that depends on it. marca writes during a click
    // only, so opening a category without freight does not alter its record.
    if (!on && editado()) marca(checkBox(QStringLiteral("OBTER_CONTA_DOC_REFERENCIADO")), false);
    // Has to come last: the loop above opened the fields for any freight category, and this
    // narrows that to those that do not take the accounts from the referenced document.
    regraObterContaDoc();
}

void TF_Categoria_Nota_Entrada_Detalhe::regraObterContaDoc() {
    // "Conhecimento de Transporte" wins: without freight the freight fields stay closed
    const bool frete = marcado("FRETE");
    const bool livre = frete && !marcado("OBTER_CONTA_DOC_REFERENCIADO");
    for (QWidget* w : std::initializer_list<QWidget*>{Lbl_EMPENHO_FRETE, DBEdt_EMPENHO_FRETE, Spb_EmpenhoFrete, DBTxt_DESCRICAO_EMPENHO_FRETE,
                                                      Lbl_OBJETO_CUSTO_FRETE, DBEdt_OBJETO_CUSTO_FRETE, Spb_ObjetoCustoFrete,
                                                      DBTxt_DESCRICAO_OBJ_CUSTO_FRETE})
        w->setEnabled(livre);
    // Three looks for the two fields: normal when they can be filled in, clMenu when freight is on
    // but the accounts come from the referenced document, and clInactiveBorder when the category
    // has no freight at all.
    const QColor cor = livre ? clWindow : frete ? clMenu : clInactiveBorder;
    corEdit(DBEdt_EMPENHO_FRETE, cor);
    corEdit(DBEdt_OBJETO_CUSTO_FRETE, cor);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraLivroFiscal() {
    // LIVRO_FISCAL alone decides, although the PIS/COFINS box is wired to this rule as well.
    checkBox(QStringLiteral("ISENTA_VALOR_CONTABIL"))->setVisible(marcado("LIVRO_FISCAL"));
}

void TF_Categoria_Nota_Entrada_Detalhe::regraObjetoCustoItem() {
    dbctrls::DBCheckBox* equipamento = checkBox(QStringLiteral("INFORMAR_EQUIPAMENTO_ITEM"));
    if (marcado("OBJETO_CUSTO_ITEM_NOTA_ENTRADA")) {
        equipamento->setVisible(true);
    } else {
        // Cleared before it is hidden, so a click that removes the box from view does not leave
        // its column set where the user can no longer see it.
        marca(equipamento, false);
        equipamento->setVisible(false);
    }
}

void TF_Categoria_Nota_Entrada_Detalhe::regraDevolucao() {
    // Only access changes; a return type already stored stays in its column when "Notas de
    // Devolução" is cleared.
    const bool on = marcado("DEVOLUCAO");
    DBRg_TIPO_DEVOLUCAO->setEnabled(on);
    Lbl_TIPO_DEVOLUCAO->setEnabled(on);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraRegistro(const QString& registro) {
    // Registers without a kind have no entry in registroTipo, so value gives null and nothing
    // happens.
    if (dbctrls::DBRadioGroup* g = registroTipo.value(registro)) g->setEnabled(checkBox(registro)->isChecked());
}

void TF_Categoria_Nota_Entrada_Detalhe::regraControlePatrimonial() {
    DBRg_OPERACAO_CONTROLE_PATRIMONIAL->setVisible(marcado("CONTROLE_PATRIMONIAL"));
}

void TF_Categoria_Nota_Entrada_Detalhe::regraAtualizaEstoque() {
    // Checked means that the category does not update stock, in which case neither kind of
    // physical reception applies: both boxes are closed and cleared. The access set here is
    // provisional while the form opens, since travaConfiguracoes runs later and sets it again.
    const bool naoAtualiza = marcado("ATUALIZA_ESTOQUE_ENTRADA");
    for (const char* c : {"POSSUI_RECEPCAO_FISICA", "POSSUI_RECEPCAO_MATERIAL"}) {
        dbctrls::DBCheckBox* b = checkBox(S(c));
        b->setVisible(true);
        b->setEnabled(!naoAtualiza);
        if (naoAtualiza) marca(b, false);
    }
}

void TF_Categoria_Nota_Entrada_Detalhe::regraServicos() {
    // Outside editing the visibility of these three boxes is left to step 15 of FormShow_, which
    // applies the same condition without touching the columns.
    if (!editado()) return;
    const bool on = marcado("SERVICOS");
    for (const char* c : {"VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA"}) {
        dbctrls::DBCheckBox* b = checkBox(S(c));
        b->setVisible(on);
        if (!on) {
            // escreve puts the number 0 in the column; marca then compares the field with the
            // unchecked text of the box and writes again only if the two differ.
            escreve(c, 0.0);
            marca(b, false);
        }
    }
}

void TF_Categoria_Nota_Entrada_Detalhe::regraValidaFechamento(dbctrls::DBCheckBox* c) {
    // Clearing a box is always allowed, so the three may all be empty, unlike a radio group. The
    // return also ends the chain at once if clearing the other boxes makes their own rule run.
    if (!c->isChecked()) return;
    for (const char* o : {"VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA"})
        if (checkBox(S(o)) != c) marca(checkBox(S(o)), false);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraImprimeNotas() {
    // The three controls for the reversal movement type follow the print box. For an existing
    // category travaConfiguracoes applies a stricter condition, under which a type already chosen
    // stays closed.
    const bool on = marcado("IMPRIME_NOTA_DEVOLUCAO");
    DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO->setEnabled(on);
    Spb_TipoMovCancelamento->setEnabled(on);
    Lbl_TIPO_MOVIMENTACAO_CANCELAMENTO->setEnabled(on);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraRelacionarDocumentos() {
    const bool on = marcado("RELACIONAR_DOCUMENTOS");
    // The flag is the state each box takes when it appears. Checking "Exige Documentos
    // Referenciados" turns the first and third on and leaves the second off; clearing it turns all
    // three off before they go out of use. When a record is merely opened only the visibility
    // changes and the stored values stand.
    const std::pair<const char*, bool> boxes[] = {
        {"PERMITE_RELACIONAR_ROMANEIO", true}, {"VALIDA_CANHOTO_APROVACAO_PAGAR", false}, {"PERMITIR_DIGITACAO_MANUAL", true}};
    for (const auto& [c, checked] : boxes) {
        dbctrls::DBCheckBox* b = checkBox(S(c));
        b->setVisible(on);
        marca(b, on && checked);
    }
}

void TF_Categoria_Nota_Entrada_Detalhe::regraPermiteRelacionarRomaneio() {
    if (!naTela() || !editado()) return;
    escreve("PERMITE_RELACIONAR_ROMANEIO", marcado("PERMITE_RELACIONAR_ROMANEIO") ? 1.0 : 0.0);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraRecepcao(dbctrls::DBCheckBox* c) {
    if (!c->isChecked()) return;
    for (const char* o : {"POSSUI_RECEPCAO_FISICA", "POSSUI_RECEPCAO_MATERIAL"})
        if (checkBox(S(o)) != c) marca(checkBox(S(o)), false);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraOrdemCompra() {
    // Half of a pair with regraContratoDespesa: requiring a purchase order clears the expense
    // contract, but clearing the purchase order leaves the contract as it is, so both can end up
    // empty this way.
    if (marcado("OBRIGATORIO_ORDEM_COMPRA")) marca(checkBox(QStringLiteral("CONTRATO_DESPESA")), false);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraContratoDespesa() {
    if (!naTela() || quiet_) return;
    const bool on = marcado("CONTRATO_DESPESA");
    // The purchase order takes the opposite state in both directions: checking the contract clears
    // the order requirement, and clearing the contract checks it.
    marca(checkBox(QStringLiteral("OBRIGATORIO_ORDEM_COMPRA")), !on);
    escreve("CONTRATO_DESPESA", on ? 1.0 : 0.0);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraBoletimOcorrencia() {
    // A null string means the setting has not been read yet. FormShow_ refreshes it at every
    // showing, so this read serves a rule that runs before that.
    if (calculoFaturamento_.isNull()) calculoFaturamento_ = ValorConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString();
    // The auxiliary quantity is offered only when two conditions meet: the police-report box is
    // checked and the company's billing calculation is METODO_M. The column is not cleared when
    // the box disappears.
    checkBox(QStringLiteral("INFORMAR_QTDE_AUX_MOV_ESTOQUE"))
        ->setVisible(marcado("SOLICITAR_BOLETIM_OCORRENCIA") && calculoFaturamento_ == QLatin1String("METODO_M"));
}

void TF_Categoria_Nota_Entrada_Detalhe::regraEnergiaEletrica() {
    // Without editing the memo's access and colour are left untouched, so a record being browsed
    // does not open it.
    if (!editado()) return;
    const bool on = marcado("NOTA_ENERGIA_ELETRICA");
    escreve("NOTA_ENERGIA_ELETRICA", on ? 1.0 : 0.0);
    DBMemo_OBSERVACAO_LIVRO_FISCAL->setEnabled(on);
    // The standard text is offered only for a new category and only if the memo is blank, spaces
    // included. An existing observation is not overwritten, and clearing the box does not remove
    // the text again.
    if (inserindo() && on && MainTable->FieldByName(QStringLiteral("OBSERVACAO_LIVRO_FISCAL")).AsString().trimmed().isEmpty())
        escreve("OBSERVACAO_LIVRO_FISCAL", QStringLiteral("ENCARGOS E DISTRIBUICAO ENERGIA MERCADO LIVRE"));
    corEdit(DBMemo_OBSERVACAO_LIVRO_FISCAL, on ? clWindow : clMenu);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraNotaComplemento() {
    const bool on = marcado("NOTA_COMPLEMENTO");
    Lbl_FINALIDADE_EMISSAO->setVisible(on);
    DBRg_FINALIDADE_EMISSAO->setVisible(on);
    if (on) {
        // Opened here without asking whether the category is new; travaConfiguracoes closes both
        // again for an existing one. That is why FormShow_ runs this rule before the locking.
        Lbl_FINALIDADE_EMISSAO->setEnabled(true);
        DBRg_FINALIDADE_EMISSAO->setEnabled(true);
    }
    checkBox(QStringLiteral("RESSARCIMENTO_ST"))->setVisible(on);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraNfeEstorno() {
    if (!editado()) return;
    const bool on = marcado("NFE_ESTORNO");
    // Both boxes follow the reversal box in either direction, so clearing "NF-e de Estorno" also
    // clears them if the user had checked them before on their own account.
    marca(checkBox(QStringLiteral("DEVOLUCAO")), on);
    marca(checkBox(QStringLiteral("SOLICITAR_BOLETIM_OCORRENCIA")), on);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraBeneficiamentoExterno() {
    // In an existing category travaConfiguracoes locks both boxes, so this dependence matters only
    // while a new one is being entered.
    if (!inserindo()) return;
    const bool on = marcado("BENEFICIAMENTO_EXTERNO");
    dbctrls::DBCheckBox* apontamento = checkBox(QStringLiteral("REALIZAR_APONTAMENTO_RET_REM"));
    apontamento->setEnabled(on);
    if (!on) marca(apontamento, false);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraExigeOS() {
    if (inserindo()) habilitaTipoOrdemServico();
}

void TF_Categoria_Nota_Entrada_Detalhe::habilitaTipoOrdemServico() {
    // Tested here as well as in regraExigeOS, because FormShow_ calls this method directly for
    // existing categories too; for those, travaConfiguracoes decides what is shown.
    if (!inserindo()) return;
    if (marcado("EXIGE_OS_MNT_APLICACAO_DIRETA")) {
        DBRg_TIPO_OS_APLICACAO_DIRETA->setEnabled(true);
        DBRg_TIPO_OS_APLICACAO_DIRETA->setVisible(true);
        // "M" is proposed only while no kind is chosen, so checking the box again does not replace
        // an "F". Called from FormShow_, escreve is idle and only the visibility changes.
        if (MainTable->FieldByName(QStringLiteral("TIPO_OS_APLICACAO_DIRETA")).IsNull()) escreve("TIPO_OS_APLICACAO_DIRETA", QStringLiteral("M"));
    } else {
        // An invalid variant stores null: a category that requires no service order must not keep
        // a kind that the hidden group would no longer show.
        escreve("TIPO_OS_APLICACAO_DIRETA", QVariant());
        DBRg_TIPO_OS_APLICACAO_DIRETA->setEnabled(false);
        DBRg_TIPO_OS_APLICACAO_DIRETA->setVisible(false);
    }
}

void TF_Categoria_Nota_Entrada_Detalhe::regraUsuarios() {
    const bool on = chkUtilizaPermissaoUsuario->isChecked();
    grdUsuarios->setEnabled(on);
    QPalette p = grdUsuarios->palette();
    p.setColor(QPalette::Base, on ? clWindow : clBtnFace);
    grdUsuarios->setPalette(p);
    // The grid follows the permission box alone, since reading the list is harmless; the buttons
    // that change it also need the form to be open for writing.
    btnAdiciona->setEnabled(on && !SomenteConsulta());
    btnExclui->setEnabled(on && !SomenteConsulta());
}

void TF_Categoria_Nota_Entrada_Detalhe::regraExcecaoUf(bool clique) {
    (void)clique;
    btnIncluirPermitiAquisicaoServicoTransporteInterestadual->setEnabled(!SomenteConsulta() && marcado("PERMITIR_TRANSP_INTERESTADUAL"));
    regraExcluiExcecaoUf();
}

void TF_Categoria_Nota_Entrada_Detalhe::regraMeioPagamento() {
    bool ok = false;
    // An empty or non-numeric key leaves ok false and so keeps the description closed. The key is
    // compared as a number, so "99" with surrounding spaces still opens it, while "01" becomes 1
    // and does not.
    const int codigo = DBLKPgtoSEFAZ->KeyValue().toString().trimmed().toInt(&ok);
    HabilitaEdicaoCampo(dbeDescricaoMeioPagamento, ok && codigo == 99);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraImportacao() {
    // Only access changes here: checks already made in the two dependent boxes remain when
    // "Importação" is cleared.
    const bool on = marcado("IMPORTACAO");
    checkBox(QStringLiteral("PORTARIA_CAT108_2013"))->setEnabled(on);
    checkBox(QStringLiteral("POSSUI_REGIME_ESPECIAL"))->setEnabled(on);
}

void TF_Categoria_Nota_Entrada_Detalhe::regraRegimeEspecial() {
    const bool on = marcado("POSSUI_REGIME_ESPECIAL");
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdt_REGIME_ESPECIAL, Lbl_REGIME_ESPECIAL, DBLkp_CODIGO_MOTIVO_DESONERACAO_ICMS,
                                                      Lbl_CODIGO_MOTIVO_DESONERACAO_ICMS})
        w->setEnabled(on);
    corEdit(DBEdt_REGIME_ESPECIAL, on ? clWindow : clMenu);
    corEdit(DBLkp_CODIGO_MOTIVO_DESONERACAO_ICMS, on ? clWindow : clMenu);
}

void TF_Categoria_Nota_Entrada_Detalhe::travaConfiguracoes(bool novo) {
    static const char* const travadas[] = {
        // tab "Geral"
        "BENEFICIAMENTO_EXTERNO", "SERVICOS", "FRETE", "ESTOQUE", "DEVOLUCAO", "NOTA_COMPLEMENTO", "EMPRESTIMO", "OBRIGATORIO_ORDEM_COMPRA",
        "CONTRATO_DESPESA", "OBRIGATORIO_TITULO_PAGAR", "CONTROLE_PATRIMONIAL", "OPERACAO_CONTROLE_PATRIMONIAL", "CREDITO_CIAP",
        "NOTA_COMPRA_GADO", "NFE_PRODUTOR_RURAL", "NOTA_TRANSFERENCIA_ICMS", "NFE_ESTORNO", "NOTA_ENERGIA_ELETRICA", "CREDITA_IPI",
        "CREDITA_ICMS", "CREDITA_DIFERENCIAL_ALIQUOTA",
        // page "Fiscal"
        "LIVRO_FISCAL", "ISENTA_VALOR_CONTABIL", "INCLUIR_ESC_PIS_COFINS", "CONTA_DEBITO", "CALCULA_IRRF", "CALCULA_CSLL",
        // page "Outras"
        "ATUALIZA_ESTOQUE_ENTRADA", "UTILIZA_QUANTIDADE_CAIXA", "OBJETO_CUSTO_ITEM_NOTA_ENTRADA", "VALIDAR_EMISSAO_ORDEM_COMPRA",
        "INFORMAR_EQUIPAMENTO_ITEM", "UTILIZA_INVOICE", "UTILIZA_DESPESA_VIAGEM", "ENTREGA_FUTURA", "SOLICITAR_BOLETIM_OCORRENCIA",
        "VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA", "IMPORTACAO", "EXIGE_ORDEM_COMPRA_ANIMAIS",
        "RELACIONAR_DOCUMENTOS", "PERMITE_RELACIONAR_ROMANEIO", "VALIDA_CANHOTO_APROVACAO_PAGAR", "PERMITIR_DIGITACAO_MANUAL",
        "POSSUI_RECEPCAO_FISICA", "POSSUI_RECEPCAO_MATERIAL", "EXIGE_ORDEM_ABASTECIMENTO", "EXIGE_OS_MNT_APLICACAO_DIRETA",
        "TIPO_OS_APLICACAO_DIRETA", "INFORMAR_QTDE_AUX_MOV_ESTOQUE", "NFE_TRANSMITIDA_FORA_SISTEMA"};
    // Every column listed must have a control, as the result is used without a test. For a new
    // category this opens all of them, including those a rule closed earlier, so rules that must
    // keep something closed have to run after this method.
    for (const char* c : travadas) control(S(c))->setEnabled(novo);
    if (marcado("NOTA_COMPLEMENTO")) {
        Lbl_FINALIDADE_EMISSAO->setEnabled(novo);
        DBRg_FINALIDADE_EMISSAO->setEnabled(novo);
    }
    // an existing category shows its order-of-service kind as it was chosen
    if (!novo) DBRg_TIPO_OS_APLICACAO_DIRETA->setVisible(marcado("EXIGE_OS_MNT_APLICACAO_DIRETA"));

    checkBox(QStringLiteral("REALIZAR_APONTAMENTO_RET_REM"))->setEnabled(novo);  // a new one follows its rule (step 17)
    checkBox(QStringLiteral("PORTARIA_CAT108_2013"))->setEnabled(false);          // only "Importação" enables it

    // a missing reversal type can be added later, a chosen one cannot be changed
    const bool reversao = !novo && MainTable->FieldByName(QStringLiteral("TIPO_MOVIMENTACAO_CANCELAMENTO")).IsNull() &&
                          marcado("IMPRIME_NOTA_DEVOLUCAO");
    // Three cases: in a new category the type stays closed here until regraImprimeNotas opens it;
    // in an existing one that prints notes it is open while the column is null; once a type is
    // stored it is closed for good.
    DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO->setEnabled(reversao);
    Spb_TipoMovCancelamento->setEnabled(reversao);
    Lbl_TIPO_MOVIMENTACAO_CANCELAMENTO->setEnabled(reversao);

    // the special-regime chain, from the current values
    dbctrls::DBCheckBox* regime = checkBox(QStringLiteral("POSSUI_REGIME_ESPECIAL"));
    // The special-regime fields are not in the locked list above, so in an existing category they
    // still follow their boxes: "Importação" gives access to the regime box, and the regime box to
    // the code and the reason.
    regime->setEnabled(marcado("IMPORTACAO"));
    DBEdt_REGIME_ESPECIAL->setEnabled(regime->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{Lbl_REGIME_ESPECIAL, Lbl_CODIGO_MOTIVO_DESONERACAO_ICMS, DBLkp_CODIGO_MOTIVO_DESONERACAO_ICMS})
        w->setEnabled(DBEdt_REGIME_ESPECIAL->isEnabled());
    corEdit(DBEdt_REGIME_ESPECIAL, regime->isChecked() ? clWindow : clMenu);
    corEdit(DBLkp_CODIGO_MOTIVO_DESONERACAO_ICMS, regime->isChecked() ? clWindow : clMenu);
}

// ------------------------------------------------------------------------------------ showing

void TF_Categoria_Nota_Entrada_Detalhe::FormShow_() {
    if (!MainTable) return;
    leTamanhos();
    // Any state other than Edit counts as new, so the dataset must already be in Edit when an
    // existing category is shown.
    const bool novo = !alterando();
    if (novo) {
        // An empty snapshot makes alteradaPorOutro answer false: a category not yet stored cannot
        // have been changed by anyone else.
        lido_.clear();
    } else {
        // The order matters: guardaLido reads the stored row first, and partirDoQueEdita then puts
        // the values this editor started from over it.
        guardaLido();
        partirDoQueEdita();
    }
    // 1-2
    plano_contas_unificado = qint32(ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toInt());
    calculoFaturamento_ = ValorConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString();
    // Closed first, so that the company number set next takes effect when the query is opened
    // again. An editor instance can be shown more than once.
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("Codigo_empresa")).setAsFloat(CodigoEmpresaAtual().toDouble());
    Q_Parametros->Open();
    // 3
    regraControlePatrimonial();
    // 4
    PageControl1->setActivePage(TabSheet1);
    DBEdt_SEQUENCIAL_CATEGORIA_ENTRADA->setEnabled(false);
    // By the time the base's show sequence runs, the first tab is active and the key field
    // disabled, so the description is visible and able to take the focus.
    FirstTabField = DBEdt_DESCRICAO;
    baseFormShow();
    // 5. the printing layout exists only for companies of Paraguay
    const bool paraguai = ValorConfiguracao(QStringLiteral("codigo_pais_empresa")).toInt() == 5860;
    Grp_Faturamento->setVisible(paraguai);
    if (paraguai) {
        Grp_Faturamento->setEnabled(novo);
        Spb_LayoutNotaFiscal->setEnabled(novo);
        DBEdt_ID_LAYOUT_NOTA_FISCAL->setEnabled(novo);
        corEdit(DBEdt_ID_LAYOUT_NOTA_FISCAL, novo ? clWindow : clMenu);
    }
    // 6
    checkBox(QStringLiteral("INFORMAR_EQUIPAMENTO_ITEM"))->setVisible(marcado("OBJETO_CUSTO_ITEM_NOTA_ENTRADA"));
    // the looks that depend on a box alone, so one instance never shows the previous category's
    regraLivroFiscal();
    regraBoletimOcorrencia();
    regraNotaComplemento();
    // the page "Outras" opens as its boxes say (before the locking, which has the last word on enabling)
    regraRelacionarDocumentos();
    regraAtualizaEstoque();
    // 7. the complement grid opens read-only
    DBGrid1->setReadOnly(true);
    // 8
    PgC_Fiscal->setTabVisible(QStringLiteral("Tab_ComplementoTransporte"), marcado("FRETE"));
    // 9
    travaConfiguracoes(novo);
    // 10
    regraFrete();
    regraUsuarios();
    // 11
    for (auto it = registroTipo.cbegin(); it != registroTipo.cend(); ++it) regraRegistro(it.key());
    // 12
    if (!novo && plano_contas_unificado == 1) {
        data::Field& e = MainTable->FieldByName(QStringLiteral("EMPENHO_FRETE"));
        // A null commitment is passed as 0. The call does more than look up: it puts MainTable
        // into Edit if it is not there yet, and clears the freight cost object when the account
        // has no cost centre.
        verifica_conta_contabil(e.IsNull() ? 0 : e.AsFloat());
    }
    // 13
    Lbl_EMPENHO_FRETE->setText(plano_contas_unificado == 1 ? Navir::tr("Conta Contábil") : Navir::tr("Empenho"));
    // 14
    dbctrls::DBCheckBox* imprime = checkBox(QStringLiteral("IMPRIME_NOTA_DEVOLUCAO"));
    imprime->setEnabled(false);
    // In Qt a child that was disabled explicitly stays disabled when its parent is enabled.
    // travaConfiguracoes sets the tax-credit boxes one by one, so each is listed here along with
    // its group.
    for (QWidget* w : std::initializer_list<QWidget*>{Grp_RecuperacaoImpostos, checkBox(QStringLiteral("CREDITA_IPI")),
                                                      checkBox(QStringLiteral("CREDITA_ICMS")),
                                                      checkBox(QStringLiteral("CREDITA_DIFERENCIAL_ALIQUOTA")), imprime})
        w->setEnabled(novo);
    if (!novo) checkBox(QStringLiteral("RESSARCIMENTO_ST"))->setVisible(marcado("NOTA_COMPLEMENTO"));
    // 15
    for (const char* c : {"VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA"}) checkBox(S(c))->setVisible(marcado("SERVICOS"));
    // 16: the FROM-TO lists (the users list reads this category when its screen joins the editor)
    abreListasDePara();
    // 17
    habilitaTipoOrdemServico();
    // Has to follow travaConfiguracoes, which opened REALIZAR_APONTAMENTO_RET_REM for every new
    // category; this closes it again unless external processing is checked.
    regraBeneficiamentoExterno();
    // 18
    checkBox(QStringLiteral("RESSARCIMENTO_ST"))->setEnabled(novo);
    // 19
    for (data::DataSet* q : {Q_ModalidadeFrete, Q_PgtoSEFAZ, Q_Previdencia, Qr_MotivoDesoneracaoICMS}) {
        q->Close();
        q->Open();
    }
    // 20
    regraDevolucao();
    // 21 (the lists written row by row are read first)
    abreListas();
    regraExcecaoUf(false);
    // 22
    checkBox(QStringLiteral("OBTER_CONTA_DOC_REFERENCIADO"))->setEnabled(marcado("FRETE"));
    // Repeated after step 12, where verifica_conta_contabil can enable the cost-object button by
    // itself; without freight it has to be closed again.
    regraObterContaDoc();
    // 23
    regraEnergiaEletrica();
    PgC_Fiscal->setActivePage(Tab_Fiscal);
    // a view-only opening offers no action that writes
    for (SpeedButton* b : {btn_AddComplemento, btn_ExcluirComplemento, Spb_AdicionarBeneficioFiscal, b_Adiciona_NatOp, b_Modifica_NatOp,
                           b_Exclui_NatOp, b_Adiciona_CstIcms, b_Modifica_CstIcms, b_Exclui_CstIcms, b_Adiciona_CstIpi, b_Modifica_CstIpi,
                           b_Exclui_CstIpi, b_Adiciona_CstPisCofins, b_Modifica_CstPisCofins, b_exclui_CstPisCofins})
        b->setEnabled(!SomenteConsulta());
    // Rows of this grid can also be typed in directly, so closing its buttons is not enough for a
    // view-only opening.
    Grid_TabelaAjustes->setReadOnly(SomenteConsulta());
}

void TF_Categoria_Nota_Entrada_Detalhe::FormActivate() {
    TF_DetailGrid2::FormActivate();
    // FormShow_ does not run this rule, so activation is where the payment description first gets
    // its access, after the list and the record have been opened.
    regraMeioPagamento();
}

void TF_Categoria_Nota_Entrada_Detalhe::B_NovoClick() {
    TF_DetailGrid2::B_NovoClick();
    // For a new category travaConfiguracoes leaves the reversal type closed; running the rule once
    // the base has started the record opens it if the print box is already checked.
    regraImprimeNotas();
}

void TF_Categoria_Nota_Entrada_Detalhe::B_GravaClick() {
    // If posting the adjustment row throws, the base's save is not reached and the category stays
    // unsaved with the row still on screen.
    postaAjuste();
    TF_DetailGrid2::B_GravaClick();
    postaComplemento();
}

bool TF_Categoria_Nota_Entrada_Detalhe::alteracoesPendentes() {
    // These two lists are datasets of their own, which the base's check of the category does not
    // stand in for. A row counts as pending while it is being typed (Edit or Insert) and also
    // after it was posted but is still held in the update cache.
    for (data::DataSet* q : {Qr_Categoria_Ajustes_efd, Q_CAT_ENTRADA_NAT_FRETE})
        if (q->State() == data::DataSetState::Edit || q->State() == data::DataSetState::Insert || q->UpdatesPending()) return true;
    return TF_DetailGrid2::alteracoesPendentes();
}

void TF_Categoria_Nota_Entrada_Detalhe::PageControl1Change() {
    if (mostrandoAjustes_) return;  // the row checks themselves show the page "Opções"
    // A row still being typed is posted on every change of tab, and before abreAjustes gets to
    // work on the same list.
    postaAjuste();
    if (PageControl1->ActivePage() == TabSheet2) abreAjustes();
}

void TF_Categoria_Nota_Entrada_Detalhe::TabSheet2Show() { PageControl2->setActivePage(Tab_ParametrosFiscais); }

// ------------------------------------------------------------------------------------ saving

namespace {
// The category's row as the database holds it now (empty when it is not there).
QHash<QString, QVariant> linhaNoBanco(double chave, bool* existe) {
    // A separate query, so neither the position nor the edit state of MainTable is disturbed by
    // the check.
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(TextoRecurso(QStringLiteral("CategoriaAtual.sql")));
    q.ParamByName(QStringLiteral("chave")).setAsFloat(chave);
    q.Open();
    QHash<QString, QVariant> linha;
    *existe = !q.IsEmpty();
    // Column names are folded to upper case so that two snapshots match key by key, and match
    // names such as SEQUENCIAL_CATEGORIA_ENTRADA, whatever case the driver reports.
    if (*existe)
        for (int i = 0; i < q.FieldCount(); ++i) linha.insert(q.Fields(i).FieldName().toUpper(), q.Fields(i).Value());
    return linha;
}
} // namespace

// What the database holds, not the row in memory: the modify statement stores its own defaults
// (NVL) and leaves some columns alone, so the row in memory is not what a later read finds.
void TF_Categoria_Nota_Entrada_Detalhe::guardaLido() {
    lido_.clear();
    if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
    const data::Field& chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    // A null key belongs to a category not stored yet; the snapshot stays empty, which means
    // nothing to compare.
    if (chave.IsNull()) return;
    bool existe = false;
    lido_ = linhaNoBanco(chave.AsFloat(), &existe);
    // The single key entry marks a category whose row is gone. It keeps lido_ from being empty, so
    // alteradaPorOutro still asks the database and reports a change, while partirDoQueEdita
    // recognises it by its size of 1.
    if (!existe) lido_.insert(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), chave.AsFloat());  // deleted meanwhile
}

// The save writes the row being edited, so that row is what a later change is measured against:
// a column that another workstation saved between the list's read and this opening counts as
// changed, and the save stops instead of undoing it.
void TF_Categoria_Nota_Entrada_Detalhe::partirDoQueEdita() {
    if (lido_.size() <= 1) return;  // deleted meanwhile: the save stops already
    for (auto it = lido_.begin(); it != lido_.end(); ++it) {
        // Calculated and looked-up fields have no value of their own in the category's row, and a
        // column that the list does not select has nothing to compare; both keep what the database
        // returned.
        const data::Field* f = MainTable->FindField(it.key());
        if (!f || f->Kind() != data::FieldKind::Data) continue;
        const QVariant editado = f->OldValue();
        // Suppose the list read DESCRICAO as "A", another workstation saved "B", and this editor
        // opens afterwards. The snapshot holds "B", OldValue is "A", and "A" replaces it. At save
        // time the database still says "B", the two differ, and the change is noticed.
        if (!dbctrls::sameValue(editado, *it)) *it = editado;
    }
}

bool TF_Categoria_Nota_Entrada_Detalhe::alteradaPorOutro() const {
    // Nothing was read for a new category, so there is nothing another user could have changed.
    if (lido_.isEmpty()) return false;
    bool existe = false;
    const QHash<QString, QVariant> agora = linhaNoBanco(lido_.value(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).toDouble(), &existe);
    // A row that can no longer be found counts as changed, because there is nothing left for the
    // save to update.
    if (!existe) return true;
    for (auto it = agora.cbegin(); it != agora.cend(); ++it) {
        const auto antes = lido_.constFind(it.key());
        // A column present in the database but absent from the snapshot also counts as a change.
        // This covers the one-entry snapshot of a deleted category should its row be back by now.
        if (antes == lido_.constEnd() || !dbctrls::sameValue(*antes, *it)) return true;
    }
    return false;
}

void TF_Categoria_Nota_Entrada_Detalhe::leTamanhos() {
    // The sizes are read once per editor and kept. If the dataset or its connection is not there
    // yet, the map stays empty and the next showing tries again.
    if (!tamanhos_.isEmpty() || !MainTable || !MainTable->database()) return;
    // both backends keep the declared size of a text column: the embedded one in its declared
    // type, the server in its catalogue
    const bool embutido = MainTable->database()->connection().driverName() == QLatin1String("SQLITE");
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(embutido ? QStringLiteral("SELECT name COLUNA, type TIPO, 0 TAMANHO FROM pragma_table_info('NAVIR_MAT.CATEGORIA_NOTA_ENTRADA')")
                             : QStringLiteral("SELECT column_name COLUNA, data_type TIPO, character_maximum_length TAMANHO "
                                              "FROM information_schema.columns WHERE lower(table_schema) = 'navir_mat' "
                                              "AND lower(table_name) = 'categoria_nota_entrada'"));
    q.Open();
    // Takes the first number in the parentheses after a type name containing CHAR: "VARCHAR2(60)"
    // and "varchar(60)" both give 60, while "NUMBER(10)" does not match and the column gets no
    // limit.
    static const QRegularExpression declarado(QStringLiteral("CHAR[^(]*\\(\\s*(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    for (q.First(); !q.Eof(); q.Next()) {
        // The server reports a null length for columns that are not text, which becomes 0 here. In
        // the embedded case the query returns a constant 0, and the length comes from the declared
        // type instead.
        int tamanho = q.FieldByName(QStringLiteral("TAMANHO")).IsNull() ? 0 : int(q.FieldByName(QStringLiteral("TAMANHO")).AsFloat());
        if (embutido) {
            const auto m = declarado.match(q.FieldByName(QStringLiteral("TIPO")).AsString());
            tamanho = m.hasMatch() ? m.captured(1).toInt() : 0;
        }
        // Only columns with a known length enter the map, so neither the typing limit nor
        // verificaTamanhos ever meets a limit of 0.
        if (tamanho > 0) tamanhos_.insert(q.FieldByName(QStringLiteral("COLUNA")).AsString().toUpper(), tamanho);
    }
    for (auto it = tamanhos_.cbegin(); it != tamanhos_.cend(); ++it)
        if (auto* e = qobject_cast<dbctrls::DBEdit*>(controls_.value(it.key()))) e->setMaxLength(it.value());
}

QString TF_Categoria_Nota_Entrada_Detalhe::nomeDoCampo(const QString& coluna) const {
    // The label on screen is preferred, without its shortcut mark and final colon: "&Código:"
    // becomes "Código". A label that ends up empty is passed over; the caption of the column's box
    // comes next and the column name last.
    if (auto* l = findChild<QLabel*>(QStringLiteral("Lbl_") + coluna)) {
        QString t = l->text();
        t.remove(u'&');
        t = t.trimmed();
        if (t.endsWith(u':')) t.chop(1);
        if (!t.isEmpty()) return t;
    }
    if (auto* c = checkBox(coluna)) return c->text();
    return coluna;
}

void TF_Categoria_Nota_Entrada_Detalhe::verificaTamanhos() {
    // what is being typed reaches its field first
    QWidget* focado = ActiveControl();
    // A value still in the focused control has not reached the dataset, and its old text would be
    // measured in its place.
    if (auto* e = qobject_cast<dbctrls::DBEdit*>(focado)) e->commit();
    else if (auto* m = qobject_cast<dbctrls::DBMemo*>(focado)) m->commit();
    for (auto it = tamanhos_.cbegin(); it != tamanhos_.cend(); ++it) {
        data::Field* f = MainTable->FindField(it.key());
        // Only text has a length to check: null fields pass, and a number is skipped even if its
        // column somehow has an entry.
        if (!f || f->IsNull() || (f->DataType() != data::FieldType::String && f->DataType() != data::FieldType::Memo)) continue;
        // QString::size counts UTF-16 units and not bytes, so an accented letter such as "Ç"
        // counts as one.
        const int n = int(f->AsString().size());
        if (n <= it.value()) continue;
        DialogService::warning(Navir::tr("O campo \"%1\" aceita no máximo %2 caracteres; o valor informado tem %3. Corrija-o antes de gravar.")
                                   .arg(nomeDoCampo(it.key()))
                                   .arg(it.value())
                                   .arg(n));
        if (QWidget* w = control(it.key())) {
            for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
                if (auto* pc = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr)) pc->setCurrentWidget(p);
            focaCampo(w);
        }
        // The user has already been told, so Abort just leaves the save. Grava calls this check
        // before it sets its flags and before the base writes, so the category stays in editing
        // with the typed text intact.
        throw Abort();
    }
}

void TF_Categoria_Nota_Entrada_Detalhe::Grava() {
    // rows typed into the lists are the user's too: posted (with their checks) before the category
    postaAjuste();
    postaComplemento();
    // Runs after the list rows are posted and before any write of the category, and only if the
    // category itself is being edited.
    if (editado()) verificaTamanhos();
    gravando_ = true;
    avisoCampo_ = nullptr;
    // The guard resets both fields on every way out, including an exception from the base's save.
    // Left at true, gravando_ would go on reporting a save in progress.
    const auto fim = qScopeGuard([this] {
        gravando_ = false;
        avisoCampo_ = nullptr;
    });
    try {
        TF_DetailGrid2::Grava();
    } catch (const data::DatabaseError& e) {
        // the embedded database refuses a write over rows another workstation saved meanwhile
        if (e.message().contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
            throw data::DatabaseError(i18n::translate(kAlteradaPorOutro) + QStringLiteral("\n\n") + e.message(), e.code());
        // Other errors pass on unchanged with their original type. guardaLido below is reached
        // only after a successful save, so after a failed one the old snapshot remains and the
        // next attempt is still compared with what was first read.
        throw;
    }
    // what is in the database now is what this editor wrote
    guardaLido();
    copiaGravada();
}

// ------------------------------------------------------------------------------------ unified chart

void TF_Categoria_Nota_Entrada_Detalhe::verifica_conta_contabil(double codigo_empenho) {
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empenho")).setAsFloat(codigo_empenho);
    Q_ContaContabil->Open();
    // List 0 is emptied before it is refilled with the account codes of this commitment; otherwise
    // those of the previous commitment would stay in it. A commitment without accounts leaves it
    // empty.
    ApagaListaIn(0);
    Q_ContaContabil->First();
    while (!Q_ContaContabil->Eof()) {
        IncluiListaIn(0, QVariant(Q_ContaContabil->FieldByName(QStringLiteral("codigo_conta_contabil")).AsFloat()));
        Q_ContaContabil->Next();
    }
    // The branch below may clear columns, which needs an editable record, so the category goes
    // into Edit here even if the user has typed nothing.
    if (!editado()) MainTable->Edit();
    const data::Field& centro = Q_ContaContabil->FieldByName(QStringLiteral("possui_centro_custo"));
    // A cost object makes sense only if an account was found and its cost-centre flag is neither
    // null nor zero. No account and an unknown flag are treated like "no cost centre".
    if (!Q_ContaContabil->IsEmpty() && !centro.IsNull() && centro.AsFloat() != 0) {
        Spb_ObjetoCustoFrete->setEnabled(true);
        DBEdt_OBJETO_CUSTO_FRETE->setReadOnly(false);
    } else {
        // The code and its description are separate fields of the record, so both are cleared;
        // otherwise the screen would show the description of a cost object that is no longer set.
        // The field is then closed to typing and to the search button.
        MainTable->FieldByName(QStringLiteral("OBJETO_CUSTO_FRETE")).Clear();
        MainTable->FieldByName(QStringLiteral("DESCRICAO_OBJ_CUSTO_FRETE")).Clear();
        Spb_ObjetoCustoFrete->setEnabled(false);
        DBEdt_OBJETO_CUSTO_FRETE->setReadOnly(true);
    }
}
