/*
 * Tests the import of used books from a spreadsheet, from the file to the stock records. A sheet
 * written to a temporary folder is read into a `PlanilhaUsados`, and `ImportacaoUsados` matches
 * its rows with the catalogue and keeps them in AUXPLAN under its own session number. From there
 * `gravaAjuste` turns the rows into products, stock and a movement, or the import is given up and
 * its rows are removed. The last tests take the same path through the screen, with the answers to
 * its dialogs queued beforehand.
 */
#include "catalog/importacaousados.h"
#include "catalog/tfrmimpxlsusados.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "core/principal/contextooperacao.h"
#include "sales/pedido/telapedido.h"
#include "sales/registrovendas.h"
#include "platform/base/utf8.h"
#include "platform/testing/planilhateste.h"
#include "platform/testing/printto.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::catalog::ImportacaoUsados;
using nvx::catalog::PlanilhaUsados;

namespace {

// Row values are matched to these headings by position, so the rows in the tests must keep this
// order. It is also the default heading row of `xlsx`.
const QStringList kColunas{"ISBN",  "TITULO", "AUTOR", "EDITORA", "PRECO_CUSTO", "PRECO_CAPA",
                           "PRECO_VENDA", "ESTANTE", "ENCADERNACAO", "QTDE", "LOCAL"};

class ImpUsadosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The catalogue holds one edition, 000010, tied to publisher ED0001 and speciality LIT.
        // Its STATCD is NULL while the products made by the import get U, and that is how the
        // tests tell them apart.
        SistemaTest::SetUp();
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, NOME_EV) VALUES ('ED0001', 'F', 'EDITORA GLOBO', 'Globo')");
        exec("INSERT INTO ESPEC (CODIGO, NOME, ESTANTE) VALUES ('LIT', 'LITERATURA', 'E1')");
        exec("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, PUBLISHER, SUBJ1, STATCD) "
             "VALUES ('000010', '9788525056009', 'ASSIS', 'DOM CASMURRO', 'ED0001', 'LIT', NULL)");
    }

    // An .xlsx whose rows lie in the range DADOS.
    QString xlsx(const QList<QVariantList>& linhas, const QStringList& colunas = kColunas, bool comDados = true)
    {
        // The counter gives each sheet its own file name, so one test can write several without
        // overwriting the first. With `comDados` false the sheet is written without the named
        // range.
        const QString arquivo = pasta_.filePath(QStringLiteral("usados%1.xlsx").arg(++n_));
        EXPECT_TRUE(nvx::testing::gravaPlanilhaDados(arquivo, colunas, linhas, comDados));
        return arquivo;
    }

    PlanilhaUsados le(const QString& arquivo)
    {
        // EXPECT is used because an ASSERT cannot return from a function that gives back a value.
        // After a failed read the test therefore goes on with whatever `p` holds.
        PlanilhaUsados p;
        QString erro;
        EXPECT_TRUE(nvx::catalog::LePlanilhaUsados(arquivo, p, &erro)) << erro.toStdString();
        return p;
    }

    QVariant coluna(const ImportacaoUsados& imp, int nreg, const char* col)
    {
        // A column name cannot be bound as a parameter, so it is put into the SQL text and must be
        // a literal from the test. `nreg` counts the data rows from 1, and the session keeps rows
        // of other imports out.
        return scalar(QStringLiteral("select %1 from auxplan where sessao = ? and nreg = ?").arg(u8(col)),
                      {imp.sessao(), nreg});
    }

    // The folder and the sheets in it are deleted with the fixture, so a path from `xlsx` is good
    // only within its test.
    QTemporaryDir pasta_;
    int n_ = 0;
};

TEST_P(ImpUsadosTest, ASheetWithoutTheRangeOrTheRequiredColumnsImportsNothing)
{
    PlanilhaUsados p;
    QString erro;
    EXPECT_FALSE(nvx::catalog::LePlanilhaUsados(xlsx({{"1", "T", "A"}}, kColunas, false), p, &erro));
    EXPECT_EQ(erro, u8("O arquivo selecionado não é uma planilha válida ou não foi definida a área DADOS"));
    // This sheet has the range and lacks only QTDE, yet the message names all three required
    // columns. Neither failed read leaves rows in `p`.
    EXPECT_FALSE(nvx::catalog::LePlanilhaUsados(xlsx({{"T", 10.0}}, {"TITULO", "PRECO_VENDA"}), p, &erro));
    EXPECT_EQ(erro, u8("Planilha inválida. Faltam os campos TITULO, PRECO_VENDA ou QTDE"));
    EXPECT_TRUE(p.linhas.isEmpty());
}

