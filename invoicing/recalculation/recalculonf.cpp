#include "invoicing/recalculation/recalculonf.h"
#include "core/bib/bib_numeros.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <cmath>
#include <map>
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
    {
        db::Query q(&c);
        q.setSql(QStringLiteral("select n.NPED, n.TPNF, n.NF, n.SERIE, n.DTEMISSAO, n.CLIFORN, n.NOSSANF from NFISCAL n") + w
                 + QStringLiteral(" order by n.DTEMISSAO, n.NPED"));
        aplica(q, p);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            Nota n;
            n.nped = q.field(0).asInteger();
            n.linhaErro = q.field(1).asString().trimmed() + QLatin1Char(' ') + QString::number(q.field(2).asInteger())
                + QLatin1Char(' ') + q.field(3).asString().trimmed() + QLatin1Char(' ')
                + q.field(4).asDate().toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" Cli/Forn ")
                + q.field(5).asString().trimmed();
            porNped[n.nped] = notas.size();
            notas.push_back(n);
        }
    }
    r.notas = int(notas.size());
    // The items of every note of the period, one query per item table, in note order.
    for (const char* tabela : kTabelas) {
        db::Query q(&c);
        q.setSql(QStringLiteral("select n.NPED, h.NPED, m.NREG, n.NOSSANF, m.TPPROD, m.CFOP, m.PRLISTA,"
                                " m.QTDE, m.VLVENDA, m.VPIS, m.VCOFINS, m.BASEICMS, m.VICMS, m.BASEICMSST, m.VST"
                                " from NFISCAL n")
                 + kCabecalhos + QStringLiteral(" left join ") + QString::fromLatin1(tabela)
                 + QStringLiteral(" m on m.NPED=h.NPED") + w + condicaoTabela(tabela)
                 + QStringLiteral(" order by n.NPED, h.NPED, m.NREG"));
        aplica(q, p);
        q.open();
        int cabecalhoFalho = -1;
        for (q.first(); !q.eof(); q.next()) {
            const auto it = porNped.find(q.field(0).asInteger());
            if (it == porNped.end())
                continue;
            Nota& n = notas[it->second];
            n.temCabecalho = true;
            if (q.field(2).isNull())
                continue; // a header without items
            const int cab = q.field(1).asInteger();
            if (cab == cabecalhoFalho)
                continue; // the rest of a failed header's items
            if (q.field(5).isNull() || q.field(5).asString().trimmed().isEmpty())
                n.semCFOP = true;
            const bool porLista = q.field(4).asString().trimmed() == QLatin1String("L") || !q.field(3).asBoolean();
            bool nulo = q.field(7).isNull() || (porLista ? q.field(6).isNull() : q.field(8).isNull())
                || (porLista && q.field(8).isNull());
            for (int k = 9; k <= 14; ++k)
                nulo = nulo || q.field(k).isNull();
            if (nulo) {
                ++n.cabecalhosFalhos;
                n.falhou = true;
                cabecalhoFalho = cab;
                continue;
            }
            const double lista = q.field(6).asFloat() * q.field(7).asInteger();
            if (porLista) {
                n.somas[0] += std::abs(Bib::Arredonda(-2, lista));
                n.somas[1] += std::abs(lista) - std::abs(q.field(8).asFloat());
            } else {
                n.somas[0] += std::abs(q.field(8).asFloat());
            }
            for (int k = 0; k < 6; ++k)
                n.somas[2 + k] += q.field(9 + k).asFloat();
        }
    }
    for (size_t i = 0; i < notas.size(); ++i) {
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
        db::Transaction t(c);
        c.exec(QStringLiteral("update NFISCAL set TOTPROD=?, DESCONTO=?, PIS=?, COFINS=?, BASEICMS=?, IMPICMS=?,"
                              " BASEICMSST=?, IMPICMSST=? where NPED=?"),
               v);
        t.commit();
    }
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
