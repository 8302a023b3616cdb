#pragma once
#include "framework/C_EntryGrid2.h"
#include <QPointer>

namespace data { class DataSet; class DataSource; class UpdateSQL; }
namespace grid { class DBGrid; }
class PopupMenu;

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

    void FormCreate() override;
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void B_PrintClick() override;

    // SQL texts of the screen, kept as resources of the module.
    static QString resourceText(const QString& name);
};

extern QPointer<TF_Categoria_Nota_Entrada> F_Categoria_Nota_Entrada;
