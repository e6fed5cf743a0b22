#pragma once

#include "services/ChildWindow.h"
#include "services/StockTransaction.h"

#include <QTextEdit>

class QLabel;
class QLineEdit;
class QPushButton;

namespace transactions {

// The observation text box: 55 characters a line; Enter starts the next 55-character line
// with blanks, a line feed is refused, and no text beyond 99 such lines is taken: a key or a
// paste that would go beyond is refused with FullMessage.
class ObservationBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit ObservationBox(QWidget *parent = nullptr);
    static constexpr int MaxChars = 99 * 55;
    static const QString FullMessage;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void tellFull();
};

// frmMovKQCtrDetObs, "Observação de Transação": shows, writes, rewrites and deletes the
// observation lines of one transaction. Opened by a value editor, which takes the focus back
// when it closes (ChildWindow::closing).
class frmMovKQCtrDetObs : public services::ChildWindow
{
    Q_OBJECT
public:
    explicit frmMovKQCtrDetObs(QWidget *parent = nullptr);
    ~frmMovKQCtrDetObs() override;

    QLineEdit *txtCodigoItem = nullptr, *txtDocumento = nullptr, *txtNumero = nullptr, *txtLocalizacao = nullptr,
              *txtLote = nullptr, *XFormulario = nullptr;
    QLabel *lblDescricao = nullptr, *lblDescProcedencia = nullptr, *lblDescUnidMedida = nullptr,
           *lblDescDocumento = nullptr, *lblDescLocal = nullptr, *lblComentario = nullptr;
    ObservationBox *txtObservacoes = nullptr;
    QPushButton *cmdIncluir = nullptr, *cmdExcluir = nullptr, *cmdAlterar = nullptr, *cmdLimpar = nullptr,
                *cmdFim = nullptr;

    void LoadObservationLines();
    bool SaveObservationLines(bool deleteFirst = false);
    bool DeleteObservationLines();

protected:
    void focusEntered(QWidget *control) override;

private:
    // The transaction whose lines the window shows.
    services::TransactionKey key() const;
    void action(int kind);   // 0 "&Incluir", 1 "&Alterar", 2 "&Excluir"
    QString m_unit;
};

} // namespace transactions
