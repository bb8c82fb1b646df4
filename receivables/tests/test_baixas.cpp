// Write-offs by hand on both engines: the fine and interest computation and its
// dialog, the boletos written off with their remainders and cash rows, the wallet
// titles settled by payments with the receipt, store credit used and given, a title
// changed by another workstation, a failure at each step leaving every table as it
// was, and the receipt read back from its PDF.
#include "core/forms/telas.h"
#include "core/forms/tfrmpreview.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/baixaboletos.h"
#include "receivables/baixacarteira.h"
#include "receivables/lancamentobaixa.h"
#include "receivables/parcelasrecebimento.h"
#include "receivables/registroreceivables.h"
#include "receivables/tfrmbxbl.h"
#include "receivables/tfrmbxtitcart.h"
#include "receivables/tfrmjuros.h"
#include "receivables/tfrmrrec.h"
#include "receivables/tests/carteiratest.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using nvx::Currency;
using nvx::u8;
using nvx::testing::ScopedUi;
namespace rcv = nvx::receivables;

namespace {

// Turns the plain figures of the tests into Currency, so expected and computed amounts are
// compared in the same type and not as doubles.
Currency r(double v)
{
    return Currency::fromDouble(v);
}
// Takes dates as yyyy-mm-dd. A text that does not parse gives an invalid QDate and no error, so a
// typing slip here shows up only in the assertions. The modal callbacks further down name their
// dialog parameter d as well, which hides this helper inside them.
QDate d(const char* iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The computation as a table: the Part's late title, the due date, an early payment.
TEST(MultaJuros, CalculoPorDiasDeAtraso)
{
    struct Caso {
        const char* base;
        const char* baixa;
        double juros, multa, total;
    } casos[] = {
        {"2025-03-01", "2025-03-11", 0.33, 2.00, 102.33}, // 10 days late
        {"2025-03-11", "2025-03-11", 0, 0, 100},          // on the due date
        {"2025-03-16", "2025-03-11", 0, 0, 100},          // 5 days early: no negative interest
    };
    for (const Caso& c : casos) {
        // The rate is a percentage per day and the fine a percentage charged once: 100,00 x 0,033%
        // x 10 days gives 0,33, and 2% of 100,00 gives 2,00. In the early row the day count would
        // be -5, and both charges must stay at zero instead of turning into a reduction.
        const rcv::MultaJuros m = rcv::CalculaMultaJuros(r(100), d(c.base), d(c.baixa), 0.033, 2);
        EXPECT_EQ(m.juros, r(c.juros)) << c.base;
        EXPECT_EQ(m.multa, r(c.multa)) << c.base;
        EXPECT_EQ(m.total, r(c.total)) << c.base;
    }
}

// The helpers work in pairs. titulo() stores a row in MOVFIN, while boleto() and the inherited
// tituloCarteira() describe the same title as the screen would have read it. The values of the two
// must agree, because a posting refuses a title whose stored state no longer matches what it was
// handed.
class BaixasTest : public nvx::testing::CarteiraTest {
protected:
    // An open title of the customer.
    int titulo(double valor, const char* fpg = "BR", const char* nrobanco = "", int nped = 501, const char* nominal = "")
    {
        // RET and REM start at 1 and NFECHA at 12 so that a posting which resets them can be told
        // from one which leaves them alone. An empty bank number or NOMINAL is stored as null, not
        // as an empty text. VENDEDOR is not filled in, so a seller found on a later row came from
        // the posting data.
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, CAIXA, NPED, NF, SERIE, FPG, BAIXA, DC, VLVENCTO, "
                            "VLPGTO, VLDESC, DTVENCTO, DTPGTO, DTLCTO, NDOCTO, NROBANCO, NOMINAL, DESCRICAO, RET, REM, "
                            "NFECHA) VALUES ('C', '100001', '001', '07', ?, 9001, '1', ?, 'N', 'C', ?, ?, 0, '2025-02-10', "
                            "'2025-02-10', '2025-01-10', '00000501', ?, ?, 'VENDA', 1, 1, 12)"),
             {nped, QString::fromLatin1(fpg), valor, valor, *nrobanco ? QVariant(QString::fromLatin1(nrobanco)) : QVariant(),
              *nominal ? QVariant(QString::fromLatin1(nominal)) : QVariant()});
        // The key is assigned on insert, so the highest one is taken to be the row just written.
        // That holds only while no other connection is inserting, which is why the concurrent
        // tests create their titles before starting the workstations.
        return scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toInt();
    }
    // Rows come back in booking order, with columns joined by a bar and rows by a line break, so
    // the expected texts check the sequence of the cash rows as well as their contents.
    QString caixa() { return linha("select dc, fpg, valor, descricao, ndocto from caixa order by nreg"); }
    // Every table a write-off writes, to compare before and after.
    QString tabelas() { return FinanceiroTest::tabelas({"movfin", "caixa", "credcl", "ctrrec", "recibos"}); }
    rcv::ContextoBaixaBoletos ctxBoletos(bool parcelaUnica = false)
    {
        rcv::ContextoBaixaBoletos c;
        // The write-off date is deliberately one day before today. With equal dates the tests
        // could not tell which columns take the date typed by the clerk and which take the day of
        // the posting.
        c.dtBaixa = d("2025-03-05");
        c.hoje = d("2025-03-06");
        c.nomeCliente = QStringLiteral("Ana Livros");
        c.parcelaUnica = parcelaUnica;
        return c;
    }
    // Defaults describe a title made by titulo() with its own defaults: order 501, invoice 9001
    // and document 00000501. A title with a bank number needs that number passed as ndocto, since
    // it is the text that goes to the cash rows and messages. A valorpg of zero stands for a row
    // the clerk left empty.
    rcv::BoletoBaixa boleto(int nreg, double valor, double valorpg, double juros = 0, double multa = 0,
                            const char* ndocto = "00000501")
    {
        rcv::BoletoBaixa b;
        b.nreg = nreg;
        b.nped = 501;
        b.nf = 9001;
        b.serie = QStringLiteral("1");
        b.tipo = QStringLiteral("BR");
        b.ndocto = QString::fromLatin1(ndocto);
        b.descr = QStringLiteral("VENDA");
        b.vendedor = QStringLiteral("V1");
        b.valor = r(valor);
        b.valorpg = r(valorpg);
        b.juros = r(juros);
        b.multa = r(multa);
        return b;
    }
};

