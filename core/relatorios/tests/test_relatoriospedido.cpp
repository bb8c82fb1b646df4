/*
 * Checks the order, quote, supplier, return and separation reports by what they print. SetUp fills
 * the tables and the DM buffers with three products chosen for their gaps; each test then builds a
 * report and sends it through roda, which runs it into Captura, a sink that keeps the texts of
 * each band. The assertions look elements up by band and element name. Two tests also export a PDF
 * and read it back with pdftotext, which covers the rendered output as well.
 */
#include "catalog/tfrmrcons.h"
#include "core/bib/bib_lookups.h"
#include "core/relatorios/tfrmrdev.h"
#include "core/relatorios/tfrmritsep.h"
#include "core/relatorios/tfrmrorc.h"
#include "core/relatorios/tfrmrped.h"
#include "core/relatorios/tfrmrped2.h"
#include "core/relatorios/tfrmrpedff.h"
#include "core/relatorios/tfrmrpedff2.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/memdataset.h"
#include "platform/report/reportsink.h"
#include "platform/testing/screendriver.h"

#include <QFile>
#include <QProcess>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx::core;
using nvx::u8;
namespace rep = nvx::report;

namespace {

// The texts of the printed bands, element by element, with the band's name.
struct Banda {
    QString nome;
    qreal altura;
    QHash<QString, QString> textos;
};

// Takes the place of a printer or PDF: each band is reduced to its texts, kept in printing order,
// so the n-th DetailBand1 is the n-th printed row.
class Captura : public rep::ReportSink {
public:
    std::vector<Banda> bandas;
    void band(const rep::ReportBand& b, qreal, const rep::ReportContext& ctx) override
    {
        Banda x{b.name(), b.height, {}};
        for (const auto& e : b.elements())
            if (e->visible)
                x.textos.insert(e->name(), e->text(ctx));
        bandas.push_back(x);
    }
    std::vector<Banda> de(const char* nome) const
    {
        std::vector<Banda> out;
        for (const Banda& b : bandas)
            if (b.nome == QLatin1String(nome))
                out.push_back(b);
        return out;
    }
    // The values of the summary band, all of its texts joined.
    QStringList resumo() const
    {
        // Only the first QRBand1 counts, and a report without one gives an empty list. The values
        // come out of a hash in no fixed order, so tests may ask only whether a text is contained.
        const auto r = de("QRBand1");
        return r.empty() ? QStringList() : QStringList(r.front().textos.values());
    }
};

Captura roda(TFrmModRel& r)
{
    r.QR.pageCount();
    Captura c;
    r.QR.run(c);
    return c;
}

} // namespace

class RelatoriosPedido : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        nvx::testing::ensureApplication();
        // The location switch starts off; the test of the second order column turns it on itself.
        exec(QStringLiteral("insert into base (codigo, imp_localizador) values ('NV', ?)"), {false});
        // Code 000020 exists twice, as type F and as type E, so a publisher lookup by code alone
        // could return the wrong name.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('000010', 'F', 'Editora Atica'), "
                            "('000020', 'F', 'Editora Scipione'), ('000020', 'E', 'Scipione Distribuidora'), "
                            "('000030', 'C', 'Colegio Monte Azul')"));
        // The products differ in what they lack: 100001 is complete, 100002 has no AUTOR, edition
        // or year and a publisher 000099 that does not exist, and 100003 points to the code that
        // CLIFORN holds twice.
        exec(QStringLiteral("insert into livros (nbook, title, author, autor, edition, ano, publisher, sellpr, moeda) values "
                            "('100001', 'DOM CASMURRO', 'ASSIS M', 'Machado de Assis', '3', '2019', '000010', 10, 'US'), "
                            "('100002', 'O CORTICO', 'AZEVEDO A', '', '', '', '000099', 20, 'R'), "
                            "('100003', 'IRACEMA', 'ALENCAR J', '', '1', '', '000020', 30, 'R')"));
        exec(QStringLiteral("insert into moedas (codigo, nome, valor) values ('US', 'Dolar', 5.2)"));
        // Product 100001 has a shelf in two branches, and the reports must print A-12, not Z-99.
        // The other two products have no stock row, which gives the empty location cases.
        exec(QStringLiteral("insert into estoque (nbook, filial, locest) values ('100001', '001', 'A-12'), "
                            "('100001', '002', 'Z-99')"));
        // The insert went past the open dataset; reopening makes the new BASE row visible to the
        // reports.
        DM->Base.close();
        DM->Base.open();
        // Makes customer 000030 the current one; the PDF tests expect its name, "Colegio Monte
        // Azul".
        ASSERT_TRUE(Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("000030")));
        // The customer reports and the supplier reports read different buffers, so both get the
        // same three lines. Each line has quantity 2 at 40.00, which makes 80.00 a line, 240.00
        // for the order and 6 pieces.
        for (nvx::db::DataSet* ds : {static_cast<nvx::db::DataSet*>(&DM->AuxPed), static_cast<nvx::db::DataSet*>(&DM->AUXPEDFF)}) {
            ds->open();
            for (const char* nb : {"100001", "100002", "100003"}) {
                ds->append();
                (*ds)["NBOOK"] = QString::fromLatin1(nb);
                (*ds)["ISBN"] = QStringLiteral("97885") + QString::fromLatin1(nb);
                (*ds)["TITULO"] = QStringLiteral("Titulo ") + QString::fromLatin1(nb);
                (*ds)["SHORTN"] = QStringLiteral("ATICA");
                (*ds)["QTDE"] = 2;
                (*ds)["PRLISTA"] = QLatin1String(nb) == QLatin1String("100003") ? 0.0 : 50.0;
                (*ds)["PRUNIT"] = 40.0;
                (*ds)["DESCONTO"] = 20;
                (*ds)["ST"] = QString();
                // Set only in a buffer that has the field, since the same loop serves both.
                if (ds->findField(QStringLiteral("VALOR")))
                    (*ds)["VALOR"] = 80.0;
                ds->post();
            }
        }
    }
};

