// The command path: every line the player finishes in the input line (and the
// lines the client sends on its own) goes through handle_async_control_command,
// which echoes it, acts on the client's own commands and sends the rest.

#include "main.h"

#include "mw_scripts.h"
#include "vesk_access.h"

#include <cstring>
#include <ctime>

#include "qorinconfig.h"
#include "socket.h"
#include "util.h"
#include "vesk_channel_window.h"
#include "vesk_command_match.h"
#include "vesk_lineedit.h"
#include "vesk_main_window.h"

// The order of steps matters: held text is flushed, aliases are expanded, the line is echoed, and
// only then is it matched or sent. Callers such as the warning dialogs pass echo 0, which skips
// both the expansion and the echo but still reaches the client's own commands.
void vesk_mw::handle_async_control_command(const char *line, int echo)
{
    // A null line is treated as an empty one, because the echo code reads line[0] below.
    if (!line)
        line = "";
    if (scripts) {
        // A prompt held for the triggers goes out before the echo under it.
        scripts->flush_partial();
        // A true result means the scripts have dealt with the line, so this call neither echoes,
        // matches nor sends it.
        if (echo == 1 && scripts->expand(line, echo))
            return;
    }
    last_command_time = time(nullptr);

    // With the separator on, "look" gives an empty line, then ">look<", then the dashed rule. An
    // empty line gets only "><" on a line of its own, since line[0] is then zero.
    if (logged_in && QorinConfig::GetLocalEcho() && echo == 1) {
        const bool separator = QorinConfig::GetCommandSeparator() && line[0];
        main_display->reset_colors();
        main_display->write("\n");
        if (separator)
            main_display->write("\n");
        main_display->set_color(1, 0x33);
        main_display->write(">");
        main_display->reset_colors();
        main_display->write(line);
        main_display->set_color(1, 0x33);
        main_display->write("<");
        if (separator) {
            main_display->set_color(1, 0x37);
            main_display->write("\n-------------------------------------------------------------------------");
        }
        main_display->reset_colors();
        main_display->refresh_text();
    }

    const bool connected = global_socket_fd != -1;
    const char *rest = next_arg(line);
    // The connection and login state take part in the match because a word such as "quit" ends the
    // program while disconnected but must reach the game while connected.
    switch (match_client_command(line, connected, logged_in != 0)) {
    case CMD_COMMANDS:
        send_command_help();
        return;
    case CMD_HELP:
        menu_help_kb_shortcuts();
        return;
    case CMD_ECHO:
        main_display->write("\n");
        main_display->write(rest ? rest : "");
        main_display->refresh_text();
        return;
    case CMD_BREAK:
        handle_async_control_break();
        return;
    case CMD_HISTORY:
        history_display();
        return;
    case CMD_QUIT:
    case CMD_OFFLINE_QUIT:
        // Nothing is destroyed during this call. socket_handler takes one off the flag per main
        // loop tick, so 5 becomes 1 on the fourth tick, and there the settings are saved and the
        // window goes.
        global_shutdown_flag = 5;
        return;
    case CMD_DISCONNECT:
        socket_disconnect(SOCKET_MSG_DISCONNECTING);
        // This drops the connection without asking; the Disconnect button of the warning dialog
        // ends up here too, by sending "//disconnect".
        return;
    case CMD_CLEAR:
        main_display->clear_scrollback();
        main_display->refresh_text();
        return;
    case CMD_DEBUGFILL:
        main_display->generate_debug_fill_data();
        main_display->refresh_text();
        return;
    case CMD_ICONS:
        // The typed text goes to the tag dispatcher as the data of an "icons" tag. Without an
        // argument it gets an empty string and length 0, so strlen never sees a null pointer.
        process_tagged_data("icons", rest ? rest : "", rest ? (int)strlen(rest) : 0);
        main_display->refresh_text();
        return;
    case CMD_SOUNDTEST:
        process_tagged_data("sound", rest ? rest : "", rest ? (int)strlen(rest) : 0);
        main_display->refresh_text();
        return;
    case CMD_CHANCLEAR:
        channel_window->clear();
        main_display->refresh_text();
        return;
    case CMD_PING:
        send_ping();
        return;
    case CMD_CONNECT: {
        char port[100];
        // The port is copied because rest points into the caller's constant line, and it is cut at
        // the first blank: "4000 now" becomes "4000". With no blank, strcspn stops at the
        // terminator and the text stays whole. Without an argument socket_connect gets null, as it
        // does for the connection made on the first tick.
        if (rest) {
            safe_strcpy(port, rest, sizeof port);
            port[strcspn(port, " \t\n")] = 0;
        }
        socket_connect(rest ? port : nullptr);
        return;
    }
    case CMD_LUA:
    case CMD_RELOAD:
    case CMD_ALIASES:
    case CMD_TRIGGERS:
    case CMD_ALIAS:
    case CMD_TRIGGER:
        // The script object is made here if there is none yet, which is why the other users of
        // scripts test it for null. The window's destructor deletes it.
        if (!scripts)
            scripts = new vesk_mw_scripts(this);
        // Six commands share this body, so the match is repeated to tell client_command which of
        // them was typed.
        scripts->client_command(match_client_command(line, connected, logged_in != 0), rest);
        return;
    case CMD_ACCESS:
        if (access)
            access->command(rest);
        return;
    case CMD_NONE:
        break;
    }
    // Reached only by lines that are not client commands; while disconnected they are dropped
    // without a message.
    if (connected)
        socket_send_command(global_socket_fd, line);
}