// The Part's figures: 60,00 of 100,00 with 2,00 interest; the remainder carries the
// bank number; the row left empty is not touched.
TEST_P(BaixasTest, BoletoParcialComJurosDeixaRestoEAsLinhasDeCaixa)
{
    const int t1 = titulo(100, "BR", "123456789012");
    const int t2 = titulo(50);
    // Of the 100,00 owed, 60,00 is settled and 2,00 of interest comes on top, so 62,00 is received
    // and 100 - 60 = 40,00 stays owed. The interest does not reduce the remainder.
    rcv::BaixaBoletos(conn(), {boleto(t1, 100, 60, 2, 0, "123456789012"), boleto(t2, 50, 0)}, ctxBoletos());
    // The settled row is cut down to the part paid: VLVENCTO goes from 100 to 60, and VLPGTO
    // becomes 60 + 2 = 62. RET, REM and NFECHA are cleared from the values titulo() gave them.
    EXPECT_EQ(linha("select baixa, vlvencto, vlacresc, vldesc, vlpgto, dtpgto, dtbanco, dtbaixa, ret, rem, nfecha "
                    "from movfin where nreg=:p0",
                    {t1}),
              QStringLiteral("S|60|2|0|62|2025-03-05|2025-03-05|2025-03-05|0|0|"));
    // t2 was the last title inserted, so a higher key can only be the remainder. It keeps the cash
    // closing number 12 that the settled row loses, is payable from the write-off date and is
    // entered on the day of the posting. Its seller V1 comes from the posting data, because the
    // stored title had none.
    EXPECT_EQ(linha("select baixa, vlvencto, vlpgto, ndocto, dtpgto, dtlcto, fpg, nf, cliforn, filial, caixa, vendedor, "
                    "nfecha from movfin where nreg>:p0",
                    {t2}),
              QStringLiteral("N|40|40|123456789012|2025-03-05|2025-03-06|BR|9001|100001|001|07|V1|12"));
    EXPECT_EQ(linha("select baixa, vlpgto from movfin where nreg=:p0", {t2}), QStringLiteral("N|50"));
    // The interest is booked first, as a D row of its own, and the C row then carries the whole
    // 62,00 received, interest included.
    EXPECT_EQ(caixa(), QStringLiteral("D|BR|2|Juros/Multa Ped/NF 9001|123456789012\n"
                                      "C|BR|62|Ped/NF 9001 Ana Livros|123456789012"));
}

// Equal interest and discount book no difference row; a discount above the interest
// books the discount row; the single payment's discount and PARC_UNICA cancel the
// other kind of the order.
TEST_P(BaixasTest, BoletoDescontoEParcelaUnica)
{
    const int unica = titulo(90, "BR", "", 501, "UNICA");
    const int parcela = titulo(50);
    const int outraUnica = titulo(100, "BR", "", 777, "UNICA");
    const int outraParcela = titulo(50, "BR", "", 777);
    // The last argument lands in multa, which the posting subtracts from the amount paid. Here
    // 3,00 of interest and 3,00 of multa cancel out, leaving 90,00 received and no difference row.
    // The 10,00 in descPUnica is a separate discount with its own cash row.
    auto u = boleto(unica, 90, 90, 3, 3);
    u.descPUnica = r(10);
    auto p = boleto(outraParcela, 50, 50, 0, 1);
    // boleto() fills in order 501, so the second title has to be moved to 777. The two orders then
    // cover both directions: 501 pays the UNICA title and 777 pays an ordinary instalment.
    p.nped = 777;
    rcv::BaixaBoletos(conn(), {u, p}, ctxBoletos(true));
    // The first pair of rows belongs to the single payment and the second to the instalment of
    // 50,00. For the latter, 50 + 0 - 1 = 49,00 is received, and the 1,00 is booked before it as a
    // discount.
    EXPECT_EQ(caixa(), QStringLiteral("C|BR|10|Desconto Parcela Única - Ped/NF 9001|00000501\n"
                                      "C|BR|90|Ped/NF 9001 Ana Livros|00000501\n"
                                      "C|BR|1|Desconto Ped/NF 9001|00000501\n"
                                      "C|BR|49|Ped/NF 9001 Ana Livros|00000501"));
    // S marks the title that was paid and E the one cancelled because its counterpart was paid. In
    // order 501 the instalment is cancelled, and in order 777 the UNICA title is.
    EXPECT_EQ(linha("select nreg, baixa from movfin order by nreg"),
              QStringLiteral("%1|S\n%2|E\n%3|E\n%4|S").arg(unica).arg(parcela).arg(outraUnica).arg(outraParcela));
}

TEST_P(BaixasTest, BoletoRecusasAntesDeGravar)
{
    auto c = ctxBoletos();
    // The check works on the values it is given and answers with an empty text when they are
    // accepted. No title is stored in this test, so key 1 refers to nothing. Paying exactly the
    // amount owed is the upper limit: 100,00 passes and 100,01 does not.
    EXPECT_EQ(rcv::ChecaBaixaBoletos({boleto(1, 100, 100)}, c), QString());
    EXPECT_EQ(rcv::ChecaBaixaBoletos({boleto(1, 100, 100.01)}, c), u8("O valor baixado não pode ser maior que o devido"));
    // The amount paid is within the limit here, but 10,00 + 0 - 10,01 leaves -0,01, so it is the
    // discount that causes the refusal.
    EXPECT_EQ(rcv::ChecaBaixaBoletos({boleto(1, 100, 10, 0, 10.01)}, c), u8("O valor final não pode ser negativo"));
    // The date is compared with hoje from the context, not with the clock, so the test gives the
    // same answer on any day it runs.
    c.dtBaixa = c.hoje.addDays(1);
    EXPECT_EQ(rcv::ChecaBaixaBoletos({boleto(1, 100, 100)}, c), u8("A data de baixa não pode ser maior que a data atual"));
}

