// The receipts on both engines: the selection by date type (a sale without invoice
// never selected), the paying source of a card and of a customer, the report as PDF
// by payment form and in summary, the sheet's sixteen columns read back by type, and
// the accountant's text file checked position by position, with its refusals.
#include "core/sistema/principal.h"
#include "platform/base/windows1252.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/scriptedui.h"
#include "receivables/recebimentos.h"
#include "receivables/tests/financeirotest.h"
#include "receivables/tfrmreceb.h"
#include "receivables/tfrmrreceb.h"

#include "core/forms/gruporadio.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::testing::ScopedUi;
namespace rcv = nvx::receivables;
namespace rt = nvx::report::testing;

namespace {

// Fixture for the receipts. Five titles are written: three received with an invoice, one received
// without (order 600) and one still open (D3). The tests take them through the selection, the text
// file, the PDF and the screen. The same three received titles, worth 100, 50 and 205.50, stand
// behind the totals and records expected in each test, so a change here must be carried through
// all of them.
class RecebimentosTest : public nvx::testing::FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        nvx::core::principal().vFilial = QStringLiteral("001");
        // Clears whatever row the branch may already have, so the name and CNPJ inserted next are
        // the only ones for it.
        exec(QStringLiteral("DELETE FROM EMPRESA WHERE FILIAL='001'"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, CGC) VALUES ('001', 'Livraria Central', '12345678000195')"));
        // The card form has its own CNPJ, which becomes the paying source of its titles. The
        // boleto form has none, and there the customer's document is used.
        exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, DC, ATIVO, TIPOPG, CNPJ_CREDENCIADORA) VALUES "
                            "('BR', 'Boleto', 'C', ?, 'BL', ''), ('CC', 'Cartão', 'C', ?, 'CC', '01027058000191')"),
             {true, true});
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME, RAZSOCIAL, CGC) VALUES "
                            "('C', '000123', 'Ana', 'Ana Livros', '12345678901'), "
                            "('C', '000200', 'Bia', 'Bia Papel Ltda', '11222333000181')"));
        nota(501, 9001, "5102");
        nota(502, 9002, "5102");
        // A CFOP unlike the other two, so the text file shows whether each record takes the code
        // of its own invoice.
        nota(503, 9003, "6102");
        titulo("000123", "BR", 501, "S", "2025-05-05", "2025-05-04", 100, 100, 0, 0, "D1", "1");
        // The amounts agree with each other: 200 + 7.50 interest - 2 discount = 205.50 received.
        titulo("000200", "BR", 502, "S", "2025-05-06", "2025-05-06", 200, 205.5, 7.5, 2, "D2", "2");
        // No document number, so the selection shows an empty first part and the refusal message
        // has to name the invoice instead.
        titulo("000123", "CC", 503, "S", "2025-05-06", "2025-05-06", 50, 50, 0, 0, "", "0");
        titulo("000123", "BR", 600, "S", "2025-05-07", "2025-05-07", 80, 80, 0, 0, "SEMNF", "1"); // no invoice
        // Shares order 502 and its invoice with D2 but has no bank date. It appears only when open
        // titles are asked for.
        titulo("000200", "BR", 502, "N", nullptr, "2025-05-20", 200, 200, 0, 0, "D3", "3");
    }
    // The issue date is fixed at 20 April, outside the May period, so filtering by invoice date
    // has something to exclude. The 300 is the note's value printed in the report.
    void nota(int nped, int nf, const char* cfop)
    {
        exec(QStringLiteral("INSERT INTO NFISCAL (NPED, NF, FILIAL, DTEMISSAO, VLCONTABIL, TPNF, CODFISCAL) "
                            "VALUES (?, ?, '001', '2025-04-20', 300, 'S', ?)"),
             {nped, nf, QString::fromLatin1(cfop)});
    }
    // The invoice number is the order plus 8500 (501 gives 9001) and must agree with the nota()
    // calls. Order 600 is the exception and gets NULL. A null banco means no bank date, and venc
    // is stored in DTPGTO.
    void titulo(const char* cli, const char* fpg, int nped, const char* baixa, const char* banco, const char* venc, double vlvencto,
                double vlpgto, double juros, double desc, const char* ndocto, const char* compl_)
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, DC, CLIFORN, FILIAL, FPG, NPED, NF, BAIXA, DTBANCO, DTPGTO, DTLCTO, VLVENCTO, "
                            "VLPGTO, VLACRESC, VLDESC, NDOCTO, COMPL, CONTA) "
                            "VALUES ('C', 'C', ?, '001', ?, ?, ?, ?, ?, ?, '2025-04-20', ?, ?, ?, ?, ?, ?, '12345')"),
             {QString::fromLatin1(cli), QString::fromLatin1(fpg), nped, nped == 600 ? QVariant() : QVariant(nped + 8500),
              QString::fromLatin1(baixa), banco ? QVariant(QString::fromLatin1(banco)) : QVariant(), QString::fromLatin1(venc),
              vlvencto, vlpgto, juros, desc, QString::fromLatin1(ndocto), QString::fromLatin1(compl_)});
    }
    // Starting point for the tests: May, branch 001 and the remaining criteria at their defaults,
    // which select received titles by bank date. Each case changes only what it is about.
    static rcv::CriteriosReceb maio()
    {
        rcv::CriteriosReceb c;
        c.inicio = d("2025-05-01");
        c.fim = d("2025-05-31");
        c.dtInicial = d("2021-01-01");
        c.filial = QStringLiteral("001");
        return c;
    }
    // Reduces each row to document, source type and source, in cursor order. Type 1 goes with the
    // customer's CPF or CNPJ and type 2 with the CNPJ of the card form.
    QStringList selecao(const rcv::CriteriosReceb& c)
    {
        nvx::db::Query q(&conn());
        rcv::AbreRecebimentos(q, c);
        QStringList l;
        for (; !q.eof(); q.next())
            l << q[QStringLiteral("ndocto")].asString().trimmed() + QLatin1Char('|') + rcv::TpFonte(q) + QLatin1Char('|')
                     + rcv::FontePg(q);
        return l;
    }
};

