#include "ui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>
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

namespace {

// Sizes and dates as the user's language writes them (the file system model follows the
// system's locale, which is English on many installations whatever the module's language).
class LocaleProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && (index.column() == 1 || index.column() == 3))
            if (auto* fs = qobject_cast<QFileSystemModel*>(sourceModel())) {
                const QModelIndex src = mapToSource(index);
                if (index.column() == 3) return QLocale().toString(fs->lastModified(src), QLocale::ShortFormat);
                if (!fs->isDir(src)) return QLocale().formattedDataSize(fs->size(src));
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// The size the user last left a dialog at, for the next one (columns are measured again: the
// language may have changed meanwhile).
QSize& tamanhoLembrado() {
    static QSize s;
    return s;
}

constexpr int kLarguraLugares = 170;  // the side bar of places

// Columns and size that show an NF-e's name, its size, type and date without cutting them.
void dimensiona(QFileDialog* d) {
    auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    int colunas = 0;
    if (tree) {
        const QFontMetrics fm(tree->font());
        const int icone = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree) + 8;
        const int margem = 28;
        QHeaderView* h = tree->header();
        h->setStretchLastSection(true);
        const int larguras[4] = {
            fm.horizontalAdvance(QString::fromLatin1(kNomeNFeExemplo)) + icone + margem + tree->indentation(),
            fm.horizontalAdvance(QLocale().formattedDataSize(999'999'999)) + margem,
            std::max(fm.horizontalAdvance(Navir::tr("Arquivo ") + QStringLiteral("XML")), fm.horizontalAdvance(Navir::tr("Unidade"))) + margem,
            fm.horizontalAdvance(QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat)) + margem};
        for (int c = 0; c < 4; ++c) {
            h->resizeSection(c, larguras[c]);
            colunas += larguras[c];
        }
    }
    QSize tamanho = tamanhoLembrado();
    if (!tamanho.isValid()) {
        // the columns, the side bar, the frames and the scroll bar
        tamanho = QSize(std::max(colunas + kLarguraLugares + 80, d->sizeHint().width()), 520);
        if (QScreen* screen = d->screen()) tamanho = tamanho.boundedTo(screen->availableGeometry().size() * 0.95);
    }
    d->resize(tamanho);
    if (auto* divisao = d->findChild<QSplitter*>(QStringLiteral("splitter")))
        divisao->setSizes({kLarguraLugares, std::max(tamanho.width() - kLarguraLugares, 100)});
}

} // namespace

QFileDialog* newFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    auto* d = new QFileDialog(parent, caption, emptyFolder(), filter);
    // the platform's dialog (GTK, portal) sniffs contents on its own: ours lists names only
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    d->setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    d->setIconProvider(&provider());
    d->setProxyModel(new LocaleProxy(d));
    d->setViewMode(QFileDialog::Detail);
    dimensiona(d);
    // the size the user leaves is the next dialog's
    QObject::connect(d, &QDialog::finished, d, [d] { tamanhoLembrado() = d->size(); });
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
