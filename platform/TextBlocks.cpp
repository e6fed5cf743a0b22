/*
 * Packs texts into a shared block in two steps: room() finds space without claiming it, and take()
 * claims what was written and wraps it as a QString. Each add must therefore finish its take()
 * before the next room().
 */
#include "platform/TextBlocks.h"

#include <QStringDecoder>

#include <algorithm>

namespace platform {

char16_t *TextBlocks::room(qsizetype size)
{
    // The extra place is for the terminator. Replacing a full block drops only the reference held
    // here; its texts keep it alive.
    if (!m_block.d || m_used + size + 1 > m_block.size) {
        QString fresh(std::max(BlockChars, size + 1), Qt::Uninitialized);
        m_block = fresh.data_ptr();
        m_used = 0;
    }
    return m_block.data() + m_used;
}

QString TextBlocks::take(char16_t *out, qsizetype size)
{
    out[size] = u'\0';
    m_used += size + 1;
    // A reference of the block for the text, pointing at its own characters.
    QString::DataPointer text(m_block);
    text.ptr = out;
    text.size = size;
    return QString(std::move(text));
}

QString TextBlocks::add(const char *latin1, qsizetype size)
{
    char16_t *out = room(size);
    // Through uchar, byte 0xE9 becomes U+00E9 even where char is signed.
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char16_t(uchar(latin1[i]));
    return take(out, size);
}

QString TextBlocks::add(const char16_t *utf16, qsizetype size)
{
    char16_t *out = room(size);
    std::copy_n(utf16, size, out);
    return take(out, size);
}

QString TextBlocks::addUtf8(const char *utf8, qsizetype size)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes characters.
    char16_t *out = room(size);
    qsizetype i = 0;
    while (i < size && uchar(utf8[i]) < 0x80) {
        out[i] = char16_t(utf8[i]);
        ++i;
    }
    if (i == size)
        return take(out, size);
    // Only the part from the first non-ASCII byte is decoded; the flag keeps a U+FEFF found there
    // as a character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out + i), QByteArrayView(utf8 + i, size - i));
    return take(out, reinterpret_cast<char16_t *>(end) - out);
}

} // namespace platform
