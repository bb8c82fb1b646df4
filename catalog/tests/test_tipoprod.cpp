/*
 * Drives the product type screen through its buttons and fields and checks the outcome in the
 * messages recorded by ScopedUi, in the controls and in the rows read back by SQL. The fixture
 * seeds one company in state SP and one section and points the base folder at a temporary
 * directory; the tests then insert types and open the screen. Screen and tests share the dataset
 * DM->Tipo_Produto, so a locate made by a test selects the record the buttons act on. Table
 * updates are fetched from a local FTP server whose folder the tests fill.
 */
#include "catalog/registrocatalogo.h"
#include "catalog/tabelasimpostos.h"
#include "catalog/tfrmcadprod.h"
#include "catalog/tfrmcadtipoprod.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/db/query.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QComboBox>
#include <QDialog>
#include <QToolButton>
#include <QStackedWidget>
#include <QLocale>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::catalog::TFrmCadTipoProd;
using nvx::core::DM;
using nvx::testing::ScopedUi;
using nvx::testing::ServidorLocal;
namespace drv = nvx::testing;

namespace {

// Given to the local server and to the client's settings alike, so that both sides agree on the
// login.
const QString kSenha = QStringLiteral("Ftp#Senha-9");

// What SetUp changes outside the database, the base folder, is put back in TearDown, because the
// object holding it outlives a single test.
class TipoProdTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // ESTADO decides which state file the table update reads, here IBPT_SP.TXT. CRT 3 is the
        // regime in which the screen works with CST codes; one test switches it to 1 to get the
        // CSOSN.
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, ESTADO, CRT) VALUES ('001', 'SP', 3)"));
        // Reopened so that the dataset holds the row just inserted by plain SQL.
        DM->Empr.close();
        DM->Empr.open();
        exec(QStringLiteral("INSERT INTO SECAO (CODIGO, NOME) VALUES ('1', 'LIVROS')"));
        // The old folder has to be kept before the next line replaces it, or TearDown would have
        // nothing to restore.
        dirBase_ = core::principal().DirBase;
        core::principal().DirBase = local_.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        core::principal().DirBase = dirBase_;
        // servidor() writes an address and a login here. Left in place, they would carry over into
        // the next test and name a port that is no longer served.
        installSettings().clear();
        core::limpaTelas();
        SistemaTest::TearDown();
    }

    // A complete type; `cst` and `cest` vary between the cases.
    void tipo(const QString& codigo, const QString& ncm = QStringLiteral("49019900"), int origem = 0)
    {
        // Tests lean on these values: CST 00 asks for no CEST, MARGEM 40 with ARRED 2 turns a list
        // price of 10 into 14, and IBPT_FED starts at 1 so that an update to 0 shows. CEST and
        // CSOSN are left out, so the screen has to supply them.
        exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, UN, CLASSFISC, ORIGEM, SECAO, CSTNAC, ICMS, "
                            "REDICMS, ST, IPI, CSTIPIE, CSTIPIS, PIS, COFINS, CSTPIS, CSTCOFINS, CSTPISE, CSTCOFINSE, "
                            "IBPT_FED, IBPT, MARGEM, ARRED) VALUES (?, 'TIPO', 'UN', ?, ?, 1, '00', 18, 0, 0, 0, "
                            "'00', '50', 0, 0, '01', '01', '50', '50', 1, 1, 40, 2)"),
             {codigo, ncm, origem});
    }
    void abre(TFrmCadTipoProd& f, const QString& codigo)
    {
        f.show();
        // A code that is not found fails the test, but ASSERT leaves only this helper, so the
        // caller's remaining steps still run.
        ASSERT_TRUE(DM->Tipo_Produto.locate(QStringLiteral("CODIGO"), codigo));
    }
    QString coluna(const QString& col, const QString& codigo)
    {
        // Reads the stored row and not the dataset, so an edit that is pending or was refused does
        // not show. The column name is joined into the SQL because a placeholder can stand only
        // for a value.
        return scalar(QStringLiteral("select ") + col + QStringLiteral(" from tipo_produto where codigo=?"), {codigo})
            .toString();
    }

    // The FTP stand-in with the profile "Tabelas" and its folder of tables.
    bool servidor(ServidorLocal& s)
    {
        ServidorLocal::preparaRede(local_.path());
        if (!s.inicia({QStringLiteral("ftp"), raiz_.path(), QStringLiteral("loja"), kSenha, QStringLiteral("127.0.0.1"),
                       QStringLiteral("none"), ServidorLocal::certificados()}))
            return false;
        // The port is known only once the server runs, so the address is stored after the start.
        // When the start fails the settings stay untouched and the caller prints erros().
        const QString base = QStringLiteral("ServidorAtualizacao/Tabelas/");
        installSettings().set(base + QStringLiteral("Host1"), QString(QStringLiteral("127.0.0.1:") + QString::number(s.porta())));
        installSettings().set(base + QStringLiteral("Usuario1"), QStringLiteral("loja"));
        installSettings().set(base + QStringLiteral("Senha1"), kSenha);
        return true;
    }
    void remoto(const QString& nome, const QString& texto)
    {
        // Windows-1252 uses one byte for each character, which keeps the fixed columns aligned
        // after accented letters. Tests call this again with the same name to publish a newer
        // table.
        ASSERT_TRUE(drv::gravaArquivo(raiz_.path() + QStringLiteral("/ctrversao/tabelas/") + nome, toWindows1252(texto)));
    }
    // Runs "I&BPT/CEST" on the screen, answering Yes; the messages shown.
    QStringList atualiza()
    {
        // A fresh ScopedUi for each run makes the returned list cover that run alone: the question
        // comes first and the closing message, if there is one, last. The Yes is queued before the
        // click, since the question is asked while the click is still being handled.
        ScopedUi u;
        u.answer(ui::Yes);
        TFrmCadTipoProd f;
        f.show();
        drv::click(f, QStringLiteral("BtnIBPT"));
        return u.texts();
    }

    // raiz_ is the folder the FTP server publishes and local_ the base folder of the application.
    // Both are deleted with the fixture, by which time a server declared in a test body is already
    // gone.
    QTemporaryDir raiz_, local_;
    QString dirBase_;
};

