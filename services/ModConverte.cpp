/*
 * Texts are edited in place and handed back by reference, so calls can be nested. Accent and
 * symbol clean-up share one helper that maps characters by position between two equally long
 * tables, while the month texts come from a fixed table and from modCode's month-end date.
 */
#include "services/ModConverte.h"

#include "services/modCode.h"

namespace ModConverte {

namespace {

QString &replaceEach(QString &text, QStringView from, QStringView to)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The position in `from` picks the replacement in `to`, so both tables must have equal
        // length; unlisted characters stay.
        const qsizetype k = from.indexOf(text[i]);
        if (k >= 0)
            text[i] = to[k];
    }
    return text;
}

} // namespace

QString &AposToSpace(QString &text)
{
    return text.replace(u'\'', u' ');
}

QString &CtrlToSpace(QString &text)
{
    for (QChar &c : text)
        if (c.unicode() < 32)
            c = u' ';
    return text;
}

QString &RemoveAccents(QString &text)
{
    // The accent marks on their own become blanks; each accented letter its plain letter.
    return replaceEach(text,
                       u"~ãõñÃÕÑ´áéíóúÁÉÍÓÚ^âêîôûÂÊÎÔÛ`àèìòùÀÈÌÒÙ¨äëïöüÄËÏÖÜçÇ",
                       u" aonAON aeiouAEIOU aeiouAEIOU aeiouAEIOU aeiouAEIOUcC");
}

QString &RemoveAmpersands(QString &text)
{
    return text.remove(u'&');
}

QString &QuoteToApos(QString &text)
{
    return text.replace(u'"', u'\'');
}

QString &AposToQuote(QString &text)
{
    return text.replace(u'\'', u'"');
}

QString &RemoveDots(QString &text)
{
    return text.remove(u'.');
}

QString &RemoveAccentsAndSymbols(QString &text)
{
    RemoveAccents(text);
    // Sees text already stripped of accents; each symbol gives one blank, so the length holds.
    return replaceEach(text, u"!@#$%&*\\|?{}[]£¢§ªº°", u"                    ");
}

QString MonthName(int month)
{
    static const char16_t *const names[] = {u"Janeiro", u"Fevereiro", u"Março",    u"Abril",
                                            u"Maio",    u"Junho",     u"Julho",    u"Agosto",
                                            u"Setembro", u"Outubro",  u"Novembro", u"Dezembro"};
    // Month 1 reads entry 0, month 12 entry 11.
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(names[month - 1]);
}

QString LastDayOfMonthText(const QDate &date)
{
    return modCode::LastDayOfMonth(date).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace ModConverte
