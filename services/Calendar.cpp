/*
 * Draws one month as a grid, lets the user pick a day by mouse or keys, and hands it to a caller
 * waiting in GetDate. Clicks, keys and the two arrow labels all change the selection through
 * moveTo, which repaints the grid alone or the heading too. The month area keeps no date of its
 * own: as a friend it reads the selection, today's date and the cell size from the dialog. confirm
 * and cancel both go through finish, which ends the modal loop; GetDate then posts an Enter to the
 * control that was active when the dialog was built.
 */
#include "services/Calendar.h"

#include "platform/KeySim.h"
#include "services/MainFrame.h"
#include "services/modCode.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStyle>

namespace services {

namespace {

constexpr int TwipsPerPixel = 15;
// Integer division drops the fraction: 291 twips give 19 pixels, not 19.4.
constexpr int px(int twips) { return twips / TwipsPerPixel; }

QFont labelFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

} // namespace

// picMonth: the days of the month in 7 columns (Sunday first) and 6 rows, without weekday names.
class CalendarMonthArea : public QWidget
{
public:
    explicit CalendarMonthArea(Calendar *calendar) : QWidget(calendar), m_cal(calendar)
    {
        setObjectName(QStringLiteral("picMonth"));
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QDate cur = m_cal->m_current;
        const QDate today = m_cal->m_today;
        // Year and month count too, or the same day number would be bold in every month.
        const bool todayShown = today.isValid() && today.year() == cur.year() && today.month() == cur.month();
        QFont normal = font();
        QFont bold = normal;
        bold.setBold(true);
        for (int d = 1; d <= cur.daysInMonth(); ++d) {
            const QDate day(cur.year(), cur.month(), d);
            p.setFont(todayShown && d == today.day() ? bold : normal);
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cellRect(Calendar::cellOf(day)), Qt::AlignCenter, QString::number(d));
        }
        // The sunken frame around the current day.
        const QRect r = cellRect(Calendar::cellOf(cur)).adjusted(0, 0, -1, -1);
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        // Back to twips, the unit of the cell size. A press at x = 136, the area's last pixel,
        // gives 2040 / 291 = column 7, which dayInCell refuses, so the selection stays.
        const int x = int(e->position().x()) * TwipsPerPixel;
        const int y = int(e->position().y()) * TwipsPerPixel;
        if (m_cal->m_cellW <= 0 || m_cal->m_cellH <= 0)
            return;
        const QDate d = m_cal->dayInCell(x / m_cal->m_cellW, y / m_cal->m_cellH);
        if (d.isValid())
            m_cal->moveTo(d);
    }

    // The first press of the pair has already moved the selection, so no position is read here.
    void mouseDoubleClickEvent(QMouseEvent *) override { m_cal->confirm(); }

private:
    QRect cellRect(int cell) const
    {
        const int col = cell % 7;
        const int row = cell / 7;
        const int w = m_cal->m_cellW, h = m_cal->m_cellH;
        // Multiplied in twips and rounded once: column 6 starts at 1746 / 15 = 116 pixels, while 6
        // * 19 would give 114 and the error would grow along the row.
        return QRect(px(col * w), px(row * h), px(w), px(h));
    }

    Calendar *m_cal;
};

Calendar::Calendar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Calendário"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setFixedSize(px(2310), px(1695));

    m_lblPrev = new QLabel(QStringLiteral("<<"), this);
    m_lblPrev->setObjectName(QStringLiteral("lblPrev"));
    m_lblPrev->setGeometry(px(0), px(120), px(375), px(255));
    m_lblNext = new QLabel(QStringLiteral(">>"), this);
    m_lblNext->setObjectName(QStringLiteral("lblNext"));
    m_lblNext->setGeometry(px(1920), px(120), px(375), px(255));
    m_lblMonth = new QLabel(this);
    m_lblMonth->setObjectName(QStringLiteral("lblMonth"));
    m_lblMonth->setGeometry(px(360), px(120), px(1575), px(255));
    for (QLabel *l : {m_lblPrev, m_lblNext, m_lblMonth}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFont(labelFont());
    }
    m_lblPrev->installEventFilter(this);
    m_lblNext->installEventFilter(this);

    // Its geometry must be set before the cell size below, which is derived from its width and
    // height.
    m_month = new CalendarMonthArea(this);
    m_month->setGeometry(px(120), px(360), px(2055), px(1215));

    // Cell size: the month area less one pixel, in whole twips.
    m_cellW = (m_month->width() - 1) * TwipsPerPixel / 7;
    // For an area of 137 by 81 pixels a cell is 136 * 15 / 7 = 291 twips wide and 80 * 15 / 6 =
    // 200 high.
    m_cellH = (m_month->height() - 1) * TwipsPerPixel / 6;

    // Under the calling field: its coordinates within its window, taken as screen coordinates.
    if (MainFrame *frame = mainFrame()) {
        // The caller is looked up only here, so the dialog has to be built while the field is
        // still the active control.
        if (QWidget *control = frame->activeControl()) {
            m_caller = control;
            const QPoint at = control->window() == control ? QPoint(0, 0)
                                                           : control->mapTo(control->window(), QPoint(0, 0));
            move(at.x(), at.y() + control->height() + px(1000));
        }
    }
    // The starting day if GetDate receives an invalid date. It comes from the workstation's clock,
    // the bold day from ServerNow.
    m_current = QDate::currentDate();
}