// Checks the proposed code at its turning points: an empty table, a code that is not a number, a
// full first hundred and a gap.
TEST_P(TipoProdTest, NovoCodigoSeguePorSeriesDeCem)
{
    EXPECT_EQ(catalog::NovoTpProd(), QStringLiteral("001"));
    // L is not a number and takes no part in the numbering, so the proposal stays 001.
    exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME) VALUES ('L', 'LIVRO')"));
    EXPECT_EQ(catalog::NovoTpProd(), QStringLiteral("001"));
    // Fills 001 to 099 with leading zeros, which leaves 100 as the next code.
    for (int i = 1; i <= 99; ++i)
        exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME) VALUES (?, 'T')"),
             {QString::number(i).rightJustified(3, QLatin1Char('0'))});
    EXPECT_EQ(catalog::NovoTpProd(), QStringLiteral("100"));
    // 100 to 103 are still free, yet 105 is expected: the proposal follows the highest number used
    // and does not fill the gap.
    exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME) VALUES ('104', 'T')"));
    EXPECT_EQ(catalog::NovoTpProd(), QStringLiteral("105"));

    // The screen proposes it, with the unit, and the code may be changed.
    ScopedUi u;
    TFrmCadTipoProd f;
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCodigo")), QStringLiteral("105"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBUn")), QStringLiteral("UN"));
    EXPECT_EQ(drv::text(f, QStringLiteral("CbArred")), QStringLiteral("2"));
    // 104 was inserted above, so the confirmation is refused and the form stays on the record
    // page.
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("104"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(u.texts(), QStringList{u8("Código já cadastrado!")});
    EXPECT_EQ(f.PgcManutencao->currentWidget(), f.TbsFicha);
    drv::click(f, QStringLiteral("BtnCancelar"));
}

