/*
 * Runs the school sales screen over a small hand-made set of quotes, invoices and titles, and
 * checks the rows its kinds of report select and the text of the PDF they print. SetUp fills the
 * tables, and the expected figures are sums over those rows, so changing an amount, a date or a
 * BAIXA there moves several totals at once. A report is made by putting the kind in LblProcesso,
 * setting the period and other criteria and calling CriaRelatorio. The remaining cases cover
 * refusals, the edges of the discount bands and the menu commands.
 */
#include "consignment/schools/tfrmvendasesc.h"
#include "consignment/schools/vendasescola.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/forms/tfrmmodrel.h"
#include "core/principal/comandostelas.h"
#include "core/testing/sistematest.h"
#include "platform/db/dataset.h"
#include "consignment/schools/tests/relatorioteste.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace drv = nvx::testing;
using nvx::consignment::TFrmVendasEsc;
using nvx::report::testing::expectInOrder;
using nvx::consignment::testing::linhas;
using nvx::consignment::testing::textoPdf;

namespace {

// A school year of one school and another: quotes of every payment form (an event's,
// an exam's and none never count), a web-shop quote whose title goes by its site
// number, a quote without titles, invoices with and without titles, a sale of
// February returned in March, and discounts at the band edges: 0 (quote 100), 5 %
// (101), 5.01 % (106), 20 % (200) and above list (203).
class VendasEscolaTest : public drv::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, TIPO_CLI) VALUES ('ES0001', 'C', 'ESCOLA XIS', 'I'), "
                            "('ES0002', 'C', 'ESCOLA YPS', 'I'), ('PAI001', 'C', 'ANA PAI', ''), ('PAI002', 'C', 'BRUNO PAI', ''), "
                            "('ED0001', 'F', 'EDITORA UM', ''), ('ED0002', 'F', 'EDITORA DOIS', '')"));
        exec(QStringLiteral("INSERT INTO ALUNOS (NREG, CODIGO, NOME, SERIE, ESCOLA) VALUES (1, 'PAI001', 'CARLA', '5 ANO', "
                            "'ES0001'), (2, 'PAI002', 'DANI', '6 ANO', 'ES0001')"));
        exec(QStringLiteral("INSERT INTO SERIES (NOME, INSTITUICAO) VALUES ('5 ANO', 'ES0001'), ('6 ANO', 'ES0001')"));
        exec(QStringLiteral("INSERT INTO SECAO (CODIGO, NOME) VALUES ('1', 'LIVROS'), ('2', 'APOSTILAS')"));
        exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME) VALUES ('DH', 'DINHEIRO'), ('CC', 'CARTAO')"));
        // CST holds a SECAO code here, so L00001 falls in section 1 and L00002 in section 2; their
        // publishers differ as well.
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, ISBN1, PUBLISHER, CST) VALUES "
                            "('L00001', 'ALFA', '111', 'ED0001', '1'), ('L00002', 'BETA', '222', 'ED0002', '2')"));
        // The values of a row follow the placeholders, which skip OP because it is written out as
        // 'O'. VLOUTROS comes on top of VLPED: quote 100 counts as 100 + 5 = 105 in the school and
        // day totals, but as 100 in the audit.
        const char* cab = "INSERT INTO CTRPED (NPED, OP, INSTITUICAO, ALUNO, CLIFORN, FPG, ENV, NSITE, VLPED, VLOUTROS, "
                          "NDOCTO, DTPED) VALUES (?, 'O', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        orcamento(cab, {100, "ES0001", 1, "PAI001", "DH", "P", 0, 100, 5, "D100", dia(10)});
        // Site number 77 is what ties this quote to its title: the first MOVFIN row has NORC 0 and
        // NSITE 77.
        orcamento(cab, {101, "ES0001", 2, "PAI002", "CC", "F", 77, 95, 0, "D101", dia(11)});
        // Quotes 102 to 104 are worth 9 x 50 = 450 each, so one that slipped into a total would
        // stand out.
        orcamento(cab, {102, "ES0001", 1, "PAI001", "EV", "P", 0, 450, 0, "", dia(11)});
        orcamento(cab, {103, "ES0001", 1, "PAI001", "EX", "P", 0, 450, 0, "", dia(11)});
        orcamento(cab, {104, "ES0001", 1, "PAI001", "", "P", 0, 450, 0, "", dia(11)});
        // The one order of ES0002, and without a student: it counts in reports run without a
        // school and drops out once ES0001 is chosen.
        orcamento(cab, {105, "ES0002", QVariant(), "PAI001", "DH", "P", 0, 79.99, 0, "", dia(12)});
        orcamento(cab, {106, "ES0001", 1, "PAI001", "DH", "P", 0, 94.99, 0, "", dia(13)});
        // Day 32 is 1 April, one day past the period.
        orcamento(cab, {107, "ES0001", 1, "PAI001", "DH", "P", 0, 50, 0, "", dia(32)});
        // Item 8 has BAIXA 'E' and is in none of the expected figures; its 5 x 100 would lift
        // quote 106 from 94.99 to 594.99. Items 1 (2 ordered, 1 delivered) and 7 (1 ordered, 0
        // delivered) are the pending lines expected for ES0001.
        exec(QStringLiteral("INSERT INTO ORC (NREG, NPED, NBOOK, QTDE, QTBAIXA, PRLISTA, PRUNIT, BAIXA) VALUES "
                            "(1, 100, 'L00001', 2, 1, 50, 50, 'R'), (2, 101, 'L00002', 1, 1, 100, 95, 'F'), "
                            "(3, 102, 'L00001', 9, 0, 50, 50, 'R'), (4, 103, 'L00001', 9, 0, 50, 50, 'R'), "
                            "(5, 104, 'L00001', 9, 0, 50, 50, 'R'), (6, 105, 'L00001', 1, 0, 100, 79.99, 'R'), "
                            "(7, 106, 'L00001', 1, 0, 100, 94.99, 'R'), (8, 106, 'L00002', 5, 0, 100, 100, 'E'), "
                            "(9, 107, 'L00001', 1, 0, 50, 50, 'R')"));
        // VLFRETE is added to an invoice the way VLOUTROS is to a quote, so invoice 200 counts as
        // 80 + 10 = 90.
        const char* ven = "INSERT INTO CTR (NPED, OP, BX, TIPO, INSTITUICAO, ALUNO, CLIFORN, VLPED, VLFRETE, BOLETO, DTPED) "
                          "VALUES (?, ?, NULL, 'C', ?, ?, ?, ?, ?, ?, ?)";
        orcamento(ven, {200, "2", "ES0001", 2, "PAI002", 80, 10, "S", dia(15)});
        // Invoice 201 has no title, and its 700 appears in none of the expected rows.
        orcamento(ven, {201, "2", "ES0001", 2, "PAI002", 700, 0, "", dia(15)});
        // Day -8 is 20 February, before the period, so sale 202 is not counted although its return
        // in March is.
        orcamento(ven, {202, "2", "ES0001", 1, "PAI001", 110, 0, "", dia(-8)});
        orcamento(ven, {203, "2", "ES0001", 1, "PAI001", 110, 0, "", dia(17)});
        // The return has neither school nor student of its own. Its item 10 names item 2 of sale
        // 202 in NREGANT, and the returned piece and its 110 are expected under that sale's
        // student, CARLA.
        orcamento(ven, {300, "4", "", QVariant(), "PAI001", 110, 0, "", dia(16)});
        exec(QStringLiteral("INSERT INTO MOVCLI (NREG, NPED, NBOOK, QTDE, PRLISTA, PRUNIT, VLVENDA, NREGANT) VALUES "
                            "(1, 200, 'L00001', 1, 100, 80, 80, NULL), (2, 202, 'L00002', 1, 100, 110, 110, NULL), "
                            "(3, 201, 'L00001', 7, 100, 100, 700, NULL), (4, 203, 'L00002', 1, 100, 110, 110, NULL), "
                            "(10, 300, 'L00002', 1, 100, 110, 110, 2)"));
        // Titles refer to an invoice, a quote or a site number. By form, DH is 80 + 90 + 110 = 280
        // and CC is 95 + 90 = 185; the 1000 with BAIXA 'E' and the 110 of February's sale stay
        // out. Quote 106 has 90 plus 4.99 of discount, which together meet its 94.99, so the audit
        // of differences does not list it.
        exec(QStringLiteral("INSERT INTO MOVFIN (NPED, NORC, NSITE, FPG, VLVENCTO, VLDESC, BAIXA) VALUES "
                            "(0, 0, 77, 'CC', 95, 0, NULL), (0, 105, 0, 'DH', 80, 0, NULL), (0, 106, 0, 'DH', 90, 4.99, ''), "
                            "(0, 106, 0, 'DH', 1000, 0, 'E'), (200, 0, 0, 'CC', 90, 0, NULL), (202, 0, 0, 'DH', 110, 0, NULL), "
                            "(203, 0, 0, 'DH', 110, 0, NULL)"));
    }
    void orcamento(const char* sql, const QVariantList& v) { exec(QString::fromLatin1(sql), v); }
    // Day 1 is 1 March 2026, so dia(10) is 10 March, and zero or negative days fall in February.
    static QDateTime dia(int d) { return QDateTime(QDate(2026, 3, 1).addDays(d - 1), QTime(9, 30)); }
};

