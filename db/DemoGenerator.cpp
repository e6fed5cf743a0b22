/*
 * Builds a complete SQLite demonstration database from a schema file, a seed and a reference date.
 * generate() prepares the file, runs the schema and sets aside the secondary indexes of the bulk
 * tables; Generator then writes all rows inside one SQL transaction, and the indexes, statistics
 * and journal mode follow. Within Generator, the monthly dollar rates and the item list are drawn
 * first, because the quotations, item rows and postings are derived from them. One random stream
 * feeds these draws, so their order is part of the result. The postings are simulated in time
 * order against a running state per company and item, and the closing stock and cost rows are
 * written from that same state, so they agree with the postings.
 */
#include "db/DemoGenerator.h"
#include "db/DemoInventory.h"
#include "db/DemoMaterials.h"
#include "db/DemoProduction.h"

#include "db/DemoAdmin.h"
#include "db/DemoMail.h"
#include "db/DemoSql.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

namespace {

// ---------------------------------------------------------------------------------------------
// Small tools
// ---------------------------------------------------------------------------------------------

// A deterministic generator (splitmix64): the same seed gives the same data on every platform.
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    // Each call moves the single state on by a fixed odd step, wrapping modulo 2^64, and returns a
    // mixed copy of it. Every value therefore depends on how many calls came before: one draw
    // added or removed shifts all that follow for the same seed.
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    std::int64_t below(std::int64_t n) { return n <= 1 ? 0 : std::int64_t(next() % std::uint64_t(n)); }
    // lo .. hi
    std::int64_t range(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }
    // true with probability perMille / 1000
    bool chance(int perMille) { return below(1000) < perMille; }
    // The list length is the modulus of the draw, so lengthening a list changes which entries a
    // given seed selects. A list of one entry uses up no draw, because below() returns 0 at once
    // for n <= 1.
    template <typename T, std::size_t N> const T &pick(const std::array<T, N> &a) { return a[below(N)]; }
    // The vector must not be empty: below(0) yields 0, and a[0] would then read past the end.
    template <typename T> const T &pick(const std::vector<T> &a) { return a[below(std::int64_t(a.size()))]; }

private:
    std::uint64_t m_state;
};

// ---------------------------------------------------------------------------------------------
// The installation
// ---------------------------------------------------------------------------------------------

