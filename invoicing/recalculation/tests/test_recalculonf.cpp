// The recalculation of stored invoice totals on both engines: the period run driven
// on the screen (list prices, third-party notes, returns, a null tax and a note
// without header in the error file, the direction chosen), the list run's count
// and ICMS totals, and the taxes of an XML document spread over the note's rows.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "fiscal/nfe_model/tnfe.h"
#include "invoicing/recalculation/recalculonf.h"
#include "invoicing/recalculation/recalculoxml.h"
#include "invoicing/recalculation/tfrmrecalcnf.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace nvx;
using nvx::invoicing::TFrmRecalcNF;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class RecalculoNFTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(TFrmRecalcNF::ArquivoErros());
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, ESTADO) VALUES ('001', 'SP')"));
        exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CSTIPIE, CSTPISE, CSTCOFINSE) VALUES ('L', 'LIVRO', '49', '70', '71')"));
    }
    // A note of order `nped` with its header (same number) unless `semCabecalho`.
    void nota(int nped, int nf, const char* es, bool nossa, const QDate& dia, bool semCabecalho = false,
              const char* tipocf = "CL")
    {
        exec(QStringLiteral("INSERT INTO NFISCAL (NPED, NF, SERIE, TPNF, TIPOCF, ES, CLIFORN, FILIAL, DTEMISSAO, NOSSANF,"
                            " TOTPROD, DESCONTO, BASEICMS, IMPICMS) VALUES (?, ?, '1', 'NE', ?, ?, 'C00001', '001', ?, ?,"
                            " 999, 999, 999, 999)"),
             {nped, nf, QString::fromLatin1(tipocf), QString::fromLatin1(es), dia, nossa});
        if (!semCabecalho)
            exec(QStringLiteral("INSERT INTO CTR (NPED, NF, SERIE, TPNF, CLIFORN, FILIAL, ES, OP) VALUES (?, ?, '1', 'NE',"
                                " 'C00001', '001', ?, '2')"),
                 {nped, nf, QString::fromLatin1(es)});
    }
    void item(int nped, const char* tpprod, double lista, int qtde, double venda, const QVariant& vicms = 1.0,
              const char* tabela = "MOVCLI")
    {
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, TPPROD, PRLISTA, QTDE, VLVENDA, VPIS, VCOFINS, BASEICMS, VICMS,"
                            " BASEICMSST, VST, CFOP) VALUES (?, '000010', ?, ?, ?, ?, 0.5, 0.25, 10, ?, 0, 0, '5102')")
                 .arg(QLatin1String(tabela)),
             {nped, QString::fromLatin1(tpprod), lista, qtde, venda, vicms});
    }
    QString totais(int nped)
    {
        return QStringLiteral("%1/%2/%3/%4")
            .arg(scalar(QStringLiteral("select TOTPROD from NFISCAL where NPED=?"), {nped}).toDouble())
            .arg(scalar(QStringLiteral("select DESCONTO from NFISCAL where NPED=?"), {nped}).toDouble())
            .arg(scalar(QStringLiteral("select BASEICMS from NFISCAL where NPED=?"), {nped}).toDouble())
            .arg(scalar(QStringLiteral("select IMPICMS from NFISCAL where NPED=?"), {nped}).toDouble());
    }
    // The period run on the screen, answering Yes; the messages shown.
    QStringList periodo(const char* inicio, const char* fim, const char* direcao = "TipoESTodas")
    {
        ScopedUi u;
        u.answer(ui::Yes);
        TFrmRecalcNF f;
        f.show();
        drv::setText(f, QStringLiteral("EdtInicio"), QString::fromLatin1(inicio));
        drv::setText(f, QStringLiteral("EdtFim"), QString::fromLatin1(fim));
        drv::child<QRadioButton>(f, QString::fromLatin1(direcao)).setChecked(true);
        drv::click(f, QStringLiteral("BtnOK"));
        if (!u.pending().isEmpty())
            u.message(QString(), QString(), ui::Icon::None, ui::Yes | ui::No); // the unused Yes
        contadores = QStringList{drv::child<QLabel>(f, QStringLiteral("QtRecalc")).text(),
                                 drv::child<QLabel>(f, QStringLiteral("Qtde")).text(),
                                 drv::child<QLabel>(f, QStringLiteral("LblTotal")).text()}
                         .join(QLatin1Char('/'));
        return u.texts();
    }
    QString contadores; // the screen's counters after the last period run: done, gauge, total
};

