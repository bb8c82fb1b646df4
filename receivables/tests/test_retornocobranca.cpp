// The collection agency's return on both engines, from files built by a generator
// of its layout: write-offs of instalments in collection with their cash rows, the
// collection marks, the lines not applied in the message file, the same file
// refused the second time, and a malformed line refusing the whole file.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/db/query.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/retornos/retornocobranca.h"
#include "receivables/tfrmretcobr.h"
#include "receivables/tests/pastaprograma.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;

namespace {

// A payment line "2" and a status line "3" at their positions.
QByteArray pagamento(int nped, int parc, const char* credito, qint64 centavos, qint64 juros)
{
    // Offsets are counted from zero. pagamento(123, 2, "20250310", 10000, 250) puts 00000123 at
    // 32, 02 at 66, the credit date at 82, 00000000010000 at 90 and 00000000250 at 104, amounts in
    // centavos. The last field ends at offset 114, so the line needs at least 115 bytes.
    QByteArray l(120, ' ');
    l[0] = '2';
    // replace keeps the line length only while the new text is exactly as wide as the span.
    // rightJustified pads but does not cut, so a number with more than eight digits would push the
    // later fields out of position.
    l.replace(32, 8, QByteArray::number(nped).rightJustified(8, '0'));
    l.replace(66, 2, QByteArray::number(parc).rightJustified(2, '0'));
    l.replace(74, 8, "20250301");
    l.replace(82, 8, credito);
    l.replace(90, 14, QByteArray::number(centavos).rightJustified(14, '0'));
    l.replace(104, 11, QByteArray::number(juros).rightJustified(11, '0'));
    return l;
}
QByteArray situacao(int nped, int parc, char status)
{
    QByteArray l(70, ' ');
    l[0] = '3';
    // Padded with blanks here, where the payment line uses zeros, so the reader is exercised on
    // both forms of the order number.
    l.replace(29, 8, QByteArray::number(nped).rightJustified(8, ' '));
    l.replace(40, 2, QByteArray::number(parc).rightJustified(2, '0'));
    // The status is at offset 65, so cutting the line to 65 bytes leaves it without one.
    l[65] = status;
    return l;
}
QByteArray arquivo(const QList<QByteArray>& linhas)
{
    QByteArray b = QByteArray("0CABECALHO") + "\r\n";
    for (const QByteArray& l : linhas)
        b += l + "\r\n";
    return b + "9TRAILER\r\n";
}

// The tests seed instalments with parcela, push a file through the real screen with roda, then
// read the outcome back from the tables and the message file.
class RetornoCobrancaTest : public nvx::receivables::testes::TestePastaPrograma {
protected:
    void SetUp() override
    {
        TestePastaPrograma::SetUp();
        // These values come back in the expectations: 01 in the cash rows, CC1 and 237 in the
        // written-off instalment, and the account name on the screen's label.
        core::principal().vNCaixa = QStringLiteral("01");
        exec(QStringLiteral("INSERT INTO CONTA (CODIGO, NOME, NUMBCO) VALUES ('CC1', 'CONTA MOVIMENTO', '237')"));
    }
    // A null QVariant in cobranca leaves the mark unset, a different case from false. The defaults
    // give an open instalment, BAIXA 'N'.
    qint64 parcela(int nped, const char* compl_, double valor, const QVariant& cobranca, const char* baixa = "N",
                   const char* tipo = "C")
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLPGTO, DTPGTO, "
                            "COBRANCA) VALUES (?, '000100', '001', ?, ?, 'BR', ?, 'C', ?, '2025-02-10', ?)"),
             {u8(tipo), nped, u8(compl_), u8(baixa), valor, cobranca});
        // The highest NREG is the row just inserted, as long as nothing else inserts into MOVFIN
        // in between.
        return scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
    }
    QString movfin(qint64 nreg)
    {
        nvx::db::Query q(&conn());
        q.setSql(QStringLiteral("select vlpgto, baixa, dtbaixa, dtpgto, dtbanco, pgcobranca, conta, banco, cobranca from "
                                "movfin where nreg=:n"));
        q.setParam(QStringLiteral("n"), nreg);
        q.open();
        QStringList s;
        for (int i = 0; i < q.fieldCount(); ++i)
            s << (q.field(i).isNull() ? QStringLiteral("-") : q.field(i).asString().trimmed());
        return s.join(QLatin1Char('|'));
    }
    QString caixa()
    {
        nvx::db::Query q(&conn());
        // Ordering by nreg makes the text comparable as a whole and also checks the order in which
        // the rows were written.
        q.setSql(QStringLiteral("select dc, valor, descricao, ndocto, cliforn, caixa, filial, fpg from caixa order by nreg"));
        QStringList s;
        for (q.open(); !q.eof(); q.next()) {
            QStringList l;
            for (int i = 0; i < q.fieldCount(); ++i)
                l << q.field(i).asString().trimmed();
            s << l.join(QLatin1Char('|'));
        }
        return s.join(QLatin1Char('\n'));
    }
    // A snapshot to compare before and after a run: the RETBANCO count, the cash rows in full, and
    // the number of instalments written off or marked. A row that is both counts once.
    QString tudo()
    {
        return QString::number(conta(QStringLiteral("SELECT COUNT(*) FROM RETBANCO"))) + QStringLiteral("\n") + caixa() + QStringLiteral("\n")
               + scalar(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE BAIXA='S' OR COBRANCA=?"), {true}).toString();
    }
    // The file written and run through the screen; the messages shown.
    QStringList roda(const QByteArray& conteudo, const QString& nome = QStringLiteral("ret0310.txt"))
    {
        const QString caminho = pasta_.filePath(QStringLiteral("entrada/") + nome);
        // QFile does not create missing directories, so the folder has to exist before the open.
        QDir(pasta_.path()).mkpath(QStringLiteral("entrada"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        // Closing flushes the buffered bytes, so the screen reads the complete file.
        f.close();
        // Declared before the screen, so it is already in place for every message and outlives the
        // screen.
        ScopedUi ui;
        nvx::receivables::TFrmRetCobr tela;
        tela.show();
        tela.DBConta->setCurrentIndex(tela.DBConta->findText(QStringLiteral("CC1")));
        tela.NomeArq->setText(caminho);
        drv::click(tela, QStringLiteral("BtnOK"));
        EXPECT_EQ(tela.LblConta->text(), QStringLiteral("CONTA MOVIMENTO"));
        return ui.texts();
    }
    QByteArray mensagens(const QString& nome = QStringLiteral("MSG_RET0310.TXT"))
    {
        QFile f(pasta_.filePath(nome));
        // The marker text keeps a missing message file distinct from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
    }
};

// Each order number stands for one outcome, so a single file covers them all and the order of the
// results can be checked too.
TEST_P(RetornoCobrancaTest, BaixasMarcasEMensagens)
{
    const qint64 paga = parcela(123, "2", 100, true);
    const qint64 semJuros = parcela(124, "1", 40, true);
    const qint64 marcada = parcela(125, "3", 30, QVariant());
    const qint64 naoMarcada = parcela(126, "1", 30, QVariant());
    // COMPL "0" is matched although the file names instalment 5 for this order.
    const qint64 unica = parcela(127, "0", 80, true);
    const qint64 foraDeCobranca = parcela(128, "1", 60, false);
    const qint64 jaPaga = parcela(129, "1", 60, true, "S");
    parcela(130, "1", 60, true, "E"); // cancelled: not matched
    const QStringList ui = roda(arquivo({pagamento(123, 2, "20250310", 10000, 250), pagamento(124, 1, "20250310", 4000, 0),
                                         situacao(125, 3, '4'), situacao(126, 1, '1'), pagamento(127, 5, "20250310", 8000, 0),
                                         pagamento(128, 1, "20250310", 6000, 0), pagamento(129, 1, "20250310", 6000, 0),
                                         pagamento(130, 1, "20250310", 6000, 0), "1LINHA DE OUTRO TIPO"}));
    // Titles that could not be applied are reported in the message file, not on the screen.
    EXPECT_TRUE(ui.isEmpty()) << ui.join('|').toStdString();
    // 10000 plus 250 centavos gives 102.50, replacing the original 100.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VLPGTO FROM MOVFIN WHERE NREG=?"), {paga}).toDouble(), 102.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DTBAIXA FROM MOVFIN WHERE NREG=?"), {paga}).toDate(), QDate(2025, 3, 10));
    // The write-off carries the credit date of 10 March, while the payment and bank dates fall on
    // the 11th.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DTPGTO FROM MOVFIN WHERE NREG=?"), {paga}).toDate(), QDate(2025, 3, 11));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DTBANCO FROM MOVFIN WHERE NREG=?"), {paga}).toDate(), QDate(2025, 3, 11));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG=? AND PGCOBRANCA=? AND CONTA='CC1' AND BANCO='237'"),
                    {paga, true}),
              1);
    // Interest gives a debit ahead of a credit for the full 102,5; order 124 has none and gets
    // just the credit. The document number is the order in eight digits and the instalment in two,
    // taken from the file: order 127 shows 05 although its row holds "0".
    EXPECT_EQ(caixa().toStdString(), std::string("D|2,5|Juros/Multa Cobrança Bol 0000012302|0000012302|000100|01|001|BR\n"
                          "C|102,5|Rec Cobrança Bol 0000012302|0000012302|000100|01|001|BR\n"
                          "C|40|Rec Cobrança Bol 0000012401|0000012401|000100|01|001|BR\n"
                          "C|80|Rec Cobrança Bol 0000012705|0000012705|000100|01|001|BR"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BAIXA FROM MOVFIN WHERE NREG=?"), {semJuros}).toString(), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BAIXA FROM MOVFIN WHERE NREG=?"), {unica}).toString(), QStringLiteral("S"));
    // Status 4 sets the collection mark on a row where it was null; status 1, checked next, leaves
    // it null.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG=? AND COBRANCA=?"), {marcada, true}), 1);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT COBRANCA FROM MOVFIN WHERE NREG=?"), {naoMarcada}).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT BAIXA FROM MOVFIN WHERE NREG=?"), {foraDeCobranca}).toString(), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VLPGTO FROM MOVFIN WHERE NREG=?"), {jaPaga}).toDouble(), 60);
    // The title runs straight into the upper-cased file name, and the file is in Windows-1252. The
    // entries follow the order of the lines; the line of type 1 leaves no entry.
    EXPECT_EQ(mensagens(), nvx::toWindows1252(u8("MENSAGENS DO ARQUIVO DE RETORNO DE COBRANÇARET0310.TXT\r\n\r\n"
                                                 "0000012801 - Título não está em cobrança\r\n"
                                                 "0000012901 - Operação não prevista (Verificar): 03\r\n"
                                                 "0000013001 - Título não encontrado\r\n")));
    // The file is recorded once even though some of its lines were not applied.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RETBANCO WHERE CODIGO='SENARC'")), 1);
}

