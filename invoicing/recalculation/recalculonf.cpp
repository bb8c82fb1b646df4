#include "invoicing/recalculation/recalculonf.h"
#include "core/bib/bib_numeros.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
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

double q4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

struct Nota {
    int nped = 0;
    QString tabela;        // the item table of its party kind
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

const QString kReescrita = QStringLiteral(
    "update NFISCAL set TOTPROD=?, DESCONTO=?, PIS=?, COFINS=?, BASEICMS=?, IMPICMS=?, BASEICMSST=?, IMPICMSST=?"
    " where NPED=?");

// On SQLite a block's rewrites go in groups of this many notes, one statement each
// (the values of each note in the order of kReescrita); the rest one by one.
constexpr int kGrupo = 50;
const QString& reescritaGrupo()
{
    static const QString sql = [] {
        QString linhas = QStringLiteral("(?,?,?,?,?,?,?,?,?)");
        for (int k = 1; k < kGrupo; ++k)
            linhas += QStringLiteral(",(?,?,?,?,?,?,?,?,?)");
        QString s = QStringLiteral("update NFISCAL set TOTPROD=v.column1, DESCONTO=v.column2, PIS=v.column3,"
                                   " COFINS=v.column4, BASEICMS=v.column5, IMPICMS=v.column6, BASEICMSST=v.column7,"
                                   " IMPICMSST=v.column8 from (values ");
        s += linhas;
        s += QStringLiteral(") as v where NFISCAL.NPED=v.column9");
        return s;
    }();
    return sql;
}

const char* const kTabelas[] = {"movcli", "movfor", "movfil"};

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

// A block of consecutive notes recalculated in one transaction: on PostgreSQL the
// notes and their headers are locked first (FOR UPDATE), on SQLite the transaction
// holds the write lock from its start; then the items of all the block's notes are
// read in one query and the notes rewritten. A posting that changes a note's items
// therefore either ends before the items are read or waits until the rewrite is
// committed: the stored totals are never those of items since changed.
class BlocoRecalculo {
public:
    BlocoRecalculo(db::Connection& c, const FiltroRecalculo& f, std::vector<Nota>& notas,
                   const std::vector<size_t>& ordem, const std::function<void(int, int, const QString&)>& progresso)
        : c_(c), f_(f), notas_(notas), ordem_(ordem), progresso_(progresso)
    {
    }

    // The notes at [de, ate) of the working order in one transaction; false (nothing
    // written) when it failed. What the block found wrong is added to `erros` (each
    // line with the note's place in the period's order) only once it is committed.
    bool recalcula(size_t de, size_t ate, int& falhasFeitas, std::vector<std::pair<size_t, QString>>& errosFeitos)
    {
        int falhas = 0;
        std::vector<std::pair<size_t, QString>> erros;
        try {
            db::Transaction t(c_);
            std::map<int, size_t> porNped;
            for (size_t k = de; k < ate; ++k) {
                notas_[ordem_[k]].limpa();
                porNped[notas_[ordem_[k]].nped] = ordem_[k];
            }
            if (c_.dialect().isPostgres())
                trava(de, ate);
            leItens(de, ate, porNped);
            QVariantList reescritas;
            for (size_t k = de; k < ate; ++k) {
                Nota& n = notas_[ordem_[k]];
                if (progresso_)
                    progresso_(int(k), int(notas_.size()), n.linhaErro);
                if (f_.soNulos && !n.semCFOP)
                    continue;
                if (!n.temCabecalho) {
                    n.cabecalhosFalhos = 1;
                    n.falhou = true;
                }
                if (n.falhou) {
                    falhas += n.cabecalhosFalhos;
                    erros.emplace_back(ordem_[k], n.linhaErro);
                    continue;
                }
                for (double s : n.somas)
                    reescritas << q4(s);
                reescritas << n.nped;
            }
            reescreve(reescritas);
            t.commit();
        } catch (const std::exception&) {
            return false;
        }
        falhasFeitas += falhas;
        errosFeitos.insert(errosFeitos.end(), erros.begin(), erros.end());
        return true;
    }

private:
    // The notes' new totals, nine values a note.
    void reescreve(const QVariantList& valores)
    {
        constexpr qsizetype porNota = 9;
        qsizetype i = 0;
        if (!c_.dialect().isPostgres())
            for (; valores.size() - i >= kGrupo * porNota; i += kGrupo * porNota)
                c_.exec(reescritaGrupo(), valores.mid(i, kGrupo * porNota));
        for (; i < valores.size(); i += porNota)
            c_.exec(kReescrita, valores.mid(i, porNota));
    }

    void trava(size_t de, size_t ate)
    {
        QVariantList ids;
        for (size_t k = de; k < ate; ++k)
            ids << notas_[ordem_[k]].nped;
        QSqlQuery& q = c_.select(QStringLiteral("select n.NPED from NFISCAL n") + kCabecalhos
                                     + QStringLiteral(" where n.NPED in (") + marcas(ids.size())
                                     + QStringLiteral(") order by n.NPED, h.NPED for update"),
                                 ids);
        q.finish();
    }

