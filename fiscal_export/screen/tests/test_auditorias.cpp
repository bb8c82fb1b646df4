/*
 * Checks the audits that decide whether an export may go on: unauthorised invoices, SAT and
 * printer coupons, and the product types of the items moved. The tests insert rows just inside and
 * just outside a November 2026 period and branch, run an audit on a fresh state and compare its
 * messages, flags or proposed adjustments. The product-type audit only proposes repairs;
 * `AplicaAjustes` writes them afterwards, held back by the fiscal lock date. Its tests therefore
 * read the item tables both before and after that second step.
 */
#include "fiscal_export/screen/auditorias.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using nvx::u8;
using namespace nvx::fiscal_export;

namespace {

class AuditoriasTest : public nvx::testing::SistemaTest {
protected:
    // `nf` also fills NPED, so the tests give each note a number of its own.
    void nota(int nf, const char* data, int status, const char* tpnf, const char* filial = "01")
    {
        exec("INSERT INTO NFISCAL (NPED, NF, SERIE, TPNF, DTCAD, STATUSNF, FILIAL) VALUES (?, ?, '1', ?, ?, ?, ?)",
             {nf, nf, tpnf, QDate::fromString(data, "yyyy-MM-dd"), status, filial});
    }

    // Each call builds a new state, so no flag or callback set by an earlier run is carried over.
    // An empty `filial` means all branches together.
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
    // Notes 1 and 2 lie on the first and last day with status 0 and pass. Notes 3 and 4 have
    // statuses that would stop the run but fall one day outside the period, and note 5 belongs to
    // branch 02.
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
    // Each status must stop the run by itself, so the note of one round is deleted before the
    // next; otherwise note 11 would also explain the refusal expected for note 19.
    for (int status : {1, 9}) {
        nota(10 + status, "2026-11-20", status, "NE");
        EXPECT_FALSE(AuditaNFNaoAutorizada(conn(), periodo()).podeSeguir) << status;
        exec("DELETE FROM NFISCAL WHERE NF = ?", {10 + status});
    }
}

TEST_P(AuditoriasTest, SatCouponsOfThePeriodSetTheFlagAndAFreshRunStartsWithout)
{
    // Neither coupon may raise the flag: the first is dated the day before the period and the
    // second is of another branch.
    nota(1, "2026-10-31", 0, "CE");
    nota(2, "2026-11-10", 0, "CE", "02");
    EstadoExportacao e = periodo();
    ChecaSAT(conn(), e);
    EXPECT_FALSE(e.vTemSAT);
    // A coupon on the last day counts, and the same state object goes from false to true on the
    // second check.
    nota(3, "2026-11-30", 0, "CE");
    ChecaSAT(conn(), e);
    EXPECT_TRUE(e.vTemSAT);
    // A new run's state has both coupon flags down until its checks run.
    EXPECT_FALSE(periodo().vTemSAT);
    EXPECT_FALSE(periodo().vTemNVCASH);
}

TEST_P(AuditoriasTest, EachPrinterWithCouponsOnADayWithoutItsReductionStopsTheRun)
{
    // ECF-C belongs to branch 02, so it must not be asked for reductions when branch 01 is
    // exported.
    exec("INSERT INTO R01 (FILIAL, NUMERODEFABRICACAO) VALUES ('01', 'ECF-A'), ('01', 'ECF-B'), ('02', 'ECF-C')");
    const char* cupom = "INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, DATA) VALUES ('01', ?, ?, ?)";
    const char* reducao = "INSERT INTO R02 (NFABRICACAO, FILIAL, CRZ, DATA) VALUES (?, '01', ?, ?)";
    // Coupon and reduction are matched by printer and day: ECF-A on the 3rd and ECF-B on the 4th
    // are both covered, so the first check passes.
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
    // Only ECF-B is named. A reduction of ECF-A on the 5th does not cover ECF-B's coupon of that
    // day, and ECF-A is not reported because it has no coupon then.
    EXPECT_EQ(r.mensagens,
              QStringList(u8("Estão faltando Reduções Z do ECF ECF-B para gerar o SPED.\nEntre em contato com o suporte.")));

    // A branch without printers exports no coupon data, whatever the flag said before.
    exec("INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, DATA) VALUES ('03', 9, 'ECF-X', ?)", {QDate(2026, 11, 5)});
    EstadoExportacao outra = periodo("03");
    // The flag is raised by hand to show that the check clears it. The coupon of ECF-X is not
    // enough to raise it again, since branch 03 has no printer in R01.
    outra.vTemNVCASH = true;
    EXPECT_TRUE(ChecaNVCASH(conn(), outra).podeSeguir);
    EXPECT_FALSE(outra.vTemNVCASH);
}

// The product-type audit: items of the period, types used and their completeness.
class TipoProdutoTest : public AuditoriasTest {
protected:
    // The defaults make a type that is complete under both tax regimes tested, so a test can blank
    // one column and know that it alone causes the report.
    void tipo(const char* codigo, const char* nome, const char* csosn = "102", const char* cstnac = "000")
    {
        exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CLASSFISC, CSOSN, CSTNAC, UN, ORIGEM, CSTIPIS, CSTCOFINS, CSTPIS, "
             "CSTIPIE, CSTCOFINSE, CSTPISE) VALUES (?, ?, '49019900', ?, ?, 'UN', 0, '53', '07', '07', '03', '70', '70')",
             {codigo, nome, csosn, cstnac});
    }
    void item(const char* tabela, int nped, const char* data, const char* nbook, const QVariant& tpprod,
              const char* filial = "01", const char* op = "1")
    {
        // The header is inserted with the first item of an `nped`; later items share it, and their
        // date, branch and `op` arguments are then ignored. The time of 15:30 matters: an item of
        // the last day must still fall inside the period, which a comparison with midnight of that
        // day would miss.
        if (conta("SELECT COUNT(*) FROM CTR WHERE NPED = ?", {nped}) == 0)
            exec("INSERT INTO CTR (NPED, DTPED, OP, FILIAL) VALUES (?, ?, ?, ?)",
                 {nped, QDateTime(QDate::fromString(data, "yyyy-MM-dd"), QTime(15, 30)), op, filial});
        // Only the table name is put into the text, because an identifier cannot be bound; the
        // values are.
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, TPPROD, QTDE) VALUES (?, ?, ?, 1)").arg(tabela), {nped, nbook, tpprod});
    }
    QStringList tiposDe(const char* tabela)
    {
        QStringList t;
        // A null type reads as "-" and a blank one as an empty text, so the expected lists can
        // tell the two apart. Ordering by NREG keeps the rows in a fixed order.
        QSqlQuery& q = conn().select(QStringLiteral("SELECT COALESCE(TPPROD, '-') FROM %1 ORDER BY NREG").arg(tabela));
        while (q.next())
            t << q.value(0).toString().trimmed();
        return t;
    }
};

