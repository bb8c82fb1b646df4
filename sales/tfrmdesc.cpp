/*
 * Spreads one general discount over the items of the open operation. The percent and amount fields
 * mirror each other: leaving one recalculates the other from the list total. On OK the maximum
 * discount and the margins are checked first, and then the items in DM->AuxPed are rewritten and
 * the header totals in DM->AuxCtr follow. The percent is what reaches the items; the amount serves
 * for display and for detecting that nothing changed.
 */
#include "sales/tfrmdesc.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/camposnumericos.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/telapedido.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::sales {

namespace {

using core::DM;

double total(const char* campo)
{
    return DM->AuxCtr[QString::fromLatin1(campo)].asFloat();
}

// A product's cost fields and its publisher's resale discount.
const QString kCustoProduto =
    QStringLiteral("select l.prcusto, l.list, l.disc, f.descn from livros l left join cliforn f"
                   " on f.codigo=l.publisher and f.tipo='F' where l.nbook=:nbook");

// The minimum-margin check of one product at `prunit`, read through `custo` (the
// query of kCustoProduto); a product outside the table passes.
bool margemOK(db::Query& custo, const QString& nbook, double prunit, double minima)
{
    // The same query object serves one product after another, so it is closed before the new
    // parameter is bound and reopened.
    custo.close();
    custo.setParam(QStringLiteral("nbook"), nbook);
    custo.open();
    if (custo.isEmpty())
        return true;
    const double base = CustoMargem(custo[QStringLiteral("prcusto")].asFloat(), custo[QStringLiteral("list")].asFloat(),
                                    custo[QStringLiteral("disc")].asFloat(), custo[QStringLiteral("descn")].asFloat());
    // The acceptance question is asked just when the price falls below the margin, because the ||
    // stops at the first true side.
    return !AbaixoDaMargem(prunit, base, minima) || AceitaAbaixoDaMargem();
}

} // namespace

TFrmDesc::TFrmDesc(const QString& cliforn, QWidget* parent) : TFrmPerg(parent), vCF(cliforn)
{
    setObjectName(QStringLiteral("FrmDesc"));
    setWindowTitle(QStringLiteral("Desconto Geral"));
    setToolTip(QStringLiteral("Desconto Geral"));
    BtnOK->setToolTip(QStringLiteral("Confirma os dados"));
    BtnOK->setDefault(true);
    BtnCancelar->setToolTip(QStringLiteral("Cancela os dados"));
    setFixedSize(300, 190);
    auto* corpo = new QWidget(this);
    auto* f = new QFormLayout(corpo);
    LblTotalLista = core::CriaRotulo(corpo, "LblTotalLista");
    f->addRow(QStringLiteral("Total:"), LblTotalLista);
    DescPerc = CriaCampoNumero(corpo, "DescPerc");
    f->addRow(QStringLiteral("Desconto %:"), DescPerc);
    DescVl = CriaCampoNumero(corpo, "DescVl");
    f->addRow(QStringLiteral("Desconto $:"), DescVl);
    LblTotal = core::CriaRotulo(corpo, "LblTotal");
    f->addRow(QStringLiteral("Total c/ Desconto:"), LblTotal);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    connect(DescPerc, &QLineEdit::editingFinished, this, [this] { DescPercExit(); });
    connect(DescVl, &QLineEdit::editingFinished, this, [this] { DescvlExit(); });

    // The discount the items already carry.
    vTotalLista = total("TOTALLISTA");
    // The current discount is derived, not stored: with a list total of 200 and a net total of 180
    // the fields open at 10 percent and 20,00. An empty list total gives 0 percent instead of a
    // division by zero.
    const double liquido = total("TOTALLIQ");
    LblTotalLista->setText(formatMoney(vTotalLista, 2));
    MostraValor(DescPerc, vTotalLista != 0 ? (1 - liquido / vTotalLista) * 100 : 0, 4);
    MostraValor(DescVl, vTotalLista - liquido, 2);
    LblTotal->setText(formatMoney(liquido, 2));
}

void TFrmDesc::DescPercExit()
{
    const double perc = ValorCampo(DescPerc);
    // Zero or a negative percent means no discount: the amount goes to zero and the total returns
    // to the list total. The typed percent itself is left as it is.
    if (perc <= 0) {
        MostraValor(DescVl, 0, 2);
        LblTotal->setText(LblTotalLista->text());
        return;
    }
    // 10 percent of a list total of 200 gives 20,00 in the amount field and a total of 180,00.
    const double valor = perc * vTotalLista / 100;
    MostraValor(DescVl, valor, 2);
    LblTotal->setText(formatMoney(vTotalLista - valor, 2));
}

