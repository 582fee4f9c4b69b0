/*
 * Gives the client its screen reader support: names and descriptions for panes and buttons, spoken
 * game text, Alt-digit keys that read a pane, and a Tab order through texts and buttons. Text from
 * the main display, channels and popup windows gathers in one buffer, which tick() empties in
 * batches to the announcer and to speech. tick() also brings the tap, speech and review in line
 * with the settings, so most changes take effect at its next call. Channel and popup text must
 * come as begin, text, end. Focus moves all go through focus_step(), which works on a freshly
 * built list of stops.
 */
#include "vesk_access.h"

#include <algorithm>
#include <cstring>

#include <wx/event.h>
#include <wx/frame.h>

#include "qorinconfig.h"
#include "vesk_access_describe.h"
#include "vesk_access_names.h"
#include "vesk_ansi_display.h"
#include "vesk_automap_display.h"
#include "vesk_channel_window.h"
#include "vesk_command_button.h"
#include "vesk_direction_buttons.h"
#include "vesk_fkey_button.h"
#include "vesk_fkey_manager.h"
#include "vesk_group_display.h"
#include "vesk_hint_buttons.h"
#include "vesk_image_button.h"
#include "vesk_lineedit.h"
#include "vesk_popup_button.h"
#include "vesk_popup_manager.h"
#include "vesk_popup_window.h"
#include "vesk_status_bar.h"
#include "vesk_status_display.h"
#include "vesk_status_values.h"

// The closing nullptr must stay last: read_pane() and command() walk the table until they meet it.
// The two adjacent strings without a comma between them form one line.
const char *const vesk_access::help_lines[] = {
    "Screen reader keys:",
    "Alt 1 - vital bars: health, mana, movement and the enemy",
    "Alt 2 - experience",
    "Alt 3 - the group",
    "Alt 4 - status bar: ping, conditions, the time and the text lock",
    "Alt 5 - map: area and exits",
    "Alt 6 - hint buttons",
    "Alt 7 - function key buttons",
    "Alt 8 - popup windows",
    "Alt 0 - these keys",
    "//access announce both, announcement, notification or off - how game text is spoken",
    "//access review on or off - Tab and Shift Tab go round the command line, the game text, the channel tab, "
    "the popup windows and the buttons",
    "In a text: Up and Down read the lines, Home and End the first and last, Escape goes back to the command line",
    "On a button: Space or Enter presses it",
    "//access speech on or off - the client speaks game text itself through speech-dispatcher",
    "Control Shift Space - stop speaking",
    nullptr,
};

namespace {

// The index is the stored setting: command() saves the position of the matching word, so the order
// must agree with the ANNOUNCE_ values.
const char *const mode_words[] = {"off", "announcement", "notification", "both"};

// Keeps the first line only, without spaces at either end: "  look \r\nnorth" becomes "look".
// Null, blank and all-space input give an empty string; tabs are kept.
std::string trimmed(const char *text)
{
    std::string s = text ? text : "";
    size_t end = s.find_first_of("\r\n");
    if (end != std::string::npos)
        s.resize(end);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    size_t start = s.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : s.substr(start);
}

} // namespace

// The panes may be null, and the code tests the ones it dereferences. The announcer speaks on
// behalf of the main display.
vesk_access::vesk_access(const vesk_access_panes &panes) : p(panes), announcer(panes.main_display)
{
    set_static_names();
    if (p.frame)
        p.frame->Bind(wxEVT_CHAR_HOOK, &vesk_access::on_char_hook, this);
    // Speech has not been opened yet, so only the listeners and the announcement setting decide
    // here; tick() takes speech into account too.
    attach_tap(listeners.any() && QorinConfig::GetAccessAnnounce() != ANNOUNCE_OFF);
}

// The main display and the frame, where given, must still exist here: the display's pointer to the
// text buffer is taken back and the key handler unbound, as both would otherwise refer to a
// destroyed object.
vesk_access::~vesk_access()
{
    delete other_review;
    other_review = nullptr;
    delete review;
    review = nullptr;
    attach_tap(false);
    if (p.frame)
        p.frame->Unbind(wxEVT_CHAR_HOOK, &vesk_access::on_char_hook, this);
}

