/*
 * Runs the NFP writer over the December documents of the test database and checks what it leaves:
 * records, split files and stops. A test changes rows where it needs to, queues the operator's
 * answers, runs the export and reads the result back as records cut at '|'. The answers must be
 * queued first, because the questions come during the run. confereNFP checks the form of the
 * records; literal lists fix their values and order.
 */
#include "fixturesintegra.h"
#include "leiautesintegra.h"
#include "platform/testing/printto.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/nfpmodelo1.h"
#include "platform/base/utf8.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <gtest/gtest.h>

using nvx::u8;
using namespace nvx::fiscal_export::sintegra;
using namespace nvx::fiscal_export::sintegra::teste;
namespace ui = nvx::ui;

namespace {

const char* const kNfp = "NFP MODELO 1 OU 1-A";

class NfpTest : public FixtureSintegra {
protected:
    bool dezembro() { return gera(kNfp, QDate(2026, 12, 1), QDate(2026, 12, 31)); }
    // The '|' after the type makes the whole first field match, so "20" would not take a record
    // beginning "200|".
    QStringList registros(const char* tipo)
    {
        QStringList l;
        for (const QString& r : linhas(conteudo_))
            if (r.startsWith(QLatin1String(tipo) + '|'))
                l << r;
        return l;
    }
    QByteArray le(const QString& nome)
    {
        // A file that cannot be opened gives a marker text, so it is not mistaken for an empty
        // one.
        QFile f(nome);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    // Another invoice the company issued, with its operation and one item.
    void nota(int nped, int nf, const char* serie, const char* cliforn, const char* tipocf, const char* nbook, int qtde)
    {
        exec("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, NATOP, "
             "CODFISCAL, VLCONTABIL) VALUES (?, ?, ?, 'S', ?, ?, 'NF', '2026-12-20', '2026-12-20', ?, '001', 'VENDA', '5102', 1)",
             {nped, nf, serie, cliforn, tipocf, true});
        exec("INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, OP) VALUES (?, ?, ?, 'S', ?, 'NF', '001', '2')",
             {nped, nf, serie, cliforn});
        // A null nbook leaves the invoice without items. "FF" puts the item in MOVFOR, other
        // parties in MOVCLI, at a price of 1, so the expected total equals qtde.
        if (nbook)
            exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, PRUNIT) VALUES (?, ?, ?, 1)")
                     .arg(QString(tipocf) == "FF" ? "MOVFOR" : "MOVCLI"),
                 {nped, nbook, qtde});
    }
};

