#pragma once
// How ShowFolderDialog asks for a folder: through the folder dialog when a person runs the
// installer, through the environment in an unattended run, through a stand-in in tests.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "script/host_library.h"

namespace nirq {

class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // The chosen folder as the script sees it (Windows-1252 text of a native path that ends
    // with "/"), or std::nullopt when the user cancelled.
    virtual std::optional<std::string> chooseFolder() = 0;
};

// Answers without asking: with `answer`, a native path (UTF-8; relative paths count from the
// current folder), the word "cancel", or, when empty, the dialog's starting folder (the current
// folder). Each answer is recorded through `record` as the box line "[Ordner] ANSWER".
class UnattendedFolderChooser : public FolderChooser {
public:
    UnattendedFolderChooser(MessageSink& record, std::string answer);
    std::optional<std::string> chooseFolder() override;

private:
    MessageSink& record_;
    std::string answer_;
};

// A native path as the folder dialog gives it: absolute, ending with "/", as Windows-1252 text.
std::string folderAnswer(const std::filesystem::path& folder);

// ShowFolderDialog, asking `chooser`, which must outlive it.
std::vector<HostFunction> folderFunctions(FolderChooser& chooser);

}  // namespace nirq
