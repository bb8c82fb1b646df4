// The small order dialogs offscreen: the export place, the invoice complement and its
// weights, and the delivery-address and salesperson dialogs reached from the order
// screen. Both engines.
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/complementonf.h"
#include "sales/tfrmcompl.h"
#include "sales/tfrmcpfcupom.h"
#include "sales/tfrmnfexp.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tests/telapedidotest.h"
#include "sales/tfrmped.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Sets up what the dialogs look up: one company, two states and one carrier. Customers, addresses
// and salespeople are inserted by the tests that need them.
class DialogosTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        exec(QStringLiteral("insert into empresa (filial, nfe, estado) values ('001', ?, 'SP')"), {true});
        exec(QStringLiteral("insert into tabicms (codigo, nome) values ('SP','SAO PAULO'), ('RJ','RIO DE JANEIRO')"));
        exec(QStringLiteral("insert into transp (codigo, nome) values ('T0001','RAPIDO SUL')"));
        // Closed and opened again so that the rows just inserted by SQL can be found through the
        // data sets, such as the carrier's name from its code.
        dm_->Empr.close();
        dm_->Empr.open();
        dm_->TRANSP.close();
        dm_->TRANSP.open();
    }
    // The row `linha` of the grid clicked, then the button.
    static void escolheLinha(QDialog& d, int linha, const char* botao)
    {
        auto& g = drv::child<QTableView>(d, QStringLiteral("Grid"));
        // Emitting the signal hands the index to the dialog's slot but does not move the view's
        // current row, so the dialog has to take its choice from the click. Rows count from 0:
        // `linha` 1 is the second.
        Q_EMIT g.clicked(g.model()->index(linha, 0));
        drv::click(d, QString::fromLatin1(botao));
    }
};

