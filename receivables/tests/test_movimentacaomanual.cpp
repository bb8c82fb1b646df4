// The charge entered by hand on both engines: the checks in order, the two rows as
// written (the description cut at 70, RET only for boletos, a negative value kept),
// an unknown customer refused and a failure leaving neither row, the balance line,
// and the screen clearing its fields for the next entry.
#include "core/sistema/principal.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include "receivables/movimentacaomanual.h"
#include "receivables/tests/financeirotest.h"
#include "receivables/tfrmincfin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using nvx::Currency;
using nvx::u8;
using nvx::testing::ScopedUi;
namespace rcv = nvx::receivables;

namespace {

// Fixture for the manual charge. mov() builds an entry that passes the checks when its value is
// not zero, and each test spoils or varies just what it examines. The customer's name is 47
// characters long so that, joined to a long description, it goes past the limit of 70.
class MovimentacaoManualTest : public nvx::testing::FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME) VALUES ('C', '100001', ?)"),
             {QStringLiteral("LIVRARIA E PAPELARIA DO CENTRO DE CAMPINAS LTDA")});
        // The account of each payment form is what the CONTA column of MOVFIN must show later:
        // BB01 for BR, CX1 for RR.
        exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, CONTA) VALUES ('BR', 'Boleto', 'BB01'), ('RR', 'Recibo', 'CX1')"));
    }
    // Both text arguments are read as Latin-1, so accented literals from this source would arrive
    // garbled; keep them plain ASCII. The day is fixed at 1 June, which makes the written dates
    // predictable.
    rcv::MovimentacaoManual mov(const char* fpg, double valor, const char* descr = "ACERTO")
    {
        rcv::MovimentacaoManual m;
        m.cliforn = QStringLiteral("100001");
        m.fpg = QString::fromLatin1(fpg);
        m.ndocto = QStringLiteral("D-77");
        m.descricao = QString::fromLatin1(descr);
        m.vencto = d("2025-06-30");
        m.valor = Currency::fromDouble(valor);
        m.filial = QStringLiteral("001");
        m.caixa = QStringLiteral("04");
        m.hoje = d("2025-06-01");
        return m;
    }
};

TEST_P(MovimentacaoManualTest, ChecagensNaOrdem)
{
    auto m = mov("RR", 0);
    EXPECT_EQ(rcv::ChecaMovimentacaoManual(m), u8("Digite o valor antes de continuar"));
    // Only zero counts as missing. A negative value passes, and an empty string is the answer for
    // an accepted entry.
    m.valor = Currency::fromDouble(-5);
    EXPECT_EQ(rcv::ChecaMovimentacaoManual(m), QString());
    // Listed from the last check to the first. The loop never restores a field, so each newly
    // blanked one must win over those already blank: the customer is checked first, then type,
    // document and description.
    const std::pair<QString rcv::MovimentacaoManual::*, const char*> campos[] = {
        {&rcv::MovimentacaoManual::descricao, "Digite a descrição antes de continuar"},
        {&rcv::MovimentacaoManual::ndocto, "Digite o número de documento antes de continuar"},
        {&rcv::MovimentacaoManual::fpg, "Selecione o tipo de docto antes de continuar"},
        {&rcv::MovimentacaoManual::cliforn, "Selecione o cliente antes de continuar"},
    };
    for (const auto& [campo, mensagem] : campos) {
        m.*campo = QStringLiteral(" ");
        // The type is emptied outright, while in the other fields a single space must already
        // count as blank.
        if (campo == &rcv::MovimentacaoManual::fpg)
            m.fpg.clear();
        EXPECT_EQ(rcv::ChecaMovimentacaoManual(m), u8(mensagem));
    }
}

