#include "invoicing/recalculation/recalculonf.h"
#include "core/bib/bib_numeros.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <cmath>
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

double q4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

struct Nota {
    int nped = 0;
    QString linhaErro;
    bool temCabecalho = false;
    bool falhou = false;
    int cabecalhosFalhos = 0;
    bool semCFOP = false;
    double somas[8] = {};
};

const QString kReescrita = QStringLiteral(
    "update NFISCAL set TOTPROD=?, DESCONTO=?, PIS=?, COFINS=?, BASEICMS=?, IMPICMS=?, BASEICMSST=?, IMPICMSST=?"
    " where NPED=?");

// The notes' rewrites, each one statement (all of a note's totals or none). On
// PostgreSQL each runs at once as its own transaction. On SQLite, where a commit of
// its own would cost a write to disk per note, those of up to 50 ms are committed
// together, so that the write lock is never held longer; when one of them fails the
// group is undone and run again note by note, so that only the failing note is left.
class Reescritas {
public:
    Reescritas(db::Connection& c, ResultadoPeriodo& r) : c_(c), r_(r), agrupa_(!c.dialect().isPostgres()) {}
    void grava(const QVariantList& valores, const QString& linhaErro)
    {
        if (!agrupa_) {
            umaSo(valores, linhaErro);
            return;
        }
        if (pendentes_.empty())
            tempo_.start();
        pendentes_.push_back({valores, linhaErro});
        if (tempo_.elapsed() >= 50)
            fecha();
    }
    void fecha()
    {
        if (pendentes_.empty())
            return;
        bool ok = true;
        try {
            db::Transaction t(c_);
            for (const auto& p : pendentes_)
                c_.exec(kReescrita, p.first);
            t.commit();
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok)
            for (const auto& p : pendentes_)
                umaSo(p.first, p.second);
        pendentes_.clear();
    }

private:
    void umaSo(const QVariantList& valores, const QString& linhaErro)
    {
        if (!c_.tryExec(kReescrita, valores)) {
            ++r_.falhas;
            r_.erros << linhaErro;
        }
    }

    db::Connection& c_;
    ResultadoPeriodo& r_;
    const bool agrupa_;
    std::vector<std::pair<QVariantList, QString>> pendentes_;
    QElapsedTimer tempo_;
};

const char* const kTabelas[] = {"movcli", "movfor", "movfil"};

QString condicaoTabela(const char* tabela)
{
    const QString t = QString::fromLatin1(tabela);
    if (t == QLatin1String("movcli"))
        return QStringLiteral(" and n.TIPOCF='CL'");
    if (t == QLatin1String("movfor"))
        return QStringLiteral(" and n.TIPOCF='FF'");
    return QStringLiteral(" and coalesce(n.TIPOCF, '') not in ('CL', 'FF')");
}

