/*
 * Checks the change of payment form on web-shop orders at three levels: the plain rules for card
 * number, security code and validity, the dialog, and TrocaFormaPagamento called directly. SetUp
 * creates the user, the customer and two orders; abre runs a script inside the dialog. The
 * assertions then read ctrped and the two log tables, because the change counts only if the order
 * and its logs agree. Refusals reach the user as messages in the dialog and the direct caller as
 * RecusaCaixa.
 */
#include "cash/registrocaixa.h"
#include "cash/tests/caixateste.h"
#include "cash/tfrmtrocafpg.h"
#include "cash/trocaformapagamento.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using nvx::testing::ScopedUi;
using namespace nvx::cash;
using nvx::core::DM;

// Two web-shop orders of a customer, one already authorised; the user may change forms.
class TrocaFPGTest : public teste::CaixaTest {
protected:
    void SetUp() override
    {
        CaixaTest::SetUp();
        exec(QStringLiteral("insert into us (nome, filial, trocafpg) values ('MARIA', '001', ?)"), {true});
        // DM->US keeps the user row it has already read, so it is reopened for the new right to be
        // seen.
        DM->US.close();
        DM->US.open();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('C00001', 'C', 'ANA')"));
        // The internal number (500) and the site number (7001) differ on purpose: the dialog
        // searches by the site number, while the user log is checked by the internal one.
        exec(QStringLiteral("insert into ctrped (nped, nsite, cliforn, fpg, parc, vendedor, vlped, autoriza) values"
                             " (500, 7001, 'C00001', 'BR', 1, 'SITE', 120, null),"
                             " (501, 7002, 'C00001', 'BR', 1, 'SITE', 80, 'AUT123')"));
    }
    // The dialog from the main window's command, driven by `roteiro`.
    void abre(const std::function<void(TFrmTrocaFPG&)>& roteiro)
    {
        registraTelas();
        // FormShow is called by hand before the script's steps. The mrCancel result undoes
        // nothing, as the change has already been written by the click on BtnOK.
        ui_.onModal([roteiro](QDialog& d) {
            auto& f = static_cast<TFrmTrocaFPG&>(d);
            f.FormShow();
            roteiro(f);
            return int(nvx::ui::mrCancel);
        });
        nvx::core::abreTela({QStringLiteral("TFrmTrocaFPG"), {}}, QStringLiteral("MnuTrocaFPGClick"));
        nvx::core::limpaTelas();
    }
    ScopedUi ui_;
};

TEST(TrocaFPGRegras, CardNumbersAreMaskedSecurityCodesDroppedAndValidityChecked)
{
    // The first six and last four digits stay and the middle becomes asterisks: 16 digits give 6 +
    // 6 + 4, and 13 digits give 6 + 3 + 4.
    EXPECT_EQ(MascaraDocumento(QStringLiteral("1234567890121234")), QStringLiteral("123456******1234"));
    EXPECT_EQ(MascaraDocumento(QStringLiteral("1234567890123")), QStringLiteral("123456***0123"));
    EXPECT_EQ(MascaraDocumento(QStringLiteral("BOLETO 55")), QStringLiteral("BOLETO 55"));
    // Twelve digits are left as they are, so masking starts at thirteen; a text such as "BOLETO
    // 55" is not touched either.
    EXPECT_EQ(MascaraDocumento(QStringLiteral("123456789012")), QStringLiteral("123456789012"));
    // Three or four digits look like a card security code and are dropped; other text is kept.
    EXPECT_EQ(ComplementoGuardado(QStringLiteral("123")), QString());
    EXPECT_EQ(ComplementoGuardado(QStringLiteral("1234")), QString());
    EXPECT_EQ(ComplementoGuardado(QStringLiteral("AB")), QStringLiteral("AB"));
    // The format is MMAA with a month from 01 to 12, and blank is accepted because validity is
    // optional.
    for (const char* v : {"0127", "1299", ""})
        EXPECT_TRUE(ValidadeValida(QString::fromLatin1(v))) << v;
    // In order: month 13, month 00, a slash inside, and too few digits.
    for (const char* v : {"1327", "0027", "12/27", "127"})
        EXPECT_FALSE(ValidadeValida(QString::fromLatin1(v))) << v;
}

