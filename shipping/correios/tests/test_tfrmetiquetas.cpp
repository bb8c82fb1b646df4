// "Etiquetas" opened from its command and driven offscreen on both engines, against
// the SIGEP stand-in and a print service that records or refuses the job.
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/device/cupsfilas.h"
#include "platform/device/enverror.h"
#include "platform/report/printers.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"
#include "shipping/correios/contratocorreios.h"
#include "shipping/correios/registrocorreios.h"
#include "shipping/correios/tests/sigepteste.h"
#include "shipping/correios/tfrmcorreios.h"
#include "shipping/correios/tfrmetiquetas.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drv = nvx::testing;
using namespace nvx::correios;
using nvx::testing::ServidorLocal;
using nvx::u8;

// Fixture that seeds one branch with one contract and drives the real screen against it. The tests
// add orders with pedido, press buttons by object name, and judge the outcome from the ETIQUETAS
// table as well as from the widgets. The screen works on global state (the data module, the label
// model, the print hooks), so SetUp and TearDown must leave that state as they found it.
class TFrmEtiquetasTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The key comes before the inserts because the CORREIOS row below stores its password
        // through Segredo::protege.
        teste::criaChave(chave_);
        ASSERT_TRUE(teste::iniciaSigep(sigep_, rede_, pasta_));
        // The tests overwrite this global setting, so the value found here is kept for TearDown to
        // put back.
        modeloAntes_ = nvx::core::principal().vModEtiq;
        // Taken from the server's clock, so that the order dates and the screen's date filter
        // count from the same day.
        hoje_ = nvx::core::principal().fDataHoraServidor->pegaData();

        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, CGC, ENDERECO, NUM, CEP, CIDADE, ESTADO) VALUES "
                            "('001', 'LIVRARIA', '12345678000190', 'RUA X', '1', '01001-000', 'SAO PAULO', 'SP')"));
        // MODICO holds the last number used, not the next one: starting from RM00000100, the first
        // label handed out is RM00000101. QTMODICO is the number of labels left, 10 here, and goes
        // down by one for each label given.
        exec(QStringLiteral("INSERT INTO CORREIOS (FILIAL, CONTRATO, CARTAO, USUARIO, SENHA, MODICO, QTMODICO, SUFIXO) "
                            "VALUES ('001', 'C1', '0067', 'u', ?, ?, 10, 'M1')"),
             {nvx::Segredo::protege(QStringLiteral("segredo")), geraDV(QStringLiteral("RM00000100 BR"))});
        // Only PAC and MODIC belong to the contract. An order sent by another service, such as
        // SEDEX, is not gathered. MODIC has no ID because its labels are counted up from
        // CORREIOS.MODICO and not requested from the server.
        exec(QStringLiteral("INSERT INTO SERV_CORREIOS (CONTRATO, SERVICO, ID, CODIGO) VALUES "
                            "('C1', 'PAC', '124884', '04669'), ('C1', 'MODIC', '', '')"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CEP) VALUES ('C0000001', 'C', 'ANA', '80000-000')"));
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, PESO) VALUES ('000001', 'T', 300), ('000002', 'U', 200)"));
        // LOMBADA is NULL for product 000002 on purpose: an order with it can be listed and
        // marked, but is turned away when the PLP is made.
        exec(QStringLiteral("INSERT INTO LV_MP (NBOOK, ALTURA, LARGURA, LOMBADA) VALUES ('000001', 23, 16, 2), "
                            "('000002', 21, 14, NULL)"));
    }
    void TearDown() override
    {
        // The print service set by a test holds references to that test's local variables, so it
        // must be cleared before another test can print. The base TearDown runs last, after the
        // globals are back in place.
        nvx::core::principal().vModEtiq = modeloAntes_;
        nvx::device::setCupsServico({});
        nvx::report::setInstalledPrinters({});
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
    }
    // An invoiced order of `dias` days ago by `servico`, with one item of `nbook`.
    void pedido(int nped, int dias, const char* servico, const char* nbook = "000001")
    {
        // The invoice number is the order number plus 500, so order 6 has invoice 506, the number
        // quoted in the PLP message. The order is dated at 10:00 of its day.
        exec(QStringLiteral("INSERT INTO CTR (NPED, DTPED, ES, OP, FILIAL, TRANSP, CLIFORN, TIPO, NF, VLPED, ENTREGA) "
                            "VALUES (?, ?, 'S', '2', '001', ?, 'C0000001', 'C', ?, 10, 0)"),
             {nped, QDateTime(hoje_.addDays(-dias), QTime(10, 0)), QString::fromLatin1(servico), nped + 500});
        exec(QStringLiteral("INSERT INTO MOVCLI (NPED, NBOOK, QTDE) VALUES (?, ?, 1)"), {nped, QString::fromLatin1(nbook)});
    }
    // The states seen in these tests are 0 for unmarked, 1 for marked, 3 for printed and 9 for set
    // aside. A row whose ST is still NULL reads as 0.
    int st(int nped) { return conta(QStringLiteral("select coalesce(st, 0) from etiquetas where nped = ?"), {nped}); }
    // A NULL label comes back as an empty string, so isEmpty() covers both a label not yet given
    // and one wiped.
    QString etiqueta(int nped)
    {
        return scalar(QStringLiteral("select etiqueta from etiquetas where nped = ?"), {nped}).toString();
    }
    void arquivo(const char* nome, const char* conteudo)
    {
        QFile f(pasta_.filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // Runs the screen with `passos`, then closes it.
    void naTela(drv::ScopedUi& ui, const std::function<void(TFrmEtiquetas&)>& passos)
    {
        // The handler has to be registered before showModal(), which returns only when the dialog
        // closes, so the steps run inside the modal loop. The screen is closed by its own BtnSair.
        ui.onModal([&](QDialog& d) {
            auto& f = static_cast<TFrmEtiquetas&>(d);
            // Sends the working files of the web service component to a temporary folder that goes
            // away with the fixture.
            f.FrmCorreios()->NvCEP1.setPastaTrabalho(trabalho_.filePath(QStringLiteral("correios")));
            passos(f);
            drv::click(d, QStringLiteral("BtnSair"));
            return -1;
        });
        TFrmEtiquetas f;
        f.showModal();
    }
    // Makes the row of `nped` the grid's current row.
    static void linha(TFrmEtiquetas& f, int nped)
    {
        // This is the same shared query the grid shows, so moving its cursor is what selects the
        // row for the buttons that act on the current one.
        nvx::db::Query& q = nvx::core::DM->Etiquetas;
        ASSERT_TRUE(q.locate(QStringLiteral("NPED"), nped));
    }

    // The folders are declared before the server because members are destroyed in reverse order:
    // sigep_ goes first, while the folders it uses still exist.
    QTemporaryDir chave_, rede_, pasta_, trabalho_;
    ServidorLocal sigep_;
    QString modeloAntes_;
    QDate hoje_;
};

// Follows four orders through the date and service filters. On opening, only the two of yesterday
// by contract services show (1 and 2). Going back eight days adds order 3, and choosing PAC then
// leaves 1 and 3. Order 4 stays out throughout because SEDEX is not a service of the contract.
TEST_P(TFrmEtiquetasTest, AbertaPeloComandoColetaEFiltra)
{
    pedido(1, 1, "PAC");
    pedido(2, 1, "MODIC");
    pedido(3, 5, "PAC"); // before yesterday
    pedido(4, 1, "SEDEX");
    // The screen is opened by its class name further down, so it must be registered first.
    // TearDown empties the register again.
    registraTelas();
    drv::ScopedUi ui;
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmEtiquetas&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Etiquetas"));
        QStringList servicos;
        for (int i = 0; i < f.CbServico->count(); ++i)
            servicos << f.CbServico->itemText(i);
        EXPECT_EQ(servicos, (QStringList{QStringLiteral("Todos"), QStringLiteral("MODIC"), QStringLiteral("PAC")}));
        EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2);
        // The counter tells how many rows are marked, not how many are listed: two are on the grid
        // and it still says 0.
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde: 0"));

        // One week back gathers the days added; one service alone.
        drv::setText(d, QStringLiteral("EdInicio"), hoje_.addDays(-8).toString(QStringLiteral("dd/MM/yy")));
        drv::click(d, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(f.DBGrid1->model()->rowCount(), 3);
        f.CbServico->setCurrentIndex(2);
        drv::click(d, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2);

        // "Contrato" shows the hidden contract screen, configured for the branch.
        ui.onModal([](QDialog& c) {
            EXPECT_EQ(c.windowTitle(), QStringLiteral("Contrato Correios"));
            EXPECT_EQ(drv::text(c, QStringLiteral("edContrato")), QStringLiteral("C1"));
            return 0;
        });
        // The click blocks until the contract dialog closes, so the handler above had to be queued
        // before it.
        drv::click(d, QStringLiteral("BtnContrato"));
        drv::click(d, QStringLiteral("BtnSair"));
        return -1;
    });
    nvx::core::abreTela({QStringLiteral("TFrmEtiquetas"), {}}, QStringLiteral("MnuEtiqCorreiosClick"));
    // Gathered rows stay in the table whatever the filter shows: orders 1, 2 and 3 are there
    // although the last filter listed two.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from etiquetas")), 3);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

