/*
 * Drives buttons with mouse, key and hover events and counts their clicked signals, then checks
 * the drawing pixel by pixel. The behaviour tests share a window with two buttons and an edit
 * field, which must be active, as focus and dialog keys depend on it. Whether a button is pressed
 * is read from its rendered picture by drawnPressed, so those tests also rest on the classic look.
 * The drawing tests at the end mostly use a lone button that is not shown.
 */
#include "widgets/nqbutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace nirq {
namespace {

// The face of a disabled button. The red below is the face colour that a new button starts with.
const QRgb silver = qRgb(192, 192, 192);
const QRgb red = qRgb(255, 0, 0);

// A shown, active window with two buttons and an edit field.
class ButtonWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 100);
        edit = new QLineEdit(&window);
        edit->setGeometry(10, 10, 100, 22);
        first = new TNQButton(&window);
        first->setGeometry(10, 40, 120, 22);
        second = new TNQButton(&window);
        second->setGeometry(140, 40, 120, 22);
        window.show();
        window.activateWindow();
        // A fatal check: if the window does not become active, the test body is not run, as its
        // focus checks would fail for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The classic face grows by one pixel on every side while pressed, over the bevel's corner.
    static bool drawnPressed(TNQButton& button) {
        return button.renderImage().pixel(2, 2) == button.color().rgb();
    }

    static void enter(QWidget& widget) {
        QEnterEvent event(QPointF(5, 5), widget.mapTo(widget.window(), QPointF(5, 5)),
                          widget.mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(&widget, &event);
    }
    static void leave(QWidget& widget) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&widget, &event);
    }

    QWidget window;
    // The window owns the three widgets and deletes them. A test that deletes one itself sets the
    // pointer to null.
    QLineEdit* edit = nullptr;
    TNQButton* first = nullptr;
    TNQButton* second = nullptr;
};

// Separates the two halves of a click: the press takes the focus, and the signal waits for the
// release.
TEST_F(ButtonWindow, MouseClickFocusesAndClicksOnce) {
    QSignalSpy clicks(first, &TNQButton::clicked);
    QTest::mousePress(first, Qt::LeftButton);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseRelease(first, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonWindow, DraggingOutEndsThePressedLookAndReleasingOutsideDoesNotClick) {
    QSignalSpy clicks(first, &TNQButton::clicked);
    enter(*first);
    QTest::mousePress(first, Qt::LeftButton);
    EXPECT_TRUE(drawnPressed(*first));
    // x = 200 is beyond the button's width of 120. The move is still sent to the first button, as
    // happens with a mouse held down.
    QTest::mouseMove(first, QPoint(200, 11));
    EXPECT_FALSE(drawnPressed(*first));
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(200, 11));
    EXPECT_EQ(clicks.count(), 0);
}

// The handler deletes the sender in the middle of its own signal, so the button must not touch its
// members after emitting clicked. The null pointer at the end also proves that the handler ran.
TEST_F(ButtonWindow, ClickHandlerMayDestroyTheButton) {
    QObject::connect(first, &TNQButton::clicked, [this] {
        delete first;
        first = nullptr;
    });
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(first, nullptr);
}

TEST_F(ButtonWindow, OtherMouseButtonsDoNotClick) {
    QSignalSpy clicks(first, &TNQButton::clicked);
    QTest::mouseClick(first, Qt::RightButton);
    QTest::mouseClick(first, Qt::MiddleButton);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ButtonWindow, SpaceShowsPressedAndItsReleaseClicks) {
    QSignalSpy clicks(first, &TNQButton::clicked);
    first->setFocus();
    QTest::keyPress(first, Qt::Key_Space);
    EXPECT_TRUE(drawnPressed(*first));
    EXPECT_EQ(clicks.count(), 0);
    QTest::keyRelease(first, Qt::Key_Space);
    EXPECT_FALSE(drawnPressed(*first));
    EXPECT_EQ(clicks.count(), 1);
}

