/*
 * Writes block K, the stock held at the end of the period: one K100 with the dates, then the K200
 * balances. Bloco_K reads all positions and all third-party quantities once, then goes through the
 * positions in product order. Own stock is written directly, while the other two balances go
 * through Bloco_K200, one record per party. ChaveParte builds the key for both filling and
 * searching the map of parties, so the two sides always agree.
 */
#include "fiscal_export/sped/blocok.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sped/bloco0.h"
#include "platform/db/forwardreader.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "platform/db/connection.h"

namespace nvx::fiscal_export::sped {

namespace {

// An empty branch means all branches: no condition and no value. `coluna` goes into the SQL text
// as it is, so callers pass fixed column names, while the branch is bound.
QString filtroEstoque(const QString& coluna, const QString& filial, QVariantList& valores)
{
    if (filial.isEmpty())
        return QString();
    valores << filial;
    return QStringLiteral(" AND %1 = ?").arg(coluna);
}

void registroK200(ExecucaoSPED& x, const QString& nbook, qint64 qtd, const QString& indEst, const QString& codPart)
{
    x.s.linha({QStringLiteral("K200"), DataSPED(x.e.fim), nbook.toUpper(), NumeroSPED(double(qtd), QStringLiteral("#####0.000")),
               indEst, codPart});
}

} // namespace

std::vector<PosicaoEstoque> PosicoesEstoque(db::Connection& c, const QString& filial, bool catalogados)
{
    // With `catalogados`, the inner joins leave out products missing from LIVROS or whose type is
    // not in TIPO_PRODUTO; otherwise the left join keeps them without a title.
    QVariantList valores;
    const QString sql =
        (catalogados ? QStringLiteral("SELECT INV.NBOOK, LV.TITLE, INV.SDANT, INV.EXAME, INV.CONSIG FROM (MOVEST INV INNER JOIN "
                                      "LIVROS LV ON INV.NBOOK = LV.NBOOK) INNER JOIN TIPO_PRODUTO TP ON LV.TPPROD = TP.CODIGO")
                     : QStringLiteral("SELECT INV.NBOOK, LV.TITLE, INV.SDANT, INV.EXAME, INV.CONSIG FROM MOVEST INV LEFT JOIN "
                                      "LIVROS LV ON INV.NBOOK = LV.NBOOK"))
        + QStringLiteral(" WHERE (INV.SDANT > 0 OR INV.EXAME > 0 OR INV.CONSIG > 0)")
        + filtroEstoque(QStringLiteral("INV.FILIAL"), filial, valores) + QStringLiteral(" ORDER BY INV.NBOOK");
    // Read front to back, each value by its place: a position has a row a stocked product.
    std::vector<PosicaoEstoque> posicoes;
    // Values are taken by position, so both SELECT texts must list the same five columns in the
    // same order.
    db::readForward(c, sql, valores, [&](const db::ForwardRow& r) {
        posicoes.push_back({r.text(0).trimmed(), r.text(1).trimmed(), qint64(r.number(2)), qint64(r.number(3)),
                            qint64(r.number(4))});
    });
    return posicoes;
}

QString ChaveParte(const QString& nbook, const QString& op)
{
    return nbook + QLatin1Char('|') + op;
}

PartesPorProduto PartesEstoque(db::Connection& c, const QString& filial)
{
    QVariantList valores;
    const QString sql = QStringLiteral("SELECT NBOOK, OP, CLIFORN, QTDE FROM MOVEST_CSG WHERE QTDE > 0 AND OP IN ('1', '2')")
                        + filtroEstoque(QStringLiteral("FILIAL"), filial, valores)
                        + QStringLiteral(" ORDER BY NBOOK, OP, CLIFORN");
    // Each list keeps the CLIFORN order of the query, which becomes the order of the K200 of a
    // product.
    PartesPorProduto partes;
    db::readForward(c, sql, valores, [&](const db::ForwardRow& r) {
        partes[ChaveParte(r.text(0).trimmed(), r.text(1).trimmed())].push_back({r.text(2).trimmed(), qint64(r.number(3))});
    });
    return partes;
}

void Bloco_K200(ExecucaoSPED& x, const PosicaoEstoque& p, const PartesPorProduto& partes, const QString& Op,
                const QString& vTipoCF)
{
    // A product without parties for this `Op` gives an empty list and no record. The quantities
    // written are the parties' own, not the position's total.
    for (const ParteEstoque& parte : partes.value(ChaveParte(p.nbook, Op)))
        registroK200(x, p.nbook, parte.qtde, Op, CodigoParticipante(x, vTipoCF, parte.cliforn));
}

void Bloco_K(ExecucaoSPED& x)
{
    x.rotulo(QStringLiteral("Criando registros do Bloco K"));
    // The block is opened and closed even when unticked; the flag tells the opening whether
    // records follow.
    x.s.abreBloco(QLatin1Char('K'), x.e.ChkBlocoK);
    if (x.e.ChkBlocoK) {
        x.s.linha({QStringLiteral("K100"), DataSPED(x.e.inicio), DataSPED(x.e.fim)});
        const std::vector<PosicaoEstoque> posicoes = PosicoesEstoque(x.c, x.e.filial, true);
        const PartesPorProduto partes = PartesEstoque(x.c, x.e.filial);
        int n = 0;
        for (const PosicaoEstoque& p : posicoes) {
            // A balance of zero or less writes nothing, so a product has records only for the
            // kinds of stock it holds.
            if (p.sdant > 0)
                registroK200(x, p.nbook, p.sdant, QStringLiteral("0"), QString());
            if (p.exame > 0)
                Bloco_K200(x, p, partes, QStringLiteral("1"), QStringLiteral("CL"));
            if (p.consig > 0)
                Bloco_K200(x, p, partes, QStringLiteral("2"), QStringLiteral("FF"));
            x.avanca(++n, int(posicoes.size()));
        }
    }
    x.s.fechaBloco(QLatin1Char('K'));
}

} // namespace nvx::fiscal_export::sped
