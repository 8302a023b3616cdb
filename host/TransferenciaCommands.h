#pragma once
#include <QStringList>

namespace host {

// navir-dbtool exporta | importa (arguments after the command's name): categories with their lists
// as JSON on standard output, or read from a file into the database. Exit status 0 done, 1 refused
// (nothing written), 2 usage or an unknown category.
int exportaCommand(const QStringList& args);
int importaCommand(const QStringList& args);
// Their lines of the usage text.
const char* transferenciaUsage();

} // namespace host
