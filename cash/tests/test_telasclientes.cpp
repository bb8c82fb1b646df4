/*
 * Drives six cash screens that report on sales, purchases and stock, and compares the text of
 * their reports with figures worked out from one small data set. SetUp inserts that data for each
 * test; abre then opens a screen by its name and runs the test's steps inside the modal run.
 * Within those steps relatorio clicks the report button and returns the text of the exported PDF,
 * which is kept in strings outside the lambda and checked after the screen has closed. The steps
 * share ui_, which is set only while abre runs, so relatorio and the message checks must stay
 * inside them.
 */
#include "cash/registrocaixa.h"
#include "cash/tests/previewteste.h"
#include "cash/tfrmcpvd.h"
#include "cash/tfrmcrankcl.h"
#include "cash/tfrmcvdpg.h"
#include "cash/tfrmcvdsecao.h"
#include "cash/tfrmenvestoque.h"
#include "cash/tfrmvdpais.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/testing/sistematest.h"
#include "parties/registropartes.h"
#include "platform/db/connection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using namespace nvx::cash;
using nvx::cash::teste::exportaPreview;
using nvx::cash::teste::textoPdf;
namespace rt = nvx::report::testing;

// The tests type this day as the literal "15/03/2024", and "14/03/2024" as the empty day before
// it. Changing the constant alone would leave the periods without sales.
const QDate kDiaVendas(2024, 3, 15);