void vesk_access::attach_tap(bool on)
{
    // Without a main display `tapped` stays false, which also keeps channel and popup text out of
    // the buffer.
    if (on == tapped || !p.main_display)
        return;
    tapped = on;
    p.main_display->tap = on ? &text : nullptr;
    // Text not yet spoken is dropped, so that it does not come out late when the tap is put on
    // again.
    if (!on)
        text.clear();
}

// These names are fixed and set once by the constructor; the names of the buttons can change and
// are renewed by update_descriptions().
void vesk_access::set_static_names()
{
    if (p.input) {
        access_set_name(p.input->get_line_edit(), "Command");
        access_set_name(p.input, "Command line");
    }
    if (p.main_display) {
        access_set_name(p.main_display, "Game text");
        access_set_description(p.main_display, "What the game says; new text is announced");
    }
    access_set_name(p.vitals, "Vital bars");
    access_set_name(p.group, "Group");
    access_set_name(p.status_bar, "Status bar");
    access_set_role(p.status_bar, ACCESS_ROLE_STATUS_BAR);
    access_set_name(p.automap, "Map");
}

// One pass of the regular work. Settings come first, then focus and windows, then waiting text,
// and the descriptions last, so that a change of the text lock noticed in this pass is described
// in the same pass.
void vesk_access::tick()
{
    const int mode = QorinConfig::GetAccessAnnounce();
    update_speech();
    // Comes after update_speech(), because open speech needs the tap even when announcements are
    // off or nobody listens.
    attach_tap((listeners.any() && mode != ANNOUNCE_OFF) || speech.is_open());
    const bool review_on = QorinConfig::GetAccessReview() != 0;
    // The review is made only with both a display to read and an input line to return to. The
    // callback sends its focus moves through focus_step(), like those of the buttons.
    if (review_on && !review && p.main_display && p.input) {
        review = new vesk_access_review(p.main_display, "Game text review", [this](int d) { focus_step(d); });
    } else if (!review_on && review) {
        // Whatever of ours has the keyboard gives it back to the input line;
        // the buttons take it no more.
        const std::vector<stop> stops = focus_stops();
        // Must be found before the reviews are deleted, since focused_stop() asks them whether
        // they have the focus.
        const int at = focused_stop(stops);
        for (const stop &s : stops)
            if (s.button)
                access_release_keyboard(s.button);
        delete other_review;
        other_review = nullptr;
        delete review;
        review = nullptr;
        // A position above 0 is one of our texts or buttons. 0 is the input line already, and -1
        // is some other control, which keeps the keyboard unless nothing has it.
        if (at > 0 || !wxWindow::FindFocus())
            focus_step(0);
    }
    // The main window came to the front from a popup window: the open popup
    // windows go above it again once it is active (a window manager keeps
    // them there; without one nothing does), the keyboard staying.
    if (popups_raise_due && p.frame && p.frame->IsActive()) {
        popups_raise_due = false;
        if (p.popups)
            for (vesk_popup_button *b : p.popups->bar_buttons())
                if (b->get_window() && b->get_window()->IsShown())
                    access_raise(b->get_window());
    }
    if (other_review) {
        if (other_review->gone()) {
            // Its display went while it was under review (a channel
            // cleared, a popup window made anew).
            delete other_review;
            other_review = nullptr;
            // If another control has taken the keyboard meanwhile, it is left there.
            if (!wxWindow::FindFocus())
                focus_step(0);
        } else if (other_review->has_focus()) {
            // Only this review's own work. Game text still goes to the announcer and speech below,
            // because the main review does not have the focus.
            other_review->tick();
        }
    }
    if (review && review->has_focus()) {
        // The focused terminal speaks its new lines itself; an announcement
        // as well would say them twice.
        review->tick();
        // The batch is taken and thrown away, so that text already read in the review is not
        // spoken again once the focus leaves it.
        text.take_batch();
    } else if (tapped && !text.empty()) {
        const std::string batch = text.tick_batch();
        if (listeners.any())
            announcer.announce(batch, mode);
        // Neither this call nor the others test is_open() first, so say() has to accept a
        // connection that is not open.
        speech.say(batch, false);
    }
    // The status bar's padlock: the main text locked or following.
    const bool locked = p.main_display && !p.main_display->scrolling_enabled();
    // Compared with the last known state, so the descriptions are renewed only when the lock
    // changes, not on every tick. Without a main display the text counts as not locked.
    if (locked != text_locked) {
        text_locked = locked;
        descriptions_due = true;
    }
    if (descriptions_due) {
        // Cleared before the work, so that a request made while it runs would be kept for the next
        // tick.
        descriptions_due = false;
        update_descriptions();
    }
}

