#include "installer/gui/controlwidgets.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/codepage.h"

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
}

void ScriptForm::showInFront() {
    if (centred_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect frame = frameGeometry();
            move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
        }
    }
    show();
    raise();
    activateWindow();
}

QString captionText(std::string_view ansi) {
    QString text = ansiToQString(ansi);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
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