TEST_P(RecalculoNFTest, PeriodoSomaOsItensDeCadaNota)
{
    const QDate dia(2026, 3, 10);
    nota(1, 101, "S", true, dia);           // own note: type L by list price, others by sale value
    item(1, "L", 10, 2, 15);
    item(1, "X", 10, 1, 7);
    nota(2, 102, "E", false, dia);          // third party: list prices
    item(2, "X", 10, 3, 24);
    nota(3, 103, "S", true, dia);           // a return: negative values summed as positive
    item(3, "X", 10, -1, -9);
    nota(4, 104, "S", true, dia);           // a null tax: the note keeps its totals
    item(4, "X", 10, 1, 9, QVariant());
    nota(5, 105, "S", true, dia, true);     // no header
    nota(6, 106, "S", true, dia.addDays(40)); // outside the period

    const QStringList m = periodo("01/03/26", "31/03/26");
    EXPECT_EQ(m.value(0), u8("Existem 5 notas\rcujos totais serão verificados e corrigidos. Continuar?"));
    EXPECT_EQ(contadores, QStringLiteral("5/5/5"));
    EXPECT_EQ(totais(1), QStringLiteral("27/5/20/2"));
    EXPECT_EQ(totais(2), QStringLiteral("30/6/10/1"));
    EXPECT_EQ(totais(3), QStringLiteral("9/0/10/1"));
    EXPECT_EQ(totais(4), QStringLiteral("999/999/999/999"));
    EXPECT_EQ(totais(5), QStringLiteral("999/999/999/999"));
    EXPECT_EQ(totais(6), QStringLiteral("999/999/999/999"));
    EXPECT_TRUE(m.last().startsWith(u8("Operação concluída. 2 notas não foram recalculadas. Verifique")));
    EXPECT_TRUE(m.last().contains(TFrmRecalcNF::ArquivoErros()));
    QFile erros(TFrmRecalcNF::ArquivoErros());
    ASSERT_TRUE(erros.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(erros.readAll()),
              QStringLiteral("NE 104 1 10/03/26 Cli/Forn C00001\r\nNE 105 1 10/03/26 Cli/Forn C00001\r\n"));
    erros.close();

    // Only the exits, once the null tax is mended: no file stays after a clean run.
    exec(QStringLiteral("update MOVCLI set VICMS=2 where NPED=4"));
    exec(QStringLiteral("delete from NFISCAL where NPED=5"));
    exec(QStringLiteral("update NFISCAL set TOTPROD=999"));
    const QStringList s = periodo("01/03/26", "31/03/26", "TipoESSaidas");
    EXPECT_EQ(s.value(0), u8("Existem 3 notas\rcujos totais serão verificados e corrigidos. Continuar?"));
    EXPECT_EQ(s.last(), u8("Operação concluída. Todas as notas foram recalculadas"));
    EXPECT_EQ(totais(4), QStringLiteral("9/0/10/2"));
    EXPECT_EQ(scalar(QStringLiteral("select TOTPROD from NFISCAL where NPED=2")).toDouble(), 999);
    EXPECT_FALSE(QFile::exists(TFrmRecalcNF::ArquivoErros()));
}

// A note whose rewrite the database refuses keeps its totals and is listed; the
// notes beside it are rewritten.
// The notes are taken by number, but what went wrong is listed in the period's order
// (by date), and the gauge counts the notes done.
TEST_P(RecalculoNFTest, PeriodoListaOsErrosPelaData)
{
    nota(7, 107, "S", true, QDate(2026, 3, 20));
    item(7, "X", 10, 1, 9, QVariant());                 // a null tax
    nota(8, 108, "S", true, QDate(2026, 3, 5), true);   // no header
    nota(9, 109, "S", true, QDate(2026, 3, 12));
    item(9, "X", 10, 1, 9);
    invoicing::FiltroRecalculo f;
    f.inicio = QDate(2026, 3, 1);
    f.fim = QDate(2026, 3, 31);
    f.filial = QStringLiteral("001");
    // Told before each note with its text, and between the steps with no text; never
    // going back, ending at the total.
    std::vector<int> feitos;
    int ultimo = 0;
    const invoicing::ResultadoPeriodo r = invoicing::RecalculaPeriodo(conn(), f, [&](int feito, int total, const QString& nota) {
        EXPECT_GE(feito, ultimo);
        ultimo = feito;
        if (!nota.isEmpty())
            feitos.push_back(feito);
        EXPECT_EQ(total, 3);
    });
    EXPECT_EQ(r.erros, (QStringList{QStringLiteral("NE 108 1 05/03/26 Cli/Forn C00001"),
                                    QStringLiteral("NE 107 1 20/03/26 Cli/Forn C00001")}));
    EXPECT_EQ(r.falhas, 2);
    EXPECT_EQ(feitos, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ultimo, 3);
    EXPECT_EQ(totais(9), QStringLiteral("9/0/10/1"));
    EXPECT_EQ(totais(7), QStringLiteral("999/999/999/999"));
}