// Descriptions follow the panes' models; the buttons are named after what
// they show, and each is a push button.
// The speech setting on: connect once; when speech-dispatcher is not there,
// say so once and do nothing until the setting is switched on anew.
void vesk_access::update_speech()
{
    if (!QorinConfig::GetAccessSpeech()) {
        speech.close();
        speech_failed = false;
        return;
    }
    if (speech.is_open() || speech_failed)
        return;
    std::string why;
    if (speech.open(&why))
        return;
    // Stops tick() from trying again on every pass. Only a pass that sees the setting off clears
    // it, so switching off and on again between two ticks does not bring a new attempt.
    speech_failed = true;
    if (p.main_display) {
        // The message should not take on colours that game text left set.
        p.main_display->reset_colors();
        p.main_display->write("\nSpeech: speech-dispatcher is not there, nothing is spoken (");
        p.main_display->write(why.c_str());
        p.main_display->write(")\n");
        p.main_display->refresh_text();
    }
}

// These events go to speech only, not to the announcer. Like the health warning they pass true,
// where batches of game text pass false.
void vesk_access::combat_started() { speech.say("fight", true); }
void vesk_access::connection_lost() { speech.say("connection lost", true); }

// Writes all names and descriptions anew from the panes' present state, and also gives the low
// health warning. It runs only when descriptions_due is set, so a change in the values must set
// that flag to be noticed.
void vesk_access::update_descriptions()
{
    if (p.values) {
        // Low means strictly under a quarter: 24 of 100 is low (96 < 100), 25 of 100 is not. A
        // negative hp or a maximum of zero or less never counts as low.
        const bool low = p.values->hp >= 0 && p.values->hp_max > 0 && p.values->hp * 4 < p.values->hp_max;
        if (low && !health_low)
            speech.say("health low, " + std::to_string(p.values->hp) + " of " + std::to_string(p.values->hp_max),
                       true);
        // Remembered so that the warning comes once per fall; health must be seen at a quarter or
        // more before it can come again.
        health_low = low;
    }
    if (p.vitals && p.values) {
        access_set_description(p.vitals, access_describe_vitals(*p.values) + ", " +
                                             access_describe_experience(*p.values));
    }
    if (p.group)
        access_set_description(p.group, access_describe_group(p.group->rows));
    if (p.status_bar)
        access_set_description(p.status_bar, describe_status_bar());
    // Without an exit mask the map is described with a mask of 0.
    if (p.automap)
        access_set_description(p.automap,
                               access_describe_automap(p.automap->area_name(), p.exit_mask ? *p.exit_mask : 0));
    if (p.hints) {
        for (int i = 0; i < vesk_hint_buttons::button_count; i++) {
            vesk_command_button *b = p.hints->button(i);
            access_set_role(b, ACCESS_ROLE_PUSH_BUTTON);
            access_set_name(b, trimmed(b->get_name()));
            access_set_description(b, b->get_command());
        }
    }
    if (p.fkeys) {
        for (int i = 0; i < vesk_fkey_manager::button_count; i++) {
            vesk_fkey_button *b = p.fkeys->button(i);
            access_set_role(b, ACCESS_ROLE_PUSH_BUTTON);
            // Buttons count from 0 and keys from 1: button 0 with the command "look" is named "F1
            // look", and with no command just "F1".
            std::string label = "F" + std::to_string(i + 1);
            std::string line = trimmed(b->get_command());
            access_set_name(b, line.empty() ? label : label + " " + line);
        }
    }
    if (p.pad) {
        for (int i = 0; i < vesk_direction_buttons::button_count; i++) {
            vesk_command_button *b = p.pad->button(i);
            access_set_role(b, ACCESS_ROLE_PUSH_BUTTON);
            access_set_name(b, trimmed(b->get_command()));
        }
    }
    if (p.popups) {
        for (vesk_popup_button *b : p.popups->bar_buttons()) {
            access_set_role(b, ACCESS_ROLE_PUSH_BUTTON);
            access_set_name(b, b->get_label());
        }
    }
}

