#ifndef VESK_SCRIPT_ENGINE_H
#define VESK_SCRIPT_ENGINE_H

#include <bitset>
#include <cstddef>
#include <string>
#include <vector>

#include "vesk_literal_filter.h"

#include "vesk_script_host.h"
#include "vesk_script_text.h"

struct lua_State;

// The values the vital bars show, as scripts read them with vitals().
struct vesk_script_vitals {
    int hp = 0, max_hp = 0, mana = 0, max_mana = 0, moves = 0, max_moves = 0;
    int enemy_percent = -1;
    std::string enemy_name;
    int xp[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// One Lua 5.4 interpreter for the logged-in character: its aliases,
// triggers, timers and event handlers, in a sandbox.
//
// Sandbox: the base library without dofile/loadfile (a dofile that reads
// only NAME.lua files of the scripts folder takes its place) and with a load
// that accepts text chunks only; string (without dump), table, math, utf8,
// coroutine; os.time, os.clock, os.date and os.difftime. No io, no package or
// require, no debug. Every call into Lua is protected: an error becomes a
// client message naming the file and line. A call that runs longer than the
// time limit is stopped by an instruction-count hook; memory is capped by
// the allocator.
//
// Lifetime: owned by the main window, created at login when the character
// has a script (or when the player first defines an alias, trigger or
// //lua), destroyed at the next login and by //reload.
class vesk_script_engine {
public:
    // scripts_dir: the folder the character's scripts live in (no trailing
    // slash); character: the name the files are named after.
    vesk_script_engine(vesk_script_host &host, const std::string &scripts_dir, const std::string &character,
                       size_t memory_limit = 64u << 20, int time_limit_ms = 100);
    ~vesk_script_engine();
    vesk_script_engine(const vesk_script_engine &) = delete;
    vesk_script_engine &operator=(const vesk_script_engine &) = delete;

    // False when the interpreter could not be made (no memory).
    bool ok() const { return L != nullptr; }

    // NAME.aliases.lua, then NAME.lua; missing files are no error.
    void load_files();
    // Whether a file of the character's exists (without loading anything).
    static bool has_script_files(const std::string &scripts_dir, const std::string &character);
    // A chunk of code (//lua); `chunk_name` appears in error messages.
    bool run_code(const std::string &code, const std::string &chunk_name);

    // Aliases: when a pattern matches the line, true and the expansion's
    // lines (possibly none) in `lines`.
    bool expand_alias(const std::string &line, std::vector<std::string> &lines);
    bool has_aliases() const { return !aliases.empty(); }

    // Triggers: one complete line of server text, raw (with its escapes and
    // line feed). Returns false when a trigger gags it; otherwise `shown` is
    // what the display gets (the raw line, with highlights put in; left
    // empty when that is the raw line unchanged). When the
    // first `already_shown` bytes of the line went to the display before it
    // was complete (a partial line that waited too long), the triggers still
    // see the whole line, but `shown` and the gag cover only the rest.
    bool has_triggers() const { return !triggers.empty(); }
    bool process_line(const std::string &raw, std::string &shown, size_t already_shown = 0);
    // Colour state of the display after text that did not pass process_line.
    void track_colours(const std::string &raw) { display_colours.feed(raw); }

    // Timers run on the main loop's clock: each tick advances it by `ms`.
    bool has_timers() const { return !timers.empty(); }
    void tick(int ms);
    long long clock_ms() const { return now_ms; }

    // Events: "login", "disconnect", "vitals", "room", "channel" (name, text).
    bool has_handlers(const char *event) const;
    void fire(const char *event, const char *arg1 = nullptr, const char *arg2 = nullptr);

    // State the scripts read.
    vesk_script_vitals vitals;
    std::string area_name;
    int exit_mask = 0;
    std::string character_name;

    // The listings of //aliases and //triggers, one entry a line.
    std::vector<std::string> list_aliases() const;
    std::vector<std::string> list_triggers() const;

    // Sends by triggers of one line of server text, at most.
    static const int sends_per_line = 10;

    // Called from the Lua side (public for the C functions of the API).
    struct alias_entry {
        std::string pattern, literal, replacement;
        int function_ref;  // LUA_NOREF for a text replacement
    };
    struct trigger_entry {
        std::string pattern, literal, replacement;
        int function_ref;
        // For a pattern anchored at the start: the bytes a line can begin with.
        bool has_first = false;
        std::bitset<256> first;
        bool gag = false, once = false;
        int highlight_attribute = 0, highlight_code = 0;  // code 0: none
        bool removed = false;
    };
    struct timer_entry {
        long long due;
        int interval;
        bool repeat;
        int function_ref;
        int id;
    };
    struct handler_entry {
        std::string event;
        int function_ref;
    };
    std::vector<alias_entry> aliases;
    std::vector<trigger_entry> triggers;
    std::vector<timer_entry> timers;
    std::vector<handler_entry> handlers;
    int next_timer_id = 1;

    vesk_script_host &host;
    std::string scripts_dir;
    std::string character;

    // Memory accounting of the allocator.
    size_t memory_used = 0;
    size_t memory_limit;
    int time_limit_ms;
    // Deadline of the current call (steady clock, ns) and whether it passed.
    long long deadline_ns = 0;
    bool stopping = false;
    int call_depth = 0;
    bool hook_message_given = false;
    // Sends by triggers for the current line (-1: not in a trigger).
    int line_sends = -1;
    bool send_limit_reported = false;

    lua_State *L = nullptr;

    // Runs fn(L) on the Lua stack under the time limit; reports an error
    // (prefixed by `what`) and returns false on failure.
    bool protected_run(int (*fn)(lua_State *), void *data);
    void report_error(const char *text);
    void send_from_script(const std::string &line);

private:
    long long now_ms = 0;
    vesk_sgr_state display_colours;
    // The current line without colours, kept between lines for its storage.
    std::string plain;
    std::vector<int> offsets;
    // The triggers' phrases, rebuilt when a trigger comes or goes.
    vesk_literal_filter trigger_filter;
    bool trigger_filter_stale = true;
    std::vector<char> trigger_candidates;

public:
    void triggers_changed() { trigger_filter_stale = true; }
};

// The longest run of bytes that every match of a Lua pattern contains
// (empty when there is none to rely on). Lines without it cannot match,
// so most lines are refused without entering Lua.
std::string vesk_pattern_literal(const std::string &pattern);

// For a pattern anchored with "^" whose first item must match one byte
// (a character, a class like %d or a set, without *, - or ?): true and the
// set of bytes that first byte can be. Lines starting otherwise cannot match.
bool vesk_pattern_first_bytes(const std::string &pattern, std::bitset<256> &first);

#endif