// The same file again, and a malformed line: refused whole, nothing written.
TEST_P(RetornoCobrancaTest, RepetidoOuMalFormadoNadaGrava)
{
    parcela(123, "2", 100, true);
    const QByteArray bom = arquivo({pagamento(123, 2, "20250310", 10000, 250)});
    EXPECT_TRUE(roda(bom).isEmpty());
    const QString depois = tudo();
    // Same bytes under another name: the repeat has to be recognised without relying on the file
    // name.
    const QStringList ui = roda(bom, QStringLiteral("outro_nome.txt"));
    // ASSERT stops the test here, since first() on an empty list is not valid.
    ASSERT_EQ(ui.size(), 1);
    // The text between the two checked ends varies from run to run, so only the start and the end
    // are compared.
    EXPECT_TRUE(ui.first().startsWith(u8("Este arquivo de retorno já foi processado em "))) << ui.first().toStdString();
    EXPECT_TRUE(ui.first().endsWith(QStringLiteral(" por ") + core::principal().vUsuario + QLatin1Char('.')));
    EXPECT_EQ(tudo(), depois);
    parcela(124, "1", 40, true);
    // Taken after the new instalment is added, because its mark already raises the last count from
    // 1 to 2. A write-off of it would therefore show in the cash rows and the RETBANCO count, not
    // in that last number.
    const QString antes = tudo();
    QByteArray curta = pagamento(124, 1, "20250310", 4000, 0);
    // The interest field covers offsets 104 to 114, so 114 bytes lose its last digit.
    curta.truncate(114);
    QByteArray letras = pagamento(124, 1, "20250310", 4000, 0);
    // Offset 95 lies inside the amount, which covers 90 to 103.
    letras[95] = 'X';
    const struct {
        QByteArray linha;
    } casos[] = {{curta}, {letras}, {situacao(124, 1, '4').left(65)}, {pagamento(124, 1, "20251399", 4000, 0)}};
    for (const auto& c : casos) {
        const QStringList erro = roda(arquivo({pagamento(124, 1, "20250310", 4000, 0), c.linha}), QStringLiteral("mal.txt"));
        EXPECT_EQ(erro, QStringList{QStringLiteral("Linha 3: layout diferente do esperado.")}) << c.linha.toStdString();
        EXPECT_EQ(tudo(), antes) << tudo().toStdString();
    }
}

