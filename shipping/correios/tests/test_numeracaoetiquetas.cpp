// Tracking numbers on the label rows: within the range given, "Registro Módico" under
// the contract row's lock, never one number on two rows (both engines, racing on PostgreSQL).
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "shipping/correios/contratocorreios.h"
#include "shipping/correios/numeracaoetiquetas.h"

#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace nvx::correios;

// Checks how tracking numbers reach the label rows and how a posting-list number is stored on them
// afterwards. The fixture gives branch 001 a Registro Módico counter and twenty unlabelled orders.
// The tests then call numeraFaixa, numeraModico or gravaPlp and compare the returned message with
// what the rows and the counter hold. The counter and its last number live in one CORREIOS row
// shared by all workstations, so they must change together with the labels.
class NumeracaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The stored code is the last number used, so the first one handed out is 101. geraDV puts
        // the check digit where the template has a blank.
        exec(QStringLiteral("INSERT INTO CORREIOS (FILIAL, CONTRATO, MODICO, QTMODICO) VALUES ('001', 'C1', ?, ?)"),
             {geraDV(QStringLiteral("RM00000100 BR")), 10});
        for (int nped = 1; nped <= 20; ++nped)
            exec(QStringLiteral("INSERT INTO ETIQUETAS (NPED, FILIAL, ST) VALUES (?, '001', 0)"), {nped});
    }
    QString etiqueta(int nped)
    {
        return scalar(QStringLiteral("select etiqueta from etiquetas where nped = ?"), {nped}).toString();
    }
    int qtModico() { return conta(QStringLiteral("select qtmodico from correios")); }
};

TEST_P(NumeracaoTest, FaixaSoDentroDoIntervalo)
{
    // Both ends of the range belong to it: 12345 to 12347 is exactly three numbers for three
    // orders.
    Numeracao n = numeraFaixa(conn(), QStringLiteral("PB00012345 BR"), QStringLiteral("PB00012347 BR"), {1, 2, 3});
    EXPECT_TRUE(n.mensagem.isEmpty());
    EXPECT_EQ(etiqueta(1), geraDV(QStringLiteral("PB00012345 BR")));
    EXPECT_EQ(etiqueta(2), geraDV(QStringLiteral("PB00012346 BR")));
    EXPECT_EQ(etiqueta(3), geraDV(QStringLiteral("PB00012347 BR")));

    // A shorter range: the rows beyond get none; a row labelled elsewhere keeps its number.
    exec(QStringLiteral("update etiquetas set etiqueta = 'XX000000005BR' where nped = 5"));
    // Two numbers for three orders, paired by position. Order 4 takes 20000; the place of 20001
    // falls to order 5, which already has a label and keeps it. That number is not passed on to
    // order 6, which stays empty.
    n = numeraFaixa(conn(), QStringLiteral("PB00020000 BR"), QStringLiteral("PB00020001 BR"), {4, 5, 6});
    EXPECT_EQ(n.mensagem, QStringLiteral("Correios forneceu 2 das 3 etiquetas solicitadas"));
    EXPECT_EQ(etiqueta(4), geraDV(QStringLiteral("PB00020000 BR")));
    EXPECT_EQ(etiqueta(5), QStringLiteral("XX000000005BR"));
    EXPECT_TRUE(etiqueta(6).isEmpty());
}

