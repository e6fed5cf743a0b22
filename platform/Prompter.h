#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// What the print dialog gives back to a report.
struct PrintSettings
{
    int copies = 1;
    bool landscape = true;
    QString printerName;   // empty: the default printer
    QString outputFile;    // a PDF file instead of a printer, when set
};

// The one seam through which the program talks to the person at the screen and to the desktop:
// message boxes, questions, the print dialog, file dialogs, opening a document, starting a
// program. The program installs the Qt implementation; tests install a scripted one.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { Yes, No };

    virtual ~Prompter() = default;

    // A message box with the OK button only; an empty title means the application's title.
    virtual void message(const QString &text, Icon icon = Icon::None, const QString &title = {}) = 0;
    // A question with Yes and No, shown with `icon`.
    virtual Answer question(const QString &text, const QString &title, Answer defaultAnswer,
                            Icon icon = Icon::Question) = 0;
    // The print dialog; false when it was cancelled. `settings` comes in with the wanted values.
    virtual bool printDialog(PrintSettings &settings) = 0;
    // File dialogs; an empty result means cancelled. `filter` lists the filters separated by ";;";
    // `selectedFilter` is the one preselected (the first when empty).
    virtual QString saveFileName(const QString &caption, const QString &startPath, const QString &filter,
                                 const QString &selectedFilter = {}) = 0;
    virtual QString openFileName(const QString &caption, const QString &startPath, const QString &filter,
                                 const QString &selectedFilter = {}) = 0;
    // Opens a document with the desktop's program for it; false when that failed.
    virtual bool openDocument(const QString &path) = 0;
    // Starts a program with its arguments, never through a shell; false when it did not start.
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
};

// The installed prompter (the Qt one unless a test installed another).
Prompter &prompter();
// Installs a prompter (not owned); nullptr goes back to the Qt one.
void setPrompter(Prompter *p);

} // namespace platform
