// The marketplace's sales sheet taken in as site orders: the sheet refused whole when
// it is not the marketplace's, the rows of an order as one header with its items and
// its payment, the items found by their reference, ISBN or title, an order that cannot
// be completed left out whole, the customer rule, and a second run that changes
// nothing. The screen driven offscreen. Both engines.
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/dvs.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/marketplace/importacaovendasev.h"
#include "exchange/marketplace/tfrmimppedev.h"
#include "platform/base/installsettings.h"
#include "platform/db/transaction.h"
#include "platform/testing/planilhateste.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QThread>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <latch>

using namespace nvx;
using namespace nvx::exchange::marketplace;

namespace {

const QString kCpf = QStringLiteral("111.444.777-35");
const QString kCnpj = QStringLiteral("11222333000181");

QStringList colunasVendas()
{
    return QStringList{LayoutVendasEV().primeira} + LayoutVendasEV().colunas;
}
// One row of the sheet: a paid order of Ana to Bia at Rua A, 1, with the cells given.
QVariantList venda(int pedido, const QMap<QString, QVariant>& celulas = {})
{
    QMap<QString, QVariant> v{{QStringLiteral("Data de pagamento"), QStringLiteral("05/03/2026")},
                              {QStringLiteral("Status"), QStringLiteral("Aguardando envio")},
                              {QStringLiteral("Pedido"), double(pedido)},
                              {QStringLiteral("CPF/CNPJ"), kCpf},
                              {QStringLiteral("Comprador"), QStringLiteral("Ana Souza")},
                              {QStringLiteral("Destinatário"), QStringLiteral("Bia Souza")},
                              {QStringLiteral("Logradouro"), QStringLiteral("Rua A")},
                              {QStringLiteral("Número"), QStringLiteral("1")},
                              {QStringLiteral("Bairro"), QStringLiteral("Centro")},
                              {QStringLiteral("Cidade"), QStringLiteral("Recife")},
                              {QStringLiteral("CEP"), QStringLiteral("50000-000")},
                              {QStringLiteral("UF"), QStringLiteral("PE")},
                              {QStringLiteral("Valor do frete (R$)"), 7.0},
                              {QStringLiteral("Valor Total (R$)"), 100.0},
                              {QStringLiteral("Juros (R$)"), 5.0},
                              {QStringLiteral("Descrição"), QStringLiteral("Livro usado Ref 000123")},
                              {QStringLiteral("ISBN"), QStringLiteral("9788535902778")},
                              {QStringLiteral("Preço do Livro (R$)"), 30.0}};
    for (auto it = celulas.begin(); it != celulas.end(); ++it)
        v[it.key()] = it.value();
    QVariantList r;
    for (const QString& c : colunasVendas())
        r << v.value(c);
    return r;
}

class VendasEVTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into empresa (filial) values ('001')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, nome_ev, shortn) "
                            "values ('ED0001', 'F', 'EDITORA GLOBO', 'Globo', 'GLOBO')"));
        produto("000100", "9788525056009", 40, 0);
        produto("000200", "9788535902778", 40, 50);
        produto("000300", "9788535902785", 10, 10);
        produto("000301", "9788535902792", 12, 12);
        exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, isbn, titulo, autor, preco, ativo) "
                            "values (123, '000200', '9788535902778', 'O ALIENISTA', 'ASSIS', 30, ?)"),
             {true});
        // Two copies of one title at different prices, found by title and author.
        exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, titulo, autor, preco, ativo) "
                            "values (200, '000300', 'IRACEMA', 'ALENCAR', 10, ?), (201, '000301', 'IRACEMA', 'ALENCAR', 12, ?)"),
             {true, true});
    }
    void produto(const char* nbook, const char* isbn, double sellpr, double list)
    {
        exec(QStringLiteral("insert into livros (nbook, isbn1, title, publisher, sellpr, list, moeda, di, tpprod, ativo) "
                            "values (?, ?, 'LIVRO', 'ED0001', ?, ?, 'R$', 'D', 'L', ?)"),
             {QString::fromLatin1(nbook), QString::fromLatin1(isbn), sellpr, list, true});
    }

    QString planilha(const QList<QVariantList>& linhas, QStringList cols = colunasVendas())
    {
        const QString arquivo = pasta_.filePath(QStringLiteral("vendas%1.xlsx").arg(++n_));
        EXPECT_TRUE(nvx::testing::gravaPlanilhaDados(arquivo, cols, linhas));
        return arquivo;
    }
    ImportacaoVendasEV::Resultado importa(const QList<QVariantList>& linhas, QStringList* log = nullptr)
    {
        PlanilhaEV p;
        QString erro;
        EXPECT_TRUE(LePlanilhaEV(planilha(linhas), LayoutVendasEV(), p, &erro)) << erro.toStdString();
        ImportacaoVendasEV imp(conn());
        QStringList linhasLog;
        auto r = imp.importa(p, {}, [&linhasLog](const QString& l) { linhasLog << l; });
        if (log)
            *log = linhasLog;
        return r;
    }
    // What the run writes, to compare before and after.
    QString retrato()
    {
        QString r;
        for (const char* t : {"ctrped", "orc", "caixa", "movfin", "cliforn", "entrega", "pedfor"})
            r += QStringLiteral("%1=%2 ").arg(QLatin1String(t)).arg(conta(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))));
        return r + scalar(QStringLiteral("select coalesce(sum(reserva), 0) from estoque")).toString();
    }

    QTemporaryDir pasta_;
    int n_ = 0;
};

