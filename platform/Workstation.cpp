/*
 * Reads and writes numbers, dates and times as text. Typed numbers become a Decimal, a sign with
 * two digit strings, so that reading and rounding involve no floating point; toCurrency() then
 * rounds to four decimals and hands plain text to Currency::parse(). Formatting has two routes
 * that must agree: one works on a Decimal's digits, the other on a Currency's raw integer for
 * speed, falling back to the first for very long patterns.
 */
#include "platform/Workstation.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>

namespace platform::workstation {

// Accepts only 0 to 9, not the digits of other scripts, and is false for an empty text.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

namespace {

QString stripLeadingZeros(const QString &digits)
{
    // The last digit is kept even when it is zero: "007" gives "7", "000" gives "0".
    qsizetype i = 0;
    while (i < digits.size() - 1 && digits[i] == u'0')
        ++i;
    return digits.isEmpty() ? QStringLiteral("0") : digits.mid(i);
}

} // namespace

void apply()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

bool Decimal::isZero() const
{
    for (QChar c : integer)
        if (c != u'0')
            return false;
    for (QChar c : fraction)
        if (c != u'0')
            return false;
    return true;
}

// Rounds half away from zero, since the digits carry no sign. 9.996 to two decimals: the third
// decimal, 6, rounds up, "999" carries to "000", a 1 is put in front, and "1000" splits into 10
// and 00.
Decimal Decimal::rounded(int decimals) const
{
    Decimal r = *this;
    if (decimals < 0)
        decimals = 0;
    if (r.fraction.size() <= decimals) {
        r.fraction = r.fraction.leftJustified(decimals, u'0');
        return r;
    }
    const bool up = r.fraction[decimals] >= u'5';
    QString all = r.integer + r.fraction.left(decimals);
    if (up) {
        qsizetype i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all[i] == u'9') {
                all[i] = u'0';
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(u'1');
    }
    r.integer = stripLeadingZeros(all.left(all.size() - decimals));
    r.fraction = all.right(decimals);
    // A small negative such as -0.004 rounded to two decimals must not stay as minus zero.
    if (r.isZero())
        r.negative = false;
    return r;
}

QString Decimal::toPlain() const
{
    QString s = negative && !isZero() ? QStringLiteral("-") : QString();
    s += integer;
    if (!fraction.isEmpty())
        s += u'.' + fraction;
    return s;
}

Decimal Decimal::fromCurrency(Currency value)
{
    Decimal d;
    const std::int64_t raw = value.raw();
    d.negative = raw < 0;
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
    // does not fit the signed type.
    const quint64 a = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    d.integer = QString::number(a / quint64(Currency::Scale));
    // The padding keeps the zeros after the point: a remainder of 50 is "0050", not "50".
    d.fraction = QString::number(a % quint64(Currency::Scale)).rightJustified(4, u'0');
    return d;
}

// Shared reader for both number forms; `out` is written only on success. Group marks in the whole
// part are skipped wherever they stand, while a group mark after the decimal mark, or a second
// decimal mark, makes the text unreadable.
static bool readWith(const QString &text, QChar mark, QChar group, Decimal *out)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    Decimal d;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        d.negative = t[i] == u'-';
        ++i;
    }
    QString whole, frac;
    bool inFraction = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            (inFraction ? frac : whole) += c;
        } else if (c == mark && !inFraction) {
            inFraction = true;
        } else if (!group.isNull() && c == group && !inFraction) {
            continue;
        } else {
            return false;
        }
    }
    // One digit on either side is enough, but a lone sign or mark is not a number.
    if (whole.isEmpty() && frac.isEmpty())
        return false;
    d.integer = stripLeadingZeros(whole);
    d.fraction = frac;
    if (d.isZero())
        d.negative = false;
    *out = d;
    return true;
}

bool readNumber(const QString &text, Decimal *out)
{
    return readWith(text, QChar(DecimalMark), QChar(ThousandsSeparator), out);
}

bool readPlainNumber(const QString &text, Decimal *out)
{
    // The null group character means that no thousands separator is accepted.
    return readWith(text, QChar(u'.'), QChar(), out);
}

