/*
 * Drives the order screen TFrmPed through its real widgets and checks what the operator would see
 * and what lands in the shared working tables. A test first sets the operation in the shared
 * context, then builds the form or runs a command that does, because the form arranges itself for
 * that operation while it is being created. Later changes to its fields or to the item buffer
 * appear once ConfiguraTela runs. Modal screens and questions are played by ScopedUi, whose
 * handler clicks the buttons while the dialog is open. Closing or destroying a form empties the
 * buffers, so each form needs its own scope or loop turn.
 */
#include "catalog/registrocatalogo.h"
#include "core/forms/telas.h"
#include "core/principal/comandos.h"
#include "core/principal/comandosoperacao.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/registrovendas.h"
#include "sales/tfrmped.h"
#include "sales/tests/telapedidotest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::contexto;
using nvx::core::DM;
using nvx::sales::TFrmPed;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class PedTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    // Takes the date from the same server clock object the application holds, so that expected
    // dates such as the 90-day limit do not depend on the clock of the test machine.
    static QDate hoje() { return core::principal().fDataHoraServidor->pegaData(); }
    // The auxiliary buttons shown: name, caption, left position and "+" when enabled.
    static QString auxiliares(TFrmPed& f)
    {
        QStringList out;
        // The order of this list fixes the order in the text, whatever the position on screen. The
        // object name loses its first three letters, so BtnRes with caption "Vales" at x 84 and
        // enabled gives "Res=Vales@84+". A button that is shown but disabled has no "+".
        for (QPushButton* b : {f.BtnCsg, f.BtnPed, f.BtnDev, f.BtnRes}) {
            if (!b->isHidden())
                out << b->objectName().mid(3) + QLatin1Char('=') + b->text() + QLatin1Char('@')
                           + QString::number(b->x()) + (b->isEnabled() ? QStringLiteral("+") : QString());
        }
        return out.join(QLatin1Char(' '));
    }
    // Uses isHidden instead of isVisible because most tests never show the form: isVisible is
    // false for a child of an unshown window, while isHidden tells only whether the widget itself
    // was hidden.
    static bool visivel(QWidget* w) { return !w->isHidden(); }
};

