// The export file generators on both engines: every record laid over its layout, the
// refusals that keep a field from moving, the bytes of the file and its replacement
// in one step, and the coupon registers' states under the export's lock.
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "mail/arquivoexportacao.h"
#include "mail/geradoresexportacao.h"
#include "mail/linhaexportacao.h"
#include "mail/tests/leiautes.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/db/dberror.h"
#include "platform/testing/arquivoteste.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <limits>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <thread>

using namespace nvx;
using namespace nvx::mail;
using namespace nvx::mail::teste;
using nvx::core::DM;

namespace {

// The export date lies after the period, so a header that took its date from the period instead of
// from the day of the export would be seen.
const QDate kInicio(2024, 3, 1), kFim(2024, 3, 31), kHoje(2024, 4, 2);

// Reads an export file back as text, one entry per line. The file's last CR LF leaves an empty
// piece at the end of the split, which is checked and then removed, so the size of the list is the
// number of records. A line feed standing alone does not split and stays inside its line.
QStringList linhasDe(const QString& caminho)
{
    const QByteArray b = nvx::testing::leArquivo(caminho);
    QStringList l = fromWindows1252(b).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(l.last().isEmpty()) << "the last line ends with CR LF";
    l.removeLast();
    return l;
}

// Fixture for the files made from the database: a connection on the engine of the test's
// parameter, a temporary directory for the files, and helpers that insert rows with fixed values,
// so that a test states only what it is about.
class ExportacaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The base class prepares the database first; the helpers below depend on it.
        SistemaTest::SetUp();
        ASSERT_TRUE(pasta_.isValid());
    }
    // Hides the base class's exec to add the engine's own detail to the test's output. The
    // exception goes on, because a test must not continue with rows that were not inserted.
    void exec(const QString& sql, const QVariantList& params = {})
    {
        try {
            SistemaTest::exec(sql, params);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.detail().toStdString();
            throw;
        }
    }
    QString caminho(const char* nome) const { return pasta_.path() + QLatin1Char('/') + QLatin1String(nome); }

    // Inserts a customer whose name also goes into `razsocial`, so one long name meets both the 50
    // positions of Nome and the 70 of RAZSOCIAL.
    void cliente(const QString& codigo, const QString& nome)
    {
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, endereco, num, complemento, bairro, cidade, cep, "
                            "estado, telres, telcom, fax, contato, inscr, cgc, emailnfe, fj, subj1, razsocial, codmun) "
                            "values (?, 'C', ?, 'Rua das Flores', '10', 'sala 2', 'Centro', ?, '01001-000', 'SP', "
                            "'(11) 1111-2222', '(11) 3333-4444', '', 'Ana', 'ISENTO', '123.456.789-09', "
                            "'nfe@cliente.com.br', 'F', '615', ?, 3550308)"),
             {codigo, nome, u8("São Paulo"), nome});
    }
    // Inserts an order header with cash as its payment, one instalment, a null invoice number and
    // an empty series. The time is stored with seconds, 10:30:15, and its field in the file has
    // five positions, so 10:30 is expected.
    void pedido(int nped, const char* op, const char* tipo, const QString& cliforn, const QDateTime& dt, double vlped,
                const char* bx = "")
    {
        exec(QStringLiteral("insert into ctr (nped, op, bx, cliforn, tipo, es, usuario, dtped, hora, vlped, fpg, parc, "
                            "nf, serie, vendedor) values (?, ?, ?, ?, ?, 'S', 'CAIXA1', ?, '10:30:15', ?, 'R$', 1, "
                            "null, '', 'VEND1')"),
             {nped, op, bx, cliforn, tipo, dt, vlped});
    }
    // Inserts an item into `movcli` or `movfor`. The sale value is the unit price times the
    // quantity, so two at 45.5 give 91; the cost is always 12.5, the list price 50 and the
    // discount 0.1.
    void item(const char* tabela, int nped, const char* nbook, int qtde, double prunit)
    {
        // The table's name is put into the text of the statement because a placeholder can stand
        // only for a value.
        exec(QStringLiteral("insert into %1 (nped, nbook, di, tpprod, prcusto, qtde, prlista, prunit, desconto, vlvenda) "
                            "values (?, ?, 'D', 'LIV', 12.5, ?, 50, ?, 0.1, ?)")
                 .arg(QLatin1String(tabela)),
             {nped, nbook, qtde, prunit, prunit * qtde});
    }

    // Removed with its contents when the fixture is destroyed, so the files of one test are not
    // seen by the next.
    QTemporaryDir pasta_;
};

const QDateTime kDia(QDate(2024, 3, 15), QTime(10, 30));

// One order with its customer and two items, nothing else: six lines.
// Numbers and dates laid out in their fields: blanks before the sign, zeros after it,
// the least digits of a pattern, a number one position too wide refused.
TEST(LinhaExportacaoTest, NumerosEDatasNosCampos)
{
    // `largura` counts the whole field with the sign, while `digitos` is the least number of
    // digits before the filling starts: 5 with width 8 and three digits is five blanks and 005.
    struct Caso {
        qint64 valor;
        int largura;
        char enchimento;
        int digitos;
        const char* esperado;
    } casos[] = {{42, 6, ' ', 1, "    42"},   {42, 6, '0', 1, "000042"},  {-42, 6, ' ', 1, "   -42"},
                 {-42, 6, '0', 1, "-00042"},  {5, 8, ' ', 3, "     005"}, {-5, 8, ' ', 3, "    -005"},
                 {0, 4, '0', 1, "0000"},      {999999, 6, '0', 1, "999999"}, {-99999, 6, ' ', 1, "-99999"},
                 {std::numeric_limits<qint64>::min(), 20, ' ', 1, "-9223372036854775808"}};
    for (const Caso& c : casos) {
        // The record's name and the order's number do not appear in the line; they serve the
        // message of a refusal, as the second loop shows.
        LinhaExportacao l(QStringLiteral("CTR"), 7);
        l.tipo(QStringLiteral("X")).numero("Campo", c.valor, c.largura, QLatin1Char(c.enchimento), c.digitos);
        EXPECT_EQ(l.linha(), QStringLiteral("X") + QLatin1String(c.esperado)) << c.valor;
    }
    // Each value is longer than its field by exactly one position. In -100000 the digits alone
    // would fit in six; it is the sign that makes seven.
    for (const auto& [valor, largura] : {std::pair<qint64, int>{1000000, 6}, {-100000, 6}, {1000, 3}}) {
        LinhaExportacao l(QStringLiteral("CTR"), 7);
        try {
            l.numero("Campo", valor, largura);
            ADD_FAILURE() << valor << " fitted in " << largura;
        } catch (const ErroLeiaute& e) {
            // The same words serve each case because the length found is always the width plus
            // one.
            EXPECT_EQ(e.mensagem(), u8("O arquivo não pode ser gerado: CTR Campo do pedido 7 tem %1 posições (máximo %2).")
                                        .arg(largura + 1)
                                        .arg(largura));
        }
    }
    // Here the width is a minimum: the sign counts in it, so -42 becomes -00042, but a longer
    // number comes back whole instead of being refused or cut.
    EXPECT_EQ(ZerosTexto(42, 6), QStringLiteral("000042"));
    EXPECT_EQ(ZerosTexto(-42, 6), QStringLiteral("-00042"));
    EXPECT_EQ(ZerosTexto(1234567, 6), QStringLiteral("1234567"));
    EXPECT_EQ(ZerosTexto(0, 0), QStringLiteral("0"));
    // Takes Qt's own formatting as the reference. The dates include a year of three digits, and
    // the patterns include one without leading zeros and one with quoted text, where a faster
    // conversion could easily differ.
    for (const QDate& d : {QDate(2024, 3, 5), QDate(1999, 12, 31), QDate(2005, 1, 1), QDate(212, 7, 4)})
        for (const char16_t* f : {u"dd/MM/yy", u"yyyyMMdd", u"ddMMyy", u"dd/MM/yyyy", u"d/M/yy", u"'dia' dd"})
            EXPECT_EQ(TextoData(d, f), d.toString(QStringView(f))) << d.toString().toStdString();
}