// A block's new totals written together land each on its own note (more notes than
// one write takes, each with its own values).
TEST_P(RecalculoNFTest, PeriodoReescreveCadaNotaDoBloco)
{
    for (int n = 1; n <= 60; ++n) {
        nota(n, 100 + n, "S", true, QDate(2026, 3, 1 + n % 28));
        item(n, "X", 10, 1, n);
    }
    invoicing::FiltroRecalculo f;
    f.inicio = QDate(2026, 3, 1);
    f.fim = QDate(2026, 3, 31);
    f.filial = QStringLiteral("001");
    const invoicing::ResultadoPeriodo r = invoicing::RecalculaPeriodo(conn(), f);
    EXPECT_EQ(r.notas, 60);
    EXPECT_EQ(r.falhas, 0);
    for (int n : {1, 27, 50, 51, 60})
        EXPECT_EQ(totais(n), QStringLiteral("%1/0/10/1").arg(n)) << n;
}

// A period of several blocks, with notes of customers and of suppliers mixed in them:
// each note takes its own items' totals, and what went wrong in a later block is
// listed in the period's order.
TEST_P(RecalculoNFTest, PeriodoEmVariosBlocos)
{
    for (int n = 1; n <= 260; ++n) {
        const bool fornecedor = n % 3 == 0;
        nota(n, 100 + n, "S", true, QDate(2026, 3, 28 - n % 28), n == 240, fornecedor ? "FF" : "CL");
        item(n, "X", 10, 1, n, n == 230 ? QVariant() : QVariant(1.0), fornecedor ? "MOVFOR" : "MOVCLI");
    }
    // Without a list price: an item sold by its sale value is summed, one of type L
    // (by its list price) keeps its note from being recalculated.
    exec(QStringLiteral("update MOVCLI set PRLISTA=null where NPED in (245, 250)"));
    exec(QStringLiteral("update MOVCLI set TPPROD='L' where NPED=245"));
    invoicing::FiltroRecalculo f;
    f.inicio = QDate(2026, 3, 1);
    f.fim = QDate(2026, 3, 31);
    f.filial = QStringLiteral("001");
    const invoicing::ResultadoPeriodo r = invoicing::RecalculaPeriodo(conn(), f);
    EXPECT_EQ(r.notas, 260);
    EXPECT_EQ(r.falhas, 3);
    EXPECT_EQ(r.erros, (QStringList{QStringLiteral("NE 345 1 07/03/26 Cli/Forn C00001"),
                                    QStringLiteral("NE 340 1 12/03/26 Cli/Forn C00001"),
                                    QStringLiteral("NE 330 1 22/03/26 Cli/Forn C00001")}));
    for (int n : {1, 3, 99, 100, 101, 150, 201, 229, 231, 250, 255, 260})
        EXPECT_EQ(totais(n), QStringLiteral("%1/0/10/1").arg(n)) << n;
    for (int n : {230, 240, 245})
        EXPECT_EQ(totais(n), QStringLiteral("999/999/999/999")) << n;
}