// The list is plain text, not derived from the matcher, so a new command needs its own line here.
// Each string starts with its newline instead of ending with it, so the text begins on a fresh
// line wherever the cursor was.
void vesk_mw::send_command_help()
{
    static const char *const lines[] = {
        "\n",
        "\nQorin Control Commands -------------------------------",
        "\n//commands               - this help screen",
        "\n//help                   - show keyboard shortcuts",
        "\n//echo                   - echo the given string",
        "\n//break                  - send TTY *break*",
        "\n//history                - show recent client history",
        "\n//clear                  - quick clear of all backscroll",
        "\n//quit                   - quick program exit",
        "\n//disconnect             - quick disconnect",
        "\n",
        "\nCommands Used While Disconnected -----------------------",
        "\nconnect <port>           - connect on a specified port",
        "\nquit                     - quick program exit",
        "\n",
    };
    main_display->reset_colors();
    for (const char *l : lines)
        main_display->write(l);
    main_display->refresh_text();
}

void vesk_mw::menu_help_kb_shortcuts()
{
    static const char *const rule = "\n-----------------------------------------------------";
    static const char *const lines[] = {
        "\nKeyboard controls you can use with this client:",
        "\n",
        "\nPgUp/PgDn         - lock and scroll the screen (any other key to unlock)",
        "\nEscape            - erase current line",
        "\nControl C         - (break) erase current line and stop all aliases",
        "\nControl \\         - (abort) erase current line and stop all aliases",
        "\nControl K         - erase/kill current line",
        "\nControl M         - toggle automap window",
        "\nControl P         - toggle hitpoint display bar",
        "\nControl S         - freeze screen scrolling",
        "\nControl Z         - freeze screen scrolling",
        "\nControl Q         - unfreeze screen scrolling",
        "\nControl -         - decrease font size",
        "\nControl +         - increase font size",
        "\nControl [         - decrease automap size",
        "\nControl ]         - increase automap size",
        "\nControl {         - decrease input window size",
        "\nControl }         - increase input window size",
        "\nControl 1-9       - quick open/close of popup windows",
        "\nControl-Shift 1-9 - quick enable/disable of various features",
    };
    // Unlike the plain colour reset in send_command_help, this also resumes scrolling and resets
    // the stream parser.
    display_set_default_colors();
    main_display->write(rule);
    for (const char *l : lines)
        main_display->write(l);
    // The function key line depends on the login, in step with socket_disconnect, which turns the
    // function key buttons off.
    if (logged_in)
        main_display->write("\nF1-F12            - trigger aliases 'f01' through 'f12'");
    main_display->write("\nUp/Down           - look through previous commands");
    main_display->write(rule);
    main_display->write("\n");
    main_display->refresh_text();
}

// The queues are emptied before the byte is sent, so that commands still waiting do not go out
// ahead of it; clearing them afterwards could discard the byte itself.
static void control_break_with(vesk_mw *mw, const char *byte)
{
    socket_clear_all_queues();
    socket_send_command(global_socket_fd, byte);
    mw->display_set_default_colors();
    mw->enable_scrolling();
}

// Break and abort differ only in the byte sent: 0x03, the ASCII code of Control-C, or 0x1a.
void vesk_mw::handle_async_control_break() { control_break_with(this, "\x03"); }
void vesk_mw::handle_async_control_abort() { control_break_with(this, "\x1a"); }
void vesk_mw::history_display() { input_window->get_line_edit()->history_display(); }
