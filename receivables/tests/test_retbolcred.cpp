// The return screen and the application of return files on both engines: files built
// from the banks' position tables, the titles written off, released and registered
// with their cash rows, the refusals leaving every table as it was, the same file
// twice, a failure half-way, and two workstations at once.
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/registroreceivables.h"
#include "receivables/retornos/aplicacaoretorno.h"
#include "receivables/retornos/leitoresretorno.h"
#include "receivables/tests/geradorretorno.h"
#include "receivables/tfrmretbolcred.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using nvx::u8;
using nvx::receivables::TFrmRetBolCred;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace ger = nvx::testing::retorno;
namespace rcv = nvx::receivables;

namespace {

// Shared ground for the return tests. A test plants boletos with titulo(), builds a bank file from
// linha() entries and arquivo400() or arquivo240(), then runs it through the screen with grava()
// and roda(), or straight through the application classes with contexto(). The outcome is read
// back with movfin(), caixa(), historico() and tabelas(). RetNumeroBancoTest adds more settings
// and customers on top.
class RetBolCredTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // A fatal failure inside SetUp makes gtest skip the test body while TearDown still runs,
        // so no test goes on without a folder for its files.
        ASSERT_TRUE(pasta_.isValid());
        // The cash rows booked through the screen are later looked up under this number;
        // contexto() carries the same "03" for the tests that bypass the screen.
        nvx::core::principal().vNCaixa = QStringLiteral("03");
        // BASE is emptied first so that the row with PARC_UNICA off is the one in force. titulo()
        // puts its boletos on order 501, and with the option on, one payment could cancel its
        // neighbours. The single-payment test turns the rule on through the context instead.
        exec(QStringLiteral("DELETE FROM BASE"));
        exec(QStringLiteral("INSERT INTO BASE (CODIGO, PARC_UNICA) VALUES ('3001', ?)"), {false});
        // Five settings belong to branch 001 and one to branch 002. The screen test counts five
        // entries in the list, so a row added here for branch 001 changes that count and the
        // position it checks.
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CONVENIO, SEQ) VALUES "
                            "('479/01', '001', 'BOSTON', '1234', '11111', '', 0), "
                            "('001/17', '001', 'BRASIL', '1234', '22222', '1234567', 0), "
                            "('356/20', '001', 'REAL', '1234', '33333', '', 0), "
                            "('409/01', '001', 'UNIBANCO', '1234', '44444', '', 0), "
                            "('237/09', '001', 'BRADESCO', '1234', '55555', '', 0), "
                            "('001/18', '002', 'OUTRA FILIAL', '1234', '66666', '', 0)"));
    }
    void TearDown() override
    {
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
    }
    // Plants one open boleto and returns its NREG. Face value and payment value start equal, as do
    // due date and payment date, while REM_BANCO starts true and RET starts at 1, so a change made
    // by a return shows against these. An empty `banco` is stored as NULL, a title with no bank
    // yet.
    qint64 titulo(const char* ndocto, const char* banco, double valor, const char* vencto = "2024-07-10",
                  const char* extra = "")
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLVENCTO, VLPGTO, "
                            "DTVENCTO, DTPGTO, DTLCTO, NDOCTO, BANCO, REM_BANCO, DESCRICAO, RET) VALUES ('C', '100001', "
                            "'001', 501, '1', 'BR', 'N', 'C', ?, ?, ?, ?, '2024-06-10', ?, ?, ?, 'VENDA', 1)"),
             {valor, valor, QString::fromLatin1(vencto), QString::fromLatin1(vencto), QString::fromLatin1(ndocto),
              *banco ? QVariant(QString::fromLatin1(banco)) : QVariant(), true});
        // The highest NREG is the row just inserted only while nobody else is inserting, so the
        // tests with two workstations plant their titles before the second one starts.
        const qint64 nreg = scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
        // `extra` is pasted into the SET clause as SQL text and runs after the insert, so it
        // overrides the defaults above: "BAIXA='S', COMPL='2'" turns the open instalment 1 into a
        // paid instalment 2. String values need their own quotes.
        if (*extra)
            exec(QStringLiteral("UPDATE MOVFIN SET %1 WHERE NREG=?").arg(QString::fromLatin1(extra)), {nreg});
        return nreg;
    }
    // The column name goes into the SQL as text; only the row number is bound. Boolean columns are
    // passed through Field::toBool by the callers, since SQLite has no boolean type of its own and
    // PostgreSQL does.
    QVariant movfin(const char* coluna, qint64 nreg)
    {
        return scalar(QStringLiteral("SELECT %1 FROM MOVFIN WHERE NREG=?").arg(QString::fromLatin1(coluna)), {nreg});
    }
    // The cash rows as "DC VALOR DESCRICAO".
    QStringList caixa()
    {
        // Reading in NREG order keeps the order of booking, which the tests compare too: an
        // interest or discount row stands before the row of the boleto it belongs to.
        nvx::db::Query q(&conn());
        q.setSql(QStringLiteral("select dc, valor, descricao, fpg, caixa from caixa order by nreg"));
        q.open();
        QStringList l;
        for (; !q.eof(); q.next())
            l << q["DC"].asString() + QLatin1Char(' ') + q["VALOR"].asCurrency().toString() + QLatin1Char(' ')
                    + q["DESCRICAO"].asString();
        return l;
    }
    // Every row of the tables a return writes, to compare before and after.
    QString tabelas()
    {
        // Each table is read in key order, so equal contents give equal text, and the bar after
        // each field keeps neighbouring values from running together. Only the listed columns take
        // part: a change to DTBAIXA, RET or CREDCL does not show here and needs a check of its
        // own.
        QString s;
        for (const char* sql : {"select nreg, baixa, vlpgto, vlacresc, vldesc, dtpgto, dtbanco, nrobanco, banco, conta, "
                                "rem_banco from movfin order by nreg",
                                "select nreg, dc, valor, descricao from caixa order by nreg",
                                "select sha256, linhas from retbanco order by sha256"}) {
            nvx::db::Query q(&conn());
            q.setSql(QString::fromLatin1(sql));
            q.open();
            for (; !q.eof(); q.next())
                for (int i = 0; i < q.fieldCount(); ++i)
                    s += q.field(i).asString() + QLatin1Char('|');
            s += QLatin1Char('\n');
        }
        return s;
    }
    // Writes the bytes into the test's folder and returns the full path; a second call with the
    // same name replaces the file. The QFile closes as the function returns, so the content is on
    // disk before the screen opens it. EXPECT is used because gtest's ASSERT macros need a
    // function returning void.
    QString grava(const QByteArray& bytes, const char* nome = "CB120701.RET")
    {
        const QString caminho = pasta_.path() + QLatin1Char('/') + QString::fromLatin1(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    // Runs the screen on the file as a person would.
    void roda(TFrmRetBolCred& f, const char* codigo, const char* tipo, const QString& caminho)
    {
        // The settings code, the layout and the path are filled in before the click that starts
        // the run. After a completed run the screen empties the path, so a second run on the same
        // form has to come through here again.
        drv::setText(f, QStringLiteral("DBSetBol"), QString::fromLatin1(codigo));
        drv::setText(f, QStringLiteral("Tipo"), QString::fromLatin1(tipo));
        drv::setText(f, QStringLiteral("NomeArq"), caminho);
        drv::click(f, QStringLiteral("BtnOK"));
    }
    // The history lines between the opening lines and the closing one.
    static QStringList historico(TFrmRetBolCred& f)
    {
        // Three opening lines are cut, then the closing line together with the line before it. A
        // run with five messages thus has ten lines in the memo and five are returned. Without a
        // closing line nothing is cut from the end.
        QStringList l = f.Memo->toPlainText().split(QLatin1Char('\n'));
        l = l.mid(3);
        if (l.size() >= 2 && l.last().startsWith(QStringLiteral(">>> Fim do processamento: ")))
            l = l.mid(0, l.size() - 2);
        return l;
    }
    // One entry of a bank file. Fields not set here, the dates among them, keep the defaults of
    // ger::Titulo, so a title planted with another due date needs `vencto` set on its entry as
    // well.
    static ger::Titulo linha(const char* ocorrencia, const char* documento, double valor)
    {
        ger::Titulo t;
        t.ocorrencia = QString::fromLatin1(ocorrencia);
        t.documento = QString::fromLatin1(documento);
        t.valor = valor;
        return t;
    }
    // Header, one line per title, trailer: ten titles make twelve lines. The bank in the header
    // and the layout of the detail lines are separate arguments, which lets a refusal test put
    // bank 237's header over bank 479's lines.
    static QByteArray arquivo400(const char* banco, QString (*detalhe)(const ger::Titulo&), const QList<ger::Titulo>& ts)
    {
        QStringList l{ger::cabecalho400(banco)};
        for (const ger::Titulo& t : ts)
            l << detalhe(t);
        l << ger::trailer400();
        return ger::arquivo(l);
    }
    // The titles stand between a file header with its lot header and two trailers, the lot's
    // "0001" and the file's "9999". `documento` goes on to segmentosTU: the bank 001 test passes
    // true and matches by document, the bank 356 test passes false and matches by bank number.
    static QByteArray arquivo240(const char* banco, bool documento, const QList<ger::Titulo>& ts)
    {
        QStringList l{ger::cabecalho240(banco), ger::lote240(banco)};
        for (const ger::Titulo& t : ts)
            l << ger::segmentosTU(banco, t, documento);
        l << ger::trailer240(banco, "0001") << ger::trailer240(banco, "9999");
        return ger::arquivo(l);
    }
    // What the screen would otherwise gather, for tests that call the application directly. User,
    // cash number and time are fixed so that results do not depend on who runs the tests or when.
    // `conta` is the account that a write-off or a registration stores on the title.
    rcv::ContextoRetorno contexto(const char* codigo, const char* conta, const QByteArray& bytes)
    {
        rcv::ContextoRetorno c;
        c.codigoSetBol = QString::fromLatin1(codigo);
        c.conta = QString::fromLatin1(conta);
        c.arquivo = QStringLiteral("RET.TXT");
        c.conteudo = bytes;
        c.usuario = QStringLiteral("MARIA");
        c.caixa = QStringLiteral("03");
        c.quando = QDateTime(QDate(2024, 7, 16), QTime(9, 30));
        return c;
    }

    // The title of document `doc` of bank 001/17 found and written off as paid.
    bool paga(const char* doc, nvx::Currency valor, bool parcelaUnica = false)
    {
        // Casa fills `fin`, and BxRecebimento works from it, so the two calls go in this order.
        // The due date of `t` stays unset and the title is found all the same, so these tests do
        // not turn on dates. The result is BxRecebimento's own: true when it wrote the title off.
        rcv::ContextoRetorno ctx = contexto("001/17", "22222", "x");
        ctx.parcelaUnica = parcelaUnica;
        rcv::AplicacaoRetorno ap(conn(), ctx);
        rcv::TituloRetorno t;
        t.documento = QString::fromLatin1(doc);
        rcv::TituloFin fin;
        EXPECT_TRUE(ap.Casa(t, &fin)) << doc;
        return ap.BxRecebimento(fin, t.documento, QDate(2024, 7, 12), QDate(2024, 7, 13), valor);
    }

    QTemporaryDir pasta_;
};

// One file brings ten entries for eight planted titles: 0000501004 appears twice, first refused
// and then sent to the notary, and 0000509999 was never planted. Each planted title stands for one
// outcome, so the file, the history, the cash rows and the stored record can all be checked from a
// single run.
TEST_P(RetBolCredTest, Banco479PagaRegistraRecusaEContaNoHistorico)
{
    const qint64 igual = titulo("0000501001", "479/01", 100);
    const qint64 juros = titulo("0000501002", "479/01", 100);
    const qint64 curto = titulo("0000501003", "479/01", 100, "2024-07-20");
    const qint64 recusado = titulo("0000501004", "479/01", 100);
    const qint64 registro = titulo("0000501005", "", 100);
    // A title already written off is passed over without a history line for this bank, while the
    // cancelled one below, with BAIXA='E', is reported as not found.
    const qint64 baixado = titulo("0000501006", "479/01", 100, "2024-07-10", "BAIXA='S'");
    const qint64 outroBanco = titulo("0000501007", "237/09", 100);
    const qint64 cancelado = titulo("0000501008", "479/01", 100, "2024-07-10", "BAIXA='E'");
    ger::Titulo pg = linha("06", "0000501001", 100);
    ger::Titulo pj = linha("06", "0000501002", 100.01);
    ger::Titulo pc = linha("06", "0000501003", 90);
    // The due date takes part in the match, so the entry must carry the 20th given to this title
    // above. Because it is paid before that day, its DTPGTO becomes the credit date.
    pc.vencto = QDate(2024, 7, 20);
    ger::Titulo rc = linha("03", "0000501004", 0);
    rc.motivo = QStringLiteral("17");
    ger::Titulo rg = linha("02", "0000501005", 0);
    rg.registro = QStringLiteral("000012345");
    // The second entry for the refused title only adds a history line: BAIXA is still 'N' at the
    // end of the run.
    ger::Titulo ca = linha("33", "0000501004", 0);
    ca.motivo = QStringLiteral("05");
    const QByteArray bytes = arquivo400("479", ger::detalhe479,
                                        {pg, pj, pc, rc, rg, linha("06", "0000501006", 100), linha("06", "0000501007", 100),
                                         linha("06", "0000501008", 100), linha("06", "0000509999", 100), ca});
    ScopedUi ui;
    TFrmRetBolCred f;
    f.show();
    drv::setText(f, QStringLiteral("DBSetBol"), QStringLiteral("479/01"));
    EXPECT_EQ(f.LblSetBol->text(), u8("BOSTON    Conta: 11111    Convênio: "));
    EXPECT_EQ(f.DBSetBol->count(), 5); // the working branch's settings only, code and name in the list
    // Row 4 is the last of five because the list follows the code and not the order of insertion:
    // 001/17, 237/09, 356/20, 409/01, 479/01. Column 1 holds the name.
    EXPECT_EQ(f.DBSetBol->model()->index(4, 1).data().toString(), QStringLiteral("BOSTON"));
    EXPECT_EQ(f.DBSetBol->currentText(), QStringLiteral("479/01"));
    // The lower-case name is deliberate input: the memo's title shows it in capitals, while
    // RETBANCO keeps it as it was given.
    roda(f, "479/01", "CNAB 400", grava(bytes, "cb120701.ret"));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    const QStringList memo = f.Memo->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(memo.value(0), QStringLiteral("MENSAGENS DO ARQUIVO DE RETORNO CB120701.RET"));
    EXPECT_TRUE(memo.value(2).startsWith(u8(">>> Início do processamento: ")));
    // Messages come in the order of the file's lines. Payments and the registration that went
    // through leave none, nor does the title that was already written off.
    EXPECT_EQ(historico(f), (QStringList{u8("0000501004 - Recusado: 17"), u8("0000501007 - Título não encontrado"),
                                         u8("0000501008 - Título não encontrado"), u8("0000509999 - Título não encontrado"),
                                         u8("0000501004 - Título enviado a cartório: 05")}));
    EXPECT_TRUE(f.LblOK->isVisible());
    EXPECT_EQ(f.LblOK->text(), u8("Concluído!"));
    // The path is emptied after a completed run only; the test with a failure half-way expects it
    // to stay, so that the file can be run again.
    EXPECT_TRUE(f.NomeArq->text().isEmpty());
    EXPECT_TRUE(f.BtnOK->isEnabled());

    // Paid: the value, the write-off and credit dates, the account; a title paid
    // before its due date takes the credit date.
    EXPECT_EQ(movfin("BAIXA", igual).toString(), QStringLiteral("S"));
    EXPECT_EQ(movfin("DTBAIXA", igual).toDate(), QDate(2024, 7, 12));
    EXPECT_EQ(movfin("DTBANCO", igual).toDate(), QDate(2024, 7, 15));
    EXPECT_EQ(movfin("DTPGTO", igual).toDate(), QDate(2024, 7, 10));
    EXPECT_EQ(movfin("DTPGTO", curto).toDate(), QDate(2024, 7, 15));
    EXPECT_EQ(movfin("CONTA", igual).toString(), QStringLiteral("11111"));
    // titulo() starts RET at 1, so the zero shows that the write-off resets it.
    EXPECT_EQ(movfin("RET", igual).toInt(), 0);
    EXPECT_DOUBLE_EQ(movfin("VLACRESC", juros).toDouble(), 0.01);
    EXPECT_DOUBLE_EQ(movfin("VLPGTO", juros).toDouble(), 100.01);
    EXPECT_DOUBLE_EQ(movfin("VLDESC", curto).toDouble(), 10);
    // Each difference from the face value has a row of its own before the payment. For 100.01 paid
    // on 100 there is a debit of 0.01 and a credit of the full 100.01; for 90 paid on 100 a credit
    // of 10 and a credit of 90.
    EXPECT_EQ(caixa(), (QStringList{QStringLiteral("C 100 Boleto 0000501001 Parcela 1 Bco/Cart 479/01"),
                                    QStringLiteral("D 0.01 Juros/Multa Boleto 0000501002 Parcela 1"),
                                    QStringLiteral("C 100.01 Boleto 0000501002 Parcela 1 Bco/Cart 479/01"),
                                    QStringLiteral("C 10 Desconto Boleto 0000501003 Parcela 1"),
                                    QStringLiteral("C 90 Boleto 0000501003 Parcela 1 Bco/Cart 479/01")}));
    // One row for the exact payment and two for each of the others make five. They carry the
    // customer, the branch and the cash number, but no order number, although the titles belong to
    // order 501.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where fpg='BR' and caixa='03' and cliforn='100001' "
                                   "and filial='001' and nped is null")),
              5);
    // Refused: released for the next remittance; registered: the bank's number, bank and account.
    EXPECT_FALSE(nvx::db::Field::toBool(movfin("REM_BANCO", recusado)));
    EXPECT_EQ(movfin("BAIXA", recusado).toString(), QStringLiteral("N"));
    EXPECT_EQ(movfin("NROBANCO", registro).toString(), QStringLiteral("000012345"));
    EXPECT_EQ(movfin("BANCO", registro).toString(), QStringLiteral("479/01"));
    EXPECT_EQ(movfin("CONTA", registro).toString(), QStringLiteral("11111"));
    // Another bank's, a cancelled and an already written-off title are left.
    for (const qint64 n : {baixado, outroBanco, cancelado})
        EXPECT_EQ(movfin("VLPGTO", n).toDouble(), 100) << n;
    EXPECT_EQ(movfin("BAIXA", outroBanco).toString(), QStringLiteral("N"));
    // The file recorded with its paid total.
    nvx::db::Query r(&conn());
    r.setSql(QStringLiteral("select * from retbanco"));
    r.open();
    ASSERT_FALSE(r.eof());
    EXPECT_EQ(r["ARQUIVO"].asString(), QStringLiteral("cb120701.ret"));
    EXPECT_EQ(r["CODIGO"].asString(), QStringLiteral("479/01"));
    EXPECT_EQ(r["USUARIO"].asString(), QStringLiteral("MARIA"));
    // Header and trailer count as lines: 1 + 10 + 1.
    EXPECT_EQ(r["LINHAS"].asInteger(), 12);
    // The raw value is in ten-thousandths: 100 + 100.01 + 90 = 290.01, which is 2900100. Only
    // money of titles written off counts, so the 100 on each of the unmatched entries and on the
    // paid title is left out.
    EXPECT_EQ(r["TOTALPAGO"].asCurrency(), nvx::Currency::fromRaw(2900100));
    EXPECT_EQ(r["SHA256"].asString(), rcv::DigestoRetorno(bytes));

    // The history saved under its proposed name, in the code page of the bank files.
    ui.answerFile(pasta_.path() + QStringLiteral("/MSG_CB120701"));
    drv::click(f, QStringLiteral("BtnGravar"));
    // The file dialog is recorded among the messages, its text being the name it proposes. The
    // answer above has no extension, and the saved file is expected with ".txt" added.
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("MSG_CB120701.TXT"));
    QFile salvo(pasta_.path() + QStringLiteral("/MSG_CB120701.txt"));
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    // One byte for each accented letter shows the single-byte code page; UTF-8 would take two. A
    // hex escape reads on through every hex digit that follows, so a letter from a to f straight
    // after one needs the string split there.
    EXPECT_TRUE(salvo.readAll().contains("0000501008 - T\xedtulo n\xe3o encontrado\r\n"));
}

