#ifndef PRACTICE_CHANNELS_H
#define PRACTICE_CHANNELS_H

// The practice world's chat channels and popup windows, as the game uses
// them:
//
//   chat      ";schdiv;" CHANNEL ";echdiv;" TEXT ";tchudiv;"   for "say",
//             "gossip" and "tell" (channel "tells")
//   windows   "window_create" after login for "who", "score", "inventory"
//             (bar buttons) and "journal" (menu only); the client reports
//             "qorinwindow open NAME" / "qorinwindow close NAME" and sends the
//             window's refresh command, whose answer replaces the window's
//             text: ";sdivert;NAME;edivert;" TEXT ";tundivert;"
//   journal   every chat line the player says or hears is added to the
//             journal window with ";sappend;journal;eappend;" TEXT
//             ";tunappend;" (the window's text grows; divert replaces it)
//
// Text goes through the server's own text sender (which doubles semicolons);
// the tags here are built by these functions.

#include <functional>
#include <set>
#include <string>

// Which popup windows a player has open (the client tells the server).
struct practice_popups {
    std::set<std::string> open;
};

// How the server talks to the player and to the others.
struct practice_chat_io {
    std::function<void(const std::string &)> raw;   // bytes as they are (tags)
    std::function<void(const std::string &)> text;  // text, escaped by the server
    // The others who hear a chat line: same_room only, or everyone playing;
    // to_name only that player (empty: all). Returns how many heard it.
    std::function<int(const std::string &channel, const std::string &line, bool same_room,
                      const std::string &to_name)> others;
};

// The "window_create" tags sent once after login.
std::string practice_window_definitions();

// Tags around a chat line on a channel.
std::string practice_channel_open(const std::string &channel);
std::string practice_channel_close();
std::string practice_append_open(const std::string &window);
std::string practice_append_close();

// Shows text in the named window when the player has it open (divert: the
// window's text is replaced in one step), else in the main text.
void practice_popup_show(const practice_popups &p, const std::string &window, const std::string &text,
                         const practice_chat_io &io);

// The commands of this module: "qorinwindow", "say", "gossip", "tell",
// "score", "inventory". False for any other word.
bool practice_channels_command(practice_popups &p, const std::string &word, const std::string &rest,
                               const std::string &name, const std::string &score_text,
                               const practice_chat_io &io);

#endif
