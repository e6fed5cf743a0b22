#pragma once

#include "platform/Prompter.h"

namespace platform {

// The prompter of the running program: Qt message boxes and dialogs, QDesktopServices and
// QProcess. Dialogs are parented to the application's active window.
class QtPrompter : public Prompter
{
public:
    void message(const QString &text, Icon icon, const QString &title) override;
    Answer question(const QString &text, const QString &title, Answer defaultAnswer,
                    Icon icon = Icon::Question) override;
    bool printDialog(PrintSettings &settings) override;
    QString saveFileName(const QString &caption, const QString &startPath, const QString &filter,
                         const QString &selectedFilter = {}) override;
    QString openFileName(const QString &caption, const QString &startPath, const QString &filter,
                         const QString &selectedFilter = {}) override;
    bool openDocument(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
};

} // namespace platform
