// The export routine screen driven by its buttons on the real schema: the main
// window's commands opening it, the file saved without or through the save dialog,
// an earlier file kept, the e-mail of each routine through a local SMTP sink and the
// data-change file uploaded to a local FTP stand-in.
#include "core/forms/telas.h"
#include "core/principal/comandostelas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/catalog_data/exportacaocatalogo.h"
#include "exchange/exportacaodados.h"
#include "mail/registromail.h"
#include "mail/tests/leiautes.h"
#include "mail/tfrmrotemail.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::mail::ParametrosRotEmail;
using nvx::mail::TFrmRotEmail;
using nvx::testing::ScopedUi;
using nvx::testing::ServidorLocal;

namespace {

// Used on both sides of a login: SetUp stores it sealed in EMPRESA.SENHA, while the local servers
// get it in clear, so a sending or an upload succeeds only if the form unseals the stored value.
const QString kSenhaRot = QStringLiteral("Smtp#Senha-7");

// Each test runs on its own temporary folders. SetUp saves the three global paths and codes that
// it replaces and TearDown puts them back, since core::principal() outlives the test.
class TFrmRotEmailTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        ServidorLocal::preparaRede(pasta_.path());
        // The old values are read before they are overwritten below; swapping these steps would
        // make TearDown restore the temporary paths.
        dirdados_ = core::principal().Dirdados;
        dirbase_ = core::principal().DirBase;
        // The trailing slash matters: prog() appends its argument directly, so "EXP" must follow a
        // separator.
        core::principal().Dirdados = pasta_.path() + QStringLiteral("/prog/");
        core::principal().DirBase = pasta_.path() + QStringLiteral("/servidor/dados/");
        QDir().mkpath(core::principal().Dirdados);
        QDir().mkpath(core::principal().DirBase);
        // The program folder, where the data-change file's exchange folder lives.
        qputenv("NVX_HOME", core::principal().Dirdados.toUtf8());
        filial_ = core::principal().vFilial;
        // Branch 001 and order 77 show up in the expected file names: "T" + "001" + "77" gives
        // T00177.TXT, and likewise P00177.TXT, E00177.TXT and EST001.TXT.
        core::principal().vFilial = QStringLiteral("001");
        core::contexto().vNPED = 77;
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        // PORTASMTP stays 0 until sink() knows the real port. NVBATUAL 4 makes the next
        // data-change file number 5, hence NVB5.TXT in the tests of code 5.
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, EMAIL, SERVIDOR, USERID, SENHA, PORTASMTP, NVBATUAL) "
                            "VALUES ('001', 'Livraria', 'loja@livraria.com.br', 'localhost', 'loja@livraria.com.br', ?, "
                            "0, 4)"),
             {Segredo::protege(kSenhaRot)});
        exec(QStringLiteral("DELETE FROM US"));
        // With a blank user EMAIL, TFrmEmail::ContaEnvio falls back to the company row, the one
        // that holds the server and the sealed password.
        exec(QStringLiteral("INSERT INTO US (NOME, EMAIL) VALUES ('MARIA', '')"));
        // The four branches cover the recipient rules of the stock e-mail: 001 is the sending
        // branch, 002 has blanks around its address, 003 has no address and 004 is plain. The
        // expected list is therefore loja2 and loja4, trimmed.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, EMAIL) VALUES ('001', 'X', 'LOJA 1', "
                            "'loja1@livraria.com.br'), ('002', 'X', 'LOJA 2', ' loja2@livraria.com.br '), "
                            "('003', 'X', 'LOJA 3', ''), ('004', 'X', 'LOJA 4', 'loja4@livraria.com.br')"));
        // The rows above were written by direct SQL, so the open data sets must be read again to
        // see them.
        recarrega();
        // One item of 2 units, list price 50.00 and net price 45.00; TransferenciaGeradaECopiada
        // finds these figures in the generated file as 2, 5000 and 4500.
        DM->AuxPed.createDataSet();
        DM->AuxPed.append();
        DM->AuxPed[QStringLiteral("NBOOK")] = QStringLiteral("000010");
        DM->AuxPed[QStringLiteral("QTDE")] = 2;
        DM->AuxPed[QStringLiteral("PRLISTA")] = 50.0;
        DM->AuxPed[QStringLiteral("PRUNIT")] = 45.0;
        DM->AuxPed.post();
    }
    void TearDown() override
    {
        // The factories set by the tests capture local variables by reference, so one left in
        // place would point at dead variables in the next test.
        exchange::fabricaExportacaoDados() = nullptr;
        qunsetenv("NVX_HOME");
        core::principal().Dirdados = dirdados_;
        core::principal().DirBase = dirbase_;
        core::principal().vFilial = filial_;
        core::contexto().vNPED = 0;
        core::limpaTelas();
        SistemaTest::TearDown();
    }
    // Closes and reopens the company and user data sets. Call it after any exec() that changes
    // EMPRESA or US, or the form goes on working with the rows read earlier.
    void recarrega()
    {
        for (db::DataSet* t : {static_cast<db::DataSet*>(&DM->Empr), static_cast<db::DataSet*>(&DM->US)}) {
            t->close();
            t->open();
        }
    }
    QString prog(const QString& resto) const { return core::principal().Dirdados + resto; }
    // Adds one sale dated today at 09:00. The day comes from the database server, as the routine's
    // period does, so a workstation on another date cannot push the sale out of the period.
    void venda()
    {
        const QDate hoje = conn().scalar(conn().dialect().serverNowQuery()).toDateTime().date();
        exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, es, dtped, vlped) values (10, '2', '000001', 'C', "
                            "'S', ?, 10)"),
             {QDateTime(hoje, QTime(9, 0))});
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prunit, vlvenda) values (10, '000010', 1, 10, 10)"));
    }
    // Starts the mail server first, because its port is known only then, and next writes that port
    // into EMPRESA and reloads the row. The result is returned so that the caller can stop the
    // test with ASSERT_TRUE.
    bool sink()
    {
        const bool ok = smtp_.inicia({QStringLiteral("smtp"), QStringLiteral("starttls"), ServidorLocal::certificados(),
                                      saida_.path(), QStringLiteral("loja@livraria.com.br"), kSenhaRot,
                                      QStringLiteral("server")});
        EXPECT_TRUE(ok) << smtp_.erros().toStdString();
        exec(QStringLiteral("UPDATE EMPRESA SET PORTASMTP = ?"), {smtp_.porta()});
        recarrega();
        return ok;
    }
    // Has the helper script turn the n-th stored message into JSON; numbering starts at 1. If the
    // script fails or prints no valid JSON, the result is an empty object and the caller's
    // comparisons fail instead of crashing.
    QJsonObject recebida(int n)
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {ServidorLocal::script(), QStringLiteral("parse"),
                 saida_.path() + QLatin1Char('/') + QString::number(n) + QStringLiteral(".eml")});
        p.waitForFinished(10000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // Counts the messages stored in the output folder, which lets a test show that a refused
    // sending left none behind.
    int enviadas() const { return int(QDir(saida_.path()).entryList({QStringLiteral("*.eml")}).size()); }

    // Members are destroyed in reverse order, so smtp_ goes before the folder it writes its
    // messages to.
    QTemporaryDir pasta_, saida_;
    ServidorLocal smtp_;
    QString dirdados_, dirbase_, filial_;
};