// Without charges the summary prints its first line only; with them both lines.
TEST_P(RelatoriosPedido, SummaryLinesFollowTheCharges)
{
    // Holds a factory instead of a report, so that each one is created inside the loop and
    // destroyed before the next.
    struct Caso {
        std::function<std::unique_ptr<TFrmRelPedido>()> cria;
        const char* produtos;
    };
    const Caso casos[] = {{[] { return std::make_unique<TFrmRPed>(); }, "240,00"},
                          {[] { return std::make_unique<TFrmRPed2>(); }, "240,00"},
                          {[] { return std::make_unique<TFrmROrc>(); }, "240,00"},
                          {[] { return std::make_unique<TFrmRPedFF>(); }, "240,00"}};
    for (const Caso& c : casos) {
        auto r = c.cria();
        // Adds the report's name to any failure message, as all four share the same checks.
        SCOPED_TRACE(r->objectName().toStdString());
        // The totals are handed to the report as finished text, with the decimal comma already in
        // place.
        r->Tbruto = QStringLiteral("300,00");
        r->TNF = QStringLiteral("240,00");
        r->Memo = {QStringLiteral("Entregar pela manha")};
        // Toutros is still unset in this first run, so the charges caption must be missing from
        // the summary.
        Captura sem = roda(*r);
        QStringList resumo = sem.resumo();
        EXPECT_TRUE(resumo.contains(QStringLiteral("Total Produtos :")) || resumo.contains(QStringLiteral("Total Prod :")));
        EXPECT_TRUE(resumo.contains(QString::fromLatin1(c.produtos)));
        EXPECT_FALSE(resumo.contains(QStringLiteral("Frete/Outros:")));
        EXPECT_TRUE(resumo.contains(QStringLiteral("Entregar pela manha")));

        // Charges of 12,50 on products of 240,00 give 252,50. The same report object runs again,
        // so the second summary line must be decided anew at each run and not once at creation.
        r->Toutros = QStringLiteral("12,50");
        r->TNF = QStringLiteral("252,50");
        resumo = roda(*r).resumo();
        EXPECT_TRUE(resumo.contains(QStringLiteral("Frete/Outros:")));
        EXPECT_TRUE(resumo.contains(QStringLiteral("12,50")));
        EXPECT_TRUE(resumo.contains(QStringLiteral("252,50")));
    }
}

