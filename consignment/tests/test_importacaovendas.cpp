// The event computer's day file taken in: the reader's positions, the check pass and
// its message file, each operation in a transaction of its own, the sends written off
// and given back, stock, customers, and the screen that runs it. Both engines.
#include "consignment/events/importacaovendas.h"
#include "consignment/events/tfrmimpvdcg.h"
#include "consignment/tests/escritorvd.h"
#include "core/bib/bib_arquivotexto.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/gemeoanotado.h"
#include "core/testing/sistematest.h"
#include "platform/base/windows1252.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::consignment;
using namespace nvx::consignment::teste;

namespace {

// Every test starts from one event, CGR001, with stock and open sends of two titles. A test writes
// a day file with arquivo, runs it through importa and then looks at the tables, the message file
// and whether the day file still exists. The figures expected in the tests rest on the quantities
// set up here.
class ImportacaoVendasTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The branch is a global of the system. It is set to the same 001 that the stock, the
        // sends and the import use.
        core::principal().vFilial = QStringLiteral("001");
        exec("insert into cliforn (codigo, tipo, nome) values ('CGR001', 'C', 'CONGRESSO DE MEDICINA')");
        exec("insert into us (nome) values ('CAIXA1')");
        exec("insert into fpg (codigo, nome, conta) values ('BL', 'BOLETO', '1.1.01')");
        for (const char* nbook : {"000010", "000020"}) {
            exec("insert into livros (nbook, title, prcusto) values (?, 'LIVRO', 12.5)", {QString::fromLatin1(nbook)});
            // The fifth character tells the two titles apart: 000010 has a 1 there and gets 7
            // units at the event, 000020 gets 10. These equal the sends below, 3 + 4 and 10, so
            // stock and open sends agree at the start.
            exec("insert into estoque (nbook, filial, disp, ev) values (?, '001', 50, ?)",
                 {QString::fromLatin1(nbook), nbook[4] == '1' ? 7 : 10});
        }
        // Two sends of 000010 (3 and 4 units), one of 000020 (10).
        envio(100, 555, {{"000010", 3}});
        // The second send of 000010 is later than the first, so a sale of more than 3 units has to
        // run over from 100 into 101. It has no invoice, unlike send 100 with its 555.
        envio(101, 0, {{"000010", 4}, {"000020", 10}});
    }
    // Records a send as one header with op E and one row per title, nothing written off yet. The
    // cgr column is not filled, which keeps the sends out of what importadas counts.
    void envio(int nped, int nf, std::initializer_list<std::pair<const char*, int>> itens)
    {
        // An `nf` of 0 is stored as null, meaning a send without an invoice.
        exec("insert into ctr (nped, op, cliforn, tipo, filial, nf) values (?, 'E', 'CGR001', 'C', '001', ?)",
             {nped, nf > 0 ? QVariant(nf) : QVariant()});
        for (const auto& [nbook, qtde] : itens)
            exec("insert into movcli (nped, nbook, qtde, qtbaixa, filial, op) values (?, ?, ?, 0, '001', 'E')",
                 {nped, QString::fromLatin1(nbook), qtde});
    }
    // Writes the day file in Windows-1252 and returns its path. The file is closed when `f` goes
    // out of scope, so it is complete once the caller has the path. With the default name each
    // call replaces the file of the call before.
    QString arquivo(const QStringList& linhas, const QString& nome = QStringLiteral("VD150324.TXT"))
    {
        const QString caminho = tempDb().folder() + nome;
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(toWindows1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return caminho;
    }
    // Reads the lines back from the disk, so the encoding and the splitting into lines are
    // exercised too.
    RetornoVendas importa(const QString& caminho)
    {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        const QStringList linhas = Bib::LinhasArquivoTexto(f.readAll());
        // Closed before the import, because a successful import deletes the file and some systems
        // refuse to delete one that is open.
        f.close();
        // A new reader for every run, so a second import can rely only on what the first one left
        // in the database.
        ImportacaoVendas imp(conn(), QStringLiteral("001"), QStringLiteral("CGR001"), QStringLiteral("OPERADOR"));
        return imp.ImpArqVendas(caminho, linhas);
    }
    // Empty when no message file exists, so a startsWith or contains check on it fails rather than
    // crashes.
    QString mensagens(const QString& nome = QStringLiteral("MSG_VD150324.TXT"))
    {
        QFile f(tempDb().folder() + nome);
        return f.open(QIODevice::ReadOnly) ? fromWindows1252(f.readAll()) : QString();
    }
    // How much of one title in one send has been written off. It expects a single row for that
    // pair, as envio creates.
    int baixa(int nped, const char* nbook)
    {
        return conta("select qtbaixa from movcli where nped = ? and nbook = ?", {nped, QString::fromLatin1(nbook)});
    }
    int estoque(const char* col, const char* nbook)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement text; the
        // title is bound as usual.
        return conta(QStringLiteral("select %1 from estoque where nbook = ? and filial = '001'").arg(QLatin1String(col)),
                     {QString::fromLatin1(nbook)});
    }
    // Counts operations taken from day files: they carry the event in cgr, whereas the sends have
    // it in cliforn.
    int importadas() { return conta("select count(*) from ctr where cgr = 'CGR001'"); }

    // A day: a sale of 5 against the sends of 3 and 4 with a customer, a consumer sale
    // without invoice, a return of one unit.
    QStringList dia()
    {
        return {QStringLiteral("VD150324"),
                ctrVD({.narq = 1, .cliforn = "C00077", .valor = 25000, .nf = "000123", .fpg = "BL"}),
                cfVD("MARIA DA SILVA", "52998224725"),
                itemVD("000010", 5, 25000),
                finVD(25000),
                nfVD(25000),
                ctrVD({.narq = 2, .valor = 5000}),
                cfVD("CONSUMIDOR", ""),
                itemVD("000020", 1, 5000),
                cxVD(5000),
                ctrVD({.narq = 3, .op = "4", .es = "E", .valor = 5000}),
                itemVD("000010", -1, 5000),
                QStringLiteral("FIM000013")};
    }
};

