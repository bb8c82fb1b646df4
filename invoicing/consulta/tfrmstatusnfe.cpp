/*
 * Asks whether the electronic invoice service is in operation for the kind picked by radio button,
 * and shows the answer in a message. The dialog reaches the service only through two functions in
 * one shared static record, which other code can replace; until then they call RotinaNFeAusente.
 * Each click on OK configures the service first and then asks its status, with the same kind code.
 */
#include "invoicing/consulta/tfrmstatusnfe.h"
#include "core/sistema/ampulheta.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nvx::invoicing {

TFrmStatusNFe::Servicos& TFrmStatusNFe::servicos()
{
    // Built on the first call and returned by reference, so a routine assigned here serves every
    // later dialog.
    static Servicos s{[](const QString&, const QString&, const QDate&) { RotinaNFeAusente("ConfiguraNFe"); },
                      [](const QString&) -> bool { RotinaNFeAusente("StatusServicoNFe"); }};
    return s;
}

TFrmStatusNFe::TFrmStatusNFe(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmStatusNFe"));
    setWindowTitle(u8("Consulta Status de Serviço "));
    TpNF = new QGroupBox(QStringLiteral("Consultar"), this);
    TpNF->setObjectName(QStringLiteral("TpNF"));
    TpNFGrupo = new QButtonGroup(this);
    auto* l = new QVBoxLayout(TpNF);
    const char* const itens[] = {"Nota Fiscal Eletrônica (NFe)", "Nota Fiscal ao Consumidor Eletrônica (NFCe)"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(u8(itens[i]), TpNF);
        b->setObjectName(QStringLiteral("TpNF%1").arg(i));
        // The button id is the item's index, which BtnOKClick maps back: 1 gives "NC", anything
        // else "NE".
        TpNFGrupo->addButton(b, i);
        l->addWidget(b);
    }
    TpNFGrupo->button(0)->setChecked(true);
    // The cast is unchecked: the base form's layout must be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, TpNF);
}

void TFrmStatusNFe::BtnOKClick()
{
    const QString tipo = TpNFGrupo->checkedId() == 1 ? QStringLiteral("NC") : QStringLiteral("NE");
    bool ativo;
    {
        // The inner block destroys the hourglass before a message box opens.
        core::Ampulheta ampulheta;
        servicos().ConfiguraNFe(tipo, QStringLiteral("Nota"), QDate::currentDate());
        ativo = servicos().StatusServicoNFe(tipo);
    }
    const QString titulo = u8("Nota Fiscal Eletrônica");
    if (ativo)
        ui::ui().message(titulo, u8("Status de Serviço ativo."), ui::Icon::Information);
    else
        ui::ui().message(titulo, u8("Status de Serviço indisponível. Verifique a conexão com a internet."),
                         ui::Icon::Error);
}

} // namespace nvx::invoicing
