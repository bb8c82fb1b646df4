// "&Não Atend" on the quote result of an order, offscreen on both engines: an item
// written off with its reason (a partly invoiced one split), its reserve released and
// the to-order list shrunk, the amount to give back; the item reserved again, refused
// with a down payment; a separated item refused; another workstation first.
#include "orders/naoatendido.h"
#include "orders/tests/fixtureciclo.h"
#include "orders/tfrmnaoatend.h"
#include "core/forms/gruporadio.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"

#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

using nvx::Currency;
using nvx::orders::TFrmAtOrc;
namespace drv = nvx::testing;

namespace {

class NaoAtendidoTest : public nvx::testing::CicloTest {
protected:
    // Quote 100 as an order: 5 of book 000001 reserved, `faturado` of them invoiced;
    // the to-order list holds 2 and 4 of it.
    void pedido(int faturado = 2, const QString& baixa = QStringLiteral("R"))
    {
        novoOrcamento();
        exec(QStringLiteral("DELETE FROM ORC"));
        exec(QStringLiteral("UPDATE CTRPED SET ENV='P', DTAUTORIZA=? WHERE NPED=100"), {momento(1)});
        item("ORC", 100, QStringLiteral("000001"), 5, baixa, true, faturado);
        exec(QStringLiteral("UPDATE ESTOQUE SET RESERVA=5"));
        aPedir(QStringLiteral("000001"), 2);
        aPedir(QStringLiteral("000001"), 4);
    }
    // "&Não Atend" on the first row with the reason of index `motivo` (-1: the dialog
    // left) or, for an item written off, the question answered; answers what the
    // screen gives back as not served and the foot's "Não Atendido" and "Res/Ped".
    struct Saida {
        Currency estorno;
        QString nat, res;
    };
    Saida naoAtende(int motivo, std::optional<nvx::ui::Button> resposta = std::nullopt)
    {
        Saida s;
        ui_.onModal([&](QDialog& d) {
            auto& f = static_cast<TFrmAtOrc&>(d);
            if (motivo >= -1 && !resposta)
                ui_.onModal([motivo](QDialog& n) {
                    EXPECT_EQ(n.windowTitle(), QStringLiteral("Produto Não Atendido"));
                    auto& na = static_cast<nvx::orders::TFrmNaoAtend&>(n);
                    EXPECT_EQ(na.Motivo(), QStringLiteral("C"));
                    if (motivo < 0)
                        return int(nvx::ui::mrCancel);
                    na.RGMotivo->setCurrentIndex(motivo);
                    drv::click(n, QStringLiteral("BtnOK"));
                    return -1;
                });
            if (resposta)
                ui_.answer(*resposta);
            f.BtnNatClick();
            s.nat = f.Nat->text();
            s.res = f.Res->text();
            return 2;
        });
        s.estorno = nvx::orders::AbreResultadoOrcamento(100);
        return s;
    }
};

// 5 with 2 invoiced written off as sold out: a row of 2 "F" and a new one of 3 "E",
// 3 released, to-order rows of 2 and 4 down to one of 3, 30 to give back, the user
// log; with nothing invoiced the item itself takes the reason.
TEST_P(NaoAtendidoTest, WriteOff)
{
    pedido();
    const Saida s = naoAtende(1);
    EXPECT_EQ(itens("ORC", 100), (QStringList{"2/2/F", "3/0/E"}));
    EXPECT_EQ(reservado(QStringLiteral("000001")), 2);
    EXPECT_EQ(listaAPedir(QStringLiteral("000001")), QStringList{"3"});
    EXPECT_EQ(s.estorno, Currency::fromUnits(30));
    EXPECT_EQ(s.nat, QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OP FROM LOGUS WHERE NBOOK='000001' AND NPED=100")).toString(),
              QStringLiteral("NaoAtend"));

    pedido(0);
    naoAtende(0);
    EXPECT_EQ(itens("ORC", 100), QStringList{"5/0/C"});
    EXPECT_EQ(reservado(QStringLiteral("000001")), 0);
    EXPECT_EQ(listaAPedir(QStringLiteral("000001")), QStringList{"1"});

    // The dialog left: nothing.
    pedido();
    const QStringList antes = foto();
    EXPECT_EQ(naoAtende(-1).estorno, Currency());
    EXPECT_EQ(foto(), antes);
}

// An item written off is reserved again on Yes, without a down payment; with one it
// is refused. A separated item cannot be written off.
TEST_P(NaoAtendidoTest, NewReservationAndRefusals)
{
    pedido(0, QStringLiteral("C"));
    exec(QStringLiteral("UPDATE ESTOQUE SET RESERVA=0"));
    const Saida s = naoAtende(-2, nvx::ui::Yes);
    EXPECT_EQ(itens("ORC", 100), QStringList{"5/0/R"});
    EXPECT_EQ(reservado(QStringLiteral("000001")), 5);
    EXPECT_EQ(s.res, QStringLiteral("5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OP FROM LOGUS WHERE NPED=100")).toString(), QStringLiteral("RetNAt"));

