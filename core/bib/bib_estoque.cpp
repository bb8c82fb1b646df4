/*
 * Keeps the stock row of a book in a branch and answers questions about it. The Recalcula routines
 * flag rows with plain SQL statements, while GravaEstoque edits one row through the shared dataset
 * DM->Est and then clears its marketplace columns. Both ways create a missing row from the same
 * list of quantity columns and stamp it with the server time. The reading side sums what older
 * orders still hold, finds the shelf location and builds the short stock text. DM->Est and
 * DM->ChQtAnt are shared, so a call that uses one closes the result open in it.
 */
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_sql.h"
#include "core/bib/bib_datas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/sqlparams.h"

using nvx::core::DM;
using nvx::core::principal;
using nvx::db::DataSet;
using nvx::db::Query;

namespace Bib {

namespace {

// Quantity columns that a new row starts with at 0. Three routines create rows from this list, so
// a column added here is zeroed in all of them; the names go straight into SQL text and must be
// columns of ESTOQUE.
const char* const Quantidades[] = {"DISP", "RESERVA", "QTPED", "EXAME", "CONSIG", "DP", "EV", "QTSEP"};

// Runs one of the sums of QtdeComprometida; the SQL must name its result qt and take the four
// parameters set here. A negative sum counts as 0, so it cannot lower the others: 5, -2 and 3 add
// up to 8, not 6.
int soma(Query& q, const QString& sql, const QString& nbook, int nped, const QDateTime& data)
{
    q.close();
    q.setSql(sql);
    q.setParam(QStringLiteral("nbook"), nbook);
    q.setParam(QStringLiteral("filial"), principal().vFilial);
    q.setParam(QStringLiteral("nped"), nped);
    q.setParam(QStringLiteral("dtautoriza"), data);
    q.open();
    const int qt = q.isEmpty() ? 0 : q[QStringLiteral("qt")].asInteger();
    q.close();
    return qt > 0 ? qt : 0;
}

void abreEst(const QString& nbook, const QString& filial)
{
    Query& est = DM->Est;
    est.close();
    est.setSql(QStringLiteral("select * from estoque where (nbook=:nbook) and (filial=:filial)"));
    est.setParam(QStringLiteral("nbook"), nbook);
    est.setParam(QStringLiteral("filial"), filial);
    est.open();
}

} // namespace

void RecalculaEstoque(const QString& nbook, const QString& di)
{
    RecalculaEstoque(DM->connection(), nbook, di);
}

void RecalculaEstoque(nvx::db::Connection& c, const QString& nbook, const QString& di)
{
    // On a connection other than the program's the time is read through that same connection, so a
    // thread does not share DM's. Testing DM first keeps the comparison from following a null
    // pointer.
    const QDateTime quando =
        DM && &c == &DM->connection() ? DataHoraServidor() : nvx::core::TDataHoraServidor(c).pegaDataHora();
    const QString marca = QStringLiteral("update estoque set dtatu=?, atualizar='S' where nbook=?");
    // The count of changed rows doubles as the existence test: above 0 the book has a row in some
    // branch, and none is created here even if the working branch lacks one.
    if (c.exec(marca, {quando, nbook}) > 0)
        return;
    QStringList colunas{QStringLiteral("NBOOK"), QStringLiteral("FILIAL"), QStringLiteral("DI"),
                        QStringLiteral("DTATU"), QStringLiteral("ATUALIZAR")};
    QVariantList valores{nbook, principal().vFilial, di, quando, QStringLiteral("S")};
    for (const char* q : Quantidades) {
        colunas << QString::fromLatin1(q);
        valores << 0;
    }
    // Another workstation may create the row between the two statements: then it is
    // left as it is and flagged like any other.
    if (c.exec(QStringLiteral("insert into estoque (%1) values (%2) on conflict (nbook, filial) do nothing")
                   .arg(colunas.join(QLatin1Char(',')),
                        QStringList(colunas.size(), QStringLiteral("?")).join(QLatin1Char(','))),
               valores)
        == 0)
        c.exec(marca, {quando, nbook});
}

void RecalculaEstoqueFornecedor(nvx::db::Connection& c, const QString& fornecedor)
{
    const QDateTime quando = DataHoraServidor();
    const QString livros = QStringLiteral("select NBOOK from LIVROS where PUBLISHER = ? or SUPPLIER = ?");
    // The update comes first, so it touches only rows that already exist; those inserted below
    // carry their flag and stamp from the start.
    c.exec(QStringLiteral("update ESTOQUE set DTATU = ?, ATUALIZAR = 'S' where NBOOK in (") + livros + QLatin1Char(')'),
           {quando, fornecedor, fornecedor});
    QStringList colunas, zeros;
    for (const char* q : Quantidades) {
        colunas << QString::fromLatin1(q);
        zeros << QStringLiteral("0");
    }
    // The "not exists" looks at every branch, so a book stocked only elsewhere gets no row in the
    // working branch, as in RecalculaEstoque. The zeros are literals because the rows come from a
    // select over LIVROS.
    c.exec(QStringLiteral("insert into ESTOQUE (NBOOK, FILIAL, DI, DTATU, ATUALIZAR, %1) select L.NBOOK, ?, L.DI, ?, 'S', "
                          "%2 from LIVROS L where (L.PUBLISHER = ? or L.SUPPLIER = ?) and not exists "
                          "(select 1 from ESTOQUE E where E.NBOOK = L.NBOOK) on conflict (NBOOK, FILIAL) do nothing")
               .arg(colunas.join(QLatin1Char(',')), zeros.join(QLatin1Char(','))),
           {principal().vFilial, quando, fornecedor, fornecedor});
}

void GravaEstoque(const QString& nbook, const QString& filial, const QString& di, const QString& coluna, int qtde)
{
    abreEst(nbook, filial);
    Query& est = DM->Est;
    // An existing row keeps its DI and its other quantities; di is used only for a new row.
    if (est.isEmpty()) {
        est.append();
        est[QStringLiteral("NBOOK")] = nbook;
        est[QStringLiteral("FILIAL")] = filial;
        est[QStringLiteral("DI")] = di;
        for (const char* q : Quantidades)
            est[QString::fromLatin1(q)] = 0;
    } else {
        est.edit();
    }
    est[coluna] = qtde;
    est[QStringLiteral("DTATU")] = DataHoraServidor();
    est[QStringLiteral("ATUALIZAR")] = QStringLiteral("S");
    est.post();
    est.close();
    // Runs after the post because its update looks for the row in the table by book and branch,
    // and a new row is not there earlier.
    LimpaMarketplacesEstoque(nbook, filial);
}

QStringList CodigosMarketplace()
{
    return CodigosMarketplace(DM->connection());
}

QStringList CodigosMarketplace(nvx::db::Connection& conexao)
{
    QStringList codigos;
    try {
        Query q(&conexao);
        q.setSql(QStringLiteral("select distinct cod_mp from tab_mp"));
        q.open();
        for (; !q.eof(); q.next())
            codigos << q.field(0).asString().trimmed();
    } catch (const nvx::db::DbError&) {
        // An unreadable TAB_MP counts as no marketplaces, so LimpaMarketplacesEstoque then leaves
        // the row alone instead of failing.
        return {};
    }
    if (codigos.isEmpty())
        return codigos;
    // A code is a column of ESTOQUE added for its marketplace: a code that names no
    // column, is no plain identifier or names one of the table's own columns (DISP,
    // RESERVA...) is left out, so that no statement fails on it or clears stock.
    const QStringList colunas = conexao.columnNames(QStringLiteral("ESTOQUE"));
    const nvx::db::TableDef* declarada = conexao.schema() ? conexao.schema()->findTable(QStringLiteral("ESTOQUE")) : nullptr;
    // Duplicates are dropped without regard to case: ML and ml would be one column, and an update
    // may not set a column twice.
    QStringList validos;
    for (const QString& mp : codigos)
        if (nvx::db::isPlainIdentifier(mp) && colunas.contains(mp.toUpper()) && !(declarada && declarada->findColumn(mp))
            && !validos.contains(mp, Qt::CaseInsensitive))
            validos << mp;
    return validos;
}

void LimpaMarketplacesEstoque(const QString& nbook, const QString& filial)
{
    LimpaMarketplacesEstoque(nbook, filial, CodigosMarketplace());
}

void LimpaMarketplacesEstoque(const QString& nbook, const QString& filial, const QStringList& codigos)
{
    QStringList colunas;
    for (const QString& mp : codigos)
        // Codes come from CodigosMarketplace; a plain identifier is checked again
        // because it goes into the statement's text.
        if (nvx::db::isPlainIdentifier(mp))
            colunas << mp + QStringLiteral("=null");
    if (colunas.isEmpty())
        return;
    DM->connection().exec(QStringLiteral("update estoque set %1 where (nbook=?) and (filial=?)").arg(colunas.join(QLatin1Char(','))),
                          {nbook, filial});
}

// Adds three sums of qtde less qtbaixa: an item of 10 with 4 in qtbaixa counts 6. The date test is
// strict, so an order authorised exactly at data is left out, and so is one without a date, since
// a comparison with null is not true. The first two sums match the working branch with the order's
// filial, the third with its cliforn.
int QtdeComprometida(const QString& nbook, int npedExcluido, const QDateTime& data)
{
    Query& q = DM->ChQtAnt;
    // Quote and order items held for orders on their way.
    int total = soma(q,
                     QStringLiteral("select sum(orc.qtde-coalesce(orc.qtbaixa,0)) as qt from orc"
                                    " inner join ctrped on orc.nped=ctrped.nped"
                                    " where (orc.nbook=:nbook) and (orc.baixa='R') and (ctrped.filial=:filial)"
                                    " and (ctrped.env='P') and (ctrped.dtautoriza<:dtautoriza)"
                                    " and (ctrped.nped<>:nped)"),
                     nbook, npedExcluido, data);
    // Open reservations.
    total += soma(q,
                  QStringLiteral("select sum(reserva.qtde-coalesce(reserva.qtbaixa,0)) as qt from reserva"
                                 " inner join ctrped on reserva.nped=ctrped.nped"
                                 " where (reserva.nbook=:nbook) and ((reserva.baixa is null) or (reserva.baixa=''))"
                                 " and (ctrped.filial=:filial) and (ctrped.env='E') and (ctrped.dtautoriza<:dtautoriza)"
                                 " and (ctrped.nped<>:nped)"),
                  nbook, npedExcluido, data);
    // Open orders of this branch to another.
    total += soma(q,
                  QStringLiteral("select sum(pedfil.qtde-coalesce(pedfil.qtbaixa,0)) as qt from pedfil"
                                 " inner join ctrped on pedfil.nped=ctrped.nped"
                                 " where (pedfil.nbook=:nbook) and ((pedfil.baixa is null) or (pedfil.baixa=''))"
                                 " and (ctrped.cliforn=:filial) and (ctrped.env='E') and (ctrped.dtautoriza<:dtautoriza)"
                                 " and (ctrped.nped<>:nped)"),
                  nbook, npedExcluido, data);
    return total;
}

// Moves the shared DM->Est to this row and leaves it open; BuscaLocalEstoque has its own query and
// does not disturb it.
QString LocalEstoque(const QString& nbook)
{
    abreEst(nbook, principal().vFilial);
    return DM->Est.isEmpty() ? QString() : DM->Est[QStringLiteral("LOCEST")].asString();
}

QString BuscaLocalEstoque(const QString& nbook)
{
    Query q(&DM->connection());
    q.setSql(QStringLiteral("select locest from estoque where (nbook=:nbook) and (filial=:filial)"));
    q.setParam(QStringLiteral("nbook"), nbook);
    q.setParam(QStringLiteral("filial"), principal().vFilial);
    q.open();
    return q.recordCount() == 1 ? q[QStringLiteral("locest")].asString() : QString();
}

QString TextoEstoque()
{
    DataSet& lv = DM->LvEst;
    if (!lv.active() || lv.isEmpty())
        return QString();
    QString texto;
    const QString local = lv[QStringLiteral("locest")].asString();
    if (!local.isEmpty())
        texto = QStringLiteral("Local: ") + local;
    return texto
           + QuantidadesEstoque([&lv](const char* coluna) { return lv[QString::fromLatin1(coluna)].asInteger(); });
}

QString QuantidadesEstoque(const std::function<int(const char*)>& qt, bool milhares)
{
    auto numero = [milhares](int n) { return milhares ? nvx::formatMoney(n, 0) : QString::number(n); };
    QString texto;
    if (FlagEmpresa("SODISP")) {
        // Reservations are taken off the stock: 7 with 3 reserved shows " Disp:4", while 3 with 7
        // reserved shows nothing.
        const int livre = qt("disp") - qt("reserva");
        if (livre > 0)
            texto += QStringLiteral(" Disp:") + numero(livre);
        return texto;
    }
    struct Parte {
        const char* rotulo;
        const char* coluna;
    };
    const bool consignacao = FlagEmpresa("MOSTRARCSG");
    for (const Parte& p : {Parte{" Disp:", "disp"}, Parte{" Exa:", "exame"}, Parte{" Cgr:", "ev"},
                           Parte{" Res:", "reserva"}, Parte{" Ped:", "qtped"}, Parte{" Csg:", "consig"},
                           Parte{" Dp:", "dp"}}) {
        if (qstrcmp(p.coluna, "consig") == 0 && !consignacao)
            continue;
        // Only 0 is left out, a negative count is printed: disp 5, exame 0 and qtped -2 alone give
        // " Disp:5 Ped:-2".
        if (const int n = qt(p.coluna))
            texto += QString::fromLatin1(p.rotulo) + numero(n);
    }
    return texto;
}

int RecompoePosicaoCorte(nvx::db::Connection& conexao, const QString& filial, const QString& nbook)
{
    // A correlated sum over the holders of the row being updated; coalesce turns the null of a row
    // without holders into 0.
    const auto soma = [](const char* op) {
        return QStringLiteral("coalesce((select sum(d.qtde) from est_corte_csg d where d.filial = est_corte.filial and "
                              "d.nbook = est_corte.nbook and d.op = '%1'), 0)")
            .arg(QLatin1String(op));
    };
    // sdant repeats both sums instead of reading exame and consig, because the expressions of an
    // update see the row's old values. With disp 10, outs 2, customers 3 and suppliers 4 it
    // becomes 11.
    const QString sql = QStringLiteral("update est_corte set exame = %1, consig = %2, sdant = coalesce(disp, 0) + "
                                       "coalesce(outs, 0) + %1 - %2 where ")
                            .arg(soma("1"), soma("2"));
    // Rows with both quantities at 0 or null are passed over here; the other form updates the
    // named row whatever it holds.
    if (filial.isEmpty() && nbook.isEmpty())
        return conexao.exec(sql + QStringLiteral("coalesce(exame, 0) <> 0 or coalesce(consig, 0) <> 0"));
    return conexao.exec(sql + QStringLiteral("filial = ? and nbook = ?"), {filial, nbook});
}

} // namespace Bib
