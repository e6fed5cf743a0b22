#pragma once

#include <QString>

namespace services {

// The installation's settings file in the program folder (the executable's folder):
// "<program folder>/ZUVKQ.CFG", an INI file read and written through QSettings and kept readable
// by its owner only. It holds the keys of the program's scramblers, which must never be part of
// the program itself:
//   [Scrambler] Key   the key from which the connection-file scrambler derives its alphabets
// Further groups (the login's password alphabet) live in the same file.

// The executable's folder.
QString programFolder();
// "<folder>/ZUVKQ.CFG"; the program folder when `folder` is empty.
QString settingsFilePath(const QString &folder = {});

// One value of the settings file; empty when the file or the value is missing.
QString readSetting(const QString &folder, const QString &group, const QString &key);
// Writes one value, creating the file (owner read/write only) when missing; false on failure.
bool writeSetting(const QString &folder, const QString &group, const QString &key,
                  const QString &value);

// The scrambler key of the settings file in `folder` (program folder when empty); empty when
// missing.
QString readScramblerKey(const QString &folder = {});
bool writeScramblerKey(const QString &folder, const QString &key);
// Gives the file in `folder` a fresh random key when it has none; an existing key is never
// replaced (connection files scrambled with it would become unreadable). False when the file
// could not be written.
bool ensureScramblerKey(const QString &folder = {});

// The key the scrambler uses: the one set in memory when there is one, otherwise the program
// folder's settings file. Empty when there is none.
QString scramblerKey();
// Sets the key in memory, in place of the settings file (tests); an empty key goes back to the
// file.
void setScramblerKeyInMemory(const QString &key);

} // namespace services