TEST_P(RelatoriosPedido, OrderSecondColumnIsTheLocationWhenTheSystemPrintsIt)
{
    {
        // The block ends this report before the setting changes, so the two column layouts come
        // from separate objects.
        TFrmRPed r;
        const Captura c = roda(r);
        EXPECT_EQ(c.de("ColumnHeaderBand1").front().textos.value(QStringLiteral("TitEditora")), QStringLiteral("Editora"));
        EXPECT_EQ(c.de("DetailBand1").front().textos.value(QStringLiteral("ColEditora")), QStringLiteral("ATICA"));
        EXPECT_EQ(c.de("DetailBand1").front().textos.value(QStringLiteral("ColDesc%")), QStringLiteral("20,0"));
    }
    // The update goes directly to the table; without the reopening DM->Base would still hold the
    // old value.
    exec(QStringLiteral("update base set imp_localizador=?"), {true});
    DM->Base.close();
    DM->Base.open();
    TFrmRPed2 r;
    const Captura c = roda(r);
    EXPECT_EQ(c.de("ColumnHeaderBand1").front().textos.value(QStringLiteral("TitEditora")), QStringLiteral("Localiz"));
    const auto linhas = c.de("DetailBand1");
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].textos.value(QStringLiteral("ColEditora")), QStringLiteral("A-12")); // this branch's shelf
    // Product 100002 has no stock row: the line is still printed, with an empty location.
    EXPECT_EQ(linhas[1].textos.value(QStringLiteral("ColEditora")), QString());
    EXPECT_FALSE(linhas[0].textos.contains(QStringLiteral("ColDesc%")));
    EXPECT_EQ(linhas[0].textos.value(QStringLiteral("ColPr Unit")), QStringLiteral("40,00"));
}

TEST_P(RelatoriosPedido, QuoteRowsReadTheProduct)
{
    TFrmROrc r;
    const auto linhas = roda(r).de("DetailBand1");
    ASSERT_EQ(linhas.size(), 3u);
    // The title comes from LIVROS and not from the buffer's "Titulo 100001": name, then "3 Ed" for
    // the edition, then the year. The second row has neither edition nor year, so nothing is added
    // to its name.
    EXPECT_EQ(linhas[0].textos.value(u8("ColTítulo")), QStringLiteral("DOM CASMURRO 3 Ed 2019"));
    EXPECT_EQ(linhas[0].textos.value(QStringLiteral("ColAutor")), QStringLiteral("Machado de Assis"));
    EXPECT_EQ(linhas[0].textos.value(QStringLiteral("ColEditora")), QStringLiteral("Editora Atica"));
    EXPECT_EQ(linhas[1].textos.value(u8("ColTítulo")), QStringLiteral("O CORTICO"));
    EXPECT_EQ(linhas[1].textos.value(QStringLiteral("ColAutor")), QStringLiteral("AZEVEDO A")); // AUTOR empty
    EXPECT_EQ(linhas[1].textos.value(QStringLiteral("ColEditora")), QString());            // no such supplier
}

TEST_P(RelatoriosPedido, QuotePdfGoesToTheQuotesFolder)
{
    QTemporaryDir dir;
    // principal() is shared by all tests of the process, so the data folder is put back after use.
    const QString antes = principal().Dirdados;
    principal().Dirdados = dir.path() + QLatin1Char('/');
    TFrmROrc r;
    const QString arquivo = TFrmROrc::ArquivoPDF(4711);
    EXPECT_EQ(arquivo, dir.path() + QStringLiteral("/ORC/ORC4711.PDF"));
    // The temporary folder starts empty, so success also shows that the missing ORC folder gets
    // created on the way.
    EXPECT_TRUE(r.CriaPDF(arquivo));
    EXPECT_TRUE(QFile::exists(arquivo));
    // A path below an existing file can never be created; the failure must come back as false.
    EXPECT_FALSE(r.CriaPDF(dir.path() + QStringLiteral("/ORC/ORC4711.PDF/dentro.pdf")));
    principal().Dirdados = antes;

    // The quote e-mail's PDF from the order-header buffer.
    nvx::db::DataSet& c = DM->AuxCtr;
    c.open();
    c.append();
    c["NPED"] = 15;
    c["DTPED"] = QDate(2026, 12, 16);
    c["HORA"] = QStringLiteral("09:15");
    // The order value already includes the freight: 252.50 is 240.00 of products plus 12.50.
    c["VLPED"] = 252.5;
    c["VLFRETE"] = 12.5;
    c["OBS"] = QStringLiteral("Validade de 10 dias");
    c.post();
    const QString pdf = dir.filePath(QStringLiteral("ORC15.PDF"));
    ASSERT_TRUE(TFrmROrc::PdfDoOrcamento(pdf));
    QProcess p;
    // The "-" sends the text to standard output, and -layout keeps words of one printed line
    // together, which matters for a search such as "Orçamento Nº: 15". The tool must be installed:
    // if it cannot start, waitForFinished answers false and the test stops.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* esperado : {"Orçamento Nº: 15", "16/12/2026 09:15", "Colegio Monte Azul", "DOM CASMURRO 3 Ed 2019",
                                 "Frete/Outros:", "252,50", "Validade de 10 dias"})
        EXPECT_TRUE(texto.contains(u8(esperado))) << esperado;
}

