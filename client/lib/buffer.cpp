/*
 * Appends text under one rule: length stays at most capacity - 1, which keeps a byte for the
 * terminator.
 */
#include "buffer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void Buffer::append(char c)
{
    if (length + 1 >= capacity)
        return;
    data[length++] = c;
    data[length] = 0;
}

void Buffer::append(const char *text)
{
    if (!text)
        return;
    while (*text && length + 1 < capacity)
        data[length++] = *text++;
    data[length] = 0;
}

void Buffer::append(const char *text, size_t count)
{
    if (!text)
        return;
    // Cannot wrap below zero while that rule holds; at length 7,990 the room is 9.
    size_t room = capacity - 1 - length;
    if (count > room)
        count = room;
    memcpy(data + length, text, count);
    length += count;
    data[length] = 0;
}

void Buffer::appendf(const char *format, ...)
{
    // Formatting into a separate array lets an argument point into data itself.
    char scratch[capacity];
    va_list args;
    va_start(args, format);
    vsnprintf(scratch, sizeof scratch, format, args);
    va_end(args);
    append(scratch);
}