// Customers of one name, publishers of three countries, two sections, payment forms,
// a day of sales and purchases of branch 001 and the stock.
class TelasClientesTest : public nvx::testing::SistemaTest {
protected:
    // Every sales order is worth 100,00 net, 300,00 in all, so that rankings tie and shares come
    // out at a third. The expected texts in all tests are derived from these rows, so a new row
    // here changes totals in several of them.
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The two ANA rows differ in code and cgc only, which shows whether a report groups by
        // name or by code. The publishers cover three cases of country: null for ED0001, 0 for
        // ED0002 and 5 for ED0003.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc, pais, shortn) values"
                            " ('C1', 'C', 'ANA', '111.111.111-11', null, null), ('C2', 'C', 'ANA', '222.222.222-22', null, null),"
                            " ('C3', 'C', 'BETO', null, null, null),"
                            " ('ED0001', 'F', 'ATICA', null, null, 'ATI'), ('ED0002', 'F', 'BLOOM', null, 0, 'BLO'),"
                            " ('ED0003', 'F', 'PENGUIN', null, 5, 'PEN')"));
        // Code 0 is deliberately without a row, so ED0002 has a country code with no name. No
        // publisher belongs to 7, which serves the selection from the registry.
        exec(QStringLiteral("insert into paises (codigo, nome) values (5, 'INGLATERRA'), (7, 'FRANCA')"));
        exec(QStringLiteral("insert into secao (codigo, nome) values ('S1', 'INFANTIL'), ('S2', 'DIREITO')"));
        exec(QStringLiteral("insert into fpg (codigo, nome) values ('01', 'DINHEIRO'), ('02', 'CHEQUE'), ('03', 'CARTAO')"));
        // The books have three different publishers but the same supplier, ED0003, so grouping by
        // supplier must collapse three groups into one.
        exec(QStringLiteral("insert into livros (nbook, publisher, supplier, isbn1, title, author, edition, cst) values"
                            " ('000001', 'ED0001', 'ED0003', '978001', 'ZEBRA', 'ALVES', '', 'S1'),"
                            " ('000002', 'ED0002', 'ED0003', '978002', 'ABACO', 'XAVIER', '', 'S2'),"
                            " ('000003', 'ED0003', 'ED0003', '978003', 'MAPA', 'COSTA', '', 'S1')"));
        // This order carries the only extra charge, 4,00 in vloutros. It explains why billing is
        // 304,00 where the goods sold add up to 300,00.
        ctr(1, "2", "C1", "01", 100, 4);
        // The only line sold below list price: 2 x 60 = 120,00 list against 2 x 50 = 100,00 sold,
        // a discount of 20,00.
        mov(1, "000001", 2, 60, 50);
        ctr(2, "2", "C2", "02", 100);
        mov(2, "000002", 4, 25, 25);
        ctr(3, "2", "C3", "03", 100);
        mov(3, "000003", 1, 100, 100);
        // The purchase header has value 0; its amounts come from the movfor lines below, 5 x 20 =
        // 100,00 and 1 x 150 = 150,00, together 250,00.
        ctr(4, "6", "ED0001", "", 0);
        exec(QStringLiteral("insert into movfor (nped, nbook, qtde, prunit, prlista, filial, op) values"
                            " (4, '000001', 5, 20, 20, '001', '6'), (4, '000003', 1, 150, 150, '001', '6')"));
        // Book 000003 has a stock row with quantity 0, which must keep it out of the list of
        // available products.
        exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000001', '001', 3), ('000002', '001', 6),"
                            " ('000003', '001', 0)"));
    }
    // Writes an order header of branch 001 at 10:00 of the day. The time matters to period
    // filters: an end date has to take in the whole day, not just its midnight. IPI and freight
    // are fixed at 0, so outros is the only extra charge a test can give.
    void ctr(int nped, const char* op, const char* cli, const char* fpg, double vlped, double outros = 0,
             const QDate& dia = kDiaVendas)
    {
        exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, dtped, fpg, vlped, vloutros, vlipi, vlfrete)"
                            " values (?, ?, '', '001', ?, ?, ?, ?, ?, 0, 0)"),
             {nped, op, cli, QDateTime(dia, QTime(10, 0)), fpg, vlped, outros});
    }
    // Writes one sales line, always with op '2' and branch '001'. Nothing here updates the header,
    // so the caller must keep vlped equal to the sum of qtde x unit, as with 4 x 25 = 100 for
    // order 2.
    void mov(int nped, const char* nbook, int qtde, double lista, double unit)
    {
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, filial, op) values (?, ?, ?, ?, ?, '001', '2')"),
             {nped, nbook, qtde, lista, unit});
    }
    // Tela can't be deduced from a lambda and is given by the caller. It must be the class
    // registered under the name in tela, because the cast below is unchecked. All work with the
    // screen has to happen inside passo, since the reference isn't meant to outlive the modal run.
    template <class Tela>
    void abre(const char* tela, const char* comando, std::function<void(Tela&)> passo,
              const nvx::core::PresetTela& preset = {})
    {
        nvx::testing::ScopedUi ui;
        ui_ = &ui;
        registraTelas();
        nvx::parties::registraTelas();
        ui.onModal([&](QDialog& d) {
            passo(static_cast<Tela&>(d));
            return -1;
        });
        // The preset is copied because the parameter is const; callers fill in adjustments only
        // and the screen name is set here.
        nvx::core::PresetTela p = preset;
        p.tela = QString::fromLatin1(tela);
        nvx::core::abreTela(p, QString::fromLatin1(comando));
        // The screens are cleared while the scripted user interface still exists; it ends with
        // this function.
        nvx::core::limpaTelas();
        // ui_ points to a local object, so it is reset before that object is destroyed and would
        // otherwise dangle.
        ui_ = nullptr;
    }
    // Prepares the export first and clicks afterwards, as it is the click that produces the
    // preview. Each call writes the same r.pdf, so the text is read at once and returned as a
    // string. It dereferences ui_ and therefore works only inside the steps given to abre.
    QString relatorio(QPushButton* botao)
    {
        const QString pdf = dir_.filePath(QStringLiteral("r.pdf"));
        exportaPreview(*ui_, pdf);
        botao->click();
        return textoPdf(pdf);
    }
    // Puts the dates in as raw text, without converting them, so that impossible dates such as
    // 15/13/2024 reach the screen's own check.
    static void periodo(QLineEdit* inicio, QLineEdit* fim, const char* a, const char* b)
    {
        inicio->setText(QString::fromLatin1(a));
        fim->setText(QString::fromLatin1(b));
    }
    // Null outside abre.
    nvx::testing::ScriptedUi* ui_ = nullptr;
    QTemporaryDir dir_;
};

