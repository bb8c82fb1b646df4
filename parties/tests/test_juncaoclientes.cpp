/*
 * Exercises the merge of two customer codes, first by calling JuntarCl directly and then through
 * the TFrmClDupl dialog. The fixture seeds two customers plus rows in many tables under the
 * duplicate's code, and the tests then measure what is left with restantes() and compare states
 * with retrato(). Both helpers take their columns from parties::ReferenciasCliente(), so one of
 * the tests checks that list itself against the declared columns. The others cover a full merge, a
 * merge that fails halfway, refused codes and the dialog's order of messages.
 */
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "parties/tests/juncaotest.h"
#include "parties/juncaoclientes.h"
#include "parties/tfrmcldupl.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::parties::JuntarCl;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// kVelho is the duplicate that disappears and kNovo the customer that stays; JuntarCl takes them
// in that order.
const QString kVelho = QStringLiteral("000100"), kNovo = QStringLiteral("000200");

// Gives each test a freshly seeded pair of customers and two measures of the database: restantes()
// for rows still to be moved and retrato() for a before-and-after comparison.
class JuncaoClientesTest : public nvx::testing::SistemaTest {
protected:
    // Seeds rows that the merge must move next to rows that look alike but must stay. The base
    // SetUp runs first because the inserts below go through its connection.
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The merge's LOGUS row is later looked up with this user name.
        core::principal().vUsuario = QStringLiteral("MARIA");
        // The two records complement each other so that each gap rule has a case. The kept one
        // lacks EMAIL, LIMITE, DTNASC and SPC, while the duplicate has an empty TELRES and a
        // CIDADE of spaces only, which must not overwrite the kept values.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, EMAIL, LIMITE, TELRES, DTNASC, SPC, CIDADE) VALUES "
                            "(?, 'C', 'ANA', 'ana@x.com', 500, '', ?, ?, '  '), "
                            "(?, 'C', 'ANA LIMA', '', 0, '2222-0000', NULL, NULL, 'Niteroi')"),
             {kVelho, QDate(1980, 5, 1), true, kNovo});
        // A supplier under the same code: not a customer, never touched.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES (?, 'F', 'EDITORA')"), {kVelho});
        // One row of every reference, under the duplicate's code.
        const QStringList linhas = {
            "INSERT INTO CTRPED (NPED, CLIFORN, OP, INSTITUICAO) VALUES (1, :v, 'R', :v), (2, :v, 'O', NULL), (3, :v, 'P', NULL)",
            "INSERT INTO CTR (NPED, CLIFORN, TIPO, CGR, INSTITUICAO) VALUES (1, :v, 'C', :v, :v), (2, :v, 'F', NULL, NULL)",
            "INSERT INTO CTRINV (NPED, CLIFORN) VALUES (1, :v)",
            "INSERT INTO MOVFIN (CLIFORN, TIPO, CGR) VALUES (:v, 'C', :v), (:v, 'F', NULL)",
            "INSERT INTO CAIXA (CLIFORN, CGR) VALUES (:v, :v)",
            "INSERT INTO NFISCAL (NPED, CLIFORN, TIPOCF) VALUES (1, :v, 'CL'), (2, :v, 'FF')",
            "INSERT INTO CFDESC (CLIFORN, FORNEC) VALUES (:v, 'ED1'), (:v, 'ED2'), (:n, 'ED2')",
            "INSERT INTO CFLV (CLIFORN, NBOOK) VALUES (:v, '000001')",
            "INSERT INTO ENTREGA (CODIGO, TIPO) VALUES (:v, 'C'), (:v, 'F')",
            "INSERT INTO CONTATOS (CODIGO, TIPO) VALUES (:v, 'C')",
            "INSERT INTO CREDCL (NREG, CLIFORN) VALUES (1, :v)",
            "INSERT INTO OUTNF (CLIFORN, TIPO) VALUES (:v, 'CL'), (:v, 'FF')",
            "INSERT INTO ALUNOS (NREG, CODIGO, ESCOLA) VALUES (1, :v, :v)",
            "INSERT INTO COMCLI (VENDEDOR, CLIENTE) VALUES ('V1', :v), ('V2', :v), ('V2', :n)",
            "INSERT INTO VENDEDOR (CODIGO, COD_CLIENTE) VALUES ('V1', :v)",
            "INSERT INTO CLIFORN (CODIGO, TIPO, NOME, INSTITUICAO) VALUES ('000300', 'C', 'ALUNO', :v)",
            "INSERT INTO SERIES (NREG, INSTITUICAO) VALUES (1, :v)",
            "INSERT INTO EMPRESA (FILIAL, INSTITUICAO) VALUES ('001', :v)",
            "INSERT INTO CTRREC (RECIBO, CLIENTE) VALUES (1, :v)",
            "INSERT INTO RECIBOS (NREG, CLIENTE) VALUES (1, :v)",
            "INSERT INTO SDCLI (ESTACAO, CLIFORN) VALUES ('1', :v)",
            "INSERT INTO APOSTILAS (NREG, CLIFORN) VALUES (1, :v)",
            "INSERT INTO CTRLISTA (NPED, CLIFORN) VALUES (1, :v)",
            "INSERT INTO ETIQUETAS (NPED, CLIFORN) VALUES (1, :v)",
        };
        // In the statements above, :v marks the duplicate's code and :n the kept one. Rows using
        // :n in CFDESC and COMCLI create keys that both customers share.
        nvx::testing::InsereSobCodigos(conn(), linhas, kVelho, kNovo);
    }
    // Rows still under the duplicate's code in the merge's columns, by its conditions.
    int restantes() { return nvx::testing::SomaReferencias(conn(), parties::ReferenciasCliente(), kVelho); }
    // Joins the reference counts, the number of CLIFORN rows and the kept customer's e-mail into
    // one string. The last two reveal a deleted duplicate or a filled gap, which the counts alone
    // would not show.
    QString retrato()
    {
        QStringList partes = nvx::testing::ContaReferencias(conn(), parties::ReferenciasCliente(), kVelho, true);
        partes << QString::number(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN"))) <<
            scalar(QStringLiteral("SELECT EMAIL FROM CLIFORN WHERE CODIGO = ? AND TIPO = 'C'"), {kNovo}).toString();
        return partes.join(QLatin1Char(','));
    }
};

} // namespace

