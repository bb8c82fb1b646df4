/*
 * Seeds the database that the serving tests share and gives them short helpers to add orders,
 * items and stock and to read the queue back. The fixed rows go in during set-up; each test then
 * writes its own orders. An order's header has to exist before its items, because the item helper
 * reads the header to choose the table. Rows are written directly with SQL, so no screen or
 * posting rule has run on them.
 */
#pragma once
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"

#include <QSqlQuery>
#include <QStringList>

namespace nvx::shipping::atendimento {

// Branch "001" (the login's) with two customers, an ordering branch "002", a supplier
// and three products; orders and stock as each test writes them.
class AtendimentoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // C00001 is a person (FJ 'F') and C00002 a company ('J'), which the customer kind filter
        // depends on. The supplier's SHORTN is the 'AURORA' that item() writes on each item.
        exec(QStringLiteral(
            "INSERT INTO CLIFORN (CODIGO, TIPO, NOME, FJ, ENDERECO, NUM, COMPLEMENTO, BAIRRO, CIDADE, ESTADO, CEP, "
            "SHORTN) VALUES ('C00001', 'C', 'ANA SOUZA', 'F', 'RUA A', '10', 'AP 1', 'CENTRO', 'SANTOS', 'SP', "
            "'11000000', ''), ('C00002', 'C', 'LIVRARIA BETA', 'J', 'RUA B', '20', '', 'VILA', 'CAMPINAS', 'SP', "
            "'13000000', ''), ('002', 'X', 'FILIAL CENTRO', 'J', '', '', '', '', '', '', '', ''), "
            "('E00001', 'F', 'EDITORA AURORA', 'J', '', '', '', '', '', '', '', 'AURORA')"));
        // L00001 has each of these columns filled; L00002 lacks author, edition and year, and
        // L00003 lacks edition, year and CST.
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, EDITION, ANO, PUBLISHER, ISBN1, CST, TPPROD) "
                            "VALUES ('L00001', 'DOM CASMURRO', 'MACHADO', '3', '2020', 'E00001', '9788500000011', "
                            "'LIT', 'L'), "
                            "('L00002', 'IRACEMA', '', '', '', 'E00001', '8500000028', 'LIT', 'L'), "
                            "('L00003', 'O GUARANI', 'ALENCAR', '', '', 'E00001', '9788500000035', '', 'L')"));
    }

    // A customer quote (items in ORC, header ENV 'P') or a branch order placed by
    // `cliforn` on this branch (items in PEDFIL, ENV 'E'), authorised at `autoriza`.
    void pedido(int nped, const QString& cliforn, const QString& autoriza, const QString& fpg = QString(),
                int nsite = 0)
    {
        // The code's length decides the kind: "002" is a branch, "C00001" a customer. For a branch
        // order the two codes swap places: CLIFORN gets '001', the branch that serves, and FILIAL
        // gets '002', the one that ordered.
        const bool filial = cliforn.size() <= 3;
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA, FPG, NSITE, "
                            "VENDEDOR, CONF) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'V1', ?)"),
             {nped, filial ? QStringLiteral("X") : QStringLiteral("O"),
              filial ? QStringLiteral("E") : QStringLiteral("P"), filial ? QStringLiteral("001") : cliforn,
              filial ? cliforn : QStringLiteral("001"), QDateTime(QDate(2026, 12, 1), QTime(0, 0)),
              QDateTime::fromString(autoriza, Qt::ISODate), fpg.isEmpty() ? QVariant() : QVariant(fpg), nsite,
              QStringLiteral("N")});
    }
    // An item of the order; quote items are released (ENV true, BAIXA 'R').
    int item(int nped, const QString& nbook, int qtde, int qtbaixa = 0, double prlista = 50, double prunit = 40,
             const QString& baixa = QStringLiteral("R"))
    {
        // The header's ENV picks the table, so call pedido() first; a number without a header
        // would be taken for a quote.
        const bool filial = scalar(QStringLiteral("select env from ctrped where nped = ?"), {nped}).toString() ==
                            QLatin1String("E");
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, FILIAL, QTDE, QTBAIXA, QTSEP, BAIXA, ENV, PRLISTA, PRUNIT, "
                            "SHORTN) VALUES (?, ?, '001', ?, ?, 0, ?, ?, ?, ?, 'AURORA')")
                 .arg(filial ? QStringLiteral("PEDFIL") : QStringLiteral("ORC")),
             {nped, nbook, qtde, qtbaixa, filial ? QVariant() : QVariant(baixa), true, prlista, prunit});
        // Takes the highest NREG as the row just written, which holds while nothing else inserts
        // into the table in between.
        return scalar(QStringLiteral("select max(nreg) from %1").arg(filial ? QStringLiteral("PEDFIL")
                                                                           : QStringLiteral("ORC")))
            .toInt();
    }
    void estoque(const QString& nbook, int disp, int dp = 0)
    {
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, DP, QTSEP, LOCEST) VALUES (?, '001', ?, ?, 0, "
                            "'A1')"),
             {nbook, disp, dp});
    }
    // "order:quantity" of the queue rows of a product, in row order.
    QString fila(const QString& nbook)
    {
        // Two rows, 2 pieces for order 10 and 2 for order 11, give "10:2 11:2"; a product without
        // rows gives an empty string.
        QStringList r;
        QSqlQuery& q = conn().select(
            QStringLiteral("select nped, qtde from axatped where nbook = ? and filial = '001' order by nped, nreg"),
            {nbook});
        while (q.next())
            r << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        q.finish();
        return r.join(QLatin1Char(' '));
    }
};

} // namespace nvx::shipping::atendimento
