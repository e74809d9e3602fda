/*
 * Carries a setup package from its file to a finished run. load() first clears up after killed
 * runs, then reads the package, checks the script against its digest and gives it to the
 * interpreter; runMain() calls the script's "main" with a journal that ends in either commit or
 * rollback. The journal is attached to the install actions only while "main" runs. A termination
 * signal takes the same path as a script error, since the check for it throws ScriptError. load()
 * must have succeeded before runMain() is called.
 */
#include "installer/installerhost.h"

#include <QString>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "installer/hostcatalogue.h"
#include "installer/installerexit.h"
#include "installer/installfunctions.h"
#include "installer/journal.h"
#include "installer/runlog.h"
#include "package/setuppackage.h"
#include "package/xmlerror.h"
#include "platform/codepage.h"
#include "platform/errormessage.h"
#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "platform/sha256.h"
#include "platform/showntext.h"
#include "platform/termination.h"
#include "script/engine.h"
#include "script/script_error.h"

namespace nirq {
namespace {

std::string packageErrorText(const std::filesystem::path& file, const TXMLError& error) {
    const QString name = ansiToQString(displayPath(file));
    // A TXMLError that is no TXMLFileError carries no kind and counts as Damaged; that case prints
    // what(), while Unreadable prints the reason().
    const auto* fileError = dynamic_cast<const TXMLFileError*>(&error);
    const TXMLFileError::Kind kind = fileError ? fileError->kind() : TXMLFileError::Kind::Damaged;
    QString text;
    switch (kind) {
        case TXMLFileError::Kind::Missing:
            text = QStringLiteral(u"Das Installationspaket \u201E%1\u201C wurde nicht gefunden.").arg(name);
            // A package named with --package may lie anywhere.
            if (programFolder() == file.parent_path()) {
                text += QStringLiteral(u"\rEs muss im selben Ordner liegen wie das Installationsprogramm.");
            }
            break;
        case TXMLFileError::Kind::Unreadable:
            text = QStringLiteral(u"Das Installationspaket \u201E%1\u201C kann nicht gelesen werden: %2.")
                       .arg(name, QString::fromUtf8(fileError->reason()));
            break;
        case TXMLFileError::Kind::Changed:
            text = QStringLiteral(
                       u"Das Installationspaket \u201E%1\u201C wurde ver\u00E4ndert, w\u00E4hrend "
                       u"das Installationsprogramm es las.")
                       .arg(name);
            break;
        case TXMLFileError::Kind::Damaged:
            text = QStringLiteral(
                       u"Das Installationspaket \u201E%1\u201C ist besch\u00E4digt und kann nicht "
                       u"gelesen werden.\r%2")
                       .arg(name, QString::fromUtf8(error.what()));
            break;
    }
    return qstringToAnsi(text);
}

// Puts each problem on a line of its own under the heading, with a carriage return as the line
// break: "Rest:" with "a" and "b" gives "Rest:\ra\rb".
QString listed(const QString& heading, const std::vector<std::string>& problems) {
    QString text = heading;
    for (const std::string& problem : problems) {
        text += u'\r' + ansiToQString(problem);
    }
    return text;
}

// NIRQ_ROLLBACK=no keeps what a failed run did, for authors who look for the fault.
bool rollbackWanted() {
    const char* setting = std::getenv("NIRQ_ROLLBACK");
    // Rollback is the default: an unset variable or another value such as "0" keeps it on, while "
    // No " turns it off, because outer blanks and case are ignored.
    return !setting || QString::fromLocal8Bit(setting).trimmed().toLower() != QStringLiteral("no");
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "SIGTERM";
    }
}

// Ends the run at the next host function or step checkpoint once SIGTERM, SIGINT or SIGHUP has
// come.
void throwIfTerminationRequested() {
    // terminationSignal() gives 0 while no request has come. The ScriptError leaves "main" as a
    // script's own error would, so runMain() treats it as a failed run.
    if (const int signal = terminationSignal()) {
        throw ScriptError(qstringToAnsi(QStringLiteral(u"Die Installation wurde abgebrochen (%1).")
                                            .arg(QString::fromLatin1(signalName(signal)))));
    }
}

// Empty when the package has no script node or no digest stored for it; load() then skips the
// comparison.
std::optional<std::string> scriptDigest(const TXML& package) {
    const TXMLNode* script = package.FindAttribute(package.Root(), kScriptPath);
    return script ? storedDigest(package, *script) : std::nullopt;
}

}  // namespace

