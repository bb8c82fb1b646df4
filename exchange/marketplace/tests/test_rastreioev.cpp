// The batch tracking file of the marketplace's orders: one line per order and order
// number with a code (the header's or the invoice's), fields quoted by RFC 4180, the
// recipient of the delivery row, the orders stamped once the file is whole and left
// out of the next file. The screen's checks and messages. Both engines.
#include "core/testing/sistematest.h"
#include "exchange/marketplace/rastreioev.h"
#include "exchange/marketplace/tfrmrastreioev.h"
#include "platform/base/windows1252.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::marketplace;

namespace {

// Fixture for both tests. Each order needs two rows, one in ctrped and one in logsite, so the seed
// goes through pedido(), while direct log() calls add status rows that differ from that pattern.
class RastreioEVTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The comma and quotes in C1's name force quoting. The expected field is wrapped in quotes
        // and each inner quote is doubled, while plain JOAO stays bare.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cep) values ('C1', 'C', 'SILVA, JOSE \"ZE\"', '50000-000'), "
                            "('C2', 'C', 'MARIA', '01000-000')"));
        exec(QStringLiteral("insert into entrega (codigo, tipo, contatoe, ende, cepe) values ('C2', 'C', 'JOAO', 'RUA B', '02000-000')"));
        // The insert leaves nreg to the database, so it is read back. The query has no filter and
        // relies on this being the only delivery row.
        const int entrega = conta(QStringLiteral("select nreg from entrega"));
        pedido(1, 501, "C1", "AA123456789BR");
        pedido(2, 502, "C1", "");
        // The invoice's nped is 70, not 2, so the code expected for 502 cannot come from a match
        // on nped; the two rows share the site number and customer.
        exec(QStringLiteral("insert into ctr (nped, nsite, cliforn, rastreamento) values (70, 502, 'C1', 'BB000000001BR')"));
        // No code in the header and no invoice, so 503 must be missing from the file and stay
        // unstamped.
        pedido(3, 503, "C1", "");
        // The delivery row must win over the customer: the file shows JOAO and 02000-000, not
        // MARIA and 01000-000.
        pedido(4, 504, "C2", "CC000000002BR", entrega);
        // A web-shop order: not the marketplace's.
        exec(QStringLiteral("insert into ctrped (nped, op, nsite, vendedor, cliforn, rastreamento) "
                            "values (5, 'O', 505, 'SITE', 'C1', 'DD000000003BR')"));
        log(505, 5, 198, "SITE");
        // Status rows under a second order number.
        log(501, 9, 199);
    }
    // An entrega of 0 is stored as null, meaning the order has no delivery row of its own.
    void pedido(int nped, int nsite, const char* cli, const char* codigo, int entrega = 0)
    {
        exec(QStringLiteral("insert into ctrped (nped, op, nsite, vendedor, cliforn, rastreamento, entrega) "
                            "values (?, 'O', ?, 'EV', ?, ?, ?)"),
             {nped, nsite, QString::fromLatin1(cli), QString::fromLatin1(codigo), entrega > 0 ? QVariant(entrega) : QVariant()});
        log(nsite, nped, 198);
    }
    void log(int nsite, int nped, int st, const char* vendedor = "EV")
    {
        exec(QStringLiteral("insert into logsite (nsite, nped, stsite, vendedor) values (?, ?, ?, ?)"),
             {nsite, nped, st, QString::fromLatin1(vendedor)});
    }
    // Reads the file back as Windows-1252 and requires a line break after the last line too. The
    // split drops the empty piece which that final break leaves.
    QStringList linhas(const QString& arquivo)
    {
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString t = fromWindows1252(f.readAll());
        EXPECT_TRUE(t.endsWith(QStringLiteral("\r\n")));
        return t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QTemporaryDir pasta_;
};

TEST_P(RastreioEVTest, OneQuotedLinePerOrderWithACodeAndNoneAgainNextTime)
{
    const QString arquivo = pasta_.filePath(QStringLiteral("rastreio.csv"));
    RastreioEV r(conn());
    ASSERT_EQ(r.grava(arquivo, false), RastreioEV::Gravacao::Gravado);
    // Order 501 comes twice, since its site number has status rows under nped 1 and 9. The second
    // one closes the file, after nped 4.
    EXPECT_EQ(linhas(arquivo), (QStringList{QStringLiteral("Pedido,Nome do Destinatario,CEP,Codigo de Rastreamento"),
                                            QStringLiteral("501,\"SILVA, JOSE \"\"ZE\"\"\",50000-000,AA123456789BR"),
                                            QStringLiteral("502,\"SILVA, JOSE \"\"ZE\"\"\",50000-000,BB000000001BR"),
                                            QStringLiteral("504,JOAO,02000-000,CC000000002BR"),
                                            QStringLiteral("501,\"SILVA, JOSE \"\"ZE\"\"\",50000-000,AA123456789BR")}));
    // Written orders are stamped (the one without a code is not); their status rows stay.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where dtrastreioev is not null")), 3);
    // Four rows from pedido() and two from direct log() calls make six, all with arq still null.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where arq is null")), 6);
    EXPECT_EQ(r.grava(arquivo, false), RastreioEV::Gravacao::SemRastreios);
    // Passing true brings back stamped orders: the same four lines as in the file, with 501
    // counted twice.
    EXPECT_EQ(r.pendentes(true).size(), 4u);
    // A file that cannot be created stamps nothing.
    exec(QStringLiteral("update ctrped set dtrastreioev = null"));
    // The path is the folder itself, so it cannot be opened as a file. The stamps were cleared
    // first so that there is something to write and a wrong stamp would show.
    EXPECT_EQ(r.grava(pasta_.path(), false), RastreioEV::Gravacao::ErroArquivo);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where dtrastreioev is not null")), 0);
}

TEST_P(RastreioEVTest, TheScreenChecksTheFolderAndTellsTheOutcome)
{
    // Declared before the form, so it outlives it and catches each message the clicks raise.
    nvx::testing::ScopedUi ui;
    TFrmRastreioEV f;
    f.show();
    f.BtnGravar->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione uma pasta de destino antes de continuar."));
    // A path is now given but its parent folder does not exist, which leads to a different message
    // from the empty field.
    f.EdArq->setText(pasta_.filePath(QStringLiteral("nao/existe/r.csv")));
    f.BtnGravar->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione uma pasta válida."));
    // The answer must be queued before the click that asks for it. It has no extension, and the
    // form is expected to add .csv.
    ui.answerFile(pasta_.filePath(QStringLiteral("lote")));
    f.BDir->click();
    EXPECT_EQ(f.EdArq->text(), pasta_.filePath(QStringLiteral("lote.csv")));
    f.BtnGravar->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Arquivo gerado com sucesso."));
    EXPECT_TRUE(QFile::exists(pasta_.filePath(QStringLiteral("lote.csv"))));
    // The first save stamped the orders, so the same click now finds nothing to send.
    f.BtnGravar->click();
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Rastreio em Lote"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem Rastreios a serem enviados."));
    // With sent orders included, the stamped ones are written again to the same path.
    f.ChkEnviados->setChecked(true);
    f.BtnGravar->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Arquivo gerado com sucesso."));
    f.BtnLimpar->click();
    EXPECT_TRUE(f.EdArq->text().isEmpty());
}

NVX_INSTANTIATE_DB_TEST(RastreioEVTest);

} // namespace
