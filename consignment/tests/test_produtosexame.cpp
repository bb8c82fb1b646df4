// The books out on exam or at events: the per-item, grouped and summary lists, the five
// reports read back from their PDF, the spreadsheet read back by another reader, and
// the screen with its variants, messages, e-mail and registration. Both engines.
#include "consignment/planilhaexame.h"
#include "consignment/produtosexame.h"
#include "consignment/registroexame.h"
#include "consignment/tfrmclvexa.h"
#include "consignment/tfrmrlvexa2.h"
#include "consignment/tfrmrlvexa3.h"
#include "consignment/tfrmrlvexa4.h"
#include "consignment/tfrmrlvexa5.h"
#include "consignment/tfrmrrexa.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "mail/tfrmemail.h"
#include "platform/db/query.h"
#include "platform/testing/planilhateste.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using nvx::consignment::CriteriosExame;
using nvx::core::DM;

namespace {

// Fixture with one company branch under test, "001", and six orders. Only three of their lines are
// open consignments of that branch up to 31/03/2026: 3 of 000010 and 4 of 000020 with C00001, and
// 2 of 000010 with C00002. The other lines each break one condition (settled, other branch, event,
// too late), so a lost condition shows up as an extra row or a wrong total.
class ProdutosExameTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        core::principal().vFilial = QStringLiteral("001");
        exec("insert into cliforn (codigo, tipo, nome, contato, telres, telcom, email) values"
             " ('C00001', 'C', 'ANA', 'ANA MARIA', '1111', '2222', 'ana@exemplo.com.br'),"
             " ('C00002', 'C', 'BETO', null, '3333', null, null), ('EV0001', 'C', 'BIENAL', null, null, null, null),"
             " ('ED0001', 'F', 'EDITORA UM', null, null, null, null)");
        // Publisher ED0002 gets no cliforn row here, yet book 000020 is expected in the lists, so
        // a publisher without a record must not drop its books.
        exec("insert into livros (nbook, isbn1, title, author, edition, publisher) values"
             " ('000010', '9788500000010', 'ANATOMIA', 'AUTOR A', '2', 'ED0001'),"
             " ('000020', '9788500000020', 'BIOLOGIA', 'AUTOR B', '1', 'ED0002')");
        // Only 000010 gets a stock row; 000020 goes without one to cover the missing-stock case.
        exec("insert into estoque (nbook, filial, disp, dp) values ('000010', '001', 4, 3)");
        cabecalho(10, "1", "C00001", QDate(2026, 3, 1), 111);
        item(10, "000010", 5, 2, 10, "");
        item(10, "000020", 1, 0, 20, "2"); // settled
        cabecalho(11, "1", "C00002", QDate(2026, 3, 10), 0);
        item(11, "000010", 2, 0, 12, "");
        cabecalho(12, "1", "C00001", QDate(2025, 12, 1), 0);
        item(12, "000020", 4, 0, 20, "");
        // Branch 002: its 9 units must stay out of every result for 001.
        cabecalho(13, "1", "C00001", QDate(2026, 3, 1), 0, "002");
        item(13, "000010", 9, 0, 10, "");
        cabecalho(14, "E", "EV0001", QDate(2026, 3, 2), 0);
        item(14, "000010", 6, 0, 15, "");
        cabecalho(15, "1", "C00001", QDate(2026, 4, 2), 0); // after the end
        item(15, "000010", 1, 0, 10, "");
    }
    void TearDown() override
    {
        core::limpaTelas();
        SistemaTest::TearDown();
    }
    void cabecalho(int nped, const char* op, const char* cliforn, const QDate& data, int nf, const char* filial = "001")
    {
        // The order carries a time of day, although the reports print the date alone. An nf of 0
        // is stored as null, meaning no invoice number.
        exec("insert into ctr (nped, op, cliforn, filial, dtped, nf) values (?, ?, ?, ?, ?, ?)",
             {nped, QString::fromLatin1(op), QString::fromLatin1(cliforn), QString::fromLatin1(filial),
              QDateTime(data, QTime(15, 30)), nf ? QVariant(nf) : QVariant()});
    }
    void item(int nped, const char* nbook, int qtde, int qtbaixa, double prunit, const char* baixa)
    {
        // The open quantity is qtde less qtbaixa, so 5 with 2 gives 3; a filled baixa closes the
        // line whatever is left of it.
        exec("insert into movcli (nped, nbook, qtde, qtbaixa, prunit, shortn, baixa) values (?, ?, ?, ?, ?, 'ED', ?)",
             {nped, QString::fromLatin1(nbook), qtde, qtbaixa, prunit, QString::fromLatin1(baixa)});
    }
    CriteriosExame criterios()
    {
        // The start date, customer, product and publisher stay unset, so a test narrows the list
        // by setting just the field it is about.
        CriteriosExame k;
        k.filial = QStringLiteral("001");
        k.fim = QDate(2026, 3, 31);
        return k;
    }
    // "customer:product:open" of each row.
    static QStringList linhas(db::DataSet& q)
    {
        // Rows are kept in dataset order, so comparisons also check the sort. The walk leaves the
        // dataset past its end; callers must reposition it before reading fields.
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q[QStringLiteral("cliforn")].asString() + QLatin1Char(':') + q[QStringLiteral("nbook")].asString()
                     + QLatin1Char(':') + q[QStringLiteral("qtde")].asString();
        return l;
    }
    QString pdf(core::TFrmModRel& r)
    {
        // Each call overwrites the same file, so the text has to be taken before the next report
        // is exported.
        const QString arquivo = dir_.filePath(QStringLiteral("exame.pdf"));
        EXPECT_TRUE(r.QR.exportPdf(arquivo));
        // simplified() turns the runs of spaces and line breaks of the layout into single spaces,
        // so an expected string can span several columns, or even lines, without depending on
        // exact positions.
        return nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")})
            .simplified();
    }
    // Created anew for each test and deleted with its contents when the fixture object goes.
    QTemporaryDir dir_;
};

