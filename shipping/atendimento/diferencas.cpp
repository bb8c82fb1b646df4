/*
 * Builds the search for differences between supplier orders and receipts, and turns its raw
 * columns into display text. AbreDiferencas leaves the caller's query open on the result. The
 * other three functions keep no state and read no data of their own, so a caller can apply them to
 * the rows in any order.
 */
#include "shipping/atendimento/diferencas.h"
#include "core/bib/bib_formato.h"
#include "platform/db/query.h"

#include <QDateTime>

namespace nvx::shipping::atendimento {

void AbreDiferencas(db::Query& q, const CriteriosDiferenca& k)
{
    q.close();
    // The left joins keep a difference whose book or supplier has no record; the columns of that
    // record then come back null.
    QString sql = QStringLiteral(
        "select c.op, c.cliforn, c.dtped, c.nf, c.fpg, c.vlped, d.nped, d.nbook, d.qtde, d.tipo, d.prlistaped, "
        "d.prunitped, d.prlista, d.prunit, lv.author, lv.title, lv.edition, f.nome "
        "from ctr c join difped d on d.nped = c.nped "
        "left join livros lv on lv.nbook = d.nbook "
        "left join cliforn f on f.codigo = c.cliforn and f.tipo = 'F' "
        "where c.dtped >= :inicio and c.dtped < :fim");
    if (!k.fornecedor.trimmed().isEmpty())
        sql += QStringLiteral(" and c.cliforn = :cliforn");
    switch (k.operacao) {
    case OperacaoDiferenca::Compra: sql += QStringLiteral(" and c.op = '6'"); break;
    case OperacaoDiferenca::Consignacao: sql += QStringLiteral(" and c.op = '5'"); break;
    case OperacaoDiferenca::AcertoConsig: sql += QStringLiteral(" and c.op = 'M'"); break;
    case OperacaoDiferenca::Todas: break;
    }
    sql += QStringLiteral(" order by d.nped, lv.title");
    q.setSql(sql);
    // Bound as days, so that a header stored with or without its time compares alike;
    // the end day is included whole.
    q.setParam(QStringLiteral("inicio"), k.inicio);
    // With fim on 31 March the bound value is 1 April and the test is "<", so a header of 31 March
    // at 18:00 is still in.
    q.setParam(QStringLiteral("fim"), k.fim.addDays(1));
    if (!k.fornecedor.trimmed().isEmpty())
        q.setParam(QStringLiteral("cliforn"), k.fornecedor.trimmed());
    q.open();
}

QString PalavraOperacaoDiferenca(const QString& op, const QString& fpg)
{
    const QString o = op.trimmed();
    if (o == QLatin1String("5"))
        return QStringLiteral("Consignação");
    if (o == QLatin1String("M"))
        return QStringLiteral("Acerto Csg");
    if (o == QLatin1String("6"))
        return fpg.trimmed().isEmpty() ? QStringLiteral("Vale") : QStringLiteral("Compra");
    return QString();
}

QString TextoPrecoDiferenca(double preco)
{
    return preco > 0 ? Bib::FormataNumero("###,##0.00", preco) : QStringLiteral("-");
}

QString TextoDescontoDiferenca(double prunit, double prlista)
{
    // The test on prlista also keeps the division below from a zero divisor.
    if (prunit <= 0 || prlista <= 0)
        return QStringLiteral("-");
    // A unit price of 30 on a list price of 40 gives 25.0; a unit price above the list gives a
    // negative figure, 50 on 40 being -25.0.
    return Bib::FormataNumero("##0.0", (1 - prunit / prlista) * 100);
}

} // namespace nvx::shipping::atendimento
