#pragma once

#include "services/MaintenanceWindow.h"

#include <functional>

namespace admin {

struct ActionHints;
struct TableKey;
class UserScope;

// A maintenance window over the rows of one user (the authorisations, the company permissions):
// the user field above the key. The user field getting the focus or any write of its text re-reads
// the grid; Enter checks the user and moves to the key; F2 and F3 there list users; a write
// re-runs the user check first; F3 in the key field lists the keys already in use. The key
// field's focus does not re-read the grid.
class UserScopedWindow : public services::MaintenanceWindow
{
    Q_OBJECT
public:
    UserScopedWindow(const Options &options, const QString &userHint, QWidget *parent = nullptr);

    UserScope *userScope() const { return m_user; }

    // The options both user windows share (the grid's hint and sort order, an empty grid showing
    // its row, clearing back to the user field, the hint of "Fim"), with the window's table and
    // key, the key box named `keyName` ("txt..." with its label "lbl..."); the window adds its own.
    static Options userOptions(const services::WindowDescription &description, const TableKey &key,
                               const ActionHints &hints, const QString &keyName);

protected:
    // A list F3 shows: its title and its statement, built when F3 is pressed.
    struct F3List
    {
        QString caption;
        std::function<platform::Statement()> sql;
    };
    // The F3 lists of the user field and of the key field.
    void setF3Lists(F3List users, F3List keys);
    // After every read of the grid; `found` tells whether it found rows.
    virtual void gridRead(bool found) { Q_UNUSED(found); }
    // Places the user field; the window calls it before finishUserSetup().
    void placeUserField();
    // Ends the setup: the user field comes before the key and holds the focus.
    void finishUserSetup();
    // The grid's columns: `columns` with the date of the row's last change (its field 3) under
    // `dateHeading` placed at `dateAt`, and last the date's hidden sort key. A click on the date's
    // title sorts by that key, as numbers (it runs backwards, as text columns sort descending
    // first and the date ascending first); on another title, by that column as text.
    void setUserGridColumns(std::vector<GridColumn> columns, int dateAt, const QString &dateHeading);
    // The grid for the user in the field.
    void reloadGrid();
    // The window's grid writer calls it for every row it writes.
    void rowRead() { m_found = true; }

    bool sortRule(int clickedCol, int *keyCol, bool *numeric) override;
    bool scopeRules() override;
    void keyFocused() override;
    void clearExtra() override;
    bool keyPressed(QWidget *control, QKeyEvent *event) override;
    void focusEntered(QWidget *control) override;

private:
    UserScope *m_user = nullptr;
    bool m_found = false;
    int m_dateColumn = -1;
    int m_sortKeyColumn = -1;
    F3List m_userF3;
    F3List m_keyF3;
};

} // namespace admin
