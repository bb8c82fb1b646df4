#include "stock/stockschema.h"
#include "platform/db/schema.h"

namespace nvx::stock {

namespace {

// The yearly inventory, the stock at the cut-off date and the movement summary of a
// period share one layout: the product of the branch, its movements of the period
// by kind, and the balances.
db::TableDef& saldosDoPeriodo(db::Schema& schema, const char* tabela)
{
    return schema.table(tabela)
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
        .index("NBOOK", {"FILIAL", "NBOOK"});

    // Stock of each product in each branch.
    // One boolean column per marketplace code of TAB_MP is added at run time.
    schema.table("ESTOQUE")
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
