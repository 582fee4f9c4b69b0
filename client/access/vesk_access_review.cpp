/*
 * Puts a display's finished screen lines into an AtkText that a screen reader can walk, one line
 * per caret step. Two GObject types do the GTK side: the widget receives keys and the accessible
 * answers text queries, and both reach the C++ object through the widget's owner pointer. focus()
 * copies the lines and takes the keyboard; after that tick() appends what the display has added,
 * and key() moves the caret and signals the move. The owner pointer is nulled when the review or
 * the widget goes away, so a late query gets empty text instead of a dead object.
 */
#include "vesk_access_review.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <wx/nativewin.h>
#include <wx/window.h>

#include "buffer.h"
#include "vesk_ansi_display.h"
#include "vesk_text_selection.h"

// ---------------------------------------------------------------------------
// The GTK widget and its terminal accessible

GType morvane_terminal_get_type();
GType morvane_terminal_accessible_get_type();

namespace {

// GObject casts between this struct and GtkWidget by address, so parent has to stay the first
// member; the accessible's struct below has the same rule.
struct MorvaneTerminal {
    GtkWidget parent;
    vesk_access_review *owner;
};
struct MorvaneTerminalClass {
    GtkWidgetClass parent_class;
};
struct MorvaneTerminalAccessible {
    GtkWidgetAccessible parent;
};
struct MorvaneTerminalAccessibleClass {
    GtkWidgetAccessibleClass parent_class;
};

// Null in two cases: the accessible has outlived its widget, or the widget has outlived its
// review. Callers then answer as for an empty text.
vesk_review_text *text_of(AtkText *t)
{
    GtkWidget *w = gtk_accessible_get_widget(GTK_ACCESSIBLE(t));
    if (!w)
        return nullptr;
    vesk_access_review *owner = reinterpret_cast<MorvaneTerminal *>(w)->owner;
    return owner ? &owner->text : nullptr;
}

int clamp_offset(const vesk_review_text *r, int offset)
{
    const int n = (int)r->text().size();
    return offset < 0 || offset > n ? n : offset;
}

// With the text "ab\ncd", start 3 and end -1 give "cd", since a negative end means the end of the
// text. The caller frees the result with g_free, which is why even the empty answer is allocated.
gchar *get_text(AtkText *t, gint start, gint end)
{
    vesk_review_text *r = text_of(t);
    if (!r)
        return g_strdup("");
    start = std::max(0, std::min(start, (int)r->text().size()));
    end = clamp_offset(r, end);
    if (end < start)
        end = start;
    return g_strndup(r->text().data() + start, (gsize)(end - start));
}

gint get_character_count(AtkText *t)
{
    vesk_review_text *r = text_of(t);
    return r ? (gint)r->text().size() : 0;
}

gint get_caret_offset(AtkText *t)
{
    vesk_review_text *r = text_of(t);
    return r ? r->caret() : 0;
}

gboolean set_caret_offset(AtkText *t, gint offset)
{
    vesk_review_text *r = text_of(t);
    if (!r)
        return FALSE;
    // set_caret snaps to the start of the line, so the signal reports where the caret ended up,
    // not the offset asked for: in "ab\ncd" a request for 4 reports 3.
    r->set_caret(offset);
    g_signal_emit_by_name(t, "text-caret-moved", r->caret());
    return TRUE;
}

gunichar get_character_at_offset(AtkText *t, gint offset)
{
    vesk_review_text *r = text_of(t);
    if (!r || offset < 0 || offset >= (int)r->text().size())
        return 0;
    return (gunichar)(unsigned char)r->text()[(size_t)offset];
}

// A character, or (for every other granularity) the line with its "\n".
gchar *string_at(vesk_review_text *r, gint offset, bool character, gint *start, gint *end)
{
    const int n = (int)r->text().size();
    offset = std::max(0, std::min(offset, n));
    if (character) {
        *start = offset;
        *end = std::min(offset + 1, n);
    } else {
        int s, e;
        // In "ab\ncd" offset 1 gives 0 to 3, "ab\n"; offset 4 gives 3 to 5, as the last line has
        // no "\n" to include.
        r->line_bounds(r->line_of(offset), &s, &e);
        *start = s;
        *end = e < n ? e + 1 : e;
    }
    return g_strndup(r->text().data() + *start, (gsize)(*end - *start));
}

gchar *get_string_at_offset(AtkText *t, gint offset, AtkTextGranularity g, gint *start, gint *end)
{
    vesk_review_text *r = text_of(t);
    if (!r) {
        *start = *end = 0;
        return g_strdup("");
    }
    return string_at(r, offset, g == ATK_TEXT_GRANULARITY_CHAR, start, end);
}

gchar *get_text_at_offset(AtkText *t, gint offset, AtkTextBoundary b, gint *start, gint *end)
{
    vesk_review_text *r = text_of(t);
    if (!r) {
        *start = *end = 0;
        return g_strdup("");
    }
    return string_at(r, offset, b == ATK_TEXT_BOUNDARY_CHAR, start, end);
}

gint get_n_selections(AtkText *) { return 0; }

void text_iface_init(AtkTextIface *iface)
{
    iface->get_text = get_text;
    iface->get_character_count = get_character_count;
    iface->get_caret_offset = get_caret_offset;
    iface->set_caret_offset = set_caret_offset;
    iface->get_character_at_offset = get_character_at_offset;
    iface->get_string_at_offset = get_string_at_offset;
    iface->get_text_at_offset = get_text_at_offset;
    iface->get_n_selections = get_n_selections;
}

} // namespace

