#include "services/TextBlocks.h"

#include <algorithm>

namespace services {

QString TextBlocks::add(const char *latin1, qsizetype size)
{
    if (!m_block.d || m_used + size + 1 > m_block.size) {
        QString fresh(std::max(BlockChars, size + 1), Qt::Uninitialized);
        m_block = fresh.data_ptr();
        m_used = 0;
    }
    char16_t *out = m_block.data() + m_used;
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char16_t(uchar(latin1[i]));
    out[size] = u'\0';
    m_used += size + 1;
    // A reference of the block for the text, pointing at its own characters.
    QString::DataPointer text(m_block);
    text.ptr = out;
    text.size = size;
    return QString(std::move(text));
}

} // namespace services