TEST_P(ProdutosExameTest, TheListsHoldWhatIsStillOutInThePeriod)
{
    db::Query q;
    CriteriosExame k = criterios();
    // Blank start: everything unsettled up to the end; 5 with 2 settled lists 3.
    consignment::AbreItensExame(q, conn(), k, false);
    // Missing on purpose: the settled line of order 10, branch 002's order 13, the event order 14
    // and order 15 of 2 April.
    EXPECT_EQ(linhas(q), (QStringList{"C00001:000010:3", "C00001:000020:4", "C00002:000010:2"}));
    q.last();
    // The title is joined with the edition: "ANATOMIA" and "2" give "ANATOMIA 2 Ed".
    EXPECT_EQ(q[QStringLiteral("Titulo")].asString(), QStringLiteral("ANATOMIA 2 Ed"));
    q.first();
    // Valor is the unit price, not the 30.0 that the three open units are worth.
    EXPECT_EQ(q[QStringLiteral("Valor")].asFloat(), 10.0);
    EXPECT_EQ(q[QStringLiteral("nf")].asInteger(), 111);
    k.inicio = QDate(2026, 1, 1);
    consignment::AbreItensExame(q, conn(), k, false);
    // Order 12 dates from December 2025, so a start of 1 January removes the four units of 000020.
    EXPECT_EQ(linhas(q), (QStringList{"C00001:000010:3", "C00002:000010:2"}));
    // The event variant lists the sends.
    k = criterios();
    k.evento = true;
    consignment::AbreItensExame(q, conn(), k, false);
    // Only the order with op "E" is listed, and the ordinary consignments disappear: the two
    // variants never mix in these results.
    EXPECT_EQ(linhas(q), QStringList{"EV0001:000010:6"});
    // Grouped by product; a publisher; a product and a customer.
    k = criterios();
    k.porProduto = true;
    // A second line of the same product in order 12, at another price and with no baixa value. It
    // must be merged with the first when grouping, giving 4 + 1 = 5 units.
    exec("insert into movcli (nped, nbook, qtde, qtbaixa, prunit) values (12, '000020', 1, 0, 25)");
    consignment::AbreItensExame(q, conn(), k, true);
    // Grouping also changes the order: product first, then customer, so both holders of 000010
    // stand together.
    EXPECT_EQ(linhas(q), (QStringList{"C00001:000010:3", "C00002:000010:2", "C00001:000020:5"}));
    q.last();
    // The merged row has a single price for lines at 20 and 25, and shows the higher one.
    EXPECT_EQ(q[QStringLiteral("prunit")].asFloat(), 25.0);
    k.editora = QStringLiteral("ED0001");
    consignment::AbreItensExame(q, conn(), k, true);
    EXPECT_EQ(linhas(q), (QStringList{"C00001:000010:3", "C00002:000010:2"}));
    k = criterios();
    k.nbook = QStringLiteral("000010");
    k.cliente = QStringLiteral("C00001");
    // A product together with a customer calls for the grouped list even though porProduto is left
    // unset.
    EXPECT_TRUE(consignment::ListaAgrupada(k));
    consignment::AbreItensExame(q, conn(), k, true);
    EXPECT_EQ(linhas(q), QStringList{"C00001:000010:3"});
    // The summary per customer.
    db::Query r;
    consignment::AbreResumoExame(r, conn(), criterios());
    QStringList resumo;
    for (r.first(); !r.eof(); r.next())
        resumo << r[QStringLiteral("cliforn")].asString() + QLatin1Char(':') + r[QStringLiteral("aberto")].asString();
    // 3 + 4 + 1 = 8 for C00001, counting the line added above; the summary adds up units across
    // products.
    EXPECT_EQ(resumo, (QStringList{"C00001:8", "C00002:2"}));
    // Available stock is disp plus dp, 4 + 3 = 7, returned as text.
    EXPECT_EQ(consignment::EstDisp(conn(), QStringLiteral("000010"), QStringLiteral("001")), QStringLiteral("7"));
    // No stock row for the product gives "0" rather than an empty text.
    EXPECT_EQ(consignment::EstDisp(conn(), QStringLiteral("000020"), QStringLiteral("001")), QStringLiteral("0"));
}