bool toCurrency(const QString &text, Currency *out)
{
    Decimal d;
    if (!readNumber(text, &d))
        return false;
    // Further decimals are rounded before parsing: 1.23456 goes in as 1.2346.
    return Currency::parse(d.rounded(4).toPlain(), out, 4);
}

// In the pattern, '.' and ',' are fixed signs whatever marks the output uses. Each '0' demands a
// digit, a '#' after the point allows one, and a ',' anywhere before the point turns on grouping.
QString format(const Decimal &value, const QString &pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const QString fracPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const bool grouping = intPattern.contains(u',');
    const int minInt = int(intPattern.count(u'0'));
    const int minFrac = int(fracPattern.count(u'0'));
    const int maxFrac = minFrac + int(fracPattern.count(u'#'));

    const Decimal r = value.rounded(maxFrac);
    // A zero whole part is emptied so that only the pattern's '0's bring it back; a pattern such
    // as "#.##" shows none.
    QString whole = r.integer == QLatin1String("0") ? QString() : r.integer;
    if (whole.size() < minInt)
        whole = whole.rightJustified(minInt, u'0');
    if (grouping) {
        // Going from right to left keeps the positions still to come valid: in 1234567 the marks
        // go in at 4, then at 1.
        for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3)
            whole.insert(pos, QChar(ThousandsSeparator));
    }
    QString frac = r.fraction;
    // Only optional zeros go: 2.50 under "0.0#" keeps its 5 and loses the last zero.
    while (frac.size() > minFrac && frac.endsWith(u'0'))
        frac.chop(1);

    QString s = r.negative && !r.isZero() ? QStringLiteral("-") : QString();
    s += whole;
    if (!frac.isEmpty())
        s += QChar(DecimalMark) + frac;
    return s;
}

namespace {

// A format pattern taken apart once.
struct Pattern
{
    // Null while the slot is unused.
    QString text;
    bool grouping = false;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    QString zero;   // the text of zero, once formatted
};

Pattern parsePattern(const QString &pattern)
{
    Pattern p;
    p.text = pattern;
    const qsizetype point = pattern.indexOf(u'.');
    const QStringView intPattern = point < 0 ? QStringView(pattern) : QStringView(pattern).left(point);
    const QStringView fracPattern = point < 0 ? QStringView() : QStringView(pattern).mid(point + 1);
    p.grouping = intPattern.contains(u',');
    p.minInt = int(intPattern.count(u'0'));
    p.minFrac = int(fracPattern.count(u'0'));
    p.maxFrac = p.minFrac + int(fracPattern.count(u'#'));
    return p;
}

} // namespace

