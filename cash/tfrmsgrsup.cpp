/*
 * Asks for the payment form, amount and description of a cash movement at the register and records
 * it. The text of LblProcesso is the only switch between withdrawal and supply, so it has to be
 * set before the dialog is shown. FormShow then prepares the choices and, for a withdrawal, reads
 * the balances; BtnOKClick checks the amount, stores the row through SangriaSuprimento and only
 * then offers the voucher. A refused amount or row leaves the dialog open.
 */
#include "cash/tfrmsgrsup.h"
#include "cash/fechamentocaixa.h"
#include "cash/passocaixa.h"
#include "core/forms/componentes.h"
#include "core/impressao/impressaotexto.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;
using core::principal;

TFrmSgrSup::TFrmSgrSup(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmSgrSup"));
    setWindowTitle(QStringLiteral("Sangria/Suprimento"));
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    QFont negrito = font();
    negrito.setBold(true);
    LblProcesso = core::CriaRotulo(corpo, "LblProcesso", "Sangria");
    LblCaixa = core::CriaRotulo(corpo, "LblCaixa", "Caixa: ");
    for (QLabel* l : {LblProcesso, LblCaixa}) {
        l->setFont(negrito);
        l->setAlignment(Qt::AlignCenter);
        lay->addWidget(l);
    }
    auto* form = new QFormLayout;
    cmbFPG = new QComboBox(corpo);
    cmbFPG->setObjectName(QStringLiteral("cmbFPG"));
    form->addRow(core::CriaRotulo(corpo, "LblFPG", "Forma Pgto:"), cmbFPG);
    EdValor = new QLineEdit(corpo);
    EdValor->setObjectName(QStringLiteral("EdValor"));
    EdValor->setAlignment(Qt::AlignRight);
    form->addRow(core::CriaRotulo(corpo, "LblValor", "Valor:"), EdValor);
    MemoOBS = new QPlainTextEdit(corpo);
    MemoOBS->setObjectName(QStringLiteral("MemoOBS"));
    form->addRow(core::CriaRotulo(corpo, "LblObs", "Descrição:"), MemoOBS);
    lay->addLayout(form);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnCancelar->setToolTip(QStringLiteral("Sai da Rotina"));
    resize(360, 300);
}

bool TFrmSgrSup::sangria() const
{
    // Any caption other than this exact text counts as a supply, so rewording the label changes
    // what OK records.
    return LblProcesso->text() == QLatin1String("Sangria");
}

void TFrmSgrSup::FormShow()
{
    core::Ampulheta ampulheta;
    // Nothing is written until OK: Cancel leaves no row.
    MemoOBS->clear();
    cmbFPG->clear();
    cmbFPG->addItem(QStringLiteral("R$"));
    // Only a withdrawal offers "CH" beside "R$" and needs the register's balances; a supply has
    // the single choice.
    if (sangria()) {
        cmbFPG->addItem(QStringLiteral("CH"));
        Saldos = SaldosDoCaixa(DM->connection(), principal().vFilial, principal().vNCaixa);
    }
    cmbFPG->setCurrentIndex(0);
}

void TFrmSgrSup::BtnOKClick()
{
    Currency valor;
    // Text that is no amount, zero and negative values all stop here, before anything is written:
    // "0" parses but fails the second test.
    if (!Currency::parse(EdValor->text().trimmed(), &valor) || valor <= Currency()) {
        ui::error(u8(MsgDigiteValor));
        EdValor->setFocus();
        return;
    }
    // The type is "G" for a withdrawal and "P" for a supply. The description is split into lines
    // here and joined again before the row is written.
    if (!SangriaSuprimento(sangria() ? QStringLiteral("G") : QStringLiteral("P"), cmbFPG->currentText(),
                           MemoOBS->toPlainText().split(QLatin1Char('\n')), valor))
        return;
    // The row is stored: a voucher that cannot be printed keeps it.
    if (!principal().vImprConsumidor.trimmed().isEmpty() &&
        ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Imprimir Cupom?"), ui::Icon::Question,
                         ui::Yes | ui::No) == ui::Yes)
        core::Protegido([&] {
            Bib::ImprimeComprovanteCaixa(LblProcesso->text(), principal().vNCaixa, principal().vUsuario,
                                         MemoOBS->toPlainText().split(QLatin1Char('\n')), valor.toDouble());
        });
    setModalResult(ui::mrOk);
}

bool TFrmSgrSup::SangriaSuprimento(const QString& Tipo, const QString& fpg, const QStringList& Obs, Currency Valor)
{
    const bool gravado = PassoCaixa(
        [&] {
            // The `cash::` is needed: unqualified, the name would find this method instead of the
            // function that writes the row.
            cash::SangriaSuprimento(DM->connection(), {Tipo, fpg, Obs.join(QLatin1Char('\n')), principal().vUsuario,
                                                       principal().vNCaixa, principal().vFilial, Valor});
        },
        true);
    if (!gravado)
        EdValor->setFocus();
    return gravado;
}

} // namespace nvx::cash
