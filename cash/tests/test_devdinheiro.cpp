#include "cash/devolucaodinheiro.h"
#include "cash/fechamentocaixa.h"
#include "cash/registrocaixa.h"
#include "cash/tests/caixateste.h"
#include "cash/tfrmdevdinheiro.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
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

// Credit documents of a customer: a sale return (order 4567, return invoice 123) and a
// cancelled quote; the user at the register has the cash-routines right.
class EstornoTest : public teste::CaixaTest {
protected:
    void SetUp() override
    {
        CaixaTest::SetUp();
        exec(QStringLiteral("update fpg set ativo=?, dc='C'"), {true});
        exec(QStringLiteral("insert into us (nome, filial, rotcx) values ('MARIA', '001', ?)"), {true});
        DM->US.close();
        DM->US.open();
        nvx::core::principal().vNCaixa = QStringLiteral("1");
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('C00001', 'C', ?)"),
             {QStringLiteral("MARIA DA CONCEIÇÃO DE ALBUQUERQUE E SOUZA FERREIRA DOS SANTOS")});
    }
    void credito(int nped, double vlnf, double credito, const QVariant& tipo = {}, int nf = 0, double vlbaixa = 0,
                 const char* baixa = "N")
    {
        exec(QStringLiteral("insert into credcl (nreg, cliforn, nped, nf, dtped, filial, vlnf, credito, vlbaixa,"
                            " descricao, usuario, baixa, tipo) values (?, 'C00001', ?, ?, ?, '001', ?, ?, ?, 'CRED',"
                            " 'MARIA', ?, ?)"),
             {++nreg_, nped, nf, hoje(), vlnf, credito, vlbaixa, QString::fromLatin1(baixa), tipo});
    }
    DocumentoCredito acha(int nped, bool orcamento = false)
    {
        auto d = AchaDocumentoCredito(conn(), nped, orcamento);
        EXPECT_TRUE(d.has_value());
        return d.value_or(DocumentoCredito{});
    }
    QString recusa(const DocumentoCredito& d, double valor, const char* fpg = "R$")
    {
        try {
            EstornaCredito(conn(), d, QString::fromLatin1(fpg), nvx::Currency::fromDouble(valor), QStringLiteral("1"),
                           QStringLiteral("001"));
        } catch (const RecusaCaixa& r) {
            return QString::fromUtf8(r.what());
        }
        return {};
    }
    int nreg_ = 0;
};

