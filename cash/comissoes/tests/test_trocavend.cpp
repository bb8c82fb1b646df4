// A sale moved to another salesperson: its receivables, returns, exam books and
// header in one transaction on both engines, a failure at any step keeping every row,
// two workstations at once on the server engine; and the screen driven offscreen.
#include "cash/comissoes/comissoes.h"
#include "cash/comissoes/registrocomissoes.h"
#include "cash/comissoes/tfrmtrocavend.h"
#include "cash/comissoes/trocavendedor.h"
#include "cash/fechamentocaixa.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace nvx;
using namespace nvx::cash::comissoes;
using nvx::core::DM;
using nvx::u8;
namespace drv = nvx::testing;

namespace {

class TrocaVendTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        drv::ensureApplication();
        direito(true);
        exec(u8("insert into vendedor (codigo, nome, comissao, cod_cliente) values ('V1', 'Vera', 5, 'E00001'),"
                " ('V2', 'Ana', 8, 'E00002'), ('V3', 'Rui', 3, 'E00003')"));
        exec(u8("insert into cliforn (codigo, tipo, nome, tipo_cli, vendedor) values ('000010', 'C', 'Livraria Sol', '', 'V1'),"
                " ('ESC001', 'C', 'Escola Lua', 'I', 'V2'), ('ESC002', 'C', 'Escola Mar', 'I', 'V1')"));
        // A sale of two books, its partial return and an unrelated sale.
        ctr(10, "2", "V1", 5, 100, "ESC002");
        item(1, 10, "B1", 2);
        item(2, 10, "B2", 1);
        ctr(11, "4", "V1", 5, 40);
        item(3, 11, "B1", 1, 1);
        exec(u8("update movcli set qtbaixa=1 where nreg=1"));
        ctr(12, "2", "V1", 5, 70);
        item(4, 12, "B1", 1);
        exec(u8("insert into movfin (nreg, filial, fpg, cliforn, tipo, dc, nped, vlpgto, vendedor, comissao, baixa) values"
                " (1, '001', 'BR', '000010', 'C', 'C', 10, 50, 'V1', 5, 'N'), (2, '001', 'BR', '000010', 'C', 'C', 10, 50, 'V1', 5, 'N'),"
                " (3, '001', 'BR', '000010', 'C', 'C', 12, 70, 'V1', 5, 'N')"));
        // The salespeople's exams: V1 holds B1 (5, 2 of them sold), V2 holds B1 in a
        // row of 1 and a row of 3, and nothing of B2.
        ctr(20, "1", "", 0, 0, "", "E00001");
        item(20, 20, "B1", 5);
        exec(u8("update movcli set qtbaixa=2 where nreg=20"));
        ctr(21, "1", "", 0, 0, "", "E00002");
        item(21, 21, "B1", 1);
        item(22, 21, "B1", 3);
        // A store-credit sale of 2 B1 from V1's exam.
        ctr(30, "N", "V1", 5, 60, "ESC002");
        item(30, 30, "B1", 2, 20);
    }

    void direito(bool tem)
    {
        exec(u8("delete from us"));
        exec(u8("insert into us (nome, filial, trocavd) values ('MARIA', '001', ?)"), {tem});
        DM->US.close();
        DM->US.open();
    }
    void ctr(int nped, const char* op, const char* vend, double perc, double valor, const char* inst = "",
             const char* cliforn = "000010")
    {
        exec(u8("insert into ctr (nped, op, vendedor, comissao, vlped, cliforn, tipo, instituicao, dtped) "
                "values (?,?,?,?,?,?,'C',?,?)"),
             {nped, u8(op), u8(vend), perc, valor, u8(cliforn), u8(inst), QDateTime(QDate(2026, 3, 2), QTime(9, 0))});
    }
    void item(int nreg, int nped, const char* nbook, int qtde, int nregant = 0)
    {
        exec(u8("insert into movcli (nreg, nped, nbook, qtde, qtbaixa, nregant, prlista, prunit, di, filial) "
                "values (?,?,?,?,0,?,30,30,'D','001')"),
             {nreg, nped, u8(nbook), qtde, nregant ? QVariant(nregant) : QVariant(QMetaType::fromType<int>())});
    }
    // Every row the move may write, to compare before and after.
    QString retrato()
    {
        QStringList l;
        for (const char* sql : {"select nped, vendedor, comissao, instituicao from ctr order by nped",
                                "select nreg, vendedor, comissao from movfin order by nreg",
                                "select nreg, qtbaixa, baixa, nregant from movcli order by nreg",
                                "select count(*) from logus"}) {
            QSqlQuery& q = conn().select(u8(sql));
            while (q.next()) {
                QStringList r;
                for (int i = 0; i < q.record().count(); ++i)
                    r << q.value(i).toString().trimmed();
                l << r.join(QLatin1Char('|'));
            }
            q.finish();
        }
        return l.join(QLatin1Char('\n'));
    }
    QString vendedorDe(int nped) { return scalar(u8("select vendedor from ctr where nped=?"), {nped}).toString().trimmed(); }
    int qtbaixa(int nreg) { return conta(u8("select coalesce(qtbaixa, 0) from movcli where nreg=?"), {nreg}); }
    // A failure raised by the engine whenever `tabela` is written under `quando`.
    void falha(const char* tabela, const char* evento, const char* quando)
    {
        const QString t = QLatin1String(tabela);
        if (isPostgres()) {
            exec(u8("create or replace function falha() returns trigger as $$ begin "
                    "raise exception 'falha injetada'; end $$ language plpgsql"));
            exec(u8("create trigger falha_%1 before %2 on %1 for each row when (%3) execute function falha()")
                     .arg(t, QLatin1String(evento), QLatin1String(quando)));
        } else {
            exec(u8("create trigger falha_%1 before %2 on %1 when %3 begin select raise(abort, 'falha injetada'); end")
                     .arg(t, QLatin1String(evento), QLatin1String(quando)));
        }
    }
    void semFalha(const char* tabela)
    {
        exec(isPostgres() ? u8("drop trigger falha_%1 on %1").arg(QLatin1String(tabela))
                          : u8("drop trigger falha_%1").arg(QLatin1String(tabela)));
    }
};

