/*
 * Builds the SQL of a product's movements, open orders, reservations and monthly sales, and turns
 * the movement and sales rows into data ready for display. For the card, one union statement
 * brings the three item tables into a common column layout; each row is read into a plain record,
 * classified by its codes, and added to a running balance, so rows must be handled in statement
 * order. The sales history is read in one pass that also finds the latest year, and a second step
 * lays the sums out in a grid of twelve months by five years. The order and reservation functions
 * only return statement text with named parameters for the caller to bind.
 */
#include "catalog/fichaproduto.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_nomes.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/field.h"
#include "platform/db/forwardreader.h"
#include "platform/db/query.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace nvx::catalog {

using core::DM;
namespace db = nvx::db;

namespace {

// These numbers are written into the SQL and are its third sort key, so renumbering them would
// change the order of rows that share a day and an operation number.
enum Fonte { Cliente = 1, Filial = 2, Fornecedor = 3 };

// Compared with the whole observation as read, so additional text or blanks around it prevent the
// match.
const QString kRetornoSimbolico = u8("Retorno Simbólico de Evento");

// True when `s` is a single character found in `codigos`. The size is tested first because at(0)
// needs a character; an empty code or one of two characters does not match.
bool umDe(const QString& s, const char* codigos)
{
    return s.size() == 1 && std::strchr(codigos, s.at(0).toLatin1()) != nullptr;
}

// The same columns from the three item tables: source, header, party and item.
QString parte(const QString& dia, int fonte, const char* itens, const char* tipo, const char* baixa, bool comDatas)
{
    // The day as text: the card needs no time of day, and a text is read as it is.
    return QStringLiteral("select %1 as fonte, %6 as dia, c.op, c.es, c.nped, c.cliforn, c.usuario, c.vendedor, c.nf,"
                          " c.obs, c.bx, c.fpg, p.nome, m.qtde, m.opant, %2 as baixa, m.qtbaixa, m.nreg"
                          " from %3 m inner join ctr c on c.nped=m.nped"
                          " left join cliforn p on (p.codigo=c.cliforn and p.tipo='%4')"
                          " where m.nbook=:nbook and c.filial=:filial and c.tipo='%4'%5")
        .arg(fonte)
        .arg(QLatin1String(baixa), QLatin1String(itens), QLatin1String(tipo),
             comDatas ? QStringLiteral(" and c.dtped>=:inicio and c.dtped<:fim") : QString(), dia);
}

// One item row as read. LeFicha refills a single object for each row, so a field added here must
// be assigned there on every pass, or it keeps the previous row's value. Only op, es, bx and opant
// are trimmed on reading.
struct Movimento {
    int fonte;
    QString op, es, cliforn, usuario, vendedor, obs, bx, fpg, nome, opant, baixa;
    qint64 nped, nf;
    int qtde, qtbaixa;
};

// The movement names met in one card, each looked up once.
class Nomes {
public:
    QString operator()(const QString& op, const QString& sub, const QString& documento)
    {
        // Only whether `documento` is blank enters the key, so the name found for the first filled
        // one serves all later ones with the same codes. The separators keep the codes "1" and ""
        // apart from "" and "1".
        const QString chave = op + QLatin1Char('|') + sub + QLatin1Char('|')
            + (documento.trimmed().isEmpty() ? QLatin1Char('0') : QLatin1Char('1'));
        auto i = nomes_.constFind(chave);
        if (i == nomes_.cend())
            i = nomes_.insert(chave, Bib::NomeMovimento(op, sub, documento));
        return *i;
    }

private:
    QHash<QString, QString> nomes_;
};

// The name, quantities, write-off, kind and totals of one item.
LinhaFicha linha(const Movimento& m, TotaisFicha& t, Nomes& nome)
{
    // The date and the balance are left for LeFicha to fill, since the balance depends on the rows
    // before this one.
    LinhaFicha l;
    l.nped = m.nped;
    l.nf = m.nf > 0 ? m.nf : 0;
    l.qtbaixa = m.qtbaixa;
    // The open part: an item of 10 with 4 written off leaves 6. Most totals add this figure, not
    // the whole quantity.
    const int q = m.qtde, aberto = m.qtde - m.qtbaixa;
    const QString baixa = m.baixa.trimmed();
    const QString& op = m.op;
    const QString& opant = m.opant;
    // Customer and branch items take the two-code name: only a supplier's payment
    // form can make a "Vale" of it.
    const QString semDoc = QStringLiteral("-");
    // Everything that is not "E" goes to the exit side, an empty code included.
    const auto porEs = [&] {
        if (m.es == QLatin1String("E"))
            l.entra = q;
        else
            l.saida = q;
    };
    // The fallback kind for codes without a total of their own. Here only "S" selects the exit
    // total.
    const auto outra = [&] {
        if (m.es == QLatin1String("S")) {
            l.tipo = QStringLiteral("OutS");
            t.outS += aberto;
        } else {
            l.tipo = QStringLiteral("OutE");
            t.outE += aberto;
        }
    };
    switch (m.fonte) {
    case Cliente: {
        // For a cancelled item the operation's own code says nothing more, so the name comes from
        // the previous code and the write-off code, with "Canc" in front. A header whose bx is "0"
        // instead keeps the item's own name, with "Canc" behind. The cancelled case must be tested
        // first.
        if (op == QLatin1String("0"))
            l.op = QStringLiteral("Canc") + nome(opant, baixa, semDoc);
        else if (m.bx == QLatin1String("0"))
            l.op = nome(op, opant, semDoc) + QStringLiteral("Canc");
        else if (op == QLatin1String("4") && baixa == QLatin1String("E"))
            l.op = QStringLiteral("DevVdaCgr");
        else
            l.op = nome(op, opant, semDoc);
        // Symbolic movements show the quantity on both sides, so 5 in and 5 out leave the balance
        // as it was. The previous codes S, T and V count under whatever the current operation is.
        const bool simbolico = umDe(op, "ISTV") || (op == QLatin1String("0") && opant == QLatin1String("I"))
            || umDe(opant, "STV") || m.obs == kRetornoSimbolico;
        if (simbolico) {
            l.entra = l.saida = q;
        } else {
            porEs();
            // Runs after porEs and only adds the entry side. An exit of 5 then shows 5 and 5 and
            // does not move the balance, while an entry of 5 stays a plain entry and raises it by
            // 5.
            if (umDe(op, "LN") || (op == QLatin1String("0") && umDe(opant, "LN"))
                || (op == QLatin1String("2") && umDe(opant, "1E")) || (op == QLatin1String("H") && opant == QLatin1String("E"))
                || (op == QLatin1String("0") && opant == QLatin1String("2") && umDe(baixa, "1E")))
                l.entra = q;
        }
        if (m.obs == kRetornoSimbolico)
            l.op = QStringLiteral("RetSimbCgr");
        // The write-off codes "J" and "4" do not mark the row as written off, nor does "E" on
        // operation "4", which already has its own name above.
        l.baixa = !baixa.isEmpty() && baixa != QLatin1String("J") && baixa != QLatin1String("4")
            && !(op == QLatin1String("4") && baixa == QLatin1String("E"));
        if (op == QLatin1String("1")) {
            l.tipo = QStringLiteral("Exame");
            t.exame += aberto;
        } else if (op == QLatin1String("E")) {
            l.tipo = QStringLiteral("Cgr");
            t.congr += aberto;
        } else if (op == QLatin1String("I")) {
            l.tipo = QStringLiteral("VdEF");
            // With write-off code "0" the row keeps its kind but stays out of the total; the sales
            // case below does the same.
            if (baixa != QLatin1String("0"))
                t.vendaEF += aberto;
        } else if (umDe(op, "2LJN")) {
            l.tipo = QStringLiteral("Venda");
            // Sales add the whole quantity, so units already written off still count here, unlike
            // in the other totals.
            if (baixa != QLatin1String("0"))
                t.vendas += q;
        } else if (op == QLatin1String("K")) {
            l.tipo = QStringLiteral("Doacao");
            // Operations "0", "3" and "F" get neither a kind nor a share in the totals.
            t.doacao += aberto;
        } else if (!umDe(op, "03F")) {
            outra();
        }
        break;
    }
    case Filial:
        // SqlMovimentos selects a null write-off code for branch items, so the second code of a
        // cancelled name is empty here and the write-off flag stays false.
        if (op == QLatin1String("0"))
            l.op = QStringLiteral("Canc") + nome(opant, baixa, semDoc);
        else if (m.bx == QLatin1String("0"))
            l.op = nome(opant, baixa, semDoc) + QStringLiteral("Canc");
        else
            l.op = nome(op, opant, semDoc);
        porEs();
        l.baixa = !baixa.isEmpty();
        if (op != QLatin1String("0"))
            outra();
        break;
    default:
        // Supplier items pass the payment form on to the name lookup, where the other two sources
        // pass a fixed dash.
        if (op == QLatin1String("0"))
            l.op = QStringLiteral("Canc") + nome(opant, baixa, m.fpg);
        else if (op == QLatin1String("6") && m.nf > 0 && m.fpg.trimmed().isEmpty())
            l.op = QStringLiteral("CompraSimb");
        else
            l.op = nome(op, opant, m.fpg);
        // Operation "0" already carries "Canc" in front, so it is left out here to avoid marking
        // the name twice.
        if (m.bx == QLatin1String("0") && op != QLatin1String("0"))
            l.op += QStringLiteral("Canc");
        if (umDe(op, "QU") || (op == QLatin1String("0") && umDe(opant, "QU"))) {
            l.entra = l.saida = q;
        } else {
            porEs();
            // An "M" entry of 5 shows 5 on both sides and leaves the balance alone; an "M" exit is
            // unchanged by this line.
            if (op == QLatin1String("M") || (op == QLatin1String("0") && opant == QLatin1String("M")))
                l.saida = q;
        }
        l.baixa = !m.baixa.isEmpty();
        if (op == QLatin1String("5")) {
            l.tipo = QStringLiteral("Consig");
            t.csg += aberto;
        } else if (op == QLatin1String("Q")) {
            // "Q" shares the kind with "5" but adds nothing to its total; it also enters and
            // leaves at once, as set above.
            l.tipo = QStringLiteral("Consig");
        } else if (umDe(op, "6M")) {
            l.tipo = QStringLiteral("Compra");
            t.compras += aberto;
        } else if (!umDe(op, "078")) {
            outra();
        }
        break;
    }
    // The party, or its code; entries and exits show the observation too, and the
    // adjustments of a named party show it alone.
    l.nome = m.nome.trimmed().isEmpty() ? m.cliforn : m.nome;
    if (umDe(op, "BC"))
        l.nome += QStringLiteral(" / ") + m.obs;
    else if (umDe(op, "GH") && !m.nome.trimmed().isEmpty())
        l.nome = m.obs;
    // Customer items show the salesperson where one is recorded, and otherwise the user, as the
    // other sources do.
    l.usuario = m.fonte == Cliente && !m.vendedor.trimmed().isEmpty() ? m.vendedor : m.usuario;
    return l;
}

// Values the field layer counts as blank become an empty string, so the code tests in linha need
// no separate null case.
QString texto(const QVariant& v)
{
    return db::Field::isBlank(v) ? QString() : v.toString();
}

} // namespace

