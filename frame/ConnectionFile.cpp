#include "frame/ConnectionFile.h"

#include "frame/Blanks.h"
#include "platform/Prompter.h"
#include "services/ProgramSettings.h"
#include "services/Scrambler.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace frame {

namespace {

const QString kServerKey = QStringLiteral("Servidor de Dados SQL");
const QString kConnectionKey = QStringLiteral("String de Conexão");
const QString kSeparatorKey = QStringLiteral("Separador Decimal");
const QString kRoutinesKey = QStringLiteral("Rotinas Específicas");

// The items of the file, read as a comma-separated input: an item ends at a comma or at the end
// of a line; an item that starts with a double quote runs to the closing quote (commas
// included) and loses its quotes, and whatever follows the closing quote up to the next comma
// or line end is dropped.
QStringList readItems(const QString &content)
{
    QStringList items;
    const qsizetype n = content.size();
    qsizetype i = 0;
    auto atItemEnd = [&](qsizetype pos) {
        return pos >= n || content[pos] == QLatin1Char(',') || content[pos] == QLatin1Char('\r')
               || content[pos] == QLatin1Char('\n');
    };
    while (i < n) {
        QString item;
        if (content[i] == QLatin1Char('"')) {
            ++i;
            while (i < n && content[i] != QLatin1Char('"') && content[i] != QLatin1Char('\r')
                   && content[i] != QLatin1Char('\n'))
                item += content[i++];
            while (!atItemEnd(i))
                ++i;
        } else {
            while (!atItemEnd(i))
                item += content[i++];
        }
        items << item;
        if (i < n && content[i] == QLatin1Char('\r') && i + 1 < n && content[i + 1] == QLatin1Char('\n'))
            ++i;
        ++i;   // past the comma or the line end
    }
    return items;
}

} // namespace

ConnectionFileStatus readConnectionFile(const QString &path, ConnectionSettings &inOut)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ConnectionFileStatus::Unreadable;
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty()) {
        platform::prompter().message(QStringLiteral("Arquivo inválido"), platform::Prompter::Icon::None);
        return ConnectionFileStatus::Empty;
    }
    const QString key = services::scramblerKey();
    if (key.isEmpty())
        return ConnectionFileStatus::NoScramblerKey;
    const auto alphabets = modCode::ScramblerAlphabets::fromKey(key);

    // A connection file is text: a file that is not (a binary file, one cut in the middle of a
    // character) is damaged, whatever keys its bytes may happen to spell.
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString content = decode(bytes);
    if (decode.hasError() || content.contains(QChar(0)))
        return ConnectionFileStatus::Damaged;

    ConnectionSettings read = inOut;
    bool anyKey = false;
    for (const QString &item : readItems(content)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = item.left(eq);
        QString *target = nullptr;
        if (name == kServerKey)
            target = &read.serverType;
        else if (name == kConnectionKey)
            target = &read.connectionString;
        else if (name == kSeparatorKey)
            target = &read.decimalSeparator;
        else if (name == kRoutinesKey)
            target = &read.specificRoutines;
        if (!target)
            continue;
        anyKey = true;
        const QString value = item.mid(eq + 1);
        *target = modCode::ScrambleText(value, int(value.size()), 2, alphabets);
    }
    if (!anyKey)
        return ConnectionFileStatus::Damaged;
    inOut = read;
    return ConnectionFileStatus::Read;
}

QString connectionFileProblem(ConnectionFileStatus status, const QString &path)
{
    switch (status) {
    case ConnectionFileStatus::Unreadable:
        return QStringLiteral("Não foi possível ler o arquivo de conexão %1.").arg(path);
    case ConnectionFileStatus::NoScramblerKey:
        return QStringLiteral("O arquivo de configurações do programa (%1) não tem a chave das "
                              "conexões; o arquivo de conexão %2 não pode ser lido.")
            .arg(services::settingsFilePath(), path);
    case ConnectionFileStatus::Damaged:
        return QStringLiteral("O arquivo de conexão %1 está danificado: não contém as configurações da "
                              "conexão (servidor, string de conexão, separador decimal).")
            .arg(path);
    case ConnectionFileStatus::Empty:
        return QStringLiteral("Arquivo inválido");
    case ConnectionFileStatus::Read:
        break;
    }
    return {};
}

bool writeConnectionFile(const QString &path, const ConnectionSettings &s, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString key = services::scramblerKey();
    if (key.isEmpty())
        return fail(QStringLiteral("O arquivo de configurações do programa (%1) não tem a chave das "
                                   "conexões; o arquivo de conexão %2 não foi gravado.")
                        .arg(services::settingsFilePath(), path));
    const auto alphabets = modCode::ScramblerAlphabets::fromKey(key);

    QString text;
    auto line = [&](const QString &name, const QString &value) {
        text += name + QLatin1Char('=')
                + modCode::ScrambleText(value, int(value.size()), 1, alphabets)
                + QLatin1String("\r\n");
    };
    line(kServerKey, s.serverType);
    line(kConnectionKey, s.connectionString);
    line(kSeparatorKey, s.decimalSeparator);
    line(kRoutinesKey, s.specificRoutines);

    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QSaveFile file(path);
    // The new content is written to a temporary file that is made owner-only before it receives
    // anything, then put in place of the old file.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly))
        return fail(QStringLiteral("Não foi possível gravar o arquivo de conexão %1.").arg(path));
    file.write(text.toUtf8());
    if (!file.commit() || !QFile::setPermissions(path, ownerOnly))
        return fail(QStringLiteral("Não foi possível gravar o arquivo de conexão %1.").arg(path));
    return true;
}

bool isConfigurationFile(const ConnectionSettings &settings)
{
    return trimBlanks(settings.connectionString) == QLatin1String("ZUVKQ");
}

} // namespace frame