// Needs a status bar, which both callers test for. The lock is the one tick() last saw, not asked
// anew.
std::string vesk_access::describe_status_bar() const
{
    return access_describe_status_bar(p.status_bar->state) + (text_locked ? ", text locked" : "");
}

std::string vesk_access::describe_hints() const
{
    std::vector<std::string> names;
    for (int i = 0; i < vesk_hint_buttons::button_count; i++) {
        vesk_command_button *b = p.hints->button(i);
        std::string name = trimmed(b->get_name());
        // Buttons in state 2 are left out here as in focus_stops(), so that a button the Tab order
        // passes over for that reason is not read out either.
        if (b->get_button_state() != 2 && !name.empty())
            names.push_back(name);
    }
    return names.empty() ? "no hint buttons" : "hint buttons: " + access_join_words(names);
}

std::string vesk_access::describe_fkeys() const
{
    std::vector<std::string> keys;
    for (int i = 0; i < vesk_fkey_manager::button_count; i++) {
        std::string line = trimmed(p.fkeys->button(i)->get_command());
        // Keys without a command are skipped but the others keep their own numbers, so the list
        // may begin with F3.
        if (!line.empty())
            keys.push_back("F" + std::to_string(i + 1) + " " + line);
    }
    return keys.empty() ? "no function key buttons" : "function keys: " + access_join_words(keys);
}

std::string vesk_access::describe_popups() const
{
    std::vector<std::string> names;
    // Every button of the bar is listed, open or not; a button may have no window yet, hence the
    // null test.
    for (vesk_popup_button *b : p.popups->bar_buttons()) {
        vesk_popup_window *w = b->get_window();
        names.push_back(b->get_label() + (w && w->IsShown() ? " (open)" : ""));
    }
    return names.empty() ? "no popup windows" : "popup windows: " + access_join_words(names);
}

// ---------------------------------------------------------------------------
// Channel and popup text

void vesk_access::channel_begin(const char *name)
{
    in_channel = true;
    // A channel named "chat" gives the prefix "chat: ". It is set even while untapped, and
    // channel_end() clears it in either case.
    text.set_prefix(trimmed(name) + ": ");
    // The text also reaching the main display (duplicated there, or with
    // the channel window off) is announced once, with its channel's name.
    if (tapped && p.main_display)
        p.main_display->tap = nullptr;
}

// Adds straight to the buffer, as the main display's tap is off between begin and end. Nothing is
// kept while untapped.
void vesk_access::channel_text(const char *data, int len)
{
    if (tapped && data && len > 0)
        text.add_raw(data, static_cast<size_t>(len));
}

void vesk_access::channel_end()
{
    // An end without a begin is ignored, so it adds no stray line end.
    if (!in_channel)
        return;
    in_channel = false;
    text.add_raw("\n", 1);  // a channel's line never runs on into game text
    // Comes after the line end above, so that the channel's last line is finished under its own
    // prefix.
    text.clear_prefix();
    // Put back only if tapping is still on, since it may have been switched off since
    // channel_begin().
    if (tapped && p.main_display)
        p.main_display->tap = &text;
}