// Every name of the operation table: what creation makes of it.
TEST_P(PedTest, EachOperationOpensTheScreenConfiguredForIt)
{
    // One row is the full expected arrangement for one operation name. Several names may share a
    // code: the five purchase variants all give "6" and differ in caption or auxiliary buttons.
    struct Caso {
        const char* op;
        const char* tipoCF;
        const char* codigo;
        const char* legenda;  // null: "Atendimento ao Cliente"
        const char* painel;   // "NF" invoice panel, "Ped" order panel
        const char* botoes;   // auxiliary buttons shown
        bool entrada;         // product entry enabled
        bool pagto;           // payment controls shown
        const char* nomeArq;
        bool anterior;        // earlier-order entry and date filter
    };
    // Expected text for the reservation button alone at the left edge; without the final "+" it
    // must be shown but disabled.
    const char* R0 = "Res=Reser&va@0";
    const Caso casos[] = {
        {"Venda", "CL", "2", "Venda ao Cliente", "NF", R0, true, true, "movcli", false},
        {"Venda EF", "CL", "I", "Venda Entrega Futura", "NF", R0, true, true, "movcli", false},
        {"Pesq", "CL", "2", nullptr, "NF", R0, true, true, "movcli", false},
        {"Exame", "CL", "1", "Exame/Consignação ao Cliente", "NF", R0, true, false, "movcli", false},
        {"Reserva", "CL", "R", "Reserva de Produtos", "Ped", R0, true, true, "Reserva", false},
        {"Orçamento", "CL", "O", "Orçamento ao Cliente", "Ped", R0, true, true, "Orc", false},
        {"Pedido", "FF", "P", "Pedido ao Fornecedor", "Ped", R0, true, true, "pedfor", false},
        {"Ped Ac Csg", "FF", "P", nullptr, "Ped", R0, true, true, "pedfor", false},
        {"Ped Filial", "FI", "X", "Pedido a Filial", "Ped", R0, true, true, "pedfil", false},
        {"Transf.Saída", "FI", "9", "Transferência entre Filiais - Saída", "NF", "Ped=Pedidos@0", true, false, "movfil", false},
        {"Rem Depósito", "FI", "9", "Remessa para Depósito", "NF", "", true, false, "movfil", false},
        {"Trf Entrada", "FI", "A", "Transferência entre Filiais - Entrada", "NF", "", true, false, "movfil", false},
        {"Ret Simb Dep", "FI", "A", "Retorno Simbólico de Depósito", "NF", "", true, false, "movfil", false},
        {"Ret Depósito", "FI", "A", "Retorno de Depósito", "NF", "", true, false, "movfil", false},
        {"Entrada", "FF", "B", nullptr, "NF", "", true, false, "movfor", false},
        {"Saída", "CL", "C", nullptr, "NF", "", true, false, "movcli", false},
        {"Envio Congr", "CL", "E", "Envio de Produtos a Congresso/Evento", "NF", R0, true, false, "movcli", false},
        {"Doação", "CL", "K", nullptr, "NF", R0, true, false, "movcli", false},
        {"Venda Cgr", "CL", "2", nullptr, "NF", "Dev=&Venda@0", false, true, "movcli", false},
        {"Venda Exame", "CL", "L", "Venda de Produto em Exame/Consignação", "NF", "Csg=Exame@0", false, true, "movcli", false},
        {"Dev.Exame", "CL", "3", "Devolução de Exame", "NF", "Dev=&Devolver@0", false, false, "movcli", false},
        {"Dev.Venda", "CL", "4", "Devolução de Venda", "NF", "Dev=&Devolver@0", false, false, "movcli", false},
        {"Retorno Cgr", "CL", "F", "Retorno de Produtos em Congresso/Evento", "NF", "Dev=&Devolver@0", false, false, "movcli", false},
        {"Remessa EF", "CL", "J", "Remessa Entrega Futura", "NF", "Dev=&Venda@0", false, false, "movcli", false},
        {"DevSimbCsg", "CL", "T", nullptr, "NF", "Dev=&Devolver@0", false, false, "movcli", false},
        {"Dev.Consig", "FF", "7", "Devolução de Consignação", "NF", "Dev=&Devolver@0", false, false, "movfor", true},
        {"Dev.Compra", "FF", "8", "Devolução de Compra", "NF", "Dev=&Devolver@0", false, false, "movfor", true},
        {"Dev S Csg", "FF", "Q", "Devolução Simbólica de Consignação", "NF", "Dev=&Devolver@0", false, false, "movfor", false},
        {"Compra Csg", "FF", "M", "Acerto/Compra de Consignação", "NF", "Csg=&Consign@0", false, false, "movfor", false},
        {"Compra", "FF", "6", "Compra de Mercadorias", "NF", "Ped=Pedidos@0", true, false, "movfor", false},
        {"Compra Simb", "FF", "6", "Compra Simbólica de Mercadorias", "NF", "Ped=Pedidos@0", true, false, "movfor", false},
        {"NFP Compra", "FF", "6", "Nota Fiscal Posterior de Compra", "NF", "Ped=Pedidos@0 Res=Vales@84+", true, false, "movfor", false},
        {"Vale/Compra", "FF", "6", "Vale - Compra de Mercadorias", "NF", "Ped=Pedidos@0", true, false, "movfor", false},
        {"Compra Autor", "FF", "6", nullptr, "NF", "Ped=Pedidos@0", true, false, "movfor", false},
        {"Consignação", "FF", "5", "Consignação", "NF", "Ped=Pedidos@0", true, false, "movfor", false},
        {"Complementar", "FF", "U", nullptr, "NF", R0, true, true, "movfor", false},
        {"Invoice", "CL", "", nullptr, "NF", R0, true, true, "movcli", false},
    };
    // The form of each turn is destroyed before the next operation is set, so no row starts with
    // the buffers of the one before.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.op);
        operacao(u8(c.op), QString::fromLatin1(c.tipoCF));
        TFrmPed f;
        EXPECT_EQ(f.vOp, QString::fromLatin1(c.codigo));
        // An operation without a caption of its own keeps the general title, yet lblOP below still
        // shows its name.
        EXPECT_EQ(f.windowTitle(), c.legenda ? u8(c.legenda) : QStringLiteral("Atendimento ao Cliente"));
        EXPECT_EQ(f.lblOP->text(), u8(c.op));
        // The three party buttons exclude one another: customer, supplier or branch, according to
        // the party type in the context.
        EXPECT_EQ(visivel(f.BtnCF), contexto().vTipoCF == QLatin1String("CL"));
        EXPECT_EQ(visivel(f.BtnFF), contexto().vTipoCF == QLatin1String("FF"));
        EXPECT_EQ(visivel(f.BtnFilial), contexto().vTipoCF == QLatin1String("FI"));
        // QByteArray makes this a comparison of contents; comparing the two char pointers would
        // compare addresses. Each row names one panel, so the other one must be hidden.
        EXPECT_EQ(visivel(f.PnNF), QByteArray(c.painel) == "NF");
        EXPECT_EQ(visivel(f.PnPed), QByteArray(c.painel) == "Ped");
        EXPECT_EQ(auxiliares(f), QString::fromUtf8(c.botoes));
        // The element type is spelled out because the list mixes pointers to different widget
        // classes, from which no common type could be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{f.EdtCod, f.EdtAutor, f.EdtTit, f.BtnPesqtit, f.BtnPesq})
            EXPECT_EQ(w->isEnabled(), c.entrada) << w->objectName().toStdString();
        for (QWidget* w : std::initializer_list<QWidget*>{f.LblFpg, f.DBFpg, f.LblParc, f.DBParc, f.UpDnParc})
            EXPECT_EQ(visivel(w), c.pagto) << w->objectName().toStdString();
        EXPECT_EQ(visivel(f.PedidoAnterior), c.anterior);
        EXPECT_EQ(visivel(f.DtLimite), c.anterior);
        if (c.anterior) {
            EXPECT_EQ(f.DtLimite->date(), hoje().addDays(-90));
        }
        EXPECT_EQ(f.vNomeArq, QString::fromLatin1(c.nomeArq));
        // Only these two returns start as a settlement. "Dev S Csg", though also a return to a
        // supplier, stays "Direta".
        const bool acerto = QByteArray(c.op) == "Dev.Compra" || QByteArray(c.op) == "Dev.Consig";
        EXPECT_EQ(f.vOrigemNF, acerto ? QStringLiteral("Dev/Acerto") : QStringLiteral("Direta"));
        // Only a sale starts with the consumer, in the screen and in the header.
        const QString consumidor = f.vOp == QLatin1String("2") ? QStringLiteral("000001") : QString();
        // Code "2" covers "Venda", "Pesq" and "Venda Cgr". A future-delivery sale has code "I" and
        // a sale from an exam "L", so both start without a party.
        EXPECT_EQ(f.vCF, consumidor);
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("CLIFORN")].asString(), consumidor);
        // Customers give "C" and branches "X"; for suppliers the type stays empty in the header.
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("TIPO")].asString(),
                  contexto().vTipoCF == QLatin1String("CL")   ? QStringLiteral("C")
                  : contexto().vTipoCF == QLatin1String("FI") ? QStringLiteral("X")
                                                              : QString());
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("PARC")].asInteger(), 1);
        // Purchases and supplier orders show the branch of the items.
        const bool filial = f.vOp == QLatin1String("5") || f.vOp == QLatin1String("6") || f.vOp == QLatin1String("P");
        EXPECT_EQ(f.Grid->isColumnHidden(3), !filial);
        // Column 2 gives up 20 pixels when the branch column is shown: 494 - 20 = 474.
        EXPECT_EQ(f.Grid->columnWidth(2), filial ? 474 : 494);
        EXPECT_TRUE(f.Grid->isColumnHidden(1)); // the company does not show publishers
    }
}