// The tax lists show and store the leading code of their entry; a substitution CST
// needs a CEST, an incomplete record stays open.
TEST_P(TipoProdTest, GravaCodigosDasListasEExigeCestDaSubstituicao)
{
    tipo(QStringLiteral("001"));
    ScopedUi u;
    TFrmCadTipoProd f;
    abre(f, QStringLiteral("001"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    // The row holds just 50 while the field shows the whole list entry, hence the comparison of
    // the first three characters only.
    EXPECT_EQ(drv::text(f, QStringLiteral("CbPISE")).left(3), QStringLiteral("50 "));
    EXPECT_FALSE(f.PgcImpostos->isTabVisible(f.PgcImpostos->indexOf(f.TbsMVA)));
    // The TbsMVA page follows the CST in the field, not the stored one: hidden for 00, visible
    // once 60 is entered, before anything is saved.
    drv::setText(f, QStringLiteral("CbCST"), u8("60 - ICMS cobrado anteriormente por substituição tributária"));
    EXPECT_TRUE(f.PgcImpostos->isTabVisible(f.PgcImpostos->indexOf(f.TbsMVA)));
    f.PgcImpostos->setCurrentWidget(f.findChild<QWidget*>(QStringLiteral("TbsPisCofins")));
    // This entry has no dash after its code, unlike the CST entries, and ends in a space. The
    // stored value must still come out as 98, which is checked after the save.
    drv::setText(f, QStringLiteral("CbCOFINSE"), u8("98 Outras Operações de Entrada "));
    f.PgcImpostos->setCurrentWidget(f.TbsICMS);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(u.texts(), QStringList{u8("O campo CEST é obrigatório para este CST ICMS")});
    // The refused save wrote nothing: the row still says 00 although the field says 60.
    EXPECT_EQ(coluna(QStringLiteral("cstnac"), QStringLiteral("001")), QStringLiteral("00"));

    // With 00 the CEST is no longer required, so the next refusal can come only from the emptied
    // PIS rate.
    drv::setText(f, QStringLiteral("CbCST"), u8("00 - Tributada integralmente."));
    f.PgcImpostos->setCurrentWidget(f.findChild<QWidget*>(QStringLiteral("TbsPisCofins")));
    drv::setText(f, QStringLiteral("DBPIS"), QString());
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(u.lastText(), u8("Todos os campos devem ser preenchidos"));

    // Typed with a decimal comma, the rate must reach the database as the number 1.65.
    drv::setText(f, QStringLiteral("DBPIS"), u8("1,65"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // Still only the two messages of the refusals above, so this save went through without a word.
    EXPECT_EQ(u.texts().size(), 2);
    EXPECT_EQ(f.PgcManutencao->currentWidget(), f.TbsLista);
    EXPECT_EQ(coluna(QStringLiteral("cstcofinse"), QStringLiteral("001")), QStringLiteral("98"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select pis from tipo_produto where codigo='001'")).toDouble(), 1.65);
    EXPECT_EQ(coluna(QStringLiteral("cadlocal"), QStringLiteral("001")), QStringLiteral("S"));

    // The simplified regime stores the CSOSN, whose substitution codes need a CEST too.
    exec(QStringLiteral("UPDATE EMPRESA SET CRT=1"));
    // The dataset keeps the rows it has read, so the new CRT counts only after reopening. The form
    // itself stays open and takes up the regime at the next BtnAlterar.
    DM->Empr.close();
    DM->Empr.open();
    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_FALSE(f.PgcImpostos->isTabVisible(f.PgcImpostos->indexOf(f.TbsICMS)));
    drv::setText(f, QStringLiteral("CbCSOSN"),
                 u8("500 - ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // The last message before this one was about empty fields, so a match here proves that a new
    // refusal was shown.
    EXPECT_EQ(u.lastText(), u8("O campo CEST é obrigatório para este CST ICMS"));
    drv::setText(f, QStringLiteral("DBCest"), QStringLiteral("2804300"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(coluna(QStringLiteral("csosn"), QStringLiteral("001")), QStringLiteral("500"));
}

TEST_P(TipoProdTest, MarkupDoTipoEMarcasDeExportacao)
{
    tipo(QStringLiteral("002"));
    // The two books of type 002 and the one of type L start with the same prices, so a
    // recalculation that reached beyond the type would show on OUT001.
    for (const char* nb : {"AAA001", "AAA002"})
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, TPPROD, LIST, SELLPR) VALUES (?, 'X', '002', 10, 10)"),
             {QString::fromLatin1(nb)});
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, TPPROD, LIST, SELLPR) VALUES ('OUT001', 'X', 'L', 10, 10)"));
    // The two stock rows differ only in book and DISP, 3 against 0, which is what separates them
    // when the stock is stamped.
    exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP) VALUES ('AAA001', '001', 3)"));
    exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP) VALUES ('AAA002', '001', 0)"));
    ScopedUi u;
    TFrmCadTipoProd f;
    abre(f, QStringLiteral("002"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    // Declining must leave the price at 10, so this runs before the accepted recalculation changes
    // it.
    u.answer(ui::No);
    drv::click(f, QStringLiteral("BtnRecalc"));
    EXPECT_EQ(scalar(QStringLiteral("select sellpr from livros where nbook='AAA001'")).toDouble(), 10.0);
    u.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnRecalc"));
    EXPECT_EQ(u.lastText(), u8("Você irá recalcular o preço de venda de todos os produtos deste tipo. Continuar?"));
    // A list price of 10 with a markup of 40 percent gives 10 x 1.40 = 14. Both books of the type
    // must have it, together with the mark S.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where sellpr=14 and cadlocal='S'")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select sellpr from livros where nbook='OUT001'")).toDouble(), 10.0);

    // Saving stamps the type's stock with something available only when R04 has rows.
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // R04 is still empty here, so the save leaves ATUALIZAR alone. The row is inserted only after
    // this check.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where atualizar='S'")), 0);
    exec(QStringLiteral("INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, CAIXA, CCF) VALUES ('001', 1, 'F1', '001', 1)"));
    // Saves again without changing a field, so the row in R04 is the only difference from the save
    // above.
    drv::click(f, QStringLiteral("BtnAlterar"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(scalar(QStringLiteral("select nbook from estoque where atualizar='S' and dtatu is not null")).toString(),
              QStringLiteral("AAA001"));

    drv::click(f, QStringLiteral("BtnAlterar"));
    // Without a markup there is nothing to calculate with, so the screen answers with this message
    // instead of the question.
    drv::setText(f, QStringLiteral("DBMargem"), QString());
    drv::click(f, QStringLiteral("BtnRecalc"));
    EXPECT_EQ(u.lastText(), u8("Digite o markup e a qtde casas decimais antes de continuar"));
}

// The product registries pick a type through this screen in selection mode.
TEST_P(TipoProdTest, RegistroDeProdutosEscolheOTipo)
{
    // Done before the product form is used, because its type button has to open another screen.
    catalog::registraTelas();
    tipo(QStringLiteral("001"));
    // A name of its own lets the label on the product form show that the chosen row was read.
    exec(QStringLiteral("UPDATE TIPO_PRODUTO SET NOME='CANETAS' WHERE CODIGO='001'"));
    ScopedUi u;
    // The handler is set before the clicks because the type screen runs as a modal dialog inside
    // the click on BtnTipoProd. The cast relies on that dialog being the only one opened here.
    u.onModal([](QDialog& d) {
        auto& t = static_cast<TFrmCadTipoProd&>(d);
        EXPECT_FALSE(t.BtnAlterar->isVisible());
        // BtnSelecionar takes the current row of the shared dataset, so the wanted type is located
        // first.
        EXPECT_TRUE(DM->Tipo_Produto.locate(QStringLiteral("CODIGO"), QStringLiteral("001")));
        drv::click(t, QStringLiteral("BtnSelecionar"));
        return 0;
    });
    catalog::TFrmCadProd f;
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::click(f, QStringLiteral("BtnTipoProd"));
    EXPECT_EQ(DM->LV[QStringLiteral("TPPROD")].asString(), QStringLiteral("001"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblTipoProd")), QStringLiteral("CANETAS"));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

// The NCM typed brings its name (for a type without one), CEST and burdens, by the
// origin chosen on the screen.
TEST_P(TipoProdTest, NcmDigitadoTrazAliquotas)
{
    // The national and imported federal rates differ, 13.45 against 17.2, so the result tells
    // which column was read.
    exec(QStringLiteral("INSERT INTO IBPT (NCM, CEST, DESCRICAO, NAC_FED, IMP_FED, EST, MUN) "
                        "VALUES ('96081000', '1900900', 'Canetas esferográficas', 13.45, 17.2, 18, 0)"));
    ScopedUi u;
    TFrmCadTipoProd f;
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    // The origin is set before BtnAtIBPT is clicked because it chooses the rate: 1 is a foreign
    // origin and takes 17.2.
    drv::setText(f, QStringLiteral("CbOrigem"), u8("1 - Estrangeira - Importado direto"));
    drv::setText(f, QStringLiteral("DBNCM"), QStringLiteral("96081000"));
    drv::click(f, QStringLiteral("BtnAtIBPT"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBNome")), u8("Canetas esferográficas"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCest")), QStringLiteral("1900900"));
    // Read from the dataset, since the new record is not saved yet; the button fills the record
    // being edited.
    EXPECT_DOUBLE_EQ(DM->Tipo_Produto[QStringLiteral("IBPT_FED")].asFloat(), 17.2);
    EXPECT_DOUBLE_EQ(DM->Tipo_Produto[QStringLiteral("IBPT")].asFloat(), 18.0);
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(TipoProdTest, TipoEmUsoNaoEExcluido)
{
    tipo(QStringLiteral("003"));
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, TPPROD) VALUES ('AAA001', 'X', '003')"));
    ScopedUi u;
    TFrmCadTipoProd f;
    abre(f, QStringLiteral("003"));
    drv::click(f, QStringLiteral("BtnExcluir"));
    // The only message is the refusal, so the screen does not ask for confirmation before it finds
    // the book that uses the type.
    EXPECT_EQ(u.texts(), QStringList{u8("Há produtos deste tipo. Não é possível excluí-lo")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tipo_produto")), 1);
}

// The version file decides what is downloaded; the files are Windows-1252 with fixed
// columns; an NCM twice in the table leaves its types alone; imported types take the
// imported federal burden.
TEST_P(TipoProdTest, AtualizaTabelasPelaVersao)
{
    ServidorLocal s;
    ASSERT_TRUE(servidor(s)) << s.erros().toStdString();
    // Types 001 and 002 share an NCM but differ in origin, 0 and 1, to separate the national rate
    // from the imported one. Type 003 has the NCM that is entered twice below.
    tipo(QStringLiteral("001"), QStringLiteral("49019900"), 0);
    tipo(QStringLiteral("002"), QStringLiteral("49019900"), 1);
    tipo(QStringLiteral("003"), QStringLiteral("95030099"), 0);
    // An empty name lets type 002 take the description from the table, while 001 keeps its own.
    exec(QStringLiteral("UPDATE TIPO_PRODUTO SET NOME='' WHERE CODIGO='002'"));
    // These dates and V0 are what the version file on the server is compared with.
    exec(QStringLiteral("INSERT INTO VER_IMPOSTOS (DTIBPT, DTCEST, VER_IBPT) VALUES (?, ?, 'V0')"),
         {QDate(2024, 1, 10), QDate(2024, 2, 1)});
    exec(QStringLiteral("INSERT INTO IBPT (NCM, DESCRICAO) VALUES ('95030099', 'A')"));
    exec(QStringLiteral("INSERT INTO IBPT (NCM, DESCRICAO) VALUES ('95030099', 'B')"));
    // A negative width in arg pads on the right, which gives the columns: 10 characters of NCM, 9
    // of CEST, then the description. The first line leaves the CEST blank.
    remoto(QStringLiteral("NCM.TXT"), QStringLiteral("%1%2%3\r\n%4%5%6\r\n")
                                          .arg(QStringLiteral("49019900"), -10)
                                          .arg(QString(), -9)
                                          .arg(u8("Livros, brochuras e impressos semelhantes; edição didática"))
                                          .arg(QStringLiteral("95030099"), -10)
                                          .arg(QStringLiteral("2806400"), -9)
                                          .arg(u8("Brinquedos")));
    // Four rates follow the 10 characters of NCM; the first is the national federal one and the
    // second the imported, here 0.00 and 12.5. The file lies ready from the start, so a run that
    // leaves it alone does so because of the versions.
    remoto(QStringLiteral("IBPT_SP.TXT"), QStringLiteral("49019900  0.00 12.5 0.00 0.00\r\n"));

    // Same dates: nothing downloaded.
    remoto(QStringLiteral("VER_IMPOSTOS.TXT"), QStringLiteral("V0        10/01/2401/02/2415/03/24\r\n"));
    EXPECT_TRUE(atualiza().size() == 1); // only the question
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ibpt")), 2);

    // A newer NCM/CEST table only: the NCMs and the types, not the state file.
    remoto(QStringLiteral("VER_IMPOSTOS.TXT"), QStringLiteral("V0        10/01/2405/02/2415/03/24\r\n"));
    EXPECT_EQ(atualiza().last(), u8("Tabelas e Cadastro de Tipo de Produto atualizados"));
    EXPECT_EQ(scalar(QStringLiteral("select descricao from ibpt where ncm='49019900'")).toString(),
              u8("Livros, brochuras e impressos semelhantes; edição didática"));
    // The name is cut at 50 characters, which here leaves a space at the end, while IBPT keeps the
    // whole description.
    EXPECT_EQ(coluna(QStringLiteral("nome"), QStringLiteral("002")), u8("Livros, brochuras e impressos semelhantes; edição "));
    EXPECT_EQ(coluna(QStringLiteral("nome"), QStringLiteral("001")), QStringLiteral("TIPO"));
    EXPECT_TRUE(coluna(QStringLiteral("cest"), QStringLiteral("003")).isEmpty()); // NCM twice: untouched
    EXPECT_EQ(scalar(QStringLiteral("select dtcest from ver_impostos")).toDate(), QDate(2024, 2, 5));
    EXPECT_EQ(scalar(QStringLiteral("select ver_ibpt from ver_impostos")).toString(), QStringLiteral("V0"));

    // A newer IBPT table: the state's burdens, by origin.
    remoto(QStringLiteral("VER_IMPOSTOS.TXT"), QStringLiteral("V1        11/01/2405/02/2415/03/24\r\n"));
    EXPECT_EQ(atualiza().last(), u8("Tabelas e Cadastro de Tipo de Produto atualizados"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select ibpt_fed from tipo_produto where codigo='001'")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select ibpt_fed from tipo_produto where codigo='002'")).toDouble(), 12.5);
    EXPECT_EQ(scalar(QStringLiteral("select ver_ibpt from ver_impostos")).toString(), QStringLiteral("V1"));

    // A state file with a bad rate: its message, nothing of it kept, the NCM table and
    // the locale as they were.
    const QLocale antes;
    remoto(QStringLiteral("VER_IMPOSTOS.TXT"), QStringLiteral("V2        12/01/2406/02/2415/03/24\r\n"));
    // The first line is valid and would set 9.00; the second has an x where a rate belongs.
    // Finding 12.5 afterwards shows that the good line was undone as well.
    remoto(QStringLiteral("IBPT_SP.TXT"), QStringLiteral("49019900  9.00 9.00 9.00 9.00\r\n95030099  1,00 x    0.00 0.00\r\n"));
    EXPECT_EQ(atualiza().last(), u8("Linha 2 inválida no arquivo IBPT_SP.TXT"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select imp_fed from ibpt where ncm='49019900'")).toDouble(), 12.5);
    EXPECT_EQ(scalar(QStringLiteral("select ver_ibpt from ver_impostos")).toString(), QStringLiteral("V1"));
    // The NCM table of the same run is a separate step and stays, so its date advances to 6
    // February although the state file failed.
    EXPECT_EQ(scalar(QStringLiteral("select dtcest from ver_impostos")).toDate(), QDate(2024, 2, 6));
    EXPECT_EQ(QLocale().name(), antes.name());

    // The state file missing on the server.
    QFile::remove(raiz_.path() + QStringLiteral("/ctrversao/tabelas/IBPT_SP.TXT"));
    EXPECT_EQ(atualiza().last(), u8("Erro ao baixar tabela IBTP do estado."));

    // A type without NCM stops it before anything is asked of the server.
    exec(QStringLiteral("UPDATE TIPO_PRODUTO SET CLASSFISC='' WHERE CODIGO='003'"));
    EXPECT_EQ(atualiza().last(), u8("Existem itens sem NCM. Corrija antes de continuar"));
}

// TEST_P cases run only once the suite is instantiated with its parameters, so this line must stay
// with the tests.
NVX_INSTANTIATE_DB_TEST(TipoProdTest);

} // namespace
