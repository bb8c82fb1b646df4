#include "invoicing/recalculation/recalculonf.h"
#include "core/bib/bib_numeros.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace nvx::invoicing {

namespace {

using Parametros = std::vector<std::pair<QString, QVariant>>;

// The filter's condition on NFISCAL (alias n) and its parameters, all bound.
QString condicao(const FiltroRecalculo& f, Parametros& p)
{
    QString w = QStringLiteral(" where n.DTEMISSAO between :ini and :fim and n.FILIAL=:filial");
    p = {{QStringLiteral("ini"), f.inicio}, {QStringLiteral("fim"), f.fim}, {QStringLiteral("filial"), f.filial}};
    if (f.nf) {
        w += QStringLiteral(" and n.NF=:nf");
        p.emplace_back(QStringLiteral("nf"), *f.nf);
    }
    if (!f.es.isEmpty()) {
        w += QStringLiteral(" and n.ES=:es");
        p.emplace_back(QStringLiteral("es"), f.es);
    }
    return w;
}

void aplica(db::Query& q, const Parametros& p)
{
    for (const auto& [nome, valor] : p)
        q.setParam(nome, valor);
}

// The blocks' sizes: the first, the bounds, and the time a block is sized to take.
constexpr size_t kBlocoInicial = 100, kBlocoMinimo = 10, kBlocoMaximo = 1000;
constexpr double kBlocoMs = 40.0;

double q4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

// How far the run is, told to the caller: before each note with the note's text, and
// between the steps of a block (after its read, after each of its writes, after its
// commit) and every so many rows of a long read with the notes done so far and no
// text, so that a screen repainting once enough time went by is never held longer
// than one step takes.
class Andamento {
public:
    explicit Andamento(const std::function<void(int, int, const QString&)>& f) : f_(f) {}
    void nota(int feito, const QString& texto) const
    {
        if (f_)
            f_(feito, total, texto);
    }
    void passo(int feito) const
    {
        if (f_)
            f_(feito, total, QString());
    }
    void linha(int feito)
    {
        if (f_ && ++linhas_ % 64 == 0)
            f_(feito, total, QString());
    }
    int total = 0;

private:
    const std::function<void(int, int, const QString&)>& f_;
    unsigned linhas_ = 0;
};

struct Nota {
    int nped = 0;
    int tabela = 0;        // the item table of its party kind, in kTabelas
    QDate dia;
    QString linhaErro;
    bool porLista = false; // a third-party note: every item by its list price
    // From the items read in the note's transaction.
    bool temCabecalho = false;
    bool falhou = false;
    int cabecalhosFalhos = 0;
    bool semCFOP = false;
    double somas[8] = {};
    void limpa()
    {
        temCabecalho = falhou = semCFOP = false;
        cabecalhosFalhos = 0;
        std::fill(std::begin(somas), std::end(somas), 0.0);
    }
};

const char* const kTabelas[] = {"movcli", "movfor", "movfil"};

int indiceTabela(const QString& tabela)
{
    for (int k = 0; k < 3; ++k)
        if (tabela == QLatin1String(kTabelas[k]))
            return k;
    return 2;
}

const QString kReescrita = QStringLiteral(
    "update NFISCAL set TOTPROD=?, DESCONTO=?, PIS=?, COFINS=?, BASEICMS=?, IMPICMS=?, BASEICMSST=?, IMPICMSST=?"
    " where NPED=?");

// A block's rewrites go in groups of these many notes, one statement each (the values
// of each note in the order of kReescrita); what is left one by one. On PostgreSQL
// each value is typed, as a parameter of a VALUES list has no type of its own.
constexpr int kGrupos[] = {50, 10};
QString reescritaGrupo(int notas, bool pg)
{
    const QString valor = pg ? QStringLiteral("cast(? as numeric)") : QStringLiteral("?");
    QString linha = QStringLiteral("(");
    for (int k = 0; k < 8; ++k)
        linha += valor + QLatin1Char(',');
    linha += (pg ? QStringLiteral("cast(? as integer)") : QStringLiteral("?")) + QLatin1Char(')');
    QString s = QStringLiteral("update NFISCAL set TOTPROD=v.column1, DESCONTO=v.column2, PIS=v.column3,"
                               " COFINS=v.column4, BASEICMS=v.column5, IMPICMS=v.column6, BASEICMSST=v.column7,"
                               " IMPICMSST=v.column8 from (values ");
    for (int k = 0; k < notas; ++k)
        s += (k ? QStringLiteral(",") : QString()) + linha;
    s += QStringLiteral(") as v where NFISCAL.NPED=v.column9");
    return s;
}

// The join of a note to its headers: number, document type, party, branch, and the
// series when the note has one.
const QString kCabecalhos = QStringLiteral(
    " join CTR h on h.NF=n.NF and h.TPNF=n.TPNF and h.CLIFORN=n.CLIFORN and h.FILIAL=n.FILIAL"
    " and (coalesce(n.SERIE, '')='' or h.SERIE=n.SERIE)");

// Question marks for `n` values.
QString marcas(qsizetype n)
{
    QString m;
    m.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i)
        m += i ? QStringLiteral(",?") : QStringLiteral("?");
    return m;
}

