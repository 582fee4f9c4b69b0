/*
 * Answers chat and popup commands by writing to the callbacks in practice_chat_io: tags go through
 * raw, because text would double their semicolons, and everything readable goes through text. The
 * set of open windows is the only state; "qorinwindow" changes it, and practice_popup_show reads
 * it to choose between the window and the main text. Chat goes to the speaker through chat_line
 * and to the listeners through others, whose count tells whether a "tell" found anyone.
 */
#include "practice_channels.h"

namespace {

// One parameter per escape sequence keeps semicolons out of the colours. The leading reset in the
// plain colours ends any bold still in force.
const char *const GREEN = "\x1b[0m\x1b[32m";
const char *const PURPLE = "\x1b[0m\x1b[35m";
const char *const BOLD_RED = "\x1b[1m\x1b[31m";
const char *const RESET = "\x1b[0m";

// Splits at spaces only and keeps the case: "  bob hi there" returns "bob" and leaves "hi there"
// in *rest. Blank text gives two empty strings.
std::string first_word(const std::string &text, std::string *rest)
{
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) {
        *rest = "";
        return "";
    }
    size_t end = text.find(' ', start);
    std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t next = end == std::string::npos ? std::string::npos : text.find_first_not_of(' ', end);
    *rest = next == std::string::npos ? "" : text.substr(next);
    return word;
}

// The player's own line: on its channel, and added to their own journal.
void chat_line(const practice_chat_io &io, const std::string &channel, const std::string &line)
{
    io.raw(practice_channel_open(channel));
    io.text(line + "\r\n");
    io.raw(practice_channel_close());
    // The channel is closed before the append opens, so the two tags do not nest and the line is
    // sent once for each.
    io.raw(practice_append_open("journal"));
    io.text(line + "\r\n");
    io.raw(practice_append_close());
}

} // namespace

std::string practice_window_definitions()
{
    // NAME \n TITLE \n COLUMNS ROWS \n REFRESH \n OPTIONS
    std::string out;
    // The journal has no refresh command, but its empty fourth line must stay, or "menuonly" would
    // be read as the command.
    const char *const defs[] = {
        "who\nWho is playing\n50 12\nwho\n",
        "score\nScore sheet\n44 10\nscore\nnoscroll",
        "inventory\nInventory\n40 12\ninventory\n",
        "journal\nJournal of what was said\n60 15\n\nmenuonly",
    };
    for (const char *d : defs)
        out += std::string(";swindow_create;") + d + ";ewindow_create;";
    return out;
}

std::string practice_channel_open(const std::string &channel) { return ";schdiv;" + channel + ";echdiv;"; }
std::string practice_channel_close() { return ";tchudiv;"; }
std::string practice_append_open(const std::string &window) { return ";sappend;" + window + ";eappend;"; }
std::string practice_append_close() { return ";tunappend;"; }

void practice_popup_show(const practice_popups &p, const std::string &window, const std::string &text,
                         const practice_chat_io &io)
{
    if (!p.open.count(window)) {
        io.text(text);
        return;
    }
    io.raw(";sdivert;" + window + ";edivert;");
    io.text(text);
    io.raw(";tundivert;");
    // Sent after the divert has closed, so this notice lands in the main text and not in the
    // window.
    io.text("(The " + window + " window was refreshed.)\r\n");
}

bool practice_channels_command(practice_popups &p, const std::string &word, const std::string &rest,
                               const std::string &name, const std::string &score_text,
                               const practice_chat_io &io)
{
    if (word == "qorinwindow") {
        std::string window;
        // The window name is all that follows the action, spaces included. An action other than
        // open or close changes nothing but still counts as handled.
        const std::string action = first_word(rest, &window);
        if (action == "open")
            p.open.insert(window);
        else if (action == "close")
            p.open.erase(window);
        return true;
    }
    if (word == "score") {
        practice_popup_show(p, "score", score_text, io);
        return true;
    }
    if (word == "inventory" || word == "i") {
        practice_popup_show(p, "inventory",
                            "You are carrying:\r\n  a wooden practice sword\r\n  a loaf of bread\r\n"
                            "  a map of the village\r\n",
                            io);
        return true;
    }
    if (word != "say" && word != "gossip" && word != "tell")
        return false;

    std::string text = rest, to;
    if (word == "tell")
        to = first_word(rest, &text);
    // For "tell" this also guards the recipient: text is left over only when a name came before
    // it, so to is never empty below, where empty would mean everyone.
    if (text.empty()) {
        io.text(word == "tell" ? "Tell whom what?\r\n" : "Say what?\r\n");
        return true;
    }
    if (word == "say") {
        chat_line(io, "say", std::string(GREEN) + "You say '" + text + "'" + RESET);
        io.others("say", std::string(GREEN) + name + " says '" + text + "'" + RESET, true, "");
    } else if (word == "gossip") {
        chat_line(io, "gossip", std::string(PURPLE) + "You gossip '" + text + "'" + RESET);
        io.others("gossip", std::string(PURPLE) + name + " gossips '" + text + "'" + RESET, false, "");
    } else if (io.others("tells", std::string(BOLD_RED) + name + " tells you '" + text + "'" + RESET, false, to) ==
               0) {
        io.text("Nobody by that name is playing.\r\n");
    } else {
        // The condition above has already delivered the line; the sender's copy and journal entry
        // follow only when someone heard it.
        chat_line(io, "tells", std::string(BOLD_RED) + "You tell " + to + " '" + text + "'" + RESET);
    }
    return true;
}