// The writer places each field where the layout puts it, checked against lines typed
// by hand from the layout.
TEST(EscritorVD, LinesMatchTheLayoutTypedByHand)
{
    // Read by position: 4 to 10 the number 0000012, 11 the op, 12 to 19 the customer, 20 and 21 C
    // and S, 22 to 31 the user, then date and time, 45 to 52 the 25000 cents, BL, 01, the invoice,
    // and the seller from 65 to 74. What the call leaves out, such as op 2 and S, comes from the
    // writer's defaults.
    EXPECT_EQ(QString(ctrVD({.narq = 12, .cliforn = "C00077", .valor = 25000, .nf = "000123", .fpg = "BL"})),
              QStringLiteral("CTR00000122C00077  CS") + QStringLiteral("CAIXA1    15/03/2410:3000025000BL01000123")
                  + QStringLiteral("1 VEND1     "));
    // A return has the sign in the quantity alone, -001 at 22 to 25, and its amounts stay
    // positive. The list price is in cents, 5000 for 50.00, while the unit price has four
    // decimals, 500000 for 50.0000.
    EXPECT_EQ(QString(itemVD("000010", -1, 5000)),
              QStringLiteral("CLI000010DLIV00000000-001") + QStringLiteral("0000005000") + QStringLiteral("0000500000")
                  + QStringLiteral("0000000000") + QStringLiteral("0000005000"));
    // Checks the writer's lengths against those the reader demands, so a layout change made on one
    // side only shows up here and not as a refused file in the other tests.
    for (const QString& l : {QString(ctrVD({})), QString(itemVD("1", 1, 1)), QString(cfVD("A", "")),
                             QString(finVD(1)), QString(cxVD(1)), QString(nfVD(1))})
        EXPECT_EQ(l.size(), TamanhoRegistroVD(l)) << l.left(3).toStdString();
}

TEST(BaixaEnvios, SpreadsOverTheRowsAndGivesBackFromTheLatest)
{
    // Two sends of the same title, 3 and 4 units, none written off. The calls below change these
    // rows in place, so each one starts from what the one before left.
    std::vector<EnvioEvento> e{{1, "A", 3, 0, 0}, {2, "A", 4, 0, 0}};
    // Starts at -1 so that the 0 expected below must have been set by the call.
    int sobra = -1;
    // The 5 units take all 3 of the first row and 2 of the second, which leaves 2 open there.
    const auto partes = BaixaEnvios(e, 5, sobra);
    ASSERT_EQ(partes.size(), 2u);
    EXPECT_EQ(partes[0].qtde, 3);
    EXPECT_EQ(partes[1].qtde, 2);
    EXPECT_EQ(sobra, 0);
    BaixaEnvios(e, 3, sobra);
    EXPECT_EQ(sobra, 1); // only 2 were left
    // All 7 units are written off by now. Giving back 5 empties the second row of its 4 and takes
    // 1 from the first, which goes from 3 to 2. The first part returned is therefore index 1, the
    // later row.
    const auto volta = DevolveEnvios(e, 5, sobra);
    EXPECT_EQ(volta.front().indice, 1);
    EXPECT_EQ(e[1].qtbaixa, 0);
    EXPECT_EQ(e[0].qtbaixa, 2);
    EXPECT_EQ(sobra, 0);
}