// The main window's commands open the routine by its registered name, with its code
// and caption; the period comes from the server's date.
TEST_P(TFrmRotEmailTest, ComandosAbremARotinaRegistrada)
{
    // The opener finds the form by name, so the registration has to come before the first
    // abreTela.
    mail::registraTelas();
    ASSERT_TRUE(core::telaRegistrada(QStringLiteral("AbreRotEmail")));
    const QDate hoje = conn().scalar(conn().dialect().serverNowQuery()).toDateTime().date();
    ScopedUi ui;
    QStringList vistos;
    // The callback plays the user while the form is open inside abreTela. It copies the texts out
    // because the form cannot be relied on once that call returns; mrCancel closes it.
    ui.onModal([&](QDialog& f) {
        vistos << nvx::testing::text(f, QStringLiteral("LblProcesso")) << nvx::testing::text(f, QStringLiteral("NomeArq"))
               << nvx::testing::text(f, QStringLiteral("EdtInicio")) << nvx::testing::text(f, QStringLiteral("EdtFim"));
        EXPECT_TRUE(nvx::testing::child<QLineEdit>(f, QStringLiteral("EdtFim")).isVisible());
        return int(ui::mrCancel);
    });
    // The preset is built from the command name and the server's day. The start of the period is
    // 30 days back: with 31/03/24 as today it would read 01/03/24. The file name still shows its
    // date mask because nothing has been generated.
    core::abreTela(core::presetDoComando(QStringLiteral("MnuExpVCXClick"), QStringLiteral("aExpCgr_nvcash"), hoje),
                   QStringLiteral("aExpCgr_nvcash"));
    EXPECT_EQ(vistos, (QStringList{u8("Vendas Cupom Fiscal (NVCASH)"), QStringLiteral("VCXddmmaa.TXT"),
                                   hoje.addDays(-30).toString(QStringLiteral("dd/MM/yy")),
                                   hoje.toString(QStringLiteral("dd/MM/yy"))}));
    // SetUp does not create EXP, so opening the form did, even though it was then cancelled.
    EXPECT_TRUE(QDir(prog(QStringLiteral("EXP"))).exists());

    // An opener by name hands its parameters as presets: the event of code 5.
    ui.onModal([&](QDialog& f) {
        vistos = QStringList{nvx::testing::text(f, QStringLiteral("LblProcesso")), f.windowTitle()};
        return int(ui::mrCancel);
    });
    // The event name replaces the process label, and the title reads "Exportação de Dados" with a
    // capital D, unlike the Caption handed over here.
    core::abreTela({QStringLiteral("AbreRotEmail"),
                    {{{}, QStringLiteral("Tipo"), 5},
                     {{}, QStringLiteral("Caption"), u8("Exportação de dados")},
                     {{}, QStringLiteral("eventoNome"), QStringLiteral("CONGRESSO DE LETRAS")}}},
                   QStringLiteral("MnuVdCgr"));
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("CONGRESSO DE LETRAS"), u8("Exportação de Dados")}));
}