G_DEFINE_TYPE_WITH_CODE(MorvaneTerminalAccessible, morvane_terminal_accessible, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, text_iface_init))

static void morvane_terminal_accessible_init(MorvaneTerminalAccessible *) {}
static void morvane_terminal_accessible_class_init(MorvaneTerminalAccessibleClass *) {}

G_DEFINE_TYPE(MorvaneTerminal, morvane_terminal, GTK_TYPE_WIDGET)

static void morvane_terminal_init(MorvaneTerminal *t)
{
    t->owner = nullptr;
    gtk_widget_set_has_window(GTK_WIDGET(t), FALSE);
    gtk_widget_set_can_focus(GTK_WIDGET(t), TRUE);
}

// Keys reach the focused widget before the window's own handling (the
// toolkit's key handler asks the focus widget first); keys not used here go
// on to the display the widget sits in.
static gboolean morvane_terminal_key_press(GtkWidget *w, GdkEventKey *event)
{
    vesk_access_review *owner = reinterpret_cast<MorvaneTerminal *>(w)->owner;
    return owner && owner->key(event->keyval, event->state) ? TRUE : FALSE;
}

static void morvane_terminal_class_init(MorvaneTerminalClass *klass)
{
    GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
    widget_class->key_press_event = morvane_terminal_key_press;
    // Without this type the widget would get the stock accessible, which has no AtkText, and the
    // reader would find no lines.
    gtk_widget_class_set_accessible_type(widget_class, morvane_terminal_accessible_get_type());
    gtk_widget_class_set_accessible_role(widget_class, ATK_ROLE_TERMINAL);
}

// ---------------------------------------------------------------------------
// vesk_access_review

vesk_access_review::vesk_access_review(vesk_ansi_display *display, const std::string &name,
                                       std::function<void(int)> leave)
    : display(display), leave(std::move(leave))
{
    GtkWidget *w = GTK_WIDGET(g_object_new(morvane_terminal_get_type(), nullptr));
    reinterpret_cast<MorvaneTerminal *>(w)->owner = this;
    widget = w;
    holder = new wxNativeWindow(display, wxID_ANY, w);
    holder->SetSize(0, 0, 1, 1);
    // Destroyed with the display: the widget goes too.
    holder->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent &event) {
        // Skip() lets other handlers of the event run too. Destroy events of child windows
        // propagate upwards, so the next test lets only the holder's own through.
        event.Skip();
        if (event.GetEventObject() != holder)
            return;
        // The widget is still there (it goes after this event); its
        // accessible may outlive it and must not reach this object.
        if (widget)
            reinterpret_cast<MorvaneTerminal *>(widget)->owner = nullptr;
        holder = nullptr;
        widget = nullptr;
    });
    AtkObject *acc = gtk_widget_get_accessible(w);
    atk_object_set_name(acc, name.c_str());
    atk_object_set_description(acc, "Up and Down read the lines, Home and End go to the first and last, "
                                    "Escape goes back to the command line, Tab to the next part");
    // Leaves one empty line, so that queries arriving before the first focus() find a valid caret.
    text.reset({});
}