TEST_P(ImportacaoVendasTest, ADayIsRecordedOnceWithItsSendsStockAndCustomer)
{
    const QString caminho = arquivo(dia());
    // The copy needs a name of its own, because the import deletes the first file when it is done.
    const QString copia = arquivo(dia(), QStringLiteral("VD150324B.TXT"));
    const RetornoVendas r = importa(caminho);
    ASSERT_EQ(r.situacao, SituacaoVendas::Importado) << r.erro.toStdString();
    EXPECT_EQ(r.importadas, 3);
    EXPECT_FALSE(QFile::exists(caminho));
    // A message file is written only for a refused day, so a clean run must not leave one.
    EXPECT_FALSE(QFile::exists(tempDb().folder() + QStringLiteral("MSG_VD150324.TXT")));

    // Headers: the event, the event computer's number, register "9", the invoice.
    EXPECT_EQ(importadas(), 3);
    // The operation gets a new number in this system, so it is looked up by the number the event
    // computer gave it. It must come after 101, the highest number already used by the sends.
    const int nped1 = conta("select nped from ctr where cgr = 'CGR001' and narq = 1");
    EXPECT_GT(nped1, 101);
    EXPECT_EQ(scalar("select caixa from ctr where nped = ?", {nped1}).toString(), QStringLiteral("9"));
    EXPECT_EQ(conta("select nf from ctr where nped = ?", {nped1}), 123);
    EXPECT_EQ(scalar("select tpnf from ctr where nped = ?", {nped1}).toString(), QStringLiteral("CF"));
    EXPECT_EQ(scalar("select usuario from ctr where nped = ?", {nped1}).toString(), QStringLiteral("CAIXA1"));
    EXPECT_DOUBLE_EQ(scalar("select vlped from ctr where nped = ?", {nped1}).toDouble(), 250.0);

    // 5 against 3 + 4: two item rows, each linked to the row it wrote off.
    EXPECT_EQ(conta("select count(*) from movcli where nped = ?", {nped1}), 2);
    // nregant in the sale's row holds the nreg of the send's row. The join from there to send 100
    // must give the part of 3 units.
    EXPECT_EQ(conta("select m.qtde from movcli m join movcli e on e.nreg = m.nregant where m.nped = ? and e.nped = 100",
                    {nped1}),
              3);
    // The part taken from send 100 also carries that send's invoice, 555.
    EXPECT_EQ(conta("select nf_ant from movcli where nped = ? and qtde = 3", {nped1}), 555);
    // The sale's 250.00 is divided over the two rows, and their sum must give the whole amount
    // again.
    EXPECT_DOUBLE_EQ(scalar("select sum(vlvenda) from movcli where nped = ?", {nped1}).toDouble(), 250.0);
    // The cost comes from the title's record, 12.5, as the day file has no such field.
    EXPECT_DOUBLE_EQ(scalar("select prcusto from movcli where nped = ? and qtde = 3", {nped1}).toDouble(), 12.5);
    // Send 100 is used up, 3 of 3, and is marked 2.
    EXPECT_EQ(scalar("select baixa from movcli where nped = 100").toString(), QStringLiteral("2"));
    // The return gave its unit back to the latest row written off.
    EXPECT_EQ(baixa(100, "000010"), 3);
    // Of the sale's 5 units 2 came from send 101, and the return took 1 of them back. Send 100
    // keeps its 3.
    EXPECT_EQ(baixa(101, "000010"), 1);
    EXPECT_EQ(baixa(101, "000020"), 1);
    // The event's stock goes down by what was sold and up by what came back; the
    // shop's available stock does not move.
    EXPECT_EQ(estoque("ev", "000010"), 7 - 5 + 1);
    EXPECT_EQ(estoque("ev", "000020"), 10 - 1);
    EXPECT_EQ(estoque("disp", "000010"), 50);
    EXPECT_EQ(estoque("disp", "000020"), 50);

    // The new customer, of the events' kind; the consumer left as it was.
    EXPECT_EQ(scalar("select tipo_cli from cliforn where codigo = 'C00077'").toString(), QStringLiteral("V"));
    EXPECT_EQ(scalar("select cgc from cliforn where codigo = 'C00077'").toString(), QStringLiteral("52998224725"));
    // The town code comes from the customer line, where the writer fills it in by default.
    EXPECT_EQ(conta("select codmun from cliforn where codigo = 'C00077'"), 3550308);
    // The consumer sale also has a customer line, but it must not create a customer 000001.
    EXPECT_EQ(conta("select count(*) from cliforn where codigo = '000001'"), 0);

    // Receivable with the counter sales' cost centre, the invoice and the event.
    EXPECT_EQ(scalar("select ccusto from movfin where nped = ?", {nped1}).toString(), QStringLiteral("00.01"));
    EXPECT_EQ(scalar("select conta from movfin where nped = ?", {nped1}).toString(), QStringLiteral("1.1.01"));
    EXPECT_EQ(conta("select nf from movfin where nped = ?", {nped1}), 123);
    EXPECT_EQ(scalar("select cgr from movfin where nped = ?", {nped1}).toString(), QStringLiteral("CGR001"));
    EXPECT_DOUBLE_EQ(scalar("select vlcontabil from nfiscal where nped = ?", {nped1}).toDouble(), 250.0);
    EXPECT_EQ(scalar("select tpnf from nfiscal where nped = ?", {nped1}).toString(), QStringLiteral("CF"));
    // Without invoice the cash entry carries the operation number.
    const int nped2 = conta("select nped from ctr where cgr = 'CGR001' and narq = 2");
    // With no invoice to name, the document number is the operation's own number and nf stays
    // null.
    EXPECT_EQ(scalar("select ndocto from caixa where nped = ?", {nped2}).toString(), QString::number(nped2));
    EXPECT_TRUE(scalar("select nf from caixa where nped = ?", {nped2}).isNull());

    // A copy of the file adds nothing and is deleted as done.
    EXPECT_EQ(importa(copia).situacao, SituacaoVendas::Importado);
    // The copy holds the same three operation numbers, so they are recognised as recorded. Stock
    // is checked as well as headers, because a repeated write-off would bring it below 3.
    EXPECT_EQ(importadas(), 3);
    EXPECT_EQ(estoque("ev", "000010"), 3);
}

