#include "orders/tests/fixturepedidos.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/gruporadio.h"
#include "orders/importaorcamento.h"
#include "orders/tfrmedped.h"
#include "orders/tfrmimpxls.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/testing/planilhateste.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/registrovendas.h"

#include <QDialog>
#include <QLabel>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::orders::ArquivoPedido;
using nvx::orders::ImportacaoOrcamento;
using nvx::orders::TFrmImpXLS;
namespace drv = nvx::testing;

namespace {

const QString kLayout = QStringLiteral("Arquivo com layout diferente do esperado (linha %1).");
const QString kCnpj = QStringLiteral("12345678000199");

// One item line of an order file, laid out by the record table: type, code (13),
// title (75), quantity (6).
QString itp(const QString& codigo, const QString& titulo, const QString& qtde)
{
    return QStringLiteral("ITP") + codigo.leftJustified(13, QLatin1Char(' '), true)
           + titulo.leftJustified(75, QLatin1Char(' '), true) + qtde.rightJustified(6, QLatin1Char('0'));
}

// An order file: header (CNPJ 14, name 60, order number 7), contact line (contact 20,
// telephone 20), the records given, and "FIM" with the line count (`fim` -1: the
// true count).
QStringList arquivoPedido(const QStringList& registros, int fim = -1, const QString& cnpj = kCnpj)
{
    QStringList l;
    l << QStringLiteral("PED") + cnpj + QStringLiteral("LIVRARIA CENTRAL").leftJustified(60) + QStringLiteral("0001234");
    l << QStringLiteral("CTT") + QStringLiteral("PEDRO").leftJustified(20) + QStringLiteral("1133334444").leftJustified(20);
    l << registros;
    const int total = int(l.size()) + 1;
    l << QStringLiteral("FIM") + QStringLiteral("      ") + QString::number(fim < 0 ? total : fim).rightJustified(6, QLatin1Char('0'));
    return l;
}

// Quote import: customers CL0001 (no general discount, yet with book and publisher
// discounts) and CL0002 (10 % general, 25 % on book 000001), both under one CNPJ
// only when asked; products found by EAN, ISBN-10, other codes, a used copy left out,
// two registrations of one EAN, and one found only by the nine-character retry.
class ImportaOrcamentoTest : public nvx::testing::PedidosTest {
protected:
    void SetUp() override
    {
        PedidosTest::SetUp();
        usuario(true);
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CGC, FJ, DESCN, VENDEDOR) VALUES"
                            " ('CL0001', 'C', 'LIVRARIA CENTRAL', ?, 'J', 0, 'V01'),"
                            " ('CL0002', 'C', 'LIVRARIA NORTE', '99999999000191', 'J', 10, '')"),
             {kCnpj});
        exec(QStringLiteral("INSERT INTO CFLV (CLIFORN, NBOOK, DESCCF) VALUES ('CL0001', '000001', 30), ('CL0002', '000001', 25)"));
        exec(QStringLiteral("INSERT INTO CFDESC (CLIFORN, FORNEC, DESCCF) VALUES ('CL0001', 'ED0001', 20)"));
        const auto produto = [this](const char* nbook, const QString& isbn, const char* titulo, double preco,
                                    const char* status = "") {
            exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, ISBN1, SELLPR, PRCUSTO, PUBLISHER, DI, TPPROD,"
                                " STATCD, ATIVO) VALUES (?, ?, 'AUTOR', ?, ?, 5, 'ED0001', 'D', 'L', ?, ?)"),
                 {QString::fromLatin1(nbook), QString::fromLatin1(titulo), isbn, preco, QString::fromLatin1(status), true});
        };
        produto("000001", ean_, "DOM CASMURRO", 50);
        produto("000002", QStringLiteral("ABC-77"), "APOSTILA", 20);
        produto("000003", QStringLiteral("9780306406157"), "USADO", 15, "U");
        produto("000004", QStringLiteral("9786500000000"), "REPETIDO A", 10);
        produto("000005", QStringLiteral("9786500000000"), "REPETIDO B", 11);
        produto("000006", QStringLiteral("X1234567890"), "SO PELO RESTO", 12);
        produto("000007", QStringLiteral("123456789XX"), "OUTRO RESTO", 13);
    }

    void cliente(const char* codigo)
    {
        Bib::AbreCliforn(QStringLiteral("C"), QString::fromLatin1(codigo));
        nvx::sales::AbreDescontosCliente(QString::fromLatin1(codigo));
    }

    QString escreve(const QStringList& linhas)
    {
        const QString nome = pasta_.filePath(QStringLiteral("pedido%1.txt").arg(++n_));
        QFile f(nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nvx::toWindows1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return nome;
    }

    // An .xlsx whose rows lie in the range DADOS (or in no range).
    QString xlsx(const QStringList& colunas, const QList<QVariantList>& linhas, bool comDados = true)
    {
        const QString arquivo = pasta_.filePath(QStringLiteral("orc%1.xlsx").arg(++n_));
        EXPECT_TRUE(nvx::testing::gravaPlanilhaDados(arquivo, colunas, linhas, comDados,
                                                     nvx::sheet::EscritorXlsx::Estilo::Texto));
        return arquivo;
    }

    // The item buffer's rows: NBOOK, ISBN, PRLISTA, PRUNIT, VALOR.
    struct Linha {
        QString nbook, isbn;
        double lista, unit, valor;
    };
    static std::vector<Linha> itens()
    {
        std::vector<Linha> r;
        nvx::db::DataSet& p = nvx::core::DM->AuxPed;
        if (!p.active())
            return r;
        for (p.first(); !p.eof(); p.next())
            r.push_back({p[QStringLiteral("NBOOK")].asString(), p[QStringLiteral("ISBN")].asString(),
                         p[QStringLiteral("PRLISTA")].asFloat(), p[QStringLiteral("PRUNIT")].asFloat(),
                         p[QStringLiteral("VALOR")].asFloat()});
        return r;
    }
    static double totalCabecalho() { return nvx::core::DM->AuxCtr[QStringLiteral("TOTALLIQ")].asFloat(); }

    // The import screen with customer `codigo` picked through "&Cliente".
    void escolheCliente(TFrmImpXLS& f, const char* codigo)
    {
        nvx::core::registraEscolha(QStringLiteral("TFrmCliforn"), [codigo](const nvx::core::PresetTela&, QWidget*) {
            return QVariantMap{{QStringLiteral("CODIGO"), QString::fromLatin1(codigo)}};
        });
        drv::click(f, QStringLiteral("BtnCF"));
    }
    void escolheArquivo(TFrmImpXLS& f, const QString& arquivo, bool texto = false)
    {
        f.TipoArq->setCurrentIndex(texto ? 1 : 0);
        ui_.answerFile(arquivo);
        drv::click(f, QStringLiteral("BtnSelArq"));
    }

    const QString ean_ = QStringLiteral("9788535902778");
    QTemporaryDir pasta_;
    int n_ = 0;
    nvx::testing::ScopedUi ui_;
};