// A title written off meanwhile, or a failure at any step, leaves every table as it was.
TEST_P(BaixasTest, BoletoAlteradoOuFalhaNaoGravaNada)
{
    const int t1 = titulo(100);
    const int t2 = titulo(100);
    exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='S' WHERE NREG=?"), {t2});
    const QString antes = tabelas();
    // The good title is placed first and the one already written off second. By the time the
    // second is refused, work on the first may have been done, and the unchanged tables show that
    // the whole batch stands or falls together. The document X2 proves that the message names the
    // title at fault.
    EXPECT_EQ(erroDe([&] { rcv::BaixaBoletos(conn(), {boleto(t1, 100, 60), boleto(t2, 100, 100, 0, 0, "X2")}, ctxBoletos()); }),
              rcv::TituloAlterado(QStringLiteral("X2")));
    EXPECT_EQ(tabelas(), antes);
    exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='N' WHERE NREG=?"), {t2});
    // The snapshot is taken again because t2 has just been reopened; the earlier one would no
    // longer match.
    const QString aberto = tabelas();
    // Each condition singles out one write of the same posting: the interest row (D), the cash row
    // of 60 + 2 = 62, and the remainder of 100 - 60 = 40. The failure is lifted at the end of each
    // pass, so that the next pass can get as far as its own step.
    for (const auto& [tabela, condicao] : {std::pair{"caixa", "new.dc = 'D'"}, std::pair{"caixa", "new.valor = 62"},
                                           std::pair{"movfin", "new.vlpgto = 40"}}) {
        falhaEm(tabela, condicao);
        EXPECT_NE(erroDe([&] { rcv::BaixaBoletos(conn(), {boleto(t1, 100, 60, 2)}, ctxBoletos()); }), QString()) << condicao;
        EXPECT_EQ(tabelas(), aberto) << condicao;
        semFalha(tabela);
    }
}

// One title of 100,00 with 2,00 interest paid by 102,00 realised: closed as
// replaced, the cash rows, the new receivable carrying the bank number, the receipt.
TEST_P(BaixasTest, CarteiraTituloInteiroComJuros)
{
    const int t = titulo(100, "BR", "123456789012");
    exec(QStringLiteral("INSERT INTO ATENDENTE (CODIGO, NOME, BONUS) VALUES ('AT1', 'Cobra', 3)"));
    auto b = carteira();
    b.titulos = {tituloCarteira(t, 100, 100, 2, 0, "123456789012")};
    b.pagamentos = {pagamento("DN", 102, 1, "R1")};
    b.vendedor = QStringLiteral("V1");
    b.atCobranca = QStringLiteral("AT1");
    b.bonusCobranca = 3;
    const int recibo = rcv::PostaBaixaCarteira(conn(), b);
    // A wallet title settled in full is closed with E, not S, because the receivable created from
    // the payment takes its place. Counting both as received would double the amount.
    EXPECT_EQ(linha("select baixa, rem, ret from movfin where nreg=:p0", {t}), QStringLiteral("E|0|0"));
    EXPECT_EQ(caixa(), QStringLiteral("D|BR|2|Juros/Multa Ped/NF 9001|123456789012\n"
                                      "C|DN|102|Baixa balcão Ana Livros|R1"));
    // The new row takes over the title's face value, due date, order and invoice, and adds the
    // interest: 100 + 2 = 102. Its form of payment is that of the payment, DN, and not the BR of
    // the title. The bank date stays empty because this payment is realised but not reconciled.
    EXPECT_EQ(linha("select vlvencto, vlacresc, vldesc, vlpgto, baixa, nrobanco, fpg, dtvencto, dtpgto, dtbaixa, conta, "
                    "ccusto, tpnf, nped, nf, vendedor, at_cobranca, bonus_cobranca, caixa, dtbanco from movfin where nreg>:p0",
                    {t}),
              QStringLiteral("100|2|0|102|S|123456789012|DN|2025-02-10|2025-03-06|2025-03-05|CX1|00.01|NE|501|9001|V1|AT1|3|03|"));
    EXPECT_EQ(linha("select recibo, cliente, dtcad, filial, valor, descricao, usuario from ctrrec"),
              QStringLiteral("%1|100001|2025-03-06|001|102|Baixa balcão|MARIA").arg(recibo));
    // On the receipt C lines are the payments and D lines the titles they settle. Only D lines
    // fill valorpg, juros and desconto; a payment has zero in all three.
    EXPECT_EQ(linha("select dc, tipo, ndocto, valor, valorpg, juros, desconto from recibos order by nreg"),
              QStringLiteral("C|DN|R1|102|0|0|0\nD|BR|123456789012|100|100|2|0"));
}

// 60,00 of 100,00 keeps the title open with 40,00; "Prever" is an open receivable and
// "Conciliar" fills the bank date; two titles give the new receivables no bank number;
// an overpayment typed as credit gives a credit and its receipt line.
TEST_P(BaixasTest, CarteiraParcialOpcoesDoisTitulosECredito)
{
    const int t1 = titulo(100, "RR");
    const int t2 = titulo(50, "BR", "999999999999");
    auto b = carteira();
    // Both sides must come to the same sum: 60 + 50 settled plus 5 of credit makes 115, and the
    // payments are 80 + 35 = 115.
    b.titulos = {tituloCarteira(t1, 100, 60), tituloCarteira(t2, 50, 50)};
    b.titulos[0].tipo = QStringLiteral("RR");
    // The third argument of pagamento() chooses the treatment: 0 leaves the new receivable open, 1
    // marks it as received, and 2 also fills its bank date.
    b.pagamentos = {pagamento("DN", 80, 0), pagamento("CH", 35, 2, "000123")};
    b.credCliente = r(5);
    rcv::PostaBaixaCarteira(conn(), b);
    // A partial wallet payment lowers the title in its own row, from 100 to 40, and leaves it
    // open. This differs from the boleto write-off, which closes the row for the part paid and
    // inserts a new one for the rest.
    EXPECT_EQ(linha("select baixa, vlvencto, vlpgto from movfin where nreg<=:p0 order by nreg", {t2}),
              QStringLiteral("N|40|40\nE|50|50"));
    EXPECT_EQ(linha("select fpg, baixa, dtbanco, nrobanco, vlvencto from movfin where nreg>:p0 order by nreg", {t2}),
              QStringLiteral("DN|N|||80\nCH|S|2025-03-06||35"));
    EXPECT_EQ(linha("select cliforn, dtped, credito, vlbaixa, descricao, baixa, usuario, filial from credcl"),
              u8("100001|2025-03-05|5|0|Ref. diferença na baixa de títulos em carteira|N|MARIA|001"));
    // The credit given to the customer appears among the D lines as CL, with 5,00 both owed and
    // paid. With it the D side, 60 + 50 + 5, matches the 115,00 of the payments.
    EXPECT_EQ(linha("select dc, tipo, ndocto, valor, valorpg from recibos order by nreg"),
              QStringLiteral("C|DN||80|0\nC|CH|000123|35|0\nD|RR|00000501|100|60\nD|BR|00000501|50|50\nD|CL|Cred Cliente|5|5"));
}

