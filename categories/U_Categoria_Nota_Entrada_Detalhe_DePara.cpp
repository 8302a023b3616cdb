// The FROM-TO code lists of the tab "Importação XML": a supplier's CFOP, CST ICMS, CST IPI,
// CST PIS/COFINS and CST IBS/CBS (with its classification and the credit decision) become the codes
// the entry takes. Rows change only through TF_AdicionaDEPARA.
#include "U_AdicionaDEPARA.h"
#include "U_Categoria_Nota_Entrada_Detalhe.h"
#include "U_PreviaNFe.h"
#include "U_ResumoNFe.h"
#include <QFileInfo>
#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "routines/Rotinas.h"
#include "ui/Abort.h"
#include "ui/DialogService.h"
#include "ui/MenuItem.h"
#include "ui/PageControl.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include "i18n/Tr.h"

namespace {

// Decodes the table's narrow literals as UTF-8, because QString-based lookups such as FieldByName
// and setObjectName need a QString.
QString S(const char* s) { return QString::fromUtf8(s); }

// How escreveCodigo stores a code: Numero as a number through codigoNumerico, Texto exactly as
// held, Aparado with outer blanks trimmed. It also takes part in choosing numeric or text
// comparison in the duplicate check.
enum class Codigo { Numero, Texto, Aparado };

// What sets one list apart from another, so that a single loop can build them all. The query and
// update names do double duty: they are object names and also the stems of the SQL resource names,
// so q_CSTIPI loads "q_CSTIPI.sql" and "q_CSTIPIRepetido.sql". Renaming one means renaming its
// resources.
struct Lista {
    const char* tipo;
    const char* query;
    const char* source;
    const char* update;
    const char* tabela;
    const char* de;
    const char* para;
    const char* chave;
    const char* sequencia;
    const char* descricaoDe;
    const char* descricaoPara;
    Codigo codigo;
    const char* menu;
    // Only marked for translation in the table; Navir::tr translates it when the menu is built.
    const char* excluiCaption;
};

// The order is part of the contract: the arrays in criaListasDePara are matched to these entries
// by index, and index 3 has a special button name there. The table must also outlive the form,
// since the dataset handlers keep references to its entries.
const Lista kListas[] = {
    {"CFOP", "q_NatOperacao", "DS_Operacao", "Upd_NatOperacao", "DEPARA_NATUREZA_OPERACAO", "CODIGO_NATUREZA_OPERACAO_DE",
     "CODIGO_NATUREZA_OPERACAO_PARA", "ID_DEPARA_NATUREZA_OPERACAO", "NAVIR_MAT.SQ_DEPARA_NATUREZA_OPERACAO", "NOME", "NOME_1",
     Codigo::Numero, "Pop_NaturezaOperacao", QT_TRANSLATE_NOOP("Navir", "Esclui")},
    {"CST ICMS", "q_CSTICMS", "ds_CSTICMS", "Upd_CSTICMS", "DEPARA_SITUACAO_TRIBUTARIA", "CODIGO_ST_DE", "CODIGO_ST_PARA", "ID_DEPARA_ST",
     "NAVIR_MAT.SQ_DEPARA_SITUACAO_TRIBUTARIA", "DESCRICAO_DE", "DESCRICAO_PARA", Codigo::Texto, "Pop_CstIcms", QT_TRANSLATE_NOOP("Navir", "Exclui")},
    {"CST IPI", "q_CSTIPI", "DS_CSTIPI", "Upd_CSTIPI", "DEPARA_SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI_DE",
     "CODIGO_SITUACAO_IPI_PARA", "ID_DEPARA_ST_IPI", "NAVIR_MAT.SQ_DEPARA_ST_IPI", "DESCRICAO_DE", "DESCRICAO_PARA", Codigo::Aparado,
     "Pop_CstIpi", QT_TRANSLATE_NOOP("Navir", "Exclui")},
    {"CST PIS/COFINS", "q_CstPisCofins", "ds_CstPisCofins", "Upd_CstPisCofins", "DEPARA_ST_PIS_COFINS", "CODIGO_ST_PIS_COFINS_DE",
     "CODIGO_ST_PIS_COFINS_PARA", "ID_DEPARA_ST_PIS_COFINS", "NAVIR_MAT.SQ_DEPARA_ST_PIS_COFINS", "DESCRICAO_DE", "DESCRICAO_PARA",
     Codigo::Aparado, "Pop_CstPisCofins", QT_TRANSLATE_NOOP("Navir", "Exclui")},
    {"CST IBS/CBS", "q_IbsCbs", "ds_IbsCbs", "Upd_IbsCbs", "DEPARA_IBS_CBS", "CODIGO_CST_DE", "CODIGO_CST_PARA", "ID_DEPARA_IBS_CBS",
     "NAVIR_MAT.SQ_DEPARA_IBS_CBS", "DESCRICAO_DE", "DESCRICAO_PARA", Codigo::Aparado, "Pop_IbsCbs", QT_TRANSLATE_NOOP("Navir", "Exclui")},
};
// Derived from the table, so it follows an added entry; the parallel arrays in criaListasDePara do
// not and must be extended by hand.
constexpr int kNumListas = int(sizeof(kListas) / sizeof(kListas[0]));

// Asks the dialog class rather than comparing text here, so both agree on which type carries a
// classification and a credit decision.
bool ibsCbs(const Lista& l) { return TF_AdicionaDEPARA::kindIbsCbs(QString::fromUtf8(l.tipo)); }

// FROM of a CST IBS/CBS row as the messages show it: "200" or "200/200034".
QString deIbsCbs(const QString& cst, const QString& classificacao) {
    return classificacao.trimmed().isEmpty() ? cst.trimmed() : cst.trimmed() + u'/' + classificacao.trimmed();
}

// A blank value becomes NULL instead of a string of spaces; anything else is stored trimmed. For
// example, " 200034 " is stored as "200034".
void textoOuNulo(data::Field& f, const QString& s) {
    if (s.trimmed().isEmpty()) f.Clear();
    else f.setAsString(s.trimmed());
}

// The match is exact, case included. The result points into the static table, so the caller must
// not free it; an unknown type gives nullptr.
const Lista* listaDoTipo(const QString& tipo) {
    for (const Lista& l : kListas)
        if (tipo == S(l.tipo)) return &l;
    return nullptr;
}

QString sql(const QString& name) { return TextoRecurso(name); }

// At most one dialog, of the kind asked for.
TF_AdicionaDEPARA* dialogo(const QString& tipo) {
    // A dialog is created for one type, so one left from another list cannot be reused: after CST
    // IPI, a request for CFOP frees it and builds a new one. A dialog of the same type is returned
    // as it stands, with whatever it still holds.
    if (F_AdicionaDEPARA && F_AdicionaDEPARA->vNomeTabela != tipo) {
        F_AdicionaDEPARA->Free();
        F_AdicionaDEPARA = nullptr;
    }
    if (!F_AdicionaDEPARA) F_AdicionaDEPARA = TF_AdicionaDEPARA::create(tipo);
    return F_AdicionaDEPARA;
}

// Resets the shared pointer after freeing, so the next call to dialogo creates a new dialog
// instead of using a freed one. With no dialog present it changes nothing.
void descartaDialogo() {
    if (F_AdicionaDEPARA) F_AdicionaDEPARA->Free();
    F_AdicionaDEPARA = nullptr;
}

// For a code held as " 50 ", Texto keeps the blanks and Aparado stores "50"; Numero stores the
// number codigoNumerico gives.
void escreveCodigo(data::Field& f, const QString& codigo, Codigo como) {
    switch (como) {
    case Codigo::Numero: f.setAsFloat(codigoNumerico(codigo)); break;
    case Codigo::Texto: f.setAsString(codigo); break;
    case Codigo::Aparado: f.setAsString(codigo.trimmed()); break;
    }
}

} // namespace