constexpr int Components = 8;
constexpr int Currencies = 3;
// A value's position is component * Currencies + currency. The second component in the second
// currency is 1 * 3 + 1 = 4. entryValues(), the ADMATRNS column list and the CSTACITM binds all
// rely on this layout.
constexpr int Values = Components * Currencies;   // component-major: MAP_01, MAP_02, MAP_03, MOD_01 ...
constexpr std::array<const char *, Components> ComponentCodes = {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"};
// The position in this list gives the component its code in GRLACMPC ("01" to "08") and its place
// in Item::weights, where makeItems() writes to fixed indexes such as 0 for applied material and 5
// for import cost. Reordering the names would attach them to the wrong amounts.
constexpr std::array<const char *, Components> ComponentNames = {
    "MATERIAL APLICADO", "MAO DE OBRA DIRETA", "CUSTOS IND FABRICAC", "BENEFICIAMENTO",
    "CUSTO ESPEC PROCESSO", "CUSTO ESPEC IMPORT", "CONTROLE QUALIDADE", "DESPESAS DIVERSAS"};

// The position matters as well as the code. Index 0 holds every item and has a closing date; index
// 1 holds only items marked inCompany2 and has none.
const std::array<std::string, 2> Companies = {"01", "02"};
constexpr int Company2ShareOfItems = 600;          // per mille of the items kept by company "02"

// UFIR: a fixed index of 1.0641 reais.
constexpr std::int64_t UfirTenThousandths = 10641;

// Stock locations of both companies.
struct LocationDef { const char *code; const char *description; const char *generic; const char *status; const char *blocked; };
// The first five rows must stay in the order of LocationIndex, since items and buckets store
// positions in this array and not codes.
constexpr std::array<LocationDef, 6> Locations = {{
    {"ALMOX01", "ALMOXARIFADO DE MATERIAS-PRIMAS", " ", "A", "N"},
    {"ALMOX02", "ALMOXARIFADO DE EMBALAGENS", " ", "A", "N"},
    {"ALMOX03", "DEPOSITO DE PRODUTOS ACABADOS", " ", "A", "N"},
    {"PRODUCAO", "ESTOQUE EM PROCESSO - CHAO DE FABRICA", " ", "A", "N"},
    {"EXPEDICAO", "AREA DE EXPEDICAO", "E", "A", "N"},
    {"QUARENTENA", "QUARENTENA - MATERIAL BLOQUEADO", " ", "I", "S"},
}};
// The sixth location, QUARENTENA, has no name here, and no item profile refers to it, so
// writeTransactions() puts no stock there.
enum LocationIndex { Almox01, Almox02, Almox03, Producao, Expedicao };

// Document types. Quantity and value postings, value adjustments (generic, with a sign), an
// informative generic type without sign (never summed), and the inventory postings.
enum class Doc { Receipt, Production, Requisition, Sale, ValueUp, ValueDown, Informative, CountUp, CountDown, AnomalyUp, AnomalyDown };
// The sign decides whether a posting changes the running balances: a blank one is written to the
// transaction table but added to nothing. For the other types it agrees with the direction of the
// quantity or values that writeTransactions() computes.
struct DocDef { Doc doc; const char *code; const char *description; char sign; const char *generic; };
// Rows must follow the order of Doc, because docDef() and the padded code table in
// writeTransactions() index by the enumerator's value without searching.
constexpr std::array<DocDef, 11> Docs = {{
    {Doc::Receipt, "ENT", "ENTRADA POR COMPRA", '+', "N"},
    {Doc::Production, "PRD", "ENTRADA DE PRODUCAO", '+', "N"},
    {Doc::Requisition, "REQ", "REQUISICAO DE MATERIAL", '-', "N"},
    {Doc::Sale, "VEN", "SAIDA POR VENDA", '-', "N"},
    {Doc::ValueUp, "AJP", "AJUSTE DE VALOR - ENTRADA", '+', "S"},
    {Doc::ValueDown, "AJN", "AJUSTE DE VALOR - SAIDA", '-', "S"},
    {Doc::Informative, "AJV", "LANCAMENTO INFORMATIVO DE VALOR", ' ', "S"},
    {Doc::CountUp, "IVE", "DIFERENCA DE INVENTARIO - ENTRADA", '+', "N"},
    {Doc::CountDown, "IVS", "DIFERENCA DE INVENTARIO - SAIDA", '-', "N"},
    {Doc::AnomalyUp, "ANE", "CORRECAO DE ANOMALIA - ENTRADA", '+', "N"},
    {Doc::AnomalyDown, "ANS", "CORRECAO DE ANOMALIA - SAIDA", '-', "N"},
}};
const DocDef &docDef(Doc d) { return Docs[std::size_t(d)]; }

// Applications (cost objects): open and taking transactions and costs unless said otherwise.
struct ApplicationDef
{
    const char *code;
    const char *description;
    const char *abbrev;
    // A closed application gets a closing date and the closed status in writeInstallation(). The
    // two permission flags are separate from it: PROJETO-P&D is closed yet keeps "S" in both,
    // while AMOSTRAS is open with "N" in both.
    bool closed = false;
    const char *allowsTrn = "S";
    const char *allowsCst = "S";
};
// Other code refers to these rows by position, through the three constants below, so new
// applications belong at the end of the list.
constexpr std::array<ApplicationDef, 12> Applications = {{
    {"MANUT-PREDIAL", "MANUTENCAO PREDIAL", "MANUT PREDIAL"},
    {"MANUT-MAQUINAS", "MANUTENCAO DE MAQUINAS E EQUIPAMENTOS", "MANUT MAQUINAS"},
    {"ADMINISTRACAO", "DESPESAS ADMINISTRATIVAS", "ADMINISTRACAO"},
    {"QUALIDADE", "LABORATORIO DE CONTROLE DE QUALIDADE", "QUALIDADE"},
    {"LINHA-01", "PRODUCAO - LINHA 01 (MONTAGEM)", "LINHA 01"},
    {"LINHA-02", "PRODUCAO - LINHA 02 (INJECAO)", "LINHA 02"},
    {"LINHA-03", "PRODUCAO - LINHA 03 (ESTAMPARIA)", "LINHA 03"},
    {"AJUSTE-ESTOQUE", "AJUSTES DE ESTOQUE E INVENTARIO", "AJUSTE ESTOQUE"},
    {"AMOSTRAS", "AMOSTRAS PARA CLIENTES", "AMOSTRAS", false, "N", "N"},
    {"PROJETO-P&D", "PROJETO DE PESQUISA E DESENVOLVIMENTO", "P&D", true},
    {"OBRA-GALPAO2", "CONSTRUCAO DO GALPAO 2", "OBRA GALPAO 2", true},
    {"FEIRA-2020", "FEIRA DE NEGOCIOS 2020", "FEIRA 2020", true, "N", "N"},
}};
// Requisitions pick their application from these positions: the two maintenance rows,
// administration and quality.
constexpr std::array<int, 4> ConsumptionApplications = {0, 1, 2, 3};
// Production entries pick from these positions, the three production lines.
constexpr std::array<int, 3> ProductionApplications = {4, 5, 6};
// Count and anomaly postings use this row, AJUSTE-ESTOQUE, and each company's cost parameters name
// it too.
constexpr int StockAdjustmentApplication = 7;

// The enumerator values index KindProfiles and the code counters in makeItems(), so both must keep
// this order.
enum class Kind { Raw, Packaging, Semi, Finished };

// What an item of a kind other than raw material draws (a raw material's draws follow its
// family): its unit and origin (the other one at a chance per mille; 0: no draw), the ranges of
// its unit cost (cents) and lot size (whole units), and its two locations.
struct KindProfile
{
    const char *unit, *otherUnit;
    // Per mille. At 0 makeItems() skips the draw altogether, so changing a 0 to another value also
    // shifts the random sequence for all later items.
    int otherUnitChance;
    char origin, otherOrigin;
    int otherOriginChance;
    // Lot limits are whole units here; makeItems() multiplies the drawn lot by 1000 to get the
    // thousandths used for stock quantities.
    std::int64_t costFrom, costTo, lotFrom, lotTo;
    int locA, locB;
};
// Indexed by Kind. The first row is an empty placeholder that keeps the positions right, as raw
// materials take their own branch in makeItems(). In the Semi row, 200 per mille of the items are
// counted in KG instead of PC, and unit costs run from 500 to 30000 cents, that is 5.00 to 300.00.
constexpr KindProfile KindProfiles[] = {
    {},                                                                      // Raw
    {"UN", "CX", 300, 'C', 'C', 0, 10, 800, 200, 5000, Almox02, Producao},   // Packaging
    {"PC", "KG", 200, 'F', 'B', 200, 500, 30000, 20, 500, Producao, Almox03},   // Semi
    {"UN", "UN", 0, 'F', 'F', 0, 2500, 150000, 10, 300, Almox03, Expedicao},   // Finished
};

struct Family { const char *code; const char *description; Kind kind; };
// Each Kind needs at least one family, or makeItems() would pick from an empty list. The codes are
// compared as text in makeItems() and writeItems() to choose names, units and accounts, so
// renaming one here means changing those comparisons too.
constexpr std::array<Family, 10> Families = {{
    {"MPMET", "MATERIA-PRIMA METALICA", Kind::Raw},
    {"MPPLA", "MATERIA-PRIMA PLASTICA", Kind::Raw},
    {"MPQUI", "PRODUTOS QUIMICOS", Kind::Raw},
    {"MPFIX", "ELEMENTOS DE FIXACAO", Kind::Raw},
    {"EMBPAP", "EMBALAGENS DE PAPELAO", Kind::Packaging},
    {"EMBPLA", "EMBALAGENS PLASTICAS", Kind::Packaging},
    {"SEMIACAB", "PRODUTOS SEMI-ACABADOS", Kind::Semi},
    {"PAELET", "PRODUTOS ACABADOS - ELETRICOS", Kind::Finished},
    {"PAHID", "PRODUTOS ACABADOS - HIDRAULICOS", Kind::Finished},
    {"PAUTIL", "PRODUTOS ACABADOS - UTILIDADES", Kind::Finished},
}};

// A catalogue item as drawn by makeItems(). It is not changed after that: stock and value balances
// live in ItemState, one for each company and item.
struct Item
{
    std::string code;        // padded to 16
    std::string description; // padded to 55
    Kind kind = Kind::Raw;
    int family = 0;
    std::string unit;        // padded to 4
    char origin = 'C';
    bool manufactured = false;
    bool decimals = false;   // quantities with three decimals
    bool lotted = false;
    std::int64_t unitCost = 0;  // cents of currency 1 per unit
    std::int64_t lotSize = 0;   // thousandths
    // The weights add up to exactly 1000. entryValues() depends on that, because it treats
    // whatever the split leaves over as a rounding remainder.
    std::array<int, Components> weights{};  // per mille of the cost per component
    // The component with the largest weight; it receives the cents lost to rounding when a value
    // is split.
    int mainComponent = 0;
    int locA = 0, locB = 0;
    // Drawn from 1 to 20. An item of weight 10 is chosen for a posting about ten times as often as
    // one of weight 1 in the same company.
    int weight = 1;          // share of the transactions
    bool inCompany2 = false;
    std::string status;      // GRLASTDC code
};

// Stock of one item at one location and lot.
struct Bucket
{
    // Index into Locations; it becomes the padded code only when a row is written.
    int location = 0;
    std::string lot;          // padded to 15
    std::int64_t qty = 0;     // thousandths
    // Date of the entry that opened the bucket. Later entries into the same location and lot leave
    // it unchanged, and it ends up as the entry date of the stock row.
    std::string firstDate;
};

// What one company holds of one item while its transactions are written in date order.
struct ItemState
{
    // Buckets are added but not removed, so one that has been emptied keeps its place and still
    // yields a stock row with quantity zero.
    std::vector<Bucket> buckets;
    // The sum of the bucket quantities, in thousandths. Both are updated together after each
    // posting, so a total above zero means that at least one bucket has stock.
    std::int64_t qty = 0;
    // No entry goes below zero: entries add non-negative parts, exits take at most a proportional
    // share and downward adjustments at most 15 percent.
    std::array<std::int64_t, Values> balance{};   // cents
    // Numbers the lots of this company and item, so two lots opened on the same day still get
    // different codes.
    int lotSeq = 0;
    std::string lastValueDate;
    // Set by the first posting with a non-blank sign; a pair without one gets no cost row at the
    // end.
    bool posted = false;
};


// The restricted user's functions: the cost-transaction road and the cost queries.
constexpr std::array<const char *, 8> DemoFunctions = {"2", "21", "211", "3", "31", "311", "312", "32"};

// ---------------------------------------------------------------------------------------------
// The generator
// ---------------------------------------------------------------------------------------------

class Generator
{
public:
    // The connection is borrowed: generate() opens and closes it, and it must outlive this object.
    // The options are copied.
    Generator(sqlite3 *db, const Options &o) : m_db(db), m_opt(o), m_rng(o.seed) {}

    void run(Summary *summary);

private:
    void writeInstallation();
    void writeUsers();
    void writeReferenceTables();
    void makeItems();
    void writeItems();
    void writeTransactions();

    // Cost of `qty` units of the item in the three currencies, split into components.
    std::array<std::int64_t, Values> entryValues(const Item &item, std::int64_t qtyMilli, int month, int variation);
    int monthIndex(const std::string &date) const;

    sqlite3 *m_db;
    Options m_opt;
    Rng m_rng;
    // The one unit used for both companies; nearly every table here carries it as part of the
    // row's key data.
    std::string m_unit = DefaultUnit;
    QDate m_first;                        // January 1 of the year before
    // 24 entries, one for each month of the two calendar years. The same figures are written as
    // quotations and used to convert postings, which keeps the two consistent.
    std::vector<std::int64_t> m_usdMilli; // reais per dollar, in thousandths, per month from m_first
    std::vector<Item> m_items;
    // December 31 of the previous year. Postings of company "01" up to and including this date
    // carry the accounting flag "S".
    std::string m_closing01;              // company "01": costs and accounting closed up to this date
    Summary m_summary;
};

// Turns a YYYYMMDD text into a position in m_usdMilli. March 15 of the current year gives 1 * 12 +
// 3 - 1 = 14. The clamp keeps a date outside the two years on the first or last rate, so the
// result is a valid index once the rates are filled.
int Generator::monthIndex(const std::string &date) const
{
    const int y = std::stoi(date.substr(0, 4));
    const int m = std::stoi(date.substr(4, 2));
    return std::clamp((y - m_first.year()) * 12 + m - 1, 0, int(m_usdMilli.size()) - 1);
}

// Draws the shared figures, then calls the writers in a fixed order. The writers that use m_rng
// depend on each other's draws, so swapping two of them changes the data even where no table links
// them.
void Generator::run(Summary *summary)
{
    m_first = QDate(m_opt.today.year() - 1, 1, 1);
    m_closing01 = ymd(QDate(m_opt.today.year() - 1, 12, 31));
    // A random walk in thousandths of a real: it starts at 5.000, moves by -0.120 to +0.130 a
    // month and stays within 4.500 to 6.200. The rates must exist before writeInstallation(),
    // which writes them, and writeTransactions(), which divides by them.
    std::int64_t usd = 5000;
    for (int i = 0; i < 24; ++i) {
        usd = std::clamp<std::int64_t>(usd + m_rng.range(-120, 130), 4500, 6200);
        m_usdMilli.push_back(usd);
    }

    // One transaction around all the writers saves a commit for each statement. An exception
    // leaves it open without a rollback; that is acceptable because generate() then closes the
    // database and deletes the file.
    exec(m_db, "BEGIN");
    writeInstallation();
    writeUsers();
    writeAdminDemo(m_db, m_opt.today);
    writeReferenceTables();
    // Must come before writeItems() and writeTransactions(), which both walk m_items; the latter
    // also divides by its size.
    makeItems();
    writeItems();
    writeTransactions();
    // The materials and movement writers return how many transactions they wrote, so the total in
    // the summary covers more than the postings of writeTransactions().
    m_summary.transactions += writeMaterialsDemo(m_db, m_opt.today);
    m_summary.transactions += writeMovementDemo(m_db, m_opt.today);
    // The production data gets at least 12 items, even if fewer were asked for: a request for 5
    // passes 12, a request for 40 passes 40. It receives the seed itself, not m_rng, so its draws
    // do not move this object's sequence.
    writeProductionDemo(m_db, m_opt.today, std::max(12, m_opt.items), m_opt.seed);
    writeMailDemo(m_db, m_opt.today, QFileInfo(m_opt.outFile).absolutePath());
    writeInventories(m_db, m_unit, m_opt.today);
    exec(m_db, "COMMIT");
    // Copied only after the commit, so a failure in one of the writers leaves the caller's summary
    // untouched. The pointer may be null.
    if (summary)
        *summary = m_summary;
}

// Writes the parameters that the other tables refer to: companies, documents, locations,
// applications, currencies and calendar. The statements are prepared once and reused for both
// companies, and the codes come from the same arrays that writeTransactions() uses, so postings
// refer to rows that exist.
void Generator::writeInstallation()
{
    // The clock row: the default unit at characters 9-16 of ATABS_DESC_ABREV.
    Stmt tabs(m_db, insertSql("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV", "ATABS_DESCRICAO"}));
    tabs.run(pad("PDRA", 4), pad("PARAM-SIS", 15), pad("PARAMSIS" + m_unit, 20), pad("PARAMETROS DO SISTEMA", 55));
    tabs.run(pad("PDRA", 4), pad("MOEDA", 15), pad("R$", 20), pad("MOEDA PADRAO DA INSTALACAO", 55));

    Stmt view(m_db, insertSql("VIEWEMPUNIDS", {"EMPRESA", "NOME", "NOMEABREV", "MOEDA", "ENDCOBRANCA", "ENDPEDIDO",
                                              "TIPOEMPRESA", "CODIGOEMPRESA"}));
    view.run(Companies[0], pad("INDUSTRIA MODELO KQ S/A", 55), pad("MODELO KQ", 20), pad("R$", 5), pad("01", 2),
             pad("01", 2), pad("E", 1), pad("00001", 5));
    view.run(Companies[1], pad("MODELO KQ COMERCIAL E DISTRIBUIDORA LTDA", 55), pad("MODELO COMERCIAL", 20),
             pad("R$", 5), pad("01", 2), pad("01", 2), pad("E", 1), pad("00002", 5));

    Stmt pcst(m_db, insertSql("GRLAPCST", {"EMPRESA", "UNIDADE", "MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3",
                                          "DATA_FECHAMENTO", "APLICACAO_CST"}));
    Stmt pcti(m_db, insertSql("GRLAPCTI", {"EMPRESA", "UNIDADE", "DATA_LIMITE_TRN"}));
    Stmt cmpc(m_db, insertSql("GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"}));
    Stmt docu(m_db, insertSql("GRLADOCU", {"ADOCU_EMPRESA", "ADOCU_UNIDADE", "ADOCU_CODIGO", "ADOCU_DESCRICAO",
                                          "ADOCU_SINAL", "ADOCU_GENERICO"}));
    Stmt loca(m_db, insertSql("GRLALOCA", {"ALOCA_EMPRESA", "ALOCA_UNIDADE", "ALOCA_LOCALIZACAO", "ALOCA_DESCRICAO",
                                          "ALOCA_GENERICO", "ALOCA_STATUS", "ALOCA_BLOQUEADO"}));
    Stmt loco(m_db, insertSql("GRLALOCO", {"ALOCO_EMPRESA", "ALOCO_UNIDADE", "ALOCO_LOCALIZACAO", "ALOCO_COMMC_CODE"}));
    Stmt padm(m_db, insertSql("GRLAPADM", {"EMPRESA", "UNIDADE", "DOCUMENTO_DIV_ENT", "DOCUMENTO_DIV_SAI",
                                          "DOCUMENTO_IVA_ENT", "DOCUMENTO_IVA_SAI", "CRIT_MATR_ENTLO",
                                          "CRIT_MATR_SAILO", "FLAG_CRIT_LOCAL"}));
    Stmt apdt(m_db, insertSql("GRLAAPDT", {"AAPDT_EMPRESA", "AAPDT_UNIDADE", "AAPDT_APLICACAO", "AAPDT_CENTRO",
                                          "AAPDT_PERMITE_CST", "AAPDT_PERMITE_TS", "AAPDT_PERMITE_TRN"}));
    Stmt plco(m_db, insertSql("GRLAPLCO", {"APLCO_EMPRESA", "APLCO_CODIGO", "APLCO_DESCRICAO"}));
    Stmt ppln(m_db, insertSql("GRLAPPLN", {"EMPRESA", "UNIDADE", "UM_ORIGEM", "UM_DESTINO"}));

    const std::string stockApplication = pad(Applications[StockAdjustmentApplication].code, 15);
    for (std::size_t c = 0; c < Companies.size(); ++c) {
        const std::string &co = Companies[c];
        // Company "01" has closed its costs and its accounting up to the end of the previous year;
        // company "02" has closed neither.
        const std::string closing = c == 0 ? m_closing01 : std::string("00000000");
        // The three currency columns fix what value columns 01, 02 and 03 mean: reais, dollars and
        // UFIR, in the order in which entryValues() fills them. A date of eight zeros stands for
        // "nothing closed".
        pcst.run(co, m_unit, pad("R$", 5), pad("US$", 5), pad("UFIR", 5), closing, stockApplication);
        pcti.run(co, m_unit, closing);
        for (int k = 0; k < Components; ++k)
            cmpc.run(co, m_unit, pad(digits(k + 1, 2), 5), pad(ComponentNames[std::size_t(k)], 20));
        for (const DocDef &d : Docs)
            docu.run(co, m_unit, pad(d.code, 5), pad(d.description, 55), std::string(1, d.sign), d.generic);
        for (const LocationDef &l : Locations)
            loca.run(co, m_unit, pad(l.code, 10), pad(l.description, 80), l.generic, l.status, l.blocked);
        // The packaging store takes packaging only.
        loco.run(co, m_unit, pad("ALMOX02", 10), pad("EMBPAP", 10));
        // Both packaging families need a row here, because packaging items use ALMOX02 as their
        // first location.
        loco.run(co, m_unit, pad("ALMOX02", 10), pad("EMBPLA", 10));
        // The four document codes must be those of CountUp, CountDown, AnomalyUp and AnomalyDown
        // in Docs, which are written here as literals.
        padm.run(co, m_unit, pad("IVE", 5), pad("IVS", 5), pad("ANE", 5), pad("ANS", 5), "N", "N", "N");
        // Cost centres are numbered from 1000 in steps of ten by position, so the fourth
        // application gets "CC-1030". Reordering Applications would renumber them.
        for (std::size_t a = 0; a < Applications.size(); ++a)
            apdt.run(co, m_unit, pad(Applications[a].code, 15), pad("CC-" + digits(1000 + std::int64_t(a) * 10, 4), 15),
                     Applications[a].allowsCst, "S", Applications[a].allowsTrn);
        plco.run(co, pad("11301001", 11), pad("ESTOQUE DE MATERIAS-PRIMAS", 55));
        plco.run(co, pad("11302001", 11), pad("ESTOQUE DE EMBALAGENS", 55));
        plco.run(co, pad("11303001", 11), pad("ESTOQUE DE PRODUTOS EM ELABORACAO", 55));
        plco.run(co, pad("11304001", 11), pad("ESTOQUE DE PRODUTOS ACABADOS", 55));
        ppln.run(co, m_unit, pad("KG", 4), pad("UN", 4));
    }

    Stmt aplc(m_db, insertSql("GRLAAPLC", {"AAPLC_CODIGO", "AAPLC_DESCRICAO", "AAPLC_ABREVIADA", "AAPLC_DATA_CAD",
                                          "AAPLC_DATA_INI", "AAPLC_DATA_ATU", "AAPLC_DATA_ENC", "AAPLC_MATR_ENC",
                                          "AAPLC_STATUS", "AAPLC_ENCERRADA", "AAPLC_TIPO_EMPR", "AAPLC_COD_EMPR"}));
    const std::string registered = ymd(m_first.addYears(-3));
    for (std::size_t a = 0; a < Applications.size(); ++a) {
        const ApplicationDef &ap = Applications[a];
        // Only a closed application uses up a draw. The result lies 20 to 300 days after January 1
        // of the previous year, so it stays within that year and comes before today; open
        // applications get eight zeros.
        const std::string closed = ap.closed ? ymd(m_first.addDays(m_rng.range(20, 300))) : std::string("00000000");
        // Applications alternate between the two company registrations by position: even ones
        // belong to 00001, odd ones to 00002. Both codes must exist in SUPAEMPR, filled below. The
        // update date is the closing date if there is one, otherwise the registration date.
        aplc.run(pad(ap.code, 15), pad(ap.description, 80), pad(ap.abbrev, 20), registered, registered,
                 ap.closed ? closed : registered, closed, ap.closed ? pad("ADMIN", 15) : blanks(15),
                 ap.closed ? "E" : "A", ap.closed ? "S" : "N", "E", pad(a % 2 ? "00002" : "00001", 5));
    }

    Stmt empr(m_db, insertSql("SUPAEMPR", {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_RAZAO_SOCIAL", "AEMPR_NOME_ABREV",
                                          "AEMPR_CGC", "AEMPR_CPF", "AEMPR_ENDERECO", "AEMPR_NUMERO",
                                          "AEMPR_COMPLEMENTO", "AEMPR_BAIRRO", "AEMPR_CEP", "AEMPR_CIDADE",
                                          "AEMPR_ESTADO"}));
    // The codes 00001 and 00002 repeat those in VIEWEMPUNIDS and in the applications above. The
    // type is part of the identity: "E" marks the two companies, "C" the third row.
    empr.run("E", pad("00001", 5), pad("INDUSTRIA MODELO KQ S/A", 55), pad("MODELO KQ", 20),
             pad("012345678000195", 15), blanks(11), pad("AVENIDA DAS INDUSTRIAS", 40), pad("1500", 5),
             pad("GALPAO 1", 10), pad("DISTRITO INDUSTRIAL", 30), "13054700", pad("CAMPINAS", 30), "SP");
    empr.run("E", pad("00002", 5), pad("MODELO KQ COMERCIAL E DISTRIBUIDORA LTDA", 55), pad("MODELO COMERCIAL", 20),
             pad("098765432000110", 15), blanks(11), pad("RUA DO COMERCIO", 40), pad("240", 5),
             pad("SALA 3", 10), pad("CENTRO", 30), "01013001", pad("SAO PAULO", 30), "SP");
    empr.run("C", pad("00100", 5), pad("LOJAS D'OESTE COMERCIO DE UTILIDADES LTDA", 55), pad("LOJAS D'OESTE", 20),
             pad("011222333000181", 15), blanks(11), pad("RUA SETE DE SETEMBRO", 40), pad("88", 5),
             blanks(10), pad("CENTRO", 30), "80060070", pad("CURITIBA", 30), "PR");
    Stmt endr(m_db, insertSql("SUPAENDR", {"AENDR_TIPO", "AENDR_CODIGO", "AENDR_NUM_END", "AENDR_CGC", "AENDR_CPF",
                                          "AENDR_ENDERECO", "AENDR_NUMERO", "AENDR_COMPLEMENTO", "AENDR_BAIRRO",
                                          "AENDR_CEP", "AENDR_CIDADE", "AENDR_ESTADO"}));
    endr.run("E", pad("00001", 5), "01", pad("012345678000276", 15), blanks(11), pad("RODOVIA DOS BANDEIRANTES KM 90", 40),
             pad("S/N", 5), pad("DEPOSITO", 10), pad("ZONA RURAL", 30), "13200000", pad("JUNDIAI", 30), "SP");

    Stmt moed(m_db, insertSql("GRLAMOED", {"AMOED_CODIGO"}));
    Stmt cota(m_db, insertSql("GRLACOTA", {"ACOTA_MOEDA", "ACOTA_VALOR_COTA", "ACOTA_DATA_COTA"}));
    moed.run(pad("R$", 5));
    moed.run(pad("US$", 5));
    moed.run(pad("UFIR", 5));
    // One quotation for each currency on the first of each month, stopping before the first month
    // that lies after today. With today in March there are 12 + 3 = 15 dates, although 24 rates
    // were drawn.
    for (std::size_t m = 0; m < m_usdMilli.size(); ++m) {
        const QDate day = m_first.addMonths(int(m));
        if (day > m_opt.today)
            break;
        const std::string d = ymd(day);
        cota.run(pad("R$", 5), std::int64_t(1), d);
        // Qty takes thousandths, so a stored rate of 5000 is written as 5.000 reais per dollar.
        cota.run(pad("US$", 5), Qty{m_usdMilli[m]}, d);
        cota.run(pad("UFIR", 5), Decimal{double(UfirTenThousandths) / 10000.0}, d);
    }

    Stmt fcnv(m_db, insertSql("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"}));
    fcnv.run(pad("KG", 4), pad("G", 4), std::int64_t(1000));
    // One thousandth, the inverse of the KG to G factor of 1000 in the row above.
    fcnv.run(pad("G", 4), pad("KG", 4), Qty{1});
    fcnv.run(pad("CX", 4), pad("UN", 4), std::int64_t(12));
    fcnv.run(pad("M", 4), pad("CM", 4), std::int64_t(100));
    fcnv.run(pad("L", 4), pad("ML", 4), std::int64_t(1000));

    // Working-day calendar of both years: weekdays numbered within the year, weekends '000'.
    Stmt cale(m_db, insertSql("CPRACALE", {"ACALE_DATA", "ACALE_SEQ_ADM", "ACALE_SEQ_PROD"}));
    // The counter restarts on each January 1. If that day is a Monday, the first week is numbered
    // 001 to 005, Saturday and Sunday get 000, and the next Monday is 006. Holidays are not
    // considered: any Monday to Friday counts. A year has at most 262 weekdays, so three digits
    // are enough.
    int seq = 0;
    for (QDate d = m_first; d.year() <= m_opt.today.year(); d = d.addDays(1)) {
        if (d.dayOfYear() == 1)
            seq = 0;
        const bool working = d.dayOfWeek() <= 5;
        const std::string s = working ? digits(++seq, 3) : std::string("000");
        cale.run(ymd(d), s, s);
    }

    Stmt stat(m_db, insertSql("STATUSKQINV", {"CODIGO", "DESCRICAO", "ATIVO"}));
    stat.run(pad("01", 2), pad("EM CONTAGEM", 30), "S");
    stat.run(pad("02", 2), pad("EM CONCILIACAO", 30), "S");
    stat.run(pad("03", 2), pad("CONCLUIDO", 30), "S");
    // The only status written as not active.
    stat.run(pad("09", 2), pad("CANCELADO", 30), "N");
}

