/*
 * Drives the serving screen from its queue to the invoice, the printouts, the order viewer and the
 * summary, against a real database with scripted answers to its dialogs. Set-up writes three
 * orders and their stock and registers a small order screen in place of the real one; abre()
 * builds the queue when there is none and returns an open list. Answers and modal callbacks must
 * be set before the click that needs them. Printer settings, the screen factory and registered
 * screens are shared by the whole process, so they are put back or replaced after use.
 */
#include "shipping/atendimento/registroatendimento.h"
#include "shipping/atendimento/tests/atendimentofixture.h"
#include "shipping/atendimento/tfrmexpedorc.h"
#include "shipping/atendimento/tfrmrelatped.h"
#include "shipping/atendimento/tfrmresatped.h"
#include "shipping/atendimento/tfrmrexpedorc.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/telapedido.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include "platform/testing/printto.h"
#include <gtest/gtest.h>
#include <tuple>

namespace nvx::shipping::atendimento {
namespace {

namespace drv = nvx::testing;
using core::DM;

// The order screen as the serving screen drives it: "&Gravar" enabled, and a save that
// posts a sale (header 900) with the opener's follow-up in one transaction, as the
// posting does; what it was given is kept for the test.
class TelaVendaFila : public sales::TelaPedido {
public:
    // The form is the button's parent and deletes it, so gravar_ is a plain pointer. The object
    // name lets the button be looked up on the form.
    TelaVendaFila()
    {
        gravar_ = new QPushButton(&form_);
        gravar_->setObjectName(QStringLiteral("BtnGravar"));
    }
    ui::Form& janela() override { return form_; }
    void ConfiguraTela() override {}
    void DBFpgChange() override {}
    void ChecaAutorizado(double sinal, double totalNF) override
    {
        sinalChecado = sinal;
        totalChecado = totalNF;
    }
    void MostraTotais() override {}
    void ItemIncluido() override {}
    bool SelecionaCli(const QString& modo) override { return modo == QLatin1String("CHECAR"); }
    // The sale header and the opener's follow-up stand or fall together. When the follow-up throws
    // RecusaLancamento, commit is skipped, the header goes with the transaction, the text is kept
    // in `recusa` and the button stays enabled. Other exceptions pass through to the test.
    bool BtnGravarClick() override
    {
        db::Connection& c = DM->connection();
        try {
            db::Transaction t(c);
            c.exec(QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, FILIAL, OP) VALUES (900, ?, '001', '2')"), {vCF});
            if (seguimentoFaturado)
                seguimentoFaturado();
            t.commit();
        } catch (const sales::RecusaLancamento& e) {
            recusa = QString::fromStdString(e.what());
            return false;
        }
        gravar_->setEnabled(false);
        return true;
    }
    // Starting at -1 tells "never checked" apart from a check made with an amount of zero.
    double sinalChecado = -1, totalChecado = -1;
    QString recusa;

private:
    ui::Form form_;
    QPushButton* gravar_;
};

class ExpedOrcTest : public AtendimentoTest {
protected:
    void SetUp() override
    {
        AtendimentoTest::SetUp();
        drv::ensureApplication();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME) VALUES ('001', 'LIVRARIA NORVANE')"));
        // The company row was inserted after the base set-up, so the dataset is reopened to read
        // it.
        DM->Empr.close();
        DM->Empr.open();
        exec(QStringLiteral("INSERT INTO US (NOME, VCLI) VALUES ('MARIA', ?)"), {true});
        dm_->US.open();
        auto& p = core::principal();
        // The principal outlives a single test, so the three printer settings are saved here and
        // written back in TearDown, in this same order.
        antes_ = {p.vModImp, p.vImpPed, p.vMiniImpPed};
        p.vModImp = QStringLiteral("Laser");
        ui = std::make_unique<drv::ScopedUi>();
        // Ownership goes to the caller and `tela` only observes. Once the serving screen has let
        // the order screen go, the pointer may be compared with null but not followed, so its
        // fields are read inside the modal callbacks.
        sales::registraFabricaTelaPedido([this](QWidget*) {
            auto t = std::make_unique<TelaVendaFila>();
            tela = t.get();
            return t;
        });
        // Two customer quotes and a branch order; stock for all of them.
        pedido(10, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"), QStringLiteral("BR"), 5);
        item(10, QStringLiteral("L00001"), 2, 0, 50, 40);
        item(10, QStringLiteral("L00002"), 1, 0, 0, 30);
        pedido(11, QStringLiteral("C00002"), QStringLiteral("2026-12-01T09:00:00"), QStringLiteral("R$"));
        item(11, QStringLiteral("L00001"), 5);
        pedido(12, QStringLiteral("002"), QStringLiteral("2026-12-01T10:00:00"));
        item(12, QStringLiteral("L00003"), 1);
        exec(QStringLiteral("UPDATE CTRPED SET VLOUTROS = 10, VLACESS = 2, OBS = 'ENTREGAR NA PORTARIA' "
                            "WHERE NPED = 10"));
        // Orders 10 and 11 together want 2 + 5 = 7 of L00001 and only 4 are in stock. Order 10,
        // authorised an hour earlier, gets its 2 and order 11 the remaining 2. The other two
        // products have enough for everyone, so 11 is the one order covered in part.
        estoque(QStringLiteral("L00001"), 4);
        estoque(QStringLiteral("L00002"), 3);
        estoque(QStringLiteral("L00003"), 3);
    }
    void TearDown() override
    {
        // The factory's lambda holds `this`, so it is removed before the fixture goes away.
        sales::registraFabricaTelaPedido({});
        ui.reset();
        auto& p = core::principal();
        p.vModImp = antes_[0];
        p.vImpPed = antes_[1];
        p.vMiniImpPed = antes_[2];
        AtendimentoTest::TearDown();
    }
    // A screen whose queue was built and whose list is open.
    std::unique_ptr<TFrmExpedOrc> abre()
    {
        auto f = std::make_unique<TFrmExpedOrc>();
        // Without a queue, TemOrcDisp asks whether to build one and returns false even after a
        // Yes, so the first form is dropped and a second one opens over the new queue. With a
        // queue already built no question comes, and no answer may be left waiting.
        if (!HoraFila(conn(), QStringLiteral("001")).isValid()) {
            ui->answer(ui::Yes);
            EXPECT_FALSE(f->TemOrcDisp());
            f = std::make_unique<TFrmExpedOrc>();
        }
        EXPECT_TRUE(f->TemOrcDisp());
        f->show();
        return f;
    }
    // The screen's buttons act on the list's current row, so tests move there first and assert
    // that the order was found.
    bool posiciona(TFrmExpedOrc& f, int nped) { return f.AtPed.locate(QStringLiteral("NPED"), nped); }

