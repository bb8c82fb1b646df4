/*
 * Edits one item of an export invoice in place. The constructor copies the current DM->AuxPed row
 * into the fields and keeps the quantity and totals as they were; leaving a price or discount
 * field recalculates its counterpart, and an accepted OK writes the row and fills the after
 * values. Both ends work on the current row, so DM->AuxPed must not move while the window is open.
 * Total, TotalLista and Qtde stay zero until OK succeeds, so a caller should read them after mrOk.
 */
#include "invoicing/export_invoices/tfrmaltpinv.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "invoicing/export_invoices/gravacaoinvoice.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/camposnumericos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace nvx::invoicing {

using core::DM;

TFrmAltPInv::TFrmAltPInv(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmAltPInv"));
    setWindowTitle(u8("Alteração"));
    auto* corpo = new QWidget(this);
    auto* f = new QFormLayout(corpo);
    db::DataSet& b = DM->AuxPed;
    Nbook = core::CriaRotulo(corpo, "Nbook", "");
    Nbook->setText(b[QStringLiteral("NBOOK")].asString());
    f->addRow(u8("Código:"), Nbook);
    Titulo = core::CriaRotulo(corpo, "Titulo", "");
    Titulo->setText(b[QStringLiteral("TITULO")].asString());
    f->addRow(u8("Título:"), Titulo);
    DBPrLista = sales::CriaCampoNumero(corpo, "DBPrLista");
    f->addRow(u8("Preço Lista:"), DBPrLista);
    DBQtde = sales::CriaCampoNumero(corpo, "DBQtde");
    f->addRow(u8("Quantidade:"), DBQtde);
    DBDesc = sales::CriaCampoNumero(corpo, "DBDesc");
    f->addRow(u8("Desconto %:"), DBDesc);
    DBPrUnit = sales::CriaCampoNumero(corpo, "DBPrUnit");
    f->addRow(u8("Preço Unitário:"), DBPrUnit);
    DBFilial = new QComboBox(corpo);
    DBFilial->setObjectName(QStringLiteral("DBFilial"));
    db::Query filiais(&DM->connection());
    filiais.setSql(QStringLiteral("select FILIAL from EMPRESA order by FILIAL"));
    filiais.open();
    for (filiais.first(); !filiais.eof(); filiais.next())
        DBFilial->addItem(filiais.field(0).asString().trimmed());
    // Both sides are trimmed because a combo that is not editable selects a branch by matching its
    // text.
    DBFilial->setCurrentText(b[QStringLiteral("FILIAL")].asString().trimmed());
    f->addRow(u8("Filial:"), DBFilial);
    LblTotal = core::CriaRotulo(corpo, "LblTotal", "");
    f->addRow(u8("Total:"), LblTotal);
    // The cast is unchecked: TFrmPerg must already have installed a QVBoxLayout. Index 0 puts the
    // form above what the base placed there.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    // The before totals are unrounded products, like the after totals in BtnOKClick, so their
    // difference carries no rounding from one side.
    Qtde0 = b[QStringLiteral("QTDE")].asInteger();
    const double u0 = b[QStringLiteral("PRUNIT")].asFloat(), l0 = b[QStringLiteral("PRLISTA")].asFloat();
    Total0 = Qtde0 * u0;
    TotalLista0 = Qtde0 * l0;
    sales::MostraValor(DBPrLista, l0, 2);
    sales::MostraValor(DBPrUnit, u0, 4);
    DBQtde->setText(QString::number(Qtde0));
    // The discount shown is worked out from the two prices, not read from the row's DESCONTO.
    sales::MostraValor(DBDesc, DescontoLinha(l0, u0), 2);
    LblTotal->setText(formatMoney(Total0, 2));
    // editingFinished comes from the user leaving the field or pressing Enter, not from text set
    // by code, so CalcTotais can fill the other fields without calling itself again.
    connect(DBPrUnit, &QLineEdit::editingFinished, this, [this] { CalcTotais(DBPrUnit); });
    connect(DBDesc, &QLineEdit::editingFinished, this, [this] { CalcTotais(DBDesc); });
    connect(DBPrLista, &QLineEdit::editingFinished, this, [this] { CalcTotais(DBPrLista); });
}

void TFrmAltPInv::CalcTotais(QLineEdit* campo)
{
    const double lista = sales::ValorCampo(DBPrLista);
    // A new list price keeps the discount and moves the unit price: list 200 with 10% gives 200 *
    // (1 - 10 / 100) = 180. A new unit price keeps the list price and moves the discount.
    if (campo == DBDesc || campo == DBPrLista)
        sales::MostraValor(DBPrUnit, lista * (1 - sales::ValorCampo(DBDesc) / 100), 4);
    else
        sales::MostraValor(DBDesc, DescontoLinha(lista, sales::ValorCampo(DBPrUnit)), 2);
    // The preview drops a fraction of the quantity, so 2.7 at 10.00 shows 20.00; OK refuses such a
    // quantity.
    LblTotal->setText(formatMoney(std::trunc(sales::ValorCampo(DBQtde)) * sales::ValorCampo(DBPrUnit), 2));
}

void TFrmAltPInv::BtnOKClick()
{
    const double q = sales::ValorCampo(DBQtde);
    const double lista = sales::ValorCampo(DBPrLista), unit = sales::ValorCampo(DBPrUnit);
    // Zero, negative and fractional quantities such as 2.5 are refused before the row is touched,
    // and the window stays open.
    if (q < 1 || q != std::trunc(q)) {
        ui::warning(u8("Quantidade inválida"), u8("Atenção!"));
        DBQtde->setFocus();
        return;
    }
    Qtde = int(q);
    db::DataSet& b = DM->AuxPed;
    b.edit();
    b[QStringLiteral("PRLISTA")] = lista;
    b[QStringLiteral("PRUNIT")] = unit;
    b[QStringLiteral("QTDE")] = Qtde;
    // Derived from the prices being stored, so DESCONTO follows them and not the two-decimal text
    // in DBDesc.
    b[QStringLiteral("DESCONTO")] = DescontoLinha(lista, unit);
    // VALOR is rounded to cents while Total below is not: 3 at 1.3333 stores 4.00 and leaves Total
    // at 3.9999.
    b[QStringLiteral("VALOR")] = Bib::Arredonda(-2, Qtde * unit);
    b[QStringLiteral("ST")] = QStringLiteral("A");
    b[QStringLiteral("FILIAL")] = DBFilial->currentText();
    b.post();
    Total = Qtde * unit;
    TotalLista = Qtde * lista;
    setModalResult(ui::mrOk);
}

} // namespace nvx::invoicing
