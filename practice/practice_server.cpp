// The practice server: a tiny game world on 127.0.0.1 for trying the client
// without the real game. It speaks the same stream the client parses:
//
//   text      ANSI-coloured, lines end in "\r\n"; a semicolon in text is sent
//             doubled (";;"), the stream's form of a literal semicolon
//   tags      ";s" NAME ";" PAYLOAD ";e" NAME ";"   or   ";t" NAME ";"
//             (payloads never contain a semicolon)
//   telnet    IAC WILL ECHO + IAC DONT ECHO before the password (WILL for
//             ordinary telnet programs, DONT is what hides the client's input
//             line), IAC WONT ECHO + IAC DO ECHO after it
//
// and it reads lines ending in "\n" (a "\r" before it is ignored, telnet
// commands from telnet programs are skipped). The client's own lines are
// understood: the hello line "_qorin UUID VERSION" (the identifier is kept
// for the login), "qorinping" (answered with the "event" tag "qorinpong"),
// "qorinstatus ..." (ignored) and "scan -qorin" (keypad 5: what lies around).
//
// Tags sent while playing, as the game sends them:
//   "login"   NAME                       once the password was given
//   "uuid"    32 hex digits              right after "login", when the hello
//             line brought no identifier or the client's own default one
//             ("DFLT..."): the installation's identifier, which the client
//             keeps and sends in its next hello line
//   "hp"      HP HPMAX MANA MANAMAX MV MVMAX   after every command and on change
//   "dirs"    "on" XY                    on arrival in a room: the exit set,
//             10 bits (0 north, 1 north-east, 2 east, 3 south-east, 4 south,
//             5 south-west, 6 west, 7 north-west, 8 up, 9 down) as two
//             characters 'A' + (bits 5..9) and 'A' + (bits 0..4);
//             "off" while the player rests (no walking until "stand"), and
//             the room's "on" XY again when they stand up
//   "enemyhp" PERCENT NAME               each round of a fight; bare at its end
//   "xpp"     V1 V2                      experience (tenths of a percent) after a kill
//   "config"  WORD ACTION                the tutorial's steps point out the panes
//   "map", "areaname"                    on arrival in a room (practice_map.h)
//   "walkfail" N                         a refused move along the ground: 0 north,
//             1 east, 2 south, 3 west, 4 north-east, 5 south-east, 6 south-west,
//             7 north-west (none for up and down)
//   "combat", "ncombat"                  a fight starts, ends
//   "event"   "qorinpong"                the answer to "qorinping"
//   "event"   "colorflash" FROM TO STEPS ...   red on a hard bite, gold on a
//             kill, and in the tutorial
//   "sound"   NAME VERSION               a step on each move ("door 2" into a
//             building), "hit" each round, "victory" on a kill; the command
//             "sound NAME" plays any name, "sound" alone lists them
//   "votemenuN" TITLE "\n" ADDRESS       at login: the voting sites
//             (practice_menus.h, with the answers to the menus' lines)
//   "b" N, "bf" N, "bclear"            hint buttons and F-key texts, after
//             the login and per room (practice_buttons.cpp); the keys'
//             "f01" .. "f08" are read as the texts they show
//   "group", "skystate", "icons"         see practice_status.h: the group with
//             every "hp", the sky every few seconds, the icons as fights
//             start and end
//
// Usage: morvane-practice [--port N] [--web-port N] [--world PATH]   (default
// 4000 and 0; 0 picks a free port). The world (rooms, monsters and texts) is
// read from a file (practice_world.h): PATH, else world.txt next to the
// program, else its installed copy; a fault in it ends the server with exit
// status 2 and a message naming the file and line. Listens on 127.0.0.1 only
// and prints the ports: the game and the sound pack's web site
// (practice_sound.h), which the client finds through MORVANE_WEB. Serves
// several players at once from one poll() loop; they see each other's moves
// in all ten directions and says. SIGTERM and SIGINT end it cleanly.
//
// New tags belong in the "tags" section: write a send_* function there and
// call it from the command or event that should send it.
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <string>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "practice_map.h"
#include "practice_sound.h"
#include "practice_menus.h"
#include "practice_buttons.h"
#include "practice_status.h"
#include "practice_channels.h"
#include "practice_world.h"

