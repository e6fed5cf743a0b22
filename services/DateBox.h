#pragma once

#include <QDate>
#include <QLineEdit>

namespace services {

// A date field: masked "##/##/####" with a blank as prompt; its value is the eight digits
// DDMMYYYY without the slashes. Every window that holds one (through the child-window base)
// gets its shared behaviour: F2 opens the calendar on its date (today's server date when it
// is blank), and on leaving it a six-digit date is widened to eight digits, without a check.
class DateBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);
    QString digits() const;
    void setDigits(const QString &digits);
    bool isBlank() const { return digits().trimmed().isEmpty(); }
    // The date the box holds (a six-digit date widened first); invalid when it holds none.
    QDate date() const;
    void setDate(const QDate &date);
    // A six-digit date widened to eight digits in the box (leaving the box does this).
    void widen();
    // F2: the calendar on the box's date (the server's date when blank); the chosen date is
    // written back and the box keeps the focus.
    void pickFromCalendar();
};

// A date as the typed box gives it (DDMMYYYY) in the stored form of the date columns (YYYYMMDD),
// and back: the one conversion between the two.
QString dateFieldToColumn(const QString &ddmmyyyy);
QString dateColumnToField(const QString &yyyymmdd);

} // namespace services