QString SqlMovimentos(const db::Dialect& dialeto, bool comDatas)
{
    // By day (a time of day does not count) and operation number; on one day and
    // number, customer items first, then branch and supplier items.
    const QString dia = QStringLiteral("substr(%1,1,10)").arg(dialeto.toText(QStringLiteral("c.dtped")));
    // The sort goes by column position: 2 the day, 5 the operation number, 1 the source, 18 nreg,
    // which fixes the order of items within one operation. LeFicha reads by position too, counted
    // from 0, so adding or moving a column means changing both. With "union all", equal items are
    // all kept.
    return parte(dia, Cliente, "movcli", "C", "m.baixa", comDatas) + QStringLiteral(" union all ")
        + parte(dia, Filial, "movfil", "X", "cast(null as varchar(1))", comDatas) + QStringLiteral(" union all ")
        + parte(dia, Fornecedor, "movfor", "F", "m.baixa", comDatas) + QStringLiteral(" order by 2, 5, 1, 18");
}

Ficha LeFicha(const QString& nbook, const QString& filial, const QDate& inicio, const QDate& fim, int saldoAnterior)
{
    // One date alone does not filter: unless both are valid the whole history is read, and the two
    // date parameters are then neither in the text nor set.
    const bool comDatas = inicio.isValid() && fim.isValid();
    db::Query q(&DM->connection());
    q.setSql(SqlMovimentos(DM->connection().dialect(), comDatas));
    q.setParam(QStringLiteral("nbook"), nbook);
    q.setParam(QStringLiteral("filial"), filial);
    if (comDatas) {
        // Whole days: an operation stamped with a time of day on the last date counts.
        q.setParam(QStringLiteral("inicio"), inicio);
        q.setParam(QStringLiteral("fim"), fim.addDays(1));
    }
    q.open();
    Ficha f;
    f.saldo = saldoAnterior;
    Movimento m;
    Nomes nomes;
    // The day of each operation, from its text "yyyy-mm-dd", read once per day.
    QHash<QString, QDate> dias;
    for (q.first(); !q.eof(); q.next()) {
        const auto v = [&q](int i) { return q.field(i).value(); };
        m.fonte = int(db::Field::toInt(v(0)));
        m.op = texto(v(2)).trimmed();
        m.es = texto(v(3)).trimmed();
        m.nped = db::Field::toInt(v(4));
        m.cliforn = texto(v(5));
        m.usuario = texto(v(6));
        m.vendedor = texto(v(7));
        m.nf = db::Field::toInt(v(8));
        m.obs = texto(v(9));
        m.bx = texto(v(10)).trimmed();
        m.fpg = texto(v(11));
        m.nome = texto(v(12));
        m.qtde = int(db::Field::toInt(v(13)));
        m.opant = texto(v(14)).trimmed();
        m.baixa = texto(v(15));
        m.qtbaixa = int(db::Field::toInt(v(16)));
        LinhaFicha l = linha(m, f.totais, nomes);
        const QString dia = texto(v(1));
        auto d = dias.constFind(dia);
        if (d == dias.cend())
            d = dias.insert(dia, QDate::fromString(dia, Qt::ISODate));
        l.data = *d;
        // The balance moves by the quantities as read; a negative one then shows on
        // the other side, positive.
        f.saldo += l.entra - l.saida;
        // An entry of -3 lowers the balance by 3 and is then shown as an exit of 3. Both new
        // values are computed before either is assigned, so the swap does not overwrite its own
        // input, and the net of the row stays the same.
        if (l.entra < 0 || l.saida < 0)
            std::tie(l.entra, l.saida) = std::make_pair(-l.saida, -l.entra);
        l.saldo = f.saldo;
        f.linhas.push_back(std::move(l));
    }
    return f;
}

