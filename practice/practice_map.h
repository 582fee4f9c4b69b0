#ifndef PRACTICE_MAP_H
#define PRACTICE_MAP_H

#include <string>

// The practice world as the automap sees it: the game's walkable rooms laid
// out on a small landscape of a few dozen rooms (fields, forest, hills,
// water, a road through the village, paths, a diagonal ford, walls around
// the two buildings, a gate, marks for the statue and the ways up and down).
// Room indices are those of the practice server's room table.

// The "map" payload around a room. `direction` is the move that led there
// (0 north, 1 east, 2 south, 3 west; -1: no move, no slide); `from` the room
// left (-1 none), which decides the fade when entering or leaving a building.
std::string practice_map_payload(int room, int from, int direction);

// The "areaname" payload of a room.
std::string practice_map_area(int room);

#endif
