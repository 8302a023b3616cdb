// The child lists of the category editor that are written row by row, outside the category's own
// save: permitted users, states of interstate transport (CT-e), the transport-document complement
// for PIS/COFINS and the EFD adjustments per state.
#include "U_Categoria_Nota_Entrada_Detalhe.h"
#include "data/DataSet.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "dbctrls/DBControls.h"
#include "dbctrls/GridViews.h"
#include "grid/DataGrid.h"
#include "lookup/LookupDialogs.h"
#include "routines/Rotinas.h"
#include "ui/Abort.h"
#include "ui/DialogService.h"
#include "ui/PageControl.h"
#include "ui/SpeedButton.h"
#include <QEvent>
#include <memory>
#include "i18n/Tr.h"

namespace {

// Builds the child lists of the editor as queries whose statements come from text resources, shows
// them in grids and writes their changes. In three of them the dataset events do the work: an
// insert fills in the keys, and a post or delete applies the cached change at once and refreshes
// the buttons that depend on it. The user list runs its own insert and delete statements and is
// then read again. criaListas has to run before protegeListas, the grid builders and ligaListas,
// which use what it creates; abreListas then loads the rows of the current category. A refused row
// stops its post by throwing Abort.
QString S(const char* s) { return QString::fromUtf8(s); }
QString sql(const QString& name) { return TextoRecurso(name); }

// Creates a query and its data source with the same owner; the query is returned and the source
// comes back through the reference. The object name also selects the statement, so "Qr_Finalidade"
// loads "Qr_Finalidade.sql", and renaming one without the other leaves the list with no statement
// of its own.
data::DataSet* lista(QObject* owner, const char* name, data::DataSource*& source, const char* sourceName) {
    auto* q = new data::Query(owner);
    q->setObjectName(S(name));
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql(S(name) + QStringLiteral(".sql")));
    source = new data::DataSource(owner);
    source->setObjectName(S(sourceName));
    source->setDataSet(q);
    return q;
}

// Cached updates through an update object whose statements are resources named after it.
data::UpdateSQL* atualizacao(data::DataSet* q, const char* name, bool modifica) {
    // The update object gets the parent of the query, so both have the same owner.
    auto* u = new data::UpdateSQL(q->parent());
    u->setObjectName(S(name));
    u->InsertSQL().setText(sql(QStringLiteral("update/%1.InsertSQL.sql").arg(S(name))));
    u->DeleteSQL().setText(sql(QStringLiteral("update/%1.DeleteSQL.sql").arg(S(name))));
    // A list created with modifica false has no update statement, so its rows can only be inserted
    // or deleted. The state exceptions work this way, behind a read-only grid.
    if (modifica) u->ModifySQL().setText(sql(QStringLiteral("update/%1.ModifySQL.sql").arg(S(name))));
    q->setCachedUpdates(true);
    q->setUpdateObject(u);
    return u;
}

// Writes the cached changes of a list in one transaction; on failure nothing is written and the
// changes stay cached, so the user can try again.
void gravaLista(data::DataSet& q) {
    data::Database* db = q.database();
    // A transaction is started only when none is running. Inside one that is already open, the
    // changes are applied but commit and rollback stay with whoever opened it.
    const bool propria = db && !db->InTransaction();
    if (propria) db->StartTransaction();
    try {
        q.ApplyUpdates();
        if (propria) db->Commit();
    } catch (...) {
        // InTransaction is asked again because the failure may have come from Commit itself, when
        // the transaction may already be over. The exception then goes on to the code that posted
        // or deleted the row.
        if (propria && db->InTransaction()) db->Rollback();
        throw;
    }
    // Runs only once the updates have been applied without an exception. Clearing the cache any
    // earlier would lose the changes that a failed write has to keep.
    q.CommitUpdates();
}

// A query without an owner, for a single check: the unique_ptr frees it when the caller's scope
// ends. As in lista, the name selects the statement resource.
std::unique_ptr<data::Query> consulta(const QString& nome) {
    auto q = std::make_unique<data::Query>();
    q->setObjectName(nome);
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql(nome + QStringLiteral(".sql")));
    return q;
}

// A null dataset counts as not being edited, and a row just inserted counts the same as an
// existing one under change.
bool editando(const data::DataSet* q) {
    return q && (q->State() == data::DataSetState::Edit || q->State() == data::DataSetState::Insert);
}

// A typed code as a number; false for anything else.
bool numero(const QString& texto, double& out) {
    bool ok = false;
    QString t = texto.trimmed();
    // Both decimal signs are accepted: "12,5" becomes "12.5" and gives 12.5. There is no support
    // for thousands separators, since "1.234,5" becomes "1.234.5" and is rejected.
    t.replace(u',', u'.');
    out = t.toDouble(&ok);
    return ok && !t.isEmpty();
}

// A function rather than a constant, so the text is translated each time it is asked for and not
// once at program start.
QString kExcluir() { return Navir::tr("Deseja excluir o registro?"); }

// Runs an action when the watched widget hides.
class AoEsconder : public QObject {
public:
    // The parent is also the widget to watch. The object only stores it, so the caller still has
    // to install it as an event filter; being a child of the widget, it is deleted together with
    // it.
    AoEsconder(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == parent() && e->type() == QEvent::Hide) f_();
        // Returning false lets the hide event go on to the widget, so the action comes in addition
        // to the normal handling.
        return false;
    }

private:
    std::function<void()> f_;
};

} // namespace

// The key that ties each child row to its category. It is 0 while the main table is missing or
// closed, so a list opened at that moment asks for category 0.
double TF_Categoria_Nota_Entrada_Detalhe::chaveCategoria() const {
    return MainTable && MainTable->Active() ? MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat() : 0;
}

