// The supplier registry driven offscreen: a new supplier with its delivery addresses
// and contacts, the postal-code lookup, the bulk product updates and the right they
// need, the status of the products, the issuer of an imported NF-e, deleting, and the
// picker through the screen registry.
#include "parties/entregascontatos.h"
#include "parties/tests/abasparte.h"
#include "parties/tests/servicoceplocal.h"
#include "parties/tfrmforn.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "parties/tests/registrotest.h"
#include "parties/registropartes.h"
#include "platform/base/utf8.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::parties::TFrmForn;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;

namespace {

// Drives the supplier form offscreen against a database seeded by SetUp, then checks the result in
// SQL, because the screen alone cannot show what was really written. Typing and clicking go
// through the drv helpers. The form and the tests share the dataset core::DM->Fornec, which
// outlives a form, so a test can read the chosen supplier from it after the form is gone. ScopedUi
// stands in for the user: an answer has to be queued before the click that asks for it, and
// messages pile up until they are cleared. The right to change suppliers is set before a form
// opens a supplier.
class FornTest : public nvx::testing::RegistroTest {
protected:
    FornTest() : RegistroTest("EDITAFOR") { }
    void SetUp() override
    {
        SistemaTest::SetUp();
        // These are the only cities a lookup can find here. ITU is not among them, so rows naming
        // it lead to the message about a missing city.
        exec(QStringLiteral("INSERT INTO MUNICIPIOS (CODMUN, CODUF, MUNICIPIO, UF) VALUES (3550308, 35, 'SAO PAULO', 'SP'), "
                             "(3509502, 35, 'CAMPINAS', 'SP')"));
        core::principal().vFilial = QStringLiteral("001");
        // The deletion test expects this name as USUARIO in LOGUS.
        core::principal().vUsuario = QStringLiteral("MARIA");
        direito(true);
        // The codes run from 800001 to 800003, so the next one the form proposes is 800004. Adding
        // a supplier here shifts the codes the tests expect.
        fornecedor("800001", "EDITORA A");
        fornecedor("800002", "DISTRIBUIDORA B");
        fornecedor("800003", "EDITORA C");
        // Products of A, one of C supplied through A, one of C alone.
        livro("000001", "800001", "", "D", 39.90);
        // The only product of this supplier marked I. The discount test relies on it being the one
        // that changes.
        livro("000002", "800001", "", "I", 39.90);
        // Tied to 800001 by SUPPLIER only, so it shows whether a bulk update looks beyond
        // PUBLISHER.
        livro("000003", "800003", "800001", "D", 39.90);
        livro("000004", "800003", "", "D", 39.90);
    }
    // The row has a city and its CODMUN, so opening it for change needs no city lookup; the test
    // of that lookup overwrites CODMUN first. ATIVO is a letter here, S or N, unlike in LIVROS.
    void fornecedor(const char* codigo, const char* nome, const char* cgc = "")
    {
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, FJ, ATIVO, CGC, INSCR, ESTADO, CIDADE, CODMUN) "
                             "VALUES (?, 'F', ?, 'J', 'S', ?, 'ISENTO', 'SP', 'SAO PAULO', 3550308)"),
             {QString::fromLatin1(codigo), QString::fromLatin1(nome), QString::fromLatin1(cgc)});
    }
    // SELLPR and DISC start at 0, so any other value found later was put there by a bulk update.
    // ATIVO is bound as a boolean in this table.
    void livro(const char* nbook, const char* publisher, const char* supplier, const char* di, double lista)
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, PUBLISHER, SUPPLIER, DI, LIST, SELLPR, DISC, ATIVO) "
                             "VALUES (?, ?, ?, ?, ?, 0, 0, ?)"),
             {QString::fromLatin1(nbook), QString::fromLatin1(publisher), QString::fromLatin1(supplier),
              QString::fromLatin1(di), lista, true});
    }
    // The supplier of `codigo` opened for change on a shown registry.
    void abre(TFrmForn& f, const char* codigo)
    {
        drv::setText(f, QStringLiteral("EdtPesquisa"), QString::fromLatin1(codigo));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        // The filter must leave one row, or the double click could open another supplier. A failed
        // ASSERT returns from this helper only, and the calling test carries on.
        ASSERT_EQ(core::DM->Fornec.recordCount(), 1);
        f.GrdManutencaoDblClick();
    }
    void aba(TFrmForn& f, const char* nome) { drv::VaiParaAba(f.Dados, nome); }
    void endereco(TFrmForn& f, const char* rua) { drv::IncluiEndereco(f, f.Dados, rua); }
    // Needs a supplier open for change. It leaves the form on the Contatos tab, so a test that
    // goes back to the main fields selects their tab again.
    void contato(TFrmForn& f, const char* nome)
    {
        aba(f, "Contatos");
        drv::click(f, QStringLiteral("BtnIncContatos"));
        EXPECT_EQ(f.Satelites().LblContatos->text(), u8("Cadastro de Contatos - Inclusão"));
        drv::setText(f, QStringLiteral("DBNomeContatos"), QString::fromLatin1(nome));
        drv::click(f, QStringLiteral("BtnOKContatos"));
    }
    // Adds the matching rows of both tables, so a result of 0 proves that neither has any. The
    // condition is used in both queries and may name only columns the two tables share, such as
    // CODIGO.
    int satelites(const char* condicao)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM ENTREGA WHERE ") + QString::fromLatin1(condicao))
               + conta(QStringLiteral("SELECT COUNT(*) FROM CONTATOS WHERE ") + QString::fromLatin1(condicao));
    }
    // A column name cannot be a bound parameter, so it is joined into the text; the product code
    // is bound.
    QVariant livroCol(const char* nbook, const char* coluna)
    {
        return scalar(QStringLiteral("SELECT ") + QString::fromLatin1(coluna) + QStringLiteral(" FROM LIVROS WHERE NBOOK=?"),
                      {QString::fromLatin1(nbook)});
    }
};