TEST_P(VendasEVTest, ASheetThatIsNotTheMarketplacesIsRefusedWholeWithItsReason)
{
    PlanilhaEV p;
    QString erro;
    QStringList outra = colunasVendas();
    outra[0] = QStringLiteral("Data");
    EXPECT_FALSE(LePlanilhaEV(planilha({venda(1)}, outra), LayoutVendasEV(), p, &erro));
    EXPECT_EQ(erro, QStringLiteral("Planilha com layout diferente da Estante Virtual."));
    QStringList semCep = colunasVendas();
    semCep[semCep.indexOf(QStringLiteral("CEP"))] = QStringLiteral("Código Postal");
    EXPECT_FALSE(LePlanilhaEV(planilha({venda(1)}, semCep), LayoutVendasEV(), p, &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("\"CEP\""))) << erro.toStdString();
    EXPECT_FALSE(LePlanilhaEV(planilha({venda(1), venda(2, {{QStringLiteral("Preço do Livro (R$)"), QStringLiteral("trinta")}})}),
                              LayoutVendasEV(), p, &erro));
    EXPECT_EQ(erro, QStringLiteral("Valor inválido na coluna \"Preço do Livro (R$)\", linha 3 da planilha."));
    EXPECT_FALSE(LePlanilhaEV(planilha({venda(1, {{QStringLiteral("Data de pagamento"), QStringLiteral("31/02/2026")}})}),
                              LayoutVendasEV(), p, &erro));
    EXPECT_EQ(erro, QStringLiteral("Data inválida na coluna \"Data de pagamento\", linha 2 da planilha."));
    const QString semDados = pasta_.filePath(QStringLiteral("sem.xlsx"));
    ASSERT_TRUE(nvx::testing::gravaPlanilhaDados(semDados, colunasVendas(), {venda(1)}, false));
    EXPECT_FALSE(LePlanilhaEV(semDados, LayoutVendasEV(), p, &erro));
    EXPECT_EQ(erro, QStringLiteral("O arquivo selecionado não é uma planilha válida ou não foi definida a área DADOS"));
    EXPECT_TRUE(p.linhas.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 0);

    // The same sheet as text separated by semicolons reads alike, its date as day first.
    const QString csv = pasta_.filePath(QStringLiteral("vendas.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringList cab = colunasVendas(), linha;
    for (const QVariant& v : venda(9))
        linha << v.toString();
    f.write((cab.join(QLatin1Char(';')) + QStringLiteral("\r\n") + linha.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8());
    f.close();
    ASSERT_TRUE(LePlanilhaEV(csv, LayoutVendasEV(), p, &erro)) << erro.toStdString();
    EXPECT_EQ(DataCelula(p.valor(0, "Data de pagamento")), QDate(2026, 3, 5));
    EXPECT_EQ(int(NumeroCelula(p.valor(0, "Pedido"))), 9);
}

TEST_P(VendasEVTest, TheRowsOfAnOrderBecomeOneSiteOrderWithItsPaymentOnce)
{
    const QList<QVariantList> linhas{
        venda(501),
        venda(501, {{QStringLiteral("Status"), QString()}, {QStringLiteral("Descrição"), QStringLiteral("COD 000100")},
                    {QStringLiteral("Preço do Livro (R$)"), 40.0}}),
        venda(501, {{QStringLiteral("Status"), QString()}, {QStringLiteral("Descrição"), QStringLiteral("Novo")},
                    {QStringLiteral("ISBN"), QStringLiteral("9788525056009")}, {QStringLiteral("Preço do Livro (R$)"), 20.0}}),
        venda(502, {{QStringLiteral("Status"), QStringLiteral("Enviado")}}),
    };
    const auto r = importa(linhas);
    EXPECT_EQ(r.linhas, 4);
    EXPECT_EQ(r.incluidos, 1);
    ASSERT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 1);
    const int nped = conta(QStringLiteral("select nped from ctrped"));
    EXPECT_EQ(scalar(QStringLiteral("select op || vendedor || fpg || env || usuario || ndocto || autoriza from ctrped")).toString(),
              QStringLiteral("OEVESPSITE501501"));
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select dtped from ctrped")).toDateTime().date(), QDate(2026, 3, 5));
    // The order's value is the freight and the items; the payment is the total less interest.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlped from ctrped")).toDouble(), 7 + 30 + 40 + 20);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc where nped = ? and qtde = 1 and baixa = 'R'"), {nped}), 3);
    EXPECT_EQ(scalar(QStringLiteral("select nbook from orc where prunit = 40")).toString(), QStringLiteral("000100"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc where shortn = 'GLOBO' and env = ?"), {true}), 3);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(vlpgto) from movfin where nsite = 501")).toDouble(), 95.0);
    EXPECT_GE(conta(QStringLiteral("select count(*) from caixa where nsite = 501")), 1);
    EXPECT_EQ(conta(QStringLiteral("select sum(reserva) from estoque")), 3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from vendedor where codigo = 'EV'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select prazo1 from fpg where codigo = 'ES'")), 15);

    // Run again: nothing new, and the customer is not touched either.
    exec(QStringLiteral("update cliforn set nome = 'ANA S. LIMA' where tipo = 'C'"));
    const QString antes = retrato();
    const auto r2 = importa(linhas);
    EXPECT_EQ(r2.incluidos, 0);
    EXPECT_EQ(r2.linhas, 4);
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn where tipo = 'C'")).toString(), QStringLiteral("ANA S. LIMA"));
}

TEST_P(VendasEVTest, ItemsAreFoundByReferenceIsbnOrTitleAndPricedByTheListRule)
{
    struct Caso {
        QString descricao, isbn, titulo, autor;
        double preco;
        const char* nbook;
        double prlista;
    };
    const Caso casos[] = {
        {QStringLiteral("Usado Ref 000123"), QString(), QString(), QString(), 30, "000200", 40}, // list 50, sellpr 40
        {QStringLiteral("Usado"), QString(), QStringLiteral("IRACEMA"), QStringLiteral("ALENCAR"), 12, "000301", 12},
        {QStringLiteral("Usado"), QStringLiteral("9788525056009"), QString(), QString(), 25, "000100", 25}, // list 0
    };
    int pedido = 700;
    for (const Caso& c : casos) {
        importa({venda(++pedido, {{QStringLiteral("Descrição"), c.descricao}, {QStringLiteral("ISBN"), c.isbn},
                                  {QStringLiteral("Título"), c.titulo}, {QStringLiteral("Autor"), c.autor},
                                  {QStringLiteral("Preço do Livro (R$)"), c.preco}})});
        SCOPED_TRACE(pedido);
        EXPECT_EQ(scalar(QStringLiteral("select o.nbook from orc o join ctrped c on c.nped = o.nped where c.nsite = ?"), {pedido})
                      .toString(),
                  QString::fromLatin1(c.nbook));
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select o.prlista from orc o join ctrped c on c.nped = o.nped where c.nsite = ?"),
                                {pedido})
                             .toDouble(),
                         c.prlista);
    }
    // Two candidates and a price that is neither: the first of them.
    PlanilhaEV p;
    ASSERT_TRUE(LePlanilhaEV(planilha({venda(800, {{QStringLiteral("Descrição"), QStringLiteral("x")},
                                                   {QStringLiteral("ISBN"), QString()},
                                                   {QStringLiteral("Título"), QStringLiteral("IRACEMA")},
                                                   {QStringLiteral("Autor"), QStringLiteral("ALENCAR")},
                                                   {QStringLiteral("Preço do Livro (R$)"), 11.0}})}),
                             LayoutVendasEV(), p, nullptr));
    exec(QStringLiteral("update cad_ev set preco = 11 where cod_ev in (200, 201)"));
    EXPECT_EQ(ImportacaoVendasEV(conn()).AchaProduto(p, 0), QStringLiteral("000300"));
}

