#pragma once

#include <QString>

#include <array>
#include <stdexcept>

namespace modCode {

// The alphabets of the value scrambler, derived from a key (see services/ProgramSettings.h).
// The base alphabet holds the 95 printable ASCII characters (blank to tilde) and the apostrophe a
// second time; each substitution alphabet gives every base position its own character, drawn
// from the printable characters other than comma, double quote and blank and completed with
// letters outside ASCII, so a scrambled value never holds a separator of the connection file.
struct ScramblerAlphabets
{
    static constexpr int Size = 96;
    std::array<QChar, Size> base;
    std::array<QChar, Size> first;
    std::array<QChar, Size> second;

    // Deterministic for a key, on every platform and standard library.
    static ScramblerAlphabets fromKey(const QString &key);
};

// There is no scrambler key: the settings file of the program folder is missing or has none.
class ScramblerKeyMissing : public std::runtime_error
{
public:
    ScramblerKeyMissing();
};

// Scrambles (mode 1) or unscrambles (any other mode) `text`; the result has exactly `length`
// characters (blank-padded or cut). The two directions are exact inverses for printable ASCII
// text. Uses the key of services::scramblerKey(); throws ScramblerKeyMissing when there is none.
QString ScrambleText(const QString &text, int length, int mode);
QString ScrambleText(const QString &text, int length, int mode, const ScramblerAlphabets &alphabets);

} // namespace modCode
