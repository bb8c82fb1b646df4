// The customer registry driven offscreen: saving a new customer with its addresses,
// the checks of a save in their order, the picker, the billing right and deleting.
#include "parties/tests/abasparte.h"
#include "parties/tests/servicoceplocal.h"
#include "parties/tfrmcliforn.h"
#include "parties/descontoscliente.h"
#include "parties/entregascontatos.h"
#include "parties/tfrmcadaut.h"
#include "core/forms/telas.h"
#include "core/sistema/semente.h"
#include "parties/registropartes.h"
#include "platform/base/installsettings.h"
#include "platform/testing/servidorlocal.h"
#include "core/sistema/tdm.h"
#include "parties/tests/registrotest.h"
#include "platform/base/utf8.h"
#include "platform/db/dberror.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QGroupBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::parties::TFrmCliforn;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// A CPF with valid check digits: the first nine digits give 162, 162 mod 11 = 8 and 11 - 8 = 3;
// with that 3 appended the sum is 204, 204 mod 11 = 6 and 11 - 6 = 5. It is typed with
// punctuation, while the row it has to match is stored as bare digits.
const QString kCpf = QStringLiteral("111.444.777-35");

// The driver of a picker shown modally: checks its caption and picks the row.
std::function<int(QDialog&)> escolheLinha(int linha, const QString& caption)
{
    // Both arguments are captured by value because the returned function runs later, when the
    // dialog opens and this call has long ended.
    return [linha, caption](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), caption);
        auto& grade = drv::child<QTableView>(d, QStringLiteral("GrdManutencao"));
        // Rows count from zero in the grid's model, so linha 1 is the second row listed. The row
        // has to be current before BtnSelecionar is clicked, since that click takes the current
        // row.
        grade.setCurrentIndex(grade.model()->index(linha, 0));
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    };
}

// Fixture of the customer registry tests: each test starts from the cities, states and company
// inserted in SetUp and with the EDITACLI right granted. A test that needs the user without it
// calls direito(false) before building its form.
class ClifornTest : public nvx::testing::RegistroTest {
protected:
    ClifornTest() : RegistroTest("EDITACLI") { }
    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the inherited one has to be called here
        // by hand, ahead of the inserts.
        SistemaTest::SetUp();
        // The tests count on exactly these rows: SP has two cities, which is the size expected of
        // the city lists, RJ has one, and no other state has any. Another SP city here would break
        // the count() checks.
        exec(QStringLiteral("INSERT INTO MUNICIPIOS (CODMUN, CODUF, MUNICIPIO, UF) VALUES (3550308, 35, 'SAO PAULO', 'SP'), "
                             "(3509502, 35, 'CAMPINAS', 'SP'), (3304557, 33, 'RIO DE JANEIRO', 'RJ')"));
        exec(QStringLiteral("INSERT INTO TABICMS (CODIGO, NOME) VALUES ('SP', 'SAO PAULO'), ('RJ', 'RIO DE JANEIRO')"));
        // The company's state and city are what a new customer starts with, so a test that types
        // only a name still ends with SP, SAO PAULO and 3550308.
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, ESTADO, CIDADE, CODMUN) VALUES ('001', 'SP', 'SAO PAULO', 3550308)"));
        direito(true);
    }
    // Writes an individual customer of SAO PAULO straight into the table, past the checks of the
    // form. Pass cgc as bare digits, the way the form stores it. TIPO_CLI stays unset, so a test
    // that depends on the customer type has to update it.
    void cliente(const char* codigo, const char* nome, const char* cgc = "", const char* ativo = "S")
    {
        // The values follow the placeholders, not the parameters: ativo is bound before cgc.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, FJ, ATIVO, CGC, ESTADO, CIDADE, CODMUN) "
                             "VALUES (?, 'C', ?, 'F', ?, ?, 'SP', 'SAO PAULO', 3550308)"),
             {QString::fromLatin1(codigo), QString::fromLatin1(nome), QString::fromLatin1(ativo), QString::fromLatin1(cgc)});
    }
    void aba(TFrmCliforn& f, const char* nome) { drv::VaiParaAba(f.PG, nome); }
    // Callers choose the street only. The city is not theirs to pass: the first test finds
    // CAMPINAS with code 3509502 on each address, so that city has to stay among the rows of
    // SetUp.
    void endereco(TFrmCliforn& f, const char* rua) { drv::IncluiEndereco(f, f.PG, rua); }
    // A new customer typed on the record page, not yet confirmed.
    void novo(TFrmCliforn& f, const QString& nome)
    {
        // BtnIncluir belongs to the list page, so the form must be shown and off the record page
        // when this is called.
        drv::click(f, QStringLiteral("BtnIncluir"));
        drv::setText(f, QStringLiteral("DBNome"), nome);
    }
};

