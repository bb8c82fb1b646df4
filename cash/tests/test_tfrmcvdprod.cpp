/*
 * Checks sales per product and per product and salesperson, as reports and through their screen,
 * and then the screen's use as a base class. The reports are built from query results and matched
 * line by line, with totals that can be added up by hand. The screen test runs both groupings
 * under one event and one salesperson. The last test drives a derived screen without opening it,
 * to show which handlers it takes over and how its fields become search criteria.
 */
#include "cash/filtrovendas/restricaoevento.h"
#include "cash/registrocaixa.h"
#include "cash/tests/previewteste.h"
#include "cash/vendasproduto/tests/vendasprodutoteste.h"
#include "cash/tfrmcvdprod.h"
#include "cash/tfrmrvdprod.h"
#include "cash/tfrmrvdprod2.h"
#include "cash/vendasproduto/vendasproduto.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using namespace nvx::cash;
using nvx::cash::teste::exportaPreview;
using nvx::cash::teste::textoDoRelatorio;
using nvx::cash::teste::textoPdf;
namespace rt = nvx::report::testing;

// The sales of the data routines' tests, with the company's description settings.
class TFrmCVdProdTest : public nvx::cash::teste::VendasProdutoTeste {
protected:
    void SetUp() override
    {
        VendasProdutoTeste::SetUp();
        // The row is added after the base set-up, when the data module already exists.
        exec(QStringLiteral("insert into empresa (filial, nome, descricaoped, ordemped) values ('01', 'MATRIZ', 'A', 'E')"));
        // Closing and reopening makes the dataset read the row just inserted; one opened earlier
        // would not show it.
        dm_->Empr.close();
        dm_->Empr.open();
    }
    QTemporaryDir dir_;
};

TEST_P(TFrmCVdProdTest, PorProdutoComGruposDescontoEOutrosValores)
{
    // The quantity of 8 includes the unregistered product: 1 + 4 + 3. List values give 180 + 30 =
    // 210 and sales 155 + 27 = 182, so the discount is 28, and 28 / 210 = 13.33%. The other
    // amounts are added last: 182 + 6.65 = 188.65.
    TFrmRVdProd rel(consultaVendasProduto(conn(), dia(), false));
    rel.tit = QStringLiteral("Vendas por Produto: 15/03/2024 a 15/03/2024");
    rt::expectInOrder(textoDoRelatorio(rel.QR, dir_, "vdprod.pdf"),
                      {QStringLiteral("Vendas por Produto: 15/03/2024 a 15/03/2024"),
                       QStringLiteral("#Livro ISBN Descrição Disp Qtde Valor Lista Valor Venda"),
                       // The product missing from the registry, under no publisher.
                       QStringLiteral("999999"), QStringLiteral("1 0,00 0,00"),
                       QStringLiteral("Total da Editora 1 0,00 0,00"),
                       QStringLiteral("Editora: ED0001 ATICA"),
                       QStringLiteral("000001 978001 ALVES - ZEBRA 2 ED 7 3 150,00 125,00"),
                       QStringLiteral("000002 978002 XAVIER - ABACO 0 1 30,00 30,00"),
                       QStringLiteral("Total da Editora 4 180,00 155,00"),
                       QStringLiteral("Editora: ED0002 BRASILIENSE"), QStringLiteral("000003 978003 COSTA - MAPA 0 3 30,00 27,00"),
                       QStringLiteral("Total da Editora 3 30,00 27,00"), QStringLiteral("Totais: 8 210,00 182,00"),
                       QStringLiteral("Desconto concedido: 28,00 13,33%"), QStringLiteral("Valor Frete/IPI/Outros: 6,65"),
                       QStringLiteral("Vendas do Período: 188,65")});

    // A publisher given: no other amounts, the period's sales are the products'.
    CriteriosVendas c = dia();
    // Freight and the like belong to whole orders and not to one publisher's products, so the line
    // keeps its caption but loses its amount.
    c.editora = QStringLiteral("ED0001");
    TFrmRVdProd ed(consultaVendasProduto(conn(), c, false));
    const QString t = textoDoRelatorio(ed.QR, dir_, "vdprod-ed.pdf");
    rt::expectInOrder(t, {QStringLiteral("Totais: 4 180,00 155,00"), QStringLiteral("Valor Frete/IPI/Outros:"),
                          QStringLiteral("Vendas do Período: 155,00")});
    // The ordered check only finds the caption, so this one proves that no amount follows it.
    EXPECT_FALSE(t.contains(QStringLiteral("6,65")));

    // No list value: the discount's share is 0, not a division by zero.
    exec(QStringLiteral("update movcli set prlista = 0"));
    // With every list price at 0 the discount becomes 0 - 182 = -182, and its share would divide
    // by that zero.
    TFrmRVdProd zero(consultaVendasProduto(conn(), dia(), false));
    rt::expectInOrder(textoDoRelatorio(zero.QR, dir_, "vdprod-zero.pdf"), {QStringLiteral("Desconto concedido: -182,00 0,00%")});
}