TEST_P(FornTest, NovoFornecedorTomaOProximoCodigoDaSerieEEContribuinte)
{
    ScopedUi ui;
    TFrmForn f;
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCod")), QStringLiteral("800004"));
    drv::setText(f, QStringLiteral("DBCod"), QStringLiteral("81")); // another series typed
    // Two digits are read as a series and completed with its first free number. No supplier has a
    // code starting with 81 yet, hence 810001.
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCod")), QStringLiteral("810001"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("EDITORA NOVA"));
    drv::setText(f, QStringLiteral("DBFJ"), u8("Física"));
    drv::setText(f, QStringLiteral("DBESTADO"), QString());
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), u8("O campo ESTADO é obrigatório."));
    EXPECT_TRUE(f.NaFicha());
    // The state alone is not enough: the next confirmation gets past it and stops at the city.
    drv::setText(f, QStringLiteral("DBESTADO"), QStringLiteral("SP"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("O campo CIDADE não está preenchido!"));
    // Choosing the city by name also sets CODMUN, which the final query expects to be 3509502.
    drv::setText(f, QStringLiteral("DBCidade"), QStringLiteral("CAMPINAS"));
    // The two refusals above are still in the list, and without this the check for no messages
    // would fail.
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(f.NaFicha());
    // CONTRIBUINTE, CONDPG and DTCAD were never typed, so the form or the save has to fill them.
    // CONTRIBUINTE is true even though FJ is F.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='810001' AND TIPO='F' AND FJ='F' "
                                   "AND CONTRIBUINTE=? AND CODMUN=3509502 AND CIDADE='CAMPINAS' AND CONDPG='0' "
                                   "AND DTCAD IS NOT NULL"),
                    {true}),
              1);
}

