/*
 * Turns operation calls and results into SOAP 1.1 messages and back, driven by the constant
 * TypeInfo, ParamInfo and OperationInfo tables. Writer goes from begin through argument,
 * objectContent and property to end; Reader goes from openBody through value, object and property
 * to finish. Both take an object's properties from a Plan, which lists inherited ones first. The
 * rpc flag decides much on both sides: rpc elements carry no namespace but do carry xsi:type,
 * while document elements are qualified unless flagged otherwise. Failures are thrown, so no
 * half-written message or half-read value is returned.
 */
#include "soap/Serializer.h"
#include <QHash>
#include <QSet>
#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace soap {

namespace {

const QString kEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kEnc = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
// The mask is the same four characters whatever the value, so a dump does not even tell how long
// the secret is.
const QString kMask = QStringLiteral("****");

bool has(std::uint8_t flags, std::uint8_t f) { return (flags & f) != 0; }

// Names of the static tables as QStrings, made once per message.
class Names {
public:
    // The key is the address of the text and not its characters, so a lookup converts nothing.
    // That needs strings that stay in place and unchanged for the life of this object, as the
    // static tables do. The same text at two addresses simply gets two entries.
    const QString& operator()(const char* s) {
        if (!s) return m_empty;
        auto it = m_map.find(s);
        if (it == m_map.end()) it = m_map.emplace(s, QString::fromUtf8(s)).first;
        return it->second;
    }
private:
    // node-based: a name handed out stays where it is while later names are added
    std::unordered_map<const char*, QString> m_map;
    // Gives a null name a lasting string to refer to, since the lookup returns a reference.
    QString m_empty;
};

// A class's properties, inherited ones first, with the names they travel under.
struct PlanProp {
    const PropInfo* info;
    const TypeInfo* owner;
    // Position among the owner's own properties, which is what owner->field expects, and not the
    // position in the plan. With three inherited properties, the first own property of a derived
    // class is at 3 in the plan but has index 0.
    int index;
    QString name, ns, itemName, itemNs;
};
struct Plan {
    std::vector<PlanProp> props;
};

class Plans {
public:
    explicit Plans(Names& n) : names(n) {}
    // Builds the plan on the first request for a type and returns the stored one afterwards.
    const Plan& of(const TypeInfo* t) {
        auto it = m_map.find(t);
        if (it != m_map.end()) return it->second;
        Plan p;
        std::vector<const TypeInfo*> chain;
        // Walking from the class up to its root and inserting at the front turns the order round:
        // for C derived from B derived from A the chain becomes A, B, C. The writer emits
        // properties in this order.
        for (const TypeInfo* c = t; c; c = c->base) chain.insert(chain.begin(), c);
        for (const TypeInfo* c : chain)
            for (int i = 0; i < c->propCount; ++i) {
                const PropInfo& pi = c->props[i];
                PlanProp pp{&pi, c, i, names(pi.name), names(c->ns), {}, {}};
                if (pi.kind == Kind::Array && pi.type) {
                    // An item name registered on the property wins over the one of the array type.
                    // If neither has one the name is empty, and arrayContent then accepts items
                    // under every name.
                    pp.itemName = names(pi.itemName ? pi.itemName : pi.type->itemName);
                    pp.itemNs = names(pi.type->ns);
                }
                p.props.push_back(std::move(pp));
            }
        return m_map.emplace(t, std::move(p)).first->second;
    }
private:
    Names& names;
    // Node-based on purpose: a reader holds the plan of an outer object while the objects inside
    // it add plans of their own, so a plan must never move once made.
    std::unordered_map<const TypeInfo*, Plan> m_map;
};

// Gives the xsi:type text that goes with the way a value is stored: Byte is held as std::uint8_t,
// hence unsignedByte. Kinds without a simple type of their own come out as anyType.
QString xsdTypeOf(Kind k) {
    switch (k) {
    case Kind::String: case Kind::Xml: return QStringLiteral("xsd:string");
    case Kind::Int: return QStringLiteral("xsd:int");
    case Kind::Short: return QStringLiteral("xsd:short");
    case Kind::Long: return QStringLiteral("xsd:long");
    case Kind::Byte: return QStringLiteral("xsd:unsignedByte");
    case Kind::Double: return QStringLiteral("xsd:double");
    case Kind::Float: return QStringLiteral("xsd:float");
    case Kind::Bool: return QStringLiteral("xsd:boolean");
    case Kind::DateTime: return QStringLiteral("xsd:dateTime");
    case Kind::Decimal: return QStringLiteral("xsd:decimal");
    case Kind::Stream: return QStringLiteral("xsd:base64Binary");
    default: return QStringLiteral("xsd:anyType");
    }
}

// Nine significant digits are enough for every float to be read back as the same float: 0.1f is
// written as 0.100000001. NaN and the infinities are spelled as XML Schema spells them, which dbl
// looks for when reading.
QString floatText(float f) {
    if (std::isnan(f)) return QStringLiteral("NaN");
    if (std::isinf(f)) return f > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return QString::number(double(f), 'g', 9);
}

// Seventeen significant digits do for a double what nine do for a float, so 0.1 is written as
// 0.10000000000000001 and reads back unchanged.
QString doubleText(double d) {
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return QString::number(d, 'g', 17);
}

// ------------------------------------------------------------------------------------------ writer

class Writer {
public:
    // The writer appends to out as it goes, so the byte array must outlive it. When a later step
    // throws, out holds a partial message, which writeRequest and writeResponse drop with their
    // local variable.
    Writer(QByteArray* out, bool rpc, const WriteOptions& o) : w(out), rpc(rpc), opt(o), plans(names) {
        w.setAutoFormatting(o.indent);
    }

    // Opens Envelope, Body and the operation element and leaves the last one open for the
    // arguments. It must run before typeName is used, because the prefixes are handed out here.
    void begin(const QString& opNs, const QString& element, const std::vector<const TypeInfo*>& reachable,
               const QStringList& extraNs) {
        w.writeStartDocument();
        w.writeStartElement(kEnv, QStringLiteral("Envelope"));
        w.writeNamespace(kEnv, QStringLiteral("SOAP-ENV"));
        w.writeNamespace(kXsd, QStringLiteral("xsd"));
        w.writeNamespace(kXsi, QStringLiteral("xsi"));
        if (rpc) w.writeNamespace(kEnc, QStringLiteral("SOAP-ENC"));
        w.writeStartElement(kEnv, QStringLiteral("Body"));
        if (rpc) w.writeAttribute(kEnv, QStringLiteral("encodingStyle"), kEnc);
        w.writeStartElement(opNs, element);
        // Declarations have to be written while the start tag is still open, so all binding
        // happens before the first argument.
        w.writeNamespace(opNs, QStringLiteral("NS1"));
        m_prefix.insert(opNs, QStringLiteral("NS1"));
        // every namespace the message can use, bound once here rather than on each element
        auto bind = [&](const QString& ns) {
            if (ns.isEmpty() || m_prefix.contains(ns)) return;
            // The operation's namespace already took NS1, so the map has size 1 when the first
            // further namespace arrives and that one becomes NS2.
            const QString p = QStringLiteral("NS%1").arg(m_prefix.size() + 1);
            m_prefix.insert(ns, p);
            w.writeNamespace(ns, p);
        };
        for (const QString& ns : extraNs) bind(ns);
        // Walks the type graph with a work list instead of recursion. Scalars put null entries on
        // it, which are dropped when taken off.
        std::vector<const TypeInfo*> todo = reachable;
        while (!todo.empty()) {
            const TypeInfo* t = todo.back();
            todo.pop_back();
            // The visited set ends the walk when types refer to each other, such as a node class
            // with a property of its own type.
            if (!t || m_visited.contains(t)) continue;
            m_visited.insert(t);
            bind(names(t->ns));
            // Inherited properties are followed as well, since they are written with the object
            // and may bring in types from other namespaces.
            for (const TypeInfo* c = t; c; c = c->base)
                for (int i = 0; i < c->propCount; ++i) todo.push_back(c->props[i].type);
            todo.push_back(t->itemType);
        }
    }
    // Closes the operation element, Body and Envelope, in that order. Whatever argument and
    // property opened must already be closed, or these calls would close the wrong elements.
    void end() {
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
    }

