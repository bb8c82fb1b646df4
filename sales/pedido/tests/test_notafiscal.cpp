/*
 * Checks how a fiscal note's number and the authority's answer end up in the rows of one sale. The
 * first test exercises the description suffix alone, without a database. The others share a
 * fixture that builds an order with a header, two cash rows and two receivable rows, over a number
 * series standing at 100. They go through the same sequence: take the next number of the series,
 * write it to the order's rows, then record the answer on the nfiscal row that the writing
 * created. The last step therefore needs the first two to have succeeded.
 */
#include "core/bib/bib_numeronf.h"
#include "lancamentotest.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/notafiscal.h"

#include <gtest/gtest.h>

using namespace nvx::sales;
using nvx::core::principal;
using nvx::testing::ScopedUi;

namespace {

TEST(DescricaoComDocumento, OneSuffixOfTheDocumentWithinSeventyCharacters)
{
    // The suffix " NFE 101" takes 8 characters, so 62 of the 66 letters survive and the result is
    // exactly 70 long. The description gives way, not the number.
    const QString longa = QString(66, QLatin1Char('A'));
    // The document type arrives as "NFe" and is written in capitals. An earlier suffix of the same
    // type is replaced, even when repeated, while one of another type ("NFCE 7") counts as
    // description and stays.
    const struct {
        QString descricao, esperado;
    } casos[] = {
        {QStringLiteral("Venda"), QStringLiteral("Venda NFE 101")},
        {QStringLiteral("Venda NFE 100"), QStringLiteral("Venda NFE 101")},
        {QStringLiteral("Venda NFE 100 NFE 100"), QStringLiteral("Venda NFE 101")},
        {QStringLiteral("Venda NFCE 7"), QStringLiteral("Venda NFCE 7 NFE 101")},
        {longa, longa.left(62) + QStringLiteral(" NFE 101")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DescricaoComDocumento(c.descricao, QStringLiteral("NFe"), QStringLiteral("101")), c.esperado)
            << c.descricao.toStdString();
    // A description already cut to 70 must take a new number without shrinking again: the old
    // suffix comes off, the 62 letters remain, and " NFE 102" fills the same 8 places.
    const QString duas = DescricaoComDocumento(DescricaoComDocumento(longa, QStringLiteral("NFe"), QStringLiteral("101")),
                                               QStringLiteral("NFe"), QStringLiteral("102"));
    EXPECT_EQ(duas.size(), 70);
    EXPECT_TRUE(duas.endsWith(QStringLiteral("A NFE 102")));
}

class NumeroNFTest : public LancamentoTest {
protected:
    void SetUp() override
    {
        LancamentoTest::SetUp();
        principal().NrHDLocal = 111u;
        principal().Dirdados = tempDb().folder();
        // The series holds the last number used, so the first reservation of each test yields 101.
        exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001','NE','1',100,false)"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('C00001', 'C', ?)"),
             {QString::fromUtf8("JOÃO DA CONCEIÇÃO")});
        // With this flag on, only the receivable whose nominal is 'UNICA' is expected to end in
        // "PARCELA UNICA"; the other row, with an empty nominal, shows the plain form.
        exec(QStringLiteral("update base set parc_unica=true"));
        nped_ = CriaCtr(QStringLiteral("2"));
        // GravaNumeroNF takes no order number among its arguments, so the order is made the
        // current one in the shared context. The rows inserted below carry the same number.
        nvx::core::contexto().vNPED = nped_;
        exec(QStringLiteral("insert into ctr (nped, op, cliforn) values (?, '2', 'C00001')"), {nped_});
        // One row of each side: both must receive the number, but only the 'C' row has its
        // description changed.
        exec(QStringLiteral("insert into caixa (nped, dc, descricao) values (?, 'D', 'Venda'), (?, 'C', ?)"),
             {nped_, nped_, QStringLiteral("Dinheiro")});
        exec(QStringLiteral("insert into movfin (nped, descricao, nominal) values (?, 'x', 'UNICA'), (?, 'y', '')"),
             {nped_, nped_});
        item("000001", 1, 10, 10);
        cabecalho("TPNF", QStringLiteral("NE"));
        cabecalho("SERIE", QStringLiteral("1"));
    }
    QString reserva() { return Bib::ReservaNumeroNF(QStringLiteral("NE"), QStringLiteral("1")); }
    // Writes `nf` to the order with status 9 and returns whether it succeeded. On failure `etapa`
    // holds the name of the step that failed, and `mostrar` asks for the message to be shown as
    // well. The header buffer gets the number first, so that it agrees with the argument.
    bool grava(const QString& nf, QString& etapa, bool mostrar = false)
    {
        cabecalho("NF", nf.toInt());
        return GravaNumeroNF(QStringLiteral("2"), QStringLiteral("NE"), nf, QStringLiteral("1"), QStringLiteral("5102"),
                             QStringLiteral("VENDA"), QStringLiteral("/nfe/x.xml"), QStringLiteral("3524CHAVE"),
                             QStringLiteral("SP"), QStringLiteral("F"), QStringLiteral("NFe"), {}, {}, mostrar,
                             QDateTime(QDate(2026, 12, 17), QTime(10, 0)), 9, etapa);
    }
    int numeroSerie() { return conta("select numero from ctrdfe where tpnf='NE' and serie='1'"); }
    // Binds the order number once, so the query must have exactly one placeholder.
    QString texto(const char* sql) { return scalar(QString::fromUtf8(sql), {nped_}).toString(); }
    int nped_ = 0;
};

TEST_P(NumeroNFTest, TheNumberGoesOnTheHeaderCashAndReceivablesAndTheLockIsReleased)
{
    ASSERT_EQ(reserva(), QStringLiteral("101"));
    // Starts with text so that the check below proves a successful call clears it.
    QString etapa = QStringLiteral("x");
    ASSERT_TRUE(grava(QStringLiteral("101"), etapa));
    EXPECT_TRUE(etapa.isEmpty());
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=? and nf=101 and statusnf=9 and xml='3524CHAVE'"
                    " and nossanf=true",
                    {nped_}),
              1);
    EXPECT_EQ(conta("select nf from ctr where nped=?", {nped_}), 101);
    EXPECT_EQ(conta("select count(*) from caixa where nped=? and nf=101 and serie='1' and tpnf='NE'", {nped_}), 2);
    EXPECT_EQ(texto("select descricao from caixa where nped=? and dc='C'"), QStringLiteral("Dinheiro NFE 101"));
    EXPECT_EQ(texto("select descricao from caixa where nped=? and dc='D'"), QStringLiteral("Venda"));
    // The receivable's description is rebuilt, not extended: the 'x' and 'y' of the fixture
    // disappear, and the client's name loses its accents.
    EXPECT_EQ(texto("select descricao from movfin where nped=? and nominal=''"), QStringLiteral("NFE 101 JOAO DA CONCEICAO"));
    EXPECT_EQ(texto("select descricao from movfin where nped=? and nominal='UNICA'"),
              QStringLiteral("NFE 101 JOAO DA CONCEICAO - PARCELA UNICA"));
    EXPECT_FALSE(scalar(QStringLiteral("select imp from ctrdfe where tpnf='NE'")).toBool());
    EXPECT_EQ(numeroSerie(), 101);

    // Issued again: one row, one suffix.
    ASSERT_EQ(reserva(), QStringLiteral("102"));
    ASSERT_TRUE(grava(QStringLiteral("102"), etapa));
    // A second number for the same order updates its nfiscal row instead of adding another.
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=?", {nped_}), 1);
    EXPECT_EQ(texto("select descricao from caixa where nped=? and dc='C'"), QStringLiteral("Dinheiro NFE 102"));
}