// The tabs of a new supplier hold what is typed until it is saved, then write it
// under its code; a save the database refuses writes none of it, and a cancelled
// supplier takes it with it.
TEST_P(FornTest, EnderecosEContatosDoNovoFornecedorGravadosComEle)
{
    ScopedUi ui;
    {
        TFrmForn f;
        f.show();
        drv::click(f, QStringLiteral("BtnIncluir"));
        drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("EDITORA NOVA"));
        drv::setText(f, QStringLiteral("DBESTADO"), QStringLiteral("SP"));
        drv::setText(f, QStringLiteral("DBCidade"), QStringLiteral("CAMPINAS"));
        // An address without street stays open and writes nothing, without a word.
        aba(f, "Entrega");
        drv::click(f, QStringLiteral("BtnIncEntrega"));
        EXPECT_EQ(f.Satelites().LblEntrega->text(), u8("Endereço de Entrega - Inclusão"));
        drv::click(f, QStringLiteral("BtnOKEntrega"));
        EXPECT_EQ(f.Satelites().PCEntrega->currentWidget(), f.Satelites().FichaEntrega);
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        // Drops the address left open without a street, so that the grid holds just the two added
        // next.
        drv::click(f, QStringLiteral("BtnCancEntrega"));
        endereco(f, "RUA A");
        endereco(f, "RUA B");
        contato(f, "ANA");
        EXPECT_EQ(f.Satelites().GridEntrega->model()->rowCount(), 2);
        EXPECT_EQ(satelites("1=1"), 0); // held until the supplier is saved

        // A code another supplier has: the database refuses the row and the rows
        // typed for it with it.
        aba(f, "Cadastro");
        // A full six-digit code is kept as typed, not taken as a series, so the clash with the
        // seeded 800001 reaches the database.
        drv::setText(f, QStringLiteral("DBCod"), QStringLiteral("800001"));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(ui.lastText(), nvx::db::DbError::messageOf(nvx::db::DbError::Kind::KeyViolation));
        EXPECT_TRUE(f.NaFicha());
        EXPECT_EQ(satelites("1=1"), 0);
        // Only the code changes. The two addresses and the contact are not typed again, so the
        // refused save must have kept them in memory.
        drv::setText(f, QStringLiteral("DBCod"), QStringLiteral("800009"));
        ui.clearMessages();
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(f.NaFicha());
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ENTREGA WHERE CODIGO='800009' AND TIPO='F' AND CIDE='CAMPINAS' "
                                   "AND CODMUNE=3509502")),
              2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONTATOS WHERE CODIGO='800009' AND TIPO='F' AND NOME='ANA'")), 1);
    // No row may be left under another code, neither the refused 800001 nor whatever the rows
    // carried while they were held.
    EXPECT_EQ(satelites("CODIGO<>'800009'"), 0);

    TFrmForn f;
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("DESISTENTE"));
    endereco(f, "RUA C");
    contato(f, "BIA");
    drv::click(f, QStringLiteral("BtnCancelar"));
    // The three seeded suppliers plus 800009 from the first half make 4; the cancelled one would
    // make it 5.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE TIPO='F'")), 4);
    // Two addresses and one contact of 800009. RUA C and BIA would raise it to 5.
    EXPECT_EQ(satelites("1=1"), 3);
}

