#pragma once
// The eight sound effects of the game, synthesised from scratch.

#include <string>
#include <vector>

#include "synth.h"

namespace nirq::soundgen {

struct GameSound {
    std::string fileName;  // in the game's "sounds" folder
    Signal (*make)();
};

// In the order of the game's sound numbers 1 to 8.
const std::vector<GameSound>& gameSounds();

Signal bigExplosion();  // a column is pushed in: a deep explosion
Signal closedHiHat();   // a group is clicked
Signal cashRegister();  // gold scores: the drawer rattles, the bell rings twice
Signal stoneKnock();    // a stone drops
Signal nextLevel();     // a rising jingle
Signal gameOver();      // a falling phrase
Signal laugh();         // a missed click: "ha-ha-ha-ha-ha"
Signal highscore();     // a fanfare

}  // namespace nirq::soundgen
