// The books suppliers hold here in consignment: the item and summary lists, both
// reports read back from their PDF, and the screen with its checks and registration.
// Both engines.
#include "consignment/produtosconsignados.h"
#include "consignment/registroexame.h"
#include "consignment/tfrmccsg.h"
#include "consignment/tfrmrcsg.h"
#include "consignment/tfrmrescsg.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/query.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using nvx::consignment::CriteriosConsignados;
using nvx::core::DM;

namespace {

// Each test starts from the same seven orders, chosen so that each rule of the lists has a row
// that would show up if the rule failed. Four open items qualify: 6 x 12.50 + 2 x 20 + 1 x 30 + 1
// x 10 = 155, the grand total the item report must print. Changing a quantity, price or date in
// SetUp shifts expected values in all three tests.
class ConsignadosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        core::principal().vFilial = QStringLiteral("001");
        // F00009 is left out on purpose, as order 15 refers to it.
        exec("insert into cliforn (codigo, tipo, nome, shortn) values ('F00001', 'F', 'EDITORA ALFA', 'ALFA'),"
             " ('F00002', 'F', 'BETA LIVROS', 'BETA'), ('C00001', 'C', 'CLIENTE', null)");
        // cst holds the section code, which is what the section filter is matched against.
        exec("insert into livros (nbook, isbn1, title, author, edition, publisher, cst) values"
             " ('000010', '0788500000010', 'ANATOMIA', 'AUTOR B', '2', 'F00001', 'MED'),"
             " ('000020', '9788500000020', 'BIOLOGIA', 'AUTOR A', '', 'F00002', 'BIO')");
        exec("insert into secao (codigo, nome) values ('MED', 'MEDICINA'), ('BIO', 'BIOLOGIA')");
        cabecalho(10, "5", "F00001", QDate(2026, 3, 1), 501);
        item(10, "000010", 10, 4, 12.5, "");   // 6 open
        // The flag alone keeps this row out: 3 with 0 settled would otherwise count as 3 open.
        item(10, "000020", 3, 0, 20, "S");     // settled: never listed
        cabecalho(11, "5", "F00002", QDate(2026, 2, 10), 0);
        item(11, "000020", 2, 0, 20, "");
        // The only open order dated before 2026, so a start date of 1 January drops it and nothing
        // else.
        cabecalho(12, "5", "F00001", QDate(2025, 12, 1), 0);
        item(12, "000020", 1, 0, 30, "");
        cabecalho(13, "5", "F00001", QDate(2026, 3, 1), 0, "002"); // another branch
        item(13, "000010", 9, 0, 10, "");
        cabecalho(14, "1", "C00001", QDate(2026, 3, 2), 0); // an exam, not a consignment
        item(14, "000010", 6, 0, 15, "");
        cabecalho(15, "5", "F00009", QDate(2026, 3, 3), 0); // an unregistered supplier
        item(15, "000010", 1, 0, 10, "");
        cabecalho(16, "5", "F00001", QDate(2026, 4, 2), 0); // after the end
        item(16, "000010", 1, 0, 10, "");
    }
    void TearDown() override
    {
        core::limpaTelas();
        SistemaTest::TearDown();
    }
    void cabecalho(int nped, const char* op, const char* cliforn, const QDate& data, int nf, const char* filial = "001")
    {
        // An nf of 0 is stored as NULL, an order without an invoice number. The afternoon time
        // makes dtped a moment within the day, not a bare date.
        exec("insert into ctr (nped, op, cliforn, filial, dtped, nf) values (?, ?, ?, ?, ?, ?)",
             {nped, QString::fromLatin1(op), QString::fromLatin1(cliforn), QString::fromLatin1(filial),
              QDateTime(data, QTime(15, 30)), nf ? QVariant(nf) : QVariant()});
    }
    // qtde is the quantity consigned and qtbaixa the part already settled; the lists are expected
    // to show the difference.
    void item(int nped, const char* nbook, int qtde, int qtbaixa, double prunit, const char* baixa)
    {
        exec("insert into movfor (nped, nbook, qtde, qtbaixa, prunit, shortn, baixa) values (?, ?, ?, ?, ?, 'ED', ?)",
             {nped, QString::fromLatin1(nbook), qtde, qtbaixa, prunit, QString::fromLatin1(baixa)});
    }
    // Only branch and end date are set. Tests assign a fresh copy before trying another filter, so
    // that earlier filters do not carry over.
    CriteriosConsignados criterios()
    {
        CriteriosConsignados k;
        k.filial = QStringLiteral("001");
        k.fim = QDate(2026, 3, 31);
        return k;
    }
    // "supplier:order:product:open:value" of each row.
    static QStringList linhas(db::DataSet& q)
    {
        QStringList l;
        // Rows are taken in query order, so comparing the result checks the sorting too. The loop
        // leaves the query past its last row.
        for (q.first(); !q.eof(); q.next())
            l << q[QStringLiteral("cliforn")].asString() + QLatin1Char(':') + q[QStringLiteral("nped")].asString() + QLatin1Char(':')
                     + q[QStringLiteral("nbook")].asString() + QLatin1Char(':') + q[QStringLiteral("qtde")].asString()
                     + QLatin1Char(':') + QString::number(q[QStringLiteral("vltotal")].asFloat());
        return l;
    }
    QString pdf(core::TFrmModRel& r)
    {
        const QString arquivo = dir_.filePath(QStringLiteral("consignados.pdf"));
        EXPECT_TRUE(r.QR.exportPdf(arquivo));
        // The text goes to standard output, and simplified() turns each run of blanks and line
        // breaks into one space. Expected strings can therefore span columns, as "Total: 9 145,00"
        // does.
        return nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")})
            .simplified();
    }
    QTemporaryDir dir_;
};

