#include "installer/gui/nqordnerdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>

#include "pictures/pictures.h"
#include "platform/codepage.h"
#include "platform/foldercreation.h"
#include "platform/handlerguard.h"
#include "platform/paths.h"
#include "widgets/accessibility.h"
#include "widgets/label90.h"
#include "widgets/nqbutton.h"

namespace nirq {
namespace {

// The client areas of the two windows: the outer sizes of the design (400 x 300 and 110 high)
// less a tool window's frame of 3 pixels a side and its 16 pixel caption.
constexpr QSize kDialogClient(394, 278);
constexpr QSize kNewFolderClient(314, 88);

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

// A dialog window with a close button only, not resizable, in the middle of the screen. It
// cannot be minimised: a minimised dialog would leave the window below it blocked for no
// visible reason. Its close button cancels.
void makeDialogWindow(QWidget& window, const QString& caption, QSize client) {
    setAccessibleRole(window, QAccessible::Dialog);
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    window.setWindowTitle(caption);
    window.setFixedSize(client);
    window.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->availableGeometry().center() - QPoint(client.width() / 2, client.height() / 2));
    }
}

TNQButton* makeButton(QWidget& window, const QString& caption, const QColor& color, const char* name) {
    auto* button = new TNQButton(&window);
    button->setObjectName(QString::fromLatin1(name));
    button->setCaption(caption);
    button->setColor(color);
    button->setSchatten(false);
    return button;
}

// A bevel drawn as a bottom line: a dark line with a light one below it.
class BottomLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, height() - 2, width() - 1, height() - 2);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};

void addBottomLine(QWidget& window, int left, int top, int width) {
    auto* bevel = new BottomLine(&window);
    setAccessibleRole(*bevel, QAccessible::Separator);
    bevel->setGeometry(left, top, width, 5);
}

struct Place {
    QString name;
    QString path;
};

// The places a user picks from: the home folder, the whole file system and the mounted file
// systems of disks and network shares (not the kernel's own).
std::vector<Place> places() {
    std::vector<Place> list{{QStringLiteral(u"Pers\u00F6nlicher Ordner"), QDir::homePath()},
                            {QStringLiteral("Dateisystem"), QStringLiteral("/")}};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        const QByteArray type = volume.fileSystemType();
        const bool disk = volume.device().startsWith("/dev/") || type.startsWith("nfs") || type == "cifs" ||
                          type.startsWith("fuse.sshfs");
        const bool system = root == QStringLiteral("/") || root.startsWith(QStringLiteral("/boot")) ||
                            root.startsWith(QStringLiteral("/snap")) ||
                            root.startsWith(QStringLiteral("/proc")) ||
                            root.startsWith(QStringLiteral("/sys")) ||
                            root.startsWith(QStringLiteral("/dev")) || type == "squashfs";
        if (!volume.isValid() || !volume.isReady() || !disk || system) {
            continue;
        }
        list.push_back({volume.displayName(), root});  // its label, or else where it is mounted
    }
    return list;
}

// The place that holds `folder`: the one with the longest path that is `folder` or above it.
int placeOf(const std::vector<Place>& list, const QString& folder) {
    int best = 1;
    qsizetype bestLength = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const QString& path = list[i].path;
        const bool holds = folder == path || folder.startsWith(withSlash(path));
        if (holds && path.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = path.size();
        }
    }
    return best;
}

// Shows of the file system only the tree of one place: at the top that place itself. The
// model keeps its folders sorted by name.
class PlaceFilter : public QSortFilterProxyModel {
public:
    explicit PlaceFilter(QFileSystemModel& folders) : folders_(folders) { setSourceModel(&folders); }
    // Only the names: size, type and date of folders would reach screen readers as empty cells.
    bool filterAcceptsColumn(int column, const QModelIndex&) const override { return column == 0; }
    void setPlace(const QString& path) {
        place_ = path;
        placeIndex_ = folders_.index(path);
        invalidateFilter();
    }

protected:
    // The place, what lies below it, and the folders above it, through which the tree reaches
    // it; not the place's neighbours. Rows below the place are the many: they are told by their
    // ancestors alone, without building their paths.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        for (QModelIndex above = parent; above.isValid(); above = above.parent()) {
            if (above == placeIndex_) {
                return true;
            }
        }
        const QString path = folders_.filePath(folders_.index(row, 0, parent));
        return path == place_ || place_.startsWith(withSlash(path));
    }