// Follows the two ends of a new customer. On confirming, the code shown as GERAR becomes a real
// one and the addresses held so far are written under it; on cancelling, neither the customer nor
// the address and contact already entered reach the database.
TEST_P(ClifornTest, GerarGravaOsEnderecosSobONovoCodigoECancelarNaoGravaNada)
{
    // Declared outside the inner block so that it covers both forms; whatever message a form shows
    // lands here and can be checked.
    ScopedUi ui;
    {
        TFrmCliforn f;
        f.show();
        novo(f, QStringLiteral("LIVRARIA NOVA"));
        EXPECT_EQ(drv::text(f, QStringLiteral("DBCod")), QStringLiteral("GERAR"));
        EXPECT_EQ(drv::text(f, QStringLiteral("DBCidade")), QStringLiteral("SAO PAULO")); // the company's city
        endereco(f, "RUA A");
        endereco(f, "RUA B");
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ENTREGA")), 0); // held until the customer is saved
        drv::click(f, QStringLiteral("BtnConfirmar"));
        // A refusal would show as a message, so the texts are streamed into the failure to tell
        // which check stopped the save.
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(f.NaFicha());
    }
    // Only the name was typed: the type V, the payment condition 0, the state, the city code and
    // the registration date all have to come from the form's own defaults. A single query checks
    // them on the same row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='100001' AND TIPO='C' AND TIPO_CLI='V' "
                                   "AND CONDPG='0' AND ESTADO='SP' AND CODMUN=3550308 AND DTCAD IS NOT NULL")),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ENTREGA WHERE CODIGO='100001' AND TIPO='C' AND CIDE='CAMPINAS' "
                                   "AND CODMUNE=3509502")),
              2);

    // The second half uses a fresh form, the first having been destroyed with its block, so
    // nothing held for the saved customer can carry over.
    TFrmCliforn f;
    f.show();
    novo(f, QStringLiteral("DESISTENTE"));
    endereco(f, "RUA C");
    aba(f, "Contatos");
    drv::click(f, QStringLiteral("BtnIncContatos"));
    drv::setText(f, QStringLiteral("DBNomeContatos"), QStringLiteral("ANA"));
    // The contact is confirmed on its own entry page before the customer is cancelled; an entry
    // accepted there is still pending as long as the customer has no row.
    drv::click(f, QStringLiteral("BtnOKContatos"));
    drv::click(f, QStringLiteral("BtnCancelar"));
    // The counts cover whole tables: 1 customer and 2 addresses are what the first half left, so a
    // row leaked by the cancelled one would raise them whatever its code.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ENTREGA")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONTATOS")), 0);
}

// On a new installation's first rows every state lists its own cities: a customer of
// a state other than the company's is saved with its city and IBGE code.
TEST_P(ClifornTest, ClienteDeOutroEstadoComSuaCidadeNaInstalacaoNova)
{
    // The rows of SetUp go first, so that the cities and states found below come from the seeding
    // alone.
    exec(QStringLiteral("DELETE FROM MUNICIPIOS"));
    exec(QStringLiteral("DELETE FROM TABICMS"));
    nvx::core::semeiaInstalacao(conn(), 7u);
    struct Caso {
        const char* uf;
        const char* cidade;
        int codmun;
    };
    // The names carry an apostrophe and accents, which have to survive the list, the save and the
    // query. The first two digits of an IBGE city code are its state: 43 for RS, 33 for RJ, 22 for
    // PI.
    const Caso casos[] = {
        {"RS", "Sant'Ana do Livramento", 4317103},
        {"RJ", "São José do Vale do Rio Preto", 3305158},
        {"PI", "Bom Princípio do Piauí", 2201919},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.uf);
        // A new recorder and a new form on each turn keep one state's messages and typed values
        // out of the next.
        ScopedUi ui;
        TFrmCliforn f;
        f.show();
        novo(f, QStringLiteral("LIVRARIA ") + QString::fromLatin1(c.uf));
        // The state goes before the city because choosing a state rebuilds the city list; the city
        // has to be picked from the list of its own state.
        drv::setText(f, QStringLiteral("DBESTADO"), QLatin1String(c.uf));
        drv::setText(f, QStringLiteral("DBCidade"), u8(c.cidade));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(f.NaFicha());
        const QString nome = QStringLiteral("LIVRARIA ") + QLatin1String(c.uf);
        // The city goes through u8 since its literal is UTF-8 with accents; the state codes are
        // plain ASCII, so Latin-1 reads them correctly.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE TIPO='C' AND NOME=? AND ESTADO=? "
                                       "AND CIDADE=? AND CODMUN=?"),
                        {nome, QString::fromLatin1(c.uf), u8(c.cidade), c.codmun}),
                  1);
    }
}

