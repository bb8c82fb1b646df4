/*
 * Carries the inputs of the instalment dialog to and from a generic form preset. preset() and
 * dePreset() mirror each other and must use the same component and property pairs, or a value is
 * lost on the way; AbreFatPos sends the preset and reduces the answer to yes or no.
 */
#include "receivables/entradafatpos.h"

namespace nvx::receivables {

namespace {
const QString kTela = QStringLiteral("TFrmFatPos");
}

core::PresetTela EntradaFatPos::preset() const
{
    return {kTela,
            {{QString(), QStringLiteral("Caption"), titulo},
             {QString(), QStringLiteral("Valor"), QVariant::fromValue(total.raw())},
             {QString(), QStringLiteral("vNped"), nped},
             {QStringLiteral("LblValor"), QStringLiteral("Caption"), rotuloValor},
             {QStringLiteral("JUROS"), QStringLiteral("Visible"), mostraDias},
             {QString(), QStringLiteral("AbreParcelasVazias()"), parcelasVazias}}};
}

EntradaFatPos EntradaFatPos::dePreset(const core::PresetTela& p)
{
    EntradaFatPos e;
    e.titulo = p.valor(QString(), QStringLiteral("Caption")).toString();
    // The raw integer travels instead of a decimal, so nothing is rounded.
    e.total = Currency::fromRaw(p.valor(QString(), QStringLiteral("Valor")).toLongLong());
    e.nped = p.valor(QString(), QStringLiteral("vNped")).toInt();
    e.rotuloValor = p.valor(QStringLiteral("LblValor"), QStringLiteral("Caption")).toString();
    const QVariant dias = p.valor(QStringLiteral("JUROS"), QStringLiteral("Visible"));
    // A preset that does not mention the day count leaves the column visible.
    e.mostraDias = !dias.isValid() || dias.toBool();
    e.parcelasVazias = p.valor(QString(), QStringLiteral("AbreParcelasVazias()")).toBool();
    return e;
}

bool AbreFatPos(const EntradaFatPos& entrada, QWidget* parent)
{
    return !core::escolheEmTela(entrada.preset(), parent, QStringLiteral("BtnAcordoClick")).isEmpty();
}

} // namespace nvx::receivables