TEST_P(ImpUsadosTest, RowsFindTheirEditionPublisherShelfPricesAndBinding)
{
    const PlanilhaUsados p = le(xlsx({
        // The edition by its ISBN-10: publisher and speciality from it.
        {"8525056006", "Dom Casmurro", "Machado de Assis", "", 5.0, 30.0, 20.0, "", "Capa dura", 3.0, "A1"},
        // Nothing found: no code, red.
        {"", "Sem Nada", "", "OUTRA", "", "", 10.0, "", "x", 1.0, ""},
        // Publisher by name and shelf: registrable; prices fall back.
        {"", "Helena", "Machado de Assis", "Globo", "", "", 15.0, "E1", "ESPIRAL", 1.0, ""},
        // A price typed as text that is no number is empty.
        {"", "Iaiá Garcia", "", "GLOBO", "", "", "caro", "LITERATURA", "brochura", 2.0, ""},
    }));
    ImportacaoUsados imp(conn());
    // All four rows are stored, including the one that cannot be registered; `semCadastro` counts
    // that one apart. Rows that can become products carry GERAR in NBOOK, the other has NULL.
    ASSERT_EQ(imp.importa(p), 4);
    EXPECT_EQ(imp.semCadastro(), 1);
    EXPECT_EQ(coluna(imp, 1, "NBOOK").toString(), QStringLiteral("GERAR"));
    // The ISBN-10 8525056006 becomes an ISBN-13: 978 goes in front, the first nine digits stay and
    // the check digit is worked out again, from 6 to 9. That is the number on edition 000010,
    // which then supplies the publisher, the speciality and the author, even though the sheet has
    // a longer author name.
    EXPECT_EQ(coluna(imp, 1, "ISBN").toString(), QStringLiteral("9788525056009"));
    EXPECT_EQ(coluna(imp, 1, "PUBLISHER").toString(), QStringLiteral("ED0001"));
    EXPECT_EQ(coluna(imp, 1, "SUBJ1").toString(), QStringLiteral("LIT"));
    EXPECT_EQ(coluna(imp, 1, "AUTHOR").toString(), QStringLiteral("Assis"));
    EXPECT_EQ(coluna(imp, 1, "BINDING").toString(), QStringLiteral("C"));
    EXPECT_DOUBLE_EQ(coluna(imp, 1, "PRCUSTO").toDouble(), 5.0);
    EXPECT_TRUE(coluna(imp, 2, "NBOOK").isNull());
    // The binding text "x" matches nothing and gives NULL, while "Capa dura", "ESPIRAL" and
    // "brochura" give C, S and P, whatever their case.
    EXPECT_TRUE(coluna(imp, 2, "BINDING").isNull());
    EXPECT_EQ(coluna(imp, 3, "NBOOK").toString(), QStringLiteral("GERAR"));
    EXPECT_EQ(coluna(imp, 3, "BINDING").toString(), QStringLiteral("S"));
    // Only the sale price of 15 was filled in for this row, and both the cover price and the cost
    // take it over. Row 1 shows that a cost given in the sheet, 5, is kept.
    EXPECT_DOUBLE_EQ(coluna(imp, 3, "PRECO").toDouble(), 15.0);
    EXPECT_DOUBLE_EQ(coluna(imp, 3, "PRCUSTO").toDouble(), 15.0);
    EXPECT_EQ(coluna(imp, 4, "BINDING").toString(), QStringLiteral("P"));
    EXPECT_DOUBLE_EQ(coluna(imp, 4, "PR_MKT").toDouble(), 0.0);
}

