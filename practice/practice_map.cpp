// Builds the practice server's "map" messages. The wire form (what the
// client reads):
//
//   byte 0     slide code "A" north, "B" east, "C" south, "D" west, "E" north-east,
//              "F" south-east, "G" south-west, "H" north-west ("@": none)
//   12 lines   vertical boundaries, rows 0, 2, ..., 22, 11 characters (value + 64)
//   11 lines   horizontal boundaries, rows 1, 3, ..., 21, 12 characters (value + 64)
//   12 lines   corners, first diagonal value (64 | value)
//   12 lines   corners, second diagonal value (64 | value)
//   11 lines   rooms: four characters each, terrain, roads, seed, marks (value + 64)
//   trailer    "A" growing fade (into a building), "B" shrinking fade (out of one)
//
// The grid is 11 x 11 squares around the player. Boundary 4 is a wall, 2 a
// gateway; 0 is open. A corner's first value is the band joining its
// north-west and south-east rooms, the second the one joining south-west and
// north-east; 4 closes it. The client draws the north-east to south-west road
// only where the first value is open and the other road only where the second
// is, so a diagonal road opens both.

#include "practice_map.h"

namespace {

// Terrain codes of the client's map colours.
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

// What the map shows on one square of a level.
struct square {
    int room = -1;      // walkable room, or -1
    char terrain = '.'; // '.' nothing
};

class map_view {
public:
    map_view(const practice_world &w, int level) : world_(w), level_(level) {}

    square at(int x, int y) const
    {
        square s;
        s.room = world_.room_at(x, y, level_);
        if (s.room >= 0)
            s.terrain = world_.rooms[s.room].terrain;
        else if (level_ == 0)
            s.terrain = world_.land_at(x, y);
        return s;
    }

    // Between two squares side by side, (x2, y2) one step east or south of
    // (x1, y1); `side` is the straight direction index from the first to the
    // second (1 east, 2 south).
    int boundary(int x1, int y1, int x2, int y2, int side) const
    {
        const square a = at(x1, y1), b = at(x2, y2);
        const int back = (side + 2) % 4; // west or north, seen from the second
        if (a.room >= 0 && world_.rooms[a.room].note[side])
            return world_.rooms[a.room].note[side];
        if (b.room >= 0 && world_.rooms[b.room].note[back])
            return world_.rooms[b.room].note[back];
        if (a.room >= 0 && b.room >= 0) {
            const int exit = side == 1 ? DIR_EAST : DIR_SOUTH;
            return world_.rooms[a.room].exits[exit] == b.room ? 0 : 4;
        }
        if (a.terrain == '.' || b.terrain == '.')
            return 0;
        // A building is walled towards the land around it.
        return (a.terrain == 'i') != (b.terrain == 'i') ? 4 : 0;
    }

    // The corner north-west of square (x, y).
    int corner(int x, int y) const
    {
        const int nw = world_.room_at(x - 1, y - 1, level_), ne = world_.room_at(x, y - 1, level_);
        const int sw = world_.room_at(x - 1, y, level_), se = world_.room_at(x, y, level_);
        const bool nw_se = nw >= 0 && se >= 0 && world_.rooms[nw].exits[DIR_SOUTHEAST] == se;
        const bool ne_sw = ne >= 0 && sw >= 0 && world_.rooms[ne].exits[DIR_SOUTHWEST] == sw;
        int first = nw_se ? 0 : 4, second = ne_sw ? 0 : 4;
        if (nw_se && world_.rooms[nw].way && world_.rooms[se].way)
            second = 0;
        if (ne_sw && world_.rooms[ne].way && world_.rooms[sw].way)
            first = 0;
        return first | (second << 16);
    }

    int marks(int room) const
    {
        const practice_room &r = world_.rooms[room];
        return (r.statue ? 1 : 0) | (r.exits[DIR_UP] >= 0 ? 8 : 0) | (r.exits[DIR_DOWN] >= 0 ? 16 : 0);
    }

private:
    const practice_world &world_;
    int level_;
};

} // namespace

int practice_map_seed(int x, int y, int level)
{
    return 1 + ((x * 7 + y * 13 + level * 29) % 58 + 58) % 58;
}

std::string practice_map_payload(const practice_world &world, int room, int from, int direction)
{
    if (room < 0 || room >= static_cast<int>(world.rooms.size()))
        return "";
    const practice_room &here = world.rooms[room];
    const map_view view(world, here.level);
    static const char SLIDE[8] = {'A', 'E', 'B', 'F', 'C', 'G', 'D', 'H'}; // by direction, north first
    const int ox = here.x - 5, oy = here.y - 5; // world square of grid room (0, 0)
    std::string out(1, direction >= 0 && direction < 8 ? SLIDE[direction] : '@');
    for (int j = 0; j <= 11; ++j, out += '\n') // vertical boundaries above grid room row j
        for (int i = 0; i < 11; ++i)
            out += static_cast<char>(64 + view.boundary(ox + i, oy + j - 1, ox + i, oy + j, 2));
    for (int j = 0; j < 11; ++j, out += '\n') // horizontal boundaries left of grid room column i
        for (int i = 0; i <= 11; ++i)
            out += static_cast<char>(64 + view.boundary(ox + i - 1, oy + j, ox + i, oy + j, 1));
    for (int shift : {0, 16})
        for (int j = 0; j <= 11; ++j, out += '\n')
            for (int i = 0; i <= 11; ++i)
                out += static_cast<char>(64 | ((view.corner(ox + i, oy + j) >> shift) & 63));
    for (int j = 0; j < 11; ++j, out += '\n') {
        for (int i = 0; i < 11; ++i) {
            const int x = ox + i, y = oy + j;
            const square s = view.at(x, y);
            if (s.terrain == '.') {
                out += "@@@@";
                continue;
            }
            out += static_cast<char>(64 + terrain_code(s.terrain));
            out += static_cast<char>(64 + (s.room >= 0 ? world.rooms[s.room].way : 0));
            out += static_cast<char>(64 + practice_map_seed(x, y, here.level));
            out += static_cast<char>(64 + (s.room >= 0 ? view.marks(s.room) : 0));
        }
    }
    if (from >= 0 && from < static_cast<int>(world.rooms.size())) {
        const bool was_in = world.rooms[from].indoors();
        if (!was_in && here.indoors())
            out += 'A';
        else if (was_in && !here.indoors())
            out += 'B';
    }
    return out;
}
