// The review screens of a sender's NF-e on both engines: a product included and split
// over the earlier order it settles, its CFOP in entry form, a type without entry CSTs
// refused, boxes divided into units, the physical check spread over the rows, both
// screens' confirmations, the "DUPLIC" searches, the return screen's legends, and the
// question on leaving.
#include "importacaoxmltest.h"
#include "core/forms/telas.h"
#include "invoicing/headers/servicoscabecalho.h"
#include "invoicing/xml_import/registroimportacaoxml.h"
#include "invoicing/xml_import/tfrmdivpct.h"
#include "invoicing/xml_import/tfrmimpxmldev.h"
#include "invoicing/xml_import/tfrmpesqxml.h"
#include "invoicing/xml_import/tfrmxmldupl.h"
#include "platform/testing/printto.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::invoicing;

namespace {

// Drives the review screens without a user: rows go into dm_->AuxPed, Abre builds the screen over
// them, and the tests click its buttons and read the buffer back. The screen acts on the row under
// the buffer's cursor, so a test calls VaiPara before an action. Campo moves that same cursor as a
// side effect of reading.
class ImpXMLTest : public teste::ImportacaoXMLTest {
protected:
    void SetUp() override
    {
        ImportacaoXMLTest::SetUp();
        // Off by default, so a confirmation is not refused for goods nobody counted; a test of the
        // mandatory check turns it on before it opens the screen.
        ConferenciaObrigatoria(false);
    }
    void TearDown() override
    {
        // The screen follows the scrolling of dm_->AuxPed, so it is destroyed before the base
        // class tears down.
        tela_.reset();
        ImportacaoXMLTest::TearDown();
    }
    // Opens either screen with the supplier's data that the header would give. Tela must derive
    // from TFrmImpXML, because tela_ owns it through that type; the exact type is returned so that
    // the caller needs no cast.
    template <class Tela = TFrmImpXML>
    Tela& Abre(const char* op = "5")
    {
        auto* t = new Tela;
        // A screen opened earlier in the same test is deleted here, after the new one is built, so
        // references from a previous Abre dangle from this point.
        tela_.reset(t);
        t->vCF = QStringLiteral("F01");
        t->vFJ = QStringLiteral("J");
        t->vUF = QStringLiteral("SP");
        t->vOP = QString::fromLatin1(op);
        t->vTipoUtilizacao = QStringLiteral("Comercial");
        t->Contribuinte = true;
        // The pointer is not owned. It is the document whose items the rows index by NLINHA, and
        // it outlives the screen because it is a member of the base fixture.
        t->NFe = &nota_;
        return *t;
    }
    // A pending order row of the supplier for the product.
    void Pedido(const char* nbook, int qtde, int nreg, int nped)
    {
        // Orders pile up within a test, since the buffer is opened only when it is closed. "disp"
        // equals "qtde", so nothing of the order has been used yet. A row that settles the order
        // later carries `nreg` in NREGANT and `nped` at the end of its title.
        db::MemDataSet& r = dm_->AxReserva;
        if (!r.active())
            r.open();
        r.append();
        r[QStringLiteral("nbook")] = QString::fromLatin1(nbook);
        r[QStringLiteral("qtde")] = qtde;
        r[QStringLiteral("disp")] = qtde;
        r[QStringLiteral("nreg")] = nreg;
        r[QStringLiteral("NPED")] = nped;
        r[QStringLiteral("op")] = QStringLiteral("5");
        r[QStringLiteral("prunit")] = 10.0;
        r.post();
    }
    // Writes one field of the current row and posts it at once, so the cursor must already be on
    // the right row. Whole-number fields such as NREG, NREGANT and STATUS also go through the
    // double.
    void Preenche(const char* campo, double valor)
    {
        dm_->AuxPed.edit();
        dm_->AuxPed[QString::fromLatin1(campo)] = valor;
        dm_->AuxPed.post();
    }
    std::unique_ptr<TFrmImpXML> tela_;
};

// Amounts are split by each row's share of the quantity. With 6 of 10 going to the order, the
// freight of 5 becomes 3 and 2, the ICMS of 18 becomes 10.8 and 7.2, and the value of 100 becomes
// 60 and 40.
TEST_P(ImpXMLTest, IncluirNumaLinhaDe10ComPedidoDe6DaLinhasDe6E4ComValoresDivididos)
{
    Pedido("000010", 6, 77, 900);
    Linha("", 10, 10, "", "ABC");
    VaiPara(1);
    for (const auto& [campo, valor] : std::initializer_list<std::pair<const char*, double>>{
             {"VFRETE", 5}, {"VSEG", 2}, {"VOUTRO", 1}, {"BASEICMS", 100}, {"VICMS", 18}, {"ALIQICMS", 18}, {"VIPI", 10}})
        Preenche(campo, valor);
    TFrmImpXML& t = Abre();
    ASSERT_TRUE(t.IncluiProduto(QStringLiteral("000010")));
    ASSERT_EQ(dm_->AuxPed.recordCount(), 2);
    // The first row settles the order and takes its nreg, 77; the remaining 4 units form a row
    // without an order, marked by NREGANT 0.
    const struct {
        int linha, qtde, nregant;
        double valor, frete, icms, ipi;
    } esperado[] = {{1, 6, 77, 60, 3, 10.8, 6}, {2, 4, 0, 40, 2, 7.2, 4}};
    for (const auto& e : esperado) {
        SCOPED_TRACE(e.linha);
        EXPECT_EQ(Campo(e.linha, "NBOOK").toString(), QStringLiteral("000010"));
        EXPECT_EQ(Campo(e.linha, "QTDE").toInt(), e.qtde);
        // Both halves keep the full XML quantity and the same item index, so each can still be
        // traced to the one document item it came from.
        EXPECT_EQ(Campo(e.linha, "QTDE_XML").toInt(), 10);
        EXPECT_EQ(Campo(e.linha, "NLINHA").toInt(), 0);
        EXPECT_EQ(Campo(e.linha, "NREGANT").toInt(), e.nregant);
        EXPECT_DOUBLE_EQ(Campo(e.linha, "VALOR").toDouble(), e.valor);
        EXPECT_DOUBLE_EQ(Campo(e.linha, "VFRETE").toDouble(), e.frete);
        EXPECT_DOUBLE_EQ(Campo(e.linha, "VICMS").toDouble(), e.icms);
        EXPECT_DOUBLE_EQ(Campo(e.linha, "VIPI").toDouble(), e.ipi);
        // A rate is not an amount: it stays at 18 on both rows while the tax itself is divided.
        EXPECT_DOUBLE_EQ(Campo(e.linha, "ALIQICMS").toDouble(), 18.0);
        EXPECT_EQ(Campo(e.linha, "CFOP").toString(), QStringLiteral("1102"));
        // The unit and the PIS code come from the registration of product type L, not from the XML
        // line.
        EXPECT_EQ(Campo(e.linha, "UN").toString(), QStringLiteral("UN"));
        EXPECT_EQ(Campo(e.linha, "CSTPIS").toString(), QStringLiteral("50"));
        // No cost in the registry: the line's price.
        EXPECT_DOUBLE_EQ(Campo(e.linha, "PRCUSTO").toDouble(), 10.0);
    }
    // Only the row that settled the order is checked for the suffix, which carries the order
    // number and not its nreg.
    EXPECT_TRUE(Campo(1, "TITULO").toString().endsWith(QStringLiteral(" Ped 900")));
    // The sender's code is recorded for the product.
    EXPECT_EQ(scalar(QStringLiteral("select nsuppl from livros where nbook = '000010'")).toString(),
              QStringLiteral("ABC"));
    EXPECT_EQ(scalar(QStringLiteral("select supplier from livros where nbook = '000010'")).toString().trimmed(),
              QStringLiteral("F01"));
}

// Only the leading digit changes: 5102 becomes 1102 and 6102 becomes 2102, while 7102 is kept. The
// last case shows the same conversion under operation "6".
TEST_P(ImpXMLTest, OCFOPDoRemetenteVaiParaAFormaDeEntrada)
{
    const struct {
        const char *op, *cfop, *esperado;
    } casos[] = {{"5", "5102", "1102"}, {"5", "6102", "2102"}, {"5", "7102", "7102"}, {"6", "5910", "1910"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.op) + " " + c.cfop);
        // Reopening empties the buffer, so the case's line is row 1 again. The document is not
        // cleared: its items go on growing, and Linha gives the row the index of the newest one.
        dm_->AuxPed.close();
        dm_->AuxPed.open();
        Linha("", 2, 10, "", "", c.cfop);
        TFrmImpXML& t = Abre(c.op);
        dm_->AuxPed.first();
        ASSERT_TRUE(t.IncluiProduto(QStringLiteral("000010")));
        EXPECT_EQ(Campo(1, "CFOP").toString(), QString::fromLatin1(c.esperado));
    }
}