void vesk_access::popup_begin(const char *name)
{
    // Capture starts afresh, dropping whatever an unfinished popup left behind.
    popup_name = trimmed(name);
    popup_capture.clear();
}

void vesk_access::popup_text(const char *data, int len)
{
    // The size is tested before appending, so the limit is a soft one: with 65,000 bytes held, a
    // piece of 4,000 is still taken whole, and those after it are refused.
    if (tapped && data && len > 0 && popup_capture.size() < 64 * 1024)
        popup_capture.append(data, static_cast<size_t>(len));
}

void vesk_access::popup_end()
{
    std::string captured;
    // The swap empties the capture on every way out, including the early return below.
    captured.swap(popup_capture);
    if (!tapped || !p.popups || popup_name.empty())
        return;
    vesk_popup_window *w = p.popups->find_window(popup_name.c_str());
    // Text for a window that is not on show is dropped without being spoken.
    if (w && w->IsShown())
        text.add_block(popup_name, captured);
    // With the name gone, a second end without a new begin returns early.
    popup_name.clear();
    descriptions_due = true;
}

void vesk_access::popups_toggled()
{
    // Finds out what opened and closed by comparing the windows now shown with open_popups. With A
    // and B known and B and C shown, C is announced as opened, A as closed, and the list becomes
    // B, C. Windows are told apart by label alone, so labels have to differ.
    if (!p.popups)
        return;
    std::vector<std::string> opened;
    for (const auto *list : {&p.popups->bar_buttons(), &p.popups->menu_only_buttons()}) {
        for (vesk_popup_button *b : *list) {
            vesk_popup_window *w = b->get_window();
            if (!w || !w->IsShown())
                continue;
            opened.push_back(b->get_label());
            bool was_open = false;
            for (const std::string &n : open_popups)
                was_open = was_open || n == b->get_label();
            // While untapped nothing is spoken, but the window was already added to `opened`, so
            // the list stays right and it is not announced later as new.
            if (was_open || !tapped)
                continue;
            // A window with a refresh command asks the server for its text
            // as it opens: that text is read when it comes (popup_end).
            if (!b->get_window()->get_refresh_command().empty() || !w->display) {
                text.add_block(b->get_label(), "opened");
            } else {
                w->display->rerender_flush();
                text.add_block(b->get_label(), access_render_list_text(w->display->get_render_list()));
            }
        }
    }
    // Those still open keep their place; the ones that opened go last.
    std::vector<std::string> now;
    for (const std::string &n : open_popups) {
        bool still_open = false;
        for (const std::string &o : opened)
            still_open = still_open || o == n;
        if (still_open)
            now.push_back(n);
        else if (tapped)
            text.add_block(n, "closed");
    }
    for (const std::string &o : opened)
        if (std::find(now.begin(), now.end(), o) == now.end())
            now.push_back(o);
    // focus_stops() sorts the open windows by this order.
    open_popups.swap(now);
    descriptions_due = true;
}

// ---------------------------------------------------------------------------
// Keys and the command

int vesk_access::key_mode() const
{
    // Answers to keys and commands were asked for, so they are heard even with announcements off,
    // and then by both means.
    int mode = QorinConfig::GetAccessAnnounce();
    return mode == ANNOUNCE_OFF ? ANNOUNCE_BOTH : mode;
}

void vesk_access::say(const std::string &words)
{
    // Goes to the announcer only; speech is not used for these answers.
    announcer.announce(words, key_mode());
}

// Builds the answer from the panes at the moment of the key press, not from the descriptions set
// at an earlier tick. A pane that is not there, or another digit, gives an empty string.
std::string vesk_access::read_pane(int digit)
{
    switch (digit) {
    case 1: return p.values ? access_describe_vitals(*p.values) : "";
    case 2: return p.values ? access_describe_experience(*p.values) : "";
    case 3: return p.group ? access_describe_group(p.group->rows) : "";
    case 4: return p.status_bar ? describe_status_bar() : "";
    case 5:
        return p.automap ? access_describe_automap(p.automap->area_name(), p.exit_mask ? *p.exit_mask : 0) : "";
    case 6: return p.hints ? describe_hints() : "";
    case 7: return p.fkeys ? describe_fkeys() : "";
    case 8: return p.popups ? describe_popups() : "";
    // The help lines are joined with line breaks between them and none at the end.
    case 0: {
        std::string all;
        for (const char *const *l = help_lines; *l; l++)
            all += (all.empty() ? "" : "\n") + std::string(*l);
        return all;
    }
    }
    return "";
}

