/*
 * Runs the screen that gives a web-shop order another payment form. BtnPesqClick looks the order
 * up by its site number, keeps it in pedido_ and shows its customer, current form, instalments and
 * value. BtnOKClick sends pedido_ and the edited fields to TrocaFormaPagamento, which does the
 * writing, and limpa then readies the screen for the next order. pedido_ ties these steps
 * together: it stays filled only after a search that found an unauthorised order, and OK refuses
 * without it.
 */
#include "cash/tfrmtrocafpg.h"
#include "cash/campobusca.h"
#include "cash/fechamentocaixa.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

namespace {

// A code with no row in fpg gives an empty string, so the label showing the name goes blank
// instead of keeping the previous one.
QString nomeForma(const QString& codigo)
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select nome from fpg where codigo=:codigo"));
    q.setParam(QStringLiteral("codigo"), codigo);
    q.open();
    return q.isEmpty() ? QString() : q[QStringLiteral("NOME")].asString().trimmed();
}

} // namespace

TFrmTrocaFPG::TFrmTrocaFPG(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmTrocaFPG"));
    setWindowTitle(QStringLiteral("Troca forma de Pagto"));
    auto* corpo = new QWidget(this);
    auto* form = new QFormLayout(corpo);
    const CampoBusca pedido =
        CriaCampoBusca(corpo, form, "#Site", "Pedido", "Digite o nr do pedido no site", "BtnPesq", "Pesquisa Pedido");
    Pedido = pedido.edit;
    BtnPesq = pedido.botao;
    LblCliente = core::CriaRotulo(corpo, "LblCliente");
    LblFpgAtual = core::CriaRotulo(corpo, "LblFpgAtual");
    LblParcAtual = core::CriaRotulo(corpo, "LblParcAtual");
    LblValor = core::CriaRotulo(corpo, "LblValor");
    for (QLabel* l : {LblCliente, LblFpgAtual, LblParcAtual, LblValor})
        form->addRow(l);
    DBFPG = new QComboBox(corpo);
    DBFPG->setObjectName(QStringLiteral("DBFPG"));
    DBFPG->setToolTip(QStringLiteral("Digite/Selecione a nova forma de pagto"));
    LBLFPG = core::CriaRotulo(corpo, "LBLFPG");
    form->addRow(core::CriaRotulo(corpo, "LblFPGNova", "Forma Pgto"), DBFPG);
    form->addRow(LBLFPG);
    DBParc = new QSpinBox(corpo);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    // With Qt's default maximum of 99 left in place, the spin box holds 1 to 99, so zero
    // instalments cannot be entered.
    DBParc->setMinimum(1);
    DBParc->setValue(1);
    form->addRow(core::CriaRotulo(corpo, "LblParc", "Parcelas"), DBParc);
    const auto edit = [&](const char* nome, const char* rotulo, int max, const char* dica) {
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(max);
        e->setToolTip(QString::fromUtf8(dica));
        form->addRow(core::CriaRotulo(corpo, rotulo, rotulo), e);
        return e;
    };
    DBNDocto = edit("DBNDocto", "Docto", 16, "Preencha com o número do documento");
    DBCompl = edit("DBCompl", "Compl", 4, "Preencha o complemento do cartão");
    DBVal = edit("DBVal", "Val", 4, "Preencha a validade no formato MMAA");
    // The cast is unchecked: it relies on the base form having a QVBoxLayout. Index 0 puts the
    // fields above what the base already laid out.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    core::AoEnter(Pedido, [this] { BtnPesqClick(); });
    connect(DBFPG, &QComboBox::currentIndexChanged, this, [this] { DBFPGChange(); });
}

void TFrmTrocaFPG::FormShow()
{
    DBFPG->clear();
    // The blank first item means no form is preselected, and BtnOKClick refuses until one is
    // chosen.
    DBFPG->addItem(QString());
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select codigo from fpg order by codigo"));
    q.open();
    for (; !q.eof(); q.next())
        DBFPG->addItem(q[QStringLiteral("CODIGO")].asString().trimmed());
    DBFPG->setCurrentIndex(0);
}

void TFrmTrocaFPG::DBFPGChange()
{
    LBLFPG->setText(nomeForma(DBFPG->currentText()));
}

void TFrmTrocaFPG::BtnPesqClick()
{
    const QString texto = Pedido->text().trimmed();
    if (texto.isEmpty())
        return;
    bool numero = false;
    const int nsite = texto.toInt(&numero);
    // Text that is not a number, or is too large for an int such as 99999999999, ends as "not
    // found" without a query.
    pedido_ = numero ? AchaPedidoSite(DM->connection(), nsite) : std::nullopt;
    if (!pedido_) {
        ui::showMessage(QStringLiteral("Não existe pedido do site com este número"));
        return;
    }
    // Dropping the order here keeps BtnOKClick from acting on it. The order may still be
    // authorised after this point, which the update in TrocaFormaPagamento checks again.
    if (!pedido_->autoriza.isEmpty()) {
        pedido_.reset();
        ui::showMessage(QStringLiteral("Este pedido já foi autorizado/recebido e não pode ser alterado"));
        return;
    }
    // Must come before the next line, which reads the customer's name from DM->CF.
    Bib::AbreCliforn(QStringLiteral("C"), pedido_->cliforn);
    LblCliente->setText(DM->CF[QStringLiteral("NOME")].asString().trimmed());
    LblFpgAtual->setText(nomeForma(pedido_->fpg));
    LblParcAtual->setText(QString::number(pedido_->parc));
    LblValor->setText(formatMoney(pedido_->vlped, 2));
    DBFPG->setFocus();
}

void TFrmTrocaFPG::BtnOKClick()
{
    // The order written is the one in pedido_, whatever the Pedido edit holds by now. An order
    // whose customer name came out empty is refused as well.
    if (!pedido_ || LblCliente->text().isEmpty() || DBFPG->currentText().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Preencha os campos antes de continuar"));
        return;
    }
    try {
        TrocaFormaPagamento(DM->connection(), *pedido_,
                            {DBFPG->currentText().trimmed(), DBNDocto->text(), DBCompl->text(), DBVal->text(),
                             DBParc->value()});
    } catch (const RecusaCaixa& r) {
        // A refusal keeps the order and the typed fields, so the user can correct them and press
        // OK again; limpa runs only after success.
        ui::showMessage(QString::fromUtf8(r.what()));
        return;
    }
    limpa();
}

void TFrmTrocaFPG::limpa()
{
    pedido_.reset();
    for (QLabel* l : {LblCliente, LblFpgAtual, LblParcAtual, LblValor})
        l->clear();
    // If another form was selected, this fires DBFPGChange, which rewrites LBLFPG; that is why
    // LBLFPG is not among the labels cleared above.
    DBFPG->setCurrentIndex(0);
    for (QLineEdit* e : {DBNDocto, DBCompl, DBVal, Pedido})
        e->clear();
    Pedido->setFocus();
}

} // namespace nvx::cash
