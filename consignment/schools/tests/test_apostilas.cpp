// The workbook delivery: the allocation of the branch's stock among the schools'
// quotes, the order list and its completion classes, the invoicing of a quote through
// the real order screen, and the summary opened by name. Both engines.
#include "consignment/schools/apostilas.h"
#include "consignment/schools/tfrmapostilas.h"
#include "consignment/schools/tfrmlista.h"
#include "core/forms/telas.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "orders/tests/postoteste.h"
#include "platform/db/connection.h"
#include "platform/testing/screendriver.h"
#include "sales/pedido/telapedido.h"
#include "sales/tests/lojateste.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

using namespace nvx;
using nvx::consignment::TFrmApostilas;
using nvx::core::DM;
namespace drv = nvx::testing;

namespace {

const QString msgEmUso = QStringLiteral("Tem outro usuário utilizando esta rotina neste momento. Verifique");

class ApostilasTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        consignment::registraTelas();
        exec("insert into us (nome, vcli, exame) values ('MARIA', ?, ?)", {true, true});
        exec("update cliforn set fj = 'F'");
        exec("insert into cliforn (codigo, tipo, nome, tipo_cli, fj, estado) values ('ES0001','C','ESCOLA UM','I','J','SP')");
        exec("insert into series (instituicao, nome) values ('ES0001', '1A'), ('ES0001', '2B')");
        reabre({&dm_->US});
    }
    // A workbook (section "4") of the shop with its barcode and stock in the branch.
    void apostila(const QString& nbook, int disp, const QString& secao = QStringLiteral("4"))
    {
        produto(nbook, QStringLiteral("97885") + nbook + QStringLiteral("99"));
        exec("update livros set cst = ? where nbook = ?", {secao, nbook});
        estoque(nbook, "001", disp);
    }
    // A school quote of the branch waiting to be served, authorised on `dia`.
    void orcamento(int nped, const QString& cliforn, int dia, const QVariant& escola = QStringLiteral("ES0001"),
                   const QString& filial = QStringLiteral("001"))
    {
        cabecalho(nped, "O", "P", cliforn, dia, filial);
        exec("update ctrped set instituicao = ?, dtautoriza = ?, fpg = 'R$', vlped = 100 where nped = ?",
             {escola, QDateTime(QDate(2024, 4, dia), QTime(10, 0)), nped});
    }
    qint64 itemOrc(int nped, const QString& nbook, int qtde, int qtbaixa = 0, const QString& baixa = QStringLiteral("R"),
                   double prlista = 100, double prunit = 90)
    {
        return item("orc", nped, nbook, qtde, qtbaixa, baixa, "001", prlista, prunit);
    }
    // The report of the branch: item -> quantity allocated.
    QMap<qint64, int> relatorio()
    {
        QMap<qint64, int> r;
        db::Query q(&conn());
        q.setSql(QStringLiteral("select nreg, qtde from apostilas where filial = '001'"));
        q.open();
        for (; !q.eof(); q.next())
            r.insert(q[QStringLiteral("nreg")].value().toLongLong(), q[QStringLiteral("qtde")].asInteger());
        return r;
    }
    consignment::GeracaoApostilas gera() { return consignment::GeraRelatorioApostilas(conn(), QStringLiteral("001")); }
    // Runs the screen as the main window's command does; `passos` while it is shown.
    void naTela(const std::function<void(TFrmApostilas&)>& passos) { abre<TFrmApostilas>(QStringLiteral("TFrmApostilas"), passos); }
    static void vaiPara(TFrmApostilas& f, int nped)
    {
        ASSERT_TRUE(f.AtPed.locate(QStringLiteral("nped"), nped)) << nped;
    }
};

