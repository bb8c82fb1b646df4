/*
 * Shares out a branch's stock of workbooks among the open items of its school quotes and follows
 * the result up to the sale. The table apostilas is the shared state: GeraRelatorioApostilas
 * replaces the branch's rows, and HoraRelatorioApostilas tells when that was last done. AbreAtPed
 * adds the rows up per order as the separated quantity and grades how far the order can be served.
 * BaixaApostilasVendidas removes an order's rows once it is sold.
 */
#include "consignment/schools/apostilas.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_geracao.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace nvx::consignment {

namespace {

// An open workbook item of a school quote with the branch's stock of its product.
struct ItemApostila {
    qint64 nreg = 0;
    int nped = 0;
    QString nbook, cliforn, publisher, shortn, isbn, title;
    // Quantity ordered less quantity settled; the query lets through only items where this is
    // above 0.
    int aberto = 0;
    // The product's whole stock in the branch, repeated on each of its items, and not a share for
    // this one.
    int disp = 0;
    QVariant dtped;
};

QString textoApostila(db::Query& q, const char* campo)
{
    return q[QString::fromLatin1(campo)].asString();
}

// The released, reserved and still open items of the branch's school quotes whose
// product is a workbook (section "4"), by product, then authorisation, then item.
std::vector<ItemApostila> leItensApostilas(db::Connection& c, const QString& filial)
{
    db::Query q(&c);
    // The sort order is part of the contract: GeraRelatorioApostilas needs the items of a product
    // next to each other, and within it the earlier authorisation is served first, with nreg
    // settling ties. A workbook whose publisher is not registered stays, without a short name,
    // because cliforn is left joined.
    q.setSql(QStringLiteral(
        "select o.nreg, o.nped, o.nbook, coalesce(o.qtde,0) - coalesce(o.qtbaixa,0) as aberto, c.cliforn, c.filial, "
        "c.dtped, lv.publisher, lv.isbn1, lv.title, lv.author, lv.edition, lv.ano, f.shortn, "
        "(select sum(e.disp) from estoque e where e.nbook = o.nbook and e.filial = :estoque) as disp "
        "from orc o join ctrped c on c.nped = o.nped join livros lv on lv.nbook = o.nbook "
        "left join cliforn f on f.codigo = lv.publisher and f.tipo = 'F' "
        "where c.instituicao is not null and c.instituicao <> '' and o.env = :liberado and o.baixa = 'R' "
        "and coalesce(o.qtde,0) > coalesce(o.qtbaixa,0) and lv.cst = '4' and c.filial = :filial "
        "order by o.nbook, c.dtautoriza, o.nreg"));
    // The stock subquery and the quote filter take the same branch, so a quote is served only from
    // its own branch's stock.
    q.setParam(QStringLiteral("estoque"), filial);
    q.setParam(QStringLiteral("liberado"), true);
    q.setParam(QStringLiteral("filial"), filial);
    q.open();
    std::vector<ItemApostila> itens;
    for (; !q.eof(); q.next()) {
        ItemApostila i;
        i.nreg = q[QStringLiteral("nreg")].value().toLongLong();
        i.nped = q[QStringLiteral("nped")].asInteger();
        i.nbook = textoApostila(q, "nbook");
        // A quote of a branch (a branch's party code) is named by the branch.
        const QString cliforn = textoApostila(q, "cliforn").trimmed();
        i.cliforn = Bib::CodigoDeFilial(cliforn) ? textoApostila(q, "filial") : cliforn;
        i.publisher = textoApostila(q, "publisher");
        i.shortn = textoApostila(q, "shortn");
        i.isbn = textoApostila(q, "isbn1");
        i.title = Bib::TituloComposto(textoApostila(q, "title"), textoApostila(q, "author"), textoApostila(q, "edition"),
                                 textoApostila(q, "ano"));
        i.aberto = q[QStringLiteral("aberto")].asInteger();
        i.disp = q[QStringLiteral("disp")].asInteger();
        i.dtped = q[QStringLiteral("dtped")].value();
        itens.push_back(std::move(i));
    }
    return itens;
}

} // namespace

QDateTime HoraRelatorioApostilas(db::Connection& c, const QString& filial)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select max(hora) as hora from apostilas where filial = :filial"));
    q.setParam(QStringLiteral("filial"), filial);
    q.open();
    // max() over no rows still returns one row, holding null, so the null test is what catches a
    // branch without a report; the result is then an invalid QDateTime. The rows of one run share
    // their time, so the maximum is the time of that run.
    return q.isEmpty() || q[QStringLiteral("hora")].isNull() ? QDateTime() : q[QStringLiteral("hora")].asDateTime();
}

