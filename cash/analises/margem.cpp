#include "cash/analises/margem.h"

#include "cash/filtrovendas/somasitens.h"
#include "cash/filtrovendas/leituravendas.h"
#include "cash/filtrovendas/somas.h"
#include "core/bib/bib_formato.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <QSqlQuery>
#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_map>

namespace nvx::cash {

namespace {

// A code as the engine's case-insensitive collation compares it (codes are ASCII):
// the key that groups the products of one publisher and orders the products.
void chaveDoCodigo(QByteArrayView codigo, std::string& chave)
{
    chave.assign(codigo.data(), size_t(codigo.size()));
    for (char& ch : chave)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch + ('a' - 'A'));
}

// One product of the margin as its items add up: money in ten-thousandths exact, the
// cost in hundred-thousandths (60 % of a list price takes a fifth decimal), rounded
// only once its line or its publisher is summed.
struct ProdutoMargem {
    QByteArray nbook; // the code as the first item stored it
    qint64 qtde = 0, vendas = 0, custoItens = 0, qtdeSemCusto = 0;
    // From the product's registry row (absent: the product is not listed).
    bool lido = false;
    QByteArray editora, nomeEditora, autor, titulo;
    bool semEditora = true;
    QString isbn, edicao;
    qint64 custo5 = 0; // the line's cost in hundred-thousandths
};

Currency deCentesimosDeMilesimo(qint64 v)
{
    // Half away from zero, as Currency::fromDouble rounds; the fifth decimal here is
    // always even (a list price times 6), so no sum ever falls on a half.
    return Currency::fromRaw(v >= 0 ? (v + 5) / 10 : -((-v + 5) / 10));
}

// The margin summed by the program instead of by the engine's sorter: the period's
// items summed per product in one pass (SomaItensPorChave, in parts on SQLite),
// then the registry rows of the products found read in one statement, then ordered
// as the engine's statement orders them (byte order of the texts, the code last).
// For SQLite, whose grouping of about two million item rows by product sorts them
// all first.
Margem margemSomadaNoPrograma(db::Connection& conn, const FiltroVendas& filtro, bool resumo, bool ordemTitulo,
                              int partes)
{
    ItensASomar o;
    o.ctr = filtro.ctr();
    o.custo = true;
    o.partes = partes;
    const SomasPorChave somas = SomaItensPorChave(conn, o);
    std::vector<ProdutoMargem> produtos(size_t(somas.tamanho()));
    QStringList codigos;
    codigos.reserve(somas.tamanho());
    for (int i = 0; i < somas.tamanho(); ++i) {
        ProdutoMargem& p = produtos[size_t(i)];
        const SomaItens& s = somas.soma(i);
        codigos.append(somas.chaves().at(i));
        p.nbook = codigos.back().toUtf8();
        p.qtde = s.qtde;
        p.vendas = s.vendas.raw();
        p.custoItens = s.custo.raw();
        p.qtdeSemCusto = s.qtdeSemCusto;
    }
    Margem m;
    if (!produtos.empty()) {
        // The registry rows of the products sold, with the publisher's name, and the
        // product criteria (publisher, promotion) applied to them.
        const FragmentoSql prod = filtro.produto();
        const QString sqlProdutos =
            QStringLiteral("SELECT J.N, LV.PUBLISHER, FF.NOME, LV.PRCUSTO, LV.LIST, LV.ISBN1, LV.AUTHOR, LV.TITLE,"
                           " LV.EDITION FROM ") +
            TabelaDeCodigos(conn, QStringLiteral("FV_PRODUTOS")) +
            QStringLiteral(" INNER JOIN LIVROS LV ON LV.NBOOK = J.VALUE"
                           " LEFT JOIN CLIFORN FF ON FF.CODIGO = LV.PUBLISHER AND FF.TIPO = 'F'") +
            (prod.vazio() ? QString() : QStringLiteral(" WHERE ") + prod.sql);
        FragmentoSql valores = prod;
        valores.valores.append({QStringLiteral("FV_PRODUTOS"), ValorDosCodigos(codigos)});
        db::readForward(conn, sqlProdutos, valores.valoresPara(sqlProdutos), [&](const db::ForwardRow& r) {
            ProdutoMargem& p = produtos[size_t(r.integer(0))];
            p.lido = true;
            p.semEditora = r.isNull(1);
            p.editora = r.bytes(1).toByteArray();
            p.nomeEditora = r.bytes(2).toByteArray();
            const qint64 custoProduto = DinheiroLido(r, 3);
            const qint64 lista = DinheiroLido(r, 4);
            p.isbn = r.text(5).trimmed();
            p.autor = r.bytes(6).toByteArray();
            p.titulo = r.bytes(7).toByteArray();
            p.edicao = r.text(8).trimmed();
            p.custo5 = p.custoItens * 10 + p.qtdeSemCusto * (custoProduto > 0 ? custoProduto * 10 : lista * 6);
        });
    }
    const auto linha = [](const ProdutoMargem& p, qint64 qtde, qint64 vendas, qint64 custo5) {
        LinhaMargem l;
        l.editora = TextoAparado(p.editora);
        l.nomeEditora = TextoAparado(p.nomeEditora);
        l.qtde = int(qtde);
        l.custo = deCentesimosDeMilesimo(custo5);
        l.vendas = Currency::fromRaw(vendas);
        return l;
    };
    if (resumo) {
        // One line per publisher (a null publisher a group of its own), by name and code.
        struct Grupo {
            const ProdutoMargem* primeiro;
            std::string chave;
            qint64 qtde = 0, vendas = 0, custo5 = 0;
        };
        std::unordered_map<std::string, size_t> porEditora;
        std::vector<Grupo> grupos;
        std::string chave;
        for (const ProdutoMargem& p : produtos) {
            if (!p.lido)
                continue;
            chaveDoCodigo(QByteArrayView(p.editora), chave);
            if (p.semEditora)
                chave.insert(chave.begin(), '\0');
            auto [it, novo] = porEditora.try_emplace(chave, grupos.size());
            if (novo)
                grupos.push_back({&p, chave});
            Grupo& g = grupos[it->second];
            g.qtde += p.qtde;
            g.vendas += p.vendas;
            g.custo5 += p.custo5;
        }
        std::sort(grupos.begin(), grupos.end(), [](const Grupo& a, const Grupo& b) {
            return std::tie(a.primeiro->nomeEditora, a.primeiro->editora, a.chave) <
                   std::tie(b.primeiro->nomeEditora, b.primeiro->editora, b.chave);
        });
        for (const Grupo& g : grupos)
            m.linhas.push_back(linha(*g.primeiro, g.qtde, g.vendas, g.custo5));
    } else {
        std::vector<const ProdutoMargem*> ordem;
        for (const ProdutoMargem& p : produtos)
            if (p.lido)
                ordem.push_back(&p);
        std::vector<std::string> chaves(produtos.size());
        for (size_t i = 0; i < produtos.size(); ++i)
            chaveDoCodigo(QByteArrayView(produtos[i].nbook), chaves[i]);
        const auto chaveDe = [&](const ProdutoMargem* p) -> const std::string& { return chaves[size_t(p - produtos.data())]; };
        std::sort(ordem.begin(), ordem.end(), [&](const ProdutoMargem* a, const ProdutoMargem* b) {
            const QByteArray& a1 = ordemTitulo ? a->titulo : a->autor;
            const QByteArray& a2 = ordemTitulo ? a->autor : a->titulo;
            const QByteArray& b1 = ordemTitulo ? b->titulo : b->autor;
            const QByteArray& b2 = ordemTitulo ? b->autor : b->titulo;
            return std::tie(a->nomeEditora, a->editora, a1, a2, chaveDe(a)) <
                   std::tie(b->nomeEditora, b->editora, b1, b2, chaveDe(b));
        });
        for (const ProdutoMargem* p : ordem) {
            LinhaMargem l = linha(*p, p->qtde, p->vendas, p->custo5);
            l.nbook = TextoAparado(p->nbook);
            l.isbn = p->isbn;
            l.autor = TextoAparado(p->autor);
            l.titulo = TextoAparado(p->titulo);
            l.edicao = p->edicao;
            m.linhas.push_back(std::move(l));
        }
    }
    return m;
}

// The margin grouped by the engine, in the statement of SqlMargem.
Margem margemSomadaNoBanco(db::Connection& conn, const FiltroVendas& filtro, bool resumo, bool ordemTitulo)
{
    const QString sql = SqlMargem(filtro, resumo, ordemTitulo);
    Margem r;
    QSqlQuery& q = conn.select(sql, filtro.completo().valoresPara(sql));
    while (q.next()) {
        LinhaMargem l;
        l.editora = q.value(0).toString().trimmed();
        l.nomeEditora = q.value(1).toString().trimmed();
        l.qtde = q.value(2).toInt();
        l.custo = Currency::fromDouble(q.value(3).toDouble());
        l.vendas = Currency::fromDouble(q.value(4).toDouble());
        if (!resumo) {
            l.nbook = q.value(5).toString().trimmed();
            l.isbn = q.value(6).toString().trimmed();
            l.autor = q.value(7).toString().trimmed();
            l.titulo = q.value(8).toString().trimmed();
            l.edicao = q.value(9).toString().trimmed();
        }
        r.linhas.push_back(l);
    }
    q.finish();
    return r;
}

} // namespace