// The three matching steps with the due-date test, and their limits.
TEST_P(RetBolCredTest, PassosDoCasamentoPorDocumento)
{
    // Three ways are tried for one document: the full text, its characters 3 to 10, and its value
    // as a number without leading zeros. For "0000501077" the second gives "00501077", the form in
    // which `meio` is stored.
    const qint64 numero = titulo("12345", "479/01", 100);
    // The same number in its padded form, due a month later. The full text leads here first, and
    // only the due date keeps this title from being taken for an entry due on the 10th.
    titulo("0000012345", "479/01", 100, "2024-08-10");
    const qint64 meio = titulo("00501077", "479/01", 100);
    titulo("777", "479/01", 100);
    titulo("777", "479/01", 100); // two open titles of one number: none is taken
    const qint64 semBanco = titulo("0000505050", "", 100);
    titulo("0000606060", "479/01", 100, "2024-07-10", "FPG='CH'");
    rcv::ContextoRetorno ctx = contexto("479/01", "11111", "x");
    rcv::AplicacaoRetorno ap(conn(), ctx);
    struct Caso {
        const char* documento;
        QDate vencto;
        qint64 nreg; // 0: not found
    };
    // Each row names the title that must be found, or 0 where a wrong match would write off
    // somebody else's boleto. Two titles that fit equally well count as no match.
    const Caso casos[] = {
        {"0000012345", QDate(2024, 7, 10), numero}, // steps 1 and 2 fail on the date, step 3 finds 12345
        {"0000501077", QDate(2024, 7, 10), meio},   // step 2: characters 3 to 10
        {"0000501077", QDate(2024, 8, 10), 0},      // step 2 fails on the date; no 501077 as a number
        {"0000000777", QDate(2024, 7, 10), 0},
        {"0000505050", QDate(2024, 7, 10), semBanco}, // sent unprinted: no bank yet
        {"0000606060", QDate(2024, 7, 10), 0},        // not a boleto
        {"00ABC", QDate(2024, 7, 10), 0},             // not a number: step 3 skipped
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.documento);
        rcv::TituloRetorno t;
        t.documento = QString::fromLatin1(c.documento);
        t.vencto = c.vencto;
        rcv::TituloFin fin;
        const bool achou = ap.Casa(t, &fin);
        EXPECT_EQ(achou, c.nreg != 0);
        // `fin` is looked at only after a match; when Casa returns false its content is not relied
        // on.
        if (achou)
            EXPECT_EQ(fin.nreg, c.nreg);
    }
    // Once 12345 is written off, step 3 no longer takes it.
    exec(QStringLiteral("update movfin set baixa='S' where nreg=?"), {numero});
    rcv::TituloRetorno t;
    t.documento = QStringLiteral("0000012345");
    t.vencto = QDate(2024, 7, 10);
    rcv::TituloFin fin;
    // The same `ap` that found this title a moment ago is asked again, so the answer has to follow
    // the row as it stands now and not the earlier lookup.
    EXPECT_FALSE(ap.Casa(t, &fin));
}

