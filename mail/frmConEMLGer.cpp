/*
 * Lists the mails the current user sent or received from GRLAEVML, opens attachments and bodies by
 * double click, and prints the list. A query takes the user's address from sideQueries, builds a
 * union of SELECTs in queryStatement and block, and turns the result into grid rows in
 * produceRows. The select order, the cell order and the column list are tied by position: the
 * double click and the report read the cells by index. The report keeps its rows and a running
 * flag from rowCount on, so that closing the window midway can still end the document.
 */
#include "mail/frmConEMLGer.h"

#include "mail/MailQueue.h"
#include "mail/frmConsTextoVarEm.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/ErrorReport.h"
#include "services/ModConverte.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QPushButton>

using platform::DbError;
using platform::FlexGrid;
using platform::Prompter;
using services::ReportPage;

namespace mail {

namespace {

// Cells 0 to 9 are shown, 10 is the date's sort key, 11 to 21 hold the columns as stored and 22
// the send stamp. defineColumns, produceRows and cellDoubleClicked must agree on this.
constexpr int GridColumns = 23;
constexpr int DateKeyColumn = 10;
// Stands for a mail without DATAEFE. It has the length of ddMMyyyyHHmmss, and no real date has day
// 00, so it cannot be mistaken for a stamp.
const QString NoSendStamp(14, QLatin1Char('0'));

QString rtrimmed(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The stored attachment path as shown and opened: the path itself (values are bound, so it is
// stored as typed: a network path keeps its two leading backslashes), trailing blanks gone.
QString shownPath(const QString &stored)
{
    return rtrimmed(stored);
}

// Takes one pair of enclosing quotes off, as the file check needs the bare path. The size test
// leaves a lone quote character as it is.
QString unquoted(const QString &path)
{
    QString p = path.trimmed();
    if (p.size() >= 2 && p.startsWith(QLatin1Char('"')) && p.endsWith(QLatin1Char('"')))
        p = p.mid(1, p.size() - 2).trimmed();
    return p;
}

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

const QString frmConEMLGer::InterruptedLine = QStringLiteral("RELATÓRIO FOI INTERROMPIDO PELO USUÁRIO ANTES DO TÉRMINO NORMAL");

KQ_DESCRIBE_WINDOW(frmConEMLGer, "mnuConEMLGer", "mnuEml", 2, "Consulta e-mails Enviados/Recebidos", 0,
                   "Consulta", false)

namespace {

services::QueryWindow::Options queryOptions()
{
    services::QueryWindow::Options o(frmConEMLGer::description());
    o.absentButtons = {QStringLiteral("cmdGeraArq")};
    o.printValidates = o.fallbackToFim = o.gridCopy = true;
    o.panelColumns = 4;
    o.invalidDateMessage = QStringLiteral("Data inválida, formato incorreto");
    o.gridHint = QStringLiteral("Consultando conforme parâmetros solicitados. Selecione a coluna para ordenação, o anexo "
                                "para consulta ou outros campos para o corpo da mensagem. F2-Copia seleção");
    return o;
}

} // namespace

// Fields and boxes are created first, then finishSetup runs, and only then are the hints and
// signals attached to the controls.
frmConEMLGer::frmConEMLGer(QWidget *parent) : QueryWindow(queryOptions(), parent)
{
    m_dates = addDatePair(QStringLiteral("txtInicial"), QStringLiteral("txtFinal"), QStringLiteral("Registro"),
                          QStringLiteral("Informe a data inicial. F2 - Consulta Calendário."),
                          QStringLiteral("Informe a data final. F2 - Consulta Calendário."));
    auto hourField = [this](const char *name, const QString &caption, const QString &hint) {
        Field f;
        f.name = QString::fromLatin1(name);
        f.caption = caption;
        f.width = 5;
        f.hint = hint;
        return &addField(f);
    };
    m_hourFrom = hourField("txtHoraInicio", QStringLiteral("Hora"), QStringLiteral("Informe a hora inicial se desejado."));
    m_hourTo = hourField("txtHoraFinal", QString(), QStringLiteral("Informe a hora final se desejado."));
    // Each hour is checked against its own date; the final one, marked by true, is also compared
    // with the initial hour.
    m_hourFrom->validate = [this] { return checkHour(*m_hourFrom, *m_dates.initial, false); };
    m_hourTo->validate = [this] { return checkHour(*m_hourTo, *m_dates.final, true); };
    // The name must equal the one given to the first check box just below.
    m_hourTo->next = QStringLiteral("chkConcluido(0)");
    m_sent = addCheckBox(QStringLiteral("chkConcluido(0)"), QStringLiteral("Enviadas"), true,
                         QStringLiteral("Informe o tipo de documento"));
    m_received = addCheckBox(QStringLiteral("chkConcluido(1)"), QStringLiteral("Recebidas"), true,
                             QStringLiteral("Informe o tipo de documento"));
    auto textField = [this](const char *name, const QString &caption, int width, const QString &hint) {
        Field f;
        f.name = QString::fromLatin1(name);
        f.caption = caption;
        f.width = width;
        f.hint = hint;
        return &addField(f);
    };
    m_subject = textField("txtAssunto", QStringLiteral("Assunto"), 55,
                          QStringLiteral("Informe o texto do assunto a consultar, informar % para determinar a seleção."));
    m_body = textField("txtMensagem", QStringLiteral("Mensagem"), 250,
                       QStringLiteral("Informe o texto da mensagem a consultar, informar % para determinar a seleção."));
    m_from = textField("txtDe", QStringLiteral("De"), 55,
                       QStringLiteral("Informe o e-mail de envio, informar % para determinar a seleção."));
    m_to = textField("txtPara", QStringLiteral("Para/Cc/Cco"), 55,
                     QStringLiteral("Informe o e-mail para envio (Para/Cc/Cco), informar % para determinar a seleção."));
    finishSetup();
    setWindowTitle(MailWindowTitle(description().title));
    setHint(button(QStringLiteral("cmdConsultar")), QStringLiteral("Iniciar a consulta com os parâmetros informados"));
    setHint(button(QStringLiteral("cmdImprimir")), QString());
    // The hints of the dates, boxes and texts show while a query can be started; the hours' always.
    for (QWidget *w : {m_dates.initial->widget, m_dates.final->widget, m_subject->widget, m_body->widget,
                       m_from->widget, m_to->widget, static_cast<QWidget *>(m_sent), static_cast<QWidget *>(m_received)}) {
        const QString hint = hintOf(w);
        setHint(w, [this, hint] { return button(QStringLiteral("cmdConsultar"))->isEnabled() ? hint : QString(); });
    }
    // Leaving a text filter turns its apostrophes into blanks.
    for (Field *f : {m_subject, m_body, m_from, m_to}) {
        QLineEdit *edit = f->edit();
        // The text is set only when an apostrophe is there, since setText moves the cursor to the
        // end. setText does not emit editingFinished, so the handler does not call itself.
        connect(edit, &QLineEdit::editingFinished, this, [edit] {
            if (edit->text().contains(QLatin1Char('\''))) {
                QString t = edit->text();
                edit->setText(ModConverte::AposToSpace(t));
            }
        });
    }
    grid()->setVisible(false);
    grid()->setEnabled(false);
    connect(grid(), &FlexGrid::DblClick, this, [this] { cellDoubleClicked(grid()->MouseRow(), grid()->MouseCol()); });
}

frmConEMLGer::~frmConEMLGer()
{
    // Covers a window destroyed without a close event; once closeEvent has done the work, the flag
    // makes this call do nothing.
    endInterruptedReport();
}

bool frmConEMLGer::sentTicked() const
{
    return m_sent->isChecked();
}

bool frmConEMLGer::receivedTicked() const
{
    return m_received->isChecked();
}

// ---------------------------------------------------------------- checks

QString frmConEMLGer::hourDigits(const Field &hour) const
{
    QString digits;
    for (QChar c : hour.edit()->text())
        if (c.isDigit())
            digits += c;
    return digits;
}

// Accepts an empty hour, otherwise needs a date and rewrites the field as HH:mm. block later
// appends the seconds to these digits, so it counts on the four digits left here.
bool frmConEMLGer::checkHour(Field &hour, Field &date, bool isFinal)
{
    QString digits = hourDigits(hour);
    if (digits.isEmpty())
        return true;
    if (date.date()->isBlank()) {
        refuse(hour, QStringLiteral("Para informar a hora deverá ser informada a data. Corrija e tente novamente."));
        return false;
    }
    // Short input is filled from the left: 930 becomes 09:30, and 9 becomes 00:09.
    if (digits.size() < 4)
        digits = digits.rightJustified(4, QLatin1Char('0'));
    // Written before the range test, so an hour that is then refused has been rewritten too: 2575
    // turns into 25:75.
    hour.edit()->setText(digits.left(2) + QLatin1Char(':') + digits.mid(2));
    const int hh = digits.left(2).toInt(), mm = digits.mid(2).toInt();
    // With five digits such as 12005 the range test alone would see hour 12 and minute 5, so the
    // length is tested too.
    if (digits.size() != 4 || hh > 23 || mm > 59) {
        refuse(hour, QStringLiteral("Hora inválida. Corrija e tente novamente."));
        return false;
    }
    if (isFinal) {
        const QString from = hourDigits(*m_hourFrom);
        const QString d1 = m_dates.initial->date()->digits(), d2 = m_dates.final->date()->digits();
        // The hours are compared only when both dates are equal. Both sides have four digits, so
        // comparing them as text gives the order of time: 0930 is below 1015. Equal hours pass.
        // The initial hour is padded here in case its field still holds a short form.
        if (!from.isEmpty() && !blank(d1) && d1 == d2 && digits < from.rightJustified(4, QLatin1Char('0'))) {
            refuse(hour, QStringLiteral("Hora inicial maior que hora final. Corrija e tente novamente."));
            return false;
        }
    }
    return true;
}

bool frmConEMLGer::windowChecks()
{
    // Repeated here because a query may start while a text field still has the focus and has not
    // sent editingFinished.
    for (Field *f : {m_subject, m_body, m_from, m_to}) {
        QString t = f->edit()->text();
        f->edit()->setText(ModConverte::AposToSpace(t));
    }
    // With neither box ticked queryStatement would consist of an ORDER BY alone.
    if (!sentTicked() && !receivedTicked()) {
        platform::prompter().message(QStringLiteral("Pelo menos um status de email deverá ser escolhido"),
                                     Prompter::Icon::Warning);
        setFocus();
        m_sent->setFocus();
        return false;
    }
    return true;
}

// A click reruns the query at once if either button is enabled, so the list follows the boxes.
// Clearing both boxes only warns and leaves them cleared; windowChecks then fails until one is
// ticked.
void frmConEMLGer::checkBoxClicked(const QString &)
{
    if (!sentTicked() && !receivedTicked()) {
        platform::prompter().message(QStringLiteral("Pelo menos um status de email deverá ser escolhido"),
                                     Prompter::Icon::Warning);
        setFocus();
        m_sent->setFocus();
        return;
    }
    if (button(QStringLiteral("cmdImprimir"))->isEnabled() || button(QStringLiteral("cmdConsultar"))->isEnabled())
        runQuery();
}

// ---------------------------------------------------------------- the query

bool frmConEMLGer::sideQueries()
{
    auto rs = services::session().db().openRecordset({
        QStringLiteral("SELECT AMATR_EMAIL FROM GRLAMATR WHERE AMATR_MATRICULA = ? ORDER BY AMATR_MATRICULA "),
        {modCode::PadKey(services::session().CurrentUser, 15)}});
    m_address = rs.eof() ? QString() : rs.text(0);
    // A blank address must stop here: block would search the received mails with the pattern "%%",
    // which matches any text that is not NULL.
    if (blank(m_address)) {
        platform::prompter().message(QStringLiteral("Não existe e-mail cadastrado para o usuário"), Prompter::Icon::Warning);
        return false;
    }
    return true;
}

void frmConEMLGer::defineColumns()
{
    const bool both = sentTicked() && receivedTicked();
    const bool sent = sentTicked();
    auto title = [&](const char *b, const char *s, const char *r) {
        return QString::fromUtf8(both ? b : sent ? s : r);
    };
    std::vector<Column> cols;
    auto text = [&](const QString &t) {
        Column c;
        c.title = t;
        c.sort = Sort::Text;
        cols.push_back(c);
    };
    text(QString());
    text(title("De/Para", "Para", "De"));
    text(QStringLiteral("Assunto"));
    Column date;
    date.title = title("Enviado/Recebido em", "Enviado em", "Recebido em");
    date.alignment = FlexGrid::AlignCenterCenter;
    date.sort = Sort::Numeric;
    // The shown dd/MM/yyyy text does not sort by time, so the hidden yyyyMMddHHmm key is used:
    // 31/01/2024 08:00 gives 202401310800, below 202402010800 for the next day.
    date.keyColumn = DateKeyColumn;
    cols.push_back(date);
    text(QStringLiteral("Documento"));
    text(QStringLiteral("Número"));
    text(title("Copia Oculta/Para", "Copia Oculta", "Para"));
    text(QStringLiteral("Copia"));
    text(QStringLiteral("Anexo"));
    text(QStringLiteral("Anexo"));
    for (int c = 10; c < GridColumns; ++c) {
        Column h;
        h.hidden = true;
        cols.push_back(h);
    }
    setColumns(cols);
}

// One SELECT of the union: the sent or received mails, already sent or still queued. Every
// typed or read value is bound. A text is compared
// upper-cased and without its trailing blanks, so a fixed-width column matches the same way on
// every store (a server drops the blanks of an upper-cased CHAR value, the embedded store keeps
// them).
platform::Statement frmConEMLGer::block(bool sent, bool alreadySent, bool first) const
{
    // Grows in step with the conditions: a value must be added in the order in which its "?"
    // appears in the joined WHERE.
    QVariantList values;
    const QString upper = modCode::UpperFunction();
    auto text = [&](const QString &column) {
        return QStringLiteral("RTRIM(") + upper + QLatin1Char('(') + column + QStringLiteral("))");
    };
    // The column names of a union come from its first SELECT, so the other blocks leave them out.
    auto as = [&](const QString &expr, const char *name) {
        return first ? expr + QStringLiteral(" AS ") + QLatin1String(name) : expr;
    };
    const QString kind = sent ? QStringLiteral("'EN'") : QStringLiteral("'RE'");
    // A queued mail has no DATAEFE yet, so DATAENVIO takes its place for display, sorting and the
    // date limits.
    const QString dateColumn = alreadySent ? QStringLiteral("DATAEFE") : QStringLiteral("DATAENVIO");
    // The fifteen positions are read by index in produceRows, so all blocks must keep the same
    // number and order. Counted from 0, positions 1, 6 and 10 change with the kind: PARA, COPIAESC
    // and DE for sent mails, DE, PARA and COPIAESC for received ones. Position 14 carries
    // whichever of the two dates is not in position 3.
    QStringList select{as(kind, "PARAM"),
                       as(sent ? QStringLiteral("PARA") : QStringLiteral("DE"), "PARAM1"),
                       as(QStringLiteral("ASSUNTO"), "ASSUNTO"),
                       as(dateColumn, "DATA"),
                       as(QStringLiteral("DOCUMENTO"), "DOCUMENTO"),
                       as(QStringLiteral("NUMERO"), "NUMERO"),
                       as(sent ? QStringLiteral("COPIAESC") : QStringLiteral("PARA"), "PARAM2"),
                       as(QStringLiteral("COPIA"), "COPIA"),
                       as(QStringLiteral("ANEXO1"), "ANEXO1"),
                       as(QStringLiteral("ANEXO2"), "ANEXO2"),
                       as(sent ? QStringLiteral("DE") : QStringLiteral("COPIAESC"), "chave1"),
                       as(QStringLiteral("DENOME"), "chave2"),
                       as(QStringLiteral("PARANOME"), "chave3"),
                       as(alreadySent ? QStringLiteral("'EFE'") : QStringLiteral("'ENV'"), "chave4"),
                       as(alreadySent ? QStringLiteral("DATAENVIO") : QStringLiteral("DATAEFE"), "chave5")};
    QStringList where;
    const QString address = m_address.trimmed().toUpper();
    // Adds the value at the moment it writes the "?", so calls must follow the order of the
    // conditions. In anyOf the same pattern is bound once for each column.
    auto like = [&](const QString &column, const QString &pattern) {
        values << pattern;
        return text(column) + QStringLiteral(" LIKE ?");
    };
    auto anyOf = [&](const QStringList &columns, const QString &pattern) {
        QStringList alternatives;
        for (const QString &c : columns)
            alternatives << like(c, pattern);
        return QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    };
    // The sender must equal the address, but a received mail may name it anywhere in three lists.
    // That search also finds "joana" when looking for "ana"; produceRows drops such rows.
    if (sent) {
        where << text(QStringLiteral("DE")) + QStringLiteral(" = ?");
        values << address;
    } else {
        // A first, wide cut; the window keeps the rows whose lists hold the address whole.
        where << anyOf({QStringLiteral("PARA"), QStringLiteral("COPIA"), QStringLiteral("COPIAESC")},
                       QLatin1Char('%') + address + QLatin1Char('%'));
    }
    where << (alreadySent ? QStringLiteral("DATAEFE IS NOT NULL") : QStringLiteral("DATAEFE IS NULL"));
    // The typed text is the pattern itself and no % is added: "PEDIDO" finds only that whole
    // subject, "%PEDIDO%" finds it inside a longer one. A blank field adds no condition.
    auto filter = [&](const Field *f, const QStringList &columns) {
        const QString t = f->edit()->text();
        if (blank(t))
            return;
        where << (columns.size() == 1 ? like(columns.first(), t.toUpper()) : anyOf(columns, t.toUpper()));
    };
    if (sent)
        filter(m_to, alreadySent ? QStringList{QStringLiteral("PARA")}
                                 : QStringList{QStringLiteral("PARA"), QStringLiteral("COPIA"), QStringLiteral("COPIAESC")});
    else
        filter(m_from, {QStringLiteral("DE")});
    filter(m_subject, {QStringLiteral("ASSUNTO")});
    filter(m_body, {QStringLiteral("MENSAGEM")});
    const QString from = m_dates.initial->date()->digits(), to = m_dates.final->date()->digits();
    if (!blank(from)) {
        // The limits are literals and bind nothing. 0930 on 05032024 gives 05032024093000; without
        // an hour the day starts at 000000.
        const QString h = hourDigits(*m_hourFrom);
        where << dateColumn + QStringLiteral(" >= ") + modCode::SqlDateTime(from + (h.isEmpty() ? QStringLiteral("000000") : h + QStringLiteral("00")));
    }
    if (!blank(to)) {
        // The limit takes in the whole last minute: 1430 gives 143059, and no hour gives 235959.
        const QString h = hourDigits(*m_hourTo);
        where << dateColumn + QStringLiteral(" <= ") + modCode::SqlDateTime(to + (h.isEmpty() ? QStringLiteral("235959") : h + QStringLiteral("59")));
    }
    return {QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM GRLAEVML WHERE ")
                + where.join(QStringLiteral(" AND ")),
            values};
}

// The ticked kinds, each already sent and still queued, newest first.
platform::Statement frmConEMLGer::queryStatement()
{
    // Joins two SELECTs per ticked box, so four when both are ticked. UNION ALL keeps equal rows,
    // which matters because the table has no key and two mails may hold the same values.
    platform::Statement statement;
    auto both = [&](bool sent) {
        // True only for the very first block, whose aliases name the columns of the whole union.
        const bool first = statement.sql.isEmpty();
        if (!first)
            statement += QStringLiteral(" UNION ALL ");
        statement += block(sent, true, first) + QStringLiteral(" UNION ALL ") + block(sent, false, false);
    };
    if (sentTicked())
        both(true);
    if (receivedTicked())
        both(false);
    // Sorted by position, since the date comes from DATAEFE in some blocks and from DATAENVIO in
    // others.
    return statement + QStringLiteral(" ORDER BY 4 DESC ");
}

// Turns each listed record into 23 cells: trimmed ones to show and print, then untrimmed ones,
// because ReadMailBody looks the row up again by equality.
void frmConEMLGer::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    for (; !rs.eof(); rs.moveNext()) {
        const bool sent = rs.text(0).trimmed() == QLatin1String("EN");
        // A received mail is listed only when one of its lists holds the user's address whole.
        if (!sent && !ListHoldsAddress(rs.text(6), m_address) && !ListHoldsAddress(rs.text(7), m_address)
            && !ListHoldsAddress(rs.text(10), m_address))
            continue;
        const QDateTime when = modCode::DbDateTime(rs.value(3));
        const bool alreadySent = rs.text(13) == QLatin1String("EFE");
        // DATAEFE sits at 3 in an already sent block and at 14 in a queued one, where it is NULL.
        const QDateTime stamp = modCode::DbDateTime(alreadySent ? rs.value(3) : rs.value(14));
        QStringList cells;
        cells.reserve(GridColumns);
        // Cells 11 to 21 undo the swaps made in block, so each column has the same place for sent
        // and received mails: DE comes from position 10 for a sent mail and from 1 for a received
        // one.
        cells << rs.text(0).trimmed() << rtrimmed(rs.text(1)) << rtrimmed(rs.text(2))
              << when.toString(QStringLiteral("dd/MM/yyyy HH:mm")) << rtrimmed(rs.text(4)) << rtrimmed(rs.text(5))
              << rtrimmed(rs.text(6)) << rtrimmed(rs.text(7)) << shownPath(rs.text(8)) << shownPath(rs.text(9))
              << when.toString(QStringLiteral("yyyyMMddHHmm"))
              << (sent ? rs.text(10) : rs.text(1))      // DE
              << rs.text(11)                            // DENOME
              << rs.text(2) << rs.text(4) << rs.text(5)  // ASSUNTO, DOCUMENTO, NUMERO
              << (sent ? rs.text(1) : rs.text(6))       // PARA
              << rs.text(12)                            // PARANOME
              << rs.text(7)                             // COPIA
              << (sent ? rs.text(6) : rs.text(10))      // COPIAESC
              << rs.text(8) << rs.text(9)               // ANEXO1, ANEXO2 as stored
              << (stamp.isValid() ? stamp.toString(QStringLiteral("ddMMyyyyHHmmss")) : NoSendStamp);
        rows.detail(cells);
        flushRows();
    }
}

// ---------------------------------------------------------------- the double click

void frmConEMLGer::cellDoubleClicked(int gridRow, int col)
{
    if (gridRow < 1)
        return;
    const services::RowModel::Row *row = rowAt(gridRow);
    if (!row)
        return;
    // Both attachment columns end here even when nothing is opened: a blank cell does nothing and
    // does not fall through to the body.
    if (col == 8 || col == 9) {
        if (blank(row->cell(8)) && blank(row->cell(9)))
            return;
        const QString cell = row->cell(col);
        if (blank(cell))
            return;
        const QString path = unquoted(cell);
        // isFile is false for a missing file and for a folder, so only an existing file reaches
        // the viewer.
        if (!QFileInfo(path).isFile()) {
            platform::prompter().message(QStringLiteral("Anexo do email se encontra em local inválido, verifique e corrija."),
                                         Prompter::Icon::Information);
            return;
        }
        if (!platform::prompter().openDocument(path))
            modCode::ShowError(DbError(DbError::DriverFailure, QStringLiteral("O visualizador do anexo não foi iniciado"),
                                       QStringLiteral("frmConEMLGer")),
                               QStringLiteral("Erro na Instalação do Aplicativo"));
        return;
    }
    // The hidden cells go back in as stored, with their padding; a trimmed text could fail the
    // comparison.
    StoredMail m;
    m.de = row->cell(11);
    m.deNome = row->cell(12);
    m.assunto = row->cell(13);
    m.documento = row->cell(14);
    m.numero = row->cell(15);
    m.para = row->cell(16);
    m.paraNome = row->cell(17);
    m.copia = row->cell(18);
    m.copiaEsc = row->cell(19);
    m.anexo1 = row->cell(20);
    m.anexo2 = row->cell(21);
    // m.sentAt stays invalid for the zero stamp, and ReadMailBody then asks for DATAEFE IS NULL.
    if (row->cell(22) != NoSendStamp)
        m.sentAt = QDateTime::fromString(row->cell(22), QStringLiteral("ddMMyyyyHHmmss"));
    QString body;
    if (!guarded([&] { body = ReadMailBody(m); }))
        return;
    services::session().LookupCaption = QStringLiteral("Consulte o corpo da mensagem");
    frmConsTextoVarEm::view(services::session().LookupCaption, body, this);
}

// ---------------------------------------------------------------- the report

int frmConEMLGer::rowCount() const
{
    // Fixes the rows and their order for the whole print run. These are pointers to the rows, not
    // copies, so the rows must stay in place until printing ends.
    m_printed = rowsInGridOrder();
    m_printing = true;   // the page loop begins
    return int(m_printed.size());
}

int frmConEMLGer::pageHeader(ReportPage &page)
{
    const bool both = sentTicked() && receivedTicked();
    const bool sent = sentTicked();
    page.beginHeader(description().menuCaption,
                     both ? QStringLiteral("E-MAILS ENVIADOS E RECEBIDOS")
                          : sent ? QStringLiteral("E-MAILS ENVIADOS") : QStringLiteral("E-MAILS RECEBIDOS"));
    page.endLine();

    // Digits 05032024 and 1430 print as 05/03/2024 14:30.
    auto when = [this](const Field &date, const Field &hour) {
        const QString d = date.date()->digits();
        QString h = hourDigits(hour);
        if (h.isEmpty())
            h = QStringLiteral("0000");
        return d.left(2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4, 4) + QLatin1Char(' ') + h.left(2)
            + QLatin1Char(':') + h.mid(2, 2);
    };
    const bool hasFrom = !m_dates.initial->date()->isBlank(), hasTo = !m_dates.final->date()->isBlank();
    QString period;
    if (hasFrom && hasTo)
        period = QStringLiteral("REGISTRO DE: ") + when(*m_dates.initial, *m_hourFrom) + QStringLiteral(" ATÉ ")
            + when(*m_dates.final, *m_hourTo);
    else if (hasFrom)
        period = QStringLiteral("REGISTRO A PARTIR DE: ") + when(*m_dates.initial, *m_hourFrom);
    else if (hasTo)
        period = QStringLiteral("REGISTRO ATÉ: ") + when(*m_dates.final, *m_hourTo);
    else
        period = QStringLiteral("TODOS OS REGISTRO");
    page.at(1, period);
    QString by;
    if (!blank(m_from->edit()->text()))
        by += QStringLiteral(" DE ");
    if (!blank(m_to->edit()->text()))
        by += QStringLiteral(" PARA ");
    if (!blank(m_subject->edit()->text()))
        by += QStringLiteral(" ASSUNTO ");
    if (!blank(m_body->edit()->text()))
        by += QStringLiteral(" MENSAGEM ");
    page.at(78, QStringLiteral("SELECIONADO POR") + (by.isEmpty() ? QStringLiteral(" ") : by));
    page.endLine();
    page.endLine();

    page.at(4, both ? QStringLiteral("DE/PARA") : sent ? QStringLiteral("PARA") : QStringLiteral("DE"));
    page.at(75, QStringLiteral("ASSUNTO"));
    page.endLine();
    page.at(12, both ? QStringLiteral("COPIA OCULTA/PARA") : sent ? QStringLiteral("COPIA OCULTA") : QStringLiteral("PARA"));
    page.at(138, both ? QStringLiteral("RECEBIDO/ENVIADO") : sent ? QStringLiteral("ENVIADO") : QStringLiteral("RECEBIDO"));
    page.endLine();
    page.rule();
    return 10;
}

void frmConEMLGer::printRow(ReportPage &page, int index)
{
    const services::RowModel::Row &row = *m_printed[size_t(index)];
    // Seven lines are the most a row takes without continuations: recipient and subject, lists and
    // date, copy, document, two attachments and the closing blank line. They are asked for
    // together so that the row is not split between pages.
    page.ensureRoom(7);
    bool empty = true;
    for (int c = 0; c <= 7; ++c)
        empty = empty && blank(row.cell(c));
    if (empty)
        return;
    auto line = [&page] {
        page.endLine();
        ++page.lineCounter;
    };
    // The rest of a long text in pieces at a column, each on a line of its own.
    auto continuation = [&](const QString &text, int from, int piece, int column, int maxEnd) {
        // A recipient text of 190 characters prints characters 0 to 69 on the first line, then 70
        // to 139 and 140 to 189 here. maxEnd limits where a piece may start. Room is asked for
        // line by line, so a long text can run on to the next page.
        for (int pos = from; pos < text.size() && pos < maxEnd; pos += piece) {
            page.ensureRoom(1);
            page.at(column, text.mid(pos, piece));
            line();
        }
    };
    const QString to = row.cell(1);
    page.at(1, ReportPage::padCut(row.cell(0), 2));
    page.at(4, to.left(70));
    page.at(75, row.cell(2).left(80));
    line();
    continuation(to, 70, 70, 4, int(to.size()));

    const QString lists = row.cell(6);
    // 125 characters from column 12 end at 136, just before the date at 138. With the
    // continuation, 250 characters are printed, the width of the list columns.
    page.at(12, lists.left(125));
    page.at(138, row.cell(3).left(16));
    line();
    continuation(lists, 125, 125, 12, 250);

    const QString copy = row.cell(7);
    if (!blank(copy)) {
        page.at(1, QStringLiteral("    COPIA  "));
        page.at(12, copy.left(125));
        line();
        continuation(copy, 125, 125, 12, 250);
    }
    if (!blank(row.cell(4)) || !blank(row.cell(5))) {
        page.at(12, QStringLiteral("DOCUMENTO: ") + row.cell(4) + QStringLiteral(" NÚMERO: ") + row.cell(5));
        line();
    }
    for (int c : {8, 9})
        if (!blank(row.cell(c))) {
            page.at(1, QStringLiteral("    ANEXO  "));
            page.at(12, row.cell(c).left(144));
            line();
        }
    line();
}

void frmConEMLGer::printClosing(ReportPage &)
{
    m_printing = false;   // the document ends normally
}

void frmConEMLGer::endInterruptedReport()
{
    if (!m_printing)
        return;
    // Cleared first, so a second call, as from the destructor after closeEvent, prints nothing
    // more.
    m_printing = false;
    ReportPage page(platform::printer());
    page.abortWithLine(InterruptedLine);
}

void frmConEMLGer::closeEvent(QCloseEvent *event)
{
    // The open document is ended before the base class handles the close.
    endInterruptedReport();
    QueryWindow::closeEvent(event);
}

} // namespace mail