// The caps: the smaller of value and balance is offered, 0,02 above either refused
// with its message; a document partly written off or settled is not found.
TEST_P(EstornoTest, TheRefundIsCappedByTheDocumentsValueAndBalance)
{
    struct Caso {
        double vlnf, credito, oferecido, recusado;
        const char* mensagem;
    };
    const Caso casos[] = {
        {100, 60, 60, 60.02, "O valor a ser devolvido não pode ser maior que o saldo disponível"},
        {50, 80, 50, 50.02, "O valor a ser devolvido não pode ser maior que o valor original"},
    };
    int nped = 10;
    for (const Caso& c : casos) {
        credito(++nped, c.vlnf, c.credito);
        const DocumentoCredito d = acha(nped);
        EXPECT_DOUBLE_EQ(d.maximo().toDouble(), c.oferecido);
        const QString antes = retrato();
        EXPECT_EQ(recusa(d, c.recusado), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(retrato(), antes);
    }
    credito(20, 50, 50, {}, 0, 10);
    credito(21, 50, 50, {}, 0, 0, "S");
    credito(22, 50, 50, QStringLiteral("O"));
    for (int n : {20, 21, 22})
        EXPECT_FALSE(AchaDocumentoCredito(conn(), n, false).has_value()) << n;
    EXPECT_TRUE(AchaDocumentoCredito(conn(), 22, true).has_value());
}

// A sale-return refund in money with its return invoice: the two cash-book rows, the
// negative financial row cut to 70 characters, the credit spent and the log, once.
TEST_P(EstornoTest, ARefundWritesItsRowsAndSpendsTheCreditOnce)
{
    credito(4567, 100, 100, {}, 123);
    const DocumentoCredito d = acha(4567);
    EXPECT_EQ(recusa(d, 100), QString());
    EXPECT_EQ(scalar(QStringLiteral("select descricao from caixa where nped=4567 and dc='C' and fpg='CL'")).toString(),
              QStringLiteral("ESTORNO/DEVOLUÇÃO REF NF DEV VENDA 123"));
    EXPECT_EQ(scalar(QStringLiteral("select descricao from caixa where nped=4567 and dc='D' and fpg='R$'")).toString(),
              QStringLiteral("Devolução R$ Ref NF Dev Venda 123"));
    const QString fin = scalar(QStringLiteral("select descricao from movfin where nped=4567 and ccusto='00.01'")).toString();
    EXPECT_EQ(fin.size(), 70);
    EXPECT_TRUE(fin.startsWith(QStringLiteral("DEVOLUÇÃO R$ REF NF DEV VENDA 123 MARIA")));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlpgto from movfin where nped=4567")).toDouble(), -100.0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from credcl where nped=4567 and baixa='S' and nregcx is not null")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op='DevDinheir' and nped=4567 and cliforn='C00001'")), 1);
    // The same document read before the refund, refunded again: nothing more written.
    const QString antes = retrato();
    EXPECT_EQ(recusa(d, 100), QStringLiteral("O crédito do cliente foi utilizado em outra estação. Refaça a operação."));
    EXPECT_EQ(retrato(), antes);
    // A quote's refund in another form names it.
    credito(77, 30, 30, QStringLiteral("O"));
    EXPECT_EQ(recusa(acha(77, true), 30, "CH"), QString());
    EXPECT_EQ(scalar(QStringLiteral("select descricao from caixa where norc=77 and dc='D'")).toString(),
              QStringLiteral("Estorno Ref Cancelamento Orçamento 77"));
}

// Within the tolerance but beyond what the rows hold: refused by the write-off, and a
// user without the right is refused before anything is written.
TEST_P(EstornoTest, AnAmountBeyondTheRowsOrWithoutTheRightWritesNothing)
{
    credito(30, 50, 50);
    const QString antes = retrato();
    EXPECT_EQ(recusa(acha(30), 50.01), QStringLiteral("Não existe crédito do cliente suficiente para esta operação"));
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nped=30")), 0);
    exec(QStringLiteral("update us set rotcx=?"), {false});
    DM->US.close();
    DM->US.open();
    EXPECT_EQ(recusa(acha(30), 50), QStringLiteral("Usuário sem permissão para esta rotina."));
    EXPECT_EQ(retrato(), antes);
}

// The screen from the main window's command: the forms at sight offered, "R$" for a
// sale return, the search and the refund told.
TEST_P(EstornoTest, TheScreenFindsTheDocumentAndRefundsIt)
{
    ScopedUi ui;
    registraTelas();
    credito(4567, 100, 60);
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmDevDinheiro&>(d);
        f.FormShow();
        EXPECT_FALSE(f.DBFpg->isEnabled());
        EXPECT_EQ(f.DBFpg->currentData().toString(), QStringLiteral("R$"));
        EXPECT_EQ(f.DBFpg->findData(QStringLiteral("CL")), -1);
        EXPECT_EQ(f.DBFpg->findData(QStringLiteral("BR")), -1);
        f.NDoc->setText(QStringLiteral("999"));
        f.BtnPesqDoc->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não existe documento de crédito em aberto com este número"));
        f.NDoc->setText(QStringLiteral("4567"));
        f.BtnPesqDoc->click();
        EXPECT_EQ(f.EdtValor->text(), QStringLiteral("60,00"));
        f.BtnOK->click();
        return -1;
    });
    nvx::core::abreTela({QStringLiteral("TFrmDevDinheiro"), {}}, QStringLiteral("MnuDevDinheiroClick"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Valor estornado. O cliente deve assinar o documento de crédito como recebido"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nped=4567")), 2);
    nvx::core::limpaTelas();
}

NVX_INSTANTIATE_DB_TEST(EstornoTest);

} // namespace
