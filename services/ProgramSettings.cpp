/*
 * Reads and writes single values of an INI file and looks after the random key stored in it. Reads
 * go to the file on each call, and writes pass through writeSetting, which leaves the file
 * owner-only. scramblerKey prefers a key held in a process-wide static, so setting that one hides
 * the file's key until it is emptied.
 */
#include "services/ProgramSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

namespace services {

namespace {

const QString kScramblerGroup = QStringLiteral("Scrambler");
const QString kKeyName = QStringLiteral("Key");
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString &keyInMemory()
{
    static QString key;
    return key;
}

QString folderOrProgram(const QString &folder)
{
    return folder.isEmpty() ? programFolder() : folder;
}

} // namespace

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString settingsFilePath(const QString &folder)
{
    return QDir(folderOrProgram(folder)).filePath(QStringLiteral("ZUVKQ.CFG"));
}

QString readSetting(const QString &folder, const QString &group, const QString &key)
{
    const QString path = settingsFilePath(folder);
    if (!QFile::exists(path))
        return {};
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(group + QLatin1Char('/') + key).toString();
}

bool writeSetting(const QString &folder, const QString &group, const QString &key,
                  const QString &value)
{
    const QString path = settingsFilePath(folder);
    // Create the file owner-only before QSettings writes it: its rewrite keeps the permissions
    // of an existing file, so the key is never readable by others, not even for a moment.
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly, kOwnerOnly))
            return false;
        file.close();
    }
    {
        // The block ends the QSettings object before the permissions are set, so no later flush of
        // its own follows. sync() forces the write now, which makes status() report a failed one.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(group + QLatin1Char('/') + key, value);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    // This also narrows a file that already existed with wider permissions.
    return QFile::setPermissions(path, kOwnerOnly);
}

QString readScramblerKey(const QString &folder)
{
    return readSetting(folder, kScramblerGroup, kKeyName);
}

bool writeScramblerKey(const QString &folder, const QString &key)
{
    return writeSetting(folderOrProgram(folder), kScramblerGroup, kKeyName, key);
}

bool ensureScramblerKey(const QString &folder)
{
    if (!readScramblerKey(folder).isEmpty())
        return true;
    // Eight 32-bit words are 32 bytes, which toHex turns into a key of 64 characters.
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    const QString key = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
    // Reading the key back confirms that the file really returns what was written.
    return writeScramblerKey(folder, key) && readScramblerKey(folder) == key;
}

QString scramblerKey()
{
    if (!keyInMemory().isEmpty())
        return keyInMemory();
    return readScramblerKey();
}

void setScramblerKeyInMemory(const QString &key)
{
    keyInMemory() = key;
}

} // namespace services