// Type C was registered with a null cstipie. Both ways of choosing a product must end in the same
// refusal and leave the row as the reading made it.
TEST_P(ImpXMLTest, UmTipoSemCSTDeEntradaNaoEIncluidoNemPelaPesquisaNemPeloCadastro)
{
    Linha("", 2, 10);
    TFrmImpXML& t = Abre();
    dm_->AuxPed.first();
    const QString recusa = QStringLiteral("Tipo de Produto: C CADERNO\rfalta informação cadastral e deve ser corrigido"
                                          " antes de continuar");
    // The script is set before the click because the dialog runs modally inside it. Its -1 leaves
    // the modal result to the button that was clicked.
    ui_.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmPesqXML&>(d);
        // The search opens with the XML description as its title. That text matches no catalog
        // title, yet the code typed next finds 000050, so a filled code prevails over the title.
        EXPECT_EQ(f.EdtTit->text(), QStringLiteral("ITEM 1 DO XML"));
        f.EdtPesquisa->setText(QStringLiteral("000050"));
        f.BtnFiltrar->click();
        f.BtnOK->click();
        return -1;
    });
    t.BtnPesqClick();
    EXPECT_EQ(ui_.lastText(), recusa);
    // Plays the product registration screen: it checks the presets it is opened with and answers
    // the code that was "saved". An empty map would mean that nothing was saved.
    core::registraEscolha(QStringLiteral("TFrmCadLv"), [](const core::PresetTela& p, QWidget*) {
        EXPECT_TRUE(p.valor(QString(), QStringLiteral("SoIncluir")).toBool());
        EXPECT_TRUE(p.valor(QString(), QStringLiteral("Importacao")).toBool());
        return QVariantMap{{QStringLiteral("nbook"), QStringLiteral("000050")}};
    });
    // Both routes give the same text, so the earlier message is cleared; otherwise the next check
    // could pass on the old one.
    ui_.clearMessages();
    t.BtnVis->click();
    EXPECT_EQ(ui_.lastText(), recusa);
    EXPECT_TRUE(Campo(1, "NBOOK").toString().isEmpty());
    EXPECT_EQ(Campo(1, "TITULO").toString(), QStringLiteral("ITEM 1 DO XML"));
}

