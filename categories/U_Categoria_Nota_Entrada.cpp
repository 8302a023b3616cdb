/*
 * Shows the list of purchase-invoice categories in a grid and carries out what the user asks of
 * the current row: insert, alter, delete, copy, export, import. The dataset Q_Categoria is the
 * shared state: the grid and the editor are both bound to it, its AfterInsert event fills a new
 * row and its BeforePost event checks and completes a row before it is saved. The editor is
 * created in FormCreate, so the handlers that open it need that step to have run. A copy follows
 * the same path as a new category, with the source's columns waiting in copia_ until AfterInsert
 * writes them. A check refuses a save by throwing, so whatever comes after it does not run.
 */
#include "U_Categoria_Nota_Entrada.h"
#include "U_Categoria_Nota_Entrada_Detalhe.h"
#include "U_HistoricoCategoria.h"
#include "U_NFeRecebidas.h"
#include "U_SugestaoNFe.h"
#include "transferencia/Categorias.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "dbctrls/DBControls.h"
#include "grid/DataGrid.h"
#include "routines/Rotinas.h"
#include "ui/Abort.h"
#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"
#include "ui/PageControl.h"
#include "ui/MenuItem.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QKeyEvent>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QVBoxLayout>
#include "i18n/Tr.h"

// A QPointer becomes null by itself when the screen is deleted, so a test of it tells whether the
// screen still exists.
QPointer<TF_Categoria_Nota_Entrada> F_Categoria_Nota_Entrada;

QString TF_Categoria_Nota_Entrada::resourceText(const QString& name) { return TextoRecurso(name); }

