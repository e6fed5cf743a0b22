/*
 * Lists names and addresses from GRLAMATR in a grid and appends the picked row's address to one of
 * three editable lists. The constructor fills the boxes from the lists it is given, wires the
 * buttons and then loads the grid. The boxes themselves hold the result: picking, typing and
 * clearing all work on their text. Closing emits that text once through listsHandedBack, so the
 * opener has to connect before the window can be closed.
 */
#include "mail/frmMovEMLCx.h"

#include "mail/MailQueue.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/GridHelpers.h"
#include "services/Session.h"
#include "services/ActionButtons.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using platform::FlexGrid;

namespace mail {

namespace {

services::WindowIdentity bookIdentity()
{
    services::WindowIdentity id;
    id.name = QStringLiteral("frmMovEMLCx");
    return id;
}

constexpr int ListWidth = 250;   // what may be typed into a list box

} // namespace

frmMovEMLCx::frmMovEMLCx(const QString &to, const QString &cc, const QString &bcc, QWidget *parent)
    : ChildWindow(bookIdentity(), parent)
{
    setWindowTitle(QStringLiteral("Catalogo de Endereços"));
    auto *layout = new QVBoxLayout(this);
    grdconsulta = new FlexGrid(this);
    grdconsulta->setObjectName(QStringLiteral("grdconsulta"));
    layout->addWidget(grdconsulta, 1);
    auto *lists = new QGridLayout;
    layout->addLayout(lists);
    auto listRow = [&](const char *buttonName, const QString &caption, const char *boxName, const QString &text) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf8(buttonName));
        auto *box = new QPlainTextEdit(text, this);
        box->setObjectName(QString::fromUtf8(boxName));
        box->setTabChangesFocus(true);
        box->setMinimumWidth(420);   // also room for the grid's hint in the hint line
        box->setFixedHeight(box->fontMetrics().lineSpacing() * 3 + 8);
        // Read once, before anything is added: placing the button may raise rowCount, and the box
        // has to land in the same row.
        const int row = lists->rowCount();
        lists->addWidget(b, row, 0, Qt::AlignTop);
        lists->addWidget(box, row, 1);
        setHint(b, QString());
        setHint(box, QString());
        return std::pair{b, box};
    };
    std::tie(cmdPara, txtPara) = listRow("cmdPara", QStringLiteral("&Para >"), "txtPara", to.trimmed());
    std::tie(cmdCC, txtCC) = listRow("cmdCC", QStringLiteral("&Cc >"), "txtCC", cc.trimmed());
    std::tie(cmdCCo, txtCCo) = listRow("cmdCCo", QStringLiteral("Cc&o >"), "txtCCo", bcc.trimmed());
    addHintLine(layout);
    QBoxLayout *buttons = services::AddButtonRow(layout);
    cmdLimpar = services::AddWindowButton(this, buttons, "cmdLimpar", QStringLiteral("&Limpar"),
                                          QStringLiteral("Cancelar a operação em andamento"), [this] {
                                              // Only the boxes are emptied, not the grid. Closing
                                              // after this hands back three empty lists.
                                              for (QPlainTextEdit *box : {txtPara, txtCC, txtCCo})
                                                  box->clear();
                                          });
    cmdVoltar = services::AddWindowButton(this, buttons, "cmdVoltar", QStringLiteral("&Voltar"),
                                          QStringLiteral("Terminar a execução do programa"), [this] { closeWindow(); });
    setHint(grdconsulta, QStringLiteral("E-mails de usuários, selecione a coluna para ordenação. F2-Copia seleção"));

    connect(cmdPara, &QPushButton::clicked, this, [this] { pick(txtPara); });
    connect(cmdCC, &QPushButton::clicked, this, [this] { pick(txtCC); });
    connect(cmdCCo, &QPushButton::clicked, this, [this] { pick(txtCCo); });
    connect(grdconsulta, &FlexGrid::Click, this, &frmMovEMLCx::headerClicked);
    watchControls();
    guarded([this] { loadAddressBook(); });
}

void frmMovEMLCx::showEvent(QShowEvent *event)
{
    ChildWindow::showEvent(event);
    if (m_placed)
        return;
    // Set before the frame is touched: changing the window flags hides the frame, and the show()
    // that follows may bring another show event, which then returns at once.
    m_placed = true;
    // A fixed frame without control box, a quarter of the free room from the screen's top left.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame)) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->show();
    }
    // With a screen of 1920 by 1080 and a frame of 920 by 680, the free room is 1000 by 400 and
    // the frame goes to 250,100. A frame larger than the screen goes to 0 instead of a negative
    // position.
    if (QScreen *screen = frame->screen()) {
        const QSize free = screen->size() - frame->size();
        frame->move(std::max(0, free.width() / 4), std::max(0, free.height() / 4));
    }
}

