#include "stock/inventario/tests/inventariotest.h"

#include "platform/db/transaction.h"

#include <atomic>
#include <thread>

using namespace nvx::stock;
using Especie = EspecieInventario;
using Tipo = TipoRelatorioInventario;

namespace {

// A failure injected into the inventory's product rows: the insert of one product
// into MOVEST is refused by a trigger, on either engine.
void FalhaLinhaMovest(nvx::db::Connection& c, const QString& nbook)
{
    if (c.dialect().isPostgres()) {
        c.exec(QStringLiteral("create function falha_movest() returns trigger language plpgsql as $$ begin "
                              "if new.nbook = '%1' then raise exception 'falha'; end if; return new; end $$")
                   .arg(nbook));
        c.exec(QStringLiteral("create trigger falha_movest before insert on movest for each row execute function "
                              "falha_movest()"));
    } else {
        c.exec(QStringLiteral("create trigger falha_movest before insert on movest when new.nbook = '%1' "
                              "begin select raise(abort, 'falha'); end")
                   .arg(nbook));
    }
}

} // namespace

// The passes' rules over one product each, as the counting of a current build leaves it.
TEST_P(InventarioTest, ThePassesCountEachHolderAsTheRulesSay)
{
    struct Caso {
        const char* nome;
        std::function<void(InventarioTest&)> movimentos;
        LinhaInv esperado;
        QStringList detalhe;
    };
    const std::vector<Caso> casos = {
        {"consignment 5, settlement M, return 7",
         [](InventarioTest& t) {
             t.mov("movfor", "5", "E", "F1", "P1", 10);
             t.mov("movfor", "M", "E", "F1", "P1", 4);
             t.mov("movfor", "7", "S", "F1", "P1", 3);
         },
         {7, 3, 0, 0, 4},
         {QStringLiteral("2:F1:3")}},
        {"purchase 6, exam 1, exam sale L",
         [](InventarioTest& t) {
             t.mov("movfor", "6", "E", "F1", "P1", 10);
             t.mov("movcli", "1", "S", "C1", "P1", 5);
             t.mov("movcli", "L", "S", "C1", "P1", 2);
         },
         {5, 0, 3, 0, 8},
         {QStringLiteral("1:C1:3")}},
        {"a cancelled exam",
         [](InventarioTest& t) {
             t.mov("movfor", "6", "E", "F1", "P1", 10);
             t.mov("movcli", "1", "S", "C1", "P1", 5);
             t.mov("movcli", "0", "S", "C1", "P1", -5, 9, "1");
         },
         {10, 0, 0, 0, 10},
         {}},
        {"transfers to the deposit and to another branch",
         [](InventarioTest& t) {
             t.mov("movfor", "6", "E", "F1", "P1", 10);
             t.mov("movfil", "9", "S", "DP", "P1", 4);
             t.mov("movfil", "9", "S", "002", "P1", 1);
             t.mov("movfil", "A", "E", "DP", "P1", 1);
         },
         {6, 0, 0, 3, 9},
         {}},
        {"an exam sale through a salesperson kept under the salesperson's customer",
         [](InventarioTest& t) {
             t.exec(QStringLiteral("insert into vendedor (codigo, cod_cliente) values ('V1', 'CV')"));
             t.mov("movfor", "6", "E", "F1", "P1", 10);
             t.mov("movcli", "E", "S", "EV1", "P1", 4);
             t.mov("movcli", "N", "S", "C9", "P1", 1, 9, "", 1, "V1");
             t.mov("movcli", "N", "S", "C9", "P1", 1, 9, "", 1, "VX");
         },
         {6, 0, 2, 0, 8},
         {QStringLiteral("1:EV1:4")}},
        {"symbolic returns and future-delivery sales move nothing",
         [](InventarioTest& t) {
             t.mov("movfor", "6", "E", "F1", "P1", 10);
             t.mov("movfor", "Q", "S", "F1", "P1", 3);
             t.mov("movcli", "I", "S", "C1", "P1", 2);
             t.mov("movcli", "T", "E", "C1", "P1", 2);
         },
         {10, 0, 0, 0, 10},
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from ctr"));
        for (const char* t : {"movcli", "movfor", "movfil", "estoque", "livros", "vendedor"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        estocado("P1");
        c.movimentos(*this);
        const ResultadoInventario r = constroi();
        ASSERT_TRUE(r.criado) << r.mensagem.toStdString();
        EXPECT_EQ(r.mensagem, QStringLiteral("Arquivo de Inventário criado"));
        EXPECT_EQ(linhaInv("P1"), c.esperado);
        QStringList det = detalhe("P1");
        EXPECT_EQ(det, c.detalhe);
    }
}

// A salesperson's sale counts under the salesperson's customer; one unknown gives an
// empty holder, whose breakdown below zero is left out.
TEST_P(InventarioTest, ASalespersonsSaleLowersTheHoldingOfItsCustomer)
{
    exec(QStringLiteral("insert into vendedor (codigo, cod_cliente) values ('V1', 'CV')"));
    estocado("P1");
    mov("movfor", "6", "E", "F1", "P1", 10);
    mov("movcli", "1", "S", "CV", "P1", 5);
    mov("movcli", "N", "S", "C9", "P1", 2, 9, "", 1, "V1");
    ASSERT_TRUE(constroi().criado);
    EXPECT_EQ(linhaInv("P1"), (LinhaInv{5, 0, 3, 0, 8}));
    EXPECT_EQ(detalhe("P1"), QStringList{QStringLiteral("1:CV:3")});
}

// The row layout a new product takes from its catalog row.
TEST_P(InventarioTest, ANewRowTakesTitleTypeAndValueFromTheCatalog)
{
    exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc) values ('L', 'LIVRO', '49019900')"));
    exec(QStringLiteral("insert into moedas (codigo, valor) values ('US$', 5)"));
    estocado("P1", 3);
    exec(QStringLiteral("insert into livros (nbook, title, author, ano, edition, publisher, prcusto, list, moeda, tpprod) "
                        "values ('P2', 'UM TITULO MUITO LONGO QUE PASSA DOS SESSENTA CARACTERES DA COLUNA', 'AUTOR', "
                        "'', '', 'ED2', 12.3456, 0, 'US$', 'L')"));
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('P2', '001', 1)"));
    mov("movfor", "6", "E", "F1", "P1", 3);
    mov("movfor", "6", "E", "F1", "P2", 1);
    ASSERT_TRUE(constroi().criado);
    QSqlQuery& q = conn().select(QStringLiteral("select nbook, titulo, ncm, editora, preco from movest order by nbook"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("TITULO - AUTOR 2020 2 Ed"));
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("49019900"));
    EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("ED1"));
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 60.0); // 0.6 × the list price without a cost
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString().size(), 60);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 61.72); // 12.3456 × 5 = 61.728, cut to cents
    q.finish();
}