// Alt with a digit (of the main row or the keypad), no other modifier.
void vesk_access::on_char_hook(wxKeyEvent &event)
{
    // Sees keys before the focused control does. Returning without Skip() uses the key up, so
    // every key that is not ours must reach Skip() further down.
    const int code = event.GetKeyCode();
    // Control-Shift-Space: silence at once.
    if (code == WXK_SPACE && event.GetModifiers() == (wxMOD_CONTROL | wxMOD_SHIFT)) {
        speech.stop();
        return;
    }
    // The review terminals take their keys themselves; here the input
    // line's and the buttons'.
    if (review) {
        const int mods = event.GetModifiers();
        wxWindow *focus = wxWindow::FindFocus();
        const bool in_input = p.input && focus == p.input->get_line_edit();
        // Tab is taken only from the input line and our own buttons; in any other control it keeps
        // its usual meaning.
        if (code == WXK_TAB && (mods == wxMOD_NONE || mods == wxMOD_SHIFT) && (in_input || is_stop_button(focus))) {
            focus_step(mods == wxMOD_SHIFT ? -1 : 1);
            return;
        }
        // The test also makes the cast below valid, as it matches only pointers held as
        // vesk_image_button. Space and Enter in the input line are not touched.
        if (mods == wxMOD_NONE && is_stop_button(focus)) {
            if (code == WXK_SPACE || code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
                // The click hands the keyboard back to the input line.
                static_cast<vesk_image_button *>(focus)->press();
                access_release_keyboard(focus);
                return;
            }
            if (code == WXK_ESCAPE) {
                focus_step(0);
                return;
            }
        }
    }
    // -1 means no digit. 9 is left out of both ranges, as read_pane() has nothing for it.
    int digit = -1;
    if (code >= '0' && code <= '8')
        digit = code - '0';
    else if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD8)
        digit = code - WXK_NUMPAD0;
    if (digit < 0 || event.GetModifiers() != wxMOD_ALT) {
        event.Skip();
        return;
    }
    say(read_pane(digit));
}

// Changes or shows one setting, or prints the key list when the first word is not known. The
// settings are stored even if there is no main display to write the reply to.
void vesk_access::command(const char *args)
{
    std::string words = trimmed(args);
    std::string reply;
    // Only the beginning is compared and the rest is the argument: "speech on" leaves " on",
    // trimmed to "on". Anything but on or off changes nothing, and the reply then tells the
    // present state.
    if (words.compare(0, 6, "speech") == 0) {
        std::string on = trimmed(words.c_str() + 6);
        if (on == "on" || on == "off")
            QorinConfig::SetAccessSpeech(on == "on");
        reply = std::string("Speech is ") + (QorinConfig::GetAccessSpeech() ? "on" : "off") +
                " (//access speech on or off: game text spoken through speech-dispatcher)";
    } else if (words.compare(0, 6, "review") == 0) {
        std::string on = trimmed(words.c_str() + 6);
        if (on == "on" || on == "off")
            QorinConfig::SetAccessReview(on == "on");
        reply = std::string("Review is ") + (QorinConfig::GetAccessReview() ? "on" : "off") +
                " (//access review on or off; when on, Tab goes round the texts and the buttons)";
    } else if (words.compare(0, 8, "announce") == 0) {
        std::string mode = trimmed(words.c_str() + 8);
        // Stays -1 unless the argument is exactly one of the four words, in which case the present
        // mode is shown instead of set.
        int chosen = -1;
        for (int i = 0; i < 4; i++)
            if (mode == mode_words[i])
                chosen = i;
        if (chosen < 0) {
            // The mask keeps the index within the four words whatever number is stored: 5 would
            // read as entry 1, "announcement".
            reply = "Game text is spoken by: " + std::string(mode_words[QorinConfig::GetAccessAnnounce() & 3]) +
                    " (choose both, announcement, notification or off)";
        } else {
            QorinConfig::SetAccessAnnounce(chosen);
            reply = "Game text is now spoken by: " + std::string(mode_words[chosen]);
            // say() uses key_mode(), which turns off into both, so this last reply is still
            // announced.
            if (chosen == ANNOUNCE_OFF)
                say(reply);  // the text tap is off from now on
        }
    }
    if (!p.main_display)
        return;
    p.main_display->reset_colors();
    p.main_display->write("\n");
    // An empty reply means that no known word was given.
    if (!reply.empty()) {
        attach_tap(listeners.any() && QorinConfig::GetAccessAnnounce() != ANNOUNCE_OFF);
        p.main_display->write(reply.c_str());
    } else {
        for (const char *const *l = help_lines; *l; l++) {
            p.main_display->write("\n");
            p.main_display->write(*l);
        }
    }
    p.main_display->write("\n");
    p.main_display->refresh_text();
}