// Turns a type name into the form's dataset for it. An unknown name gives nullptr, which the add,
// modify and delete methods treat as nothing to do. The names must match the tipo values in
// kListas.
data::DataSet* TF_Categoria_Nota_Entrada_Detalhe::listaDePara(const QString& tipo) const {
    if (tipo == QLatin1String("CFOP")) return q_NatOperacao;
    if (tipo == QLatin1String("CST ICMS")) return q_CSTICMS;
    if (tipo == QLatin1String("CST IPI")) return q_CSTIPI;
    if (tipo == QLatin1String("CST PIS/COFINS")) return q_CstPisCofins;
    if (TF_AdicionaDEPARA::kindIbsCbs(tipo)) return q_IbsCbs;
    return nullptr;
}

// Seven titles in the same order as the seven fields bound to the CST IBS/CBS grid in
// criaListasDePara; reordering one side alone would put a title over the wrong data.
QStringList TF_Categoria_Nota_Entrada_Detalhe::titulosListaIbsCbs() {
    return {tr("DE"), tr("Classificação"), tr("Descrição"), tr("PARA"), tr("Classificação"), tr("Descrição"), tr("Crédito")};
}

void TF_Categoria_Nota_Entrada_Detalhe::B_PreviaNFeClick() {
    const data::Field& chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    if (chave.IsNull()) return;
    // The save comes before the file choice, so cancelling that choice still leaves the new
    // category stored.
    if (MainTable->State() == data::DataSetState::Insert) {
        // the preview reads the lists as stored: a new category is saved first
        Grava();
        Altera();
    }
    // Handed to the preview and summary windows as their way to add a translation. The result
    // tells them whether the request was taken up: false means the category is not being edited
    // and nothing was started.
    auto adiciona = [this](const QString& lista, const QString& codigoDe) {
        // translations are added only while the category is being edited, not when it is only viewed
        if (!editado()) return false;
        adicionaDePara(lista, codigoDe);
        return true;
    };
    // one file: its preview, item by item; several files or a folder: the summary of their codes
    const QStringList escolhidos = TF_ResumoNFe::EscolheArquivos(this);
    if (escolhidos.isEmpty()) return;
    // One XML file goes to the preview; one folder, or two files, goes to the summary. The folder
    // test is needed because a single folder also makes a selection of size one.
    if (escolhidos.size() == 1 && !QFileInfo(escolhidos.front()).isDir())
        TF_PreviaNFe::Executa(chave.AsFloat(), nullptr, adiciona, escolhidos.front());
    else
        TF_ResumoNFe::Executa(chave.AsFloat(), escolhidos, nullptr, adiciona);
}