private:
    QFileSystemModel& folders_;
    QString place_;
    QPersistentModelIndex placeIndex_;
};

class FolderDialogWindow : public QWidget {
public:
    // `owner` (may be null): the window the dialog stands above.
    FolderDialogWindow(TNQOrdnerDialog& settings, MessageSink& messages, QWidget* owner);

    bool confirmed = false;
    QString folder;  // the current folder, ending with "/"

private:
    void showPlace(int index);
    void selectFolder(const QString& path);
    void DirectoryChange();
    void showCurrent(const QString& path);
    void keepChoiceInView();

protected:
    // A key or a click in the tree: from now on the user chooses.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void NewFolderClick();

    MessageSink& messages_;
    std::vector<Place> places_;
    QFileSystemModel model_;
    PlaceFilter filter_{model_};
    QComboBox* drives_;
    QTreeView* tree_;
    QLabel* current_;
    QString pending_;  // a folder to select once the tree knows it
    QString chosen_;   // the folder chosen by the dialog itself, until the user takes over
    bool scrollPending_ = false;
};

FolderDialogWindow::FolderDialogWindow(TNQOrdnerDialog& settings, MessageSink& messages, QWidget* owner)
    : QWidget(owner), messages_(messages), places_(places()) {
    setObjectName(QStringLiteral("NQOrdnerDialog"));
    makeDialogWindow(*this, settings.Title, kDialogClient);
    const int w = kDialogClient.width();
    const int h = kDialogClient.height();

    auto* bar = new TLabel90(this);
    bar->setCaption(QLatin1Char(' ') + settings.Title);
    bar->setGeometry(0, 0, bar->width(), h);
    const int barWidth = bar->width();

    TNQButton* okay = makeButton(*this, QStringLiteral("Okay"), QColor(0, 255, 0), "Okay");
    okay->move(barWidth + 15, h - okay->height() - 5);
    okay->setDefault(true);
    connect(okay, &TNQButton::clicked, this, guarded([this] {
                confirmed = true;
                close();
            }));
    TNQButton* cancel = makeButton(*this, QStringLiteral("Abbruch"), QColor(255, 0, 0), "Abbruch");
    cancel->move(okay->x() + okay->width() + 5, okay->y());
    cancel->setCancel(true);
    connect(cancel, &TNQButton::clicked, this, guarded([this] { close(); }));
    const int left = okay->x();
    addBottomLine(*this, left, okay->y() - 10, w - barWidth - 30);

    drives_ = new QComboBox(this);
    drives_->setObjectName(QStringLiteral("DriveComboBox1"));
    drives_->setAccessibleName(QStringLiteral("Ort"));
    drives_->view()->setAccessibleName(QStringLiteral("Orte"));
    drives_->setGeometry(left, 5, w - barWidth - (settings.AllowNewDir ? 80 : 30), 25);
    for (const Place& place : places_) {
        drives_->addItem(place.name);
        drives_->setItemData(drives_->count() - 1, place.path, Qt::ToolTipRole);
    }
    if (settings.AllowNewDir) {
        // A push button: a screen reader presses a tool button synchronously and would wait
        // for the answer until the modal new-folder dialog closed.
        auto* newFolder = new QPushButton(this);
        newFolder->setObjectName(QStringLiteral("NeuerOrdner"));
        newFolder->setFlat(true);
        const int x = drives_->x() + drives_->width() + 5;
        newFolder->setGeometry(x, drives_->y(), w - x - 15, drives_->contentsRect().height());
        newFolder->setIcon(QIcon(QPixmap(pictures::ordnerbild)));
        newFolder->setIconSize(QSize(32, 16));
        newFolder->setToolTip(QStringLiteral("Neuen Ordner erstellen"));
        newFolder->setAccessibleName(newFolder->toolTip());
        connect(newFolder, &QPushButton::clicked, this, guarded([this] { NewFolderClick(); }));
    }

    model_.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_.setReadOnly(true);
    model_.setRootPath(QStringLiteral("/"));
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("DirectoryListBox1"));
    tree_->setAccessibleName(QStringLiteral("Ordner"));
    tree_->setGeometry(left, drives_->y() + drives_->height() + 5, w - barWidth - 30, 180);
    tree_->setModel(&filter_);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);  // a folder of thousands of subfolders needs no measuring
    tree_->installEventFilter(this);
    tree_->viewport()->installEventFilter(this);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            guarded([this] { DirectoryChange(); }));

    current_ = new QLabel(QStringLiteral("Aktueller Ordner"), this);
    current_->setObjectName(QStringLiteral("LabelOrdner"));
    current_->setTextFormat(Qt::PlainText);
    current_->move(left, tree_->y() + tree_->height() + 5);
    current_->resize(w - barWidth - 30, current_->sizeHint().height());

    QString start = QDir::currentPath();
    if (!settings.InitialDir.isEmpty() && QFileInfo(settings.InitialDir).isDir()) {
        start = QDir(settings.InitialDir).absolutePath();
    }
    const int place = placeOf(places_, start);
    drives_->setCurrentIndex(place);
    showPlace(place);
    selectFolder(start);
    connect(drives_, &QComboBox::activated, this, guarded([this](int index) {
                showPlace(index);
                selectFolder(places_[static_cast<std::size_t>(index)].path);
            }));
    const auto selectPending = guarded([this] {
        if (!pending_.isEmpty()) {
            selectFolder(pending_);
        }
        keepChoiceInView();
    });
    connect(&filter_, &QAbstractItemModel::rowsInserted, this, selectPending);
    connect(&filter_, &QAbstractItemModel::layoutChanged, this, selectPending);
}

