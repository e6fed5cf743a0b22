#include "frame/Startup.h"
#include "platform/QtPrompter.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KQ"));
    QApplication::setApplicationDisplayName(QStringLiteral("KQ - Custos Industriais"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // Asked by run.sh: this build has its main window.
    if (arguments == QStringList{QStringLiteral("--has-main-window")})
        return 0;

    platform::QtPrompter prompter;
    platform::setPrompter(&prompter);
    frame::Startup startup;
    const frame::Startup::Outcome outcome = startup.run(arguments);
    int rc = 1;
    if (outcome != frame::Startup::Outcome::Ended)
        rc = QApplication::exec();
    platform::setPrompter(nullptr);
    return rc;
}
