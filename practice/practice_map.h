#ifndef PRACTICE_MAP_H
#define PRACTICE_MAP_H

#include <string>

#include "practice_world.h"

// The practice world as the automap sees it, computed from the world's data:
// the rooms of the player's level on the backdrop of the land, roads and
// paths, walls between rooms side by side that no exit joins (and around
// buildings), open corners where a diagonal exit passes, and the marks for
// the statue and the ways up and down.

// The "map" payload around a room. `direction` is the move that led there
// (a practice_direction; -1: no move), `from` the room left (-1 none), which
// decides the fade when entering or leaving a building.
std::string practice_map_payload(const practice_world &world, int room, int from, int direction);

// A room's seed on the map: stable, so each keeps its texture as the map moves.
int practice_map_seed(int x, int y, int level);

#endif