// One long run through the life of a label: mark, get a number, group in a PLP, print, type by
// hand, clear and delete. Each stage starts from the rows as the previous one left them, so a step
// moved or removed changes the counts expected after it. Orders 1, 2, 3, 6, 7 and 8 go by PAC, 4
// and 5 by MODIC.
TEST_P(TFrmEtiquetasTest, MarcasNumerosImpressaoEPlp)
{
    for (int n = 1; n <= 3; ++n)
        pedido(n, 1, "PAC");
    pedido(4, 1, "MODIC");
    pedido(5, 1, "MODIC");
    pedido(6, 1, "PAC", "000002"); // an item without spine
    pedido(7, 1, "PAC");
    pedido(8, 1, "PAC");
    // The range runs from 12345 to 12347, three numbers for the four PAC rows that will be marked,
    // so the last of them must be left without a label.
    arquivo("faixa.txt", "PB00012345 BR,PB00012347 BR");
    std::vector<QByteArray> impressos;
    bool recusa = false;
    nvx::report::setInstalledPrinters([] { return QStringList{QStringLiteral("ZEBRA-ETIQ")}; });
    // Only the entry that receives a print job is supplied. The lambda reads recusa when a job
    // arrives, so flipping the flag between two clicks changes how the printer answers.
    nvx::device::setCupsServico({{}, {}, {},
                                 [&](const QString&, const QString&, const QByteArray& dados, const QString&, int) {
                                     if (recusa)
                                         throw nvx::device::ENvDevice(QStringLiteral("impressora desligada"));
                                     impressos.push_back(dados);
                                 }});
    nvx::core::principal().vModEtiq = QStringLiteral("Correios/B2W - 10x15cm");
    drv::ScopedUi ui;
    naTela(ui, [&](TFrmEtiquetas& f) {
        // "Etiquetas" with nothing marked; a row printed before is not marked by "Todos".
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Marque as etiquetas para imprimir"));
        exec(QStringLiteral("update etiquetas set st = 3 where nped = 7"));
        exec(QStringLiteral("update etiquetas set st = 9 where nped = 8"));
        drv::click(f, QStringLiteral("BtnTodos"));
        // Eight rows less the printed one (7) and the one set aside (8) gives 6.
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde: 6"));
        EXPECT_EQ(st(7), 3);
        EXPECT_EQ(st(8), 9);
        linha(f, 6);
        f.DBGrid1DblClick();
        EXPECT_EQ(st(6), 0);
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde: 5"));
        // The row is located again before the second double click, so the check does not depend on
        // where the first one left the cursor.
        linha(f, 6);
        f.DBGrid1DblClick();
        EXPECT_EQ(st(6), 1);

        // "Obter": the PAC rows from the range, the "Registro Módico" ones after MODICO.
        ui.clearMessages();
        // Six rows are marked and both sources are used in the same click. A short delivery from
        // the server is reported but does not stop the MODIC rows from getting theirs.
        drv::click(f, QStringLiteral("BtnObter"));
        // The blank before BR is the place of the check digit, which geraDV fills in.
        EXPECT_EQ(etiqueta(1), geraDV(QStringLiteral("PB00012345 BR")));
        EXPECT_EQ(etiqueta(2), geraDV(QStringLiteral("PB00012346 BR")));
        EXPECT_EQ(etiqueta(3), geraDV(QStringLiteral("PB00012347 BR")));
        EXPECT_TRUE(etiqueta(6).isEmpty());
        EXPECT_EQ(ui.lastText(), QStringLiteral("Correios forneceu 3 das 4 etiquetas solicitadas"));
        EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Correios"));
        EXPECT_EQ(etiqueta(4), geraDV(QStringLiteral("RM00000101 BR")));
        EXPECT_EQ(etiqueta(5), geraDV(QStringLiteral("RM00000102 BR")));
        // Two labels were taken from the 10 in stock, and MODICO moved on to the last one given,
        // that of row 5.
        EXPECT_EQ(conta(QStringLiteral("select qtmodico from correios")), 8);
        EXPECT_EQ(scalar(QStringLiteral("select modico from correios")).toString(), etiqueta(5));

        // "Registro Módico" makes no PLP; the PAC rows go, the one without spine is set aside.
        exec(QStringLiteral("update etiquetas set etiqueta = 'PB000123489BR' where nped = 6"));
        f.CbServico->setCurrentIndex(f.CbServico->findText(QStringLiteral("MODIC")));
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(ui.lastText(), u8("Registro Módico não gera PLP"));
        f.CbServico->setCurrentIndex(0);
        drv::click(f, QStringLiteral("BtnFiltrar"));
        // The answer is queued before the click because the question is asked while the click is
        // still being handled.
        ui.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Correios - Criação de PLP"));
        // The three remaining labels are those of rows 1, 2 and 3. Rows 4 and 5 are marked and
        // listed too, but as MODIC they are not counted for a PLP.
        EXPECT_EQ(ui.lastText(), u8("Nota Fiscal 506 - ANA\rProduto 000002 sem peso ou dimensões\r"
                                    "Estas etiquetas foram excluidas da lista e os\rpesos/dimensões precisam ser corrigidos."
                                    "\r\rGerar a PLP com as 3 etiquetas restantes?"));
        EXPECT_EQ(st(6), 9);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from etiquetas where plp = '123456'")), 3);
        // The request as it reached the server: one listaEtiquetas for each label kept, so the row
        // set aside was not sent either.
        const QByteArray corpo = teste::ultimoPedido(pasta_);
        EXPECT_TRUE(corpo.contains("<idPlpCliente>102031</idPlpCliente>")) << corpo.toStdString();
        EXPECT_EQ(corpo.count("<listaEtiquetas>"), 3);

        // Printing: a model of no print here marks nothing, a printer that fails leaves
        // the rows marked, the one that takes them makes them printed.
        nvx::core::principal().vModEtiq = QStringLiteral("Correios/Outro");
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Modelo de etiqueta sem impressão nesta tela: Correios/Outro"));
        nvx::core::principal().vModEtiq = QStringLiteral("Correios/B2W - 10x15cm");
        recusa = true;
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_TRUE(ui.lastText().startsWith(u8("A impressora não aceitou as etiquetas: "))) << ui.lastText().toStdString();
        // Still marked, so the same click can be repeated once the printer is back, without
        // marking the rows again.
        EXPECT_EQ(st(1), 1);
        recusa = false;
        drv::click(f, QStringLiteral("BtnImp"));
        // The five labels go to the printer as a single job. Row 6, in state 9, is not among them.
        ASSERT_EQ(impressos.size(), 1u);
        for (int n : {1, 2, 3, 4, 5})
            EXPECT_EQ(st(n), 3) << n;
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde: 0"));

        // "Listagem": the PLP of the current row previewed.
        linha(f, 4);
        // Row 4 is MODIC and has no PLP to list, while row 2 belongs to the PLP made above.
        drv::click(f, QStringLiteral("BtnPLP"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione uma etiqueta de uma Packing List"));
        linha(f, 2);
        ui.onModal([](QDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("FrmPreview"));
            return 0;
        });
        drv::click(f, QStringLiteral("BtnPLP"));

        // A typed label is printed at once; "Limpar" starts the row again.
        linha(f, 8);
        // Typed in lower case and stored in upper case. The 5 before the country code is the right
        // check digit for 12345678: the weighted sum is 204, 204 mod 11 is 6, and 11 - 6 is 5.
        ui.answerInput(QStringLiteral("jo123456785br"));
        drv::click(f, QStringLiteral("BtnManual"));
        EXPECT_EQ(etiqueta(8), QStringLiteral("JO123456785BR"));
        // Row 8 was in state 9, so a typed label reaches state 3 without the row ever being
        // marked.
        EXPECT_EQ(st(8), 3);
        linha(f, 8);
        drv::click(f, QStringLiteral("BtnLimpar"));
        EXPECT_TRUE(etiqueta(8).isEmpty());
        EXPECT_EQ(st(8), 0);
        linha(f, 8);
        ui.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnExcluir"));
        EXPECT_EQ(ui.lastText(), u8("Pedido 8 ANA\rExcluir este pedido da lista?\r"
                                    "(Será re-incluido enquanto estiver disponível do MarketPlace)"));
        EXPECT_EQ(ui.messages().back().caption, u8("Exclusão"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from etiquetas where nped = 8")), 0);
    });
    // "segredo" is the contract password stored in SetUp. It must not leak into any message kept
    // since clearMessages().
    for (const auto& m : ui.messages())
        EXPECT_FALSE(m.text.contains(QStringLiteral("segredo")));
}

// Checks the limit from both sides: 16 marked rows are refused and 15 are accepted.
TEST_P(TFrmEtiquetasTest, PlpDeNoMaximoQuinzeEtiquetas)
{
    for (int n = 1; n <= 16; ++n)
        pedido(n, 1, "PAC");
    drv::ScopedUi ui;
    naTela(ui, [&](TFrmEtiquetas& f) {
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Marque as etiquetas para agrupar numa Packing List"));
        // Adding 10000000 keeps the number at eight digits, so order 1 becomes PB100000015BR, with
        // the 13 characters of a label.
        exec(QStringLiteral("update etiquetas set st = 1, etiqueta = 'PB' || cast(nped + 10000000 as varchar(8)) || '5BR'"));
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(ui.lastText(), u8("Qtde máxima de etiquetas por PLP: 15"));
        // The limit is checked before anything is stored: no row has received a PLP.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from etiquetas where coalesce(plp, '') <> ''")), 0);
        // Leaves exactly 15 marked, the largest number allowed.
        exec(QStringLiteral("update etiquetas set st = 0 where nped = 16"));
        // Correios answers with no number: nothing stored, the text shown.
        arquivo("modo.txt", "vazio");
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Correios não retornou Número de PLP"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from etiquetas where coalesce(plp, '') <> ''")), 0);
        // Emptying the file brings back the normal answer. The failed attempt left the 15 rows
        // marked, so the next click succeeds with no further preparation.
        arquivo("modo.txt", "");
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from etiquetas where plp = '123456'")), 15);
    });
}

// Supplies the database engines as parameters; without it the TEST_P bodies above would have
// nothing to run on.
NVX_INSTANTIATE_DB_TEST(TFrmEtiquetasTest);
