// Boletos undone on both engines: a bank 001 remittance file cleared only where its
// open titles still carry the line's document, refused whole when malformed or undone
// before; a single boleto freed, a grouped one giving its titles back with exactly its
// own discount rows removed, a failure at each write leaving everything as it was, and
// the two screens driven offscreen.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/testing/scriptedui.h"
#include "core/forms/telas.h"
#include "receivables/cancelamentoboleto.h"
#include "receivables/registroreceivables.h"
#include "receivables/tests/financeirotest.h"
#include "receivables/tfrmcancbol.h"
#include "receivables/tfrmcancbolav.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::testing::ScopedUi;
namespace rcv = nvx::receivables;

namespace {

// Doubles as the CONFIGBOL code and as the BANCO value stored on the titles, so a title belongs to
// this setting when the two are equal. The refusal tested below reports this setting as bank 001,
// which is also how the code begins.
const char* const kSetBol = "0010001";

// A line of `largura` blanks with `texto` written from position `pos` (1-based).
QByteArray registro(std::initializer_list<std::pair<int, const char*>> campos)
{
    // Positions are 1-based as in a record layout, hence pos - 1: {77, "001"} overwrites bytes 76
    // to 78. As many bytes are replaced as the text has, so the record stays 400 long while each
    // text ends within it; a longer one would stretch the line.
    QByteArray l(400, ' ');
    for (const auto& [pos, texto] : campos)
        l.replace(pos - 1, qsizetype(qstrlen(texto)), texto);
    return l;
}

QByteArray remessa(std::initializer_list<const char*> documentos, const char* banco = "001")
{
    QByteArray a = registro({{1, "01REMESSA"}, {77, banco}}) + "\r\n";
    for (const char* doc : documentos)
        a += registro({{1, "7"}, {111, doc}}) + "\r\n";
    return a + registro({{1, "9"}}) + "\r\n";
}

class CancelamentoBoletoTest : public nvx::testing::FinanceiroTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the statements below already run through it.
        // The user name set next is the one the cancellation record and the "já foi cancelado"
        // message are expected to show.
        FinanceiroTest::SetUp();
        nvx::core::principal().vUsuario = QStringLiteral("MARIA");
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, CONTA) VALUES (?, ?, 'BB Simples', '12345')"),
             {QString::fromLatin1(kSetBol), nvx::core::principal().vFilial});
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME) VALUES ('C', '100001', 'Ana Livros')"));
    }
    // A customer title sent in a file: its order, instalment, document and state.
    qint64 titulo(int nped, const char* compl_, const char* ndocto, const char* baixa = "N", const char* banco = kSetBol)
    {
        // Each title gets the same value, due date and bank number 99887766, so tests can tell
        // them apart only by order, instalment, document, state or settings code. The shared
        // number is what lets the screen test find two boletos with one search.
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLPGTO, VLVENCTO, DTPGTO, "
                            "NDOCTO, BANCO, NROBANCO) VALUES ('C', '100001', '001', ?, ?, 'BR', ?, 'C', 50, 50, '2025-04-10', "
                            "?, ?, '99887766')"),
             {nped, QString::fromLatin1(compl_), QString::fromLatin1(baixa), QString::fromLatin1(ndocto),
              QString::fromLatin1(banco)});
        // The row just written is taken to be the one with the highest NREG, which holds while
        // numbers grow with each insert and nobody else is inserting.
        return scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
    }
    // Name, settings code, user and time are fixed and only the content varies. The fixed time
    // matters: 2025-05-02 at 9:30 is what the second attempt must quote as "02/05/2025 09:30".
    rcv::ArquivoCancelar arquivo(const QByteArray& conteudo)
    {
        return {conteudo, QStringLiteral("CBR0101.REM"), QString::fromLatin1(kSetBol), QStringLiteral("MARIA"),
                QDateTime(d("2025-05-02"), QTime(9, 30))};
    }
    // Ordered by NREG so the text follows the order of insertion. Columns are joined by a bar and
    // rows by a line break, and a cleared column shows as nothing between two bars.
    QString enviados() { return linha("select nped, ndocto, banco, nrobanco from movfin order by nreg"); }

    // A boleto of group 7 that replaced three invoices (their copies in AGRFIN), with
    // `desconto` off its value and the customer's discount cash rows.
    qint64 grupo(double desconto = 0)
    {
        // The copies in AGRFIN get explicit numbers from 11 on, while the MOVFIN rows take theirs
        // from the database. Each invoice exists twice: in MOVFIN with BAIXA 'E', replaced by the
        // boleto, and in AGRFIN with 'N', the state it must come back with. The order number is
        // the invoice less 8000, so 9001 belongs to order 1001.
        int nreg = 11;
        for (const auto& [nf, valor] : {std::pair{9001, 100.0}, {9002, 60.0}, {9003, 40.0}}) {
            exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, COMPL, FPG, BAIXA, DC, VLPGTO, "
                                "VLVENCTO, DTPGTO) VALUES ('C', '100001', '001', ?, ?, '1', 'BR', 'E', 'C', ?, ?, '2025-04-10')"),
                 {nf - 8000, nf, valor, valor});
            exec(QStringLiteral("INSERT INTO AGRFIN (NREG, TIPO, CLIFORN, FILIAL, NPED, NF, COMPL, FPG, BAIXA, DC, VLPGTO, "
                                "VLVENCTO, DTPGTO, GRUPO) VALUES (?, 'C', '100001', '001', ?, ?, '1', 'BR', 'N', 'C', ?, ?, "
                                "'2025-04-10', 7)"),
                 {nreg++, nf - 8000, nf, valor, valor});
        }
        // The boleto keeps the gross 200 (100 + 60 + 40) in VLVENCTO and the net in VLPGTO:
        // grupo(10) stores 190 with VLDESC 10. GRUPO 7 is the link to the copies, and document G7
        // is the link to the cash rows.
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, FPG, BAIXA, DC, VLPGTO, VLVENCTO, VLDESC, DTPGTO, "
                            "NDOCTO, BANCO, NROBANCO, GRUPO) VALUES ('C', '100001', '001', 1001, 'BR', 'N', 'C', ?, 200, ?, "
                            "'2025-04-20', 'G7', ?, '55500001', 7)"),
             {200 - desconto, desconto, QString::fromLatin1(kSetBol)});
        return scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
    }
    // The sign of the value tells the rows apart: a discount is negative, a payment positive, both
    // with DC 'C'. Customer and document are parameters so a test can add a row that matches the
    // boleto only in part.
    void caixa(const char* cliforn, const char* ndocto, double valor)
    {
        exec(QStringLiteral("INSERT INTO CAIXA (DC, DATA, FPG, DESCRICAO, NDOCTO, VALOR, CLIFORN, FILIAL) "
                            "VALUES ('C', '2025-04-01', 'BR', 'Desc', ?, ?, ?, '001')"),
             {QString::fromLatin1(ndocto), valor, QString::fromLatin1(cliforn)});
    }
    // Snapshot of the three tables a cancellation may change, compared before and after a refusal.
    // CANCREM is not in it, so a test that cares about the file record must add that table itself.
    QString todas() { return tabelas({"movfin", "agrfin", "caixa"}); }
};