// A child row is written to the database on its own and carries the category's key, so pending
// changes of the category are saved first. The table is put back into edit afterwards, so the user
// can go on with the category. If Grava throws, the caller stops too and no child row is added.
void TF_Categoria_Nota_Entrada_Detalhe::gravaCategoriaAntes() {
    recusaSeConsulta();
    if (!editado()) return;
    Grava();
    MainTable->Edit();
}

// ------------------------------------------------------------------------------------ datasets

void TF_Categoria_Nota_Entrada_Detalhe::criaListas() {
    // Makes a handler that reads the key each time the query opens, not when the handler is
    // created. Closing and opening a list is therefore enough to move it to another category. The
    // parameter name is copied into the handler, which outlives this method.
    auto categoria = [this](const char* param) {
        return [this, p = S(param)](data::DataSet& q) { q.ParamByName(p).setAsFloat(chaveCategoria()); };
    };

    // users: rows written by statements of their own, the list only shows them
    qryCategoriaEntradaUsuario = lista(this, "qryCategoriaEntradaUsuario", dsCategoriaEntradaUsuario, "dsCategoriaEntradaUsuario");
    // Typing in the grid must not put the list into edit, because it has no update object to write
    // a change with.
    dsCategoriaEntradaUsuario->setAutoEdit(false);
    qryCategoriaEntradaUsuario->BeforeOpen = categoria("sequencial_categoria_entrada");

    // states of interstate transport
    Q_CategoriaExcecaoUfCfop = lista(this, "Q_CategoriaExcecaoUfCfop", DS_CategoriaExcecaoUfCfop, "DS_CategoriaExcecaoUfCfop");
    UP_CategoriaExcecaoUfCfop = atualizacao(Q_CategoriaExcecaoUfCfop, "UP_CategoriaExcecaoUfCfop", false);
    Q_CategoriaExcecaoUfCfop->BeforeOpen = categoria("sequencial_categoria_entrada");
    // The delete button depends on whether there are rows, so the rule runs after every opening as
    // well as after each write.
    Q_CategoriaExcecaoUfCfop->AfterOpen = [this](data::DataSet&) { regraExcluiExcecaoUf(); };
    // The row gets its own id and the category's key as soon as it is inserted, so whoever adds a
    // row only fills in the remaining fields.
    Q_CategoriaExcecaoUfCfop->AfterInsert = [this](data::DataSet& q) {
        q.FieldByName(QStringLiteral("ID_CATEGORIA_EXCECAO_UF_CFOP"))
            .setAsFloat(ProximoValorSequencia(QStringLiteral("NAVIR_MAT.SQ_CATEGORIA_EXCECAO_UF_CFOP")));
        q.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(chaveCategoria());
    };
    // One handler serves both events, so each posted or deleted row reaches the database straight
    // away. The button rule comes after the write and is skipped when the write fails.
    Q_CategoriaExcecaoUfCfop->AfterPost = Q_CategoriaExcecaoUfCfop->AfterDelete = [this](data::DataSet& q) {
        gravaLista(q);
        regraExcluiExcecaoUf();
    };

    // transport-document complement
    Q_NaturezaFrete = lista(this, "Q_NaturezaFrete", DS_NaturezaFrete, "DS_NaturezaFrete");
    // Unlike the other two editable lists, this one has no BeforeOpen handler for the category's
    // key; abreListas sets its parameter.
    Q_CAT_ENTRADA_NAT_FRETE = lista(this, "Q_CAT_ENTRADA_NAT_FRETE", DS_CAT_ENTRADA_NAT_FRETE, "DS_CAT_ENTRADA_NAT_FRETE");
    UPD_CAT_ENTRADA_NAT_FRETE = atualizacao(Q_CAT_ENTRADA_NAT_FRETE, "UPD_CAT_ENTRADA_NAT_FRETE", true);
    // NATUREZA_FRETE is not typed into the row: it shows the descricao of the Q_NaturezaFrete
    // record whose codigo equals id_natureza_frete. Q_NaturezaFrete therefore has to be open
    // before this list, an order that abreListas keeps.
    Q_CAT_ENTRADA_NAT_FRETE->AddLookupField(QStringLiteral("id_natureza_frete"), Q_NaturezaFrete, QStringLiteral("codigo"),
                                            QStringLiteral("NATUREZA_FRETE"), QStringLiteral("descricao"));
    Q_CAT_ENTRADA_NAT_FRETE->AfterInsert = [this](data::DataSet& q) {
        q.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(chaveCategoria());
        // The id of this list comes from a query that returns it in "valor", not from a named
        // sequence as in the other two lists.
        auto proximo = consulta(QStringLiteral("Qr_ProximoNatFrete"));
        proximo->Open();
        q.FieldByName(QStringLiteral("ID_CATEGORIA_ENTRADA_NAT_FRETE")).setAsFloat(proximo->FieldByName(QStringLiteral("valor")).AsFloat());
    };
    Q_CAT_ENTRADA_NAT_FRETE->AfterPost = Q_CAT_ENTRADA_NAT_FRETE->AfterDelete = [](data::DataSet& q) { gravaLista(q); };

    // EFD adjustments per state
    Qr_Finalidade = lista(this, "Qr_Finalidade", DS_Finalidade, "DS_Finalidade");
    Qr_Categoria_Ajustes_efd = lista(this, "Qr_Categoria_Ajustes_efd", DS_Categoria_Ajustes_efd, "DS_Categoria_Ajustes_efd");
    Upd_Categoria_Ajustes_efd = atualizacao(Qr_Categoria_Ajustes_efd, "Upd_Categoria_Ajustes_efd", true);
    Qr_Categoria_Ajustes_efd->BeforeOpen = categoria("sequencial_categoria_entrada");
    Qr_Categoria_Ajustes_efd->AfterOpen = [this](data::DataSet&) { regraExcluiAjuste(); };
    Qr_Categoria_Ajustes_efd->AfterInsert = [this](data::DataSet& q) {
        q.FieldByName(QStringLiteral("ID_CATEGORIA_AJUSTES_EFD"))
            .setAsFloat(ProximoValorSequencia(QStringLiteral("NAVIR_MAT.SQ_CATEGORIA_AJUSTES_EFD")));
        q.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(chaveCategoria());
        // A new adjustment starts with a purpose already filled in, so the cursor can go straight
        // to the adjustment code when a row is added.
        q.FieldByName(QStringLiteral("FINALIDADE")).setAsString(QStringLiteral("CP"));
    };
    // Checks the row before it enters the cache. recusaAjuste does not return, so the first failed
    // check ends the post and the later ones can rely on it: the history is looked up only when
    // its code is filled in, and duplicates are searched for only when everything else is valid.
    Qr_Categoria_Ajustes_efd->BeforePost = [this](data::DataSet& q) {
        auto texto = [&q](const char* c) { return q.FieldByName(S(c)).AsString().trimmed(); };
        const QString finalidade = texto("FINALIDADE");
        if (finalidade.isEmpty())
            recusaAjuste(int(DialogIcon::Information), Navir::tr("O campo Finalidade deve ser informado!"), Navir::tr("Finalidade"));
        // The lookup below needs the list of purposes loaded; on a closed list it could not tell
        // an unknown code from a known one.
        if (!Qr_Finalidade->Active()) Qr_Finalidade->Open();
        if (Qr_Finalidade->Lookup(QStringLiteral("CODIGO_FINALIDADE"), {finalidade}, QStringLiteral("CODIGO_FINALIDADE")).isNull()) {
            // The description belonged to another code, so it is cleared before the refusal and
            // does not stay beside one that is not registered.
            q.FieldByName(QStringLiteral("DESCRICAO_FINALIDADE")).Clear();
            recusaAjuste(int(DialogIcon::Warning), Navir::tr("Finalidade não cadastrada."), Navir::tr("Finalidade"));
        }
        if (texto("CODIGO_AJUSTE").isEmpty())
            recusaAjuste(int(DialogIcon::Information), Navir::tr("O campo Código Ajuste Doc. Fiscal deve ser informado!"),
                         Navir::tr("Código Ajuste Doc. Fiscal"));
        if (texto("CODIGO_AJUSTE_APURACAO").isEmpty())
            recusaAjuste(int(DialogIcon::Information), Navir::tr("O campo Código Ajuste Apuração ICMS deve ser informado!"),
                         Navir::tr("Código Ajuste Apuração ICMS"));
        const QString historico = texto("ID_HISTORICO_ICMS");
        if (historico.isEmpty())
            recusaAjuste(int(DialogIcon::Information), Navir::tr("O campo Histórico ICMS deve ser informado!"), Navir::tr("Código"));
        // The code is checked against the database even if the grid has validated it before,
        // because a row can also be posted without passing through that column's validation.
        auto h = consulta(QStringLiteral("Qr_HistoricoExiste"));
        h->ParamByName(QStringLiteral("id_historico_icms")).setAsFloat(q.FieldByName(QStringLiteral("ID_HISTORICO_ICMS")).AsFloat());
        h->Open();
        if (h->IsEmpty()) {
            q.FieldByName(QStringLiteral("DESCRICAO_ICMS")).Clear();
            recusaAjuste(int(DialogIcon::Warning), Navir::tr("Histórico ICMS ") + historico + Navir::tr(" não é válido."), Navir::tr("Histórico ICMS"));
        }
        // The electricity purpose "EE" takes only histories whose extra_apuracao is not 0. A
        // history with 0 is refused here for "EE" but passes this check for "CP".
        if (finalidade == QLatin1String("EE") && h->FieldByName(QStringLiteral("extra_apuracao")).AsFloat() == 0) {
            q.FieldByName(QStringLiteral("DESCRICAO_ICMS")).Clear();
            recusaAjuste(int(DialogIcon::Warning),
                         Navir::tr("Para a finalidade \"Nota de Energia Elétrica\", somente é permitido utilizar o Histórico ICMS do tipo "
                           "\"Extra-Apuração."),
                         Navir::tr("Histórico ICMS"));
        }
        // Comes last because it compares the whole combination. The row's own id is handed over
        // together with the values, and for purpose "D" the history counts as well, which is why
        // the message differs for it.
        if (AjusteDuplicado(finalidade, texto("UF"), q.FieldByName(QStringLiteral("ID_HISTORICO_ICMS")).Value(),
                            q.FieldByName(QStringLiteral("ID_CATEGORIA_AJUSTES_EFD")).AsFloat(),
                            q.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat()))
            recusaAjuste(int(DialogIcon::Warning),
                         finalidade == QLatin1String("D")
                             ? Navir::tr("Atenção! já existe Ajustes cadastrado para a Finalidade, UF com Histórico ICMS para o mesmo \"Tipo\", "
                                 "\"Extorno\" e \"Extra-Apuração\" informada.")
                             : Navir::tr("Atenção! já existe Ajustes cadastrado para a Finalidade e UF informada."),
                         Navir::tr("Finalidade"));
    };
    // The cached row is written first and the delete button is set afterwards, so deleting the
    // last row turns the button off.
    Qr_Categoria_Ajustes_efd->AfterPost = Qr_Categoria_Ajustes_efd->AfterDelete = [this](data::DataSet& q) {
        gravaLista(q);
        regraExcluiAjuste();
    };
}

