// The export invoices on both engines: the customer discount order, the entry window
// driven offscreen (inclusion, two saves, a removed row, a save made to fail, the
// refusals), the English print read back from its PDF, and the list's deletion,
// the sale's header and the one marking of a sold invoice between workstations.
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "invoicing/export_invoices/gravacaoinvoice.h"
#include "invoicing/export_invoices/tfrmedinv.h"
#include "invoicing/export_invoices/tfrmrinvoic.h"
#include "invoicing/export_invoices/tfrmvinvoic.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/telapedido.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::contexto;
using nvx::core::DM;
using nvx::invoicing::DescontosClienteInvoice;
using nvx::invoicing::TFrmVInvoic;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

TEST(DescontoClienteInvoice, OrdemDasFontes)
{
    const struct {
        const char* caso;
        DescontosClienteInvoice d;
        std::optional<double> esperado;
    } casos[] = {
        {"sem desconto geral", {0, 30.0, 20.0, true, 15}, std::nullopt},
        {"o do produto primeiro", {5, 30.0, 20.0, true, 15}, 30.0},
        {"depois o da editora", {5, std::nullopt, 20.0, true, 15}, 20.0},
        {"editora não cadastrada: o geral", {5, std::nullopt, std::nullopt, false, 15}, 5.0},
        {"o do fornecedor", {5, std::nullopt, std::nullopt, true, 15}, 15.0},
        {"fornecedor sem desconto: o geral", {5, std::nullopt, std::nullopt, true, 0}, 5.0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(invoicing::DescontoClienteInvoice(c.d), c.esperado) << c.caso;
    EXPECT_DOUBLE_EQ(invoicing::DescontoLinha(0, 10), 0);
    EXPECT_DOUBLE_EQ(invoicing::DescontoLinha(100, 75), 25);
}

class InvoiceTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        antes_ = contexto();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, ESTADO) VALUES ('001', 'SP')"));
        exec(QStringLiteral("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('US', 'DOLAR', 5)"));
        cliente("C00001", "EX", "JOHN SMITH LTD");
        cliente("C00002", "RJ", "CARIOCA");
        cliente("000001", "SP", "CONSUMIDOR");
        livro("000010", 100, "R$");
        livro("000020", 10, "US");
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP) VALUES ('000010', '001', 5)"));
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP) VALUES ('000020', '002', 5)"));
        exec(QStringLiteral("INSERT INTO TRANSP (CODIGO, NOME) VALUES ('T1', 'AIR CARGO')"));
        dm_->AbreTabelasAuxiliares();
        DM->Empr.close();
        DM->Empr.open();
        contexto().Op = QStringLiteral("Invoice");
        contexto().vTipoCF = QStringLiteral("CL");
        contexto().vNPED = 0;
        DM->AuxPed.emptyDataSet();
    }
    void TearDown() override
    {
        contexto() = antes_;
        SistemaTest::TearDown();
    }
    void cliente(const char* codigo, const char* uf, const char* nome)
    {
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, ESTADO, ENDERECO, CIDADE, TELRES)"
                            " VALUES (?, 'C', ?, ?, ?, '5TH AVENUE', 'NEW YORK', '555-1234')"),
             {QString::fromLatin1(codigo), QString::fromLatin1(nome), QString::fromLatin1(nome), QString::fromLatin1(uf)});
    }
    void livro(const char* nbook, double preco, const char* moeda)
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, SELLPR, LIST, MOEDA, ATIVO, TPPROD, PRCUSTO)"
                            " VALUES (?, ?, 'AUTOR', ?, ?, ?, ?, 'L', 1)"),
             {QString::fromLatin1(nbook), QString(QStringLiteral("LIVRO ") + QString::fromLatin1(nbook)), preco, preco,
              QString::fromLatin1(moeda), true});
    }
    // The entry window with the customer C00001 and the rate 4.
    void prepara(TFrmVInvoic& f)
    {
        f.vCF = QStringLiteral("C00001");
        f.MostraCliente(false);
        f.TxCambio->setText(QStringLiteral("4"));
    }
    // The product `nbook` searched by code and included.
    void inclui(TFrmVInvoic& f, const char* nbook, int qtde, const char* unitario = nullptr)
    {
        f.EdtCod->setText(QString::fromLatin1(nbook));
        f.BtnPesqtitClick();
        f.EdtQtde->setText(QString::number(qtde));
        if (unitario) {
            f.EdtDesc->setText(QStringLiteral("0"));
            f.EdtPrUnit->setText(QString::fromLatin1(unitario));
        }
        f.BtnIncluirClick();
    }
    QString itens(int nped)
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("select NBOOK, QTDE, PRUNIT from INVOICE where NPED=:n order by NREG"));
        q.setParam(QStringLiteral("n"), nped);
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << QStringLiteral("%1x%2@%3").arg(q.field(0).asString().trimmed()).arg(q.field(1).asInteger()).arg(q.field(2).asFloat());
        return r.join(QLatin1Char(' '));
    }

    core::ContextoOperacao antes_;
};

