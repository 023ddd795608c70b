#include "platform/runtime/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qd::rt {

void keep_freed_memory()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 256 << 20);   // keep up to 256 MiB freed at the top of the heap
    mallopt(M_MMAP_THRESHOLD, 4 << 20);     // blocks below 4 MiB come from the heap (and go back to it)
#endif
}

}  // namespace qd::rt
