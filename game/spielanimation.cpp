// The blocking animations of the game: a group shrinking and vanishing, a column pushed in, a
// random stone falling and bouncing. Each frame is drawn into the screen image and shown at
// once; the waits between frames block, so the screen effects stand still meanwhile.

#include <QPainter>

#include "game/spielablauf.h"

namespace nirq {

namespace {

constexpr int AbraeumWarten = 70;    // after each of the three removal frames
constexpr int SchiebeSchritte = 30;  // one pixel each
constexpr int SchiebeWarten = 10;
constexpr int FallSchritte = 10;  // the new column drops 25 pixels per frame ...
constexpr int FallHoehe = 25;
constexpr int FallWarten = 25;  // ... and slows down for the last three
constexpr int FallLangsamAb = 8;
constexpr int SteinFallWarten = 40;  // per row a random stone falls
constexpr int FederSchritte = 5;     // the stones below it sink 3 pixels a frame and come back
constexpr int FederWeite = 3;
constexpr int FederWarten = 10;
constexpr int Bodenkante = 323;  // below the overhang of the bottom row

// Copies `quelle` (or the part `ausschnitt` of it) onto `ziel` at `ort`, pixels as they are.
void Kopieren(QImage& ziel, QPoint ort, const QImage& quelle, const QRect& ausschnitt) {
    if (ausschnitt.isEmpty()) {
        return;
    }
    QPainter leinwand(&ziel);
    leinwand.setCompositionMode(QPainter::CompositionMode_Source);
    leinwand.drawImage(ort, quelle, ausschnitt);
}

void Kopieren(QImage& ziel, QPoint ort, const QImage& quelle) {
    Kopieren(ziel, ort, quelle, quelle.rect());
}

}  // namespace

void TSpielablauf::Zeigen(const QImage& bild) {
    Kopieren(FBildschirm, QPoint(0, 0), bild);
    FFenster.BildZeigen();
}

void TSpielablauf::GruppeAbraeumenAnimiert(const tKlick& klick) {
    FSpiel.GruppeAbraeumen(klick.Spalte, klick.Zeile, [this] {
        PufferZeichnen();
        PaintBox1Paint();
        FFenster.Warten(AbraeumWarten);
    });
    // The stones fall in one jump.
    PufferZeichnen();
    PaintBox1Paint();
}

void TSpielablauf::SpalteEinschiebenAnimiert() {
    // The columns move in the data first, while Puffer still shows the old board: the columns
    // left of the one that absorbs the push slide one column to the right.
    FSpiel.SpalteEinschieben([this](int leereSpalte) {
        const QRect links(Zellbreite - 1, 0, Zellbreite * (leereSpalte - 1), Spielflaeche.height());
        for (int k = 1; k <= SchiebeSchritte; ++k) {
            Kopieren(FBildschirm, QPoint(Zellbreite - 1 + k, 0), FPuffer, links);
            FFenster.BildZeigen();
            FFenster.Warten(SchiebeWarten);
        }
    });
    // The new column 1 drops in from above.
    QImage neu(Spielflaeche, QImage::Format_RGB32);
    ZeichneSpielfeld(neu, FSpiel.Spielfeld, FBilder);
    const QRect streifen(0, 0, 2 * Zellbreite, Spielflaeche.height());
    for (int k = 1; k <= FallSchritte; ++k) {
        Kopieren(FBildschirm, QPoint(0, FallHoehe * k - FallHoehe * FallSchritte), neu, streifen);
        FFenster.BildZeigen();
        FFenster.Warten(k >= FallLangsamAb ? 2 * FallWarten : FallWarten);
    }
    // The slide leaves the right edge of the moved columns as it was: show the board whole.
    FPuffer = neu;
    PaintBox1Paint();
}

void TSpielablauf::SteinschlagAnimiert() {
    const tSteinschlag schlag = FSpiel.Steinschlag([this](const tSteinschlag& vorher) {
        SpieleSound(SoundStein);
        SteinFaellt(vorher);
    });
    if (schlag.Spalte != 0) {
        SteinFedert(schlag);
    }
    if (schlag.Gezogen) {
        PufferZeichnen();
    }
    if (schlag.Spalte != 0) {
        // Added once Puffer holds the new stone: the frame's first picture shows it too.
        FSequenzen.SequenzHinzufuegen(Steinrahmen, schlag.Spalte, schlag.Zeile, {}, 0);
    }
}

void TSpielablauf::SteinFaellt(const tSteinschlag& schlag) {
    for (int zeile = 1; zeile <= schlag.Zeile; ++zeile) {
        {
            QPainter leinwand(&FBildschirm);
            ZeichneStein(leinwand, FBilder, schlag.Stein, schlag.Spalte, zeile);
        }
        FFenster.BildZeigen();
        FFenster.Warten(SteinFallWarten);
        // Wipes the stone again; the next frame or the bounce shows the result.
        Kopieren(FBildschirm, QPoint(0, 0), FPuffer);
    }
}

void TSpielablauf::SteinFedert(const tSteinschlag& schlag) {
    // A: the board with the new stone, the stone's column from its row down cut out into B.
    QImage a(Spielflaeche, QImage::Format_RGB32);
    ZeichneSpielfeld(a, FSpiel.Spielfeld, FBilder);
    const QPoint oben(Zellbreite * schlag.Spalte, Zellhoehe * schlag.Zeile);
    const QImage b = a.copy(QRect(oben, QSize(Zellbreite, Zellhoehe * (11 - schlag.Zeile) + 4)));
    {
        QPainter leinwand(&a);
        leinwand.fillRect(QRect(oben, QPoint(oben.x() + Zellbreite - 1, Bodenkante - 1)), Qt::black);
    }
    Zeigen(a);
    QImage bild(Spielflaeche, QImage::Format_RGB32);
    auto frame = [&](int versatz) {
        bild = a;
        Kopieren(bild, oben + QPoint(0, versatz), b);
        Zeigen(bild);
        FFenster.Warten(FederWarten);
    };
    for (int k = 1; k <= FederSchritte; ++k) {
        frame(FederWeite * k);
    }
    for (int k = 1; k <= FederSchritte; ++k) {
        frame(FederWeite * FederSchritte - FederWeite * k);
    }
}

}  // namespace nirq