// The look and the held key are separate states: the leaving mouse resets the first, while the
// second lasts until Space comes up.
TEST_F(ButtonWindow, MouseLeavingWhileSpaceIsHeldEndsThePressedLookButSpaceStillClicks) {
    QSignalSpy clicks(first, &TNQButton::clicked);
    first->setFocus();
    enter(*first);
    QTest::keyPress(first, Qt::Key_Space);
    leave(*first);
    EXPECT_FALSE(drawnPressed(*first));
    QTest::keyRelease(first, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
}

// Two things are checked. The first button drops its press when it loses the focus, and the second
// ignores a release whose press it did not see.
TEST_F(ButtonWindow, SpacePressedElsewhereDoesNotClickTheButtonThatGetsTheFocus) {
    QSignalSpy firstClicks(first, &TNQButton::clicked);
    QSignalSpy secondClicks(second, &TNQButton::clicked);
    first->setFocus();
    QTest::keyPress(first, Qt::Key_Space);
    second->setFocus();
    QTest::keyRelease(second, Qt::Key_Space);
    EXPECT_EQ(firstClicks.count(), 0);
    EXPECT_EQ(secondClicks.count(), 0);
}

TEST_F(ButtonWindow, HeldSpaceRepeatingClicksOnlyOnItsRealRelease) {
    QSignalSpy clicks(first, &TNQButton::clicked);
    first->setFocus();
    QTest::keyPress(first, Qt::Key_Space);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an automatic repeat. Some systems send a held key
        // as pairs of release and press, so a button that took those releases for real would click
        // three times here.
        QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(first, &repeatUp);
        QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(first, &repeatDown);
    }
    EXPECT_EQ(clicks.count(), 0);
    QTest::keyRelease(first, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonWindow, EnterAndEscapeClickTheDefaultAndCancelButtonWithoutModifiers) {
    first->setDefault(true);
    second->setCancel(true);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int firstClicks, secondClicks;
    };
    // The expected clicks of the first (default) and second (cancel) button. The keypad's Enter
    // carries KeypadModifier by nature, so that one must not count as a modifier, while Shift,
    // Ctrl and Alt stop the key.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 1, 0},      {Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
        {Qt::Key_Escape, Qt::NoModifier, 0, 1},      {Qt::Key_Return, Qt::ShiftModifier, 0, 0},
        {Qt::Key_Return, Qt::ControlModifier, 0, 0}, {Qt::Key_Escape, Qt::AltModifier, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        // Set again in each round, because a successful case moves the focus to the clicked
        // button. It also shows that the key reaches the button from another widget.
        edit->setFocus();
        // New spies for each case, so that the counts start at 0.
        QSignalSpy firstClicks(first, &TNQButton::clicked);
        QSignalSpy secondClicks(second, &TNQButton::clicked);
        QElapsedTimer pressTime;
        pressTime.start();
        QTest::keyClick(edit, c.key, c.modifiers);
        EXPECT_EQ(firstClicks.count(), c.firstClicks);
        EXPECT_EQ(secondClicks.count(), c.secondClicks);
        if (c.firstClicks + c.secondClicks > 0) {
            // keyClick returns after the click has been carried out, so the time the button is
            // shown pressed is part of the measured time.
            EXPECT_GE(pressTime.elapsed(), 20);  // shown pressed for 20 ms first
            EXPECT_TRUE((c.firstClicks ? first : second)->hasFocus());
        } else {
            EXPECT_TRUE(edit->hasFocus());
        }
    }
}

TEST_F(ButtonWindow, AcceleratorLetterClicks) {
    QSignalSpy clicks(second, &TNQButton::clicked);
    second->setCaption(QStringLiteral("&Okay"));
    edit->setFocus();
    // The & in the caption makes O the letter, pressed together with Alt while the focus is in the
    // edit field.
    QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
}

// Tries four ways to a click: the mouse, Space sent straight to the button, Return from the edit
// field to the default button, and a direct call of click().
TEST_F(ButtonWindow, DisabledButtonIgnoresMouseSpaceAndDialogKeys) {
    QSignalSpy clicks(first, &TNQButton::clicked);
    first->setDefault(true);
    first->setFocus();
    first->setEnabled(false);
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::keyClick(first, Qt::Key_Space);
    QTest::keyClick(edit, Qt::Key_Return);
    first->click();
    EXPECT_EQ(clicks.count(), 0);
}

