/*
 * Gets memory in large pieces and ends the process when there is none, so callers receive no null
 * to check. bulk_allocate threads a free list through one malloc block. block_source hands out
 * malloc blocks first, then slices of its newest mapped region; release() invalidates every
 * pointer take() returned and leaves the object usable again.
 */
#include "alloc.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

void *bulk_allocate(size_t object_size, const char *type_name, size_t block_size)
{
    if (object_size < sizeof(void *))
        object_size = sizeof(void *);
    if (block_size < object_size)
        block_size = object_size;
    char *block = static_cast<char *>(malloc(block_size));
    if (!block) {
        fprintf(stderr, "out of memory: cannot allocate %zu bytes for %s objects\n", block_size,
                type_name ? type_name : "unnamed");
        exit(1);
    }
    size_t count = block_size / object_size;
    // memcpy for the links: with an odd object size they are not aligned.
    for (size_t i = 0; i < count; i++) {
        void *next = (i + 1 < count) ? block + (i + 1) * object_size : nullptr;
        memcpy(block + i * object_size, &next, sizeof next);
    }
    return block;
}

namespace {

void out_of_memory(size_t bytes)
{
    fprintf(stderr, "out of memory: cannot allocate %zu bytes for text blocks\n", bytes);
    exit(1);
}

// A region of region_size bytes at a multiple of region_size (huge pages
// need that alignment): map one region more than needed and unmap the ends.
char *map_region(size_t size)
{
    size_t span = 2 * size;
    void *p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        out_of_memory(size);
    uintptr_t start = reinterpret_cast<uintptr_t>(p);
    // Rounds up to a multiple of size, which must be a power of two for the mask to work. With
    // size 2 MB and start at 3 MB, aligned is 4 MB; the mapping from 3 to 7 MB then loses 1 MB at
    // each end.
    uintptr_t aligned = (start + size - 1) & ~(static_cast<uintptr_t>(size) - 1);
    if (aligned > start)
        munmap(p, aligned - start);
    uintptr_t end = start + span;
    if (end > aligned + size)
        munmap(reinterpret_cast<void *>(aligned + size), end - (aligned + size));
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<char *>(aligned);
}

} // namespace

char *block_source::take()
{
    if (malloced.size() < malloc_blocks) {
        char *block = static_cast<char *>(malloc(block_size));
        if (!block)
            out_of_memory(block_size);
        malloced.push_back(block);
        return block;
    }
    // region_used starts at region_size, so the first block past the malloc limit maps a region
    // before regions.back() is read. Each region yields 2097152 / 65536 = 32 blocks.
    if (region_used + block_size > region_size) {
        regions.push_back(map_region(region_size));
        region_used = 0;
    }
    char *block = regions.back() + region_used;
    region_used += block_size;
    return block;
}

void block_source::release()
{
    for (char *block : malloced)
        free(block);
    malloced.clear();
    for (char *region : regions)
        munmap(region, region_size);
    regions.clear();
    // Counts as full, so take() will not call back() on the emptied vector.
    region_used = region_size;
}