namespace {

// --- ANSI colours --------------------------------------------------------

// One code per escape sequence, as the game sends them: a semicolon is the
// tag marker of the stream, and the client reads one parameter per sequence.
const char *const RESET = "\x1b[0m";
const char *const BOLD_YELLOW = "\x1b[1m\x1b[33m";
const char *const BOLD_CYAN = "\x1b[1m\x1b[36m";
const char *const CYAN = "\x1b[0m\x1b[36m";
const char *const GREEN = "\x1b[0m\x1b[32m";
const char *const BOLD_WHITE = "\x1b[1m\x1b[37m";
const char *const RED = "\x1b[0m\x1b[31m";

// --- the world -----------------------------------------------------------

// Read once at start (practice_world.h); each player meets their own copy of
// a room's monster.
practice_world world;

constexpr long ROUND_MS = 700;   // one round of a fight
constexpr long REGEN_MS = 4000;  // resting heals this often

// The text background flashes gold on a kill, red on a hard bite.
const char *const KILL_FLASH = "000000 806000 8 000000 12";
const char *const HARD_BITE_FLASH = "000000 900000 4 000000 10";

long now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// --- sessions ------------------------------------------------------------

constexpr size_t MAX_LINE = 2000;          // longer input lines are cut
constexpr size_t MAX_PENDING_OUT = 262144; // a player this far behind is dropped
constexpr size_t MAX_NAME = 20;

enum session_state { ASK_NAME, ASK_PASSWORD, PLAYING, CLOSING };

// Telnet commands from telnet programs are skipped while reading input.
enum telnet_in_state { IN_DATA, IN_IAC, IN_OPTION, IN_SUB, IN_SUB_IAC };

struct session {
    int fd = -1;
    session_state state = ASK_NAME;
    telnet_in_state telnet = IN_DATA;
    std::string line;
    std::string out;
    std::string name;
    int room = 0;
    int map_from = -1, map_direction = -1;  // the move that led into room, for the map's slide

    int hp = 120, hp_max = 120, mana = 80, mana_max = 80, mv = 100, mv_max = 100;
    int exp = 0;    // tenths of a percent towards the next level
    int kills = 0;
    unsigned random = 12345;  // the same fights every run

    const practice_monster *enemy = nullptr;  // while fighting
    int enemy_hp = 0;
    long next_round = 0;
    long next_regen = 0;
    long next_sky = 0;
    size_t tutorial_step = 0;  // the next step "tutorial" shows
    std::string identifier;    // from the client's hello line
    bool resting = false;      // lying down: no walking, faster healing
    practice_popups popups;  // popup windows the client has open
};

std::vector<session> sessions;
int signal_pipe[2] = {-1, -1};

const unsigned char IAC = 0xFF, DONT = 0xFE, DO = 0xFD, WONT = 0xFC, WILL = 0xFB, SB = 0xFA, SE = 0xF0;
const unsigned char ECHO = 0x01;

// --- output ----------------------------------------------------------------

// Raw bytes, already in wire form.
void send_raw(session &s, const std::string &bytes)
{
    s.out += bytes;
}

// Text: semicolons doubled and IAC bytes removed, so nothing a player typed
// can be taken for a tag or a telnet command by the client. The semicolons
// inside our own colour escapes ("ESC [ 1 ; 33 m") stay single: a semicolon
// followed by a digit is shown as it is, and player input never carries ESC
// (control bytes are dropped when lines are read).
void send_text(session &s, const std::string &text)
{
    std::string wire;
    wire.reserve(text.size());
    bool in_escape = false;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            in_escape = true;
            wire += static_cast<char>(c);
        } else if (in_escape) {
            wire += static_cast<char>(c);
            if (c >= 0x40 && c <= 0x7E && c != '[') {
                in_escape = false;
            }
        } else if (c == ';') {
            wire += ";;";
        } else if (c != IAC) {
            wire += static_cast<char>(c);
        }
    }
    s.out += wire;
}

void send_prompt(session &s)
{
    send_raw(s, std::string(GREEN) + "> " + RESET);
}

// --- tags ------------------------------------------------------------------

std::string payload_safe(const std::string &payload)
{
    std::string safe;
    for (char c : payload) {
        if (c != ';' && static_cast<unsigned char>(c) != IAC) {
            safe += c;
        }
    }
    return safe;
}

void send_tag(session &s, const char *name, const std::string &payload)
{
    send_raw(s, std::string(";s") + name + ";" + payload_safe(payload) + ";e" + name + ";");
}

void send_bare_tag(session &s, const char *name)
{
    send_raw(s, std::string(";t") + name + ";");
}

// The button tags of practice_buttons.cpp go out through this.
practice_tag_sender tag_sender(session &s)
{
    return [&s](const char *name, const std::string &payload, bool bare) {
        if (bare)
            send_bare_tag(s, name);
        else
            send_tag(s, name, payload);
    };
}

// The character is in the game: the client switches to its settings.
void send_login(session &s)
{
    send_tag(s, "login", s.name);
}

// A client that has no identifier from the game yet (none in its hello line,
// or its own default "DFLT...") gets one: 32 lowercase hex digits.
void send_identifier(session &s)
{
    if (!s.identifier.empty() && s.identifier.compare(0, 4, "DFLT") != 0)
        return;
    static unsigned long long state = 0;
    if (state == 0) {
        timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        state = (unsigned long long)t.tv_sec * 1000000007ULL ^ (unsigned long long)t.tv_nsec ^
                ((unsigned long long)getpid() << 32);
    }
    std::string id;
    for (int i = 0; i < 32; i++) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        id += "0123456789abcdef"[(state >> 59) & 15];
    }
    s.identifier = id;
    send_tag(s, "uuid", id);
}