// A good order file: the header's notes line, the items by the code rules, the notes
// of its "OBS" lines, and its "FIM" count that matches; one that declares 120 lines
// for 118 keeps its items and is said to be corrupt.
TEST_P(ImportaOrcamentoTest, OrderFileReadWithNotesAndLineCount)
{
    cliente("CL0001");
    const QString isbn10 = Bib::ISBN10DeEAN13(ean_);
    ArquivoPedido a;
    QString erro;
    ASSERT_TRUE(nvx::orders::LeArquivoPedido(
        escreve(arquivoPedido({itp(isbn10, QStringLiteral("DOM CASMURRO"), QStringLiteral("3")),
                               QStringLiteral("OBS") + QStringLiteral("ENTREGAR NA LOJA"),
                               itp(QStringLiteral("NAOEXISTE"), QStringLiteral("SEM CADASTRO"), QStringLiteral("2")),
                               QStringLiteral("XYZ linha ignorada"), QStringLiteral("OBS") + QStringLiteral("PAGAR NA ENTREGA")})),
        a, &erro))
        << erro.toStdString();
    EXPECT_EQ(a.cnpj, kCnpj);
    EXPECT_FALSE(a.corrompido());
    ImportacaoOrcamento imp(QStringLiteral("CL0001"));
    nvx::sales::IniciaAuxCtr();
    imp.ImportaArquivo(a);
    EXPECT_EQ(imp.Notas, (QStringList{QStringLiteral("#Pedido: 0001234  Contato: PEDRO  Tel: 1133334444"),
                                      QStringLiteral("ENTREGAR NA LOJA"), QStringLiteral("PAGAR NA ENTREGA")}));
    const auto r = itens();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].nbook, QStringLiteral("000001"));
    EXPECT_EQ(r[0].isbn, ean_);
    // No general discount: list prices, whatever the book and publisher discounts.
    EXPECT_DOUBLE_EQ(r[0].unit, 50.0);
    EXPECT_DOUBLE_EQ(r[0].valor, 150.0);
    EXPECT_EQ(r[1].nbook, QString());
    EXPECT_EQ(r[1].isbn, QStringLiteral("NAOEXISTE"));
    EXPECT_EQ(imp.NaoEncontrados, 1);

    QStringList registros;
    for (int i = 0; i < 115; ++i)
        registros << itp(ean_, QStringLiteral("DOM CASMURRO"), QStringLiteral("1"));
    ASSERT_TRUE(nvx::orders::LeArquivoPedido(escreve(arquivoPedido(registros, 120)), a, &erro));
    EXPECT_EQ(a.linhas, 118);
    EXPECT_TRUE(a.corrompido());
    EXPECT_EQ(a.registros.size(), 115u);
}

