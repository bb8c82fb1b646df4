// The exchange run of "Integração com site" driven by its buttons against the FTP
// stand-in: the order files fetched up to the first gap and imported, the catalog,
// stock and status files read back from the server, and a refused upload that keeps
// what it carried and shows no success. Both engines.
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/webshop/registrowebshop.h"
#include "exchange/webshop/tests/linhassite.h"
#include "exchange/webshop/tfrmnarqsite.h"
#include "exchange/webshop/tfrmintsite.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::webshop;
using namespace nvx::testing::site;
using nvx::core::DM;
using nvx::testing::ServidorLocal;

namespace {

const QString kSenhaSite = QStringLiteral("Loja#Ftp-7");
const QString kCpf = QStringLiteral("52998224725");

class TFrmIntSiteTest : public nvx::testing::SistemaTest {
public:
    void SetUp() override
    {
        SistemaTest::SetUp();
        qputenv("NVX_HOME", programa_.path().toLocal8Bit());
        ServidorLocal::preparaRede(programa_.path());
        // Has to match the dirftp of the company row below, since the form's files are looked for
        // in this folder.
        QDir(raiz_.path()).mkpath(QStringLiteral("loja"));
        // snv=6 says that order file 6 was the last one imported, so in these tests the next file
        // is SNV7.TXT.
        exec(QStringLiteral("insert into empresa (filial, snv, userftp, senhaftp, dirftp) values ('001', 6, 'loja', ?, 'loja')"),
             {Segredo::protege(kSenhaSite)});
        exec(QStringLiteral("insert into fpg (codigo, nome, conta) values ('VI', 'Visa', '1.03')"));
        exec(QStringLiteral("insert into livros (nbook, isbn1, title, list, sellpr, moeda, di) "
                            "values ('000001', '9788535902778', 'LIVRO', 30, 30, 'R$', 'N')"));
        // A stock of 8 and a pending update mark: an order for one copy leaves 7 in the exported
        // stock line, and a successful export clears the mark.
        exec(QStringLiteral("insert into estoque (nbook, filial, disp, atualizar) values ('000001', '001', 8, 'S')"));
        exec(QStringLiteral("insert into logsite (dtstatus, stsite, nsite, nped, vendedor, filial) values (?, 99, 500, 1, 'SITE', '001')"),
             {QDateTime(QDate(2026, 3, 1), QTime(8, 0))});
        // Runs between the two inserts on purpose of order: only the row of order 500 gets nf=0,
        // and the row of order 501 below keeps nf null. The expected status file carries just 501.
        exec(QStringLiteral("update logsite set nf=0"));
        exec(QStringLiteral("insert into logsite (dtstatus, stsite, nsite, nped, vendedor, filial) values (?, 2, 501, 2, 'SITE', '001')"),
             {QDateTime(QDate(2026, 3, 1), QTime(8, 0))});
    }
    // The settings and the environment variable outlive a test, as they belong to the process.
    // They are cleared here so the next test does not start with this one's folder.
    void TearDown() override
    {
        installSettings().clear();
        qunsetenv("NVX_HOME");
        SistemaTest::TearDown();
    }
    // The server has to start first, because its port is known only then and goes into the company
    // row. The result is returned so a test can stop with ASSERT_TRUE instead of going on without
    // a server.
    bool servidor(const QString& tls = QStringLiteral("none"))
    {
        const bool ok = ftp_.inicia({QStringLiteral("ftp"), raiz_.path(), QStringLiteral("loja"), kSenhaSite,
                                     QStringLiteral("127.0.0.1"), tls, ServidorLocal::certificados()});
        EXPECT_TRUE(ok) << ftp_.erros().toStdString();
        empresa(QStringLiteral("127.0.0.1:%1").arg(ftp_.porta()));
        return ok;
    }
    // The update goes straight to the database, past the open DM->Empr. Closing and opening it
    // brings the new address in, and the locate puts it back on the row of branch 001.
    void empresa(const QString& host)
    {
        exec(QStringLiteral("update empresa set ftp=?"), {host});
        DM->Empr.close();
        DM->Empr.open();
        DM->Empr.locate(QStringLiteral("FILIAL"), QStringLiteral("001"));
    }
    // Writes into the served folder directly, so a file can be put there whether or not the server
    // is running.
    void noServidor(const QString& nome, const QByteArray& bytes)
    {
        nvx::testing::gravaArquivo(raiz_.path() + QStringLiteral("/loja/") + nome, bytes);
    }
    QStringList doServidor(const QString& padrao)
    {
        return QDir(raiz_.path() + QStringLiteral("/loja")).entryList({padrao}, QDir::Files, QDir::Name);
    }
    QString servidorTexto(const QString& nome)
    {
        return QString::fromLatin1(nvx::testing::leArquivo(raiz_.path() + QStringLiteral("/loja/") + nome));
    }
    // The smallest useful order file: one header, the customer S1, one order of 30 paid by VI, the
    // form inserted in SetUp, and one item. Passing a product that is not in livros makes an order
    // whose item cannot be found.
    static QByteArray pedidos(int nsite, const QString& produto = QStringLiteral("000001"))
    {
        return arquivo({cabecalho(1), cli(QStringLiteral("S1"), QStringLiteral("ANA"), kCpf),
                        ped(nsite, 30, 0, QStringLiteral("VI"), 1, QStringLiteral("AUT1")), itp(produto, 30, 1)});
    }
    int snv() { return conta(QStringLiteral("select snv from empresa")); }
    // Members are destroyed in reverse order, so ftp_ declared last goes before the folders it
    // serves are removed.
    QTemporaryDir programa_, raiz_;
    ServidorLocal ftp_;
};

TEST_P(TFrmIntSiteTest, AWholeRunFetchesUpToTheFirstGapAndSendsEveryFile)
{
    // Both passes share one database and one pair of folders, so the block below puts back
    // whatever the pass before changed. A new piece of state touched by a run needs its reset here
    // too.
    for (const char* tls : {"none", "optional"}) {
        SCOPED_TRACE(tls);
        // Stops the server of the previous pass, since servidor() starts it again with the other
        // TLS mode.
        ftp_.para();
        exec(QStringLiteral("update empresa set snv=6, nvbatual=0"));
        exec(QStringLiteral("delete from ctrped"));
        exec(QStringLiteral("delete from orc"));
        // Without this the second pass would still count the first order's reserve, and the stock
        // line would read 6 instead of 7.
        exec(QStringLiteral("update estoque set reserva=0"));
        // A row with arq filled was already sent; null makes it pending again, so LOG1.TXT has a
        // line in the second pass as well.
        exec(QStringLiteral("update logsite set arq=null"));
        exec(QStringLiteral("update estoque set atualizar='S'"));
        exec(QStringLiteral("update livros set cadlocal='S'"));
        QDir(raiz_.path() + QStringLiteral("/loja")).removeRecursively();
        QDir(raiz_.path()).mkpath(QStringLiteral("loja"));
        ASSERT_TRUE(servidor(QString::fromLatin1(tls)));
        // SNV7 follows the stored 6, and the missing SNV8 is the gap that has to keep SNV9 from
        // being imported.
        noServidor(QStringLiteral("SNV7.TXT"), pedidos(700));
        noServidor(QStringLiteral("SNV9.TXT"), pedidos(900));

        nvx::testing::ScopedUi ui;
        TFrmIntSite f;
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Integração com site"));
        // The label shows the last number of each kind before the run: 6 from empresa.snv, 0 from
        // nvbatual, and 0 for the status file, as no logsite row has arq filled yet.
        EXPECT_EQ(f.UltSincr->text(), QStringLiteral("SNV6.TXT  NVB0.TXT  LOG0.TXT"));
        EXPECT_FALSE(f.NomeArq->isEnabled());
        nvx::testing::click(f, QStringLiteral("BtnOK"));
        EXPECT_TRUE(f.LblOK->isVisibleTo(&f)) << ui.texts().join(QLatin1Char('|')).toStdString();
        // An empty message list matters as much as the label: a run that warned and still showed
        // success would fail here.
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f.Barra1->value(), 11);
        // SNV9 waits for SNV8.
        EXPECT_EQ(snv(), 7);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nsite=700")), 1);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nsite=900")), 0);
        // The catalog, stock and status files on the server, each replaced whole.
        EXPECT_EQ(doServidor(QStringLiteral("NVB*.TXT")), QStringList{QStringLiteral("NVB1.TXT")});
        const QStringList estoque = doServidor(QStringLiteral("EST_*.TXT"));
        // An ASSERT, because first() on an empty list is not valid.
        ASSERT_EQ(estoque.size(), 1);
        EXPECT_EQ(servidorTexto(estoque.first()), QStringLiteral("'000001',7,9788535902778\r\n")) << "8 less the order's reserve";
        // The status line opens with 002, the row's stsite 2 in three digits, and 00000501, its
        // nsite in eight. Then come 24 blanks, and a line of 000 closes the file.
        EXPECT_EQ(servidorTexto(QStringLiteral("LOG1.TXT")),
                  QStringLiteral("00200000501") + QString(24, QLatin1Char(' ')) + QStringLiteral("\r\n000\r\n"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where arq=1")), 1);
        // Sending the stock file sets the marks back to null, so the same products do not go out
        // again in the next run.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where atualizar is not null")), 0);
        EXPECT_EQ(f.UltSincr->text(), QStringLiteral("SNV7.TXT  NVB1.TXT  LOG1.TXT"));
    }
}