// Two desks running one file at once on the shared server: it is applied once.
TEST_P(RetornoCobrancaTest, DuasEstacoesUmArquivoAplicadoUmaVez)
{
    if (!isPostgres())
        GTEST_SKIP() << "estações simultâneas no servidor compartilhado";
    parcela(123, "2", 100, true);
    nvx::receivables::ContextoCobranca ctx;
    ctx.conteudo = arquivo({pagamento(123, 2, "20250310", 10000, 250)});
    ctx.arquivo = QStringLiteral("ret.txt");
    ctx.conta = QStringLiteral("CC1");
    ctx.usuario = QStringLiteral("TESTE");
    ctx.quando = QDateTime::currentDateTime();
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int) {
        // Each task has its own connection, which must be pointed at this test's schema to see the
        // rows seeded above.
        c.setSchema(schema());
        nvx::receivables::AplicaRetornoCobranca(c, nvx::receivables::LeRetornoCobranca(ctx.conteudo), ctx);
    });
    // An empty text means that task succeeded, so a sum of 1 requires one success and one refusal,
    // whichever comes first.
    EXPECT_EQ(int(erros[0].empty()) + int(erros[1].empty()), 1) << erros[0] << " | " << erros[1];
    // One application writes two rows, the interest debit and the credit; a double one would leave
    // four.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAIXA")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RETBANCO")), 1);
}

// A file of only a header and a trailer writes the message file's title alone.
TEST_P(RetornoCobrancaTest, SoCabecalhoETrailer)
{
    EXPECT_TRUE(roda(arquivo({}), QStringLiteral("vazio.txt")).isEmpty());
    // With no entries the title and its blank line are still written, so the message file exists
    // after every accepted run here.
    EXPECT_EQ(mensagens(QStringLiteral("MSG_VAZIO.TXT")),
              nvx::toWindows1252(u8("MENSAGENS DO ARQUIVO DE RETORNO DE COBRANÇAVAZIO.TXT\r\n\r\n")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAIXA")), 0);
}

} // namespace

// TEST_P bodies do not run until the suite is instantiated with its parameters.
NVX_INSTANTIATE_DB_TEST(RetornoCobrancaTest);
