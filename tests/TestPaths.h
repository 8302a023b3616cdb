#pragma once
#include <QString>

// Where tests and benchmarks find the checkout's files and the build's programs: absolute paths
// known when the build folder is configured. They live in one generated source file rather than on
// the compiler's command line, so no other object depends on the folder of the checkout and the
// compiler cache serves any clone.
namespace navir_paths {
extern const char* const sourceDir;  // the checkout
extern const char* const nfeFiles;   // the NF-e test files
extern const char* const dfeTests;   // the distribution service's stand-in and its certificates
extern const char* const testData;
extern const char* const upgradeFixtures;
extern const char* const dbtool;
extern const char* const host;
extern const char* const plugin;          // the module
extern const char* const pluginNoBindings;  // the module without its web-service bindings (benchmarks)
extern const char* const saveChild;
extern const char* const sqlitePeer;

// base followed by rest, as a path
inline QString caminho(const char* base, const char* rest = "") { return QString::fromUtf8(base) + QString::fromUtf8(rest); }
} // namespace navir_paths