// A stocked product missing from the catalog: the internal inventory lists it with an
// empty title and no value, and says its code at the end.
TEST_P(InventarioTest, AProductMissingFromTheCatalogIsListedAtTheEnd)
{
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('SEMCAD', '001', 2)"));
    mov("movfor", "6", "E", "F1", "SEMCAD", 2);
    const ResultadoInventario r = constroi(Especie::Geral, Tipo::Interno);
    ASSERT_TRUE(r.criado);
    EXPECT_EQ(r.semCadastro, QStringList{QStringLiteral("SEMCAD")});
    EXPECT_EQ(linhaInv("SEMCAD"), (LinhaInv{2, 0, 0, 0, 2}));
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(titulo, '') from movest")).toString(), QString());
    EXPECT_EQ(scalar(QStringLiteral("select preco from movest")).toDouble(), 0.0);
}

// Without an invoice, customer and supplier items count only in a cut-off build; branch
// items count always.
TEST_P(InventarioTest, UninvoicedItemsCountInACutOffAndNotInACurrentBuild)
{
    estocado("P1");
    mov("movfor", "6", "E", "F1", "P1", 10, 20, "", 0);
    mov("movcli", "1", "S", "C1", "P1", 4, 15, "", 0);
    mov("movfil", "C", "S", "001", "P1", 1, 12, "", 0);
    ASSERT_TRUE(constroi().criado);
    EXPECT_EQ(linhaInv("P1"), (LinhaInv{-1, 0, 0, 0, -1}));
    ASSERT_TRUE(constroi(Especie::Corte).criado);
    EXPECT_EQ(linhaInv("P1", "est_corte"), (LinhaInv{5, 0, 4, 0, 9}));
    EXPECT_EQ(detalhe("P1", "est_corte_csg"), QStringList{QStringLiteral("1:C1:4")});
    EXPECT_EQ(scalar(QStringLiteral("select dt_est_corte from empresa")).toDate(), hoje_);
}