// The answer to the client's ping.
void send_pong(session &s)
{
    send_tag(s, "event", "qorinpong");
}

void send_vitals(session &s)
{
    send_tag(s, "hp", std::to_string(s.hp) + " " + std::to_string(s.hp_max) + " " + std::to_string(s.mana) + " " +
                          std::to_string(s.mana_max) + " " + std::to_string(s.mv) + " " + std::to_string(s.mv_max));
    const practice_vitals v = {s.hp, s.hp_max, s.mana, s.mana_max, s.mv, s.mv_max};
    send_tag(s, "group", practice_group_payload(s.name, v, practice_clock_ms(), s.enemy != nullptr));
}

void send_icons(session &s)
{
    const bool resting = !s.enemy && (s.resting || s.hp < s.hp_max || s.mv < s.mv_max);
    send_tag(s, "icons", practice_icons_payload(s.enemy != nullptr, resting));
}

void send_sky(session &s)
{
    s.next_sky = now_ms() + PRACTICE_SKY_MS;
    send_tag(s, "skystate", practice_skystate_payload(practice_clock_ms(), world.rooms[s.room].indoors()));
}

void send_enemy(session &s)
{
    if (!s.enemy) {
        send_bare_tag(s, "enemyhp");
        return;
    }
    int percent = s.enemy_hp * 100 / s.enemy->hp;
    send_tag(s, "enemyhp", std::to_string(percent < 0 ? 0 : percent) + " " + s.enemy->name);
}

void send_experience(session &s)
{
    send_tag(s, "xpp", std::to_string(s.exp) + " " + std::to_string(s.kills * 125 % 1000));
}

// The exit set of the room, 5 bits per character (bit n is direction n of
// practice_direction).
void send_exits(session &s, const practice_room &r)
{
    int mask = 0;
    for (int d = 0; d < DIR_COUNT; d++) {
        if (r.exits[d] >= 0) {
            mask |= 1 << d;
        }
    }
    std::string payload = "on ";
    payload += static_cast<char>('A' + (mask >> 5));
    payload += static_cast<char>('A' + (mask & 31));
    send_tag(s, "dirs", payload);
}

// The text background flashes: FROM TO STEPS [TO STEPS ...].
void send_colorflash(session &s, const std::string &flash)
{
    send_tag(s, "event", "colorflash " + flash);
}

// "tutorial" (or "tutorial next"): the next step of the tour of the panes,
// with the "config" words that show or flash the pane it is about; after
// the last one the tour starts over. "tutorial stop" ends it.
void send_tutorial(session &s, const std::string &rest)
{
    if (rest == "stop") {
        s.tutorial_step = 0;
        send_text(s, "The tour ends here; \"tutorial\" starts it again.\r\n");
        return;
    }
    if (s.tutorial_step >= world.tutorial.size())
        s.tutorial_step = 0;
    const practice_tutorial_step &step = world.tutorial[s.tutorial_step];
    send_text(s, std::string(BOLD_YELLOW) + "Tutorial " + std::to_string(s.tutorial_step + 1) + "/" +
                     std::to_string(world.tutorial.size()) + ": " + step.title + RESET + "\r\n");
    for (const std::string &line : step.text)
        send_text(s, practice_world_colours(line) + "\r\n");
    for (const std::string &words : step.config)
        send_tag(s, "config", words);
    if (!step.sound.empty())
        send_tag(s, "sound", step.sound);
    if (!step.flash.empty())
        send_colorflash(s, step.flash);
    s.tutorial_step = (s.tutorial_step + 1) % world.tutorial.size();
    if (s.tutorial_step != 0)
        send_text(s, "(Type \"tutorial\" for the next step, \"tutorial stop\" to end the tour.)\r\n");
}

// --- telnet echo -------------------------------------------------------------

void hide_input(session &s)
{
    send_raw(s, std::string{static_cast<char>(IAC), static_cast<char>(WILL), static_cast<char>(ECHO),
                            static_cast<char>(IAC), static_cast<char>(DONT), static_cast<char>(ECHO)});
}

void show_input(session &s)
{
    send_raw(s, std::string{static_cast<char>(IAC), static_cast<char>(WONT), static_cast<char>(ECHO),
                            static_cast<char>(IAC), static_cast<char>(DO), static_cast<char>(ECHO)});
}

// --- game --------------------------------------------------------------------