TEST_P(ImpUsadosTest, AdjustmentModeEntersStockUnderOneHeaderAndRegistersEachCopy)
{
    const PlanilhaUsados p = le(xlsx({
        {"9788525056009", "Dom Casmurro", "machado de assis", "", "", "", 20.0, "", "", 3.0, "A1"},
        {"", "Helena", "", "Globo", "", "", 12.5, "E1", "", 1.0, "B2"},
        {"", "Sem Nada", "", "", "", "", 10.0, "", "", 1.0, ""},
    }));
    ImportacaoUsados imp(conn());
    imp.importa(p);
    const auto g = imp.gravaAjuste();
    // The third row has neither publisher nor shelf and is passed over. The value is quantity
    // times sale price, 3 x 20 + 1 x 12.5 = 72.5, and the header has to carry the same sum.
    EXPECT_EQ(g.produtos, 2);
    EXPECT_DOUBLE_EQ(g.valor, 72.5);
    EXPECT_EQ(conta("select count(*) from ctr where op = 'G' and es = 'E' and obs = ?", {u8("INCLUSÃO DE USADOS VIA PLANILHA")}), 1);
    EXPECT_DOUBLE_EQ(scalar("select vlped from ctr where nped = ?", {g.nped}).toDouble(), 72.5);
    EXPECT_EQ(conta("select count(*) from movfil where nped = ?", {g.nped}), 2);
    EXPECT_EQ(conta("select count(*) from livros where statcd = 'U' and tpprod = 'L' and ativo = ?", {true}), 2);
    // A sheet row makes one product whatever its quantity, so there are two products with 3 + 1 =
    // 4 copies in stock.
    EXPECT_EQ(conta("select sum(disp) from estoque e join livros l on l.nbook = e.nbook where l.statcd = 'U'"), 4);
    EXPECT_EQ(conta("select count(*) from cad_ev where ativo = ?", {true}), 2);
    // Two products now have this ISBN, the edition and the used one, but only the used one is in
    // CAD_EV, so the join finds a single row. The author comes from the sheet with its initials
    // raised, not from the edition.
    EXPECT_EQ(scalar("select c.autor from cad_ev c join livros l on l.nbook = c.nbook where l.isbn1 = '9788525056009'")
                  .toString(),
              QStringLiteral("Machado De Assis"));
    EXPECT_EQ(scalar("select c.editora from cad_ev c join livros l on l.nbook = c.nbook where l.title = 'Helena'").toString(),
              QStringLiteral("Globo"));
    EXPECT_EQ(scalar("select locest from estoque e join livros l on l.nbook = e.nbook where l.title = 'Helena'").toString(),
              QStringLiteral("B2"));
    // The marketplace numbers come from their counter, one each.
    EXPECT_EQ(conta("select count(distinct cod_ev) from cad_ev"), 2);
    // The row that could not be registered is cleared too, so a finished save leaves nothing to
    // try again.
    EXPECT_EQ(conta("select count(*) from auxplan"), 0);
    // The edition itself is untouched.
    EXPECT_TRUE(scalar("select statcd from livros where nbook = '000010'").isNull());
}

TEST_P(ImpUsadosTest, AFailureWhileSavingLeavesNothingOfTheRun)
{
    const PlanilhaUsados p = le(xlsx({{"9788525056009", "Dom Casmurro", "", "", "", "", 20.0, "", "", 3.0, ""}}));
    ImportacaoUsados imp(conn());
    imp.importa(p);
    // Taking MOVFIL away makes the save fail partway, at the movement items. The table gets its
    // name back before the checks, as the second save at the end needs it.
    exec("ALTER TABLE MOVFIL RENAME TO MOVFIL_FORA");
    EXPECT_FALSE(erroDe([&] { imp.gravaAjuste(); }).isEmpty());
    exec("ALTER TABLE MOVFIL_FORA RENAME TO MOVFIL");
    // The one book left is the edition from `SetUp`; products, header and stock written before the
    // failure must all be gone.
    EXPECT_EQ(conta("select count(*) from livros"), 1);
    EXPECT_EQ(conta("select count(*) from cad_ev"), 0);
    EXPECT_EQ(conta("select count(*) from ctr"), 0);
    EXPECT_EQ(conta("select count(*) from estoque"), 0);
    // The rows wait to be saved again.
    EXPECT_EQ(conta("select count(*) from auxplan where sessao = ?", {imp.sessao()}), 1);
    EXPECT_EQ(imp.gravaAjuste().produtos, 1);
}

