/*
 * Carries out what a setup script does with windows: it creates widgets, finds them again by name,
 * changes them, shows them and runs script functions for clicks on them. A script name leads
 * through the control table to an entry and its widget; the widget carries the entry's number, so
 * a Qt signal finds its way back through dispatch to the interpreter. New controls wait in a
 * hidden holder until setParent places them on a form, button or panel. Calls that add pictures or
 * captions first measure what all windows hold against a shared budget. A form that waits runs
 * modally, and a click script can then work its controls in place of a person.
 */
#include "installer/gui/scriptwindows.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "installer/gui/accessiblenames.h"
#include "installer/gui/controlwidgets.h"
#include "package/xmlbitmap.h"
#include "platform/codepage.h"
#include "platform/handlerguard.h"
#include "platform/showntext.h"
#include "script/script_error.h"
#include "script/text_scan.h"
#include "widgets/accessibility.h"
#include "widgets/hyperlink.h"

namespace nirq {
namespace {

// The dynamic property that ties a widget to the number of its table entry. It is written once in
// create and read back by dispatch.
const char* const kTagProperty = "Tag";

// A widget without the property gives 0, the same number that AllocateControlEntry returns when it
// has no entry to give.
int tagOf(const QObject* control) {
    return control->property(kTagProperty).toInt();
}

bool oneOf(KindOfControl kind, std::initializer_list<KindOfControl> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Null when the entry has no widget. Callers must test for that, because freeControl can take the
// widget out of an entry whose name stays in the table.
QWidget* widgetOf(const TControlEntry& entry) {
    return qobject_cast<QWidget*>(entry.Control.data());
}

// Script errors carry their text in the ANSI code page, so the Unicode message is converted here.
ScriptError scriptError(const QString& text) {
    return ScriptError(qstringToAnsi(text));
}

// The argument text of a click function: the control's name as a string literal.
std::string quotedName(const std::string& name) {
    // A name such as Weiter is passed as "Weiter". A name that holds a double quote but no single
    // quote is put in single quotes, so that its own quote does not end the literal.
    const char quote =
        name.find('"') != std::string::npos && name.find('\'') == std::string::npos ? '\'' : '"';
    return quote + name + quote;
}

// Calls `handler` on every double-click into the list box it watches, on an item or not.
class DoubleClickWatcher : public QObject {
public:
    // The list owns the watcher, so both go together. The filter sits on the viewport because a
    // scroll area receives its mouse events there, not on the list widget itself.
    DoubleClickWatcher(QListWidget& list, std::function<void()> handler)
        : QObject(&list), handler_(std::move(handler)) {
        list.viewport()->installEventFilter(this);
    }

protected:
    // Returns false also after running the handler, so the list still gets the event and treats
    // the double-click in its usual way.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            runGuarded(handler_);
        }
        return false;
    }

private:
    std::function<void()> handler_;
};

// A window shown without waiting is drawn before the script goes on. The script may keep the
// event loop busy (installing files) and only call Repaint, which draws nothing into a window
// that the window system has not exposed yet. Input waits, so that no click function runs here.
void waitUntilExposed(QWidget& form) {
    // Gives up after one second, so a window that is never exposed cannot hold up the script for
    // good.
    QDeadlineTimer deadline(1000);
    // The window handle is null until the native window exists, so it is tested before it is
    // asked.
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
}

}  // namespace

// The table belongs to the host and is only referred to here, while the holder is a widget without
// a parent that this object owns.
ScriptWindows::ScriptWindows(InstallerHost& host, QWidget& owner)
    : host_(host), owner_(owner), table_(host.controls()), holder_(std::make_unique<QWidget>()) {
    // Controls inherit this font while they wait in the holder. Once placed they take the font of
    // their new parent, which is why setParent measures labels again.
    holder_->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}

