#include "ui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QTemporaryDir>
#include <memory>
#include "i18n/Tr.h"

namespace ui {

NameOnlyIconProvider::NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

QIcon NameOnlyIconProvider::icon(IconType type) const {
    QStyle* st = QApplication::style();
    switch (type) {
    case Computer: return st->standardIcon(QStyle::SP_ComputerIcon);
    case Desktop: return st->standardIcon(QStyle::SP_DesktopIcon);
    case Trashcan: return st->standardIcon(QStyle::SP_TrashIcon);
    case Network: return st->standardIcon(QStyle::SP_DriveNetIcon);
    case Drive: return st->standardIcon(QStyle::SP_DriveHDIcon);
    case Folder: return st->standardIcon(QStyle::SP_DirIcon);
    case File: break;
    }
    return st->standardIcon(QStyle::SP_FileIcon);
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (info.isRoot()) return Navir::tr("Unidade");
    if (info.isDir()) return Navir::tr("Pasta");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? Navir::tr("Arquivo") : Navir::tr("Arquivo ") + suffix.toUpper();
}

namespace {
// one provider for every dialog: it holds no state
NameOnlyIconProvider& provider() {
    static NameOnlyIconProvider p;
    return p;
}
} // namespace

// The dialog starts listing the folder it is built with at once, with Qt's provider: it is
// built on an empty folder of its own and moved to the caller's folder once ours is in place.
static QString emptyFolder() {
    static QTemporaryDir dir;
    return dir.isValid() ? dir.path() : QString();
}

QFileDialog* newFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    auto* d = new QFileDialog(parent, caption, emptyFolder(), filter);
    // the platform's dialog (GTK, portal) sniffs contents on its own: ours lists names only
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    d->setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    d->setIconProvider(&provider());
    const QFileInfo start(dir.isEmpty() ? QDir::currentPath() : dir);
    if (start.isDir()) {
        d->setDirectory(start.absoluteFilePath());
    } else {
        d->setDirectory(start.absolutePath());
        d->selectFile(start.fileName());
    }
    return d;
}

static QString run(QWidget* parent, const QString& caption, const QString& dir, const QString& filter, bool save) {
    std::unique_ptr<QFileDialog> d(newFileDialog(parent, caption, dir, filter));
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (d->exec() != QDialog::Accepted) return {};
    const QStringList files = d->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    return run(parent, caption, dir, filter, false);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    return run(parent, caption, dir, filter, true);
}

} // namespace ui