// Builds datasets, update statements, handlers, columns, buttons and menus for the lists. The
// grids and their pages with the buttons must already exist, as they are only looked up here. The
// lists stay closed until abreListasDePara gives them a category.
void TF_Categoria_Nota_Entrada_Detalhe::criaListasDePara() {
    if (B_PreviaNFe) B_PreviaNFe->OnClick = [this] { B_PreviaNFeClick(); };
    // Addresses of the form's members, so the loop can fill them by index. Position i in these
    // arrays must describe the same list as kListas[i].
    data::DataSet** queries[] = {&q_NatOperacao, &q_CSTICMS, &q_CSTIPI, &q_CstPisCofins, &q_IbsCbs};
    data::DataSource** sources[] = {&DS_Operacao, &ds_CSTICMS, &DS_CSTIPI, &ds_CstPisCofins, &ds_IbsCbs};
    data::UpdateSQL** updates[] = {&Upd_NatOperacao, &Upd_CSTICMS, &Upd_CSTIPI, &Upd_CstPisCofins, &Upd_IbsCbs};
    // Unlike the arrays above, this one copies the grid pointers, so the grids have to be created
    // before this method runs.
    grid::DBGrid* grids[] = {grd_NatOperacao, grd_CstIcms, grd_CstIpi, grd_CstPisCofins, grd_IbsCbs};
    const char* sufixos[] = {"NatOp", "CstIcms", "CstIpi", "CstPisCofins", "IbsCbs"};
    SpeedButton** botoes[][3] = {{&b_Adiciona_NatOp, &b_Modifica_NatOp, &b_Exclui_NatOp},
                                 {&b_Adiciona_CstIcms, &b_Modifica_CstIcms, &b_Exclui_CstIcms},
                                 {&b_Adiciona_CstIpi, &b_Modifica_CstIpi, &b_Exclui_CstIpi},
                                 {&b_Adiciona_CstPisCofins, &b_Modifica_CstPisCofins, &b_exclui_CstPisCofins},
                                 {&b_Adiciona_IbsCbs, &b_Modifica_IbsCbs, &b_Exclui_IbsCbs}};
    PopupMenu** menus[] = {&Pop_NaturezaOperacao, &Pop_CstIcms, &Pop_CstIpi, &Pop_CstPisCofins, &Pop_IbsCbs};

    for (int i = 0; i < kNumListas; ++i) {
        // A reference into the static table, which is why the handlers below may capture it by
        // reference and still use it after this method returns.
        const Lista& l = kListas[i];
        const QString tipo = S(l.tipo);
        auto* q = new data::Query(this);
        q->setObjectName(S(l.query));
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(sql(S(l.query) + QStringLiteral(".sql")));
        // With cached updates, posted rows are held by the dataset until applied, and the
        // UpdateSQL below supplies the statements that write them.
        q->setCachedUpdates(true);
        auto* u = new data::UpdateSQL(this);
        u->setObjectName(S(l.update));
        u->InsertSQL().setText(sql(QStringLiteral("update/") + S(l.update) + QStringLiteral(".InsertSQL.sql")));
        u->ModifySQL().setText(sql(QStringLiteral("update/") + S(l.update) + QStringLiteral(".ModifySQL.sql")));
        u->DeleteSQL().setText(sql(QStringLiteral("update/") + S(l.update) + QStringLiteral(".DeleteSQL.sql")));
        q->setUpdateObject(u);
        auto* ds = new data::DataSource(this);
        ds->setObjectName(S(l.source));
        ds->setDataSet(q);
        *queries[i] = q;
        *sources[i] = ds;
        *updates[i] = u;

        // A new row gets its category from the main table and its own key from the list's
        // sequence. The key is therefore set before BeforePost, which passes it to the duplicate
        // query.
        q->OnNewRecord = [this, &l](data::DataSet& d) {
            d.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))
                .setValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value());
            d.FieldByName(S(l.chave)).setAsFloat(ProximoValorSequencia(S(l.sequencia)));
        };
        // Runs before a row is posted and takes the codes from the vCodigo and vClassificacao
        // values, not from the row. Missing values are refused first, then the old FROM is
        // compared, the fields are filled, and last the database is asked for a duplicate. Each
        // refusal shows its message and throws Abort, which keeps the row from being posted.
        q->BeforePost = [this, &l](data::DataSet& d) {
            const QString titulo = Navir::tr(".:: Informação ::.");
            if (vCodigo_De.isEmpty()) {
                DialogService::information(Navir::tr("Código DE deve ser informado."), titulo);
                throw Abort();
            }
            if (vCodigo_Para.isEmpty()) {
                DialogService::information(Navir::tr("Código PARA deve ser informado."), titulo);
                throw Abort();
            }
            if (ibsCbs(l) && vCredito.isEmpty()) {
                DialogService::information(tr("O crédito deve ser informado."), titulo);
                throw Abort();
            }
            // PIS/COFINS codes are stored as text but compared as numbers: a stored "01" counts as
            // the same FROM code as an entry whose numeric value is 1.
            const bool pisCofins = QLatin1String(l.tipo) == QLatin1String("CST PIS/COFINS");
            const bool numerico = l.codigo == Codigo::Numero || pisCofins;
            // a row that keeps its FROM code may change (also one stored twice before)
            bool mesmoDe = false;
            // Only an edited row has an earlier FROM to compare with. For an inserted row mesmoDe
            // stays false, so the duplicate query always runs.
            if (d.State() == data::DataSetState::Edit) {
                // OldValue is the code from before the edit; the current value would not show
                // whether the user changed it.
                const QVariant antes = d.FieldByName(S(l.de)).OldValue();
                mesmoDe = numerico ? (!antes.isNull() && antes.toString().trimmed().toDouble() == codigoNumerico(vCodigo_De))
                                   : antes.toString().trimmed() == vCodigo_De.trimmed();
                // a CST IBS/CBS row's FROM is its CST and its classification
                if (ibsCbs(l))
                    mesmoDe = mesmoDe && d.FieldByName(QStringLiteral("CODIGO_CLASSIFICACAO_DE")).OldValue().toString().trimmed() ==
                                             vClassificacao_De.trimmed();
            }
            // Filled before the early return below, so a row that keeps its FROM code still
            // receives its new PARA.
            escreveCodigo(d.FieldByName(S(l.de)), vCodigo_De, l.codigo);
            escreveCodigo(d.FieldByName(S(l.para)), vCodigo_Para, l.codigo);
            if (ibsCbs(l)) {
                textoOuNulo(d.FieldByName(QStringLiteral("CODIGO_CLASSIFICACAO_DE")), vClassificacao_De);
                textoOuNulo(d.FieldByName(QStringLiteral("CODIGO_CLASSIFICACAO_PARA")), vClassificacao_Para);
                d.FieldByName(QStringLiteral("CREDITO")).setAsString(vCredito);
            }
            // Changing 5102 -> 1102 into 5102 -> 1403 ends here without a query; changing the FROM
            // to 5101 goes on to the duplicate check.
            if (mesmoDe) return;
            // an import applies one translation per code: a second row for the same FROM code is refused
            data::Query r;
            r.setDatabaseName(QStringLiteral("Data_Base"));
            r.SQL().setText(sql(S(l.query) + QStringLiteral("Repetido.sql")));
            r.ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))
                .setValue(d.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value());
            // The parameter type follows the comparison used above, so PIS/COFINS is sent as a
            // number although its column is written as text.
            if (numerico)
                r.ParamByName(QStringLiteral("CODIGO_DE")).setAsFloat(codigoNumerico(vCodigo_De));
            else
                r.ParamByName(QStringLiteral("CODIGO_DE")).setAsString(vCodigo_De.trimmed());
            // no classification is one FROM of its own: "any of the CST"
            if (ibsCbs(l))
                r.ParamByName(QStringLiteral("CLASSIFICACAO_DE"))
                    .setAsString(vClassificacao_De.trimmed().isEmpty() ? QStringLiteral(" ") : vClassificacao_De.trimmed());
            // The row's own key goes along so that the query can tell this row from the others of
            // the category.
            r.ParamByName(QStringLiteral("ID_DEPARA")).setAsFloat(d.FieldByName(S(l.chave)).AsFloat());
            r.Open();
            // The first column of the result is read as a number; anything above zero means the
            // FROM code is already taken.
            if (r.Fields(0).AsInteger() > 0) {
                DialogService::information(
                    Navir::tr("O código DE %1 já tem um código PARA nesta lista da categoria. Cada código DE pode ser traduzido uma "
                      "única vez: altere a linha existente.")
                        .arg(ibsCbs(l) ? deIbsCbs(vCodigo_De, vClassificacao_De) : vCodigo_De.trimmed()),
                    titulo);
                throw Abort();
            }
        };

        grid::DBGrid* g = grids[i];
        auto& cols = g->Columns();
        if (ibsCbs(l)) {
            // Same order as titulosListaIbsCbs. The loop stops at the grid's own column count, so
            // a grid with fewer columns is not overrun.
            const char* campos[] = {"CODIGO_CST_DE", "CODIGO_CLASSIFICACAO_DE", "DESCRICAO_DE", "CODIGO_CST_PARA",
                                    "CODIGO_CLASSIFICACAO_PARA", "DESCRICAO_PARA", "DESCRICAO_CREDITO"};
            const int larguras[] = {45, 90, 160, 45, 90, 160, 170};
            for (int c = 0; c < 7 && c < int(cols.size()); ++c) {
                cols[size_t(c)].FieldName = S(campos[c]);
                cols[size_t(c)].Width = larguras[c];
            }
            g->setDataSource(ds);
            // Sections 2 and 5 are the two descriptions. Stretching overrides their width of 160,
            // while the codes and the credit text keep the widths set above.
            g->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
            g->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
        } else {
            const char* campos[] = {l.de, l.descricaoDe, l.para, l.descricaoPara};
            for (int c = 0; c < 4 && c < int(cols.size()); ++c) {
                cols[size_t(c)].FieldName = S(campos[c]);
                // Odd positions are descriptions and get 200, even ones are codes and get 60.
                cols[size_t(c)].Width = (c % 2) ? 200 : 60;
            }
            g->setDataSource(ds);
            // the two descriptions share the width the codes leave
            g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
            g->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
        }

        QWidget* page = g->parentWidget();
        const QString sfx = S(sufixos[i]);
        SpeedButton* b[3];
        // findChild compares names with case, and the PIS/COFINS delete button is named with a
        // small "e", hence the exception for index 3.
        const QString nomes[] = {QStringLiteral("b_Adiciona_") + sfx, QStringLiteral("b_Modifica_") + sfx,
                                 (i == 3 ? QStringLiteral("b_exclui_") : QStringLiteral("b_Exclui_")) + sfx};
        for (int k = 0; k < 3; ++k) {
            // The result is used at once, so the grid's parent must contain all three buttons
            // under exactly these names.
            b[k] = page->findChild<SpeedButton*>(nomes[k]);
            *botoes[i][k] = b[k];
            b[k]->setEnabled(true);
        }
        // The handlers copy tipo, since the local string is gone once this turn of the loop ends.
        b[0]->OnClick = [this, tipo] { adicionaDePara(tipo); };
        b[1]->OnClick = [this, tipo] { modificaDePara(tipo); };
        b[2]->OnClick = [this, tipo] { excluiDePara(tipo); };
        // Double-click and the menu items press the buttons instead of calling the methods, so
        // every route into an action passes through the button's handler.
        g->OnDblClick = [m = b[1]] { m->Click(); };

        auto* menu = new PopupMenu(S(l.menu), this);
        menu->addItem(QStringLiteral("Adiciona_") + sfx, Navir::tr("Adiciona"), QKeySequence(Qt::Key_Insert), [a = b[0]] { a->Click(); });
        menu->addItem(QStringLiteral("Modifica_") + sfx, Navir::tr("Modifica"), QKeySequence(Qt::Key_Return), [m = b[1]] { m->Click(); });
        menu->addItem(QStringLiteral("Exclui_") + sfx, Navir::tr(l.excluiCaption), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                      [e = b[2]] { e->Click(); });
        menu->attachTo(g);
        *menus[i] = menu;
    }
    // in a list the list's own Ins (add a row) wins over the form's Ins ("&Novo"), as the menu of
    // the focused control comes first
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        if (!isVisible()) return;  // also while the editor is being destroyed and its menus are gone
        // Focus may sit on a child of the grid, such as its viewport or a cell editor, so
        // descendants count as being in the list too.
        bool naLista = false;
        for (grid::DBGrid* g : {grd_NatOperacao, grd_CstIcms, grd_CstIpi, grd_CstPisCofins, grd_IbsCbs})
            if (agora && (agora == g || g->isAncestorOf(agora))) naLista = true;
        // An empty sequence takes Ins away from the form's menu item while a list has the focus;
        // leaving the list gives it back.
        const QKeySequence ins = naLista ? QKeySequence() : QKeySequence(Qt::Key_Insert);
        if (Novo1 && Novo1->shortcut() != ins) Novo1->setShortcut(ins);
    });
    // the page control shows the CST PIS/COFINS menu on a right click of its own (no keys of its own)
    PgC_ImportacaoXML->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal's position is relative to the page control, whereas a popup needs screen
    // coordinates.
    connect(PgC_ImportacaoXML, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { Pop_CstPisCofins->popup(PgC_ImportacaoXML->mapToGlobal(p)); });
}