TEST_P(VendasEVTest, AnOrderWithAnItemNotFoundLeavesNothingAndTheOthersGoOn)
{
    const QString antes = retrato();
    QStringList log;
    const auto r = importa({venda(601),
                            venda(601, {{QStringLiteral("Status"), QString()}, {QStringLiteral("Descrição"), QStringLiteral("x")},
                                        {QStringLiteral("ISBN"), QStringLiteral("9780000000002")}}),
                            venda(602, {{QStringLiteral("CPF/CNPJ"), kCnpj}, {QStringLiteral("Comprador"), QStringLiteral("Loja X")}})},
                           &log);
    EXPECT_EQ(r.linhas, 3);
    EXPECT_EQ(r.incluidos, 1);
    EXPECT_EQ(log, QStringList{QStringLiteral("O item 9780000000002 do pedido 601 não consta no cadastro.\r"
                                              "Faça a inclusão do produto para continuar.")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nsite = 601")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where nsite = 601")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nsite = 601")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nsite = 602")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select fj from cliforn where tipo = 'C'")).toString(), QStringLiteral("J"));
    EXPECT_NE(retrato(), antes);

    // A web-shop order with the same number is no marketplace order: imported.
    exec(QStringLiteral("insert into ctrped (nped, op, nsite, vendedor) values (9000, 'O', 603, 'SITE')"));
    EXPECT_EQ(importa({venda(603)}).incluidos, 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nsite = 603 and vendedor = 'EV'")), 1);
}

// A sheet longer than one group of orders committed together: every order once (one
// met again later in the sheet is passed over), each one left out alone, and the lines
// of the run in the sheet's order.
TEST_P(VendasEVTest, ALongSheetTakesEachOrderOnceAcrossItsGroups)
{
    const QMap<QString, QVariant> faltante{{QStringLiteral("Descrição"), QStringLiteral("x")},
                                           {QStringLiteral("ISBN"), QStringLiteral("9780000000002")}};
    QList<QVariantList> linhas;
    for (int i = 1; i <= 130; ++i)
        linhas << venda(1000 + i, i == 20 || i == 95 ? faltante : QMap<QString, QVariant>{});
    linhas << venda(1007) << venda(1120);
    QStringList log;
    const auto r = importa(linhas, &log);
    EXPECT_EQ(r.linhas, 132);
    EXPECT_EQ(r.incluidos, 128);
    const QString falta = QStringLiteral("O item 9780000000002 do pedido %1 não consta no cadastro.\r"
                                         "Faça a inclusão do produto para continuar.");
    EXPECT_EQ(log, (QStringList{falta.arg(1020), falta.arg(1095)}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where vendedor = 'EV'")), 128);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nsite) from ctrped where vendedor = 'EV'")), 128);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where nsite in (1020, 1095)")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where nsite > 1000")), 128);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc")), 128);
    EXPECT_EQ(importa(linhas).incluidos, 0);
}

