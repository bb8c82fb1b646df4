// The payment-plan dialog driven offscreen on both engines: each refusal of OK, the
// rows it writes for a customer's order (kept, deleted and added instalments, the
// counter payments, store credit spent, the header's form, the audit row), the
// supplier side, a step made to fail and an instalment written off by another
// workstation while the dialog was open.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "invoicing/posterior/bufferparcelas.h"
#include "invoicing/posterior/tfrmaltfpg2.h"
#include "platform/db/connection.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <gtest/gtest.h>

using nvx::invoicing::AcrescentaParcela;
using nvx::invoicing::EntradaAltFpg;
using nvx::invoicing::TFrmAltFpg2;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Long enough to pass the 15-character minimum of the dialog, so a case using it is not stopped by
// the reason check.
const QString kMotivo = QStringLiteral("Cliente pediu para parcelar de novo");

// Each test starts from order 700 of 100, split into two open boletos of 50, with counter rows and
// a store credit of 25. The same instalments live in two places: the movfin rows and the AxRec
// buffer that the dialog edits. The tests change the buffer through the dialog and then read the
// tables, so the buffer and the rows must agree on the nreg values when the dialog opens.
class AltFpg2Test : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The parameters fill ctarec in row order, so only BR and DP are true. DP is also the
        // single form with dc 'D', which the supplier test relies on when it counts the forms
        // offered.
        exec(QStringLiteral("insert into fpg (codigo, nome, dc, ctarec, conta) values "
                            "('BR', 'Boleto', 'C', ?, '1.1'), ('R$', 'Dinheiro', 'C', ?, '1.2'),"
                            "('CL', 'Credito', 'C', ?, '1.3'), ('OU', 'Outros', 'C', ?, ''),"
                            "('CH', 'Cheque', 'C', ?, '1.4'), ('DP', 'Duplicata', 'D', ?, '2.1')"),
             {true, false, false, false, false, true});
        // Cleared first so that 3001 is the only row, which lets the supplier test update obs
        // without a where clause.
        exec(QStringLiteral("delete from base"));
        exec(QStringLiteral("insert into base (codigo, obs) values ('3001', 'NNS')"));
        exec(QStringLiteral("insert into ctr (nped, op, cliforn, fpg, vlped, dtped, filial) values "
                            "(700, '2', '100001', 'BR', 100, '2026-03-02', '001')"));
        // The keys returned here go into the buffer later, so both rows must exist before Parcelas
        // runs at the end of SetUp.
        parcela1_ = movfin(700, "BR", "1", 50, "2026-04-02");
        parcela2_ = movfin(700, "BR", "2", 50, "2026-05-02");
        // The sale's debit of 100 and an old counter payment of 10. The new-plan test expects the
        // debit to stay with another form and the old payment to be replaced.
        exec(QStringLiteral("insert into caixa (nped, fpg, dc, valor, descricao, filial) values "
                            "(700, 'BR', 'D', 100, 'Venda Boleto', '001'), (700, 'R$', 'C', 10, 'Pgto antigo', '001')"));
        // The credit of 25 is wholly unspent and belongs to customer 100001, the one entrada
        // names. It sets the limit for the CL instalments: 20 fits and 50 is refused.
        exec(QStringLiteral("insert into credcl (nreg, cliforn, credito, vlbaixa, baixa, descricao, filial) values "
                            "(1, '100001', 25, 0, 'N', 'DEVOLUCAO', '001')"));
        Parcelas();
    }
    // The buffer as the caller fills it: the order's two open boletos.
    void Parcelas()
    {
        // Opening an empty buffer first discards what an earlier dialog left in it, so the method
        // can be called again between the cases of one test. Only the second instalment has a
        // document number, BL123, and that number makes its deletion ask a second question.
        nvx::invoicing::AbreParcelasVazias();
        AcrescentaParcela(parcela1_, 700, QStringLiteral("BR"), QDate(2026, 4, 2), 50, QStringLiteral("1.1"), 0);
        AcrescentaParcela(parcela2_, 700, QStringLiteral("BR"), QDate(2026, 5, 2), 50, QStringLiteral("1.1"), 0,
                          QStringLiteral("BL123"));
    }
    void TearDown() override
    {
        // The buffer is closed while the data module is still there, before the base class takes
        // its environment down.
        dm_->AxRec.close();
        SistemaTest::TearDown();
    }
    // Inserts one receivable of customer 100001 and answers its key. The value fills both vlpgto
    // and vlvencto, and the date both dtpgto and dtvencto.
    qint64 movfin(int nped, const char* fpg, const char* compl_, double valor, const char* vencto, const char* baixa = "N")
    {
        exec(QStringLiteral("insert into movfin (tipo, dc, nped, cliforn, fpg, compl, baixa, vlpgto, vlvencto, dtpgto,"
                            " dtvencto, filial, rem) values ('C', 'C', ?, '100001', ?, ?, ?, ?, ?, ?, ?, '001', 0)"),
             {nped, QString::fromLatin1(fpg), QString::fromLatin1(compl_), QString::fromLatin1(baixa), valor, valor,
              QString::fromLatin1(vencto), QString::fromLatin1(vencto)});
        // The highest nreg is the row just inserted as long as keys grow with each insertion and
        // no one else is inserting, which holds while the fixture is being set up.
        return scalar(QStringLiteral("select max(nreg) from movfin")).toLongLong();
    }
    // The input for the receivable side, consistent with the rows of SetUp: Valor 100 is the sum
    // of the two boletos. Seller V01 and commission 3 are there to be found again in the
    // instalments written, and tests alter single fields to reach a refusal.
    static EntradaAltFpg entrada()
    {
        EntradaAltFpg e;
        e.cabecalho.numero = 700;
        e.vCtaRec = true;
        e.vCF = QStringLiteral("100001");
        e.nome = QStringLiteral("MARIA DA SILVA");
        e.Valor = nvx::Currency::fromUnits(100);
        e.DtPedido = QDate(2026, 3, 2);
        e.FormaPgAnt = QStringLiteral("BR");
        e.vTipoCF = QStringLiteral("CL");
        e.vVendedor = QStringLiteral("V01");
        e.vComissao = 3;
        e.vCaixa = QStringLiteral("02");
        return e;
    }
    // Adds an instalment through the dialog's own fields.
    static void inclui(TFrmAltFpg2& f, const char* fpg, const char* valor, QDate vencto = QDate(2026, 6, 2))
    {
        // The form is chosen by its text. A combo box that is not editable ignores a text it does
        // not list, so the form must be among those offered or the earlier choice stays.
        f.CmbFpg->setCurrentText(QString::fromLatin1(fpg));
        f.DtVencto->setDate(vencto);
        drv::setText(f, QStringLiteral("EdValor"), QString::fromLatin1(valor));
        drv::click(f, QStringLiteral("BtnIncluir"));
    }
    // Marks the instalment of `nreg` deleted, answering the questions asked.
    void exclui(TFrmAltFpg2& f, ScopedUi& ui, qint64 nreg, int perguntas)
    {
        // The delete button works on the buffer's current row, so the cursor is moved there first.
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(dm_->AxRec.locate(QStringLiteral("NREG"), nreg));
        for (int i = 0; i < perguntas; ++i)
            ui.answer(nvx::ui::Yes);
        // The answers are queued before the click because the questions are asked while the click
        // is being handled.
        drv::click(f, QStringLiteral("BtnExcluir"));
    }
    // Flattens what the dialog can write into one string, so that comparing two calls shows
    // whether anything was left behind. It covers instalments, counter rows, the header's form,
    // the number of audit rows and the credit spent. Columns outside the selects, such as due date
    // or cost centre, are not compared. The auditoria table must be there under its own name when
    // this runs.
    QString estado()
    {
        QString s;
        QSqlQuery& q = conn().select(QStringLiteral("select nreg, fpg, compl, baixa, vlpgto, vendedor from movfin order by nreg"));
        while (q.next())
            for (int i = 0; i < 6; ++i)
                s += q.value(i).toString() + QLatin1Char('|');
        q.finish();
        QSqlQuery& c = conn().select(QStringLiteral("select fpg, dc, valor, descricao from caixa order by nreg"));
        while (c.next())
            for (int i = 0; i < 4; ++i)
                s += c.value(i).toString() + QLatin1Char('|');
        c.finish();
        return s + scalar(QStringLiteral("select fpg from ctr where nped=700")).toString()
               + scalar(QStringLiteral("select count(*) from auditoria")).toString()
               + scalar(QStringLiteral("select sum(vlbaixa) from credcl")).toString();
    }

    // Keys of the two movfin rows, also used to find the same instalments in the buffer.
    qint64 parcela1_ = 0, parcela2_ = 0;
};

