#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

namespace host {

struct CreateOptions {
    bool demo = true;          // load the demo data set
    QString rolePassword;      // password of the role NAVIR_USER (stored as a salted hash only)
};

// Builds a fresh host database: runtime objects, schema, stored code, reference data and
// (optionally) the demo data set. `path` is a file (the embedded SQLite database, built beside its
// place and renamed over an existing file once complete) or a PostgreSQL server's connection string
// ("host=... dbname=..." or "postgresql://..."): the database is created when missing and its host
// schemas are replaced. The connecting role must be able to create roles (NAVIR_USER, and the
// demo's users). Only ever asked for explicitly (navir-dbtool create): it destroys what was there.
void createHostDatabase(const QString& path, const CreateOptions& options = {});

// The embedded host database's first use: builds the file only where none is, beside its place,
// renamed into place once complete (never over a file that appeared meanwhile), so that a build cut
// short leaves nothing at the place. Returns whether it built the file.
bool createHostDatabaseFileIfMissing(const QString& path, const CreateOptions& options = {});

// Roles and their grants belong to the whole PostgreSQL server, and the server refuses two
// transactions changing the same role at once ("tuple concurrently updated"). Whoever changes them
// (a host database builder, an administrator's script) first runs this statement in the server's
// "postgres" database: a session advisory lock there is one lock for the whole server, where one
// taken in the target database would only guard that database.
QString pgRoleLockStatement();

// Seeds an existing host database with the reference codes it lacks (the same seeding that a new
// database gets), in one transaction; rows already there are kept as they are. Returns the rows added.
// Refuses a database of another version (VersionError): an older one is upgraded first.
int refreshReferenceData(const QString& serverName);

// Versions. The host database records in NAVIR.VERSAO_BANCO each upgrade step applied; its version
// is the number of the last one. A new database records this build's version.
int hostVersion();  // the version this build makes and works on

// The version of the database there, read without writing anything (a file is opened read-only).
// A database made before versions were recorded has the version its shape shows.
int hostDatabaseVersion(const QString& serverName);

// A database of another version than this build's: older ones are upgraded with navir-dbtool
// upgrade, newer ones belong to a later version of the programs. Its message is the user's.
class VersionError : public std::runtime_error {
public:
    VersionError(const QString& message, int found, int wanted)
        : std::runtime_error(message.toStdString()), message_(message), found_(found), wanted_(wanted) {}
    const QString& message() const { return message_; }
    int found() const { return found_; }
    int wanted() const { return wanted_; }
private:
    QString message_;
    int found_, wanted_;
};
// Raises VersionError unless the database there is of this build's version; touches nothing.
void requireCurrentVersion(const QString& serverName);

struct UpgradeOptions {
    // Called inside each step's transaction just before its commit, with the step's version (a
    // test makes a step fail there).
    std::function<void(int)> beforeCommit;
};
struct UpgradeResult {
    int from = 0, to = 0;
    std::vector<int> applied;  // the steps applied by this run, in order
    int referenceRows = 0;     // reference codes added afterwards
};
// Applies the pending upgrade steps in order, each in a transaction of its own with its record,
// then adds the reference codes the database lacks. A run cut short leaves the database at the
// last step completed; the next run goes on from there. Refuses a newer database, touching nothing.
UpgradeResult upgradeHostDatabase(const QString& serverName, const UpgradeOptions& options = {});

// Whether a server name is a PostgreSQL connection string rather than a database file.
bool isServerName(const QString& serverName);
// Whether the host database exists there (the file, or the host schemas on the server). Raises
// when it cannot tell (the server unreachable, a lock, a timeout): an error never means "missing".
bool hostDatabaseExists(const QString& serverName);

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
