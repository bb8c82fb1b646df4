/*
 * Stores, deletes and marks as sold the export invoices, each a CTRINV header and its INVOICE rows
 * tied by NPED, and reads the rows back into an item buffer. Saving and deleting open their own
 * transaction; the marking opens none and relies on its caller's, so its exception has to reach
 * that transaction for the sale to be undone. CTRINV.VENDA links the two sides: once it is 'S',
 * deletion and a second marking are both refused, each by a condition in the statement that
 * changes the header. The discount rules work on plain values and touch no table.
 */
#include "invoicing/export_invoices/gravacaoinvoice.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/lancamento.h"

#include <QHash>
#include <cmath>

namespace nvx::invoicing {

namespace {

// Gives NULL for an empty text, so that a new invoice without a carrier stores no code instead of
// an empty one.
QVariant textoOuNulo(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

int GravaInvoice(db::Connection& c, const CabecalhoInvoice& cab, std::vector<ItemInvoice>& itens)
{
    // The work is done on a copy: if a later statement raises, the caller's list must not keep an
    // NREG whose insert was undone, or the next save would update a row that does not exist.
    std::vector<ItemInvoice> gravados = itens;
    db::Transaction t(c);
    int nped = cab.nped;
    // The order must match the columns MOEDA to TIPO in both statements below, since the values
    // are bound by position.
    const QVariantList comuns{cab.moeda, cab.via, cab.qtCompl, cab.peso, cab.pesoLiq, cab.especie, cab.txCambio,
                              cab.vlPed, cab.vlFrete, cab.dtVencto, cab.vlOutros, cab.tipo};
    if (nped > 0) {
        QVariantList p = comuns;
        QString transp;
        // The optional carrier comes after TIPO and before the NPED of the where clause, in the
        // text as in the values.
        if (!cab.transp.isEmpty()) {
            transp = QStringLiteral(", TRANSP=?");
            p << cab.transp;
        }
        p << nped;
        // Any count but one, as when the invoice was deleted meanwhile, raises before an item is
        // touched.
        if (c.exec(QStringLiteral("update CTRINV set MOEDA=?, VIA=?, QTCOMPL=?, PESO=?, PESOLIQ=?, ESPECIE=?, TXCAMBIO=?,"
                                  " VLPED=?, VLFRETE=?, DTVENCTO=?, VLOUTROS=?, TIPO=?")
                       + transp + QStringLiteral(" where NPED=?"),
                   p)
            != 1)
            throw std::runtime_error(u8("Invoice não encontrada").toStdString());
    } else {
        nped = int(Bib::ProximoRegistro(c, QStringLiteral("CTRINV"), QStringLiteral("NPED")));
        QVariantList p{nped, core::TDataHoraServidor(c).pegaData(), cab.cliforn, textoOuNulo(cab.transp), cab.filial};
        p << comuns;
        c.exec(QStringLiteral("insert into CTRINV (NPED, DTPED, CLIFORN, TRANSP, FILIAL, MOEDA, VIA, QTCOMPL, PESO, PESOLIQ,"
                              " ESPECIE, TXCAMBIO, VLPED, VLFRETE, DTVENCTO, VLOUTROS, TIPO)"
                              " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               p);
    }
    std::vector<ItemInvoice> ficam;
    for (ItemInvoice& i : gravados) {
        if (i.removido) {
            // An item removed before it was ever stored has no row to delete and is simply
            // dropped.
            if (i.nreg > 0)
                c.exec(QStringLiteral("delete from INVOICE where NREG=? and NPED=?"), {i.nreg, nped});
            continue;
        }
        if (i.nreg > 0) {
            // The product is not rewritten, so a stored row keeps its NBOOK. The NPED condition
            // keeps a key belonging to another invoice from being changed.
            c.exec(QStringLiteral("update INVOICE set QTDE=?, PRLISTA=?, PRUNIT=? where NREG=? and NPED=?"),
                   {i.qtde, i.prLista, i.prUnit, i.nreg, nped});
        } else {
            c.exec(QStringLiteral("insert into INVOICE (NPED, NBOOK, QTDE, PRLISTA, PRUNIT) values (?,?,?,?,?)"),
                   {nped, i.nbook, i.qtde, i.prLista, i.prUnit});
            // Read right after its own insert, on the same connection; with this key the next save
            // updates the row instead of inserting it again.
            i.nreg = c.lastInsertId(QStringLiteral("INVOICE"), QStringLiteral("NREG")).toInt();
        }
        ficam.push_back(i);
    }
    t.commit();
    // The caller's list changes only after the commit has succeeded.
    itens = std::move(ficam);
    return nped;
}

// The header goes first because its condition decides: if no row matches, the items are left alone
// and nothing is committed. A number that does not exist also gives false. The coalesce lets a
// NULL VENDA count as unsold, as a plain comparison with NULL would match no row.
bool ExcluiInvoice(db::Connection& c, int nped)
{
    db::Transaction t(c);
    // The condition is read under the row's lock: a sale recorded meanwhile keeps it.
    if (c.exec(QStringLiteral("delete from CTRINV where NPED=? and coalesce(VENDA, '')<>'S'"), {nped}) == 0)
        return false;
    c.exec(QStringLiteral("delete from INVOICE where NPED=?"), {nped});
    t.commit();
    return true;
}

// Test and mark are one statement, so of two sales of the same invoice only the first changes a
// row. A missing invoice also changes none and raises the same refusal.
void MarcaInvoiceVendida(db::Connection& c, int nped, int npedvd)
{
    if (c.exec(QStringLiteral("update CTRINV set VENDA='S', NPEDVD=? where NPED=? and coalesce(VENDA, '')<>'S'"),
               {npedvd, nped})
        == 0)
        throw sales::RecusaLancamento(u8("A venda desta invoice já foi gerada").toStdString());
}

// Adds to whatever the buffer already holds, so a caller wanting only this invoice empties it
// first. The left join keeps items whose product is not in LIVROS.
void CarregaItensInvoice(db::Connection& c, int nped, db::DataSet& b, const QString& st, bool comChave,
                         const std::function<void()>& cadaLinha)
{
    db::Query itens(&c);
    itens.setSql(QStringLiteral("select i.NREG, i.NBOOK, i.QTDE, i.PRLISTA, i.PRUNIT, l.AUTHOR, l.TITLE, l.EDITION, l.ANO,"
                                " l.PUBLISHER, l.ISBN1, l.PRCUSTO, l.DI, l.TPPROD from INVOICE i left join LIVROS l"
                                " on l.NBOOK=i.NBOOK where i.NPED=:n order by i.NREG"));
    itens.setParam(QStringLiteral("n"), nped);
    itens.open();
    // Invoices list many titles of few publishers: each short name is read once.
    QHash<QString, QString> nomesCurtos;
    for (itens.first(); !itens.eof(); itens.next()) {
        const double lista = NumeroCampo(itens, "PRLISTA"), unit = NumeroCampo(itens, "PRUNIT");
        b.append();
        for (const char* f : {"NBOOK", "QTDE", "PRLISTA", "PRUNIT", "PRCUSTO", "DI", "TPPROD"})
            b[QString::fromLatin1(f)] = itens[QString::fromLatin1(f)].value();
        b[QStringLiteral("NPED")] = comChave ? nped : 0;
        b[QStringLiteral("NREG")] = comChave ? itens[QStringLiteral("NREG")].asInteger() : 0;
        b[QStringLiteral("DESCONTO")] = DescontoLinha(lista, unit);
        // The value uses the unit price, which already carries the discount: 2 copies listed at
        // 100 and sold at 90 give a DESCONTO of 10 and a VALOR of 180.
        b[QStringLiteral("VALOR")] = Bib::Arredonda(-2, itens[QStringLiteral("QTDE")].asInteger() * unit);
        b[QStringLiteral("ST")] = st;
        b[QStringLiteral("TITULO")] = Bib::MontaDescricao(TextoCampo(itens, "AUTHOR"), TextoCampo(itens, "TITLE"),
                                                          TextoCampo(itens, "EDITION"), TextoCampo(itens, "ANO"));
        const QString editora = TextoCampo(itens, "PUBLISHER");
        auto curto = nomesCurtos.constFind(editora);
        if (curto == nomesCurtos.constEnd())
            curto = nomesCurtos.insert(editora, Bib::ShortEditora(editora));
        b[QStringLiteral("SHORTN")] = *curto;
        b[QStringLiteral("ISBN")] = TextoCampo(itens, "ISBN1");
        b.post();
        // The default callback is empty, and calling an empty std::function would throw.
        if (cadaLinha)
            cadaLinha();
    }
}

QString TextoCampo(db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asString().trimmed();
}

double NumeroCampo(db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asFloat();
}

// The tolerance avoids dividing by a list price that is zero or nearly so. A unit price above the
// list gives a negative discount: 100 and 120 give -20.
double DescontoLinha(double prLista, double prUnit)
{
    if (std::abs(prLista) < 1e-9)
        return 0;
    return (prLista - prUnit) / prLista * 100;
}

// The general discount is also the gate: at 0, even a product discount of 30 is ignored. A product
// or publisher discount that is present wins even when it is 0, since presence is tested and not
// the value.
std::optional<double> DescontoClienteInvoice(const DescontosClienteInvoice& d)
{
    if (d.descN <= 0)
        return std::nullopt;
    if (d.produto)
        return *d.produto;
    if (d.editora)
        return *d.editora;
    if (!d.editoraFornecedor)
        return d.descN;
    // With a general discount of 5, a supplier's 15 gives 15 and a supplier's 0 gives 5.
    return d.descCliEditora > 0 ? d.descCliEditora : d.descN;
}

} // namespace nvx::invoicing