TEST_P(RelatoriosPedido, SupplierOrders)
{
    {
        TFrmRPedFF r;
        const Captura c = roda(r);
        const auto linhas = c.de("DetailBand1");
        ASSERT_EQ(linhas.size(), 3u);
        // The discount follows from the prices: (50 - 40) / 50 is 20,0. The third line prints 0,0
        // although its DESCONTO field holds 20, since a list price of 0 allows no percentage.
        EXPECT_EQ(linhas[0].textos.value(QStringLiteral("ColDesc%")), QStringLiteral("20,0"));
        EXPECT_EQ(linhas[2].textos.value(QStringLiteral("ColDesc%")), QStringLiteral("0,0")); // list price 0
        EXPECT_EQ(linhas[2].textos.value(QStringLiteral("ColValor")), QStringLiteral("80,00"));
        EXPECT_TRUE(c.resumo().contains(u8("ATENÇÃO: Enviar sempre a última edição do livro pedido.")));
    }
    TFrmRPedFF2 r;
    const Captura c = roda(r);
    const auto linhas = c.de("DetailBand1");
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].textos.value(QStringLiteral("ColEditora")), QStringLiteral("Editora Atica"));
    EXPECT_EQ(linhas[1].textos.value(QStringLiteral("ColEditora")), QString()); // no supplier 000099
    // Proves that the lookup takes the type F row of code 000020 and not "Scipione Distribuidora".
    EXPECT_EQ(linhas[2].textos.value(QStringLiteral("ColEditora")), QStringLiteral("Editora Scipione"));
    EXPECT_TRUE(c.resumo().contains(QStringLiteral("Qtde de Produtos:")));
    // Three lines of 2 pieces. The list compares whole texts, so a 6 inside another number would
    // not satisfy this.
    EXPECT_TRUE(c.resumo().contains(QStringLiteral("6")));
}

TEST_P(RelatoriosPedido, ReturnListShowsTheBranchShelf)
{
    nvx::db::DataSet& d = DM->AxDevFF;
    d.open();
    for (const char* nb : {"100001", "100002"}) {
        d.append();
        d["nbook"] = QString::fromLatin1(nb);
        d["title"] = QStringLiteral("Titulo");
        d["qtde"] = 3;
        d["disp"] = 1;
        d["Desconto"] = 35;
        // An invalid time beside a valid date becomes midnight; the column is expected to print
        // the date alone.
        d["DTPED"] = QDateTime(QDate(2026, 11, 3), QTime());
        d.post();
    }
    TFrmRDev r;
    r.TitForn = QStringLiteral("Editora Atica");
    const Captura c = roda(r);
    const auto linhas = c.de("DetailBand1");
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].textos.value(QStringLiteral("ColLocal")), QStringLiteral("A-12"));
    EXPECT_EQ(linhas[1].textos.value(QStringLiteral("ColLocal")), QString());
    // This list prints the stored discount as a whole number with a percent sign, unlike the
    // "20,0" of the order reports.
    EXPECT_EQ(linhas[0].textos.value(QStringLiteral("ColDesc%")), QStringLiteral("35%"));
    EXPECT_EQ(linhas[0].textos.value(QStringLiteral("ColData")), QStringLiteral("03/11/2026"));
    EXPECT_EQ(c.de("TitleBand2").front().textos.value(QStringLiteral("TitForn")), QStringLiteral("Editora Atica"));
    // Two lines of 3 pieces each.
    EXPECT_TRUE(c.resumo().contains(QStringLiteral("6")));
}

