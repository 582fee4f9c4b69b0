#include "alloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