// An existing supplier's tabs show its own rows (not a customer's under the same
// code), and what is changed there is written at once.
TEST_P(FornTest, EnderecosEContatosDeUmFornecedorGravado)
{
    // One row of each type under the same code. A query that forgot TIPO would show 2 rows in each
    // grid instead of 1.
    exec(QStringLiteral("INSERT INTO ENTREGA (TIPO, CODIGO, ENDE, UFE, CIDE) VALUES ('F', '800001', 'RUA A', 'SP', 'ITU'), "
                        "('C', '800001', 'RUA DO CLIENTE', 'SP', 'CAMPINAS')"));
    exec(QStringLiteral("INSERT INTO CONTATOS (TIPO, CODIGO, NOME) VALUES ('F', '800001', 'ANA'), ('C', '800001', 'CLIENTE')"));
    {
        // Viewed, the supplier's rows are shown and stay as they are.
        direito(false);
        ScopedUi ui;
        TFrmForn f;
        f.show();
        abre(f, "800001");
        EXPECT_EQ(f.Satelites().GridEntrega->model()->rowCount(), 1);
        EXPECT_EQ(f.Satelites().GridContatos->model()->rowCount(), 1);
        aba(f, "Contatos");
        EXPECT_FALSE(drv::child<QWidget>(f, QStringLiteral("BtnExcContatos")).isEnabled());
        // Called directly because the button is disabled. The handlers must refuse by themselves:
        // no question, no entry page, and the contact still in the table.
        f.Satelites().BtnExcContatosClick();
        f.Satelites().BtnIncContatosClick();
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f.Satelites().PCContatos->currentWidget(), f.Satelites().ListaContatos);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONTATOS WHERE CODIGO='800001' AND TIPO='F'")), 1);
        drv::click(f, QStringLiteral("BtnConfirmar"));
        // Given back before the second form opens the same supplier for change.
        direito(true);
    }
    ScopedUi ui;
    TFrmForn f;
    f.show();
    abre(f, "800001");
    EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("BtnExcContatos")).isEnabled());

    aba(f, "Entrega");
    // This address names ITU and has no city code, so opening it for change runs the lookup by
    // name, which fails and asks for a choice.
    drv::click(f, QStringLiteral("BtnAltEntrega"));
    EXPECT_EQ(ui.lastText(), u8("ITU não foi encontrada na tabela de cidades. Selecione o registro correspondente"));
    drv::setText(f, QStringLiteral("DBCODMUNE"), QStringLiteral("CAMPINAS"));
    drv::click(f, QStringLiteral("BtnOKEntrega"));
    // Read while the supplier is still open and unsaved, which proves that the address was written
    // by its own OK button.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ENTREGA WHERE TIPO='F' AND CODIGO='800001' AND CIDE='CAMPINAS' "
                                   "AND CODMUNE=3509502")),
              1);

    aba(f, "Contatos");
    drv::click(f, QStringLiteral("BtnAltContatos"));
    EXPECT_EQ(f.Satelites().LblContatos->text(), u8("Cadastro de Contatos - Alteração"));
    // An emptied name is refused and the entry stays open, so it is cancelled before the deletion
    // is tried.
    drv::setText(f, QStringLiteral("DBNomeContatos"), QString());
    drv::click(f, QStringLiteral("BtnOKContatos"));
    EXPECT_EQ(ui.lastText(), u8("O nome é obrigatório"));
    drv::click(f, QStringLiteral("BtnCancContatos"));
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnExcContatos"));
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Cadastro de Contatos"));
    // Of the two contacts under this code only the customer's may remain. The next check confirms
    // that the survivor is of type C.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONTATOS WHERE CODIGO='800001'")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONTATOS WHERE TIPO='C'")), 1);
    drv::click(f, QStringLiteral("BtnCancelar"));
}

// A supplier whose city has no code yet takes, opened for change, the first city of
// its state its name begins with; a city missing from the table is named.
TEST_P(FornTest, CidadeSemCodigoAchadaPeloNomeAoAbrir)
{
    // NULL and 0 both count as having no code. CAMP is the beginning of CAMPINAS and of no other
    // seeded city, so this supplier can be completed without asking.
    exec(QStringLiteral("UPDATE CLIFORN SET CIDADE='CAMP', CODMUN=NULL WHERE CODIGO='800001'"));
    exec(QStringLiteral("UPDATE CLIFORN SET CIDADE='ITU', CODMUN=0 WHERE CODIGO='800002'"));
    ScopedUi ui;
    TFrmForn f;
    f.show();
    abre(f, "800001");
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    // The code and the full name are in the dataset right after opening, before anything is saved;
    // the confirmation below writes them.
    EXPECT_EQ(core::DM->Fornec[QStringLiteral("CODMUN")].asInteger(), 3509502);
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCidade")), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(f.DBCidade->count(), 2); // another city of the state can be chosen
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='800001' AND CIDADE='CAMPINAS' "
                                   "AND CODMUN=3509502")),
              1);

    abre(f, "800002");
    EXPECT_EQ(ui.lastText(), u8("ITU não foi encontrada na tabela de cidades. Selecione o registro correspondente"));
    // With no city found the list must select nothing. A city picked by default would let the next
    // confirmation save a wrong one instead of stopping at the empty field.
    EXPECT_EQ(f.DBCidade->currentIndex(), -1);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("O campo CIDADE não está preenchido!"));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