    // The prefix here is part of an attribute's text, which the XML writer does not manage. It
    // therefore has to come from the map begin filled, where the same prefix was declared.
    QString typeName(const TypeInfo* t) { return m_prefix.value(names(t->ns)) + u':' + names(t->externalName); }

    void start(const QString& ns, const QString& name) { w.writeStartElement(ns, name); }
    void nil() { w.writeAttribute(kXsi, QStringLiteral("nil"), QStringLiteral("true")); }
    // Does nothing in document style, so callers need no test of their own. As an attribute it
    // must come straight after start, before text or child elements.
    void xsiType(const QString& t) {
        if (rpc) w.writeAttribute(kXsi, QStringLiteral("type"), t);
    }

    // A scalar held in a field or an argument.
    QString scalarText(Kind k, const void* v) {
        // v carries no type of its own, so it must point at exactly the C++ type that goes with
        // the kind, for instance std::int16_t for Short. Another integer width would read the
        // wrong bytes.
        switch (k) {
        case Kind::String: case Kind::Xml: return *static_cast<const QString*>(v);
        case Kind::Int: return QString::number(*static_cast<const int*>(v));
        case Kind::Short: return QString::number(*static_cast<const std::int16_t*>(v));
        case Kind::Long: return QString::number(*static_cast<const std::int64_t*>(v));
        case Kind::Byte: return QString::number(*static_cast<const std::uint8_t*>(v));
        case Kind::Double: return doubleText(*static_cast<const double*>(v));
        case Kind::Float: return floatText(*static_cast<const float*>(v));
        case Kind::Bool: return *static_cast<const bool*>(v) ? QStringLiteral("true") : QStringLiteral("false");
        default: return {};
        }
    }

    // The stored value is a position in the literals table: with three literals 0, 1 and 2 are
    // valid and 3 throws. A missing type throws too, and the message then shows "?" for its name.
    void enumValue(const TypeInfo* t, int v) {
        if (!t || v < 0 || v >= t->literalCount)
            throw SoapError(QStringLiteral("Valor de enumeração inválido: %1 (%2).").arg(v).arg(t ? QLatin1String(t->name) : QLatin1String("?")));
        xsiType(typeName(t));
        w.writeCharacters(names(t->literals[v]));
    }

    // Copies a fragment into the open element token by token, so it is parsed and written again
    // and never pasted in as text. Being read as a document, the fragment needs exactly one root
    // element.
    void rawXml(const QString& xml) {
        QXmlStreamReader r(xml);
        int depth = 0;
        while (!r.atEnd()) {
            r.readNext();
            if (r.tokenType() == QXmlStreamReader::DTD || r.tokenType() == QXmlStreamReader::EntityReference)
                throw SoapError(QStringLiteral("Fragmento XML inválido: DTD ou entidade não são permitidos."));
            // The fragment's own document tokens are left out; copied, they would put a second XML
            // declaration in the middle of the message.
            if (r.tokenType() == QXmlStreamReader::StartDocument || r.tokenType() == QXmlStreamReader::EndDocument) continue;
            if (r.tokenType() == QXmlStreamReader::StartElement && ++depth > Serializer::MaxDepth)
                throw SoapError(QStringLiteral("Fragmento XML aninhado demais."));
            if (r.tokenType() == QXmlStreamReader::EndElement) --depth;
            w.writeCurrentToken(r);
        }
        // A parse error also ends the loop, because atEnd is then true, so it has to be told from
        // a normal end here.
        if (r.hasError()) throw SoapError(QStringLiteral("Fragmento XML inválido: ") + r.errorString());
    }

    // The content (attributes and children) of an object's element.
    void objectContent(const TRemotable* o) {
        const TypeInfo& t = o->typeInfo();
        // The two text-backed classes are known by the address of their info object. They define
        // no field function and no properties, so they must be dealt with before the property
        // loop.
        if (&t == &TXSDateTime::info) {
            xsiType(QStringLiteral("xsd:dateTime"));
            w.writeCharacters(static_cast<const TXSDateTime*>(o)->text());
            return;
        }
        if (&t == &TXSDecimal::info) {
            xsiType(QStringLiteral("xsd:decimal"));
            w.writeCharacters(static_cast<const TXSDecimal*>(o)->DecimalString());
            return;
        }
        if (rpc) xsiType(typeName(&t));
        // field takes a non-const object because the reader writes through it; the writer only
        // reads from the address it gets.
        auto* self = const_cast<TRemotable*>(o);
        for (const PlanProp& p : plans.of(&t).props) {
            // The owner is the class that declares the property, perhaps a base of the object's
            // class, and its field function knows only its own properties.
            const FieldRef f = p.owner->field(self, p.index);
            if (f.specified && !*f.specified) continue;  // stored-test: never set, left out
            const QString& ns = (rpc || has(p.info->flags, IS_UNQL)) ? m_none : p.ns;
            property(p, ns, f.value);
        }
    }

    // Writes one property from the address of its field. For the object kinds v points at the
    // pointer, for arrays at the container and for scalars at the value itself.
    void property(const PlanProp& p, const QString& ns, const void* v) {
        const PropInfo& pi = *p.info;
        switch (pi.kind) {
        case Kind::Object: case Kind::DateTime: case Kind::Decimal: {
            const TRemotable* child = *static_cast<TRemotable* const*>(v);
            if (!child) {
                // A null object shows in the message only where nil is allowed: always in rpc, by
                // flag in document style. Otherwise the element is left out altogether.
                if (has(pi.flags, IS_NLBL) || rpc) {
                    start(ns, p.name);
                    nil();
                    w.writeEndElement();
                }
                return;
            }
            start(ns, p.name);
            objectContent(child);
            w.writeEndElement();
            return;
        }
        case Kind::Array:
            arrayProperty(pi, p.name, ns, p.itemName, p.itemNs, v);
            return;
        case Kind::Enum:
            start(ns, p.name);
            enumValue(pi.type, *static_cast<const int*>(v));
            w.writeEndElement();
            return;
        // As a property this kind is markup and goes in as elements. As an argument it takes the
        // plain text path, where the XML writer escapes it.
        case Kind::Xml:
            start(ns, p.name);
            rawXml(*static_cast<const QString*>(v));
            w.writeEndElement();
            return;
        default:
            start(ns, p.name);
            xsiType(xsdTypeOf(pi.kind));
            w.writeCharacters(scalarText(pi.kind, v));
            w.writeEndElement();
        }
    }

