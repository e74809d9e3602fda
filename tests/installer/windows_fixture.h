#pragma once
// The installer's script windows in the test process: a host with the window functions, an
// owner window standing in for the start window, recorded boxes and a stand-in for the folder
// dialog. Offscreen, with one QApplication per test program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTimer>
#include <functional>
#include <memory>

#include "installer/folderchooser.h"
#include "installer/installerhost.h"
#include "installer/gui/scriptwindows.h"
#include "package/setuppackage.h"
#include "package/treewriter.h"
#include "packagefile.h"
#include "platform/handlerguard.h"
#include "script/engine.h"
#include "support/boxrecorder.h"
#include "support/qttest.h"
#include "support/temporaryhome.h"

namespace nirq::testing {

class StandInFolders : public FolderChooser {
public:
    std::optional<std::string> chooseFolder() override {
        ++asked;
        return answer;
    }
    std::optional<std::string> answer;
    int asked = 0;
};

// A BMP file of `size`, filled with `color`.
inline std::string bmpFile(QSize size, QColor color) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return buffer.data().toStdString();
}

class WindowsTest : public QtTest {
public:
    WindowsTest() {
        host_.addFunctions(windows_.functions());
        host_.addFunctions(folderFunctions(folders_));
    }
    void TearDown() override { takeHandlerError(); }

    // Loads the script (and files) as a package; the script's "main" has not run yet.
    void load(const std::string& script, std::vector<PackageFile> files = {}) {
        const std::optional<std::string> error =
            host_.load(writeSetupPackage(home_, script, std::move(files)));
        ASSERT_EQ(error, std::nullopt) << *error;
    }
    // Loads the script and runs its "main".
    void run(const std::string& script, std::vector<PackageFile> files = {}) {
        load(script, std::move(files));
        host_.runMain();
    }
    // Runs `action` once the next event loop runs, for example while a modal form waits.
    static void whenWaiting(std::function<void()> action, int milliseconds = 0) {
        QTimer::singleShot(milliseconds, qApp, guarded(std::move(action)));
    }
    // Calls the script function `name` with the text `argument`.
    tErgebnis call(std::string_view name, std::string_view arguments = "") {
        tErgebnis result;
        host_.interpreter().CallFunction(name, host_.interpreter().GlobalScope(), result, arguments);
        return result;
    }
    std::string global(std::string_view name) {
        return BlockToString(
            host_.interpreter().engine().Evaluate(name, host_.interpreter().GlobalScope()).stringValue);
    }

    ScriptWindows& windows() { return windows_; }

    template <class Widget = QWidget>
    Widget* control(std::string_view name) {
        return dynamic_cast<Widget*>(windows_.control(name));
    }

    TemporaryHome home_;
    BoxRecorder boxes_;
    StandInFolders folders_;
    InstallerHost host_{boxes_};
    QWidget owner_;
    ScriptWindows windows_{host_, owner_};
};

}  // namespace nirq::testing
