#include "platform/runtime/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qd::rt {

void keep_freed_memory()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 256 << 20);   // keep up to 256 MiB freed at the top of the heap
#endif
}

}  // namespace qd::rt
