#include "stock/recalculo/recalculosaldo.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/parallelread.h"
#include "platform/db/sqlparams.h"
#include "platform/db/transaction.h"
#include "stock/recalculo/cruzachaves.h"
#include "stock/recalculo/leitoradiantado.h"
#include "stock/recalculo/ordensabertas.h"
#include "stock/recalculo/regrascontagem.h"
#include "stock/recalculo/vinculos.h"
#include "stock/recalculo/vinculosconjunto.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>
#include <QTimeZone>
#include <algorithm>
#include <bit>
#include <deque>
#include <iterator>
#include <mutex>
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

// The tables a batch reads by product, one bit each in Previa::tabelas.
constexpr const char* kTabelasLidas[] = {"movfor", "movcli", "movfil", "reserva", "orc", "pedfil", "pedfor"};
constexpr quint8 TodasAsTabelas = 0xff;

quint8 bitDaTabela(const QString& tabela)
{
    for (int k = 0; k < int(std::size(kTabelasLidas)); ++k)
        if (tabela == QLatin1String(kTabelasLidas[k]))
            return quint8(1u << k);
    return TodasAsTabelas;
}

// The movement tables whose items a batch reads by their keys (NREG), not by product.
constexpr int TabelasPorChave = 3; // movfor, movcli, movfil

// A product as one reading of the whole branch found it: the tables holding any item
// of it (any branch) with those items' keys in the movement tables, and its stock
// row's place and version (xmin) then.
struct Previa {
    quint8 tabelas = 0;
    qint64 lugar = -1; // block * 65536 + line; -1: no stock row
    qint64 versao = 0;
    quint32 inicio[TabelasPorChave] = {};
    quint32 quantas[TabelasPorChave] = {};
    // Read under more than one spelling of its code (case, spaces): read by code.
    bool duvidosa = false;
};

// A product code as the branch's first reading keys it: lowered, as QString::toLower
// does, its characters packed into two words, so that a batch's many look-ups neither
// build a lowered text nor compare texts (a code has six characters; one of more than
// eight has no key, and is read as a product that reading did not see).
struct ChaveProduto {
    quint64 a = 0, b = 0;
    bool operator==(const ChaveProduto&) const = default;
};

size_t qHash(const ChaveProduto& k, size_t seed = 0) noexcept
{
    return qHashMulti(seed, k.a, k.b);
}

constexpr ChaveProduto SemChave{~quint64(0), ~quint64(0)};

ChaveProduto chaveProduto(QStringView n)
{
    QString baixa;
    QStringView v = n;
    for (const QChar ch : n)
        if (ch.unicode() >= 0x80) {
            baixa = n.toString().toLower();
            v = baixa;
            break;
        }
    if (v.size() > 8)
        return SemChave;
    ChaveProduto k;
    for (qsizetype i = 0; i < v.size(); ++i) {
        quint64 ch = v[i].unicode();
        if (ch >= 'A' && ch <= 'Z')
            ch += 'a' - 'A';
        (i < 4 ? k.a : k.b) |= ch << (16 * (i % 4));
    }
    return k;
}

QString textoLugar(qint64 lugar)
{
    return QStringLiteral("(%1,%2)").arg(lugar >> 16).arg(lugar & 0xffff);
}

} // namespace

struct RecalculoSaldo::Impl {
    db::Connection& c;
    QString filial;
    QDateTime limite; // the first moment after the movement limit
    bool preparado = false;
    QDateTime inicioServidor;
    QElapsedTimer relogio;
    QString limpaMarcas; // ", COD = null" for each marketplace code
    QString marcasPresentes; // " or estoque.COD is not null" for each marketplace code
    QHash<QString, QString> clienteDoVendedor;
    QHash<QString, QString> linhas; // server: the held stock rows' places by lower-case code
    QSet<QString> sozinhos; // lower-case codes rebuilt in a transaction of their own
    // What the reading of the whole branch's order saw of each product (server, a run
    // over the whole branch), by product key, and for the batch being rebuilt the
    // tables each of its products is read from (`TodasAsTabelas` for a row that moved).
    QHash<ChaveProduto, Previa> previas;
    std::vector<qint32> chavesPrevias; // the items' keys the previas point into
    bool comPrevia = false;
    QHash<ChaveProduto, quint8> tabelasLote;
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
            if (db::isPlainIdentifier(mp)) {
                limpaMarcas += QStringLiteral(", ") + mp + QStringLiteral(" = null");
                marcasPresentes += QStringLiteral(" or estoque.") + mp + QStringLiteral(" is not null");
            }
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
    // on the file engine (`porFaixa`: the list is a whole batch, not a part of one).
    // The server's reused plan for a range of two bound codes read far more than the
    // batch on a large branch, so there the codes go as one bound array: one text, one
    // prepared statement and one plan for every batch of a run, whatever its size. One
    // product alone keeps its plain condition, planned for its own items.
    FiltroProdutos filtroDe(const QStringList& nbooks, bool porFaixa = true) const
    {
        if (c.dialect().isPostgres())
            return nbooks.size() > 1 ? FiltroProdutos::emMatriz(nbooks) : FiltroProdutos(nbooks);
        return FiltroProdutos(nbooks, porFaixa && dono->todaAFilial && nbooks.size() > 1);
    }

