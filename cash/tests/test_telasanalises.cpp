/*
 * Drives the analysis, listing and history screens and compares the text of the reports they
 * print. A fixture stores a few books, customers and orders; `abre` opens a screen with a scripted
 * step, and inside that step `relatorio` clicks a button, has the viewer write a PDF and returns
 * its text. The texts are kept in local strings and checked once the screen has closed.
 * `HistoricosTest` adds orders of other years to the same data. Expected figures follow from the
 * fixture's rows, so changing one of those rows changes the results of several tests.
 */
#include "cash/registrocaixa.h"
#include "cash/tests/previewteste.h"
#include "cash/tfrmanalcgr.h"
#include "cash/tfrmavvend.h"
#include "cash/tfrmravvend.h"
#include "cash/tfrmccad.h"
#include "cash/tfrmclipvend.h"
#include "cash/tfrmclista.h"
#include "cash/tfrmcnovos.h"
#include "core/principal/comandos.h"
#include "core/principal/comandosoperacao.h"
#include "core/principal/contextooperacao.h"
#include "cash/tfrmcmargem.h"
#include "cash/tfrmcvdcli.h"
#include "cash/tfrmescvend.h"
#include "cash/tfrmhistcl.h"
#include "cash/tfrmhistlv.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "cash/tfrmlistaed.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace nvx::cash;
using nvx::cash::teste::exportaPreview;
using nvx::cash::teste::textoPdf;
namespace rt = nvx::report::testing;

// The date of the fixture's orders. Screens are also asked for the days next to it, 14 and 16
// March, to test the borders of a period.
const QDate kDia(2024, 3, 15);

// Two publishers, salespeople and customers, a day of sales of branch 001 with a
// return, an event with its send, return, sales and adjustment.
class TelasAnalisesTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The base class comes first: the statements below already use the database and `dm_`.
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into empresa (filial, nome, descricaoped, ordemped) values ('01', 'MATRIZ', 'A', 'E')"));
        // Opened again so that the dataset reads the company row inserted just above.
        dm_->Empr.close();
        dm_->Empr.open();
        // EV0001 is an event kept as a customer row: orders 10 and 11 name it as `cliforn`, while
        // 12 and 13 name it in `cgr` and have ANA as the customer.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, fj) values"
                            " ('ED0001', 'F', 'ATICA', 'J'), ('ED0002', 'F', 'BRASILIENSE', 'J'),"
                            " ('C00001', 'C', 'ANA', 'F'), ('C00002', 'C', 'ESCOLA', 'J'), ('EV0001', 'C', 'FEIRA DO LIVRO', 'J')"));
        exec(QStringLiteral("insert into vendedor (codigo, nome) values ('V1', 'VERA'), ('V2', 'VITOR')"));
        // Only 000001 has a cost. 000002 has a list price but no cost, and 000003 has neither,
        // which gives the margin report its two special cases.
        exec(QStringLiteral("insert into livros (nbook, publisher, isbn1, title, author, edition, prcusto, list) values"
                            " ('000001', 'ED0001', '978001', 'ZEBRA', 'ALVES', '2', 20, 50),"
                            " ('000002', 'ED0001', '978002', 'ABACO', 'XAVIER', '', 0, 30),"
                            " ('000003', 'ED0002', '978003', 'MAPA', 'COSTA', '', 0, 0)"));
        // List value 2 x 50 + 30 = 130, sold for 2 x 40 + 30 = 110: a discount of 20 / 130 = 15,38
        // %. Other charges and freight, 1 + 2, show as 3,00 in the reports.
        ctr(1, "2", "C00001", "V2", "", 1, 2, 83);
        mov(1, "000001", 2, 50, 40);
        mov(1, "000002", 1, 30, 30);
        // The return, op '4'. The report by salesperson takes it off with a minus, whereas the
        // margin report and the sales by customer leave it out.
        ctr(2, "4", "C00002", "V1", "", 0, 0, 30);
        mov(2, "000002", 1, 30, 30);
        ctr(3, "2", "C00002", "V1", "", 0, 0, 0);
        mov(3, "000003", 2, 0, 0); // nothing sold for: empty shares, never a division by zero
        // The event.
        ctr(10, "E", "EV0001", "V1", "", 0, 0, 0);
        // Sent 10, returned 3, sold 5 and adjusted 1 leave a difference of 10 - 3 - 5 - 1 = 1.
        // Order 12 is an ordinary sale as well, op '2', so its 5 items at 50 also count in the
        // sales reports.
        mov(10, "000001", 10, 50, 50);
        ctr(11, "F", "EV0001", "V1", "", 0, 0, 0);
        mov(11, "000001", 3, 50, 50);
        ctr(12, "2", "C00001", "V1", "EV0001", 0, 0, 0);
        mov(12, "000001", 5, 50, 50);
        ctr(13, "H", "C00001", "V1", "EV0001", 0, 0, 0);
        mov(13, "000001", 1, 50, 50);
    }
    // Stores an order header of branch 001 at 10:00 on `kDia`, with `bx` empty. `vlped` is stored
    // as given and not worked out from the items: order 12 has items worth 250 and an order value
    // of 0.
    void ctr(int nped, const char* op, const char* cli, const char* vend, const char* cgr, double outros, double frete,
             double vlped)
    {
        exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, vendedor, cgr, dtped, vloutros, vlipi,"
                            " vlfrete, vlped) values (?, ?, '', '001', ?, ?, ?, ?, ?, 0, ?, ?)"),
             {nped, op, cli, vend, cgr, QDateTime(kDia, QTime(10, 0)), outros, frete, vlped});
    }
    // Stores an item without giving it a cost price. Its `op` is '2' even under a return or an
    // event order, so the kind of order has to be read from `ctr`.
    void mov(int nped, const char* nbook, int qtde, double lista, double unit)
    {
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, filial, op) values (?, ?, ?, ?, ?, '001', '2')"),
             {nped, nbook, qtde, lista, unit});
    }
    // Counts the items whose cost is null or zero, so that a test can compare the number before
    // and after a report.
    QString semCusto()
    {
        return conn().scalar(QStringLiteral("select count(*) from movcli where prcusto is null or prcusto = 0")).toString();
    }
    // Opens the screen of `tela` as its command does, driving it with `passo`.
    template <class Tela>
    void abre(const char* tela, const char* comando, std::function<void(Tela&)> passo)
    {
        // The scripted UI has to be in place before the screen opens. `ui_` points at this local
        // object and is valid only until `abre` returns, so `relatorio` has to be called from
        // within `passo`.
        nvx::testing::ScopedUi ui;
        ui_ = &ui;
        registraTelas();
        ui.onModal([&](QDialog& d) {
            // The cast is unchecked: `Tela` has to be the class that is opened under the name in
            // `tela`.
            passo(static_cast<Tela&>(d));
            return -1;
        });
        nvx::core::abreTela({QString::fromLatin1(tela), {}}, QString::fromLatin1(comando));
        nvx::core::limpaTelas();
        ui_ = nullptr;
    }
    // Clicks `botao` with the viewer writing the report to a PDF; its text.
    QString relatorio(QPushButton* botao)
    {
        // Each call uses the same file name, so the text is read back before another click can
        // replace it.
        const QString pdf = dir_.filePath(QStringLiteral("r.pdf"));
        exportaPreview(*ui_, pdf);
        botao->click();
        return textoPdf(pdf);
    }
    nvx::testing::ScriptedUi* ui_ = nullptr;
    QTemporaryDir dir_;
};

