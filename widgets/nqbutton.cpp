// TNQButton: state and input. The drawing is in nqbutton_paint.cpp.

#include "widgets/nqbutton.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

#include "widgets/accessibility.h"

namespace nirq {
namespace {

// The caption a button has until one is set; the first paint replaces it by the object name.
const QString captionPlaceholder = QStringLiteral("/*-/");

// How long Enter or Escape shows the button pressed before it clicks.
constexpr unsigned long keyboardPressMs = 20;

bool isSpace(const QKeyEvent& key) {
    return key.key() == Qt::Key_Space;
}

}  // namespace

TNQButton::TNQButton(QWidget* parent)
    : QWidget(parent), FCaption(captionPlaceholder), FColor(Qt::red), FFontColor(Qt::black) {
    resize(120, 22);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPointSize(9);
    setFont(captionFont);
    setFocusPolicy(Qt::StrongFocus);
    installWidgetAccessibility();
}

TNQButton::~TNQButton() {
    if (FWatchedWindow) {
        FWatchedWindow->removeEventFilter(this);
    }
}

void TNQButton::setCaption(const QString& caption) {
    if (caption == FCaption) {
        return;
    }
    FCaption = caption;
    updateAccelerator();
    repaint();
}

QString TNQButton::shownCaption() const {
    return FCaption == captionPlaceholder ? objectName() : FCaption;
}

void TNQButton::setNewStyle(bool newStyle) {
    FNewStyle = newStyle;
    repaint();
}

void TNQButton::setDefault(bool isDefault) {
    FDefault = isDefault;
    watchWindowKeys();
    focusChanged();
}

void TNQButton::setCancel(bool isCancel) {
    FCancel = isCancel;
    watchWindowKeys();
}

void TNQButton::setTabStop(bool tabStop) {
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TNQButton::click() {
    if (isEnabled()) {
        emit clicked();
    }
}

// --- the steps every input shares ---

void TNQButton::press() {
    FClickBlocked = true;
    FMouseHeld = true;
    FHover = true;
    FFocused = true;
    repaint();
    setFocus(Qt::MouseFocusReason);
}

void TNQButton::release() {
    FClickBlocked = false;
    FMouseHeld = false;
    repaint();
}

void TNQButton::hoverBegins() {
    FHover = true;
    repaint();
}

void TNQButton::hoverEnds() {
    if (FMouseHeld || FSpaceHeld) {
        release();
    }
    FMouseHeld = false;
    FSpaceHeld = false;
    FHover = false;
    repaint();
}

void TNQButton::focusChanged() {
    FSpaceHeld = false;
    FClickBlocked = true;
    if (hasFocus() != FFocused) {
        FFocused = hasFocus();
        repaint();
    }
}

bool TNQButton::canTakeFocus() const {
    return isEnabled() && isVisible();
}

// --- mouse ---

void TNQButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    press();
    event->accept();
}

void TNQButton::mouseReleaseEvent(QMouseEvent* event) {
    // The click comes first, while the button still looks pressed.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        const QPointer<TNQButton> alive(this);
        click();
        if (!alive) {
            return;  // the click handler destroyed the button
        }
    }
    release();
    event->accept();
}

// Dragging with the button held: leaving and re-entering count as they do without a button held.
void TNQButton::mouseMoveEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    if (inside && !FHover) {
        hoverBegins();
    } else if (!inside && FHover) {
        hoverEnds();
    }
    event->accept();
}

void TNQButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hoverBegins();
}

void TNQButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hoverEnds();
}

// --- keyboard ---

void TNQButton::keyPressEvent(QKeyEvent* event) {
    if (!isSpace(*event) || !FFocused || !canTakeFocus()) {
        QWidget::keyPressEvent(event);
        return;
    }
    FSpaceHeld = true;
    FClickBlocked = false;
    event->accept();
    repaint();
}

void TNQButton::keyReleaseEvent(QKeyEvent* event) {
    if (!isSpace(*event) || !FFocused || !canTakeFocus()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat()) {
        return;  // a held key repeats; only its real release counts
    }
    FSpaceHeld = false;
    if (!FMouseHeld) {
        // Whether the click is blocked is read before the release clears the flag: a Space
        // that went down while another control had the focus must not click this one.
        const bool blocked = FClickBlocked;
        release();
        if (!blocked) {
            click();
        }
    }
}

void TNQButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    focusChanged();
}

void TNQButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    focusChanged();
}

// Enter and Escape reach the window when the focused control does not use them.
bool TNQButton::handleDialogKey(const QKeyEvent& key) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const bool escape = key.key() == Qt::Key_Escape;
    if (!(enter && FDefault) && !(escape && FCancel)) {
        return false;
    }
    if (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
        return false;
    }
    if (!canTakeFocus()) {
        return false;
    }
    press();
    QThread::msleep(keyboardPressMs);
    release();
    click();
    return true;
}

void TNQButton::watchWindowKeys() {
    QWidget* wanted = (FDefault || FCancel) ? window() : nullptr;
    if (wanted == FWatchedWindow) {
        return;
    }
    if (FWatchedWindow) {
        FWatchedWindow->removeEventFilter(this);
    }
    FWatchedWindow = wanted;
    if (wanted) {
        wanted->installEventFilter(this);
    }
}

bool TNQButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FWatchedWindow && event->type() == QEvent::KeyPress &&
        handleDialogKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TNQButton::updateAccelerator() {
    if (FAcceleratorId != 0) {
        releaseShortcut(FAcceleratorId);
        FAcceleratorId = 0;
    }
    const QKeySequence accelerator = QKeySequence::mnemonic(FCaption);
    if (!accelerator.isEmpty()) {
        FAcceleratorId = grabShortcut(accelerator);
    }
}

bool TNQButton::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Shortcut:
            if (static_cast<QShortcutEvent*>(event)->shortcutId() == FAcceleratorId) {
                if (canTakeFocus()) {
                    click();
                }
                return true;
            }
            break;
        case QEvent::ParentChange:
        case QEvent::Show:  // the window is known for sure once the button is shown
            watchWindowKeys();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void TNQButton::paintEvent(QPaintEvent*) {
    const QImage picture = renderImage();
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

QImage TNQButton::renderImage() {
    if (FCaption == captionPlaceholder) {
        FCaption = objectName();
        updateAccelerator();
    }
    return FNewStyle ? renderNewStyle() : renderClassic();
}

}  // namespace nirq
