#pragma once
// SOAP 1.1 messages of a registered operation: the request written with QXmlStreamWriter
// (document/literal or rpc/encoded, as the interface is registered) and a message read back into
// data objects with QXmlStreamReader. No transport: the caller sends and receives the bytes.
#include "soap/Registry.h"
#include "soap/SoapError.h"
#include <QByteArray>
#include <QVariant>
#include <memory>
#include <vector>

namespace soap {

// One argument (or a result) to write. Objects and arrays stay owned by the caller.
struct Arg {
    QVariant value;                          // scalars, enumerations (int), streams (QByteArray),
                                             // scalar arrays (QStringList / QVariantList); null: nil
    const TRemotable* object = nullptr;      // data classes, TXSDateTime, TXSDecimal
    const ObjArrayBase* array = nullptr;     // arrays of data classes
    bool present = true;                     // false: an optional argument left out

    Arg() = default;
    Arg(const QVariant& v) : value(v) {}
    Arg(const QString& s) : value(s) {}
    Arg(const char* s) : value(QString::fromUtf8(s)) {}
    Arg(int v) : value(v) {}
    Arg(qint64 v) : value(v) {}
    Arg(bool v) : value(v) {}
    Arg(double v) : value(v) {}
    Arg(const TRemotable* o) : object(o) {}
    Arg(const ObjArrayBase* a) : array(a) {}
    Arg(const ObjArrayBase& a) : array(&a) {}
};

// A value read from a message; owns what it holds.
struct Value {
    QVariant value;
    std::unique_ptr<TRemotable> object;
    std::vector<std::unique_ptr<TRemotable>> items;  // arrays of data classes
    bool nil = false;
    bool present = false;
};

// A response: the result and the in-out and out arguments (by declaration index; others absent).
struct Response {
    Value result;
    std::vector<Value> params;
};

struct WriteOptions {
    bool maskCredentials = false;  // a dump meant for people: credential arguments become "****"
    bool indent = false;
};

class Serializer {
public:
    static constexpr int MaxDepth = 64;  // nesting deeper than this is refused
    static constexpr qint64 MaxMessage = 64 * 1024 * 1024;

    // The request envelope of op, its arguments in declaration order (out arguments are skipped).
    static QByteArray writeRequest(const InterfaceInfo& itf, const OperationInfo& op, const std::vector<Arg>& args,
                                   const WriteOptions& options = {});
    // The response envelope of op (for tests and a service stand-in).
    static QByteArray writeResponse(const InterfaceInfo& itf, const OperationInfo& op, const Arg& result,
                                    const WriteOptions& options = {});
    // The result of op from a response; a fault raises SoapFault, anything malformed SoapError,
    // and nothing read so far survives the error.
    static Value readResponse(const InterfaceInfo& itf, const OperationInfo& op, const QByteArray& message);
    // The same, with the in-out and out arguments the response carries.
    static Response readResponseWithOutputs(const InterfaceInfo& itf, const OperationInfo& op, const QByteArray& message);
    // The arguments of op from a request, in declaration order.
    static std::vector<Value> readRequest(const InterfaceInfo& itf, const OperationInfo& op, const QByteArray& message);

    // The request for people: credentials masked, indented.
    static QString dumpRequest(const InterfaceInfo& itf, const OperationInfo& op, const std::vector<Arg>& args);
};

} // namespace soap
