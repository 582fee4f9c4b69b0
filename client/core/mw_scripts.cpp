// The main window's side of the player's scripts (see mw_scripts.h).

#include "mw_scripts.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "main.h"
#include "qorinconfig.h"
#include "socket.h"
#include "util.h"
#include "vesk_automap_display.h"
#include "vesk_channel_window.h"
#include "vesk_main_window.h"
#include "vesk_soundpack.h"

// Built anew on each call and not created here: define() makes the folder when the first
// definition is saved. Without a config directory the path is "./scripts".
std::string script_folder()
{
    return std::string(global_config_directory_path ? global_config_directory_path : ".") + "/scripts";
}

// The name becomes part of a file name, so a slash or a dot name would lead out of the folder and
// a NUL would cut the C path short. The 16 spare bytes leave room for endings such as
// ".aliases.lua" (12 bytes): the longest usable name has 238.
bool script_name_usable(const std::string &name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
           name != "." && name != ".." && name.size() + 16 < 255;
}

namespace {

// A Lua string literal of any bytes.
std::string lua_quote(const std::string &s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 32 || c == 127) {
            char buf[8];
            // Three digits each time, because Lua reads up to three after the backslash: byte 1
            // followed by the character "2" becomes \0012, where a bare \12 would be read as a
            // line feed.
            snprintf(buf, sizeof buf, "\\%03d", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// What the player types for several lines: ";" between them, ";;" for a
// semicolon itself.
std::string semicolons_to_lines(const std::string &text)
{
    // "n;say a;;b" becomes the two lines "n" and "say a;b". Pairs are taken from the left, so
    // ";;;" is a semicolon and then a line break.
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == ';') {
            if (i + 1 < text.size() && text[i + 1] == ';') {
                out += ';';
                i++;
            } else {
                out += '\n';
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\n");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\n");
    return s.substr(a, b - a + 1);
}

}  // namespace

vesk_mw_scripts::vesk_mw_scripts(vesk_mw *mw_) : mw(mw_) {}

vesk_mw_scripts::~vesk_mw_scripts() { delete engine; }

// Replaces the interpreter, so whatever the old one had defined is gone. With load false the new
// one starts empty. The engine stays null when the name is unusable or the interpreter fails to
// start, which is why callers test the pointer afterwards.
void vesk_mw_scripts::start_engine(bool load)
{
    // Text held for the old triggers goes out unjudged.
    flush_partial(true);
    delete engine;
    engine = nullptr;
    if (!script_name_usable(character))
        return;
    engine = new vesk_script_engine(*this, script_folder(), character);
    if (!engine->ok()) {
        delete engine;
        engine = nullptr;
        return;
    }
    // The state is filled in before load_files(), so code that runs while a script file loads
    // already sees the current character, room and vitals. vitals_changed() copies the same
    // fields; a new one has to be added in both places.
    engine->character_name = character;
    engine->area_name = mw->automap_display ? mw->automap_display->area_name() : "";
    engine->exit_mask = mw->exit_mask;
    {
        const vesk_status_values &v = mw->status_values;
        engine->vitals.hp = v.hp;
        engine->vitals.max_hp = v.hp_max;
        engine->vitals.mana = v.mana;
        engine->vitals.max_mana = v.mana_max;
        engine->vitals.moves = v.move;
        engine->vitals.max_moves = v.move_max;
        engine->vitals.enemy_percent = v.enemy_percent;
        engine->vitals.enemy_name = v.enemy_name;
        for (int i = 0; i < 8; i++)
            engine->vitals.xp[i] = v.exp_values[i];
    }
    if (load)
        engine->load_files();
}

// True guarantees a non-null engine, which define() relies on without testing; on false the player
// has already been told why.
bool vesk_mw_scripts::ensure_engine()
{
    if (!mw->logged_in) {
        script_message("Scripts run only while a character is logged in.");
        return false;
    }
    if (!engine) {
        // A character that logged in without scripts: its first definition
        // makes the interpreter.
        character = std::string(loaded_config_name.mb_str(wxConvISO8859_1));
        start_engine(false);
    }
    if (!engine) {
        script_message("This character's name cannot name a script file.");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Login and disconnect

void vesk_mw_scripts::login()
{
    character = std::string(loaded_config_name.mb_str(wxConvISO8859_1));
    if (script_name_usable(character) && vesk_script_engine::has_script_files(script_folder(), character)) {
        start_engine(true);
    } else {
        // Another character without scripts: nothing of the last one stays.
        flush_partial(true);
        delete engine;
        engine = nullptr;
    }
    // Fired after the files are loaded, as only then are their "login" handlers registered.
    if (engine)
        engine->fire("login");
}

void vesk_mw_scripts::disconnect()
{
    // The unfinished line is shown before the event, so output of the handlers comes after it. The
    // engine itself is kept until a later login or reload replaces it; expand() and filtering()
    // test logged_in for the time between.
    flush_partial(true);
    if (engine)
        engine->fire("disconnect");
}

// ---------------------------------------------------------------------------
// Command path

bool vesk_mw_scripts::expand(const char *line, int echo)
{
    // True means the line has been replaced and its expansion carried out; false leaves it to the
    // caller. The expanding flag covers the calls made below, which come back through the command
    // path: an alias "n" standing for "n;look" would otherwise expand its own "n" without end.
    if (expanding || !engine || !engine->has_aliases() || !mw->logged_in)
        return false;
    std::vector<std::string> expansion;
    if (!engine->expand_alias(line, expansion))
        return false;
    // Each line as if typed, and none of them expanded again.
    expanding = true;
    // The loop walks a local list and does not touch the engine, so a command in it may replace
    // the engine.
    for (const std::string &l : expansion)
        mw->handle_async_control_command(l.c_str(), echo);
    expanding = false;
    return true;
}

void vesk_mw_scripts::define(const std::string &code)
{
    // Runs first: a definition that fails is not written.
    std::string file = character + ".aliases.lua";
    if (!engine->run_code(code, "scripts/" + file))
        return;
    std::string dir = script_folder();
    // A folder that exists already is the normal case after the first save. A failure from here on
    // leaves the definition working in the running engine, but it will be missing after a reload.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        script_message("Cannot create " + dir + ": " + strerror(errno));
        return;
    }
    std::string path = dir + "/" + file;
    // Appending keeps the earlier definitions. Loading the file runs them in the order in which
    // they were typed.
    FILE *f = fopen(path.c_str(), "ab");
    if (!f || fwrite(code.data(), 1, code.size(), f) != code.size()) {
        script_message("Cannot write " + path + ": " + strerror(errno));
        if (f)
            fclose(f);
        return;
    }
    fclose(f);
    script_message("Saved in scripts/" + file + ".");
}

void vesk_mw_scripts::client_command(vesk_client_command command, const char *rest_in)
{
    std::string rest = rest_in ? rest_in : "";
    switch (command) {
    case CMD_LUA:
        if (ensure_engine())
            engine->run_code(rest, "//lua");
        return;
    case CMD_RELOAD:
        if (!mw->logged_in) {
            script_message("Scripts run only while a character is logged in.");
            return;
        }
        // Starts over from the files, so definitions made only with //lua are lost, while those
        // saved by define() come back.
        start_engine(true);
        script_message(engine ? "Scripts reloaded." : "No scripts for this character.");
        return;
    case CMD_ALIASES:
    case CMD_TRIGGERS: {
        bool aliases = command == CMD_ALIASES;
        std::vector<std::string> list;
        if (engine)
            list = aliases ? engine->list_aliases() : engine->list_triggers();
        std::string text = list.empty() ? (aliases ? "No aliases." : "No triggers.")
                                        : (aliases ? "Aliases:" : "Triggers:");
        for (const std::string &l : list)
            text += "\n  " + l;
        script_message(text);
        return;
    }
    case CMD_ALIAS: {
        const char *text = next_arg(rest.c_str());
        std::string name = rest.substr(0, rest.find_first_of(" \t\n"));
        if (name.empty() || !text) {
            script_message("Usage: //alias NAME TEXT  (;  between commands, %1 for what follows NAME)");
            return;
        }
        if (!ensure_engine())
            return;
        // NAME as a whole first word; what follows it is %1.
        std::string pattern = "^";
        // In a Lua pattern "%" before a punctuation character makes it literal, so the name "k.b"
        // gives "^k%.b" and does not match "kxb". Letters and digits must stay bare, since "%a" or
        // "%1" would mean something else.
        for (char c : name) {
            if (!isalnum(static_cast<unsigned char>(c)))
                pattern += '%';
            pattern += c;
        }
        // The length is given because the text holds a NUL, where a plain C string would end. The
        // frontier %f[%s\0] demands a blank or the end of the line after NAME: for "k", the line
        // "k orc" gives %1 = "orc", "k" alone gives an empty %1, and "kill orc" does not match.
        pattern += std::string("%f[%s\0]%s*(.-)$", 15);
        // Quoting turns line breaks into \n, so each definition takes one line of the file:
        // "//alias k kill %1;look" has "kill %1\nlook" as its second argument.
        define("alias(" + lua_quote(pattern) + ", " + lua_quote(semicolons_to_lines(text)) + ")\n");
        return;
    }
    case CMD_TRIGGER: {
        // The first "=>" divides the two, so the pattern cannot contain one but the command can.
        // Unlike an alias name, the pattern goes in unescaped, as it is meant to be a Lua pattern.
        size_t arrow = rest.find("=>");
        std::string pattern = arrow == std::string::npos ? "" : trim(rest.substr(0, arrow));
        if (pattern.empty()) {
            script_message("Usage: //trigger PATTERN => COMMAND  (a Lua pattern; %1 for its first capture)");
            return;
        }
        if (!ensure_engine())
            return;
        // The arrow was found, or the empty pattern would have returned above. Nothing after it
        // gives an empty command, which is accepted.
        std::string action = trim(rest.substr(arrow + 2));
        define("trigger(" + lua_quote(pattern) + ", " + lua_quote(semicolons_to_lines(action)) + ")\n");
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------------------
// Server text

bool vesk_mw_scripts::filtering() const { return engine && mw->logged_in && engine->has_triggers(); }

void vesk_mw_scripts::feed(const char *data, int len)
{
    // offer_line() uses the engine without a test, so text may be fed only while there is one, as
    // when filtering() is true. Shown lines gather in shown_lines and go out in one call after the
    // last line of the read.
    lines.feed(data, len, [this](const std::string &line) { offer_line(line); });
    flush_shown();
    if (!lines.pending())
        partial_ticks = 0;
}

void vesk_mw_scripts::offer_line(const std::string &rest)
{
    std::string joined;
    // flush_partial() may have displayed the start of this line already. It is put back in front
    // so that the triggers can match the whole line, and its length is passed on as already: 10
    // bytes shown and 5 new ones make a raw line of 15 with already 10.
    if (!shown_prefix.empty()) {
        joined = shown_prefix + rest;
        shown_prefix.clear();
    }
    const std::string &raw = joined.empty() ? rest : joined;
    size_t already = raw.size() - rest.size();
    // While this is set, write_out() holds back what the scripts write, so it cannot land in front
    // of the line being judged.
    in_line = true;
    bool show = engine->process_line(raw, shown, already);
    in_line = false;
    // An empty shown with nothing displayed before stands for the unchanged line. Once a part is
    // on the display, raw would repeat it, so shown is used even when empty.
    if (show)
        shown_lines += shown.empty() && !already ? raw : shown;
    if (held_output.empty())
        return;
    flush_shown();  // what the scripts wrote goes after the line that made them write
    std::vector<pending_output> out;
    out.swap(held_output);
    for (const pending_output &o : out)
        write_out(o.text, o.attribute, o.code);
}

// The lines that passed the triggers go on to the display together, as the
// text of one read does without triggers (the display's cost is per call
// as much as per byte). Nothing decides where text goes between two lines
// of one read: tags come between reads.
void vesk_mw_scripts::flush_shown()
{
    if (shown_lines.empty())
        return;
    std::string out;
    // Taken out before the call, so that a flush during it finds nothing to write a second time.
    out.swap(shown_lines);
    mw->route_socket_text(out.data(), static_cast<int>(out.size()));
    out.clear();
    if (shown_lines.empty())
        out.swap(shown_lines);  // keeps the storage for the next read
}

void vesk_mw_scripts::flush_partial(bool line_ends)
{
    // Finished lines go first to keep the order of the text. The unfinished one, such as a prompt,
    // is then displayed unjudged and remembered in shown_prefix for offer_line(). With line_ends
    // true it is forgotten, because the next text starts a new line.
    flush_shown();
    partial_ticks = 0;
    if (lines.pending()) {
        std::string raw = lines.take_partial();
        mw->route_socket_text(raw.data(), static_cast<int>(raw.size()));
        if (shown_prefix.size() + raw.size() <= vesk_line_splitter::max_line)
            shown_prefix += raw;
        else
            shown_prefix.clear();  // the triggers will see only the rest
    }
    if (line_ends)
        shown_prefix.clear();
}

// True when tick() would have nothing to do; the two conditions are those of its two jobs and must
// change with them.
bool vesk_mw_scripts::quiet() const { return !lines.pending() && !(engine && engine->has_timers()); }

void vesk_mw_scripts::tick()
{
    // The count rises only while a partial line waits, so it is shown on the third tick. A line
    // whose rest arrives sooner reaches the triggers whole.
    if (lines.pending() && ++partial_ticks > 2) {
        // Outside a socket read: refresh as process_socket_data does.
        mw->channel_window->clear_all_displays_changed_flag();
        // Cleared first, so that afterwards the flag tells whether this text reached the main
        // display and a refresh is needed.
        mw->main_display->changed = 0;
        flush_partial();
        if (mw->main_display->changed)
            mw->main_display->refresh_text();
        mw->channel_window->update_all_displays_changed_flag();
    }
    if (engine && engine->has_timers())
        engine->tick(20);
}

// ---------------------------------------------------------------------------
// State for vitals(), room(); the channel event

void vesk_mw_scripts::vitals_changed()
{
    if (!engine)
        return;
    const vesk_status_values &v = mw->status_values;
    vesk_script_vitals &s = engine->vitals;
    s.hp = v.hp;
    s.max_hp = v.hp_max;
    s.mana = v.mana;
    s.max_mana = v.mana_max;
    s.moves = v.move;
    s.max_moves = v.move_max;
    s.enemy_percent = v.enemy_percent;
    s.enemy_name = v.enemy_name;
    for (int i = 0; i < 8; i++)
        s.xp[i] = v.exp_values[i];
    engine->fire("vitals");
}

// The state is updated in either case; fire false only keeps the "room" handlers from running.
void vesk_mw_scripts::room_changed(bool fire)
{
    if (!engine)
        return;
    engine->area_name = mw->automap_display->area_name();
    engine->exit_mask = mw->exit_mask;
    if (fire)
        engine->fire("room");
}

void vesk_mw_scripts::channel_begin(const char *name)
{
    // Without a handler for the event nothing is collected, and channel_text() and channel_end()
    // return at once.
    collecting_channel = engine && engine->has_handlers("channel");
    channel_name = name ? name : "";
    channel_collected.clear();
}

void vesk_mw_scripts::channel_text(const char *data, int len)
{
    // The size is tested before the append, so the last piece is taken whole and the total may
    // pass 64000 by its length.
    if (collecting_channel && channel_collected.size() < 64000)
        channel_collected.append(data, static_cast<size_t>(len));
}

void vesk_mw_scripts::channel_end()
{
    if (!collecting_channel || !engine)
        return;
    collecting_channel = false;
    // The text without its colours, line feeds kept, the last one dropped.
    std::string text, plain;
    std::vector<int> offsets;
    size_t start = 0;
    // Colours are stripped line by line. Empty lines at the start are dropped and later ones kept:
    // "\nHi\n\nyou\n" becomes "Hi\n\nyou". Without a final line feed, end is the size and start
    // moves past it, which ends the loop.
    while (start < channel_collected.size()) {
        size_t nl = channel_collected.find('\n', start);
        size_t end = nl == std::string::npos ? channel_collected.size() : nl;
        vesk_strip_ansi(channel_collected.substr(start, end - start), plain, offsets);
        if (!text.empty() || !plain.empty())
            text += (text.empty() ? "" : "\n") + plain;
        start = end + 1;
    }
    channel_collected.clear();
    engine->fire("channel", channel_name.c_str(), text.c_str());
}

// ---------------------------------------------------------------------------
// vesk_script_host

void vesk_mw_scripts::script_send(const std::string &line)
{
    // Straight to the server: no alias, no client command, and the voting
    // reminder's last_command_time stays the player's.
    if (global_socket_fd != -1)
        socket_send_command(global_socket_fd, line.c_str());
}

void vesk_mw_scripts::write_out(const std::string &text, int attribute, int code)
{
    // offer_line() writes these out once the line itself has been dealt with.
    if (in_line) {
        held_output.push_back({text, attribute, code});
        return;
    }
    // The display takes decoded text: control bytes and bytes of 127 and
    // above (a script's invalid UTF-8 among them) show as ".", as in server text.
    std::string shown = text;
    for (char &c : shown) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u < 32 && c != '\n' && c != '\t') || u >= 127)
            c = '.';
    }
    vesk_main_window *d = mw->main_display;
    // The colours are reset on both sides, so the leading line feed does not take the script's
    // colour and later text does not inherit it.
    d->reset_colors();
    d->write("\n");
    d->set_color(attribute, code);
    d->write(shown.c_str());
    d->reset_colors();
    d->refresh_text();
}

void vesk_mw_scripts::script_echo(const std::string &text, int attribute, int code)
{
    write_out(text, attribute, code);
}

void vesk_mw_scripts::script_message(const std::string &text) { write_out(text, 1, 0x33); }

void vesk_mw_scripts::script_sound(const std::string &name)
{
    // The sound tag's first word is the name; nothing else of it is taken.
    std::string word = name.substr(0, name.find_first_of(" \t\n"));
    // A name that begins with a blank gives an empty word and plays nothing. The setting is read
    // at each call, so switching sounds off also silences scripts already running.
    if (!word.empty() && QorinConfig::GetSystemAudio())
        vesk_soundpack::parse_audio_tag(word.c_str());
}