TEST_P(ExportacaoTest, VendasDeUmPedidoSaoSeisLinhasNasPosicoesDoLeiaute)
{
    // Sixty-eight characters with accents near the start: long enough to be cut at 50, and the cut
    // must count characters, not bytes of an encoding.
    const QString nome = u8("José Conceição da Silva Sobrenome Muito Comprido Demais Para o Campo");
    cliente(QStringLiteral("000001"), nome);
    pedido(100, "2", "C", QStringLiteral("000001"), kDia, 123.45);
    item("movcli", 100, "000010", 2, 45.5);
    item("movcli", 100, "000011", 1, 32.45);

    const ResultadoExportacao r = GeraExpVendaCongresso(conn(), caminho("VD310324.TXT"), kInicio, kFim, kHoje);
    // The generator reports a refusal in its result and not by an exception, so its message is
    // printed if no file came out.
    ASSERT_TRUE(r.gerado) << r.mensagem.toStdString();
    const QByteArray bytes = nvx::testing::leArquivo(caminho("VD310324.TXT"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Each accented letter must be a single byte; in UTF-8 it would take two and move the fields
    // after it.
    EXPECT_TRUE(bytes.contains("Jos\xE9 Concei\xE7\xE3o")) << "Windows-1252 bytes";
    const QStringList l = linhasDe(caminho("VD310324.TXT"));
    // The header VD, then CTR, the customer's CF, two CLI and the trailer FIM.
    ASSERT_EQ(l.size(), 6);
    // VD, the number of orders in four positions filled with blanks, and the export date.
    EXPECT_EQ(l[0], QStringLiteral("VD   102/04/24"));
    // The number of lines in six digits, with the header and the trailer included.
    EXPECT_EQ(l[5], QStringLiteral("FIM000006"));

    const auto ctr = campos(l[1], kCTR);
    // The whole map is compared, so a field that moved is reported with its neighbours. The value
    // 123.45 is written in cents with leading zeros, and the null invoice number is six blanks
    // rather than zeros.
    const QMap<QString, QString> esperado = {
        {"tipo", "CTR"}, {"NPed", "0000100"}, {"OP", "2"}, {"Cliforn", "000001  "}, {"Tipo", "C"}, {"ES", "S"},
        {"Usuario", "CAIXA1    "}, {"Dtped", "15/03/24"}, {"Hora", "10:30"}, {"VlPed", "00012345"}, {"Fpg", "R$"},
        {"Parc", "01"}, {"NF", "      "}, {"Serie", "  "}, {"Vendedor", "VEND1     "}};
    EXPECT_EQ(ctr, esperado);

    const auto cf = campos(l[2], kCF);
    // The field holds 50 of the 68 characters of the name; the city below shows the opposite case,
    // a short text padded to its 20 positions.
    EXPECT_EQ(cf["Nome"], nome.left(50)); // cut to its width
    EXPECT_EQ(cf["Cidade"], u8("São Paulo").leftJustified(20));
    EXPECT_EQ(cf["CEP"], QStringLiteral("01001-000"));
    EXPECT_EQ(cf["CGC"], QStringLiteral("123.456.789-09    "));
    EXPECT_EQ(cf["FJ"], QStringLiteral("F"));
    EXPECT_EQ(cf["SUBJ1"], QStringLiteral("615"));
    EXPECT_EQ(cf["CODMUN"], QStringLiteral("3550308"));

    const auto i1 = campos(l[3], kItemVD);
    // The decimals implied differ by field: cost, list price and sale value have two, so 12.5 is
    // 1250, while the unit price and the discount have four, so 45.5 is 455000 and 0.1 is 01000
    // with at least five digits.
    const QMap<QString, QString> item1 = {
        {"tipo", "CLI"}, {"NBOOK", "000010"}, {"Di", "D"}, {"TpProd", "LIV"}, {"PrCusto", "    1250"}, {"QTDE", "   2"},
        {"PrLista", "      5000"}, {"PrUnit", "    455000"}, {"Desconto", "     01000"}, {"VlVENDA", "      9100"}};
    EXPECT_EQ(i1, item1);
    // The second item comes after the first, in the order of its code.
    EXPECT_EQ(campos(l[4], kItemVD)["NBOOK"], QStringLiteral("000011"));
}

// A return of a supplier-side header, receivables settled or not, cash and invoice,
// an order without items left out and counted out, orders outside the period or of
// other operations left out.
TEST_P(ExportacaoTest, VendasComDevolucaoFinanceiroCaixaENota)
{
    // Neither this supplier nor the customer of the later orders is inserted in `cliforn`, so the
    // expected list of records has no CF line and the orders are still written.
    pedido(200, "4", "F", QStringLiteral("000009"), kDia, 80);
    item("movfor", 200, "000020", 1, 80);
    // Three receivables in the states N, S and E. The first two are expected in the file, one open
    // and one settled with its date, and the third must be left out.
    exec(QStringLiteral("insert into movfin (nped, fpg, dc, vlpgto, banco, ndocto, compl, descricao, dtpgto, baixa, "
                        "dtbaixa) values (200, 'BL', 'C', 40, '0341', 'DOC1', '1/2', 'BOLETO', ?, 'N', null), "
                        "(200, 'BL', 'C', 40, '0341', 'DOC2', '2/2', 'BOLETO', ?, 'S', ?), "
                        "(200, 'BL', 'C', 99, '0341', 'DOC3', '3/3', 'EXCLUIDO', ?, 'E', null)"),
         {QDate(2024, 4, 15), QDate(2024, 5, 15), QDate(2024, 5, 16), QDate(2024, 6, 15)});
    // The complement has five characters for a field of four.
    exec(QStringLiteral("insert into caixa (nped, fpg, dc, ndocto, compl, valor, descricao, dtvencto) values "
                        "(200, 'R$', 'D', 'CX1', '12345', 80, 'DEVOLUCAO EVENTO', ?)"),
         {QDate(2024, 3, 15)});
    // The rate of the tax is not given a value here, which is what the AliqICMS check below relies
    // on.
    exec(QStringLiteral("insert into nfiscal (nped, es, dtemissao, codfiscal, natop, uf, vlcontabil, baseicms, impicms, "
                        "impipi, vlfrete, vlseg, vlacess, totprod, desconto, tpnf) values (200, 'E', ?, '1202', "
                        "'DEVOLUCAO DE VENDA DE MERCADORIA RECEBIDA', 'SP', 80, 80, 14.4, 0, 1.5, 0, 0, 80, 0, 'NE')"),
         {QDate(2024, 3, 15)});
    pedido(300, "2", "C", QStringLiteral("000001"), kDia, 10);                         // no items
    // Midnight of the first day after the period, the nearest moment that must stay out.
    pedido(400, "2", "C", QStringLiteral("000001"), QDateTime(QDate(2024, 4, 1), QTime(0, 0)), 10); // after the end
    item("movcli", 400, "000040", 1, 10);
    pedido(500, "1", "C", QStringLiteral("000001"), kDia, 10); // another operation
    item("movcli", 500, "000050", 1, 10);
    // Operation 0 with `bx` at 2 must be taken like a sale. Its time, 23:59 on the last day, also
    // shows that the end date covers the whole day and not just its first moment.
    pedido(600, "0", "C", QStringLiteral("000001"), QDateTime(kFim, QTime(23, 59)), 10, "2"); // written off as a sale
    item("movcli", 600, "000060", 1, 10);

    ASSERT_TRUE(GeraExpVendaCongresso(conn(), caminho("VD.TXT"), kInicio, kFim, kHoje).gerado);
    const QStringList l = linhasDe(caminho("VD.TXT"));
    QStringList tipos;
    // Types have two or three characters. The longer ones are tried first and anything else is
    // taken as two, as in VD, CX and NF.
    for (const QString& x : l)
        tipos << (QStringList{"CTR", "FOR", "CLI", "FIN", "FIM"}.contains(x.left(3)) ? x.left(3) : x.left(2));
    // The records follow their order: header, items, receivables, cash and invoice of order 200,
    // and only then order 600.
    EXPECT_EQ(tipos, (QStringList{"VD", "CTR", "FOR", "FIN", "FIN", "CX", "NF", "CTR", "CLI", "FIM"}));
    // Orders 200 and 600. Order 300 lies in the period and is selected, but having no items it is
    // not written, so the count can be known only after the orders have been gone through.
    EXPECT_EQ(l[0].mid(2, 4), QStringLiteral("   2")) << "the orders written, not those selected";
    // All ten lines, with the first and the last.
    EXPECT_EQ(l.last(), QStringLiteral("FIM000010"));
    EXPECT_EQ(campos(l[1], kCTR)["NPed"], QStringLiteral("0000200"));
    EXPECT_EQ(campos(l[2], kItemVD)["tipo"], QStringLiteral("FOR"));

    const auto f1 = campos(l[3], kFIN), f2 = campos(l[4], kFIN);
    // Forty in cents, filled with blanks here, where the order's own value in CTR is filled with
    // zeros.
    EXPECT_EQ(f1["VlPgto"], QStringLiteral("    4000"));
    EXPECT_EQ(f1["Banco"], QStringLiteral("034")); // cut to its width
    EXPECT_EQ(f1["Compl"], QStringLiteral("1/2 "));
    EXPECT_EQ(f1["DtPgto"], QStringLiteral("15/04/24"));
    // The nine positions are the state and the date of settlement; without a date its eight
    // positions are blanks.
    EXPECT_EQ(f1["baixa"], QStringLiteral("N        "));
    EXPECT_EQ(f2["baixa"], QStringLiteral("S16/05/24"));

    const auto cx = campos(l[5], kCX);
    EXPECT_EQ(cx["FPG"], QStringLiteral("R$"));
    // A text is cut to its field, in contrast to a number, which refuses the file.
    EXPECT_EQ(cx["Compl"], QStringLiteral("1234"));
    EXPECT_EQ(cx["Valor"], QStringLiteral("    8000"));
    EXPECT_EQ(cx["DtVencto"], QStringLiteral("15/03/24"));

    const auto nf = campos(l[6], kNF);
    EXPECT_EQ(nf["NatOp"], QStringLiteral("DEVOLUCAO DE VENDA DE MERCADOR"));
    EXPECT_EQ(nf["VLContabil"], QStringLiteral("    8000"));
    EXPECT_EQ(nf["ImpICMS"], QStringLiteral("    1440"));
    // A rate without a value is written as zero with at least three digits, hence 000 after five
    // blanks.
    EXPECT_EQ(nf["AliqICMS"], QStringLiteral("     000"));
    EXPECT_EQ(nf["VLFrete"], QStringLiteral("     150"));
    EXPECT_EQ(nf["TPNF"], QStringLiteral("NE"));
    // The order taken through its `bx` comes last, by its number.
    EXPECT_EQ(campos(l[7], kCTR)["NPed"], QStringLiteral("0000600"));
}

// A period of more orders than one block holds: every order once, in order.
TEST_P(ExportacaoTest, VendasDeVariosBlocosCadaPedidoUmaVez)
{
    // Makes 1234 orders numbered 3, 6, 9 and so on up to 3702 in a single statement, all on the
    // same day, so that the order's number is what tells them apart.
    exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, dtped, vlped) with recursive n(i) as (select 1 union "
                        "all select i + 1 from n where i < 1234) select i * 3, '2', '000001', 'C', ?, 1 from n"),
         {kDia});
    // Only orders with an even number get an item. Those are the multiples of 6, which makes 617
    // of the 1234.
    exec(QStringLiteral("insert into movcli (nped, nbook, qtde) select nped, '000010', 1 from ctr where nped % 2 = 0"));
    // A sale posted while the last block is written is left whole to the next export.
    bool postada = false;
    // The progress callback runs between the steps of the export, which makes it the place to
    // change the database halfway. Its first argument counts the orders gone through and not those
    // written, since it passes 617.
    const auto posta = [&](int feitos, int) {
        if (feitos == 1100 && !postada) {
            postada = true;
            // Dated inside the period and with an item, so nothing but the moment of its posting
            // keeps it out of this file.
            pedido(99999, "2", "C", QStringLiteral("000001"), kDia, 1);
            item("movcli", 99999, "000010", 1, 1);
        }
    };
    ASSERT_TRUE(GeraExpVendaCongresso(conn(), caminho("VD.TXT"), kInicio, kFim, kHoje, posta).gerado);
    // Fails if the callback never reports exactly 1100, for instance after a change in the block's
    // size; without it the test could pass with no sale posted at all.
    EXPECT_TRUE(postada);
    const QStringList l = linhasDe(caminho("VD.TXT"));
    const QStringList ctr = l.filter(QRegularExpression(QStringLiteral("^CTR")));
    ASSERT_EQ(ctr.size(), 617);
    // Every number must be the next multiple of 6, from 6 to 3702, which excludes a repeated
    // order, a skipped one and a change of order at the edge of a block.
    for (int i = 0; i < ctr.size(); ++i)
        ASSERT_EQ(ctr[i].mid(3, 7).toInt(), 6 * (i + 1));
    // The count fills three of its four positions, and the sale posted midway is not in it.
    EXPECT_EQ(l[0].left(6), QStringLiteral("VD 617"));
    EXPECT_EQ(l.last(), QStringLiteral("FIM%1").arg(l.size(), 6, 10, QLatin1Char('0')));
}