// The file's lines against the titles: an empty instalment found only as "1" (here
// sent as "01" for an empty COMPL, which stays); a paid title, a title of another
// settings code and one sent again since with another document are left alone.
TEST_P(CancelamentoBoletoTest, ArquivoLimpaSoOsTitulosAbertosDoDocumento)
{
    // Five titles, of which just 502 fulfils all conditions. 501 has no instalment, 503 is
    // settled, 504 belongs to setting 2370001, and 505 now carries a document with an X at its
    // end, which differs from the one in the file.
    titulo(501, "", "0000050101");
    titulo(502, "1", "0000050201");
    titulo(503, "2", "0000050302", "S");
    titulo(504, "1", "0000050401", "N", "2370001");
    titulo(505, "1", "0000050501X");
    int avancos = 0;
    // The progress callback is counted to show that it runs once for each document line, matched
    // or not: five documents give five calls, with header and trailer left out.
    const rcv::ResultadoCancelamento r = rcv::CancelaArquivoBancoBrasil(
        conn(), arquivo(remessa({"0000050101", "0000050201", "0000050302", "0000050401", "0000050501"})),
        [&](int) { ++avancos; });
    EXPECT_EQ(r.limpos, 1);
    EXPECT_EQ(avancos, 5);
    EXPECT_EQ(r.semTitulo, QStringList({"Linha 2: documento 0000050101", "Linha 4: documento 0000050302",
                                        "Linha 5: documento 0000050401", "Linha 6: documento 0000050501"}));
    // Clearing empties document, setting and bank number of 502 but keeps the row itself; the
    // other four must come out exactly as they were inserted.
    EXPECT_EQ(enviados(), QStringLiteral("501|0000050101|0010001|99887766\n502|||\n503|0000050302|0010001|99887766\n"
                                         "504|0000050401|2370001|99887766\n505|0000050501X|0010001|99887766"));
    // The run leaves one row in CANCREM with the file name, the setting, the number of titles
    // cleared and the user.
    EXPECT_EQ(linha("select arquivo, codigo, limpos, usuario from cancrem"), QStringLiteral("CBR0101.REM|0010001|1|MARIA"));
}