    // Wraps each item in its own element and lets the callback fill it. The callback runs while
    // the start tag is open, so it may begin with nil or xsiType. In rpc the element is "item"
    // without a namespace, whatever name is registered.
    template <class Each>
    void items(const TypeInfo* arr, const QString& itemName, const QString& itemNs, int n, Each each) {
        for (int i = 0; i < n; ++i) {
            start(rpc ? m_none : itemNs, rpc ? m_item : itemName);
            each(i);
            w.writeEndElement();
        }
        (void)arr;
    }

    // The item kind alone says which container v points at, so it must match how the holder stores
    // the array.
    void arrayItems(const TypeInfo* at, const QString& itemName, const QString& itemNs, const void* v) {
        switch (at->itemKind) {
        case Kind::Object: {
            const auto& a = *static_cast<const ObjArrayBase*>(v);
            // A null object still gets an element, marked nil. This keeps the positions of the
            // others and the count given in arrayType right.
            items(at, itemName, itemNs, int(a.items.size()), [&](int i) {
                if (!a.items[std::size_t(i)]) nil();
                else objectContent(a.items[std::size_t(i)]);
            });
            return;
        }
        case Kind::String: {
            const auto& a = *static_cast<const StringArray*>(v);
            items(at, itemName, itemNs, int(a.size()), [&](int i) { xsiType(xsdTypeOf(Kind::String)); w.writeCharacters(a[std::size_t(i)]); });
            return;
        }
        case Kind::Int: {
            const auto& a = *static_cast<const IntArray*>(v);
            items(at, itemName, itemNs, int(a.size()), [&](int i) { xsiType(xsdTypeOf(Kind::Int)); w.writeCharacters(QString::number(a[std::size_t(i)])); });
            return;
        }
        default:
            throw SoapError(QStringLiteral("Tipo de item de lista não suportado: %1.").arg(QLatin1String(at->name)));
        }
    }

    // Covers the same item kinds as arrayItems; for others it gives 0, and arrayItems is what
    // throws.
    int arrayLength(const TypeInfo* at, const void* v) {
        switch (at->itemKind) {
        case Kind::Object: return int(static_cast<const ObjArrayBase*>(v)->items.size());
        case Kind::String: return int(static_cast<const StringArray*>(v)->size());
        case Kind::Int: return int(static_cast<const IntArray*>(v)->size());
        default: return 0;
        }
    }

    // Adds the rpc array attributes to the element just started: three strings give the arrayType
    // "xsd:string[3]". Like other attributes they must come before the first item.
    void arrayAttributes(const TypeInfo* at, const void* v) {
        if (!rpc) return;
        QString item = at->itemKind == Kind::Object ? typeName(at->itemType) : xsdTypeOf(at->itemKind);
        w.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("SOAP-ENC:Array"));
        w.writeAttribute(kEnc, QStringLiteral("arrayType"), item + QStringLiteral("[%1]").arg(arrayLength(at, v)));
    }

    void arrayProperty(const PropInfo& pi, const QString& name, const QString& ns, const QString& itemName,
                       const QString& itemNs, const void* v) {
        const TypeInfo* at = pi.type;
        // There is no container in this form: a property tag holding a and b becomes two tag
        // elements, and an empty array writes nothing.
        if (has(pi.flags, IS_UNBD) && !rpc) {
            // each item is an element of the property itself
            const QString& ins = has(pi.flags, IS_UNQL) ? m_none : ns;
            if (at->itemKind == Kind::Object) {
                for (const TRemotable* o : static_cast<const ObjArrayBase*>(v)->items) {
                    start(ins, name);
                    if (o) objectContent(o);
                    else nil();
                    w.writeEndElement();
                }
            } else {
                // For item kinds other than String and Int the length is 0, so the cast to
                // IntArray below is reached for Int only.
                const int n = arrayLength(at, v);
                for (int i = 0; i < n; ++i) {
                    start(ins, name);
                    if (at->itemKind == Kind::String) w.writeCharacters((*static_cast<const StringArray*>(v))[std::size_t(i)]);
                    else w.writeCharacters(QString::number((*static_cast<const IntArray*>(v))[std::size_t(i)]));
                    w.writeEndElement();
                }
            }
            return;
        }
        // Unlike the unbounded form, the container is written even when it is empty, so the
        // receiver can tell an empty list from an absent one.
        start(ns, name);
        arrayAttributes(at, v);
        // items of an unqualified container stay unqualified
        arrayItems(at, itemName, ns.isEmpty() ? m_none : itemNs, v);
        w.writeEndElement();
    }

    // Chooses a type wide enough for the value: an unsigned short fits in xsd:int, but an unsigned
    // int can reach 4294967295 and so needs xsd:long. Types not listed travel as strings.
    QString variantType(const QVariant& v) {
        switch (v.metaType().id()) {
        case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: return QStringLiteral("xsd:int");
        case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: return QStringLiteral("xsd:long");
        case QMetaType::Double: case QMetaType::Float: return QStringLiteral("xsd:double");
        case QMetaType::Bool: return QStringLiteral("xsd:boolean");
        case QMetaType::QByteArray: return QStringLiteral("xsd:base64Binary");
        case QMetaType::QDateTime: return QStringLiteral("xsd:dateTime");
        default: return QStringLiteral("xsd:string");
        }
    }

    // Writes a value whose type is known only at run time into the element already started. Lists
    // recurse, so a list may hold further lists or nulls.
    void variantContent(const QVariant& v) {
        if (v.isNull()) {
            nil();
            return;
        }
        // Lists are taken before the simple types, since variantType would call them strings.
        if (v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList) {
            const QVariantList l = v.toList();
            if (rpc) {
                w.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("SOAP-ENC:Array"));
                w.writeAttribute(kEnc, QStringLiteral("arrayType"), QStringLiteral("xsd:anyType[%1]").arg(l.size()));
            }
            for (const QVariant& x : l) {
                start(m_none, m_item);
                variantContent(x);
                w.writeEndElement();
            }
            return;
        }
        // The type goes out before the text, and variant uses it to turn the text back into the
        // right type.
        xsiType(variantType(v));
        if (v.metaType().id() == QMetaType::QByteArray) w.writeCharacters(QString::fromLatin1(v.toByteArray().toBase64()));
        else if (v.metaType().id() == QMetaType::Bool) w.writeCharacters(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        else if (v.metaType().id() == QMetaType::Double) w.writeCharacters(doubleText(v.toDouble()));
        else if (v.metaType().id() == QMetaType::QDateTime) w.writeCharacters(v.toDateTime().toString(Qt::ISODateWithMs));
        else w.writeCharacters(v.toString());
    }