// A partly returned sale moves with its return and receivables; the other sale stays;
// the user's log names the order and its customer.
TEST_P(TrocaVendTest, ASaleMovesWithItsReturnAndReceivablesAndIsLogged)
{
    const std::optional<PedidoTroca> p = AchaPedidoTroca(conn(), 10);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nomeVend, u8("Vera"));
    EXPECT_EQ(p->nomeCli, u8("Livraria Sol"));
    EXPECT_EQ(p->nomeInst, u8("Escola Mar"));
    TrocaVendedor(conn(), 10, {u8("V2"), 8, QString()});
    EXPECT_EQ(vendedorDe(10), u8("V2"));
    EXPECT_EQ(vendedorDe(11), u8("V2"));
    EXPECT_EQ(vendedorDe(12), u8("V1"));
    EXPECT_DOUBLE_EQ(scalar(u8("select comissao from ctr where nped=11")).toDouble(), 8.0);
    // No school chosen: each order keeps its own.
    EXPECT_EQ(scalar(u8("select instituicao from ctr where nped=10")).toString().trimmed(), u8("ESC002"));
    EXPECT_EQ(conta(u8("select count(*) from movfin where nped=10 and vendedor='V2' and comissao=8")), 2);
    EXPECT_EQ(conta(u8("select count(*) from movfin where nped=12 and vendedor='V1'")), 1);
    EXPECT_EQ(conta(u8("select count(*) from logus where op='TrocaVend' and cliforn='000010' and nped=10"
                       " and usuario='MARIA'")),
              1);
}

