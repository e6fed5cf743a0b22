#include "inventory/StockAdjustment.h"

#include "platform/Database.h"
#include "platform/Prompter.h"
#include "services/BusyWork.h"
#include "services/ErrorReport.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/StockTransaction.h"
#include "services/modCode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

using platform::DbError;
using platform::Prompter;

namespace inventory {

const QString LockedRecordMessage =
    QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");
const QString BalanceMissingMessage = QStringLiteral(
    "Saldo em estoque do Item/Localização/Lote não encontrado: nada foi gravado. Consulte novamente.");
const QString BalanceChangedMessage = QStringLiteral(
    "Saldo em estoque do Item/Localização/Lote foi alterado por outro usuário: nada foi gravado. "
    "Consulte novamente.");
const QString LocationLotExistsMessage =
    QStringLiteral("Localização/Lote informado já existem para o item no estoque. Verifique e corrija");

QString itemLockedQuestion(const QString &item, const QString &holder)
{
    return QStringLiteral("O código de item ") + rightTrimmed(item) + QStringLiteral(" está em uso por ")
        + (holder.trimmed().isEmpty() ? QStringLiteral("outro usuário") : holder.trimmed())
        + QStringLiteral(".") + QChar(10) + QChar(13) + QStringLiteral("Deseja aguardar a liberação?");
}

QString numberingFailedMessage(const QString &documentType)
{
    return QStringLiteral("Não foi possível numerar o documento ") + documentType.trimmed()
        + QStringLiteral(": nada foi gravado. Verifique e corrija");
}

namespace {

int g_lockWait = 10000;

platform::Database &db()
{
    return services::session().db();
}

void warn(const QString &text)
{
    platform::prompter().message(text, Prompter::Icon::Warning);
}

// The one-row read of a parameter: nothing when there is no row. Other failures are thrown.
std::optional<QVariantList> readRow(const QString &sql, const QVariantList &params)
{
    try {
        auto rs = db().openRecordset({sql, params});
        if (rs.eof())
            return std::nullopt;
        QVariantList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << rs.value(i);
        return row;
    } catch (const DbError &e) {
        if (e.number() == DbError::NoCurrentRecord)
            return std::nullopt;
        throw;
    }
}

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QString balanceCondition()
{
    return QStringLiteral(" WHERE AESTQ_EMPRESA = ? AND AESTQ_UNIDADE = ? AND AESTQ_COD_ITEM = ? "
                          "   AND AESTQ_LOCALIZACAO = ? AND AESTQ_LOTE = ? ");
}

// Takes the item's lock: tries again while another posting holds it; after the bounded wait the
// user, told who holds it, chooses to wait again or to give up (false).
bool takeLock(const QString &item, const PostingRun &run)
{
    for (;;) {
        QElapsedTimer waited;
        waited.start();
        bool locked = ModKQ::LockItem(item, run.programId);
        bool showing = false;
        while (locked && waited.elapsed() < g_lockWait) {
            if (QCoreApplication::closingDown())
                return false;
            if (!showing && run.hint)
                run.hint->setText(ModKQ::ItemLockWaitText);
            showing = true;
            // Paint the wait, take no input, and give the other posting a moment.
            services::BusyWork::pause(20);
            locked = ModKQ::LockItem(item, run.programId);
        }
        if (showing && run.hint)
            run.hint->clear();
        if (!locked)
            return true;
        const QString holder = ModKQ::ItemLockHolder(item);
        if (platform::prompter().question(itemLockedQuestion(item, holder), QStringLiteral("ATENÇÃO!"),
                                          Prompter::Answer::Yes, Prompter::Icon::Warning)
            != Prompter::Answer::Yes)
            return false;
    }
}

// The numbering lock of a document type: a GRLALOCK row of file "ADMATRNS" keyed by company,
// unit and document type, held by the posting's own transaction (ModKQ::HoldInTransaction) before
// it reads the highest number and dropped by it before its commit. A second posting of the same
// document type waits on that row's key until the first has committed its number (or rolled back,
// which takes the row away too), then reads the number the first one stored. The row is never
// committed, so no program ever sees it and a posting that dies leaves nothing behind. Taken after
// the item lock and the balance change, the last lock of the posting: nothing waits for it while
// holding it.
const QString NumberingFile = QStringLiteral("ADMATRNS");

// The padded keys of one posting.
struct PostingKeys
{
    QString company;
    QString unit;
    QString item;
    QString location;
    QString lot;
    QString document;