    // One argument or result element.
    void argument(const ParamInfo& p, const QString& elementNs, const QString& name, const Arg& a) {
        // An argument marked absent leaves no trace, which differs from a null one: that may be
        // written as nil.
        if (!a.present) return;
        // Used only for the items of an array. The parameter's own namespace comes first, then
        // that of its type, and with neither the items are unqualified.
        const QString contentNs = p.ns ? names(p.ns) : (p.type ? names(p.type->ns) : m_none);
        const bool masked = opt.maskCredentials && p.credential;
        switch (p.kind) {
        case Kind::Object: case Kind::DateTime: case Kind::Decimal:
            if (!a.object) {
                if (has(p.flags, IS_NLBL) || rpc) {
                    start(elementNs, name);
                    nil();
                    w.writeEndElement();
                }
                return;
            }
            if (p.kind == Kind::Object && a.object->typeInfo().category != Category::Class)
                throw SoapError(QStringLiteral("Argumento %1 não é um objeto.").arg(name));
            start(elementNs, name);
            objectContent(a.object);
            w.writeEndElement();
            return;
        case Kind::Array: {
            const TypeInfo* at = p.type;
            // These locals give string and number lists the storage arrayItems expects. They are
            // declared for the whole case because v points at them until the items are written.
            StringArray strings;
            IntArray ints;
            const void* v = a.array;
            // Lists of strings and numbers come in a.value and lists of objects in a.array. A null
            // a.value converts to an empty list, so it is written as an empty container and not as
            // nil.
            if (at->itemKind == Kind::String) {
                for (const QVariant& x : a.value.toList()) strings.push_back(x.toString());
                v = &strings;
            } else if (at->itemKind == Kind::Int) {
                for (const QVariant& x : a.value.toList()) ints.push_back(x.toInt());
                v = &ints;
            }
            if (!v) {
                if (has(p.flags, IS_NLBL) || rpc) {
                    start(elementNs, name);
                    nil();
                    w.writeEndElement();
                }
                return;
            }
            const QString itemName = names(p.itemName ? p.itemName : at->itemName);
            const QString itemNs = has(p.flags, IS_UNQL) ? m_none : contentNs;
            start(elementNs, name);
            arrayAttributes(at, v);
            arrayItems(at, itemName, itemNs, v);
            w.writeEndElement();
            return;
        }
        case Kind::Enum:
            start(elementNs, name);
            enumValue(p.type, a.value.toInt());
            w.writeEndElement();
            return;
        case Kind::Variant:
            start(elementNs, name);
            // With masking on, the type is left out along with the value, as variantContent is
            // what would write it.
            if (masked) w.writeCharacters(kMask);
            else variantContent(a.value);
            w.writeEndElement();
            return;
        case Kind::Stream:
            start(elementNs, name);
            xsiType(xsdTypeOf(Kind::Stream));
            w.writeCharacters(masked ? kMask : QString::fromLatin1(a.value.toByteArray().toBase64()));
            w.writeEndElement();
            return;
        default: {
            // A null scalar is sent as nil whatever its flags say. Strings are the exception: a
            // null string goes out as an empty element.
            if (a.value.isNull() && p.kind != Kind::String && p.kind != Kind::Xml) {
                start(elementNs, name);
                nil();
                w.writeEndElement();
                return;
            }
            start(elementNs, name);
            xsiType(xsdTypeOf(p.kind));
            // When masked, the value is not converted, so a credential that would fail the
            // conversion below does not stop a dump.
            if (masked) {
                w.writeCharacters(kMask);
            } else {
                // The numeric conversions clear ok when the value does not fit the kind, such as
                // the text "abc" for an Int. Throwing then keeps a silent 0 from being sent.
                bool ok = true;
                QString text;
                switch (p.kind) {
                case Kind::Int: text = QString::number(a.value.toInt(&ok)); break;
                case Kind::Short: case Kind::Byte: case Kind::Long: text = QString::number(a.value.toLongLong(&ok)); break;
                case Kind::Double: text = doubleText(a.value.toDouble(&ok)); break;
                case Kind::Float: text = floatText(a.value.toFloat(&ok)); break;
                case Kind::Bool: text = a.value.toBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
                default: text = a.value.toString();
                }
                if (!ok) throw SoapError(QStringLiteral("Argumento %1 com valor inválido.").arg(name));
                w.writeCharacters(text);
            }
            w.writeEndElement();
        }
        }
    }

    QXmlStreamWriter w;
    bool rpc;
    WriteOptions opt;
    Names names;
    // Plans keeps a reference to names, so both share one cache and belong to the same message.
    Plans plans;
    // An empty namespace with a lasting address, so that code choosing between it and a real
    // namespace can hold a reference to either.
    QString m_none;
    QString m_item = QStringLiteral("item");
    QHash<QString, QString> m_prefix;
    QSet<const TypeInfo*> m_visited;
};

// Gives begin the types to start its walk from. A request lists the types of all parameters, out
// ones included, and a response only that of the result. Scalars add null, which begin ignores.
std::vector<const TypeInfo*> reachableOf(const OperationInfo& op, bool request) {
    std::vector<const TypeInfo*> out;
    if (request)
        for (int i = 0; i < op.paramCount; ++i) out.push_back(op.params[i].type);
    else
        out.push_back(op.result.type);
    return out;
}

// Collects the namespaces set on the parameters or the result themselves. begin would not find
// these by walking the types.
QStringList namespacesOf(const OperationInfo& op, bool request) {
    QStringList out;
    if (request) {
        for (int i = 0; i < op.paramCount; ++i)
            if (op.params[i].ns) out << QString::fromUtf8(op.params[i].ns);
    } else if (op.result.ns) {
        out << QString::fromUtf8(op.result.ns);
    }
    return out;
}

// ------------------------------------------------------------------------------------------ reader

QString bad(const QString& detail) { return QStringLiteral("Resposta SOAP inválida: ") + detail; }

// Where a value sits in the message ("arg0.fields[].key"): put into words only for an error, so
// that reading a long list builds no text per element.
class Where {
public:
    // A tag that picks the constructor for a list item, whose place has no name and is shown as
    // "[]".
    enum Items { kItems };
    Where(const QString& root) : root_(root) {}  // NOLINT: a name is a place
    // Keeps only the addresses of the parent place and the name, so both must outlive this object.
    // Callers pass it down the call stack, where the outer places are still alive.
    Where(const Where& up, const QString& name) : up_(&up), name_(&name) {}
    Where(const Where& up, Items) : up_(&up) {}
    // Recurses up to the root and adds one step on each way back, so the cost is paid only when an
    // error needs the text.
    QString text() const {
        if (!up_) return root_;
        return name_ ? up_->text() + u'.' + *name_ : up_->text() + QStringLiteral("[]");
    }

private:
    const Where* up_ = nullptr;
    const QString* name_ = nullptr;
    QString root_;
};