// Forms belong to the start window; they go first, with the controls placed on them, while
// everything they refer to still exists.
ScriptWindows::~ScriptWindows() {
    // Entries are counted from 1. Deleting a form deletes the controls on it, and controls that
    // were never placed go afterwards with holder_.
    for (int32_t n = 1; n <= table_.ControlCount(); ++n) {
        TControlEntry& entry = table_.entry(n);
        if (entry.ControlKind == KindOfControl::Form) {
            delete entry.Control.data();
        }
    }
}

// The two settings combine: unattended without clicks makes waitModal throw, clicks in an attended
// run hand over to the person when they run out, and in an unattended run that point is an error.
void ScriptWindows::setUnattended(bool unattended, ClickScript* clicks) {
    unattended_ = unattended;
    clicks_ = clicks;
}

QWidget* ScriptWindows::control(std::string_view name) {
    TControlEntry* entry = table_.first(name);
    return entry ? widgetOf(*entry) : nullptr;
}

// Adds up the widgets afresh on each call instead of keeping a running total, so a freed control
// drops out as soon as its entry holds no widget.
WindowUse ScriptWindows::windowUse() {
    WindowUse use;
    for (int32_t n = 1; n <= table_.ControlCount(); ++n) {
        const TControlEntry& entry = table_.entry(n);
        if (const QWidget* control = widgetOf(entry)) {
            use += useOf(*control, entry.ControlKind);
        }
    }
    return use;
}

// Takes an entry, makes the widget and links the two in both directions. A name already in use is
// not refused; first then finds one entry of that name and every finds all of them.
void ScriptWindows::create(std::string_view name, KindOfControl kind, bool password) {
    const QSize picture = kind == KindOfControl::Form    ? kNewFormSize
                          : kind == KindOfControl::Image ? kPlaceholderSize
                                                         : QSize(0, 0);
    // Forms and images start out with a picture area and are charged for it; other kinds count as
    // 0 pixels. The check comes before an entry is taken, so a refusal leaves the table as it was.
    // The width is widened to 64 bits so that the product cannot overflow an int.
    requireRoom(windowUse(), {}, {int64_t{picture.width()} * picture.height(), 0});
    const int32_t n = table_.AllocateControlEntry();
    // Number 0 means that the table is full. The user is told and the script goes on without the
    // control.
    if (n == 0) {
        host_.messages().showMessage(
            qstringToAnsi(
                QStringLiteral(u"Das Steuerelement \u201E%1\u201C wurde nicht angelegt: Ein Setup kann "
                               u"h\u00F6chstens %2 Fenster und Steuerelemente zugleich haben.")
                    .arg(ansiToQString(name))
                    .arg(ControlTable::kSize)),
            "Fehler", MessageIcon::Error, MessageButtons::Ok);
        return;
    }
    QWidget* control = kind == KindOfControl::Form ? new ScriptForm(&owner_, std::string(name))
                                                   : makeControl(kind, password);
    // Must be set before the control can report a click, since dispatch finds the entry by this
    // number.
    control->setProperty(kTagProperty, n);
    TControlEntry& entry = table_.entry(n);
    entry.ControlName = name;
    entry.ControlKind = kind;
    entry.Control = control;
    // Cleared so that no function named earlier in this entry runs for the new control.
    entry.ClickFunction.clear();
    if (kind == KindOfControl::ListBox) {
        entry.DoubleClickFunction.clear();
    }
    wireEvents(control, kind);
    nameControlForScreenReaders(entry);
}