// The pick buttons stay disabled until at least one record has been read. Widths count too:
// columns of 1000 and 1500 add up to less than 3265, so the second is widened to 2265.
void frmMovEMLCx::loadAddressBook()
{
    for (QPushButton *b : {cmdPara, cmdCC, cmdCCo})
        b->setEnabled(false);
    FlexGrid *g = grdconsulta;
    g->setVisible(false);
    g->setEnabled(false);
    g->setRows(1);
    g->setCols(2);
    g->setFixedRows(1);
    g->setFixedCols(0);
    for (int c = 0; c < 2; ++c) {
        g->setColWidth(c, 0);
        ModAjuG::FitFormCell(1, this, 0, c, FlexGrid::AlignLeftCenter, c == 0 ? QStringLiteral("Nome") : QStringLiteral("Endereço"));
        g->setTextMatrix(0, c, c == 0 ? QStringLiteral("Nome") : QStringLiteral("Endereço"));
    }
    // An address of blanks only is left out, and so is a NULL one, since NULL <> ? is not true in
    // SQL. Without ORDER BY the rows come in whatever order the database gives.
    auto rs = services::session().db().openRecordset({
        QStringLiteral("SELECT AMATR_NOME, AMATR_EMAIL FROM GRLAMATR WHERE AMATR_EMAIL <> ?"),
        {QString(Width::De, QLatin1Char(' '))}});
    int row = 0;
    for (; !rs.eof(); rs.moveNext()) {
        g->setRows(++row + 1);
        for (int c = 0; c < 2; ++c) {
            const QString text = rs.text(c);
            ModAjuG::FitFormCell(1, this, row, c, FlexGrid::AlignLeftCenter, text);
            g->setTextMatrix(row, c, text);
        }
    }
    // The placeholder gives the grid a data row, while the disabled buttons keep it from being
    // picked.
    if (row == 0) {
        g->setRows(2);
        ModAjuG::FitFormCell(1, this, 1, 0, FlexGrid::AlignLeftCenter, QStringLiteral("Sem Contatos"));
        g->setTextMatrix(1, 0, QStringLiteral("Sem Contatos"));
    } else {
        for (QPushButton *b : {cmdPara, cmdCC, cmdCCo})
            b->setEnabled(true);
    }
    // Narrow lists still fill the grid's width.
    if (g->ColWidth(0) + g->ColWidth(1) <= 3264)
        g->setColWidth(1, 3265 - g->ColWidth(0));
    // Row 1 exists in both cases, so pick has a valid row before the user clicks one.
    g->setRow(1);
    g->setCol(0);
    g->setVisible(true);
    g->setEnabled(true);
}

// Appends to the list as it stands now, typed changes included. The title row and a row outside
// the grid are ignored.
void frmMovEMLCx::pick(QPlainTextEdit *list)
{
    const int row = grdconsulta->Row();
    if (row < 1 || row >= grdconsulta->Rows())
        return;
    list->setPlainText(AppendAddress(list->toPlainText(), grdconsulta->TextMatrix(row, 1).trimmed()));
}

void frmMovEMLCx::headerClicked()
{
    if (grdconsulta->MouseRow() != 0 || grdconsulta->MouseCol() < 0 || grdconsulta->Rows() < 2)
        return;
    ModAjuG::SortByHeader(grdconsulta, grdconsulta->MouseCol(), ModAjuG::SortKind::Text, m_sortDescending);
}

// With 250 characters in the box a printable key is swallowed. With a selection it passes, because
// it replaces text, and so do keys without printable text, such as Backspace.
bool frmMovEMLCx::keyPressed(QWidget *control, QKeyEvent *event)
{
    // Typing stops at the list's width; picking may go past it.
    if (auto *box = qobject_cast<QPlainTextEdit *>(control))
        if (!event->text().isEmpty() && event->text().at(0).isPrint() && !box->textCursor().hasSelection()
            && box->toPlainText().size() >= ListWidth)
            return true;
    return false;
}

// The base class decides first, as it may refuse the close. The flag keeps a second close event
// from emitting the lists again.
void frmMovEMLCx::closeEvent(QCloseEvent *event)
{
    ChildWindow::closeEvent(event);
    if (!event->isAccepted() || m_handedBack)
        return;
    m_handedBack = true;
    emit listsHandedBack(txtPara->toPlainText().trimmed(), txtCC->toPlainText().trimmed(), txtCCo->toPlainText().trimmed());
}

} // namespace mail
