#pragma once

#include "platform/PrintSurface.h"
#include "platform/Prompter.h"

#include <QList>
#include <QStringList>

namespace platform {

// A printer that keeps what is printed as text, so that tests can read a report line by line.
//
// Every font measures as the report font, Courier New 8 points: one character is one column
// (ColumnWidth twips) and one text height is one line (LineHeight twips). A text printed at
// x = (c − 1) × ColumnWidth from the origin lands at column c of its line, whatever the origin;
// its line is the one whose band [n × LineHeight, (n + 1) × LineHeight) holds the current y.
// Text at negative columns is cut off; text past the page's right edge is kept. As on paper, a
// blank printed over a character leaves that character, and a later character replaces it.
//
// Pages and lines are indexed from 0 (line 0 is the top line of the printable area); columns
// are numbered from 1, as the reports number them. A document starts with its first output;
// its pages stay readable after endDoc() or killDoc() until the next document starts.
class RecordingPrintSurface : public PrintSurface
{
public:
    static constexpr double ColumnWidth = 96;   // twips: 4.8 points, a Courier New 8-point character
    static constexpr double LineHeight = 180;   // twips: 9 points

    struct Rule
    {
        int page = 0;
        int line = 0;          // the line at whose band the rule is drawn
        int firstColumn = 1;
        int lastColumn = 0;
    };

    enum class EventKind { Text, Rule, NewPage, EndDoc, KillDoc };
    struct Event
    {
        EventKind kind = EventKind::Text;
        int page = 0;
        int line = 0;
        int column = 1;        // text: its first column; rule: its first column
        int lastColumn = 0;    // rule: its last column
        QString text;
        bool bold = false;
    };

    // The printable area of a landscape page, in columns and lines; portrait swaps its width and
    // height. The default is about an A4 sheet with narrow margins (163 × 59).
    explicit RecordingPrintSurface(int pageColumns = 163, int pageLines = 59);

    void setUp(const PrintSettings &settings) override;
    int copies() const override { return m_settings.copies; }
    void setCopies(int copies) override { m_settings.copies = copies; }
    Orientation orientation() const override;
    void setOrientation(Orientation orientation) override;

    void setFont(const QString &name, double points, bool bold = false) override;
    void setBold(bool bold) override { m_bold = bold; }
    bool bold() const override { return m_bold; }

    double textWidth(const QString &text) const override { return text.size() * ColumnWidth; }
    double textHeight() const override { return LineHeight; }
    double scaleWidth() const override;
    double scaleHeight() const override;

    void print(const QString &text) override;
    void line(double x1, double y1, double x2, double y2) override;

    // What the last document printed.
    const QList<QStringList> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    // A line as printed, without blanks after its last character; "" when nothing is there.
    QString line(int page, int index) const;
    // `length` characters of a line from a column, blank-padded when the line is shorter.
    QString textAt(int page, int index, int column, int length) const;
    bool isBold(int page, int index, int column) const;
    const QList<Rule> &rules() const { return m_rules; }
    // The lines of a page that carry a rule, in drawing order.
    QList<int> ruleLines(int page) const;
    const QList<Event> &events() const { return m_events; }

    bool documentOpen() const { return m_open; }
    int documentsEnded() const { return m_ended; }
    int documentsKilled() const { return m_killed; }
    // What setUp was last given.
    const PrintSettings &settings() const { return m_settings; }

private:
    void openPage() override;
    void finishDocument(bool keep) override;
    void startDocument();
    int columnAt(double x) const;
    int lineAt(double y) const;

    int m_pageColumns;
    int m_pageLines;
    PrintSettings m_settings;
    bool m_bold = false;
    bool m_open = false;
    int m_ended = 0;
    int m_killed = 0;
    QList<QStringList> m_pages;
    QList<QStringList> m_boldMarks;   // per character: 'B' bold, ' ' normal
    QList<Rule> m_rules;
    QList<Event> m_events;
};

} // namespace platform