// Makes a control of the given kind with its starting size. The holder is the parent throughout,
// so nothing appears on the screen before setParent is called.
QWidget* ScriptWindows::makeControl(KindOfControl kind, bool password) {
    QWidget* parent = holder_.get();
    switch (kind) {
        case KindOfControl::Button: {
            auto* button = new QPushButton(parent);
            // Left at its default, this property would turn on as soon as the button sits in a
            // QDialog, and Enter could then press it.
            button->setAutoDefault(false);
            button->resize(75, 25);
            return button;
        }
        case KindOfControl::Panel: {
            auto* panel = new QFrame(parent);
            panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
            panel->setLineWidth(1);
            panel->resize(185, 41);
            setAccessibleRole(*panel, QAccessible::Pane);
            return panel;
        }
        case KindOfControl::Label: {
            auto* label = new QLabel(parent);
            // Without this QLabel would guess the format, and a caption that looks like markup
            // would be shown as rich text.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            fitLabel(*label);
            return label;
        }
        case KindOfControl::CheckBox: {
            auto* box = new QCheckBox(parent);
            box->resize(97, 17);
            return box;
        }
        case KindOfControl::RadioButton: {
            auto* radio = new QRadioButton(parent);
            radio->resize(113, 17);
            return radio;
        }
        case KindOfControl::Edit: {
            auto* edit = new QLineEdit(parent);
            if (password) {
                edit->setEchoMode(QLineEdit::Password);
                // Character 42 is the asterisk, which replaces the password mark of the current
                // style.
                edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
            }
            edit->resize(121, 21);
            return edit;
        }
        case KindOfControl::ListBox: {
            auto* list = new QListWidget(parent);
            list->resize(121, 97);
            return list;
        }
        case KindOfControl::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
            bar->resize(150, 16);
            return bar;
        }
        case KindOfControl::Image: {
            auto* image = new QLabel(parent);
            image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            image->setPixmap(placeholderPicture());
            image->resize(105, 105);
            return image;
        }
        case KindOfControl::HyperLink: {
            auto* link = new THyperLink(parent);
            link->setTextFormat(Qt::PlainText);
            fitLabel(*link);
            return link;
        }
        case KindOfControl::Form:
        case KindOfControl::None:
            break;
    }
    // Reached for Form, which create builds itself, and for None.
    return nullptr;
}

// Each connection names the control as its context, so it ends when the control is destroyed. The
// handlers also use this object, which is why the destructor deletes the forms while it is still
// intact.
void ScriptWindows::wireEvents(QWidget* control, KindOfControl kind) {
    switch (kind) {
        case KindOfControl::Button:
            QObject::connect(static_cast<QPushButton*>(control), &QPushButton::clicked, control,
                             guarded([this, control] { dispatch(control, false); }));
            break;
        // A check box reports every change of its state as a click, a radio button becoming
        // checked; SetChecked therefore runs the click function as well.
        case KindOfControl::CheckBox:
            QObject::connect(static_cast<QCheckBox*>(control), &QCheckBox::toggled, control,
                             guarded([this, control] { dispatch(control, false); }));
            break;
        case KindOfControl::RadioButton:
            // The signal also comes when a button loses its mark. When the choice moves from A to
            // B, both report a change, but only B's click function runs.
            QObject::connect(static_cast<QRadioButton*>(control), &QRadioButton::toggled, control,
                             guarded([this, control](bool checked) {
                                 if (checked) {
                                     dispatch(control, false);
                                 }
                             }));
            break;
        case KindOfControl::ListBox:
            // The list takes ownership of the watcher, so the pointer need not be kept.
            new DoubleClickWatcher(*static_cast<QListWidget*>(control),
                                   [this, control] { dispatch(control, true); });
            break;
        default:
            break;
    }
}

// Looks only at the first entry of the name. If that entry is of another kind or has no widget the
// result is null, even when a later entry of the same name would fit.
TControlEntry* ScriptWindows::first(std::string_view name, std::initializer_list<KindOfControl> kinds) {
    TControlEntry* entry = table_.first(name);
    return entry && oneOf(entry->ControlKind, kinds) && widgetOf(*entry) ? entry : nullptr;
}

// Unlike first, this passes over entries of the wrong kind or without a widget and keeps the
// remaining ones of that name.
std::vector<TControlEntry*> ScriptWindows::every(std::string_view name,
                                                 std::initializer_list<KindOfControl> kinds) {
    std::vector<TControlEntry*> found = table_.every(name);
    std::erase_if(
        found, [&](TControlEntry* entry) { return !oneOf(entry->ControlKind, kinds) || !widgetOf(*entry); });
    return found;
}

void ScriptWindows::ControlClick(QObject* control) {
    dispatch(control, false);
}

