#include "stock/recalculo/recalculosaldo.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/sqlparams.h"
#include "platform/db/transaction.h"
#include "stock/estoque/linhaestoque.h"
#include "stock/recalculo/ordensabertas.h"
#include "stock/recalculo/regrascontagem.h"
#include "stock/recalculo/vinculos.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>
#include <QTimeZone>
#include <vector>

namespace nvx::stock {

namespace {

// The product's items of one movement table with their header, for the branch either
// as the item's branch (the links) or as the header's (the counts).
QString textoItens(const char* tabela)
{
    return QStringLiteral(
               "select m.nreg, m.nped, m.qtde, m.qtbaixa, m.baixa, m.nregant, m.opant, m.nf_ant, m.filial, c.op, c.es, "
               "c.cliforn, c.cgr, c.obs, c.vendedor, c.nf, c.dtped, c.filial from %1 m join ctr c on c.nped = m.nped "
               "where m.nbook = ? and (m.filial = ? or c.filial = ?)")
        .arg(QLatin1String(tabela));
}

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// A header's date as the link passes order by it. The file engine answers text,
// which is read field by field as a time without zone: the general conversion goes
// through the local time zone for every item, a tenth of a large run.
QDateTime quando(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return v.toDateTime();
    const QString s = v.toString();
    const QDate d = QDate::fromString(QStringView(s).left(10), Qt::ISODate);
    const QTime t = s.size() > 11 ? QTime::fromString(QStringView(s).mid(11, 8), Qt::ISODate) : QTime(0, 0);
    if (d.isValid())
        return QDateTime(d, t.isValid() ? t : QTime(0, 0), QTimeZone::utc());
    const QDateTime x = v.toDateTime();
    return QDateTime(x.date(), x.time(), QTimeZone::utc());
}

ItemContado contado(const ItemMovimento& i)
{
    return {i.op, i.opant, i.es, i.baixa, i.cliforn, i.cgr, i.obs, i.qtde, i.qtbaixa};
}

struct Colunas {
    int disp = 0, dp = 0, reserva = 0, qtped = 0, consig = 0, exame = 0, ev = 0, qtsep = 0;
};

} // namespace

struct RecalculoSaldo::Impl {
    db::Connection& c;
    QString filial;
    QDateTime limite; // the first moment after the movement limit
    bool preparado = false;
    QDateTime inicioServidor;
    QElapsedTimer relogio;
    QString limpaMarcas; // ", COD = null" for each marketplace code
    QHash<QString, QString> clienteDoVendedor;
    int diretos = 0;
    RecalculoSaldo* dono = nullptr;

    Impl(db::Connection& conexao, const QString& f, const QDate& fim)
        : c(conexao), filial(f), limite(QDateTime(fim.addDays(1), QTime(0, 0)))
    {
    }

    // What a run reads once: the server time, the marketplace codes, the salespeople.
    void prepara()
    {
        if (preparado)
            return;
        inicioServidor = core::TDataHoraServidor(c).pegaDataHora();
        relogio.start();
        for (const QString& mp : Bib::CodigosMarketplace(c))
            // A code is a column name of ESTOQUE: only plain identifiers go into the statement.
            if (db::isPlainIdentifier(mp))
                limpaMarcas += QStringLiteral(", ") + mp + QStringLiteral(" = null");
        QSqlQuery& q = c.select(QStringLiteral("select codigo, cod_cliente from vendedor"));
        while (q.next())
            if (!q.value(1).isNull() && !q.value(1).toString().trimmed().isEmpty())
                clienteDoVendedor.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
        q.finish();
        preparado = true;
    }

    QDateTime agora() const { return inicioServidor.addMSecs(relogio.elapsed()); }

    void progresso(int barra, int maximo, const char* rotina, int item = 0, int itens = 0)
    {
        if (dono->aoProgredir)
            dono->aoProgredir({barra, maximo, QString::fromUtf8(rotina), item, itens});
    }

    // A batch of a list holding every product of its codes' range is read by the range
    // on the file engine. The server's reused plan for a range of two bound codes read
    // far more than the batch on a large branch, so it keeps the list of codes.
    FiltroProdutos filtroDe(const QStringList& nbooks) const
    {
        return FiltroProdutos(nbooks, dono->todaAFilial && nbooks.size() > 1 && !c.dialect().isPostgres());
    }

