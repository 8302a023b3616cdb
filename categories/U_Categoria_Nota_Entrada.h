#pragma once
#include "framework/C_EntryGrid2.h"
#include <QPointer>

namespace data { class DataSet; class DataSource; class UpdateSQL; }
namespace grid { class DBGrid; }
class MenuItem;
class PopupMenu;
class SpeedButton;
class TF_Categoria_Nota_Entrada_Detalhe;

// The list of incoming-invoice categories that the module's entry point opens.
class TF_Categoria_Nota_Entrada : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Categoria_Nota_Entrada(QWidget* parent = nullptr);

    data::DataSet* Q_Categoria = nullptr;
    data::DataSource* DSQ_Categoria = nullptr;
    data::UpdateSQL* Upd_Categoria = nullptr;
    grid::DBGrid* DBGrid1 = nullptr;
    PopupMenu* PopupMenu2 = nullptr;
    // "Sugerir categoria para NF-e...": every active category ranked for a supplier's NF-e
    SpeedButton* B_SugereCategoria = nullptr;
    MenuItem* Historico1 = nullptr;  // pop-up: the category's history
    MenuItem* SugereCategoria1 = nullptr;
    // "Copiar": a new category from the current one, opened in the editor, stored only when saved;
    // "Exportar" / "Importar": categories with their lists as JSON (docs/categorias-json.md)
    SpeedButton *B_Copia = nullptr, *B_Exporta = nullptr, *B_Importa = nullptr;
    MenuItem *Copia1 = nullptr, *Exporta1 = nullptr, *Importa1 = nullptr;
    // "NF-e Recebidas": the company's NF-e from the national distribution service
    SpeedButton* B_NFeRecebidas = nullptr;
    MenuItem* NFeRecebidas1 = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void FormDestroy() override;
    void B_NovoClick();
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void DBGrid1DblClick();
    void B_CopiaClick();
    void B_ExportaClick();
    void B_ImportaClick();
    // Enter on the list opens the current category, as Alt+Enter and a double click do;
    // elsewhere Enter moves on, as in every browse form.
    void FormKeyPress(QKeyEvent* event, bool& handled) override;
    void B_PrintClick() override;
    void Q_CategoriaAfterInsert(data::DataSet& DataSet);
    void Q_CategoriaBeforePost(data::DataSet& DataSet);

    TF_Categoria_Nota_Entrada_Detalhe* editor() const;
    QHash<QString, QString> LegendasCampos() const override;

    // SQL texts of the screen, kept as resources of the module.
    static QString resourceText(const QString& name);

private:
    // Puts the current category as the database holds it now into the list; false when another
    // workstation deleted it (the user is told and the list read again).
    bool releCategoriaAtual();
    QPointer<QObject> editorRef_;
    TF_Categoria_Nota_Entrada_Detalhe* editor_ = nullptr;
    int novasGravadas_ = 0;
    QHash<QString, QVariant> copia_;  // the columns the next inserted row takes ("Copiar"), used once  // new categories posted while the editor was open from "&Novo"
};

extern QPointer<TF_Categoria_Nota_Entrada> F_Categoria_Nota_Entrada;
