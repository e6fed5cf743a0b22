#pragma once

#include "services/ChildWindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace inventory {

// "Incluir Valor de Transação": a new balance of the correction window's item at a location and
// lot where it has none, posted as an entry with the lot's entry date and the observation as the
// transaction's observation lines. Opened by "&Incluir" of the balance correction; closing it
// makes that window query again.
class frmMovKQInTI : public services::ChildWindow
{
    Q_OBJECT
public:
    explicit frmMovKQInTI(QWidget *parent = nullptr);
    ~frmMovKQInTI() override;

    static const services::WindowIdentity &identity();

    // The item the dialog adds a balance to, as the correction window shows it.
    void setItem(const QString &item, const QString &description, const QString &origin, const QString &unitOfMeasure);

    QLineEdit *txtCodigoItem = nullptr;
    QLabel *lblDescricao = nullptr;
    QLabel *lblDescProcedencia = nullptr;
    QLabel *lblDescUnidMedida = nullptr;
    QLineEdit *txtLocalizacao = nullptr;
    QLabel *lblDescLocal = nullptr;
    QLineEdit *txtLote = nullptr;
    QLineEdit *txtQuantidade = nullptr;
    QPlainTextEdit *txtObservacoes = nullptr;
    QPushButton *cmdIncluir = nullptr;
    QPushButton *cmdLimpar = nullptr;
    QPushButton *cmdFim = nullptr;
    QLabel *lblLocalizacao = nullptr;
    QLabel *lblLote = nullptr;

    // The three checks; with the check mode they run silently of the focus chain.
    bool checkLocation();
    bool checkLot();
    bool checkQuantity();
    bool validateNewStockRow();
    void include();      // "&Incluir"
    void clear();        // "&Limpar"

    // The lot's entry date found by the last lot check ('YYYYMMDD'; blank before one).
    const QString &entryDate() const { return m_entryDate; }

protected:
    bool keyPressed(QWidget *control, QKeyEvent *event) override;
    void focusEntered(QWidget *control) override;
    void focusLeft(QWidget *control) override;

private:
    void newLine();
    // F2 in the location and in the lot: the lists of the item's unit.
    void listLocations();
    void listLots();
    void resetLabels(bool location);
    // A key field's Enter: blank, it is refused with the message; otherwise it shows its key
    // padded to the width (apostrophes as blanks).
    bool acceptKey(QLineEdit *field, int width, const QString &blankMessage);

    QString m_unit;
    QString m_entryDate;
};

} // namespace inventory
