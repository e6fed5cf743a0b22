#pragma once

#include <QWidget>

namespace frame {

// The splash window shown while the login window opens: white, without caption, half the
// screen wide and a third high, centred, with the product and its version at the top right.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);
    // "Zuv/KQ - Custos Industriais 1.17" for version 1.1 revision 7.
    static QString versionLine();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace frame
