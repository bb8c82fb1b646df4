/*
 * Spends and books customer credit kept as rows of credcl, and handles the order work around it:
 * cancelling open entries, finding the budget behind an order, splitting item rows and undoing an
 * import. Credit is spent by closing open rows oldest number first, and a cash entry can be tied
 * to a spent row afterwards. Several writing steps come in two forms, one on the shared DM
 * connection that forwards to one taking the caller's connection. Other functions leave their
 * result in shared DM data sets, which the caller reads once the call returns. Steps that change
 * more than one row run in a transaction and report failure by throwing before the commit.
 */
#include "core/bib/bib_credito.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_sql.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/currency.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include <stdexcept>

using nvx::core::DM;
using nvx::core::principal;

namespace Bib {

namespace {

// One text for two moments: ChecaSaldoCredito shows it beforehand, and UtilizaCreditoCliente
// throws it when the rows run out during the write-off.
const QString kCreditoInsuficiente = QStringLiteral("Não existe crédito do cliente suficiente para esta operação");

// The -2 is the decimal place to round at, so 10.004 becomes 10.00. Amounts pass through here
// before they are compared or stored.
double centavos(double v)
{
    return Arredonda(-2, v);
}

// An order number typed as text; 0 when it is not a whole number.
int numeroPedido(const QString& nped)
{
    // Order numbers that fail to convert end up as 0 in the queries below, so the lookup runs with
    // number 0 instead of raising an error.
    int n = 0;
    return TentaConverteInteiro(nped, &n) ? n : 0;
}

// A table name cannot be a bound parameter, so it is pasted into the SQL text. Only names of this
// fixed list get through, trimmed and in upper case; any other throws std::invalid_argument before
// a statement is built.
QString tabelaDeItens(const QString& tabela)
{
    static const QStringList itens{QStringLiteral("MOVCLI"), QStringLiteral("MOVFOR"), QStringLiteral("MOVFIL"),
                                   QStringLiteral("RESERVA"), QStringLiteral("ORC"), QStringLiteral("PEDFOR"),
                                   QStringLiteral("PEDFIL")};
    const QString t = tabela.trimmed().toUpper();
    if (!itens.contains(t))
        throw std::invalid_argument(QStringLiteral("Tabela de itens inválida: %1").arg(tabela).toStdString());
    return t;
}

// One conditional write-off of an open credit row; a row that another workstation
// spent meanwhile fails the whole step.
void baixaCredito(nvx::db::Connection& c, const QString& sets, QVariantList valores, int nreg)
{
    // The list is a copy taken by value, and nreg goes last because its placeholder closes the
    // where clause. The count of changed rows must be exactly 1: baixa='N' and vlbaixa=0 no longer
    // match once the row is spent.
    valores << nreg;
    if (c.exec(QStringLiteral("update credcl set ") + sets + QStringLiteral(" where nreg=? and baixa='N' and vlbaixa=0"),
               valores)
        != 1)
        throw std::runtime_error("O crédito do cliente foi utilizado em outra estação. Refaça a operação.");
}

} // namespace

// Without open rows the sum is null, which converts to 0.0.
double SaldoCreditoCliente(const QString& cliforn)
{
    return DM->connection()
        .scalar(QStringLiteral("select sum(credito-vlbaixa) from credcl where cliforn=? and baixa='N'"), {cliforn})
        .toDouble();
}

// Adds only open type 'C' entries with one of the three listed payment forms; as with the credit
// balance, no rows gives 0.0.
double SaldoDevedorCliente(const QString& cliforn)
{
    return DM->connection()
        .scalar(QStringLiteral("select sum(vlpgto) from movfin where cliforn=? and tipo='C' and baixa='N'"
                               " and fpg in ('BR','RR','DC')"),
                {cliforn})
        .toDouble();
}

// Answers true when the payment set is not open, since there is nothing to check. The set is
// walked with its own cursor, so it is put back on the first row before the message appears.
bool ChecaSaldoCredito(double disponivel)
{
    nvx::db::DataSet& pg = DM->AxPgto;
    if (!pg.active())
        return true;
    bool ok = true;
    for (pg.first(); !pg.eof(); pg.next()) {
        // The margin of 0.01 absorbs floating-point residue: with 50.00 available, a line of 50.02
        // is refused.
        if (pg[QStringLiteral("TIPO")].asString() == QLatin1String("CL")
            && pg[QStringLiteral("VALOR")].asFloat() - disponivel > 0.01) {
            ok = false;
            break;
        }
    }
    pg.first();
    if (!ok)
        nvx::ui::error(kCreditoInsuficiente);
    return ok;
}

void UtilizaCreditoCliente(const QString& cliforn, const QString& nped, const QString& tipo, int nregfin, int nregcx,
                           double valor)
{
    UtilizaCreditoCliente(DM->connection(), cliforn, nped, tipo, nregfin, nregcx, valor);
}

// Consumes open credit rows in order until valor is covered. With 100.00 to spend and rows of
// 60.00 and 70.00, the first is closed whole, the second is closed at 40.00, and a new open row of
// 30.00 is created. If the rows do not cover the amount it throws before the commit. An amount of
// zero or less touches no row.
void UtilizaCreditoCliente(nvx::db::Connection& c, const QString& cliforn, const QString& nped, const QString& tipo,
                           int nregfin, int nregcx, double valor)
{
    nvx::db::Transaction t(c);
    nvx::db::Query q(&c);
    QString onde = QStringLiteral("vlbaixa=0 and baixa='N'");
    // Without an order number, all the customer's open rows are candidates; with one, the order
    // decides and cliforn is only written to the row created by a split.
    if (nped.trimmed().isEmpty()) {
        q.setSql(QStringLiteral("select * from credcl where cliforn=:c and ") + onde + QStringLiteral(" order by nped, nreg"));
        q.setParam(QStringLiteral("c"), cliforn);
    } else {
        onde += tipo == QLatin1String("O") ? QStringLiteral(" and tipo='O'") : QStringLiteral(" and tipo is null");
        q.setSql(QStringLiteral("select * from credcl where nped=:p and ") + onde + QStringLiteral(" order by nreg"));
        q.setParam(QStringLiteral("p"), numeroPedido(nped));
    }
    q.open();
    // Both sides are rounded to cents before comparing, so a stray fraction such as 10.004 against
    // a credit of 10.00 closes the row whole instead of splitting it.
    nvx::Currency resta = nvx::Currency::fromDouble(centavos(valor));
    // The order of these placeholders must match the value lists below: nregfin, nregcx, vlbaixa,
    // then credito for a split.
    const QString gasto = QStringLiteral("nregfin=?, nregcx=?, baixa='S', vlbaixa=?");
    for (q.first(); resta > nvx::Currency() && !q.eof(); q.next()) {
        const nvx::Currency credito = nvx::Currency::fromDouble(centavos(q[QStringLiteral("CREDITO")].asFloat()));
        const int nreg = q[QStringLiteral("NREG")].asInteger();
        if (resta >= credito) {
            baixaCredito(c, gasto, {nregfin, nregcx, credito.toDouble()}, nreg);
            resta -= credito;
            continue;
        }
        // Split: the row becomes the spent part, a new open row carries the rest.
        baixaCredito(c, gasto + QStringLiteral(", credito=?"), {nregfin, nregcx, resta.toDouble(), resta.toDouble()},
                     nreg);
        const QString antiga = q[QStringLiteral("DESCRICAO")].asString();
        // A remainder that is split again keeps its single "SALDO" prefix: "Troca" becomes "SALDO
        // - Troca" and stays so. The text is cut to 70 characters.
        const QString descricao =
            (antiga.startsWith(QLatin1String("SALDO")) ? antiga : QStringLiteral("SALDO - ") + antiga).left(70);
        // The new row number is taken on the same connection, so its counter stays locked until
        // this transaction ends. The row starts open, with vlbaixa 0 and baixa 'N', so a later
        // call can spend it.
        c.exec(QStringLiteral("insert into credcl (nreg, cliforn, nped, dtped, nf, vlnf, credito, vlbaixa, baixa,"
                              " usuario, filial, tipo, descricao) values (?,?,?,?,?,?,?,0,'N',?,?,?,?)"),
               {ProximoRegistro(c, QStringLiteral("CREDCL"), QStringLiteral("NREG")), cliforn,
                q[QStringLiteral("NPED")].value(), q[QStringLiteral("DTPED")].value(), q[QStringLiteral("NF")].asInteger(),
                q[QStringLiteral("VLNF")].value(), (credito - resta).toDouble(), q[QStringLiteral("USUARIO")].value(),
                q[QStringLiteral("FILIAL")].value(),
                tipo == QLatin1String("O") ? QVariant(QStringLiteral("O")) : QVariant(QMetaType(QMetaType::QString)),
                descricao});
        // The split covered the whole amount; zero ends the loop and passes the check after it.
        resta = nvx::Currency();
    }
    q.close();
    if (resta > nvx::Currency())
        throw std::runtime_error(kCreditoInsuficiente.toStdString());
    t.commit();
}

int GravaCaixaCredito(int nped, const QString& cliforn, const QString& nf, const QString& descricao,
                      const QString& filial, double valor)
{
    return GravaCaixaCredito(DM->connection(), nped, cliforn, nf, descricao, filial, valor);
}

// Inserts the cash entry and answers its NREG. An nf that is not a whole number leaves both the nf
// and ndocto columns null, through typed null values.
int GravaCaixaCredito(nvx::db::Connection& c, int nped, const QString& cliforn, const QString& nf,
                      const QString& descricao, const QString& filial, double valor)
{
    const QDate hoje = principal().fDataHoraServidor->pegaData();
    int numeroNF = 0;
    const bool temNF = TentaConverteInteiro(nf, &numeroNF);
    c.exec(QStringLiteral("insert into caixa (nped, dc, data, dtvencto, fpg, cliforn, nf, ndocto, descricao, filial,"
                          " valor, caixa) values (?,'C',?,?,'CL',?,?,?,?,?,?,?)"),
           {nped, QDateTime(hoje, QTime(0, 0)), hoje, cliforn, temNF ? QVariant(numeroNF) : QVariant(QMetaType(QMetaType::Int)),
            temNF ? QVariant(nf.trimmed()) : QVariant(QMetaType(QMetaType::QString)), descricao, filial,
            centavos(valor), principal().vNCaixa});
    // Must follow the insert directly and on the same connection, because it asks for the number
    // that insert generated.
    return c.lastInsertId(QStringLiteral("CAIXA"), QStringLiteral("NREG")).toInt();
}

void BaixaCreditoCaixa(int nregfin, double valor)
{
    BaixaCreditoCaixa(DM->connection(), nregfin, valor);
}

// Ties a spent credit to a new cash entry. The credit row is found by nregfin and amount, and the
// cash entry is written first because its number goes into the credit row.
void BaixaCreditoCaixa(nvx::db::Connection& c, int nregfin, double valor)
{
    nvx::db::Transaction t(c);
    nvx::db::Query q(&c);
    // Stored and requested amounts match within half a cent instead of by equality; among several
    // matches the lowest nreg is used.
    q.setSql(QStringLiteral("select * from credcl where nregfin=:r and abs(vlbaixa-:v)<0.005 order by nreg"));
    q.setParam(QStringLiteral("r"), nregfin);
    q.setParam(QStringLiteral("v"), centavos(valor));
    q.open();
    if (q.eof())
        throw std::runtime_error("Crédito do cliente não encontrado para a baixa no caixa.");
    const int nregcx = GravaCaixaCredito(c, q[QStringLiteral("NPED")].asInteger(), q[QStringLiteral("CLIFORN")].asString(),
                                         q[QStringLiteral("NF")].asString(), q[QStringLiteral("DESCRICAO")].asString(),
                                         q[QStringLiteral("FILIAL")].asString(), q[QStringLiteral("VLBAIXA")].asFloat());
    c.exec(QStringLiteral("update credcl set nregcx=?, baixa='S' where nreg=?"), {nregcx, q[QStringLiteral("NREG")].asInteger()});
    q.close();
    t.commit();
}

// Starts from TOTALNF of the current AuxCtr row, or 0 without one, and adds quantity times unit
// price of each AxExame row: 100.00 plus 2 at 15.00 gives 130.00. AxExame is left at its end.
double TotalPedidoExame()
{
    double total = DM->AuxCtr.active() && !DM->AuxCtr.isEmpty() ? DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat() : 0.0;
    nvx::db::DataSet& ex = DM->AxExame;
    if (ex.active())
        for (ex.first(); !ex.eof(); ex.next())
            total += ex[QStringLiteral("QTDE")].asFloat() * ex[QStringLiteral("PRUNIT")].asFloat();
    return total;
}

void CancelaBoletosPedido(const QString& nped, bool avulsos)
{
    TentaPasso([&] { CancelaBoletosPedido(DM->connection(), numeroPedido(nped), avulsos); });
}

// Marks the rows 'E' instead of deleting them; AbreMovFin leaves rows so marked out. The avulsos
// flag picks rows with no nominal, otherwise those with nominal 'UNICA'. Rows already settled are
// not touched.
void CancelaBoletosPedido(nvx::db::Connection& conexao, int nped, bool avulsos)
{
    conexao.exec(QStringLiteral("update movfin set baixa='E', ret=0 where nped=? and baixa='N' and fpg='BR' and ")
                     + (avulsos ? QStringLiteral("nominal is null") : QStringLiteral("nominal='UNICA'")),
                 {nped});
}

// Leaves DM->Fin open on the entries of the branch. A filled nsite takes priority and nped is then
// ignored, even when nothing is found.
void AbreMovFin(const QString& nped, const QString& nsite)
{
    nvx::db::Query& fin = DM->Fin;
    const QString base = QStringLiteral("select * from movfin where baixa<>'E' and filial=:f and ");
    // Closes and rebuilds the shared query for each attempt. The condition is appended after an
    // "and", so one containing "or" needs its own parentheses.
    const auto abre = [&](const QString& condicao, const QVariantMap& valores) {
        fin.close();
        fin.setSql(base + condicao);
        fin.setParam(QStringLiteral("f"), principal().vFilial);
        for (auto it = valores.begin(); it != valores.end(); ++it)
            fin.setParam(it.key(), it.value());
        fin.open();
    };
    if (!nsite.trimmed().isEmpty()) {
        abre(QStringLiteral("nsite=:s"), {{QStringLiteral("s"), numeroPedido(nsite)}});
        // Second attempt without the first two characters: "AB1234" reads as 0 the first time and
        // as 1234 here.
        if (fin.isEmpty())
            abre(QStringLiteral("nsite=:s"), {{QStringLiteral("s"), numeroPedido(nsite.trimmed().mid(2))}});
        return;
    }
    const QString orc = NumeroOrcamentoOrigem(nped);
    if (orc != QLatin1String("0"))
        abre(QStringLiteral("(norc=:o or nped=:p)"), {{QStringLiteral("o"), orc.toInt()}, {QStringLiteral("p"), numeroPedido(nped)}});
    else
        abre(QStringLiteral("nped=:p"), {{QStringLiteral("p"), numeroPedido(nped)}});
}

// Answers the number as text, with "0" meaning none; AbreMovFin tests for exactly that text.
QString NumeroOrcamentoOrigem(const QString& nped)
{
    nvx::db::Connection& c = DM->connection();
    const int n = numeroPedido(nped);
    nvx::db::Query ctr(&c);
    ctr.setSql(QStringLiteral("select usuario, cgr, cliforn, dtped from ctr where nped=:p"));
    ctr.setParam(QStringLiteral("p"), n);
    ctr.open();
    if (ctr.eof())
        return QStringLiteral("0");
    if (ctr[QStringLiteral("USUARIO")].asString().startsWith(QLatin1String("NVSINC"))) {
        nvx::db::Query fin(&c);
        // These orders are matched indirectly, by the same cgr and customer and an entry date
        // later than 15 days before the order: for an order of 20 March, after 5 March. Only a
        // single match is accepted; none or several give "0".
        fin.setSql(QStringLiteral("select norc from movfin where cgr=:g and cliforn=:c and dtlcto>:d and norc>0"));
        fin.setParam(QStringLiteral("g"), ctr[QStringLiteral("CGR")].value());
        fin.setParam(QStringLiteral("c"), ctr[QStringLiteral("CLIFORN")].value());
        fin.setParam(QStringLiteral("d"), ctr[QStringLiteral("DTPED")].asDateTime().date().addDays(-15));
        fin.open();
        return fin.recordCount() == 1 ? QString::number(fin[QStringLiteral("NORC")].asInteger()) : QStringLiteral("0");
    }
    // Otherwise the link runs through the items: the lowest nregant among the order's items with
    // opant 'O' leads to the orc row, whose nped is the number sought.
    const QVariant orc = c.scalar(
        QStringLiteral("select o.nped from orc o where o.nreg=(select min(m.nregant) from movcli m"
                       " where m.nped=? and m.opant='O' and m.nregant>0)"),
        {n});
    if (orc.isNull())
        return QStringLiteral("0");
    // A document number recorded in ctrped replaces the internal number; one that is not a whole
    // number gives "0".
    const QString ndocto = c.scalar(QStringLiteral("select ndocto from ctrped where nped=?"), {orc}).toString().trimmed();
    if (ndocto.isEmpty())
        return QString::number(orc.toInt());
    int documento = 0;
    return TentaConverteInteiro(ndocto, &documento) ? QString::number(documento) : QStringLiteral("0");
}

// Leaves DM->AgrFin open on the result and answers whether it has rows. By invoice, the inner
// select finds the groups and the outer one loads all their rows, including those of other
// invoices; by order, only the order's own rows come.
bool AchaAgrFin(const QString& nf, const QString& serie, const QString& tpnf, const QString& cliforn,
                const QString& nped)
{
    nvx::db::Query& agr = DM->AgrFin;
    agr.close();
    if (!nf.trimmed().isEmpty()) {
        agr.setSql(QStringLiteral("select * from agrfin where grupo in (select grupo from agrfin where nf=:nf and serie=:s"
                                  " and tpnf=:t and cliforn=:c and filial=:f) order by grupo, nped"));
        agr.setParam(QStringLiteral("nf"), numeroPedido(nf));
        agr.setParam(QStringLiteral("s"), serie);
        agr.setParam(QStringLiteral("t"), tpnf);
        agr.setParam(QStringLiteral("c"), cliforn);
        agr.setParam(QStringLiteral("f"), principal().vFilial);
    } else {
        agr.setSql(QStringLiteral("select * from agrfin where nped=:p order by grupo, nped"));
        agr.setParam(QStringLiteral("p"), numeroPedido(nped));
    }
    agr.open();
    return !agr.isEmpty();
}

QString ComplementaDescricao(const QString& descricao, const QString& tabela, const QString& tipo, const QString& nf,
                             int nreg)
{
    // Checked before the shortcut below, so an invalid table name throws even when no lookup is
    // needed. The shortcut spares the query in cases where the other overload ignores the previous
    // order number.
    const QString t = tabelaDeItens(tabela);
    if (tipo.isEmpty() || tipo == QLatin1String("R") || tipo == QLatin1String("O") || tipo == QLatin1String("P")
        || !nf.trimmed().isEmpty())
        return ComplementaDescricao(descricao, tipo, nf, QString());
    const QVariant nped = DM->connection().scalar(QStringLiteral("select nped from %1 where nreg=?").arg(t), {nreg});
    return ComplementaDescricao(descricao, tipo, nf, nped.toString());
}

// The text is cut to 50 characters before the suffix so that the reference is not lost at the end.
// An invoice number wins over the order: "Livro" with nf "123" gives "Livro NF 123".
QString ComplementaDescricao(const QString& descricao, const QString& tipo, const QString& nf,
                             const QString& npedAnterior)
{
    if (tipo.isEmpty() || tipo == QLatin1String("R") || tipo == QLatin1String("O") || tipo == QLatin1String("P"))
        return descricao;
    if (!nf.trimmed().isEmpty())
        return descricao.left(50) + QStringLiteral(" NF ") + nf;
    return descricao.left(50) + QStringLiteral(" Ped ") + npedAnterior;
}

// Splits an item in two: a new row takes the quantity still open and the old one keeps what was
// settled. With QTDE 10 and QTBAIXA 4, the new row gets 6 and the old one keeps 4. Insert and
// update share a transaction, so the total quantity stays the same.
void DesdobraItem(const QString& tabela, int nreg, const QString& novoNbook, const QString& estadoNovo,
                  const QString& estadoBaixado)
{
    const QString t = tabelaDeItens(tabela);
    nvx::db::Connection& c = DM->connection();
    nvx::db::Transaction guarda(c);
    nvx::db::Query q(&c);
    q.setSql(QStringLiteral("select * from %1 where nreg=:r").arg(t));
    q.setParam(QStringLiteral("r"), nreg);
    q.open();
    if (q.eof())
        throw std::runtime_error(QStringLiteral("Item %1 não encontrado em %2.").arg(nreg).arg(t).toStdString());
    const int qtde = q[QStringLiteral("QTDE")].asInteger();
    const int qtbaixa = q[QStringLiteral("QTBAIXA")].asInteger();
    const int resto = qtde - qtbaixa;
    const bool temBaixa = q.findField(QStringLiteral("BAIXA")) != nullptr;
    // These columns are copied unchanged to the new row and left alone in the old one; the other
    // amounts are divided.
    static const QStringList precos{QStringLiteral("PRCUSTO"), QStringLiteral("PRLISTA"), QStringLiteral("PRUNIT"),
                                    QStringLiteral("DESCONTO")};

    // Where the table declares its amounts as money, its other real columns are rates
    // and stay as they are.
    bool temDinheiro = false;
    for (int i = 0; i < q.fieldCount(); ++i)
        temDinheiro = temDinheiro || q.field(i).type() == nvx::db::FieldType::Currency;
    const auto ehValor = [&](const nvx::db::Field& f) {
        return f.type() == nvx::db::FieldType::Currency || (!temDinheiro && f.type() == nvx::db::FieldType::Float);
    };

    QStringList colunas, marcas, baixado;
    QVariantList novos, velhos;
    // Starts at 1, so the first column of the table is not copied and the database has to fill it.
    // This makes the column order of the table matter.
    for (int i = 1; i < q.fieldCount(); ++i) {
        const nvx::db::Field& f = q.field(i);
        const QString nome = f.name().toUpper();
        QVariant novo = f.value();
        if (nome == QLatin1String("QTDE")) {
            novo = resto;
        } else if (nome == QLatin1String("QTBAIXA")) {
            // Without a new state the new row starts with nothing settled; with one, its whole
            // quantity counts as settled.
            novo = estadoNovo.isEmpty() ? 0 : resto;
        } else if (nome == QLatin1String("BAIXA") && !estadoNovo.isEmpty()) {
            novo = estadoNovo;
        } else if (nome == QLatin1String("NBOOK") && !novoNbook.isEmpty()) {
            novo = novoNbook;
        } else if (ehValor(f) && !precos.contains(nome) && !f.isNull() && qtde != 0) {
            // Amounts are shared by quantity: the new row's to the cent, the rest stays.
            const nvx::Currency total = f.asCurrency();
            // The old row gets the difference rather than its own rounding, so no cent is lost:
            // 10.00 with 2 of 3 units open gives 6.67 here and 3.33 there.
            const nvx::Currency parte = nvx::Currency::fromDouble(centavos(total.toDouble() * resto / qtde));
            novo = parte.toDouble();
            baixado << nome + QStringLiteral("=?");
            velhos << (total - parte).toDouble();
        }
        // A null column is left out of the insert and takes the table's default.
        if (novo.isNull())
            continue;
        colunas << nome;
        marcas << QStringLiteral("?");
        novos << novo;
    }
    c.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(t, colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
           novos);
    baixado << QStringLiteral("QTDE=?");
    // QTBAIXA is not updated, so the old row ends with QTDE equal to it. Each value must be added
    // in step with its column, and nreg last for the where clause.
    velhos << qtbaixa;
    if (temBaixa) {
        baixado << QStringLiteral("BAIXA=?");
        velhos << estadoBaixado;
    }
    velhos << nreg;
    c.exec(QStringLiteral("update %1 set %2 where nreg=?").arg(t, baixado.join(QLatin1Char(','))), velhos);
    q.close();
    guarda.commit();
}

// Removes the order by its internal nped, in one transaction so that header and items go together,
// and answers the message for the user, which quotes nsite instead. A database error during
// removal does not replace that message.
QString DesfazPedidoImportado(int nped, int nsite, const QString& item, const QString& tipoMotivo)
{
    nvx::db::Connection& c = DM->connection();
    try {
        nvx::db::Transaction t(c);
        c.exec(QStringLiteral("delete from ctrped where nped=?"), {nped});
        c.exec(QStringLiteral("delete from orc where nped=?"), {nped});
        t.commit();
    } catch (const nvx::db::DbError&) {
        // The order stays whole; the message below says why the import stopped.
    }
    if (tipoMotivo == QLatin1String("Cadastro"))
        return QStringLiteral("O item ") + item + QStringLiteral(" do pedido ") + QString::number(nsite)
               + QStringLiteral(" não consta no cadastro.") + QStringLiteral("\r")
               + QStringLiteral("Faça a inclusão do produto para continuar.");
    return QStringLiteral("Ocorreu um erro ao gravar item ") + item + QStringLiteral(" do pedido ") + QString::number(nsite);
}

} // namespace Bib
