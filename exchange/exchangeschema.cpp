#include "exchange/exchangeschema.h"
#include "platform/db/schema.h"

namespace nvx::exchange {

void registerSchema(db::Schema& schema)
{
    // Products received from the supplier databases and APIs, waiting to be synchronised.
    schema.table("AUXPROD")
        .text("COD_FF", 6)
        .dateTime("DT_FF")
        .integer("SINC");

    // Used-book marketplace offers and the products they are linked to.
    schema.table("CAD_EV")
        .integer("COD_EV")
        .text("ANO", 4)
        .boolean("ATIVO")
        .text("AUTOR", 100)
        .text("BINDING", 1)
        .memo("CONSERVACAO")
        .dateTime("DTATUAL")
        .text("EDICAO", 4)
        .text("EDITORA", 60)
        .text("ESTANTE", 50)
        .text("IDIOMA", 20)
        .text("ID_ESTANTE", 40)
        .text("ISBN", 13)
        .text("LOCAL", 10)
        .text("NBOOK", 6)
        .real("PESO")
        .currency("PRECO")
        .memo("SINOPSE")
        .text("STATCD", 1)
        .text("TITULO", 100)
        .text("VOLUME", 6)
        .primaryKey({"COD_EV"})
        .index("ISBN", {"ISBN"})
        .index("NBOOK", {"NBOOK"});

    // Publishers per branch and the marketplaces their books go to (one column per marketplace).
    // One boolean column per marketplace and one text column per on-line supplier are added at run time.
    schema.table("EDIT_MP")
        .text("CODIGO", 6)
        .text("FILIAL", 3)
        .primaryKey({"CODIGO", "FILIAL"});

    // On-line suppliers whose databases or APIs feed stock and orders.
    schema.table("FFEXT")
        .text("CODIGO", 6)
        .boolean("ATIVO")
        .text("COD_CLIENTE", 20)
        .integer("COD_TRANSP")
        .boolean("DROPSHIPPING")
        .dateTime("DTATUAL")
        .dateTime("DT_TOKEN")
        .integer("ESTMIN")
        .text("NOME", 10)
        .text("NOMEBD", 30)
        .boolean("PEDAUT")
        .integer("PRIORIDADE")
        .text("SENHA", 255) // stored protected, never in clear
        .text("SERVIDOR", 60)
        .integer("SINC")
        .boolean("SINCPLACE")
        .text("TOKEN", 255) // stored protected, never in clear
        .integer("ULT_COD")
        .text("USUARIO", 60)
        .primaryKey({"CODIGO"});

    // Stock changes received from on-line suppliers.
    schema.table("LOG_FFEXT")
        .dateTime("DTATUAL")
        .text("ISBN", 13)
        .text("COD_FF", 6)
        .dateTime("DT_FF")
        .text("NBOOK", 6)
        .integer("QTDE")
        .primaryKey({"DTATUAL", "ISBN"});

    // Products listed on marketplaces, with the size of the packed item in
    // centimetres that the Correios posting lists declare.
    schema.table("LV_MP")
        .real("ALTURA")
        .text("ISBN", 13)
        .real("LARGURA")
        .real("LOMBADA")
        .text("NBOOK", 6)
        .text("PUBLISHER", 6)
        .index("NBOOK", {"NBOOK"});

    // Marker table of the web-shop exchange (only its presence is tested).
    schema.table("RAWE")
        .autoInc("NREG")
        .primaryKey({"NREG"});

    // Marker table of the event computer synchronisation.
    schema.table("SINCEV")
        .text("FILIAL", 3);

    // Marker table of the branch FTP synchronisation.
    schema.table("SINCFTP")
        .text("FILIAL", 3);

    // Names of the web-shop order status codes.
    schema.table("STSITE")
        .integer("CODIGO")
        .text("NOME", 50)
        .primaryKey({"CODIGO"});

    // Status of each product per marketplace (one column per marketplace).
    // One status column per marketplace code of TAB_MP is added at run time.
    schema.table("ST_MP")
        .text("NBOOK", 6)
        .text("FILIAL", 3)
        .primaryKey({"NBOOK", "FILIAL"});

    // Marketplaces per branch.
    schema.table("TAB_MP")
        .text("COD_MP", 20)
        .text("FILIAL", 3)
        .text("CODIGO", 10)
        .primaryKey({"COD_MP", "FILIAL"});
}

} // namespace nvx::exchange