// The enabled state of the auxiliary buttons comes from the working lists as they are when the
// form is created, so each list is filled before its form is built.
TEST_P(PedTest, ExamNotesAndTheEarlierPurchasesButtonsFollowTheWorkingLists)
{
    operacao(QStringLiteral("Exame"), QStringLiteral("CL"));
    {
        TFrmPed f;
        EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("Envio de produtos em Consignacao/Demonstracao, sem compromisso."));
    }
    // Each screen closes the lists when it goes: they are filled for the next one.
    dm_->AxReserva.createDataSet();
    // With the filter off, the blank record appended next cannot be filtered out of the list.
    dm_->AxReserva.setFiltered(false);
    dm_->AxReserva.appendRecord({});
    operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
    {
        TFrmPed f;
        // One blank record is enough to enable the button, hence the "+" that the operation table
        // does not have for "Compra".
        EXPECT_EQ(auxiliares(f), QStringLiteral("Ped=Pedidos@0+"));
    }
    // The customer return looks at this other list, so its button is enabled independently of the
    // reservation records above.
    dm_->AxExame.createDataSet();
    dm_->AxExame.appendRecord({});
    operacao(QStringLiteral("Dev.Venda"), QStringLiteral("CL"));
    TFrmPed f;
    EXPECT_EQ(auxiliares(f), QStringLiteral("Dev=&Devolver@0+"));
}