// An order the database refuses at its last write, between two orders of the same
// group: nothing of it stays (items, reservation, cash book), the others are whole.
TEST_P(VendasEVTest, AnOrderTheDatabaseRefusesLeavesNothingAndTheOthersOfItsGroupStay)
{
    exec(QStringLiteral("insert into movfin (nsite, ndocto) values (0, '1005')"));
    exec(QStringLiteral("create unique index movfin_teste on movfin (ndocto)"));
    QStringList log;
    const auto r = importa({venda(1004), venda(1005), venda(1006)}, &log);
    exec(QStringLiteral("drop index movfin_teste"));
    EXPECT_EQ(r.incluidos, 2);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.front().startsWith(QStringLiteral("Ocorreu um erro ao gravar Pedido 1005 Cliente: Ana Souza: ")))
        << log.front().toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where vendedor = 'EV' and nsite in (1004, 1006)")), 2);
    for (const char* t : {"ctrped", "caixa", "movfin"})
        EXPECT_EQ(conta(QStringLiteral("select count(*) from %1 where nsite = 1005").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc")), 2);
    EXPECT_EQ(conta(QStringLiteral("select sum(reserva) from estoque where nbook = '000200'")), 2);
    EXPECT_EQ(importa({venda(1004), venda(1005), venda(1006)}).incluidos, 1);
}

// The to-order list counts the stock the reservation's row holds: the copy on the shelf
// serves the first order, the second one lists what it lacks, at the catalog's price.
TEST_P(VendasEVTest, TheCopyInStockServesTheFirstOrderAndTheNextIsListedToOrder)
{
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva) values ('000200', '001', 1, 0, 0)"));
    EXPECT_EQ(importa({venda(801)}).incluidos, 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor")), 0);
    EXPECT_EQ(importa({venda(802)}).incluidos, 1);
    EXPECT_EQ(conta(QStringLiteral("select sum(qtde) from pedfor where nbook = '000200' and nped = 0")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select prlista from pedfor")).toDouble(), 50.0);
    EXPECT_EQ(scalar(QStringLiteral("select shortn from pedfor")).toString().trimmed(), QStringLiteral("GLOBO"));
    EXPECT_EQ(conta(QStringLiteral("select reserva from estoque where nbook = '000200' and filial = '001'")), 2);
}

// The orders of one group share the copies in stock: what the to-order list has read
// for the group follows each order taken in, and an order undone takes back its part.
TEST_P(VendasEVTest, TheOrdersOfAGroupShareTheStockAndOneUndoneLeavesItsCopyToTheNext)
{
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva) values ('000200', '001', 2, 0, 0)"));
    exec(QStringLiteral("insert into movfin (nsite, ndocto) values (0, '902')"));
    exec(QStringLiteral("create unique index movfin_teste on movfin (ndocto)"));
    // 902 is refused at its last write: the second copy in stock serves 903.
    EXPECT_EQ(importa({venda(901), venda(902), venda(903)}).incluidos, 2);
    exec(QStringLiteral("drop index movfin_teste"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor")), 0);
    // Nothing left on the shelf: each next order lists its copy.
    EXPECT_EQ(importa({venda(902), venda(904)}).incluidos, 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nbook = '000200' and nped = 0 and qtde = 1")), 2);
    EXPECT_EQ(conta(QStringLiteral("select reserva from estoque where nbook = '000200' and filial = '001'")), 4);
}

// Codes and numbers are taken for the orders of a group at once: those of orders left
// out go back, so the orders' numbers and the new customers' codes follow one another
// and the counters stand at the last ones used, where a counter sale goes on.
TEST_P(VendasEVTest, TheCodesAndNumbersOfAGroupFollowOneAnotherAndTheCountersStandAtTheLast)
{
    const QMap<QString, QVariant> faltante{{QStringLiteral("Descrição"), QStringLiteral("x")},
                                           {QStringLiteral("ISBN"), QStringLiteral("9780000000002")}};
    QList<QVariantList> linhas;
    for (int i = 1; i <= 60; ++i) {
        // Every third order is Ana's; the others of a buyer of their own.
        const QString base = QStringLiteral("%1").arg(200000000 + i, 9, 10, QLatin1Char('0'));
        QMap<QString, QVariant> c{{QStringLiteral("CPF/CNPJ"), i % 3 == 0 ? kCpf : base + DVs::DigitosCPF(base)},
                                  {QStringLiteral("Comprador"), QStringLiteral("Comprador %1").arg(i % 3 == 0 ? 0 : i)}};
        if (i == 10 || i == 45 || i == 60)
            c.insert(faltante);
        linhas << venda(2000 + i, c);
    }
    EXPECT_EQ(importa(linhas).incluidos, 57);
    const auto valor = [&](const char* sql) { return scalar(QString::fromLatin1(sql)).toLongLong(); };
    EXPECT_EQ(valor("select count(distinct nped) from ctrped where vendedor = 'EV'"), 57);
    EXPECT_EQ(valor("select max(nped) - min(nped) + 1 from ctrped where vendedor = 'EV'"), 57);
    EXPECT_EQ(valor("select ultimo from proxcod where serie = 'CTRPED'"), valor("select max(nped) from ctrped"));
    // Ana and the 39 other buyers of the orders taken in.
    EXPECT_EQ(valor("select count(*) from cliforn where tipo = 'C'"), 40);
    EXPECT_EQ(valor("select max(cast(codigo as integer)) - min(cast(codigo as integer)) + 1 from cliforn where tipo = 'C'"), 40);
    EXPECT_EQ(valor("select ultimo from proxcod where serie = 'C1'"),
              valor("select max(cast(codigo as integer)) from cliforn where tipo = 'C'"));
    EXPECT_EQ(Bib::ProximoRegistro(conn(), QStringLiteral("CTRPED"), QStringLiteral("NPED")),
              valor("select max(nped) from ctrped") + 1);
}

// The group's buyers are looked up at once before its first order: a buyer met again
// in the group with another address finds the customer her first order created, and
// one already registered is found as it is.
TEST_P(VendasEVTest, ABuyerMetAgainInTheGroupFindsTheCustomerHerFirstOrderCreated)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc, tipo_cli, endereco) "
                        "values ('000777', 'C', 'LOJA X LTDA', '11222333000181', 'N', 'Av Central')"));
    const auto r = importa({venda(1101), venda(1102, {{QStringLiteral("Logradouro"), QStringLiteral("Rua B")}}),
                            venda(1103, {{QStringLiteral("CPF/CNPJ"), kCnpj}, {QStringLiteral("Comprador"), QStringLiteral("Loja X")}})});
    EXPECT_EQ(r.incluidos, 3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where tipo = 'C'")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct cliforn) from ctrped where nsite in (1101, 1102)")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select endereco from cliforn where cgc = '11144477735'")).toString(), QStringLiteral("Rua B"));
    EXPECT_EQ(scalar(QStringLiteral("select cliforn from ctrped where nsite = 1103")).toString(), QStringLiteral("000777"));
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn where codigo = '000777'")).toString(), QStringLiteral("LOJA X LTDA"));
}

// The group locks the stock rows of the orders it will write, creating those that are
// missing: an order left out before writing (its buyer's document refused, one of its
// items not found) creates none for its products.
TEST_P(VendasEVTest, AnOrderLeftOutBeforeWritingMakesNoStockRow)
{
    const QMap<QString, QVariant> faltante{{QStringLiteral("Status"), QString()},
                                           {QStringLiteral("Descrição"), QStringLiteral("x")},
                                           {QStringLiteral("ISBN"), QStringLiteral("9780000000002")}};
    QStringList log;
    const auto r = importa({venda(1201, {{QStringLiteral("CPF/CNPJ"), QStringLiteral("111.111.111-11")}}), venda(1202),
                            venda(1202, faltante)},
                           &log);
    EXPECT_EQ(r.incluidos, 0);
    EXPECT_EQ(log.size(), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque")), 0);
}

// A stock row another workstation holds past the lock wait leaves out only the order of
// that product: the others of its group are taken in.
TEST_P(VendasEVTest, AStockRowHeldElsewhereLeavesOutOnlyItsOrder)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file engine locks the whole file, never one row";
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva) values ('000300', '001', 0, 0, 0)"));
    std::latch travou(2);
    std::thread outra([&, params = tempDb().params()] {
        db::Connection c;
        c.open(params);
        db::Transaction t(c);
        c.scalar(QStringLiteral("select disp from estoque where nbook = '000300' for update"));
        travou.arrive_and_wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        t.commit();
    });
    travou.arrive_and_wait();
    exec(QStringLiteral("set lock_timeout = 700"));
    QStringList log;
    const auto r = importa({venda(1301), venda(1302, {{QStringLiteral("Descrição"), QStringLiteral("Livro Ref 200")}}),
                            venda(1303)},
                           &log);
    exec(QStringLiteral("set lock_timeout = 10000"));
    outra.join();
    EXPECT_EQ(r.incluidos, 2);
    EXPECT_EQ(log, QStringList{QStringLiteral("Ocorreu um erro ao gravar os itens do pedido 1302")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where vendedor = 'EV' and nsite in (1301, 1303)")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nsite = 1302")), 0);
}