// A value that does not fit stops the file: the previous file stays whole.
TEST_P(ExportacaoTest, NumeroQueNaoCabeParaOArquivoSemTocarNoAnterior)
{
    ASSERT_TRUE(nvx::testing::gravaArquivo(caminho("VD.TXT"), "anterior\r\n"));
    // This order fits, so the refusal comes at the second one, when part of the new file has
    // already been composed.
    pedido(100, "2", "C", QStringLiteral("000001"), kDia, 10);
    item("movcli", 100, "000010", 1, 10);
    pedido(101, "2", "C", QStringLiteral("000001"), kDia, 1000000);
    item("movcli", 101, "000010", 1, 10);
    ResultadoExportacao r = GeraExpVendaCongresso(conn(), caminho("VD.TXT"), kInicio, kFim, kHoje);
    EXPECT_FALSE(r.gerado);
    // One million is 100000000 in cents, nine digits for a field of eight. The message names the
    // order, so the user can find it.
    EXPECT_EQ(r.mensagem, u8("O arquivo não pode ser gerado: CTR VlPed do pedido 101 tem 9 posições (máximo 8)."));
    EXPECT_EQ(nvx::testing::leArquivo(caminho("VD.TXT")), QByteArray("anterior\r\n"));

    // The header's value has to fit again, or its message would come before the one about the
    // item's quantity.
    exec(QStringLiteral("update ctr set vlped = 10 where nped = 101"));
    exec(QStringLiteral("update movcli set qtde = 10000 where nped = 101"));
    r = GeraExpVendaCongresso(conn(), caminho("VD.TXT"), kInicio, kFim, kHoje);
    EXPECT_EQ(r.mensagem, u8("O arquivo não pode ser gerado: CLI QTDE do pedido 101 tem 5 posições (máximo 4)."));
    // Hidden files are listed too, so a temporary file with a leading dot would not escape the
    // check.
    EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"VD.TXT"}) << "no temporary left";

    // An order with no items is never written: its value that does not fit stops nothing.
    exec(QStringLiteral("delete from movcli where nped = 101"));
    // Puts back the value that was refused before, now on an order without items; the file must be
    // generated this time, with order 100 alone.
    exec(QStringLiteral("update ctr set vlped = 1000000 where nped = 101"));
    r = GeraExpVendaCongresso(conn(), caminho("VD.TXT"), kInicio, kFim, kHoje);
    EXPECT_TRUE(r.gerado) << r.mensagem.toStdString();
    const QStringList l = linhasDe(caminho("VD.TXT"));
    EXPECT_EQ(l.filter(QRegularExpression(QStringLiteral("^CTR"))).size(), 1);
    EXPECT_EQ(l[0].left(6), QStringLiteral("VD   1"));

    // A period without orders gives a message of its own and no file, not a file with only a
    // header and a trailer.
    r = GeraExpVendaCongresso(conn(), caminho("VD.TXT"), QDate(2023, 1, 1), QDate(2023, 1, 31), kHoje);
    EXPECT_FALSE(r.gerado);
    EXPECT_EQ(r.mensagem, u8("Não existem vendas neste período"));
}