// Supplier items with order number 0 may lack a header, hence the left join and the fixed name for
// them. Rows without a date come first through the case in the sort, which does not depend on
// where the engine places nulls. For branch items, a write-off code of "T" still counts as open.
QString SqlPedidos()
{
    return QStringLiteral(
        "select * from ("
        " select c.dtped, c.op, p.nped, c.env, c.cliforn, c.usuario, p.nreg, p.nbook, p.filial,"
        " p.qtde-coalesce(p.qtbaixa,0) as qtde,"
        " case when p.nped=0 then 'Item sem Pedido' else f.nome end as nome"
        " from pedfor p left join ctrped c on c.nped=p.nped"
        " left join cliforn f on (f.codigo=c.cliforn and f.tipo='F')"
        " where p.nbook=:nbook and (p.baixa is null or p.baixa='') and p.filorigem=:filial"
        " and (p.nped=0 or (c.op='P' and (c.env is null or c.env='E' or c.env='')))"
        " union"
        " select c.dtped, c.op, p.nped, c.env, c.cliforn, c.usuario, p.nreg, p.nbook, p.filial,"
        " p.qtde-coalesce(p.qtbaixa,0) as qtde, f.nome"
        " from pedfil p inner join ctrped c on c.nped=p.nped"
        " left join cliforn f on (f.codigo=c.cliforn and f.tipo='X')"
        " where p.nbook=:nbook and c.filial=:filial and (c.env is null or c.env='E' or c.env='')"
        " and (p.baixa is null or p.baixa='' or p.baixa='T')"
        ") u order by case when u.dtped is null then 0 else 1 end, u.dtped, u.nped");
}

