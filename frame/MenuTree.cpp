#include "frame/MenuTree.h"

#include "frame/ChildWindows.h"

#include "services/WindowDescription.h"

namespace frame {

namespace {

MenuEntry group(const char *name, const QString &caption, int code, const char *parent)
{
    return {MenuEntry::Group, QString::fromLatin1(name), caption, code, QString::fromLatin1(parent)};
}

MenuEntry item(const char *name, const QString &caption, int code, const char *parent)
{
    return {MenuEntry::Item, QString::fromLatin1(name), caption, code, QString::fromLatin1(parent)};
}

// A menu item that opens a window: its caption and function code are the window's own
// (its registered description).
MenuEntry window(const char *name, const char *parent)
{
    const QString item = QString::fromLatin1(name);
    const services::WindowDescription *d = services::windows::byMenuItem(item);
    return {MenuEntry::Item, item, d ? d->menuCaption : item, d ? d->functionCode : 0, QString::fromLatin1(parent)};
}

MenuEntry separator(const char *parent)
{
    return {MenuEntry::Separator, QString(), QString(), 0, QString::fromLatin1(parent)};
}

std::vector<MenuEntry> build()
{
    registerPlaceholderWindows();
    return {
        group("mnuTabKQ", QStringLiteral("1-. &Tabelas"), 1, ""),
        group("mnuTabKQUtl", QStringLiteral("1.1-. &Utilitários"), 11, "mnuTabKQ"),
        window("mnuTabKQFun", "mnuTabKQUtl"),
        window("mnuTabKQPer", "mnuTabKQUtl"),
        window("mnuTabKQPerEmp", "mnuTabKQUtl"),
        window("mnuTabKQConPer", "mnuTabKQUtl"),
        window("mnuConTabCon", "mnuTabKQUtl"),
        separator("mnuTabKQUtl"),
        window("mnuTabKQImp", "mnuTabKQ"),
        window("mnuTabKQImpEmail", "mnuTabKQ"),
        window("mnuTabKQStInv", "mnuTabKQ"),
        separator("mnuTabKQ"),

        group("mnuMovKq", QStringLiteral("2-. &Movimento"), 2, ""),
        group("mnuMovKqT", QStringLiteral("2.1-. &Custos Industriais"), 21, "mnuMovKq"),
        window("mnuMovKQCtr", "mnuMovKqT"),
        separator("mnuMovKqT"),
        group("mnuMovKQI", QStringLiteral("2.2-. &Inventário"), 22, "mnuMovKq"),
        window("mnuMovKQInv", "mnuMovKQI"),
        window("mnuMovKQInvI", "mnuMovKQI"),
        window("mnuMovKQIvC", "mnuMovKQI"),
        window("mnuMovKQInT", "mnuMovKQI"),
        separator("mnuMovKQI"),
        separator("mnuMovKq"),

        group("mnuConKq", QStringLiteral("3-. &Consultas"), 3, ""),
        group("mnuConKqT", QStringLiteral("3.1-. &Custos Industriais"), 31, "mnuConKq"),
        window("mnuConKQCtr", "mnuConKqT"),
        window("mnuConKQCaq", "mnuConKqT"),
        separator("mnuConKqT"),
        group("mnuConAnM", QStringLiteral("3.2-. &Analise de Materiais"), 32, "mnuConKq"),
        window("mnuConKQAfc", "mnuConAnM"),
        window("mnuConKQAmv", "mnuConAnM"),
        separator("mnuConAnM"),
        group("mnuConInv", QStringLiteral("3.3-. &Inventário"), 33, "mnuConKq"),
        window("mnuConKQIvC", "mnuConInv"),
        window("mnuConKQIxE", "mnuConInv"),
        separator("mnuConInv"),
        group("mnuConPro", QStringLiteral("3.4-. &Processo"), 34, "mnuConKq"),
        window("mnuConKQOpa", "mnuConPro"),
        separator("mnuConPro"),
        group("mnuConTax", QStringLiteral("3.5-. &Taxas"), 35, "mnuConKq"),
        separator("mnuConTax"),
        group("mnuConAnT", QStringLiteral("3.6-. A&nalise de Tempos"), 36, "mnuConKq"),
        separator("mnuConAnT"),
        group("mnuConCtb", QStringLiteral("3.7-. Ana&lise de Contabilidade"), 37, "mnuConKq"),
        separator("mnuConCtb"),
        group("mnuConAnG", QStringLiteral("3.8-. Analise &Gerencial"), 38, "mnuConKq"),
        separator("mnuConAnG"),
        separator("mnuConKq"),

        item("mnuCalculadora", QStringLiteral("C&alculadora"), 0, ""),
        group("mnuEml", QStringLiteral("&EMail"), 0, ""),
        window("mnuMovEmlEn", "mnuEml"),
        window("mnuConEMLGer", "mnuEml"),
        group("mnuJan", QStringLiteral("&Janela"), 0, ""),
        item("mnuJanCas", QStringLiteral("&Cascata"), 0, "mnuJan"),
        window("mnuTabAmb", "mnuJan"),
        group("mnuAjuda", QStringLiteral("&?"), 0, ""),
        item("mnuAjudaAjuda", QStringLiteral("Ajuda"), 0, "mnuAjuda"),
        item("mnuAjudaSobre", QStringLiteral("Sobre"), 0, "mnuAjuda"),
        window("mnuGridConFun", "mnuAjuda"),
        separator("mnuAjuda"),
        item("mnuVolta", QStringLiteral("&Volta"), 0, ""),
        item("mnuSai", QStringLiteral("&Sair"), 0, ""),
    };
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
