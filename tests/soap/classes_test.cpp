// The generated data classes: storage, "_Specified" and stored-test rules, ownership.
#include "ApisulLog.h"
#include "SoapFixture.h"
#include "WS_CEP.h"
#include "WS_PamCard.h"
#include <string>
#include <vector>

using namespace soap;
using ApisulLog::SMPModeloIntegracao2;

namespace {

std::vector<std::string>* freed = nullptr;

// Records its own destruction, so the order and the count of frees can be checked.
template <class Base>
struct Counted : Base {
    explicit Counted(std::string name) : name(std::move(name)) {}
    ~Counted() override {
        if (freed) freed->push_back(name);
    }
    std::string name;
};

QByteArray insereSMP(const SMPModeloIntegracao2* smp) {
    const InterfaceInfo& i = *Registry::instance().findInterface(QStringLiteral("ApisulLog"), QStringLiteral("ISMP"));
    return Serializer::writeRequest(i, *i.operation(QStringLiteral("InsereSMP")), {Arg(1234), Arg(smp)});
}

} // namespace

TEST_F(Soap, NewObjectHasNothingSpecifiedAndWritesNoProperty) {
    SMPModeloIntegracao2 smp;
    EXPECT_FALSE(smp.NumeroSMP_Specified());
    EXPECT_FALSE(smp.Observacao_Specified());
    EXPECT_FALSE(smp.DataInicioViagem_Specified());
    EXPECT_EQ(smp.DataInicioViagem(), nullptr);
    EXPECT_TRUE(childrenOf(insereSMP(&smp), QStringLiteral("smp")).isEmpty());
}

TEST_F(Soap, OnlyNumeroSMPSetWritesOneElement) {
    SMPModeloIntegracao2 smp;
    smp.setNumeroSMP(77);
    EXPECT_TRUE(smp.NumeroSMP_Specified());
    const QByteArray xml = insereSMP(&smp);
    EXPECT_EQ(childrenOf(xml, QStringLiteral("smp")), QStringList{QStringLiteral("NumeroSMP")});
    EXPECT_EQ(textOf(xml, QStringLiteral("NumeroSMP")), QStringLiteral("77"));
}

TEST_F(Soap, FlagFollowsTheSetterNotTheValue) {
    SMPModeloIntegracao2 smp;
    smp.setNumeroSMP(0);         // a zero set is still sent
    smp.setObservacao(QString());  // an empty text set is still sent
    const QByteArray xml = insereSMP(&smp);
    EXPECT_EQ(childrenOf(xml, QStringLiteral("smp")), (QStringList{QStringLiteral("NumeroSMP"), QStringLiteral("Observacao")}));
    EXPECT_EQ(textOf(xml, QStringLiteral("NumeroSMP")), QStringLiteral("0"));
    EXPECT_EQ(textOf(xml, QStringLiteral("Observacao")), QString());
}

TEST_F(Soap, FreeingFreesArraysInDeclarationOrderThenOwnedObjects) {
    std::vector<std::string> log;
    freed = &log;
    auto* smp = new SMPModeloIntegracao2;
    ObjArray<ApisulLog::MotoristaModeloIntegracao2> drivers;
    for (int i = 1; i <= 3; ++i) drivers.append(new Counted<ApisulLog::MotoristaModeloIntegracao2>("motorista" + std::to_string(i)));
    smp->setMotoristas(drivers);
    ObjArray<ApisulLog::VeiculoModeloIntegracao2> vehicles;
    vehicles.append(new Counted<ApisulLog::VeiculoModeloIntegracao2>("veiculo"));
    smp->setVeiculos(vehicles);
    auto* date = new Counted<TXSDateTime>("data");
    date->XSToNative(QStringLiteral("2026-03-10T08:00:00"));
    smp->setDataInicioViagem(date);
    delete smp;
    freed = nullptr;
    // each driver once, the array before the vehicles (declaration order), the date object last
    EXPECT_EQ(log, (std::vector<std::string>{"motorista1", "motorista2", "motorista3", "veiculo", "data"}));
}

TEST_F(Soap, FreeingEmptyArraysAndNullObjectsIsSafe) {
    const long before = LiveAllocations();
    {
        auto* smp = new SMPModeloIntegracao2;
        ObjArray<ApisulLog::MotoristaModeloIntegracao2> drivers;
        drivers.setLength(2);  // empty slots
        smp->setMotoristas(drivers);
        delete smp;
    }
    EXPECT_EQ(LiveAllocations(), before);
}

TEST_F(Soap, SetterStoresTheReferenceWithoutFreeingTheOldOne) {
    std::vector<std::string> log;
    freed = &log;
    SMPModeloIntegracao2 smp;
    auto* first = new Counted<TXSDateTime>("primeira");
    smp.setDataInicioViagem(first);
    auto* second = new Counted<TXSDateTime>("segunda");
    smp.setDataInicioViagem(second);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(smp.DataInicioViagem(), second);
    delete first;  // the caller still owns what it replaced
    freed = nullptr;
}

TEST_F(Soap, CepStructAlwaysWritesAllSixFields) {
    const InterfaceInfo& i = itf("WS_CEP", "ISDMCep");
    ObjArray<WS_CEP::CepStruct> result;
    WS_CEP::CepStruct empty, filled;
    filled.setcep(QStringLiteral("01001000"));
    filled.setuf(QStringLiteral("SP"));
    result.append(&empty);
    result.append(&filled);
    const QByteArray xml = Serializer::writeResponse(i, op(i, "ConsultaCep"), Arg(result));
    const QStringList six{QStringLiteral("cod_munic"), QStringLiteral("cep"), QStringLiteral("endereco"),
                          QStringLiteral("uf"), QStringLiteral("nome_munic"), QStringLiteral("bairro")};
    EXPECT_EQ(childrenOf(xml, QStringLiteral("item")), six);  // the empty one
    for (const QString& f : six) EXPECT_EQ(xml.count("<" + f.toUtf8()), 2) << f.toStdString();
    // and the filled one reads back with its values
    const Value back = Serializer::readResponse(i, op(i, "ConsultaCep"), xml);
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(static_cast<WS_CEP::CepStruct*>(back.items[1].get())->uf(), QStringLiteral("SP"));
    EXPECT_EQ(static_cast<WS_CEP::CepStruct*>(back.items[1].get())->cep(), QStringLiteral("01001000"));
    EXPECT_EQ(static_cast<WS_CEP::CepStruct*>(back.items[0].get())->uf(), QString());
}

TEST_F(Soap, EnumerationsKeepTheDescriptionsLiterals) {
    const TypeEntry* e = Registry::instance().findType(QStringLiteral("WSCargas"), QStringLiteral("UnidadeMedida2"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->xmlName, QStringLiteral("UnidadeMedida"));
    QStringList lits;
    for (int i = 0; i < e->info->literalCount; ++i) lits << QString::fromUtf8(e->info->literals[i]);
    EXPECT_EQ(lits, (QStringList{"M3", "KG", "TON", "UN", "LT", "MMBTU", "M3_ST"}));
    const TypeEntry* o = Registry::instance().findType(QStringLiteral("WSCargas"), QStringLiteral("OpcaoSimNao"));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->info->literalCount, 3);
    EXPECT_STREQ(o->info->literals[2], "Todos");
}
