/*
 * Checks the invoice selection, the printed reports and the filter screen against the shared
 * fiscal month. The selection tests compare ordered lists of invoice and CFOP, so a wrong sort
 * order fails as well as a wrong filter. The report tests export a PDF and look for its texts in
 * sequence. The screen tests queue a handler for the dialog first and then open it by its menu
 * command, since the handler runs while the dialog is modal.
 */
#include "core/forms/gruporadio.h"
#include "core/principal/comandostelas.h"
#include "fiscal_export/reports/relatoriofiscal.h"
#include "fiscal_export/reports/tests/mesfiscalteste.h"
#include "fiscal_export/reports/tfrmrelcfop.h"
#include "fiscal_export/reports/tfrmrelfisc.h"
#include "fiscal_export/reports/tfrmrelnfes.h"
#include "fiscal_export/reports/tfrmrelnfvd.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using namespace nvx::fiscal_export::reports;
namespace rt = nvx::report::testing;

// Adds default criteria and two readers, one for selected rows and one for printed text, to the
// shared month.
class RelFiscTest : public teste::MesFiscalTest {
protected:
    // The operation is preset to "2" for all kinds, so the "O" case needs no setup of its own;
    // party, order and document type keep their defaults.
    CriteriosRelFisc criterios(const char* tipo)
    {
        CriteriosRelFisc c;
        c.tipoRel = QString::fromLatin1(tipo);
        c.inicio = QDate(2026, 3, 1);
        c.fim = QDate(2026, 3, 31);
        c.filial = QStringLiteral("001");
        c.ufEmpresa = QStringLiteral("SP");
        c.op = QStringLiteral("2");
        return c;
    }
    // Each row as "invoice/CFOP".
    QStringList notas(const CriteriosRelFisc& c)
    {
        QStringList r;
        for (const LinhaRelFisc& l : SelecionaNotasFiscais(conn(), c))
            r << QStringLiteral("%1/%2").arg(l.nf).arg(l.codfiscal);
        return r;
    }
    // Successive calls overwrite the same file. That works because the text is read back before
    // the next export.
    QString pdf(TFrmRelNotas& rel)
    {
        const QString arquivo = dir_.filePath(QStringLiteral("rel.pdf"));
        EXPECT_TRUE(rel.QR.exportPdf(arquivo));
        return rt::simplified(rt::pdfPages(arquivo).join(QString()));
    }
    QTemporaryDir dir_;
};

// Runs the kinds against the same invoices. The plain lists come back by invoice number, "O", "T",
// "C" and "Cp" by CFOP, and "V" by state.
TEST_P(RelFiscTest, EachKindSelectsItsInvoices)
{
    struct Caso {
        const char* tipo;
        ParteRelFisc parte;
        QStringList esperado;
    };
    // Kind "S" still lists 104, which is cancelled, while "N" lists nothing else. With the party
    // set to Cliente, 511 (supplier) and 601 (branch) drop out, but the loose invoice 109 stays.
    const Caso casos[] = {
        {"E", ParteRelFisc::Todos, {"501/1102"}},
        {"S", ParteRelFisc::Todos, {"101/5102", "102/6102", "103/6110", "104/5102", "109/5949", "511/5152", "601/5152"}},
        {"S", ParteRelFisc::Cliente, {"101/5102", "102/6102", "103/6110", "104/5102", "109/5949"}},
        {"S", ParteRelFisc::Filial, {"601/5152"}},
        {"NE", ParteRelFisc::Todos, {"101/5102", "102/6102", "103/6110", "104/5102", "109/5949", "511/5152", "601/5152"}},
        {"N", ParteRelFisc::Todos, {"104/5102"}},
        // A sale also lists the Manaus free-zone CFOP.
        {"O", ParteRelFisc::Todos, {"101/5102", "104/5102", "102/6102", "103/6110"}},
        {"T", ParteRelFisc::Todos, {"501/1102", "101/5102", "104/5102", "511/5152", "601/5152", "109/5949", "102/6102", "103/6110"}},
        {"C", ParteRelFisc::Cliente, {"101/5102", "104/5102", "102/6102", "103/6110"}},
        {"Cp", ParteRelFisc::Fornecedor, {"501/1102"}},
        {"V", ParteRelFisc::Cliente, {"103/6110", "102/6102", "101/5102", "104/5102"}},
    };
    for (const Caso& k : casos) {
        // Names the failing case by kind and party number, as the loop shares one expectation.
        SCOPED_TRACE(std::string(k.tipo) + " " + std::to_string(int(k.parte)));
        CriteriosRelFisc c = criterios(k.tipo);
        c.parte = k.parte;
        EXPECT_EQ(notas(c), k.esperado);
    }
    // A party code narrows the seven exits to the single invoice of C00003.
    CriteriosRelFisc c = criterios("S");
    c.cliforn = QStringLiteral("C00003");
    c.parte = ParteRelFisc::Cliente;
    EXPECT_EQ(notas(c), QStringList{QStringLiteral("102/6102")});
    // Criteria are built anew so that the party filter above does not carry over.
    c = criterios("S");
    c.ordem = OrdemRelFisc::Alfabetica;
    // By company name: the branch without one first, the supplier last.
    EXPECT_EQ(notas(c).first(), QStringLiteral("601/5152"));
    EXPECT_EQ(notas(c).at(1), QStringLiteral("102/6102"));
    EXPECT_EQ(notas(c).last(), QStringLiteral("511/5152"));
}

