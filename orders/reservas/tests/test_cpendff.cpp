// Supplier pendencies, offscreen: the list, the cancellation with the to-order list
// fed again, the re-order through the real order screen with the old items cancelled
// in its save, and the refusals. Both engines.
#include "orders/reservas/tfrmcpendff.h"
#include "core/forms/tfrmpreview.h"
#include "mail/tfrmemail.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/servidorlocal.h"
#include "orders/reservas/tfrmnvpedff.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "sales/pedido/telapedido.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace nvx;
using nvx::core::DM;
using nvx::orders::TFrmCPendFF;
namespace drv = nvx::testing;

namespace {

class CPendFFTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        for (const char* n : {"000001", "000002", "000003"})
            produto(QString::fromLatin1(n));
        estoque("000001", "001", 0, 10);
        estoque("000002", "001", 0, 10);
        estoque("000003", "001", 0, 10);
        // Order 100: three items, one received before; order 101: one item of 10 with 4 received.
        cabecalhoHoje(100);
        a_ = item("pedfor", 100, "000001", 2);
        b_ = item("pedfor", 100, "000002", 3);
        item("pedfor", 100, "000003", 1, 1, "6");
        cabecalhoHoje(101);
        c_ = item("pedfor", 101, "000003", 10, 4, {}, "002");
    }
    void cabecalhoHoje(int nped)
    {
        exec("insert into ctrped (nped, op, env, cliforn, filial, dtped, entrega, vloutros, vlacess, nsite, aluno, narq, priori) "
             "values (?, 'P', 'E', 'ED0001', '001', ?, 0, 0, 0, 0, 0, 0, 0)",
             {nped, QDateTime(QDate::currentDate(), QTime(8, 0))});
    }
    void abrePend(const std::function<void(TFrmCPendFF&)>& passos)
    {
        abre<TFrmCPendFF>(QStringLiteral("TFrmCPendFF"), [&](TFrmCPendFF& f) {
            drv::click(f, QStringLiteral("BtnFiltrar"));
            passos(f);
        });
    }
    qint64 a_ = 0, b_ = 0, c_ = 0;
};

// The open quantities listed; cancelling gives them back; an order whose other item
// was received keeps its state, one left with cancelled items only is "C"; the
// to-order list fed again for what a reservation still needs.
TEST_P(CPendFFTest, CancellingGivesBackTheOpenQuantityAndFeedsTheToOrderList)
{
    // A sent reservation still needs 2 of 000001.
    exec("insert into ctrped (nped, op, env, cliforn, filial, dtped, entrega, vloutros, vlacess, nsite, aluno, narq, priori) "
         "values (200, 'R', 'E', 'CL0001', '001', ?, 0, 0, 0, 0, 0, 0, 0)",
         {QDateTime(QDate::currentDate(), QTime(8, 0))});
    item("reserva", 200, "000001", 2);
    abrePend([&](TFrmCPendFF& f) {
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("qtde")), QStringList({"2", "3", "6"}));
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Marque os ítens desejados antes de continuar"));
        marcaLinha(*f.Lista, QStringLiteral("nreg"), a_);
        marcaLinha(*f.Lista, QStringLiteral("nreg"), b_);
        marcaLinha(*f.Lista, QStringLiteral("nreg"), c_);
        ui_.answer(ui::Yes);
        ui_.answer(ui::Yes); // feed the to-order list again
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(f.Lista->Lista.recordCount(), 0);
    });
    EXPECT_EQ(env(100), QStringLiteral("E"));
    EXPECT_EQ(env(101), QStringLiteral("C"));
    EXPECT_EQ(estoqueDe("qtped", "000001"), 8);
    EXPECT_EQ(estoqueDe("qtped", "000003"), 4); // the ordering branch's row, for an item meant for 002
    EXPECT_EQ(conta("select qtbaixa from pedfor where nreg = ?", {c_}), 10);
    EXPECT_EQ(conta("select count(*) from logus where op = 'ExcItPedFF'"), 3);
    EXPECT_EQ(conta("select sum(qtde) from pedfor where nped = 0 and nbook = '000001'"), 2);
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 0 and nbook <> '000001'"), 0);
}

