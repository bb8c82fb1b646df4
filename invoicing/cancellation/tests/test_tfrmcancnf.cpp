/*
 * Drives the cancellation screen through its own widgets against a test database and checks both
 * the message shown and the rows left behind. A test posts a sale, adjusts its rows by SQL,
 * filters the screen to that order and clicks BtnVis. ScopedUi stands in for the user: it records
 * messages and replays answers and dialog handlers, so these must be queued before the click that
 * needs them. A reversal shows in `ctr` as a row with op='0', and the cancelled order itself gets
 * bx='0'.
 */
#include "cancelamentotest.h"
#include "core/sistema/tdatahoraservidor.h"
#include "invoicing/cancellation/tfrmcancnf.h"
#include "orders/tfrmmotivocanc.h"
#include "platform/testing/scriptedui.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using nvx::invoicing::TFrmCancNF;
using nvx::testing::ScopedUi;

namespace {

class TFrmCancNFTest : public CancelamentoTest {
protected:
    int venda(const char* tpnf = "", int nf = 0) { return vendaAVista("000001", nf, tpnf); }
    // The screen listing order `nped`.
    void lista(TFrmCancNF& f, int nped)
    {
        f.Ped->setText(QString::number(nped));
        f.BtnFiltrar->click();
    }
    void motivo(ScopedUi& ui, const char* texto = "CLIENTE DESISTIU DA COMPRA")
    {
        // Only registers a handler, so it must run before the click that opens the dialog. The
        // cast is to a reference: should another dialog open instead, it throws std::bad_cast
        // rather than passing unnoticed.
        ui.onModal([texto](QDialog& d) {
            auto& m = dynamic_cast<nvx::orders::TFrmMotivoCanc&>(d);
            m.Memo1->setPlainText(QString::fromUtf8(texto));
            m.BtnOK->click();
            return m.modalResult();
        });
    }
};

// Each refusal of the screen's own checks, with its caption, before anything is read
// or written.
TEST_P(TFrmCancNFTest, TheScreensRefusals)
{
    struct Caso {
        const char* tpnf;
        const char* ajuste; // an update of the order's header, or empty
        const char* mensagem;
    };
    // The last two rows share the type NE and differ only in statusnf, 0 against 9. Their
    // different messages show that the authorisation check comes before the refusal by type.
    const Caso casos[] = {
        {"NC", "", "Cancelamento de NFC-e deve ser feito no menu de NF-e/NFC-e/SAT!"},
        {"CE", "", "Cancelamento de SAT/CF-e deve ser feito no menu de NF-e/NFC-e/SAT!"},
        {"CF", "", "O cancelamento de Cupom deve ser feito na rotina específica."},
        {"NE", "", "O cancelamento de NFe deve ser feito no menu de NF-e/NFC-e/SAT."},
        {"NE", "update nfiscal set statusnf=9 where nped=?",
         "Esta Nota não foi autorizada pela Receita.\rUtilize a rotina de Notas Não Autorizadas para corrigi-la"},
    };
    // Incremented before use, so the cases take notes 11 to 15 and no number repeats.
    int nf = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        const int nped = venda(c.tpnf, ++nf);
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn, statusnf)"
                            " values (?, ?, '1', ?, 'S', '001', true, 'C00001', 0)"),
             {nped, nf, QString::fromLatin1(c.tpnf)});
        if (*c.ajuste)
            exec(QString::fromLatin1(c.ajuste), {nped});
        // A new ScopedUi for each case starts with no messages, so the count of one below belongs
        // to this click alone.
        ScopedUi ui;
        TFrmCancNF f;
        lista(f, nped);
        f.BtnVis->click();
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Cancelamento não permitido!"));
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(conta("select count(*) from ctr where op='0'"), 0);
    }
}

// An order on or before the fiscal lock date is refused by the lock's message.
TEST_P(TFrmCancNFTest, TheFiscalLockRefusesEvenWhenAllElsePasses)
{
    const int nped = venda();
    // The lock date comes from the server's clock, not the local one.
    exec(QStringLiteral("update empresa set travafiscal=?"), {nvx::core::agoraServidor().date()});
    ScopedUi ui;
    TFrmCancNF f;
    lista(f, nped);
    f.BtnVis->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("A data do pedido é inferior a data da Trava Fiscal\rProcure o departamento"
                                            " financeiro/contábil."));
    EXPECT_EQ(conta("select count(*) from ctr where op='0'"), 0);
}

// The whole way: an order of three days ago asks first; the reason, the reversal, and
// the list filtered again leaves the cancelled order and its record out.
TEST_P(TFrmCancNFTest, CancellingFromTheListAsksReasonsAndRefilters)
{
    const int nped = venda();
    exec(QStringLiteral("update ctr set dtped=? where nped=?"),
         {QDateTime(nvx::core::agoraServidor().date().addDays(-3), QTime(0, 0)), nped});
    ScopedUi ui;
    TFrmCancNF f;
    // Five days back takes in the order, which was moved to three days ago.
    f.dtInicio->setDate(nvx::core::agoraServidor().date().addDays(-5));
    f.BtnFiltrar->click();
    ASSERT_EQ(f.AxCtr.recordCount(), 1);
    EXPECT_EQ(f.AxCtr[QStringLiteral("NOME")].asString().trimmed(), QStringLiteral("CLIENTE UM"));
    // Answering No must leave the database untouched; the same click is then repeated with Yes.
    ui.answer(nvx::ui::No);
    f.BtnVis->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("O cancelamento posterior influencia relatórios já emitidos.\r Deseja"
                                            " continuar ?"));
    EXPECT_EQ(conta("select count(*) from ctr where op='0'"), 0);
    ui.answer(nvx::ui::Yes);
    motivo(ui);
    ui.clearMessages();
    f.BtnVis->click();
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and bx='0'", {nped}), 1);
    EXPECT_EQ(conta("select count(*) from auditoria where nped=? and motivo='CLIENTE DESISTIU DA COMPRA'", {nped}), 1);
    // The criteria are reset and the list filtered again: nothing of the last week.
    EXPECT_TRUE(f.Ped->text().isEmpty());
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem notas/pedidos com estes critérios"));
    // Even when asked for by its number, the cancelled order stays out of the list.
    lista(f, nped);
    EXPECT_EQ(f.AxCtr.recordCount(), 0);
}

NVX_INSTANTIATE_DB_TEST(TFrmCancNFTest);

} // namespace