TEST_P(InvoiceTest, IncluiGravaDuasVezesEExclui)
{
    ScopedUi u;
    TFrmVInvoic f;
    f.show();
    EXPECT_EQ(f.LblNPed->text(), QStringLiteral("Gerar"));
    EXPECT_FALSE(f.BtnGravar->isEnabled());

    // The refusals of a save, each storing nothing.
    EXPECT_FALSE(f.BtnGravarClick());
    EXPECT_EQ(u.lastText(), u8("Defina o Cliente antes de gravar"));
    prepara(f);
    f.TxCambio->setText(QStringLiteral("0"));
    EXPECT_FALSE(f.BtnGravarClick());
    EXPECT_EQ(u.lastText(), u8("Preencha a taxa de câmbio antes de gravar"));
    f.TxCambio->setText(QStringLiteral("4"));

    // A product in reais keeps its price; one in dollars is converted; quantities
    // must be whole numbers above 0; a product out of stock in this branch is asked.
    inclui(f, "000010", 2, "75");
    f.EdtCod->setText(QStringLiteral("000020"));
    f.BtnPesqtitClick();
    EXPECT_EQ(f.EdtPrUnit->text(), QStringLiteral("50,00"));
    f.EdtQtde->setText(QStringLiteral("0"));
    f.BtnIncluirClick();
    EXPECT_EQ(u.lastText(), u8("Quantidade inválida"));
    u.answer(ui::Yes);
    f.EdtQtde->setText(QStringLiteral("1"));
    f.BtnIncluirClick();
    EXPECT_EQ(u.lastText(), u8("Este produto não está disponível em estoque. Incluir?"));
    EXPECT_DOUBLE_EQ(f.Total, 200);
    EXPECT_DOUBLE_EQ(f.TotalLista, 250);
    EXPECT_EQ(f.Qtde, 3);

    // An item added and removed before the save leaves no trace.
    inclui(f, "000010", 1);
    u.answer(ui::Yes);
    f.BtnExcluirClick();
    EXPECT_EQ(f.Qtde, 3);

    ASSERT_TRUE(f.BtnGravarClick());
    const int nped = contexto().vNPED;
    EXPECT_GT(nped, 0);
    EXPECT_EQ(f.LblNPed->text(), QString::number(nped));
    EXPECT_FALSE(f.BtnGravar->isEnabled());
    EXPECT_EQ(itens(nped), QStringLiteral("000010x2@75 000020x1@50"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from CTRINV where NPED=? and CLIFORN='C00001' and FILIAL='001'"
                                   " and VLPED=200 and TXCAMBIO=4"),
                    {nped}),
              1);

    // A second save updates the stored rows, adds the new one and deletes the removed.
    DM->AuxPed.first();
    u.answer(ui::Yes);
    f.BtnExcluirClick();
    inclui(f, "000010", 3, "80");
    ASSERT_TRUE(f.BtnGravarClick());
    EXPECT_EQ(contexto().vNPED, nped);
    EXPECT_EQ(itens(nped), QStringLiteral("000020x1@50 000010x3@80"));
    ASSERT_TRUE(f.BtnGravarClick());
    EXPECT_EQ(itens(nped), QStringLiteral("000020x1@50 000010x3@80"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from CTRINV")), 1);
}

// A save that fails on its second item stores nothing, keeps "&Gravar" and a later
// save stores the invoice once; the number comes from the counter.
TEST_P(InvoiceTest, GravacaoQueFalhaNaoDeixaNada)
{
    exec(QStringLiteral("INSERT INTO CTRINV (NPED, CLIFORN, FILIAL) VALUES (7, 'C00002', '002')"));
    ScopedUi u;
    TFrmVInvoic f;
    f.show();
    prepara(f);
    inclui(f, "000010", 1, "10");
    inclui(f, "000010", 1, "11");
    exec(QStringLiteral("alter table INVOICE rename to INVOICE_FORA"));
    EXPECT_FALSE(f.BtnGravarClick());
    exec(QStringLiteral("alter table INVOICE_FORA rename to INVOICE"));
    EXPECT_TRUE(u.lastText().startsWith(u8("Não foi possível gravar a invoice.")));
    EXPECT_TRUE(f.BtnGravar->isEnabled());
    EXPECT_EQ(f.LblNPed->text(), QStringLiteral("Gerar"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from CTRINV")), 1);
    ASSERT_TRUE(f.BtnGravarClick());
    EXPECT_GT(contexto().vNPED, 7);
    EXPECT_EQ(itens(contexto().vNPED), QStringLiteral("000010x1@10 000010x1@11"));

    // Closing with changes: Yes with a missing rate keeps the window open.
    f.TxCambio->setText(QString());
    f.TxCambioChange();
    u.answer(ui::Yes);
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(u.lastText(), u8("Preencha a taxa de câmbio antes de gravar"));
}

// The print read back from its PDF.
TEST_P(InvoiceTest, ImpressaoEmIngles)
{
    ScopedUi u;
    TFrmVInvoic f;
    f.show();
    prepara(f);
    inclui(f, "000010", 2, "75");
    inclui(f, "000010", 1, "10");
    u.answer(ui::Yes);
    f.BtnExcluirClick();
    f.vFrete = 10;
    f.vAcess = 2;
    f.DtVencto->setDate(QDate(2025, 3, 5));
    invoicing::TFrmRInvoic r;
    r.Prepara(f, 4);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("invoice.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    const QString texto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* esperado : {"INVOICE", "NUMBER: Gerar", "25,00", "25%", "37,50", "Freight/Other: 3,00",
                                 "Subtotal: 37,50", "CIF:EURO 40,50", "March 05, 2025", "SHIP TO: JOHN SMITH LTD 5TH AVENUE"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("2,50"))); // the removed line
    EXPECT_TRUE(texto.contains(QStringLiteral("Page:")));
}

// The list: a sold invoice is neither deleted nor sold again; an open one is deleted
// with its items; the sale's header takes the freight payer from the terms.
TEST_P(InvoiceTest, ListaExcluiEVenda)
{
    const QDate hoje = core::principal().fDataHoraServidor->pegaData();
    exec(QStringLiteral("INSERT INTO CTRINV (NPED, CLIFORN, FILIAL, DTPED, VLPED, TIPO, VENDA) VALUES (1, 'C00001', '001', ?, 10, 'FOB', 'S')"), {hoje});
    exec(QStringLiteral("INSERT INTO CTRINV (NPED, CLIFORN, FILIAL, DTPED, VLPED, TIPO, PESO) VALUES (2, 'C00001', '001', ?, 20, 'CIF', '3 KG')"), {hoje});
    exec(QStringLiteral("INSERT INTO CTRINV (NPED, CLIFORN, FILIAL, DTPED, VLPED, TIPO) VALUES (3, 'C00001', '002', ?, 30, 'CIF')"), {hoje});
    exec(QStringLiteral("INSERT INTO INVOICE (NPED, NBOOK, QTDE, PRLISTA, PRUNIT) VALUES (2, '000010', 1, 100, 90)"));
    ScopedUi u;
    invoicing::TFrmEdInv f;
    f.show();
    EXPECT_EQ(f.Pedidos.recordCount(), 2); // other branches never appear
    ASSERT_TRUE(f.Pedidos.locate(QStringLiteral("nped"), 1));
    f.Excluir();
    EXPECT_EQ(u.lastText(), u8("Invoices com Vendas  não podem ser excluídas."));
    f.BtnCancelar2Click();
    EXPECT_EQ(u.lastText(), u8("A venda desta invoice já foi gerada"));
    f.Alterar();
    EXPECT_TRUE(u.lastText().startsWith(u8("Invoices com pedidos gerados não podem ser alteradas.")));
    // Viewing a sold invoice: only printing and leaving remain.
    u.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u8("Inclusão/Alteração de Invoice"));
        for (const char* b : {"BtnIncluir", "BtnAlt", "BtnExcluir", "BtnDesc", "BtnCompl", "BtnCF"})
            EXPECT_FALSE(drv::child<QPushButton>(static_cast<QWidget&>(d), QString::fromLatin1(b)).isEnabled()) << b;
        EXPECT_TRUE(drv::child<QPushButton>(static_cast<QWidget&>(d), QStringLiteral("BtnInvoice")).isEnabled());
        EXPECT_EQ(drv::child<QLabel>(static_cast<QWidget&>(d), QStringLiteral("LblNPed")).text(), QStringLiteral("1"));
        return 2;
    });
    f.Visualizar();

    ASSERT_TRUE(f.Pedidos.locate(QStringLiteral("nped"), 2));
    ASSERT_TRUE(f.Carrega_AuxCtrInv());
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("FRETECTA")].asString(), QStringLiteral("1"));
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("PESO")].asString(), QStringLiteral("3 KG"));
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("OP")].asString(), QStringLiteral("2"));

    // The name filter only when "&Filtrar" is pressed.
    f.EdtNome->setText(QStringLiteral("NINGUEM"));
    EXPECT_EQ(f.Pedidos.recordCount(), 2);
    f.BtnFiltrarClick(true);
    EXPECT_EQ(f.Pedidos.recordCount(), 0);
    f.EdtNome->clear();
    f.BtnFiltrarClick(true);

    ASSERT_TRUE(f.Pedidos.locate(QStringLiteral("nped"), 2));
    u.answer(ui::Yes);
    f.Excluir();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from CTRINV where NPED=2")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from INVOICE where NPED=2")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from CTRINV")), 2);
}