// Three runs on the same open form: one with the status upload refused, one with the obstacle
// gone, and one with the server stopped. The form has to be usable again after each failure.
TEST_P(TFrmIntSiteTest, ARefusedUploadKeepsWhatItCarriedAndShowsNoSuccess)
{
    ASSERT_TRUE(servidor());
    // A folder of the status file's name is in the way: the server cannot store it.
    ASSERT_TRUE(QDir(raiz_.path()).mkpath(QStringLiteral("loja/LOG1.TXT")));
    nvx::testing::ScopedUi ui;
    TFrmIntSite f;
    f.show();
    nvx::testing::click(f, QStringLiteral("BtnOK"));
    EXPECT_FALSE(f.LblOK->isVisibleTo(&f));
    // Two messages in this order: the upload names the file that failed, then the run names the
    // step that ended.
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("O arquivo de log LOG1.TXT não subiu. Entrar em contato com o suporte"),
                                      QStringLiteral("Não exportou o arquivo de alterações de Status")}));
    // arq stays null when the upload fails. That keeps the row pending and the number 1 free, so
    // the next run sends the same row under the same name LOG1.TXT.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where arq is not null")), 0);
    EXPECT_TRUE(f.BtnOK->isEnabled());
    EXPECT_TRUE(f.BtnCancelar->isEnabled());

    ASSERT_TRUE(QDir(raiz_.path()).rmdir(QStringLiteral("loja/LOG1.TXT")));
    // Empties the recorded messages, so what is read further on belongs to the coming run alone.
    ui.clearMessages();
    nvx::testing::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(f.LblOK->isVisibleTo(&f)) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(servidorTexto(QStringLiteral("LOG1.TXT")).startsWith(QStringLiteral("00200000501")));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where arq=1")), 1);

    // The server refusing the connection: the run ends at the download.
    ftp_.para();
    ui.clearMessages();
    nvx::testing::click(f, QStringLiteral("BtnOK"));
    EXPECT_FALSE(f.LblOK->isVisibleTo(&f));
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Não fez o download dos arquivos de pedidos"));
}

