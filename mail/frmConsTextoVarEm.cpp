/*
 * Builds a fixed-size dialog that shows one text read-only and closes on Enter. The constructor
 * converts the text once and makes the dialog the event filter of its text box. From then on
 * eventFilter swaps the text colour as the focus comes and goes, and turns Enter into accept. view
 * wraps construction and exec, so it returns only when the dialog has closed.
 */
#include "mail/frmConsTextoVarEm.h"

#include "services/BusyPointer.h"
#include "services/FieldBehaviour.h"
#include "services/ModConverte.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace mail {

frmConsTextoVarEm::frmConsTextoVarEm(const QString &caption, const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsTextoVarEm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(caption);
    const services::BusyPointer busy;
    auto *layout = new QVBoxLayout(this);
    txtObservacoes = new QPlainTextEdit(this);
    txtObservacoes->setObjectName(QStringLiteral("txtObservações"));
    txtObservacoes->setReadOnly(true);
    txtObservacoes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtObservacoes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtObservacoes->setFont(QFont(QStringLiteral("Courier New"), 8));
    QString shown = text;
    // shown is a separate copy, so the caller's text stays as it was.
    txtObservacoes->setPlainText(ModConverte::CtrlToSpace(shown));
    layout->addWidget(txtObservacoes, 1);
    cmdFim = new QPushButton(QStringLiteral("&Voltar"), this);
    cmdFim->setObjectName(QStringLiteral("cmdFim"));
    cmdFim->setDefault(true);
    cmdFim->setAutoDefault(true);
    layout->addWidget(cmdFim, 0, Qt::AlignHCenter);
    connect(cmdFim, &QPushButton::clicked, this, &QDialog::accept);
    txtObservacoes->installEventFilter(this);
    resize(600, 360);
    setFixedSize(size());
    // rect() starts at 0,0, so its centre is the offset from the window's corner to its middle. On
    // a 1920 by 1080 screen at 0,0 the two centres are 959,539 and 299,179, which puts the corner
    // at 660,360.
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmConsTextoVarEm::view(const QString &caption, const QString &text, QWidget *caller)
{
    frmConsTextoVarEm viewer(caption, text, caller);
    viewer.exec();
}

// Only the Text role changes in the copied palette; the background keeps its colour.
void frmConsTextoVarEm::setTextColour(const QColor &colour)
{
    QPalette p = txtObservacoes->palette();
    p.setColor(QPalette::Text, colour);
    txtObservacoes->setPalette(p);
}

bool frmConsTextoVarEm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtObservacoes) {
        // The shared focus look; the hint (a blank) goes to the hint line of the window that
        // opened the viewer, which has one.
        if (event->type() == QEvent::FocusIn) {
            setTextColour(QColor::fromRgb(ModCMDFoc::FocusColorRgb));
            txtObservacoes->selectAll();
            if (parentWidget())
                if (auto *hint = parentWidget()->findChild<QLabel *>(QStringLiteral("lblComentário")))
                    hint->setText(QStringLiteral(" "));
        } else if (event->type() == QEvent::FocusOut) {
            setTextColour(Qt::black);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                accept();
                // true ends the key press here; other events, even those handled above, go on to
                // the base class.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mail