// A "CL" payment spends the customer's credit; credit spent meanwhile elsewhere
// refuses the whole posting.
TEST_P(BaixasTest, CarteiraPagamentoComCreditoDoCliente)
{
    exec(QStringLiteral("INSERT INTO CREDCL (NREG, CLIFORN, DTPED, CREDITO, VLBAIXA, DESCRICAO, BAIXA, FILIAL) VALUES "
                        "(1, '100001', '2025-01-01', 30, 0, 'DEVOLUCAO', 'N', '001')"));
    const int t = titulo(30);
    auto b = carteira();
    b.titulos = {tituloCarteira(t, 30, 30)};
    b.pagamentos = {pagamento("CL", 30)};
    // The second argument is the customer's open balance and the third the credit available.
    // Credit half a cent short of the 30,00 used still passes, while a full cent short is refused.
    EXPECT_EQ(rcv::ChecaBaixaCarteira(b, r(30), r(29.995)).mensagem, QString());
    EXPECT_EQ(rcv::ChecaBaixaCarteira(b, r(30), r(29.99)).mensagem, u8("Crédito do Cliente utilizado maior que o disponível"));
    // The credit is spent after the check has already accepted the posting, so only the posting's
    // own reading of CREDCL can notice it. Putting the credit back and posting the same b
    // afterwards shows that nothing else stood in the way.
    exec(QStringLiteral("UPDATE CREDCL SET BAIXA='S', VLBAIXA=30"));
    const QString antes = tabelas();
    EXPECT_NE(erroDe([&] { rcv::PostaBaixaCarteira(conn(), b); }), QString());
    EXPECT_EQ(tabelas(), antes);
    exec(QStringLiteral("UPDATE CREDCL SET BAIXA='N', VLBAIXA=0"));
    rcv::PostaBaixaCarteira(conn(), b);
    EXPECT_EQ(linha("select baixa, vlbaixa from credcl"), QStringLiteral("S|30"));
}

TEST_P(BaixasTest, CarteiraChecagensNaOrdem)
{
    auto b = carteira();
    b.pagamentos = {pagamento("DN", 10)};
    // Gives an open balance of 10,00 unless told otherwise, so the later calls get past the
    // balance check and reach the field they are about.
    const auto checa = [&](Currency saldo = Currency::fromUnits(10)) { return rcv::ChecaBaixaCarteira(b, saldo, {}); };
    EXPECT_EQ(checa(Currency()).mensagem, u8("Não existe saldo em aberto para este cliente"));
    // From here on each fault is added without mending the one before. The newest is reported each
    // time, which fixes the order of the checks: customer first, then description, then account. A
    // description made only of spaces counts as empty.
    b.conta.clear();
    EXPECT_EQ(checa().campo, rcv::CampoBaixa::Conta);
    b.descricao = QStringLiteral("  ");
    EXPECT_EQ(checa().mensagem, u8("Preencha a descrição antes de continuar"));
    b.cliforn.clear();
    EXPECT_EQ(checa().mensagem, u8("Selecione o cliente antes de continuar"));
}

// A title changed meanwhile, or a failure at each posting step, writes nothing;
// receipts and credits are numbered from their counters.
TEST_P(BaixasTest, CarteiraFalhaEmCadaPassoNaoGravaNada)
{
    const int t = titulo(100);
    auto b = carteira();
    // The title comes to 100 + 2 - 1 = 101, and with 5 of credit to 106, equal to the payments of
    // 96 + 10. The posting must balance, or it could be refused for that reason before reaching
    // the steps under test.
    b.titulos = {tituloCarteira(t, 100, 100, 2, 1)};
    b.pagamentos = {pagamento("DN", 96), pagamento("CH", 10, 1, "77")};
    b.credCliente = r(5);
    const QString antes = tabelas();
    // Together these conditions touch every table the posting writes: the receipt header, the
    // interest and cheque cash rows, the new receivable, the closing of the old title, the title's
    // receipt line and the credit.
    const std::pair<const char*, const char*> passos[] = {
        {"ctrrec", "1=1"},          {"caixa", "new.dc = 'D'"}, {"caixa", "new.fpg = 'CH'"},
        {"movfin", "new.fpg = 'CH'"}, {"movfin", "new.baixa = 'E'"}, {"recibos", "new.dc = 'D'"},
        {"credcl", "1=1"},
    };
    // The same b is posted again in every pass. That works only because each failure leaves the
    // title open and unchanged for the next one.
    for (const auto& [tabela, condicao] : passos) {
        falhaEm(tabela, condicao);
        EXPECT_NE(erroDe([&] { rcv::PostaBaixaCarteira(conn(), b); }), QString()) << tabela << " " << condicao;
        EXPECT_EQ(tabelas(), antes) << tabela << " " << condicao;
        semFalha(tabela);
    }
    // The title is still open, but its amount is now 99 where the posting was handed 100. A
    // changed value is refused in the same way as a title already written off.
    exec(QStringLiteral("UPDATE MOVFIN SET VLPGTO=99 WHERE NREG=?"), {t});
    const QString mudado = tabelas();
    EXPECT_EQ(erroDe([&] { rcv::PostaBaixaCarteira(conn(), b); }), rcv::TituloAlterado(QStringLiteral("00000501")));
    EXPECT_EQ(tabelas(), mudado);
    // A receipt number taken by a failed step is not handed out again below the stored ones.
    exec(QStringLiteral("UPDATE MOVFIN SET VLPGTO=100 WHERE NREG=?"), {t});
    // The failed attempts above are far too few to bring a counter to 40, so getting 41 shows that
    // the next number also takes the highest stored receipt into account.
    exec(QStringLiteral("INSERT INTO CTRREC (RECIBO, CLIENTE) VALUES (40, '100001')"));
    EXPECT_EQ(rcv::PostaBaixaCarteira(conn(), b), 41);
}

