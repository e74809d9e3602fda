/*
 * Turns the installer's arguments into one InstallerCommandLine and supplies the help and version
 * texts. The parser goes from left to right and stops at the first help or version request or the
 * first error, so the order of arguments decides which one wins. It prints nothing and opens no
 * file; the caller acts on the returned action, paths and error text.
 */
#include "installer/commandline.h"

#include <string_view>

#include "platform/suite.h"

namespace nirq {

namespace {

constexpr const char* kUsage =
    "Aufruf: installer [--package PAKET] [--log DATEI]\n"
    "\n"
    "F\u00fchrt das Installationsskript eines Pakets aus: ohne Angabe das Paket setup.nqsp im Ordner\n"
    "des Programms, mit --package die Datei PAKET (zum Ausprobieren eines Pakets).\n"
    "\n"
    "  --package PAKET  ein anderes Paket ausf\u00fchren als das neben dem Programm\n"
    "  --log DATEI      das Protokoll des Laufs in DATEI schreiben (Vorgabe: NIRQ_LOG, sonst\n"
    "                   eine neue Datei im Ordner logs des Pr\u00e4fixes)\n"
    "  --help           diese Hilfe zeigen und nichts installieren\n"
    "  --version        die Version zeigen und nichts installieren\n"
    "\n"
    "Umgebung:\n"
    "  NIRQ_MESSAGES=DATEI  unbeaufsichtigt: Meldungen nicht zeigen, sondern als Zeilen an DATEI\n"
    "                       anh\u00e4ngen und sofort beantworten\n"
    "  NIRQ_ANSWER=yes|no   die Antwort auf Ja/Nein-Fragen dabei (Vorgabe: yes)\n"
    "  NIRQ_FOLDER=ORDNER   die Antwort des Ordnerdialogs dabei, oder cancel (Vorgabe: der\n"
    "                       aktuelle Ordner)\n"
    "  NIRQ_CLICKS=DATEI    die Klicks f\u00fcr die Fenster des Skripts, ein Steuerelement je Zeile\n"
    "  NIRQ_LOG=DATEI       das Protokoll des Laufs, wenn --log fehlt\n"
    "  NIRQ_PREFIX=ORDNER   wohin Laufwerke (C:\\...) und die Registrierung abgebildet werden\n"
    "                       (Vorgabe: $XDG_DATA_HOME/nirq oder ~/.local/share/nirq)\n"
    "\n"
    "Status: 0, wenn das Skript zu Ende lief; 1, wenn das Paket fehlt oder besch\u00e4digt ist oder\n"
    "ein Fehler das Skript beendete; 2 bei einem falschen Aufruf oder unbrauchbaren\n"
    "Einstellungen f\u00fcr einen unbeaufsichtigten Lauf; sonst der Status, mit dem das Skript\n"
    "den Installer beendete (ExitInstaller, 3 beim Abbrechen des Demos).\n"
    "\n"
    "Pakete baut nqsp, Skripte pr\u00fcft nqscript --check.\n";

}  // namespace

std::string installerUsage() {
    // kUsage is a plain char pointer, so this + relies on furtherReading returning a string
    // object.
    return kUsage +
           furtherReading({"README.md", "packages.md", "language.md"}, {"installer", "nqsp", "nqscript"});
}

std::string installerVersionText() {
    return "Nirq-Installer " + std::string(suiteVersion()) + "\n";
}

InstallerCommandLine parseInstallerCommandLine(int argc, const char* const* argv) {
    InstallerCommandLine line;
    // Changes the shared `line` and returns a copy of it, so paths read before the error are still
    // filled in.
    const auto fail = [&line](std::string error) {
        line.action = InstallerCommandLine::Action::Error;
        line.error = std::move(error);
        return line;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            // Returns at once: "--help --foo" shows the help, while "--foo --help" has already
            // failed at the first argument.
            line.action = InstallerCommandLine::Action::Help;
            return line;
        }
        if (argument == "--version") {
            line.action = InstallerCommandLine::Action::Version;
            return line;
        }
        if (argument == "--package") {
            // An empty value, as an unset shell variable in quotes produces, counts as missing. A
            // value that begins with a dash is accepted, so "--package --help" names a file called
            // "--help".
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                return fail("--package braucht den Namen einer Paketdatei.");
            }
            if (line.package) {
                return fail("--package darf nur einmal stehen.");
            }
            // Made absolute here, so a later change of the working directory cannot redirect a
            // relative path. The ++i consumes the value, which would otherwise be rejected as an
            // unknown argument in the next round.
            line.package = std::filesystem::absolute(argv[++i]);
        } else if (argument == "--log") {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                return fail("--log braucht den Namen einer Datei.");
            }
            // The value is checked first, so a second --log without a name reports the missing
            // name and not the repetition.
            if (line.log) {
                return fail("--log darf nur einmal stehen.");
            }
            line.log = std::filesystem::absolute(argv[++i]);
        } else if (argument.starts_with("--") || !argument.starts_with("-") || argument == "-") {
            // Catches unknown double-dash options, plain words, the empty argument and a lone
            // dash. Other single-dash arguments pass without a message because they may be meant
            // for Qt.
            return fail("Unbekanntes Argument \u201e" + std::string(argument) + "\u201c.");
        } else if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("-")) {
            // Skipped only if the next word has no leading dash, so in "-x --log f" the --log is
            // still read. A plain word after any single-dash option is taken as its value and not
            // reported.
            ++i;  // the value of Qt's option, as in "-platform offscreen"
        }
    }
    return line;
}

}  // namespace nirq
