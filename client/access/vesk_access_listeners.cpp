/*
 * Keeps a list of who listens for which events on the accessibility bus. The constructor finds the
 * bus address, opens a connection of its own, subscribes to the registry's two signals and then
 * loads the listeners already registered. From then on the signal handler adds and removes entries
 * in that same list as the main loop delivers the signals. If no address is found or the
 * connection fails, connection stays unset and the list stays empty.
 */
#include "vesk_access_listeners.h"

#include <cstdlib>

#include <gio/gio.h>

namespace {

const char *const registry_name = "org.a11y.atspi.Registry";
const char *const registry_path = "/org/a11y/atspi/registry";
// In milliseconds. The calls to the bus are synchronous, so this bounds how long each one can hold
// up the constructor when nobody answers.
const int call_timeout_ms = 1000;

// The accessibility bus's address, or "" when there is none.
std::string bus_address()
{
    // An address given in the environment wins and spares the round trip over the session bus.
    if (const char *env = getenv("AT_SPI_BUS_ADDRESS"))
        return env;
    if (getenv("NO_AT_BRIDGE") || !getenv("DBUS_SESSION_BUS_ADDRESS"))
        return "";  // the toolkit does not talk to it either, or there is no session bus
    GDBusConnection *session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!session)
        return "";
    // Stays empty when the call fails, times out or answers with something other than a single
    // string, since GetAddress is called with the reply type "(s)".
    std::string address;
    GVariant *reply = g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                  "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
                                                  G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, nullptr);
    if (reply) {
        const char *a = nullptr;
        g_variant_get(reply, "(&s)", &a);
        // The "&s" format lends a pointer into reply, so the text is copied before reply is
        // released.
        address = a ? a : "";
        g_variant_unref(reply);
    }
    g_object_unref(session);
    return address;
}

void on_signal(GDBusConnection *, const char *, const char *, const char *, const char *signal,
               GVariant *parameters, gpointer data)
{
    // (ss), or (ssas) with the listener's properties in later registries.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE_TUPLE) || g_variant_n_children(parameters) < 2)
        return;
    // These point into first and second, which therefore stay referenced until registered or
    // deregistered has returned. They remain null when either field is not a string, and the
    // signal is then dropped.
    const char *bus = nullptr, *event = nullptr;
    GVariant *first = g_variant_get_child_value(parameters, 0), *second = g_variant_get_child_value(parameters, 1);
    if (g_variant_is_of_type(first, G_VARIANT_TYPE_STRING) && g_variant_is_of_type(second, G_VARIANT_TYPE_STRING)) {
        bus = g_variant_get_string(first, nullptr);
        event = g_variant_get_string(second, nullptr);
    }
    if (!bus || !event) {
        g_variant_unref(first);
        g_variant_unref(second);
        return;
    }
    auto *self = static_cast<vesk_access_listeners *>(data);
    if (g_str_equal(signal, "EventListenerRegistered"))
        self->registered(bus, event);
    else
        self->deregistered(bus, event);
    g_variant_unref(first);
    g_variant_unref(second);
}

} // namespace

vesk_access_listeners::vesk_access_listeners()
{
    const std::string address = bus_address();
    if (address.empty())
        return;
    // The accessibility bus is separate from the session bus, so it needs its own connection. The
    // flags make this side the authenticating client and have it register with the bus daemon,
    // without which it could not make calls or receive signals there.
    GDBusConnection *c = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!c)
        return;
    connection = c;
    // Signals first, then the list: a listener that comes in between is
    // counted twice at worst, never missed.
    const char *signals[2] = {"EventListenerRegistered", "EventListenerDeregistered"};
    for (int i = 0; i < 2; i++)
        subscriptions[i] = g_dbus_connection_signal_subscribe(c, nullptr, registry_name, signals[i],
                                                              nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                              on_signal, this, nullptr);
    // No reply type is demanded here, so an answer with extra fields is accepted; the shape is
    // checked step by step below, and entries that do not fit are skipped. A failed call gives
    // null and leaves the list to the signals alone.
    GVariant *reply = g_dbus_connection_call_sync(c, registry_name, registry_path, registry_name,
                                                  "GetRegisteredEvents", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, nullptr);
    // a(ss): each listener's bus name and event (later registries may add fields).
    if (reply && g_variant_n_children(reply) == 1) {
        GVariant *list = g_variant_get_child_value(reply, 0);
        if (g_variant_is_of_type(list, G_VARIANT_TYPE_ARRAY)) {
            for (gsize i = 0; i < g_variant_n_children(list); i++) {
                GVariant *entry = g_variant_get_child_value(list, i);
                if (g_variant_is_of_type(entry, G_VARIANT_TYPE_TUPLE) && g_variant_n_children(entry) >= 2) {
                    GVariant *bus = g_variant_get_child_value(entry, 0), *event = g_variant_get_child_value(entry, 1);
                    if (g_variant_is_of_type(bus, G_VARIANT_TYPE_STRING) &&
                        g_variant_is_of_type(event, G_VARIANT_TYPE_STRING))
                        registered(g_variant_get_string(bus, nullptr), g_variant_get_string(event, nullptr));
                    g_variant_unref(bus);
                    g_variant_unref(event);
                }
                g_variant_unref(entry);
            }
        }
        g_variant_unref(list);
    }
    if (reply)
        g_variant_unref(reply);
}

vesk_access_listeners::~vesk_access_listeners()
{
    if (!connection)
        return;
    GDBusConnection *c = static_cast<GDBusConnection *>(connection);
    // The subscriptions carry a bare pointer to this object, so they are ended before it goes and
    // before the connection is released. An id of 0 was never subscribed.
    for (unsigned id : subscriptions)
        if (id)
            g_dbus_connection_signal_unsubscribe(c, id);
    g_object_unref(c);
}

void vesk_access_listeners::registered(const std::string &bus, const std::string &event)
{
    listeners.emplace_back(bus, event);
}

void vesk_access_listeners::deregistered(const std::string &bus, const std::string &event)
{
    // Removes one matching pair per call, so a pair registered twice stays until its second
    // removal. A pair that is not in the list changes nothing.
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (it->first == bus && it->second == event) {
            listeners.erase(it);
            return;
        }
    }
}
