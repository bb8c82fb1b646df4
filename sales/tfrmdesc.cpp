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
    const double liquido = total("TOTALLIQ");
    LblTotalLista->setText(formatMoney(vTotalLista, 2));
    MostraValor(DescPerc, vTotalLista != 0 ? (1 - liquido / vTotalLista) * 100 : 0, 4);
    MostraValor(DescVl, vTotalLista - liquido, 2);
    LblTotal->setText(formatMoney(liquido, 2));
}

void TFrmDesc::DescPercExit()
{
    const double perc = ValorCampo(DescPerc);
    if (perc <= 0) {
        MostraValor(DescVl, 0, 2);
        LblTotal->setText(LblTotalLista->text());
        return;
    }
    const double valor = perc * vTotalLista / 100;
    MostraValor(DescVl, valor, 2);
    LblTotal->setText(formatMoney(vTotalLista - valor, 2));
}

void TFrmDesc::DescvlExit()
{
    const double valor = ValorCampo(DescVl);
    if (valor <= 0 || vTotalLista == 0) {
        MostraValor(DescPerc, 0, 4);
        LblTotal->setText(LblTotalLista->text());
        return;
    }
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
        if (maximo > 0 && perc > maximo + 1e-9) {
            nvx::ui::error(QStringLiteral("Desconto acima do permitido"));
            DescPerc->setFocus();
            return;
        }
    }
    // 2. Nothing changed.
    if (std::abs(total("TOTALLIQ") - (vTotalLista - ValorCampo(DescVl))) < 0.00005) {
        setModalResult(nvx::ui::mrCancel);
        return;
    }
    db::DataSet& itens = DM->AuxPed;
    // 3. Every margin before any item changes.
    if (cliente && MargemMinima() > 0) {
        for (itens.first(); !itens.eof(); itens.next())
            if (!MargemOK(itens[QStringLiteral("NBOOK")].asString(),
                          (1 - perc / 100) * itens[QStringLiteral("PRLISTA")].asFloat()))
                return;
    }
    // 4.
    double antes = 0, depois = 0;
    for (itens.first(); !itens.eof(); itens.next()) {
        antes += itens[QStringLiteral("VALOR")].asFloat();
        itens.edit();
        itens[QStringLiteral("DESCONTO")] = perc;
        itens[QStringLiteral("PRUNIT")] = (1 - perc / 100) * itens[QStringLiteral("PRLISTA")].asFloat();
        itens[QStringLiteral("VALOR")] =
            Bib::Arredonda(-2, itens[QStringLiteral("QTDE")].asInteger() * itens[QStringLiteral("PRUNIT")].asFloat());
        itens.post();
        depois += itens[QStringLiteral("VALOR")].asFloat();
    }
    // 5.
    db::DataSet& c = DM->AuxCtr;
    c.edit();
    c[QStringLiteral("TOTALLIQ")] = depois;
    c[QStringLiteral("TOTALNF")] = c[QStringLiteral("TOTALNF")].asFloat() + depois - antes;
    c.post();
    itens.first();
    // 6.
    if (TelaPedido* pedido = TelaPedidoAberta())
        if (QWidget* gravar = pedido->componente(QStringLiteral("BtnGravar")))
            gravar->setEnabled(true);
    setModalResult(nvx::ui::mrOk);
}

bool TFrmDesc::MargemOK(const QString& nbook, double prunit)
{
    db::Query lv(&DM->connection());
    lv.setSql(QStringLiteral("select publisher, prcusto, list, disc from livros where nbook=:nbook"));
    lv.setParam(QStringLiteral("nbook"), nbook);
    lv.open();
    if (lv.isEmpty())
        return true;
    db::Query fornec(&DM->connection());
    fornec.setSql(QStringLiteral("select descn from cliforn where codigo=:codigo and tipo='F'"));
    fornec.setParam(QStringLiteral("codigo"), lv[QStringLiteral("publisher")].asString());
    fornec.open();
    const double descN = fornec.isEmpty() ? 0 : fornec[QStringLiteral("descn")].asFloat();
    const double custo = CustoMargem(lv[QStringLiteral("prcusto")].asFloat(), lv[QStringLiteral("list")].asFloat(),
                                     lv[QStringLiteral("disc")].asFloat(), descN);
    return !AbaixoDaMargem(prunit, custo, MargemMinima()) || AceitaAbaixoDaMargem();
}

} // namespace nvx::sales
