// The pending-item buffers of the data module, filled when their header queries open.
#include "core/forms/tfrmstatus.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/pendencias.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/scriptedui.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace nvx::core;
using nvx::testing::ScopedUi;
using nvx::u8;

namespace {

class PendenciasTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        InstalaPendencias(*dm_);
        dm_->AbreTabelasAuxiliares();
        exec(QStringLiteral("insert into livros (nbook, title, author, isbn1) values ('000001', 'Dom Casmurro', 'Assis', '9788500000001')"));
        exec(QStringLiteral("insert into livros (nbook, title, author) values ('000002', 'Iracema', 'Alencar')"));
        exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000001', '001', 7)"));
        exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000001', '002', 40)"));
        exec(QStringLiteral("insert into base (codigo, retsimbcgr) values ('77', ?)"), {false});
    }
    void TearDown() override
    {
        contexto().Op.clear();
        SistemaTest::TearDown();
    }
    void item(const char* tabela, int nped, const char* nbook, int qtde, int qtbaixa = 0, const QVariant& baixa = {},
              int nregant = 0)
    {
        exec(QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, baixa, prunit, prlista, shortn) "
                            "values (?, ?, ?, ?, ?, 10, 12, 'ED')")
                 .arg(QString::fromLatin1(tabela)),
             {nped, QString::fromLatin1(nbook), qtde, qtbaixa, baixa});
        if (nregant) // the operation items point back at the item they return
            exec(QStringLiteral("update %1 set nregant=? where nreg=(select max(nreg) from %1)").arg(QString::fromLatin1(tabela)),
                 {nregant});
    }
    // One row per buffer row: product, quantity, available stock.
    static QStringList linhas(nvx::db::DataSet& ds)
    {
        QStringList r;
        for (ds.first(); !ds.eof(); ds.next())
            r << ds[QStringLiteral("nbook")].asString() + QLatin1Char(' ') + ds[QStringLiteral("qtde")].asString()
                     + QLatin1Char(' ') + ds[QStringLiteral("disp")].asString();
        return r;
    }
    void cabecalho(int nped, const char* op = "V", const char* filial = "001")
    {
        exec(QStringLiteral("insert into ctr (nped, dtped, filial, op, nf, vendedor) values (?, ?, ?, ?, ?, 'ANA')"),
             {nped, QDate(2024, 3, 1), QString::fromLatin1(filial), QString::fromLatin1(op), nped + 1000});
    }
    void abreExame(const QString& onde)
    {
        DM->AxExame1.setSql(QStringLiteral("select nped, dtped, filial, op, nf, vendedor, 'C' as tipo from ctr where ")
                            + onde + QStringLiteral(" order by nped"));
        DM->AxExame1.open();
    }
};

// Open items with their open quantity and the stock of the header's branch: two
// items of one product give two rows, a product without a stock row gets 0, and a
// header whose items are all written off adds nothing.
TEST_P(PendenciasTest, ExamBufferHoldsTheOpenItemsOfTheHeaders)
{
    cabecalho(10);
    item("movcli", 10, "000001", 3, 1);
    item("movcli", 10, "000001", 1);
    item("movcli", 10, "000002", 2);
    item("movcli", 10, "000002", 2, 2);
    item("movcli", 10, "000002", 4, 0, QStringLiteral("S"));
    cabecalho(11, "V", "002");
    item("movcli", 11, "000001", 2, 2);
    abreExame(QStringLiteral("nped in (10, 11)"));
    EXPECT_EQ(linhas(DM->AxExame), (QStringList{QStringLiteral("000001 2 7"), QStringLiteral("000001 1 7"),
                                                QStringLiteral("000002 2 0")}));
    EXPECT_FALSE(DM->AxExame1.active());
    DM->AxExame.first();
    EXPECT_EQ(DM->AxExame[QStringLiteral("title")].asString(), QStringLiteral("Dom Casmurro"));
    EXPECT_EQ(DM->AxExame[QStringLiteral("NF")].asInteger(), 1010);
    EXPECT_EQ(DM->AxExame[QStringLiteral("vendedor")].asString(), QStringLiteral("ANA"));
    EXPECT_EQ(DM->AxExame[QStringLiteral("isbn1")].asString(), QStringLiteral("9788500000001"));
    // Opening again starts from an empty buffer.
    abreExame(QStringLiteral("nped = 11"));
    EXPECT_TRUE(DM->AxExame.isEmpty());
}

