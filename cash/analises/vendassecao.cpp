/*
 * Reports the period's items by section or by product, with the branch's whole sales as the base
 * for shares. vendasPorSecao first sums the items per product, then reads each product's section
 * or texts and adds its sums to a line: a shared one per section in the summary, a new one per
 * product otherwise. The branch total and the other amounts follow in separate reads, once there
 * is a line to show. ComandoVendasPorSecao builds the lines as one statement, leaving the grouping
 * to the engine.
 */
#include "cash/analises/vendassecao.h"

#include "cash/filtrovendas/somasitens.h"
#include "cash/filtrovendas/leituravendas.h"
#include "cash/filtrovendas/somas.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <QHash>

namespace nvx::cash {

int VendasSecao::somaQtde() const
{
    return Soma(linhas, &LinhaVendaSecao::qtde);
}

Currency VendasSecao::somaLista() const
{
    return Soma(linhas, &LinhaVendaSecao::vdLista);
}

Currency VendasSecao::somaVendas() const
{
    return Soma(linhas, &LinhaVendaSecao::vendas);
}

// The base is the whole branch even when one section was asked: sales of 200 against a branch
// total of 1000 give 20%, so one section's shares need not add up to 100.
double VendasSecao::percentual(Currency vendas) const
{
    return Percentual(vendas, totalFilial);
}

FragmentoSql ComandoTotalFilialSecao(const CriteriosVendas& criterios)
{
    FragmentoSql w = FiltroVendas(TipoFiltroVendas::VdSecao, criterios).operacoes();
    // SUM over no rows is null, so COALESCE turns an empty period into 0.
    w.sql = QStringLiteral("SELECT COALESCE(SUM(CTR.VLPED), 0) FROM CTR WHERE ") + w.sql;
    return w;
}

namespace {

// The rows of a kind per product of `fonte` (whose product code is `chave`), with
// `somas` after them: the section and its name ordered by section, or the product
// with its publisher, which must be a supplier row (the others are left out), and
// the branch's stock, by publisher and title.
QString SqlProdutosSecao(const QString& fonte, const QString& chave, const QString& somas, TipoVendasSecao tipo,
                         const QString& secao)
{
    const QString produtos = fonte + QStringLiteral(" INNER JOIN LIVROS LV ON LV.NBOOK = ") + chave +
                             (secao.isEmpty() ? QString() : QStringLiteral(" AND LV.CST = :VS_SECAO"));
    // The product code comes first even in the summary, since the caller finds each row's sums by
    // it; one section can therefore span several rows.
    if (tipo == TipoVendasSecao::ResumoSecao)
        return QStringLiteral("SELECT ") + chave + QStringLiteral(", LV.CST, S.NOME") + somas + QStringLiteral(" FROM ") +
               produtos + QStringLiteral(" LEFT JOIN SECAO S ON S.CODIGO = LV.CST ORDER BY COALESCE(LV.CST, '')");
    // Both product kinds share this text. Its supplier join is an inner one, so a product counted
    // in the summary can be missing here.
    return QStringLiteral("SELECT ") + chave + QStringLiteral(", LV.PUBLISHER, FF.NOME, LV.ISBN1, LV.TITLE, ES.DISP") +
           somas + QStringLiteral(" FROM ") + produtos +
           QStringLiteral(" INNER JOIN CLIFORN FF ON FF.CODIGO = LV.PUBLISHER AND FF.TIPO = 'F'"
                          " LEFT JOIN ESTOQUE ES ON ES.NBOOK = LV.NBOOK AND ES.FILIAL = :FV_FILIAL"
                          " ORDER BY FF.NOME, LV.PUBLISHER, COALESCE(LV.TITLE, ''), LV.NBOOK");
}

} // namespace

FragmentoSql ComandoVendasPorSecao(const CriteriosVendas& criterios, TipoVendasSecao tipo, const QString& secao)
{
    FragmentoSql w = FiltroVendas(TipoFiltroVendas::VdSecao, criterios).operacoes();
    const QString fonte = QStringLiteral("(") + SqlSomasPorProduto(w) + QStringLiteral(") P");
    // Appended whether or not a section was asked; with an empty one the text holds no :VS_SECAO.
    w.valores.append({QStringLiteral("VS_SECAO"), secao});
    if (tipo == TipoVendasSecao::ResumoSecao)
        // The sections' sums, grouped by the engine over the products' sums.
        w.sql = QStringLiteral("SELECT G.CST, S.NOME, G.QTDE, G.VDLISTA, G.VENDAS FROM (SELECT LV.CST, SUM(P.QTDE) AS QTDE,"
                               " SUM(P.VDLISTA) AS VDLISTA, SUM(P.VENDAS) AS VENDAS FROM ") +
                fonte + QStringLiteral(" INNER JOIN LIVROS LV ON LV.NBOOK = P.NBOOK") +
                (secao.isEmpty() ? QString() : QStringLiteral(" AND LV.CST = :VS_SECAO")) +
                QStringLiteral(" GROUP BY LV.CST) G LEFT JOIN SECAO S ON S.CODIGO = G.CST ORDER BY COALESCE(G.CST, '')");
    else
        w.sql = SqlProdutosSecao(fonte, QStringLiteral("P.NBOOK"), QStringLiteral(", P.QTDE, P.VDLISTA, P.VENDAS"), tipo,
                                 secao);
    return w;
}

VendasSecao vendasPorSecao(db::Connection& conn, const CriteriosVendas& criterios, TipoVendasSecao tipo,
                           const QString& secao)
{
    VendasSecao r;
    LeituraVendas leitura(conn);
    const FragmentoSql operacoes = FiltroVendas(TipoFiltroVendas::VdSecao, criterios).operacoes();
    // The period's items summed per product, then each product's section or texts.
    const SomasPorChave somas = SomaItensPorChave(conn, operacoes, QStringLiteral("MOV.NBOOK"));
    if (somas.tamanho() == 0)
        return r;
    FragmentoSql w;
    w.sql = SqlProdutosSecao(FonteChaves(conn.dialect()), QStringLiteral("J.CHAVE"), QString(), tipo, secao);
    // The filter's values are kept although its condition is not in this text, because the stock
    // join of the product kinds uses :FV_FILIAL.
    w.valores = operacoes.valores;
    w.valores.append({QStringLiteral("CHAVES"), ValorChaves(somas.chaves())});
    w.valores.append({QStringLiteral("VS_SECAO"), secao});
    // "Resumo p/Seção": one line per section (compared without case, a product
    // without a section apart from one of an empty code), in the order read.
    QHash<QString, size_t> porSecao[2];
    db::readForward(conn, w.sql, w.valoresPara(w.sql), [&](const db::ForwardRow& p) {
        const int i = somas.indice(p.text(0));
        if (i < 0)
            return;
        const SomaItens& s = somas.soma(i);
        LinhaVendaSecao* l = nullptr;
        if (tipo == TipoVendasSecao::ResumoSecao) {
            // Null and empty codes sort together in the statement, so their rows can interleave;
            // separate tables keep them on separate lines.
            auto& grupos = porSecao[p.isNull(1) ? 0 : 1];
            // For example, 3 units under "A1" and then 2 under "a1" fold to one key and give a
            // single line of 5, spelled "A1".
            const QString chave = p.text(1).toCaseFolded();
            auto g = grupos.constFind(chave);
            if (g == grupos.constEnd()) {
                // The place is stored, not a pointer, because linhas may move its elements as it
                // grows; l is likewise used only within this row.
                g = grupos.insert(chave, r.linhas.size());
                r.linhas.emplace_back();
                r.linhas.back().secao = p.text(1).trimmed();
                r.linhas.back().nomeSecao = p.text(2).trimmed();
            }
            l = &r.linhas[*g];
        } else {
            r.linhas.emplace_back();
            l = &r.linhas.back();
            l->nbook = p.text(0).trimmed();
            l->editora = p.text(1).trimmed();
            l->nomeEditora = p.text(2).trimmed();
            l->isbn = p.text(3).trimmed();
            l->titulo = p.text(4).trimmed();
            l->disp = int(p.integer(5));
        }
        // A new line starts at zero, so the same additions serve a product's single row and a
        // section's several.
        l->qtde += int(s.qtde);
        l->vdLista += s.lista;
        l->vendas += s.vendas;
    });
    if (r.linhas.empty())
        return r;
    const FragmentoSql total = ComandoTotalFilialSecao(criterios);
    r.totalFilial = Currency::fromDouble(conn.scalar(total.sql, total.valoresPara(total.sql)).toDouble());
    // The statement of these amounts has no section condition, so it is read only when the lines
    // are not narrowed to one section.
    if (secao.isEmpty()) {
        const FragmentoSql w2 = FiltroVendas(TipoFiltroVendas::VdSecao, criterios).operacoes();
        const QString so = SqlOutrosValores(w2);
        r.outros = Currency::fromDouble(conn.scalar(so, w2.valoresPara(so)).toDouble());
    }
    return r;
}

} // namespace nvx::cash
