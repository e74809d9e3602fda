// nqscript: runs or checks scripts of the installer's script language, for package authors and
// black-box tests.
//
// nqscript FILE [FUNCTION] loads FILE as a package would hold it (a UTF-8 file converted to
// Windows-1252), registers the text, number and diagnostic functions, calls FUNCTION (default
// "main") with no arguments, and writes to standard output every message box as
// "[CAPTION] TEXT" and at the end "=> TYPE VALUE". The installer's other functions (windows,
// files, links, registry) end the run at their first call: without the installer's windows a
// wizard would wait forever for a click. Exit status: 0 when the call returned, 1 when an error
// ended the run (its message on standard error, after the file and the script line where it
// happened) or the file cannot be converted, 2 when the file cannot be read.
//
// nqscript --check [--strict] FILE... checks scripts without running them (check_command.h).
// nqscript --help and --version answer and run nothing.
#include <QString>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "check_command.h"
#include "installer/hostcatalogue.h"
#include "platform/codepage.h"
#include "platform/consolemessages.h"
#include "platform/messages.h"
#include "platform/suite.h"
#include "script/check/script_encoding.h"
#include "script/error_lines.h"
#include "script/interpreter.h"
#include "script/text_functions.h"
#include "script_file.h"

namespace {

std::string utf8(std::string_view ansi) {
    return nirq::ansiToQString(ansi).toUtf8().toStdString();
}

constexpr const char* kUsage =
    "Aufruf:\n"
    "  nqscript DATEI [FUNKTION]\n"
    "      l\u00e4dt das Skript DATEI und ruft FUNKTION (ohne Angabe: main) ohne Argumente auf.\n"
    "      Jede Meldung erscheint als Zeile \u201e[TITEL] TEXT\u201c, am Ende das Ergebnis als\n"
    "      \u201e=> TYP WERT\u201c. Es gibt die Text-, Zahl- und Diagnosefunktionen des Installers\n"
    "      (print, length, substr, ...); seine Fenster-, Datei-, Verkn\u00fcpfungs- und\n"
    "      Registry-Funktionen beenden den Lauf beim ersten Aufruf mit einer Meldung, denn sie\n"
    "      brauchen den Installer. Ein Skript in UTF-8 l\u00e4uft so, wie es als Windows-1252 im\n"
    "      Paket st\u00fcnde. Status: 0, wenn der Aufruf zur\u00fcckkehrt; 1, wenn ein Fehler den\n"
    "      Lauf beendet (seine Meldung als DATEI:ZEILE: TEXT auf der Standardfehlerausgabe)\n"
    "      oder DATEI sich nicht in Windows-1252 umwandeln l\u00e4sst; 2, wenn DATEI nicht\n"
    "      lesbar ist.\n"
    "\n"
    "  nqscript --check [--strict] DATEI...\n"
    "      pr\u00fcft Skripte, ohne sie auszuf\u00fchren, gegen die Regeln der Sprache und die\n"
    "      Funktionen des Installers und meldet jeden Fund als Zeile\n"
    "      \u201eDATEI:ZEILE:SPALTE: error|warning: TEXT\u201c. Status: 0 ohne Fehler, 1 bei einem\n"
    "      Fehler (mit --strict: bei jedem Fund), 2, wenn eine DATEI nicht lesbar ist.\n"
    "\n"
    "  nqscript --help | --version\n"
    "      zeigt diese Hilfe oder die Version.\n"
    "\n";

std::string usage() {
    return kUsage + nirq::furtherReading({"language.md"}, {"nqscript"});
}

int usageError(const char* message) {
    std::fprintf(stderr, "nqscript: %s\n%s", message, usage().c_str());
    return 2;
}

std::string valueText(const nirq::tErgebnis& value) {
    using nirq::ScriptType;
    switch (value.typeCode) {
        case ScriptType::Int:
            return std::to_string(value.intValue);
        case ScriptType::String:
            return utf8(value.stringValue.view());
        case ScriptType::Bool:
            return std::string(nirq::BoolToText(value.boolValue));
        case ScriptType::Float: {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.15g", value.floatValue);
            return buffer;
        }
        default:
            return {};
    }
}

// Every function of the installer that the text library lacks, as one that ends the run at
// once: under nqscript no window opens and no click comes, so a wizard's loop would never end.
void addInstallerOnlyFunctions(nirq::HostLibrary& library) {
    for (const nirq::HostSignature& signature : nirq::hostCatalogue()) {
        if (library.find(signature.name)) {
            continue;
        }
        const std::string name(signature.name);
        library.add(nirq::bindHostFunction(signature, [name](nirq::HostCall&) {
            throw nirq::ScriptError("\x84" + name +
                                    "\x93 braucht den Installer: nqscript f\xFChrt nur die Text-, Zahl- und "
                                    "Diagnosefunktionen aus. Pr\xFC"
                                    "fen Sie das Skript mit nqscript --check "
                                    "und probieren Sie es mit dem Installer aus.");
        }));
    }
}

int runScript(const char* file, const std::string& function) {
    std::string bytes;
    if (!nirq::readScriptFile(file, bytes)) {
        std::fprintf(stderr, "nqscript: %s kann nicht gelesen werden.\n", file);
        return 2;
    }
    nirq::DecodedScript decoded = nirq::DecodeScriptFile(bytes);
    if (decoded.error) {
        std::fprintf(stderr, "%s\n", nirq::FormatFinding(file, *decoded.error).c_str());
        return 1;
    }
    const std::string program = std::move(decoded.text);

    // A run-time error box does not end the run; its script line goes to standard error,
    // "FILE:LINE: TEXT" (line breaks as \n), as editors read it.
    nirq::ConsoleMessages console(stdout);
    nirq::ScriptErrorLines messages(console, [file](int line, std::string_view text) {
        std::fprintf(stderr, "%s:%d: %s\n", file, line, nirq::messageLine(text, "").substr(3).c_str());
    });
    nirq::TCInterpreter interpreter(messages);
    messages.watch(interpreter);
    nirq::TextFunctions textFunctions(messages);
    nirq::HostLibrary library;
    library.add(textFunctions.functions());
    addInstallerOnlyFunctions(library);
    library.attach(interpreter);

    nirq::tErgebnis result;
    try {
        interpreter.LoadProgram(program);
        interpreter.CallFunction(function, interpreter.GlobalScope(), result, "");
    } catch (const nirq::ScriptError& error) {
        std::fflush(stdout);
        // "FILE:LINE: message", as editors read it, when a statement was running.
        if (const int line = interpreter.statementLine(); line > 0) {
            std::fprintf(stderr, "%s:%d: ", file, line);
        }
        std::fprintf(stderr, "%s\n", utf8(error.message()).c_str());
        return 1;
    }
    std::string type;
    nirq::TypeName(result.typeCode, type);
    std::printf("=> %s %s\n", type.c_str(), valueText(result).c_str());
    return 0;
}

int runCheck(int argc, char** argv) {
    bool strict = false;
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--strict") {
            strict = true;
        } else if (argument.starts_with("-") && argument != "-") {
            return usageError(("Unbekannte Option \u201e" + std::string(argument) + "\u201c.").c_str());
        } else {
            files.emplace_back(argument);
        }
    }
    if (files.empty()) {
        return usageError("--check braucht mindestens eine Datei.");
    }
    return nirq::checkScripts(files, strict);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (first == "--version") {
        std::fputs(nirq::versionLine("nqscript").c_str(), stdout);
        return 0;
    }
    if (first == "--check") {
        return runCheck(argc, argv);
    }
    if (argc < 2 || argc > 3) {
        return usageError("Falsche Zahl von Argumenten.");
    }
    if (first.starts_with("--")) {
        return usageError(("Unbekannte Option \u201e" + std::string(first) + "\u201c.").c_str());
    }
    return runScript(argv[1], argc == 3 ? argv[2] : "main");
}
