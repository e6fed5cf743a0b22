#pragma once

#include "services/QueryWindow.h"
#include "services/ReportPage.h"

#include <QVariantList>

#include <vector>

namespace mail {

struct StoredMail;

// "Consulta e-mails Enviados/Recebidos": the mails that the user sent (DE is the user's
// address) and received (the address is one of the To, Cc or Bcc list's addresses, whole), in
// both states, newest first. Columns 0 to 9 show the mail; hidden columns 10 to 22 hold the
// sort key of the date and the row's own columns as read, so that a double click finds its
// body again (or opens an attachment). "&Imprimir" prints the grid as shown, one block of
// lines per mail.
class frmConEMLGer : public services::QueryWindow, public services::Report
{
    Q_OBJECT
public:
    explicit frmConEMLGer(QWidget *parent = nullptr);
    ~frmConEMLGer() override;
    static const services::WindowDescription &description();

    // The line printed when the window goes while a report is printing.
    static const QString InterruptedLine;

    // A double click on a grid cell (the title row does nothing).
    void cellDoubleClicked(int row, int col);

    // ---- the report ----
    int pageHeader(services::ReportPage &page) override;
    int rowCount() const override;
    void printRow(services::ReportPage &page, int index) override;
    void printClosing(services::ReportPage &page) override;

protected:
    platform::Statement queryStatement() override;
    bool windowChecks() override;
    void defineColumns() override;
    bool sideQueries() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void checkBoxClicked(const QString &name) override;
    services::Report *report() override { return this; }
    void closeEvent(QCloseEvent *event) override;

private:
    bool checkHour(Field &hour, Field &date, bool isFinal);
    QString hourDigits(const Field &hour) const;
    bool sentTicked() const;
    bool receivedTicked() const;
    platform::Statement block(bool sent, bool alreadySent, bool first) const;
    void endInterruptedReport();

    Range m_dates;
    Field *m_hourFrom = nullptr, *m_hourTo = nullptr;
    Field *m_subject = nullptr, *m_body = nullptr, *m_from = nullptr, *m_to = nullptr;
    QCheckBox *m_sent = nullptr, *m_received = nullptr;
    QString m_address;      // the user's address, read by the query
    mutable std::vector<const services::RowModel::Row *> m_printed;
    mutable bool m_printing = false;
};

} // namespace mail
