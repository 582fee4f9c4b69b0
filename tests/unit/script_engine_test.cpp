// The scripting engine without a window: a recording host stands in for the
// main window, scripts live in a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <bitset>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "vesk_script_engine.h"

namespace {

struct recording_host : vesk_script_host {
    std::vector<std::string> sent, echoed, messages, sounds;
    std::vector<int> echo_codes;
    void script_send(const std::string &line) override { sent.push_back(line); }
    void script_echo(const std::string &text, int attribute, int code) override
    {
        echoed.push_back(text);
        echo_codes.push_back(attribute * 0x100 + code);
    }
    void script_message(const std::string &text) override { messages.push_back(text); }
    void script_sound(const std::string &name) override { sounds.push_back(name); }
    std::string all_messages() const
    {
        std::string s;
        for (const auto &m : messages)
            s += m + "\n";
        return s;
    }
};

class ScriptEngine : public ::testing::Test {
protected:
    std::string dir;
    recording_host host;
    void SetUp() override
    {
        char tmpl[] = "/tmp/morvane_scripts_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    void write(const std::string &name, const std::string &text)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    // Runs code and returns the messages it caused.
    std::string run(vesk_script_engine &e, const std::string &code)
    {
        host.messages.clear();
        e.run_code(code, "test");
        return host.all_messages();
    }
};

TEST_F(ScriptEngine, AliasCapturesSeveralLinesAndNoRecursion)
{
    vesk_script_engine e(host, dir, "Bob");
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(run(e, R"(
        alias("^ka (%w+)$", "kill %1")
        alias("^loot$", "get all corpse\nsac corpse")
        alias("^kill (.*)$", "kill %1 %1")          -- never applies to ka's output
        alias("^gt (.*)$", function(line, text) return "gtell " .. text:upper() end)
        alias("^swallow$", function() send("quietly") end)
        alias("^pct$", "say 100%% sure, %0")
    )"), "");
    struct {
        const char *typed;
        std::vector<std::string> lines;
        bool matched;
    } cases[] = {
        {"ka rat", {"kill rat"}, true},
        {"loot", {"get all corpse", "sac corpse"}, true},
        {"gt hello there", {"gtell HELLO THERE"}, true},
        {"swallow", {}, true},
        {"pct", {"say 100% sure, pct"}, true},
        {"look", {}, false},
        {"ka", {}, false},
    };
    for (const auto &c : cases) {
        std::vector<std::string> lines;
        EXPECT_EQ(e.expand_alias(c.typed, lines), c.matched) << c.typed;
        EXPECT_EQ(lines, c.lines) << c.typed;
    }
    // The first definition wins; "kill rat" typed directly is expanded once.
    std::vector<std::string> lines;
    EXPECT_TRUE(e.expand_alias("kill rat", lines));
    EXPECT_EQ(lines, std::vector<std::string>{"kill rat rat"});
    EXPECT_EQ(host.sent, std::vector<std::string>{"quietly"});
}

TEST_F(ScriptEngine, TriggersMatchWithoutColoursAndKeepThemForDisplay)
{
    vesk_script_engine e(host, dir, "Bob");
    EXPECT_EQ(run(e, R"(
        trigger("(%w+) bites you", "say ouch, %1")
        trigger("spam", nil, {gag=true})
        trigger("gold", nil, {highlight="bright yellow"})
        trigger("^You feel", function(line) echo("seen: " .. line, "green") end, {once=true})
    )"), "");
    std::string shown;
    // Colour codes inside the words do not hide them from the pattern.
    EXPECT_TRUE(e.process_line("\x1b[31mThe \x1b[1mrat\x1b[0m bites you.\n", shown));
    EXPECT_EQ(shown, "");  // shown as it came
    EXPECT_EQ(host.sent, std::vector<std::string>{"say ouch, rat"});
    host.sent.clear();
    EXPECT_FALSE(e.process_line("some spam here\n", shown));
    EXPECT_TRUE(e.process_line("You feel better.\n", shown));
    EXPECT_TRUE(e.process_line("You feel better.\n", shown));
    EXPECT_EQ(host.echoed, std::vector<std::string>{"seen: You feel better."});
    EXPECT_EQ(host.echo_codes, std::vector<int>{0x32});
    // The highlight wraps the word and restores the line's own colour after it.
    EXPECT_TRUE(e.process_line("\x1b[36mYou get 5 gold coins.\n", shown));
    EXPECT_EQ(shown, "\x1b[36mYou get 5 \x1b[0m\x1b[1m\x1b[33mgold\x1b[0m\x1b[36m coins.\n");
    // A line whose start was shown early: the triggers see all of it, the
    // highlight and the gag cover what is still to come.
    host.sent.clear();
    EXPECT_TRUE(e.process_line("The ogre bites you; gold!\n", shown, 7));
    EXPECT_EQ(host.sent, std::vector<std::string>{"say ouch, ogre"});
    // (The cyan of the line before is still the display's colour.)
    EXPECT_EQ(shown, "e bites you; \x1b[0m\x1b[1m\x1b[33mgold\x1b[0m\x1b[36m!\n");
    // Shown up to the middle of an escape: the rest carries on from there.
    EXPECT_TRUE(e.process_line("go\x1b[32mld here\n", shown, 3));
    EXPECT_EQ(shown, "[32m\x1b[0m\x1b[1m\x1b[33mld\x1b[0m\x1b[32m here\n");
    EXPECT_FALSE(e.process_line("so much spam\n", shown, 5));
}

TEST_F(ScriptEngine, LineSplitterJoinsReadsAndHoldsPrompts)
{
    vesk_line_splitter s;
    std::vector<std::string> lines;
    auto collect = [&](const std::string &l) { lines.push_back(l); };
    const char *reads[] = {"The r", "at bi", "tes you.\nHP: 10", "0> "};
    for (const char *r : reads)
        s.feed(r, static_cast<int>(strlen(r)), collect);
    EXPECT_EQ(lines, std::vector<std::string>{"The rat bites you.\n"});
    EXPECT_TRUE(s.pending());
    EXPECT_EQ(s.take_partial(), "HP: 100> ");
    EXPECT_FALSE(s.pending());
}

TEST_F(ScriptEngine, SandboxRefusesEachForbiddenCall)
{
    write("other.lua", "x_from_other = 42\n");
    vesk_script_engine e(host, dir, "Bob");
    const char *forbidden[] = {
        "os.execute('touch /tmp/morvane_pwned')",
        "io.popen('id')",
        "io.open('/etc/passwd')",
        "package.loadlib('libc.so.6', 'system')",
        "require('os')",
        "loadfile('/etc/passwd')",
        "dofile('/etc/passwd')",
        "dofile('../other.lua')",
        "debug.sethook()",
        "string.dump(print)",
        // A binary chunk: the signature byte ESC starts it.
        "assert(load('\\27Lua\\84\\0'))",
        "os.exit(1)",
        "os.remove('x')",
        "os.getenv('HOME')",
    };
    for (const char *code : forbidden) {
        std::string m = run(e, code);
        EXPECT_NE(m.find("Script error: test:1:"), std::string::npos) << code << " gave: " << m;
    }
    struct stat st;
    EXPECT_NE(stat("/tmp/morvane_pwned", &st), 0);
    // What stays allowed.
    EXPECT_EQ(run(e, "dofile('other.lua') assert(x_from_other == 42)"), "");
    EXPECT_EQ(run(e, "assert(load('return 1 + 1')() == 2) assert(os.time() > 0) assert(string.format('%d', 3))"), "");
}

TEST_F(ScriptEngine, RunawayScriptIsStoppedWithFileAndLine)
{
    // The loop on one line: whichever of its instructions the clock catches, the line is 2.
    write("Bob.lua", "x = 1\nwhile true do x = x + 1 end\n");
    vesk_script_engine e(host, dir, "Bob");
    auto t0 = std::chrono::steady_clock::now();
    e.load_files();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("scripts/Bob.lua:2: stopped: the script ran longer than 100 ms"), std::string::npos)
        << host.messages[0];
    EXPECT_LT(ms, 5000);  // bounded, not a speed figure: without the hook this never returns
    // pcall cannot catch it and keep going.
    std::string m = run(e, "while true do pcall(function() while true do end end) end");
    EXPECT_NE(m.find("ran longer than 100 ms"), std::string::npos) << m;
    // The engine still works afterwards.
    EXPECT_EQ(run(e, "echo('alive')"), "");
    EXPECT_EQ(host.echoed.back(), "alive");
}

TEST_F(ScriptEngine, ErrorsNameFileAndLine)
{
    write("Bob.aliases.lua", "alias('^x$', 'y')\n");
    write("Bob.lua", "-- a comment\n\nlocal t = nil\nprint(t.field)\n");
    vesk_script_engine e(host, dir, "Bob");
    e.load_files();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("scripts/Bob.lua:4: attempt to index a nil value"), std::string::npos)
        << host.messages[0];
    EXPECT_TRUE(e.has_aliases());  // the aliases file loaded before the failing script
    // A runtime error inside a trigger names the trigger's line; the line is still shown.
    EXPECT_EQ(run(e, "trigger('boom', function() error('bad') end)"), "");
    std::string shown;
    host.messages.clear();
    EXPECT_TRUE(e.process_line("boom\n", shown));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("test:1: bad"), std::string::npos) << host.messages[0];
    // Bad arguments of the API name the caller's line.
    EXPECT_NE(run(e, "\n\necho('x', 'mauve')").find("test:3: echo: unknown colour"), std::string::npos);
    EXPECT_NE(run(e, "alias('%', 'x')").find("test:1: bad pattern"), std::string::npos);
    EXPECT_NE(run(e, "on('sunrise', print)").find("test:1: on: unknown event"), std::string::npos);
    EXPECT_NE(run(e, "error({})").find("error object is a table value"), std::string::npos);
}

TEST_F(ScriptEngine, BadInputFiles)
{
    // A syntax error.
    write("Syn.lua", "alias('^a$', 'b'\nx = = 2\n");
    {
        vesk_script_engine e(host, dir, "Syn");
        e.load_files();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find("scripts/Syn.lua:2:"), std::string::npos) << host.messages[0];
        EXPECT_FALSE(e.has_aliases());
    }
    // Invalid UTF-8 in a string is passed through as bytes; in the code it is a syntax error.
    write("Utf.lua", "echo('caf\xe9 \xff\xfe')\n");
    write("Bad.lua", "x\xff = 1\n");
    {
        host.messages.clear();
        vesk_script_engine e(host, dir, "Utf");
        e.load_files();
        EXPECT_TRUE(host.messages.empty()) << host.all_messages();
        EXPECT_EQ(host.echoed.back(), "caf\xe9 \xff\xfe");
        vesk_script_engine b(host, dir, "Bad");
        b.load_files();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find("scripts/Bad.lua:1:"), std::string::npos) << host.messages[0];
    }
    // A 10 MB script is refused without being parsed.
    {
        std::string big = "x = 1\n";
        big += "-- " + std::string(10 << 20, 'a') + "\n";
        write("Big.lua", big);
        host.messages.clear();
        vesk_script_engine e(host, dir, "Big");
        e.load_files();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find("scripts/Big.lua is larger than 4 MB; not loaded"), std::string::npos);
        EXPECT_EQ(run(e, "assert(x == nil)"), "");
    }
}

