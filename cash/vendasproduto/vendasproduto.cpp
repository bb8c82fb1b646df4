#include "cash/vendasproduto/vendasproduto.h"

#include "cash/filtrovendas/leituravendas.h"
#include "cash/filtrovendas/somas.h"
#include "cash/filtrovendas/somasporproduto.h"
#include "cash/filtrovendas/somasitens.h"
#include "platform/base/faixasparalelas.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"
#include "platform/db/parallelread.h"
#include "platform/db/sqlitefunctions.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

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

// The spellings met in one code column of the lines (salesperson, customer), each
// once: its printed text, its name, and its place in the statement's order of
// COALESCE(code, '') (BINARY; a null just before an empty code, which it ties with).
class GrafiasDeCodigo {
public:
    // The spelling of `b` (a null view: the null code), added when new. The bytes must
    // outlive this object.
    int de(QByteArrayView b)
    {
        if (ultima_ < 0 || b.isNull() != bytes_[size_t(ultima_)].isNull() || b != bytes_[size_t(ultima_)])
            ultima_ = busca(b);
        return ultima_;
    }
    // The codes to look the names up by.
    QStringList paraBuscar() const
    {
        QStringList r;
        for (size_t i = 0; i < bytes_.size(); ++i)
            if (int(i) != nulo_)
                r << QString::fromUtf8(bytes_[i]);
        r.sort(Qt::CaseInsensitive);
        return r;
    }
    // Each spelling's name from `nomes` (by ChaveCodigo), and the order of every one.
    void completa(const QHash<QByteArray, QString>& nomes)
    {
        std::vector<int> ordem(bytes_.size());
        for (size_t i = 0; i < ordem.size(); ++i) {
            ordem[i] = int(i);
            if (int(i) != nulo_) {
                textos_[i] = TextoAparado(bytes_[i]);
                nomes_[i] = nomes.value(ChaveCodigo(bytes_[i]));
            }
        }
        std::sort(ordem.begin(), ordem.end(), [this](int a, int b) {
            if (const int c = bytes_[size_t(a)].compare(bytes_[size_t(b)]))
                return c < 0;
            return a == nulo_ && b != nulo_;
        });
        posicao_.assign(ordem.size(), 0);
        for (size_t i = 0; i < ordem.size(); ++i)
            posicao_[size_t(ordem[i])] = quint32(i);
    }
    int tamanho() const { return int(bytes_.size()); }
    QByteArrayView bytes(int i) const { return bytes_[size_t(i)]; }
    // The code (without case) of spelling `i`, numbered from 0 as they came; -1 for null.
    int codigo(int i) const { return codigoDa_[size_t(i)]; }
    int codigos() const { return int(primeira_.size()); }
    quint32 posicao(int i) const { return posicao_[size_t(i)]; }
    const QString& texto(int i) const { return textos_[size_t(i)]; }
    const QString& nome(int i) const { return nomes_[size_t(i)]; }

private:
    int busca(QByteArrayView b)
    {
        if (b.isNull()) {
            if (nulo_ < 0)
                nulo_ = novo(b, -1);
            return nulo_;
        }
        // The code without case first (a table read in one go), then the spelling:
        // nearly always the code's first one.
        const std::string_view t(b.data(), size_t(b.size()));
        const int codigo = codigos_.lugarDa(t);
        if (size_t(codigo) == primeira_.size()) {
            primeira_.push_back(novo(b, codigo));
            return primeira_.back();
        }
        if (bytes_[size_t(primeira_[size_t(codigo)])] == b)
            return primeira_[size_t(codigo)];
        const auto [it, inserido] = porTexto_.try_emplace(t, int(bytes_.size()));
        if (inserido)
            novo(b, codigo);
        return it->second;
    }
    int novo(QByteArrayView b, int codigo)
    {
        codigoDa_.push_back(codigo);
        bytes_.push_back(b);
        textos_.emplace_back();
        nomes_.emplace_back();
        return int(bytes_.size()) - 1;
    }
    SomasPorChave codigos_;                           // the codes without case, numbered
    std::vector<int> primeira_;                       // each code's first spelling
    std::vector<int> codigoDa_;                       // each spelling's code
    std::unordered_map<std::string_view, int> porTexto_; // the spellings after a code's first
    std::vector<QByteArrayView> bytes_;
    std::vector<QString> textos_, nomes_;
    std::vector<quint32> posicao_;
    int nulo_ = -1;
    int ultima_ = -1;
};

