/*
 * Records one invoice over one or more stored orders. GravaNFPos drives the rest inside a single
 * transaction: it locks and checks the orders, writes their headers and item taxes, then the
 * invoice row, the credit and the instalments, and finally the cash rows. The order matters,
 * because the header step may refresh the total in the AuxCtr buffer that the credit step reads,
 * and the cash update also reaches rows the instalment step has just inserted. The helpers share
 * the caller's connection and report failure by throwing.
 */
#include "invoicing/posterior/gravanfpos.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_numeronf.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/posterior/formaspagamento.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqlparams.h"
#include "platform/db/transaction.h"
#include "sales/pedido/copiaimpostos.h"
#include "sales/pedido/creditos.h"
#include "sales/pedido/notafiscal.h"
#include "sales/pedido/utilpedidos.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <stdexcept>

namespace nvx::invoicing {

namespace {

using core::DM;

// The operation codes whose cash rows GravaNFPos stamps with the invoice number at the end.
bool ehVenda(const QString& op)
{
    return op == QLatin1String("2") || op == QLatin1String("I") || op == QLatin1String("L") || op == QLatin1String("N");
}

} // namespace

// Must run inside the caller's transaction: on PostgreSQL "for update" holds the row until that
// transaction ends, so a second station waits here and then reads the number already written.
// Other backends get the plain select.
void TravaPedidoSemNota(db::Connection& c, int nped)
{
    QSqlQuery& q = c.select(QStringLiteral("select nf, bx from ctr where nped=?%1")
                                .arg(c.backend() == db::Backend::PostgreSQL ? QStringLiteral(" for update") : QString()),
                            {nped});
    const bool achou = q.next();
    // A null nf reads as 0 and counts as not invoiced, while an order that is not found is refused
    // like an invoiced one.
    const int nf = achou ? q.value(0).toInt() : 0;
    const QString bx = achou ? q.value(1).toString().trimmed() : QString();
    q.finish();
    if (!achou || nf > 0 || bx == QLatin1String("0"))
        throw PedidoJaFaturado(
            QString(QStringLiteral("Pedido ") + QString::number(nped) + QStringLiteral(" já foi faturado em outra estação."))
                .toStdString());
}

namespace {

// The invoice row names its document by month folder and file, as the authority's
// answer records it: the whole path would not fit the column and would be cut.
QString DocumentoNaPasta(const QString& xml)
{
    if (xml.trimmed().isEmpty())
        return QString();
    // For example, "/nfe/202401/123-nfe.xml" gives "202401/123-nfe.xml".
    const QFileInfo arquivo(xml);
    return arquivo.dir().dirName() + QLatin1Char('/') + arquivo.fileName();
}

// Builds one update per order from two lists that grow in step: a column name in cols and its
// value in v. Empty fields are left out, so the order keeps what it had in those columns.
void GravaCabecalhos(db::Connection& c, const NotaPosterior& n)
{
    const QString numero = QString::number(n.numero);
    for (size_t i = 0; i < n.pedidos.size(); ++i) {
        const int nped = n.pedidos[i];
        QStringList cols{QStringLiteral("nf"), QStringLiteral("tpnf"), QStringLiteral("fretecta"), QStringLiteral("atualizar")};
        QVariantList v{n.numero, n.tpnf, n.freteIndice == 0 ? QStringLiteral("1") : QStringLiteral("2"), QStringLiteral("S")};
        const auto poe = [&](const char* col, const QVariant& val) {
            cols << QString::fromLatin1(col);
            v << val;
        };
        // With taxes on top, each order's vlped grows by the vst and vipi of its own items, not by
        // the whole of difImpostos. An order of 100 with 5 of vst and 10 of vipi becomes 115. Only
        // the first order's total goes to the header buffer, written with a decimal comma as
        // "115,00".
        if (n.difImpostos > 0) {
            const double somas = c.scalar(QStringLiteral("select coalesce(sum(vst),0) + coalesce(sum(vipi),0) from %1 where nped=?")
                                              .arg(n.tabela),
                                          {nped})
                                     .toDouble();
            const double vlped = c.scalar(QStringLiteral("select vlped from ctr where nped=?"), {nped}).toDouble() + somas;
            poe("vlped", vlped);
            if (i == 0)
                sales::GravaCampoAuxCtr(QStringLiteral("TotalNF"), QString::number(vlped, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')),
                                        QStringLiteral("F"));
        }
        if (!n.serie.isEmpty())
            poe("serie", n.serie);
        if (!n.transp.isEmpty())
            poe("transp", n.transp);
        if (!n.obsnf.trimmed().isEmpty())
            poe("obsnf", n.obsnf);
        // Weights and volumes belong to the whole invoice, so the first order carries them and the
        // others are cleared; otherwise a sum over the group would count them more than once.
        if (i == 0) {
            if (!n.peso.isEmpty())
                poe("peso", n.peso);
            if (!n.pliq.isEmpty())
                poe("pliq", n.pliq);
            if (n.volumes > 0)
                poe("qtcompl", n.volumes);
        } else {
            poe("peso", QString());
            poe("pliq", QString());
            poe("qtcompl", 0);
        }
        if (!n.especie.isEmpty())
            poe("especie", n.especie);
        if (!n.rastreamento.isEmpty())
            poe("rastreamento", n.rastreamento);
        if (!n.npedcli.isEmpty())
            poe("npedcli", n.npedcli);
        // The order number is bound last, for the where clause. With only the four fixed columns
        // the text becomes "nf=?, tpnf=?, fretecta=?, atualizar=? where nped=?", which takes five
        // values.
        v << nped;
        c.exec(QStringLiteral("update ctr set %1=? where nped=?").arg(cols.join(QStringLiteral("=?, "))), v);
        // The web shop learns the invoice of its orders.
        const int nsite = c.scalar(QStringLiteral("select nsite from ctr where nped=?"), {nped}).toInt();
        if (nsite >= 1) {
            Bib::AtualizaNFLogSite(nsite, numero, n.serie, n.tpnf);
        } else {
            // An order without a site number of its own may have been made from others: its items
            // lead through nregant to the orc rows and from there to the source orders, and each
            // distinct site number found is told.
            QSqlQuery& q = c.select(QStringLiteral("select distinct p.nsite from %1 m join orc o on o.nreg=m.nregant"
                                                   " join ctrped p on p.nped=o.nped where m.nped=? and p.nsite>0")
                                        .arg(n.tabela),
                                    {nped});
            // The numbers are gathered and the query finished before the log calls, so no result
            // set is open while they run.
            std::vector<int> sites;
            while (q.next())
                sites.push_back(q.value(0).toInt());
            q.finish();
            for (int s : sites)
                Bib::AtualizaNFLogSite(s, numero, n.serie, n.tpnf);
        }
    }
}

// The plan the user changed (or merged) written again for the group.
bool RefazParcelas(db::Connection& c, const NotaPosterior& n, const FormasPagamento& formas)
{
    // Every item table other than movcli is treated as a supplier's, which turns the entries into
    // debits and changes their cost centre and account.
    const bool fornecedor = n.tabela != QLatin1String("movcli");
    for (int nped : n.pedidos) {
        // The old receivables of all the group's orders stay in movfin, marked 'E', while their
        // credit rows in caixa are deleted. The new plan is then written under the first order
        // alone.
        c.exec(QStringLiteral("update movfin set baixa='E', rem=0 where nped=?"), {nped});
        c.exec(QStringLiteral("delete from caixa where nped=? and dc='C'"), {nped});
    }
    const QString obs = c.scalar(QStringLiteral("select obs from base")).toString();
    // The third character of base.obs chooses between the two sets of cost centre codes; a shorter
    // text gives the older-style "07.01" or "00.01".
    const bool centroNovo = obs.mid(2, 1) == QLatin1String("S");
    const int m = int(n.parcelas.size());
    bool boletos = false;
    // Taken once, so that all the instalments carry the same document time.
    const QDateTime agora = core::agoraServidor();
    for (int k = 0; k < m; ++k) {
        const ParcelaPlano& p = n.parcelas[size_t(k)];
        const FormaPagamento f = formas.forma(p.tipo);
        // The tax difference falls wholly on the first instalment: three of 100 with a difference
        // of 15 are written as 115, 100 and 100.
        double valor = p.valor.toDouble();
        if (k == 0 && n.difImpostos > 0)
            valor += n.difImpostos;
        const QString desc = QString(QStringLiteral("NF ") + QString::number(n.numero) + QLatin1Char(' ') + n.nomeParte).left(70);
        // compl is "0" for a single instalment and otherwise counts from 1. ret starts at 0 for
        // "BR" and is null for other forms. A supplier's entry takes the account of the instalment
        // and no salesperson or commission; a customer's takes the account of the payment form.
        c.exec(QStringLiteral("insert into movfin (nped, dtlcto, dtvencto, dtpgto, fpg, vlpgto, vlvencto, baixa, dt_docto, nf,"
                              " serie, tpnf, compl, descricao, cliforn, filial, tipo, dc, ccusto, conta, rem, ret, caixa,"
                              " vendedor, comissao) values (?,?,?,?,?,?,?,'N',?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?)"),
               {n.pedidos.front(), n.dtPedido, p.dtvencto, p.dtvencto, p.tipo, valor, valor, agora, n.numero,
                n.serie.isEmpty() ? QVariant() : QVariant(n.serie), n.tpnf,
                m == 1 ? QStringLiteral("0") : QString::number(k + 1), desc, n.cliforn, core::principal().vFilial,
                fornecedor ? QStringLiteral("F") : QStringLiteral("C"), fornecedor ? QStringLiteral("D") : QStringLiteral("C"),
                fornecedor ? (centroNovo ? QStringLiteral("18.075") : QStringLiteral("07.01"))
                           : (centroNovo ? QStringLiteral("03.012") : QStringLiteral("00.01")),
                fornecedor ? p.conta : f.conta, p.tipo == QLatin1String("BR") ? QVariant(0) : QVariant(),
                core::principal().vNCaixa, fornecedor ? QVariant() : QVariant(n.vendedor),
                fornecedor ? QVariant() : QVariant(n.comissao)});
        // Read before the caixa insert below, because the credit call needs the keys of both rows.
        const int nregFin = c.lastInsertId(QStringLiteral("movfin"), QStringLiteral("nreg")).toInt();
        boletos = boletos || p.tipo == QLatin1String("BR");
        // A receivable form other than "CL" ends here with its movfin row. "CL" and the forms that
        // are not receivables also get a counter row in caixa, and so does a code missing from
        // FPG, since its empty form has ctarec false.
        if (f.ctarec && p.tipo != QLatin1String("CL"))
            continue;
        c.exec(QStringLiteral("insert into caixa (nped, cliforn, fpg, dc, dtvencto, data, valor, ndocto, nf, serie, tpnf,"
                              " descricao, caixa, cgr, filial) values (?,?,?,'C',?,?,?,?,?,?,?,?,?,?,?)"),
               {n.pedidos.front(), n.cliforn, p.tipo, p.dtvencto, QDateTime(n.dtPedido, QTime()), valor, p.ndocto, n.numero,
                n.serie, n.tpnf, QString(f.nome + QLatin1Char(' ') + QString::number(n.numero)).left(70), n.caixa, n.cgr,
                core::principal().vFilial});
        const int nregCx = c.lastInsertId(QStringLiteral("caixa"), QStringLiteral("nreg")).toInt();
        // Customer credit is used up only by "CL" instalments of grupo 1, and not for party
        // "000001". The amount includes the tax difference when it is the first instalment.
        if (p.grupo == 1 && p.tipo == QLatin1String("CL") && n.cliforn != QLatin1String("000001"))
            Bib::UtilizaCreditoCliente(c, n.cliforn, QString(), QString(), nregFin, nregCx, valor);
    }
    return boletos;
}

// The plan as it was: each instalment's own receivable numbered.
bool NumeraParcelas(db::Connection& c, const NotaPosterior& n)
{
    const int m = int(n.parcelas.size());
    bool boletos = false;
    for (int k = 0; k < m; ++k) {
        const ParcelaPlano& p = n.parcelas[size_t(k)];
        // As in RefazParcelas, only the first instalment takes the tax difference; here it is
        // added to the values already stored in the row.
        const double acrescimo = k == 0 && n.difImpostos > 0 ? n.difImpostos : 0;
        // An empty series keeps the row's; a boleto's return mark starts again.
        c.exec(QStringLiteral("update movfin set nf=?, vlpgto=vlpgto+?, vlvencto=vlvencto+?, tpnf=?, compl=?, descricao=?,"
                              " rem=0, serie=coalesce(?, serie), ret=case when fpg='BR' then 0 else ret end where nreg=?"),
               {n.numero, acrescimo, acrescimo, n.tpnf, m == 1 ? QStringLiteral("0") : QString::number(k + 1),
                QString(QStringLiteral("NF ") + QString::number(n.numero) + QLatin1Char(' ') + n.nomeParte).left(70),
                n.serie.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(n.serie), p.nreg});
        boletos = boletos || p.tipo == QLatin1String("BR");
    }
    return boletos;
}

} // namespace

bool GravaNFPos(const NotaPosterior& n)
{
    // The table name is pasted into SQL text by the helpers, where it cannot be bound as a
    // parameter, so it has to be a plain identifier before anything starts.
    if (n.pedidos.empty() || !db::isPlainIdentifier(n.tabela))
        throw std::invalid_argument("nota posterior sem pedidos");
    db::Connection& c = DM->connection();
    const FormasPagamento formas;
    db::Transaction t(c);
    // All the orders are locked and checked before the first write, so one that is already
    // invoiced stops the whole group.
    for (int nped : n.pedidos)
        TravaPedidoSemNota(c, nped);
    GravaCabecalhos(c, n);
    sales::GravaImpostosItens(c, n.tabela);
    // The invoice row takes number, type and series from the header buffer.
    sales::DefineNFAuxCtr(QString::number(n.numero), n.tpnf, n.serie, QString());
    sales::GravaNFiscal(n.vOP, n.cfop, n.natOp, n.xml, DocumentoNaPasta(n.xml), n.uf, n.pessoaFJ, QString(), QString(), n.dtEmissao,
                        n.nossaNF, n.statusNF);
    // The amount comes from TOTALNF in the header buffer, so this has to stay after
    // GravaCabecalhos, which passes on a new total when there are taxes on top.
    if (n.vOP == QLatin1String("8") || n.vOP == QLatin1String("4"))
        sales::GravaCredito(n.pedidos.front(), n.cliforn, QString::number(n.numero), QString(),
                            Currency::fromDouble(DM->AuxCtr[QStringLiteral("TOTALNF")].value().toDouble()));
    bool boletos = false;
    // A changed plan is rebuilt even when n.parcelas is empty, in which case the old entries are
    // only cancelled. An unchanged plan without instalments leaves movfin alone.
    if (n.altFat)
        boletos = RefazParcelas(c, n, formas);
    else if (!n.parcelas.empty())
        boletos = NumeraParcelas(c, n);
    if (ehVenda(n.vOP)) {
        const QString sufixo = QStringLiteral(" NF ") + QString::number(n.numero);
        // Only rows under the first order are touched, including those RefazParcelas has just put
        // there. The coalesce matters because a null description would make the whole
        // concatenation null.
        c.exec(QStringLiteral("update caixa set nf=?, tpnf=?, serie=?, descricao=substr(coalesce(descricao,'') || ?, 1, 70)"
                              " where nped=?"),
               {n.numero, n.tpnf, n.serie, sufixo, n.pedidos.front()});
    }
    Bib::LiberaImpressaoNF(n.tpnf, n.serie);
    t.commit();
    return boletos;
}

} // namespace nvx::invoicing