TEST_P(DialogosTest, LocalDeEmbarqueExigeOsDoisCampos)
{
    // The dialog is never run modally here. Its buttons are clicked directly and modalResult tells
    // whether it would have closed, which lets one object go through a refusal and then a success.
    sales::TFrmNFExp f;
    ScopedUi ui;
    f.DBUF->setCurrentText(QStringLiteral("RJ"));
    EXPECT_EQ(f.LblEstado->text(), QStringLiteral("RIO DE JANEIRO"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Os 2 campos devem ser preenchidos para continuar")});
    // With the state chosen and the place still empty, OK shows the message and must leave the
    // dialog open for the missing field.
    EXPECT_NE(f.modalResult(), ui::mrOk);
    drv::setText(f, QStringLiteral("EdtLocal"), QStringLiteral("porto de santos"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(f.modalResult(), ui::mrOk);
    EXPECT_EQ(f.UFEmb, QStringLiteral("RJ"));
    // The place was typed in small letters and is handed over in capitals.
    EXPECT_EQ(f.LocEmb, QStringLiteral("PORTO DE SANTOS"));
}

TEST_P(DialogosTest, ComplementoPedeTransportadoraSoComPeso)
{
    struct Peso {
        const char* texto;
        bool numero;
        double valor;
    };
    // The comma is the decimal sign and a dot before it separates thousands, so "1.234,5" is
    // 1234.5. With no comma the dot is the decimal sign, so "12.5" is 12.5 and not 125. A letter
    // anywhere, as in "12a", makes the text no number.
    for (const Peso& p : {Peso{"12,5", true, 12.5}, Peso{"1.234,5", true, 1234.5}, Peso{"12.5", true, 12.5},
                          Peso{"12a", false, 0}}) {
        SCOPED_TRACE(p.texto);
        double v = 0;
        EXPECT_EQ(sales::TFrmCompl::LePeso(QString::fromLatin1(p.texto), &v), p.numero);
        // The value is compared for accepted texts alone; after a refusal callers should go by the
        // returned false and not by `v`.
        if (p.numero) {
            EXPECT_DOUBLE_EQ(v, p.valor);
        }
    }
    ScopedUi ui;
    {
        // Left blank, the dialog closes at once: with no weight, no carrier is asked for. A new
        // dialog follows, because this one already holds mrOk and could not show a refusal.
        sales::TFrmCompl f;
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(f.modalResult(), ui::mrOk);
    }
    sales::TFrmCompl f;
    drv::setText(f, QStringLiteral("Peso"), QStringLiteral("12,5"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Selecione a transportadora!")});
    // Choosing the code also fills in the name beside it, and settles the carrier check so that
    // the next OK gets as far as the weight.
    f.Transp.box->setCurrentText(QStringLiteral("T0001"));
    EXPECT_EQ(f.Transp.nome->text(), QStringLiteral("RAPIDO SUL"));
    drv::setText(f, QStringLiteral("Peso"), QStringLiteral("12 kg"));
    drv::click(f, QStringLiteral("BtnOK"));
    // lastText is used because `ui` still holds the earlier message about the carrier.
    EXPECT_EQ(ui.lastText(), QStringLiteral("Digite apenas números neste campo"));
    EXPECT_NE(f.modalResult(), ui::mrOk);
    drv::setText(f, QStringLiteral("Peso"), QStringLiteral("12,5"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(f.modalResult(), ui::mrOk);
}

TEST_P(DialogosTest, EnderecoEVendedorEscolhidosNaTelaDoPedido)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('300001','C','ANA')"));
    exec(QStringLiteral("insert into entrega (codigo, tipo, ende, nume, cide, ufe) values"
                        " ('300001','C','RUA A','1','SANTOS','SP'), ('300001','C','RUA B','2','CAMPINAS','SP')"));
    exec(QStringLiteral("insert into vendedor (codigo, nome, ativo, filial) values ('ANA','ANA',?,'001'), ('BIA','BIA',?,'001')"),
         {true, true});
    dm_->Vendedor.close();
    dm_->Vendedor.open();
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    sales::TFrmPed f;
    // The customer is set directly, without SelecionaCli, so SelEntrega is tried with nothing but
    // the code to find the two addresses.
    f.vCF = QStringLiteral("300001");
    ScopedUi ui;
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecione o Endereço de Entrega"));
        escolheLinha(d, 1, "BtnEntrega");
        return -1;
    });
    EXPECT_TRUE(f.SelEntrega());
    // Neither COMPLE nor CEPE was given for this address, and the blank parts keep their
    // separators, hence three spaces between 2 and CAMPINAS.
    EXPECT_EQ(f.LblEntrega->text(), QStringLiteral("RUA B 2   CAMPINAS SP"));
    // "Usar End Cadastro": no delivery address.
    ui.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("BtnCadastro"));
        return -1;
    });
    // False here is no failure: it tells the caller that the order goes without a separate
    // delivery address, whereas the choice of a row above returned true.
    EXPECT_FALSE(f.SelEntrega());

    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecione o Vendedor"));
        escolheLinha(d, 1, "BtnOK");
        return -1;
    });
    EXPECT_TRUE(f.SelVendedor());
    // The choice has to reach the header, which is what gets saved, as well as the label on the
    // screen.
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("VENDEDOR")].asString(), QStringLiteral("BIA"));
    EXPECT_EQ(f.LblVendedor->text(), QStringLiteral("BIA"));
    EXPECT_TRUE(f.BtnGravar->isEnabled());
}

