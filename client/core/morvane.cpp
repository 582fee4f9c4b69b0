// Program entry point. Kept apart from the rest of the client so the tests can
// link every other part of it.
#include <cstdlib>

#include "vesk_app.h"

wxIMPLEMENT_APP_NO_MAIN(vesk_app);

int main(int argc, char **argv)
{
    // The client draws every pane itself and never uses OpenGL, but GTK probes
    // the display's GL visuals when it opens it, which maps the whole GL
    // driver (with Mesa's software renderer, about 50 MiB of LLVM) into the
    // process. A player's own GDK_GL setting is left as it is.
    setenv("GDK_GL", "disable", 0);
    return wxEntry(argc, argv);
}