// Writes the two login users, their rights in both companies and the function catalogue. DEMO
// receives the same list of functions in each company, so the restriction does not depend on which
// one is opened.
void Generator::writeUsers()
{
    // The renewal date uses the compact form, while the permission and authorisation dates below
    // use the form with slashes; the two kinds of column must not be given each other's text.
    const std::string renew = ymd(m_opt.today.addMonths(1));
    const std::string today = slashDate(m_opt.today);
    const std::string admin = pad("ADMIN", 15);
    const std::string demoUser = pad("DEMO", 15);

    Stmt matr(m_db, insertSql("GRLAMATR", {"AMATR_MATRICULA", "AMATR_NOME", "AMATR_SENHA", "AMATR_RENOVA",
                                          "AMATR_STS_ATIVA", "AMATR_ORGAO", "AMATR_EMAIL"}));
    // The passwords come scrambled from the caller (blank: set at the first login).
    matr.run(admin, pad("ADMINISTRADOR DO SISTEMA", 80), pad(m_opt.adminPassword.toStdString(), 8), renew, "S",
             pad("TI", 10), pad("admin@modelokq.com.br", 50));
    matr.run(demoUser, pad("USUARIO DE DEMONSTRACAO", 80), pad(m_opt.demoPassword.toStdString(), 8), renew, "S",
             pad("ALMOX", 10), pad("demo@modelokq.com.br", 50));

    Stmt perm(m_db, insertSql("PERMISSAOKQ", {"CODIGOEMP", "MATRICULA", "DATAATUAL", "MATRATUAL"}));
    Stmt auth(m_db, insertSql("AUTORIZAMATKQ", {"CODIGOEMP", "MATRICULA", "FUNCAO", "DESCRICAO", "DATAATUAL",
                                               "MATRATUAL"}));
    for (const std::string &co : Companies) {
        perm.run(co, admin, today, admin);
        perm.run(co, demoUser, today, admin);
        // ADMIN has no authorisation rows (it sees every function); DEMO is restricted.
        for (const char *f : DemoFunctions)
            auth.run(co, demoUser, pad(f, 8), pad("ACESSO DE DEMONSTRACAO", 30), today, admin);
    }

    // The function catalogue, as the about box's loader fills it: texts trimmed, then padded.
    Stmt menu(m_db, insertSql("ZUVKQMENUSEL", {"FUNCAO", "DESCRICAO", "NOME", "MODULO"}));
    // Trimmed before padding, so that stray blanks in the caller's text do not shift it inside the
    // fixed width. Each catalogue row repeats the same title as its module.
    const std::string title = pad(m_opt.programTitle.trimmed().toStdString(), 80);
    for (const CatalogueEntry &e : m_opt.catalogue)
        menu.run(pad(e.code.trimmed().toStdString(), 8), pad(e.caption.trimmed().toStdString(), 80),
                 pad(e.name.trimmed().toStdString(), 80), title);
}

