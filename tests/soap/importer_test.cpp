// The WSDL/XSD importer on the project's own descriptions: its output is the catalogue file.
#include "TestPaths.h"
#include "SoapFixture.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

TEST(Importer, DescriptionsImportToTheirCatalogueFiles) {
    const struct { const char* unit; const char* guid; } rows[] = {
        {"WS_CEP", "ISDMCep={FBC15975-7967-BAC4-3087-4AD43087F34B}"},
        {"WS_MDE", "ISDM={6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181}"},
        {"WS_PamCard", "WSTransacional={A6A849BF-5D18-B19D-674A-39B261FB9539}"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.unit);
        QProcess p;
        p.start(QStringLiteral(NAVIR_PYTHON),
                {navir_paths::caminho(navir_paths::sourceDir, "/webservices/tools/import_wsdl.py"), QLatin1String(r.unit),
                 navir_paths::caminho(navir_paths::sourceDir, "/tests/soap/descriptions/%1.wsdl").arg(QLatin1String(r.unit)),
                 QStringLiteral("--guid"), QLatin1String(r.guid)});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QFile f(navir_paths::caminho(navir_paths::sourceDir, "/webservices/%1.json").arg(QLatin1String(r.unit)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(p.readAllStandardOutput().toStdString(), f.readAll().toStdString());
    }
}

TEST(Importer, WithoutAGuidTheIdentifierIsDerivedAndStable) {
    auto run = [] {
        QProcess p;
        p.start(QStringLiteral(NAVIR_PYTHON), {navir_paths::caminho(navir_paths::sourceDir, "/webservices/tools/import_wsdl.py"),
                                               QStringLiteral("WS_CEP"), navir_paths::caminho(navir_paths::sourceDir, "/tests/soap/descriptions/WS_CEP.wsdl")});
        p.waitForFinished(60000);
        return p.readAllStandardOutput();
    };
    const QByteArray a = run();
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(a, run());
    EXPECT_FALSE(a.contains("{FBC15975-7967-BAC4-3087-4AD43087F34B}"));
}

// xs:float imports as the catalogue's float; a type the catalogue has no kind for is named in a
// one-line refusal, not a traceback.
TEST(Importer, FloatImportsAndAnUnknownTypeIsRefusedByName) {
    QFile f(navir_paths::caminho(navir_paths::sourceDir, "/tests/soap/descriptions/WS_PamCard.wsdl"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray wsdl = f.readAll();
    auto run = [](const QByteArray& text, QByteArray* err) {
        QTemporaryDir dir;
        QFile w(dir.filePath(QStringLiteral("x.wsdl")));
        EXPECT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(text);
        w.close();
        QProcess p;
        p.start(QStringLiteral(NAVIR_PYTHON), {navir_paths::caminho(navir_paths::sourceDir, "/webservices/tools/import_wsdl.py"),
                                               QStringLiteral("WS_X"), w.fileName()});
        EXPECT_TRUE(p.waitForFinished(60000));
        *err = p.readAllStandardError();
        return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
    };
    QByteArray typed = wsdl;
    typed.replace("<xs:element name=\"value\" type=\"xs:string\"", "<xs:element name=\"value\" type=\"xs:float\"");
    ASSERT_NE(typed, wsdl);
    QByteArray err;
    const QByteArray out = run(typed, &err);
    EXPECT_TRUE(out.contains("{\"name\": \"value\", \"type\": \"float\"")) << out.constData() << err.constData();

    typed.replace("type=\"xs:float\"", "type=\"xs:duration\"");
    EXPECT_TRUE(run(typed, &err).isEmpty());
    EXPECT_EQ(err.trimmed(), QByteArray("WS_X: xs:duration is not supported"));
}