// A row holding only deposit stock is kept; one holding nothing is left out, in the
// branch built only, whose company row takes the date.
TEST_P(InventarioTest, TheClosingDeletionKeepsDepositStockAndOtherBranches)
{
    estocado("P1");
    estocado("P2");
    mov("movfor", "6", "E", "F1", "P1", 4);
    mov("movfil", "9", "S", "DP", "P1", 4);
    mov("movfor", "6", "E", "F1", "P2", 2);
    mov("movcli", "2", "S", "C1", "P2", 2);
    exec(QStringLiteral("insert into movest (filial, nbook, disp) values ('002', 'P9', 0)"));
    exec(QStringLiteral("insert into empresa (filial) values ('002')"));
    ASSERT_TRUE(constroi().criado);
    EXPECT_EQ(linhaInv("P1"), (LinhaInv{0, 0, 0, 4, 4}));
    // The dates are the branch's.
    EXPECT_EQ(scalar(QStringLiteral("select dtinventario from empresa where filial = '001'")).toDate(), hoje_);
    EXPECT_TRUE(scalar(QStringLiteral("select dtinventario from empresa where filial = '002'")).isNull());
    EXPECT_FALSE(temLinha("P2"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movest where filial = '002'")), 1);
}

// Products with no positive stock and no movement in the year are not examined; the
// stock rows and their marks are never written.
TEST_P(InventarioTest, OnlyStockedOrMovedProductsAreExaminedAndTheStockRowsStayUntouched)
{
    estocado("P1", 0);
    estocado("P2", 0);
    mov("movfor", "6", "E", "F1", "P1", 3, 400);
    mov("movfor", "6", "E", "F1", "P2", 3, 400);
    mov("movfil", "C", "S", "001", "P2", 1, 20);
    // A marketplace's flag column, as the installation adds them.
    exec(QStringLiteral("alter table estoque add column mlivre boolean"));
    exec(QStringLiteral("update estoque set mlivre = ? where nbook = 'P1'"), {true});
    const auto estoque = [this] {
        QStringList l;
        QSqlQuery& q = conn().select(QStringLiteral("select nbook, filial, atualizar, dtatu, disp, mlivre from estoque "
                                                    "order by nbook"));
        while (q.next())
            l << q.value(0).toString() + q.value(1).toString() + q.value(2).toString() + q.value(3).toString()
                    + q.value(4).toString() + q.value(5).toString();
        q.finish();
        return l;
    };
    const QStringList antes = estoque();
    ASSERT_TRUE(constroi().criado);
    EXPECT_FALSE(temLinha("P1"));
    EXPECT_EQ(linhaInv("P2"), (LinhaInv{2, 0, 0, 0, 2}));
    EXPECT_EQ(estoque(), antes);
}

// A cut-off on 31/12 and an inventory on 31/03: the cut-off rows carried forward and
// only the movements from 01/01 read; the annual build on the cut-off date copies them.
TEST_P(InventarioTest, ALaterBuildStartsFromTheCutOff)
{
    const QDate corte(hoje_.year() - 1, 12, 31);
    const QDate data(hoje_.year(), 3, 31);
    estocado("P1");
    exec(QStringLiteral("update empresa set dt_est_corte = ?"), {corte});
    exec(QStringLiteral("insert into est_corte (filial, nbook, titulo, disp, exame, consig, outs, sdant, preco) "
                        "values ('001', 'P1', 'DO CORTE', 20, 2, 0, 0, 22, 9.5)"));
    exec(QStringLiteral("insert into est_corte_csg (filial, nbook, op, cliforn, qtde) values ('001', 'P1', '1', 'C1', 2)"));
    const auto em = [&](const QDate& d, const char* op, const char* tabela, const char* es, const char* cf, int q) {
        const qint64 nped = cabecalho(op, es, cf, int(d.daysTo(hoje_)), "", QString(), "", 1);
        item(tabela, nped, "P1", q);
    };
    em(corte, "6", "movfor", "E", "F1", 100);          // before the cut-off: already in it
    em(QDate(data.year(), 1, 1), "1", "movcli", "S", "C1", 3);
    em(data, "2", "movcli", "S", "C2", 1);
    em(data.addDays(1), "2", "movcli", "S", "C2", 5);  // after the inventory date
    // A second carried row moved after the cut-off: the rows carried are written together.
    estocado("P2");
    exec(QStringLiteral("insert into est_corte (filial, nbook, titulo, disp, sdant) values ('001', 'P2', 'OUTRO', 7, 7)"));
    mov("movfor", "6", "E", "F1", "P2", 2, int(QDate(data.year(), 2, 1).daysTo(hoje_)));
    ParametrosInventario p;
    p.data = data;
    p.filial = QStringLiteral("001");
    ConstrucaoInventario c(conn(), p);
    EXPECT_EQ(c.inicio(), QDate(data.year(), 1, 1));
    ASSERT_TRUE(c.executa().criado);
    EXPECT_EQ(linhaInv("P1"), (LinhaInv{16, 0, 5, 0, 21}));
    EXPECT_EQ(detalhe("P1"), (QStringList{QStringLiteral("1:C1:5")}));
    EXPECT_EQ(scalar(QStringLiteral("select titulo from movest where nbook = 'P1'")).toString(), QStringLiteral("DO CORTE"));
    EXPECT_EQ(linhaInv("P2"), (LinhaInv{9, 0, 0, 0, 9}));

    const ResultadoInventario anual = constroi(Especie::Anual, Tipo::Contabil, corte);
    EXPECT_EQ(anual.mensagem, QStringLiteral("Arquivo de Inventário Anual criado"));
    EXPECT_EQ(linhaInv("P1", "est_anual"), (LinhaInv{20, 0, 2, 0, 22}));
    EXPECT_EQ(scalar(QStringLiteral("select dt_inv_anual from empresa")).toDate(), corte);
}

// A cut-off whose breakdown lacks the branch's rows while it holds exam quantities:
// the accounting inventory is refused; another report type rebuilds the breakdown.
TEST_P(InventarioTest, AMissingCutOffBreakdownIsRefusedOrRebuilt)
{
    estocado("P1");
    const QDate corte = hoje_.addDays(-30);
    exec(QStringLiteral("update empresa set dt_est_corte = ?"), {corte});
    exec(QStringLiteral("insert into est_corte (filial, nbook, disp, exame, consig, sdant) values ('001', 'P1', 5, 3, 0, 8)"));
    mov("movcli", "1", "S", "C1", "P1", 4, 40);
    mov("movcli", "3", "E", "C1", "P1", 1, 35);
    exec(QStringLiteral("insert into movest (filial, nbook, disp) values ('001', 'OLD', 1)"));
    const ResultadoInventario recusado = constroi();
    EXPECT_FALSE(recusado.criado);
    EXPECT_EQ(recusado.mensagem, QStringLiteral("É necessário recriar o arquivo de posição de corte para adequar ao Bloco K"));
    EXPECT_TRUE(temLinha("OLD"));

    ASSERT_TRUE(constroi(Especie::Geral, Tipo::Interno).criado);
    EXPECT_EQ(detalhe("P1", "est_corte_csg"), QStringList{QStringLiteral("1:C1:3")});
    EXPECT_EQ(detalhe("P1"), QStringList{QStringLiteral("1:C1:3")});
    EXPECT_EQ(scalar(QStringLiteral("select tpinventario from empresa")).toInt(), 2);
}

// Grouped branches: one row per product under "00", every branch's items counted and
// every branch's earlier rows replaced.
TEST_P(InventarioTest, GroupedBranchesBuildOneRowUnder00)
{
    agrupa_ = true;
    estocado("P1", 0, "001");
    estocado("P1", 0, "002");
    mov("movfor", "6", "E", "F1", "P1", 5, 10, "", 1, "", "001");
    mov("movfor", "5", "E", "F2", "P1", 2, 10, "", 1, "", "002");
    exec(QStringLiteral("insert into movest (filial, nbook, disp) values ('002', 'OLD', 1)"));
    ASSERT_TRUE(constroi().criado);
    EXPECT_EQ(linhaInv("P1", "movest", "00"), (LinhaInv{7, 2, 0, 0, 5}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movest")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movest_csg where filial = '00'")), 1);
}

// The exam-account variant of the cut-off: the holders counted from its start date
// leaving out the account and its salesperson, the account's open exams added.
TEST_P(InventarioTest, TheExamAccountVariantCountsFromItsStartDate)
{
    estocado("P1");
    mov("movfor", "6", "E", "F1", "P1", 20, 100);
    mov("movcli", "1", "S", "C1", "P1", 4, 90);   // before the variant's start
    mov("movcli", "1", "S", "C2", "P1", 3, 20);
    mov("movcli", "1", "S", "C3", "P1", 2, 20, "", 1, "VK"); // the excluded salesperson
    mov("movfor", "5", "E", "F9", "P1", 2, 30);   // consigned: its supplier's row stays
    const qint64 conta = mov("movcli", "1", "S", "KW", "P1", 5, 20);
    exec(QStringLiteral("update movcli set qtbaixa = 1 where nped = ?"), {conta});
    const auto semVariante = constroi(Especie::Corte);
    ASSERT_TRUE(semVariante.criado);
    EXPECT_EQ(linhaInv("P1", "est_corte").exame, 14);

    contaExame_ = {QStringLiteral("KW"), QStringLiteral("VK"), hoje_.addDays(-50)};
    ASSERT_TRUE(constroi(Especie::Corte).criado);
    EXPECT_EQ(linhaInv("P1", "est_corte"), (LinhaInv{8, 2, 7, 0, 13}));
    EXPECT_EQ(detalhe("P1", "est_corte_csg"),
              (QStringList{QStringLiteral("1:C2:3"), QStringLiteral("1:KW:4"), QStringLiteral("2:F9:2")}));

    contaExame_.vendedor.clear();
    EXPECT_FALSE(contaExame_.ligada());
}

// A failure on the 10,000th product row leaves the tables and the company's dates of
// the previous build, and says the inventory was not created.
TEST_P(InventarioTest, AFailureHalfWayKeepsThePreviousBuildWhole)
{
    exec(QStringLiteral("insert into livros (nbook, title) with recursive n(i) as (select 1 union all select i + 1 "
                        "from n where i < 10000) select 'P' || cast(10000 + i as varchar(5)), 'T' from n"),
         {});
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) select nbook, '001', 1 from livros"));
    const qint64 nped = cabecalho("B", "E", "001");
    exec(QStringLiteral("insert into movfil (nped, nbook, qtde, filial) select ?, nbook, 1, '001' from livros"), {nped});
    exec(QStringLiteral("insert into movest (filial, nbook, disp, sdant) values ('001', 'ANTES', 1, 1)"));
    exec(QStringLiteral("insert into movest_csg (filial, nbook, op, cliforn, qtde) values ('001', 'ANTES', '1', 'C', 1)"));
    const QDate antes = hoje_.addDays(-3);
    exec(QStringLiteral("update empresa set dtinventario = ?, tpinventario = 1"), {antes});
    FalhaLinhaMovest(conn(), QStringLiteral("P20000"));
    int avisos = 0;
    ParametrosInventario p;
    p.data = hoje_;
    p.filial = QStringLiteral("001");
    ConstrucaoInventario c(conn(), p);
    c.aoProgredir = [&](const ProgressoInventario&) { ++avisos; };
    const ResultadoInventario r = c.executa();
    EXPECT_FALSE(r.criado);
    EXPECT_EQ(r.mensagem, QStringLiteral("Erro no tabela MOVEST: produto P20000\rO arquivo de Inventário não foi criado."));
    EXPECT_GT(avisos, 10000);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movest")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movest_csg")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select dtinventario from empresa")).toDate(), antes);
    EXPECT_EQ(scalar(QStringLiteral("select tpinventario from empresa")).toInt(), 1);

    // Stopped by its cancel flag, the same.
    c.interromper = [] { return true; };
    const ResultadoInventario parado = c.executa();
    EXPECT_FALSE(parado.criado);
    EXPECT_TRUE(parado.mensagem.endsWith(QStringLiteral("O arquivo de Inventário não foi criado.")));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movest")), 1);
}