// Fills the code tables that item rows point to. Several codes reappear as literals in makeItems()
// and writeItems(), so a code changed here has to be changed there as well.
void Generator::writeReferenceTables()
{
    Stmt proc(m_db, insertSql("GRLAPROC", {"APROC_CODIGO", "APROC_DESCRICAO", "APROC_ABREVIADA", "APROC_TIPO"}));
    // The last column separates goods that are bought or imported (X) from goods that are made
    // (F), the same division as Item::manufactured.
    proc.run("C", pad("COMPRADO NO MERCADO INTERNO", 55), pad("COMPRADO", 20), "X");
    proc.run("I", pad("IMPORTADO", 55), pad("IMPORTADO", 20), "X");
    proc.run("F", pad("FABRICADO", 55), pad("FABRICADO", 20), "F");
    proc.run("B", pad("BENEFICIADO POR TERCEIROS", 55), pad("BENEFICIADO", 20), "F");

    Stmt comc(m_db, insertSql("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}));
    for (const Family &f : Families)
        comc.run(pad(f.code, 10), pad(f.description, 55));
    // Not in Families, so makeItems() gives this class to no item.
    comc.run(pad("SERVICOS", 10), pad("SERVICOS (SEM ESTOQUE)", 55));

    Stmt fave(m_db, insertSql("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO", "AFAVE_ABREVIADA"}));
    // writeItems() chooses among these four codes: one for each finished family and INSUMOS for
    // everything else.
    fave.run(pad("LINHA-ELET", 10), pad("LINHA DE PRODUTOS ELETRICOS", 55), pad("ELETRICOS", 20));
    fave.run(pad("LINHA-HIDR", 10), pad("LINHA DE PRODUTOS HIDRAULICOS", 55), pad("HIDRAULICOS", 20));
    fave.run(pad("LINHA-UTIL", 10), pad("LINHA DE UTILIDADES DOMESTICAS", 55), pad("UTILIDADES", 20));
    fave.run(pad("INSUMOS", 10), pad("INSUMOS E COMPONENTES", 55), pad("INSUMOS", 20));

    Stmt dest(m_db, insertSql("GRLADEST", {"ADEST_CODIGO", "ADEST_DESCRICAO"}));
    dest.run("01", pad("CONSUMO INTERNO", 55));
    dest.run("02", pad("INDUSTRIALIZACAO", 55));
    dest.run("03", pad("REVENDA", 55));
    dest.run("04", pad("EXPORTACAO", 55));

    Stmt stdc(m_db, insertSql("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_DESCRICAO", "ASTDC_DESC_ABREV"}));
    // The codes drawn for Item::status: 85 percent AT, 8 percent IN, 4 percent OB and 3 percent
    // EN.
    stdc.run("AT", pad("ITEM ATIVO", 55), pad("ATIVO", 20));
    stdc.run("IN", pad("ITEM INATIVO", 55), pad("INATIVO", 20));
    stdc.run("OB", pad("ITEM OBSOLETO", 55), pad("OBSOLETO", 20));
    stdc.run("EN", pad("EM ENGENHARIA", 55), pad("ENGENHARIA", 20));
}