TEST_P(TipoProdutoTest, ItemsWithoutTypeAreRepairedOnlyWhenTheAdjustmentsAreApplied)
{
    tipo("L", "LIVRO");
    exec("INSERT INTO LIVROS (NBOOK, TPPROD) VALUES ('000001', 'L'), ('000002', 'ZZ')");
    // One product appears with a null type, a blank type and a filled one; the first two need the
    // repair and the third must stay as it is.
    item("MOVCLI", 1, "2026-11-10", "000001", QVariant());
    item("MOVCLI", 1, "2026-11-10", "000001", "  ");
    item("MOVCLI", 2, "2026-11-30", "000001", "L");
    // Outside the period, of another branch, or cancelled: neither audited nor repaired.
    item("MOVCLI", 3, "2026-12-01", "000001", QVariant());
    item("MOVCLI", 4, "2026-11-10", "000001", QVariant(), "02");
    // The operation with `op` "0" is the cancelled one.
    item("MOVFOR", 5, "2026-11-10", "000001", QVariant(), "01", "0");
    item("MOVFOR", 6, "2026-11-01", "000001", QVariant());

    QStringList progresso;
    EstadoExportacao e = periodo();
    e.progresso = [&](const QString& texto, int, int, int) { progresso << texto; };
    // The last argument is the company's tax regime; it decides which tax code a type must have.
    ResultadoAuditoria r = AuditaTpProd(conn(), e, 3);
    EXPECT_TRUE(r.podeSeguir) << r.mensagens.join('|').toStdString();
    EXPECT_EQ(progresso, QStringList({"Auditando tipo de Produto: movcli", "Auditando tipo de Produto: movfor",
                                      "Auditando tipo de Produto: movfil"}));
    // Three item rows lack a type but only two adjustments come out: one per product and table, so
    // the two MOVCLI rows share theirs and MOVFOR has its own.
    ASSERT_EQ(r.ajustes.size(), 2);
    EXPECT_EQ(r.ajustes.at(0).texto, u8("000001 > L - Tipo de produto preenchido nos ítens de MOVCLI"));
    // The audit itself changed nothing.
    EXPECT_EQ(tiposDe("MOVCLI"), QStringList({"-", "", "L", "-", "-"}));

    // An invalid date means no lock. The result counts the adjustments applied, not the rows
    // changed: 2 here, although three rows receive their type.
    EXPECT_EQ(AplicaAjustes(conn(), r.ajustes, QDate()), 2);
    EXPECT_EQ(tiposDe("MOVCLI"), QStringList({"L", "L", "L", "-", "-"}));
    EXPECT_EQ(tiposDe("MOVFOR"), QStringList({"-", "L"}));
    // Each applied adjustment leaves one LOGUS row, again not one per item row.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LOGUS WHERE OP = 'AjFiscal' AND NBOOK = '000001'"), 2);
    // A second run finds nothing to repair.
    EXPECT_TRUE(AuditaTpProd(conn(), periodo(), 3).ajustes.isEmpty());

    // An unregistered type and a product without registry stop the run.
    item("MOVFIL", 7, "2026-11-12", "000002", QVariant());
    // The two items fail for different reasons: 000002 is registered with type ZZ, which
    // TIPO_PRODUTO does not have, and 000009 is not in LIVROS at all. Neither has a type to copy,
    // so they give messages instead of adjustments.
    item("MOVFIL", 7, "2026-11-12", "000009", "");
    r = AuditaTpProd(conn(), periodo(), 3);
    EXPECT_FALSE(r.podeSeguir);
    EXPECT_EQ(r.mensagens, QStringList(u8("Ítens sem Tipo de Produto na Movimentação:\n000002 > ZZ - Tipo de produto não "
                                          "cadastrado\n000009 - Produto órfão - sem cadastro\n\nCorrigir antes de gerar o relatório.")));
}

