#pragma once

#include "services/ChildWindow.h"
#include "services/FolderParameters.h"

#include <vector>

class QLineEdit;
class QPushButton;

namespace admin {

// The folder parameters: one class for the print folder (frmTabKQImp, PARAMKQIMP) and the two
// mail attachment folders (frmTabKQImpEmail, PARAMKQIMPEMAIL). A maintenance window of a
// one-row table without a key and without a grid: "&Incluir" only while the table is empty,
// "&Alterar" and "&Excluir" only while its row exists, "&Limpar" shows the stored row again.
class frmTabKQImp : public services::ChildWindow
{
    Q_OBJECT
public:
    enum class Kind { Print, Mail };
    explicit frmTabKQImp(Kind kind = Kind::Print, QWidget *parent = nullptr);

    // The description of each kind's menu item.
    static services::WindowDescription description(Kind kind);

    // The folder boxes, top to bottom (txtLocalEmails, txtLocalAnexos; or txtLocalAnexos).
    const std::vector<QLineEdit *> &folderBoxes() const { return m_boxes; }
    QPushButton *cmdIncluir = nullptr;
    QPushButton *cmdAlterar = nullptr;
    QPushButton *cmdExcluir = nullptr;
    QPushButton *cmdLimpar = nullptr;
    QPushButton *cmdFim = nullptr;

    // Shows the stored row and sets the edit buttons by it.
    void loadRow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Action { Include, Alter, Delete };
    bool checkBox(int index, bool checkMode);
    bool checkBoxes();
    void run(Action action);
    void clearWindow();
    void setEditButtons(bool rowExists);
    QStringList typedFolders() const;

    Kind m_kind;
    services::FolderParameterTable m_table;
    std::vector<QLineEdit *> m_boxes;
    bool m_shown = false;
};

} // namespace admin
