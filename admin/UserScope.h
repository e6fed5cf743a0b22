#pragma once

#include <QObject>
#include <QString>

#include "platform/Statement.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace services {
class ChildWindow;
}

namespace admin {

// The user field of the authorisation and permission windows: "Matrícula" with the user's name
// beside it. Every write of its text re-reads the window's rows (`changed`), except the write of
// a user lookup, which the lookup's Enter then confirms. The check accepts active users of the
// suite only.
class UserScope : public QObject
{
    Q_OBJECT
public:
    UserScope(services::ChildWindow *window, const QString &hint);

    QWidget *panel() const { return m_panel; }
    QLineEdit *edit() const { return m_edit; }
    QLabel *label() const { return m_label; }
    QLabel *nameLabel() const { return m_name; }
    QString user() const;              // the text as it stands
    bool error() const { return m_error; }

    // The check (Enter, or silently before a write): blank refused, then the user padded to 15,
    // in upper case and without apostrophes, its name shown, and an active user required. The
    // label turns red when the user is accepted.
    bool check();
    // Shows a user lookup; the write of the chosen user does not re-read the rows.
    void lookup(const QString &caption, const platform::Statement &sql);
    // The label back to its normal colour.
    void resetLabel();
    void clear();

signals:
    void changed();

private:
    services::ChildWindow *m_window;
    QWidget *m_panel;
    QLabel *m_label;
    QLineEdit *m_edit;
    QLabel *m_name;
    bool m_error = false;
    bool m_lookupWrite = false;
};

} // namespace admin
