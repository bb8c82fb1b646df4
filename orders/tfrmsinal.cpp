/*
 * Asks for a down payment in a dialog and closes with mrOk only when the amount passes the checks.
 * The constructor builds the fields and loads the payment forms, formShow presets "R$", and each
 * change of form goes through DBFpgChange, which copies the code to DM->AxLkp and locks or frees
 * the instalments. BtnOKClick compares the amount with vFat, which starts at 0, so the caller has
 * to set it before the user confirms.
 */
#include "orders/tfrmsinal.h"
#include "core/bib/bib_sql.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/base/currency.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nvx::orders {

using nvx::core::DM;

TFrmSinal::TFrmSinal(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmSinal"));
    setWindowTitle(QStringLiteral("Pagamento do Sinal"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    LblCli = core::CriaRotulo(corpo, "LblCli", "Cliente:");
    LblOrc = core::CriaRotulo(corpo, "LblOrc", "Orçamento:");
    LblTotal = core::CriaRotulo(corpo, "LblTotal");
    LblCredCli = core::CriaRotulo(corpo, "LblCredCli", "Crédito Cliente");
    CredCliente = core::CriaRotulo(corpo, "CredCliente");
    LblCredCli->hide();
    CredCliente->hide();
    DBFpg = new QComboBox(corpo);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    DBParc = new QLineEdit(QStringLiteral("1"), corpo);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    UpDnParc = new QSpinBox(corpo);
    UpDnParc->setObjectName(QStringLiteral("UpDnParc"));
    UpDnParc->setRange(1, 99);
    UpDnParc->setEnabled(false);
    valor = new QLineEdit(corpo);
    valor->setObjectName(QStringLiteral("valor"));
    g->addWidget(LblCli, 0, 0, 1, 4);
    g->addWidget(LblOrc, 1, 0, 1, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblTotalT", "Total Pedido:"), 2, 0);
    g->addWidget(LblTotal, 2, 1);
    g->addWidget(LblCredCli, 2, 2);
    g->addWidget(CredCliente, 2, 3);
    g->addWidget(core::CriaRotulo(corpo, "LblFpg", "Forma Pgto:"), 3, 0);
    g->addWidget(DBFpg, 3, 1);
    g->addWidget(core::CriaRotulo(corpo, "LblParc", "Parc"), 3, 2);
    g->addWidget(DBParc, 3, 3);
    g->addWidget(UpDnParc, 3, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblValor", "Valor Sinal:"), 4, 0);
    g->addWidget(valor, 4, 1);
    if (auto* v = qobject_cast<QVBoxLayout*>(layout()))
        v->insertWidget(0, corpo);
    // Only the active credit forms take a down payment.
    db::Query f(&DM->connection());
    // Each entry keeps two texts as its data, the code and the parc flag, which DBFpgChange and
    // formShow read back by position 0 and 1.
    f.setSql(QStringLiteral("select codigo, nome, parc from fpg where dc='C' and ativo=:ativo order by codigo"));
    f.setParam(QStringLiteral("ativo"), true);
    f.open();
    for (; !f.eof(); f.next()) {
        const QString codigo = f[QStringLiteral("codigo")].asString().trimmed();
        DBFpg->addItem(codigo + QStringLiteral(" - ") + f[QStringLiteral("nome")].asString().trimmed(),
                       QStringList{codigo, f[QStringLiteral("parc")].asString().trimmed()});
    }
    // Cleared before the signal is connected, so loading the list does not run DBFpgChange, and
    // the later preset counts as a change even when "R$" is the first entry.
    DBFpg->setCurrentIndex(-1);
    connect(DBFpg, &QComboBox::currentIndexChanged, this, [this] { DBFpgChange(); });
    connect(UpDnParc, &QSpinBox::valueChanged, this, [this](int n) { DBParc->setText(QString::number(n)); });
    DBParc->installEventFilter(this);
}

void TFrmSinal::formShow()
{
    TFrmPerg::formShow();
    // DBFpgChange writes the code only while AxLkp is being edited, so this comes before the
    // selection below.
    Bib::EditaAxLkp();
    DM->AxLkp[QStringLiteral("FPG")] = QStringLiteral("R$");
    for (int i = 0; i < DBFpg->count(); ++i)
        if (DBFpg->itemData(i).toStringList().value(0) == QLatin1String("R$"))
            DBFpg->setCurrentIndex(i);
    valor->setFocus();
}

void TFrmSinal::DBFpgChange()
{
    const QStringList f = DBFpg->currentData().toStringList();
    if (DM->AxLkp.editing())
        DM->AxLkp[QStringLiteral("FPG")] = f.value(0);
    // Only "N" forbids instalments; an empty flag, also the result when no form is selected,
    // allows them.
    const bool parcelas = f.value(1) != QLatin1String("N");
    if (!parcelas) {
        // The text is set directly as well, because a spin box already at 1 emits no valueChanged
        // and a typed "3" would remain.
        DBParc->setText(QStringLiteral("1"));
        UpDnParc->setValue(1);
    }
    DBParc->setEnabled(parcelas);
    UpDnParc->setEnabled(parcelas);
}

double TFrmSinal::Valor() const
{
    // An unreadable text counts as 0, so BtnOKClick treats it like an empty amount: refused when
    // SINALOBRIG is set, accepted otherwise.
    Currency v;
    return Currency::parse(valor->text(), &v) ? v.toDouble() : 0;
}

bool TFrmSinal::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the instalments with a text that is no whole number puts the cursor back.
    if (watched == DBParc && event->type() == QEvent::FocusOut) {
        bool ok = false;
        DBParc->text().trimmed().toInt(&ok);
        if (!ok)
            DBParc->setFocus();
    }
    return TFrmPerg::eventFilter(watched, event);
}

void TFrmSinal::BtnOKClick()
{
    // Both sides get the same rounding, so the tail of a double, as in 0.1 + 0.2 against 0.3, does
    // not make an equal amount look larger. The limit applies only while the field is enabled; the
    // check for a required amount below applies in either case.
    const double v = Bib::Arredonda(-2, Valor());
    if (valor->isEnabled() && v > Bib::Arredonda(-2, vFat)) {
        ui::showMessage(QStringLiteral("O Valor do sinal não pode ser maior que o total do pedido."));
        valor->setFocus();
        return;
    }
    if (DM->Empr[QStringLiteral("SINALOBRIG")].asBoolean() && v == 0) {
        ui::showMessage(QStringLiteral("Digite o valor do sinal para fazer o pedido."));
        valor->setFocus();
        return;
    }
    setModalResult(ui::mrOk);
}

} // namespace nvx::orders
