#include "installer/gui/accessiblenames.h"

#include <QAbstractButton>
#include <QLabel>
#include <limits>
#include <optional>

#include "platform/codepage.h"
#include "widgets/hyperlink.h"

namespace nirq {
namespace {

// How far a label may stand from the control it names: above it, or to its left.
constexpr int kLabelGapAbove = 40;
constexpr int kLabelGapLeft = 200;

QString scriptName(const TControlEntry& entry) {
    return ansiToQString(entry.ControlName);
}

// The text a control shows of its own, if its kind has one.
std::optional<QString> ownCaption(const TControlEntry& entry, const QWidget& control) {
    switch (entry.ControlKind) {
        case KindOfControl::Form:
            return control.windowTitle();
        case KindOfControl::Button:
        case KindOfControl::CheckBox:
        case KindOfControl::RadioButton:
            return static_cast<const QAbstractButton&>(control).text();
        case KindOfControl::Label:
        case KindOfControl::HyperLink:
            return static_cast<const QLabel&>(control).text();
        default:
            return std::nullopt;
    }
}

bool namedByLabel(KindOfControl kind) {
    return kind == KindOfControl::Edit || kind == KindOfControl::ListBox ||
           kind == KindOfControl::ProgressBar;
}

// The nearest visible label in the control's parent that ends to its left on the same line, or
// just above it where their widths overlap. The distance counts the gap between the two.
const QLabel* labelBeside(const QWidget& control) {
    const QWidget* parent = control.parentWidget();
    if (!parent) {
        return nullptr;
    }
    const QRect place = control.geometry();
    const QLabel* nearest = nullptr;
    int nearestGap = std::numeric_limits<int>::max();
    for (const QLabel* label : parent->findChildren<const QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<const THyperLink*>(label) || label->isHidden() ||
            label->text().trimmed().isEmpty()) {
            continue;
        }
        const QRect text = label->geometry();
        int gap = std::numeric_limits<int>::max();
        const bool sameLine = text.top() <= place.center().y() && place.center().y() <= text.bottom();
        if (sameLine && text.right() < place.left() && place.left() - text.right() <= kLabelGapLeft) {
            gap = place.left() - text.right();
        }
        const bool overlapsAcross = text.left() <= place.right() && place.left() <= text.right();
        if (overlapsAcross && text.bottom() < place.top() && place.top() - text.bottom() <= kLabelGapAbove) {
            gap = std::min(gap, place.top() - text.bottom());
        }
        if (gap < nearestGap) {
            nearest = label;
            nearestGap = gap;
        }
    }
    return nearest;
}

QString oneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

void name(const TControlEntry& entry, bool byLabel) {
    auto* control = qobject_cast<QWidget*>(entry.Control.data());
    if (!control) {
        return;
    }
    if (const std::optional<QString> caption = ownCaption(entry, *control)) {
        // An empty name lets Qt take the caption, also when it changes later.
        control->setAccessibleName(caption->trimmed().isEmpty() ? scriptName(entry) : QString());
        return;
    }
    if (namedByLabel(entry.ControlKind) && byLabel) {
        if (const QLabel* label = labelBeside(*control)) {
            control->setAccessibleName(oneLine(label->text()));
            return;
        }
    }
    if (control->accessibleName().isEmpty() || byLabel) {
        control->setAccessibleName(scriptName(entry));
    }
}

}  // namespace

void nameControlsForScreenReaders(ControlTable& table, QWidget& form) {
    for (int32_t n = 1; n <= table.ControlCount(); ++n) {
        const TControlEntry& entry = table.entry(n);
        auto* control = qobject_cast<QWidget*>(entry.Control.data());
        if (entry.inUse() && control && (control == &form || form.isAncestorOf(control))) {
            name(entry, true);
        }
    }
}

void nameControlForScreenReaders(const TControlEntry& entry) {
    name(entry, false);
}

}  // namespace nirq
