#ifndef MW_SCRIPTS_H
#define MW_SCRIPTS_H

#include <string>
#include <vector>

#include "vesk_command_match.h"
#include "vesk_script_engine.h"

class vesk_mw;

// The player's scripts as the main window runs them: the interpreter, the
// server text held back until its line is complete (so a trigger can gag or
// colour it before the display sees it), and the script client commands.
//
// The main window makes this object only when there is something to run: at
// a login whose character has a script file in scripts/, or at the first
// script client command. Until then its pointer is null and no text takes a
// detour. Aliases and triggers act only while a character is logged in.
class vesk_mw_scripts : public vesk_script_host {
public:
    explicit vesk_mw_scripts(vesk_mw *mw);
    ~vesk_mw_scripts() override;

    // The command path: true when an alias took the line (its expansion has
    // been handled, line by line, as if typed).
    bool expand(const char *line, int echo);
    // //lua, //reload, //aliases, //triggers, //alias, //trigger.
    void client_command(vesk_client_command command, const char *rest);

    // Server text: whether it goes through feed rather than straight to the
    // display.
    bool filtering() const;
    void feed(const char *data, int len);
    // A held partial line (a prompt) goes to the display now. The triggers
    // see it when its line is complete, unless `line_ends` (its text is going
    // elsewhere from here on).
    void flush_partial(bool line_ends = false);
    // Each 20 ms tick: timers, and a partial line held for three ticks.
    void tick();
    // A tick would do nothing: no partial line held, no script timer.
    bool quiet() const;

    // What the tag handlers tell.
    void login();
    void disconnect();
    void vitals_changed();
    void room_changed(bool fire);
    void channel_begin(const char *name);
    void channel_text(const char *data, int len);
    void channel_end();

    // vesk_script_host
    void script_send(const std::string &line) override;
    void script_echo(const std::string &text, int attribute, int code) override;
    void script_message(const std::string &text) override;
    void script_sound(const std::string &name) override;

    vesk_script_engine *engine = nullptr;
    std::string character;

private:
    bool ensure_engine();
    void start_engine(bool load);
    void offer_line(const std::string &raw);
    void flush_shown();
    void write_out(const std::string &text, int attribute, int code);
    void define(const std::string &code);

    vesk_mw *mw;
    vesk_line_splitter lines;
    std::string shown;  // the last line as shown (storage kept between lines)
    std::string shown_lines;  // lines of the current read that the display is still to get
    // The start of the current line, already shown by flush_partial.
    std::string shown_prefix;
    int partial_ticks = 0;
    bool expanding = false;
    // Script output while a line of server text is being decided: written
    // after that line, so an answer never comes before what it answers.
    bool in_line = false;
    struct pending_output {
        std::string text;
        int attribute, code;
    };
    std::vector<pending_output> held_output;
    bool collecting_channel = false;
    std::string channel_name, channel_collected;
};

// The scripts folder of the configuration directory, and whether a name can
// name its files (the rule of the character files: no "/", not empty).
std::string script_folder();
bool script_name_usable(const std::string &name);

#endif
