/*
 * Copies the complement fields of the header buffer into a modal dialog and, after OK, writes them
 * back in one edit and post. Amounts go through MostraValor and ValorCampo, so an untouched amount
 * returns with its exact value and not the two decimals shown. The invoice total is adjusted by
 * the difference in expenses, not summed again from the items.
 */
#include "sales/complementonf.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/base/currency.h"
#include "platform/ui/form.h"
#include "sales/camposnumericos.h"
#include "sales/pedido/telapedido.h"
#include "sales/tfrmcompl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace nvx::sales {

using core::DM;

void EditaComplementoNF()
{
    db::DataSet& cab = DM->AuxCtr;
    const auto texto = [&](const char* c) { return cab[QString::fromLatin1(c)].asString(); };
    const bool cliente = core::contexto().vTipoCF == QLatin1String("CL");
    TFrmCompl f(TelaPedidoAberta());
    f.Transp.box->setCurrentText(texto("TRANSP").trimmed());
    // FRETECTA counts from 1 and the box from 0: "2" selects index 1, while a blank converts to 0
    // and gives -1, no selection.
    f.FreteCta->setCurrentIndex(texto("FRETECTA").trimmed().toInt() - 1);
    MostraValor(f.Vlfrete, cab[QStringLiteral("VLFRETE")].asFloat(), 2);
    MostraValor(f.VlSeguro, cab[QStringLiteral("VLSEG")].asFloat(), 2);
    MostraValor(f.VlAcess, cab[QStringLiteral("VLACESS")].asFloat(), 2);
    f.Qtde->setText(cab[QStringLiteral("QTCOMPL")].isNull() ? QString() : texto("QTCOMPL"));
    f.Especie->setText(texto("ESPECIE"));
    f.Peso->setText(texto("PESO"));
    f.PLiq->setText(texto("PLIQ"));
    f.Rastreamento->setText(texto("RASTREAMENTO"));
    if (cliente)
        f.NPEDCLI->setText(texto("NPEDCLI"));
    f.MemoObs->setPlainText(texto("OBSNF"));
    if (f.showModal() != ui::mrOk)
        return;

    const Currency frete = Currency::fromDouble(ValorCampo(f.Vlfrete));
    const Currency seguro = Currency::fromDouble(ValorCampo(f.VlSeguro));
    const Currency acessorias = Currency::fromDouble(ValorCampo(f.VlAcess));
    // The new sum replaces the earlier expenses in the total: with TOTALNF 110, TOTALOUTROS 10 and
    // new expenses of 15, the total becomes 115. Both fields must be read before they are
    // overwritten below; storing the new TOTALOUTROS lets a second edit replace these expenses
    // instead of adding to them.
    const Currency outros = frete + seguro + acessorias;
    // The buffer's total stays unrounded: only the expenses change in it.
    const double total = cab[QStringLiteral("TOTALNF")].asFloat() - cab[QStringLiteral("TOTALOUTROS")].asFloat()
        + outros.toDouble();
    cab.edit();
    cab[QStringLiteral("TRANSP")] = f.Transp.box->currentText().trimmed();
    cab[QStringLiteral("VLFRETE")] = frete.toDouble();
    cab[QStringLiteral("VLSEG")] = seguro.toDouble();
    cab[QStringLiteral("VLACESS")] = acessorias.toDouble();
    // With nothing selected the earlier FRETECTA stays.
    if (f.FreteCta->currentIndex() >= 0)
        cab[QStringLiteral("FRETECTA")] = QString::number(f.FreteCta->currentIndex() + 1);
    // A blank or non-numeric count is stored as 0.
    cab[QStringLiteral("QTCOMPL")] = f.Qtde->text().trimmed().toInt();
    cab[QStringLiteral("ESPECIE")] = f.Especie->text();
    cab[QStringLiteral("PESO")] = f.Peso->text();
    cab[QStringLiteral("PLIQ")] = f.PLiq->text();
    cab[QStringLiteral("RASTREAMENTO")] = f.Rastreamento->text();
    // For a party other than a customer the field was not filled from the buffer, and an empty
    // text is stored.
    cab[QStringLiteral("NPEDCLI")] = cliente ? f.NPEDCLI->text() : QString();
    cab[QStringLiteral("OBSNF")] = f.MemoObs->toPlainText();
    cab[QStringLiteral("TOTALOUTROS")] = outros.toDouble();
    cab[QStringLiteral("TOTALNF")] = total;
    cab.post();
}

} // namespace nvx::sales