TEST_P(VendasEVTest, ACustomerOfSeveralOrdersIsWrittenOnceAndNewCodesFollowTheHighest)
{
    // Ana's first order is left out (its customer undone with it); her later orders
    // find the customer her second one creates. New codes follow the series' highest.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('100002', 'C', 'OUTRO')"));
    const QMap<QString, QVariant> faltante{{QStringLiteral("Descrição"), QStringLiteral("x")},
                                           {QStringLiteral("ISBN"), QStringLiteral("9780000000002")}};
    const auto de = [](const QString& cgc, const QString& nome) {
        return QMap<QString, QVariant>{{QStringLiteral("CPF/CNPJ"), cgc}, {QStringLiteral("Comprador"), nome}};
    };
    const auto r = importa({venda(701, faltante), venda(702), venda(703), venda(704, de(kCnpj, QStringLiteral("Loja X"))),
                            venda(705), venda(706, de(QStringLiteral("529.982.247-25"), QStringLiteral("Duda")))});
    EXPECT_EQ(r.incluidos, 5);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped c where c.vendedor = 'EV' and exists "
                                   "(select 1 from cliforn f where f.codigo = c.cliforn and f.tipo = 'C')")),
              5);
    const auto codigo = [&](int nsite) {
        return scalar(QStringLiteral("select cliforn from ctrped where nsite = ? and vendedor = 'EV'"), {nsite}).toString();
    };
    EXPECT_EQ(codigo(702), QStringLiteral("100003"));
    EXPECT_EQ(codigo(703), QStringLiteral("100003"));
    EXPECT_EQ(codigo(705), QStringLiteral("100003"));
    EXPECT_EQ(codigo(704), QStringLiteral("100004"));
    EXPECT_EQ(codigo(706), QStringLiteral("100005"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where tipo = 'C'")), 4);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nped) from ctrped where vendedor = 'EV'")), 5);
}