    // The products' stock rows of the branch, created when missing, held in code order
    // until the commit: a posting of those products waits for the rebuild. On the
    // server each held row's place in the table (`linhas`) is kept for the write at the
    // end: the row cannot move while it is held, and finding it there again by its
    // code would search the index once more for every product.
    void trava(const QStringList& nbooks)
    {
        linhas.clear();
        tabelasLote.clear();
        const bool servidor = c.dialect().isPostgres();
        QSet<QString> existentes; // lower-case codes
        QSet<ChaveProduto> intactos;
        // A held row as the lock statement answers it: code, place, version.
        auto segura = [this, &existentes, &intactos](const QString& nbook, const QString& lugar, qint64 versao) {
            const QString k = nbook.trimmed().toLower();
            existentes.insert(k);
            linhas.insert(k, lugar);
            const ChaveProduto chave = chaveProduto(k);
            const auto it = previas.constFind(chave);
            if (it != previas.cend() && !it->duvidosa && lugar == textoLugar(it->lugar) && versao == it->versao)
                intactos.insert(chave);
        };
        auto seguraLinhas = [&](const FiltroProdutos& filtro) {
            QVariantList p{filial};
            filtro.valores(p);
            QSqlQuery& q =
                c.select(QStringLiteral("select nbook%1 from estoque where filial = ? and %2 order by nbook%3")
                             .arg(servidor ? QStringLiteral(", ctid, cast(cast(xmin as text) as bigint)") : QString(),
                                  filtro.condicao(QStringLiteral("nbook")),
                                  servidor ? QStringLiteral(" for update") : QString()),
                         p);
            while (q.next())
                if (servidor)
                    segura(q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong());
                else
                    existentes.insert(q.value(0).toString().trimmed().toLower());
            q.finish();
        };
        const bool porPrevia = comPrevia && nbooks.size() > 1;
        if (porPrevia)
            travaPelosLugares(nbooks, segura);
        QStringList faltam;
        for (const QString& n : nbooks)
            if (!existentes.contains(n.toLower()))
                faltam << n;
        if (!faltam.isEmpty())
            seguraLinhas(faltam.size() < nbooks.size() ? FiltroProdutos::emMatriz(faltam) : filtroDe(nbooks));
        QStringList criados;
        for (const QString& n : faltam)
            if (!existentes.contains(n.toLower()))
                criados << n;
        if (porPrevia) {
            tabelasLote.reserve(nbooks.size());
            for (const QString& n : nbooks) {
                const ChaveProduto k = chaveProduto(n);
                tabelasLote.insert(k, intactos.contains(k) ? previas.value(k).tabelas : TodasAsTabelas);
            }
        }
        if (criados.isEmpty())
            return;
        const QString colunas = QStringLiteral("insert into estoque (nbook, filial, di, disp, dp, reserva, qtped, exame, "
                                               "consig, ev, qtsep, dtatu, atualizar) ");
        if (servidor) {
            // The missing rows of the batch in one statement, not one a product; then
            // they are held, with any row another workstation made meanwhile.
            c.exec(colunas + QStringLiteral("select k.n, ?, (select di from livros where nbook = k.n), 0, 0, 0, 0, 0, 0, "
                                            "0, 0, ?, 'S' from unnest(cast(? as citext[])) as k(n) on conflict "
                                            "(nbook, filial) do nothing"),
                   {filial, agora(), db::arrayLiteral(QVariantList(criados.cbegin(), criados.cend()))});
            seguraLinhas(FiltroProdutos::emMatriz(criados));
            return;
        }
        for (const QString& n : criados)
            c.exec(colunas + QStringLiteral("values (?, ?, (select di from livros where nbook = ?), 0, 0, 0, 0, 0, "
                                            "0, 0, 0, ?, 'S') on conflict (nbook, filial) do nothing"),
                   {n, filial, n, agora()});
    }

    // The movement items of a product as the run's first reading of the branch counted
    // them (0 without that reading).
    int itensDaPrevia(const QString& nbook) const
    {
        if (!comPrevia)
            return 0;
        const auto it = previas.constFind(chaveProduto(nbook));
        if (it == previas.cend())
            return 0;
        int n = 0;
        for (quint32 q : it->quantas)
            n += int(q);
        return n;
    }

    // The batch held is of a run over the whole branch on the server, read as the
    // branch's first reading found its products (`previas`).
    bool estreita() const { return estreita(tabelasLote); }
    bool estreita(const QHash<ChaveProduto, quint8>& tabelas) const { return comPrevia && !tabelas.isEmpty(); }

    // The batch's rows held at the places the branch's first reading found them, by
    // their places alone, still in code order: no search of the product index, whose
    // case-blind comparisons were most of a batch's time. A row found there at the
    // version read then has not moved since, and neither have the tables for it: a
    // posting changes the rows of its products. When a row is no longer where it was
    // (changed or gone since), the locks are let go and every row is held by its code,
    // in one statement as before, so the rows are never taken out of code order.
    template <class Segura>
    void travaPelosLugares(const QStringList& nbooks, Segura segura)
    {
        QSet<QString> esperados;
        QVariantList lugares;
        for (const QString& n : nbooks) {
            const auto it = previas.constFind(chaveProduto(n));
            if (it == previas.cend() || it->lugar < 0)
                continue;
            const QString k = n.toLower();
            if (!esperados.contains(k)) {
                esperados.insert(k);
                lugares << textoLugar(it->lugar);
            }
        }
        if (lugares.isEmpty())
            return;
        db::Transaction ponto(c);
        QSqlQuery& q = c.select(QStringLiteral("select nbook, ctid, cast(cast(xmin as text) as bigint), filial from "
                                               "estoque where ctid = any(cast(? as tid[])) order by nbook for update"),
                                {db::arrayLiteral(lugares)});
        struct Achada {
            QString nbook, lugar;
            qint64 versao;
        };
        std::vector<Achada> achadas;
        achadas.reserve(size_t(lugares.size()));
        QSet<QString> vistos;
        while (q.next()) {
            const QString k = q.value(0).toString().trimmed().toLower();
            // A place taken meanwhile by another row is not this batch's.
            if (esperados.contains(k) && q.value(3).toString().trimmed().compare(filial, Qt::CaseInsensitive) == 0 &&
                !vistos.contains(k)) {
                vistos.insert(k);
                achadas.push_back({k, q.value(1).toString(), q.value(2).toLongLong()});
            }
        }
        q.finish();
        if (vistos.size() != esperados.size()) {
            ponto.rollback();
            return;
        }
        ponto.commit();
        for (const Achada& a : achadas)
            segura(a.nbook, a.lugar, a.versao);
    }

    // Products of the held batch (all or some) to read in one table: every product by
    // its code, or in a batch read as the branch's first reading found it those whose
    // rows moved since by their codes and the others by the keys of the items they held
    // in the table then (bound as arrays, empty when none). The server searches the
    // items' integer keys at a fraction of the cost of the product index's case-blind
    // codes.
    FiltroProdutos daTabela(const QStringList& nbooks, const QString& tabela, bool porFaixa = true) const
    {
        return daTabela(tabelasLote, nbooks, tabela, porFaixa);
    }

