/*
 * Specialises the XML import for lines that must be backed by an earlier movement. Inclusion still
 * runs in the base form, which asks PrecoInclusao for the price and leaves the link in NREGANT,
 * PRUNITANT and STATUS. The overrides here read those columns: Estado words and colours a line,
 * ChecaLinha gives the reason a line blocks the import, and ConfirmaFinal goes through all rows
 * and asks about price differences.
 */
#include "invoicing/xml_import/tfrmimpxmldev.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QPushButton>

namespace nvx::invoicing {

using core::DM;

namespace {

const QColor kLaranja(255, 128, 0);
const QColor kVioleta(172, 89, 255);

} // namespace

TFrmImpXMLDev::TFrmImpXMLDev(QWidget* parent) : TFrmImpXML(parent)
{
    setObjectName(QStringLiteral("FrmImpXMLDev"));
    for (QPushButton* b : {BtnVis, BtnDiv, BtnSubst})
        b->setEnabled(false);
    DM->AuxPed.enableControls();
}

// The order of the tests sets the priority: a missing product, a missing link, a different price,
// then STATUS 1. A line with prunitant 30 and status 1 is therefore shown as a price difference.
TFrmImpXML::EstadoLinha TFrmImpXMLDev::Estado(const QString& nbook, int nregant, double prunitant, int status) const
{
    if (nbook.isEmpty() || nbook == QLatin1String("DUPLIC"))
        return TFrmImpXML::Estado(nbook, nregant, prunitant, status);
    if (nregant == 0)
        return {QStringLiteral("Produto sem exame"), QColor(Qt::blue), {}, {}};
    if (prunitant > 0)
        return {QStringLiteral("Preço diferente do exame"), kLaranja,
                QStringLiteral("Preço unitário no exame: ") + formatMoney(prunitant, 2), kLaranja};
    if (status == 1)
        return {QStringLiteral("Exame diferente"), kVioleta,
                QStringLiteral("Produto tem exame, mas não consta ou a quantidade é maior na nota referenciada"),
                QColor(Qt::black)};
    return {QStringLiteral("Produto com exame"), QColor(Qt::black), {}, {}};
}

void TFrmImpXMLDev::GridDblClick()
{
    BtnPesqClick();
}

// The base form stores this as PRUNIT and compares it with PRUNITANT, so the difference is
// measured on the price before discount.
double TFrmImpXMLDev::PrecoInclusao() const
{
    return DM->AuxPed[QStringLiteral("PRLISTA")].asFloat();
}

// Judges the current row only; an empty text lets it pass. A different price does not block the
// line, as ConfirmaFinal asks about it.
QString TFrmImpXMLDev::ChecaLinha() const
{
    db::DataSet& ap = DM->AuxPed;
    const QString nbook = ap[QStringLiteral("NBOOK")].asString().trimmed();
    if (nbook.isEmpty() || nbook == QLatin1String("DUPLIC"))
        return QStringLiteral(
            "Existem produtos que não constam no cadastro ou estão duplicados.\rCorrija antes de continuar");
    if (ap[QStringLiteral("NREGANT")].asInteger() == 0)
        return QStringLiteral("Existem produtos sem Exame/Consignação.\rA importação do XML não pode ser feita.");
    if (ap[QStringLiteral("STATUS")].asInteger() == 1)
        return QStringLiteral(
            "Existem produtos com exame, mas com quantidade maior que a referenciada.\rA importação do XML não pode ser "
            "feita.");
    return QString();
}

// Recomputes both flags from all rows and leaves AuxPed past the last one. A row with a price
// difference does not count for vSemNotaReferenciada, and only the price flag raises the question.
bool TFrmImpXMLDev::ConfirmaFinal()
{
    // The price difference is found in the rows themselves, wherever it is.
    db::DataSet& ap = DM->AuxPed;
    vPrecoDiferente = false;
    vSemNotaReferenciada = false;
    for (ap.first(); !ap.eof(); ap.next()) {
        if (ap[QStringLiteral("NREGANT")].asInteger() == 0)
            continue;
        if (ap[QStringLiteral("PRUNITANT")].asFloat() > 0)
            vPrecoDiferente = true;
        else if (ap[QStringLiteral("STATUS")].asInteger() == 1)
            vSemNotaReferenciada = true;
    }
    if (!vPrecoDiferente)
        return true;
    return ui::ui().message(QStringLiteral("Atenção!"),
                            QStringLiteral("Existem valores diferentes do exame na nota, deseja continuar mesmo assim?"),
                            ui::Icon::Question, ui::Yes | ui::No)
           == ui::Yes;
}

} // namespace nvx::invoicing
