#include "platform/QtPrintSurface.h"

#include "platform/DbError.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

namespace {

constexpr double TwipsPerInch = 1440.0;

[[noreturn]] void printerError(const QString &what)
{
    throw DbError(PrinterErrorNumber, what, QStringLiteral("Printer"));
}

} // namespace

QtPrintSurface::QtPrintSurface()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setFullPage(false);
    setFont(QStringLiteral("Courier New"), 8);
}

QtPrintSurface::~QtPrintSurface()
{
    // A document still open when the printer goes away is finished, so that its pages are not lost.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void QtPrintSurface::setUp(const PrintSettings &settings)
{
    if (m_painter)
        return; // the destination of a document in progress cannot change
    if (!settings.outputFile.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(settings.outputFile);
    } else {
        m_printer->setOutputFileName(QString());
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        // An empty name follows the system's default printer as it stands now.
        m_printer->setPrinterName(settings.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName()
                                                                 : settings.printerName);
    }
    setCopies(settings.copies);
    setOrientation(settings.landscape ? Orientation::Landscape : Orientation::Portrait);
}

int QtPrintSurface::copies() const
{
    return m_printer->copyCount();
}

void QtPrintSurface::setCopies(int copies)
{
    m_printer->setCopyCount(qMax(1, copies));
}

PrintSurface::Orientation QtPrintSurface::orientation() const
{
    return m_printer->pageLayout().orientation() == QPageLayout::Portrait ? Orientation::Portrait
                                                                          : Orientation::Landscape;
}

void QtPrintSurface::setOrientation(Orientation orientation)
{
    m_printer->setPageOrientation(orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                                       : QPageLayout::Landscape);
}

void QtPrintSurface::setFont(const QString &name, double points, bool bold)
{
    m_fontName = name;
    m_points = points;
    m_font = QFont(name);
    m_font.setPointSizeF(points);
    m_font.setBold(bold);
    resolveFont();
}

void QtPrintSurface::setBold(bool bold)
{
    m_font.setBold(bold);
}

// Text is laid out by columns, so the face must be fixed-pitch. The named family is asked for
// first (the program maps "Courier New" to its metric twin, Liberation Mono); when the face
// found is proportional, a fixed-pitch one of the same size takes its place.
void QtPrintSurface::resolveFont()
{
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setFixedPitch(true);
    if (resolvedFixedPitch())
        return;
    const QStringList fallbacks{QStringLiteral("Liberation Mono"),
                                QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
    for (const QString &family : fallbacks) {
        m_font.setFamily(family);
        if (resolvedFixedPitch())
            return;
    }
}

QString QtPrintSurface::resolvedFamily() const
{
    return QFontInfo(QFont(m_font, m_printer.get())).family();
}

bool QtPrintSurface::resolvedFixedPitch() const
{
    return QFontInfo(QFont(m_font, m_printer.get())).fixedPitch();
}

double QtPrintSurface::toDevice(double twips) const
{
    return twips * m_printer->resolution() / TwipsPerInch;
}

double QtPrintSurface::textWidth(const QString &text) const
{
    return QFontMetricsF(m_font, m_printer.get()).horizontalAdvance(text) * TwipsPerInch
           / m_printer->resolution();
}

double QtPrintSurface::textHeight() const
{
    return QFontMetricsF(m_font, m_printer.get()).lineSpacing() * TwipsPerInch / m_printer->resolution();
}

double QtPrintSurface::scaleWidth() const
{
    return m_printer->width() * TwipsPerInch / m_printer->resolution();
}

double QtPrintSurface::scaleHeight() const
{
    return m_printer->height() * TwipsPerInch / m_printer->resolution();
}

void QtPrintSurface::beginDocument()
{
    if (m_painter)
        return;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_printer.get())) {
        if (!m_printer->outputFileName().isEmpty())
            printerError(QStringLiteral("The file %1 could not be written").arg(m_printer->outputFileName()));
        if (m_printer->printerName().isEmpty())
            printerError(QStringLiteral("No printer is installed"));
        printerError(QStringLiteral("The printer %1 could not start the document").arg(m_printer->printerName()));
    }
    m_painter = std::move(painter);
    m_page = 1;
}

void QtPrintSurface::print(const QString &text)
{
    beginDocument();
    m_painter->setFont(m_font);
    const double ascent = QFontMetricsF(m_font, m_printer.get()).ascent();
    m_painter->drawText(QPointF(toDevice(m_originX + m_x), toDevice(m_y) + ascent), text);
    m_x += textWidth(text);
}

void QtPrintSurface::line(double x1, double y1, double x2, double y2)
{
    beginDocument();
    // One dot of a 600 dpi printer: the thin rule of the original printer.
    m_painter->setPen(QPen(Qt::black, m_printer->resolution() / 600.0));
    m_painter->drawLine(QPointF(toDevice(m_originX + x1), toDevice(y1)),
                        QPointF(toDevice(m_originX + x2), toDevice(y2)));
}

void QtPrintSurface::openPage()
{
    beginDocument();
    if (!m_printer->newPage())
        printerError(QStringLiteral("The printer could not start a new page"));
}

// Abandoning: Qt's print engines on this platform cannot withdraw a job once it is open: a PDF
// file that was being made is ended and deleted; a printer job is ended with the pages made so far.
void QtPrintSurface::finishDocument(bool keep)
{
    if (!m_painter)
        return;
    auto painter = std::move(m_painter);
    if (keep) {
        if (!painter->end())
            printerError(QStringLiteral("The printer could not finish the document"));
        return;
    }
    if (m_printer->abort())
        return;
    painter->end();
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
        QFile::remove(m_printer->outputFileName());
}

} // namespace platform
