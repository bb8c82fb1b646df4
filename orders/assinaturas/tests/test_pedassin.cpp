// The subscription screen driven offscreen: the holder with the order screen's checks,
// the titles from a school list, an earlier order or a search, and the gift recipients
// written as the holder's delivery addresses. Both engines.
#include "orders/assinaturas/tfrmpedassin.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "parties/entregascontatos.h"
#include "platform/testing/screendriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace nvx;
using nvx::core::DM;
using nvx::orders::TFrmPedAssin;
namespace drv = nvx::testing;

namespace {

class PedAssinTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        orders::registraAssinaturas();
        lojaQueVende();
        exec("insert into us (nome, vcli, exame) values ('MARIA', ?, ?)", {true, true});
        exec("insert into vendedor (codigo, nome, ativo) values ('V01', 'ANA', ?)", {true});
        exec("update cliforn set endereco = 'RUA A', num = '10', cidade = 'SAO PAULO', cep = '01000000', "
             "cgc = '52998224725', vendedor = 'V01' where codigo = 'CL0001'");
        exec("insert into cliforn (codigo, tipo, nome, estado) values ('000001', 'C', 'CONSUMIDOR', 'SP')");
        exec("insert into municipios (codmun, coduf, municipio, uf) values (3550308, 35, 'SAO PAULO', 'SP'), "
             "(3509502, 35, 'CAMPINAS', 'SP')");
        reabre({&dm_->US, &dm_->Vendedor});
        core::contexto().vES = QStringLiteral("S");
    }
    // The customer registry answers `codigo` at its next choice.
    void escolheCliente(const QString& codigo)
    {
        core::registraEscolha(QStringLiteral("TFrmCliforn"), [codigo](const core::PresetTela&, QWidget*) {
            return QVariantMap{{QStringLiteral("CODIGO"), codigo}};
        });
    }
    void naTela(const std::function<void(TFrmPedAssin&)>& passos) { abre<TFrmPedAssin>(QStringLiteral("TFrmPedAssin"), passos); }
    static int itens() { return DM->AuxPed.active() ? DM->AuxPed.recordCount() : 0; }
    QDateTime diasAtras(int n) { return QDateTime(QDate::currentDate().addDays(-n), QTime(0, 0)); }
};