// Runs one successful merge and checks its effects in turn: moved rows, untouched kinds, shared
// keys, filled gaps and the log entry.
TEST_P(JuncaoClientesTest, RepontaTudoPreencheLacunasERegistra)
{
    JuntarCl(conn(), kVelho, kNovo);
    // This sum applies the merge's own conditions, so it says nothing of rows outside them. The
    // counts below cover those: of the three CTRPED rows, R and O move and the P row stays.
    EXPECT_EQ(restantes(), 0);
    // Other kinds' rows keep the code.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTRPED WHERE CLIFORN = ? AND OP = 'P'"), {kVelho}), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTR WHERE CLIFORN = ? AND TIPO = 'F'"), {kVelho}), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NFISCAL WHERE CLIFORN = ? AND TIPOCF = 'FF'"), {kVelho}), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO = ? AND TIPO = 'F'"), {kVelho}), 1);
    // The customer record is gone while the supplier with the same code, checked just above,
    // survives: CODIGO identifies a party only together with TIPO.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO = ? AND TIPO = 'C'"), {kVelho}), 0);
    // A key the kept customer already had keeps the kept row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFDESC WHERE CLIFORN = ?"), {kNovo}), 2);
    // Both tables follow the same arithmetic. In COMCLI the duplicate had V1 and V2 and the kept
    // customer V2, so V1 moves, the second V2 is dropped, and two rows remain instead of three.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM COMCLI WHERE CLIENTE = ?"), {kNovo}), 2);
    // Gaps: blank text and zero take the duplicate's; filled values stay.
    const auto col = [&](const char* c) {
        // A bound parameter can't stand for a column name, so the name is spliced into the text
        // and only the code is bound.
        return scalar(QStringLiteral("SELECT %1 FROM CLIFORN WHERE CODIGO = ? AND TIPO = 'C'").arg(QLatin1String(c)), {kNovo});
    };
    EXPECT_EQ(col("EMAIL").toString(), QStringLiteral("ana@x.com"));
    EXPECT_DOUBLE_EQ(col("LIMITE").toDouble(), 500);
    // Both customers have a name, so the kept one's wins.
    EXPECT_EQ(col("NOME").toString(), QStringLiteral("ANA LIMA"));
    EXPECT_EQ(col("TELRES").toString(), QStringLiteral("2222-0000"));
    // The duplicate's CIDADE holds only spaces and must not replace a filled value.
    EXPECT_EQ(col("CIDADE").toString(), QStringLiteral("Niteroi"));
    EXPECT_EQ(col("DTNASC").toDate(), QDate(1980, 5, 1));
    // SPC was NULL on the kept record, so the duplicate's true is carried over.
    EXPECT_TRUE(col("SPC").toBool());
    // The log row holds the old code in CLIFORN and the new one in NBOOK, with NPED at 0. Exactly
    // one row may match.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGUS WHERE OP = 'JuntarCL' AND CLIFORN = ? AND NBOOK = ? "
                                   "AND NPED = 0 AND USUARIO = 'MARIA'"),
                    {kVelho, kNovo}),
              1);

    // A second run is refused and changes nothing.
    const QString depois = retrato();
    // The first merge deleted the duplicate's customer record, so the lookup of the old code now
    // fails before anything is changed.
    EXPECT_EQ(erroDe([&] { JuntarCl(conn(), kVelho, kNovo); }), u8("Cliente não encontrado: 000100"));
    EXPECT_EQ(retrato(), depois);
}

