#include "platform/PrintSurface.h"

#include "platform/QtPrintSurface.h"

namespace platform {

namespace {

PrintSurface *g_printer = nullptr;

} // namespace

PrintSurface &printer()
{
    if (g_printer)
        return *g_printer;
    // Made on first use: a QPrinter needs the application object.
    static QtPrintSurface qtPrinter;
    return qtPrinter;
}

void setPrinter(PrintSurface *surface)
{
    g_printer = surface;
}

} // namespace platform
