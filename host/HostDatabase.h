#pragma once
#include <QString>
#include <QVariant>
#include <vector>

namespace host {

struct CreateOptions {
    bool demo = true;          // load the demo data set
    QString rolePassword;      // password of the role NAVIR_USER (stored as a salted hash only)
};

// Builds a fresh host database file: runtime objects, schema, reference data and (optionally) the
// demo data set. An existing file at that path is replaced.
void createHostDatabase(const QString& path, const CreateOptions& options = {});

// The role password of the installation: environment NAVIR_ROLE_PASSWORD, else empty.
QString installationRolePassword();

// Parses RFC 4180 CSV text (header row first).
std::vector<QStringList> parseCsv(const QString& text);

// A block of a statements file:  -- @stmt name open|exec / -- @param NAME type value / SQL / -- @end
struct StatementBlock {
    QString name;
    bool open = true;
    struct P { QString name, type, value; };
    std::vector<P> params;
    QStringList lines;
    int line = 0;
};
std::vector<StatementBlock> parseStatementFile(const QString& text);
QVariant blockParamValue(const StatementBlock::P& p);

} // namespace host
