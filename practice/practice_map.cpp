// Builds the practice server's "map" messages. The wire form (what the
// client reads):
//
//   byte 0     slide code "A" north, "B" east, "C" south, "D" west ("@": none)
//   12 lines   vertical boundaries, rows 0, 2, ..., 22, 11 characters (value + 64)
//   11 lines   horizontal boundaries, rows 1, 3, ..., 21, 12 characters (value + 64)
//   12 lines   corners, first diagonal value (64 | value)
//   12 lines   corners, second diagonal value (64 | value)
//   11 lines   rooms: four characters each, terrain, roads, seed, marks (value + 64)
//   trailer    "A" growing fade (into a building), "B" shrinking fade (out of one)
//
// The grid is 11 x 11 rooms around the player. Boundary 4 is a wall, 2 and 3
// green and red marked passages; a corner's values are 4 where no diagonal
// way passes (both 0 for the ford).

#include "practice_map.h"

namespace {

const int W = 13, H = 11;

// Terrain by letter: g grass, f forest, h hills, m mountains, w water,
// s sand, F fields, r village street, i inside a building; "." nothing.
const char *const TERRAIN[H] = {
    "..mmmm...www.", //
    ".mmhhhf.wwww.", //
    ".fhhhhff.www.", //
    "ffghghhffgws.", //
    "fgggggrgFFss.", //
    ".ggggirigFFs.", //
    "..ggfgrgg.ss.", //
    "..ffffrff.ss.", //
    "...ffgrrrgg.w", //
    "....f..gggg.w", //
    ".......gg....", //
};

// Ways by letter: 2 road, 4 path.
const char *const WAYS[H] = {
    ".............", //
    ".............", //
    "...44..4.....", //
    "..4...4......", //
    "......2......", //
    ".....424.....", //
    "......2......", //
    "......2......", //
    "......222....", //
    ".............", //
    ".............", //
};

// Where the server's rooms are: Village Square, North Road, The Forge, The
// Old Well, Chapel of the Lamp, Windy Hilltop.
const int ROOM_AT[][2] = {{6, 5}, {6, 4}, {7, 5}, {6, 6}, {5, 5}, {6, 3}};
const int ROOM_COUNT = sizeof ROOM_AT / sizeof ROOM_AT[0];

bool inside(int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; }
bool exists(int x, int y) { return inside(x, y) && TERRAIN[y][x] != '.'; }
bool building(int x, int y) { return exists(x, y) && TERRAIN[y][x] == 'i'; }

int terrain_code(char c)
{
    switch (c) {
    case 'g': return 4;
    case 'f': return 6;
    case 'h': return 2;
    case 'm': return 10;
    case 'w': return 20;
    case 's': return 14;
    case 'F': return 9;
    case 'r': return 11;
    case 'i': return 28;
    default: return 0;
    }
}

// Stable per room, so each keeps its texture as the map moves.
int seed(int x, int y) { return 1 + (x * 7 + y * 13) % 58; }

int marks(int x, int y)
{
    if (x == 6 && y == 5)
        return 1; // the statue
    if (x == 6 && y == 3)
        return 8; // a climb up the hill
    if (x == 6 && y == 6)
        return 16; // down the well
    return 0;
}

// Between two rooms side by side (x2, y2 one step east or south of x1, y1).
int boundary(int x1, int y1, int x2, int y2)
{
    if (!exists(x1, y1) || !exists(x2, y2))
        return 0;
    if (building(x1, y1) != building(x2, y2)) {
        const bool door = y1 == y2 && y1 == 5 && (x1 == 5 || x2 == 7); // both buildings open on the square
        return door ? 0 : 4;
    }
    if (x1 == 6 && y1 == 7 && y2 == 8)
        return 3; // the closed south gate
    return 0;
}

// The corner north-west of room (x, y): the ford between (x, y - 1) and
// (x - 1, y) is the one diagonal way; every other corner is closed.
int corner(int x, int y)
{
    if (x == 8 && y == 2)
        return 0;
    return 4 | (4 << 16);
}

} // namespace

std::string practice_map_payload(int room, int from, int direction)
{
    if (room < 0 || room >= ROOM_COUNT)
        return "";
    const int px = ROOM_AT[room][0], py = ROOM_AT[room][1];
    const int ox = px - 5, oy = py - 5; // world position of grid room (0, 0)
    std::string out(1, direction >= 0 && direction <= 3 ? static_cast<char>('A' + direction) : '@');
    for (int j = 0; j <= 11; ++j, out += '\n') // vertical boundaries above grid room row j
        for (int i = 0; i < 11; ++i)
            out += static_cast<char>(64 + boundary(ox + i, oy + j - 1, ox + i, oy + j));
    for (int j = 0; j < 11; ++j, out += '\n') // horizontal boundaries left of grid room column i
        for (int i = 0; i <= 11; ++i)
            out += static_cast<char>(64 + boundary(ox + i - 1, oy + j, ox + i, oy + j));
    for (int shift : {0, 16})
        for (int j = 0; j <= 11; ++j, out += '\n')
            for (int i = 0; i <= 11; ++i)
                out += static_cast<char>(64 | ((corner(ox + i, oy + j) >> shift) & 63));
    for (int j = 0; j < 11; ++j, out += '\n') {
        for (int i = 0; i < 11; ++i) {
            const int x = ox + i, y = oy + j;
            if (!exists(x, y)) {
                out += "@@@@";
                continue;
            }
            const char way = WAYS[y][x];
            out += static_cast<char>(64 + terrain_code(TERRAIN[y][x]));
            out += static_cast<char>(64 + (way == '2' ? 2 : way == '4' ? 4 : 0));
            out += static_cast<char>(64 + seed(x, y));
            out += static_cast<char>(64 + marks(x, y));
        }
    }
    if (from >= 0 && from < ROOM_COUNT) {
        const bool was_in = building(ROOM_AT[from][0], ROOM_AT[from][1]);
        if (!was_in && building(px, py))
            out += 'A';
        else if (was_in && !building(px, py))
            out += 'B';
    }
    return out;
}

std::string practice_map_area(int room)
{
    if (room < 0 || room >= ROOM_COUNT)
        return "";
    const int x = ROOM_AT[room][0], y = ROOM_AT[room][1];
    if (building(x, y))
        return room == 2 ? "The Forge" : "Chapel of the Lamp";
    return y <= 3 ? "Windy Hills" : "Village of Morvane";
}
