/*
 * Puts buttons into a window's row and ties each to the window through its hint and its click.
 * AddClearAndEnd makes both its buttons with AddWindowButton, while AddButtonRow gathers buttons
 * that already exist.
 */
#include "services/ActionButtons.h"

#include "services/ChildWindow.h"

#include <QBoxLayout>
#include <QPushButton>

namespace services {

QPushButton *AddWindowButton(ChildWindow *window, QBoxLayout *row, const char *name, const QString &caption,
                             const QString &hint, const std::function<void()> &clicked)
{
    QPushButton *b = AddActionButton(window, row, name, caption, hint);
    window->setHint(b, hint);
    // The window is the context object, so the connection ends with it and `clicked` may hold a
    // pointer to the window.
    QObject::connect(b, &QPushButton::clicked, window, clicked);
    return b;
}

std::pair<QPushButton *, QPushButton *> AddClearAndEnd(ChildWindow *window, QBoxLayout *row,
                                                       const std::function<void()> &clear)
{
    QPushButton *limpar = AddWindowButton(window, row, "cmdLimpar", QStringLiteral("&Limpar"),
                                          QStringLiteral("Cancelar a operação em andamento"), clear);
    QPushButton *fim = AddWindowButton(window, row, "cmdFim", QStringLiteral("&Fim"),
                                       QStringLiteral("Terminar a execução do programa"),
                                       [window] { window->closeWindow(); });
    return {limpar, fim};
}

QBoxLayout *AddButtonRow(QBoxLayout *layout, std::initializer_list<QPushButton *> buttons)
{
    // This is the overload that takes the layout alone, not a recursion; the buttons then follow
    // in list order.
    QBoxLayout *row = AddButtonRow(layout);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace services
