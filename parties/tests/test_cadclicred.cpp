// The store-credit customer registry driven offscreen: the CPF search, the codes of
// new customers, the age rule, the postal-code lookup.
#include "parties/tests/servicoceplocal.h"
#include "parties/tfrmcadclicred.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

using nvx::u8;
using nvx::parties::TFrmCadCliCred;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Drives the customer form against a seeded database and checks both what the screen shows and
// what reaches CLIFORN. SetUp puts in the cities, the company and two customers. Most tests build
// the form under a ScopedUi, which records the messages and supplies the answers, then type and
// click through the screen driver. Test and form share dm_->Clientes, so the edit state can be
// read from it after a click. The age rule and the concurrent codes are tested without a form, by
// calling the functions directly.
class CadCliCredTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the base one is called here, ahead of
        // the inserts that need its database.
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO MUNICIPIOS (CODMUN, CODUF, MUNICIPIO, UF) VALUES (3550308, 35, 'SAO PAULO', 'SP'), "
                             "(3509502, 35, 'CAMPINAS', 'SP')"));
        // The company's city is the default that a new customer must receive.
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, ESTADO, CIDADE, CODMUN) VALUES ('001', 'SP', 'SAO PAULO', 3550308)"));
        // 'AB0001' is there to be skipped by the numbering, '00123' to be its highest number. The
        // second row has a city name but a NULL CODMUN, which a later save has to fill.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, FJ, CGC, ESTADO, CIDADE, CODMUN, TELRES) VALUES "
                             "('AB0001', 'C', 'SERIE', 'F', '', 'SP', 'SAO PAULO', 3550308, ''), "
                             "('00123', 'C', 'ANTIGO', 'F', '11144477735', 'SP', 'CAMPINAS', NULL, '')"));
    }
    void cpf(TFrmCadCliCred& f, const char* texto)
    {
        drv::setText(f, QStringLiteral("EdCPF"), QString::fromLatin1(texto));
        drv::pressKey(*f.EdCPF, Qt::Key_Return);
    }
};

TEST_P(CadCliCredTest, CPFPesquisadoAbreOClienteOuUmNovoComCodigoAcimaDosNumericos)
{
    ScopedUi ui;
    TFrmCadCliCred f;
    f.show();
    struct Caso {
        const char* cpf;
        const char* mensagem;
    };
    // The first number has eleven digits but a wrong last check digit (35 would be right); the
    // second has ten digits. The two failures have different messages.
    for (const Caso& c : {Caso{"11144477736", "CNPJ/CPF inválido"}, Caso{"1114447773", "CPF inválido"}}) {
        cpf(f, c.cpf);
        EXPECT_EQ(ui.lastText(), u8(c.mensagem));
        // A refused CPF must not leave a row in edit. active() is asked first because the dataset
        // may still be closed.
        EXPECT_FALSE(dm_->Clientes.active() && dm_->Clientes.editing());
    }
    EXPECT_EQ(f.EdCPF->text(), QStringLiteral("1114447773")); // the bare digits

    // Found: code and CGC kept; the city without a code is found in the state's list.
    cpf(f, "11144477735");
    EXPECT_EQ(f.LblProcesso->text(), u8("Alteração de Cliente"));
    EXPECT_EQ(f.DBCidade->currentText(), QStringLiteral("CAMPINAS"));
    // The two refusals above are still recorded; without this the check for no messages after OK
    // would fail.
    ui.clearMessages();
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("ANTIGO CLIENTE"));
    drv::setText(f, QStringLiteral("DBDtNasc"), QStringLiteral("01/01/1980"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    // Name and birth date were the typed fields, so the save itself copies the name to RAZSOCIAL,
    // finds 3509502 for CAMPINAS and stamps DTATUAL.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='00123' AND CGC='11144477735' "
                                   "AND RAZSOCIAL='ANTIGO CLIENTE' AND CODMUN=3509502 AND DTATUAL IS NOT NULL")),
              1);
    EXPECT_TRUE(f.EdCPF->text().isEmpty());

    // New: the company's city, code 124 above "00123" ("AB0001" ignored), then 125.
    for (const char* novo : {"52998224725", "39053344705"}) {
        cpf(f, novo);
        EXPECT_EQ(f.LblProcesso->text(), u8("Inclusão de Cliente"));
        // SAO PAULO must come from EMPRESA, not from the CAMPINAS customer edited just before.
        EXPECT_EQ(f.DBCidade->currentText(), QStringLiteral("SAO PAULO"));
        drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("NOVO"));
        drv::setText(f, QStringLiteral("DBDtNasc"), QStringLiteral("01/01/2000"));
        drv::click(f, QStringLiteral("BtnOK"));
    }
    // The new code is '124', without the leading zeros of '00123'. TIPO_CLI, FJ, ATIVO, CODMUN and
    // DTCAD were never typed and are filled by the form.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='124' AND CGC='52998224725' AND TIPO_CLI='C' "
                                   "AND FJ='F' AND ATIVO='S' AND CODMUN=3550308 AND DTCAD IS NOT NULL")),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='125' AND CGC='39053344705'")), 1);

    // Under age, or no birth date: the row stays in its mode.
    cpf(f, "11144477735");
    // Both passes work on the same open row: after the first refusal the second date is typed with
    // no new search.
    for (const auto& [data, mensagem] : {std::pair{"", "Informe a data de nascimento."},
                                         std::pair{"01/01/2020", "Cliente menor de idade."}}) {
        drv::setText(f, QStringLiteral("DBDtNasc"), QString::fromLatin1(data));
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.lastText(), u8(mensagem));
        EXPECT_TRUE(dm_->Clientes.editing());
    }
}

