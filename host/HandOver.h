#pragma once
#include <QStringList>

namespace data { class Connection; }

namespace host {
// Leaves the host's connection parameters for the module in navir.navir_session: rows named
// "*BDE*" + key, in the order of n_value, replacing in one transaction the hand-over rows that the
// session could see (on a server, a session sees only its own). Passwords and other secrets are
// never written there.
void writeHandOver(data::Connection& conn, const QStringList& params);
}
