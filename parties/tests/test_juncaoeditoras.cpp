/*
 * Exercises the merge of two supplier codes, through JuntarEd and through the TFrmEdDupl dialog.
 * The fixture places the duplicate's code in orders, finance, products and other tables, beside
 * rows of other kinds that share the code but must keep it. Beyond moving references, the tests
 * follow the effects on products and stock: changed products are marked local and stock rows are
 * flagged or created. Gaps are filled by a narrower rule than for customers, since only NULL
 * counts as a gap here. restantes() and retrato() supply the measures before and after each merge.
 */
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "parties/juncaoeditoras.h"
#include "parties/tests/juncaotest.h"
#include "parties/tfrmeddupl.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::parties::JuntarEd;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// kVelha is the duplicate to be removed and kNova the supplier that stays. Both have six
// characters, the length at which the dialog looks up a name.
const QString kVelha = QStringLiteral("ED0001"), kNova = QStringLiteral("ED0002");

// Seeds two suppliers with their products and stock, and offers counts and snapshots that the
// tests compare around a merge.
class JuncaoEditorasTest : public nvx::testing::SistemaTest {
protected:
    // Prepares four products that differ in how they relate to the two codes, because the stock
    // checks depend on that: 000001 is wholly the duplicate's, 000002 only by SUPPLIER, 000003 is
    // already the kept code's and 000004 belongs to neither.
    void SetUp() override
    {
        SistemaTest::SetUp();
        core::principal().vUsuario = QStringLiteral("MARIA");
        // The kept supplier has a blank EMAIL and a zero LIMITE, but NULL in TELRES and CIDADE.
        // The duplicate has all four filled, so the result shows which kinds of emptiness are
        // treated as gaps.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, EMAIL, TELRES, LIMITE, CIDADE) VALUES "
                            "(?, 'F', 'EDITORA UM', 'um@x.com', '1111-0000', 500, 'Rio'), "
                            "(?, 'F', 'EDITORA 1', '', NULL, 0, NULL)"),
             {kVelha, kNova});
        // A customer under the same code: not a supplier, never touched.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, DISTRIB) VALUES (?, 'C', 'CLIENTE', ?)"),
             {kVelha, kVelha});
        // One row of every reference under the duplicate's code, and rows of the
        // other kinds.
        const QStringList linhas = {
            "INSERT INTO CTRPED (NPED, CLIFORN, OP) VALUES (1, :v, 'P'), (2, :v, 'O')",
            "INSERT INTO CTR (NPED, CLIFORN, TIPO) VALUES (1, :v, 'F'), (2, :v, 'C')",
            "INSERT INTO MOVFIN (CLIFORN, TIPO) VALUES (:v, 'F'), (:v, 'C')",
            "INSERT INTO AGRFIN (NREG, CLIFORN, TIPO) VALUES (1, :v, NULL), (2, :v, 'F'), (3, :v, 'C')",
            "INSERT INTO LIVROS (NBOOK, TITLE, PUBLISHER, SUPPLIER, DI, CADLOCAL) VALUES "
            "('000001', 'A', :v, :v, 'N', 'N'), ('000002', 'B', :n, :v, 'I', 'N'), "
            "('000003', 'C', :n, :n, 'N', 'N'), ('000004', 'D', 'ED0009', 'ED0009', 'N', 'N')",
            "INSERT INTO NFISCAL (NPED, CLIFORN, TIPOCF) VALUES (1, :v, 'FF'), (2, :v, 'CL')",
            "INSERT INTO ENTREGA (CODIGO, TIPO) VALUES (:v, 'F'), (:v, 'C')",
            "INSERT INTO CONTATOS (CODIGO, TIPO) VALUES (:v, 'F')",
            "INSERT INTO CREDFF (NREG, CLIFORN) VALUES (1, :v)",
            "INSERT INTO OUTNF (NREG, CLIFORN, TIPO) VALUES (1, :v, 'FF'), (2, :v, 'CL')",
            "INSERT INTO CLIFORN (CODIGO, TIPO, NOME, DISTRIB) VALUES ('300001', 'C', 'LOJA', :v)",
            "INSERT INTO COMEDITORA (VENDEDOR, EDITORA) VALUES ('V1', :v), ('V2', :v), ('V2', :n)",
            "INSERT INTO CFDESC (CLIFORN, FORNEC) VALUES ('300001', :v), ('300002', :v), ('300002', :n)",
            "INSERT INTO APOSTILAS (NREG, PUBLISHER) VALUES (1, :v)",
            "INSERT INTO CPVD (EDITORA, NBOOK) VALUES (:v, '000001')",
            "INSERT INTO LV_MP (NBOOK, PUBLISHER) VALUES ('000001', :v)",
            "INSERT INTO EDIT_MP (CODIGO, FILIAL) VALUES (:v, '001')",
            // Stock rows: one of a product that already belonged to the kept code.
            "INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, ATUALIZAR) VALUES "
            "('000001', '001', 1, 'N'), ('000003', '002', 4, 'N'), ('000004', '001', 2, 'N')",
        };
        // Fills :v with the duplicate's code and :n with the kept one. Product 000002 gets no
        // stock row on purpose, so that the merge has to create it.
        nvx::testing::InsereSobCodigos(conn(), linhas, kVelha, kNova);
    }
    // Adds LV_MP to the reference total with a query of its own. It therefore needs that table to
    // exist and can't be used once a test has dropped it.
    int restantes()
    {
        return nvx::testing::SomaReferencias(conn(), parties::ReferenciasFornecedor(), kVelha)
            + conta(QStringLiteral("SELECT COUNT(*) FROM LV_MP WHERE PUBLISHER = ?"), {kVelha});
    }
    // Extends the reference counts with values that a successful merge changes: CLIFORN loses a
    // row, EDIT_MP goes from 1 to 0, flagged stock from 0 to 3, and the kept TELRES from NULL to
    // the duplicate's number. A partial merge would show up in at least one of them.
    QString retrato()
    {
        QStringList partes = nvx::testing::ContaReferencias(conn(), parties::ReferenciasFornecedor(), kVelha, true);
        partes
            << QString::number(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN")))
            << QString::number(conta(QStringLiteral("SELECT COUNT(*) FROM EDIT_MP")))
            << QString::number(conta(QStringLiteral("SELECT COUNT(*) FROM ESTOQUE WHERE ATUALIZAR = 'S'")))
            << scalar(QStringLiteral("SELECT TELRES FROM CLIFORN WHERE CODIGO = ? AND TIPO = 'F'"), {kNova}).toString();
        return partes.join(QLatin1Char(','));
    }
    // Reads one column of the kept supplier. The name is spliced into the SQL because a
    // placeholder can bind only values; the TIPO condition keeps a customer with the same code
    // out.
    QVariant col(const char* c)
    {
        return scalar(QStringLiteral("SELECT %1 FROM CLIFORN WHERE CODIGO = ? AND TIPO = 'F'").arg(QLatin1String(c)),
                      {kNova});
    }
};

} // namespace

