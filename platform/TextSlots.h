#pragma once

#include <QString>

#include <vector>

namespace platform {

// Texts of many rows held side by side in chunks that never move: a fill of hundreds of
// thousands of rows takes the cells of each row from here instead of making a list per row,
// and a grid can show those cells where they are while it holds a reference to the store.
// A store is reset, not freed, between fills: its chunks serve the next fill.
class TextSlots
{
public:
    TextSlots() = default;
    ~TextSlots();
    TextSlots(const TextSlots &) = delete;
    TextSlots &operator=(const TextSlots &) = delete;

    // `count` null texts, side by side, the store's until reset().
    QString *take(size_t count);
    // Every text taken is null again and free to be taken anew.
    void reset();
    // Texts taken since the last reset.
    size_t used() const { return m_taken; }

private:
    struct Chunk
    {
        QString *texts = nullptr;   // `used` of them made, in memory for `capacity`
        size_t capacity = 0;
        size_t used = 0;
    };
    std::vector<Chunk> m_chunks;
    size_t m_current = 0;   // the chunk being taken from
    size_t m_taken = 0;
};

// A row's run of texts in a TextSlots store: indexed like a list; growing it takes a new run
// from its store (the texts held move there) when it is out of room.
class TextRun
{
public:
    TextRun() = default;

    int size() const { return int(m_size); }
    bool isEmpty() const { return m_size == 0; }
    bool empty() const { return m_size == 0; }
    const QString &at(int i) const { return m_first[i]; }
    const QString &operator[](int i) const { return m_first[i]; }
    QString &operator[](int i) { return m_first[i]; }
    const QString *begin() const { return m_first; }
    const QString *end() const { return m_first + m_size; }
    const QString *data() const { return m_first; }
    // The text at `i`, or a null text beyond the run.
    QString value(int i) const { return i >= 0 && quint32(i) < m_size ? m_first[i] : QString(); }

    // `count` texts (the ones held kept, the others null), room for `room` without moving.
    void resize(TextSlots &store, int count, int room = 0);
    void append(TextSlots &store, const QString &text);

private:
    QString *m_first = nullptr;
    quint32 m_size = 0;
    quint32 m_room = 0;
};

} // namespace platform
