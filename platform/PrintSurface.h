#pragma once

#include <QString>

namespace platform {

struct PrintSettings;

// The number of the error raised when the printer cannot take a document (it cannot be opened,
// or the file cannot be written), as the original platform numbered printer errors.
inline constexpr int PrinterErrorNumber = 482;

// The printer as the reports see it: a page on which text is placed at a current position, in
// one font at a time, with horizontal rules, new pages and the end of the document.
//
// Units: every position and size is in twips (1/1440 inch). The point (0, 0) is the top left
// corner of the printable area moved right by the horizontal origin (setOriginX), so that a
// report can centre its block of columns on the sheet and still address it from x = 0.
//
// A document starts with the first output (text, line or new page) and ends with endDoc() or
// killDoc(); copies, orientation and destination are set before it starts. The font, the
// current position and the origin are kept from one call to the next, as on the printer.
class PrintSurface
{
public:
    enum class Orientation { Portrait, Landscape };

    virtual ~PrintSurface() = default;

    // Set-up from the print dialog: copies, orientation, printer or PDF file.
    virtual void setUp(const PrintSettings &settings) = 0;
    virtual int copies() const = 0;
    virtual void setCopies(int copies) = 0;
    virtual Orientation orientation() const = 0;
    virtual void setOrientation(Orientation orientation) = 0;

    // Font. The reports use "Courier New", 8 points; bold may be switched for single lines.
    virtual void setFont(const QString &name, double points, bool bold = false) = 0;
    virtual void setBold(bool bold) = 0;
    QString fontName() const { return m_fontName; }
    double fontSize() const { return m_points; }
    virtual bool bold() const = 0;

    // Measurement in the current font: the printed width of a text, the height of one line.
    virtual double textWidth(const QString &text) const = 0;
    virtual double textHeight() const = 0;
    // The printable width and height of the page in its current orientation.
    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;

    // The horizontal origin: how far x = 0 lies to the right of the printable left edge.
    // Moving it leaves the values of the current position as they are.
    void setOriginX(double x) { m_originX = x; }
    double originX() const { return m_originX; }

    // The current print position.
    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double x) { m_x = x; }
    void setCurrentY(double y) { m_y = y; }

    // Prints a text with its top at the current position; the position moves to the text's end
    // and stays on the same line.
    virtual void print(const QString &text) = 0;
    // Ends the line: the position moves to x = 0, one text height further down.
    void endLine()
    {
        m_x = 0;
        m_y += textHeight();
    }
    // A straight line between two points (the reports draw horizontal rules); the current
    // position does not move.
    virtual void line(double x1, double y1, double x2, double y2) = 0;

    // Starts a new page: the page number grows by one and the position goes to (0, 0).
    void newPage()
    {
        openPage();
        ++m_page;
        m_x = 0;
        m_y = 0;
    }
    // Ends the document and releases it to the printer (or file) with all pages and copies.
    void endDoc() { closeDocument(true); }
    // Abandons the document.
    void killDoc() { closeDocument(false); }
    // The page number: 1 on the first page of a document.
    virtual int page() const { return m_page; }

protected:
    // The device's side of a new page (the document starts first when it has not).
    virtual void openPage() = 0;
    // The device's side of the end of a document: released (`keep`) or abandoned.
    virtual void finishDocument(bool keep) = 0;

    QString m_fontName;
    double m_points = 0;
    double m_originX = 0;
    double m_x = 0;
    double m_y = 0;
    int m_page = 1;

private:
    // The document ends; the position and the page number start again, even when the device
    // fails to end it.
    void closeDocument(bool keep)
    {
        struct Rewind
        {
            PrintSurface &surface;
            ~Rewind()
            {
                surface.m_x = 0;
                surface.m_y = 0;
                surface.m_page = 1;
            }
        } rewind{*this};
        finishDocument(keep);
    }
};

// The installed printer (the Qt one unless a test installed another).
PrintSurface &printer();
// Installs a printer (not owned); nullptr goes back to the Qt one.
void setPrinter(PrintSurface *surface);

} // namespace platform