// Here "union all" is needed: the inner rows hold nothing but a quantity, so a plain union would
// merge two items of 5 into one and give 5 instead of 10. The sum is null when no item matches.
QString SqlTotalPedidos()
{
    return QStringLiteral(
        "select sum(qtde) from ("
        " select p.qtde-coalesce(p.qtbaixa,0) as qtde from pedfor p left join ctrped c on c.nped=p.nped"
        " where p.nbook=:nbook and (p.baixa is null or p.baixa='') and p.filorigem=:filial"
        " and (p.nped=0 or (c.op='P' and (c.env is null or c.env='E' or c.env='')))"
        " union all"
        " select p.qtde-coalesce(p.qtbaixa,0) from pedfil p inner join ctrped c on c.nped=p.nped"
        " where p.nbook=:nbook and c.filial=:filial and c.env='E'"
        " and (p.baixa is null or p.baixa='' or p.baixa='T')) u");
}

namespace {

// The three parts of the reservations; `filtroOrc` is the branch condition of the
// quote items.
QString partesReservas(const QString& colunas, const QString& colunasSemSep, const QString& filtroOrc)
{
    // In the pedfil part the roles are turned round: the branch asked for is the order's cliforn,
    // and the name shown is that of the branch that made the order. The second column list serves
    // the two parts after the quotes.
    return QStringLiteral(
               " select %1 from orc i inner join ctrped c on c.nped=i.nped"
               " left join cliforn f on (f.codigo=c.cliforn and f.tipo='C')"
               " where i.nbook=:nbook and i.baixa='R' and %3"
               " union all"
               " select %2 from pedfil i inner join ctrped c on c.nped=i.nped"
               " left join cliforn f on (f.codigo=c.filial and f.tipo='X')"
               " where i.nbook=:nbook and c.cliforn=:filial and c.env='E' and (i.baixa is null or i.baixa='')"
               " union all"
               " select %2 from reserva i inner join ctrped c on c.nped=i.nped"
               " left join cliforn f on (f.codigo=c.cliforn and f.tipo='C')"
               " where i.nbook=:nbook and c.filial=:filial and c.env='E' and (i.baixa is null or i.baixa='')")
        .arg(colunas, colunasSemSep, filtroOrc);
}

} // namespace