// Per product, the quote authorised first is served first, whole while stock lasts and
// then in part; no stock or negative stock allocates nothing; an item with nothing open
// uses no stock; no school, an unreleased item, a write-off code other than "R", another
// section or another branch never enter. The row carries the 13-character barcode whole
// and the description built from title, author, edition and year.
TEST_P(ApostilasTest, AllocationServesTheEarliestAuthorisedFirst)
{
    apostila("000001", 5);
    apostila("000002", 0);
    apostila("000003", -2);
    apostila("000004", 10);
    apostila("000005", 10, QStringLiteral("1"));
    orcamento(10, "CL0001", 1);
    orcamento(11, "CL0002", 2);
    orcamento(12, "CL0001", 3);
    orcamento(13, "CL0002", 4, QVariant(QMetaType::fromType<QString>())); // no school
    orcamento(14, "CL0002", 1, QStringLiteral("ES0001"), QStringLiteral("002"));
    const qint64 a = itemOrc(11, "000001", 4); // authorised second, listed first
    const qint64 b = itemOrc(10, "000001", 3);
    const qint64 c = itemOrc(12, "000001", 2);
    itemOrc(10, "000002", 1);
    itemOrc(10, "000003", 1);
    itemOrc(10, "000004", 2, 2); // nothing open
    const qint64 d = itemOrc(11, "000004", 5, 1);
    itemOrc(10, "000005", 1);
    itemOrc(13, "000004", 1);
    itemOrc(12, "000004", 1, 0, QStringLiteral("E"));
    const qint64 naoLiberado = itemOrc(12, "000004", 1);
    exec("update orc set env = ? where nreg = ?", {false, naoLiberado});
    itemOrc(14, "000004", 1);
    exec("update livros set edition = '2', ano = '2021' where nbook = '000001'");

    const consignment::GeracaoApostilas g = gera();
    ASSERT_TRUE(g.ok) << g.erro.toStdString();
    EXPECT_EQ(g.linhas, 3);
    EXPECT_EQ(relatorio(), (QMap<qint64, int>{{b, 3}, {a, 2}, {d, 4}}));
    Q_UNUSED(c);
    EXPECT_EQ(scalar("select isbn from apostilas where nreg = ?", {b}).toString(), QStringLiteral("9788500000199"));
    EXPECT_EQ(scalar("select title from apostilas where nreg = ?", {b}).toString(),
              QStringLiteral("LIVRO 000001 - AUTOR - 2 ed 2021"));
    EXPECT_EQ(scalar("select shortn from apostilas where nreg = ?", {b}).toString().trimmed(), QStringLiteral("EDUM"));
    EXPECT_EQ(consignment::HoraRelatorioApostilas(conn(), QStringLiteral("001")), g.hora);

    // A title too long for the row is cut to its 75 characters.
    exec("update livros set title = ? where nbook = '000004'", {QString(70, QLatin1Char('T'))});
    ASSERT_TRUE(gera().ok);
    EXPECT_EQ(scalar("select title from apostilas where nreg = ?", {d}).toString(),
              QString(70, QLatin1Char('T')) + QStringLiteral(" - AU"));
}

// A quote whose party is a branch (a code of three characters or fewer, as "002") is
// named on the report by the branch that holds it; a customer keeps its own code.
TEST_P(ApostilasTest, ABranchQuoteIsNamedByTheBranch)
{
    apostila("000001", 5);
    orcamento(10, "002", 1);
    orcamento(11, "CL0001", 2);
    const qint64 filial = itemOrc(10, "000001", 1);
    const qint64 cliente = itemOrc(11, "000001", 1);
    ASSERT_TRUE(gera().ok);
    EXPECT_EQ(scalar("select cliforn from apostilas where nreg = ?", {filial}).toString().trimmed(), QStringLiteral("001"));
    EXPECT_EQ(scalar("select cliforn from apostilas where nreg = ?", {cliente}).toString().trimmed(),
              QStringLiteral("CL0001"));
}

