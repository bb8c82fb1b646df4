#include "parties/partiesschema.h"
#include "platform/db/schema.h"

namespace nvx::parties {

void registerSchema(db::Schema& schema)
{
    // Students of the schools, with their grade.
    schema.table("ALUNOS")
        .integer("NREG")
        .text("CELULAR", 20)
        .text("CODIGO", 8)
        .date("DTNASC")
        .text("EMAIL", 60)
        .text("ESCOLA", 8)
        .text("NOME", 60)
        .text("SERIE", 30)
        .primaryKey({"NREG"})
        .index("CODIGO", {"CODIGO"})
        .index("ESCOLA", {"ESCOLA"});

    // Discount of a customer on the books of one supplier.
    schema.table("CFDESC")
        .text("CLIFORN", 8)
        .text("FORNEC", 6)
        .real("DESCCF")
        .primaryKey({"CLIFORN", "FORNEC"});

    // Discount and payment terms of a customer on one book.
    schema.table("CFLV")
        .text("CLIFORN", 8)
        .text("NBOOK", 6)
        .text("CONDPG", 14)
        .real("DESCCF")
        .primaryKey({"CLIFORN", "NBOOK"});

    // Parties: customers (C), suppliers and publishers (F), branches of the company (X).
    schema.table("CLIFORN")
        .text("CODIGO", 8) // the widest width the registries give
        .text("TIPO", 1)
        .integer("ARRED")
        .text("ATIVO", 1)
        .text("AT_COBRANCA", 10)
        .text("BAIRRO", 50)
        .text("CADLOCAL", 1)
        .text("CARGO", 50)
        .text("CELULAR", 15)
        .text("CEP", 9)
        .text("CEPC", 9)
        .text("CGC", 18)
        .text("CIDADE", 50)
        .text("CIDC", 30)
        .integer("CODMUN")
        .text("CODVORLA", 10)
        .text("COMPLEMENTO", 100)
        .boolean("COMPRADIR")
        .text("CONDPG", 14)
        .text("CONTATO", 50)
        .text("CONTATOC", 20)
        .boolean("CONTRIBUINTE")
        .text("DDD", 10)
        .real("DESCCLI")
        .real("DESCI")
        .real("DESCN")
        .text("DISTRIB", 6)
        .date("DTATUAL")
        .date("DTCAD")
        .date("DTNASC")
        .text("EMAIL", 50)
        .text("EMAILBOL", 60)
        .text("EMAILNFE", 60)
        .text("ENDC", 50)
        .text("ENDERECO", 70)
        .text("ESTADO", 2)
        .boolean("ESTRANGEIRO")
        .currency("FATMIN")
        .text("FAX", 15)
        .text("FILIACAO", 30)
        .text("FJ", 1)
        .text("FPG", 2)
        .text("FRETECTA", 1)
        .text("IM", 15)
        .text("INSCR", 18)
        .text("INSTITUICAO", 8)
        .boolean("IPI")
        .currency("LIMITE")
        .text("NOME", 70)
        .text("NOME_EV", 70)
        .text("NUM", 10)
        .memo("OBS")
        .integer("PAIS")
        .integer("PAISC")
        .text("RAMAL", 4)
        .text("RAZSOCIAL", 70)
        .text("SETBOL", 7)
        .text("SHORTN", 6)
        .boolean("SIMPLES")
        .boolean("SPC")
        .text("STATUS", 1)
        .text("SUBJ1", 3)
        .text("SUBJ2", 3)
        .text("SUFRAMA", 9)
        .text("TEL2", 20)
        .text("TELC", 15)
        .text("TELCOM", 15)
        .text("TELRES", 15)
        .text("TIPO_CLI", 2)
        .integer("TP_COBRANCA")
        .text("TRANSP", 6)
        .text("UFC", 2)
        .text("VENDEDOR", 10)
        .integer("VORLACARD")
        .primaryKey({"CODIGO", "TIPO"})
        .index("NOME", {"NOME"})
        .index("CGC", {"CGC"})
        // The customers of a collection agent.
        .index("AT_COBRANCA", {"AT_COBRANCA"})
        // The product searches join their rows to the publisher comparing the codes as
        // plain texts (Bib::CodigoIgual), cheaper on PostgreSQL than its case-insensitive
        // texts.
        .extra(db::Backend::PostgreSQL, "CLIFORN_CODIGO_TEXTO",
               {"CREATE INDEX IF NOT EXISTS CLIFORN_CODIGO_TEXTO ON CLIFORN ((CODIGO::text), TIPO)"});

    // Contacts of customers and suppliers.
    schema.table("CONTATOS")
        .autoInc("NREG")
        .text("CARGO", 30)
        .text("CELULAR", 20)
        .text("CODIGO", 8)
        .text("DEPTO", 30)
        .date("DTNASC")
        .text("EMAIL", 70)
        .text("NOME", 50)
        .text("TELEFONE", 20)
        .text("TIPO", 1)
        .primaryKey({"NREG"})
        .index("CODIGO", {"CODIGO", "TIPO"});

    // Delivery addresses of customers and suppliers.
    schema.table("ENTREGA")
        .autoInc("NREG")
        .text("BAIRROE", 20)
        .text("CEPE", 9)
        .text("CIDE", 50)
        .text("CODIGO", 8)
        .integer("CODMUNE")
        .text("COMPLE", 20)
        .text("CONTATOE", 50)
        .text("ENDE", 70)
        .text("NUME", 10)
        .integer("PAISE")
        .text("TELE", 20)
        .text("TIPO", 1)
        .text("UFE", 2)
        .primaryKey({"NREG"})
        .index("CODIGO", {"CODIGO", "TIPO"});

    // Specialities (subjects) and the shelves that hold them.
    schema.table("ESPEC")
        .text("CODIGO", 3)
        .text("ESTANTE", 50)
        .text("NOME", 45)
        .primaryKey({"CODIGO"});

    // Layout of the party account card (rows stay in memory).
    schema.table("FICHACF")
        .currency("CRED")
        .dateTime("DATA")
        .text("DC", 1)
        .currency("DEB")
        .text("DESCRICAO", 60)
        .date("DTVENCTO")
        .text("FILIAL", 3)
        .text("NDOCTO", 16)
        .integer("NPED")
        .integer("NREG")
        .currency("SALDO")
        .text("USUARIO", 10);

    // Layout of the customer movement card (rows stay in memory).
    schema.table("FICHACL")
        .boolean("BAIXA")
        .dateTime("DATA")
        .text("FILIAL", 3)
        .text("NBOOK", 6)
        .integer("NF")
        .text("NOME", 50)
        .integer("NPED")
        .text("OP", 10)
        .integer("QTBAIXA")
        .smallint("QTDE")
        .text("USUARIO", 10);

    // Layout of the mailing list.
    schema.table("MALADIR")
        .text("ASSIN", 60)
        .text("BAIRRO", 70)
        .text("CAIXA", 15)
        .text("CEP", 9)
        .text("CIDADE", 50)
        .text("CNPJ", 18)
        .text("CODIGO", 8)
        .text("CONTATO", 20)
        .text("ENDERECO", 100)
        .text("ESTADO", 2)
        .text("NF", 9)
        .text("NOME", 70)
        .integer("NPED")
        .text("PAIS", 30)
        .text("PESO", 10)
        .text("RASTREAMENTO", 13)
        .text("TEL", 15)
        .currency("VALOR");

    // Municipalities with their IBGE code.
    schema.table("MUNICIPIOS")
        .integer("CODMUN")
        .integer("CODUF")
        .text("MUNICIPIO", 100)
        .text("UF", 2)
        .primaryKey({"CODMUN"})
        .index("UF", {"UF", "MUNICIPIO"});

    // Countries: the central bank's table, whose longest names take 48 characters
    // (the NF-e country name takes up to 60).
    schema.table("PAISES")
        .integer("CODIGO")
        .integer("BACEN")
        .text("NOME", 60)
        .primaryKey({"CODIGO"});

    // School grades and classes.
    schema.table("SERIES")
        .autoInc("NREG")
        .text("ATUALIZAR", 1)
        .text("ESCOLA", 50)
        .text("INSTITUICAO", 8)
        .text("NOME", 30)
        .primaryKey({"NREG"})
        .index("INSTITUICAO", {"INSTITUICAO"});

    // Customer types.
    schema.table("TIPO_CLIENTE")
        .text("CODIGO", 2)
        .text("NOME", 30)
        .primaryKey({"CODIGO"});

    // Loyalty card balances.
    schema.table("VORLAADV")
        .integer("VORLACARD")
        .dateTime("DTATUAL")
        .currency("SALDO")
        .primaryKey({"VORLACARD"});
    // Suppliers and publishers are the parties of kind "F"; the supplier screens read and
    // write them through FORNEC, the product lookups read the publisher columns through
    // editoras. On SQLite "*" follows the table as it grows; on PostgreSQL the updater
    // widens the view after columns are added to CLIFORN.
    schema.view("FORNEC", "SELECT * FROM CLIFORN WHERE TIPO = 'F'");
    schema.view("EDITORAS", "SELECT CODIGO, NOME, SHORTN, STATUS FROM CLIFORN WHERE TIPO = 'F'");
}

} // namespace nvx::parties