// Code 3, opened by its registered name with no parameters, saves without a dialog
// into its folder; the period is hidden.
TEST_P(TFrmRotEmailTest, EstoqueGravaSemDialogoNaPastaDaRotina)
{
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000010', '001', 4)"));
    mail::registraTelas();
    ScopedUi ui;
    // Set inside the callback and checked after it: without this flag the test would pass over the
    // callback's expectations if the form never opened.
    bool aberta = false;
    ui.onModal([&aberta](QDialog& d) {
        // A cast to a reference throws std::bad_cast if another form was opened, so the test
        // cannot go on with the wrong type.
        auto& f = dynamic_cast<TFrmRotEmail&>(d);
        aberta = true;
        EXPECT_EQ(f.Tipo, 3);
        EXPECT_EQ(f.LblProcesso->text(), u8("Exportação de estoque"));
        // isVisibleTo asks whether the field would show together with its form, so the answer
        // depends on the field's own hiding and not on the window being on screen.
        EXPECT_FALSE(f.EdtInicio->isVisibleTo(&f));
        EXPECT_EQ(f.NomeArq->text(), QStringLiteral("EST001.TXT"));
        nvx::testing::click(f, QStringLiteral("BtnDisk"));
        return int(ui::mrCancel);
    });
    core::abreTela({QStringLiteral("AbreRotEmail"),
                    {{{}, QStringLiteral("Tipo"), 3}, {{}, QStringLiteral("Caption"), u8("Exportação de estoque")}}},
                   QString());
    EXPECT_TRUE(aberta);
    // Must stop here when the list is empty, since entry 0 is read next. The single entry is the
    // form itself, which proves that neither a save dialog nor a message came up.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, QStringLiteral("modal"));
    // The stock row inserted above, with 4 available, comes out as one comma-separated line; the
    // columns not filled by the insert appear as 0 or as an empty quoted text.
    EXPECT_EQ(nvx::testing::leArquivo(prog(QStringLiteral("INTSITE/EST001.TXT"))),
              QByteArray("'000010','001',4,0,0,0,0,0,0,'',''\r\n"));
}