// Runs one successful merge and checks references, products, stock, shared keys and filled gaps,
// then repeats it to see it refused.
TEST_P(JuncaoEditorasTest, RepointsEverySupplierColumnFillsNullsAndFlagsTheStock)
{
    JuntarEd(conn(), kVelha, kNova);
    EXPECT_EQ(restantes(), 0);
    // The duplicate's supplier record must be gone, while the customer under the same code is
    // among the rows checked next.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO = ? AND TIPO = 'F'"), {kVelha}), 0);
    // Other kinds' rows keep the code.
    for (const char* sql : {"SELECT COUNT(*) FROM CTRPED WHERE CLIFORN = 'ED0001' AND OP = 'O'",
                            "SELECT COUNT(*) FROM CTR WHERE CLIFORN = 'ED0001' AND TIPO = 'C'",
                            "SELECT COUNT(*) FROM MOVFIN WHERE CLIFORN = 'ED0001' AND TIPO = 'C'",
                            "SELECT COUNT(*) FROM AGRFIN WHERE CLIFORN = 'ED0001' AND TIPO = 'C'",
                            "SELECT COUNT(*) FROM NFISCAL WHERE CLIFORN = 'ED0001' AND TIPOCF = 'CL'",
                            "SELECT COUNT(*) FROM ENTREGA WHERE CODIGO = 'ED0001' AND TIPO = 'C'",
                            "SELECT COUNT(*) FROM OUTNF WHERE CLIFORN = 'ED0001' AND TIPO = 'CL'",
                            "SELECT COUNT(*) FROM CLIFORN WHERE CODIGO = 'ED0001' AND TIPO = 'C'"})
        EXPECT_EQ(conta(QLatin1String(sql)), 1) << sql;
    // Products: both columns moved and marked local; every stock row of the kept
    // code's products flagged, those that were its own already included, and a
    // row made for the product without one; others not.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LIVROS WHERE CADLOCAL = 'S'")), 2);
    // The three are 000001, which changed hands, 000003, which was already the kept supplier's,
    // and the new row for 000002. Only two products count as local, since 000003 itself was not
    // altered.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ESTOQUE WHERE ATUALIZAR = 'S'")), 3);
    // The created row belongs to the current branch, takes DI 'I' from the product and starts with
    // no available or reserved quantity.
    EXPECT_EQ(
        conta(
            QStringLiteral(
                "SELECT COUNT(*) FROM ESTOQUE WHERE NBOOK = '000002' AND FILIAL = ? AND DI = 'I' AND DISP = 0 AND RESERVA = 0"),
            {core::principal().vFilial}),
        1);
    // Product 000004 belongs to ED0009, so its stock must not be flagged.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ATUALIZAR FROM ESTOQUE WHERE NBOOK = '000004'")).toString(),
              QStringLiteral("N"));
    // A key the kept code already had keeps the kept row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM COMEDITORA WHERE EDITORA = ?"), {kNova}), 2);
    // The duplicate had rows for customers 300001 and 300002 and the kept supplier one for 300002.
    // The first moves and the clashing one is dropped, which leaves two.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFDESC WHERE FORNEC = ?"), {kNova}), 2);
    // The EDIT_MP row is removed, not repointed: the count has no filter, so a row moved to the
    // kept code would fail here.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM EDIT_MP")), 0);
    // Only nulls take the duplicate's values: a blank e-mail and a zero limit
    // stay, the name stays.
    EXPECT_EQ(col("NOME").toString(), QStringLiteral("EDITORA 1"));
    EXPECT_EQ(col("EMAIL").toString(), QString());
    // Qt treats a null and an empty QString as equal, so the line above would also accept NULL.
    // This one proves that the column still holds a blank text.
    EXPECT_FALSE(col("EMAIL").isNull());
    // Zero is a value here, so the duplicate's 500 is not taken; the customer merge treats zero as
    // a gap.
    EXPECT_DOUBLE_EQ(col("LIMITE").toDouble(), 0);
    EXPECT_EQ(col("TELRES").toString(), QStringLiteral("1111-0000"));
    EXPECT_EQ(col("CIDADE").toString(), QStringLiteral("Rio"));

    // A second run is refused and changes nothing.
    const QString depois = retrato();
    // The duplicate's record no longer exists after the first merge, so the lookup refuses the
    // second one.
    EXPECT_EQ(erroDe([&] { JuntarEd(conn(), kVelha, kNova); }), u8("Fornecedor não encontrado: ED0001"));
    EXPECT_EQ(retrato(), depois);
}