TEST_P(TFrmIntSiteTest, ALocalFileIsImportedAsTheNextNumberWithoutTheServer)
{
    // The address points to a port where the test starts no server, so an attempt to connect would
    // end in a message. The empty message list further down relies on this.
    empresa(QStringLiteral("127.0.0.1:1"));
    const QString arquivo = programa_.path() + QStringLiteral("/PEDIDOS.TXT");
    nvx::testing::gravaArquivo(arquivo, pedidos(321));
    nvx::testing::ScopedUi ui;
    TFrmIntSite f;
    f.show();
    nvx::testing::click(f, QStringLiteral("RBArq"));
    EXPECT_TRUE(f.NomeArq->isEnabled());
    // The name suggested for a local file is built from the next number: stored 6, so SNV7.TXT in
    // the form's folder.
    EXPECT_EQ(f.NomeArq->text(), f.Pasta + QStringLiteral("SNV7.TXT"));
    f.NomeArq->setText(arquivo);
    nvx::testing::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(f.LblOK->isVisibleTo(&f)) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.texts().isEmpty()) << "no connection was tried";
    EXPECT_EQ(snv(), 7);
    // The order is filed under number 7 although the file is called PEDIDOS.TXT: the number comes
    // from the company's counter and not from the name.
    EXPECT_EQ(conta(QStringLiteral("select narq from ctrped where nsite=321")), 7);
    // A local import sends nothing, so the status rows stay without a file number and the stock
    // mark stays 'S'.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where arq is not null")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where atualizar='S'")), 1);

    nvx::testing::click(f, QStringLiteral("RBFtp"));
    EXPECT_TRUE(f.NomeArq->text().isEmpty());
    EXPECT_FALSE(f.NomeArq->isEnabled());

    // "&Lista Ped" opens the program's list of a file's orders by its name: its file
    // number dialog first, which the clerk leaves here.
    exchange::webshop::registraTelas();
    bool dialogoDoArquivo = false;
    // The handler stands in for the clerk at a modal dialog: it notes the dialog's type and
    // answers with Cancel, so the click returns instead of waiting for input.
    ui.onModal([&](QDialog& d) {
        dialogoDoArquivo = dynamic_cast<exchange::webshop::TFrmNArqSite*>(&d) != nullptr;
        return int(ui::mrCancel);
    });
    nvx::testing::click(f, QStringLiteral("BtnListaPed"));
    EXPECT_TRUE(dialogoDoArquivo);
    core::limpaTelas();
}

