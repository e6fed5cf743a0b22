/*
 * Maintains the table INFOKQINVE, whose rows are found by company, unit and inventory number. The
 * base window leads: it asks this class for the statements that read, insert, update, delete and
 * list rows, and for the filling of panel and grid. A typed number goes through keyCheck; a write
 * goes through dataRules and its four field checks before rowFromFields gathers the panel for the
 * statement. When the counting sheet opens the window, m_sheet, m_xChamada and m_checkPending hold
 * the state of that call, and the sheet stays disabled until giveSheetBack runs.
 */
#include "inventory/frmMovKQInvI.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/FieldBehaviour.h"
#include "services/DateBox.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/WindowDescription.h"
#include "services/modCode.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using platform::Prompter;
using services::session;

namespace inventory {

namespace {

// The call marker. openFromSheet writes it into m_xChamada, while event and giveSheetBack compare
// against it, so all three have to use this constant.
const QString FromSheet = QStringLiteral("Consulta Situação");
const QString BadDate = QStringLiteral("Data inválida. Corrija e tente novamente.");
const QString FutureDate = QStringLiteral("Data futura. Corrija e tente novamente.");

// Runs while the constructor is still preparing the base class, before m_unit exists; that is why
// the unit comes in as a parameter.
services::MaintenanceWindow::Options makeOptions(const QString &unit)
{
    services::MaintenanceWindow::Options o(frmMovKQInvI::description());
    o.table = QStringLiteral("INFOKQINVE");
    o.keyColumn = QStringLiteral("INVENTARIO");
    o.keyWidth = NumberWidth;
    o.keyName = QStringLiteral("txtNumInventario");
    o.keyLabelName = QStringLiteral("lblNumInventario");
    o.keyCaption = QStringLiteral("Inventário");
    o.keyHint = NumberHint;
    o.blankKeyMessage = BadNumberMessage;
    o.keyLookupCaption = QStringLiteral("Selecione um Inventario");
    // The numbers come from ADMAINVH and not from INFOKQINVE, so an inventory that has no
    // information row yet can be selected too. The blank Nome gives the lookup its second column,
    // since an inventory has no name here.
    o.keyLookupSql = QStringLiteral("SELECT DISTINCT AINVH_INVENTARIO AS Codigo, ' ' AS Nome FROM ADMAINVH")
        + platform::Conditions()
              .equal(QStringLiteral("AINVH_EMPRESA"), session().CurrentCompany)
              .equal(QStringLiteral("AINVH_UNIDADE"), unit)
              .where()
        + QStringLiteral(" ORDER BY 1");
    o.gridHint = QStringLiteral("Selecione o registro para alteração, selecione a coluna para ordenação. F2-Copia seleção");
    o.gridWidth = 13615;
    // Counted from 0 in the list given to setGridColumns, this is "Histórico". Moving columns
    // there means changing this number as well.
    o.fillerColumn = 6;
    o.sortFirstDescending = true;
    o.emptyGridShowsRow = true;
    o.capacityHandled = true;
    o.refusedDeleteMessage = QStringLiteral("Informação do inventário não pode ser excluída, há registros associados.");
    o.hintIncluir = QStringLiteral("Incluir Informações do inventário");
    o.hintExcluir = QStringLiteral("Excluir Informações do inventário");
    o.hintAlterar = QStringLiteral("Alterar informações do inventário");
    o.hintFim = QStringLiteral("Terminar a execução do programa");
    return o;
}

// A field of the panel showing `column` (none: not stored through the kind).
services::MaintenanceWindow::DataField panelField(const QString &name, const QString &caption, int width,
                                                  const QString &column, const QString &hint)
{
    services::MaintenanceWindow::DataField f;
    f.name = name;
    f.caption = caption;
    f.width = width;
    f.column = column;
    f.hint = hint;
    return f;
}

// The sub-window frame that shows a window in the main window (the window itself elsewhere).
QWidget *shownFrame(QWidget *window)
{
    // Inside an MDI area the position on screen belongs to the QMdiSubWindow around the window;
    // moving the inner widget would only shift it within its frame.
    QWidget *parent = window->parentWidget();
    return parent && parent->inherits("QMdiSubWindow") ? parent : window;
}

} // namespace

KQ_DESCRIBE_WINDOW(frmMovKQInvI, "mnuMovKQInvI", "mnuMovKQI", 2, "Informações do Inventário", 222,
                   "2.2.2-. Informações do Inventário", false)

frmMovKQInvI::frmMovKQInvI(QWidget *parent) : frmMovKQInvI(ModKQ::GetDefaultUnit(), parent) {}

// The public constructor reads the default unit once and delegates here, so the lookup options,
// m_unit and m_records all work on the same unit for the life of the window, even if the default
// changes later.
frmMovKQInvI::frmMovKQInvI(const QString &unit, QWidget *parent)
    : MaintenanceWindow(makeOptions(unit), parent), m_unit(unit),
      m_records(std::make_unique<InventoryRecords>(session().db(), session().CurrentCompany, unit))
{
    setProperty("FixedFrame", true);
    // The date has no column name, so it takes part in reading and writing by hand: showRow sets
    // it from REGISTRO and rowFromFields takes it back from the box.
    DataField registration = panelField(QStringLiteral("txtDataIni"), QStringLiteral("Registro"), 0, QString(),
                                        QStringLiteral("Informe a data de referência. F2 - Consulta Calendário"));
    registration.type = DataField::Type::Date;
    registration.validate = [this] { return checkRegistration(); };
    addDataField(registration);
    DataField responsible = panelField(QStringLiteral("txtResponsavel"), QStringLiteral("Responsável"), UserWidth,
                                       QStringLiteral("RESPONSAVEL"),
                                       QStringLiteral("Informe a matrícula do Responsável. F2 - Consulta Matrículas"));
    responsible.validate = [this] { return checkResponsible(); };
    responsible.lookupCaption = QStringLiteral("Selecione uma Matrícula");
    responsible.lookupSql = [] {
        return QStringLiteral("SELECT AMATR_MATRICULA AS Codigo, AMATR_NOME AS Nome FROM GRLAMATR"
                              " WHERE AMATR_STS_ATIVA = 'S' ORDER BY 2");
    };
    addDataField(responsible);
    DataField status = panelField(QStringLiteral("txtStatus"), QStringLiteral("Status"), 2, QStringLiteral("STATUS"),
                                  QStringLiteral("Informe o status do acompanhamento. F2 - Consulta Status"));
    status.validate = [this] { return checkStatus(); };
    status.lookupCaption = QStringLiteral("Selecione um Status");
    status.lookupSql = [] { return QStringLiteral("SELECT CODIGO AS CODIGO, DESCRICAO AS NOME FROM STATUSKQINV ORDER BY CODIGO"); };
    addDataField(status);
    m_lblNomeStatus = new QLabel(this);
    m_lblNomeStatus->setObjectName(QStringLiteral("lblNomeStatus"));
    addPanelWidget(m_lblNomeStatus);
    addDataField(panelField(QStringLiteral("txtObjetivo"), QStringLiteral("Objetivo"), ObjectiveWidth, QStringLiteral("OBJETIVO"),
                            QStringLiteral("Informe o objetivo do inventário.")));
    addDataField(panelField(QStringLiteral("txtHistorico"), QStringLiteral("Acompanhamento"), HistoryWidth,
                            QStringLiteral("HISTORICO"), QStringLiteral("Informe o acompanhamento.")));

    // The conclusion stands outside the chain of the data fields.
    auto *conclusion = new QWidget(this);
    auto *row = new QHBoxLayout(conclusion);
    row->setContentsMargins(0, 0, 0, 0);
    m_chkConcluido = new QCheckBox(QStringLiteral("Concluído"), conclusion);
    m_chkConcluido->setObjectName(QStringLiteral("chkConcluido"));
    auto *label = new QLabel(QStringLiteral("Data Conclusão"), conclusion);
    label->setObjectName(QStringLiteral("lblDataEnc"));
    m_txtDataEnc = new services::DateBox(conclusion);
    m_txtDataEnc->setObjectName(QStringLiteral("txtDataEnc"));
    setHint(m_txtDataEnc, QStringLiteral("Informe a data de conclusão do inventário. F2 - Consulta Calendário"));
    row->addWidget(m_chkConcluido);
    row->addWidget(label);
    row->addWidget(m_txtDataEnc);
    addPanelWidget(conclusion);
    // Enter in the conclusion date checks it and goes back to the objective; the box has no
    // reaction of its own.
    chain().add(m_txtDataEnc).check([this] { return checkConclusion(); }).next(dataField(QStringLiteral("txtObjetivo"))->edit);
    chain().add(m_chkConcluido).onEnter([] {});
    // A hidden field that tells who opened the window. It stays empty when the window comes from
    // the menu, and then closing leaves every other window alone.
    m_xChamada = new QLineEdit(this);
    m_xChamada->setObjectName(QStringLiteral("xChamada"));
    m_xChamada->setVisible(false);
    addPanelWidget(m_xChamada);
    m_xChamada->setVisible(false);

    const int Left = 0, Centre = 3;
    // Fourteen columns. Columns 0 to 10 are for the user; 3, 8 and 10 carry the status name, the
    // conclusion date and MATRICULA without a caption. Columns 11 to 13 hold the sort keys of the
    // dates in 1, 8 and 9, and writeGridRow gives them no width.
    setGridColumns({{QStringLiteral("Inventário"), Left, {}, {}},
                    {QStringLiteral("Registro"), Left, {}, {}},
                    {QStringLiteral("Status"), Centre, {}, {}},
                    {QString(), Left, {}, {}},
                    {QStringLiteral("Responsável"), Left, {}, {}},
                    {QStringLiteral("Objetivo"), Left, {}, {}},
                    {QStringLiteral("Histórico"), Left, {}, {}},
                    {QStringLiteral("Concluído"), Centre, {}, {}},
                    {QString(), Left, {}, {}},
                    {QStringLiteral("Última Alteração"), Centre, {}, {}},
                    {QString(), Left, {}, {}},
                    {QString(), Left, {}, {}},
                    {QString(), Left, {}, {}},
                    {QString(), Left, {}, {}}});
    connect(this, &ChildWindow::closing, this, &frmMovKQInvI::giveSheetBack);
    finishSetup();
}

frmMovKQInvI::~frmMovKQInvI()
{
    // A window deleted without a close gives the sheet back here, while it is still whole: the
    // base's last closing signal would reach it when its own members are gone.
    disconnect(this, &ChildWindow::closing, this, &frmMovKQInvI::giveSheetBack);
    giveSheetBack();
}

// m_sheet is a QPointer and turns null if the sheet is destroyed first, so a sheet that is gone is
// simply skipped. This can run at closing and again in the destructor; enabling the sheet twice
// does no harm.
void frmMovKQInvI::giveSheetBack()
{
    if (m_xChamada->text() == FromSheet && m_sheet)
        m_sheet->setEnabled(true);
}

// An open window is reused only while it is visible, so one that was closed but still exists in
// memory is passed over. If several are visible, the last one in the widget list is taken.
frmMovKQInvI *frmMovKQInvI::openFromSheet(QWidget *sheet, const QString &number)
{
    frmMovKQInvI *w = nullptr;
    for (QWidget *candidate : QApplication::allWidgets())
        if (auto *open = qobject_cast<frmMovKQInvI *>(candidate); open && open->isVisible())
            w = open;
    const bool fresh = !w;
    if (fresh)
        w = new frmMovKQInvI;
    // The sheet, the marker, the number and the pending flag are set before the window is shown or
    // activated. The activation can arrive during those calls, and event needs all four in place
    // to check the right number.
    w->m_sheet = sheet;
    w->m_xChamada->setText(FromSheet);
    w->keyField()->setText(number);
    w->m_checkPending = true;
    sheet->setEnabled(false);
    if (fresh)
        services::ShowChildWindow(w);
    // 200 twips right of and 300 twips below the sheet's top left corner.
    QWidget *frameOf = shownFrame(w);
    QWidget *sheetFrame = shownFrame(sheet);
    frameOf->move(sheetFrame->pos() + QPoint(platform::FlexGrid::twipsToPixels(200), platform::FlexGrid::twipsToPixels(300)));
    frameOf->raise();
    frameOf->activateWindow();
    w->activateWindow();
    // If activation already came through event, the flag is down and the number is not checked
    // twice. If the window is not active yet, the flag stays up and event does the check later.
    if (QApplication::activeWindow() == w->window() && w->m_checkPending) {
        // Already the active window: no activation will come.
        w->m_checkPending = false;
        w->keyCheck();
    }
    return w;
}

bool frmMovKQInvI::event(QEvent *e)
{
    // The base handles the event first and its answer is returned unchanged; the check below is an
    // addition and does not consume the activation.
    const bool handled = MaintenanceWindow::event(e);
    // Called by the sheet, the window checks the sheet's number on its first activation
    // after the hand-over (later activations leave what the user typed).
    if (e->type() == QEvent::WindowActivate && m_checkPending && m_xChamada->text() == FromSheet) {
        // The flag goes down before the check, because keyCheck can show a message: when that
        // closes, the window is activated again, and a raised flag would start a second check.
        m_checkPending = false;
        keyCheck();
    }
    return handled;
}

// ---- the checks ------------------------------------------------------------------------------

bool frmMovKQInvI::keyCheck()
{
    // inventoryNumber answers an empty text for a number it does not accept. Otherwise its result
    // replaces the typed text, so the state query and the base check both work on the same form of
    // the number.
    const QString number = inventoryNumber(keyField()->text());
    if (number.isEmpty()) {
        refuse(keyField(), BadNumberMessage);
        return false;
    }
    keyField()->setText(number);
    bool closed = false;
    // closed is only meaningful when the query ran, so a failure ends the check here instead of
    // letting the number pass as an open inventory.
    if (!guarded([&] { closed = m_records->state(number).closed; }))
        return false;
    // A closed inventory brings a warning and no refusal: the base check still runs and can show
    // the row.
    if (closed)
        platform::prompter().message(ClosedMessage, Prompter::Icon::Warning);
    return MaintenanceWindow::keyCheck();
}

bool frmMovKQInvI::checkPastDate(services::DateBox *box)
{
    const QDate d = box->date();
    if (!d.isValid()) {
        refuse(box, BadDate);
        return false;
    }
    // Compared with the server's clock, so a wrong date on the workstation does not matter. The
    // comparison is strict: today is accepted and tomorrow is refused.
    if (d > modCode::ServerNow().date()) {
        refuse(box, FutureDate);
        return false;
    }
    return true;
}

bool frmMovKQInvI::checkRegistration()
{
    services::DateBox *box = dataField(QStringLiteral("txtDataIni"))->date;
    box->widen();
    return checkPastDate(box);
}

bool frmMovKQInvI::checkResponsible()
{
    QLineEdit *e = dataField(QStringLiteral("txtResponsavel"))->edit;
    if (e->text().trimmed().isEmpty()) {
        refuse(e, QStringLiteral("Matrícula inválida. Verifique e corrija"));
        return false;
    }
    // The padded form goes back into the field before the user is looked up. The lookup and the
    // row written later then use the same key, whatever length was typed.
    ModCMDFoc::ShowValue(e, modCode::PadKey(e->text(), UserWidth));
    if (!ModKQ::IsActiveUser(e->text())) {
        refuse(e, QStringLiteral("Matrícula não cadastrada ou inativada. Verifique e corrija"));
        return false;
    }
    return true;
}

bool frmMovKQInvI::checkStatus()
{
    QLineEdit *e = dataField(QStringLiteral("txtStatus"))->edit;
    // Cleared before any test, so a refused code cannot stand beside the name of the status that
    // was there before.
    m_lblNomeStatus->clear();
    if (e->text().trimmed().isEmpty()) {
        refuse(e, QStringLiteral("Código de status inválido, não pode ser brancos."));
        return false;
    }
    const QString code = modCode::PadKey(e->text(), 2);
    e->setText(code);
    QString description;
    bool found = false;
    if (!guarded([&] {
            platform::Recordset rs = session().db().openRecordset({
                QStringLiteral("SELECT DESCRICAO FROM STATUSKQINV WHERE CODIGO = ? AND ATIVO = 'S'"), {code}});
            // An unknown code and an inactive one both give an empty result, since the statement
            // asks for ATIVO = 'S'; the user gets one message for both.
            found = !rs.eof();
            if (found)
                description = rs.text(0);
        }))
        return false;
    if (!found) {
        refuse(e, QStringLiteral("Status inválido ou inativo, verifique e corrija."));
        return false;
    }
    m_lblNomeStatus->setText(rightTrimmed(description));
    return true;
}

bool frmMovKQInvI::checkConclusion()
{
    m_txtDataEnc->widen();
    if (m_txtDataEnc->isBlank()) {
        // The tick makes the date compulsory: an empty date passes only with the box unticked. A
        // date that is filled in goes through checkPastDate whether the box is ticked or not.
        if (m_chkConcluido->isChecked()) {
            refuse(m_txtDataEnc, BadDate);
            return false;
        }
        return true;
    }
    return checkPastDate(m_txtDataEnc);
}

// The checks before a write, in the window's order, each failure with its field's focus.
bool frmMovKQInvI::dataRules()
{
    bool ok = true;
    // The && stops at the first check that fails, so the user gets one message and the focus stays
    // on that field. With a wrong status and a wrong responsible, only the status is reported.
    inCheckMode([&] { ok = checkRegistration() && checkStatus() && checkResponsible() && checkConclusion(); });
    return ok;
}

// ---- the row and the writes -------------------------------------------------------------------

services::MaintenanceWindow::Statement frmMovKQInvI::rowStatement(const QString &key)
{
    // The names STATUS, RESPONSAVEL, OBJETIVO and HISTORICO must match the columns given to the
    // data fields in the constructor. REGISTRO, CONCLUIDO and DATACONC are read by name in
    // showRow. The values follow the order of the question marks.
    return {QStringLiteral("SELECT INVENTARIO, REGISTRO, STATUS, RESPONSAVEL, OBJETIVO, HISTORICO, CONCLUIDO, DATACONC"
                           " FROM INFOKQINVE WHERE EMPRESA = ? AND UNIDADE = ? AND INVENTARIO = ?"),
            {session().CurrentCompany, m_unit, key}};
}

void frmMovKQInvI::showRow(const platform::Recordset &rs)
{
    // The base goes first because it fills the fields that have a column, among them txtStatus,
    // which checkStatus reads at the end of this method.
    MaintenanceWindow::showRow(rs);
    dataField(QStringLiteral("txtDataIni"))->date->setDate(dateFromDb(rs.value(QStringLiteral("REGISTRO"))));
    m_chkConcluido->setChecked(rs.text(QStringLiteral("CONCLUIDO")) == QLatin1String("S"));
    const QDate conclusion = dateFromDb(rs.value(QStringLiteral("DATACONC")));
    if (conclusion.isValid())
        m_txtDataEnc->setDate(conclusion);
    else
        m_txtDataEnc->clear();
    // Run for its effect on the status name. The result is ignored, so a row whose status has
    // since become inactive is still shown, only without the name.
    inCheckMode([this] { checkStatus(); });
}

InformationRow frmMovKQInvI::rowFromFields()
{
    // Company and unit are not part of what is gathered here; m_records received them when the
    // window was built.
    InformationRow row;
    row.number = key();
    row.registration = dataField(QStringLiteral("txtDataIni"))->date->date();
    row.status = text(QStringLiteral("txtStatus"));
    row.responsible = text(QStringLiteral("txtResponsavel"));
    row.objective = text(QStringLiteral("txtObjetivo"));
    row.history = text(QStringLiteral("txtHistorico"));
    row.concluded = m_chkConcluido->isChecked();
    // A blank box becomes a null QDate, the counterpart of showRow, which clears the box when the
    // stored date is not valid.
    row.conclusion = m_txtDataEnc->isBlank() ? QDate() : m_txtDataEnc->date();
    return row;
}

services::MaintenanceWindow::Statement frmMovKQInvI::insertStatement()
{
    // The time is the server's at the moment the statement is built, and the user is the one of
    // the session. The panel is taken as it stands, so dataRules has to pass beforehand.
    return m_records->informationInsert(rowFromFields(), modCode::ServerNow(), session().CurrentUser);
}

services::MaintenanceWindow::Statement frmMovKQInvI::updateStatement()
{
    return m_records->informationUpdate(rowFromFields(), modCode::ServerNow(), session().CurrentUser);
}

services::MaintenanceWindow::Statement frmMovKQInvI::deleteStatement()
{
    // The delete needs nothing but the number and brings it into the standard form itself, so the
    // other fields of the panel have no influence on it.
    return m_records->informationDelete(inventoryNumber(keyField()->text()));
}

// ---- the grid --------------------------------------------------------------------------------

platform::Statement frmMovKQInvI::gridSql()
{
    // writeGridRow reads this result by position, so a column added or moved here changes the
    // indexes there. The join with STATUSKQINV leaves out a row whose status code has no entry in
    // that table; an inactive status still joins, because ATIVO is not tested.
    return QStringLiteral("SELECT INFOKQINVE.INVENTARIO AS Inventario, REGISTRO AS Registro, STATUS AS Status,"
                          " STATUSKQINV.DESCRICAO AS NomeStatus, OBJETIVO AS Objetivo, HISTORICO AS Historico,"
                          " CONCLUIDO AS Concluido, RESPONSAVEL, DATACONC AS DataConc, DATAATUAL AS DataAtual,"
                          " MATRICULA AS Matricula FROM INFOKQINVE, STATUSKQINV")
        + platform::Conditions()
              .equal(QStringLiteral("INFOKQINVE.EMPRESA"), session().CurrentCompany)
              .equal(QStringLiteral("INFOKQINVE.UNIDADE"), m_unit)
              .add(QStringLiteral("INFOKQINVE.STATUS = STATUSKQINV.CODIGO"))
              .where()
        + QStringLiteral(" ORDER BY REGISTRO DESC, INFOKQINVE.INVENTARIO DESC");
}

void frmMovKQInvI::writeGridRow(const platform::Recordset &rs, int row)
{
    // The result and the grid have different orders: RESPONSAVEL is result column 7 but grid
    // column 4, which pushes objective, history and conclusion mark from 4, 5 and 6 to grid
    // columns 5, 6 and 7.
    const int LeftTop = 0, CentreTop = 3;
    platform::FlexGrid *g = grid();
    const QDate registration = dateFromDb(rs.value(1));
    const QDate conclusion = dateFromDb(rs.value(8));
    const QDate changed = dateFromDb(rs.value(9));
    const auto slash = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    g->setRowHeight(row, 800);
    fitAndWrite(row, 0, LeftTop, rs.text(0));
    fitAndWrite(row, 1, LeftTop, slash(registration));
    fitAndWrite(row, 2, CentreTop, rs.text(2));
    fitAndWrite(row, 3, LeftTop, rightTrimmed(rs.text(3)));
    fitAndWrite(row, 4, LeftTop, rightTrimmed(rs.text(7)));
    // The column is fitted to a sample of 60 blanks and the real text is then written over it, so
    // a long objective does not set the width. The history does the same with 120 blanks, and the
    // conclusion date with a sample date.
    fitAndWrite(row, 5, LeftTop, QString(60, u' '));
    g->setTextMatrix(row, 5, rightTrimmed(rs.text(4)));
    fitAndWrite(row, 6, LeftTop, QString(120, u' '));
    g->setTextMatrix(row, 6, rightTrimmed(rs.text(5)));
    fitAndWrite(row, 7, CentreTop, rs.text(6));
    fitAndWrite(row, 8, LeftTop, QStringLiteral("99/99/9999"));
    g->setTextMatrix(row, 8, conclusion.isValid() ? slash(conclusion) : QString(10, u' '));
    fitAndWrite(row, 9, CentreTop, slash(changed));
    fitAndWrite(row, 10, LeftTop, rightTrimmed(rs.text(10)));
    // Dates as shown would sort by day first: 31/01/2020 would come after 01/12/2021. As keys they
    // are 20200131 and 20211201, which sort correctly as numbers.
    g->setTextMatrix(row, 11, registration.toString(QStringLiteral("yyyyMMdd")));
    // An inventory without a conclusion takes openDate() as its key, so that such rows sort
    // together.
    g->setTextMatrix(row, 12, conclusion.isValid() ? conclusion.toString(QStringLiteral("yyyyMMdd")) : openDate());
    g->setTextMatrix(row, 13, changed.toString(QStringLiteral("yyyyMMdd")));
    for (int c = 11; c < 14; ++c)
        g->setColWidth(c, 0);
}

// A click on a date column sorts by its hidden key: column 8 gives key column 12 and numeric true,
// while column 5 gives 5 and a text sort. Outside 0 to 10 the answer is false and both outputs
// keep their values.
bool frmMovKQInvI::sortRule(int clickedCol, int *keyCol, bool *numeric)
{
    if (clickedCol < 0 || clickedCol > 10)
        return false;
    *numeric = clickedCol == 1 || clickedCol == 8 || clickedCol == 9;
    *keyCol = clickedCol == 1 ? 11 : clickedCol == 8 ? 12 : clickedCol == 9 ? 13 : clickedCol;
    return true;
}

void frmMovKQInvI::gridRowToFields(int row)
{
    // Only the number is taken from the grid. The panel's other values come from the table through
    // rowStatement and showRow, not from the trimmed and formatted texts of the grid.
    keyField()->setText(grid()->TextMatrix(row, 0));
}

// These three were added as panel widgets and not as data fields, so they are emptied here.
// m_xChamada is left alone on purpose: clearing it would lose the call, and the sheet would stay
// disabled after closing.
void frmMovKQInvI::clearExtra()
{
    m_chkConcluido->setChecked(false);
    m_txtDataEnc->clear();
    m_lblNomeStatus->clear();
}

} // namespace inventory
