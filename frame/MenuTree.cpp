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

// A menu of the frame's own (or one of the frame's own items): its name, caption, function code,
// the menu that holds it and its position there, and the position of the menu's separator.
struct FrameEntry
{
    MenuEntry::Kind kind;
    const char *name;
    const char *caption;   // UTF-8
    int code;
    const char *parent;
    int position;
    int separator;         // 0: none
};

// What the menu holds besides the windows: the menus themselves, their separators and the
// frame's own items. Each window's item comes from the window's registered description, which
// names the menu that holds it and its position there.
constexpr MenuEntry::Kind G = MenuEntry::Group;
constexpr MenuEntry::Kind I = MenuEntry::Item;
const FrameEntry FrameEntries[] = {
    {G, "mnuTabKQ", "1-. &Tabelas", 1, "", 1, 5},
    {G, "mnuTabKQUtl", "1.1-. &Utilitários", 11, "mnuTabKQ", 1, 6},
    {G, "mnuMovKq", "2-. &Movimento", 2, "", 2, 3},
    {G, "mnuMovKqT", "2.1-. &Custos Industriais", 21, "mnuMovKq", 1, 2},
    {G, "mnuMovKQI", "2.2-. &Inventário", 22, "mnuMovKq", 2, 5},
    {G, "mnuConKq", "3-. &Consultas", 3, "", 3, 9},
    {G, "mnuConKqT", "3.1-. &Custos Industriais", 31, "mnuConKq", 1, 3},
    {G, "mnuConAnM", "3.2-. &Analise de Materiais", 32, "mnuConKq", 2, 3},
    {G, "mnuConInv", "3.3-. &Inventário", 33, "mnuConKq", 3, 3},
    {G, "mnuConPro", "3.4-. &Processo", 34, "mnuConKq", 4, 2},
    {G, "mnuConTax", "3.5-. &Taxas", 35, "mnuConKq", 5, 1},
    {G, "mnuConAnT", "3.6-. A&nalise de Tempos", 36, "mnuConKq", 6, 1},
    {G, "mnuConCtb", "3.7-. Ana&lise de Contabilidade", 37, "mnuConKq", 7, 1},
    {G, "mnuConAnG", "3.8-. Analise &Gerencial", 38, "mnuConKq", 8, 1},
    {I, "mnuCalculadora", "C&alculadora", 0, "", 4, 0},
    {G, "mnuEml", "&EMail", 0, "", 5, 0},
    {G, "mnuJan", "&Janela", 0, "", 6, 0},
    {I, "mnuJanCas", "&Cascata", 0, "mnuJan", 1, 0},
    {G, "mnuAjuda", "&?", 0, "", 7, 4},
    {I, "mnuAjudaAjuda", "Ajuda", 0, "mnuAjuda", 1, 0},
    {I, "mnuAjudaSobre", "Sobre", 0, "mnuAjuda", 2, 0},
    {I, "mnuVolta", "&Volta", 0, "", 8, 0},
    {I, "mnuSai", "&Sair", 0, "", 9, 0},
};

std::vector<PlacedEntry> frameEntries()
{
    std::vector<PlacedEntry> entries;
    for (const FrameEntry &e : FrameEntries) {
        const QString name = QString::fromLatin1(e.name);
        entries.push_back({{e.kind, name, QString::fromUtf8(e.caption), e.code, QString::fromLatin1(e.parent)}, e.position});
        if (e.separator > 0)
            entries.push_back({{MenuEntry::Separator, QString(), QString(), 0, name}, e.separator});
    }
    return entries;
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