// ------------------------------------------------------------------------------------ grids

dbctrls::GridBandedTableView* TF_Categoria_Nota_Entrada_Detalhe::criaGradeExcecaoUf(QWidget* parent) {
    auto* g = new dbctrls::GridBandedTableView(parent);
    g->setObjectName(QStringLiteral("grd_CategoriaExcecaoUfCfop"));
    g->addBand(QString());
    g->setBandHeaderVisible(false);
    // Rows come only from the include button, which looks up the state and its name, and leave
    // only through the delete button.
    g->setReadOnly(true);
    g->setAlternatingRowColors(true);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setColumnAutoWidth(true);
    // The id and the category's key are columns of the grid but stay hidden, as they mean nothing
    // to the user.
    g->addColumn(QStringLiteral("ID"), QStringLiteral("ID_CATEGORIA_EXCECAO_UF_CFOP"))->Visible = false;
    g->addColumn(QString::fromUtf8(QT_TRANSLATE_NOOP("Navir", "Categoria")), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->Visible = false;
    g->addColumn(QStringLiteral("UF"), QStringLiteral("UF"), 40);
    g->addColumn(QString::fromUtf8(QT_TRANSLATE_NOOP("Navir", "Nome")), QStringLiteral("NOME_UF"), 160);
    g->columnsChanged();
    g->setDataSource(DS_CategoriaExcecaoUfCfop);
    return g;
}

// Only the purpose, the two adjustment codes and the history code can be changed here. The state
// is chosen when the row is added, and the history's description follows its code.
dbctrls::GridBandedTableView* TF_Categoria_Nota_Entrada_Detalhe::criaGradeAjustes(QWidget* parent) {
    auto* g = new dbctrls::GridBandedTableView(parent);
    g->setObjectName(QStringLiteral("Grid_TabelaAjustes"));
    g->addBand(QString::fromUtf8(QT_TRANSLATE_NOOP("Navir", "Ajustes")));
    g->setBandHeaderVisible(true);
    g->setColumnAutoWidth(true);
    dbctrls::GridColumn* fin = g->addColumn(QString::fromUtf8(QT_TRANSLATE_NOOP("Navir", "Finalidade")), QStringLiteral("FINALIDADE"), 150);
    // The row stores the purpose's code while the cell shows its description, taken from
    // DS_Finalidade, so that source needs its rows loaded for the text to appear.
    fin->Kind = dbctrls::ColumnKind::Lookup;
    fin->ListSource = DS_Finalidade;
    fin->KeyField = QStringLiteral("CODIGO_FINALIDADE");
    fin->ListField = QStringLiteral("DESCRICAO_FINALIDADE");
    dbctrls::GridColumn* uf = g->addColumn(QStringLiteral("UF"), QStringLiteral("UF"), 36);
    uf->ReadOnly = true;
    // The cursor skips the state when moving through the row, since it cannot be changed there.
    uf->Focusable = false;
    g->addColumn(QString::fromUtf8(QT_TRANSLATE_NOOP("Navir", "Código Ajuste Doc. Fiscal")), QStringLiteral("CODIGO_AJUSTE"), 120);
    g->addColumn(QString::fromUtf8(QT_TRANSLATE_NOOP("Navir", "Código Ajuste Apuração ICMS")), QStringLiteral("CODIGO_AJUSTE_APURACAO"), 120);
    dbctrls::GridColumn* cod = g->addColumn(QString::fromUtf8(QT_TRANSLATE_NOOP("Navir", "Código")), QStringLiteral("ID_HISTORICO_ICMS"), 60);
    cod->Kind = dbctrls::ColumnKind::ButtonEdit;
    cod->OnButtonClick = [this](int, int) { View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick(); };
    cod->OnValidate = [this](QVariant& value, QString&, bool&) {
        // A rejected code is turned into an Abort, which keeps the grid from going on with the
        // value. The user has already seen the warning by then.
        if (!View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(value)) throw Abort();
    };
    dbctrls::GridColumn* desc = g->addColumn(QString::fromUtf8(QT_TRANSLATE_NOOP("Navir", "Histórico ICMS")), QStringLiteral("DESCRICAO_ICMS"), 200);
    desc->ReadOnly = true;
    g->columnsChanged();
    g->setDataSource(DS_Categoria_Ajustes_efd);
    return g;
}

dbctrls::GridTableView* TF_Categoria_Nota_Entrada_Detalhe::criaGradeComplemento(QWidget* parent) {
    auto* g = new dbctrls::GridTableView(parent);
    g->setObjectName(QStringLiteral("DBGrid1"));
    // The two code columns share one button handler. It tells them apart by the field of the
    // focused column, so these field names have to match the ones compared in
    // DBGrid1EditButtonClick.
    for (auto [caption, field, width] : {std::tuple{QT_TRANSLATE_NOOP("Navir", "Base de Crédito"), "CODIGO_CREDITO", 110},
                                         std::tuple{QT_TRANSLATE_NOOP("Navir", "Situação Tributária"), "CODIGO_SITUACAO_PIS_COFINS", 120}}) {
        dbctrls::GridColumn* c = g->addColumn(S(caption), S(field), width);
        c->Kind = dbctrls::ColumnKind::ButtonEdit;
        c->OnButtonClick = [this](int, int) { DBGrid1EditButtonClick(); };
    }
    dbctrls::GridColumn* nat = g->addColumn(QString::fromUtf8(QT_TRANSLATE_NOOP("Navir", "Natureza Frete")), QStringLiteral("NATUREZA_FRETE"), 420);
    nat->Kind = dbctrls::ColumnKind::Lookup;
    nat->ListSource = DS_NaturezaFrete;
    nat->KeyField = QStringLiteral("codigo");
    nat->ListField = QStringLiteral("descricao");
    g->columnsChanged();
    g->setColumnAutoWidth(true);  // the natures' descriptions are long
    g->setDataSource(DS_CAT_ENTRADA_NAT_FRETE);
    // The grid opens up for typing only when the add button is used, and abreListas closes it
    // again whenever the lists are loaded.
    g->setReadOnly(true);
    return g;
}

// Has to run after criaListas: it wraps the handlers that exist at that moment, and a handler
// assigned later would replace the wrapper together with its check. The user list is not among the
// datasets because its rows are written by separate statements, whose two button handlers make the
// same check themselves.
void TF_Categoria_Nota_Entrada_Detalhe::protegeListas() {
    // a view-only opening writes nothing, whatever path a row takes
    for (data::DataSet* q : {Q_CategoriaExcecaoUfCfop, Q_CAT_ENTRADA_NAT_FRETE, Qr_Categoria_Ajustes_efd, q_NatOperacao, q_CSTICMS,
                             q_CSTIPI, q_CstPisCofins}) {
        // The event is reached through its address so that it can be replaced in place. The
        // earlier handler is copied into the new one and still runs after the check; for the
        // adjustments that keeps the BeforePost validation.
        for (data::DataSet::Event* e : {&q->BeforeInsert, &q->BeforeEdit, &q->BeforeDelete, &q->BeforePost}) {
            *e = [this, antes = *e](data::DataSet& d) {
                recusaSeConsulta();
                if (antes) antes(d);
            };
        }
    }
}

void TF_Categoria_Nota_Entrada_Detalhe::ligaListas() {
    // The grid must already have its first column, which is only tied to a field here.
    grdUsuarios->Columns()[0].FieldName = QStringLiteral("USUARIO");
    grdUsuarios->Columns()[0].Width = 260;
    grdUsuarios->columnsChanged();
    grdUsuarios->setDataSource(dsCategoriaEntradaUsuario);
    btnAdiciona->OnClick = [this] { btnAdicionaClick(); };
    btnExclui->OnClick = [this] { btnExcluiClick(); };
    btnIncluirPermitiAquisicaoServicoTransporteInterestadual->OnClick = [this] {
        btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick();
    };
    btnExcluirPermitiAquisicaoServicoTransporteInterestadual->OnClick = [this] {
        btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick();
    };
    btn_AddComplemento->OnClick = [this] { btn_AddComplementoClick(); };
    btn_ExcluirComplemento->OnClick = [this] { btn_ExcluirComplementoClick(); };
    btn_AddComplemento->setEnabled(true);
    btn_ExcluirComplemento->setEnabled(true);
    Spb_AdicionarBeneficioFiscal->OnClick = [this] { Spb_AdicionarBeneficioFiscalClick(); };
    Spb_ExcluirBeneficioFiscal->OnClick = [this] { Spb_ExcluirBeneficioFiscalClick(); };
    // Only the add button is enabled here. Its delete counterpart is left to regraExcluiAjuste,
    // which looks at the rows each time the list opens or changes.
    Spb_AdicionarBeneficioFiscal->setEnabled(true);
    // a row left unposted goes with the editor, so the next opening does not check or write it
    installEventFilter(new AoEsconder(this, [this] {
        for (data::DataSet* q : {Qr_Categoria_Ajustes_efd, Q_CAT_ENTRADA_NAT_FRETE, Q_CategoriaExcecaoUfCfop})
            if (editando(q)) q->Cancel();
    }));
}

// ------------------------------------------------------------------------------------ showing

void TF_Categoria_Nota_Entrada_Detalhe::abreListas() {
    abreUsuarios();
    Q_CategoriaExcecaoUfCfop->Close();
    Q_CategoriaExcecaoUfCfop->Open();
    // The freight natures do not depend on the category, so they are loaded once and kept. They
    // come before the complement list, whose lookup field reads from them.
    if (!Q_NaturezaFrete->Active()) Q_NaturezaFrete->Open();
    Q_CAT_ENTRADA_NAT_FRETE->Close();
    Q_CAT_ENTRADA_NAT_FRETE->SQL().setText(sql(QStringLiteral("Q_CAT_ENTRADA_NAT_FRETE.sql")));
    // Takes the place of the BeforeOpen handler this list does not have, so the key must be set
    // before every opening that is meant for another category.
    Q_CAT_ENTRADA_NAT_FRETE->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(chaveCategoria());
    Q_CAT_ENTRADA_NAT_FRETE->Open();
    // Adding a row unlocks the grid; loading a category locks it again.
    DBGrid1->setReadOnly(true);
    Qr_Finalidade->Close();
    // The purposes are read again before the adjustments, so that their column can show
    // descriptions as soon as the rows appear.
    Qr_Finalidade->Open();
    abreAjustes();
}

void TF_Categoria_Nota_Entrada_Detalhe::abreUsuarios() {
    qryCategoriaEntradaUsuario->Close();
    qryCategoriaEntradaUsuario->Open();
}

void TF_Categoria_Nota_Entrada_Detalhe::abreAjustes() {
    Qr_Categoria_Ajustes_efd->Close();
    Qr_Categoria_Ajustes_efd->Open();
}

// The delete button needs at least one row and an editor that is not view-only. It is set again
// after each opening and each write of the list.
void TF_Categoria_Nota_Entrada_Detalhe::regraExcluiAjuste() {
    Spb_ExcluirBeneficioFiscal->setEnabled(!SomenteConsulta() && Qr_Categoria_Ajustes_efd->Active() && !Qr_Categoria_Ajustes_efd->IsEmpty());
}

// Besides a row to delete, the category must have interstate transport ticked. With three states
// listed and the option off, the button stays disabled.
void TF_Categoria_Nota_Entrada_Detalhe::regraExcluiExcecaoUf() {
    btnExcluirPermitiAquisicaoServicoTransporteInterestadual->setEnabled(
        !SomenteConsulta() && marcado("PERMITIR_TRANSP_INTERESTADUAL") && Q_CategoriaExcecaoUfCfop->Active() && !Q_CategoriaExcecaoUfCfop->IsEmpty());
}

// Does nothing when no row is pending. Otherwise the post goes through the BeforePost checks, and
// a refused row throws Abort, which also ends whatever the caller was about to do.
void TF_Categoria_Nota_Entrada_Detalhe::postaAjuste() {
    if (editando(Qr_Categoria_Ajustes_efd)) Qr_Categoria_Ajustes_efd->Post();
}

// Writes a pending complement row at once, since AfterPost applies the cached change.
void TF_Categoria_Nota_Entrada_Detalhe::postaComplemento() {
    if (editando(Q_CAT_ENTRADA_NAT_FRETE)) Q_CAT_ENTRADA_NAT_FRETE->Post();
}

// ------------------------------------------------------------------------------------ users

void TF_Categoria_Nota_Entrada_Detalhe::btnAdicionaClick() {
    recusaSeConsulta();
    // The new permission refers to the category's key, so the category is saved before the search
    // opens. Cancelling the search does not undo that save.
    gravaCategoriaAntes();
    TF_PesquisaGlobal* p = F_PesquisaGlobal;
    p->Query->Close();
    p->Query->SQL().setText(sql(QStringLiteral("PesquisaUsuarios.sql")));
    p->Query->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(chaveCategoria());
    p->ResultField = 1;
    p->WordSearch = true;
    const QVariant usuario = p->Open();
    // A null result means that no user was chosen, and nothing is written.
    if (usuario.isNull()) return;
    data::Query ins;
    ins.setDatabaseName(QStringLiteral("Data_Base"));
    ins.SQL().setText(sql(QStringLiteral("update/Ins_CategoriaEntradaUsuario.sql")));
    ins.ParamByName(QStringLiteral("USUARIO")).setAsString(usuario.toString());
    ins.ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(chaveCategoria());
    ins.ExecSQL();
    // The insert bypasses the list's dataset, so the list has to be read again to show the new
    // row.
    abreUsuarios();
}

// Deletes the permission on the list's current row. The emptiness check comes before the question,
// so the user is not asked about a row that does not exist.
void TF_Categoria_Nota_Entrada_Detalhe::btnExcluiClick() {
    recusaSeConsulta();
    if (!qryCategoriaEntradaUsuario->Active() || qryCategoriaEntradaUsuario->IsEmpty()) return;
    if (DialogService::confirm(kExcluir()) != mrYes) return;
    data::Query del;
    del.setDatabaseName(QStringLiteral("Data_Base"));
    del.SQL().setText(sql(QStringLiteral("update/Del_CategoriaEntradaUsuario.sql")));
    del.ParamByName(QStringLiteral("ID_CATEGORIA_ENTRADA_USUARIO"))
        .setAsFloat(qryCategoriaEntradaUsuario->FieldByName(QStringLiteral("ID_CATEGORIA_ENTRADA_USUARIO")).AsFloat());
    del.ExecSQL();
    abreUsuarios();
}

// ------------------------------------------------------------------------------------ state exceptions

void TF_Categoria_Nota_Entrada_Detalhe::btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick() {
    recusaSeConsulta();
    gravaCategoriaAntes();
    const QVariant uf = F_PesquisaGlobal2->Open(sql(QStringLiteral("PesquisaEstadosLivres.sql")).trimmed(), 2, 2, 1, pgWordSearch);
    if (uf.isNull()) return;
    data::DataSet* q = Q_CategoriaExcecaoUfCfop;
    if (!q->Active()) q->Open();
    // Insert fires AfterInsert, which sets the id and the category's key; only the state and its
    // name are left to fill in.
    q->Insert();
    q->FieldByName(QStringLiteral("UF")).setAsString(uf.toString().trimmed());
    // The name is filled in by hand so that the grid can show it without reading the list again.
    q->FieldByName(QStringLiteral("NOME_UF"))
        .setValue(ValorPorChave(QStringLiteral("navir_mat.estado"), QStringLiteral("nome"), QStringLiteral("uf"), uf.toString().trimmed()));
    // The post writes the row to the database through AfterPost and enables the delete button if
    // its rule allows it.
    q->Post();
    grd_CategoriaExcecaoUfCfop->setFocus();
    grd_CategoriaExcecaoUfCfop->setFocusedColumn(grd_CategoriaExcecaoUfCfop->ColumnByCaption(QStringLiteral("UF")));
}

void TF_Categoria_Nota_Entrada_Detalhe::btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick() {
    recusaSeConsulta();
    if (!Q_CategoriaExcecaoUfCfop->Active() || Q_CategoriaExcecaoUfCfop->IsEmpty()) return;
    if (DialogService::confirm(kExcluir()) != mrYes) return;
    // AfterDelete writes the removal and sets the button again, so nothing more is needed here.
    Q_CategoriaExcecaoUfCfop->Delete();
}

// ------------------------------------------------------------------------------------ transport complement

void TF_Categoria_Nota_Entrada_Detalhe::btn_AddComplementoClick() {
    recusaSeConsulta();
    // Complement rows are added only while the category itself is being edited. The save that
    // follows puts the category back into edit.
    if (!editado()) return;
    gravaCategoriaAntes();
    // Unlocked before the insert, so the user can type in the new row. The row is left unposted,
    // and hiding the editor before it is posted drops it.
    DBGrid1->setReadOnly(false);
    if (!Q_CAT_ENTRADA_NAT_FRETE->Active()) Q_CAT_ENTRADA_NAT_FRETE->Open();
    Q_CAT_ENTRADA_NAT_FRETE->Insert();
}

void TF_Categoria_Nota_Entrada_Detalhe::btn_ExcluirComplementoClick() {
    recusaSeConsulta();
    if (!editado()) return;
    data::DataSet* q = Q_CAT_ENTRADA_NAT_FRETE;
    // Tested before the emptiness check, so that a new row is cancelled even when the list holds
    // no other.
    if (q->State() == data::DataSetState::Insert) {
        q->Cancel();  // a row never written goes without a statement
        return;
    }
    if (!q->Active() || q->IsEmpty()) return;
    q->Delete();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBGrid1EditButtonClick() {
    data::DataSet* q = Q_CAT_ENTRADA_NAT_FRETE;
    // The search fills in a row that is already being edited; on a locked grid the button does
    // nothing.
    if (!editando(q)) return;
    dbctrls::GridColumn* c = DBGrid1->FocusedColumn();
    if (!c) return;
    const bool credito = c->FieldName.compare(QLatin1String("CODIGO_CREDITO"), Qt::CaseInsensitive) == 0;
    const bool situacao = c->FieldName.compare(QLatin1String("CODIGO_SITUACAO_PIS_COFINS"), Qt::CaseInsensitive) == 0;
    if (!credito && !situacao) return;
    TF_PesquisaGlobal* p = F_PesquisaGlobal;
    p->Query->Close();
    p->Query->SQL().setText(sql(credito ? QStringLiteral("PesquisaBaseCredito.sql") : QStringLiteral("PesquisaSituacaoPisCofins.sql")));
    p->ResultField = 1;
    p->WordSearch = true;
    const QVariant v = p->Open();
    if (v.isNull()) return;
    // Asked again because the search window was open in between and the row may have left edit
    // meanwhile.
    if (!editando(q)) q->Edit();
    // The credit base is stored as a number and the tax situation as text, so a situation code
    // returned as text keeps a leading zero: "06" stays "06" and does not become 6.
    if (credito) q->FieldByName(QStringLiteral("CODIGO_CREDITO")).setAsFloat(v.toDouble());
    else q->FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).setAsString(v.toString());
}

// ------------------------------------------------------------------------------------ EFD adjustments

void TF_Categoria_Nota_Entrada_Detalhe::Spb_AdicionarBeneficioFiscalClick() {
    recusaSeConsulta();
    // A pending adjustment is posted before anything else. If its checks refuse it, the Abort
    // leaves this method, and neither the category is saved nor a second row started.
    postaAjuste();
    gravaCategoriaAntes();
    const QVariant uf = F_PesquisaGlobal2->Open(sql(QStringLiteral("PesquisaEstados.sql")).trimmed(), 2, 2, 1, pgWordSearch);
    if (uf.isNull()) return;
    if (!Qr_Categoria_Ajustes_efd->Active()) abreAjustes();
    // The row stays in insert after this method, because the adjustment codes and the history
    // still have to be typed. They are checked when the row is posted.
    Qr_Categoria_Ajustes_efd->Insert();
    Qr_Categoria_Ajustes_efd->FieldByName(QStringLiteral("UF")).setAsString(uf.toString().trimmed());
    Grid_TabelaAjustes->setFocus();
    // The purpose has its default and the state was just chosen, so typing starts at the first
    // code still empty.
    Grid_TabelaAjustes->setFocusedColumn(Grid_TabelaAjustes->ColumnByCaption(S("Código Ajuste Doc. Fiscal")));
}

void TF_Categoria_Nota_Entrada_Detalhe::Spb_ExcluirBeneficioFiscalClick() {
    recusaSeConsulta();
    if (DialogService::confirm(kExcluir()) != mrYes) return;
    data::DataSet* q = Qr_Categoria_Ajustes_efd;
    if (q->State() == data::DataSetState::Insert) {
        q->Cancel();  // never written: nothing to delete in the database
    } else {
        // The focused row is noted before Cancel, which could move the position. Grid rows count
        // from 0 and records from 1, so row 2 is record 3. With no focused row, the current record
        // is the one deleted.
        const int linha = Grid_TabelaAjustes->FocusedRow();
        if (editando(q)) q->Cancel();
        if (linha >= 0) q->setRecNo(linha + 1);
        if (q->IsEmpty()) return;
        q->Delete();
    }
    // The list is read again in both cases, which also sets the delete button through AfterOpen.
    abreAjustes();
}

void TF_Categoria_Nota_Entrada_Detalhe::View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick() {
    data::DataSet* q = Qr_Categoria_Ajustes_efd;
    if (!q->Active()) return;
    // The electricity purpose has a search of its own, matching the restriction that BeforePost
    // puts on its histories.
    const bool energia = q->FieldByName(QStringLiteral("FINALIDADE")).AsString().trimmed() == QLatin1String("EE");
    const QVariant v = F_PesquisaGlobal2->Open(
        sql(energia ? QStringLiteral("PesquisaHistoricoIcmsEnergia.sql") : QStringLiteral("PesquisaHistoricoIcms.sql")).trimmed(), 1, 2, 1,
        pgWordSearch);
    if (v.isNull()) return;
    // Unlike the complement's button, this one also works on a row that is only being viewed and
    // puts it into edit once a history has been chosen.
    if (!editando(q)) q->Edit();
    q->FieldByName(QStringLiteral("ID_HISTORICO_ICMS")).setAsFloat(v.toDouble());
    q->FieldByName(QStringLiteral("DESCRICAO_ICMS"))
        .setValue(ValorPorChave(QStringLiteral("NAVIR_FIS.HISTORICO_ICMS"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_HISTORICO_ICMS"),
                                v.toDouble()));
}

// Returns true when the grid may keep the value and false when it must refuse it. On success valor
// is replaced by the clean number, and the row's code and description are kept in step.
bool TF_Categoria_Nota_Entrada_Detalhe::View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(QVariant& valor) {
    data::DataSet* q = Qr_Categoria_Ajustes_efd;
    const QString digitado = valor.isNull() ? QString() : valor.toString().trimmed();
    data::Field& id = q->FieldByName(QStringLiteral("ID_HISTORICO_ICMS"));
    data::Field& descricao = q->FieldByName(QStringLiteral("DESCRICAO_ICMS"));
    // An empty cell is accepted and clears the code together with its description. The missing
    // code is refused only when the row is posted.
    if (digitado.isEmpty()) {
        if (!editando(q)) q->Edit();
        id.Clear();
        descricao.Clear();
        valor = QVariant();
        return true;
    }
    double codigo = 0;
    const bool ehNumero = numero(digitado, codigo);
    // the code typed again unchanged keeps the row's code and its description
    if (ehNumero && !id.IsNull() && id.AsFloat() == codigo) {
        valor = codigo;
        return true;
    }
    // A row that is not in edit is left alone, with no lookup; BeforePost checks the code against
    // the database before a row is written.
    if (!editando(q)) return true;
    bool achou = false;
    // Text that is not a number skips the query and goes straight to the warning, as an unknown
    // code does.
    if (ehNumero) {
        auto h = consulta(QStringLiteral("Qr_HistoricoIcms"));
        h->ParamByName(QStringLiteral("id_historico_icms")).setAsFloat(codigo);
        const bool energia = q->FieldByName(QStringLiteral("FINALIDADE")).AsString().trimmed() == QLatin1String("EE");
        h->ParamByName(QStringLiteral("extra_apuracao")).setAsFloat(energia ? 1 : 99);
        h->Open();
        if (!h->IsEmpty()) {
            achou = true;
            id.setAsFloat(codigo);
            descricao.setValue(h->FieldByName(QStringLiteral("descricao")).Value());
            valor = codigo;
        }
    }
    if (achou) return true;
    DialogService::warning(Navir::tr("Código Histórico ICMS ") + digitado + S(" inválido ou não cadastrado."));
    // The old description is removed so that it does not stand beside a code it does not describe.
    descricao.Clear();
    Grid_TabelaAjustes->setFocus();
    Grid_TabelaAjustes->setFocusedColumn(Grid_TabelaAjustes->ColumnByCaption(S("Código")));
    return false;
}

// Tells whether the category already has such an adjustment. Purpose "D" uses a query that also
// takes the history, while the others pass only purpose and state. The query returns a count in
// quantidade: 0 means the row is free to be posted, and 1 or more means a duplicate.
bool TF_Categoria_Nota_Entrada_Detalhe::AjusteDuplicado(const QString& finalidade, const QString& uf, const QVariant& historico, double id,
                                                        double categoria) {
    const bool difal = finalidade == QLatin1String("D");
    auto q = consulta(difal ? QStringLiteral("Qr_AjusteDuplicadoDifal") : QStringLiteral("Qr_AjusteDuplicado"));
    q->ParamByName(QStringLiteral("sequencial_categoria_entrada")).setAsFloat(categoria);
    q->ParamByName(QStringLiteral("finalidade")).setAsString(finalidade);
    q->ParamByName(QStringLiteral("uf")).setAsString(uf);
    q->ParamByName(QStringLiteral("id_categoria_ajustes_efd")).setAsFloat(id);
    // The parameter is set only for the query used with "D"; the other one is not given a history.
    if (difal) q->ParamByName(QStringLiteral("id_historico_icms")).setAsFloat(historico.toDouble());
    q->Open();
    return q->FieldByName(QStringLiteral("quantidade")).AsFloat() > 0;
}

// Shows the check's message, brings the adjustments into view with the column to correct and
// abandons the post; the row stays in edit with what was typed.
void TF_Categoria_Nota_Entrada_Detalhe::recusaAjuste(int icone, const QString& mensagem, const QString& coluna) {
    if (DialogIcon(icone) == DialogIcon::Information) DialogService::information(mensagem);
    else DialogService::warning(mensagem);
    // The flag marks the page changes below as made by the program. Its earlier value is put back
    // instead of false, so a call made while it was already set does not clear it too soon.
    const bool antes = mostrandoAjustes_;
    mostrandoAjustes_ = true;
    // The pages are opened from the outside in, and the focus is set only afterwards, because a
    // grid on a hidden page cannot take it.
    PageControl1->setActivePage(TabSheet2);
    PageControl2->setActivePage(Tab_ParametrosFiscais);
    PgC_Fiscal->setActivePage(Tab_EFD);
    mostrandoAjustes_ = antes;
    Grid_TabelaAjustes->setFocus();
    Grid_TabelaAjustes->setFocusedColumn(Grid_TabelaAjustes->ColumnByCaption(coluna));
    throw Abort();
}