// Both sales carry substitution. For 101, within SP, ICMS and substitution base are expected as
// zero although 18 and 50 were stored; 102, sold to RJ, keeps its 22.80 and 7.
TEST_P(RelFiscTest, InStateSubstitutionShowsNoIcmsAndInterstateKeepsIt)
{
    const std::vector<LinhaRelFisc> l = SelecionaNotasFiscais(conn(), criterios("V"));
    const auto de = [&](int nf) {
        for (const LinhaRelFisc& x : l)
            if (x.nf == nf)
                return x;
        // A missing invoice gives an empty row, whose zero amounts would satisfy the first two
        // checks on 101. The registration number checked last shows that the row was really found.
        return LinhaRelFisc{};
    };
    EXPECT_EQ(de(101).impicms, nvx::Currency());
    EXPECT_EQ(de(101).baseicmsst, nvx::Currency());
    EXPECT_EQ(de(102).impicms, nvx::Currency::fromDouble(22.8));
    EXPECT_EQ(de(102).impicmsst, nvx::Currency::fromUnits(7));
    EXPECT_EQ(de(102).inscr, QStringLiteral("789"));
    EXPECT_EQ(de(101).inscr, QStringLiteral("123456"));
}

// The code decides which party letter goes with an operation. An empty letter is a valid answer,
// expected here for B, C, G and H.
TEST_P(RelFiscTest, OperationCodesOfAllParties)
{
    struct {
        const char* op;
        const char* letra;
    } const casos[] = {{"1", "C"}, {"4", "C"}, {"D", "C"}, {"L", "C"}, {"5", "F"}, {"8", "F"}, {"M", "F"},
                       {"B", ""},  {"C", ""},  {"G", ""},  {"H", ""},  {"9", "X"}, {"X", "X"}};
    for (const auto& k : casos)
        EXPECT_EQ(ParteDaOperacao(QString::fromLatin1(k.op)), QString::fromLatin1(k.letra)) << k.op;
}

// Goods add up to 100 + 190 + 300 + 30 + 100 + 100 = 820 and invoices to 110 + 197 + 300 + 30 +
// 100 + 100 = 837. Invoice 104 with its 50 stands apart under "Canceladas", and "Qtde" counts the
// other six.
TEST_P(RelFiscTest, ListTotalsLeaveTheCancelledOut)
{
    TFrmRelNFES rel(SelecionaNotasFiscais(conn(), criterios("S")));
    rel.Tit = QStringLiteral("Notas Fiscais - Saída: 01/03/2026 a 31/03/2026");
    rt::expectInOrder(pdf(rel), {QStringLiteral("Notas Fiscais - Saída: 01/03/2026 a 31/03/2026"),
                                 QStringLiteral("Data Emissão Número Série Tipo Vl Produtos Frete Base ICMS Valor ICMS Base ST Valor ST Valor IPI Valor NF"),
                                 QStringLiteral("05/03/2026 05/03/2026 101 1 NE 100,00 10,00 0,00 0,00 0,00 0,00 0,00 110,00"),
                                 QStringLiteral("Nat Op: NATUREZA 5102 Raz Social: C00001 CLIENTE SP LTDA CNPJ/CPF: 11.111.111/0001-11 UF: SP"),
                                 QStringLiteral("104 1 NE CANCELADA 50,00"),
                                 QStringLiteral("Raz Social: 002 FILIAL DOIS"),
                                 QStringLiteral("Canceladas: 1 50,00"), QStringLiteral("Qtde: 6"),
                                 QStringLiteral("Totais: 820,00 10,00 190,00 22,80 70,00 7,00 0,00 837,00")});
}

