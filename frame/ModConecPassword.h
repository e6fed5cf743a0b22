#pragma once

#include <QString>

#include <stdexcept>

// The users' passwords as the suite keeps them in GRLAMATR.AMATR_SENHA: eight characters of the
// password alphabet (the 26 upper-case letters and the 10 digits), scrambled with a key that the
// suite's programs share. The order of the alphabet and the key are settings of the program
// folder's settings file (services/ProgramSettings.h), group [Password]:
//   Alphabet   the 36 characters A-Z and 0-9, each once, in the suite's order
//   Key        8 upper-case letters
// Neither value is ever part of the program itself.
namespace ModConec {

struct PasswordSettings
{
    QString alphabet;   // 36 characters
    QString key;        // 8 upper-case letters

    // The alphabet holds A-Z and 0-9 each exactly once and the key 8 letters A-Z.
    bool isValid() const;
};

// The settings file has no valid password alphabet or key: passwords can be neither checked nor
// scrambled. what() is the message for the user.
class PasswordSettingsMissing : public std::runtime_error
{
public:
    explicit PasswordSettingsMissing(const QString &settingsFile);
};

// The password settings of the settings file in `folder` (as read; check isValid()).
PasswordSettings readPasswordSettings(const QString &folder);
bool writePasswordSettings(const QString &folder, const PasswordSettings &settings);
// Gives the settings file in `folder` a fresh random alphabet order and key when it has no valid
// ones; valid settings are never replaced (stored passwords would stop matching). False when the
// file could not be written.
bool ensurePasswordSettings(const QString &folder);

// The folder whose settings file the functions below read (the program folder until set).
void setPasswordSettingsFolder(const QString &folder);
// The settings in use; throws PasswordSettingsMissing when they are missing or not valid.
PasswordSettings passwordSettings();

// True when the password breaks a rule, after showing the rule's message: blank ("Senha não
// cadastrada. Favor cadastrar a sua senha.") or a character up to the last non-blank one that is
// not in the password alphabet, letter case aside ("Verifique a senha digitada."). False, without
// a message, for a good password. Throws PasswordSettingsMissing.
bool CheckPasswordRules(const QString &password);
bool CheckPasswordRules(const QString &password, const PasswordSettings &settings);

// The stored form of a password: mode "1" scrambles, any other mode unscrambles. The password is
// taken as 8 characters; the key is cut to the length of the trimmed password. Each position
// gives the alphabet character numbered (p + k) mod 36 (scrambling) or (p - k) mod 36, where p is
// the number of the password character (letter case aside) and k that of the key character; a
// blank, a character outside the alphabet or a position past the key's length gives a blank.
// Always 8 characters. Throws PasswordSettingsMissing.
QString ScramblePassword(const QString &password, const QString &mode);
QString ScramblePassword(const QString &password, const QString &mode, const PasswordSettings &settings);

// A typed password as every check takes it: apostrophes blanked, padded with blanks or cut to
// 8, upper case.
QString NormalisePassword(const QString &typed);

} // namespace ModConec
