/*
 * Builds and fills two modal lists that take their title and query from the session: a code lookup
 * and an item log. ListDialog lays out the shared frame and calls the derived fill() on the first
 * show; each fill() passes callbacks to fillList, shows the grid if rows arrived and clears
 * m_firstFill. The caption must be in the session before a dialog is constructed and the query
 * before it shows, as ShowLookup arranges.
 */
#include "services/LookupDialog.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/ErrorReport.h"
#include "services/Session.h"
#include "services/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace services {

using platform::DbError;
using platform::FlexGrid;

namespace {

const QString CapacityMessage =
    QStringLiteral("Informação selecionada excede a capacidade da consulta, não será mostrada toda a informação");

// The free space is divided by the divisor, so 2 centres: a 500-pixel window on a 1920-pixel
// screen goes to x = 710. The window's size has to be set first.
void centre(QWidget *w, int divisorX = 2, int divisorY = 2)
{
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        w->move((r.width() - w->width()) / divisorX, (r.height() - w->height()) / divisorY);
    }
}

} // namespace

// ---------------------------------------------------------------- the shared list

ListDialog::ListDialog(const char *name, const QString &cancelCaption, const QString &message, bool busyWhileBuilt,
                       QWidget *parent)
    : PickerDialog(parent)
{
    setObjectName(QString::fromLatin1(name));
    // Events are processed so that the pointer changes at once. This constructor does not end the
    // busy state; a derived class that passes true has to, as LookupDialog does.
    if (busyWhileBuilt) {
        busy(true);
        QApplication::processEvents();
    }
    setFixedSize(px(7035), px(4710));
    setWindowTitle(session().LookupCaption);

    cmdFim = new QPushButton(cancelCaption, this);
    cmdFim->setObjectName(QStringLiteral("cmdFim"));
    cmdFim->setGeometry(px(6000), px(4200), px(950), px(450));
    cmdFim->setDefault(true);
    connect(cmdFim, &QPushButton::clicked, this, &QDialog::reject);

    m_grid->setGeometry(0, 0, px(7050), px(4155));
    m_grid->setVisible(false);   // shown once filled
    lblMensagem = new QLabel(message, this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setGeometry(px(75), px(4283), px(5850), px(285));
    m_hint->setGeometry(0, height() + 10, 10, 10);   // below the visible area

    setTabOrder(cmdFim, m_grid);
    installKeyPreview();
    centre(this);
}

void ListDialog::showEvent(QShowEvent *event)
{
    PickerDialog::showEvent(event);
    // The list is filled when "Cancelar" first gets the focus, that is when the dialog shows.
    cmdFim->setFocus();
    // fill() is pure virtual, so it cannot run from the constructor; the flag keeps a second show
    // from filling again.
    if (m_firstFill)
        fill();
}

// ---------------------------------------------------------------- frmGridAll

LookupDialog::LookupDialog(QWidget *parent)
    : ListDialog("frmGridAll", QStringLiteral("&Cancelar"),
                 QStringLiteral("Para escolher clique duas vezes, para ordenar selecione a coluna desejada."), true, parent)
{
    lblMensagem->setFrameShape(QFrame::Box);
    busy(false);
}

void LookupDialog::fill()
{
    busy(true);
    FlexGrid *g = m_grid;
    int codeCol = -1;
    int nameCol = -1;
    const FillResult result = fillList(
        session().LookupSql,
        [&](const platform::Recordset &rs) {
            g->setCols(2);
            if (g->FormatString().isEmpty())
                g->setFormatString(QStringLiteral("<Código|<Descricão"));
            // An empty result has no row to read, so the columns are not looked up and both
            // indexes stay at -1.
            if (rs.eof())
                return;
            codeCol = rs.indexOf(QStringLiteral("Codigo"));
            nameCol = rs.indexOf(QStringLiteral("NOME"));
            // A query that lacks one of the two columns stops here instead of reading the rows
            // with index -1.
            if (codeCol < 0 || nameCol < 0)
                throw DbError(DbError::DriverFailure, QStringLiteral("Item not found in this collection."),
                              QStringLiteral("DAO.Fields"), session().LookupSql.sql);
        },
        [&](const platform::Recordset &rs, int r) {
            const QString code = rs.text(codeCol);
            const QVariant name = rs.value(nameCol);
            fitCell(r, 0, FlexGrid::AlignLeftCenter, code);
            // A null name does not widen the column and is stored as one blank.
            if (!name.isNull())
                fitCell(r, 1, FlexGrid::AlignLeftCenter, name.toString());
            g->setTextMatrix(r, 0, code);
            g->setTextMatrix(r, 1, name.isNull() ? QStringLiteral(" ") : name.toString());
        },
        CapacityMessage);
    if (result != FillResult::Failed && g->Rows() > 1) {
        g->setFixedRows(1);
        g->setRow(1);
        g->setCol(0);
        // The name column takes the slack up to 6500 twips: with widths of 1500 and 2000 it
        // becomes 5000. Wider lists are not shrunk.
        if (g->ColWidth(0) + g->ColWidth(1) < 6500)
            g->setColWidth(1, 6500 - g->ColWidth(0));
        g->setEnabled(true);
        g->setVisible(true);
        g->setFocus();
    }
    // Cleared after a failure too, so showing the dialog again does not retry the query.
    m_firstFill = false;
    busy(false);
}

void LookupDialog::rowChosen(int row)
{
    const QString code = m_grid->TextMatrix(row, 0);
    if (code.isEmpty())
        return;
    handBack(callerControl(), code);
}

void ShowLookup(const QString &caption, const platform::Statement &sql)
{
    session().LookupCaption = caption;
    session().LookupSql = sql;
    LookupDialog dialog;
    dialog.exec();
}

// ---------------------------------------------------------------- frmGridLogItem

namespace {

QString maskDate(const QString &stored)   // YYYYMMDD as 99/99/9999
{
    const QString d = stored.trimmed();
    // "20240315" becomes "15/03/2024"; a text of any other length is returned trimmed but
    // unmasked.
    return d.size() == 8 ? d.mid(6, 2) + QLatin1Char('/') + d.mid(4, 2) + QLatin1Char('/') + d.left(4) : d;
}

QString maskTime(const QString &stored)   // HHMMSS... as 99:99:99
{
    const QString t = stored.trimmed();
    // "093045" becomes "09:30:45"; characters after the sixth are dropped, and a shorter text is
    // returned unmasked.
    return t.size() >= 6 ? t.left(2) + QLatin1Char(':') + t.mid(2, 2) + QLatin1Char(':') + t.mid(4, 2) : t;
}

} // namespace

ItemLogViewer::ItemLogViewer(QWidget *parent)
    : ListDialog("frmGridLogItem", QStringLiteral("Cancelar"), QStringLiteral("Clique no campo para ordenação"), false,
                 parent)
{
}

void ItemLogViewer::fill()
{
    busy(true);
    FlexGrid *g = m_grid;
    // The order is appended here, so the query in the session must come without one and have date
    // and time as its first two columns.
    const FillResult result = fillList(
        session().LookupSql + QStringLiteral(" ORDER BY 1 DESC, 2 DESC "),
        [&](const platform::Recordset &) {
            g->setCols(6);
            g->setFormatString(QStringLiteral("<Data|<Hora|<Operação|<Matrícula"));
            // Columns 4 and 5 hold the stored date and time for sorting. They are written without
            // fitCell, which would widen them and bring them into view.
            g->setColWidth(4, 0);
            g->setColWidth(5, 0);
        },
        [&](const platform::Recordset &rs, int r) {
            const QString shown[4] = {maskDate(rs.text(0)), maskTime(rs.text(1)), rs.text(2).trimmed(),
                                      rs.text(3).trimmed()};
            for (int c = 0; c < 4; ++c) {
                fitCell(r, c, FlexGrid::AlignLeftCenter, shown[c]);
                g->setTextMatrix(r, c, shown[c]);
            }
            g->setTextMatrix(r, 4, rs.text(0).trimmed());
            g->setTextMatrix(r, 5, rs.text(1).trimmed());
        },
        CapacityMessage);
    if (result != FillResult::Failed && g->Rows() > 1) {
        g->setFixedRows(1);
        g->setRow(1);
        g->setCol(0);
        g->setVisible(true);
        g->setFocus();
    }
    m_firstFill = false;
    busy(false);
}

// Sorting the shown dates would put 01/12/2023 before 15/03/2022, so a click on column 0 sorts by
// column 4, and one on column 1 by column 5. A column outside 0 to 3 does not sort.
bool ItemLogViewer::sortRule(int clickedCol, int *keyCol, SortKind *kind)
{
    if (clickedCol < 0 || clickedCol > 3)
        return false;
    // Date and time sort by their stored forms, as numbers; operation and user as text.
    *keyCol = clickedCol <= 1 ? clickedCol + 4 : clickedCol;
    *kind = clickedCol <= 1 ? SortKind::Numeric : SortKind::Text;
    return true;
}

} // namespace services
