/*
 * Paints a white, centred splash window with one line of text, the product and its version. The
 * constructor fixes size and position from the primary screen; paintEvent asks versionLine for the
 * text each time it draws.
 */
#include "frame/frmSplash.h"

#include "frame/AppInfo.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

namespace frame {

frmSplash::frmSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    if (QScreen *screen = QApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        resize(r.width() / 2, r.height() / 3);
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

QString frmSplash::versionLine()
{
    return AppInfo::productName() + QLatin1Char(' ') + QString::number(AppInfo::major()) + QLatin1Char('.')
           + QString::number(AppInfo::minor()) + QString::number(AppInfo::revision());
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont f = font();
    f.setPointSize(10);
    painter.setFont(f);
    // 180 twips from the right edge and 90 twips from the top.
    const int dpi = logicalDpiX();
    // The text is right-aligned by subtracting its width. At 96 dpi the margins are 180 * 96 /
    // 1440 = 12 and 90 * 96 / 1440 = 6 pixels; drawText expects the baseline, hence the added
    // ascent.
    const int right = width() - 180 * dpi / 1440;
    const int top = 90 * logicalDpiY() / 1440;
    const QString text = versionLine();
    const QFontMetrics fm(f);
    painter.drawText(right - fm.horizontalAdvance(text), top + fm.ascent(), text);
}

} // namespace frame