TEST_P(VendasEVTest, APurchaseWarningIsGivenOnlyForAnOrderThatWasTakenIn)
{
    // Products without list price warn when listed for purchase. In 601 a later item
    // is not found and the order is left out, so the warning for 000400 is not given;
    // 602 is taken in and warns once for 000100.
    produto("000400", "9788535902808", 40, 0);
    const auto semLista = [](int pedido, const QMap<QString, QVariant>& outras = {}) {
        QMap<QString, QVariant> c{{QStringLiteral("Descrição"), QStringLiteral("x")},
                                  {QStringLiteral("ISBN"), QStringLiteral("9788525056009")}};
        c.insert(outras);
        return venda(pedido, c);
    };
    const auto r = importa({semLista(601, {{QStringLiteral("ISBN"), QStringLiteral("9788535902808")}}),
                            venda(601, {{QStringLiteral("Status"), QString()}, {QStringLiteral("Descrição"), QStringLiteral("x")},
                                        {QStringLiteral("ISBN"), QStringLiteral("9780000000002")}}),
                            semLista(602), semLista(602, {{QStringLiteral("Status"), QString()}})});
    EXPECT_EQ(r.incluidos, 1);
    EXPECT_EQ(r.avisos, QStringList{QStringLiteral("O produto 000100 está com preço de lista zerado. Corrija")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nsite = 601")), 0);
}

TEST_P(VendasEVTest, TheShopsCustomersKeepTheirDataAndGetADeliveryAddress)
{
    // A customer registered at the shop: only its empty columns are filled.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, contato, endereco, num, cgc, tipo_cli) "
                        "values ('100001', 'C', 'ANA MARIA SOUZA', 'ANA MARIA SOUZA', 'AV B', '9', '11144477735', 'L')"));
    // One the sites created: brought up to date.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, contato, endereco, cgc, tipo_cli) "
                        "values ('100002', 'C', 'LOJA ANTIGA', 'LOJA ANTIGA', 'RUA VELHA', '11222333000181', 'S')"));
    importa({venda(901),
             venda(902, {{QStringLiteral("CPF/CNPJ"), kCnpj}, {QStringLiteral("Comprador"), QStringLiteral("Loja Nova")},
                         {QStringLiteral("Destinatário"), QStringLiteral("Loja Nova")}}),
             venda(903, {{QStringLiteral("CPF/CNPJ"), QStringLiteral("111.444.777-00")}})});
    EXPECT_EQ(scalar(QStringLiteral("select nome || '|' || endereco || '|' || bairro from cliforn where codigo = '100001'")).toString(),
              QStringLiteral("ANA MARIA SOUZA|AV B|Centro"));
    // The parcel goes to Bia at Rua A: a delivery row on the order.
    EXPECT_EQ(scalar(QStringLiteral("select e.contatoe || '|' || e.ende from ctrped c join entrega e on e.nreg = c.entrega "
                                    "where c.nsite = 901")).toString(),
              QStringLiteral("BIA SOUZA|Rua A"));
    EXPECT_EQ(scalar(QStringLiteral("select nome || '|' || endereco from cliforn where codigo = '100002'")).toString(),
              QStringLiteral("LOJA NOVA|Rua A"));
    EXPECT_TRUE(scalar(QStringLiteral("select entrega from ctrped where nsite = 902")).isNull());
    // A document that fails its check digits is no key: the order is left out.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nsite = 903")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where tipo = 'C'")), 2);
    // A new customer: a person by its eleven digits.
    importa({venda(904, {{QStringLiteral("CPF/CNPJ"), QStringLiteral("52998224725")}, {QStringLiteral("Comprador"), QStringLiteral("Caio")}})});
    EXPECT_EQ(scalar(QStringLiteral("select fj || tipo_cli || obs from cliforn where cgc = '52998224725'")).toString(),
              QStringLiteral("FSCliente Estante Virtual"));
}

