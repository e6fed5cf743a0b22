#include "platform/Application.h"

#include "platform/TextWidth.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QThreadPool>
#include <QTranslator>

namespace platform::application {

namespace {

// Debian's fonts-dejavu-core and fonts-liberation.
const char *const FontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf",
};

bool g_fontsLoaded = false;
bool g_translationsLoaded = false;

bool loadFonts()
{
    bool all = true;
    for (const char *file : FontFiles)
        all = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 && all;
    // The families the windows and reports name, as metric twins of the loaded files.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), fontFamily());
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont font(fontFamily(), fontPointSize());
    // Horizontal metrics unhinted whatever the machine's font configuration says.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QApplication::setFont(font);
    return all;
}

bool loadTranslations()
{
    // Qt's own Brazilian Portuguese texts (Debian's qt6-translations-l10n).
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

QString fontFamily()
{
    return QStringLiteral("DejaVu Sans");
}

int fontPointSize()
{
    return 9;
}

void setUp()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        g_fontsLoaded = loadFonts();
        textwidth::installGuard();
        // The painter hands each tall gradient fill (a grid's scroll bar) to Qt's shared pool
        // of threads, a slice per thread, and waits for them: waking a thread per slice costs
        // more than the fill, several milliseconds a repaint. The program gives that pool no
        // other work, so one thread serves it.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    }
    g_translationsLoaded = loadTranslations();
}

bool fontsLoaded()
{
    return g_fontsLoaded;
}

bool translationsLoaded()
{
    return g_translationsLoaded;
}

} // namespace platform::application