// The transfer, branch order and event stock files: both header alignments, the
// buffer's items, its cursor left where the screen had it.
TEST_P(ExportacaoTest, ArquivosDeItensComOsDoisCabecalhos)
{
    // The items come from a buffer in memory and not from the database, so no connection is passed
    // to the two generators below.
    DM->AuxPed.createDataSet();
    for (const auto& [nbook, qtde, prlista, prunit] :
         std::vector<std::tuple<const char*, int, double, double>>{{"000010", 3, 50, 45.5}, {"12", 12, 9.9, 9.9}}) {
        // The two items differ in the length of the code and of the quantity, so both the padding
        // on the right and the filling on the left are seen.
        DM->AuxPed.append();
        DM->AuxPed[QStringLiteral("NBOOK")] = QString::fromLatin1(nbook);
        DM->AuxPed[QStringLiteral("QTDE")] = qtde;
        DM->AuxPed[QStringLiteral("PRLISTA")] = prlista;
        DM->AuxPed[QStringLiteral("PRUNIT")] = prunit;
        DM->AuxPed.post();
    }
    // Puts the cursor on the second row, so that a generator that goes through the buffer and does
    // not return to it is noticed.
    DM->AuxPed.setRecNo(2);
    // The same header goes to both generators although its type is T; the second file is expected
    // to start with E all the same.
    CabecalhoItens c{QLatin1Char('T'), QStringLiteral("1"), 4321, 1234.5, QStringLiteral("987"), QStringLiteral("1"), kHoje};
    ASSERT_TRUE(GeraTransfSaida(caminho("T.TXT"), c, DM->AuxPed).gerado);
    ASSERT_TRUE(GeraExportEstCrg(caminho("E.TXT"), c, DM->AuxPed).gerado);
    EXPECT_EQ(DM->AuxPed.recNo(), 2);

    const QStringList t = linhasDe(caminho("T.TXT")), e = linhasDe(caminho("E.TXT"));
    // A header and two items, with no trailer.
    ASSERT_EQ(t.size(), 3);
    // In the transfer file the branch and the order number are set to the left of their fields;
    // the checks on the other file find them to the right. The total is in cents, 123450, set to
    // the right of eight positions.
    const QMap<QString, QString> cabT = {{"tipo", "T"},        {"filial", "1  "}, {"nped", "4321   "}, {"total", "  123450"},
                                         {"nf", "987   "},      {"serie", "1 "},   {"data", "02/04/24"}};
    EXPECT_EQ(campos(t[0], kCabItens), cabT);
    const auto cabE = campos(e[0], kCabItens);
    EXPECT_EQ(cabE["tipo"], QStringLiteral("E"));
    EXPECT_EQ(cabE["filial"], QStringLiteral("  1"));
    EXPECT_EQ(cabE["nped"], QStringLiteral("   4321"));
    // The unit price has two implied decimals in these files, so 45.5 is 4550 and not the 455000
    // of the sales file.
    const QMap<QString, QString> item = {{"NBOOK", "000010"}, {"QTDE", "   3"}, {"PRLISTA", "    5000"}, {"PRUNIT", "    4550"}};
    EXPECT_EQ(campos(t[1], kItemItens), item);
    // A short code is padded on the right and does not receive leading zeros.
    EXPECT_EQ(campos(e[2], kItemItens)["NBOOK"], QStringLiteral("12    "));
    EXPECT_EQ(e.size(), 3);
}