// A customer the shop registered gets a delivery row on the order only when the parcel
// goes to someone other than the buyer or elsewhere than its own address; what it
// keeps is its own contact, and an address that differs is recorded.
TEST_P(VendasEVTest, AShopCustomerGetsADeliveryRowOnlyWhenTheParcelGoesElsewhere)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, contato, endereco, num, cgc, tipo_cli) "
                        "values ('100001', 'C', 'ANA SOUZA', 'ZECA', 'AV B', '9', '11144477735', 'L')"));
    struct Caso {
        int pedido;
        const char *destinatario, *rua;
        const char* entrega; // contact and street of the order's delivery row; null for none
    };
    const Caso casos[] = {
        {911, "Ana Souza", "AV B", nullptr},           // to herself at home
        {912, "Bia Souza", "AV B", "BIA SOUZA|AV B"},  // to someone else at her address
        {913, "Ana Souza", "Rua A", "ANA SOUZA|Rua A"}, // to herself elsewhere
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pedido);
        importa({venda(c.pedido, {{QStringLiteral("Destinatário"), QString::fromLatin1(c.destinatario)},
                                  {QStringLiteral("Logradouro"), QString::fromLatin1(c.rua)},
                                  {QStringLiteral("Número"), QStringLiteral("9")}})});
        const QVariant entrega = scalar(QStringLiteral("select e.contatoe || '|' || e.ende from ctrped c "
                                                       "left join entrega e on e.nreg = c.entrega where c.nsite = ?"),
                                        {c.pedido});
        if (c.entrega)
            EXPECT_EQ(entrega.toString(), QString::fromLatin1(c.entrega));
        else
            EXPECT_TRUE(entrega.isNull()) << entrega.toString().toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select nome || '|' || contato || '|' || endereco from cliforn where codigo = '100001'"))
                  .toString(),
              QStringLiteral("ANA SOUZA|ZECA|AV B"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op = 'DifCliSite' and cliforn = '100001'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where tipo = 'C'")), 1);
}

// The sheet rewrites only what it gives: a customer the sites created keeps its phone
// and e-mail; a new one is keyed by its document's digits, found again however the
// sheet types it; a buyer without a document is found by the buyer's and the
// recipient's names.
TEST_P(VendasEVTest, TheSheetFindsItsCustomersAndRewritesOnlyWhatItGives)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, contato, endereco, cgc, telres, email, tipo_cli) "
                        "values ('100002', 'C', 'LOJA ANTIGA', 'LOJA ANTIGA', 'RUA VELHA', '11144477735', '3333-4444', "
                        "'ana@exemplo.com.br', 'S')"));
    importa({venda(921),
             venda(922, {{QStringLiteral("CPF/CNPJ"), QStringLiteral("11.222.333/0001-81")},
                         {QStringLiteral("Comprador"), QStringLiteral("Loja X")}}),
             venda(923, {{QStringLiteral("CPF/CNPJ"), kCnpj}, {QStringLiteral("Comprador"), QStringLiteral("Loja X")}}),
             venda(924, {{QStringLiteral("CPF/CNPJ"), QString()}, {QStringLiteral("Comprador"), QStringLiteral("Caio")}}),
             venda(925, {{QStringLiteral("CPF/CNPJ"), QString()}, {QStringLiteral("Comprador"), QStringLiteral("Caio")}})});
    EXPECT_EQ(scalar(QStringLiteral("select nome || '|' || contato || '|' || endereco || '|' || telres || '|' || email "
                                    "from cliforn where codigo = '100002'"))
                  .toString(),
              QStringLiteral("ANA SOUZA|BIA SOUZA|Rua A|3333-4444|ana@exemplo.com.br"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where tipo = 'C' and cgc = '11222333000181'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct cliforn) from ctrped where nsite in (922, 923)")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where nome = 'CAIO' and contato = 'BIA SOUZA'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where vendedor = 'EV'")), 5);
    // A document field without digits is no key either.
    QStringList log;
    importa({venda(926, {{QStringLiteral("CPF/CNPJ"), QStringLiteral("ISENTO")}})}, &log);
    EXPECT_EQ(log, QStringList{QStringLiteral("CPF/CNPJ inválido (ISENTO) do comprador Ana Souza: pedido 926 não importado.")});
}

