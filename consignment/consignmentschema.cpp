#include "consignment/consignmentschema.h"
#include "platform/db/schema.h"

namespace nvx::consignment {

namespace {

// The coupon registers export rewrites every row of R02 to R07 it takes (its state
// `STSINC` to 3): on the server engine half of each page is left free for those new
// versions, which then stay in their page and touch none of the table's indexes.
constexpr int kPaginaCupom = 50;

} // namespace

void registerSchema(db::Schema& schema)
{
    // Workbook deliveries of school orders.
    schema.table("APOSTILAS")
        .text("CLIFORN", 8)
        .text("DI", 1)
        .date("DTPED")
        .text("FILIAL", 3)
        .dateTime("HORA")
        .text("ISBN", 13) // the product's 13-character barcode (ISBN1)
        .text("NBOOK", 6)
        .integer("NPED")
        .integer("NREG")
        .integer("NREGANT")
        .text("OPANT", 1)
        .currency("PRCUSTO")
        .text("PUBLISHER", 6)
        .integer("QTDE")
        .text("SHORTN", 6)
        .text("ST", 1)
        .text("TITLE", 75)
        .text("TITULO", 75)
        .text("TPPROD", 3)
        .index("NPED", {"NPED"});

    // Headers of school book lists.
    schema.table("CTRLISTA")
        .integer("NPED")
        .text("ATUALIZAR", 1)
        .boolean("ATUALPR")
        .text("CLIFORN", 8)
        .date("DTATUAL")
        .date("DTPED")
        .text("FILIAL", 3)
        .memo("OBS")
        .text("SERIE", 50)
        .text("USUARIO", 10)
        .currency("VLPED")
        .primaryKey({"NPED"})
        .index("CLIFORN", {"CLIFORN"});

    // Items of school book lists.
    schema.table("LISTA")
        .text("DI", 1)
        .text("FILIAL", 3)
        .text("NBOOK", 6)
        .integer("NPED")
        .integer("NREG")
        .currency("PRLISTA")
        .currency("PRUNIT")
        .integer("QTDE")
        .text("SHORTN", 6)
        .index("NPED", {"NPED"});

    // Point-of-sale register R01: the fiscal printer and the software that used it.
    schema.table("R01")
        .text("FILIAL", 3)
        .text("NUMERODEFABRICACAO", 20)
        .text("CAIXA", 3)
        .text("CNPJDADESENVOLVEDORA", 14)
        .text("CNPJDOUSUARIO", 14)
        .text("DATADEINSTALACAODOSB", 8)
        .text("DENOMINACAODAEMPRESADESENVOLVEDORA", 40)
        .text("HORARIODEINSTALACAODOSB", 6)
        .text("IEDADESENVOLVEDORA", 14)
        .text("IEDOUSUARIO", 14)
        .text("IMDADESENVOLVEDORA", 14)
        .text("MARCADOECF", 20)
        .text("MD5PAFECF", 32)
        .text("MFADICIONAL", 1)
        .text("MODELODOECF", 20)
        .text("NOMEDOPAFECF", 40)
        .text("NUMERODOUSUARIO", 2)
        .integer("NUMEROSEQUENCIALDOECF")
        .text("TIPODEECF", 7)
        .text("VERSAODAERPAFECF", 4)
        .text("VERSAODOPAFECF", 10)
        .text("VERSAODOSB", 10)
        .primaryKey({"FILIAL", "NUMERODEFABRICACAO"});

    // Point-of-sale register R02: Z reductions.
    schema.table("R02")
        .text("NFABRICACAO", 20)
        .text("FILIAL", 3)
        .integer("CRZ")
        .text("CAIXA", 3)
        .integer("COO")
        .integer("COO_INICIAL")
        .integer("CRO")
        .date("DATA")
        .date("DTEMISSAO")
        .date("DTMOV")
        .currency("GT")
        .text("HEMISSAO", 8)
        .text("MFADICIONAL", 1)
        .text("MODECF", 20)
        .text("NUSUARIO", 2)
        .text("PARAMDESCISSQN", 1)
        .integer("STSINC")
        .currency("VDBRUTADIARIA")
        .primaryKey({"NFABRICACAO", "FILIAL", "CRZ"})
        .fillFactor(kPaginaCupom);

    // Point-of-sale register R03: partial totalizers of each Z reduction.
    schema.table("R03")
        .text("NUMERODEFABRICACAO", 20)
        .text("FILIAL", 3)
        .integer("CRZ")
        .text("TOTALIZADORPARCIAL", 7)
        .text("CAIXA", 3)
        .date("DATA")
        .text("MFADICIONAL", 1)
        .text("MODELODOECF", 20)
        .text("NUMERODOUSUARIO", 2)
        .integer("STSINC")
        .currency("VALORACUMULADO")
        .primaryKey({"NUMERODEFABRICACAO", "FILIAL", "CRZ", "TOTALIZADORPARCIAL"})
        .fillFactor(kPaginaCupom);

    // Point-of-sale register R04: fiscal coupons.
    schema.table("R04")
        .text("FILIAL", 3)
        .integer("NPED")
        .text("NUMERODEFABRICACAO", 20)
        .text("CAIXA", 3)
        .text("CANC", 1)
        .integer("CCF")
        .text("CPFCNPJCLI", 14)
        .date("DATA")
        .currency("DESCONTO")
        .date("DTPED")
        .text("HORA", 8)
        .text("MFADICIONAL", 1)
        .text("MODELODOECF", 20)
        .integer("NF")
        .text("NOMECLI", 40)
        .text("NUMERODOUSUARIO", 2)
        .integer("STSINC")
        .currency("VLPED")
        .primaryKey({"FILIAL", "NPED", "NUMERODEFABRICACAO"})
        // The fiscal files read a printer's coupons and their items by number.
        .index("ECF_NF", {"NUMERODEFABRICACAO", "FILIAL", "NF"})
        .fillFactor(kPaginaCupom);

    // Point-of-sale register R05: items of fiscal coupons.
    schema.table("R05")
        .text("FILIAL", 3)
        .integer("NPED")
        .integer("NITEM")
        .text("NUMERODEFABRICACAO", 20)
        .text("CAIXA", 3)
        .text("CANC", 1)
        .integer("CCF")
        .text("CODIGO", 14)
        .date("DATA")
        .currency("DESCITEM")
        .text("DESCRICAO", 100)
        .text("MFADICIONAL", 1)
        .text("MODELODOECF", 20)
        .integer("NF")
        .text("NUMERODOUSUARIO", 2)
        .real("QTDE")
        .integer("STSINC")
        .text("TOTALIZADORPARCIAL", 7)
        .text("UNIDADE", 3)
        .currency("VLUNIT")
        .currency("VLVENDA")
        .primaryKey({"FILIAL", "NPED", "NITEM", "NUMERODEFABRICACAO"})
        .index("ECF_NF", {"NUMERODEFABRICACAO", "FILIAL", "NF"})
        .fillFactor(kPaginaCupom);

    // Point-of-sale register R06: other documents of the fiscal printer.
    schema.table("R06")
        .text("FILIAL", 3)
        .integer("COO")
        .text("NUMERODEFABRICACAO", 20)
        .text("CAIXA", 3)
        .integer("CDC")
        .date("DATA")
        .date("DATAFINALDEEMISSAO")
        .text("DENOMINACAO", 2)
        .integer("GNF")
        .integer("GRG")
        .text("HORAFINALDEEMISSAO", 8)
        .text("MFADICIONAL", 1)
        .text("MODELODOECF", 20)
        .text("NUMERODOUSUARIO", 2)
        .integer("STSINC")
        .primaryKey({"FILIAL", "COO", "NUMERODEFABRICACAO"})
        .fillFactor(kPaginaCupom);

    // Point-of-sale register R07: payments of fiscal coupons.
    schema.table("R07")
        .text("FILIAL", 3)
        .text("NUMERODEFABRICACAO", 20)
        .integer("NREG")
        .text("CAIXA", 3)
        .integer("CCF")
        .date("DATA")
        .integer("GNF")
        .text("INDICADORESTORNO", 1)
        .text("MEIOPGTO", 15)
        .text("MFADICIONAL", 1)
        .text("MODELODOECF", 20)
        .integer("NF")
        .integer("NPED")
        .text("NUMERODOUSUARIO", 2)
        .integer("STSINC")
        .text("TIPO", 1)
        .currency("VLESTORNO")
        .currency("VLPGTO")
        .primaryKey({"FILIAL", "NUMERODEFABRICACAO", "NREG"})
        .fillFactor(kPaginaCupom);
}

} // namespace nvx::consignment