// Loads the lists for the category now in the main table. It can be called again whenever that
// category or its stored rows change, as copiaGravada does after a copy is saved.
void TF_Categoria_Nota_Entrada_Detalhe::abreListasDePara() {
    // the order the showing sequence has always used
    for (data::DataSet* q : {q_NatOperacao, q_CSTICMS, q_CstPisCofins, q_CSTIPI, q_IbsCbs}) {
        // Closing first makes Open run the query again with the new key instead of keeping the
        // previous category's rows.
        q->Close();
        q->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))
            .setValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value());
        q->Open();
    }
    // a view-only opening offers no action that writes
    for (SpeedButton* b : {b_Adiciona_IbsCbs, b_Modifica_IbsCbs, b_Exclui_IbsCbs}) b->setEnabled(!SomenteConsulta());
}

// Adds an empty row through the dialog. The type is resolved before Grava, so an unknown list
// saves nothing.
void TF_Categoria_Nota_Entrada_Detalhe::adicionaDePara(const QString& tipo) {
    recusaSeConsulta();
    if (!editado() || MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).IsNull()) return;
    data::DataSet* q = listaDePara(tipo);
    if (!q) return;
    // the category exists in the database before its first row
    Grava();
    // Grava ends the edit, so Altera takes the category back into editing before the dialog opens.
    // The order cannot be swapped.
    Altera();
    dialogo(tipo)->NovoRegistro(q);
}