GeracaoApostilas GeraRelatorioApostilas(db::Connection& c, const QString& filial)
{
    return Bib::ExecutaGeracao<GeracaoApostilas>(c, [&](GeracaoApostilas& g) {
        // The branch's report lock. SQLite's write transaction already lets one
        // workstation in at a time; PostgreSQL tells the second one at once.
        if (c.backend() == db::Backend::PostgreSQL)
            c.exec(QStringLiteral("select filial from empresa where filial = ? for update nowait"), {filial});
        // Deleted before anything is read: a sale of one of the quotes, which removes
        // its rows in its own transaction, is waited for, and its stock then read.
        c.exec(QStringLiteral("delete from apostilas where filial = ?"), {filial});
        const std::vector<ItemApostila> itens = leItensApostilas(c, filial);
        // The early return leaves g.linhas and g.hora untouched; the message in g.erro tells the
        // caller why.
        if (itens.empty()) {
            g.erro = QStringLiteral("Não existem apostilas a atender");
            return;
        }
        // Taken once, from the server, so that all rows of the run carry the same time whatever
        // the workstation's clock says.
        const QDateTime agora = core::TDataHoraServidor(c).pegaDataHora();
        const QString insere = QStringLiteral(
            "insert into apostilas (nreg, nped, cliforn, nbook, publisher, shortn, isbn, title, qtde, hora, dtped, filial) "
            "values (?,?,?,?,?,?,?,?,?,?,?,?)");
        QString produto;
        // Stock of the current product not yet given to an item.
        int livre = 0;
        for (const ItemApostila& i : itens) {
            // A new product starts again from its own stock. This works only because the items
            // come sorted by product; an unsorted list would hand out the same stock twice.
            if (i.nbook != produto) {
                produto = i.nbook;
                livre = i.disp;
            }
            // Items left without stock get no row, so g.linhas counts rows written and not items
            // read.
            if (livre <= 0 || i.aberto <= 0)
                continue;
            // An item may be served in part. With 10 in stock and open quantities of 6, 3 and 5,
            // the rows get 6, 3 and 1, and a fourth item gets none.
            const int q = std::min(livre, i.aberto);
            c.exec(insere, {i.nreg, i.nped, i.cliforn, i.nbook, i.publisher, i.shortn, i.isbn, i.title, q, agora, i.dtped,
                            filial});
            livre -= q;
            ++g.linhas;
        }
        // Set even if no item found stock; g.linhas is then 0.
        g.hora = agora;
    });
}

// Grades an order: 0 nothing to serve, 1 below half, 2 from half, 3 complete. Settled, tqtnat and
// separated quantities count together against the ordered one. For 20 ordered, 4 settled and 5
// separated it is 45 percent, grade 1; with 6 separated it is 50, grade 2.
int ClasseAtendimento(int tqtde, int tqtbaixa, int tqtnat, int tqtsep)
{
    // Without separated workbooks the grade is 0 however much is settled. The test on tqtde also
    // keeps the division below from dividing by zero.
    if (tqtsep < 1 || tqtde <= 0)
        return 0;
    // The percentage is rounded to a whole number before it is compared, so 249 of 250, 99.6
    // percent, already counts as complete.
    const double p = Bib::Arredonda(0, double(tqtbaixa + tqtnat + tqtsep) / tqtde * 100.0);
    if (p >= 100)
        return 3;
    if (p >= 50)
        return 2;
    // A share that rounds to zero, such as 1 of 300, gets 0 and not 1.
    return p <= 0 ? 0 : 1;
}