class Reader {
public:
    // Size and emptiness are checked before the first token is read, so an oversized message is
    // refused without being parsed.
    Reader(const QByteArray& data, bool rpc) : r(data), rpc(rpc), plans(names) {
        if (data.size() > Serializer::MaxMessage) throw SoapError(bad(QStringLiteral("mensagem grande demais.")));
        if (data.trimmed().isEmpty()) throw SoapError(bad(QStringLiteral("mensagem vazia.")));
        r.setNamespaceProcessing(true);
    }

    // Next token, refusing what a SOAP message must not carry.
    QXmlStreamReader::TokenType step() {
        // Every token is read through here, which is what keeps depth right: it is the number of
        // elements now open, 1 inside Envelope and 2 inside Body. Calling r.readNext elsewhere
        // would upset skip and rawXml, which compare depths.
        const auto t = r.readNext();
        switch (t) {
        case QXmlStreamReader::Invalid:
            throw SoapError(bad(QStringLiteral("XML mal formado (linha %1, coluna %2): %3")
                                    .arg(r.lineNumber()).arg(r.columnNumber()).arg(r.errorString())));
        case QXmlStreamReader::DTD:
            throw SoapError(bad(QStringLiteral("a mensagem não pode conter DTD.")));
        case QXmlStreamReader::EntityReference:
            throw SoapError(bad(QStringLiteral("a mensagem não pode conter referências a entidades.")));
        case QXmlStreamReader::StartElement:
            if (++depth > Serializer::MaxDepth)
                throw SoapError(bad(QStringLiteral("elementos aninhados além do limite de %1 níveis.").arg(Serializer::MaxDepth)));
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
        return t;
    }

    // Moves to the next child element of the current one; false at its end.
    bool nextChild() {
        // The previous child must have been read to its end tag, by skip, text or one of the
        // readers, or a grandchild would be taken for a child. When this returns false the current
        // element's own end tag has been consumed.
        for (;;) {
            switch (step()) {
            case QXmlStreamReader::StartElement: return true;
            case QXmlStreamReader::EndElement: return false;
            case QXmlStreamReader::Characters:
                if (!r.isWhitespace())
                    throw SoapError(bad(QStringLiteral("texto inesperado em <%1>.").arg(r.name().toString())));
                break;
            case QXmlStreamReader::EndDocument:
                throw SoapError(bad(QStringLiteral("fim inesperado da mensagem.")));
            default:
                break;
            }
        }
    }

    // Reads to the end of the innermost open element. Started on a child at depth 4, it stops once
    // depth is 3, however many elements lie inside. After nextChild has returned false, the
    // innermost open element is the parent.
    void skip() {
        const int d = depth;
        while (depth >= d) {
            if (step() == QXmlStreamReader::EndDocument) throw SoapError(bad(QStringLiteral("fim inesperado da mensagem.")));
        }
    }

    // Text content of a simple element; a child element is a wrong type.
    QString text(const Where& what) {
        // The parser may deliver one text in several pieces, for instance around a comment, so the
        // pieces are joined. On return the end tag has been consumed.
        QString s;
        for (;;) {
            switch (step()) {
            case QXmlStreamReader::Characters: s += r.text(); break;
            case QXmlStreamReader::EndElement: return s;
            case QXmlStreamReader::StartElement:
                throw SoapError(bad(QStringLiteral("%1 deveria conter um valor simples.").arg(what.text())));
            case QXmlStreamReader::EndDocument:
                throw SoapError(bad(QStringLiteral("fim inesperado da mensagem.")));
            default: break;
            }
        }
    }

    // Attributes belong to the current start tag, so this must be asked before the next step. Both
    // "true" and "1" are valid spellings of a true xsd:boolean.
    bool isNil() {
        const QStringView v = r.attributes().value(kXsi, QLatin1String("nil"));
        return v == QLatin1String("true") || v == QLatin1String("1");
    }
    // With href the content sits elsewhere in the message and this element is empty. Refusing it
    // keeps an empty object from passing for the real one.
    void refuseRefs(const Where& what) {
        if (r.attributes().hasAttribute(QLatin1String("href")))
            throw SoapError(bad(QStringLiteral("referências múltiplas (href) não são suportadas em %1.").arg(what.text())));
    }

    // Marked noreturn so that the converters can end in it without a return value. At most 64
    // characters of the text go into the message.
    [[noreturn]] void wrong(const Where& what, const QString& value, const char* type) {
        throw SoapError(bad(QStringLiteral("valor \"%1\" de %2 não é do tipo %3.").arg(value.left(64), what.text(), QLatin1String(type))));
    }

    template <class T>
    T integer(const Where& what, const QString& s, const char* type) {
        // Parses in 64 bits first and then checks the range of T, so nothing is cut off silently.
        // For unsignedByte 255 passes, while 300 and -1 parse well but are refused.
        bool ok = false;
        const qlonglong v = s.trimmed().toLongLong(&ok);
        if (!ok || v < qlonglong(std::numeric_limits<T>::min()) || v > qlonglong(std::numeric_limits<T>::max())) wrong(what, s, type);
        return T(v);
    }
    bool boolean(const Where& what, const QString& s) {
        // xsd:boolean has just these four spellings and case counts, so "True" is refused.
        const QString t = s.trimmed();
        if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
        if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
        wrong(what, s, "boolean");
    }
    double dbl(const Where& what, const QString& s) {
        // The special values are matched first, in the spelling doubleText and floatText write.
        const QString t = s.trimmed();
        if (t == QLatin1String("INF")) return std::numeric_limits<double>::infinity();
        if (t == QLatin1String("-INF")) return -std::numeric_limits<double>::infinity();
        if (t == QLatin1String("NaN")) return std::numeric_limits<double>::quiet_NaN();
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) wrong(what, s, "double");
        return d;
    }
    // xsd:float: a finite value past a float's range is refused, never made infinite
    float flt(const Where& what, const QString& s) {
        const double d = dbl(what, s);
        // For example 1e39 is finite as a double but above the float limit of about 3.4e38. An INF
        // written as such in the message is let through.
        if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) wrong(what, s, "float");
        return float(d);
    }
    // The counterpart of enumValue: returns the literal's position in the table. Without a type
    // the loop does not run and the value is refused.
    int enumeration(const Where& what, const TypeInfo* t, const QString& s) {
        const QString v = s.trimmed();
        for (int i = 0; t && i < t->literalCount; ++i)
            if (v == QLatin1String(t->literals[i])) return i;
        wrong(what, s, t ? t->name : "enumeração");
    }

    // Returns what lies inside the current element, without the element's own tags, and consumes
    // its end tag.
    QString rawXml() {
        QString out;
        QXmlStreamWriter w(&out);
        const int d = depth;
        for (;;) {
            const auto t = step();
            // Entered at depth 5, a child's end tag brings depth back to 5 and is copied, while
            // the element's own end tag brings it to 4 and stops the loop.
            if (t == QXmlStreamReader::EndElement && depth < d) break;
            if (t == QXmlStreamReader::EndDocument) throw SoapError(bad(QStringLiteral("fim inesperado da mensagem.")));
            w.writeCurrentToken(r);
        }
        return out;
    }

    // Reads a scalar of kind k from the current element into v.
    void scalar(Kind k, const TypeInfo* type, const Where& what, void* v) {
        // The text is read before the kind is looked at, so the element is consumed in every case.
        // v must point at the type that belongs to k, as in the writer's scalarText.
        const QString s = text(what);
        switch (k) {
        case Kind::String: *static_cast<QString*>(v) = s; break;
        case Kind::Int: *static_cast<int*>(v) = integer<int>(what, s, "int"); break;
        case Kind::Short: *static_cast<std::int16_t*>(v) = integer<std::int16_t>(what, s, "short"); break;
        case Kind::Long: *static_cast<std::int64_t*>(v) = integer<std::int64_t>(what, s, "long"); break;
        case Kind::Byte: *static_cast<std::uint8_t*>(v) = integer<std::uint8_t>(what, s, "unsignedByte"); break;
        case Kind::Double: *static_cast<double*>(v) = dbl(what, s); break;
        case Kind::Float: *static_cast<float*>(v) = flt(what, s); break;
        case Kind::Bool: *static_cast<bool*>(v) = boolean(what, s); break;
        case Kind::Enum: *static_cast<int*>(v) = enumeration(what, type, s); break;
        default: break;
        }
    }

    // Reads a date-time or decimal into an object the caller owns. If the text is refused the new
    // object is freed on the way out, and the error is thrown again with the place in the message
    // added.
    std::unique_ptr<TRemotable> scalarObject(Kind k, const Where& what) {
        const QString s = text(what);
        try {
            if (k == Kind::DateTime) {
                auto d = std::make_unique<TXSDateTime>();
                d->XSToNative(s);
                return d;
            }
            auto d = std::make_unique<TXSDecimal>();
            d->setDecimalString(s);
            return d;
        } catch (const SoapError& e) {
            throw SoapError(bad(QStringLiteral("%1: %2").arg(what.text(), e.message())));
        }
    }

    // The content of an object's element into o (already owned by its parent or the caller).
    void object(TRemotable* o, const Where& what) {
        // Must come before nextChild moves off the start tag that carries the attribute.
        refuseRefs(what);
        const TypeInfo& t = o->typeInfo();
        const Plan& plan = plans.of(&t);
        // One mark per plan entry, used after the loop to find required elements that did not
        // come. The order in which they came is not checked.
        std::vector<char> seen(plan.props.size(), 0);
        while (nextChild()) {
            const QStringView name = r.name();
            const QStringView ns = r.namespaceUri();
            const PlanProp* found = nullptr;
            std::size_t at = 0;
            for (std::size_t i = 0; i < plan.props.size(); ++i) {
                const PlanProp& p = plan.props[i];
                if (p.name != name) continue;
                const bool unq = rpc || has(p.info->flags, IS_UNQL);
                // Rpc and unqualified elements must have no namespace at all, others exactly the
                // one of the declaring class. An element with the right name in the wrong
                // namespace counts as unknown and is skipped.
                if (unq ? ns.isEmpty() : ns == p.ns) {
                    found = &p;
                    at = i;
                    break;
                }
            }
            if (!found) {
                skip();  // an element this binding does not know
                continue;
            }
            seen[at] = 1;
            const FieldRef f = found->owner->field(o, found->index);
            // Set for a nil element too, so a property that came as nil counts as specified.
            if (f.specified) *f.specified = true;
            // The place is a temporary that lives until property returns, and the name it points
            // to belongs to the plan, which does not move.
            property(*found, f.value, Where(what, found->name));
        }
        for (std::size_t i = 0; i < plan.props.size(); ++i) {
            const PlanProp& p = plan.props[i];
            // An unbounded property may have no items and then has no element, so its absence is
            // no error.
            if (!seen[i] && !has(p.info->flags, IS_OPTN) && !has(p.info->flags, IS_UNBD))
                throw SoapError(bad(QStringLiteral("falta o elemento obrigatório %1.").arg(Where(what, p.name).text())));
        }
    }

    void property(const PlanProp& p, void* v, const Where& what) {
        const PropInfo& pi = *p.info;
        // Must be asked before anything below moves the reader off the start tag.
        const bool nil = isNil();
        if (nil && !has(pi.flags, IS_NLBL) && !rpc)
            throw SoapError(bad(QStringLiteral("%1 não pode ser nulo.").arg(what.text())));
        switch (pi.kind) {
        case Kind::Object: case Kind::DateTime: case Kind::Decimal: {
            auto*& slot = *static_cast<TRemotable**>(v);
            delete slot;  // an element repeated: the last one wins, the first is not leaked
            // Cleared at once because scalarObject below may throw; the owner would otherwise be
            // left with a pointer to freed memory.
            slot = nullptr;
            if (nil) {
                skip();
                return;
            }
            if (pi.kind != Kind::Object) {
                slot = scalarObject(pi.kind, what).release();
                return;
            }
            // The new object is put in its slot before it is filled, so that if reading fails
            // halfway it already has an owner to free it.
            slot = pi.type->create();
            object(slot, what);
            return;
        }
        case Kind::Array:
            if (nil) {
                skip();
                return;
            }
            if (has(pi.flags, IS_UNBD) && !rpc) {
                // Each repeated element comes through property again and appends one item, which
                // is how the array grows.
                item(pi.type, v, what);  // the element itself is one item
                return;
            }
            arrayContent(pi.type, v, p.itemName, what);
            return;
        case Kind::Xml:
            if (nil) {
                skip();
                static_cast<QString*>(v)->clear();
                return;
            }
            *static_cast<QString*>(v) = rawXml();
            return;
        default:
            // A nil scalar leaves the field at the value it already had.
            if (nil) {
                skip();
                return;
            }
            scalar(pi.kind, pi.type, what, v);
        }
    }

    // One array item from the current element, appended to the array at v.
    void item(const TypeInfo* at, void* v, const Where& what) {
        const bool nil = isNil();
        switch (at->itemKind) {
        case Kind::Object: {
            auto& a = static_cast<ObjArrayBase*>(v)->items;
            if (nil) {
                // A nil item keeps its place as a null pointer, matching what arrayItems writes
                // for one.
                a.push_back(nullptr);
                skip();
                return;
            }
            a.push_back(at->itemType->create());  // owned by the array's holder from here on
            object(a.back(), what);
            return;
        }
        case Kind::String: {
            auto& a = *static_cast<StringArray*>(v);
            // The comma expression consumes the nil element first and then gives an empty string
            // as its item.
            a.push_back(nil ? (skip(), QString()) : text(what));
            return;
        }
        case Kind::Int: {
            auto& a = *static_cast<IntArray*>(v);
            // A nil number becomes 0, as an IntArray has no way to hold a missing value.
            int x = 0;
            if (nil) skip();
            else scalar(Kind::Int, nullptr, what, &x);
            a.push_back(x);
            return;
        }
        default:
            throw SoapError(bad(QStringLiteral("tipo de item não suportado em %1.").arg(what.text())));
        }
    }

    void arrayContent(const TypeInfo* at, void* v, const QString& itemName, const Where& what) {
        refuseRefs(what);
        while (nextChild()) {
            // In document style, elements other than the registered item are passed over. Rpc
            // names items freely, so there each child is an item.
            if (!rpc && !itemName.isEmpty() && r.name() != itemName) {
                skip();
                continue;
            }
            item(at, v, Where(what, Where::kItems));
        }
    }

    QVariant variant(const Where& what) {
        if (isNil()) {
            skip();
            return {};
        }
        // Copied into a string because the attribute's text is no longer available once text() has
        // moved on.
        const QString type = r.attributes().value(kXsi, QLatin1String("type")).toString();
        // Drops the prefix: in "xsd:int" the colon is at 3, so the text from 4 on is "int".
        // Without a colon indexOf gives -1 and the whole text is kept.
        const QString local = type.mid(type.indexOf(u':') + 1);
        if (r.attributes().value(kXsi, QLatin1String("type")).endsWith(QLatin1String("Array"))) {
            QVariantList l;
            while (nextChild()) l << variant(Where(what, Where::kItems));
            return l;
        }
        const QString s = text(what);
        if (local == QLatin1String("int") || local == QLatin1String("short")) return integer<int>(what, s, "int");
        if (local == QLatin1String("long")) return QVariant::fromValue(integer<qint64>(what, s, "long"));
        if (local == QLatin1String("double") || local == QLatin1String("float")) return dbl(what, s);
        if (local == QLatin1String("boolean")) return boolean(what, s);
        if (local == QLatin1String("base64Binary")) return QByteArray::fromBase64(s.toLatin1());
        // A missing or unlisted type is not an error; the value stays the text that was read.
        return s;
    }

    // An argument or result element into a Value.
    Value value(const ParamInfo& p, const Where& what) {
        Value out;
        // Set for nil as well, so that the calling loops know this parameter has had its element.
        out.present = true;
        out.nil = isNil();
        switch (p.kind) {
        case Kind::Object:
            if (out.nil) {
                skip();
                return out;
            }
            // The object belongs to out before it is filled, so an exception while reading frees
            // it.
            out.object.reset(p.type->create());
            object(out.object.get(), what);
            return out;
        case Kind::DateTime: case Kind::Decimal:
            if (out.nil) {
                skip();
                return out;
            }
            out.object = scalarObject(p.kind, what);
            return out;
        case Kind::Array: {
            if (out.nil) {
                skip();
                return out;
            }
            const TypeInfo* at = p.type;
            const QString itemName = names(p.itemName ? p.itemName : at->itemName);
            if (at->itemKind == Kind::Object) {
                // The temporary array does not own its objects, so they must be deleted by hand if
                // reading fails. After a complete read they pass to out.items.
                ObjArrayBase tmp;
                try {
                    arrayContent(at, &tmp, itemName, what);
                } catch (...) {
                    for (TRemotable* o : tmp.items) delete o;
                    throw;
                }
                for (TRemotable* o : tmp.items) out.items.emplace_back(o);
            } else if (at->itemKind == Kind::String) {
                StringArray tmp;
                arrayContent(at, &tmp, itemName, what);
                out.value = QStringList(tmp.begin(), tmp.end());
            } else {
                // Every other item kind gets here too, but item throws for all except Int before
                // it touches the array.
                IntArray tmp;
                arrayContent(at, &tmp, itemName, what);
                QVariantList l;
                for (int x : tmp) l << x;
                out.value = l;
            }
            return out;
        }
        case Kind::Variant:
            // variant looks at nil itself and consumes the element, so there is no branch for it
            // here.
            out.value = variant(what);
            return out;
        case Kind::Stream:
            if (out.nil) {
                skip();
                return out;
            }
            out.value = QByteArray::fromBase64(text(what).toLatin1());
            return out;
        case Kind::Enum: {
            int x = 0;
            scalar(Kind::Enum, p.type, what, &x);
            out.value = x;
            return out;
        }
        default:
            if (out.nil) {
                skip();
                return out;
            }
            // scalar either sets the local or throws, so the locals need no starting value. Short
            // and byte are widened to int for the QVariant.
            switch (p.kind) {
            case Kind::String: case Kind::Xml: { QString s; scalar(Kind::String, nullptr, what, &s); out.value = s; break; }
            case Kind::Int: { int x; scalar(Kind::Int, nullptr, what, &x); out.value = x; break; }
            case Kind::Short: { std::int16_t x; scalar(Kind::Short, nullptr, what, &x); out.value = int(x); break; }
            case Kind::Long: { std::int64_t x; scalar(Kind::Long, nullptr, what, &x); out.value = qint64(x); break; }
            case Kind::Byte: { std::uint8_t x; scalar(Kind::Byte, nullptr, what, &x); out.value = int(x); break; }
            case Kind::Double: { double x; scalar(Kind::Double, nullptr, what, &x); out.value = x; break; }
            case Kind::Float: { float x; scalar(Kind::Float, nullptr, what, &x); out.value = x; break; }
            case Kind::Bool: { bool x; scalar(Kind::Bool, nullptr, what, &x); out.value = x; break; }
            // The element must be consumed even when its kind yields no value, or nextChild would
            // go on inside it.
            default: skip();
            }
            return out;
        }
    }

    // Envelope and Body; leaves the reader on the first element inside Body.
    void openBody() {
        // Gets past the declaration, comments and white space before the root element.
        for (;;) {
            const auto t = step();
            if (t == QXmlStreamReader::StartElement) break;
            if (t == QXmlStreamReader::EndDocument) throw SoapError(bad(QStringLiteral("mensagem vazia.")));
            if (t == QXmlStreamReader::Characters && !r.isWhitespace()) throw SoapError(bad(QStringLiteral("texto fora do envelope.")));
        }
        if (r.name() != QLatin1String("Envelope") || r.namespaceUri() != kEnv)
            throw SoapError(bad(QStringLiteral("o elemento raiz não é um envelope SOAP 1.1.")));
        for (;;) {
            if (!nextChild()) throw SoapError(bad(QStringLiteral("envelope sem Body.")));
            if (r.name() == QLatin1String("Body") && r.namespaceUri() == kEnv) break;
            skip();  // Header
        }
        if (!nextChild()) throw SoapError(bad(QStringLiteral("Body vazio.")));
        // A fault takes the place of the operation's element and always ends in an exception, so
        // callers that get past openBody know they are on an ordinary element.
        if (r.name() == QLatin1String("Fault") && r.namespaceUri() == kEnv) {
            QString code, text;
            while (nextChild()) {
                // this-> is needed because the local string text hides the method of the same
                // name.
                if (r.name() == QLatin1String("faultcode")) code = this->text(QStringLiteral("faultcode"));
                else if (r.name() == QLatin1String("faultstring")) text = this->text(QStringLiteral("faultstring"));
                else skip();
            }
            // The tail is checked before the fault is thrown, so a broken message is reported as
            // broken and not as the server's answer.
            finish();
            throw SoapFault(code, text);
        }
    }

    // The rest of the message must be well formed too.
    void finish() {
        while (!r.atEnd()) {
            const auto t = step();
            if (t == QXmlStreamReader::EndDocument) break;
        }
        if (r.hasError() && r.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw SoapError(bad(r.errorString()));
        if (depth != 0) throw SoapError(bad(QStringLiteral("XML mal formado: elementos não fechados.")));
    }

    QXmlStreamReader r;
    bool rpc;
    // Changed only by step; the other methods compare it to find where an element ends.
    int depth = 0;
    Names names;
    Plans plans;
};

} // namespace