// Draws the items one after another, each from the same random sequence. How many draws an item
// takes depends on its kind and origin, so changing the rules for one kind also changes the items
// that come after it.
void Generator::makeItems()
{
    static constexpr std::array<const char *, 10> metal = {"CHAPA ACO 1020", "CHAPA ACO INOX 304", "BARRA REDONDA ACO 1045",
        "TUBO ACO GALVANIZADO", "PERFIL U ALUMINIO", "FIO DE COBRE ESMALTADO", "BOBINA ACO SILICIO", "BARRA CHATA LATAO",
        "CANTONEIRA ACO", "ARAME GALVANIZADO"};
    static constexpr std::array<const char *, 8> plastic = {"GRANULADO PP NATURAL", "GRANULADO PEAD", "RESINA ABS PRETA",
        "MASTERBATCH AZUL", "GRANULADO PVC RIGIDO", "POLICARBONATO CRISTAL", "NYLON 6.6", "ELASTOMERO TPE"};
    static constexpr std::array<const char *, 8> chemical = {"TINTA EPOXI CINZA", "SOLVENTE THINNER", "VERNIZ ISOLANTE",
        "ADESIVO ESTRUTURAL", "DESMOLDANTE", "GRAXA DE LITIO", "OLEO PROTETIVO", "PRIMER ANTICORROSIVO"};
    static constexpr std::array<const char *, 8> fastener = {"PARAFUSO SEXTAVADO", "PORCA SEXTAVADA", "ARRUELA LISA",
        "REBITE POP", "PARAFUSO PHILLIPS", "ABRACADEIRA NYLON", "PINO ELASTICO", "TERMINAL OLHAL"};
    static constexpr std::array<const char *, 6> paper = {"CAIXA PAPELAO ONDULADO", "CANTONEIRA PAPELAO",
        "CARTUCHO IMPRESSO", "DIVISORIA PAPELAO", "ETIQUETA ADESIVA", "MANUAL DE INSTRUCOES"};
    static constexpr std::array<const char *, 5> plasticPack = {"SACO PLASTICO PEBD", "FILME STRETCH",
        "BERCO EPS", "BLISTER PVC", "FITA ADESIVA"};
    static constexpr std::array<const char *, 8> semi = {"CARCACA ESTAMPADA", "ROTOR BOBINADO", "TAMPA INJETADA",
        "CHICOTE ELETRICO", "CORPO USINADO", "BASE SOLDADA", "PLACA ELETRONICA MONTADA", "CONJUNTO VEDACAO"};
    static constexpr std::array<const char *, 6> electric = {"VENTILADOR DE MESA", "EXAUSTOR AXIAL", "CHUVEIRO ELETRICO",
        "AQUECEDOR DE PASSAGEM", "LUMINARIA LED", "EXTENSAO ELETRICA"};
    static constexpr std::array<const char *, 6> hydraulic = {"REGISTRO DE GAVETA", "TORNEIRA DE JARDIM",
        "VALVULA DE RETENCAO", "CAIXA D'AGUA", "BOMBA PERIFERICA", "FILTRO DE AGUA"};
    static constexpr std::array<const char *, 6> utility = {"PANELA DE PRESSAO", "ESCORREDOR DE LOUCA",
        "LIXEIRA COM PEDAL", "VARAL DE CHAO", "BALDE PLASTICO", "CABIDE INDUSTRIAL"};
    static constexpr std::array<const char *, 10> sizes = {"1MM", "2MM", "3/8\"", "1/2\"", "M6", "M8", "10X20",
        "25MM", "50L", "220V"};
    static constexpr std::array<const char *, 6> variants = {"TIPO A", "TIPO B", "REF. 100", "REF. 200", "MOD. STD",
        "MOD. PLUS"};

    // At least one item, even for a request of zero or less: writeTransactions() divides by the
    // item count and draws from the items' total weight.
    const int n = std::max(1, m_opt.items);
    m_items.reserve(std::size_t(n));
    std::array<int, 4> seqByKind{};
    for (int i = 0; i < n; ++i) {
        Item it;
        const std::int64_t r = m_rng.below(100);
        // Of 100 values, 40 give raw material, 15 packaging, 15 semi-finished and 30 finished
        // goods. A draw of 62 is not below 55 but is below 70, so the item is semi-finished.
        it.kind = r < 40 ? Kind::Raw : r < 55 ? Kind::Packaging : r < 70 ? Kind::Semi : Kind::Finished;
        // Candidate families of the drawn kind. Semi-finished goods have a single one, so the pick
        // below returns it without using a draw.
        std::vector<int> fams;
        for (std::size_t f = 0; f < Families.size(); ++f)
            if (Families[f].kind == it.kind)
                fams.push_back(int(f));
        it.family = m_rng.pick(fams);
        const std::string_view fam = Families[std::size_t(it.family)].code;

        std::string base;
        const char *prefix = "MP";
        switch (it.kind) {
        case Kind::Raw:
            prefix = "MP";
            base = fam == "MPMET" ? m_rng.pick(metal) : fam == "MPPLA" ? m_rng.pick(plastic)
                 : fam == "MPQUI" ? m_rng.pick(chemical) : m_rng.pick(fastener);
            break;
        case Kind::Packaging:
            prefix = "EM";
            base = fam == "EMBPAP" ? m_rng.pick(paper) : m_rng.pick(plasticPack);
            break;
        case Kind::Semi:
            prefix = "PI";
            base = m_rng.pick(semi);
            break;
        case Kind::Finished:
            prefix = "PA";
            base = fam == "PAELET" ? m_rng.pick(electric) : fam == "PAHID" ? m_rng.pick(hydraulic) : m_rng.pick(utility);
            break;
        }
        // Counted separately for each kind, so the first raw material is MP000001 and the first
        // finished product PA000001. As each kind has its own prefix, no two items share a code.
        const int seq = ++seqByKind[std::size_t(it.kind)];
        it.code = pad(std::string(prefix) + digits(seq, 6), 16);
        it.description = pad(base + " " + m_rng.pick(sizes) + " " + m_rng.pick(variants), 55);

        if (it.kind == Kind::Raw) {
            it.unit = pad(fam == "MPMET" || fam == "MPPLA" ? "KG" : fam == "MPQUI" ? "L" : "UN", 4);
            it.origin = m_rng.chance(150) ? 'I' : 'C';
            // Fasteners cost 0.05 to 3.00 reais each, other raw materials 3.00 to 60.00. The lot
            // size below moves the other way, with far larger lots for the cheap parts.
            it.unitCost = fam == "MPFIX" ? m_rng.range(5, 300) : m_rng.range(300, 6000);
            it.lotSize = (fam == "MPFIX" ? m_rng.range(1000, 20000) : m_rng.range(50, 2000)) * 1000;
            it.locA = Almox01;
            it.locB = Producao;
        } else {
            const KindProfile &p = KindProfiles[std::size_t(it.kind)];
            // The test for a chance above zero comes first, so a kind without an alternative takes
            // no draw here.
            it.unit = pad(p.otherUnitChance > 0 && m_rng.chance(p.otherUnitChance) ? p.otherUnit : p.unit, 4);
            it.origin = p.otherOriginChance > 0 && m_rng.chance(p.otherOriginChance) ? p.otherOrigin : p.origin;
            it.unitCost = m_rng.range(p.costFrom, p.costTo);
            it.lotSize = m_rng.range(p.lotFrom, p.lotTo) * 1000;
            it.locA = p.locA;
            it.locB = p.locB;
        }
        it.manufactured = it.origin == 'F' || it.origin == 'B';
        // rfind with position 0 tests the prefix only. The unit is already padded, so "L " with
        // its blank matches litres alone and not another unit that starts with L.
        it.decimals = it.unit.rfind("KG", 0) == 0 || it.unit.rfind("L ", 0) == 0;
        if (it.decimals)
            it.lotSize += m_rng.below(1000);
        // Chemicals and plastics are lotted in every case; a finished product is with a chance of
        // 30 percent, and only finished products take that draw.
        it.lotted = fam == "MPQUI" || fam == "MPPLA" || (it.kind == Kind::Finished && m_rng.chance(300));

        // Cost structure: purchased items are mostly material; manufactured ones spread over the
        // process components.
        std::array<int, Components> w{};
        if (!it.manufactured) {
            // The import share can use only what the material share leaves. With 900 for material,
            // an imported item may draw 60 for import cost, and the process component gets the
            // remaining 40. With at least 850, material is the main component of every purchased
            // item.
            w[0] = int(m_rng.range(850, 1000));
            w[5] = it.origin == 'I' ? int(m_rng.range(0, 1000 - w[0])) : 0;   // import costs
            w[4] = 1000 - w[0] - w[5];
        } else {
            w[0] = int(m_rng.range(400, 700));
            w[1] = int(m_rng.range(100, 250));
            w[2] = int(m_rng.range(50, 150));
            w[3] = it.origin == 'B' ? int(m_rng.range(20, 80)) : 0;
            w[6] = int(m_rng.range(5, 30));
            w[7] = int(m_rng.range(5, 30));
            // The six drawn shares can add up to less or more than 1000. Below it, the process
            // component takes the gap: 400 + 100 + 50 + 0 + 5 + 5 = 560 leaves 440, which then
            // even exceeds material. Above it, that component is zero and material gives up the
            // excess: a sum of 1240 with 700 for material ends at 460.
            const int used = w[0] + w[1] + w[2] + w[3] + w[6] + w[7];
            w[4] = std::max(0, 1000 - used);
            if (used > 1000)
                w[0] -= used - 1000;
        }
        it.weights = w;
        // On a tie max_element returns the first position, so the earlier component takes the
        // rounding remainder.
        it.mainComponent = int(std::max_element(w.begin(), w.end()) - w.begin());
        it.weight = int(m_rng.range(1, 20));
        // The first item drawn belongs to both companies without a draw, so company "02" has at
        // least one item however small the list is.
        it.inCompany2 = i == 0 || m_rng.chance(Company2ShareOfItems);
        const std::int64_t s = m_rng.below(100);
        it.status = s < 85 ? "AT" : s < 93 ? "IN" : s < 97 ? "OB" : "EN";
        m_items.push_back(std::move(it));
    }
    // Sorted by code, which is unique, so the order is the same with any sort implementation. From
    // here on positions matter: writeTransactions() identifies an item by its place in this
    // vector.
    std::sort(m_items.begin(), m_items.end(), [](const Item &a, const Item &b) { return a.code < b.code; });
}