// Nothing left to allocate, or a failure after the old rows were deleted: the
// previous report stays whole.
TEST_P(ApostilasTest, NothingToAllocateOrAFailureKeepsThePreviousReport)
{
    apostila("000001", 5);
    orcamento(10, "CL0001", 1);
    const qint64 a = itemOrc(10, "000001", 2);
    ASSERT_TRUE(gera().ok);
    exec("alter table livros rename to livros_fora");
    const consignment::GeracaoApostilas falha = gera();
    exec("alter table livros_fora rename to livros");
    EXPECT_FALSE(falha.ok);
    EXPECT_EQ(relatorio(), (QMap<qint64, int>{{a, 2}}));
    exec("update orc set baixa = 'E'");
    const consignment::GeracaoApostilas nada = gera();
    EXPECT_FALSE(nada.ok);
    EXPECT_EQ(nada.erro, QStringLiteral("Não existem apostilas a atender"));
    EXPECT_EQ(relatorio(), (QMap<qint64, int>{{a, 2}}));
}

// A second workstation rebuilding the branch's report while the first holds it is told
// at once and changes nothing; once the first is done it builds.
TEST_P(ApostilasTest, ASecondWorkstationRebuildingIsToldAtOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite lets one writer in at a time: the second waits";
    apostila("000001", 5);
    orcamento(10, "CL0001", 1);
    const qint64 a = itemOrc(10, "000001", 2);
    ASSERT_TRUE(gera().ok);
    db::Connection outra;
    outra.open(tempDb().params());
    outra.beginTransaction();
    outra.exec(QStringLiteral("select filial from empresa where filial = '001' for update"));
    const consignment::GeracaoApostilas g = gera();
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.erro, msgEmUso);
    outra.commit();
    outra.close();
    EXPECT_EQ(relatorio(), (QMap<qint64, int>{{a, 2}}));
    EXPECT_TRUE(gera().ok);
}

// Two workstations, each a process of its own, pressing "&Novo Rel" at the same moment:
// each builds the whole report or is told another one is building it; the branch ends
// with one whole report, never two halves.
TEST_P(ApostilasTest, TwoWorkstationsRebuildingTogetherLeaveOneWholeReport)
{
#ifndef NVX_POSTO_APOSTILAS
    GTEST_SKIP() << "sem o posto de apostilas";
#else
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    for (int p = 1; p <= 40; ++p) {
        const QString nbook = QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0'));
        apostila(nbook, 3);
        orcamento(100 + p, "CL0001", p % 28 + 1);
        itemOrc(100 + p, nbook, 2);
        itemOrc(100 + p, nbook == QLatin1String("000001") ? QStringLiteral("000002") : QStringLiteral("000001"), 2);
    }
    const QStringList argumentos{tempDb().databaseName(), QString::number(QDateTime::currentMSecsSinceEpoch() + 3000)};
    const QStringList saidas = nvx::testing::RodaDuasEstacoes(QStringLiteral(NVX_POSTO_APOSTILAS), {argumentos, argumentos});
    ASSERT_EQ(saidas.size(), 2);
    const QStringList gerados = saidas.filter(QStringLiteral("gerado "));
    ASSERT_GE(gerados.size(), 1) << saidas.join('|').toStdString();
    for (const QString& s : saidas)
        EXPECT_TRUE(s.startsWith(QStringLiteral("gerado ")) || s.trimmed() == QStringLiteral("recusado ") + msgEmUso)
            << s.toStdString();
    const int linhas = gerados.first().trimmed().section(QLatin1Char(' '), 1).toInt();
    EXPECT_EQ(conta("select count(*) from apostilas where filial = '001'"), linhas);
    EXPECT_EQ(conta("select count(distinct hora) from apostilas where filial = '001'"), 1);
    EXPECT_EQ(conta("select count(*) from (select nreg from apostilas group by nreg having count(*) > 1) d"), 0);
#endif
}

