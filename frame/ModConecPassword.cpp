/*
 * Checks typed passwords and converts them to and from their stored form by moving each character
 * along a shuffled alphabet, by a distance that the key gives. The alphabet and key come from the
 * settings file: ensurePasswordSettings creates them, and passwordSettings reads and validates
 * them at each call. The overloads without a settings argument fetch them that way and pass them
 * on. The one piece of shared state is the folder held by settingsFolder().
 */
#include "frame/ModConecPassword.h"

#include "frame/Blanks.h"
#include "platform/Prompter.h"
#include "services/ModConverte.h"
#include "services/ProgramSettings.h"
#include "services/modCode.h"

#include <QRandomGenerator>

#include <algorithm>

namespace ModConec {

namespace {

const QString kGroup = QStringLiteral("Password");
const QString kAlphabet = QStringLiteral("Alphabet");
const QString kKey = QStringLiteral("Key");
constexpr int kAlphabetSize = 36;
constexpr int kLength = 8;

// An empty folder means that none was set; passwordSettings then takes the program folder.
QString &settingsFolder()
{
    static QString folder;
    return folder;
}

QString sortedAlphabet()
{
    return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}


} // namespace

bool PasswordSettings::isValid() const
{
    if (alphabet.size() != kAlphabetSize || key.size() != kLength)
        return false;
    // Two strings of equal length that match once sorted hold the same characters equally often,
    // so one comparison finds both missing and repeated ones. The expected text is sorted too,
    // since it is written letters first while digits have the lower character codes.
    QString sorted = alphabet;
    std::sort(sorted.begin(), sorted.end());
    QString expected = sortedAlphabet();
    std::sort(expected.begin(), expected.end());
    if (sorted != expected)
        return false;
    // With A-Z alone in the key, each key character is sure to have a place in a valid alphabet.
    for (QChar c : key)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return false;
    return true;
}

// The message is stored as UTF-8, so what() has to be converted back as UTF-8 to keep its accents.
PasswordSettingsMissing::PasswordSettingsMissing(const QString &settingsFile)
    : std::runtime_error(QStringLiteral("O arquivo de configurações do programa (%1) não tem o alfabeto e a "
                                        "chave das senhas; as senhas não podem ser verificadas.")
                             .arg(settingsFile)
                             .toStdString())
{
}

PasswordSettings readPasswordSettings(const QString &folder)
{
    return {services::readSetting(folder, kGroup, kAlphabet), services::readSetting(folder, kGroup, kKey)};
}

bool writePasswordSettings(const QString &folder, const PasswordSettings &settings)
{
    // The key is not written when writing the alphabet fails.
    return services::writeSetting(folder, kGroup, kAlphabet, settings.alphabet)
           && services::writeSetting(folder, kGroup, kKey, settings.key);
}

bool ensurePasswordSettings(const QString &folder)
{
    if (readPasswordSettings(folder).isValid())
        return true;
    auto *random = QRandomGenerator::system();
    PasswordSettings fresh;
    fresh.alphabet = sortedAlphabet();
    // A Fisher-Yates shuffle: bounded() excludes its limit, so i = 35 draws a partner from 0 to
    // 35, i = 34 from 0 to 34, and so on. A character may be swapped with itself, which keeps
    // every order equally likely.
    for (qsizetype i = fresh.alphabet.size() - 1; i > 0; --i)
        std::swap(fresh.alphabet[i], fresh.alphabet[qsizetype(random->bounded(quint32(i + 1)))]);
    for (int i = 0; i < kLength; ++i)
        fresh.key += QChar(u'A' + char16_t(random->bounded(26)));
    if (!writePasswordSettings(folder, fresh))
        return false;
    // The values are read back and compared, so success means that the file really returns what
    // was written.
    const PasswordSettings back = readPasswordSettings(folder);
    return back.alphabet == fresh.alphabet && back.key == fresh.key;
}

void setPasswordSettingsFolder(const QString &folder)
{
    settingsFolder() = folder;
}

PasswordSettings passwordSettings()
{
    const QString folder = settingsFolder().isEmpty() ? services::programFolder() : settingsFolder();
    PasswordSettings s = readPasswordSettings(folder);
    if (!s.isValid())
        throw PasswordSettingsMissing(services::settingsFilePath(folder));
    return s;
}

bool CheckPasswordRules(const QString &password)
{
    return CheckPasswordRules(password, passwordSettings());
}

bool CheckPasswordRules(const QString &password, const PasswordSettings &settings)
{
    if (frame::trimBlanks(password).isEmpty()) {
        platform::prompter().message(QStringLiteral("Senha não cadastrada. Favor cadastrar a sua senha."),
                                     platform::Prompter::Icon::Warning);
        return true;
    }
    // Only trailing blanks are forgiven. "AB  " is checked up to B, while the blank inside "A B"
    // is looked up and refused, as a valid alphabet holds no blank.
    qsizetype last = password.size();
    while (last > 0 && password[last - 1] == QLatin1Char(' '))
        --last;
    for (qsizetype i = 0; i < last; ++i) {
        if (!settings.alphabet.contains(password[i].toUpper())) {
            platform::prompter().message(QStringLiteral("Verifique a senha digitada."),
                                         platform::Prompter::Icon::Warning);
            return true;
        }
    }
    return false;
}

QString ScramblePassword(const QString &password, const QString &mode)
{
    return ScramblePassword(password, mode, passwordSettings());
}

QString ScramblePassword(const QString &password, const QString &mode, const PasswordSettings &settings)
{
    const QString text = modCode::PadKey(password, kLength);
    // A three-character password uses three key characters; the rest of the key becomes blanks,
    // and the loop leaves those positions blank.
    const QString key = modCode::PadKey(settings.key.left(frame::trimBlanks(text).size()), kLength);
    const bool scramble = mode == QLatin1String("1");
    QString out(kLength, QLatin1Char(' '));
    for (int i = 0; i < kLength; ++i) {
        if (text[i] == QLatin1Char(' ') || key[i] == QLatin1Char(' '))
            continue;
        const qsizetype p = settings.alphabet.indexOf(text[i].toUpper());
        const qsizetype k = settings.alphabet.indexOf(key[i]);
        if (p < 0 || k < 0)
            continue;
        // With p = 30 and k = 10, scrambling gives 40 % 36 = 4, and unscrambling gives (4 - 10 +
        // 36) % 36 = 30 again. The added 36 keeps the difference from going negative, which %
        // would not correct.
        out[i] = settings.alphabet[scramble ? (p + k) % kAlphabetSize : (p - k + kAlphabetSize) % kAlphabetSize];
    }
    return out;
}

QString NormalisePassword(const QString &typed)
{
    QString text = typed;
    ModConverte::AposToSpace(text);
    // Padding comes after toUpper() because upper-casing can lengthen a text ("ß" becomes "SS");
    // the result still has 8 characters.
    return modCode::PadKey(text.toUpper(), kLength);
}

} // namespace ModConec