TEST_P(RecalculoNFTest, PeriodoComReescritaRecusada)
{
    const QDate dia(2026, 3, 10);
    for (int n = 1; n <= 3; ++n) {
        nota(n, 100 + n, "S", true, dia.addDays(n));
        item(n, "L", 10, 1, 9);
    }
    if (isPostgres()) {
        exec(QStringLiteral("create or replace function nfiscal_recusa() returns trigger as $$ begin if new.nped = 2 then"
                            " raise exception 'recusada'; end if; return new; end $$ language plpgsql"));
        exec(QStringLiteral("create trigger nfiscal_recusa before update on nfiscal for each row execute function"
                            " nfiscal_recusa()"));
    } else {
        exec(QStringLiteral("create trigger nfiscal_recusa before update on nfiscal when new.nped = 2 begin"
                            " select raise(abort, 'recusada'); end"));
    }
    const QStringList m = periodo("01/03/26", "31/03/26");
    exec(QStringLiteral("drop trigger nfiscal_recusa") + (isPostgres() ? QStringLiteral(" on nfiscal") : QString()));
    EXPECT_TRUE(m.last().startsWith(u8("Operação concluída. 1 notas não foram recalculadas. Verifique")));
    EXPECT_EQ(totais(1), QStringLiteral("10/1/10/1"));
    EXPECT_EQ(totais(2), QStringLiteral("999/999/999/999"));
    EXPECT_EQ(totais(3), QStringLiteral("10/1/10/1"));
}

// A posting that changes a note's items on another workstation while the period is
// being recalculated: it is let in once the items are read, and given a second to get
// through. Whichever of the two writes last, the note's stored totals are those of
// its items once both are over.
TEST_P(RecalculoNFTest, PeriodoEUmLancamentoAoMesmoTempo)
{
    const QDate dia(2026, 3, 10);
    for (int n = 1; n <= 3; ++n) {
        nota(n, 100 + n, "S", true, dia);
        item(n, "L", 10, 1, 9);
    }
    std::atomic<bool> liberado{false}, lancado{false};
    int notas = 0;
    const std::vector<std::string> erros = aoMesmoTempo(2, [&](db::Connection& c, int estacao) {
        if (estacao == 0) {
            invoicing::FiltroRecalculo f;
            f.inicio = QDate(2026, 3, 1);
            f.fim = QDate(2026, 3, 31);
            f.filial = QStringLiteral("001");
            notas = invoicing::RecalculaPeriodo(c, f, [&](int feito, int, const QString& nota) {
                        if (feito != 0 || nota.isEmpty())
                            return; // only before the first note, once the items are read
                        liberado = true;
                        QElapsedTimer espera;
                        espera.start();
                        while (!lancado && espera.elapsed() < 1000)
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }).notas;
            return;
        }
        while (!liberado)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The posting: the header, the item's quantity and the note's totals from it.
        db::Transaction t(c);
        c.exec(QStringLiteral("update CTR set OP='2' where NPED=2"));
        c.exec(QStringLiteral("update MOVCLI set QTDE=3 where NPED=2"));
        c.exec(QStringLiteral("update NFISCAL set TOTPROD=30, DESCONTO=21, BASEICMS=10, IMPICMS=1 where NPED=2"));
        t.commit();
        lancado = true;
    });
    EXPECT_EQ(erros, std::vector<std::string>(2));
    EXPECT_EQ(notas, 3);
    EXPECT_EQ(totais(1), QStringLiteral("10/1/10/1"));
    EXPECT_EQ(totais(2), QStringLiteral("30/21/10/1"));
}

TEST_P(RecalculoNFTest, PeriodoRecusas)
{
    EXPECT_EQ(periodo("31/03/26", "01/03/26").value(0), u8("Período inválido"));
    EXPECT_EQ(periodo("01/03/26", "31/03/26").value(0), u8("Não existem notas emitidas neste período"));
    EXPECT_FALSE(QFile::exists(TFrmRecalcNF::ArquivoErros()));
    EXPECT_EQ(periodo("41/03/26", "31/03/26").value(0), u8("Data inválida !!!"));
}

