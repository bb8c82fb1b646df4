/*
 * Writes a semicolon-separated file of one branch's orders, merged with the file already there
 * under the same name. Config must run before Cria, since it makes the folder and sets the file
 * name. Cria collects the rows in a map keyed by order number, adds the old file's other lines,
 * and then writes the whole map through a QSaveFile.
 */
#include "exchange/daily_files/arquivoesphera.h"
#include "platform/base/currency.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QSqlQuery>

#include <stdexcept>

namespace nvx::exchange {

// The input counts hundredths of a cent: 1234500 gives 123,45 and -75000 gives -7,5.
QString ValorEsphera(qint64 centesimosDeCentavo)
{
    return Currency::fromRaw(centesimosDeCentavo).toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

ArquivoEsphera::ArquivoEsphera(db::Connection& conexao, const QString& pastaPrograma, const QString& filial)
    : conexao_(conexao), pasta_(QDir(pastaPrograma).filePath(QStringLiteral("ESPHERA")) + QLatin1Char('/')), filial_(filial)
{
}

void ArquivoEsphera::Config(const QDate& hoje)
{
    QDir().mkpath(pasta_);
    nome_ = QStringLiteral("VENDAS_") + hoje.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}

bool ArquivoEsphera::Cria(const QDate& fim, const QDate& inicio, const std::function<void(int, int)>& passo)
{
    // The key gives one line per order and ascending numeric order when the map is written.
    QMap<qint64, QString> linhas;
    {
        // The upper bound is the day after `fim`, exclusive, so orders with a time on the last day
        // are included. A row with op '0' gets in only through its bx.
        QSqlQuery& q = conexao_.select(
            QStringLiteral("select nped, dtped, hora, vlped, op, bx from ctr where dtped >= ? and dtped < ? and filial = ? "
                           "and vlped > 0 and (op in ('2','I','L','4') or bx in ('2','I','L','4')) order by nped"),
            {inicio, fim.addDays(1), filial_});
        while (q.next()) {
            const QString hora = q.value(2).toString();
            const QString op = q.value(4).toString().trimmed();
            const QString bx = q.value(5).toString().trimmed();
            const qint64 valor = Currency::fromDouble(db::Field::toDouble(q.value(3))).raw();
            QString tipo;
            qint64 sinal = 1;
            // The order of the tests matters: op 0 with bx 4 is a cancelled return and stays
            // positive, any other op 0 is a cancelled sale and turns negative. A return is
            // negative as well; whatever else passed the query counts as a sale.
            if (op == QLatin1String("0") && bx == QLatin1String("4")) {
                tipo = QStringLiteral("CANC DEV");
            } else if (op == QLatin1String("0")) {
                tipo = QStringLiteral("CANC VENDA");
                sinal = -1;
            } else if (op == QLatin1String("4")) {
                tipo = QStringLiteral("DEV");
                sinal = -1;
            } else {
                tipo = QStringLiteral("VENDA");
            }
            const qint64 nped = q.value(0).toLongLong();
            // Example: order 1052 of 2 March 2026 with hora 14:35:20 and value 123,45 gives
            // 1052;2026-03-02 14:35:00;123,45;VENDA. The seconds are always written as 00.
            linhas.insert(nped, QString::number(nped) + QLatin1Char(';')
                                    + db::Field::toDate(q.value(1)).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                                    + hora.mid(0, 2) + QLatin1Char(':') + hora.mid(3, 2) + QStringLiteral(":00;")
                                    + ValorEsphera(sinal * valor) + QLatin1Char(';') + tipo);
        }
        q.finish();
    }
    if (linhas.isEmpty())
        return false;
    // The day's file already there: its orders stay, unless this run writes them again.
    QFile anterior(caminho());
    if (anterior.open(QIODevice::ReadOnly)) {
        const QStringList antigas = fromWindows1252(anterior.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Index 0 is the header line, which is written anew below.
        for (qsizetype i = 1; i < antigas.size(); ++i) {
            bool numero = false;
            const qint64 nped = antigas[i].section(QLatin1Char(';'), 0, 0).toLongLong(&numero);
            // Lines not starting with a number are dropped, and an order read in this run keeps
            // its new line.
            if (numero && !linhas.contains(nped))
                linhas.insert(nped, antigas[i]);
        }
    }
    if (passo)
        passo(int(linhas.size()), 0);
    QSaveFile arquivo(caminho());
    bool ok = arquivo.open(QIODevice::WriteOnly) && arquivo.write("ID;DATA;VALOR;TIPO\r\n") > 0;
    int feitas = 0;
    for (auto it = linhas.cbegin(); ok && it != linhas.cend(); ++it) {
        const QByteArray bytes = toWindows1252(*it) + "\r\n";
        // A short write ends the loop and leads to the throw below.
        ok = arquivo.write(bytes) == bytes.size();
        if (passo)
            passo(int(linhas.size()), ++feitas);
    }
    if (!ok || !arquivo.commit()) {
        const QString motivo = arquivo.errorString();
        arquivo.cancelWriting();
        const QString texto = QStringLiteral("Não foi possível gravar o arquivo ") + caminho() + QStringLiteral(": ") + motivo;
        throw std::runtime_error(texto.toStdString());
    }
    return true;
}

} // namespace nvx::exchange