// Branch stock: rows of the branch whose quantities add up to something, the texts'
// separators kept out of the values; no rows, no file.
TEST_P(ExportacaoTest, EstoqueDaFilialSemLinhasZeradasNemSeparadoresNosTextos)
{
    // The second row is not empty, but 5 and -5 add up to zero, so it must be left out; the third
    // belongs to another branch. The doubled quote stores the location A'1,2, which holds both the
    // quote and the comma the file uses as separators.
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, reserva, qtped, exame, consig, dp, ev, di, locest) "
                        "values ('000010', '001', 5, 1, 2, 3, 4, 6, 7, 'D', 'A''1,2'), "
                        "('000011', '001', 5, -5, 0, 0, 0, 0, 0, 'D', 'B'), "
                        "('000012', '002', 9, 0, 0, 0, 0, 0, 0, 'D', 'C')"));
    // A branch without rows creates no file, so nobody imports an empty one.
    ASSERT_FALSE(GeraExportEstoque(conn(), caminho("EST003.TXT"), QStringLiteral("003")).gerado);
    EXPECT_FALSE(QFile::exists(caminho("EST003.TXT")));
    ASSERT_TRUE(GeraExportEstoque(conn(), caminho("EST001.TXT"), QStringLiteral("001")).gerado);
    // Texts stand between quotes and fields are separated by commas. The quote and the comma
    // inside the location have each become a blank, which keeps the line at eleven fields.
    EXPECT_EQ(linhasDe(caminho("EST001.TXT")), QStringList{"'000010','001',5,1,2,3,4,6,7,'D','A 1 2'"});
}

// The temporary file: what a run that never finishes leaves is the previous file.
TEST(ArquivoExportacaoTest, SemConcluirFicaOAnterior)
{
    QTemporaryDir d;
    const QString c = d.path() + QStringLiteral("/X.TXT");
    ASSERT_TRUE(nvx::testing::gravaArquivo(c, "velho"));
    {
        // The block ends without the call to `conclui`, so the destructor has to drop what was
        // written.
        ArquivoExportacao a(c);
        ASSERT_TRUE(a.abre(nullptr));
        a.linha(QStringLiteral("novo"));
    }
    // The new line went to another file: under the final name the old content was never touched.
    EXPECT_EQ(nvx::testing::leArquivo(c), QByteArray("velho"));
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"X.TXT"});
    ArquivoExportacao a(c);
    ASSERT_TRUE(a.abre(nullptr));
    a.linha(u8("ação €"));
    // The header and trailer are handed over at the end, when counts of orders and lines are
    // known, and yet the header is expected as the first line of the file.
    ASSERT_TRUE(a.conclui(QStringLiteral("CAB"), QStringLiteral("FIM"), nullptr));
    EXPECT_EQ(nvx::testing::leArquivo(c), QByteArray("CAB\r\na\xE7\xE3o \x80\r\nFIM\r\n"));
    QString erro;
    // The target's directory cannot exist under /proc, so the copy fails for any user, and the
    // reason must come back in `erro`.
    EXPECT_FALSE(ArquivoExportacao::copia(c, QStringLiteral("/proc/nao/existe/X.TXT"), &erro));
    EXPECT_FALSE(erro.isEmpty());
}

// A process killed while it writes leaves the previous file under the final name.
TEST(ArquivoExportacaoTest, ProcessoMortoNaEscritaDeixaOAnterior)
{
    QTemporaryDir d;
    const QString c = d.path() + QStringLiteral("/VD.TXT");
    ASSERT_TRUE(nvx::testing::gravaArquivo(c, "completo\r\n"));
    // The child inherits the path and writes in a process of its own, so it can be killed without
    // ending the test run.
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // Writes many lines so that data is likely to have reached the disk when the process dies,
        // and never calls `conclui`.
        ArquivoExportacao a(c);
        if (a.abre(nullptr))
            for (int i = 0; i < 100000; ++i)
                a.linha(QStringLiteral("CTR%1").arg(i));
        // SIGKILL cannot be caught, so no destructor runs and nothing is tidied up. It also keeps
        // the child from going on to run the rest of the tests.
        raise(SIGKILL);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    // Confirms that the child ended by a signal; a normal exit would mean that the case was not
    // exercised.
    EXPECT_TRUE(WIFSIGNALED(estado));
    EXPECT_EQ(nvx::testing::leArquivo(c), QByteArray("completo\r\n"));
    // Looks only at names ending in .txt, in either case. A temporary file that the killed process
    // could not remove may remain, as long as it does not carry the name of an export.
    EXPECT_EQ(QDir(d.path()).entryList({QStringLiteral("*.txt")}, QDir::Files), QStringList{"VD.TXT"});
}

// ------------------------------------------------------------------ coupon registers

class CupomTest : public ExportacaoTest {
protected:
    void SetUp() override
    {
        ExportacaoTest::SetUp();
        // One printer for all the tests of this class. The rows of the other registers repeat its
        // branch, serial number and register 01, so they belong to it.
        exec(QStringLiteral("insert into r01 (filial, numerodefabricacao, caixa, cnpjdadesenvolvedora, cnpjdousuario, "
                            "datadeinstalacaodosb, denominacaodaempresadesenvolvedora, horariodeinstalacaodosb, "
                            "iedadesenvolvedora, iedousuario, imdadesenvolvedora, marcadoecf, md5pafecf, mfadicional, "
                            "modelodoecf, nomedopafecf, numerodousuario, numerosequencialdoecf, tipodeecf, "
                            "versaodaerpafecf, versaodopafecf, versaodosb) values ('001', 'BE0123456789', '01', "
                            "'11222333000181', '99888777000166', '20240101', 'SOFTWARE LTDA', '083000', '1234', "
                            "'5678', '9', 'BEMATECH', 'ABCDEF0123456789ABCDEF0123456789', ' ', 'MP-4000 TH FI', "
                            "'NVCASH', '1', 7, 'ECF-IF', '0108', '1.0', '01.00.01')"));
    }
    // Inserts a coupon item. `stsinc` is the row's state in the export: 0 is still to be exported,
    // 1 was left by a run that stopped and 3 is done. The quantity is 2 at 25.5, which gives the
    // 51 of the sale value.
    void r05(int nped, int nitem, const char* totalizador, int stsinc = 0)
    {
        exec(QStringLiteral("insert into r05 (filial, nped, nitem, numerodefabricacao, caixa, canc, ccf, codigo, data, "
                            "descitem, descricao, mfadicional, modelodoecf, nf, numerodousuario, qtde, stsinc, "
                            "totalizadorparcial, unidade, vlunit, vlvenda) values ('001', ?, ?, 'BE0123456789', '01', "
                            "'N', 55, '9788535902778', ?, 0, 'LIVRO DE TESTE', ' ', 'MP-4000 TH FI', 123, '1', 2, ?, ?, "
                            "'UN', 25.5, 51)"),
             {nped, nitem, QDate(2024, 3, 15), stsinc, QString::fromLatin1(totalizador)});
    }
    // Inserts a payment, always of order 9, which is why a refusal names that order. The reversal
    // and the date are QVariants so that a test can pass an empty one and store null.
    void r07(int nreg, const char* indicador, const QVariant& vlestorno, const QVariant& data)
    {
        exec(QStringLiteral("insert into r07 (filial, numerodefabricacao, nreg, caixa, ccf, data, gnf, "
                            "indicadorestorno, meiopgto, mfadicional, modelodoecf, nf, nped, numerodousuario, stsinc, "
                            "tipo, vlestorno, vlpgto) values ('001', 'BE0123456789', ?, '01', 55, ?, 0, ?, 'Dinheiro', "
                            "' ', 'MP-4000 TH FI', 123, 9, '1', 0, '1', ?, 51)"),
             {nreg, data, QString::fromLatin1(indicador), vlestorno});
    }
    // Counts the rows of a register in one state; the tests check with it what an export marked,
    // beyond what it wrote.
    int estado(const char* tabela, int stsinc)
    {
        return conta(QStringLiteral("select count(*) from %1 where stsinc = ?").arg(QLatin1String(tabela)), {stsinc});
    }
};