// The name is copied into the caption at the first drawing and from then on counts as a set
// caption, so the later renaming has no effect. Without a name the caption stays empty.
TEST(TNQButtonCaption, ShowsTheObjectNameUntilACaptionIsSet) {
    TNQButton unnamed;
    unnamed.renderImage();
    EXPECT_EQ(unnamed.caption(), QString());

    TNQButton named;
    named.setObjectName(QStringLiteral("NQButton1"));
    named.renderImage();
    EXPECT_EQ(named.caption(), QStringLiteral("NQButton1"));
    named.setObjectName(QStringLiteral("Renamed"));
    named.renderImage();
    EXPECT_EQ(named.caption(), QStringLiteral("NQButton1"));
}

// --- pixels ---

TEST(TNQButtonClassic, DrawsOutlineBevelsAndFace) {
    TNQButton button;
    button.resize(120, 22);
    const QImage picture = button.renderImage();
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0));        // thin outline
    EXPECT_EQ(picture.pixel(119, 21), qRgb(0, 0, 0));     // right and bottom stay black
    EXPECT_EQ(picture.pixel(1, 1), qRgb(255, 255, 255));  // light bevel
    EXPECT_EQ(picture.pixel(2, 10), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(60, 19), qRgb(0, 0, 0));  // dark bevel
    EXPECT_EQ(picture.pixel(4, 4), red);              // face from (3, 3) to (115, 17)
    EXPECT_EQ(picture.pixel(115, 17), red);
    EXPECT_EQ(picture.pixel(116, 17), qRgb(0, 0, 0));
}

TEST(TNQButtonClassic, DisabledFaceIsSilver) {
    TNQButton button;
    button.setEnabled(false);
    const QImage picture = button.renderImage();
    // Opposite corners of the face and a point near its top, away from the middle.
    for (const QPoint at : {QPoint(3, 3), QPoint(60, 5), QPoint(115, 17)}) {
        EXPECT_EQ(picture.pixel(at), silver) << at.x() << "," << at.y();
    }
}

// Inverting red (255, 0, 0) gives (0, 255, 255). The rectangle's upper edge runs along the top row
// of the face, 113 pixels from x = 3 to 115, so strict alternation makes 56 or 57 of them
// inverted. The window has to be active for the button to have the focus.
TEST(TNQButtonClassic, FocusRectangleInvertsEveryOtherPixel) {
    QWidget window;
    auto* button = new TNQButton(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    const QImage picture = button->renderImage();
    const QRgb inverted = qRgb(0, 255, 255);
    int invertedPixels = 0;
    for (int x = 3; x <= 115; ++x) {
        const QRgb pixel = picture.pixel(x, 3);
        EXPECT_TRUE(pixel == red || pixel == inverted) << x;
        invertedPixels += pixel == inverted;
        if (x > 3) {
            EXPECT_NE(pixel, picture.pixel(x - 1, 3)) << x;  // dotted
        }
    }
    EXPECT_GT(invertedPixels, 50);
}

// The picture has an alpha channel, and alpha 0 marks what the button leaves undrawn. In the
// middle row x = 1 is still outside and x = 3 is inside. The face has no red of its own, so red in
// row 1 can come from the white highlight alone.
TEST(TNQButtonNewStyle, CapsuleClipsTheCornersAndKeepsTheFaceInside) {
    TNQButton button;
    button.setNewStyle(true);
    button.setColor(QColor(0, 255, 0));
    button.resize(120, 22);
    const QImage picture = button.renderImage();
    // Outside the capsule nothing is drawn: the parent shows through.
    for (const QPoint at : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 21), QPoint(119, 21), QPoint(0, 11),
                            QPoint(1, 11), QPoint(119, 11)}) {
        EXPECT_EQ(qAlpha(picture.pixel(at)), 0) << at.x() << "," << at.y();
    }
    for (const QPoint at : {QPoint(60, 0), QPoint(60, 21), QPoint(3, 11), QPoint(116, 11)}) {
        EXPECT_EQ(qAlpha(picture.pixel(at)), 255) << at.x() << "," << at.y();
    }
    EXPECT_EQ(picture.pixel(60, 11), qRgb(0, 255, 0));  // far from the rim the blur keeps the face
    EXPECT_EQ(picture.pixel(20, 11), qRgb(0, 255, 0));
    // The white highlight along the top blurs into a lighter top row.
    EXPECT_GT(qRed(picture.pixel(60, 1)), 100);

    // The capsule turns silver as well when disabled, whatever its colour was.
    button.setEnabled(false);
    EXPECT_EQ(button.renderImage().pixel(60, 11), silver);
}

}  // namespace
}  // namespace nirq