    // The products' stock rows of the branch, created when missing, held in code order
    // until the commit: a posting of those products waits for the rebuild.
    void trava(const QStringList& nbooks)
    {
        const FiltroProdutos filtro = filtroDe(nbooks);
        QVariantList p{filial};
        filtro.valores(p);
        QSet<QString> existentes;
        QSqlQuery& q = c.select(QStringLiteral("select nbook from estoque where filial = ? and %1 order by nbook%2")
                                    .arg(filtro.condicao(QStringLiteral("nbook")),
                                         c.dialect().isPostgres() ? QStringLiteral(" for update") : QString()),
                                p);
        while (q.next())
            existentes.insert(q.value(0).toString().trimmed());
        q.finish();
        QStringList criados;
        for (const QString& n : nbooks)
            if (!existentes.contains(n)) {
                c.exec(QStringLiteral("insert into estoque (nbook, filial, di, disp, dp, reserva, qtped, exame, consig, "
                                      "ev, qtsep, dtatu, atualizar) values (?, ?, (select di from livros where nbook = "
                                      "?), 0, 0, 0, 0, 0, 0, 0, 0, ?, 'S') on conflict (nbook, filial) do nothing"),
                       {n, filial, n, agora()});
                criados << n;
            }
        // A row another workstation made meanwhile is held too.
        TravaLinhasEstoque(c, filial, criados);
    }

    // An item from the columns of the item list, from `b` on.
    ItemMovimento item(QSqlQuery& q, int b) const
    {
        ItemMovimento i;
        i.nreg = q.value(b).toLongLong();
        i.nped = q.value(b + 1).toLongLong();
        i.qtde = q.value(b + 2).toInt();
        i.qtbaixa = i.qtbaixaLido = q.value(b + 3).toInt();
        i.baixa = i.baixaLido = texto(q.value(b + 4));
        i.nregant = i.nregantLido = q.value(b + 5).toLongLong();
        i.opant = texto(q.value(b + 6)).trimmed();
        i.nfAnt = q.value(b + 7).toLongLong();
        i.doRamo = texto(q.value(b + 8)) == filial;
        i.op = texto(q.value(b + 9)).trimmed();
        i.es = texto(q.value(b + 10)).trimmed();
        i.cliforn = texto(q.value(b + 11)).trimmed();
        i.cgr = texto(q.value(b + 12)).trimmed();
        i.obs = texto(q.value(b + 13));
        i.vendedor = texto(q.value(b + 14)).trimmed();
        i.nf = q.value(b + 15).toLongLong();
        i.dtped = quando(q.value(b + 16));
        i.doCabecalho = texto(q.value(b + 17)) == filial;
        return i;
    }

    // The product's items of one table, all dates.
    std::vector<ItemMovimento> itens(const char* tabela, const QString& nbook)
    {
        std::vector<ItemMovimento> v;
        QSqlQuery& q = c.select(textoItens(tabela), {nbook, filial, filial});
        while (q.next())
            v.push_back(item(q, 0));
        q.finish();
        return v;
    }

    // Links rebuilt on the items of the item's branch; the others are read for the
    // counts only.
    template <class Vincula>
    void vincula(std::vector<ItemMovimento>& todos, Vincula vincula)
    {
        std::vector<ItemMovimento> ramo;
        std::vector<ItemMovimento> resto;
        for (ItemMovimento& i : todos)
            (i.doRamo ? ramo : resto).push_back(std::move(i));
        vincula(ramo);
        todos = std::move(ramo);
        for (ItemMovimento& i : resto)
            todos.push_back(std::move(i));
    }

    void gravaColunas(const QString& nbook, const QStringList& colunas, const QVariantList& valores)
    {
        QStringList sets;
        for (const QString& col : colunas)
            sets << col + QStringLiteral(" = ?");
        QVariantList p = valores;
        p << agora() << nbook << filial;
        c.exec(QStringLiteral("update estoque set %1, dtatu = ?, atualizar = 'S'%2 where nbook = ? and filial = ?")
                   .arg(sets.join(QStringLiteral(", ")), limpaMarcas),
               p);
    }

    template <class Trabalho>
    void emTransacao(const QStringList& nbooks, Trabalho trabalho)
    {
        prepara();
        for (int tentativa = 0;; ++tentativa) {
            try {
                db::Transaction t(c);
                trava(nbooks);
                const int d = trabalho();
                t.commit();
                diretos += d;
                return;
            } catch (const db::DbError& e) {
                // A deadlock with a posting (it holds earlier items and waits for the
                // row this rebuild holds) is tried once more, on its own transaction.
                if (e.kind() != db::DbError::Kind::Locked || tentativa > 0 || c.inTransaction())
                    throw;
            }
        }
    }

