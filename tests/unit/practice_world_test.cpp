// The practice world file: the shipped world loads and hangs together, its
// maps read back through the client's own map parser, and broken files are
// refused with the line at fault.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../client/automap/vesk_automap_model.h"
#include "practice_map.h"
#include "practice_world.h"

namespace {

const practice_world &shipped()
{
    static practice_world world;
    static bool loaded = false;
    if (!loaded) {
        std::string error;
        loaded = practice_world_load(MORVANE_SOURCE_DIR "/practice/world.txt", &world, &error);
        EXPECT_TRUE(loaded) << error;
    }
    return world;
}

int room_named(const practice_world &w, const std::string &name)
{
    for (size_t i = 0; i < w.rooms.size(); i++)
        if (w.rooms[i].name == name)
            return static_cast<int>(i);
    ADD_FAILURE() << "no room " << name;
    return -1;
}

int room_key(const practice_world &w, const std::string &key)
{
    for (size_t i = 0; i < w.rooms.size(); i++)
        if (w.rooms[i].key == key)
            return static_cast<int>(i);
    ADD_FAILURE() << "no room " << key;
    return 0;
}

// The map of a room as the client reads it.
vesk_automap_model map_of(const practice_world &w, int room, int from = -1, int direction = -1)
{
    const std::string payload = practice_map_payload(w, room, from, direction);
    vesk_automap_model model;
    model.parse_socket_data(payload.c_str(), static_cast<int>(payload.size()));
    return model;
}

TEST(PracticeWorld, ShippedWorldHangsTogether)
{
    const practice_world &w = shipped();
    ASSERT_GE(w.rooms.size(), 30u);
    ASSERT_LE(w.rooms.size(), 40u);
    EXPECT_EQ(w.rooms[w.start].name, "Village Square");
    EXPECT_EQ(w.rooms[w.revive].name, "Chapel of the Lamp");
    // The six rooms the client's tests walk, where they always were.
    const int square = room_named(w, "Village Square");
    EXPECT_EQ(w.rooms[square].exits[DIR_NORTH], room_named(w, "North Road"));
    EXPECT_EQ(w.rooms[square].exits[DIR_EAST], room_named(w, "The Forge"));
    EXPECT_EQ(w.rooms[square].exits[DIR_SOUTH], room_named(w, "The Old Well"));
    EXPECT_EQ(w.rooms[square].exits[DIR_WEST], room_named(w, "Chapel of the Lamp"));
    EXPECT_EQ(w.rooms[room_named(w, "North Road")].exits[DIR_NORTH], room_named(w, "Windy Hilltop"));

    std::set<char> terrains;
    int diagonals = 0, ups = 0, downs = 0;
    for (size_t i = 0; i < w.rooms.size(); i++) {
        const practice_room &r = w.rooms[i];
        terrains.insert(r.terrain);
        for (int d = 0; d < DIR_COUNT; d++) {
            const int to = r.exits[d];
            if (to < 0)
                continue;
            ASSERT_LT(to, static_cast<int>(w.rooms.size())) << r.key;
            EXPECT_EQ(w.rooms[to].exits[practice_direction_opposite(d)], static_cast<int>(i))
                << r.key << " " << practice_direction_name(d);
            diagonals += d == DIR_NORTHEAST || d == DIR_SOUTHEAST || d == DIR_SOUTHWEST || d == DIR_NORTHWEST;
            ups += d == DIR_UP;
            downs += d == DIR_DOWN;
        }
    }
    EXPECT_GE(diagonals, 4); // both ends of at least two passages
    EXPECT_GE(ups, 1);
    EXPECT_GE(downs, 1);
    EXPECT_GE(terrains.size(), 8u);
    const practice_monster *rat = w.monster_in(room_named(w, "The Old Well"));
    ASSERT_NE(rat, nullptr);
    EXPECT_EQ(rat->name, "a giant rat");
    ASSERT_NE(w.monster_in(room_named(w, "Windy Hilltop")), nullptr);
    EXPECT_GE(w.tutorial.size(), 10u);
}

// Every room's map has the five sections of 12, 11, 12, 12 and 11 lines
// plus the slide code, and its own square in the middle.
TEST(PracticeWorld, EveryMapHasTheWireShape)
{
    const practice_world &w = shipped();
    for (size_t i = 0; i < w.rooms.size(); i++) {
        const std::string payload = practice_map_payload(w, static_cast<int>(i), -1, -1);
        ASSERT_EQ(payload[0], '@');
        std::vector<std::string> lines;
        std::istringstream in(payload.substr(1));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_EQ(lines.size(), 58u) << w.rooms[i].key;
        for (size_t n = 0; n < 58; n++) {
            const size_t width = n < 12 ? 11 : n < 23 ? 12 : n < 47 ? 12 : 44;
            EXPECT_EQ(lines[n].size(), width) << w.rooms[i].key << " line " << n;
        }
        const vesk_automap_model model = map_of(w, static_cast<int>(i));
        EXPECT_NE(model.cell(11, 11).room_seed, 0) << w.rooms[i].key;
        EXPECT_EQ(model.fade_step, 0);
    }
}

// A room keeps its seed (its texture) from one map to the next.
TEST(PracticeWorld, RoomSeedIsStableAsTheMapMoves)
{
    const practice_world &w = shipped();
    const int square = room_key(w, "square"), road = room_key(w, "north_road");
    const vesk_automap_model here = map_of(w, square), north = map_of(w, road);
    EXPECT_EQ(here.cell(11, 11).room_seed, north.cell(11, 13).room_seed);
    EXPECT_EQ(here.cell(11, 9).room_seed, north.cell(11, 11).room_seed);
    EXPECT_EQ(practice_map_seed(6, 5, 0), here.cell(11, 11).room_seed);
}

// What the map shows: open boundaries where exits join, walls where rooms
// side by side are not joined and around buildings, corners open where a
// diagonal exit passes, the marks, the slide of each move and the fades.
TEST(PracticeWorld, MapFollowsExitsWallsAndMarks)
{
    const practice_world &w = shipped();
    const vesk_automap_model square = map_of(w, room_key(w, "square"));
    EXPECT_EQ(square.cell(11, 11).marks, 1);         // the statue
    EXPECT_EQ(square.cell(11, 11).roads, 2);         // the road
    EXPECT_EQ(square.cell(12, 11).boundary, 0);      // into the forge
    EXPECT_EQ(square.cell(14, 11).boundary, 4);      // forge | orchard, no door
    EXPECT_EQ(square.cell(13, 10).boundary, 4);      // forge / hedge corner
    EXPECT_EQ(square.cell(11, 12).boundary, 0);      // the square / the well
    EXPECT_EQ(square.cell(11, 14).boundary, 4);      // the well yard's fence
    EXPECT_EQ(square.cell(10, 9).boundary, 4);       // the hedge west of the road
    EXPECT_EQ(square.cell(11, 16).boundary, 2);      // the gateway at Lane's End
    EXPECT_EQ(square.cell(11, 7).marks, 8);          // up the beacon
    EXPECT_EQ(square.cell(10, 10).boundary, 4 | (4 << 16)); // no diagonal there

    // Hilltop to Pine Path, north-east along a path: both values open so the
    // client draws the path; the beacon's way up is marked.
    const vesk_automap_model hill = map_of(w, room_key(w, "hilltop"), room_key(w, "north_road"), DIR_NORTH);
    EXPECT_EQ(hill.cell(12, 10).boundary, 0);
    EXPECT_EQ(hill.slide_x, 0);
    EXPECT_GT(hill.slide_y, 0);
    // Birch Grove to Bramble Thicket, south-east without a way: only its band.
    const vesk_automap_model birch = map_of(w, room_key(w, "birch_grove"));
    EXPECT_EQ(birch.cell(12, 12).boundary, 4 << 16);
    // The cave mouth leads down; the cave, a level lower, shows only its rooms.
    EXPECT_EQ(map_of(w, room_key(w, "cave_mouth")).cell(11, 11).marks, 16);
    const vesk_automap_model cave = map_of(w, room_key(w, "cave"), room_key(w, "cave_mouth"), DIR_DOWN);
    EXPECT_EQ(cave.slide_x, 0);
    EXPECT_EQ(cave.slide_y, 0);
    EXPECT_NE(cave.cell(13, 11).room_seed, 0);
    EXPECT_EQ(cave.cell(11, 13).room_seed, 0);
    EXPECT_EQ(cave.cell(9, 11).room_seed, 0);

    const vesk_automap_model pine = map_of(w, room_key(w, "pine_path"), room_key(w, "hilltop"), DIR_NORTHEAST);
    EXPECT_LT(pine.slide_x, 0);
    EXPECT_GT(pine.slide_y, 0);
    EXPECT_EQ(map_of(w, room_key(w, "forge"), room_key(w, "square"), DIR_EAST).fade_mode, 1);
    EXPECT_EQ(map_of(w, room_key(w, "square"), room_key(w, "forge"), DIR_WEST).fade_mode, 2);
    EXPECT_EQ(map_of(w, room_key(w, "north_road"), room_key(w, "square"), DIR_NORTH).fade_mode, 0);
}

// A small world that loads; each broken variant replaces one of its lines.
const char *const SMALL[] = {
    "start a",      "revive a",     "greeting hi", "help h",      "room a",      "  name A",    "  area X",
    "  at 1 1",     "  terrain g",  "  text t",    "  exit east b", "room b",    "  name B",    "  area X",
    "  at 2 1",     "  terrain g",  "  text t",    "  exit west a", "step S",    "  text t",
};

std::string small_with(int line, const std::string &replacement)
{
    std::string text;
    int n = 0;
    for (const char *l : SMALL) {
        ++n;
        text += (n == line ? replacement : std::string(l)) + "\n";
    }
    return text;
}

TEST(PracticeWorld, SmallWorldLoads)
{
    practice_world w;
    std::string error;
    ASSERT_TRUE(practice_world_parse(small_with(0, ""), "w.txt", &w, &error)) << error;
    EXPECT_EQ(w.rooms.size(), 2u);
    EXPECT_EQ(w.rooms[0].exits[DIR_EAST], 1);
    EXPECT_EQ(w.rooms[1].exits[DIR_WEST], 0);
}

TEST(PracticeWorld, BrokenFilesNameTheirLine)
{
    struct broken {
        int line;
        const char *replacement;
        const char *error;
    };
    const broken cases[] = {
        {11, "  exit eats b", "w.txt:11: unknown exit direction 'eats'"},
        {11, "  exit east c", "w.txt:11: exit to unknown room 'c'"},
        {12, "room a", "w.txt:12: duplicate room key 'a' (first at line 5)"},
        {15, "  at 1 1", "w.txt:15: rooms 'a' and 'b' on one square"},
        {15, "  at 3 1", "w.txt:11: exit east to 'b' does not lead to the neighbouring square that way"},
        {15, "  at 2 1 1", "w.txt:11: exit east to 'b' does not lead to the neighbouring square that way"},
        {18, "  text u", "w.txt:11: exit east to 'b' has no way back west"},
        {15, "  at 2", "w.txt:15: 'at' needs X Y [LEVEL]"},
        {16, "  terrain q", "w.txt:16: unknown terrain 'q'"},
        {17, "  text {z}hello", "w.txt:17: unknown colour mark in text"},
        {17, "  colour red", "w.txt:17: unknown room statement 'colour'"},
        {13, "  area Y", "w.txt:12: room 'b' has no name"},
        {9, "  terrain g\n  wall east", "w.txt:10: wall east next to a room"},
        {9, "  terrain g\n  gate north", "w.txt:10: gate north without an exit that way"},
        {1, "start z", "w.txt:1: start in unknown room 'z'"},
        {1, "land gq", "w.txt:1: unknown terrain letter 'q' in land"},
        {1, "land ....\nland ffff", "w.txt:9: room 'a' has terrain g on land f"},
        {20, "  config exp_bar flash", "w.txt:20: 'exp_bar flash' is not a config word pair the client knows"},
        {20, "  flash 000000 ff0000", "w.txt:20: 'flash' needs FROM TO STEPS"},
        {20, "  text t\nmonster rat\n  in c\n  name a rat\n  text A rat.\n  hp 5\n  bite 2",
         "w.txt:22: monster in unknown room 'c'"},
        {20, "  text t\nmonster rat\n  in a\n  name a rat\n  hp 5\n  bite 2", "w.txt:21: monster 'rat' needs a name and a text"},
        {4, "help", "w.txt:4: 'help' needs a value"},
        {4, "hello there", "w.txt:4: unknown statement 'hello'"},
    };
    for (const broken &c : cases) {
        practice_world w;
        std::string error;
        EXPECT_FALSE(practice_world_parse(small_with(c.line, c.replacement), "w.txt", &w, &error)) << c.error;
        EXPECT_EQ(error.compare(0, strlen(c.error), c.error), 0) << "got: " << error;
    }
}

TEST(PracticeWorld, LocatesTheFileAndReadsColours)
{
    EXPECT_EQ(practice_world_locate("/given/world.txt", "/nowhere"), "/given/world.txt");
    EXPECT_EQ(practice_world_locate("", MORVANE_SOURCE_DIR "/practice"), MORVANE_SOURCE_DIR "/practice/world.txt");
    EXPECT_EQ(practice_world_locate("", "/nonexistent-dir/bin"), "");
    EXPECT_EQ(practice_world_colours("{Y}Hi{x} there"), "\x1b[1m\x1b[33mHi\x1b[0m there");
    std::string error;
    practice_world w;
    EXPECT_FALSE(practice_world_load("/nonexistent-dir/world.txt", &w, &error));
    EXPECT_EQ(error, "/nonexistent-dir/world.txt: cannot read the world file");
}

} // namespace
