#ifndef PRACTICE_WORLD_H
#define PRACTICE_WORLD_H

// The practice world as data: rooms on a grid, their exits, the monsters and
// the texts of the game, read from a small text file (world.txt, whose
// format is described at the top of practice_world.cpp and of the file
// itself). The loader is strict: the first fault ends the load with a
// message "FILE:LINE: what is wrong", and the server does not start.

#include <string>
#include <vector>

// Directions in the order of the bits of the "dirs" exit set.
enum practice_direction {
    DIR_NORTH,
    DIR_NORTHEAST,
    DIR_EAST,
    DIR_SOUTHEAST,
    DIR_SOUTH,
    DIR_SOUTHWEST,
    DIR_WEST,
    DIR_NORTHWEST,
    DIR_UP,
    DIR_DOWN,
    DIR_COUNT
};

// "north" ... "down".
const char *practice_direction_name(int direction);
// A direction from its word or short form ("northeast", "ne", "u"); -1 if none.
int practice_direction_from_word(const std::string &word);
int practice_direction_opposite(int direction);
// The step of a direction on the grid: x grows east, y south, level up.
void practice_direction_step(int direction, int *dx, int *dy, int *dlevel);

// Terrain letters: g grass, f forest, h hills, m mountains, w water edge,
// s sand, F fields, r village street, i inside a building.
bool practice_terrain_known(char letter);

struct practice_room {
    std::string key, name, area;
    int x = 0, y = 0, level = 0;
    char terrain = 0;
    int way = 0;    // the map's road bits: 2 road, 4 path, 0 none
    bool statue = false;
    std::vector<std::string> description;
    int exits[DIR_COUNT];  // room index, or -1
    // Per straight direction (north, east, south, west: 0..3): 2 a gateway
    // drawn on an exit, 4 a wall towards a square with no room, 0 neither.
    int note[4] = {0, 0, 0, 0};
    int line = 0;  // where the room starts in the file
    practice_room()
    {
        for (int &e : exits)
            e = -1;
    }
    bool indoors() const { return terrain == 'i'; }
};

struct practice_monster {
    int room = -1;
    std::string keyword, name, description;
    int hp = 0, bite = 0;
};

// One step of the tutorial: what the player reads, the "config" words that
// show or flash the pane it is about, and an optional colour flash and sound.
struct practice_tutorial_step {
    std::string title;
    std::vector<std::string> text;
    std::vector<std::string> config;
    std::string flash;  // a "colorflash" payload after the word
    std::string sound;  // a "sound" payload
};

struct practice_world {
    std::vector<practice_room> rooms;
    std::vector<practice_monster> monsters;
    std::vector<std::string> land;  // backdrop rows of level 0, terrain letters or '.'
    std::vector<std::string> greeting, help;
    std::vector<practice_tutorial_step> tutorial;
    int start = -1, revive = -1;

    // The room at a square, or -1.
    int room_at(int x, int y, int level) const;
    // The backdrop's letter at a square of level 0 ('.' outside it).
    char land_at(int x, int y) const;
    const practice_monster *monster_in(int room) const;
};

// Parses a world. `file_name` only names the file in error messages.
bool practice_world_parse(const std::string &text, const std::string &file_name, practice_world *world,
                          std::string *error);
bool practice_world_load(const std::string &path, practice_world *world, std::string *error);

// Where the world file is: `given` (--world) if not empty, else world.txt
// next to the program (`program_dir`), else the installed
// PROGRAM_DIR/../share/morvane/world.txt; empty when none exists.
std::string practice_world_locate(const std::string &given, const std::string &program_dir);

// Colour marks of the world's texts turned into ANSI escapes: {Y} bold
// yellow, {C} bold cyan, {W} bold white, {r} red, {g} green, {c} cyan, {x}
// back to normal.
std::string practice_world_colours(const std::string &text);

#endif
