#include "services/Scrambler.h"

#include "services/ProgramSettings.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdint>
#include <random>

namespace modCode {

namespace {

constexpr QChar kBlank = QLatin1Char(' ');

// A number below n from the generator. The engine's output is fixed by the standard, but the
// standard distributions and std::shuffle are not: each library may draw differently, so the
// alphabets are drawn by hand to stay the same everywhere.
std::uint32_t below(std::mt19937 &engine, std::uint32_t n)
{
    const std::uint64_t range = std::uint64_t(1) << 32;
    const std::uint64_t limit = range - range % n;
    for (;;) {
        const std::uint64_t r = engine();
        if (r < limit)
            return std::uint32_t(r % n);
    }
}

template <std::size_t N>
void shuffle(std::array<QChar, N> &a, std::size_t count, std::mt19937 &engine)
{
    for (std::size_t i = count - 1; i > 0; --i)
        std::swap(a[i], a[below(engine, std::uint32_t(i + 1))]);
}

template <std::size_t N>
int find(const std::array<QChar, N> &a, QChar c)
{
    for (std::size_t i = 0; i < N; ++i)
        if (a[i] == c)
            return int(i);
    return -1;
}

struct CachedAlphabets
{
    QString key;
    ScramblerAlphabets alphabets;
};

} // namespace

ScramblerAlphabets ScramblerAlphabets::fromKey(const QString &key)
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    std::uint32_t words[8];
    for (int i = 0; i < 8; ++i)
        words[i] = std::uint32_t(quint8(digest[4 * i])) << 24 | std::uint32_t(quint8(digest[4 * i + 1])) << 16
                   | std::uint32_t(quint8(digest[4 * i + 2])) << 8 | std::uint32_t(quint8(digest[4 * i + 3]));
    std::seed_seq seed(std::begin(words), std::end(words));
    std::mt19937 engine(seed);

    ScramblerAlphabets a;
    // Base: the 95 printable characters in the key's order, then the apostrophe a second time
    // (a search always finds its first entry).
    for (int i = 0; i < 95; ++i)
        a.base[i] = QChar(32 + i);
    shuffle(a.base, 95, engine);
    a.base[95] = QLatin1Char('\'');

    // Substitutes: 92 printable characters (no comma, double quote or blank) and four letters
    // outside ASCII, so that all 96 positions have a character of their own.
    std::array<QChar, Size> pool;
    int n = 0;
    for (int c = 33; c <= 126; ++c)
        if (c != ',' && c != '"')
            pool[n++] = QChar(c);
    for (char16_t c : {u'\u0394', u'\u0398', u'\u039B', u'\u039E'})   // Δ Θ Λ Ξ
        pool[n++] = QChar(c);
    a.first = pool;
    shuffle(a.first, Size, engine);
    a.second = pool;
    shuffle(a.second, Size, engine);
    return a;
}

ScramblerKeyMissing::ScramblerKeyMissing()
    : std::runtime_error("The program settings file (ZUVKQ.CFG) holds no scrambler key.")
{
}

QString ScrambleText(const QString &text, int length, int mode)
{
    static CachedAlphabets cache;
    const QString key = services::scramblerKey();
    if (key.isEmpty())
        throw ScramblerKeyMissing();
    if (cache.key != key)
        cache = {key, ScramblerAlphabets::fromKey(key)};
    return ScrambleText(text, length, mode, cache.alphabets);
}

QString ScrambleText(const QString &text, int length, int mode, const ScramblerAlphabets &alphabets)
{
    const bool scrambling = mode == 1;
    int end = int(text.size());
    while (end > 0 && text[end - 1] == kBlank)
        --end;
    // At least the first character, so a value of blanks keeps a mark of itself.
    end = std::min<int>(std::max(end, 1), int(text.size()));

    std::array<int, ScramblerAlphabets::Size> counters {};
    bool onSecond = false;
    int tracked = -1;
    QString out;
    out.reserve(std::max(length, end));
    for (int i = 0; i < end; ++i) {
        const QChar c = text[i];
        const auto &substitutes = onSecond ? alphabets.second : alphabets.first;
        QChar output = c;
        if (scrambling) {
            const int k = find(alphabets.base, c);
            if (k >= 0) {
                output = substitutes[k];
                tracked = k;
                ++counters[k];
            }
        } else {
            const int p = find(substitutes, c);
            if (p >= 0) {
                output = alphabets.base[p];
                tracked = find(alphabets.base, output);
                ++counters[tracked];
            }
        }
        out += output;
        // Both directions count the plain character, so they switch alphabets at the same places.
        if (tracked >= 0 && counters[tracked] == 2) {
            onSecond = !onSecond;
            counters[tracked] = 0;
        }
    }
    if (length < 0)
        length = 0;
    if (out.size() > length)
        out.truncate(length);
    else
        out = out.leftJustified(length, kBlank);
    return out;
}

} // namespace modCode
