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
    EXPECT_EQ(agrupadas.mensagens, QStringList(u8("Existem Notas em Contingência ou Não Autorizadas neste período.\n"
                                     "Corrigir antes de gerar o relatório.")));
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

TEST_P(AuditoriasTest, EachPrinterWithCouponsOnADayWithoutItsReductionStopsTheRun)
{
    exec("INSERT INTO R01 (FILIAL, NUMERODEFABRICACAO) VALUES ('01', 'ECF-A'), ('01', 'ECF-B'), ('02', 'ECF-C')");
    const char* cupom = "INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, DATA) VALUES ('01', ?, ?, ?)";
    const char* reducao = "INSERT INTO R02 (NFABRICACAO, FILIAL, CRZ, DATA) VALUES (?, '01', ?, ?)";
    exec(cupom, {1, "ECF-A", QDate(2026, 11, 3)});
    exec(reducao, {"ECF-A", 1, QDate(2026, 11, 3)});
    exec(cupom, {2, "ECF-B", QDate(2026, 11, 4)});
    exec(reducao, {"ECF-B", 1, QDate(2026, 11, 4)});
    // Outside the period: no reduction needed.
    exec(cupom, {3, "ECF-B", QDate(2026, 12, 1)});
    EstadoExportacao e = periodo();
    EXPECT_TRUE(ChecaNVCASH(conn(), e).podeSeguir);
    EXPECT_TRUE(e.vTemNVCASH);

    // ECF-B's reduction of the 5th is missing; ECF-A's is of another printer's day.
    exec(cupom, {4, "ECF-B", QDate(2026, 11, 5)});
    exec(reducao, {"ECF-A", 2, QDate(2026, 11, 5)});
    const ResultadoAuditoria r = ChecaNVCASH(conn(), e);
    EXPECT_FALSE(r.podeSeguir);
    EXPECT_EQ(r.mensagens,
              QStringList(u8("Estão faltando Reduções Z do ECF ECF-B para gerar o SPED.\nEntre em contato com o suporte.")));

    // A branch without printers exports no coupon data, whatever the flag said before.
    exec("INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, DATA) VALUES ('03', 9, 'ECF-X', ?)", {QDate(2026, 11, 5)});
    EstadoExportacao outra = periodo("03");
    outra.vTemNVCASH = true;
    EXPECT_TRUE(ChecaNVCASH(conn(), outra).podeSeguir);
    EXPECT_FALSE(outra.vTemNVCASH);
}

} // namespace

NVX_INSTANTIATE_DB_TEST(AuditoriasTest);
