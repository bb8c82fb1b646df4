#include "cancelamentotest.h"
#include "orders/tfrmmotivocanc.h"
#include "platform/testing/scriptedui.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using nvx::invoicing::CancelamentoNF;
using nvx::testing::ScopedUi;

namespace {

class ChecaCancNFTest : public CancelamentoTest {
protected:
    // A sale of 16,00 paid by boleto in two instalments; its order number.
    int vendaBoleto(int nf = 0)
    {
        dm_->AuxPed.createDataSet();
        nvx::sales::IniciaAuxCtr();
        operacao("Venda", "S", "CL", "2", "C00001");
        cabecalho("FPG", QStringLiteral("BR"));
        if (nf > 0)
            notaNoCabecalho(nf, "NF");
        item("000001", 2, 10, 8);
        exec(QStringLiteral("delete from axpgto"));
        exec(QStringLiteral("insert into axpgto (tipo, valor, data) values ('BR', 8, ?), ('BR', 8, ?)"),
             {QDateTime::currentDateTime().addDays(30), QDateTime::currentDateTime().addDays(60)});
        dm_->AxPgto.close();
        dm_->AxPgto.open();
        return posta("2");
    }
    bool checa(CancelamentoNF& c, int nped)
    {
        EXPECT_TRUE(c.AbreOperacao(nped, QStringLiteral("C")));
        return c.ChecaCancNF();
    }
};

// The refusals of the checks: each shows its message and changes nothing.
TEST_P(ChecaCancNFTest, RefusalsOfDependentOperationsAndWrittenOffReceivables)
{
    ScopedUi ui;
    const int venda = vendaBoleto();
    ASSERT_GT(venda, 0) << ui.lastText().toStdString();
    CancelamentoNF c;
    // Without a note number: no invoice question, and it may go on.
    EXPECT_TRUE(checa(c, venda));
    EXPECT_TRUE(ui.messages().empty());
    ASSERT_EQ(c.AxNF.size(), 1u);

    // One instalment only remitted asks and goes on with Yes; written off it refuses,
    // even when the other one is only remitted.
    exec(QStringLiteral("update movfin set rem=1 where nped=?"), {venda});
    ui.answer(nvx::ui::Yes);
    EXPECT_TRUE(checa(c, venda));
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("O movimento financeiro já foi enviado para a Matriz.")));
    ui.answer(nvx::ui::No);
    EXPECT_FALSE(checa(c, venda));
    exec(QStringLiteral("update movfin set baixa='S' where nreg=(select min(nreg) from movfin where nped=?)"), {venda});
    EXPECT_FALSE(checa(c, venda));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não é possível cancelar este pedido/Nota Fiscal.\rPossui movimentação"
                                            " financeira já realizada."));
    // A web-shop order skips the financial checks.
    exec(QStringLiteral("update ctr set nsite=55 where nped=?"), {venda});
    ui.clearMessages();
    EXPECT_TRUE(checa(c, venda));
    EXPECT_TRUE(ui.messages().empty());

    // A later operation wrote off an item: refused, also under the reversal's locks.
    exec(QStringLiteral("update movcli set qtbaixa=1 where nped=?"), {venda});
    EXPECT_FALSE(checa(c, venda));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não é possível cancelar este pedido/Nota Fiscal.\rExiste operação posterior"
                                            " dependente desta"));
    c.Memo = QStringLiteral("MOTIVO QUALQUER DE TESTE");
    EXPECT_FALSE(c.CancelaNF());
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não é possível cancelar este pedido/Nota Fiscal.\rExiste operação posterior"
                                            " dependente desta"));
    EXPECT_EQ(conta("select count(*) from ctr where op='0'"), 0);
}

// A closed cash: an administrator is asked, anyone else refused; the reversal then
// refuses it too unless the administrator chose to go on.
TEST_P(ChecaCancNFTest, AClosedCashAsksTheAdministratorOnly)
{
    ScopedUi ui;
    const int venda = vendaBoleto();
    ASSERT_GT(venda, 0);
    exec(QStringLiteral("update movfin set nfecha=7 where nped=?"), {venda});
    exec(QStringLiteral("insert into ctrcx (filial, caixa, nfecha, fechado) values ('001', '01', 7, true)"));
    CancelamentoNF c;
    EXPECT_FALSE(checa(c, venda));
    EXPECT_EQ(ui.lastText(), QStringLiteral("O Caixa que inclui este pedido já foi fechado e não pode mais ser alterado"));
    exec(QStringLiteral("insert into us (nome, admin) values ('MARIA', true)"));
    dm_->US.close();
    dm_->US.open();
    ui.answer(nvx::ui::Yes);
    EXPECT_TRUE(checa(c, venda));
    EXPECT_EQ(ui.lastText(), QStringLiteral("O Caixa deste pedido já foi fechado. Continuar a operação?"));
    c.Memo = QStringLiteral("MOTIVO QUALQUER DE TESTE");
    EXPECT_TRUE(c.CancelaNF()) << ui.lastText().toStdString();
}