// Two workstations posting the sale of one invoice at once: the marking of the
// second finds the invoice sold and its posting keeps nothing.
TEST_P(InvoiceTest, UmaInvoiceVendidaUmaVez)
{
    exec(QStringLiteral("INSERT INTO CTRINV (NPED, CLIFORN, FILIAL) VALUES (5, 'C00001', '001')"));
    const std::vector<std::string> erros = aoMesmoTempo(2, [](db::Connection& c, int estacao) {
        db::Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, FILIAL) VALUES (?, 'C00001', '001')"), {100 + estacao});
        invoicing::MarcaInvoiceVendida(c, 5, 100 + estacao);
        t.commit();
    });
    int recusas = 0;
    for (const std::string& e : erros)
        recusas += e == u8("A venda desta invoice já foi gerada").toStdString();
    EXPECT_EQ(recusas, 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from CTR")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from CTRINV where VENDA='S' and NPEDVD=(select NPED from CTR)")), 1);
    EXPECT_FALSE(invoicing::ExcluiInvoice(conn(), 5));
}

// The order screen as the sale generation sees it: "&Gravar" enabled by the list, and
// a save that posts the sale (a header numbered 77) with the opener's follow-up in
// one transaction, as the posting does.
class TelaVenda : public sales::TelaPedido {
public:
    TelaVenda()
    {
        gravar_ = new QPushButton(&form_);
        gravar_->setObjectName(QStringLiteral("BtnGravar"));
        gravar_->setEnabled(false);
    }
    ui::Form& janela() override { return form_; }
    void ConfiguraTela() override {}
    void DBFpgChange() override {}
    void ChecaAutorizado(double, double) override {}
    void MostraTotais() override {}
    void ItemIncluido() override {}
    bool SelecionaCli(const QString&) override { return true; }
    bool BtnGravarClick() override
    {
        db::Connection& c = DM->connection();
        try {
            db::Transaction t(c);
            contexto().vNPED = 77;
            c.exec(QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, FILIAL) VALUES (77, ?, '001')"), {vCF});
            seguimentoFaturado();
            t.commit();
        } catch (const sales::RecusaLancamento& e) {
            recusa = QString::fromUtf8(e.what());
            return false;
        }
        gravar_->setEnabled(false);
        return true;
    }
    QString recusa;

private:
    ui::Form form_;
    QPushButton* gravar_;
};

