// The movement query over operations posted by the program's own posting: purchases,
// sales and exams, part before the period and part in it. For every product the
// opening balance plus the period's columns is the closing balance, and that is the
// stock row the postings left and the counting rules' set-based balance. Both engines.
#include "lancamentotest.h"
#include "platform/db/memdataset.h"
#include "stock/movimento/movimentoestoque.h"
#include "stock/recalculo/ordensabertas.h"

#include <QSqlQuery>

#include <cstdlib>
#include <random>

using namespace nvx;

namespace {

class MovimentoLancadoTest : public LancamentoTest {};

TEST_P(MovimentoLancadoTest, ThePostedOperationsAddUpToTheStockTheyLeft)
{
    const char* produtos[] = {"000011", "000012", "000013", "000014"};
    for (const char* p : produtos) {
        produto(p);
        estoque(p, 0);
    }
    struct Tipo {
        const char *nome, *es, *tipoCF, *op, *cliforn, *tabela, *cfop;
    };
    const Tipo tipos[] = {{"Compra", "E", "FF", "6", "F00001", "movfor", "1102"},
                          {"Venda", "S", "CL", "2", "C00001", "movcli", "5102"},
                          {"Exame", "S", "CL", "1", "C00001", "movcli", "5915"}};
    std::mt19937 sorteio(86);
    for (int n = 0; n < 24; ++n) {
        const Tipo& t = tipos[n < 4 ? 0 : sorteio() % 3];
        dm_->AuxPed.createDataSet();
        sales::IniciaAuxCtr();
        operacao(t.nome, t.es, t.tipoCF, t.op, t.cliforn);
        sales::GravaCampoAuxCtr(QStringLiteral("FPG"), QStringLiteral("DO"), QStringLiteral("T"));
        for (int i = 0, itens = 1 + int(sorteio() % 2); i < itens; ++i)
            item(produtos[sorteio() % 4], 1 + int(sorteio() % 4), 10, 10);
        ASSERT_GT(sales::CriaCtr(QString::fromLatin1(t.op)), 0);
        const auto falha = sales::LancaOperacao({.op = QString::fromLatin1(t.op), .cfop = QString::fromLatin1(t.cfop),
                                                 .natOp = QString::fromUtf8(t.nome),
                                                 .tabelaMov = QString::fromLatin1(t.tabela)});
        ASSERT_FALSE(falha) << falha->etapa.toStdString() << ": " << falha->causa.toStdString();
        // The posting stamps the server's clock: the operation is moved into February
        // (before the period) or March.
        exec("update ctr set dtped = ? where nped = ?",
             {QDateTime(QDate(2026, n % 3 ? 3 : 2, 1 + n), QTime(11, 0)), core::contexto().vNPED});
    }
    exec("create table saldo_mov (nbook varchar(6), disp integer, dp integer, reserva integer, qtped integer,"
         " consig integer, exame integer, ev integer, qtsep integer)");
    stock::GravaSaldosConjunto(conn(), QStringLiteral("001"), QDate(2026, 3, 31), QStringLiteral("saldo_mov"));

    for (const bool proprio : {false, true}) {
        SCOPED_TRACE(proprio ? "próprio" : "total");
        stock::CriteriosMovimento k;
        k.inicio = QDate(2026, 3, 1);
        k.fim = QDate(2026, 3, 31);
        k.filial = QStringLiteral("001");
        k.editora = QStringLiteral("ED0001");
        k.proprio = proprio;
        db::MemDataSet d;
        stock::MovimentoEstoque(conn(), k, d);
        int linhas = 0, antes = 0, periodo = 0;
        for (d.first(); !d.eof(); d.next(), ++linhas) {
            const auto v = [&d](const char* c) { return d[QLatin1String(c)].asInteger(); };
            const QString nbook = d[QStringLiteral("NBOOK")].asString();
            SCOPED_TRACE(nbook.toStdString());
            const int entradas = v("COMPRA") + v("CONSIG") + v("DEVVDA") + v("DEVEXA") + v("TRFE") + v("OUTE");
            const int saidas = v("DEVCPR") + v("DEVCSG") + v("VENDA") + v("DOACAO") + v("EXAME") + v("TRFS") + v("OUTS");
            EXPECT_EQ(v("SDANT") + entradas - saidas, v("DISP"));
            // The shop's stock; the own stock holds what is on exam too.
            QSqlQuery& e = conn().select(
                QStringLiteral("select e.disp, e.exame, s.disp from estoque e join saldo_mov s on s.nbook = e.nbook"
                               " where e.nbook = ? and e.filial = '001'"),
                {nbook});
            ASSERT_TRUE(e.next());
            const int disp = e.value(0).toInt(), exame = e.value(1).toInt(), conjunto = e.value(2).toInt();
            e.finish();
            EXPECT_EQ(v("DISP"), proprio ? disp + exame : disp);
            if (!proprio) {
                EXPECT_EQ(v("DISP"), conjunto);
                antes += std::abs(v("SDANT"));
                periodo += v("COMPRA") + v("VENDA") + v("EXAME");
            }
        }
        EXPECT_EQ(linhas, 4);
        if (!proprio) {
            EXPECT_TRUE(antes > 0 && periodo > 0) << "sem movimento antes ou no período";
        }
    }
}

NVX_INSTANTIATE_DB_TEST(MovimentoLancadoTest);

} // namespace
