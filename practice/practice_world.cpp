// Reads the practice world file. The format, one statement per line:
//
//   # a comment            lines starting with '#' and blank lines are skipped;
//                          leading blanks are ignored, so blocks may be indented
//   start KEY              the room new players start in
//   revive KEY             where a knocked-out player wakes up
//   greeting TEXT          one line of the greeting before the name is asked
//   help TEXT              one line of the answer to "help"
//   land ROW               one row of the map's backdrop (level 0), top row
//                          first, one terrain letter or '.' per square
//   room KEY               opens a room; the lines after it up to the next
//                          "room", "monster" or "step" describe it:
//     name TEXT            its title
//     area TEXT            the map's caption while the player is there
//     at X Y [LEVEL]       its square; level 0 is the ground, 1 above, -1 below
//     terrain LETTER       g grass, f forest, h hills, m mountains, w water
//                          edge, s sand, F fields, r village street, i inside
//     way road|path        a road or path runs through it (optional)
//     marks statue         a statue on the map (optional; the marks for the
//                          ways up and down come from the exits)
//     text LINE            a line of its description (at least one)
//     exit DIRECTION KEY   north northeast east southeast south southwest
//                          west northwest up down
//     gate DIRECTION       a straight exit drawn as a gateway
//     wall DIRECTION       a wall towards a straight neighbour square that
//                          holds no room (buildings have walls all round)
//   monster KEYWORD        opens a monster:
//     in KEY  name TEXT  text LINE (the line in the room)  hp N  bite N
//   step TITLE             opens a step of the tutorial:
//     text LINE            what the player reads (at least one)
//     config WORD ACTION   a "config" word pair the client knows
//     flash FROM TO STEPS [TO STEPS ...]   a colour flash, colours RRGGBB
//     sound NAME VERSION   a sound to play
//
// Texts may carry the colour marks of practice_world_colours. Rules the map
// needs: an exit leads to the neighbouring square in its direction (up and
// down to the same square one level higher or lower), every exit has its way
// back, and one square holds one room.
#include "practice_world.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// One row per direction. dx grows to the east and dy to the south, so north is dy -1; dlevel is 1
// for up.
struct direction_word {
    const char *name, *abbreviation;
    int dx, dy, dlevel;
};

// Indexed by the DIR_ constants, so the rows must keep their order. The first eight run clockwise
// from north, which practice_direction_opposite relies on when it adds four; up and down come
// after them.
const direction_word DIRECTIONS[DIR_COUNT] = {
    {"north", "n", 0, -1, 0},     {"northeast", "ne", 1, -1, 0}, {"east", "e", 1, 0, 0},
    {"southeast", "se", 1, 1, 0}, {"south", "s", 0, 1, 0},       {"southwest", "sw", -1, 1, 0},
    {"west", "w", -1, 0, 0},      {"northwest", "nw", -1, -1, 0}, {"up", "u", 0, 0, 1},
    {"down", "d", 0, 0, -1},
};

// The "config" word pairs the client acts on.
const char *const CONFIG_WORDS[] = {
    "automap enable",        "automap disable",        "automap flash",       "hint_buttons enable",
    "hint_buttons disable",  "hint_buttons flash",     "fkey_buttons enable", "fkey_buttons disable",
    "status_bar enable",     "status_bar disable",     "status_bar flash",    "popup_buttons enable",
    "popup_buttons disable", "popup_buttons flash",    "main_window flash",   "input_window flash",
    "direction_buttons enable", "direction_buttons disable", "exp_bar enable", "exp_bar disable",
};

// Which straight direction (0 north, 1 east, 2 south, 3 west) a direction
// is, or -1.
int straight_index(int direction)
{
    // The result is the index into a room's note array. Diagonals, up and down give -1, which is
    // how 'gate' and 'wall' come to refuse them.
    switch (direction) {
    case DIR_NORTH: return 0;
    case DIR_EAST: return 1;
    case DIR_SOUTH: return 2;
    case DIR_WEST: return 3;
    default: return -1;
    }
}

