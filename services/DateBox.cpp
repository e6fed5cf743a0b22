/*
 * Handles a masked date field and converts date strings between field order and column order. The
 * widget's text carries slashes and blanks; digits() strips both, and the date, blank and widening
 * logic builds on that bare form.
 */
#include "services/DateBox.h"

#include "services/Calendar.h"
#include "services/modCode.h"

namespace services {

DateBox::DateBox(QWidget *parent) : QLineEdit(parent)
{
    // The blank after the semicolon is the mask's placeholder: positions not yet typed read as
    // blanks, which digits() removes.
    setInputMask(QStringLiteral("99/99/9999; "));
}

QString DateBox::digits() const
{
    QString d = text();
    d.remove(QLatin1Char('/'));
    d.remove(QLatin1Char(' '));
    return d;
}

void DateBox::setDigits(const QString &digits)
{
    // The mask puts its slashes between the digits, so "01022024" shows as "01/02/2024".
    setText(digits);
}

QDate DateBox::date() const
{
    // Widening works on a local copy, so reading the date leaves the box unchanged. A length other
    // than eight afterwards gives an invalid date.
    QString d = digits();
    modCode::ExpandDate6(d);
    return d.size() == 8 ? QDate::fromString(d, QStringLiteral("ddMMyyyy")) : QDate();
}

void DateBox::setDate(const QDate &date)
{
    setDigits(date.isValid() ? date.toString(QStringLiteral("ddMMyyyy")) : QString());
}

void DateBox::widen()
{
    QString d = digits();
    if (d.size() == 6)
        setDigits(modCode::ExpandDate6(d));
}

void DateBox::pickFromCalendar()
{
    if (isBlank())
        setText(modCode::ServerNow().toString(QStringLiteral("dd/MM/yyyy")));
    // An incomplete or impossible date skips the calendar, but the focus still returns to the box.
    QDate d = date();
    if (d.isValid()) {
        Calendar calendar;
        if (calendar.GetDate(d))
            setText(d.toString(QStringLiteral("dd/MM/yyyy")));
    }
    setFocus();
}

QString dateFieldToColumn(const QString &ddmmyyyy)
{
    // "31122024" is cut into "2024", "12" and "31" and becomes "20241231".
    return ddmmyyyy.mid(4, 4) + ddmmyyyy.mid(2, 2) + ddmmyyyy.mid(0, 2);
}

QString dateColumnToField(const QString &yyyymmdd)
{
    return yyyymmdd.mid(6, 2) + yyyymmdd.mid(4, 2) + yyyymmdd.mid(0, 4);
}

} // namespace services