// Each malformed order file stops the reading at its line; a line ended by LF alone
// reads like one ended by CR LF.
TEST_P(ImportaOrcamentoTest, MalformedOrderFilesStopAtTheirLine)
{
    const QString boa = itp(ean_, QStringLiteral("DOM CASMURRO"), QStringLiteral("1"));
    struct Caso {
        const char* nome;
        QStringList linhas;
        int linha;
    };
    QStringList semPed = arquivoPedido({boa});
    semPed[0].replace(0, 3, QStringLiteral("CAB"));
    QString curta = boa;
    curta.chop(3);
    QString letras = boa;
    letras.replace(93, 2, QStringLiteral("1A"));
    const Caso casos[] = {
        {"sem PED", semPed, 1},
        {"CNPJ com letras", arquivoPedido({boa}, -1, QStringLiteral("1234567800019A")), 1},
        {"CNPJ curto", arquivoPedido({boa}, -1, QStringLiteral("1234567800019")), 1},
        {"ITP curta", arquivoPedido({boa, curta}), 4},
        {"quantidade com letra", arquivoPedido({letras}), 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ArquivoPedido a;
        QString erro;
        EXPECT_FALSE(nvx::orders::LeArquivoPedido(escreve(c.linhas), a, &erro));
        EXPECT_EQ(erro, kLayout.arg(c.linha));
        EXPECT_TRUE(a.registros.empty());
    }
    const QString lf = pasta_.filePath(QStringLiteral("lf.txt"));
    QFile f(lf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(nvx::toWindows1252(arquivoPedido({boa}).join(QLatin1Char('\n'))));
    f.close();
    ArquivoPedido a;
    ASSERT_TRUE(nvx::orders::LeArquivoPedido(lf, a, nullptr));
    ASSERT_EQ(a.registros.size(), 1u);
    EXPECT_EQ(a.registros[0].qtde, 1);
    EXPECT_FALSE(a.corrompido());
}

// The order file names its customer by CNPJ: none is told and stops, one is taken,
// two are chosen from.
TEST_P(ImportaOrcamentoTest, OrderFileCustomerByCnpj)
{
    const QString boa = itp(ean_, QStringLiteral("DOM CASMURRO"), QStringLiteral("1"));
    {
        TFrmImpXLS f;
        escolheArquivo(f, escreve(arquivoPedido({boa}, -1, QStringLiteral("11111111000111"))), true);
        EXPECT_EQ(ui_.lastText(), QStringLiteral("LIVRARIA CENTRAL\r CNPJ 11111111000111\rCliente não encontrado. "
                                                 "Cadastre antes de continuar."));
        drv::click(f, QStringLiteral("BtnImpXLS"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Selecione o cliente antes de continuar"));
    }
    {
        TFrmImpXLS f;
        escolheArquivo(f, escreve(arquivoPedido({boa})), true);
        EXPECT_EQ(drv::text(f, QStringLiteral("LblCliente")), QStringLiteral("LIVRARIA CENTRAL"));
        EXPECT_EQ(drv::text(f, QStringLiteral("LblCGC")), QStringLiteral("12.345.678/0001-99"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Total")), QStringLiteral("Total: 4"));
    }
    exec(QStringLiteral("UPDATE CLIFORN SET CGC=? WHERE CODIGO='CL0002'"), {kCnpj});
    std::vector<QVariantList> oferecidos;
    nvx::core::registraEscolha(QStringLiteral("TFrmSelCNPJ"), [&](const nvx::core::PresetTela& p, QWidget*) {
        oferecidos.push_back(p.valor(QString(), QStringLiteral("Cadastros")).toList());
        return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("CL0002")}};
    });
    TFrmImpXLS f;
    f.show();
    escolheArquivo(f, escreve(arquivoPedido({boa})), true);
    ASSERT_EQ(oferecidos.size(), 1u);
    EXPECT_EQ(oferecidos[0].size(), 2);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblCliente")), QStringLiteral("LIVRARIA NORTE"));
    drv::click(f, QStringLiteral("BtnImpXLS"));
    // The customer's own book discount under a general one.
    ASSERT_EQ(itens().size(), 1u);
    EXPECT_DOUBLE_EQ(itens()[0].unit, 37.5);
    ui_.answer(nvx::ui::Yes);
    f.close();
}

// The spreadsheet checks: no range DADOS, no QTDE, a QTDE that is no whole number
// above 0 (nothing stays in the buffer).
TEST_P(ImportaOrcamentoTest, SpreadsheetChecks)
{
    const QStringList colunas{QStringLiteral("ISBN"), QStringLiteral("TITULO"), QStringLiteral("QTDE")};
    TFrmImpXLS f;
    f.show();
    escolheCliente(f, "CL0001");
    escolheArquivo(f, xlsx(colunas, {{ean_, QStringLiteral("X"), 1}}, false));
    EXPECT_EQ(ui_.lastText(),
              QStringLiteral("O arquivo selecionado não é uma planilha válida ou não foi definida a área DADOS"));
    escolheArquivo(f, xlsx({QStringLiteral("ISBN"), QStringLiteral("TITULO")}, {{ean_, QStringLiteral("X")}}));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Planilha inválida. Faltam os campos ISBN, TITULO ou QTDE"));
    drv::click(f, QStringLiteral("BtnImpXLS"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Selecione o arquivo antes de continuar"));
    escolheArquivo(f, xlsx(colunas, {{ean_, QStringLiteral("X"), 1}, {ean_, QStringLiteral("Y"), QStringLiteral("1,5")}}));
    EXPECT_EQ(drv::text(f, QStringLiteral("Total")), QStringLiteral("Total: 2"));
    drv::click(f, QStringLiteral("BtnImpXLS"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Linha 3 da planilha: QTDE inválida."));
    EXPECT_TRUE(itens().empty());
    ui_.clearMessages();
    f.close();
    EXPECT_TRUE(ui_.texts().isEmpty());
}

// A workbook in the older format (.xls), its rows in the defined name DADOS, is read
// like an .xlsx; a damaged .xls gives the spreadsheet's first message.
TEST_P(ImportaOrcamentoTest, LegacyXlsWorkbook)
{
    const QString xls = pasta_.filePath(QStringLiteral("orcamento.xls"));
    // xlwt writes no defined names: one NAME record "DADOS" (Plan1!$A$1:$C$2) is
    // added to the workbook's link table, over the second sheet reference (the one the
    // formula creates).
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, struct, xlwt\n"
                             "orig = xlwt.Workbook._Workbook__all_links_rec\n"
                             "def links(self):\n"
                             "    rgce = struct.pack('<BHHHHH', 0x3B, 1, 0, 1, 0, 2)\n"
                             "    d = struct.pack('<HBBHHHBBBB', 0, 0, 5, len(rgce), 0, 0, 0, 0, 0, 0) + b'\\x00DADOS' + rgce\n"
                             "    return orig(self) + struct.pack('<HH', 0x18, len(d)) + d\n"
                             "xlwt.Workbook._Workbook__all_links_rec = links\n"
                             "wb = xlwt.Workbook(encoding='utf-8')\n"
                             "ws = wb.add_sheet('Plan1')\n"
                             "for c, v in enumerate(['ISBN', 'TITULO', 'QTDE']): ws.write(0, c, v)\n"
                             "ws.write(1, 0, sys.argv[2]); ws.write(1, 1, 'Dom Casmurro'); ws.write(1, 2, 3)\n"
                             "ws.write(3, 4, xlwt.Formula(\"'Plan1'!A1\"))\n"
                             "wb.save(sys.argv[1])\n"),
              xls, ean_});
    ASSERT_TRUE(py.waitForFinished(30000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    TFrmImpXLS f;
    f.show();
    escolheCliente(f, "CL0001");
    escolheArquivo(f, xls);
    EXPECT_EQ(drv::text(f, QStringLiteral("Total")), QStringLiteral("Total: 1"));
    drv::click(f, QStringLiteral("BtnImpXLS"));
    const auto r = itens();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].nbook, QStringLiteral("000001"));
    EXPECT_DOUBLE_EQ(r[0].valor, 3 * r[0].unit);

    const QString lixo = pasta_.filePath(QStringLiteral("lixo.xls"));
    QFile l(lixo);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write("isto nao e uma planilha");
    l.close();
    escolheArquivo(f, lixo);
    EXPECT_EQ(ui_.lastText(),
              QStringLiteral("O arquivo selecionado não é uma planilha válida ou não foi definida a área DADOS"));
    ui_.clearMessages();
    ui_.answer(nvx::ui::Yes);
    f.close();
}

// The code rules and prices of a spreadsheet, as a table of rows: EAN, its ISBN-10,
// another code, a used copy left out, two registrations, the nine-character retry
// (which takes a "%" literally), with and without the file's prices.
TEST_P(ImportaOrcamentoTest, SpreadsheetCodesAndPrices)
{
    struct Caso {
        QString codigo;
        QVariant venda, capa;
        const char* nbook;
        double lista, unit;
    };
    const Caso casos[] = {
        {ean_, {}, {}, "000001", 50, 50},
        {Bib::ISBN10DeEAN13(ean_), QStringLiteral("40,00"), {}, "000001", 50, 40},
        {QStringLiteral("ABC-77"), {}, 30.0, "000002", 30, 30},
        {QStringLiteral("9780306406157"), 9.0, 12.0, "", 12, 9},
        {QStringLiteral("9786500000000"), {}, {}, "DUPLIC", 0, 0},
        {QStringLiteral("1234567890"), {}, {}, "DUPLIC", 0, 0},
        {QStringLiteral("X123456789"), {}, {}, "000006", 12, 12},
        {QStringLiteral("12%4567890"), {}, {}, "", 0, 0},
    };
    QList<QVariantList> linhas;
    for (const Caso& c : casos)
        linhas << QVariantList{c.codigo, QStringLiteral("TITULO"), 2, c.venda, c.capa};
    nvx::orders::PlanilhaOrcamento p;
    QString erro;
    ASSERT_TRUE(nvx::orders::LePlanilhaOrcamento(
        xlsx({QStringLiteral("ISBN"), QStringLiteral("TITULO"), QStringLiteral("QTDE"), QStringLiteral("PRECO_VENDA"),
              QStringLiteral("PRECO_CAPA")},
             linhas),
        p, &erro))
        << erro.toStdString();
    cliente("CL0001");
    nvx::sales::IniciaAuxCtr();
    ImportacaoOrcamento imp(QStringLiteral("CL0001"));
    ASSERT_TRUE(imp.ImportaPlanilha(p, &erro));
    const auto r = itens();
    ASSERT_EQ(r.size(), std::size(casos));
    double soma = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(casos[i].codigo.toStdString());
        EXPECT_EQ(r[i].nbook, QString::fromLatin1(casos[i].nbook));
        EXPECT_DOUBLE_EQ(r[i].lista, casos[i].lista);
        EXPECT_DOUBLE_EQ(r[i].unit, casos[i].unit);
        EXPECT_DOUBLE_EQ(r[i].valor, 2 * casos[i].unit);
        soma += r[i].valor;
    }
    EXPECT_EQ(imp.NaoEncontrados, 4);
    EXPECT_DOUBLE_EQ(totalCabecalho(), soma);
}

// Many codes at once, as a spreadsheet's rows are found: several need the
// nine-character retry (one of them matching two products, one a used copy, which
// the retry does not leave out, holding the nine characters twice, one in lower
// case), codes repeat, and the keys run over several blocks of the lookup.
TEST_P(ImportaOrcamentoTest, ManyCodesResolvedTogether)
{
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, ISBN1, SELLPR, STATCD) VALUES ('000008', 'CINCOS', '5555555555555', 7, 'U')"));
    struct Caso {
        QString codigo;
        int encontrados;
        const char* nbook;
    };
    std::vector<Caso> casos = {
        {QStringLiteral("1234567890"), 2, ""},     {QStringLiteral("5555555550"), 1, "000008"},
        {QStringLiteral("x123456789"), 1, "000006"}, {QStringLiteral("ABC-77"), 1, "000002"},
        {QStringLiteral("12%4567890"), 0, ""},     {QString(), 0, ""},
        {QStringLiteral("9780306406157"), 0, ""},
    };
    for (int i = 0; i < 1200; ++i)
        casos.push_back({QStringLiteral("F%1").arg(i), 0, ""});
    casos.push_back({ean_, 1, "000001"});
    casos.push_back({QStringLiteral("1234567890"), 2, ""});
    casos.push_back({QStringLiteral("X123456789"), 1, "000006"});
    QStringList codigos;
    for (const Caso& c : casos)
        codigos << c.codigo;
    const auto r = nvx::orders::ResolveCodigos(codigos);
    ASSERT_EQ(r.size(), casos.size());
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(casos[i].codigo.toStdString());
        EXPECT_EQ(r[i].encontrados, casos[i].encontrados);
        if (r[i].encontrados == 1)
            EXPECT_EQ(r[i].produto.nbook, QString::fromLatin1(casos[i].nbook));
    }
    EXPECT_EQ(r.back().produto.title, QStringLiteral("SO PELO RESTO"));
    EXPECT_DOUBLE_EQ(r.back().produto.sellpr, 12);
}

// The nine-character retry finds the nine characters wherever they begin in an ISBN
// of up to 13 characters, in an ISBN of exactly nine, in any case, and nowhere else:
// not in a shorter ISBN, and with "_" taken literally. Two products holding them at
// different places are both counted.
TEST_P(ImportaOrcamentoTest, NineCharacterRetryAtEveryPlace)
{
    const std::vector<std::pair<const char*, const char*>> produtos = {
        {"000011", "2223334445556"}, {"000012", "A311111111BBB"}, {"000013", "AB322222222CC"},
        {"000014", "ABC344444444D"}, {"000015", "ABCD355555555"}, {"000016", "X366666666"},
        {"000017", "377777777"},     {"000018", "38888888"},      {"000019", "zzab39999999"},
        {"000020", "Q1RRSSTTUV"},    {"000021", "311111111"},
    };
    for (const auto& [nbook, isbn] : produtos)
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, ISBN1, SELLPR) VALUES (?, 'T', ?, 1)"),
             {QString::fromLatin1(nbook), QString::fromLatin1(isbn)});
    struct Caso {
        const char* codigo;
        int encontrados;
        const char* nbook;
    };
    const Caso casos[] = {
        {"2223334449", 1, "000011"}, {"3111111110", 2, ""},       {"3222222220", 1, "000013"},
        {"3444444440", 1, "000014"}, {"3555555550", 1, "000015"}, {"3666666660", 1, "000016"},
        {"3777777770", 1, "000017"}, {"3888888880", 0, ""},       {"AB39999990", 1, "000019"},
        {"Q_RRSSTTU9", 0, ""},
    };
    QStringList codigos;
    for (const Caso& c : casos)
        codigos << QString::fromLatin1(c.codigo);
    const auto r = nvx::orders::ResolveCodigos(codigos);
    ASSERT_EQ(r.size(), std::size(casos));
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(casos[i].codigo);
        EXPECT_EQ(r[i].encontrados, casos[i].encontrados);
        if (r[i].encontrados == 1)
            EXPECT_EQ(r[i].produto.nbook, QString::fromLatin1(casos[i].nbook));
    }
}

