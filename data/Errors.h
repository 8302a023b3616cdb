#pragma once
#include <QString>
#include <QByteArray>
#include <exception>

namespace data {

// Every failure of the data layer: the message carries the server's text unchanged.
class DatabaseError : public std::exception {
public:
    explicit DatabaseError(QString message, int code = 0)
        : message_(std::move(message)), code_(code), utf8_(message_.toUtf8()) {}
    const char* what() const noexcept override { return utf8_.constData(); }
    const QString& message() const { return message_; }
    int code() const { return code_; }

private:
    QString message_;
    int code_;
    QByteArray utf8_;
};

} // namespace data
