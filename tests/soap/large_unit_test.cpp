// A unit larger than any of the catalogue (60 classes, read in one response) whose description
// names are no C++ identifiers: names with '-' or '.', equal to a keyword or to a predefined macro
// (linux, unix), enumeration values beginning with a digit.
#include "SoapFixture.h"
#include "grande/WS_Grande.h"

using namespace soap;

namespace {

// The root with each of its 59 children set through the tables, the child of index i holding i.
void fill(WS_Grande::Raiz& raiz) {
    const TypeInfo& t = WS_Grande::Raiz::info;
    for (int i = 0; i < t.propCount; ++i) {
        const FieldRef f = t.field(&raiz, i);
        TRemotable* child = t.props[i].type->create();
        *static_cast<TRemotable**>(f.value) = child;
        *f.specified = true;
        const TypeInfo& ct = child->typeInfo();
        *static_cast<QString*>(ct.field(child, 0).value) = QStringLiteral("valor %1").arg(i);
        const FieldRef number = ct.field(child, 1), price = ct.field(child, 2), state = ct.field(child, 3);
        *static_cast<int*>(number.value) = i;
        *static_cast<float*>(price.value) = 0.25f * float(i);
        *static_cast<int*>(state.value) = i % 5;
        *number.specified = *price.specified = *state.specified = true;
    }
}

// The unit registered for one case only: the other cases count the catalogue's ten.
struct Registered {
    Registered() { WS_Grande::RegisterWS_Grande(); }
    ~Registered() { WS_Grande::UnregisterWS_Grande(); }
};

} // namespace

TEST(LargeUnit, ReadsSixtyClassesInOneResponse) {
    const Registered unit;
    const InterfaceInfo* itf = Registry::instance().findInterface(QStringLiteral("WS_Grande"), QStringLiteral("IGrande"));
    ASSERT_TRUE(itf);
    const OperationInfo* op = itf->operation(QStringLiteral("Buscar"));
    ASSERT_TRUE(op);
    EXPECT_EQ(Registry::instance().unit(QStringLiteral("WS_Grande"))->classes, 60);
    ASSERT_EQ(WS_Grande::Raiz::info.propCount, 59);

    WS_Grande::Raiz raiz;
    fill(raiz);
    const QByteArray xml = Serializer::writeResponse(*itf, *op, Arg(&raiz));
    // the description's own names travel, not the C++ ones
    for (const char* name : {"p-Tipo-Nota>", "p-Item-1>", "p-Item_1>", "p-linux>", "preco-unitario>", "situacao.nota>", ">2-cancelada<"})
        EXPECT_TRUE(xml.contains(name)) << name;

    // every plan of the 60 classes is made while the root's is in use
    const Value back = Serializer::readResponse(*itf, *op, xml);
    ASSERT_TRUE(back.object);
    EXPECT_EQ(canonical(Serializer::writeResponse(*itf, *op, Arg(back.object.get()))), canonical(xml));

    const auto* r = static_cast<const WS_Grande::Raiz*>(back.object.get());
    ASSERT_TRUE(r->p_C01() && r->p_linux() && r->p_Tipo_Nota() && r->p_Item_1() && r->p_Item_1_2());
    EXPECT_EQ(r->p_C01()->Valor(), QStringLiteral("valor 0"));
    EXPECT_EQ(r->p_linux()->Valor(), QStringLiteral("valor 55"));
    EXPECT_EQ(r->p_linux()->unix_(), 55);
    EXPECT_EQ(r->p_linux()->situacao_nota(), WS_Grande::Situacao_Nota::_1);
    EXPECT_EQ(r->p_Tipo_Nota()->situacao_nota(), WS_Grande::Situacao_Nota::_2_cancelada);
    EXPECT_EQ(r->p_Item_1()->situacao_nota(), WS_Grande::Situacao_Nota::linux_);
    EXPECT_EQ(r->p_Item_1_2()->situacao_nota(), WS_Grande::Situacao_Nota::class_);
    EXPECT_EQ(r->p_Item_1_2()->Valor(), QStringLiteral("valor 58"));
    EXPECT_FLOAT_EQ(r->p_Item_1_2()->preco_unitario(), 14.5f);
    EXPECT_TRUE(r->p_Item_1_2()->preco_unitario_Specified());
}

// xsd:float: written with a float's precision, read back, and a value past a float's range refused.
TEST(LargeUnit, FloatValuesRoundTripAndOverflowIsRefused) {
    const Registered unit;
    const InterfaceInfo* itf = Registry::instance().findInterface(QStringLiteral("WS_Grande"), QStringLiteral("IGrande"));
    ASSERT_TRUE(itf);
    const OperationInfo& op = *itf->operation(QStringLiteral("Buscar"));
    WS_Grande::Raiz raiz;
    auto* c = new WS_Grande::C01;
    c->setpreco_unitario(3.14159274f);
    raiz.setp_C01(c);
    QByteArray xml = Serializer::writeResponse(*itf, op, Arg(&raiz));
    EXPECT_TRUE(xml.contains(">3.14159274<")) << xml.constData();
    const Value back = Serializer::readResponse(*itf, op, xml);
    EXPECT_EQ(static_cast<const WS_Grande::Raiz*>(back.object.get())->p_C01()->preco_unitario(), 3.14159274f);
    xml.replace(">3.14159274<", ">1e39<");
    EXPECT_THROW(Serializer::readResponse(*itf, op, xml), SoapError);
}
