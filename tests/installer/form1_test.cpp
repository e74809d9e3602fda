#include "installer/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include "installer/hostcatalogue.h"
#include "installer/installerapp.h"
#include "package/setuppackage.h"
#include "package/treewriter.h"
#include "script/engine.h"
#include "support/boxrecorder.h"
#include "support/qttest.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

class Form1Test : public testing::QtTest {
protected:
    fs::path package(const std::string& script) {
        const fs::path file = home_.root() / "setup.nqsp";
        writeTreeFile(makeSetupPackage(script, {}), file);
        return file;
    }

    testing::TemporaryHome home_;
    testing::BoxRecorder boxes_;
};

// Wired as the installer program wires it, with the start window asking for folders.
TEST_F(Form1Test, EveryCatalogueFunctionIsRegisteredInOrderAfterTheScriptsOwn) {
    Installer installer(home_.root() / "setup.nqsp", boxes_, nullptr, false, nullptr);
    ASSERT_EQ(installer.host.load(package("int eigene() { return 1; }\nmain() { }")), std::nullopt);
    const std::vector<tFunctionEntry>& table = installer.host.interpreter().engine().functions();
    ASSERT_EQ(table.size(), 2u + hostCatalogue().size());
    EXPECT_FALSE(table[0].hostFlag);
    for (std::size_t i = 0; i < hostCatalogue().size(); ++i) {
        EXPECT_TRUE(table[i + 2].hostFlag);
        EXPECT_EQ(table[i + 2].name, hostCatalogue()[i].name);
        EXPECT_EQ(table[i + 2].resultType, hostCatalogue()[i].result);
    }
}

TEST_F(Form1Test, StartWindowShowsFor600MillisecondsThenMainRuns) {
    InstallerHost host(boxes_);
    TForm1 form(package("main() { print('Hallo'); }"), host);
    std::optional<int> status;
    form.onFinished = [&](int code) { status = code; };
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(form.FormCreate());
    form.show();

    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(314, 113));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.panel().text(), QStringLiteral("Installation wird vorbereitet..."));
    EXPECT_EQ(form.panel().geometry(), QRect(0, 0, 314, 113));
    EXPECT_EQ(form.label().text(), QStringLiteral("Nirq-Installer 2.1"));
    EXPECT_EQ(form.label().pos(), QPoint(105, 88));
    EXPECT_TRUE(form.label().font().bold());

    QTest::qWait(400);
    EXPECT_TRUE(boxes_.boxes.empty()) << "main ran before the timer";
    EXPECT_TRUE(form.isVisible());

    for (int i = 0; i < 100 && !status; ++i) {
        QTest::qWait(20);
    }
    ASSERT_EQ(status, 0);
    EXPECT_GE(clock.elapsed(), 600);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0],
              (testing::RecordedBox{"Hallo", "Ausgabe", MessageIcon::None, MessageButtons::Ok}));
}

}  // namespace
}  // namespace nirq
