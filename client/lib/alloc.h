#ifndef ALLOC_H
#define ALLOC_H

#include <cstddef>
#include <vector>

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

// Blocks of block_size bytes for a store that grows without bound and is
// dropped all at once (the scrollback's raw text, a display's render list).
// The first malloc_blocks blocks come from malloc, so a small store stays
// small; the rest are cut from 2 MB regions aligned to 2 MB and marked for
// transparent huge pages, so a store that grows by hundreds of megabytes takes
// one page fault per 2 MB instead of one per 4 KB (on a virtual machine a
// fault costs tens of microseconds, more than writing the page). release()
// gives every block back. Out of memory ends the process like bulk_allocate.
class block_source {
public:
    static const size_t block_size = 65536;
    static const size_t malloc_blocks = 8;
    static const size_t region_size = 2 << 20;

    block_source() = default;
    ~block_source() { release(); }
    block_source(const block_source &) = delete;
    block_source &operator=(const block_source &) = delete;

    char *take();
    void release();
    // Bytes taken from the system (whole regions counted).
    size_t reserved() const { return malloced.size() * block_size + regions.size() * region_size; }

private:
    std::vector<char *> malloced;
    std::vector<char *> regions;
    size_t region_used = region_size; // in the last region
};

#endif
