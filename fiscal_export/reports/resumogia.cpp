/*
 * Sums a branch's invoiced items of a period per CFOP and writes such sums to a workbook. One
 * select joins three movement tables to their operations and invoices and leaves the grouping to
 * the database; its rows come back as LinhaGia in group order. PlanilhaGIA takes those rows
 * without touching the database and gets the accounting and untaxed values from LinhaGia. Both
 * functions need the same porEstado, as it decides whether uf is filled and whether a UF column is
 * written.
 */
#include "fiscal_export/reports/resumogia.h"
#include "platform/db/connection.h"
#include "platform/sheet/escritorxlsx.h"
#include "platform/sheet/gravaplanilha.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>

namespace nvx::fiscal_export::reports {

namespace {

using Estilo = sheet::EscritorXlsx::Estilo;

// The items of one movement table under their operation and its invoice.
QString itensDaTabela(const char* tabela)
{
    // State and entry or exit come from the invoice, so a cancelled one (es 'C') drops out even
    // when its operation still says 'S'. The placeholders are start, end and branch, in that
    // order. Without coalesce a null es or op would drop its row, since null <> 'C' is not true.
    return QStringLiteral("select nf.uf as uf, nf.es as es, mov.cfop as codfiscal, mov.vfrete as vlfrete,"
                          " mov.baseicms as baseicms, mov.vicms as impicms, mov.vipi as impipi,"
                          " mov.baseicmsst as baseicmsst, mov.vst as impicmsst, mov.prunit * mov.qtde as vlcontabil"
                          " from ctr join ")
        + QLatin1String(tabela)
        + QStringLiteral(" mov on mov.nped = ctr.nped"
                         " join nfiscal nf on nf.nf = ctr.nf and nf.serie = ctr.serie and nf.cliforn = ctr.cliforn"
                         " and nf.filial = ctr.filial and nf.tpnf = ctr.tpnf"
                         " where nf.dtcad >= ? and nf.dtcad <= ? and coalesce(nf.es, '') <> 'C'"
                         " and coalesce(ctr.op, '') <> '0' and ctr.filial = ?");
}

Currency somaGia(const QSqlQuery& q, int i)
{
    return Currency::fromDouble(q.value(i).toDouble());
}

} // namespace

std::vector<LinhaGia> ResumoGia(db::Connection& conexao, const QDate& inicio, const QDate& fim, const QString& filial,
                                bool porEstado)
{
    // The three tables' items side by side (UNION ALL: equal rows of two tables are
    // two amounts), summed once per group, so each CFOP appears once with all of it.
    const QString grupo = porEstado ? QStringLiteral("uf, es, codfiscal") : QStringLiteral("es, codfiscal");
    // Without states an empty string fills the first column, so the amounts keep the positions 3
    // to 9 used by the reading loop.
    const QString sql = QStringLiteral("select ") + (porEstado ? QStringLiteral("uf") : QStringLiteral("''"))
        + QStringLiteral(", es, codfiscal, sum(vlfrete), sum(baseicms), sum(impicms), sum(impipi), sum(baseicmsst),"
                         " sum(impicmsst), sum(vlcontabil) from (")
        + itensDaTabela("movcli") + QStringLiteral(" union all ") + itensDaTabela("movfor")
        + QStringLiteral(" union all ") + itensDaTabela("movfil") + QStringLiteral(") relnf group by ") + grupo
        + QStringLiteral(" order by ") + grupo;
    // The three placeholders occur once per table, so nine values are bound: start, end and
    // branch, three times over.
    QVariantList valores;
    for (int i = 0; i < 3; ++i)
        valores << QVariant(inicio) << QVariant(fim) << filial;
    std::vector<LinhaGia> linhas;
    QSqlQuery& q = conexao.select(sql, valores);
    while (q.next()) {
        LinhaGia l;
        l.uf = q.value(0).toString().trimmed();
        l.es = q.value(1).toString().trimmed();
        l.codfiscal = q.value(2).toString().trimmed();
        l.vlfrete = somaGia(q, 3);
        l.baseicms = somaGia(q, 4);
        l.impicms = somaGia(q, 5);
        l.impipi = somaGia(q, 6);
        l.baseicmsst = somaGia(q, 7);
        l.impicmsst = somaGia(q, 8);
        l.vlcontabil = somaGia(q, 9);
        linhas.push_back(l);
    }
    // The query is borrowed from the connection by reference, so its result set is released before
    // returning.
    q.finish();
    return linhas;
}

bool PlanilhaGIA(const QString& caminho, const std::vector<LinhaGia>& linhas, bool porEstado, const QString& titulo)
{
    return sheet::GravaPlanilha(caminho, [&](sheet::EscritorXlsx& p) {
        // Column of the CFOP. The six amounts follow it, in columns 2 to 7 with states and 1 to 6
        // without.
        const int c0 = porEstado ? 1 : 0;
        QStringList titulos;
        if (porEstado)
            titulos << QStringLiteral("UF");
        titulos << QStringLiteral("CFOP") << QStringLiteral("Vl Contábil") << QStringLiteral("Base ICMS")
                << QStringLiteral("Vl ICMS") << QStringLiteral("Isentas") << QStringLiteral("Base ST")
                << QStringLiteral("Vl S Trib");
        // Columns fit their longest text; the widths go before the rows.
        std::vector<double> largura(titulos.size(), porEstado ? 8 : 7);
        for (int c = 0; c < titulos.size(); ++c)
            largura[c] = std::max<double>(largura[c], titulos[c].size());
        // The order must match the amount headings, as the width pass and the writing pass both
        // place values by index.
        const auto valoresDe = [](const LinhaGia& l) {
            return std::array<Currency, 6>{l.valorContabil(), l.baseicms, l.impicms, l.isentas(), l.baseicmsst, l.impicmsst};
        };
        for (const LinhaGia& l : linhas) {
            const auto v = valoresDe(l);
            // Amounts are measured as two-decimal text: 1234567.89 has 10 characters, less than
            // the 11 of "Vl Contábil", so that column gets 11 + 2 = 13.
            for (int i = 0; i < 6; ++i)
                largura[c0 + 1 + i] = std::max<double>(largura[c0 + 1 + i], QString::number(v[i].toDouble(), 'f', 2).size());
        }
        for (int c = 0; c < int(largura.size()); ++c)
            p.larguraColuna(c, largura[c] + 2);
        // The title is left out of the widths, so a long one does not widen its column.
        p.escreve(0, 1, titulo, Estilo::Negrito);
        for (int c = 0; c < titulos.size(); ++c)
            p.escreve(1, c, titulos[c], Estilo::Negrito);
        int linha = 2;
        for (const LinhaGia& l : linhas) {
            if (porEstado)
                p.escreve(linha, 0, l.uf, Estilo::Texto);
            p.escreve(linha, c0, l.codfiscal, Estilo::Texto);
            const auto v = valoresDe(l);
            for (int i = 0; i < 6; ++i)
                p.escreve(linha, c0 + 1 + i, v[i].toDouble(), Estilo::Decimal2);
            ++linha;
        }
        return true;
    });
}

} // namespace nvx::fiscal_export::reports