TEST_P(TelasClientesTest, RankingPorClientes)
{
    // The texts live outside the lambda so that they can be checked once the screen is gone.
    QString todos, dois, produto;
    abre<TFrmCRankcl>("TFrmCRankcl", "MnuRankClClick", [&](TFrmCRankcl& f) {
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Todos os clientes"));
        EXPECT_EQ(f.UpDnParc->maximum(), 100);
        // The default start is the server's date, so the expectation reads the same source and not
        // the local clock.
        EXPECT_EQ(f.EdtInicio->text(), nvx::core::principal().fDataHoraServidor->pegaData().toString(QStringLiteral("dd/MM/yyyy")));
        // Month 13 makes the date unreadable, and the refusal comes before the order of the dates
        // matters.
        periodo(f.EdtInicio, f.EdtFim, "15/13/2024", "15/03/2024");
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Data inválida"));
        periodo(f.EdtInicio, f.EdtFim, "16/03/2024", "15/03/2024");
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("A data final é anterior à inicial"));
        // A valid period without sales gets past both date checks and reaches the message about
        // missing sales.
        periodo(f.EdtInicio, f.EdtFim, "14/03/2024", "14/03/2024");
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem vendas neste período"));
        // Only the end date moves. The start stays at 14/03, which is why the report title below
        // reads 14/03/2024 a 15/03/2024.
        f.EdtFim->setText(QStringLiteral("15/03/2024"));
        // One above the spin box's maximum of 100. Typing into the field goes around the spin box,
        // so the button has to check the range again.
        f.Qtde->setText(QStringLiteral("101"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Mostre de 0 a 100 clientes"));
        // An empty quantity means no limit, and the label must follow the text without any click.
        f.Qtde->clear();
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Todos os clientes"));
        todos = relatorio(f.BtnVis);
        // Here the spin box is the source: its value must reach both the text field and the label.
        f.UpDnParc->setValue(2);
        EXPECT_EQ(f.Qtde->text(), QStringLiteral("2"));
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("2 maiores clientes"));
        dois = relatorio(f.BtnVis);
        // A quantity of 0 doesn't mean an empty ranking: the report taken below still lists its
        // customer.
        f.Qtde->setText(QStringLiteral("0"));
        f.EdtTit->setText(QStringLiteral("ABA"));
        // Emits the signal directly in place of pressing Enter. The beginning of a title, ABA,
        // must find ABACO and fill in the code and the author, and the report is then restricted
        // to that book.
        f.EdtTit->returnPressed();
        EXPECT_EQ(f.EdtCod->text(), QStringLiteral("000002"));
        EXPECT_EQ(f.EdtAutor->text(), QStringLiteral("XAVIER"));
        produto = relatorio(f.BtnVis);
    });
    // Two customers named ANA stay apart, each with its own CNPJ/CPF; equal values
    // in the order of the customer's code.
    rt::expectInOrder(todos, {QStringLiteral("Ranking de Vendas por Clientes: 14/03/2024 a 15/03/2024"),
                              QStringLiteral("# Cliente CNPJ/CPF Qtde Vendas Perc%"),
                              QStringLiteral("1 ANA 111.111.111-11 2 100,00 33,3%"),
                              QStringLiteral("2 ANA 222.222.222-22 4 100,00 33,3%"),
                              QStringLiteral("3 BETO 1 100,00 33,3%"),
                              QStringLiteral("Total Frete/Outros: 4,00 Total do Ranking: 7 300,00 100,0%"),
                              QStringLiteral("Total Faturamento: 304,00 Total do período: 7 300,00 100,0%")});
    // The limit cuts the ranking but not the period: 2 + 4 = 6 copies and 200,00 of 300,00 give
    // 66,7%, while the last line keeps 7 copies and 300,00. Percentages are thus shares of the
    // whole period, not of the customers shown.
    rt::expectInOrder(dois, {QStringLiteral("2 ANA 222.222.222-22 4 100,00 33,3%"),
                             QStringLiteral("Total Frete/Outros: 4,00 Total do Ranking: 6 200,00 66,7%"),
                             QStringLiteral("Total Faturamento: 304,00 Total do período: 7 300,00 100,0%")});
    EXPECT_FALSE(dois.contains(QStringLiteral("BETO"))) << dois.toStdString();
    // Book 000002 was sold in order 2 only, 4 x 25 = 100,00, so its customer has 100,0%. The 4,00
    // of extras sits on order 1 and must not appear here.
    rt::expectInOrder(produto, {QStringLiteral("Produto: 000002 - XAVIER/ABACO"),
                                QStringLiteral("1 ANA 222.222.222-22 4 100,00 100,0%"),
                                QStringLiteral("Total Frete/Outros: 0,00"),
                                QStringLiteral("Total Faturamento: 100,00 Total do período: 4 100,00 100,0%")});
}