// Dividing by 12 multiplies the quantity (10 to 120) and divides the unit price (120 to 10), the
// list price and the cost (60 to 5). The line's value stays at 1200.
TEST_P(ImpXMLTest, DezCaixasDe12DivididasPor12DaoCentoEVinteUnidades)
{
    Linha("000010", 10, 120);
    Preenche("PRCUSTO", 60);
    TFrmImpXML& t = Abre();
    ui_.onModal([](QDialog& d) {
        auto& f = static_cast<TFrmDivPct&>(d);
        EXPECT_EQ(f.LblPrunit->text(), QStringLiteral("120,00"));
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("10"));
        EXPECT_EQ(f.LblValor->text(), QStringLiteral("1.200,00"));
        // The dialog puts a space before the item's additional information, which is where the
        // sender's note on the box contents shows up.
        EXPECT_EQ(f.InfAdicional->text(), QStringLiteral(" CAIXA COM 12"));
        f.DBQtde->setValue(12);
        f.BtnOK->click();
        return -1;
    });
    t.BtnDiv->click();
    EXPECT_EQ(Campo(1, "QTDE").toInt(), 120);
    EXPECT_DOUBLE_EQ(Campo(1, "PRUNIT").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(Campo(1, "PRLISTA").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(Campo(1, "PRCUSTO").toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(Campo(1, "DESCONTO").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Campo(1, "VALOR").toDouble(), 1200.0);
}

TEST_P(ImpXMLTest, ADivisaoComDescontoOuPrecoZeroNaoDivideporZero)
{
    // 10 at 12,00 with 12,00 of discount: 10,80 net, divided by 2.
    Linha("000010", 10, 12, "", "", "5102", 12);
    Linha("000010", 0, 0, "", "", "5102", 5);
    TFrmImpXML& t = Abre();
    // Runs one division from start to end on the given row: the cursor goes first, since the
    // button divides the current row.
    const auto divide = [&](int linha, int por) {
        VaiPara(linha);
        ui_.onModal([por](QDialog& d) {
            auto& f = static_cast<TFrmDivPct&>(d);
            f.DBQtde->setValue(por);
            f.BtnOK->click();
            return -1;
        });
        t.BtnDiv->click();
    };
    divide(1, 2);
    EXPECT_EQ(Campo(1, "QTDE").toInt(), 20);
    EXPECT_NEAR(Campo(1, "PRUNIT").toDouble(), 5.4, 1e-9);
    EXPECT_NEAR(Campo(1, "PRLISTA").toDouble(), 6.0, 1e-9);
    // DESCONTO is a percentage of the list price, not an amount: (6.00 - 5.40) / 6.00 gives 10.
    EXPECT_NEAR(Campo(1, "DESCONTO").toDouble(), 10.0, 1e-9);
    divide(2, 3);
    // With quantity and price both 0 there is no list price to take a percentage of, so every
    // result must stay 0 and the legend says the line is zero in the note.
    EXPECT_TRUE(t.Legenda->text().contains(QStringLiteral("zero na nota")));
    EXPECT_EQ(Campo(2, "QTDE").toInt(), 0);
    EXPECT_DOUBLE_EQ(Campo(2, "PRUNIT").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Campo(2, "DESCONTO").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Campo(2, "PRCUSTO").toDouble(), 0.0);
}

// NREG holds the quantity counted so far. Counting 15 of a product that is on rows 1 and 3 fills
// row 1 up to its 10 and puts the other 5 on row 3, passing over row 2, which is another product.
TEST_P(ImpXMLTest, AConferenciaEspalhaPelasLinhasERecusaOQueNaoConsta)
{
    Linha("000010", 10, 10);
    Linha("000040", 3, 10);
    Linha("000010", 10, 10);
    TFrmImpXML& t = Abre();
    const auto confere = [&](const char* codigo, int qtde) {
        t.EdtCod->setText(QString::fromLatin1(codigo));
        t.EdtQtde->setValue(qtde);
        t.BtnIncluir->click();
    };
    confere("000010", 15);
    EXPECT_EQ(Campo(1, "NREG").toInt(), 10);
    EXPECT_EQ(Campo(3, "NREG").toInt(), 5);
    // An accepted count clears the code and puts the quantity back to 1, ready for the next item.
    EXPECT_TRUE(t.EdtCod->text().isEmpty());
    EXPECT_EQ(t.EdtQtde->value(), 1);
    ui_.clearMessages();
    // Only 5 units are still expected on row 3, so 6 is refused.
    confere("000010", 6);
    confere("000099", 1);
    confere("", 1);
    EXPECT_EQ(ui_.texts(), (QStringList{QStringLiteral("Qtde maior que a esperada. Verifique"),
                                        QStringLiteral("Este item não consta na Nota Fiscal"),
                                        QStringLiteral("Selecione o produto")}));
    // A refused count is refused whole: the 5 units that would have fitted are not recorded
    // either.
    EXPECT_EQ(Campo(3, "NREG").toInt(), 5);
    // Exactly the remaining quantity is the largest count accepted.
    confere("000010", 5);
    EXPECT_EQ(Campo(3, "NREG").toInt(), 10);
}

// Row 2 is one unit short (9 of 10), which stops the confirmation. The refusal must keep both
// counts, or the user would have to count everything again.
TEST_P(ImpXMLTest, AConfirmacaoComConferenciaObrigatoriaNaoApagaAConferenciaDeNinguem)
{
    ConferenciaObrigatoria(true);
    Linha("000010", 10, 10);
    Linha("000040", 10, 10);
    TFrmImpXML& t = Abre();
    VaiPara(1);
    Preenche("NREG", 10);
    VaiPara(2);
    Preenche("NREG", 9);
    ui_.clearMessages();
    t.BtnImp->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Existem itens que não foram conferidos. Corrija antes de continuar"));
    // The button was clicked with no modal loop running, so the refusal is read from modalResult:
    // mrNone means the screen did not accept.
    EXPECT_EQ(t.modalResult(), ui::mrNone);
    EXPECT_EQ(Campo(1, "NREG").toInt(), 10);
    EXPECT_EQ(Campo(2, "NREG").toInt(), 9);
    VaiPara(2);
    Preenche("NREG", 10);
    ui_.onModal([&](QDialog&) {
        t.BtnImp->click();
        return -1;
    });
    EXPECT_EQ(t.showModal(), ui::mrOk);
    // Once confirmed, NREG is set to zero on every row, so the counts do not go on with the
    // buffer.
    EXPECT_EQ(Campo(1, "NREG").toInt(), 0);
    EXPECT_EQ(Campo(2, "NREG").toInt(), 0);
}

// "DUPLIC" and an empty code count alike as a missing product. Operation "0" also demands an
// earlier note, so registered products with NREGANT 0 are refused there, whereas operation "5"
// accepts them.
TEST_P(ImpXMLTest, AConfirmacaoRecusaLinhasSemProdutoOuSemNFAnterior)
{
    const struct {
        const char *op, *nbook, *mensagem;
    } casos[] = {
        {"5", "DUPLIC", "Existem produtos que não constam no cadastro ou estão duplicados. Corrija antes de continuar"},
        {"5", "", "Existem produtos que não constam no cadastro ou estão duplicados. Corrija antes de continuar"},
        {"0", "000010", "Existem produtos sem NF anterior.\rA importação do XML não pode ser feita."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.op) + c.nbook);
        dm_->AuxPed.close();
        dm_->AuxPed.open();
        Linha("000010", 1, 10);
        // The faulty line of the first two cases comes second, after a good one, so the
        // confirmation has to look past the first row.
        Linha(c.nbook, 1, 10);
        TFrmImpXML& t = Abre(c.op);
        ui_.clearMessages();
        t.BtnImp->click();
        EXPECT_EQ(ui_.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(t.modalResult(), ui::mrNone);
    }
}

// EAN 7891234567895 belongs to 000020 and 000030, so the reading left "DUPLIC". The choice is kept
// only if the registration screen then answers a code.
TEST_P(ImpXMLTest, UmaLinhaDuplicadaEscolheUmCadastroQueSoFicaSeForSalvo)
{
    Linha("DUPLIC", 2, 10, "7891234567895");
    Linha("000010", 2, 10);
    TFrmImpXML& t = Abre();
    // Captured by reference, so the one registered handler plays first the abandoned registration
    // and then the saved one.
    bool salva = false;
    core::registraEscolha(QStringLiteral("TFrmCadLv"), [&](const core::PresetTela& p, QWidget*) {
        EXPECT_TRUE(p.valor(QString(), QStringLiteral("SoAlterar")).toBool());
        // The chosen code is already in the row when the registration screen opens; when nothing
        // is saved, the row has to go back to "DUPLIC".
        EXPECT_EQ(dm_->AuxPed[QStringLiteral("NBOOK")].asString(), QStringLiteral("000030"));
        return salva ? QVariantMap{{QStringLiteral("nbook"), QStringLiteral("000030")}} : QVariantMap();
    });
    const auto escolhe = [&] {
        VaiPara(1);
        ui_.onModal([this](QDialog& d) {
            auto& f = static_cast<TfrmXMLDupl&>(d);
            EXPECT_EQ(f.Linha.PrecoXML->text(), QStringLiteral("Preço: 10,00"));
            EXPECT_EQ(dm_->PesqLv.recordCount(), 2);
            // The list is in title order, so the last entry is AGENDA VERDE, 000030.
            dm_->PesqLv.last();
            f.BtnOK->click();
            return -1;
        });
        // A double click on a "DUPLIC" line searches too.
        t.GridDblClick();
    };
    escolhe();
    EXPECT_EQ(Campo(1, "NBOOK").toString(), QStringLiteral("DUPLIC"));
    salva = true;
    escolhe();
    EXPECT_EQ(Campo(1, "NBOOK").toString(), QStringLiteral("000030"));
    // Accepting the product also brings the entry codes of its type; "03" is the cstipie of type
    // L.
    EXPECT_EQ(Campo(1, "CSTIPI").toString(), QStringLiteral("03"));
    // A found line is not searched again.
    ui_.clearMessages();
    VaiPara(2);
    t.BtnPesq->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Produto já cadastrado/incluído"));
}

// A 978 code is also searched by its ISBN-10, and ten digits by their 978 form. Other 13-digit
// codes are converted only when `qualquer` is set: 7891234567895 gives 123456789 plus the check
// digit X, since its weighted sum 210 leaves 1 modulo 11. "123" has neither length and is used as
// typed.
TEST(DuplicadosXML, ACondicaoDoCodigoSegueAsRegrasDeCadaTela)
{
    const struct {
        const char* digitos;
        bool qualquer;
        QStringList valores;
    } casos[] = {
        {"9788535902778", false, {"9788535902778", "8535902775"}},
        {"7891234567895", false, {"7891234567895"}},
        {"7891234567895", true, {"7891234567895", "123456789X"}},
        {"8535902775", false, {"9788535902778", "8535902775"}},
        {"123", true, {"123"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.digitos) + (c.qualquer ? " dev" : ""));
        QVariantMap params;
        TFrmImpXML::CondicaoCodigoDuplic(QString::fromLatin1(c.digitos), c.qualquer, params);
        QStringList valores;
        for (const QVariant& v : params)
            valores << v.toString();
        // The map is ordered by parameter name, which is not under test, so both lists are sorted
        // and only the set of values counts.
        valores.sort();
        QStringList esperado = c.valores;
        esperado.sort();
        EXPECT_EQ(valores, esperado);
    }
}

// The order was made for 000040, but the note brings 000010. Substitution moves the order to the
// delivered product and links the row to it; rows without a definite product are turned away with
// a message.
TEST_P(ImpXMLTest, ASubstituicaoSoServeAProdutosSemPedidoEVinculaAoPedidoEscolhido)
{
    Pedido("000040", 3, 55, 901);
    Linha("DUPLIC", 1, 10);
    Linha("", 1, 10);
    Linha("000010", 1, 10);
    TFrmImpXML& t = Abre();
    // A disabled QPushButton ignores click(), so the button is enabled here, as the header does
    // when it allows substitution.
    t.BtnSubst->setEnabled(true);
    ui_.clearMessages();
    VaiPara(1);
    t.BtnSubst->click();
    VaiPara(2);
    t.BtnSubst->click();
    EXPECT_EQ(ui_.texts(),
              (QStringList{QStringLiteral("Utilize o botão Pesquisar para selecionar o produto correto"),
                           QStringLiteral("Use esta rotina somente para produtos cadastrados que não tenham pedido anterior")}));
    // The substitution screen receives the row's product and answers with the replaced one in
    // "antigo", by which the pending order is found.
    core::registraEscolha(QStringLiteral("TFrmSubstLv"), [](const core::PresetTela& p, QWidget*) {
        EXPECT_EQ(p.valor(QString(), QStringLiteral("vNbook")).toString(), QStringLiteral("000010"));
        return QVariantMap{{QStringLiteral("antigo"), QStringLiteral("000040")}, {QStringLiteral("nbook"), QStringLiteral("000010")},
                           {QStringLiteral("title"), QStringLiteral("DOM CASMURRO")}};
    });
    VaiPara(3);
    // With No, the row must stay unlinked although a product was already chosen.
    ui_.answer(ui::No);
    t.BtnSubst->click();
    EXPECT_EQ(Campo(3, "NREGANT").toInt(), 0);
    VaiPara(3);
    ui_.answer(ui::Yes);
    t.BtnSubst->click();
    EXPECT_EQ(Campo(3, "NREGANT").toInt(), 55);
    EXPECT_EQ(Campo(3, "OPANT").toString(), QStringLiteral("5"));
    EXPECT_TRUE(Campo(3, "TITULO").toString().endsWith(QStringLiteral(" 901")));
    // The order row itself now names the delivered product, so the two buffers agree.
    EXPECT_TRUE(dm_->AxReserva.locate(QStringLiteral("nreg"), 55));
    EXPECT_EQ(dm_->AxReserva[QStringLiteral("nbook")].asString(), QStringLiteral("000010"));
    EXPECT_EQ(t.Legenda->text(), QStringLiteral("Produto com pedido"));
}

// The legend depends on the product code first and on NREGANT next. Operation "B" speaks of an
// earlier note where "5" speaks of an order, with the same colours.
TEST_P(ImpXMLTest, ALegendaDaLinhaSegueOBuffer)
{
    Linha("DUPLIC", 1, 10);
    Linha("", 1, 10);
    Linha("000010", 1, 10);
    Linha("000010", 1, 10);
    VaiPara(4);
    Preenche("NREGANT", 9);
    const struct {
        const char* op;
        int linha;
        const char *legenda, *cor;
    } casos[] = {
        {"5", 1, "Cadastro duplicado", "#ff00ff"},   {"5", 2, "Produto não encontrado", "#ff0000"},
        {"5", 3, "Produto sem pedido", "#0000ff"},   {"5", 4, "Produto com pedido", "#000000"},
        {"B", 3, "Produto sem NF anterior", "#0000ff"}, {"B", 4, "Produto com NF anterior", "#000000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.linha));
        TFrmImpXML& t = Abre(c.op);
        // The cursor moves after the screen is open, because scrolling is what refreshes the
        // legend and the description.
        VaiPara(c.linha);
        EXPECT_EQ(t.Legenda->text(), QString::fromUtf8(c.legenda));
        EXPECT_TRUE(t.Legenda->styleSheet().contains(QString::fromLatin1(c.cor)));
        // The description comes from the document by the zero-based NLINHA: row 2 holds index 1
        // and shows "ITEM 2 DO XML".
        EXPECT_EQ(t.LblDescricao->text(), QStringLiteral("ITEM %1 DO XML").arg(c.linha));
    }
}

// The screen takes over the buffer's afterScroll while it is in use, so the counter of the
// previous handler shows who receives the scroll: 0 while the screen has it, 1 after it is given
// back.
TEST_P(ImpXMLTest, SairSemConfirmarPerguntaESoltaOBuffer)
{
    Linha("000010", 1, 10);
    int anterior = 0;
    dm_->AuxPed.afterScroll = [&anterior](db::DataSet&) { ++anterior; };
    {
        TFrmImpXML& t = Abre();
        dm_->AuxPed.first();
        EXPECT_EQ(anterior, 0);
        ui_.onModal([&](QDialog&) {
            // No must keep the screen open and Yes must close it, both in the same modal run.
            ui_.answer(ui::No);
            t.BtnSair->click();
            EXPECT_TRUE(t.isVisible());
            ui_.answer(ui::Yes);
            t.BtnSair->click();
            return -1;
        });
        EXPECT_NE(t.showModal(), ui::mrOk);
        // The handler the buffer had before is given back.
        dm_->AuxPed.first();
        EXPECT_EQ(anterior, 1);
    }
    // The handler captures a local variable by reference, so it is removed before the test body
    // ends and teardown can scroll the buffer.
    dm_->AuxPed.afterScroll = nullptr;
    // Operation "M" shows no physical check.
    VaiPara(1);
    Preenche("NREGANT", 3);
    TFrmImpXML& m = Abre("M");
    ui_.onModal([&](QDialog&) {
        // Checked while the dialog is shown, since isVisible() is false for any child of a hidden
        // window and would prove nothing.
        EXPECT_FALSE(m.PainelConf->isVisible());
        EXPECT_TRUE(m.Grid->isColumnHidden(7));
        m.BtnImp->click();
        return -1;
    });
    EXPECT_EQ(m.showModal(), ui::mrOk);
}

// The confirmation tests in a fixed order: a differing exam (STATUS 1), then a missing exam
// (NREGANT 0), then a differing price. The first two refuse; the last only asks.
TEST_P(ImpXMLTest, ADevolucaoDeExameMostraPrecoEExameDiferentesEPerguntaNoFim)
{
    Linha("000010", 1, 10);
    Linha("000040", 1, 10);
    Linha("000010", 1, 10);
    Linha("000040", 1, 10);
    const struct {
        int linha, nregant;
        double prunitant;
        int status;
        const char *legenda, *cor;
    } linhas[] = {
        {1, 5, 0, 0, "Produto com exame", "#000000"},
        {2, 6, 0, 1, "Exame diferente", "#ac59ff"},
        {3, 7, 12.5, 0, "Preço diferente do exame", "#ff8000"},
        {4, 0, 0, 0, "Produto sem exame", "#0000ff"},
    };
    for (const auto& l : linhas) {
        VaiPara(l.linha);
        Preenche("NREGANT", l.nregant);
        Preenche("PRUNITANT", l.prunitant);
        Preenche("STATUS", l.status);
    }
    TFrmImpXMLDev& t = Abre<TFrmImpXMLDev>("T");
    // The return screen opens with registration and division disabled.
    EXPECT_FALSE(t.BtnVis->isEnabled());
    EXPECT_FALSE(t.BtnDiv->isEnabled());
    for (const auto& l : linhas) {
        SCOPED_TRACE(l.linha);
        VaiPara(l.linha);
        EXPECT_EQ(t.Legenda->text(), QString::fromUtf8(l.legenda));
        EXPECT_TRUE(t.Legenda->styleSheet().contains(QString::fromLatin1(l.cor)));
    }
    VaiPara(3);
    EXPECT_EQ(t.LblInfAd->text(), QStringLiteral("Preço unitário no exame: 12,50"));

    ui_.clearMessages();
    // Row 4 also lacks an exam, yet the message is about row 2: the STATUS check comes first.
    t.BtnImp->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Existem produtos com exame, mas com quantidade maior que a referenciada."
                                             "\rA importação do XML não pode ser feita."));
    VaiPara(2);
    Preenche("STATUS", 0);
    t.BtnImp->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Existem produtos sem Exame/Consignação.\rA importação do XML não pode ser feita."));
    VaiPara(4);
    Preenche("NREGANT", 8);
    // The price difference on the third row is found from the last row: No stays.
    VaiPara(4);
    ui_.answer(ui::No);
    t.BtnImp->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Existem valores diferentes do exame na nota, deseja continuar mesmo assim?"));
    EXPECT_EQ(t.modalResult(), ui::mrNone);
    // The flag records that a difference was found, whatever the user answered.
    EXPECT_TRUE(t.vPrecoDiferente);
    ui_.onModal([&](QDialog&) {
        ui_.answer(ui::Yes);
        t.BtnImp->click();
        return -1;
    });
    EXPECT_EQ(t.showModal(), ui::mrOk);
}

// The discount of 4 over 2 units left PRUNIT at 8. Including the product on the return screen puts
// it back to the list price, 10.
TEST_P(ImpXMLTest, NaDevolucaoOProdutoIncluidoTomaOPrecoDeLista)
{
    Linha("", 2, 10, "", "", "5102", 4);
    TFrmImpXMLDev& t = Abre<TFrmImpXMLDev>("T");
    VaiPara(1);
    ASSERT_TRUE(t.IncluiProduto(QStringLiteral("000010")));
    EXPECT_DOUBLE_EQ(Campo(1, "PRUNIT").toDouble(), 10.0);
    // A double click always searches: a found line is told so.
    ui_.clearMessages();
    t.GridDblClick();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Produto já cadastrado/incluído"));
}

// The incoming-note header reviews its items on these screens: the return screen for
// the exam return, the import screen with the buttons the header allows otherwise.
TEST_P(ImpXMLTest, OCabecalhoRevisaOsItensNasTelasDeImportacao)
{
    Linha("000010", 1, 10);
    VaiPara(1);
    Preenche("NREGANT", 4);
    // This call sets the service that the header calls, so it must come before RevisaItensXML is
    // used.
    registraTelasImportacaoXML([this] { return &nota_; });
    RevisaoItensXML r;
    r.operacao = QStringLiteral("Compra");
    r.cf = QStringLiteral("F01");
    r.vOP = QStringLiteral("5");
    r.cliente = QStringLiteral("DISTRIBUIDORA");
    r.nf = QStringLiteral("NFe: 1234");
    r.valorNF = QStringLiteral("Valor: 10,00");
    // Of the optional buttons only division is allowed, which is why the other two are expected to
    // be disabled.
    r.dividir = true;
    ui_.onModal([](QDialog& d) {
        auto& t = static_cast<TFrmImpXML&>(d);
        // The object name proves which screen was opened; the static_cast above would not notice a
        // wrong one.
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmImpXML"));
        EXPECT_EQ(t.LblNF->text(), QStringLiteral("NFe: 1234  Valor: 10,00"));
        EXPECT_EQ(t.LblCliente->text(), QStringLiteral("DISTRIBUIDORA"));
        EXPECT_EQ(t.LblDescricao->text(), QStringLiteral("ITEM 1 DO XML"));
        EXPECT_TRUE(t.BtnDiv->isEnabled());
        EXPECT_FALSE(t.BtnSubst->isEnabled());
        EXPECT_FALSE(t.BtnVis->isEnabled());
        t.BtnImp->click();
        return -1;
    });
    EXPECT_TRUE(servicosCabecalho().RevisaItensXML(r));
    // This flag selects the return screen. Leaving it with Yes makes the review answer false.
    r.devolucao = true;
    r.vOP = QStringLiteral("T");
    ui_.onModal([this](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmImpXMLDev"));
        ui_.answer(ui::Yes);
        static_cast<TFrmImpXML&>(d).BtnSair->click();
        return -1;
    });
    EXPECT_FALSE(servicosCabecalho().RevisaItensXML(r));
    // No handler was set before the reviews, so an empty one afterwards shows that both screens
    // released the buffer.
    EXPECT_FALSE(dm_->AuxPed.afterScroll);
}

// The TEST_P cases run only through this instantiation, once for each database engine; the plain
// TEST above needs no database and runs once.
NVX_INSTANTIATE_DB_TEST(ImpXMLTest);

} // namespace