// The numbers of a block's notes as its statements take them: padded (with the last
// one again) to the next of a few lengths, so that a few texts serve blocks of every
// size and stay prepared from block to block.
constexpr qsizetype kListas[] = {10, 25, 50, 100, 250, 500, 1000};
QVariantList listaPreenchida(QVariantList ids)
{
    const qsizetype n = *std::find_if(std::begin(kListas), std::end(kListas) - 1, [&](qsizetype l) { return l >= ids.size(); });
    const QVariant ultimo = ids.isEmpty() ? QVariant() : ids.last();
    while (ids.size() < n)
        ids << ultimo;
    return ids;
}

// A block of consecutive notes recalculated in one transaction: on PostgreSQL the
// notes and their headers are locked first (FOR UPDATE), on SQLite the transaction
// holds the write lock from its start; then the items of all the block's notes are
// read in one query and the notes rewritten. A posting that changes a note's items
// therefore either ends before the items are read or waits until the rewrite is
// committed: the stored totals are never those of items since changed.
class BlocoRecalculo {
public:
    BlocoRecalculo(db::Connection& c, const FiltroRecalculo& f, std::vector<Nota>& notas, Andamento& andamento)
        : c_(c), f_(f), notas_(notas), andamento_(andamento)
    {
    }

    // The notes at [de, ate) (by number) in one transaction; false (nothing written)
    // when it failed. What the block found wrong is added to `erros` (each line with
    // the note's place) only once it is committed.
    bool recalcula(size_t de, size_t ate, int& falhasFeitas, std::vector<size_t>& errosFeitos)
    {
        int falhas = 0;
        std::vector<size_t> erros;
        try {
            db::Transaction t(c_);
            std::map<int, size_t> porNped;
            QVariantList todas, porTabela[3];
            for (size_t k = de; k < ate; ++k) {
                notas_[k].limpa();
                porNped[notas_[k].nped] = k;
                todas << notas_[k].nped;
                porTabela[notas_[k].tabela] << notas_[k].nped;
            }
            if (c_.dialect().isPostgres()) {
                trava(listaPreenchida(todas));
                andamento_.passo(int(de));
            }
            leItens(int(de), porTabela, porNped);
            andamento_.passo(int(de));
            QVariantList reescritas;
            for (size_t k = de; k < ate; ++k) {
                Nota& n = notas_[k];
                andamento_.nota(int(k), n.linhaErro);
                if (f_.soNulos && !n.semCFOP)
                    continue;
                if (!n.temCabecalho) {
                    n.cabecalhosFalhos = 1;
                    n.falhou = true;
                }
                if (n.falhou) {
                    falhas += n.cabecalhosFalhos;
                    erros.push_back(k);
                    continue;
                }
                for (double s : n.somas)
                    reescritas << q4(s);
                reescritas << n.nped;
            }
            reescreve(reescritas, int(ate));
            t.commit();
            andamento_.passo(int(ate));
        } catch (const std::exception&) {
            return false;
        }
        falhasFeitas += falhas;
        errosFeitos.insert(errosFeitos.end(), erros.begin(), erros.end());
        return true;
    }

private:
    // The notes' new totals, nine values a note; the gauge told after each statement.
    void reescreve(const QVariantList& valores, int feito)
    {
        constexpr qsizetype porNota = 9;
        const bool pg = c_.dialect().isPostgres();
        qsizetype i = 0;
        for (size_t g = 0; g < std::size(kGrupos); ++g) {
            const qsizetype n = kGrupos[g] * porNota;
            if (valores.size() - i < n)
                continue;
            if (grupos_[g].isEmpty())
                grupos_[g] = reescritaGrupo(kGrupos[g], pg);
            for (; valores.size() - i >= n; i += n) {
                c_.exec(grupos_[g], valores.mid(i, n));
                andamento_.passo(feito);
            }
        }
        for (; i < valores.size(); i += porNota)
            c_.exec(kReescrita, valores.mid(i, porNota));
    }

