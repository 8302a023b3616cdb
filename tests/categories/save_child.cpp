// Saves new categories through the category editor, one after another, and prints the key of each
// save once the editor has reported it done. Killed at random moments by the durability test.
#include "categories/U_Categoria_Nota_Entrada.h"
#include "categories/U_Categoria_Nota_Entrada_Detalhe.h"
#include "data/DataSet.h"
#include "data/SqliteConnection.h"
#include "host/HandOver.h"
#include "module/Module.h"
#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    data::SqliteConnection host(QString::fromLocal8Bit(argv[1]), QStringLiteral("NAVIR"));
    host.execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
    DialogService::script({});
    ModuleLoad();
    host::writeHandOver(host, {QStringLiteral("LANGUAGE=1")});
    DBSyncImpl(&host);
    ModuleApplication::instance()->setExceptionHandler([](QObject*, const std::exception& e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        std::exit(3);
    });
    ExCategoriaNotaEntradaImpl(false);
    TF_Categoria_Nota_Entrada* f = F_Categoria_Nota_Entrada;
    TF_Categoria_Nota_Entrada_Detalhe* e = f->editor();
    e->MainTable = f->Q_Categoria;
    for (int i = 1;; ++i) {
        e->Novo();
        data::DataSet* q = f->Q_Categoria;
        const double chave = q->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat();
        q->FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("DURAVEL %1").arg(i));
        q->FieldByName(QStringLiteral("DESC_MEIO_PAGAMENTO_SEFAZ")).setAsString(QStringLiteral("BOLETO"));
        e->Grava();
        std::printf("%.0f\n", chave);
        std::fflush(stdout);
    }
}
