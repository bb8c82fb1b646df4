/*
 * Turns a fixed-column text file into rate rows and writes them to TABICMS. LeTabelaICMS parses
 * and checks the whole file and hands back its rows without touching the database.
 * AplicaTabelaICMS then writes such rows inside one transaction; it does not check them again, so
 * it relies on rows that came through the reader.
 */
#include "invoicing/headers/tabelaicms.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QLocale>

#include <stdexcept>

namespace nvx::invoicing {

namespace {

[[noreturn]] void linhaInvalida(int n)
{
    throw std::runtime_error(QString(u8("Tabela de ICMS inválida na linha ") + QString::number(n)).toStdString());
}

bool estadoValido(const QString& uf)
{
    if (uf.size() != 2)
        return false;
    for (const QChar ch : uf)
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z'))
            return false;
    return true;
}

// A rate of the file: digits with "." as the decimal point, read with the C locale
// so that nothing program-wide is changed.
bool aliquota(const QString& texto, double& valor)
{
    const QString t = texto.trimmed();
    // A comma is refused before any conversion, so "18,00" is an error and is not read as a
    // grouped number.
    if (t.isEmpty() || t.contains(QLatin1Char(',')))
        return false;
    bool ok = false;
    valor = QLocale::c().toDouble(t, &ok);
    return ok && AliquotaICMSValida(valor);
}

} // namespace

bool AliquotaICMSValida(double aliquota)
{
    // A NaN fails both comparisons and an infinity fails one of them, so neither passes even if
    // the conversion accepted the text.
    return aliquota >= 0.0 && aliquota <= 100.0;
}

std::vector<LinhaICMS> LeTabelaICMS(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(u8("Erro ao baixar tabela ICMS.").toStdString());
    const QStringList linhas = fromWindows1252(f.readAll()).split(QLatin1Char('\n'));
    std::vector<LinhaICMS> lidas;
    for (int i = 0; i < linhas.size(); ++i) {
        QString l = linhas.at(i);
        l.remove(QLatin1Char('\r'));
        if (l.trimmed().isEmpty())
            continue;
        LinhaICMS r;
        r.estado = l.left(2).trimmed();
        // "SP18.0012.00" splits into "SP", "18.00" and "12.00". On a line cut short mid() gives an
        // empty text, which aliquota refuses, and anything but blanks after column 12 is refused
        // too. The number reported counts blank lines as well.
        if (!estadoValido(r.estado) || !aliquota(l.mid(2, 5), r.interna) || !aliquota(l.mid(7, 5), r.interestadual)
            || !l.mid(12).trimmed().isEmpty())
            linhaInvalida(i + 1);
        lidas.push_back(r);
    }
    if (lidas.empty())
        linhaInvalida(1);
    return lidas;
}

void AplicaTabelaICMS(db::Connection& c, const std::vector<LinhaICMS>& linhas, const QDate& versao,
                      const std::function<void(int, int)>& progresso)
{
    db::Transaction t(c);
    const int total = int(linhas.size());
    for (int i = 0; i < total; ++i) {
        const LinhaICMS& l = linhas[size_t(i)];
        c.exec(QStringLiteral("update TABICMS set ALIQINT=?, ALIQ=? where CODIGO=?"),
               {l.interna, l.interestadual, l.estado});
        if (progresso)
            progresso(i + 1, total);
    }
    // Abroad is always 4 % both ways, whatever the file says.
    c.exec(QStringLiteral("update TABICMS set ALIQINT=4, ALIQ=4 where CODIGO='EX'"));
    // exec gives the number of rows changed; 0 means that VER_IMPOSTOS is still empty and needs
    // its first row.
    if (c.exec(QStringLiteral("update VER_IMPOSTOS set DTICMS=?"), {versao}) == 0)
        c.exec(QStringLiteral("insert into VER_IMPOSTOS (DTICMS) values (?)"), {versao});
    t.commit();
}

} // namespace nvx::invoicing
