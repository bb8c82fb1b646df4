// Recording a quote's result on the result screen, offscreen on both engines: the down
// payment and the web-shop confirmation, reserves and the to-order list, every write
// undone by a failure, another workstation first, and the status written on closing.
#include "orders/gravaresultado.h"
#include "orders/tests/fixturegravacao.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"

#include <QDateTime>
#include <QProcess>
#include <QWidget>
#include "orders/tests/postoteste.h"
#include <gtest/gtest.h>

using nvx::Currency;
using nvx::orders::TFrmAtOrc;
namespace drv = nvx::testing;

namespace {

class GravaResultadoTest : public nvx::testing::GravacaoTest {
protected:
    QString ctrped(const char* coluna)
    {
        return scalar(QStringLiteral("SELECT %1 FROM CTRPED WHERE NPED=100").arg(QLatin1String(coluna))).toString().trimmed();
    }
    int reserva(const char* nbook)
    {
        return conta(QStringLiteral("SELECT COALESCE(RESERVA,0) FROM ESTOQUE WHERE NBOOK=? AND FILIAL='001'"),
                     {QString::fromLatin1(nbook)});
    }
};

// The shop quote's down payment, as a table: none asked; 0 with "EX" (form and
// instalments kept) and with "R$" (not kept); two payment rows; the dialog given up
// (nothing written, still a quote). Every recording reserves the marked rows and
// lists what the shop lacks.
TEST_P(GravaResultadoTest, DownPaymentCasesAndWhatEveryRecordingWrites)
{
    direitos(true, false);
    struct Caso {
        const char* nome;
        bool pedirSinal, confirma;
        double sinal;
        const char* fpg;
        int parc;
        std::vector<std::pair<QString, double>> pagamentos;
        bool grava;
        const char* fpgGravada;
        int parcGravada;
        int receber;
    };
    const Caso casos[] = {
        {"sem sinal", false, true, 0, "R$", 1, {}, true, "", 0, 0},
        {"sinal 0 em exame", true, true, 0, "EX", 2, {}, true, "EX", 2, 0},
        {"sinal 0 em dinheiro", true, true, 0, "R$", 1, {}, true, "", 0, 0},
        {"sinal em duas linhas", true, true, 50, "CC", 2, {{QStringLiteral("R$"), 30.0}, {QStringLiteral("CC"), 20.0}},
         true, "CC", 2, 2},
        {"desistiu do sinal", true, false, 0, "R$", 1, {}, false, "", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novoOrcamento();
        empresa("PEDIRSINAL", c.pedirSinal);
        sinalOk_ = c.confirma;
        sinal_ = c.sinal;
        fpgSinal_ = QString::fromLatin1(c.fpg);
        parcSinal_ = c.parc;
        pagamentos_ = c.pagamentos;
        dialogosSinal_ = 0;
        const QStringList antes = retrato();
        QString titulo;
        bool gravarVisivel = true;
        abre(100, [&](TFrmAtOrc& f) {
            ui_.answer(nvx::ui::Yes);
            f.BtnGravarClick();
            titulo = f.windowTitle();
            gravarVisivel = !f.BtnGravar->isHidden();
        });
        EXPECT_EQ(dialogosSinal_, c.pedirSinal ? 1 : 0);
        if (!c.grava) {
            EXPECT_EQ(retrato(), antes);
            EXPECT_TRUE(gravarVisivel);
            continue;
        }
        EXPECT_EQ(titulo, QStringLiteral("Acompanhamento de Orçamento/Licitação"));
        EXPECT_FALSE(gravarVisivel);
        EXPECT_EQ(ctrped("ENV"), QStringLiteral("P"));
        EXPECT_EQ(ctrped("USAUTORIZA"), QStringLiteral("MARIA"));
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VLPED FROM CTRPED WHERE NPED=100")).toDouble(), 50.0);
        EXPECT_EQ(ctrped("FPG"), QString::fromLatin1(c.fpgGravada));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(PARC,0) FROM CTRPED WHERE NPED=100")).toInt(), c.parcGravada);
        EXPECT_FALSE(scalar(QStringLiteral("SELECT DTAUTORIZA FROM CTRPED WHERE NPED=100")).isNull());
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORC WHERE NPED=100 AND BAIXA='R'")), 2);
        EXPECT_EQ(reserva("000001"), 2);
        EXPECT_EQ(reserva("000002"), 3);
        // The shop has 5 of the first book: only the second goes on the to-order list.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PEDFOR WHERE NPED=0")), 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT QTDE FROM PEDFOR WHERE NPED=0 AND NBOOK='000002' AND NORC=100")), 3);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NORC=100 AND DC='C'")), c.receber);
        if (c.receber > 0)
            EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SUM(VLPGTO) FROM MOVFIN WHERE NORC=100")).toDouble(), c.sinal);
    }
    // An answer that is not form, instalments and cents is no payment.
    novoOrcamento();
    sinalOk_ = true;
    fpgSinal_.clear();
    const QStringList antes = retrato();
    EXPECT_FALSE(grava());
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Pagamento inválido"));
    EXPECT_EQ(retrato(), antes);
}

// Nothing marked: no question, nothing written. A recorded result is not recorded
// again from the same screen. Two rows of one product give one to-order entry with
// their summed quantity.
TEST_P(GravaResultadoTest, NothingMarkedRecordedOnceAndOneToOrderEntryPerProduct)
{
    direitos(true, false);
    exec(QStringLiteral("UPDATE ORC SET ENV=?"), {false});
    const QStringList antes = retrato();
    abre(100, [](TFrmAtOrc& f) { f.BtnGravarClick(); });
    EXPECT_TRUE(ui_.texts().isEmpty());
    EXPECT_EQ(retrato(), antes);

    novoOrcamento();
    item("ORC", 100, QStringLiteral("000002"), 4);
    // A product without list price is listed all the same, and the user told so.
    exec(QStringLiteral("UPDATE LIVROS SET LIST=0 WHERE NBOOK='000002'"));
    abre(100, [&](TFrmAtOrc& f) {
        ui_.answer(nvx::ui::Yes);
        f.BtnGravarClick();
        ASSERT_TRUE(f.EmModoPedido()) << ui_.texts().join('|').toStdString();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("O produto 000002 está com preço de lista zerado. Corrija"));
        ui_.clearMessages();
        f.BtnGravarClick();
        EXPECT_TRUE(ui_.texts().isEmpty());
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PEDFOR WHERE NPED=0 AND NBOOK='000002'")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT QTDE FROM PEDFOR WHERE NPED=0 AND NBOOK='000002'")), 7);
    EXPECT_EQ(reserva("000002"), 7);
}