// Builds the dataset, the grid, the buttons and the menu items, and connects them. The query is
// not opened here and the editor does not exist yet; that follows in FormCreate.
TF_Categoria_Nota_Entrada::TF_Categoria_Nota_Entrada(QWidget* parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Categoria_Nota_Entrada"));
    setWindowTitle(Navir::tr("Categoria Nota Entrada"));
    resize(1180, 560);

    Q_Categoria = new data::Query(this);
    Q_Categoria->setObjectName(QStringLiteral("Q_Categoria"));
    Q_Categoria->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Categoria->SQL().setText(resourceText(QStringLiteral("Q_Categoria.sql")));
    // With cached updates a posted row waits in memory until the updates are applied through the
    // three statements of Upd_Categoria. That is why the code below asks UpdatesPending() before
    // it rereads a row or the list.
    Q_Categoria->setCachedUpdates(true);
    Upd_Categoria = new data::UpdateSQL(this);
    Upd_Categoria->setObjectName(QStringLiteral("Upd_Categoria"));
    Upd_Categoria->InsertSQL().setText(resourceText(QStringLiteral("update/Upd_Categoria.InsertSQL.sql")));
    Upd_Categoria->ModifySQL().setText(resourceText(QStringLiteral("update/Upd_Categoria.ModifySQL.sql")));
    Upd_Categoria->DeleteSQL().setText(resourceText(QStringLiteral("update/Upd_Categoria.DeleteSQL.sql")));
    Q_Categoria->setUpdateObject(Upd_Categoria);
    Q_Categoria->AfterInsert = [this](data::DataSet& ds) { Q_CategoriaAfterInsert(ds); };
    Q_Categoria->BeforePost = [this](data::DataSet& ds) { Q_CategoriaBeforePost(ds); };
    DSQ_Categoria = new data::DataSource(this);
    DSQ_Categoria->setObjectName(QStringLiteral("DSQ_Categoria"));
    DSQ_Categoria->setDataSet(Q_Categoria);

    PopupMenu2 = new PopupMenu(QStringLiteral("PopupMenu2"), this);

    DBGrid1 = new grid::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    struct C { const char* title; const char* field; int width; Qt::Alignment align; };
    // The order matters: the loop below recognises the yes/no columns and the one title with its
    // own alignment by position, so a column inserted or moved here means adjusting those tests.
    // QT_TRANSLATE_NOOP only marks a title for translation and leaves the text as written.
    const C cols[] = {
        {QT_TRANSLATE_NOOP("Navir", "Código"), "SEQUENCIAL_CATEGORIA_ENTRADA", 52, Qt::AlignRight | Qt::AlignVCenter},
        {QT_TRANSLATE_NOOP("Navir", "Descrição"), "DESCRICAO", 260, Qt::AlignLeft | Qt::AlignVCenter},
        {QT_TRANSLATE_NOOP("Navir", "NF Serviços"), "DESCRICAO_SERVICO", 66, Qt::AlignCenter},
        {QT_TRANSLATE_NOOP("Navir", "Livro Fiscal"), "DESCRICAO_LIVRO_FISCAL", 66, Qt::AlignCenter},
        {QT_TRANSLATE_NOOP("Navir", "Outras Trib."), "DESCRICAO_CONTA_DEBITO", 66, Qt::AlignCenter},
        {QT_TRANSLATE_NOOP("Navir", "Transporte"), "DESCRICAO_FRETE", 66, Qt::AlignCenter},
        {QT_TRANSLATE_NOOP("Navir", "NF Estoque"), "DESCRICAO_ESTOQUE", 66, Qt::AlignCenter},
        {QT_TRANSLATE_NOOP("Navir", "Ordem Compra"), "DESCRICAO_OBRIGATORIO_ORDEM", 78, Qt::AlignCenter},
        {QT_TRANSLATE_NOOP("Navir", "Título"), "DESCRICAO_OBRIGATORIO_TITULO", 50, Qt::AlignCenter},
        {QT_TRANSLATE_NOOP("Navir", "NF Devolução"), "DESCRICAO_DEVOLUCAO", 74, Qt::AlignCenter},
        {QT_TRANSLATE_NOOP("Navir", "Imprime NF Dev."), "DESC_IMPRIME_NOTA_DEVOLUCAO", 90, Qt::AlignCenter},
        {QT_TRANSLATE_NOOP("Navir", "Empréstimo"), "DESC_EMPRESTIMO", 70, Qt::AlignCenter},
    };
    int i = 0;
    for (const C& c : cols) {
        grid::Column col;
        col.Title = QString::fromUtf8(c.title);
        col.FieldName = QString::fromUtf8(c.field);
        col.Width = c.width;
        col.Alignment = c.align;
        // i is still the zero-based index on this line: Código is 0 and Descrição is 1, so their
        // contents stay as stored, and NF Serviços, at 2, is the first column whose values are
        // translated.
        col.TranslateValues = i >= 2;  // the Sim/Não columns
        // The increment happens inside the test, so the comparison uses the position counted from
        // one: for "Imprime NF Dev." i goes from 10 to 11 and its title is left-aligned. Moving
        // this line above the previous one would shift the translated columns.
        col.TitleAlignment = ++i == 11 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;  // the eleventh title is not centred
        DBGrid1->Columns().push_back(col);
    }
    DBGrid1->setDataSource(DSQ_Categoria);
    DBGrid1->setInactiveField(QStringLiteral("ATIVA"), QString::fromUtf8(QT_TRANSLATE_NOOP("Navir", "Categoria inativa")));
    CampoChave = QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA");
    DBGrid1->OnTitleClick = [this](int column) { OnCliqueTitulo(DBGrid1, column); };
    DBGrid1->OnDblClick = [this] { DBGrid1DblClick(); };
    B_Novo->OnClick = [this] { B_NovoClick(); };
    layout()->addWidget(DBGrid1);

    // which category fits a supplier's NF-e: a button before "Sair" and an item of the pop-up menu
    B_SugereCategoria = Panel_ToolBar->addButton(QStringLiteral("B_SugereCategoria"), tr("Su&gere"), tr("Sugerir categoria para NF-e..."),
                                                 QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The button leaves the layout before the index of B_Sair is read, so the index is right for
    // the insertion. If the layout is not a QHBoxLayout the cast gives null and the button stays
    // where addButton put it.
    if (auto* botoes = qobject_cast<QHBoxLayout*>(B_Sair->parentWidget()->layout())) {
        botoes->removeWidget(B_SugereCategoria);
        botoes->insertWidget(botoes->indexOf(B_Sair), B_SugereCategoria);
    }
    B_SugereCategoria->OnClick = [this] { TF_SugestaoNFe::Executa(this); };
    // The menu item clicks the button instead of calling the action itself, so the toolbar and the
    // menu share one handler. The items added below for copy, export, import and received NF-e do
    // the same.
    SugereCategoria1 = PopupMenu1->addItem(QStringLiteral("SugereCategoria1"), tr("Sugerir categoria para NF-e..."), QKeySequence(),
                                           [this] { B_SugereCategoria->Click(); });

    // a copy of the current category, after "&Exclui"; moving categories between databases, before "Su&gere"
    B_Copia = Panel_ToolBar->addButton(QStringLiteral("B_Copia"), tr("&Copiar"), tr("Nova categoria copiada da categoria atual, com todas as suas listas"),
                                       QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    B_Exporta = Panel_ToolBar->addButton(QStringLiteral("B_Exporta"), tr("E&xportar"), tr("Grava a categoria atual, com todas as suas listas, num arquivo JSON"),
                                         QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton));
    B_Importa = Panel_ToolBar->addButton(QStringLiteral("B_Importa"), tr("I&mportar"), tr("Lê categorias de um arquivo JSON para este banco de dados"),
                                         QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton));
    if (auto* botoes = qobject_cast<QHBoxLayout*>(B_Sair->parentWidget()->layout())) {
        // All three buttons come out before any position is looked up. Each insertion then asks
        // for the index anew, because the previous one has moved its neighbours: B_Exporta goes in
        // before B_SugereCategoria, then B_Importa between those two.
        for (SpeedButton* b : {B_Copia, B_Exporta, B_Importa}) botoes->removeWidget(b);
        botoes->insertWidget(botoes->indexOf(B_Exclui) + 1, B_Copia);
        botoes->insertWidget(botoes->indexOf(B_SugereCategoria), B_Exporta);
        botoes->insertWidget(botoes->indexOf(B_SugereCategoria), B_Importa);
    }
    B_Copia->OnClick = [this] { B_CopiaClick(); };
    B_Exporta->OnClick = [this] { B_ExportaClick(); };
    B_Importa->OnClick = [this] { B_ImportaClick(); };
    Copia1 = PopupMenu1->addItem(QStringLiteral("Copia1"), tr("&Copiar"), QKeySequence(), [this] { B_Copia->Click(); });
    Exporta1 = PopupMenu1->addItem(QStringLiteral("Exporta1"), tr("E&xportar..."), QKeySequence(), [this] { B_Exporta->Click(); });
    Importa1 = PopupMenu1->addItem(QStringLiteral("Importa1"), tr("I&mportar..."), QKeySequence(), [this] { B_Importa->Click(); });
    // The history is opened with the key and description of the current row; an empty list has
    // neither, so the item then does nothing.
    Historico1 = PopupMenu1->addItem(QStringLiteral("Historico1"), tr("Histórico de alterações..."), QKeySequence(), [this] {
        if (!Q_Categoria->IsEmpty())
            TF_HistoricoCategoria::Executa(Q_Categoria->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat(),
                                           Q_Categoria->FieldByName(QStringLiteral("DESCRICAO")).AsString(), this);
    });

    B_NFeRecebidas = Panel_ToolBar->addButton(QStringLiteral("B_NFeRecebidas"), tr("NF-e &Rec."), tr("NF-e Recebidas..."),
                                              QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon));
    if (auto* botoes = qobject_cast<QHBoxLayout*>(B_Sair->parentWidget()->layout())) {
        // Inserted last at the index of B_Sair, this button ends up between B_SugereCategoria and
        // B_Sair.
        botoes->removeWidget(B_NFeRecebidas);
        botoes->insertWidget(botoes->indexOf(B_Sair), B_NFeRecebidas);
    }
    B_NFeRecebidas->OnClick = [this] { TF_NFeRecebidas::Executa(this); };
    NFeRecebidas1 = PopupMenu1->addItem(QStringLiteral("NFeRecebidas1"), tr("NF-e Recebidas..."), QKeySequence(), [this] { B_NFeRecebidas->Click(); });
}