    // What one batch reads of each product.
    struct Produto {
        std::vector<ItemMovimento> forn, cli;
        SomaColunas filiais;
        int reserva = 0, qtped = 0, qtsep = 0;
    };

    // The products' supplier and customer items, the sums of their branch items, their
    // open orders and quote separations, in one statement. The items are found by
    // product, then their headers by number: "cross join" keeps the file engine from
    // starting at the headers (see TextoOrdensAbertas), and on PostgreSQL a batch of
    // products reads each header in a lateral subquery kept apart ("offset 0"), since its
    // planner otherwise hashed every header of the table for each batch; one product
    // alone (a bestseller's many items) is left to the planner.
    QHash<QString, Produto> le(const QStringList& nbooks)
    {
        const FiltroProdutos filtro = filtroDe(nbooks);
        const QString cabecalho =
            c.dialect().isPostgres() && nbooks.size() > 1
                ? QStringLiteral("cross join lateral (select nped, op, es, cliforn, cgr, obs, vendedor, nf, dtped, filial "
                                 "from ctr where ctr.nped = m.nped offset 0) c")
                : QStringLiteral("cross join ctr c");
        QVariantList p;
        QStringList partes;
        const std::pair<const char*, const char*> tabelas[] = {{"F", "movfor"}, {"C", "movcli"}};
        for (const auto& [t, tab] : tabelas) {
            partes << QStringLiteral(
                          "select '%1' as t, m.nbook, m.nreg, m.nped, m.qtde, m.qtbaixa, m.baixa, m.nregant, m.opant, "
                          "m.nf_ant, m.filial as ramo, c.op, c.es, c.cliforn, c.cgr, c.obs, c.vendedor, c.nf, c.dtped, "
                          "c.filial from %2 m %4 where c.nped = m.nped and %3 and "
                          "(m.filial = ? or c.filial = ?) and c.dtped < ?")
                          .arg(QLatin1String(t), QLatin1String(tab), filtro.condicao(QStringLiteral("m.nbook")),
                               cabecalho);
            filtro.valores(p);
            p << filial << filial << limite;
        }
        const QString nulos = QStringLiteral("null, 0, null, 0, null, null, null, null, null, null, null, 0, null, null");
        // The branch items have no links to rebuild: only their sums by product are read,
        // counted by the rules in the statement (DISP, DP).
        partes << QStringLiteral("select 'L', m.nbook, 0, 0, sum(%1), sum(%2), %3 from movfil m %5 where c.nped = m.nped "
                                 "and %4 and c.filial = ? and c.dtped < ? group by m.nbook")
                      .arg(ExpressaoColuna(TabelaMovimento::Filial, ColunaEstoque::Disp),
                           ExpressaoColuna(TabelaMovimento::Filial, ColunaEstoque::Dp), nulos,
                           filtro.condicao(QStringLiteral("m.nbook")), cabecalho);
        filtro.valores(p);
        p << filial << limite;
        partes << QStringLiteral("select 'O', x.nbook, 0, 0, sum(x.reserva), sum(x.qtped), %1 from (%2) x group by x.nbook")
                      .arg(nulos, TextoOrdensAbertas(filial, limite, filtro, p));
        partes << QStringLiteral("select 'S', o.nbook, 0, 0, sum(o.qtsep), 0, %1 from orc o where o.filial = ? and "
                                 "%2 group by o.nbook")
                      .arg(nulos, filtro.condicao(QStringLiteral("o.nbook")));
        p << filial;
        filtro.valores(p);
        QHash<QString, Produto> r;
        QSqlQuery& q = c.select(partes.join(QStringLiteral(" union all ")), p);
        while (q.next()) {
            const QString t = q.value(0).toString();
            Produto& pr = r[q.value(1).toString().trimmed()];
            if (t == QLatin1String("O")) {
                pr.reserva = q.value(4).toInt();
                pr.qtped = q.value(5).toInt();
                continue;
            }
            if (t == QLatin1String("S")) {
                pr.qtsep = q.value(4).toInt();
                continue;
            }
            if (t == QLatin1String("L")) {
                pr.filiais.disp = q.value(4).toInt();
                pr.filiais.dp = q.value(5).toInt();
                continue;
            }
            ItemMovimento i = item(q, 2);
            (t == QLatin1String("F") ? pr.forn : pr.cli).push_back(std::move(i));
        }
        q.finish();
        return r;
    }

