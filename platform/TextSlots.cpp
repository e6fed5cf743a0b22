/*
 * Hands out runs of null texts from reusable chunks, moving forward through them until reset()
 * destroys the texts and rewinds to the first chunk. A TextRun holds a bare pointer into its
 * store, so it must not be used after the store is reset or destroyed.
 */
#include "platform/TextSlots.h"

#include "platform/LargeMemory.h"

#include <algorithm>
#include <memory>

namespace platform {

namespace {
constexpr size_t ChunkTexts = large::PageBytes / sizeof(QString);
}

TextSlots::~TextSlots()
{
    reset();
    for (Chunk &c : m_chunks)
        large::release(c.texts, c.capacity * sizeof(QString));
}

QString *TextSlots::take(size_t count)
{
    if (count == 0)
        return nullptr;
    // The tail of a chunk passed over stays unused until reset().
    while (m_current < m_chunks.size() && m_chunks[m_current].used + count > m_chunks[m_current].capacity)
        ++m_current;
    if (m_current == m_chunks.size()) {
        // A run larger than a normal chunk gets a chunk of its own size, since runs must be
        // contiguous.
        const size_t capacity = std::max(ChunkTexts, count);
        m_chunks.push_back({static_cast<QString *>(large::allocate(capacity * sizeof(QString))), capacity, 0});
    }
    Chunk &c = m_chunks[m_current];
    QString *out = c.texts + c.used;
    std::uninitialized_value_construct_n(out, count);
    c.used += count;
    m_taken += count;
    return out;
}

void TextSlots::reset()
{
    for (Chunk &c : m_chunks) {
        std::destroy_n(c.texts, c.used);
        c.used = 0;
    }
    m_current = 0;
    m_taken = 0;
}

void TextRun::resize(TextSlots &store, int count, int room)
{
    const quint32 n = quint32(std::max(count, 0));
    const quint32 want = std::max(n, quint32(std::max(room, 0)));
    if (want > m_room) {
        QString *fresh = store.take(want);
        std::move(m_first, m_first + m_size, fresh);
        m_first = fresh;
        m_room = want;
    }
    // Places beyond the size are kept null, so growing again within the room shows no old text.
    for (quint32 i = n; i < m_size; ++i)
        m_first[i] = QString();
    m_size = n;
}

void TextRun::append(TextSlots &store, const QString &text)
{
    // Room doubles as the run fills: 4, 8, 16. The places left behind stay taken until reset().
    if (m_size == m_room)
        resize(store, int(m_size), int(std::max<quint32>(4, m_room * 2)));
    m_first[m_size++] = text;
}

} // namespace platform