// Writes the rows common to both companies once for each item, then the company rows for each
// company that keeps it. It still draws random numbers, so it has to stay between makeItems() and
// writeTransactions() to reproduce the same data.
void Generator::writeItems()
{
    ItemInserts item(m_db);
    Stmt &itcd = item.itcd, &itdt = item.itdt, &dcit = item.dcit, &dfit = item.dfit;
    Stmt pest(m_db, insertSql("ADMAPEST", {"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM", "APEST_LT_ECONOMICO",
                                          "APEST_PERC_DIF_INV"}));
    Stmt aptp(m_db, insertSql("CSTAAPTP", {"AAPTP_EMPRESA", "AAPTP_UNIDADE", "AAPTP_COD_ITEM"}));

    for (const Item &it : m_items) {
        const std::string_view fam = Families[std::size_t(it.family)].code;
        itcd.run(it.code, it.description, it.unit, pad(fam, 10), it.status);
        const char *salesFamily = fam == "PAELET" ? "LINHA-ELET" : fam == "PAHID" ? "LINHA-HIDR"
                                : fam == "PAUTIL" ? "LINHA-UTIL" : "INSUMOS";
        dfit.run(it.code, pad(salesFamily, 10));
        const char *account = it.kind == Kind::Raw ? "11301001" : it.kind == Kind::Packaging ? "11302001"
                            : it.kind == Kind::Semi ? "11303001" : "11304001";
        // Drawn outside the company loop, so both companies show the same destination for an item.
        // One finished product in ten is for export, the others for resale.
        const char *destination = it.kind == Kind::Finished ? (m_rng.chance(100) ? "04" : "03") : "02";
        for (std::size_t c = 0; c < Companies.size(); ++c) {
            if (c == 1 && !it.inCompany2)
                continue;
            const std::string &co = Companies[c];
            itdt.run(co, m_unit, it.code, std::string(1, it.origin), "00");
            // The lot size serves as the economic lot. Money takes cents, so the permitted
            // inventory difference is 0.00 for lotted items, 1.00 for finished products and 5.00
            // for the rest.
            pest.run(co, m_unit, it.code, Qty{it.lotSize}, Money{it.lotted ? 0 : it.kind == Kind::Finished ? 100 : 500});
            dcit.run(co, m_unit, it.code, pad(account, 11), destination);
            // About half of the manufactured items get one to three rows, in company "01" only.
            // The conditions are tested in this order so that the other items take no draw.
            if (it.manufactured && c == 0 && m_rng.chance(500)) {
                const std::int64_t k = m_rng.range(1, 3);
                for (std::int64_t j = 0; j < k; ++j)
                    aptp.run(co, m_unit, it.code);
            }
        }
    }
}

// Returns the 24 value columns for a quantity at the item's unit cost. The variation is per mille
// of that cost: entries pass 900 to 1100, value adjustments 5 to 60. The month must be a valid
// index into m_usdMilli, which monthIndex() ensures.
std::array<std::int64_t, Values> Generator::entryValues(const Item &item, std::int64_t qtyMilli, int month, int variation)
{
    std::array<std::int64_t, Values> v{};
    // Currency 1 (reais), then dollars at the month's rate and UFIR at its fixed index.
    std::array<std::int64_t, Currencies> total{};
    // For 2500 thousandths at 1000 cents and a variation of 1000, the total is 2500 cents. At
    // least one cent remains, so a tiny quantity still has a value.
    total[0] = std::max<std::int64_t>(1, qtyMilli * item.unitCost / 1000 * variation / 1000);
    // Adding half the divisor rounds to the nearest cent instead of cutting off. 2500 cents at a
    // rate of 5000 give 2502500 / 5000 = 500 cents of a dollar.
    total[1] = (total[0] * 1000 + m_usdMilli[std::size_t(month)] / 2) / m_usdMilli[std::size_t(month)];
    total[2] = (total[0] * 10000 + UfirTenThousandths / 2) / UfirTenThousandths;
    for (int k = 0; k < Currencies; ++k) {
        // Each part is cut down to whole cents, and the loss goes to the main component, so the
        // parts add up to the total in each currency. For a total of 101 with weights 850, 100 and
        // 50, the parts are 85, 10 and 5, and the missing cent raises the first to 86.
        std::int64_t used = 0;
        for (int c = 0; c < Components; ++c) {
            const std::int64_t part = total[std::size_t(k)] * item.weights[std::size_t(c)] / 1000;
            v[std::size_t(c * Currencies + k)] = part;
            used += part;
        }
        v[std::size_t(item.mainComponent * Currencies + k)] += total[std::size_t(k)] - used;
    }
    return v;
}