// Members are built in the order of their declaration in the class: the interpreter takes
// scriptMessages_, and installActions_ takes XML1 and uninstallList_, so these must stay declared
// before them. The OnInitialize callback captures `this`, so the host has to stay at its address.
InstallerHost::InstallerHost(MessageSink& messages)
    : messages_(messages),
      scriptMessages_(messages,
                      [](int line, std::string_view text) {
                          std::fprintf(stderr, "installer: Skriptzeile %d: %s\n", line,
                                       messageLine(text, "").substr(3).c_str());
                      }),
      CInterpreter1(scriptMessages_),
      textFunctions_(messages),
      installActions_(XML1, uninstallList_, messages) {
    scriptMessages_.watch(CInterpreter1);
    hostLibrary_.add(textFunctions_.functions());
    hostLibrary_.add(installFunctions(installActions_));
    hostLibrary_.add(questionFunctions(messages_));
    hostLibrary_.add(exitFunctions());
    // The library is read when this callback runs, so functions that addFunctions() brings later
    // are registered too.
    CInterpreter1.OnInitialize = [this](TCInterpreter& interpreter) {
        registerCatalogue(hostLibrary_, interpreter);
    };
    CInterpreter1.OnExecuteCustomFunction = [execute = hostLibrary_.executor()](
                                                TCInterpreter& interpreter, std::string_view code,
                                                tScope& stack, tErgebnis& result) {
        throwIfTerminationRequested();
        execute(interpreter, code, stack, result);
    };
    // A script that loops without calling a host function notices the request as well.
    CInterpreter1.setInterruptionCheck(throwIfTerminationRequested);
    // Pause keeps the windows still, as a sleep does, but not a request to end the run.
    textFunctions_.setPause([](std::chrono::milliseconds duration) {
        sleepUnlessTerminated(duration);
        throwIfTerminationRequested();
    });
}

void InstallerHost::addFunctions(std::vector<HostFunction> functions) {
    hostLibrary_.add(std::move(functions));
}

std::optional<std::string> InstallerHost::load(const std::filesystem::path& packageFile) {
    // Done before the package is opened, so a killed run is undone even when this package then
    // turns out to be missing or damaged.
    undoAbandonedRuns();
    std::string script;
    try {
        XML1.LoadFromFile(packageFile);
        script = XML1.GetText(XML1.Root(), kScriptPath);
        // A package without a digest passes here. One whose digest is not a well-formed SHA-256
        // fails just like one with a wrong digest. The test comes before LoadProgram, so a script
        // that does not match its digest never reaches the interpreter.
        if (const std::optional<std::string> digest = scriptDigest(XML1);
            digest && !(isSha256Hex(*digest) && sameSha256(*digest, sha256Hex(script)))) {
            return qstringToAnsi(
                QStringLiteral(u"Das Installationspaket \u201E%1\u201C ist besch\u00E4digt: "
                               u"Das Programm stimmt nicht mit seiner Pr\u00FCfsumme \u00FCberein.")
                    .arg(ansiToQString(displayPath(packageFile))));
        }
        CInterpreter1.LoadProgram(script);
    } catch (const TXMLError& error) {
        return packageErrorText(packageFile, error);
    } catch (const ScriptError& error) {
        return error.message();
    }
    // A run that does nothing must not look like a successful installation.
    const QString name = ansiToQString(displayPath(packageFile));
    if (script.find_first_not_of(" \t\r\n") == std::string::npos) {
        return qstringToAnsi(
            QStringLiteral(u"Das Installationspaket \u201E%1\u201C enth\u00E4lt kein Programm.").arg(name));
    }
    // The check looks for a function defined by the script itself; a host function called "main"
    // would not count. It needs the program loaded, so it has to follow LoadProgram.
    const std::vector<tFunctionEntry>& functions = CInterpreter1.engine().functions();
    if (std::none_of(functions.begin(), functions.end(),
                     [](const tFunctionEntry& entry) { return !entry.hostFlag && entry.name == "main"; })) {
        return qstringToAnsi(QStringLiteral(u"Das Programm des Installationspakets \u201E%1\u201C hat keine "
                                            u"Funktion \u201Emain\u201C.")
                                 .arg(name));
    }
    return std::nullopt;
}