void TF_Categoria_Nota_Entrada::FormCreate() {
    TF_EntryGrid2::FormCreate();
    MainTable = Q_Categoria;
    B_Print->setEnabled(true);
    Imprime1->setEnabled(true);
    // One editor is created with the screen and serves its insertions, changes and deletions. It
    // shares DSQ_Categoria with the grid, so both show the same current row.
    F_Categoria_Nota_Entrada_Detalhe = new TF_Categoria_Nota_Entrada_Detalhe(this, DSQ_Categoria);
    F_Categoria_Nota_Entrada_Detalhe->DoCreate();
    editor_ = F_Categoria_Nota_Entrada_Detalhe;
    // editorRef_ is what editor() tests before it hands out editor_; the two must be set together.
    editorRef_ = editor_;
}

// Gives null once editorRef_ no longer refers to the editor, though editor_ itself may still hold
// the old address. Code that can run while the screen is closing, or without an editor, should ask
// here instead of using editor_.
TF_Categoria_Nota_Entrada_Detalhe* TF_Categoria_Nota_Entrada::editor() const { return editorRef_ ? editor_ : nullptr; }

void TF_Categoria_Nota_Entrada::FormDestroy() {
    TF_EntryGrid2::FormDestroy();
    if (TF_Categoria_Nota_Entrada_Detalhe* e = editor()) {
        // The global is cleared only if it still points at this screen's editor; a second instance
        // of the screen may have put its own there.
        if (F_Categoria_Nota_Entrada_Detalhe == e) F_Categoria_Nota_Entrada_Detalhe = nullptr;
        e->Release();  // freed once the pending events have run
    }
    editor_ = nullptr;
}

// Runs one visit to the editor for new categories. novasGravadas_ starts at zero here and
// Q_CategoriaBeforePost raises it for rows posted in the Insert state, so afterwards it tells
// whether the list may have gained rows. The reread waits for the Browse state with no updates
// pending, since it would otherwise meet unsaved work.
void TF_Categoria_Nota_Entrada::B_NovoClick() {
    novasGravadas_ = 0;
    try {
        editor_->NovoRegistro(Q_Categoria);
    } catch (...) {
        // an insert that failed half-way (the key could not be read) leaves no blank row behind
        if (Q_Categoria->State() == data::DataSetState::Insert) Q_Categoria->Cancel();
        // Only the blank row is undone here; the error itself goes on to the caller, so the user
        // still learns why the insertion failed.
        throw;
    }
    // a new row sits where it was typed in; read again, the list puts it in its order, still current
    if (novasGravadas_ > 0 && Q_Categoria->State() == data::DataSetState::Browse && !Q_Categoria->UpdatesPending())
        ReabreNoRegistro();
}

// Supplies readable names for columns that the base class has no caption for. A code and its
// description can share one caption, as NUMERO_CONTA_CONTABIL and DESCRICAO_CONTA_CONTABIL do.
QHash<QString, QString> TF_Categoria_Nota_Entrada::LegendasCampos() const {
    QHash<QString, QString> out = TF_EntryGrid2::LegendasCampos();
    // the editor's captions of the columns a user filters by most
    const char* const legendas[][2] = {
        {"ATIVA", QT_TRANSLATE_NOOP("Navir", "Ativa")},
        {"CODIGO_TIPO_MOVIMENTACAO", QT_TRANSLATE_NOOP("Navir", "Tipo Movimentação")},
        {"CODIGO_OBJETO_CUSTO", QT_TRANSLATE_NOOP("Navir", "Objeto de Custo")},
        {"CODIGO_ESPECIE", QT_TRANSLATE_NOOP("Navir", "Espécie Título")},
        {"NUMERO_CONTA_CONTABIL", QT_TRANSLATE_NOOP("Navir", "Conta Contábil")},
        {"DESCRICAO_CONTA_CONTABIL", QT_TRANSLATE_NOOP("Navir", "Conta Contábil")},
        {"DESCRICAO_ESPECIE_TITULO", QT_TRANSLATE_NOOP("Navir", "Espécie Título")},
        {"DESCRICAO_OBJETO_CUSTO", QT_TRANSLATE_NOOP("Navir", "Objeto de Custo")},
        {"CODIGO_MODELO_DOCUMENTO", QT_TRANSLATE_NOOP("Navir", "Modelo Documento")},
        {"DESC_MEIO_PAGAMENTO_SEFAZ", QT_TRANSLATE_NOOP("Navir", "Descrição Meio Pagamento")},
    };
    // A caption the base already gives is kept; this table only fills the gaps.
    for (const auto& l : legendas)
        if (!out.contains(QString::fromUtf8(l[0]))) out.insert(QString::fromUtf8(l[0]), Navir::tr(l[1]));
    return out;
}

void TF_Categoria_Nota_Entrada::B_AlteraClick() {
    TF_EntryGrid2::B_AlteraClick();
    if (Q_Categoria->IsEmpty()) return;  // nothing to alter in an empty list
    // False means the category is gone and the list has been refreshed, so the current row may now
    // be a different one. Going on would open the editor on a category the user did not pick.
    if (!releCategoriaAtual()) return;
    editor_->AlteraRegistro(Q_Categoria);
}

void TF_Categoria_Nota_Entrada::B_ExcluiClick() {
    TF_EntryGrid2::B_ExcluiClick();
    if (Q_Categoria->IsEmpty()) return;
    editor_->ExcluiRegistro(Q_Categoria);
}

// Goes through the button, as Enter in the grid does (FormKeyPress), so the three ways to alter a
// category end in B_AlteraClick.
void TF_Categoria_Nota_Entrada::DBGrid1DblClick() { B_Altera->Click(); }

