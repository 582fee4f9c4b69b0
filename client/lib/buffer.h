#ifndef BUFFER_H
#define BUFFER_H

#include <cstddef>

// The client's fixed text buffer, used wherever a line or a message is put
// together. Appending stops silently one character before the capacity, so at
// most 7,999 characters remain, and the text is always NUL-terminated.
struct Buffer {
    static const size_t capacity = 8000;
    char data[capacity];
    size_t length;

    Buffer() : length(0) { data[0] = 0; }

    void clear()
    {
        length = 0;
        data[0] = 0;
    }
    void append(char c);
    void append(const char *text);
    void append(const char *text, size_t count);
    // printf-style append; the result is cut like any other append.
    void appendf(const char *format, ...) __attribute__((format(printf, 2, 3)));

    const char *c_str() const { return data; }
    size_t size() const { return length; }
    bool empty() const { return length == 0; }
};

#endif
