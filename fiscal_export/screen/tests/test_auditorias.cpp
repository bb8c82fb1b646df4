#include "fiscal_export/screen/auditorias.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

using nvx::u8;
using namespace nvx::fiscal_export;

namespace {

class AuditoriasTest : public nvx::testing::SistemaTest {
protected:
    void nota(int nf, const char* data, int status, const char* tpnf, const char* filial = "01")
    {
        exec("INSERT INTO NFISCAL (NPED, NF, SERIE, TPNF, DTCAD, STATUSNF, FILIAL) VALUES (?, ?, '1', ?, ?, ?, ?)",
             {nf, nf, tpnf, QDate::fromString(data, "yyyy-MM-dd"), status, filial});
    }

    EstadoExportacao periodo(const QString& filial = "01")
    {
        EstadoExportacao e(conn());
        e.inicio = QDate(2026, 11, 1);
        e.fim = QDate(2026, 11, 30);
        e.filial = filial;
        return e;
    }
};

TEST_P(AuditoriasTest, OnlyAuthorisedDocumentsOfThePeriodAndBranchPass)
{
    nota(1, "2026-11-01", 0, "NE");
    nota(2, "2026-11-30", 0, "NE");
    nota(3, "2026-10-31", 1, "NE");
    nota(4, "2026-12-01", 9, "NE");
    nota(5, "2026-11-15", 2, "NE", "02");
    EXPECT_TRUE(AuditaNFNaoAutorizada(conn(), periodo()).podeSeguir);

    // The other branch's document in contingency counts once branches are grouped.
    const ResultadoAuditoria agrupadas = AuditaNFNaoAutorizada(conn(), periodo(""));
    EXPECT_FALSE(agrupadas.podeSeguir);
    EXPECT_EQ(agrupadas.mensagem, u8("Existem Notas em Contingência ou Não Autorizadas neste período.\n"
                                     "Corrigir antes de gerar o relatório."));
    for (int status : {1, 9}) {
        nota(10 + status, "2026-11-20", status, "NE");
        EXPECT_FALSE(AuditaNFNaoAutorizada(conn(), periodo()).podeSeguir) << status;
        exec("DELETE FROM NFISCAL WHERE NF = ?", {10 + status});
    }
}

TEST_P(AuditoriasTest, SatCouponsOfThePeriodSetTheFlagAndAFreshRunStartsWithout)
{
    nota(1, "2026-10-31", 0, "CE");
    nota(2, "2026-11-10", 0, "CE", "02");
    EstadoExportacao e = periodo();
    ChecaSAT(conn(), e);
    EXPECT_FALSE(e.vTemSAT);
    nota(3, "2026-11-30", 0, "CE");
    ChecaSAT(conn(), e);
    EXPECT_TRUE(e.vTemSAT);
    // A new run's state has both coupon flags down until its checks run.
    EXPECT_FALSE(periodo().vTemSAT);
    EXPECT_FALSE(periodo().vTemNVCASH);
}

} // namespace

NVX_INSTANTIATE_DB_TEST(AuditoriasTest);
