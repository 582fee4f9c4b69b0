#ifndef VESK_COMMAND_MATCH_H
#define VESK_COMMAND_MATCH_H

// What a command line means to the client itself, decided by its first word
// (letter case ignored) in the fixed order of the client's commands. Lines
// that are none of them go to the server while connected; while disconnected
// only the disconnected-mode commands act.
enum vesk_client_command {
    CMD_NONE = 0,          // not a client command: send it (connected) or drop it
    CMD_COMMANDS, CMD_HELP, CMD_ECHO, CMD_BREAK, CMD_HISTORY, CMD_QUIT, CMD_DISCONNECT,
    CMD_CLEAR, CMD_DEBUGFILL, CMD_ICONS, CMD_SOUNDTEST, CMD_CHANCLEAR, CMD_PING,
    CMD_CONNECT,           // disconnected mode: connect, restart, start, login
    CMD_OFFLINE_QUIT,      // disconnected mode: quit, exit
    // The player's scripts (whole words only; never sent to the server).
    CMD_LUA, CMD_RELOAD, CMD_ALIASES, CMD_TRIGGERS, CMD_ALIAS, CMD_TRIGGER,
    // The screen reader's help and settings (whole word only).
    CMD_ACCESS,
};
vesk_client_command match_client_command(const char *line, bool connected, bool logged_in);

#endif