TEST_P(TelasAnalisesTest, MargemBrutaSemGravarCustos)
{
    // The margin report works out a cost for items without one. Comparing this number with the one
    // at the end shows that printing three reports stored no such cost in the items.
    const QString antes = semCusto();
    QString produto, resumo, editora;
    abre<TFrmCMargem>("TFrmCMargem", "MnuMargemBrutaClick", [&](TFrmCMargem& f) {
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras"));
        EXPECT_EQ(f.EdtEdit->toolTip(), QStringLiteral("Digite o código da Editora"));
        // A day that February lacks is refused, and 14 March is a valid day without sales. Moving
        // the end to 15 March then brings in orders 1, 3 and 12.
        f.dtInicio->setText(QStringLiteral("31/02/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Data inválida"));
        f.dtInicio->setText(QStringLiteral("14/03/2024"));
        f.dtFim->setText(QStringLiteral("14/03/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem vendas neste período"));
        f.dtFim->setText(QStringLiteral("15/03/2024"));
        produto = relatorio(f.BtnVis);
        f.Resumo->setChecked(true);
        resumo = relatorio(f.BtnVis);
        // The publisher chosen in the supplier registry, then one typed.
        nvx::core::registraEscolha(QStringLiteral("TFrmForn"), [](const nvx::core::PresetTela&, QWidget*) {
            return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("ED0002")},
                               {QStringLiteral("NOME"), QStringLiteral("SCIPIONE")}};
        });
        // The picker's answer says SCIPIONE while the row of ED0002 says BRASILIENSE, so the label
        // shows where the name came from: the returned map after the button, the database after a
        // typed code.
        f.BtnEditora->click();
        EXPECT_EQ(f.EdtEdit->text(), QStringLiteral("ED0002"));
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("SCIPIONE"));
        f.EdtEdit->setText(QStringLiteral("ED0001"));
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("ATICA"));
        editora = relatorio(f.BtnVis);
    });
    // Product 000001 sold 2 in order 1 for 80 and 5 in order 12 for 250: 330 / 7 = 47,14 on
    // average, cost 7 x 20 = 140, margin 190 or 57,58 % of the sales. The averages in the totals
    // are weighted by quantity, 158 / 8 = 19,75. At the end, 360 of goods plus 3 of freight and
    // other charges give 363.
    rt::expectInOrder(produto, {QStringLiteral("Análise de Vendas - Margem Bruta: 14/03/2024 a 15/03/2024"),
                                QStringLiteral("#Livro ISBN Descrição Qtde Pr Custo Vl Custo Pr Venda Vl Vendas % Margem"),
                                QStringLiteral("Editora: ED0001 ATICA"),
                                // 60 % of 30 for the product without a cost.
                                QStringLiteral("000001 978001 ALVES - ZEBRA 2 Ed 7 20,00 140,00 47,14 330,00 57,58 190,00"),
                                QStringLiteral("000002 978002 XAVIER - ABACO 1 18,00 18,00 30,00 30,00 40,00 12,00"),
                                QStringLiteral("Total da Editora 8 19,75 158,00 45,00 360,00 56,11 202,00"),
                                QStringLiteral("Editora: ED0002 BRASILIENSE"),
                                // Sold for nothing: no share of the sales.
                                QStringLiteral("000003 978003 COSTA - MAPA 2 0,00 0,00 0,00 0,00 0,00"),
                                QStringLiteral("Totais: 10 15,80 158,00 36,00 360,00 56,11 202,00"),
                                QStringLiteral("Valor Frete/IPI/Outros: 3,00 Vendas do Período: 363,00")});
    // The summary has one line for a publisher, with the same sums as its total line in the full
    // report.
    rt::expectInOrder(resumo, {QStringLiteral("Editora Qtde Custo Vendas % Margem"),
                               QStringLiteral("ED0001 ATICA 8 158,00 360,00 56,11 202,00"),
                               QStringLiteral("ED0002 BRASILIENSE 2 0,00 0,00 0,00"),
                               QStringLiteral("Totais: 10 158,00 360,00 56,11 202,00")});
    // With a publisher chosen, the charges are left blank and the sales stay at 360: freight and
    // other charges are stored per order, not per publisher.
    rt::expectInOrder(editora, {QStringLiteral("ED0001 ATICA 8"), QStringLiteral("Valor Frete/IPI/Outros: Vendas do Período: 360,00")});
    EXPECT_FALSE(editora.contains(QStringLiteral("BRASILIENSE"))) << editora.toStdString();
    EXPECT_EQ(semCusto(), antes);
}

TEST_P(TelasAnalisesTest, VendasPorVendedor)
{
    QString todas, resumo, vitor;
    abre<TFrmAVVend>("TFrmAVVend", "MnuAVVendClick", [&](TFrmAVVend& f) {
        EXPECT_EQ(f.LblVend->text(), QStringLiteral("Todos os vendedores"));
        // The orders are of 15 March, so a period of the next day alone finds nothing.
        f.EdtInicio->setText(QStringLiteral("16/03/2024"));
        f.EdtFim->setText(QStringLiteral("16/03/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem comissões com estes critérios"));
        f.EdtInicio->setText(QStringLiteral("15/03/2024"));
        f.EdtFim->setText(QStringLiteral("15/03/2024"));
        todas = relatorio(f.BtnVis);
        f.CBResumo->setChecked(true);
        resumo = relatorio(f.BtnVis);
        f.CBResumo->setChecked(false);
        // The salesperson is looked up by code, not by position in the list; `EdtVendChange` is
        // then called directly to bring the label up to date.
        f.EdtVend->setCurrentIndex(f.EdtVend->findData(QStringLiteral("V2")));
        f.EdtVendChange();
        EXPECT_EQ(f.LblVend->text(), QStringLiteral("VITOR"));
        vitor = relatorio(f.BtnVis);
    });
    // The last column is `vlped` as stored, so order 12 prints 0,00 beside goods of 250. VERA's
    // quantity is -1 + 2 + 5 = 6. The period has 4 orders, since 10, 11 and 13 of the event are no
    // sales, and its discount comes from the sums, (350 - 330) / 350 = 5,71 %, not from the shares
    // of the lines.
    rt::expectInOrder(todas, {QStringLiteral("Vendas por Vendedor: 15/03/2024 a 15/03/2024"),
                              QStringLiteral("Pedido Data Operação Cliente Qtde PrLista %Desc Vl Prod Frete Valor Ped"),
                              QStringLiteral("Vendedor: VERA"),
                              QStringLiteral("2 15/03/2024 Dev Venda ESCOLA -1 -30,00 0,00 -30,00 0,00 -30,00"),
                              // No list value: no discount share.
                              QStringLiteral("3 15/03/2024 Venda ESCOLA 2 0,00 0,00 0,00 0,00"),
                              QStringLiteral("12 15/03/2024 Venda ANA 5 250,00 0,00 250,00 0,00 0,00"),
                              QStringLiteral("Total de: VERA 6 220,00 0,00 220,00 0,00 -30,00"),
                              QStringLiteral("Vendedor: VITOR"),
                              QStringLiteral("1 15/03/2024 Venda ANA 3 130,00 15,38 110,00 3,00 83,00"),
                              QStringLiteral("Total de: VITOR 3 130,00 15,38 110,00 3,00 83,00"),
                              QStringLiteral("Total do período: Qtde Pedidos: 4 9 350,00 5,71 330,00 3,00 53,00")});
    // The return's text stands only on an order line, so its absence shows that the summary keeps
    // the totals and drops the orders.
    EXPECT_FALSE(resumo.contains(QStringLiteral("Dev Venda"))) << resumo.toStdString();
    rt::expectInOrder(resumo, {QStringLiteral("Total de: VERA 6"), QStringLiteral("Total de: VITOR 3"),
                               QStringLiteral("Total do período: Qtde Pedidos: 4")});
    EXPECT_FALSE(vitor.contains(QStringLiteral("VERA"))) << vitor.toStdString();
}

