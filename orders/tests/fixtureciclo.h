#pragma once
#include "orders/tests/fixturegravacao.h"
#include "orders/tests/postoteste.h"
#include "orders/tfrmedped.h"
#include "platform/db/query.h"

#include <QDateTime>
#include <QLineEdit>
#include <QStringList>
#include <memory>

namespace nvx::testing {

// The quotes and orders of customer CL0001 through their life: the recording fixture
// with every table an action may write photographed, planned failures on a table and
// supplier to-order rows.
class CicloTest : public GravacaoTest {
protected:
    void SetUp() override
    {
        GravacaoTest::SetUp();
        direitos(true, false);
        for (const char* t : {"LOGUS", "PEDFIL"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    // Every row of the tables the actions write, sorted, for comparing before and after.
    QStringList foto()
    {
        return retratoDe({"CTRPED", "ORC", "MOVFIN", "CAIXA", "ESTOQUE", "PEDFOR", "LOGSITE", "AUDITORIA", "CREDCL",
                          "RESERVA", "LOGUS", "PEDFIL"});
    }

    // A row of the branch's supplier to-order list.
    void aPedir(const QString& nbook, int qtde)
    {
        exec(QStringLiteral("INSERT INTO PEDFOR (NPED, NBOOK, QTDE, QTBAIXA, FILIAL, PRLISTA, PRUNIT) VALUES (0, ?, ?, 0,"
                            " '001', 10, 10)"),
             {nbook, qtde});
    }
    // The to-order quantities of a product, oldest first.
    QStringList listaAPedir(const QString& nbook)
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("SELECT QTDE FROM PEDFOR WHERE NPED=0 AND NBOOK=:n ORDER BY NREG"));
        q.setParam(QStringLiteral("n"), nbook);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next())
            r << q.field(0).asString();
        return r;
    }
    int reservado(const QString& nbook)
    {
        return conta(QStringLiteral("SELECT COALESCE(RESERVA,0) FROM ESTOQUE WHERE NBOOK=? AND FILIAL='001'"), {nbook});
    }
    // The item rows of an order as "quantity/invoiced/mark", by number.
    QStringList itens(const char* tabela, int nped)
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("SELECT QTDE, QTBAIXA, BAIXA FROM %1 WHERE NPED=:n ORDER BY NREG").arg(QLatin1String(tabela)));
        q.setParam(QStringLiteral("n"), nped);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next())
            r << q.field(0).asString() + QLatin1Char('/') + q.field(1).asString() + QLatin1Char('/')
                     + q.field(2).asString().trimmed();
        return r;
    }
    QString status(int nped)
    {
        return scalar(QStringLiteral("SELECT ENV FROM CTRPED WHERE NPED=?"), {nped}).toString().trimmed();
    }
    // An open quote of CL0001 with its items (book, quantity, price; list price the
    // same) and the value they make.
    struct Item {
        const char* nbook;
        int qtde;
        double preco;
    };
    void orcamento(int nped, std::initializer_list<Item> itensOrc)
    {
        cabecalho(nped, QStringLiteral("O"), QString());
        double valor = 0;
        for (const Item& i : itensOrc) {
            item("ORC", nped, QString::fromLatin1(i.nbook), i.qtde, QString(), true, 0, i.preco);
            valor += i.qtde * i.preco;
        }
        exec(QStringLiteral("UPDATE CTRPED SET VLPED=?, VENDEDOR='ANA', NDOCTO='' WHERE NPED=?"), {valor, nped});
    }
    // The list in the mode of operation `op` ("Orçamento", "Reserva", "Pedido", "Ped
    // Filial"), shown, filtered from 2024 on and on order `nped` (0: anywhere).
    std::unique_ptr<orders::TFrmEdPed> lista(const char* op, int nped)
    {
        core::contexto().Op = QString::fromUtf8(op);
        const QString o = core::contexto().Op;
        core::contexto().vTipoCF = o == QLatin1String("Pedido") ? QStringLiteral("FF")
                                   : o == QLatin1String("Ped Filial") ? QStringLiteral("FI")
                                                                       : QStringLiteral("CL");
        auto f = std::make_unique<orders::TFrmEdPed>();
        f->show();
        f->dtInicio->setText(QStringLiteral("01/01/2024"));
        f->Filtrar(QStringLiteral("Geral"));
        if (nped > 0)
            EXPECT_TRUE(f->Pedidos().locate(QStringLiteral("nped"), nped));
        return f;
    }
    // Two workstations, each a process of its own, doing `acao` ("cancela", "paga") on
    // quote `nped` at the same moment on the server; what each printed.
    QStringList duasEstacoes(const char* acao, int nped)
    {
        exec(QStringLiteral("INSERT INTO US (NOME, VCLI) VALUES ('POSTO', ?)"), {true});
        const QString instante = QString::number(QDateTime::currentMSecsSinceEpoch() + 3000);
        const QStringList argumentos{tempDb().databaseName(), QString::fromLatin1(acao), QString::number(nped), instante};
        return RodaDuasEstacoes(QStringLiteral(NVX_POSTO_CICLO), {argumentos, argumentos});
    }
    // A down payment of `valor` received for order `norc`.
    void pago(int norc, double valor, const QString& fpg = QStringLiteral("R$"))
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (NORC, DC, BAIXA, VLPGTO, FPG, CLIFORN) VALUES (?, 'C', 'S', ?, ?, 'CL0001')"),
             {norc, valor, fpg});
    }
};

} // namespace nvx::testing
