/*
 * Sends a text out on a pane's accessible as a signal, as a notification child taken from a reused
 * ring, or as both, according to the mode's bits.
 */
#include "vesk_access_announcer.h"

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <wx/window.h>

#include "vesk_access_names.h"

vesk_access_announcer::vesk_access_announcer(wxWindow *pane) : pane(pane) {}

vesk_access_announcer::~vesk_access_announcer()
{
    for (void *&child : ring) {
        if (child)
            g_object_unref(child);
        child = nullptr;
    }
}

void vesk_access_announcer::announce(const std::string &text, int mode)
{
    if (text.empty() || mode == ANNOUNCE_OFF)
        return;
    AtkObject *parent = static_cast<AtkObject *>(access_object(pane));
    if (!parent)
        return;
    if (mode & ANNOUNCE_SIGNAL)
        g_signal_emit_by_name(parent, "announcement", text.c_str());
    if (mode & ANNOUNCE_NOTIFICATION) {
        // next runs from 0 to 7 and wraps, so the ninth notification renames the child of the
        // first.
        void *&slot = ring[next];
        next = (next + 1) % ring_size;
        if (!slot) {
            AtkObject *child = static_cast<AtkObject *>(g_object_new(ATK_TYPE_OBJECT, nullptr));
            atk_object_set_role(child, ATK_ROLE_NOTIFICATION);
            atk_object_set_parent(child, parent);
            // The slot keeps the reference from creation, which the destructor drops.
            slot = child;
        }
        AtkObject *child = static_cast<AtkObject *>(slot);
        // The name goes in before the event, since a listener reads it on hearing SHOWING.
        atk_object_set_name(child, text.c_str());
        atk_object_notify_state_change(child, ATK_STATE_SHOWING, TRUE);
    }
}