// One report to check: linhas holds the expected dataset rows, with the values of campos joined by
// spaces, and pdf holds pieces of the printed text, not the whole of it.
struct Caso {
    const char* titulo;
    std::function<void(TFrmVendasEsc&)> criterios;
    QStringList campos;
    QStringList linhas;
    QStringList pdf;   // in order
};

void escola(TFrmVendasEsc& f)
{
    drv::setText(f, QStringLiteral("EdtEscola"), QStringLiteral("ES0001"));
}

QStringList L(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << QString::fromUtf8(s);
    return r;
}

// Each kind over the fixture: its rows and its report as printed.
TEST_P(VendasEscolaTest, EachKindSelectsItsRowsAndPrintsItsReport)
{
    const auto nada = [](TFrmVendasEsc&) {};
    // The totals tie together. ES0001 is 105 + 95 + 94.99 of quotes and 90 + 110 of invoices =
    // 494.99; the 79.99 of ES0002 makes it 574.98. Sections count goods alone, 354.98 + 205 =
    // 559.98, and the 15.00 of freight printed apart (5 of quote 100, 10 of invoice 200) makes up
    // the rest. The discount bands hold five orders worth 100 each at list price, sold for 479.99,
    // hence 20.01 or 4.0 %.
    const std::vector<Caso> casos{
        {"Resumo por Escola", nada, L({"cod", "nome", "valor"}), L({"ES0001 ESCOLA XIS 494.99", "ES0002 ESCOLA YPS 79.99"}),
         L({"Vendas por Escola - 01/03/2026 a 31/03/2026", "Código Descrição Vendas Perc%", "ES0001 ESCOLA XIS 494,99 86,1%",
            "ES0002 ESCOLA YPS 79,99 13,9%", "Total do período: 574,98"})},
        {"Vendas por Seção", nada, L({"cod", "nome", "valor"}), L({"1 LIVROS 354.98", "2 APOSTILAS 205"}),
         L({"Vendas nas Escolas por Seção - ", "1 LIVROS 354,98 63,4%", "Total do período: 559,98", "Frete: 15,00"})},
        {"Vendas por Formas de Pagto", nada, L({"cod", "nome", "valor"}), L({"DH DINHEIRO 280", "CC CARTAO 185"}),
         L({"Vendas nas Escolas por Formas de Pagto - ", "DH DINHEIRO 280,00", "CC CARTAO 185,00", "Total do período: 465,00"})},
        {"Vendas por Período", nada, L({"cod", "valor"}),
         L({"10/03 105", "11/03 95", "12/03 79.99", "13/03 94.99", "15/03 90", "17/03 110"}),
         L({"Vendas nas Escolas por Período - ", "Data Vendas Perc%", "10/03/2026 105,00", "17/03/2026 110,00"})},
        {"Auditoria por Escola",
         [](TFrmVendasEsc& f) {
             escola(f);
             // Resumo limits the audit to orders that their titles do not match: quote 100 has no
             // title and invoice 200 has 90 against 80. The printed difference is 180 - 90 = 90.
             f.Resumo->setChecked(true);
         },
         L({"nped", "nome", "nomealuno", "ndocto", "vlped", "faturado"}),
         L({"100 ANA PAI CARLA D100 100 ", "200 BRUNO PAI DANI S 80 90"}),
         L({"Auditoria por Escola - 01/03/2026 a 31/03/2026 - Diferenças", "Escola: ESCOLA XIS",
            "Data Pai/Responsável Venda Faturado Desc Fin Aluno Pedido #Site #Docto Qtd Série", "10/03/2026",
            "ANA PAI 100,00 CARLA 100 D100 2 5 ANO", "15/03/2026", "BRUNO PAI 80,00 90,00 0,00 DANI 200 S 1 6 ANO", "Total do período: 180,00 90,00 0,00", "Diferença: 90,00"})},
        {"Vendas por Faixa de Desconto", escola, L({"FAIXA", "PERC", "NPED", "NOME"}),
         L({"0 0 100 ANA PAI", "1 -10 203 ANA PAI", "1 5 101 BRUNO PAI", "2 5.01 106 ANA PAI", "4 20 200 BRUNO PAI"}),
         L({"Vendas nas Escolas por Faixa de Desconto: 01/03/2026 a 31/03/2026", "Vendas sem desconto",
            "100 10/03/2026 ANA PAI 2 100,00 100,00 0,0%", "Total de Vendas sem desconto 2 100,00 100,00 20,0%",
            "Vendas com até 5% de desconto", "203 17/03/2026 ANA PAI 1 100,00 110,00 -10,0%",
            "Vendas entre 5% a 10% de desconto", "Vendas entre 15% a 20% de desconto", "Totais: 6 500,00 479,99 100,0%",
            "Desc concedido: 20,01 4,0%", "Frete 15,00"})},
        {"Demonstrativo por Escola", escola, L({"serie", "num", "nomealuno", "qtde", "valor", "qtdev", "vldev"}),
         L({"5 ANO 1 CARLA 4 304.99 1 110", "6 ANO 1 DANI 2 175 0 0"}),
         L({"Demonstrativo por Aluno: 01/03/2026 a 31/03/2026", "Escola: ESCOLA XIS", "Série/Turma: 5 ANO",
            "1 CARLA 4 304,99 1 110,00", "Total da Série/Turma: 4 304,99 1 110,00", "Totais: 6 479,99 1 110,00",
            "Qtde Alunos: 2"})},
        {"Vendas por Alunos", escola, L({"nomealuno", "parte", "qtde", "vdlista", "vendas"}),
         L({"CARLA O 3 200 194.99", "CARLA V 1 100 110", "DANI O 1 100 95", "DANI V 1 100 80"}),
         L({"Vendas nas Escolas por Aluno: ", "1 CARLA 3 200,00 194,99", "2 CARLA 1 100,00 110,00", "Totais: 6 500,00 479,99",
            "Desconto: 20,01 4,0%", "Qtde Alunos: 4"})},
        {"Detalhado por Escola", escola, L({"nome", "nbook", "qtde", "qtbaixa", "pendencia"}),
         L({"EDITORA DOIS L00002 2 2 0", "EDITORA UM L00001 4 2 2"}),
         L({"Detalhado por Escola: 01/03/2026 a 31/03/2026", "#Livro ISBN Descrição Vendido Entregue Pendência",
            "Editora: ED0002 - EDITORA DOIS", "L00002 222 BETA 2 2 0", "Total da Editora EDITORA DOIS 2 2 0",
            "Totais: 6 4 2"})},
        {"Detalhado por Escola",
         [](TFrmVendasEsc& f) {
             escola(f);
             // Leaves the items with pieces still due: 2 - 1 = 1 on quote 100 and 1 - 0 = 1 on
             // quote 106.
             f.SoPendencias->setChecked(true);
             // Index 1 groups by grade, student and order instead of by publisher, and needs the
             // school set above.
             f.Agrupar->setCurrentIndex(1);
         },
         L({"serie", "nomealuno", "nped", "nbook", "qtde", "qtbaixa"}), L({"5 ANO CARLA 100 L00001 2 1", "5 ANO CARLA 106 L00001 1 0"}),
         L({"Série: 5 ANO - Aluno: CARLA - Pedido: 100 Data: 10/03/26", "L00001 111 ALFA 2 1 1",
            "Total do Aluno CARLA 3 1 2"})},
        {"Vendas por Produtos", nada, L({"nome", "nbook", "qtde", "vdlista", "vendas"}),
         L({"EDITORA DOIS L00002 2 200 205", "EDITORA UM L00001 5 400 354.98"}),
         L({"Vendas nas Escolas por Produto: 01/03/2026 a 31/03/2026", "Editora: ED0001 - EDITORA UM",
            "L00001 111 ALFA 5 400,00 354,98", "Total da Editora 5 400,00 354,98", "Totais: 7 600,00 559,98",
            "Desconto concedido: 40,02 6,7%", "Frete 15,00"})},
    };
    drv::ScopedUi ui;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // A new screen for each case, so that no criterion carries over to the next kind.
        TFrmVendasEsc f;
        f.show();
        f.LblProcesso->setText(QString::fromUtf8(c.titulo));
        drv::setText(f, QStringLiteral("EdtInicio"), QStringLiteral("01/03/2026"));
        drv::setText(f, QStringLiteral("EdtFim"), QStringLiteral("31/03/2026"));
        c.criterios(f);
        // Gives null when the screen refuses the criteria or finds nothing; its messages then
        // become the failure text.
        auto r = f.CriaRelatorio();
        ASSERT_TRUE(r) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(linhas(*r->QR.data(), c.campos), c.linhas);
        expectInOrder(textoPdf(*r), c.pdf);
    }
}

