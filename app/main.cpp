#include "frame/AppInfo.h"
#include "frame/MDIMainLog.h"
#include "frame/Startup.h"
#include "platform/Application.h"
#include "platform/QtPrompter.h"

#include <QApplication>

#include <cstring>

int main(int argc, char *argv[])
{
    // Asked by run.sh, also where there is no display: this build has its main window.
    if (argc == 2 && std::strcmp(argv[1], "--has-main-window") == 0)
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KQ"));
    platform::application::setUp();

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    platform::QtPrompter prompter(frame::AppInfo::productName());
    platform::setPrompter(&prompter);
    frame::Startup startup;
    // A start without a command line goes through the login window.
    std::unique_ptr<frame::MDIMainLog> login;
    frame::MDIMainLog::install(login);
    int rc = 1;
    if (startup.run(arguments) != frame::Startup::Outcome::Ended)
        rc = QApplication::exec();
    platform::setPrompter(nullptr);
    return rc;
}