// Refusals write nothing: the right, an order that is no sale, an unknown salesperson,
// a store-credit sale without school or whose books the new salesperson lacks.
TEST_P(TrocaVendTest, RefusalsWriteNothing)
{
    ctr(40, "1", "V1", 5, 10);
    const QString antes = retrato();
    struct Caso {
        int nped;
        const char *vendedor, *inst, *mensagem;
        bool comDireito;
    } casos[] = {
        {10, "V2", "", "Usuário sem permissão para esta rotina.", false},
        {40, "V2", "", "Este pedido não é uma Venda ou Devolução", true},
        {99, "V2", "", "Pedido não encontrado", true},
        {10, "V9", "", "Vendedor não cadastrado", true},
        {30, "V2", "", "Preencha todos os campos antes de continuar", true},
        {30, "V3", "ESC001", "O vendedor não dispõe do produto B1 em exame para atender esta operação.", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        direito(c.comDireito);
        EXPECT_EQ(erroDe([&] { TrocaVendedor(conn(), c.nped, {u8(c.vendedor), 8, u8(c.inst)}); }), u8(c.mensagem));
        EXPECT_EQ(retrato(), antes);
    }
}

// The store-credit sale's books go back to the old exam (never below zero) and are
// taken from the first of the new salesperson's rows that covers the item.
TEST_P(TrocaVendTest, AStoreCreditSaleMovesItsExamBooksAndSchool)
{
    TrocaVendedor(conn(), 30, {u8("V2"), 8, u8("ESC001")});
    EXPECT_EQ(qtbaixa(20), 0);
    EXPECT_EQ(qtbaixa(21), 0); // a row of 1 does not cover 2
    EXPECT_EQ(qtbaixa(22), 2);
    EXPECT_EQ(conta(u8("select nregant from movcli where nreg=30")), 22);
    EXPECT_EQ(scalar(u8("select instituicao from ctr where nped=30")).toString().trimmed(), u8("ESC001"));
    // And back: row 22 gives its 2 back, V1's row takes them again; a second move
    // after the old row was written off by hand stops at zero.
    TrocaVendedor(conn(), 30, {u8("V1"), 5, u8("ESC002")});
    EXPECT_EQ(qtbaixa(22), 0);
    EXPECT_EQ(qtbaixa(20), 2);
    exec(u8("update movcli set qtbaixa=1 where nreg=20"));
    TrocaVendedor(conn(), 30, {u8("V2"), 8, u8("ESC001")});
    EXPECT_EQ(qtbaixa(20), 0);
    EXPECT_EQ(qtbaixa(22), 2);
    // A row filled up is written off.
    exec(u8("update movcli set qtbaixa=1 where nreg=22"));
    exec(u8("update movcli set nregant=20 where nreg=30"));
    TrocaVendedor(conn(), 30, {u8("V2"), 8, u8("ESC001")});
    EXPECT_EQ(qtbaixa(22), 3);
    EXPECT_EQ(scalar(u8("select baixa from movcli where nreg=22")).toString(), u8("N"));
}

// A failure at any step keeps every row as it was.
TEST_P(TrocaVendTest, AFailureAtAnyStepKeepsEveryRow)
{
    struct Caso {
        int nped;
        const char *tabela, *evento, *quando;
    } casos[] = {
        {10, "movfin", "update", "old.nped = 10"},
        {10, "ctr", "update", "old.nped = 11"},
        {10, "ctr", "update", "old.nped = 10"},
        {30, "movcli", "update", "old.nreg = 22"},
        {30, "movcli", "update", "old.nreg = 30"},
        {10, "logus", "insert", "new.nped = 10"},
    };
    const QString antes = retrato();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + " " + c.quando);
        falha(c.tabela, c.evento, c.quando);
        EXPECT_FALSE(erroDe([&] { TrocaVendedor(conn(), c.nped, {u8("V2"), 8, u8("ESC001")}); }).isEmpty());
        semFalha(c.tabela);
        EXPECT_EQ(retrato(), antes);
    }
}