    QVariantList balance() const { return {company, unit, item, location, lot}; }
    QString numbering() const { return company + unit + document; }
};

PostingKeys postingKeys(const StockAdjustment &row, const PostingRun &run)
{
    return {modCode::PadKey(services::session().CurrentCompany, 2),
            modCode::PadKey(run.unit, 8),
            modCode::PadKey(row.item, ItemWidth),
            modCode::PadKey(row.location, LocationWidth),
            modCode::PadKey(row.lot, LotWidth),
            row.exit ? run.parameters.exitDocument : run.parameters.entryDocument};
}

// The balance first, under the item's lock: the refusal when the balance row is not as the window
// read it, else nothing. Fails with DbError.
std::optional<QString> changeBalance(platform::Database &database, const StockAdjustment &row, const BalanceStep &step,
                                     const QVariantList &balanceKey)
{
    switch (step.change) {
    case BalanceChange::Add: {
        const QString sql = QStringLiteral("UPDATE ADMAESTQ SET AESTQ_QTD_ESTOQUE = AESTQ_QTD_ESTOQUE ")
            + (row.exit ? QStringLiteral(" - ") : QStringLiteral(" + ")) + modCode::SqlNum18d3(row.quantity)
            + balanceCondition();
        if (database.execute({sql, balanceKey}) != 1)
            return BalanceMissingMessage;
        return std::nullopt;
    }
    case BalanceChange::Delete: {
        const auto stored = readRow(QStringLiteral("SELECT AESTQ_QTD_ESTOQUE FROM ADMAESTQ") + balanceCondition(), balanceKey);
        if (!stored)
            return BalanceMissingMessage;
        if (quantityFromDb(stored->at(0)) != step.expected)
            return BalanceChangedMessage;
        if (database.execute({QStringLiteral("DELETE FROM ADMAESTQ") + balanceCondition(), balanceKey}) != 1)
            return BalanceMissingMessage;
        return std::nullopt;
    }
    case BalanceChange::Insert:
        try {
            database.execute({QStringLiteral("INSERT INTO ADMAESTQ (AESTQ_EMPRESA, AESTQ_UNIDADE, AESTQ_COD_ITEM, "
                                            "AESTQ_LOCALIZACAO, AESTQ_LOTE, AESTQ_DATA_ENTRADA, AESTQ_QTD_ESTOQUE) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ")
                                 + modCode::SqlNum18d3(row.quantity) + QLatin1Char(')'),
                             balanceKey + QVariantList {modCode::PadKey(step.entryDate, 8)}});
        } catch (const DbError &e) {
            if (e.number() != DbError::DuplicateKey)
                throw;
            return LocationLotExistsMessage;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The document's number, under the numbering lock that the transaction holds from here to its
// commit: the refusal when it cannot be numbered, else nothing. Fails with DbError ("record
// locked" when another posting keeps the numbering longer than the connection waits for a lock).
std::optional<QString> numberDocument(platform::Database &database, const PostingKeys &keys, const QString &programId,
                                      QString *number)
{
    if (!ModKQ::HoldInTransaction(database, NumberingFile, keys.numbering(), services::session().CurrentUser, programId))
        return LockedRecordMessage;   // a committed row of that key: another program holds the numbering
    try {
        const auto next = nextDocumentNumber(database, keys.company, keys.unit, keys.document);
        if (!next)
            return numberingFailedMessage(keys.document);
        *number = *next;
        return std::nullopt;
    } catch (const DbError &e) {
        if (e.number() == DbError::RecordLocked)
            throw;
        return numberingFailedMessage(keys.document);
    }
}

// The stock transaction of the posting and, with a new balance row, its observation lines.
void writeMovement(platform::Database &database, const PostingKeys &keys, const QString &number,
                   const StockAdjustment &row, const PostingRun &run, const BalanceStep &step, const QTime &time)
{
    const services::TransactionKey key {keys.company, keys.unit, keys.item, keys.document, number, keys.location, keys.lot};
    services::StockTransaction t =
        services::quantityPosting(key, run.date, time, row.quantity, row.exit, run.parameters.application);
    if (step.change == BalanceChange::Delete)
        t.quantity = -row.quantity.rounded(3);   // the loaded balance leaves, whatever its sign
    database.execute(services::insertSql(t));
    if (step.change == BalanceChange::Insert) {
        const QStringList lines = services::ObservationLines(services::CleanObservationText(step.observation));
        for (int n = 0; n < lines.size(); ++n)
            database.execute(services::observationInsertSql(key, n + 1, lines.at(n)));
    }
}

// The posting's one transaction, under the item's lock: the balance, the number, the movement,
// then the commit. The refusal that stopped it (all rolled back), or nothing once committed.
// Fails with DbError.
std::optional<QString> postInTransaction(const StockAdjustment &row, const PostingRun &run, const BalanceStep &step,
                                         const PostingKeys &keys, QString *documentNumber)
{
    const QDateTime now = modCode::ServerNow();
    auto &database = db();
    platform::Transaction tx(database);
    if (auto refusal = changeBalance(database, row, step, keys.balance()))
        return refusal;
    QString number;
    if (auto refusal = numberDocument(database, keys, run.programId, &number))
        return refusal;
    writeMovement(database, keys, number, row, run, step, now.time());
    ModKQ::DropInTransaction(database, NumberingFile, keys.numbering());
    tx.commit();
    if (documentNumber)
        *documentNumber = number;
    return std::nullopt;
}

} // namespace

int lockWaitMilliseconds()
{
    return g_lockWait;
}

void setLockWaitMilliseconds(int ms)
{
    g_lockWait = ms;
}

PostingRun startPostingRun(const PostingParameters &parameters, const QString &unit, const QString &programId,
                           QLabel *hint)
{
    PostingRun run;
    run.parameters = parameters;
    run.unit = unit;
    run.date = modCode::ServerNow().toString(QStringLiteral("yyyyMMdd"));
    run.programId = programId;
    run.hint = hint;
    return run;
}

std::optional<PostingParameters> CheckPostingParameters(DocumentPair pair, const QString &unit)
{
    const QString company = modCode::PadKey(services::session().CurrentCompany, 2);
    const QString u = modCode::PadKey(unit, 8);
    const bool divergence = pair == DocumentPair::Divergence;
    try {
        const auto docs = readRow(
            divergence ? QStringLiteral("SELECT DOCUMENTO_DIV_ENT, DOCUMENTO_DIV_SAI FROM GRLAPADM WHERE EMPRESA = ? AND UNIDADE = ?")
                       : QStringLiteral("SELECT DOCUMENTO_IVA_ENT, DOCUMENTO_IVA_SAI FROM GRLAPADM WHERE EMPRESA = ? AND UNIDADE = ?"),
            {company, u});
        if (!docs) {
            warn(QStringLiteral("Verifique parâmetros de Materiais para documentos de inventário."));
            return std::nullopt;
        }
        PostingParameters p;
        p.entryDocument = modCode::PadKey(textOf(docs->at(0)), 5);
        p.exitDocument = modCode::PadKey(textOf(docs->at(1)), 5);

        const auto cost = readRow(QStringLiteral("SELECT APLICACAO_CST FROM GRLAPCST WHERE EMPRESA = ? AND UNIDADE = ?"),
                                  {company, u});
        if (!cost) {
            warn(QStringLiteral("Verifique parâmetros de Custos para Empresa/Unidade."));
            return std::nullopt;
        }
        p.application = textOf(cost->at(0));

        const auto application = readRow(QStringLiteral("SELECT AAPLC_ENCERRADA FROM GRLAAPLC WHERE AAPLC_CODIGO = ?"),
                                         {p.application});
        if (!application) {
            warn(QStringLiteral("Aplicação informada para padrão de Custos não cadastrada."));
            return std::nullopt;
        }
        if (textOf(application->at(0)) == QLatin1String("S")) {
            warn(QStringLiteral("Aplicação informada para padrão de Custos encerrada."));
            return std::nullopt;
        }

        const auto data = readRow(QStringLiteral("SELECT AAPDT_PERMITE_TRN FROM GRLAAPDT "
                                                 " WHERE AAPDT_EMPRESA = ? AND AAPDT_UNIDADE = ? AND AAPDT_APLICACAO = ?"),
                                  {company, u, p.application});
        if (!data) {
            warn(QStringLiteral("Aplicação informada para padrão de Custos não cadastrada para a Empresa/Unidade."));
            return std::nullopt;
        }
        if (textOf(data->at(0)) == QLatin1String("N")) {
            warn(QStringLiteral("Aplicação informada para padrão de Custos não permite lançamentos."));
            return std::nullopt;
        }
        return p;
    } catch (const DbError &e) {
        if (e.number() == DbError::RecordLocked)
            warn(LockedRecordMessage);
        else
            modCode::ReportAndClose(e);
        return std::nullopt;
    }
}

std::optional<QString> nextDocumentNumber(platform::Database &database, const QString &company, const QString &unit,
                                          const QString &documentType)
{
    // The greatest stored number that is ten digits; others (typed by hand, shorter, with
    // letters) do not take part. Read newest first through the document index.
    auto rs = database.openRecordset({
        QStringLiteral("SELECT ATRNS_NUM_DOCUM FROM ADMATRNS "
                       " WHERE ATRNS_EMPRESA = ? AND ATRNS_UNIDADE = ? AND ATRNS_DOCUMENTO = ? "
                       "   AND ATRNS_NUM_DOCUM >= '0000000000' AND ATRNS_NUM_DOCUM <= '9999999999' "
                       " ORDER BY ATRNS_NUM_DOCUM DESC"),
        {modCode::PadKey(company, 2), modCode::PadKey(unit, 8), modCode::PadKey(documentType, 5)}});
    qint64 highest = 1;   // no number yet: the first one is 2
    for (; !rs.eof(); rs.moveNext()) {
        const QString n = rightTrimmed(rs.text(0));
        if (n.size() == NumberWidth && allDigits(n)) {
            highest = n.toLongLong();
            break;
        }
    }
    if (highest >= 9999999999LL)
        return std::nullopt;
    return QString::number(highest + 1).rightJustified(NumberWidth, QLatin1Char('0'));
}

Posted PostStockAdjustment(const StockAdjustment &row, const PostingRun &run, const BalanceStep &step,
                           QString *documentNumber)
{
    const PostingKeys keys = postingKeys(row, run);
    if (!takeLock(keys.item, run))
        return Posted::Stopped;

    // From here on the lock is released on every path, before any message.
    std::optional<QString> refusal;
    std::optional<DbError> fatal;
    try {
        refusal = postInTransaction(row, run, step, keys, documentNumber);
    } catch (const DbError &e) {
        // The transaction's scope has rolled it back.
        if (e.number() == DbError::RecordLocked)
            refusal = LockedRecordMessage;
        else
            fatal = e;
    }
    if (!refusal && !fatal)
        ModKQ::ReleaseItemAfterCommit(keys.item, run.programId, run.hint);
    else
        ModKQ::ReleaseItem(keys.item, run.programId, run.hint);
    if (fatal) {
        modCode::ReportAndClose(*fatal);
        return Posted::Fatal;
    }
    if (refusal) {
        warn(*refusal);
        return Posted::Stopped;
    }
    return Posted::Done;
}

} // namespace inventory