TEST_F(ScriptEngine, EndlessAllocationHitsTheMemoryLimit)
{
    // A generous time limit: on a loaded machine the memory limit must still be what stops it.
    vesk_script_engine e(host, dir, "Bob", 8u << 20, 60000);
    std::string m = run(e, "local t = {} local i = 0 while true do i = i + 1 t[i] = string.rep('x', 1000) .. i end");
    EXPECT_NE(m.find("not enough memory: scripts may use 8 MB"), std::string::npos) << m;
    EXPECT_LE(e.memory_used, 8u << 20);
    m = run(e, "local s = string.rep('x', 100 * 1024 * 1024)");
    EXPECT_NE(m.find("not enough memory"), std::string::npos) << m;
    // The memory came back and the engine goes on.
    EXPECT_EQ(run(e, "echo('fine')"), "");
    EXPECT_LT(e.memory_used, 1u << 20);
}

TEST_F(ScriptEngine, TriggerSendsAreLimitedPerLine)
{
    vesk_script_engine e(host, dir, "Bob");
    EXPECT_EQ(run(e, "trigger('echoes', function() for i = 1, 1000 do send('say echoes') end end)"), "");
    std::string shown;
    EXPECT_TRUE(e.process_line("it echoes\n", shown));
    EXPECT_EQ(host.sent.size(), static_cast<size_t>(vesk_script_engine::sends_per_line));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("more than 10 commands for one line"), std::string::npos);
    // The next line has its own allowance; sends outside triggers have none.
    EXPECT_TRUE(e.process_line("it echoes again\n", shown));
    EXPECT_EQ(host.sent.size(), 20u);
    EXPECT_EQ(run(e, "for i = 1, 50 do send('x') end"), "");
    EXPECT_EQ(host.sent.size(), 70u);
}