TEST_P(ImpUsadosTest, TwoImportsAtOnceKeepToTheirOwnRows)
{
    const PlanilhaUsados p = le(xlsx({{"9788525056009", "Dom Casmurro", "", "", "", "", 20.0, "", "", 1.0, ""}}));
    ImportacaoUsados a(conn());
    // The other workstation, on a connection of its own.
    nvx::db::Connection outra;
    // The second connection opens the same database and schema, so both imports share AUXPLAN and
    // only the session number keeps their rows apart. `outra` is declared before `b` and therefore
    // outlives it.
    outra.open(tempDb().params());
    outra.setSchema(conn().schema());
    ImportacaoUsados b(outra);
    EXPECT_NE(a.sessao(), b.sessao());
    a.importa(p);
    b.importa(p);
    // Each import keeps note of the products created during its run, so that giving it up can
    // remove them. Here 000010 is put down to A and 000099 to B.
    a.registraCriado(QStringLiteral("000010"));
    exec("INSERT INTO LIVROS (NBOOK, TITLE) VALUES ('000099', 'DE B')");
    b.registraCriado(QStringLiteral("000099"));
    // A is abandoned: its product goes unless in use, B's rows and product stay.
    exec("INSERT INTO MOVCLI (NPED, NBOOK, QTDE) VALUES (1, '000010', 1)");
    a.encerra();
    EXPECT_EQ(conta("select count(*) from auxplan where sessao = ?", {a.sessao()}), 0);
    EXPECT_EQ(conta("select count(*) from auxplan where sessao = ?", {b.sessao()}), 1);
    // Both products remain, for different reasons: 000010 is used by the MOVCLI item, and 000099
    // was noted by B, which is still running.
    EXPECT_EQ(conta("select count(*) from livros where nbook in ('000010', '000099')"), 2);
    EXPECT_EQ(b.gravaAjuste().produtos, 1);
}

TEST_P(ImpUsadosTest, AnXlsSheetAndTheModelAreRead)
{
    const QString xls = pasta_.filePath(QStringLiteral("usados.xls"));
    QProcess py;
    // The .xls is made with Python's xlwt, which has no call for defined names. The script wraps
    // an internal method of the library to append a record with the name DADOS. The data is on the
    // second sheet, so reading the first sheet alone would not find it.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, struct, xlwt\n"
                             "orig = xlwt.Workbook._Workbook__all_links_rec\n"
                             "def links(self):\n"
                             "    rgce = struct.pack('<BHHHHH', 0x3B, 1, 0, 1, 0, 2)\n"
                             "    d = struct.pack('<HBBHHHBBBB', 0, 0, 5, len(rgce), 0, 0, 0, 0, 0, 0) + b'\\x00DADOS' + rgce\n"
                             "    return orig(self) + struct.pack('<HH', 0x18, len(d)) + d\n"
                             "xlwt.Workbook._Workbook__all_links_rec = links\n"
                             "wb = xlwt.Workbook(encoding='utf-8')\n"
                             "wb.add_sheet('Capa').write(0, 0, 'capa')\n"
                             "ws = wb.add_sheet('Plan1')\n"
                             "for c, v in enumerate(['TITULO', 'PRECO_VENDA', 'QTDE']): ws.write(0, c, v)\n"
                             "ws.write(1, 0, 'Memórias'); ws.write(1, 1, 25.5); ws.write(1, 2, 2)\n"
                             "ws.write(3, 2, xlwt.Formula(\"'Plan1'!A1\"))\n"
                             "wb.save(sys.argv[1])\n"),
              xls});
    py.waitForFinished(30000);
    // The script ends with an error when xlwt cannot be imported. The skip leaves the whole test,
    // so the check of the model below does not run either.
    if (py.exitCode() != 0)
        GTEST_SKIP() << "xlwt is not installed";
    const PlanilhaUsados p = le(xls);
    ASSERT_EQ(p.linhas.size(), 1);
    EXPECT_EQ(p.texto(0, "TITULO"), u8("Memórias"));
    EXPECT_DOUBLE_EQ(p.numero(0, "PRECO_VENDA"), 25.5);

    const QString modelo = pasta_.filePath(QStringLiteral("modelo.xlsx"));
    ASSERT_TRUE(nvx::catalog::GravaModeloUsados(modelo));
    QList<nvx::sheet::LinhaPlanilha> linhas;
    ASSERT_TRUE(nvx::sheet::LeitorPlanilha::le(modelo, QString(), linhas));
    ASSERT_FALSE(linhas.isEmpty());
    // The model offers 17 columns, more than the 11 used in these tests, with CONSERVACAO last at
    // index 16.
    EXPECT_EQ(linhas[0].size(), 17);
    EXPECT_EQ(linhas[0].value(16).toString(), QStringLiteral("CONSERVACAO"));
}

