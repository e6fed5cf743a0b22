#include "platform/LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform::large {

namespace {

std::size_t mappedSize(std::size_t bytes)
{
    return (bytes + PageBytes - 1) / PageBytes * PageBytes;
}

} // namespace

void *allocate(std::size_t bytes)
{
    if (bytes < MappedFrom) {
        void *p = std::calloc(1, bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    const std::size_t size = mappedSize(bytes);
    // Mapped with a page's room to spare, then trimmed to a range aligned on a large page.
    void *raw = mmap(nullptr, size + PageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + PageBytes - 1) / PageBytes * PageBytes;
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::size_t tail = (start + size + PageBytes) - (aligned + size))
        munmap(reinterpret_cast<void *>(aligned + size), tail);
    void *p = reinterpret_cast<void *>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(p, size, MADV_HUGEPAGE);   // a hint: without large pages the memory is as good
#endif
    return p;
}

void release(void *memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
    if (bytes < MappedFrom)
        std::free(memory);
    else
        munmap(memory, mappedSize(bytes));
}

} // namespace platform::large