// args holds one entry for each parameter that is not Out, in declaration order. For parameters
// In, Out and InOut it must have exactly two entries; too few or too many throw.
QByteArray Serializer::writeRequest(const InterfaceInfo& itf, const OperationInfo& op, const std::vector<Arg>& args,
                                    const WriteOptions& options) {
    QByteArray out;
    const bool rpc = itf.style == Style::Rpc;
    Writer w(&out, rpc, options);
    const QString opNs = w.names(itf.ns);
    w.begin(opNs, w.names(op.name), reachableOf(op, true), namespacesOf(op, true));
    // a counts the arguments and i the parameters; they drift apart at each Out parameter.
    std::size_t a = 0;
    for (int i = 0; i < op.paramCount; ++i) {
        const ParamInfo& p = op.params[i];
        if (p.mode == ParamMode::Out) continue;
        if (a >= args.size()) throw SoapError(QStringLiteral("Faltam argumentos para a operação %1.").arg(QLatin1String(op.name)));
        const bool unq = rpc || has(p.flags, IS_UNQL);
        w.argument(p, unq ? QString() : opNs, w.names(p.name), args[a++]);
    }
    if (a != args.size()) throw SoapError(QStringLiteral("Argumentos demais para a operação %1.").arg(QLatin1String(op.name)));
    w.end();
    return out;
}

