// Cancelling quotes, reservations and orders with their reversals, on both engines:
// what each kind and state undoes, the group of quotes paid together with one credit,
// the refusals, another workstation first and a failure at any write.
#include "orders/cancelamento.h"
#include "orders/reversaoitem.h"
#include "orders/tests/fixtureciclo.h"

#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using nvx::orders::Cancelamento;
using nvx::orders::CancelaPedido;
using nvx::orders::LeCancelamento;
namespace drv = nvx::testing;

namespace {

class CancelamentoTest : public nvx::testing::CicloTest {
protected:
    // Quote 100 ordered ("P", paid 30 in cash): 5 of book 000001 reserved, 2 of them
    // invoiced; the to-order list holds 2 and 4 of it.
    void orcamentoFaturadoEmParte()
    {
        exec(QStringLiteral("DELETE FROM ORC"));
        exec(QStringLiteral("UPDATE CTRPED SET ENV='P', FPG='R$' WHERE NPED=100"));
        item("ORC", 100, QStringLiteral("000001"), 5, QStringLiteral("R"), true, 2);
        exec(QStringLiteral("UPDATE ESTOQUE SET RESERVA=5 WHERE NBOOK='000001'"));
        aPedir(QStringLiteral("000001"), 2);
        aPedir(QStringLiteral("000001"), 4);
        pago(100, 30);
    }
    // Quotes 100, 101 and 102 paid together (180 in cash under 100), each with one
    // reserved item.
    void tresPagosJuntos(const QString& fpg)
    {
        exec(QStringLiteral("DELETE FROM ORC"));
        cabecalho(101, QStringLiteral("O"), QStringLiteral("P"));
        cabecalho(102, QStringLiteral("O"), QStringLiteral("P"));
        exec(QStringLiteral("UPDATE CTRPED SET ENV='P', NDOCTO='100', FPG=?"), {fpg});
        for (int n : {100, 101, 102})
            item("ORC", n, QStringLiteral("000001"), 1, QStringLiteral("R"));
        pago(100, 180, fpg);
    }
    Cancelamento le(const char* op, int nped, const QString& motivo = QStringLiteral("Cliente desistiu da compra"))
    {
        std::optional<Cancelamento> k = LeCancelamento(QString::fromLatin1(op), nped);
        EXPECT_TRUE(k.has_value());
        if (!k)
            return {};
        k->motivo = motivo;
        if (k->op == QLatin1String("O"))
            k->orcamentos = nvx::orders::OrcamentosRelacionados(nped, k->pedido.ndocto, k->pedido.cliforn,
                                                                QStringLiteral("001"));
        return *k;
    }
};

// Each kind and state: what is removed, marked, released and given back, and the
// event it is logged under.
TEST_P(CancelamentoTest, WhatEachOrderUndoes)
{
    // A quote never paid nor sent disappears with its items.
    CancelaPedido(le("O", 100));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTRPED WHERE NPED=100")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORC WHERE NPED=100")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TPEV FROM AUDITORIA")).toString(), QStringLiteral("CANCORC"));

