/*
 * Turns a grid into a text file and provides the window that asks for its name and format.
 * OpenGridExport shows the window; choosing a file enables the generate button, and generate
 * checks the delimiter, merges the user's choices into a copy of the layout and calls
 * GridExportFile::write. There an Exporter builds the lines cell by cell, either padded to fixed
 * widths or followed by a delimiter, and they are encoded as Windows-1252 before the file is
 * opened. Reading a cell's alignment moves the grid's current cell, so redrawing is off meanwhile.
 */
#include "services/GridExport.h"

#include "platform/DbError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/MainFrame.h"
#include "services/ModConverte.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace services {

using platform::FlexGrid;

// ---------------------------------------------------------------- Windows-1252

QByteArray toWindows1252(const QString &text)
{
    // The printable characters that Windows-1252 places at 0x80-0x9F.
    static const char16_t extras[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
        0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
    };
    // Gives one byte for each UTF-16 unit, so the column widths measured in characters hold in
    // bytes too. The euro sign is entry 0 and becomes 0x80; the en dash, 0x2013, is entry 22 and
    // becomes 0x96. A character without a place becomes a question mark, and a surrogate pair
    // becomes two.
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            if (extras[i] != 0 && extras[i] == u) {
                byte = char(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

// ---------------------------------------------------------------- the file

namespace {

// How a fixed-width field is filled: text at the right end, text at the left end, or the latter
// after one separating blank.
enum class Shape { Right, Left, BlankLeft };

// Right and Left return exactly `width` characters, BlankLeft one more for its leading blank. With
// width 3, "12345" gives "345" for Right, "123" for Left and " 123" for BlankLeft.
QString field(Shape shape, const QString &text, int width)
{
    switch (shape) {
    case Shape::Right:
        return text.rightJustified(width, QLatin1Char(' ')).right(width);   // a longer text keeps its end
    case Shape::Left:
        return text.leftJustified(width, QLatin1Char(' '), true);           // ... keeps its start
    case Shape::BlankLeft:
        return QLatin1Char(' ') + text.leftJustified(width, QLatin1Char(' '), true);
    }
    return {};
}

// The field width of a cell: 4 plus the whole hundreds of its width in twips.
int fieldWidth(int twips, int extra = 4)
{
    // A column of 1250 twips gets 4 + 12 = 16 characters; the division drops the remaining 50.
    return extra + twips / 100;
}

// Builds the lines of one export. It keeps references to the grid and the options, so both must
// outlive it, and it caches widths and visibility per column because they are needed again for
// each row.
class Exporter
{
public:
    // The const_cast is needed because alignment() sets the current row and column. Row 1's
    // alignments are collected up front: they stand in for cells further down that report 0. With
    // a single row they stay 0.
    Exporter(const FlexGrid &grid, const GridExportOptions &o) : m_grid(const_cast<FlexGrid &>(grid)), m_o(o)
    {
        const int cols = m_grid.Cols();
        m_visible.resize(cols);
        m_width.resize(cols);
        m_row1Align.resize(cols, 0);
        for (int c = 0; c < cols; ++c) {
            m_width[c] = m_grid.ColWidth(c);
            m_visible[c] = m_width[c] != 0;
            if (m_grid.Rows() > 1)
                m_row1Align[c] = alignment(1, c);
        }
    }

    QStringList run()
    {
        QStringList out;
        // Spreadsheet programs such as Excel take a first line like "sep=;" as the statement of
        // the file's delimiter, so it must come before the titles.
        if (m_o.delimited && m_o.sepLine)
            out << QStringLiteral("sep=") + m_o.delimiter;
        const int rows = m_grid.Rows();
        for (int r = 0; r < rows; ++r) {
            // A row of height 0 is hidden and left out, just as a column of width 0 is.
            if (m_grid.RowHeight(r) == 0)
                continue;
            // A negative `first` means that the grid has no column groups; rows 0 and 1 are then
            // written like the others.
            if (m_o.titleGroups.first >= 0 && r <= 1)
                out << groupedTitleLine(r);
            else
                out << plainLine(r);
        }
        return out;
    }

private:
    // Reading the alignment moves the grid's current cell, as the grid offers it only there.
    int alignment(int r, int c)
    {
        m_grid.setRow(r);
        m_grid.setCol(c);
        return m_grid.CellAlignment();
    }

    QString text(int r, int c) const
    {
        // The row model is asked first; where it has no row for this index, the text comes from
        // the grid. Alignment is read from the grid in both cases.
        if (m_o.rowOf)
            if (const RowModel::Row *row = m_o.rowOf(r))
                return row->cell(c);
        return m_grid.TextMatrix(r, c);
    }

    QString cellField(Shape shape, QString t, int width, bool foldable)
    {
        // Accents are removed in place, before the padding. This touches only left-aligned cells
        // after column 0 in ungrouped lines: right-aligned cells, column 0 and grouped titles keep
        // their text.
        if (foldable && m_o.removeAccents && shape == Shape::BlankLeft)
            ModConverte::RemoveAccents(t);
        // With a delimiter, width and shape no longer matter: there is no padding and no leading
        // blank, and the delimiter also follows the last field of the line.
        if (m_o.delimited)
            return t + m_o.delimiter;
        return field(shape, t, width);
    }

    QString plainLine(int r)
    {
        QString line;
        const int cols = m_grid.Cols();
        for (int c = 0; c < cols; ++c) {
            if (!m_visible[c])
                continue;
            // Values from 6 up go right and 1 to 5 go left. A 0 below the title row takes the side
            // of row 1 in the same column: with 7 there, the cell goes right. Column 0 does not
            // get the separating blank, since nothing stands before it.
            const int a = alignment(r, c);
            Shape shape;
            if (r == 0 && c == 0)
                shape = Shape::Left;
            else if (a >= 6)
                shape = Shape::Right;
            else if (a >= 1)
                shape = c == 0 ? Shape::Left : Shape::BlankLeft;
            else if (c == 0 || r == 0)
                shape = Shape::Left;
            else
                shape = m_row1Align[c] >= 6 ? Shape::Right : Shape::BlankLeft;
            line += cellField(shape, text(r, c), fieldWidth(m_width[c]), true);
        }
        return line;
    }

    // Rows 0 and 1 when row 0 names groups of columns.
    QString groupedTitleLine(int r)
    {
        QString line;
        const int cols = m_grid.Cols();
        const GridExportOptions::TitleGroups &groups = m_o.titleGroups;
        for (int c = 0; c < cols; ++c) {
            // Columns before the first group are laid out one by one in both rows; from the first
            // group on, row 1 still has a field per visible column while row 0 has one per group.
            // `size` must not be 0 when `first` is set, because the group starts are found by
            // remainder: first 2, size 3 and last 7 give groups at columns 2 and 5.
            if (c < groups.first) {
                if (!m_visible[c])
                    continue;
                const int a = alignment(r, c);
                const Shape shape = a >= 6 ? Shape::Right : (c == 0 ? Shape::Left : Shape::BlankLeft);
                const int width = (r == 1 && c == 0 && shape == Shape::Left) ? fieldWidth(m_width[c], 2)
                                                                            : fieldWidth(m_width[c]);
                line += cellField(shape, text(r, c), width, false);
            } else if (r == 1) {
                if (m_visible[c])
                    line += cellField(Shape::Right, text(r, c), fieldWidth(m_width[c]), false);
            } else if (c <= groups.last && (c - groups.first) % groups.size == 0) {
                // One field per group, at its first visible column.
                int first = -1, count = 0, twips = 0;
                // The group is walked even when its starting column is hidden: text and alignment
                // come from the first visible column, and hidden ones add nothing to the width.
                // The bound on `cols` covers a last group cut short by the grid's edge.
                for (int g = c; g < c + groups.size && g < cols; ++g) {
                    if (!m_visible[g])
                        continue;
                    if (first < 0)
                        first = g;
                    ++count;
                    twips += m_width[g];
                }
                if (first < 0)
                    continue;
                const Shape shape = alignment(0, first) == 1 ? Shape::BlankLeft : Shape::Right;
                // The width spans the fields under the title: two visible columns of 1200 twips
                // give 4 * 2 + 2400 / 100 = 32, the same as two fields of 16.
                line += cellField(shape, text(0, first), 4 * count + twips / 100, false);
            }
        }
        return line;
    }

    FlexGrid &m_grid;
    const GridExportOptions &m_o;
    std::vector<bool> m_visible;
    std::vector<int> m_width;
    std::vector<int> m_row1Align;
};

} // namespace

namespace GridExportFile {

bool wantsSepLine(const QString &fileName, bool delimited)
{
    // Letter case does not count, and ".csv" is accepted anywhere in the name, not just at its
    // end.
    return delimited && fileName.toUpper().contains(QLatin1String(".CSV"));
}

QStringList lines(const FlexGrid &grid, const GridExportOptions &options)
{
    Exporter exporter(grid, options);
    return exporter.run();
}

// Every line, the last one included, ends with carriage return and line feed; an empty list gives
// an empty file.
QByteArray encode(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        out += toWindows1252(line);
        out += "\r\n";
    }
    return out;
}

void write(const QString &fileName, const FlexGrid &grid, const GridExportOptions &options)
{
    // All bytes are ready before the file is opened, because opening truncates it: a failure while
    // reading the grid leaves an existing file as it was.
    const QByteArray bytes = encode(lines(grid, options));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw platform::DbError(75, QStringLiteral("Path/File access error: ") + file.errorString(),
                                QStringLiteral("KQ"));
    // QFile buffers what it is given, so a full disk may show only at the flush. Both failures are
    // thrown as DbError, the type that generate() catches and reports.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw platform::DbError(61, QStringLiteral("Disk full: ") + file.errorString(), QStringLiteral("KQ"));
    file.close();
}

} // namespace GridExportFile

// ---------------------------------------------------------------- frmTabExpGrid

namespace {

constexpr int px(int twips) { return twips / FlexGrid::TwipsPerPixel; }

const QString HintArq = QStringLiteral(
    "Clique duas vezes informar nome e local do arquivo onde deverá ser gerada a informação.");
const QString HintDelimitador = QStringLiteral("Informe o simbolo delimitador ser usado.");
const QString HintGera = QStringLiteral("Gera Arquivo da Consulta conforme parâmetro informado");
const QString HintFim = QStringLiteral("Terminar a execução do programa");

} // namespace

GridExportWindow::GridExportWindow(QWidget *exported, platform::FlexGrid *grid, const GridExportOptions &fileLayout,
                                   QWidget *parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Window), m_exported(exported), m_grid(grid), m_layout(fileLayout)
{
    setObjectName(QStringLiteral("frmTabExpGrid"));
    // Closing must destroy the window, not just hide it: OpenGridExport waits for its destroyed
    // signal to give the focus back.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ChildWindowTitle(QStringLiteral("Gera Arquivo da Consulta"), true));

    // Laid out, so that labels, boxes and the hint show whole in any font; the window keeps
    // the size its contents need.
    auto *lblArq = new QLabel(QStringLiteral("Nome do Arquivo"), this);
    txtArqLog = new QLineEdit(this);
    txtArqLog->setObjectName(QStringLiteral("txtArqLog"));
    txtArqLog->setMinimumWidth(px(4332));
    txtArqLog->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
    chkSemAcento = new QCheckBox(QStringLiteral("Texto sem acentos"), this);
    chkSemAcento->setObjectName(QStringLiteral("chkSemAcento"));
    chkDelimitar = new QCheckBox(QStringLiteral("Campos delimitados"), this);
    chkDelimitar->setObjectName(QStringLiteral("chkDelimitar"));
    txtDelimitador = new QLineEdit(this);
    txtDelimitador->setObjectName(QStringLiteral("txtDelimitador"));
    // The delimiter is a single character at most; checkDelimiter() refuses an empty or blank one.
    txtDelimitador->setMaxLength(1);
    txtDelimitador->setFixedWidth(px(375) + 10);
    auto *lblDelim = new QLabel(QStringLiteral("Delimitador"), this);
    lblComentario = new QLabel(this);
    lblComentario->setObjectName(QStringLiteral("lblComentário"));
    lblComentario->setFrameShape(QFrame::Box);
    lblComentario->setWordWrap(true);
    cmdIncluir = new QPushButton(QStringLiteral("&Gera Arquivo"), this);
    cmdIncluir->setObjectName(QStringLiteral("cmdIncluir"));
    cmdLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    cmdLimpar->setObjectName(QStringLiteral("cmdLimpar"));
    cmdFim = new QPushButton(QStringLiteral("&Fim"), this);
    cmdFim->setObjectName(QStringLiteral("cmdFim"));
    for (QPushButton *b : {cmdIncluir, cmdLimpar, cmdFim}) {
        b->setAutoDefault(false);
        b->setMinimumSize(px(950), px(450));
    }

    auto *layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lblArq, 0, 0);
    layout->addWidget(chkSemAcento, 0, 1, 1, 3);
    layout->addWidget(txtArqLog, 1, 0);
    layout->addWidget(chkDelimitar, 1, 1);
    layout->addWidget(txtDelimitador, 1, 2);
    layout->addWidget(lblDelim, 1, 3);
    layout->addWidget(lblComentario, 2, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdIncluir);
    buttons->addWidget(cmdLimpar);
    buttons->addWidget(cmdFim);
    layout->addLayout(buttons, 3, 0, 1, 4);
    // The hint line holds the longest hint of the window on one line.
    int longest = 0;
    for (const QString &hint : {HintArq, HintDelimitador, HintGera, HintFim})
        longest = std::max(longest, lblComentario->fontMetrics().horizontalAdvance(hint));
    lblComentario->setMinimumWidth(longest + 12);

    setTabOrder(txtArqLog, chkSemAcento);
    setTabOrder(chkSemAcento, chkDelimitar);
    setTabOrder(chkDelimitar, txtDelimitador);
    setTabOrder(txtDelimitador, cmdIncluir);
    setTabOrder(cmdIncluir, cmdLimpar);
    setTabOrder(cmdLimpar, cmdFim);

    // These are the controls with a hint; the filter also gives the file box its double click and
    // both text boxes their Enter.
    for (QWidget *w : {static_cast<QWidget *>(txtArqLog), static_cast<QWidget *>(txtDelimitador),
                       static_cast<QWidget *>(cmdIncluir), static_cast<QWidget *>(cmdFim)})
        w->installEventFilter(this);
    installEventFilter(this);

    connect(cmdIncluir, &QPushButton::clicked, this, &GridExportWindow::generate);
    connect(cmdLimpar, &QPushButton::clicked, this, &GridExportWindow::clear);
    connect(cmdFim, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    // The size must be settled before the position is worked out from it. On a screen with 1200
    // free pixels across, a window 600 wide starts at (1200 - 600) / 6 = 100.
    adjustSize();
    // A sixth of the free space from the top left.
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move((avail.width() - width()) / 6, (avail.height() - height()) / 6);
    }
    // Stays off until chooseFile() has a name, the one place that enables it.
    cmdIncluir->setEnabled(false);
}

void GridExportWindow::keyPressEvent(QKeyEvent *e)
{
    // F2 does nothing in this window.
    if (e->key() == Qt::Key_F2) {
        // An accepted key event does not travel on to the parent widget.
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool GridExportWindow::eventFilter(QObject *watched, QEvent *e)
{
    // The window's own events leave here, so that its own FocusOut does not reach the branch below
    // that clears the hint line.
    if (watched == this) {
        if (e->type() == QEvent::WindowActivate)
            SetActiveForm(this);
        return QWidget::eventFilter(watched, e);
    }
    if (e->type() == QEvent::FocusIn) {
        if (watched == txtArqLog)
            lblComentario->setText(HintArq);
        else if (watched == txtDelimitador)
            ModCMDFoc::FieldGotFocus(txtDelimitador, HintDelimitador);
        else if (watched == cmdIncluir)
            lblComentario->setText(HintGera);
        else if (watched == cmdFim)
            lblComentario->setText(HintFim);
    } else if (e->type() == QEvent::FocusOut) {
        // The delimiter box takes back its colour and leaves its hint standing; the other filtered
        // controls clear the hint line.
        if (watched == txtDelimitador)
            ModCMDFoc::FieldLostFocus(txtDelimitador);
        else
            lblComentario->clear();
    } else if (e->type() == QEvent::MouseButtonDblClick && watched == txtArqLog) {
        chooseFile();
        return true;
    } else if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Enter on a filtered button is not taken here and goes on to the base class.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtArqLog) {
                chooseFile();
                focusAfterFileChoice();
                return true;
            }
            if (watched == txtDelimitador) {
                checkDelimiter();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void GridExportWindow::chooseFile()
{
    const QString textFiles = QStringLiteral("Arquivos Texto (*.txt)");
    const QString filter = QStringLiteral("Todos os Arquivos (*.*);;") + textFiles
        + QStringLiteral(";;Arquivos de Troca de Dados (*.csv)");
    const QString name = platform::prompter().saveFileName(windowTitle(), txtArqLog->text(), filter, textFiles);
    if (name.isEmpty())
        return;   // cancelled: everything stays as it was
    txtArqLog->setText(name);
    cmdIncluir->setEnabled(true);
    cmdIncluir->setFocus();
}

void GridExportWindow::focusAfterFileChoice()
{
    // After a cancelled choice the button may still be enabled from an earlier one; the focus then
    // moves on to it, otherwise it returns to the file box.
    if (cmdIncluir->isEnabled())
        cmdIncluir->setFocus();
    else
        txtArqLog->setFocus();
}

// Without the check mark, whatever was typed as delimiter is erased and the check passes. With it,
// a blank is refused like an empty box, because the text is trimmed before the test.
bool GridExportWindow::checkDelimiter()
{
    m_delimiterError = false;
    if (!chkDelimitar->isChecked()) {
        txtDelimitador->clear();
    } else if (txtDelimitador->text().trimmed().isEmpty()) {
        platform::prompter().message(QStringLiteral("Simbolo delimitador deverá ser informado"));
        m_delimiterError = true;
        txtDelimitador->setFocus();
        return false;
    }
    // When generate() runs the check, a pass moves no focus; a refusal still puts it in the
    // delimiter box.
    if (!m_checkMode)
        focusAfterFileChoice();
    return true;
}

void GridExportWindow::generate()
{
    cmdLimpar->setEnabled(false);
    cmdFim->setEnabled(false);
    // Gives both buttons back. They are enabled before the focus is set, since a disabled button
    // cannot take it; a refused check passes false so that the focus stays in the delimiter box.
    auto release = [this](bool focusFim) {
        cmdLimpar->setEnabled(true);
        cmdFim->setEnabled(true);
        if (focusFim)
            cmdFim->setFocus();
    };

    focusAfterFileChoice();
    m_checkMode = true;
    const bool ok = checkDelimiter();
    m_checkMode = false;
    if (!ok) {
        release(false);
        return;
    }

    // The window whose grid is exported may have closed meanwhile.
    platform::FlexGrid *grid = m_exported ? m_grid.data() : nullptr;
    if (!grid) {
        platform::prompter().message(
            QStringLiteral("A janela da consulta foi fechada. Nenhum arquivo foi gerado."),
            platform::Prompter::Icon::Warning);
        release(true);
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    cmdIncluir->setEnabled(false);   // a further file needs a new choice
    // The choices go into a copy, so the layout given by the opener serves unchanged for the next
    // file.
    GridExportOptions o = m_layout;
    o.delimited = chkDelimitar->isChecked();
    o.delimiter = o.delimited ? txtDelimitador->text() : QString();
    o.removeAccents = chkSemAcento->isChecked();
    o.sepLine = GridExportFile::wantsSepLine(txtArqLog->text(), o.delimited);
    try {
        // The earlier state is remembered rather than assumed to be on, and is put back on success
        // and failure alike. The inner handler restores it for any exception and rethrows; the
        // outer one reports only DbError, after the wait cursor is gone.
        const bool redraw = grid->Redraw();
        grid->setRedraw(false);
        try {
            GridExportFile::write(txtArqLog->text(), *grid, o);
        } catch (...) {
            grid->setRedraw(redraw);
            throw;
        }
        grid->setRedraw(redraw);
        QApplication::restoreOverrideCursor();
    } catch (const platform::DbError &e) {
        // The file could not be written: the report's text, and the program goes on.
        QApplication::restoreOverrideCursor();
        modCode::ShowError(e);
    }
    release(true);
}

void GridExportWindow::clear()
{
    // Without a file name there is nothing to generate, so the window returns to its opening state
    // with the focus on the file box.
    cmdIncluir->setEnabled(false);
    txtArqLog->clear();
    txtDelimitador->clear();
    chkSemAcento->setChecked(false);
    chkDelimitar->setChecked(false);
    txtArqLog->setFocus();
}

GridExportWindow *OpenGridExport(QWidget *window, platform::FlexGrid *grid, int minimumRows,
                                 const GridExportOptions &layout)
{
    // The count includes the title rows, so for a grid with one title row a minimum of 2 asks for
    // at least one row of data.
    if (!grid || grid->Rows() < minimumRows) {
        platform::prompter().message(QStringLiteral("Dados insuficientes para gerar arquivo"));
        return nullptr;
    }
    // The opener is disabled only while the export window is being set up. Afterwards both can be
    // used, so the opener may close first, a case generate() checks for.
    window->setEnabled(false);
    auto *exportWindow = new GridExportWindow(window, grid, layout);
    ShowChildWindow(exportWindow);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(exportWindow->parentWidget())) {
        // A small window of its own size: no minimise or maximise buttons, never opened
        // maximised (a maximised query window would otherwise pass that on).
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint);
        sub->showNormal();
        // The size is fitted to the contents first, because setFixedSize then freezes it.
        sub->adjustSize();
        sub->setFixedSize(sub->size());
    }
    window->setEnabled(true);
    // Closing it gives the focus back to the window that opened it.
    QPointer<QWidget> opener(window);
    // With `window` as the context object, the connection ends when the opener is destroyed first.
    // The activation is queued so that it runs after the closing has finished, and the opener is
    // tested again because it may be gone by then.
    QObject::connect(exportWindow, &QObject::destroyed, window, [opener] {
        QMetaObject::invokeMethod(opener, [opener] {
            if (!opener)
                return;
            if (auto *sub = qobject_cast<QMdiSubWindow *>(opener->parentWidget())) {
                if (QMdiArea *area = sub->mdiArea())
                    area->setActiveSubWindow(sub);
            } else {
                opener->activateWindow();
            }
        }, Qt::QueuedConnection);
    });
    return exportWindow;
}

} // namespace services
