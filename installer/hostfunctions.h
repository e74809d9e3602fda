#pragma once
// The installer's 66 host functions: their registration order and the functions of each group.

#include <array>
#include <string_view>
#include <vector>

#include "installer/installactions.h"
#include "platform/messages.h"
#include "script/host_library.h"

namespace nirq {

// The order in which the installer registers its host functions.
inline constexpr std::array<std::string_view, 66> kRegistrationOrder = {
    "print",
    "length",
    "random",
    "Pause",
    "DEBUG",
    "Repaint",
    "rgb",
    "inttostr",
    "round",
    "floattostr",
    "replace",
    "InstallFile",
    "MD5",
    "booltostr",
    "CreateForm",
    "ShellExecute",
    "SaveUninstallData",
    "createLink",
    "WriteRegistryString",
    "AddToUninstallData",
    "CreateImage",
    "CreateHyperlink",
    "SetPictureFromXML",
    "getStringFromXML",
    "getFileSizeFromXML",
    "CreateProgressBar",
    "SetListBoxArray",
    "getStartmenuItems",
    "CreateListBox",
    "CreateEdit",
    "CreateCheckbox",
    "SetColor",
    "SetPanelBorders",
    "CreateButton",
    "isChecked",
    "directoryExists",
    "extractFileDrive",
    "getProgramFilesDir",
    "getDesktopDir",
    "getStartmenuDir",
    "getListBoxCurrentItem",
    "ShowFolderDialog",
    "SetFontStyle",
    "CenterForm",
    "CreateLabel",
    "CreateRadiobutton",
    "SetWordWrap",
    "SetEnabled",
    "SetAlignment",
    "CreatePanel",
    "SetCaption",
    "SetURL",
    "getCaption",
    "getTokenNumber",
    "SetClickHandler",
    "SetDoubleClickHandler",
    "SetPosition",
    "SetSize",
    "SetParent",
    "ShowForm",
    "FreeControl",
    "AskYesNo",
    "CloseForm",
    "SetChecked",
    "SetProgress",
    "substr",
};

// The installation actions and uninstall data functions, bound to `actions`, which must outlive
// them.
std::vector<HostFunction> installFunctions(InstallActions& actions);

// The window and control functions with their parameters. The windows themselves are not built
// yet: every function but AskYesNo does nothing. AskYesNo asks through `messages`.
std::vector<HostFunction> windowFunctions(MessageSink& messages);

}  // namespace nirq