// Checks that an error during the merge undoes the work already done and that unusable codes are
// turned down without a change.
TEST_P(JuncaoEditorasTest, AFailureHalfwayChangesNothingAndBadCodesAreRefused)
{
    const QString antes = retrato();
    // Hiding CPVD makes the merge run into a missing table. It is renamed back before the
    // snapshot, which reads the referenced tables.
    exec(QStringLiteral("ALTER TABLE CPVD RENAME TO CPVD_FORA"));
    EXPECT_FALSE(erroDe([&] { JuntarEd(conn(), kVelha, kNova); }).isEmpty());
    exec(QStringLiteral("ALTER TABLE CPVD_FORA RENAME TO CPVD"));
    EXPECT_EQ(retrato(), antes);

    // ED0009 appears as publisher and supplier of product 000004 but has no CLIFORN record. Being
    // used by a product is not enough for a code to be accepted.
    for (auto [a, n, msg] : {std::tuple{kVelha, kVelha, "Os fornecedores selecionados possuem o mesmo código"},
                             std::tuple{QString(), kNova, "Preencha os dois campos para continuar."},
                             std::tuple{QStringLiteral("ED0009"), kNova, "Fornecedor não encontrado: ED0009"}})
        EXPECT_EQ(erroDe([&, a = a, n = n] { JuntarEd(conn(), a, n); }), u8(msg));
    EXPECT_EQ(retrato(), antes);
}