// The kinds that need a school ask for one; the section, the grade, "Somente Site"
// narrow the orders; nothing selected is told.
TEST_P(VendasEscolaTest, CriteriaNarrowAndMissingSchoolIsAsked)
{
    drv::ScopedUi ui;
    TFrmVendasEsc f;
    f.show();
    drv::setText(f, QStringLiteral("EdtInicio"), QStringLiteral("01/03/2026"));
    drv::setText(f, QStringLiteral("EdtFim"), QStringLiteral("31/03/2026"));
    for (const char* t : {"Auditoria por Escola", "Vendas por Faixa de Desconto", "Demonstrativo por Escola", "Vendas por Alunos"}) {
        f.LblProcesso->setText(QString::fromUtf8(t));
        EXPECT_FALSE(f.CriaRelatorio()) << t;
        EXPECT_EQ(ui.texts().last(), QStringLiteral("Selecione uma escola antes de continuar"));
    }
    // Grouped by publisher, this kind runs without a school; grouped by student, it asks for one.
    f.LblProcesso->setText(QStringLiteral("Detalhado por Escola"));
    EXPECT_TRUE(f.CriaRelatorio());
    f.Agrupar->setCurrentIndex(1);
    EXPECT_FALSE(f.CriaRelatorio());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Selecione uma escola antes de continuar"));

    // The grades depend on the school, so the box stays disabled until the code is known, and 6
    // ANO can be looked up after that.
    EXPECT_FALSE(f.DBSerie->isEnabled());
    escola(f);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEscola")), QStringLiteral("ESCOLA XIS"));
    ASSERT_TRUE(f.DBSerie->isEnabled());
    f.DBSerie->setCurrentIndex(f.DBSerie->findText(QStringLiteral("6 ANO")));
    f.LblProcesso->setText(QStringLiteral("Vendas por Alunos"));
    auto r = f.CriaRelatorio();
    ASSERT_TRUE(r);
    EXPECT_EQ(linhas(f.Vendas, {QStringLiteral("nomealuno"), QStringLiteral("parte")}),
              (QStringList{QStringLiteral("DANI O"), QStringLiteral("DANI V")}));
    expectInOrder(textoPdf(*r), {QStringLiteral("Escola: ESCOLA XIS - Série: 6 ANO")});

    f.LblProcesso->setText(QStringLiteral("Resumo por Escola"));
    // Quote 101 is the one order with a site number, hence the 95.
    f.VendasSite->setChecked(true);
    r = f.CriaRelatorio();
    ASSERT_TRUE(r);
    EXPECT_EQ(linhas(f.Vendas, {QStringLiteral("cod"), QStringLiteral("valor")}), QStringList{QStringLiteral("ES0001 95")});
    f.VendasSite->setChecked(false);
    // The box is searched by its data, the section code. The 220 is 95 of quote 101 and 110 of
    // invoice 203, plus 5 of quote 100's other expenses and 10 of invoice 200's freight. The grade
    // is still 6 ANO, yet 203 is a 5 ANO student's: this summary does not go by grade.
    f.EdtSecao->setCurrentIndex(f.EdtSecao->findData(QStringLiteral("2")));
    r = f.CriaRelatorio();
    ASSERT_TRUE(r);
    // Invoice 203 counts its items of the section and its freight; quotes their items and other expenses.
    EXPECT_EQ(linhas(f.Vendas, {QStringLiteral("cod"), QStringLiteral("valor")}), QStringList{QStringLiteral("ES0001 220")});
    expectInOrder(textoPdf(*r), {QStringLiteral("Escola: ESCOLA XIS Seção: APOSTILAS")});

    drv::setText(f, QStringLiteral("EdtInicio"), QStringLiteral("01/05/2026"));
    drv::setText(f, QStringLiteral("EdtFim"), QStringLiteral("31/05/2026"));
    EXPECT_FALSE(f.CriaRelatorio());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Não existem vendas com estes critérios"));
}

