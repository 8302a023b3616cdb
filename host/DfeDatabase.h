#pragma once
#include "data/Connection.h"

namespace host {

// The received-NF-e tables (host/sql/dfe.sql; on a server also their grants, host/sql/pg/dfe.sql),
// added to an open host database in the caller's transaction when one is open. An upgrade step
// and part of a new database; raises when the tables are already there.
void createDfeTables(data::Connection& c);

} // namespace host