void ScriptWindows::ControlDoubleClick(QObject* control) {
    dispatch(control, true);
}

// All clicks and double-clicks come together here, from Qt signals, from setChecked and from the
// click script. The control's name is passed to the script function as its argument.
void ScriptWindows::dispatch(QObject* control, bool doubleClick) {
    TControlEntry* entry = table_.byTag(tagOf(control));
    // The entry must still point back at this widget. If it was emptied or now holds another
    // control, the click is dropped.
    if (!entry || entry->Control != control) {
        return;
    }
    // Copied, because the script function may rename, reassign or free this very entry while it
    // runs.
    const std::string function = doubleClick ? entry->DoubleClickFunction : entry->ClickFunction;
    if (function.empty()) {
        return;
    }
    const std::string argument = quotedName(entry->ControlName);
    // The count goes down again even when the script function throws. A click function that shows
    // a modal window, in which another click function runs, brings it to 2; freeControl deletes at
    // once only when it is 0.
    struct Dispatching {
        explicit Dispatching(int& running) : count(running) { ++count; }
        ~Dispatching() { --count; }
        int& count;
    } running(dispatching_);
    // Whatever the script function returns is dropped.
    tErgebnis result;
    host_.interpreter().CallFunction(function, host_.interpreter().GlobalScope(), result, argument);
}

// Changes the first control of that name; names of panels, list boxes, progress bars and images
// are ignored. The text the control holds now is counted as released, so replacing a long caption
// by one of equal length needs no extra room.
void ScriptWindows::setCaption(std::string_view name, std::string_view caption) {
    using K = KindOfControl;
    TControlEntry* entry =
        first(name, {K::Form, K::Button, K::Label, K::CheckBox, K::RadioButton, K::Edit, K::HyperLink});
    if (!entry) {
        return;
    }
    QWidget* control = widgetOf(*entry);
    // Measured before the text is converted or laid out, which takes long for a huge one.
    requireRoom(windowUse(), {0, captionTextOf(*control, entry->ControlKind)},
                {0, static_cast<int64_t>(caption.size())});
    const QString text = shownText(caption);
    switch (entry->ControlKind) {
        case K::Form:
            control->setWindowTitle(text);
            break;
        case K::Button:
        case K::CheckBox:
        case K::RadioButton:
            static_cast<QAbstractButton*>(control)->setText(text);
            break;
        case K::Edit:
            // The edit field gets the caption as the script passed it, not the converted text used
            // for buttons and titles.
            setEditText(*static_cast<QLineEdit*>(control), caption);
            break;
        // Only Label and HyperLink get here, and both are QLabels. They take line breaks and are
        // resized to the new text.
        default: {
            auto* label = static_cast<QLabel*>(control);
            label->setText(captionText(ExpandLineBreaks(caption)));
            fitLabel(*label);
            // Draws at once, since a busy script may not return to the event loop for a while.
            label->repaint();
        }
    }
    // Comes last so that the names are worked out from the new caption.
    nameControlForScreenReaders(*entry);
}

void ScriptWindows::setParent(std::string_view childName, std::string_view parentName) {
    using K = KindOfControl;
    TControlEntry* parentEntry = first(parentName, {K::Form, K::Button, K::Panel});
    TControlEntry* childEntry = table_.first(childName);
    if (!parentEntry || !childEntry || childEntry->ControlKind == K::Form || !widgetOf(*childEntry)) {
        return;
    }
    QWidget* parent = widgetOf(*parentEntry);
    QWidget* child = widgetOf(*childEntry);
    // Also refuses a parent that lies inside the child: with panel B on panel A, placing A on B
    // would close a circle.
    if (child == parent || child->isAncestorOf(parent)) {
        return;  // a control cannot hold itself
    }
    QWidget* before = child->parentWidget();
    // Must be read before the move, because QWidget::setParent puts the widget at (0, 0) of its
    // new parent.
    const QPoint position = child->pos();
    child->setParent(parent);
    child->move(position);
    if (childEntry->ControlKind == K::Label || childEntry->ControlKind == K::HyperLink) {
        fitLabel(*static_cast<QLabel*>(child));  // the caption now shows in the parent's font
    }
    // Changing the parent hides a widget, so it has to be shown again even if it was visible
    // before.
    child->show();
    // The old parent has lost a child and is laid out again. The holder is left out, as nothing in
    // it is seen.
    if (before && before != holder_.get()) {
        alignChildren(*before);
    }
    alignChildren(*parent);
}

