#pragma once

#include "platform/PrintSurface.h"
#include "services/RowModel.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace platform { struct PrintSettings; }

namespace services {

class ReportPage;

// What a printed report gives to the shared print action: its optional parameter check, its
// page header, the grid rows it prints and its closing lines. Each row (and each step of a
// row) asks the page for room first (ReportPage::ensureRoom) with the report's reserve.
class Report
{
public:
    virtual ~Report() = default;
    // The wanted orientation of the pages.
    virtual platform::PrintSurface::Orientation orientation() const
    {
        return platform::PrintSurface::Orientation::Landscape;
    }
    // The report's parameter check, before the print dialog; false stops the action (the check
    // has shown its message).
    virtual bool validate() { return true; }
    // The page-header routine: prints the header (usually through ReportPage::beginHeader and
    // ReportPage::rule) and returns the report's fixed line count.
    virtual int pageHeader(ReportPage &page) = 0;
    // The rows printed, 0 to rowCount() - 1 in grid order.
    virtual int rowCount() const = 0;
    virtual void printRow(ReportPage &page, int index) = 0;
    virtual void printClosing(ReportPage &) {}
};

// The state of one print action on the printer: the page geometry (155 columns of
// "Courier New" 8 centred on the sheet), the line model (texts placed at columns), the line
// counter and the page-break rule.
class ReportPage
{
public:
    static constexpr int Columns = 155;
    static constexpr int NoPage = 9999;

    explicit ReportPage(platform::PrintSurface &surface, Report *report = nullptr);

    platform::PrintSurface &surface() const { return m_surface; }

    // The geometry: the report font, the block's origin, the position at the block's top left
    // corner, and the lines per page.
    void setGeometry();
    void setReportFont();                      // "Courier New", 8, not bold
    double columnWidth() const { return m_w; }
    double lineHeight() const { return m_h; }
    int linesPerPage() const { return m_linesPerPage; }

    // The line counter that the report keeps (NoPage before the first page).
    int lineCounter = NoPage;

    // Line model. An item is a text placed at a column (1 = the block's left edge): when the
    // line is already past that column, the text starts at that column of the next line.
    void at(int column, const QString &text);
    // Ends the current line (an empty line when nothing was printed on it).
    void endLine();
    void lineAt(int column, const QString &text) { at(column, text); endLine(); }
    // Where a row's cell is printed: at a column, as it stands or right-aligned in `rightIn`
    // columns (0: as it stands).
    struct CellPlace
    {
        int column;
        int cell;
        int rightIn = 0;
    };
    // The row's cells at their places, in the order given (the line stays open).
    void cellsAt(const RowModel::Row &row, std::initializer_list<CellPlace> places);
    // A rule across the block at the current height; the position returns to the left edge and
    // moves down by a tenth of a line.
    void rule();

    // Fixed-width fields: the text padded with blanks or cut to n characters; the text
    // right-aligned in n columns (blanks in front, its last n characters kept).
    static QString padCut(const QString &text, int n);
    static QString rightIn(const QString &text, int n);
    // A number right-aligned in a field of 14 that always keeps a blank in front, so that two
    // fields never run into each other: a number too wide for 13 columns drops its thousands
    // separators, one still too wide is shown as asterisks rather than cut into another number;
    // a text too wide is cut to 13.
    static QString field14(const QString &text);

    // Page breaks: a page is started when the counter plus the reserve reaches the lines per
    // page (always before the first row, since the counter starts at 9999).
    void ensureRoom(int reserve);
    // Starts a page: the report font, a new page unless this is the first one, and the counter
    // set to what the report's page header returns.
    void startPage();

    // The frame of every page header: font and position one line below the top, the opening
    // rule, line 1 (program id of the menu caption, company name, "PÁGINA :" and the page
    // number ending at column 155) and line 2 (title, "DATA :" and the workstation's date and
    // time ending at column 155). The report continues with its own lines and the closing rule.
    void beginHeader(const QString &menuCaption, const QString &title);

    // Ends the document after a last line printed at the current position (a report that is
    // interrupted before its normal end).
    void abortWithLine(const QString &text);

private:
    platform::PrintSurface &m_surface;
    Report *m_report;
    double m_w = 0;
    double m_h = 0;
    int m_linesPerPage = 0;
    bool m_lineOpen = false;
};

// The main window's print dialog (copies, orientation, printer); its copies go back to 1
// after every completed report.
platform::PrintSettings &printDialogSettings();

// The print action of a report window: buttons, parameter check, print dialog, printer
// set-up, the pages, the end of the document and the buttons again. The window's own action
// buttons (other than the query group) are named in `ownButtons`; `navFlag` is "S" for the
// windows with "A&nterior" and "&Próximo". False when nothing was printed.
bool RunReport(QWidget *window, Report &report, const QString &navFlag = QStringLiteral("N"),
               const QStringList &ownButtons = {});

} // namespace services

namespace ModConec {

// The print dialog's copies and orientation go to the printer. True when the printer's
// orientation is the wanted one; otherwise the user is asked whether to go on.
bool SetupPrinter(platform::PrintSurface::Orientation wanted = platform::PrintSurface::Orientation::Landscape);
// Copies back to 1, text colour black, and the document released to the printer.
void EndPrint();

} // namespace ModConec

namespace modCode {

// The opening of a report's first header line: "KQ -", the caption up to its first "-" and a
// blank; "KQ - " for a caption without "-".
QString ReportProgramId(const QString &menuCaption);

} // namespace modCode