// Writes the operation's name with "Response" added, so Foo is answered by FooResponse, the name
// readResponseWithOutputs expects. Without a result the element stays empty.
QByteArray Serializer::writeResponse(const InterfaceInfo& itf, const OperationInfo& op, const Arg& result,
                                     const WriteOptions& options) {
    QByteArray out;
    const bool rpc = itf.style == Style::Rpc;
    Writer w(&out, rpc, options);
    const QString opNs = w.names(itf.ns);
    w.begin(opNs, w.names(op.name) + QStringLiteral("Response"), reachableOf(op, false), namespacesOf(op, false));
    if (op.result.kind != Kind::None) {
        const bool unq = rpc || has(op.result.flags, IS_UNQL);
        const QString element = op.resultElement ? w.names(op.resultElement) : QStringLiteral("return");
        w.argument(op.result, unq ? QString() : opNs, element, result);
    }
    w.end();
    return out;
}

// Out parameters are read and checked too, but dropped here; only the result is moved out.
Value Serializer::readResponse(const InterfaceInfo& itf, const OperationInfo& op, const QByteArray& message) {
    return std::move(readResponseWithOutputs(itf, op, message).result);
}

Response Serializer::readResponseWithOutputs(const InterfaceInfo& itf, const OperationInfo& op, const QByteArray& message) {
    const bool rpc = itf.style == Style::Rpc;
    Reader rd(message, rpc);
    rd.openBody();
    const QString expected = QLatin1String(op.name) + QStringLiteral("Response");
    if (rd.r.name() != expected) throw SoapError(bad(QStringLiteral("esperava <%1> e veio <%2>.").arg(expected, rd.r.name().toString())));
    Response out;
    // Has a slot for every parameter so that positions match op.params. The slots of In parameters
    // are not filled.
    out.params.resize(std::size_t(op.paramCount));
    const QString element = op.resultElement ? QString::fromUtf8(op.resultElement) : QStringLiteral("return");
    while (rd.nextChild()) {
        int param = -1;
        // Parameters are tried before the result, as an rpc result may have any name and would
        // otherwise take a parameter's element. One that already has its value is passed over, so
        // a repeated element does not overwrite it.
        for (int i = 0; i < op.paramCount; ++i)
            if (op.params[i].mode != ParamMode::In && !out.params[std::size_t(i)].present &&
                rd.r.name() == QLatin1String(op.params[i].name)) {
                param = i;
                break;
            }
        if (param >= 0) {
            out.params[std::size_t(param)] = rd.value(op.params[param], QString::fromUtf8(op.params[param].name));
            continue;
        }
        // an encoded result may come under another name: the first element that is no argument
        const bool isResult = !out.result.present && op.result.kind != Kind::None && (rpc || rd.r.name() == element);
        if (!isResult) {
            rd.skip();
            continue;
        }
        out.result = rd.value(op.result, rd.r.name().toString());
    }
    // nextChild has already consumed the operation's end tag, so the innermost open element is
    // Body at depth 2. finish then reads the end of Envelope.
    rd.skip();  // Body
    rd.finish();
    return out;
}