    void trava(const QVariantList& ids)
    {
        QSqlQuery& q = c_.select(QStringLiteral("select n.NPED from NFISCAL n") + kCabecalhos
                                     + QStringLiteral(" where n.NPED in (") + marcas(ids.size())
                                     + QStringLiteral(") order by n.NPED, h.NPED for update"),
                                 ids);
        q.finish();
    }

    // The items of the block's notes, each note from its party kind's table, in one
    // query; a header without items gives one row without NREG.
    void leItens(int feito, const QVariantList (&porTabela)[3], const std::map<int, size_t>& porNped)
    {
        QString sql;
        QVariantList ids;
        for (int k = 0; k < 3; ++k) {
            if (porTabela[k].isEmpty())
                continue;
            const QVariantList lista = listaPreenchida(porTabela[k]);
            ids += lista;
            if (!sql.isEmpty())
                sql += QStringLiteral(" union all ");
            // What the sums need to know of an item comes as one number of marks (no
            // items, type L, no CFOP, a value missing, no list price), so that no text
            // is made nor any value looked at for it for each of the many rows.
            sql += QStringLiteral("select n.NPED, h.NPED, case when m.NREG is null then 1 else 0 end"
                                  " + case when trim(m.TPPROD)='L' then 2 else 0 end"
                                  " + case when trim(coalesce(m.CFOP, ''))='' then 4 else 0 end"
                                  " + case when m.QTDE is null or m.VLVENDA is null or m.VPIS is null or m.VCOFINS is null"
                                  " or m.BASEICMS is null or m.VICMS is null or m.BASEICMSST is null or m.VST is null"
                                  " then 8 else 0 end + case when m.PRLISTA is null then 16 else 0 end,"
                                  " m.PRLISTA, m.QTDE, m.VLVENDA, m.VPIS, m.VCOFINS, m.BASEICMS, m.VICMS, m.BASEICMSST,"
                                  " m.VST from NFISCAL n")
                + kCabecalhos + QStringLiteral(" left join ") + QLatin1String(kTabelas[k])
                + QStringLiteral(" m on m.NPED=h.NPED where n.NPED in (") + marcas(lista.size()) + QLatin1Char(')');
        }
        QSqlQuery& q = c_.select(sql, ids);
        std::set<int> cabecalhosFalhos;
        // The rows come note by note: the note of the last row is looked up once.
        int ultima = 0;
        Nota* n = nullptr;
        while (q.next()) {
            andamento_.linha(feito);
            const int nped = q.value(0).toInt();
            if (!n || nped != ultima) {
                const auto it = porNped.find(nped);
                n = it == porNped.end() ? nullptr : &notas_[it->second];
                ultima = nped;
            }
            if (!n)
                continue;
            n->temCabecalho = true;
            const int sinais = q.value(2).toInt();
            if (sinais & 1)
                continue; // a header without items
            const int cab = q.value(1).toInt();
            if (!cabecalhosFalhos.empty() && cabecalhosFalhos.count(cab))
                continue; // the rest of a failed header's items
            if (sinais & 4)
                n->semCFOP = true;
            const bool porLista = n->porLista || (sinais & 2);
            if ((sinais & 8) || (porLista && (sinais & 16))) {
                ++n->cabecalhosFalhos;
                n->falhou = true;
                cabecalhosFalhos.insert(cab);
                continue;
            }
            const double venda = std::abs(q.value(5).toDouble());
            if (porLista) {
                const double lista = q.value(3).toDouble() * q.value(4).toInt();
                n->somas[0] += std::abs(Bib::Arredonda(-2, lista));
                n->somas[1] += std::abs(lista) - venda;
            } else {
                n->somas[0] += venda;
            }
            for (int k = 0; k < 6; ++k)
                n->somas[2 + k] += q.value(6 + k).toDouble();
        }
        q.finish();
    }

