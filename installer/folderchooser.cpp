#include "installer/folderchooser.h"

#include <QString>

#include "installer/hostcatalogue.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace nirq {

UnattendedFolderChooser::UnattendedFolderChooser(MessageSink& record, std::string answer)
    : record_(record), answer_(std::move(answer)) {}

std::optional<std::string> UnattendedFolderChooser::chooseFolder() {
    if (answer_ == "cancel") {
        record_.showMessage("cancel", "Ordner", MessageIcon::None, MessageButtons::Ok);
        return std::nullopt;
    }
    std::error_code ignored;
    const std::filesystem::path folder =
        answer_.empty() ? std::filesystem::current_path(ignored) : std::filesystem::path(answer_);
    std::string chosen = folderAnswer(folder);
    record_.showMessage(chosen, "Ordner", MessageIcon::None, MessageButtons::Ok);
    return chosen;
}

std::string folderAnswer(const std::filesystem::path& folder) {
    std::error_code ignored;
    return scriptFolderFromNative(std::filesystem::absolute(folder, ignored));
}

std::vector<HostFunction> folderFunctions(FolderChooser& chooser) {
    return {catalogueFunction("ShowFolderDialog", [&chooser](HostCall& call) {
        call.returnText(chooser.chooseFolder().value_or(std::string()));
    })};
}

}  // namespace nirq