    // The items of the block's notes, each note from its party kind's table, in one
    // query; a header without items gives one row without NREG.
    void leItens(size_t de, size_t ate, const std::map<int, size_t>& porNped)
    {
        QString sql;
        QVariantList ids;
        for (const char* tabela : kTabelas) {
            const QString t = QString::fromLatin1(tabela);
            const qsizetype antes = ids.size();
            for (size_t k = de; k < ate; ++k)
                if (notas_[ordem_[k]].tabela == t)
                    ids << notas_[ordem_[k]].nped;
            if (ids.size() == antes)
                continue;
            if (!sql.isEmpty())
                sql += QStringLiteral(" union all ");
            // The product type and the CFOP come as the two marks the sums need, so
            // that no text is made of them for each of the many rows.
            sql += QStringLiteral("select n.NPED, h.NPED, m.NREG, case when trim(m.TPPROD)='L' then 1 else 0 end,"
                                  " case when trim(coalesce(m.CFOP, ''))='' then 1 else 0 end, m.PRLISTA, m.QTDE,"
                                  " m.VLVENDA, m.VPIS, m.VCOFINS, m.BASEICMS, m.VICMS, m.BASEICMSST, m.VST from NFISCAL n")
                + kCabecalhos + QStringLiteral(" left join ") + t + QStringLiteral(" m on m.NPED=h.NPED where n.NPED in (")
                + marcas(ids.size() - antes) + QLatin1Char(')');
        }
        if (sql.isEmpty())
            return;
        QSqlQuery& q = c_.select(sql, ids);
        std::set<int> cabecalhosFalhos;
        // The rows come note by note: the note of the last row is looked up once.
        int ultima = 0;
        Nota* n = nullptr;
        QVariant v[14];
        while (q.next()) {
            const int nped = q.value(0).toInt();
            if (!n || nped != ultima) {
                const auto it = porNped.find(nped);
                n = it == porNped.end() ? nullptr : &notas_[it->second];
                ultima = nped;
            }
            if (!n)
                continue;
            n->temCabecalho = true;
            if (q.value(2).isNull())
                continue; // a header without items
            const int cab = q.value(1).toInt();
            if (!cabecalhosFalhos.empty() && cabecalhosFalhos.count(cab))
                continue; // the rest of a failed header's items
            // Each value taken from the row once.
            for (int k = 5; k < 14; ++k)
                v[k] = q.value(k);
            if (q.value(4).toInt() != 0)
                n->semCFOP = true;
            const bool porLista = n->porLista || q.value(3).toInt() != 0;
            bool nulo = v[6].isNull() || v[7].isNull() || (porLista && v[5].isNull());
            for (int k = 8; k <= 13; ++k)
                nulo = nulo || v[k].isNull();
            if (nulo) {
                ++n->cabecalhosFalhos;
                n->falhou = true;
                cabecalhosFalhos.insert(cab);
                continue;
            }
            const double venda = std::abs(v[7].toDouble());
            const double lista = v[5].toDouble() * v[6].toInt();
            if (porLista) {
                n->somas[0] += std::abs(Bib::Arredonda(-2, lista));
                n->somas[1] += std::abs(lista) - venda;
            } else {
                n->somas[0] += venda;
            }
            for (int k = 0; k < 6; ++k)
                n->somas[2 + k] += v[8 + k].toDouble();
        }
        q.finish();
    }

    db::Connection& c_;
    const FiltroRecalculo& f_;
    std::vector<Nota>& notas_;
    const std::vector<size_t>& ordem_;
    const std::function<void(int, int, const QString&)>& progresso_;
};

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
    Parametros p;
    const QString w = condicao(f, p);
    std::vector<Nota> notas;
    QVariantList valores;
    for (const auto& par : p)
        valores << par.second;
    {
        QSqlQuery& q = c.select(QStringLiteral("select n.NPED, n.TPNF, n.NF, n.SERIE, n.DTEMISSAO, n.CLIFORN, n.TIPOCF,"
                                               " n.NOSSANF from NFISCAL n")
                                    + w + QStringLiteral(" order by n.DTEMISSAO, n.NPED"),
                                valores);
        while (q.next()) {
            Nota n;
            n.nped = q.value(0).toInt();
            n.tabela = TabelaItensNota(q.value(6).toString());
            n.porLista = q.value(7).isNull() || !q.value(7).toBool();
            n.linhaErro = q.value(1).toString().trimmed() + QLatin1Char(' ') + QString::number(q.value(2).toInt())
                + QLatin1Char(' ') + q.value(3).toString().trimmed() + QLatin1Char(' ')
                + q.value(4).toDate().toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" Cli/Forn ")
                + q.value(5).toString().trimmed();
            notas.push_back(std::move(n));
        }
        q.finish();
    }
    r.notas = int(notas.size());
    // Blocks of 250 notes, each in its own transaction; a block the database refuses
    // is run again note by note, so that only the failing note keeps its totals. The
    // blocks take the notes by number, as their items lie in the tables (a period's
    // notes by date may lie anywhere); what went wrong is listed in the period's order.
    std::vector<size_t> ordem(notas.size());
    std::iota(ordem.begin(), ordem.end(), size_t(0));
    std::sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return notas[a].nped < notas[b].nped; });
    std::vector<std::pair<size_t, QString>> erros;
    BlocoRecalculo bloco(c, f, notas, ordem, progresso);
    const size_t tamanho = 250;
    for (size_t de = 0; de < notas.size(); de += tamanho) {
        const size_t ate = std::min(notas.size(), de + tamanho);
        if (bloco.recalcula(de, ate, r.falhas, erros))
            continue;
        for (size_t k = de; k < ate; ++k)
            if (!bloco.recalcula(k, k + 1, r.falhas, erros)) {
                ++r.falhas;
                erros.emplace_back(ordem[k], notas[ordem[k]].linhaErro);
            }
    }
    std::sort(erros.begin(), erros.end());
    for (auto& [lugar, linha] : erros)
        r.erros << linha;
    if (progresso)
        progresso(r.notas, r.notas, QString());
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