TEST_P(RelatoriosPedido, ProductQueryConvertsTheCurrency)
{
    // This report takes its rows from the dataset given to it, so an in-memory one is enough; only
    // the exchange rate comes from the fixture's MOEDAS row.
    nvx::db::MemDataSet lv;
    lv.addField(QStringLiteral("NBOOK"), nvx::db::FieldType::String, 6);
    lv.addField(QStringLiteral("SELLPR"), nvx::db::FieldType::Float);
    lv.addField(QStringLiteral("MOEDA"), nvx::db::FieldType::String, 3);
    for (const char* f : {"AUTHOR", "TITLE", "EDITION", "ANO"})
        lv.addField(QString::fromLatin1(f), nvx::db::FieldType::String, 20);
    lv.createDataSet();
    // The four text fields are left out of the record, as only the price matters here.
    lv.appendRecord({QStringLiteral("100001"), 10.0, QStringLiteral("US")});
    nvx::catalog::TFrmRCons r(lv);
    const auto linhas = roda(r).de("DetailBand1");
    ASSERT_EQ(linhas.size(), 1u);
    // 10.00 in currency US at a rate of 5.2 gives 52,00.
    EXPECT_EQ(linhas[0].textos.value(QStringLiteral("PRECO")), QStringLiteral("52,00"));
}

// The separation list: "ASep" only where something is left to separate, its total the
// sum of the positive quantities alone, the branch's shelf of each product.
TEST_P(RelatoriosPedido, SeparationListSumsOnlyWhatIsLeftToSeparate)
{
    nvx::db::DataSet& ff = DM->AUXPEDFF;
    // The negative quantity tells the two ways of adding apart: the positive ones give 5 + 3 = 8,
    // while a plain sum would give 6.
    const std::pair<const char*, int> separar[] = {{"100001", 5}, {"100002", -2}, {"100003", 3}};
    for (const auto& [nbook, qtsep] : separar) {
        ASSERT_TRUE(ff.locate(QStringLiteral("NBOOK"), QString::fromLatin1(nbook)));
        ff.edit();
        ff["QTSEP"] = qtsep;
        ff.post();
    }
    // The last locate left the buffer on 100003, so it goes back to the first line before the
    // report is built.
    ff.first();
    TFrmRItSep r;
    r.titulo = QString::fromUtf8("Nº: 15");
    r.DtEmissao = QStringLiteral("Data: 16/12/2026");
    r.Vendedor = QStringLiteral("JOAO");
    r.Transp = QStringLiteral("Transportadora: T01 - RAPIDO SUL");
    r.Memo = {QStringLiteral("Separar ate sexta")};
    const Captura c = roda(r);
    const auto linhas = c.de("DetailBand1");
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].textos.value(QStringLiteral("ColASep")), QStringLiteral("5"));
    EXPECT_EQ(linhas[1].textos.value(QStringLiteral("ColASep")), QString());
    EXPECT_EQ(linhas[2].textos.value(QStringLiteral("ColASep")), QStringLiteral("3"));
    EXPECT_EQ(linhas[0].textos.value(QStringLiteral("ColLocal")), QStringLiteral("A-12"));
    EXPECT_EQ(linhas[1].textos.value(QStringLiteral("ColLocal")), QString());
    // The ordered quantity adds up every line, 2 + 2 + 2, also the one with nothing left to
    // separate.
    EXPECT_DOUBLE_EQ(r.totalQtde(), 6);
    EXPECT_DOUBLE_EQ(r.totalSeparar(), 8);
    EXPECT_TRUE(c.resumo().contains(QStringLiteral("Total:")));
    EXPECT_TRUE(c.resumo().contains(QStringLiteral("8")));
    // A second run starts its sums again.
    roda(r);
    EXPECT_DOUBLE_EQ(r.totalSeparar(), 8);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sep.pdf"));
    // Exports the same report after two captured runs, so the PDF also has to come out right from
    // an object already used.
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* esperado : {"Itens a Separar", "Nº: 15", "Data: 16/12/2026", "Colegio Monte Azul", "Vendedor:", "JOAO",
                                 "#Livro", "ASep", "Local", "Observações:", "Separar ate sexta",
                                 "Transportadora: T01 - RAPIDO SUL"})
        EXPECT_TRUE(texto.contains(u8(esperado))) << esperado << "\n" << texto.toStdString();
}

// TEST_P only defines test patterns; without this instantiation none of the tests above would run.
NVX_INSTANTIATE_DB_TEST(RelatoriosPedido);
