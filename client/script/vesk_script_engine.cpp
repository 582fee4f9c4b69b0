/*
 * Runs a character's Lua scripts and applies the aliases, triggers, timers and event handlers they
 * define. The functions offered to scripts take their arguments off the Lua stack and add entries
 * to the engine's lists; the client's calls walk those lists and enter Lua through protected_run,
 * which sets the time limit and turns errors into host messages. Lua functions are held as
 * registry references, to be released when a timer or trigger goes. Patterns are reduced
 * beforehand to a required phrase and a set of possible first bytes, so many lines are refused
 * without entering Lua.
 */
#include "vesk_script_engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

// A script file larger than this is not read: parsing it would hold up the
// window, and nobody writes aliases by the megabyte.
const long max_script_bytes = 4L << 20;

// Registry key of the original string.find (a script may replace its own).
char find_key;

// Steady clock, so a change of the system time neither cuts a script short nor gives it longer.
long long now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Lua copies the main thread's extra space into each new coroutine, so the engine is found from
// inside a coroutine too. The constructor has to store the pointer before any hook or API function
// runs.
vesk_script_engine *engine_of(lua_State *L) { return *static_cast<vesk_script_engine **>(lua_getextraspace(L)); }

// Every allocation of the interpreter goes through here; past the limit it
// fails, which Lua turns into a "not enough memory" error of the script.
void *limited_alloc(void *ud, void *ptr, size_t osize, size_t nsize)
{
    auto *e = static_cast<vesk_script_engine *>(ud);
    // For a new block Lua passes a null ptr and a type tag in osize, so osize counts only when
    // there is an old block.
    size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        free(ptr);
        e->memory_used -= old;
        return nullptr;
    }
    // The test is on the total after the change: with 60 MB in use, growing a block from 1 MB to 6
    // MB is judged as 60 - 1 + 6 = 65 MB. A shrinking block is not held to the limit.
    if (nsize > old && e->memory_used - old + nsize > e->memory_limit)
        return nullptr;
    void *p = realloc(ptr, nsize);
    if (!p)
        return nullptr;
    // Counted only once realloc has succeeded; after a failure the old block is still there at its
    // old size.
    e->memory_used = e->memory_used - old + nsize;
    return p;
}

// The instruction-count hook: every 1,000 instructions it looks at the
// clock. Past the deadline it raises an error and from then on raises one at
// every instruction, so a script that catches it with pcall is stopped at
// the next instruction outside that pcall.
void count_hook(lua_State *L, lua_Debug *ar)
{
    vesk_script_engine *e = engine_of(L);
    if (!e->stopping) {
        if (now_ns() < e->deadline_ns)
            return;
        e->stopping = true;
        // protected_run clears stopping when the outermost call ends, so the next call starts with
        // a fresh deadline.
        lua_sethook(L, count_hook, LUA_MASKCOUNT, 1);
    }
    lua_getinfo(L, "Sl", ar);
    // currentline is -1 where Lua knows no line; the message then names just the source.
    if (ar->currentline > 0)
        lua_pushfstring(L, "%s:%d: stopped: the script ran longer than %d ms", ar->short_src, ar->currentline,
                        e->time_limit_ms);
    else
        lua_pushfstring(L, "%s: stopped: the script ran longer than %d ms", ar->short_src, e->time_limit_ms);
    // Does not return: it unwinds to the nearest pcall, the script's own or the one in
    // protected_run.
    lua_error(L);
}

std::string read_file(const std::string &path, bool &too_big, bool &found)
{
    too_big = false;
    found = false;
    std::string out;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    found = true;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        // Tested before appending, so out never passes the limit: exactly 4 MB is accepted, one
        // byte more is not. found stays true, which lets callers tell a file that is too large
        // from one that is missing.
        if (out.size() + n > static_cast<size_t>(max_script_bytes)) {
            too_big = true;
            out.clear();
            break;
        }
        out.append(buf, n);
    }
    fclose(f);
    return out;
}

// --- the API ----------------------------------------------------------------

std::string checked_string(lua_State *L, int arg)
{
    // The length is taken as well, so a string with zero bytes in it comes over whole. A number is
    // accepted as its text; other types raise a Lua error.
    size_t len;
    const char *s = luaL_checklstring(L, arg, &len);
    return std::string(s, len);
}

// Sends the text line by line, so each line counts by itself against the limit in
// send_from_script. An empty string still sends one empty line, and a trailing newline adds an
// empty line at the end.
int api_send(lua_State *L)
{
    vesk_script_engine *e = engine_of(L);
    std::string text = checked_string(L, 1);
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        e->send_from_script(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return 0;
}

int api_echo(lua_State *L)
{
    vesk_script_engine *e = engine_of(L);
    std::string text = checked_string(L, 1);
    // Used when no colour is given; api_print echoes with the same pair.
    int attribute = 0, code = 0x37;
    if (!lua_isnoneornil(L, 2)) {
        std::string colour = checked_string(L, 2);
        if (!vesk_colour_from_name(colour, attribute, code))
            return luaL_error(L, "echo: unknown colour \"%s\"", colour.c_str());
    }
    e->host.script_echo(text, attribute, code);
    return 0;
}

int api_print(lua_State *L)
{
    vesk_script_engine *e = engine_of(L);
    std::string text;
    int n = lua_gettop(L);
    for (int i = 1; i <= n; i++) {
        size_t len;
        // luaL_tolstring honours __tostring and pushes its result; the text is copied before the
        // pop, after which Lua may free it.
        const char *s = luaL_tolstring(L, i, &len);
        if (i > 1)
            text += '\t';
        text.append(s, len);
        lua_pop(L, 1);
    }
    e->host.script_echo(text, 0, 0x37);
    return 0;
}

int api_sound(lua_State *L)
{
    engine_of(L)->host.script_sound(checked_string(L, 1));
    return 0;
}

// Refuses a malformed pattern where it is defined, with the script's line.
void check_pattern(lua_State *L, const std::string &pattern)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &find_key);
    lua_pushliteral(L, "");
    lua_pushlstring(L, pattern.data(), pattern.size());
    if (lua_pcall(L, 2, 0, 0) != LUA_OK) {
        // The message belongs to Lua, so it is copied before lua_pop lets go of it.
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "bad pattern";
        lua_pop(L, 1);
        luaL_error(L, "bad pattern \"%s\": %s", pattern.c_str(), message.c_str());
    }
}