// The confirmation is asked for the date and report type of the current tables; a
// date that is not one builds nothing.
TEST_P(InventarioTest, TheConfirmationAndAnInvalidDate)
{
    exec(QStringLiteral("update empresa set dtinventario = ?, tpinventario = 0"), {hoje_});
    ParametrosInventario p;
    p.data = hoje_;
    p.filial = QStringLiteral("001");
    EXPECT_TRUE(ConstrucaoInventario(conn(), p).precisaConfirmar());
    p.tipo = Tipo::Interno;
    EXPECT_FALSE(ConstrucaoInventario(conn(), p).precisaConfirmar());
    p.data = QDate();
    const ResultadoInventario r = ConstrucaoInventario(conn(), p).executa();
    EXPECT_FALSE(r.criado);
    EXPECT_EQ(r.mensagem, QStringLiteral("Data inválida"));
}

// A second build of the branch while the first holds its lock is refused, never
// interleaved with it.
TEST_P(InventarioTest, ASecondBuildDuringTheFirstIsRefused)
{
    estocado("P1");
    mov("movfor", "6", "E", "F1", "P1", 3);
    nvx::db::ConnectionParams params = tempDb().params();
    params.lockTimeoutSeconds = 1;
    std::atomic<bool> segundoFeito{false};
    ResultadoInventario segundo;
    ParametrosInventario p;
    p.data = hoje_;
    p.filial = QStringLiteral("001");
    ConstrucaoInventario c(conn(), p);
    c.aoProgredir = [&](const ProgressoInventario& pr) {
        if (segundoFeito || !pr.etapa.startsWith(QStringLiteral("1/3")))
            return;
        std::thread t([&] {
            nvx::db::Connection outra;
            outra.open(params);
            ParametrosInventario p2 = p;
            p2.tipo = Tipo::Interno;
            segundo = ConstrucaoInventario(outra, p2).executa();
            outra.close();
        });
        t.join();
        segundoFeito = true;
    };
    ASSERT_TRUE(c.executa().criado);
    ASSERT_TRUE(segundoFeito);
    EXPECT_FALSE(segundo.criado);
    EXPECT_TRUE(segundo.mensagem.startsWith(QStringLiteral("Inventário em criação em outra estação.")))
        << segundo.mensagem.toStdString();
    EXPECT_EQ(linhaInv("P1"), (LinhaInv{3, 0, 0, 0, 3}));
    EXPECT_EQ(scalar(QStringLiteral("select tpinventario from empresa")).toInt(), 0);
}

