#pragma once

#include "frame/FrameDialog.h"

#include <QHash>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace frame {

// The connection-file editor "Configurações" (object name frmConfiguração): a drive list (the
// file-system roots), a folder list and the list of the folder's "*.ini" files; a double click
// on a file reads it into the four boxes, "&Altera" writes the boxes back into the file read
// last, each value scrambled.
class frmConfiguracao : public FrameDialog
{
    Q_OBJECT
public:
    // Starts at `programFolder`.
    explicit frmConfiguracao(const QString &programFolder, QWidget *owner = nullptr);

    // The folder the folder list stands on, and the file read last ("" before any).
    QString folder() const { return m_folder; }
    QString fileRead() const { return m_file; }

    // Moves the folder list (and with it the file list) to `path`; a folder that cannot be read
    // gets the common report with "Dispositivo não esta pronto: " and the list stays where it
    // was. False then.
    bool setFolder(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void driveChanged(int index);
    void fillFolderList();
    void fillFileList();
    void readFile(QListWidgetItem *item);
    void altera();
    void boxEnter(QLineEdit *box);

    QString m_folder;
    QString m_file;
    bool m_filling = false;
    // The hint each field shows while it has the focus.
    QHash<QWidget *, QString> m_hints;

    QComboBox *DriveLocal = nullptr;
    QListWidget *DirLocal = nullptr;
    QListWidget *FileLocal = nullptr;
    QLineEdit *txtServidor = nullptr;
    QLineEdit *txtConexao = nullptr;
    QLineEdit *txtIndicativo = nullptr;
    QLineEdit *txtRotEsp = nullptr;
    QPushButton *cmdAltera = nullptr;
};

} // namespace frame