// The consumer is refused; a customer with a credit-bureau flag too, the previous
// holder staying; overdue instalments count after the company's tolerance and are asked
// about (No refuses) or refuse at once when the company blocks them. A holder taken
// shows its name, address, contact, document, balance and salesperson, its payment
// condition and its last sale.
TEST_P(PedAssinTest, HolderIsTakenWithTheOrderScreensChecks)
{
    exec("update empresa set tolatraso = 5, bloqatraso = ?", {false});
    exec("update cliforn set condpg = '3', fpg = '' where codigo = 'CL0001'");
    exec("insert into movfin (cliforn, tipo, baixa, dtpgto, fpg, vlpgto) values ('CL0001', 'C', 'N', ?, 'BR', 50)",
         {diasAtras(3)});
    exec("insert into ctr (nped, op, cliforn, filial, dtped, vlped) values (900, '2', 'CL0001', '001', ?, 77)",
         {diasAtras(20)});
    reabre({&dm_->Empr});
    naTela([&](TFrmPedAssin& f) {
        escolheCliente(QStringLiteral("000001"));
        drv::click(f, QStringLiteral("BtnCF"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Esta operação não pode ser feita ao CONSUMIDOR"));
        EXPECT_TRUE(f.vCF.isEmpty());

        // Due 3 days ago with a tolerance of 5: not overdue, no question.
        ui_.clearMessages();
        escolheCliente(QStringLiteral("CL0001"));
        drv::click(f, QStringLiteral("BtnCF"));
        EXPECT_TRUE(ui_.texts().isEmpty()) << ui_.texts().join('|').toStdString();
        EXPECT_EQ(f.vCF, QStringLiteral("CL0001"));
        EXPECT_EQ(f.LblCliente->text(), QStringLiteral("CLIENTE UM"));
        EXPECT_EQ(f.LblEndereco->text(), QStringLiteral("RUA A  10    01000000 SAO PAULO SP"));
        EXPECT_EQ(f.LblContato->text(), QStringLiteral("ANA  3333  4444"));
        EXPECT_EQ(f.LblCGC->text(), QStringLiteral("529.982.247-25"));
        EXPECT_EQ(f.LblSaldo->text(), QStringLiteral("A Receber: 50,00"));
        EXPECT_EQ(f.LblVendedor->text(), QStringLiteral("V01"));
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("VENDEDOR")].asString(), QStringLiteral("V01"));
        EXPECT_EQ(f.vFPG, QStringLiteral("BR"));
        EXPECT_EQ(f.DBParc->text(), QStringLiteral("3"));
        EXPECT_TRUE(f.NFeDisponivel);
        EXPECT_TRUE(f.VlUltvd->isVisibleTo(&f));
        EXPECT_EQ(f.VlUltvd->text(), QStringLiteral("77,00"));

        // Due 6 days ago: overdue; No refuses, the holder before stays.
        exec("update movfin set dtpgto = ?", {diasAtras(6)});
        ui_.answer(ui::No);
        escolheCliente(QStringLiteral("CL0002"));
        exec("update movfin set cliforn = 'CL0002'");
        drv::click(f, QStringLiteral("BtnCF"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("CLIENTE DOIS\rEste cliente tem valores em atraso.\rContinuar a operação?."));
        EXPECT_EQ(f.vCF, QStringLiteral("CL0001"));
        // Blocked by the company: refused without a question.
        exec("update empresa set bloqatraso = ?", {true});
        reabre({&dm_->Empr});
        drv::click(f, QStringLiteral("BtnCF"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("CLIENTE DOIS\rEste cliente tem valores em atraso.\rPor favor, procurar Depto Financeiro."));
        EXPECT_EQ(f.vCF, QStringLiteral("CL0001"));
        // Flagged at the credit bureau.
        exec("update cliforn set spc = ? where codigo = 'CL0002'", {true});
        drv::click(f, QStringLiteral("BtnCF"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("CLIENTE DOIS\rEste cliente tem registro no SPC/SERASA.\rPor favor, procurar Depto Financeiro."));
        EXPECT_EQ(f.vCF, QStringLiteral("CL0001"));
        // The buttons without a routine yet.
        for (const char* b : {"BtnPedido", "BtnAlterar", "BtnExcluir", "BtnDesconto", "BtnNF", "BtnCompl", "BtnCepE"}) {
            auto* botao = f.findChild<QPushButton*>(QString::fromLatin1(b));
            ASSERT_TRUE(botao) << b;
            EXPECT_FALSE(botao->isEnabled()) << b;
            EXPECT_EQ(botao->toolTip(), QStringLiteral("Rotina a ser implementada")) << b;
        }
    });
}

// "LISTA" opens the school-list picker on the company's institution and loads the list;
// "PEDIDO" copies an earlier order and tests each copy against the branch's stock
// (5 copies against DISP 3 + DP 1 − RESERVA 0 do not fit: asked, No removes; blocked,
// removed after the message); any other text searches, one product going to the item
// dialog opened by name; a product already linked is asked about first.
TEST_P(PedAssinTest, TitlesFromAListAnEarlierOrderOrASearch)
{
    produto("000001");
    produto("000002");
    estoque("000001", "001", 3, 0, 0, 1);
    estoque("000002", "001", 10);
    exec("update empresa set instituicao = 'ES0001'");
    reabre({&dm_->Empr});
    exec("insert into ctrlista (nped, cliforn, filial, dtped) values (5, 'CL0001', '001', ?)", {diasAtras(1)});
    exec("insert into lista (nped, nbook, qtde, prlista, prunit, di, filial, shortn) values "
         "(5, '000002', 2, 100, 100, 'D', '001', 'EDUM')");
    cabecalho(70, "O", "P", "CL0001", 1);
    item("orc", 70, "000001", 5);
    item("orc", 70, "000002", 1);

    core::PresetTela lista;
    core::registraEscolha(QStringLiteral("TFrmLista"), [&](const core::PresetTela& p, QWidget*) {
        lista = p;
        return QVariantMap{{QStringLiteral("NPED"), 5}};
    });
    core::registraEscolha(QStringLiteral("TFrmCopiaPedido"), [](const core::PresetTela&, QWidget*) {
        return QVariantMap{{QStringLiteral("NPED"), 70}, {QStringLiteral("TABELA"), QStringLiteral("orc")}};
    });
    core::PresetTela dialogo;
    core::registraEscolha(QStringLiteral("TFrmAltPed"), [&](const core::PresetTela& p, QWidget*) {
        dialogo = p;
        return QVariantMap{{QStringLiteral("ModalResult"), 1}};
    });
    const QString semEstoque = QStringLiteral("\rEstoque: 4 - Reservas: 0  = Saldo: 4\rQuantidade a incluir: 5\r");
    naTela([&](TFrmPedAssin& f) {
        escolheCliente(QStringLiteral("CL0001"));
        drv::click(f, QStringLiteral("BtnCF"));
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("LISTA"));
        f.BtnPesqtitClick();
        EXPECT_EQ(lista.valor(QStringLiteral("DBCF"), QStringLiteral("Text")).toString(), QStringLiteral("ES0001"));
        EXPECT_FALSE(lista.valor(QStringLiteral("BtnIncluir"), QStringLiteral("Enabled")).toBool());
        EXPECT_EQ(itens(), 1);
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("2"));
        EXPECT_EQ(f.LblTBruto->text(), QStringLiteral("200,00"));
        EXPECT_TRUE(f.EdtCod->text().isEmpty());

        ui_.answer(ui::No);
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("PEDIDO"));
        f.BtnPesqtitClick();
        EXPECT_TRUE(ui_.lastText().startsWith(QStringLiteral("000001 ")));
        EXPECT_TRUE(ui_.lastText().endsWith(semEstoque + QStringLiteral("Não há estoque disponível para esta operação. Incluir?")))
            << ui_.lastText().toStdString();
        EXPECT_EQ(itens(), 2); // the list's item and the copy that fits
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("3"));

        exec("update empresa set bloqndisp = ?", {true});
        reabre({&dm_->Empr});
        f.BtnPesqtitClick();
        EXPECT_TRUE(ui_.lastText().endsWith(semEstoque + QStringLiteral("Não há saldo disponível para esta operação.")))
            << ui_.lastText().toStdString();
        EXPECT_EQ(itens(), 3);

        // A search of one product: the item dialog for the holder, asked first when an
        // item links the product to an earlier movement.
        ASSERT_TRUE(DM->AuxPed.locate(QStringLiteral("NBOOK"), QStringLiteral("000002")));
        DM->AuxPed.edit();
        DM->AuxPed[QStringLiteral("NREGANT")] = 1;
        DM->AuxPed.post();
        ui_.answer(ui::Yes);
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000002"));
        f.BtnPesqtitClick();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Este produto já foi incluído nesta operação. Incluir novamente?"));
        EXPECT_EQ(dialogo.valor(QString(), QStringLiteral("Caption")).toString(), QStringLiteral("Inclusão"));
        EXPECT_EQ(dialogo.valor(QString(), QStringLiteral("vCF")).toString(), QStringLiteral("CL0001"));
        EXPECT_EQ(dialogo.valor(QString(), QStringLiteral("vUF")).toString(), QStringLiteral("SP"));
        EXPECT_EQ(dialogo.valor(QString(), QStringLiteral("vOP")).toString(), QStringLiteral("2"));
        EXPECT_EQ(dialogo.valor(QString(), QStringLiteral("TPPROD")).toString(), QStringLiteral("L"));
        EXPECT_TRUE(f.EdtCod->text().isEmpty());
        EXPECT_EQ(f.EdtQtde->text(), QStringLiteral("1"));
        // Nothing found: no dialog.
        dialogo = {};
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("999999"));
        f.BtnPesqtitClick();
        EXPECT_TRUE(dialogo.tela.isEmpty());
    });
}