TEST_P(PedTest, ConsumerDocumentButtonsFollowTheWorkstation)
{
    // Each workstation type selects at most one consumer document button; an unknown type such as
    // "XX" selects neither.
    const std::pair<const char*, const char*> casos[] = {{"CE", "BtnCupom"}, {"NC", "btnNFCe"}, {"XX", nullptr}};
    for (const auto& [tipo, botao] : casos) {
        SCOPED_TRACE(tipo);
        exec(QStringLiteral("DELETE FROM CFG"));
        exec(QStringLiteral("INSERT INTO CFG (NROHD, FILIAL, TPNFCONSUMIDOR) VALUES (1, '001', ?)"), {QString::fromLatin1(tipo)});
        // The dataset is closed and opened again so that it reads the row just inserted instead of
        // the one from the previous turn.
        dm_->CFG.close();
        dm_->CFG.setSql(QStringLiteral("select * from cfg"));
        dm_->CFG.open();
        // The exam operation is the counter-case: it shows neither button under any of the three
        // types, since they belong to the sale.
        for (const char* op : {"Venda", "Exame"}) {
            operacao(QString::fromLatin1(op), QStringLiteral("CL"));
            TFrmPed f;
            const bool venda = QByteArray(op) == "Venda";
            for (QPushButton* b : {f.BtnCupom, f.btnNFCe}) {
                const bool esperado = venda && botao && b->objectName() == QLatin1String(botao);
                EXPECT_EQ(visivel(b), esperado) << op << " " << b->objectName().toStdString();
                EXPECT_EQ(b->isEnabled(), esperado) << op << " " << b->objectName().toStdString();
            }
            EXPECT_TRUE(visivel(f.BtnX) && f.BtnX->isEnabled());
        }
    }
}

TEST_P(PedTest, ATypedSupplierInvoiceShowsTheSavingButtonsInsteadOfTheInvoiceOnes)
{
    // The limit is strict: 1.01 counts as a typed invoice, exactly 1.00 does not, and neither does
    // zero.
    const std::pair<double, bool> casos[] = {{1.01, true}, {1.00, false}, {0, false}};
    for (const auto& [valor, digitada] : casos) {
        SCOPED_TRACE(valor);
        operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
        TFrmPed f;
        // These values are set after construction, when the screen has already arranged itself, so
        // ConfiguraTela has to run again for them to count.
        f.vValorNF = Currency::fromDouble(valor);
        f.vValorProdNF = Currency::fromDouble(1234.5);
        f.vTpNF = QStringLiteral("NE");
        f.ConfiguraTela();
        EXPECT_EQ(visivel(f.BtnGravar), digitada);
        EXPECT_EQ(visivel(f.BtnImp), digitada);
        EXPECT_EQ(visivel(f.BtnEmail), digitada);
        EXPECT_EQ(visivel(f.BtnNF), !digitada);
        EXPECT_EQ(visivel(f.BtnCompl), !digitada);
        EXPECT_EQ(visivel(f.PnFF), digitada);
        if (digitada) {
            // Amounts use a point for thousands and a comma for decimals: 1234.5 becomes
            // "1.234,50" and 1.01 becomes "1,01". The text begins with vTpNF.
            EXPECT_EQ(f.LblNotaFF->text(), QStringLiteral("NE  Prod: 1.234,50 Nota: 1,01"));
        }
    }
}

