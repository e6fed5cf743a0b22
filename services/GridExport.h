#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "services/RowModel.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform { class FlexGrid; }

namespace services {

// The export file of a result grid: one line per visible row (height not 0), the visible
// columns (width not 0) from left to right, either delimited or in fixed-width fields.
struct GridExportOptions
{
    bool delimited = false;
    QString delimiter;             // one character, after every field
    bool removeAccents = false;    // folds the accents of the description-like (blank-left) cells
    bool sepLine = false;          // a first line "sep=" + delimiter (delimited files named *.CSV*)
    // Two title rows (0 and 1) whose row 0 names groups of columns, each group's title in every
    // cell of the group: the columns from `first` to `last`, `size` to a group. The exported
    // window gives its layout; `first` below 0: no grouped title rows.
    struct TitleGroups
    {
        int first = -1;
        int last = -1;
        int size = 3;
    };
    TitleGroups titleGroups;
    // The row of the result shown on a grid row (null: a title row, or none): the file takes its
    // cells from there; without it, from the grid's texts.
    std::function<const RowModel::Row *(int gridRow)> rowOf;
};

namespace GridExportFile {

// The options that a file name brings: the "sep=" line for a delimited file whose name, in
// upper case, contains ".CSV".
bool wantsSepLine(const QString &fileName, bool delimited);
// The lines of the file, without line ends.
QStringList lines(const platform::FlexGrid &grid, const GridExportOptions &options);
// The lines in the workstation's 8-bit character set (Windows-1252), each ended by CR LF.
QByteArray encode(const QStringList &lines);
// Creates (or replaces) the file and writes the grid into it. Throws platform::DbError when the
// file cannot be created or written.
void write(const QString &fileName, const platform::FlexGrid &grid, const GridExportOptions &options);

} // namespace GridExportFile

// Windows-1252: Latin-1 plus the printable extras of 0x80-0x9F; anything else becomes "?".
QByteArray toWindows1252(const QString &text);

// frmTabExpGrid: "Gera Arquivo da Consulta", the export window that "&Gera Arq." opens on the
// result grid of a child window. The caller gives what is exported: the window, its grid and the
// layout (title groups, the row reader) that the file's options start from. It keeps guarded
// references: when the window has closed meanwhile, nothing is written and a warning says so.
class GridExportWindow : public QWidget
{
    Q_OBJECT
public:
    GridExportWindow(QWidget *exported, platform::FlexGrid *grid, const GridExportOptions &layout = {},
                     QWidget *parent = nullptr);

    QWidget *exportedWindow() const { return m_exported; }

    // Opens the file dialog and takes the chosen name (nothing changes when cancelled).
    void chooseFile();
    // "&Gera Arquivo".
    void generate();
    // "&Limpar".
    void clear();

    // The file name and the delimiter; "Texto sem acentos" and "Campos delimitados"; the hint line;
    // "&Gera Arquivo", "&Limpar" and "&Fim".
    QLineEdit *txtArqLog = nullptr, *txtDelimitador = nullptr;
    QCheckBox *chkSemAcento = nullptr, *chkDelimitar = nullptr;
    QLabel *lblComentario = nullptr;
    QPushButton *cmdIncluir = nullptr, *cmdLimpar = nullptr, *cmdFim = nullptr;

protected:
    // Its own activation (the active form), the hints, the file choice and the Enter rules.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void focusAfterFileChoice();
    bool checkDelimiter();   // the Enter rule of the delimiter field; false when refused

    QPointer<QWidget> m_exported;
    QPointer<platform::FlexGrid> m_grid;
    GridExportOptions m_layout;
    bool m_delimiterError = false;
    bool m_checkMode = false;
};

// "&Gera Arq." of a query window: refuses a result grid with fewer rows than `minimumRows`
// ("Dados insuficientes para gerar arquivo"); otherwise opens the export window on `window` and
// its `grid` (the window is disabled while the export window loads). Returns the export window,
// or null.
GridExportWindow *OpenGridExport(QWidget *window, platform::FlexGrid *grid, int minimumRows = 2,
                                 const GridExportOptions &layout = {});

} // namespace services