vesk_access_review::~vesk_access_review()
{
    if (widget)
        reinterpret_cast<MorvaneTerminal *>(widget)->owner = nullptr;
    if (holder) {
        // The destroy handler bound in the constructor runs within this call, while the members it
        // uses are still alive.
        holder->Destroy();
    }
}

bool vesk_access_review::has_focus() const
{
    return widget && gtk_widget_has_focus(GTK_WIDGET(widget));
}

void vesk_access_review::focus()
{
    if (!widget)
        return;
    const vesk_textctrl *layout = display->get_textctrl();
    const int last = layout->get_last_line();
    std::vector<std::string> lines;
    Buffer line;
    // The last screen line may still be growing: it is taken once complete.
    for (int i = std::max(0, last - (int)vesk_review_text::line_limit); i < last; i++) {
        line.clear();
        vesk_line_text(*layout, i, line);
        lines.emplace_back(line.c_str(), line.size());
    }
    taken = std::max(0, last);
    text.reset(lines);
    // A popup window is a top-level window of its own: it gets the keyboard
    // first (without a window manager this sets the input focus directly).
    GtkWidget *top = gtk_widget_get_toplevel(GTK_WIDGET(widget));
    if (GTK_IS_WINDOW(top) && !gtk_window_is_active(GTK_WINDOW(top)))
        gtk_window_present(GTK_WINDOW(top));
    gtk_widget_grab_focus(GTK_WIDGET(widget));
    caret_moved();
}

void vesk_access_review::tick()
{
    // Lines arriving while the keyboard is elsewhere are not collected here; focus() copies the
    // display anew.
    if (widget && has_focus())
        take_new_lines(true);
}

void vesk_access_review::take_new_lines(bool announce)
{
    const vesk_textctrl *layout = display->get_textctrl();
    const int last = layout->get_last_line();
    if (last < taken) {
        taken = last;  // the display was cleared or laid out anew
        return;
    }
    AtkObject *acc = gtk_widget_get_accessible(GTK_WIDGET(widget));
    Buffer line;
    for (; taken < last; taken++) {
        line.clear();
        vesk_line_text(*layout, taken, line);
        int dropped = 0;
        const int at = text.append_line(std::string(line.c_str(), line.size()), &dropped);
        if (!announce)
            continue;
        if (dropped)
            g_signal_emit_by_name(acc, "text-changed::delete", 0, dropped);
        const int from = at > 0 ? at - 1 : 0;  // the "\n" before the line belongs to the insert
        // Appending "cd" to "ab" gives at = 3, so the insert starts at 2 and is 5 - 2 = 3
        // characters long: "\ncd".
        g_signal_emit_by_name(acc, "text-changed::insert", from, (int)text.text().size() - from);
    }
}

void vesk_access_review::caret_moved()
{
    g_signal_emit_by_name(gtk_widget_get_accessible(GTK_WIDGET(widget)), "text-caret-moved", text.caret());
}

bool vesk_access_review::key(unsigned keyval, unsigned state)
{
    // Chords with Ctrl, Alt, Super or Meta are left to the window. Caps Lock and Num Lock show up
    // in state too but are not in this mask, so they do not block the keys.
    const unsigned mods = state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK);
    if (mods)
        return false;
    const bool shift = (state & GDK_SHIFT_MASK) != 0;
    vesk_review_text::move m;
    switch (keyval) {
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        m = vesk_review_text::UP;
        break;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        m = vesk_review_text::DOWN;
        break;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        m = vesk_review_text::HOME;
        break;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        m = vesk_review_text::END;
        break;
    case GDK_KEY_Escape:
        if (leave)
            leave(0);
        return true;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:
        // X11 usually sends Shift-Tab as ISO_Left_Tab, so that key means backwards whatever the
        // shift bit says.
        if (leave)
            leave(shift || keyval == GDK_KEY_ISO_Left_Tab ? -1 : 1);
        return true;
    default:
        return false;
    }
    // Tested only after the switch, because Shift gives Tab its direction and must not stop
    // Escape.
    if (shift)
        return false;
    // At the first or last line step() refuses and no signal goes out, but the key still counts as
    // used, so it does not go on to the display.
    if (text.step(m))
        caret_moved();
    return true;
}