TEST_P(VendasEVTest, TheScreenOpensTheSheetImportsItAndSavesTheLog)
{
    nvx::testing::ScopedUi ui;
    installSettings().set(QStringLiteral("Suporte/Telefone"), QStringLiteral("(81) 3333-4444"));
    TFrmImpPedEV f;
    f.show();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from fpg where codigo = 'ES'")), 1);
    EXPECT_FALSE(f.BtnImpXLS->isEnabled());
    QStringList outra = colunasVendas();
    outra[0] = QStringLiteral("Data");
    ui.answerFile(planilha({venda(1)}, outra));
    f.BtnSelArq->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Planilha com layout diferente da Estante Virtual."));
    EXPECT_FALSE(f.BtnImpXLS->isEnabled());
    ui.answerFile(planilha({venda(11), venda(12, {{QStringLiteral("Status"), QStringLiteral("Enviado")}})}));
    f.BtnSelArq->click();
    ASSERT_TRUE(f.BtnImpXLS->isEnabled());
    EXPECT_EQ(f.Total->text(), QStringLiteral("Qtde: 2"));
    f.BtnImpXLS->click();
    EXPECT_FALSE(f.BtnImpXLS->isEnabled());
    const QStringList memo = f.Memo1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(memo.size(), 4);
    EXPECT_TRUE(memo.first().startsWith(QStringLiteral("Importação de Pedidos: ")));
    EXPECT_EQ(memo.at(memo.size() - 2), QStringLiteral("Linhas processadas: 2 - Pedidos Incluídos: 1"));
    EXPECT_TRUE(memo.last().startsWith(QStringLiteral("Final da Importação: ")));
    f.BtnImp->click();
    EXPECT_TRUE(ui.lastText().endsWith(QStringLiteral("Em caso de dúvida, ligar para nosso suporte (81) 3333-4444")));
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("3. Digitar \"DADOS\" na Caixa de Nome (Canto superior esquerdo)")));
    const QString log = pasta_.filePath(QStringLiteral("historico"));
    ui.answerFile(log);
    f.BtnVis->click();
    QFile h(log + QStringLiteral(".txt"));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    EXPECT_TRUE(h.readAll().contains("Linhas processadas: 2 - Pedidos"));
    installSettings().set(QStringLiteral("Suporte/Telefone"), QString());
}

// A sheet of `n` orders of two copies each, numbered from 1001.
QList<QVariantList> pedidosDeDois(int n)
{
    QList<QVariantList> linhas;
    for (int i = 1; i <= n; ++i) {
        linhas << venda(1000 + i, {});
        linhas << venda(1000 + i, {{QStringLiteral("Status"), QString()}, {QStringLiteral("Descrição"), QStringLiteral("COD 000100")}});
    }
    return linhas;
}

// A workstation of its own importing the sheet `arquivo` on the test's database.
void iniciaPosto(QProcess& x, const nvx::testing::TempDatabase& base, const QString& arquivo)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    x.setProcessEnvironment(env);
    x.start(QStringLiteral(NVX_POSTO_VENDASEV),
            {base.backend() == db::Backend::PostgreSQL ? QStringLiteral("pg") : QStringLiteral("sqlite"), base.databaseName(),
             arquivo});
    ASSERT_TRUE(x.waitForStarted());
}

// Two workstations taking in one sheet at once: each marketplace order once, with one
// payment.
TEST_P(VendasEVTest, TwoWorkstationsAtOnceTakeEachOrderOnce)
{
    ImportacaoVendasEV(conn()).GaranteCadastros();
    const QString arquivo = planilha(pedidosDeDois(30));
    QProcess p[2];
    for (QProcess& x : p)
        iniciaPosto(x, tempDb(), arquivo);
    int incluidos = 0;
    for (QProcess& x : p) {
        EXPECT_TRUE(x.waitForFinished(180000));
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        const QString saida = QString::fromUtf8(x.readAllStandardOutput()).trimmed();
        EXPECT_TRUE(saida.startsWith(QStringLiteral("linhas 60 incluidos "))) << saida.toStdString();
        incluidos += saida.section(QLatin1Char(' '), 3, 3).toInt();
    }
    EXPECT_EQ(incluidos, 30);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where vendedor = 'EV'")), 30);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nsite) from ctrped where vendedor = 'EV'")), 30);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc")), 60);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where nsite > 1000")), 30);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where tipo = 'C'")), 1);
}

// A workstation killed in the middle of a sheet: every order it committed is whole
// (items and payment), none is half there, and a second run takes exactly the rest.
TEST_P(VendasEVTest, AWorkstationKilledMidwayLeavesWholeOrdersAndASecondRunTheRest)
{
    ImportacaoVendasEV(conn()).GaranteCadastros();
    const QList<QVariantList> linhas = pedidosDeDois(400);
    const QString arquivo = planilha(linhas);
    QProcess x;
    iniciaPosto(x, tempDb(), arquivo);
    QElapsedTimer t;
    t.start();
    while (conta(QStringLiteral("select count(*) from ctrped where vendedor = 'EV'")) < 20 && t.elapsed() < 60000)
        QThread::msleep(5);
    x.kill();
    x.waitForFinished();
    const int feitos = conta(QStringLiteral("select count(*) from ctrped where vendedor = 'EV'"));
    ASSERT_GE(feitos, 20);
    ASSERT_LT(feitos, 400) << "the workstation finished before it was killed";
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc")), 2 * feitos);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where nsite > 1000")), feitos);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where vendedor = 'EV' and vlped = 67")), feitos);
    const auto r = importa(linhas);
    EXPECT_EQ(r.incluidos, 400 - feitos);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nsite) from ctrped where vendedor = 'EV'")), 400);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where nsite > 1000")), 400);
}

NVX_INSTANTIATE_DB_TEST(VendasEVTest);

} // namespace