void send_room(session &s)
{
    const practice_room &r = world.rooms[s.room];
    send_text(s, std::string(BOLD_CYAN) + r.name + RESET + "\r\n");
    for (const std::string &line : r.description)
        send_text(s, practice_world_colours(line) + "\r\n");
    std::string exits;
    std::vector<std::string> exit_words;
    for (int d = 0; d < DIR_COUNT; d++) {
        if (r.exits[d] >= 0) {
            exits += exits.empty() ? "" : " ";
            exits += practice_direction_name(d);
            exit_words.push_back(practice_direction_name(d));
        }
    }
    send_text(s, std::string(CYAN) + "[Exits: " + (exits.empty() ? "none" : exits) + "]" + RESET + "\r\n");
    send_exits(s, r);
    send_tag(s, "map", practice_map_payload(world, s.room, s.map_from, s.map_direction));
    send_tag(s, "areaname", r.area);
    s.map_from = s.map_direction = -1;
    const practice_monster *m = world.monster_in(s.room);
    practice_buttons_for_room(exit_words, m ? m->keyword : "", tag_sender(s));
    if (m) {
        send_text(s, std::string(RED) + m->description + RESET + "\r\n");
    }
    for (const session &other : sessions) {
        if (&other != &s && other.state == PLAYING && other.room == s.room) {
            send_text(s, std::string(BOLD_WHITE) + other.name + RESET + " is here.\r\n");
        }
    }
}

// Tells everyone else in room about something s did.
void tell_room(const session &s, int room_index, const std::string &text)
{
    for (session &other : sessions) {
        if (&other != &s && other.state == PLAYING && other.room == room_index) {
            send_text(other, "\r\n" + text + "\r\n");
            send_prompt(other);
        }
    }
}

unsigned roll(session &s, unsigned low, unsigned high)
{
    s.random = s.random * 1103515245u + 12345u;
    return low + (s.random >> 16) % (high - low + 1);
}

void end_fight(session &s)
{
    s.enemy = nullptr;
    send_tag(s, "ncombat", "");
    send_enemy(s);
    send_icons(s);
}

// The "walkfail" number of a refused move along the ground, -1 for up and down.
int walkfail_code(int direction)
{
    static const int CODE[DIR_COUNT] = {0, 4, 1, 5, 2, 6, 3, 7, -1, -1};
    return direction >= 0 && direction < DIR_COUNT ? CODE[direction] : -1;
}

// How the others in a room hear of a move: "leaves northeast", "arrives from below".
std::string arrival_text(int direction)
{
    if (direction == DIR_UP)
        return " arrives from below.";
    if (direction == DIR_DOWN)
        return " arrives from above.";
    return " arrives.";
}

void move(session &s, int direction)
{
    const practice_room &here = world.rooms[s.room];
    int to = here.exits[direction];
    if (s.resting) {
        send_text(s, "You are resting. Stand up first.\r\n");
        return;
    }
    if (to < 0) {
        if (walkfail_code(direction) >= 0)
            send_tag(s, "walkfail", std::to_string(walkfail_code(direction)));
        send_text(s, "You cannot go that way.\r\n");
        return;
    }
    if (s.mv <= 0) {
        send_text(s, "You are too exhausted.\r\n");
        return;
    }
    s.mv--;
    if (s.enemy) {
        send_text(s, std::string("You flee from ") + s.enemy->name + "!\r\n");
        end_fight(s);
    }
    tell_room(s, s.room, s.name + " leaves " + practice_direction_name(direction) + ".");
    s.map_from = s.room;
    s.map_direction = direction;
    s.room = to;
    // A door into a building, a step anywhere else.
    send_tag(s, "sound", world.rooms[to].indoors() && !here.indoors() ? "door 2" : "step 1");
    tell_room(s, s.room, s.name + arrival_text(direction));
    send_room(s);
    send_sky(s);  // indoors the sky shows through a window
}

void start_fight(session &s, const std::string &target)
{
    const practice_monster *m = world.monster_in(s.room);
    if (s.enemy) {
        send_text(s, "You are already fighting!\r\n");
        return;
    }
    if (target.empty()) {
        send_text(s, "Kill whom?\r\n");
        return;
    }
    if (!m || m->keyword.compare(0, target.size(), target) != 0) {
        send_text(s, "They aren't here.\r\n");
        return;
    }
    s.enemy = m;
    send_tag(s, "combat", "");
    s.enemy_hp = m->hp;
    s.next_round = now_ms() + ROUND_MS;
    send_text(s, std::string(BOLD_WHITE) + "You attack " + m->name + "!" + RESET + "\r\n");
    send_enemy(s);
    send_icons(s);
}