// Code 7 is never mailed; codes 4 and 5 need the event's address before anything is
// generated; a period the wrong way round is refused before any query.
TEST_P(TFrmRotEmailTest, RecusasAntesDeGerar)
{
    ScopedUi ui;
    TFrmRotEmail vcx(7, QStringLiteral("NVCASH"));
    nvx::testing::click(vcx, QStringLiteral("BtnEmail"));
    // The address is two blanks rather than empty, so this also checks that blanks alone do not
    // count as an address.
    for (int tipo : {4, 5}) {
        TFrmRotEmail f(tipo, QStringLiteral("Evento"), ParametrosRotEmail{{}, {}, {}, 0, QStringLiteral("CONGRESSO"), QStringLiteral("  ")});
        nvx::testing::click(f, QStringLiteral("BtnEmail"));
    }
    TFrmRotEmail vd(0, QStringLiteral("Vendas em congresso"));
    // 31/03/24 to 01/03/24 runs backwards by 30 days.
    nvx::testing::setText(vd, QStringLiteral("EdtInicio"), QStringLiteral("31/03/24"));
    nvx::testing::setText(vd, QStringLiteral("EdtFim"), QStringLiteral("01/03/24"));
    nvx::testing::click(vd, QStringLiteral("BtnDisk"));
    // The whole list is compared, in the order of the clicks: one refusal for code 7, one each for
    // codes 4 and 5, and one for the period. An extra message would fail the test too.
    EXPECT_EQ(ui.texts(), (QStringList{u8("Envio de email não disponível para NVCASH"),
                                       u8("Cadastre um email válido no congresso antes de continuar"),
                                       u8("Cadastre um email válido no congresso antes de continuar"),
                                       u8("A data inicial é posterior à final.")}));
    EXPECT_TRUE(QDir(prog(QStringLiteral("EXPESTCRG"))).isEmpty());
}

// "&Anteriores" picks an earlier file: "&Gravar" copies that file under its own name,
// without generating anything; a destination that cannot take it is reported.
TEST_P(TFrmRotEmailTest, ArquivoAnteriorMantemONomeEFalhaDeGravacaoEAvisada)
{
    // The file must be on disk before BtnArq opens the list, and its text is one that a generation
    // would not produce, so the copy below can be told from a new file.
    ASSERT_TRUE(nvx::testing::gravaArquivo(prog(QStringLiteral("EXPVNDCG/VD010324.TXT")), "VD antigo\r\n"));
    ScopedUi ui;
    TFrmRotEmail f(0, QStringLiteral("Vendas em congresso"));
    // Picks the first row of the list; it is the only file placed in that folder, so the choice
    // does not depend on sorting.
    ui.onModal([](QDialog& d) {
        nvx::testing::child<QListWidget>(d, QStringLiteral("FLBox")).setCurrentRow(0);
        nvx::testing::click(d, QStringLiteral("BtOk"));
        return -1;
    });
    nvx::testing::click(f, QStringLiteral("BtnArq"));
    EXPECT_EQ(f.NomeArq->text(), QStringLiteral("VD010324.TXT"));
    const QString destino = pasta_.path() + QStringLiteral("/pendrive/VD010324.TXT");
    QDir().mkpath(pasta_.path() + QStringLiteral("/pendrive"));
    // The answer is queued before the click, because the click opens the save dialog and returns
    // only when the dialog is done.
    ui.answerFile(destino);
    nvx::testing::click(f, QStringLiteral("BtnDisk"));
    // Saving leaves the earlier file selected: the name has not turned back into the one of a new
    // export.
    EXPECT_EQ(f.NomeArq->text(), QStringLiteral("VD010324.TXT"));
    EXPECT_EQ(nvx::testing::leArquivo(destino), QByteArray("VD antigo\r\n"));
    // The last recorded entry is the save dialog, and its text is the proposed path: the folder of
    // the routine with the name of the chosen file.
    ASSERT_EQ(ui.messages().back().kind, QStringLiteral("save"));
    EXPECT_TRUE(ui.messages().back().text.endsWith(QStringLiteral("/EXPVNDCG/VD010324.TXT")));

    // Nothing can be created under /proc, even by root, so this destination fails whatever the
    // rights of the user running the tests.
    ui.answerFile(QStringLiteral("/proc/nao/existe/VD.TXT"));
    nvx::testing::click(f, QStringLiteral("BtnDisk"));
    // Only the beginning is compared, since the reason after the colon comes from the system.
    EXPECT_TRUE(ui.lastText().startsWith(u8("Não foi possível gravar o arquivo em /proc/nao/existe/VD.TXT: ")))
        << ui.lastText().toStdString();
}

