// The branch registry driven offscreen: what keeps a branch from being deleted, a
// branch row edited on the record page, the company-parameters screen opened on a
// branch that has no company row yet, and the read-only view without the right.
#include "parties/tfrmfilial.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "parties/tests/registrotest.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::parties::TFrmFilial;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;

namespace {

// Sets up three branches, 001 to 003, each with a CLIFORN row of TIPO X and an EMPRESA row. The
// session is logged in at 001 and has the editing right, which the read-only test takes away
// again.
class FilialTest : public nvx::testing::RegistroTest {
protected:
    FilialTest() : RegistroTest("EDITAFIL") { }
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The one municipality known, so a branch saved with SAO PAULO and SP can be given its
        // CODMUN.
        exec(QStringLiteral("INSERT INTO MUNICIPIOS (CODMUN, CODUF, MUNICIPIO, UF) VALUES (3550308, 35, 'SAO PAULO', 'SP')"));
        core::principal().vFilial = QStringLiteral("001");
        direito(true);
        for (const char* c : {"001", "002", "003"}) {
            exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ESTADO, CIDADE, CODMUN) "
                                 "VALUES (?, 'X', ?, 'SP', 'SAO PAULO', 3550308)"),
                 {QString::fromLatin1(c), QString(QStringLiteral("LOJA ") + QString::fromLatin1(c))});
        }
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL) VALUES ('001'), ('002'), ('003')"));
        // The rows were inserted behind the shared table's back; closing it makes the screen open
        // it afresh and see them.
        dm_->Filial.close();
    }
    // Moves the shared table's cursor, which is the row the screen's buttons act on. A failed
    // ASSERT leaves just this helper, so the calling test would go on with the cursor elsewhere.
    void vaiPara(TFrmFilial&, const char* codigo)
    {
        ASSERT_TRUE(core::DM->Filial.locate(QStringLiteral("CODIGO"), QString::fromLatin1(codigo)));
    }
};

TEST_P(FilialTest, ExclusaoRecusaAFilialEmUsoEAComMovimento)
{
    exec(QStringLiteral("INSERT INTO CTR (NPED, FILIAL) VALUES (1, '002')"));
    // Branch 004's only movement: a free line of an invoice it issued.
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('004', 'X', 'LOJA 004')"));
    exec(QStringLiteral("INSERT INTO NFISCAL (NPED, NF, CLIFORN, FILIAL) VALUES (7, 120, '100001', '004')"));
    // This row names no branch: it is tied to 004 through invoice 120 of the same CLIFORN in
    // NFISCAL.
    exec(QStringLiteral("INSERT INTO OUTNF (NF, CLIFORN, TIPO, DESCRICAO) VALUES (120, '100001', 'CL', 'FRETE')"));
    ScopedUi ui;
    TFrmFilial f;
    f.show();
    vaiPara(f, "001"); // logged in, no movement
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(ui.lastText(), u8("Não é possível excluir a filial em uso.\rEntre no sistema novamente, usando outra "
                                "filial,\r para fazer esta operação"));
    // Both kinds of movement, an order header and an invoice, must give the same refusal.
    for (const char* codigo : {"002", "004"}) {
        SCOPED_TRACE(codigo);
        vaiPara(f, codigo);
        drv::click(f, QStringLiteral("BtnExcluir"));
        EXPECT_EQ(ui.lastText(), u8("Esta filial possui movimentação. Não é possível excluí-la"));
    }
    vaiPara(f, "003");
    // Branch 003 has no movement, so the question is reached. The answer is queued before the
    // click that asks for it, and No must leave all four branches in place.
    ui.answer(nvx::ui::No);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE TIPO='X'")), 4);
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Deseja realmente excluir esta filial?"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE TIPO='X' AND CODIGO='003'")), 0);
    // Deleting a branch takes its company row along with it.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE FILIAL='003'")), 0);
    EXPECT_EQ(core::DM->Filial.recordCount(), 3);
}

