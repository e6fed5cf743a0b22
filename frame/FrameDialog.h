#pragma once

#include <QDialog>

class QEvent;
class QLabel;
class QPushButton;

namespace frame {

// What the frame's small dialogs (the password change, the connection-file editor) share:
// "&Fim", the comment line that shows the hints (lblComentário), and Enter on a button
// clicking it.
class FrameDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    // Makes "&Fim" (no auto default) and the comment line; each dialog places them.
    void makeFimButton();
    void makeCommentLine();
    // Whether the event is a press of Enter (either key).
    static bool isEnterPress(const QEvent *event);
    // Enter on a button clicks it: true when `w` is a button.
    static bool clickButton(QWidget *w);

    QPushButton *cmdFim = nullptr;
    QLabel *lblComentario = nullptr;
};

} // namespace frame