// Adds an alias whose action is a Lua function or a replacement text; LUA_NOREF in function_ref
// marks the second kind. Entries are appended and run_aliases stops at the first match, so an
// earlier alias wins over a later one.
int api_alias(lua_State *L)
{
    vesk_script_engine *e = engine_of(L);
    vesk_script_engine::alias_entry a;
    a.pattern = checked_string(L, 1);
    check_pattern(L, a.pattern);
    a.function_ref = LUA_NOREF;
    if (lua_isfunction(L, 2)) {
        lua_pushvalue(L, 2);
        // luaL_ref pops the copy pushed above and keeps the function alive in the registry even if
        // the script drops its own reference.
        a.function_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        a.replacement = checked_string(L, 2);
    }
    a.literal = vesk_pattern_literal(a.pattern);
    e->aliases.push_back(std::move(a));
    return 0;
}

// The action may be a function, a replacement text or nil, as in trigger("^Spam", nil, {gag =
// true}), where the options do the work. The options are read before the function gets its
// registry reference, so an unknown colour raises its error with no reference left behind.
int api_trigger(lua_State *L)
{
    vesk_script_engine *e = engine_of(L);
    vesk_script_engine::trigger_entry t;
    t.pattern = checked_string(L, 1);
    check_pattern(L, t.pattern);
    t.function_ref = LUA_NOREF;
    bool function = lua_isfunction(L, 2);
    if (!function && !lua_isnoneornil(L, 2))
        t.replacement = checked_string(L, 2);
    if (!lua_isnoneornil(L, 3)) {
        luaL_checktype(L, 3, LUA_TTABLE);
        lua_getfield(L, 3, "gag");
        t.gag = lua_toboolean(L, -1);
        lua_getfield(L, 3, "once");
        t.once = lua_toboolean(L, -1);
        lua_getfield(L, 3, "highlight");
        if (!lua_isnil(L, -1)) {
            std::string colour = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
            if (!vesk_colour_from_name(colour, t.highlight_attribute, t.highlight_code))
                return luaL_error(L, "trigger: unknown highlight colour \"%s\"", colour.c_str());
        }
        // Takes off the values of the three lua_getfield calls, which stayed on the stack until
        // here.
        lua_pop(L, 3);
    }
    if (function) {
        lua_pushvalue(L, 2);
        t.function_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    // Both are worked out once, when the trigger is defined, so process_line can refuse a line
    // without parsing the pattern again. The first set has a meaning only while has_first is true.
    t.literal = vesk_pattern_literal(t.pattern);
    t.has_first = vesk_pattern_first_bytes(t.pattern, t.first);
    e->triggers.push_back(std::move(t));
    e->triggers_changed();
    return 0;
}

int api_timer(lua_State *L)
{
    vesk_script_engine *e = engine_of(L);
    lua_Number seconds = luaL_checknumber(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    bool repeat = lua_toboolean(L, 3);
    // Written as a negation so that NaN, which fails every such comparison, is refused along with
    // negative numbers.
    if (!(seconds >= 0) || seconds > 1e7)
        return luaL_error(L, "timer: seconds must be between 0 and 10000000");
    int ms = static_cast<int>(seconds * 1000 + 0.5);
    // A repeating timer fires at most once a tick.
    if (repeat && ms < 20)
        ms = 20;
    lua_pushvalue(L, 2);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    int id = e->next_timer_id++;
    // The due time is a point on the engine's clock; the timer fires on the first tick whose
    // now_ms has reached it.
    e->timers.push_back({e->clock_ms() + ms, ms, repeat, ref, id});
    lua_pushinteger(L, id);
    return 1;
}

// An id that is not in the list is ignored. A one-shot timer is out of the list before its
// function runs, so cancelling itself there does nothing and tick releases the reference once. A
// repeating timer may cancel itself: run_function already has the function on the stack, which
// keeps it alive until it returns.
int api_cancel_timer(lua_State *L)
{
    vesk_script_engine *e = engine_of(L);
    lua_Integer id = luaL_checkinteger(L, 1);
    for (size_t i = 0; i < e->timers.size(); i++) {
        if (e->timers[i].id == id) {
            luaL_unref(L, LUA_REGISTRYINDEX, e->timers[i].function_ref);
            e->timers.erase(e->timers.begin() + static_cast<long>(i));
            break;
        }
    }
    return 0;
}

int api_on(lua_State *L)
{
    vesk_script_engine *e = engine_of(L);
    std::string event = checked_string(L, 1);
    // A misspelt event raises an error where the script registers it instead of adding a handler
    // under a wrong name. An event that is to reach scripts needs its name in this list.
    static const char *const events[] = {"login", "disconnect", "vitals", "room", "channel"};
    bool known = false;
    for (const char *ev : events)
        known = known || event == ev;
    if (!known)
        return luaL_error(L, "on: unknown event \"%s\"", event.c_str());
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushvalue(L, 2);
    e->handlers.push_back({event, luaL_ref(L, LUA_REGISTRYINDEX)});
    return 0;
}

// Sets a field of the table on top of the stack; once the value is pushed, that table is at -2.
void set_int(lua_State *L, const char *key, lua_Integer v)
{
    lua_pushinteger(L, v);
    lua_setfield(L, -2, key);
}

// Builds a new table on each call, so a script that changes it does not touch the engine's vitals,
// and a table kept from earlier does not follow later changes. The xp values move from indexes 0-7
// to Lua's 1-8.
int api_vitals(lua_State *L)
{
    const vesk_script_vitals &v = engine_of(L)->vitals;
    lua_createtable(L, 0, 10);
    set_int(L, "hp", v.hp);
    set_int(L, "max_hp", v.max_hp);
    set_int(L, "mana", v.mana);
    set_int(L, "max_mana", v.max_mana);
    set_int(L, "moves", v.moves);
    set_int(L, "max_moves", v.max_moves);
    set_int(L, "enemy_percent", v.enemy_percent);
    lua_pushstring(L, v.enemy_name.c_str());
    lua_setfield(L, -2, "enemy_name");
    lua_createtable(L, 8, 0);
    for (int i = 0; i < 8; i++) {
        lua_pushinteger(L, v.xp[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "xp");
    return 1;
}

int api_room(lua_State *L)
{
    vesk_script_engine *e = engine_of(L);
    static const char *const names[10] = {"north", "northeast", "east", "southeast", "south",
                                          "southwest", "west", "northwest", "up", "down"};
    lua_createtable(L, 0, 2);
    lua_pushstring(L, e->area_name.c_str());
    lua_setfield(L, -2, "area");
    lua_createtable(L, 10, 0);
    int n = 0;
    for (int bit = 0; bit < 10; bit++) {
        // Bit 0 is north and bit 9 is down. A mask of 5 has bits 0 and 2 set and gives {"north",
        // "east"}; n counts the names added, so the list has no gaps.
        if (e->exit_mask & (1 << bit)) {
            lua_pushstring(L, names[bit]);
            lua_rawseti(L, -2, ++n);
        }
    }
    lua_setfield(L, -2, "exits");
    return 1;
}

int api_character(lua_State *L)
{
    lua_createtable(L, 0, 1);
    lua_pushstring(L, engine_of(L)->character_name.c_str());
    lua_setfield(L, -2, "name");
    return 1;
}

// load() with text chunks only: a binary chunk could break the interpreter.
int api_load(lua_State *L)
{
    int n = lua_gettop(L);
    // The upvalue is Lua's own load, bound in open_sandbox. The script's third argument, the mode,
    // is not passed on: "t" takes its place.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    if (n >= 2)
        lua_pushvalue(L, 2);
    else
        lua_pushnil(L);
    lua_pushliteral(L, "t");
    // The environment is passed only if the script gave one, because an explicit nil would become
    // the chunk's environment instead of the globals.
    if (n >= 4) {
        lua_pushvalue(L, 4);
        lua_call(L, 4, LUA_MULTRET);
    } else {
        lua_call(L, 3, LUA_MULTRET);
    }
    // Whatever lies above the n original arguments came from the call: the chunk, or nil and a
    // message.
    return lua_gettop(L) - n;
}

// dofile("name.lua"): another file of the scripts folder, nothing else.
int api_dofile(lua_State *L)
{
    vesk_script_engine *e = engine_of(L);
    std::string name = checked_string(L, 1);
    // "util.lua" passes; ".lua" fails on length, and "sub/util.lua" on its slash, which is not
    // among the characters allowed below.
    bool plain = name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0 && name[0] != '.';
    for (char c : name)
        plain = plain && (isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.');
    if (!plain || name.find("..") != std::string::npos)
        return luaL_error(L, "dofile: \"%s\" is not a file of the scripts folder", name.c_str());
    bool too_big, found;
    std::string code = read_file(e->scripts_dir + "/" + name, too_big, found);
    if (!found)
        return luaL_error(L, "dofile: scripts/%s not found", name.c_str());
    if (too_big)
        return luaL_error(L, "dofile: scripts/%s is larger than 4 MB", name.c_str());
    std::string chunk = "@scripts/" + name;
    if (luaL_loadbufferx(L, code.data(), code.size(), chunk.c_str(), "t") != LUA_OK)
        return lua_error(L);
    // The index just under the loaded chunk. The call replaces the chunk with its results, so
    // whatever is above base goes back to the script, as many values as the file returned.
    int base = lua_gettop(L) - 1;
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

// Prepares the globals before any script runs. Libraries are opened first and then cut down or
// replaced; the order matters, since opening the base library later would put back its own print,
// load and dofile.
int open_sandbox(lua_State *L)
{
    static const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},          {LUA_STRLIBNAME, luaopen_string},
                                    {LUA_TABLIBNAME, luaopen_table},    {LUA_MATHLIBNAME, luaopen_math},
                                    {LUA_UTF8LIBNAME, luaopen_utf8},    {LUA_COLIBNAME, luaopen_coroutine},
                                    {LUA_OSLIBNAME, luaopen_os}};
    for (const luaL_Reg &lib : libs) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    // os: only the clock and calendar.
    lua_getglobal(L, "os");
    // The full os table lies under the new one. Before the push -2 is the source, and after it -2
    // is the new table.
    lua_createtable(L, 0, 4);
    for (const char *keep : {"time", "clock", "date", "difftime"}) {
        lua_getfield(L, -2, keep);
        lua_setfield(L, -2, keep);
    }
    lua_setglobal(L, "os");
    lua_pop(L, 1);
    // luaL_requiref has recorded each library in this registry table, the full os included. It
    // goes once the last library is open, because luaL_requiref needs it.
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_getglobal(L, "string");
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    // Kept under the address of find_key, where find_match and check_pattern fetch it whatever a
    // script later does to string.find.
    lua_getfield(L, -1, "find");
    lua_rawsetp(L, LUA_REGISTRYINDEX, &find_key);
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    lua_getglobal(L, "load");
    // Takes the original load off the stack as the closure's upvalue, so api_load can still reach
    // it after the global is replaced.
    lua_pushcclosure(L, api_load, 1);
    lua_setglobal(L, "load");
    static const luaL_Reg api[] = {{"send", api_send},       {"echo", api_echo},
                                   {"print", api_print},     {"sound", api_sound},
                                   {"alias", api_alias},     {"trigger", api_trigger},
                                   {"timer", api_timer},     {"cancel_timer", api_cancel_timer},
                                   {"on", api_on},           {"vitals", api_vitals},
                                   {"room", api_room},       {"character", api_character},
                                   {"dofile", api_dofile},   {nullptr, nullptr}};
    lua_pushglobaltable(L);
    luaL_setfuncs(L, api, 0);
    lua_pop(L, 1);
    return 0;
}

// --- calls from the client --------------------------------------------------

struct chunk_call {
    // Both pointers are borrowed: the caller's strings have to last until protected_run returns.
    const std::string *code;
    const char *name;
};

// Compiles and runs inside the same protected call, so a syntax error and a runtime error reach
// the user by the same way.
int run_chunk(lua_State *L)
{
    auto *c = static_cast<chunk_call *>(lua_touserdata(L, 1));
    if (luaL_loadbufferx(L, c->code->data(), c->code->size(), c->name, "t") != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, 0);
    return 0;
}

// Expands %0..%9 and %% in a replacement with the captures of a match.
std::string substitute(const std::string &text, const std::vector<std::string> &captures)
{
    // With captures {"k rat", "rat"}, "kill %1 100%%" becomes "kill rat 100%". A number without a
    // capture yields nothing, and a "%" before any other character, or at the end, stays as
    // written. Inserted text is not expanded again.
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '%' && i + 1 < text.size()) {
            char d = text[i + 1];
            if (d >= '0' && d <= '9') {
                size_t k = static_cast<size_t>(d - '0');
                if (k < captures.size())
                    out += captures[k];
                i++;
                continue;
            }
            if (d == '%') {
                out += '%';
                i++;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// An empty text gives one empty line, not none, so an alias function that returns "" still
// produces a line.
void split_lines(const std::string &text, std::vector<std::string> &lines)
{
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            return;
        start = nl + 1;
    }
}

// string.find(subject, pattern) with the original find. On a match: true,
// [first, last) of the match in `span` and the captures in `captures`
// (index 0 the whole match; without captures, 1 is the whole match too, as
// gsub does).
bool find_match(lua_State *L, const std::string &subject, const std::string &pattern, int span[2],
                std::vector<std::string> &captures)
{
    // The stack returns to this height on both ways out. Errors are not caught here, so the caller
    // has to be running under protected_run.
    int top = lua_gettop(L);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &find_key);
    lua_pushlstring(L, subject.data(), subject.size());
    lua_pushlstring(L, pattern.data(), pattern.size());
    lua_call(L, 2, LUA_MULTRET);
    if (lua_isnil(L, top + 1)) {
        lua_settop(L, top);
        return false;
    }
    int first = static_cast<int>(lua_tointeger(L, top + 1));
    int last = static_cast<int>(lua_tointeger(L, top + 2));
    // Lua counts from 1 and includes the last byte; the span counts from 0 and excludes its end.
    // "rat" in "a rat" is found at 3 to 5 and becomes [2, 5).
    span[0] = first - 1;
    span[1] = last;
    captures.clear();
    captures.push_back(subject.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1)));
    int n = lua_gettop(L) - top;
    for (int i = 3; i <= n; i++) {
        size_t len;
        // A position capture "()" is a number and arrives here as its digits.
        const char *s = luaL_tolstring(L, top + i, &len);
        captures.emplace_back(s, len);
        lua_pop(L, 1);
    }
    // Two results mean the pattern has no captures of its own.
    if (n == 2)
        captures.push_back(captures[0]);
    lua_settop(L, top);
    return true;
}

// Calls the function of a registry reference with the line and the captures.
int call_with_captures(lua_State *L, int ref, const std::string &line, const std::vector<std::string> &captures,
                       int results)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushlstring(L, line.data(), line.size());
    int n = 1;
    // Starts at 1, since the whole match is not passed as such: the function gets the line, then
    // the captures. With no captures in the pattern, the second argument is the whole match.
    for (size_t i = 1; i < captures.size(); i++, n++) {
        luaL_checkstack(L, 1, "too many captures");
        lua_pushlstring(L, captures[i].data(), captures[i].size());
    }
    lua_call(L, n, results);
    return results;
}

struct alias_call {
    vesk_script_engine *e;
    const std::string *line;
    std::vector<std::string> *lines;
    bool matched;
};

// Tries the aliases in order and ends at the first match. Line and result are passed through
// alias_call, as the function can return nothing to C++ directly.
int run_aliases(lua_State *L)
{
    auto *c = static_cast<alias_call *>(lua_touserdata(L, 1));
    std::vector<std::string> captures;
    int span[2];
    // The list may grow while an alias function runs: index, not iterate.
    for (size_t i = 0; i < c->e->aliases.size(); i++) {
        const vesk_script_engine::alias_entry &a = c->e->aliases[i];
        if (!a.literal.empty() && c->line->find(a.literal) == std::string::npos)
            continue;
        std::string pattern = a.pattern;
        if (!find_match(L, *c->line, pattern, span, captures))
            continue;
        // Set before the action runs, so an alias whose function fails still counts as matched and
        // expand_alias returns true.
        c->matched = true;
        const vesk_script_engine::alias_entry &b = c->e->aliases[i];
        if (b.function_ref == LUA_NOREF) {
            split_lines(substitute(b.replacement, captures), *c->lines);
        } else {
            // The reference number is passed by value and b is not used after this call: a
            // function that adds an alias may move the whole vector.
            call_with_captures(L, b.function_ref, *c->line, captures, 1);
            // Any other result, such as nil, adds no line: the alias has then used up the input
            // itself.
            if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
                size_t len;
                const char *s = lua_tolstring(L, -1, &len);
                split_lines(std::string(s, len), *c->lines);
            }
            lua_pop(L, 1);
        }
        return 0;
    }
    return 0;
}