QString SqlReservas()
{
    // The marker is the separated quantity, read from the quote items and fixed at 0 for the other
    // two parts. It is filled in before the text goes into the larger statement, so both lists
    // have matching columns.
    const QString base = QStringLiteral(
        "c.dtped, c.op, i.nped, c.cliforn, c.usuario, c.dtautoriza, f.nome, i.nreg, i.nbook,"
        " i.qtde-coalesce(i.qtbaixa,0) as qtde, %1 as qtsep,"
        " case c.op when 'O' then 'Orc' when 'R' then 'Res' when 'X' then 'Fil' else '' end as origem");
    // Without duplicates, as the three lists are joined.
    return QStringLiteral("select distinct * from (") + partesReservas(base.arg(QStringLiteral("coalesce(i.qtsep,0)")),
                                                                       base.arg(QStringLiteral("0")),
                                                                       QStringLiteral("c.filial=:filial"))
        + QStringLiteral(") u order by u.dtautoriza, u.nped");
}

QString SqlTotalReservas()
{
    // One list serves all three parts, as the separated quantity is not summed. The value is that
    // of the open quantity: 10 ordered, 4 written off at 2.50 gives 15.00.
    const QString colunas =
        QStringLiteral("i.qtde-coalesce(i.qtbaixa,0) as qtde, (i.qtde-coalesce(i.qtbaixa,0))*i.prunit as valor");
    return QStringLiteral("select sum(qtde) as total, sum(valor) as valorres from (")
        + partesReservas(colunas, colunas, QStringLiteral("i.filial=:filial")) + QStringLiteral(") u");
}