// Two workstations moving one store-credit sale at once end with one salesperson,
// its rate, and the books counted once.
TEST_P(TrocaVendTest, TwoWorkstationsMovingOneSaleCountTheBooksOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file engine holds the whole database for one writer";
    exec(u8("insert into ctr (nped, op, cliforn, tipo) values (22, '1', 'E00003', 'C')"));
    item(23, 22, "B1", 4);
    const auto erros = aoMesmoTempo(2, [&](db::Connection& c, int estacao) {
        TrocaVendedor(c, 30, estacao == 0 ? NovoVendedor{u8("V2"), 8, u8("ESC001")} : NovoVendedor{u8("V3"), 3, u8("ESC002")});
    });
    for (const std::string& e : erros)
        EXPECT_EQ(e, "");
    const QString vend = vendedorDe(30);
    ASSERT_TRUE(vend == u8("V2") || vend == u8("V3"));
    EXPECT_DOUBLE_EQ(scalar(u8("select comissao from ctr where nped=30")).toDouble(), vend == u8("V2") ? 8.0 : 3.0);
    EXPECT_EQ(conta(u8("select sum(qtbaixa) from movcli where nreg in (20, 21, 22, 23)")), 2);
    EXPECT_EQ(qtbaixa(vend == u8("V2") ? 22 : 23), 2);
    EXPECT_EQ(conta(u8("select count(*) from movfin where nped=30")), 0);
}

// A commission report read while a move commits sees the sale whole under one
// salesperson: its receipt and its cash entry, read by two statements, both before the
// move or both after it. The report's second statement is held back (its table locked
// by a third workstation) until the move has committed.
TEST_P(TrocaVendTest, AReportReadDuringAMoveSeesTheSaleUnderOneSalesperson)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file engine lets one workstation write while nobody reads";
    exec(u8("update movfin set dtbaixa=?, baixa='S' where nreg=1"), {QDate(2026, 3, 5)});
    exec(u8("insert into caixa (filial, nped, fpg, dc, dtvencto, data, valor, compl) values ('001', 10, 'R$', 'C', ?, ?, 20, '')"),
         {QDate(2026, 3, 2), QDateTime(QDate(2026, 3, 2), QTime(9, 0))});
    const auto resumo = [](db::Connection& c) {
        const Resumo r = ResumoComissoes(c, Base::Recebimento, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QStringList l;
        for (const LinhaResumo& x : r.linhas)
            l << u8("%1 %2 %3").arg(x.codigo).arg(x.vendas.toDouble(), 0, 'f', 2).arg(x.comissao.toDouble(), 0, 'f', 2);
        return l.join(u8(" | ")).toStdString();
    };
    ASSERT_EQ(resumo(conn()), "V1 70.00 3.50");

    db::Connection trava;
    trava.open(tempDb().params());
    trava.beginTransaction();
    trava.exec(u8("lock table caixa in access exclusive mode"));
    std::string lido, erro;
    std::thread leitor([&] {
        try {
            db::Connection c;
            c.open(tempDb().params());
            lido = resumo(c);
            c.close();
        } catch (const std::exception& x) {
            erro = x.what();
        }
    });
    // The report has read the receipts and waits for the cash entries.
    int esperando = 0;
    for (int i = 0; i < 500 && esperando == 0; ++i) {
        QThread::msleep(10);
        esperando = conta(u8("select count(*) from pg_stat_activity where datname = current_database()"
                             " and wait_event_type = 'Lock' and query like '%caixa%'"));
    }
    EXPECT_EQ(esperando, 1);
    TrocaVendedor(conn(), 10, {u8("V2"), 8, QString()});
    trava.commit();
    leitor.join();
    trava.close();
    EXPECT_EQ(erro, "");
    EXPECT_EQ(lido, "V1 70.00 3.50");
    EXPECT_EQ(resumo(conn()), "V2 70.00 5.60");
}

