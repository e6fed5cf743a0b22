#pragma once

#include "platform/PrintSurface.h"

#include <QFont>
#include <memory>

class QPainter;
class QPrinter;

namespace platform {

// The printer of the running program: paints on a QPrinter, which is the chosen (or default)
// printer or a PDF file. A font name without a face on this system resolves through
// fontconfig to its metric twin ("Courier New" to Liberation Mono); when that does not give a
// fixed-pitch face, a monospaced face is taken instead, so that columns stay columns.
//
// Failures to start a document raise DbError with PrinterErrorNumber.
class QtPrintSurface : public PrintSurface
{
public:
    QtPrintSurface();
    ~QtPrintSurface() override;

    // Ignored while a document is open: its destination cannot change.
    void setUp(const PrintSettings &settings) override;
    int copies() const override;
    void setCopies(int copies) override;
    Orientation orientation() const override;
    void setOrientation(Orientation orientation) override;

    void setFont(const QString &name, double points, bool bold = false) override;
    void setBold(bool bold) override;
    bool bold() const override { return m_font.bold(); }

    double textWidth(const QString &text) const override;
    double textHeight() const override;
    double scaleWidth() const override;
    double scaleHeight() const override;

    void print(const QString &text) override;
    void line(double x1, double y1, double x2, double y2) override;

    // The face the printer really uses for the current font (for checks and diagnostics).
    QString resolvedFamily() const;
    bool resolvedFixedPitch() const;

private:
    void openPage() override;
    void finishDocument(bool keep) override;
    void resolveFont();
    void beginDocument();
    double toDevice(double twips) const;

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
};

} // namespace platform