    // A reservation in the same state stays, cancelled with its items "0".
    cabecalho(200, QStringLiteral("R"), QString());
    item("RESERVA", 200, QStringLiteral("000001"), 2);
    item("RESERVA", 200, QStringLiteral("000002"), 1);
    CancelaPedido(le("R", 200));
    EXPECT_EQ(status(200), QStringLiteral("C"));
    EXPECT_EQ(itens("RESERVA", 200), (QStringList{"2/2/0", "1/1/0"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TPEV FROM AUDITORIA WHERE NPED=200")).toString(), QStringLiteral("CANCRESERV"));

    // 5 reserved with 2 invoiced: 2 "F", a new row of the 3 cancelled, the reserve and
    // the to-order list lowered by those 3, the quote finished; the 30 paid less the
    // 20 invoiced given back as credit.
    novoOrcamento();
    orcamentoFaturadoEmParte();
    const Cancelamento k = le("O", 100);
    EXPECT_EQ(k.saldo, nvx::Currency::fromUnits(10));
    CancelaPedido(k);
    EXPECT_EQ(itens("ORC", 100), (QStringList{"2/2/F", "3/0/C"}));
    EXPECT_EQ(reservado(QStringLiteral("000001")), 2);
    EXPECT_EQ(listaAPedir(QStringLiteral("000001")), QStringList{"3"});
    EXPECT_EQ(status(100), QStringLiteral("F"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR FROM CAIXA WHERE DC='D' AND NORC=100")).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT CREDITO FROM CREDCL WHERE NPED=100")).toDouble(), 10.0);

    // A reservation paid in advance: the cash-book charge and the negative receivable.
    novoOrcamento();
    cabecalho(200, QStringLiteral("R"), QStringLiteral("E"));
    exec(QStringLiteral("UPDATE CTRPED SET FPG='R$' WHERE NPED=200"));
    item("RESERVA", 200, QStringLiteral("000001"), 2);
    item("RESERVA", 200, QStringLiteral("000002"), 1, QStringLiteral("F"), true, 1);
    exec(QStringLiteral("UPDATE ESTOQUE SET RESERVA=2 WHERE NBOOK='000001'"));
    aPedir(QStringLiteral("000001"), 5);
    pago(200, 50);
    CancelaPedido(le("R", 200));
    EXPECT_EQ(status(200), QStringLiteral("F"));
    EXPECT_EQ(itens("RESERVA", 200), (QStringList{"2/0/0", "1/1/F"}));
    EXPECT_EQ(reservado(QStringLiteral("000001")), 0);
    EXPECT_EQ(listaAPedir(QStringLiteral("000001")), QStringList{"3"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM CAIXA WHERE DC='D'")).toString(),
              QStringLiteral("Estorno Ref Cancelamento Orçamento 200"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR FROM CAIXA WHERE DC='D'")).toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VLPGTO FROM MOVFIN WHERE NORC=200 AND VLPGTO<0")).toDouble(), -50.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM MOVFIN WHERE VLPGTO<0")).toString(),
              QStringLiteral("ESTORNO REF CANC ORÇAMENTO R$ LIVRARIA CENTRAL"));
}

// Three quotes paid together, cancelled from any one of them: all three change, the
// balance is given back once; on "EV" or "EX" nothing is given back.
TEST_P(CancelamentoTest, QuotesPaidTogetherCancelledTogetherWithOneCredit)
{
    struct Caso {
        const char* fpg;
        int de;
        int creditos;
    };
    for (const Caso& c : {Caso{"R$", 101, 1}, Caso{"R$", 102, 1}, Caso{"EX", 100, 0}, Caso{"EV", 101, 0}}) {
        SCOPED_TRACE(std::string(c.fpg) + " " + std::to_string(c.de));
        novoOrcamento();
        tresPagosJuntos(QString::fromLatin1(c.fpg));
        const Cancelamento k = le("O", c.de);
        ASSERT_EQ(k.orcamentos.size(), 3u);
        CancelaPedido(k);
        for (int n : {100, 101, 102})
            EXPECT_EQ(status(n), QStringLiteral("C"));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORC WHERE BAIXA='C'")), 3);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE DC='D'")), c.creditos);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CREDCL")), c.creditos);
        if (c.creditos) {
            EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM CAIXA WHERE DC='D'")).toString(),
                      QStringLiteral("Estorno Ref Cancelamento Orçamento 100,101,102"));
            EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT CREDITO FROM CREDCL")).toDouble(), 180.0);
        }
    }
}

TEST_P(CancelamentoTest, Refusals)
{
    exec(QStringLiteral("UPDATE ORC SET QTSEP=1 WHERE NBOOK='000001'"));
    cabecalho(101, QStringLiteral("O"), QStringLiteral("P"));
    exec(QStringLiteral("UPDATE CTRPED SET NDOCTO='100' WHERE NPED IN (100, 101)"));
    struct Caso {
        const char* op;
        int nped;
        const char* env;
        int nsite;
        const char* ndocto;
        const char* recusa;
    };
    const Caso casos[] = {
        {"R", 200, "F", 0, "", "Pedidos finalizados não podem ser excluídos ou cancelados ."},
        {"O", 300, "C", 0, "", "Pedidos finalizados não podem ser excluídos ou cancelados ."},
        {"O", 300, "P", 12, "", "Pedidos do site não podem ser excluídos ou cancelados ."},
        {"P", 300, "E", 0, "", "Cancele este pedido em Pedidos ao Fornecedor/Pendências"},
        {"P", 300, "", 0, "", ""},
        // The separated item of quote 100 holds back every quote of its document.
        {"O", 101, "P", 0, "100", "Pedidos com itens separados. Para cancelar retire os itens na expedição"},
        {"O", 101, "P", 0, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.op) + std::to_string(c.nped) + c.env);
        EXPECT_EQ(nvx::orders::RecusaCancelamento(QString::fromLatin1(c.op), c.nped, QString::fromLatin1(c.env), c.nsite,
                                                  QString::fromLatin1(c.ndocto)),
                  QString::fromUtf8(c.recusa));
    }
}