// A product of the lines by salesperson, with the registry's texts it is ordered by
// as stored and those it prints trimmed.
struct ProdutoDoVendedor {
    QByteArray codigo, editora, titulo, edicao; // as stored; a null publisher is ''
    bool noCadastro = false;
    QString linhaEditora, nomeEditora, isbn, linhaTitulo, linhaEdicao;
    quint32 posicao = 0;
};

// The names of `codigos` in `tabela` (CODIGO, NOME and a condition), by ChaveCodigo.
QHash<QByteArray, QString> nomesDe(db::Connection& conn, const QString& tabela, const QStringList& codigos)
{
    QHash<QByteArray, QString> r;
    LePorCodigos(conn, QStringLiteral("SELECT T.CODIGO, T.NOME FROM ") + tabela + QStringLiteral(" T.CODIGO IN (%1)"), {},
                 codigos, [&](const db::ForwardRow& q) { r.insert(ChaveCodigo(q.bytes(0)), TextoAparado(q.bytes(1))); });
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

std::vector<LinhaVendaProdutoVendedor> LinhasVendedorDoComando(db::Connection& conn, const FiltroVendas& filtro)
{
    const FragmentoSql w = filtro.completo();
    const QString sql = SqlVendasProdutoVendedor(filtro);
    std::vector<LinhaVendaProdutoVendedor> r;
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

std::vector<LinhaVendaProdutoVendedor> LinhasVendedorNoPrograma(db::Connection& conn, const FiltroVendas& filtro,
                                                                int partes)
{
    // The items summed per product, salesperson and customer, in parts at once.
    ItensASomar o;
    o.ctr = filtro.ctr();
    o.maisChaves = {QStringLiteral("CTR.VENDEDOR"), QStringLiteral("CTR.CLIFORN")};
    o.partes = partes;
    const std::vector<SomasPorChave> conjuntos = SomaItensPorChaveEmConjuntos(conn, o, partesParalelas());

    // Each group's product, salesperson and customer: every spelling met once, the
    // codes numbered without case (as the registries join them), on a thread per set;
    // then the sets' spellings numbered once for all.
    struct Grupo {
        const SomaItens* soma;
        int produto, vendedor, cliente; // spellings
    };
    struct DoConjunto {
        std::vector<Grupo> grupos;
        GrafiasDeCodigo produtos, vendedores, clientes;
    };
    std::vector<DoConjunto> locais(conjuntos.size());
    emFaixasParalelas(conjuntos.size(), int(conjuntos.size()), [&](size_t de, size_t ate) {
        for (size_t k = de; k < ate; ++k) {
            const SomasPorChave& somas = conjuntos[k];
            DoConjunto& d = locais[k];
            d.grupos.resize(size_t(somas.tamanho()));
            for (int i = 0; i < somas.tamanho(); ++i) {
                QByteArrayView c[3];
                ColunasDaChave(somas.bruta(i), c, 3);
                d.grupos[size_t(i)] = {&somas.soma(i), d.produtos.de(c[0]), d.vendedores.de(c[1]), d.clientes.de(c[2])};
            }
        }
    });
    GrafiasDeCodigo grafiasProduto, vendedores, clientes;
    std::vector<std::array<std::vector<int>, 3>> globais(locais.size());
    for (size_t k = 0; k < locais.size(); ++k) {
        const auto global = [](GrafiasDeCodigo& todas, const GrafiasDeCodigo& local, std::vector<int>& r) {
            r.resize(size_t(local.tamanho()));
            for (int j = 0; j < local.tamanho(); ++j)
                r[size_t(j)] = todas.de(local.bytes(j));
        };
        global(grafiasProduto, locais[k].produtos, globais[k][0]);
        global(vendedores, locais[k].vendedores, globais[k][1]);
        global(clientes, locais[k].clientes, globais[k][2]);
    }
    std::vector<size_t> inicio(locais.size() + 1, 0);
    for (size_t k = 0; k < locais.size(); ++k)
        inicio[k + 1] = inicio[k] + locais[k].grupos.size();
    std::vector<Grupo> grupos(inicio.back());
    emFaixasParalelas(locais.size(), int(locais.size()), [&](size_t de, size_t ate) {
        for (size_t k = de; k < ate; ++k)
            for (size_t i = 0; i < locais[k].grupos.size(); ++i) {
                const Grupo& g = locais[k].grupos[i];
                grupos[inicio[k] + i] = {g.soma, globais[k][0][size_t(g.produto)], globais[k][1][size_t(g.vendedor)],
                                         globais[k][2][size_t(g.cliente)]};
            }
    });
    // The products by their codes without case, each with its first spelling.
    std::vector<ProdutoDoVendedor> produtos(size_t(grafiasProduto.codigos()));
    for (int j = grafiasProduto.tamanho() - 1; j >= 0; --j)
        if (grafiasProduto.codigo(j) >= 0)
            produtos[size_t(grafiasProduto.codigo(j))].codigo = grafiasProduto.bytes(j).toByteArray();

    // The registry's texts of the products found, and the names of the salespeople and
    // customers, in parts read at once; a product criterion keeps only the products
    // that meet it, and a product missing from the registry has no line.
    const FragmentoSql produto = filtro.produto();
    const QString sqlCadastro =
        QStringLiteral("SELECT LV.NBOOK, LV.PUBLISHER, LV.ISBN1, LV.TITLE, LV.EDITION FROM LIVROS LV WHERE LV.NBOOK IN (%1)") +
        (produto.vazio() ? QString() : QStringLiteral(" AND ") + produto.sql);
    const QVariantList valoresCadastro = produto.valoresPara(sqlCadastro);
    QStringList codigosProduto;
    QHash<QByteArray, int> porChave;
    porChave.reserve(qsizetype(produtos.size()));
    for (size_t i = 0; i < produtos.size(); ++i) {
        codigosProduto << QString::fromUtf8(produtos[i].codigo);
        porChave.insert(ChaveCodigo(QByteArrayView(produtos[i].codigo)), int(i));
    }
    codigosProduto.sort(Qt::CaseInsensitive);
    const QStringList codigosCliente = clientes.paraBuscar();
    const int partesNomes = std::max(1, db::parallelReadParts());
    std::vector<QHash<QByteArray, QString>> nomesCliente(static_cast<size_t>(partesNomes));
    std::vector<QStringList> editorasDaParte(static_cast<size_t>(partesNomes));
    QHash<QByteArray, QString> nomesVendedor;
    const auto fatia = [partesNomes](const QStringList& l, int i) {
        const qsizetype de = l.size() * i / partesNomes;
        return l.mid(de, l.size() * (i + 1) / partesNomes - de);
    };
    LeEmPartes(conn, partesNomes, [&](db::Connection& c, int i) {
        LePorCodigos(c, sqlCadastro, valoresCadastro, fatia(codigosProduto, i), [&](const db::ForwardRow& q) {
            const int lugar = porChave.value(ChaveCodigo(q.bytes(0)), -1);
            if (lugar < 0)
                return;
            ProdutoDoVendedor& p = produtos[size_t(lugar)];
            p.noCadastro = true;
            p.editora = q.bytes(1).toByteArray();
            p.titulo = q.bytes(3).toByteArray();
            p.edicao = q.bytes(4).toByteArray();
            p.linhaEditora = TextoAparado(p.editora);
            p.isbn = TextoAparado(q.bytes(2));
            p.linhaTitulo = TextoAparado(p.titulo);
            p.linhaEdicao = TextoAparado(p.edicao);
            if (!q.isNull(1))
                editorasDaParte[size_t(i)] << QString::fromUtf8(p.editora);
        });
        nomesCliente[size_t(i)] =
            nomesDe(c, QStringLiteral("CLIFORN T WHERE T.TIPO = 'C' AND"), fatia(codigosCliente, i));
        if (i == 0)
            nomesVendedor = nomesDe(c, QStringLiteral("VENDEDOR T WHERE"), vendedores.paraBuscar());
    });
    for (size_t i = 1; i < nomesCliente.size(); ++i)
        nomesCliente.front().insert(nomesCliente[i]);
    clientes.completa(nomesCliente.front());
    vendedores.completa(nomesVendedor);
    QStringList editoras;
    for (const QStringList& e : editorasDaParte)
        editoras << e;
    editoras.removeDuplicates();
    const QHash<QByteArray, QString> nomesEditora =
        nomesDe(conn, QStringLiteral("CLIFORN T WHERE T.TIPO = 'F' AND"), editoras);
    // The products in the statement's order: publisher, title and edition as stored
    // (BINARY, a null as ''), then the code without case (its column's collation).
    std::vector<int> ordem;
    for (size_t i = 0; i < produtos.size(); ++i) {
        ProdutoDoVendedor& p = produtos[i];
        if (!p.noCadastro)
            continue;
        ordem.push_back(int(i));
        if (!p.editora.isEmpty())
            p.nomeEditora = nomesEditora.value(ChaveCodigo(QByteArrayView(p.editora)));
    }
    std::sort(ordem.begin(), ordem.end(), [&](int ia, int ib) {
        const ProdutoDoVendedor& a = produtos[size_t(ia)];
        const ProdutoDoVendedor& b = produtos[size_t(ib)];
        if (const int c = a.editora.compare(b.editora))
            return c < 0;
        if (const int c = a.titulo.compare(b.titulo))
            return c < 0;
        if (const int c = a.edicao.compare(b.edicao))
            return c < 0;
        return db::compareNoCaseUtf8(a.codigo, b.codigo) < 0;
    });
    for (size_t i = 0; i < ordem.size(); ++i)
        produtos[size_t(ordem[i])].posicao = quint32(i);

    // The lines in order: the product's place, then the salesperson's and the customer's.
    struct Chave {
        quint32 produto, vendedor, cliente, grupo;
    };
    std::vector<Chave> chaves;
    chaves.reserve(grupos.size());
    for (size_t i = 0; i < grupos.size(); ++i) {
        const Grupo& g = grupos[i];
        const ProdutoDoVendedor& p = produtos[size_t(grafiasProduto.codigo(g.produto))];
        if (p.noCadastro)
            chaves.push_back({p.posicao, vendedores.posicao(g.vendedor), clientes.posicao(g.cliente), quint32(i)});
    }
    std::sort(chaves.begin(), chaves.end(), [](const Chave& a, const Chave& b) {
        if (a.produto != b.produto)
            return a.produto < b.produto;
        if (a.vendedor != b.vendedor)
            return a.vendedor < b.vendedor;
        return a.cliente < b.cliente;
    });
    grafiasProduto.completa({});
    // The lines made on a few threads at once, their texts shared with the codes'.
    std::vector<LinhaVendaProdutoVendedor> r(chaves.size());
    emFaixasParalelas(chaves.size(), partesParalelasPara(chaves.size()), [&](size_t de, size_t ate) {
        // The salespeople's texts copied for this slice alone: nearly every line shares
        // one of them, whose count every thread would otherwise move at once.
        std::vector<QString> codigoVendedor(size_t(vendedores.tamanho())), nomeVendedor(codigoVendedor.size());
        for (int j = 0; j < vendedores.tamanho(); ++j) {
            codigoVendedor[size_t(j)] = QString(vendedores.texto(j).constData(), vendedores.texto(j).size());
            nomeVendedor[size_t(j)] = QString(vendedores.nome(j).constData(), vendedores.nome(j).size());
        }
        for (size_t i = de; i < ate; ++i) {
            const Grupo& g = grupos[chaves[i].grupo];
            const ProdutoDoVendedor& p = produtos[size_t(grafiasProduto.codigo(g.produto))];
            const SomaItens& s = *g.soma;
            LinhaVendaProdutoVendedor& l = r[i];
            l.editora = p.linhaEditora;
            l.nomeEditora = p.nomeEditora;
            l.isbn = p.isbn;
            l.nbook = grafiasProduto.texto(g.produto);
            l.titulo = p.linhaTitulo;
            l.edicao = p.linhaEdicao;
            l.vendedor = codigoVendedor[size_t(g.vendedor)];
            l.nomeVendedor = nomeVendedor[size_t(g.vendedor)];
            l.cliente = clientes.texto(g.cliente);
            l.nomeCliente = clientes.nome(g.cliente);
            l.qtde = int(s.qtde);
            l.vendas = s.vendas;
        }
    });
    return r;
}

std::vector<LinhaVendaProdutoVendedor> consultaVendasProdutoVendedor(db::Connection& conn,
                                                                      const CriteriosVendas& criterios)
{
    const FiltroVendas filtro(TipoFiltroVendas::VdProdutoVendedor, criterios);
    LeituraVendas leitura(conn);
    return SomaItensNoPrograma(conn) ? LinhasVendedorNoPrograma(conn, filtro) : LinhasVendedorDoComando(conn, filtro);
}

} // namespace nvx::cash