// Every case opens a fresh dialog, drives it to one refusal, checks the exact message and compares
// the tables with the snapshot taken before. The message matters as much as the refusal, since it
// proves that the intended check stopped the OK and not another one.
TEST_P(AltFpg2Test, RecusasDoOKNaoGravamNada)
{
    // A null motivo means the valid default reason, and a null inclusao leaves the plan untouched.
    // Otherwise the second boleto is swapped for the form and value given: 50 kept plus 49,99
    // makes 99,99 against 100, one cent short, while 50 in CL matches the total but exceeds the
    // credit of 25.
    const struct {
        const char* caso;
        const char* fpgAnterior;
        const char* cliente;
        bool pagar;
        double vlfin;
        const char* motivo;
        const char* inclusao; // form and value added after deleting the second instalment
        const char* valor;
        const char* mensagem;
    } casos[] = {
        {"motivo curto", "BR", "100001", false, 0, "curto demais", nullptr, nullptr,
         "Digite o motivo da alteração (minímo 15 caracteres)"},
        {"um centavo a menos", "BR", "100001", false, 0, nullptr, "BR", "49,99", "A soma dos valores difere do total faturado"},
        {"pagar com forma de crédito", "BR", "100001", true, 0, nullptr, nullptr, nullptr,
         "Não é possível fazer este tipo de alteração de pagamento"},
        {"consumidor a prazo", "OU", "000001", false, 0, nullptr, "BR", "50", "Não é possível vender a Prazo para Consumidor"},
        {"a vista para a prazo já pago", "BR", "100001", false, 100, nullptr, "R$", "50",
         "Não é possível alterar pagamento a Vista para a Prazo e vice-versa"},
        {"crédito maior que o disponível", "BR", "100001", false, 0, nullptr, "CL", "50",
         "Crédito concedido maior que o crédito disponível"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString antes = estado();
        EntradaAltFpg e = entrada();
        e.FormaPgAnt = QString::fromLatin1(c.fpgAnterior);
        e.vCF = QString::fromLatin1(c.cliente);
        e.pagar = c.pagar;
        e.vlfin = nvx::Currency::fromDouble(c.vlfin);
        // One per case, so neither queued answers nor the last message pass from one refusal to
        // the next.
        ScopedUi ui;
        {
            TFrmAltFpg2 f(e);
            f.FormShow();
            if (c.inclusao) {
                // The two questions come from the boleto's document number. The deletion leaves 50
                // in the plan, so the inclusion decides whether the sum closes.
                exclui(f, ui, parcela2_, 2);
                inclui(f, c.inclusao, c.valor);
            }
            // The temporary UTF-8 bytes of kMotivo live until the end of the full expression, by
            // which time fromUtf8 has copied them.
            f.Motivo->setPlainText(QString::fromUtf8(c.motivo ? c.motivo : kMotivo.toUtf8().constData()));
            drv::click(f, QStringLiteral("BtnOK"));
            EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.mensagem));
            EXPECT_NE(f.modalResult(), nvx::ui::mrOk);
            f.FormClose();
        }
        EXPECT_EQ(estado(), antes);
        // A refused OK leaves the deleted and added instalments in the buffer, so it is filled
        // again for the next case.
        Parcelas();
    }
}

