// The items of the store-credit sale: the product search with its proposed price,
// a school list taken in one step, the item added, changed or removed, and the
// general discount. Exam holdings are checked before recording, not here.
#include "catalog/tfrmpesqtit.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/camposnumericos.h"
#include "sales/pedido/bufferspedido.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tfrmaltped.h"
#include "sales/tfrmdesc.h"
#include "sales/tfrmped_comum.h"
#include "sales/tfrmpedcred.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace nvx::sales {

namespace {

using core::DM;
using nvx::u8;
using namespace tela;

// A column that the row set does not have reads as 0, so a result without it counts as having no
// price or no discount instead of failing.
double real(db::DataSet& ds, const char* coluna)
{
    const db::Field* f = ds.findField(QString::fromLatin1(coluna));
    return f ? f->asFloat() : 0;
}

// The exchange rate of a product's currency; 1 for the real.
double cambio(const QString& moeda)
{
    return moeda.isEmpty() || moeda == QLatin1String("R$") ? 1.0 : Bib::CotacaoMoeda(moeda);
}

} // namespace

// Returns the entry line to its starting state after an item or a school list has gone in.
// Clearing nbook_ is what makes BtnIncluirClick refuse another item until a product has been
// searched for again.
void TFrmPedCred::limpaEntrada()
{
    EdtCod->clear();
    EdtTit->clear();
    EdtAutor->clear();
    EdtQtde->setText(QStringLiteral("1"));
    MostraValor(EdtDesc, 0, 2);
    MostraValor(EdtPrUnit, 0, 2);
    RBInicio->setChecked(true);
    nbook_.clear();
    EdtCod->setFocus();
}

// Fills the entry line from a search, without adding an item; only the word LISTA, in capitals or
// not, brings items into the sale from here. The product found is left in nbook_, and
// BtnIncluirClick reads it from the database again by that code.
void TFrmPedCred::PesquisaItem()
{
    // 1. A school book list, in one step.
    if (EdtCod->text().trimmed().toUpper() == QLatin1String("LISTA")) {
        const QVariantMap lista = core::escolheEmTela(
            {QStringLiteral("TFrmLista"),
             {{QString(), QStringLiteral("DefinirBotoes"), true}, {QStringLiteral("BtnIncluir"), QStringLiteral("Enabled"), false}}},
            this, QStringLiteral("PesquisaItem"));
        // A list screen left without a choice gives no NPED, which reads as 0 and leaves the sale
        // as it was.
        const int nped = lista.value(QStringLiteral("NPED")).toInt();
        if (nped > 0) {
            CarregaAuxPed(vOp, QStringLiteral("I"), OrigemItens::Pedido(QStringLiteral("lista"), nped),
                          FinalidadeItens::Lista);
            BtnGravar->setEnabled(true);
            MostraTotais();
            limpaEntrada();
        }
        return;
    }
    // 2.
    if (!Bib::PesquisaLivros(EdtCod->text(), EdtAutor->text(), EdtTit->text(), QString(), RBChave->isChecked())) {
        // After a search that fails, what was typed stays in the fields and can be corrected.
        EdtCod->setFocus();
        return;
    }
    db::DataSet& lv = DM->PesqLv;
    double preco = 0;
    // The count in qtlv decides the path: exactly one match is taken directly at its selling
    // price, while any other count goes through the picker.
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() == 1) {
        // 3. Alone: its selling price.
        lv.first();
        preco = real(lv, "sellpr");
    } else {
        // 4. Picked from the list: the customer's discount cascade on the selling price.
        catalog::TfrmPesqTit pesquisa(QString(), this);
        pesquisa.setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
        if (pesquisa.showModal() != ui::mrOk)
            return;
        preco = real(lv, "sellpr");
        // An empty vCF and kConsumidor keep the plain selling price, and so does a customer for
        // whom DescontoCliente gives no value. With a discount of 10, a selling price of 80 is
        // proposed at 72.
        if (!vCF.isEmpty() && vCF != kConsumidor) {
            const std::optional<double> d =
                DescontoCliente(vCF, texto(lv, "nbook"), real(lv, "desccli"), texto(lv, "publisher"));
            if (d)
                preco *= 1 - *d / 100;
        }
    }
    nbook_ = texto(lv, "nbook");
    EdtCod->setText(nbook_);
    EdtAutor->setText(texto(lv, "author"));
    EdtTit->setText(texto(lv, "title"));
    // 5. The discount of the proposed price against the list price.
    const double lista = real(lv, "list");
    if (preco > 0 && lista > 0)
        MostraValor(EdtDesc, (1 - preco / lista) * 100, 2);
    // 6.
    MostraValor(EdtPrUnit, preco * cambio(texto(lv, "moeda")), 2);
    EdtQtde->setFocus();
}