// Returns one Value per parameter, Out ones included, so positions match op.params. This differs
// from the args of writeRequest: for In, Out and InOut it gives three entries, not two. A
// parameter without an element keeps its default Value and raises no error.
std::vector<Value> Serializer::readRequest(const InterfaceInfo& itf, const OperationInfo& op, const QByteArray& message) {
    const bool rpc = itf.style == Style::Rpc;
    Reader rd(message, rpc);
    rd.openBody();
    if (rd.r.name() != QLatin1String(op.name))
        throw SoapError(bad(QStringLiteral("esperava <%1> e veio <%2>.").arg(QLatin1String(op.name), rd.r.name().toString())));
    std::vector<Value> args(std::size_t(op.paramCount));
    while (rd.nextChild()) {
        int found = -1;
        for (int i = 0; i < op.paramCount; ++i)
            if (rd.r.name() == QLatin1String(op.params[i].name) && !args[std::size_t(i)].present) {
                found = i;
                break;
            }
        if (found < 0) {
            rd.skip();
            continue;
        }
        args[std::size_t(found)] = rd.value(op.params[found], QString::fromUtf8(op.params[found].name));
    }
    rd.skip();
    rd.finish();
    return args;
}

// Goes through writeRequest, so the dump shows the structure that would be sent and throws on the
// same wrong argument counts. Only the indentation and the masked credentials differ.
QString Serializer::dumpRequest(const InterfaceInfo& itf, const OperationInfo& op, const std::vector<Arg>& args) {
    WriteOptions o;
    o.maskCredentials = true;
    o.indent = true;
    return QString::fromUtf8(writeRequest(itf, op, args, o));
}

} // namespace soap
