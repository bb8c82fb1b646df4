/*
 * Turns a supplier's name into an identifier that clashes with nothing declared, then builds the
 * two tables and the EDIT_MP column that carry it. The name check looks at the schema object
 * attached to the connection, while the creation step asks the database itself what exists and
 * adds only the rest. The name check has to run first, because the creation step tests the form of
 * the name but not whether it clashes.
 */
#include "exchange/suppliers/tabelasfornecedor.h"
#include "core/bib/bib_textos.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/schemaddl.h"
#include "platform/db/sqlparams.h"
#include "platform/db/transaction.h"

namespace nvx::exchange {

namespace {

const int kLarguraTabelaFF = 10;

bool tabelaDeclaradaFF(const db::Schema* s, const QString& nome)
{
    return s && s->findTable(nome);
}

} // namespace

QString NomeFornecedorInvalido()
{
    return u8("Nome de fornecedor inválido para criar as tabelas: use letras, números e _.");
}

QString TabelaDoFornecedor(db::Connection& conexao, const QString& nome)
{
    // Upper case and without accents ("INOVACAO" for "Inovação"); anything but a
    // letter, a digit or "_" leaves no plain identifier.
    const QString x = Bib::RetiraAcentos(nome.trimmed());
    // The length counts after trimming and accent removal: "INOVACAO" has 8 characters and passes,
    // a name of 11 is refused.
    if (x.isEmpty() || x.size() > kLarguraTabelaFF || !db::isPlainIdentifier(x))
        return QString();
    // With no schema on the connection, neither clash test finds anything and the name passes on
    // its form alone.
    const db::Schema* s = conexao.schema();
    if (tabelaDeclaradaFF(s, x) || tabelaDeclaradaFF(s, QStringLiteral("ED_") + x))
        return QString();
    // CriaTabelasFornecedor skips a column that is already there, so a supplier named like one
    // would silently share it.
    const db::TableDef* editMp = s ? s->findTable(QStringLiteral("EDIT_MP")) : nullptr;
    if (editMp && editMp->findColumn(x))
        return QString();
    return x;
}

void CriaTabelasFornecedor(db::Connection& conexao, const QString& tabela)
{
    // An identifier cannot be bound as a parameter and goes into the SQL text itself, hence this
    // second check of its form.
    if (!db::isPlainIdentifier(tabela))
        throw std::invalid_argument("supplier table name");
    const db::SchemaDdl ddl(conexao.backend());
    db::TableDef categorias(tabela);
    categorias.text(QStringLiteral("CATEGORIA"), 50).text(QStringLiteral("CODIGO"), 3).text(QStringLiteral("NOME"), 50);
    categorias.primaryKey({QStringLiteral("CATEGORIA")});
    db::TableDef editoras(QStringLiteral("ED_") + tabela);
    editoras.text(QStringLiteral("EDITORA"), 50).text(QStringLiteral("CODIGO"), 6).text(QStringLiteral("NOME"), 50);
    editoras.primaryKey({QStringLiteral("EDITORA")});

    db::Transaction t(conexao);
    for (const db::TableDef* def : {&categorias, &editoras})
        if (!conexao.tableExists(def->name()))
            for (const QString& sql : ddl.createTable(*def))
                conexao.exec(sql);
    if (!conexao.columnNames(QStringLiteral("EDIT_MP")).contains(tabela.toUpper())) {
        db::ColumnDef coluna;
        coluna.name = tabela;
        coluna.type = db::ColType::Text;
        coluna.size = 50;
        conexao.exec(ddl.addColumn(QStringLiteral("EDIT_MP"), coluna));
    }
    t.commit();
}

} // namespace nvx::exchange
