#include "cash/vendasproduto/vendasproduto.h"

#include "cash/filtrovendas/leituravendas.h"
#include "cash/filtrovendas/somas.h"
#include "cash/filtrovendas/somasporproduto.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace nvx::cash {

namespace {

Currency dinheiro(const QVariant& v)
{
    return Currency::fromDouble(v.toDouble());
}

QString texto(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// A product's line with the texts it is ordered by as stored, before trimming.
struct LinhaOrdenada {
    LinhaVendaProduto linha;
    QString nomeEditora, editora, titulo, autor, nbook;
    bool nulo = false;
};

// The statement's order: the publisher's name, its code, author and title (title
// first with `ordemTitulo`), compared as stored (as the statement's COALESCE does),
// and the product code without case, a missing code first.
bool antes(const LinhaOrdenada& a, const LinhaOrdenada& b, bool ordemTitulo)
{
    if (int c = a.nomeEditora.compare(b.nomeEditora))
        return c < 0;
    if (int c = a.editora.compare(b.editora))
        return c < 0;
    const QString& a1 = ordemTitulo ? a.titulo : a.autor;
    const QString& b1 = ordemTitulo ? b.titulo : b.autor;
    if (int c = a1.compare(b1))
        return c < 0;
    const QString& a2 = ordemTitulo ? a.autor : a.titulo;
    const QString& b2 = ordemTitulo ? b.autor : b.titulo;
    if (int c = a2.compare(b2))
        return c < 0;
    if (a.nulo != b.nulo)
        return a.nulo;
    return a.nbook.compare(b.nbook, Qt::CaseInsensitive) < 0;
}

// The lines of "Produto" with the items summed in the program, then the registry's
// texts with the branch's stock, and the publishers' names, read for the products
// found by their codes: the same lines, in the same order, as SqlVendasProduto.
std::vector<LinhaVendaProduto> somadasNoPrograma(db::Connection& conn, const FiltroVendas& filtro, bool ordemTitulo)
{
    const std::vector<SomaProduto> somas = SomaItensPorProduto(conn, filtro.ctr());
    const QString filial = filtro.criterios().filial;

    std::vector<LinhaOrdenada> linhas(somas.size());
    const QHash<QByteArray, size_t> porCodigo = PosicoesPorCodigo(somas);
    for (size_t i = 0; i < somas.size(); ++i) {
        const SomaProduto& s = somas[i];
        LinhaOrdenada& o = linhas[i];
        o.nbook = s.nbook;
        o.nulo = s.nulo;
        o.linha.nbook = s.nbook.trimmed();
        o.linha.qtde = s.qtde;
        o.linha.vdLista = s.vdLista;
        o.linha.vendas = s.vendas;
    }

    // The registry's products with their stock in the branch; a product criterion
    // keeps only the registry's products that meet it.
    const FragmentoSql produto = filtro.produto();
    FragmentoSql nomeados = produto;
    nomeados.valores.append({QStringLiteral("FV_FILIAL"), filial});
    const QString sqlCadastro =
        QStringLiteral("SELECT LV.NBOOK, LV.PUBLISHER, LV.ISBN1, LV.TITLE, LV.AUTHOR, LV.EDITION, LV.VOLUME, ES.DISP"
                       " FROM LIVROS LV LEFT JOIN ESTOQUE ES ON ES.NBOOK = LV.NBOOK AND ES.FILIAL = :FV_FILIAL"
                       " WHERE LV.NBOOK IN (%1)") +
        (produto.vazio() ? QString() : QStringLiteral(" AND ") + produto.sql);
    std::vector<bool> noCadastro(somas.size());
    LePorCodigos(conn, sqlCadastro, nomeados.valoresPara(sqlCadastro), CodigosDe(somas), [&](const db::ForwardRow& q) {
        const auto it = porCodigo.constFind(ChaveCodigo(q.bytes(0)));
        if (it == porCodigo.cend())
            return;
        noCadastro[it.value()] = true;
        LinhaOrdenada& o = linhas[it.value()];
        o.editora = q.text(1);
        o.titulo = q.text(3);
        o.autor = q.text(4);
        LinhaVendaProduto& l = o.linha;
        l.editora = o.editora.trimmed();
        l.isbn = q.text(2).trimmed();
        l.titulo = o.titulo.trimmed();
        l.autor = o.autor.trimmed();
        l.edicao = q.text(5).trimmed();
        l.volume = q.text(6).trimmed();
        l.disp = int(q.integer(7));
    });

    // The stock of the products the registry lacks, kept when no product criterion
    // asks for a registry field.
    QStringList semCadastro;
    std::vector<size_t> mantidas;
    for (size_t i = 0; i < somas.size(); ++i) {
        if (noCadastro[i] || produto.vazio())
            mantidas.push_back(i);
        if (!noCadastro[i] && produto.vazio() && !somas[i].nulo)
            semCadastro << somas[i].nbook;
    }
    LePorCodigos(conn,
                 QStringLiteral("SELECT ES.NBOOK, ES.DISP FROM ESTOQUE ES WHERE ES.FILIAL = :FV_FILIAL AND ES.NBOOK IN (%1)"),
                 {filial}, semCadastro, [&](const db::ForwardRow& q) {
                     const auto it = porCodigo.constFind(ChaveCodigo(q.bytes(0)));
                     if (it != porCodigo.cend())
                         linhas[it.value()].linha.disp = int(q.integer(1));
                 });

    // The publishers' names, once per publisher.
    QHash<QByteArray, QString> nomes;
    QStringList editoras;
    for (size_t i : mantidas) {
        const QString& e = linhas[i].editora;
        if (!e.isEmpty() && !nomes.contains(ChaveCodigo(e))) {
            nomes.insert(ChaveCodigo(e), QString());
            editoras << e;
        }
    }
    LePorCodigos(conn, QStringLiteral("SELECT FF.CODIGO, FF.NOME FROM CLIFORN FF WHERE FF.TIPO = 'F' AND FF.CODIGO IN (%1)"),
                 {}, editoras, [&](const db::ForwardRow& q) { nomes[ChaveCodigo(q.bytes(0))] = q.text(1); });
    for (size_t i : mantidas) {
        LinhaOrdenada& o = linhas[i];
        if (!o.editora.isEmpty()) {
            o.nomeEditora = nomes.value(ChaveCodigo(o.editora));
            o.linha.nomeEditora = o.nomeEditora.trimmed();
        }
    }

    std::sort(mantidas.begin(), mantidas.end(),
              [&](size_t a, size_t b) { return antes(linhas[a], linhas[b], ordemTitulo); });
    std::vector<LinhaVendaProduto> r;
    r.reserve(mantidas.size());
    for (size_t i : mantidas)
        r.push_back(std::move(linhas[i].linha));
    return r;
}

} // namespace

Currency VendasProduto::somaVendas() const
{
    return Soma(linhas, &LinhaVendaProduto::vendas);
}

Currency VendasProduto::somaLista() const
{
    return Soma(linhas, &LinhaVendaProduto::vdLista);
}

int VendasProduto::somaQtde() const
{
    return Soma(linhas, &LinhaVendaProduto::qtde);
}

Currency VendasProduto::vendasDoPeriodo() const
{
    return somaVendas() + outros.value_or(Currency());
}

double VendasProduto::percentualDesconto() const
{
    const Currency lista = somaLista();
    if (lista.raw() == 0)
        return 0;
    return (lista - somaVendas()).toDouble() / lista.toDouble() * 100;
}

QString SqlVendasProduto(const FiltroVendas& filtro, bool ordemTitulo)
{
    const FragmentoSql produto = filtro.produto();
    // The products are summed first, then their publisher, texts and stock joined
    // once; a product missing from LIVROS stays with blank texts unless a product
    // criterion asks for one of its fields.
    QString sql = QStringLiteral(
        "SELECT PROD.NBOOK, LV.PUBLISHER, FF.NOME, LV.ISBN1, LV.TITLE, LV.AUTHOR, LV.EDITION, LV.VOLUME,"
        " ES.DISP, PROD.QTDE, PROD.VDLISTA, PROD.VENDAS FROM"
        " (SELECT MOV.NBOOK, SUM(MOV.PRLISTA*MOV.QTDE) AS VDLISTA, SUM(MOV.PRUNIT*MOV.QTDE) AS VENDAS,"
        " SUM(MOV.QTDE) AS QTDE FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED WHERE ") +
                  filtro.ctr().sql +
                  QStringLiteral(
                      " GROUP BY MOV.NBOOK) PROD"
                      " LEFT JOIN LIVROS LV ON PROD.NBOOK = LV.NBOOK"
                      " LEFT JOIN CLIFORN FF ON LV.PUBLISHER = FF.CODIGO AND FF.TIPO = 'F'"
                      " LEFT JOIN ESTOQUE ES ON ES.NBOOK = PROD.NBOOK AND ES.FILIAL = :FV_FILIAL");
    if (!produto.vazio())
        sql += QStringLiteral(" WHERE ") + produto.sql;
    sql += ordemTitulo ? QStringLiteral(" ORDER BY COALESCE(FF.NOME, ''), COALESCE(LV.PUBLISHER, ''),"
                                        " COALESCE(LV.TITLE, ''), COALESCE(LV.AUTHOR, ''), PROD.NBOOK")
                       : QStringLiteral(" ORDER BY COALESCE(FF.NOME, ''), COALESCE(LV.PUBLISHER, ''),"
                                        " COALESCE(LV.AUTHOR, ''), COALESCE(LV.TITLE, ''), PROD.NBOOK");
    return sql;
}

FiltroVendas FiltroOutrosValores(const CriteriosVendas& criterios)
{
    CriteriosVendas c;
    c.inicio = criterios.inicio;
    c.fim = criterios.fim;
    c.filial = criterios.filial;
    c.evento = criterios.evento;
    return FiltroVendas(TipoFiltroVendas::VdProdutoVendedor, c);
}

std::vector<LinhaVendaProduto> LinhasDoComando(db::Connection& conn, const FiltroVendas& filtro, bool ordemTitulo)
{
    const QString sql = SqlVendasProduto(filtro, ordemTitulo);
    QSqlQuery& q = conn.select(sql, filtro.completo().valoresPara(sql));
    std::vector<LinhaVendaProduto> r;
    while (q.next()) {
        LinhaVendaProduto l;
        l.nbook = texto(q, 0);
        l.editora = texto(q, 1);
        l.nomeEditora = texto(q, 2);
        l.isbn = texto(q, 3);
        l.titulo = texto(q, 4);
        l.autor = texto(q, 5);
        l.edicao = texto(q, 6);
        l.volume = texto(q, 7);
        l.disp = q.value(8).toInt();
        l.qtde = q.value(9).toInt();
        l.vdLista = dinheiro(q.value(10));
        l.vendas = dinheiro(q.value(11));
        r.push_back(l);
    }
    q.finish();
    return r;
}

VendasProduto consultaVendasProduto(db::Connection& conn, const CriteriosVendas& criterios, bool ordemTitulo)
{
    const FiltroVendas filtro(TipoFiltroVendas::VdProduto, criterios);
    VendasProduto r;
    LeituraVendas leitura(conn);
    r.linhas = SomaItensNoPrograma(conn) ? somadasNoPrograma(conn, filtro, ordemTitulo)
                                         : LinhasDoComando(conn, filtro, ordemTitulo);

    // The other amounts belong to the headers, not to a publisher, salesperson or
    // kind of customer: they are only added when none of these narrows the sales.
    if (criterios.editora.trimmed().isEmpty() && criterios.vendedor.trimmed().isEmpty() &&
        criterios.pessoa.isNull() && !r.linhas.empty()) {
        const FragmentoSql w = FiltroOutrosValores(criterios).ctr();
        const QString so = SqlOutrosValores(w);
        r.outros = dinheiro(conn.scalar(so, w.valoresPara(so)));
    }
    return r;
}

QString SqlVendasProdutoVendedor(const FiltroVendas& filtro)
{
    // Summed per product, salesperson and customer first; the texts and names joined
    // once per line. The event and the person filter apply as in the grouping by product.
    const FragmentoSql produto = filtro.produto();
    return QStringLiteral(
               "SELECT LV.PUBLISHER, FF.NOME, LV.ISBN1, P.NBOOK, LV.TITLE, LV.EDITION, P.VENDEDOR, VD.NOME,"
               " P.CLIFORN, CL.NOME, P.QTDE, P.VENDAS FROM"
               " (SELECT MOV.NBOOK, CTR.VENDEDOR, CTR.CLIFORN, SUM(MOV.QTDE) AS QTDE, SUM(MOV.PRUNIT*MOV.QTDE) AS VENDAS"
               " FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED WHERE ") +
           filtro.ctr().sql +
           QStringLiteral(" GROUP BY MOV.NBOOK, CTR.VENDEDOR, CTR.CLIFORN) P"
                          " INNER JOIN LIVROS LV ON P.NBOOK = LV.NBOOK"
                          " LEFT JOIN CLIFORN FF ON LV.PUBLISHER = FF.CODIGO AND FF.TIPO = 'F'"
                          " LEFT JOIN VENDEDOR VD ON VD.CODIGO = P.VENDEDOR"
                          " LEFT JOIN CLIFORN CL ON CL.CODIGO = P.CLIFORN AND CL.TIPO = 'C'") +
           (produto.vazio() ? QString() : QStringLiteral(" WHERE ") + produto.sql) +
           QStringLiteral(" ORDER BY COALESCE(LV.PUBLISHER, ''), COALESCE(LV.TITLE, ''), COALESCE(LV.EDITION, ''),"
                          " P.NBOOK, COALESCE(P.VENDEDOR, ''), COALESCE(P.CLIFORN, '')");
}

std::vector<LinhaVendaProdutoVendedor> consultaVendasProdutoVendedor(db::Connection& conn,
                                                                      const CriteriosVendas& criterios)
{
    const FiltroVendas filtro(TipoFiltroVendas::VdProdutoVendedor, criterios);
    const FragmentoSql w = filtro.completo();
    const QString sql = SqlVendasProdutoVendedor(filtro);
    std::vector<LinhaVendaProdutoVendedor> r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, w.valoresPara(sql));
    while (q.next()) {
        LinhaVendaProdutoVendedor l;
        l.editora = texto(q, 0);
        l.nomeEditora = texto(q, 1);
        l.isbn = texto(q, 2);
        l.nbook = texto(q, 3);
        l.titulo = texto(q, 4);
        l.edicao = texto(q, 5);
        l.vendedor = texto(q, 6);
        l.nomeVendedor = texto(q, 7);
        l.cliente = texto(q, 8);
        l.nomeCliente = texto(q, 9);
        l.qtde = q.value(10).toInt();
        l.vendas = dinheiro(q.value(11));
        r.push_back(l);
    }
    q.finish();
    return r;
}

} // namespace nvx::cash
