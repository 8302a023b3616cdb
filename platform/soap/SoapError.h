#pragma once
#include <QString>
#include <stdexcept>

namespace soap {

// A message that cannot be written or read. The text is Portuguese, for the user; technical detail
// follows it.
class SoapError : public std::runtime_error {
public:
    explicit SoapError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

// The service answered with a SOAP fault.
class SoapFault : public SoapError {
public:
    SoapFault(const QString& code, const QString& text)
        : SoapError(QStringLiteral("O serviço respondeu com erro: ") + text), m_code(code), m_text(text) {}
    QString faultCode() const { return m_code; }
    QString faultString() const { return m_text; }
private:
    QString m_code, m_text;
};

} // namespace soap
