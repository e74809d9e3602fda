/*
 * Mouse and keyboard input both end in click(), which hands FURL to shellOpen(), emits clicked()
 * or shows a message box. FPressed carries a left press over to its release, so both must happen
 * on the link. The constructor sets colour and font once; hovering later changes only the italic
 * flag, and paintEvent() adds the focus frame.
 */
#include "widgets/hyperlink.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "pictures/pictures.h"
#include "platform/messagebox.h"
#include "platform/shell.h"
#include "widgets/accessibility.h"

namespace nirq {
namespace {

// Falls back to Qt's own pointing hand when the picture yields a null pixmap.
QCursor handCursor() {
    initPictures();
    const QPixmap hand(pictures::handcursor);
    if (hand.isNull()) {
        return QCursor(Qt::PointingHandCursor);
    }
    return QCursor(hand, pictures::handcursorHotSpot.x(), pictures::handcursorHotSpot.y());
}

}  // namespace

THyperLink::THyperLink(QWidget* parent) : THyperLink(QString(), parent) {}

THyperLink::THyperLink(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QPalette blueText = palette();
    blueText.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blueText);
    QFont linkFont = font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    setFont(linkFont);
    setAutoFillBackground(false);  // the parent shows through
    setCursor(handCursor());
    setFocusPolicy(Qt::StrongFocus);
    installWidgetAccessibility();
}

void THyperLink::click() {
    if (FURL.empty()) {
        // Emitting does not tell whether anyone listens, so the connection is checked first.
        if (isSignalConnected(QMetaMethod::fromSignal(&THyperLink::clicked))) {
            emit clicked();
        } else {
            applicationMessages().showMessage("Keine URL angegeben!", "Fehler", MessageIcon::Error,
                                              MessageButtons::Ok);
        }
        return;
    }
    if (!shellOpen(OpenRequest{FURL, {}, {}})) {
        applicationMessages().showMessage("Konnte keinen Internet-Browser finden!", "Fehler!",
                                          MessageIcon::Error, MessageButtons::Ok);
    }
}

void THyperLink::mousePressEvent(QMouseEvent* event) {
    // A press of another button clears the flag: left down, right down, left up does not click.
    FPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void THyperLink::mouseReleaseEvent(QMouseEvent* event) {
    const bool clickedHere =
        FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // State is settled before click(), whose handlers may run arbitrary code; no member is touched
    // after it.
    FPressed = false;
    event->accept();
    if (clickedHere) {
        click();
    }
}

void THyperLink::keyPressEvent(QKeyEvent* event) {
    const bool opens =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Enter on the number pad carries KeypadModifier, so that one is masked out; Ctrl+Enter, for
    // example, still goes to QLabel.
    if (!opens || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    click();
}

void THyperLink::paintEvent(QPaintEvent* event) {
    // The label draws first so that the frame lies on top of the text.
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.backgroundColor = palette().color(QPalette::Window);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void THyperLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    setItalic(true);
}

void THyperLink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    setItalic(false);
}

void THyperLink::setItalic(bool italic) {
    // Starting from the current font keeps bold, underline and size.
    QFont changed = font();
    changed.setItalic(italic);
    setFont(changed);
}

}  // namespace nirq