TEST_P(PedTest, SavingBecomesPossibleForANewOrderWithAWholeTotal)
{
    struct Caso {
        int nped;
        double totalNF;
        bool gravar;
    };
    // A total of 0.4 is not enough while 0.6 is, as when rounding to a whole number gives 0 and 1.
    // In the last row, order number 5 keeps saving disabled although the total is 10.
    const Caso casos[] = {{0, 0.4, false}, {0, 0.6, true}, {0, 2.5, true}, {5, 10, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.totalNF);
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"), c.nped);
        TFrmPed f;
        // The header value is passed as text with a decimal comma, so the point written by
        // QString::number is replaced first: 0.6 goes in as "0,6".
        sales::GravaCampoAuxCtr(QStringLiteral("TOTALNF"), QString::number(c.totalNF).replace('.', ','),
                                QStringLiteral("F"));
        f.ConfiguraTela();
        EXPECT_EQ(f.BtnGravar->isEnabled(), c.gravar);
    }
}

TEST_P(PedTest, ItemsLoadedBeforeShowingAreSummedIntoTheHeaderAndShown)
{
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    // Two included items: quantities 2 + 1 = 3 and values 30.00 + 12.50 = 42.50, the figures
    // expected below. The unit prices follow as 15.00 and 12.50.
    for (const auto& [qtde, valor] : {std::pair{2, 30.0}, std::pair{1, 12.5}}) {
        DM->AuxPed.append();
        DM->AuxPed[QStringLiteral("QTDE")] = qtde;
        DM->AuxPed[QStringLiteral("PRLISTA")] = valor / qtde;
        DM->AuxPed[QStringLiteral("VALOR")] = valor;
        DM->AuxPed[QStringLiteral("ST")] = QStringLiteral("I");
        DM->AuxPed.post();
    }
    // The large figures make a mistake obvious: if this item were counted, the screen would show
    // 12 pieces and 942,50.
    DM->AuxPed.append();
    DM->AuxPed[QStringLiteral("QTDE")] = 9;
    DM->AuxPed[QStringLiteral("VALOR")] = 900.0;
    DM->AuxPed[QStringLiteral("ST")] = QStringLiteral("E"); // removed: hidden and not summed
    DM->AuxPed.post();
    // Set before ConfiguraTela, which writes the down payment into the balance label.
    f.vSinal = Currency::fromUnits(20);
    f.ConfiguraTela();
    EXPECT_EQ(f.TQtde->text(), QStringLiteral("3"));
    EXPECT_EQ(f.TNF->text(), QStringLiteral("42,50"));
    EXPECT_EQ(f.LblTotal->text(), QStringLiteral("42,50"));
    // The buffer holds three records, but the grid shows the two that pass its filter.
    EXPECT_EQ(f.Grid->model()->rowCount(), 2);
    EXPECT_EQ(f.LblSaldo->text(), QStringLiteral("Sinal: 20,00"));
    EXPECT_TRUE(f.BtnGravar->isEnabled());
    // A second arrangement does not add the items again.
    f.ConfiguraTela();
    // Were the items summed on top of the earlier total, this would read 85,00.
    EXPECT_EQ(f.TNF->text(), QStringLiteral("42,50"));

    // A down payment that covers the total locks the payment.
    f.ChecaAutorizado(42.48, 42.50);
    // 42.48 is two cents short of 42.50, so the payment stays open for editing. Equal amounts,
    // tried next, are enough to lock it.
    EXPECT_FALSE(f.Autorizado);
    EXPECT_TRUE(f.DBFpg->isEnabled());
    f.ChecaAutorizado(42.50, 42.50);
    EXPECT_TRUE(f.Autorizado);
    EXPECT_FALSE(f.DBFpg->isEnabled());
    EXPECT_FALSE(f.DBParc->isEnabled());
}