// Leaving the state of the address or of a delivery address for another control
// refuses a state missing from TABICMS; a list dropping down is not leaving it.
TEST_P(FornTest, EstadoForaDaTabelaDeICMSRecusadoAoSair)
{
    // Delivers the focus event straight to the control, so the reason can be chosen and no real
    // window focus is needed.
    const auto sai = [](QWidget* campo, Qt::FocusReason motivo) {
        QFocusEvent saida(QEvent::FocusOut, motivo);
        QApplication::sendEvent(campo, &saida);
    };
    ScopedUi ui;
    TFrmForn f;
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::setText(f, QStringLiteral("DBESTADO"), QStringLiteral("SP"));
    aba(f, "Entrega");
    drv::click(f, QStringLiteral("BtnIncEntrega"));
    drv::setText(f, QStringLiteral("DBUFE"), QStringLiteral("SP"));
    // The casts give the list a single element type. Both fields hold SP, which MUNICIPIOS knows
    // but TABICMS does not yet.
    for (QWidget* campo : {static_cast<QWidget*>(f.DBESTADO), static_cast<QWidget*>(f.Satelites().DBUFE)}) {
        SCOPED_TRACE(campo->objectName().toStdString());
        ui.clearMessages();
        sai(campo, Qt::PopupFocusReason);
        EXPECT_TRUE(ui.messages().empty());
        sai(campo, Qt::TabFocusReason);
        // Comparing the whole list also fails if the message comes twice, or if the popup event
        // had already raised it.
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Estado não cadastrado")});
    }
    // The typed state stays the same and only the table changes, so the exit handlers now return
    // true because of this row.
    exec(QStringLiteral("INSERT INTO TABICMS (CODIGO, NOME) VALUES ('SP', 'SAO PAULO')"));
    ui.clearMessages();
    EXPECT_TRUE(f.DBESTADOExit());
    EXPECT_TRUE(f.Satelites().DBUFEExit());
    EXPECT_TRUE(ui.messages().empty());
    // The address entry is closed before the supplier that owns it.
    drv::click(f, QStringLiteral("BtnCancEntrega"));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(FornTest, CEPPreencheOEnderecoPeloServico)
{
    // Has to be running before the first click on BtnCEP and stay alive through the second, so it
    // is declared ahead of the form.
    ServicoCEPLocal cep;
    ASSERT_TRUE(cep.iniciado);
    ScopedUi ui;
    TFrmForn f;
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("EDITORA"));
    drv::setText(f, QStringLiteral("DBCEP"), QStringLiteral("01001-000"));
    drv::click(f, QStringLiteral("BtnCEP"));
    auto& fornec = core::DM->Fornec;
    EXPECT_EQ(fornec[QStringLiteral("ENDERECO")].asString(), u8("Praça da Sé"));
    EXPECT_EQ(fornec[QStringLiteral("BAIRRO")].asString(), u8("Sé"));
    // The lookup also has to find the city code. The name shown, SAO PAULO, is spelled as in
    // MUNICIPIOS.
    EXPECT_EQ(fornec[QStringLiteral("CODMUN")].asInteger(), 3550308);
    // Only the area code is filled in; the rest of the number is left for the user to type.
    EXPECT_EQ(fornec[QStringLiteral("TELCOM")].asString(), QStringLiteral("(11)"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCidade")), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBEndereco")), u8("Praça da Sé"));
    drv::setText(f, QStringLiteral("DBCEP"), QStringLiteral("09999-999"));
    drv::click(f, QStringLiteral("BtnCEP"));
    EXPECT_EQ(ui.lastText(), u8("CEP não encontrado. Verifique!"));
    // A code that is not found leaves the address from the earlier lookup in place, and the save
    // below still goes through with it.
    EXPECT_EQ(fornec[QStringLiteral("ENDERECO")].asString(), u8("Praça da Sé"));
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='800004' AND CODMUN=3550308 "
                                   "AND CIDADE='SAO PAULO' AND TELCOM='(11)'")),
              1);
}

