#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>

class QLabel;

namespace services {

class CalendarMonthArea;

// frmCalendar: the small month calendar that F2 opens under a date field. It is used through
// GetDate only. Today's date, by the server's clock, is drawn in bold. Enter or a double click
// confirms the selected day; Esc closes without a choice. Either way the calling field receives
// one Enter once the calendar has closed, so that it validates its (new or unchanged) text.
class Calendar : public QDialog
{
    Q_OBJECT
public:
    explicit Calendar(QWidget *parent = nullptr);

    // Shows the calendar modally on `date`; when the user confirms a day, `date` receives it and
    // the answer is true; otherwise `date` is unchanged and the answer is false.
    bool GetDate(QDate &date, const QString &title = {});

    QDate currentDate() const { return m_current; }
    QDate today() const { return m_today; }
    // Moves the selection (crossing months and years); the month is redrawn when it changes.
    void moveTo(const QDate &date);
    // The day in a cell of the month area (column 0 = Sunday, row 0..5); invalid for an empty cell.
    QDate dayInCell(int column, int row) const;
    // Cell number of a day of the shown month: day d stands in cell (d - 1 + w).
    static int cellOf(const QDate &date);
    // Cell size in twips, computed once when the calendar opens.
    int cellWidthTwips() const { return m_cellW; }
    int cellHeightTwips() const { return m_cellH; }

    void confirm();
    void cancel();
    void previousMonth() { moveTo(m_current.addMonths(-1)); }
    void nextMonth() { moveTo(m_current.addMonths(1)); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class CalendarMonthArea;
    void refreshMonth();
    void finish(bool confirmed);

    CalendarMonthArea *m_month = nullptr;   // picMonth
    QLabel *m_lblMonth = nullptr;
    QLabel *m_lblPrev = nullptr;
    QLabel *m_lblNext = nullptr;
    QDate m_current;
    QDate m_today;
    bool m_confirmed = false;
    int m_cellW = 0;
    int m_cellH = 0;
    QPointer<QWidget> m_caller;   // the field that receives the Enter afterwards
};

} // namespace services