    std::unique_ptr<drv::ScopedUi> ui;
    TelaVendaFila* tela = nullptr;
    QStringList antes_;
};

// No queue: the run is offered and the screen does not open; once built it opens; an
// empty list says so, offers the run and does not open.
TEST_P(ExpedOrcTest, TheScreenOpensOnlyOverAListToServe)
{
    {
        TFrmExpedOrc f;
        ui->answer(ui::No);
        EXPECT_FALSE(f.TemOrcDisp());
        EXPECT_EQ(ui->messages().back().text,
                  QStringLiteral("Você irá zerar o relatório e criar um novo\rcom os produtos disponíveis para "
                                 "atender orçamentos.\rContinuar?"));
        EXPECT_EQ(ui->messages().back().caption, QStringLiteral("Atenção"));
        EXPECT_FALSE(HoraFila(conn(), QStringLiteral("001")).isValid());
    }
    const auto f = abre();
    EXPECT_FALSE(f->Inicio->text().isEmpty());
    EXPECT_EQ(f->AtPed.recordCount(), 3);
    EXPECT_EQ(f->EdtInicio->date(), QDate(2026, 12, 1));
    EXPECT_TRUE(f->EdtEscola->isVisible());

    // One row with quantity zero is left: the queue exists but has nothing to serve, which is a
    // different path from having no queue at all.
    exec(QStringLiteral("DELETE FROM AXATPED WHERE NPED <> 12"));
    exec(QStringLiteral("UPDATE AXATPED SET QTDE = 0"));
    TFrmExpedOrc vazia;
    ui->answer(ui::No);
    EXPECT_FALSE(vazia.TemOrcDisp());
    // The last text is the offer to run again, so the notice about the empty list is the one
    // before it.
    EXPECT_EQ(ui->texts().at(ui->texts().size() - 2), QStringLiteral("Não existem pedidos que podem ser atendidos."));
}

// Each criterion compares the typed value; a code holding a quote matches nothing and
// the base filter comes back; a criterion changed after filtering lifts the filter.
TEST_P(ExpedOrcTest, FiltersCompareTheTypedValues)
{
    const auto f = abre();
    // Pasted into the filter as it stands, this text would add a condition true for every row. The
    // "no orders" message shows that it was compared as one value; the three rows counted next are
    // those of the restored base filter.
    f->EdtCli->setText(QStringLiteral("C00001' or '1'='1"));
    f->BtnFiltrar->click();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Não existem pedidos com estes critérios"));
    EXPECT_EQ(f->AtPed.recordCount(), 3);
    EXPECT_TRUE(f->BtnFiltrar->isVisible());

    f->EdtCli->setText(QStringLiteral("C00002"));
    EXPECT_EQ(f->LblCF->text(), QStringLiteral("LIVRARIA BETA"));
    // Index 2 is "Pessoa Jurídica", as the filter label below shows, and C00002 is registered with
    // FJ 'J', so both criteria agree on order 11.
    f->Tipo->setCurrentIndex(2);
    f->BtnFiltrar->click();
    ASSERT_EQ(f->AtPed.recordCount(), 1);
    EXPECT_EQ(f->AtPed[QStringLiteral("NPED")].asInteger(), 11);
    EXPECT_EQ(f->LblPeriodo->text(), QStringLiteral("Período: 01/12/2026 a 01/12/2026"));
    EXPECT_EQ(f->LblFiltro->text(), QStringLiteral("Cliente: LIVRARIA BETA - Pessoa Jurídica"));
    EXPECT_TRUE(f->BtnLimpar->isVisible());
    EXPECT_FALSE(f->BtnFiltrar->isVisible());

    f->MostraTodos->setChecked(true); // a criterion changed: back to the base filter
    EXPECT_EQ(f->AtPed.recordCount(), 3);
    EXPECT_TRUE(f->LblFiltro->text().isEmpty());
    f->BtnFiltrar->click();
    EXPECT_EQ(f->LblFiltro->text(), QStringLiteral("Cliente: LIVRARIA BETA - Pessoa Jurídica - Todos os pedidos"));
    f->BtnLimpar->click();
    EXPECT_TRUE(f->EdtCli->text().isEmpty());
    EXPECT_FALSE(f->MostraTodos->isChecked());
    EXPECT_EQ(f->Tipo->currentIndex(), 0);
    EXPECT_EQ(f->AtPed.recordCount(), 3);

    // All three orders are dated 1 December, so a period starting on the 2nd leaves none.
    f->EdtInicio->setDate(QDate(2026, 12, 2));
    f->BtnFiltrar->click();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Não existem pedidos com estes critérios"));
}

// The four refusals come before anything is loaded.
TEST_P(ExpedOrcTest, OrdersOfOtherRoutinesAreRefused)
{
    const auto f = abre();
    const struct {
        const char* fpg;
        int nped;
        const char* mensagem;
    } casos[] = {
        {"EX", 11, "Utilize a rotina de Exame para este orçamento"},
        {"EV", 11, "Utilize a rotina de Envio para Congressos/Evento para este orçamento"},
        {"DO", 11, "Utilize a rotina de Doação para este orçamento"},
        {"R$", 12, "Utilize a rotina de Transferência de saída para atender este pedido"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.fpg);
        // The first three cases reuse order 11 and overwrite its payment code in turn. Order 12
        // gets the ordinary "R$", so its refusal can come only from its being a branch order.
        ASSERT_TRUE(posiciona(*f, k.nped));
        f->AtPed.edit();
        f->AtPed[QStringLiteral("FPG")] = QString::fromLatin1(k.fpg);
        f->AtPed.post();
        // The factory sets `tela` whenever an order screen is built, so a null after the click
        // proves that the refusal came first.
        tela = nullptr;
        f->BtnImp->click();
        EXPECT_EQ(ui->lastText(), QString::fromUtf8(k.mensagem));
        EXPECT_EQ(tela, nullptr);
    }
}

// The order screen gets the queued items at the quote's prices, the freight of the
// first invoice, the down payment this invoice takes; its save writes the queue off
// in the sale's transaction and marks the web order; cancelled, nothing changes; a
// queue rebuilt or sold elsewhere after the list was read refuses the sale.
TEST_P(ExpedOrcTest, AnOrderIsInvoicedThroughTheOrderScreenOnce)
{
    // This payment carries the web order number 5 and no quote number, so it can reach quote 10
    // only through NSITE. The later payment for quote 11 is the reverse: NSITE 0 and NORC 11.
    exec(QStringLiteral("INSERT INTO MOVFIN (NSITE, NORC, VLPGTO, FILIAL) VALUES (5, 0, 100, '001')"));
    const auto f = abre();
    ASSERT_TRUE(posiciona(*f, 10));

    // Cancelled: the queue and the list stay.
    ui->onModal([&](QDialog&) { return 0; });
    f->BtnImp->click();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axatped where nped = 10")), 2);
    EXPECT_EQ(f->AtPed.recordCount(), 3);

    ASSERT_TRUE(posiciona(*f, 10));
    ui->onModal([&](QDialog&) {
        db::DataSet& p = DM->AuxPed;
        EXPECT_EQ(p.recordCount(), 2);
        p.first();
        EXPECT_EQ(p[QStringLiteral("NBOOK")].asString(), QStringLiteral("L00001"));
        EXPECT_EQ(p[QStringLiteral("OPANT")].asString(), QStringLiteral("O"));
        EXPECT_GT(p[QStringLiteral("NREGANT")].asInteger(), 0);
        EXPECT_EQ(p[QStringLiteral("QTDE")].asInteger(), 2);
        // The discount is a percentage of the list price: (50 - 40) / 50 = 20%. The value uses the
        // selling price: 2 x 40 = 80. The second item has list price 0, where the division has no
        // result, and is expected at 0%.
        EXPECT_DOUBLE_EQ(p[QStringLiteral("DESCONTO")].asFloat(), 20);
        EXPECT_DOUBLE_EQ(p[QStringLiteral("VALOR")].asFloat(), 80);
        EXPECT_EQ(p[QStringLiteral("ST")].asString(), QStringLiteral("I"));
        EXPECT_EQ(p[QStringLiteral("TITULO")].asString().isEmpty(), false);
        p.next();
        EXPECT_DOUBLE_EQ(p[QStringLiteral("DESCONTO")].asFloat(), 0); // list price 0
        EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("VLFRETE")].asFloat(), 10);
        EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("VLACESS")].asFloat(), 2);
        EXPECT_EQ(tela->vCF, QStringLiteral("C00001"));
        EXPECT_EQ(tela->vNSite, 5);
        EXPECT_EQ(tela->vFPG, QStringLiteral("BR"));
        // Nothing of this quote has been invoiced yet, so the down payment is the full 100 that
        // was paid.
        EXPECT_EQ(tela->vSinal, Currency::fromUnits(100));
        EXPECT_DOUBLE_EQ(tela->sinalChecado, 100);
        EXPECT_EQ(tela->vOBSNF, QStringLiteral("ENTREGAR NA PORTARIA"));
        EXPECT_EQ(core::contexto().Op, QStringLiteral("Venda"));
        // Saving inside the callback runs the opener's follow-up in the sale's transaction, so the
        // checks after the click see the queue rows gone, the web status set and one log row
        // written.
        EXPECT_TRUE(tela->BtnGravarClick());
        return 1;
    });
    f->BtnImp->click();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axatped where nped = 10")), 0);
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped = 10")), 97);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where nped = 10 and stsite = 97")), 1);
    EXPECT_FALSE(f->AtPed.locate(QStringLiteral("NPED"), 10));
    // The order number is in the shared context only while the order is being handled; left set,
    // it would leak into the next operation.
    EXPECT_EQ(core::contexto().vNPED, 0);

    // A later partial invoice of a quote paid 100 that invoiced 60, freight 10: 30,
    // and no freight on it.
    exec(QStringLiteral("DELETE FROM CTR"));
    // The open row of quote 11 ends with 1 of its 5 pieces invoiced and BAIXA 'R', so it can still
    // be queued. Both it and the 'F' row inserted next carry VLVENDA 60, yet the expected down
    // payment counts 60 only once.
    exec(QStringLiteral("UPDATE ORC SET QTBAIXA = 1, VLVENDA = 60, BAIXA = 'F' WHERE NPED = 11"));
    exec(QStringLiteral("UPDATE ORC SET BAIXA = 'R' WHERE NPED = 11"));
    exec(QStringLiteral("INSERT INTO ORC (NPED, NBOOK, FILIAL, QTDE, QTBAIXA, BAIXA, ENV, VLVENDA) "
                        "VALUES (11, 'L00003', '001', 1, 1, 'F', ?, 60)"),
         {true});
    exec(QStringLiteral("UPDATE CTRPED SET VLOUTROS = 10, NSITE = 0 WHERE NPED = 11"));
    exec(QStringLiteral("INSERT INTO MOVFIN (NSITE, NORC, VLPGTO, FILIAL) VALUES (0, 11, 100, '001')"));
    f->AtPed.close();
    // The queue was built before these changes, so it is run again; the Yes answers the question
    // that BtnNovoRel asks.
    ui->answer(ui::Yes);
    f->BtnNovoRel->click();
    ASSERT_TRUE(posiciona(*f, 11));
    ui->onModal([&](QDialog&) {
        // Of the 100 paid, 60 went to goods already invoiced and 10 to the freight on the first
        // invoice: 100 - 60 - 10 = 30.
        EXPECT_EQ(tela->vSinal, Currency::fromUnits(30));
        EXPECT_DOUBLE_EQ(tela->sinalChecado, 30);
        EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("VLFRETE")].asFloat(), 0);
        // Meanwhile another workstation rebuilt the queue without this order.
        exec(QStringLiteral("DELETE FROM AXATPED WHERE NPED = 11"));
        // With its queue rows gone, the follow-up refuses by throwing, and the sale header
        // inserted just before it is undone. The empty CTR checked after the click confirms that.
        EXPECT_FALSE(tela->BtnGravarClick());
        EXPECT_EQ(tela->recusa, MensagemJaFaturado());
        return 2;
    });
    f->BtnImp->click();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
    // The list still shows it; "&Faturar" now refuses before loading anything.
    ASSERT_TRUE(posiciona(*f, 11));
    tela = nullptr;
    f->BtnImp->click();
    EXPECT_EQ(ui->lastText(), MensagemJaFaturado());
    EXPECT_EQ(tela, nullptr);
}

