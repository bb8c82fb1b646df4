/*
 * Collects the complementary data of an invoice in one form layout and validates the weights
 * before it lets the dialog close with OK. The weight rule lives in ChecaPeso, which runs both
 * when a weight field is left and again on OK. The net weight can also be filled from the order
 * screen, whose calculation hands its result over through the header buffer DM->AuxCtr.
 */
#include "sales/tfrmcompl.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include "sales/camposdialogo.h"
#include "core/principal/contextooperacao.h"
#include "platform/base/currency.h"
#include "sales/camposnumericos.h"
#include "sales/pedido/telapedido.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace nvx::sales {

using core::DM;

TFrmCompl::TFrmCompl(TelaPedido* pedido, QWidget* parent) : TFrmPerg(parent), pedido_(pedido)
{
    setObjectName(QStringLiteral("FrmCompl"));
    setWindowTitle(QStringLiteral("Complemento da Nota Fiscal"));
    QFormLayout* form = FormularioDialogo(*this);
    Transp.cria(this, form);
    Vlfrete = CriaCampoNumero(this, "Vlfrete");
    form->addRow(QStringLiteral("Valor Frete:"), Vlfrete);
    VlSeguro = CriaCampoNumero(this, "VlSeguro");
    form->addRow(QStringLiteral("Valor Seguro:"), VlSeguro);
    VlAcess = CriaCampoNumero(this, "VlAcess");
    form->addRow(QStringLiteral("Desp Acessórias:"), VlAcess);
    Especie = LinhaDialogo(this, "Especie", 20);
    form->addRow(QStringLiteral("Espécie:"), Especie);
    Qtde = LinhaDialogo(this, "Qtde", 6);
    form->addRow(QStringLiteral("Qtde:"), Qtde);
    Peso = LinhaDialogo(this, "Peso", 15);
    form->addRow(QStringLiteral("Peso Br:"), Peso);
    PLiq = LinhaDialogo(this, "PLiq", 15);
    BtnPLiq = core::CriaBotao(this, "BtnPLiq", "&P", 0, "Calcula o peso líquido");
    BtnPLiq->setEnabled(pedido_ != nullptr);
    auto* h = new QHBoxLayout;
    h->addWidget(PLiq);
    h->addWidget(BtnPLiq);
    form->addRow(QStringLiteral("P.Liq (Kg):"), h);
    Rastreamento = LinhaDialogo(this, "Rastreamento", 40);
    form->addRow(QStringLiteral("Rastreamento:"), Rastreamento);
    NPEDCLI = LinhaDialogo(this, "NPEDCLI", 15);
    form->addRow(QStringLiteral("Número do Pedido Cliente"), NPEDCLI);
    // The customer's order number makes sense just for a party of type "CL"; for other types both
    // the field and its label are disabled.
    const bool cliente = core::contexto().vTipoCF == QLatin1String("CL");
    NPEDCLI->setEnabled(cliente);
    if (QWidget* l = form->labelForField(NPEDCLI))
        l->setEnabled(cliente);
    FreteCta = new QComboBox(this);
    FreteCta->setObjectName(QStringLiteral("FreteCta"));
    FreteCta->addItems({QStringLiteral("Emitente"), QStringLiteral("Destinatário"), QStringLiteral("Terceiros"),
                        QStringLiteral("Sem Frete")});
    form->addRow(QStringLiteral("Frete por conta:"), FreteCta);
    MemoObs = new QPlainTextEdit(this);
    MemoObs->setObjectName(QStringLiteral("MemoObs"));
    form->addRow(QStringLiteral("Observações:"), MemoObs);

    connect(BtnPLiq, &QPushButton::clicked, this, [this] {
        // CalcPesoLiq reports success by its return value and the weight is then read from PLIQ in
        // DM->AuxCtr; on false the typed weight stays.
        if (pedido_ && pedido_->CalcPesoLiq())
            PLiq->setText(DM->AuxCtr[QStringLiteral("PLIQ")].asString());
    });
    for (QLineEdit* e : {Peso, PLiq})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // Focus has already moved when editingFinished arrives, so leaving for the cancel
            // button skips the check and a bad weight cannot hold the user in the dialog.
            if (focusWidget() != BtnCancelar)
                ChecaPeso(e);
        });
}

void TFrmCompl::formShow()
{
    // The caller fills the fields after construction, so the carrier's name is brought up to date
    // at the moment of showing.
    Transp.mostraNome();
}

bool TFrmCompl::LePeso(const QString& texto, double* valor)
{
    Currency c;
    // On failure `valor` is left untouched, so callers must test the result before using it.
    if (!Currency::parse(texto.trimmed(), &c))
        return false;
    *valor = c.toDouble();
    return true;
}

bool TFrmCompl::ChecaPeso(QLineEdit* campo)
{
    double v = 0;
    // The tests run from cheapest to strictest: an empty weight passes, any text passes unless the
    // company record is open with NFE set, and then the text must parse. The parsed number itself
    // is not used.
    if (campo->text().trimmed().isEmpty() || !(DM->Empr.active() && DM->Empr[QStringLiteral("NFE")].asBoolean())
        || LePeso(campo->text(), &v))
        return true;
    ui::showMessage(QStringLiteral("Digite apenas números neste campo"));
    campo->setFocus();
    return false;
}

void TFrmCompl::BtnOKClick()
{
    // Repeated here because a field may still hold a refused text after its message. The first bad
    // field ends the check, so one message is shown at a time.
    if (!ChecaPeso(Peso) || !ChecaPeso(PLiq))
        return;
    // A weight in either field requires a carrier: gross "12,5" with no carrier chosen is refused,
    // while two empty weights pass without one.
    const bool comPeso = !Peso->text().trimmed().isEmpty() || !PLiq->text().trimmed().isEmpty();
    if (comPeso && Transp.box->currentText().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione a transportadora!"));
        return;
    }
    setModalResult(ui::mrOk);
}

} // namespace nvx::sales