// "&Esgotar" after its warning: each marked product out of print with its open
// supplier items closed; a product the stock-and-reservations rule refuses is left as
// it was and named once, in one list, after the others went through.
TEST_P(CPendFFTest, OutOfPrintTakesTheMarkedProductsAndListsTheRefusals)
{
    exec("update estoque set disp = 3, reserva = 1 where nbook = '000002' and filial = '001'");
    abrePend([&](TFrmCPendFF& f) {
        marcaLinha(*f.Lista, QStringLiteral("nreg"), a_);
        marcaLinha(*f.Lista, QStringLiteral("nreg"), b_);
        ui_.answer(ui::Yes);
        const int antes = int(ui_.texts().size());
        drv::click(f, QStringLiteral("BtnEsgotar"));
        ASSERT_EQ(int(ui_.texts().size()), antes + 2);
        EXPECT_TRUE(ui_.texts()[antes].startsWith(QStringLiteral("MUITA ATENÇÃO! Ao executar esta rotina você irá:")));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("O produto 000002 não pode ser esgotado pois tem estoque e reservas "
                                                 "pendentes\rAtenda as reservas antes de fazer esta operação"));
    });
    EXPECT_EQ(scalar("select statcd from livros where nbook = '000001'").toString().trimmed(), QStringLiteral("X"));
    EXPECT_NE(scalar("select statcd from livros where nbook = '000002'").toString().trimmed(), QStringLiteral("X"));
    EXPECT_EQ(scalar("select baixa from pedfor where nreg = ?", {a_}).toString().trimmed(), QStringLiteral("0"));
    EXPECT_EQ(scalar("select coalesce(baixa, '') from pedfor where nreg = ?", {b_}).toString().trimmed(), QString());
}

