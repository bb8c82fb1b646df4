// The read-only order view, offscreen on both engines: the state and totals of each
// item table, "0" counted as cancelled, the online supplier's order number, the
// printed order read back from its PDF and the e-mail body.
#include "core/forms/tfrmmodrel.h"
#include "core/bib/bib_lookups.h"
#include "exchange/tfrmsincapi.h"
#include "orders/camposrelatorio.h"
#include "orders/tests/fixtureciclo.h"
#include "orders/tfrmvisresped.h"
#include "platform/testing/printto.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::core::DM;
using nvx::orders::TFrmVisResPed;
namespace drv = nvx::testing;

namespace {

class VisResPedTest : public nvx::testing::CicloTest {
protected:
    // Order 200 in `tabela` with one item of each write-off mark, quantities 1 to 7,
    // sold at 8 of a list price of 10 (the first at a list price of 0).
    void pedido(const char* op, const char* tabela, const QString& parte = QStringLiteral("CL0001"))
    {
        cabecalho(200, QString::fromLatin1(op), QStringLiteral("E"), parte);
        exec(QStringLiteral("UPDATE CTRPED SET OBS='ENTREGAR NA LOJA' WHERE NPED=200"));
        int q = 0;
        for (const char* b : {"", "C", "0", "E", "R", "F", "T"}) {
            ++q;
            exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, PRUNIT, PRLISTA, FILIAL) VALUES (200,"
                                " '000001', ?, 0, ?, 8, ?, '002')")
                     .arg(QLatin1String(tabela)),
                 {q, QString::fromLatin1(b), q == 1 ? 0.0 : 10.0});
        }
    }
    static QStringList coluna(const char* campo)
    {
        QStringList r;
        for (DM->AUXPEDFF.first(); !DM->AUXPEDFF.eof(); DM->AUXPEDFF.next())
            r << DM->AUXPEDFF[QString::fromLatin1(campo)].asString();
        return r;
    }
    static QStringList rodape(TFrmVisResPed& f)
    {
        return {f.TQtde->text(), f.Total->text(), f.TNat->text(), f.TRes->text(), f.TFat->text()};
    }
};

// Every item table: the state of each mark, the discount (0 without list price), the
// totals by state; an order without items shows "0" for each state.
TEST_P(VisResPedTest, StateAndTotalsPerTable)
{
    for (const auto& [op, tabela] : {std::pair{"R", "RESERVA"}, std::pair{"P", "PEDFOR"}, std::pair{"X", "PEDFIL"},
                                     std::pair{"O", "ORC"}}) {
        SCOPED_TRACE(tabela);
        exec(QStringLiteral("DELETE FROM CTRPED"));
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        pedido(op, tabela);
        nvx::core::contexto().vNPED = 200;
        TFrmVisResPed f;
        f.vNomeArq = QString::fromLatin1(tabela);
        f.Carrega();
        EXPECT_EQ(coluna("ST"), (QStringList{"", "C", "C", "E", "R", "F", "F"}));
        EXPECT_EQ(coluna("DESCONTO"), (QStringList{"0", "20", "20", "20", "20", "20", "20"}));
        EXPECT_EQ(rodape(f), (QStringList{"28", "224,00", "9", "5", "6"}));
        EXPECT_EQ(f.Grid->isColumnHidden(3), QLatin1String(tabela) != QLatin1String("PEDFOR"));
        EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("ENTREGAR NA LOJA"));
    }
    nvx::core::contexto().vNPED = 999;
    TFrmVisResPed vazio;
    vazio.vNomeArq = QStringLiteral("RESERVA");
    vazio.Carrega();
    EXPECT_EQ(rodape(vazio), (QStringList{"", "0,00", "0", "0", "0"}));
}

// "&Visualizar" on a reservation opens the view with its captions; the printed order
// read back from its PDF.
TEST_P(VisResPedTest, ViewedFromTheListAndPrinted)
{
    pedido("R", "RESERVA");
    QTemporaryDir dir;
    QString texto;
    nvx::orders::ApresentaRelatorio = [&](nvx::core::TFrmModRel& r) {
        const QString pdf = dir.filePath(QStringLiteral("vis.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        texto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    auto f = lista("Reserva", 200);
    QStringList visto;
    ui_.onModal([&](QDialog& d) {
        auto& v = static_cast<TFrmVisResPed&>(d);
        visto << d.windowTitle() << v.lblOP->text() << v.LblNPed->text() << v.LblCliente->text() << v.TNat->text();
        ui_.answerPrinter(QStringLiteral("PDF"), 1);
        drv::click(d, QStringLiteral("BtnImp"));
        return 2;
    });
    drv::click(*f, QStringLiteral("BtnVisualizar"));
    nvx::orders::ApresentaRelatorio = nullptr;
    EXPECT_EQ(visto, (QStringList{"Visualização de Reserva", "Reserva", "200", "CL0001 - LIVRARIA CENTRAL", "9"}));
    EXPECT_EQ(nvx::core::contexto().vNPED, 0);
    for (const char* t : {"Visualização de Pedido", "Nº: 200", "Nome: CL0001 LIVRARIA CENTRAL", "#Livro", "QtBaixa",
                          "Total:", "Faturado:", "Não Atendido:", "ENTREGAR NA LOJA",
                          "Status: C - Cancelado E - Esgotado F - Faturado/Entregue"})
        EXPECT_TRUE(texto.simplified().contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Fil ")));
}

// A supplier order of an online supplier shows the number it took the order under;
// without that number, or of a supplier not online, only the notes.
TEST_P(VisResPedTest, OnlineSupplierOrderNumber)
{
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('FO0001', 'F', 'DISTRIBUIDORA')"));
    exec(QStringLiteral("INSERT INTO FFEXT (CODIGO, NOME, ATIVO, PRIORIDADE) VALUES ('FO0001', 'DISTRIB', ?, 1)"), {true});
    nvx::exchange::TFrmSincAPI api;
    nvx::exchange::TFrmSincAPI* antes = nvx::exchange::FrmSincAPI;
    nvx::exchange::FrmSincAPI = &api;
    nvx::core::principal().UsaEstFornecedor = true;
    pedido("P", "PEDFOR", QStringLiteral("FO0001"));
    struct Caso {
        int narq;
        const char* parte;
        const char* memo;
    };
    for (const Caso& c : {Caso{555, "FO0001", "ENTREGAR NA LOJA\n#Pedido Fornecedor: 555 Usuário: JOSE - 01/03/24 10:30"},
                          Caso{0, "FO0001", "ENTREGAR NA LOJA"}, Caso{555, "CL0001", "ENTREGAR NA LOJA"}}) {
        SCOPED_TRACE(c.narq);
        exec(QStringLiteral("UPDATE CTRPED SET NARQ=?, USUARIO='JOSE', HORA='10:30' WHERE NPED=200"), {c.narq});
        Bib::AbreCliforn(QString::fromLatin1(c.parte) == QLatin1String("FO0001") ? QStringLiteral("F")
                                                                                       : QStringLiteral("C"),
                              QString::fromLatin1(c.parte));
        nvx::core::contexto().vNPED = 200;
        TFrmVisResPed f;
        f.vNomeArq = QStringLiteral("PEDFOR");
        f.Carrega();
        EXPECT_EQ(f.Memo1->toPlainText(), QString::fromUtf8(c.memo));
    }
    nvx::core::principal().UsaEstFornecedor = false;
    nvx::exchange::FrmSincAPI = antes;
}

NVX_INSTANTIATE_DB_TEST(VisResPedTest);

} // namespace