// Three forms of a third each: the printed shares add up to the total within 0,01.
TEST_P(TelasClientesTest, VendasPorFormaDePagamentoEDeUmEvento)
{
    // Gives order 1 alone an invoice number. The second status below must then keep just this
    // order.
    exec(QStringLiteral("update ctr set nf = 10 where nped = 1"));
    // Ties order 3 to an event, for the second opening of the screen at the end of the test.
    exec(QStringLiteral("update ctr set cgr = 'EV1' where nped = 3"));
    QString todas, faturadas, evento;
    abre<TFrmCVdPg>("TFrmCVdPg", "MnuAVFpgClick", [&](TFrmCVdPg& f) {
        EXPECT_EQ(f.Status->currentText(), QStringLiteral("0"));
        EXPECT_EQ(f.Status->toolTip(), QStringLiteral("Selecione o status das vendas"));
        periodo(f.EdtInicio, f.EdtFim, "14/03/2024", "14/03/2024");
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem vendas neste período"));
        f.EdtFim->setText(QStringLiteral("15/03/2024"));
        todas = relatorio(f.BtnVis);
        // The period stays as it is; only the status changes between the two reports.
        f.Status->setCurrentIndex(1);
        faturadas = relatorio(f.BtnVis);
    });
    rt::expectInOrder(todas, {QStringLiteral("Vendas por Forma de Pagto: 14/03/2024 a 15/03/2024"),
                              QStringLiteral("Cód Cliente Vendas Perc%"), QStringLiteral("01 DINHEIRO 100,00 33,33"),
                              QStringLiteral("02 CHEQUE 100,00 33,33"), QStringLiteral("03 CARTAO 100,00 33,33"),
                              QStringLiteral("Total do período: 300,00")});
    // The share is taken of the filtered sales: 100,00 of 100,00 is 100,00, not the 33,33 the same
    // row has in the full report.
    rt::expectInOrder(faturadas, {QStringLiteral("01 DINHEIRO 100,00 100,00"), QStringLiteral("Total do período: 100,00")});
    EXPECT_FALSE(faturadas.contains(QStringLiteral("CHEQUE"))) << faturadas.toStdString();

    // The event hub opens the screen by name restricted to its event.
    nvx::core::PresetTela p;
    // The caption holds the event code padded to 8 characters, then a blank and the name. EV1 gets
    // five blanks of padding, so FEIRA begins at the tenth character; changing the padding would
    // shift the name.
    p.ajustes.push_back({QStringLiteral("LblProcesso"), QStringLiteral("Caption"),
                         QString(QStringLiteral("EV1").leftJustified(8) + QStringLiteral(" FEIRA"))});
    // No menu command is passed; the restriction to the event comes from the preset alone.
    abre<TFrmCVdPg>("TFrmCVdPg", "", [&](TFrmCVdPg& f) {
        periodo(f.EdtInicio, f.EdtFim, "15/03/2024", "15/03/2024");
        evento = relatorio(f.BtnVis);
    }, p);
    // Order 3 is the only one of the event, so its card payment makes up the total, and the title
    // names the event in place of the period.
    rt::expectInOrder(evento, {QStringLiteral("Vendas por Forma de Pagto: EV1 FEIRA"), QStringLiteral("03 CARTAO 100,00 100,00"),
                               QStringLiteral("Total do período: 100,00")});
    EXPECT_FALSE(evento.contains(QStringLiteral("DINHEIRO"))) << evento.toStdString();
}

