#pragma once
// Shared database routines: each runs one statement on a temporary query on "Data_Base".
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>

namespace data { class DataSet; }
class QWidget;
class QObject;

// The text of a statement kept in the module's resources (":/sql/" + nome).
QString TextoRecurso(const QString& nome);

QString RazaoSocialPorCodigo(double codigo);
// The current company's logo, or none (never fails).
std::unique_ptr<QImage> LogotipoEmpresaAtual();
QVariant ValorPorChave(const QString& tabela, const QString& coluna, const QString& colunaChave, const QVariant& chave,
                       const QString& extra = {});
QVariant ValorConfiguracao(const QString& coluna);
QVariant CodigoEmpresaAtual();
double ProximoValorSequencia(const QString& nome);
QDateTime DataHoraServidor();
bool RegistroAlterado(data::DataSet* query);
void ApagaListaIn(int chave);
void IncluiListaIn(int chave, const QVariant& valor);
// The user's rights on the current screen, read from the host at every showing.
struct Permissoes {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
Permissoes LePermissoes(QObject* owner);

// Locks (read only, out of the tab order, menu-coloured) or unlocks an edit control.
void HabilitaEdicaoCampo(QWidget* controle, bool habilita);