    db::Connection& c_;
    const FiltroRecalculo& f_;
    std::vector<Nota>& notas_;
    Andamento& andamento_;
    QString grupos_[std::size(kGrupos)];
};

// The notes of the filter by number, read in parts of this many (so that the gauge
// is told between them even where the server sends a whole result at once).
constexpr int kParteLista = 4000;

std::vector<Nota> listaNotas(db::Connection& c, const FiltroRecalculo& f, Andamento& andamento)
{
    Parametros p;
    const QString sql = QStringLiteral("select n.NPED, n.TPNF, n.NF, n.SERIE, n.DTEMISSAO, n.CLIFORN, n.TIPOCF,"
                                       " n.NOSSANF from NFISCAL n")
        + condicao(f, p) + QStringLiteral(" and n.NPED>:ultima order by n.NPED limit %1").arg(kParteLista);
    QVariantList valores;
    for (const auto& par : p)
        valores << par.second;
    valores << QVariant();
    std::vector<Nota> notas;
    for (;;) {
        valores.back() = notas.empty() ? std::numeric_limits<int>::min() : notas.back().nped;
        QSqlQuery& q = c.select(sql, valores);
        int lidas = 0;
        while (q.next()) {
            andamento.linha(0);
            ++lidas;
            Nota n;
            n.nped = q.value(0).toInt();
            n.tabela = indiceTabela(TabelaItensNota(q.value(6).toString()));
            n.porLista = q.value(7).isNull() || !q.value(7).toBool();
            n.dia = q.value(4).toDate();
            n.linhaErro = q.value(1).toString().trimmed() + QLatin1Char(' ') + QString::number(q.value(2).toInt())
                + QLatin1Char(' ') + q.value(3).toString().trimmed() + QLatin1Char(' ')
                + n.dia.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" Cli/Forn ")
                + q.value(5).toString().trimmed();
            notas.push_back(std::move(n));
        }
        q.finish();
        andamento.passo(0);
        if (lidas < kParteLista)
            return notas;
    }
}

} // namespace

QString TabelaItensNota(const QString& tipocf)
{
    const QString t = tipocf.trimmed();
    return t == QLatin1String("CL") ? QStringLiteral("movcli") : t == QLatin1String("FF") ? QStringLiteral("movfor")
                                                                                          : QStringLiteral("movfil");
}

int ContaNotasPeriodo(db::Connection& c, const FiltroRecalculo& f)
{
    Parametros p;
    db::Query q(&c);
    q.setSql(QStringLiteral("select count(*) from NFISCAL n") + condicao(f, p));
    aplica(q, p);
    q.open();
    return q.field(0).asInteger();
}