// One attempt at one trigger. matched and span are filled before the action runs, so process_line
// can still gag or highlight when the action fails.
struct trigger_call {
    vesk_script_engine *e;
    size_t index;
    const std::string *plain;
    bool matched;
    int span[2];
};

int run_trigger(lua_State *L)
{
    auto *c = static_cast<trigger_call *>(lua_touserdata(L, 1));
    std::vector<std::string> captures;
    std::string pattern = c->e->triggers[c->index].pattern;
    if (!find_match(L, *c->plain, pattern, c->span, captures))
        return 0;
    c->matched = true;
    // A copy, because the action may define triggers and so move the vector while the entry is in
    // use.
    vesk_script_engine::trigger_entry t = c->e->triggers[c->index];
    // Marked before the action, so a failing one uses up the trigger too. process_line erases it
    // after its loop, which keeps the indexes steady until then.
    if (t.once)
        c->e->triggers[c->index].removed = true;
    if (t.function_ref != LUA_NOREF) {
        call_with_captures(L, t.function_ref, *c->plain, captures, 0);
    } else if (!t.replacement.empty()) {
        std::vector<std::string> lines;
        split_lines(substitute(t.replacement, captures), lines);
        for (const std::string &l : lines)
            c->e->send_from_script(l);
    }
    return 0;
}

