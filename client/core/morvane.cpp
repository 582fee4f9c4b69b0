// Program entry point. Kept apart from the rest of the client so the tests can
// link every other part of it.
#include "vesk_app.h"

wxIMPLEMENT_APP(vesk_app);