// Simulates the postings and then writes the balances they leave. It first assigns a company and
// item to every slot, then walks the slots in time order, choosing each movement from the current
// state, writing the row and updating the state. With no transactions requested, both loops over
// the slots do nothing and no balance is written.
void Generator::writeTransactions()
{
    const std::int64_t n = std::max<std::int64_t>(0, m_opt.transactions);

    // Working days from January 1 of the previous year up to today, 07:00 to 18:00.
    std::vector<std::string> days;
    for (QDate d = m_first; d <= m_opt.today; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            days.push_back(ymd(d));
    if (days.empty())
        days.push_back(ymd(m_opt.today));
    constexpr std::int64_t DaySeconds = 11 * 3600;
    // All working seconds laid end to end, 39600 for each day. Dividing this line among the slots
    // skips nights and weekends without any special case.
    const std::int64_t span = std::int64_t(days.size()) * DaySeconds;

    // Each slot (one transaction, in time order) belongs to a company and an item, drawn by the
    // items' shares; company "01" moves three times as much as company "02".
    const std::size_t pairs = m_items.size() * Companies.size();
    // Running sums of the shares. Two items of weight 2 and 1, the second absent from company
    // "02", add 6, 3, 2 and 0, giving 6, 9, 11, 11. A draw of 7 finds the first sum above it at
    // index 1. A pair of weight zero repeats the sum before it and so is not found.
    std::vector<std::int64_t> cumulative(pairs);
    std::int64_t totalWeight = 0;
    for (std::size_t p = 0; p < pairs; ++p) {
        const Item &it = m_items[p % m_items.size()];
        const bool second = p >= m_items.size();
        totalWeight += second ? (it.inCompany2 ? it.weight : 0) : it.weight * 3;
        cumulative[p] = totalWeight;
    }
    // Slot i is the i-th posting in time order; its company and item are drawn by the shares.
    std::vector<std::int32_t> slotPair(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t u = m_rng.below(totalWeight);
        slotPair[std::size_t(i)] = std::int32_t(std::upper_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin());
    }

    // The column order is tied to the numbered binds below: 1 to 15 are the fixed columns, and the
    // values start at 16 in component-major order.
    Stmt trns(m_db, insertSql("ADMATRNS", {
        "ATRNS_EMPRESA", "ATRNS_UNIDADE", "ATRNS_COD_ITEM", "ATRNS_DOCUMENTO", "ATRNS_NUM_DOCUM", "ATRNS_LOCALIZACAO",
        "ATRNS_LOTE", "ATRNS_DATA", "ATRNS_HORA", "ATRNS_MATRICULA", "ATRNS_QTD_ESTOQUE", "ATRNS_SINAL",
        "ATRNS_APLICACAO", "ATRNS_FLAG_CTB", "ATRNS_COD_PROJETO",
        "ATRNS_VALOR_MAP_01", "ATRNS_VALOR_MAP_02", "ATRNS_VALOR_MAP_03", "ATRNS_VALOR_MOD_01", "ATRNS_VALOR_MOD_02",
        "ATRNS_VALOR_MOD_03", "ATRNS_VALOR_CIF_01", "ATRNS_VALOR_CIF_02", "ATRNS_VALOR_CIF_03", "ATRNS_VALOR_BEN_01",
        "ATRNS_VALOR_BEN_02", "ATRNS_VALOR_BEN_03", "ATRNS_VALOR_CEP_01", "ATRNS_VALOR_CEP_02", "ATRNS_VALOR_CEP_03",
        "ATRNS_VALOR_CEI_01", "ATRNS_VALOR_CEI_02", "ATRNS_VALOR_CEI_03", "ATRNS_VALOR_CGQ_01", "ATRNS_VALOR_CGQ_02",
        "ATRNS_VALOR_CGQ_03", "ATRNS_VALOR_DBD_01", "ATRNS_VALOR_DBD_02", "ATRNS_VALOR_DBD_03"}));
    Stmt nrtr(m_db, insertSql("ADMANRTR", {"ANRTR_EMPRESA", "ANRTR_UNIDADE", "ANRTR_COD_ITEM", "ANRTR_DOCUMENTO",
                                          "ANRTR_NUM_DOCUM", "ANRTR_LOCALIZACAO", "ANRTR_LOTE", "ANRTR_DATA",
                                          "ANRTR_HORA", "ANRTR_QTD_ESTOQUE"}));
    Stmt trob(m_db, insertSql("ADMATROB", {"ATROB_EMPRESA", "ATROB_UNIDADE", "ATROB_COD_ITEM", "ATROB_DOCUMENTO",
                                          "ATROB_NUM_DOCUM", "ATROB_LOCALIZACAO", "ATROB_LOTE", "ATROB_LINHA",
                                          "ATROB_OBSERVACAO"}));
    Stmt mdlc(m_db, insertSql("CGQAMDLC", {"AMDLC_EMPRESA", "AMDLC_UNIDADE", "AMDLC_COD_ITEM", "AMDLC_NS_MP",
                                          "AMDLC_DATA_ENT"}));
    Stmt rcrd(m_db, insertSql("CGQARCRD", {"ARCRD_EMPRESA", "ARCRD_UNIDADE", "ARCRD_COD_ITEM", "ARCRD_NS_MP",
                                          "ARCRD_DATA_ENTR"}));
    Stmt estq(m_db, insertSql("ADMAESTQ", {"AESTQ_EMPRESA", "AESTQ_UNIDADE", "AESTQ_COD_ITEM", "AESTQ_LOCALIZACAO",
                                          "AESTQ_LOTE", "AESTQ_DATA_ENTRADA", "AESTQ_QTD_ESTOQUE"}));
    // Without a column list the values follow the table's own column order: 4 key columns, 24
    // values and 3 currency totals, 31 in all. A column added to CSTACITM in the schema has to be
    // matched here.
    Stmt citm(m_db, "INSERT INTO CSTACITM VALUES (" + marks(4 + Values + Currencies) + ")");

    static constexpr std::array<const char *, 6> notes = {
        "AJUSTE DE CUSTO CONFORME NOTA FISCAL COMPLEMENTAR", "RATEIO DE FRETE E SEGURO DO PERIODO",
        "CORRECAO DE APROPRIACAO DE MAO DE OBRA", "ESTORNO PARCIAL DE CUSTO - DEVOLUCAO AO FORNECEDOR",
        "REVISAO DO CUSTO PADRAO APROVADA PELA CONTROLADORIA", "DIFERENCA DE CAMBIO NA IMPORTACAO"};

    // The padded texts are built once before the loop, as the same few are bound for every
    // posting.
    const std::string blankLot = blanks(15);
    const std::string project = blanks(50);
    const std::string admin = pad("ADMIN", 15);
    const std::string demoUser = pad("DEMO", 15);
    const std::string noApplication = blanks(15);
    std::array<std::string, Locations.size()> locationCodes;
    for (std::size_t l = 0; l < Locations.size(); ++l)
        locationCodes[l] = pad(Locations[l].code, 10);
    std::array<std::string, Docs.size()> docCodes;
    for (std::size_t d = 0; d < Docs.size(); ++d)
        docCodes[d] = pad(Docs[d].code, 5);
    std::array<std::string, Applications.size()> applicationCodes;
    for (std::size_t a = 0; a < Applications.size(); ++a)
        applicationCodes[a] = pad(Applications[a].code, 15);

    // The transactions are written as a running business posts them: by date and time across
    // all items, each item's state carried from one of its postings to the next.
    std::vector<ItemState> states(pairs);
    char timeText[16];
    for (std::int64_t slot = 0; slot < n; ++slot) {
        const std::size_t p = std::size_t(slotPair[std::size_t(slot)]);
        const std::size_t c = p / m_items.size();
        const Item &it = m_items[p % m_items.size()];
        const std::string &co = Companies[c];
        ItemState &st = states[p];
        // The smallest step of a quantity, in thousandths: 1 for items measured in KG or L, 1000
        // for items counted in whole units.
        const std::int64_t unitMilli = it.decimals ? 1 : 1000;
        {
            // The slot's moment: its own share of the working time, with a jitter inside it.
            const std::int64_t from = slot * span / n;
            // Slots get adjoining time windows, so dates and times do not run backwards. With 4
            // slots in one day, slot 1 covers seconds 9900 to 19800, which is 09:45 to 12:30 once
            // the 07:00 start is added. If there are more slots than seconds, a window can be
            // empty; the max below then leaves the slot at its start.
            const std::int64_t to = (slot + 1) * span / n;
            const std::int64_t at = from + m_rng.below(std::max<std::int64_t>(1, to - from));
            const std::string &date = days[std::size_t(at / DaySeconds)];
            const std::int64_t sec = at % DaySeconds + 7 * 3600;
            std::snprintf(timeText, sizeof timeText, "%02d%02d%02d0000", int(sec / 3600), int(sec / 60 % 60), int(sec % 60));
            const int month = monthIndex(date);

            // Choose the movement from the item's state.
            Doc doc;
            // Per mille shares once there is stock: 380 entries, 440 exits, 60 value increases, 50
            // decreases, 15 informative, 40 count and 15 anomaly postings.
            const std::int64_t r = m_rng.below(1000);
            // A decrease with every balance at zero would be an empty posting; it becomes an
            // increase instead.
            bool anyValue = false;
            for (std::int64_t b : st.balance)
                anyValue = anyValue || b > 0;
            // Without stock the movement has to be an entry. All the other cases need a bucket
            // with a quantity above zero, and the exits also divide by st.qty, so this test is
            // what keeps them valid.
            if (st.qty == 0 || r < 380)
                doc = it.manufactured ? Doc::Production : Doc::Receipt;
            else if (r < 820)
                doc = it.kind == Kind::Finished ? (m_rng.chance(850) ? Doc::Sale : Doc::Requisition) : Doc::Requisition;
            else if (r < 880)
                doc = Doc::ValueUp;
            else if (r < 930)
                doc = anyValue ? Doc::ValueDown : Doc::ValueUp;
            else if (r < 945)
                doc = Doc::Informative;
            else if (r < 965)
                doc = Doc::CountUp;
            else if (r < 985)
                doc = Doc::CountDown;
            else if (r < 992)
                doc = Doc::AnomalyUp;
            else
                doc = Doc::AnomalyDown;
            const DocDef &def = docDef(doc);

            // Stays at zero for count and anomaly postings: they change the quantity but not the
            // value, so the average cost of the remaining stock moves.
            std::array<std::int64_t, Values> v{};
            std::int64_t qty = 0;
            int bucket = -1;
            const std::string *application = &noApplication;

            // Picks a stocked bucket with equal chances in one pass: the first is taken, the
            // second replaces it with chance 1/2, the third with 1/3. It returns -1 if nothing is
            // in stock, which the choice of movement above rules out. A single candidate uses no
            // draw.
            auto randomStockedBucket = [&]() {
                int chosen = -1, seen = 0;
                for (std::size_t b = 0; b < st.buckets.size(); ++b)
                    if (st.buckets[b].qty > 0 && m_rng.below(++seen) == 0)
                        chosen = int(b);
                return chosen;
            };

            switch (doc) {
            case Doc::Receipt:
            case Doc::Production: {
                const int loc = m_rng.chance(800) ? it.locA : it.locB;
                std::string lot = blankLot;
                if (it.lotted) {
                    // The most recently opened lot at this location. Three entries in ten add to
                    // it; the others open a new lot.
                    int last = -1;
                    for (std::size_t b = 0; b < st.buckets.size(); ++b)
                        if (st.buckets[b].location == loc)
                            last = int(b);
                    if (last >= 0 && m_rng.chance(300)) {
                        lot = st.buckets[std::size_t(last)].lot;
                    } else {
                        // An entry on March 15, 2024 with the counter at 7 gives "L240315-0007",
                        // well within the 15 characters.
                        lot = pad("L" + date.substr(2) + "-" + digits(++st.lotSeq, 4), 15);
                        // A quality row is written once, when the lot is opened: manufactured lots
                        // go to one table, purchased lots to the other. Further entries into the
                        // lot add none.
                        if (it.manufactured)
                            mdlc.run(co, m_unit, it.code, lot, date);
                        else
                            rcrd.run(co, m_unit, it.code, lot, date);
                    }
                }
                // Location and lot together identify a bucket. Items without lots use the blank
                // lot, so they have at most one bucket for each location.
                for (std::size_t b = 0; b < st.buckets.size() && bucket < 0; ++b)
                    if (st.buckets[b].location == loc && st.buckets[b].lot == lot)
                        bucket = int(b);
                if (bucket < 0) {
                    // Opened with quantity zero; the entry's quantity is added after the row is
                    // written, like that of any other posting.
                    st.buckets.push_back(Bucket{loc, lot, 0, date});
                    bucket = int(st.buckets.size()) - 1;
                }
                // Between 50 and 150 percent of the lot size, cut down to whole steps. A lot of
                // 50000 at 1155 per mille gives 57750, which becomes 57000 for an item counted in
                // units. The next line raises a result of zero to one step.
                qty = it.lotSize * m_rng.range(500, 1500) / 1000 / unitMilli * unitMilli;
                qty = std::max(qty, unitMilli);
                v = entryValues(it, qty, month, int(m_rng.range(900, 1100)));
                if (doc == Doc::Production)
                    application = &applicationCodes[std::size_t(m_rng.pick(ProductionApplications))];
                break;
            }
            case Doc::Requisition:
            case Doc::Sale: {
                bucket = randomStockedBucket();
                const std::int64_t have = st.buckets[std::size_t(bucket)].qty;
                // Fifteen percent of the exits empty the bucket; the rest take 10 to 100 percent
                // of it, rounded down to whole steps.
                qty = m_rng.chance(150) ? have : have * m_rng.range(100, 1000) / 1000 / unitMilli * unitMilli;
                // At least one step but no more than the bucket holds. Using the smaller of the
                // two as the lower bound keeps the limits in order, which std::clamp requires. The
                // value share below is computed in 128 bits because balance times quantity can
                // exceed 64.
                qty = std::clamp(qty, std::min(have, unitMilli), have);
                // The exit takes its share of every value balance, so that no balance goes below zero.
                for (int k = 0; k < Values; ++k)
                    v[std::size_t(k)] = -std::int64_t(static_cast<__int128>(st.balance[std::size_t(k)]) * qty / st.qty);
                if (doc == Doc::Requisition)
                    application = &applicationCodes[std::size_t(m_rng.pick(ConsumptionApplications))];
                // Negated only now, as the value share needs the positive quantity. With 4000 in
                // stock and a balance of 10000 cents, an exit of 1000 carries -2500 cents, and the
                // last exit of all takes the whole balance.
                qty = -qty;
                break;
            }
            case Doc::ValueUp:
            case Doc::Informative: {
                // The bucket only supplies the location and lot for the row; the quantity stays
                // zero.
                bucket = randomStockedBucket();
                const std::int64_t base = std::max<std::int64_t>(st.qty, unitMilli);
                // Between 0.5 and 6 percent of the cost of the whole stock of the item in this
                // company, converted at the rate of the posting's month.
                v = entryValues(it, base, month, int(m_rng.range(5, 60)));
                break;
            }
            case Doc::ValueDown: {
                bucket = randomStockedBucket();
                // One share, 1 to 15 percent, applied to every balance, so the proportions between
                // components are kept apart from rounding.
                const std::int64_t share = m_rng.range(10, 150);
                for (int k = 0; k < Values; ++k)
                    v[std::size_t(k)] = -(st.balance[std::size_t(k)] * share / 1000);
                break;
            }
            case Doc::CountUp:
            case Doc::AnomalyUp: {
                bucket = randomStockedBucket();
                // A small surplus of 0.5 to 5 percent of a lot, but at least one step so that the
                // posting has an effect.
                qty = std::max(unitMilli, it.lotSize * m_rng.range(5, 50) / 1000 / unitMilli * unitMilli);
                application = &applicationCodes[StockAdjustmentApplication];
                break;
            }
            case Doc::CountDown:
            case Doc::AnomalyDown: {
                bucket = randomStockedBucket();
                const std::int64_t have = st.buckets[std::size_t(bucket)].qty;
                // A shortage of 1 to 10 percent of the bucket, with the same limits as an exit. A
                // bucket holding a single unit is therefore emptied, even though 10 percent of it
                // rounds down to zero.
                qty = std::clamp(have * m_rng.range(10, 100) / 1000 / unitMilli * unitMilli, std::min(have, unitMilli), have);
                application = &applicationCodes[StockAdjustmentApplication];
                qty = -qty;
                break;
            }
            }

            // The reference stays valid to the end of the slot, since buckets are added only in
            // the entry case above.
            Bucket &bk = st.buckets[std::size_t(bucket)];
            // Numbered by slot, so the document numbers rise with time across both companies and
            // all items.
            const std::string numDoc = digits(slot + 1, 10);
            // Comparing the texts is enough because YYYYMMDD sorts by date. Company "02" has no
            // closing, so its postings stay unmarked.
            const bool posted = c == 0 && date <= m_closing01;
            const std::string sign(1, def.sign);

            trns.bind(1, co);
            trns.bind(2, m_unit);
            trns.bind(3, it.code);
            trns.bind(4, docCodes[std::size_t(doc)]);
            trns.bind(5, numDoc);
            trns.bind(6, locationCodes[std::size_t(bk.location)]);
            trns.bind(7, bk.lot);
            trns.bind(8, date);
            trns.bind(9, timeText);
            trns.bind(10, m_rng.chance(150) ? demoUser : admin);
            // Bound with its sign: exits are negative here, and the separate sign column carries
            // the document's sign as well.
            trns.bind(11, Qty{qty});
            trns.bind(12, sign);
            trns.bind(13, *application);
            trns.bind(14, posted ? "S" : " ");
            trns.bind(15, project);
            for (int k = 0; k < Values; ++k)
                trns.bind(16 + k, Money{v[std::size_t(k)]});
            trns.step();
            ++m_summary.transactions;

            // Purchase entries are repeated in ADMANRTR with the same document number, location,
            // lot, date and time, which link the two rows. Production entries get none.
            if (doc == Doc::Receipt) {
                nrtr.run(co, m_unit, it.code, docCodes[std::size_t(doc)], numDoc, locationCodes[std::size_t(bk.location)],
                         bk.lot, date, std::string(timeText), Qty{qty});
                ++m_summary.receipts;
            }
            // One value adjustment in four gets one or two observation lines under the posting's
            // own key, numbered from 01. The first text is drawn from the notes, the second is
            // fixed.
            if ((doc == Doc::ValueUp || doc == Doc::ValueDown) && m_rng.chance(250)) {
                const std::int64_t lines = m_rng.range(1, 2);
                for (std::int64_t l = 1; l <= lines; ++l)
                    trob.run(co, m_unit, it.code, docCodes[std::size_t(doc)], numDoc,
                             locationCodes[std::size_t(bk.location)], bk.lot, digits(l, 2),
                             pad(l == 1 ? m_rng.pick(notes) : "DOCUMENTO ARQUIVADO NA CONTROLADORIA", 55));
            }

            // Blank-sign rows count in no balance.
            if (def.sign != ' ') {
                // The state changes only after the row is written, and quantities and values are
                // already signed, so the same additions serve entries and exits. Bucket, total and
                // value balances must change together, as the next posting of this pair relies on
                // them.
                bk.qty += qty;
                st.qty += qty;
                for (int k = 0; k < Values; ++k)
                    st.balance[std::size_t(k)] += v[std::size_t(k)];
                st.lastValueDate = date;
                st.posted = true;
            }
        }

    }

    // The stock balances and the cost accumulator of every company and item, as the postings left them.
    for (std::size_t p = 0; p < pairs; ++p) {
        const std::size_t c = p / m_items.size();
        const Item &it = m_items[p % m_items.size()];
        const std::string &co = Companies[c];
        const ItemState &st = states[p];
        // Emptied buckets are written too, with quantity zero, and they count in the summary.
        for (const Bucket &b : st.buckets) {
            estq.run(co, m_unit, it.code, locationCodes[std::size_t(b.location)], b.lot, b.firstDate, Qty{b.qty});
            ++m_summary.balances;
        }
        if (st.posted) {
            citm.bind(1, co);
            citm.bind(2, m_unit);
            citm.bind(3, it.code);
            citm.bind(4, st.lastValueDate);
            // The remainder k % Currencies is the currency: positions 0, 3, 6 and so on add to the
            // first total. The totals are summed from the balances bound here, so they match them
            // to the cent.
            std::array<std::int64_t, Currencies> totals{};
            for (int k = 0; k < Values; ++k) {
                citm.bind(5 + k, Money{st.balance[std::size_t(k)]});
                totals[std::size_t(k % Currencies)] += st.balance[std::size_t(k)];
            }
            for (int k = 0; k < Currencies; ++k)
                citm.bind(5 + Values + k, Money{totals[std::size_t(k)]});
            citm.step();
        }
    }
}

// The CREATE INDEX statements of the schema on the tables the generator fills in bulk.
std::vector<std::string> bulkIndexes(sqlite3 *db)
{
    std::vector<std::string> out;
    sqlite3_stmt *st = nullptr;
    // SQLite stores no SQL text for the indexes it makes itself for PRIMARY KEY and UNIQUE
    // constraints. They cannot be dropped, so the NULL test leaves them out. Sorting by name gives
    // a fixed order for rebuilding.
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                               "AND tbl_name IN ('ADMATRNS', 'ADMANRTR') ORDER BY name", -1, &st, nullptr) != SQLITE_OK)
        throw Failure(sqlite3_errmsg(db));
    while (sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// "CREATE INDEX name ON ..." -> name
std::string indexName(const std::string &createSql)
{
    // The text must begin with exactly these words; another form, such as CREATE UNIQUE INDEX,
    // would be cut at the wrong place. For "CREATE INDEX IX1 ON T (A)" the name starts at 13 and
    // ends before the blank at 16, giving "IX1".
    const std::string head = "CREATE INDEX ";
    const std::size_t from = head.size();
    return createSql.substr(from, createSql.find(' ', from) - from);
}

} // namespace