// Also removes a carriage return at the end, so a file with CRLF line ends parses like one
// without.
std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> words(const std::string &s)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// *value is written only on success. strtol stops at the first character that is not part of the
// number, so "12x" leaves end at the x and fails. A number too large for long comes back as the
// largest long and fails the range test.
bool read_int(const std::string &s, long low, long high, int *value)
{
    if (s.empty())
        return false;
    char *end = nullptr;
    long v = strtol(s.c_str(), &end, 10);
    if (*end || v < low || v > high)
        return false;
    *value = static_cast<int>(v);
    return true;
}

bool hex_colour(const std::string &s)
{
    if (s.size() != 6)
        return false;
    for (char c : s)
        if (!isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A colour mark is "{" letter "}" with one of these letters.
const char *colour_escape(char letter)
{
    // Capital letters set bold and then the colour. Small ones reset first, so a colour that
    // follows {Y} does not stay bold. The null for other letters is how text_ok and
    // practice_world_colours recognise an unknown mark.
    switch (letter) {
    case 'Y': return "\x1b[1m\x1b[33m";
    case 'C': return "\x1b[1m\x1b[36m";
    case 'W': return "\x1b[1m\x1b[37m";
    case 'r': return "\x1b[0m\x1b[31m";
    case 'g': return "\x1b[0m\x1b[32m";
    case 'c': return "\x1b[0m\x1b[36m";
    case 'x': return "\x1b[0m";
    default: return nullptr;
    }
}

// A text line is usable when its colour marks are known and it has no
// control characters.
bool text_ok(const std::string &text, std::string *why)
{
    for (size_t i = 0; i < text.size(); i++) {
        // Unsigned, so that bytes above 127, as in UTF-8 text, do not count as negative and fall
        // below 32. A tab inside a line is refused.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c == 127) {
            *why = "control character in text";
            return false;
        }
        // A '{' must begin a complete mark, so a text cannot show this brace as a plain character.
        // "{Y" at the end of a line fails the length test.
        if (c == '{') {
            if (i + 2 >= text.size() || text[i + 2] != '}' || !colour_escape(text[i + 1])) {
                *why = "unknown colour mark in text (known: {Y} {C} {W} {r} {g} {c} {x})";
                return false;
            }
        }
    }
    return true;
}

// Reads the text once, line by line, and fills the world as it goes. Block statements belong to
// the block opened last, which finish_block checks when the next one opens or the text ends.
// Exits, gates, walls and monster rooms can depend on rooms further down, so they wait in pending
// lists until check_world settles them. The world is held by reference and must outlive the
// parser.
class parser {
public:
    parser(const std::string &file, practice_world *w) : file_(file), world_(*w) {}

    bool run(const std::string &text, std::string *error)
    {
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            line_++;
            const std::string line = trim(raw);
            if (line.empty() || line[0] == '#')
                continue;
            // "exit north hall" becomes keyword_ "exit" and value_ "north hall". A line of one
            // word leaves value_ empty.
            const size_t space = line.find_first_of(" \t");
            keyword_ = line.substr(0, space);
            value_ = space == std::string::npos ? "" : trim(line.substr(space));
            if (!statement())
                break;
        }
        // No later opener closes the last block, so it is finished here. The result of the chain
        // can be dropped, because a failing check has already stored its message in error_.
        if (error_.empty())
            finish_block() && check_world();
        *error = error_;
        return error_.empty();
    }

private:
    enum block_kind { NONE, ROOM, MONSTER, STEP };

    // Keeps the first error and returns false, so that callers can write "return fail(...)". at
    // names an earlier line for faults found later; 0 means the line being read. A message begins
    // like "world.txt:12: ".
    bool fail(const std::string &what, int at = 0)
    {
        if (error_.empty())
            error_ = file_ + ":" + std::to_string(at ? at : line_) + ": " + what;
        return false;
    }

    bool need_value()
    {
        return !value_.empty() || fail("'" + keyword_ + "' needs a value");
    }

    // *into changes only when the text has passed both checks.
    bool need_text(std::string *into)
    {
        std::string why;
        if (!need_value())
            return false;
        if (!text_ok(value_, &why))
            return fail(why);
        *into = value_;
        return true;
    }

    // Openers come first, then statements about the whole world, then those of the open block. The
    // world statements do not end a block: a "help" line between two lines of a room leaves that
    // room open.
    bool statement()
    {
        if (keyword_ == "room" || keyword_ == "monster" || keyword_ == "step") {
            // The old block is finished before block_line_ moves on, since its errors are reported
            // at the line that opened it.
            if (!finish_block() || !need_value())
                return false;
            block_line_ = line_;
            if (keyword_ == "room") {
                if (value_.find_first_of(" \t") != std::string::npos)
                    return fail("a room key is one word");
                for (const practice_room &r : world_.rooms)
                    if (r.key == value_)
                        return fail("duplicate room key '" + value_ + "' (first at line " + std::to_string(r.line) + ")");
                block_ = ROOM;
                practice_room r;
                r.key = value_;
                r.line = line_;
                world_.rooms.push_back(r);
                // 0 0 is a legal square, so flags and not values must tell whether 'at' was given.
                // Without this reset a room could pass on the statements of the one before it.
                have_at_ = have_terrain_ = false;
            } else if (keyword_ == "monster") {
                if (value_.find_first_of(" \t") != std::string::npos)
                    return fail("a monster keyword is one word");
                block_ = MONSTER;
                world_.monsters.push_back(practice_monster());
                world_.monsters.back().keyword = value_;
                // Cleared so that a monster without 'in' does not inherit the room of the one
                // before.
                monster_room_.clear();
                monster_room_line_ = 0;
            } else {
                std::string title;
                if (!need_text(&title))
                    return false;
                block_ = STEP;
                world_.tutorial.push_back(practice_tutorial_step());
                world_.tutorial.back().title = title;
            }
            return true;
        }
        // Only the key is kept, as its room may come later in the file. A repeated statement
        // replaces the earlier one.
        if (keyword_ == "start" || keyword_ == "revive") {
            if (!need_value())
                return false;
            (keyword_ == "start" ? start_ : revive_) = value_;
            (keyword_ == "start" ? start_line_ : revive_line_) = line_;
            return true;
        }
        if (keyword_ == "greeting" || keyword_ == "help") {
            std::string text;
            if (!need_text(&text))
                return false;
            (keyword_ == "greeting" ? world_.greeting : world_.help).push_back(text);
            return true;
        }
        if (keyword_ == "land") {
            if (!need_value())
                return false;
            for (char c : value_)
                if (c != '.' && !practice_terrain_known(c))
                    return fail(std::string("unknown terrain letter '") + c + "' in land");
            if (!world_.land.empty() && world_.land[0].size() != value_.size())
                return fail("land rows differ in length");
            world_.land.push_back(value_);
            return true;
        }
        switch (block_) {
        case ROOM: return room_statement();
        case MONSTER: return monster_statement();
        case STEP: return step_statement();
        case NONE: break;
        }
        return fail("unknown statement '" + keyword_ + "'");
    }

    bool room_statement()
    {
        practice_room &r = world_.rooms.back();
        if (keyword_ == "name")
            return need_text(&r.name);
        if (keyword_ == "area")
            return need_text(&r.area);
        if (keyword_ == "text") {
            std::string text;
            if (!need_text(&text))
                return false;
            r.description.push_back(text);
            return true;
        }
        if (keyword_ == "at") {
            const std::vector<std::string> w = words(value_);
            // With two words the level keeps its default. The numbers go straight into the room,
            // which is acceptable because a failure part way ends the parse.
            if ((w.size() != 2 && w.size() != 3) || !read_int(w[0], 0, 999, &r.x) || !read_int(w[1], 0, 999, &r.y) ||
                (w.size() == 3 && !read_int(w[2], -9, 9, &r.level)))
                return fail("'at' needs X Y [LEVEL]: two numbers 0..999 and a level -9..9");
            have_at_ = true;
            // Kept so that a clash of squares or terrain is reported at this line and not where
            // the room opens.
            at_line_ = line_;
            return true;
        }
        if (keyword_ == "terrain") {
            if (value_.size() != 1 || !practice_terrain_known(value_[0]))
                return fail("unknown terrain '" + value_ + "' (g f h m w s F r i)");
            r.terrain = value_[0];
            have_terrain_ = true;
            return true;
        }
        if (keyword_ == "way") {
            if (value_ != "road" && value_ != "path")
                return fail("'way' is road or path");
            r.way = value_ == "road" ? 2 : 4;
            return true;
        }
        if (keyword_ == "marks") {
            if (value_ != "statue")
                return fail("the only mark is statue (up and down come from the exits)");
            r.statue = true;
            return true;
        }
        if (keyword_ == "exit") {
            const std::vector<std::string> w = words(value_);
            if (w.size() != 2)
                return fail("'exit' needs DIRECTION KEY");
            const int d = practice_direction_from_word(w[0]);
            // practice_direction_from_word also takes short forms such as "n"; comparing with the
            // full name refuses them in the file.
            if (d < 0 || w[0] != practice_direction_name(d))
                return fail("unknown exit direction '" + w[0] + "'");
            if (exit_target_[d].size() > 0)
                return fail("second exit " + w[0]);
            // The target stays a key until check_world, because its room may not have been read
            // yet.
            exit_target_[d] = w[1];
            exit_line_[d] = line_;
            return true;
        }
        if (keyword_ == "gate" || keyword_ == "wall") {
            const int d = practice_direction_from_word(value_);
            const int side = d < 0 ? -1 : straight_index(d);
            if (side < 0 || value_ != practice_direction_name(d))
                return fail("'" + keyword_ + "' takes north, east, south or west");
            // 2 is a gate and 4 a wall, the numbers check_world tests for. A second statement for
            // the same side replaces the first.
            r.note[side] = keyword_ == "gate" ? 2 : 4;
            note_line_[side] = line_;
            return true;
        }
        return fail("unknown room statement '" + keyword_ + "'");
    }

    bool monster_statement()
    {
        practice_monster &m = world_.monsters.back();
        if (keyword_ == "in") {
            if (!need_value())
                return false;
            monster_room_ = value_;
            monster_room_line_ = line_;
            return true;
        }
        if (keyword_ == "name")
            return need_text(&m.name);
        // A monster has a single text, so a later line replaces it; rooms and steps collect theirs
        // in a list.
        if (keyword_ == "text")
            return need_text(&m.description);
        // The lower limit of 1 leaves 0 free to mean "not given", which finish_block tests for.
        // The same holds for bite.
        if (keyword_ == "hp")
            return read_int(value_, 1, 100000, &m.hp) || fail("'hp' is a number 1..100000");
        if (keyword_ == "bite")
            return read_int(value_, 1, 1000, &m.bite) || fail("'bite' is a number 1..1000");
        return fail("unknown monster statement '" + keyword_ + "'");
    }

    bool step_statement()
    {
        practice_tutorial_step &s = world_.tutorial.back();
        if (keyword_ == "text") {
            std::string text;
            if (!need_text(&text))
                return false;
            s.text.push_back(text);
            return true;
        }
        if (keyword_ == "config") {
            const std::vector<std::string> w = words(value_);
            // Two words are joined again with one blank, so wider spacing in the file still
            // matches the list.
            const std::string pair = w.size() == 2 ? w[0] + " " + w[1] : "";
            for (const char *known : CONFIG_WORDS)
                if (pair == known) {
                    s.config.push_back(pair);
                    return true;
                }
            return fail("'" + value_ + "' is not a config word pair the client knows");
        }
        if (keyword_ == "flash") {
            const std::vector<std::string> w = words(value_);
            int steps = 0;
            // One start colour followed by pairs makes the count odd: "FF0000 00FF00 10 0000FF 5"
            // has five words, and the loop checks the pairs at 1 and 3. steps only serves the
            // range check; the flash itself is kept as text.
            bool ok = w.size() >= 3 && w.size() % 2 == 1 && hex_colour(w[0]);
            for (size_t i = 1; ok && i + 1 < w.size(); i += 2)
                ok = hex_colour(w[i]) && read_int(w[i + 1], 1, 1000, &steps);
            if (!ok)
                return fail("'flash' needs FROM TO STEPS [TO STEPS ...] with colours RRGGBB and steps 1..1000");
            s.flash = value_;
            return true;
        }
        if (keyword_ == "sound") {
            const std::vector<std::string> w = words(value_);
            int version = 0;
            if (w.size() != 2 || !read_int(w[1], 0, 1000000, &version))
                return fail("'sound' needs NAME VERSION");
            s.sound = value_;
            return true;
        }
        return fail("unknown tutorial statement '" + keyword_ + "'");
    }

    // The block that just ended must be complete; a room's exits are kept
    // by key until every room is known.
    bool finish_block()
    {
        // Errors point at the line that opened the block, because a missing statement has no line
        // of its own.
        const int at = block_line_;
        if (block_ == ROOM) {
            practice_room &r = world_.rooms.back();
            if (r.name.empty())
                return fail("room '" + r.key + "' has no name", at);
            if (r.area.empty())
                return fail("room '" + r.key + "' has no area", at);
            if (!have_at_)
                return fail("room '" + r.key + "' has no 'at'", at);
            if (!have_terrain_)
                return fail("room '" + r.key + "' has no terrain", at);
            if (r.description.empty())
                return fail("room '" + r.key + "' has no text", at);
            // Every direction is queued, those without an exit with an empty key that check_world
            // skips. Clearing the target keeps it from turning up as an exit of the next room.
            for (int d = 0; d < DIR_COUNT; d++) {
                pending_exits_.push_back({static_cast<int>(world_.rooms.size() - 1), d, exit_target_[d], exit_line_[d]});
                exit_target_[d].clear();
            }
            for (int side = 0; side < 4; side++)
                if (r.note[side])
                    pending_notes_.push_back({static_cast<int>(world_.rooms.size() - 1), side, "", note_line_[side]});
            // One entry per finished room, in the same order, so at_lines_[i] belongs to
            // world_.rooms[i].
            at_lines_.push_back(at_line_);
        } else if (block_ == MONSTER) {
            practice_monster &m = world_.monsters.back();
            if (monster_room_.empty())
                return fail("monster '" + m.keyword + "' has no room", at);
            if (m.name.empty() || m.description.empty())
                return fail("monster '" + m.keyword + "' needs a name and a text", at);
            if (!m.hp || !m.bite)
                return fail("monster '" + m.keyword + "' needs hp and bite", at);
            monster_rooms_.push_back({static_cast<int>(world_.monsters.size() - 1), 0, monster_room_, monster_room_line_});
        } else if (block_ == STEP) {
            if (world_.tutorial.back().text.empty())
                return fail("tutorial step '" + world_.tutorial.back().title + "' has no text", at);
        }
        block_ = NONE;
        return true;
    }

    // Duplicate keys are refused when a room opens, so the first match is the only one.
    int room_index(const std::string &key) const
    {
        for (size_t i = 0; i < world_.rooms.size(); i++)
            if (world_.rooms[i].key == key)
                return static_cast<int>(i);
        return -1;
    }

    // Runs when every room is known. All exits must be turned from keys into indexes before an
    // exit can be tested against those of its neighbour, and the gate test needs those indexes as
    // well. The first fault ends the checks.
    bool check_world()
    {
        if (world_.rooms.empty())
            return fail("the world has no room");
        for (size_t i = 0; i < world_.rooms.size(); i++) {
            const practice_room &r = world_.rooms[i];
            for (size_t j = 0; j < i; j++) {
                const practice_room &o = world_.rooms[j];
                if (o.x == r.x && o.y == r.y && o.level == r.level)
                    return fail("rooms '" + o.key + "' and '" + r.key + "' on one square", at_lines_[i]);
            }
            // The backdrop lies on level 0 only, and '.' agrees with any terrain. A room of
            // terrain f on a land square g is refused, while the same room one level up passes.
            const char under = r.level == 0 ? world_.land_at(r.x, r.y) : '.';
            if (under != '.' && under != r.terrain)
                return fail("room '" + r.key + "' has terrain " + std::string(1, r.terrain) + " on land " +
                                std::string(1, under),
                            at_lines_[i]);
        }
        for (const pending &p : pending_exits_) {
            if (p.key.empty())
                continue;
            const int to = room_index(p.key);
            if (to < 0)
                return fail("exit to unknown room '" + p.key + "'", p.line);
            world_.rooms[p.from].exits[p.index] = to;
        }
        // A second pass, because the way back may belong to a room later in the list, whose exits
        // the first pass fills after this one's.
        for (const pending &p : pending_exits_) {
            const practice_room &r = world_.rooms[p.from];
            const int to = r.exits[p.index];
            if (to < 0)
                continue;
            const practice_room &t = world_.rooms[to];
            int dx = 0, dy = 0, dl = 0;
            practice_direction_step(p.index, &dx, &dy, &dl);
            // A north exit from 3 4 on level 0 must end at 3 3 on level 0, and an up exit from
            // there at 3 4 on level 1.
            if (t.x != r.x + dx || t.y != r.y + dy || t.level != r.level + dl)
                return fail("exit " + std::string(practice_direction_name(p.index)) + " to '" + t.key +
                                "' does not lead to the neighbouring square that way",
                            p.line);
            // The way back must lead to this very room; an exit in the opposite direction to some
            // other room is not enough.
            if (t.exits[practice_direction_opposite(p.index)] != p.from)
                return fail("exit " + std::string(practice_direction_name(p.index)) + " to '" + t.key +
                                "' has no way back " + practice_direction_name(practice_direction_opposite(p.index)),
                            p.line);
        }
        // The reverse of straight_index, from side number to direction; the two must stay in step.
        static const int straight[4] = {DIR_NORTH, DIR_EAST, DIR_SOUTH, DIR_WEST};
        for (const pending &p : pending_notes_) {
            const practice_room &r = world_.rooms[p.from];
            const int d = straight[p.index];
            int dx = 0, dy = 0, dl = 0;
            practice_direction_step(d, &dx, &dy, &dl);
            if (r.note[p.index] == 2 && r.exits[d] < 0)
                return fail("gate " + std::string(practice_direction_name(d)) + " without an exit that way", p.line);
            // Looks on the room's own level only, so a room above or below the neighbouring square
            // does not count.
            if (r.note[p.index] == 4 && world_.room_at(r.x + dx, r.y + dy, r.level) >= 0)
                return fail("wall " + std::string(practice_direction_name(d)) +
                                " next to a room: rooms side by side without an exit are walled anyway",
                            p.line);
        }
        for (const pending &p : monster_rooms_) {
            const int room = room_index(p.key);
            if (room < 0)
                return fail("monster in unknown room '" + p.key + "'", p.line);
            // Must come before the room is assigned, or monster_in would find this same monster
            // and report it as the second.
            if (world_.monster_in(room))
                return fail("a second monster in room '" + p.key + "'", p.line);
            world_.monsters[p.from].room = room;
        }
        // A missing statement has no line to name, so fail uses the last line read.
        if (start_.empty() || revive_.empty())
            return fail("the world needs 'start' and 'revive'");
        world_.start = room_index(start_);
        world_.revive = room_index(revive_);
        if (world_.start < 0)
            return fail("start in unknown room '" + start_ + "'", start_line_);
        if (world_.revive < 0)
            return fail("revive in unknown room '" + revive_ + "'", revive_line_);
        if (world_.greeting.empty() || world_.help.empty() || world_.tutorial.empty())
            return fail("the world needs greeting, help and tutorial step lines");
        return true;
    }

    // A reference that waits until the rooms are known. from is a position in rooms, or in
    // monsters for monster_rooms_. index is a direction for exits, a side 0..3 for notes and
    // unused for monsters; key stays empty for notes. finish_block fills the fields by position,
    // so their order must not change.
    struct pending {
        int from, index;
        std::string key;
        int line;
    };

    std::string file_;
    practice_world &world_;
    // Raised before a line is parsed, so the first line is 1.
    int line_ = 0;
    std::string keyword_, value_, error_;
    block_kind block_ = NONE;
    int block_line_ = 0;
    bool have_at_ = false, have_terrain_ = false;
    int at_line_ = 0;
    std::vector<int> at_lines_;
    // Exits of the room being read, by direction. finish_block hands them to pending_exits_ and
    // empties them. exit_line_ needs no clearing, as a line number is used only together with a
    // target.
    std::string exit_target_[DIR_COUNT];
    int exit_line_[DIR_COUNT] = {};
    int note_line_[4] = {};
    std::vector<pending> pending_exits_, pending_notes_, monster_rooms_;
    std::string monster_room_;
    int monster_room_line_ = 0;
    std::string start_, revive_;
    int start_line_ = 0, revive_line_ = 0;
};