// The transfer file saved through the dialog: generated first, then copied.
TEST_P(TFrmRotEmailTest, TransferenciaGeradaECopiada)
{
    ScopedUi ui;
    // The parameters reach the file's first line: the total of 90.00, which is 2 units at 45.00,
    // is written as 9000 and followed directly by 55, then by 1.
    TFrmRotEmail f(2, u8("Transferência de Saída"), ParametrosRotEmail{QStringLiteral("002"), QStringLiteral("55"), QStringLiteral("1"), 90});
    EXPECT_EQ(f.NomeArq->text(), QStringLiteral("T00177.TXT"));
    const QString destino = pasta_.path() + QStringLiteral("/T.TXT");
    ui.answerFile(destino);
    nvx::testing::click(f, QStringLiteral("BtnDisk"));
    // Two lines that each end in CR LF split into three parts, the last one empty; a missing final
    // line end would give two.
    const QStringList l = QString::fromLatin1(nvx::testing::leArquivo(destino)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 3);
    // Only the first 27 characters are fixed by this test's data; the rest of the line is left
    // unchecked.
    EXPECT_EQ(l[0].left(27), QStringLiteral("T00177         900055    1 "));
    // Quantity 2, then the prices 50.00 and 45.00 as whole numbers of hundredths.
    EXPECT_EQ(l[1], QStringLiteral("000010   2    5000    4500"));
    // A successful copy is silent: the dialog was the only thing the user saw.
    EXPECT_TRUE(ui.texts().isEmpty());
}

// A data-change export of the tests: writes the file the routine expects and records
// whether it was confirmed.
struct ExportacaoDadosFalsa : exchange::ExportacaoDados {
    QString arquivo;
    // Points at a variable of the test, because the export object belongs to whoever called the
    // factory and may be gone when the test looks at the result.
    bool* confirmada;
    ExportacaoDadosFalsa(QString a, bool* c) : arquivo(std::move(a)), confirmada(c) {}
    // Returns whether the file could be written, and also checks that the routine asks for type 1.
    bool CriaArqExpDados(int tipo) override
    {
        EXPECT_EQ(tipo, 1);
        return nvx::testing::gravaArquivo(arquivo, "CAT;1\r\n");
    }
    // The confirmation step. It only raises the flag, so a test can tell a file that was merely
    // generated from one that was delivered.
    void GravaExpDados() override { *confirmada = true; }
};

