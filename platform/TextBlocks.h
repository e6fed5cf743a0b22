#pragma once

#include <QString>
#include <QStringView>

namespace platform {

// Short texts written one after another into shared blocks of a few thousand characters. Each
// text is a QString of its own (null-terminated, copied and compared like any other), but its
// characters live in a block shared with the texts written before and after it: a fill of
// hundreds of thousands of cells makes one allocation per block instead of one per cell, and its
// texts are freed as fast. A text keeps its whole block alive, so the blocks suit texts that live
// and die together, such as the cells of one result; and since texts of one block share their
// data, "is the same text" is sameText() below, not QString::isSharedWith().
class TextBlocks
{
public:
    // A text of the Latin-1 characters given.
    QString add(const char *latin1, qsizetype size);
    // A text of the UTF-16 characters given.
    QString add(const char16_t *utf16, qsizetype size);
    // A text of the UTF-8 bytes given, converted straight into the block.
    QString addUtf8(const char *utf8, qsizetype size);

private:
    // Room for `size` characters and a terminator in the block being written.
    char16_t *room(qsizetype size);
    // The text of the `size` characters just written at `out`.
    QString take(char16_t *out, qsizetype size);

    static constexpr qsizetype BlockChars = 4096;
    QString::DataPointer m_block;   // the block being written (one reference held here)
    qsizetype m_used = 0;           // characters written into it, terminators included
};

// Whether two texts are the same text object: the same characters in memory, null alike.
inline bool sameText(const QString &a, const QString &b)
{
    return a.constData() == b.constData() && a.size() == b.size() && a.isNull() == b.isNull();
}

} // namespace platform
