#include "frame/MenuTree.h"

#include "services/WindowDescription.h"

#include <algorithm>

namespace frame {

namespace {

// An entry of the tree and its position among the entries of its parent.
struct PlacedEntry
{
    MenuEntry entry;
    int position;
};

PlacedEntry group(const char *name, const QString &caption, int code, const char *parent, int position)
{
    return {{MenuEntry::Group, QString::fromLatin1(name), caption, code, QString::fromLatin1(parent)}, position};
}

PlacedEntry item(const char *name, const QString &caption, int code, const char *parent, int position)
{
    return {{MenuEntry::Item, QString::fromLatin1(name), caption, code, QString::fromLatin1(parent)}, position};
}

PlacedEntry separator(const char *parent, int position)
{
    return {{MenuEntry::Separator, QString(), QString(), 0, QString::fromLatin1(parent)}, position};
}

// What the menu holds besides the windows: the menus themselves, their separators and the
// frame's own items. Each window's item comes from the window's registered description, which
// names the menu that holds it and its position there.
std::vector<PlacedEntry> frameEntries()
{
    return {
        group("mnuTabKQ", QStringLiteral("1-. &Tabelas"), 1, "", 1),
        group("mnuTabKQUtl", QStringLiteral("1.1-. &Utilitários"), 11, "mnuTabKQ", 1),
        separator("mnuTabKQUtl", 6),
        separator("mnuTabKQ", 5),

        group("mnuMovKq", QStringLiteral("2-. &Movimento"), 2, "", 2),
        group("mnuMovKqT", QStringLiteral("2.1-. &Custos Industriais"), 21, "mnuMovKq", 1),
        separator("mnuMovKqT", 2),
        group("mnuMovKQI", QStringLiteral("2.2-. &Inventário"), 22, "mnuMovKq", 2),
        separator("mnuMovKQI", 5),
        separator("mnuMovKq", 3),

        group("mnuConKq", QStringLiteral("3-. &Consultas"), 3, "", 3),
        group("mnuConKqT", QStringLiteral("3.1-. &Custos Industriais"), 31, "mnuConKq", 1),
        separator("mnuConKqT", 3),
        group("mnuConAnM", QStringLiteral("3.2-. &Analise de Materiais"), 32, "mnuConKq", 2),
        separator("mnuConAnM", 3),
        group("mnuConInv", QStringLiteral("3.3-. &Inventário"), 33, "mnuConKq", 3),
        separator("mnuConInv", 3),
        group("mnuConPro", QStringLiteral("3.4-. &Processo"), 34, "mnuConKq", 4),
        separator("mnuConPro", 2),
        group("mnuConTax", QStringLiteral("3.5-. &Taxas"), 35, "mnuConKq", 5),
        separator("mnuConTax", 1),
        group("mnuConAnT", QStringLiteral("3.6-. A&nalise de Tempos"), 36, "mnuConKq", 6),
        separator("mnuConAnT", 1),
        group("mnuConCtb", QStringLiteral("3.7-. Ana&lise de Contabilidade"), 37, "mnuConKq", 7),
        separator("mnuConCtb", 1),
        group("mnuConAnG", QStringLiteral("3.8-. Analise &Gerencial"), 38, "mnuConKq", 8),
        separator("mnuConAnG", 1),
        separator("mnuConKq", 9),

        item("mnuCalculadora", QStringLiteral("C&alculadora"), 0, "", 4),
        group("mnuEml", QStringLiteral("&EMail"), 0, "", 5),
        group("mnuJan", QStringLiteral("&Janela"), 0, "", 6),
        item("mnuJanCas", QStringLiteral("&Cascata"), 0, "mnuJan", 1),
        group("mnuAjuda", QStringLiteral("&?"), 0, "", 7),
        item("mnuAjudaAjuda", QStringLiteral("Ajuda"), 0, "mnuAjuda", 1),
        item("mnuAjudaSobre", QStringLiteral("Sobre"), 0, "mnuAjuda", 2),
        separator("mnuAjuda", 4),
        item("mnuVolta", QStringLiteral("&Volta"), 0, "", 8),
        item("mnuSai", QStringLiteral("&Sair"), 0, "", 9),
    };
}

// The entries under parent in position order, each menu followed by its own entries.
void appendChildren(const std::vector<PlacedEntry> &entries, const QString &parent, std::vector<MenuEntry> &tree)
{
    std::vector<const PlacedEntry *> children;
    for (const PlacedEntry &e : entries)
        if (e.entry.parent == parent)
            children.push_back(&e);
    std::stable_sort(children.begin(), children.end(),
                     [](const PlacedEntry *a, const PlacedEntry *b) { return a->position < b->position; });
    for (std::size_t i = 1; i < children.size(); ++i)
        if (children[i]->position == children[i - 1]->position)
            qWarning("menu \"%s\": two entries at position %d", qUtf8Printable(parent), children[i]->position);
    for (const PlacedEntry *e : children) {
        tree.push_back(e->entry);
        if (e->entry.kind == MenuEntry::Group)
            appendChildren(entries, e->entry.name, tree);
    }
}

std::vector<MenuEntry> build()
{
    std::vector<PlacedEntry> entries = frameEntries();
    for (const services::WindowDescription &d : services::windows::all())
        entries.push_back({{MenuEntry::Item, d.menuItem, d.menuCaption, d.functionCode, d.menuParent}, d.menuPosition});
    std::vector<MenuEntry> tree;
    appendChildren(entries, QString(), tree);
    if (tree.size() != entries.size())
        qWarning("menu entries under a menu that does not exist are left out");
    return tree;
}

} // namespace

const std::vector<MenuEntry> &menuTree()
{
    static const std::vector<MenuEntry> tree = build();
    return tree;
}

std::vector<int> codedMenuCodes()
{
    std::vector<int> codes;
    for (const MenuEntry &e : menuTree())
        if (e.code != 0)
            codes.push_back(e.code);
    return codes;
}

} // namespace frame