TEST_P(TFrmCVdProdTest, PorProdutoEVendedorComTotaisDeCadaEditora)
{
    // Lines are grouped by product and salesperson together, so 000001 appears twice, with 80 for
    // VERA and 45 for VITOR; together they are the 125 of the product report. The unregistered
    // product is not counted here, which gives 7 units instead of 8 for the same 182. Titles are
    // printed without the author, and ABACO now comes before ZEBRA.
    TFrmRVdProd2 rel(consultaVendasProdutoVendedor(conn(), dia()), false);
    rel.tit = QStringLiteral("Vendas por Produto/Vendedor: 15/03/2024 a 15/03/2024");
    rt::expectInOrder(textoDoRelatorio(rel.QR, dir_, "vdprod2.pdf"),
                      {QStringLiteral("Ed/Cod/ISBN/Vendedor Descrição Cliente Qtde Valor Venda"),
                       QStringLiteral("Editora: ED0001 - ATICA"), QStringLiteral("000002 978002 ABACO"),
                       QStringLiteral("VERA C1 ANA 1 30,00"), QStringLiteral("Total do vendedor VERA 1 30,00"),
                       QStringLiteral("000001 978001 ZEBRA 2"), QStringLiteral("VERA C1 ANA 2 80,00"),
                       QStringLiteral("Total do vendedor VERA 2 80,00"), QStringLiteral("000001 978001 ZEBRA 2"),
                       QStringLiteral("VITOR C2 ESCOLA 1 45,00"), QStringLiteral("Total do vendedor VITOR 1 45,00"),
                       QStringLiteral("Total da Editora: ED0001 - ATICA 4 155,00"),
                       QStringLiteral("Editora: ED0002 - BRASILIENSE"), QStringLiteral("000003 978003 MAPA"),
                       QStringLiteral("VITOR C2 ESCOLA 3 27,00"),
                       QStringLiteral("Total da Editora: ED0002 - BRASILIENSE 3 27,00"),
                       QStringLiteral("Total Geral: 7 182,00")});

    // One publisher asked for: neither its heading nor its total.
    CriteriosVendas c = dia();
    c.editora = QStringLiteral("ED0001");
    // The criteria narrow the query and the flag drops the publisher's lines; the two are passed
    // separately and have to agree. The grand total is then that publisher's own: 30 + 80 + 45 =
    // 155.
    TFrmRVdProd2 ed(consultaVendasProdutoVendedor(conn(), c), true);
    const QString t = textoDoRelatorio(ed.QR, dir_, "vdprod2-ed.pdf");
    EXPECT_FALSE(t.contains(QStringLiteral("Editora: ED0001"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Total da Editora"))) << t.toStdString();
    rt::expectInOrder(t, {QStringLiteral("Total do vendedor VITOR 1 45,00"), QStringLiteral("Total Geral: 4 155,00")});
}

// The screen from the main window's command, restricted to an event by its opener:
// both groupings are restricted to it and titled with the label.
TEST_P(TFrmCVdProdTest, TelaDoComandoComEvento)
{
    nvx::testing::ScopedUi ui;
    registraTelas();
    const QString pdf = dir_.filePath(QStringLiteral("tela.pdf"));
    QString produto, vendedor;
    // The first checks read the untouched screen, so they must stay ahead of any change to its
    // fields.
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmCVdProd&>(d);
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras"));
        EXPECT_EQ(f.LblVend->text(), QStringLiteral("Todos os vendedores"));
        EXPECT_EQ(f.Filtro->currentText(), QStringLiteral("Todos os clientes"));
        EXPECT_EQ(f.Grupo->currentText(), QStringLiteral("Produto"));
        EXPECT_EQ(f.dtFim->toolTip(), QStringLiteral("Digite a data final"));
        EXPECT_EQ(f.Promocao->text(), QStringLiteral("Produtos em Promoção"));
        // March has no day 32; the start date is still as the screen set it.
        f.dtFim->setText(QStringLiteral("32/03/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Data inválida"));
        // A valid day just before the sales, which separates the message for no sales from the one
        // for a bad date.
        f.dtInicio->setText(QStringLiteral("14/03/2024"));
        f.dtFim->setText(QStringLiteral("14/03/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem vendas neste período"));

        f.EdtEdit->setText(QStringLiteral("ED000")); // 5 characters: no look-up
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras"));
        // The sixth character completes the code and sets off the look-up while typing.
        f.EdtEdit->setText(QStringLiteral("ED0002"));
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("BRASILIENSE"));
        // Without clearing the code, the reports below would be limited to ED0002 and lose the
        // line of 000001.
        f.EdtEdit->clear();
        // The salesperson is found by code, not by position, and the handler is then called
        // directly to refresh the name beside the list.
        f.EdtVend->setCurrentIndex(f.EdtVend->findData(QStringLiteral("V2")));
        f.EdtVendChange();
        EXPECT_EQ(f.LblVend->text(), QStringLiteral("VITOR"));

        f.dtInicio->setText(QStringLiteral("15/03/2024"));
        f.dtFim->setText(QStringLiteral("15/03/2024"));
        // Must precede the click that opens the preview, and the shared file must be read before
        // the next search replaces it.
        exportaPreview(ui, pdf);
        f.BtnVis->click();
        produto = textoPdf(pdf);
        // Only the grouping changes, so both reports answer to the same event, dates and
        // salesperson.
        f.Grupo->setCurrentIndex(1);
        exportaPreview(ui, pdf);
        f.BtnVis->click();
        vendedor = textoPdf(pdf);
        return -1;
    });
    nvx::core::PresetTela p{QStringLiteral("TFrmCVdProd"), {}};
    p.ajustes.push_back({QStringLiteral("LblProcesso"), QStringLiteral("Caption"),
                         RestricaoEvento::rotulo(QStringLiteral("EV1"), QStringLiteral("FEIRA"))});
    nvx::core::abreTela(p, QStringLiteral("MnuAVProdClick"));
    nvx::core::limpaTelas();

    // The event's one sale, by the salesperson chosen; the other amounts left out.
    rt::expectInOrder(produto, {QStringLiteral("Vendas por Produto: EV1 FEIRA"), QStringLiteral("Vendedor: VITOR"),
                                QStringLiteral("000001 978001 ALVES - ZEBRA 2 ED 7 1 50,00 45,00"),
                                QStringLiteral("Totais: 5 80,00 72,00"), QStringLiteral("Vendas do Período: 72,00")});
    // The same sale counts 1 + 3 = 4 units here because the unregistered product is left out,
    // while the value stays at 72.
    rt::expectInOrder(vendedor, {QStringLiteral("Vendas por Produto/Vendedor: EV1 FEIRA"),
                                 QStringLiteral("VITOR C2 ESCOLA 1 45,00"), QStringLiteral("Total Geral: 4 72,00")});
    EXPECT_FALSE(vendedor.contains(QStringLiteral("VERA"))) << vendedor.toStdString();
}

