// What the units put in the type and interface registries, and the module registering them while
// it loads.
#include "TestPaths.h"
#include "ApisulLog.h"
#include "SoapFixture.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QProcess>

using namespace soap;

namespace {

struct UnitRow {
    const char* unit;
    int classes, arrays, enumerations, itemNames;
    QStringList interfaces;
};

// The units' summary: classes, arrays, enumerations and item names each unit's description states.
const std::vector<UnitRow> kUnits = {
    {"WSCargas", 468, 89, 91, 117, {"ICargas"}},
    {"WSNFe", 174, 30, 50, 32, {"INFe"}},
    {"WSCTe", 238, 49, 62, 53, {"ICTe"}},
    {"WSMDFe", 94, 17, 32, 21, {"IMDFe"}},
    {"ApisulLog", 88, 19, 0, 29, {"ISMP"}},
    {"ApisulLogProd", 88, 19, 0, 29, {"ISMP"}},
    {"WSIntegracaoRavex", 35, 16, 0, 6, {"SiviraFullWebServiceSoap", "SiviraFullWebServiceHttpGet", "SiviraFullWebServiceHttpPost"}},
    {"WS_PamCard", 2, 1, 0, 1, {"WSTransacional"}},
    {"WS_CEP", 1, 1, 0, 0, {"ISDMCep"}},
    {"WS_MDE", 1, 1, 0, 0, {"ISDM"}},
};

QJsonObject catalogue(const char* unit) {
    QFile f(navir_paths::caminho(navir_paths::sourceDir, "/webservices/%1.json").arg(QLatin1String(unit)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

TEST_F(Soap, EveryUnitRegistersItsClassesAndInterfaces) {
    const QList<const UnitEntry*> units = Registry::instance().units();
    ASSERT_EQ(units.size(), qsizetype(kUnits.size()));
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        const UnitRow& row = kUnits[i];
        SCOPED_TRACE(row.unit);
        const UnitEntry* u = units[qsizetype(i)];
        EXPECT_EQ(u->name, QLatin1String(row.unit)) << "registration follows the link order";
        EXPECT_EQ(u->classes, row.classes);
        EXPECT_EQ(u->stated.classes, row.classes);
        EXPECT_EQ(u->stated.arrays, row.arrays);
        EXPECT_EQ(u->stated.enumerations, row.enumerations);
        EXPECT_EQ(u->stated.itemNames, row.itemNames);
        QStringList names;
        for (const InterfaceInfo* itf : u->interfaces) names << QLatin1String(itf->name);
        EXPECT_EQ(names, row.interfaces);
        // arrays, enumerations and item names: every one the catalogue names, never more than stated
        int arrays = 0, enums = 0, items = 0;
        for (const QJsonValue& t : catalogue(row.unit)[QStringLiteral("types")].toArray()) {
            const QString kind = t[QStringLiteral("kind")].toString();
            arrays += kind == QLatin1String("array");
            enums += kind == QLatin1String("enumeration");
            for (const QJsonValue& p : t[QStringLiteral("properties")].toArray()) items += p.toObject().contains(QStringLiteral("itemName"));
        }
        EXPECT_EQ(u->arrays, arrays);
        EXPECT_EQ(u->enumerations, enums);
        EXPECT_EQ(u->itemNames, items);
        EXPECT_LE(u->arrays, row.arrays);
        EXPECT_LE(u->enumerations, row.enumerations);
        EXPECT_LE(u->itemNames, row.itemNames);
    }
}

TEST_F(Soap, RegistrationOrderInterfacesThenTypesWithElementSubclassAfterItsType) {
    const UnitEntry* u = Registry::instance().unit(QStringLiteral("ApisulLog"));
    ASSERT_TRUE(u);
    ASSERT_FALSE(u->log.isEmpty());
    EXPECT_EQ(u->log.first(), QStringLiteral("interface ISMP"));
    const qsizetype type = u->log.indexOf(QStringLiteral("class SMPModeloIntegracao2 as SMPModeloIntegracao"));
    const qsizetype items = u->log.indexOf(QStringLiteral("item SMPModeloIntegracao2.Motoristas [ArrayItemName=\"MotoristaModeloIntegracao\"]"));
    const qsizetype element = u->log.indexOf(QStringLiteral("class SMPModeloIntegracao as SMPModeloIntegracao"));
    ASSERT_GE(type, 0);
    EXPECT_GT(items, type);
    EXPECT_GT(element, items);
    const TypeEntry* t = Registry::instance().findType(QStringLiteral("ApisulLog"), QStringLiteral("SMPModeloIntegracao"));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->element);
    EXPECT_EQ(t->info->elementOf, &ApisulLog::SMPModeloIntegracao2::info);
    EXPECT_EQ(t->info->base, &ApisulLog::SMPModeloIntegracao2::info);
    EXPECT_EQ(t->multiRef, MultiRef::Default);
    EXPECT_FALSE(t->scalar);
    EXPECT_EQ(ApisulLog::SMPModeloIntegracao2::info.base, &ApisulLog::BaseModeloIntegracao2::info);
    EXPECT_EQ(t->ns, QStringLiteral("http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo"));
}

TEST_F(Soap, ItemNamesAreRegisteredOnTheOwningClass) {
    const TypeInfo* smp = &ApisulLog::SMPModeloIntegracao2::info;
    const struct { const char* property; const char* item; } rows[] = {
        {"Motoristas", "MotoristaModeloIntegracao"},
        {"Pontos", "SMPPontoModeloIntegracao"},
        {"Rastreadores", "RastreadorModeloIntegracao"},
        {"Veiculos", "VeiculoModeloIntegracao"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Registry::instance().itemName(smp, QLatin1String(r.property)), QLatin1String(r.item)) << r.property;
    EXPECT_EQ(Registry::instance().itemName(smp, QStringLiteral("NumeroSMP")), QString());
    const TypeEntry* a = Registry::instance().findType(QStringLiteral("ApisulLog"), QStringLiteral("ArrayOfMotoristaModeloIntegracao"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->info->category, Category::Array);
    EXPECT_EQ(a->info->itemType, &ApisulLog::MotoristaModeloIntegracao2::info);
}

TEST_F(Soap, InterfacesCarryTheirIdentityAndSettings) {
    const struct {
        const char* unit; const char* itf; const char* guid; const char* ns; const char* op; const char* action;
        Style style; const char* encoding; int ops;
    } rows[] = {
        {"WSCargas", "ICargas", "{84AE44A1-D31A-3469-0250-07F89224BC94}", "http://tempuri.org/", "GerarEncaixeRetira",
         "http://tempuri.org/ICargas/GerarEncaixeRetira", Style::Document, "utf-8", 101},
        {"WSCTe", "ICTe", "{34419398-8DEB-8BCA-3692-08ABF2F5E622}", "http://tempuri.org/", "EnviarCTe",
         "http://tempuri.org/ICTe/EnviarCTe", Style::Document, "utf-8", 42},
        {"ApisulLogProd", "ISMP", "{5B2B023F-CFF0-626F-907F-6461A5C8AB92}", "http://tempuri.org/", "InsereSMP",
         "http://tempuri.org/ISMP/InsereSMP", Style::Document, "utf-8", 12},
        {"WSIntegracaoRavex", "SiviraFullWebServiceHttpGet", "{B967EE7D-5068-8102-A688-E873E4CF59D9}", nullptr, "Autenticar",
         "", Style::Rpc, "utf-8", 11},
        {"WS_PamCard", "WSTransacional", "{A6A849BF-5D18-B19D-674A-39B261FB9539}", "http://webservice.pamcard.jee.pamcary.com.br",
         "execute", "", Style::Document, nullptr, 1},
        {"WS_CEP", "ISDMCep", "{FBC15975-7967-BAC4-3087-4AD43087F34B}", "urn:U_SDM-ISDMCep", "ConsultaCep",
         "urn:U_SDM-ISDMCep#ConsultaCep", Style::Rpc, "utf-8", 9},
        {"WS_MDE", "ISDM", "{6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181}", "urn:U_SDM-ISDM", "ConsultaNotasDestinadas",
         "urn:U_SDM-ISDM#ConsultaNotasDestinadas", Style::Rpc, "utf-8", 9},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.itf);
        const InterfaceInfo& i = itf(r.unit, r.itf);
        EXPECT_STREQ(i.guid, r.guid);
        if (r.ns) { EXPECT_STREQ(i.ns, r.ns); }
        EXPECT_EQ(i.actionFor(op(i, r.op)), QLatin1String(r.action));
        EXPECT_EQ(i.style, r.style);
        if (r.encoding) EXPECT_STREQ(i.encoding, r.encoding);
        else EXPECT_EQ(i.encoding, nullptr);
        EXPECT_EQ(i.opCount, r.ops);
    }
    // the data-module services declare the remote provider's seven operations first
    const InterfaceInfo& cep = itf("WS_CEP", "ISDMCep");
    EXPECT_STREQ(cep.ops[0].name, "AS_ApplyUpdates");
    EXPECT_STREQ(cep.ops[6].name, "AS_Execute");
    EXPECT_EQ(cep.ops[6].result.kind, Kind::None);
    EXPECT_EQ(cep.ops[0].params[4].mode, ParamMode::Out);
    EXPECT_EQ(cep.ops[0].params[3].mode, ParamMode::InOut);
}

TEST_F(Soap, DocumentOperationsRegisterResultElementsNamespacesAndFlags) {
    const InterfaceInfo& smp = itf("ApisulLog", "ISMP");
    const OperationInfo& insere = op(smp, "InsereSMP");
    EXPECT_STREQ(insere.resultElement, "InsereSMPResult");
    EXPECT_STREQ(insere.result.ns, "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno");
    EXPECT_EQ(insere.result.flags, IS_NLBL);
    EXPECT_EQ(insere.returnFlags, IS_OPTN | IS_NLBL);
    EXPECT_EQ(insere.params[0].flags, 0) << "integer arguments register nothing";
    EXPECT_TRUE(insere.params[0].credential);
    EXPECT_EQ(insere.params[1].flags, IS_NLBL);
    EXPECT_STREQ(insere.params[1].ns, "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo");
    const OperationInfo& ponto = op(smp, "InserePontoSMP");
    EXPECT_STREQ(ponto.params[1].itemName, "SMPPontoModeloIntegracao");
    EXPECT_EQ(ponto.params[2].kind, Kind::Long);

    const InterfaceInfo& pam = itf("WS_PamCard", "WSTransacional");
    const OperationInfo& exec = op(pam, "execute");
    EXPECT_STREQ(exec.resultElement, "return");
    EXPECT_STREQ(exec.result.itemName, "fields");
    EXPECT_EQ(exec.params[0].flags, IS_UNQL);
    EXPECT_EQ(exec.result.flags, IS_UNQL);
    EXPECT_EQ(exec.returnFlags, IS_OPTN | IS_UNQL);

    const OperationInfo& gerar = op(itf("WSCargas", "ICargas"), "GerarEncaixeRetira");
    EXPECT_STREQ(gerar.resultElement, "GerarEncaixeRetiraResult");
    EXPECT_STREQ(gerar.result.ns, "http://schemas.datacontract.org/2004/07/SGT.WebService");
    const OperationInfo& averbar = op(itf("WSCargas", "ICargas"), "AverbarCarga");
    ASSERT_EQ(averbar.paramCount, 7);
    EXPECT_EQ(averbar.params[5].kind, Kind::Enum);
    EXPECT_EQ(averbar.params[6].kind, Kind::Decimal);
}

TEST_F(Soap, UnregisteringAUnitDropsItsEntries) {
    Registry::instance().unregisterUnit(QStringLiteral("WS_MDE"));
    EXPECT_FALSE(Registry::instance().unit(QStringLiteral("WS_MDE")));
    EXPECT_FALSE(Registry::instance().findType(QStringLiteral("WS_MDE"), QStringLiteral("NFeStruct")));
    EXPECT_TRUE(Registry::instance().unit(QStringLiteral("WS_CEP")));
    webservices::RegisterAll();  // puts back only what is missing
    EXPECT_EQ(Registry::instance().units().size(), 10);
    EXPECT_EQ(Registry::instance().units().last()->name, QStringLiteral("WS_MDE"));
}

// The built module registers every unit while it loads, before DBSync, and drops them when it unloads.
TEST_F(Soap, ModuleRegistersTheUnitsWhileItLoads) {
    Registry::instance().clear();
    QLibrary lib(navir_paths::caminho(navir_paths::plugin));
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    const QList<const UnitEntry*> units = Registry::instance().units();
    ASSERT_EQ(units.size(), 10);
    int classes = 0;
    for (const UnitEntry* u : units) classes += u->classes;
    EXPECT_EQ(classes, 1189);
    EXPECT_TRUE(Registry::instance().findInterface(QStringLiteral("WSIntegracaoRavex"), QStringLiteral("SiviraFullWebServiceSoap")));
    auto libExit = reinterpret_cast<void (*)()>(lib.resolve("LibExit"));
    ASSERT_TRUE(libExit);
    libExit();
    EXPECT_TRUE(Registry::instance().units().isEmpty()) << "LibExit empties the registries, whether or not the library is unmapped";
    EXPECT_TRUE(lib.unload());
    EXPECT_TRUE(Registry::instance().units().isEmpty());
}

// The host program lists what the module registers.
TEST(HostProgram, ListsTheServicesTheModuleRegisters) {
    QProcess p;
    p.start(navir_paths::caminho(navir_paths::host), {QStringLiteral("--list-services"), QStringLiteral("--module"), navir_paths::caminho(navir_paths::plugin)});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const char* expected : {"WSCargas: 468 classes, 17 arrays, 3 enumerations, 9 item names",
                                 "  ICargas {84AE44A1-D31A-3469-0250-07F89224BC94} document, 101 operations",
                                 "ApisulLogProd: 88 classes, 5 arrays, 0 enumerations, 7 item names",
                                 "  SiviraFullWebServiceHttpPost {6C49A10C-1583-6431-6EDC-3E776CC236E0} rpc, 11 operations",
                                 "WS_CEP: 1 classes, 1 arrays, 0 enumerations, 0 item names",
                                 "  ISDM {6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181} rpc, 9 operations"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << "\n" << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("WSCargas: 468 classes, 17 arrays, 3 enumerations, 9 item names"));
}