ResultadoPeriodo RecalculaPeriodo(db::Connection& c, const FiltroRecalculo& f,
                                  const std::function<void(int, int, const QString&)>& progresso)
{
    ResultadoPeriodo r;
    Andamento andamento(progresso);
    andamento.total = ContaNotasPeriodo(c, f);
    std::vector<Nota> notas = listaNotas(c, f, andamento);
    r.notas = andamento.total = int(notas.size());
    // Blocks of consecutive notes by number (as their items lie in the tables; a
    // period's notes by date may lie anywhere), each in its own transaction and sized
    // by the time the last one took, so that none holds the gauge or the tables long;
    // a block the database refuses is run again note by note, so that only the
    // failing note keeps its totals. What went wrong is listed in the period's order.
    std::vector<size_t> erros;
    BlocoRecalculo bloco(c, f, notas, andamento);
    size_t tamanho = kBlocoInicial;
    for (size_t de = 0; de < notas.size();) {
        const size_t ate = std::min(notas.size(), de + tamanho);
        QElapsedTimer relogio;
        relogio.start();
        if (!bloco.recalcula(de, ate, r.falhas, erros))
            for (size_t k = de; k < ate; ++k)
                if (!bloco.recalcula(k, k + 1, r.falhas, erros)) {
                    ++r.falhas;
                    erros.push_back(k);
                }
        const double ms = std::max(1.0, double(relogio.nsecsElapsed()) / 1e6);
        const double proximo = double(ate - de) * kBlocoMs / ms;
        tamanho = size_t(std::clamp(proximo, std::max(double(kBlocoMinimo), double(tamanho) / 2),
                                    std::min(double(kBlocoMaximo), double(tamanho) * 2)));
        de = ate;
    }
    std::sort(erros.begin(), erros.end(), [&](size_t a, size_t b) {
        return notas[a].dia != notas[b].dia ? notas[a].dia < notas[b].dia : notas[a].nped < notas[b].nped;
    });
    for (size_t k : erros)
        r.erros << notas[k].linhaErro;
    andamento.passo(r.notas);
    return r;
}

bool RecalculaICMSNota(db::Connection& c, int nped)
{
    db::Query n(&c);
    n.setSql(QStringLiteral("select NPED, NF, TPNF, CLIFORN, FILIAL, ES, SERIE, TIPOCF from NFISCAL where NPED=:n"));
    n.setParam(QStringLiteral("n"), nped);
    n.open();
    if (n.recordCount() != 1)
        return false;
    const QString tabela = TabelaItensNota(n.field(7).asString());
    const QString serie = n.field(6).asString().trimmed();
    db::Transaction t(c);
    db::Query h(&c);
    h.setSql(QStringLiteral("select h.NPED, coalesce(sum(m.BASEICMS), 0), coalesce(sum(m.VICMS), 0),"
                            " coalesce(sum(m.BASEICMSST), 0), coalesce(sum(m.VST), 0) from CTR h left join ")
             + tabela
             + QStringLiteral(" m on m.NPED=h.NPED where h.NF=:nf and h.TPNF=:tpnf and h.CLIFORN=:cf and h.FILIAL=:fil"
                              " and h.ES=:es and coalesce(h.OP, '')<>'0'")
             + (serie.isEmpty() ? QString() : QStringLiteral(" and h.SERIE=:serie")) + QStringLiteral(" group by h.NPED"));
    h.setParam(QStringLiteral("nf"), n.field(1).value());
    h.setParam(QStringLiteral("tpnf"), n.field(2).value());
    h.setParam(QStringLiteral("cf"), n.field(3).value());
    h.setParam(QStringLiteral("fil"), n.field(4).value());
    h.setParam(QStringLiteral("es"), n.field(5).value());
    if (!serie.isEmpty())
        h.setParam(QStringLiteral("serie"), serie);
    h.open();
    double somas[4] = {};
    std::vector<QVariantList> cabecalhos;
    for (h.first(); !h.eof(); h.next()) {
        QVariantList v;
        for (int k = 0; k < 4; ++k) {
            somas[k] += h.field(1 + k).asFloat();
            v << h.field(1 + k).asFloat();
        }
        v << h.field(0).asInteger();
        cabecalhos.push_back(v);
    }
    for (const QVariantList& v : cabecalhos)
        c.exec(QStringLiteral("update CTR set BASEICMS=?, VLICMS=?, BASEICMSST=?, VLICMSST=? where NPED=?"), v);
    c.exec(QStringLiteral("update NFISCAL set BASEICMS=?, IMPICMS=?, BASEICMSST=?, IMPICMSST=? where NPED=?"),
           {somas[0], somas[1], somas[2], somas[3], nped});
    t.commit();
    return true;
}

} // namespace nvx::invoicing
