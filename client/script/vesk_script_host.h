#ifndef VESK_SCRIPT_HOST_H
#define VESK_SCRIPT_HOST_H

#include <string>

// What the player's scripts may ask of the client. The main window
// implements it; the tests use a recording host. Every call comes from the
// user-interface thread, inside a script call.
class vesk_script_host {
public:
    virtual ~vesk_script_host() = default;
    // A game command for the server, queued as one line. Never a client
    // ("//") or disconnected-mode command, and not the player's own command.
    virtual void script_send(const std::string &line) = 0;
    // Text into the main display in one colour: attribute 0 normal or 1
    // bold, code 0x31..0x37 (red .. white) as the ANSI decoder knows them.
    virtual void script_echo(const std::string &text, int attribute, int code) = 0;
    // A client message (errors, limits, listings).
    virtual void script_message(const std::string &text) = 0;
    // A sound of the sound pack, by its name.
    virtual void script_sound(const std::string &name) = 0;
};

#endif