void AbreAtPed(db::Connection& c, const QString& filial, db::MemDataSet& lista)
{
    // The columns both parts give, the party's and the sums apart.
    const QString cabecalho = QStringLiteral(
        "c.nped, c.dtped, cl.nome, cl.fj, c.vendedor, c.nsite, c.stsite, c.instituicao, c.vlped, c.fpg, c.entrega, "
        "c.autoriza, c.conf, c.transp, c.aluno, "
        "(select sum(a.qtde) from apostilas a where a.nped = c.nped and a.filial = :filial) as tqtsep");
    db::Query q(&c);
    // The first part takes customer orders of this branch, with their items in orc. The second
    // takes orders other branches placed with this one, where c.cliforn is the branch asked for
    // and c.filial the party shown, with items in pedfil. The env values differ, so no order comes
    // twice and "union all" suffices. Both parts must keep the same column order; "order by 1"
    // sorts by nped, the first column of the shared header, which the one arg() puts in both
    // places.
    q.setSql(QStringLiteral(
                 "select %1, c.cliforn as cliforn, "
                 "(select sum(o.qtde) from orc o where o.nped = c.nped and o.env = :liberado) as tqtde, "
                 "(select sum(o.qtbaixa) from orc o where o.nped = c.nped) as tqtbaixa, "
                 "(select sum(coalesce(o.qtde,0) - coalesce(o.qtbaixa,0)) from orc o where o.nped = c.nped "
                 "and o.baixa in ('E','C')) as tqtnat "
                 "from ctrped c join cliforn cl on cl.codigo = c.cliforn and cl.tipo = 'C' "
                 "where c.env = 'P' and c.filial = :filial and exists (select 1 from orc o where o.nped = c.nped and o.env = :liberado) "
                 "union all "
                 "select %1, c.filial as cliforn, "
                 "(select sum(p.qtde) from pedfil p where p.nped = c.nped) as tqtde, "
                 "(select sum(p.qtbaixa) from pedfil p where p.nped = c.nped) as tqtbaixa, 0 as tqtnat "
                 "from ctrped c join cliforn cl on cl.codigo = c.filial and cl.tipo = 'X' "
                 "where c.env = 'E' and c.cliforn = :filial and exists (select 1 from pedfil p where p.nped = c.nped) "
                 "order by 1")
                 .arg(cabecalho));
    q.setParam(QStringLiteral("filial"), filial);
    q.setParam(QStringLiteral("liberado"), true);
    q.open();

    // The fields are dropped and defined afresh, so the list can be filled again by a later call;
    // its earlier rows are lost.
    lista.close();
    lista.clearFields();
    using db::FieldType;
    // The text and integer names here are repeated in the copy loop below. A new column must be
    // added to both lists and to both parts of the query.
    for (const char* n : {"cliforn", "nome", "fj", "vendedor", "instituicao", "fpg", "autoriza", "conf", "transp"})
        lista.addField(QString::fromLatin1(n), FieldType::String, 60);
    // perc is missing from the copy loop because it is worked out there and not read from the
    // query.
    for (const char* n : {"nped", "nsite", "stsite", "entrega", "aluno", "TQTDE", "TQTBAIXA", "TQTNAT", "TQTSEP", "perc"})
        lista.addField(QString::fromLatin1(n), FieldType::Integer);
    lista.addField(QStringLiteral("dtped"), FieldType::Date);
    lista.addField(QStringLiteral("vlped"), FieldType::Currency);
    lista.createDataSet();
    for (; !q.eof(); q.next()) {
        lista.append();
        for (const char* n : {"cliforn", "nome", "fj", "vendedor", "instituicao", "fpg", "autoriza", "conf", "transp"})
            lista[QString::fromLatin1(n)] = q[QString::fromLatin1(n)].asString().trimmed();
        for (const char* n : {"nped", "nsite", "stsite", "entrega", "aluno", "TQTDE", "TQTBAIXA", "TQTNAT", "TQTSEP"})
            lista[QString::fromLatin1(n)] = q[QString::fromLatin1(n)].asInteger();
        lista[QStringLiteral("dtped")] = q[QStringLiteral("dtped")].asDate();
        lista[QStringLiteral("vlped")] = q[QStringLiteral("vlped")].asCurrency();
        // Despite its name, perc holds the grade from 0 to 3. It is computed from the list's own
        // fields, so it must come after they are copied.
        lista[QStringLiteral("perc")] =
            ClasseAtendimento(lista[QStringLiteral("TQTDE")].asInteger(), lista[QStringLiteral("TQTBAIXA")].asInteger(),
                              lista[QStringLiteral("TQTNAT")].asInteger(), lista[QStringLiteral("TQTSEP")].asInteger());
        lista.post();
    }
    // Appending leaves the list on its last row; the caller gets it on the first.
    lista.first();
}

void BaixaApostilasVendidas(db::Connection& c, int nped, const QString& nf, const QString& serie, const QString& tpnf)
{
    // Runs for every order, also those the site does not know, and in whatever branch the rows
    // were made. Delete and update open no transaction of their own, so the caller's must cover
    // them together with the sale.
    c.exec(QStringLiteral("delete from apostilas where nped = ?"), {nped});
    db::Query q(&c);
    q.setSql(QStringLiteral("select nsite, env, vendedor from ctrped where nped = :nped"));
    q.setParam(QStringLiteral("nped"), nped);
    q.open();
    // An order that does not exist or has no positive site number ends here, without a status
    // change or log entry.
    if (q.isEmpty() || q[QStringLiteral("nsite")].asInteger() <= 0)
        return;
    // The status depends on env as it stands now, so the caller must have updated the order before
    // this call. The same number goes to the order and to the log, which keeps the two in step.
    const int status = q[QStringLiteral("env")].asString().trimmed() == QLatin1String("F") ? 99 : 97;
    c.exec(QStringLiteral("update ctrped set stsite = ? where nped = ?"), {status, nped});
    Bib::GravaLogSite(status, q[QStringLiteral("nsite")].asInteger(), nped, nf, serie, tpnf,
                      q[QStringLiteral("vendedor")].asString());
}

} // namespace nvx::consignment