// With the company's "record and leave" setting the screen closes once the quote is
// an order, and nothing goes on the to-order list.
TEST_P(GravaResultadoTest, RecordAndLeave)
{
    direitos(true, false);
    empresa("GRAVAR_SAIR_ATORC", true);
    int resultado = -1;
    abre(100, [&](TFrmAtOrc& f) {
        ui_.answer(nvx::ui::Yes);
        f.BtnGravarClick();
        resultado = f.modalResult();
    });
    EXPECT_EQ(resultado, int(nvx::ui::mrOk));
    EXPECT_EQ(ctrped("ENV"), QStringLiteral("P"));
    EXPECT_EQ(reserva("000002"), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PEDFOR")), 0);
}

// The web-shop order, as a table: confirmed by card (2, the receivable of the order
// value), by boleto (3, the fee added, settled, with its cash rows), without an
// authorisation required (12, no payment rows); refused without the right to confirm
// web-shop payments and with the boleto number of another order. Every confirmation
// by hand is audited; the card number typed as payment document keeps its last four.
TEST_P(GravaResultadoTest, WebShopConfirmationTable)
{
    struct Caso {
        const char* nome;
        const char* fpg;
        bool autobrig, direito;
        const char* digitado;
        const char* ndocto;
        const char* mensagem;
        int stsite;
        int receber;
        double valorReceber;
        const char* baixa;
        int caixa;
        const char* ndoctoGravado;
    };
    const Caso casos[] = {
        {"cartão", "CC", true, true, "AUT123", "4111111111111234", nullptr, 2, 1, 50, "N", 0, "1234"},
        {"cartão de 15 dígitos", "CC", true, true, "AUT124", "411111111111123", nullptr, 2, 1, 50, "N", 0, "1123"},
        {"boleto", "BR", true, true, "12300000555X", "", nullptr, 3, 1, 52.5, "S", 2, ""},
        {"sem autorização exigida", "CC", false, false, nullptr, "4111111111111234", nullptr, 12, 0, 0, "", 0, "1234"},
        {"sem direito", "CC", true, false, "AUT123", "", "Usuário sem permissão para confirmar pagamentos do site.", 0,
         0, 0, "", 0, ""},
        {"boleto de outro pedido", "BR", true, true, "12300000999X", "",
         "O número do boleto não corresponde a este pedido do site.", 0, 0, 0, "", 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novoOrcamento();
        direitos(true, c.direito);
        empresa("AUTOBRIG", c.autobrig);
        exec(QStringLiteral("UPDATE CTRPED SET NSITE=555, FPG=?, PARC=1, VLPED=50, NDOCTO=? WHERE NPED=100"),
             {QString::fromLatin1(c.fpg), QString::fromLatin1(c.ndocto)});
        const QStringList antes = retrato();
        ui_.clearMessages();
        if (c.digitado)
            ui_.answerInput(QString::fromLatin1(c.digitado));
        bool pedido = grava();
        if (c.mensagem) {
            EXPECT_EQ(ui_.lastText(), QString::fromUtf8(c.mensagem));
            EXPECT_FALSE(pedido);
            EXPECT_EQ(retrato(), antes);
            continue;
        }
        EXPECT_TRUE(pedido);
        EXPECT_EQ(ctrped("ENV"), QStringLiteral("P"));
        EXPECT_EQ(ctrped("STSITE"), QString::number(c.stsite));
        EXPECT_EQ(ctrped("AUTORIZA"), c.digitado ? QString::fromLatin1(c.digitado) : QString());
        EXPECT_EQ(ctrped("NDOCTO"), QString::fromLatin1(c.ndoctoGravado));
        // A web-shop order keeps its value.
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VLPED FROM CTRPED WHERE NPED=100")).toDouble(), 50.0);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGSITE WHERE NSITE=555 AND NPED=100 AND STSITE=?"),
                        {c.stsite}),
                  1);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NSITE=555")), c.receber);
        if (c.receber > 0) {
            EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SUM(VLPGTO) FROM MOVFIN WHERE NSITE=555")).toDouble(),
                             c.valorReceber);
            EXPECT_EQ(scalar(QStringLiteral("SELECT BAIXA FROM MOVFIN WHERE NSITE=555")).toString(),
                      QString::fromLatin1(c.baixa));
        }
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE NSITE=555")), c.caixa);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE TPEV='CONFPGSITE' AND NPED=100 AND"
                                       " USUARIO='MARIA' AND MOTIVO=?"),
                        {c.digitado ? QString::fromLatin1(c.digitado) : QString()}),
                  c.digitado ? 1 : 0);
    }
}