// Payments equal, 0,01 above and 0,005 above the face value; store credit given as
// the title's discount goes to the cash book.
TEST_P(RetBolCredTest, LinhasDeCaixaDaBaixa)
{
    struct Caso {
        double pago;
        QStringList linhas;
    };
    // The step is one cent. At 100.01 the difference of 0.01 gets an interest row; at 100.005 and
    // 99.995 the difference of 0.005 gets no row of its own, and the paid value is booked with its
    // fraction.
    const Caso casos[] = {
        {100, {QStringLiteral("C 100 Boleto D1 Parcela 1 Bco/Cart 001/17")}},
        {100.01, {QStringLiteral("D 0.01 Juros/Multa Boleto D1 Parcela 1"), QStringLiteral("C 100.01 Boleto D1 Parcela 1 Bco/Cart 001/17")}},
        {100.005, {QStringLiteral("C 100.005 Boleto D1 Parcela 1 Bco/Cart 001/17")}},
        {99.995, {QStringLiteral("C 99.995 Boleto D1 Parcela 1 Bco/Cart 001/17")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pago);
        // The cash book is emptied here and the title deleted at the end of the round. Left in
        // place, an earlier row would spoil the comparison of the lines.
        exec(QStringLiteral("delete from caixa"));
        const qint64 n = titulo("D1", "001/17", 100);
        rcv::ContextoRetorno ctx = contexto("001/17", "22222", "x");
        rcv::AplicacaoRetorno ap(conn(), ctx);
        rcv::TituloRetorno t;
        t.documento = QStringLiteral("D1");
        rcv::TituloFin fin;
        ASSERT_TRUE(ap.Casa(t, &fin));
        EXPECT_TRUE(ap.BxRecebimento(fin, QStringLiteral("D1"), QDate(2024, 7, 12), QDate(2024, 7, 13),
                                     nvx::Currency::fromDouble(c.pago)));
        EXPECT_EQ(caixa(), c.linhas);
        // The same title written off again (another workstation first): nothing changes.
        EXPECT_FALSE(ap.BxRecebimento(fin, QStringLiteral("D1"), QDate(2024, 7, 12), QDate(2024, 7, 13),
                                      nvx::Currency::fromDouble(c.pago)));
        // The second call was given the `fin` read before the first write-off, which still
        // describes an open title. Its false result therefore comes from testing the stored row at
        // the moment of writing, and no cash row is added.
        EXPECT_EQ(caixa().size(), c.linhas.size());
        exec(QStringLiteral("delete from movfin where nreg=?"), {n});
    }
    // Pledged credit: the credit row booked in the cash book as well.
    exec(QStringLiteral("delete from caixa"));
    // The discount of 20 and the open CREDCL row pointing at this title together make the pledged
    // credit. The customer pays the full 100, so there is no discount row; the credit appears as a
    // second cash row under its own description and is closed with BAIXA='S'. NOMINAL='UNICA'
    // changes the wording to "Parcela única".
    const qint64 n = titulo("D2", "001/17", 100, "2024-07-10", "VLDESC=20, NOMINAL='UNICA'");
    exec(QStringLiteral("insert into credcl (nreg, cliforn, nped, credito, vlbaixa, baixa, filial, descricao, nregfin)"
                        " values (1,'100001',501,20,20,'N','001','TROCA',?)"),
         {n});
    EXPECT_TRUE(paga("D2", nvx::Currency::fromUnits(100)));
    EXPECT_EQ(caixa(), (QStringList{u8("C 100 Boleto D2 Parcela única Bco/Cart 001/17"), QStringLiteral("C 20 TROCA")}));
    EXPECT_EQ(scalar(QStringLiteral("select baixa from credcl where nreg=1")).toString(), QStringLiteral("S"));
}

// With PARC_UNICA on, paying one kind cancels the open boletos of the other kind.
TEST_P(RetBolCredTest, ParcelaUnicaCancelaOOutroTipo)
{
    // Four titles share order 501. Paying U1 cancels P1 and P2; paying P1 cancels U1 and leaves P2
    // open, since P2 is of the same kind. P3, already paid, keeps its 'S' in both rounds.
    for (const bool pagaUnica : {true, false}) {
        SCOPED_TRACE(pagaUnica);
        // The titles of the first round go before the second plants the same document numbers; two
        // titles under one number would not be told apart.
        exec(QStringLiteral("delete from movfin"));
        const qint64 unica = titulo("U1", "001/17", 300, "2024-07-10", "NOMINAL='UNICA', COMPL='0'");
        const qint64 p1 = titulo("P1", "001/17", 100, "2024-07-10", "NOMINAL=NULL");
        const qint64 p2 = titulo("P2", "001/17", 100, "2024-08-10", "NOMINAL=NULL, COMPL='2'");
        const qint64 pago = titulo("P3", "001/17", 100, "2024-09-10", "NOMINAL=NULL, COMPL='3', BAIXA='S'");
        EXPECT_TRUE(paga(pagaUnica ? "U1" : "P1", nvx::Currency::fromUnits(pagaUnica ? 300 : 100), true));
        EXPECT_EQ(movfin("BAIXA", unica).toString(), pagaUnica ? QStringLiteral("S") : QStringLiteral("E"));
        EXPECT_EQ(movfin("BAIXA", p1).toString(), pagaUnica ? QStringLiteral("E") : QStringLiteral("S"));
        EXPECT_EQ(movfin("BAIXA", p2).toString(), pagaUnica ? QStringLiteral("E") : QStringLiteral("N"));
        EXPECT_EQ(movfin("BAIXA", pago).toString(), QStringLiteral("S"));
    }
    // A title of no order cancels nothing: the other titles without an order stay open.
    exec(QStringLiteral("delete from movfin"));
    // Order 0 stands for no order. If it were treated like any other number, paying A1 would
    // cancel the open instalments of every title without an order, A2 here.
    titulo("A1", "001/17", 100, "2024-07-10", "NPED=0, NOMINAL='UNICA'");
    const qint64 outro = titulo("A2", "001/17", 100, "2024-07-10", "NPED=0, NOMINAL=NULL");
    EXPECT_TRUE(paga("A1", nvx::Currency::fromUnits(100), true));
    EXPECT_EQ(movfin("BAIXA", outro).toString(), QStringLiteral("N"));
}

// Bank 356: an empty document matches by bank number and names the title found; a
// refusal names the bank number. CNAB 240 by the bank number of segment T.
TEST_P(RetBolCredTest, Banco356PorDocumentoOuNumeroDoBanco)
{
    // The three titles have different bank numbers because the file entries below leave the
    // document empty; the number is then all that ties an entry to its title.
    const qint64 a = titulo("0000502001", "356/20", 100, "2024-07-10", "NROBANCO='1111111'");
    const qint64 b = titulo("0000502002", "356/20", 100, "2024-07-10", "NROBANCO='2222222'");
    const qint64 c = titulo("0000502003", "356/20", 100, "2024-07-10", "NROBANCO='3333333'");
    ger::Titulo pg = linha("06", "", 100);
    pg.nroBanco = QStringLiteral("1111111");
    ger::Titulo rc = linha("03", "", 0);
    rc.nroBanco = QStringLiteral("2222222");
    rc.motivo = QStringLiteral("44");
    ScopedUi ui;
    TFrmRetBolCred f;
    f.show();
    drv::setText(f, QStringLiteral("DBSetBol"), QStringLiteral("356/20"));
    // The file chosen through the open dialog.
    ui.answerFile(grava(arquivo400("356", ger::detalhe356, {pg, rc, linha("06", "", 100)})));
    drv::click(f, QStringLiteral("BtnSelArq"));
    EXPECT_TRUE(f.NomeArq->text().endsWith(QStringLiteral("/CB120701.RET")));
    // Choosing the file leaves a record of the dialog among the messages. It is cleared so that
    // the check after the run speaks for the run alone.
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(historico(f), (QStringList{u8("2222222 - Recusado: 44"), u8(" - Título não encontrado")}));
    EXPECT_EQ(movfin("BAIXA", a).toString(), QStringLiteral("S"));
    // The file gave no document, so the 0000502001 in the cash row comes from the title that was
    // found.
    EXPECT_EQ(caixa(), QStringList{QStringLiteral("C 100 Boleto 0000502001 Parcela 1 Bco/Cart 356/20")});
    EXPECT_FALSE(nvx::db::Field::toBool(movfin("REM_BANCO", b)));

    // CNAB 240: "17" paid on its own date; "02" stores segment T's bank number.
    ger::Titulo p17 = linha("17", "", 100);
    p17.nroBanco = QStringLiteral("3333333");
    // Set apart from the date linha() leaves, so that the DTBANCO checked below can only have come
    // from this entry.
    p17.data = QDate(2024, 7, 20);
    ger::Titulo e02 = linha("02", "", 0);
    e02.nroBanco = QStringLiteral("2222222");
    roda(f, "356/20", "CNAB 240", grava(arquivo240("356", false, {p17, e02}), "R356.RET"));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(movfin("BAIXA", c).toString(), QStringLiteral("S"));
    EXPECT_EQ(movfin("DTBANCO", c).toDate(), QDate(2024, 7, 20));
    EXPECT_EQ(movfin("NROBANCO", b).toString(), QStringLiteral("2222222"));
    EXPECT_EQ(movfin("BANCO", b).toString(), QStringLiteral("356/20"));
}

// Bank 001: CNAB 400 "02" stores 69-80 while matching by 71-80; CNAB 240 pays "06"
// only, "02" is a history line, "03" a release, and fees are never paid.
TEST_P(RetBolCredTest, Banco001Cnab400ECnab240)
{
    const qint64 reg = titulo("0000503001", "", 100);
    // No entry carries the document XX, so this title can be reached by its bank number alone.
    const qint64 porBanco = titulo("XX", "001/17", 100, "2024-07-10", "NROBANCO='0000000042'");
    ger::Titulo rg = linha("02", "0000503001", 0);
    // The number to store and the number to match by are different fields: `registro` is written
    // whole, all twelve digits, into NROBANCO, while `nroBanco` is what the payment entry below is
    // found by.
    rg.registro = QStringLiteral("123456789012");
    ger::Titulo pb = linha("06", "", 100);
    pb.nroBanco = QStringLiteral("0000000042");
    ScopedUi ui;
    TFrmRetBolCred f;
    f.show();
    roda(f, "001/17", "CNAB 400", grava(arquivo400("001", ger::detalhe001, {rg, pb})));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(movfin("NROBANCO", reg).toString(), QStringLiteral("123456789012"));
    EXPECT_EQ(movfin("BANCO", reg).toString(), QStringLiteral("001/17"));
    EXPECT_EQ(movfin("BAIXA", porBanco).toString(), QStringLiteral("S"));
    EXPECT_EQ(movfin("DTBANCO", porBanco).toDate(), QDate(2024, 7, 13));

    const qint64 pago = titulo("0000503010", "001/17", 50);
    const qint64 entrada = titulo("0000503011", "001/17", 50);
    const qint64 recusa = titulo("0000503012", "001/17", 50);
    const qint64 tarifa = titulo("0000503013", "001/17", 50);
    // The payment of the first file left a row in the cash book; without this the comparison at
    // the end would see both files.
    exec(QStringLiteral("delete from caixa"));
    roda(f, "001/17", "CNAB 240",
         grava(arquivo240("001", true, {linha("06", "0000503010", 50), linha("02", "0000503011", 0),
                                        linha("03", "0000503012", 0), linha("28", "0000503013", 2.5)}),
               "R001.RET"));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    // Only the second file's lines are here although the form is the same, so the memo starts
    // afresh with each run.
    EXPECT_EQ(historico(f), (QStringList{u8("0000503011 - Entrada confirmada"), u8("0000503012 - Recusado: 03"),
                                         u8("0000503013 - Outras operações (Verificar): 28")}));
    EXPECT_EQ(movfin("BAIXA", pago).toString(), QStringLiteral("S"));
    // Entry, refusal and fee all leave the title open. The fee line carries 2.50, which must not
    // be taken for a payment of the 50.00 title.
    for (const qint64 n : {entrada, recusa, tarifa})
        EXPECT_EQ(movfin("BAIXA", n).toString(), QStringLiteral("N")) << n;
    EXPECT_FALSE(nvx::db::Field::toBool(movfin("REM_BANCO", recusa)));
    EXPECT_EQ(caixa(), QStringList{QStringLiteral("C 50 Boleto 0000503010 Parcela 1 Bco/Cart 001/17")});
}

// Each refusal leaves every table as it was and the screen idle.
TEST_P(RetBolCredTest, RecusasNaoGravamNada)
{
    titulo("0000501001", "479/01", 100);
    ger::Titulo pg = linha("06", "0000501001", 100);
    QStringList invalida{ger::cabecalho400("479"), ger::detalhe479(pg), ger::detalhe479(pg), ger::trailer400()};
    // List and text both count from 0: index 2 is the file's third line, header included, and
    // position 255 is column 256. The message counts lines from 1, hence "Linha 3".
    invalida[2].replace(255, 3, QStringLiteral("1,0"));
    // A file of the right length and of the wrong kind: its header announces a remittance. It is
    // turned down with a line in the history and no message box.
    const QByteArray remessa = ger::arquivo({ger::linha(400, {ger::txt(1, 9, QStringLiteral("01REMESSA"))}), ger::trailer400()});
    struct Caso {
        const char* codigo;
        const char* tipo;
        QByteArray bytes;
        const char* mensagem;  // the message box; empty: none
        // Three meanings: a text is compared as it stands, an empty string expects the box's
        // message repeated after "ATENÇÃO: ", and nullptr leaves the memo unchecked.
        const char* historico; // the history's line after the opening lines
    };
    const Caso casos[] = {
        {"479/01", "CNAB 400", arquivo400("237", ger::detalhe479, {pg}),
         "O arquivo é do banco 237 e a configuração escolhida é do banco 479.", ""},
        {"479/01", "CNAB 400", ger::arquivo(invalida), "Linha 3: valor pago inválido", ""},
        {"479/01", "CNAB 240", arquivo240("479", true, {pg}), "Este banco envia retorno somente em CNAB 400.", ""},
        {"479/01", "BB CBR643", arquivo400("479", ger::detalhe479, {pg}),
         "Este tipo de arquivo é utilizado somente pelo Banco do Brasil", nullptr},
        {"001/17", "BB CBR643", arquivo400("356", ger::detalheCbr643, {pg}),
         "O arquivo é do banco 356 e a configuração escolhida é do banco 001.", ""},
        {"479/01", "CNAB 400", QByteArray(), "", "ATENÇÃO: Arquivo vazio ou corrompido! Baixe novamente do site do Banco."},
        {"479/01", "CNAB 400", remessa, "",
         "ATENÇÃO: Arquivo INVÁLIDO ou diferente do esperado! Baixe novamente do site do Banco."},
    };
    // One snapshot serves every case, so anything written by one refusal also shows up in the
    // cases that follow it.
    const QString antes = tabelas();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Messages and form are new for each case; the texts of an earlier refusal would otherwise
        // be counted with the next.
        ScopedUi ui;
        TFrmRetBolCred f;
        f.show();
        const QString caminho = grava(c.bytes);
        roda(f, c.codigo, c.tipo, caminho);
        if (*c.mensagem)
            EXPECT_EQ(ui.texts(), QStringList{u8(c.mensagem)});
        else
            EXPECT_TRUE(ui.messages().empty());
        if (c.historico && *c.historico)
            EXPECT_EQ(f.Memo->toPlainText().split(QLatin1Char('\n')).value(4), u8(c.historico));
        else if (c.historico)
            EXPECT_EQ(f.Memo->toPlainText().split(QLatin1Char('\n')).value(4), u8("ATENÇÃO: ") + u8(c.mensagem));
        EXPECT_FALSE(f.LblOK->isVisible());
        EXPECT_TRUE(f.BtnOK->isEnabled());
        EXPECT_TRUE(f.BtnCancelar->isEnabled());
        EXPECT_EQ(tabelas(), antes);
    }
}

