/*
 * Merges one publisher or supplier code into another inside a single transaction. It first moves
 * the references in the financial and order tables, then those of the products and the marketplace
 * links, and recalculates the stock of the products now under the kept code. Only then does it
 * fill the kept CLIFORN record from the old one and delete the old one, whose values must still be
 * readable at that point.
 */
#include "catalog/juncaoeditoras.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_sql.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace nvx::catalog {

namespace {

// The references of a party code that move to the kept code: table, column, and the
// column and value that pick the publisher's or supplier's rows (none for CREDFF).
const struct {
    const char* tabela;
    const char* coluna;
    // Null together with `valor` when the table is updated by the code alone.
    const char* filtro;
    const char* valor;
} kReferencias[] = {
    {"CTRPED", "CLIFORN", "OP", "P"},       {"CTR", "CLIFORN", "TIPO", "F"},
    {"MOVFIN", "CLIFORN", "TIPO", "F"},     {"AGRFIN", "CLIFORN", "TIPO", "F"},
    {"NFISCAL", "CLIFORN", "TIPOCF", "FF"}, {"ENTREGA", "CODIGO", "TIPO", "F"},
    {"CONTATOS", "CODIGO", "TIPO", "F"},    {"CREDFF", "CLIFORN", nullptr, nullptr},
};

} // namespace

// The two codes must differ, because the last step deletes the supplier record of the old code.
void JuntarEd(const QString& edAntigaTexto, const QString& edNovaTexto)
{
    const QString antiga = edAntigaTexto.trimmed(), nova = edNovaTexto.trimmed();
    db::Connection& c = core::DM->connection();
    db::Transaction t(c);
    for (const auto& r : kReferencias) {
        const QString tabela = QString::fromLatin1(r.tabela);
        // A database without one of these tables is merged through the others.
        if (!Bib::TabelaExiste(tabela))
            continue;
        const QString coluna = QString::fromLatin1(r.coluna);
        // A table without the column that tells suppliers from customers is left
        // alone: a customer may carry the same code.
        const QStringList colunas = c.columnNames(tabela);
        if (!colunas.contains(coluna) || (r.filtro && !colunas.contains(QLatin1String(r.filtro))))
            continue;
        // For CTRPED this changes CLIFORN only where OP is 'P'. Names come from the constant table
        // above and go into the text; the codes are bound.
        if (r.filtro)
            c.exec(QStringLiteral("update %1 set %2=? where %2=? and %3=?").arg(tabela, coluna, QLatin1String(r.filtro)),
                   {nova, antiga, QString::fromLatin1(r.valor)});
        else
            c.exec(QStringLiteral("update %1 set %2=? where %2=?").arg(tabela, coluna), {nova, antiga});
    }
    // Publisher and supplier are changed separately, since a product may carry the old code in
    // only one of them.
    c.exec(QStringLiteral("update livros set publisher=?, cadlocal='S' where publisher=?"), {nova, antiga});
    c.exec(QStringLiteral("update livros set supplier=?, cadlocal='S' where supplier=?"), {nova, antiga});

    // The marketplace links; a database without them merges all the same.
    Bib::TentaPasso([&] {
        c.exec(QStringLiteral("update lv_mp set publisher=? where publisher=?"), {nova, antiga});
        db::Query lv(&c);
        // Read after the update, so it covers the links just moved as well as those the kept code
        // already had.
        lv.setSql(QStringLiteral("select nbook from lv_mp where publisher=:p"));
        lv.setParam(QStringLiteral("p"), nova);
        for (lv.open(); !lv.eof(); lv.next())
            Bib::AtualizaStatusMP(lv[QStringLiteral("NBOOK")].asString(), nova, QStringLiteral("7"));
        c.exec(QStringLiteral("delete from edit_mp where codigo=?"), {antiga});
    });

    db::Query produtos(&c);
    // Selected by the new code, so products that were already under it are recalculated too.
    produtos.setSql(QStringLiteral("select nbook, di from livros where publisher=:p or supplier=:p"));
    produtos.setParam(QStringLiteral("p"), nova);
    for (produtos.open(); !produtos.eof(); produtos.next())
        Bib::RecalculaEstoque(produtos[QStringLiteral("NBOOK")].asString(), produtos[QStringLiteral("DI")].asString());
    produtos.close();

    // The kept record takes the old one's values where it has none.
    db::Query velha(&c), mantida(&c);
    velha.setSql(QStringLiteral("select * from cliforn where codigo=:c and tipo='F'"));
    velha.setParam(QStringLiteral("c"), antiga);
    velha.open();
    mantida.setSql(QStringLiteral("select * from cliforn where codigo=:c and tipo='F'"));
    mantida.setParam(QStringLiteral("c"), nova);
    mantida.open();
    // With either record missing nothing is copied, but the delete below still runs.
    if (!velha.isEmpty() && !mantida.isEmpty()) {
        mantida.edit();
        bool mudou = false;
        for (int i = 0; i < mantida.fieldCount(); ++i) {
            const QString nome = mantida.field(i).name().toUpper();
            // These identify the kept record and are never taken from the old one.
            if (nome == QLatin1String("CODIGO") || nome == QLatin1String("TIPO") || nome == QLatin1String("NOME"))
                continue;
            const db::Field* antigo = velha.findField(nome);
            // Only null counts as having no value: a null phone takes the old one, while an empty
            // text or a 0 stays.
            if (antigo && !antigo->isNull() && mantida.field(i).isNull()) {
                mantida.field(i) = antigo->value();
                mudou = true;
            }
        }
        if (mudou)
            mantida.post();
        else
            mantida.cancel();
    }
    velha.close();
    mantida.close();
    // The type keeps a customer with the same code from being deleted.
    c.exec(QStringLiteral("delete from cliforn where codigo=? and tipo='F'"), {antiga});
    t.commit();
}

} // namespace nvx::catalog