// ---------------------------------------------------------------------------
// The review setting's Tab order

std::vector<vesk_access::stop> vesk_access::focus_stops()
{
    // Built anew on each call from what is shown now, so a position is good only for the list it
    // was found in. Entry 0 is always the input line and has neither display nor button;
    // focused_stop() and focus_step() rely on that.
    std::vector<stop> stops;
    stops.push_back(stop{nullptr, nullptr, "Command"});
    if (p.main_display)
        stops.push_back(stop{p.main_display, nullptr, "Game text review"});
    if (p.channels && p.channels->shown) {
        vesk_ansi_display *d = p.channels->current_display();
        const vesk_channel *c = p.channels->channels().current;
        // The channel text counts only while really on the screen; without a current channel its
        // name is left empty.
        if (d && d->IsShownOnScreen())
            stops.push_back(stop{d, nullptr, "Channel review: " + (c ? c->name : std::string())});
    }
    if (p.popups) {
        // Open windows in the order they opened; one opened some other way
        // than its button (and not yet noticed) after them.
        std::vector<vesk_popup_button *> open;
        for (const auto *list : {&p.popups->bar_buttons(), &p.popups->menu_only_buttons()})
            for (vesk_popup_button *b : *list)
                if (b->get_window() && b->get_window()->IsShown() && b->get_window()->display)
                    open.push_back(b);
        std::stable_sort(open.begin(), open.end(), [this](vesk_popup_button *a, vesk_popup_button *b) {
            // A window missing from open_popups gets the list's length as its rank and so sorts
            // last; equal ranks keep the button order. With B, A known and A, B, C open, the ranks
            // 1, 0, 2 give B, A, C.
            auto rank = [this](vesk_popup_button *x) {
                auto it = std::find(open_popups.begin(), open_popups.end(), x->get_label());
                return it - open_popups.begin();
            };
            return rank(a) < rank(b);
        });
        for (vesk_popup_button *b : open)
            stops.push_back(stop{b->get_window()->display, nullptr, "Window review: " + b->get_label()});
    }
    auto add_button = [&stops](vesk_image_button *b, const std::string &name) {
        // Missing buttons, those in state 2 and those not on the screen are no stops.
        if (b && b->get_button_state() != 2 && b->IsShownOnScreen())
            stops.push_back(stop{nullptr, b, name});
    };
    if (p.hints)
        for (int i = 0; i < vesk_hint_buttons::button_count; i++)
            add_button(p.hints->button(i), trimmed(p.hints->button(i)->get_name()));
    if (p.fkeys)
        for (int i = 0; i < vesk_fkey_manager::button_count; i++) {
            std::string line = trimmed(p.fkeys->button(i)->get_command());
            add_button(p.fkeys->button(i), "F" + std::to_string(i + 1) + (line.empty() ? "" : " " + line));
        }
    // Windows of the menu-only buttons are stops as texts above, but those buttons themselves are
    // not.
    if (p.popups)
        for (vesk_popup_button *b : p.popups->bar_buttons())
            add_button(b, b->get_label());
    return stops;
}