TEST_P(ImpUsadosTest, TheScreenImportsSavesInAdjustmentModeOrLeavesNothingBehind)
{
    namespace drv = nvx::testing;
    drv::ensureApplication();
    const QString arquivo = xlsx({
        {"9788525056009", "Dom Casmurro", "", "", "", "", 20.0, "", "", 2.0, ""},
        {"", "Sem Nada", "", "", "", "", 10.0, "", "", 1.0, ""},
        {"", "Helena", "", "Globo", "", "", 12.5, "E1", "", 1.0, ""},
    });
    {
        // Abandoned after importing: nothing of it stays.
        nvx::catalog::TFrmImpXLSUsados f;
        // File choice and answers are queued before `showModal`, because the handler runs inside
        // it and the questions come up while it clicks. The block ends this script before the
        // second run sets up its own.
        nvx::testing::ScopedUi ui;
        ui.answerFile(arquivo);
        ui.answer(nvx::ui::Yes);
        ui.onModal([&](QDialog&) {
            drv::click(f, QStringLiteral("BtnSelArq"));
            EXPECT_EQ(f.Total->text(), QStringLiteral("Total: 3"));
            drv::click(f, QStringLiteral("BtnImpXLS"));
            EXPECT_EQ(nvx::core::DM->AuxPlan.recordCount(), 3);
            EXPECT_EQ(f.NaoCad->text(), u8("Sem Cadastro: 1"));
            drv::click(f, QStringLiteral("BtnSair"));
            return -1;
        });
        f.showModal();
        EXPECT_EQ(ui.texts(), QStringList{u8("Deseja abandonar os dados e sair?")});
    }
    EXPECT_EQ(conta("select count(*) from auxplan"), 0);

    nvx::catalog::TFrmImpXLSUsados f;
    nvx::testing::ScopedUi ui;
    ui.answerFile(arquivo);
    ui.answer(nvx::ui::Yes); // the row without code goes
    ui.answer(nvx::ui::Yes); // saving without the rows that cannot be registered, twice
    ui.answer(nvx::ui::Yes);
    ui.onModal([&](QDialog&) {
        drv::click(f, QStringLiteral("BtnSelArq"));
        drv::click(f, QStringLiteral("BtnImpXLS"));
        EXPECT_TRUE(nvx::core::DM->AuxPlan.locate(QStringLiteral("TITULO"), QStringLiteral("Helena")));
        drv::click(f, QStringLiteral("BtnExcluir"));
        // The row deleted is Helena, so Dom Casmurro and the row that cannot be registered are
        // left. That second row is why saving asks its question, and why only one product is made
        // at the end.
        EXPECT_EQ(nvx::core::DM->AuxPlan.recordCount(), 2);
        // A purchase needs its supplier.
        f.TpCompra->setChecked(true);
        // The purchase stops for lack of a supplier and keeps the rows, so the same import can
        // then be saved as an adjustment. Each of the two clicks uses up one of the queued
        // answers.
        drv::click(f, QStringLiteral("BtnImp"));
        f.TpAjEst->setChecked(true);
        drv::click(f, QStringLiteral("BtnImp"));
        return -1;
    });
    // The handler returns -1 but `showModal` gives `mrOk`, so the result is the one set by the
    // screen when the save succeeds.
    EXPECT_EQ(f.showModal(), int(nvx::ui::mrOk));
    EXPECT_TRUE(ui.texts().contains(u8("Cadastre ou selecione o fornecedor para continuar")));
    EXPECT_EQ(conta("select count(*) from livros where statcd = 'U'"), 1);
    EXPECT_EQ(conta("select count(*) from cad_ev where ativo = ?", {true}), 1);
    EXPECT_EQ(conta("select count(*) from auxplan"), 0);
}

