/*
 * Applies one discount to the whole list held in DM->AuxLista, typed either as a percentage or as
 * an amount. Prepara fills both fields from the caller's totals, and leaving either field
 * recomputes the other one and the discounted total. The rows stay untouched until BtnOKClick,
 * which derives each PRUNIT from PRLISTA again and leaves the summed total in vTotalProd for the
 * caller.
 */
#include "consignment/schools/tfrmdesclista.h"
#include "consignment/schools/entradalista.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace nvx::consignment {

using nvx::core::DM;

namespace {

// Fixed decimals with a comma and no thousands separator: 12.5 with four places gives 12,5000.
QString texto(double v, int casas) { return QString::number(v, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(',')); }

double quatroCasas(double v) { return std::round(v * 10000.0) / 10000.0; }

} // namespace

TFrmDescLista::TFrmDescLista(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmDescLista"));
    setWindowTitle(QStringLiteral("Desconto Geral"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    LblTotal = nvx::core::CriaRotulo(this, "LblTotal");
    DescPerc = new QLineEdit(this);
    DescPerc->setObjectName(QStringLiteral("DescPerc"));
    DescVl = new QLineEdit(this);
    DescVl->setObjectName(QStringLiteral("DescVl"));
    LblTotalDesc = nvx::core::CriaRotulo(this, "LblTotalDesc");
    form->addRow(QStringLiteral("Total:"), LblTotal);
    form->addRow(QStringLiteral("Desconto %:"), DescPerc);
    form->addRow(QStringLiteral("Desconto $:"), DescVl);
    form->addRow(QStringLiteral("Total c/ Desconto:"), LblTotalDesc);
    lay->addLayout(form);
    auto* botoes = new QHBoxLayout;
    BtnOK = nvx::core::CriaBotao(this, "BtnOK", "&OK");
    BtnCancelar = nvx::core::CriaBotao(this, "BtnCancelar", "&Cancelar");
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    lay->addLayout(botoes);
    connect(DescPerc, &QLineEdit::editingFinished, this, [this] { SaiDescPerc(); });
    connect(DescVl, &QLineEdit::editingFinished, this, [this] { SaiDescVl(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(nvx::ui::mrCancel); });
}

void TFrmDescLista::Prepara()
{
    LblTotal->setText(Bib::FormataNumero("###,##0.00", vTotalLista));
    // A list total of zero would divide by zero, so it shows no discount. With a list total of
    // 200,00 and a current total of 180,00 the fields open with 10,0000 and 20,00.
    const double perc = vTotalLista != 0 ? (1 - vTotalProd / vTotalLista) * 100 : 0;
    DescPerc->setText(texto(perc, 4));
    DescVl->setText(texto(vTotalLista - vTotalProd, 2));
    LblTotalDesc->setText(Bib::FormataNumero("###,##0.00", vTotalProd));
}

bool TFrmDescLista::le(QLineEdit* campo, double& v)
{
    return NumeroDigitado(campo, v);
}

// Writes both fields from one pair so that they agree. setText does not emit editingFinished, so
// this does not call the SaiDesc handlers again.
void TFrmDescLista::mostra(double perc, double valor)
{
    DescPerc->setText(texto(perc, 4));
    DescVl->setText(texto(valor, 2));
    LblTotalDesc->setText(Bib::FormataNumero("###,##0.00", vTotalLista - valor));
}

void TFrmDescLista::SaiDescPerc()
{
    double perc = 0;
    if (!le(DescPerc, perc))
        return;
    if (perc <= 0)
        mostra(0, 0);
    else
        mostra(perc, perc * vTotalLista / 100);
}

void TFrmDescLista::SaiDescVl()
{
    double valor = 0;
    if (!le(DescVl, valor))
        return;
    // A zero list total has no percentage to derive, so it resets like a non-positive amount.
    // Typing 15,00 on a total of 200,00 shows 7,5000 % and 185,00.
    if (valor <= 0 || vTotalLista == 0)
        mostra(0, 0);
    else
        mostra(valor / vTotalLista * 100, valor);
}

void TFrmDescLista::BtnOKClick()
{
    double perc = 0, valor = 0;
    if (!le(DescPerc, perc) || !le(DescVl, valor))
        return;
    // A result within half a cent of the current total counts as no change: the prices are left
    // alone and the caller sees a cancel.
    if (std::fabs((vTotalLista - valor) - vTotalProd) < 0.005) {
        setModalResult(nvx::ui::mrCancel);
        return;
    }
    // The percentage drives the prices: the new total is the rows' own sum.
    db::DataSet& a = DM->AuxLista;
    double total = 0;
    for (a.first(); !a.eof(); a.next()) {
        a.edit();
        // Starts from the list price, not the current PRUNIT, so a second discount replaces the
        // first instead of compounding. At 7,5 % a list price of 49,90 becomes 46,1575.
        a[QStringLiteral("PRUNIT")] = quatroCasas(a[QStringLiteral("PRLISTA")].asFloat() * (1 - perc / 100));
        a.post();
        total += a[QStringLiteral("VALOR")].asFloat();
    }
    vTotalProd = quatroCasas(total);
    a.first();
    setModalResult(nvx::ui::mrOk);
}

} // namespace nvx::consignment