// Checks the text of each report against the seeded rows. Every report lives in its own block, so
// it is destroyed before its dataset is reopened with other criteria. The grand total stays 9
// units and 3 x 10 + 2 x 12 + 4 x 20 = 134,00 in the reports over all customers and products,
// however the rows are grouped.
TEST_P(ProdutosExameTest, EachReportPrintsItsColumnsGroupsAndTotals)
{
    db::Query itens, grupo, resumo;
    CriteriosExame k = criterios();
    consignment::AbreItensExame(itens, conn(), k, false);
    {
        consignment::TFrmRLvExa4 r(itens);
        r.titulo = QStringLiteral("Produtos em Exame até 31/03/26");
        const QString t = pdf(r);
        // The group total belongs to C00001: 3 x 10 + 4 x 20 = 110,00 for 7 units. The row itself
        // shows the unit price, 10,00.
        for (const char* e : {"Produtos em Exame até 31/03/26", "#Livro", "ISBN", "Editora", "Descrição", "Data", "Pedido",
                              "NFiscal", "Qtde", "Preço", "C00001 Nome ANA", "Contato ANA MARIA 1111 2222",
                              "000010 9788500000010 ED ANATOMIA 2 Ed 01/03/26 10 111 3 10,00",
                              "Total do Grupo 7 110,00", "Totais (utilizando preço da nota emitida) 9 134,00"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    }
    {
        // Prints from the same open dataset that the previous report has already walked through,
        // so a report has to start from the first row by itself.
        consignment::TFrmRlvexa2 r(itens);
        r.subtitulo = QStringLiteral("Cliente: C00001 - ANA");
        const QString t = pdf(r);
        for (const char* e : {"Cliente: C00001 - ANA", "Total de livros (Utilizando preço da nota emitida) 9 134,00"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    }
    k.porProduto = true;
    // This report needs the rows sorted by product, since its groups are products; the customer
    // order used above would split 000010 into two groups.
    consignment::AbreItensExame(grupo, conn(), k, true);
    {
        consignment::TFrmRLvExa5 r(grupo);
        const QString t = pdf(r);
        // BETO has no contact and a single telephone, so his line runs straight from name to
        // number to quantity. The group total is 3 x 10 + 2 x 12 = 54,00.
        for (const char* e : {"#Livro 000010 Editora ED Descrição ANATOMIA 2 Ed", "Preço/Qtde", "C00001 ANA ANA MARIA 1111 2222 3",
                              "C00002 BETO 3333 2", "Total do Grupo 5 54,00", "Totais (utilizando preço da nota emitida) 9 134,00"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    }
    k = criterios();
    // With one product chosen, the product and its stock move to the heading and the rows are its
    // customers.
    k.nbook = QStringLiteral("000010");
    consignment::AbreItensExame(grupo, conn(), k, true);
    {
        consignment::TFrmRlvexa3 r(grupo, consignment::EstDisp(conn(), k.nbook, k.filial));
        const QString t = pdf(r);
        // The heading shows one price, 10,00, but the total uses the price of each line: 54,00,
        // where 5 x 10 would give 50,00.
        for (const char* e : {"Livro 000010 - ANATOMIA R$10,00", "Estoque Disponível: 7", "Código Nome Telefone Contato Qtde",
                              "Total de livros (utilizando preço da nota emitida) 5 54,00"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    }
    consignment::AbreResumoExame(resumo, conn(), criterios());
    {
        consignment::TFrmRRExa r(resumo);
        r.titulo = QStringLiteral("Resumo de Produtos em Exame até 31/03/26");
        const QString t = pdf(r);
        // The summary prints just the first telephone, 1111, without the 2222 that the item
        // reports add. Its total of 9 is 7 + 2.
        for (const char* e : {"Resumo de Produtos em Exame até 31/03/26", "Código Nome Contato Telefone Qtde",
                              "C00001 ANA ANA MARIA 1111 7", "Total de livros: 9"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    }
}

TEST_P(ProdutosExameTest, TheSpreadsheetHasItsLayoutAndTheValueOfItsTotal)
{
    CriteriosExame k = criterios();
    k.cliente = QStringLiteral("C00001");
    // Fills the shared DM->LvExame dataset. With C00001 alone there are two data rows, so the
    // sheet has its titles in row 4, data in rows 5 and 6 and the total in row 7.
    consignment::AbreItensExame(DM->LvExame, conn(), k, false);
    const QString arquivo = dir_.filePath(QStringLiteral("exame.xlsx"));
    // An assertion that stops the test, since the checks below have nothing to read without the
    // file.
    ASSERT_TRUE(consignment::GravaPlanilhaExame(DM->LvExame, QStringLiteral("LOJA - Produtos Consignados até 31/03/26"),
                                                QStringLiteral("Cliente: C00001 - ANA"), arquivo));
    const nvx::testing::PlanilhaLida p = nvx::testing::lePlanilhaIndependente(arquivo);
    EXPECT_EQ(p.celulas.value(QStringLiteral("D1")).valor, QStringLiteral("LOJA - Produtos Consignados até 31/03/26"));
    EXPECT_EQ(p.celulas.value(QStringLiteral("D2")).valor, QStringLiteral("Cliente: C00001 - ANA"));
    const QStringList titulos{"#LIVRO", "ISBN", "EDITORA", "DESCRICAO", "DATA", "PEDIDO", "NFISCAL", "QTDE", "VALOR"};
    for (int c = 0; c < 9; ++c) {
        // Builds the cell references A4 to I4 from the column index; c = 3 gives "D4".
        const QString ref = QString(QChar(char16_t(u'A' + c))) + QStringLiteral("4");
        EXPECT_EQ(p.celulas.value(ref).valor, titulos[c]) << ref.toStdString();
        EXPECT_TRUE(p.celulas.value(ref).negrito) << ref.toStdString();
    }
    EXPECT_TRUE(p.celulas.value(QStringLiteral("D1")).negrito);
    // The ISBN must be a text cell: as a number, a spreadsheet could show its 13 digits in
    // scientific notation.
    EXPECT_EQ(p.celulas.value(QStringLiteral("B5")).tipo, QStringLiteral("s"));
    EXPECT_EQ(p.celulas.value(QStringLiteral("B5")).valor, QStringLiteral("9788500000010"));
    EXPECT_EQ(p.celulas.value(QStringLiteral("D5")).valor, QStringLiteral("ANATOMIA 2 Ed"));
    EXPECT_EQ(p.celulas.value(QStringLiteral("H5")).valor, QStringLiteral("3"));
    EXPECT_EQ(p.celulas.value(QStringLiteral("I5")).formato, QStringLiteral("#,##0.00_);(#,##0.00)"));
    // Bold is for headings and totals, so an ordinary data cell is checked for its absence.
    EXPECT_FALSE(p.celulas.value(QStringLiteral("A5")).negrito);
    // 3 x 10 and 4 x 20: the total is the value of the units, not the sum of the prices.
    EXPECT_EQ(p.celulas.value(QStringLiteral("A7")).valor, QStringLiteral("Total:"));
    EXPECT_TRUE(p.celulas.value(QStringLiteral("A7")).negrito);
    EXPECT_EQ(p.celulas.value(QStringLiteral("H7")).valor, QStringLiteral("7"));
    // 3 x 10 + 4 x 20 = 110, while adding up the price column would give 30.
    EXPECT_EQ(p.celulas.value(QStringLiteral("I7")).valor, QStringLiteral("110"));
    EXPECT_TRUE(p.celulas.value(QStringLiteral("I7")).negrito);
    // The folder "nada" does not exist, so the file cannot be written; the failure must come back
    // as false.
    EXPECT_FALSE(consignment::GravaPlanilhaExame(DM->LvExame, {}, {}, dir_.filePath(QStringLiteral("nada/exame.xlsx"))));
}

// Drives the screen through its event variant, its field checks, the e-mail and the spreadsheet.
// The scripted interface records the messages shown along the way, and the last check compares the
// whole list, so an extra, missing or reordered message fails the test.
TEST_P(ProdutosExameTest, TheScreenChecksItsFieldsAndSendsTheItemsOfOneCustomer)
{
    nvx::testing::ScopedUi roteiro;
    consignment::registraExame();
    // The event command turns the screen into its event variant.
    const core::PresetTela preset = core::presetDoComando(QStringLiteral("MnuLvExameClick"), QStringLiteral("MnuLvCgr"), QDate::currentDate());
    QString variante;
    // The handler has to be in place before the screen opens, because abreTela runs it modally. It
    // copies what it needs into variante, as the dialog is not available afterwards; the cast to a
    // reference throws if a different dialog appears.
    roteiro.onModal([&](QDialog& d) {
        auto& f = dynamic_cast<consignment::TFrmCLvExa&>(d);
        variante = f.windowTitle() + QLatin1Char('|') + f.LblCliente->text() + QLatin1Char('|') + f.Resumo->text()
                   + QLatin1Char('|') + f.Ordem->botao(0)->text() + QLatin1Char('|') + QString::number(f.modoEvento());
        return int(ui::mrCancel);
    });
    core::abreTela(preset, QStringLiteral("MnuLvExameClick"));
    EXPECT_EQ(variante, QStringLiteral("Produtos em Congresso/Evento|Congresso|Resumo por Congresso/Evento|Congresso|1"));

    consignment::TFrmCLvExa f;
    EXPECT_TRUE(f.dtInicio->text().isEmpty());
    EXPECT_FALSE(f.dtFim->text().isEmpty());
    EXPECT_FALSE(f.BtnEmail->isEnabled());
    // An impossible date must stop the listing with "Data inválida", the first recorded message.
    f.dtFim->setText(QStringLiteral("32/13/26"));
    f.BtnVis->click();
    f.dtFim->setText(QStringLiteral("31/03/2026"));
    // An incomplete code clears the name instead of leaving an earlier one on screen.
    f.EdtCF->setText(QStringLiteral("C0000"));
    EXPECT_EQ(f.LblCF->text(), QString());
    // The complete code brings up the name and enables the e-mail and spreadsheet buttons, which
    // need one customer.
    f.EdtCF->setText(QStringLiteral("C00002"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("BETO"));
    EXPECT_TRUE(f.BtnEmail->isEnabled() && f.BtnXLS->isEnabled());
    // BETO's only order is of 10 March, so starting on the 20th leaves no rows and gives the
    // second message.
    f.dtInicio->setText(QStringLiteral("20/03/2026"));
    f.BtnVis->click();
    // The start must be blank again: BIOLOGIA comes from the December order and would otherwise be
    // missing from the e-mail checked below.
    f.dtInicio->clear();
    // The e-mail: the customer's items whatever the grouping.
    f.EdtCF->setText(QStringLiteral("C00001"));
    f.Ordem->setCurrentIndex(1);
    QString corpo, descricao, assunto, para;
    // Captures the composed message and cancels, so nothing is sent and no message is added to the
    // recorded texts.
    roteiro.onModal([&](QDialog& d) {
        auto& e = dynamic_cast<mail::TFrmEmail&>(d);
        corpo = e.Body.join(QLatin1Char('\n'));
        descricao = e.LblDescricao->text();
        assunto = e.EdAssunto->text();
        para = e.Emailto->text();
        return int(ui::mrCancel);
    });
    f.BtnEmailClick();
    EXPECT_TRUE(corpo.contains(QStringLiteral("ANATOMIA 2 Ed"))) << corpo.toStdString();
    EXPECT_TRUE(corpo.contains(QStringLiteral("BIOLOGIA 1 Ed"))) << corpo.toStdString();
    // The invoice number shows that the body lists the order lines.
    EXPECT_TRUE(corpo.contains(QStringLiteral("111"))) << corpo.toStdString();
    EXPECT_EQ(descricao, QStringLiteral("Produtos Consignados até 31/03/26"));
    EXPECT_TRUE(assunto.startsWith(QStringLiteral("Produtos Consignados - ")));
    // The recipient is filled in from the customer's own record.
    EXPECT_EQ(para, QStringLiteral("ana@exemplo.com.br"));
    // The spreadsheet of the customer.
    roteiro.answerFile(dir_.filePath(QStringLiteral("cliente")));
    f.BtnXLSClick();
    EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("cliente.xlsx"))));
    f.BtnLimparClick();
    // Clearing goes back to all customers, and the spreadsheet is disabled again because no single
    // customer is chosen.
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Todos os clientes"));
    EXPECT_FALSE(f.BtnXLS->isEnabled());
    EXPECT_EQ(roteiro.texts(), (QStringList{QStringLiteral("Data inválida"),
                                            QStringLiteral("Não existem Produtos com estes critérios"),
                                            QStringLiteral("Planilha gerada com sucesso.")}));
}

// The e-mail reaches a local SMTP stand-in with the customer's items.
TEST_P(ProdutosExameTest, TheEmailCarriesTheItemsOfTheCustomer)
{
    QTemporaryDir pasta, saida;
    nvx::testing::ServidorLocal::preparaRede(pasta.path());
    const QString senha = QStringLiteral("Smtp#Senha-7");
    nvx::testing::ServidorLocal smtp;
    // The server has to start before the company row is written, since that row needs its port. If
    // it fails to start, the test stops here with the server's error output.
    ASSERT_TRUE(smtp.inicia({QStringLiteral("smtp"), QStringLiteral("implicit"), nvx::testing::ServidorLocal::certificados(),
                             saida.path(), QStringLiteral("loja@livraria.com.br"), senha, QStringLiteral("server")}))
        << smtp.erros().toStdString();
    exec("delete from empresa");
    // The row holds the password in protected form while the server was given the plain one, so
    // the login succeeds only if the mail code recovers it.
    exec("insert into empresa (filial, nome, email, servidor, userid, senha, portasmtp, ssl) values"
         " ('001', 'LIVRARIA', 'loja@livraria.com.br', 'localhost', 'loja@livraria.com.br', ?, ?, ?)",
         {Segredo::protege(senha), smtp.porta(), true});
    exec("delete from us");
    exec("insert into us (nome, email) values ('MARIA', '')");
    core::principal().vUsuario = QStringLiteral("MARIA");
    // These datasets were opened before the rows were replaced and still hold the old ones;
    // closing and reopening makes the screens see the new company and user. The casts give the
    // list a common element type.
    for (db::DataSet* t : {static_cast<db::DataSet*>(&DM->Empr), static_cast<db::DataSet*>(&DM->US)}) {
        t->close();
        t->open();
    }
    nvx::testing::ScopedUi roteiro;
    consignment::TFrmCLvExa f;
    f.dtFim->setText(QStringLiteral("31/03/2026"));
    f.EdtCF->setText(QStringLiteral("C00001"));
    // Here the click really sends, unlike the cancelled dialog of the previous test.
    roteiro.onModal([](QDialog& d) {
        dynamic_cast<mail::TFrmEmail&>(d).BtnEmail->click();
        return int(ui::mrOk);
    });
    f.BtnEmail->click();
    EXPECT_EQ(roteiro.texts(), QStringList{QStringLiteral("Email enviado com sucesso.")});
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {nvx::testing::ServidorLocal::script(), QStringLiteral("parse"),
                                                 saida.path() + QStringLiteral("/1.eml")});
    // If the script does not finish within ten seconds, no complete JSON is read and the
    // comparisons below fail.
    p.waitForFinished(10000);
    const QJsonObject r = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QJsonObject h = r[QStringLiteral("headers")].toObject();
    // The subject ends with the company name from the row inserted above.
    EXPECT_EQ(h[QStringLiteral("Subject")].toString(), QStringLiteral("Produtos Consignados - LIVRARIA"));
    EXPECT_EQ(h[QStringLiteral("To")].toString(), QStringLiteral("ana@exemplo.com.br"));
    const QString corpo = r[QStringLiteral("body")].toString();
    for (const char* e : {"ANATOMIA 2 Ed", "BIOLOGIA 1 Ed", "9788500000010", "111"})
        EXPECT_TRUE(corpo.contains(QLatin1String(e))) << e << "\n" << corpo.toStdString();
    // Another customer's name in the body would mean that the customer filter was lost on the way
    // to the e-mail.
    EXPECT_FALSE(corpo.contains(QStringLiteral("BETO")));
    // Empties the installation settings so that values from this test do not carry over to later
    // ones in the same process.
    installSettings().clear();
}

// Parameterised tests run only once instantiated; this line supplies the database engines for
// every TEST_P of the fixture.
NVX_INSTANTIATE_DB_TEST(ProdutosExameTest);

} // namespace
