/*
 * Turns the collection criteria into SQL conditions and places them in the select statements of
 * the collection screens. Each Condicao function gathers text and values together, the matching
 * Sql function wraps the text in its select and order, and PreparaCobranca binds the values to the
 * query. The "?" marks have no names, so the order of the values is the only link between the two.
 * The conditions rely on the aliases `c` and `m` that the selects define.
 */
#include "receivables/criterioscobranca.h"
#include "platform/db/query.h"

#include <QStringList>

namespace nvx::receivables {

namespace {

// Collects the conditions and their values in order.
struct Condicoes {
    QStringList onde;
    CondicaoCobranca r;
    // One call adds one condition and must bring one value for each "?" in it; nothing checks the
    // count. As text and values enter together, whole calls can change places without upsetting
    // the binding.
    void operator()(const char* texto, std::initializer_list<QVariant> valores)
    {
        onde << QString::fromLatin1(texto);
        for (const QVariant& v : valores)
            r.valores << v;
    }
    CondicaoCobranca fim()
    {
        // The parts are joined without parentheses, so a condition containing "or" must bring its
        // own, as the one in CondicaoVinculacao does.
        r.sql = onde.join(QStringLiteral(" and "));
        return r;
    }
};

void periodo(Condicoes& condicao, const CriteriosCobranca& c)
{
    // "between" includes both ends, so instalments dated on the first and last day are kept.
    switch (c.data) {
    case CriteriosCobranca::Data::Venda: condicao("m.dtlcto between ? and ?", {c.inicio, c.fim}); break;
    case CriteriosCobranca::Data::Baixa: condicao("m.dtbaixa between ? and ?", {c.inicio, c.fim}); break;
    case CriteriosCobranca::Data::Vencimento: condicao("m.dtpgto between ? and ?", {c.inicio, c.fim}); break;
    }
}

// Received or not is judged here by the write-off date, not by the `baixa` flag. The value is
// compared within a small margin rather than exactly: 100 finds 100.00004 but not 100.01. A value
// of 0 or less adds no condition.
void titulos(Condicoes& condicao, const CriteriosCobranca& c)
{
    if (c.titulos == CriteriosCobranca::Titulos::Previstos)
        condicao("m.dtbaixa is null", {});
    else if (c.titulos == CriteriosCobranca::Titulos::Recebidos)
        condicao("m.dtbaixa is not null", {});
    if (c.valor > 0)
        condicao("abs(m.vlpgto-?)<0.00005", {c.valor});
}

// Customer code, person type, state and city when given.
void cliente(Condicoes& condicao, const CriteriosCobranca& c)
{
    if (!c.cliente.trimmed().isEmpty())
        condicao("c.codigo=?", {c.cliente.trimmed()});
    if (!c.fj.isEmpty())
        condicao("c.fj=?", {c.fj});
    if (!c.uf.trimmed().isEmpty())
        condicao("c.estado=?", {c.uf.trimmed()});
    if (!c.cidade.trimmed().isEmpty())
        condicao("c.cidade=?", {c.cidade.trimmed()});
}

// One payment form, or the collection forms.
void formaPagamento(Condicoes& condicao, const CriteriosCobranca& c)
{
    // A blank form does not mean every form: it limits the list to the three collection forms.
    if (!c.fpg.trimmed().isEmpty())
        condicao("m.fpg=?", {c.fpg.trimmed()});
    else
        condicao("m.fpg in ('BR','RR','DC')", {});
}

} // namespace

CondicaoCobranca CondicaoAtendente(const CriteriosCobranca& c)
{
    Condicoes condicao;
    condicao("c.tipo='C'", {});
    periodo(condicao, c);
    cliente(condicao, c);
    // This is the agent on the customer, not the agreement agent on the instalment. Null and empty
    // text both count as having none.
    if (!c.atendente.trimmed().isEmpty())
        condicao("c.at_cobranca=?", {c.atendente.trimmed()});
    else
        condicao("c.at_cobranca is not null and c.at_cobranca<>''", {});
    formaPagamento(condicao, c);
    if (!c.vendedor.trimmed().isEmpty())
        condicao("m.vendedor=?", {c.vendedor.trimmed()});
    titulos(condicao, c);
    // A row whose `baixa` is null is left out as well, since in SQL null<>'E' is not true.
    condicao("m.filial=? and m.baixa<>'E'", {c.filial});
    return condicao.fim();
}

QString SqlAtendente(const CondicaoCobranca& condicao)
{
    // Two agents come out of this select: Atendente from the customer and Atd_Acordo from the
    // instalment. The final `nreg` in the order settles ties between rows with the same name, due
    // date and instalment.
    return QStringLiteral("select c.codigo as codigo, c.nome as nome, c.telres as telres, c.celular as celular,"
                          " c.telcom as telcom, c.tel2 as tel2, c.contato as contato, c.email as email,"
                          " c.endereco as endereco, c.num as num, c.complemento as complemento, c.bairro as bairro,"
                          " c.cidade as cidade, c.estado as estado, c.cep as cep, c.at_cobranca as Atendente,"
                          " m.dtpgto as dtpgto, m.nped as nped, m.vendedor as vendedor, m.fpg as fpg, m.nf as nf,"
                          " m.compl as compl, m.nrobanco as nrobanco, m.vlpgto as vlpgto, m.baixa as baixa,"
                          " m.at_cobranca as Atd_Acordo, c.tp_cobranca as tp_cobranca, c.spc as SPC"
                          " from cliforn c join movfin m on m.cliforn=c.codigo where ")
           + condicao.sql + QStringLiteral(" order by c.nome, m.dtpgto, m.compl, m.nreg");
}

// The SPC flag wins over the type: with it set, type 2 gives "SPC" and not "Cobrar".
QString SituacaoCobranca(bool spc, int tipo)
{
    if (spc)
        return QStringLiteral("SPC");
    return tipo == 1 ? QStringLiteral("Analisar") : tipo == 2 ? QStringLiteral("Cobrar") : QString();
}

// Person type, state, city and payment form are not used here, so setting them in the criteria
// does not narrow this list.
CondicaoCobranca CondicaoAjuste(const CriteriosCobranca& c)
{
    Condicoes condicao;
    condicao("c.tipo='C'", {});
    periodo(condicao, c);
    if (!c.cliente.trimmed().isEmpty())
        condicao("c.codigo=?", {c.cliente.trimmed()});
    if (!c.atendente.trimmed().isEmpty())
        condicao("c.at_cobranca=?", {c.atendente.trimmed()});
    condicao("m.dc='C'", {});
    if (!c.vendedor.trimmed().isEmpty())
        condicao("m.vendedor=?", {c.vendedor.trimmed()});
    titulos(condicao, c);
    condicao("m.filial=? and m.baixa<>'E'", {c.filial});
    return condicao.fim();
}

QString SqlAjuste(const CondicaoCobranca& condicao)
{
    // The agreement agent and the bonus are each selected twice, so the columns as read stay
    // available for comparison when the other pair is changed.
    return QStringLiteral("select c.codigo as Codigo, c.nome as Nome, c.spc as SPC, c.tp_cobranca as TP_COBRANCA,"
                          " c.at_cobranca as At_Cobranca, m.nreg as NREG, m.dtpgto as Dtpgto, m.nped as NPED,"
                          " m.vendedor as Vendedor, m.fpg as Fpg, m.nf as NF, m.compl as COMPL, m.nrobanco as NROBANCO,"
                          " m.vlpgto as VLPGTO, m.baixa as BAIXA, m.at_cobranca as Atd_Acordo,"
                          " m.bonus_cobranca as Bonus_Cobranca, m.at_cobranca as ATD_LIDO,"
                          " m.bonus_cobranca as BONUS_LIDO, 0 as AJUSTADO, 1 as UM"
                          " from cliforn c join movfin m on m.cliforn=c.codigo where ")
           + condicao.sql + QStringLiteral(" order by c.nome, m.dtpgto, m.compl, m.nreg");
}

// The period is on the write-off date whatever `c.data` says, and the agent is the one on the
// instalment. A blank payment form adds no condition, unlike in formaPagamento, so other forms are
// listed too.
CondicaoCobranca CondicaoBonus(const CriteriosCobranca& c)
{
    Condicoes condicao;
    condicao("c.tipo='C'", {});
    condicao("m.dtbaixa between ? and ?", {c.inicio, c.fim});
    if (!c.atendente.trimmed().isEmpty())
        condicao("m.at_cobranca=?", {c.atendente.trimmed()});
    else
        condicao("m.at_cobranca is not null and m.at_cobranca<>''", {});
    if (!c.fpg.trimmed().isEmpty())
        condicao("m.fpg=?", {c.fpg.trimmed()});
    condicao("m.filial=? and m.baixa<>'E'", {c.filial});
    return condicao.fim();
}

QString SqlBonus(const CondicaoCobranca& condicao)
{
    // Ordered by agreement agent first, so the rows of one agent stay together.
    return QStringLiteral("select m.at_cobranca as Atd_Acordo, c.codigo as Codigo, c.nome as Nome, m.dtbaixa as DtBaixa,"
                          " m.dtpgto as DtPgto, m.fpg as Fpg, m.nf as NF, m.nrobanco as NrDocto, m.compl as Parc,"
                          " m.vlpgto as Vlpgto, m.bonus_cobranca as Bonus"
                          " from cliforn c join movfin m on m.cliforn=c.codigo where ")
           + condicao.sql + QStringLiteral(" order by m.at_cobranca, m.dtpgto, c.nome, m.compl, m.nreg");
}

// A chosen agent decides alone, and `mostrarVinculados` counts only without one: false keeps the
// customers with no agent, true adds no condition. Only instalments with `baixa` 'N' are taken,
// and `titulos` and `valor` are not used.
CondicaoCobranca CondicaoVinculacao(const CriteriosCobranca& c)
{
    Condicoes condicao;
    condicao("c.tipo='C'", {});
    periodo(condicao, c);
    cliente(condicao, c);
    formaPagamento(condicao, c);
    if (!c.vendedor.trimmed().isEmpty())
        condicao("m.vendedor=?", {c.vendedor.trimmed()});
    if (!c.atendente.trimmed().isEmpty())
        condicao("c.at_cobranca=?", {c.atendente.trimmed()});
    else if (!c.mostrarVinculados)
        condicao("(c.at_cobranca is null or c.at_cobranca='')", {});
    condicao("m.filial=? and m.baixa='N'", {c.filial});
    return condicao.fim();
}

QString SqlVinculacao(const CondicaoCobranca& condicao)
{
    // The sum is per customer and salesperson: instalments of 100 and 50 under one salesperson and
    // 30 under another give two rows, 150 and 30. A customer column added to the select must also
    // be added to the "group by".
    return QStringLiteral("select c.codigo as Codigo, c.nome as Nome, c.cidade as CIDADE, c.estado as ESTADO, c.fj as FJ,"
                          " m.vendedor as Vendedor, sum(m.vlpgto) as Valor, c.at_cobranca as AT_COBRANCA,"
                          " c.tp_cobranca as TP_COBRANCA, c.at_cobranca as AT_LIDO, 1 as UM from cliforn c join movfin m on m.cliforn=c.codigo"
                          " where ")
           + condicao.sql
           + QStringLiteral(" group by c.codigo, c.nome, c.cidade, c.estado, c.fj, c.at_cobranca, c.tp_cobranca,"
                            " m.vendedor order by c.nome, c.codigo, m.vendedor");
}

QString CodigoLido(const QString& codigo)
{
    // The literal gives a text that is empty but not null. A null bound as SQL NULL would equal
    // nothing, and the comparison with the stored code would fail.
    return codigo.trimmed().isEmpty() ? QStringLiteral("") : codigo.trimmed();
}

void PreparaCobranca(db::Query& q, const QString& sql, const QVariantList& valores)
{
    QString texto = sql;
    // Each "?" becomes a named parameter: "c.fj=? and m.filial=?" with two values turns into
    // "c.fj=:p0 and m.filial=:p1". The search resumes after the name just written. The text needs
    // a "?" for every value, and one inside a quoted literal would be taken for a parameter too.
    for (int i = 0, pos = 0; i < valores.size(); ++i) {
        pos = int(texto.indexOf(QLatin1Char('?'), pos));
        const QString nome = QStringLiteral(":p%1").arg(i);
        texto.replace(pos, 1, nome);
        pos += int(nome.size());
    }
    q.setSql(texto);
    for (int i = 0; i < valores.size(); ++i)
        q.setParam(QStringLiteral("p%1").arg(i), valores.at(i));
}

} // namespace nvx::receivables