TEST_P(NumeroNFTest, AFailureKeepsNothingAndGivesTheNumberBackOnlyWhileItIsOwnAndLast)
{
    ScopedUi ui;
    ASSERT_EQ(reserva(), QStringLiteral("101"));
    // With the table out of reach, the posting fails at the receivables step. The checks
    // afterwards cover the note, header and cash rows, none of which may keep a trace of 101.
    exec(QStringLiteral("alter table movfin rename to movfin_fora"));
    QString etapa;
    EXPECT_FALSE(grava(QStringLiteral("101"), etapa, true));
    exec(QStringLiteral("alter table movfin_fora rename to movfin"));
    EXPECT_EQ(etapa, QString::fromUtf8("Tabela de Movimentação Financeira"));
    EXPECT_EQ(conta("select count(*) from nfiscal"), 0);
    EXPECT_TRUE(scalar(QStringLiteral("select nf from ctr where nped=?"), {nped_}).isNull());
    EXPECT_EQ(texto("select descricao from caixa where nped=? and dc='C'"), QStringLiteral("Dinheiro"));
    // Back at 100, so the next reservation hands out 101 again and leaves no gap in the series.
    EXPECT_EQ(numeroSerie(), 100);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, QString::fromUtf8("Inclusão da Nota Fiscal"));
    EXPECT_TRUE(ui.messages()[0].text.contains(QString::fromUtf8("Tabela de Movimentação Financeira")));

    // The series moved on meanwhile: the number is not ours to give back.
    ASSERT_EQ(reserva(), QStringLiteral("101"));
    // Stands for another note issued in between. Taking the series back to 100 now would hand out
    // 101 and 102 a second time, so it must stay at 102.
    exec(QStringLiteral("update ctrdfe set numero=102 where tpnf='NE'"));
    exec(QStringLiteral("alter table movfin rename to movfin_fora"));
    EXPECT_FALSE(grava(QStringLiteral("101"), etapa));
    exec(QStringLiteral("alter table movfin_fora rename to movfin"));
    EXPECT_EQ(numeroSerie(), 102);
}

