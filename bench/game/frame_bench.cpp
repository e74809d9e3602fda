// What the game draws against the 30 ms tick of its screen effects: one effect frame step (the
// board copied to the screen image and every live effect drawn over it) and one full board
// redraw (all 160 stones rendered into the off-screen image). Each is timed over many runs;
// the median is printed as a ratio of the tick. Far below 1 means the effects keep their pace
// and a redraw after a click or a push costs a small part of a frame.
//
//   game_frame_bench [RUNS]
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "game/sequenzen.h"
#include "game/spiel.h"
#include "game/spielablauf.h"
#include "game/zeichnen.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// The median time of `runs` calls of `measured`; `prepare` runs before each, untimed.
double medianMilliseconds(int runs, const std::function<void()>& prepare,
                          const std::function<void()>& measured) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = Clock::now();
        measured();
        times.push_back(Milliseconds(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[static_cast<std::size_t>(runs / 2)];
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const double tick = nirq::TSpielablauf::SequenztimerIntervall;

    nirq::TZufall zufall(2004);
    nirq::TSpiel spiel(zufall);
    spiel.Programmstart();  // a full board
    const nirq::SteinBilder bilder = nirq::StandardSteinbilder();
    QImage puffer(nirq::Spielflaeche, QImage::Format_RGB32);
    QImage bildschirm(nirq::Spielflaeche, QImage::Format_RGB32);
    nirq::ZeichneSpielfeld(puffer, spiel.Spielfeld, bilder);

    // A busy moment: the level banner growing, three score pop-ups, two stone frames and the
    // two message lines.
    nirq::TSequenzen vorlage;
    vorlage.LeinwandSetzen(&bildschirm, &puffer);
    vorlage.SequenzHinzufuegen(nirq::Stufenbanner, 0, 0, {}, 0);
    for (int i = 0; i < 3; ++i) {
        vorlage.SequenzHinzufuegen(nirq::Punkteanzeige, 90 + 120 * i, 150, {}, 1000 * (i + 1));
        vorlage.SequenzHinzufuegen(nirq::Steinrahmen, 4 + 3 * i, 6, {}, 0);
    }
    vorlage.SequenzHinzufuegen(nirq::Meldungszeile, 0, -20, QStringLiteral("Klicken Sie mit der Maus,"), 0);
    vorlage.SequenzHinzufuegen(nirq::Meldungszeile, 0, 20,
                               QStringLiteral("um in den nächsten Level zu gelangen"), 0);
    for (int i = 0; i < 10; ++i) {
        vorlage.sequenztimerTimer(true);  // every effect a few frames grown
    }

    nirq::TSequenzen sequenzen;
    const double effektschritt = medianMilliseconds(
        runs, [&] { sequenzen = vorlage; }, [&] { sequenzen.sequenztimerTimer(true); });
    const double neuzeichnen = medianMilliseconds(
        runs, [] {}, [&] { nirq::ZeichneSpielfeld(puffer, spiel.Spielfeld, bilder); });

    std::printf("reference: the effect tick, %.0f ms\n", tick);
    std::printf("effect frame step (%d effects): %.3f ms, ratio %.3f\n", vorlage.SequenzAnzahl(),
                effektschritt, effektschritt / tick);
    std::printf("full board redraw (160 stones): %.3f ms, ratio %.3f\n", neuzeichnen, neuzeichnen / tick);
    return 0;
}