TEST_P(TelasClientesTest, ComprasContraVendas)
{
    QString editora, fornecedor, resumido, vazio;
    abre<TFrmCPVD>("TFrmCPVD", "MnuCPVDClick", [&](TFrmCPVD& f) {
        // The stage label is hidden until a report has run, which the checks after the first
        // report compare with.
        EXPECT_TRUE(f.Etapa->isHidden());
        EXPECT_TRUE(f.CBEditora->isChecked());
        EXPECT_FALSE(f.CBFornec->isChecked());
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras/Fornecedores"));
        // February has no day 31; the text looks like a date but must be refused.
        periodo(f.dtInicio, f.dtFim, "15/03/2024", "31/02/2024");
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Data inválida"));
        f.dtFim->setText(QStringLiteral("15/03/2024"));
        editora = relatorio(f.BtnVis);
        EXPECT_FALSE(f.Etapa->isHidden());
        EXPECT_EQ(f.Etapa->text(), QStringLiteral("Etapa 2/2 - Análise das Compras"));
        // A finished run leaves the progress bar full, whatever its maximum is.
        EXPECT_EQ(f.Barra1->value(), f.Barra1->maximum());
        // The test sets both boxes itself and so doesn't depend on one switching the other off.
        f.CBEditora->setChecked(false);
        f.CBFornec->setChecked(true);
        fornecedor = relatorio(f.BtnVis);
        f.ResEdit->setChecked(true);
        resumido = relatorio(f.BtnVis);
        // A period without movement is no error on this screen: unlike the sales screens it still
        // produces a report. Its zero totals come with a margin of 100,0%, the same figure a book
        // with sales but no purchases gets.
        periodo(f.dtInicio, f.dtFim, "01/01/2020", "01/01/2020");
        vazio = relatorio(f.BtnVis);
    });
    // The margin is sales less purchases, and its percentage is taken of the purchases. For 000003
    // that is 100 - 150 = -50,00 and -50 / 150 = -33,3%; for the totals 300 - 250 = 50,00 and 50 /
    // 250 = 20,0%. Book 000002 has no purchases to divide by and prints 100,0.
    rt::expectInOrder(editora, {QStringLiteral("Compra x Vendas: 15/03/2024 a 15/03/2024"),
                                QStringLiteral("#Livro ISBN Descrição Qtde Compra Qtde Venda Margem %"),
                                QStringLiteral("Editora: ED0001 ATICA"),
                                QStringLiteral("000001 978001 ALVES - ZEBRA 5 100,00 2 100,00 0,00 0,0"),
                                QStringLiteral("Total da Editora 5 100,00 2 100,00 0,00 0,0"),
                                QStringLiteral("Editora: ED0002 BLOOM"),
                                QStringLiteral("000002 978002 XAVIER - ABACO 0 0,00 4 100,00 100,00 100,0"),
                                QStringLiteral("Editora: ED0003 PENGUIN"),
                                QStringLiteral("000003 978003 COSTA - MAPA 1 150,00 1 100,00 -50,00 -33,3"),
                                QStringLiteral("Totais: 6 250,00 7 300,00 50,00 20,0")});
    // With one supplier for all books, its total equals the grand total. The books come in the
    // order of the printed description, ALVES, COSTA, XAVIER, and not in that of their codes.
    rt::expectInOrder(fornecedor, {QStringLiteral("Fornec: ED0003 PENGUIN"), QStringLiteral("000001 978001 ALVES - ZEBRA"),
                                   QStringLiteral("000003 978003 COSTA - MAPA"), QStringLiteral("000002 978002 XAVIER - ABACO"),
                                   QStringLiteral("Total do Fornecedor: 6 250,00 7 300,00 50,00 20,0")});
    // ED0001 is the publisher of a book and the party of the purchase order, but the grouping goes
    // by the supplier on the book's record, so its name must not show up.
    EXPECT_FALSE(fornecedor.contains(QStringLiteral("ATICA"))) << fornecedor.toStdString();
    // The summary keeps the group heading and its total and drops the book lines.
    rt::expectInOrder(resumido, {QStringLiteral("Fornec: ED0003 PENGUIN"), QStringLiteral("Total do Fornecedor: 6 250,00")});
    EXPECT_FALSE(resumido.contains(QStringLiteral("ZEBRA"))) << resumido.toStdString();
    // No movement: the headings and zero totals.
    rt::expectInOrder(vazio, {QStringLiteral("Compra x Vendas: 01/01/2020 a 01/01/2020"),
                              QStringLiteral("#Livro ISBN Descrição Qtde Compra Qtde Venda Margem %"),
                              QStringLiteral("Totais: 0 0,00 0 0,00 0,00 100,0")});
}

