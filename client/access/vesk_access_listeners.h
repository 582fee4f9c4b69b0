#ifndef VESK_ACCESS_LISTENERS_H
#define VESK_ACCESS_LISTENERS_H

// Whether an assistive technology (a screen reader) listens on the
// accessibility bus: the AT-SPI registry keeps the list of event listeners
// (org.a11y.atspi.Registry: GetRegisteredEvents, and the signals
// EventListenerRegistered and EventListenerDeregistered, each with the
// listener's bus name and the event, as "object:announcement"). The toolkit's
// own bridge reads the same list to decide which events to send; the client
// reads it so that with nobody listening it gathers no text at all.
//
// The bus is found as the toolkit finds it: $AT_SPI_BUS_ADDRESS, else
// org.a11y.Bus.GetAddress on the session bus. No session bus, no
// accessibility bus or no registry: nobody listens. The list follows the
// registry's signals, delivered by the main loop.

#include <string>
#include <utility>
#include <vector>

class vesk_access_listeners {
public:
    vesk_access_listeners();
    ~vesk_access_listeners();
    vesk_access_listeners(const vesk_access_listeners &) = delete;
    vesk_access_listeners &operator=(const vesk_access_listeners &) = delete;

    bool any() const { return !listeners.empty(); }

    // The registry's answers (public for the signal handlers).
    void registered(const std::string &bus, const std::string &event);
    void deregistered(const std::string &bus, const std::string &event);

private:
    void *connection = nullptr;  // GDBusConnection * to the accessibility bus
    unsigned subscriptions[2] = {0, 0};
    std::vector<std::pair<std::string, std::string>> listeners;
};

#endif
