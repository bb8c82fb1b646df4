/*
 * Works out, for each product, the stock balance before a period, the quantities moved in it by
 * column, and the closing balance. MovimentoEstoque sums the items of the three movement tables in
 * SQL into groups that share operation, direction and marks. Groups dated before the period go
 * through SaldoAnterior into one signed number; those inside it go through ContaMovimento, which
 * adds unsigned quantities to the columns its rule table picks. SaldoFinal then gives each column
 * its sign. A change to a rule in one of these functions has to be weighed against the others, or
 * opening and closing balances stop agreeing.
 */
#include "stock/movimento/movimentoestoque.h"
#include "platform/db/connection.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "stock/linhasmovest.h"

#include <QDateTime>
#include <algorithm>
#include <map>
#include <vector>

namespace nvx::stock {

namespace {

using C = ColunaMovimento;
using T = TabelaMovimento;

// Compares v with each whole entry of a list parted by "|": "L" is in "2|I|L|N". An empty v
// matches nothing, so a group without a mark never meets a rule through it.
bool umDe(const QString& v, const char* lista)
{
    if (v.isEmpty())
        return false;
    for (const QString& x : QString::fromLatin1(lista).split(QLatin1Char('|')))
        if (v == x)
            return true;
    return false;
}

// How a rule reads the group.
enum class Casa {
    OuCancelamento, // op in the list, or "0" cancelling one of them (OPANT)
    Exato,          // op, and the previous op and item mark when given
    OpOuMarca,      // op or header mark BX in the list
    PorDirecao      // every group, the column by its direction (own stock, branches)
};

// For OuCancelamento and OpOuMarca, op is a list parted by "|"; for Exato it is a single value.
// opant and baixa are read only by Exato, and an empty one is not checked.
struct RegraMovimento {
    T tabela;
    C coluna;
    Casa casa;
    const char* op;
    const char* opant = "";
    const char* baixa = "";
};

// The columns of the period: one table of rules, tried independently.
const std::vector<RegraMovimento>& regrasNormais()
{
    // One group may match several rows on purpose. A customer group with op "L" and quantity 3
    // adds 3 to Venda and 3 to DevExa; SaldoFinal subtracts the first and adds the second, so the
    // balance does not move, just as SaldoAnterior returns 0 for it.
    static const std::vector<RegraMovimento> r = {
        {T::Fornecedor, C::Consig, Casa::OuCancelamento, "5"},
        {T::Fornecedor, C::Compra, Casa::OuCancelamento, "6|M"},
        {T::Fornecedor, C::DevCsg, Casa::OuCancelamento, "7|M"},
        {T::Fornecedor, C::DevCpr, Casa::OuCancelamento, "8"},
        {T::Fornecedor, C::OutE, Casa::OuCancelamento, "B"},
        {T::Fornecedor, C::OutS, Casa::OuCancelamento, "C"},
        {T::Cliente, C::Exame, Casa::OuCancelamento, "1"},
        {T::Cliente, C::Venda, Casa::OuCancelamento, "2|I|L|N"},
        {T::Cliente, C::DevExa, Casa::OuCancelamento, "3|L|N"},
        {T::Cliente, C::DevExa, Casa::Exato, "2", "1"},
        {T::Cliente, C::DevExa, Casa::Exato, "0", "2", "1"},
        {T::Cliente, C::DevVda, Casa::OuCancelamento, "4"},
        {T::Cliente, C::OutE, Casa::OuCancelamento, "B|G"},
        {T::Cliente, C::OutS, Casa::OuCancelamento, "C|H"},
        {T::Cliente, C::Doacao, Casa::OuCancelamento, "K"},
        {T::Cliente, C::TrfS, Casa::OuCancelamento, "E"},
        {T::Cliente, C::TrfE, Casa::OuCancelamento, "F"},
        {T::Cliente, C::TrfE, Casa::Exato, "2", "E"},
        {T::Cliente, C::TrfE, Casa::Exato, "0", "2", "E"},
        {T::Filial, C::TrfS, Casa::OuCancelamento, "9"},
        {T::Filial, C::TrfE, Casa::OuCancelamento, "A"},
        {T::Filial, C::OutE, Casa::OuCancelamento, "B|G"},
        {T::Filial, C::OutS, Casa::OuCancelamento, "C|H"},
    };
    return r;
}

// Rules for the own-stock mode. No row feeds the consignment, examination or transfer columns, so
// they stay 0 here, and SaldoFinal leaves them out in this mode. The column in the branch row is
// not used: ContaMovimento picks it by direction.
const std::vector<RegraMovimento>& regrasProprias()
{
    static const std::vector<RegraMovimento> r = {
        {T::Fornecedor, C::Compra, Casa::OpOuMarca, "6|M"}, {T::Fornecedor, C::DevCpr, Casa::OpOuMarca, "8"},
        {T::Fornecedor, C::OutS, Casa::OpOuMarca, "C"},     {T::Fornecedor, C::OutE, Casa::OpOuMarca, "B"},
        {T::Cliente, C::Venda, Casa::OpOuMarca, "2|J|L|N"}, {T::Cliente, C::DevVda, Casa::OpOuMarca, "4"},
        {T::Cliente, C::Doacao, Casa::OpOuMarca, "K"},      {T::Cliente, C::OutS, Casa::OpOuMarca, "C"},
        {T::Cliente, C::OutE, Casa::OpOuMarca, "B"},        {T::Filial, C::OutE, Casa::PorDirecao, ""},
    };
    return r;
}

// Tells whether a group meets a rule, leaving the table to the caller. For a rule with op "5", a
// group with op "5" matches, and so does one with op "0" and previous operation "5".
bool casa(const RegraMovimento& r, const GrupoMovimento& g)
{
    switch (r.casa) {
    case Casa::OuCancelamento:
        return umDe(g.op, r.op) || (g.op == QLatin1String("0") && umDe(g.opant, r.op));
    case Casa::Exato:
        // The rule "0", "2", "1" needs all three values to agree; the rule "2", "1" accepts any
        // item mark.
        return g.op == QLatin1String(r.op) && (!*r.opant || g.opant == QLatin1String(r.opant))
               && (!*r.baixa || g.baixa == QLatin1String(r.baixa));
    case Casa::OpOuMarca:
        return umDe(g.op, r.op) || umDe(g.bx, r.op);
    case Casa::PorDirecao:
        return true;
    }
    return false;
}

// Signed quantity: "E" adds, and any other direction, an empty one included, subtracts.
int porDirecao(const GrupoMovimento& g)
{
    return g.es == QLatin1String("E") ? g.qtde : -g.qtde;
}

// Running totals of one product over the three tables. They must start at 0, since the values are
// only ever added to.
struct LinhaMovimento {
    int sdant = 0;
    int colunas[kColunasMovimento] = {};
};

// Read with the same index that is cast to TabelaMovimento, so the order here must follow that
// enum.
const char* const kTabelasMovimento[] = {"movfor", "movcli", "movfil"};

} // namespace

// These names are also the field names MovimentoEstoque writes to. A new column needs its place in
// the enum, in this array and in kColunasMovimento together, or the names shift or the index runs
// past the end.
const char* NomeColunaMovimento(ColunaMovimento c)
{
    static const char* const nomes[] = {"COMPRA", "CONSIG", "DEVCPR", "DEVCSG", "VENDA", "EXAME", "DOACAO",
                                        "DEVVDA", "DEVEXA", "TRFE",   "TRFS",   "OUTE",  "OUTS"};
    return nomes[int(c)];
}

// Branch items count by direction in both modes, before any skip is looked at. The other tables
// first drop the groups that must not move the balance.
int SaldoAnterior(TabelaMovimento t, const GrupoMovimento& g, bool proprio)
{
    const auto op = [&](const char* l) { return umDe(g.op, l); };
    const auto opant = [&](const char* l) { return umDe(g.opant, l); };
    if (t == T::Filial)
        return porDirecao(g);
    if (!proprio) {
        if (t == T::Fornecedor)
            return op("M|Q") || opant("M|Q") ? 0 : porDirecao(g);
        // Covers conversions and their cancellations. A sale with op "2", previous operation "1"
        // and quantity 3 returns 0 here; inside the period the same group adds 3 to both Venda and
        // DevExa, which cancel out in SaldoFinal.
        const bool pula = (op("0") && opant("2") && umDe(g.baixa, "1|E")) || (op("0") && opant("I|L|N|S"))
                          || (op("2") && opant("1|E")) || op("I|L|N|S");
        return pula ? 0 : porDirecao(g);
    }
    // In own-stock mode the header mark counts as much as the operation itself.
    const auto opOuMarca = [&](const char* l) { return umDe(g.op, l) || umDe(g.bx, l); };
    // The sign comes from the operation or mark and not from the direction. The adding list is
    // tried first, so a group that fits both lists is added; one that fits neither gives 0.
    if (t == T::Fornecedor)
        return opOuMarca("6|M|B") ? g.qtde : opOuMarca("8|C") ? -g.qtde : 0;
    const bool pula = op("1|3|I") || umDe(g.bx, "I|1|3") || (op("2") && g.bx.isEmpty() && opant("E"));
    return pula ? 0 : porDirecao(g);
}

// Adds to colunas without clearing it, so the caller passes in zeroed or partly summed columns.
// The loop goes on after a match because later rules may count the same group; a group that meets
// no rule changes nothing.
void ContaMovimento(TabelaMovimento t, const GrupoMovimento& g, bool proprio, int (&colunas)[kColunasMovimento])
{
    for (const RegraMovimento& r : proprio ? regrasProprias() : regrasNormais()) {
        if (r.tabela != t || !casa(r, g))
            continue;
        if (r.casa == Casa::PorDirecao)
            colunas[int(g.es == QLatin1String("E") ? C::OutE : C::OutS)] += g.qtde;
        else
            colunas[int(r.coluna)] += g.qtde;
    }
}

// From an opening 10 with Compra 5, Venda 3 and Exame 2, the normal mode gives 10 + 5 - 3 - 2 =
// 10, while the own-stock mode ignores Exame and gives 12.
int SaldoFinal(int sdant, const int (&v)[kColunasMovimento], bool proprio)
{
    const auto c = [&v](C x) { return v[int(x)]; };
    if (proprio)
        return sdant + c(C::Compra) + c(C::DevVda) + c(C::OutE) - c(C::DevCpr) - c(C::Venda) - c(C::Doacao) - c(C::OutS);
    return sdant + c(C::Compra) + c(C::Consig) + c(C::DevVda) + c(C::DevExa) + c(C::TrfE) + c(C::OutE) - c(C::DevCpr)
           - c(C::DevCsg) - c(C::Venda) - c(C::Doacao) - c(C::Exame) - c(C::TrfS) - c(C::OutS);
}

int ContaProdutosMovimento(db::Connection& c)
{
    return c.scalar(QStringLiteral("select count(*) from livros")).toInt();
}

void MovimentoEstoque(db::Connection& c, const CriteriosMovimento& k, db::MemDataSet& linhas,
                      const std::function<void(int, int)>& progresso)
{
    // The products of the criteria: the code wins over the publisher.
    QString produtos;
    if (!k.nbook.isEmpty())
        produtos = QStringLiteral(" and l.nbook = :nbook");
    else if (!k.editora.isEmpty())
        produtos = QStringLiteral(" and l.publisher = :editora");
    // Must branch exactly as the text of produtos does, so that each query gets the one parameter
    // its SQL names. Both queries below use the pair.
    const auto defineProdutos = [&](db::Query& q) {
        if (!k.nbook.isEmpty())
            q.setParam(QStringLiteral("nbook"), k.nbook);
        else if (!k.editora.isEmpty())
            q.setParam(QStringLiteral("editora"), k.editora);
    };

    std::map<QString, LinhaMovimento> porProduto;
    // The limits are midnights and the end is exclusive, so the whole last day counts. For March
    // they are 1 March 00:00 and 1 April 00:00.
    const QDateTime inicio(k.inicio, QTime(0, 0)), depoisDoFim(k.fim.addDays(1), QTime(0, 0));
    // Each item table read once up to the period's end, grouped by product, by whether
    // the header comes before the period and by what the rules read. For chosen
    // products the items are reached from the products, each header by its key: SQLite
    // would otherwise walk every header of the branch and period (its CROSS JOIN keeps
    // the order written; the server's planner finds it alone).
    const QString junta = !produtos.isEmpty() && !c.dialect().isPostgres() ? QStringLiteral("cross join")
                                                                            : QStringLiteral("join");
    for (int i = 0; i < 3; ++i) {
        const auto tabela = TabelaMovimento(i);
        db::Query q(&c);
        // The inner select marks each item as before the period or not, so the outer one can group
        // by that. Summing first is sound because the rules only add or subtract qtde; a rule that
        // reads another field needs it in both the select and the group by.
        q.setSql(QStringLiteral("select nbook, antes, op, es, bx, baixa, opant, sum(qtde) as qtde from ("
                                "select m.nbook, case when c.dtped < :inicio then 1 else 0 end as antes, c.op, c.es,"
                                " c.bx, m.baixa, m.opant, m.qtde"
                                " from livros l %4 %1 m on m.nbook = l.nbook %4 ctr c on c.nped = m.nped"
                                " where c.dtped < :depois%2%3) x group by nbook, antes, op, es, bx, baixa, opant")
                     .arg(QLatin1String(kTabelasMovimento[i]),
                          k.filial.isEmpty() ? QString() : QStringLiteral(" and c.filial = :filial"), produtos, junta));
        q.setParam(QStringLiteral("inicio"), inicio);
        q.setParam(QStringLiteral("depois"), depoisDoFim);
        if (!k.filial.isEmpty())
            q.setParam(QStringLiteral("filial"), k.filial);
        defineProdutos(q);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const auto t = [&q](const char* campo) { return q[QLatin1String(campo)].asString().trimmed(); };
            // Filled by position in the order of the struct, which is not that of the select.
            // Values are trimmed because the rules compare whole strings.
            const GrupoMovimento g{t("op"), t("es"), t("bx"), t("opant"), t("baixa"), q[QStringLiteral("qtde")].asInteger()};
            // Creates a zeroed entry the first time a product appears; later groups and tables add
            // to the same one.
            LinhaMovimento& l = porProduto[t("nbook")];
            if (q[QStringLiteral("antes")].asInteger() == 1)
                l.sdant += SaldoAnterior(tabela, g, k.proprio);
            else
                ContaMovimento(tabela, g, k.proprio, l.colunas);
        }
    }

