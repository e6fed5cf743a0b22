#pragma once

#include <QString>
#include <exception>

namespace platform {

// A failure of the database layer (or of a grid or the printer), carrying the number that the
// windows react to, as the original platform numbered them.
class DbError : public std::exception
{
public:
    enum Number : int {
        OutOfMemory = 7,          // a grid out of capacity
        NoCurrentRecord = 3021,   // a move or read on an empty result
        DuplicateKey = 3022,      // an insert refused by a unique key
        DriverFailure = 3146,     // any other driver failure (also a delete refused by references)
        RecordLocked = 3158,      // the database holds the record locked (busy, time-out, serialization)
        PrintCancelled = 32755,   // the print dialog was cancelled
    };

    DbError(int number, QString description, QString source = QStringLiteral("KQ"),
            QString statement = {});

    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    const QString &source() const { return m_source; }
    const QString &statement() const { return m_statement; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QString m_source;
    QString m_statement;
    QByteArray m_what;
};

} // namespace platform