// Follows one accepted change through every table it reaches. One boleto is kept, the other is
// deleted, and 30 in cash and 20 in store credit take its place, so kept, deleted and added
// instalments all appear in the same plan.
TEST_P(AltFpg2Test, PlanoNovoGravaParcelasCaixaCreditoCabecalhoEEvento)
{
    ScopedUi ui;
    TFrmAltFpg2 f(entrada());
    f.FormShow();
    // The credit of 25 less the 0 already spent.
    EXPECT_EQ(f.LblCredito->text(), QStringLiteral("Crédito: 25,00"));
    // "CL" is offered to include but not in the grid's pick list.
    EXPECT_GE(f.CmbFpg->findText(QStringLiteral("CL")), 0);
    EXPECT_LT(f.CmbFpg->findText(QStringLiteral("OU")), 0);
    // A boleto already numbered asks twice.
    exclui(f, ui, parcela2_, 2);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("CUIDADO!"));
    EXPECT_EQ(ui.messages()[1].text, QStringLiteral("Confirma a exclusão do registro?"));
    // Both new instalments fall due before the kept boleto of 2 April, which makes the renumbering
    // by due date visible. The plan adds up to 50 + 30 + 20,004 = 100,004, accepted as 100.
    inclui(f, "R$", "30", QDate(2026, 3, 2));
    // Beyond the second decimal the sum still matches.
    inclui(f, "CL", "20,004", QDate(2026, 3, 3));
    f.Motivo->setPlainText(kMotivo);
    drv::click(f, QStringLiteral("BtnOK"));
    ASSERT_EQ(f.modalResult(), nvx::ui::mrOk) << ui.lastText().toStdString();

    // A deleted instalment stays in movfin marked "E", so the query below must filter on baixa to
    // see only the live plan.
    EXPECT_EQ(scalar(QStringLiteral("select baixa from movfin where nreg=?"), {parcela2_}).toString(), QStringLiteral("E"));
    // Walked by due date: R$ (compl 1), CL (2), the kept boleto (3).
    QSqlQuery& q = conn().select(QStringLiteral("select fpg, compl, baixa, vlpgto, vendedor, comissao, ccusto, descricao"
                                                " from movfin where baixa='N' order by dtvencto"));
    QStringList linhas;
    while (q.next())
        linhas << QStringList{q.value(0).toString(), q.value(1).toString(), QString::number(q.value(3).toDouble()),
                              q.value(4).toString(), QString::number(q.value(5).toDouble()), q.value(6).toString(),
                              q.value(7).toString()}
                      .join(QLatin1Char('|'));
    q.finish();
    // The kept boleto moves from compl 1 to 3 and gains seller, commission and cost centre, but
    // its description stays empty as SetUp left it. CL is stored as 20, without the extra
    // thousandths.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("R$|1|30|V01|3|03.012|Ped 700 MARIA DA SILVA"),
                                   QStringLiteral("CL|2|20|V01|3|03.012|Ped 700 MARIA DA SILVA"),
                                   QStringLiteral("BR|3|50|V01|3|03.012|")}));
    // The old counter payment gone, one per counter form written.
    QSqlQuery& cx = conn().select(QStringLiteral("select fpg, dc, valor, descricao from caixa order by nreg"));
    QStringList caixa;
    while (cx.next())
        caixa << cx.value(0).toString() + QLatin1Char('|') + cx.value(1).toString() + QLatin1Char('|')
                     + QString::number(cx.value(2).toDouble()) + QLatin1Char('|') + cx.value(3).toString();
    cx.finish();
    // The sale's debit keeps its 100 and its place as the first row while its form turns from BR
    // to OU. The cash and credit instalments each get a counter credit, and the kept boleto gets
    // none.
    EXPECT_EQ(caixa, (QStringList{QStringLiteral("OU|D|100|Venda Outros"), QStringLiteral("R$|C|30|Pgto Dinheiro Ped 700"),
                                  QStringLiteral("CL|C|20|Pgto Credito Ped 700")}));
    // With three forms in one plan the header carries OU instead of any single one of them.
    EXPECT_EQ(scalar(QStringLiteral("select fpg from ctr where nped=700")).toString(), QStringLiteral("OU"));
    EXPECT_EQ(scalar(QStringLiteral("select atualizar from ctr where nped=700")).toString(), QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(vlbaixa) from credcl where cliforn='100001'")).toDouble(), 20);
    const QString desc = scalar(QStringLiteral("select descricao from auditoria where tpev='ALTFPG' and nped=700")).toString();
    // The audit text lists the plan as it was before the change. The double space after the first
    // date is the empty document number, and the second boleto shows BL123 in the same position.
    EXPECT_TRUE(desc.startsWith(QStringLiteral("Forma de Recebimento Original:\nBR 02/04/2026  50,00 BR 02/05/2026 BL123 50,00")))
        << desc.toStdString();
    EXPECT_TRUE(desc.contains(QStringLiteral("Nova forma de Recebimento/Pagamento:\nR$ 02/03/2026  30,00 CL 03/03/2026  20,00")))
        << desc.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select motivo from auditoria where tpev='ALTFPG'")).toString(), kMotivo);
}