// The e-mail of each routine through the account's server, asked for STARTTLS: its
// recipients, subject, body and file; the form closes after a sending and stays open
// after a refusal.
TEST_P(TFrmRotEmailTest, EmailDeCadaRotina)
{
    // Without a running server each case below would fail for the same reason, so the test stops
    // here.
    ASSERT_TRUE(sink());
    venda();
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000010', '001', 4)"));
    ScopedUi ui;
    // One row per routine code: the parameters given to the form, then the recipients, subject,
    // start of the body and attachment name expected in the received message.
    struct Caso {
        int tipo;
        ParametrosRotEmail p;
        QString para, assunto, corpo, anexo;
    };
    const QDate hoje = conn().scalar(conn().dialect().serverNowQuery()).toDateTime().date();
    // The expected name follows the server's day as ddMMyy: 1 March 2024 would give VD010324.TXT.
    const QString vd = QStringLiteral("VD") + hoje.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".TXT");
    const std::vector<Caso> casos = {
        {0, {}, QStringLiteral("loja@livraria.com.br"), QStringLiteral("Exp para Congr/Evento: - ") + vd,
         QStringLiteral("Salvar anexo na pasta do programa e entrar em Congr/Eventos / Importacao de Vendas"), vd},
        {2, {QStringLiteral("002")}, QStringLiteral("loja2@livraria.com.br"), QStringLiteral("Transferencia: - T00177.TXT"),
         QStringLiteral("Salvar anexo na pasta do programa e entrar em Adm/Financeiro/Transf. Filiais/Importacao"),
         QStringLiteral("T00177.TXT")},
        {6, {QStringLiteral("004")}, QStringLiteral("loja4@livraria.com.br"), QStringLiteral("Pedido de Filial: - P00177.TXT"),
         QStringLiteral("Salvar anexo na pasta do programa e entrar em Adm/Financeiro/Transf. Filiais/Importacao"),
         QStringLiteral("P00177.TXT")},
        {3, {}, QStringLiteral("loja2@livraria.com.br, loja4@livraria.com.br"), u8("Posição de Estoque - Loja 001"),
         u8("Posição Estoque: ") + hoje.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  "), QStringLiteral("EST001.TXT")},
        {4, {{}, QStringLiteral("55"), QStringLiteral("1"), 10, QStringLiteral("CONGRESSO"), QStringLiteral("evento@congresso.org")},
         QStringLiteral("evento@congresso.org"), QStringLiteral("Exp para Congr/Evento: - E00177.TXT"),
         QStringLiteral("Salvar anexo na pasta do programa e entrar em Congr/Eventos / Importacao de Estoque"),
         QStringLiteral("E00177.TXT")},
    };
    // Goes up once per accepted message and so names the .eml file to read. A refused sending must
    // not advance it.
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // A new form for each case, because a successful sending ends the form with mrOk.
        TFrmRotEmail f(c.tipo, QStringLiteral("Rotina"), c.p);
        nvx::testing::click(f, QStringLiteral("BtnEmail"));
        // An assertion that stops the test: after a failed sending there is no message n to read
        // and the later numbers would no longer match.
        ASSERT_EQ(ui.lastText(), QStringLiteral("E-mail enviado com sucesso"));
        EXPECT_EQ(f.modalResult(), ui::mrOk);
        const QJsonObject m = recebida(++n);
        const QJsonObject h = m[QStringLiteral("headers")].toObject();
        EXPECT_EQ(h[QStringLiteral("From")].toString(), QStringLiteral("loja@livraria.com.br"));
        EXPECT_EQ(h[QStringLiteral("To")].toString(), c.para);
        EXPECT_EQ(h[QStringLiteral("Subject")].toString(), c.assunto);
        // Only the start of the body is compared, so text added after the instructions does not
        // matter.
        EXPECT_TRUE(m[QStringLiteral("body")].toString().startsWith(c.corpo)) << m[QStringLiteral("body")].toString().toStdString();
        const QJsonArray anexos = m[QStringLiteral("attachments")].toArray();
        ASSERT_EQ(anexos.size(), 1);
        EXPECT_EQ(anexos[0].toObject()[QStringLiteral("name")].toString(), c.anexo);
        // JSON cannot carry raw bytes, so the attachment arrives in base64 and is decoded before
        // being compared byte for byte with the file the form generated.
        const QByteArray dados = QByteArray::fromBase64(anexos[0].toObject()[QStringLiteral("data")].toString().toLatin1());
        EXPECT_EQ(dados, nvx::testing::leArquivo(f.arquivo()));
    }

    // Code 5: the data-change file, confirmed, then sent from the shared exchange folder.
    bool confirmada = false;
    // Replaces the writer with the fake before the form is used. It captures by reference, so it
    // must not outlive this test; TearDown clears it.
    exchange::fabricaExportacaoDados() = [&] {
        return std::make_unique<ExportacaoDadosFalsa>(prog(QStringLiteral("INTSITE/NVB5.TXT")), &confirmada);
    };
    {
        TFrmRotEmail f(5, QStringLiteral("Dados"), {{}, {}, {}, 0, QStringLiteral("CONGRESSO"), QStringLiteral("evento@congresso.org")});
        nvx::testing::click(f, QStringLiteral("BtnEmail"));
        EXPECT_TRUE(confirmada);
        ASSERT_EQ(ui.lastText(), QStringLiteral("E-mail enviado com sucesso"));
        const QJsonObject m = recebida(++n);
        EXPECT_EQ(m[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString(), u8("Atualização de dados - NVB5.TXT"));
        EXPECT_EQ(m[QStringLiteral("headers")].toObject()[QStringLiteral("To")].toString(), QStringLiteral("evento@congresso.org"));
        EXPECT_TRUE(m[QStringLiteral("body")].toString().startsWith(
            QStringLiteral("Salvar anexo na pasta do programa e entrar em Importacao de Dados")));
        const QJsonArray anexos = m[QStringLiteral("attachments")].toArray();
        ASSERT_EQ(anexos.size(), 1);
        EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject()[QStringLiteral("data")].toString().toLatin1()),
                  QByteArray("CAT;1\r\n"));
    }

    // No recipient, and a recipient the server refuses: the form stays open.
    exec(QStringLiteral("update cliforn set email = '' where tipo = 'X' and codigo <> '001'"));
    // With the other branches' addresses blanked, only the sending branch still has one, and it is
    // not a recipient of its own stock file.
    TFrmRotEmail est(3, QStringLiteral("Estoque"));
    nvx::testing::click(est, QStringLiteral("BtnEmail"));
    EXPECT_EQ(ui.lastText(), u8("Não há endereço de destinátário para esta operação. Verifique os cadastros."));
    // This address passes the form's own check and is turned down by the server, so the failure
    // comes after the connection and gets the general sending message.
    TFrmRotEmail ev(4, QStringLiteral("Evento"), {{}, {}, {}, 0, QStringLiteral("C"), QStringLiteral("recusado@congresso.org")});
    nvx::testing::click(ev, QStringLiteral("BtnEmail"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Ocorreram problemas no envio do E-mail"));
    // mrNone means that the form was not closed, so the user can correct the data and try again.
    EXPECT_EQ(ev.modalResult(), ui::mrNone);
    // Five cases from the list plus the one of code 5; the two failures above stored nothing.
    EXPECT_EQ(enviadas(), 6);
}

// Code 5: without branch synchronisation the file is confirmed at once; with it, only
// once the FTP server has it, and not when the upload fails.
TEST_P(TFrmRotEmailTest, DadosConfirmadosSoDepoisDeSubir)
{
    // The exchange folder under the program folder, on either engine.
    const QString intsite = prog(QStringLiteral("INTSITE/NVB5.TXT"));
    bool confirmada = false;
    exchange::fabricaExportacaoDados() = [&] { return std::make_unique<ExportacaoDadosFalsa>(intsite, &confirmada); };
    // A starting condition: SINCFTP has no rows yet, so the first half runs without an upload.
    EXPECT_FALSE(exchange::TemSinc(conn()));
    ScopedUi ui;
    {
        // No event address is given: saving to disk does not need one, unlike the e-mail.
        TFrmRotEmail f(5, QStringLiteral("Dados"), {{}, {}, {}, 0, QStringLiteral("CONGRESSO"), {}});
        EXPECT_EQ(f.windowTitle(), u8("Exportação de Dados"));
        EXPECT_EQ(f.LblProcesso->text(), QStringLiteral("CONGRESSO"));
        EXPECT_EQ(f.NomeArq->text(), QStringLiteral("NVB5.TXT"));
        nvx::testing::click(f, QStringLiteral("BtnDisk"));
        EXPECT_TRUE(confirmada);
        EXPECT_EQ(ui.lastText(), QStringLiteral("O arquivo de dados NVB5.TXT gravado!"));
        // The flag drops once the file is delivered; after the failed upload further down it is
        // still true.
        EXPECT_FALSE(f.GeraPrimeiro);
    }

    // One row in SINCFTP is enough to switch synchronisation on, and with it the upload.
    exec(QStringLiteral("insert into sincftp (filial) values ('002')"));
    EXPECT_TRUE(exchange::TemSinc(conn()));
    QTemporaryDir raiz;
    // Only "sinc" exists on the server, so the DIRFTP set below, "naoexiste", fails when the form
    // uses it.
    QDir(raiz.path()).mkpath(QStringLiteral("sinc"));
    ServidorLocal ftp;
    ASSERT_TRUE(ftp.inicia({QStringLiteral("ftp"), raiz.path(), QStringLiteral("loja"), kSenhaRot,
                            QStringLiteral("127.0.0.1"), QStringLiteral("none"), ServidorLocal::certificados()}))
        << ftp.erros().toStdString();
    // The port travels inside the FTP field as host:port, and the password is stored sealed, as
    // for the mail account.
    exec(QStringLiteral("UPDATE EMPRESA SET FTP = ?, USERFTP = 'loja', SENHAFTP = ?, DIRFTP = 'naoexiste'"),
         {QStringLiteral("127.0.0.1:%1").arg(ftp.porta()), Segredo::protege(kSenhaRot)});
    recarrega();
    // The first half left the flag true and a message recorded; both are reset so that what
    // follows can only come from the upload.
    confirmada = false;
    ui.clearMessages();
    {
        TFrmRotEmail f(5, QStringLiteral("Dados"));
        nvx::testing::click(f, QStringLiteral("BtnDisk"));
        EXPECT_FALSE(confirmada) << "a failed upload is not confirmed";
        EXPECT_TRUE(f.GeraPrimeiro);
        // Exactly one message: the form adds none of its own when the connection part has already
        // told the user.
        EXPECT_EQ(ui.texts().size(), 1) << "the connection's own message";
    }
    exec(QStringLiteral("UPDATE EMPRESA SET DIRFTP = 'sinc'"));
    recarrega();
    // The server cannot store it (a folder of that name is in the way): not confirmed.
    ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("sinc/NVB5.TXT")));
    {
        // The folder change works now and storing the file is what fails, which brings the form's
        // own message instead of the connection's.
        TFrmRotEmail f(5, QStringLiteral("Dados"));
        nvx::testing::click(f, QStringLiteral("BtnDisk"));
        EXPECT_FALSE(confirmada);
        EXPECT_EQ(ui.lastText(), u8("O arquivo de dados NVB5.TXT não subiu. Entrar em contato com o suporte"));
    }
    // rmdir removes only an empty folder, so this also shows that nothing was stored inside it.
    // The same steps then succeed below.
    ASSERT_TRUE(QDir(raiz.path()).rmdir(QStringLiteral("sinc/NVB5.TXT")));
    {
        TFrmRotEmail f(5, QStringLiteral("Dados"));
        nvx::testing::click(f, QStringLiteral("BtnDisk"));
        EXPECT_TRUE(confirmada);
        EXPECT_EQ(ui.lastText(), QStringLiteral("O arquivo de dados NVB5.TXT gravado!"));
        // Confirmation alone is not enough: the bytes on the server must be those the fake wrote.
        EXPECT_EQ(nvx::testing::leArquivo(raiz.path() + QStringLiteral("/sinc/NVB5.TXT")), QByteArray("CAT;1\r\n"));
    }
}