TEST_P(TipoProdutoTest, TheRepairKeepsToDocumentsAfterTheFiscalLock)
{
    tipo("L", "LIVRO");
    exec("INSERT INTO LIVROS (NBOOK, TPPROD) VALUES ('000001', 'L')");
    exec("INSERT INTO EMPRESA (FILIAL, TRAVAFISCAL) VALUES ('01', ?)", {QDate(2026, 11, 15)});
    // The lock day itself is closed: the document of the 15th keeps its empty type and the one of
    // the 16th is repaired.
    item("MOVCLI", 1, "2026-11-15", "000001", QVariant());
    item("MOVCLI", 2, "2026-11-16", "000001", QVariant());
    // The audit takes no lock date. Its single adjustment covers both documents, and the lock
    // narrows it only when it is applied.
    const ResultadoAuditoria r = AuditaTpProd(conn(), periodo(), 3);
    const QDate trava = DataTravaFiscal(conn(), "01");
    EXPECT_EQ(trava, QDate(2026, 11, 15));
    // Every branch together: the latest lock of them all.
    exec("INSERT INTO EMPRESA (FILIAL, TRAVAFISCAL) VALUES ('02', ?), ('03', NULL)", {QDate(2026, 11, 20)});
    EXPECT_EQ(DataTravaFiscal(conn(), ""), QDate(2026, 11, 20));
    // A branch whose lock is null gives an invalid date, which `AplicaAjustes` takes as no lock.
    EXPECT_FALSE(DataTravaFiscal(conn(), "03").isValid());
    // `trava` still holds branch 01's date of the 15th. With the later lock of the 20th the
    // document of the 16th would stay closed too.
    EXPECT_EQ(AplicaAjustes(conn(), r.ajustes, trava), 1);
    EXPECT_EQ(tiposDe("MOVCLI"), QStringList({"-", "L"}));
    // A period wholly behind the lock gets no adjustment at all.
    EstadoExportacao fechado = periodo();
    // The period now ends on the lock day, so no day in it is open.
    fechado.fim = QDate(2026, 11, 15);
    item("MOVCLI", 3, "2026-11-14", "000001", QVariant());
    const ResultadoAuditoria r2 = AuditaTpProd(conn(), fechado, 3);
    // The audit still proposes the repair; it is `AjustesAplicaveis` that leaves it out.
    ASSERT_EQ(r2.ajustes.size(), 1);
    EXPECT_TRUE(AjustesAplicaveis(r2.ajustes, trava).isEmpty());
}