// The supplier side: the same dialog with pagar set, an unchanged plan and a valid reason, so the
// test looks only at how the instalment is rewritten.
TEST_P(AltFpg2Test, PagarGravaDebitoComContaSemMexerNoCaixa)
{
    exec(QStringLiteral("insert into conta (codigo, nome) values ('2.1.01', 'FORNECEDORES')"));
    exec(QStringLiteral("update base set obs='NNN'"));
    EntradaAltFpg e = entrada();
    e.pagar = true;
    e.FormaPgAnt = QStringLiteral("DP");
    // The buffer from SetUp is replaced by a single instalment of 100, which alone matches the
    // order's value. It reuses the key of the first row, so OK updates that row.
    nvx::invoicing::AbreParcelasVazias();
    AcrescentaParcela(parcela1_, 700, QStringLiteral("DP"), QDate(2026, 4, 2), 100, QStringLiteral("2.1.01"), 0);
    ScopedUi ui;
    TFrmAltFpg2 f(e);
    f.FormShow();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Alteração de Forma de Pagamento"));
    EXPECT_EQ(f.CmbFpg->count(), 1); // debit forms only
    f.Motivo->setPlainText(kMotivo);
    drv::click(f, QStringLiteral("BtnOK"));
    ASSERT_EQ(f.modalResult(), nvx::ui::mrOk) << ui.lastText().toStdString();
    // The four columns are joined into one string: tipo "F", dc "D", ccusto "07.01" and conta
    // "2.1.01". The row started as "C" and "C", so both letters were changed by the dialog.
    EXPECT_EQ(scalar(QStringLiteral("select tipo || dc || ccusto || conta from movfin where nreg=?"), {parcela1_}).toString(),
              QStringLiteral("FD07.012.1.01"));
    // The two counter rows of SetUp are still the only ones.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 2);
}