TEST_P(CadCliCredTest, MaioridadeEmAnosDeCalendario)
{
    struct Caso {
        QDate nascimento, hoje;
        bool maior;
    };
    // The first pair fixes the boundary: born on 15 June 2008, a person is of age on 15 June 2026
    // itself, while one born a day later is not. Today's date is passed in, so the results don't
    // depend on the clock.
    const Caso casos[] = {
        {QDate(2008, 6, 15), QDate(2026, 6, 15), true},
        {QDate(2008, 6, 16), QDate(2026, 6, 15), false},
        {QDate(2008, 2, 29), QDate(2026, 2, 28), false}, // 29 February comes of age on 1 March
        {QDate(2008, 2, 29), QDate(2026, 3, 1), true},
        {QDate(2008, 6, 20), QDate(2026, 6, 15), false}, // 6570 days already, five short of 18
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nascimento.toString().toStdString());
        EXPECT_EQ(TFrmCadCliCred::MaiorDeIdade(c.nascimento, c.hoje), c.maior);
    }
}

TEST_P(CadCliCredTest, CEPPreencheOTelefoneSoQuandoVazio)
{
    ServicoCEPLocal cep;
    // The lookups below depend on this service, so the test ends here if it did not start.
    ASSERT_TRUE(cep.iniciado);
    ScopedUi ui;
    TFrmCadCliCred f;
    f.show();
    // This CPF matches no customer, so the form is on a new row when the postal code is typed.
    cpf(f, "52998224725");
    // The first pass leaves "(11)" in the phone; the second types a full number over it, which the
    // lookup must keep.
    for (const auto& [antes, depois] : {std::pair{"", "(11)"}, std::pair{"3333-4444", "3333-4444"}}) {
        drv::setText(f, QStringLiteral("DBTelRes"), QString::fromLatin1(antes));
        drv::setText(f, QStringLiteral("DBCEP"), QStringLiteral("01001-000"));
        drv::click(f, QStringLiteral("BtnCEP"));
        EXPECT_EQ(f.DBTelRes->text(), QString::fromLatin1(depois));
        EXPECT_EQ(drv::text(f, QStringLiteral("DBEnd")).toUpper(), u8("PRAÇA DA SÉ"));
        EXPECT_EQ(f.DBCidade->currentText(), QStringLiteral("SAO PAULO"));
    }
    drv::setText(f, QStringLiteral("DBCEP"), QStringLiteral("09999-999"));
    drv::click(f, QStringLiteral("BtnCEP"));
    EXPECT_EQ(ui.lastText(), u8("CEP não encontrado. Verifique!"));
}

// Opened by the store-credit sale: the CPF given read-only, OK closes the form with
// the new row; Cancelar asks first.
TEST_P(CadCliCredTest, AbertoPelaVendaFechaAposGravar)
{
    ScopedUi ui;
    TFrmCadCliCred f;
    f.Tag = 2;
    f.EdCPF->setText(QStringLiteral("52998224725"));
    f.EdCPF->setReadOnly(true);
    f.vUltimoCPF = QStringLiteral("52998224725");
    // No seeded customer has this CGC, so the query opens empty and IncluiCliente starts a new row
    // in it.
    dm_->Clientes.close();
    dm_->Clientes.setSql(QStringLiteral("select * from cliforn where (tipo='C') and (cgc=:cgc)"));
    dm_->Clientes.setParam(QStringLiteral("cgc"), QStringLiteral("52998224725"));
    dm_->Clientes.open();
    f.IncluiCliente();
    f.show();
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    ui.answer(nvx::ui::No);
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Deseja realmente sair ?"));
    EXPECT_TRUE(dm_->Clientes.editing());
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("MARIA"));
    drv::setText(f, QStringLiteral("DBDtNasc"), QStringLiteral("10/10/1990"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(f.modalResult(), nvx::ui::mrOk);
    // After the form closes, the dataset still stands on the saved row, where the caller can read
    // the new code.
    EXPECT_EQ(dm_->Clientes[QStringLiteral("CODIGO")].asString(), QStringLiteral("124"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='124' AND CGC='52998224725' AND NOME='MARIA'")), 1);
}

// Workstations registering customers at once each get codes of their own.
TEST_P(CadCliCredTest, CodigosDistintosEmVariasEstacoesAoMesmoTempo)
{
    constexpr int Estacoes = 3, Codigos = 10;
    std::mutex m;
    QStringList codigos;
    const std::vector<std::string> erros = aoMesmoTempo(Estacoes, [&](nvx::db::Connection& c, int) {
        for (int i = 0; i < Codigos; ++i) {
            // The code is requested outside the lock so that the stations' calls can overlap; the
            // mutex protects just the shared list. No customer is saved between calls, so the
            // codes must differ without new CLIFORN rows to count from.
            const QString codigo = Bib::ProximoCodigoCrediarista(c);
            std::lock_guard<std::mutex> l(m);
            codigos << codigo;
        }
    });
    for (int e = 0; e < Estacoes; ++e)
        EXPECT_EQ(erros[e], std::string()) << e;
    // Three stations with ten codes each give 30; one repeated code would leave 29 after this.
    codigos.removeDuplicates();
    EXPECT_EQ(codigos.size(), Estacoes * Codigos);
    EXPECT_FALSE(codigos.contains(QStringLiteral("123")));
}

} // namespace

// Tests written with TEST_P run only once their suite is instantiated.
NVX_INSTANTIATE_DB_TEST(CadCliCredTest);