// Refused whole, nothing cleared: undone twice, another bank's header, a document
// that is not digits on any line.
TEST_P(CancelamentoBoletoTest, ArquivoRecusadoInteiro)
{
    titulo(502, "1", "0000050201");
    titulo(506, "1", "0000050601");
    // This first run succeeds and records the file. The title is then inserted again with the same
    // document, so the repeated file would find something to clear, and the refusal can only come
    // from the record.
    rcv::CancelaArquivoBancoBrasil(conn(), arquivo(remessa({"0000050201"})));
    titulo(502, "1", "0000050201"); // sent again since
    const QString antes = todas();
    struct Caso {
        QByteArray conteudo;
        QString mensagem;
    } casos[] = {
        {remessa({"0000050201"}), u8("Este arquivo já foi cancelado em 02/05/2025 09:30 por MARIA.")},
        {remessa({"0000050601"}, "237"), u8("O arquivo é do banco 237 e a configuração escolhida é do banco 001.")},
        {remessa({"0000050601", "00000506A1"}),
         u8("Linha 3: número do documento inválido (\"00000506A1\"). Nenhum título foi alterado.")},
        {remessa({"0000050601", "       "}), u8("Linha 3: número do documento inválido (\"\"). Nenhum título foi alterado.")},
    };
    for (const Caso& c : casos) {
        // Comparing the full message shows which check refused the file. The snapshot is compared
        // after each case, so a partial write is pinned to the case that caused it.
        EXPECT_EQ(erroDe([&] { rcv::CancelaArquivoBancoBrasil(conn(), arquivo(c.conteudo)); }), c.mensagem);
        EXPECT_EQ(todas(), antes);
    }
    // A failure on the second title cleared keeps the first and the record too.
    titulo(507, "1", "0000050701");
    // CANCREM joins the snapshot here because the file record has to be rolled back together with
    // the titles; a record left behind would block a later attempt with the same file.
    const QString comDois = todas() + tabelas({"cancrem"});
    // The file lists 506 before 507, so the forced failure arrives when one title has already been
    // cleared. An unchanged snapshot then shows that both updates share one transaction.
    falhaEm("movfin", "new.nped = 507");
    EXPECT_FALSE(erroDe([&] { rcv::CancelaArquivoBancoBrasil(conn(), arquivo(remessa({"0000050601", "0000050701"}))); })
                     .isEmpty());
    semFalha("movfin");
    EXPECT_EQ(todas() + tabelas({"cancrem"}), comDois);
}

