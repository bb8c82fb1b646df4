// The due-date change on both engines: "C&ancelar" keeps the dates, "&OK" writes the
// changed rows only (DTVENCTO, DTPGTO, REM 0, RET 0), a boleto registered at the bank
// is refused, a bad date is refused in the cell, and a title changed at another
// workstation after the read fails the whole save.
#include "core/sistema/principal.h"
#include "platform/db/connection.h"
#include "platform/testing/scriptedui.h"
#include "receivables/alteravencimento.h"
#include "receivables/tests/financeirotest.h"
#include "receivables/tfrmaltvct.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using nvx::testing::ScopedUi;
namespace rcv = nvx::receivables;

namespace {

class AlteraVencimentoTest : public nvx::testing::FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        nvx::core::principal().vFilial = QStringLiteral("001");
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME) VALUES ('C', '000123', 'Ana Livros')"));
        titulo(1, "2025-05-10", "001", "N", false);
        titulo(2, "2025-05-20", "001", "N", false);
        titulo(3, "2025-05-15", "002", "N", false); // another branch
        titulo(4, "2025-05-01", "001", "S", false); // settled
    }
    void titulo(int nreg, const char* venc, const char* filial, const char* baixa, bool remBanco)
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (NREG, TIPO, CLIFORN, FILIAL, FPG, DTPGTO, DTVENCTO, DTLCTO, VLPGTO, BAIXA, REM, RET, "
                            "REM_BANCO, NROBANCO) VALUES (?, 'C', '000123', ?, 'BR', ?, ?, '2025-04-01', 50, ?, 1, 1, ?, ?)"),
             {nreg, QString::fromLatin1(filial), QString::fromLatin1(venc), QString::fromLatin1(venc), QString::fromLatin1(baixa),
              remBanco, QStringLiteral("00077%1").arg(nreg)});
    }
    QString movfin() { return linha("select nreg, dtvencto, dtpgto, rem, ret from movfin order by nreg"); }
};

TEST_P(AlteraVencimentoTest, TelaGravaSoOsAlterados)
{
    const QString antes = movfin();
    ScopedUi ui;
    {
        rcv::TFrmAltVct f;
        f.show();
        f.EdtCF->setText(QStringLiteral("000999"));
        f.BtnFiltrar->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem valores a receber deste cliente"));
        f.EdtCF->setText(QStringLiteral("000123"));
        f.BtnFiltrar->click();
        ASSERT_EQ(f.DBGrid1->rowCount(), 2); // the open titles of the branch, by due date
        EXPECT_EQ(f.DBGrid1->item(0, rcv::TFrmAltVct::ColunaVencto)->text(), QStringLiteral("10/05/2025"));
        f.DBGrid1->item(0, rcv::TFrmAltVct::ColunaVencto)->setText(QStringLiteral("10/06/2025"));
        f.BtnCancelar->click();
    }
    EXPECT_EQ(movfin(), antes);

    rcv::TFrmAltVct f;
    f.show();
    f.EdtCF->setText(QStringLiteral("000123"));
    f.BtnFiltrar->click();
    auto* vencto = f.DBGrid1->item(1, rcv::TFrmAltVct::ColunaVencto);
    vencto->setText(QStringLiteral("31/02/25")); // no such date, two-digit year
    EXPECT_EQ(ui.lastText(), QStringLiteral("Data inválida"));
    EXPECT_EQ(vencto->text(), QStringLiteral("20/05/2025"));
    vencto->setText(QStringLiteral("05/07/2025"));
    f.BtnOK->click();
    EXPECT_EQ(movfin(), QStringLiteral("1|2025-05-10|2025-05-10|1|1\n2|2025-07-05|2025-07-05|0|0\n"
                                       "3|2025-05-15|2025-05-15|1|1\n4|2025-05-01|2025-05-01|1|1"));
}

TEST_P(AlteraVencimentoTest, RecusasNaoGravamNada)
{
    const QString antes = movfin();
    // A boleto registered at the bank.
    exec(QStringLiteral("UPDATE MOVFIN SET REM_BANCO=? WHERE NREG=2"), {true});
    const std::vector<rcv::NovoVencimento> ambos = {{1, d("2025-05-10"), d("2025-06-10"), false, QStringLiteral("000771")},
                                                    {2, d("2025-05-20"), d("2025-06-20"), true, QStringLiteral("000772")}};
    EXPECT_EQ(rcv::GravaNovosVencimentos(conn(), ambos),
              QStringLiteral("O boleto 000772 já está registrado no banco. Altere o vencimento pela Renegociação, que emite novo boleto."));
    EXPECT_EQ(movfin(), antes);

    // Read unregistered, registered since then: the second title fails, the first stays.
    std::vector<rcv::NovoVencimento> lidos = ambos;
    lidos[1].remBanco = false;
    EXPECT_EQ(rcv::GravaNovosVencimentos(conn(), lidos), QStringLiteral("Um dos títulos foi alterado em outra estação. Filtre novamente."));
    EXPECT_EQ(movfin(), antes);

    // Another workstation moves the first title's due date between the read and the save.
    exec(QStringLiteral("UPDATE MOVFIN SET REM_BANCO=? WHERE NREG=2"), {false});
    nvx::db::Connection outra;
    outra.open(tempDb().params());
    outra.exec(QStringLiteral("UPDATE MOVFIN SET DTPGTO=? WHERE NREG=1"), {d("2025-05-11")});
    EXPECT_EQ(rcv::GravaNovosVencimentos(conn(), lidos), QStringLiteral("Um dos títulos foi alterado em outra estação. Filtre novamente."));
    EXPECT_EQ(linha("select dtpgto from movfin where nreg=2"), QStringLiteral("2025-05-20"));
    lidos[0].lido = d("2025-05-11");
    EXPECT_EQ(rcv::GravaNovosVencimentos(conn(), lidos), QString());
    EXPECT_EQ(linha("select nreg, dtpgto, rem from movfin where nreg<3 order by nreg"),
              QStringLiteral("1|2025-06-10|0\n2|2025-06-20|0"));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(AlteraVencimentoTest);