// Two workstations posting at once get two receipts and two credit keys.
TEST_P(BaixasTest, DuasEstacoesRecibosECreditosDistintos)
{
    if (!isPostgres())
        GTEST_SKIP() << "estações simultâneas no servidor compartilhado";
    const int t1 = titulo(10);
    const int t2 = titulo(10);
    // Each workstation runs the callback on its own connection, with its index telling it which
    // title to take. The result holds one text per workstation, empty when it succeeded. Here each
    // pays 12,00 for a title of 10,00 and leaves 2,00 as credit.
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int i) {
        auto b = carteira();
        b.titulos = {tituloCarteira(i == 0 ? t1 : t2, 10, 10)};
        b.pagamentos = {pagamento("DN", 12)};
        b.credCliente = r(2);
        rcv::PostaBaixaCarteira(c, b);
    });
    EXPECT_EQ(erros, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT RECIBO) FROM CTRREC")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT NREG) FROM CREDCL")), 2);
    // Each posting writes three receipt lines, one for the payment, one for the title and one for
    // the credit. Two postings with no shared key therefore give 2 x 3 = 6.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT NREG) FROM RECIBOS")), 6);

    // Two write-offs of one title at once: one writes it off, the other is refused
    // and writes nothing.
    const int t3 = titulo(40);
    const auto outra = aoMesmoTempo(2, [&](nvx::db::Connection& c, int) {
        rcv::BaixaBoletos(c, {boleto(t3, 40, 40)}, ctxBoletos());
    });
    // Which workstation wins is a matter of timing, so the results are counted instead of being
    // compared by position. The single cash row of 40,00 confirms that the loser left no trace of
    // its attempt.
    EXPECT_EQ(std::count(outra.begin(), outra.end(), std::string()), 1);
    EXPECT_EQ(std::count(outra.begin(), outra.end(), rcv::TituloAlterado(QStringLiteral("00000501")).toStdString()), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE NDOCTO='00000501' AND VALOR=40")), 1);

    // Two postings spending one store credit: one spends it, the other is told and
    // writes nothing.
    exec(QStringLiteral("INSERT INTO CREDCL (NREG, CLIFORN, DTPED, CREDITO, VLBAIXA, DESCRICAO, BAIXA, FILIAL) VALUES "
                        "(900, '100001', '2025-01-01', 30, 0, 'DEVOLUCAO', 'N', '001')"));
    // Each workstation gets a title of its own, so the store credit is the only thing they compete
    // for and a refusal cannot come from the title. Receipts already exist from the first part of
    // the test, hence the count taken beforehand.
    const int t4 = titulo(30);
    const int t5 = titulo(30);
    const int recibos = conta(QStringLiteral("SELECT COUNT(*) FROM CTRREC"));
    const auto credito = aoMesmoTempo(2, [&](nvx::db::Connection& c, int i) {
        auto b = carteira();
        b.titulos = {tituloCarteira(i == 0 ? t4 : t5, 30, 30)};
        b.pagamentos = {pagamento("CL", 30)};
        rcv::PostaBaixaCarteira(c, b);
    });
    EXPECT_EQ(std::count(credito.begin(), credito.end(), std::string()), 1);
    // Which of the two the second one hears depends on when it read the credit.
    const QStringList recusas{u8("O crédito do cliente foi utilizado em outra estação. Refaça a operação."),
                              u8("Não existe crédito do cliente suficiente para esta operação")};
    EXPECT_EQ(std::count_if(credito.begin(), credito.end(),
                            [&](const std::string& e) { return recusas.contains(QString::fromStdString(e)); }),
              1)
        << credito[0] << " / " << credito[1];
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTRREC")), recibos + 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG IN (?, ?) AND BAIXA='E'"), {t4, t5}), 1);
}