    // The same for a batch whose products' tables are `tabelas`.
    FiltroProdutos daTabela(const QHash<ChaveProduto, quint8>& tabelas, const QStringList& nbooks, const QString& tabela,
                            bool porFaixa = true) const
    {
        if (!estreita(tabelas))
            return filtroDe(nbooks, porFaixa);
        const quint8 bit = bitDaTabela(tabela);
        int porChave = -1;
        for (int k = 0; k < TabelasPorChave; ++k)
            if (bit == quint8(1u << k))
                porChave = k;
        QStringList codigos;
        QVariantList chaves;
        for (const QString& n : nbooks) {
            const ChaveProduto k = chaveProduto(n);
            const quint8 lidas = tabelas.value(k, TodasAsTabelas);
            if (!(lidas & bit))
                continue;
            if (lidas == TodasAsTabelas || porChave < 0) {
                codigos << n;
                continue;
            }
            const Previa& previa = *previas.constFind(k);
            for (quint32 i = 0; i < previa.quantas[porChave]; ++i)
                chaves << chavesPrevias[previa.inicio[porChave] + i];
        }
        FiltroProdutos f = FiltroProdutos::emMatriz(codigos);
        if (porChave >= 0)
            f.comChaves(chaves);
        return f;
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
                if (dono->aoTravar)
                    dono->aoTravar();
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

    // What one batch reads of each product. A table's items are read (`itensF`,
    // `itensC`) only when its links may change beyond the reset; otherwise its counts
    // come summed from the engine over the links as the reset leaves them.
    struct Produto {
        std::vector<ItemMovimento> forn, cli;
        bool itensF = false, itensC = false, reiniciaF = false, reiniciaC = false;
        SomaColunas somaF, somaC, filiais;
        int reserva = 0, qtped = 0, qtsep = 0;
    };

    // A run over the whole branch reads each batch's sums ahead (adianta).
    struct Adiantada {
        int parte = 0; // its place among the run's batches
        QStringList nbooks;
        QHash<ChaveProduto, quint8> tabelas; // as read
        std::shared_ptr<QHash<QString, Produto>> somas;
        std::future<void> pronta;
    };
    // Two readers, each reading every other batch: a batch's reads take about as long
    // as the rest of a batch's work, so one reader kept the run waiting for it.
    static constexpr int Leitores = 2;
    std::vector<std::unique_ptr<LeitorAdiantado>> leitores;
    std::deque<Adiantada> adiantadas; // in the order of their batches
    // The batches to come as far as the readers read ahead, by their places; the one
    // being rebuilt is `parteAtual`.
    std::vector<std::pair<int, QStringList>> aAdiantar;
    int parteAtual = 0, ultimaEntregue = 0;

    // How an item's header is joined. The items are found by product, then their
    // headers by number: "cross join" keeps the file engine from starting at the headers
    // (see TextoOrdensAbertas), and on PostgreSQL a batch of products reads each header
    // in a lateral subquery kept apart ("offset 0"), since its planner otherwise hashed
    // every header of the table for each batch; one product alone (a bestseller's many
    // items) is left to the planner.
    QString juncaoCabecalho(int produtos) const
    {
        return c.dialect().isPostgres() && produtos > 1
            ? QStringLiteral("cross join lateral (select nped, op, es, cliforn, cgr, obs, vendedor, nf, dtped, filial "
                             "from ctr where ctr.nped = m.nped offset 0) c")
            : QStringLiteral("cross join ctr c");
    }

    // A text the engine groups a batch's rows by. The server's text columns are citext,
    // whose every comparison lowers both sides, and its database collation compares
    // through the locale: the product code and the key are grouped as plain text under
    // "C", whose equality is the same byte equality, a fraction of the work for the
    // sort under each grouping.
    QString chaveGrupo(const QString& expressao) const
    {
        return c.dialect().isPostgres() ? QStringLiteral("cast(%1 as text) collate \"C\"").arg(expressao) : expressao;
    }

    // Ends a derived table the server must compute on its own. Its planner otherwise
    // pulls the table up into the outer query, putting each column's expression (the
    // trimmed codes, the reset links) in place of every use of it, so an item's codes
    // were trimmed again at every counting rule and every matching condition.
    QString apartado() const
    {
        return c.dialect().isPostgres() ? QStringLiteral(" offset 0") : QString();
    }

    // A statement's text built once a run for each shape it takes (its products'
    // conditions), then taken again: the counting rules and link passes written as SQL
    // are most of a batch's own work otherwise. Batches read ahead on the server ask
    // from their own threads.
    mutable std::mutex textosGuardados;
    mutable QHash<QString, QString> textos;
    template <class Monta>
    QString memorizado(const QString& chave, Monta monta) const
    {
        {
            const std::lock_guard<std::mutex> trava(textosGuardados);
            const auto it = textos.constFind(chave);
            if (it != textos.cend())
                return *it;
        }
        const QString texto = monta();
        const std::lock_guard<std::mutex> trava(textosGuardados);
        textos.insert(chave, texto);
        return texto;
    }

    // The items of the products of one table read with their headers, for the branch
    // either as the item's (the links) or as the header's (the counts), up to the limit.
    QString parteItens(const char* marca, const char* tabela, const FiltroProdutos& filtro, QVariantList& p) const
    {
        filtro.valores(p);
        p << filial << filial << limite;
        return QStringLiteral("select '%1' as t, m.nbook, m.nreg, m.nped, m.qtde, m.qtbaixa, m.baixa, m.nregant, "
                              "m.opant, m.nf_ant, m.filial as ramo, c.op, c.es, c.cliforn, c.cgr, c.obs, c.vendedor, "
                              "c.nf, c.dtped, c.filial from %2 m %4 where c.nped = m.nped and %3 and "
                              "(m.filial = ? or c.filial = ?) and c.dtped < ?")
            .arg(QLatin1String(marca), QLatin1String(tabela), filtro.condicao(QStringLiteral("m.nbook")),
                 juncaoCabecalho(filtro.matriz ? 2 : int(filtro.codigos.size())));
    }

    // One table's items summed by product in the engine: the counts over the links as
    // the pass's reset leaves them (DISP, DP, CONSIG, EXAME, EV), whether any item finds
    // an earlier one to write off or reopen (then the product's items are read and the
    // pass runs on the client), and whether the reset changes any stored link. Each item
    // is read once; on the server it is taken twice, as a candidate and as what it looks
    // for, grouped by the key they meet under, and on the file engine the items are
    // grouped by product alone, nvx_cruza telling whether their keys meet.
    QString parteSomas(const char* marca, TabelaMovimento t, const char* tabela, const FiltroProdutos& filtro,
                       QVariantList& p) const
    {
        p << filial << filial;
        filtro.valores(p);
        p << filial << filial << limite;
        const QString condicao = filtro.condicao(QStringLiteral("m.nbook"));
        const QString juncao = juncaoCabecalho(filtro.matriz ? 2 : int(filtro.codigos.size()));
        return memorizado(QLatin1String(marca) + condicao + juncao,
                          [&] { return textoSomas(marca, t, tabela, condicao, juncao); });
    }

    QString textoSomas(const char* marca, TabelaMovimento t, const char* tabela, const QString& condicao,
                       const QString& juncao) const
    {
        const QString x = QStringLiteral("x"), e = QStringLiteral("e");
        const PassoVinculos px = PassoVinculosSql(t, x, x, true), pe = PassoVinculosSql(t, e, e, true);
        QStringList somas;
        for (ColunaEstoque col : {ColunaEstoque::Disp, ColunaEstoque::Dp, ColunaEstoque::Consig, ColunaEstoque::Exame,
                                  ColunaEstoque::Ev})
            somas << QStringLiteral("case when %1e.docab = 1 then %2 else 0 end")
                         .arg(c.dialect().isPostgres() ? QStringLiteral("r.papel = 1 and ") : QString(),
                              ExpressaoColuna(t, col, e, e, true));
        // The columns normalized once here, as the rules' and the passes' texts read them.
        const QString itens =
            QStringLiteral("select %4 as nbook, m.nreg, coalesce(m.qtde, 0) as qtde, coalesce(m.qtbaixa, 0) as qtbaixa, "
                           "coalesce(trim(m.baixa), '') as baixa, m.nregant, coalesce(trim(m.opant), '') as opant, "
                           "coalesce(trim(c.op), '') as op, coalesce(trim(c.es), '') as es, coalesce(trim(c.cliforn), "
                           "'') as cliforn, coalesce(trim(c.cgr), '') as cgr, coalesce(c.obs, '') as obs, "
                           "case when m.filial = ? then 1 else 0 end as doramo, "
                           "case when c.filial = ? then 1 else 0 end as docab from %1 m %2 where c.nped = m.nped and %3 "
                           "and (m.filial = ? or c.filial = ?) and c.dtped < ?%5")
                .arg(QLatin1String(tabela), juncao, condicao, chaveGrupo(QStringLiteral("m.nbook")), apartado());
        const QString reinicia = QStringLiteral("x.doramo = 1 and ") + px.reinicia;
        const QString efetivos =
            QStringLiteral("select x.nbook, x.nreg, x.qtde, x.nregant, x.opant, x.op, x.es, x.cliforn, x.cgr, x.obs, "
                           "x.doramo, x.docab, case when %1 then 0 else x.qtbaixa end as qtbaixa, "
                           "case when %1 then '' else x.baixa end as baixa, case when %1 and "
                           "(x.baixa <> '' or x.qtbaixa <> 0) then 1 else 0 end as refaz from (%2) x%3")
                .arg(reinicia, itens, apartado());
        if (!c.dialect().isPostgres()) {
            // The file engine sums by product alone, walking the product index in its
            // order with nothing to sort; whether keys meet comes from nvx_cruza.
            const QString procura = QStringLiteral("(e.doramo = 1 and (%1))").arg(pe.procura);
            QStringList porItem;
            for (const QString& soma : somas)
                porItem << QStringLiteral("sum(%1)").arg(soma);
            return QStringLiteral("select '%1' as t, e.nbook, %2, max(case when %3 and (%4) then 1 else 0 end) + "
                                  "nvx_cruza(case when e.doramo = 1 then %5 end, case when %3 then %6 end, e.nreg), "
                                  "max(e.refaz) from (%7) e group by e.nbook")
                .arg(QLatin1String(marca), porItem.join(QStringLiteral(", ")), procura, pe.direto, pe.chaveCandidato,
                     pe.chaveProcura, efetivos);
        }
        const QString chave = chaveGrupo(QStringLiteral("case when r.papel = 1 then %1 else %2 end")
                                             .arg(pe.chaveCandidato, pe.chaveProcura));
        const QString papeis =
            QStringLiteral("select e.nbook, %1 as chave, %2 as disp, %3 as dp, "
                           "%4 as consig, %5 as exame, %6 as ev, case when r.papel = 1 and e.doramo = 1 then e.nreg end "
                           "as ncand, case when r.papel = 2 then e.nreg end as nprocura, case when r.papel = 2 and %7 "
                           "then 1 else 0 end as direto, case when r.papel = 1 then e.refaz else 0 end as refaz "
                           "from (%8) e cross join (select 1 as papel union all select 2) r "
                           "where r.papel = 1 or (e.doramo = 1 and %9)")
                .arg(chave, somas[0], somas[1], somas[2], somas[3], somas[4], pe.direto, efetivos, pe.procura);
        const QString chaves =
            QStringLiteral("select g.nbook, sum(g.disp) as disp, sum(g.dp) as dp, sum(g.consig) as consig, "
                           "sum(g.exame) as exame, sum(g.ev) as ev, max(g.direto) as direto, case when "
                           "min(g.ncand) < max(g.nprocura) then 1 else 0 end as cruza, max(g.refaz) as refaz "
                           "from (%1) g group by g.nbook, g.chave")
                .arg(papeis);
        return QStringLiteral("select '%1' as t, h.nbook, sum(h.disp), sum(h.dp), sum(h.consig), sum(h.exame), "
                              "sum(h.ev), max(h.direto + h.cruza), max(h.refaz) from (%2) h group by h.nbook")
            .arg(QLatin1String(marca), chaves);
    }

    // The batch's sums in one statement: its branch items (DISP, DP) counted by the rules
    // in the engine, its open orders and quote separations and, when `somaVinculos`, its
    // supplier and customer items as `parteSomas` reads them; on the connection `con`
    // (the run's own, or the reader's for the next batch), each product read from the
    // tables `tabelas` names for it (see daTabela).
    QHash<QString, Produto> leSomas(db::Connection& con, const QStringList& nbooks, bool somaVinculos,
                                    const QHash<ChaveProduto, quint8>& tabelas) const
    {
        const FiltroProdutos filtro = filtroDe(nbooks);
        auto da = [this, &nbooks, &tabelas](const char* tabela) {
            return daTabela(tabelas, nbooks, QLatin1String(tabela));
        };
        QVariantList p;
        QStringList partes;
        if (somaVinculos) {
            partes << parteSomas("F", TabelaMovimento::Fornecedor, "movfor", da("movfor"), p);
            partes << parteSomas("C", TabelaMovimento::Cliente, "movcli", da("movcli"), p);
        }
        const FiltroProdutos filiais = da("movfil"), orcamentos = da("orc");
        const QString produtoL = chaveGrupo(QStringLiteral("m.nbook"));
        const QString condicaoL = filiais.condicao(QStringLiteral("m.nbook")),
                      juncaoL = juncaoCabecalho(int(nbooks.size()));
        partes << memorizado(QStringLiteral("L") + condicaoL + juncaoL, [&] {
            return QStringLiteral("select 'L', %5, sum(%1), sum(%2), 0, 0, 0, 0, 0 from movfil m %4 where "
                                  "c.nped = m.nped and %3 and c.filial = ? and c.dtped < ? group by %5")
                .arg(ExpressaoColuna(TabelaMovimento::Filial, ColunaEstoque::Disp),
                     ExpressaoColuna(TabelaMovimento::Filial, ColunaEstoque::Dp), condicaoL, juncaoL, produtoL);
        });
        filiais.valores(p);
        p << filial << limite;
        partes << QStringLiteral("select 'O', x.nbook, sum(x.reserva), sum(x.qtped), 0, 0, 0, 0, 0 from (%1) x "
                                 "group by x.nbook")
                      .arg(estreita(tabelas) ? TextoOrdensAbertasPorTabela(filial, limite,
                                                                        [this, &nbooks, &tabelas](const QString& tabela) {
                                                                            return daTabela(tabelas, nbooks, tabela);
                                                                        },
                                                                        p)
                                            : TextoOrdensAbertas(filial, limite, filtro, p));
        partes << QStringLiteral("select 'S', o.nbook, sum(o.qtsep), 0, 0, 0, 0, 0, 0 from orc o where o.filial = ? "
                                 "and %1 group by o.nbook")
                      .arg(orcamentos.condicao(QStringLiteral("o.nbook")));
        p << filial;
        orcamentos.valores(p);
        QHash<QString, Produto> r;
        QSqlQuery& q = con.select(partes.join(QStringLiteral(" union all ")), p);
        while (q.next()) {
            const QString t = q.value(0).toString();
            Produto& pr = r[q.value(1).toString().trimmed()];
            const int a = q.value(2).toInt(), b = q.value(3).toInt();
            if (t == QLatin1String("O")) {
                pr.reserva = a;
                pr.qtped = b;
            } else if (t == QLatin1String("S")) {
                pr.qtsep = a;
            } else if (t == QLatin1String("L")) {
                pr.filiais.disp = a;
                pr.filiais.dp = b;
            } else {
                const bool f = t == QLatin1String("F");
                SomaColunas& soma = f ? pr.somaF : pr.somaC;
                soma.disp = a;
                soma.dp = b;
                soma.consig = q.value(4).toInt();
                soma.exame = q.value(5).toInt();
                soma.ev = q.value(6).toInt();
                (f ? pr.itensF : pr.itensC) = q.value(7).toInt() > 0;
                (f ? pr.reiniciaF : pr.reiniciaC) = q.value(8).toInt() > 0;
            }
        }
        q.finish();
        return r;
    }

    // The products of a batch by what its sums ask: those whose supplier or customer
    // items are read and linked here, and those whose links the engine only resets.
    struct Separados {
        QStringList comItensF, comItensC, reiniciaF, reiniciaC;
    };
    static Separados separa(const QStringList& nbooks, QHash<QString, Produto>& lidos, bool classifica)
    {
        Separados s;
        for (const QString& nb : nbooks) {
            Produto& pr = lidos[nb];
            if (!classifica)
                pr.itensF = pr.itensC = true;
            if (pr.itensF)
                s.comItensF << nb;
            else if (pr.reiniciaF)
                s.reiniciaF << nb;
            if (pr.itensC)
                s.comItensC << nb;
            else if (pr.reiniciaC)
                s.reiniciaC << nb;
        }
        return s;
    }

    // The items of the products whose links are rebuilt on the client, one statement on
    // `con`, each product read from the tables `tabelas` names for it.
    void leItens(db::Connection& con, QHash<QString, Produto>& r, const QStringList& forn, const QStringList& cli,
                 const QHash<ChaveProduto, quint8>& tabelas) const
    {
        QVariantList p;
        QStringList partes;
        if (!forn.isEmpty())
            partes << parteItens("F", "movfor", daTabela(tabelas, forn, QStringLiteral("movfor"), false), p);
        if (!cli.isEmpty())
            partes << parteItens("C", "movcli", daTabela(tabelas, cli, QStringLiteral("movcli"), false), p);
        if (partes.isEmpty())
            return;
        QSqlQuery& q = con.select(partes.join(QStringLiteral(" union all ")), p);
        while (q.next()) {
            Produto& pr = r[q.value(1).toString().trimmed()];
            ItemMovimento i = item(q, 2);
            (q.value(0).toString() == QLatin1String("F") ? pr.forn : pr.cli).push_back(std::move(i));
        }
        q.finish();
    }

    // The links of the products' items as a pass's reset leaves them, for the products
    // whose items find nothing to write off: only the items whose links differ.
    void reiniciaVinculos(TabelaMovimento t, const char* tabela, const QStringList& nbooks)
    {
        if (nbooks.isEmpty())
            return;
        const QString tab = QLatin1String(tabela);
        QVariantList p;
        const FiltroProdutos filtro = daTabela(nbooks, tab, false);
        filtro.valores(p);
        p << filial << limite;
        c.exec(QStringLiteral("update %1 set baixa = '', qtbaixa = 0 where %2 and filial = ? and "
                              "(coalesce(trim(baixa), '') <> '' or coalesce(qtbaixa, 0) <> 0) and exists (select 1 "
                              "from ctr c where c.nped = %1.nped and c.dtped < ? and %3)")
                   .arg(tab, filtro.condicao(QStringLiteral("nbook")), PassoVinculosSql(t, tab, QStringLiteral("c")).reinicia),
               p);
    }

    // Writes the link columns of the changed items: on the server in one statement of
    // four bound arrays, on the file engine many rows a statement.
    void gravaVinculos(const char* tabela, const QVariantList& valores)
    {
        constexpr int Colunas = 4;
        if (valores.isEmpty())
            return;
        const QString texto = QStringLiteral("update %1 set baixa = v.column2, qtbaixa = v.column3, nregant = v.column4 "
                                             "from %2 where %1.nreg = v.column1")
                                  .arg(QLatin1String(tabela));
        if (c.dialect().isPostgres()) {
            c.exec(texto.arg(QStringLiteral("unnest(cast(? as integer[]), cast(? as varchar[]), cast(? as integer[]), "
                                            "cast(? as integer[])) as v(column1, column2, column3, column4)")),
                   colunasEmMatrizes(valores, Colunas));
            return;
        }
        constexpr int Lote = 200;
        const QString tupla = QStringLiteral("(cast(? as integer), cast(? as varchar(1)), cast(? as integer), "
                                             "cast(? as integer))");
        for (int i = 0; i < valores.size(); i += Colunas * Lote) {
            const QVariantList parte = valores.mid(i, Colunas * Lote);
            c.exec(texto.arg(QStringLiteral("(values %1) as v")
                                 .arg(QStringList(int(parte.size()) / Colunas, tupla).join(QLatin1Char(',')))),
                   parte);
        }
    }

    // Rows of `colunas` values one after the other, as one array literal a column.
    static QVariantList colunasEmMatrizes(const QVariantList& valores, int colunas)
    {
        QVariantList r;
        for (int k = 0; k < colunas; ++k) {
            QVariantList coluna;
            coluna.reserve(valores.size() / colunas);
            for (qsizetype i = k; i < valores.size(); i += colunas)
                coluna << valores.at(i);
            r << db::arrayLiteral(coluna);
        }
        return r;
    }

    static void alterados(const std::vector<ItemMovimento>& v, QVariantList& valores)
    {
        for (const ItemMovimento& i : v)
            if (i.alterado())
                valores << i.nreg << (i.baixa.isNull() ? QVariant() : QVariant(i.baixa)) << i.qtbaixa << i.nregant;
    }

    // The coming batches' sums, and the items they link here, handed to the readers
    // (each batch to one, in turn) while this batch links and writes (`aAdiantar`, set
    // by the run before each batch; a run over the whole branch on the server). They
    // are read before their batch holds its rows, so they stand only when none of its
    // rows changed meanwhile, which the batch checks once its rows are held: each must
    // be at the place and version the branch's first reading found (a posting changes
    // its products' rows), and the reads named each product's tables as that reading
    // found them, as the batch itself would. Otherwise the batch reads them again
    // itself, after its rows are held. (On the file engine a second connection read
    // the batches slower than the run's own, which keeps the pages read: there each
    // batch reads its own.)
    void adianta()
    {
        std::vector<std::pair<int, QStringList>> partes;
        std::swap(partes, aAdiantar);
        if (leitores.empty() || !comPrevia)
            return;
        for (const auto& [parte, nbooks] : partes) {
            if (parte <= ultimaEntregue)
                continue;
            ultimaEntregue = parte;
            if (nbooks.size() < 2)
                continue;
            Adiantada a;
            a.tabelas.reserve(nbooks.size());
            bool vistas = true;
            for (const QString& n : nbooks) {
                const ChaveProduto k = chaveProduto(n);
                const auto it = previas.constFind(k);
                vistas = it != previas.cend() && it->lugar >= 0 && !it->duvidosa;
                if (!vistas)
                    break;
                a.tabelas.insert(k, it->tabelas);
            }
            if (!vistas)
                continue;
            a.parte = parte;
            a.nbooks = nbooks;
            a.somas = std::make_shared<QHash<QString, Produto>>();
            a.pronta = leitores[size_t(parte % Leitores)]->envia(
                [this, nbooks, tabelas = a.tabelas, somas = a.somas](db::Connection& l) {
                    *somas = leSomas(l, nbooks, true, tabelas);
                    const Separados separados = separa(nbooks, *somas, true);
                    leItens(l, *somas, separados.comItensF, separados.comItensC, tabelas);
                });
            adiantadas.push_back(std::move(a));
        }
    }

    // The sums and items read ahead for this batch, when they were read for these
    // products and still stand (see adianta). What was read for batches before it
    // (a batch that failed before its reads) is dropped.
    bool tomaAdiantada(const QStringList& nbooks, QHash<QString, Produto>& lidos)
    {
        while (!adiantadas.empty() && adiantadas.front().parte < parteAtual)
            adiantadas.pop_front();
        if (adiantadas.empty() || adiantadas.front().parte != parteAtual || adiantadas.front().nbooks != nbooks)
            return false;
        Adiantada a = std::move(adiantadas.front());
        adiantadas.pop_front();
        try {
            a.pronta.get();
        } catch (const std::exception&) {
            // A reader failed (its connection lost): the run reads on its own.
            adiantadas.clear();
            leitores.clear();
            return false;
        }
        if (a.tabelas != tabelasLote)
            return false;
        lidos = std::move(*a.somas);
        return true;
    }

    // A batch's rows and links. More than one product: the engine sums each table's
    // items and tells which products' links can change beyond the reset; only those
    // products' items are read, linked and counted here. One product alone (a
    // bestseller's many items) is read whole, which costs it one walk of its items.
    // `antesDeGravar`, when given, runs just before the rows are written (a product
    // whose row is held only then).
    int saldo(const QStringList& nbooks, const std::function<void()>& antesDeGravar = {})
    {
        progresso(0, 2000, "Fornecedores");
        const bool classifica = nbooks.size() > 1;
        QHash<QString, Produto> lidos;
        const bool adiantados = classifica && tomaAdiantada(nbooks, lidos);
        if (!adiantados)
            lidos = leSomas(c, nbooks, classifica, tabelasLote);
        if (classifica)
            adianta();
        const Separados separados = separa(nbooks, lidos, classifica);
        if (!adiantados)
            leItens(c, lidos, separados.comItensF, separados.comItensC, tabelasLote);
        progresso(200, 2000, "Clientes");
        QVariantList forn, cli, linhas;
        for (const QString& nb : nbooks) {
            Produto& pr = lidos[nb];
            SomaColunas m = pr.filiais;
            // A table's items read here are linked, their changed links kept to write
            // and their counts taken; otherwise the engine's sums stand.
            auto conta = [this, &m](bool lidos, std::vector<ItemMovimento>& v, TabelaMovimento t, auto vinculaTabela,
                              QVariantList& alteradosTabela, const SomaColunas& somado) {
                if (!lidos) {
                    m += somado;
                    return;
                }
                vincula(v, vinculaTabela);
                alterados(v, alteradosTabela);
                for (const ItemMovimento& i : v)
                    if (i.doCabecalho)
                        ContaItem(t, contado(i), m);
            };
            conta(pr.itensF, pr.forn, TabelaMovimento::Fornecedor,
                  [](std::vector<ItemMovimento>& v) { VinculaFornecedores(v); }, forn, pr.somaF);
            conta(pr.itensC, pr.cli, TabelaMovimento::Cliente,
                  [this](std::vector<ItemMovimento>& v) { VinculaClientes(v, clienteDoVendedor); }, cli, pr.somaC);
            linhas << nb << m.disp << m.dp << pr.reserva << pr.qtped << m.consig << m.exame << m.ev << pr.qtsep;
        }
        progresso(1100, 2000, "Reservas");
        gravaVinculos("movfor", forn);
        gravaVinculos("movcli", cli);
        reiniciaVinculos(TabelaMovimento::Fornecedor, "movfor", separados.reiniciaF);
        reiniciaVinculos(TabelaMovimento::Cliente, "movcli", separados.reiniciaC);
        progresso(1800, 2000, "Mov Filiais");
        if (antesDeGravar)
            antesDeGravar();
        gravaLinhas(linhas);
        progresso(2000, 2000, "");
        return 0;
    }

    // A product of many items in a run over the whole branch on the server, with its
    // row held only for the write at the end: its items are read, linked and their
    // links written first, then the row is held at the place the run's first reading
    // found it. A row still at the version read then had no posting meanwhile, so what
    // was read stands; a row that moved (a posting, or one waiting on it as it was
    // held) undoes all of it, and false asks for the usual rebuild, its row held first.
    // A sale of the product then waits for the write of one row, not for the seconds
    // its many items take.
    bool saldoAoFim(const QString& nbook)
    {
        const auto it = previas.constFind(chaveProduto(nbook));
        if (!comPrevia || it == previas.cend() || it->lugar < 0 || it->duvidosa)
            return false;
        prepara();
        struct Moveu {};
        try {
            db::Transaction t(c);
            linhas.clear();
            tabelasLote.clear();
            const int d = saldo({nbook}, [&] {
                bool intacta = false;
                travaPelosLugares({nbook}, [&](const QString&, const QString& lugar, qint64 versao) {
                    linhas.insert(nbook.toLower(), lugar);
                    intacta = lugar == textoLugar(it->lugar) && versao == it->versao;
                });
                if (!intacta)
                    throw Moveu{};
                if (dono->aoTravar)
                    dono->aoTravar();
            });
            t.commit();
            diretos += d;
            return true;
        } catch (const Moveu&) {
            return false;
        } catch (const db::DbError& e) {
            if (e.kind() != db::DbError::Kind::Locked || c.inTransaction())
                throw;
            return false;
        }
    }

    // The rows of the products with their computed columns, in one statement a batch
    // (arrays bound on the server, a list of rows on the file engine). Only a row whose
    // values differ is written (a row rebuilt again keeps its time of change), or one
    // still holding a marketplace mark, which the rebuild clears.
    void gravaLinhas(const QVariantList& valores)
    {
        constexpr int Colunas = 9;
        static const char* const nomes[Colunas] = {"nbook", "disp", "dp", "reserva", "qtped", "consig", "exame", "ev",
                                                   "qtsep"};
        const QString difere = c.dialect().isPostgres() ? QStringLiteral(" is distinct from ") : QStringLiteral(" is not ");
        QStringList sets, muda;
        for (int k = 1; k < Colunas; ++k) {
            const QString v = QStringLiteral("v.column%1").arg(k + 1);
            sets << QLatin1String(nomes[k]) + QStringLiteral(" = ") + v;
            muda << QStringLiteral("estoque.") + QLatin1String(nomes[k]) + difere + v;
        }
        // On the server each row is found by the place its lock found it at, when every
        // row of the batch has one.
        QVariantList chaves = valores;
        bool porLugar = c.dialect().isPostgres();
        for (qsizetype i = 0; porLugar && i < chaves.size(); i += Colunas) {
            const auto lugar = linhas.constFind(chaves.at(i).toString().toLower());
            porLugar = lugar != linhas.cend();
            if (porLugar)
                chaves[i] = *lugar;
        }
        const QString texto = QStringLiteral("update estoque set %1, dtatu = ?, atualizar = 'S'%2 from %3 where "
                                             "%6 and estoque.filial = ? and (%4%5)")
                                  .arg(sets.join(QStringLiteral(", ")), limpaMarcas, QStringLiteral("%1"),
                                       muda.join(QStringLiteral(" or ")), marcasPresentes,
                                       porLugar ? QStringLiteral("estoque.ctid = v.column1")
                                                : QStringLiteral("estoque.nbook = v.column1"));
        if (c.dialect().isPostgres()) {
            QVariantList p{agora()};
            p << colunasEmMatrizes(porLugar ? chaves : valores, Colunas) << filial;
            QStringList colunas, matrizes;
            for (int k = 0; k < Colunas; ++k) {
                colunas << QStringLiteral("column%1").arg(k + 1);
                matrizes << (k > 0      ? QStringLiteral("cast(? as integer[])")
                                 : porLugar ? QStringLiteral("cast(? as tid[])")
                                            : QStringLiteral("cast(? as citext[])"));
            }
            c.exec(texto.arg(QStringLiteral("unnest(%1) as v(%2)")
                                 .arg(matrizes.join(QStringLiteral(", ")), colunas.join(QStringLiteral(", ")))),
                   p);
            return;
        }
        constexpr int Lote = 100;
        const QString tupla = QStringLiteral("(cast(? as varchar(6)), ") +
            QStringList(Colunas - 1, QStringLiteral("cast(? as integer)")).join(QStringLiteral(", ")) +
            QLatin1Char(')');
        for (int i = 0; i < valores.size(); i += Colunas * Lote) {
            QVariantList p{agora()};
            p << valores.mid(i, Colunas * Lote);
            const int n = (int(p.size()) - 1) / Colunas;
            p << filial;
            c.exec(texto.arg(QStringLiteral("(values %1) as v").arg(QStringList(n, tupla).join(QLatin1Char(',')))), p);
        }
    }

    // The whole branch on the server, in the order of the products' first items: a
    // product's first customer item (by its key, the order the items were written in),
    // then for those without one its first supplier item, then the rest as listed. The
    // items a shop writes together (an invoice, a day's sales) lie together on the
    // table's pages, so the products of one batch read a few short runs of pages and
    // their headers, where batches by code read a page for almost every item. Codes
    // that differ only in case are one product to the server, as in the list. The
    // products with more than `limite` items in either table go to `sozinhos`.
    // The same reading, in one view of the base, notes which tables hold items of
    // each product and where each stock row of the branch lies at which version
    // (`previas`): a batch then holds its rows by their places and reads each table
    // only for the products it held items of, or whose rows moved since.
    QStringList naOrdemDosItens(const QStringList& nbooks, int limite)
    {
        struct Posicao {
            int tabela = 2;
            qint64 nreg = 0;
        };
        QHash<ChaveProduto, Posicao> posicoes;
        posicoes.reserve(nbooks.size());
        previas.clear();
        previas.reserve(nbooks.size());
        chavesPrevias.clear();
        // One statement a table and one for the stock rows, read at once by a few
        // connections sharing one view of the base (one instant, as one statement would
        // see it): the places and versions each batch checks its rows against are
        // those of the instant at which the tables were read. Each part's rows are
        // taken apart on its own thread and then added here one part at a time.
        const QString produto = QStringLiteral("cast(nbook as text) collate \"C\"");
        struct Consulta {
            int tabela; // index in kTabelasLidas; -1: the stock rows
            QString texto;
            QVariantList p;
        };
        std::vector<Consulta> consultas;
        // The largest first, so that the parts come out about even.
        for (const char* tabela : {"movcli", "", "movfor", "movfil", "reserva", "pedfor", "orc", "pedfil"}) {
            if (!*tabela) {
                consultas.push_back({-1,
                                     QStringLiteral("select %1, cast(cast(xmin as text) as bigint), cast(ctid as text) "
                                                    "from estoque where filial = ?")
                                         .arg(produto),
                                     {filial}});
                continue;
            }
            const quint8 bit = bitDaTabela(QLatin1String(tabela));
            const int k = std::countr_zero(unsigned(bit));
            const bool itens = k == 0 || k == 1; // movfor, movcli
            Consulta q{k,
                       QStringLiteral("select %1, %2, %3 from %4 group by 1")
                           .arg(produto,
                                itens ? QStringLiteral("min(nreg) filter (where filial = ?), count(*) filter (where "
                                                       "filial = ?)")
                                      : QStringLiteral("null, 0"),
                                k < TabelasPorChave ? QStringLiteral("cast(array_agg(nreg) as text)")
                                                    : QStringLiteral("null"),
                                QLatin1String(tabela)),
                       {}};
            if (itens)
                q.p << filial << filial;
            consultas.push_back(std::move(q));
        }
        // A row as read: the table, the lower-case code and what the table says of it.
        struct Linha {
            int tabela;
            QString nbook;
            ChaveProduto chave;
            qint64 primeiro = -1; // first item of the branch (movfor, movcli); -1: none
            qint64 itens = 0;     // items of the branch
            qint64 lugar = -1, versao = 0; // the stock row
            quint32 inicio = 0, quantas = 0; // its keys in the part's list
        };
        const int cliente = 1, fornecedor = 0;
        std::mutex juntando;
        auto junta = [&](const std::vector<Linha>& linhas, const std::vector<qint32>& chaves) {
            const std::lock_guard<std::mutex> trava(juntando);
            for (const Linha& l : linhas) {
                if (l.itens > limite)
                    sozinhos.insert(l.nbook);
                if (l.chave == SemChave)
                    continue;
                Previa& previa = previas[l.chave];
                if (l.tabela < 0) {
                    previa.duvidosa = previa.duvidosa || previa.lugar >= 0;
                    previa.lugar = l.lugar;
                    previa.versao = l.versao;
                    continue;
                }
                const int t = l.tabela;
                previa.duvidosa = previa.duvidosa || (previa.tabelas & (1u << t));
                previa.tabelas |= quint8(1u << t);
                if (t < TabelasPorChave) {
                    previa.inicio[t] = quint32(chavesPrevias.size());
                    chavesPrevias.insert(chavesPrevias.end(), chaves.begin() + l.inicio,
                                         chaves.begin() + l.inicio + l.quantas);
                    previa.quantas[t] = l.quantas;
                }
                if (t != cliente && t != fornecedor)
                    continue;
                if (l.primeiro >= 0) {
                    const Posicao pos{t == cliente ? 0 : 1, l.primeiro};
                    Posicao& atual = posicoes[l.chave];
                    if (pos.tabela < atual.tabela || (pos.tabela == atual.tabela && pos.nreg < atual.nreg))
                        atual = pos;
                }
            }
        };
        // Connections of their own would not see what a transaction of the caller's
        // still open changed: then the run's own reads it all.
        const int partes = c.inTransaction() ? 1 : std::min(db::parallelReadParts(), int(consultas.size()));
        db::readInParallel(c, partes, [&](db::Connection& pc, int parte) {
            std::vector<Linha> linhas;
            std::vector<qint32> chaves;
            for (size_t k = size_t(parte); k < consultas.size(); k += size_t(partes)) {
                const Consulta& consulta = consultas[k];
                QSqlQuery& q = pc.select(consulta.texto, consulta.p);
                while (q.next()) {
                    Linha l{consulta.tabela, q.value(0).toString().trimmed().toLower()};
                    l.chave = chaveProduto(l.nbook);
                    if (l.tabela < 0) {
                        l.versao = q.value(1).toLongLong();
                        // "(block,line)"
                        const QString lugar = q.value(2).toString();
                        const int virgula = lugar.indexOf(QLatin1Char(','));
                        l.lugar = (QStringView(lugar).mid(1, virgula - 1).toLongLong() << 16) |
                            QStringView(lugar).mid(virgula + 1, lugar.size() - virgula - 2).toLongLong();
                    } else {
                        if (!q.value(1).isNull())
                            l.primeiro = q.value(1).toLongLong();
                        l.itens = q.value(2).toLongLong();
                        if (l.tabela < TabelasPorChave) {
                            // "{1,2,3}"
                            const QString texto = q.value(3).toString();
                            l.inicio = quint32(chaves.size());
                            for (const QStringView v :
                                 QStringView(texto).mid(1, texto.size() - 2).split(QLatin1Char(',')))
                                chaves.push_back(v.toInt());
                            l.quantas = quint32(chaves.size()) - l.inicio;
                        }
                    }
                    linhas.push_back(std::move(l));
                }
                q.finish();
            }
            junta(linhas, chaves);
        });
        comPrevia = true;
        struct Ordem {
            Posicao p;
            int indice;
        };
        std::vector<Ordem> ordem;
        ordem.reserve(nbooks.size());
        for (int i = 0; i < nbooks.size(); ++i)
            ordem.push_back({posicoes.value(chaveProduto(nbooks[i])), i});
        std::sort(ordem.begin(), ordem.end(), [](const Ordem& a, const Ordem& b) {
            if (a.p.tabela != b.p.tabela)
                return a.p.tabela < b.p.tabela;
            return a.p.tabela < 2 && a.p.nreg != b.p.nreg ? a.p.nreg < b.p.nreg : a.indice < b.indice;
        });
        QStringList r;
        r.reserve(nbooks.size());
        for (const Ordem& o : ordem)
            r << nbooks[o.indice];
        return r;
    }

    // The file engine's products with more than `limite` items in either table, counted
    // on the tables' product indexes alone (every branch: a batch is only split there).
    void separaGrandes(int limite)
    {
        QSqlQuery& q = c.select(QStringLiteral("select nbook from movcli group by nbook having count(*) > ? union "
                                               "select nbook from movfor group by nbook having count(*) > ?"),
                                {limite, limite});
        while (q.next())
            sozinhos.insert(q.value(0).toString().trimmed().toLower());
        q.finish();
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
    if (conexao.dialect().isPostgres()) {
        produtosPorTransacao = 1000;
        itensPorTransacao = 4000;
    }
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
    if (!d_->c.dialect().isPostgres() && rotina == RotinaRecalculo::Saldo && produtosPorTransacao > 1)
        InstalaCruzaChaves(d_->c);
    ResultadoRecalculo r;
    const int diretosAntes = d_->diretos;
    const int lote = rotina == RotinaRecalculo::Saldo ? std::max(1, produtosPorTransacao) : 1;
    const bool geral = rotina == RotinaRecalculo::Saldo && todaAFilial && lote > 1;
    d_->sozinhos.clear();
    // What the first reading of the branch saw holds for this run only.
    struct FimDaPrevia {
        Impl& d;
        ~FimDaPrevia()
        {
            d.comPrevia = false;
            d.previas.clear();
            d.chavesPrevias.clear();
            d.chavesPrevias.shrink_to_fit();
        }
    } fimDaPrevia{*d_};
    QStringList lista = produtos;
    if (geral && d_->c.dialect().isPostgres())
        lista = d_->naOrdemDosItens(produtos, itensParaSozinho);
    else if (geral)
        d_->separaGrandes(itensParaSozinho);
    // The batches' sums read ahead by readers of their own (a run of several batches
    // over the whole branch on the server), stopped before what the run read of the
    // branch goes.
    struct FimDoLeitor {
        Impl& d;
        ~FimDoLeitor()
        {
            d.aAdiantar.clear();
            d.adiantadas.clear();
            d.leitores.clear();
        }
    } fimDoLeitor{*d_};
    d_->parteAtual = d_->ultimaEntregue = 0;
    if (geral && d_->comPrevia && lista.size() > lote && !d_->c.inTransaction() && db::opensAgain(d_->c)) {
        try {
            for (int k = 0; k < Impl::Leitores; ++k)
                d_->leitores.push_back(std::make_unique<LeitorAdiantado>(d_->c));
        } catch (const std::exception&) {
            // No thread to be had: every batch reads its own.
            d_->leitores.clear();
        }
    }
    int feitos = 0;
    auto terminou = [&](const QString& nbook) {
        ++feitos;
        if (aoTerminarProduto)
            aoTerminarProduto(feitos, nbook);
    };
    // Up to a batch of products from `i` on, a product of many items on its own.
    auto proxima = [&](int& i) {
        QStringList parte;
        int itensDaParte = 0;
        while (i < lista.size() && parte.size() < lote) {
            const bool sozinho = !d_->sozinhos.isEmpty() && d_->sozinhos.contains(lista.at(i).toLower());
            if (sozinho && !parte.isEmpty())
                break;
            const int itens = itensPorTransacao > 0 ? d_->itensDaPrevia(lista.at(i)) : 0;
            if (!parte.isEmpty() && itensDaParte + itens > itensPorTransacao)
                break;
            itensDaParte += itens;
            parte << lista.at(i++);
            if (sozinho)
                break;
        }
        return parte;
    };
    // The batch being rebuilt first, then those after it as far as the readers read
    // ahead (one for each reader).
    std::deque<QStringList> partes;
    const size_t adiante = 1 + d_->leitores.size();
    int i = 0;
    for (int numero = 1;; ++numero) {
        while (partes.size() < adiante && i < lista.size())
            partes.push_back(proxima(i));
        if (partes.empty())
            break;
        if (interromper && interromper()) {
            r.interrompido = true;
            break;
        }
        const QStringList parte = std::move(partes.front());
        partes.pop_front();
        bool feita = false;
        if (parte.size() > 1) {
            d_->parteAtual = numero;
            for (size_t k = 0; k < partes.size(); ++k)
                d_->aAdiantar.emplace_back(numero + 1 + int(k), partes[k]);
            try {
                d_->emTransacao(parte, [&] { return d_->saldo(parte); });
                feita = true;
            } catch (const std::exception&) {
                // Rolled back whole: each product again on its own, so the one that fails
                // is told apart and the others are rebuilt.
            }
            d_->aAdiantar.clear();
        }
        if (feita) {
            r.recalculados += int(parte.size());
            for (const QString& n : parte)
                terminou(n);
            continue;
        }
        const bool aoFim = geral && parte.size() == 1 && !d_->sozinhos.isEmpty() &&
            d_->sozinhos.contains(parte.first().toLower());
        for (const QString& n : parte) {
            try {
                if (!aoFim || !d_->saldoAoFim(n))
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