// A failure at each write of recording leaves every table as it was, names the step
// and keeps the screen in quote mode.
TEST_P(GravaResultadoTest, AFailureAtEachWriteLeavesEverythingAsBefore)
{
    direitos(true, false);
    struct Caso {
        const char* tabela;
        const char* evento;
        const char* etapa;
    };
    const Caso casos[] = {
        {"MOVFIN", "INSERT", "pagamento"},
        {"ORC", "UPDATE", "itens do orçamento"},
        {"CTRPED", "UPDATE", "cabeçalho do orçamento"},
        {"ESTOQUE", "INSERT", "reserva dos itens"},
        {"ESTOQUE", "UPDATE", "reserva dos itens"},
        {"PEDFOR", "INSERT", "lista de pedidos ao fornecedor"},
    };
    empresa("PEDIRSINAL", true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + " " + c.evento);
        novoOrcamento();
        // The first book's stock row exists (updated), the second's does not (inserted).
        sinal_ = 20;
        fpgSinal_ = QStringLiteral("R$");
        pagamentos_ = {{QStringLiteral("R$"), 20.0}};
        falhaEm(QString::fromLatin1(c.tabela), QString::fromLatin1(c.evento));
        const QStringList antes = retrato();
        ui_.clearMessages();
        const bool pedido = grava();
        semFalha();
        EXPECT_FALSE(pedido);
        EXPECT_EQ(retrato(), antes);
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_TRUE(ui_.lastText().contains(QStringLiteral("(%1)").arg(QString::fromUtf8(c.etapa))))
            << ui_.texts().join('|').toStdString();
    }
}