// A registry reference and up to two arguments. The first null ends them, so arg2 counts only when
// arg1 is given.
struct function_call {
    int ref;
    const char *arg1, *arg2;
};

int run_function(lua_State *L)
{
    auto *c = static_cast<function_call *>(lua_touserdata(L, 1));
    lua_rawgeti(L, LUA_REGISTRYINDEX, c->ref);
    int n = 0;
    for (const char *a : {c->arg1, c->arg2}) {
        if (!a)
            break;
        lua_pushstring(L, a);
        n++;
    }
    lua_call(L, n, 0);
    return 0;
}

std::string script_file(const std::string &dir, const std::string &character, const char *suffix)
{
    return dir + "/" + character + suffix;
}

// Past a Lua pattern set whose "[" is just before i: an optional "^", a
// leading "]" that belongs to the set, then up to the closing "]" ("%x"
// escapes skipped whole). Returns the index after the set.
size_t skip_set(const std::string &p, size_t i)
{
    const size_t n = p.size();
    if (i < n && p[i] == '^')
        i++;
    if (i < n && p[i] == ']')
        i++;
    while (i < n && p[i] != ']')
        i += (p[i] == '%') ? 2 : 1;
    // For "[]a]x" with i at 1, the first "]" is a member, the second closes the set and the result
    // is 4, the index of "x". An unclosed set gives an index past the end, so callers have to
    // compare it with the length.
    return i + 1;
}

}  // namespace