// A line without product resolved afterwards keeps the file's prices, and the header
// counts it once.
TEST_P(ImportaOrcamentoTest, ResolvedLineKeepsTheFilesPrices)
{
    cliente("CL0002");
    nvx::sales::IniciaAuxCtr();
    ImportacaoOrcamento imp(QStringLiteral("CL0002"));
    imp.Limpa();
    imp.Inclui(QStringLiteral("NAOEXISTE"), QStringLiteral("LIVRO NOVO"), 30, 40, 2, ImportacaoOrcamento::Modo::Inclusao);
    EXPECT_DOUBLE_EQ(totalCabecalho(), 60.0);
    imp.Inclui(QStringLiteral("000001"), QStringLiteral("LIVRO NOVO"), 30, 40, 2, ImportacaoOrcamento::Modo::Cadastro);
    const auto r = itens();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].nbook, QStringLiteral("000001"));
    EXPECT_DOUBLE_EQ(r[0].lista, 40.0);
    EXPECT_DOUBLE_EQ(r[0].unit, 30.0);
    EXPECT_DOUBLE_EQ(totalCabecalho(), 60.0);
    EXPECT_DOUBLE_EQ(nvx::core::DM->AuxPed[QStringLiteral("DESCONTO")].asFloat(), 25.0);
}