HistoricoVendas MontaHistoricoVendas(const std::vector<VendaMes>& vendas, int limite, const char* mascara)
{
    HistoricoVendas h;
    // The built-in names, made once and shared by every history.
    static const QStringList nomes = [] {
        QStringList r;
        for (const char* n : {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro",
                              "Outubro", "Novembro", "Dezembro"})
            r << u8(n);
        return r;
    }();
    // A copy, so the names read from the table below replace entries in this history and not in
    // the shared list.
    h.meses = nomes;
    // The month names of the template table, when it has them.
    db::readForward(DM->connection(), QStringLiteral("select mes, nmes from hist order by mes"), {},
                    [&h](const db::ForwardRow& f) {
                        const qint64 mes = f.integer(0);
                        const QString nome = f.text(1);
                        if (mes >= 1 && mes <= 12 && !nome.trimmed().isEmpty())
                            h.meses[int(mes) - 1] = nome;
                    });
    // 0 means that no year has been found yet. If it is still 0 after the loop, the history goes
    // back with its month names but no sales.
    int menor = 0;
    for (const VendaMes& v : vendas)
        if (v.ano > limite && (menor == 0 || v.ano < menor))
            menor = v.ano;
    if (menor == 0)
        return h;
    h.temVendas = true;
    // Kept one below the first year so that columns count from 1. With a limit of 2018 and sales
    // in 2020 and 2023, this is 2019: 2020 falls in column 1 and 2023 in column 4.
    h.vAno = menor - 1;
    std::array<std::array<double, 5>, 12> soma{};
    const Bib::FormatoNumero formato(mascara);
    for (const VendaMes& v : vendas) {
        const int coluna = v.ano - h.vAno;
        // Months outside 1 to 12 and years outside the five columns are dropped from the cells and
        // the totals alike.
        if (v.mes < 1 || v.mes > 12 || coluna < 1 || coluna > 5)
            continue;
        double& celula = soma[size_t(v.mes - 1)][size_t(coluna - 1)];
        celula += v.valor;
        h.totais[size_t(coluna - 1)] += v.valor;
        // Formatted again after each addition, so several entries for one month end with the text
        // of their sum. Months without an entry keep an empty text, not a zero.
        h.celulas[size_t(v.mes - 1)][size_t(coluna - 1)] = formato(celula);
    }
    return h;
}

QString SqlHistoricoVendas(const db::Dialect& d)
{
    const QString ano = d.yearOf(QStringLiteral("ctr.dtped"));
    const QString mes = d.monthOf(QStringLiteral("ctr.dtped"));
    // A sale counts when either the operation code or bx is one of the four codes. The year and
    // month expressions come from the dialect and are repeated in the grouping.
    return QStringLiteral("select %1 as ano, %2 as mes, sum(movcli.qtde) as qtde"
                          " from ctr inner join movcli on ctr.nped=movcli.nped"
                          " where (movcli.nbook=:nbook) and (ctr.filial=:filial)"
                          " and ((ctr.op in ('2','I','L','N')) or (ctr.bx in ('2','I','L','N')))"
                          " group by %1, %2")
        .arg(ano, mes);
}

HistoricoVendas LeHistoricoVendas(const QString& nbook, const QString& filial)
{
    // One pass over the product's sales, grouped by year and month: the latest year
    // with sales, the earliest of the five before it and their months come from it.
    // The rows read in place from the engine: a dozen or so, where a dataset's setting
    // up would cost more than the reading.
    db::Connection& c = DM->connection();
    const QString sql = SqlHistoricoVendas(c.dialect());
    std::vector<VendaMes> vendas;
    int maior = 0;
    db::readForward(c, sql,
                    db::paramsInOrder(sql, {{QStringLiteral("nbook"), nbook}, {QStringLiteral("filial"), filial}}),
                    [&](const db::ForwardRow& f) {
                        vendas.push_back({int(f.integer(0)), int(f.integer(1)), double(f.integer(2))});
                        maior = std::max(maior, vendas.back().ano);
                    });
    // No usable year was read. The grid is still built from an empty list, so the caller gets the
    // month names.
    if (maior == 0)
        return MontaHistoricoVendas({}, 0, "###,##0");
    // With 2024 as the latest year the limit is 2019, which admits 2020 to 2024; the first column
    // is the earliest of these that has sales.
    return MontaHistoricoVendas(vendas, maior - 5, "###,##0");
}

} // namespace nvx::catalog
