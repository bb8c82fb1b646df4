#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "core/testing/sistematest.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>

namespace nvx::cash::teste {

// More products than one read of the registry by codes takes, over a few publishers
// (one in lower case, one without a supplier row, products without a publisher),
// with a product whose items carry its code in another case, items of a product the
// registry lacks and items without a product code, on headers of every operation and
// both branches: the sums made in the program must give the statements' rows.
class MuitosProdutosTeste : public nvx::testing::SistemaTest {
protected:
    static inline const QDate kInicio{2024, 6, 1};

    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn, fj) values"
                            " ('ED1', 'F', 'Zeta', 'ZT', 'J'), ('ED2', 'F', 'alfa', 'AL', 'J'),"
                            " ('ed3', 'F', 'BETA', 'BT', 'J'), ('C1', 'C', 'ANA', null, 'F'), ('C2', 'C', 'ESCOLA', null, 'J')"));
        exec(QStringLiteral("insert into vendedor (codigo, nome) values ('V1', 'VERA'), ('V2', 'VITOR')"));
        const char* editoras[] = {"ED1", "ED2", "ED3", "ED4", nullptr};
        QVariantList livros, estoque;
        for (int i = 0; i < kProdutos; ++i) {
            const char* ed = editoras[i % 5];
            livros << codigo(i) << (ed ? QVariant(QString::fromLatin1(ed)) : QVariant()) << QStringLiteral("978%1").arg(i)
                   << QStringLiteral("TITULO %1").arg(i % 37) << QStringLiteral("AUTOR %1").arg(i % 11)
                   << (i % 4 ? QStringLiteral("N") : QStringLiteral("P"));
            if (i % 3)
                estoque << codigo(i) << i % 50;
        }
        emLotes(QStringLiteral("insert into livros (nbook, publisher, isbn1, title, author, statcd) values "), 6, livros);
        emLotes(QStringLiteral("insert into estoque (nbook, filial, disp) values "), 2, estoque, QStringLiteral("(?, '001', ?)"));
        exec(QStringLiteral("insert into livros (nbook, publisher, title) values ('00a001', 'ED1', 'MINUSCULA')"));
        exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('99999X', '001', 4)"));
        const char* ops[] = {"2", "I", "L", "N", "4", "0", "2"};
        QVariantList itens;
        for (int n = 1; n <= 240; ++n) {
            exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, vendedor, cgr, dtped, vloutros, vlipi,"
                                " vlfrete) values (?, ?, ?, ?, ?, ?, '', ?, 0.1, 0.2, 0.3)"),
                 {n, ops[n % 7], n % 7 == 5 ? QStringLiteral("2") : QString(), n % 9 ? QStringLiteral("001") : QStringLiteral("002"),
                  n % 2 ? QStringLiteral("C1") : QStringLiteral("C2"), n % 3 ? QStringLiteral("V1") : QStringLiteral("V2"),
                  QDateTime(kInicio.addDays(n % 30), QTime(n % 24, 59))});
            for (int k = 0; k < 12; ++k) {
                const int p = (n * 12 + k) * 7 % kProdutos;
                itens << n << codigo(p) << 1 + (n + k) % 4 << 10 + p % 13 << 8.25 + p % 7;
            }
        }
        emLotes(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit) values "), 5, itens);
        item(1, QStringLiteral("00A001"), 2, 30, 25.5);
        item(2, QStringLiteral("00a001"), 1, 30, 25.5);
        item(3, QStringLiteral("99999X"), 5, 0, 4.1);
        item(8, QVariant(), 1, 5, 5);
    }
    // Rows of `colunas` values each, inserted a hundred at a time.
    void emLotes(const QString& insercao, int colunas, const QVariantList& valores, QString tupla = QString())
    {
        if (tupla.isEmpty())
            tupla = QLatin1Char('(') + QStringList(colunas, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        const int lote = 100 * colunas;
        for (qsizetype i = 0; i < valores.size(); i += lote) {
            const QVariantList v = valores.mid(i, lote);
            exec(insercao + QStringList(v.size() / colunas, tupla).join(QLatin1Char(',')), v);
        }
    }
    static QString codigo(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }
    void item(int nped, const QVariant& nbook, int qtde, double lista, double unit)
    {
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit) values (?, ?, ?, ?, ?)"),
             {nped, nbook, qtde, lista, unit});
    }
    CriteriosVendas periodo() const
    {
        CriteriosVendas c;
        c.inicio = kInicio;
        c.fim = kInicio.addDays(29);
        c.filial = QStringLiteral("001");
        return c;
    }
    // The period with each product criterion, and a person type, on its own.
    std::vector<CriteriosVendas> casos() const
    {
        std::vector<CriteriosVendas> r(4, periodo());
        r[1].editora = QStringLiteral("ED2");
        r[2].promocao = true;
        r[3].pessoa = QLatin1Char('J');
        return r;
    }

    static constexpr int kProdutos = 1300;
};

} // namespace nvx::cash::teste
