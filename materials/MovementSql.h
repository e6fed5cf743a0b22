#pragma once

#include "platform/Statement.h"

#include <QString>

// The stock movement query's statement: the movements of a date range, listed one by one or
// summed per combination of a main key, up to two sub-keys and the sign.
namespace materials {

// What a key of the movement query is. The main key's list runs Family..Item in this order; the
// sub-key lists are None, Family, Date, Account, Application, Document, Item.
enum class MovementKey { Family, Procedencia, Date, Status, Account, Destination, Application, Document, Item, None };

// The key of a position of the main list (0..8) and of the sub-key lists (0..6).
MovementKey resumoKey(int index);
MovementKey subKey(int index);

// What the statement depends on, as the window holds it after its parameter check (ranges padded,
// dates as eight digits DDMMYYYY or blank).
struct MovementQuery
{
    enum Stock { Available = 0, Blocked = 1, AllStock = 2 };

    int resumo = 8;                 // 0..8
    int ordD = 0, ordDD = 0;        // 0..6; 0 none
    bool salesFamily = true;        // "de Vendas": VNDADFIT; otherwise ENGAITCD.AITCD_COMMC_CODE
    int stock = AllStock;
    bool entries = true, exits = true;
    bool detailed = false;          // one row per movement
    QString company, unit;
    QString itemFrom, itemTo;
    QString applicationFrom, applicationTo;
    QString documentFrom, documentTo;
    QString procedenciaFrom, procedenciaTo;
    QString familyFrom, familyTo;
    QString statusFrom, statusTo;
    QString accountFrom, accountTo;
    QString destinationFrom, destinationTo;
    QString initialDate, finalDate; // DDMMYYYY or blank

    MovementKey mainKey() const { return resumoKey(resumo); }
    MovementKey firstSubKey() const { return subKey(ordD); }
    MovementKey secondSubKey() const { return subKey(ordDD); }
    // The item is a key (its description and unit are read).
    bool itemKey() const { return resumo == 8 || ordD == 6 || ordDD == 6; }
    bool dateKey() const { return resumo == 2 || ordD == 2 || ordDD == 2; }

    // The two companion columns of the detailed listing and their headings.
    QString col7Expression() const;
    QString col7Heading() const;
    QString col8Expression() const;
    QString col8Heading() const;
};

// The column expression of a key, a blank on each side (" " for none).
QString keyExpression(MovementKey key, bool salesFamily);

// The statement and the values of its parameters, in the order of the '?' in its text.
platform::Statement movementSql(const MovementQuery &q);

} // namespace materials
