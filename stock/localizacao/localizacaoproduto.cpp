/*
 * Reads and saves where a branch keeps a product, together with the product's weight. The location
 * belongs to the branch's stock row and the weight to the product itself, so each call deals with
 * two tables.
 */
#include "stock/localizacao/localizacaoproduto.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "stock/estoque/linhaestoque.h"

namespace nvx::stock {

// Without a stock row temEstoque and the quantities keep their initial values, but the weight is
// still read. Its fraction is cut off: 350.9 gives 350.
LocalizacaoProduto LeLocalizacao(db::Connection& conexao, const QString& filial, const QString& nbook)
{
    LocalizacaoProduto r;
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select locest, disp, exame, ev, dp, consig from estoque where nbook = :nbook and filial = :filial"));
    q.setParam(QStringLiteral("nbook"), nbook);
    q.setParam(QStringLiteral("filial"), filial);
    q.open();
    if (!q.eof()) {
        const auto n = [&q](const char* c) { return q.fieldByName(QString::fromLatin1(c)).asInteger(); };
        r.temEstoque = true;
        r.local = q.fieldByName(QStringLiteral("LOCEST")).asString();
        r.disp = n("DISP");
        r.exame = n("EXAME");
        r.ev = n("EV");
        r.dp = n("DP");
        r.consig = n("CONSIG");
    }
    db::Query p(&conexao);
    p.setSql(QStringLiteral("select peso from livros where nbook = :nbook"));
    p.setParam(QStringLiteral("nbook"), nbook);
    p.open();
    if (!p.eof())
        r.peso = static_cast<int>(p.fieldByName(QStringLiteral("PESO")).asFloat());
    return r;
}

// Empty text gives 0, which GravaLocalizacao takes as "leave the weight alone". "12a", "-1" and
// "100000" give no value.
std::optional<int> PesoDigitado(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int peso = t.toInt(&ok);
    if (!ok || peso < 0 || peso > 99999)
        return std::nullopt;
    return peso;
}

// The stock row is ensured first, because the update would otherwise match nothing for a product
// new to the branch. di falls back to "D" when the product is not found or has none.
void GravaLocalizacao(db::Connection& conexao, const QString& filial, const QString& nbook, const QString& local,
                      int peso)
{
    db::Transaction t(conexao);
    QString di = QStringLiteral("D");
    {
        db::Query q(&conexao);
        q.setSql(QStringLiteral("select di from livros where nbook = :nbook"));
        q.setParam(QStringLiteral("nbook"), nbook);
        q.open();
        if (!q.eof() && !q.fieldByName(QStringLiteral("DI")).asString().isEmpty())
            di = q.fieldByName(QStringLiteral("DI")).asString();
    }
    LinhasEstoque(conexao, filial).garante(nbook, di);
    conexao.exec(QStringLiteral("update estoque set locest = ? where nbook = ? and filial = ?"), {local, nbook, filial});
    if (peso > 0)
        conexao.exec(QStringLiteral("update livros set peso = ? where nbook = ?"), {peso, nbook});
    t.commit();
}

} // namespace nvx::stock