// Makes a new category from the current one. The column values are gathered in copia_, the editor
// is told the source's key and description, and the ordinary insertion then runs;
// Q_CategoriaAfterInsert lays the values over the defaults.
void TF_Categoria_Nota_Entrada::B_CopiaClick() {
    if (NO_Insert) {
        DialogService::warning(Navir::tr("Você não tem permissão para incluir categorias; por isso não pode copiá-las."));
        return;
    }
    if (Q_Categoria->IsEmpty()) return;
    // Rereading first makes the copy start from what the database holds now, unless the row has
    // pending changes, which are copied as typed.
    if (!releCategoriaAtual()) return;
    // Key and description are read before the insertion, because afterwards the current row is the
    // new category.
    const double origem = Q_Categoria->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat();
    const QString descricao = Q_Categoria->FieldByName(QStringLiteral("DESCRICAO")).AsString();
    copia_.clear();
    // Only fields of kind Data are taken. The key is left out because AfterInsert has already
    // given the new row its own number when these values are written, and the source's key would
    // replace it.
    for (int i = 0; i < Q_Categoria->FieldCount(); ++i) {
        const data::Field& f = Q_Categoria->Fields(i);
        if (f.Kind() == data::FieldKind::Data && f.FieldName() != QLatin1String("SEQUENCIAL_CATEGORIA_ENTRADA")) copia_.insert(f.FieldName(), f.Value());
    }
    // the copy says so, within the column's 60 characters
    const QString marca = Navir::tr(" (CÓPIA)");
    // The mark " (CÓPIA)" has 8 characters, so at most 52 of the description are kept and 52 + 8 =
    // 60. The size is measured after translation, so a longer mark shortens the description
    // further. Trimming avoids two spaces in a row when the cut falls just after a word.
    copia_.insert(QStringLiteral("DESCRICAO"), descricao.left(60 - marca.size()).trimmed() + marca);
    editor_->preparaCopia(origem, descricao);
    // Runs on leaving the function, also when B_NovoClick throws. AfterInsert empties copia_
    // itself when it succeeds, but an insertion that fails earlier would leave the values behind,
    // and the next ordinary new category would start as a copy.
    const auto fim = qScopeGuard([this] {
        copia_.clear();
        if (editor()) editor_->preparaCopia(0, QString());
    });
    B_NovoClick();
}

