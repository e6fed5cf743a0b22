/*
 * Prints a report as text laid out in fixed-width character columns. RunReport drives the job:
 * validation, print dialog, printer set-up, rows, closing part and end of the document. The
 * report's methods receive the ReportPage and write through it; when a page is full, ensureRoom
 * starts another and calls back to the report's pageHeader. setGeometry has to run before text is
 * placed, since it measures the cell that at() multiplies by. The dialog's choices live in one
 * shared settings object, which SetupPrinter reads and EndPrint partly resets.
 */
#include "services/ReportPage.h"

#include "platform/DbError.h"
#include "platform/Prompter.h"
#include "platform/TextWidth.h"
#include "platform/Workstation.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/Session.h"

#include <QApplication>
#include <QDateTime>
#include <QWidget>

namespace services {

using platform::PrintSurface;

namespace {

// The automation error of a printing object that has disconnected; printing goes on.
constexpr int PrinterDisconnected = -2147417848;

} // namespace

ReportPage::ReportPage(PrintSurface &surface, Report *report) : m_surface(surface), m_report(report) {}

void ReportPage::setReportFont()
{
    m_surface.setFont(QStringLiteral("Courier New"), 8, false);
}

void ReportPage::setGeometry()
{
    setReportFont();
    m_w = m_surface.textWidth(QStringLiteral("W"));
    m_h = m_surface.textHeight();
    // The block of 155 columns is centred across the printable width (both ends may fall
    // outside a page that is too narrow).
    m_surface.setOriginX((m_surface.scaleWidth() - Columns * m_w) / 2);
    m_surface.setCurrentX(0);
    m_surface.setCurrentY(0);
    // The fraction is dropped: a height of 1000 with lines of 30 gives 33. A zero text height
    // gives 0 lines instead of a division by zero.
    m_linesPerPage = m_h > 0 ? int(m_surface.scaleHeight() / m_h) : 0;
    m_lineOpen = false;
}

void ReportPage::cellsAt(const RowModel::Row &row, std::initializer_list<CellPlace> places)
{
    // List the places in ascending column order, since at() breaks the line when the position is
    // already past the column.
    for (const CellPlace &p : places)
        at(p.column, p.rightIn > 0 ? rightIn(row.cell(p.cell), p.rightIn) : row.cell(p.cell));
}

void ReportPage::at(int column, const QString &text)
{
    // Columns count from 1, so column 1 is x 0. Half a cell of overlap is tolerated: with cells of
    // 10, column 11 starts at 100, and text that ended at 104 keeps the line while 106 breaks it.
    // Neither this break nor endLine() changes lineCounter.
    const double x = (column - 1) * m_w;
    // Past the column already: the text starts at that column of the next line.
    if (m_surface.currentX() > x + m_w / 2)
        m_surface.endLine();
    m_surface.setCurrentX(x);
    m_surface.print(text);
    m_lineOpen = true;
}

void ReportPage::endLine()
{
    m_surface.endLine();
    m_lineOpen = false;
}

void ReportPage::rule()
{
    const double y = m_surface.currentY();
    m_surface.line(0, y, Columns * m_w, y);
    m_surface.setCurrentX(0);
    m_surface.setCurrentY(y + m_h / 10);
    m_lineOpen = false;
}

QString ReportPage::padCut(const QString &text, int n)
{
    return platform::textwidth::padCut(text, n);
}

QString ReportPage::rightIn(const QString &text, int n)
{
    // A text that is too long loses its left end: 12345 in 3 gives 345.
    return text.rightJustified(n, QLatin1Char(' '), false).right(n);
}

QString ReportPage::field14(const QString &text)
{
    namespace ws = platform::workstation;
    // At most 13 characters survive, which leaves a blank on the left. A 16-character amount with
    // three thousands separators shrinks to 13 and fits; one still 14 long becomes 13 asterisks,
    // not a cut and misleading figure. Other text keeps its first 13.
    constexpr int Width = 14;
    QString t = text.trimmed();
    if (t.size() >= Width) {
        bool number = !t.isEmpty();
        for (const QChar c : t)
            if (!c.isDigit() && c != QChar(ws::ThousandsSeparator) && c != QChar(ws::DecimalMark)
                && c != QLatin1Char('-') && c != QLatin1Char('%'))
                number = false;
        if (number) {
            t.remove(QChar(ws::ThousandsSeparator));
            if (t.size() >= Width)
                t = QString(Width - 1, QLatin1Char('*'));
        } else {
            t = t.left(Width - 1);
        }
    }
    return rightIn(t, Width);
}

void ReportPage::ensureRoom(int reserve)
{
    // With 60 lines per page and lineCounter at 57, a reserve of 2 stays on the page and a reserve
    // of 3 starts a new one.
    if (lineCounter + reserve >= m_linesPerPage)
        startPage();
}

void ReportPage::startPage()
{
    setReportFont();
    // NoPage means that no header was printed yet, so the first one goes on the current page
    // without a page break before it.
    if (lineCounter != NoPage)
        m_surface.newPage();
    lineCounter = m_report ? m_report->pageHeader(*this) : 0;
}

void ReportPage::beginHeader(const QString &menuCaption, const QString &title)
{
    setReportFont();
    m_surface.setOriginX((m_surface.scaleWidth() - Columns * m_w) / 2);
    m_surface.setCurrentX(0);
    m_surface.setCurrentY(m_h);
    setReportFont();
    rule();

    const Session &s = session();
    at(1, modCode::ReportProgramId(menuCaption) + s.CurrentCompanyName);
    at(139, QStringLiteral("PÁGINA :"));
    // Five characters from column 151 end at 155, the block's last column, as do the date's
    // sixteen from column 140.
    at(151, rightIn(platform::workstation::format(platform::Currency::fromInt(m_surface.page()), QStringLiteral("#,###")), 5));
    endLine();

    at(1, title);
    at(133, QStringLiteral("DATA :"));
    // The workstation's clock, not the server's.
    at(140, QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    endLine();
}

void ReportPage::abortWithLine(const QString &text)
{
    m_surface.print(text);
    endLine();
    ModConec::EndPrint();
}

platform::PrintSettings &printDialogSettings()
{
    static platform::PrintSettings settings;
    return settings;
}

bool RunReport(QWidget *window, Report &report, const QString &navFlag, const QStringList &ownButtons)
{
    auto setOwnButtons = [&](bool enabled) {
        for (const QString &name : ownButtons)
            if (auto *b = window->findChild<QWidget *>(name))
                b->setEnabled(enabled);
    };
    auto focusFim = [&] {
        if (auto *fim = window->findChild<QWidget *>(QStringLiteral("cmdFim")))
            fim->setFocus();
    };
    bool busy = false;
    auto endBusy = [&] {
        // Qt stacks override cursors, so the flag keeps a path that set none from popping one that
        // belongs to other code.
        if (busy)
            QApplication::restoreOverrideCursor();
        busy = false;
    };

    ModCMDFoc::DisableNavButtons(window, navFlag);
    try {
        if (!report.validate()) {
            ModCMDFoc::EnableNavButtons(window, navFlag);
            focusFim();
            return false;
        }
        platform::PrintSettings &settings = printDialogSettings();
        if (!platform::prompter().printDialog(settings))
            throw platform::DbError(platform::DbError::PrintCancelled, QStringLiteral("Cancel was selected."));
        QApplication::processEvents();
        if (!ModConec::SetupPrinter(report.orientation())) {
            ModCMDFoc::EnableNavButtons(window, navFlag);
            return false;
        }

        // Built only after SetupPrinter has applied the orientation, because setGeometry derives
        // the centring and the lines per page from the surface's current width and height.
        ReportPage page(platform::printer(), &report);
        page.setGeometry();
        window->setFocus();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
        QApplication::processEvents();
        ModCMDFoc::DisableQueryButtons(window);
        setOwnButtons(false);
        QApplication::processEvents();

        page.lineCounter = ReportPage::NoPage;
        const int rows = report.rowCount();
        for (int i = 0; i < rows; ++i) {
            // The try sits inside the loop so that a tolerated error costs only the rest of its
            // row; text already placed stays on the page. Other errors go to the outer handler and
            // end the run.
            try {
                report.printRow(page, i);
            } catch (const platform::DbError &e) {
                // Nothing found or a disconnected printing object: go on with the next row.
                if (e.number() != platform::DbError::NoCurrentRecord && e.number() != PrinterDisconnected)
                    throw;
            }
        }
        try {
            report.printClosing(page);
        } catch (const platform::DbError &e) {
            if (e.number() != platform::DbError::NoCurrentRecord && e.number() != PrinterDisconnected)
                throw;
        }
        page.surface().setFont(QStringLiteral("Courier New"), 8, false);
        ModConec::EndPrint();

        ModCMDFoc::EnableQueryButtons(window);
        setOwnButtons(true);
        ModCMDFoc::EnableNavButtons(window, navFlag);
        endBusy();
        QApplication::processEvents();
        // Focus comes after the buttons are switched on again, since Qt ignores setFocus on a
        // disabled widget.
        focusFim();
        return true;
    } catch (const platform::DbError &e) {
        endBusy();
        if (e.number() == platform::DbError::PrintCancelled) {
            // A cancelled print dialog ends the printing silently.
            ModCMDFoc::EnableNavButtons(window, navFlag);
            return false;
        }
        // The document stays open: a report window that ends it with a last line on its way out
        // (the main window closing) still can.
        modCode::ReportAndClose(e);
        return false;
    }
}

} // namespace services

namespace ModConec {

using platform::PrintSurface;

bool SetupPrinter(PrintSurface::Orientation wanted)
{
    const platform::PrintSettings &settings = services::printDialogSettings();
    PrintSurface &printer = platform::printer();
    printer.setUp(settings);
    printer.setCopies(settings.copies);
    printer.setOrientation(settings.landscape ? PrintSurface::Orientation::Landscape
                                              : PrintSurface::Orientation::Portrait);
    // The orientation is read back from the printer, not taken from the settings. On a mismatch
    // only a Yes continues, and the report then prints in the printer's orientation, not the
    // wanted one.
    if (printer.orientation() == wanted)
        return true;
    const bool portrait = printer.orientation() == PrintSurface::Orientation::Portrait;
    const QString text = portrait
        ? QStringLiteral("A impressora esta configurada para imprimir no modo retrato.\n\r"
                         "No entanto é necessário imprimir este relatorio no modo paisagem.\n\r"
                         "Deseja prosseguir?")
        : QStringLiteral("A impressora esta configurada para imprimir no modo paisagem.\n\r"
                         "No entanto é possível imprimir este relatorio no modo retrato.\n\r"
                         "Deseja prosseguir?");
    return platform::prompter().question(text, QStringLiteral("ATENÇÃO!"), platform::Prompter::Answer::No,
                                         platform::Prompter::Icon::Warning)
        == platform::Prompter::Answer::Yes;
}

void EndPrint()
{
    // The copy count lasts for one document; SetupPrinter has already handed it to the printer.
    // The other dialog choices are kept for the next run.
    services::printDialogSettings().copies = 1;
    platform::printer().endDoc();
}

} // namespace ModConec

namespace modCode {

QString ReportProgramId(const QString &menuCaption)
{
    const QString module = QStringLiteral("Zuv/KQ").mid(4, 3);   // the program's comment text
    // Only the part up to the first dash is used: "AB12 - Itens" gives the module, " -AB12 -" and
    // a blank. A caption without a dash adds nothing of its own.
    const int dash = menuCaption.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        return module + QStringLiteral(" -") + menuCaption.left(dash + 1) + QLatin1Char(' ');
    return module + QStringLiteral(" - ");
}

} // namespace modCode
