#pragma once
#include "fiscal/nfe_model/tdatetime.h"

#include <QString>

// The time-zone setting of the fiscal documents, its one shared instance, and
// the offsets written into documents and messages.
namespace nvx::nfe {

enum TTimeZoneModoDeteccao { tzSistema };

class TTimeZoneConf {
public:
    TTimeZoneModoDeteccao ModoDeteccao = tzSistema;
    QString TimeZoneStr;

    void Assign(const TTimeZoneConf& outra)
    {
        ModoDeteccao = outra.ModoDeteccao;
        TimeZoneStr = outra.TimeZoneStr;
    }
};

// The instance shared by the whole program (created on first use), which each
// document or message written overwrites from its component's setting.
TTimeZoneConf& TimeZoneConfGlobal();

// The system's offset from UTC now, from the tz database ("-03:00", "+05:30").
QString FusoHorarioSistema();
// The offset written for a state and date: with the system's setting, the
// system's current offset.
QString ObterFusoHorario(const QString& uf, TDateTime data);
// True when the state's time zone observes daylight saving at that local moment.
bool HorarioVeraoUF(const QString& uf, TDateTime dataHora);

} // namespace nvx::nfe
