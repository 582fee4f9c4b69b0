#ifndef BROWSER_ADDRESS_H
#define BROWSER_ADDRESS_H

#include <cstddef>

#include "buffer.h"

// The browser is started as the platform's opener program with the address as
// its one argument, never through a command interpreter. These are the
// toolkit-free halves of that: finding the program and making the address.

// Looks program up in the directories of PATH; the first executable match is
// written to out (size bytes). false when there is none or it does not fit.
bool find_in_path(const char *program, char *out, size_t size);

// The address handed to the opener: url itself when it starts with http://,
// https:// or ftp:// (any letter case), else "http://" + url.
void web_address_for_opener(const char *url, Buffer &out);

#endif