// A year's orders, whose texts are formatted on several threads at once, fill the
// report's lines in their order with the texts each would have among few orders.
TEST_P(TelasAnalisesTest, VendasPorVendedorMuitosPedidosComoEmPoucos)
{
    // The five kinds of `op` take turns, and the rows with "0" alone carry a `bx`. With 30001
    // rows, V0 to V2 get 10000 each and V3 a single last one.
    const char* ops[] = {"2", "4", "N", "I", "0"};
    std::vector<LinhaVendaVendedor> linhas;
    for (int i = 0; i < 30001; ++i) {
        LinhaVendaVendedor l;
        l.nped = 100000 + i;
        l.dtped = kDia.addDays(i % 300);
        l.op = QString::fromLatin1(ops[i % 5]);
        l.bx = i % 5 == 4 ? QStringLiteral("4") : QString();
        l.cliente = QStringLiteral("C%1").arg(i % 97);
        l.nomeCliente = QStringLiteral("CLIENTE %1").arg(i % 97);
        l.vendedor = QStringLiteral("V%1").arg(i / 10000);
        l.nomeVendedor = QStringLiteral("VENDEDOR %1").arg(i / 10000);
        l.qtde = i % 13 - 2;
        // The `LL` keeps the product in 64 bits: at i = 30000 it is about 37 billion, too large
        // for a 32-bit `int`. The remainders leave list and sale values unrelated, so a sale may
        // exceed its list value, as at i = 1 with 1234567 and 7654321.
        l.vlLista = nvx::Currency::fromRaw(i * 1234567LL % 99999999);
        l.vlVenda = nvx::Currency::fromRaw(i * 7654321LL % 88888888);
        l.vlOutros = nvx::Currency::fromRaw(i % 5000);
        l.vlFrete = nvx::Currency::fromRaw(i % 7000);
        l.vlPed = nvx::Currency::fromRaw(i * 31LL % 999999);
        linhas.push_back(l);
    }
    // Turns each row of the report's dataset into one string, its fields joined with '|', so that
    // two reports can be compared as plain lists.
    const auto textos = [](TFrmRAVVend& r) {
        QStringList t;
        nvx::db::DataSet& d = *r.QR.data();
        const int campos = d.fieldCount();
        for (int row = 0, n = d.recordCount(); row < n; ++row) {
            QStringList c;
            for (int f = 0; f < campos; ++f)
                c << d.valueAt(row, f).toString();
            t << c.join(QLatin1Char('|'));
        }
        return t;
    };
    TFrmRAVVend todas(linhas, false);
    QStringList poucas;
    // Blocks of 7000 give four full ones and a last of 2001, which `std::min` keeps inside the
    // vector. The border at 7000 falls among the rows of V0, which go up to 9999, so a text that
    // depended on the rows around it could differ between the two ways.
    for (size_t de = 0; de < linhas.size(); de += 7000) {
        TFrmRAVVend r(std::vector<LinhaVendaVendedor>(linhas.begin() + de, linhas.begin() + std::min(de + 7000, linhas.size())),
                      false);
        poucas << textos(r);
    }
    const QStringList muitas = textos(todas);
    // `ASSERT` ends the test on a wrong count, so `front()` below is not reached with an empty
    // list.
    ASSERT_EQ(muitas.size(), 30001);
    EXPECT_EQ(muitas, poucas);
    // The comparison above would pass if both ways were wrong alike, so one row is checked against
    // fixed text: i = 0 gives op '2', printed as "Venda", and a quantity of 0 % 13 - 2 = -2.
    EXPECT_TRUE(muitas.front().startsWith(QStringLiteral("V0|100000|15/03/2024|Venda|CLIENTE 0|-2|"))) << muitas.front().toStdString();
}