// One round of s's fight, when it is due.
void fight_round(session &s)
{
    const practice_monster *m = s.enemy;
    int hit = static_cast<int>(roll(s, 10, 18));
    s.enemy_hp -= hit;
    send_text(s, "\r\nYou hit " + std::string(m->name) + ". (" + std::to_string(hit) + ")\r\n");
    send_tag(s, "sound", s.enemy_hp <= 0 ? "victory 1" : "hit 1");
    if (s.enemy_hp <= 0) {
        send_text(s, std::string(BOLD_YELLOW) + "You have killed " + m->name + "!" + RESET + "\r\n");
        send_colorflash(s, KILL_FLASH);
        s.kills++;
        s.exp += 150 + static_cast<int>(roll(s, 0, 100));
        if (s.exp >= 1000) {
            s.exp -= 1000;
            s.hp = s.hp_max;
            send_text(s, std::string(BOLD_YELLOW) + "You raise a level!" + RESET + "\r\n");
        }
        end_fight(s);
        send_experience(s);
        send_vitals(s);
        send_prompt(s);
        return;
    }
    int bite = static_cast<int>(roll(s, 1, static_cast<unsigned>(m->bite)));
    s.hp -= bite;
    std::string who = m->name;
    who[0] = static_cast<char>(toupper(static_cast<unsigned char>(who[0])));
    send_text(s, std::string(RED) + who + " bites you. (" + std::to_string(bite) + ")" + RESET + "\r\n");
    if (bite * 4 >= m->bite * 3)  // three quarters of its worst or more
        send_colorflash(s, HARD_BITE_FLASH);
    send_enemy(s);
    if (s.hp <= 0) {
        send_text(s, "You are knocked out... and wake up in " + world.rooms[world.revive].name + ".\r\n");
        s.hp = s.hp_max / 2;
        end_fight(s);
        s.room = world.revive;
        send_vitals(s);
        send_room(s);
        send_prompt(s);
        return;
    }
    send_vitals(s);
    s.next_round += ROUND_MS;
    send_prompt(s);
}

// Resting heals a little; the bars follow.
void regenerate(session &s)
{
    s.next_regen = now_ms() + REGEN_MS;
    if (s.enemy || (s.hp >= s.hp_max && s.mana >= s.mana_max && s.mv >= s.mv_max)) {
        return;
    }
    const int k = s.resting ? 2 : 1;
    s.hp = s.hp + 4 * k > s.hp_max ? s.hp_max : s.hp + 4 * k;
    s.mana = s.mana + 2 * k > s.mana_max ? s.mana_max : s.mana + 2 * k;
    s.mv = s.mv + 3 * k > s.mv_max ? s.mv_max : s.mv + 3 * k;
    send_vitals(s);
    send_icons(s);
}

void send_greeting(session &s)
{
    send_text(s, "\r\n");
    for (const std::string &line : world.greeting)
        send_text(s, practice_world_colours(line) + "\r\n");
    send_text(s, "\r\nBy what name do you wish to be known? ");
}

