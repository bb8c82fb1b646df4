#include "stock/stockschema.h"
#include "platform/db/schema.h"

namespace nvx::stock {

namespace {

// The yearly inventory, the stock at the cut-off date and the movement summary of a
// period share one layout: the product of the branch, its movements of the period
// by kind, and the balances.
db::TableDef& saldosDoPeriodo(db::Schema& schema, const char* tabela)
{
    // A branch's rows by code read in ranges on PostgreSQL compare the codes as lowered
    // plain texts, in the case-insensitive codes' own order, which its walk through
    // this index checks at each row far cheaper.
    const QString chave = QString::fromLatin1(tabela) + QStringLiteral("_CHAVE_TEXTO");
    // The own-stock CSV lists the rows of SDANT 1 or more, a fraction of the branch's:
    // read in ranges, it walks them alone, in the same order, through this one.
    const QString listadas = QString::fromLatin1(tabela) + QStringLiteral("_LISTADAS");
    return schema.table(tabela)
        .extra(db::Backend::PostgreSQL, chave,
               {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 ((lower(FILIAL::text)), (lower(NBOOK::text)))")
                    .arg(chave, QLatin1String(tabela))})
        .extra(db::Backend::PostgreSQL, listadas,
               {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 ((lower(FILIAL::text)), (lower(NBOOK::text))) WHERE SDANT >= 1")
                    .arg(listadas, QLatin1String(tabela))})
        .text("FILIAL", 3)
        .text("NBOOK", 6)
        .integer("COMPRA")
        .integer("CONSIG")
        .integer("DEVCPR")
        .integer("DEVCSG")
        .integer("DEVEXA")
        .integer("DEVVDA")
        .integer("DISP")
        .integer("DOACAO")
        .text("EDITORA", 6)
        .integer("EXAME")
        .text("ISBN1", 13)
        .text("NCM", 8)
        .integer("OUTE")
        .integer("OUTS")
        .currency("PRECO")
        .integer("SDANT")
        .text("TITULO", 75)
        .integer("TRFE")
        .integer("TRFS")
        .integer("VENDA");
}

// The consigned stock per party of the cut-off date and of a period.
db::TableDef& consignadoPorParte(db::Schema& schema, const char* tabela)
{
    return schema.table(tabela)
        .text("FILIAL", 3)
        .text("NBOOK", 6)
        .text("OP", 1)
        .text("CLIFORN", 8)
        .text("CNPJ", 14)
        .text("EDITORA", 6)
        .integer("QTDE")
        .primaryKey({"FILIAL", "NBOOK", "OP", "CLIFORN"});
}

// The statements that give CTG its key on a database made before it had one: the
// counts of the rows of one product and branch summed into the first row (by the
// engine's row address `linha`), the others deleted, then the unique index.
QStringList chaveContagem(const char* linha)
{
    const QString mesmo = QStringLiteral("FROM CTG C WHERE C.NBOOK = CTG.NBOOK AND C.FILIAL = CTG.FILIAL");
    QStringList soma;
    for (const char* c : {"LJ", "LJ2", "DEP", "DEP2"})
        soma << QStringLiteral("%1 = (SELECT SUM(C.%1) %2)").arg(QString::fromLatin1(c), mesmo);
    const QString l = QString::fromLatin1(linha);
    return {QStringLiteral("UPDATE CTG SET %1 WHERE EXISTS (SELECT 1 %2 AND C.%3 <> CTG.%3)").arg(soma.join(QStringLiteral(", ")), mesmo, l),
            QStringLiteral("DELETE FROM CTG WHERE EXISTS (SELECT 1 %1 AND C.%2 < CTG.%2)").arg(mesmo, l),
            QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS CTG_CHAVE ON CTG (NBOOK, FILIAL)")};
}

} // namespace

void registerSchema(db::Schema& schema)
{
    // Stock counts per product and branch.
    schema.table("CTG")
        .integer("DEP")
        .integer("DEP2")
        .text("FILIAL", 3)
        .integer("LJ")
        .integer("LJ2")
        .text("NBOOK", 6)
        .index("NBOOK", {"FILIAL", "NBOOK"})
        // One row per product and branch, so that a count adds to it in the statement.
        // An older database may hold several rows of one product: their counts are
        // summed into the first one before the key is made.
        .extra(db::Backend::SQLite, "CTG_CHAVE", chaveContagem("ROWID"))
        .extra(db::Backend::PostgreSQL, "CTG_CHAVE", chaveContagem("CTID"));

    // Stock of each product in each branch.
    // One boolean column per marketplace code of TAB_MP is added at run time.
    // Every sale rewrites its rows and the web shop's stock file marks the changed
    // ones twice: on the server engine half of each page is left free for those new
    // versions (a stock file may mark every row of a branch at once), which then stay
    // in their page and touch none of the table's indexes.
    schema.table("ESTOQUE")
        .fillFactor(50)
        .text("NBOOK", 6)
        .text("FILIAL", 3)
        .text("ATUALIZAR", 1)
        .boolean("CAD_OK")
        .integer("CODPROD_FF")
        .text("COD_FF", 8)
        .integer("CONSIG")
        .text("DI", 1)
        .integer("DISP")
        .integer("DISP_FF")
        .integer("DP")
        .dateTime("DTATU")
        .integer("EV")
        .integer("EXAME")
        .text("LOCEST", 6)
        .integer("QTPED")
        .integer("QTSEP")
        .integer("RESERVA")
        .primaryKey({"NBOOK", "FILIAL"})
        // The product searches join their rows to the branch's stock row comparing the
        // codes as plain texts (Bib::CodigoIgual), cheaper on PostgreSQL than its
        // case-insensitive texts.
        .extra(db::Backend::PostgreSQL, "ESTOQUE_CHAVE_TEXTO",
               {"CREATE INDEX IF NOT EXISTS ESTOQUE_CHAVE_TEXTO ON ESTOQUE ((NBOOK::text), (FILIAL::text))"});

    // Yearly inventory per branch and product.
    saldosDoPeriodo(schema, "EST_ANUAL").primaryKey({"FILIAL", "NBOOK"});

    // Stock at the cut-off date per branch and product.
    saldosDoPeriodo(schema, "EST_CORTE").text("CNPJ", 14).primaryKey({"FILIAL", "NBOOK"});

    // Consigned stock at the cut-off date per party.
    consignadoPorParte(schema, "EST_CORTE_CSG");

    // Stock movement summary per branch and product of a period.
    saldosDoPeriodo(schema, "MOVEST").index("NBOOK", {"FILIAL", "NBOOK"});

    // Consigned stock movement per party of a period.
    consignadoPorParte(schema, "MOVEST_CSG");
}

} // namespace nvx::stock