TEST_P(TipoProdutoTest, TheTypesUsedMustBeCompleteForTheCompanysRegime)
{
    tipo("L", "LIVRO");
    tipo("R", "REVISTA", "", "000");   // no CSOSN: complete for CRT 3 only
    tipo("P", "PAPELARIA", "102", ""); // no CSTNAC: complete for CRT 1 only
    // L is made incomplete here but no item uses it yet, so it must not appear in the messages
    // until the last step of the test.
    exec("UPDATE TIPO_PRODUTO SET ORIGEM = NULL WHERE CODIGO = 'L'");
    // These products are not in LIVROS, which does not matter because their items already have a
    // type.
    item("MOVCLI", 1, "2026-11-10", "000001", "R");
    item("MOVFOR", 2, "2026-11-10", "000002", "P");
    item("MOVFIL", 3, "2026-11-10", "000003", "Q");
    // Regime 3 needs the CSTNAC, so P is listed and R passes without its CSOSN. Q is listed
    // because it is not registered.
    const ResultadoAuditoria regimeNormal = AuditaTpProd(conn(), periodo(), 3);
    EXPECT_EQ(regimeNormal.mensagens, QStringList(u8("Tipos de Produto com cadastro incompleto:\nP - PAPELARIA\n"
                                                     "Q - Tipo de produto não cadastrado\nCorrigir antes de gerar o relatório.")));
    // Under regime 1 the roles swap: R lacks the CSOSN it needs, while P passes. The list is
    // ordered by code, so Q now comes before R.
    const ResultadoAuditoria simples = AuditaTpProd(conn(), periodo(), 1);
    EXPECT_EQ(simples.mensagens, QStringList(u8("Tipos de Produto com cadastro incompleto:\nQ - Tipo de produto não cadastrado\n"
                                                "R - REVISTA\nCorrigir antes de gerar o relatório.")));
    // A type of an item outside the period is not looked at; an empty ORIGEM is incomplete.
    exec("DELETE FROM MOVFOR");
    // With P and Q gone from the period only R remains, which is complete under regime 3.
    exec("DELETE FROM MOVFIL");
    item("MOVFIL", 4, "2026-12-02", "000004", "Q");
    EXPECT_TRUE(AuditaTpProd(conn(), periodo(), 3).podeSeguir);
    item("MOVFIL", 5, "2026-11-02", "000005", "L");
    EXPECT_EQ(AuditaTpProd(conn(), periodo(), 3).mensagens,
              QStringList(u8("Tipos de Produto com cadastro incompleto:\nL - LIVRO\nCorrigir antes de gerar o relatório.")));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(AuditoriasTest);
// The derived fixture needs an instantiation of its own; that of `AuditoriasTest` does not run its
// tests.
NVX_INSTANTIATE_DB_TEST(TipoProdutoTest);