// Writes the current category to a JSON file. The text is complete in memory before the file is
// opened, so a refused export does not touch the disk.
void TF_Categoria_Nota_Entrada::B_ExportaClick() {
    if (Q_Categoria->IsEmpty()) return;
    // An edit in progress is settled before the key is read and handed to the export.
    Q_Categoria->CheckBrowseMode();
    const double chave = Q_Categoria->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat();
    // The suggested name carries the key, for instance categoria-42.json for key 42. Format 'f'
    // with no decimals matters for a double: the default format would turn 1234567 into
    // 1.23457e+06.
    const QString arquivo = DialogService::saveFileName(Navir::tr("Exportar categoria"), Navir::tr("Categorias (*.json);;Todos os arquivos (*)"),
                                                        QStringLiteral("categoria-%1.json").arg(QString::number(chave, 'f', 0)));
    // An empty name means the user cancelled the dialog.
    if (arquivo.isEmpty()) return;
    QByteArray json;
    try {
        json = transferencia::exporta({chave});
    } catch (const transferencia::Recusa& r) {
        // A refusal carries a list of reasons, shown one to a line under the heading.
        DialogService::error(Navir::tr("A categoria não foi exportada:") + QStringLiteral("\n") + r.motivos().join(QLatin1Char('\n')));
        return;
    }
    // written beside and renamed over: a failed write never leaves half a file under the name chosen
    QSaveFile f(arquivo);
    // The three steps run in order and the first failure stops the rest. write() may report fewer
    // bytes than asked, hence the comparison with the size. Without a successful commit()
    // QSaveFile drops its temporary file and an existing file keeps its contents.
    if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size() || !f.commit()) {
        DialogService::error(Navir::tr("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
        return;
    }
    DialogService::information(Navir::tr("Categoria exportada para %1.").arg(arquivo));
}

// Imports in up to two passes. The first does not allow replacing; if it is refused only because
// categories already exist, the user is asked and a second pass over the same text may replace
// them. Other refusals are reported and end the import.
void TF_Categoria_Nota_Entrada::B_ImportaClick() {
    if (NO_Insert) {
        DialogService::warning(Navir::tr("Você não tem permissão para incluir categorias; por isso não pode importá-las."));
        return;
    }
    Q_Categoria->CheckBrowseMode();
    const QString arquivo = DialogService::openFileName(Navir::tr("Importar categorias"), Navir::tr("Categorias (*.json);;Todos os arquivos (*)"));
    if (arquivo.isEmpty()) return;
    auto recusado = [](const transferencia::Recusa& r) {
        DialogService::error(Navir::tr("Arquivo recusado, nada foi gravado:") + QStringLiteral("\n") + r.motivos().join(QLatin1Char('\n')));
    };
    // Declared outside the try so that the summary at the end can use the result of whichever pass
    // succeeded.
    QList<transferencia::Importada> feitas;
    try {
        // The file is read once, so the second pass works on exactly the text whose conflicts the
        // user was asked about, even if the file has changed meanwhile.
        const QByteArray texto = transferencia::leArquivo(arquivo);
        try {
            feitas = transferencia::importa(texto, false);
        } catch (const transferencia::Recusa& r) {
            // Rethrown from the inner handler, the refusal reaches the outer catch, which shows
            // its reasons. A user without the right to alter ends up there too, without being
            // offered the replacement.
            if (!r.soExistentes() || NO_Update) throw;
            // never overwritten unasked
            if (DialogService::confirm(r.existentes().join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                                       Navir::tr("Substituir essas categorias pelas do arquivo? As listas delas serão trocadas pelas do arquivo.")) != mrYes)
                return;
            // This pass can be refused as well; the same outer catch reports it.
            feitas = transferencia::importa(texto, true);
        }
    } catch (const transferencia::Recusa& r) {
        recusado(r);
        return;
    }
    // The import is given only the file's text, not this dataset, so the list is read again to
    // show the new and replaced rows.
    Q_Categoria->Refresh();
    QStringList linhas;
    // One line per category, such as "42 - Frete (nova)". Passing both values to a single arg()
    // call matters: a description that itself contains "%1" is not substituted again.
    for (const transferencia::Importada& i : feitas)
        linhas << (i.substituida ? Navir::tr("%1 - %2 (substituída)") : Navir::tr("%1 - %2 (nova)")).arg(QString::number(i.chave, 'f', 0), i.descricao);
    DialogService::information(Navir::tr("Categorias importadas:") + QStringLiteral("\n") + linhas.join(QLatin1Char('\n')));
}

void TF_Categoria_Nota_Entrada::FormKeyPress(QKeyEvent* event, bool& handled) {
    // Qt sets KeypadModifier for the Enter key of the numeric pad, so that modifier is accepted;
    // with Ctrl, Shift or Alt the key goes to the base class. The focus must be on the grid, so
    // Enter elsewhere keeps its usual effect.
    if (FormBase::isEnterKey(event) && !(event->modifiers() & ~Qt::KeypadModifier) && focusWidget() == DBGrid1) {
        handled = true;
        B_Altera->Click();
        return;
    }
    TF_EntryGrid2::FormKeyPress(event, handled);
}

namespace {

// Columns that a new category starts with at 0, written by Q_CategoriaAfterInsert. They are
// numeric: TIPO_REGISTRO_76 and TIPO_REGISTRO_77 belong here, while TIPO_REGISTRO_54, 75 and 88
// hold a letter and are set separately there.
const char* const kZero[] = {
    "OBRIGATORIO_TITULO_PAGAR", "SERVICOS", "FRETE", "LIVRO_FISCAL", "ISENTA_VALOR_CONTABIL", "ESTOQUE", "CONTA_DEBITO",
    "OBRIGATORIO_ORDEM_COMPRA", "DEVOLUCAO", "OBJETO_CUSTO_ITEM_NOTA_ENTRADA", "VALIDAR_EMISSAO_ORDEM_COMPRA",
    "IMPRIME_NOTA_DEVOLUCAO", "CREDITA_IPI", "CREDITA_ICMS", "UTILIZA_QUANTIDADE_CAIXA", "CALCULA_IRRF", "CALCULA_CSLL",
    "INFORMAR_EQUIPAMENTO_ITEM", "EMPRESTIMO", "REGISTRO_54", "REGISTRO_55", "REGISTRO_60M", "REGISTRO_60A", "REGISTRO_60I",
    "REGISTRO_61", "REGISTRO_70", "REGISTRO_71", "REGISTRO_74", "REGISTRO_75", "REGISTRO_76", "REGISTRO_77", "REGISTRO_88",
    "REGISTRO_88ST", "TIPO_REGISTRO_76", "TIPO_REGISTRO_77", "CONTROLE_PATRIMONIAL", "NOTA_COMPLEMENTO", "UTILIZA_INVOICE",
    "UTILIZA_DESPESA_VIAGEM", "ENTREGA_FUTURA", "SOLICITAR_BOLETIM_OCORRENCIA", "INCLUIR_ESC_PIS_COFINS",
    "SOLICITA_NUMERO_RECEPCAO", "CREDITO_ICMS_ATIVO_PERMANENTE", "VALIDA_COMISSAO", "REGISTRO_88_GRF", "IMPORTACAO",
    "EXIGE_ORDEM_COMPRA_ANIMAIS", "RELACIONAR_DOCUMENTOS", "POSSUI_RECEPCAO_FISICA", "PERMITE_RELACIONAR_ROMANEIO",
    "VALIDA_CANHOTO_APROVACAO_PAGAR", "CREDITO_CIAP", "EXIGE_ORDEM_ABASTECIMENTO", "POSSUI_RECEPCAO_MATERIAL",
    "CREDITA_DIFERENCIAL_ALIQUOTA", "BENEFICIAMENTO_EXTERNO", "NOTA_COMPRA_GADO", "CONTRATO_DESPESA",
    "UTILIZA_PERMISSAO_USUARIO", "EXIGE_OS_MNT_APLICACAO_DIRETA", "VALIDA_COMISSAO_COMPRA", "INFORMAR_QTDE_AUX_MOV_ESTOQUE",
    "VALIDA_FECHAMENTO_FRETE_COMPRA", "PORTARIA_CAT108_2013", "REALIZAR_APONTAMENTO_RET_REM", "RESSARCIMENTO_ST",
    "NFE_PRODUTOR_RURAL", "NOTA_TRANSFERENCIA_ICMS", "NFE_ESTORNO", "POSSUI_REGIME_ESPECIAL", "PERMITIR_TRANSP_INTERESTADUAL",
    "OBTER_CONTA_DOC_REFERENCIADO", "NOTA_ENERGIA_ELETRICA", "CONTABILIZAR_LIQ_TITULO_PAGAR", "CONCAT_DESC_SERV_APROV_TITULO",
    "NFE_TRANSMITIDA_FORA_SISTEMA"};
// Columns that start at 1, so a new category is active from the outset. A name should be in one
// list only: kOne is written after kZero and would win.
const char* const kOne[] = {"CONTABILIZAR", "REGISTRO_50", "REGISTRO_51", "REGISTRO_53", "ATIVA", "PERMITIR_DIGITACAO_MANUAL"};

// Decodes UTF-8, since it is used for accented texts such as "Não" as well as for column names.
QString S(const char* s) { return QString::fromUtf8(s); }

// True only for exactly 1: null, 0 and 2 all give false, so a column that was never filled counts
// as not ticked.
bool flag(const data::DataSet& q, const char* column) {
    const data::Field& f = q.FieldByName(S(column));
    return !f.IsNull() && f.AsFloat() == 1;
}

// A temporary query on the module's connection with the program marker, freed on every path.
std::unique_ptr<data::Query> tempQuery(const QString& sql) {
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql);
    return q;
}

} // namespace

