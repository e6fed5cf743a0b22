#pragma once

#include <cstddef>
#include <new>

namespace platform {

// Memory for the big stores of a fill (the cells and rows of a result, a grid's rows): zeroed,
// aligned on and backed by whole 2 MB pages where the system offers them, so that filling it
// the first time costs one page fault per 2 MB instead of one per 4 KB. Small requests come
// from the heap.
namespace large {

inline constexpr std::size_t PageBytes = std::size_t(2) << 20;
// Below this the heap serves (a small fill never maps a page of its own).
inline constexpr std::size_t MappedFrom = std::size_t(256) << 10;

// `bytes` of zeroed memory (throws std::bad_alloc), given back with release() and the same size.
void *allocate(std::size_t bytes);
void release(void *memory, std::size_t bytes) noexcept;

// An allocator for containers that grow large (a grid's rows).
template <class T>
struct Allocator
{
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U> &) noexcept {}
    T *allocate(std::size_t n) { return static_cast<T *>(large::allocate(n * sizeof(T))); }
    void deallocate(T *p, std::size_t n) noexcept { large::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U> &) const noexcept { return true; }
};

} // namespace large

} // namespace platform

namespace platform::large {

// Room for `capacity` objects in large memory; the objects themselves are made and unmade by
// its owner.
template <class T>
class Room
{
public:
    explicit Room(std::size_t capacity)
        : m_first(static_cast<T *>(allocate(capacity * sizeof(T)))), m_capacity(capacity) {}
    ~Room() { release(m_first, m_capacity * sizeof(T)); }
    Room(Room &&o) noexcept : m_first(o.m_first), m_capacity(o.m_capacity) { o.m_first = nullptr; }
    Room &operator=(Room &&) = delete;
    Room(const Room &) = delete;

    T *data() const { return m_first; }
    std::size_t capacity() const { return m_capacity; }

private:
    T *m_first;
    std::size_t m_capacity;
};

} // namespace platform::large
