/*
 * Runs the turn sequence as a state machine: FZustand decides what a board click or a timer tick
 * may do, and the handlers move it on. A push tick either adds a column or, once the quota is met,
 * starts the banner; the end of the banner starts the bonus, and a click after the bonus starts
 * the next level. The rules live in FSpiel, which changes first; sounds, displays and effects then
 * follow from its results. The board is drawn into FPuffer, while FBildschirm is the image that is
 * shown. FPausiert and FEingabesperre block handlers independently of the state.
 */
#include "game/spielablauf.h"

#include <QPainter>
#include <QString>
#include <algorithm>
#include <exception>
#include <system_error>

#include "platform/codepage.h"

namespace nirq {

namespace {

// Texts of the boxes, Windows-1252.
constexpr std::string_view FrageTitel = "Frage";
// The literal is split after \xF6 because a hex escape takes in every hex digit that follows: the
// c of "chten" would become part of the character code.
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

// The folder path goes between this text and the next one, so the two \r set it apart from both.
constexpr std::string_view SoundordnerText = "Der Ordner mit den Kl\xE4ngen fehlt:\r";
constexpr std::string_view OhneKlaengeText = "\rSchollix spielt ohne Kl\xE4nge.";

// The y position of the bonus pop-ups: over the bottom row of the board.
constexpr int BonuszeileY = 305;
// The two message lines of a finished bonus stand this far above and below the centre.
constexpr int MeldungsAbstand = 20;

}  // namespace

// The initialisers rely on the declaration order of the members: FHighscore asks FOrt, not the
// parameter `ort`, which has been moved from by then. FSequenzen receives the addresses of both
// images and callbacks that hold `this`, so the object must stay where it was built.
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

// The checks come before the file is touched, so a switched-off sound can't raise an error box.
// Numbers outside 1..8 are ignored; number 3 reads index 2 of Sounddateien.
void TSpielablauf::SpieleSound(int nummer) {
    if (FSoundAus || !FKlaengeAn || nummer < 1 || nummer > Soundanzahl) {
        return;
    }
    const auto index = static_cast<std::size_t>(nummer - 1);
    try {
        FFenster.SoundAbspielen(FProgrammordner / "sounds" / Sounddateien[index]);
    } catch (const std::exception& fehler) {
        // A missing or broken sound file must not stop the game: the handler goes on as if the
        // sound had played.
        SoundfehlerMelden(index, fehler);
    }
}

void TSpielablauf::SoundfehlerMelden(std::size_t index, const std::exception& fehler) {
    // Without the folder every sound fails: one box says why, instead of one per file.
    const std::filesystem::path ordner = FProgrammordner / "sounds";
    // With an error code is_directory does not throw, which matters here because this already runs
    // inside a catch block. A folder that cannot be examined counts as missing.
    std::error_code pruefung;
    if (!std::filesystem::is_directory(ordner, pruefung)) {
        if (!FSoundordnerGemeldet) {
            // The flag is set before the box opens, so a sound that fails while the box is up does
            // not open a second one.
            FSoundordnerGemeldet = true;
            // The message texts are Windows-1252, so the path is converted to the same encoding
            // before the parts are joined.
            const std::string text = std::string(SoundordnerText) +
                                     qstringToAnsi(QString::fromStdString(ordner.string())) +
                                     std::string(OhneKlaengeText);
            FMeldungen.showMessage(text, SoundTitel, MessageIcon::Error, MessageButtons::Ok);
        }
        return;
    }
    // The player hears of each broken sound once.
    if (!FSoundGemeldet[index]) {
        FSoundGemeldet[index] = true;
        FMeldungen.showMessage(qstringToAnsi(QString::fromUtf8(fehler.what())), SoundTitel,
                               MessageIcon::Error, MessageButtons::Ok);
    }
}

void TSpielablauf::FormShow() {
    FHighscore.DateiSetzen(FOrt.Lesen());
    FHighscore.HighscoreLaden();
    FHighscoreGeladen = true;
    // With 0 no banner counts as shown, and BannerWechseln can pick from all three.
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
        // Clearing the entry also tells a SpielEnde still waiting further up the call stack that
        // the result is dealt with; NameUndListe then returns without asking.
        FOffenerEintrag.reset();
        FHighscore.HighscoreEintragen(FFenster.Spielername(), eintrag.Punkte, eintrag.Level);
    }
    HighscoreSichern();
}

// The read location is fetched before the table is switched to the write location, because the two
// may differ and saving needs both.
void TSpielablauf::HighscoreSichern() {
    const std::filesystem::path gelesen = FOrt.Lesen();
    FHighscore.DateiSetzen(FOrt.Schreiben());
    FHighscore.HighscoreSpeichern(gelesen);
}

// The state is tested first, so the question appears only when there is a game to lose. Banner,
// bonus and the wait for a click count as a running game too.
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