// LV_MP and EDIT_MP are optional for the merge: their absence must neither raise an error nor stop
// the remaining work.
TEST_P(JuncaoEditorasTest, WithoutTheMarketplaceTablesTheMergeGoesOn)
{
    exec(QStringLiteral("DROP TABLE LV_MP"));
    exec(QStringLiteral("DROP TABLE EDIT_MP"));
    JuntarEd(conn(), kVelha, kNova);
    // Counts the product columns directly, because restantes() reads LV_MP, which no longer exists
    // at this point.
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM LIVROS WHERE PUBLISHER = ? OR SUPPLIER = ?"), {kVelha, kVelha}), 0);
}

// Every declared column that may hold a supplier code is repointed or left with
// a reason.
TEST_P(JuncaoEditorasTest, EverySupplierColumnIsInTheList)
{
    // Column names that can hold a supplier code. A declared column so named that is neither
    // repointed nor listed as ignored is returned below and fails the test, so a new table can't
    // be overlooked.
    static const QSet<QString> nomes = {"CLIFORN", "FORNEC", "EDITORA", "PUBLISHER", "SUPPLIER", "DISTRIB"};
    EXPECT_EQ(
        nvx::testing::ColunasSemDestino(nomes, parties::ReferenciasFornecedor(), parties::ColunasIgnoradasFornecedor()),
        QStringList());
}

// Takes the dialog from its first refusals to a merge and a refused repeat, with the name labels
// and the log checked on the way.
TEST_P(JuncaoEditorasTest, TheDialogChecksAsksMergesAndLogs)
{
    ScopedUi ui;
    parties::TFrmEdDupl f;
    f.show();
    // Two empty fields are equal, so this first click reports the same code; the message about
    // filling both fields needs exactly one of them filled.
    drv::click(f, QStringLiteral("BtnOK"));
    // Only a whole code of six characters shows a name.
    drv::setText(f, QStringLiteral("Edit2"), kNova);
    EXPECT_EQ(f.LblEditora2->text(), QStringLiteral("EDITORA 1"));
    // A seventh character makes the code invalid, and the name shown before must vanish instead of
    // staying beside a different code.
    drv::setText(f, QStringLiteral("Edit2"), kNova + QLatin1Char('7'));
    EXPECT_TRUE(f.LblEditora2->text().isEmpty());
    drv::setText(f, QStringLiteral("Edit2"), kNova);
    drv::click(f, QStringLiteral("BtnOK"));
    drv::setText(f, QStringLiteral("Edit1"), kVelha);
    ui.answer(ui::No);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.texts(),
              (QStringList{u8("Os fornecedores selecionados possuem o mesmo código"),
                           QStringLiteral("Preencha os dois campos para continuar."),
                           QStringLiteral("Confirma a operação?")}));
    // The question was answered with No, so nothing may have moved.
    EXPECT_GT(restantes(), 0);

    ui.clearMessages();
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Operação efetuada com sucesso!"));
    EXPECT_EQ(restantes(), 0);
    // The log keeps the removed code in CLIFORN and the surviving one in NBOOK.
    EXPECT_EQ(
        conta(
            QStringLiteral(
                "SELECT COUNT(*) FROM LOGUS WHERE OP = 'JuntarEd' AND CLIFORN = ? AND NBOOK = ? AND NPED = 0 AND USUARIO = 'MARIA'"),
            {kVelha, kNova}),
        1);
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_TRUE(f.LblEditora->text().isEmpty());
    // The kept code remains for a further merge, while the duplicate's field and label are
    // emptied.
    EXPECT_EQ(f.Edit2->text(), kNova);

    drv::setText(f, QStringLiteral("Edit1"), kVelha);
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), u8("Não foi possível excluir o código. Verifique\rFornecedor não encontrado: ED0001"));
    // Still the single entry of the successful merge: a refused attempt is not logged.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGUS")), 1);
}

// Supplies the parameters without which the TEST_P bodies above would not run.
NVX_INSTANTIATE_DB_TEST(JuncaoEditorasTest);