bool vesk_access::is_stop_button(wxWindow *w)
{
    // Needed because text stops hold a null button: without this test, no focus at all would match
    // them.
    if (!w)
        return false;
    for (const stop &s : focus_stops())
        if (s.button == w)
            return true;
    return false;
}

// Returns the position in the given list of whatever has the keyboard, or -1 when it is none of
// the stops.
int vesk_access::focused_stop(const std::vector<stop> &stops)
{
    wxWindow *focus = wxWindow::FindFocus();
    for (size_t i = 0; i < stops.size(); i++) {
        const stop &s = stops[i];
        if (i == 0) {
            // The input line counts only when neither review says it has the focus.
            if (p.input && focus == p.input->get_line_edit() && !(review && review->has_focus()) &&
                !(other_review && other_review->has_focus()))
                return 0;
        } else if (s.button) {
            if (access_has_keyboard(s.button))
                return (int)i;
        } else if (s.display == p.main_display) {
            // The main display is read through `review` and all other texts through the single
            // other_review, so for those the review's target must also be this stop's display.
            if (review && review->has_focus())
                return (int)i;
        } else if (other_review && !other_review->gone() && other_review->target() == s.display &&
                   other_review->has_focus()) {
            return (int)i;
        }
    }
    return -1;
}

int vesk_access::focused_stop() { return focused_stop(focus_stops()); }

std::vector<std::string> vesk_access::focus_order_names()
{
    std::vector<std::string> names;
    for (const stop &s : focus_stops())
        names.push_back(s.name);
    return names;
}

// Moves the keyboard one stop on (1) or back (-1), round the ends, or to the input line (0). With
// review off, any direction leads to the input line.
void vesk_access::focus_step(int direction)
{
    const std::vector<stop> stops = focus_stops();
    int next = 0;
    if (direction != 0 && review) {
        const int n = (int)stops.size();
        const int at = focused_stop(stops);
        // Adding n keeps the sum from going negative: of 5 stops, back from 0 is (0 - 1 + 5) % 5 =
        // 4, and on from 4 is 0. From outside the list, forward starts at stop 1 and back at the
        // last; 1 % n gives 0 when the input line is the only stop.
        next = at < 0 ? (direction > 0 ? 1 % n : n - 1) : (at + direction + n) % n;
    }
    // A button left behind takes the keyboard no more (a click on it then
    // leaves the keyboard where it is, as ever).
    wxWindow *left = nullptr;
    // Must be looked up before the move, while the button still has the keyboard; it is released
    // only after the new stop has been given it.
    for (const stop &s : stops)
        if (s.button && access_has_keyboard(s.button))
            left = s.button;
    focus_stop(stops[(size_t)next]);
    if (left && left != stops[(size_t)next].button)
        access_release_keyboard(left);
}

void vesk_access::focus_stop(const stop &s)
{
    if (s.display == p.main_display && review) {
        review->focus();
    } else if (s.display) {
        // One review serves all texts but the main one. It is kept while the same display is
        // chosen again and made anew when the target differs or has gone.
        if (!other_review || other_review->gone() || other_review->target() != s.display) {
            delete other_review;
            other_review = new vesk_access_review(s.display, s.name, [this](int d) { focus_step(d); });
        }
        other_review->focus();
    } else if (s.button) {
        // If the main window is not in front, tick() is to raise the open popup windows again once
        // it has become active.
        popups_raise_due = p.frame && !p.frame->IsActive();
        access_give_keyboard(s.button);
    } else if (p.input) {
        // Back in the main window (from a popup window: it is brought to the
        // front, the popup windows above it as they float there).
        if (p.frame && !p.frame->IsActive()) {
            p.frame->Raise();
            popups_raise_due = true;
        }
        p.input->get_line_edit()->SetFocus();
    }
}