// Each fault is one message-file line and nothing is written.
TEST_P(ImportacaoVendasTest, AFaultyFileIsRefusedWholeWithItsMessages)
{
    // This customer serves twice: as the owner of another document in one of the cases, and at the
    // end as an event that exists but has no sends.
    exec("insert into cliforn (codigo, tipo, nome, cgc) values ('C00088', 'C', 'JOAO', '11144477735')");
    struct Caso {
        const char* nome;
        QStringList linhas;
        const char* mensagem;
    };
    const QString cabeca = QStringLiteral("VD150324");
    const QString venda = ctrVD({.narq = 9, .valor = 100});
    QString curta = itemVD("000010", 1, 100);
    // One character short of the 65 an item line has.
    curta.chop(1);
    QString letras = itemVD("000010", 1, 100);
    // Index 30 is position 31, inside the list price at 26 to 35, so the message must name that
    // whole field.
    letras.replace(30, 1, QLatin1Char('X'));
    // Each case has a single fault. 31/02 has the right form but is no date; op 0 needs a negative
    // value and gets 100; the document of ANA has wrong check digits, while the one sent for JOAO
    // is valid but not his. Eight units exceed the 3 + 4 sent, and 000030 was not sent at all.
    const Caso casos[] = {
        {"tamanho", {cabeca, venda, curta}, "Linha 3 está com tamanho diferente do esperado"},
        {"valor", {cabeca, venda, letras}, "Linha 3 com campo inválido (posições 26-35)"},
        {"data", {cabeca, ctrVD({.narq = 9, .data = "31/02/24"})}, "Linha 2 com campo inválido (posições 32-39)"},
        {"cancelamento", {cabeca, ctrVD({.narq = 9, .op = "0", .valor = 100})},
         "Linha 2: cancelamento sem o sinal negativo no valor"},
        {"cpf", {cabeca, ctrVD({.narq = 9, .cliforn = "C00099"}), cfVD("ANA", "12345678901")}, "Linha 3: CNPJ/CPF inválido"},
        {"outro documento", {cabeca, ctrVD({.narq = 9, .cliforn = "C00088"}), cfVD("JOAO", "52998224725")},
         "Cliente C00088 já cadastrado com outro CPF/CNPJ"},
        {"acima do enviado", {cabeca, venda, itemVD("000010", 8, 100)}, "000010 - Qtde Vendida maior que a enviada"},
        {"sem envio", {cabeca, venda, itemVD("000030", 1, 100)}, "000030 - Produto vendido sem envio pro evento/congresso"},
    };
    // The cases share one database, which works because a refused file changes nothing. The day
    // file and the message file are rewritten under the same names in every round.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = arquivo(c.linhas);
        const RetornoVendas r = importa(caminho);
        EXPECT_EQ(r.situacao, SituacaoVendas::ComProblemas);
        EXPECT_EQ(r.arquivoMensagens, QStringLiteral("MSG_VD150324.TXT"));
        const QString msg = mensagens();
        EXPECT_TRUE(msg.startsWith(QStringLiteral("MENSAGENS DO ARQUIVO DE IMPORTAÇÃO DE VENDAS VD150324.TXT\r\n\r\n")));
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.mensagem))) << msg.toStdString();
        // The refused file stays where it is, so that it can be corrected and imported again.
        EXPECT_TRUE(QFile::exists(caminho));
        EXPECT_EQ(importadas(), 0);
        EXPECT_EQ(baixa(101, "000010"), 0);
        // The customer's record is untouched, also in the case whose line names this very
        // customer.
        EXPECT_EQ(scalar("select nome from cliforn where codigo = 'C00088'").toString(), QStringLiteral("JOAO"));
    }
    // Not a sales file, and an event without sends: refused before any message file.
    QFile::remove(tempDb().folder() + QStringLiteral("MSG_VD150324.TXT"));
    // The first line has to start with VD. This is found before the lines are checked, so it has a
    // result of its own and no message file, which is why the one from the cases was removed
    // above.
    EXPECT_EQ(importa(arquivo({QStringLiteral("XX"), venda})).situacao, SituacaoVendas::NaoVD);
    // C00088 is in the customer table, so what stops this run is the lack of sends and not an
    // unknown code.
    ImportacaoVendas outro(conn(), QStringLiteral("001"), QStringLiteral("C00088"), QStringLiteral("OPERADOR"));
    EXPECT_EQ(outro.ImpArqVendas(arquivo({cabeca, venda}), {cabeca, venda}).situacao, SituacaoVendas::SemEnvios);
    EXPECT_FALSE(QFile::exists(tempDb().folder() + QStringLiteral("MSG_VD150324.TXT")));
}

// A known customer of the same document only gets its empty columns filled.
TEST_P(ImportacaoVendasTest, AKnownCustomerKeepsWhatItHas)
{
    // The stored document has punctuation and the file's has not, so they can match only when
    // compared by digits. The town is an empty text, not null, and has to count as missing too.
    exec("insert into cliforn (codigo, tipo, nome, cgc, cidade) values ('C00077', 'C', 'MARIA S.', '529.982.247-25', '')");
    ASSERT_EQ(importa(arquivo(dia())).situacao, SituacaoVendas::Importado);
    EXPECT_EQ(scalar("select nome from cliforn where codigo = 'C00077'").toString(), QStringLiteral("MARIA S."));
    // The name above was filled and stays as MARIA S., while the empty town takes the value from
    // the file.
    EXPECT_EQ(scalar("select cidade from cliforn where codigo = 'C00077'").toString(), QStringLiteral("SAO PAULO"));
}

// A failure at the third operation keeps the first two and nothing of the third; a
// second run goes on from it.
TEST_P(ImportacaoVendasTest, AFailureKeepsTheOperationsBeforeItAndASecondRunFinishes)
{
    // The item rows of the return (the only negative quantities) are refused.
    if (isPostgres()) {
        // PostgreSQL needs a function for the trigger to call; SQLite takes the statement inside
        // the trigger. Both raise an error on the insert, so the import sees an ordinary database
        // failure.
        exec("create function recusa_item() returns trigger language plpgsql as $$ begin"
             " raise exception 'recusado'; end $$");
        exec("create trigger recusa before insert on movcli for each row when (new.qtde < 0)"
             " execute function recusa_item()");
    } else {
        exec("create trigger recusa before insert on movcli when new.qtde < 0 begin select raise(abort, 'recusado'); end");
    }
    const QStringList linhas = dia();
    const QString caminho = arquivo(linhas);
    const RetornoVendas r = importa(caminho);
    EXPECT_EQ(r.situacao, SituacaoVendas::FalhaNaLinha);
    EXPECT_EQ(r.linha, 12);
    EXPECT_TRUE(QFile::exists(caminho));
    EXPECT_EQ(importadas(), 2);
    EXPECT_EQ(conta("select count(*) from ctr where narq = 3"), 0);
    // The sale's 2 units from send 101 remain written off, as the return that would give 1 back
    // was undone. For the same reason the event's stock stands at 7 - 5 = 2.
    EXPECT_EQ(baixa(101, "000010"), 2);
    EXPECT_EQ(estoque("ev", "000010"), 2);
    // The trigger is the only thing changed between the runs, and PostgreSQL wants the table named
    // when dropping it.
    exec(isPostgres() ? "drop trigger recusa on movcli" : "drop trigger recusa");
    // The same file is run again from its first line. The two operations already recorded must be
    // passed over and the third written, which then brings the figures to those of an undisturbed
    // day.
    ASSERT_EQ(importa(caminho).situacao, SituacaoVendas::Importado);
    EXPECT_EQ(importadas(), 3);
    EXPECT_EQ(baixa(101, "000010"), 1);
    EXPECT_EQ(estoque("ev", "000010"), 3);
}

