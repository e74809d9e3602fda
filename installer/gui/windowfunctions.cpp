// The window functions of the catalogue, bound to the script's windows: which entries each one
// acts on ("first" or "every" entry of a name) and which kinds it accepts.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "installer/gui/controlwidgets.h"
#include "installer/gui/scriptwindows.h"
#include "installer/hostcatalogue.h"
#include "platform/codepage.h"
#include "script/text_scan.h"
#include "widgets/hyperlink.h"

namespace nirq {
namespace {

// Sizes beyond this are cut: a window of that size already fills any screen, and a larger one
// would only cost memory.
constexpr int kLargestSize = 4096;
// Bounds positions in both directions: 40000 becomes 32767 and -40000 becomes -32767. Negative
// positions stay possible, unlike negative sizes, which sizeOf turns into 0.
constexpr int kFarthest = 32767;

int sizeOf(int32_t value) {
    return std::clamp(value, 0, kLargestSize);
}
int positionOf(int32_t value) {
    return std::clamp(value, -kFarthest, kFarthest);
}

// Red sits in the lowest byte, then green, then blue: 0x0000FF is pure red and 0xFF0000 pure blue.
// The masks drop the top byte, so a negative number also gives three channels from 0 to 255.
QColor colorOf(int32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Lays out the parent's children again after one of them moved or changed its size. A control
// without a parent has no neighbours to arrange, so nothing happens.
void relayoutAround(QWidget& control) {
    if (QWidget* parent = control.parentWidget()) {
        alignChildren(*parent);
    }
}

}  // namespace

// The lambdas keep `this`, so the list must not be called once this object is gone. Signatures
// come from the catalogue: a name that is not there throws while the list is built, and the
// parameter names a lambda asks for must be those of its catalogue entry.
std::vector<HostFunction> ScriptWindows::functions() {
    using K = KindOfControl;
    std::vector<HostFunction> list;
    const auto add = [&list](std::string_view name, std::function<void(HostCall&)> run) {
        list.push_back(catalogueFunction(name, std::move(run)));
    };
    const auto creates = [&](std::string_view name, KindOfControl kind) {
        // `kind` is copied into the lambda because the lambda runs after this call has returned.
        add(name, [this, kind](HostCall& call) { create(call.text("s1"), kind); });
    };
    creates("CreateForm", K::Form);
    creates("CreateButton", K::Button);
    creates("CreateLabel", K::Label);
    creates("CreatePanel", K::Panel);
    creates("CreateCheckbox", K::CheckBox);
    creates("CreateRadiobutton", K::RadioButton);
    creates("CreateListBox", K::ListBox);
    creates("CreateImage", K::Image);
    creates("CreateHyperlink", K::HyperLink);
    creates("CreateProgressBar", K::ProgressBar);
    add("CreateEdit", [this](HostCall& call) { create(call.text("s1"), K::Edit, call.flag("b1")); });

    add("SetCaption", [this](HostCall& call) { setCaption(call.text("s1"), call.text("s2")); });
    add("getCaption", [this](HostCall& call) {
        std::string text;
        // Each edit of the name overwrites the text, so the last one wins. Without an edit of that
        // name the script gets an empty text.
        for (TControlEntry* entry : every(call.text("s1"), {K::Edit})) {
            text = editTextForScript(*static_cast<QLineEdit*>(entry->Control.data()));
        }
        call.returnText(text);
    });
    add("SetPosition", [this](HostCall& call) {
        // The look-up goes by name alone, so the entry may be of any kind, and its Control is
        // tested before use.
        if (TControlEntry* entry = table_.first(call.text("s1")); entry && entry->Control) {
            auto* control = static_cast<QWidget*>(entry->Control.data());
            control->move(positionOf(call.integer("x")), positionOf(call.integer("y")));
            relayoutAround(*control);
        }
    });
    add("SetSize", [this](HostCall& call) {
        TControlEntry* entry = table_.first(call.text("s1"));
        if (!entry || !entry->Control || entry->ControlKind == K::Image) {
            return;
        }
        auto* control = static_cast<QWidget*>(entry->Control.data());
        const QSize size(sizeOf(call.integer("x")), sizeOf(call.integer("y")));
        // Of the kinds that get this far only a form counts towards the pixel budget, so the
        // others are resized without a check. The old area is released as the new one comes: going
        // from 640 x 480 to 800 x 600 releases 307,200 pixels and adds 480,000. The check stands
        // before setFixedSize, so a refused size leaves the form as it was.
        if (entry->ControlKind == K::Form) {
            requireRoom(windowUse(), {useOf(*control, K::Form).pixels, 0},
                        {int64_t{size.width()} * size.height(), 0});
            // A fixed size also keeps a person from dragging the form to an area that was never
            // checked.
            control->setFixedSize(size);
        } else {
            control->resize(size);
            relayoutAround(*control);
        }
        alignChildren(*control);  // a hidden window hears of its new size only when shown
    });
    add("SetColor", [this](HostCall& call) {
        const QColor color = colorOf(call.integer("i1"));
        for (TControlEntry* entry : every(call.text("s1"), {K::Panel})) {
            auto* panel = static_cast<QWidget*>(entry->Control.data());
            QPalette palette = panel->palette();
            palette.setColor(QPalette::Window, color);
            panel->setPalette(palette);
            // Without this a child widget does not fill itself with its Window colour, and the
            // parent's background would show instead of the new one.
            panel->setAutoFillBackground(true);
        }
    });
    add("SetFontStyle", [this](HostCall& call) {
        const std::string style = call.text("s2");
        // The comparison is exact, so "bold" or an unknown style changes nothing.
        if (style != "Bold" && style != "Normal") {
            return;
        }
        for (TControlEntry* entry : every(call.text("s1"), {K::Label})) {
            auto* label = static_cast<QLabel*>(entry->Control.data());
            QFont font = label->font();
            font.setBold(style == "Bold");
            // "Normal" also clears italic, underline and strike-out, while "Bold" leaves those
            // three as they are.
            if (style == "Normal") {
                font.setItalic(false);
                font.setUnderline(false);
                font.setStrikeOut(false);
            }
            label->setFont(font);
            // The font decides how much room the text needs, so the fitting has to follow setFont.
            fitLabel(*label);
        }
    });
    add("SetAlignment", [this](HostCall& call) {
        const std::string where = call.text("s2");
        // Any word but these four gives None and ends the call below, so an alignment once set is
        // not cleared through this function.
        const ControlAlign align = where == "Top"      ? ControlAlign::Top
                                   : where == "Bottom" ? ControlAlign::Bottom
                                   : where == "Right"  ? ControlAlign::Right
                                   : where == "Max"    ? ControlAlign::Client
                                                       : ControlAlign::None;
        if (align == ControlAlign::None) {
            return;
        }
        for (TControlEntry* entry : every(call.text("s1"), {K::Panel, K::Image})) {
            setControlAlign(*static_cast<QWidget*>(entry->Control.data()), align);
        }
    });
    add("SetPanelBorders", [this](HostCall& call) {
        if (call.text("s2") != "None") {
            return;
        }
        for (TControlEntry* entry : every(call.text("s1"), {K::Panel})) {
            auto* panel = static_cast<QFrame*>(entry->Control.data());
            panel->setFrameStyle(QFrame::NoFrame);
            // Without its frame the panel has more room inside. The parent is laid out first, as
            // that may change the panel's own size, on which the placing of the panel's children
            // depends.
            relayoutAround(*panel);
            alignChildren(*panel);
        }
    });
    add("SetWordWrap", [this](HostCall& call) {
        for (TControlEntry* entry : every(call.text("s1"), {K::Label})) {
            auto* label = static_cast<QLabel*>(entry->Control.data());
            label->setWordWrap(call.flag("b1"));
            fitLabel(*label);
        }
    });
    add("SetEnabled", [this](HostCall& call) {
        for (TControlEntry* entry :
             every(call.text("s1"), {K::Button, K::RadioButton, K::Edit, K::ListBox, K::HyperLink})) {
            static_cast<QWidget*>(entry->Control.data())->setEnabled(call.flag("b1"));
        }
    });
    add("SetChecked", [this](HostCall& call) { setChecked(call.text("s1"), call.flag("b1")); });
    add("isChecked", [this](HostCall& call) {
        TControlEntry* entry = first(call.text("s1"), {K::CheckBox, K::RadioButton});
        // A missing control answers false; the && also keeps the cast away from a null entry.
        call.returnBool(entry && static_cast<QAbstractButton*>(entry->Control.data())->isChecked());
    });
    add("SetProgress", [this](HostCall& call) {
        if (TControlEntry* entry = first(call.text("s1"), {K::ProgressBar})) {
            auto* bar = static_cast<QProgressBar*>(entry->Control.data());
            // QProgressBar ignores a value outside its range, so without the clamp 150 on a bar
            // from 0 to 100 would leave the old value standing instead of filling the bar.
            bar->setValue(std::clamp(call.integer("i1"), bar->minimum(), bar->maximum()));
        }
    });
    add("SetURL", [this](HostCall& call) {
        if (TControlEntry* entry = first(call.text("s1"), {K::HyperLink})) {
            auto* link = static_cast<THyperLink*>(entry->Control.data());
            // Line breaks are expanded before measuring, so that the size checked is the size the
            // link will hold. Only the old address counts as released, since the caption stays.
            std::string address = ExpandLineBreaks(call.text("s2"));
            requireRoom(windowUse(), {0, static_cast<int64_t>(link->URL().size())},
                        {0, static_cast<int64_t>(address.size())});
            link->setURL(std::move(address));
        }
    });
    add("SetParent", [this](HostCall& call) { setParent(call.text("s1"), call.text("s2")); });
    add("SetClickHandler", [this](HostCall& call) {
        const std::string function = call.text("s2");
        for (TControlEntry* entry :
             every(call.text("s1"), {K::Button, K::CheckBox, K::RadioButton, K::HyperLink})) {
            // Only the function's name is kept, and a later call replaces it. Nothing here checks
            // that the script has such a function.
            entry->ClickFunction = function;
        }
    });
    add("SetDoubleClickHandler", [this](HostCall& call) {
        const std::string function = call.text("s2");
        for (TControlEntry* entry : every(call.text("s1"), {K::ListBox})) {
            entry->DoubleClickFunction = function;
        }
    });
    add("SetListBoxArray", [this](HostCall& call) {
        // Each list box gets its own entries; they are measured before they are made.
        const std::vector<TControlEntry*> lists = every(call.text("s1"), {K::ListBox});
        // One measurement serves the whole loop, because no list box changes until every entry has
        // passed.
        const WindowUse now = windowUse();
        std::vector<std::string> texts;
        int64_t added = 0;
        const int32_t count = call.interpreter.ArrayLength(call.stack, "a1");
        // Script arrays are read from index 1 up to and including their length.
        for (int32_t i = 1; i <= count; ++i) {
            texts.push_back(BlockToString(call.interpreter.ReadVariable(call.stack, "a1", i).stringValue));
            added += static_cast<int64_t>(texts.back().size()) + kListEntryText;
            // Checking inside the loop stops a huge array before all of it is copied. Every list
            // box takes its own copy, so one entry of 10 characters for three boxes counts 3 x (10
            // + 64) = 222. Nothing is released, as addItems appends to the entries already there.
            // Without a matching list box the product is 0 and the check passes.
            requireRoom(now, {}, {0, added * static_cast<int64_t>(lists.size())});
        }
        QStringList items;
        for (const std::string& text : texts) {
            items.append(ansiToQString(text));
        }
        for (TControlEntry* entry : lists) {
            static_cast<QListWidget*>(entry->Control.data())->addItems(items);
        }
    });
    add("getListBoxCurrentItem", [this](HostCall& call) { call.returnText(currentItem(call.text("s1"))); });
    add("SetPictureFromXML", [this](HostCall& call) { setPicture(call.text("s1"), call.text("s2")); });
    add("CenterForm", [this](HostCall& call) {
        for (TControlEntry* entry : every(call.text("s1"), {K::Form})) {
            static_cast<ScriptForm*>(entry->Control.data())->setCentred();
        }
    });
    add("ShowForm", [this](HostCall& call) { showForm(call.text("s1"), call.flag("b1")); });
    add("CloseForm", [this](HostCall& call) {
        // Closes just the first form of the name, whereas CenterForm and Repaint go through every
        // one.
        if (TControlEntry* entry = first(call.text("s1"), {K::Form})) {
            static_cast<QWidget*>(entry->Control.data())->close();
        }
    });
    add("FreeControl", [this](HostCall& call) { freeControl(call.text("s1")); });
    add("Repaint", [this](HostCall& call) {
        for (TControlEntry* entry : every(call.text("s1"), {K::Form})) {
            // repaint() paints before it returns; update() would wait for the event loop, which
            // may not run while a script is busy.
            static_cast<QWidget*>(entry->Control.data())->repaint();
        }
    });
    return list;
}

}  // namespace nirq