TEST_P(DialogosTest, ComplementoTrocaAsDespesasDoTotal)
{
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    // Has to come before `cab`, which edits the current header record and so needs one to exist.
    sales::IniciaAuxCtr();
    // Each field is edited and posted by itself, so the dialog finds no edit of the header still
    // pending when it opens.
    const auto cab = [](const char* c, const QVariant& v) {
        DM->AuxCtr.edit();
        DM->AuxCtr[QString::fromLatin1(c)] = v;
        DM->AuxCtr.post();
    };
    // Freight, insurance and other expenses of 1 each make the 3 in TOTALOUTROS, and TOTALNF of
    // 103 is therefore 100 of goods plus those 3.
    cab("VLFRETE", 1.0);
    cab("VLSEG", 1.0);
    cab("VLACESS", 1.0);
    cab("TOTALOUTROS", 3.0);
    cab("TOTALNF", 103.0);
    cab("FRETECTA", QStringLiteral("2"));
    cab("TRANSP", QStringLiteral("T0001"));
    cab("NPEDCLI", QStringLiteral("PC-7"));
    cab("OBSNF", QStringLiteral("ENTREGAR DE MANHA"));
    ScopedUi ui;
    // Cancel changes nothing.
    ui.onModal([](QDialog& d) {
        drv::setText(d, QStringLiteral("Vlfrete"), QStringLiteral("50"));
        drv::click(d, QStringLiteral("BtnCancelar"));
        return -1;
    });
    sales::EditaComplementoNF();
    // The 50 typed as freight is dropped with the dialog: neither the field nor the total built
    // from it has moved.
    EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat(), 103);
    EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("VLFRETE")].asFloat(), 1);

    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Complemento da Nota Fiscal"));
        EXPECT_EQ(drv::child<QComboBox>(d, QStringLiteral("DBTransp")).currentText(), QStringLiteral("T0001"));
        // FRETECTA is stored as text counted from 1, while the combo box counts from 0: "2" shows
        // as index 1, and index 3, chosen below, is saved as "4".
        EXPECT_EQ(drv::child<QComboBox>(d, QStringLiteral("FreteCta")).currentIndex(), 1);
        EXPECT_EQ(drv::child<QLineEdit>(d, QStringLiteral("NPEDCLI")).text(), QStringLiteral("PC-7"));
        EXPECT_EQ(drv::child<QPlainTextEdit>(d, QStringLiteral("MemoObs")).toPlainText(), QStringLiteral("ENTREGAR DE MANHA"));
        drv::setText(d, QStringLiteral("Vlfrete"), QStringLiteral("10"));
        drv::setText(d, QStringLiteral("VlSeguro"), QStringLiteral("5"));
        drv::setText(d, QStringLiteral("VlAcess"), QStringLiteral("2"));
        drv::setText(d, QStringLiteral("Qtde"), QStringLiteral("3"));
        drv::child<QComboBox>(d, QStringLiteral("FreteCta")).setCurrentIndex(3);
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    sales::EditaComplementoNF();
    // The old expenses are taken out before the new ones go in: 103 - 3 + (10 + 5 + 2) = 117.
    // Adding without taking out would give 120, and the total would grow each time the dialog was
    // confirmed.
    EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat(), 117);
    EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("TOTALOUTROS")].asFloat(), 17);
    EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("VLSEG")].asFloat(), 5);
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("QTCOMPL")].asInteger(), 3);
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("FRETECTA")].asString(), QStringLiteral("4"));
    // The carrier and the customer's order number were shown but not touched, and OK must write
    // them back as they were.
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("TRANSP")].asString(), QStringLiteral("T0001"));
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("NPEDCLI")].asString(), QStringLiteral("PC-7"));

    // For a supplier the customer's order number is neither shown nor kept.
    operacao(QStringLiteral("Pedido"), QStringLiteral("FF"));
    ui.onModal([](QDialog& d) {
        EXPECT_FALSE(drv::child<QLineEdit>(d, QStringLiteral("NPEDCLI")).isEnabled());
        EXPECT_EQ(drv::child<QLineEdit>(d, QStringLiteral("NPEDCLI")).text(), QString());
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    sales::EditaComplementoNF();
    // The header is still the one that held PC-7 a moment ago, so OK has to clear the field and
    // not merely leave it out of the dialog.
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("NPEDCLI")].asString(), QString());

    // The order screen's button opens it.
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    sales::TFrmPed f;
    f.ConfiguraTela();
    // Set inside the handler, so the check after the click also fails if no dialog came up at all.
    bool aberto = false;
    ui.onModal([&aberto](QDialog& d) {
        aberto = d.windowTitle() == QStringLiteral("Complemento da Nota Fiscal");
        drv::click(d, QStringLiteral("BtnCancelar"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnCompl"));
    EXPECT_TRUE(aberto);
}

TEST_P(DialogosTest, CPFDoCupomFicaNaJanelaPrincipalSoComSim)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc) values ('300001','C','ANA','123.456.789-09')"));
    // Starts from empty, so the number found afterwards can only have come from the dialog.
    core::contexto().CPFCupom.clear();
    ScopedUi ui;
    // `ui` is captured because the message about the document must be read while the dialog is
    // still open; once it closes, its visibility can no longer be checked.
    ui.onModal([&ui](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Impressão de Cupom Fiscal"));
        EXPECT_EQ(drv::child<QLabel>(d, QStringLiteral("lbInformacao")).text(), QStringLiteral("Informar CPF/CNPJ no NFCe?"));
        EXPECT_EQ(drv::child<QLabel>(d, QStringLiteral("LblNome")).text(), QStringLiteral("CONSUMIDOR"));
        EXPECT_FALSE(drv::child<QCheckBox>(d, QStringLiteral("chkbxDadosCompletos")).isHidden());
        EXPECT_EQ(drv::child<QPushButton>(d, QStringLiteral("BtnOK")).text(), QStringLiteral("&Sim"));
        // A document with wrong check digits keeps the dialog open.
        drv::setText(d, QStringLiteral("NDOCTO"), QStringLiteral("111.444.777-00"));
        drv::click(d, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.lastText(), QString::fromUtf8("CNPJ/CPF inválido"));
        EXPECT_TRUE(d.isVisible());
        // 35 are the right check digits for 111444777. The first nine weighted 10 down to 2 add up
        // to 162, remainder 8 by 11, and 11 - 8 = 3. With that 3 included and weights 11 down to 2
        // the sum is 204, remainder 6, and 11 - 6 = 5.
        drv::setText(d, QStringLiteral("NDOCTO"), QStringLiteral("111.444.777-35"));
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    sales::PerguntaCPFCupom(QStringLiteral("000001"), QStringLiteral("NFCe"));
    // Typed with dots and dash, the document is kept as digits alone.
    EXPECT_EQ(core::contexto().CPFCupom, QStringLiteral("11144477735"));

    // Another customer: its name and document shown, the box hidden; "&Não" keeps
    // what the main window had.
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(drv::child<QLabel>(d, QStringLiteral("LblNome")).text(), QStringLiteral("ANA"));
        // The registry holds this one with punctuation, but the field offers the bare digits.
        EXPECT_EQ(drv::child<QLineEdit>(d, QStringLiteral("NDOCTO")).text(), QStringLiteral("12345678909"));
        EXPECT_TRUE(drv::child<QCheckBox>(d, QStringLiteral("chkbxDadosCompletos")).isHidden());
        drv::click(d, QStringLiteral("BtnCancelar"));
        return -1;
    });
    sales::PerguntaCPFCupom(QStringLiteral("300001"), QStringLiteral("NFCe"));
    // Still the number of the previous customer: declining does not clear it, so whoever needs an
    // empty document has to clear CPFCupom before asking.
    EXPECT_EQ(core::contexto().CPFCupom, QStringLiteral("11144477735"));
    // Nothing is typed this time. OK accepts the document filled in from the registry, which then
    // takes the place of the earlier one.
    ui.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    sales::PerguntaCPFCupom(QStringLiteral("300001"), QStringLiteral("NFCe"));
    EXPECT_EQ(core::contexto().CPFCupom, QStringLiteral("12345678909"));
}

NVX_INSTANTIATE_DB_TEST(DialogosTest);

} // namespace