// Returns true only after every step has succeeded. On failure it sets the error text, if a
// pointer was given, and leaves no partly filled database at the output path. Exceptions derived
// from std::exception end here and are turned into that result.
bool generate(const Options &options, Summary *summary, QString *error)
{
    // Read before the output is touched, so an unreadable schema returns without creating or
    // removing a database file.
    QFile schemaFile(options.schemaFile);
    if (!schemaFile.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the schema %1").arg(options.schemaFile);
        return false;
    }
    const QByteArray schema = schemaFile.readAll();
    const QByteArray path = options.outFile.toUtf8();

    sqlite3 *db = nullptr;
    bool ok = false;
    try {
        // The file holds the users' scrambled passwords: it is made readable by its owner only
        // before SQLite opens it, and SQLite gives its journal files the file's own permissions.
        // Only a regular file is narrowed: a device or pipe named as the output keeps its mode.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
        struct stat st{};
        // The tests run left to right: fstat needs a valid descriptor, and the type test needs the
        // data fstat filled in. fchmod is needed besides the mode given to open, which takes
        // effect only when the file is created and not for one that already exists.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fchmod(fd, 0600) != 0) {
            if (fd >= 0)
                ::close(fd);
            throw Failure("cannot create the database file");
        }
        ::close(fd);
        // SQLite usually returns a handle even when opening fails, and the message is read from
        // it. It still has to be closed, which happens after the catch block.
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw Failure(db ? sqlite3_errmsg(db) : "cannot open the database");
        // A bulk load into a new file: no rollback journal, no syncs, larger pages.
        exec(db, "PRAGMA page_size=8192; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
                 "PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY");
        exec(db, schema.constData());
        // The large tables are filled without their secondary indexes, which are then built
        // in one pass each (much faster than keeping them up to date row by row).
        const std::vector<std::string> deferred = bulkIndexes(db);
        // The statements were collected beforehand, as dropping an index also removes its text
        // from sqlite_master. They are needed again after the load.
        for (const std::string &sql : deferred)
            exec(db, "DROP INDEX " + indexName(sql));
        Generator(db, options).run(summary);
        for (const std::string &sql : deferred)
            exec(db, sql);
        // Run after the indexes are back, so that the planner's statistics include them.
        exec(db, "ANALYZE");
        // Switched only after the load, which ran without a journal. WAL mode is stored in the
        // file, so later connections find it set.
        exec(db, "PRAGMA journal_mode=WAL");
        ok = true;
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    // Reached on success and failure alike, and placed before the removal so that no file is
    // deleted while still open. A null handle, left when the failure came before opening, is
    // accepted by SQLite.
    sqlite3_close(db);
    if (!ok) {
        // The two side files belong to WAL mode and can exist if the failure came late; left
        // behind, they would no longer match a database created afterwards under the same name.
        QFile::remove(options.outFile);
        QFile::remove(options.outFile + QStringLiteral("-wal"));
        QFile::remove(options.outFile + QStringLiteral("-shm"));
    }
    return ok;
}

} // namespace demo