// Two ways for OK to fail after the dialog has accepted the input, run one after the other on the
// same database. In both, the snapshot must come out equal, so whatever was written before the
// failure has to be undone.
TEST_P(AltFpg2Test, FalhaNoMeioOuParcelaBaixadaEmOutraEstacaoNaoDeixaNada)
{
    for (const bool baixada : {false, true}) {
        SCOPED_TRACE(baixada ? "baixada em outra estação" : "auditoria sem tabela");
        const QString antes = estado();
        ScopedUi ui;
        {
            TFrmAltFpg2 f(entrada());
            f.FormShow();
            exclui(f, ui, parcela2_, 2);
            inclui(f, "R$", "50");
            f.Motivo->setPlainText(kMotivo);
            // Up to this point the input is valid in both runs. The disturbance must come after
            // the dialog has loaded and edited its buffer and before OK, or the dialog would see
            // the changed state from the start.
            if (baixada) {
                // A second connection to the same database plays the other workstation and writes
                // off the very instalment that the dialog has marked for deletion.
                nvx::db::Connection outra;
                outra.open(tempDb().params());
                outra.exec(QStringLiteral("update movfin set baixa='S' where nreg=?"), {parcela2_});
            } else {
                // With the table renamed, writing the audit row fails in the middle of the work of
                // OK.
                exec(QStringLiteral("alter table auditoria rename to auditoria_fora"));
            }
            drv::click(f, QStringLiteral("BtnOK"));
            EXPECT_NE(f.modalResult(), nvx::ui::mrOk);
            if (baixada)
                EXPECT_EQ(ui.lastText(), QStringLiteral("Uma parcela foi baixada em outra estação. Refaça a alteração."));
            f.FormClose();
        }
        if (baixada) {
            // The write-off was this test's own change and baixa is part of the snapshot, so it is
            // reversed before the comparison.
            exec(QStringLiteral("update movfin set baixa='N' where nreg=?"), {parcela2_});
        } else {
            exec(QStringLiteral("alter table auditoria_fora rename to auditoria"));
            // Statements prepared around the renaming may refer to a table definition that no
            // longer holds, so they are dropped before the connection is used again.
            conn().flushPrepared();
        }
        EXPECT_EQ(estado(), antes);
        Parcelas();
    }
}

} // namespace

// A TEST_P body has no parameter to run with until its suite is instantiated, so this line is what
// makes the tests above run.
NVX_INSTANTIATE_DB_TEST(AltFpg2Test);