    // Writes the link columns of the changed items, many rows a statement.
    void gravaVinculos(const char* tabela, const QVariantList& valores)
    {
        constexpr int Colunas = 4, Lote = 200;
        const QString tupla = QStringLiteral("(cast(? as integer), cast(? as varchar(1)), cast(? as integer), "
                                             "cast(? as integer))");
        for (int i = 0; i < valores.size(); i += Colunas * Lote) {
            const QVariantList parte = valores.mid(i, Colunas * Lote);
            c.exec(QStringLiteral("update %1 set baixa = v.column2, qtbaixa = v.column3, nregant = v.column4 from "
                                  "(values %2) as v where %1.nreg = v.column1")
                       .arg(QLatin1String(tabela), QStringList(int(parte.size()) / Colunas, tupla).join(QLatin1Char(','))),
                   parte);
        }
    }

    static void alterados(const std::vector<ItemMovimento>& v, QVariantList& valores)
    {
        for (const ItemMovimento& i : v)
            if (i.alterado())
                valores << i.nreg << (i.baixa.isNull() ? QVariant() : QVariant(i.baixa)) << i.qtbaixa << i.nregant;
    }

    int saldo(const QStringList& nbooks)
    {
        progresso(0, 2000, "Fornecedores");
        QHash<QString, Produto> lidos = le(nbooks);
        progresso(200, 2000, "Clientes");
        QVariantList forn, cli, linhas;
        for (const QString& nb : nbooks) {
            Produto& pr = lidos[nb];
            vincula(pr.forn, [](std::vector<ItemMovimento>& v) { VinculaFornecedores(v); });
            vincula(pr.cli, [this](std::vector<ItemMovimento>& v) { VinculaClientes(v, clienteDoVendedor); });
            alterados(pr.forn, forn);
            alterados(pr.cli, cli);
            SomaColunas m = pr.filiais;
            for (const ItemMovimento& i : pr.forn)
                if (i.doCabecalho)
                    ContaItem(TabelaMovimento::Fornecedor, contado(i), m);
            for (const ItemMovimento& i : pr.cli)
                if (i.doCabecalho)
                    ContaItem(TabelaMovimento::Cliente, contado(i), m);
            linhas << nb << m.disp << m.dp << pr.reserva << pr.qtped << m.consig << m.exame << m.ev << pr.qtsep;
        }
        progresso(1100, 2000, "Reservas");
        gravaVinculos("movfor", forn);
        gravaVinculos("movcli", cli);
        progresso(1800, 2000, "Mov Filiais");
        gravaLinhas(linhas);
        progresso(2000, 2000, "");
        return 0;
    }

    // The rows of the products, with their computed columns, many a statement.
    void gravaLinhas(const QVariantList& valores)
    {
        constexpr int Colunas = 9, Lote = 100;
        const QString tupla = QStringLiteral("(cast(? as varchar(6)), ") +
            QStringList(Colunas - 1, QStringLiteral("cast(? as integer)")).join(QStringLiteral(", ")) +
            QLatin1Char(')');
        for (int i = 0; i < valores.size(); i += Colunas * Lote) {
            QVariantList p{agora()};
            p << valores.mid(i, Colunas * Lote);
            const int n = (int(p.size()) - 1) / Colunas;
            p << filial;
            c.exec(QStringLiteral("update estoque set disp = v.column2, dp = v.column3, reserva = v.column4, qtped = "
                                  "v.column5, consig = v.column6, exame = v.column7, ev = v.column8, qtsep = v.column9, "
                                  "dtatu = ?, atualizar = 'S'%1 from (values %2) as v where estoque.nbook = v.column1 "
                                  "and estoque.filial = ?")
                       .arg(limpaMarcas, QStringList(n, tupla).join(QLatin1Char(','))),
                   p);
        }
    }

    // The open part of a family's items whose header is of the branch, all dates.
    static int aberto(const std::vector<ItemMovimento>& v, const char* op)
    {
        int soma = 0;
        for (const ItemMovimento& i : v)
            if (i.doCabecalho && i.op == QLatin1String(op))
                soma += i.qtde - i.qtbaixa;
        return soma;
    }

    int consignacao(const QString& nbook)
    {
        progresso(0, 500, "Fornecedores");
        std::vector<ItemMovimento> v = itens("movfor", nbook);
        int d = 0;
        vincula(v, [&d](std::vector<ItemMovimento>& r) { d = VinculaConsignacoes(r); });
        QVariantList alt;
        alterados(v, alt);
        gravaVinculos("movfor", alt);
        progresso(400, 500, "Fornecedores", int(v.size()), int(v.size()));
        gravaColunas(nbook, {QStringLiteral("consig")}, {aberto(v, "5")});
        progresso(500, 500, "");
        return d;
    }