// The list was read maybe minutes ago and the save writes every column by key: editing the row in
// memory would undo, unseen, what another workstation saved since. The list's own query, for this
// key alone, gives the row with its descriptions as the database holds it now.
bool TF_Categoria_Nota_Entrada::releCategoriaAtual() {
    Q_Categoria->CheckBrowseMode();
    if (Q_Categoria->UpdatesPending()) return true;  // the user's unsaved change stays as typed
    const data::Field& chave = Q_Categoria->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    // A row without a key cannot be looked up, so it is left as it is and the caller goes on.
    if (chave.IsNull()) return true;
    // The whole list query becomes a subquery, so the result has the same columns as the list. The
    // line breaks around it keep the closing bracket out of a line comment that might end the SQL
    // text.
    auto q = tempQuery(QStringLiteral("SELECT * FROM (\n") + resourceText(QStringLiteral("Q_Categoria.sql")) +
                       QStringLiteral("\n) LINHA WHERE LINHA.SEQUENCIAL_CATEGORIA_ENTRADA = :chave"));
    q->ParamByName(QStringLiteral("chave")).setAsFloat(chave.AsFloat());
    q->Open();
    // No row for this key means the category was deleted meanwhile. The list is refreshed so that
    // it disappears, and false tells the caller to stop.
    if (q->IsEmpty()) {
        DialogService::warning(Navir::tr("Esta categoria foi excluída por outro usuário depois que a lista foi lida. A lista foi "
                                         "atualizada."));
        Q_Categoria->Refresh();
        return false;
    }
    // Only the current row takes the fresh values; the rest of the list stays as it was read.
    Q_Categoria->RefreshRecord(*q);
    return true;
}

// Gives a new row its key and starting values. The order decides what wins: key, zeros, ones, the
// individual defaults, and last the columns of a copied category.
void TF_Categoria_Nota_Entrada::Q_CategoriaAfterInsert(data::DataSet& ds) {
    // the key first: when the sequence cannot be read no default is set
    const double chave = ProximoValorSequencia(QStringLiteral("Navir_Mat.SQ_CATEGORIA_NOTA_ENTRADA"));
    // the editor's rules that write columns stay quiet while the starting values arrive
    const bool quiet = editor() ? editor_->suspendRules(true) : false;
    try {
        ds.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(chave);
        for (const char* c : kZero) ds.FieldByName(S(c)).setAsFloat(0);
        for (const char* c : kOne) ds.FieldByName(S(c)).setAsFloat(1);
        ds.FieldByName(QStringLiteral("CODIGO_MOTIVO_DESONERACAO_ICMS")).setAsFloat(9);
        ds.FieldByName(QStringLiteral("ATUALIZA_ESTOQUE_ENTRADA")).setAsString(QStringLiteral("N"));
        for (const char* c : {"TIPO_REGISTRO_54", "TIPO_REGISTRO_75", "TIPO_REGISTRO_88"}) ds.FieldByName(S(c)).setAsString(QStringLiteral("I"));
        ds.FieldByName(QStringLiteral("OPERACAO_CONTROLE_PATRIMONIAL")).setAsString(QStringLiteral("A"));
        // Step 4 of Q_CategoriaBeforePost demands a description for 99, so with this default a new
        // category cannot be saved until the user types one or picks another means of payment.
        ds.FieldByName(QStringLiteral("FORMA_PGTO_SEFAZ")).setAsString(QStringLiteral("99"));
        ds.FieldByName(QStringLiteral("TIPO_DEVOLUCAO")).setAsString(QStringLiteral("V"));
        // "Copiar": the current category's columns over the defaults, once
        for (auto it = copia_.constBegin(); it != copia_.constEnd(); ++it)
            if (data::Field* f = ds.FindField(it.key())) f->setValue(it.value());
        // Emptied as soon as it has been used, so a further insertion during the same visit to the
        // editor starts from the defaults.
        copia_.clear();
    } catch (...) {
        // quiet holds the state from before this handler, and that state is put back on both the
        // failing and the normal path. Simply switching the rules on would end a suspension begun
        // further out.
        if (editor()) editor_->suspendRules(quiet);
        throw;
    }
    if (editor()) editor_->suspendRules(quiet);
}