// The same file twice: the second run changes nothing and says who ran it; a header
// and a trailer alone write nothing and record the file.
TEST_P(RetBolCredTest, MesmoArquivoDuasVezes)
{
    const qint64 n = titulo("0000501001", "479/01", 100);
    const QByteArray bytes = arquivo400("479", ger::detalhe479, {linha("06", "0000501001", 100)});
    ScopedUi ui;
    TFrmRetBolCred f;
    f.show();
    roda(f, "479/01", "CNAB 400", grava(bytes));
    EXPECT_EQ(movfin("BAIXA", n).toString(), QStringLiteral("S"));
    exec(QStringLiteral("update movfin set baixa='N' where nreg=?"), {n}); // as if undone by hand
    const QString antes = tabelas();
    // Same bytes under another name: the file is recognised by its content, whose digest RETBANCO
    // keeps in SHA256. With the title open again, this recognition is what stops the second
    // payment, as the matching alone would let it through.
    roda(f, "479/01", "CNAB 400", grava(bytes, "OUTRO.RET"));
    // RETBANCO has a single row at this point, so the query gives the time of the first run. It is
    // formatted to the minute, as the message shows it.
    const QString quando = scalar(QStringLiteral("select datahora from retbanco")).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    EXPECT_EQ(ui.texts(), QStringList{u8("Este arquivo de retorno já foi processado em ") + quando + QStringLiteral(" por MARIA.")});
    EXPECT_EQ(tabelas(), antes);

    const QString vazio = tabelas();
    // A file without titles counts as a completed run: its digest is stored as the second row, and
    // the one cash row is still that of the first file.
    roda(f, "479/01", "CNAB 400", grava(arquivo400("479", ger::detalhe479, {}), "VAZIO.RET"));
    EXPECT_TRUE(f.LblOK->isVisible());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from retbanco")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 1);
    EXPECT_NE(tabelas(), vazio); // only the record of the file
}

