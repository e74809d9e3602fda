// The folder dialog, offscreen, driven with real input events: its layout, confirming and
// cancelling, new folders, and a folder with ten thousand subfolders.
#include "installer/gui/nqordnerdialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "platform/foldercreation.h"
#include "steps.h"
#include "support/boxrecorder.h"
#include "support/qttest.h"
#include "support/temporaryhome.h"
#include "widgets/label90.h"
#include "widgets/nqbutton.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::Steps;
using testing::topLevel;

std::string slashed(const fs::path& folder) {
    return folder.string() + "/";
}

class FolderDialog : public testing::QtTest {
protected:
    FolderDialog() {
        fs::create_directories(home_.home() / "Spiele/Schollix");
        dialog_.Title = QStringLiteral(u"Zielordner w\u00E4hlen");
        dialog_.InitialDir = QString::fromStdString((home_.home() / "Spiele").string());
    }

    static QWidget* window() { return topLevel("NQOrdnerDialog"); }
    template <class Widget>
    static Widget* part(const char* name) {
        return window()->findChild<Widget*>(QString::fromLatin1(name));
    }
    static QString current() { return part<QLabel>("LabelOrdner")->toolTip(); }
    // Runs the dialog; `act` runs once it is shown.
    bool execute(std::function<void()> act) {
        Steps steps;
        steps.add([] { return window() != nullptr; }, std::move(act));
        return dialog_.Execute();
    }

    testing::TemporaryHome home_;
    testing::BoxRecorder boxes_;
    TNQOrdnerDialog dialog_{boxes_};
};

