/*
 * Holds date-time and decimal values as checked text: each setter trims its input, tests it
 * against a pattern and stores it only on a match, so a refused text leaves the earlier value in
 * place.
 */
#include "soap/Remotable.h"
#include "soap/SoapError.h"
#include <QRegularExpression>

namespace soap {

TRemotable::~TRemotable() = default;

const TypeInfo TXSDateTime::info{.category = Category::Class, .name = "TXSDateTime", .externalName = "dateTime",
                                 .ns = "http://www.w3.org/2001/XMLSchema"};
const TypeInfo TXSDecimal::info{.category = Category::Class, .name = "TXSDecimal", .externalName = "decimal",
                                .ns = "http://www.w3.org/2001/XMLSchema"};

void TXSDateTime::XSToNative(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^-?\\d{4,}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        throw SoapError(QStringLiteral("Data e hora inválida: \"%1\" (xsd:dateTime).").arg(text.left(64)));
    FText = t;
}

void TXSDecimal::setDecimalString(const QString& text) {
    // One side of the point may be empty, so "5." and ".5" pass, while a lone point or "1e5" is
    // refused.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        throw SoapError(QStringLiteral("Número decimal inválido: \"%1\" (xsd:decimal).").arg(text.left(64)));
    FText = t;
}

} // namespace soap