    struct Caso {
        const char* nome;
        const char* prepara;
        const char* baixa;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"com sinal", "UPDATE CTRPED SET FPG='R$' WHERE NPED=100", "C",
         "Não é possível fazer nova reserva em pedidos com Sinal"},
        {"separado", "UPDATE ORC SET QTSEP=1", "R", "Item já separado. Deve ser retirado da expedição antes de cancelar"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pedido(0, QString::fromLatin1(c.baixa));
        pago(100, 30);
        exec(QString::fromLatin1(c.prepara));
        const QStringList antes = foto();
        ui_.clearMessages();
        ui_.onModal([](QDialog& d) {
            static_cast<TFrmAtOrc&>(d).BtnNatClick();
            return 2;
        });
        nvx::orders::AbreResultadoOrcamento(100);
        EXPECT_EQ(ui_.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(foto(), antes);
    }
}

// The order finished by another workstation while the screen was open, or a failure
// while writing: nothing is written.
TEST_P(NaoAtendidoTest, AnotherWorkstationOrAFailureWritesNothing)
{
    for (const auto& [tabela, evento] : {std::pair{"", ""}, std::pair{"PEDFOR", "DELETE"}, std::pair{"LOGUS", "INSERT"}}) {
        SCOPED_TRACE(tabela);
        pedido();
        QStringList antes;
        ui_.clearMessages();
        ui_.onModal([&, tabela = tabela, evento = evento](QDialog& d) {
            if (*tabela)
                falhaEm(QString::fromLatin1(tabela), QString::fromLatin1(evento));
            else
                exec(QStringLiteral("UPDATE CTRPED SET ENV='F'"));
            antes = foto();
            ui_.onModal([](QDialog& n) {
                drv::click(n, QStringLiteral("BtnOK"));
                return -1;
            });
            static_cast<TFrmAtOrc&>(d).BtnNatClick();
            if (*tabela)
                semFalha();
            EXPECT_EQ(foto(), antes);
            return 2;
        });
        EXPECT_EQ(nvx::orders::AbreResultadoOrcamento(100), Currency());
        EXPECT_FALSE(ui_.lastText().isEmpty());
    }
}

TEST(ResumoMotivos, BothReasonsMakeA)
{
    using nvx::orders::ResumoMotivos;
    EXPECT_EQ(ResumoMotivos(QString(), QStringLiteral("C")), QStringLiteral("C"));
    EXPECT_EQ(ResumoMotivos(QStringLiteral("E"), QStringLiteral("E")), QStringLiteral("E"));
    EXPECT_EQ(ResumoMotivos(QStringLiteral("C"), QStringLiteral("E")), QStringLiteral("A"));
    EXPECT_EQ(ResumoMotivos(QStringLiteral("A"), QStringLiteral("C")), QStringLiteral("A"));
}

NVX_INSTANTIATE_DB_TEST(NaoAtendidoTest);

} // namespace