TEST_F(FolderDialog, IsLaidOutAroundTheCaptionBar) {
    for (const bool allowNewDir : {true, false}) {
        SCOPED_TRACE(allowNewDir);
        dialog_.AllowNewDir = allowNewDir;
        execute([&] {
            QWidget* dialog = window();
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral(u"Zielordner w\u00E4hlen"));
            // A dialog above the wizard: no minimise button that would leave the wizard blocked.
            EXPECT_EQ(dialog->windowType(), Qt::Dialog);
            EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
            auto* bar = dialog->findChild<TLabel90*>();
            EXPECT_EQ(bar->caption(), QStringLiteral(u" Zielordner w\u00E4hlen"));
            EXPECT_EQ(bar->geometry(), QRect(0, 0, 24, dialog->height()));
            auto* okay = part<TNQButton>("Okay");
            auto* cancel = part<TNQButton>("Abbruch");
            EXPECT_EQ(okay->geometry(), QRect(39, dialog->height() - 27, 120, 22));
            EXPECT_EQ(cancel->geometry(), QRect(164, dialog->height() - 27, 120, 22));
            EXPECT_EQ(okay->color(), QColor(0, 255, 0));
            EXPECT_TRUE(okay->isDefault());
            EXPECT_TRUE(cancel->isCancel());
            const int wide = dialog->width() - 24 - 30;
            EXPECT_EQ(part<QComboBox>("DriveComboBox1")->geometry(),
                      QRect(39, 5, allowNewDir ? wide - 50 : wide, 25));
            EXPECT_EQ(part<QTreeView>("DirectoryListBox1")->geometry(), QRect(39, 35, wide, 180));
            EXPECT_EQ(part<QLabel>("LabelOrdner")->pos(), QPoint(39, 220));
            QWidget* newFolder = part<QWidget>("NeuerOrdner");
            EXPECT_EQ(newFolder != nullptr, allowNewDir);
            if (newFolder) {
                EXPECT_EQ(newFolder->toolTip(), QStringLiteral("Neuen Ordner erstellen"));
                EXPECT_EQ(newFolder->x(), 39 + wide - 50 + 5);
            }
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    }
}

TEST_F(FolderDialog, ConfirmingGivesTheStartingFolderWithASlashAndCancellingKeepsDirectory) {
    EXPECT_TRUE(execute([] { QTest::keyClick(window(), Qt::Key_Return); }));
    EXPECT_EQ(dialog_.Directory.toStdString(), slashed(home_.home() / "Spiele"));

    dialog_.InitialDir = QStringLiteral("/gibt/es/nicht");
    EXPECT_TRUE(execute([] { QTest::mouseClick(part<QWidget>("Okay"), Qt::LeftButton); }));
    EXPECT_EQ(dialog_.Directory.toStdString(), QDir::currentPath().toStdString() + "/");

    dialog_.Directory = QStringLiteral("/vorher/");
    EXPECT_FALSE(execute([] { QTest::mouseClick(part<QWidget>("Abbruch"), Qt::LeftButton); }));
    EXPECT_EQ(dialog_.Directory.toStdString(), "/vorher/");
    EXPECT_FALSE(execute([] { window()->close(); }));  // the close button is "Abbruch"
    EXPECT_EQ(dialog_.Directory.toStdString(), "/vorher/");
}

// The starting folder is shown, not only selected: also when the folders before it in its
// parent arrive after the dialog opened and push it down.
TEST_F(FolderDialog, TheStartingFolderIsScrolledIntoView) {
    for (int i = 0; i < 60; ++i) {
        fs::create_directories(home_.home() / ("Archiv " + std::to_string(100 + i)));
    }
    dialog_.InitialDir = QString::fromStdString((home_.home() / "Spiele").string());
    EXPECT_TRUE(execute([&] {
        auto* tree = part<QTreeView>("DirectoryListBox1");
        // Until the home folder's 61 subfolders are all there.
        const auto arrived = [tree] {
            const QModelIndex current = tree->currentIndex();
            return current.isValid() && tree->model()->rowCount(current.parent()) >= 61;
        };
        for (int i = 0; i < 300 && !arrived(); ++i) {
            QTest::qWait(10);
        }
        QTest::qWait(50);
        EXPECT_EQ(tree->currentIndex().data().toString(), QStringLiteral("Spiele"));
        const QRect row = tree->visualRect(tree->currentIndex());
        EXPECT_TRUE(tree->viewport()->rect().contains(row)) << row.y();
        QTest::keyClick(window(), Qt::Key_Return);
    }));
    EXPECT_EQ(dialog_.Directory.toStdString(), slashed(home_.home() / "Spiele"));
}

TEST_F(FolderDialog, ChoosingAFolderInTheTreeShowsItAsTheCurrentOne) {
    EXPECT_TRUE(execute([&] {
        auto* tree = part<QTreeView>("DirectoryListBox1");
        EXPECT_EQ(current().toStdString(), home_.home().string() + "/Spiele/");
        tree->setFocus();
        // The subfolders of the open "Spiele" arrive from the background.
        for (int i = 0; i < 100 && tree->model()->rowCount(tree->currentIndex()) == 0; ++i) {
            QTest::qWait(10);
        }
        QTest::keyClick(tree, Qt::Key_Down);
        EXPECT_EQ(current().toStdString(), home_.home().string() + "/Spiele/Schollix/");
        QTest::keyClick(tree, Qt::Key_Return);
    }));
    EXPECT_EQ(dialog_.Directory.toStdString(), home_.home().string() + "/Spiele/Schollix/");
}

// A starting folder deep below its place: the tree opens the way to it and shows it, also when
// the folders above it are read only after the dialog opened.
TEST_F(FolderDialog, ADeepStartingFolderIsOpenedAndShown) {
    fs::path deep = home_.home();
    for (const char* level : {"a", "b", "c", "d", "e"}) {
        for (int i = 0; i < 30; ++i) {
            fs::create_directories(deep / ("Nachbar " + std::to_string(i)));
        }
        deep /= level;
    }
    fs::create_directories(deep);
    dialog_.InitialDir = QString::fromStdString(deep.string());
    EXPECT_TRUE(execute([&] {
        auto* tree = part<QTreeView>("DirectoryListBox1");
        for (int i = 0; i < 200 && tree->currentIndex().data().toString() != QStringLiteral("e"); ++i) {
            QTest::qWait(10);
        }
        QTest::qWait(50);
        EXPECT_EQ(tree->currentIndex().data().toString().toStdString(), "e");
        const QRect row = tree->visualRect(tree->currentIndex());
        EXPECT_TRUE(tree->viewport()->rect().contains(row)) << row.y();
        QTest::keyClick(window(), Qt::Key_Return);
    }));
    EXPECT_EQ(dialog_.Directory.toStdString(), slashed(deep));
}

// Records the folders announced to the journal of a running installation.
struct AnnouncedFolders : FolderCreationWatcher {
    void folderCreating(const fs::path& folder) override { creating.push_back(folder); }
    void folderCreated(const fs::path& folder, const FileIdentity&) override { created.push_back(folder); }
    std::vector<fs::path> creating;
    std::vector<fs::path> created;
};

// A new folder is made inside the current one and becomes current; a name that exists or that
// is no single folder name gives the box and leaves the dialog where it was. The
// folder made is announced, so that an installation that is undone removes it again.
TEST_F(FolderDialog, NewFoldersAreMadeInTheCurrentFolder) {
    AnnouncedFolders announced;
    const ScopedFolderCreationWatcher watching(announced);
    for (const char* name : {"Schollix", "a/b", "Neu"}) {
        SCOPED_TRACE(name);
        boxes_.boxes.clear();
        Steps steps;
        steps.add([] { return window() && !topLevel("NeuerOrdnerDialog"); },
                  [] { QTest::mouseClick(part<QWidget>("NeuerOrdner"), Qt::LeftButton); });
        steps.add([] { return topLevel("NeuerOrdnerDialog"); },
                  [&] {
                      QWidget* sub = topLevel("NeuerOrdnerDialog");
                      EXPECT_EQ(sub->windowTitle(), QStringLiteral("Einen neuen Ordner erstellen..."));
                      auto* edit = sub->findChild<QLineEdit*>(QStringLiteral("Edit1"));
                      EXPECT_EQ(edit->geometry(), QRect(5, 5, 200, 21));
                      QTest::keyClicks(edit, QString::fromUtf8(name));
                      QTest::keyClick(edit, Qt::Key_Return);
                  });
        steps.add([] { return window() && !topLevel("NeuerOrdnerDialog"); },
                  [] { QTest::keyClick(window(), Qt::Key_Return); });
        ASSERT_TRUE(dialog_.Execute());
        if (std::string_view(name) == "Neu") {
            EXPECT_TRUE(boxes_.boxes.empty());
            EXPECT_TRUE(fs::is_directory(home_.home() / "Spiele/Neu"));
            EXPECT_EQ(dialog_.Directory.toStdString(), slashed(home_.home() / "Spiele/Neu"));
        } else {
            ASSERT_EQ(boxes_.boxes.size(), 1u);
            EXPECT_EQ(boxes_.boxes[0], (testing::RecordedBox{"Ordner konnte nicht angelegt werden!", "Fehler",
                                                             MessageIcon::Error, MessageButtons::Ok}));
            EXPECT_EQ(dialog_.Directory.toStdString(), slashed(home_.home() / "Spiele"));
        }
    }
    EXPECT_FALSE(fs::exists(home_.home() / "Spiele/a"));
    EXPECT_EQ(announced.creating, std::vector<fs::path>{home_.home() / "Spiele/Neu"});
    EXPECT_EQ(announced.created, announced.creating);
}

// Ten thousand folders in memory (/dev/shm where there is one): on a disk, removing them alone
// can take half a minute.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code failed;
        const fs::path base =
            fs::is_directory("/dev/shm", failed) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "nirq-viele-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            path_ = pattern;
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST_F(FolderDialog, AFolderWithTenThousandSubfoldersOpensAtOnce) {
    const ScratchFolder big;
    ASSERT_FALSE(big.path().empty());
    for (int i = 0; i < 10'000; ++i) {
        fs::create_directory(big.path() / ("Ordner " + std::to_string(i)));
    }
    dialog_.InitialDir = QString::fromStdString(big.path().string());
    QElapsedTimer clock;
    clock.start();
    qint64 shown = -1;
    qint64 longestStall = 0;
    int rows = 0;
    EXPECT_TRUE(execute([&] {
        shown = clock.elapsed();
        // The subfolders arrive from the background while the dialog keeps answering.
        auto* tree = part<QTreeView>("DirectoryListBox1");
        for (qint64 last = clock.elapsed(); rows < 10'000 && clock.elapsed() < 10'000;
             last = clock.elapsed()) {
            QTest::qWait(1);
            longestStall = std::max(longestStall, clock.elapsed() - last);
            rows = tree->model()->rowCount(tree->currentIndex());
        }
        QTest::keyClick(window(), Qt::Key_Return);
    }));
    EXPECT_LT(shown, 1000);
    EXPECT_EQ(rows, 10'000);
    EXPECT_LT(longestStall, 1000);
    EXPECT_EQ(dialog_.Directory.toStdString(), big.path().string() + "/");
}

}  // namespace
}  // namespace nirq