// A failure at line 5,000 of a 10,000-line file leaves every table as it was.
TEST_P(RetBolCredTest, FalhaNaMetadeDesfazTudo)
{
    // Each engine has its own way to pad a number to ten digits with zeros; 4999 must come out as
    // "0000004999" to equal the document in the file.
    const QString doc = isPostgres() ? QStringLiteral("lpad(x::text, 10, '0')") : QStringLiteral("printf('%010d', x)");
    exec(QStringLiteral("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 9998) "
                        "INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLVENCTO, VLPGTO, DTPGTO, "
                        "NDOCTO, BANCO, REM_BANCO) SELECT 'C', '100001', '001', x, '1', 'BR', 'N', 'C', 100, 100, "
                        "'2024-07-10', %1, '479/01', ? FROM s")
             .arg(doc),
         {true});
    QStringList l{ger::cabecalho400("479")};
    // The temporary byte array lives until the end of the whole statement, long enough for linha()
    // to copy the characters into its own string.
    for (int i = 1; i <= 9998; ++i)
        l << ger::detalhe479(linha("06", QString::number(i).rightJustified(10, QLatin1Char('0')).toLatin1().constData(), 100));
    l << ger::trailer400();
    ASSERT_EQ(l.size(), 10000);
    // Line 5,000 is the title 4999.
    if (isPostgres()) {
        // PostgreSQL wants the trigger's body as a function of its own. The trigger sits on the
        // cash book, so the failure comes while a payment is being booked, not while the file is
        // being read.
        exec(QStringLiteral("create or replace function falha() returns trigger as $$ begin "
                            "if new.ndocto = '0000004999' then raise exception 'falha injetada'; end if; return new; end $$ "
                            "language plpgsql"));
        exec(QStringLiteral("create trigger falha_caixa before insert on caixa for each row execute function falha()"));
    } else {
        // In SQLite, raise(abort) undoes the failing statement alone and leaves the transaction
        // open with its earlier work. The 4,998 payments before it disappear only if the
        // application rolls the transaction back.
        exec(QStringLiteral("create trigger falha_caixa before insert on caixa when new.ndocto = '0000004999' "
                            "begin select raise(abort, 'falha injetada'); end"));
    }
    const QString antes = tabelas();
    ScopedUi ui;
    TFrmRetBolCred f;
    f.show();
    const QString caminho = grava(ger::arquivo(l));
    roda(f, "479/01", "CNAB 400", caminho);
    EXPECT_EQ(ui.texts().size(), 1);
    EXPECT_EQ(tabelas(), antes);
    EXPECT_TRUE(f.BtnOK->isEnabled());
    EXPECT_EQ(f.NomeArq->text(), caminho); // kept, to run again
    EXPECT_FALSE(f.LblOK->isVisible());
}

// Two workstations, each a process of its own, applying one file at once: one applies
// it, the other is refused, and the cash rows are not doubled.
TEST_P(RetBolCredTest, DuasEstacoesNoMesmoArquivo)
{
    QList<ger::Titulo> ts;
    for (int i = 1; i <= 1000; ++i) {
        // Kept in a variable because constData() points into it and is used twice, for the planted
        // title and for its entry in the file.
        const QByteArray doc = QString::number(i).rightJustified(10, QLatin1Char('0')).toLatin1();
        titulo(doc.constData(), "479/01", 100);
        ts << linha("06", doc.constData(), 100);
    }
    const QString caminho = grava(arquivo400("479", ger::detalhe479, ts));
    // The helper program takes its arguments by position: engine, database name or file, return
    // file, settings code, account. The user is added last and differs between the two processes,
    // so the winner can be told afterwards.
    const QStringList args{isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite"),
                           isPostgres() ? tempDb().databaseName() : tempDb().params().file, caminho,
                           QStringLiteral("479/01"), QStringLiteral("11111")};
    QProcess p1, p2;
    p1.start(QStringLiteral(NVX_RETORNO_AUXILIAR), args + QStringList{QStringLiteral("ANA")});
    // Both processes are started before either is waited for; waiting for the first one here would
    // run them one after the other and test nothing about the race.
    p2.start(QStringLiteral(NVX_RETORNO_AUXILIAR), args + QStringList{QStringLiteral("JOSE")});
    ASSERT_TRUE(p1.waitForFinished(120000));
    ASSERT_TRUE(p2.waitForFinished(120000));
    QStringList saidas;
    // Both must end with exit code 0: being refused is an ordinary answer, printed on standard
    // output, and any other code fails the test with what the process wrote to standard error.
    for (QProcess* p : {&p1, &p2}) {
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        saidas << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
    }
    // Either process may win, so the name expected in the refusal is read from the row the winner
    // recorded. Sorting then puts "aplicado" before "recusado", whichever process printed it.
    const QString quem = scalar(QStringLiteral("select usuario from retbanco")).toString();
    saidas.sort();
    EXPECT_EQ(saidas, (QStringList{QStringLiteral("aplicado 1000"),
                                   u8("recusado Este arquivo de retorno já foi processado em 16/07/2024 09:30 por ") + quem
                                       + QStringLiteral(".")}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 1000);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where baixa='S'")), 1000);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from retbanco")), 1);
}