// The receipt as printed: both groups, the paid columns absent from the payments, the
// totals, the date in Portuguese and the note.
TEST_P(BaixasTest, ReciboLidoDoPdf)
{
    exec(QStringLiteral("DELETE FROM EMPRESA"));
    exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, CIDADE, RAZSOCIAL, CGC) VALUES "
                        "('001', ?, 'Livraria Exemplo Ltda', '11222333000144')"),
         {u8("São Paulo")});
    // The company dataset was opened before the row was replaced. Without reopening it, the
    // receipt would print the city and name it had read earlier.
    dm_->Empr.close();
    dm_->Empr.open();
    const int t = titulo(100, "BR", "123456789012");
    auto b = carteira();
    // The title comes to 60 + 2 - 0,50 = 61,50 and the credit adds 5,00, which gives the 66,50
    // paid as 50,00 and 16,50. Both totals on the receipt rest on this balance.
    b.titulos = {tituloCarteira(t, 100, 60, 2, 0.5, "123456789012")};
    b.pagamentos = {pagamento("DN", 50), pagamento("CH", 16.5, 1, "000123")};
    b.pagamentos[1].compl_ = QStringLiteral("341");
    b.credCliente = r(5);
    const int recibo = rcv::PostaBaixaCarteira(conn(), b);
    rcv::TFrmRRec f;
    // The form is given the receipt number and the heading details but none of the payments or
    // titles, so the printed lines come from what the posting stored.
    rcv::DadosRecibo dados;
    dados.recibo = recibo;
    dados.cliente = QStringLiteral("100001");
    dados.titulo = u8("Baixa de Títulos em Carteira");
    dados.data = d("2025-03-05");
    dados.descricao = QStringLiteral("Baixa balcão");
    f.Prepara(dados);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("recibo.pdf"));
    ASSERT_TRUE(f.QR.exportPdf(pdf));
    namespace rt = nvx::report::testing;
    const QString texto = rt::simplified(rt::pdfPages(pdf).join(QString()));
    // The texts must appear in this order, not merely somewhere. A line break at the end of a
    // fragment proves that nothing follows on that line, which is how the missing paid columns are
    // checked. The receipt number is padded to four digits, so 1 prints as 0001, and the 1,50
    // under Multa/Desc is 2,00 less 0,50.
    rt::expectInOrder(texto, {u8("Recibo de Baixa de Títulos"), QStringLiteral("Número: %1").arg(recibo, 4, 10, QLatin1Char('0')),
                              QStringLiteral("Cliente: 100001 - Ana Livros"), QStringLiteral("Rua A 10"),
                              QStringLiteral("Campinas - SP"), QStringLiteral("Recebemos deste cliente os seguintes valores:"),
                              QStringLiteral("Tp Nr.Docto Compl/Bco Dt Vencto Valor\n"), QStringLiteral("DN 06/03/2025 50,00"),
                              QStringLiteral("CH 000123 341 06/03/2025 16,50\n"), QStringLiteral("Total: 66,50\n"),
                              u8("para a quitação das notas fiscais/pedidos abaixo relacionados:"),
                              QStringLiteral("Tp Nr.Docto NFiscal Dt Vencto Valor Vl Baixado Multa/Desc Vl Pago"),
                              QStringLiteral("BR 123456789012 9001 10/02/2025 100,00 60,00 1,50 61,50"),
                              QStringLiteral("CL Cred Cliente 5,00 5,00 0,00 5,00"), QStringLiteral("Total: 66,50"),
                              u8("São Paulo, 5 de março de 2025"), QStringLiteral("Livraria Exemplo Ltda"),
                              QStringLiteral("CNPJ: 11222333000144"), u8("Descrição: Baixa balcão"),
                              u8("Obs: Os títulos serão considerados quitados somente após a compensação bancária")});
    // The value total of the settled titles and the paid columns of the payments are hidden.
    EXPECT_FALSE(texto.contains(QStringLiteral("Total: 105,00")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Vl Baixado Multa/Desc Vl Pago\nDN")));
}

// The dialog computes on showing and on leaving a field; a text that is not a value
// stays with its message.
TEST_P(BaixasTest, DialogoDeJuros)
{
    ScopedUi ui;
    rcv::TFrmJuros f;
    f.Prepara(d("2025-03-01"), r(100), d("2025-03-11"), 0.033, 2);
    f.show();
    EXPECT_EQ(f.LblJuros->text(), QStringLiteral("0,33"));
    EXPECT_EQ(f.LblMulta->text(), QStringLiteral("2,00"));
    EXPECT_EQ(f.LblTotal->text(), QStringLiteral("102,33"));
    // Moving the payment back to the due date leaves no days late, so the total falls to the bare
    // 100,00. setText() does not emit editingFinished, so the signal that leaving the field would
    // give is raised by hand.
    f.DBDtBaixa->setText(QStringLiteral("01/03/2025"));
    Q_EMIT f.DBDtBaixa->editingFinished();
    EXPECT_EQ(f.LblTotal->text(), QStringLiteral("100,00"));
    f.DBValor->setText(QStringLiteral("12x"));
    Q_EMIT f.DBValor->editingFinished();
    EXPECT_EQ(ui.lastText(), u8("Valor inválido"));
    EXPECT_EQ(f.DBValor->text(), QStringLiteral("12x"));
    // OK with an unreadable value must not close the dialog: the modal result stays at mrNone, and
    // the caller never gets figures computed from an older value.
    f.BtnOK->click();
    EXPECT_EQ(f.modalResult(), nvx::ui::mrNone);
    // No editingFinished is raised after these two texts, so OK itself has to read them and
    // compute again. For 1.000,00 at 10 days that is 3,30 of interest plus a fine of 20,00,
    // together 23,30.
    f.DBValor->setText(QStringLiteral("1.000,00"));
    f.DBDtBaixa->setText(QStringLiteral("11/03/2025"));
    f.BtnOK->click();
    EXPECT_EQ(f.modalResult(), nvx::ui::mrOk);
    EXPECT_EQ(f.Valor(), r(1000));
    EXPECT_EQ(f.Juros + f.Multa, r(23.3));
}


// The boleto screen: the four criteria, the refusal of an empty search, typing a
// partial payment with interest and writing it off.
TEST_P(BaixasTest, TelaBaixaDeBoletos)
{
    const int t1 = titulo(100, "BR", "123456789012");
    titulo(30, "BR", "", 502);
    // The second title gets its own document and invoice number so that each criterion can single
    // out one of the two. It has no bank number, so the number field must find it by NDOCTO.
    exec(QStringLiteral("UPDATE MOVFIN SET NDOCTO='00000502', NF=9002 WHERE NPED=502"));
    ScopedUi ui;
    rcv::TFrmBxbl f;
    f.show();
    namespace drv = nvx::testing;
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(ui.lastText(), u8("Digite um número de boleto, nota ou selecione o cliente antes de continuar"));
    struct Criterio {
        const char* campo;
        const char* valor;
        // The last entry is the beginning of the stored bank number and must find nothing, which
        // shows that the number is compared whole. The customer's code finds both titles.
        int linhas;
    } criterios[] = {{"EdtNdocto", "123456789012", 1}, {"EdtNdocto", "00000502", 1}, {"EdtNFiscal", "9002", 1},
                     {"EdtCF", "100001", 2}, {"EdtNdocto", "1234567890", 0}};
    for (const Criterio& c : criterios) {
        // All three fields are emptied before each search, so that one criterion is tried at a
        // time and nothing typed for the previous case narrows the result. The messages are
        // cleared too, so the text checked at the end cannot be left over.
        for (const char* campo : {"EdtNdocto", "EdtNFiscal", "EdtCF"})
            drv::setText(f, QString::fromLatin1(campo), QString());
        drv::setText(f, QString::fromLatin1(c.campo), QString::fromLatin1(c.valor));
        ui.clearMessages();
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(f.AxRec.recordCount(), c.linhas) << c.valor;
        if (c.linhas == 0)
            EXPECT_EQ(ui.lastText(), u8("Não existem boletos em aberto com estes critérios"));
    }
    // The customer's name comes with the search; the bank number is listed.
    drv::setText(f, QStringLiteral("EdtNdocto"), QStringLiteral("123456789012"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Ana Livros"));
    EXPECT_EQ(f.AxRec[QStringLiteral("NDOCTO")].asString(), QStringLiteral("123456789012"));
    EXPECT_FALSE(f.LbSPC->isVisible());
    exec(QStringLiteral("UPDATE CLIFORN SET SPC=? WHERE CODIGO='100001'"), {true});
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_TRUE(f.LbSPC->isVisible());
    // Above the value is refused and the edit stays open.
    f.AxRec.edit();
    // The refused post leaves the dataset in edit mode, so the valid values that follow are
    // assigned without another edit(). With 60,00 and 2,00 of interest the total shown is 62,00.
    f.AxRec[QStringLiteral("VALORPG")] = 100.01;
    EXPECT_ANY_THROW(f.AxRec.post());
    EXPECT_EQ(ui.lastText(), u8("O valor baixado não pode ser maior que o devido"));
    f.AxRec[QStringLiteral("VALORPG")] = 60.0;
    f.AxRec[QStringLiteral("JUROS")] = 2.0;
    f.AxRec.post();
    EXPECT_EQ(f.vlutil->text(), QStringLiteral("Total: 62,00"));
    EXPECT_TRUE(f.BtnOK->isEnabled());
    // Leaving asks; "No" keeps the screen.
    ui.answer(nvx::ui::No);
    EXPECT_FALSE(f.close());
    // The screen uses the real date, unlike the fixed dates of ctxBoletos(), so the day ahead is
    // worked out from the clock when the test runs.
    f.DtBaixa->setText(QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), u8("A data de baixa não pode ser maior que a data atual"));
    f.DtBaixa->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(linha("select baixa, vlpgto from movfin where nreg=:p0", {t1}), QStringLiteral("S|62"));
    EXPECT_EQ(f.AxRec.recordCount(), 0);
    EXPECT_FALSE(f.BtnOK->isEnabled());
    EXPECT_TRUE(f.close());
}

// The wallet screen: two payments of 50,00 against a title of 100,00 enable
// "Bai&xar"; a 95,00 title against 100,00 waits for 5,00 of credit; posting asks to
// print and resets.
TEST_P(BaixasTest, TelaBaixaDeTitulosEmCarteira)
{
    exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, ATIVO, CTAREC, DC, PARC, TIPOPG) VALUES "
                        "('DN', 'DINHEIRO', ?, ?, 'C', 'N', 'DN'), ('CH', 'CHEQUE', ?, ?, 'C', 'S', 'CH')"),
         {true, false, true, false});
    exec(QStringLiteral("INSERT INTO CONTA (CODIGO, NOME) VALUES ('CX1', 'CAIXA')"));
    exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME) VALUES ('341', 'ITAU')"));
    const int t1 = titulo(100);
    const int t2 = titulo(95, "RR");
    // The later title is given the earlier due date. The list is ordered by due date, so the title
    // of 95,00 comes first although it was inserted second, and first() and next() below rely on
    // that.
    exec(QStringLiteral("UPDATE MOVFIN SET DTPGTO='2025-01-01' WHERE NREG=?"), {t2});
    ScopedUi ui;
    rcv::TFrmBxTitCart f;
    f.show();
    namespace drv = nvx::testing;
    drv::setText(f, QStringLiteral("EdtCF"), QStringLiteral("100001"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Ana Livros"));
    EXPECT_EQ(f.LblSaldo->text(), QStringLiteral("Saldo: 195,00"));
    ASSERT_EQ(f.AxRec.recordCount(), 2);
    // Enters one payment as the clerk would: opens the panel, fills it in and confirms with
    // BtnOK2. A refused payment leaves the panel open with its contents, so a second attempt
    // should correct the field and confirm, not call this again.
    const auto paga = [&](const char* fpg, const char* valor, int parcelas = 1, const char* doc = "", const char* banco = "") {
        drv::click(f, QStringLiteral("BtnIncluir"));
        f.DBFpg->setCurrentIndex(f.DBFpg->findText(QString::fromLatin1(fpg)));
        f.DBNDocto->setText(QString::fromLatin1(doc));
        f.DBCompl->setText(QString::fromLatin1(banco));
        f.DBValor->setText(QString::fromLatin1(valor));
        f.DBParc->setValue(parcelas);
        f.Baixa->setCurrentIndex(1);
        drv::click(f, QStringLiteral("BtnOK2"));
    };
    paga("DN", "50,00");
    paga("DN", "50,00");
    EXPECT_EQ(f.TotalRec->text(), QStringLiteral("Rec: 100,00"));
    // The first title (by due date) is the 95,00 one.
    f.AxRec.first();
    f.AxRec.edit();
    f.AxRec[QStringLiteral("VALORPG")] = 95.0;
    f.AxRec.post();
    EXPECT_FALSE(f.BtnOK->isEnabled());
    // The title of 95,00 plus 5,00 of credit equals the 100,00 received, and only then can the
    // posting be made. The exit handler is called directly because setText() moves no focus.
    f.CredCliente->setText(QStringLiteral("5,00"));
    f.CredClienteExit();
    EXPECT_EQ(f.TotalBx->text(), QStringLiteral("Baixa: 100,00"));
    EXPECT_TRUE(f.BtnOK->isEnabled());
    f.CredCliente->clear();
    f.CredClienteExit();
    f.AxRec.edit();
    f.AxRec[QStringLiteral("VALORPG")] = 0.0;
    f.AxRec.post();
    f.AxRec.next();
    f.AxRec.edit();
    f.AxRec[QStringLiteral("VALORPG")] = 100.0;
    f.AxRec.post();
    EXPECT_TRUE(f.BtnOK->isEnabled());
    // A cheque of an unknown bank stays in the panel.
    ui.clearMessages();
    paga("CH", "30,00", 3, "000123", "999");
    EXPECT_EQ(ui.lastText(), u8("Banco não cadastrado!"));
    EXPECT_EQ(f.Rec.recordCount(), 2);
    // Three cheques from 000123 on a known bank, then deleted again.
    f.DBCompl->setText(QStringLiteral("341"));
    drv::click(f, QStringLiteral("BtnOK2"));
    ASSERT_EQ(f.Rec.recordCount(), 5);
    QStringList cheques;
    // The 30,00 is split into three cheques of 10,00 with consecutive numbers. The first keeps the
    // number as typed, zeros included, while the following ones are counted up and lose them:
    // 000123, 124, 125. With them 130,00 is received against 100,00 settled, so the posting is
    // disabled again.
    for (f.Rec.first(); !f.Rec.eof(); f.Rec.next())
        if (f.Rec[QStringLiteral("FPG")].asString() == QLatin1String("CH"))
            cheques << f.Rec[QStringLiteral("NDOCTO")].asString() + QLatin1Char(' ') + f.Rec[QStringLiteral("VALOR")].asCurrency().toString();
    EXPECT_EQ(cheques, (QStringList{QStringLiteral("000123 10"), QStringLiteral("124 10"), QStringLiteral("125 10")}));
    EXPECT_FALSE(f.BtnOK->isEnabled());
    drv::click(f, QStringLiteral("BtnCanc2"));
    // The cheques were added last, so removing the final row three times takes exactly those and
    // leaves the two cash payments. Each removal asks for confirmation, and its answer has to be
    // queued before the click.
    for (int i = 0; i < 3; ++i) {
        f.Rec.last();
        ui.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnExcluir"));
    }
    EXPECT_TRUE(f.BtnOK->isEnabled());
    // The checks in order, then the posting and its question.
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), u8("Preencha a descrição antes de continuar"));
    f.EdtDescr->setText(QStringLiteral("Baixa balcão"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), u8("Selecione a conta antes de continuar"));
    f.DBConta->setCurrentIndex(0);
    ui.answer(nvx::ui::Yes);
    QString visto;
    // The preview opens while the click on BtnOK is still running, so its handler must be in place
    // beforehand. The cast to a reference throws if some other dialog appears.
    ui.onModal([&visto](QDialog& d) {
        visto = d.objectName() + QLatin1Char(' ') + dynamic_cast<nvx::core::TFrmPreview&>(d).TituloRelatorio;
        return int(nvx::ui::mrCancel);
    });
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Imprimir recibo?"));
    EXPECT_EQ(visto, u8("FrmPreview Baixa de Títulos em Carteira"));
    EXPECT_EQ(linha("select nreg, baixa from movfin where nreg<=:p0 order by nreg", {t2}),
              QStringLiteral("%1|E\n%2|N").arg(t1).arg(t2));
    // Two payments and one settled title make three receipt lines. The title of 95,00 had its
    // amount put back to zero, so it stays open and off the receipt.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RECIBOS")), 3);
    EXPECT_EQ(f.Recibo->text(), QStringLiteral("Recibo: GERAR"));
    EXPECT_EQ(f.Rec.recordCount(), 0);
    EXPECT_FALSE(f.BtnOK->isEnabled());
    EXPECT_TRUE(f.close());
}

