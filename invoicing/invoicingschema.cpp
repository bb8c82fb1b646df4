/*
 * Describes to the database layer the tables behind invoicing: fiscal documents, voided numbers,
 * correction letters, export invoices with their items, and the ICMS rates of the states.
 * Everything happens in one function, which names each table and chains its columns, followed by a
 * primary key, indexes or both. No foreign key is declared, so the tables are tied together just
 * by columns that share a name and a meaning. NPED is what CTRINV, INVOICE, NFEXP and NFISCAL have
 * in common, while NF, with branch, series or kind beside it, finds a document by its number.
 */
#include "invoicing/invoicingschema.h"
#include "platform/db/schema.h"

namespace nvx::invoicing {

// The keys tell how many rows an order may have. CTRINV, NFEXP and NFISCAL use NPED itself as
// primary key, so a second row for order 1200 is refused; INVOICE has its own NREG and may hold
// many lines with NPED 1200, found through the index. CCE, NFINUTIL and OUTNF declare no primary
// key and are reached by their NF index. Column order in an index matters: (FILIAL, SERIE, NF)
// serves a search by branch and series, (NF, SERIE, TPNF) one by number alone. Names given to
// index() and primaryKey() must match columns of the same table.
void registerSchema(db::Schema& schema)
{
    // Correction letters (CC-e) of issued invoices.
    schema.table("CCE")
        .text("CLIFORN", 8)
        .memo("CORRECAO")
        .dateTime("DTEMISSAO")
        .text("FILIAL", 3)
        .integer("NF")
        .integer("SEQ")
        .text("TIPO", 1)
        .text("XML", 60)
        .index("NF", {"FILIAL", "NF"});

    // Headers of export invoices.
    schema.table("CTRINV")
        .integer("NPED")
        .text("CLIFORN", 8)
        .date("DTPED")
        .date("DTVENCTO")
        .text("ESPECIE", 10)
        .text("FILIAL", 3)
        .text("MOEDA", 6)
        .integer("NPEDVD")
        .text("PESO", 10)
        .text("PESOLIQ", 10)
        .integer("QTCOMPL")
        .text("TIPO", 3)
        .text("TRANSP", 6)
        .real("TXCAMBIO")
        .text("VENDA", 1)
        .text("VIA", 10)
        .currency("VLFRETE")
        .currency("VLOUTROS")
        .currency("VLPED")
        .primaryKey({"NPED"})
        .index("CLIFORN", {"CLIFORN"});

    // Items of export invoices.
    schema.table("INVOICE")
        .autoInc("NREG")
        .text("NBOOK", 6)
        .integer("NPED")
        .currency("PRLISTA")
        .currency("PRUNIT")
        .integer("QTDE")
        .primaryKey({"NREG"})
        .index("NPED", {"NPED"});

    // Issued NF-e XML files read back for checking.
    schema.table("NFEMITIDAS")
        .text("ARQXML", 70)
        .text("CHAVENFE", 44)
        .text("CLIFORN", 8)
        .boolean("CONTRIBUINTE")
        .dateTime("DTPED")
        .text("ES", 1)
        .text("FJ", 1)
        .text("NATOP", 50)
        .integer("NF")
        .text("NOME", 70)
        .integer("NPED")
        .text("OP", 1)
        .integer("PROD_OK")
        .text("SERIE", 3)
        .text("TIPO", 1)
        .text("TPNF", 2)
        .text("UF", 2)
        .currency("VLPED")
        .primaryKey({"ARQXML"});

    // Boarding place of export invoices.
    schema.table("NFEXP")
        .integer("NPED")
        .text("LOCEMBARQ", 60)
        .text("UFEMBARQ", 2)
        .primaryKey({"NPED"});

    // Voided and denied invoice numbers.
    schema.table("NFINUTIL")
        .text("CLIFORN", 8)
        .date("DTCAD")
        .date("DTEMISSAO")
        .text("ES", 1)
        .text("FILIAL", 3)
        .integer("NF")
        .text("SERIE", 3)
        .text("STATUS", 1)
        .text("TIPO", 1)
        .text("XML", 44)
        .index("NF", {"FILIAL", "SERIE", "NF"});

    // Fiscal documents (NF-e, NFC-e, SAT coupons), one per operation.
    schema.table("NFISCAL")
        .integer("NPED")
        .currency("BASEICMS")
        .currency("BASEICMSST")
        .text("CAIXA", 2)
        .text("CLIFORN", 8)
        .text("CODFISCAL", 4)
        .currency("COFINS")
        .currency("DESCONTO")
        .dateTime("DHEMISSAO")
        .date("DTCAD")
        .date("DTEMISSAO")
        .text("ES", 1)
        .text("FILIAL", 3)
        .text("FRETECTA", 1)
        .currency("IMPICMS")
        .currency("IMPICMSST")
        .currency("IMPIPI")
        .text("NATOP", 50)
        .integer("NF")
        .boolean("NOSSANF")
        .text("OBS1", 60)
        .text("OBS2", 60)
        .memo("OBSNF")
        .currency("PIS")
        .text("RETORNO_SEFAZ", 255)
        .text("SERIE", 3)
        .integer("STATUSNF")
        .text("TIPOCF", 2)
        .currency("TOTPROD")
        .text("TPNF", 2)
        .text("TRANSP", 5)
        .text("UF", 2)
        .currency("VLACESS")
        .currency("VLCONTABIL")
        .currency("VLFRETE")
        .currency("VLSEG")
        .text("XML", 60)
        .primaryKey({"NPED"})
        .index("NF", {"NF", "SERIE", "TPNF"})
        .index("DTEMISSAO", {"DTEMISSAO"})
        .index("DTCAD", {"DTCAD"})
        .index("CLIFORN", {"CLIFORN"});

    // Other items of invoices (services and extra lines).
    schema.table("OUTNF")
        .text("CLIFORN", 8)
        .text("CODIGO", 14)
        .real("DESCN")
        .text("DESCRICAO", 120)
        .integer("NF")
        .integer("NREG")
        .integer("QTDE")
        .text("TIPO", 2)
        .text("TPNF", 2)
        .index("NF", {"NF", "TPNF"});

    // States with their ICMS rates.
    schema.table("TABICMS")
        .text("CODIGO", 2)
        .real("ALIQ")
        .real("ALIQINT")
        .text("NOME", 30)
        .primaryKey({"CODIGO"});
}

} // namespace nvx::invoicing
