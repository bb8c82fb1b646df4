/*
 * Moves a duplicate supplier's rows to the kept supplier's code and then removes the duplicate.
 * JuntarEd trims and checks the codes, then in one transaction walks the reference list, moves the
 * marketplace links, recalculates the stock of the kept code, fills the null columns of the kept
 * record and deletes the old one. The stock step works from the kept code, so it follows the
 * repointing of the products. The gap filling still needs the duplicate's row, so it precedes the
 * delete.
 */
#include "parties/juncaoeditoras.h"

#include "core/bib/bib_estoque.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_sql.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace nvx::parties {

// The conditions separate supplier rows from customer rows in the shared tables, as the same code
// may exist for both kinds. LIVROS has two entries because publisher and supplier are separate
// columns, and a product may name the duplicate in either or both.
const std::vector<ReferenciaParte>& ReferenciasFornecedor()
{
    // RepointaReferencia appends each condition after "and", so one that contains OR needs its own
    // parentheses, as AGRFIN has. Without them the update would reach every row with a null TIPO,
    // whatever its code. The fifth field adds an assignment to the update: products that change
    // publisher or supplier also get CADLOCAL = 'S'.
    static const std::vector<ReferenciaParte> lista = {
        {"CTRPED", "CLIFORN", "OP = 'P'", ""},
        {"CTR", "CLIFORN", "TIPO = 'F'", ""},
        {"MOVFIN", "CLIFORN", "TIPO = 'F'", ""},
        // Groups of payables; boleto groups of customers share the table and
        // carry their kind, older supplier rows have none.
        {"AGRFIN", "CLIFORN", "(TIPO = 'F' OR TIPO IS NULL)", ""},
        {"LIVROS", "PUBLISHER", "", "", "CADLOCAL = 'S'"},
        {"LIVROS", "SUPPLIER", "", "", "CADLOCAL = 'S'"},
        {"NFISCAL", "CLIFORN", "TIPOCF = 'FF'", ""},
        {"ENTREGA", "CODIGO", "TIPO = 'F'", ""},
        {"CONTATOS", "CODIGO", "TIPO = 'F'", ""},
        {"CREDFF", "CLIFORN", "", ""},
        // Beyond the movements: every other column that names a supplier.
        {"OUTNF", "CLIFORN", "TIPO = 'FF'", ""},
        {"CLIFORN", "DISTRIB", "", ""},
        {"COMEDITORA", "EDITORA", "", "VENDEDOR"},
        {"CFDESC", "FORNEC", "", "CLIFORN"},
        {"APOSTILAS", "PUBLISHER", "", ""},
        {"CPVD", "EDITORA", "", ""},
    };
    return lista;
}

