#include "cash/ranking/ranking.h"

#include "cash/filtrovendas/leituravendas.h"
#include "cash/filtrovendas/somasporproduto.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace nvx::cash {

namespace {

QString texto(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// The sums per product of the headers `ctr` selects.
QString porProduto(const FragmentoSql& ctr)
{
    return QStringLiteral("SELECT MOV.NBOOK, SUM(MOV.PRUNIT*MOV.QTDE) AS VENDAS, SUM(MOV.QTDE) AS QTDE"
                          " FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED WHERE ") +
           ctr.sql + QStringLiteral(" GROUP BY MOV.NBOOK");
}

// The products of the registry among those sums, narrowed by the product criteria.
QString doCadastro(const FiltroVendas& filtro, const QString& colunas, const QString& depois)
{
    const FragmentoSql produto = filtro.produto();
    return QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM (") + porProduto(filtro.ctr()) +
           QStringLiteral(") P INNER JOIN LIVROS LV ON LV.NBOOK = P.NBOOK") +
           (produto.vazio() ? QString() : QStringLiteral(" WHERE ") + produto.sql) + depois;
}

// Equal sums always come out in the order of their code.
QString ordenacao(const QString& tabela, const QString& chave, OrdemRanking ordem)
{
    return tabela + (ordem == OrdemRanking::Valor ? QStringLiteral(".VENDAS DESC, ") : QStringLiteral(".QTDE DESC, ")) +
           QStringLiteral("COALESCE(%1.%2, '')").arg(tabela, chave);
}

// The rows in ranking order with the sums of all of them beside each (the shares'
// divisor, whatever the positions shown), then the first `posicoes`: one pass.
QString classifica(const QString& linhas, const QString& chave, OrdemRanking ordem, int posicoes)
{
    return QStringLiteral("SELECT R.*, SUM(R.VENDAS) OVER () AS TOTVENDAS, SUM(R.QTDE) OVER () AS TOTQTDE FROM (") +
           linhas + QStringLiteral(") R ORDER BY ") + ordenacao(QStringLiteral("R"), chave, ordem) +
           (posicoes > 0 ? QStringLiteral(" LIMIT :RK_POSICOES") : QString());
}

// The other amounts of the period's headers.
Currency outros(db::Connection& conn, TipoFiltroVendas tipoOutros, const CriteriosVendas& criterios)
{
    CriteriosVendas c;
    c.inicio = criterios.inicio;
    c.fim = criterios.fim;
    c.filial = criterios.filial;
    c.evento = criterios.evento;
    c.pessoa = criterios.pessoa;
    const FragmentoSql o = FiltroVendas(tipoOutros, c).ctr();
    const QString so = SqlOutrosValores(o);
    return Currency::fromDouble(conn.scalar(so, o.valoresPara(so)).toDouble());
}

// A position before it is numbered, with its code as stored for the tie-break.
struct Posicao {
    LinhaRanking linha;
    QString chave;
};

// The statement's order: the sum (or the quantity) descending, equal ones by the
// code as stored (the statement's COALESCE compares it byte for byte).
void ordena(std::vector<Posicao>& posicoes, OrdemRanking ordem)
{
    std::sort(posicoes.begin(), posicoes.end(), [ordem](const Posicao& a, const Posicao& b) {
        if (ordem == OrdemRanking::Valor ? a.linha.vendas != b.linha.vendas : a.linha.qtde != b.linha.qtde)
            return ordem == OrdemRanking::Valor ? a.linha.vendas > b.linha.vendas : a.linha.qtde > b.linha.qtde;
        return a.chave < b.chave;
    });
}

// The period's sums over every position, then the first `posicoes` (0 for all)
// numbered from 1.
void fechaPosicoes(Ranking& r, std::vector<Posicao>& todas, int posicoes)
{
    for (const Posicao& p : todas) {
        r.totalPeriodo += p.linha.vendas;
        r.qtdePeriodo += p.linha.qtde;
    }
    const size_t n = posicoes > 0 ? std::min(todas.size(), size_t(posicoes)) : todas.size();
    r.linhas.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        r.linhas.push_back(std::move(todas[i].linha));
        r.linhas.back().posicao = int(i) + 1;
    }
}

// The product criteria and the branch as named values, for the statements that read
// the registry by code.
QVariantList valoresDoCadastro(const FiltroVendas& filtro, const QString& sql)
{
    FragmentoSql f = filtro.produto();
    f.valores.append({QStringLiteral("FV_FILIAL"), filtro.criterios().filial});
    return f.valoresPara(sql);
}

QString somenteProdutos(const FiltroVendas& filtro)
{
    const FragmentoSql produto = filtro.produto();
    return produto.vazio() ? QString() : QStringLiteral(" AND ") + produto.sql;
}

// The product ranking with the items summed in the program: the registry's products
// among the sums (narrowed by the product criteria) with the branch's stock, then the
// publishers' short names, read by their codes. The same rows as SqlRankingProdutos.
std::vector<Posicao> produtosNoPrograma(db::Connection& conn, const FiltroVendas& filtro, OrdemRanking ordem)
{
    const std::vector<SomaProduto> somas = SomaItensPorProduto(conn, filtro.ctr());
    const QHash<QByteArray, size_t> porCodigo = PosicoesPorCodigo(somas);
    std::vector<Posicao> r;
    r.reserve(somas.size());
    const QString sql = QStringLiteral("SELECT LV.NBOOK, LV.ISBN1, LV.AUTHOR, LV.TITLE, LV.EDITION, LV.PUBLISHER, ES.DISP"
                                       " FROM LIVROS LV LEFT JOIN ESTOQUE ES ON ES.NBOOK = LV.NBOOK AND ES.FILIAL = :FV_FILIAL"
                                       " WHERE LV.NBOOK IN (%1)") +
                        somenteProdutos(filtro);
    LePorCodigos(conn, sql, valoresDoCadastro(filtro, sql), CodigosDe(somas), [&](const db::ForwardRow& q) {
        const auto it = porCodigo.constFind(ChaveCodigo(q.bytes(0)));
        if (it == porCodigo.cend())
            return;
        const SomaProduto& s = somas[it.value()];
        Posicao p;
        p.chave = s.nbook;
        LinhaRanking& l = p.linha;
        l.codigo = s.nbook.trimmed();
        l.isbn = q.text(1).trimmed();
        l.autor = q.text(2).trimmed();
        l.titulo = q.text(3).trimmed();
        l.edicao = q.text(4).trimmed();
        l.editora = q.text(5); // as stored until the short names are read
        l.disp = int(q.integer(6));
        l.qtde = s.qtde;
        l.vendas = s.vendas;
        r.push_back(std::move(p));
    });

    QHash<QByteArray, QString> curtos;
    QStringList editoras;
    for (const Posicao& p : r) {
        const QByteArray k = ChaveCodigo(p.linha.editora);
        if (!p.linha.editora.isEmpty() && !curtos.contains(k)) {
            curtos.insert(k, QString());
            editoras << p.linha.editora;
        }
    }
    LePorCodigos(conn, QStringLiteral("SELECT FF.CODIGO, FF.SHORTN FROM CLIFORN FF WHERE FF.TIPO = 'F' AND FF.CODIGO IN (%1)"),
                 {}, editoras, [&](const db::ForwardRow& q) { curtos[ChaveCodigo(q.bytes(0))] = q.text(1).trimmed(); });
    for (Posicao& p : r) {
        LinhaRanking& l = p.linha;
        if (!l.editora.isEmpty())
            l.nomeEditora = curtos.value(ChaveCodigo(l.editora));
        l.editora = l.editora.trimmed();
    }
    ordena(r, ordem);
    return r;
}

// The publisher ranking with the items summed in the program: each registry
// product's publisher read by its code, the sums gathered per publisher, then the
// publishers' names. The same rows as SqlRankingEditoras.
std::vector<Posicao> editorasNoPrograma(db::Connection& conn, const FiltroVendas& filtro, OrdemRanking ordem)
{
    const std::vector<SomaProduto> somas = SomaItensPorProduto(conn, filtro.ctr());
    const QHash<QByteArray, size_t> porCodigo = PosicoesPorCodigo(somas);
    std::vector<Posicao> r;
    QHash<QByteArray, size_t> porEditora;
    qsizetype semEditora = -1; // the registry's products without a publisher add up apart
    const QString sql = QStringLiteral("SELECT LV.NBOOK, LV.PUBLISHER FROM LIVROS LV WHERE LV.NBOOK IN (%1)") +
                        somenteProdutos(filtro);
    LePorCodigos(conn, sql, valoresDoCadastro(filtro, sql), CodigosDe(somas), [&](const db::ForwardRow& q) {
        const auto it = porCodigo.constFind(ChaveCodigo(q.bytes(0)));
        if (it == porCodigo.cend())
            return;
        const SomaProduto& s = somas[it.value()];
        size_t i;
        if (q.isNull(1)) {
            if (semEditora < 0) {
                semEditora = qsizetype(r.size());
                r.emplace_back();
            }
            i = size_t(semEditora);
        } else {
            const QByteArray k = ChaveCodigo(q.bytes(1));
            auto e = porEditora.constFind(k);
            if (e == porEditora.cend()) {
                e = porEditora.insert(k, r.size());
                Posicao p;
                p.chave = q.text(1);
                r.push_back(std::move(p));
            }
            i = e.value();
        }
        r[i].linha.qtde += s.qtde;
        r[i].linha.vendas += s.vendas;
    });

    QStringList editoras;
    for (const Posicao& p : r)
        if (!p.chave.isNull())
            editoras << p.chave;
    QHash<QByteArray, QString> nomes;
    LePorCodigos(conn, QStringLiteral("SELECT FF.CODIGO, FF.NOME FROM CLIFORN FF WHERE FF.TIPO = 'F' AND FF.CODIGO IN (%1)"),
                 {}, editoras, [&](const db::ForwardRow& q) { nomes[ChaveCodigo(q.bytes(0))] = q.text(1).trimmed(); });
    for (Posicao& p : r) {
        p.linha.codigo = p.linha.editora = p.chave.trimmed();
        if (!p.chave.isNull())
            p.linha.nomeEditora = nomes.value(ChaveCodigo(p.chave));
    }
    ordena(r, ordem);
    return r;
}

} // namespace

QString SqlRankingProdutos(const FiltroVendas& filtro, OrdemRanking ordem, int posicoes)
{
    const QString linhas =
        doCadastro(filtro, QStringLiteral("P.NBOOK, P.VENDAS, P.QTDE"), QString());
    return QStringLiteral("SELECT RK.NBOOK, LV.ISBN1, LV.AUTHOR, LV.TITLE, LV.EDITION, LV.PUBLISHER, FF.SHORTN, ES.DISP,"
                          " RK.QTDE, RK.VENDAS, RK.TOTVENDAS, RK.TOTQTDE FROM (") +
           classifica(linhas, QStringLiteral("NBOOK"), ordem, posicoes) +
           QStringLiteral(") RK INNER JOIN LIVROS LV ON LV.NBOOK = RK.NBOOK"
                          " LEFT JOIN CLIFORN FF ON FF.CODIGO = LV.PUBLISHER AND FF.TIPO = 'F'"
                          " LEFT JOIN ESTOQUE ES ON ES.NBOOK = RK.NBOOK AND ES.FILIAL = :FV_FILIAL ORDER BY ") +
           ordenacao(QStringLiteral("RK"), QStringLiteral("NBOOK"), ordem);
}

QString SqlRankingEditoras(const FiltroVendas& filtro, OrdemRanking ordem, int posicoes)
{
    // Per publisher over the per-product sums.
    const QString linhas = doCadastro(filtro, QStringLiteral("LV.PUBLISHER, SUM(P.VENDAS) AS VENDAS, SUM(P.QTDE) AS QTDE"),
                                      QStringLiteral(" GROUP BY LV.PUBLISHER"));
    return QStringLiteral("SELECT RK.PUBLISHER, FF.NOME, RK.QTDE, RK.VENDAS, RK.TOTVENDAS, RK.TOTQTDE FROM (") +
           classifica(linhas, QStringLiteral("PUBLISHER"), ordem, posicoes) +
           QStringLiteral(") RK LEFT JOIN CLIFORN FF ON FF.CODIGO = RK.PUBLISHER AND FF.TIPO = 'F' ORDER BY ") +
           ordenacao(QStringLiteral("RK"), QStringLiteral("PUBLISHER"), ordem);
}

QVariantList ValoresRanking(const FiltroVendas& filtro, const QString& sql, int posicoes)
{
    FragmentoSql f = filtro.completo();
    f.valores.append({QStringLiteral("RK_POSICOES"), posicoes});
    return f.valoresPara(sql);
}

namespace {

// A ranking by either path: the period's items summed in the program (`noPrograma`,
// on SQLite) or the grouped statement `sql()`, each of whose rows `linha` reads (the
// period's columns from `colunaPeriodo` on); then the other amounts of `outrosDe`
// and the totals.
template <typename NoPrograma, typename Sql, typename LeLinha>
Ranking leRanking(db::Connection& conn, const FiltroVendas& filtro, const CriteriosVendas& criterios,
                  TipoFiltroVendas outrosDe, int posicoes, NoPrograma noPrograma, Sql sqlRanking, int colunaPeriodo,
                  LeLinha linha)
{
    Ranking r;
    LeituraVendas leitura(conn);
    if (SomaItensNoPrograma(conn)) {
        std::vector<Posicao> todas = noPrograma();
        fechaPosicoes(r, todas, posicoes);
    } else {
        const QString sql = sqlRanking();
        QSqlQuery& q = conn.select(sql, ValoresRanking(filtro, sql, posicoes));
        while (q.next()) {
            if (r.linhas.empty())
                r.lePeriodo(q, colunaPeriodo);
            LinhaRanking l;
            l.posicao = int(r.linhas.size()) + 1;
            linha(q, l);
            r.linhas.push_back(l);
        }
        q.finish();
    }
    r.outros = outros(conn, outrosDe, criterios);
    r.fecha(r.linhas);
    return r;
}

} // namespace

Ranking rankingProdutos(db::Connection& conn, const CriteriosVendas& criterios, OrdemRanking ordem, int posicoes)
{
    const FiltroVendas filtro(TipoFiltroVendas::RankingProduto, criterios);
    return leRanking(
        conn, filtro, criterios, TipoFiltroVendas::RankingProduto, posicoes,
        [&] { return produtosNoPrograma(conn, filtro, ordem); },
        [&] { return SqlRankingProdutos(filtro, ordem, posicoes); }, 10, [](QSqlQuery& q, LinhaRanking& l) {
            l.codigo = texto(q, 0);
            l.isbn = texto(q, 1);
            l.autor = texto(q, 2);
            l.titulo = texto(q, 3);
            l.edicao = texto(q, 4);
            l.editora = texto(q, 5);
            l.nomeEditora = texto(q, 6);
            l.disp = q.value(7).toInt();
            l.qtde = q.value(8).toInt();
            l.vendas = Currency::fromDouble(q.value(9).toDouble());
        });
}

Ranking rankingEditoras(db::Connection& conn, const CriteriosVendas& criterios, OrdemRanking ordem, int posicoes)
{
    const FiltroVendas filtro(TipoFiltroVendas::RankingEditora, criterios);
    return leRanking(
        conn, filtro, criterios, TipoFiltroVendas::RankingEditoraOutros, posicoes,
        [&] { return editorasNoPrograma(conn, filtro, ordem); },
        [&] { return SqlRankingEditoras(filtro, ordem, posicoes); }, 4, [](QSqlQuery& q, LinhaRanking& l) {
            l.codigo = l.editora = texto(q, 0);
            l.nomeEditora = texto(q, 1);
            l.qtde = q.value(2).toInt();
            l.vendas = Currency::fromDouble(q.value(3).toDouble());
        });
}

} // namespace nvx::cash