// The band edges and an order with no list value.
TEST(FaixaDeDesconto, BandEdges)
{
    // A band includes its upper edge: 5 % is in band 1 and 5.01 % in band 2, 20 % in band 4 and
    // 20.01 % in band 5. A sale above list, at -10 %, goes to band 1, while a list value of 0 goes
    // to band 0 like a sale without discount.
    struct {
        double lista, vendas;
        int faixa;
    } const casos[] = {{100, 100, 0}, {100, 110, 1}, {100, 95, 1}, {100, 94.99, 2}, {100, 90, 2}, {100, 85, 3},
                       {100, 80, 4},  {100, 79.99, 5}, {0, 10, 0}, {0, 0, 0}};
    for (const auto& c : casos)
        EXPECT_EQ(nvx::consignment::FaixaDe(c.lista, c.vendas).faixa, c.faixa) << c.lista << " " << c.vendas;
    EXPECT_EQ(nvx::consignment::FaixaDe(0, 10).perc, 0);
}

} // namespace


namespace {

// Each menu command opens the screen on its report, with the criteria it uses.
TEST_P(VendasEscolaTest, EachMenuCommandOpensItsReport)
{
    nvx::consignment::registraVendasEsc();
    struct {
        const char* entrada;
        const char* titulo;
        const char* visivel;   // a criterion only this kind (or few) shows
        int altura;    // the least height; the layout may need more
    } const casos[] = {{"MnuVdEscRes", "Resumo por Escola", "EdtSecao", 200},
                       {"MnuVdEscSec", "Vendas por Seção", "EdtSecao", 200},
                       {"MnuVdEscPgt", "Vendas por Formas de Pagto", "VendasSite", 200},
                       {"MnuVdEscPer", "Vendas por Período", "VendasSite", 200},
                       {"MnuVdEscAud", "Auditoria por Escola", "Ordem", 200},
                       {"MnuVdEscFxD", "Vendas por Faixa de Desconto", "Resumo", 200},
                       {"MnuVdEscDemo", "Demonstrativo por Escola", "DBSerie", 230},
                       {"MnuVdEscAlunos", "Vendas por Alunos", "PnProdutos", 310},
                       {"MnuVdEscPend", "Detalhado por Escola", "Agrupar", 340},
                       {"MnuVdEscProd", "Vendas por Produtos", "PnProdutos", 310}};
    drv::ScopedUi ui;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        bool aberta = false;
        // The checks run in this callback while the dialog is open; the early return keeps a
        // screen of another type from being dereferenced.
        ui.onModal([&](QDialog& d) {
            auto* f = dynamic_cast<TFrmVendasEsc*>(&d);
            EXPECT_TRUE(f);
            if (!f)
                return 0;
            aberta = true;
            EXPECT_EQ(f->LblProcesso->text(), QString::fromUtf8(c.titulo));
            EXPECT_FALSE(f->findChild<QWidget*>(QString::fromLatin1(c.visivel))->isHidden());
            EXPECT_GE(f->height(), c.altura);
            // In this table the product panel goes with heights from 310 up: it shows for
            // students, detail and products and is hidden for the others.
            EXPECT_EQ(f->PnProdutos->isHidden(), c.altura < 310);
            return 0;
        });
        nvx::core::abreTela(nvx::core::presetDoComando(QStringLiteral("MnuVdEscolaClick"), QString::fromLatin1(c.entrada),
                                                       QDate(2026, 3, 31)),
                            QStringLiteral("MnuVdEscolaClick"));
        // A command that opened nothing would otherwise pass, because the checks in the callback
        // would not run.
        EXPECT_TRUE(aberta);
    }
}

} // namespace

// Google Test runs TEST_P cases through an instantiation of their fixture; BandEdges is a plain
// TEST and needs none.
NVX_INSTANTIATE_DB_TEST(VendasEscolaTest);