// The join of a note to its headers: number, document type, party, branch, and the
// series when the note has one.
const QString kCabecalhos = QStringLiteral(
    " join CTR h on h.NF=n.NF and h.TPNF=n.TPNF and h.CLIFORN=n.CLIFORN and h.FILIAL=n.FILIAL"
    " and (coalesce(n.SERIE, '')='' or h.SERIE=n.SERIE)");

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
    std::map<int, size_t> porNped;
    QVariantList valores;
    for (const auto& par : p)
        valores << par.second;
    {
        QSqlQuery& q = c.select(QStringLiteral("select n.NPED, n.TPNF, n.NF, n.SERIE, n.DTEMISSAO, n.CLIFORN from NFISCAL n")
                                    + w + QStringLiteral(" order by n.DTEMISSAO, n.NPED"),
                                valores);
        while (q.next()) {
            Nota n;
            n.nped = q.value(0).toInt();
            n.linhaErro = q.value(1).toString().trimmed() + QLatin1Char(' ') + QString::number(q.value(2).toInt())
                + QLatin1Char(' ') + q.value(3).toString().trimmed() + QLatin1Char(' ')
                + q.value(4).toDate().toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" Cli/Forn ")
                + q.value(5).toString().trimmed();
            porNped[n.nped] = notas.size();
            notas.push_back(std::move(n));
        }
        q.finish();
    }
    r.notas = int(notas.size());
    // The items of the notes, a block of notes at a time, one query per item table,
    // read as they come; then the block's notes are rewritten. The gauge moves all
    // along.
    const auto leItens = [&](size_t de, size_t ate) {
        QString marcas;
        QVariantList ids;
        for (size_t i = de; i < ate; ++i) {
            marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            ids << notas[i].nped;
        }
        for (const char* tabela : kTabelas) {
            QSqlQuery& q = c.select(QStringLiteral("select n.NPED, h.NPED, m.NREG, n.NOSSANF, m.TPPROD, m.CFOP, m.PRLISTA,"
                                                   " m.QTDE, m.VLVENDA, m.VPIS, m.VCOFINS, m.BASEICMS, m.VICMS, m.BASEICMSST,"
                                                   " m.VST from NFISCAL n")
                                        + kCabecalhos + QStringLiteral(" left join ") + QString::fromLatin1(tabela)
                                        + QStringLiteral(" m on m.NPED=h.NPED where n.NPED in (") + marcas
                                        + QLatin1Char(')') + condicaoTabela(tabela),
                                    ids);
            std::set<int> cabecalhosFalhos;
            while (q.next()) {
                const auto it = porNped.find(q.value(0).toInt());
                if (it == porNped.end())
                    continue;
                Nota& n = notas[it->second];
                n.temCabecalho = true;
                if (q.value(2).isNull())
                    continue; // a header without items
                const int cab = q.value(1).toInt();
                if (cabecalhosFalhos.count(cab))
                    continue; // the rest of a failed header's items
                if (q.value(5).isNull() || q.value(5).toString().trimmed().isEmpty())
                    n.semCFOP = true;
                const QVariant nossa = q.value(3);
                const bool porLista =
                    q.value(4).toString().trimmed() == QLatin1String("L") || nossa.isNull() || !nossa.toBool();
                bool nulo = q.value(7).isNull() || q.value(8).isNull() || (porLista && q.value(6).isNull());
                for (int k = 9; k <= 14; ++k)
                    nulo = nulo || q.value(k).isNull();
                if (nulo) {
                    ++n.cabecalhosFalhos;
                    n.falhou = true;
                    cabecalhosFalhos.insert(cab);
                    continue;
                }
                const double lista = q.value(6).toDouble() * q.value(7).toInt();
                if (porLista) {
                    n.somas[0] += std::abs(Bib::Arredonda(-2, lista));
                    n.somas[1] += std::abs(lista) - std::abs(q.value(8).toDouble());
                } else {
                    n.somas[0] += std::abs(q.value(8).toDouble());
                }
                for (int k = 0; k < 6; ++k)
                    n.somas[2 + k] += q.value(9 + k).toDouble();
            }
            q.finish();
        }
    };
    Reescritas reescritas(c, r);
    const size_t bloco = 250;
    for (size_t i = 0; i < notas.size(); ++i) {
        if (i % bloco == 0)
            leItens(i, std::min(notas.size(), i + bloco));
        Nota& n = notas[i];
        if (progresso)
            progresso(int(i), r.notas, n.linhaErro);
        if (f.soNulos && !n.semCFOP)
            continue;
        if (!n.temCabecalho) {
            n.cabecalhosFalhos = 1;
            n.falhou = true;
        }
        if (n.falhou) {
            r.falhas += n.cabecalhosFalhos;
            r.erros << n.linhaErro;
            continue;
        }
        QVariantList v;
        for (double s : n.somas)
            v << q4(s);
        v << n.nped;
        reescritas.grava(v, n.linhaErro);
    }
    reescritas.fecha();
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