TEST_P(PedTest, APaymentFormWithoutInstalmentsFixesOneInstalment)
{
    // Three forms cover the cases: "R$" takes no instalments, "CH" takes them, and "DB" is active
    // but on the debit side, so it must stay out of the combo.
    exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, DC, ATIVO, PARC) VALUES ('R$', 'DINHEIRO', 'C', ?, 'N')"), {true});
    exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, DC, ATIVO, PARC) VALUES ('CH', 'CHEQUE', 'C', ?, 'S')"), {true});
    exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, DC, ATIVO, PARC) VALUES ('DB', 'DEBITO', 'D', ?, 'S')"), {true});
    // Reopened before the form is created, so that the combo is filled from the rows just
    // inserted.
    dm_->FPG.close();
    dm_->FPG.open();
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    EXPECT_EQ(f.DBFpg->count(), 2); // active forms of the credit side
    EXPECT_FALSE(f.DBParc->isEnabled());
    EXPECT_EQ(f.DBParc->text(), QStringLiteral("1"));
    f.DBFpg->setCurrentText(QStringLiteral("CH"));
    // The change handler is called directly, so the checks below do not rely on the combo signal
    // to unlock the instalments and copy the form to the header.
    f.DBFpgChange();
    EXPECT_TRUE(f.DBParc->isEnabled());
    EXPECT_EQ(f.vFPG, QStringLiteral("CH"));
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("FPG")].asString(), QStringLiteral("CH"));
}

// Closing asks before unsaved work is lost and always empties the buffers.
TEST_P(PedTest, ClosingAsksBeforeLosingWorkAndLeavesTheBuffersEmpty)
{
    // A quote: a failing save keeps the screen open, Cancel too, No closes.
    operacao(u8("Orçamento"), QStringLiteral("CL"), 7);
    {
        // Declared before the form and therefore destroyed after it, so scripted answers remain
        // available for as long as the form exists.
        ScopedUi ui;
        TFrmPed f;
        DM->AuxPed.append();
        DM->AuxPed[QStringLiteral("ST")] = QStringLiteral("I");
        DM->AuxPed.post();
        // The handler runs inside executa, while the form is shown as a modal dialog; only there
        // can clicking BtnSair be told apart by whether the form stays visible.
        ui.onModal([&](QDialog&) {
            // Enabled by hand, because the questions about unsaved work are asked with saving
            // possible and this order already has a number.
            f.BtnGravar->setEnabled(true);
            // Each answer has to be given before the click that raises the question, since the
            // click returns only once the question has been answered.
            ui.answer(nvx::ui::Yes); // the save refuses an order without quantity, silently
            drv::click(f, QStringLiteral("BtnSair"));
            EXPECT_TRUE(f.isVisible());
            ui.answer(nvx::ui::Cancel);
            drv::click(f, QStringLiteral("BtnSair"));
            EXPECT_TRUE(f.isVisible());
            // Neither the refused save nor Cancel may touch the item; the buffer is emptied only
            // on leaving.
            EXPECT_EQ(DM->AuxPed.recordCount(), 1);
            ui.answer(nvx::ui::No);
            drv::click(f, QStringLiteral("BtnSair"));
            EXPECT_FALSE(f.isVisible());
            return -1;
        });
        f.executa();
        // Three clicks, three questions: Yes, Cancel and No were each asked for once.
        EXPECT_EQ(ui.texts().count(u8("Gravar alterações?\rSIM: Grava, NÃO: Sai sem gravar")), 3);
    }
    EXPECT_EQ(contexto().vNPED, 7); // orders keep their number
    // The item buffer is left open, empty and unfiltered for the next screen, while the payment
    // list is closed. The filter on the payment forms is removed too, since that table is shared.
    EXPECT_TRUE(DM->AuxPed.active());
    EXPECT_EQ(DM->AuxPed.recordCount(), 0);
    EXPECT_FALSE(DM->AuxPed.filtered());
    EXPECT_FALSE(DM->AxPgto.active());
    EXPECT_FALSE(DM->FPG.filtered());

    // A sale: No keeps it, Yes abandons it and forgets the number.
    for (const bool rotImp : {false, true}) {
        SCOPED_TRACE(rotImp);
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"), 9);
        // With this flag on, abandoning the sale keeps the order number: 9 stays 9, where
        // otherwise it becomes 0.
        contexto().RotImpNFe = rotImp;
        ScopedUi ui;
        TFrmPed f;
        ui.onModal([&](QDialog&) {
            f.BtnGravar->setEnabled(true);
            // The answers have other meanings here than for a quote: the question is whether to
            // abandon, so No stays on the screen and Yes leaves it.
            ui.answer(nvx::ui::No);
            drv::click(f, QStringLiteral("BtnSair"));
            EXPECT_TRUE(f.isVisible());
            ui.answer(nvx::ui::Yes);
            drv::click(f, QStringLiteral("BtnSair"));
            return -1;
        });
        f.executa();
        EXPECT_EQ(ui.texts().count(QStringLiteral("Abandonar esta operação sem gravar?")), 2);
        // Checked while the form still exists, so the number must have been reset by closing and
        // not by the destructor.
        EXPECT_EQ(contexto().vNPED, rotImp ? 9 : 0);
    }
    // The context outlives this test, so the flag is put back.
    contexto().RotImpNFe = false;
}