// Sets the state silently and then runs the click function itself, at most once.
void ScriptWindows::setChecked(std::string_view name, bool checked) {
    TControlEntry* entry = first(name, {KindOfControl::CheckBox, KindOfControl::RadioButton});
    if (!entry) {
        return;
    }
    auto* button = static_cast<QAbstractButton*>(widgetOf(*entry));
    const bool was = button->isChecked();
    {
        // Holds back toggled, which would otherwise run the click function in the middle of the
        // change, while the exclusive setting is still altered.
        const QSignalBlocker quiet(button);
        // A checked radio button of a group would refuse to be unchecked by itself.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(exclusive && checked);
        button->setChecked(checked);
        button->setAutoExclusive(exclusive);
    }
    // A check box counts any change, a radio button only becoming checked. Going from checked to
    // unchecked therefore runs the function of a check box but not that of a radio button, and
    // setting the present state again runs neither.
    const bool reportsClick =
        entry->ControlKind == KindOfControl::CheckBox ? was != checked : !was && checked;
    if (reportsClick) {
        // The last step, because the function may free this control.
        dispatch(button, false);
    }
}

// Applies to all images of that name. If the identifier or the picture is not found, they keep
// what they show but are still resized to it.
void ScriptWindows::setPicture(std::string_view name, std::string_view identifier) {
    const std::vector<TControlEntry*> images = every(name, {KindOfControl::Image});
    const TXML& package = host_.package();
    std::optional<QImage> picture;
    if (const std::optional<std::string> path = pictureFile(identifier); path && !images.empty()) {
        // Each image holds its own copy. The header tells the size before the memory is taken.
        WindowUse released;
        // The pictures about to be replaced are counted as released, in pixels only.
        for (TControlEntry* entry : images) {
            released += {useOf(*widgetOf(*entry), KindOfControl::Image).pixels, 0};
        }
        // Three images that take a picture of 100 by 50 need room for 15000 pixels, less what they
        // give back.
        const auto makeRoomFor = [&](QSize size) {
            requireRoom(windowUse(), released,
                        {int64_t{size.width()} * size.height() * static_cast<int64_t>(images.size()), 0});
        };
        // An unreadable header counts as size 0 here; the second check, after decoding, then uses
        // the real size.
        makeRoomFor(GetBitmapSize(package, package.Root(), *path).value_or(QSize(0, 0)));
        picture = GetBitmap(package, package.Root(), *path);
        if (picture) {
            makeRoomFor(picture->size());
        }
    }
    for (TControlEntry* entry : images) {
        auto* image = static_cast<QLabel*>(widgetOf(*entry));
        if (picture) {
            image->setPixmap(QPixmap::fromImage(*picture));
        }
        image->resize(image->pixmap().size());  // automatic sizing
        if (QWidget* parent = image->parentWidget()) {
            alignChildren(*parent);
        }
    }
}

// The package path of the first file with that identifier.
std::optional<std::string> ScriptWindows::pictureFile(std::string_view identifier) const {
    const TXML& package = host_.package();
    // The files are counted from 1 in the path, so a match on the second one gives
    // "xml.binfiles.file[2].bin".
    const int files = package.CountElements(package.Root(), "xml.binfiles.file");
    for (int u = 1; u <= files; ++u) {
        const std::string index = std::to_string(u);
        if (package.GetText(package.Root(), "xml.binfiles.file[" + index + "].id") == identifier) {
            return "xml.binfiles.file[" + index + "].bin";
        }
    }
    return std::nullopt;
}