// Grouped boletos are always refused with one line per grouped order and a boleto
// line per group; the discount goes to vDesc and is not carried to the next run.
TEST_P(ChecaCancNFTest, GroupedBoletosAreRefusedWithTheGroupsListed)
{
    ScopedUi ui;
    const int venda = vendaBoleto(88);
    ASSERT_GT(venda, 0);
    exec(QStringLiteral("insert into agrfin (nreg, nped, nf, serie, tpnf, cliforn, filial, grupo, vlpgto, compl)"
                        " values (1, ?, 88, '1', 'NF', 'C00001', '001', 5, 8, '1'), (2, 999, 89, '1', 'NF', 'C00001',"
                        " '001', 5, 12, '0')"),
         {venda});
    exec(QStringLiteral("insert into movfin (nped, grupo, baixa, nrobanco, dtpgto, vlpgto, vldesc, filial)"
                        " values (999, 5, 'N', '000123', ?, 19, 1, '001')"),
         {QDate(2026, 3, 10)});
    CancelamentoNF c;
    EXPECT_FALSE(checa(c, venda));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Cancelamento não permitido!"));
    const QString esperado = QStringLiteral("Pedido: %1  CLIENTE UM  NF: 88 Valor: 16,00\r"
                                            "\rATENÇÃO! Esta Nota Fiscal/Pedido faz parte de boleto(s) agrupado(s)!\r\r"
                                            "Pedido: %1  Nota Fiscal: 88 Valor: 8,00  Parc 1\r"
                                            "Pedido: 999  Nota Fiscal: 89 Valor: 12,00\r"
                                            "Boleto: 000123 Vencto: 10/03/2026 Valor: 19,00 - Desc: 1,00 = 19,00\r\r"
                                            ">> É necessário desagrupar os boletos antes de cancelar a nota! <<\r\r"
                                            "IMPORTANTE: Os boletos anteriores deverão ser cancelados no banco, se já"
                                            " tiverem sido registrados.\r\r")
                                 .arg(venda);
    EXPECT_EQ(ui.lastText(), esperado);
    EXPECT_DOUBLE_EQ(c.vDesc, 1.0);
    exec(QStringLiteral("delete from agrfin"));
    ui.answer(nvx::ui::Yes);
    EXPECT_TRUE(checa(c, venda));
    EXPECT_DOUBLE_EQ(c.vDesc, 0.0);
}

// The invoice questions: an "NF" of the company asks whether to cancel the number
// (No releases it); a supplier's note asks for the exclusion.
TEST_P(ChecaCancNFTest, TheInvoiceQuestionsSetTheReleaseOrTheExclusion)
{
    ScopedUi ui;
    const int venda = vendaBoleto(91);
    ASSERT_GT(venda, 0);
    exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn) values"
                        " (?, 91, '1', 'NF', 'S', '001', true, 'C00001')"),
         {venda});
    CancelamentoNF c;
    ui.answer(nvx::ui::No);
    EXPECT_TRUE(checa(c, venda));
    EXPECT_TRUE(c.LimparNF);
    EXPECT_FALSE(c.ExcluirOP);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Deseja cancelar o número da Nota Fiscal?")));
    ui.answer(nvx::ui::Yes);
    EXPECT_TRUE(checa(c, venda));
    EXPECT_FALSE(c.LimparNF);
    exec(QStringLiteral("update nfiscal set nossanf=false"));
    ui.answer(nvx::ui::No);
    EXPECT_FALSE(checa(c, venda));
    EXPECT_FALSE(c.ExcluirOP);
}

// The reason dialog takes a first line of 15 characters, not of 14.
TEST_P(ChecaCancNFTest, TheReasonDialogWantsFifteenCharactersOnTheFirstLine)
{
    ScopedUi ui;
    const int venda = vendaBoleto();
    CancelamentoNF c;
    ASSERT_TRUE(c.AbreOperacao(venda, QStringLiteral("C")));
    QString rotulos;
    ui.onModal([&](QDialog& d) {
        auto& f = dynamic_cast<nvx::orders::TFrmMotivoCanc&>(d);
        rotulos = f.findChild<QLabel*>(QStringLiteral("LblCF"))->text();
        f.Memo1->setPlainText(QStringLiteral("12345678901234\nmais texto"));
        f.BtnOK->click();
        EXPECT_EQ(f.modalResult(), nvx::ui::mrNone);
        f.Memo1->setPlainText(QStringLiteral("123456789012345\nmais texto"));
        f.BtnOK->click();
        return f.modalResult();
    });
    ASSERT_TRUE(c.MotivoCancNF());
    EXPECT_EQ(c.Memo, QStringLiteral("123456789012345\nmais texto"));
    EXPECT_EQ(rotulos, QStringLiteral("Cli/Fornec: C00001 CLIENTE UM"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Digite o motivo do cancelamento com no mínimo 15 caracteres")});
    ui.onModal([](QDialog& d) {
        dynamic_cast<nvx::orders::TFrmMotivoCanc&>(d).BtnCancelar->click();
        return -1;
    });
    EXPECT_FALSE(c.MotivoCancNF());
}

NVX_INSTANTIATE_DB_TEST(ChecaCancNFTest);

} // namespace