// The factor reprices the products published or supplied through the supplier,
// rounded to the chosen decimals; only the one who may change suppliers may run it.
TEST_P(FornTest, FatorRecalculaOsProdutosDoFornecedorSoComODireito)
{
    {
        ScopedUi ui;
        TFrmForn f;
        f.show();
        abre(f, "800001");
        drv::child<QDoubleSpinBox>(f, QStringLiteral("DBFator")).setValue(1.5);
        drv::setText(f, QStringLiteral("DBArred"), QStringLiteral("0"));
        // First No, which must leave the price at 0, then Yes. This shows that the question comes
        // before the update.
        ui.answer(nvx::ui::No);
        drv::click(f, QStringLiteral("BtnFator"));
        EXPECT_DOUBLE_EQ(livroCol("000001", "SELLPR").toDouble(), 0.0);
        ui.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnFator"));
        for (const char* nbook : {"000001", "000002", "000003"}) {
            SCOPED_TRACE(nbook);
            // 39.90 times 1.5 is 59.85, which rounds to 60 with no decimals. The first two
            // products match by PUBLISHER, the third by SUPPLIER.
            EXPECT_DOUBLE_EQ(livroCol(nbook, "SELLPR").toDouble(), 60.0);
            EXPECT_EQ(livroCol(nbook, "CADLOCAL").toString(), QStringLiteral("F"));
        }
        EXPECT_DOUBLE_EQ(livroCol("000004", "SELLPR").toDouble(), 0.0);
        drv::child<QDoubleSpinBox>(f, QStringLiteral("DBFator")).setValue(1.5);
        drv::setText(f, QStringLiteral("DBArred"), QStringLiteral("1"));
        ui.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnFator"));
        // The price is worked out from LIST each time, not from the last SELLPR: a second run over
        // 60 would give 90.
        EXPECT_NEAR(livroCol("000001", "SELLPR").toDouble(), 59.9, 1e-9); // 59.85 to one decimal
        drv::click(f, QStringLiteral("BtnConfirmar"));
    }
    // The factor is kept with the supplier as text, in the column DDD, with a decimal comma and
    // two decimals.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DDD FROM CLIFORN WHERE CODIGO='800001'")).toString(), QStringLiteral("1,50"));

    // Clears what the first half wrote, so the final count of 0 can only mean that the refused
    // calls changed nothing.
    exec(QStringLiteral("UPDATE LIVROS SET SELLPR=0, CADLOCAL=NULL"));
    direito(false);
    ScopedUi ui;
    TFrmForn f;
    f.show();
    abre(f, "800001"); // viewed: no right to change
    EXPECT_FALSE(drv::child<QWidget>(f, QStringLiteral("BtnFator")).isEnabled());
    // Both handlers are called past their buttons. Each call must end in a refusal, giving two
    // messages for the two calls and no changed product.
    f.BtnFatorClick();
    f.BtnDescClick();
    EXPECT_EQ(ui.texts().size(), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LIVROS WHERE SELLPR<>0 OR CADLOCAL='F'")), 0);
}

TEST_P(FornTest, DescontoSoDosImportadosQuandoSoHaDescI)
{
    ScopedUi ui;
    TFrmForn f;
    f.show();
    abre(f, "800001");
    f.Dados->setCurrentIndex(1);
    // Clicked before a distributor is chosen: the update needs one, since it also becomes the
    // SUPPLIER of the products it changes.
    drv::click(f, QStringLiteral("BtnDesc"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione o fornecedor/distribuidor antes de continuar"));
    drv::setText(f, QStringLiteral("DBDistrib"), QStringLiteral("800002"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblForn")), QStringLiteral("DISTRIBUIDORA B"));
    drv::child<QDoubleSpinBox>(f, QStringLiteral("DBDescI")).setValue(35);
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnDesc"));
    EXPECT_DOUBLE_EQ(livroCol("000002", "DISC").toDouble(), 35.0);
    EXPECT_EQ(livroCol("000002", "SUPPLIER").toString(), QStringLiteral("800002"));
    for (const char* nbook : {"000001", "000003"}) {
        SCOPED_TRACE(nbook);
        EXPECT_DOUBLE_EQ(livroCol(nbook, "DISC").toDouble(), 0.0);
        // A skipped product also keeps its supplier. Moving it to the distributor without a
        // discount would be as wrong as changing DISC.
        EXPECT_NE(livroCol(nbook, "SUPPLIER").toString(), QStringLiteral("800002"));
    }
}

// The products follow the status only when the supplier is saved; No saves it all
// the same, and a refused save leaves the products as they were.
TEST_P(FornTest, StatusDoFornecedorEOsProdutos)
{
    // Counts by PUBLISHER, so of the seeded products only 000001 and 000002 can appear here, and
    // 000003 never does.
    const auto inativos = [this] {
        return conta(QStringLiteral("SELECT COUNT(*) FROM LIVROS WHERE PUBLISHER='800001' AND ATIVO=?"), {false});
    };
    ScopedUi ui;
    TFrmForn f;
    f.show();
    abre(f, "800001");
    drv::click(f, QStringLiteral("BtnConfirmar")); // status untouched: no question
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();

    abre(f, "800001");
    drv::setText(f, QStringLiteral("DBAtivo"), QStringLiteral("Inativo"));
    // Makes the save fail after the status was changed. Even with Yes queued, the products must
    // still be active afterwards.
    drv::setText(f, QStringLiteral("DBESTADO"), QString());
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), u8("O campo ESTADO é obrigatório."));
    EXPECT_EQ(inativos(), 0);

    drv::setText(f, QStringLiteral("DBESTADO"), QStringLiteral("SP"));
    // The city is chosen again along with the state, because both are required for the save.
    drv::setText(f, QStringLiteral("DBCidade"), QStringLiteral("SAO PAULO"));
    ui.clearMessages();
    ui.answer(nvx::ui::No);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.texts(), QStringList{u8("Você irá desativar todos os produtos deste fornecedor. Continuar?")});
    EXPECT_FALSE(f.NaFicha());
    // No refers to the products only: the supplier itself is stored as N while its products stay
    // active.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ATIVO FROM CLIFORN WHERE CODIGO='800001' AND TIPO='F'")).toString(),
              QStringLiteral("N"));
    EXPECT_EQ(inativos(), 0);

    // Back to Ativo first, so that the next Inativo is a real change and the question is asked
    // again.
    abre(f, "800001");
    drv::setText(f, QStringLiteral("DBAtivo"), QStringLiteral("Ativo"));
    ui.answer(nvx::ui::No);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    abre(f, "800001");
    drv::setText(f, QStringLiteral("DBAtivo"), QStringLiteral("Inativo"));
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // With Yes both products published by the supplier are switched off, in the same save that
    // stores its status.
    EXPECT_EQ(inativos(), 2);
}

// Issuer mode: a new supplier from the issuer's data; cancelled, an existing
// supplier with a CNPJ is refused and one without is completed and picked.
TEST_P(FornTest, ModoEmitenteDaNFe)
{
    // This number differs from the issuer's 11444777000161 set below, which is why picking this
    // supplier is refused.
    fornecedor("800010", "EDITORA COM CNPJ", "11222333000181");
    fornecedor("800011", "EDITORA SEM CNPJ");
    // The issuer's data must be in the fields before DefinirBotoes(true) and before the form is
    // shown, since it opens straight on a new supplier filled from them.
    const auto emissor = [](TFrmForn& f) {
        f.xRazSocial = QStringLiteral("EDITORA XML LTDA");
        f.xEnd = QStringLiteral("RUA DO XML");
        f.xUF = QStringLiteral("SP");
        f.xCodMun = 3509502;
        f.xCidade = QStringLiteral("CAMPINAS");
        f.xCNPJ = QStringLiteral("11444777000161");
        f.xIE = QStringLiteral("ISENTO");
        f.DefinirBotoes(true);
    };
    {
        ScopedUi ui;
        TFrmForn f;
        emissor(f);
        f.show();
        ASSERT_TRUE(f.NaFicha());
        EXPECT_EQ(drv::text(f, QStringLiteral("DBNome")), QStringLiteral("EDITORA XML LTDA"));
        EXPECT_EQ(drv::text(f, QStringLiteral("DBCidade")), QStringLiteral("CAMPINAS"));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(f.Selecionado);
    }
    // Read after the form is destroyed: the shared dataset stays on the supplier just saved. Its
    // code follows 800011, the last one inserted above.
    EXPECT_EQ(core::DM->Fornec[QStringLiteral("CODIGO")].asString(), QStringLiteral("800012"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='800012' AND CGC='11444777000161' "
                                   "AND RAZSOCIAL='EDITORA XML LTDA' AND ENDERECO='RUA DO XML'")),
              1);

    ScopedUi ui;
    TFrmForn f;
    emissor(f);
    f.show();
    // Leaves the proposed new supplier and returns to the list, where an existing one can be
    // chosen instead.
    drv::click(f, QStringLiteral("BtnCancelar"));
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("800010"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    f.GrdManutencaoDblClick();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Este fornecedor tem CNPJ cadastrado, diferente da NFe"));
    EXPECT_FALSE(f.NaFicha());
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("800011"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    drv::click(f, QStringLiteral("BtnSelecionar"));
    ASSERT_TRUE(f.NaFicha());
    // The field shows the number with its punctuation, while the table keeps the 14 digits alone,
    // as the query below expects.
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCGC")), QStringLiteral("11.444.777/0001-61"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_TRUE(f.Selecionado);
    // The supplier keeps its own NOME; the CNPJ and the city come from the issuer, CAMPINAS
    // replacing the seeded SAO PAULO.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='800011' AND NOME='EDITORA SEM CNPJ' "
                                   "AND CGC='11444777000161' AND CIDADE='CAMPINAS'")),
              1);
}