// A return and a hand write-off of the same title at once: one write-off, no cash row
// from the return, and the return's line says the boleto was already written off.
TEST_P(RetBolCredTest, RetornoEBaixaManualAoMesmoTempo)
{
    const qint64 n = titulo("0000501001", "479/01", 100);
    const QByteArray bytes = arquivo400("479", ger::detalhe479, {linha("06", "0000501001", 100)});
    const rcv::ArquivoRetorno lido = rcv::LeRetorno(rcv::LinhasDoRetorno(bytes), QStringLiteral("479"), rcv::LayoutRetorno::Cnab400);
    const rcv::ContextoRetorno ctx = contexto("479/01", "11111", bytes);
    nvx::db::Connection mao;
    mao.open(tempDb().params());
    rcv::ResultadoRetorno r;
    std::string erro;
    std::thread retorno;
    {
        // The hand write-off is made but not yet committed when the thread starts, so the return
        // meets a row that is locked, or on SQLite a database that is.
        nvx::db::Transaction t(mao);
        EXPECT_EQ(mao.exec(QStringLiteral("update movfin set baixa='S', vlpgto=100 where nreg=? and baixa='N'"), {n}), 1);
        retorno = std::thread([&] {
            // An exception that leaves a std::thread ends the whole process, so it is caught here,
            // and its text is checked after the join.
            try {
                nvx::db::Connection c;
                c.open(tempDb().params());
                r = rcv::AplicaRetorno(c, lido, ctx);
            } catch (const std::exception& e) {
                erro = e.what();
            }
        });
        // The pause lets the return reach the title while the write-off is still open. If it
        // started only after the commit, it would find the title already written off and pass over
        // it without the history line that the PostgreSQL check expects.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The commit has to come before the join: the return is waiting for this transaction, and
        // joining first would leave each waiting for the other.
        t.commit();
    }
    // `r` and `erro` are written by the thread without a lock; the join makes those writes
    // complete and visible before they are read.
    retorno.join();
    EXPECT_EQ(erro, std::string());
    EXPECT_EQ(r.baixados, 0);
    // On PostgreSQL the return found the title open and waited on its row; on SQLite
    // the write lock kept it out until the hand write-off was done.
    if (isPostgres())
        EXPECT_EQ(r.historico, QStringList{u8("0000501001 - Boleto já baixado")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
    EXPECT_EQ(movfin("BAIXA", n).toString(), QStringLiteral("S"));
}

// The banks matched by bank number, with their customers: the settings rows, a
// customer and one registered with the SPC.
class RetNumeroBancoTest : public RetBolCredTest {
protected:
    void SetUp() override
    {
        // The base empties BASE and inserts the first six settings; three more for branch 001
        // follow, with the banks this class is about.
        RetBolCredTest::SetUp();
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CONVENIO, SEQ) VALUES "
                            "('104/01', '001', 'CAIXA', '1234', '77777', '', 0), "
                            "('033/01', '001', 'SANTANDER', '1234', '88888', '', 0), "
                            "('341/109', '001', 'ITAU', '1234', '99999', '', 0)"));
        // Only 100002 is marked in SPC. titulo() uses 100001 unless told otherwise, so the SPC
        // message appears just where a test sets CLIFORN to 100002.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SPC) VALUES ('100001', 'C', 'MARIA CLIENTE', ?), "
                            "('100002', 'C', 'JOAO DEVEDOR', ?)"),
             {false, true});
    }
    // The file read by the settings' bank and applied.
    rcv::ResultadoRetorno aplica(const char* codigo, const char* conta, const QByteArray& bytes,
                                 const rcv::OpcoesRetorno& opcoes = {}, const rcv::ConfirmaSiteRetorno& site = {})
    {
        // The reader is chosen by the first three characters of the settings code, "341" for
        // "341/109", and not by the file's header. `opcoes` acts while the file is read, `site`
        // later, while it is applied.
        const rcv::ArquivoRetorno lido = rcv::LeRetorno(rcv::LinhasDoRetorno(bytes), QString::fromLatin1(codigo).left(3),
                                                        rcv::LayoutRetorno::Cnab400, opcoes);
        rcv::ContextoRetorno ctx = contexto(codigo, conta, bytes);
        ctx.confirmaSite = site;
        return rcv::AplicaRetorno(conn(), lido, ctx);
    }
    // Face value and paid value are the same here; a test that needs them apart changes one
    // afterwards. The reason "017" is the one that shows up in the refusal and automatic write-off
    // messages.
    static ger::Titulo linhaNb(const char* ocorrencia, const char* nroBanco, const char* documento, double valor)
    {
        ger::Titulo t = linha(ocorrencia, documento, valor);
        t.nroBanco = QString::fromLatin1(nroBanco);
        t.valorTitulo = valor;
        t.motivo = QStringLiteral("017");
        return t;
    }
    // Takes a finished header line, for the banks whose header also carries a credit date.
    static QByteArray arquivoCom(const QString& cabecalho, QString (*detalhe)(const ger::Titulo&), const QList<ger::Titulo>& ts)
    {
        QStringList l{cabecalho};
        for (const ger::Titulo& t : ts)
            l << detalhe(t);
        l << ger::trailer400();
        return ger::arquivo(l);
    }
};

// Bank 104 through the screen: the key told apart by due date, duplicates, a cancelled
// and a written-off title, the discount line at 0,01 and not at 0,004, the single
// payment of another value, the document steps, entry, refusal, the SPC customer and
// the two warnings at the end.
TEST_P(RetNumeroBancoTest, Banco104PelaTela)
{
    // The file gives nine digits, and these two titles both end in 123456789 after different
    // prefixes. The due date decides: the entry is due on the 20th, so `tarde` is paid and `cedo`
    // stays open.
    const qint64 cedo = titulo("0000501001", "104/01", 100, "2024-07-10", "NROBANCO='24123456789'");
    const qint64 tarde = titulo("0000501002", "104/01", 100, "2024-07-20", "NROBANCO='25123456789'");
    // Both numbers end in 222222222 and both titles are due on the same day, so nothing tells them
    // apart and the entry is reported as a duplicate.
    titulo("0000501003", "104/01", 100, "2024-07-10", "NROBANCO='1222222222'");
    titulo("0000501004", "104/01", 100, "2024-07-10", "NROBANCO='2222222222'");
    titulo("0000501005", "104/01", 100, "2024-07-10", "NROBANCO='333333333', BAIXA='E'");
    titulo("0000501006", "104/01", 100, "2024-07-10", "NROBANCO='444444444', BAIXA='S'");
    // Paid at 100.00, this title is 0.004 short, under a cent, and passes without a message. The
    // next one, paid at 99.99, is 0.01 short: it is written off as well, but with a line asking
    // for a check.
    const qint64 quase = titulo("0000501007", "104/01", 100.004, "2024-07-10", "NROBANCO='555555555'");
    const qint64 centavo = titulo("0000501008", "104/01", 100, "2024-07-10", "NROBANCO='666666666'");
    // A single payment is not written off at another value: 90 paid on 100 gives a history line,
    // and the title stays open for a person to settle.
    const qint64 unica = titulo("0000501009", "104/01", 100, "2024-07-10", "NROBANCO='777777777', NOMINAL='UNICA'");
    // No bank number is stored here, and 999999999 in the file fits no title, so the entry falls
    // back on its document: 0000501010, read as a number, is 501010.
    const qint64 porDoc = titulo("501010", "104/01", 100);
    const qint64 entrada = titulo("0000501011", "", 100);
    const qint64 recusa = titulo("0000501012", "104/01", 100, "2024-07-10", "NROBANCO='111111111'");
    const qint64 spc = titulo("0000501013", "104/01", 100, "2024-07-10", "NROBANCO='121212121', CLIFORN='100002'");
    const qint64 outroBanco = titulo("0000501014", "237/09", 100, "2024-07-10", "NROBANCO='131313131'");
    ger::Titulo t2 = linhaNb("21", "123456789", "0000501002", 100);
    t2.vencto = QDate(2024, 7, 20);
    const QByteArray bytes = arquivoCom(ger::cabecalho400("104"), ger::detalhe104,
                                        {t2, linhaNb("21", "222222222", "0000501003", 100),
                                         linhaNb("21", "333333333", "0000501005", 100),
                                         linhaNb("21", "444444444", "0000501006", 100),
                                         linhaNb("21", "555555555", "0000501007", 100),
                                         linhaNb("22", "666666666", "0000501008", 99.99),
                                         linhaNb("21", "777777777", "0000501009", 90),
                                         linhaNb("21", "999999999", "0000501010", 100),
                                         linhaNb("01", "888888888", "0000501011", 0),
                                         linhaNb("99", "111111111", "0000501012", 0),
                                         linhaNb("21", "121212121", "0000501013", 100),
                                         linhaNb("21", "131313131", "0000501014", 100),
                                         linhaNb("45", "111111111", "0000501012", 0)});
    ScopedUi ui;
    TFrmRetBolCred f;
    f.show();
    roda(f, "104/01", "CNAB 400", grava(bytes));
    // Nine lines from thirteen entries, in file order. The payments of 0000501002, 0000501007 and
    // 0000501010 and the registration of 0000501011 went through with nothing to report.
    EXPECT_EQ(historico(f),
              (QStringList{u8("0000501003 - Título duplicado - 100001 MARIA CLIENTE"),
                           u8("0000501005 - Título não encontrado"),
                           u8("0000501006 - Boleto já baixado - 100001 MARIA CLIENTE"),
                           u8("0000501008 - Título baixado com desconto (Verificar): Valor: 99,99 Desconto: 0,01"),
                           u8("0000501009 - Parcela única paga com valor diferente. Baixar Manual: Valor Título: 100,00 "
                              "Valor Pago: 90,00"),
                           u8("0000501012 - Recusado: 017"), u8("Baixa de cliente no SPC - 100002 JOAO DEVEDOR"),
                           u8("0000501014 - Título não encontrado"), u8("45 - Verificar operação")}));
    // Each warning comes once, after the whole file, however many entries gave rise to it.
    EXPECT_EQ(ui.texts(), (QStringList{u8("Atenção: este arquivo contém boletos já baixados anteriormente. Verifique!"),
                                       u8("Atenção: este arquivo contém clientes com registro no SPC. Verifique!")}));
    for (const qint64 n : {tarde, quase, centavo, porDoc, spc})
        EXPECT_EQ(movfin("BAIXA", n).toString(), QStringLiteral("S")) << n;
    for (const qint64 n : {cedo, unica, entrada, recusa, outroBanco})
        EXPECT_EQ(movfin("BAIXA", n).toString(), QStringLiteral("N")) << n;
    EXPECT_EQ(movfin("DTBANCO", tarde).toDate(), QDate(2024, 7, 13));
    EXPECT_EQ(movfin("NROBANCO", entrada).toString(), QStringLiteral("888888888"));
    EXPECT_EQ(movfin("BANCO", entrada).toString(), QStringLiteral("104/01"));
    EXPECT_FALSE(nvx::db::Field::toBool(movfin("REM_BANCO", recusa)));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where descricao like 'Boleto 0000501007%'")), 1);
}

