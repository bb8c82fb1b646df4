/*
 * Decides how much one movement item adds to or takes from each stock column. A single rule table
 * feeds two readers: ContaItem applies it to items in memory, through a copy parsed once, and
 * ExpressaoColuna writes it out as an SQL expression for one column. Both first drop an item that
 * meets an "ignora" rule, then let the first matching rule of each group decide and add the groups
 * together. The two must keep giving the same result, so a change in how one reads the rules has
 * to be made in the other.
 */
#include "stock/recalculo/regrascontagem.h"

#include <QStringList>

namespace nvx::stock {

namespace {

using T = TabelaMovimento;
using C = ColunaEstoque;

// The columns a condition reads, of the item or of its header.
struct CampoRegra {
    const char* RegraContagem::*campo;
    // Picks which of the two aliases given to ExpressaoColuna goes before the column name.
    bool doCabecalho;
    const char* coluna;
};

// Both the parsed rules and the SQL go through this list, so a condition field absent from it
// would be ignored by both. A field added here also needs its own branch in valorItem.
const CampoRegra kCampos[] = {
    {&RegraContagem::op, true, "op"},           {&RegraContagem::opant, false, "opant"},
    {&RegraContagem::es, true, "es"},           {&RegraContagem::baixa, false, "baixa"},
    {&RegraContagem::cliforn, true, "cliforn"}, {&RegraContagem::cgr, true, "cgr"},
    {&RegraContagem::obs, true, "obs"},
};

// Splits a condition into its values: "=Q|U" gives Q and U, and "!~" gives one empty value, since
// an empty condition already means "no condition". Callers must rule out the empty condition
// first, because the operator character is skipped unchecked.
QStringList valoresDe(const char* condicao)
{
    QStringList v = QString::fromUtf8(condicao + 1).split(QLatin1Char('|'));
    for (QString& s : v)
        if (s == QLatin1String("~"))
            s.clear();
    return v;
}

const QString& valorItem(const ItemContado& i, const char* RegraContagem::*campo)
{
    if (campo == &RegraContagem::op)
        return i.op;
    if (campo == &RegraContagem::opant)
        return i.opant;
    if (campo == &RegraContagem::es)
        return i.es;
    if (campo == &RegraContagem::baixa)
        return i.baixa;
    if (campo == &RegraContagem::cliforn)
        return i.cliforn;
    if (campo == &RegraContagem::cgr)
        return i.cgr;
    // Whatever matched no branch above is compared with the note.
    return i.obs;
}

// A rule's conditions parsed once: a rebuild counts millions of items by them.
struct CondicaoCompilada {
    const char* RegraContagem::*campo;
    bool um; // "=": one of the values; otherwise none of them
    QStringList valores;
};

struct RegraCompilada {
    const RegraContagem* regra;
    // Worked out once here so that counting an item needs no string comparison to tell the two
    // kinds of rule apart.
    bool ignora;
    std::vector<CondicaoCompilada> condicoes;
};

// Built on the first call and kept. Each entry points into the static vector of RegrasContagem,
// which is never changed afterwards, so the pointers stay good.
const std::vector<RegraCompilada>& RegrasCompiladas()
{
    static const std::vector<RegraCompilada> compiladas = [] {
        std::vector<RegraCompilada> v;
        for (const RegraContagem& r : RegrasContagem()) {
            RegraCompilada rc{&r, qstrcmp(r.grupo, "ignora") == 0, {}};
            for (const CampoRegra& c : kCampos) {
                const char* cond = r.*(c.campo);
                // Empty conditions are left out, so a rule with none, such as the last "disp" one
                // of the branch items, matches whatever reaches it.
                if (*cond)
                    rc.condicoes.push_back({c.campo, cond[0] == '=', valoresDe(cond)});
            }
            v.push_back(std::move(rc));
        }
        return v;
    }();
    return compiladas;
}

// All conditions must hold. With "!E|F", the value "G" is not in the list, which agrees with the
// "!" and passes; "E" is in it and fails the rule. A null string equals an empty one here, as the
// SQL form gets with coalesce.
bool regraAtende(const RegraCompilada& r, const ItemContado& i)
{
    for (const CondicaoCompilada& c : r.condicoes) {
        // The note is compared as written; the codes without blanks around them.
        const QString& v = valorItem(i, c.campo);
        const bool um = c.campo == &RegraContagem::obs ? c.valores.contains(v)
                                                        : c.valores.contains(QStringView(v).trimmed());
        if (um != c.um)
            return false;
    }
    return true;
}

// Writes a rule as SQL: "=Q|U" on op with the header alias c becomes coalesce(trim(c.op), '') in
// ('Q','U'). Without the coalesce a null would make "not in" unknown and the rule would miss the
// row. With `normalizadas` the columns are used bare, so the caller must supply them already
// trimmed and without nulls.
QString condicaoSql(const RegraContagem& r, const QString& item, const QString& cabecalho, bool normalizadas)
{
    QStringList partes;
    for (const CampoRegra& c : kCampos) {
        const char* cond = r.*(c.campo);
        if (!*cond)
            continue;
        const QString sql = (c.doCabecalho ? cabecalho : item) + QLatin1Char('.') + QLatin1String(c.coluna);
        const QString col = normalizadas                     ? sql
            : c.campo == &RegraContagem::obs ? QStringLiteral("coalesce(%1, '')").arg(sql)
                                             : QStringLiteral("coalesce(trim(%1), '')").arg(sql);
        QStringList lits;
        for (const QString& v : valoresDe(cond))
            lits << QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        partes << QStringLiteral("%1 %2 (%3)").arg(col, QLatin1String(cond[0] == '=' ? "in" : "not in"),
                                                lits.join(QLatin1Char(',')));
    }
    // A rule without conditions still needs something valid after "when".
    return partes.isEmpty() ? QStringLiteral("1=1") : partes.join(QStringLiteral(" and "));
}

QStringList gruposDe(TabelaMovimento tabela)
{
    QStringList g;
    for (const RegraContagem& r : RegrasContagem())
        if (r.tabela == tabela && !g.contains(QLatin1String(r.grupo)) && qstrcmp(r.grupo, "ignora") != 0)
            g << QLatin1String(r.grupo);
    return g;
}

} // namespace

// Supplier items (MOVFOR). Symbolic returns and complementary invoices move nothing;
// an entry that settles a consignment (earlier operation "5"), or a settlement "M",
// leaves DISP as it is, as the posting does: the goods were counted in with the
// consignment. A cancellation carries the negative quantity and counts as the item it
// cancels.
// Customer items (MOVCLI). Future-delivery sales, invoices replacing coupons,
// symbolic exam returns, complementary invoices and the symbolic event return move
// nothing. What comes back from an exam or an event, or a cancelled exam sale, comes
// in; every exit goes out.
// Branch items (MOVFIL): in by "E", out otherwise; the deposit "DP" the other way.
const std::vector<RegraContagem>& RegrasContagem()
{
    // Order matters inside a group: the supplier "disp" rules with sign 0 must stand before the
    // general "=E" one, or settlements would be counted in. Keep a group's rows together, since
    // ContaItem remembers only the last group it settled. Groups add up: a supplier item with op
    // "0", opant "M", es "E" and quantity -3 gives -3 in "disp" and +3 in "cancelamento", leaving
    // DISP unchanged, like the settlement it cancels.
    static const std::vector<RegraContagem> regras = {
        {T::Fornecedor, "ignora", C::Nenhuma, 0, false, "=Q|U"},
        {T::Fornecedor, "ignora", C::Nenhuma, 0, false, "", "=Q|U"},
        {T::Fornecedor, "disp", C::Disp, 0, false, "!0", "=5", "=E"},
        {T::Fornecedor, "disp", C::Disp, 0, false, "=M", "", "=E"},
        {T::Fornecedor, "disp", C::Disp, 0, false, "=6", "=6", "=E"},
        {T::Fornecedor, "disp", C::Disp, 1, false, "", "", "=E"},
        {T::Fornecedor, "disp", C::Disp, -1, false, "", "", "=S"},
        {T::Fornecedor, "cancelamento", C::Disp, 1, false, "=0", "=6", "", "=5"},
        {T::Fornecedor, "cancelamento", C::Disp, -1, false, "=0", "=M"},
        {T::Fornecedor, "consig", C::Consig, 1, true, "=5"},

        {T::Cliente, "ignora", C::Nenhuma, 0, false, "=I|S|T|V|U"},
        {T::Cliente, "ignora", C::Nenhuma, 0, false, "", "=S|V"},
        {T::Cliente, "ignora", C::Nenhuma, 0, false, "", "", "", "", "", "", "=Retorno Simbólico de Evento"},
        {T::Cliente, "entra", C::Disp, 1, false, "!4", "", "=E"},
        {T::Cliente, "entra", C::Disp, 1, false, "=4", "", "=E", "!E"},
        {T::Cliente, "entra", C::Disp, 1, false, "!0", "=1|E"},
        {T::Cliente, "entra", C::Disp, 1, false, "=0", "=I"},
        {T::Cliente, "entra", C::Disp, 1, false, "=0", "=2", "", "=1|E"},
        {T::Cliente, "entra", C::Disp, 1, false, "=0", "=L|N"},
        {T::Cliente, "entra", C::Disp, 1, false, "=0", "!E|F", "", "", "", "!~"},
        {T::Cliente, "sai", C::Disp, -1, false, "", "", "=S"},
        {T::Cliente, "exame", C::Exame, 1, true, "=1"},
        {T::Cliente, "ev", C::Ev, 1, true, "=E"},

        {T::Filial, "disp", C::Disp, 1, false, "", "", "=E"},
        {T::Filial, "disp", C::Disp, -1, false},
        {T::Filial, "dp", C::Dp, -1, false, "", "", "=E", "", "=DP"},
        {T::Filial, "dp", C::Dp, 1, false, "", "", "", "", "=DP"},
    };
    return regras;
}

// Adds the item to the totals in `soma`, which is not reset here, so a caller can run many items
// into the same one.
void ContaItem(TabelaMovimento tabela, const ItemContado& item, SomaColunas& soma)
{
    const std::vector<RegraCompilada>& regras = RegrasCompiladas();
    // Tested before any counting, because an ignored item must touch no column, not even CONSIG,
    // EXAME or EV.
    for (const RegraCompilada& r : regras)
        if (r.regra->tabela == tabela && r.ignora && regraAtende(r, item))
            return;
    const char* grupoFeito = nullptr;
    for (const RegraCompilada& rc : regras) {
        const RegraContagem& r = *rc.regra;
        if (r.tabela != tabela || rc.ignora)
            continue;
        if (grupoFeito && qstrcmp(grupoFeito, r.grupo) == 0)
            continue;
        if (!regraAtende(rc, item))
            continue;
        // Set for a rule with sign 0 too: matching it closes the group, which is how it keeps
        // later rules from counting the item.
        grupoFeito = r.grupo;
        // An open rule counts only what is not yet written off. A customer item with op "1", es
        // "S", qtde 5 and qtbaixa 2 takes 5 from DISP and leaves 3 in EXAME.
        const int q = r.sinal * (r.aberto ? item.qtde - item.qtbaixa : item.qtde);
        switch (r.coluna) {
        case C::Disp: soma.disp += q; break;
        case C::Dp: soma.dp += q; break;
        case C::Consig: soma.consig += q; break;
        case C::Exame: soma.exame += q; break;
        case C::Ev: soma.ev += q; break;
        case C::Nenhuma: break;
        }
    }
}

// Builds the amount one item row contributes to `coluna`, ready to be summed by a query. Each
// group becomes a "case" whose branches follow the table's order, so SQL also stops at the first
// match. For the supplier's CONSIG only the "consig" group remains, wrapped in the test for
// ignored items.
QString ExpressaoColuna(TabelaMovimento tabela, ColunaEstoque coluna, const QString& item, const QString& cabecalho,
                        bool normalizadas)
{
    QStringList ignora;
    for (const RegraContagem& r : RegrasContagem())
        if (r.tabela == tabela && qstrcmp(r.grupo, "ignora") == 0)
            ignora << QLatin1Char('(') + condicaoSql(r, item, cabecalho, normalizadas) + QLatin1Char(')');
    QStringList somas;
    for (const QString& g : gruposDe(tabela)) {
        QString caso = QStringLiteral("case");
        bool conta = false;
        for (const RegraContagem& r : RegrasContagem()) {
            if (r.tabela != tabela || g != QLatin1String(r.grupo))
                continue;
            // A rule that does not move this column still gets its branch, with 0; dropping it
            // would let the item fall through to a later rule of the group.
            QString valor = QStringLiteral("0");
            if (r.coluna == coluna && r.sinal != 0) {
                if (normalizadas)
                    valor = r.aberto ? QStringLiteral("(%1.qtde - %1.qtbaixa)").arg(item) : item + QStringLiteral(".qtde");
                else
                    valor = r.aberto ? QStringLiteral("(coalesce(%1.qtde, 0) - coalesce(%1.qtbaixa, 0))").arg(item)
                                     : QStringLiteral("coalesce(%1.qtde, 0)").arg(item);
                if (r.sinal < 0)
                    valor = QStringLiteral("-") + valor;
                conta = true;
            }
            caso += QStringLiteral(" when %1 then %2").arg(condicaoSql(r, item, cabecalho, normalizadas), valor);
        }
        // A group that never moves this column would only add zeros, so it is left out.
        if (conta)
            somas << caso + QStringLiteral(" else 0 end");
    }
    // No rule of the table moves the column, as with CONSIG for branch items; the plain 0 keeps
    // the caller's query valid.
    if (somas.isEmpty())
        return QStringLiteral("0");
    const QString soma = somas.join(QStringLiteral(" + "));
    if (ignora.isEmpty())
        return QLatin1Char('(') + soma + QLatin1Char(')');
    return QStringLiteral("(case when %1 then 0 else %2 end)").arg(ignora.join(QStringLiteral(" or ")), soma);
}

} // namespace nvx::stock