// Returns the longest run of bytes that every match has to contain, or an empty string if none is
// found. "You hit (%a+) for (%d+)" has the runs "You hit " and " for " and gives the first. The
// result may be shorter than possible but must not hold a byte that a match can lack, or lines
// that match would be refused.
std::string vesk_pattern_literal(const std::string &p)
{
    std::string best, run;
    auto end_run = [&]() {
        // Strictly longer, so the first of equal runs stays.
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    size_t i = 0;
    const size_t n = p.size();
    if (i < n && p[i] == '^')
        i++;
    while (i < n) {
        char c = p[i];
        if (c == '$' && i + 1 == n)
            break;
        // A capture boundary cuts the run although the bytes on either side touch. That costs
        // length, not correctness.
        if (c == '(' || c == ')') {
            end_run();
            i++;
            continue;
        }
        // One single-character item: a literal byte or a class.
        bool literal = true;
        char byte = c;
        if (c == '%') {
            if (i + 1 >= n)
                break;
            char d = p[i + 1];
            if (d == 'b') {  // %bxy: balanced, of any length
                end_run();
                i += 4;
                continue;
            }
            if (d == 'f') {  // %f[set]: a frontier, matches no byte
                end_run();
                i += 2;
                if (i < n && p[i] == '[')
                    i = skip_set(p, i + 1);
                continue;
            }
            // "%." stands for a plain dot, while "%a" is a class and "%1" repeats a capture, so a
            // letter or digit after "%" has no fixed byte.
            literal = !isalnum(static_cast<unsigned char>(d));
            byte = d;
            i += 2;
        } else if (c == '[') {
            literal = false;
            i = skip_set(p, i + 1);
        } else if (c == '.') {
            literal = false;
            i++;
        } else {
            i++;
        }
        char q = i < n ? p[i] : 0;
        // These allow zero repeats, so the item is not required and its neighbours need not touch
        // it: "colou?r" gives "colo", not "colour".
        if (q == '*' || q == '-' || q == '?') {
            end_run();
            i++;
            continue;
        }
        if (!literal) {
            end_run();
            if (q == '+')
                i++;
            continue;
        }
        run += byte;
        // "go+d!" gives "go" and then "od!": however many there are, one "o" follows the "g" and
        // one precedes the "d".
        if (q == '+') {  // x+ : the last x touches what follows
            end_run();
            run = byte;
            i++;
        }
    }
    end_run();
    // Blanks are the commonest bytes of a line: a search that starts with
    // a rarer one skips ahead faster, and the rest is still required.
    best.erase(0, best.find_first_not_of(' ') == std::string::npos ? best.size() : best.find_first_not_of(' '));
    return best;
}

namespace {

// Lua's character classes (%a, %d, ...), in the C locale as Lua has them;
// upper case is the complement; any other letter stands for itself.
bool class_matches(int c, char cls)
{
    bool r;
    switch (tolower(static_cast<unsigned char>(cls))) {
    case 'a': r = isalpha(c); break;
    case 'c': r = iscntrl(c); break;
    case 'd': r = isdigit(c); break;
    case 'g': r = isgraph(c); break;
    case 'l': r = islower(c); break;
    case 'p': r = ispunct(c); break;
    case 's': r = isspace(c); break;
    case 'u': r = isupper(c); break;
    case 'w': r = isalnum(c); break;
    case 'x': r = isxdigit(c); break;
    // Returns at once, past the complement step below, which would otherwise invert a letter such
    // as "Z" that names no class.
    default: return c == static_cast<unsigned char>(cls);
    }
    return isupper(static_cast<unsigned char>(cls)) ? !r : r;
}

}  // namespace

// Collects the bytes a match can start with. False means nothing can be said, not that the pattern
// fails. It needs the "^" anchor, as process_line compares the set with the first byte of the
// line: "^(%a+) hits" gives the letters, while "hits" could match anywhere.
bool vesk_pattern_first_bytes(const std::string &p, std::bitset<256> &first)
{
    const size_t n = p.size();
    size_t i = 0;
    if (n == 0 || p[0] != '^')
        return false;
    i++;
    while (i < n && p[i] == '(')
        i++;
    // None of these narrows the first byte: "()" captures a position, "." takes any byte and a
    // final "$" matches the end.
    if (i >= n || p[i] == ')' || p[i] == '.' || (p[i] == '$' && i + 1 == n))
        return false;
    first.reset();
    size_t after;
    if (p[i] == '%') {
        if (i + 1 >= n || p[i + 1] == 'b' || p[i + 1] == 'f')
            return false;
        char cls = p[i + 1];
        for (int c = 0; c < 256; c++)
            first[static_cast<size_t>(c)] = isalnum(static_cast<unsigned char>(cls)) ? class_matches(c, cls)
                                                                                   : c == static_cast<unsigned char>(cls);
        after = i + 2;
    } else if (p[i] == '[') {
        size_t j = i + 1;
        bool complement = j < n && p[j] == '^';
        if (complement)
            j++;
        std::bitset<256> set;
        bool first_item = true;
        // first_item makes a leading "]" a member of the set, the rule skip_set follows too.
        while (j < n && (p[j] != ']' || first_item)) {
            first_item = false;
            if (p[j] == '%') {
                if (j + 1 >= n)
                    return false;
                char cls = p[j + 1];
                for (int c = 0; c < 256; c++)
                    if (isalnum(static_cast<unsigned char>(cls)) ? class_matches(c, cls)
                                                                : c == static_cast<unsigned char>(cls))
                        set[static_cast<size_t>(c)] = true;
                j += 2;
            } else if (j + 2 < n && p[j + 1] == '-' && p[j + 2] != ']') {
                // A dash just before the closing "]" does not get here: "[a-]" holds "a" and "-",
                // while "[a-c]" adds a, b and c.
                for (int c = static_cast<unsigned char>(p[j]); c <= static_cast<unsigned char>(p[j + 2]); c++)
                    set[static_cast<size_t>(c)] = true;
                j += 3;
            } else {
                set[static_cast<unsigned char>(p[j])] = true;
                j++;
            }
        }
        if (j >= n)
            return false;  // malformed: Lua refuses it anyway
        first = complement ? ~set : set;
        after = j + 1;
    } else {
        first[static_cast<unsigned char>(p[i])] = true;
        after = i + 1;
    }
    // The first item may be absent, so the match could start with a byte of the next one: "^%d*x"
    // also matches "x". A "+" needs at least one and keeps the set valid.
    if (after < n && (p[after] == '*' || p[after] == '-' || p[after] == '?'))
        return false;
    return true;
}

vesk_script_engine::vesk_script_engine(vesk_script_host &host_, const std::string &scripts_dir_,
                                       const std::string &character_, size_t memory_limit_, int time_limit_ms_)
    : host(host_), scripts_dir(scripts_dir_), character(character_), memory_limit(memory_limit_),
      time_limit_ms(time_limit_ms_)
{
    character_name = character_;
    // Lua allocates through limited_alloc during this call, so memory_limit has to be set by now.
    L = lua_newstate(limited_alloc, this);
    if (!L) {
        host.script_message("Scripts: no memory for the interpreter.");
        return;
    }
    *static_cast<vesk_script_engine **>(lua_getextraspace(L)) = this;
    lua_setwarnf(L, nullptr, nullptr);
    // A state that failed halfway through its setup is closed, not used. With L null,
    // protected_run returns false at once and no script runs.
    if (!protected_run(open_sandbox, nullptr)) {
        lua_close(L);
        L = nullptr;
    }
}

// Closing the state releases the registry references with it. limited_alloc still updates
// memory_used here, which is why this happens while the engine's members exist.
vesk_script_engine::~vesk_script_engine()
{
    if (L)
        lua_close(L);
}

// Either file is enough. stat tells only that the name exists, not that the file can be read or
// loaded.
bool vesk_script_engine::has_script_files(const std::string &dir, const std::string &character)
{
    struct stat st;
    return stat(script_file(dir, character, ".aliases.lua").c_str(), &st) == 0 ||
           stat(script_file(dir, character, ".lua").c_str(), &st) == 0;
}

void vesk_script_engine::report_error(const char *text) { host.script_message(std::string("Script error: ") + text); }

// The way into Lua for the client's calls. fn runs with data as a light userdata at index 1 and
// returns nothing on the stack. The result is false when there is no interpreter or fn raised an
// error, which has then been reported.
bool vesk_script_engine::protected_run(int (*fn)(lua_State *), void *data)
{
    if (!L)
        return false;
    int &depth = call_depth;
    // Calls can nest when a script's action leads back into the engine. The outermost one sets the
    // deadline and the hook, and inner ones share what is left of its time.
    if (depth == 0) {
        deadline_ns = now_ns() + static_cast<long long>(time_limit_ms) * 1000000;
        stopping = false;
        lua_sethook(L, count_hook, LUA_MASKCOUNT, 1000);
    }
    depth++;
    int top = lua_gettop(L);
    lua_pushcfunction(L, fn);
    lua_pushlightuserdata(L, data);
    int rc = lua_pcall(L, 1, 0, 0);
    depth--;
    if (depth == 0) {
        lua_sethook(L, nullptr, 0, 0);
        stopping = false;
    }
    if (rc == LUA_OK) {
        lua_settop(L, top);
        return true;
    }
    // The text is copied out before lua_settop drops the error object that owns it. A script may
    // raise any value: error({}) is reported as "error object is a table value".
    std::string message;
    if (rc == LUA_ERRMEM) {
        message = "not enough memory: scripts may use " + std::to_string(memory_limit >> 20) + " MB";
    } else if (const char *s = lua_tostring(L, -1)) {
        message = s;
    } else {
        message = std::string("error object is a ") + luaL_typename(L, -1) + " value";
    }
    lua_settop(L, top);
    // Run after the stack is reset, so what the failed call left behind can be collected and the
    // next call has room.
    if (rc == LUA_ERRMEM)
        lua_gc(L, LUA_GCCOLLECT);
    report_error(message.c_str());
    return false;
}

// line_sends is -1 outside process_line, where sends are not limited. During a line it counts from
// 0: with a limit of 3 the first three go out, the fourth brings the message and later ones are
// dropped silently.
void vesk_script_engine::send_from_script(const std::string &line)
{
    if (line_sends >= 0) {
        if (line_sends >= sends_per_line) {
            if (!send_limit_reported)
                host.script_message("Script: triggers sent more than " + std::to_string(sends_per_line) +
                                    " commands for one line; the rest were dropped.");
            send_limit_reported = true;
            return;
        }
        line_sends++;
    }
    host.script_send(line);
}

// Loads the aliases file first, so its aliases come earlier in the list and win over those of the
// main script. A missing file is skipped without a message, and an error in one file does not keep
// the other from loading.
void vesk_script_engine::load_files()
{
    for (const char *suffix : {".aliases.lua", ".lua"}) {
        std::string path = script_file(scripts_dir, character, suffix);
        bool too_big, found;
        std::string code = read_file(path, too_big, found);
        if (!found)
            continue;
        std::string shown = "scripts/" + character + suffix;
        if (too_big) {
            host.script_message("Script error: " + shown + " is larger than 4 MB; not loaded.");
            continue;
        }
        // "@" tells Lua that the rest is a file name, which then stands before the line number in
        // error messages.
        std::string chunk = "@" + shown;
        chunk_call c{&code, chunk.c_str()};
        protected_run(run_chunk, &c);
    }
}

bool vesk_script_engine::run_code(const std::string &code, const std::string &chunk_name)
{
    // "=" makes Lua show the name as it stands, for code that is not from a file.
    std::string chunk = "=" + chunk_name;
    chunk_call c{&code, chunk.c_str()};
    return protected_run(run_chunk, &c);
}

// True means an alias took the line, even when lines is empty because its function returned
// nothing or failed. False leaves lines empty with no alias matched.
bool vesk_script_engine::expand_alias(const std::string &line, std::vector<std::string> &lines)
{
    lines.clear();
    if (aliases.empty())
        return false;
    alias_call c{this, &line, &lines, false};
    protected_run(run_aliases, &c);
    return c.matched;
}

// Runs the triggers on one line and returns false if it is gagged. already_shown counts the bytes
// of raw that are on the display already. shown receives the rest when there is such a part or a
// highlight; otherwise it stays empty and the result is still true.
bool vesk_script_engine::process_line(const std::string &raw, std::string &shown, size_t already_shown)
{
    shown.clear();
    vesk_strip_ansi(raw, plain, offsets);
    bool gag = false;
    std::vector<vesk_highlight> spans;
    // Turns on the counting in send_from_script, until line_sends goes back to -1 after the loop.
    line_sends = 0;
    send_limit_reported = false;
    if (trigger_filter_stale) {
        // Rebuilt at the next line, not at each definition, so a script that adds many triggers
        // costs one build. The phrases go in list order, which makes candidate i stand for trigger
        // i.
        std::vector<std::string> phrases;
        phrases.reserve(triggers.size());
        for (const trigger_entry &t : triggers)
            phrases.push_back(t.literal);
        trigger_filter.build(phrases);
        trigger_filter_stale = false;
    }
    // One pass over the line picks the triggers whose phrase may be in it.
    trigger_filter.candidates(plain, trigger_candidates);
    // (Triggers added by an action of this line run from the next line on.)
    size_t count = std::min(triggers.size(), trigger_candidates.size());
    for (size_t i = 0; i < count && i < triggers.size(); i++) {
        const trigger_entry &t = triggers[i];
        if (t.removed || !trigger_candidates[i])
            continue;
        // Cheap refusals first: most lines fail most triggers on their
        // first byte or on a phrase they lack, without entering Lua.
        if (t.has_first && (plain.empty() || !t.first[static_cast<unsigned char>(plain[0])]))
            continue;
        // The filter has vouched for four bytes of the phrase at most, so the whole phrase is
        // searched before Lua is entered.
        if (!t.literal.empty() && plain.find(t.literal) == std::string::npos)
            continue;
        trigger_call c{this, i, &plain, false, {0, 0}};
        protected_run(run_trigger, &c);
        if (!c.matched)
            continue;
        // Looked up again, as the action may have added triggers and moved the vector; t must not
        // be used past protected_run.
        const trigger_entry &m = triggers[i];
        gag = gag || m.gag;
        if (m.highlight_code) {
            // Only what is still to be shown can take the colour.
            int first = c.span[0];
            // offsets leads from a byte of plain to its place in raw. Without colour codes in the
            // line, a span of [8, 14) with 10 bytes shown becomes [10, 14).
            while (first < c.span[1] && static_cast<size_t>(offsets[static_cast<size_t>(first)]) < already_shown)
                first++;
            spans.push_back({first, c.span[1], m.highlight_attribute, m.highlight_code});
        }
    }
    line_sends = -1;
    bool any_removed = false;
    for (const trigger_entry &t : triggers)
        any_removed = any_removed || t.removed;
    if (any_removed) {
        // From the back, so an erase does not shift the entries still to be visited.
        for (size_t i = triggers.size(); i-- > 0;) {
            if (!triggers[i].removed)
                continue;
            if (triggers[i].function_ref != LUA_NOREF)
                luaL_unref(L, LUA_REGISTRYINDEX, triggers[i].function_ref);
            triggers.erase(triggers.begin() + static_cast<long>(i));
        }
        triggers_changed();
    }
    if (gag) {
        // The part shown before the gag did reach the display, so its colours count.
        display_colours.feed(raw.substr(0, already_shown));
        return false;  // the display never sees it, nor its colours
    }
    // Highlights go in at or after their span's first byte, all of it past
    // the shown part: the shown bytes come out unchanged at the front.
    if (!spans.empty() || already_shown) {
        // Has to come before feed(raw): the highlights need the colours in force at the start of
        // the line, not those at its end.
        shown = spans.empty() ? raw : vesk_apply_highlights(raw, offsets, spans, display_colours);
        shown.erase(0, std::min(already_shown, shown.size()));
    }
    display_colours.feed(raw);
    return true;
}

// Moves the clock on even when there are no timers, so later due times are counted from the right
// moment.
void vesk_script_engine::tick(int ms)
{
    now_ms += ms;
    if (timers.empty())
        return;
    // The ids are gathered first because the functions may add or cancel timers. A timer set
    // during this tick waits for the next one.
    std::vector<int> due;
    for (const timer_entry &t : timers)
        if (t.due <= now_ms)
            due.push_back(t.id);
    for (int id : due) {
        size_t i = 0;
        while (i < timers.size() && timers[i].id != id)
            i++;
        if (i == timers.size())
            continue;  // cancelled by an earlier timer of this tick
        function_call c{timers[i].function_ref, nullptr, nullptr};
        if (timers[i].repeat) {
            // Moved on before the call, after which i may point at another timer. With an interval
            // of 20, a timer due at 100 is next due at 120; if the clock already stands at 200, it
            // becomes 220, so missed rounds are not made up.
            timers[i].due += timers[i].interval;
            if (timers[i].due <= now_ms)
                timers[i].due = now_ms + timers[i].interval;
            protected_run(run_function, &c);
        } else {
            // Out of the list before it runs: a one-shot timer may set itself again.
            timers.erase(timers.begin() + static_cast<long>(i));
            protected_run(run_function, &c);
            // The entry is gone from the list, so the reference is released here, after the
            // function has run and even if it failed.
            luaL_unref(L, LUA_REGISTRYINDEX, c.ref);
        }
    }
}

bool vesk_script_engine::has_handlers(const char *event) const
{
    for (const handler_entry &h : handlers)
        if (h.event == event)
            return true;
    return false;
}

void vesk_script_engine::fire(const char *event, const char *arg1, const char *arg2)
{
    // Copied first, since a handler may call on() and grow the list; a handler added that way
    // waits for the next event. Each runs in its own protected call, so one that fails does not
    // stop the rest.
    std::vector<int> refs;
    for (const handler_entry &h : handlers)
        if (h.event == event)
            refs.push_back(h.function_ref);
    for (int ref : refs) {
        function_call c{ref, arg1, arg2};
        protected_run(run_function, &c);
    }
}

std::vector<std::string> vesk_script_engine::list_aliases() const
{
    std::vector<std::string> out;
    for (const alias_entry &a : aliases)
        out.push_back(a.pattern + " => " + (a.function_ref == LUA_NOREF ? a.replacement : "(function)"));
    return out;
}

// One line per trigger, its flags at the end: "^You are hungry => eat bread [once]". A trigger
// without an action has nothing between the arrow and its flags.
std::vector<std::string> vesk_script_engine::list_triggers() const
{
    std::vector<std::string> out;
    for (const trigger_entry &t : triggers) {
        std::string s = t.pattern + " => " + (t.function_ref == LUA_NOREF ? t.replacement : "(function)");
        if (t.gag)
            s += " [gag]";
        if (t.highlight_code)
            s += " [highlight]";
        if (t.once)
            s += " [once]";
        out.push_back(s);
    }
    return out;
}