// An entry here means that the generic loop leaves the column alone, not that its value survives
// the merge: LV_MP.PUBLISHER is moved by juntaMercados. CFDESC and APOSTILAS appear here for their
// customer column, while their supplier column is in the list above.
const std::vector<ColunaIgnorada>& ColunasIgnoradasFornecedor()
{
    static const std::vector<ColunaIgnorada> lista = {
        {"LV_MP", "PUBLISHER", "repointed with the marketplace links, which may be absent"},
        {"AUDITORIA", "CLIFORN", "the audit log keeps events as they were recorded"},
        {"LOGUS", "CLIFORN", "the user log keeps operations as they were recorded (the merge adds its own row)"},
        {"CCE", "CLIFORN", "correction letters as sent to the tax authority"},
        {"NFEMITIDAS", "CLIFORN", "imported invoices as issued"},
        {"NFINUTIL", "CLIFORN", "voided invoice numbers as sent to the tax authority"},
        {"CAIXA", "CLIFORN", "no party kind: customer rows, moved by the customer merge"},
        {"CTRINV", "CLIFORN", "customers' invoicing controls, moved by the customer merge"},
        {"SDCLI", "CLIFORN", "customer balances"},
        {"CREDCL", "CLIFORN", "customer credits"},
        {"CFDESC", "CLIFORN", "the customer of a discount row"},
        {"CFLV", "CLIFORN", "a customer's own product codes"},
        {"CTRLISTA", "CLIFORN", "schools' book lists"},
        {"ETIQUETAS", "CLIFORN", "customers' shipping labels"},
        {"APOSTILAS", "CLIFORN", "the customer of a handout order"},
        {"CAD_EV", "EDITORA", "a used book's publisher name, not a code"},
        {"AUXPLAN", "EDITORA", "a spreadsheet import's work rows"},
        {"AUXPLAN", "PUBLISHER", "a spreadsheet import's work rows"},
        {"EST_ANUAL", "EDITORA", "stock balances of a closed year, kept as declared"},
        {"EST_CORTE", "EDITORA", "stock balances at a cut-off date, kept as declared"},
        {"MOVEST", "EDITORA", "stock movement summary of a closed period, kept as declared"},
        {"EST_CORTE_CSG", "EDITORA", "consigned stock at a cut-off date, rebuilt from the movements"},
        {"MOVEST_CSG", "EDITORA", "consigned movement summary of a period, rebuilt from the movements"},
        {"EST_CORTE_CSG", "CLIFORN", "consigned stock at a cut-off date, rebuilt from the movements"},
        {"MOVEST_CSG", "CLIFORN", "consigned movement summary of a period, rebuilt from the movements"},
        {"AXLKP", "CLIFORN", "a screen's scratch row"},
        {"AXLKP", "FORNEC", "a screen's scratch row"},
        {"AXREC", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXRELNF", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXREP", "FORNEC", "a report's work rows, rebuilt each time"},
        {"AXREP", "PUBLISHER", "a report's work rows, rebuilt each time"},
        {"AXREP", "SUPPLIER", "a report's work rows, rebuilt each time"},
        {"AXATPED", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXATPED", "PUBLISHER", "a report's work rows, rebuilt each time"},
        {"AXITSEP", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXITSEP", "PUBLISHER", "a report's work rows, rebuilt each time"},
        {"AXRECLV", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXRECLV", "PUBLISHER", "a report's work rows, rebuilt each time"},
    };
    return lista;
}

namespace {

// The marketplace links of the old publisher, where the marketplace tables
// exist: a savepoint of its own, so the merge goes on without them but never
// half-done.
void juntaMercados(db::Connection& c, const QString& antiga, const QString& nova)
{
    // Both tables are needed, since the links are moved in one and the old publisher's row is
    // deleted from the other. With either absent, nothing is touched.
    if (!Bib::TabelaExiste(QStringLiteral("LV_MP")) || !Bib::TabelaExiste(QStringLiteral("EDIT_MP")))
        return;
    // An error in this block is not caught here: it passes up through JuntarEd, which then leaves
    // without its commit.
    db::Transaction t(c);
    c.exec(QStringLiteral("update LV_MP set PUBLISHER = ? where PUBLISHER = ?"), {nova, antiga});
    db::Query lv(&c);
    // Read after the update, so the list holds the links just moved together with those the kept
    // publisher already had, and the status call runs for both groups.
    lv.setSql(QStringLiteral("select NBOOK from LV_MP where PUBLISHER = :p"));
    lv.setParam(QStringLiteral("p"), nova);
    for (lv.open(); !lv.eof(); lv.next())
        Bib::AtualizaStatusMP(lv[QStringLiteral("NBOOK")].asString(), nova, QStringLiteral("7"));
    lv.close();
    c.exec(QStringLiteral("delete from EDIT_MP where CODIGO = ?"), {antiga});
    t.commit();
}

// Where the kept record holds null, it takes the duplicate's value; its name
// stays.
void preencheLacunasFornecedor(db::Connection& c, const QString& antiga, const QString& nova)
{
    // Stricter than the customer merge, as only null is a gap. A kept LIMITE of 0 stays 0 even if
    // the duplicate has 500; a null one becomes 500. Blank text on the kept record stays as well.
    const QString tipo = QStringLiteral("F");
    const QVariantMap velho = RegistroParte(c, antiga, tipo), mantido = RegistroParte(c, nova, tipo);
    QVariantMap toma;
    for (const ColunaRegistro& col : ColunasRegistroParte()) {
        const QString nome = QString::fromLatin1(col.nome);
        if (nome != QLatin1String("NOME") && !velho.value(nome).isNull() && mantido.value(nome).isNull())
            toma.insert(nome, velho.value(nome));
    }
    GravaColunasParte(c, nova, tipo, toma);
}

} // namespace

// From here on only the trimmed codes are used, for the checks, the updates and the delete alike.
void JuntarEd(db::Connection& c, const QString& edAntiga, const QString& edNova)
{
    // Trimming comes before the comparison, so "12" and "12 " are refused as the same code instead
    // of being merged into each other. Two blank codes become equal too and get the same-code
    // message.
    const QString antiga = edAntiga.trimmed(), nova = edNova.trimmed();
    if (antiga == nova)
        throw RecusaJuncao(u8("Os fornecedores selecionados possuem o mesmo código"));
    if (antiga.isEmpty() || nova.isEmpty())
        throw RecusaJuncao(QStringLiteral("Preencha os dois campos para continuar."));
    db::Transaction t(c);
    const QString existe = QStringLiteral("select count(*) from CLIFORN where CODIGO = ? and TIPO = 'F'");
    // Each code must match exactly one supplier row. A customer with the same code does not count,
    // because the query fixes TIPO to 'F'.
    for (const QString& codigo : {antiga, nova})
        if (c.scalar(existe, {codigo}).toInt() != 1)
            throw RecusaJuncao(u8("Fornecedor não encontrado: ") + codigo);
    // Covers CLIFORN.DISTRIB as well, so a distributor code that the gap filling copies later has
    // already been changed from the old code to the new one.
    for (const ReferenciaParte& r : ReferenciasFornecedor())
        RepointaReferencia(c, r, antiga, nova);
    juntaMercados(c, antiga, nova);
    // Needs LIVROS already repointed, so that the products which came from the duplicate are found
    // under the kept code.
    Bib::RecalculaEstoqueFornecedor(c, nova);
    preencheLacunasFornecedor(c, antiga, nova);
    c.exec(QStringLiteral("delete from CLIFORN where CODIGO = ? and TIPO = 'F'"), {antiga});
    // The last step: a throw in any step above leaves the function before this line, and nothing
    // of the merge is kept.
    t.commit();
}

} // namespace nvx::parties
