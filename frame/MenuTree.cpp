#include "frame/MenuTree.h"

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

MenuEntry separator(const char *parent)
{
    return {MenuEntry::Separator, QString(), QString(), 0, QString::fromLatin1(parent)};
}

std::vector<MenuEntry> build()
{
    return {
        group("mnuTabKQ", QStringLiteral("1-. &Tabelas"), 1, ""),
        group("mnuTabKQUtl", QStringLiteral("1.1-. &Utilitários"), 11, "mnuTabKQ"),
        item("mnuTabKQFun", QStringLiteral("1.1.1-. Funções"), 111, "mnuTabKQUtl"),
        item("mnuTabKQPer", QStringLiteral("1.1.2-. Permissões a Funções"), 112, "mnuTabKQUtl"),
        item("mnuTabKQPerEmp", QStringLiteral("1.1.3-. Permissões a Empresas"), 113, "mnuTabKQUtl"),
        item("mnuTabKQConPer", QStringLiteral("1.1.4-. Consulta Permissões a Funções"), 114, "mnuTabKQUtl"),
        item("mnuConTabCon", QStringLiteral("1.1.5-. Consulta conexões ativas"), 115, "mnuTabKQUtl"),
        separator("mnuTabKQUtl"),
        item("mnuTabKQImp", QStringLiteral("1.2-. Parâmetros para Impressão"), 12, "mnuTabKQ"),
        item("mnuTabKQImpEmail", QStringLiteral("1.3-. Parâmetros para anexos de Emails"), 13, "mnuTabKQ"),
        item("mnuTabKQStInv", QStringLiteral("1.4-. Status de Inventário"), 14, "mnuTabKQ"),
        separator("mnuTabKQ"),

        group("mnuMovKq", QStringLiteral("2-. &Movimento"), 2, ""),
        group("mnuMovKqT", QStringLiteral("2.1-. &Custos Industriais"), 21, "mnuMovKq"),
        item("mnuMovKQCtr", QStringLiteral("2.1.1-. Atualiza Valor de Transação"), 211, "mnuMovKqT"),
        separator("mnuMovKqT"),
        group("mnuMovKQI", QStringLiteral("2.2-. &Inventário"), 22, "mnuMovKq"),
        item("mnuMovKQInv", QStringLiteral("2.2.1-. Ficha de Inventário"), 221, "mnuMovKQI"),
        item("mnuMovKQInvI", QStringLiteral("2.2.2-. Informações do Inventário"), 222, "mnuMovKQI"),
        item("mnuMovKQIvC", QStringLiteral("2.2.3-. Conciliação de Contagem de Inventário"), 223, "mnuMovKQI"),
        item("mnuMovKQInT", QStringLiteral("2.2.4-. Atualiza Saldos por Anomalia"), 224, "mnuMovKQI"),
        separator("mnuMovKQI"),
        separator("mnuMovKq"),

        group("mnuConKq", QStringLiteral("3-. &Consultas"), 3, ""),
        group("mnuConKqT", QStringLiteral("3.1-. &Custos Industriais"), 31, "mnuConKq"),
        item("mnuConKQCtr", QStringLiteral("3.1.1-. Registro de Estoque Financeiro"), 311, "mnuConKqT"),
        item("mnuConKQCaq", QStringLiteral("3.1.2-. Variação no Custo de Aquisição"), 312, "mnuConKqT"),
        separator("mnuConKqT"),
        group("mnuConAnM", QStringLiteral("3.2-. &Analise de Materiais"), 32, "mnuConKq"),
        item("mnuConKQAfc", QStringLiteral("3.2.1-. Ficha de Estoque Valorizado"), 321, "mnuConAnM"),
        item("mnuConKQAmv", QStringLiteral("3.2.2-. Movimentação de Estoque"), 322, "mnuConAnM"),
        separator("mnuConAnM"),
        group("mnuConInv", QStringLiteral("3.3-. &Inventário"), 33, "mnuConKq"),
        item("mnuConKQIvC", QStringLiteral("3.3.1-. Compara Contagens no Inventário "), 331, "mnuConInv"),
        item("mnuConKQIxE", QStringLiteral("3.3.2-. Compara Contagem de Inventário x Estoque"), 332, "mnuConInv"),
        separator("mnuConInv"),
        group("mnuConPro", QStringLiteral("3.4-. &Processo"), 34, "mnuConKq"),
        item("mnuConKQOpa", QStringLiteral("3.4.1-. Custos da Ordem de Produção"), 341, "mnuConPro"),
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
        item("mnuMovEmlEn", QStringLiteral("Novo"), 0, "mnuEml"),
        item("mnuConEMLGer", QStringLiteral("Consulta"), 0, "mnuEml"),
        group("mnuJan", QStringLiteral("&Janela"), 0, ""),
        item("mnuJanCas", QStringLiteral("&Cascata"), 0, "mnuJan"),
        item("mnuTabAmb", QStringLiteral("Parâmetros de Telas"), 0, "mnuJan"),
        group("mnuAjuda", QStringLiteral("&?"), 0, ""),
        item("mnuAjudaAjuda", QStringLiteral("Ajuda"), 0, "mnuAjuda"),
        item("mnuAjudaSobre", QStringLiteral("Sobre"), 0, "mnuAjuda"),
        item("mnuGridConFun", QStringLiteral("Consulta Funções"), 0, "mnuAjuda"),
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
