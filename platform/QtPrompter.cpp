/*
 * Puts up modal Qt boxes and dialogs, hands files and programs to the desktop, and chooses which
 * prompter callers get. Callers reach it through prompter(), which looks up the installed pointer
 * on each call and otherwise uses one built-in instance. Both kinds of message box take their icon
 * and title through the same two helpers, while the print dialog works on a temporary printer and
 * copies the outcome back only on acceptance.
 */
#include "platform/QtPrompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

QtPrompter &qtPrompter()
{
    static QtPrompter p;
    return p;
}

// Null means the built-in prompter. Whoever installs one must reset this before destroying it,
// because prompter() dereferences the pointer without owning it.
Prompter *g_prompter = nullptr;


} // namespace

Prompter &prompter()
{
    return g_prompter ? *g_prompter : qtPrompter();
}

void setPrompter(Prompter *p)
{
    g_prompter = p;
}

static QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::None: return QMessageBox::NoIcon;
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Critical: return QMessageBox::Critical;
    case Prompter::Icon::Question: return QMessageBox::Question;
    }
    // Reached only by a value outside the enumeration; leaving out a default label lets the
    // compiler warn when a new icon has no case.
    return QMessageBox::NoIcon;
}

QString QtPrompter::boxTitle(const QString &title) const
{
    if (!title.isEmpty())
        return title;
    return m_title.isEmpty() ? QApplication::applicationName() : m_title;
}

void QtPrompter::message(const QString &text, Icon icon, const QString &title)
{
    QMessageBox box(boxIcon(icon), boxTitle(title), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

Prompter::Answer QtPrompter::question(const QString &text, const QString &title, Answer defaultAnswer,
                                      Icon icon)
{
    QMessageBox box(boxIcon(icon), boxTitle(title), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    // Any result other than Yes counts as No, so closing the box never confirms, even when Yes is
    // the default button.
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

bool QtPrompter::printDialog(PrintSettings &settings)
{
    // This printer only carries values into and out of the dialog; returning early on cancel
    // therefore leaves the caller's settings untouched.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(settings.copies);
    if (!settings.printerName.isEmpty())
        printer.setPrinterName(settings.printerName);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.copies = printer.copyCount();
    settings.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    settings.printerName = printer.printerName();
    // Choosing a real printer clears an earlier PDF path, which QtPrintSurface::setUp() would
    // otherwise prefer over the printer name.
    settings.outputFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    return true;
}

QString QtPrompter::saveFileName(const QString &caption, const QString &startPath, const QString &filter,
                                 const QString &selectedFilter)
{
    // Qt writes the filter the user picks through this pointer, so it gets a local copy and the
    // choice is dropped on return.
    QString selected = selectedFilter;
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, startPath, filter,
                                        selected.isEmpty() ? nullptr : &selected);
}

QString QtPrompter::openFileName(const QString &caption, const QString &startPath, const QString &filter,
                                 const QString &selectedFilter)
{
    QString selected = selectedFilter;
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, startPath, filter,
                                        selected.isEmpty() ? nullptr : &selected);
}

bool QtPrompter::openDocument(const QString &path)
{
    // Converting from a local path keeps characters such as '#' part of the file name instead of
    // starting a URL fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtPrompter::startProgram(const QString &program, const QStringList &arguments)
{
    // The program runs on independently; true means only that it started, not that it succeeded.
    return QProcess::startDetached(program, arguments);
}

} // namespace platform