// These patterns are read by `doPadrao`, which takes the digits of each placeholder as a width.
// The minus sign marks a field set to the left and does not change the width. The number of names
// given with the pattern must equal its placeholders, 21 here.
const char* const kPadraoR01 =
    "R01%-3s%-2s%-20s%-1s%-7s%-20s%-20s%-10s%-8s%-6s%3s%14s%-14s%14s%-14s%14s%-40s%-40s%-10s%-32s%-4s";
// Seventeen fields after the type, the last two being the order and the payment's own number.
const char* const kPadraoR07 = "R07%-3s%-2s%-20s%-1s%-20s%2s%6s%6s%6s%-15s%8s%1s%8s%8s%1s%7s%7s";

TEST_P(CupomTest, RegistrosDoCupomNasLarguras0a1a3ESegundaPassagemSemNada)
{
    // One item waiting, one left in the middle and one already exported: the first two must be in
    // the file and the third must not.
    r05(9, 1, "T18,00");
    r05(9, 2, "F1", 1); // left at 1 by a run that stopped
    r05(8, 1, "N1", 3); // exported already
    // Two payments with different indicators, the first with null reversal and date, so both rules
    // of the R07 check have a row of their own.
    r07(1, "N", QVariant(), QVariant());
    r07(2, "S", 12.34, QDate(2024, 3, 16));
    // The time of issue has eight characters for a field of six, and the grand total has two
    // decimals to be written in cents.
    exec(QStringLiteral("insert into r02 (nfabricacao, filial, crz, caixa, coo, coo_inicial, cro, data, dtemissao, dtmov, "
                        "gt, hemissao, mfadicional, modecf, nusuario, paramdescissqn, stsinc, vdbrutadiaria) values "
                        "('BE0123456789', '001', 12, '01', 345, 300, 2, ?, ?, ?, 1234.56, '23:59:59', ' ', "
                        "'MP-4000 TH FI', '1', 'N', 0, 100.5)"),
         {QDate(2024, 3, 15), QDate(2024, 3, 15), QDate(2024, 3, 15)});

    // One row of each remaining register, so that all seven types appear and their order in the
    // file can be checked.
    exec(QStringLiteral("insert into r03 (numerodefabricacao, filial, crz, totalizadorparcial, caixa, data, mfadicional, "
                        "modelodoecf, numerodousuario, stsinc, valoracumulado) values ('BE0123456789', '001', 12, "
                        "'T18,00', '01', ?, ' ', 'MP-4000 TH FI', '1', 0, 99.99)"),
         {QDate(2024, 3, 15)});
    exec(QStringLiteral("insert into r04 (filial, nped, numerodefabricacao, caixa, canc, ccf, cpfcnpjcli, data, desconto, "
                        "dtped, hora, mfadicional, modelodoecf, nf, nomecli, numerodousuario, stsinc, vlped) values "
                        "('001', 9, 'BE0123456789', '01', 'N', 55, '12345678909', ?, 1.5, ?, '10:30:00', ' ', "
                        "'MP-4000 TH FI', 123, 'CLIENTE', '1', 0, 51)"),
         {QDate(2024, 3, 15), QDate(2024, 3, 15)});
    exec(QStringLiteral("insert into r06 (filial, coo, numerodefabricacao, caixa, cdc, data, datafinaldeemissao, "
                        "denominacao, gnf, grg, horafinaldeemissao, mfadicional, modelodoecf, numerodousuario, stsinc) "
                        "values ('001', 346, 'BE0123456789', '01', 0, ?, ?, 'RV', 1, 0, '235959', ' ', 'MP-4000 TH FI', "
                        "'1', 0)"),
         {QDate(2024, 3, 15), QDate(2024, 3, 15)});

    ResultadoExportacao r = GeraExpVCX(conn(), caminho("VCX.TXT"), QStringLiteral("001"), kHoje);
    ASSERT_TRUE(r.gerado) << r.mensagem.toStdString();
    const QStringList l = linhasDe(caminho("VCX.TXT"));
    QStringList tipos;
    for (const QString& x : l)
        tipos << x.left(3);
    // The types come in the order of their numbers and there is no trailer. R05 appears twice
    // although the table has three rows, since the one at 3 is left out.
    EXPECT_EQ(tipos, (QStringList{"VCX", "R01", "R02", "R03", "R04", "R05", "R05", "R06", "R07", "R07"}));
    // VCX, the number of lines in six digits with this one included, and the export date.
    EXPECT_EQ(l[0], QStringLiteral("VCX00001002/04/24"));
    const auto r03 = campos(l[3], doPadrao("R03%-3s%-2s%-20s%-1s%-20s%2s%6s%-7s%13s%8s",
                                           {"filial", "Caixa", "NFab", "MF", "Modelo", "NUsuario", "CRZ", "Totalizador",
                                            "Valor", "DATA"}));
    EXPECT_EQ(r03["Totalizador"], QStringLiteral("T18,00 "));
    // 99.99 in cents, filled with zeros to 13 positions.
    EXPECT_EQ(r03["Valor"], QStringLiteral("0000000009999"));
    const auto r04 = campos(l[4], doPadrao("R04%-3s%-2s%-20s%-1s%-20s%2s%6s%6s%8s%14s%13s%1s%-40s%14s%8s%5s%7s",
                                           {"filial", "Caixa", "NFab", "MF", "Modelo", "NUsuario", "CCF", "NF", "DTPED",
                                            "VLPED", "DESCONTO", "CANC", "NOMECLI", "CPF", "DATA", "HORA", "NPED"}));
    // Dates are written year first in this register, while the one of R07 below has slashes.
    EXPECT_EQ(r04["DTPED"], QStringLiteral("20240315"));
    EXPECT_EQ(r04["VLPED"], QStringLiteral("00000000005100"));
    EXPECT_EQ(r04["DESCONTO"], QStringLiteral("0000000000150"));
    // The stored CPF has 11 digits; the field is as wide as a CNPJ and the rest is filled with
    // zeros on the left.
    EXPECT_EQ(r04["CPF"], QStringLiteral("00012345678909"));
    EXPECT_EQ(r04["HORA"], QStringLiteral("10:30"));
    // The two dates of this record stand on both sides of the final time, so a wrong width between
    // them would show in DataFinal or in the fields before it.
    const auto r06 = campos(l[7], doPadrao("R06%-3s%-2s%-20s%-1s%-20s%2s%6s%6s%6s%4s%-2s%8s%6s%8s",
                                           {"filial", "Caixa", "NFab", "MF", "Modelo", "NUsuario", "COO", "GNF", "GRG",
                                            "CDC", "denominacao", "DataFinal", "HoraFinal", "DATA"}));
    EXPECT_EQ(r06["COO"], QStringLiteral("000346"));
    EXPECT_EQ(r06["DataFinal"], QStringLiteral("20240315"));
    EXPECT_EQ(r06["NFab"], QStringLiteral("BE0123456789").leftJustified(20));

    const auto r01 = campos(l[1], doPadrao(kPadraoR01, {"filial", "Caixa", "NumeroDeFabricacao", "MFAdicional", "TipoDeECF",
                                                         "Marca", "Modelo", "VersaoSB", "DataSB", "HoraSB", "Seq",
                                                         "CNPJUsuario", "IEUsuario", "CNPJDes", "IEDes", "IMDes", "Denom",
                                                         "NomePAF", "VersaoPAF", "MD5", "VersaoER"}));
    EXPECT_EQ(r01["filial"], QStringLiteral("001"));
    // A number gets leading zeros, while the text in IMDes below, also set to the right, gets
    // blanks.
    EXPECT_EQ(r01["Seq"], QStringLiteral("007"));
    EXPECT_EQ(r01["CNPJUsuario"], QStringLiteral("99888777000166"));
    EXPECT_EQ(r01["IMDes"], QStringLiteral("             9"));
    EXPECT_EQ(r01["MD5"], QStringLiteral("ABCDEF0123456789ABCDEF0123456789"));

    const auto r02 = campos(l[2], doPadrao("R02%-3s%-2s%-20s%-1s%-20s%2s%6s%6s%6s%8s%8s%6s%14s%-1s%-8s%-10s%-6s",
                                           {"filial", "Caixa", "NFab", "MF", "ModECF", "NUsuario", "CRZ", "COO", "CRO",
                                            "DtMov", "DtEmissao", "HEmissao", "VdBruta", "Param", "DATA", "GT", "COOIni"}));
    EXPECT_EQ(r02["CRZ"], QStringLiteral("000012"));
    EXPECT_EQ(r02["DtMov"], QStringLiteral("20240315"));
    EXPECT_EQ(r02["HEmissao"], QStringLiteral("23:59:")); // cut to its width
    EXPECT_EQ(r02["VdBruta"], QStringLiteral("00000000010050"));
    // The only amount of this register set to the left: 1234.56 becomes 123456 followed by four
    // blanks.
    EXPECT_EQ(r02["GT"], QStringLiteral("123456    "));

    // Each item takes its own row's totalizer.
    const auto i1 = campos(l[5], kR05), i2 = campos(l[6], kR05);
    // Both items belong to order 9 and differ in their totalizer, so a value read once per coupon
    // or carried over from the row before would be caught.
    EXPECT_EQ(i1["TOTALIZADORPARCIAL"], QStringLiteral("T18,00 "));
    EXPECT_EQ(i2["TOTALIZADORPARCIAL"], QStringLiteral("F1     "));
    EXPECT_EQ(i1["NPED"], QStringLiteral("0000009"));
    EXPECT_EQ(i1["NITEM"], QStringLiteral("001"));
    // The quantity is written without decimals, 2 as 0000002, while the unit price beside it is in
    // cents.
    EXPECT_EQ(i1["QTDE"], QStringLiteral("0000002"));
    EXPECT_EQ(i1["unidade"], QStringLiteral("UN "));
    EXPECT_EQ(i1["VLUNIT"], QStringLiteral("00002550"));
    EXPECT_EQ(i1["CODIGO"], QStringLiteral("9788535902778 "));

    // Each payment takes its own row's indicator; a null reversal is zero and a null
    // date eight blanks, and the line is still written.
    const Leiaute kR07 = doPadrao(kPadraoR07, {"filial", "Caixa", "NFab", "MF", "Modelo", "NUsuario", "NF", "CCF", "GNF",
                                               "MEIOPGTO", "VLPGTO", "Indicador", "VLESTORNO", "DATA", "TIPO", "NPED",
                                               "NREG"});
    const auto p1 = campos(l[8], kR07), p2 = campos(l[9], kR07);
    EXPECT_EQ(p1["Indicador"], QStringLiteral("N"));
    EXPECT_EQ(p2["Indicador"], QStringLiteral("S"));
    EXPECT_EQ(p1["VLESTORNO"], QStringLiteral("00000000"));
    EXPECT_EQ(p1["DATA"], QStringLiteral("        "));
    EXPECT_EQ(p2["VLESTORNO"], QStringLiteral("00001234"));
    // The date has eight positions in either form, so the length of the line would not tell
    // 16/03/24 from a date written year first.
    EXPECT_EQ(p2["DATA"], QStringLiteral("16/03/24"));
    EXPECT_EQ(p2["NREG"], QStringLiteral("0000002"));

    // Two items marked by this run and the one that was at 3 from the start.
    EXPECT_EQ(estado("r05", 3), 3);
    EXPECT_EQ(estado("r07", 3), 2);
    EXPECT_EQ(estado("r02", 3), 1);

    // With all rows at 3 a second run has nothing to send. It must say so and leave the file of
    // the first run as it is, since that file may not have been collected yet.
    const QByteArray antes = nvx::testing::leArquivo(caminho("VCX.TXT"));
    r = GeraExpVCX(conn(), caminho("VCX.TXT"), QStringLiteral("001"), kHoje);
    EXPECT_FALSE(r.gerado);
    EXPECT_EQ(r.mensagem, u8("Não existem registros a serem sincronizados neste período"));
    EXPECT_EQ(nvx::testing::leArquivo(caminho("VCX.TXT")), antes);

    // Without a printer the message is another one, although there is still nothing to export: the
    // missing R01 is reported first.
    exec(QStringLiteral("delete from r01"));
    r = GeraExpVCX(conn(), caminho("VCX.TXT"), QStringLiteral("001"), kHoje);
    EXPECT_EQ(r.mensagem, u8("Não existem vendas usando Cupom Fiscal neste período"));
}

