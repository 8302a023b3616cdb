#pragma once
#include <QStringList>

namespace data { class Connection; }

namespace host {

// Who a tool's changes go into the categories' history as: the session's login, this machine,
// and `origem` (the program and action, e.g. "navir-dbtool run").
void setToolHistoryContext(data::Connection& c, const QString& origem);

// navir-dbtool historico <file.db | server> <category> [--desde AAAA-MM-DD] (arguments after
// "historico"): the category's history, newest first, one JSON line per change. Exit status 0,
// 2 for a usage error or a category that neither exists nor has a history.
int historicoCommand(const QStringList& args);

} // namespace host
