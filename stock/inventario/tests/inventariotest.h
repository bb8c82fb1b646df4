/*
 * Test fixture that writes stock rows and movements into the database, runs the inventory
 * construction over them and reads back the tables it fills. A test first stocks its products and
 * adds movements, then sets the grouping and exam options if it needs them, calls the build, and
 * last compares the rows read. Everything goes through the one connection of the base fixture, and
 * branch 001 is the default throughout.
 */
#pragma once
#include "stock/inventario/construcaoinventario.h"
#include "stock/recalculo/tests/recalculotest.h"

#include <QSqlQuery>

// Movements written as the postings leave them, the inventory built over them and its
// rows read back.
class InventarioTest : public RecalculoTest {
public:
    // The field order matters: linhaInv fills it by position from its select's columns. The
    // defaulted equality lets a test compare all five quantities at once.
    struct LinhaInv {
        int disp = 0, consig = 0, exame = 0, outs = 0, sdant = 0;
        bool operator==(const LinhaInv&) const = default;
    };

    void SetUp() override
    {
        RecalculoTest::SetUp();
        exec(QStringLiteral("insert into empresa (filial) values ('001')"));
    }
    // A product of the catalog with its stock row in the branch.
    void estocado(const char* nbook, int disp = 0, const char* filial = "001")
    {
        // The catalog row is inserted once per code, so the same product can be stocked in a
        // second branch; the stock row is inserted on every call.
        if (!conta(QStringLiteral("select count(*) from livros where nbook = ?"), {QLatin1String(nbook)}))
            exec(QStringLiteral("insert into livros (nbook, title, author, ano, edition, publisher, prcusto, list, "
                                "moeda, tpprod) values (?, 'TITULO', 'AUTOR', '2020', '2', 'ED1', 0, 100, 'R$', 'L')"),
                 {QLatin1String(nbook)});
        exec(QStringLiteral("insert into estoque (nbook, filial, disp, atualizar) values (?, ?, ?, 'S')"),
             {QLatin1String(nbook), QLatin1String(filial), disp});
    }
    // One invoiced header with one item.
    qint64 mov(const char* tabela, const char* op, const char* es, const char* cliforn, const char* nbook, int qtde,
               int dias = 10, const char* opant = "", qint64 nf = 1, const char* vendedor = "", const char* filial = "001")
    {
        // The number returned by the header ties the item to it, and both take the same branch.
        const qint64 nped = cabecalho(op, es, cliforn, dias, "", QString(), vendedor, nf, filial);
        item(tabela, nped, nbook, qtde, opant, 0, 0, QVariant(), 0, filial);
        return nped;
    }
    nvx::stock::ResultadoInventario constroi(nvx::stock::EspecieInventario especie = nvx::stock::EspecieInventario::Geral,
                                             nvx::stock::TipoRelatorioInventario tipo = nvx::stock::TipoRelatorioInventario::Contabil,
                                             QDate data = QDate())
    {
        // The branch asked for is 001 whatever branches the movements used; an invalid date, the
        // default, becomes hoje_.
        nvx::stock::ParametrosInventario p;
        p.data = data.isValid() ? data : hoje_;
        p.tipo = tipo;
        p.especie = especie;
        p.filial = QStringLiteral("001");
        p.agrupaFiliais = agrupa_;
        p.contaExame = contaExame_;
        nvx::stock::ConstrucaoInventario c(conn(), p);
        return c.executa();
    }
    LinhaInv linhaInv(const char* nbook, const char* tabela = "movest", const char* filial = "001")
    {
        // A product without a row gives all zeros, just like a row of zeros; temLinha tells the
        // two apart.
        LinhaInv l;
        QSqlQuery& q = conn().select(QStringLiteral("select disp, consig, exame, outs, sdant from %1 where nbook = ? "
                                                    "and filial = ?")
                                         .arg(QLatin1String(tabela)),
                                     {QLatin1String(nbook), QLatin1String(filial)});
        if (q.next())
            l = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()};
        q.finish();
        return l;
    }
    // Counts over every branch, unlike linhaInv.
    bool temLinha(const char* nbook, const char* tabela = "movest")
    {
        return conta(QStringLiteral("select count(*) from %1 where nbook = ?").arg(QLatin1String(tabela)),
                     {QLatin1String(nbook)}) > 0;
    }
    // The breakdown rows of a product as "op:party:qty", in order.
    QStringList detalhe(const char* nbook, const char* tabela = "movest_csg")
    {
        QStringList d;
        QSqlQuery& q = conn().select(QStringLiteral("select op, cliforn, qtde, filial from %1 where nbook = ? "
                                                    "order by op, cliforn")
                                         .arg(QLatin1String(tabela)),
                                     {QLatin1String(nbook)});
        while (q.next())
            d << QStringLiteral("%1:%2:%3").arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                                 q.value(2).toString());
        q.finish();
        return d;
    }

    // Both options are read when constroi runs, so set them before it.
    bool agrupa_ = false;
    nvx::stock::ContaExameInventario contaExame_;
};

// GoogleTest finds this by argument-dependent lookup and prints the named quantities when a
// comparison fails.
inline void PrintTo(const InventarioTest::LinhaInv& l, std::ostream* os)
{
    *os << "{disp " << l.disp << ", consig " << l.consig << ", exame " << l.exame << ", outs " << l.outs << ", sdant "
        << l.sdant << "}";
}