TEST_P(NumeroNFTest, TheAuthoritysAnswerSetsTheStatus)
{
    QString etapa;
    reserva();
    ASSERT_TRUE(grava(QStringLiteral("101"), etapa));
    exec(QStringLiteral("update empresa set dirnfe='/nfe/', contingencia=0"));
    // A refusal leaves the status at the 9 written by the posting. The 300 characters of its text
    // are cut to the 255 the row keeps.
    GravaRetornoNFe(QString::number(nped_), QStringLiteral("/nfe/202603/NFE3524.xml"), QStringLiteral("Rejeição"),
                    QString(300, QLatin1Char('R')));
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped_}), 9);
    EXPECT_EQ(texto("select retorno_sefaz from nfiscal where nped=?").size(), 255);
    // An authorisation turns the status to 0 and replaces the stored refusal, this time with the
    // third argument.
    GravaRetornoNFe(QString::number(nped_), QStringLiteral("/nfe/202603/NFE3524.xml"), QStringLiteral("Autorizado o uso"),
                    QStringLiteral("Autorizada"));
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped_}), 0);
    EXPECT_EQ(texto("select retorno_sefaz from nfiscal where nped=?"), QStringLiteral("Autorizado o uso"));
}

// The row keeps the file's name inside its month folder, however the company's
// folder is written and whatever path form the caller hands.
TEST_P(NumeroNFTest, TheFileIsKeptByItsNameInTheMonthFolder)
{
    QString etapa;
    reserva();
    ASSERT_TRUE(grava(QStringLiteral("101"), etapa));
    const QString chave = QStringLiteral("35260311222333000181550010000012341000000017-nfe.xml");
    // Each case gives the configured folder, the path handed over and the name expected in the
    // row. They cover a folder with and without a final slash, backslashes on either side, a
    // relative folder, a folder that itself contains something like a month (201901), a bare file
    // name and an empty path.
    const struct {
        const char* dirnfe;
        QString arquivo;
        QString guardado;
    } casos[] = {
        {"/dados/NFE", QStringLiteral("/dados/NFE/202603/") + chave, chave},
        {"/dados/NFE/", QStringLiteral("/dados/NFE/202603/") + chave, chave},
        {"\\dados\\NFE", QStringLiteral("/dados/NFE/202603/") + chave, chave},
        {"NFE", QStringLiteral("/opt/nvx/NFE/202603/") + chave, chave},
        {"/dados/NFE", QStringLiteral("\\dados\\NFE\\202603\\") + chave, chave},
        {"/arquivo/201901/NFE", QStringLiteral("/arquivo/201901/NFE/202603/") + chave, chave},
        {"/dados/NFE", chave, chave},
        {"/dados/NFE", QString(), QString()},
    };
    // The cases run on the same nfiscal row, each overwriting the last, so the final empty path
    // also shows that a stored name is cleared.
    for (const auto& c : casos) {
        exec(QStringLiteral("update empresa set dirnfe=?"), {QString::fromLatin1(c.dirnfe)});
        GravaRetornoNFe(QString::number(nped_), c.arquivo, QStringLiteral("135260000000001"), QStringLiteral("Autorizada"));
        EXPECT_EQ(texto("select xml from nfiscal where nped=?"), c.guardado) << c.dirnfe << " " << c.arquivo.toStdString();
    }
}

// Parameterised tests run only when instantiated; the plain description test above does not depend
// on this.
NVX_INSTANTIATE_DB_TEST(NumeroNFTest);

} // namespace