TEST_P(ConsignadosTest, TheListsHoldWhatIsStillOpenInTheBranch)
{
    db::Query q;
    CriteriosConsignados k = criterios();
    // No start: every open item up to the end, by supplier name (the unregistered one's
    // empty name first), then by date; 10 with 4 settled lists 6 valued 6 x 12.50.
    consignment::AbreConsignados(q, conn(), k);
    EXPECT_EQ(linhas(q), (QStringList{QStringLiteral("F00009:15:000010:1:10"), QStringLiteral("F00002:11:000020:2:40"),
                                      QStringLiteral("F00001:12:000020:1:30"), QStringLiteral("F00001:10:000010:6:75")}));
    // linhas() ran to the end, so the query has to be rewound before a field is read.
    q.first();
    // A supplier code with no cliforn row must still keep its item in the list, only without a
    // name.
    EXPECT_EQ(q[QStringLiteral("nome")].asString(), QString());
    k.inicio = QDate(2026, 1, 1);
    k.fornecedor = QStringLiteral("F00001");
    consignment::AbreConsignados(q, conn(), k);
    // The start date removes order 12 and the supplier removes 11 and 15, which leaves order 10.
    EXPECT_EQ(linhas(q), QStringList{QStringLiteral("F00001:10:000010:6:75")});
    k = criterios();
    k.nbook = QStringLiteral("000020");
    k.ordem = 1; // "Autor"
    consignment::AbreConsignados(q, conn(), k);
    // Both rows are the same book and so tie on author. Order 11 comes first although 12 is older,
    // so the tie is not settled by date.
    EXPECT_EQ(linhas(q), (QStringList{QStringLiteral("F00002:11:000020:2:40"), QStringLiteral("F00001:12:000020:1:30")}));
    k = criterios();
    k.secao = QStringLiteral("MED");
    consignment::AbreConsignados(q, conn(), k);
    EXPECT_EQ(linhas(q), (QStringList{QStringLiteral("F00009:15:000010:1:10"), QStringLiteral("F00001:10:000010:6:75")}));

    // The summary ignores supplier and product and lists registered suppliers only.
    k = criterios();
    // Either filter, if applied, would change the result: the supplier would remove F00001, and
    // the product would cut its quantity from 7 to 1.
    k.fornecedor = QStringLiteral("F00002");
    k.nbook = QStringLiteral("000020");
    consignment::AbreResumoConsignados(q, conn(), k);
    QStringList resumo;
    for (q.first(); !q.eof(); q.next())
        resumo << q[QStringLiteral("CLIFORN")].asString() + QLatin1Char(':') + q[QStringLiteral("QTDE")].asString()
                      + QLatin1Char(':') + QString::number(q[QStringLiteral("VALOR")].asFloat());
    // F00001 adds up orders 10 and 12: 6 + 1 = 7 and 75 + 30 = 105. Order 15 is missing because
    // its supplier is unregistered.
    EXPECT_EQ(resumo, (QStringList{QStringLiteral("F00002:2:40"), QStringLiteral("F00001:7:105")}));
}