// From the screen: the header starts from nothing after an earlier order; a line of
// several registrations is refused at "&Gravar" until chosen; the quote is recorded
// with the notes, and closing then asks nothing.
TEST_P(ImportaOrcamentoTest, RecordingFromTheScreen)
{
    nvx::sales::IniciaAuxCtr();
    nvx::core::DM->AuxCtr.edit();
    nvx::core::DM->AuxCtr[QStringLiteral("TOTALLIQ")] = 999.0;
    nvx::core::DM->AuxCtr.post();
    TFrmImpXLS f;
    f.show();
    EXPECT_DOUBLE_EQ(totalCabecalho(), 0.0);
    escolheCliente(f, "CL0001");
    escolheArquivo(f, xlsx({QStringLiteral("ISBN"), QStringLiteral("TITULO"), QStringLiteral("QTDE")},
                           {{ean_, QStringLiteral("A"), 1}, {QStringLiteral("9786500000000"), QStringLiteral("B"), 2}}));
    drv::click(f, QStringLiteral("BtnImpXLS"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Não foram encontrados 1 ítens na Base de dados"));
    EXPECT_FALSE(f.BtnImpXLS->isEnabled());
    EXPECT_DOUBLE_EQ(totalCabecalho(), 50.0);
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("A planilha possui itens com mais de um cadastro. Escolha o produto "
                                             "(Cadastrar) antes de continuar"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTRPED")), 0);

    // The second line's registrations offered; the second of them chosen.
    QTableView& grade = drv::child<QTableView>(f, QStringLiteral("Grid"));
    grade.setCurrentIndex(grade.model()->index(1, 0));
    ui_.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Importação Excel - Produto com vários cadastros"));
        nvx::core::DM->PesqLv.locate(QStringLiteral("nbook"), QStringLiteral("000005"));
        return static_cast<int>(nvx::ui::mrOk);
    });
    drv::click(f, QStringLiteral("BtnVis"));
    ASSERT_EQ(itens().size(), 2u);
    EXPECT_EQ(itens()[1].nbook, QStringLiteral("000005"));
    EXPECT_DOUBLE_EQ(totalCabecalho(), 72.0);

    f.Memo1->setPlainText(QStringLiteral("URGENTE"));
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_TRUE(f.OrcGravado);
    const int nped = nvx::core::contexto().vNPED;
    ASSERT_GT(nped, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OP FROM CTRPED WHERE NPED=?"), {nped}).toString(), QStringLiteral("O"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OBS FROM CTRPED WHERE NPED=?"), {nped}).toString(), QStringLiteral("URGENTE"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CLIFORN FROM CTRPED WHERE NPED=?"), {nped}).toString().trimmed(),
              QStringLiteral("CL0001"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORC WHERE NPED=?"), {nped}), 2);
    ui_.clearMessages();
    f.close();
    EXPECT_TRUE(ui_.texts().isEmpty());
}

// A line without product stops "&Gravar"; closing after a reading asks, and No keeps
// the screen.
TEST_P(ImportaOrcamentoTest, LineWithoutProductAndClosingQuestion)
{
    TFrmImpXLS f;
    f.show();
    escolheCliente(f, "CL0001");
    escolheArquivo(f, xlsx({QStringLiteral("ISBN"), QStringLiteral("TITULO"), QStringLiteral("QTDE")},
                           {{QStringLiteral("NAOEXISTE"), QStringLiteral("A"), 1}}));
    drv::click(f, QStringLiteral("BtnImpXLS"));
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(ui_.lastText(),
              QStringLiteral("A planilha possui itens que não constam no cadastro. Corrija antes de continuar"));
    ui_.answer(nvx::ui::No);
    f.close();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Deseja abandonar os dados e sair?"));
    EXPECT_TRUE(f.isVisible());
    ui_.answer(nvx::ui::Yes);
    f.close();
    EXPECT_FALSE(f.isVisible());
}

// "I&mportar" of the quote list: the quote recorded by the import screen listed alone
// and opened for alteration on the order screen.
TEST_P(ImportaOrcamentoTest, ImportFromTheQuoteList)
{
    nvx::sales::registraTelas();
    nvx::core::contexto().Op = QStringLiteral("Orçamento");
    nvx::core::contexto().vTipoCF = QStringLiteral("CL");
    nvx::orders::TFrmEdPed lista;
    lista.show();
    const QString planilha = xlsx({QStringLiteral("ISBN"), QStringLiteral("TITULO"), QStringLiteral("QTDE")},
                                  {{ean_, QStringLiteral("A"), 2}});
    ui_.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmImpXLS&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Importação de Arquivos para Orçamento"));
        escolheCliente(f, "CL0001");
        escolheArquivo(f, planilha);
        drv::click(f, QStringLiteral("BtnImpXLS"));
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_TRUE(f.OrcGravado);
        return -1;
    });
    QString numero, cliente;
    ui_.onModal([&](QDialog& d) {
        numero = drv::child<QLabel>(d, QStringLiteral("LblNPed")).text();
        cliente = nvx::core::DM->AuxCtr[QStringLiteral("CLIFORN")].asString();
        return 2;
    });
    drv::click(lista, QStringLiteral("BtnImportar"));
    const int nped = conta(QStringLiteral("SELECT MAX(NPED) FROM CTRPED"));
    ASSERT_GT(nped, 0);
    EXPECT_EQ(numero, QString::number(nped));
    EXPECT_EQ(cliente.trimmed(), QStringLiteral("CL0001"));
    EXPECT_EQ(lista.EdtPesquisa->text(), QString::number(nped));
    EXPECT_EQ(lista.Pedidos().recordCount(), 1);
    EXPECT_TRUE(ui_.pending().isEmpty()) << ui_.pending().join(QLatin1Char(' ')).toStdString();
}

} // namespace

NVX_INSTANTIATE_DB_TEST(ImportaOrcamentoTest);