// A cancellation at the event reopens its sends as a return does.
TEST_P(ImportacaoVendasTest, ACancellationReopensItsSends)
{
    // Three units use up send 100 exactly, so it is marked 2 and send 101 is not touched.
    ASSERT_EQ(importa(arquivo({QStringLiteral("VD150324"), ctrVD({.narq = 1, .valor = 15000}), itemVD("000010", 3, 15000)}))
                  .situacao,
              SituacaoVendas::Importado);
    EXPECT_EQ(scalar("select baixa from movcli where nped = 100").toString(), QStringLiteral("2"));
    // The first file was deleted as done, so the same name can be used again. The cancellation is
    // an operation with a number of its own, with a minus in both the header's value and the
    // item's quantity.
    ASSERT_EQ(importa(arquivo({QStringLiteral("VD150324"), ctrVD({.narq = 2, .op = "0", .valor = -15000}),
                               itemVD("000010", -3, 15000)}))
                  .situacao,
              SituacaoVendas::Importado);
    // Both signs of the write-off have to go: the quantity returns to 0 and the mark to null, so
    // the send is open again.
    EXPECT_EQ(baixa(100, "000010"), 0);
    EXPECT_TRUE(scalar("select baixa from movcli where nped = 100").isNull());
    EXPECT_DOUBLE_EQ(scalar("select vlped from ctr where narq = 2").toDouble(), -150.0);
    EXPECT_EQ(conta("select qtde from movcli m join ctr c on c.nped = m.nped where c.narq = 2"), -3);
    // 7 - 3 + 3: the event has back what it had before the sale.
    EXPECT_EQ(estoque("ev", "000010"), 7);
    EXPECT_EQ(estoque("disp", "000010"), 50);
}

// The screen: the sales reader by its process label, its refusal shown after the run.
TEST_P(ImportacaoVendasTest, TheScreenRunsTheReaderOfItsProcessLabel)
{
    // Declared before the form, so that the messages and the file dialog are already answered by
    // the script when the form runs.
    nvx::testing::ScopedUi ui;
    // Nine units against the 7 sent: the file is well formed and is refused by the check pass.
    const QString caminho = arquivo({QStringLiteral("VD150324"), ctrVD({.narq = 1}), itemVD("000010", 9, 100)});
    TFrmImpVdCg f;
    // The form picks the reader from this label, so it has to be set before OK is clicked.
    f.LblProcesso->setText(QStringLiteral("Importação de Vendas"));
    nvx::testing::click(f, QStringLiteral("BtnOK")); // nothing typed: nothing happens
    EXPECT_TRUE(ui.messages().empty());
    // The answer is queued before the click, because the dialog opens and closes within it.
    ui.answerFile(caminho);
    nvx::testing::click(f, QStringLiteral("BtnSelArq"));
    EXPECT_EQ(f.NomeArq->text(), caminho);
    // The filter has both cases of each letter, so .TXT and .txt are offered even where file names
    // are case-sensitive.
    EXPECT_EQ(ui.messages().back().detail, QStringLiteral("Arquivo texto|*.[tT][xX][tT]"));
    // Entering the code looks up the event, and its name appears beside the field.
    nvx::testing::setText(f, QStringLiteral("DBForn"), QStringLiteral("CGR001"));
    EXPECT_EQ(f.LblForn->text(), QStringLiteral("CONGRESSO DE MEDICINA"));
    // The file dialog was recorded among the messages. Clearing them lets the next check prove
    // that the run shows exactly one.
    ui.clearMessages();
    nvx::testing::click(f, QStringLiteral("BtnOK"));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("ARQUIVO COM PROBLEMAS!\r\rVerifique o arquivo MSG_VD150324.TXT\r"
                                                    "Corrija os erros antes de importar."));
    // The button must be usable again after a refusal, so the corrected file can be run without
    // reopening the screen.
    EXPECT_TRUE(f.BtnOK->isEnabled());
}

// A workstation of its own importing the file `caminho` on the test's database.
void inicia(QProcess& p, const nvx::testing::TempDatabase& base, const QString& caminho)
{
    // Starts from the system's environment, because the program still needs its search paths, and
    // adds the offscreen platform so that Qt runs without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // A separate process with its own connection, told the engine, the database and the file. The
    // path of the program comes from the build.
    p.start(QStringLiteral(NVX_POSTO_VENDAS),
            {base.backend() == db::Backend::PostgreSQL ? QStringLiteral("pg") : QStringLiteral("sqlite"),
             base.databaseName(), caminho});
    // The ASSERT macros need a function that returns nothing, which is why the process is handed
    // in by reference.
    ASSERT_TRUE(p.waitForStarted());
}