// Covers the path without BtnSair or any question: the destructor alone must clear the items, the
// filter and the order number.
TEST_P(PedTest, AScreenFreedWithoutClosingStillEmptiesTheBuffers)
{
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"), 4);
    {
        TFrmPed f;
        DM->AuxPed.append();
        DM->AuxPed[QStringLiteral("ST")] = QStringLiteral("I");
        DM->AuxPed.post();
        f.ConfiguraTela();
        // Confirms that the filter was on, otherwise the check after the block would prove
        // nothing.
        EXPECT_TRUE(DM->AuxPed.filtered());
    }
    EXPECT_EQ(DM->AuxPed.recordCount(), 0);
    EXPECT_FALSE(DM->AuxPed.filtered());
    EXPECT_EQ(contexto().vNPED, 0);
}

TEST_P(PedTest, DonationAndDepositRemittanceOpenThroughTheirCommands)
{
    // Commands are run by name below, so they have to be registered first.
    core::registraComandosOperacao();
    struct Visto {
        QString caption, vCF, cfop, natop, cliforn;
        QDate emissao;
    };
    // Runs a command and returns a copy of what its screen showed. The values are read inside the
    // modal handler because the form belongs to the command and cannot be relied on after
    // executaComando returns.
    const auto executa = [](const char* comando) {
        Visto v;
        ScopedUi ui;
        ui.onModal([&v](QDialog& d) {
            // A cast to a reference throws if the command opened some other dialog, so a wrong
            // screen cannot pass unnoticed.
            auto& f = dynamic_cast<TFrmPed&>(d);
            // The values are assigned by position and must follow the field order of Visto, where
            // cliforn comes after natop.
            v = {f.windowTitle(), f.vCF, f.vCFOP, f.vNatOP, DM->AuxCtr[QStringLiteral("CLIFORN")].asString(),
                 f.vDtEmissao};
            drv::click(f, QStringLiteral("BtnSair"));
            return -1;
        });
        core::executaComando(QString::fromLatin1(comando));
        return v;
    };
    const Visto doacao = executa("MnuDoacao");
    // Opened through its command the donation has its own title; built directly, as in the
    // operation table, it shows the general one.
    EXPECT_EQ(doacao.caption, u8("Doação"));
    EXPECT_EQ(doacao.vCF, QString()); // no party, not the consumer
    EXPECT_EQ(doacao.cliforn, QString());
    EXPECT_EQ(doacao.cfop, QStringLiteral("5910"));
    EXPECT_EQ(doacao.natop, u8("DOAÇÃO"));

    const Visto remessa = executa("MnuRemDep");
    EXPECT_EQ(remessa.caption, u8("Remessa para Depósito"));
    // The command fills in the party "DP"; the same operation built directly starts with an empty
    // one.
    EXPECT_EQ(remessa.cliforn, QStringLiteral("DP"));
    EXPECT_EQ(remessa.vCF, QStringLiteral("DP")); // taken from the header when shown
    EXPECT_EQ(remessa.cfop, QStringLiteral("5905"));
    EXPECT_EQ(remessa.emissao, hoje());
    EXPECT_EQ(contexto().vNPED, 0);
}

