/*
 * Spreads one discount over the items of an export invoice. Percent and amount are two views of
 * the same discount against a fixed list total: leaving one field rewrites the other and the
 * discounted total. OK applies the percent to the rows of DM->AuxPed and collects their new sum in
 * NovoTotal, which can differ by cents from the total on screen because the rows are rounded one
 * by one.
 */
#include "invoicing/export_invoices/tfrmdescinv.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/camposnumericos.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::invoicing {

using core::DM;

TFrmDescInv::TFrmDescInv(double totalLista, double total, QWidget* parent)
    : TFrmPerg(parent), totalLista_(totalLista), total_(total)
{
    setObjectName(QStringLiteral("FrmDescInv"));
    setWindowTitle(QStringLiteral("Desconto Geral"));
    auto* corpo = new QWidget(this);
    auto* f = new QFormLayout(corpo);
    LblTotalLista = core::CriaRotulo(corpo, "LblTotalLista");
    f->addRow(QStringLiteral("Total:"), LblTotalLista);
    DescPerc = sales::CriaCampoNumero(corpo, "DescPerc");
    f->addRow(QStringLiteral("Desconto %:"), DescPerc);
    DescVl = sales::CriaCampoNumero(corpo, "DescVl");
    f->addRow(QStringLiteral("Desconto $:"), DescVl);
    LblTotal = core::CriaRotulo(corpo, "LblTotal");
    f->addRow(QStringLiteral("Total c/ Desconto:"), LblTotal);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    connect(DescPerc, &QLineEdit::editingFinished, this, [this] { DescPercExit(); });
    connect(DescVl, &QLineEdit::editingFinished, this, [this] { DescvlExit(); });
    LblTotalLista->setText(formatMoney(totalLista_, 2));
    // The opening discount is deduced from the two totals: list 1000 and total 900 show 10% and
    // 100.00.
    sales::MostraValor(DescPerc, (1 - total_ / totalLista_) * 100, 4);
    sales::MostraValor(DescVl, totalLista_ - total_, 2);
    LblTotal->setText(formatMoney(total_, 2));
}

void TFrmDescInv::DescPercExit()
{
    // With a list total of 800, 12.5% gives an amount of 100.00 and a total of 700.00.
    const double valor = sales::ValorCampo(DescPerc) * totalLista_ / 100;
    sales::MostraValor(DescVl, valor, 2);
    LblTotal->setText(formatMoney(totalLista_ - valor, 2));
}

void TFrmDescInv::DescvlExit()
{
    const double valor = sales::ValorCampo(DescVl);
    sales::MostraValor(DescPerc, valor / totalLista_ * 100, 4);
    LblTotal->setText(formatMoney(totalLista_ - valor, 2));
}

void TFrmDescInv::BtnOKClick()
{
    // Comparing the formatted texts makes differences that vanish at two decimals count as no
    // change. The window then closes as cancelled, so the rows keep their prices and the caller
    // sees nothing to update.
    if (formatMoney(totalLista_ - sales::ValorCampo(DescVl), 2) == formatMoney(total_, 2)) {
        setModalResult(ui::mrCancel);
        return;
    }
    // The rows take the percent, so a typed amount reaches them through the percent that
    // DescvlExit wrote, with the decimals shown there.
    const double perc = sales::ValorCampo(DescPerc);
    db::DataSet& b = DM->AuxPed;
    NovoTotal = 0;
    for (b.first(); !b.eof(); b.next()) {
        b.edit();
        // Starting from the list price replaces earlier item discounts and keeps repeated use from
        // compounding. List 19.99 at 10% gives 17.9910, and 3 units then give 53.973, stored as
        // 53.97.
        b[QStringLiteral("PRUNIT")] = Bib::Arredonda(-4, b[QStringLiteral("PRLISTA")].asFloat() * (1 - perc / 100));
        b[QStringLiteral("DESCONTO")] = perc;
        b[QStringLiteral("VALOR")] =
            Bib::Arredonda(-2, b[QStringLiteral("QTDE")].asInteger() * b[QStringLiteral("PRUNIT")].asFloat());
        b.post();
        // Adds the stored, rounded value, so NovoTotal agrees with the sum of the rows.
        NovoTotal += b[QStringLiteral("VALOR")].asFloat();
    }
    b.first();
    setModalResult(ui::mrOk);
}

} // namespace nvx::invoicing