// The screen: the search's messages, the rate of the salesperson however chosen and
// shown for every operation, the school controls of a store-credit sale, the school
// picked set in its box, the exam check and the success message.
TEST_P(TrocaVendTest, TheScreenSearchesChoosesAndMoves)
{
    drv::ScopedUi ui;
    registraTelas();
    core::registraEscolha(u8("TFrmVend"), [](const core::PresetTela&, QWidget*) {
        return QVariantMap{{u8("CODIGO"), u8("V2")}};
    });
    core::registraEscolha(u8("TFrmCad"), [](const core::PresetTela& p, QWidget*) {
        EXPECT_EQ(p.valor(QString(), u8("Caption")).toString(), u8("Cadastro de Escolas"));
        return QVariantMap{{u8("CODIGO"), u8("ESC001")}, {u8("NOME"), u8("Escola Lua")}};
    });
    ctr(40, "1", "V1", 5, 10);
    ui.onModal([&](QDialog& d) {
        auto& f = dynamic_cast<TFrmTrocaVend&>(d);
        f.FormShow();
        for (const auto& [texto, mensagem] : {std::pair{"12a", "Número de Pedido inválido"}, {"99", "Pedido não encontrado"},
                                              {"40", "Este pedido não é uma Venda ou Devolução"}}) {
            f.Pedido->setText(u8(texto));
            f.BtnPesq->click();
            EXPECT_EQ(ui.lastText(), u8(mensagem));
        }
        f.BtnOKClick();
        EXPECT_EQ(ui.lastText(), u8("Preencha todos os campos antes de continuar"));
        f.Pedido->setText(u8("10"));
        f.BtnPesq->click();
        EXPECT_EQ(f.LblVendedor->text(), u8("V1 - Vera"));
        EXPECT_EQ(f.LblCliente->text(), u8("000010 - Livraria Sol"));
        EXPECT_EQ(f.LblValor->text(), u8("100,00"));
        EXPECT_EQ(f.LblComissao->text(), u8("Comissão: 5,00%"));
        EXPECT_TRUE(f.DBComissao->isVisibleTo(&f));
        EXPECT_FALSE(f.DBInstituicao->isVisibleTo(&f));
        // "&V" fills the rate as the box does.
        f.BtnVendedor->click();
        EXPECT_EQ(f.LBVendedor->text(), u8("Ana"));
        EXPECT_EQ(f.DBComissao->text(), u8("8,00"));
        f.DBVendedor->setCurrentText(u8("V3"));
        EXPECT_EQ(f.DBComissao->text(), u8("3,00"));
        f.DBComissao->setText(u8("4,5"));
        f.BtnOKClick();
        EXPECT_EQ(ui.lastText(), u8("Troca efetuada com sucesso!"));
        EXPECT_EQ(f.Pedido->text(), QString());
        EXPECT_EQ(f.LblValor->text(), u8("0,00"));
        // A store-credit sale: the school is needed and the exam is checked first.
        f.Pedido->setText(u8("30"));
        f.BtnPesq->click();
        EXPECT_TRUE(f.DBInstituicao->isVisibleTo(&f));
        f.DBVendedor->setCurrentText(u8("V3"));
        f.BtnOKClick();
        EXPECT_EQ(ui.lastText(), u8("Preencha todos os campos antes de continuar"));
        f.BtnInstituicao->click();
        EXPECT_EQ(f.DBInstituicao->currentText(), u8("ESC001"));
        EXPECT_EQ(f.LbInstituicao->text(), u8("Escola Lua"));
        f.BtnOKClick();
        EXPECT_EQ(ui.lastText(), u8("O vendedor não dispõe do produto B1 em exame para atender esta operação."));
        f.BtnVendedor->click();
        f.BtnInstituicao->click();
        f.BtnOKClick();
        EXPECT_EQ(ui.lastText(), u8("Troca efetuada com sucesso!"));
        return int(ui::mrCancel);
    });
    core::abreTela({u8("TFrmTrocaVend"), {}}, u8("MnuTrocaVendClick"));
    core::limpaTelas();
    EXPECT_EQ(vendedorDe(10), u8("V3"));
    EXPECT_DOUBLE_EQ(scalar(u8("select comissao from movfin where nreg=1")).toDouble(), 4.5);
    EXPECT_EQ(vendedorDe(30), u8("V2"));
    EXPECT_EQ(scalar(u8("select instituicao from ctr where nped=30")).toString().trimmed(), u8("ESC001"));
    EXPECT_EQ(qtbaixa(22), 2);
}

NVX_INSTANTIATE_DB_TEST(TrocaVendTest);

} // namespace