TEST_P(TelasClientesTest, EnvelhecimentoDoEstoque)
{
    QString todas, atica;
    abre<TFrmEnvEstoque>("TFrmEnvEstoque", "MnuEnvEstoqueClick", [&](TFrmEnvEstoque& f) {
        EXPECT_EQ(f.LblProcesso->text(), QStringLiteral("Produtos disponiveis sem vendas"));
        // The default date is exactly 365 days before the server's date. It is a count of days, so
        // across a 29 February it isn't the same day of the previous year.
        EXPECT_EQ(f.DtFim->text(), nvx::core::principal().fDataHoraServidor->pegaData().addDays(-365).toString(
                                       QStringLiteral("dd/MM/yyyy")));
        f.DtFim->setText(QStringLiteral("32/01/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Data inválida"));
        // Every book in stock was last sold on 15/03, which is later than 14/03, so nothing
        // qualifies.
        f.DtFim->setText(QStringLiteral("14/03/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem produtos em estoque sem vendas após esta data"));
        // The limit includes its own day: a last sale on 15/03 at 10:00 still counts for the date
        // 15/03. Moving the date by one day turns the empty result into two books with 3 + 6 = 9
        // copies.
        f.DtFim->setText(QStringLiteral("15/03/2024"));
        todas = relatorio(f.BtnVis);
        // Setting the publisher's code must bring its name into the label at once; the next report
        // is then limited to that publisher.
        f.EdtEdit->setText(QStringLiteral("ED0001"));
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("ATICA"));
        atica = relatorio(f.BtnVis);
    });
    // 000003 has no stock left.
    rt::expectInOrder(todas, {QStringLiteral("Produtos Disponíveis sem vendas após 15/03/2024"),
                              QStringLiteral("Código Descrição UltVenda Estoque"), QStringLiteral("000001 ZEBRA 15/03/2024 3"),
                              QStringLiteral("000002 ABACO 15/03/2024 6"), QStringLiteral("Total 9")});
    // MAPA meets the date condition as well, and it is the stock of 0 that leaves it out.
    EXPECT_FALSE(todas.contains(QStringLiteral("MAPA"))) << todas.toStdString();
    rt::expectInOrder(atica, {QStringLiteral("Editora: ED0001 - ATICA"), QStringLiteral("000001 ZEBRA"), QStringLiteral("Total 3")});
}

