#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace platform {
class DbError;
}

namespace frame {

// The user's window arrangement: whether the child windows cascade whenever one is opened from
// the menu (PARAMKQAMB.AMBTELAS "S") or each new one goes to the top left ("N").
class frmTabAmb : public QWidget
{
    Q_OBJECT
public:
    explicit frmTabAmb(QWidget *parent = nullptr);

    QCheckBox *chkAmbTelas = nullptr;
    QPushButton *cmdAlterar = nullptr;
    QPushButton *cmdFim = nullptr;

private:
    void load();
    void alterar();
    // A failed write: the locked-record warning (and the window closes), or the unexpected path.
    void writeFailed(const platform::DbError &e);
    void closeWindow();
};

} // namespace frame
