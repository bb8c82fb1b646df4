/*
 * Asks which agent the marked rows should go to, and optionally a bonus percentage. The caller
 * creates the dialog, passes the count and value through MostraMarcadas, runs it modally and, on
 * mrOk, reads Atendente and Bonus. The dialog changes no rows itself.
 */
#include "receivables/tfrmcobrvinc_at.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::receivables {

using nvx::core::DM;

TFrmCobrVinc_At::TFrmCobrVinc_At(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmCobrVinc_At"));
    setWindowTitle(QStringLiteral("Vinculação de Clientes aos Atendentes de Cobrança"));
    auto* corpo = new QWidget(this);
    auto* form = new QFormLayout(corpo);
    LblObs = core::CriaRotulo(corpo, "LblObs", "Associar os clientes marcados ao atendente selecionado. ");
    LblObs->setWordWrap(true);
    form->addRow(LblObs);
    LblQtde = core::CriaRotulo(corpo, "LblQtde");
    LblTotal = core::CriaRotulo(corpo, "LblTotal");
    form->addRow(LblQtde, LblTotal);
    DBVend = new QComboBox(corpo);
    DBVend->setObjectName(QStringLiteral("DBVend"));
    // The blank first item lets the dialog open with no agent chosen, in which case Atendente
    // returns an empty string.
    DBVend->addItem(QString(), QString());
    db::Query& a = DM->Atendente;
    // The agents come from the shared DM->Atendente query, whose cursor is moved to the end here.
    // If the query is not active, the combo keeps just the blank item.
    for (a.first(); a.active() && !a.eof(); a.next())
        DBVend->addItem(a[QStringLiteral("CODIGO")].asString().trimmed(), a[QStringLiteral("NOME")].asString());
    LblVend = core::CriaRotulo(corpo, "LblVend");
    form->addRow(QStringLiteral("Atendente:"), DBVend);
    form->addRow(QString(), LblVend);
    LblBonus = core::CriaRotulo(corpo, "LblBonus", "Bônus %:");
    DBBonus = new QLineEdit(QStringLiteral("0,00"), corpo);
    DBBonus->setObjectName(QStringLiteral("DBBonus"));
    form->addRow(LblBonus, DBBonus);
    // The bonus row starts hidden. A caller that needs the percentage has to show both the label
    // and the field.
    LblBonus->hide();
    DBBonus->hide();
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo);
    connect(DBVend, &QComboBox::currentIndexChanged, this,
            [this] { LblVend->setText(DBVend->currentData().toString()); });
}

void TFrmCobrVinc_At::MostraMarcadas(int qtde, double total, const QString& unidade)
{
    // The count is formatted with no decimals: 12 and "clientes" give "Qtde: 12 clientes".
    LblQtde->setText(QStringLiteral("Qtde: ") + formatMoney(qtde, 0) + QLatin1Char(' ') + unidade);
    LblTotal->setText(QStringLiteral("Total: ") + formatMoney(total, 2));
}

QString TFrmCobrVinc_At::Atendente() const
{
    return DBVend->currentText().trimmed();
}

double TFrmCobrVinc_At::Bonus() const
{
    double v = 0;
    // Text that does not convert to a number counts as a bonus of 0, so the caller cannot tell it
    // from a typed zero.
    return Bib::TentaConverteFloat(DBBonus->text().trimmed(), &v) ? v : 0;
}

void TFrmCobrVinc_At::BtnOKClick()
{
    // Closes with mrOk whether or not an agent was picked, so the caller has to expect an empty
    // code.
    setModalResult(ui::mrOk);
}

} // namespace nvx::receivables