TEST_F(ScriptEngine, TimersRunOnTheTickClock)
{
    vesk_script_engine e(host, dir, "Bob");
    EXPECT_EQ(run(e, R"(
        timer(0.1, function() send("once") end)
        local n = 0
        local id
        id = timer(0.05, function() n = n + 1 send("every " .. n) if n == 3 then cancel_timer(id) end end, true)
    )"), "");
    for (int i = 0; i < 4; i++)
        e.tick(20);  // 80 ms
    EXPECT_EQ(host.sent, (std::vector<std::string>{"every 1"}));
    e.tick(20);  // 100 ms
    // Both due at 100 ms: in the order they were made.
    EXPECT_EQ(host.sent, (std::vector<std::string>{"every 1", "once", "every 2"}));
    for (int i = 0; i < 20; i++)
        e.tick(20);
    EXPECT_EQ(host.sent, (std::vector<std::string>{"every 1", "once", "every 2", "every 3"}));
    EXPECT_FALSE(e.has_timers());
}

TEST_F(ScriptEngine, EventsAndState)
{
    vesk_script_engine e(host, dir, "Bob");
    e.vitals.hp = 50;
    e.vitals.max_hp = 80;
    e.vitals.xp[2] = 7;
    e.area_name = "Old Town";
    e.exit_mask = 1 | 4 | 512;
    EXPECT_EQ(run(e, R"(
        on("vitals", function() local v = vitals() echo(v.hp .. "/" .. v.max_hp .. " " .. v.xp[3]) end)
        on("room", function() local r = room() echo(r.area .. ": " .. table.concat(r.exits, ",")) end)
        on("channel", function(name, text) echo(name .. "|" .. text) end)
        on("login", function() echo("hello " .. character().name) end)
    )"), "");
    e.fire("vitals");
    e.fire("room");
    e.fire("channel", "gossip", "hi all");
    e.fire("login");
    e.fire("disconnect");
    EXPECT_EQ(host.echoed, (std::vector<std::string>{"50/80 7", "Old Town: north,east,down", "gossip|hi all",
                                                     "hello Bob"}));
}

TEST(ScriptText, PatternLiterals)
{
    struct {
        const char *pattern, *literal;
    } cases[] = {
        {"bites you", "bites you"},      {"^(%w+) bites you%.$", "bites you."},
        {"^%d+ gold", "gold"},          {"colou?r", "colo"},
        {"xa+bc", "abc"},                 {"[abc]xyzzy", "xyzzy"},
        {"%f[%w]rat%f[%W]", "rat"},      {"%bxyhello", "hello"},
        {".*", ""},                      {"^ka%f[%s]%s*(.-)$", "ka"},
        {"100%%", "100%"},               {"a-b", "b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vesk_pattern_literal(c.pattern), c.literal)
            << c.pattern;
}

TEST(ScriptText, StripAndHighlightAcrossEscapes)
{
    std::string plain;
    std::vector<int> off;
    std::string raw = "a\x1b[31mbc\x1b[0md\r\n";
    vesk_strip_ansi(raw, plain, off);
    EXPECT_EQ(plain, "abcd");
    EXPECT_EQ(off, (std::vector<int>{0, 6, 7, 12}));
    vesk_sgr_state start;
    // A span that crosses an escape keeps its colour after the escape.
    std::string out = vesk_apply_highlights(raw, off, {{1, 4, 0, 0x32}}, start);
    EXPECT_EQ(out, "a\x1b[31m\x1b[0m\x1b[32mbc\x1b[0m\x1b[0m\x1b[32md\x1b[0m\r\n");
    int attribute, code;
    EXPECT_TRUE(vesk_colour_from_name("Bright Red", attribute, code));
    EXPECT_EQ(attribute * 0x100 + code, 0x131);
    EXPECT_FALSE(vesk_colour_from_name("black", attribute, code));
}

}  // namespace

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace {

// The first-byte refusal against Lua itself: whenever Lua finds a match, the
// line's first byte is in the set; patterns it cannot judge are left to Lua.
TEST(ScriptText, FirstByteRefusalAgreesWithLua)
{
    const char *patterns[] = {"^%d+ gold",   "^(%w+) bites",  "^[Tt]he",        "^[^a-z]",     "^%u%l+",
                              "^%[OOC%]",    "^a+b",          "^[%d%-]x",       "^[]x]",       "^%S",
                              "^((%a))",     "^x?y",          "^.",             "^%f[%w]a",    "^[a-c%s]+z",
                              "^%%",         "^-",            "^[-a]"};
    const char *lines[] = {"12 gold", "The rat bites", "the end", "Zed", "[OOC] hi", "aab", "-x", "]x",
                           " x",      "abz",           "%x",      "-",   "y",        "",    "a z", "\x80x"};
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    int judged = 0;
    for (const char *p : patterns) {
        std::bitset<256> first;
        bool has = vesk_pattern_first_bytes(p, first);
        judged += has;
        for (const char *line : lines) {
            lua_getglobal(L, "string");
            lua_getfield(L, -1, "find");
            lua_pushstring(L, line);
            lua_pushstring(L, p);
            ASSERT_EQ(lua_pcall(L, 2, 1, 0), LUA_OK) << p;
            bool lua_found = !lua_isnil(L, -1);
            lua_pop(L, 2);
            if (has && lua_found) {
                EXPECT_TRUE(line[0] && first[static_cast<unsigned char>(line[0])]) << p << " on \"" << line << "\"";
            }
        }
    }
    lua_close(L);
    EXPECT_GE(judged, 12);  // most of them are judged without Lua
    std::bitset<256> first;
    EXPECT_FALSE(vesk_pattern_first_bytes("^x*y", first));
    EXPECT_FALSE(vesk_pattern_first_bytes("gold", first));
    EXPECT_TRUE(vesk_pattern_first_bytes("^%d", first));
    EXPECT_EQ(first.count(), 10u);
}

}  // namespace
