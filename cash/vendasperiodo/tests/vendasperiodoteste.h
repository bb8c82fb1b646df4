#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "core/testing/sistematest.h"

#include <QDateTime>

namespace nvx::cash::teste {

// Sales and returns over the turn of a month, with the cancellation of a return that
// nets it out, a sale of an event and one outside the period.
class VendasPeriodoTeste : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        ctr(1, "2", "", QDate(2024, 3, 30), "09:15", 100);
        ctr(2, "4", "", QDate(2024, 3, 30), "18:00", 30);
        ctr(3, "0", "4", QDate(2024, 3, 31), "10:05", -30); // cancels the return
        ctr(4, "N", "", QDate(2024, 3, 31), "23:59", 50);
        ctr(5, "0", "2", QDate(2024, 3, 31), "09:40", -10); // cancels part of a sale
        ctr(6, "2", "", QDate(2024, 4, 1), "09:00", 20, "EV1");
        ctr(7, "2", "", QDate(2024, 4, 2), "09:00", 999);
    }
    void ctr(int nped, const char* op, const char* bx, const QDate& dia, const char* hora, double valor,
             const char* cgr = "")
    {
        const QTime t = QTime::fromString(QString::fromLatin1(hora), QStringLiteral("hh:mm"));
        exec(QStringLiteral("insert into ctr (nped, op, bx, filial, dtped, hora, vlped, cgr) values (?, ?, ?, '001', ?, ?, ?, ?)"),
             {nped, op, bx, QDateTime(dia, t), hora, valor, cgr});
    }
    static CriteriosVendas periodo()
    {
        CriteriosVendas c;
        c.inicio = QDate(2024, 3, 1);
        c.fim = QDate(2024, 4, 1);
        c.filial = QStringLiteral("001");
        return c;
    }
};

} // namespace nvx::cash::teste