TEST_P(CancelamentoBoletoTest, BoletoUnicoFicaAbertoSemDadosDoBanco)
{
    const qint64 b = titulo(502, "1", "0000050201");
    // The sent flag is switched on beforehand, otherwise its being empty after the cancellation
    // would prove nothing.
    exec(QStringLiteral("UPDATE MOVFIN SET REM_BANCO=? WHERE NREG=?"), {true, b});
    EXPECT_TRUE(rcv::PerguntaCancelaBoleto(conn(), b).startsWith(QStringLiteral("IMPORTANTE: ")));
    // The caller passes the bank number it saw in the list, and the cancellation goes ahead only
    // while the row still has it. The first call empties that number, so the identical second call
    // meets a different state and is refused.
    rcv::CancelaBoleto(conn(), b, QStringLiteral("99887766"));
    EXPECT_EQ(linha("select baixa, vlpgto, ndocto, banco, nrobanco, rem_banco from movfin"), QStringLiteral("N|50||||"));
    // Cancelled already: the number listed is gone.
    EXPECT_EQ(erroDe([&] { rcv::CancelaBoleto(conn(), b, QStringLiteral("99887766")); }),
              u8("O boleto foi alterado em outra estação. Filtre novamente."));
}

TEST_P(CancelamentoBoletoTest, GrupoDevolveOsTitulosEApagaSoOsSeusDescontos)
{
    const qint64 b = grupo(10);
    // The two discounts add up to -10, matching the boleto's VLDESC of 10. The rows after them
    // share the document G7 but differ in sign or in customer, so a delete by document alone would
    // remove too much.
    caixa("100001", "G7", -6);
    caixa("100001", "G7", -4);
    caixa("100001", "G7", 200);  // the boleto's payment stays
    caixa("100002", "G7", -3);   // another customer's row with the same document
    // The question is built from the AGRFIN copies followed by the boleto itself, gross less
    // discount: 200,00 - 10,00 = 190,00. Lines are separated by a carriage return, so the text has
    // to match to the last separator.
    EXPECT_EQ(rcv::PerguntaCancelaBoleto(conn(), b),
              u8("\rATENÇÃO! Boleto com pedidos/notas agrupadas!\r\r"
                 "Pedido: 1001  Nota Fiscal: 9001 Valor: 100,00  Parc 1\r"
                 "Pedido: 1002  Nota Fiscal: 9002 Valor: 60,00  Parc 1\r"
                 "Pedido: 1003  Nota Fiscal: 9003 Valor: 40,00  Parc 1\r"
                 "Boleto: 55500001 Vencto: 20/04/2025 Valor: 200,00 - Desc: 10,00 = 190,00\r\r"
                 "IMPORTANTE: Será necessário gerar novo boleto com as notas acima\r"
                 "e cancelar o boleto anterior no banco, se registrado.\r\r"
                 "Deseja realmente cancelar este boleto?"));
    rcv::CancelaBoleto(conn(), b, QStringLiteral("55500001"));
    // Rows numbered above the boleto are the ones brought back, since the replaced originals were
    // inserted before it. They return with their full values, no share of the discount, and
    // without a group.
    EXPECT_EQ(linha("select nf, baixa, vlpgto, grupo from movfin where nreg>:p0 order by nreg", {b}),
              QStringLiteral("9001|N|100|\n9002|N|60|\n9003|N|40|"));
    // The grouped boleto is not deleted: it stays in MOVFIN marked 'E', the same mark its invoices
    // had while it replaced them.
    EXPECT_EQ(linha("select baixa from movfin where nreg=:p0", {b}), QStringLiteral("E"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from agrfin")), 0);
    EXPECT_EQ(linha("select cliforn, valor from caixa order by nreg"), QStringLiteral("100001|200\n100002|-3"));
}

// A discount that does not tally, and a failure at each write: nothing changes.
TEST_P(CancelamentoBoletoTest, GrupoRecusadoOuInterrompidoNaoGravaNada)
{
    const qint64 b = grupo(10);
    // Only 6 of the 10 discounted is in the cash table, so the sums differ and the cancellation
    // must stop before writing. The -4 added further down completes the 10 and makes the same
    // boleto cancellable.
    caixa("100001", "G7", -6);
    const QString antes = todas();
    EXPECT_EQ(erroDe([&] { rcv::CancelaBoleto(conn(), b, QStringLiteral("55500001")); }),
              u8("Os lançamentos de desconto do boleto não conferem. Cancele pelo caixa."));
    EXPECT_EQ(todas(), antes);
    caixa("100001", "G7", -4);
    const QString comDesconto = todas();
    // One entry for each write of a grouped cancellation: marking the boleto 'E', inserting the
    // titles as 'N', deleting the discount rows and deleting the copies. The conditions on
    // new.baixa separate the two writes that go to the same table.
    struct Falha {
        const char* tabela;
        const char* condicao; // empty: the deletes fail
    } falhas[] = {{"movfin", "new.baixa = 'E'"}, {"movfin", "new.baixa = 'N'"}, {"caixa", ""}, {"agrfin", ""}};
    for (const Falha& f : falhas) {
        if (*f.condicao)
            falhaEm(f.tabela, f.condicao);
        else
            falhaAoApagar(f.tabela);
        EXPECT_FALSE(erroDe([&] { rcv::CancelaBoleto(conn(), b, QStringLiteral("55500001")); }).isEmpty()) << f.tabela;
        // The forced failure is lifted before the next entry, so a single step fails at a time and
        // each round begins from the same data.
        semFalha(f.tabela);
        EXPECT_EQ(todas(), comDesconto) << f.tabela << f.condicao;
    }
    // With nothing failing, the same boleto goes through, which shows that the setup was valid and
    // the errors above came from the forced failures. Three open rows remain: the invoices, as the
    // boleto is now 'E'.
    rcv::CancelaBoleto(conn(), b, QStringLiteral("55500001"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where baixa='N'")), 3);
}

TEST_P(CancelamentoBoletoTest, DoisCaixasNoMesmoGrupoDevolvemUmaVez)
{
    if (!isPostgres())
        GTEST_SKIP() << "concurrent writers need the server engine";
    // Grouped without discount, so no cash rows are needed for the tally and the two workers
    // compete over the titles alone.
    const qint64 b = grupo();
    const std::vector<std::string> erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int) {
        c.setSchema(conn().schema()); // the columns restored are the declared ones
        rcv::CancelaBoleto(c, b, QStringLiteral("55500001"));
    });
    // Each worker reports its error, or an empty text when it succeeded. Exactly one may succeed;
    // if both did, the three invoices would come back twice and the count below would be 6.
    EXPECT_EQ(int(std::count(erros.begin(), erros.end(), std::string())), 1) << erros[0] << " / " << erros[1];
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where baixa='N'")), 3);
}

// The screens: another bank refused with the support message; the file undone after
// the question, "Concluído!" and the lines without title listed; the boleto list by
// the first criterion, cancelled from the grid.
TEST_P(CancelamentoBoletoTest, Telas)
{
    titulo(502, "1", "0000050201");
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("CBR.REM"));
    {
        // The inner block closes the file, and so flushes it, before the screen opens it by path.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(remessa({"0000050201", "0000099901"}));
    }
    exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME) VALUES ('2370001', ?, 'Bradesco')"),
         {nvx::core::principal().vFilial});
    {
        ScopedUi ui;
        rcv::TFrmCancBol f;
        f.show();
        f.NomeArq->setText(caminho);
        f.DBSetBol->setCurrentIndex(f.DBSetBol->findText(QStringLiteral("2370001")));
        f.BtnOK->click();
        EXPECT_EQ(ui.lastText(), u8("Esta rotina não está preparada para este banco.\rEntre em contato com o suporte."));
        f.DBSetBol->setCurrentIndex(f.DBSetBol->findText(QString::fromLatin1(kSetBol)));
        // Answers are queued before the click, because the question is asked and answered while
        // the click is still running.
        ui.answer(nvx::ui::Button::Yes);
        f.BtnOK->click();
        EXPECT_TRUE(f.LblOK->isVisible());
        EXPECT_FALSE(f.BtnOK->isEnabled());
        EXPECT_EQ(ui.lastText(), u8("Títulos cancelados: 1.\rLinhas sem título em aberto correspondente:\r"
                                    "Linha 3: documento 0000099901"));
    }
    const qint64 b = titulo(510, "1", "0000051001");
    titulo(511, "1", "0000051101");
    ScopedUi ui;
    rcv::TFrmCancBolAv f;
    f.show();
    f.NF->setText(QStringLiteral("12a"));
    f.Boleto->setText(QStringLiteral("99887766"));
    f.BtnFiltrar->click();
    EXPECT_EQ(ui.texts().first(), QStringLiteral("Número de nota Inválido"));
    // Titles 510 and 511 share the number 99887766. Title 502 had it too, but the first screen has
    // just cleared it, so two rows are found and not three.
    EXPECT_EQ(f.Fin.recordCount(), 2); // fell back to the bank number
    // The bank number is still filled in, yet the order decides: the list shrinks from two rows to
    // one.
    f.Ped->setText(QStringLiteral("510"));
    f.BtnFiltrar->click();
    ASSERT_EQ(f.Fin.recordCount(), 1);
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Ana Livros"));
    // Declining must leave the title alone; the same click is then repeated with a yes, so the
    // answer is the only difference between the two outcomes.
    ui.answer(nvx::ui::Button::No);
    f.BtnOK->click();
    EXPECT_EQ(linha("select nrobanco from movfin where nreg=:p0", {b}), QStringLiteral("99887766"));
    ui.answer(nvx::ui::Button::Yes);
    f.BtnOK->click();
    EXPECT_EQ(ui.lastText(), u8("Deseja realmente cancelar este boleto?"));
    EXPECT_EQ(linha("select nrobanco from movfin where nreg=:p0", {b}), QString());
    // The list is read again after the cancellation, and the title that no longer has a boleto
    // drops out of it.
    EXPECT_TRUE(f.Fin.isEmpty());
    f.BtnLimpar->click();
    EXPECT_TRUE(f.Ped->text().isEmpty());
    EXPECT_FALSE(f.Fin.active());
}