// Letters only, 2 to 20 of them; stored capitalised.
bool valid_name(const std::string &name)
{
    if (name.size() < 2 || name.size() > MAX_NAME) {
        return false;
    }
    for (char c : name) {
        if (!isalpha(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::string first_word(const std::string &line, std::string *rest)
{
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) {
        rest->clear();
        return {};
    }
    size_t end = line.find_first_of(" \t", start);
    std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t rest_start = end == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", end);
    *rest = rest_start == std::string::npos ? std::string() : line.substr(rest_start);
    for (char &c : word) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return word;
}

// Chat and popup windows (practice_channels): the player's own stream, and
// everyone else playing for what they hear (each line also goes to their
// journal window).
practice_chat_io chat_io(session &s)
{
    practice_chat_io io;
    io.raw = [&s](const std::string &bytes) { send_raw(s, bytes); };
    io.text = [&s](const std::string &text) { send_text(s, text); };
    io.others = [&s](const std::string &channel, const std::string &line, bool same_room, const std::string &to) {
        int heard = 0;
        for (session &other : sessions) {
            if (&other == &s || other.state != PLAYING || (same_room && other.room != s.room) ||
                (!to.empty() && strcasecmp(other.name.c_str(), to.c_str()) != 0)) {
                continue;
            }
            send_text(other, "\r\n");
            send_raw(other, practice_channel_open(channel));
            send_text(other, line + "\r\n");
            send_raw(other, practice_channel_close());
            send_raw(other, practice_append_open("journal"));
            send_text(other, line + "\r\n");
            send_raw(other, practice_append_close());
            send_prompt(other);
            heard++;
        }
        return heard;
    };
    return io;
}

std::string score_text(const session &s)
{
    return "Score for " + s.name + ":\r\n  Health " + std::to_string(s.hp) + "/" + std::to_string(s.hp_max) +
           "  Mana " + std::to_string(s.mana) + "/" + std::to_string(s.mana_max) + "  Moves " +
           std::to_string(s.mv) + "/" + std::to_string(s.mv_max) + "\r\n  Monsters slain: " +
           std::to_string(s.kills) + "\r\n  Room: " + world.rooms[s.room].name + "\r\n";
}

// Lying down: walking is impossible until the player stands, so the
// direction buttons are switched off ("dirs off", the exit set kept) and on
// again with the room's exits.
void lie_down(session &s)
{
    if (s.enemy) {
        send_text(s, "Not while you are fighting!\r\n");
        return;
    }
    if (s.resting) {
        send_text(s, "You are already resting.\r\n");
        return;
    }
    s.resting = true;
    send_tag(s, "dirs", "off");
    send_text(s, "You lie down and rest. (\"stand\" gets you up again.)\r\n");
    send_icons(s);
}

void stand_up(session &s)
{
    if (!s.resting) {
        send_text(s, "You are already standing.\r\n");
        return;
    }
    s.resting = false;
    send_text(s, "You stand up.\r\n");
    send_exits(s, world.rooms[s.room]);
    send_icons(s);
}

// Who or what is in room r, seen by s: its monster and the other players.
std::string room_company(const session &s, int r)
{
    std::string out;
    const practice_monster *m = world.monster_in(r);
    if (m)
        out = m->name;
    for (const session &other : sessions) {
        if (&other != &s && other.state == PLAYING && other.room == r)
            out += (out.empty() ? "" : ", ") + other.name;
    }
    return out.empty() ? "nobody" : out;
}

// "scan" (keypad 5 sends "scan -qorin"): here and one room each way.
void scan(session &s)
{
    const practice_room &here = world.rooms[s.room];
    std::string text = "You scan your surroundings.\r\n  here: " + room_company(s, s.room) + "\r\n";
    for (int d = 0; d < DIR_COUNT; d++) {
        const int to = here.exits[d];
        if (to >= 0)
            text += std::string("  ") + practice_direction_name(d) + ", " + world.rooms[to].name + ": " +
                    room_company(s, to) + "\r\n";
    }
    send_text(s, text);
}

void play_command(session &s, const std::string &line)
{
    std::string rest;
    std::string word = first_word(line, &rest);
    // Like a real game, every answer starts on a fresh line below the prompt.
    send_text(s, "\r\n");
    std::string menu_reply;
    const practice_menu_action menu = practice_menu_command(word, rest, &menu_reply);
    if (menu == PRACTICE_QUIT)
        word = "quit";
    if (menu == PRACTICE_REPLY || menu == PRACTICE_RECALL) {
        send_text(s, menu_reply);
        if (menu == PRACTICE_RECALL) {
            s.resting = false;  // the new room's exits come with it
            s.room = world.start;
            send_room(s);
        }
    } else if (word.empty()) {
        // nothing
    } else if (word == "look" || word == "l") {
        send_room(s);
    } else if (practice_direction_from_word(word) >= 0) {
        move(s, practice_direction_from_word(word));
    } else if (word == "exits") {
        std::string exits;
        for (int d = 0; d < DIR_COUNT; d++) {
            int to = world.rooms[s.room].exits[d];
            if (to >= 0) {
                exits += std::string("  ") + practice_direction_name(d) + " - " + world.rooms[to].name + "\r\n";
            }
        }
        send_text(s, "Obvious exits:\r\n" + (exits.empty() ? std::string("  none\r\n") : exits));
    } else if (practice_channels_command(s.popups, word, rest, s.name, score_text(s), chat_io(s))) {
        // say, gossip, tell, score, inventory
    } else if (word == "who") {
        std::string list = "Players in the practice grounds:\r\n";
        for (const session &other : sessions) {
            if (other.state == PLAYING) {
                list += "  " + other.name + " (" + world.rooms[other.room].name + ")\r\n";
            }
        }
        practice_popup_show(s.popups, "who", list, chat_io(s));
    } else if (word == "scan") {
        scan(s);
    } else if (word == "rest" || word == "sleep") {
        lie_down(s);
    } else if (word == "stand" || word == "wake") {
        stand_up(s);
    } else if ((word == "kill" || word == "k") && s.resting) {
        send_text(s, "You are resting. Stand up first.\r\n");
    } else if (word == "kill" || word == "k") {
        std::string ignored;
        start_fight(s, first_word(rest, &ignored));
    } else if (word == "sound") {
        std::string help;
        std::string payload = practice_sound_command(rest, &help);
        if (payload.empty()) {
            send_text(s, help);
        } else {
            send_tag(s, "sound", payload);
        }
    } else if (word == "tutorial") {
        std::string step_word;
        send_tutorial(s, first_word(rest, &step_word));
    } else if (word == "nobuttons") {
        practice_buttons_clear(tag_sender(s));
        send_text(s, "The suggestions and key texts are gone.\r\n");
    } else if (word == "help") {
        for (const std::string &line : world.help)
            send_text(s, practice_world_colours(line) + "\r\n");
    } else if (word == "quit") {
        send_text(s, "Farewell, " + s.name + ". Come back soon!\r\n");
        tell_room(s, s.room, s.name + " fades from view.");
        s.state = CLOSING;
        return;
    } else {
        send_text(s, "Huh? I don't know how to '" + line + "'.\r\n");
    }
    send_vitals(s);
    send_prompt(s);
}

void handle_line(session &s, std::string line)
{
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // Lines the client sends on its own, in any state.
    if (line.compare(0, 7, "_qorin ") == 0) {
        const size_t start = line.find_first_not_of(' ', 7);
        s.identifier = start == std::string::npos ? "" : line.substr(start, line.find(' ', start) - start);
        return;
    }
    if (line.compare(0, 12, "qorinstatus ") == 0) {
        return;
    }
    if (line.compare(0, 12, "qorinwindow ") == 0) {
        if (s.state == PLAYING) {
            practice_channels_command(s.popups, "qorinwindow", line.substr(12), s.name, "", chat_io(s));
        }
        return;
    }
    if (line == "qorinping") {
        if (s.state == PLAYING) {
            send_pong(s);
        }
        return;
    }
    switch (s.state) {
    case ASK_NAME: {
        std::string rest;
        std::string name = first_word(line, &rest);
        if (!valid_name(name)) {
            // The client shows nothing of what is typed before the login, so
            // every prompt starts on a line of its own.
            send_text(s, "\r\nPlease choose a name of 2 to 20 letters: ");
            return;
        }
        name[0] = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
        s.name = name;
        s.state = ASK_PASSWORD;
        send_text(s, "\r\nPassword: ");
        hide_input(s);
        return;
    }
    case ASK_PASSWORD:
        // Any password will do in the practice grounds; it is not kept.
        show_input(s);
        send_text(s, "\r\n");
        s.state = PLAYING;
        s.room = world.start;
        send_login(s);
        send_identifier(s);
        for (const auto &vote : practice_vote_tags())
            send_tag(s, vote.first.c_str(), vote.second);
        practice_buttons_after_login(tag_sender(s));
        send_raw(s, practice_window_definitions());
        s.next_regen = now_ms() + REGEN_MS;
        send_text(s, std::string("Welcome, ") + BOLD_WHITE + s.name + RESET + "! Type " + BOLD_YELLOW + "help" + RESET +
                         " for the commands.\r\n\r\n");
        tell_room(s, s.room, s.name + " appears in a puff of smoke.");
        send_room(s);
        send_vitals(s);
        send_experience(s);
        send_sky(s);
        send_icons(s);
        send_prompt(s);
        return;
    case PLAYING:
        play_command(s, practice_fkey_command(line));
        return;
    case CLOSING:
        return;
    }
}

// Feeds received bytes through the telnet filter into lines.
void handle_input(session &s, const unsigned char *data, size_t len)
{
    for (size_t i = 0; i < len && s.state != CLOSING; i++) {
        unsigned char c = data[i];
        switch (s.telnet) {
        case IN_DATA:
            if (c == IAC) {
                s.telnet = IN_IAC;
            } else if (c == '\n') {
                std::string line;
                line.swap(s.line);
                handle_line(s, line);
            } else if (c >= 32 && c != 127 && s.line.size() < MAX_LINE) {
                s.line += static_cast<char>(c);
            }
            break;
        case IN_IAC:
            if (c == WILL || c == WONT || c == DO || c == DONT) {
                s.telnet = IN_OPTION;
            } else if (c == SB) {
                s.telnet = IN_SUB;
            } else {
                s.telnet = IN_DATA;
            }
            break;
        case IN_OPTION:
            s.telnet = IN_DATA;
            break;
        case IN_SUB:
            if (c == IAC) {
                s.telnet = IN_SUB_IAC;
            }
            break;
        case IN_SUB_IAC:
            s.telnet = c == SE ? IN_DATA : IN_SUB;
            break;
        }
    }
}

// --- the loop ------------------------------------------------------------------

void on_signal(int)
{
    char c = 1;
    ssize_t ignored = write(signal_pipe[1], &c, 1);
    (void)ignored;
}

int open_listener(int port, int *bound_port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        perror("socket");
        return -1;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        fprintf(stderr, "morvane-practice: cannot listen on 127.0.0.1:%d: %s\n", port, strerror(errno));
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    *bound_port = ntohs(a.sin_port);
    return fd;
}

void accept_players(int listen_fd)
{
    for (;;) {
        int fd = accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        session s;
        s.fd = fd;
        sessions.push_back(s);
        send_greeting(sessions.back());
    }
}

// Reads what is there; false when the player's connection ended.
bool read_player(session &s)
{
    unsigned char buf[4096];
    ssize_t n = recv(s.fd, buf, sizeof buf, 0);
    if (n == 0) {
        return false;
    }
    if (n < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    handle_input(s, buf, static_cast<size_t>(n));
    return true;
}

// Writes what the socket takes; false when the connection failed.
bool write_player(session &s)
{
    while (!s.out.empty()) {
        ssize_t n = send(s.fd, s.out.data(), s.out.size(), MSG_NOSIGNAL);
        if (n < 0) {
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
        s.out.erase(0, static_cast<size_t>(n));
    }
    return true;
}

void drop_player(session &s)
{
    if (s.state == PLAYING) {
        tell_room(s, s.room, s.name + " has lost the connection.");
    }
    close(s.fd);
    s.fd = -1;
}

// Reads the world: the file given, else the one next to the program or
// installed with it. Errors go to stderr as FILE:LINE: MESSAGE.
bool load_world(const std::string &given)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = ".";
    if (n > 0) {
        dir.assign(self, static_cast<size_t>(n));
        dir = dir.substr(0, dir.find_last_of('/'));
    }
    const std::string path = practice_world_locate(given, dir);
    if (path.empty()) {
        fprintf(stderr, "morvane-practice: no world file: neither %s/world.txt nor %s/../share/morvane/world.txt "
                        "exists (give one with --world PATH)\n",
                dir.c_str(), dir.c_str());
        return false;
    }
    std::string error;
    if (!practice_world_load(path, &world, &error)) {
        fprintf(stderr, "morvane-practice: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    int port = 4000;
    int web_port = 0;
    std::string world_path;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char *end = nullptr;
            long value = strtol(argv[++i], &end, 10);
            if (!end || *end || value < 0 || value > 65535) {
                fprintf(stderr, "morvane-practice: bad port '%s'\n", argv[i]);
                return 2;
            }
            port = static_cast<int>(value);
        } else if (strcmp(argv[i], "--web-port") == 0 && i + 1 < argc) {
            web_port = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--world") == 0 && i + 1 < argc) {
            world_path = argv[++i];
        } else {
            fprintf(stderr, "usage: morvane-practice [--port N] [--web-port N] [--world PATH]\n");
            return 2;
        }
    }
    if (!load_world(world_path)) {
        return 2;
    }

    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        perror("pipe");
        return 1;
    }
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    int bound_port = 0;
    int listen_fd = open_listener(port, &bound_port);
    if (listen_fd < 0) {
        return 1;
    }
    printf("morvane-practice listening on 127.0.0.1:%d\n", bound_port);
    int site_port = practice_sound_site_open(web_port);
    if (site_port > 0) {
        printf("morvane-practice web site on 127.0.0.1:%d\n", site_port);
    }
    fflush(stdout);

    bool running = true;
    while (running) {
        std::vector<pollfd> fds;
        fds.push_back({signal_pipe[0], POLLIN, 0});
        fds.push_back({listen_fd, POLLIN, 0});
        for (const session &s : sessions) {
            short events = POLLIN;
            if (!s.out.empty()) {
                events |= POLLOUT;
            }
            fds.push_back({s.fd, events, 0});
        }
        // Fights and resting run on the clock: wake for the next one due.
        long wait = -1;
        long now = now_ms();
        for (const session &s : sessions) {
            if (s.state != PLAYING) {
                continue;
            }
            long due = s.enemy ? s.next_round : s.next_regen;
            due = s.next_sky < due ? s.next_sky : due;
            long left = due > now ? due - now : 0;
            wait = wait < 0 || left < wait ? left : wait;
        }
        if (poll(fds.data(), fds.size(), static_cast<int>(wait)) < 0) {
            if (errno == EINTR) {
                continue;
            }
            perror("poll");
            break;
        }
        if (fds[0].revents) {
            running = false;
            break;
        }
        now = now_ms();
        for (session &s : sessions) {
            if (s.state != PLAYING) {
                continue;
            }
            if (s.enemy && now >= s.next_round) {
                fight_round(s);
            } else if (!s.enemy && now >= s.next_regen) {
                regenerate(s);
            }
            if (now >= s.next_sky) {
                send_sky(s);
            }
        }
        size_t polled = sessions.size();
        for (size_t i = 0; i < polled; i++) {
            session &s = sessions[i];
            short revents = fds[i + 2].revents;
            bool alive = true;
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                alive = read_player(s);
            }
            if (alive && (revents & POLLOUT)) {
                alive = write_player(s);
            }
            if (alive && s.out.size() > MAX_PENDING_OUT) {
                alive = false;
            }
            if (!alive) {
                drop_player(s);
            }
        }
        // Output created for other players this round is tried at once.
        for (session &s : sessions) {
            if (s.fd >= 0 && !write_player(s)) {
                drop_player(s);
            }
            if (s.fd >= 0 && s.state == CLOSING && s.out.empty()) {
                close(s.fd);
                s.fd = -1;
            }
        }
        std::vector<session> still;
        for (session &s : sessions) {
            if (s.fd >= 0) {
                still.push_back(std::move(s));
            }
        }
        sessions.swap(still);
        if (fds[1].revents & POLLIN) {
            accept_players(listen_fd);
            for (session &s : sessions) {
                write_player(s);
            }
        }
    }

    for (session &s : sessions) {
        send_text(s, "\r\nThe practice grounds close. Goodbye!\r\n");
        write_player(s);
        close(s.fd);
    }
    sessions.clear();
    close(listen_fd);
    practice_sound_site_close();
    printf("morvane-practice stopped\n");
    return 0;
}
