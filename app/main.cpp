#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KQ"));
    QApplication::setApplicationDisplayName(QStringLiteral("KQ - Custos Industriais"));
    return 0;
}