// Runs before a category is posted, for new and altered rows alike. It mixes checks, which stop
// the save by throwing, with steps that write dependent columns. The steps run in order, so a
// column written early keeps its new value in the row even if a later check refuses the save.
void TF_Categoria_Nota_Entrada::Q_CategoriaBeforePost(data::DataSet& ds) {
    // Counted before the checks, so it also rises for an insertion that is refused below.
    // B_NovoClick uses it only to decide whether to read the list again.
    if (ds.State() == data::DataSetState::Insert) ++novasGravadas_;
    auto field = [&ds](const char* c) -> data::Field& { return ds.FieldByName(S(c)); };
    // Ends the save without a text of its own; the steps below show their message first and then
    // call it.
    auto stop = [] { throw Abort(); };

    // 0. the least a category needs, and no code its field's check refuses
    if (editor() && editor_->MainTable == &ds) editor_->verificaCategoria();

    // 1. NF-e for reversal
    if (flag(ds, "NFE_ESTORNO") && (!flag(ds, "DEVOLUCAO") || !flag(ds, "SOLICITAR_BOLETIM_OCORRENCIA"))) {
        // Both options are required: with "Nota de Devolução" ticked and the occurrence number
        // not, the save still stops.
        DialogService::warning(Navir::tr("ATENÇÃO! Para NFe de Estorno as opções \"Nota de Devolução\" e \"Solicitar Número de Boletim de "
                                 "Ocorrência\", devem estar marcadas!"));
        stop();
    }

    // 2. yes/no texts, so the grid shows what was saved
    const char* const simNao[][2] = {{"DESCRICAO_SERVICO", "SERVICOS"},
                                     {"DESCRICAO_LIVRO_FISCAL", "LIVRO_FISCAL"},
                                     {"DESCRICAO_CONTA_DEBITO", "CONTA_DEBITO"},
                                     {"DESCRICAO_FRETE", "FRETE"},
                                     {"DESCRICAO_ESTOQUE", "ESTOQUE"},
                                     {"DESCRICAO_OBRIGATORIO_ORDEM", "OBRIGATORIO_ORDEM_COMPRA"},
                                     {"DESCRICAO_OBRIGATORIO_TITULO", "OBRIGATORIO_TITULO_PAGAR"},
                                     {"DESCRICAO_DEVOLUCAO", "DEVOLUCAO"},
                                     {"DESC_IMPRIME_NOTA_DEVOLUCAO", "IMPRIME_NOTA_DEVOLUCAO"},
                                     {"DESC_EMPRESTIMO", "EMPRESTIMO"}};
    // stored in Portuguese as the list's query gives them; the grid shows them translated
    for (const auto& p : simNao)
        field(p[0]).setAsString(flag(ds, p[1]) ? S(QT_TRANSLATE_NOOP("Navir", "Sim")) : S(QT_TRANSLATE_NOOP("Navir", "Não")));

    // 3. reversal movement type
    if (flag(ds, "IMPRIME_NOTA_DEVOLUCAO") && field("ATUALIZA_ESTOQUE_ENTRADA").AsString() == QLatin1String("N") &&
        field("TIPO_MOVIMENTACAO_CANCELAMENTO").IsNull()) {
        // A new category starts with ATUALIZA_ESTOQUE_ENTRADA at "N", so ticking the printing of
        // the return note is enough to make this movement type obligatory, unless that column is
        // changed too.
        DialogService::messageBox(Navir::tr("Atenção! Tipo de Movimentação Estorno (Saída) não informado.\r"
                                    "Esse tipo de movimentação será utilizado para gerar o estorno do estoque, caso alguma Nota de "
                                    "Entrada com essa categoria seja cancelada.\r"
                                    "Aba Geral"),
                                  Navir::tr("Atenção"), DialogIcon::Warning, DialogButton::Ok);
        stop();
    }

    // 4. SEFAZ means of payment
    data::Field& forma = field("FORMA_PGTO_SEFAZ");
    bool ok = false;
    // Compared as a number, so " 99 " and "099" count as 99. Empty or non-numeric text leaves ok
    // false and is treated like any other means of payment.
    const int meio = forma.AsString().trimmed().toInt(&ok);
    // the description lives on the page Opções › Parâmetros Fiscais › Fiscal
    auto irParaDescricao = [this] {
        // Brings the description field into view before the save is stopped, because it may be on
        // a page that is not showing.
        if (editor()) editor_->mostraCampo(editor_->dbeDescricaoMeioPagamento);
    };
    if (ok && meio == 99) {
        const QString desc = field("DESC_MEIO_PAGAMENTO_SEFAZ").AsString();
        if (desc.isEmpty()) {
            DialogService::warning(Navir::tr("Atenção! Quando selecionado o Meio de Pagamento Sefaz igual a 99 - Outros, é necessário informar a "
                                     "Descrição do Meio de Pagamento na aba NF-e! Por favor, verifique!"));
            irParaDescricao();
            stop();
        } else if (desc.size() < 2) {
            // A single character is refused here; the empty text already had its own message
            // above.
            DialogService::warning(Navir::tr("Atenção! A Descrição do Meio de Pagamento deverá ter no mínimo 2 posições e deverá ser diferente de "
                                     "\"OUTROS\"! Por favor, verifique!"));
            irParaDescricao();
            stop();
        } else if (desc.toUpper() == QLatin1String("OUTROS") || desc.toUpper() == QLatin1String("OUTRAS")) {
            // The comparison ignores case but covers the whole text: "Outros" is refused, while
            // "Outros cartões" passes.
            DialogService::warning(Navir::tr("Atenção! A Descrição do Meio de Pagamento deverá ser diferente de \"OUTROS\"! Por favor, verifique!"));
            irParaDescricao();
            stop();
        }
    } else {
        // For other means of payment the description is removed, so a text typed while 99 was
        // chosen is not saved with them.
        field("DESC_MEIO_PAGAMENTO_SEFAZ").Clear();
    }

    // 5. account key from the number typed
    {
        auto q = tempQuery(resourceText(QStringLiteral("ValidaContaContabil.sql")));
        data::Field& numero = field("NUMERO_CONTA_CONTABIL");
        // A null account number still needs a typed parameter, so the type is declared and the
        // value left null.
        if (numero.IsNull()) q->ParamByName(QStringLiteral("numero_conta")).setDataType(data::FieldType::Float);
        else q->ParamByName(QStringLiteral("numero_conta")).setAsFloat(numero.AsFloat());
        q->Open();
        // The first column of the result is the account's key. When the number finds nothing the
        // key is cleared, so it cannot go on pointing at the account chosen before.
        if (!q->IsEmpty()) field("CODIGO_CONTA_CONTABIL").setValue(q->Fields(0).Value());
        else field("CODIGO_CONTA_CONTABIL").Clear();
    }

    // 7. unified chart of accounts
    if (editor() && editor_->plano_contas_unificado == 1) {
        // A missing EMPENHO_FRETE is passed on as 0. The call on the next line must come before
        // Q_ContaContabil is read, since the tests below rely on the account it looked up.
        const double empenho = field("EMPENHO_FRETE").IsNull() ? 0 : field("EMPENHO_FRETE").AsFloat();
        editor_->verifica_conta_contabil(empenho);
        data::DataSet* cc = editor_->Q_ContaContabil;
        const bool temLinha = !cc->IsEmpty();
        if (temLinha && cc->FieldByName(QStringLiteral("possui_objeto_custo")).AsFloat() >= 1) {
            auto q = tempQuery(resourceText(QStringLiteral("ValidaObjetoCustoFrete.sql")));
            // A missing cost object is looked up as 0; if the query finds no row for it, the save
            // stops just as for a cost object that is not permitted.
            q->ParamByName(QStringLiteral("codigo")).setAsFloat(field("OBJETO_CUSTO_FRETE").IsNull() ? 0 : field("OBJETO_CUSTO_FRETE").AsFloat());
            q->Open();
            if (q->IsEmpty()) {
                DialogService::error(Navir::tr("Objeto de Custo do Frete não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
                stop();
            }
        }
        // Clears the freight cost object when no account was found or the account has no cost
        // centre. It comes after the check above, which therefore sees the value the user entered.
        if ((!temLinha || cc->FieldByName(QStringLiteral("possui_centro_custo")).AsFloat() == 0) && !field("OBJETO_CUSTO_FRETE").IsNull())
            field("OBJETO_CUSTO_FRETE").Clear();
        // A category without EMPENHO_FRETE skips this check; only an account that was filled in
        // has to be found by the query.
        if (!field("EMPENHO_FRETE").IsNull()) {
            auto q = tempQuery(resourceText(QStringLiteral("ValidaEmpenhoFrete.sql")));
            q->ParamByName(QStringLiteral("codigo")).setAsFloat(field("EMPENHO_FRETE").AsFloat());
            q->Open();
            if (q->IsEmpty()) {
                DialogService::error(Navir::tr("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro "
                                       "de Plano de Contas! "));
                stop();
            }
        }
    }

    // 8. document model, for a new category
    if (ds.State() == data::DataSetState::Insert && flag(ds, "LIVRO_FISCAL") && field("CODIGO_MODELO_DOCUMENTO").IsNull()) {
        // Asked of new categories only, so an existing one that has no model can still be altered
        // and saved.
        DialogService::error(Navir::tr("É necessário informar o Modelo do Documento na Guia EFD! "));
        stop();
    }

    // 10. closing validations exclude one another
    if (flag(ds, "VALIDA_COMISSAO_COMPRA")) {
        // With several of the three ticked, the first block that applies wins. If
        // VALIDA_COMISSAO_COMPRA and VALIDA_COMISSAO are both 1, the second becomes 0 here and its
        // own block below no longer runs. Reordering the blocks changes which choice survives.
        field("VALIDA_COMISSAO").setAsFloat(0);
        field("VALIDA_FECHAMENTO_FRETE_COMPRA").setAsFloat(0);
    }
    if (flag(ds, "VALIDA_COMISSAO")) {
        field("VALIDA_COMISSAO_COMPRA").setAsFloat(0);
        field("VALIDA_FECHAMENTO_FRETE_COMPRA").setAsFloat(0);
    }
    if (flag(ds, "VALIDA_FECHAMENTO_FRETE_COMPRA")) {
        field("VALIDA_COMISSAO_COMPRA").setAsFloat(0);
        field("VALIDA_COMISSAO").setAsFloat(0);
    }

    // 11, 12
    if (!flag(ds, "SOLICITAR_BOLETIM_OCORRENCIA")) field("INFORMAR_QTDE_AUX_MOV_ESTOQUE").setAsFloat(0);
    // Null and 0 both switch the dependent option off. Unlike flag(), this test lets values other
    // than 1 count as set.
    if (field("BENEFICIAMENTO_EXTERNO").IsNull() || field("BENEFICIAMENTO_EXTERNO").AsFloat() == 0)
        field("REALIZAR_APONTAMENTO_RET_REM").setAsFloat(0);

    // 13. special regime
    if (flag(ds, "POSSUI_REGIME_ESPECIAL")) {
        if (field("REGIME_ESPECIAL").AsString().trimmed().isEmpty()) {
            DialogService::error(Navir::tr("É necessário informar o Regime Especial! "));
            // Shows the page with the field at fault before the save stops; without an editor only
            // the message appears.
            if (editor()) editor_->mostraOutras(editor_->DBEdt_REGIME_ESPECIAL);
            stop();
        }
        // New categories start with a reason already filled in, so this stops only a row in which
        // it was cleared or never set.
        if (field("CODIGO_MOTIVO_DESONERACAO_ICMS").AsString().trimmed().isEmpty()) {
            DialogService::error(Navir::tr("É necessário informar o Motivo do Regime Especial! "));
            if (editor()) editor_->mostraOutras(editor_->DBLkp_CODIGO_MOTIVO_DESONERACAO_ICMS);
            stop();
        }
    }

    // Another workstation may have saved or deleted this category since it was read: saving over
    // it would silently undo that work, so the save stops with the user's values still on screen.
    if (ds.State() == data::DataSetState::Edit && editor() && editor_->alteradaPorOutro())
        throw data::DatabaseError(TF_Categoria_Nota_Entrada_Detalhe::kAlteradaPorOutro);
}

void TF_Categoria_Nota_Entrada::B_PrintClick() {
    // Grid is set before the base handler runs, so that the handler finds this screen's grid
    // there.
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick();
}

// Applies the insert permission to the buttons once the base has done its part. Export stays
// available because it does not insert anything. The handlers for copy and import test NO_Insert
// again themselves.
void TF_Categoria_Nota_Entrada::FormShow() {
    TF_EntryGrid2::FormShow();
    // a copy and an import insert categories: a view-only user has neither
    B_Copia->setEnabled(!NO_Insert);
    B_Importa->setEnabled(!NO_Insert);
    // The menu items follow their buttons, so the two cannot show different permissions.
    Copia1->setEnabled(B_Copia->isEnabled());
    Importa1->setEnabled(B_Importa->isEnabled());
    // With the focus on the grid, Enter opens the current category at once, since FormKeyPress
    // requires the focus there.
    DBGrid1->setFocus();
}

void TF_Categoria_Nota_Entrada::FormClose(CloseAction& action) {
    TF_EntryGrid2::FormClose(action);
    // A modal screen keeps the action the base class chose, because the code that opened it may
    // still use it after it closes.
    if (!IsModal()) action = CloseAction::Free;  // a modeless screen lives on its own
}