TEST_P(TelasAnalisesTest, AnaliseDoCongresso)
{
    QString todas;
    abre<TFrmAnalCGR>("TFrmAnalCGR", "MnuAnalCgrClick", [&](TFrmAnalCGR& f) {
        EXPECT_EQ(f.LblProcesso->text(), QStringLiteral("Análise do Congresso"));
        EXPECT_EQ(f.DBCF->toolTip(), QStringLiteral("Digite o código do congresso/evento"));
        f.BtnVis->click(); // no event: nothing
        EXPECT_EQ(ui_->lastText(), QString());
        f.DBCF->setText(QStringLiteral("EV0001"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("FEIRA DO LIVRO"));
        f.dtInicio->setText(QStringLiteral("99/99/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Data inválida"));
        // One day after the event's orders, so none is left.
        f.dtInicio->setText(QStringLiteral("16/03/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem lançamentos para este congresso/evento"));
        f.dtInicio->clear(); // open at the start
        f.EdtEdit->setText(QStringLiteral("ED0001"));
        todas = relatorio(f.BtnVis);
    });
    // Orders 10 to 13 fall into one row, a column each, although the first two are tied to the
    // event by their customer and the others by `cgr`.
    rt::expectInOrder(todas, {QStringLiteral("Análise de Congresso/Evento"), QStringLiteral("FEIRA DO LIVRO"),
                              QStringLiteral("#Livro Autor/Título Ed Envio Ret Venda Ajuste Dif"),
                              QStringLiteral("Editora: ATICA"), QStringLiteral("000001 ALVES - ZEBRA 2 10 3 5 1 1"),
                              QStringLiteral("Total da Editora 10 3 5 1 1"),
                              QStringLiteral("Totais do Congresso/Evento 10 3 5 1 1")});
}

// Schools of a state grouped by city, without a salesperson, one subject missing.
TEST_P(TelasAnalisesTest, EscolasPorVendedor)
{
    exec(QStringLiteral("insert into espec (codigo, nome) values ('01', 'MATEMATICA'), ('02', 'HISTORIA')"));
    // E00001 in SANTOS is stored before E00002 in CAMPINAS, so the printed order has to come from
    // the city. E00002 has subject 99, which `espec` lacks. E00003 is in another state, and E00004
    // has 'R' in `tipo_cli` where the schools have 'I'.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, tipo_cli, nome, cidade, estado, vendedor, subj1, subj2,"
                        " endereco, num, complemento, bairro, telres, contato) values"
                        " ('E00001', 'C', 'I', 'COLEGIO B', 'SANTOS', 'SP', 'V1', '01', '02', 'RUA A', '10', 'FUNDOS',"
                        " 'CENTRO', '1111', 'JOAO'),"
                        " ('E00002', 'C', 'I', 'COLEGIO A', 'CAMPINAS', 'SP', 'V2', '99', '01', 'RUA B', '', '', '', '', ''),"
                        " ('E00003', 'C', 'I', 'COLEGIO C', 'RECIFE', 'PE', 'V1', '', '', '', '', '', '', '', ''),"
                        " ('E00004', 'C', 'R', 'LIVRARIA', 'SANTOS', 'SP', 'V1', '', '', '', '', '', '', '', '')"));
    QString sp, v1;
    abre<TFrmEscVend>("TFrmEscVend", "MnuRelEscCredClick", [&](TFrmEscVend& f) {
        // An empty form is refused, but one field is enough: the first report below uses the state
        // alone and the second the salesperson alone.
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Preencha pelo menos 1 campo antes de continuar"));
        f.UF->setText(QStringLiteral("RJ"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem escolas com estes critérios"));
        f.UF->setText(QStringLiteral("SP"));
        sp = relatorio(f.BtnVis);
        f.UF->clear();
        // Index 1 is the second half of the year: the month headings run from July to December in
        // place of January to June.
        f.RgPeriodo->setCurrentIndex(1);
        f.EdtVend->setCurrentIndex(f.EdtVend->findData(QStringLiteral("V1")));
        v1 = relatorio(f.BtnVis);
    });
    // The unknown subject prints "Esp:" without a name and the school stays in the list. Here the
    // salesperson appears by code; the name VERA is expected only in the report filtered by V1.
    rt::expectInOrder(sp, {QStringLiteral("Relatório das Escolas"), QStringLiteral("Nome da Escola Endereço Janeiro"),
                           QStringLiteral("Junho"), QStringLiteral("CAMPINAS SP"), QStringLiteral("COLEGIO A"),
                           QStringLiteral("Vendedor: V2"), QStringLiteral("Esp:"), QStringLiteral("RUA B"),
                           QStringLiteral("Esp: MATEMATICA"), QStringLiteral("SANTOS SP"), QStringLiteral("COLEGIO B"),
                           QStringLiteral("Esp: MATEMATICA RUA A 10 FUNDOS"), QStringLiteral("Esp: HISTORIA CENTRO"),
                           QStringLiteral("Código: E00001 Telefone: 1111 Contato JOAO"),
                           QStringLiteral("Turma nova Per./Qtde")});
    EXPECT_FALSE(sp.contains(QStringLiteral("LIVRARIA")));
    EXPECT_FALSE(sp.contains(QStringLiteral("VERA")));
    EXPECT_FALSE(sp.contains(QStringLiteral("RECIFE")));
    rt::expectInOrder(v1, {QStringLiteral("Relatório das Escolas"), QStringLiteral("VERA"), QStringLiteral("Julho"),
                           QStringLiteral("Dezembro"), QStringLiteral("RECIFE PE"), QStringLiteral("SANTOS SP")});
}

// The last quote and sale of each customer, one or two lines, active or not.
TEST_P(TelasAnalisesTest, ClientesPorVendedor)
{
    // Both customers now belong to V1 and V2 has none. Order 1 was sold to ANA by V2, yet V2 gets
    // the message below: the customer's own `vendedor` decides, not that of the orders.
    exec(QStringLiteral("update cliforn set vendedor = 'V1', ativo = 'S', endereco = 'RUA X', bairro = 'CENTRO',"
                        " cep = '01000', cidade = 'SAO PAULO', estado = 'SP' where codigo = 'C00001'"));
    exec(QStringLiteral("update cliforn set vendedor = 'V1', ativo = 'N' where codigo = 'C00002'"));
    // Two quotes of one customer, so the report has to pick the later one, of 7 February.
    exec(QStringLiteral("insert into ctrped (nped, op, cliforn, dtped) values (1, 'O', 'C00001', ?), (2, 'O', 'C00001', ?)"),
         {QDateTime(QDate(2024, 1, 5), QTime(9, 0)), QDateTime(QDate(2024, 2, 7), QTime(9, 0))});
    // Of ESCOLA's orders only the return, order 2, stays.
    exec(QStringLiteral("delete from ctr where cliforn = 'C00002' and op <> '4'"));
    QString um, dois, inativos;
    abre<TFrmClipVend>("TFrmClipVend", "MnuClipVendClick", [&](TFrmClipVend& f) {
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Selecione o vendedor antes de continuar"));
        f.EdtVend->setCurrentIndex(f.EdtVend->findData(QStringLiteral("V2")));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem clientes para este vendedor"));
        f.EdtVend->setCurrentIndex(f.EdtVend->findData(QStringLiteral("V1")));
        um = relatorio(f.BtnVis);
        // With this box ticked a second line with the address follows the customer. ESCOLA has no
        // address and still gets its "CEP:" line.
        f.Mostraend->setChecked(true);
        dois = relatorio(f.BtnVis);
        f.Mostraend->setChecked(false);
        // Index 2 keeps the inactive customers, here ESCOLA alone.
        f.RGTipo->setCurrentIndex(2);
        inativos = relatorio(f.BtnVis);
    });
    // ESCOLA has only a return: no last sale; ANA's last quote is February's.
    rt::expectInOrder(um, {QStringLiteral("Clientes por Vendedor: VERA"),
                           QStringLiteral("Código Nome Contato Telefone UltOrc UltVenda"),
                           QStringLiteral("C00001 ANA 07/02/2024 15/03/2024"), QStringLiteral("C00002 ESCOLA"),
                           QStringLiteral("Total: 2")});
    EXPECT_FALSE(um.contains(QStringLiteral("CEP:")));
    EXPECT_FALSE(um.contains(QStringLiteral("C00002 ESCOLA 15/03/2024")));
    rt::expectInOrder(dois, {QStringLiteral("C00001 ANA"), QStringLiteral("RUA X CENTRO CEP: 01000 SAO PAULO SP"),
                             QStringLiteral("C00002 ESCOLA"), QStringLiteral("CEP:")});
    rt::expectInOrder(inativos, {QStringLiteral("C00002 ESCOLA"), QStringLiteral("Total: 1")});
    EXPECT_FALSE(inativos.contains(QStringLiteral("ANA")));
}

TEST_P(TelasAnalisesTest, ListaDeEditoras)
{
    // DIST01 is a row of type 'F' like the publishers, so it is listed with them: 3 rows in all,
    // and 2 active ones, ED0001 and DIST01.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, ativo) values ('DIST01', 'F', 'DISTRIBUIDORA', 'S')"));
    exec(QStringLiteral("update cliforn set ativo = 'S', distrib = 'DIST01', descn = 12.5, fpg = 'BR', condpg = '30/60',"
                        " fatmin = 500 where codigo = 'ED0001'"));
    exec(QStringLiteral("update cliforn set ativo = 'N', distrib = 'DIST01' where codigo = 'ED0002'"));
    // The last purchase has to come out as 3 February, that of order 51 with op 'M'. Order 52 is
    // later, but it is a sale, op '2', and does not count.
    exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, dtped) values (50, '6', '', '001', 'ED0001', ?),"
                        " (51, 'M', '', '001', 'ED0001', ?), (52, '2', '', '001', 'ED0001', ?)"),
         {QDateTime(QDate(2024, 1, 2), QTime(8, 0)), QDateTime(QDate(2024, 2, 3), QTime(8, 0)),
          QDateTime(QDate(2024, 4, 3), QTime(8, 0))});
    QString todas, cinco, inativas;
    abre<TFrmListaEd>("TFrmListaEd", "MnuListaEdClick", [&](TFrmListaEd& f) {
        EXPECT_EQ(f.DBCF->toolTip(), QStringLiteral("Digite o código do fornecedor/Distribuidora"));
        todas = relatorio(f.BtnVis);
        f.DBCF->setText(QStringLiteral("DIST0")); // 5 characters: no filter
        f.RGTipo->setCurrentIndex(1);
        cinco = relatorio(f.BtnVis);
        // The full code filters by `distrib`. ED0001 has the same distributor but is active, so
        // index 2 leaves ED0002 alone.
        f.DBCF->setText(QStringLiteral("DIST01"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("DISTRIBUIDORA"));
        f.RGTipo->setCurrentIndex(2);
        inativas = relatorio(f.BtnVis);
        // A known supplier, but no row names it in `distrib`, so the list is empty.
        f.DBCF->setText(QStringLiteral("ED0001"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem editoras com estes critérios"));
    });
    rt::expectInOrder(todas, {QStringLiteral("Lista de Editoras"),
                              QStringLiteral("Código Nome Fornec Desc% Fpg Cond Pg Fat Min UltCompra"),
                              QStringLiteral("ED0001 ATICA DIST01 12,50 BR 30/60 500,00 03/02/2024"),
                              QStringLiteral("ED0002 BRASILIENSE DIST01"), QStringLiteral("DIST01 DISTRIBUIDORA"),
                              QStringLiteral("Total: 3")});
    rt::expectInOrder(cinco, {QStringLiteral("Editoras Ativas"), QStringLiteral("ED0001 ATICA"), QStringLiteral("Total: 2")});
    rt::expectInOrder(inativas, {QStringLiteral("Editoras por Fornecedor: DISTRIBUIDORA"),
                                 QStringLiteral("ED0002 BRASILIENSE"), QStringLiteral("Total: 1")});
}

TEST_P(TelasAnalisesTest, Cadastros)
{
    exec(QStringLiteral("update cliforn set descn = 12.5 where codigo = 'ED0001'"));
    exec(QStringLiteral("update vendedor set comissao = 3 where codigo = 'V1'"));
    exec(QStringLiteral("insert into secao (codigo, nome) values ('S1', 'INFANTIL')"));
    // ZZ9999 has no supplier row; its commission has to be printed without a name, not dropped.
    exec(QStringLiteral("insert into comeditora (vendedor, editora, descmin, descmax, comissao) values"
                        " ('V1', 'ED0002', 0, 10, 5), ('V1', 'ZZ9999', 0, 5, 2)"));
    exec(QStringLiteral("insert into comsecao (vendedor, secao, descmin, descmax, comissao) values ('V1', 'S1', 0, 15, 4)"));
    QString editoras, especialidades, vendedores, comissoes;
    abre<TFrmCCad>("TFrmCCad", "MnuCadClick", [&](TFrmCCad& f) {
        // The commission choice is hidden on opening and at index 1, and shown at index 4, the
        // salespeople. `CadClick` is called directly after the index changes, as it is what shows
        // or hides the box.
        EXPECT_TRUE(f.TpComissao->isHidden());
        f.Cad->setCurrentIndex(4);
        f.CadClick();
        EXPECT_FALSE(f.TpComissao->isHidden());
        // This choice outlives the change to other registries: the list of publishers is printed
        // as usual, and back at index 4 the value is still 1 and gives the commission report.
        f.TpComissao->setCurrentIndex(1);
        f.Cad->setCurrentIndex(1);
        f.CadClick();
        EXPECT_TRUE(f.TpComissao->isHidden());
        EXPECT_EQ(f.TpComissao->currentIndex(), 1); // kept while hidden
        f.Ordem->setCurrentIndex(1);
        editoras = relatorio(f.BtnVis);
        f.Cad->setCurrentIndex(2);
        // This test puts no rows in `espec`: the report is still printed, with a count of 0.
        especialidades = relatorio(f.BtnVis);
        f.Cad->setCurrentIndex(4);
        f.CadClick();
        // The count of 3 printed here is of commission rows, two for publishers and one for a
        // section, not of salespeople.
        comissoes = relatorio(f.BtnVis);
        f.TpComissao->setCurrentIndex(0);
        f.Ordem->setCurrentIndex(0);
        vendedores = relatorio(f.BtnVis);
    });
    rt::expectInOrder(editoras, {QStringLiteral("Cadastro de Editoras"), QStringLiteral("Código Nome Desc%"),
                                 QStringLiteral("ED0001 ATICA 12,5"), QStringLiteral("ED0002 BRASILIENSE"),
                                 QStringLiteral("Qtde de Registros: 2")});
    rt::expectInOrder(especialidades, {QStringLiteral("Cadastro de Especialidades"), QStringLiteral("Código Nome"),
                                       QStringLiteral("Qtde de Registros: 0")});
    rt::expectInOrder(vendedores, {QStringLiteral("Cadastro de Vendedores"), QStringLiteral("Código Nome Com%"),
                                   QStringLiteral("V1 VERA 3,00"), QStringLiteral("V2 VITOR 0,00"),
                                   QStringLiteral("Qtde de Registros: 2")});
    // VITOR has no commission rows; an unknown publisher prints no name.
    rt::expectInOrder(comissoes, {QStringLiteral("Cadastro de Vendedores - Comissão por Seção/Editora"),
                                  QStringLiteral("Código Nome do Vendedor/Editora/Seção Desc Min Desc Max Comissão"),
                                  QStringLiteral("V1 VERA Comissão Geral: 3,00"),
                                  QStringLiteral("Editora: ED0002 BRASILIENSE 0,00 10,00 5,00"),
                                  QStringLiteral("Editora: ZZ9999 0,00 5,00 2,00"),
                                  QStringLiteral("Seção: S1 INFANTIL 0,00 15,00 4,00"),
                                  QStringLiteral("Qtde de Registros: 3")});
    EXPECT_FALSE(comissoes.contains(QStringLiteral("VITOR"))) << comissoes.toStdString();
}

// Sales of other years: `qtde` items of `nbook` worth `valor` each, at `filial`.
class HistoricosTest : public TelasAnalisesTest {
protected:
    // Stores an order at noon with a single item and V1 as the salesperson. `vlped` is `qtde` x
    // `valor`, so histories by quantity and by value can both be checked. `op` and `bx` go to the
    // order header alone: the item is written with op '2' in any case.
    void venda(int nped, const QDate& dia, const char* nbook, int qtde, double valor, const char* cli = "C00001",
               const char* filial = "001", const char* op = "2", const char* bx = "")
    {
        exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, vendedor, dtped, vlped) values (?, ?, ?, ?, ?, 'V1', ?, ?)"),
             {nped, op, bx, filial, cli, QDateTime(dia, QTime(12, 0)), qtde * valor});
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, filial, op) values (?, ?, ?, ?, ?, ?, '2')"),
             {nped, nbook, qtde, valor, valor, filial});
    }
};

