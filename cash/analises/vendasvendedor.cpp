#include "cash/analises/vendasvendedor.h"

#include "cash/filtrovendas/somasitens.h"
#include "cash/filtrovendas/leituravendas.h"
#include "core/bib/bib_formato.h"
#include "platform/base/faixasparalelas.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/forwardreader.h"
#include "platform/db/parallelread.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <iterator>
#include <tuple>

namespace nvx::cash {

int LinhaVendaVendedor::sinal() const
{
    return op == QLatin1String("4") || bx == QLatin1String("4") ? -1 : 1;
}

QString LinhaVendaVendedor::operacao() const
{
    if (op == QLatin1String("2") || op == QLatin1String("L"))
        return QStringLiteral("Venda");
    if (op == QLatin1String("N"))
        return QStringLiteral("VendCred");
    if (op == QLatin1String("I"))
        return QStringLiteral("Venda EF");
    if (op == QLatin1String("4"))
        return QStringLiteral("Dev Venda");
    return bx == QLatin1String("4") ? QStringLiteral("CancDevVd") : QStringLiteral("CancVenda");
}

void SomaVendaVendedor::soma(const LinhaVendaVendedor& l)
{
    const auto com = [&l](Currency v) { return l.sinal() < 0 ? -v : v; };
    qtde += l.sinal() * l.qtde;
    lista += com(l.vlLista);
    venda += com(l.vlVenda);
    frete += com(l.vlOutros + l.vlFrete);
    pedido += com(l.vlPed);
}

QString TextoDescontoPercentual(Currency venda, Currency lista, bool negativo)
{
    if (lista.raw() == 0)
        return QString();
    static const Bib::FormatoNumero percentual("##0.00"); // once, for the rows of a year
    const double d = (1 - venda.toDouble() / lista.toDouble()) * 100;
    return percentual(negativo ? -d : d);
}

QString SqlVendasVendedor(const FiltroVendas& filtro)
{
    // The items summed per order first; the names joined once per order.
    return QStringLiteral("SELECT CTR.NPED, CTR.DTPED, CTR.OP, CTR.BX, CTR.CLIFORN, CL.NOME, CTR.VENDEDOR, VD.NOME,"
                          " IT.QTDE, IT.VLLISTA, IT.VLVENDA, CTR.VLOUTROS, CTR.VLFRETE, CTR.VLPED FROM"
                          " (SELECT MOV.NPED, SUM(MOV.QTDE) AS QTDE, SUM(MOV.QTDE * MOV.PRLISTA) AS VLLISTA,"
                          " SUM(MOV.QTDE * MOV.PRUNIT) AS VLVENDA FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED"
                          " WHERE ") +
           filtro.ctr().sql +
           QStringLiteral(" GROUP BY MOV.NPED) IT INNER JOIN CTR ON CTR.NPED = IT.NPED"
                          " LEFT JOIN VENDEDOR VD ON VD.CODIGO = CTR.VENDEDOR"
                          " LEFT JOIN CLIFORN CL ON CL.CODIGO = CTR.CLIFORN AND CL.TIPO = 'C'"
                          " ORDER BY COALESCE(CTR.VENDEDOR, ''), CTR.DTPED, CTR.NPED");
}

namespace {

Currency dinheiroDoValor(const QVariant& v)
{
    return Currency::fromDouble(v.toDouble());
}

// The sales and returns with their items summed by the engine, in the statement of
// SqlVendasVendedor.
std::vector<LinhaVendaVendedor> vendasSomadasNoBanco(db::Connection& conn, const FiltroVendas& filtro)
{
    const QString sql = SqlVendasVendedor(filtro);
    std::vector<LinhaVendaVendedor> r;
    QSqlQuery& q = conn.select(sql, filtro.ctr().valoresPara(sql));
    while (q.next()) {
        LinhaVendaVendedor l;
        l.nped = q.value(0).toInt();
        l.dtped = db::Field::toDate(q.value(1));
        l.op = q.value(2).toString().trimmed();
        l.bx = q.value(3).toString().trimmed();
        l.cliente = q.value(4).toString().trimmed();
        l.nomeCliente = q.value(5).toString().trimmed();
        l.vendedor = q.value(6).toString().trimmed();
        l.nomeVendedor = q.value(7).toString().trimmed();
        l.qtde = q.value(8).toInt();
        l.vlLista = dinheiroDoValor(q.value(9));
        l.vlVenda = dinheiroDoValor(q.value(10));
        l.vlOutros = dinheiroDoValor(q.value(11));
        l.vlFrete = dinheiroDoValor(q.value(12));
        l.vlPed = dinheiroDoValor(q.value(13));
        r.push_back(l);
    }
    q.finish();
    return r;
}

// The period's orders with their items summed by the engine as it walks the headers
// in order number (no sort of the items), in parts read at once on SQLite
// (LePedidosEmPartes) and joined in part order, the names of the customers and
// salespeople found read once each, then the orders put in the statement's order
// (salesperson, date and order; texts in byte order) in memory. A header without
// items is not listed, as in the grouped statement. For SQLite, whose grouping of
// about two million item rows by order would sort them all first.
std::vector<LinhaVendaVendedor> vendasSomadasNoPrograma(db::Connection& conn, const FiltroVendas& filtro, int partes)
{
    struct Pedido {
        qint64 nped = 0;
        QByteArray vendedor, dtped; // as stored, for the order
        LinhaVendaVendedor linha;
        QString codigoCliente;
        bool semCliente = false, semVendedor = false;
        int cliente = -1, nomeVendedor = -1; // places in the lists of codes read
        int ordemVendedor = 0;               // place among the salespeople's codes found
    };
    const FragmentoSql ctr = filtro.ctr();
    std::vector<std::vector<Pedido>> lidos(size_t(std::max(partes, db::parallelReadParts())));
    const int n = LePedidosEmPartes(conn, ctr, partes, [&](db::Connection& c, int parte, const ParteDosPedidos& da) {
        const FragmentoSql w = da.faixa.vazio() ? ctr : da.faixa.e(ctr);
        const QString sql =
            QStringLiteral("SELECT CTR.NPED, SUM(MOV.QTDE), SUM(MOV.QTDE * MOV.PRLISTA), SUM(MOV.QTDE * MOV.PRUNIT),"
                           " CTR.DTPED, CTR.OP, CTR.BX, CTR.CLIFORN, CTR.VENDEDOR, CTR.VLOUTROS, CTR.VLFRETE, CTR.VLPED FROM ") +
            da.de + QStringLiteral(" INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED WHERE ") + w.sql +
            QStringLiteral(" GROUP BY CTR.NPED"); // the key: the header's other columns follow it
        std::vector<Pedido>& pedidos = lidos[size_t(parte)];
        const auto texto = [](const db::ForwardRow& f, int c) { return f.text(c).trimmed(); };
        const auto soma = [](const db::ForwardRow& f, int c) { return Currency::fromDouble(f.number(c)); };
        db::readForward(c, sql, w.valoresPara(sql), [&](const db::ForwardRow& f) {
            Pedido& p = pedidos.emplace_back();
            p.nped = f.integer(0);
            p.dtped = f.bytes(4).toByteArray();
            p.vendedor = f.bytes(8).toByteArray();
            LinhaVendaVendedor& l = p.linha;
            l.nped = int(p.nped);
            l.qtde = int(f.integer(1));
            l.vlLista = soma(f, 2);
            l.vlVenda = soma(f, 3);
            l.dtped = f.date(4);
            l.op = texto(f, 5);
            l.bx = texto(f, 6);
            p.codigoCliente = f.text(7);
            l.cliente = p.codigoCliente.trimmed();
            l.vendedor = TextoAparado(p.vendedor);
            l.vlOutros = Currency::fromRaw(DinheiroLido(f, 9));
            l.vlFrete = Currency::fromRaw(DinheiroLido(f, 10));
            l.vlPed = Currency::fromRaw(DinheiroLido(f, 11));
            p.semCliente = f.isNull(7);
            p.semVendedor = f.isNull(8);
        });
    });
    // The parts in order, where they were read, each code found given its place once.
    std::vector<Pedido*> pedidos;
    size_t total = 0;
    for (int i = 0; i < n; ++i)
        total += lidos[size_t(i)].size();
    pedidos.reserve(total);
    for (int i = 0; i < n; ++i)
        for (Pedido& p : lidos[size_t(i)])
            pedidos.push_back(&p);
    QHash<QString, int> clientes, vendedores;
    clientes.reserve(qsizetype(std::min(total, size_t(1) << 20)));
    const auto lugar = [](QHash<QString, int>& lista, const QString& codigo) {
        const auto it = lista.constFind(codigo);
        return it != lista.cend() ? it.value() : lista.insert(codigo, int(lista.size())).value();
    };
    // The few salespeople's codes as stored (a null one as an empty one, as the
    // statement's order has it), each order given its place among them.
    // Each code's place in the list of names is found once, for its first order with
    // a salesperson.
    QHash<QByteArray, int> porVendedor;
    std::vector<QByteArray> codigosVendedor;
    std::vector<int> nomeDoCodigo;
    for (Pedido* pp : pedidos) {
        Pedido& p = *pp;
        if (!p.semCliente)
            p.cliente = lugar(clientes, p.codigoCliente);
        auto it = porVendedor.constFind(p.vendedor);
        if (it == porVendedor.cend()) {
            it = porVendedor.insert(p.vendedor, int(codigosVendedor.size()));
            codigosVendedor.push_back(p.vendedor);
            nomeDoCodigo.push_back(-1);
        }
        p.ordemVendedor = it.value();
        if (!p.semVendedor) {
            int& nome = nomeDoCodigo[size_t(p.ordemVendedor)];
            if (nome < 0)
                nome = lugar(vendedores, QString::fromUtf8(codigosVendedor[size_t(p.ordemVendedor)]));
            p.nomeVendedor = nome;
        }
    }
    // The names of the codes found, by their place in each list; a year's customers
    // read in parts at once (as many as the orders were, when given), each a slice of
    // the list.
    const auto nomes = [&conn, partes](const QHash<QString, int>& codigos, const QString& tabela) {
        QStringList lista(codigos.size());
        for (auto it = codigos.cbegin(); it != codigos.cend(); ++it)
            lista[it.value()] = it.key();
        std::vector<QString> r(size_t(codigos.size()));
        const QString sql = QStringLiteral("SELECT J.N, T.NOME FROM ") + TabelaDeCodigos(conn, QStringLiteral("CODIGOS")) +
                            QStringLiteral(" INNER JOIN ") + tabela;
        const qsizetype n = lista.size();
        const int emPartes = partes > 0 ? partes : n < 20000 ? 1 : db::parallelReadParts();
        LeEmPartes(conn, emPartes, [&](db::Connection& c, int parte) {
            const qsizetype de = n * parte / emPartes, ate = n * (parte + 1) / emPartes;
            if (de < ate)
                db::readForward(c, sql, {ValorDosCodigos(lista.mid(de, ate - de))},
                                [&](const db::ForwardRow& f) { r[size_t(de + f.integer(0))] = f.text(1).trimmed(); });
        });
        return r;
    };
    const std::vector<QString> nomesClientes = nomes(clientes, QStringLiteral("CLIFORN T ON T.CODIGO = J.VALUE AND T.TIPO = 'C'"));
    const std::vector<QString> nomesVendedores = nomes(vendedores, QStringLiteral("VENDEDOR T ON T.CODIGO = J.VALUE"));
    // The salespeople's codes found ranked once, in byte order.
    std::vector<int> postos(codigosVendedor.size());
    {
        std::vector<int> ordemCodigos(codigosVendedor.size());
        for (size_t i = 0; i < ordemCodigos.size(); ++i)
            ordemCodigos[i] = int(i);
        std::sort(ordemCodigos.begin(), ordemCodigos.end(),
                  [&](int a, int b) { return codigosVendedor[size_t(a)] < codigosVendedor[size_t(b)]; });
        for (size_t posto = 0; posto < ordemCodigos.size(); ++posto)
            postos[size_t(ordemCodigos[posto])] = int(posto);
    }
    // The orders counted into their salesperson's run (the few ranks in order), then
    // each run sorted by the stored date text and the order number, the runs at once
    // on a few threads.
    std::vector<size_t> inicioDoPosto(codigosVendedor.size() + 1, 0);
    for (const Pedido* p : pedidos)
        ++inicioDoPosto[size_t(postos[size_t(p->ordemVendedor)]) + 1];
    for (size_t i = 1; i < inicioDoPosto.size(); ++i)
        inicioDoPosto[i] += inicioDoPosto[i - 1];
    std::vector<Pedido*> ordem(pedidos.size());
    {
        std::vector<size_t> proximo(inicioDoPosto.begin(), inicioDoPosto.end() - 1);
        for (Pedido* p : pedidos)
            ordem[proximo[size_t(postos[size_t(p->ordemVendedor)])]++] = p;
    }
    const auto ordenaPostos = [&](size_t de, size_t ate) {
        for (size_t posto = de; posto < ate; ++posto)
            std::sort(ordem.begin() + std::ptrdiff_t(inicioDoPosto[posto]),
                      ordem.begin() + std::ptrdiff_t(inicioDoPosto[posto + 1]), [](const Pedido* a, const Pedido* b) {
                          if (const int d = QByteArrayView(a->dtped).compare(QByteArrayView(b->dtped)); d != 0)
                              return d < 0;
                          return a->nped < b->nped;
                      });
    };
    emFaixasParalelas(codigosVendedor.size(), partesParalelasPara(ordem.size()), ordenaPostos);
    std::vector<LinhaVendaVendedor> r;
    r.reserve(ordem.size());
    for (Pedido* p : ordem) {
        LinhaVendaVendedor& l = r.emplace_back(std::move(p->linha));
        if (p->cliente >= 0)
            l.nomeCliente = nomesClientes[size_t(p->cliente)];
        if (p->nomeVendedor >= 0)
            l.nomeVendedor = nomesVendedores[size_t(p->nomeVendedor)];
    }
    return r;
}

} // namespace

std::vector<LinhaVendaVendedor> consultaVendasVendedor(db::Connection& conn, const CriteriosVendas& criterios)
{
    return consultaVendasVendedor(conn, criterios, conn.backend() == db::Backend::SQLite);
}

std::vector<LinhaVendaVendedor> consultaVendasVendedor(db::Connection& conn, const CriteriosVendas& criterios,
                                                       bool somaNoPrograma, int partes)
{
    const FiltroVendas filtro(TipoFiltroVendas::VdVendedor, criterios);
    LeituraVendas leitura(conn);
    return somaNoPrograma ? vendasSomadasNoPrograma(conn, filtro, partes) : vendasSomadasNoBanco(conn, filtro);
}

} // namespace nvx::cash
