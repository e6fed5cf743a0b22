#pragma once

#include <QString>

namespace frame {

// The four values of a connection file, unscrambled.
struct ConnectionSettings
{
    QString serverType;        // "Servidor de Dados SQL"
    QString connectionString;  // "String de Conexão"
    QString decimalSeparator;  // "Separador Decimal"
    QString specificRoutines;  // "Rotinas Específicas"
};

enum class ConnectionFileStatus {
    Read,            // the file was read; the keys it holds were set
    Empty,           // empty from its first byte: "Arquivo inválido" was shown, nothing set
    Unreadable,      // missing or not readable: nothing set, nothing shown
    NoScramblerKey,  // the settings file has no scrambler key: nothing set, nothing shown
    Damaged,         // not text, or none of its items carries one of the four keys: nothing set,
                     // nothing shown
};

// Reads a connection file into `inOut`. Each comma-separated item of the file whose text before
// its first "=" is exactly one of the four key names sets that value (unscrambled); the last
// occurrence of a key wins and a key missing from the file leaves its value as it was.
ConnectionFileStatus readConnectionFile(const QString &path, ConnectionSettings &inOut);
// A message for the caller to show for a status other than Read and Empty.
QString connectionFileProblem(ConnectionFileStatus status, const QString &path);

// Writes the four lines of a connection file (UTF-8, CRLF, values scrambled, readable and
// writable by the owner only). False with `error` set when there is no scrambler key or the file
// could not be written.
bool writeConnectionFile(const QString &path, const ConnectionSettings &s, QString *error = nullptr);

// A configuration file names the program ("ZUVKQ") as its connection string.
bool isConfigurationFile(const ConnectionSettings &settings);

} // namespace frame
