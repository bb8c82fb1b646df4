#include "cash/cashschema.h"
#include "platform/db/schema.h"

namespace nvx::cash {

namespace {

// Store credits of customers and credits held with suppliers share one layout: the
// party, the credit and its use, and the order and invoice it came from.
db::TableDef& creditos(db::Schema& schema, const char* tabela)
{
    return schema.table(tabela)
        .integer("NREG")
        .text("BAIXA", 1)
        .text("CLIFORN", 8)
        .currency("CREDITO")
        .text("DESCRICAO", 70)
        .date("DTPED")
        .text("FILIAL", 3)
        .integer("NF")
        .integer("NPED")
        .text("TIPO", 1)
        .text("USUARIO", 10)
        .currency("VLBAIXA")
        .currency("VLNF")
        .primaryKey({"NREG"})
        .index("CLIFORN", {"CLIFORN"})
        .index("CLIFORNBAIXA", {"CLIFORN", "BAIXA"})
        .index("NPED", {"NPED"});
}

} // namespace

void registerSchema(db::Schema& schema)
{
    // Work table of the event sales analysis (one row per product of a run).
    schema.table("ANALCGR")
        .text("AUTHOR", 20)
        .text("EDITION", 4)
        .text("NBOOK", 6)
        .text("NOME", 50)
        .text("TITLE", 75);

    // Work table of the commission report: sales and commission per salesperson.
    schema.table("AXCOMISS")
        .currency("COMIS")
        .currency("VENDAS")
        .text("VENDEDOR", 30);

    // Work table of the monthly sales and returns analysis.
    schema.table("AXVENDAS")
        .integer("ANO")
        .currency("DEV")
        .dateTime("DTVENDA")
        .integer("MES")
        .integer("QTDEV")
        .integer("QTVENDA")
        .currency("VENDA");

    // The cash book: one row per entry of a cash register.
    schema.table("CAIXA")
        .autoInc("NREG")
        .text("CAIXA", 2)
        .text("CGR", 6)
        .text("CLIFORN", 8)
        .text("COMPL", 5)
        .dateTime("DATA")
        .text("DC", 1)
        .text("DESCRICAO", 70)
        .date("DTVENCTO")
        .text("FILIAL", 3)
        .text("FPG", 2)
        .text("NDOCTO", 16)
        .integer("NF")
        .integer("NORC")
        .integer("NPED")
        .integer("NSITE")
        .boolean("SANGRIA")
        .text("SERIE", 2)
        .text("TPNF", 2)
        .currency("VALOR")
        .primaryKey({"NREG"})
        .index("DATA", {"FILIAL", "DATA"})
        .index("NPED", {"NPED"})
        .index("CLIFORN", {"CLIFORN"})
        .index("CLIFORNDC", {"CLIFORN", "DC"})
        // The cash entries of the sales due in a period (the commissions), read from the
        // index alone.
        .index("DTVENCTO", {"DTVENCTO", "DC", "FPG", "NPED", "VALOR"});

    // Work table of the purchases against sales report.
    schema.table("CPVD")
        .text("EDITORA", 6)
        .text("ISBN1", 13)
        .text("NBOOK", 6)
        .text("NEDITORA", 70)
        .integer("QTCOMPRA")
        .integer("QTVENDA")
        .text("TITULO", 75)
        .currency("VLCOMPRA")
        .currency("VLVENDA");

    // Store credits of customers and their use.
    creditos(schema, "CREDCL").integer("NREGCX").integer("NREGFIN");

    // Credits held with suppliers and their use.
    creditos(schema, "CREDFF");

    // Cash register closings.
    schema.table("CTRCX")
        .text("CAIXA", 2)
        .text("CONFERENTE", 10)
        .dateTime("DATA")
        .boolean("FECHADO")
        .text("FILIAL", 3)
        .dateTime("HORAFIM")
        .integer("NFECHA")
        .text("OPERADOR", 50)
        .currency("VALOR")
        .unique("NFECHA", {"FILIAL", "CAIXA", "NFECHA"});

    // Payment forms.
    schema.table("FPG")
        .text("CODIGO", 2)
        .boolean("ATIVO")
        .text("CNPJ_CREDENCIADORA", 14)
        .text("CNPJ_INTERMEDIADORA", 14)
        .text("CONTA", 9)
        .boolean("CTAREC")
        .text("DC", 1)
        .real("DESCTO")
        .text("LOJA_MKT", 60)
        .text("NOME", 30)
        .text("PARC", 1)
        .integer("PRAZO1").defaultsTo("0")
        .integer("PRAZO2").defaultsTo("0")
        .real("TAXA1").defaultsTo("0")
        .real("TAXA2").defaultsTo("0")
        .text("TBAND", 2)
        .text("TEXTOECF", 14)
        .text("TIPOPG", 2)
        .text("TPAG", 2)
        .primaryKey({"CODIGO"});

    // NF-e payment means codes.
    schema.table("FPGNFE")
        .text("CODIGO", 2)
        .text("NOME", 60)
        .primaryKey({"CODIGO"});

    // Card operator codes of the NF-e.
    schema.table("OPNFE")
        .text("CODIGO", 2)
        .text("NOME", 60)
        .primaryKey({"CODIGO"});

    // The point-of-sale movement days of each register (written by the counter
    // program; read here for the start of a register's open period).
    schema.table("MOVCX")
        .dateTime("DATA")
        .text("CAIXA", 2)
        .text("FILIAL", 3)
        .index("CAIXA", {"FILIAL", "CAIXA", "DATA"});

    // Work table of customer balances: the last balance audit of each workstation.
    schema.table("SDCLI")
        .text("ESTACAO", 20)
        .text("CLIFORN", 8)
        .currency("CRED")
        .currency("DEB")
        .text("NOME", 60)
        .currency("SDFIN")
        .primaryKey({"ESTACAO", "CLIFORN"});

    // Withdrawals and supplies of cash registers.
    schema.table("SGRSUP")
        .autoInc("NREG")
        .text("CAIXA", 2)
        .dateTime("DATA")
        .text("FILIAL", 3)
        .text("FPG", 10)
        .dateTime("HORA")
        .integer("NFECHA")
        .text("OBS", 200)
        .text("OPERADOR", 50)
        .text("TIPO", 2)
        .currency("VALOR")
        .primaryKey({"NREG"})
        .index("NFECHA", {"FILIAL", "CAIXA", "NFECHA"});
}

} // namespace nvx::cash