// Another workstation changed the quote or an item after the list was read: nothing
// is written, not even the event.
TEST_P(CancelamentoTest, AnotherWorkstationFirstWritesNothing)
{
    for (const char* outra : {"UPDATE CTRPED SET ENV='F' WHERE NPED=100", "UPDATE CTRPED SET FPG='CC', ENV='E'",
                              "DELETE FROM CTRPED WHERE NPED=100"}) {
        SCOPED_TRACE(outra);
        novoOrcamento();
        orcamentoFaturadoEmParte();
        const Cancelamento k = le("O", 100);
        exec(QString::fromLatin1(outra));
        const QStringList antes = foto();
        EXPECT_THROW(CancelaPedido(k), nvx::orders::AlteradoEmOutraEstacao);
        EXPECT_EQ(foto(), antes);
    }
}

// A failure at any write of the cancellation leaves every table as it was, the event
// log included.
TEST_P(CancelamentoTest, AFailureAtEachWriteLeavesEverythingAsBefore)
{
    const std::pair<const char*, const char*> falhas[] = {
        {"AUDITORIA", "INSERT"}, {"CTRPED", "UPDATE"}, {"ESTOQUE", "UPDATE"}, {"ORC", "UPDATE"}, {"ORC", "INSERT"},
        {"PEDFOR", "DELETE"},    {"PEDFOR", "UPDATE"}, {"CAIXA", "INSERT"},   {"CREDCL", "INSERT"},
    };
    for (const auto& [tabela, evento] : falhas) {
        SCOPED_TRACE(std::string(tabela) + " " + evento);
        novoOrcamento();
        orcamentoFaturadoEmParte();
        const Cancelamento k = le("O", 100);
        const QStringList antes = foto();
        falhaEm(QString::fromLatin1(tabela), QString::fromLatin1(evento));
        EXPECT_ANY_THROW(CancelaPedido(k));
        semFalha();
        EXPECT_EQ(foto(), antes);
        EXPECT_FALSE(conn().inTransaction());
    }
}

// Two workstations cancel the same three quotes paid together at once: one does it;
// the reserve, the to-order list and the credit move once.
TEST_P(CancelamentoTest, TwoWorkstationsCancellingTheSameQuotes)
{
    if (!isPostgres())
        GTEST_SKIP() << "duas estações sobre o servidor";
    tresPagosJuntos(QStringLiteral("R$"));
    exec(QStringLiteral("UPDATE ESTOQUE SET RESERVA=3 WHERE NBOOK='000001'"));
    aPedir(QStringLiteral("000001"), 1);
    aPedir(QStringLiteral("000001"), 4);
    const QStringList saidas = duasEstacoes("cancela", 101);
    EXPECT_EQ(saidas.filter(QStringLiteral("feito 1")).size(), 1) << saidas.join('|').toStdString();
    EXPECT_EQ(saidas.filter(QStringLiteral("outra estação")).size(), 1) << saidas.join('|').toStdString();
    for (int n : {100, 101, 102})
        EXPECT_EQ(status(n), QStringLiteral("C"));
    EXPECT_EQ(reservado(QStringLiteral("000001")), 0);
    EXPECT_EQ(listaAPedir(QStringLiteral("000001")), QStringList{"2"});
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CREDCL")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE DC='D'")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA")), 1);
}

