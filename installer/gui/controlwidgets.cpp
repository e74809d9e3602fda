#include "installer/gui/controlwidgets.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <optional>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/showntext.h"
#include "widgets/accessibility.h"

namespace nirq {
namespace {

const char* const kAlignProperty = "nirqAlign";

// Lays out the aligned children of the widget it watches whenever that widget changes size.
class AlignWatcher : public QObject {
public:
    // Found by this name: a class without its own meta-object cannot be told apart by findChild.
    static constexpr const char* kName = "nirqAlignWatcher";

    explicit AlignWatcher(QWidget& parent) : QObject(&parent) {
        setObjectName(QString::fromLatin1(kName));
        parent.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            alignChildren(*static_cast<QWidget*>(watched));
        }
        return false;
    }
};

ControlAlign alignOf(const QWidget& control) {
    return static_cast<ControlAlign>(control.property(kAlignProperty).toInt());
}

}  // namespace

ScriptForm::ScriptForm(QWidget* owner, std::string name) : QWidget(owner), name_(std::move(name)) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(kNewFormSize);
    setAccessibleRole(*this, QAccessible::Dialog);
}

void ScriptForm::showInFront(bool waiting) {
    if (!isVisible() && waiting != closable_) {
        closable_ = waiting;
        setWindowFlag(Qt::WindowCloseButtonHint, waiting);
    }
    if (centred_) {
        centre();
    }
    show();
    raise();
    activateWindow();
}

// The window's inside is centred, not its frame: the frame is known only once the window has
// been shown, and a page shown again must stand where it stood the first time.
void ScriptForm::centre() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QPoint middle = screen->availableGeometry().center();
        setGeometry(QRect(middle - QPoint(width() / 2, height() / 2), size()));
    }
}

void ScriptForm::keyPressEvent(QKeyEvent* event) {
    // Keys reach the window when the focused control does not use them.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Escape && closable_) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ScriptForm::closeEvent(QCloseEvent* event) {
    // The window system's close (Alt+F4) of a form without a close button; the script's own
    // CloseForm is no spontaneous event.
    if (!closable_ && event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ScriptForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt draws the focus frame only once a key has moved the focus; a person who uses the
    // keyboard must see it on every page from the start.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (!focusWidget()) {
        focusNextChild();
    }
}

QString captionText(std::string_view ansi) {
    QString text = shownText(ansi);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

namespace {
const char* const kScriptTextProperty = "nirqScriptText";
}

void setEditText(QLineEdit& edit, std::string_view ansi) {
    edit.setProperty(kScriptTextProperty, QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size())));
    edit.setText(shownText(ansi));
}

std::string editTextForScript(const QLineEdit& edit) {
    const QString shown = edit.text();
    const QByteArray set = edit.property(kScriptTextProperty).toByteArray();
    const std::string scriptText = set.toStdString();
    if (shownText(scriptText) == shown) {
        return scriptText;
    }
    if (std::optional<std::string> exact = qstringToAnsiExactly(shown)) {
        return *exact;
    }
    if (shown.startsWith(QLatin1Char('/'))) {
        return scriptTextFromNative(QFile::encodeName(shown).toStdString());
    }
    return qstringToAnsi(shown);
}

void fitLabel(QLabel& label) {
    if (label.wordWrap()) {
        label.resize(label.width(), label.heightForWidth(label.width()));
    } else {
        label.resize(label.sizeHint());
    }
}

QPixmap placeholderPicture() {
    QPixmap picture(kPlaceholderSize);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(0, 255, 0));
    painter.drawRect(0, 0, kPlaceholderSize.width() - 1, kPlaceholderSize.height() - 1);
    return picture;
}

void setControlAlign(QWidget& control, ControlAlign align) {
    control.setProperty(kAlignProperty, static_cast<int>(align));
    if (QWidget* parent = control.parentWidget()) {
        alignChildren(*parent);
    }
}

void alignChildren(QWidget& parent) {
    if (!parent.findChild<QObject*>(QString::fromLatin1(AlignWatcher::kName), Qt::FindDirectChildrenOnly)) {
        new AlignWatcher(parent);
    }
    QRect room = parent.contentsRect();
    const QList<QWidget*> children = parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (const ControlAlign pass :
         {ControlAlign::Top, ControlAlign::Bottom, ControlAlign::Right, ControlAlign::Client}) {
        for (QWidget* child : children) {
            if (alignOf(*child) != pass || child->isWindow() || child->isHidden()) {
                continue;
            }
            switch (pass) {
                case ControlAlign::Top:
                    child->setGeometry(room.left(), room.top(), std::max(0, room.width()), child->height());
                    room.setTop(room.top() + child->height());
                    break;
                case ControlAlign::Bottom:
                    child->setGeometry(room.left(), room.bottom() + 1 - child->height(),
                                       std::max(0, room.width()), child->height());
                    room.setBottom(room.bottom() - child->height());
                    break;
                case ControlAlign::Right:
                    child->setGeometry(room.right() + 1 - child->width(), room.top(), child->width(),
                                       std::max(0, room.height()));
                    room.setRight(room.right() - child->width());
                    break;
                case ControlAlign::Client:
                    child->setGeometry(room.left(), room.top(), std::max(0, room.width()),
                                       std::max(0, room.height()));
                    break;
                case ControlAlign::None:
                    break;
            }
        }
    }
}

}  // namespace nirq
