#pragma once
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QString>

class QWidget;

// File dialogs that never open a file they list. The default dialog reads the first bytes of
// every file whose name does not tell its type (the database's -wal and -shm among them), and
// closing any descriptor of a file drops every lock the process holds on it: the embedded
// database would lose its locks the moment the dialog listed its folder.
namespace ui {

// Icon and type from the name and the file system entry alone: nothing is read.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    NameOnlyIconProvider();
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// Qt's own (non-native) dialog with the provider above; the caller owns it. It opens wide enough
// for an NF-e's file name (its 44-digit key) with its size, type and date, shown in the user's
// language, and at the size the user last left a dialog of this kind.
QFileDialog* newFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);

// The chosen path, or empty when cancelled.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);

// A file name as long as an NF-e's, which the dialog shows whole.
inline constexpr const char* kNomeNFeExemplo = "35261112345678000199550010000012341000012345-procNFe.xml";

} // namespace ui
