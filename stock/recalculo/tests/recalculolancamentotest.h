/*
 * Posts purchases, sales, returns and transfers through the sales posting itself, so that a
 * rebuilt stock row can be compared with the one the postings left. A test describes an operation,
 * looks up an open earlier item if the operation settles one, posts with that item's number and
 * reads the stock row back. The steps meet in the database, so a return can only settle what an
 * earlier posting wrote. The random driver repeats this cycle with the caller's generator.
 */
#pragma once
#include "sales/pedido/tests/lancamentotest.h"

#include <QRandomGenerator>
#include <QSqlQuery>

// Operations posted through the program's posting, as the order screen posts them.
class RecalculoLancamentoTest : public LancamentoTest {
public:
    void SetUp() override
    {
        LancamentoTest::SetUp();
        for (const char* p : {"000001", "000002", "000003"})
            produto(p);
    }
    // The texts must not be null: an empty `opant` marks an operation that settles nothing, and
    // the driver reads its first character. `opant` goes on the new item; `opOrigem` only finds
    // the earlier header.
    struct Operacao {
        const char* nome;
        const char* es;
        const char* tipoCF;
        const char* op;
        const char* cliforn;
        const char* tabela;
        const char* opant;    // the earlier operation it settles, if any
        const char* opOrigem; // the header operation of the item it settles
    };
    // One item of `qtde` units posted; false when the posting refused it.
    bool lanca(const Operacao& o, const char* nbook, int qtde, qint64 nregant = 0)
    {
        dm_->AuxPed.createDataSet();
        nvx::sales::IniciaAuxCtr();
        operacao(o.nome, o.es, o.tipoCF, o.op, o.cliforn);
        cabecalho("FPG", QStringLiteral("R$"));
        item(nbook, qtde, 10, 10, o.opant, nregant);
        // Rows left by the previous posting would add to this payment; at 10 a unit, 3 units pay
        // 30.
        exec("delete from axpgto");
        pagamento("R$", 10.0 * qtde);
        nvx::sales::ArgumentosLancamento a;
        a.op = QString::fromLatin1(o.op);
        a.cfop = QStringLiteral("5102");
        a.natOp = QStringLiteral("OPERACAO");
        a.tabelaMov = QString::fromLatin1(o.tabela);
        if (nvx::sales::CriaCtr(a.op) == 0)
            return false;
        // A failure here also fails the test, with its step and cause; a 0 from `CriaCtr` only
        // answers false.
        const auto falha = nvx::sales::LancaOperacao(a);
        if (falha)
            ADD_FAILURE() << falha->etapa.toStdString() << ": " << falha->causa.toStdString();
        return !falha;
    }
    // An open item of the product that `o` may settle: its NREG, 0 when none.
    qint64 aberto(const Operacao& o, const char* nbook)
    {
        // One open unit is enough: 4 with 3 written off still qualifies, as does a null QTBAIXA.
        // With no match, min() gives null, which reads as 0.
        return scalar(QStringLiteral("select min(m.nreg) from %1 m join ctr c on c.nped = m.nped where m.nbook = ? "
                                     "and c.op = ? and c.cliforn = ? and coalesce(m.qtbaixa, 0) < m.qtde")
                          .arg(QLatin1String(o.tabela)),
                      {QLatin1String(nbook), QLatin1String(o.opOrigem), QLatin1String(o.cliforn)})
            .toLongLong();
    }
    QList<int> linha(const char* nbook)
    {
        // Stays empty when the product has no stock row, which differs from seven zeros.
        QList<int> r;
        QSqlQuery& q = conn().select(QStringLiteral("select disp, dp, reserva, qtped, consig, exame, ev from estoque "
                                                    "where nbook = ? and filial = '001'"),
                                     {QLatin1String(nbook)});
        if (q.next())
            for (int i = 0; i < 7; ++i)
                r << q.value(i).toInt();
        q.finish();
        return r;
    }
};


// The operations that move stock, returns and sales settling the earlier rows they
// name, posted at random on `produtos`; answers how many were posted.
inline int LancamentosAleatorios(RecalculoLancamentoTest& t, QRandomGenerator& r, const std::vector<const char*>& produtos,
                                 int vezes)
{
    using Operacao = RecalculoLancamentoTest::Operacao;
    // Drawn by position, so adding or reordering entries changes what a fixed seed posts.
    static const Operacao ops[] = {
        {"Compra", "E", "FF", "6", "F00001", "movfor", "", ""},
        {"Consig", "E", "FF", "5", "F00001", "movfor", "", ""},
        {"Dev.Consig", "S", "FF", "7", "F00001", "movfor", "5", "5"},
        {"Dev.Compra", "S", "FF", "8", "F00001", "movfor", "6", "6"},
        {"Venda", "S", "CL", "2", "C00001", "movcli", "", ""},
        {"Exame", "S", "CL", "1", "C00001", "movcli", "", ""},
        {"Dev.Exame", "E", "CL", "3", "C00001", "movcli", "1", "1"},
        {"Venda", "S", "CL", "2", "C00001", "movcli", "1", "1"},
        {"Dev.Venda", "E", "CL", "4", "C00001", "movcli", "2", "2"},
        {"Envio Cgr", "S", "CL", "E", "EV0001", "movcli", "", ""},
        {"Retorno Cgr", "E", "CL", "F", "EV0001", "movcli", "E", "E"},
        {"Transf.Saída", "S", "FI", "9", "DP", "movfil", "", ""},
        {"Transf.Entrada", "E", "FI", "A", "DP", "movfil", "", ""},
        {"Transf.Saída", "S", "FI", "9", "002", "movfil", "", ""},
    };
    int postados = 0;
    for (int i = 0; i < vezes; ++i) {
        const Operacao& o = ops[r.bounded(int(std::size(ops)))];
        const char* nbook = produtos[size_t(r.bounded(int(produtos.size())))];
        qint64 ant = 0;
        if (*o.opant) {
            ant = t.aberto(o, nbook);
            // A skipped draw is not counted, so the answer can be below `vezes`.
            if (ant == 0)
                continue;
        }
        SCOPED_TRACE(std::string(o.nome) + " " + nbook);
        // A settlement posts 1 unit, all that `aberto` guarantees; other operations post 1 to 4.
        if (!t.lanca(o, nbook, *o.opant ? 1 : int(r.bounded(4)) + 1, ant))
            return postados;
        ++postados;
    }
    return postados;
}
