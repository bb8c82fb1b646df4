#include "catalog/catalogschema.h"
#include "catalog/trechoisbn.h"
#include "core/bib/bib_estados.h"
#include "platform/db/schema.h"

namespace nvx::catalog {

namespace {

// The share of each LIVROS page filled on PostgreSQL (see the table).
constexpr int kPaginaLivros = 80;

// SQLite: a trigram full-text index of one column of LIVROS (it finds any substring
// of three characters or more, case folded), kept in step with the rows by triggers
// and filled with the rows already there when it is created.
QStringList buscaTexto(const QString& nome, const QString& coluna)
{
    const QString apaga = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.rowid, old.%2);").arg(nome, coluna);
    const QString insere = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.rowid, new.%2);").arg(nome, coluna);
    return {
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='LIVROS', tokenize='trigram')").arg(nome, coluna),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_AI AFTER INSERT ON LIVROS BEGIN %2 END").arg(nome, insere),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_AD AFTER DELETE ON LIVROS BEGIN %2 END").arg(nome, apaga),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_AU AFTER UPDATE OF %2 ON LIVROS BEGIN %3 %4 END")
            .arg(nome, coluna, apaga, insere),
        QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(nome),
    };
}

} // namespace

void registerSchema(db::Schema& schema)
{
    // Spreadsheet rows of a product import, emptied at every import.
    schema.table("AUXPLAN")
        .real("ALTURA")
        .text("ANO", 4)
        .text("ASSUNTO", 100)
        .text("AUTHOR", 100)
        .text("AUTOR", 100)
        .text("BINDING", 1)
        .boolean("CAD_OK")
        .text("CODFF", 8)
        .dateTime("DTLCTO")
        .text("EDICAO", 4)
        .text("EDITORA", 60)
        .text("ESTANTE", 100)
        .text("FORMATO", 7)
        .text("IDIOMA", 20)
        .text("ISBN", 13)
        .real("LARGURA")
        .text("LINK_IMG", 150)
        .text("LOCAL", 10)
        .real("LOMBADA")
        .text("MOEDA", 3)
        .text("NBOOK", 6)
        .integer("NREG")
        .real("PESO")
        .currency("PRCUSTO")
        .currency("PRECO")
        .currency("PR_MKT")
        .text("PUBLISHER", 6)
        .integer("QTDE")
        .integer("QTPAG")
        // The import the row belongs to: the workstation and the start of the import,
        // so that imports on several workstations never touch each other's rows.
        .text("SESSAO", 40)
        .integer("SINC")
        .memo("SINOPSE")
        .text("STATCD", 1)
        .text("STATUS", 1)
        .text("SUBJ1", 3)
        .text("SUBJ2", 3)
        .text("SUBJ3", 3)
        .text("TITULO", 100)
        .index("SESSAO", {"SESSAO", "NREG"});

    // Condition texts offered for used books.
    schema.table("CONSERVACAO")
        .text("DESCRICAO", 50)
        .boolean("MARCA")
        .integer("ORDEM");

    // Author-rights contracts of products.
    schema.table("CTDIRAUT")
        .integer("CONTRATO")
        .boolean("ATIVO")
        .date("DTCAD")
        .text("NBOOK", 6)
        .text("NOME", 60)
        .primaryKey({"CONTRATO"});

    // Layout of the product movement card (rows stay in memory).
    schema.table("FICHALV")
        .boolean("BAIXA")
        .dateTime("DATA")
        .integer("ENTRA")
        .integer("NF")
        .text("NOME", 50)
        .integer("NPED")
        .text("OP", 10)
        .integer("QTBAIXA")
        .integer("SAIDA")
        .integer("SALDO")
        .text("TIPO", 1)
        .text("USUARIO", 10);

    // Layout of the monthly sales history grid (five years side by side).
    schema.table("HIST")
        .text("ANO1", 10)
        .text("ANO2", 10)
        .text("ANO3", 10)
        .text("ANO4", 10)
        .text("ANO5", 10)
        .integer("MES")
        .text("NMES", 15);

    // IBPT tax burden table by NCM.
    schema.table("IBPT")
        .text("CEST", 9)
        .memo("DESCRICAO")
        .real("EST")
        .real("IMP_FED")
        .real("MUN")
        .real("NAC_FED")
        .text("NCM", 10)
        .index("NCM", {"NCM"});

    // Authors and their share in author-rights contracts.
    schema.table("ITDIRAUT")
        .text("ACERTO", 10)
        .text("AUTOR", 8)
        .integer("CONTRATO")
        .text("NOME", 60)
        .memo("OBS")
        .real("PERCDIR")
        .index("CONTRATO", {"CONTRATO"});

    // Products: books and other goods.
    // The catalog data file marks every changed product twice ('S' to 'T' when the file
    // is written, cleared when it is delivered): on the server engine part of each page
    // is left free for those new versions, which then stay in their page and touch none
    // of the table's many indexes (no index covers CADLOCAL there). On the file engine
    // a partial index holds only the marked rows, so that the file finds its few
    // changed products without reading the whole catalogue.
    schema.table("LIVROS")
        .fillFactor(kPaginaLivros)
        .text("NBOOK", 6)
        .text("ANO", 4)
        .boolean("ATIVO")
        .text("AUTHOR", 20)
        .text("AUTOR", 100)
        .text("BINDING", 1)
        .text("CADLOCAL", 1)
        .text("COLECAO", 100)
        .memo("CONSERVACAO")
        .text("CST", 3)
        .real("DESCCLI")
        .memo("DESCRICAO")
        .text("DI", 1)
        .real("DISC")
        .date("DTATUAL")
        .date("DTCAD")
        .text("EDITION", 4)
        .integer("ESTMIN")
        .boolean("FLAGDADOS")
        .boolean("FLAGPR")
        .text("FORMATO", 7)
        .text("ISBN1", 13)
        .currency("LIST")
        .boolean("MARCA")
        .real("MGATACADO")
        .real("MGVAREJO")
        .text("MOEDA", 3)
        .text("NSUPPL", 10)
        .real("PESO")
        .currency("PRCUSTO")
        .text("PUBLISHER", 6)
        .smallint("QTPAG")
        .currency("SELLPR")
        .text("STATCD", 1)
        .text("STATDT", 8)
        .text("SUBJ1", 3)
        .text("SUBJ2", 3)
        .text("SUBJ3", 3)
        .text("SUPPLIER", 6)
        .text("TITLE", 75)
        .text("TPPROD", 3)
        .text("UNID", 4)
        .text("VOLUME", 6)
        .primaryKey({"NBOOK"})
        .index("ISBN1", {"ISBN1"})
        .index("TITLE", {"TITLE"})
        .index("AUTHOR", {"AUTHOR"})
        .index("PUBLISHER", {"PUBLISHER"})
        // The book search's indexes. Title and short-author prefixes run on the
        // case-insensitive indexes above on SQLite; title words and "contains" on the
        // full author run on a trigram full-text index of each column. PostgreSQL gets
        // byte-ordered indexes of the lower-cased title and short author for prefixes
        // and trigram indexes for words and "contains".
        .extra(db::Backend::SQLite, "LIVROS_BUSCA_TITULO", buscaTexto("LIVROS_BUSCA_TITULO", "TITLE"))
        .extra(db::Backend::SQLite, "LIVROS_BUSCA_AUTOR", buscaTexto("LIVROS_BUSCA_AUTOR", "AUTOR"))
        .extra(db::Backend::SQLite, "LIVROS_CADLOCAL",
               {"CREATE INDEX IF NOT EXISTS LIVROS_CADLOCAL ON LIVROS (CADLOCAL) WHERE CADLOCAL IS NOT NULL"})
        .extra(db::Backend::PostgreSQL, "LIVROS_TITLE_CI",
               {"CREATE INDEX IF NOT EXISTS LIVROS_TITLE_CI ON LIVROS ((lower(TITLE) COLLATE \"C\"))"})
        .extra(db::Backend::PostgreSQL, "LIVROS_AUTHOR_CI",
               {"CREATE INDEX IF NOT EXISTS LIVROS_AUTHOR_CI ON LIVROS ((lower(AUTHOR) COLLATE \"C\"))"})
        .extra(db::Backend::PostgreSQL, "LIVROS_TITLE_TRGM",
               {"CREATE EXTENSION IF NOT EXISTS pg_trgm",
                "CREATE INDEX IF NOT EXISTS LIVROS_TITLE_TRGM ON LIVROS USING gin (lower(TITLE) gin_trgm_ops)"})
        .extra(db::Backend::PostgreSQL, "LIVROS_AUTOR_TRGM",
               {"CREATE EXTENSION IF NOT EXISTS pg_trgm",
                "CREATE INDEX IF NOT EXISTS LIVROS_AUTOR_TRGM ON LIVROS USING gin (lower(AUTOR) gin_trgm_ops)"});
    // Nine consecutive characters of an ISBN, at each place they can begin: the quote
    // import looks up a 10-character code by its first nine anywhere in an ISBN.
    for (int posicao = 1; posicao <= kPosicoesTrecho; ++posicao)
        for (const db::Backend motor : {db::Backend::SQLite, db::Backend::PostgreSQL})
            schema.table("LIVROS").extra(motor, NomeIndiceTrechoIsbn(posicao), {CriaIndiceTrechoIsbn(motor, posicao)});

    // Currencies and their exchange rate.
    schema.table("MOEDAS")
        .text("CODIGO", 3)
        .date("DATA")
        .text("NOME", 30)
        .real("VALOR")
        .primaryKey({"CODIGO"});

    // Products to be merged into another code.
    schema.table("ORFAOS")
        .text("NBOOK", 6)
        .text("NOVO", 6)
        .index("NBOOK", {"NBOOK"});

    // Store sections.
    schema.table("SECAO")
        .text("CODIGO", 3)
        .text("NOME", 45)
        .primaryKey({"CODIGO"});

    // Product synopses.
    schema.table("SINOPSE")
        .text("NBOOK", 6)
        .memo("SINOPSE")
        .primaryKey({"NBOOK"});

    // Product status codes.
    schema.table("STATUS")
        .text("CODIGO", 1)
        .text("NOME", 30)
        .primaryKey({"CODIGO"});

    // Product types with their tax codes and rates.
    db::TableDef& tipos = schema.table("TIPO_PRODUTO")
        .text("CODIGO", 3)
        .integer("ARRED")
        .text("CADLOCAL", 1)
        .text("CEST", 9)
        .text("CLASSFISC", 10)
        .real("COFINS")
        .text("CSOSN", 3)
        .text("CSTCOFINS", 2)
        .text("CSTCOFINSE", 2)
        .text("CSTIMP", 3)
        .text("CSTIPIE", 3)
        .text("CSTIPIS", 3)
        .text("CSTNAC", 3)
        .text("CSTPIS", 2)
        .text("CSTPISE", 2)
        .real("IBPT")
        .real("IBPT_FED")
        .real("IBPT_MUN")
        .real("ICMS")
        .real("IPI")
        .real("MARGEM")
        .text("NOME", 50)
        .integer("ORIGEM")
        .real("PIS")
        .real("REDICMS")
        .integer("SECAO")
        .real("ST")
        .text("UN", 3)
        .primaryKey({"CODIGO"});
    // MVA of the tax substitution for each destination state: "MVA_" + the state code.
    for (const char* uf : Bib::Estados)
        tipos.real(QStringLiteral("MVA_") + QLatin1String(uf));

    // Versions and dates of the tax tables in use.
    schema.table("VER_IMPOSTOS")
        .date("DTCEST")
        .date("DTFCP")
        .date("DTIBPT")
        .date("DTICMS")
        .text("VER_IBPT", 20);
}

} // namespace nvx::catalog