TEST_P(TFrmIntSiteTest, AMissingProductEndsTheRunAfterItsBox)
{
    ASSERT_TRUE(servidor());
    // Product 000009 is not in livros yet, so the import of SNV7.TXT has to stop at it.
    noServidor(QStringLiteral("SNV7.TXT"), pedidos(700, QStringLiteral("000009")));
    exec(QStringLiteral("insert into base (codigo) values ('3088')"));
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('S1', 'C', 'ANA')"));
    nvx::testing::ScopedUi ui;
    TFrmIntSite f;
    f.show();
    nvx::testing::click(f, QStringLiteral("BtnOK"));
    EXPECT_FALSE(f.LblOK->isVisibleTo(&f));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages().front().caption, QStringLiteral("Integração de Pedidos do Site"));
    // The counter stays at 6 after the failed import, which is why the second click takes up
    // SNV7.TXT again once the product exists.
    EXPECT_EQ(snv(), 6);
    EXPECT_TRUE(f.BtnOK->isEnabled());

    // With the product the distributor's run imports the file and makes no stock file.
    exec(QStringLiteral("insert into livros (nbook, title, sellpr) values ('000009', 'OUTRO', 30)"));
    ui.clearMessages();
    nvx::testing::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(f.LblOK->isVisibleTo(&f)) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(snv(), 7);
    EXPECT_TRUE(doServidor(QStringLiteral("EST_*.TXT")).isEmpty());
}

} // namespace

// Google Test runs no TEST_P without an instantiation, so this line is what makes the tests above
// run for the database engines.
NVX_INSTANTIATE_DB_TEST(TFrmIntSiteTest);
