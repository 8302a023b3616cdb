#pragma once
// The remotable base of the generated web-service data classes and the plain, constant metadata
// that describes them. Kept light: every generated unit includes it.
#include <QString>
#include <cstdint>
#include <vector>

namespace soap {

// Kinds of a property, argument or array item.
enum class Kind : std::uint8_t {
    None, String, Int, Short, Long, Byte, Double, Bool, DateTime, Decimal, Object, Array, Enum, Xml, Variant, Stream,
    Float  // xsd:float, held as a float
};

// Property and argument flags.
enum : std::uint8_t {
    IS_OPTN = 1,   // may be absent
    IS_UNBD = 2,   // unbounded: the array's items are repeated elements of the property itself
    IS_NLBL = 4,   // may be sent as nil
    IS_UNQL = 8,   // element without namespace
    IS_REF = 128,  // an element reference: a raw XML fragment
};

struct TypeInfo;
class TRemotable;

struct PropInfo {
    const char* name;
    Kind kind;
    std::uint8_t flags;
    const TypeInfo* type;    // class, array or enumeration; null for scalars
    const char* itemName;    // array properties: the item element; null when not registered
};

// Where one property of an object lives; specified is null for a property that is always written.
struct FieldRef {
    void* value;
    bool* specified;
};

enum class Category : std::uint8_t { Class, Array, Enum };

// One data class, array or enumeration of a unit.
struct TypeInfo {
    Category category;
    const char* name;          // the class's own name
    const char* externalName;  // the description's name (differs for suffixed classes)
    const char* ns;
    // classes
    const TypeInfo* base = nullptr;    // null: derives from TRemotable
    const TypeInfo* elementOf = nullptr;  // an element subclass: the type class it derives from
    const PropInfo* props = nullptr;   // own properties in declaration order
    int propCount = 0;
    TRemotable* (*create)() = nullptr;
    FieldRef (*field)(TRemotable*, int) = nullptr;
    bool described = true;             // false: the description's properties were not at hand
    // arrays
    Kind itemKind = Kind::None;
    const TypeInfo* itemType = nullptr;
    const char* itemName = nullptr;
    // enumerations
    const char* const* literals = nullptr;
    int literalCount = 0;
};

class TRemotable {
public:
    TRemotable() = default;
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;
    virtual ~TRemotable();
    virtual const TypeInfo& typeInfo() const = 0;
};

// Dynamic array of data-class references. Like the original's dynamic arrays it does not own its
// elements: the class holding it frees them.
struct ObjArrayBase {
    std::vector<TRemotable*> items;
};

template <class T>
struct ObjArray : ObjArrayBase {
    int size() const { return int(items.size()); }
    T* operator[](int i) const { return static_cast<T*>(items[std::size_t(i)]); }
    void append(T* v) { items.push_back(v); }
    void setLength(int n) { items.resize(std::size_t(n), nullptr); }
};

// Scalar arrays are plain vectors.
using StringArray = std::vector<QString>;
using IntArray = std::vector<int>;

// xsd:dateTime as an owned object; text kept as read so nothing is lost in a round trip.
class TXSDateTime : public TRemotable {
public:
    static const TypeInfo info;
    const TypeInfo& typeInfo() const override { return info; }
    QString XSToNative() const { return FText; }
    // Throws SoapError when the text is not an xsd:dateTime.
    void XSToNative(const QString& text);
    void setText(const QString& text) { XSToNative(text); }
    QString text() const { return FText; }
private:
    QString FText;
};

// xsd:decimal as an owned object, kept as its exact text.
class TXSDecimal : public TRemotable {
public:
    static const TypeInfo info;
    const TypeInfo& typeInfo() const override { return info; }
    QString DecimalString() const { return FText; }
    void setDecimalString(const QString& text);  // throws SoapError on a bad number
private:
    QString FText;
};

} // namespace soap