// One form goes through the refusals in turn: each step cures what the previous one was refused
// for and brings in the next fault, so reaching a message also shows that the earlier checks now
// pass. The last step saves what is left.
TEST_P(ClifornTest, RecusasDaGravacaoMantemAFichaComOQueFoiDigitado)
{
    cliente("450001", "JA CADASTRADO", "11144477735");
    ScopedUi ui;
    TFrmCliforn f;
    f.show();

    // An address or a contact without its required field keeps its entry open.
    novo(f, QStringLiteral("LIVRARIA"));
    aba(f, "Entrega");
    drv::click(f, QStringLiteral("BtnIncEntrega"));
    drv::click(f, QStringLiteral("BtnOKEntrega"));
    EXPECT_EQ(ui.lastText(), u8("O endereço é obrigatório"));
    // The address page control still shows the entry page and not the list, so the user can
    // complete the address.
    EXPECT_EQ(f.Satelites().PCEntrega->currentWidget(), f.Satelites().FichaEntrega);
    drv::click(f, QStringLiteral("BtnCancEntrega"));

    // The document of another customer asks; No keeps the record page.
    aba(f, "Cadastro");
    drv::setText(f, QStringLiteral("DBCGC"), kCpf);
    // The answer is queued before the click because the question is asked and answered while the
    // click is still running.
    ui.answer(nvx::ui::No);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), u8("CGC/CPF já cadastrado:\r450001 - JA CADASTRADO\rContinuar?"));
    EXPECT_TRUE(f.NaFicha());

    // A legal person in SP with an invalid IE; abroad it is not checked.
    drv::setText(f, QStringLiteral("DBCGC"), QStringLiteral("11.222.333/0001-81"));
    drv::setText(f, QStringLiteral("DBFJ"), u8("Jurídica"));
    // The last digit is wrong. In SP the first eleven digits weighted 3, 2, 10, 9, 8, 7, 6, 5, 4,
    // 3, 2 add up to 125 here, and 125 mod 11 = 4, so the number must end in 4, not 5. The next
    // step types it that way.
    drv::setText(f, QStringLiteral("DBINSCR"), QStringLiteral("110.042.490.115"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), u8("Inscrição Estadual inválida para o estado SP"));
    EXPECT_TRUE(f.NaFicha());

    // A code typed that another customer holds: the key refuses it, the page stays.
    drv::setText(f, QStringLiteral("DBINSCR"), QStringLiteral("110.042.490.114"));
    // A typed code takes the place of GERAR, so no free code is looked for and the clash is found
    // by the database key when the row is written.
    drv::setText(f, QStringLiteral("DBCod"), QStringLiteral("450001"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), u8("Duplicidade de Chaves"));
    EXPECT_TRUE(f.NaFicha());
    EXPECT_EQ(drv::text(f, QStringLiteral("DBNome")), QStringLiteral("LIVRARIA"));

    drv::setText(f, QStringLiteral("DBCod"), QStringLiteral("45")); // a series: completed at once
    // The completed code depends on what is free in the series, so only its length and prefix are
    // checked. A fixed free code is typed next to give the save a known row.
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCod")).size(), 6);
    EXPECT_TRUE(drv::text(f, QStringLiteral("DBCod")).startsWith(QStringLiteral("45")));
    drv::setText(f, QStringLiteral("DBCod"), QStringLiteral("450002"));
    // EX stands for a customer abroad: the city is then typed freely in DBNOMECIDADE, so LISBOA
    // needs no row in MUNICIPIOS.
    drv::setText(f, QStringLiteral("DBESTADO"), QStringLiteral("EX"));
    drv::setText(f, QStringLiteral("DBNOMECIDADE"), QStringLiteral("LISBOA"));
    drv::setText(f, QStringLiteral("DBINSCR"), QStringLiteral("PASSAPORTE"));
    // The earlier refusals are still recorded; without clearing them the check for no messages
    // would fail.
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    // The document comes back without its punctuation, and FJ holds J for the Jurídica chosen on
    // the page. CONTRIBUINTE is compared with a bound bool, which keeps a boolean literal out of
    // the SQL.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='450002' AND FJ='J' AND ESTADO='EX' "
                                   "AND CIDADE='LISBOA' AND CGC='11222333000181' AND CONTRIBUINTE=?"),
                    {true}),
              1);
}