// The main window's commands open these screens, no longer the placeholder.
TEST_P(CancelamentoBoletoTest, RegistradasParaOsComandos)
{
    rcv::registraTelas();
    ScopedUi ui;
    QStringList vistos;
    const std::pair<const char*, const char*> telas[] = {
        {"TFrmCancBol", "MnuCancBolClick"},   {"TFrmCancBolAv", "MnuCancBolAvClick"}, {"TFrmAltPgRec", "MnuAltVendaClick"},
        {"TFrmConsRec", "MnuConsRecClick"},   {"TFrmIncFin", "MnuFinIncClick"},       {"TFrmCcrec", "MnuCRecClick"}};
    for (const auto& [tela, comando] : telas) {
        // Opening a screen blocks until its dialog closes, so a handler is set before each
        // opening; it notes the window title and returns at once. A screen that never opened would
        // leave the list of titles one short.
        ui.onModal([&vistos](QDialog& d) {
            vistos << d.windowTitle();
            return 0;
        });
        nvx::core::abreTela({QString::fromLatin1(tela), {}}, QString::fromLatin1(comando));
    }
    EXPECT_EQ(vistos, QStringList({QStringLiteral("Boletos"), u8("Boleto Bancário"), u8("Alteração de Recebimento/Pagamento"),
                                   QStringLiteral("Consulta de Recibos do Cliente"),
                                   u8("Inclusão de Movimentação Financeira"), QStringLiteral("Contas a Receber")}));
    // The registered screens are held outside the fixture, so they are removed here to keep them
    // from reaching the tests that follow.
    nvx::core::limpaTelas();
}

} // namespace

// TEST_P bodies run only once their suite is instantiated; this line supplies the engines they run
// on.
NVX_INSTANTIATE_DB_TEST(CancelamentoBoletoTest);
