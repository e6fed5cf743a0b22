// kq_demo: creates the demo database (and, on request, its connection file) from the schema in
// the program folder.
//
//   kq_demo --out FILE [--force] [--items N] [--transactions N] [--seed S] [--ini FILE]

#include "db/DemoGenerator.h"
#include "frame/AppInfo.h"
#include "frame/ConnectionFile.h"
#include "frame/MenuTree.h"
#include "frame/ModConecPassword.h"
#include "services/ProgramSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "kq_demo: %s\n", qPrintable(message));
    return 1;
}

// Writes the connection file of the demo: the embedded store, named relative to the program
// folder, in the SQLSERVER dialect. The scrambler key comes from the settings file of the
// connection file's folder, which gets a fresh random key when it has none.
bool writeDemoConnectionFile(const QString &iniPath, const QString &dbFile, QString *error)
{
    const QString folder = QFileInfo(iniPath).absolutePath();
    if (!services::ensureScramblerKey(folder)) {
        *error = QStringLiteral("cannot write the settings file %1").arg(services::settingsFilePath(folder));
        return false;
    }
    services::setScramblerKeyInMemory(services::readScramblerKey(folder));
    frame::ConnectionSettings settings;
    settings.serverType = QStringLiteral("SQLSERVER");
    settings.connectionString = QStringLiteral("SQLITE;DATABASE=") + QFileInfo(dbFile).fileName();
    settings.decimalSeparator = QStringLiteral(".");
    settings.specificRoutines = QString();
    const bool ok = frame::writeConnectionFile(iniPath, settings, error);
    services::setScramblerKeyInMemory(QString());
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates the KQ demo database."));
    parser.addHelpOption();
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("Database file to create."), QStringLiteral("file"));
    const QCommandLineOption forceOpt(QStringLiteral("force"), QStringLiteral("Replace existing files."));
    const QCommandLineOption itemsOpt(QStringLiteral("items"), QStringLiteral("Number of items (300)."), QStringLiteral("n"), QStringLiteral("300"));
    const QCommandLineOption txOpt(QStringLiteral("transactions"), QStringLiteral("Number of stock transactions (50000)."),
                                   QStringLiteral("n"), QStringLiteral("50000"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Random seed (1)."), QStringLiteral("s"), QStringLiteral("1"));
    const QCommandLineOption iniOpt(QStringLiteral("ini"), QStringLiteral("Also write the demo connection file."), QStringLiteral("file"));
    parser.addOptions({outOpt, forceOpt, itemsOpt, txOpt, seedOpt, iniOpt});
    parser.process(app);

    if (!parser.isSet(outOpt) || parser.value(outOpt).isEmpty())
        return fail(QStringLiteral("--out FILE is required"));
    bool okItems = false, okTx = false, okSeed = false;
    demo::Options options;
    options.outFile = QFileInfo(parser.value(outOpt)).absoluteFilePath();
    options.items = parser.value(itemsOpt).toInt(&okItems);
    options.transactions = parser.value(txOpt).toLongLong(&okTx);
    options.seed = parser.value(seedOpt).toULongLong(&okSeed);
    if (!okItems || options.items < 1 || options.items > 1000000)
        return fail(QStringLiteral("--items must be a number from 1 to 1000000"));
    if (!okTx || options.transactions < 0 || options.transactions > 100000000)
        return fail(QStringLiteral("--transactions must be a number from 0 to 100000000"));
    if (!okSeed)
        return fail(QStringLiteral("--seed must be a non-negative number"));
    options.schemaFile = QCoreApplication::applicationDirPath() + QStringLiteral("/schema.sql");
    options.programTitle = frame::AppInfo::title();
    for (const frame::MenuEntry &e : frame::menuTree())
        if (e.code != 0 && e.name.startsWith(QLatin1String("MNU"), Qt::CaseInsensitive))
            options.catalogue.push_back({QString::number(e.code), e.caption, e.name});

    const bool force = parser.isSet(forceOpt);
    if (QFileInfo::exists(options.outFile)) {
        if (!force)
            return fail(QStringLiteral("%1 exists; use --force to replace it").arg(options.outFile));
        for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
            const QString f = options.outFile + QLatin1String(suffix);
            if (QFileInfo::exists(f) && !QFile::remove(f))
                return fail(QStringLiteral("cannot remove %1").arg(f));
        }
    }

    // The demo users' passwords, scrambled with the password settings of the program folder
    // (the connection file's folder, else the database's), which get fresh random values when
    // they have none.
    const QString programFolder = QFileInfo(parser.isSet(iniOpt) ? parser.value(iniOpt) : options.outFile).absolutePath();
    if (!ModConec::ensurePasswordSettings(programFolder))
        return fail(QStringLiteral("cannot write the password settings to %1").arg(services::settingsFilePath(programFolder)));
    const ModConec::PasswordSettings passwords = ModConec::readPasswordSettings(programFolder);
    options.adminPassword = ModConec::ScramblePassword(QStringLiteral("ADMIN1"), QStringLiteral("1"), passwords);
    options.demoPassword = ModConec::ScramblePassword(QStringLiteral("DEMO1"), QStringLiteral("1"), passwords);

    QElapsedTimer timer;
    timer.start();
    demo::Summary summary;
    QString error;
    if (!demo::generate(options, &summary, &error))
        return fail(error);
    std::printf("%s: %lld transactions, %lld receipts, %lld stock balances, %d items (%.1f s)\n",
                qPrintable(options.outFile), static_cast<long long>(summary.transactions),
                static_cast<long long>(summary.receipts), static_cast<long long>(summary.balances), options.items,
                double(timer.elapsed()) / 1000.0);

    if (parser.isSet(iniOpt)) {
        const QString ini = QFileInfo(parser.value(iniOpt)).absoluteFilePath();
        // An existing connection file is kept (it may have been edited) unless --force.
        if (QFileInfo::exists(ini) && !force) {
            std::printf("%s exists and is kept\n", qPrintable(ini));
        } else {
            if (!writeDemoConnectionFile(ini, options.outFile, &error))
                return fail(error);
            std::printf("%s written\n", qPrintable(ini));
        }
    }
    return 0;
}