// Code 5 with the program's own writer: the file it saves is the one the routine
// records, and the delivery clears the mark and moves the number.
TEST_P(TFrmRotEmailTest, DadosDoEscritorRealGravados)
{
    // Puts the real writer where the other tests put the fake; TearDown empties the factory again.
    exchange::catalog_data::registraExportacaoCatalogo();
    // CADLOCAL 'S' marks this book as changed. The delivery must clear it, or the book would still
    // count as pending.
    exec(QStringLiteral("insert into livros (nbook, author, title, list, sellpr, moeda, di, cadlocal) "
                        "values ('000010', 'ASSIS', 'DOM CASMURRO', 45.9, 45.9, 'R$', 'N', 'S')"));
    ScopedUi ui;
    {
        TFrmRotEmail f(5, QStringLiteral("Dados"), {{}, {}, {}, 0, QStringLiteral("CONGRESSO"), {}});
        nvx::testing::click(f, QStringLiteral("BtnDisk"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("O arquivo de dados NVB5.TXT gravado!"));
    }
    EXPECT_TRUE(QFile::exists(prog(QStringLiteral("INTSITE/NVB5.TXT"))));
    // SetUp stored 4, and the delivered file carries number 5 in its name, so the stored number
    // now equals that of the last file.
    EXPECT_EQ(scalar(QStringLiteral("select nvbatual from empresa")).toInt(), 5);
    // The mark is cleared to null, not to another letter.
    EXPECT_TRUE(scalar(QStringLiteral("select cadlocal from livros where nbook='000010'")).isNull());
}

} // namespace

// The cases above are parameterised and run only through this instantiation, which supplies the
// database they work on.
NVX_INSTANTIATE_DB_TEST(TFrmRotEmailTest);