// With several list boxes of one name the text of the last one is returned, but each of them must
// have a selection or the call throws. Without any list box the result is empty.
std::string ScriptWindows::currentItem(std::string_view name) {
    std::string item;
    for (TControlEntry* entry : every(name, {KindOfControl::ListBox})) {
        auto* list = static_cast<QListWidget*>(widgetOf(*entry));
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (selected.isEmpty()) {
            throw scriptError(QStringLiteral(u"Listenindex \u00FCberschreitet das Maximum (-1)"));
        }
        item = qstringToAnsi(selected.front()->text());
    }
    return item;
}

void ScriptWindows::showForm(std::string_view name, bool modal) {
    TControlEntry* entry = first(name, {KindOfControl::Form});
    if (!entry) {
        return;
    }
    auto* form = static_cast<ScriptForm*>(widgetOf(*entry));
    nameControlsForScreenReaders(table_, *form);
    if (!modal) {
        // Qt applies a change of modality only when a window is shown anew, so a visible form
        // keeps the one it has.
        if (!form->isVisible()) {
            form->setWindowModality(Qt::NonModal);
        }
        form->showInFront(false);
        waitUntilExposed(*form);
        form->repaint();
        return;
    }
    // The script may free the form while it waits, so the pointer is tested before the form is
    // raised.
    QPointer<ScriptForm> shown(form);
    waitModal(*form);
    if (shown) {
        shown->raise();
    }
}

void ScriptWindows::waitModal(ScriptForm& form) {
    // Thrown before the window is shown, since nobody could ever close it. The message names the
    // form and the variable that can supply the clicks.
    if (unattended_ && !clicks_) {
        throw scriptError(
            QStringLiteral(
                u"Das Installationspaket zeigt das Fenster \u201E%1\u201C und wartet auf eine Eingabe, "
                u"doch diese Installation l\u00E4uft unbeaufsichtigt (NIRQ_MESSAGES). Die Klicks kann "
                u"eine Datei vorgeben, die NIRQ_CLICKS nennt.")
                .arg(ansiToQString(form.name())));
    }
    if (form.isVisible()) {
        form.hide();  // a window shown without waiting becomes modal only when shown again
    }
    form.setWindowModality(Qt::ApplicationModal);
    form.showInFront(true);
    if (clicks_) {
        QPointer<ScriptForm> waiting(&form);
        // Queued now, but run only once runModal has started its event loop. The form is the
        // context, so the call lapses if the form is destroyed first.
        QTimer::singleShot(0, &form, guarded([this, waiting] {
                               if (waiting) {
                                   playClicks(*waiting);
                               }
                           }));
    }
    runModal(form);
}

// Works through steps up to and including one click, then goes back to the event loop so that its
// effects can take place. Two text entries followed by a button click are thus done in one pass.
// It ends as soon as the form is hidden or destroyed.
void ScriptWindows::playClicks(ScriptForm& form) {
    QPointer<ScriptForm> waiting(&form);
    bool clicked = false;
    while (!clicked && waiting && waiting->isVisible()) {
        const ClickStep* step = clicks_->next();
        if (!step && !unattended_) {
            return;  // a person goes on from here
        }
        if (!step) {
            throw scriptError(QStringLiteral(u"Die Datei aus NIRQ_CLICKS gibt keinen Klick mehr f\u00FCr das "
                                             u"wartende Fenster \u201E%1\u201C.")
                                  .arg(ansiToQString(form.name())));
        }
        runStep(*step, clicked);
        rethrowHandlerError();  // what the click function of a clicked control threw
    }
    // The click did not close the form, so another pass is queued. If the click opened a second
    // modal form, that one has drawn its steps from the same click script, and this pass goes on
    // with what is left.
    if (waiting && waiting->isVisible()) {
        QTimer::singleShot(0, waiting, guarded([this, waiting] {
                               if (waiting) {
                                   playClicks(*waiting);
                               }
                           }));
    }
}

