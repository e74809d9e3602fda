/*
 * Builds the lists of host functions through which a script reaches the installation actions, the
 * yes/no question and the early exit. Each entry pairs a name from the catalogue with a lambda
 * that reads its arguments from the HostCall by parameter name, passes them on and, where there is
 * one, hands back the result. Actions that change the system are wrapped so that a log line comes
 * first. ExitInstaller gives no result: it leaves by an exception, which the host's runMain
 * catches.
 */
#include "installer/installfunctions.h"

#include <QString>
#include <QStringList>

#include "installer/hostcatalogue.h"
#include "installer/installerexit.h"
#include "installer/runlog.h"
#include "platform/codepage.h"
#include "script/script_error.h"

namespace nirq {
namespace {

// The functions that change the system go into the run's log with their arguments before they
// act; those that only ask do not.
bool changesTheSystem(std::string_view name) {
    // The prefix test takes in SetLinkIcon, SetLinkTerminal, SetLinkComment and SetLinkCategories.
    // A new function that changes something has to be matched here, or it runs without a log line.
    return name == "InstallFile" || name == "createLink" || name.starts_with("SetLink") ||
           name == "WriteRegistryString" || name == "ShellExecute" || name == "AddToUninstallData" ||
           name == "SaveUninstallData";
}

std::function<void(HostCall&)> loggedAction(std::string_view name, std::function<void(HostCall&)> run) {
    if (!changesTheSystem(name)) {
        return run;
    }
    // The signature is looked up once, when the list is built, and used at each call, so `name`
    // must be one the catalogue knows. Flags are logged bare and other arguments in quotes, for
    // example SetLinkTerminal('a.desktop', true).
    return [signature = findHostFunction(name), run = std::move(run)](HostCall& call) {
        QStringList arguments;
        for (const HostParameter& parameter : signature->parameters()) {
            arguments << (parameter.type == ScriptType::Bool
                              ? QString::fromLatin1(call.flag(parameter.name) ? "true" : "false")
                              : QLatin1Char('\'') + ansiToQString(call.text(parameter.name)) +
                                    QLatin1Char('\''));
        }
        logRun("Aktion",
               QString::fromLatin1(signature->name.data(), static_cast<qsizetype>(signature->name.size())) +
                   QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')'));
        run(call);
    };
}

}  // namespace

std::vector<HostFunction> installFunctions(InstallActions& actions) {
    InstallActions* a = &actions;
    std::vector<HostFunction> list;
    // Every entry of this list goes through here, so whether a function is logged is decided by
    // its name alone.
    const auto add = [&list](std::string_view name, std::function<void(HostCall&)> run) {
        list.push_back(catalogueFunction(name, loggedAction(name, std::move(run))));
    };
    add("InstallFile", [a](HostCall& call) {
        a->InstallFile(call.text("s1"), call.text("s2"));
        call.returnNothing();
    });
    add("createLink", [a](HostCall& call) { a->createLink(call.text("s1"), call.text("s2")); });
    add("SetLinkIcon",
        [a](HostCall& call) { call.returnBool(a->SetLinkIcon(call.text("s1"), call.text("s2"))); });
    add("SetLinkTerminal",
        [a](HostCall& call) { call.returnBool(a->SetLinkTerminal(call.text("s1"), call.flag("b1"))); });
    add("WriteRegistryString",
        [a](HostCall& call) { a->WriteRegistryString(call.text("s1"), call.text("s2")); });
    add("ShellExecute",
        [a](HostCall& call) { a->ShellExecute(call.text("s1"), call.text("s2"), call.text("s3")); });
    add("AddToUninstallData",
        [a](HostCall& call) { a->AddToUninstallData(call.text("s1"), call.text("s2")); });
    add("SaveUninstallData", [a](HostCall& call) { a->SaveUninstallData(call.text("s1")); });
    add("getProgramFilesDir", [a](HostCall& call) { call.returnText(a->getProgramFilesDir()); });
    add("getDesktopDir", [a](HostCall& call) { call.returnText(a->getDesktopDir()); });
    add("getStartmenuDir", [a](HostCall& call) { call.returnText(a->getStartmenuDir()); });
    add("getStartmenuItems", [a](HostCall& call) {
        // The names go into the parameter a1 from index 1: three names fill 1, 2 and 3. With no
        // names a1 is not written at all.
        int32_t n = 0;
        for (const std::string& name : a->getStartmenuItems()) {
            call.interpreter.WriteVariable(call.stack, "a1", tErgebnis::ofString(name), ++n);
        }
    });
    add("directoryExists", [a](HostCall& call) { call.returnBool(a->directoryExists(call.text("s1"))); });
    add("fileExists", [a](HostCall& call) { call.returnBool(a->fileExists(call.text("s1"))); });
    add("getFreeDiskSpace", [a](HostCall& call) { call.returnInt(a->getFreeDiskSpace(call.text("s1"))); });
    add("ReadRegistryString",
        [a](HostCall& call) { call.returnText(a->ReadRegistryString(call.text("s1"))); });
    add("SetLinkComment",
        [a](HostCall& call) { call.returnBool(a->SetLinkComment(call.text("s1"), call.text("s2"))); });
    add("SetLinkCategories",
        [a](HostCall& call) { call.returnBool(a->SetLinkCategories(call.text("s1"), call.text("s2"))); });
    add("extractFileDrive", [](HostCall& call) { call.returnText(extractFileDrive(call.text("s1"))); });
    add("getFileSizeFromXML",
        [a](HostCall& call) { call.returnInt(a->getFileSizeFromXML(call.text("s1"))); });
    add("getStringFromXML", [a](HostCall& call) { call.returnText(a->getStringFromXML(call.text("s1"))); });
    add("getTokenNumber", [a](HostCall& call) { call.returnInt(a->getTokenNumber(call.text("s1"))); });
    return list;
}

std::vector<HostFunction> questionFunctions(MessageSink& messages) {
    return {catalogueFunction("AskYesNo", [&messages](HostCall& call) {
        const MessageAnswer answer =
            messages.showMessage(call.text("s1"), "Frage", MessageIcon::Question, MessageButtons::YesNo);
        // Any answer other than Yes reaches the script as false.
        call.returnBool(answer == MessageAnswer::Yes);
    })};
}

std::vector<HostFunction> exitFunctions() {
    return {catalogueFunction("ExitInstaller", [](HostCall& call) {
        const int32_t status = call.integer("i1");
        // Both ends are allowed: 0 and 125 pass, while -1 and 126 raise a ScriptError, which
        // runMain handles as a failed run and not as a chosen exit.
        if (status < 0 || status > InstallerExit::kHighestStatus) {
            throw ScriptError(
                qstringToAnsi(QStringLiteral(u"ExitInstaller: Der Status %1 liegt nicht zwischen 0 und %2.")
                                  .arg(status)
                                  .arg(InstallerExit::kHighestStatus)));
        }
        // The range is checked before this throw, so runMain can return the status unchanged.
        throw InstallerExit(status, call.flag("b1"));
    })};
}

}  // namespace nirq
