#include "TestPaths.h"
#include "BenchNFe.h"
#include "data/Database.h"
#include "host/HostDatabase.h"
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <cstdlib>

namespace bench {

QTemporaryDir& tempDir() {
    static QTemporaryDir d;
    return d;
}

QByteArray nfeTestFile(const char* name) {
    QFile f(navir_paths::caminho(navir_paths::sourceDir, "/tests/nfe/files/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    return f.readAll();
}

QByteArray nfeWithItems(int items) {
    static const QByteArray base = nfeTestFile("nfe400_proc_misto.xml");
    const int start = base.indexOf("<det ");
    const int end = base.indexOf("<total>");
    static QList<QByteArray> dets;
    if (dets.isEmpty())
        for (int at = start; at < end;) {
            const int close = base.indexOf("</det>", at) + 6;
            dets << base.mid(at, close - at);
            at = close;
        }
    QByteArray out = base.left(start);
    for (int i = 0; i < items; ++i) {
        QByteArray d = dets[i % dets.size()];
        const int q = d.indexOf("nItem=\"") + 7;
        d.replace(q, d.indexOf('"', q) - q, QByteArray::number(i + 1));
        out += d;
    }
    return out + base.mid(end);
}

const QString& hostDb() {
    static QString path;
    static data::Database db;
    if (path.isEmpty()) {
        path = tempDir().filePath(QStringLiteral("host.db"));
        host::createHostDatabase(path);
        db.setDatabaseName(QStringLiteral("Data_Base"));
        db.setParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=NAVIR")});
    }
    return path;
}

} // namespace bench
