// What customers and events hold on a date: the rule of each operation, the rows per
// product and per holder, the report read back from its PDF and the screen with its
// checks and registration. Both engines.
#include "consignment/inventario/registroinventario.h"
#include "consignment/inventario/tfrminvcli.h"
#include "consignment/inventariocliente.h"
#include "consignment/tfrmrinvcli.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/memdataset.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using nvx::consignment::CriteriosInvCli;

namespace {

// Each case starts from zero and applies 5 items. The cancelling cases (operation 0) also pass a
// positive 5 and expect the sign of the operation they cancel, because the function leaves the
// reversal to the quantity: a stored cancellation is negative, like the -4 in the fixture below.
TEST(EfeitoInvCli, EachOperationMovesWhatIsHeld)
{
    // The three texts are the operation, the previous operation and the write-off mark; the two
    // numbers are the expected change on exam and from events. The same operation appears with
    // different companions, since 2 alone moves nothing, 2 after 1 lowers the exam count and 2
    // after E lowers the event count.
    struct Caso {
        const char *op, *opant, *baixa;
        int exame, consig;
    } casos[] = {{"1", "", "", 5, 0},  {"0", "1", "", 5, 0},  {"E", "", "", 0, 5},  {"3", "", "", -5, 0},
                 {"F", "", "", 0, -5}, {"0", "F", "", 0, -5}, {"2", "1", "", -5, 0}, {"N", "1", "", -5, 0},
                 {"0", "2", "1", -5, 0}, {"2", "E", "", 0, -5}, {"0", "2", "E", 0, -5}, {"L", "", "", -5, 0},
                 {"0", "L", "", -5, 0}, {"2", "", "", 0, 0},   {"0", "2", "", 0, 0},   {"5", "", "", 0, 0}};
    for (const Caso& c : casos) {
        int exame = 0, consig = 0;
        consignment::EfeitoInvCli(QLatin1String(c.op), QLatin1String(c.opant), QLatin1String(c.baixa), 5, exame, consig);
        EXPECT_EQ(exame, c.exame) << c.op << "/" << c.opant << "/" << c.baixa;
        EXPECT_EQ(consig, c.consig) << c.op << "/" << c.opant << "/" << c.baixa;
    }
}

class InvCliTest : public nvx::testing::SistemaTest {
protected:
    // Builds the movements both tests count on. The base set-up must run first, because the
    // inserts need its connection.
    void SetUp() override
    {
        SistemaTest::SetUp();
        core::principal().vFilial = QStringLiteral("001");
        exec("insert into cliforn (codigo, tipo, nome) values ('C00001', 'C', 'ANA'), ('C00002', 'C', 'BETO'),"
             " ('C00003', 'C', 'ORGANIZADORA'), ('EV0001', 'C', 'BIENAL')");
        exec("insert into livros (nbook, title, author, edition, ano, prcusto) values"
             " ('000010', 'ANATOMIA', 'AUTOR A', '2', '2020', 10), ('000020', 'BIOLOGIA', 'AUTOR B', '', '', 20),"
             " ('000030', 'CITOLOGIA', 'AUTOR C', '', '', 30)");
        // A stored balance of 99 matches none of the computed results, so a report that read or
        // wrote this table would show up in the checks.
        exec("insert into movest (filial, nbook, disp) values ('001', '000010', 99)");
        int n = 0;
        // Writes one operation with a single item, numbered 1, 2, 3 and so on. The defaults put it
        // in branch 001 on 1 March 2026, before the 31 March cut-off the tests use.
        const auto mov = [&](const char* op, const char* cliforn, const char* cgr, const char* nbook, int q, const char* opant = "",
                             const char* baixa = "", const char* filial = "001", const QDate& data = QDate(2026, 3, 1)) {
            ++n;
            exec("insert into ctr (nped, op, cliforn, cgr, filial, dtped) values (?, ?, ?, ?, ?, ?)",
                 {n, QString::fromLatin1(op), QString::fromLatin1(cliforn), QString::fromLatin1(cgr), QString::fromLatin1(filial),
                  QDateTime(data, QTime(18, 0))});
            exec("insert into movcli (nped, nbook, qtde, opant, baixa) values (?, ?, ?, ?, ?)",
                 {n, QString::fromLatin1(nbook), q, QString::fromLatin1(opant), QString::fromLatin1(baixa)});
        };
        // 5 on exam, 2 returned, 1 bought through an exam sale: 2 held.
        mov("1", "C00001", "", "000010", 5);
        mov("3", "C00001", "", "000010", 2);
        mov("L", "C00001", "", "000010", 1);
        // An exam cancelled: nothing held, not listed.
        mov("1", "C00001", "", "000020", 4);
        // The cancellation carries the quantity with its sign reversed, so 4 + (-4) leaves 0 and
        // the product must drop out of the rows.
        mov("0", "C00001", "", "000020", -4, "1");
        // After the date: not counted.
        mov("1", "C00001", "", "000030", 3, "", "", "001", QDate(2026, 4, 1));
        // An event: 10 sent and 7 returned, held by the event's code.
        mov("E", "C00003", "EV0001", "000010", 10);
        mov("F", "C00003", "EV0001", "000010", 7);
        // Another branch counts too.
        mov("1", "C00002", "", "000010", 1, "", "", "002");
    }
    void TearDown() override
    {
        // The screens registered by a test are dropped before the base fixture is taken down, so
        // that they don't remain for the next test.
        core::limpaTelas();
        SistemaTest::TearDown();
    }
    CriteriosInvCli criterios()
    {
        CriteriosInvCli k;
        // The last day counted; the movement of 1 April falls just outside it.
        k.data = QDate(2026, 3, 31);
        return k;
    }
    // "code:title:exam:events:held" of each row.
    static QStringList linhas(db::DataSet& d)
    {
        // Walks the whole set and leaves it at its end, so a caller that reads a field afterwards
        // gets it from where the walk stopped.
        QStringList l;
        for (d.first(); !d.eof(); d.next())
            l << QStringList{d[QStringLiteral("NBOOK")].asString(), d[QStringLiteral("TITULO")].asString(),
                             d[QStringLiteral("EXAME")].asString(), d[QStringLiteral("CONSIG")].asString(),
                             d[QStringLiteral("DISP")].asString()}
                     .join(QLatin1Char(':'));
        return l;
    }
    QTemporaryDir dir_;
};

TEST_P(InvCliTest, TheRowsArePerProductOrPerHolder)
{
    db::MemDataSet d;
    CriteriosInvCli k = criterios();
    k.cliente = QStringLiteral("C00001");
    consignment::InventarioCliente(conn(), k, d);
    // 5 sent on exam less 2 returned and 1 bought leaves 2. The cancelled product and the one
    // moved in April must not appear.
    EXPECT_EQ(linhas(d), QStringList{QStringLiteral("000010:AUTOR A - ANATOMIA 2020 2 Ed:2:0:2")});
    EXPECT_DOUBLE_EQ(d[QStringLiteral("PRECO")].asFloat(), 10);
    // The event's code matches its headers' event code.
    k.cliente = QStringLiteral("EV0001");
    consignment::InventarioCliente(conn(), k, d);
    // 10 sent less 7 returned leaves 3, counted in the event column and not as exam.
    EXPECT_EQ(linhas(d), QStringList{QStringLiteral("000010:AUTOR A - ANATOMIA 2020 2 Ed:0:3:3")});
    // Per holder of one product, every branch, by code or by name.
    k = criterios();
    k.nbook = QStringLiteral("000010");
    consignment::InventarioCliente(conn(), k, d);
    // The organizer C00003 is absent although it is the customer of the event's operations: with
    // an event code filled in, the event is the holder. BETO's single copy comes from branch 002.
    EXPECT_EQ(linhas(d), (QStringList{QStringLiteral("C00001:ANA:2:0:2"), QStringLiteral("C00002:BETO:1:0:1"),
                                      QStringLiteral("EV0001:BIENAL:0:3:3")}));
    k.porNome = true;
    consignment::InventarioCliente(conn(), k, d);
    EXPECT_EQ(linhas(d), (QStringList{QStringLiteral("C00001:ANA:2:0:2"), QStringLiteral("C00002:BETO:1:0:1"),
                                      QStringLiteral("EV0001:BIENAL:0:3:3")}));
    k.nbook = QStringLiteral("000020");
    consignment::InventarioCliente(conn(), k, d);
    // The only movements of this product cancel each other, so no holder is left.
    EXPECT_TRUE(linhas(d).isEmpty());
    // The stored inventory is never touched.
    EXPECT_EQ(conta("select count(*) from movest"), 1);
    EXPECT_EQ(conta("select disp from movest"), 99);

    k.nbook = QStringLiteral("000010");
    consignment::InventarioCliente(conn(), k, d);
    consignment::TFrmRInvCli r(d);
    r.titulo = QStringLiteral("Inventário: 31/03/2026 - 000010 ANATOMIA");
    const QString arquivo = dir_.filePath(QStringLiteral("invcli.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(arquivo));
    // Collapsing the runs of spaces lets the phrases below match whatever column spacing pdftotext
    // gives. The totals come from a cost of 10: exam 2 + 1 = 3 copies or 30,00, events 3 copies or
    // 30,00, together 6 copies or 60,00.
    const QString t =
        nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")}).simplified();
    for (const char* e : {"Inventário: 31/03/2026 - 000010 ANATOMIA", "Código", "Descrição", "Preço R$", "Exame", "Congr",
                          "BIENAL", "Exame: 30,00 3", "Congressos: 30,00 3", "Total: 60,00 6"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
}

TEST_P(InvCliTest, TheScreenChecksItsFieldsAndOpensTheReport)
{
    // Collects the messages and answers the dialogs, so the clicks below don't wait for a user.
    nvx::testing::ScopedUi roteiro;
    consignment::registraInventarioCliente();
    ASSERT_TRUE(core::telaRegistrada(QStringLiteral("TFrmInvcli")));
    consignment::TFrmInvcli f;
    f.show();
    EXPECT_FALSE(f.dtInicio->isVisible());
    EXPECT_FALSE(f.dtFim->text().isEmpty());
    // Nothing is filled in yet, so this click gives the first of the two expected messages.
    f.BtnVis->click();
    // Five characters are one short of a lookup, so the name goes blank instead of keeping the
    // text for all customers.
    f.EdtEdit->setText(QStringLiteral("C0000"));
    EXPECT_EQ(f.LblEditora->text(), QString());
    f.EdtEdit->setText(QStringLiteral("C00001"));
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("ANA"));
    // The customer is valid now, so this click gets as far as the date check and gives the second
    // message.
    f.dtFim->setText(QStringLiteral("32/13/26"));
    f.BtnVis->click();
    f.dtFim->setText(QStringLiteral("31/03/2026"));
    QString aberto;
    // Notes which dialog opened and closes it at once as cancelled.
    roteiro.onModal([&](QDialog& d) {
        aberto = d.objectName();
        return int(ui::mrCancel);
    });
    f.BtnVis->click();
    EXPECT_EQ(aberto, QStringLiteral("FrmPreview"));
    // Of the three products C00001 moved up to the date, only 000010 has a balance left.
    EXPECT_EQ(f.Linhas.recordCount(), 1);
    EXPECT_FALSE(f.LblMov->isVisible());
    f.BtnLimparClick();
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todos os clientes"));
    // Exactly two messages in this order: the two refused clicks spoke and the accepted one stayed
    // silent.
    EXPECT_EQ(roteiro.texts(), (QStringList{QStringLiteral("Preencha o código do cliente ou do produto"),
                                            QStringLiteral("Data inválida")}));
    f.close();
}

NVX_INSTANTIATE_DB_TEST(InvCliTest);

} // namespace
