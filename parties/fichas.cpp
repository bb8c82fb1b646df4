/*
 * Fills the in-memory lists behind the customer and supplier cards, names their movements and adds
 * notes to a customer's history. Each loader first empties its list (AbreListaDeTrabalho or
 * CriaListaReservas), then builds a Linha over it, runs one joined query through percorre and
 * appends a list row per query row while adding up the totals it answers. The list must have its
 * columns before Linha is built, because Linha maps them once, in its constructor.
 * GravaObservacaoCl stands apart: it is the one function here that writes to the database.
 */
#include "parties/fichas.h"

#include "core/bib/bib_nomes.h"
#include "core/bib/bib_produtos.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <vector>

namespace nvx::parties {

namespace {

// Fills a row of a list by column name, in the list's own column order.
class Linha {
public:
    // The columns are indexed under upper-case names, so "DTPEDFF" finds the field declared as
    // "DtPedFF". Callers must pass upper-case names of columns that exist in the list.
    explicit Linha(db::DataSet& ds) : ds_(ds), valores_(ds.fieldCount())
    {
        for (int i = 0; i < ds.fieldCount(); ++i)
            indice_.insert(ds.field(i).name().toUpper(), i);
    }
    Linha& operator()(const char* coluna, const QVariant& v)
    {
        valores_[indice_.value(QString::fromLatin1(coluna), -1)] = v;
        return *this;
    }
    void grava()
    {
        ds_.appendRecord(valores_);
        // Cleared after each row, so that a column the next row does not set stays null instead of
        // repeating the previous value.
        valores_.fill(QVariant());
    }

private:
    db::DataSet& ds_;
    QVariantList valores_;
    QHash<QString, int> indice_;
};

QString txt(db::Query& q, const char* c)
{
    return q[QString::fromLatin1(c)].asString();
}

int inteiro(db::Query& q, const char* c)
{
    return q[QString::fromLatin1(c)].asInteger();
}

double num(db::Query& q, const char* c)
{
    return q[QString::fromLatin1(c)].asFloat();
}

// The seller when the header names one, else the user who recorded it.
QString operador(db::Query& q)
{
    const QString vendedor = txt(q, "VENDEDOR").trimmed();
    return vendedor.isEmpty() ? txt(q, "USUARIO") : vendedor;
}

QString descricao(db::Query& q)
{
    // No more than 50 characters of the description are kept.
    return Bib::MontaDescricao(txt(q, "AUTHOR"), txt(q, "TITLE"), txt(q, "EDITION"), QString()).left(50);
}

// One item of a card's product list, named `nome`.
void gravaProduto(Linha& linha, db::Query& q, const QString& nome)
{
    const int nf = inteiro(q, "NF");
    // The list's OP holds the display name, not the movement code, and its BAIXA is a yes/no made
    // from whether the item's write-off code is filled. FiltraProdutosFicha depends on both. An
    // invoice number of zero or less is stored as null, so the cell stays empty.
    linha("DATA", q[QStringLiteral("DTPED")].value())("FILIAL", txt(q, "FILIAL"))("NBOOK", txt(q, "NBOOK"))(
        "NOME", descricao(q))("NF", nf > 0 ? QVariant(nf) : QVariant())("OP", nome)("QTDE", inteiro(q, "QTDE"))(
        "QTBAIXA", inteiro(q, "QTBAIXA"))("USUARIO", operador(q).left(10))(
        "BAIXA", !txt(q, "BAIXA").trimmed().isEmpty())("NPED", inteiro(q, "NPED"))
        .grava();
}

// Appends every row of `q` through `linha`, the grids' redrawing held meanwhile.
template<class F>
void percorre(db::Query& q, db::DataSet& lista, F&& porLinha)
{
    lista.disableControls();
    try {
        // Opening the query inside the try means that a statement that fails also gives the grids
        // back their redrawing, as a failure halfway through the rows does.
        for (q.open(); !q.eof(); q.next())
            porLinha();
    } catch (...) {
        lista.enableControls();
        throw;
    }
    lista.enableControls();
}

} // namespace

void AbreListaDeTrabalho(db::Query& lista, const QString& tabela)
{
    // The list may still hold the previous party's rows, filter and sort order, so all three are
    // dropped before it is opened again. The condition 1 = 0 brings the columns and no rows, and
    // cached updates keep what is appended in memory. `tabela` goes into the SQL as text, so it
    // must be a table name fixed by the program.
    lista.close();
    lista.setFiltered(false);
    lista.setSql(QStringLiteral("select * from ") + tabela + QStringLiteral(" where 1 = 0"));
    lista.setCachedUpdates(true);
    lista.setIndexFieldNames(QString());
    lista.open();
}

void FiltraProdutosFicha(db::DataSet& lista, const QString& produto, const QString& vista)
{
    // The two texts are captured by value because the filter goes on running after this call
    // returns.
    lista.setFilterRecord([produto, vista](db::DataSet& d) {
        // With a view chosen, a row must have exactly that name and not be written off: "Exame"
        // leaves out an "Exame" row whose BAIXA is true. Without a view, written-off rows are
        // shown too.
        if (!vista.isEmpty() &&
            (d[QStringLiteral("OP")].asString() != vista || d[QStringLiteral("BAIXA")].asBoolean()))
            return false;
        return produto.isEmpty() || d[QStringLiteral("NBOOK")].asString() == produto;
    });
    lista.setFiltered(!produto.isEmpty() || !vista.isEmpty());
}

QString OperacaoFichaCl(const QString& op, const QString& opant, const QString& baixa, const QString& bx,
                        const QString& obs)
{
    QString nome;
    // The item's own cancellation (OP "0") is tested before the header's (BX "0"), so a row with
    // both gets the "Canc" prefix and no suffix. In the first case the name comes from the
    // operation before the cancellation, with OPANT and BAIXA each moved one place along.
    if (op.trimmed() == QLatin1String("0"))
        nome = QStringLiteral("Canc") + Bib::NomeMovimento(opant, baixa, QString());
    else if (bx.trimmed() == QLatin1String("0"))
        nome = Bib::NomeMovimento(op, opant, QString()) + QStringLiteral("Canc");
    else
        nome = Bib::NomeMovimento(op, opant, QString());
    // The header's note overrides whatever name was worked out above, cancelled or not.
    if (obs == u8("Retorno Simbólico de Evento"))
        nome = QStringLiteral("RetSimbCgr");
    // The cut falls after "Canc" is joined: a seven-letter name with the prefix makes 11
    // characters and loses its last letter.
    return nome.left(10);
}

QString OperacaoFichaFF(const QString& op, const QString& opant, const QString& baixa, const QString& bx,
                        const QString& fpg, int nf)
{
    const QString codigo = op.trimmed();
    QString nome;
    // As on the customer card, a cancelled item is named after its earlier operation, but here the
    // payment form also goes into the name. Operation "6" with an invoice number and a blank
    // payment form gets a name of its own: nf 120 with an empty `fpg` gives "CompraSimb", while nf
    // 0 goes to Bib::NomeMovimento.
    if (codigo == QLatin1String("0"))
        nome = QStringLiteral("Canc") + Bib::NomeMovimento(opant, baixa, fpg);
    else if (codigo == QLatin1String("6") && nf > 0 && fpg.trimmed().isEmpty())
        nome = QStringLiteral("CompraSimb");
    else
        nome = Bib::NomeMovimento(op, opant, fpg);
    // An item already named as cancelled does not get a second "Canc".
    if (bx.trimmed() == QLatin1String("0") && codigo != QLatin1String("0"))
        nome += QStringLiteral("Canc");
    return nome.left(10);
}

TotaisProdutosCl CarregaProdutosCl(db::Connection& conn, const QString& codigo, const QDate& inicio,
                                   db::Query& fichaLv)
{
    AbreListaDeTrabalho(fichaLv, QStringLiteral("FICHACL"));
    // The customer's headers as buyer and as the party of a school order (each column
    // with its own index).
    db::Query q(&conn);
    // The left join keeps items whose product has no row in LIVROS; they are listed and counted
    // like the others. The parameter `cod` stands in two places and is set once.
    q.setSql(QStringLiteral(
        "select c.DTPED, c.FILIAL, c.NPED, c.USUARIO, c.VENDEDOR, c.OBS, c.BX, c.NF, m.NBOOK, m.QTDE, m.OP, m.OPANT, "
        "m.PRUNIT, m.QTBAIXA, m.BAIXA, l.AUTHOR, l.TITLE, l.EDITION "
        "from CTR c join MOVCLI m on m.NPED = c.NPED left join LIVROS l on l.NBOOK = m.NBOOK "
        "where (c.CLIFORN = :cod or c.CGR = :cod) and c.DTPED > :inicio and c.TIPO = 'C' order by c.NPED, m.NREG"));
    q.setParam(QStringLiteral("cod"), codigo);
    q.setParam(QStringLiteral("inicio"), inicio);
    TotaisProdutosCl t;
    Linha linha(fichaLv);
    percorre(q, fichaLv, [&] {
        const QString op = txt(q, "OP").trimmed();
        const int qtde = inteiro(q, "QTDE");
        const int qtbaixa = inteiro(q, "QTBAIXA");
        const double prunit = num(q, "PRUNIT");
        gravaProduto(linha, q, OperacaoFichaCl(op, txt(q, "OPANT"), txt(q, "BAIXA"), txt(q, "BX"), txt(q, "OBS")));
        // Totals take what is still open at the item's unit price: 10 sent, 4 written off, at
        // 25.00 gives 6 units and 150.00. Operations outside the branches below, cancelled items
        // ("0") among them, are listed but not counted.
        const int aberta = qtde - qtbaixa;
        if (op == QLatin1String("1")) {
            t.qtExame += aberta;
            t.exame += aberta * prunit;
        } else if (op == QLatin1String("E")) {
            t.qtCongr += aberta;
            t.congr += aberta * prunit;
        } else if (op == QLatin1String("2") || op == QLatin1String("L") || op == QLatin1String("N")) {
            t.qtVendas += aberta;
            t.vendas += aberta * prunit;
        } else if (op == QLatin1String("I")) {
            // A future-delivery sale counts whole, whatever was delivered.
            t.qtVendas += qtde;
            // The same 10 units at 25.00 with 4 written off count here as 10 units and 250.00.
            t.vendas += qtde * prunit;
        }
    });
    // The sort is set once the rows are in, and the cursor is left on the latest movement.
    fichaLv.setIndexFieldNames(QStringLiteral("DATA;NPED"));
    fichaLv.last();
    return t;
}

double CarregaFinanceiroCl(db::Connection& conn, const QString& codigo, db::Query& fichaFin)
{
    AbreListaDeTrabalho(fichaFin, QStringLiteral("FICHACF"));
    db::Query q(&conn);
    q.setSql(QStringLiteral("select DATA, FILIAL, NPED, NREG, DESCRICAO, NDOCTO, DC, DTVENCTO, VALOR from CAIXA "
                            "where CLIFORN = :cod order by DATA, NREG"));
    q.setParam(QStringLiteral("cod"), codigo);
    double saldo = 0;
    Linha linha(fichaFin);
    // The balance stored in each row depends on the reading order, so the query's order and the
    // index set afterwards must stay the same (DATA, NREG). Otherwise the SALDO column would no
    // longer follow from the row above it.
    percorre(q, fichaFin, [&] {
        const bool credito = txt(q, "DC") == QLatin1String("C");
        const double valor = num(q, "VALOR");
        // Whatever is not marked "C" counts as a debit, and debits raise the balance: a debit of
        // 100 followed by a credit of 30 shows 100 and then 70.
        const double deb = credito ? 0 : valor;
        const double cred = credito ? valor : 0;
        saldo += deb - cred;
        linha("DATA", q[QStringLiteral("DATA")].value())("FILIAL", txt(q, "FILIAL"))("NPED", inteiro(q, "NPED"))(
            "NREG", inteiro(q, "NREG"))("DESCRICAO", txt(q, "DESCRICAO").left(60))("NDOCTO", txt(q, "NDOCTO"))(
            "DC", txt(q, "DC"))("DTVENCTO", q[QStringLiteral("DTVENCTO")].value())("DEB", deb)("CRED", cred)(
            "SALDO", saldo)
            .grava();
    });
    fichaFin.setIndexFieldNames(QStringLiteral("DATA;NREG"));
    fichaFin.first();
    return saldo;
}

void CriaListaReservas(db::MemDataSet& axReserva)
{
    // The fields are cleared so that a second load on the same dataset does not add the columns
    // twice.
    axReserva.close();
    axReserva.clearFields();
    using db::FieldType;
    axReserva.addField(QStringLiteral("dtped"), FieldType::DateTime);
    axReserva.addField(QStringLiteral("filial"), FieldType::String, 3);
    axReserva.addField(QStringLiteral("NPED"), FieldType::Integer);
    axReserva.addField(QStringLiteral("nbook"), FieldType::String, 6);
    axReserva.addField(QStringLiteral("title"), FieldType::String, 75);
    axReserva.addField(QStringLiteral("qtde"), FieldType::Integer);
    axReserva.addField(QStringLiteral("prunit"), FieldType::Float);
    axReserva.addField(QStringLiteral("op"), FieldType::String, 1);
    axReserva.addField(QStringLiteral("usuario"), FieldType::String, 10);
    // CarregaReservasCl does not fill this column, so it is null in the rows it appends.
    axReserva.addField(QStringLiteral("qtsep"), FieldType::Integer);
    axReserva.addField(QStringLiteral("DtPedFF"), FieldType::DateTime);
    axReserva.addField(QStringLiteral("Fornec"), FieldType::String, 6);
    axReserva.createDataSet();
}

TotaisReservas CarregaReservasCl(db::Connection& conn, const QString& codigo, db::MemDataSet& axReserva)
{
    CriaListaReservas(axReserva);
    // One template serves both sources: %1 is the item table, %2 the header's operation and %3 the
    // test for an item still reserved. A null QTBAIXA counts as nothing written off, so QTDE 5
    // gives ABERTA 5.
    const QString itens = QStringLiteral(
        "select h.DTPED, h.FILIAL, h.NPED, h.OP, h.USUARIO, i.NREG, i.NBOOK, i.QTDE - coalesce(i.QTBAIXA, 0) as ABERTA, "
        "i.PRUNIT from CTRPED h join %1 i on i.NPED = h.NPED where h.CLIFORN = :cod and h.OP = '%2' and %3");
    const QString reservados =
        itens.arg(QStringLiteral("RESERVA"), QStringLiteral("R"), QStringLiteral("(i.BAIXA is null or i.BAIXA = '')")) +
        QStringLiteral(" union all ") +
        itens.arg(QStringLiteral("ORC"), QStringLiteral("O"), QStringLiteral("i.BAIXA = 'R'"));
    // Each reserved product with its description and the first open, sent supplier
    // order that carries it (date and the supplier's short name).
    db::Query q(&conn);
    // The row_number keeps a single supplier order per product (ORDEM = 1). If a product on two
    // open orders matched both, its reservation would be listed twice and its quantity and value
    // added twice. The left join keeps reserved products that no supplier order carries; their
    // date and supplier come out empty.
    q.setSql(QStringLiteral(
                 "select r.*, l.AUTHOR, l.TITLE, l.EDITION, ff.DTPED as DTPEDFF, ff.SHORTN as FORNEC from (") +
             reservados +
             QStringLiteral(
                 ") r left join LIVROS l on l.NBOOK = r.NBOOK left join ("
                 "select p.NBOOK, h.DTPED, f.SHORTN, row_number() over (partition by p.NBOOK order by h.DTPED, h.NPED) "
                 "as ORDEM from CTRPED h join PEDFOR p on p.NPED = h.NPED join CLIFORN f on f.CODIGO = h.CLIFORN and "
                 "f.TIPO = 'F' where h.ENV = 'E' and (p.BAIXA is null or p.BAIXA = '')) ff on ff.NBOOK = r.NBOOK and "
                 "ff.ORDEM = 1 order by r.DTPED, r.NPED, r.NREG"));
    q.setParam(QStringLiteral("cod"), codigo);
    TotaisReservas t;
    Linha linha(axReserva);
    percorre(q, axReserva, [&] {
        const int aberta = inteiro(q, "ABERTA");
        const double prunit = num(q, "PRUNIT");
        linha("DTPED", q[QStringLiteral("DTPED")].value())("FILIAL", txt(q, "FILIAL"))("NPED", inteiro(q, "NPED"))(
            "NBOOK", txt(q, "NBOOK"))("OP", txt(q, "OP"))("USUARIO", txt(q, "USUARIO"))("PRUNIT", prunit)(
            "QTDE", aberta)("TITLE", Bib::MontaDescricao(txt(q, "AUTHOR"), txt(q, "TITLE"), txt(q, "EDITION"), QString()).left(75))(
            "DTPEDFF", q[QStringLiteral("DTPEDFF")].value())("FORNEC", txt(q, "FORNEC"))
            .grava();
        t.qtde += aberta;
        t.valor += aberta * prunit;
    });
    axReserva.first();
    return t;
}

TotaisProdutosFF CarregaProdutosFF(db::Connection& conn, const QString& codigo, const QDate& inicio,
                                   db::Query& fichaLv)
{
    AbreListaDeTrabalho(fichaLv, QStringLiteral("FICHACL"));
    db::Query q(&conn);
    // LIVROS is joined strictly here: an item whose product has no row there is neither listed nor
    // counted.
    q.setSql(QStringLiteral(
        "select c.DTPED, c.FILIAL, c.FPG, c.NPED, c.USUARIO, c.VENDEDOR, c.NF, c.BX, m.NBOOK, m.QTDE, m.OP, "
        "m.OPANT, m.PRUNIT, m.QTBAIXA, m.BAIXA, l.TITLE, l.AUTHOR, l.EDITION "
        "from CTR c join MOVFOR m on m.NPED = c.NPED join LIVROS l on l.NBOOK = m.NBOOK "
        "where c.CLIFORN = :cod and c.DTPED > :inicio and c.TIPO = 'F' order by c.DTPED, c.NPED, m.NREG"));
    q.setParam(QStringLiteral("cod"), codigo);
    q.setParam(QStringLiteral("inicio"), inicio);
    TotaisProdutosFF t;
    Linha linha(fichaLv);
    percorre(q, fichaLv, [&] {
        const QString op = txt(q, "OP").trimmed();
        const int qtde = inteiro(q, "QTDE");
        const int qtbaixa = inteiro(q, "QTBAIXA");
        const double prunit = num(q, "PRUNIT");
        gravaProduto(linha, q, OperacaoFichaFF(op, txt(q, "OPANT"), txt(q, "BAIXA"), txt(q, "BX"), txt(q, "FPG"),
                                              inteiro(q, "NF")));
        // Open quantity as on the customer card: 20 received, 5 written off, at 10.00 gives 15
        // units and 150.00. Operation "5" goes to consignment, "6" and "M" to purchases, and the
        // others are only listed.
        const int aberta = qtde - qtbaixa;
        if (op == QLatin1String("5")) {
            t.qtConsig += aberta;
            t.consig += aberta * prunit;
        } else if (op == QLatin1String("6") || op == QLatin1String("M")) {
            t.qtCompras += aberta;
            t.compras += aberta * prunit;
        }
    });
    fichaLv.setIndexFieldNames(QStringLiteral("DATA;NPED"));
    fichaLv.last();
    return t;
}

QString GravaObservacaoCl(db::Connection& conn, const QString& codigo, const QString& nota, const QString& usuario,
                          const QDateTime& quando, bool* gravou)
{
    const QString cabeca = quando.toString(QStringLiteral("dd/MM/yy hh:mm")) + QStringLiteral("  Operador: ") +
                           usuario + QStringLiteral("\r\n") + nota + QStringLiteral("\r\n");
    db::Transaction t(conn);
    // Prepended in the statement: a note another workstation adds meanwhile stays.
    const int n = conn.exec(QStringLiteral("update CLIFORN set OBS = ? || coalesce(OBS, '') where CODIGO = ? and "
                                           "TIPO = 'C'"),
                            {cabeca, codigo});
    // Read back inside the same transaction, so the answer is the whole stored history, including
    // notes recorded elsewhere that the caller has not seen.
    const QString obs =
        n == 1 ? conn.scalar(QStringLiteral("select OBS from CLIFORN where CODIGO = ? and TIPO = 'C'"), {codigo})
                     .toString()
               : QString();
    if (n == 1)
        t.commit();
    // Set only after the commit: when the commit throws, the caller's flag is not turned to true.
    if (gravou)
        *gravou = n == 1;
    return obs;
}

} // namespace nvx::parties
