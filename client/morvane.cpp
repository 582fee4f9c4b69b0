// Program entry point. Kept apart from the rest of the client so the tests can
// link every other part of it.
#include "main.h"

wxIMPLEMENT_APP(vesk_app);