TEST_P(FornTest, ExclusaoRecusaEditoraComLivrosERegistraALiberada)
{
    fornecedor("800020", "SEM USO");
    ScopedUi ui;
    TFrmForn f;
    f.show();
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("800001"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    // No answer is queued, because the refusal has to come before any question about deleting.
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(ui.lastText(), u8("Esta Editora possui livros cadastrados. Não é possível excluí-la"));
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("800020"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnExcluir"));
    // Both codes are looked up together: 1 means that 800001 survived and 800020 is gone.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO IN ('800001', '800020')")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGUS WHERE OP='EdExcl' AND CLIFORN='800020' AND USUARIO='MARIA'")),
              1);
}

// Opened straight on the current supplier: changed with the discounts locked, and
// OK saves and selects it.
TEST_P(FornTest, SoAlterarAbreOFornecedorAtualESelecionaAoGravar)
{
    ScopedUi ui;
    TFrmForn f;
    // Set before show(), which then goes to the entry page instead of the list.
    f.SoAlterar = true;
    ASSERT_TRUE(core::DM->Fornec.active());
    // The form has already opened Fornec by now. It is closed and opened again with new SQL so
    // that 800003 is the current record when the form is shown.
    core::DM->Fornec.close();
    core::DM->Fornec.setSql(QStringLiteral("select * from cliforn where tipo='F' and codigo='800003'"));
    core::DM->Fornec.open();
    f.show();
    ASSERT_TRUE(f.NaFicha());
    EXPECT_TRUE(core::DM->Fornec.editing());
    EXPECT_FALSE(f.DBDescN->isEnabled());
    EXPECT_FALSE(f.BtnDesc->isEnabled());
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("EDITORA C NOVA"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_TRUE(f.Selecionado);
    // Here OK also closes the form, whereas in the ordinary registry it goes back to the list.
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM CLIFORN WHERE CODIGO='800003' AND TIPO='F'")).toString(),
              QStringLiteral("EDITORA C NOVA"));
}

// Other screens pick a supplier by name through the registry; afterwards Fornec
// holds the chosen supplier alone.
TEST_P(FornTest, EscolhaPeloRegistroDeTelas)
{
    nvx::parties::registraTelas();
    ScopedUi ui;
    // Set up before the call below, which does not return until the dialog is closed. The steps in
    // this handler run while it is open.
    ui.onModal([](QDialog& d) {
        drv::setText(d, QStringLiteral("TipoPesq"), QStringLiteral("Raz Social"));
        // Lower case on purpose of the search: it has to match DISTRIBUIDORA B LTDA, so case must
        // not matter.
        drv::setText(d, QStringLiteral("EdtPesquisa"), QStringLiteral("distrib"));
        drv::click(d, QStringLiteral("BtnFiltrar"));
        EXPECT_TRUE(drv::child<QWidget>(d, QStringLiteral("BtnAlterar")).isHidden());
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    // The seeded suppliers get no RAZSOCIAL, and the search runs on that column, so it is filled
    // before the dialog opens.
    exec(QStringLiteral("UPDATE CLIFORN SET RAZSOCIAL='DISTRIBUIDORA B LTDA' WHERE CODIGO='800002'"));
    const QVariantMap escolha =
        core::escolheEmTela({QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, nullptr,
                            QStringLiteral("BtnFFClick"));
    EXPECT_EQ(escolha.value(QStringLiteral("CODIGO")).toString(), QStringLiteral("800002"));
    EXPECT_EQ(escolha.value(QStringLiteral("NOME")).toString(), QStringLiteral("DISTRIBUIDORA B"));
    EXPECT_EQ(core::DM->Fornec.recordCount(), 1);
    // The screens were registered for the whole process, so they are removed to keep later tests
    // from finding them.
    core::limpaTelas();
}

} // namespace

// TEST_P only defines the bodies; without an instantiation they would not run.
NVX_INSTANTIATE_DB_TEST(FornTest);
