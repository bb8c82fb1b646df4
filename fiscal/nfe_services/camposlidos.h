#pragma once
// Typed reads of the current group of a reader, as the service replies and the
// event files use them: absent fields read empty, zero or the zero date-time.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tleitor.h"

#include <QString>

namespace nvx::nfe::lidos {

inline QString Texto(const TLeitor& l, const char* tag)
{
    return l.rCampo(tcStr, QLatin1StringView(tag)).toString();
}
inline int Inteiro(const TLeitor& l, const char* tag)
{
    return l.rCampo(tcInt, QLatin1StringView(tag)).toInt();
}
inline double Decimal(const TLeitor& l, const char* tag, TdfTipoCampo tipo = tcDe2)
{
    return l.rCampo(tipo, QLatin1StringView(tag)).toDouble();
}
// A date and time with or without a zone suffix, read as the local time written.
inline TDateTime DataHora(const TLeitor& l, const char* tag)
{
    return TDateTime(l.rCampo(tcDatHor, QLatin1StringView(tag)).toDouble());
}
inline TdfTipoAmbiente Ambiente(const TLeitor& l, const char* tag = "tpAmb")
{
    bool ok = false;
    const TdfTipoAmbiente a = TextoParaTipoAmbiente(ok, Texto(l, tag));
    return ok ? a : taProducao;
}
inline QString Atributo(const TLeitor& l, const char* nome, const char* tag = nullptr)
{
    return l.rAtributo(QLatin1String(nome) + u'=', tag ? QString::fromLatin1(tag) : QString());
}

} // namespace nvx::nfe::lidos