// Two workstations importing the same day at once: each operation recorded once, the
// sends written off and the event's stock moved exactly once.
TEST_P(ImportacaoVendasTest, TwoWorkstationsAtOnceRecordEachOperationOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "workstations share the PostgreSQL server";
    // A title of its own with 300 units in stock and in one send, enough for all the sales, so no
    // operation can be refused for lack of units.
    exec("insert into livros (nbook, title, prcusto) values ('000030', 'LIVRO', 10)");
    exec("insert into estoque (nbook, filial, disp, ev) values ('000030', '001', 50, 300)");
    envio(102, 0, {{"000030", 300}});
    QStringList linhas{QStringLiteral("VD150324")};
    int vendido = 0, operacoes = 0;
    for (int i = 1; i <= 80; ++i) {
        // Every sixteenth operation is a return of 1 unit: 16, 32, 48, 64 and 80. The others sell
        // 1 to 3 units, and sales come first so there is something to give back. The total is 150
        // sold less 5 returned, 145.
        const bool volta = i % 16 == 0;
        const int qtde = volta ? -1 : 1 + i % 3;
        linhas << ctrVD({.narq = i, .op = volta ? "4" : "2", .es = volta ? "E" : "S", .valor = 1000 * std::abs(qtde)})
               << itemVD("000030", qtde, 1000 * std::abs(qtde));
        // The expected total is kept as the file is built, with returns counted as negative.
        vendido += qtde;
        ++operacoes;
    }
    linhas << QStringLiteral("FIM");
    QProcess p[2];
    // Each workstation has its own copy, since an import deletes its file at the end. Both are
    // started before either is waited for, so that they really overlap.
    for (int e = 0; e < 2; ++e)
        inicia(p[e], tempDb(), arquivo(linhas, QStringLiteral("VD150324_%1.TXT").arg(e)));
    QStringList saidas;
    for (QProcess& x : p) {
        // Up to three minutes each, as the two have to wait for one another on the same rows.
        EXPECT_TRUE(x.waitForFinished(180000));
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        saidas << QString::fromUtf8(x.readAllStandardOutput()).trimmed();
    }
    // Both must end well: the one that finds an operation already recorded by the other passes
    // over it and does not fail.
    for (const QString& s : saidas)
        EXPECT_TRUE(s.startsWith(QStringLiteral("situacao 0 "))) << saidas.join('|').toStdString();
    // The count alone could hide one operation missing and another doubled; together with the
    // distinct count below it shows that all 80 are there once.
    EXPECT_EQ(importadas(), operacoes);
    EXPECT_EQ(conta("select count(distinct narq) from ctr where cgr = 'CGR001'"), operacoes);
    EXPECT_EQ(conta("select sum(m.qtde) from movcli m join ctr c on c.nped = m.nped where c.cgr = 'CGR001'"), vendido);
    // The write-off, the item rows and the stock are separate updates, so each is compared with
    // the 145 units. The stock ends at 300 - 145 = 155.
    EXPECT_EQ(baixa(102, "000030"), vendido);
    EXPECT_EQ(estoque("ev", "000030"), 300 - vendido);
    EXPECT_EQ(estoque("disp", "000030"), 50);
}

// A workstation killed in the middle of an operation: the operations before it stay,
// nothing of it does, the file is still there and a new run finishes the rest.
TEST_P(ImportacaoVendasTest, AWorkstationKilledMidImportLeavesNoHalfOperation)
{
    // The return's item (the third operation) keeps its transaction open for a long
    // time, long enough to kill the workstation inside it.
    if (isPostgres()) {
        // The trigger sleeps two minutes before letting the row through, so the operation's
        // transaction is open all that time.
        exec("create function lento() returns trigger language plpgsql as $$ begin"
             " perform pg_sleep(120); return new; end $$");
        exec("create trigger lento before insert on movcli for each row when (new.qtde < 0) execute function lento()");
    } else {
        exec("create table lenta (x integer)");
        // SQLite has no sleep function to call in a trigger. Counting the product of three times
        // 2000 rows, 8,000,000,000 combinations, keeps the insert busy instead.
        exec("with recursive c(x) as (select 1 union all select x + 1 from c where x < 2000) insert into lenta select x from c");
        exec("create trigger lento before insert on movcli when new.qtde < 0 begin"
             " select count(*) from lenta a, lenta b, lenta c; end");
    }
    const QString caminho = arquivo(dia());
    QProcess p;
    inicia(p, tempDb(), caminho);
    // Until the first two operations are in and the third is being written.
    QElapsedTimer t;
    t.start();
    // Seen from this connection the count grows only when an operation is committed, so 2 means
    // that the first two are in. The limit of 60 seconds keeps a failed start from hanging the
    // test.
    while (importadas() < 2 && t.elapsed() < 60000)
        QThread::msleep(20);
    ASSERT_EQ(importadas(), 2) << p.readAllStandardError().toStdString();
    // On PostgreSQL the server shows when a session is sleeping, which proves that the third
    // operation is inside the trigger. SQLite has no such view, so a fixed wait of 300 ms is used
    // there.
    if (isPostgres())
        while (conta("select count(*) from pg_stat_activity where wait_event = 'PgSleep'") == 0 && t.elapsed() < 60000)
            QThread::msleep(20);
    else
        QThread::msleep(300);
    // A kill gives the program no chance to roll back or tidy up. The wait makes sure the process
    // is gone before the tables are read.
    p.kill();
    p.waitForFinished();
    // The server notices a dead workstation only when it next talks to it; its session
    // is ended here as the server would end it then.
    if (isPostgres())
        exec("select pg_terminate_backend(pid) from pg_stat_activity where wait_event = 'PgSleep'");

    EXPECT_EQ(importadas(), 2);
    // The header of the third operation must be missing along with its item, as both belong to the
    // same transaction.
    EXPECT_EQ(conta("select count(*) from ctr where narq = 3"), 0);
    EXPECT_EQ(conta("select count(*) from movcli where qtde < 0"), 0);
    EXPECT_TRUE(QFile::exists(caminho));
    // As after a failure in the same place: the sale's 2 units are written off and the return has
    // not given its unit back.
    EXPECT_EQ(baixa(101, "000010"), 2);
    EXPECT_EQ(estoque("ev", "000010"), 2);
    exec(isPostgres() ? "drop trigger lento on movcli" : "drop trigger lento");
    // Runs in the test's own process with the trigger gone. It finds two operations done, records
    // the third and then deletes the file.
    ASSERT_EQ(importa(caminho).situacao, SituacaoVendas::Importado);
    EXPECT_EQ(importadas(), 3);
    EXPECT_EQ(baixa(101, "000010"), 1);
    EXPECT_EQ(estoque("ev", "000010"), 3);
    EXPECT_FALSE(QFile::exists(caminho));
}

