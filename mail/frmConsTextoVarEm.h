#pragma once

#include <QDialog>

class QColor;
class QPlainTextEdit;
class QPushButton;

namespace mail {

// The long-text viewer: one text in a read-only box under a title, every character below
// code 32 shown as a blank so that the text wraps at the box's edge. Modal, centred on the
// screen; Esc, Enter and "&Voltar" close it. It is handed the text, never a statement.
class frmConsTextoVarEm : public QDialog
{
    Q_OBJECT
public:
    frmConsTextoVarEm(const QString &caption, const QString &text, QWidget *parent = nullptr);

    // Shows the viewer modally over the window that calls it.
    static void view(const QString &caption, const QString &text, QWidget *caller);

    QPlainTextEdit *txtObservacoes;
    QPushButton *cmdFim;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setTextColour(const QColor &colour);
};

} // namespace mail