bool is_file(const std::string &path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, while a directory does not.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

const char *practice_direction_name(int direction)
{
    // A direction outside the table gives "" and not null, so callers can join the result to a
    // string directly.
    return direction >= 0 && direction < DIR_COUNT ? DIRECTIONS[direction].name : "";
}

int practice_direction_from_word(const std::string &word)
{
    for (int d = 0; d < DIR_COUNT; d++)
        if (word == DIRECTIONS[d].name || word == DIRECTIONS[d].abbreviation)
            return d;
    return -1;
}

int practice_direction_opposite(int direction)
{
    // Up and down lie outside the ring of eight and are swapped by hand.
    if (direction == DIR_UP)
        return DIR_DOWN;
    if (direction == DIR_DOWN)
        return DIR_UP;
    // Half a turn round the ring: northeast 1 becomes 5, southwest, and west 6 becomes 10 % 8 = 2,
    // east. direction must be a valid one, as there is no range check here.
    return (direction + 4) % 8;
}

void practice_direction_step(int direction, int *dx, int *dy, int *dlevel)
{
    *dx = *dy = *dlevel = 0;
    // An unknown direction keeps the zero step, which stays on the same square.
    if (direction < 0 || direction >= DIR_COUNT)
        return;
    *dx = DIRECTIONS[direction].dx;
    *dy = DIRECTIONS[direction].dy;
    *dlevel = DIRECTIONS[direction].dlevel;
}

bool practice_terrain_known(char letter)
{
    return letter && std::string("gfhmwsFri").find(letter) != std::string::npos;
}

// -1 means an empty square. In a world that parsed, at most one room can match, as check_world
// refuses two on one square.
int practice_world::room_at(int x, int y, int level) const
{
    for (size_t i = 0; i < rooms.size(); i++)
        if (rooms[i].x == x && rooms[i].y == y && rooms[i].level == level)
            return static_cast<int>(i);
    return -1;
}

char practice_world::land_at(int x, int y) const
{
    // y picks the row and x the letter in it; y is tested first because land[y] is read for its
    // length. Outside the map counts as '.', so rooms may lie beyond the backdrop.
    if (y < 0 || x < 0 || y >= static_cast<int>(land.size()) || x >= static_cast<int>(land[y].size()))
        return '.';
    return land[y][x];
}

// The pointer leads into monsters, so adding to that vector can make it invalid. Null means that
// no monster is there.
const practice_monster *practice_world::monster_in(int room) const
{
    for (const practice_monster &m : monsters)
        if (m.room == room)
            return &m;
    return nullptr;
}

bool practice_world_parse(const std::string &text, const std::string &file_name, practice_world *world,
                          std::string *error)
{
    *world = practice_world();
    // The world was emptied just above, so nothing of an earlier load remains. A failed parse
    // leaves it partly filled; use it only when this returns true.
    parser p(file_name, world);
    return p.run(text, error);
}

bool practice_world_load(const std::string &path, practice_world *world, std::string *error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot read the world file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return practice_world_parse(text.str(), path, world, error);
}

std::string practice_world_locate(const std::string &given, const std::string &program_dir)
{
    // A given path is returned without a look at the disk, so a wrong one is reported by
    // practice_world_load and not replaced by a default.
    if (!given.empty())
        return given;
    // The program's own folder wins over the shared one. For a program in /usr/bin the second
    // candidate leads to /usr/share/morvane/world.txt. An empty result means that neither exists
    // as a regular file.
    for (const std::string &candidate : {program_dir + "/world.txt", program_dir + "/../share/morvane/world.txt"})
        if (is_file(candidate))
            return candidate;
    return "";
}

std::string practice_world_colours(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // Unlike text_ok, this does not refuse an unknown or incomplete mark but copies it as it
        // stands.
        const char *escape = text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' ? colour_escape(text[i + 1])
                                                                                        : nullptr;
        if (escape) {
            out += escape;
            // Together with the loop's own step this passes all three characters of the mark: in
            // "{Y}Hi" i goes from 0 to 3, the H.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
