#pragma once
// A player for games that play themselves (the program's --autoplay): it picks the group it
// would click on a board.

#include <optional>

#include "game/spiel.h"

namespace nirq {

// A cell of the most valuable group: the gold group worth most points, else the largest group
// of another colour (it costs a point but makes room). None when no stone has an equal
// neighbour.
std::optional<tZelle> WertvollsteGruppe(const TSpielfeld& feld);

}  // namespace nirq