TEST_P(ConsignadosTest, TheReportsShowGroupsAndTotals)
{
    db::Query q;
    CriteriosConsignados k = criterios();
    consignment::AbreConsignados(q, conn(), k);
    {
        // The inner block destroys this report before the same query is reopened for the summary.
        consignment::TFrmRCsg r(q);
        r.titulo = QStringLiteral("Produtos Consignados até 31/03/26");
        const QString t = pdf(r);
        for (const char* e : {"Produtos Consignados até 31/03/26", "#Livro", "Descrição", "ISBN/EAN", "NFiscal",
                              "Fornecedor: F00001 EDITORA ALFA", "ANATOMIA 2", "0788500000010", "501", "12,50", "75,00",
                              "Total do Fornecedor:", "Total de consignações:", "155,00"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    }
    consignment::AbreResumoConsignados(q, conn(), k);
    consignment::TFrmResCsg r(q);
    r.titulo = QStringLiteral("Produtos Consignados até 31/03/26");
    const QString t = pdf(r);
    // The total is 2 + 7 = 9 and 40 + 105 = 145, which is 10 below the item report because F00009
    // is not in the summary.
    for (const char* e : {"Fornecedor", "Qtde", "Valor", "BETA LIVROS", "EDITORA ALFA", "105,00", "Total: 9 145,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
}

TEST_P(ConsignadosTest, TheScreenChecksItsFieldsAndOpensTheReports)
{
    nvx::testing::ScopedUi roteiro;
    consignment::registraExame();
    ASSERT_TRUE(core::telaRegistrada(QStringLiteral("TFrmCCsg")));
    consignment::TFrmCCsg f;
    f.show();
    EXPECT_TRUE(f.dtInicio->text().isEmpty());
    EXPECT_FALSE(f.dtFim->text().isEmpty());
    // The two sections plus one further entry.
    EXPECT_EQ(f.EdtSecao->count(), 3);
    // An incomplete code matches no supplier, so the label stays empty until the full code is
    // typed.
    f.EdtForn->setText(QStringLiteral("F0000"));
    EXPECT_EQ(f.LblEditora->text(), QString());
    f.EdtForn->setText(QStringLiteral("F00001"));
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("EDITORA ALFA"));
    // An impossible date must stop the click with a message, before any preview opens.
    f.dtFim->setText(QStringLiteral("32/13/26"));
    f.BtnVis->click();
    f.dtFim->setText(QStringLiteral("31/03/2026"));
    f.dtInicio->setText(QStringLiteral("01/03/2026"));
    f.EdtCod->setText(QStringLiteral("000020"));
    // Book 000020 is open only in orders 11 and 12, both before March; its row in order 10 is
    // settled.
    f.BtnVis->click(); // nothing of that product open from March on
    f.EdtCod->clear();
    QStringList abertos;
    // The replies are queued before the clicks because a modal preview holds click() until it
    // closes. One is needed for each of the two reports.
    for (int i = 0; i < 2; ++i)
        roteiro.onModal([&](QDialog& d) {
            abertos << d.objectName();
            return int(ui::mrCancel);
        });
    // F00001 and the March dates are still in the fields, so order 10 is what remains to be shown.
    f.EdtSecao->setCurrentIndex(f.EdtSecao->findData(QStringLiteral("MED")));
    f.BtnVis->click();
    f.Resumo->setChecked(true);
    f.BtnVis->click();
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("FrmPreview"), QStringLiteral("FrmPreview")}));
    // Exactly two messages, in click order: the two clicks that opened a preview added none.
    EXPECT_EQ(roteiro.texts(), (QStringList{QStringLiteral("Data inválida"),
                                            QStringLiteral("Não existe consignação em aberto deste fornecedor")}));
    f.close();
}

// TEST_P bodies run only once instantiated; this line supplies the database engines as the
// parameter.
NVX_INSTANTIATE_DB_TEST(ConsignadosTest);

} // namespace