// As the method above, but with the FROM code already filled in, for codes picked in the preview
// or the summary.
void TF_Categoria_Nota_Entrada_Detalhe::adicionaDePara(const QString& tipo, const QString& codigoDe) {
    recusaSeConsulta();
    if (!editado() || MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).IsNull()) return;
    data::DataSet* q = listaDePara(tipo);
    if (!q) return;
    Grava();
    Altera();
    TF_AdicionaDEPARA* d = dialogo(tipo);
    // Abort is swallowed on purpose and the dialog still opens below. Any other exception discards
    // the half-filled dialog and goes on to the caller, so NovoRegistro is not reached.
    try {
        d->preencheDE(codigoDe);
    } catch (const Abort&) {
        // the code was refused with its message; the user corrects it in the dialog
    } catch (...) {
        descartaDialogo();
        throw;
    }
    d->NovoRegistro(q);
}

// Loads the current row into the dialog, runs the dialog's own checks on it and only then opens it
// for change.
void TF_Categoria_Nota_Entrada_Detalhe::modificaDePara(const QString& tipo) {
    recusaSeConsulta();
    if (!editado() || MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).IsNull()) return;
    data::DataSet* q = listaDePara(tipo);
    const Lista* l = listaDoTipo(tipo);
    // Besides a known type, there must be an open list with a row to act on; otherwise the request
    // is dropped without a message.
    if (!q || !l || !q->Active() || q->IsEmpty()) return;
    TF_AdicionaDEPARA* d = dialogo(tipo);
    // Here Abort also ends the action, unlike when a code is added: the handler below catches
    // everything, discards the dialog and throws again.
    try {
        // Both codes are set before either Exit check runs, so a check that looks at the other
        // field finds this row's value and not one left from earlier use.
        d->edt_CodigoDE->setText(q->FieldByName(S(l->de)).AsString());
        d->edt_CodigoPara->setText(q->FieldByName(S(l->para)).AsString());
        if (ibsCbs(*l)) {
            d->edt_ClassificacaoDE->setText(q->FieldByName(QStringLiteral("CODIGO_CLASSIFICACAO_DE")).AsString().trimmed());
            d->edt_ClassificacaoPara->setText(q->FieldByName(QStringLiteral("CODIGO_CLASSIFICACAO_PARA")).AsString().trimmed());
            d->escolheCredito(q->FieldByName(QStringLiteral("CREDITO")).AsString());
        }
        // For PIS/COFINS the PARA check runs before the DE check, the other way round from the
        // other lists. If both codes would be refused, this order decides which refusal comes
        // first.
        if (tipo == QLatin1String("CST PIS/COFINS")) {
            d->edt_CodigoParaExit();
            d->edt_CodigoDEExit();
        } else {
            d->edt_CodigoDEExit();
            d->edt_CodigoParaExit();
        }
    } catch (...) {
        // a check that failed ends the modification; no dialog of this kind is left behind
        descartaDialogo();
        // Passing the exception on keeps AlteraRegistro from running with a dialog that has just
        // been freed.
        throw;
    }
    d->AlteraRegistro(q);
}

// Deletes the current row through the dialog class without filling in its fields. Nothing happens
// if the list is closed or empty, or the category is not being edited.
void TF_Categoria_Nota_Entrada_Detalhe::excluiDePara(const QString& tipo) {
    recusaSeConsulta();
    data::DataSet* q = listaDePara(tipo);
    if (!q || !q->Active() || q->IsEmpty()) return;
    // a category only viewed changes nothing, its lists included
    if (!editado()) return;
    TF_AdicionaDEPARA* d = dialogo(tipo);
    try {
        // The dialog serves only to carry out this call, so it is discarded whether the deletion
        // succeeds or throws; a failure still reaches the caller.
        d->ExcluiRegistro(q, true, 0);
    } catch (...) {
        descartaDialogo();
        throw;
    }
    descartaDialogo();
}