TEST_P(PedTest, OneOrderScreenAtATime)
{
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    ScopedUi ui;
    std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido();
    // An assertion and not an expectation, since the rest makes sense only with a first screen
    // open.
    ASSERT_TRUE(tela);
    EXPECT_EQ(sales::TelaPedidoAberta(), tela.get());
    // While the first screen lives, a second request returns an empty pointer and shows one
    // message instead of replacing it.
    EXPECT_FALSE(sales::CriaTelaPedido());
    EXPECT_EQ(ui.messages().size(), 1u);
    // Destroying the screen is what frees the place; TelaPedidoAberta must not keep a pointer to
    // it.
    tela.reset();
    EXPECT_EQ(sales::TelaPedidoAberta(), nullptr);
}

TEST_P(PedTest, AProductIncludedOnTheSearchScreenMovesTheTotalsOfTheOpenOrder)
{
    // From here to the stock row come the records the search needs: branch, user with sale rights,
    // publisher, book and five available copies. The selling price is 50 and the list price 60, so
    // the total of 50 shows which one is used.
    exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, BLOQNDISP) VALUES ('001', ?)"), {false});
    exec(QStringLiteral("INSERT INTO US (NOME, VCLI, ORC, RESERVA) VALUES ('MARIA', ?, ?, ?)"), {true, true, true});
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('ED0001','F','EDITORA UM','EDUM')"));
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, PUBLISHER, SUPPLIER, TPPROD, SELLPR, LIST, "
                        "PRCUSTO, DISC, STATCD, DI, MOEDA, ATIVO, BINDING, EDITION, ANO) VALUES ('000001', "
                        "'9788500000001', 'ASSIS', 'DOM CASMURRO', 'ED0001', 'ED0001', 'L', 50, 60, 10, 40, 'N', 'D', "
                        "'R$', ?, 'P', '2', '1999')"),
         {true});
    exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, RESERVA, EXAME, EV, QTPED, CONSIG, DP, LOCEST) "
                        "VALUES ('000001', '001', 5, 0, 0, 0, 0, 0, 0, '')"));
    // Opened again so that the rights just inserted are the ones read.
    dm_->US.close();
    dm_->US.open();
    dm_->Empr.open();
    // The search screen is opened by its class name further down, so the catalogue screens must be
    // registered before that.
    catalog::registraTelas();
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    EXPECT_FALSE(f.BtnGravar->isEnabled());
    ScopedUi ui;
    // Plays the operator on the search screen: type the code, search, include. Leaving with
    // mrCancel shows that the item enters the order through BtnIncluir and not through the result
    // of the dialog.
    ui.onModal([](QDialog& pesq) {
        drv::setText(pesq, QStringLiteral("EdtCod"), QStringLiteral("000001"));
        drv::click(pesq, QStringLiteral("BtnPesq"));
        drv::click(pesq, QStringLiteral("BtnIncluir"));
        return int(nvx::ui::mrCancel);
    });
    core::abreTela({QStringLiteral("TFrmPesq"), {}}, QStringLiteral("BtnPesq"));
    EXPECT_EQ(DM->AuxPed.recordCount(), 1);
    EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat(), 50);
    // The test does not call ConfiguraTela here: including the product must itself refresh the
    // totals of the open order and enable saving.
    EXPECT_EQ(f.TNF->text(), QStringLiteral("50,00"));
    EXPECT_EQ(f.TQtde->text(), QStringLiteral("1"));
    EXPECT_TRUE(f.BtnGravar->isEnabled());
}

// Tests written with TEST_P run only once their suite is instantiated, so without this line none
// of the above would execute.
NVX_INSTANTIATE_DB_TEST(PedTest);

} // namespace