TEST_P(RecebimentosTest, Selecao)
{
    // The base order is by bank date: D1 on 5 May, then the card title and D2 on 6 May. Grouping
    // by form moves the card after both boletos. In the invoice case the period is a single day of
    // 2020 and D1 is still found, so an invoice number sets the period aside.
    const struct {
        const char* nome;
        std::function<void(rcv::CriteriosReceb&)> muda;
        QStringList esperado;
    } casos[] = {
        {"dt banco, recebidos",
         [](rcv::CriteriosReceb&) {},
         {"D1|1|123.456.789-01", "|2|01.027.058/0001-91", "D2|1|11.222.333/0001-81"}},
        {"vencimento, todos", [](rcv::CriteriosReceb& c) { c.tpData = 1; c.tipo = 2; },
         {"D1|1|123.456.789-01", "|2|01.027.058/0001-91", "D2|1|11.222.333/0001-81", "D3|1|11.222.333/0001-81"}},
        {"emissão: nenhuma nota de maio", [](rcv::CriteriosReceb& c) { c.tpData = 2; }, {}},
        {"emissão em abril", [](rcv::CriteriosReceb& c) { c.tpData = 2; c.inicio = d("2025-04-01"); },
         {"|2|01.027.058/0001-91", "D1|1|123.456.789-01", "D2|1|11.222.333/0001-81"}},
        {"previstos", [](rcv::CriteriosReceb& c) { c.tpData = 1; c.tipo = 1; }, {"D3|1|11.222.333/0001-81"}},
        {"por forma", [](rcv::CriteriosReceb& c) { c.tpGrupo = 1; },
         {"D1|1|123.456.789-01", "D2|1|11.222.333/0001-81", "|2|01.027.058/0001-91"}},
        {"só com juros", [](rcv::CriteriosReceb& c) { c.soJuros = true; }, {"D2|1|11.222.333/0001-81"}},
        {"valor recebido", [](rcv::CriteriosReceb& c) { c.valor = nvx::Currency::fromDouble(205.5); c.tpValor = 1; },
         {"D2|1|11.222.333/0001-81"}},
        {"nota fiscal só", [](rcv::CriteriosReceb& c) { c.nfiscal = 9001; c.inicio = c.fim = d("2020-01-01"); },
         {"D1|1|123.456.789-01"}},
    };
    for (const auto& c : casos) {
        // A fresh copy for each case, so one case's criteria do not leak into the next.
        auto crit = maio();
        c.muda(crit);
        EXPECT_EQ(selecao(crit), c.esperado) << c.nome;
    }
}

