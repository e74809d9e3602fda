/*
 * Measures what a control holds and refuses a change that would push the total over the pixel or
 * the text budget. The caller passes requireRoom the present total, the part the change releases
 * and the part it brings, and does so before touching a widget, because the throw has to come in
 * place of the change. The casts follow the kind handed in without checking it, so the kind must
 * match the widget's real class.
 */
#include "installer/gui/windowbudget.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <new>

#include "widgets/hyperlink.h"

namespace nirq {
namespace {

int64_t area(QSize size) {
    // Widening the width first makes the product 64-bit; 65536 x 65536 would overflow an int.
    return int64_t{size.width()} * size.height();
}

}  // namespace

int64_t captionTextOf(const QWidget& control, KindOfControl kind) {
    switch (kind) {
        case KindOfControl::Form:
            return control.windowTitle().size();
        case KindOfControl::Button:
        case KindOfControl::CheckBox:
        case KindOfControl::RadioButton:
            return static_cast<const QAbstractButton&>(control).text().size();
        case KindOfControl::Label:
        case KindOfControl::HyperLink:
            return static_cast<const QLabel&>(control).text().size();
        case KindOfControl::Edit:
            return static_cast<const QLineEdit&>(control).text().size();
        default:
            return 0;
    }
}

WindowUse useOf(const QWidget& control, KindOfControl kind) {
    WindowUse use{0, captionTextOf(control, kind)};
    switch (kind) {
        case KindOfControl::Form:
            use.pixels = area(control.size());
            break;
        case KindOfControl::HyperLink:
            use.text += static_cast<int64_t>(static_cast<const THyperLink&>(control).URL().size());
            break;
        case KindOfControl::ListBox: {
            const auto& list = static_cast<const QListWidget&>(control);
            for (int i = 0; i < list.count(); ++i) {
                // An empty entry still costs kListEntryText: 1000 entries of 5 characters count as
                // 69,000.
                use.text += list.item(i)->text().size() + kListEntryText;
            }
            break;
        }
        case KindOfControl::Image:
            use.pixels = area(static_cast<const QLabel&>(control).pixmap().size());
            break;
        default:
            break;
    }
    return use;
}

void requireRoom(const WindowUse& now, const WindowUse& released, const WindowUse& added) {
    // A change that takes nothing more passes, also when what a person typed filled the budget.
    const auto exceeds = [](int64_t held, int64_t gone, int64_t come, int64_t budget) {
        // With 1000 held of a budget of 1000, swapping 10 for 10 passes, while 10 for 11 gives
        // 1001 and is refused.
        return come > gone && held - gone + come > budget;
    };
    if (exceeds(now.pixels, released.pixels, added.pixels, kWindowPixelBudget) ||
        exceeds(now.text, released.text, added.text, kWindowTextBudget)) {
        throw std::bad_alloc();
    }
}

}  // namespace nirq
