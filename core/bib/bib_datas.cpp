/*
 * Works out working days, instalment due dates and dates typed as text. A due date is found by
 * closing the period the payment code asks for, adding the instalment's days and, for forms other
 * than "BR", moving past weekends and holidays. Holidays come from a query shared through the data
 * module, opened at first need and not closed here. Typed text is read in the field order of the
 * program's date format, and a failed parse leaves the caller's date untouched.
 */
#include "core/bib/bib_datas.h"
#include <QLocale>

#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"

using nvx::core::DM;
using nvx::core::principal;

namespace Bib {

namespace {

bool ehFeriado(const QDate& data)
{
    // Without a data module no day counts as a holiday, so only weekends are skipped.
    if (!DM)
        return false;
    nvx::db::Query& feriados = DM->Feriados;
    if (!feriados.active())
        feriados.open();
    // A lookup, not a locate: the holiday screen may be positioned on its own row.
    return !nvx::db::Field::isBlank(
        feriados.lookup(QStringLiteral("DTFERIADO"), {data}, QStringLiteral("DTFERIADO")));
}

QDate ultimoDiaDoMes(const QDate& data)
{
    return QDate(data.year(), data.month(), data.daysInMonth());
}

// Only digits, at most four of them.
bool numeroDeData(QStringView parte, int* valor)
{
    // Four digits keep the value at 9999 or less, so the accumulation below cannot overflow.
    if (parte.isEmpty() || parte.size() > 4)
        return false;
    int v = 0;
    for (QChar c : parte) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    *valor = v;
    return true;
}

} // namespace

QDateTime DataHoraServidor()
{
    if (auto& relogio = principal().fDataHoraServidor)
        return relogio->pegaDataHora();
    return nvx::core::TDataHoraServidor(DM->connection()).pegaDataHora();
}

QString DiaDaSemana(const QDate& data)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return data.isValid() ? br.dayName(data.dayOfWeek(), QLocale::LongFormat) : QString();
}

QString MesIngles(const QDate& data)
{
    static const char* const meses[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    if (!data.isValid())
        return QString();
    return QString::fromLatin1(meses[data.month() - 1]);
}

QDate ProximoDiaUtil(const QDate& data)
{
    QDate d = data;
    // The weekend tests come first, so a Saturday or Sunday costs no holiday lookup. Each day
    // reached is tested again: a Saturday before a holiday Monday leads to Tuesday, unless that is
    // a holiday too.
    while (d.isValid() && (d.dayOfWeek() == Qt::Saturday || d.dayOfWeek() == Qt::Sunday || ehFeriado(d)))
        d = d.addDays(1);
    return d;
}

QDate MontaData(int dia, int mes, int ano)
{
    // Month 14 of 2024 becomes month 2 of 2025.
    if (mes > 12 && mes <= 24) {
        mes -= 12;
        ++ano;
    }
    if (mes < 1 || mes > 12)
        return QDate();
    // For 31/02/2025 the days 31, 30 and 29 fail and 28 is returned.
    for (; dia >= 1; --dia) {
        const QDate d(ano, mes, dia);
        if (d.isValid())
            return d;
    }
    return QDate();
}

QDate CalculaVencimento(const QString& codigo, const QString& formaPagamento, int parcela, const QDate& base)
{
    QDate fechamento = base;
    const QChar regra = codigo.size() >= 2 ? codigo.at(1) : QChar();
    // Qt numbers Monday 1 and Sunday 7, so a Wednesday base moves 7 - 3 = 4 days and a Sunday base
    // stays.
    if (regra == QLatin1Char('S'))
        fechamento = base.addDays((Qt::Sunday - base.dayOfWeek()) % 7);
    else if (regra == QLatin1Char('Q'))
        fechamento = base.day() <= 15 ? QDate(base.year(), base.month(), 15) : ultimoDiaDoMes(base);
    else if (regra == QLatin1Char('M'))
        fechamento = ultimoDiaDoMes(base);

    // Instalment 1 reads from index 2, instalment 2 from index 5. With code "0M030060" and base
    // 10/01/2025, instalment 1 closes on 31/01, adds 30 days and gives 02/03/2025, a Sunday, which
    // "BR" keeps and other forms move forward.
    const int dias = ConverteInteiro(codigo.mid(qMax(0, 3 * parcela - 1), 3).trimmed());
    const QDate vencimento = fechamento.addDays(dias);
    // A boleto may fall due on a weekend or a holiday; the bank moves it itself.
    if (formaPagamento == QLatin1String("BR"))
        return vencimento;
    return ProximoDiaUtil(vencimento);
}

bool TentaConverteData(const QString& texto, QDate* data)
{
    // The order of day, month and year and the separator, from the program's format.
    const QString formato = nvx::formatSettings().shortDateFormat;
    QString ordem;
    QChar separador = QLatin1Char('/');
    bool temSeparador = false;
    for (QChar c : formato) {
        const QChar l = c.toLower();
        if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y')) {
            // Each letter counts once, at its first place, so "dd/mm/yyyy" gives the order "dmy".
            if (!ordem.contains(l))
                ordem += l;
        } else if (!temSeparador) {
            separador = c;
            temSeparador = true;
        }
    }
    if (ordem.size() != 3)
        ordem = QStringLiteral("dmy");

    const QList<QStringView> partes = QStringView(texto).trimmed().split(separador);
    if (partes.size() != 2 && partes.size() != 3)
        return false;
    const int anoAtual = QDate::currentDate().year();
    int dia = 0, mes = 0, ano = anoAtual;
    qsizetype p = 0;
    for (QChar campo : ordem) {
        // A text of two parts skips the year without using up a part, so both parts still line up
        // with day and month.
        if (campo == QLatin1Char('y') && partes.size() == 2)
            continue;
        const QStringView parte = partes.at(p++);
        int v = 0;
        if (!numeroDeData(parte, &v))
            return false;
        if (campo == QLatin1Char('d')) {
            dia = v;
        } else if (campo == QLatin1Char('m')) {
            mes = v;
        } else {
            ano = v;
            if (parte.size() <= 2) {
                // With 2025 as the current year the window starts at 1975: 75 gives 1975, while 74
                // gives 1974, which lies before the start and becomes 2074.
                const int inicioJanela = anoAtual - 50;
                ano += inicioJanela / 100 * 100;
                if (ano < inicioJanela)
                    ano += 100;
            }
        }
    }
    const QDate d(ano, mes, dia);
    if (!d.isValid())
        return false;
    if (data)
        *data = d;
    return true;
}

bool DataDigitadaCompleta(const QString& texto, QDate* data)
{
    // Counting digits first stops "31/12/2", which would otherwise already parse with a one-digit
    // year.
    int digitos = 0;
    for (QChar c : texto)
        digitos += c.isDigit() ? 1 : 0;
    return digitos == 6 && TentaConverteData(texto, data);
}

} // namespace Bib