// An independent reading of the record's table: position, length, content.
void confereRegistro(const QByteArray& r, const std::vector<std::pair<int, QByteArray>>& campos, int linha)
{
    // A failed assert leaves only this helper; the caller goes on to the next record. The length
    // comes first because the positions below mean nothing in a record of another size.
    ASSERT_EQ(r.size(), 200) << linha;
    // Positions count from 1 as in a layout table, while mid() counts from 0. Only as many bytes
    // as the expected content are compared.
    for (const auto& [pos, valor] : campos)
        EXPECT_EQ(r.mid(pos - 1, valor.size()), valor) << "linha " << linha << " posição " << pos;
}

TEST_P(RecebimentosTest, ArquivoTexto)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("receb.txt"));
    nvx::db::Query q(&conn());
    ASSERT_TRUE(rcv::AbreRecebimentos(q, maio()));
    ASSERT_EQ(rcv::GravaArquivoRecebimentos(arquivo, q, QStringLiteral("12345678000195")), QString());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Opened without text mode, so the line ends arrive as written and can be checked.
    const QByteArray tudo = f.readAll();
    ASSERT_TRUE(tudo.endsWith("\r\n"));
    // The last CRLF is dropped first, or split() would return a fourth, empty record. Earlier
    // records keep their "\r", which semCr removes.
    const QList<QByteArray> linhas = tudo.left(tudo.size() - 2).split('\n');
    ASSERT_EQ(linhas.size(), 3);
    const QByteArray z12(12, '0'), z34(34, '0'), b23(23, ' ');
    // Adds the fields that are the same in all three records. Together with the ones listed for
    // records 1 and 3 they cover the 200 positions without a gap.
    const auto comum = [&](std::vector<std::pair<int, QByteArray>> v) {
        for (auto p : std::vector<std::pair<int, QByteArray>>{{1, "12.345.678/0001-95"}, {63, z12}, {94, "55"}, {100, "49"},
                                                              {102, z34}, {136, "49"}, {138, z34}, {172, b23}})
            v.push_back(p);
        return v;
    };
    const auto semCr = [](const QByteArray& l) { return l.endsWith('\r') ? l.left(l.size() - 1) : l; };
    // Amounts are in cents, twelve digits with leading zeros: 100.00 becomes 000000010000. A CPF
    // is shorter than a CNPJ and is filled with four spaces to reach 18.
    confereRegistro(semCr(linhas[0]),
                    comum({{19, "05052025"}, {27, "000000010000"}, {39, z12}, {51, z12}, {75, "1"},
                           {76, "123.456.789-01    "}, {96, "5102"}, {195, "000001"}}),
                    1);
    // The card title: source type 2 and the CNPJ of the card form, not the document of customer
    // 000123.
    confereRegistro(semCr(linhas[1]),
                    comum({{19, "06052025"}, {27, "000000005000"}, {75, "2"}, {76, "01.027.058/0001-91"}, {96, "6102"},
                           {195, "000002"}}),
                    2);
    // Position 27 holds the amount received, 205.50, and not the original 200; interest of 7.50
    // and discount of 2.00 follow in their own fields.
    confereRegistro(semCr(linhas[2]),
                    comum({{19, "06052025"}, {27, "000000020550"}, {39, "000000000750"}, {51, "000000000200"}, {75, "1"},
                           {76, "11.222.333/0001-81"}, {96, "5102"}, {195, "000003"}}),
                    3);

    // The refusals write nothing and name the title.
    const struct {
        const char* nome;
        const char* sql;
        std::function<void(rcv::CriteriosReceb&)> muda;
        QString contem;
    } recusas[] = {
        {"sem CFOP", "UPDATE NFISCAL SET CODFISCAL=NULL WHERE NPED=502", [](rcv::CriteriosReceb&) {},
         QStringLiteral("Títulos sem CFOP na nota fiscal: 000200 D2/2")},
        {"cartão sem CNPJ", "UPDATE FPG SET CNPJ_CREDENCIADORA=NULL WHERE CODIGO='CC'", [](rcv::CriteriosReceb&) {},
         QStringLiteral("Títulos em cartão sem o CNPJ da credenciadora: 000123 9003/0")},
        {"sem data de crédito", "UPDATE NFISCAL SET CODFISCAL=CODFISCAL", [](rcv::CriteriosReceb& c) { c.tpData = 1; c.tipo = 2; },
         QStringLiteral("1 títulos da seleção não têm data de crédito. Filtre por Dt Banco e Recebidos.")},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.nome);
        exec(QString::fromLatin1(r.sql));
        auto c = maio();
        r.muda(c);
        nvx::db::Query q2(&conn());
        ASSERT_TRUE(rcv::AbreRecebimentos(q2, c));
        const QString outro = pasta.filePath(QStringLiteral("recusado.txt"));
        // Looks for the expected sentence inside the message, since problems left by earlier cases
        // may be reported too.
        EXPECT_TRUE(rcv::GravaArquivoRecebimentos(outro, q2, QStringLiteral("12345678000195")).contains(r.contem));
        EXPECT_FALSE(QFile::exists(outro));
        // No temporary file may stay behind either.
        EXPECT_FALSE(QFile::exists(outro + QStringLiteral(".tmp")));
    }
}

