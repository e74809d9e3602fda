#include "game/gui/schollixapp.h"

#include <QApplication>
#include <QSessionManager>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/gui/autoplay.h"
#include "game/gui/beendensignale.h"
#include "game/gui/formmain.h"
#include "game/gui/spieloptionen.h"
#include "game/highscoreort.h"
#include "platform/codepage.h"
#include "platform/consolemessages.h"
#include "platform/handlerguard.h"
#include "platform/messagebox.h"
#include "platform/unattended.h"
#include "platform/windowsystem.h"

namespace nirq {

namespace {

constexpr const char* Aufruf = "Aufruf: schollix [--autoplay SEKUNDEN] [--seed ZAHL]\n";

struct Optionen {
    std::optional<int> Autoplay;
    std::optional<std::uint32_t> Seed;
};

template <class Zahl>
std::optional<Zahl> ZahlLesen(std::string_view text) {
    Zahl wert{};
    const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
    if (fehler != std::errc() || ende != text.data() + text.size()) {
        return std::nullopt;
    }
    return wert;
}

bool HilfeVerlangt(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h") {
            return true;
        }
    }
    return false;
}

// Nullopt after a message on standard error.
std::optional<Optionen> OptionenLesen(int argc, char** argv) {
    Optionen optionen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if ((name != "--autoplay" && name != "--seed") || i + 1 >= argc) {
            std::fprintf(stderr, "schollix: unbekannte oder unvollständige Angabe \"%s\"\n%s", argv[i],
                         Aufruf);
            return std::nullopt;
        }
        const std::string_view wert = argv[++i];
        if (name == "--autoplay") {
            optionen.Autoplay = ZahlLesen<int>(wert);
            if (!optionen.Autoplay || *optionen.Autoplay < 1) {
                std::fprintf(stderr,
                             "schollix: --autoplay braucht eine Zahl von Sekunden ab 1, nicht \"%s\"\n",
                             argv[i]);
                return std::nullopt;
            }
        } else {
            optionen.Seed = ZahlLesen<std::uint32_t>(wert);
            if (!optionen.Seed) {
                std::fprintf(stderr,
                             "schollix: --seed braucht eine Zahl von 0 bis 4294967295, nicht \"%s\"\n",
                             argv[i]);
                return std::nullopt;
            }
        }
    }
    return optionen;
}

}  // namespace

void SchollixAnwendungEinrichten() {
    QApplication::setApplicationName(QStringLiteral("schollix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("schollix"));
    useGermanQtTexts();
}

int runSchollix(int argc, char** argv) {
    // The usage needs no display.
    if (HilfeVerlangt(argc, argv)) {
        std::fputs(Aufruf, stdout);
        return 0;
    }
    // Qt ends the process where it finds no display; say why instead.
    if (const std::optional<std::string> missing = missingDisplay()) {
        std::fprintf(stderr, "schollix: %s.\n", missing->c_str());
        return 2;
    }
    dropWindowlessPlatformNotes();
    WindowSystemStart starting("schollix", ".");
    QApplication app(argc, argv);
    starting.started();
    const std::optional<Optionen> optionen = OptionenLesen(argc, argv);
    if (!optionen) {
        return 2;
    }
    SchollixAnwendungEinrichten();

    const UnattendedSetup unbeaufsichtigt = unattendedSetupFromEnvironment();
    if (!unbeaufsichtigt.error.empty()) {
        std::fprintf(stderr, "schollix: %s\n", unbeaufsichtigt.error.c_str());
        return 2;
    }
    // A game that plays by itself waits for nobody: its boxes become lines on standard error,
    // unless NIRQ_MESSAGES records them.
    ConsoleMessages konsole(stderr);
    MessageSink* sink = unbeaufsichtigt.sink.get();
    if (sink == nullptr && optionen->Autoplay) {
        sink = &konsole;
    }
    const ScopedApplicationMessages meldungen(sink);

    TformMain::Einstellungen einstellungen;
    einstellungen.Programmordner = QCoreApplication::applicationDirPath().toStdString();
    einstellungen.Datenordner = THighscoreOrt::Fuer(einstellungen.Programmordner).Datenordner;
    einstellungen.Seed = optionen->Seed.value_or(TZufall::SeedAusUhr());
    // The game playing itself leaves the player's options alone.
    if (!optionen->Autoplay) {
        einstellungen.Optionendatei = tSpieloptionen::Standarddatei();
    }
    TformMain formMain(einstellungen);
    if (optionen->Autoplay) {
        formMain.AutomatischPausieren1->setChecked(false);  // nobody would end the pause
    }

    // Signals and the end of the session must not cost a result: the window closes as usual,
    // or, where the session manager wants the program to stay, the table is saved at once.
    TBeendenSignale signale([&formMain] { ProgrammBeenden(formMain); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &formMain,
                     guarded([&formMain](QSessionManager&) { formMain.Sichern(); }));

    formMain.show();
    std::unique_ptr<TAutoplay> autoplay;
    if (optionen->Autoplay) {
        autoplay = std::make_unique<TAutoplay>(formMain, *optionen->Autoplay, stdout);
    }
    try {
        return execApplication();
    } catch (...) {
        // An error that no handler dealt with ends the game; the window still closes the normal
        // way, so the highscore table is saved.
        applicationMessages().showMessage(qstringToAnsi(errorMessage(std::current_exception())), "Fehler",
                                          MessageIcon::Error, MessageButtons::Ok);
        formMain.close();
        return 1;
    }
}

}  // namespace nirq
