#include "game/spielablauf.h"

#include <QString>
#include <exception>

#include "platform/codepage.h"

namespace nirq {

namespace {

// Texts of the boxes, Windows-1252.
constexpr std::string_view FrageTitel = "Frage";
constexpr std::string_view NeuesSpielFrage =
    "Es l\xE4uft bereits ein Spiel. M\xF6"
    "chten Sie es abbrechen und neu starten?";
constexpr std::string_view BeendenFrage =
    "Es l\xE4uft noch ein Spiel. M\xF6"
    "chten Sie es abbrechen und Schollix beenden?";
constexpr std::string_view SoundTitel = "Sound-Engine";
constexpr std::string_view SoundsystemText =
    "Das Sound-System meldete einen Fehler. Sie werden keine Kl\xE4nge in Schollix h\xF6ren k\xF6nnen.\r"
    "Ist die Tonausgabe richtig eingerichtet?";

// The y position of the bonus pop-ups: over the bottom row of the board.
constexpr int BonuszeileY = 305;
// The two message lines of a finished bonus stand this far above and below the centre.
constexpr int MeldungsAbstand = 20;

}  // namespace

TSpielablauf::TSpielablauf(Spielfenster& fenster, MessageSink& meldungen, Zufallsquelle& zufall,
                           std::filesystem::path programmordner, THighscoreOrt ort, SteinBilder bilder)
    : FFenster(fenster),
      FMeldungen(meldungen),
      FZufall(zufall),
      FProgrammordner(std::move(programmordner)),
      FOrt(std::move(ort)),
      FBilder(std::move(bilder)),
      FSpiel(zufall),
      FHighscore(FOrt.Lesen(), meldungen),
      FPuffer(Spielflaeche, QImage::Format_RGB32),
      FBildschirm(Spielflaeche, QImage::Format_RGB32) {
    FPuffer.fill(Qt::black);
    FBildschirm.fill(Qt::black);
    FSequenzen.LeinwandSetzen(&FBildschirm, &FPuffer, [this] { FFenster.BildZeigen(); });
    FSequenzen.BannerendeSetzen([this] { AbkassierenStarten(); });
}

void TSpielablauf::SoundsystemAusgefallen() {
    FMeldungen.showMessage(SoundsystemText, SoundTitel, MessageIcon::Error, MessageButtons::Ok);
    FSoundAus = true;
}

void TSpielablauf::SpieleSound(int nummer) {
    if (FSoundAus || nummer < 1 || nummer > Soundanzahl) {
        return;
    }
    const auto index = static_cast<std::size_t>(nummer - 1);
    try {
        FFenster.SoundAbspielen(FProgrammordner / "sounds" / Sounddateien[index]);
    } catch (const std::exception& fehler) {
        // A missing or broken sound file must not stop the game: the handler goes on as if the
        // sound had played, and the player hears of each broken sound once.
        if (!FSoundGemeldet[index]) {
            FSoundGemeldet[index] = true;
            FMeldungen.showMessage(qstringToAnsi(QString::fromUtf8(fehler.what())), SoundTitel,
                                   MessageIcon::Error, MessageButtons::Ok);
        }
    }
}

void TSpielablauf::FormShow() {
    FHighscore.DateiSetzen(FOrt.Lesen());
    FHighscore.HighscoreLaden();
    FHighscoreGeladen = true;
    FBannernummer = 0;
    BannerWechseln();
    FSpiel.Programmstart();
    FZustand = Spielzustand::KeinSpiel;
    PufferZeichnen();
    FFenster.AnzeigeSetzen(Anzeige::Spaltenziel, FSpiel.Spaltenziel);
    FFenster.AnzeigeSetzen(Anzeige::Spalten, FSpiel.Spalten);
    FEingabesperre = false;
    PaintBox1Paint();
}

void TSpielablauf::FormClose() {
    if (!FHighscoreGeladen) {
        return;  // the table was never read: saving it would replace the file with the default
    }
    if (FOffenerEintrag) {
        // The window closes while the game waits to ask for the name: the result is not lost.
        const tOffenerEintrag eintrag = *FOffenerEintrag;
        FOffenerEintrag.reset();
        FHighscore.HighscoreEintragen(FFenster.Spielername(), eintrag.Punkte, eintrag.Level);
    }
    FHighscore.DateiSetzen(FOrt.Schreiben());
    FHighscore.HighscoreSpeichern();
}

void TSpielablauf::NeuesSpiel1Click() {
    if (FZustand != Spielzustand::KeinSpiel &&
        FMeldungen.showMessage(NeuesSpielFrage, FrageTitel, MessageIcon::Question, MessageButtons::YesNo) !=
            MessageAnswer::Yes) {
        return;
    }
    NeuesSpielStarten();
}

bool TSpielablauf::Beenden1Click() {
    return FZustand == Spielzustand::KeinSpiel ||
           FMeldungen.showMessage(BeendenFrage, FrageTitel, MessageIcon::Question, MessageButtons::YesNo) ==
               MessageAnswer::Yes;
}

void TSpielablauf::NeuesSpielStarten() {
    FSpiel.NeuesSpiel();
    FZustand = Spielzustand::Laeuft;
    PufferZeichnen();
    FFenster.AnzeigeSetzen(Anzeige::Spaltenziel, FSpiel.Spaltenziel);
    FFenster.AnzeigeSetzen(Anzeige::Spalten, FSpiel.Spalten);
    FFenster.AnzeigeSetzen(Anzeige::Punkte, FSpiel.Punkte);
    FEingabesperre = false;
    FSequenzen.Leeren();
    PaintBox1Paint();
}

void TSpielablauf::BannerWechseln() {
    int neu = 1;
    switch (FBannernummer) {
        case 1:
            neu = FZufall.Random(2) == 0 ? 2 : 3;
            break;
        case 2:
            neu = FZufall.Random(2) == 0 ? 1 : 3;
            break;
        case 3:
            neu = FZufall.Random(2) == 0 ? 1 : 2;
            break;
        default:
            neu = FZufall.Random(3) + 1;
            break;
    }
    FBannernummer = neu;
    FFenster.BannerZeigen(neu);
}

void TSpielablauf::PaintBox1MouseDown(int x, int y) {
    if (FEingabesperre) {
        return;
    }
    if (FZustand == Spielzustand::Laeuft) {
        const tKlick klick = FSpiel.Klick(ZelleBei(x, y));
        if (klick.Art == KlickArt::Daneben) {
            SpieleSound(SoundDaneben);
        } else if (klick.Art == KlickArt::Gruppe) {
            SpieleSound(SoundGruppe);
            if (klick.Stein == Gold) {
                FSequenzen.SequenzHinzufuegen(Punkteanzeige, x, y, {}, klick.Wert);
                SpieleSound(SoundKasse);
            }
            FFenster.AnzeigeSetzen(Anzeige::Punkte, FSpiel.Punkte);
            GruppeAbraeumenAnimiert(klick);
        }
    }
    if (FZustand == Spielzustand::WarteAufKlick) {
        FSequenzen.TextSequenzenLoeschen();
        FSpiel.NaechsterLevel();
        FZustand = Spielzustand::Laeuft;
        PufferZeichnen();
        PaintBox1Paint();
        FFenster.AnzeigeSetzen(Anzeige::Spalten, FSpiel.Spalten);
        FFenster.AnzeigeSetzen(Anzeige::Spaltenziel, FSpiel.Spaltenziel);
    }
}

void TSpielablauf::Timer1Timer() {
    if (FZustand != Spielzustand::Laeuft) {
        return;
    }
    if (FSpiel.StufeKomplett()) {
        FZustand = Spielzustand::StufeKomplett;
        BannerWechseln();
        FSequenzen.SequenzHinzufuegen(Stufenbanner, 0, 0, {}, 0);
        SpieleSound(SoundStufe);
        return;
    }
    FEingabesperre = true;
    SpieleSound(SoundEinschub);
    SpalteEinschiebenAnimiert();
    FFenster.AnzeigeSetzen(Anzeige::Spalten, FSpiel.Spalten);
    if (FSpiel.SpielVorbei()) {
        SpielEnde();
    }
    // Clicks made during the push reach the board now, while it is still locked, and are lost.
    FFenster.NachrichtenVerarbeiten();
    FEingabesperre = false;
    SteinschlagAnimiert();
}

void TSpielablauf::SpielEnde() {
    FZustand = Spielzustand::KeinSpiel;
    FSequenzen.SequenzHinzufuegen(Meldungszeile, 0, 0, QStringLiteral("Spiel beendet!"), 0);
    SpieleSound(SoundEnde);
    if (!FHighscore.KommtInDieListe(FSpiel.Punkte)) {
        return;
    }
    // The result of the game that has just ended, also if a new game starts during the pause.
    FOffenerEintrag = tOffenerEintrag{FSpiel.Punkte, FSpiel.Level};
    const std::uint32_t beginn = FFenster.Millisekunden();
    while (FFenster.Millisekunden() - beginn <= NamenspauseMs) {
        FFenster.NachrichtenVerarbeiten();
        FFenster.Warten(10);
    }
    NameUndListe();
}

void TSpielablauf::NameUndListe() {
    if (!FOffenerEintrag) {
        return;  // the window closed meanwhile and has entered the result
    }
    SpieleSound(SoundHighscore);
    const std::string name = FFenster.NameErfragen();
    if (!FOffenerEintrag) {
        return;
    }
    const tOffenerEintrag eintrag = *FOffenerEintrag;
    FOffenerEintrag.reset();
    FHighscore.HighscoreEintragen(name, eintrag.Punkte, eintrag.Level);
    FFenster.HighscoreZeigen();
}

void TSpielablauf::abkassiertimerTimer() {
    if (FZustand != Spielzustand::Abkassieren) {
        return;
    }
    const tAbkassierSchritt schritt = FSpiel.Abkassieren();
    if (schritt.BezahlteSpalte != 0) {
        SpieleSound(SoundKasse);
        FSequenzen.SequenzHinzufuegen(Punkteanzeige, Zellbreite * schritt.BezahlteSpalte, BonuszeileY, {},
                                      schritt.Betrag);
        FFenster.AnzeigeSetzen(Anzeige::Punkte, FSpiel.Punkte);
    }
    if (schritt.Fertig) {
        FZustand = Spielzustand::WarteAufKlick;
        FSequenzen.SequenzHinzufuegen(Meldungszeile, 0, -MeldungsAbstand,
                                      QStringLiteral("Klicken Sie mit der Maus,"), 0);
        FSequenzen.SequenzHinzufuegen(Meldungszeile, 0, MeldungsAbstand,
                                      QStringLiteral("um in den nächsten Level zu gelangen"), 0);
    }
}

void TSpielablauf::AbkassierenStarten() {
    FSpiel.AbkassierenBeginnen();
    FZustand = Spielzustand::Abkassieren;
}

void TSpielablauf::sequenztimerTimer() {
    FSequenzen.sequenztimerTimer(true);
}

void TSpielablauf::PufferZeichnen() {
    ZeichneSpielfeld(FPuffer, FSpiel.Spielfeld, FBilder);
}

void TSpielablauf::PaintBox1Paint() {
    FSequenzen.PaintBox1Paint();
}

}  // namespace nirq
