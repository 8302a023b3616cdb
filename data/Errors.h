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

// A modify or delete of a cached update that did not change exactly its one row: another
// workstation changed or deleted it since it was read (or the server saw that first). Raised as an
// application error, so the error dialog shows its own text.
inline constexpr int kChangedByAnother = 20098;
inline QString changedByAnotherMessage() {
    return QString::fromUtf8("ORA-20098: Este registro foi alterado ou excluído por outro usuário depois de lido. Nada foi "
                             "gravado; os dados digitados continuam na tela. Cancele e abra o registro novamente para ver "
                             "os dados atuais.");
}

} // namespace data