// The screens are the program's own for "Baixa de &Boletos" and "Baixa de &Títulos
// em Carteira"; the wallet screen takes the branch the main window preset.
TEST_P(BaixasTest, RegistradasParaOsComandos)
{
    rcv::registraTelas();
    ScopedUi ui;
    QStringList vistos;
    // One handler is queued for each of the two screens opened below. Only the wallet screen has a
    // DBFilial field, so it adds two texts and the boleto screen one.
    for (int i = 0; i < 2; ++i)
        ui.onModal([&vistos](QDialog& d) {
            vistos << d.windowTitle();
            if (auto* filial = d.findChild<QComboBox*>(QStringLiteral("DBFilial")))
                vistos << filial->currentText();
            return 0;
        });
    // The branch is set before the screens are opened, because the wallet screen takes it over as
    // it is created or shown.
    nvx::core::principal().vFilial = QStringLiteral("007");
    nvx::core::abreTela({QStringLiteral("TFrmBxbl"), {}}, QStringLiteral("MnuFinBxBlClick"));
    nvx::core::abreTela({QStringLiteral("TFrmBxTitCart"), {}}, QStringLiteral("MnuFinBxClick"));
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Baixa de Boletos"), u8("Baixa de Títulos em Carteira"),
                                   QStringLiteral("007")}));
    // Empties the list of registered screens, which is shared by the whole program, so the
    // registrations made here do not reach later tests.
    nvx::core::limpaTelas();
}