void FolderDialogWindow::showPlace(int index) {
    const QString& path = places_[static_cast<std::size_t>(index)].path;
    filter_.setPlace(path);
    // The tree's top is the folder above the place, so that the place itself can be chosen.
    const QModelIndex above = model_.index(path).parent();
    tree_->setRootIndex(filter_.mapFromSource(above));
}

// The folder becomes the current one at once; the tree follows as soon as it knows the folder
// (one just made, or one whose parent is still being read, arrives from the background).
void FolderDialogWindow::selectFolder(const QString& path) {
    chosen_ = path;
    showCurrent(path);
    const QModelIndex folderIndex = model_.index(path);
    const QModelIndex index = filter_.mapFromSource(folderIndex);
    if (!index.isValid()) {
        pending_ = path;
        return;
    }
    pending_.clear();
    // Its subfolders are read in the background and appear as they come.
    if (model_.canFetchMore(folderIndex)) {
        model_.fetchMore(folderIndex);
    }
    tree_->setCurrentIndex(index);
    tree_->expand(index);
    tree_->scrollTo(index);
}

// While the dialog's own choice stands, folders that arrive above it push it down: it is scrolled
// back into view once the tree has taken them in. Many arrivals make one scroll.
void FolderDialogWindow::keepChoiceInView() {
    if (chosen_.isEmpty() || scrollPending_ || !isVisible()) {
        return;
    }
    scrollPending_ = true;
    QTimer::singleShot(0, this, guarded([this] {
                           scrollPending_ = false;
                           if (!chosen_.isEmpty() && tree_->currentIndex().isValid()) {
                               tree_->scrollTo(tree_->currentIndex());
                           }
                       }));
}