    int exame(const QString& nbook)
    {
        progresso(0, 300, "Clientes");
        std::vector<ItemMovimento> v = itens("movcli", nbook);
        int d = 0;
        vincula(v, [&d](std::vector<ItemMovimento>& r) { d = VinculaExames(r); });
        QVariantList alt;
        alterados(v, alt);
        gravaVinculos("movcli", alt);
        progresso(200, 300, "Clientes", int(v.size()), int(v.size()));
        gravaColunas(nbook, {QStringLiteral("exame")}, {aberto(v, "1")});
        progresso(300, 300, "");
        return d;
    }
};

RecalculoSaldo::RecalculoSaldo(db::Connection& conexao, const QString& filial, const QDate& fimMovimento)
    : d_(std::make_unique<Impl>(conexao, filial, fimMovimento))
{
    d_->dono = this;
}

RecalculoSaldo::~RecalculoSaldo() = default;

void RecalculoSaldo::RecSdProduto(const QString& nbook)
{
    d_->emTransacao({nbook}, [&] { return d_->saldo({nbook}); });
}

void RecalculoSaldo::RecalcConsig(const QString& nbook)
{
    d_->emTransacao({nbook}, [&] { return d_->consignacao(nbook); });
}

void RecalculoSaldo::RecalcExame(const QString& nbook)
{
    d_->emTransacao({nbook}, [&] { return d_->exame(nbook); });
}

// The same open-order sum the general rebuild writes, so one rule holds the column.
void RecalculoSaldo::RecalcReserva(const QString& nbook)
{
    d_->emTransacao({nbook}, [&] {
        d_->progresso(0, 2000, "Reservas");
        d_->gravaColunas(nbook, {QStringLiteral("reserva")},
                         {SomaOrdensAbertas(d_->c, d_->filial, nbook, d_->limite).reserva});
        d_->progresso(2000, 2000, "");
        return 0;
    });
}

void RecalculoSaldo::RecalcPedFF(const QString& nbook)
{
    d_->emTransacao({nbook}, [&] {
        d_->progresso(0, 2000, "Pedidos");
        d_->gravaColunas(nbook, {QStringLiteral("qtped")},
                         {SomaOrdensAbertas(d_->c, d_->filial, nbook, d_->limite).qtped});
        d_->progresso(2000, 2000, "");
        return 0;
    });
}

void RecalculoSaldo::recalcula(RotinaRecalculo rotina, const QString& nbook)
{
    switch (rotina) {
    case RotinaRecalculo::Saldo: RecSdProduto(nbook); break;
    case RotinaRecalculo::Consignacao: RecalcConsig(nbook); break;
    case RotinaRecalculo::Exame: RecalcExame(nbook); break;
    case RotinaRecalculo::Reserva: RecalcReserva(nbook); break;
    case RotinaRecalculo::PedidoFornecedor: RecalcPedFF(nbook); break;
    }
}

ResultadoRecalculo RecalculoSaldo::executa(const QStringList& produtos, RotinaRecalculo rotina)
{
    ResultadoRecalculo r;
    const int diretosAntes = d_->diretos;
    const int lote = rotina == RotinaRecalculo::Saldo ? std::max(1, produtosPorTransacao) : 1;
    int feitos = 0;
    auto terminou = [&](const QString& nbook) {
        ++feitos;
        if (aoTerminarProduto)
            aoTerminarProduto(feitos, nbook);
    };
    for (int i = 0; i < produtos.size(); i += lote) {
        if (interromper && interromper()) {
            r.interrompido = true;
            break;
        }
        const QStringList parte = produtos.mid(i, lote);
        if (parte.size() > 1) {
            try {
                d_->emTransacao(parte, [&] { return d_->saldo(parte); });
                r.recalculados += int(parte.size());
                for (const QString& n : parte)
                    terminou(n);
                continue;
            } catch (const std::exception&) {
                // Rolled back whole: each product again on its own, so the one that fails
                // is told apart and the others are rebuilt.
            }
        }
        for (const QString& n : parte) {
            try {
                recalcula(rotina, n);
                ++r.recalculados;
            } catch (const db::DbError& e) {
                r.falhas << n + QStringLiteral(": ") + e.message();
            } catch (const std::exception& e) {
                r.falhas << n + QStringLiteral(": ") + QString::fromUtf8(e.what());
            }
            terminou(n);
        }
    }
    r.vinculosDiretos = d_->diretos - diretosAntes;
    return r;
}

int RecalculoSaldo::vinculosDiretos() const
{
    return d_->diretos;
}

} // namespace nvx::stock