// A number that does not fit its field: nothing written, nothing at 3.
TEST_P(CupomTest, NumeroDoCupomQueNaoCabeNaoMarcaNada)
{
    // One million in cents has nine digits for the eight of the field.
    r07(1, "N", 1000000, QDate(2024, 3, 16));
    const ResultadoExportacao r = GeraExpVCX(conn(), caminho("VCX.TXT"), QString(), kHoje);
    EXPECT_FALSE(r.gerado);
    EXPECT_EQ(r.mensagem, u8("O arquivo não pode ser gerado: R07 VLESTORNO do pedido 9 tem 9 posições (máximo 8)."));
    EXPECT_FALSE(QFile::exists(caminho("VCX.TXT")));
    // The row must be back at 0, neither at 3 nor in a state between, so that the next run finds
    // it once the value is corrected.
    EXPECT_EQ(estado("r07", 3), 0);
    EXPECT_EQ(estado("r07", 0), 1);
}

// Rows another workstation writes while the export runs, after their table's pass,
// are not in the file and stay at 0 for the next run.
TEST_P(CupomTest, RegistroGravadoDuranteAExportacaoFicaParaAProxima)
{
    // The insert below happens inside the export's callback, on a second connection; an engine
    // that locks out other writers could not carry it out before the export ends.
    if (!isPostgres())
        GTEST_SKIP() << "the file engine's writer lock keeps other workstations out until the export ends";
    r05(9, 1, "T18,00");
    r07(1, "N", 1, QDate(2024, 3, 16));
    // A separate connection to the same database and schema plays the other workstation, with its
    // own transaction.
    db::Connection outra;
    outra.open(tempDb().params());
    outra.setSchema(schema());
    // The first argument of the callback counts the tables done. Since R05 has been written by
    // then but R07 has not, the insert falls in the middle of the export.
    ResultadoExportacao r = GeraExpVCX(conn(), caminho("VCX.TXT"), QString(), kHoje, [&](int feitas, int) {
        // After R05's pass (the fourth table): a new item of the same coupon.
        if (feitas == 4)
            outra.exec(QStringLiteral("insert into r05 (filial, nped, nitem, numerodefabricacao, caixa, stsinc, qtde) "
                                      "values ('001', 9, 2, 'BE0123456789', '01', 0, 1)"));
    });
    ASSERT_TRUE(r.gerado) << r.mensagem.toStdString();
    EXPECT_EQ(linhasDe(caminho("VCX.TXT")).filter(QRegularExpression(QStringLiteral("^R05"))).size(), 1);
    // Only the row that is in the file may be marked. An update of every pending row at the end
    // would also mark the new item, which would then never be exported.
    EXPECT_EQ(estado("r05", 3), 1);
    EXPECT_EQ(estado("r05", 0), 1);
    EXPECT_EQ(estado("r07", 3), 1);

    r = GeraExpVCX(conn(), caminho("VCX.TXT"), QString(), kHoje);
    ASSERT_TRUE(r.gerado) << r.mensagem.toStdString();
    const QStringList l = linhasDe(caminho("VCX.TXT"));
    // The header, the printer's R01, which goes into each file, and the item that was left for
    // this run.
    EXPECT_EQ(l.size(), 3);
    EXPECT_EQ(campos(l[2], kR05)["NITEM"], QStringLiteral("002"));
    EXPECT_EQ(estado("r05", 3), 2);
    outra.close();
}