// Before the first showing the tree does not know its own height, so the choice is scrolled to
// again.
void FolderDialogWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepChoiceInView();
}

// The tree's current folder changed. While the dialog's own choice stands, a change that no
// user made (the model takes a folder out while it reads it again, and the tree falls back to
// the parent) does not count: the choice is selected again when the folder is back.
void FolderDialogWindow::DirectoryChange() {
    const QModelIndex index = filter_.mapToSource(tree_->currentIndex());
    if (!index.isValid()) {
        return;
    }
    const QString path = model_.filePath(index);
    if (!chosen_.isEmpty() && path != chosen_) {
        pending_ = chosen_;
        return;
    }
    showCurrent(path);
}

bool FolderDialogWindow::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
        chosen_.clear();
        pending_.clear();
    }
    return false;
}

void FolderDialogWindow::showCurrent(const QString& path) {
    folder = withSlash(path);
    current_->setText(current_->fontMetrics().elidedText(folder, Qt::ElideMiddle, current_->width()));
    current_->setToolTip(folder);
}

void FolderDialogWindow::NewFolderClick() {
    QWidget dialog(this);
    dialog.setObjectName(QStringLiteral("NeuerOrdnerDialog"));
    makeDialogWindow(dialog, QStringLiteral("Einen neuen Ordner erstellen..."), kNewFolderClient);
    auto* edit = new QLineEdit(QStringLiteral("Neuer Ordner"), &dialog);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->setAccessibleName(QStringLiteral("Name des neuen Ordners"));
    edit->setGeometry(5, 5, 200, 21);
    edit->selectAll();
    auto* label = new QLabel(QStringLiteral("Name des neuen Ordners"), &dialog);
    label->move(edit->x(), edit->y() + edit->height() + 2);
    label->adjustSize();
    bool create = false;
    TNQButton* okay =
        makeButton(dialog, QStringLiteral("Ordner erstellen"), QColor(0, 255, 0), "OrdnerErstellen");
    okay->move(5, kNewFolderClient.height() - okay->height() - 5);
    okay->setDefault(true);
    connect(okay, &TNQButton::clicked, &dialog, guarded([&] {
                create = true;
                dialog.close();
            }));
    TNQButton* cancel = makeButton(dialog, QStringLiteral("Abbruch"), QColor(255, 0, 0), "Abbruch");
    cancel->move(okay->x() + okay->width() + 5, okay->y());
    cancel->setCancel(true);
    connect(cancel, &TNQButton::clicked, &dialog, guarded([&] { dialog.close(); }));
    addBottomLine(dialog, okay->x(), okay->y() - 10, kNewFolderClient.width() - 10);
    edit->setFocus();
    runModal(dialog);
    if (!create) {
        return;
    }
    // One folder inside the current one: a name with a slash or a name of "." or ".." is none.
    const QString name = edit->text();
    const bool plainName = !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
                           name != QStringLiteral(".") && name != QStringLiteral("..");
    const QString path = folder + name;
    std::error_code failed;  // made through createFolder, so that an installation undone removes it again
    if (!plainName || !createFolder(QFile::encodeName(path).toStdString(), failed)) {
        messages_.showMessage("Ordner konnte nicht angelegt werden!", "Fehler", MessageIcon::Error,
                              MessageButtons::Ok);
        return;
    }
    selectFolder(path);
}

}  // namespace

bool TNQOrdnerDialog::Execute() {
    initPictures();
    FolderDialogWindow window(*this, messages_, QApplication::activeModalWidget());
    window.setWindowModality(Qt::ApplicationModal);
    runModal(window);
    if (window.confirmed) {
        Directory = window.folder;
    }
    return window.confirmed;
}

std::optional<std::filesystem::path> TNQOrdnerDialog::NativeDirectory() const {
    return existingPathShownAs(Directory);
}

}  // namespace nirq
