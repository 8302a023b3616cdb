#pragma once
#include <QStringList>

namespace host {

// navir-dbtool dfe configura | busca | lista | exporta (arguments after "dfe"): JSON lines on
// standard output; exit status 0 success, 1 partial (refused, waiting, a fault), 2 usage or settings.
int dfeCommand(const QStringList& args);
// Its lines of the usage text.
const char* dfeUsage();

} // namespace host