// The completion class at the edges of its bands, and the order list's sums: released
// items only in TQTDE, everything sold in TQTBAIXA, the open part of items not to be
// served in TQTNAT, the allocation in TQTSEP; branch orders addressed to the branch by
// their ordering branch, with nothing unserved.
TEST_P(ApostilasTest, OrderListSumsAndCompletionClasses)
{
    struct Caso {
        int tqtde, tqtbaixa, tqtnat, tqtsep, classe;
    };
    for (const Caso& k : {Caso{100, 0, 0, 0, 0}, Caso{100, 20, 20, 9, 1}, Caso{100, 0, 0, 50, 2}, Caso{100, 49, 0, 50, 2},
                          Caso{100, 0, 0, 100, 3}, Caso{100, 60, 0, 40, 3}, Caso{1000, 0, 0, 1, 0}, Caso{0, 0, 0, 1, 0}})
        EXPECT_EQ(consignment::ClasseAtendimento(k.tqtde, k.tqtbaixa, k.tqtnat, k.tqtsep), k.classe)
            << k.tqtde << " " << k.tqtbaixa << " " << k.tqtnat << " " << k.tqtsep;

    apostila("000001", 3);
    apostila("000002", 10);
    orcamento(20, "CL0001", 1);
    itemOrc(20, "000001", 4, 1);                            // 3 open, 3 allocated
    itemOrc(20, "000002", 3, 1, QStringLiteral("C"));      // 2 not to be served
    const qint64 fora = itemOrc(20, "000002", 5);
    exec("update orc set env = ? where nreg = ?", {false, fora}); // not released: not in TQTDE
    cabecalho(21, "X", "E", "001", 2, "002");
    item("pedfil", 21, "000002", 6, 2);
    ASSERT_TRUE(gera().ok);
    db::MemDataSet lista;
    consignment::AbreAtPed(conn(), QStringLiteral("001"), lista);
    ASSERT_EQ(lista.recordCount(), 2);
    lista.first();
    EXPECT_EQ(lista[QStringLiteral("nped")].asInteger(), 20);
    EXPECT_EQ(lista[QStringLiteral("nome")].asString(), QStringLiteral("CLIENTE UM"));
    EXPECT_EQ(lista[QStringLiteral("TQTDE")].asInteger(), 7);
    EXPECT_EQ(lista[QStringLiteral("TQTBAIXA")].asInteger(), 2);
    EXPECT_EQ(lista[QStringLiteral("TQTNAT")].asInteger(), 2);
    EXPECT_EQ(lista[QStringLiteral("TQTSEP")].asInteger(), 3);
    EXPECT_EQ(lista[QStringLiteral("perc")].asInteger(), 3); // (2 + 2 + 3) / 7
    lista.next();
    EXPECT_EQ(lista[QStringLiteral("nped")].asInteger(), 21);
    EXPECT_EQ(lista[QStringLiteral("cliforn")].asString(), QStringLiteral("002"));
    EXPECT_EQ(lista[QStringLiteral("nome")].asString(), QStringLiteral("FILIAL CENTRO"));
    EXPECT_EQ(lista[QStringLiteral("TQTDE")].asInteger(), 6);
    EXPECT_EQ(lista[QStringLiteral("TQTBAIXA")].asInteger(), 2);
    EXPECT_EQ(lista[QStringLiteral("TQTNAT")].asInteger(), 0);
    EXPECT_EQ(lista[QStringLiteral("perc")].asInteger(), 0);
}

