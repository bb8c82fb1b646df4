#include "shipping/shippingschema.h"
#include "platform/db/schema.h"

namespace nvx::shipping {

void registerSchema(db::Schema& schema)
{
    // Work table of the order-serving screen: the open items of the orders being served.
    schema.table("AXATPED")
        .text("CLIFORN", 8)
        .text("CONF", 1)
        .date("DTPED")
        .integer("ENTREGA")
        .text("FILIAL", 3)
        .dateTime("HORA")
        .text("ISBN", 13)
        .text("LOCEST", 6)
        .text("NBOOK", 6)
        .integer("NPED")
        .integer("NREG")
        .text("PUBLISHER", 6)
        .integer("QTDE")
        .text("SHORTN", 6)
        .text("TITLE", 75)
        // An order's queue rows, as its invoicing reads and deletes them.
        .index("FILIAL_NPED_NREG", {"FILIAL", "NPED", "NREG"});

    // Product labels waiting to be printed.
    schema.table("AXETIQ")
        .autoInc("NREG")
        .text("AUTOR", 50)
        .text("CODIGO", 8)
        .text("ISBN", 13)
        .text("MOEDA", 3)
        .currency("PRECO")
        .text("TITULO", 25)
        .primaryKey({"NREG"});

    // Work table of picking and separation: the items to pick per order.
    // IDSEP names one row in the separation's updates.
    schema.table("AXITSEP")
        .autoInc("IDSEP")
        .text("CLIFORN", 8)
        .date("DTPED")
        .text("FILIAL", 3)
        .dateTime("HORA")
        .text("ISBN", 13)
        .text("LOCEST", 10)
        .integer("NAPANHA")
        .text("NBOOK", 6)
        .text("NOMECLI", 50)
        .text("NOMEFF", 50)
        .integer("NPED")
        .integer("NREG")
        .text("PUBLISHER", 6)
        .integer("QTDE")
        .integer("QTSEP")
        .text("SEPARADO", 1)
        .text("SHORTN", 6)
        .text("TITLE", 75)
        .primaryKey({"IDSEP"})
        // A branch's wave rows of a product, as the scanner asks for them.
        .index("FILIAL_NAPANHA_NBOOK", {"FILIAL", "NAPANHA", "NBOOK"})
        .index("NPED_NBOOK", {"NPED", "NBOOK"});

    // Work table of goods received against supplier orders.
    schema.table("AXRECLV")
        .autoInc("NREG")
        .text("CLIFORN", 8)
        .integer("ENTREGA")
        .text("FILIAL", 3)
        .text("ISBN", 13)
        .text("LOCEST", 6)
        .text("NBOOK", 6)
        .integer("NPED")
        .integer("NPEDFF")
        .currency("PRLISTA")
        .currency("PRUNIT")
        .text("PUBLISHER", 6)
        .integer("QTDE")
        .text("SECAO", 3)
        .text("SHORTN", 6)
        .text("TITLE", 75)
        .primaryKey({"NREG"})
        // The range of receipts of a branch's current rows.
        .index("FILIAL_NPEDFF", {"FILIAL", "NPEDFF"});

    // The receipt headers each receipt run of a branch read, so that a receipt
    // numbered below the newest one but committed after a run is read by the next.
    schema.table("AXRECLIDO")
        .text("FILIAL", 3)
        .integer("NPED")
        .dateTime("HORA")
        .primaryKey({"FILIAL", "NPED"});

    // Correios (SIGEP) contract data per branch.
    schema.table("CORREIOS")
        .text("FILIAL", 3)
        .text("CONTRATO", 10)
        .text("CARTAO", 10)
        .text("COD_ADM", 10)
        .text("MODICO", 15)
        .integer("QTMODICO")
        .text("SENHA", 255) // stored protected, never in clear
        .text("SUFIXO", 6)
        .text("USUARIO", 10)
        .primaryKey({"FILIAL", "CONTRATO"});

    // Shipping labels and their Correios posting lists.
    schema.table("ETIQUETAS")
        .integer("NPED")
        .text("CLIFORN", 8)
        .dateTime("DTATUAL")
        .integer("ENTREGA")
        .text("ETIQUETA", 20)
        .text("FILIAL", 3)
        .integer("NF")
        .text("NOME", 70)
        .text("NSITE", 20)
        .text("PLP", 20)
        .text("SERVICO", 10)
        .integer("ST")
        .text("TRANSP", 10)
        .text("VENDEDOR", 10)
        .currency("VLPED")
        .primaryKey({"NPED"})
        .index("IDT_ETIQ", {"FILIAL", "DTATUAL", "NPED"});

    // Correios services of each contract.
    schema.table("SERV_CORREIOS")
        .text("CONTRATO", 10)
        .text("SERVICO", 10)
        .text("CODIGO", 6)
        .text("DESCRICAO", 30)
        .text("ID", 6)
        .primaryKey({"CONTRATO", "SERVICO"});

    // Carriers.
    schema.table("TRANSP")
        .text("CODIGO", 5)
        .text("BAIRRO", 20)
        .text("CEP", 9)
        .text("CGC", 18)
        .text("CIDADE", 50)
        .text("CONTATO", 25)
        .dateTime("DTATUAL")
        .dateTime("DTCAD")
        .text("EMAIL", 60)
        .text("ENDERECO", 70)
        .text("ESTADO", 2)
        .text("FAX", 15)
        .text("INSCR", 18)
        .text("NOME", 70)
        .text("OBS", 50)
        .text("RAMAL", 4)
        .text("TELCOM", 15)
        .primaryKey({"CODIGO"});
}

} // namespace nvx::shipping
