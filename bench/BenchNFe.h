#pragma once
// What the NF-e benchmarks share: generated NF-e of any number of items and the demo host
// database behind the alias "Data_Base", both in one temp folder kept for the run.
#include <QByteArray>
#include <QString>

class QTemporaryDir;

namespace bench {

// The run's temp folder, removed when the program ends.
QTemporaryDir& tempDir();

// A file of tests/nfe/files.
QByteArray nfeTestFile(const char* name);

// The mixed test NF-e with its four items repeated to `items`, numbered 1..items.
QByteArray nfeWithItems(int items);

// The demo host database, built once in tempDir(), behind the alias "Data_Base"; its path.
const QString& hostDb();

} // namespace bench
