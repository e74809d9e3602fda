// nqsp: builds and inspects setup packages.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "commands.h"
#include "platform/suite.h"

namespace {

using namespace nirq::nqsp;

constexpr const char* kUsage =
    "Aufruf:\n"
    "  nqsp build --script DATEI [--file KENNUNG=DATEI ...] [--dir ORDNER ...]\n"
    "             [--strict | --force] -o PAKET\n"
    "      baut ein Paket aus dem Skript und den Dateien, in der angegebenen Reihenfolge;\n"
    "      --dir nimmt jede Datei unter ORDNER mit ihrem relativen Pfad als Kennung auf.\n"
    "      Ein Skript in UTF-8 (mit BOM, oder g\u00fcltiges UTF-8 mit Zeichen au\u00dferhalb von\n"
    "      ASCII) kommt als Windows-1252 ins Paket, jedes andere Byte f\u00fcr Byte.\n"
    "      Das Skript wird vorher gepr\u00fcft wie mit nqscript --check, dazu jede Kennung und\n"
    "      jeder Paketpfad, die es w\u00f6rtlich nennt, gegen die Dateien des Pakets; jeder Fund\n"
    "      erscheint als DATEI:ZEILE:SPALTE: error|warning: TEXT auf der Standardfehlerausgabe.\n"
    "      Ein Fehler (error) verhindert das Paket, Warnungen nicht. --force baut trotz\n"
    "      Fehlern; mit --strict verhindert auch jede Warnung das Paket.\n"
    "  nqsp list PAKET              zeigt den Baum: Elemente, Attribute, Gr\u00f6\u00dfen\n"
    "  nqsp get PAKET PFAD          gibt die Bytes des Attributs aus (z. B. xml.program.text)\n"
    "  nqsp count PAKET PFAD        z\u00e4hlt Elemente (z. B. xml.binfiles.file)\n"
    "  nqsp extract PAKET ORDNER    packt jede eingebettete Datei unter ihrer Kennung aus\n"
    "  nqsp --help                  zeigt diese Hilfe\n"
    "  nqsp --version               zeigt die Version\n"
    "\n"
    "Status: 0 bei Erfolg; 1 bei einem besch\u00e4digten oder fehlenden Paket, einem Pfad, der\n"
    "nichts bezeichnet (get), einer Datei, die nicht gelesen oder geschrieben werden kann, oder\n"
    "einem Fehler im Skript (mit --strict: einem Fund); 2 bei einem Aufruf, den nqsp nicht\n"
    "versteht. Scheitert build, wird kein Paket geschrieben; ein vorhandenes bleibt, wie es ist.\n"
    "\n";

// Appends the pointers to further reading at run time, so the help command and usage errors show
// the same text.
std::string usage() {
    return kUsage + nirq::furtherReading({"packages.md", "language.md"}, {"nqsp", "nqscript"});
}

// Kept apart from 1, so a calling script can tell a mistyped call from a bad package or file.
constexpr int kUsageError = 2;

// Returns the status as well as printing, so a caller can leave with `return usageError(...)` in
// one step.
int usageError(const std::string& message) {
    std::cerr << "nqsp: " << message << "\n" << usage();
    return kUsageError;
}

// Collects the options in one pass and checks how they fit together afterwards, so they may come
// in any order. Parsing starts at index 2, behind the program name and the command. A repeated
// --script or -o replaces the earlier value, while --file and --dir add up in the order typed.
int runBuild(int argc, char** argv) {
    BuildOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--strict" || option == "--force") {
            (option == "--strict" ? options.strict : options.force) = true;
            continue;
        }
        const bool known = option == "--script" || option == "-o" || option == "--output" ||
                           option == "--dir" || option == "--file";
        // Checked before the value is fetched, so a mistyped last option is reported as unknown
        // and not as lacking a value.
        if (!known) {
            return usageError("Unbekannte Option \u201e" + std::string(option) + "\u201c.");
        }
        // Keeps `argv[++i]` below inside the arguments. The next argument is taken as the value
        // whatever it looks like: `-o --strict` names an output called "--strict" and does not
        // switch strict on.
        if (i + 1 >= argc) {
            return usageError("Die Option \u201e" + std::string(option) + "\u201c braucht einen Wert.");
        }
        const std::string value = argv[++i];
        if (option == "--script") {
            options.script = value;
        } else if (option == "-o" || option == "--output") {
            options.output = value;
        } else if (option == "--dir") {
            // A folder has no id of its own, hence the empty one.
            options.sources.push_back({BuildSource::Kind::Folder, {}, value});
        } else {
            // Splits at the first "=", so a path may contain that character but an id may not:
            // "a=b=c" gives the id "a" and the path "b=c".
            const std::size_t equals = value.find('=');
            // Both halves must be non-empty: "=x" has its "=" at 0, and in "a=" the position after
            // it, 2, equals the size.
            if (equals == std::string::npos || equals == 0 || equals + 1 == value.size()) {
                return usageError("--file erwartet KENNUNG=DATEI, nicht \u201e" + value + "\u201c.");
            }
            options.sources.push_back(
                {BuildSource::Kind::File, value.substr(0, equals), value.substr(equals + 1)});
        }
    }
    // An empty value such as `-o ""` is refused here too, just like a missing option.
    if (options.script.empty() || options.output.empty()) {
        return usageError("build braucht --script und -o.");
    }
    if (options.strict && options.force) {
        return usageError("--strict und --force schlie\u00dfen einander aus.");
    }
    return buildPackage(options);
}

// Picks the command and checks the number of arguments before a package is touched. Help and
// version come first and ignore further arguments; build parses its own list because its length
// varies.
int run(int argc, char** argv) {
    if (argc < 2) {
        return usageError("Kein Befehl angegeben.");
    }
    const std::string_view command = argv[1];
    if (command == "-h" || command == "--help" || command == "help") {
        // Help that was asked for goes to standard output with status 0, whereas usageError sends
        // the same text to standard error.
        std::cout << usage();
        return 0;
    }
    if (command == "--version") {
        std::cout << nirq::versionLine("nqsp");
        return 0;
    }
    if (command == "build") {
        return runBuild(argc, argv);
    }
    // Tested ahead of the argument count, so an unknown command is named as such. It also
    // guarantees that the last return of this function is reached for extract alone; a new command
    // has to be added here and get its own branch below.
    const bool known = command == "list" || command == "get" || command == "count" || command == "extract";
    if (!known) {
        return usageError("Unbekannter Befehl \u201e" + std::string(command) + "\u201c.");
    }
    // argc includes the program name and the command: "nqsp list PAKET" makes 3, and the other
    // commands take one argument more.
    const int expected = command == "list" ? 3 : 4;
    if (argc != expected) {
        return usageError(std::string(command) + ": falsche Zahl von Argumenten.");
    }
    if (command == "list") {
        return listPackage(argv[2]);
    }
    if (command == "get") {
        return getAttribute(argv[2], argv[3]);
    }
    if (command == "count") {
        return countElements(argv[2], argv[3]);
    }
    return extractPackage(argv[2], argv[3]);
}

}  // namespace

// The last stop for exceptions: what loadPackage does not catch, or what a command throws later,
// ends as a message and status 1 instead of terminating the program.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {  // a damaged package or a bad index in a path
        std::cerr << "nqsp: " << error.what() << "\n";
        return 1;
    }
}
