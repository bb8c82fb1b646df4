#include "sales/salesschema.h"
#include "core/sistema/coreschema.h"
#include "platform/db/schema.h"

namespace nvx::sales {

namespace {

// The item tables of the three party kinds share one layout: the product, its
// quantities and prices, and the fiscal values of the item.
db::TableDef& itensDeOperacao(db::Schema& schema, const char* tabela)
{
    return schema.table(tabela)
        .autoInc("NREG")
        .real("ALIQICMS")
        .real("ALIQICMSST")
        .real("ALIQIPI")
        .currency("BASEICMS")
        .currency("BASEICMSST")
        .currency("BASEIPI")
        .text("CFOP", 4)
        .real("COFINS")
        .text("CST", 3)
        .text("CSTCOFINS", 2)
        .text("CSTIPI", 2)
        .text("CSTPIS", 2)
        .real("DESCONTO")
        .text("DI", 1)
        .text("ES", 1)
        .text("FILIAL", 3)
        .text("FPG", 2)
        .real("MVA")
        .text("NBOOK", 6)
        .text("NCM", 8)
        .integer("NF_ANT")
        .integer("NPED")
        .integer("NREGANT")
        .text("OP", 1) // the item's own operation: "0" once the movement is cancelled
        .text("OPANT", 1)
        .text("ORIG", 1)
        .real("PIS")
        .currency("PRCUSTO")
        .currency("PRLISTA")
        .currency("PRUNIT")
        .integer("QTBAIXA")
        .integer("QTDE")
        .text("SHORTN", 6)
        .text("TPPROD", 3)
        .text("UN", 3)
        .currency("VCOFINS")
        .currency("VFRETE")
        .currency("VICMS")
        .currency("VIPI")
        .currency("VLVENDA")
        .currency("VOUTRO")
        .currency("VPIS")
        .currency("VSEG")
        .currency("VST")
        .primaryKey({"NREG"})
        .index("NPED", {"NPED"})
        .index("NBOOK", {"NBOOK"})
        .index("NREGANT", {"NREGANT"});
}

} // namespace

void registerSchema(db::Schema& schema)
{
    // Commission rules: one row per discount band of a salesperson and a key, so a key
    // may have several bands and the tables have no unique key.
    // Commission and discount limits of a salesperson per customer.
    schema.table("COMCLI")
        .text("VENDEDOR", 10)
        .text("CLIENTE", 8)
        .real("COMISSAO")
        .real("DESCMAX")
        .real("DESCMIN")
        .index("VENDEDOR", {"VENDEDOR", "CLIENTE"});

    // Commission and discount limits of a salesperson per publisher.
    schema.table("COMEDITORA")
        .text("VENDEDOR", 10)
        .text("EDITORA", 6)
        .real("COMISSAO")
        .real("DESCMAX")
        .real("DESCMIN")
        .index("VENDEDOR", {"VENDEDOR", "EDITORA"});

    // Commission and discount limits of a salesperson per product.
    schema.table("COMPROD")
        .text("VENDEDOR", 10)
        .text("NBOOK", 6)
        .real("COMISSAO")
        .real("DESCMAX")
        .real("DESCMIN")
        .index("VENDEDOR", {"VENDEDOR", "NBOOK"});

    // Commission and discount limits of a salesperson per store section.
    schema.table("COMSECAO")
        .text("VENDEDOR", 10)
        .text("SECAO", 3)
        .real("COMISSAO")
        .real("DESCMAX")
        .real("DESCMIN")
        .index("VENDEDOR", {"VENDEDOR", "SECAO"});

    // Headers of commercial operations (sales, purchases, returns, transfers, exams ...).
    schema.table("CTR")
        .integer("NPED")
        .integer("ALUNO")
        .text("ATUALIZAR", 1)
        .currency("BASEICMS")
        .currency("BASEICMSST")
        .text("BOLETO", 1)
        .text("BX", 1)
        .text("CAIXA", 2)
        .text("CGR", 6)
        .text("CLIFORN", 8)
        .real("COFINS")
        .real("COMISSAO")
        .text("CPFCNPJ", 18)
        .dateTime("DTPED")
        .dateTime("DT_DOCTO")
        .integer("ENTREGA")
        .text("ES", 1)
        .text("ESPECIE", 10)
        .text("FILIAL", 3)
        .text("FPG", 2)
        .text("FRETECTA", 1)
        .text("HORA", 8) // "hh:nn" as the posting writes it, room for "hh:nn:ss"
        .currency("IIMP")
        .text("INSTITUICAO", 6)
        .integer("NARQ")
        .integer("NF")
        .text("NPEDCLI", 20)
        .integer("NSITE")
        .memo("OBS")
        .text("OBS1", 50)
        .text("OBS2", 50)
        .memo("OBSNF")
        .text("OP", 1)
        .smallint("PARC")
        .text("PESO", 10)
        .real("PIS")
        .text("PLIQ", 10)
        .integer("QTCOMPL")
        .text("RASTREAMENTO", 13)
        .text("SERIE", 3)
        .text("TIPO", 1)
        .text("TPNF", 2)
        .text("TRANSP", 5)
        .text("USUARIO", 10)
        .text("VENDEDOR", 10)
        .currency("VLACESS")
        .currency("VLFRETE")
        .currency("VLICMS")
        .currency("VLICMSST")
        .currency("VLIPI")
        .currency("VLOUTROS")
        .currency("VLPED")
        .currency("VLSEG")
        .primaryKey({"NPED"})
        .index("DTPED", {"DTPED"})
        // The sales reports read one branch's operations over a period.
        .index("FILIAL_DTPED", {"FILIAL", "DTPED"})
        // ... and the year-long sums per product pick the operations they count from
        // the index alone, never the wide header row.
        .index("FILIAL_DTPED_OP_BX", {"FILIAL", "DTPED", "OP", "BX"})
        // The analyses of one kind of operation at a branch (purchases, the last sale
        // of each product) read its headers alone.
        .index("FILIAL_OP_DTPED", {"FILIAL", "OP", "DTPED"})
        // The sales by salesperson by document date, of one salesperson or all.
        .index("DT_DOCTO", {"DT_DOCTO"})
        .index("VENDEDOR", {"VENDEDOR", "DT_DOCTO"})
        .index("CLIFORN", {"CLIFORN", "TIPO"})
        .index("CGR", {"CGR"})
        // An event's imported operations by their number on the event computer.
        .index("CGR_NARQ", {"CGR", "NARQ"})
        .index("NF", {"NF"})
        .index("DOCUMENTO", {"NF", "SERIE", "TPNF"});

    // Headers of orders, quotes, reservations, supplier and branch orders, web-shop orders.
    schema.table("CTRPED")
        .integer("NPED")
        .integer("ALUNO")
        .text("ATUALIZAR", 1)
        .text("AUTORIZA", 20)
        .text("CLIFORN", 8)
        .text("COD_MKTPLACE", 20) // the marketplace's own code of a web-shop order
        .text("COMPL", 5)
        .text("CONF", 1)
        .dateTime("DTATUAL")
        .dateTime("DTAUTORIZA")
        .date("DTENTREGA")
        .dateTime("DTPED")
        .integer("ENTREGA")
        .text("ENV", 1)
        .integer("ESTORNO")
        .text("FILIAL", 3)
        .text("FPG", 2)
        .text("HORA", 5)
        .text("IMP", 1)
        .text("INSTITUICAO", 8)
        .integer("NARQ")
        .text("NDOCTO", 16)
        .integer("NSITE")
        .memo("OBS")
        .text("OP", 1)
        .integer("PARC")
        .integer("PRIORI")
        .text("RASTREAMENTO", 13)
        .integer("STSITE")
        .text("TRANSP", 6)
        .boolean("TRAVAPR")
        .text("USAUTORIZA", 10)
        .text("USUARIO", 10)
        .text("VALIDADE", 10)
        .text("VENDEDOR", 10)
        .currency("VLACESS")
        .currency("VLOUTROS")
        .currency("VLPED")
        .primaryKey({"NPED"})
        .index("DTPED", {"DTPED"})
        .index("CLIFORN", {"CLIFORN"})
        .index("NSITE", {"NSITE"})
        // The order lists of one kind, branch and period; the orders waiting for stock
        // by status, branch and authorisation moment.
        .index("OP_FILIAL_DTPED", {"OP", "FILIAL", "DTPED"})
        .index("ENV_FILIAL_DTAUTORIZA", {"ENV", "FILIAL", "DTAUTORIZA"});

    // Import declarations of imported items.
    schema.table("DI")
        .integer("ADICAO")
        .text("CNPJ", 14)
        .text("CODEXP", 60)
        .text("CODFAB", 60)
        .text("DI", 15)
        .date("DTDESEMB")
        .date("DTDI")
        .text("LOCDESEMB", 60)
        .integer("NDRAW")
        .integer("NPED")
        .integer("NREG")
        .integer("SEQADICAO")
        .integer("TPINTERMEDIO")
        .integer("TPVIATRANSP")
        .text("UF", 2)
        .text("UFTERCEIRO", 2)
        .currency("VAFRMM")
        .currency("VLDESC")
        .index("NREG", {"NREG"});

    // Differences between goods received and what was ordered.
    schema.table("DIFPED")
        .text("NBOOK", 6)
        .integer("NPED")
        .integer("NREGANT")
        .currency("PRLISTA")
        .currency("PRLISTAPED")
        .currency("PRUNIT")
        .currency("PRUNITPED")
        .integer("QTDE")
        .text("TIPO", 1)
        .index("NPED", {"NPED"});

    // Items of customer operations; the sales reports sum each order's products, the
    // salespeople's sales summary each order's quantity (read from the index alone).
    // The year-long sums per product or customer read each order's product,
    // quantity and prices from NPED_SOMAS alone, never the wide item row.
    itensDeOperacao(schema, "MOVCLI")
        .text("BAIXA", 1)
        .real("COMISSAOVD")
        .index("NPED_NBOOK", {"NPED", "NBOOK"})
        .index("NPED_QTDE", {"NPED", "QTDE"})
        .index("NPED_SOMAS", {"NPED", "NBOOK", "QTDE", "PRUNIT", "PRLISTA"});

    // Items of branch operations (transfers).
    itensDeOperacao(schema, "MOVFIL").text("BAIXA", 1);

    // Items of supplier operations.
    itensDeOperacao(schema, "MOVFOR").text("BAIXA", 1);

    // Items of quotes, of branch orders and of reservations.
    // LOGSITE: the number of the web-shop status file that carried the item's line.
    core::itensDePedido(schema, "ORC").integer("QTSEP").integer("LOGSITE");
    core::itensDePedido(schema, "PEDFIL").integer("QTSEP");
    core::itensDePedido(schema, "RESERVA");

    // Publisher codes of the company's own imprints.
    schema.table("SELOS")
        .text("CODIGO", 6)
        .primaryKey({"CODIGO"});

    // Operation kinds with their default CFOPs.
    schema.table("TPOP")
        .text("CODIGO", 4)
        .text("ES", 1)
        .text("ESTADO", 4)
        .text("EXTERIOR", 4)
        .text("FORA", 4)
        .text("ISENTOPF", 4)
        .text("NOME", 60)
        .text("STESTADO", 4)
        .text("STFORA", 4)
        .primaryKey({"CODIGO"});

    // Salespeople.
    schema.table("VENDEDOR")
        .text("CODIGO", 10)
        .date("ADMISSAO")
        .text("AGENCIA", 20)
        .boolean("ATIVO")
        .text("COD_CLIENTE", 8)
        .real("COMISSAO")
        .text("CTA_CORRENTE", 20)
        .text("FILIAL", 3)
        .text("NOME", 40)
        .integer("TPCOMISSAO")
        .primaryKey({"CODIGO"});

    // Cities of the Manaus free-trade zone.
    schema.table("ZFM")
        .text("NOME", 50);
}

} // namespace nvx::sales
