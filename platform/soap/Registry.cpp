/*
 * Keeps what each unit registers about its interfaces and types, and answers lookups by unit and
 * name. registerUnit builds one UnitEntry and fills two side tables: m_typeIndex, which maps a
 * type name to its place in the entry's types list, and m_itemNames, which is keyed by the address
 * of the TypeInfo. unregisterUnit and clear drop the entry and its side tables together, since the
 * three must agree. Lookups hand out pointers into the entries, so such a pointer ends with its
 * unit's registration.
 */
#include "soap/Registry.h"

namespace soap {

// Fills the operation's name into the registered pattern: for an operation Foo,
// "svc#%operationName%" becomes "svc#Foo". A pattern without the placeholder comes back unchanged.
QString InterfaceInfo::actionFor(const OperationInfo& op) const {
    if (!soapAction) return {};
    QString a = QString::fromUtf8(soapAction);
    a.replace(QLatin1String("%operationName%"), QLatin1String(op.name));
    return a;
}

const OperationInfo* InterfaceInfo::operation(const QString& name) const {
    for (int i = 0; i < opCount; ++i)
        if (name == QLatin1String(ops[i].name)) return &ops[i];
    return nullptr;
}

Registry& Registry::instance() {
    static Registry r;
    return r;
}

void Registry::registerUnit(const UnitInfo& u) {
    const QString name = QString::fromUtf8(u.name);
    if (unit(name)) return;
    auto e = std::make_unique<UnitEntry>();
    e->name = name;
    e->stated = u.stated;
    // 1. interfaces, with their operations' result elements, namespaces and flags
    for (int i = 0; i < u.interfaceCount; ++i) {
        e->interfaces << u.interfaces[i];
        e->log << QStringLiteral("interface ") + QLatin1String(u.interfaces[i]->name);
    }
    // 2-4. classes (then their element subclasses), arrays, enumerations and item names, in the
    // order of the description
    QHash<QString, int>& index = m_typeIndex[name];
    for (int i = 0; i < u.typeCount; ++i) {
        const TypeInfo* t = u.types[i];
        TypeEntry te{t, QString::fromUtf8(t->ns), QString::fromUtf8(t->externalName), t->elementOf != nullptr,
                     MultiRef::Default, false};
        switch (t->category) {
        case Category::Class:
            ++e->classes;
            e->log << QStringLiteral("class %1 as %2").arg(QLatin1String(t->name), te.xmlName);
            for (int p = 0; p < t->propCount; ++p) {
                if (t->props[p].kind == Kind::Array && t->props[p].itemName) {
                    m_itemNames[t].insert(QLatin1String(t->props[p].name), QString::fromUtf8(t->props[p].itemName));
                    ++e->itemNames;
                    e->log << QStringLiteral("item %1.%2 [ArrayItemName=\"%3\"]")
                                  .arg(QLatin1String(t->name), QLatin1String(t->props[p].name), QLatin1String(t->props[p].itemName));
                }
            }
            break;
        case Category::Array:
            ++e->arrays;
            e->log << QStringLiteral("array ") + te.xmlName;
            break;
        case Category::Enum:
            ++e->enumerations;
            e->log << QStringLiteral("enumeration ") + te.xmlName;
            break;
        }
        // The size before the append is the new entry's position: the first type gets 0, the
        // second 1. If a name comes twice, the index points to the later entry.
        index.insert(QLatin1String(t->name), int(e->types.size()));
        e->types << te;
    }
    // The entry lives on the heap, so pointers given out by unit and findType stay good while
    // m_units grows.
    m_units.push_back(std::move(e));
}

void Registry::unregisterUnit(const QString& name) {
    for (auto it = m_units.begin(); it != m_units.end(); ++it) {
        if ((*it)->name != name) continue;
        // Item names are keyed by type and not by unit, so they are found through the entry's type
        // list. The entry must therefore be erased last.
        for (const TypeEntry& t : (*it)->types) m_itemNames.remove(t.info);
        m_typeIndex.remove(name);
        m_units.erase(it);
        return;
    }
}

void Registry::clear() {
    m_units.clear();
    m_typeIndex.clear();
    m_itemNames.clear();
}

QList<const UnitEntry*> Registry::units() const {
    QList<const UnitEntry*> out;
    for (const auto& u : m_units) out << u.get();
    return out;
}

const UnitEntry* Registry::unit(const QString& name) const {
    for (const auto& u : m_units)
        if (u->name == name) return u.get();
    return nullptr;
}

const InterfaceInfo* Registry::findInterface(const QString& unitName, const QString& name) const {
    if (const UnitEntry* u = unit(unitName))
        for (const InterfaceInfo* i : u->interfaces)
            if (name == QLatin1String(i->name)) return i;
    return nullptr;
}

const TypeEntry* Registry::findType(const QString& unitName, const QString& name) const {
    const UnitEntry* u = unit(unitName);
    if (!u) return nullptr;
    // -1 marks a miss, because 0 is a valid position. For an unknown unit value() gives an empty
    // inner hash and adds nothing to the index.
    const int i = m_typeIndex.value(unitName).value(name, -1);
    return i < 0 ? nullptr : &u->types[i];
}

QString Registry::itemName(const TypeInfo* owner, const QString& property) const {
    return m_itemNames.value(owner).value(property);
}

} // namespace soap