// Two items of two orders re-ordered from another supplier: one new order, the old
// items cancelled in its save; the report and e-mail refuse to run without a supplier.
TEST_P(CPendFFTest, ReorderingCancelsTheOldItemsWithTheNewOrder)
{
    abrePend([&](TFrmCPendFF& f) {
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Selecione um fornecedor e filtre para utilizar esta rotina"));
        drv::click(f, QStringLiteral("BtnEmail"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Selecione um fornecedor e filtre para utilizar esta rotina"));
        marcaLinha(*f.Lista, QStringLiteral("nreg"), b_);
        marcaLinha(*f.Lista, QStringLiteral("nreg"), c_);
        ui_.onModal([this](QDialog& d) {
            auto& dlg = dynamic_cast<orders::TFrmNvPedFF&>(d);
            drv::click(dlg, QStringLiteral("BtnOK"));
            EXPECT_EQ(ui_.lastText(), QStringLiteral("Selecione o fornecedor antes de continuar"));
            drv::setText(dlg, QStringLiteral("EdtForn"), QStringLiteral("ED0002"));
            EXPECT_EQ(dlg.LblForn->text(), QStringLiteral("EDITORA DOIS"));
            drv::click(dlg, QStringLiteral("BtnOK"));
            return dlg.result();
        });
        ui_.onModal([this](QDialog&) {
            EXPECT_EQ(DM->AuxPed.recordCount(), 2);
            db::DataSet& item = DM->AuxPed;
            EXPECT_TRUE(item.locate(QStringLiteral("NBOOK"), QStringLiteral("000003")));
            EXPECT_EQ(item[QStringLiteral("ISBN")].asString(), QStringLiteral("9788500000300"));
            EXPECT_EQ(item[QStringLiteral("TPPROD")].asString(), QStringLiteral("L"));
            EXPECT_TRUE(sales::TelaPedidoAberta()->BtnGravarClick()) << ui_.texts().join('|').toStdString();
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnNovoPed"));
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("nreg")), QStringList({QString::number(a_)}));
    });
    const int nped = conta("select max(nped) from ctrped where op = 'P' and cliforn = 'ED0002'");
    ASSERT_GT(nped, 0);
    EXPECT_EQ(conta("select count(*) from pedfor where nped = ?", {nped}), 2);
    EXPECT_EQ(conta("select qtde from pedfor where nped = ? and nbook = '000003'", {nped}), 6);
    EXPECT_EQ(scalar("select filial from pedfor where nped = ? and nbook = '000003'", {nped}).toString(), QStringLiteral("002"));
    EXPECT_EQ(scalar("select baixa from pedfor where nreg = ?", {b_}).toString(), QStringLiteral("0"));
    EXPECT_EQ(env(100), QStringLiteral("E"));
    EXPECT_EQ(env(101), QStringLiteral("C"));
    EXPECT_EQ(estoqueDe("qtped", "000002"), 7);
}

// An old item received at another workstation while the order screen was open: the
// save stops naming it, and neither the new order nor any cancellation is kept.
TEST_P(CPendFFTest, ReorderWhoseOldItemWasReceivedMeanwhileKeepsNothing)
{
    abrePend([&](TFrmCPendFF& f) {
        marcaLinha(*f.Lista, QStringLiteral("nreg"), a_);
        marcaLinha(*f.Lista, QStringLiteral("nreg"), b_);
        ui_.onModal([this](QDialog& d) {
            auto& dlg = dynamic_cast<orders::TFrmNvPedFF&>(d);
            drv::setText(dlg, QStringLiteral("EdtForn"), QStringLiteral("ED0002"));
            drv::click(dlg, QStringLiteral("BtnOK"));
            return dlg.result();
        });
        ui_.onModal([this](QDialog&) {
            exec("update pedfor set qtbaixa = 3, baixa = '6' where nreg = ?", {b_});
            EXPECT_FALSE(sales::TelaPedidoAberta()->BtnGravarClick());
            EXPECT_TRUE(ui_.lastText().contains(QStringLiteral("Itens já baixados em outra estação: 000002")))
                << ui_.lastText().toStdString();
            EXPECT_EQ(DM->AuxPed.recordCount(), 2);
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnNovoPed"));
    });
    EXPECT_EQ(conta("select count(*) from ctrped where cliforn = 'ED0002'"), 0);
    EXPECT_TRUE(scalar("select baixa from pedfor where nreg = ?", {a_}).toString().isEmpty());
    EXPECT_EQ(estoqueDe("qtped", "000001"), 10);
    EXPECT_EQ(conta("select count(*) from logus"), 0);
}

// "&Rel Pend" and "E&mail" of the supplier's marked rows: the report written to PDF
// from the preview (title, columns, the open quantities, the total and the company
// block with its delivery address), and the letter sent to a local SMTP stand-in with
// only the marked rows and their total; the marks stay after the e-mail.
TEST_P(CPendFFTest, ReportAndEmailOfTheMarkedRows)
{
    QTemporaryDir pasta, caixa;
    nvx::testing::ServidorLocal::preparaRede(pasta.path());
    nvx::testing::ServidorLocal smtp;
    ASSERT_TRUE(smtp.inicia({QStringLiteral("smtp"), QStringLiteral("starttls"), nvx::testing::ServidorLocal::certificados(),
                             caixa.path(), QStringLiteral("loja@livraria.com.br"), QStringLiteral("smtp-segredo")}))
        << smtp.erros().toStdString();
    exec("update empresa set nome = 'LIVRARIA CENTRAL', endereco = 'RUA A', num = '10', cep = '01000-000', "
         "cidade = 'SAO PAULO', cgc = '11222333000181', inscr = '123', contato = 'ANA', ende = 'RUA DA ENTREGA 5', "
         "cepe = '02000-000', cide = 'GUARULHOS', ufe = 'SP', contatoe = 'BETO', tele = '7777', "
         "email = 'loja@livraria.com.br', servidor = '127.0.0.1', portasmtp = ?, userid = 'loja@livraria.com.br', senha = ?",
         {smtp.porta(), Segredo::protege(QStringLiteral("smtp-segredo"))});
    exec("insert into base (codigo) values ('3001')");
    reabre({&dm_->Empr, &dm_->Base});
    const QString pdf = pasta.filePath(QStringLiteral("pendencias.pdf"));
    abrePend([&](TFrmCPendFF& f) {
        drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("ED0001"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        marcaLinha(*f.Lista, QStringLiteral("nreg"), a_);
        marcaLinha(*f.Lista, QStringLiteral("nreg"), c_);
        ui_.onModal([&](QDialog& d) {
            ui_.answerFile(pdf);
            dynamic_cast<core::TFrmPreview&>(d).pdfClick();
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(f.Lista->Lista.recordCount(), 3); // the list loaded again

        marcaLinha(*f.Lista, QStringLiteral("nreg"), a_);
        marcaLinha(*f.Lista, QStringLiteral("nreg"), c_);
        QString op, descricao;
        ui_.onModal([&](QDialog& d) {
            auto& m = dynamic_cast<mail::TFrmEmail&>(d);
            op = m.LblOp->text();
            descricao = m.LblDescricao->text();
            m.Emailto->setText(QStringLiteral("compras@editoraum.com.br"));
            drv::click(d, QStringLiteral("BtnEmail"));
            return 1;
        });
        drv::click(f, QStringLiteral("BtnEmail"));
        EXPECT_EQ(op, QStringLiteral("Pendências:"));
        EXPECT_EQ(descricao, QStringLiteral("Itens pedidos e ainda não entregues"));
        EXPECT_EQ(f.Lista->qtde(), 8);
        EXPECT_EQ(f.Lista->Lista.recordCount(), 3);
    });
    smtp.para();
    const QString texto = report::testing::simplified(report::testing::pdfPages(pdf).join('\n'));
    report::testing::expectInOrder(texto, {"Produtos solicitados e ainda não entregues", "Fornecedor:", "EDITORA UM",
                                           "Contato:", "JOSE", "#Livro", "ISBN", "Editora", "Descrição", "Pedido", "Data",
                                           "Qtde", "000001", "100", "2", "000003", "101", "6", "Total pendente:", "8",
                                           "Dados Cadastrais:", "LIVRARIA CENTRAL", "RUA A 10", "CNPJ: 11222333000181",
                                           "Endereço de Entrega:", "Contato: BETO Tel: 7777", "RUA DA ENTREGA 5",
                                           "02000-000 GUARULHOS SP"});
    EXPECT_FALSE(texto.contains(QStringLiteral("000002"))) << texto.toStdString();

    const QStringList cartas = QDir(caixa.path()).entryList({QStringLiteral("*.eml")});
    ASSERT_EQ(cartas.size(), 1);
    QProcess leitor;
    leitor.start(QStringLiteral("/usr/bin/python3"), {nvx::testing::ServidorLocal::script(), QStringLiteral("parse"),
                                                       caixa.filePath(cartas.first())});
    ASSERT_TRUE(leitor.waitForFinished(10000));
    const QJsonObject carta = QJsonDocument::fromJson(leitor.readAllStandardOutput()).object();
    EXPECT_EQ(carta.value(QStringLiteral("bodytype")).toString(), QStringLiteral("text/html"));
    const QString corpo = carta.value(QStringLiteral("body")).toString();
    const QString linhas = QString(corpo).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).simplified();
    report::testing::expectInOrder(linhas, {"000001", "AUTOR - LIVRO 000001", "100", "2", "000003", "AUTOR - LIVRO 000003",
                                            "101", "6", "Total:", "8"});
    EXPECT_FALSE(corpo.contains(QStringLiteral("000002"))) << corpo.toStdString();
    nvx::installSettings().clear();
}

// The report reads the marked items as they stand when it runs: one received at
// another workstation after the list was loaded is left out of it and of its total.
TEST_P(CPendFFTest, ReportLeavesOutAMarkedItemReceivedSinceTheList)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("pendencias.pdf"));
    abrePend([&](TFrmCPendFF& f) {
        drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("ED0001"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        marcaLinha(*f.Lista, QStringLiteral("nreg"), a_);
        marcaLinha(*f.Lista, QStringLiteral("nreg"), c_);
        exec("update pedfor set qtbaixa = qtde, baixa = '1' where nreg = ?", {c_});
        ui_.onModal([&](QDialog& d) {
            ui_.answerFile(pdf);
            dynamic_cast<core::TFrmPreview&>(d).pdfClick();
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("nreg")), QStringList({QString::number(a_), QString::number(b_)}));
    });
    const QString texto = report::testing::simplified(report::testing::pdfPages(pdf).join('\n'));
    report::testing::expectInOrder(texto, {"000001", "100", "2", "Total pendente:", "2"});
    EXPECT_FALSE(texto.contains(QStringLiteral("000003"))) << texto.toStdString();
}

NVX_INSTANTIATE_DB_TEST(CPendFFTest);

} // namespace