// Both rows as written: the 50-character description with the long name cut at 70,
// RET 0 for a boleto and empty for a receipt, a negative value with its sign.
TEST_P(MovimentacaoManualTest, GravaCaixaETitulo)
{
    const QString cinquenta(50, QLatin1Char('X'));
    rcv::GravaMovimentacaoManual(conn(), mov("BR", 150.5, cinquenta.toLatin1().constData()));
    rcv::GravaMovimentacaoManual(conn(), mov("RR", -20));
    // 50 characters, one space and the first 19 of the name ("LIVRARIA E PAPELARI") make 70. The
    // shorter "ACERTO" entry comes to 54 and stays whole.
    const QString descr = QString(cinquenta + QStringLiteral(" LIVRARIA E PAPELARIA DO CENTRO")).left(70);
    ASSERT_EQ(descr.size(), 70);
    // CAIXA records the charge as "D", while the title in MOVFIN for the same entry is "C".
    EXPECT_EQ(linha("select dc, dtvencto, fpg, descricao, ndocto, valor, cliforn, caixa, filial, nped from caixa "
                    "order by nreg"),
              QStringLiteral("D|2025-06-30|BR|%1|D-77|%2|100001|04|001|\n"
                             "D|2025-06-30|RR|ACERTO LIVRARIA E PAPELARIA DO CENTRO DE CAMPINAS LTDA|D-77|%3|100001|04|001|")
                  .arg(descr, Currency::fromDouble(150.5).toString(), Currency::fromDouble(-20).toString()));
    // A half-open range covers the whole of 1 June, whatever time of day the column holds.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where data>=? and data<?"),
                    {QDateTime(d("2025-06-01"), QTime(0, 0)), QDateTime(d("2025-06-02"), QTime(0, 0))}),
              2);
    // DTLCTO is the entry's day; DTPGTO and DTVENCTO both come from the due date. Likewise one
    // value fills VLPGTO and VLVENCTO, which is why %1 and %3 appear twice.
    EXPECT_EQ(linha("select dtlcto, dtpgto, dtvencto, fpg, dc, vlpgto, vlvencto, baixa, tipo, conta, ccusto, rem, ret, caixa, "
                    "filial, nped, descricao from movfin order by nreg"),
              QStringLiteral("2025-06-01|2025-06-30|2025-06-30|BR|C|%1|%1|N|C|BB01|00.01|0|0|04|001||%2\n"
                             "2025-06-01|2025-06-30|2025-06-30|RR|C|%3|%3|N|C|CX1|00.01|0||04|001||ACERTO LIVRARIA E "
                             "PAPELARIA DO CENTRO DE CAMPINAS LTDA")
                  .arg(Currency::fromDouble(150.5).toString(), descr, Currency::fromDouble(-20).toString()));
    // 150.50 - 20.00: the negative charge lowers the balance although its row is a "D" too.
    EXPECT_EQ(rcv::SaldoCaixaCliente(conn(), QStringLiteral("100001")), Currency::fromDouble(130.5));
}

TEST_P(MovimentacaoManualTest, ClienteDesconhecidoOuFalhaNaoGravaNada)
{
    auto m = mov("RR", 10);
    m.cliforn = QStringLiteral("999999");
    EXPECT_EQ(erroDe([&] { rcv::GravaMovimentacaoManual(conn(), m); }), u8("Cliente não cadastrado"));
    // Makes the write to MOVFIN fail, so a CAIXA row left behind would show that the two are not
    // written as one unit.
    falhaEm("movfin", "1=1");
    // Checks only that an error comes back, not its wording.
    EXPECT_FALSE(erroDe([&] { rcv::GravaMovimentacaoManual(conn(), mov("RR", 10)); }).isEmpty());
    semFalha("movfin");
    // Counts cannot be negative, so a sum of zero means both tables are empty.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")) + conta(QStringLiteral("select count(*) from movfin")), 0);
}

// The screen: the balance line (none when charges and credits cancel out), the
// refusal in order, and the fields cleared but type and date kept after writing.
TEST_P(MovimentacaoManualTest, Tela)
{
    // 80 charged and 80 credited cancel out, so the balance label must stay empty when the
    // customer is entered.
    exec(QStringLiteral("INSERT INTO CAIXA (DC, VALOR, CLIFORN) VALUES ('D', 80, '100001'), ('C', 80, '100001')"));
    ScopedUi ui;
    rcv::TFrmIncFin f;
    f.show();
    // Setting the text is enough to bring up the name and the balance; no button is pressed.
    f.EdtCF->setText(QStringLiteral("100001"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("LIVRARIA E PAPELARIA DO CENTRO DE CAMPINAS LTDA"));
    EXPECT_TRUE(f.LblSaldo->text().isEmpty());
    // With the customer filled in, the document type is the next check and its message must come
    // first, although other fields are empty too.
    f.BtnOK->click();
    EXPECT_EQ(ui.lastText(), u8("Selecione o tipo de docto antes de continuar"));
    f.TpDocto->setCurrentIndex(1);
    f.EdtNDocto->setText(QStringLiteral("B1"));
    // Typed in lower case and expected in the table as "TAXA".
    f.EdtDescr->setText(QStringLiteral("taxa"));
    // Brazilian notation: dot for thousands, comma for decimals, so this is 1234.5. No due date is
    // typed; the form supplies one.
    f.EdtValor->setText(QStringLiteral("1.234,50"));
    f.BtnOK->click();
    EXPECT_EQ(linha("select fpg, vlpgto, ret, descricao from movfin"),
              QStringLiteral("BR|%1|0|TAXA LIVRARIA E PAPELARIA DO CENTRO DE CAMPINAS LTDA")
                  .arg(Currency::fromDouble(1234.5).toString()));
    EXPECT_TRUE(f.EdtCF->text().isEmpty());
    EXPECT_TRUE(f.EdtDescr->text().isEmpty());
    EXPECT_EQ(f.EdtValor->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f.TpDocto->currentIndex(), 1);
    EXPECT_FALSE(f.EdtVencto->text().isEmpty());
    // The customer was cleared by the write, so it is entered again to refresh the label: 80 - 80
    // + 1234.50 leaves 1234.50 open.
    f.EdtCF->setText(QStringLiteral("100001"));
    EXPECT_EQ(f.LblSaldo->text(), u8("Atenção! Saldo em aberto: 1.234,50"));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(MovimentacaoManualTest);