// Bank 237: by document, by characters 3 to 12 of the bank number when the document is
// empty; duplicates arm the warning, titles already written off do not; a file of bank
// 399 read under 237's settings keeps to the titles of a 399 settings code.
TEST_P(RetNumeroBancoTest, Banco237E399)
{
    const qint64 doc = titulo("0000501001", "237/09", 100);
    // Characters 3 to 12 of this number are 0912345678, which is what the file gives for the title
    // with no document.
    const qint64 meio = titulo("0000501002", "237/09", 100, "2024-07-10", "NROBANCO='090912345678'");
    titulo("0000501003", "237/09", 100, "2024-07-10", "BAIXA='S'");
    titulo("0000501004", "237/09", 100);
    titulo("0000501004", "237/09", 100, "2024-07-10", "CLIFORN='100002'");
    const qint64 registro = titulo("0000501005", "", 100);
    ger::Titulo rg = linhaNb("02", "", "0000501005", 0);
    rg.registro = QStringLiteral("090955555555");
    const QDate credito(2024, 7, 16);
    rcv::ResultadoRetorno r = aplica("237/09", "55555", arquivoCom(ger::cabecalhoBradesco("237", credito), ger::detalhe237,
                                                                     {linhaNb("06", "", "0000501001", 100),
                                                                      linhaNb("06", "0912345678", "", 99.99), rg,
                                                                      linhaNb("06", "", "0000501003", 100),
                                                                      linhaNb("23", "", "0000501001", 0),
                                                                      linhaNb("06", "", "0000509999", 100)}));
    // The fifth entry names 0000501001, which the first entry of the same file wrote off. It is
    // reported as already written off, so each entry sees the work of those before it. The
    // registration leaves no line.
    EXPECT_EQ(r.historico, (QStringList{u8("0000501002 - Título baixado com desconto (Verificar): Valor: 99,99 Desconto: 0,01"),
                                        u8("0000501003 - Boleto já baixado - 100001 MARIA CLIENTE"),
                                        u8("0000501001 - Boleto já baixado - 100001 MARIA CLIENTE"),
                                        u8("0000509999 - Título não encontrado - Liquidado")}));
    EXPECT_FALSE(r.jaBaixados);
    // The credit date is the one in the header, the 16th, while the write-off date comes from the
    // entry itself, the 12th.
    EXPECT_EQ(movfin("DTBANCO", doc).toDate(), credito);
    EXPECT_EQ(movfin("DTBAIXA", meio).toDate(), QDate(2024, 7, 12));
    EXPECT_EQ(movfin("NROBANCO", registro).toString(), QStringLiteral("090955555555"));

    r = aplica("237/09", "55555", arquivoCom(ger::cabecalhoBradesco("237", credito), ger::detalhe237,
                                             {linhaNb("09", "", "0000501004", 0)}));
    EXPECT_EQ(r.historico, QStringList{u8("0000501004 - Boleto Duplicado - 100002 JOAO DEVEDOR")});
    // The duplicate sets this flag by itself. The customer named in the message is marked in SPC,
    // but nothing was written off, so the other flag stays down.
    EXPECT_TRUE(r.jaBaixados);
    EXPECT_FALSE(r.clientesSpc);

    exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CONVENIO, SEQ) VALUES "
                         "('399/01', '001', 'HSBC', '1234', '39939', '', 0)"));
    // Two bank 237 titles with this document are still open from above. Taken together with them
    // the number would be a duplicate; limited to settings of bank 399, it leads to this title
    // alone.
    const qint64 hsbc = titulo("0000501004", "399/01", 100, "2024-07-10", "CLIFORN='100002'");
    const qint64 hsbcNumero = titulo("0000501020", "399/01", 100, "2024-07-10", "NROBANCO='12345678901'");
    r = aplica("237/09", "55555", arquivoCom(ger::cabecalhoBradesco("399", credito), ger::detalhe399,
                                             {linhaNb("06", "", "0000501004", 100), linhaNb("15", "12345678901", "", 100)}));
    EXPECT_EQ(r.historico, QStringList{QStringLiteral("Baixa de cliente no SPC - 100002 JOAO DEVEDOR")});
    EXPECT_TRUE(r.clientesSpc);
    EXPECT_EQ(movfin("BAIXA", hsbc).toString(), QStringLiteral("S"));
    EXPECT_EQ(movfin("BAIXA", hsbcNumero).toString(), QStringLiteral("S"));
}

// Bank 033: the document or the company's number, the bank number when the document is
// empty; the credit date the next business day after the header's; duplicates arm the
// warning; the SPC check only on a write-off; "Baixa automática" not found.
TEST_P(RetNumeroBancoTest, Banco033)
{
    const qint64 doc = titulo("0000501001", "033/01", 100, "2024-07-10", "CLIFORN='100002'");
    // Reached by the company's own number, since the document "XXXX" on its entry matches nothing.
    const qint64 empresa = titulo("E501002", "033/01", 100);
    const qint64 numero = titulo("0000501003", "033/01", 100, "2024-07-10", "NROBANCO='7654321'");
    titulo("0000501004", "033/01", 100);
    titulo("0000501004", "033/01", 100);
    ger::Titulo pe = linhaNb("02", "1112223", "XXXX", 0);
    pe.empresa = QStringLiteral("E501002");
    rcv::OpcoesRetorno feriado;
    // The calendar is passed in, so the result does not depend on a stored list of holidays. The
    // function returns a business day unchanged: given Friday the 12th it would answer the 12th.
    // The 16th expected below therefore needs the reader to move on a day first: the 13th and 14th
    // are a weekend, the 15th is the holiday.
    feriado.proximoDiaUtil = [](const QDate& d) {
        QDate r = d;
        while (r.dayOfWeek() > 5 || r == QDate(2024, 7, 15))
            r = r.addDays(1);
        return r;
    };
    const rcv::ResultadoRetorno r =
        aplica("033/01", "88888", arquivoCom(ger::cabecalhoSantander("033", QDate(2024, 7, 12)), ger::detalhe033,
                                             {linhaNb("06", "", "0000501001", 100), pe, linhaNb("06", "7654321", "", 100),
                                              linhaNb("03", "1112223", "0000501001", 0), linhaNb("21", "", "0000501004", 0),
                                              linhaNb("09", "", "0000509999", 0)}),
               feriado);
    // The refusal of 0000501001 comes after its payment in the same file, so it is answered as
    // already written off, and the SPC line is not repeated for it.
    EXPECT_EQ(r.historico,
              (QStringList{u8("Baixa de cliente no SPC - 100002 JOAO DEVEDOR"),
                           u8("0000501001 - Boleto já baixado - 100002 JOAO DEVEDOR"),
                           u8("0000501004 - Boleto Duplicado - 100001 MARIA CLIENTE"),
                           u8("0000509999 - Não encontrado - Baixa automática após 29 dias ou Solicitada 017")}));
    EXPECT_TRUE(r.jaBaixados);
    EXPECT_TRUE(r.clientesSpc);
    // Friday's file: Saturday, Sunday and the holiday on Monday passed over.
    EXPECT_EQ(movfin("DTBANCO", doc).toDate(), QDate(2024, 7, 16));
    EXPECT_EQ(movfin("NROBANCO", empresa).toString(), QStringLiteral("1112223"));
    EXPECT_EQ(movfin("BAIXA", numero).toString(), QStringLiteral("S"));
}