// The command without a report builds one (after its question) and shows nothing; the
// next shows the orders with something allocated. The school field names the school and
// its grades from six characters; the filter by school, its empty result and "&Limpar".
TEST_P(ApostilasTest, CommandBuildsFirstThenListsAndFiltersBySchool)
{
    apostila("000001", 5);
    orcamento(30, "CL0001", 1);
    orcamento(31, "CL0002", 2, QStringLiteral("ES0002"));
    orcamento(32, "CL0002", 3);
    itemOrc(30, "000001", 2);
    itemOrc(31, "000001", 3);
    itemOrc(32, "000001", 1); // nothing left for it
    ui_.answer(ui::Yes);
    core::abreTela({QStringLiteral("TFrmApostilas"), {}}, QStringLiteral("teste"));
    EXPECT_EQ(relatorio().size(), 2);
    naTela([&](TFrmApostilas& f) {
        EXPECT_FALSE(f.Inicio->text().isEmpty());
        EXPECT_EQ(coluna(f.AtPed, QStringLiteral("nped")), QStringList({"30", "31"}));
        drv::setText(f, QStringLiteral("EdtEscola"), QStringLiteral("ES000"));
        EXPECT_TRUE(f.LblEscola->text().isEmpty());
        EXPECT_EQ(f.DBSerie->count(), 0);
        drv::setText(f, QStringLiteral("EdtEscola"), QStringLiteral("ES0001"));
        EXPECT_EQ(f.LblEscola->text(), QStringLiteral("ESCOLA UM"));
        EXPECT_EQ(f.DBSerie->count(), 2);
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(coluna(f.AtPed, QStringLiteral("nped")), QStringList({"30", "32"}));
        drv::setText(f, QStringLiteral("EdtEscola"), QStringLiteral("CL0001"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Não existem pedidos com estes critérios"));
        EXPECT_EQ(coluna(f.AtPed, QStringLiteral("nped")), QStringList({"30", "31"}));
        drv::setText(f, QStringLiteral("EdtEscola"), QString());
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(f.AtPed.recordCount(), 3);
        drv::click(f, QStringLiteral("BtnLimpar"));
        EXPECT_EQ(f.AtPed.recordCount(), 2);
    });
    // Every order served elsewhere meanwhile: told, a new report built, nothing shown.
    exec("update orc set baixa = '2', qtbaixa = qtde");
    exec("delete from apostilas");
    exec("insert into apostilas (nreg, nped, nbook, qtde, filial, hora) values (0, 99, '000001', 1, '001', ?)",
         {QDateTime(QDate(2024, 5, 1), QTime(8, 0))});
    ui_.answer(ui::Yes);
    core::abreTela({QStringLiteral("TFrmApostilas"), {}}, QStringLiteral("teste"));
    EXPECT_EQ(ui_.texts().mid(ui_.texts().size() - 3),
              QStringList({QStringLiteral("Não existem pedidos que podem ser atendidos."),
                           QStringLiteral("Você irá zerar o relatório e criar um novo\rcom as apostilas disponíveis pra "
                                          "atender orçamentos.\rContinuar?"),
                           QStringLiteral("Não existem apostilas a atender")}));
}

// Exam, event and donation quotes and branch orders are sent to their own routines; the
// order screen never opens for them.
TEST_P(ApostilasTest, InvoicingRefusesWhatOtherRoutinesServe)
{
    apostila("000001", 20);
    struct Caso {
        const char* fpg;
        const char* aviso;
    };
    const Caso casos[] = {{"EX", "Utilize a rotina de Exame para este orçamento"},
                          {"EV", "Utilize a rotina de Envio para Congressos/Evento para este orçamento"},
                          {"DO", "Utilize a rotina de Envio para Congressos/Evento para este orçamento"}};
    int nped = 40;
    for (const Caso& k : casos) {
        orcamento(nped, "CL0001", 1);
        exec("update ctrped set fpg = ? where nped = ?", {QString::fromLatin1(k.fpg), nped});
        itemOrc(nped, "000001", 1);
        ++nped;
    }
    cabecalho(nped, "X", "E", "001", 2, "002");
    item("pedfil", nped, "000001", 1);
    ASSERT_TRUE(gera().ok);
    exec("insert into apostilas (nreg, nped, nbook, qtde, filial, hora) values (0, ?, '000001', 1, '001', ?)",
         {nped, QDateTime(QDate(2024, 5, 1), QTime(8, 0))});
    naTela([&](TFrmApostilas& f) {
        for (int i = 0; i < 3; ++i) {
            vaiPara(f, 40 + i);
            drv::click(f, QStringLiteral("BtnFaturar"));
            EXPECT_EQ(ui_.lastText(), QString::fromUtf8(casos[i].aviso));
        }
        vaiPara(f, nped);
        drv::click(f, QStringLiteral("BtnFaturar"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Utilize a rotina de Transferência de saída para atender este pedido"));
    });
    EXPECT_EQ(core::contexto().vNPED, 0);
}

struct ItemEntregue {
    QString nbook, opant;
    qint64 nregant;
    int qtde;
    double prlista, prunit, desconto, prcusto;
};

// The quote's allocated items handed to the order screen: linked to their quote items,
// the allocated quantity, the cost in reais; a current price above the quoted one asked
// about (No takes it with the quoted discount, Yes keeps the quote), a quoted list price
// of 0 kept without a question; the other expenses and the down payment of a quote with
// nothing sold yet.
TEST_P(ApostilasTest, InvoicingHandsTheAllocatedItemsWithTheirPrices)
{
    apostila("000001", 5);
    apostila("000002", 5);
    apostila("000003", 5);
    exec("update livros set sellpr = 120 where nbook in ('000001', '000002')");
    exec("update livros set moeda = 'D', sellpr = 30, prcusto = 10 where nbook = '000003'");
    orcamento(50, "CL0001", 1);
    exec("update ctrped set vloutros = 7, vlacess = 3, parc = 2 where nped = 50");
    exec("insert into movfin (cliforn, tipo, baixa, dtpgto, fpg, vlpgto, norc) values ('CL0001', 'C', 'S', ?, 'R$', 40, 50)",
         {QDateTime(QDate(2024, 3, 1), QTime(0, 0))});
    const qint64 a = itemOrc(50, "000001", 2);
    const qint64 b = itemOrc(50, "000002", 1);
    const qint64 c = itemOrc(50, "000003", 1, 0, QStringLiteral("R"), 0, 50);
    ASSERT_TRUE(gera().ok);
    std::vector<ItemEntregue> itens;
    double frete = -1, sinal = -1;
    naTela([&](TFrmApostilas& f) {
        vaiPara(f, 50);
        ui_.answer(ui::No);
        ui_.answer(ui::Yes);
        ui_.onModal([&](QDialog&) {
            db::DataSet& p = DM->AuxPed;
            for (p.first(); !p.eof(); p.next())
                itens.push_back({p[QStringLiteral("NBOOK")].asString(), p[QStringLiteral("OPANT")].asString(),
                                 p[QStringLiteral("NREGANT")].value().toLongLong(), p[QStringLiteral("QTDE")].asInteger(),
                                 p[QStringLiteral("PRLISTA")].asFloat(), p[QStringLiteral("PRUNIT")].asFloat(),
                                 p[QStringLiteral("DESCONTO")].asFloat(), p[QStringLiteral("PRCUSTO")].asFloat()});
            frete = DM->AuxCtr[QStringLiteral("VLFRETE")].asFloat();
            sinal = sales::TelaPedidoAberta()->vSinal.toDouble();
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnFaturar"));
        EXPECT_EQ(f.AtPed.recordCount(), 1); // not recorded: the quote stays
    });
    EXPECT_TRUE(ui_.texts().contains(
        QStringLiteral("000001 - LIVRO 000001\rO Preço de Lista atual: 120,00 é maior que o preço orçado: 100,00\r"
                       "Manter o preço antigo?")));
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[0].nregant, a);
    EXPECT_EQ(itens[0].opant, QStringLiteral("O"));
    EXPECT_EQ(itens[0].qtde, 2);
    EXPECT_DOUBLE_EQ(itens[0].prlista, 120);
    EXPECT_DOUBLE_EQ(itens[0].prunit, 108);
    EXPECT_NEAR(itens[0].desconto, 10, 1e-9);
    EXPECT_EQ(itens[1].nregant, b);
    EXPECT_DOUBLE_EQ(itens[1].prlista, 100);
    EXPECT_DOUBLE_EQ(itens[1].prunit, 90);
    EXPECT_EQ(itens[2].nregant, c);
    EXPECT_DOUBLE_EQ(itens[2].prlista, 0);
    EXPECT_DOUBLE_EQ(itens[2].prunit, 50);
    EXPECT_DOUBLE_EQ(itens[2].desconto, 0);
    EXPECT_DOUBLE_EQ(itens[2].prcusto, 50);
    EXPECT_DOUBLE_EQ(frete, 7);
    EXPECT_DOUBLE_EQ(sinal, 40);
    EXPECT_EQ(relatorio().size(), 3);

    // Partly sold already, and a web-shop order: no expenses again, no price question.
    exec("update orc set qtbaixa = 1 where nreg = ?", {b});
    exec("update orc set qtde = 2 where nreg = ?", {b});
    exec("update ctrped set nsite = 777 where nped = 50");
    itens.clear();
    naTela([&](TFrmApostilas& f) {
        vaiPara(f, 50);
        ui_.onModal([&](QDialog&) {
            itens.resize(DM->AuxPed.recordCount());
            frete = DM->AuxCtr[QStringLiteral("VLFRETE")].asFloat();
            return int(ui::mrCancel);
        });
        ui_.clearMessages();
        drv::click(f, QStringLiteral("BtnFaturar"));
        EXPECT_TRUE(ui_.texts().isEmpty()) << ui_.texts().join('|').toStdString();
    });
    EXPECT_EQ(itens.size(), 3u);
    EXPECT_DOUBLE_EQ(frete, 0);
}

// The sale recorded on the real order screen writes the quote items off and, in the
// same posting, removes the quote's allocation and moves the web-shop status with its
// log row; a posting that fails after that step keeps the allocation for a later try.
TEST_P(ApostilasTest, RecordedSaleRemovesTheAllocationInItsPosting)
{
    lojaQueVende();
    sales::teste::FaturaSozinho({{QStringLiteral("R$"), 180.0, 0}});
    apostila("000001", 5);
    orcamento(60, "CL0001", 1);
    orcamento(61, "CL0002", 2);
    exec("update ctrped set nsite = 555 where nped = 60");
    const qint64 a = itemOrc(60, "000001", 2);
    itemOrc(61, "000001", 1);
    ASSERT_TRUE(gera().ok);

    // The status log missing: the posting fails at the follow-up, nothing is kept.
    exec("alter table logsite rename to logsite_fora");
    naTela([&](TFrmApostilas& f) {
        vaiPara(f, 60);
        ui_.onModal([this](QDialog&) {
            ui_.onModal([](QDialog& pergunta) {
                nvx::testing::click(pergunta, QStringLiteral("BtnOK"));
                return -1;
            });
            EXPECT_FALSE(sales::TelaPedidoAberta()->BtnGravarClick());
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnFaturar"));
        EXPECT_EQ(f.AtPed.recordCount(), 2);
    });
    exec("alter table logsite_fora rename to logsite");
    EXPECT_EQ(conta("select count(*) from ctr where op = '2'"), 0);
    EXPECT_EQ(conta("select count(*) from apostilas where nped = 60"), 1);

    naTela([&](TFrmApostilas& f) {
        vaiPara(f, 60);
        gravaNaTelaDoPedido();
        drv::click(f, QStringLiteral("BtnFaturar"));
        EXPECT_EQ(coluna(f.AtPed, QStringLiteral("nped")), QStringList({"61"}));
    });
    const int venda = conta("select max(nped) from ctr where op = '2'");
    ASSERT_GT(venda, 0);
    EXPECT_EQ(conta("select qtde from movcli where nped = ? and nregant = ? and opant = 'O'", {venda, a}), 2);
    EXPECT_EQ(conta("select count(*) from apostilas where nped = 60"), 0);
    EXPECT_EQ(conta("select count(*) from apostilas where nped = 61"), 1);
    const int status = env(60) == QLatin1String("F") ? 99 : 97;
    EXPECT_EQ(conta("select stsite from ctrped where nped = 60"), status);
    EXPECT_EQ(conta("select count(*) from logsite where nsite = 555 and stsite = ?", {status}), 1);
    EXPECT_EQ(core::contexto().vNPED, 0);

    // The report rebuilt elsewhere while the sale was being entered, without the
    // quote's rows: the sale records all the same.
    sales::teste::FaturaSozinho({{QStringLiteral("R$"), 90.0, 0}});
    naTela([&](TFrmApostilas& f) {
        vaiPara(f, 61);
        ui_.onModal([this](QDialog&) {
            exec("delete from apostilas where nped = 61");
            ui_.onModal([](QDialog& pergunta) {
                nvx::testing::click(pergunta, QStringLiteral("BtnOK"));
                return -1;
            });
            EXPECT_TRUE(sales::TelaPedidoAberta()->BtnGravarClick()) << ui_.texts().join('|').toStdString();
            return int(ui::mrOk);
        });
        drv::click(f, QStringLiteral("BtnFaturar"));
    });
    EXPECT_EQ(conta("select count(*) from ctr where op = '2' and cliforn = 'CL0002'"), 1);
}

// "&Resumo" opens the summary by name on every order of the list, by class then number,
// each row keyed by its upper-case column names, with the report time; the list is then
// shown by number with the orders that have something allocated.
TEST_P(ApostilasTest, SummaryOpensByNameOnTheWholeList)
{
    apostila("000001", 3);
    orcamento(70, "CL0001", 1);
    orcamento(71, "CL0002", 2);
    orcamento(72, "CL0002", 3);
    itemOrc(70, "000001", 4); // 3 of 4: class 2
    itemOrc(71, "000001", 1); // nothing left: class 0
    itemOrc(72, "000001", 1);
    ASSERT_TRUE(gera().ok);
    core::PresetTela recebido;
    core::registraTela(QStringLiteral("TFrmRelAtPed"), [&](const core::PresetTela& p) { recebido = p; });
    naTela([&](TFrmApostilas& f) {
        drv::click(f, QStringLiteral("BtnResumo"));
        const QVariantList linhas = recebido.valor(QString(), QStringLiteral("Linhas")).toList();
        ASSERT_EQ(linhas.size(), 3);
        QStringList ordem;
        for (const QVariant& l : linhas)
            ordem << l.toMap().value(QStringLiteral("PERC")).toString() + QLatin1Char('/')
                         + l.toMap().value(QStringLiteral("NPED")).toString();
        EXPECT_EQ(ordem, QStringList({"0/71", "0/72", "2/70"}));
        const QVariantMap primeira = linhas.first().toMap();
        for (const char* k : {"FILIAL", "NPED", "DTPED", "CLIFORN", "NOME", "VENDEDOR", "VLPED", "TQTDE", "TQTBAIXA", "TQTNAT",
                              "TQTSEP", "CONF", "ALUNO", "PERC"})
            EXPECT_TRUE(primeira.contains(QString::fromLatin1(k))) << k;
        EXPECT_EQ(linhas.last().toMap().value(QStringLiteral("TQTSEP")).toInt(), 3);
        EXPECT_EQ(recebido.valor(QString(), QStringLiteral("Hora")).toDateTime(), f.Hora);
        EXPECT_EQ(coluna(f.AtPed, QStringLiteral("nped")), QStringList({"70"}));
    });
}

NVX_INSTANTIATE_DB_TEST(ApostilasTest);

} // namespace