// The same text as the Decimal form, from the integer: fills of many cells format every number.
// The last few patterns are kept taken apart, each with its text of zero (the commonest value of
// the large results, shared by every cell that shows it).
QString format(Currency value, const QString &pattern)
{
    // Each thread has its own four slots, so no lock is needed; when a pattern is not among them,
    // the slots are overwritten in turn.
    thread_local std::array<Pattern, 4> known;
    thread_local size_t next = 0;
    Pattern *found = nullptr;
    for (Pattern &k : known)
        if (k.text == pattern && !k.text.isNull()) {
            found = &k;
            break;
        }
    if (!found) {
        found = &known[next];
        next = (next + 1) % known.size();
        *found = parsePattern(pattern);
        found->zero = QString();
    }
    const Pattern &p = *found;
    // These limits keep the fixed buffers large enough: a sign, 40 digits, 13 separators, the mark
    // and 18 decimals make 73 of the 96 places.
    if (p.maxFrac > 18 || p.minInt > 40)
        return format(Decimal::fromCurrency(value), pattern);
    if (value.raw() == 0 && !p.zero.isNull())
        return p.zero;

    const std::int64_t raw = value.raw();
    const bool negative = raw < 0;
    quint64 a = negative ? quint64(0) - quint64(raw) : quint64(raw);
    // Rounded half away from zero to maxFrac decimals (the value has four).
    quint64 whole, frac;
    int fracDigits = p.maxFrac;
    if (p.maxFrac < 4) {
        quint64 step = 1;
        for (int i = p.maxFrac; i < 4; ++i)
            step *= 10;
        // Raw 12350 with two decimals: step is 100, q is 12400 / 100 = 124, and unit 100 splits it
        // into 1 and 24.
        const quint64 q = (a + step / 2) / step;
        quint64 unit = 1;
        for (int i = 0; i < p.maxFrac; ++i)
            unit *= 10;
        whole = q / unit;
        frac = q % unit;
    } else {
        whole = a / quint64(Currency::Scale);
        frac = a % quint64(Currency::Scale);
        fracDigits = 4;   // the digits beyond the fourth are zeros
    }
    char16_t fracText[24];
    int fracLen = 0;
    // Filling from the last place keeps leading zeros: a frac of 5 with two digits is "05".
    for (int i = fracDigits - 1; i >= 0; --i) {
        fracText[i] = char16_t(u'0' + frac % 10);
        frac /= 10;
    }
    fracLen = fracDigits;
    while (fracLen < p.maxFrac)
        fracText[fracLen++] = u'0';
    while (fracLen > p.minFrac && fracText[fracLen - 1] == u'0')
        --fracLen;

    char16_t digits[24];
    int nd = 0;
    while (whole > 0) {
        digits[nd++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    }
    char16_t out[96];
    int n = 0;
    // The sign depends on the digits that remain after rounding, so raw -40 under "0.00" prints
    // without a minus.
    bool nonZero = nd > 0;
    for (int i = 0; i < fracLen && !nonZero; ++i)
        nonZero = fracText[i] != u'0';
    if (negative && nonZero)
        out[n++] = u'-';
    const int intLen = std::max(nd, p.minInt);
    for (int i = intLen - 1; i >= 0; --i) {
        out[n++] = i < nd ? digits[i] : u'0';
        // `i` is the number of whole digits still to write, so a separator goes in where a
        // multiple of three remains.
        if (p.grouping && i > 0 && i % 3 == 0)
            out[n++] = ThousandsSeparator;
    }
    if (fracLen > 0) {
        out[n++] = DecimalMark;
        for (int i = 0; i < fracLen; ++i)
            out[n++] = fracText[i];
    }
    QString text(reinterpret_cast<const QChar *>(out), n);
    // Only an exact zero is stored, as the shortcut above tests the raw value; a value that merely
    // rounds to zero is formatted each time.
    if (raw == 0)
        found->zero = text;
    return text;
}

QString toText(Currency value)
{
    return format(Decimal::fromCurrency(value), QStringLiteral("0.####"));
}

QDate readDate(const QString &text)
{
    const QString t = text.trimmed();
    // Eight digits are day, month and year without separators: 31122024 is 31/12/2024. An
    // impossible day or month gives an invalid date.
    if (t.size() == 8 && allDigits(t))
        return QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QDateTime readDateTime(const QString &text)
{
    const QString t = text.trimmed();
    // Fourteen digits are the same date form followed by hours, minutes and seconds.
    if (t.size() == 14 && allDigits(t)) {
        const QDate d = readDate(t.left(8));
        const QTime tm(t.mid(8, 2).toInt(), t.mid(10, 2).toInt(), t.mid(12, 2).toInt());
        if (!d.isValid() || !tm.isValid())
            return {};
        return QDateTime(d, tm);
    }
    const qsizetype blank = t.indexOf(u' ');
    const QDate d = readDate(blank < 0 ? t : t.left(blank));
    if (!d.isValid())
        return {};
    // A date alone means midnight, whereas a time that is present but unreadable makes the whole
    // text invalid.
    if (blank < 0)
        return QDateTime(d, QTime(0, 0));
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = re.match(t.mid(blank + 1).trimmed());
    if (!m.hasMatch())
        return {};
    // Omitted seconds are captured as an empty text, which toInt() turns into 0.
    const QTime tm(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!tm.isValid())
        return {};
    return QDateTime(d, tm);
}

// An invalid date gives an empty text.
QString dateText(const QDate &date)
{
    return date.toString(shortDateFormat());
}

} // namespace platform::workstation
