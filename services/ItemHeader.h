#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace services {

// A field under its caption: the caption at `row` of `grid`, the field below it, both in `column`.
inline void placeCaptioned(QWidget *window, QGridLayout *grid, int row, int column, const QString &caption, QWidget *field)
{
    grid->addWidget(new QLabel(caption, window), row, column);
    grid->addWidget(field, row + 1, column);
}

// A code box under its caption in column 0 of `row` and the next row, its description beside it
// in columns 1 and 2.
inline void placeCoded(QWidget *window, QGridLayout *grid, int row, const QString &caption, QWidget *code, QLabel *description)
{
    placeCaptioned(window, grid, row, 0, caption, code);
    grid->addWidget(description, row + 1, 1, 1, 2);
}

// The item heading of the windows that post against one item: the code box with its description
// beside it, then its origin and unit of measure, each under its caption (rows 0 and 1 of `grid`).
inline void placeItemHeading(QWidget *window, QGridLayout *grid, QLineEdit *code, QLabel *description, QLabel *origin,
                             QLabel *unit)
{
    placeCoded(window, grid, 0, QStringLiteral("Código do Item"), code, description);
    placeCaptioned(window, grid, 0, 3, QStringLiteral("Procedência"), origin);
    placeCaptioned(window, grid, 0, 4, QStringLiteral("Unid. Medida"), unit);
}

} // namespace services