// A screen built on this one: its handlers take over the inherited bindings.
class TelaDerivada : public TFrmCVdProd {
public:
    QStringList chamadas;
    // Records the text as well, to show that the field already holds the new code when the handler
    // runs.
    void EdtEditChange() override { chamadas << QStringLiteral("editora ") + EdtEdit->text(); }
    void BtnEditoraClick() override { chamadas << QStringLiteral("escolhe"); }

protected:
    // Both the view and the print button arrive here, and Sender is what tells them apart.
    void BtnVisClick(QObject* Sender) override
    {
        chamadas << (Sender == BtnImp ? QStringLiteral("imprime") : QStringLiteral("visualiza"));
    }
};

TEST_P(TFrmCVdProdTest, BaseDeOutrasTelas)
{
    nvx::testing::ScopedUi ui;
    // Built directly and never shown; the base constructor must have made the bindings so that
    // they reach these overrides at run time.
    TelaDerivada f;
    // Hidden fields still hold their values: the filter set below must reach the criteria although
    // nobody can see it.
    f.Grupo->hide();
    f.Filtro->hide();
    f.EdtEdit->setText(QStringLiteral("ED0001"));
    f.BtnEditora->click();
    f.BtnVis->click();
    f.BtnImp->click();
    EXPECT_EQ(f.chamadas, (QStringList{"editora ED0001", "escolhe", "visualiza", "imprime"}));
    // The code was typed but the inherited look-up was replaced, so the label keeps its first
    // text.
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras"));
    CriteriosVendas c;
    // Index 2 of the customer filter becomes 'J' in the criteria.
    f.Filtro->setCurrentIndex(2);
    // Sets the event without a preset, for a screen that was not opened by name.
    f.defineEvento(QStringLiteral("EV1"), QStringLiteral("FEIRA"));
    // Asserted because the criteria are only worth comparing once the fields have been accepted.
    ASSERT_TRUE(f.criterios(c));
    EXPECT_EQ(c.editora, QStringLiteral("ED0001"));
    EXPECT_EQ(c.pessoa, QLatin1Char('J'));
    EXPECT_EQ(c.evento, QStringLiteral("EV1"));
    // The title keeps the run of spaces between code and name; the PDF texts compared earlier show
    // a single space there.
    EXPECT_EQ(f.tituloRelatorio(QStringLiteral("X: ")), QStringLiteral("X: EV1      FEIRA"));
}

// TEST_P bodies run only once their suite is instantiated, so a new fixture in this style needs a
// line like this one.
NVX_INSTANTIATE_DB_TEST(TFrmCVdProdTest);

} // namespace