// The text list of the released orders prints only orders covered whole, one block a
// customer with its total and the grand total, through the order printer's port.
TEST_P(ExpedOrcTest, PicksPrintAsTextOrAsReports)
{
    const auto f = abre();
    QTemporaryDir dir;
    auto& p = core::principal();
    p.vModImp = QStringLiteral("Matricial (Texto)");
    p.vMiniImpPed = QStringLiteral("Epson");
    // A port named "FILE:" followed by a path sends the printer's bytes to that file, where the
    // test can read them.
    p.vImpPed = QStringLiteral("FILE:") + dir.filePath(QStringLiteral("lista.prn"));
    ui->answer(ui::No);
    f->BtnGeral->click();
    EXPECT_EQ(ui->messages().back().caption, QStringLiteral("Impressão de Pedidos OK"));
    EXPECT_EQ(ui->messages().back().icon, ui::Icon::Warning);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("lista.prn"))));
    ui->answer(ui::Yes);
    f->BtnGeral->click();
    QFile arq(dir.filePath(QStringLiteral("lista.prn")));
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so printer control bytes cannot break the
    // decoding; the texts searched for are plain ASCII.
    const QString texto = QString::fromLatin1(arq.readAll());
    // 10 is covered whole (2 + 1 queued); 11 gets 2 of 5; 12 is a branch order covered whole.
    EXPECT_TRUE(texto.contains(QStringLiteral("Nome: C00001 - ANA SOUZA"))) << texto.toStdString();
    // Order 11 has 2 of its 5 pieces queued, so its customer is left out of this list, while the
    // banded report further down includes it.
    EXPECT_FALSE(texto.contains(QStringLiteral("LIVRARIA BETA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total do cliente")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total de Itens:")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Itens a Separar")));
    EXPECT_EQ(f->AxAtPed.filtered(), false);

    // A graphic printer: the whole queue, one customer a page.
    p.vModImp = QStringLiteral("Laser");
    QString pdfTexto;
    int paginas = 0;
    // The hook receives the report in place of the printer or viewer; `imprimir` tells which of
    // the two the screen wanted. Each call overwrites `paginas` and `pdfTexto`, so they describe
    // the latest report.
    f->SaidaRelatorio = [&](core::TFrmModRel& r, bool imprimir) {
        EXPECT_TRUE(imprimir);
        const QString pdf = dir.filePath(QStringLiteral("fila.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        paginas = r.QR.pageCount();
        // Needs the pdftotext program on the machine that runs the tests. "-layout" keeps words of
        // one printed line together and "-" writes the text to standard output.
        pdfTexto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    ui->answer(ui::Yes);
    f->BtnGeral->click();
    // Three orders for three different parties, at one party a page, make 3 pages.
    EXPECT_EQ(paginas, 3);
    EXPECT_TRUE(pdfTexto.contains(QStringLiteral("Cliente: C00001 - ANA SOUZA"))) << pdfTexto.toStdString();
    EXPECT_TRUE(pdfTexto.contains(QStringLiteral("Endereço: RUA A 10 AP 1 - SANTOS SP CEP: 11000000")));
    EXPECT_TRUE(pdfTexto.contains(QStringLiteral("Cliente: C00002 - LIVRARIA BETA")));
    EXPECT_TRUE(pdfTexto.contains(QStringLiteral("Itens a Separar")));

    // The selected order alone; the queue unfiltered afterwards.
    ASSERT_TRUE(posiciona(*f, 11));
    ui->answer(ui::Yes);
    f->ImpSelecionado->click();
    EXPECT_EQ(ui->messages().back().caption, QStringLiteral("Impressão de Pedido Selecionado"));
    EXPECT_EQ(paginas, 1);
    EXPECT_FALSE(pdfTexto.contains(QStringLiteral("ANA SOUZA")));
    EXPECT_FALSE(f->AxAtPed.filtered());

    // By publisher and title, previewed under the screen's caption; the queue back in
    // order number order.
    bool impresso = true;
    // `impresso` starts as true, so finding it false proves both that the hook ran and that a
    // preview was asked for.
    f->SaidaRelatorio = [&](core::TFrmModRel& r, bool imprimir) {
        impresso = imprimir;
        EXPECT_EQ(r.QR.title, f->windowTitle());
        const QString pdf = dir.filePath(QStringLiteral("edtit.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        pdfTexto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    ui->answer(ui::Yes);
    f->BtnEdTit->click();
    EXPECT_FALSE(impresso);
    EXPECT_TRUE(pdfTexto.contains(QStringLiteral("Editora: E00001 - EDITORA AURORA"))) << pdfTexto.toStdString();
    // This report needs the queue in another order; the index must be back on order number, or
    // later printouts would group their rows wrongly.
    EXPECT_EQ(f->AxAtPed.indexFieldNames(), QStringLiteral("NPED;NREG"));
}

// "&Ver Pedido" opens the order viewer by name on the order, as a quote or as a
// branch order.
TEST_P(ExpedOrcTest, ViewingOpensTheOrderViewerOnTheRow)
{
    const auto f = abre();
    core::PresetTela visto;
    // Registering a callback under the viewer's name catches the preset values instead of opening
    // a window. The order number must already be in the context when the viewer is called, and
    // must be back to 0 after it returns.
    core::registraTela(QStringLiteral("TFrmVisResPed"), [&](const core::PresetTela& p) {
        visto = p;
        EXPECT_EQ(core::contexto().vNPED, p.valor(QStringLiteral("LblNPed"), QStringLiteral("Caption")).toInt());
    });
    for (const auto& [nped, caption, op, arquivo] :
         {std::tuple{10, "Visualização de Orçamento", "O", "ORC"},
          std::tuple{12, "Visualização de Pedido de Filial", "X", "PEDFIL"}}) {
        ASSERT_TRUE(posiciona(*f, nped));
        f->BtnVis->click();
        EXPECT_EQ(visto.valor(QString(), QStringLiteral("Caption")).toString(), QString::fromUtf8(caption));
        EXPECT_EQ(visto.valor(QString(), QStringLiteral("vOP")).toString(), QString::fromLatin1(op));
        EXPECT_EQ(visto.valor(QString(), QStringLiteral("vNomeArq")).toString(), QString::fromLatin1(arquivo));
        EXPECT_EQ(visto.valor(QStringLiteral("lblData"), QStringLiteral("Caption")).toString(),
                  QStringLiteral("01/12/2026"));
        EXPECT_EQ(visto.valor(QStringLiteral("BtnEmail"), QStringLiteral("Visible")).toBool(), false);
        EXPECT_EQ(visto.valor(QStringLiteral("BtnSair"), QStringLiteral("Left")).toInt(), 355);
        EXPECT_EQ(core::contexto().vNPED, 0);
    }
    // The first callback refers to the local `visto`, which dies with this test, while the
    // registration lives on, so an empty one replaces it.
    core::registraTela(QStringLiteral("TFrmVisResPed"), [](const core::PresetTela&) {});
}

// "&Resumo": the counts by band, the analytic report of a band with its headings and
// the conference mark; the summary opened by name over rows another screen read.
TEST_P(ExpedOrcTest, TheSummaryCountsByBandAndOpensByName)
{
    exec(QStringLiteral("UPDATE CTRPED SET CONF = 'S' WHERE NPED = 10"));
    const auto f = abre();
    QString pdfTexto;
    QTemporaryDir dir;
    f->SaidaResumo = [&](TFrmResAtPed& r, bool) {
        const QString pdf = dir.filePath(QStringLiteral("resumo.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        pdfTexto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    ui->onModal([&](QDialog& d) {
        auto& s = static_cast<TFrmRelAtPed&>(d);
        // Orders 10 and 12 are covered whole and count in LabelT3. Order 11 has 2 of 5, which is
        // 40%, and counts in LabelT1. The band of RB2 is therefore empty and brings the message,
        // after which RB3 prints the two whole orders.
        EXPECT_EQ(s.LabelTT->text(), QStringLiteral("3"));
        EXPECT_EQ(s.LabelT3->text(), QStringLiteral("2"));
        EXPECT_EQ(s.LabelT1->text(), QStringLiteral("1"));
        EXPECT_EQ(s.LblProcesso->text(), QStringLiteral("Relatório: ") + f->Inicio->text());
        s.RB2->setChecked(true);
        s.BtnVis->click();
        EXPECT_EQ(ui->lastText(), QStringLiteral("Não existem pedidos com estes critérios"));
        s.RB3->setChecked(true);
        s.BtnVis->click();
        return 0;
    });
    f->BtnResumo->click();
    EXPECT_TRUE(pdfTexto.contains(QStringLiteral("Resumo de Atendimento de Pedidos - Analítico")));
    EXPECT_TRUE(pdfTexto.contains(QStringLiteral("Pedidos com 100% dos itens atendidos")));
    // "Sim" comes from order 10, whose CONF was set to 'S' before the queue was built; pedido()
    // writes 'N' on the others.
    EXPECT_TRUE(pdfTexto.contains(QStringLiteral("Sim")));
    EXPECT_TRUE(pdfTexto.contains(QStringLiteral("Total de pedidos: 2"))) << pdfTexto.toStdString();
    // The list keeps the band afterwards, in order number order.
    EXPECT_EQ(f->AtPed.recordCount(), 2);

    registraTelas();
    const QDateTime hora(QDate(2026, 12, 19), QTime(14, 30));
    // Order 70 has all 4 pieces set aside and counts as whole; order 71 has none and falls in
    // LabelT0. Row 71 also leaves out TQTBAIXA and TQTNAT, so a caller may omit them.
    const QVariantList linhas = {
        QVariantMap{{QStringLiteral("NPED"), 70}, {QStringLiteral("CLIFORN"), QStringLiteral("C00001")},
                    {QStringLiteral("TQTDE"), 4}, {QStringLiteral("TQTBAIXA"), 0}, {QStringLiteral("TQTNAT"), 0},
                    {QStringLiteral("TQTSEP"), 4}},
        QVariantMap{{QStringLiteral("NPED"), 71}, {QStringLiteral("CLIFORN"), QStringLiteral("C00002")},
                    {QStringLiteral("TQTDE"), 4}, {QStringLiteral("TQTSEP"), 0}}};
    bool aberto = false;
    ui->onModal([&](QDialog& d) {
        // Casting to a reference throws if some other dialog opens under this name.
        auto& s = dynamic_cast<TFrmRelAtPed&>(d);
        aberto = true;
        EXPECT_EQ(s.LabelTT->text(), QStringLiteral("2"));
        EXPECT_EQ(s.LabelT3->text(), QStringLiteral("1"));
        EXPECT_EQ(s.LabelT0->text(), QStringLiteral("1"));
        EXPECT_EQ(s.LblProcesso->text(), QStringLiteral("Relatório: 19/12/2026 14:30:00"));
        return 0;
    });
    core::abreTela({QStringLiteral("TFrmRelAtPed"),
                    {{QString(), QStringLiteral("Linhas"), linhas}, {QString(), QStringLiteral("Hora"), hora}}},
                   QStringLiteral("teste"));
    // Without this check the test would pass even if no dialog opened, because the expectations
    // above run only inside the callback.
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(core::telaRegistrada(QStringLiteral("TFrmResAtPed")));
}

// The student line only for the student of the order's customer and number.
TEST_P(ExpedOrcTest, TheStudentLineNeedsExactlyOneStudent)
{
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('E00009', 'C', 'COLEGIO SOL')"));
    exec(QStringLiteral("INSERT INTO ALUNOS (NREG, CODIGO, NOME, ESCOLA, SERIE) VALUES "
                        "(1, 'C00001', 'PEDRO', 'E00009', '5A'), (2, 'C00002', 'JOAO', 'E00009', '6A')"));
    exec(QStringLiteral("UPDATE CTRPED SET ALUNO = 1 WHERE NPED = 10"));
    exec(QStringLiteral("UPDATE CTRPED SET ALUNO = 2 WHERE NPED = 11"));
    // LinhaAluno is called directly, so the list can be empty. The report is built on a reference
    // to it, so `lista` is declared first and destroyed last.
    const std::unique_ptr<db::MemDataSet> lista = TFrmRelAtPed::ListaDeLinhas({});
    TFrmResAtPed r(*lista, QString());
    EXPECT_EQ(r.LinhaAluno(QStringLiteral("C00001"), 1), QStringLiteral("Aluno: PEDRO / COLEGIO SOL / 5A"));
    EXPECT_EQ(r.LinhaAluno(QStringLiteral("C00001"), 2), QString()); // another customer's student
    // Number 0 matches neither student, and the line stays empty instead of showing a bare
    // heading.
    EXPECT_EQ(r.LinhaAluno(QStringLiteral("C00001"), 0), QString());
}

} // namespace

// TEST_P bodies run only for the parameters that an instantiation gives them, so all the tests
// above depend on this line.
NVX_INSTANTIATE_DB_TEST(ExpedOrcTest);

} // namespace nvx::shipping::atendimento