// The report by payment form and in summary, read back from its PDF.
TEST_P(RecebimentosTest, Relatorio)
{
    QTemporaryDir pasta;
    // The same rows are printed twice, first with the title lines and then as totals only. The
    // totals must be equal in both.
    for (const bool resumido : {false, true}) {
        SCOPED_TRACE(resumido ? "resumido" : "completo");
        auto c = maio();
        c.tpGrupo = 1;
        c.resumido = resumido;
        nvx::db::Query q(&conn());
        ASSERT_TRUE(rcv::AbreRecebimentos(q, c));
        rcv::TFrmRReceb r(q, c, QStringLiteral("Recebimentos"));
        const QString pdf = pasta.filePath(resumido ? QStringLiteral("r.pdf") : QStringLiteral("c.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        const QString texto = rt::simplified(rt::pdfPages(pdf).join(QString()));
        rt::expectInOrder(texto, {QStringLiteral("Recebimentos: Baixados em 01/05/2025 a 31/05/2025"), QStringLiteral("St"),
                                  QStringLiteral("Fonte Pagadora")});
        // By hand: the boletos give 100 + 205.50 = 305.50, from 300 original + 7.50 - 2.00. The
        // card adds 50, which takes the running figures to 350 and 355.50, the same as the total
        // of the period.
        if (!resumido)
            rt::expectInOrder(texto, {QStringLiteral("Rec 05/05/2025"), QStringLiteral("000123 Ana Livros 9001 20/04/2025 300,00 D1 1 100,00 0,00 0,00 100,00 BR 123.456.789-01 12345"),
                                      QStringLiteral("Total de BR Qtde: 2 305,50"),
                                      QStringLiteral("Acumulado: 300,00 7,50 2,00 305,50"),
                                      QStringLiteral("Rec 06/05/2025"), QStringLiteral("000123 Ana Livros 9003"),
                                      QStringLiteral("Total de CC Qtde: 1 50,00"),
                                      QStringLiteral("Acumulado: 350,00 7,50 2,00 355,50"),
                                      QStringLiteral("Total do período Qtde: 3 350,00 7,50 2,00 355,50")});
        else {
            // The summary has no title lines, so a customer's name must not appear at all.
            EXPECT_FALSE(texto.contains(QStringLiteral("Ana Livros")));
            rt::expectInOrder(texto, {QStringLiteral("Total de BR Qtde: 2 305,50"), QStringLiteral("Total de CC Qtde: 1 50,00"),
                                      QStringLiteral("Total do período Qtde: 3 350,00 7,50 2,00 355,50")});
        }
    }
}

// The screen: "Qtde : ", "&Planilha" with its sixteen columns typed, and "&Arq TXT".
TEST_P(RecebimentosTest, TelaPlanilhaEArquivo)
{
    ScopedUi ui;
    rcv::TFrmReceb f;
    f.show();
    EXPECT_EQ(f.DtInicial->text(), QStringLiteral("01/01/2021"));
    // Both groups are moved away from their first option so that the click below has something to
    // change.
    f.TpData->setCurrentIndex(1);
    f.Tipo->setCurrentIndex(2);
    // Clicks the button itself, as a user would, instead of setting the index.
    f.TpData->botao(0)->click();
    EXPECT_EQ(f.Tipo->currentIndex(), 0); // "Dt Banco" shows the received ones
    // The period the form opens with contains none of the May 2025 rows.
    f.BtnFiltrar->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem registros que atendem a estes critérios"));
    QTemporaryDir pasta;
    // Counted before the clicks, because an unchanged count is the only sign that neither button
    // showed a message.
    const int mensagens = ui.texts().size();
    f.BtnXLS->click(); // nothing selected: nothing done, nothing asked
    f.BtnVis->click();
    EXPECT_EQ(ui.texts().size(), mensagens);

    f.EdtInicio->setText(QStringLiteral("01/05/2025"));
    f.EdtFim->setText(QStringLiteral("31/05/2025"));
    f.BtnFiltrar->click();
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde : 3"));
    const QString planilha = pasta.filePath(QStringLiteral("receb"));
    // Queued before the click, which opens the file dialog. The name has no extension; the form
    // adds ".xlsx" here and ".txt" further down.
    ui.answerFile(planilha);
    f.BtnXLS->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Planilha gerada com sucesso."));
    QList<nvx::sheet::LinhaPlanilha> folha;
    QString erro;
    ASSERT_TRUE(nvx::sheet::LeitorPlanilha::le(planilha + QStringLiteral(".xlsx"), QString(), folha, &erro)) << erro.toStdString();
    ASSERT_EQ(folha.size(), 4);
    QStringList cabecalho;
    for (const QVariant& v : folha[0])
        cabecalho << v.toString();
    EXPECT_EQ(cabecalho, QStringList({"STATUS", "DATA", "CODIGO", "NOME", "NFISCAL", "EMISSÃO", "VALOR NOTA", "NDOCTO", "PARCELA",
                                      "TIPO", "FONTE PAGADORA", "CONTA", "VL ORIGINAL", "VL JUROS", "VL DESCONTO", "VL TOTAL"}));
    // The last row is D2, since by bank date it comes after D1 and the card title.
    const auto& l = folha[3];
    EXPECT_EQ(l[0], QVariant(QStringLiteral("Rec")));
    EXPECT_EQ(l[1], QVariant(QStringLiteral("06/05/2025"))); // the date as text
    EXPECT_EQ(l[2], QVariant(QStringLiteral("000200")));
    EXPECT_EQ(l[4], QVariant(QStringLiteral("9002")));
    EXPECT_EQ(l[5].toDate(), d("2025-04-20"));
    EXPECT_EQ(l[6].typeId(), QMetaType::Double);
    EXPECT_EQ(l[10], QVariant(QStringLiteral("11.222.333/0001-81")));
    EXPECT_EQ(l[11], QVariant(QStringLiteral("12345")));
    // The four amounts must be numeric cells so that they can be added up in the sheet; the text
    // file and the PDF carry them as text.
    for (int c = 12; c < 16; ++c)
        EXPECT_EQ(l[c].typeId(), QMetaType::Double) << c;
    EXPECT_DOUBLE_EQ(l[15].toDouble(), 205.5);

    const QString txt = pasta.filePath(QStringLiteral("contador"));
    ui.answerFile(txt);
    f.BtnVis->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Arquivo ") + txt + QStringLiteral(".txt criado"));
    // Three records of 200 bytes, each with its CRLF: 606 bytes.
    EXPECT_EQ(QFileInfo(txt + QStringLiteral(".txt")).size(), 3 * 202);
}

} // namespace

// Supplies the parameters for the TEST_P cases above, which would otherwise not run.
NVX_INSTANTIATE_DB_TEST(RecebimentosTest);
