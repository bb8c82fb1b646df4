/*
 * Finds an open credit document by number and pays all or part of it back through the cash
 * register. The search and the payment are two steps joined by doc_: BtnPesqDocClick fills it and
 * shows its amounts, and BtnOKClick refuses to go on while it is empty. RGTipo affects both the
 * lookup, which is told whether to look for a cancelled quote, and the payment form, which can be
 * changed only for that type. The dialog ends with mrOk only after EstornaCredito has returned
 * without a refusal.
 */
#include "cash/tfrmdevdinheiro.h"
#include "cash/campobusca.h"
#include "cash/fechamentocaixa.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;
using core::principal;

TFrmDevDinheiro::TFrmDevDinheiro(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmDevDinheiro"));
    setWindowTitle(QStringLiteral("Rotinas de Caixa"));
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    auto* titulo = core::CriaRotulo(corpo, "LblTitulo", "Estorno/Devolução de Dinheiro");
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lay->addWidget(titulo);
    RGTipo = new core::GrupoRadio(corpo, "RGTipo", "", {"Devolução Venda", "Orçamento Cancelado"}, 0);
    RGTipo->setToolTip(QStringLiteral("Selecione tipo de Operação que gerou o estorno"));
    lay->addWidget(RGTipo);
    auto* form = new QFormLayout;
    const CampoBusca doc = CriaCampoBusca(corpo, form, "Número Pedido/Orçamento:", "NDoc",
                                          "Informe o nr do documento de crédito", "BtnPesqDoc", "Pesquisa Documento");
    NDoc = doc.edit;
    BtnPesqDoc = doc.botao;
    ValorCred = core::CriaRotulo(corpo, "ValorCred");
    form->addRow(core::CriaRotulo(corpo, "LblValorCred", "Valor:"), ValorCred);
    LblCliente = core::CriaRotulo(corpo, "LblCliente");
    form->addRow(core::CriaRotulo(corpo, "LblCli", "Cliente:"), LblCliente);
    DBFpg = new QComboBox(corpo);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    form->addRow(core::CriaRotulo(corpo, "LblFpg", "Forma de Estorno:"), DBFpg);
    EdtValor = new QLineEdit(corpo);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    EdtValor->setAlignment(Qt::AlignRight);
    EdtValor->setToolTip(QStringLiteral("Digite o valor do estorno/devolução"));
    form->addRow(core::CriaRotulo(corpo, "LblEstorno", "Valor do Estorno"), EdtValor);
    vlSaldo = core::CriaRotulo(corpo, "vlSaldo");
    form->addRow(core::CriaRotulo(corpo, "LblSaldo", "Valor:"), vlSaldo);
    lay->addLayout(form);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    connect(BtnPesqDoc, &QPushButton::clicked, this, [this] { BtnPesqDocClick(); });
    // Enter in the number field runs the same search as the button, so both ways fill doc_ alike.
    core::AoEnter(NDoc, [this] { BtnPesqDocClick(); });
    connect(RGTipo->grupo(), &QButtonGroup::idClicked, this, [this] { RGTipoClick(); });
    setFixedSize(460, 330);
}

void TFrmDevDinheiro::FormShow()
{
    // The active forms paid at sight on the customer's side, store credit and "other" aside.
    DBFpg->clear();
    // The coalesce keeps forms whose ctarec is null, treating them as false; a plain comparison
    // with false would drop them.
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select codigo, nome from fpg where coalesce(ctarec,false)=false and dc='C'"
                            " and codigo not in ('OU','CL') and ativo=true order by codigo"));
    q.open();
    for (; !q.eof(); q.next())
        DBFpg->addItem(q[QStringLiteral("CODIGO")].asString().trimmed() + QStringLiteral(" - ")
                           + q[QStringLiteral("NOME")].asString().trimmed(),
                       q[QStringLiteral("CODIGO")].asString().trimmed());
    const int dinheiro = DBFpg->findData(QStringLiteral("R$"));
    // "R$" is preselected when the query returned it, otherwise the first form in code order.
    DBFpg->setCurrentIndex(dinheiro >= 0 ? dinheiro : 0);
    // Brings the enabled state of DBFpg into line with the current option, since idClicked reports
    // only clicks.
    RGTipoClick();
}

void TFrmDevDinheiro::RGTipoClick()
{
    DBFpg->setEnabled(RGTipo->currentIndex() == 1);
}

void TFrmDevDinheiro::BtnPesqDocClick()
{
    const QString texto = NDoc->text().trimmed();
    if (texto.isEmpty())
        return;
    bool numero = false;
    const int ndoc = texto.toInt(&numero);
    // Text that is not a whole number within the range of int, such as "12A", skips the lookup and
    // leaves doc_ empty, so it ends in the same message as a number that is not found.
    doc_ = numero ? AchaDocumentoCredito(DM->connection(), ndoc, RGTipo->currentIndex() == 1) : std::nullopt;
    if (!doc_) {
        ui::showMessage(QStringLiteral("Não existe documento de crédito em aberto com este número"));
        NDoc->setFocus();
        return;
    }
    ValorCred->setText(formatMoney(doc_->valor.toDouble(), 2));
    LblCliente->setText(doc_->nome);
    // The value of maximo() is offered as the refund and repeated in vlSaldo, which keeps showing
    // it when the user types a smaller amount in EdtValor.
    const QString maximo = formatMoney(doc_->maximo().toDouble(), 2);
    EdtValor->setText(maximo);
    vlSaldo->setText(maximo);
}

void TFrmDevDinheiro::BtnOKClick()
{
    if (!doc_) {
        ui::showMessage(QStringLiteral("Não existe documento de crédito em aberto com este número"));
        NDoc->setFocus();
        return;
    }
    Currency valor;
    // Unreadable text, zero and negative amounts stop here: "0,00" parses but fails the
    // comparison. Any refusal by EstornaCredito arrives as a RecusaCaixa below.
    if (!Currency::parse(EdtValor->text().trimmed(), &valor) || valor <= Currency()) {
        ui::showMessage(QStringLiteral("Digite o valor do estorno/devolução"));
        EdtValor->setFocus();
        return;
    }
    // The hourglass belongs to the try block, so it is destroyed before either message appears.
    // Only RecusaCaixa is caught; its text is shown and the dialog stays open for another attempt,
    // while other exceptions go on to the caller.
    try {
        core::Ampulheta ampulheta;
        EstornaCredito(DM->connection(), *doc_, DBFpg->currentData().toString(), valor, principal().vNCaixa,
                       principal().vFilial);
    } catch (const RecusaCaixa& r) {
        ui::showMessage(QString::fromUtf8(r.what()));
        return;
    }
    ui::showMessage(QStringLiteral("Valor estornado. O cliente deve assinar o documento de crédito como recebido"));
    setModalResult(ui::mrOk);
}

} // namespace nvx::cash
