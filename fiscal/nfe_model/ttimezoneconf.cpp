/*
 * Gives the UTC offset to write into documents and tells whether a state was on daylight saving at
 * a given moment. The offset comes from the machine's own zone, while the daylight answer goes
 * from the state through a fixed table to a tz zone, whose rules Qt then applies.
 */
#include "fiscal/nfe_model/ttimezoneconf.h"

#include <QTimeZone>

namespace nvx::nfe {

namespace {

// The tz zone of each state (its capital's).
const char* zonaDaUF(const QString& uf)
{
    static const struct {
        const char* uf;
        const char* zona;
    } Zonas[] = {
        {"AC", "America/Rio_Branco"}, {"AL", "America/Maceio"},      {"AP", "America/Belem"},
        {"AM", "America/Manaus"},     {"BA", "America/Bahia"},       {"CE", "America/Fortaleza"},
        {"DF", "America/Sao_Paulo"},  {"ES", "America/Sao_Paulo"},   {"GO", "America/Sao_Paulo"},
        {"MA", "America/Fortaleza"},  {"MT", "America/Cuiaba"},      {"MS", "America/Campo_Grande"},
        {"MG", "America/Sao_Paulo"},  {"PA", "America/Belem"},       {"PB", "America/Fortaleza"},
        {"PR", "America/Sao_Paulo"},  {"PE", "America/Recife"},      {"PI", "America/Fortaleza"},
        {"RJ", "America/Sao_Paulo"},  {"RN", "America/Fortaleza"},   {"RS", "America/Sao_Paulo"},
        {"RO", "America/Porto_Velho"}, {"RR", "America/Boa_Vista"},  {"SC", "America/Sao_Paulo"},
        {"SP", "America/Sao_Paulo"},  {"SE", "America/Maceio"},      {"TO", "America/Araguaina"},
    };
    for (const auto& z : Zonas)
        if (uf == QLatin1StringView(z.uf))
            return z.zona;
    return nullptr;
}

} // namespace

TTimeZoneConf& TimeZoneConfGlobal()
{
    static TTimeZoneConf conf;
    return conf;
}

QString FusoHorarioSistema()
{
    const int segundos = QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::currentDateTimeUtc());
    // The sign is set aside so that division and remainder work on a positive number: -12600
    // seconds gives 210 minutes, hence 3 and 30, written "-03:30".
    const int minutos = qAbs(segundos) / 60;
    return (segundos < 0 ? u'-' : u'+') + QString::number(minutos / 60).rightJustified(2, u'0') + u':'
           + QString::number(minutos % 60).rightJustified(2, u'0');
}

QString ObterFusoHorario(const QString& uf, TDateTime data)
{
    return FusoHorarioSistema();
}

bool HorarioVeraoUF(const QString& uf, TDateTime dataHora)
{
    // Blanks around the abbreviation and lower case are accepted; one outside the table, such as
    // EX, counts as having no daylight saving.
    const char* zona = zonaDaUF(uf.trimmed().toUpper());
    if (!zona)
        return false;
    const QTimeZone tz{QByteArray(zona)};
    if (!tz.isValid())
        return false;
    // The date and time are read as wall-clock time in the state's zone, not in the machine's.
    return tz.isDaylightTime(QDateTime(dataHora.date(), dataHora.time(), tz));
}

} // namespace nvx::nfe