// Bank 341: the bank number, its first 11 characters, the document; a value one cent
// apart reported and not written off; a written-off title for every code but "02";
// more than one title; the web-shop answers, asked inside the file's step.
TEST_P(RetNumeroBancoTest, Banco341)
{
    const qint64 exato = titulo("0000501001", "341/109", 100, "2024-07-10", "NROBANCO='109123456785'");
    // The file gives 109123456799. The twelfth character differs, but the first eleven,
    // 10912345679, are the same, and that is enough for the match.
    const qint64 prefixo = titulo("0000501002", "341/109", 100, "2024-07-10", "NROBANCO='10912345679X'");
    const qint64 porDoc = titulo("0000501003", "341/109", 1234.5);
    // One cent away from the 100.00 in the file. Unlike bank 104, which writes such a title off
    // and reports it, here it is reported and left open.
    const qint64 diferente = titulo("0000501004", "341/109", 100.01, "2024-07-10", "NROBANCO='109000005044'");
    titulo("0000501005", "341/109", 100, "2024-07-10", "NROBANCO='109000000055', BAIXA='S'");
    titulo("0000501006", "341/109", 100, "2024-07-10", "NROBANCO='109000000066'");
    titulo("0000501007", "341/109", 100, "2024-07-10", "NROBANCO='109000000066'");
    const qint64 outroBanco = titulo("0000501008", "237/09", 100, "2024-07-10", "NROBANCO='109000000088'");
    exec(QStringLiteral("INSERT INTO CTRPED (NPED, NSITE, FPG, CLIFORN) VALUES (9001, 1, 'BS', '100001'), "
                         "(9002, 2, 'BR', '100001'), (9003, 3, 'BS', '100001'), (9004, 4, 'BS', '100001')"));
    QStringList perguntas;
    // Plays the web shop. Characters 4 to 11 of the bank number are the shop's order: 109000000049
    // gives 00000004, order 4. The answers read as 0 for nothing found, 1 for already authorised
    // or invoiced, 2 for another value, and a larger number, 77 here, for the order that was
    // settled.
    const auto site = [&](const QString& nb, const QDate&, const QDate&, nvx::Currency, nvx::Currency) {
        EXPECT_TRUE(conn().inTransaction());
        perguntas << nb;
        const int nsite = nb.mid(3, 8).toInt();
        return nsite == 4 ? 77 : nsite == 3 ? 2 : nsite == 2 ? 1 : 0;
    };
    ger::Titulo pago = linhaNb("06", "109123456785", "", 100);
    // The bank keeps its fee out of the amount it credits: 98.50 and 1.50 make the 100.00 that the
    // title must show in VLPGTO.
    pago.valor = 98.5;
    pago.despesa = 1.5;
    QList<ger::Titulo> ts{pago, linhaNb("06", "109123456799", "", 100), linhaNb("06", "999999999999", "0000501003", 1234.5),
                          linhaNb("06", "109000005044", "", 100)};
    // Four codes on one title already written off give three identical lines, because "02" stays
    // silent.
    for (const char* o : {"02", "03", "06", "09"})
        ts << linhaNb(o, "109000000055", "", 100);
    ts << linhaNb("06", "109000000066", "", 100) << linhaNb("06", "109000000088", "", 100);
    for (const char* nb : {"109000000019", "109000000029", "109000000039", "109000000049", "ABC00000004X"})
        ts << linhaNb("06", nb, "", 100);
    const rcv::ResultadoRetorno r = aplica("341/109", "99999", arquivoCom(ger::cabecalho400("341"), ger::detalhe341, ts), {}, site);
    EXPECT_EQ(r.historico,
              (QStringList{u8("109000005044 - Título encontrado com valor diferente - Vl Banco:100,00  Vl Original: 100,01"),
                           u8("109000000055 - Título já baixado - Valor: 100,00"),
                           u8("109000000055 - Título já baixado - Valor: 100,00"),
                           u8("109000000055 - Título já baixado - Valor: 100,00"),
                           u8("109000000066 - Foram encontrados mais de 1 boleto com este número"),
                           u8("109000000088 - Título não encontrado - Valor: 100,00"),
                           u8("109000000019 - Título não encontrado - Valor: 100,00"),
                           u8("109000000029 - Pedido de site já autorizado ou faturado - Valor: 100,00"),
                           u8("109000000039 - Boleto com valor diferente do Pedido do site - Valor: 100,00"),
                           u8("109000000049 - Boleto do Site Baixado - Pedido: 77 - Valor: 100,00"),
                           u8("ABC00000004X - Título não encontrado - Valor: 100,00")}))
        << r.historico.join(QLatin1Char('\n')).toStdString();
    // Two unmatched numbers never reach the shop. 109000000088 would be order 8, which CTRPED does
    // not have, and ABC00000004X is not a number throughout, although its middle part reads as
    // order 4.
    EXPECT_EQ(perguntas, (QStringList{QStringLiteral("109000000019"), QStringLiteral("109000000029"),
                                      QStringLiteral("109000000039"), QStringLiteral("109000000049")}));
    for (const qint64 n : {exato, prefixo, porDoc})
        EXPECT_EQ(movfin("BAIXA", n).toString(), QStringLiteral("S")) << n;
    EXPECT_DOUBLE_EQ(movfin("VLPGTO", exato).toDouble(), 100);
    for (const qint64 n : {diferente, outroBanco})
        EXPECT_EQ(movfin("BAIXA", n).toString(), QStringLiteral("N")) << n;
    // Titles already written off and duplicates both occur in this file, yet for this bank neither
    // raises the warning.
    EXPECT_FALSE(r.jaBaixados);
}

// A malformed line of these readers leaves every table as it was, through the screen.
TEST_P(RetNumeroBancoTest, LinhaRuimNaoGravaNada)
{
    titulo("0000501001", "341/109", 100, "2024-07-10", "NROBANCO='109123456785'");
    QStringList l{ger::cabecalho400("341"), ger::detalhe341(linhaNb("06", "109123456785", "", 100)),
                  ger::detalhe341(linhaNb("06", "109123456785", "", 100)), ger::trailer400()};
    l[2].replace(160, 1, QLatin1Char('X'));
    const QString antes = tabelas();
    ScopedUi ui;
    TFrmRetBolCred f;
    f.show();
    roda(f, "341/109", "CNAB 400", grava(ger::arquivo(l)));
    EXPECT_EQ(ui.texts(), QStringList{u8("Linha 3: valor do título inválido")});
    EXPECT_EQ(tabelas(), antes);
}

// The screen is the program's own for "Retorno B&oletos" and "Re&torno".
TEST_P(RetBolCredTest, RegistradaParaOsComandos)
{
    nvx::receivables::registraTelas();
    ScopedUi ui;
    QString titulo;
    // The handler is in place before the screen is opened, because abreTela returns only after the
    // dialog is closed. Its return value of 0 closes the dialog without a choice.
    ui.onModal([&](QDialog& d) {
        titulo = d.windowTitle();
        EXPECT_EQ(drv::text(d, QStringLiteral("BtnOK")), QStringLiteral("&Iniciar"));
        EXPECT_EQ(drv::text(d, QStringLiteral("BtnCancelar")), QStringLiteral("Sai&r"));
        EXPECT_EQ(drv::text(d, QStringLiteral("LblProcesso")), QStringLiteral("Retorno de Boletos"));
        EXPECT_EQ(drv::text(d, QStringLiteral("Tipo")), QStringLiteral("CNAB 400"));
        return 0;
    });
    nvx::core::abreTela({QStringLiteral("TFrmRetBolCred"), {}}, QStringLiteral("MnuRetBolCredClick"));
    // The checks inside the handler run only if a dialog appears. An empty title here would show
    // that the name led to no screen at all.
    EXPECT_EQ(titulo, QStringLiteral("Retorno do Banco - Boletos"));
}

} // namespace

// Without an instantiation the tests of a parameterised class are not run. The derived class needs
// its own, and it runs just the tests declared on it, not those of its base again.
NVX_INSTANTIATE_DB_TEST(RetBolCredTest);
NVX_INSTANTIATE_DB_TEST(RetNumeroBancoTest);