// The change on an open order: status 11, one user log and one site log, the card
// masked and its code not kept; an authorised order is refused.
TEST_P(TrocaFPGTest, AnOpenOrderTakesTheNewFormOnceAndAnAuthorisedOneIsRefused)
{
    abre([&](TFrmTrocaFPG& f) {
        f.Pedido->setText(QStringLiteral("7002"));
        f.BtnPesq->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Este pedido já foi autorizado/recebido e não pode ser alterado"));
        f.Pedido->setText(QStringLiteral("9999"));
        f.BtnPesq->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Não existe pedido do site com este número"));
        // Neither search has loaded an order, so confirming now is stopped before anything is
        // written.
        f.BtnOK->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Preencha os campos antes de continuar"));
        f.Pedido->setText(QStringLiteral("7001"));
        f.BtnPesq->click();
        EXPECT_EQ(f.LblCliente->text(), QStringLiteral("ANA"));
        f.DBFPG->setCurrentText(QStringLiteral("CR"));
        f.DBNDocto->setText(QStringLiteral("4111111111111111"));
        f.DBCompl->setText(QStringLiteral("737"));
        // Month 13 is refused and the form keeps its other fields, so correcting the validity
        // alone is enough to confirm.
        f.DBVal->setText(QStringLiteral("1330"));
        f.BtnOK->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Validade inválida. Use o formato MMAA."));
        f.DBVal->setText(QStringLiteral("1230"));
        f.BtnOK->click();
        // An emptied order number is the sign that the change went through and the form is ready
        // for the next order.
        EXPECT_TRUE(f.Pedido->text().isEmpty());
    });
    // One query covers the whole stored result: new form, status 11, masked number, security code
    // absent and the corrected validity.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nsite=7001 and fpg='CR' and stsite=11"
                                   " and ndocto='411111******1111' and (compl is null or compl='') and validade='1230'")),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op='TrocaFPG' and nped=500")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where stsite=11 and nsite=7001")), 1);
    // Authorised after it was read: nothing written.
    const auto p = AchaPedidoSite(conn(), 7001);
    ASSERT_TRUE(p.has_value());
    // p still describes the order as open, so the refusal below has to come from the row as it
    // stands now and not from the copy read earlier.
    exec(QStringLiteral("update ctrped set autoriza='X1' where nsite=7001"));
    const QString antes = retrato();
    EXPECT_THROW(TrocaFormaPagamento(conn(), *p, {QStringLiteral("R$"), {}, {}, {}, 1}), RecusaCaixa);
    // The one log row is from the dialog's successful change; the refused call must add none.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op='TrocaFPG'")), 1);
    EXPECT_EQ(retrato(), antes);
}

TEST_P(TrocaFPGTest, AUserWithoutTheRightIsRefused)
{
    // Takes away the right given in SetUp; without the reopening below, the cached user row would
    // still grant it.
    exec(QStringLiteral("update us set trocafpg=?"), {false});
    DM->US.close();
    DM->US.open();
    const auto p = AchaPedidoSite(conn(), 7001);
    ASSERT_TRUE(p.has_value());
    // A try block is used instead of EXPECT_THROW because the message is checked too; ADD_FAILURE
    // catches a call that returns normally.
    try {
        TrocaFormaPagamento(conn(), *p, {QStringLiteral("R$"), {}, {}, {}, 1});
        ADD_FAILURE();
    } catch (const RecusaCaixa& r) {
        EXPECT_EQ(QString::fromUtf8(r.what()), QStringLiteral("Usuário sem permissão para esta rotina."));
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where stsite=11")), 0);
}

NVX_INSTANTIATE_DB_TEST(TrocaFPGTest);

} // namespace