// Adds the product in nbook_ as a new row of DM->AuxPed. Its texts, type and cost are read from
// livros again, so edits to the author or title fields do not reach the item; price, discount and
// quantity come from the screen.
void TFrmPedCred::BtnIncluirClick()
{
    if (EdtCod->text().trimmed().isEmpty() || nbook_.isEmpty())
        return;
    db::Query lv(&DM->connection());
    lv.setSql(QStringLiteral("select nbook, isbn1, author, title, edition, ano, publisher, tpprod, prcusto, di, sellpr, "
                             "moeda from livros where nbook=:nbook"));
    lv.setParam(QStringLiteral("nbook"), nbook_);
    lv.open();
    // The product may have gone from the table since the search; then nothing is added and the
    // entry line stays.
    if (lv.isEmpty())
        return;
    const double prUnit = ValorCampo(EdtPrUnit);
    const double desc = ValorCampo(EdtDesc);
    // A quantity of zero or less becomes 1, and a fraction is cut off, so 2.9 gives 2.
    const int qtde = std::max(1, int(ValorCampo(EdtQtde)));
    db::DataSet& i = DM->AuxPed;
    // 1. The item takes the product's own currency mark, as every other item path.
    i.append();
    i[QStringLiteral("NBOOK")] = nbook_;
    i[QStringLiteral("TITULO")] =
        Bib::MontaDescricao(texto(lv, "author"), texto(lv, "title"), texto(lv, "edition"), texto(lv, "ano"));
    i[QStringLiteral("SHORTN")] = Bib::ShortEditora(texto(lv, "publisher"));
    i[QStringLiteral("ISBN")] = texto(lv, "isbn1");
    i[QStringLiteral("TPPROD")] = texto(lv, "tpprod");
    i[QStringLiteral("PRCUSTO")] = real(lv, "prcusto");
    i[QStringLiteral("DI")] = texto(lv, "di");
    i[QStringLiteral("FILIAL")] = core::principal().vFilial;
    i[QStringLiteral("ST")] = QStringLiteral("I");
    // 2.
    const QString moeda = texto(lv, "moeda");
    double prlista = real(lv, "sellpr");
    // A price in another currency is converted and rounded to cents: 10.50 at a rate of 5.333 is
    // 55.9965 and becomes 56.00.
    if (!moeda.isEmpty() && moeda != QLatin1String("R$"))
        prlista = Bib::Arredonda(-2, prlista * cambio(moeda));
    // A product without a selling price takes the price on the screen as its list price, so with
    // no discount typed the item shows 0 rather than a division by zero.
    if (prlista == 0)
        prlista = prUnit;
    i[QStringLiteral("PRLISTA")] = prlista;
    // 3.
    double prunit = prUnit;
    if (desc <= 0) {
        // A list price of 100 and a unit price of 90 give 10; a unit price above the list price
        // gives a negative discount.
        i[QStringLiteral("DESCONTO")] = prlista != 0 ? (prlista - prunit) / prlista * 100 : 0.0;
    } else {
        i[QStringLiteral("DESCONTO")] = desc;
        prunit = (1 - desc / 100) * prlista;
    }
    i[QStringLiteral("PRUNIT")] = prunit;
    // 4.
    i[QStringLiteral("QTDE")] = qtde;
    // The line total is rounded to cents, while PRUNIT keeps its fraction: 3 units at 33.333 make
    // 99.999, stored as 100.00.
    i[QStringLiteral("VALOR")] = Bib::Arredonda(-2, prunit * qtde);
    // 5.
    i.post();
    // Comes after post(), when the row is complete, and before MostraTotais, which displays the
    // totals.
    SomaItemAuxCtr();
    MostraTotais();
    limpaEntrada();
    BtnGravar->setEnabled(true);
}

// The dialog needs vCF, vUF and vOP set before it opens. When it is cancelled, neither the totals
// nor BtnGravar are touched.
void TFrmPedCred::BtnAltClick()
{
    if (!temLinhas(DM->AuxPed))
        return;
    TFrmAltPed dlg(this);
    dlg.setWindowTitle(u8("Alteração"));
    dlg.vCF = vCF;
    dlg.vUF = vUF;
    dlg.vOP = vOp;
    if (dlg.showModal() == ui::mrOk) {
        BtnGravar->setEnabled(true);
        MostraTotais();
    }
}

// The row test comes first, so with no items the user is not asked anything. Any answer but Yes
// leaves the item in place.
void TFrmPedCred::BtnExcluirClick()
{
    if (!temLinhas(DM->AuxPed)
        || ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Excluir este registro?"), ui::Icon::Question,
                            ui::Yes | ui::No)
            != ui::Yes)
        return;
    ExcluiItemAuxPed();
    MostraTotais();
    BtnGravar->setEnabled(true);
}

// A general discount needs a list total to work on; while TOTALLISTA is 0 the dialog does not
// open.
void TFrmPedCred::BtnDescClick()
{
    if (DM->AuxCtr[QStringLiteral("TOTALLISTA")].asFloat() == 0)
        return;
    TFrmDesc dlg(vCF, this);
    if (dlg.showModal() == ui::mrOk)
        MostraTotais();
}

} // namespace nvx::sales
