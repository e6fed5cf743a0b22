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
    // Two title rows whose row 0 groups three columns (from column 9 to 56) under one title.
    bool groupedTitles = false;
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
// result grid `grdconsulta` of the active child window. It keeps a guarded reference to that
// window: when the window has closed meanwhile, nothing is written and a warning says so.
class GridExportWindow : public QWidget
{
    Q_OBJECT
public:
    explicit GridExportWindow(QWidget *exported, QWidget *parent = nullptr);

    QWidget *exportedWindow() const { return m_exported; }
    // The file takes the two title rows of a grid whose row 0 groups three columns under one
    // title (GridExportOptions::groupedTitles).
    void setGroupedTitles(bool on) { m_groupedTitles = on; }

    // Opens the file dialog and takes the chosen name (nothing changes when cancelled).
    void chooseFile();
    // "&Gera Arquivo".
    void generate();
    // "&Limpar".
    void clear();

    QLineEdit *txtArqLog = nullptr;
    QCheckBox *chkSemAcento = nullptr;
    QCheckBox *chkDelimitar = nullptr;
    QLineEdit *txtDelimitador = nullptr;
    QLabel *lblComentario = nullptr;
    QPushButton *cmdIncluir = nullptr;
    QPushButton *cmdLimpar = nullptr;
    QPushButton *cmdFim = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void focusAfterFileChoice();
    bool checkDelimiter();   // the Enter rule of the delimiter field; false when refused

    QPointer<QWidget> m_exported;
    bool m_delimiterError = false;
    bool m_checkMode = false;
    bool m_groupedTitles = false;
};

// "&Gera Arq." of a query window: refuses a result grid with fewer rows than `minimumRows`
// ("Dados insuficientes para gerar arquivo"); otherwise opens the export window on `window`
// (the window is disabled while the export window loads). Returns the export window, or null.
GridExportWindow *OpenGridExport(QWidget *window, int minimumRows = 2, bool groupedTitles = false);

} // namespace services