TEST_P(NfpTest, DecemberByteForByte)
{
    ui_.answer(ui::Yes);
    ASSERT_TRUE(dezembro()) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(confereNFP(conteudo_), QStringList());
    QFile f(QStringLiteral(NVX_SINTEGRA_DADOS "/nfp_dezembro.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList esperado = QString::fromLatin1(f.readAll()).split('\n');
    esperado.removeAll(QString());
    EXPECT_EQ(linhas(conteudo_), esperado);
    // The question once, no message at the end.
    EXPECT_EQ(ui_.texts(), QStringList(u8("Incluir todas as operações anteriores para os cancelamentos?")));
}

TEST_P(NfpTest, ACancelledNoteAnsweredNoTwiceIsOnlyItsCancellation)
{
    // The first No is for the cancellations as a whole; the writer then asks about invoice 1235
    // alone, and the second No answers that.
    ui_.answer(ui::No);
    ui_.answer(ui::No);
    ASSERT_TRUE(dezembro());
    EXPECT_EQ(ui_.texts(), QStringList({u8("Incluir todas as operações anteriores para os cancelamentos?"),
                                        u8("ATENÇÃO!!! Nota Fiscal: 1235 - Data: 06/12/2026 - Valor:      20,00, encontra-se "
                                           "cancelada!!!"),
                                        "Deseja incluir a operação anterior ao cancelamento neste arquivo?"}));
    EXPECT_EQ(ui_.messages().back().caption, "Aviso: Nota Fiscal cancelada.");
    const QStringList r20 = registros("20");
    ASSERT_EQ(r20.size(), 2);
    EXPECT_TRUE(r20[1].startsWith("20|C|FALHA NA IMPRESSAO|VENDA|1|1235|"));
    // The issue of 1235 is gone with its item and its record 40. What is counted is two records
    // 20, the two items of 1234 and its record 40.
    EXPECT_EQ(registros("90"), QStringList("90|00002|00002|00001|00001|00001"));
    EXPECT_EQ(confereNFP(conteudo_), QStringList());
}

TEST_P(NfpTest, NumbersSeriesAndItemsOfEachInvoice)
{
    // A supplier's CNPJ beginning with zeros stays a CNPJ; a person's CPF has 11 digits.
    nota(20, 900, "0", "F00001", "FF", "000010", 3);
    nota(21, 901, "", "C00002", "CL", nullptr, 0);
    // One number in two series: each invoice with its own item.
    nota(22, 7000, "1", "C00001", "CL", "000010", 1);
    nota(23, 7000, "2", "C00001", "CL", "000011", 2);
    ui_.answer(ui::Yes);
    ASSERT_TRUE(dezembro());
    EXPECT_EQ(confereNFP(conteudo_), QStringList());
    QStringList documentos;
    QString atual;
    // A record 20 opens a document, records 30 add items and record 40 stores it. The cancellation
    // of 1235 has no record 40, so the next record 20 overwrites it and only the issue is listed.
    for (const QString& r : linhas(conteudo_)) {
        const QStringList f = r.split('|');
        if (f[0] == "20")
            atual = f[1] + " " + f[4] + "/" + f[5] + " " + f[12];
        else if (f[0] == "30")
            atual += " " + f[1] + "x" + f[5];
        else if (f[0] == "40") {
            documentos << atual + " soma " + f[5];
        }
    }
    // Invoice 901 has no item and still gets a record 40, of zero. An empty series or "0" is
    // written as "1". The invoices 7000 give 1,00 and 2,00; items matched by number alone would
    // give 3,00 to both.
    EXPECT_EQ(documentos, QStringList({"I 1/1234 11222333000181 000010x0000002,0000 000011x0000001,0000 soma 000000000030,35",
                                       "I 1/1235 11222333000181 000012x0000001,0000 soma 000000000020,00",
                                       "I 1/900 00012345000100 000010x0000003,0000 soma 000000000003,00",
                                       "I 1/901 12345678901 soma 000000000000,00",
                                       "I 1/7000 11222333000181 000010x0000001,0000 soma 000000000001,00",
                                       "I 2/7000 11222333000181 000011x0000002,0000 soma 000000000002,00"}));
}

TEST_P(NfpTest, EveryFileOfASplitRegisterHasItsHeaderAndTrailer)
{
    ui_.answer(ui::Yes);
    nvx::fiscal_export::EstadoExportacao e(conn());
    e.layout = kNfp;
    e.inicio = QDate(2026, 12, 1);
    e.fim = QDate(2026, 12, 31);
    e.filial = "001";
    QSaveFile arquivo(this->arquivo());
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    QTextStream saida(&arquivo);
    // Called directly to pass 400 as the last argument, small enough to spread December over three
    // files. The writer names the files 02 and 03 itself.
    ASSERT_TRUE(NFP_MODELO_1_OU_1A(conn(), e, saida, 400));
    // QSaveFile keeps a temporary name until commit, so the folder is read after it.
    ASSERT_TRUE(arquivo.commit());
    const QStringList nomes{this->arquivo(), this->arquivo() + "02", this->arquivo() + "03"};
    EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files), QStringList({"SAIDA.TXT", "SAIDA.TXT02", "SAIDA.TXT03"}));
    QStringList trailers;
    for (const QString& n : nomes) {
        const QByteArray c = le(n);
        EXPECT_EQ(confereNFP(c), QStringList()) << n.toStdString();
        EXPECT_TRUE(c.startsWith("10|1,00|12345678000190|01/12/2026|31/12/2026\r\n")) << n.toStdString();
        trailers << linhas(c).last();
    }
    // The counts start again in each file: 1234 with two items, then issue and cancellation of
    // 1235 with one, then no document at all.
    EXPECT_EQ(trailers, QStringList({"90|00001|00002|00001|00001|00001", "90|00002|00001|00001|00001|00001",
                                     "90|00000|00000|00000|00000|00000"}));
    EXPECT_EQ(TamanhoArquivo(nomes[2]), le(nomes[2]).size());
    EXPECT_EQ(TamanhoArquivo(this->arquivo() + "04"), -1);
}

TEST_P(NfpTest, AMissingOrIncompletePartyStopsWithoutAFile)
{
    const struct {
        const char* sql;
        const char* mensagem;
    } casos[] = {
        {"DELETE FROM CLIFORN WHERE CODIGO = 'C00001'", "Erro ao processar: Cliente C00001 não encontrado... NF: 1234"},
        {"UPDATE CLIFORN SET CGC = '' WHERE CODIGO = 'C00001'",
         "Cliente: C00001 - LIVRARIA BOA s/ CNPJ/CPF cadastrado.\nConfira o cadastro!!!"},
        {"UPDATE CLIFORN SET ESTADO = '' WHERE CODIGO = 'C00001'",
         "Cliente: C00001 - LIVRARIA BOA s/ UF cadastrada.\nConfira o cadastro!!!"},
    };
    for (const auto& c : casos) {
        // The rollback restores C00001, so the next case meets its own error alone.
        conn().beginTransaction();
        exec(c.sql);
        ui_.clearMessages();
        ui_.answer(ui::Yes);
        EXPECT_FALSE(dezembro());
        EXPECT_EQ(ui_.lastText(), u8(c.mensagem));
        EXPECT_FALSE(QFile::exists(arquivo()));
        conn().rollback();
    }
}

} // namespace

NVX_INSTANTIATE_DB_TEST(NfpTest);
