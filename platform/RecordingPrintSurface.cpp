/*
 * Records printed output as a grid of characters per page, together with a bold mask, a list of
 * rules and a log of events in call order. Positions in twips are turned into 1-based columns and
 * 0-based lines counted from x = 0, without the horizontal origin. The first output opens a
 * document and wipes the previous recording, so the results of an ended document stay readable
 * until the next one starts. The query methods at the end read these records and answer
 * out-of-range pages or lines with empty values.
 */
#include "platform/RecordingPrintSurface.h"

#include <cmath>

namespace platform {

RecordingPrintSurface::RecordingPrintSurface(int pageColumns, int pageLines)
    : m_pageColumns(pageColumns), m_pageLines(pageLines)
{
    m_fontName = QStringLiteral("Courier New");
    m_points = 8;
}

void RecordingPrintSurface::setUp(const PrintSettings &settings)
{
    m_settings = settings;
}

PrintSurface::Orientation RecordingPrintSurface::orientation() const
{
    return m_settings.landscape ? Orientation::Landscape : Orientation::Portrait;
}

void RecordingPrintSurface::setOrientation(Orientation orientation)
{
    m_settings.landscape = orientation == Orientation::Landscape;
}

void RecordingPrintSurface::setFont(const QString &name, double points, bool bold)
{
    m_fontName = name;
    m_points = points;
    m_bold = bold;
}

double RecordingPrintSurface::scaleWidth() const
{
    // The configured columns and lines describe the landscape sheet; portrait swaps the two
    // extents.
    return m_settings.landscape ? m_pageColumns * ColumnWidth : m_pageLines * LineHeight;
}

double RecordingPrintSurface::scaleHeight() const
{
    return m_settings.landscape ? m_pageLines * LineHeight : m_pageColumns * ColumnWidth;
}

int RecordingPrintSurface::columnAt(double x) const
{
    // Rounds to the nearest column, so 2.4 widths give column 3 and 2.6 give column 4. A negative
    // x can give a column below 1, which print() clips.
    return int(std::lround(x / ColumnWidth)) + 1;
}

int RecordingPrintSurface::lineAt(double y) const
{
    // A small tolerance keeps y = n × LineHeight, reached by sums of fractions, on line n.
    return int(std::floor(y / LineHeight + 1e-6));
}

void RecordingPrintSurface::startDocument()
{
    if (m_open)
        return;
    m_open = true;
    // Pages, bold marks and m_page must restart together, since m_page - 1 indexes both lists. The
    // counts of ended and killed documents are not reset here.
    m_page = 1;
    m_pages = {QStringList()};
    m_boldMarks = {QStringList()};
    m_rules.clear();
    m_events.clear();
}

void RecordingPrintSurface::print(const QString &text)
{
    startDocument();
    const int pageIndex = m_page - 1;
    const int lineIndex = lineAt(m_y);
    int column = columnAt(m_x);
    // The event keeps the whole text and its unclipped column, even when nothing of it lands on
    // the page.
    m_events.append({EventKind::Text, pageIndex, lineIndex, column, 0, text, m_bold});
    m_x += textWidth(text);

    QString visible = text;
    if (column < 1) {
        // Drops the characters left of column 1: a text starting at column -2 loses its first
        // three and continues at column 1.
        visible = text.mid(1 - column);
        column = 1;
    }
    if (visible.isEmpty() || lineIndex < 0)
        return;
    QStringList &lines = m_pages[pageIndex];
    QStringList &marks = m_boldMarks[pageIndex];
    // Rows and marks grow in step, so that one line index and one character offset serve both.
    while (lines.size() <= lineIndex) {
        lines.append(QString());
        marks.append(QString());
    }
    const int start = column - 1;
    const int end = start + int(visible.size());
    QString &row = lines[lineIndex];
    QString &mark = marks[lineIndex];
    // Pads up to the end of the new text: "abc" at column 5 has start 4 and end 7, so a shorter
    // row is filled to 7 characters.
    if (row.size() < end) {
        row = row.leftJustified(end, u' ');
        mark = mark.leftJustified(end, u' ');
    }
    // As on paper, a blank leaves what is already printed under it.
    for (int i = 0; i < visible.size(); ++i) {
        if (visible.at(i) == u' ')
            continue;
        row[start + i] = visible.at(i);
        mark[start + i] = m_bold ? u'B' : u' ';
    }
}

void RecordingPrintSurface::line(double x1, double y1, double x2, double y2)
{
    startDocument();
    // The right end is exclusive: a rule from 0 to ten column widths covers columns 1 to 10. For a
    // sloping line the upper end decides the line.
    Rule rule{m_page - 1, lineAt(qMin(y1, y2)), columnAt(qMin(x1, x2)), columnAt(qMax(x1, x2)) - 1};
    m_rules.append(rule);
    m_events.append({EventKind::Rule, rule.page, rule.line, rule.firstColumn, rule.lastColumn, QString(), false});
}

void RecordingPrintSurface::openPage()
{
    startDocument();
    // newPage() raises m_page only after this returns, so the page must be appended first for the
    // next print() to find it. A document begun by newPage() keeps an empty first page.
    m_pages.append(QStringList());
    m_boldMarks.append(QStringList());
    m_events.append({EventKind::NewPage, m_page, 0, 1, 0, QString(), false});   // the index of the page to come
}

void RecordingPrintSurface::finishDocument(bool keep)
{
    if (m_open) {
        // The base class rewinds position and page number only afterwards, so the event still
        // shows where the document stopped. Without an open document nothing is logged or counted.
        m_events.append({keep ? EventKind::EndDoc : EventKind::KillDoc, m_page - 1, lineAt(m_y), 1, 0, QString(), false});
        ++(keep ? m_ended : m_killed);
    }
    m_open = false;
}

QString RecordingPrintSurface::line(int page, int index) const
{
    if (page < 0 || page >= m_pages.size() || index < 0 || index >= m_pages[page].size())
        return QString();
    QString text = m_pages[page][index];
    qsizetype end = text.size();
    // Padding and printed trailing blanks look alike in the grid, so both are trimmed.
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

QString RecordingPrintSurface::textAt(int page, int index, int column, int length) const
{
    // Pads back to the requested length after the trimming: a row "abc" read from column 2 with
    // length 4 gives "bc" and two blanks.
    return line(page, index).mid(column - 1, length).leftJustified(length, u' ');
}

bool RecordingPrintSurface::isBold(int page, int index, int column) const
{
    if (page < 0 || page >= m_boldMarks.size() || index < 0 || index >= m_boldMarks[page].size())
        return false;
    const QString &mark = m_boldMarks[page][index];
    return column >= 1 && column <= mark.size() && mark.at(column - 1) == u'B';
}

QList<int> RecordingPrintSurface::ruleLines(int page) const
{
    QList<int> lines;
    // Lines come in drawing order, and two rules on the same line give it twice.
    for (const Rule &rule : m_rules)
        if (rule.page == page)
            lines.append(rule.line);
    return lines;
}

} // namespace platform
