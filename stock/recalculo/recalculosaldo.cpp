#include "stock/recalculo/recalculosaldo.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/sqlparams.h"
#include "platform/db/transaction.h"
#include "stock/recalculo/ordensabertas.h"
#include "stock/recalculo/regrascontagem.h"
#include "stock/recalculo/vinculos.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <vector>

namespace nvx::stock {

namespace {

// The product's items of one movement table with their header, for the branch either
// as the item's branch (the links) or as the header's (the counts).
QString textoItens(const char* tabela, bool comLimite)
{
    return QStringLiteral(
               "select m.nreg, m.nped, m.qtde, m.qtbaixa, m.baixa, m.nregant, m.opant, m.nf_ant, m.filial, c.op, c.es, "
               "c.cliforn, c.cgr, c.obs, c.vendedor, c.nf, c.dtped, c.filial from %1 m join ctr c on c.nped = m.nped "
               "where m.nbook = ? and (m.filial = ? or c.filial = ?)%2")
        .arg(QLatin1String(tabela), comLimite ? QStringLiteral(" and c.dtped < ?") : QString());
}

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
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

    // The product's stock row of the branch, created when missing, held until the
    // commit: a posting of the product waits for the rebuild.
    void trava(const QString& nbook)
    {
        c.exec(QStringLiteral("insert into estoque (nbook, filial, di, disp, dp, reserva, qtped, exame, consig, ev, "
                              "qtsep, dtatu, atualizar) values (?, ?, (select di from livros where nbook = ?), "
                              "0, 0, 0, 0, 0, 0, 0, 0, ?, 'S') on conflict (nbook, filial) do nothing"),
               {nbook, filial, nbook, agora()});
        if (c.dialect().isPostgres())
            c.select(QStringLiteral("select nbook from estoque where nbook = ? and filial = ? for update"),
                     {nbook, filial})
                .finish();
    }

    std::vector<ItemMovimento> itens(const char* tabela, const QString& nbook, bool comLimite)
    {
        QVariantList p{nbook, filial, filial};
        if (comLimite)
            p << limite;
        std::vector<ItemMovimento> v;
        QSqlQuery& q = c.select(textoItens(tabela, comLimite), p);
        while (q.next()) {
            ItemMovimento i;
            i.nreg = q.value(0).toLongLong();
            i.nped = q.value(1).toLongLong();
            i.qtde = q.value(2).toInt();
            i.qtbaixa = i.qtbaixaLido = q.value(3).toInt();
            i.baixa = i.baixaLido = texto(q.value(4));
            i.nregant = i.nregantLido = q.value(5).toLongLong();
            i.opant = texto(q.value(6)).trimmed();
            i.nfAnt = q.value(7).toLongLong();
            i.doRamo = texto(q.value(8)) == filial;
            i.op = texto(q.value(9)).trimmed();
            i.es = texto(q.value(10)).trimmed();
            i.cliforn = texto(q.value(11)).trimmed();
            i.cgr = texto(q.value(12)).trimmed();
            i.obs = texto(q.value(13));
            i.vendedor = texto(q.value(14)).trimmed();
            i.nf = q.value(15).toLongLong();
            i.dtped = q.value(16).toDateTime();
            i.doCabecalho = texto(q.value(17)) == filial;
            v.push_back(std::move(i));
        }
        q.finish();
        return v;
    }