void InstallerHost::undoAbandonedRuns() {
    const Recovery recovery = recoverAbandonedRuns();
    QString text;
    if (recovery.runsUndone > 0 || !recovery.problems.empty()) {
        text = QStringLiteral(
                   u"Eine Installation in %1 wurde abgebrochen, ehe sie fertig war. "
                   u"Ihre \u00C4nderungen wurden r\u00FCckg\u00E4ngig gemacht.")
                   .arg(ansiToQString(displayPath(prefixFolder())));
        if (!recovery.problems.empty()) {
            text = listed(text + QStringLiteral(u"\rNicht r\u00FCckg\u00E4ngig zu machen war:"),
                          recovery.problems);
        }
    }
    // Each set-aside entry follows after an empty line, or starts the text when there is nothing
    // to say about undone runs.
    for (const std::string& journal : recovery.setAside) {
        text += (text.isEmpty() ? QString() : QStringLiteral("\r\r")) + ansiToQString(journal);
    }
    if (!text.isEmpty()) {
        messages_.showMessage(qstringToAnsi(text), "Installation",
                              recovery.setAside.empty() ? MessageIcon::Information : MessageIcon::Warning,
                              MessageButtons::Ok);
    }
}

int InstallerHost::runMain() {
    InstallJournal journal;
    // The actions keep a pointer to this local journal, so each way out of the function sets it
    // back to null before the journal is committed or rolled back and then destroyed.
    installActions_.setJournal(&journal);
    try {
        tErgebnis result;
        CInterpreter1.CallFunction("main", CInterpreter1.GlobalScope(), result, "");
    } catch (const InstallerExit& exit) {
        // InstallerExit is caught ahead of the general handler, which would treat it as a failure
        // and throw instead of returning the status.
        logRun("Ende", QStringLiteral("ExitInstaller(%1, %2)")
                           .arg(exit.status())
                           .arg(QLatin1String(exit.undo() ? "true" : "false")));
        installActions_.setJournal(nullptr);
        // ExitInstaller(3, false) commits and returns 3; ExitInstaller(3, true) rolls back and
        // returns 3, unless rollback is switched off or the commit point has been reached, when
        // the changes are committed after all.
        if (!exit.undo() || !rollbackWanted() || journal.atCommitPoint()) {
            journal.commit();
        } else if (const std::vector<std::string> problems = journal.rollback(); !problems.empty()) {
            messages_.showMessage(
                qstringToAnsi(listed(QStringLiteral(u"Die \u00C4nderungen dieser Installation "
                                                    u"wurden r\u00FCckg\u00E4ngig gemacht, "
                                                    u"bis auf:"),
                                     problems)),
                "Installation", MessageIcon::Warning, MessageButtons::Ok);
        }
        return exit.status();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        installActions_.setJournal(nullptr);
        QString text = errorMessage(failure);
        // The order of the tests matters: rollback() is called, as part of the last condition,
        // only when neither the setting nor the commit point keeps the changes. Its problems stay
        // in scope for the else branch.
        if (!rollbackWanted()) {
            journal.commit();
            text +=
                QStringLiteral(u"\r\rDie \u00C4nderungen bis hierher bleiben erhalten (NIRQ_ROLLBACK=no).");
        } else if (journal.atCommitPoint()) {
            // What the person was told is installed stays installed.
            journal.commit();
            text += QStringLiteral(
                u"\r\rDie Installation war schon abgeschlossen (ihre Deinstallationsdaten sind "
                u"gespeichert) und bleibt erhalten.");
        } else if (const std::vector<std::string> problems = journal.rollback(); problems.empty()) {
            text += QStringLiteral(
                u"\r\rAlle \u00C4nderungen dieser Installation wurden r\u00FCckg\u00E4ngig "
                u"gemacht.");
        } else {
            text += listed(QStringLiteral(u"\r\rDie \u00C4nderungen dieser Installation wurden "
                                          u"r\u00FCckg\u00E4ngig gemacht, bis auf:"),
                           problems);
        }
        // A script error stays one, so that callers can tell it from the rest.
        try {
            // Throwing the stored error again is how its type is found out. The replacement holds
            // the extended text: a ScriptError in Windows-1252, another error in UTF-8, as
            // toStdString() gives it.
            std::rethrow_exception(failure);
        } catch (const ScriptError&) {
            throw ScriptError(qstringToAnsi(text));
        } catch (...) {
            throw std::runtime_error(text.toStdString());
        }
    }
    installActions_.setJournal(nullptr);
    journal.commit();
    return 0;
}

void reportEndedRun(MessageSink& messages, const QString& text, int line) {
    QString shown = withRealFolders(text);
    // The pair has to be replaced first: "a\r\nb" becomes "a\nb", while replacing single carriage
    // returns first would give "a\n\nb".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    logRun("Fehler", line > 0 ? QStringLiteral("Skriptzeile %1: %2").arg(line).arg(shown) : shown);
    if (line > 0) {
        std::fprintf(stderr, "installer: Skriptzeile %d: %s\n", line, shown.toUtf8().constData());
        messages.note(std::to_string(line), "Skriptzeile");
    } else {
        std::fprintf(stderr, "installer: %s\n", shown.toUtf8().constData());
    }
}

}  // namespace nirq
