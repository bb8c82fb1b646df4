/*
 * Writes the tracking codes of marketplace orders to a comma-separated file and then stamps those
 * orders as sent. The candidate orders come from the site log, each is completed from its header
 * or its invoiced operation, and those still without a code are dropped. The stamps follow only
 * after the file is in place, so a failed write leaves the orders unmarked and due again in the
 * next run.
 */
#include "exchange/marketplace/rastreioev.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "exchange/daily_files/arquivocsv.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>

namespace nvx::exchange::marketplace {

std::vector<LinhaRastreioEV> RastreioEV::pendentes(bool incluirEnviados)
{
    // One stamped header is enough to keep the whole order out, whichever of its headers carries
    // the date.
    const QString enviados = incluirEnviados
        ? QString()
        : QStringLiteral(" and not exists (select 1 from ctrped e where e.nsite = l.nsite and e.vendedor = l.vendedor "
                         "and e.dtrastreioev is not null)");
    // Several log rows of one order and operation collapse into one line, sorted by their latest
    // `stsite`; an order logged under two `nped` values still gives two lines.
    QSqlQuery& q = c_.select(
        QStringLiteral("select l.nsite, l.nped, max(l.stsite) from logsite l where l.arq is null and l.vendedor = 'EV' "
                       "and exists (select 1 from ctrped h where h.nsite = l.nsite and h.vendedor = l.vendedor)")
        + enviados + QStringLiteral(" group by l.nsite, l.nped, l.vendedor order by 3, 1, 2"));
    std::vector<LinhaRastreioEV> r;
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toInt(), {}, {}, {}});
    // The rows are gathered before this query is finished, because the loop below runs further
    // selects on the same connection.
    q.finish();
    for (LinhaRastreioEV& l : r) {
        // The header of the order: its code and recipient (the delivery row's contact and
        // postal code, else the buyer's).
        QSqlQuery& h = c_.select(
            QStringLiteral("select h.rastreamento, coalesce(nullif(trim(e.contatoe), ''), c.nome), "
                           "coalesce(nullif(trim(e.cepe), ''), c.cep) from ctrped h "
                           "left join cliforn c on c.codigo = h.cliforn and c.tipo = 'C' "
                           "left join entrega e on e.nreg = h.entrega "
                           "where h.nsite = ? and h.vendedor = 'EV' order by h.nped"),
            {l.nsite});
        // Only the header with the lowest `nped` is used, even when the order has more.
        if (h.next()) {
            l.codigo = h.value(0).toString().trimmed();
            l.nome = h.value(1).toString().trimmed();
            l.cep = h.value(2).toString().trimmed();
        }
        h.finish();
        if (!l.codigo.isEmpty())
            continue;
        // No code on the header: the first invoiced operation of the order carries it.
        QSqlQuery& f = c_.select(QStringLiteral("select rastreamento from ctr where nsite = ? order by nped"), {l.nsite});
        if (f.next())
            l.codigo = f.value(0).toString().trimmed();
        f.finish();
    }
    // Runs after both lookups. An order dropped here is not stamped by `grava`, so it comes up
    // again once it has a code.
    std::erase_if(r, [](const LinhaRastreioEV& l) { return l.codigo.isEmpty(); });
    return r;
}

QString RastreioEV::LinhaCsv(const QStringList& campos)
{
    QStringList r;
    for (QString c : campos) {
        // Only a field holding a comma, quote or line break is passed through `campo`: "Silva,
        // Ana" is, "Ana Silva" goes out unchanged.
        if (c.contains(QLatin1Char(',')) || c.contains(QLatin1Char('"')) || c.contains(QLatin1Char('\r'))
            || c.contains(QLatin1Char('\n')))
            c = ArquivoCsv::campo(c);
        r << c;
    }
    return r.join(QLatin1Char(','));
}

RastreioEV::Gravacao RastreioEV::grava(const QString& arquivo, bool incluirEnviados,
                                       const std::function<void(int, int)>& progresso)
{
    const std::vector<LinhaRastreioEV> linhas = pendentes(incluirEnviados);
    // Returns before the file is opened, so an existing file of that name stays as it was.
    if (linhas.empty())
        return Gravacao::SemRastreios;
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return Gravacao::ErroArquivo;
    QString texto = QStringLiteral("Pedido,Nome do Destinatario,CEP,Codigo de Rastreamento\r\n");
    int i = 0;
    for (const LinhaRastreioEV& l : linhas) {
        texto += LinhaCsv({QString::number(l.nsite), l.nome, l.cep, l.codigo}) + QStringLiteral("\r\n");
        if (progresso)
            progresso(++i, int(linhas.size()));
    }
    // QSaveFile replaces the target only on commit; a failure up to here keeps the former file and
    // skips the stamps.
    if (f.write(toWindows1252(texto)) < 0 || !f.commit())
        return Gravacao::ErroArquivo;
    // Taken once, so all orders of this file carry the same moment.
    const QDateTime agora = core::principal().fDataHoraServidor->pegaDataHora();
    db::Transaction t(c_);
    QSet<int> marcados;
    for (const LinhaRastreioEV& l : linhas) {
        // The update covers all "EV" headers of the order, so repeated lines need no second one:
        // 70, 70, 71 makes two updates. Orders sent before and included again get the new date.
        if (!marcados.contains(l.nsite))
            c_.exec(QStringLiteral("update ctrped set dtrastreioev = ? where nsite = ? and vendedor = 'EV'"), {agora, l.nsite});
        marcados.insert(l.nsite);
    }
    t.commit();
    return Gravacao::Gravado;
}

} // namespace nvx::exchange::marketplace