    // Writes the link columns of the items that changed.
    void gravaVinculos(const char* tabela, const std::vector<ItemMovimento>& v)
    {
        const QString sql =
            QStringLiteral("update %1 set baixa = ?, qtbaixa = ?, nregant = ? where nreg = ?").arg(QLatin1String(tabela));
        for (const ItemMovimento& i : v)
            if (i.alterado())
                c.exec(sql, {i.baixa.isNull() ? QVariant() : QVariant(i.baixa), i.qtbaixa, i.nregant, i.nreg});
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
    void produto(const QString& nbook, Trabalho trabalho)
    {
        prepara();
        for (int tentativa = 0;; ++tentativa) {
            try {
                db::Transaction t(c);
                trava(nbook);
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

    int saldo(const QString& nbook)
    {
        progresso(0, 2000, "Fornecedores");
        std::vector<ItemMovimento> forn = itens("movfor", nbook, true);
        vincula(forn, [](std::vector<ItemMovimento>& v) { VinculaFornecedores(v); });
        gravaVinculos("movfor", forn);
        progresso(200, 2000, "Clientes", int(forn.size()), int(forn.size()));
        std::vector<ItemMovimento> cli = itens("movcli", nbook, true);
        vincula(cli, [this](std::vector<ItemMovimento>& v) { VinculaClientes(v, clienteDoVendedor); });
        gravaVinculos("movcli", cli);
        progresso(1100, 2000, "Reservas", int(cli.size()), int(cli.size()));
        Colunas s;
        const OrdensAbertas ordens = SomaOrdensAbertas(c, filial, nbook, limite);
        s.reserva = ordens.reserva;
        progresso(1400, 2000, "Pedidos");
        s.qtped = ordens.qtped;
        progresso(1600, 2000, "Mov Fornecedores");
        SomaColunas m;
        for (const ItemMovimento& i : forn)
            if (i.doCabecalho)
                ContaItem(TabelaMovimento::Fornecedor, contado(i), m);
        progresso(1700, 2000, "Mov Clientes");
        for (const ItemMovimento& i : cli)
            if (i.doCabecalho)
                ContaItem(TabelaMovimento::Cliente, contado(i), m);
        progresso(1800, 2000, "Mov Filiais");
        QSqlQuery& q = c.select(QStringLiteral("select c.op, c.es, c.cliforn, m.qtde from movfil m join ctr c on "
                                               "c.nped = m.nped where m.nbook = ? and c.filial = ? and c.dtped < ?"),
                                {nbook, filial, limite});
        while (q.next()) {
            ItemContado i;
            i.op = texto(q.value(0)).trimmed();
            i.es = texto(q.value(1)).trimmed();
            i.cliforn = texto(q.value(2)).trimmed();
            i.qtde = q.value(3).toInt();
            ContaItem(TabelaMovimento::Filial, i, m);
        }
        q.finish();
        s.qtsep = ordens.qtsep;
        gravaColunas(nbook,
                     {QStringLiteral("disp"), QStringLiteral("dp"), QStringLiteral("reserva"), QStringLiteral("qtped"),
                      QStringLiteral("consig"), QStringLiteral("exame"), QStringLiteral("ev"), QStringLiteral("qtsep")},
                     {m.disp, m.dp, s.reserva, s.qtped, m.consig, m.exame, m.ev, s.qtsep});
        progresso(2000, 2000, "");
        return 0;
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
        std::vector<ItemMovimento> v = itens("movfor", nbook, false);
        int d = 0;
        vincula(v, [&d](std::vector<ItemMovimento>& r) { d = VinculaConsignacoes(r); });
        gravaVinculos("movfor", v);
        progresso(400, 500, "Fornecedores", int(v.size()), int(v.size()));
        gravaColunas(nbook, {QStringLiteral("consig")}, {aberto(v, "5")});
        progresso(500, 500, "");
        return d;
    }

    int exame(const QString& nbook)
    {
        progresso(0, 300, "Clientes");
        std::vector<ItemMovimento> v = itens("movcli", nbook, false);
        int d = 0;
        vincula(v, [&d](std::vector<ItemMovimento>& r) { d = VinculaExames(r); });
        gravaVinculos("movcli", v);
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
    d_->produto(nbook, [&] { return d_->saldo(nbook); });
}

void RecalculoSaldo::RecalcConsig(const QString& nbook)
{
    d_->produto(nbook, [&] { return d_->consignacao(nbook); });
}

void RecalculoSaldo::RecalcExame(const QString& nbook)
{
    d_->produto(nbook, [&] { return d_->exame(nbook); });
}

// The same open-order sum the general rebuild writes, so one rule holds the column.
void RecalculoSaldo::RecalcReserva(const QString& nbook)
{
    d_->produto(nbook, [&] {
        d_->progresso(0, 2000, "Reservas");
        d_->gravaColunas(nbook, {QStringLiteral("reserva")},
                         {SomaOrdensAbertas(d_->c, d_->filial, nbook, d_->limite).reserva});
        d_->progresso(2000, 2000, "");
        return 0;
    });
}

void RecalculoSaldo::RecalcPedFF(const QString& nbook)
{
    d_->produto(nbook, [&] {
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
    for (int i = 0; i < produtos.size(); ++i) {
        if (interromper && interromper()) {
            r.interrompido = true;
            break;
        }
        try {
            recalcula(rotina, produtos[i]);
            ++r.recalculados;
        } catch (const db::DbError& e) {
            r.falhas << produtos[i] + QStringLiteral(": ") + e.message();
        } catch (const std::exception& e) {
            r.falhas << produtos[i] + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
        if (aoTerminarProduto)
            aoTerminarProduto(i + 1, produtos[i]);
    }
    r.vinculosDiretos = d_->diretos - diretosAntes;
    return r;
}

int RecalculoSaldo::vinculosDiretos() const
{
    return d_->diretos;
}

} // namespace nvx::stock