// Two ways of choosing in the picker: with several results the user picks a row, with exactly one
// the search itself picks it and closes the form. In both the chosen customer is left as the
// current row of dm_->CF for the caller to read.
TEST_P(ClifornTest, PickerSoComAtivosEUmResultadoEscolheDeImediato)
{
    cliente("100007", "LIVRARIA ATIVA");
    cliente("100008", "LIVRARIA INATIVA", "", "N");
    cliente("100009", "OUTRA LIVRARIA");
    ScopedUi ui;
    TFrmCliforn f;
    // Sets the form up as a picker before it is shown. The change button stays because the fixture
    // granted the right, and the two picker buttons sit at fixed places beside it.
    f.DefinirBotoes(false);
    EXPECT_FALSE(f.BtnAlterar->isHidden());
    EXPECT_EQ(f.BtnSelecionar->x(), 167);
    EXPECT_EQ(f.BtnCancelar2->x(), 248);
    // The driver is installed before showModal, which does not return until the dialog closes.
    ui.onModal([](QDialog& d) {
        // The cast holds because the dialog being run is f itself.
        auto& c = static_cast<TFrmCliforn&>(d);
        // The word is found anywhere in the name: LIVRARIA ATIVA and OUTRA LIVRARIA both match.
        // LIVRARIA INATIVA matches too but is left out for being inactive, hence 2 rows.
        drv::setText(d, QStringLiteral("EdtPesquisa"), QStringLiteral("LIVRARIA"));
        drv::pressKey(*c.EdtPesquisa, Qt::Key_Return); // fewer than two rows listed: searches
        EXPECT_EQ(c.Tabela()->recordCount(), 2); // the inactive one is never listed
        // Two results do not choose by themselves; the same key has to be pressed again, now with
        // rows listed.
        EXPECT_FALSE(c.Selecionado);
        drv::pressKey(*c.EdtPesquisa, Qt::Key_Return); // two rows: picks the current one
        return -1;
    });
    f.showModal();
    EXPECT_TRUE(f.Selecionado);
    EXPECT_EQ(dm_->CF[QStringLiteral("CODIGO")].asString(), QStringLiteral("100007"));

    TFrmCliforn g;
    g.DefinirBotoes(false);
    ui.onModal([](QDialog& d) {
        drv::setText(d, QStringLiteral("EdtPesquisa"), QStringLiteral("100009"));
        drv::click(d, QStringLiteral("BtnFiltrar")); // exactly one: chosen at once
        return -1;
    });
    g.showModal();
    EXPECT_TRUE(g.Selecionado);
    EXPECT_EQ(dm_->CF[QStringLiteral("CODIGO")].asString(), QStringLiteral("100009"));
}

// Covers what the right controls on the form and on the save, then the two outcomes of deleting:
// refused for 100008, which has a CTRINV row, and carried out for 100007, which has an address
// only.
TEST_P(ClifornTest, SemDireitoNaoAlteraODescontoEExcluirRespeitaAMovimentacao)
{
    cliente("100007", "LIVRARIA");
    cliente("100008", "COLEGIO");
    exec(QStringLiteral("INSERT INTO ENTREGA (TIPO, CODIGO, ENDE) VALUES ('C', '100007', 'RUA A')"));
    exec(QStringLiteral("INSERT INTO CTRINV (NPED, CLIFORN) VALUES (1, '100008')"));
    ScopedUi ui;
    {
        // Without the right: viewing only, and a new customer's discount is refused
        // even with the tab left enabled by the opener.
        direito(false);
        TFrmCliforn f;
        // Tab 1 is the billing tab Ad. Enabling it here lets the test reach the discount field, so
        // the refusal checked below comes from the save and not from a disabled tab.
        f.PG->setTabEnabled(1, true);
        f.show();
        EXPECT_TRUE(f.BtnAlterar->isHidden());
        EXPECT_TRUE(f.BtnExcluir->isHidden());
        drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("100007"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        // Without the right, a double click on the row opens the record for viewing, with the
        // billing discount read-only.
        f.GrdManutencaoDblClick();
        EXPECT_EQ(f.LblProcesso->text(), u8("Visualização"));
        EXPECT_TRUE(f.DBDescN->isReadOnly());
        // Confirming while viewing goes back to the list, which the new customer below needs.
        drv::click(f, QStringLiteral("BtnConfirmar"));
        novo(f, QStringLiteral("NOVO"));
        aba(f, "Ad");
        f.DBDescN->setValue(20);
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(ui.lastText(), u8("Você não tem permissão para alterar os dados de faturamento do cliente."));
        EXPECT_TRUE(f.NaFicha());
        // With the discount back at 0 the billing data equals that of an untouched new customer,
        // so the same save is accepted without the right.
        f.DBDescN->setValue(0);
        ui.clearMessages();
        drv::click(f, QStringLiteral("BtnConfirmar")); // untouched billing: saved
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE NOME='NOVO' AND CONDPG='0'")), 1);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE DESCN > 0")), 0);

    direito(true);
    TFrmCliforn f;
    f.show();
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("100008"));
    // Outside the picker a single result does not close the form; it becomes the current row, the
    // one BtnExcluir acts on.
    drv::click(f, QStringLiteral("BtnFiltrar"));
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(ui.lastText(), u8("Este cliente possui movimentação. Não é possível excluí-lo"));
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("100007"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    // Queued for the confirmation of the delete. The refusal above needed no answer, as a customer
    // with movement is turned down by a plain message.
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='100007'")), 0);
    // The address of 100007 was the one row in ENTREGA, so an empty table shows that it went along
    // with its customer.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ENTREGA")), 0);
}

