/*
 * Sends mouse, key and hover events to a shown link and checks where a click ends up. With an
 * address the click becomes an open request, without one it goes to the connected handler, and
 * with neither it becomes an error box. The fixture redirects message boxes into a recorder for
 * each test, and tests that open an address put an OpenRecorder in place before they click. The
 * constructor argument of that recorder decides whether the open counts as successful.
 */
#include "widgets/hyperlink.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include "platform/messagebox.h"
#include "support/boxrecorder.h"
#include "tests/widgets/recorders.h"

namespace nirq {
namespace {

// The same point serves as widget and window position, because the link has no parent and is its
// own window.
void enter(QWidget& widget) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

class HyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        link.setText(QStringLiteral("www.nirq.example"));
        link.adjustSize();
        link.show();
    }
    THyperLink link;
    testing::BoxRecorder messages;
    // Declared after messages, whose address it takes: it is built later and destroyed first, so
    // the recorder outlives its use.
    ScopedApplicationMessages installed{&messages};
};

// Nothing is connected to clicked here. That matters, since a connection alone would turn the
// error box into a call of the handler.
TEST_F(HyperLinkTest, WithoutAddressOrHandlerItSaysSo) {
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Keine URL angegeben!");
    EXPECT_EQ(messages.boxes[0].caption, "Fehler");
    EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Error);
}

TEST_F(HyperLinkTest, WithoutAddressItCallsItsHandler) {
    // The spy is itself a connection to clicked and so plays the part of the handler. It must
    // exist before the click.
    QSignalSpy clicks(&link, &THyperLink::clicked);
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(HyperLinkTest, WithAddressItOpensItAndNeverCallsTheHandler) {
    OpenRecorder shell(true);
    QSignalSpy clicks(&link, &THyperLink::clicked);
    // The address contains a single byte above 127 to show that it reaches the shell unchanged.
    // The hex escape ends at the n, which is no hex digit.
    link.setURL("http://www.nirq.example/sch\xF6n");
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].target, "http://www.nirq.example/sch\xF6n");
    EXPECT_EQ(shell.requests[0].parameters, "");
    EXPECT_EQ(shell.requests[0].folder, "");
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(HyperLinkTest, FailedOpenSaysNoBrowserAndStaysUsable) {
    OpenRecorder shell(false);
    link.setURL("http://www.nirq.example/");
    QTest::mouseClick(&link, Qt::LeftButton);
    // The second click shows that a failed open does not block the link: it makes a request and a
    // box of its own.
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(shell.requests.size(), 2u);
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[0].text, "Konnte keinen Internet-Browser finden!");
    EXPECT_EQ(messages.boxes[0].caption, "Fehler!");
    EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Error);
}

// A person without a mouse reaches the link with Tab and opens it with Enter or Space; other
// keys and Enter with a modifier do nothing.
TEST_F(HyperLinkTest, TakesTheFocusAndOpensWithEnterOrSpace) {
    OpenRecorder shell(true);
    link.setURL("http://www.nirq.example/");
    EXPECT_EQ(link.focusPolicy(), Qt::StrongFocus);
    // Return is the key of the main block and Enter the one of the keypad; both have to work.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(&link, key);
    }
    QTest::keyClick(&link, Qt::Key_A);
    QTest::keyClick(&link, Qt::Key_Return, Qt::ControlModifier);
    // Three requests for five key clicks: the A and the Ctrl+Return added none.
    EXPECT_EQ(shell.requests.size(), 3u);
}

TEST_F(HyperLinkTest, ReleasingOutsideDoesNotClick) {
    OpenRecorder shell(true);
    link.setURL("http://www.nirq.example/");
    QTest::mousePress(&link, Qt::LeftButton);
    // The position is relative to the link, so (-20, -20) lies above and to the left of it. The
    // press alone must not have opened anything either.
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_TRUE(shell.requests.empty());
}

TEST_F(HyperLinkTest, LooksLikeALinkAndIsItalicOnlyUnderTheMouse) {
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_TRUE(link.font().bold());
    EXPECT_TRUE(link.font().underline());
    EXPECT_FALSE(link.font().italic());
    // BitmapCursor means a cursor made from a picture, not one of the system's shapes. The hot
    // spot is the pixel of that picture that does the pointing.
    EXPECT_EQ(link.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(link.cursor().hotSpot(), QPoint(9, 2));

    enter(link);
    EXPECT_TRUE(link.font().italic());
    leave(link);
    EXPECT_FALSE(link.font().italic());
    EXPECT_TRUE(link.font().bold());
    EXPECT_TRUE(link.font().underline());

    // Italic set by the program is gone after the mouse has passed.
    QFont italic = link.font();
    // Leaving switches italic off outright and does not bring back what was set before the mouse
    // came.
    italic.setItalic(true);
    link.setFont(italic);
    enter(link);
    leave(link);
    EXPECT_FALSE(link.font().italic());
}

}  // namespace
}  // namespace nirq