// A pause is ended first, so that the window's timers run again for the new game. The effects are
// emptied before the final paint, which would otherwise still have those of the old game to draw.
// An open highscore entry is left alone: it belongs to the game before.
void TSpielablauf::NeuesSpielStarten() {
    Fortsetzen();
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

// Each case draws only between the two other banners: with 2 showing, a draw of 0 gives 1 and a
// draw of 1 gives 3.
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

// The pause is tested before the lock, so a click can end a pause even while the board is locked.
// Pixel (95, 60) is column 3, row 2. A single stone gets no reaction at all, not even a sound.
void TSpielablauf::PaintBox1MouseDown(int x, int y) {
    if (FPausiert) {
        Fortsetzen();  // the click only ends the pause: the player has not seen the board
        return;
    }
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
            // Set for every group, not just gold, since other colours cost a point. Klick has
            // already booked the score, so the display changes before the removal animation
            // starts.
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
    if (FZustand != Spielzustand::Laeuft || FPausiert) {
        return;
    }
    // Tested before the push, so the last column stays in play for one full interval. From the
    // start values 2 and 18, sixteen ticks push a column and the seventeenth starts the banner.
    if (FSpiel.StufeKomplett()) {
        FZustand = Spielzustand::StufeKomplett;
        BannerWechseln();
        FSequenzen.SequenzHinzufuegen(Stufenbanner, 0, 0, {}, 0);
        SpieleSound(SoundStufe);
        return;
    }
    // The animation below blocks, and the board is halfway through a move meanwhile; the lock
    // makes PaintBox1MouseDown ignore clicks until the push is over.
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
    UeberlagerungAuffrischen();  // the board takes clicks again: the preview comes back
}

// The state becomes KeinSpiel before any events are handled, so timer ticks that arrive in the
// waiting loop find no running level and return at once.
void TSpielablauf::SpielEnde() {
    Fortsetzen();
    FZustand = Spielzustand::KeinSpiel;
    FSequenzen.SequenzHinzufuegen(Meldungszeile, 0, 0, QStringLiteral("Spiel beendet!"), 0);
    SpieleSound(SoundEnde);
    if (!FHighscore.KommtInDieListe(FSpiel.Punkte)) {
        return;
    }
    // The result of the game that has just ended, also if a new game starts during the pause.
    FOffenerEintrag = tOffenerEintrag{FSpiel.Punkte, FSpiel.Level};
    const std::uint32_t beginn = FFenster.Millisekunden();
    // The unsigned difference stays right when the tick count wraps: from 4294967000 to 704 it
    // gives 1000. Events are handled during the wait, so the player can close the window or start
    // a new game.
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
    // Asked again because the window may have closed while the dialog was open; FormClose has then
    // entered the result, and a second entry would duplicate it.
    if (!FOffenerEintrag) {
        return;
    }
    // Copied and cleared before entering, so that the result can be entered only once.
    const tOffenerEintrag eintrag = *FOffenerEintrag;
    FOffenerEintrag.reset();
    FHighscore.HighscoreEintragen(name, eintrag.Punkte, eintrag.Level);
    // Saved at once: a lost display or a crash after this point keeps the result.
    HighscoreSichern();
    FFenster.HighscoreZeigen();
}

void TSpielablauf::abkassiertimerTimer() {
    if (FZustand != Spielzustand::Abkassieren || FPausiert) {
        return;
    }
    const tAbkassierSchritt schritt = FSpiel.Abkassieren();
    // A step without an empty column pays nothing and makes no sound. If column 5 is paid in level
    // 3, 300 points pop up at x = 150. The step that pays may also be the one that finishes, so
    // both results are tested.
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

// Called when the banner has ended. The cursor goes back to column 1 before the state lets
// abkassiertimerTimer take steps.
void TSpielablauf::AbkassierenStarten() {
    FSpiel.AbkassierenBeginnen();
    FZustand = Spielzustand::Abkassieren;
}

void TSpielablauf::sequenztimerTimer() {
    if (!FPausiert) {
        FSequenzen.sequenztimerTimer(true);
    }
}

// The flag is set before the picture is shown, because UeberlagerungZeichnen reads it to draw the
// pause screen. Banner and bonus can be paused as well as play.
bool TSpielablauf::Pausieren() {
    if (FPausiert || FZustand == Spielzustand::KeinSpiel) {
        return false;
    }
    FPausiert = true;
    FFenster.PauseGeaendert(true);
    FFenster.BildZeigen();
    return true;
}

// Does nothing without a pause, so callers need not check first.
void TSpielablauf::Fortsetzen() {
    if (!FPausiert) {
        return;
    }
    FPausiert = false;
    FFenster.PauseGeaendert(false);
    FFenster.BildZeigen();
}

// A hidden frame is only made visible and the distance is dropped. A visible one is clamped at the
// edges: from column 1 a move of -1 stays on column 1.
void TSpielablauf::RahmenBewegen(int spalten, int zeilen) {
    if (FPausiert) {
        return;
    }
    if (FRahmenSichtbar) {
        FRahmen.Spalte = std::clamp(FRahmen.Spalte + spalten, 1, TSpielfeld::SichtbareSpalten);
        FRahmen.Zeile = std::clamp(FRahmen.Zeile + zeilen, 1, TSpielfeld::AnzahlZeilen);
    }
    FRahmenSichtbar = true;
    FFenster.BildZeigen();
}

void TSpielablauf::RahmenKlicken() {
    if (FPausiert) {
        Fortsetzen();
        return;
    }
    if (!FRahmenSichtbar) {
        // A move by nothing just shows the frame, so the first key press never clicks a cell the
        // player could not see marked.
        RahmenBewegen(0, 0);
        return;
    }
    const QPoint mitte = ZellMitte(FRahmen);
    PaintBox1MouseDown(mitte.x(), mitte.y());
    FFenster.BildZeigen();  // the frame and the preview over the board as it is now
}

void TSpielablauf::RahmenVerbergen() {
    if (FRahmenSichtbar) {
        FRahmenSichtbar = false;
        FFenster.BildZeigen();
    }
}

std::optional<tZelle> TSpielablauf::Rahmen() const {
    return FRahmenSichtbar ? std::optional<tZelle>(FRahmen) : std::nullopt;
}

// Redraws only when the pointer enters another cell or the frame disappears: moving from x = 65 to
// 80 stays in column 2 and costs nothing. The cell is also tracked during a pause, so the preview
// is right when the game goes on.
void TSpielablauf::MausBewegt(int x, int y) {
    const tZelle zelle = ZelleBei(x, y);
    const bool neu = FRahmenSichtbar || FMauszelle != zelle;
    FRahmenSichtbar = false;
    FMauszelle = zelle;
    if (neu && !FPausiert) {
        FFenster.BildZeigen();
    }
}

void TSpielablauf::MausWeg() {
    if (FMauszelle) {
        FMauszelle.reset();
        // Only the preview depends on the mouse cell, so without it there is nothing to redraw.
        if (FGruppenvorschau && !FPausiert) {
            FFenster.BildZeigen();
        }
    }
}

void TSpielablauf::GruppenvorschauSetzen(bool an) {
    FGruppenvorschau = an;
    FFenster.BildZeigen();
}

std::optional<tZelle> TSpielablauf::Zeiger() const {
    return FRahmenSichtbar ? std::optional<tZelle>(FRahmen) : FMauszelle;
}

// The pointer is tested before it is dereferenced, and the cell's range before the stone is read.
// The result is worked out anew on each call, so it follows the board without being invalidated.
std::optional<tVorschau> TSpielablauf::Vorschau() const {
    const std::optional<tZelle> zeiger = Zeiger();
    if (!FGruppenvorschau || FPausiert || FEingabesperre || FZustand != Spielzustand::Laeuft || !zeiger ||
        !TSpielfeld::ImSpielbereich(zeiger->Spalte, zeiger->Zeile)) {
        return std::nullopt;
    }
    const std::int32_t stein = FSpiel.Spielfeld.Stein(zeiger->Spalte, zeiger->Zeile);
    if (stein < Gold || stein > Grau) {
        return std::nullopt;  // an empty cell, or a stone that is being removed
    }
    tVorschau vorschau;
    vorschau.Gruppe = GruppeBei(FSpiel.Spielfeld, *zeiger);
    if (vorschau.Gruppe.size() < 2) {
        return std::nullopt;
    }
    // The points match what Klick would book: the group value for gold, -1 for any other colour.
    vorschau.Punkte = stein == Gold ? TSpiel::Gruppenwert(static_cast<int>(vorschau.Gruppe.size())) : -1;
    vorschau.Zeiger = *zeiger;
    return vorschau;
}

void TSpielablauf::UeberlagerungZeichnen(QPainter& leinwand) const {
    if (FPausiert) {
        ZeichnePause(leinwand, Spielflaeche);
        return;
    }
    // The preview is drawn first so that the frame lies on top of it. The frame also shows during
    // banner and bonus, where Vorschau returns nothing.
    if (const std::optional<tVorschau> vorschau = Vorschau()) {
        ZeichneVorschau(leinwand, *vorschau, Spielflaeche);
    }
    if (FRahmenSichtbar && FZustand != Spielzustand::KeinSpiel) {
        ZeichneZellrahmen(leinwand, FRahmen);
    }
}

QImage TSpielablauf::Ansicht() const {
    // The copy shares its pixels until the painter writes, then gets its own, so the overlay never
    // reaches FBildschirm and leaves no traces in later frames.
    QImage ansicht = FBildschirm;
    QPainter leinwand(&ansicht);
    UeberlagerungZeichnen(leinwand);
    return ansicht;
}

// Skips the redraw when neither preview nor frame is on, since the overlay cannot have changed
// then.
void TSpielablauf::UeberlagerungAuffrischen() {
    if (FGruppenvorschau || FRahmenSichtbar) {
        FFenster.BildZeigen();
    }
}

// Fills only the buffer; PaintBox1Paint has to follow before the new board can be seen.
void TSpielablauf::PufferZeichnen() {
    ZeichneSpielfeld(FPuffer, FSpiel.Spielfeld, FBilder);
}

void TSpielablauf::PaintBox1Paint() {
    FSequenzen.PaintBox1Paint();
}

}  // namespace nirq