// "&Excluir" on the list: the reason dialog with the order, party, balance and credit
// notice, a first line of 14 characters refused; the group question, whose No keeps
// everything; a failure told with the order's number.
TEST_P(CancelamentoTest, ExcluirOnTheList)
{
    tresPagosJuntos(QStringLiteral("R$"));
    exec(QStringLiteral("UPDATE CTRPED SET VLPED=60"));
    QStringList rotulos;
    const auto motivo = [&](const QString& texto) {
        ui_.onModal([&, texto](QDialog& d) {
            rotulos = QStringList{d.windowTitle(), drv::child<QLabel>(d, QStringLiteral("LblPed")).text(),
                                  drv::child<QLabel>(d, QStringLiteral("LblCF")).text(),
                                  drv::child<QLabel>(d, QStringLiteral("LblEstorno")).text()};
            auto& memo = drv::child<QPlainTextEdit>(d, QStringLiteral("Memo1"));
            memo.setPlainText(QStringLiteral("Cliente desist\nu da compra"));
            drv::click(d, QStringLiteral("BtnOK"));
            EXPECT_EQ(ui_.lastText(), QStringLiteral("Digite o motivo do cancelamento com no mínimo 15 caracteres"));
            memo.setPlainText(texto);
            drv::click(d, QStringLiteral("BtnOK"));
            return -1;
        });
    };
    {
        // The group declined: nothing changes, not even the event log.
        auto f = lista("Orçamento", 101);
        const QStringList antes = foto();
        motivo(QStringLiteral("Cliente desistiu da compra"));
        ui_.answer(nvx::ui::No);
        drv::click(*f, QStringLiteral("BtnExcluir"));
        EXPECT_EQ(rotulos, (QStringList{"Cancelamento de Orçamento",
                                        "Orçamento: 101 Data: 01/03/24 Valor: 60,00 Sinal: 180,00",
                                        "Cliente: CL0001 LIVRARIA CENTRAL",
                                        "ATENÇÃO: Será concedido Crédito ao Cliente no valor de 180,00 que poderá ser"
                                        " estornado (Cartão), devolvido (R$), baixado (Boleto) ou utilizado em outro"
                                        " orçamento/venda"}));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Os orçamentos 100,101,102 estão relacionados a esse cliente. Todos serão"
                                                 " cancelados, deseja continuar?"));
        EXPECT_EQ(foto(), antes);
    }
    {
        // A failure: told with the number, nothing kept.
        auto f = lista("Orçamento", 101);
        const QStringList antes = foto();
        falhaEm(QStringLiteral("CREDCL"), QStringLiteral("INSERT"));
        motivo(QStringLiteral("Cliente desistiu da compra"));
        ui_.answer(nvx::ui::Yes);
        drv::click(*f, QStringLiteral("BtnExcluir"));
        semFalha();
        EXPECT_TRUE(ui_.lastText().startsWith(QStringLiteral("Não foi possível cancelar o pedido 101: ")))
            << ui_.lastText().toStdString();
        EXPECT_EQ(foto(), antes);
    }
    {
        // Confirmed: all three cancelled, the event with the reason, the list refreshed.
        auto f = lista("Orçamento", 101);
        motivo(QStringLiteral("Cliente desistiu da compra"));
        ui_.answer(nvx::ui::Yes);
        drv::click(*f, QStringLiteral("BtnExcluir"));
        for (int n : {100, 101, 102})
            EXPECT_EQ(status(n), QStringLiteral("C"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT MOTIVO FROM AUDITORIA WHERE TPEV='CANCORC'")).toString(),
                  QStringLiteral("Cliente desistiu da compra"));
        ASSERT_TRUE(f->Pedidos().locate(QStringLiteral("nped"), 101));
        EXPECT_EQ(f->Pedidos()[QStringLiteral("env")].asString().trimmed(), QStringLiteral("C"));
    }
    // A supplier order with a status is refused on the list.
    cabecalho(300, QStringLiteral("P"), QStringLiteral("E"), QStringLiteral("FO0001"));
    auto f = lista("Pedido", 300);
    drv::click(*f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Cancele este pedido em Pedidos ao Fornecedor/Pendências"));
}

NVX_INSTANTIATE_DB_TEST(CancelamentoTest);

} // namespace