void TFrmDesc::DescvlExit()
{
    const double valor = ValorCampo(DescVl);
    // The zero list total is caught here because it divides below.
    if (valor <= 0 || vTotalLista == 0) {
        MostraValor(DescPerc, 0, 4);
        LblTotal->setText(LblTotalLista->text());
        return;
    }
    // Four decimals are kept, since this rounded percent is what OK reads back: 20 on 200 gives
    // 10,0000.
    MostraValor(DescPerc, valor / vTotalLista * 100, 4);
    LblTotal->setText(formatMoney(vTotalLista - valor, 2));
}

void TFrmDesc::BtnOKClick()
{
    const double perc = ValorCampo(DescPerc);
    const bool cliente = core::contexto().vTipoCF == QLatin1String("CL");
    // 1. The maximum discount.
    if (cliente) {
        const double maximo = DescontoMaximo(vCF);
        // A maximum of zero or less means no limit, and the 1e-9 absorbs floating-point noise so
        // that a discount equal to the maximum passes.
        if (maximo > 0 && perc > maximo + 1e-9) {
            nvx::ui::error(QStringLiteral("Desconto acima do permitido"));
            DescPerc->setFocus();
            return;
        }
    }
    // 2. Nothing changed.
    if (std::abs(total("TOTALLIQ") - (vTotalLista - ValorCampo(DescVl))) < 0.00005) {
        // The net total already matches within 0.00005, so the items stay untouched and the caller
        // gets mrCancel, the same answer as giving up.
        setModalResult(nvx::ui::mrCancel);
        return;
    }
    db::DataSet& itens = DM->AuxPed;
    // 3. Every margin before any item changes, through one query of the product's
    // cost and its publisher's discount.
    const double minima = cliente ? MargemMinima() : 0;
    // Parties other than customers have a minimum of zero, which skips the check altogether. A
    // refusal inside the loop returns with the dialog open and no item changed.
    if (minima > 0) {
        db::Query custo(&DM->connection());
        custo.setSql(kCustoProduto);
        for (itens.first(); !itens.eof(); itens.next())
            if (!margemOK(custo, itens[QStringLiteral("NBOOK")].asString(),
                          (1 - perc / 100) * itens[QStringLiteral("PRLISTA")].asFloat(), minima))
                return;
    }
    // 4.
    double antes = 0, depois = 0;
    for (itens.first(); !itens.eof(); itens.next()) {
        // The old value is added up before the edit, since the header correction below needs both
        // sums.
        antes += itens[QStringLiteral("VALOR")].asFloat();
        itens.edit();
        itens[QStringLiteral("DESCONTO")] = perc;
        // The unit price restarts from the list price, so a new discount replaces the former one
        // rather than adding to it: list 50 at 10 percent gives 45, and three units give 135.
        itens[QStringLiteral("PRUNIT")] = (1 - perc / 100) * itens[QStringLiteral("PRLISTA")].asFloat();
        itens[QStringLiteral("VALOR")] =
            Bib::Arredonda(-2, itens[QStringLiteral("QTDE")].asInteger() * itens[QStringLiteral("PRUNIT")].asFloat());
        itens.post();
        depois += itens[QStringLiteral("VALOR")].asFloat();
    }
    // 5.
    db::DataSet& c = DM->AuxCtr;
    c.edit();
    // The net total is the sum of the rounded item values, not the figure shown in the dialog, so
    // header and items agree.
    c[QStringLiteral("TOTALLIQ")] = depois;
    // The invoice total moves by the difference alone, which preserves the other amounts in it:
    // items going from 150 to 135 take 15 off.
    c[QStringLiteral("TOTALNF")] = c[QStringLiteral("TOTALNF")].asFloat() + depois - antes;
    c.post();
    // The loops left the buffer at its end; the cursor goes back to the first item.
    itens.first();
    // 6.
    if (TelaPedido* pedido = TelaPedidoAberta())
        if (QWidget* gravar = pedido->componente(QStringLiteral("BtnGravar")))
            gravar->setEnabled(true);
    setModalResult(nvx::ui::mrOk);
}

} // namespace nvx::sales
