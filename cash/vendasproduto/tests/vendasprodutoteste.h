#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "core/testing/sistematest.h"

#include <QDateTime>

namespace nvx::cash::teste {

inline const QDate kDia(2024, 3, 15);

// Two publishers, a product of each, one product missing from the registry, and the
// sales of one day by two salespeople to a natural and a legal person, one of them
// at an event; a sale of another branch and a cancelled one that must not count.
class VendasProdutoTeste : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, fj) values"
                            " ('ED0001', 'F', 'ATICA', 'J'), ('ED0002', 'F', 'BRASILIENSE', 'J'),"
                            " ('C1', 'C', 'ANA', 'F'), ('C2', 'C', 'ESCOLA', 'J')"));
        exec(QStringLiteral("insert into vendedor (codigo, nome) values ('V1', 'VERA'), ('V2', 'VITOR')"));
        exec(QStringLiteral("insert into livros (nbook, publisher, isbn1, title, author, edition, statcd) values"
                            " ('000001', 'ED0001', '978001', 'ZEBRA', 'ALVES', '2', 'P'),"
                            " ('000002', 'ED0001', '978002', 'ABACO', 'XAVIER', '', null),"
                            " ('000003', 'ED0002', '978003', 'MAPA', 'COSTA', '', null)"));
        exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000001', '001', 7), ('000001', '002', 99)"));
        ctr(1, "2", "", "001", "C1", "V1", "", 1.10, 2.20, 3.30);
        ctr(2, "N", "", "001", "C2", "V2", "EV1", 0.05, 0, 0);
        ctr(3, "2", "", "002", "C1", "V1", "", 100, 0, 0);  // another branch
        ctr(4, "0", "4", "001", "C1", "V1", "", 100, 0, 0); // a return's cancellation
        mov(1, "000001", 2, 50, 40);
        mov(1, "000002", 1, 30, 30);
        mov(2, "000001", 1, 50, 45);
        mov(2, "000003", 3, 10, 9);
        mov(2, "999999", 1, 0, 0); // not in the registry, sold without a list price
        mov(3, "000001", 5, 50, 50);
        mov(4, "000001", 5, 50, 50);
    }
    void ctr(int nped, const char* op, const char* bx, const char* filial, const char* cli, const char* vend,
             const char* cgr, double outros, double ipi, double frete)
    {
        exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, vendedor, cgr, dtped, vloutros, vlipi,"
                            " vlfrete) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {nped, op, bx, filial, cli, vend, cgr, QDateTime(kDia, QTime(23, 59)), outros, ipi, frete});
    }
    void mov(int nped, const char* nbook, int qtde, double lista, double unit)
    {
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, filial, op) values (?, ?, ?, ?, ?, '001', '2')"),
             {nped, nbook, qtde, lista, unit});
    }
    CriteriosVendas dia() const
    {
        CriteriosVendas c;
        c.inicio = c.fim = kDia;
        c.filial = QStringLiteral("001");
        return c;
    }
};

} // namespace nvx::cash::teste