// The golden day file is its twin's fields at their positions, and every field the
// reader takes lands in its column, converted as the layout says: the table gives,
// for a line and positions of the twin, the statement that reads the column back
// (the operation's number for "?") and how the field is written.
TEST_P(ImportacaoVendasTest, TheGoldenFileLandsFieldByField)
{
    QStringList linhas;
    std::map<int, nvx::testing::LinhaAnotada> gemeo;
    // The text returned is empty when the golden file and its twin agree. From here on the twin
    // supplies the expected values and `linhas` the input.
    ASSERT_EQ(nvx::testing::ConfereGemeo(QStringLiteral(NVX_DADOS_EVENTOS "/VD150324"), linhas, gemeo), QString());
    EXPECT_EQ(linhas[5].mid(2, 4), QStringLiteral("JOSÉ")); // Windows-1252 decoded

    // The lines go through a working copy, because a successful import deletes what it reads and
    // the golden file must stay.
    const RetornoVendas r = importa(arquivo(linhas));
    ASSERT_EQ(r.situacao, SituacaoVendas::Importado) << mensagens().toStdString() << r.erro.toStdString();
    EXPECT_EQ(r.importadas, 4);

    // Centavos divides by 100 and DecMil by 10000; Digitos drops everything but the digits before
    // comparing.
    enum Conv { Texto, Numero, Centavos, DecMil, Data, Digitos };
    // Lines and positions count from 1, with both ends included, as in the twin. An `narq` of 0
    // means that the statement has no "?" and nothing is bound.
    struct Campo {
        int linha, de, ate;
        int narq;          // the operation whose number the statement takes; 0 none
        const char* sql;
        Conv conv;
    };
    // A field stored in two columns has two entries, such as the date at 32 to 39, which goes to
    // dtped and dt_docto. Operation 12 has its item split over two sends, so its quantity and
    // value are read as sums, and its prices, equal in both rows, with max or min.
    const Campo campos[] = {
        // Operation 11: the header, its item, its cash entry.
        {2, 4, 10, 11, "select narq from ctr where nped = ?", Numero},
        {2, 11, 11, 11, "select op from ctr where nped = ?", Texto},
        {2, 12, 19, 11, "select cliforn from ctr where nped = ?", Texto},
        {2, 20, 20, 11, "select tipo from ctr where nped = ?", Texto},
        {2, 21, 21, 11, "select es from ctr where nped = ?", Texto},
        {2, 22, 31, 11, "select usuario from ctr where nped = ?", Texto},
        {2, 32, 39, 11, "select dtped from ctr where nped = ?", Data},
        {2, 32, 39, 11, "select dt_docto from ctr where nped = ?", Data},
        {2, 40, 44, 11, "select hora from ctr where nped = ?", Texto},
        {2, 45, 52, 11, "select vlped from ctr where nped = ?", Centavos},
        {2, 53, 54, 11, "select fpg from ctr where nped = ?", Texto},
        {2, 55, 56, 11, "select parc from ctr where nped = ?", Numero},
        {2, 65, 74, 11, "select vendedor from ctr where nped = ?", Texto},
        {3, 4, 9, 11, "select nbook from movcli where nped = ?", Texto},
        {3, 10, 10, 11, "select di from movcli where nped = ?", Texto},
        {3, 11, 13, 11, "select tpprod from movcli where nped = ?", Texto},
        {3, 22, 25, 11, "select qtde from movcli where nped = ?", Numero},
        {3, 26, 35, 11, "select prlista from movcli where nped = ?", Centavos},
        {3, 36, 45, 11, "select prunit from movcli where nped = ?", DecMil},
        {3, 46, 55, 11, "select desconto from movcli where nped = ?", DecMil},
        {3, 56, 65, 11, "select vlvenda from movcli where nped = ?", Centavos},
        {4, 3, 4, 11, "select fpg from caixa where nped = ?", Texto},
        {4, 5, 5, 11, "select dc from caixa where nped = ?", Texto},
        {4, 26, 33, 11, "select valor from caixa where nped = ?", Centavos},
        {4, 34, 83, 11, "select descricao from caixa where nped = ?", Texto},
        {4, 84, 91, 11, "select dtvencto from caixa where nped = ?", Data},
        // Operation 12: the invoice, the new customer, the item over two sends, the
        // receivable and the fiscal document.
        {5, 57, 62, 12, "select nf from ctr where nped = ?", Numero},
        {5, 63, 64, 12, "select serie from ctr where nped = ?", Texto},
        {5, 53, 54, 12, "select fpg from ctr where nped = ?", Texto},
        {5, 55, 56, 12, "select parc from ctr where nped = ?", Numero},
        {6, 3, 52, 0, "select nome from cliforn where codigo = 'C00077'", Texto},
        {6, 53, 122, 0, "select endereco from cliforn where codigo = 'C00077'", Texto},
        {6, 123, 132, 0, "select num from cliforn where codigo = 'C00077'", Texto},
        {6, 133, 152, 0, "select complemento from cliforn where codigo = 'C00077'", Texto},
        {6, 153, 172, 0, "select bairro from cliforn where codigo = 'C00077'", Texto},
        {6, 173, 192, 0, "select cidade from cliforn where codigo = 'C00077'", Texto},
        {6, 193, 201, 0, "select cep from cliforn where codigo = 'C00077'", Texto},
        {6, 202, 203, 0, "select estado from cliforn where codigo = 'C00077'", Texto},
        {6, 204, 223, 0, "select telres from cliforn where codigo = 'C00077'", Texto},
        {6, 224, 243, 0, "select telcom from cliforn where codigo = 'C00077'", Texto},
        {6, 244, 263, 0, "select fax from cliforn where codigo = 'C00077'", Texto},
        {6, 264, 283, 0, "select contato from cliforn where codigo = 'C00077'", Texto},
        {6, 284, 298, 0, "select inscr from cliforn where codigo = 'C00077'", Texto},
        {6, 299, 316, 0, "select cgc from cliforn where codigo = 'C00077'", Digitos},
        {6, 317, 366, 0, "select emailnfe from cliforn where codigo = 'C00077'", Texto},
        {6, 367, 367, 0, "select fj from cliforn where codigo = 'C00077'", Texto},
        {6, 368, 370, 0, "select subj1 from cliforn where codigo = 'C00077'", Texto},
        {6, 371, 440, 0, "select razsocial from cliforn where codigo = 'C00077'", Texto},
        {6, 441, 447, 0, "select codmun from cliforn where codigo = 'C00077'", Numero},
        {7, 22, 25, 12, "select sum(qtde) from movcli where nped = ?", Numero},
        {7, 56, 65, 12, "select sum(vlvenda) from movcli where nped = ?", Centavos},
        {7, 26, 35, 12, "select max(prlista) from movcli where nped = ?", Centavos},
        {7, 36, 45, 12, "select min(prunit) from movcli where nped = ?", DecMil},
        {8, 4, 5, 12, "select fpg from movfin where nped = ?", Texto},
        {8, 6, 6, 12, "select dc from movfin where nped = ?", Texto},
        {8, 7, 14, 12, "select vlpgto from movfin where nped = ?", Centavos},
        {8, 7, 14, 12, "select vlvencto from movfin where nped = ?", Centavos},
        {8, 18, 33, 12, "select ndocto from movfin where nped = ?", Texto},
        {8, 34, 37, 12, "select compl from movfin where nped = ?", Texto},
        {8, 38, 87, 12, "select descricao from movfin where nped = ?", Texto},
        {8, 88, 95, 12, "select dtvencto from movfin where nped = ?", Data},
        {8, 88, 95, 12, "select dtpgto from movfin where nped = ?", Data},
        {9, 3, 3, 12, "select es from nfiscal where nped = ?", Texto},
        {9, 4, 11, 12, "select dtemissao from nfiscal where nped = ?", Data},
        {9, 12, 15, 12, "select codfiscal from nfiscal where nped = ?", Texto},
        {9, 16, 45, 12, "select natop from nfiscal where nped = ?", Texto},
        {9, 46, 47, 12, "select uf from nfiscal where nped = ?", Texto},
        {9, 48, 55, 12, "select vlcontabil from nfiscal where nped = ?", Centavos},
        {9, 56, 63, 12, "select baseicms from nfiscal where nped = ?", Centavos},
        {9, 72, 79, 12, "select impicms from nfiscal where nped = ?", Centavos},
        {9, 88, 95, 12, "select impipi from nfiscal where nped = ?", Centavos},
        {9, 96, 103, 12, "select vlfrete from nfiscal where nped = ?", Centavos},
        {9, 104, 111, 12, "select vlseg from nfiscal where nped = ?", Centavos},
        {9, 112, 119, 12, "select vlacess from nfiscal where nped = ?", Centavos},
        {9, 120, 127, 12, "select totprod from nfiscal where nped = ?", Centavos},
        {9, 128, 135, 12, "select desconto from nfiscal where nped = ?", Centavos},
        {9, 136, 137, 12, "select tpnf from nfiscal where nped = ?", Texto},
        {5, 57, 62, 12, "select nf from nfiscal where nped = ?", Numero},
        // Operation 13, a return; operation 14, a cancellation whose value runs from
        // its sign.
        {10, 11, 11, 13, "select op from ctr where nped = ?", Texto},
        {11, 22, 25, 13, "select qtde from movcli where nped = ?", Numero},
        {12, 5, 5, 13, "select dc from caixa where nped = ?", Texto},
        {12, 26, 33, 13, "select valor from caixa where nped = ?", Centavos},
        {13, 45, 52, 14, "select vlped from ctr where nped = ?", Centavos},
        {13, 40, 44, 14, "select hora from ctr where nped = ?", Texto},
        {14, 22, 25, 14, "select qtde from movcli where nped = ?", Numero},
    };
    for (const Campo& f : campos) {
        SCOPED_TRACE(QStringLiteral("linha %1, %2-%3: %4").arg(f.linha).arg(f.de).arg(f.ate).arg(QLatin1String(f.sql)).toStdString());
        // at() throws when the twin has no such line, so a wrong line number in the table cannot
        // pass as an empty value.
        const QString valor = gemeo.at(f.linha).em(f.de, f.ate);
        QVariantList p;
        // The statement wants this system's number, which is known only after the import, so it is
        // looked up from the event computer's one.
        if (f.narq)
            p << conta("select nped from ctr where cgr = 'CGR001' and narq = ?", {f.narq});
        const QVariant v = scalar(QString::fromLatin1(f.sql), p);
        qint64 n = 0;
        switch (f.conv) {
        case Texto:
            EXPECT_EQ(v.toString().trimmed(), valor);
            break;
        case Digitos:
            EXPECT_EQ(v.toString(), QString(valor).remove(QRegularExpression(QStringLiteral("\\D"))));
            break;
        case Numero:
            ASSERT_TRUE(Bib::InteiroCampo(valor, true, &n));
            EXPECT_EQ(v.toLongLong(), n);
            break;
        case Centavos:
        case DecMil:
            // The value is read from its minus sign on, leaving out whatever is filled in before
            // it: 00-15000 is taken as -15000, which gives -150.00. Without a sign the whole field
            // is read.
            ASSERT_TRUE(Bib::InteiroCampo(valor.mid(valor.indexOf(QLatin1Char('-')) < 0 ? 0 : valor.indexOf(QLatin1Char('-'))),
                                          true, &n));
            // The division may leave a binary remainder, hence the tolerance, which is far below
            // the fourth decimal.
            EXPECT_NEAR(v.toDouble(), double(n) / (f.conv == Centavos ? 100 : 10000), 1e-9);
            break;
        case Data:
            EXPECT_EQ(v.toDate(), Bib::DataCampo(valor));
            break;
        }
    }
    // The two rows of 5 against the sends of 3 and 4; the cancellation reopened 000020.
    EXPECT_EQ(baixa(100, "000010"), 3);
    // The sale took 2 units from send 101 after the 3 of send 100, and the return gave 1 back.
    EXPECT_EQ(baixa(101, "000010"), 2 - 1);
    EXPECT_EQ(baixa(101, "000020"), 0);
}

NVX_INSTANTIATE_DB_TEST(ImportacaoVendasTest);

} // namespace