// The gift recipients once a holder is chosen: an address is required; one abroad keeps
// its free city, one in a federal unit gets its municipality code; each is written at
// once under the holder; a state missing from the tax table is refused; deleting asks.
TEST_P(PedAssinTest, GiftRecipientsAreTheHoldersDeliveryAddresses)
{
    naTela([&](TFrmPedAssin& f) {
        parties::EntregasContatos& p = *f.Presenteados;
        f.PageControl->setCurrentIndex(1);
        auto* incluir = f.findChild<QPushButton*>(QStringLiteral("BtnIncEntrega"));
        EXPECT_FALSE(incluir->isEnabled());
        escolheCliente(QStringLiteral("CL0001"));
        drv::click(f, QStringLiteral("BtnCF"));
        ASSERT_TRUE(incluir->isEnabled());

        drv::click(f, QStringLiteral("BtnIncEntrega"));
        EXPECT_EQ(p.LblEntrega->text(), QStringLiteral("Presenteados - Inclusão"));
        drv::setText(f, QStringLiteral("DBContatoE"), QStringLiteral("JOAO"));
        drv::click(f, QStringLiteral("BtnOKEntrega"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("O endereço é obrigatório"));
        EXPECT_EQ(conta("select count(*) from entrega"), 0);

        drv::setText(f, QStringLiteral("DBEndE"), QStringLiteral("5TH AVENUE"));
        p.DBUFE->setCurrentText(QStringLiteral("EX"));
        EXPECT_TRUE(p.DBCidE->isVisibleTo(&f));
        drv::setText(f, QStringLiteral("DBCidE"), QStringLiteral("NEW YORK"));
        drv::click(f, QStringLiteral("BtnOKEntrega"));
        EXPECT_EQ(p.PCEntrega->currentWidget(), p.ListaEntrega);
        EXPECT_EQ(scalar("select cide from entrega where ufe = 'EX'").toString(), QStringLiteral("NEW YORK"));
        EXPECT_EQ(conta("select coalesce(codmune, 0) from entrega where ufe = 'EX'"), 0);

        drv::click(f, QStringLiteral("BtnIncEntrega"));
        drv::setText(f, QStringLiteral("DBContatoE"), QStringLiteral("MARIA"));
        drv::setText(f, QStringLiteral("DBEndE"), QStringLiteral("RUA B"));
        p.DBUFE->setCurrentText(QStringLiteral("SP"));
        p.DBCODMUNE->setCurrentText(QStringLiteral("CAMPINAS"));
        drv::click(f, QStringLiteral("BtnOKEntrega"));

        drv::click(f, QStringLiteral("BtnIncEntrega"));
        p.DBUFE->setCurrentText(QStringLiteral("RJ"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Digite um estado válido."));
        p.DBUFE->setCurrentText(QStringLiteral("SP"));
        exec("delete from tabicms");
        EXPECT_FALSE(p.DBUFEExit());
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Estado não cadastrado"));
        drv::click(f, QStringLiteral("BtnCancEntrega"));

        ui_.answer(ui::Yes);
        DM->Entrega.first();
        drv::click(f, QStringLiteral("BtnExcEntrega"));
        EXPECT_EQ(ui_.messages().back().caption, QStringLiteral("Presenteados"));
    });
    EXPECT_EQ(conta("select count(*) from entrega where codigo = 'CL0001' and tipo = 'C'"), 1);
    EXPECT_EQ(scalar("select cide from entrega").toString(), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(conta("select codmune from entrega"), 3509502);
}

NVX_INSTANTIATE_DB_TEST(PedAssinTest);

} // namespace
