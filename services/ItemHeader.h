#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace services {

// The item heading of the windows that post against one item: the code box with its description
// beside it, then its origin and unit of measure, each under its caption (rows 0 and 1 of `grid`).
inline void placeItemHeading(QWidget *window, QGridLayout *grid, QLineEdit *code, QLabel *description, QLabel *origin,
                             QLabel *unit)
{
    grid->addWidget(new QLabel(QStringLiteral("Código do Item"), window), 0, 0);
    grid->addWidget(code, 1, 0);
    grid->addWidget(description, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Procedência"), window), 0, 3);
    grid->addWidget(origin, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Unid. Medida"), window), 0, 4);
    grid->addWidget(unit, 1, 4);
}

} // namespace services