// While one workstation exports, another that asks gets the message and changes nothing.
TEST_P(CupomTest, OutraEstacaoDuranteAExportacaoRecebeAMensagem)
{
    r07(1, "N", 1, QDate(2024, 3, 16));
    db::ConnectionParams p = tempDb().params();
    // A short wait: the second export runs inside the callback of the first, on the same thread,
    // so the first cannot go on and release its lock until the second gives up.
    p.lockTimeoutSeconds = 1;
    db::Connection outra;
    outra.open(p);
    outra.setSchema(schema());
    ResultadoExportacao daOutra;
    // The callback runs more than once in an export; only its first call starts the other
    // workstation, whose answer would otherwise be overwritten.
    int vezes = 0;
    const ResultadoExportacao r = GeraExpVCX(conn(), caminho("VCX.TXT"), QString(), kHoje, [&](int, int) {
        if (vezes++ == 0)
            daOutra = GeraExpVCX(outra, caminho("OUTRA.TXT"), QString(), kHoje);
    });
    // The attempt of the other workstation must not disturb the export under way, which finishes
    // and marks its row.
    EXPECT_TRUE(r.gerado) << r.mensagem.toStdString();
    EXPECT_FALSE(daOutra.gerado);
    EXPECT_EQ(daOutra.mensagem, u8("Outra estação está exportando os registros do cupom fiscal. Aguarde."));
    EXPECT_FALSE(QFile::exists(caminho("OUTRA.TXT")));
    EXPECT_EQ(estado("r07", 3), 1);
    outra.close();
}

// Two workstations at once over 10,000 rows: one file, each row in it once and at 3,
// the other workstation told to wait.
TEST_P(CupomTest, DuasEstacoesAoMesmoTempoUmArquivo)
{
    if (!isPostgres())
        GTEST_SKIP() << "the advisory lock of the server engine";
    // Rows for one printer with the numbers 1 to 10,000, so each line of the file differs from the
    // others and a repeated one can be found.
    exec(QStringLiteral("insert into r07 (filial, numerodefabricacao, nreg, caixa, stsinc, nped, vlpgto) select '001', "
                        "'BE0123456789', g, '01', 0, g, 1 from generate_series(1, 10000) g"));
    // Shared by the two threads, hence atomic: it tells the one that holds the lock that the other
    // already has its answer.
    std::atomic<int> terminadas{0};
    std::vector<ResultadoExportacao> r(2);
    const auto erros = aoMesmoTempo(2, [&](db::Connection& c, int e) {
        c.setSchema(schema());
        // The workstation holding the lock waits, in its first table, for the other to answer.
        const auto espera = [&](int, int) {
            // Waits at most 400 × 50 ms, or 20 seconds. Without the wait the first export could
            // end before the second asked for the lock, and the second would then find nothing to
            // export and give another message. The limit keeps a failure from hanging the test.
            for (int i = 0; i < 400 && terminadas.load() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        };
        r[e] = GeraExpVCX(c, caminho(e == 0 ? "VCX0.TXT" : "VCX1.TXT"), QStringLiteral("001"), kHoje, espera);
        ++terminadas;
    });
    // One entry for each thread, both empty: the refusal of the second workstation is an ordinary
    // result and not an exception.
    EXPECT_EQ(erros, (std::vector<std::string>{"", ""}));
    // Exactly one of the two made a file. Which one depends on the threads, so the checks below
    // work from `feita`.
    ASSERT_NE(r[0].gerado, r[1].gerado);
    const int feita = r[0].gerado ? 0 : 1;
    EXPECT_EQ(r[1 - feita].mensagem, u8("Outra estação está exportando os registros do cupom fiscal. Aguarde."));
    EXPECT_FALSE(QFile::exists(caminho(feita == 0 ? "VCX1.TXT" : "VCX0.TXT")));
    const QStringList l = linhasDe(caminho(feita == 0 ? "VCX0.TXT" : "VCX1.TXT"));
    // The 10,000 payments, the header and the printer's R01.
    EXPECT_EQ(l.size(), 10002);
    // removeDuplicates returns how many entries it took out, so zero means that each payment
    // stands in the file once.
    EXPECT_EQ(l.filter(QRegularExpression(QStringLiteral("^R07"))).removeDuplicates(), 0);
    EXPECT_EQ(estado("r07", 3), 10000);
}

} // namespace

// Parameterized tests run only for suites that are instantiated, so the derived class needs its
// own line below; it also runs none of the tests written for its base.
NVX_INSTANTIATE_DB_TEST(ExportacaoTest);
NVX_INSTANTIATE_DB_TEST(CupomTest);
