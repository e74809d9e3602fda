#pragma once
// The installer without its windows: the package, the interpreter with the host library, the
// uninstall data and the table of the script's windows and controls. The start window loads a package through
// it and runs the script's "main"; the window functions join its library before the package is loaded.

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "installer/controltable.h"
#include "installer/installactions.h"
#include "installer/uninstalllist.h"
#include "package/xml.h"
#include "platform/messages.h"
#include "script/error_lines.h"
#include "script/host_library.h"
#include "script/interpreter.h"
#include "script/text_functions.h"

namespace nirq {

class InstallerHost {
public:
    // Boxes of the script and of the host go to `messages`, which must outlive the host.
    explicit InstallerHost(MessageSink& messages);

    // Adds functions to the host library; the catalogue's functions that the library then has
    // are registered when a package is loaded.
    void addFunctions(std::vector<HostFunction> functions);

    // First undoes the runs in this prefix that were killed (a box says so). Then loads the
    // package and hands its script to the interpreter, which registers the host functions.
    // Gives the text of the error box (Windows-1252) for a package that is missing, unreadable
    // or damaged, that holds no program, or whose program cannot be loaded or has no "main".
    std::optional<std::string> load(const std::filesystem::path& packageFile);

    // Calls the script's "main" as one transaction: every change is journaled, and an error
    // that ends the run (also SIGTERM, SIGINT or SIGHUP, noticed at the next host function)
    // undoes them all, unless NIRQ_ROLLBACK is "no" or the run had reached its commit point
    // (journal.h). The error is then thrown again, its text extended by what became of the
    // changes: a ScriptError as a ScriptError, anything else as a std::runtime_error. Gives the
    // run's exit status: 0 when "main" returned, the script's own when it called ExitInstaller
    // (undone first if it asked, unless NIRQ_ROLLBACK is "no"; what could not be undone is shown
    // in a box).
    int runMain();

    TCInterpreter& interpreter() { return CInterpreter1; }
    const TCInterpreter& interpreter() const { return CInterpreter1; }
    const TXML& package() const { return XML1; }
    MessageSink& messages() { return messages_; }
    ControlTable& controls() { return ControlTable_; }

private:
    void undoAbandonedRuns();

    MessageSink& messages_;
    // The interpreter's boxes: a run-time error box also writes its script line to standard
    // error, since the run goes on after it.
    ScriptErrorLines scriptMessages_;
    TXML XML1;
    UninstallList uninstallList_;
    TCInterpreter CInterpreter1;
    TextFunctions textFunctions_;
    InstallActions installActions_;
    HostLibrary hostLibrary_;
    ControlTable ControlTable_;
};

// After an error ended the run (its box already shown): writes the error to standard error with
// the script line where it happened, "installer: Skriptzeile LINE: TEXT", and adds the line to a
// record of the boxes as "[Skriptzeile] LINE". `line` 0: no statement ran, nothing is added.
void reportEndedRun(MessageSink& messages, const QString& text, int line);

}  // namespace nirq