TEST_P(NumeracaoTest, ModicoDepoisDoCodigoInicialEContadorJunto)
{
    Numeracao n = numeraModico(conn(), QStringLiteral("001"), {1, 2});
    EXPECT_TRUE(n.mensagem.isEmpty());
    EXPECT_EQ(etiqueta(1), geraDV(QStringLiteral("RM00000101 BR")));
    EXPECT_EQ(etiqueta(2), geraDV(QStringLiteral("RM00000102 BR")));
    // The contract row keeps the last number given, and the remaining quantity falls by the number
    // of orders: 10 - 2 = 8.
    EXPECT_EQ(scalar(QStringLiteral("select modico from correios")).toString(), etiqueta(2));
    EXPECT_EQ(qtModico(), 8);

    // Nine orders against eight remaining numbers: the whole request is refused, so no order is
    // labelled and the counter stays at 8.
    n = numeraModico(conn(), QStringLiteral("001"), {3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(n.mensagem, QStringLiteral("Restam apenas 8 etiquetas de Registro Módico"));
    EXPECT_TRUE(etiqueta(3).isEmpty());
    EXPECT_EQ(qtModico(), 8);

    EXPECT_EQ(numeraModico(conn(), QStringLiteral("999"), {3}).mensagem,
              QStringLiteral("Configure o Contrato com os Correios para continuar"));
}

TEST_P(NumeracaoTest, DuasEstacoesObtendoModicoAoMesmoTempo)
{
    // The ten numbers of the fixture would not be enough for four stations of five orders each.
    exec(QStringLiteral("update correios set qtmodico = 100"));
    const auto erros = aoMesmoTempo(4, [](nvx::db::Connection& c, int estacao) {
        QList<int> npeds;
        for (int i = 0; i < 5; ++i)
            npeds << 1 + estacao * 5 + i;
        numeraModico(c, QStringLiteral("001"), npeds);
    });
    for (const auto& e : erros)
        EXPECT_TRUE(e.empty()) << e;
    QSet<QString> vistas;
    for (int nped = 1; nped <= 20; ++nped) {
        const QString e = etiqueta(nped);
        EXPECT_FALSE(e.isEmpty()) << nped;
        EXPECT_FALSE(vistas.contains(e)) << e.toStdString();
        vistas.insert(e);
    }
    // Twenty numbers were taken: 100 - 20 = 80 remain, and the last one is 100 + 20 = 120. A lost
    // update would leave either value off even if every label were different.
    EXPECT_EQ(qtModico(), 80);
    EXPECT_EQ(scalar(QStringLiteral("select modico from correios")).toString(), geraDV(QStringLiteral("RM00000120 BR")));
}

TEST_P(NumeracaoTest, PlpGravadaUmaVezSoComNumeroInteiro)
{
    exec(QStringLiteral("update etiquetas set plp = '777' where nped = 2"));
    // Eight zeros and a one-digit order number give the nine digits of a label, which is why this
    // stops at order 4. The results must equal the strings in `enviadas`.
    exec(QStringLiteral("update etiquetas set etiqueta = 'PB00000000' || nped || 'BR' where nped <= 4"));
    const QStringList enviadas{QStringLiteral("PB000000001BR"), QStringLiteral("PB000000002BR"),
                             QStringLiteral("PB000000003BR"), QStringLiteral("PB000000004BR")};
    // Whatever is not a positive whole number is handed back as the message and stored nowhere.
    // For the empty reply the message is empty, as on success, so the count tells the difference;
    // the 1 is the list number already on row 2.
    for (const char* resposta : {"Correios não retornou Número de PLP", "12a", "", "-5"}) {
        const Numeracao n = gravaPlp(conn(), QString::fromUtf8(resposta), {1, 3}, {enviadas[0], enviadas[2]});
        EXPECT_EQ(n.mensagem, QString::fromUtf8(resposta));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from etiquetas where coalesce(plp, '') <> ''")), 1) << resposta;
    }
    // Row 4 cleared by another workstation while the list was with Correios.
    exec(QStringLiteral("update etiquetas set etiqueta = null where nped = 4"));
    // A row is written only if it still has the label that was sent and no list number yet. Row 2
    // fails the second condition and row 4 the first, so only 1 and 3 change.
    const Numeracao n = gravaPlp(conn(), QStringLiteral("123456"), {1, 2, 3, 4}, enviadas);
    EXPECT_TRUE(n.mensagem.isEmpty());
    // Here the result carries the numbers of the orders written, as text, not their labels.
    EXPECT_EQ(n.etiquetas, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_TRUE(scalar(QStringLiteral("select plp from etiquetas where nped = 4")).toString().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select plp from etiquetas where nped = 2")).toString(), QStringLiteral("777"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from etiquetas where plp = '123456'")), 2);
}

NVX_INSTANTIATE_DB_TEST(NumeracaoTest);