// The event return takes every item whole, less what earlier returns took back.
TEST_P(PendenciasTest, EventReturnCountsWhatEarlierReturnsTookBack)
{
    exec(QStringLiteral("update base set retsimbcgr=?"), {true});
    contexto().Op = QStringLiteral("Retorno Cgr");
    cabecalho(20);
    item("movcli", 20, "000001", 5, 5, QStringLiteral("S"));
    item("movcli", 20, "000002", 5, 5, QStringLiteral("S"));
    const int nreg1 = conta(QStringLiteral("select nreg from movcli where nped=20 and nbook='000001'"));
    const int nreg2 = conta(QStringLiteral("select nreg from movcli where nped=20 and nbook='000002'"));
    cabecalho(30, "F");
    item("movcli", 30, "000001", 5, 0, {}, nreg1);
    item("movcli", 30, "000002", 2, 0, {}, nreg2);
    cabecalho(31, "F");
    exec(QStringLiteral("update ctr set bx='0' where nped=31")); // a cancelled return counts for nothing
    item("movcli", 31, "000002", 3, 0, {}, nreg2);
    abreExame(QStringLiteral("nped = 20"));
    EXPECT_EQ(linhas(DM->AxExame), QStringList{QStringLiteral("000002 3 0")});
}

// Reservations: the progress window from 11 headers on, the question above 50.
TEST_P(PendenciasTest, ManyReservationHeadersShowProgressAndAskAbove50)
{
    for (int n = 1; n <= 51; ++n) {
        exec(QStringLiteral("insert into ctrped (nped, dtped, op, travapr) values (?, ?, 'R', ?)"),
             {n, QDate(2024, 1, 1).addDays(n), n == 1});
        item("reserva", n, "000001", 2, 1);
    }
    TfrmStatus janela; // the shared window, so that what the fill wrote stays to be read
    frmStatus = &janela;
    auto abre = [&](int ate) {
        DM->AxReserva1.setSql(QStringLiteral("select nped, dtped, op, travapr from ctrped where nped <= %1 order by nped").arg(ate));
        DM->AxReserva1.open();
    };
    {
        ScopedUi ui;
        abre(10);
        EXPECT_EQ(DM->AxReserva.recordCount(), 10);
        EXPECT_NE(janela.lbl1->text(), QStringLiteral("Carregando pedido/reserva 10/10"));
        abre(50);
        EXPECT_EQ(DM->AxReserva.recordCount(), 50);
        EXPECT_EQ(janela.lbl1->text(), QStringLiteral("Carregando pedido/reserva 50/50"));
        EXPECT_TRUE(ui.texts().isEmpty());
    }
    ScopedUi ui;
    ui.answer(nvx::ui::No);
    abre(51);
    EXPECT_EQ(ui.texts(), QStringList{u8("Existem 51 pedidos/reservas com pendências desde 02/01/2024. Continuar?")});
    EXPECT_TRUE(DM->AxReserva.isEmpty());
    ui.answer(nvx::ui::Yes);
    abre(51);
    ASSERT_EQ(DM->AxReserva.recordCount(), 51);
    // The stock of the branch logged in to, the header's lock, the item's open quantity.
    DM->AxReserva.first();
    EXPECT_EQ(DM->AxReserva[QStringLiteral("disp")].asInteger(), 7);
    EXPECT_EQ(DM->AxReserva[QStringLiteral("qtde")].asInteger(), 1);
    EXPECT_TRUE(DM->AxReserva[QStringLiteral("travapr")].asBoolean());
}

// Supplier returns and branch transfers: the supplier items with their own cost,
// and the transfer items copied as they come.
TEST_P(PendenciasTest, SupplierReturnAndTransferBuffers)
{
    cabecalho(40, "C");
    item("movfor", 40, "000001", 4, 1);
    exec(QStringLiteral("update movfor set prcusto=6.5, desconto=10, vlvenda=9"));
    DM->AxDevFF1.setSql(QStringLiteral("select nped, dtped, filial, op, nf, vendedor from ctr where nped=40"));
    DM->AxDevFF1.open();
    ASSERT_EQ(linhas(DM->AxDevFF), QStringList{QStringLiteral("000001 3 7")});
    EXPECT_DOUBLE_EQ(DM->AxDevFF[QStringLiteral("prcusto")].asFloat(), 6.5);
    EXPECT_DOUBLE_EQ(DM->AxDevFF[QStringLiteral("Desconto")].asFloat(), 10);

    DM->AxMovFil1.setSql(QStringLiteral("select ctr.dtped, ctr.nped, ctr.nf, m.nbook, m.qtde, m.prunit, l.title, m.nreg "
                                        "from ctr inner join movfor m on m.nped=ctr.nped inner join livros l on l.nbook=m.nbook"));
    DM->AxMovFil1.open();
    ASSERT_EQ(DM->AxMovFil.recordCount(), 1);
    EXPECT_EQ(DM->AxMovFil[QStringLiteral("title")].asString(), QStringLiteral("Dom Casmurro"));
    EXPECT_EQ(DM->AxMovFil[QStringLiteral("NF")].asInteger(), 1040);
    EXPECT_FALSE(DM->AxMovFil1.active());
}

NVX_INSTANTIATE_DB_TEST(PendenciasTest);

} // namespace