// Another workstation recorded the quote, or deleted it, after this one opened it:
// refused, nothing written.
TEST_P(GravaResultadoTest, QuoteRecordedOrDeletedElsewhereIsRefused)
{
    direitos(true, false);
    for (const char* outra : {"UPDATE CTRPED SET ENV='P' WHERE NPED=100", "DELETE FROM CTRPED WHERE NPED=100"}) {
        SCOPED_TRACE(outra);
        novoOrcamento();
        QStringList antes;
        bool pedido = true;
        ui_.clearMessages();
        abre(100, [&](TFrmAtOrc& f) {
            exec(QString::fromLatin1(outra));
            antes = retrato();
            ui_.answer(nvx::ui::Yes);
            f.BtnGravarClick();
            pedido = f.EmModoPedido();
        });
        EXPECT_FALSE(pedido);
        EXPECT_EQ(ui_.lastText(), QStringLiteral("O orçamento foi alterado em outra estação. Abra-o novamente."));
        EXPECT_EQ(retrato(), antes);
    }
}

// Two workstations, each a process of its own, record the same quote at the same
// moment on the server: one order, one reserve, one to-order entry; the other writes
// nothing.
TEST_P(GravaResultadoTest, TwoWorkstationsRecordingTheSameQuote)
{
    if (!isPostgres())
        GTEST_SKIP() << "duas estações sobre o servidor";
    exec(QStringLiteral("INSERT INTO US (NOME, VCLI) VALUES ('POSTO', ?)"), {true});
    const QString instante = QString::number(QDateTime::currentMSecsSinceEpoch() + 3000);
    const QStringList argumentos{tempDb().databaseName(), QStringLiteral("100"), instante};
    const QStringList saidas = nvx::testing::RodaDuasEstacoes(QStringLiteral(NVX_POSTO_RESULTADO), {argumentos, argumentos});
    EXPECT_EQ(saidas.filter(QStringLiteral("gravado 1")).size(), 1) << saidas.join('|').toStdString();
    EXPECT_EQ(ctrped("ENV"), QStringLiteral("P"));
    EXPECT_EQ(reserva("000001"), 2);
    EXPECT_EQ(reserva("000002"), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PEDFOR WHERE NPED=0")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT QTDE FROM PEDFOR WHERE NPED=0")), 3);
}

