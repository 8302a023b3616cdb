// The web-service bindings: registering every unit; the module's whole load with the bindings and
// without them; a request of 10,000 array elements written and read back through the serializer
// against a bare QXmlStreamWriter / QXmlStreamReader pass over the same elements.
#include "TestPaths.h"
#include "WS_PamCard.h"
#include "WebServices.h"
#include "soap/Registry.h"
#include "soap/Serializer.h"
#include <QApplication>
#include <QLibrary>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>

namespace {

void BM_RegisterAllUnits(benchmark::State& state) {
    soap::Registry& reg = soap::Registry::instance();
    for (auto _ : state) {
        state.PauseTiming();
        reg.clear();
        state.ResumeTiming();
        webservices::RegisterAll();
    }
    int classes = 0;
    for (const soap::UnitEntry* u : reg.units()) classes += u->classes;
    state.counters["classes"] = classes;
}
BENCHMARK(BM_RegisterAllUnits)->Unit(benchmark::kMillisecond);

// Loading the library runs every unit's registration and the module's own load work.
void moduleLoad(benchmark::State& state, const char* path) {
    soap::Registry::instance().clear();
    for (auto _ : state) {
        QLibrary lib(QString::fromUtf8(path));
        if (!lib.load()) {
            state.SkipWithError(qPrintable(lib.errorString()));
            return;
        }
        state.PauseTiming();
        state.counters["units"] = double(soap::Registry::instance().units().size());
        if (auto libExit = reinterpret_cast<void (*)()>(lib.resolve("LibExit"))) libExit();
        lib.unload();
        state.ResumeTiming();
    }
}
void BM_ModuleLoadWithBindings(benchmark::State& state) { moduleLoad(state, navir_paths::plugin); }
void BM_ModuleLoadWithoutBindings(benchmark::State& state) { moduleLoad(state, navir_paths::pluginNoBindings); }
BENCHMARK(BM_ModuleLoadWithBindings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModuleLoadWithoutBindings)->Unit(benchmark::kMillisecond);

constexpr int kItems = 10000;

QString keyOf(int i) { return QStringLiteral("viagem.documento.%1.numero").arg(i); }
QString valueOf(int i) { return QString::number(1000000 + i); }

// A freight-payment request of kItems fields, written and read back through the bindings.
void BM_SerializerRequest10k(benchmark::State& state) {
    webservices::RegisterAll();
    const soap::InterfaceInfo* itf = soap::Registry::instance().findInterface(QStringLiteral("WS_PamCard"), QStringLiteral("WSTransacional"));
    const soap::OperationInfo& op = *itf->operation(QStringLiteral("execute"));
    WS_PamCard::requestTO req;
    req.setcontext(QStringLiteral("InsertFreight"));
    soap::ObjArray<WS_PamCard::fieldTO> fields;
    for (int i = 0; i < kItems; ++i) {
        auto* f = new WS_PamCard::fieldTO;
        f->setkey(keyOf(i));
        f->setvalue(valueOf(i));
        fields.append(f);
    }
    req.setfields(fields);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray xml = soap::Serializer::writeRequest(*itf, op, {soap::Arg(&req)});
        std::vector<soap::Value> back = soap::Serializer::readRequest(*itf, op, xml);
        auto* r = static_cast<WS_PamCard::requestTO*>(back[0].object.get());
        if (r->fields().size() != kItems) state.SkipWithError("items lost");
        benchmark::DoNotOptimize(r);
        bytes = xml.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SerializerRequest10k)->Unit(benchmark::kMillisecond);

// The same elements by hand: no registry, no objects beyond a vector of pairs.
void BM_BareXmlRequest10k(benchmark::State& state) {
    const QString env = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    const QString ns = QStringLiteral("http://webservice.pamcard.jee.pamcary.com.br");
    std::vector<std::pair<QString, QString>> in;
    for (int i = 0; i < kItems; ++i) in.emplace_back(keyOf(i), valueOf(i));
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray xml;
        {
            QXmlStreamWriter w(&xml);
            w.writeStartDocument();
            w.writeStartElement(env, QStringLiteral("Envelope"));
            w.writeNamespace(env, QStringLiteral("SOAP-ENV"));
            w.writeStartElement(env, QStringLiteral("Body"));
            w.writeStartElement(ns, QStringLiteral("execute"));
            w.writeNamespace(ns, QStringLiteral("NS1"));
            w.writeStartElement(QString(), QStringLiteral("arg0"));
            w.writeTextElement(QString(), QStringLiteral("context"), QStringLiteral("InsertFreight"));
            for (const auto& [k, v] : in) {
                w.writeStartElement(QString(), QStringLiteral("fields"));
                w.writeTextElement(QString(), QStringLiteral("key"), k);
                w.writeTextElement(QString(), QStringLiteral("value"), v);
                w.writeEndElement();
            }
            w.writeEndDocument();
        }
        std::vector<std::pair<QString, QString>> out;
        QString context;
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement) continue;
            if (r.name() == QLatin1String("fields")) {
                out.emplace_back();
            } else if (r.name() == QLatin1String("key")) {
                out.back().first = r.readElementText();
            } else if (r.name() == QLatin1String("value")) {
                out.back().second = r.readElementText();
            } else if (r.name() == QLatin1String("context")) {
                context = r.readElementText();
            }
        }
        if (r.hasError() || out.size() != std::size_t(kItems)) state.SkipWithError("bare pass failed");
        benchmark::DoNotOptimize(out);
        bytes = xml.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_BareXmlRequest10k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // the module's load creates its forms
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