// A purchase opens the order screen on the supplier with the imported items added up
// in its header; leaving it unsaved keeps the import, and while another order screen
// is open nothing reaches the order buffers.
TEST_P(ImpUsadosTest, APurchaseOpensTheOrderScreenOnTheImportedItems)
{
    namespace drv = nvx::testing;
    drv::ensureApplication();
    nvx::sales::registraTelas();
    // The state is filled in so that the order header has a UF to show, checked as SP at the end.
    exec("UPDATE CLIFORN SET ESTADO = 'SP' WHERE CODIGO = 'ED0001'");
    dm_->AbreTabelasAuxiliares();
    const QString arquivo = xlsx({{"9788525056009", "Dom Casmurro", "", "", "", "", 20.0, "", "", 2.0, ""}});
    const auto compra = [&](nvx::catalog::TFrmImpXLSUsados& f) {
        drv::click(f, QStringLiteral("BtnSelArq"));
        drv::click(f, QStringLiteral("BtnImpXLS"));
        f.TpCompra->setChecked(true);
        // The supplier is set directly on the screen's field, in place of choosing it by hand.
        f.vFornecedor = QStringLiteral("ED0001");
        drv::click(f, QStringLiteral("BtnImp"));
    };
    {
        nvx::catalog::TFrmImpXLSUsados f;
        nvx::testing::ScopedUi ui;
        ui.answerFile(arquivo);
        // This order screen only has to exist for the purchase to be refused. It is gone at the
        // end of the block, so the second half can open its own.
        const auto outra = nvx::sales::CriaTelaPedido();
        ASSERT_TRUE(outra);
        ui.onModal([&](QDialog&) {
            compra(f);
            EXPECT_FALSE(nvx::core::DM->AuxPed.active() && !nvx::core::DM->AuxPed.isEmpty());
            drv::click(f, QStringLiteral("BtnSair"));
            return -1;
        });
        ui.answer(nvx::ui::Yes); // abandoning the import
        f.showModal();
        EXPECT_TRUE(ui.texts().contains(u8("Já existe um atendimento aberto. Feche-o antes de iniciar outro.")));
    }

    nvx::catalog::TFrmImpXLSUsados f;
    nvx::testing::ScopedUi ui;
    ui.answerFile(arquivo);
    QString naTela;
    // The handlers serve the dialogs in the order they open: this one the import screen, the next
    // the order screen, which opens during the BtnImp click inside `compra`. When `compra`
    // returns, the order has already been left unsaved, so the count checks that the import
    // survived it.
    ui.onModal([&](QDialog&) {
        compra(f);
        EXPECT_GT(conta("select count(*) from auxplan"), 0); // not saved: the import stays
        drv::click(f, QStringLiteral("BtnSair"));
        return -1;
    });
    ui.onModal([&](QDialog& d) {
        nvx::db::DataSet& c = nvx::core::DM->AuxCtr;
        nvx::db::DataSet& i = nvx::core::DM->AuxPed;
        // What the order screen shows is collected while it is open and compared after both have
        // closed. If it never opens, `naTela` stays empty and the last check fails.
        naTela = d.objectName() + QLatin1Char(' ') + nvx::core::contexto().Op + QLatin1Char(' ') +
                 c[QStringLiteral("CLIFORN")].asString() + QLatin1Char(' ') + c[QStringLiteral("UF")].asString() +
                 QStringLiteral(" itens %1 qtde %2").arg(i.recordCount()).arg(c[QStringLiteral("QTDE")].asInteger());
        i.first();
        // There is a single item, so the header total must equal that item's value.
        EXPECT_DOUBLE_EQ(c[QStringLiteral("TOTALLIQ")].asFloat(), i[QStringLiteral("VALOR")].asFloat());
        ui.answer(nvx::ui::Yes); // "Abandonar esta operação sem gravar?"
        drv::click(d, QStringLiteral("BtnSair"));
        return -1;
    });
    ui.answer(nvx::ui::Yes); // abandoning the import
    f.showModal();
    EXPECT_EQ(naTela, QStringLiteral("FrmPed Compra ED0001 SP itens 1 qtde 2"));
}

// This runs all the tests above for the database parameters given by the macro; without it the
// TEST_P bodies would not be executed.
NVX_INSTANTIATE_DB_TEST(ImpUsadosTest);

} // namespace