int Margem::somaQtde() const
{
    return Soma(linhas, &LinhaMargem::qtde);
}

Currency Margem::somaCusto() const
{
    return Soma(linhas, &LinhaMargem::custo);
}

Currency Margem::somaVendas() const
{
    return Soma(linhas, &LinhaMargem::vendas);
}

Currency Margem::vendasDoPeriodo() const
{
    return somaVendas() + outros.value_or(Currency());
}

QString SqlMargem(const FiltroVendas& filtro, bool resumo, bool ordemTitulo)
{
    // The items summed per product first: the cost of those that carry one, and the
    // quantity of those that do not, which the product's cost (or 60 % of its list
    // price) then prices once per product. Nothing is written back.
    const FragmentoSql produto = filtro.produto();
    const QString porProduto =
        QStringLiteral("SELECT LV.PUBLISHER, IT.NBOOK, IT.QTDE, IT.VENDAS, IT.CUSTOITEM + IT.QTSEMCUSTO *"
                       " (CASE WHEN LV.PRCUSTO > 0 THEN LV.PRCUSTO ELSE COALESCE(LV.LIST, 0) * 0.6 END) AS CUSTO FROM"
                       " (SELECT MOV.NBOOK, SUM(MOV.QTDE) AS QTDE, SUM(MOV.PRUNIT * MOV.QTDE) AS VENDAS,"
                       " SUM(CASE WHEN MOV.PRCUSTO > 0 THEN MOV.PRCUSTO * MOV.QTDE ELSE 0 END) AS CUSTOITEM,"
                       " SUM(CASE WHEN MOV.PRCUSTO > 0 THEN 0 ELSE MOV.QTDE END) AS QTSEMCUSTO"
                       " FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED WHERE ") +
        filtro.ctr().sql +
        QStringLiteral(" GROUP BY MOV.NBOOK) IT INNER JOIN LIVROS LV ON LV.NBOOK = IT.NBOOK") +
        (produto.vazio() ? QString() : QStringLiteral(" WHERE ") + produto.sql);
    if (resumo)
        return QStringLiteral("SELECT MB.PUBLISHER, FF.NOME, MB.QTDE, MB.CUSTO, MB.VENDAS FROM (SELECT P.PUBLISHER,"
                              " SUM(P.QTDE) AS QTDE, SUM(P.CUSTO) AS CUSTO, SUM(P.VENDAS) AS VENDAS FROM (") +
               porProduto +
               QStringLiteral(") P GROUP BY P.PUBLISHER) MB"
                              " LEFT JOIN CLIFORN FF ON FF.CODIGO = MB.PUBLISHER AND FF.TIPO = 'F'"
                              " ORDER BY COALESCE(FF.NOME, ''), COALESCE(MB.PUBLISHER, '')");
    return QStringLiteral("SELECT MB.PUBLISHER, FF.NOME, MB.QTDE, MB.CUSTO, MB.VENDAS, MB.NBOOK, LV.ISBN1, LV.AUTHOR,"
                          " LV.TITLE, LV.EDITION FROM (") +
           porProduto +
           QStringLiteral(") MB INNER JOIN LIVROS LV ON LV.NBOOK = MB.NBOOK"
                          " LEFT JOIN CLIFORN FF ON FF.CODIGO = MB.PUBLISHER AND FF.TIPO = 'F'"
                          " ORDER BY COALESCE(FF.NOME, ''), COALESCE(MB.PUBLISHER, ''), ") +
           (ordemTitulo ? QStringLiteral("COALESCE(LV.TITLE, ''), COALESCE(LV.AUTHOR, ''), MB.NBOOK")
                        : QStringLiteral("COALESCE(LV.AUTHOR, ''), COALESCE(LV.TITLE, ''), MB.NBOOK"));
}