TEST_P(RelFiscTest, GroupsCloseWithTheirLabelsAndTheSummaryPrintsOnlyThem)
{
    // The name lookup answers for AM alone, which covers both label forms: "AM - AMAZONAS" with a
    // name and a bare "RJ" without one.
    TFrmRelNFVd vd(SelecionaNotasFiscais(conn(), criterios("V")), QStringLiteral("V"), [](const QString& uf) {
        return uf == QLatin1String("AM") ? QStringLiteral("AMAZONAS") : QString();
    });
    const QString porEstado = pdf(vd);
    // SP shows 100,00 from invoice 101; the cancelled 104 of the same state is counted but not
    // added.
    rt::expectInOrder(porEstado, {QStringLiteral("AM - AMAZONAS 300,00"), QStringLiteral("RJ 190,00"),
                                  QStringLiteral("SP 100,00"), QStringLiteral("Canceladas: 1")});

    CriteriosRelFisc c = criterios("C");
    c.parte = ParteRelFisc::Cliente;
    TFrmRelCFOP cfop(SelecionaNotasFiscais(conn(), c));
    // Has to be called before the export, as it turns the report into its summary form.
    cfop.LimpaRelCFOP(QStringLiteral("Resumo - Vendas por CFOP"));
    const QString resumo = pdf(cfop);
    rt::expectInOrder(resumo, {QStringLiteral("Resumo - Vendas por CFOP"),
                               QStringLiteral("5102 NATUREZA 5102 NO ESTADO 100,00 10,00"), QStringLiteral("Canceladas: 1"),
                               QStringLiteral("6102 NATUREZA 6102 FORA DO ESTADO 190,00"), QStringLiteral("Canceladas: 0"),
                               QStringLiteral("6110 VENDA ZONA FRANCA DE MANAUS 300,00"), QStringLiteral("Canceladas: 0")});
    // Headings of the invoice detail must be gone, which shows that the summary prints group lines
    // without the invoices.
    EXPECT_FALSE(resumo.contains(QStringLiteral("Nat Op:")));
    EXPECT_FALSE(resumo.contains(QStringLiteral("Emissão")));
}

// Walks through one opening of the screen by operation. The steps depend on each other, as fields
// keep their values from one click to the next.
TEST_P(RelFiscTest, TheScreenFollowsItsCommandPresets)
{
    nvx::testing::ScopedUi ui;
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmRelFisc&>(d);
        EXPECT_EQ(f.vTipoRel, QStringLiteral("O"));
        EXPECT_EQ(f.LblProcesso->text(), QStringLiteral("Notas Fiscais por Operação"));
        EXPECT_TRUE(f.OP->isVisibleTo(&f));
        EXPECT_FALSE(f.Resumo->isVisibleTo(&f));
        EXPECT_FALSE(f.DBCF->isVisibleTo(&f));
        // A real click is needed: the screen listens to the button group's idClicked, which
        // programmatic selection does not emit.
        f.OD->botao(1)->click();
        EXPECT_EQ(f.TitCF->text(), QStringLiteral("Fornec"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("Todos os fornecedores"));
        EXPECT_TRUE(f.DBCF->isVisibleTo(&f));
        // Six characters are enough to start the lookup, so the name appears without leaving the
        // field.
        f.DBCF->setText(QStringLiteral("F00001"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("EDITORA"));
        // Changing the order goes through the same handler as changing the party, which empties
        // the code.
        f.Ordem->botao(2)->click();
        EXPECT_TRUE(f.DBCF->text().isEmpty());
        f.OD->botao(3)->click();
        f.OP->setCurrentIndex(f.OP->findText(QStringLiteral("2")));
        EXPECT_EQ(f.LblOP->text(), QStringLiteral("VENDA"));
        f.EdtInicio->setText(QStringLiteral("xx"));
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Data inválida."));
        f.EdtInicio->setText(QStringLiteral("01/03/2026"));
        f.EdtFim->setText(QStringLiteral("31/03/2026"));
        // The preview is a second dialog opened inside the first, so its handler must be queued
        // before the click.
        ui.onModal([](QDialog&) { return -1; });  // the report's preview
        f.BtnVis->click();
        // Shrinks the period to 1 March, a day without invoices, to reach the message for an empty
        // result.
        f.EdtFim->setText(QStringLiteral("01/03/2026"));
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem notas fiscais com estes critérios"));
        return -1;
    });
    nvx::core::abreTela(nvx::core::presetDoComando(QStringLiteral("RelFisc"), QStringLiteral("MnuNFOp"), QDate::currentDate()),
                        QStringLiteral("RelFisc"));
    // An empty queue proves that both handlers ran; without this check a dialog that failed to
    // open would go unnoticed.
    EXPECT_TRUE(ui.pending().isEmpty());
}

// The preset selects customers and disables the choice, so sales cannot be listed for suppliers by
// mistake.
TEST_P(RelFiscTest, SalesByCfopFixTheCustomerSide)
{
    nvx::testing::ScopedUi ui;
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmRelFisc&>(d);
        EXPECT_EQ(f.OD->currentIndex(), 0);
        EXPECT_FALSE(f.OD->isEnabled());
        EXPECT_EQ(f.TitCF->text(), QStringLiteral("Cliente"));
        return -1;
    });
    nvx::core::abreTela(nvx::core::presetDoComando(QStringLiteral("RelFisc"), QStringLiteral("MnuVdaCFOP"), QDate::currentDate()),
                        QStringLiteral("RelFisc"));
}

NVX_INSTANTIATE_DB_TEST(RelFiscTest);

} // namespace
