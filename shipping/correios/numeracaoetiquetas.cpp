/*
 * Puts tracking numbers and posting list numbers on ETIQUETAS rows, one transaction per operation.
 * numeraFaixa and numeraModico derive each number from a starting label through avancaSerial and
 * store it with escreve, while gravaPlp stores the answer of a posting list request on rows that
 * already have labels. The conditions sit in the update statements themselves, and the count of
 * changed rows decides what enters the result, so a row changed elsewhere is skipped rather than
 * overwritten.
 */
#include "shipping/correios/numeracaoetiquetas.h"

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/transaction.h"
#include "shipping/correios/contratocorreios.h"

#include <QSqlQuery>

namespace nvx::correios {

namespace {

// False means that the row is missing or already labelled, so the caller must not count the number
// as used.
bool escreve(db::Connection& c, int nped, const QString& etiqueta)
{
    return c.exec(QStringLiteral("update etiquetas set etiqueta = ? where nped = ? and coalesce(etiqueta, '') = ''"),
                  {etiqueta, nped})
        > 0;
}

qint64 serial(const QString& etiqueta)
{
    bool ok = false;
    const qint64 s = etiqueta.mid(2, 8).toLongLong(&ok);
    // The length test refuses a short text such as PB123, whose digits would parse as 123.
    return ok && etiqueta.mid(2, 8).size() == 8 ? s : -1;
}

} // namespace

QString avancaSerial(const QString& etiqueta, int n)
{
    const qint64 s = serial(etiqueta);
    // Serial 99999999 plus 1 would need nine digits, so it gives an empty string.
    if (s < 0 || s + n > 99999999 || etiqueta.size() < 13)
        return QString();
    return geraDV(etiqueta.left(2) + QStringLiteral("%1").arg(s + n, 8, 10, QLatin1Char('0')) + QLatin1Char(' ')
                  + etiqueta.mid(11, 2));
}

Numeracao numeraFaixa(db::Connection& c, const QString& primeiro, const QString& ultimo, const QList<int>& npeds)
{
    Numeracao r;
    const qint64 de = serial(primeiro), ate = serial(ultimo);
    // First 100 and last 102 give 3; an unreadable end or a reversed range gives 0.
    const qint64 disponiveis = de < 0 || ate < de ? 0 : ate - de + 1;
    db::Transaction t(c);
    // Row i gets serial i of the range, so an already labelled row leaves its serial unused.
    for (int i = 0; i < npeds.size() && i < disponiveis; ++i) {
        const QString e = avancaSerial(primeiro, i);
        if (escreve(c, npeds[i], e))
            r.etiquetas << e;
    }
    t.commit();
    if (disponiveis < npeds.size())
        r.mensagem = QStringLiteral("Correios forneceu %1 das %2 etiquetas solicitadas").arg(disponiveis).arg(npeds.size());
    return r;
}

Numeracao numeraModico(db::Connection& c, const QString& filial, const QList<int>& npeds)
{
    Numeracao r;
    db::Transaction t(c);
    // On PostgreSQL the row lock makes a second numbering wait until this one has moved MODICO.
    QSqlQuery& q = c.select(QStringLiteral("select contrato, modico, coalesce(qtmodico, 0) from correios where filial = ?")
                                + (c.dialect().isPostgres() ? QStringLiteral(" for update") : QString()),
                            {filial});
    if (!q.next()) {
        q.finish();
        r.mensagem = QStringLiteral("Configure o Contrato com os Correios para continuar");
        return r;
    }
    const QString contrato = q.value(0).toString();
    const QString modico = q.value(1).toString().trimmed();
    const int restam = q.value(2).toInt();
    q.finish();
    if (restam < npeds.size()) {
        r.mensagem = QStringLiteral("Restam apenas %1 etiquetas de Registro Módico").arg(restam);
        return r;
    }
    // Tests the last serial that could be needed, before anything is written.
    if (serial(modico) < 0 || avancaSerial(modico, static_cast<int>(npeds.size())).isEmpty()) {
        r.mensagem = QStringLiteral("Código Inicial do Registro Módico inválido no Contrato Correios");
        return r;
    }
    // A row labelled elsewhere keeps its number and takes none from the sequence.
    QString ultimo = modico;
    for (const int nped : npeds) {
        const QString e = avancaSerial(ultimo, 1);
        if (escreve(c, nped, e)) {
            r.etiquetas << e;
            ultimo = e;
        }
    }
    // With MODICO at 100 and the middle of three rows labelled, 101 and 102 are written, MODICO
    // becomes 102 and QTMODICO drops by 2.
    if (!r.etiquetas.isEmpty())
        c.exec(QStringLiteral("update correios set modico = ?, qtmodico = qtmodico - ? where filial = ? and contrato = ?"),
               {ultimo, static_cast<int>(r.etiquetas.size()), filial, contrato});
    t.commit();
    return r;
}

Numeracao gravaPlp(db::Connection& c, const QString& resposta, const QList<int>& npeds, const QStringList& etiquetas)
{
    Numeracao r;
    const QString plp = resposta.trimmed();
    bool inteiro = false;
    plp.toLongLong(&inteiro);
    if (!inteiro || plp.startsWith(QLatin1Char('-'))) {
        r.mensagem = resposta;
        return r;
    }
    db::Transaction t(c);
    // A row cleared or labelled anew on another workstation meanwhile keeps out.
    for (qsizetype i = 0; i < npeds.size(); ++i)
        if (c.exec(QStringLiteral("update etiquetas set plp = ? where nped = ? and coalesce(plp, '') = '' and etiqueta = ?"),
                   {plp, npeds[i], etiquetas.value(i)})
            > 0)
            r.etiquetas << QString::number(npeds[i]);
    t.commit();
    return r;
}

} // namespace nvx::correios