// "Ve&nda": the order screen gets the invoice's items and header, and its save marks
// the invoice in the same transaction; an invoice sold meanwhile elsewhere refuses
// the save and no sale stays.
TEST_P(InvoiceTest, VendaDaInvoiceMarcadaNaGravacao)
{
    const QDate hoje = core::principal().fDataHoraServidor->pegaData();
    exec(QStringLiteral("INSERT INTO CTRINV (NPED, CLIFORN, FILIAL, DTPED, VLPED, TIPO, VLFRETE, VLOUTROS) VALUES"
                        " (8, 'C00001', '001', ?, 195, 'FOB', 10, 5)"),
         {hoje});
    exec(QStringLiteral("INSERT INTO INVOICE (NPED, NBOOK, QTDE, PRLISTA, PRUNIT) VALUES (8, '000010', 2, 100, 90)"));
    TelaVenda* aberta = nullptr;
    sales::registraFabricaTelaPedido([&aberta](QWidget*) {
        auto t = std::make_unique<TelaVenda>();
        aberta = t.get();
        return t;
    });
    ScopedUi u;
    invoicing::TFrmEdInv f;
    f.show();
    ASSERT_TRUE(f.Pedidos.locate(QStringLiteral("nped"), 8));
    u.onModal([&](QDialog&) {
        EXPECT_TRUE(aberta->gravarHabilitado());
        EXPECT_EQ(DM->AuxPed.recordCount(), 1);
        EXPECT_DOUBLE_EQ(DM->AuxPed[QStringLiteral("VALOR")].asFloat(), 180);
        EXPECT_DOUBLE_EQ(DM->AuxPed[QStringLiteral("DESCONTO")].asFloat(), 10);
        EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("TOTALOUTROS")].asFloat(), 10);
        EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("VLOUTROS")].asFloat(), 5);
        EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat(), 190);
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("FRETECTA")].asString(), QStringLiteral("2"));
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("OBSNF")].asString(), u8("Operação referente a Invoice #8"));
        EXPECT_TRUE(aberta->BtnGravarClick());
        return 1;
    });
    f.BtnCancelar2Click();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from CTRINV where NPED=8 and VENDA='S' and NPEDVD=77")), 1);

    // Sold by another workstation after this list was read.
    exec(QStringLiteral("INSERT INTO CTRINV (NPED, CLIFORN, FILIAL, DTPED, VLPED, TIPO) VALUES (9, 'C00001', '001', ?, 1, 'CIF')"),
         {hoje});
    f.BtnFiltrarClick(false);
    ASSERT_TRUE(f.Pedidos.locate(QStringLiteral("nped"), 9));
    exec(QStringLiteral("UPDATE CTRINV SET VENDA='S', NPEDVD=55 WHERE NPED=9"));
    exec(QStringLiteral("DELETE FROM CTR"));
    u.onModal([&](QDialog&) {
        EXPECT_FALSE(aberta->BtnGravarClick());
        EXPECT_EQ(aberta->recusa, u8("A venda desta invoice já foi gerada"));
        return 2;
    });
    f.BtnCancelar2Click();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from CTR")), 0);
    EXPECT_EQ(conta(QStringLiteral("select NPEDVD from CTRINV where NPED=9")), 55);
    sales::registraFabricaTelaPedido({});
}

} // namespace

NVX_INSTANTIATE_DB_TEST(InvoiceTest);
