#ifndef ALLOC_H
#define ALLOC_H

#include <cstddef>

// Allocates one block of block_size bytes for objects of object_size bytes and
// chains them into a free list: the first pointer-sized word of each object
// holds the address of the next one, the last holds null. Returns the first
// object. The block holds block_size / object_size objects (the remainder
// stays unused); a block smaller than one object is enlarged to hold one.
// Objects are laid out object_size apart, so links of odd-sized objects may be
// unaligned: read them with memcpy. An object size below a pointer is taken as
// a pointer's size, so the links never overlap.
//
// type_name labels the message on stderr when the memory cannot be had; the
// process then ends with exit status 1. The first object is the start of the
// block (from malloc), so free() of it releases the whole block.
void *bulk_allocate(size_t object_size, const char *type_name, size_t block_size);

#endif
