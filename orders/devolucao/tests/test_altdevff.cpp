// "Alteração de Pedidos" of supplier returns: the returns listed, the settled one
// refused and the others reopened on the order screen with their stored items.
#include "core/principal/contextooperacao.h"
#include "orders/devolucao/registrodevolucao.h"
#include "orders/devolucao/tfrmaltdevff.h"
#include "orders/reservas/tests/fixturereservas.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QPushButton>

namespace {

using nvx::core::DM;

// Each case starts from two products, one entry invoice and five returns that differ in operation,
// invoice, cancel mark or settled units. Those differences alone decide whether a return is
// listed, refused or reopened.
class AltDevFFTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        nvx::orders::registraTelasDevolucao();
        produto(QStringLiteral("000001"));
        produto(QStringLiteral("000002"));
        // Invoice 601 is the one the first item of each return points back to. Its supplier, its
        // entry mark 'E' and its date feed the item title checked below.
        exec("insert into nfiscal (nped, cliforn, nf, tpnf, filial, serie, es, dtemissao) values"
             " (500, 'ED0001', 601, 'NE', '001', '1', 'E', ?)", {QDate(2024, 2, 10)});
        // order, operation, invoice, cancel mark, settled units
        devolucao(70, "8", 0, "", 0);
        devolucao(71, "Q", 0, "", 0);
        devolucao(72, "8", 9, "", 0);
        devolucao(73, "7", 0, "0", 0);
        devolucao(74, "7", 0, "", 1);
    }
    // Stores one return dated today with two items. `qtbaixa` goes to the first item only, so
    // return 74 has one settled and one unsettled item. An empty `bx` is stored as null rather
    // than as empty text.
    void devolucao(int nped, const char* op, int nf, const char* bx, int qtbaixa)
    {
        exec("insert into ctr (nped, op, cliforn, tipo, filial, dtped, nf, bx, es) values (?, ?, 'ED0001', 'F', '001', ?, ?, ?, 'S')",
             {nped, QString::fromLatin1(op), QDate::currentDate(), nf, bx[0] ? QVariant(QString::fromLatin1(bx)) : QVariant()});
        // The values are 3 x 10 = 30 and 2 x 7.5 = 15. Only the first item has an earlier invoice,
        // so both forms of the title are loaded.
        exec("insert into movfor (nped, nbook, qtde, qtbaixa, prunit, prlista, desconto, vlvenda, filial, nf_ant, nregant)"
             " values (?, '000001', 3, ?, 10, 12, 0, 30, '001', 601, 5), (?, '000002', 2, 0, 7.5, 0, 0, 15, '001', null, null)",
             {nped, qtbaixa, nped});
    }
};

TEST_P(AltDevFFTest, ListsTheOpenReturnsRefusesASettledOneAndReopensTheOthers)
{
    EXPECT_EQ(nvx::orders::OperacaoDevolucao(QStringLiteral("7")), QStringLiteral("Dev.Consig"));
    abre<nvx::orders::TFrmAltDevFF>(QStringLiteral("TFrmAltDevFF"), [&](nvx::orders::TFrmAltDevFF& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Alteração de Pedidos"));
        EXPECT_EQ(f.BtnVis->text(), QStringLiteral("&Alterar"));
        EXPECT_FALSE(f.BtnImp->isVisible());
        // The returns are dated today, so a period from yesterday to today takes them in and
        // leaves the other filters to decide.
        f.dtInicio->setDate(QDate::currentDate().addDays(-1));
        f.dtFim->setDate(QDate::currentDate());
        f.BtnFiltrar->click();
        QList<int> listados;
        for (f.AxCtr.first(); !f.AxCtr.eof(); f.AxCtr.next())
            listados << f.AxCtr[QStringLiteral("NPED")].asInteger();
        // Invoiced (72) and cancelled (73) returns are not listed.
        EXPECT_EQ(listados, (QList<int>{70, 71, 74}));

        // Return 74 is listed although it has a settled item: the refusal comes from the button,
        // not from the list.
        ASSERT_TRUE(f.AxCtr.locate(QStringLiteral("NPED"), 74));
        f.BtnVis->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Pedido com itens baixados não pode ser alterado"));

        struct Caso {
            int nped;
            const char* op;
        };
        for (const Caso& c : {Caso{70, "Dev.Compra"}, Caso{71, "Dev S Csg"}}) {
            SCOPED_TRACE(c.nped);
            QString op, legenda, utilizacao;
            int nped = 0;
            QStringList titulos;
            double valor = 0;
            // The handler runs while the order screen is open, inside the click below, so it must
            // be set first. It copies the context and the loaded items into locals, which are
            // checked once the screen has closed.
            ui_.onModal([&](QDialog& d) {
                op = nvx::core::contexto().Op;
                nped = nvx::core::contexto().vNPED;
                legenda = d.windowTitle();
                auto& ped = DM->AuxPed;
                for (ped.first(); !ped.eof(); ped.next()) {
                    titulos << ped[QStringLiteral("TITULO")].asString();
                    valor += ped[QStringLiteral("VALOR")].asFloat();
                }
                // Closing with cancel leaves the stored return unchanged for the spreadsheet step
                // further down.
                return int(nvx::ui::mrCancel);
            });
            ASSERT_TRUE(f.AxCtr.locate(QStringLiteral("NPED"), c.nped));
            f.BtnVis->click();
            EXPECT_EQ(op, QString::fromLatin1(c.op));
            EXPECT_EQ(nped, c.nped);
            EXPECT_EQ(legenda, QStringLiteral("Alteração de Pedido de Devolução"));
            ASSERT_EQ(titulos.size(), 2);
            EXPECT_EQ(titulos[0], QStringLiteral("LIVRO 000001 NF 601 - 10/02/2024")) << titulos[0].toStdString();
            // Both items were loaded and rounded: 30 + 15 = 45.
            EXPECT_DOUBLE_EQ(valor, 45.0);
        }
        // The list is refreshed after the order screen closed.
        EXPECT_EQ(f.AxCtr.recordCount(), 3);

        // "&Planilha": the return's workbook written at once.
        EXPECT_EQ(f.BtnLista->text(), QStringLiteral("&Planilha"));
        ASSERT_TRUE(f.AxCtr.locate(QStringLiteral("NPED"), 70));
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("devolucao.xlsx"));
        ui_.clearMessages();
        // The file name is queued before the click because the save question is asked during it.
        ui_.answerFile(arquivo);
        f.BtnLista->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Arquivo gerado com sucesso."));
        EXPECT_TRUE(QFileInfo::exists(arquivo));
    });
}

} // namespace

NVX_INSTANTIATE_DB_TEST(AltDevFFTest);