// While one form has the customer open for changing, its row is altered directly in the database.
// The save must be refused, the typed name must stay on the page and the other change must stay in
// the table. On the way, the customer type is filled through its own picker.
TEST_P(ClifornTest, AlteradoEmOutraEstacaoRecusadoSemPerderODigitadoEPickerDeTipo)
{
    cliente("100007", "LIVRARIA");
    exec(QStringLiteral("INSERT INTO TIPO_CLIENTE (CODIGO, NOME) VALUES ('E', 'ESCOLA'), ('R', 'REVENDA')"));
    nvx::parties::registraTelas();
    // Clears the registered screens even when the test leaves early. Being declared before ui and
    // f it is destroyed after them, so the screens stay registered while the form exists.
    struct Limpa {
        ~Limpa() { nvx::core::limpaTelas(); }
    } limpa;
    ScopedUi ui;
    TFrmCliforn f;
    f.show();
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("100007"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("LIVRARIA CENTRAL"));
    ui.onModal(escolheLinha(1, u8("Cadastro de Tipos de Clientes"))); // REVENDA
    drv::click(f, QStringLiteral("BtnTipoCli"));
    // The picker's answer is split: the code goes to the field that is saved, the name to the
    // label beside it.
    EXPECT_EQ(drv::text(f, QStringLiteral("DBTipoCLi")), QStringLiteral("R"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LbTipoCli")), QStringLiteral("REVENDA"));

    // Must come after BtnAlterar: the conflict lies in the row differing from what the form read
    // when the change began.
    exec(QStringLiteral("UPDATE CLIFORN SET NOME='OUTRO NOME' WHERE CODIGO='100007'"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // Compared with the library's own text for a conflict, so rewording it there does not break
    // this test.
    EXPECT_EQ(ui.lastText(), nvx::db::DbError::messageOf(nvx::db::DbError::Kind::Conflict));
    EXPECT_TRUE(f.NaFicha());
    EXPECT_EQ(drv::text(f, QStringLiteral("DBNome")), QStringLiteral("LIVRARIA CENTRAL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM CLIFORN WHERE CODIGO='100007'")).toString(),
              QStringLiteral("OUTRO NOME"));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(ClifornTest, EnderecoDeCidadeDesconhecidaContatoSemNomePaisECartao)
{
    cliente("100007", "LIVRARIA");
    // The card number links the customer to its VORLAADV row; the balance 45.5 is shown with two
    // decimals, as 45.50.
    exec(QStringLiteral("UPDATE CLIFORN SET VORLACARD=123 WHERE CODIGO='100007'"));
    exec(QStringLiteral("INSERT INTO VORLAADV (VORLACARD, SALDO) VALUES (123, 45.5)"));
    // ITU is in SP but not in MUNICIPIOS, and the address has no city code. Changing it therefore
    // has to ask for a city, offering the two that SP has.
    exec(QStringLiteral("INSERT INTO ENTREGA (TIPO, CODIGO, ENDE, UFE, CIDE) VALUES ('C', '100007', 'RUA A', 'SP', 'ITU')"));
    exec(QStringLiteral("INSERT INTO PAISES (CODIGO, NOME) VALUES (1058, 'BRASIL'), (6076, 'PORTUGAL')"));
    ScopedUi ui;
    TFrmCliforn f;
    f.show();
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("100007"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_FALSE(f.GBSaldoAdv->isHidden());
    EXPECT_TRUE(f.LblSaldoAdv->text().contains(QStringLiteral("Saldo: 45.50")));

    // The delivery city missing from the cities names it and offers the state's cities.
    aba(f, "Entrega");
    drv::click(f, QStringLiteral("BtnAltEntrega"));
    EXPECT_EQ(ui.lastText(), u8("ITU não foi encontrada na tabela de cidades. Selecione o registro correspondente"));
    EXPECT_EQ(f.Satelites().DBCODMUNE->count(), 2);
    drv::setText(f, QStringLiteral("DBCODMUNE"), QStringLiteral("CAMPINAS"));
    drv::click(f, QStringLiteral("BtnOKEntrega")); // an existing customer's address is written at once
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ENTREGA WHERE CIDE='CAMPINAS' AND CODMUNE=3509502")), 1);
    // The form keeps the NREG of the address just written, and the address dataset is still on
    // that same row.
    EXPECT_EQ(f.vEntrega, dm_->Entrega[QStringLiteral("NREG")].asInteger());

    aba(f, "Contatos");
    drv::click(f, QStringLiteral("BtnIncContatos"));
    drv::click(f, QStringLiteral("BtnOKContatos"));
    EXPECT_EQ(ui.lastText(), u8("O nome é obrigatório"));
    EXPECT_EQ(f.Satelites().PCContatos->currentWidget(), f.Satelites().FichaContatos);
    drv::click(f, QStringLiteral("BtnCancContatos"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONTATOS")), 0);

    aba(f, "Cadastro");
    ui.onModal(escolheLinha(1, u8("Cadastro de Países")));
    drv::click(f, QStringLiteral("BtnPais"));
    // The country is already in the customer's dataset although the record is not confirmed;
    // cancelling below gives the change up.
    EXPECT_EQ(dm_->Clientes[QStringLiteral("PAIS")].asInteger(), 6076);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblPais")), QStringLiteral("PORTUGAL"));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(ClifornTest, EstadoECidadeDoEnderecoPrincipal)
{
    // Inserted by hand and not through cliente(), because the row needs a shortened city and no
    // city code.
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, FJ, ATIVO, ESTADO, CIDADE) "
                         "VALUES ('100007', 'C', 'LIVRARIA', 'F', 'S', 'SP', 'CAMP')"));
    ScopedUi ui;
    TFrmCliforn f;
    f.show();
    // Viewing leaves a city spelled by its beginning as it is; changing fixes it.
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("100007"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    drv::click(f, QStringLiteral("BtnVisualizar"));
    EXPECT_EQ(dm_->Clientes[QStringLiteral("CIDADE")].asString(), QStringLiteral("CAMP"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // The row stays current after viewing, so it opens for changing without a new search. CAMP
    // begins just one city of SP, CAMPINAS, which supplies both the full name and the code
    // 3509502.
    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_EQ(dm_->Clientes[QStringLiteral("CIDADE")].asString(), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(dm_->Clientes[QStringLiteral("CODMUN")].asInteger(), 3509502);

    // The two city fields take turns: free text for EX, the list for a Brazilian state. Going back
    // to SP has to refill the list with its two cities.
    drv::setText(f, QStringLiteral("DBESTADO"), QStringLiteral("EX"));
    EXPECT_FALSE(f.DBNOMECIDADE->isHidden());
    EXPECT_TRUE(f.DBCidade->isHidden());
    drv::setText(f, QStringLiteral("DBESTADO"), QStringLiteral("SP"));
    EXPECT_EQ(dm_->Clientes[QStringLiteral("ESTADO")].asString(), QStringLiteral("SP"));
    EXPECT_TRUE(f.DBNOMECIDADE->isHidden());
    EXPECT_EQ(f.DBCidade->count(), 2);
    EXPECT_EQ(f.DBCidade->toolTip(), QStringLiteral("Selecione a cidade desejada"));
    // In the list but without cities, and with cities but missing from TABICMS.
    drv::setText(f, QStringLiteral("DBESTADO"), QStringLiteral("AC"));
    EXPECT_EQ(ui.lastText(), u8("Digite um estado válido."));
    // A refused state is also wiped from the field, not merely reported.
    EXPECT_EQ(drv::text(f, QStringLiteral("DBESTADO")), QString());
    // RJ still has a city in MUNICIPIOS, so it gets past the check that stopped AC and is refused
    // for lacking a TABICMS row.
    exec(QStringLiteral("DELETE FROM TABICMS WHERE CODIGO='RJ'"));
    drv::setText(f, QStringLiteral("DBESTADO"), QStringLiteral("RJ"));
    // Called directly to read its result: false means the state is not accepted, true that the
    // field may be left.
    EXPECT_FALSE(f.DBESTADOExit());
    EXPECT_EQ(ui.lastText(), u8("Estado não cadastrado"));
    drv::setText(f, QStringLiteral("DBESTADO"), QStringLiteral("SP"));
    EXPECT_TRUE(f.DBESTADOExit());
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(ClifornTest, CEPPreencheOEnderecoPeloServico)
{
    ServicoCEPLocal cep;
    // Stops the test at once if the local service did not start, since the lookups below would
    // have nothing to answer them.
    ASSERT_TRUE(cep.iniciado);
    ScopedUi ui;
    TFrmCliforn f;
    f.show();
    novo(f, QStringLiteral("LIVRARIA"));
    drv::setText(f, QStringLiteral("DBCEP"), QStringLiteral("01001-000"));
    drv::click(f, QStringLiteral("BtnCEP"));
    auto& c = dm_->Clientes;
    EXPECT_EQ(c[QStringLiteral("ENDERECO")].asString(), u8("Praça da Sé"));
    EXPECT_EQ(c[QStringLiteral("BAIRRO")].asString(), u8("Sé"));
    // The city and its code agree with the MUNICIPIOS row, and the area code alone goes into the
    // telephone, ready for the number to be completed.
    EXPECT_EQ(c[QStringLiteral("CIDADE")].asString(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(c[QStringLiteral("CODMUN")].asInteger(), 3550308);
    EXPECT_EQ(c[QStringLiteral("TELRES")].asString(), QStringLiteral("(11)"));
    drv::setText(f, QStringLiteral("DBCEP"), QStringLiteral("09999-999"));
    drv::click(f, QStringLiteral("BtnCEP"));
    EXPECT_EQ(ui.lastText(), u8("CEP não encontrado. Verifique!"));
    // A code that is not found leaves the address of the previous lookup untouched.
    EXPECT_EQ(c[QStringLiteral("ENDERECO")].asString(), u8("Praça da Sé"));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(ClifornTest, ComandoDeClientesHabilitaAsAbasPeloDireito)
{
    nvx::parties::registraTelas();
    struct Limpa {
        ~Limpa() { nvx::core::limpaTelas(); }
    } limpa;
    for (bool edita : {true, false}) {
        ScopedUi ui;
        // Starts as the opposite of what is expected, so the test also fails if the dialog never
        // runs.
        bool habilitada = !edita;
        ui.onModal([&](QDialog& d) {
            auto& f = static_cast<TFrmCliforn&>(d);
            // Tabs 1, 4 and 5 are Ad, DescFF and DescLV, the three named in the command below.
            habilitada = f.PG->isTabEnabled(1) && f.PG->isTabEnabled(4) && f.PG->isTabEnabled(5);
            return -1;
        });
        // Opens the screen by its registered name with a list of component, property and value to
        // set on it. The form runs modally within this call, which is why the driver above can
        // capture local variables by reference.
        nvx::core::abreTela({QStringLiteral("TFrmCliforn"),
                             {{QStringLiteral("Ad"), QStringLiteral("Enabled"), edita},
                              {QStringLiteral("DescFF"), QStringLiteral("Enabled"), edita},
                              {QStringLiteral("DescLV"), QStringLiteral("Enabled"), edita}}},
                            QStringLiteral("CadCF"));
        EXPECT_EQ(habilitada, edita);
    }
}

} // namespace

// The authors' registry: the list shows authors only, a new row is an author, the
// record page keeps three tabs, and the picker answers the chosen author.
TEST_P(ClifornTest, CadastroDeAutoresSoComAutores)
{
    // Both names match the search for ASSIS, so the single row listed must come from the author
    // type and not from the text.
    cliente("100010", "ASSIS MACHADO");
    cliente("100011", "ASSIS LIVRARIA");
    exec(QStringLiteral("UPDATE CLIFORN SET TIPO_CLI = 'A' WHERE CODIGO = '100010'"));
    ScopedUi ui;
    {
        nvx::parties::TFrmCadAut f;
        f.show();
        drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("ASSIS"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(f.Tabela()->recordCount(), 1);
        EXPECT_EQ((*f.Tabela())[QStringLiteral("CODIGO")].asString(), QStringLiteral("100010"));
        novo(f, QStringLiteral("LYGIA TELLES"));
        QStringList abas;
        // Hidden tabs still count and keep their index, so each one is tested for visibility
        // before its title is collected.
        for (int i = 0; i < f.PG->count(); ++i)
            if (f.PG->isTabVisible(i))
                abas << f.PG->tabText(i);
        EXPECT_EQ(abas, (QStringList{u8("Cadastro"), u8("Observações"), u8("Contatos")}));
        EXPECT_FALSE(f.DBTipoCLi->isVisibleTo(&f));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    }
    // The type A was never typed, its field being hidden; the form sets it. TIPO remains C, so
    // authors live among the customers.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE NOME='LYGIA TELLES' AND TIPO='C' AND TIPO_CLI='A'")),
              1);

    nvx::parties::registraTelas();
    struct Limpa {
        ~Limpa() { nvx::core::limpaTelas(); }
    } limpa;
    ui.onModal([](QDialog& d) {
        drv::setText(d, QStringLiteral("EdtPesquisa"), QStringLiteral("100010"));
        drv::click(d, QStringLiteral("BtnFiltrar")); // exactly one: chosen at once
        return -1;
    });
    // The answer is a map from column name to the value in the chosen row; the caller reads it
    // after the dialog has closed.
    const QVariantMap autor = nvx::core::escolheEmTela({QStringLiteral("TFrmCadAut"), {}}, nullptr, QStringLiteral("teste"));
    EXPECT_EQ(autor.value(QStringLiteral("CODIGO")).toString(), QStringLiteral("100010"));
    EXPECT_EQ(autor.value(QStringLiteral("NOME")).toString(), QStringLiteral("ASSIS MACHADO"));
}

// Runs the supplier and product discounts against a customer without a row, where both are
// refused, and then a saved one, where they are written at once. The tabs are left open on the
// entry page after each refusal, so that nothing typed is lost.
TEST_P(ClifornTest, DescontosSoParaClienteGravadoSemZeroEComFornecedorEProdutoAchados)
{
    cliente("100007", "LIVRARIA");
    // Suppliers share the CLIFORN table with customers and are told apart by TIPO F.
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('ED0001', 'F', 'EDITORA UM')"));
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, AUTHOR, TITLE, ATIVO) VALUES ('000123', 'MACHADO', 'DOM CASMURRO', ?)"),
         {true});
    ScopedUi ui;
    TFrmCliforn f;
    // Tabs 4 and 5 are DescFF and DescLV, enabled here in place of the command that normally opens
    // the form.
    for (int i : {4, 5})
        f.PG->setTabEnabled(i, true);
    f.show();
    auto& d = f.Descontos();
    const QString grave = QStringLiteral("Grave o cliente antes de incluir o desconto");

    // A customer never saved: both tabs refuse, the entry pages keep what was typed.
    novo(f, QStringLiteral("NOVO"));
    aba(f, "DescFF");
    drv::click(f, QStringLiteral("BtIncFF"));
    drv::setText(f, QStringLiteral("DBEdit"), QStringLiteral("ED000"));
    // An incomplete code matches no supplier, so the name stays blank; ED0001 fills it.
    EXPECT_TRUE(d.Lbledit->text().isEmpty());
    drv::setText(f, QStringLiteral("DBEdit"), QStringLiteral("ED0001"));
    EXPECT_EQ(d.Lbledit->text(), QStringLiteral("EDITORA UM"));
    d.DBDescFF->setValue(10);
    drv::click(f, QStringLiteral("BtnOK2"));
    EXPECT_EQ(ui.lastText(), grave);
    EXPECT_EQ(d.PCDescFF->currentWidget(), d.FichaDescFF);
    aba(f, "DescLV");
    drv::click(f, QStringLiteral("BtnIncLv"));
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000123"));
    drv::pressKey(*d.EdtCod, Qt::Key_Return); // one product: filled without the search form
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtAutor")), QStringLiteral("MACHADO"));
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtTit")), QStringLiteral("DOM CASMURRO"));
    d.DBDescLv->setValue(5);
    // The supplier tab has just shown this same text. Unless it is cleared, the check on the
    // product tab would pass on the old message.
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnOK3"));
    EXPECT_EQ(ui.lastText(), grave);
    EXPECT_EQ(d.PCDescLv->currentWidget(), d.FichaDescLv);
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFDESC")) + conta(QStringLiteral("SELECT COUNT(*) FROM CFLV")), 0);

    // A saved customer: a zero discount stays on the entry page, the others are saved.
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("100007"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    aba(f, "DescFF");
    drv::click(f, QStringLiteral("BtIncFF"));
    drv::setText(f, QStringLiteral("DBEdit"), QStringLiteral("ED0001"));
    // The 10 typed for the abandoned customer must not linger: a new entry starts at zero, and a
    // zero discount is not saved.
    drv::click(f, QStringLiteral("BtnOK2"));
    EXPECT_EQ(d.PCDescFF->currentWidget(), d.FichaDescFF);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFDESC")), 0);
    d.DBDescFF->setValue(10);
    drv::click(f, QStringLiteral("BtnOK2"));
    EXPECT_EQ(d.PCDescFF->currentWidget(), d.ListaDescFF);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFDESC WHERE CLIFORN='100007' AND FORNEC='ED0001' AND DESCCF=10")), 1);

    aba(f, "DescLV");
    drv::click(f, QStringLiteral("BtnIncLv"));
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000123"));
    d.DBDescLv->setValue(5);
    drv::click(f, QStringLiteral("BtnOK3"));
    EXPECT_EQ(d.PCDescLv->currentWidget(), d.ListaDescLv);
    // Changing keeps the product: the search runs on the row's code.
    drv::click(f, QStringLiteral("BtnAltLv"));
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtCod")), QStringLiteral("000123"));
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtTit")), QStringLiteral("DOM CASMURRO"));
    // The 7 replaces the 5 in the same row, so the table still holds one discount afterwards and
    // not two.
    d.DBDescLv->setValue(7);
    drv::click(f, QStringLiteral("BtnOK3"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFLV WHERE CLIFORN='100007' AND NBOOK='000123' AND DESCCF=7")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFLV")), 1);
}

// The bodies of TEST_P run only once their suite is instantiated with parameters, which this line
// does for the fixture.
NVX_INSTANTIATE_DB_TEST(ClifornTest);
