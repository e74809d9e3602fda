/*
 * Builds the host function entries for the script's windows and controls. One loop hands each name
 * of a fixed list to catalogueFunction together with the same empty body, so the result has one
 * entry per name, in list order. No state is kept between calls: each call fills a new vector,
 * which the caller owns.
 */
#include "installer/windowfunctions.h"

#include "installer/hostcatalogue.h"

namespace nirq {

std::vector<HostFunction> windowFunctions() {
    std::vector<HostFunction> functions;
    // All names in this list share the body given in the loop, so a function that is to act needs
    // a body of its own.
    for (const char* name : {"CreateForm",
                             "CreateButton",
                             "CreateLabel",
                             "CreatePanel",
                             "CreateCheckbox",
                             "CreateRadiobutton",
                             "CreateListBox",
                             "CreateImage",
                             "CreateHyperlink",
                             "CreateProgressBar",
                             "CreateEdit",
                             "getCaption",
                             "isChecked",
                             "getListBoxCurrentItem",
                             "CenterForm",
                             "CloseForm",
                             "FreeControl",
                             "Repaint",
                             "SetCaption",
                             "SetFontStyle",
                             "SetAlignment",
                             "SetPanelBorders",
                             "SetURL",
                             "SetParent",
                             "SetClickHandler",
                             "SetDoubleClickHandler",
                             "SetPictureFromXML",
                             "SetPosition",
                             "SetSize",
                             "SetColor",
                             "SetProgress",
                             "SetWordWrap",
                             "SetEnabled",
                             "SetChecked",
                             "ShowForm",
                             "SetListBoxArray",
                             "ShowFolderDialog"}) {
        // The body captures nothing and leaves its HostCall untouched: it reads no argument and
        // sets no result, even for queries such as isChecked.
        functions.push_back(catalogueFunction(name, [](HostCall&) {}));
    }
    return functions;
}

}  // namespace nirq