    // l points into porProduto. That map is not changed after the first pass and std::map does not
    // move its entries, so the pointer stays good through the sort and the writing.
    struct Saida {
        QString nbook, titulo, editora, isbn1;
        double preco;
        const LinhaMovimento* l;
    };
    std::vector<Saida> saida;
    db::Query lv(&c);
    lv.setSql(QStringLiteral("select l.nbook, l.title, l.author, l.ano, l.edition, l.publisher, l.isbn1, l.prcusto"
                             " from livros l where 1 = 1%1 order by l.nbook")
                  .arg(produtos));
    defineProdutos(lv);
    lv.open();
    const int total = lv.recordCount();
    int feitos = 0;
    for (lv.first(); !lv.eof(); lv.next()) {
        const auto t = [&lv](const char* campo) { return lv[QLatin1String(campo)].asString().trimmed(); };
        // Called before the filters below, so products left out still advance the count up to
        // total.
        if (progresso)
            progresso(++feitos, total);
        const auto it = porProduto.find(t("nbook"));
        if (it == porProduto.end())
            continue;
        const LinhaMovimento& l = it->second;
        // A plain sum without signs: 5 in and 5 out make 10, so a product whose movements cancel
        // out still gets its row.
        int soma = 0;
        for (int v : l.colunas)
            soma += v;
        // Nothing before the period and nothing moved in it.
        if (l.sdant <= 0 && soma <= 0)
            continue;
        // Order 0 puts the title first, the others the author. Title IRACEMA, author ALENCAR, year
        // 1990 and edition 2 give "IRACEMA - ALENCAR 1990 2 Ed". The sort below compares this
        // text, so its first part decides the order.
        QString titulo = k.ordem == 0 ? t("title") + QStringLiteral(" - ") + t("author") : t("author") + QStringLiteral(" - ") + t("title");
        if (!t("ano").isEmpty())
            titulo += QLatin1Char(' ') + t("ano");
        if (!t("edition").isEmpty())
            titulo += QLatin1Char(' ') + t("edition") + QStringLiteral(" Ed");
        saida.push_back({t("nbook"), titulo, t("publisher"), t("isbn1"), lv[QStringLiteral("prcusto")].asFloat(), &l});
    }
    // Order 2 keeps the code order of the query. In the other two the stable sort leaves products
    // with equal text in code order.
    if (k.ordem != 2)
        std::stable_sort(saida.begin(), saida.end(), [](const Saida& a, const Saida& b) { return a.titulo < b.titulo; });

    DefineCamposMovest(linhas);
    linhas.createDataSet();
    for (const Saida& s : saida) {
        linhas.append();
        // The branch asked for, not one read from the items: it is empty when the run covers every
        // branch.
        linhas[QStringLiteral("FILIAL")].setValue(k.filial);
        linhas[QStringLiteral("NBOOK")].setValue(s.nbook);
        linhas[QStringLiteral("TITULO")].setValue(s.titulo);
        linhas[QStringLiteral("EDITORA")].setValue(s.editora);
        linhas[QStringLiteral("ISBN1")].setValue(s.isbn1);
        linhas[QStringLiteral("PRECO")].setValue(s.preco);
        linhas[QStringLiteral("SDANT")].setValue(s.l->sdant);
        for (int i = 0; i < kColunasMovimento; ++i)
            linhas[QLatin1String(NomeColunaMovimento(ColunaMovimento(i)))].setValue(s.l->colunas[i]);
        linhas[QStringLiteral("DISP")].setValue(SaldoFinal(s.l->sdant, s.l->colunas, k.proprio));
        linhas.post();
    }
    // Hands the rows over placed on the first one.
    linhas.first();
}

} // namespace nvx::stock