// Performs one step. Entering text or choosing a list entry leaves clicked as it is; a click sets
// it, which ends the pass in playClicks. Errors name the line of the click file.
void ScriptWindows::runStep(const ClickStep& step, bool& clicked) {
    const auto stepError = [&step](const QString& problem) {
        return scriptError(QStringLiteral(u"NIRQ_CLICKS, Zeile %1: %2").arg(step.line).arg(problem));
    };
    const QString name = ansiToQString(step.control);
    // Searches the whole table, not just the waiting form, so the step may name a control on
    // another visible window.
    TControlEntry* entry = table_.first(step.control);
    QWidget* control = entry ? widgetOf(*entry) : nullptr;
    if (!control) {
        throw stepError(QStringLiteral(u"Es gibt kein Steuerelement \u201E%1\u201C.").arg(name));
    }
    // Also catches controls that were never placed or whose form is not shown, because Qt counts
    // those as not visible.
    if (!control->isVisible() || !control->isEnabled()) {
        throw stepError(QStringLiteral(u"\u201E%1\u201C ist nicht zu sehen oder gesperrt.").arg(name));
    }
    const KindOfControl kind = entry->ControlKind;
    if (step.text) {
        const QString text = QString::fromStdString(*step.text);
        if (kind == KindOfControl::Edit) {
            static_cast<QLineEdit*>(control)->setText(text);
            return;
        }
        if (kind == KindOfControl::ListBox) {
            auto* list = static_cast<QListWidget*>(control);
            const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
            if (items.isEmpty()) {
                throw stepError(QStringLiteral(u"Die Liste \u201E%1\u201C hat keinen Eintrag \u201E%2\u201C.")
                                    .arg(name, text));
            }
            // With several equal entries the first one is chosen.
            list->setCurrentItem(items.front());
            return;
        }
        throw stepError(QStringLiteral(u"\u201E%1\u201C nimmt keinen Text auf.").arg(name));
    }
    clicked = true;
    if (kind == KindOfControl::Button || kind == KindOfControl::CheckBox ||
        kind == KindOfControl::RadioButton) {
        // Goes through the Qt signal like a real click, so a radio button that is already checked
        // changes nothing and runs no function.
        static_cast<QAbstractButton*>(control)->click();
    } else if (kind == KindOfControl::ListBox) {
        // For a list box a click step stands for a double-click and needs no selected entry.
        dispatch(control, true);
    } else {
        throw stepError(QStringLiteral(u"\u201E%1\u201C l\u00E4sst sich nicht anklicken.").arg(name));
    }
}

// Frees the first control of that name; a second one with the same name stays and is found from
// then on.
void ScriptWindows::freeControl(std::string_view name) {
    TControlEntry* entry = table_.first(name);
    if (!entry) {
        return;
    }
    QPointer<QWidget> control = widgetOf(*entry);
    // Done before the widget is looked at, so the name is given up even when the widget is already
    // gone.
    entry->ControlName.clear();
    if (!control) {
        return;
    }
    QPointer<QWidget> parent = control->parentWidget();
    if (dispatching_ > 0) {
        // A click function may free the control whose click runs it, or the form or panel
        // around it, and Qt must not destroy a widget inside its own signal: it goes when the
        // event loop next runs. The controls on it are gone for the script at once.
        for (int32_t n = 1; n <= table_.ControlCount(); ++n) {
            TControlEntry& other = table_.entry(n);
            QWidget* widget = widgetOf(other);
            if (widget && (widget == control || control->isAncestorOf(widget))) {
                other.Control = nullptr;
            }
        }
        // Deletion is put off, so hiding takes the control off the screen now. It also lets
        // playClicks see that a waiting form is finished.
        control->hide();
        control->deleteLater();
    } else {
        // No click function is running, so the widget goes at once, together with the controls on
        // it.
        delete control.data();
    }
    // The parent is laid out again without the freed control, unless it is the hidden holder.
    if (parent && parent != holder_.get()) {
        alignChildren(*parent);
    }
}

}  // namespace nirq