// The closing status as a table: nothing recorded, the shop quote's three statuses,
// a sale since opening (97/99), the not-served combinations, the web-shop status shown.
TEST(StatusFechamento, Table)
{
    using nvx::orders::CalculaStatusFechamento;
    using nvx::orders::FechamentoOrcamento;
    struct Caso {
        const char* nome;
        int nsite;
        const char* tipoEnv;
        int qtde, nat, vendido;
        bool vendeu;
        const char* motivos;
        const char* status;
        bool grava;
        const char* env;
        int stsite; // -1: unchanged
        bool loga;
    };
    const Caso casos[] = {
        {"nada marcado", 0, "P", 0, 0, 0, false, "", "", false, "", -1, false},
        {"nunca gravado", 0, "", 5, 0, 0, false, "", "", false, "", -1, false},
        {"loja aberto", 0, "P", 5, 1, 2, false, "", "", true, "P", 0, false},
        {"loja tudo não atendido", 0, "P", 5, 5, 0, false, "", "", true, "C", 0, false},
        {"loja tudo faturado ou não atendido", 0, "F", 5, 2, 3, false, "", "", true, "F", 0, false},
        {"site venda parcial", 7, "P", 5, 0, 3, true, "", "", true, "P", 97, true},
        {"site venda completa", 7, "P", 5, 1, 4, true, "", "", true, "F", 99, true},
        {"site nada servido esgotado", 7, "P", 5, 5, 0, false, "E", "", true, "C", 6, true},
        {"site nada servido cancelado", 7, "P", 5, 5, 0, false, "C", "", true, "C", 10, true},
        {"site tudo servido esgotado", 7, "P", 5, 2, 3, false, "E", "", true, "F", 98, true},
        {"site tudo servido cancelado", 7, "P", 5, 2, 3, false, "A", "", true, "F", 96, true},
        {"site aberto esgotado", 7, "P", 5, 1, 0, false, "E", "", true, "P", 7, true},
        {"site aberto cancelado", 7, "P", 5, 1, 0, false, "C", "", true, "P", 9, true},
        {"site status mostrado", 7, "P", 5, 0, 0, false, "", "3 - BOLETO PAGO", true, "P", 3, false},
        {"site sem status", 7, "P", 5, 0, 0, false, "", "", true, "P", -1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        FechamentoOrcamento f;
        f.nsite = c.nsite;
        f.tipoEnv = QString::fromLatin1(c.tipoEnv);
        f.qtde = c.qtde;
        f.nat = c.nat;
        f.vendido = c.vendido;
        f.vendeu = c.vendeu;
        f.motivos = QString::fromLatin1(c.motivos);
        f.status = QString::fromLatin1(c.status);
        const auto s = CalculaStatusFechamento(f);
        EXPECT_EQ(s.grava, c.grava);
        if (!c.grava)
            continue;
        EXPECT_EQ(s.env, QString::fromLatin1(c.env));
        EXPECT_EQ(s.stsite.value_or(-1), c.stsite);
        EXPECT_EQ(s.loga, c.loga);
    }
}

// Closing writes: the web-shop order after a sale (97, logged with the invoice, the card
// number masked); a quote never recorded writes nothing.
TEST_P(GravaResultadoTest, ClosingWritesTheStatusOrNothing)
{
    direitos(true, false);
    const QStringList antes = retrato();
    abre(100, [](TFrmAtOrc&) {});
    EXPECT_EQ(retrato(), antes);

    exec(QStringLiteral("UPDATE CTRPED SET NSITE=555, ENV='P', NDOCTO='4111111111111234' WHERE NPED=100"));
    nvx::orders::FechamentoOrcamento f;
    f.nped = 100;
    f.nsite = 555;
    f.vendedor = QStringLiteral("ANA");
    f.tipoEnv = QStringLiteral("P");
    f.qtde = 5;
    f.vendido = 2;
    f.vendeu = true;
    f.nf = QStringLiteral("123");
    f.serie = QStringLiteral("1");
    f.tpnf = QStringLiteral("NE");
    EXPECT_TRUE(nvx::orders::GravaStatusFechamento(f));
    EXPECT_EQ(ctrped("ENV"), QStringLiteral("P"));
    EXPECT_EQ(ctrped("STSITE"), QStringLiteral("97"));
    EXPECT_EQ(ctrped("NDOCTO"), QStringLiteral("1234"));
    EXPECT_EQ(ctrped("ATUALIZAR"), QStringLiteral("S"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGSITE WHERE NSITE=555 AND STSITE=97")), 1);
}

// The document kept of a payment: card numbers of 13 to 19 digits keep their last four.
TEST(DocumentoGuardado, Table)
{
    const std::pair<const char*, const char*> casos[] = {
        {"4111111111111234", "1234"}, {"4111111111123", "1123"},   {"4111111111111111239", "1239"},
        {"411111111123", "411111111123"}, {"41111111111111112345", "41111111111111112345"},
        {"101", "101"}, {"4111 1111 1111 1234", "4111 1111 1111 1234"}, {"", ""},
    };
    for (const auto& [entrada, guardado] : casos)
        EXPECT_EQ(nvx::orders::DocumentoGuardado(QString::fromLatin1(entrada)), QString::fromLatin1(guardado)) << entrada;
}

// The payment dialog's answer: form, two-digit instalments, cents; anything else refused.
TEST(CodigoPagamento, Table)
{
    const auto ok = nvx::orders::LeCodigoPagamento(QStringLiteral("CC0300012345"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->fpg, QStringLiteral("CC"));
    EXPECT_EQ(ok->parc, 3);
    EXPECT_EQ(ok->sinal, Currency::fromDouble(123.45));
    for (const char* ruim : {"", "CC030001234", "CC03000123456", "  0100001000", "CC0A00001000", "CC01-0001000"})
        EXPECT_FALSE(nvx::orders::LeCodigoPagamento(QString::fromLatin1(ruim))) << ruim;
}

NVX_INSTANTIATE_DB_TEST(GravaResultadoTest);

} // namespace
