#include "platform/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The program's look and language do not depend on the machine: this test runs with a font
// configuration that knows nothing but the Liberation fonts, as on a machine where the desktop's
// fonts differ from the ones the program was laid out with.
class TstApplication : public QObject
{
    Q_OBJECT

private slots:
    void programFonts()
    {
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(QFontInfo(QApplication::font()).pointSize(), 9);
        QCOMPARE(QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"), 12)).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Courier New"))).family(), QStringLiteral("Liberation Mono"));
        // Texts measure alike everywhere.
        QFont bold = QApplication::font();
        bold.setBold(true);
        QCOMPARE(QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Valor em REAL ")), 91);
        QCOMPARE(QFontMetrics(bold).horizontalAdvance(QStringLiteral("Descrição do Item")), 122);
        QVERIFY(platform::application::fontsLoaded());
    }

    void noDisplayNameInTitles()
    {
        // Window titles and message boxes show exactly their own titles.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    }

    void standardDialogsSpeakPortuguese()
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("ATENÇÃO!"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Sim"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Não"));
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(dialog.labelText(QFileDialog::FileName), QStringLiteral("&Nome do arquivo:"));
        QVERIFY(platform::application::translationsLoaded());
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return 1;
    conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                              "<fontconfig><dir>/usr/share/fonts/truetype/liberation</dir>"
                              "<cachedir>%1</cachedir></fontconfig>\n")
                   .arg(dir.filePath(QStringLiteral("cache"))).toUtf8());
    conf.close();
    qputenv("FONTCONFIG_FILE", conf.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TstApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