TEST_P(TelasClientesTest, VendasPorSecao)
{
    // A second publisher named ATICA stays a group of its own.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('ED0009', 'F', 'ATICA')"));
    // This book gets no row in estoque, so the detailed report has to print 0 as its available
    // quantity and must not lose the line.
    exec(QStringLiteral("insert into livros (nbook, publisher, isbn1, title, cst) values ('000009', 'ED0009', '978009', 'XIS', 'S1')"));
    // Adds a line of 10,00 to order 3, and the update that follows raises its header to 110 to
    // match. Without the update the header would stay at 100 against lines of 110.
    mov(3, "000009", 1, 10, 10);
    exec(QStringLiteral("update ctr set vlped = 110 where nped = 3"));
    QString secoes, detalhada, resumo;
    abre<TFrmCVdSecao>("TFrmCVdSecao", "MnuVdsecaoClick", [&](TFrmCVdSecao& f) {
        EXPECT_TRUE(f.DBSecao->isHidden());
        periodo(f.dtInicio, f.dtFim, "15/03/2024", "15/03/2024");
        // The third report type is the one that works on a single section, so only now does the
        // section list appear.
        f.TipoRel->botao(2)->click();
        EXPECT_FALSE(f.DBSecao->isHidden());
        EXPECT_EQ(f.LblSecao->text(), QStringLiteral("Todas as seções"));
        // No section has been chosen yet, and this report type must refuse to run without one.
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Selecione uma seção antes de continuar"));
        f.DBSecao->setCurrentIndex(f.DBSecao->findData(QStringLiteral("S1")));
        // The test calls the change routine itself after selecting by code, so that the label is
        // filled in without relying on a signal of the combo box.
        f.DBSecaoChange();
        EXPECT_EQ(f.LblSecao->text(), QStringLiteral("INFANTIL"));
        detalhada = relatorio(f.BtnVis);
        // The section stays chosen when the type changes from 2 to 1; the summary below still
        // shows the publishers of S1.
        f.TipoRel->botao(1)->click();
        resumo = relatorio(f.BtnVis);
        // Back to the summary per section: the section chosen is cleared.
        f.TipoRel->botao(0)->click();
        EXPECT_TRUE(f.DBSecao->isHidden());
        EXPECT_EQ(f.DBSecao->currentData().toString(), QString());
        secoes = relatorio(f.BtnVis);
    });
    // S1 holds orders' lines of 100, 100 and 10, so 210 / 310 = 67,74%, and S2 has 100 / 310 =
    // 32,26%. The discount is 330 - 310 = 20,00, its share 20 / 330 = 6,06% of the list value.
    // Adding the 4,00 of extras gives 314,00.
    rt::expectInOrder(secoes, {QStringLiteral("Vendas por Seção: 15/03/2024 a 15/03/2024"),
                               QStringLiteral("#Livro Descrição % Qtde Valor Lista Valor Venda"),
                               QStringLiteral("S1 INFANTIL 67,74% 4 230,00 210,00"),
                               QStringLiteral("S2 DIREITO 32,26% 4 100,00 100,00"),
                               QStringLiteral("Totais: 8 330,00 310,00"), QStringLiteral("Desconto concedido: 20,00 6,06%"),
                               QStringLiteral("Valor Frete/IPI/Outros: 4,00"), QStringLiteral("Vendas do Período: 314,00")});
    // The shares are of the branch's whole sales of the period, 310,00.
    rt::expectInOrder(detalhada, {QStringLiteral("INFANTIL"), QStringLiteral("#Livro ISBN Descrição Disp Qtde Valor Lista Valor Venda"),
                                  QStringLiteral("ED0001 ATICA"), QStringLiteral("000001 978001 ZEBRA 3 2 120,00 100,00"),
                                  QStringLiteral("Total de ATICA 32,26% 2 120,00 100,00"),
                                  QStringLiteral("ED0009 ATICA"), QStringLiteral("000009 978009 XIS 0 1 10,00 10,00"),
                                  QStringLiteral("Total de ATICA 3,23% 1 10,00 10,00"),
                                  QStringLiteral("ED0003 PENGUIN"), QStringLiteral("000003 978003 MAPA 0 1 100,00 100,00"),
                                  QStringLiteral("Total de PENGUIN 32,26% 1 100,00 100,00"),
                                  QStringLiteral("Totais: 4 230,00 210,00"), QStringLiteral("Desconto concedido: 20,00 8,70%"),
                                  QStringLiteral("Vendas do Período: 210,00")});
    // The extras belong to an order and not to a section, so a report on one section leaves them
    // out and its period total stays at 210,00.
    EXPECT_FALSE(detalhada.contains(QStringLiteral("Frete"))) << detalhada.toStdString();
    // The small ATICA group has 10 / 310 = 3,23%. Publishers are ordered by name first, which puts
    // ED0009 ATICA before ED0003 PENGUIN.
    rt::expectInOrder(resumo, {QStringLiteral("Total de ATICA 32,26%"), QStringLiteral("Total de ATICA 3,23%"),
                               QStringLiteral("Total de PENGUIN 32,26%")});
    EXPECT_FALSE(resumo.contains(QStringLiteral("ZEBRA"))) << resumo.toStdString();
}