// Checks that the merge is all or nothing, whether it breaks during the work or is refused at the
// start.
TEST_P(JuncaoClientesTest, FalhaNoMeioNadaMuda)
{
    const QString antes = retrato();
    // With ETIQUETAS out of reach the merge fails on a real database error. The name is put back
    // before the next snapshot, which counts that table's rows as well.
    exec(QStringLiteral("ALTER TABLE ETIQUETAS RENAME TO ETIQ_FORA"));
    EXPECT_FALSE(erroDe([&] { JuntarCl(conn(), kVelho, kNovo); }).isEmpty());
    exec(QStringLiteral("ALTER TABLE ETIQ_FORA RENAME TO ETIQUETAS"));
    EXPECT_EQ(retrato(), antes);
    // A merge that failed must not leave a log entry behind either.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGUS")), 0);

    // Three refusals: equal codes, an empty code and a code with no customer. The lambda copies a
    // and n through init captures because C++17 doesn't let a lambda capture structured bindings
    // directly.
    for (auto [a, n, msg] : {std::tuple{kVelho, kVelho, "Os clientes selecionados possuem o mesmo código"},
                             std::tuple{QString(), kNovo, "Preencha os dois campos para continuar."},
                             std::tuple{QStringLiteral("999999"), kNovo, "Cliente não encontrado: 999999"}})
        EXPECT_EQ(erroDe([&, a = a, n = n] { JuntarCl(conn(), a, n); }), u8(msg));
    EXPECT_EQ(retrato(), antes);
}

// Every declared column that may hold a customer code is repointed or left with a reason.
TEST_P(JuncaoClientesTest, CadaColunaDeClienteEstaNaLista)
{
    // Column names under which a customer code can be stored. A declared column with one of these
    // names must be in the reference list or in the ignored list, otherwise it is returned here
    // and the test fails.
    static const QSet<QString> nomes = {"CLIFORN", "CLIENTE", "COD_CLIENTE", "INSTITUICAO", "ESCOLA", "CGR"};
    EXPECT_EQ(nvx::testing::ColunasSemDestino(nomes, parties::ReferenciasCliente(), parties::ColunasIgnoradasCliente()), QStringList());
    // Where the one-code-per-party tables sit: ALUNOS.CODIGO, ENTREGA and CONTATOS by kind.
    QStringList listadas;
    for (const auto& r : parties::ReferenciasCliente())
        listadas << QLatin1String(r.tabela) + QLatin1Char('.') + QLatin1String(r.coluna);
    // CODIGO is not among the names searched above, as it is too general a name, so these three
    // columns have to be looked up one by one.
    for (const char* r : {"ALUNOS.CODIGO", "ENTREGA.CODIGO", "CONTATOS.CODIGO"})
        EXPECT_TRUE(listadas.contains(QLatin1String(r))) << r;
}

// Walks the dialog through its refusals, a declined confirmation, a successful merge and a repeat
// of the same merge.
TEST_P(JuncaoClientesTest, DialogoPerguntaJuntaEMantemOSegundo)
{
    ScopedUi ui;
    parties::TFrmClDupl f;
    f.show();
    // Both fields are still empty and therefore equal, so this click gives the same-code message
    // and not the one about filling both fields. The next click, with only Edit2 filled, gives
    // that one.
    drv::click(f, QStringLiteral("BtnOK"));
    drv::setText(f, QStringLiteral("Edit2"), kNovo);
    EXPECT_EQ(f.LblEditora2->text(), QStringLiteral("ANA LIMA"));
    drv::click(f, QStringLiteral("BtnOK"));
    drv::setText(f, QStringLiteral("Edit1"), kVelho);
    ui.answer(ui::No);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.texts(), (QStringList{u8("Os clientes selecionados possuem o mesmo código"),
                                       QStringLiteral("Preencha os dois campos para continuar."),
                                       QStringLiteral("Confirma a operação?")}));
    // Answering No must leave the rows under the duplicate's code.
    EXPECT_GT(restantes(), 0);

    ui.clearMessages();
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Operação efetuada com sucesso!"));
    EXPECT_EQ(restantes(), 0);
    // After a success only the duplicate's side is cleared. The kept code stays in Edit2, so
    // another duplicate can be merged into it at once.
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_TRUE(f.LblEditora->text().isEmpty());
    EXPECT_EQ(f.Edit2->text(), kNovo);

    // The same duplicate again: the refusal with its reason, nothing else.
    drv::setText(f, QStringLiteral("Edit1"), kVelho);
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    // The dialog puts its own sentence first, then a carriage return and the text of the error
    // raised by JuntarCl.
    EXPECT_EQ(ui.lastText(), u8("Não foi possível excluir o código. Verifique\rCliente não encontrado: 000100"));
}

// TEST_P only defines test patterns; they run once the suite is instantiated with its parameters.
NVX_INSTANTIATE_DB_TEST(JuncaoClientesTest);
