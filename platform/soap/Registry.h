#pragma once
// The type registry (data classes, arrays, enumerations, item names) and the interface registry
// (invokable interfaces and their operations). Units register while the module loads and are
// dropped when it unloads, because the entries point into the module's own memory.
#include "soap/Remotable.h"
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace soap {

enum class Style : std::uint8_t { Rpc, Document };
enum class ParamMode : std::uint8_t { In, InOut, Out };

struct ParamInfo {
    const char* name;
    Kind kind;
    const TypeInfo* type;     // class, array or enumeration; null for scalars
    ParamMode mode;
    const char* ns;           // namespace of the argument's content (document style); null: none registered
    const char* itemName;     // array arguments: item element
    std::uint8_t flags;
    bool credential;          // a secret of the caller: never stored, masked in dumps
};

struct OperationInfo {
    const char* name;
    const ParamInfo* params;
    int paramCount;
    bool described;           // false: the arguments were not at hand
    ParamInfo result;         // kind None: no result
    const char* resultElement;  // document style: element of the result; null: rpc "return"
    std::uint8_t returnFlags;
};

struct InterfaceInfo {
    const char* name;
    const char* guid;
    const char* ns;
    const char* soapAction;   // null: none
    Style style;
    const char* encoding;     // null: not set
    const OperationInfo* ops;
    int opCount;
    QString actionFor(const OperationInfo& op) const;
    const OperationInfo* operation(const QString& name) const;
};

struct StatedCounts {
    int classes, arrays, enumerations, itemNames;
};

struct UnitInfo {
    const char* name;
    const InterfaceInfo* const* interfaces;
    int interfaceCount;
    const TypeInfo* const* types;  // in the order of the description
    int typeCount;
    StatedCounts stated;           // what the unit's summary states
};

enum class MultiRef : std::uint8_t { Default, Hold, Never };

// One registered data class, array or enumeration.
struct TypeEntry {
    const TypeInfo* info;
    QString ns;
    QString xmlName;
    bool element;       // an element subclass registered under the element name
    MultiRef multiRef;  // classes: the run time's default
    bool scalar;        // classes are registered as objects, never as scalars
};

// What a unit put in the registries, for tests and the host's listing.
struct UnitEntry {
    QString name;
    QList<const InterfaceInfo*> interfaces;
    int classes = 0, arrays = 0, enumerations = 0, itemNames = 0;
    StatedCounts stated{};
    QList<TypeEntry> types;  // registration order
    QList<QString> log;      // each registration step, in order ("interface ISMP", "class ...", ...)
};

class Registry {
public:
    static Registry& instance();

    // Registers the unit's interfaces, then its classes, arrays, enumerations and item names in
    // the order of the description. A unit already registered is left as it is.
    void registerUnit(const UnitInfo& unit);
    void unregisterUnit(const QString& name);
    void clear();

    QList<const UnitEntry*> units() const;
    const UnitEntry* unit(const QString& name) const;
    const InterfaceInfo* findInterface(const QString& unit, const QString& name) const;
    const TypeEntry* findType(const QString& unit, const QString& name) const;
    // Item name registered for an array property of a class (empty when none).
    QString itemName(const TypeInfo* owner, const QString& property) const;

private:
    Registry() = default;
    std::vector<std::unique_ptr<UnitEntry>> m_units;
    QHash<QString, QHash<QString, int>> m_typeIndex;  // unit -> class name -> index in types
    QHash<const TypeInfo*, QHash<QString, QString>> m_itemNames;
};

} // namespace soap