Margem consultaMargem(db::Connection& conn, const CriteriosVendas& criterios, bool resumo, bool ordemTitulo)
{
    return consultaMargem(conn, criterios, resumo, ordemTitulo, conn.backend() == db::Backend::SQLite);
}

Margem consultaMargem(db::Connection& conn, const CriteriosVendas& criterios, bool resumo, bool ordemTitulo,
                      bool somaNoPrograma, int partes)
{
    const FiltroVendas filtro(TipoFiltroVendas::Margem, criterios);
    LeituraVendas leitura(conn);
    Margem r = somaNoPrograma ? margemSomadaNoPrograma(conn, filtro, resumo, ordemTitulo, partes)
                              : margemSomadaNoBanco(conn, filtro, resumo, ordemTitulo);
    // The other amounts belong to the headers: only when no publisher narrows the sales.
    if (criterios.editora.trimmed().isEmpty() && !r.linhas.empty()) {
        const FragmentoSql w = filtro.ctr();
        const QString so = SqlOutrosValores(w);
        r.outros = Currency::fromDouble(conn.scalar(so, w.valoresPara(so)).toDouble());
    }
    return r;
}

QString TextoPorUnidade(Currency valor, int qtde)
{
    if (qtde == 0)
        return QString();
    return Bib::FormataNumero("###,##0.00", valor.toDouble() / qtde);
}

QString TextoMargemPercentual(Currency vendas, Currency custo)
{
    if (vendas.raw() == 0)
        return QString();
    return Bib::FormataNumero("##0.00", (vendas - custo).toDouble() / vendas.toDouble() * 100);
}

} // namespace nvx::cash