// Another branch reloads its titles and drops what was typed; "Bx &Todos" writes
// off every title whole and "&Zera" undoes it.
TEST_P(BaixasTest, TelaCarteiraOutraFilialETodos)
{
    // These two entries of type X are the branches offered in DBFilial; without them the search
    // for 002 further down would find nothing to select.
    exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME) VALUES ('X', '001', 'LOJA'), ('X', '002', 'DEPOSITO')"));
    titulo(100);
    titulo(20);
    exec(QStringLiteral("UPDATE MOVFIN SET FILIAL='002' WHERE VLPGTO=20"));
    ScopedUi ui;
    rcv::TFrmBxTitCart f;
    f.show();
    f.EdtCF->setText(QStringLiteral("100001"));
    ASSERT_EQ(f.AxRec.recordCount(), 1);
    f.PageControl1->setCurrentWidget(f.TabBaixa);
    nvx::testing::click(f, QStringLiteral("BtnMTodos"));
    EXPECT_EQ(f.TotalBx->text(), QStringLiteral("Baixa: 100,00"));
    EXPECT_EQ(f.BtnMTodos->text(), QStringLiteral("&Zera"));
    f.DBFilial->setCurrentIndex(f.DBFilial->findText(QStringLiteral("002")));
    // Choosing an index from code does not emit activated, which Qt reserves for a choice made by
    // the user, so the signal is raised by hand to make the screen reload.
    Q_EMIT f.DBFilial->activated(f.DBFilial->currentIndex());
    ASSERT_EQ(f.AxRec.recordCount(), 1);
    EXPECT_EQ(f.AxRec[QStringLiteral("VALOR")].asCurrency(), r(20));
    EXPECT_EQ(f.AxRec[QStringLiteral("VALORPG")].asCurrency(), Currency());
    EXPECT_EQ(f.TotalBx->text(), QStringLiteral("Baixa: 0,00"));
    EXPECT_EQ(f.LblSaldo->text(), QStringLiteral("Saldo: 20,00"));
    EXPECT_EQ(f.BtnMTodos->text(), QStringLiteral("Bx &Todos"));
    // The button works as a switch: the first click writes off the 20,00 of the new branch and the
    // second takes it back, so the total ends at zero.
    nvx::testing::click(f, QStringLiteral("BtnMTodos"));
    nvx::testing::click(f, QStringLiteral("BtnMTodos"));
    EXPECT_EQ(f.TotalBx->text(), QStringLiteral("Baixa: 0,00"));
}

// Instalments: three card payments of 100,00 at 30 days; three cheques.
TEST_P(BaixasTest, ParcelasDoRecebimento)
{
    rcv::FormaRecebimento cartao{QStringLiteral("CC"), QStringLiteral("CC"), QStringLiteral("S"), 30, 30};
    const QDate baixa = d("2025-03-05");
    auto p = pagamento("CC", 100);
    p.dtvencto = rcv::VencimentoCartao(cartao, baixa);
    // Each date is counted from the write-off day, 30, 60 and 90 days on, and only then moved off
    // a weekend. Counting the third from the moved second date would give 04/06 instead of 03/06.
    // Of the 100,00, three times 33,33 leaves one cent, which goes to the first instalment.
    const auto l = rcv::Parcelas(p, 3, cartao, baixa);
    ASSERT_EQ(l.size(), 3);
    // 04/04 is a Friday; 04/05 a Sunday, moved to Monday; 03/06 a Tuesday.
    EXPECT_EQ(QStringList({l[0].valor.toString() + QLatin1Char(' ') + l[0].dtvencto.toString(Qt::ISODate),
                           l[1].valor.toString() + QLatin1Char(' ') + l[1].dtvencto.toString(Qt::ISODate),
                           l[2].valor.toString() + QLatin1Char(' ') + l[2].dtvencto.toString(Qt::ISODate)}),
              (QStringList{QStringLiteral("33.34 2025-04-04"), QStringLiteral("33.33 2025-05-05"),
                           QStringLiteral("33.33 2025-06-03")}));
    rcv::FormaRecebimento outra{QStringLiteral("DP"), QStringLiteral("DP"), QStringLiteral("S"), 0, 0};
    auto q = pagamento("DP", 10);
    q.dtvencto = d("2025-01-31");
    // With no day interval the instalments fall a month apart, each counted from the first date:
    // 31/01, 28/02, 31/03. Stepping from the shortened February date would give 28/03. The spare
    // cent again goes first: 3,34 + 3,33 + 3,33 = 10,00.
    const auto m = rcv::Parcelas(q, 3, outra, baixa);
    EXPECT_EQ(m[1].dtvencto, d("2025-02-28"));
    EXPECT_EQ(m[2].dtvencto, d("2025-03-31"));
    EXPECT_EQ(m[0].valor, r(3.34));
}

} // namespace

// Runs every TEST_P of the fixture once for each database engine; without an instantiation
// GoogleTest would not run them. The interest table at the top is a plain TEST, needs no database
// and runs once.
NVX_INSTANTIATE_DB_TEST(BaixasTest);
