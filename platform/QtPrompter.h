#pragma once

#include "platform/Prompter.h"

#include <utility>

namespace platform {

// The prompter of the running program: Qt message boxes and dialogs, QDesktopServices and
// QProcess. Dialogs are parented to the application's active window.
class QtPrompter : public Prompter
{
public:
    // `title`: the title of message boxes and questions that name none (the application's name
    // when empty).
    explicit QtPrompter(QString title = {}) : m_title(std::move(title)) {}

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

    // The title a box is shown with: `title`, or the prompter's own title when it is empty.
    QString boxTitle(const QString &title) const;

private:
    QString m_title;
};

} // namespace platform
