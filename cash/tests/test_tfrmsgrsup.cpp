/*
 * Drives the cash withdrawal and supply dialog through its widgets, then checks the sgrsup rows
 * and the voucher it leaves behind. SetUp gives register 1 some takings and two earlier movements;
 * abre queues a script, opens the dialog with the process name in LblProcesso, and the script
 * types and clicks. Row counts are read again once abre returns. ui_ collects the messages shown
 * and hands out the answers, so an answer is queued before the dialog that asks for it is opened.
 */
#include "cash/registrocaixa.h"
#include "cash/sangriasuprimento.h"
#include "cash/tests/caixateste.h"
#include "cash/tfrmsgrsup.h"
#include "core/forms/telas.h"
#include "core/impressao/impressaotexto.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using nvx::u8;
using nvx::core::principal;
using nvx::testing::ScopedUi;
using namespace nvx::cash;
namespace t = nvx::testing;

class TelaSangriaTest : public teste::CaixaTest {
protected:
    void SetUp() override
    {
        CaixaTest::SetUp();
        nvx::posprinter::registraVisualizadorCupom();
        // A fixed clock keeps the printing time the same on every run; TearDown has to take it off
        // again.
        Bib::DefineRelogioImpressao([] { return QDateTime(QDate(2026, 12, 17), QTime(10, 30)); });
        registraTelas();
        movfin("1", "R$", 500, hoje());
        movfin("1", "CH", 120, hoje());
        // The cash left in register 1 is 500 - 100 + 50 = 450, since G takes out and P puts in;
        // cheques stay at 120. These two rows are also why linhas() starts at 2.
        sgrsup("G", "1", "R$", 100, hoje());
        sgrsup("P", "1", "R$", 50, hoje());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so neither the registered screens nor the fixed clock reach the
        // next test.
        nvx::core::limpaTelas();
        Bib::DefineRelogioImpressao(nullptr);
        CaixaTest::TearDown();
    }
    // Opens the dialog as the main window's command does and types into it.
    void abre(const char* processo, const std::function<void(QDialog&)>& roteiro)
    {
        // The script is queued first because abreTela runs the dialog before it returns.
        ui_.onModal([roteiro](QDialog& d) {
            roteiro(d);
            return -1;
        });
        nvx::core::abreTela({QStringLiteral("TFrmSgrSup"),
                             {{QStringLiteral("LblProcesso"), QStringLiteral("Caption"), QLatin1String(processo)},
                              {QStringLiteral("LblCaixa"), QStringLiteral("Caption"), QStringLiteral("Caixa: 1")}}},
                            QStringLiteral("mnuSangriaClick"));
    }
    int linhas() { return conta(QStringLiteral("select count(*) from sgrsup")); }

    ScopedUi ui_;
};

TEST_P(TelaSangriaTest, AWithdrawalWithinWhatTheRegisterHolds)
{
    abre("Sangria", [&](QDialog& d) {
        auto& f = static_cast<TFrmSgrSup&>(d);
        EXPECT_EQ(f.Saldos.dinheiro, nvx::Currency::fromUnits(450));
        EXPECT_EQ(f.Saldos.cheque, nvx::Currency::fromUnits(120));
        EXPECT_EQ(f.cmbFPG->count(), 2);
        // Blank, zero, negative and non-numeric amounts get the same error, and the dialog stays
        // open, so one script can try them in turn.
        for (const char* v : {"", "0", "-3", "abc"}) {
            t::setText(d, QStringLiteral("EdValor"), QLatin1String(v));
            t::click(d, QStringLiteral("BtnOK"));
            EXPECT_EQ(ui_.lastText(), u8(MsgDigiteValor)) << v;
            EXPECT_EQ(ui_.messages().back().caption, QStringLiteral("Atenção!"));
            EXPECT_EQ(ui_.messages().back().icon, nvx::ui::Icon::Error);
        }
        // One cent above the 450 held is refused and the row count stays at 2; exactly 450,00 is
        // accepted below, so the limit is inclusive.
        t::setText(d, QStringLiteral("EdValor"), QStringLiteral("450,01"));
        t::click(d, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui_.lastText(), u8(MsgValorMaior));
        EXPECT_EQ(linhas(), 2);
        t::setText(d, QStringLiteral("EdValor"), QStringLiteral("450,00"));
        t::setText(d, QStringLiteral("MemoOBS"), QStringLiteral("deposito"));
        t::click(d, QStringLiteral("BtnOK"));
    });
    EXPECT_EQ(linhas(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select obs from sgrsup where valor = 450")).toString(), QStringLiteral("deposito"));
    // No receipt printer: no voucher offered, nothing printed.
    EXPECT_FALSE(QFile::exists(saida_));
}

TEST_P(TelaSangriaTest, ASupplyOffersMoneyOnlyAndCancelWritesNothing)
{
    abre("Suprimento", [&](QDialog& d) {
        EXPECT_EQ(t::child<QComboBox>(d, QStringLiteral("cmbFPG")).count(), 1);
        EXPECT_EQ(t::text(d, QStringLiteral("cmbFPG")), QStringLiteral("R$"));
        t::click(d, QStringLiteral("BtnCancelar"));
    });
    EXPECT_EQ(linhas(), 2);

    // With a consumer printer set, the dialog offers the voucher; the Yes queued next answers
    // "Imprimir Cupom?".
    principal().vImprConsumidor = QStringLiteral("Epson");
    ui_.answer(nvx::ui::Yes);
    abre("Suprimento", [&](QDialog& d) {
        // 1000 is more than the 450 in the register, yet it is accepted: the withdrawal ceiling
        // does not apply to a supply.
        t::setText(d, QStringLiteral("EdValor"), QStringLiteral("1000"));
        t::setText(d, QStringLiteral("MemoOBS"), QStringLiteral("troco do dia"));
        t::click(d, QStringLiteral("BtnOK"));
    });
    EXPECT_EQ(linhas(), 3);
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Imprimir Cupom?"));
    const QString voucher = impresso();
    EXPECT_TRUE(voucher.contains(QStringLiteral("Suprimento")));
    EXPECT_TRUE(voucher.contains(QStringLiteral("Caixa: 1 - Operador: MARIA")));
    EXPECT_TRUE(voucher.contains(QStringLiteral("troco do dia")));
    EXPECT_TRUE(voucher.contains(QStringLiteral("1.000,00")));
}

NVX_INSTANTIATE_DB_TEST(TelaSangriaTest);

} // namespace