// Without the company-parameters screen the record page edits the branch row.
TEST_P(FilialTest, FichaGravaAFilialComSuasColunasFixas)
{
    ScopedUi ui;
    TFrmFilial f;
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("DP"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("DEPOSITO"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), u8("O campo ESTADO é obrigatório"));
    drv::setText(f, QStringLiteral("DBEstado"), QStringLiteral("SP"));
    // The exit check is called directly, and its result tells whether the state was accepted. The
    // same text passes below once TABICMS has the row, without being typed again.
    EXPECT_FALSE(f.DBEstadoExit()); // not in TABICMS
    EXPECT_EQ(ui.lastText(), QStringLiteral("Estado não cadastrado"));
    exec(QStringLiteral("INSERT INTO TABICMS (CODIGO, NOME) VALUES ('SP', 'SAO PAULO')"));
    EXPECT_TRUE(f.DBEstadoExit());
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), u8("O campo CIDADE não está preenchido!"));
    drv::setText(f, QStringLiteral("DBCidade"), QStringLiteral("SAO PAULO"));
    drv::setText(f, QStringLiteral("DBCGC"), QStringLiteral("11.222.333/0001-81"));
    // Earlier refusals are cleared so that the empty list speaks for the last confirmation alone.
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(f.NaFicha());
    // Most of these columns were not typed: TIPO, FJ, ATIVO, CONTRIBUINTE, CADLOCAL and DTCAD are
    // filled in on saving, and CODMUN is found from the city and state. The CGC is stored as bare
    // digits, without the punctuation it was entered with.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='DP' AND TIPO='X' AND FJ='J' AND ATIVO='S' "
                                   "AND CONTRIBUINTE=? AND CADLOCAL='S' AND CGC='11222333000181' AND CODMUN=3550308 "
                                   "AND DTCAD IS NOT NULL"),
                    {true}),
              1);
    vaiPara(f, "DP");
    drv::click(f, QStringLiteral("BtnAlterar"));
    // The code identifies the branch, so it is locked when an existing row is altered.
    EXPECT_FALSE(drv::child<QLineEdit>(f, QStringLiteral("DBCodigo")).isEnabled());
    EXPECT_TRUE(drv::child<QLineEdit>(f, QStringLiteral("DBFiliacao")).isVisibleTo(&f));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(FilialTest, AlterarAbreOsParametrosDaEmpresaCriandoALinhaQueFalta)
{
    exec(QStringLiteral("DELETE FROM EMPRESA WHERE FILIAL='002'"));
    QString filialAberta;
    core::registraTela(QStringLiteral("TFrmEmpr"), [&](const core::PresetTela&) {
        filialAberta = core::DM->Empr[QStringLiteral("FILIAL")].asString();
    });
    ScopedUi ui;
    {
        TFrmFilial f;
        f.show();
        vaiPara(f, "002");
        // With the right and a registered TFrmEmpr, the double click opens that screen, and the
        // record page stays closed.
        f.GrdManutencaoDblClick();
        EXPECT_FALSE(f.NaFicha());
    }
    // The registered function refers to a local variable, so it has to be removed before this test
    // returns.
    core::limpaTelas();
    EXPECT_EQ(filialAberta, QStringLiteral("002"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE FILIAL='002'")), 1);
}

TEST_P(FilialTest, SemODireitoODuploCliqueSoMostra)
{
    // Taken away before the screen is built, so that the screen comes up with BtnAlterar already
    // hidden.
    direito(false);
    ScopedUi ui;
    TFrmFilial f;
    f.show();
    EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("BtnAlterar")).isHidden());
    vaiPara(f, "002");
    f.GrdManutencaoDblClick();
    EXPECT_TRUE(f.NaFicha());
    // The record page is open, but the shared table must not have entered edit state.
    EXPECT_FALSE(core::DM->Filial.editing());
    // Either way of blocking input is accepted: a read-only field or a disabled one.
    EXPECT_TRUE(drv::child<QLineEdit>(f, QStringLiteral("DBNome")).isReadOnly()
                || !drv::child<QLineEdit>(f, QStringLiteral("DBNome")).isEnabled());
}

} // namespace

NVX_INSTANTIATE_DB_TEST(FilialTest);
