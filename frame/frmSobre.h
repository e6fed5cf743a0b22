#pragma once

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace frame {

class mdiMain;

// One coded menu item as the function catalogue stores it.
struct CatalogueItem
{
    QString name;      // NOME: the menu item's name
    QString caption;   // DESCRICAO: its caption with the "&" marks
    int code;          // FUNCAO
};

// Inserts or updates one ZUVKQMENUSEL row per item (each write in its own transaction). A row
// locked by another user shows the locked-record warning and the loader goes on; any other
// failure gets the common report and closes the main window (false).
bool LoadFunctionCatalogue(const std::vector<CatalogueItem> &items);

// The about box: product, version, the window the user worked in last, and the loader of the
// function catalogue from the main window's menu.
class frmSobre : public QDialog
{
    Q_OBJECT
public:
    explicit frmSobre(mdiMain *main, QWidget *parent = nullptr);

    QLabel *lblProduto = nullptr;
    QLabel *lblVersao = nullptr;
    QLabel *lblModulo = nullptr;
    QLineEdit *txtDescricao = nullptr;   // txtDescrição
    QLineEdit *txtPrograma = nullptr;
    QPushButton *cmdCarga = nullptr;
    QPushButton *cmdok = nullptr;

private:
    void carga();
    mdiMain *m_main;
};

} // namespace frame
