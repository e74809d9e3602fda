// What a screen reader learns of the owner-drawn widgets, read through Qt's accessibility
// interfaces: a role, a name, and for buttons and links an action that presses them.
#include "widgets/accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "platform/messagebox.h"
#include "support/boxrecorder.h"
#include "tests/widgets/recorders.h"
#include "widgets/hyperlink.h"
#include "widgets/label90.h"
#include "widgets/nqbutton.h"

namespace nirq {
namespace {

struct Described {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    QAccessible::Role role;
    const char* accessibleName;
    bool pressable;
};

class Accessibility : public ::testing::TestWithParam<Described> {};

TEST_P(Accessibility, GivesRoleNameAndPress) {
    const std::unique_ptr<QWidget> widget = GetParam().make();
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(widget.get());
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->role(), GetParam().role);
    EXPECT_EQ(described->text(QAccessible::Name).toStdString(), GetParam().accessibleName);
    QAccessibleActionInterface* actions = described->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
              GetParam().pressable);
    // A name the program sets wins.
    widget->setAccessibleName(QStringLiteral("Eigener Name"));
    EXPECT_EQ(described->text(QAccessible::Name), QStringLiteral("Eigener Name"));
}

std::unique_ptr<QWidget> button(const char* caption, const char* objectName) {
    auto made = std::make_unique<TNQButton>();
    made->setObjectName(QString::fromLatin1(objectName));
    if (caption) {
        made->setCaption(QString::fromUtf8(caption));
    }
    return made;
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, Accessibility,
    ::testing::Values(
        Described{"ButtonByCaption", [] { return button("&Okay", "Okay"); }, QAccessible::Button, "Okay",
                  true},
        Described{"ButtonWithAmpersand", [] { return button("Hin && her", "b"); }, QAccessible::Button,
                  "Hin & her", true},
        // Until a caption is set the button shows, and is named by, its object name.
        Described{"ButtonWithoutCaption", [] { return button(nullptr, "Abbruch"); }, QAccessible::Button,
                  "Abbruch", true},
        Described{"CaptionBar",
                  [] {
                      auto bar = std::make_unique<TLabel90>();
                      bar->setCaption(QStringLiteral(u" Zielordner w\u00E4hlen"));
                      return std::unique_ptr<QWidget>(std::move(bar));
                  },
                  QAccessible::StaticText, "Zielordner w\xC3\xA4hlen", false},
        Described{"Link",
                  [] { return std::unique_ptr<QWidget>(new THyperLink(QStringLiteral("nirq.example.org"))); },
                  QAccessible::Link, "nirq.example.org", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The press comes after the screen reader has its answer, so that a press that opens a modal
// window does not keep it waiting.
TEST(AccessibleActions, PressClicksTheButtonAndOpensTheLinkOnceTheAnswerIsOut) {
    TNQButton okay;
    okay.setCaption(QStringLiteral("Okay"));
    QSignalSpy clicks(&okay, &TNQButton::clicked);
    QAccessible::queryAccessibleInterface(&okay)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks.count(), 1);

    OpenRecorder shell(true);
    THyperLink link(QStringLiteral("nirq.example.org"));
    link.setURL("https://nirq.example.org/");
    QAccessible::queryAccessibleInterface(&link)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].target, "https://nirq.example.org/");
}

}  // namespace
}  // namespace nirq
