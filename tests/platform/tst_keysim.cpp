#include "platform/KeySim.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

class TstKeySim : public QObject
{
    Q_OBJECT

private slots:
    // The remembered field gets exactly one Enter, delivered by the event loop after the dialog
    // that posted it has closed, even when the focus is elsewhere by then.
    void enterReachesTheFieldOnce()
    {
        QWidget window;
        auto *field = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        int enters = 0;
        QString textAtEnter;
        connect(field, &QLineEdit::returnPressed, this, [&] {
            ++enters;
            textAtEnter = field->text();
        });
        int otherEnters = 0;
        connect(other, &QLineEdit::returnPressed, this, [&] { ++otherEnters; });
        window.show();
        other->setFocus();

        QDialog dialog(&window);
        QTimer::singleShot(0, &dialog, [&] {
            field->setText(QStringLiteral("0001"));   // the value handed back
            dialog.accept();
        });
        dialog.exec();
        platform::postEnter(field);
        QCOMPARE(enters, 0); // posted, not sent
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(enters, 1);
        QCOMPARE(textAtEnter, QStringLiteral("0001"));
        QCOMPARE(otherEnters, 0);
    }

    // A field closed before the event is delivered, or already gone, is ignored.
    void deletedTargetIsIgnored()
    {
        QPointer<QWidget> gone;
        {
            QLineEdit field;
            gone = &field;
            platform::postEnter(&field);
        }
        QVERIFY(gone.isNull());
        platform::postEnter(gone);
        platform::postKey(nullptr, Qt::Key_Tab);
        QCoreApplication::processEvents(); // nothing reaches a destroyed widget
    }
};

QTEST_MAIN(TstKeySim)
#include "tst_keysim.moc"