TEST_P(TelasClientesTest, VendasPorPais)
{
    QString todos, nacional, resumo;
    abre<TFrmVdPais>("TFrmVdPais", "MnuVendasPaisClick", [&](TFrmVdPais& f) {
        EXPECT_EQ(f.LblPais->text(), QStringLiteral("Todos os países"));
        periodo(f.dtInicio, f.dtFim, "15/03/2024", "15/03/2024");
        todos = relatorio(f.BtnVis);
        // A code that isn't a number is refused before any search.
        f.DBPais->setText(QStringLiteral("1A"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Código de país inválido"));
        f.DBPais->setText(QStringLiteral("5"));
        EXPECT_EQ(f.LblPais->text(), QStringLiteral("INGLATERRA"));
        // 77 is a readable number without a country. The label goes blank, and the report runs and
        // finds no sales, so this isn't treated as an invalid code.
        f.DBPais->setText(QStringLiteral("77"));
        EXPECT_EQ(f.LblPais->text(), QString());
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem vendas neste período"));
        // The countries registry picks the code (its second row, FRANCA).
        ui_->onModal([](QDialog& d) {
            // Runs for the registry opened by BtnPais while the country screen is still inside its
            // own modal run. The title check makes sure that it is this dialog.
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Cadastro de Países"));
            auto* grade = d.findChild<QTableView*>(QStringLiteral("GrdManutencao"));
            // Rows count from 0, so index 1 is the second country. Choosing it rather than the
            // first shows that the selection is really carried back.
            grade->setCurrentIndex(grade->model()->index(1, 0));
            d.findChild<QAbstractButton*>(QStringLiteral("BtnSelecionar"))->click();
            return -1;
        });
        f.BtnPais->click();
        EXPECT_EQ(f.DBPais->text(), QStringLiteral("7"));
        EXPECT_EQ(f.LblPais->text(), QStringLiteral("FRANCA"));
        // Code 0 as a filter takes in the publishers without a country too: both 000001 (null) and
        // 000002 (0) are expected.
        f.DBPais->setText(QStringLiteral("0"));
        nacional = relatorio(f.BtnVis);
        // An empty code means all countries again, so the summary covers the same sales as the
        // first report.
        f.DBPais->clear();
        f.Resumo->setChecked(true);
        resumo = relatorio(f.BtnVis);
    });
    // No country ("BRASIL") and code 0 (no name in the table) are two groups.
    rt::expectInOrder(todos, {QStringLiteral("Vendas por País: 15/03/2024 a 15/03/2024"),
                              QStringLiteral("#Livro ISBN Editora Descrição Disp Qtde Valor Lista Valor Venda"),
                              QStringLiteral("País: BRASIL"), QStringLiteral("000001 978001 ATI"),
                              QStringLiteral("Total do País BRASIL 2 120,00 100,00"), QStringLiteral("000002 978002 BLO"),
                              QStringLiteral("4 100,00 100,00"), QStringLiteral("País: INGLATERRA"),
                              QStringLiteral("000003 978003 PEN"), QStringLiteral("Total do País INGLATERRA 1 100,00 100,00"),
                              QStringLiteral("Totais: 7 320,00 300,00"), QStringLiteral("Valor Frete/IPI/Outros: 4,00"),
                              QStringLiteral("Vendas do Período: 304,00")});
    // The group of code 0 has a total line with no name, which a text search can't tell apart, so
    // the lines are counted: null, 0 and 5 make three.
    EXPECT_EQ(todos.count(QStringLiteral("Total do País")), 3) << todos.toStdString();
    // The two books give 120 + 100 = 220,00 at list price and 200,00 sold. The period total is
    // 200,00 and not 204,00, since a report on one country leaves out the extras.
    rt::expectInOrder(nacional, {QStringLiteral("País: BRASIL"), QStringLiteral("000001"), QStringLiteral("000002"),
                                 QStringLiteral("Totais: 6 220,00 200,00"), QStringLiteral("Vendas do Período: 200,00")});
    EXPECT_FALSE(nacional.contains(QStringLiteral("Frete/IPI/Outros: 4,00"))) << nacional.toStdString();
    EXPECT_FALSE(resumo.contains(QStringLiteral("ZEBRA"))) << resumo.toStdString();
    rt::expectInOrder(resumo, {QStringLiteral("Total do País BRASIL"), QStringLiteral("Total do País INGLATERRA")});
}

// A list sum of 0: the discount's share prints 0, never a division by zero.
TEST_P(TelasClientesTest, DescontoSemValorDeLista)
{
    // Only the list prices go to 0; the unit prices stay, so sales still add up to 300,00.
    exec(QStringLiteral("update movcli set prlista = 0"));
    QString secoes;
    abre<TFrmCVdSecao>("TFrmCVdSecao", "MnuVdsecaoClick", [&](TFrmCVdSecao& f) {
        periodo(f.dtInicio, f.dtFim, "15/03/2024", "15/03/2024");
        secoes = relatorio(f.BtnVis);
    });
    // The discount is list less sales, 0 - 300 = -300,00, and is printed with its sign.
    rt::expectInOrder(secoes, {QStringLiteral("Totais: 7 0,00 300,00"), QStringLiteral("Desconto concedido: -300,00 0,00%")});
}

// TEST_P only defines the tests; without this instantiation none of them would run.
NVX_INSTANTIATE_DB_TEST(TelasClientesTest);

} // namespace
