/*
 * Tells assistive technology such as a screen reader what the program's own widgets are, what they
 * are called and how to press them. installWidgetAccessibility registers describe with Qt, which
 * calls it when it needs the interface of an object, and describe picks the wrapper class. A press
 * runs from doAction through the event loop to the widget's click.
 */
#include "widgets/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

#include "platform/handlerguard.h"

#include "widgets/hyperlink.h"
#include "widgets/label90.h"
#include "widgets/nqbutton.h"

namespace nirq {
namespace {

// A caption as a name: without the "&" that marks the accelerator ("&&" is a plain "&").
QString plainCaption(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips the marker and takes the next character as it is: "&Save && Exit" becomes "Save &
        // Exit". A lone "&" at the very end stays.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
        }
        plain += caption[i];
    }
    return plain.trimmed();
}

// A widget that is pressed as a whole: a button or a link. The name is the accessible name the
// program set, else the caption.
class PressableWidget : public QAccessibleWidget {
public:
    PressableWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString set = widget()->accessibleName();
            return set.isEmpty() ? plainCaption(caption()) : set;
        }
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    // The press happens once the screen reader has its answer: a press that opens a modal
    // window would otherwise keep the screen reader waiting until that window closes.
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // A zero timer fires once control is back in the event loop. With the widget as its
            // context, the call is dropped if the widget is destroyed first.
            QTimer::singleShot(0, widget(), [this] { runGuarded([this] { press(); }); });
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

protected:
    // What a subclass must supply: text strips the "&" marks from the caption itself, and press
    // runs only after doAction has returned.
    virtual QString caption() const = 0;
    virtual void press() = 0;
};

class AccessibleButton : public PressableWidget {
public:
    explicit AccessibleButton(TNQButton* button) : PressableWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = PressableWidget::state();
        state.defaultButton = button()->isDefault();
        return state;
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        // mnemonic looks for the letter after a single "&", so "&Save" gives Alt+S. A caption
        // without one gives an empty sequence, and the base class answers instead.
        const QKeySequence accelerator = QKeySequence::mnemonic(button()->caption());
        if (action == pressAction() && !accelerator.isEmpty()) {
            return {accelerator.toString(QKeySequence::NativeText)};
        }
        return PressableWidget::keyBindingsForAction(action);
    }

protected:
    QString caption() const override { return button()->shownCaption(); }
    void press() override { button()->click(); }

private:
    // The constructor takes only a TNQButton, so the cast holds.
    TNQButton* button() const { return static_cast<TNQButton*>(widget()); }
};

class AccessibleLink : public PressableWidget {
public:
    explicit AccessibleLink(THyperLink* link) : PressableWidget(link, QAccessible::Link) {}

protected:
    QString caption() const override { return static_cast<THyperLink*>(widget())->text(); }
    void press() override { static_cast<THyperLink*>(widget())->click(); }
};

// The caption bar is read as the text it shows.
class AccessibleCaptionBar : public QAccessibleWidget {
public:
    explicit AccessibleCaptionBar(TLabel90* bar) : QAccessibleWidget(bar, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString set = widget()->accessibleName();
            if (!set.isEmpty()) {
                return set;
            }
            const QString caption = static_cast<TLabel90*>(widget())->caption().trimmed();
            return caption.isEmpty() ? widget()->objectName() : caption;
        }
        return QAccessibleWidget::text(kind);
    }
};

// Dynamic property that carries a role from setAccessibleRole to describe.
const char* const kRoleProperty = "nirqAccessibleRole";

QAccessibleInterface* describe(const QString&, QObject* object) {
    // A role from setAccessibleRole is looked at before the types, so on a button, link or caption
    // bar it replaces the special wrapper, press action included. The null at the end leaves other
    // objects to Qt.
    if (object && object->isWidgetType() && object->property(kRoleProperty).isValid()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object),
                                     static_cast<QAccessible::Role>(object->property(kRoleProperty).toInt()));
    }
    if (auto* button = qobject_cast<TNQButton*>(object)) {
        return new AccessibleButton(button);
    }
    if (auto* link = qobject_cast<THyperLink*>(object)) {
        return new AccessibleLink(link);
    }
    if (auto* bar = qobject_cast<TLabel90*>(object)) {
        return new AccessibleCaptionBar(bar);
    }
    return nullptr;
}

}  // namespace

// Qt keeps the interface it has made for an object, so the role must be set before the widget's
// interface is first asked for.
void setAccessibleRole(QWidget& widget, QAccessible::Role role) {
    installWidgetAccessibility();
    widget.setProperty(kRoleProperty, static_cast<int>(role));
}

void installWidgetAccessibility() {
    // The static is initialised on the first call only, so the factory is registered once however
    // many widgets are given a role.
    static const bool installed = [] {
        QAccessible::installFactory(describe);
        return true;
    }();
    (void)installed;
}

}  // namespace nirq