TEST_P(HistoricosTest, HistoricoPorProduto)
{
    // The fixture's items of March 2024 would add to the counts of the same books, so only the
    // sales below remain.
    exec(QStringLiteral("delete from movcli"));
    venda(101, QDate(2019, 1, 10), "000001", 1, 10);
    venda(102, QDate(2021, 5, 10), "000001", 2, 10);
    venda(103, QDate(2023, 12, 10), "000001", 3, 10);
    venda(104, QDate(2025, 2, 10), "000001", 9, 10, "C00001", "002"); // another branch: not counted
    venda(105, QDate(2022, 3, 1), "000002", 4, 10);
    venda(109, QDate(2023, 3, 1), "000002", 1, 10);
    // 000003: a negative third column prints, a negative fifth does not.
    venda(106, QDate(2019, 2, 1), "000003", 5, 10);
    venda(107, QDate(2021, 2, 1), "000003", -3, 10, "C00001", "001", "0", "2");
    venda(108, QDate(2023, 2, 1), "000003", -2, 10, "C00001", "001", "0", "2");
    QString impares, dois, negativo;
    abre<TFrmHistLv>("TFrmHistLv", "MnuHistLvClick", [&](TFrmHistLv& f) {
        f.BtnVis->click(); // no code: nothing
        EXPECT_EQ(ui_->lastText(), QString());
        f.EdtAutor->setText(QStringLiteral("ALV"));
        // `setText` does not send `returnPressed`, so the signal is raised by hand. The start of
        // an author's name is then enough to fill in the code and the full name.
        f.EdtAutor->returnPressed();
        EXPECT_EQ(f.EdtCod->text(), QStringLiteral("000001"));
        EXPECT_EQ(f.EdtAutor->text(), QStringLiteral("ALVES"));
        impares = relatorio(f.BtnVis);
        f.EdtCod->setText(QStringLiteral("000002"));
        dois = relatorio(f.BtnVis);
        f.EdtCod->setText(QStringLiteral("000003"));
        negativo = relatorio(f.BtnVis);
        f.EdtCod->setText(QStringLiteral("999999"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem vendas para este produto"));
    });
    // Years without sales get no heading: 2020 and 2022 are skipped between the three that have
    // some.
    rt::expectInOrder(impares, {QStringLiteral("Histórico de Vendas"),
                                QStringLiteral("Produto: 000001 - 978001 - Autor: ALVES"), QStringLiteral("ZEBRA"),
                                QStringLiteral("Mês - Ano 2019 2021 2023"), QStringLiteral("Janeiro 1"),
                                QStringLiteral("Maio 2"), QStringLiteral("Dezembro 3"), QStringLiteral("Total: 1 2 3")});
    EXPECT_FALSE(impares.contains(QStringLiteral("2020"))) << impares.toStdString();
    rt::expectInOrder(dois, {QStringLiteral("Mês - Ano 2022 2023"), QStringLiteral("Março 4 1"), QStringLiteral("Total: 4 1")});
    EXPECT_FALSE(dois.contains(QStringLiteral("2024"))) << dois.toStdString();
    // February's row is expected with all three figures, -2 included, while the year 2023 must not
    // appear in the text.
    rt::expectInOrder(negativo, {QStringLiteral("Mês - Ano 2019 2021"), QStringLiteral("Fevereiro 5 -3 -2"),
                                 QStringLiteral("Total: 5 -3")});
    EXPECT_FALSE(negativo.contains(QStringLiteral("2023"))) << negativo.toStdString();
}

// The customer's history over every branch, in the server's year and the four before.
TEST_P(HistoricosTest, HistoricoPorClienteEDaEmpresa)
{
    // The report's window hangs on the server's year, so the sales are dated from it; fixed years
    // would drop out of the window as time passes.
    const int ano = nvx::core::principal().fDataHoraServidor->pegaData().year();
    exec(QStringLiteral("delete from movcli"));
    // The fixture's orders of 2024 go too, since they can fall inside the window and change the
    // sums.
    exec(QStringLiteral("delete from ctr"));
    venda(201, QDate(ano - 5, 6, 1), "000001", 1, 1000); // before the window
    venda(202, QDate(ano - 3, 6, 1), "000001", 2, 10.5);
    // Branch 002 on purpose: this history counts it, unlike the one by product. Without it the
    // company's January would be 100 and not 7 + 100 = 107.
    venda(203, QDate(ano, 1, 1), "000001", 1, 7, "C00001", "002");
    venda(204, QDate(ano, 1, 2), "000001", 1, 100, "C00002");
    // The heading has five years in a row, starting at the first one with a counted sale, ano - 3,
    // and so ends one year after the server's. With 2025 on the server it reads 2022 to 2026.
    const QString anos = QStringLiteral("Mês - Ano %1 %2 %3 %4 %5").arg(ano - 3).arg(ano - 2).arg(ano - 1).arg(ano).arg(ano + 1);
    QString cliente;
    abre<TFrmHistCL>("TFrmHistCL", "MnuHistCliClick", [&](TFrmHistCL& f) {
        f.BtnVis->click(); // no customer: nothing
        EXPECT_EQ(ui_->lastText(), QString());
        f.EdtCF->setText(QStringLiteral("C00002"));
        // Order 204 is given to another code for a moment, which leaves C00002 a known customer
        // without sales. It is handed back below so that the company's total has its 100.
        exec(QStringLiteral("update ctr set cliforn = 'X' where nped = 204"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem vendas para este cliente"));
        exec(QStringLiteral("update ctr set cliforn = 'C00002' where nped = 204"));
        f.EdtCF->setText(QStringLiteral("C00001"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("ANA"));
        cliente = relatorio(f.BtnVis);
    });
    // Order 202 is worth 2 x 10,50 = 21,00, and order 203 gives the 7,00 of January.
    rt::expectInOrder(cliente, {QStringLiteral("Cliente: C00001 ANA"), anos, QStringLiteral("Janeiro 7,00"),
                                QStringLiteral("Junho 21,00"), QStringLiteral("Total: 21,00 7,00")});
    EXPECT_FALSE(cliente.contains(QStringLiteral("1.000"))) << cliente.toStdString();

    // "Histórico de Vendas": the whole company at once, with a blank subtitle.
    nvx::testing::ScopedUi ui;
    // `abre` has removed the registered screens and its own UI is gone, so both are set up again.
    // There is no scripted step this time: the command's preset leads straight to the report,
    // which `exportaPreview` writes to the PDF.
    registraTelas();
    const QString pdf = dir_.filePath(QStringLiteral("empresa.pdf"));
    exportaPreview(ui, pdf);
    nvx::core::abreTela(nvx::core::presetDoComando(QStringLiteral("MnuHistCliClick"), QStringLiteral("MnuHistVd"),
                                                   QDate::currentDate()),
                        QStringLiteral("MnuHistVd"));
    nvx::core::limpaTelas();
    const QString empresa = textoPdf(pdf);
    rt::expectInOrder(empresa, {QStringLiteral("Histórico de Vendas"), anos, QStringLiteral("Janeiro 107,00"),
                                QStringLiteral("Total: 21,00 107,00")});
    EXPECT_FALSE(empresa.contains(QStringLiteral("Cliente:"))) << empresa.toStdString();
}

TEST_P(HistoricosTest, VendasPorCliente)
{
    // Order 3 is ESCOLA's sale for nothing; the freight gives the line of charges a value to show.
    exec(QStringLiteral("update ctr set vlfrete = 1.25 where nped = 3"));
    venda(301, kDia, "000001", 1, 50, "C00002", "002"); // another branch counts
    QString t;
    abre<TFrmCVdcli>("TFrmCVdcli", "MnuVdCliClick", [&](TFrmCVdcli& f) {
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Selecione um cliente"));
        // An unknown code counts as no customer and gives the same message as an empty field.
        f.EdtCF->setText(QStringLiteral("NINGUEM"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Selecione um cliente"));
        f.EdtCF->setText(QStringLiteral("C00002"));
        f.dtFim->setText(QStringLiteral("3x/03/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Data inválida"));
        f.dtInicio->setText(QStringLiteral("16/03/2024"));
        f.dtFim->setText(QStringLiteral("16/03/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem vendas neste período para este cliente"));
        f.dtInicio->setText(QStringLiteral("15/03/2024"));
        t = relatorio(f.BtnVis);
    });
    // Sales of 50 + 0 and charges of 1,25 give 51,25. ESCOLA's return of 30, order 2, is of the
    // same day and takes nothing off.
    rt::expectInOrder(t, {QStringLiteral("Vendas por Cliente: 15/03/2024 a 16/03/2024"), QStringLiteral("C00002 - ESCOLA"),
                          QStringLiteral("#Livro ISBN Descrição Qtde Valor Lista Valor Venda"),
                          QStringLiteral("Editora: ED0001 ATICA"), QStringLiteral("000001 978001 ALVES - ZEBRA 1 50,00 50,00"),
                          QStringLiteral("Editora: ED0002 BRASILIENSE"), QStringLiteral("000003 978003 COSTA - MAPA 2 0,00 0,00"),
                          QStringLiteral("Valor Frete/IPI/Outros: 1,25"), QStringLiteral("Vendas do Período: 51,25")});
    EXPECT_FALSE(t.contains(QStringLiteral("Disp"))) << t.toStdString();
}

TEST_P(TelasAnalisesTest, ListagemDeProdutos)
{
    exec(QStringLiteral("insert into espec (codigo, nome) values ('01', 'MATEMATICA')"));
    // The dollar's rate of 5 turns the stored 12 and 10 of 000001 into 60,00 and 50,00. The euro's
    // rate is 0, and the 7 of MAPA is then printed unchanged, not as zero.
    exec(QStringLiteral("insert into moedas (codigo, nome, valor) values ('USD', 'DOLAR', 5), ('EUR', 'EURO', 0)"));
    exec(QStringLiteral("update cliforn set shortn = 'ATI' where codigo = 'ED0001'"));
    // This is the one product with a sale price below its list price, 10 against 12, and so the
    // only one in the promotion list. Its status 'P' keeps it out of the first report, which has
    // the products for sale.
    exec(QStringLiteral("update livros set moeda = 'USD', sellpr = 10, list = 12, statcd = 'P', ano = '2020', di = 'I'"
                        " where nbook = '000001'"));
    exec(QStringLiteral("update livros set moeda = 'R$', sellpr = 30, list = 30, di = 'D' where nbook = '000002'"));
    exec(QStringLiteral("update livros set moeda = 'EUR', sellpr = 7, list = 7, statcd = 'X', di = 'I' where nbook = '000003'"));
    // ZZ9999 has no supplier row, so 000004 would be lost if the search required one. `flagpr`
    // brings it into the list of manual prices and `subj1` into that of the subject.
    exec(QStringLiteral("insert into livros (nbook, publisher, isbn1, title, author, edition, moeda, sellpr, list, subj1, flagpr, di)"
                        " values ('000004', 'ZZ9999', '978004', 'NOVO', 'BRAGA', '', 'R$', 15, 15, '01', ?, 'D')"),
         {true});
    QString ed1, status, promo, manual, espec;
    abre<TFrmClista>("TFrmClista", "MnuListLvClick", [&](TFrmClista& f) {
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras/fabricantes"));
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("É necessário preencher pelo menos 1 campo de pesquisa."));
        f.EdtEdit->setText(QStringLiteral("ED000")); // not 6 characters: no name, still a filter
        EXPECT_EQ(f.LblEditora->text(), QString());
        f.BtnVis->click();
        EXPECT_EQ(ui_->lastText(), QStringLiteral("Não existem Produtos com estes critérios"));
        f.EdtEdit->setText(QStringLiteral("ED0001"));
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("ATICA"));
        ed1 = relatorio(f.BtnVis); // for sale only: ABACO
        f.EdtEdit->clear();
        // Choices made for one report stay in the form for the next, so from here on the fields
        // that matter are set or undone before each click.
        f.EdtDI->setCurrentIndex(2);
        f.RGStatus->setCurrentIndex(1);
        f.EdtPromocao->setChecked(false);
        f.EdtEspec->setCurrentIndex(0);
        f.EdtPrManual->setChecked(false);
        f.EdtEdit->setText(QStringLiteral("ED0002"));
        status = relatorio(f.BtnVis); // imported with a status: MAPA, as stored without a rate
        f.EdtEdit->clear();
        f.EdtDI->setCurrentIndex(0);
        f.EdtPromocao->setChecked(true); // the status choice no longer counts
        promo = relatorio(f.BtnVis);
        f.EdtPromocao->setChecked(false);
        // The status choice is still at 1, yet 000004, stored without a status, is expected: this
        // box sets that choice aside too.
        f.EdtPrManual->setChecked(true);
        manual = relatorio(f.BtnVis);
        f.EdtPrManual->setChecked(false);
        // Back to products for sale: 000004 has no status and would be missing from the list by
        // subject with the choice left at 1.
        f.RGStatus->setCurrentIndex(0);
        f.EdtEspec->setCurrentIndex(f.EdtEspec->findData(QStringLiteral("01")));
        f.EdtEspecChange();
        EXPECT_EQ(f.LblEspec->text(), QStringLiteral("MATEMATICA"));
        espec = relatorio(f.BtnVis);
        f.BtnLimparClick();
        EXPECT_EQ(f.LblEspec->text(), QStringLiteral("Todas as especialidades"));
    });
    rt::expectInOrder(ed1, {QStringLiteral("Listagem de Produtos"), QStringLiteral("Editora: ATICA"),
                            QStringLiteral("#Livro ISBN Editora Descrição St Ano Preço R$"),
                            QStringLiteral("000002 978002 ATI XAVIER - ABACO 30,00"), QStringLiteral("Qtde de ítens: 1"),
                            QStringLiteral("Status: A - No Prelo X - Esgotado, fora de Catálogo D - Esgotado temporariamente na Editora")});
    rt::expectInOrder(status, {QStringLiteral("Editora: BRASILIENSE - Importados"), QStringLiteral("000003 978003"),
                               QStringLiteral("X 7,00"), QStringLiteral("Qtde de ítens: 1")});
    // "De:" is the list price and "Por:" the sale price, both already converted.
    rt::expectInOrder(promo, {QStringLiteral("PROMOÇÃO!"), QStringLiteral("St Ano De: Por:"),
                              QStringLiteral("P 2020 60,00 50,00"), QStringLiteral("Qtde de ítens: 1")});
    EXPECT_FALSE(promo.contains(QStringLiteral("Esgotado"))) << promo.toStdString();
    // A publisher without a supplier row is still listed.
    rt::expectInOrder(manual, {QStringLiteral("000004 978004 BRAGA - NOVO 15,00"), QStringLiteral("Qtde de ítens: 1")});
    rt::expectInOrder(espec, {QStringLiteral("Especialidade: MATEMATICA"), QStringLiteral("000004")});
}

// "Novidades": the books registered since the date, found with the grid's own
// statement; an item taken in the grid closes the screen and the main window goes
// on to the order.
TEST_P(TelasAnalisesTest, NovidadesAteOPedido)
{
    // `dtcad` is compared for books registered and `dtatual` for books changed. The two dates lie
    // on either side of the 1 May typed below.
    const QDateTime antes(QDate(2024, 1, 1), QTime(8, 0)), depois(QDate(2024, 6, 1), QTime(8, 0));
    exec(QStringLiteral("update livros set tpprod = 'L', dtcad = ?, dtatual = ?"), {depois, depois});
    exec(QStringLiteral("update livros set dtcad = ? where nbook = '000002'"), {antes}); // changed, not new
    exec(QStringLiteral("insert into livros (nbook, publisher, title, author, tpprod, dtcad, dtatual)"
                        " values ('000009', 'ZZ9999', 'SEM EDITORA', 'X', 'L', ?, ?)"),
         {depois, depois}); // no supplier row: neither counted nor listed
    // 000003 is given the server's year, which the first search asks for besides the date.
    exec(QStringLiteral("update livros set ano = ? where nbook = '000003'"),
         {QString::number(nvx::core::principal().fDataHoraServidor->pegaData().year())});
    QStringList grades;
    QString pedido;
    nvx::testing::ScopedUi ui;
    nvx::core::limpaComandos();
    nvx::core::registraComandosOperacao();
    registraTelas();
    // Takes the place of the grid: it adds the caption and the codes found in `LvEst` to `grades`
    // as one string and returns at once. Searches that end in a message do not get here, so the
    // third call belongs to the third search with results.
    nvx::core::registraTela(QStringLiteral("TFrmCons"), [&](const nvx::core::PresetTela& p) {
        QStringList livros;
        for (dm_->LvEst.first(); !dm_->LvEst.eof(); dm_->LvEst.next())
            livros << dm_->LvEst[QStringLiteral("nbook")].asString().trimmed();
        grades << p.valor(QString(), QStringLiteral("Caption")).toString() + QStringLiteral(": ") + livros.join(QLatin1Char(' '));
        if (grades.size() == 3) { // the item taken into a sale
            // A row in `AuxPed` and an `Op` in the context are what an item taken in the grid
            // leaves behind. The screen is expected to close on them and the main window to open
            // `TFrmPed`.
            dm_->AuxPed.append();
            dm_->AuxPed.post();
            nvx::core::contexto().Op = QStringLiteral("Venda");
        }
    });
    nvx::core::registraTela(QStringLiteral("TFrmPed"), [&](const nvx::core::PresetTela&) { pedido = QStringLiteral("TFrmPed"); });
    bool fechou = false;
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmCNovos&>(d);
        EXPECT_EQ(f.DBtipo->currentText(), QStringLiteral("Lançamentos"));
        f.dtInicio->setText(QStringLiteral("xx"));
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Data inválida"));
        f.dtInicio->setText(QStringLiteral("01/05/2024"));
        f.BtnVis->click(); // this year's books only
        f.DBtipo->setCurrentIndex(1);
        f.BtnVis->click(); // changed since
        f.EdtEdit->setText(QStringLiteral("ZZ9999"));
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem registros com estes critérios"));
        f.EdtEdit->clear();
        // Clearing the form selects "Incluídos", not the "Lançamentos" shown on opening, so the
        // last search is of another kind than the first.
        f.BtnLimparClick();
        EXPECT_EQ(f.DBtipo->currentText(), QStringLiteral("Incluídos"));
        // By title MAPA comes before ZEBRA, hence 000003 ahead of 000001 in the last grid.
        f.EdtOrdem->setCurrentIndex(2);
        f.BtnVis->click(); // registered since, by title: an item taken
        // Read inside the step, right after the click, so that it shows what the click itself did
        // to the screen.
        fechou = !f.isVisible();
        return -1;
    });
    nvx::core::executaComando(QStringLiteral("aNovidades"));
    // The functions registered above hold references to `grades` and `pedido`, so they are removed
    // before these locals end.
    nvx::core::limpaTelas();
    nvx::core::limpaComandos();
    // 000002 was registered in January and changed in June, so it appears among the changed books
    // alone. 000009 has the right dates but no supplier row, and is in none of the three.
    EXPECT_EQ(grades, (QStringList{QStringLiteral("Produtos incluídos a partir de 01/05/2024: 000003"),
                                   QStringLiteral("Produtos alterados a partir de 01/05/2024: 000002"),
                                   QStringLiteral("Produtos incluídos/alterados a partir de 01/05/2024: 000003 000001")}));
    EXPECT_TRUE(fechou);
    EXPECT_EQ(pedido, QStringLiteral("TFrmPed"));
}

// A parameterised suite runs only if it is instantiated itself: `HistoricosTest` gets the fixture
// of its base class, but not this line.
NVX_INSTANTIATE_DB_TEST(TelasAnalisesTest);
NVX_INSTANTIATE_DB_TEST(HistoricosTest);

} // namespace