// On the server a sale posted by another workstation while the build runs is taken
// whole and left out: the build reads the one snapshot of its start.
TEST_P(InventarioTest, ASalePostedDuringTheBuildIsLeftOutOfItsSnapshot)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "the file engine runs one writer at a time";
    estocado("P1");
    mov("movfor", "6", "E", "F1", "P1", 10);
    const nvx::db::ConnectionParams params = tempDb().params();
    bool vendeu = false;
    ParametrosInventario p;
    p.data = hoje_;
    p.filial = QStringLiteral("001");
    ConstrucaoInventario c(conn(), p);
    c.aoProgredir = [&](const ProgressoInventario& pr) {
        if (vendeu || !pr.etapa.startsWith(QStringLiteral("1/3")))
            return;
        std::thread t([&] {
            nvx::db::Connection outra;
            outra.open(params);
            outra.exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, nf, filial, dtped) values (9999, '2', 'S', "
                                      "'C1', 9999, '001', ?)"),
                       {QDateTime(hoje_, QTime(0, 1))});
            outra.exec(QStringLiteral("insert into movcli (nped, nbook, qtde, filial) values (9999, 'P1', 3, '001')"));
            outra.close();
        });
        t.join();
        vendeu = true;
    };
    ASSERT_TRUE(c.executa().criado);
    ASSERT_TRUE(vendeu);
    EXPECT_EQ(linhaInv("P1"), (LinhaInv{10, 0, 0, 0, 10}));
    ASSERT_TRUE(constroi().criado);
    EXPECT_EQ(linhaInv("P1"), (LinhaInv{7, 0, 0, 0, 7}));
}

NVX_INSTANTIATE_DB_TEST(InventarioTest);
