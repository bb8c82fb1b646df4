#include "cash/fechamentocaixa.h"
#include "cash/formaspagamento.h"
#include "cash/registrocaixa.h"
#include "cash/tests/caixateste.h"
#include "cash/tfrmfpg.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/testing/scriptedui.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

using namespace nvx::cash;
using nvx::core::DM;

// The counter's payment forms (one inactive) and a user who may or may not hold the
// support right.
class FormasPagamentoTest : public teste::CaixaTest {
protected:
    void SetUp() override
    {
        CaixaTest::SetUp();
        exec(QStringLiteral("insert into us (nome, filial, sql_) values ('MARIA', '001', ?)"), {true});
        exec(QStringLiteral("insert into fpg (codigo, nome, ativo, ctarec) values ('XX', 'Antiga', ?, ?)"), {false, false});
        suporte(true);
    }
    void suporte(bool tem)
    {
        exec(QStringLiteral("update us set sql_=?"), {tem});
        DM->US.close();
        DM->US.open();
    }
    int formas(const char* codigo)
    {
        return conta(QStringLiteral("select count(*) from fpg where codigo=?"), {QString::fromLatin1(codigo)});
    }
    nvx::testing::ScopedUi ui_;
};

// A form used by an order, the cash book, a supplier's or a single customer's
// registration is not deleted; an unused one is; without the support right nothing is.
TEST_P(FormasPagamentoTest, AFormInUseIsNotDeleted)
{
    const char* usos[] = {"insert into ctr (nped, fpg) values (1, 'CH')", "insert into caixa (fpg, valor) values ('CH', 1)",
                          "insert into cliforn (codigo, tipo, nome, fpg) values ('F1', 'F', 'EDITORA', 'CH')",
                          "insert into cliforn (codigo, tipo, nome, fpg) values ('C1', 'C', 'ANA', 'CH')"};
    for (const char* uso : usos) {
        SCOPED_TRACE(uso);
        exec(QString::fromLatin1(uso));
        EXPECT_FALSE(ExcluiFormaPagamento(conn(), QStringLiteral("CH")));
        EXPECT_EQ(formas("CH"), 1);
        for (const char* t : {"ctr", "caixa", "cliforn"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
    suporte(false);
    EXPECT_THROW(ExcluiFormaPagamento(conn(), QStringLiteral("XX")), RecusaCaixa);
    suporte(true);
    EXPECT_TRUE(ExcluiFormaPagamento(conn(), QStringLiteral("XX")));
    EXPECT_EQ(formas("XX"), 0);
}

// The registry from the main window's command: every form listed while it is open,
// a new form's defaults and "A Prazo", the required fields, a used form kept, and
// the shared table filtered again on closing.
TEST_P(FormasPagamentoTest, TheRegistryAddsAFormWithItsDefaults)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, fpg) values ('C1', 'C', 'ANA', 'CH')"));
    registraTelas();
    ui_.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmFPG&>(d);
        EXPECT_FALSE(DM->FPG.filtered());
        EXPECT_EQ(DM->FPG.recordCount(), 6);
        EXPECT_TRUE(f.BtnIncluir->isEnabled());
        f.BtnIncluir->click();
        EXPECT_TRUE(f.DBCodigo->isEnabled());
        f.DBCodigo->setText(QStringLiteral("PX"));
        f.DBCodigo->textEdited(QStringLiteral("PX"));
        f.Confirmar();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Os campos Código e Nome são obrigatórios"));
        f.DBNome->setText(QStringLiteral("Pix"));
        f.DBNome->textEdited(QStringLiteral("Pix"));
        f.RgCtaRec->setCurrentIndex(1);
        f.Confirmar();
        EXPECT_FALSE(f.DBCodigo->isEnabled());
        DM->FPG.locate(QStringLiteral("CODIGO"), QStringLiteral("CH"));
        ui_.answer(nvx::ui::Yes);
        f.Excluir();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Há movimentação com esta forma de pagto. Não é possível excluí-la"));
        f.BtnSair->click();
        return -1;
    });
    nvx::core::abreTela({QStringLiteral("TFrmFPG"), {}}, QStringLiteral("MnuFPgtoClick"));
    nvx::core::limpaTelas();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from fpg where codigo='PX' and nome='Pix' and dc='C' and ativo=?"
                                   " and parc='S' and tipopg='R$' and ctarec=?"),
                    {true, true}),
              1);
    EXPECT_EQ(formas("CH"), 1);
    EXPECT_TRUE(DM->FPG.filtered());
}

// Without the support right adding is off, the structural fields stay closed, and a
// delete called directly is refused.
TEST_P(FormasPagamentoTest, WithoutTheSupportRightNothingIsAddedOrDeleted)
{
    suporte(false);
    TFrmFPG f;
    EXPECT_FALSE(f.BtnIncluir->isEnabled());
    EXPECT_FALSE(f.BtnExcluir->isEnabled());
    f.Incluir();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Usuário sem permissão para esta rotina."));
    DM->FPG.locate(QStringLiteral("CODIGO"), QStringLiteral("XX"));
    f.Alterar();
    EXPECT_TRUE(f.DBNome->isEnabled());
    EXPECT_FALSE(f.DBTipoPg->isEnabled());
    EXPECT_FALSE(f.RgCtaRec->isEnabled());
    f.Cancelar();
    ui_.answer(nvx::ui::Yes);
    f.Excluir();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Usuário sem permissão para esta rotina."));
    EXPECT_EQ(formas("XX"), 1);
}

NVX_INSTANTIATE_DB_TEST(FormasPagamentoTest);

} // namespace