// The list: its question counts the non-blank lines; each listed note's headers and
// the note take the ICMS sums of their items; other lines are passed over.
TEST_P(RecalculoNFTest, ListaRecalculaOICMS)
{
    const QDate dia(2026, 3, 10);
    nota(1, 101, "S", true, dia);
    item(1, "L", 10, 2, 15, 3.0);
    item(1, "L", 10, 1, 9, 4.0);
    nota(2, 102, "S", true, dia);
    item(2, "L", 10, 1, 9, 5.0);
    QTemporaryDir pasta;
    const QString lista = pasta.filePath(QStringLiteral("notas.txt"));
    ASSERT_TRUE(drv::gravaArquivo(lista, QByteArray("1\r\n\r\nXYZ\r\n 2 \r\n")));
    ScopedUi u;
    TFrmRecalcNF f;
    f.show();
    u.answerFile(lista);
    drv::click(f, QStringLiteral("BtnArqXML"));
    EXPECT_EQ(f.Modo, QStringLiteral("TXT"));
    u.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(u.texts().value(0), u8("Serão recalculadas 3 notas. Continuar?"));
    EXPECT_EQ(u.lastText(), u8("Notas fiscais recalculadas"));
    EXPECT_EQ(totais(1), QStringLiteral("999/999/20/7"));
    EXPECT_EQ(totais(2), QStringLiteral("999/999/10/5"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select VLICMS from CTR where NPED=1")).toDouble(), 7);

    // A file neither XML nor TXT.
    u.answerFile(pasta.filePath(QStringLiteral("notas.pdf")));
    drv::click(f, QStringLiteral("BtnArqXML"));
    EXPECT_EQ(u.lastText(), u8("Selecione um arquivo XML ou TXT"));
}

// An XML item of 10 spread over rows of 4 and 6; the next item starts on the next
// row; an item beyond the rows changes nothing; the totals come from the document.
TEST_P(RecalculoNFTest, XMLRateiaOsItensPelasLinhas)
{
    nota(1, 101, "E", false, QDate(2026, 3, 10), false, "FF");
    for (int q : {4, 6, 2})
        exec(QStringLiteral("INSERT INTO MOVFOR (NPED, NBOOK, TPPROD, QTDE) VALUES (1, '000010', 'L', ?)"), {q});
    nfe::TNFe d;
    d.Emit.CRT = nfe::crtRegimeNormal;
    const auto novo = [&d](double q, double vbc, double vicms, double vbcst) {
        auto& i = d.Det.New();
        i.Prod.qCom = Currency::fromDouble(q);
        i.Imposto.ICMS.vBC = Currency::fromDouble(vbc);
        i.Imposto.ICMS.pICMS = Currency::fromDouble(18);
        i.Imposto.ICMS.vICMS = Currency::fromDouble(vicms);
        i.Imposto.ICMS.vBCST = Currency::fromDouble(vbcst);
        i.Imposto.ICMS.vICMSST = Currency::fromDouble(vbcst / 10);
        i.Imposto.PIS.vPIS = Currency::fromDouble(1);
    };
    novo(10, 100, 18, 0);
    novo(2, 0, 0, 50);   // vBC + vIPI of 0: MVA 0
    novo(5, 7, 7, 0);    // no row left
    d.Total.ICMSTot.vBC = Currency::fromDouble(100);
    d.Total.ICMSTot.vNF = Currency::fromDouble(321);
    invoicing::AplicaXMLNaNota(conn(), d, 1);
    db::Query q(&conn());
    q.setSql(QStringLiteral("select BASEICMS, VICMS, VPIS, CSTIPI, CSTPIS, BASEICMSST, MVA from MOVFOR order by NREG"));
    q.open();
    QStringList linhas;
    for (q.first(); !q.eof(); q.next())
        linhas << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                      .arg(q.field(0).asFloat())
                      .arg(q.field(1).asFloat())
                      .arg(q.field(2).asFloat())
                      .arg(q.field(3).asString(), q.field(4).asString())
                      .arg(q.field(5).asFloat())
                      .arg(q.field(6).asFloat());
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("40 7.2 0.4 49 70 0 0"), QStringLiteral("60 10.8 0.6 49 70 0 0"),
                                   QStringLiteral("0 0 1 49 70 50 0")}));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select VLCONTABIL from NFISCAL where NPED=1")).toDouble(), 321);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select VLPED from CTR where NPED=1")).toDouble(), 321);

    // A write that fails part-way keeps the note as it was.
    d.Total.ICMSTot.vNF = Currency::fromDouble(5);
    exec(QStringLiteral("alter table NFISCAL rename to NFISCAL_FORA"));
    EXPECT_THROW(invoicing::AplicaXMLNaNota(conn(), d, 1), std::exception);
    exec(QStringLiteral("alter table NFISCAL_FORA rename to NFISCAL"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select VLPED from CTR where NPED=1")).toDouble(), 321);

    // A file that is no NF-e is refused before any note is looked for.
    QTemporaryDir pasta;
    const QString xml = pasta.filePath(QStringLiteral("nota.xml"));
    ASSERT_TRUE(drv::gravaArquivo(xml, QByteArray("<nada/>")));
    invoicing::NotaEncontradaXML n;
    EXPECT_TRUE(invoicing::ProcuraNotaDoXML(conn(), xml, n).startsWith(u8("Arquivo XML Inválido")));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(RecalculoNFTest);
