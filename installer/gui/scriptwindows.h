#pragma once
// The script's windows and controls: the eleven kinds of control that the window functions
// create, look up by name in the control table and change, modal and modeless showing, and the
// dispatch of clicks and double-clicks to the script functions the script names.
//
// Forms are windows owned by the start window. Every other control is made without a visible
// parent (it waits in a hidden holder) and appears once SetParent places it.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/clickscript.h"
#include "installer/controltable.h"
#include "installer/gui/windowbudget.h"
#include "installer/installerhost.h"

namespace nirq {

class ScriptForm;

class ScriptWindows {
public:
    // `host` and `owner` (the start window, which owns the forms) must outlive this object.
    ScriptWindows(InstallerHost& host, QWidget& owner);
    ~ScriptWindows();
    ScriptWindows(const ScriptWindows&) = delete;
    ScriptWindows& operator=(const ScriptWindows&) = delete;

    // The window functions of the catalogue, bound to this object.
    std::vector<HostFunction> functions();

    // `clicks` (which must outlive this object, or null) clicks through modal windows. In an
    // unattended run a modal window that waits when no click is left ends the run; otherwise
    // the person at the screen goes on.
    void setUnattended(bool unattended, ClickScript* clicks);

    // Run the control's click or double-click function, if it has one.
    void ControlClick(QObject* control);
    void ControlDoubleClick(QObject* control);

    // The control of the first entry named `name`, for tests; null if none.
    QWidget* control(std::string_view name);
    ControlTable& table() { return table_; }

private:
    // Creation.
    void create(std::string_view name, KindOfControl kind, bool password = false);
    QWidget* makeControl(KindOfControl kind, bool password);
    void wireEvents(QWidget* control, KindOfControl kind);

    // Lookup: the first entry of the name if it is one of `kinds`, or every such entry.
    TControlEntry* first(std::string_view name, std::initializer_list<KindOfControl> kinds);
    std::vector<TControlEntry*> every(std::string_view name, std::initializer_list<KindOfControl> kinds);

    // What all windows and controls hold now, against their budget (windowbudget.h).
    WindowUse windowUse();

    void setCaption(std::string_view name, std::string_view caption);
    void setParent(std::string_view child, std::string_view parent);
    void setChecked(std::string_view name, bool checked);
    void setPicture(std::string_view name, std::string_view identifier);
    std::optional<std::string> pictureFile(std::string_view identifier) const;
    std::string currentItem(std::string_view name);
    void showForm(std::string_view name, bool modal);
    void freeControl(std::string_view name);
    void waitModal(ScriptForm& form);
    void playClicks(ScriptForm& form);
    void runStep(const ClickStep& step, bool& clicked);
    void dispatch(QObject* control, bool doubleClick);

    InstallerHost& host_;
    QWidget& owner_;
    ControlTable& table_;
    // Holds controls that have no parent yet; never shown.
    std::unique_ptr<QWidget> holder_;
    bool unattended_ = false;
    ClickScript* clicks_ = nullptr;
    int dispatching_ = 0;  // click functions running
};

}  // namespace nirq