// Days before this one plus the empty cells ahead of the 1st. March 2024 begins on a Friday, so w
// is 5 and the 31st stands in cell 30 + 5 = 35: row 5, column 0.
int Calendar::cellOf(const QDate &date)
{
    const QDate first(date.year(), date.month(), 1);
    const int w = first.dayOfWeek() % 7;   // 0 Sunday .. 6 Saturday
    return date.day() - 1 + w;
}

// The inverse of cellOf for the shown month. In March 2024 row 5, column 0 gives 35 - 5 + 1 = 31;
// row 0, column 0 gives -4, an empty cell.
QDate Calendar::dayInCell(int column, int row) const
{
    if (column < 0 || column > 6 || row < 0 || row > 5)
        return {};
    const QDate first(m_current.year(), m_current.month(), 1);
    const int day = row * 7 + column - first.dayOfWeek() % 7 + 1;
    if (day < 1 || day > m_current.daysInMonth())
        return {};
    return QDate(m_current.year(), m_current.month(), day);
}

void Calendar::refreshMonth()
{
    // Asked again at each opening and change of month; moves within a month keep the last answer.
    m_today = modCode::ServerNow().date();
    const QString month = QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(m_current.month());
    m_lblMonth->setText(month + QLatin1Char(' ') + QString::number(m_current.year()));
    m_month->update();
}

void Calendar::moveTo(const QDate &date)
{
    if (!date.isValid())
        return;
    // Compared before m_current is overwritten, otherwise it would always hold.
    const bool sameMonth = date.year() == m_current.year() && date.month() == m_current.month();
    m_current = date;
    if (sameMonth)
        m_month->update();   // only the frame moves
    else
        refreshMonth();
}

bool Calendar::GetDate(QDate &date, const QString &title)
{
    if (date.isValid())
        m_current = date;
    if (!title.isEmpty())
        setWindowTitle(title);
    // Cleared for each run, so a dialog used twice does not answer with the earlier confirmation.
    m_confirmed = false;
    refreshMonth();
    m_month->setFocus();
    exec();
    // Done for both outcomes, once exec has returned. The QPointer is null if the field was
    // destroyed meanwhile.
    if (m_caller)
        platform::postEnter(m_caller);
    if (!m_confirmed)
        return false;
    date = m_current;
    return true;
}

void Calendar::finish(bool confirmed)
{
    m_confirmed = confirmed;
    done(confirmed ? QDialog::Accepted : QDialog::Rejected);
}

void Calendar::confirm() { finish(true); }
void Calendar::cancel() { finish(false); }

// The month area has the focus but handles no keys, so they travel up to here. QDialog's own
// handler is not called: Enter and Esc end the dialog through finish.
void Calendar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: confirm(); break;
    case Qt::Key_Escape: cancel(); break;
    case Qt::Key_Left: moveTo(m_current.addDays(-1)); break;
    case Qt::Key_Right: moveTo(m_current.addDays(1)); break;
    case Qt::Key_Up: moveTo(m_current.addDays(-7)); break;
    case Qt::Key_Down: moveTo(m_current.addDays(7)); break;
    // The shortened day sticks: from 31 January 2024, PageDown gives 29 February and PageUp then
    // 29 January.
    case Qt::Key_PageUp: moveTo(m_current.addMonths(-1)); break;     // the month's last day when shorter
    case Qt::Key_PageDown: moveTo(m_current.addMonths(1)); break;
    default: break;                                                  // other keys are ignored
    }
    event->accept();
}

bool Calendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lblPrev || watched == m_lblNext) {
        // A press moves one month; the double click of a quick pair moves once more.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                if (watched == m_lblPrev)
                    previousMonth();
                else
                    nextMonth();
            }
            // Presses of the other buttons are consumed too, without changing the month.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace services
