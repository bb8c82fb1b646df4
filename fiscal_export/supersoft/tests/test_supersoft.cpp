#include "../../alterdata/tests/fixturecontabil.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "platform/base/installsettings.h"
#include "fiscal_export/supersoft/spedsupersoft.h"
#include "platform/testing/printto.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <tuple>

using namespace nvx::fiscal_export;
using namespace nvx::fiscal_export::supersoft;
using namespace nvx::fiscal_export::contabil::teste;

namespace {

// The SUPERSOFT layouts as their published tables give them, typed apart from the
// writer: the field count and, by field number, the money (M), date (D), document
// (P: punctuated CPF/CNPJ or empty) and constant fields.
struct Leiaute {
    int campos;
    QList<int> dinheiro, datas, documentos;
    QMap<int, QString> constantes;
};

const QMap<QString, Leiaute>& leiautes()
{
    static const QMap<QString, Leiaute> l = {
        {"ENTRADAS",
         {95,
          {13, 14, 15, 16, 17, 18, 20, 21, 22, 42, 43, 44, 51, 52, 53, 61, 62, 63, 64},
          {10, 11},
          {3, 4},
          {{8, "000"}, {9, "0"}, {12, "NFE"}, {19, "0"}, {23, "0"}, {24, "0"}, {25, "0"}, {32, "N"}, {34, "0"}, {37, "N"},
           {45, "0"}, {49, "N"}, {54, "0"}, {55, "0"}, {56, "0"}, {57, "0"}, {60, "0"}, {65, "0"}, {66, "0"}, {67, "S"},
           {72, "0"}, {88, "N"}}}},
        {"ITENS_ENTRADA", {38, {13, 14, 15, 16, 17, 22, 23, 24, 25, 26, 27, 28, 37, 38}, {10}, {3, 4}, {{8, "000"}}}},
        {"FORNEC", {34, {}, {14}, {19}, {{18, "N"}, {30, "2"}, {32, "1058"}, {33, "A"}, {34, "0"}}}},
        {"PRODUTOS", {14, {6}, {9}, {}, {}}},
        {"SAIDAS",
         {95,
          {15, 16, 17, 18, 19, 20, 22, 23, 24, 47, 48, 49, 54, 55, 56, 64, 65, 66, 67},
          {12},
          {10, 11},
          {{7, "000"}, {9, "0"}, {13, "NFE"}, {21, "0"}, {25, "0"}, {26, "0"}, {27, "0"}, {34, "N"}, {35, "0"}, {36, "0"},
           {39, "N"}, {50, "0"}, {57, "0"}, {60, "0"}, {61, "0"}, {62, "0"}, {63, "0"}, {68, "0"}, {69, "0"}}}},
        {"CLIENTES", {57, {}, {13}, {28}, {{27, "N"}, {29, "0"}, {47, "S"}, {57, "1058"}}}},
        {"CLIENTESPJ", {12, {}, {}, {1}, {{6, "N"}, {7, "N"}, {8, "N"}, {10, "N"}, {11, "N"}}}},
        {"CLIENTESPF", {18, {}, {5}, {1}, {}}},
    };
    return l;
}

// The fields of a line, numbered from 1; empty when the line is not "|"-delimited.
QStringList campos(const QString& linha)
{
    if (!linha.startsWith('|') || !linha.endsWith('|') || linha.size() < 2)
        return {};
    QStringList c = linha.mid(1, linha.size() - 2).split('|');
    c.prepend(QString());
    return c;
}

QStringList confere(const QString& arquivo, const QStringList& linhas)
{
    static const QRegularExpression dinheiro("^-?[0-9]+,[0-9]{2}$"), data("^([0-3][0-9]/[01][0-9]/[0-9]{4})?$"),
        documento("^([0-9]{3}\\.[0-9]{3}\\.[0-9]{3}-[0-9]{2}|[0-9]{2}\\.[0-9]{3}\\.[0-9]{3}/[0-9]{4}-[0-9]{2})?$");
    const Leiaute& l = leiautes()[arquivo];
    QStringList problemas;
    for (const QString& linha : linhas) {
        const QStringList c = campos(linha);
        if (c.size() - 1 != l.campos) {
            problemas << arquivo + QStringLiteral(": %1 campos").arg(c.size() - 1);
            continue;
        }
        for (int i : l.dinheiro)
            if (!dinheiro.match(c[i]).hasMatch())
                problemas << arquivo + QStringLiteral(" campo %1: '%2'").arg(i).arg(c[i]);
        for (int i : l.datas)
            if (!data.match(c[i]).hasMatch())
                problemas << arquivo + QStringLiteral(" campo %1: '%2'").arg(i).arg(c[i]);
        for (int i : l.documentos)
            if (!documento.match(c[i]).hasMatch())
                problemas << arquivo + QStringLiteral(" campo %1: '%2'").arg(i).arg(c[i]);
        for (auto k = l.constantes.begin(); k != l.constantes.end(); ++k)
            if (c[k.key()] != k.value())
                problemas << arquivo + QStringLiteral(" campo %1: '%2'").arg(k.key()).arg(c[k.key()]);
    }
    return problemas;
}

class SupersoftTest : public FixtureContabil {
protected:
    ResultadoArquivo gera(const QDate& fim = QDate(2026, 12, 31))
    {
        EstadoExportacao e(conn());
        preparaEstado(e);
        e.fim = fim;
        e.layout = "SUPERSOFT";
        e.pastaSupersoft = pasta_.path();
        return SPED_SUPERSOFT(conn(), e);
    }
    // The lines of one of the eight files, by its prefix ("ENTRADAS").
    QStringList linhas(const QString& prefixo)
    {
        QFile f(pasta_.filePath(prefixo + "1226.TXT"));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("sem arquivo")};
        const QByteArray b = f.readAll();
        QStringList l = QString::fromLatin1(b).split("\r\n");
        l.removeLast();
        return l;
    }
    // The lines whose field `n` is `valor`.
    QList<QStringList> com(const QString& prefixo, int n, const QString& valor)
    {
        QList<QStringList> r;
        for (const QString& l : linhas(prefixo))
            if (campos(l).value(n) == valor)
                r << campos(l);
        return r;
    }
    QByteArray tudo()
    {
        QByteArray b;
        for (const QString& n : NomesArquivosSupersoft(QDate(2026, 12, 31))) {
            QFile f(pasta_.filePath(n));
            b += n.toLatin1() + (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
        }
        return b;
    }
};

TEST_P(SupersoftTest, TheMonthsEightFilesFollowTheirLayouts)
{
    exec("UPDATE CLIFORN SET DTNASC = '1980-02-01' WHERE CODIGO = 'C00001'");
    const ResultadoArquivo r = gera();
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(r.mensagem, "Arquivos SUPERSOFT gerados em " + QDir::toNativeSeparators(pasta_.path())
                              + "\n\nTipo de Produto P PAPELARIA faltando valor ICMS\nCorrigir e gerar arquivo novamente");
    for (const QString& a : leiautes().keys())
        EXPECT_EQ(confere(a, linhas(a)), QStringList()) << a.toStdString();

    // One supplier line for three invoices of one supplier; the voided number's
    // customer passes through the party step of both books.
    QStringList fornecedores;
    for (const QString& l : linhas("FORNEC"))
        fornecedores << campos(l)[1];
    EXPECT_EQ(fornecedores, QStringList({"11.222.333/0001-81", "", "22.333.444/0001-05"}));

    // An entry in two CFOPs: two book lines, items numbered within each; the book of
    // 2 x 50,00 bought at 40,00 gives 20,00 and 100,00; IPI goes to the separate amount.
    const QList<QStringList> itens = com("ITENS_ENTRADA", 2, "000555");
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0][7] + itens[0][9] + "|" + itens[0][22] + "|" + itens[0][26], "1.1021|20,00|100,00");
    EXPECT_EQ(itens[1][7] + itens[1][9], "1.4031");
    const QList<QStringList> livro = com("ENTRADAS", 2, "000555");
    ASSERT_EQ(livro.size(), 2);
    EXPECT_EQ(livro[0][13] + "|" + livro[0][17] + "|" + livro[0][18] + "|" + livro[0][20] + "|" + livro[0][21],
              "1314,50|80,00|1234,50|0,00|0,00");
    EXPECT_EQ(livro[0][3] + "|" + livro[0][4] + "|" + livro[0][5] + "|" + livro[0][29] + "|" + livro[0][46] + "|" + livro[0][58],
              "11.222.333/0001-81||01|S|T|2");
    EXPECT_EQ(livro[1][13] + "|" + livro[1][18] + "|" + livro[1][40], "23,00|3,00|T");
    // A one-item entry written by hand from the table, field by field.
    QStringList entrada = {"42", "000556", "11.222.333/0001-81", "", "55", "1", "1102", "000", "0", "10/12/2026",
                           "10/12/2026", "NFE", "30,00", "0,00", "0,00", "0,00", "30,00", "0,00", "0", "0,00", "0,00",
                           "30,00", "0", "0", "0", "", "", "", "S", "", "", "N", "SP", "0", "", "", "N", "", "", "", "",
                           "0,00", "0,00", "0,00", "0", "T", "", "", "N", "", "0,00", "0,00", "0,00", "0", "0", "0", "0",
                           "1", "", "0", "0,00", "0,00", "0,00", "0,00", "0", "0", "S", "", "", "", "", "0"};
    entrada << QStringList(14, "") << "" << "N" << "" << "" << "00" << QStringList(4, "");
    EXPECT_EQ(linhas("ENTRADAS").value(2), "|" + entrada.join('|') + "|");
    // A supplier that pays no ICMS: no ST summed, no indicator.
    const QList<QStringList> isento = com("ENTRADAS", 2, "000900");
    ASSERT_EQ(isento.size(), 1);
    EXPECT_EQ(isento[0][13] + "|" + isento[0][29] + "|" + isento[0][40] + "|" + isento[0][33], "10,00|N||PE");

    // Every item's product once per ISBN, a "|" of the title as a blank.
    QStringList produtos;
    for (const QString& l : linhas("PRODUTOS"))
        produtos << campos(l)[2] + " " + campos(l)[3] + " " + campos(l)[6];
    EXPECT_EQ(produtos, QStringList({"9788522005239 O PEQUENO PRINCIPE 0,00", "7891234567895 CADERNO   96 FOLHAS 0,00",
                                     "9788535902775 DOM CASMURRO 0,00", "9788535902782 MEMORIAS POSTUMAS 0,00"}));

    // The exit book takes the NFC-e (model 65) beside the NF-e; under 5405 the value
    // is the separate amount.
    const QList<QStringList> nfce = com("SAIDAS", 2, "000077");
    ASSERT_EQ(nfce.size(), 1);
    EXPECT_EQ(nfce[0][4] + "|" + nfce[0][6] + "|" + nfce[0][10] + "|" + nfce[0][15] + "|" + nfce[0][20] + "|" + nfce[0][14],
              "65|5405|123.456.789-09|100,00|100,00|PE");
    // A CPF customer's complement is PF; the foreign party's is PJ with 14 zeros.
    EXPECT_EQ(linhas("CLIENTESPF"), QStringList("|123.456.789-09||||01/02/1980||" + QString(12, '|')));
    EXPECT_EQ(linhas("CLIENTESPJ"), QStringList("|00.000.000/0000-00|||||N|N|N||N|N||"));
    EXPECT_EQ(com("CLIENTES", 28, "00.000.000/0000-00").size(), 1);

    // Another workstation's number and date settings write the same bytes.
    const QByteArray brasil = tudo();
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(gera().gravado);
    QLocale::setDefault(antes);
    EXPECT_EQ(tudo(), brasil);
}

TEST_P(SupersoftTest, AFailureLeavesTheEarlierFilesAsTheyWere)
{
    const QStringList nomes = NomesArquivosSupersoft(QDate(2026, 12, 31));
    EXPECT_EQ(nomes.first(), "ENTRADAS1226.TXT");
    for (const QString& n : nomes) {
        if (n.startsWith("PRODUTOS")) {
            QDir(pasta_.path()).mkdir(n);
            continue;
        }
        QFile f(pasta_.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANTERIOR\r\n");
    }
    const ResultadoArquivo r = gera();
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(r.mensagem, "Ocorreu um erro na criação do arquivo de Produtos. Verifique.");
    for (const QString& n : nomes) {
        QFile f(pasta_.filePath(n));
        if (!n.startsWith("PRODUTOS") && f.open(QIODevice::ReadOnly))
            EXPECT_EQ(f.readAll(), "ANTERIOR\r\n") << n.toStdString();
    }
    EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files).size(), 7);

    // A party missing from the registry is found before anything is written.
    exec("DELETE FROM CLIFORN WHERE CODIGO = 'F00002'");
    QDir(pasta_.path()).rmdir("PRODUTOS1226.TXT");
    EXPECT_EQ(gera().mensagem, "NF 000900 série 1: cliente/fornecedor F00002 não cadastrado.");
    QFile f(pasta_.filePath("ENTRADAS1226.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "ANTERIOR\r\n");
}

TEST_P(SupersoftTest, AMonthWithoutInvoicesStillGivesItsEightFilesEmpty)
{
    ASSERT_TRUE(gera(QDate(2026, 11, 30)).gravado);
    const QStringList nomes = NomesArquivosSupersoft(QDate(2026, 11, 30));
    for (const QString& n : nomes)
        EXPECT_EQ(QFileInfo(pasta_.filePath(n)).size(), 0) << n.toStdString();
    EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files).size(), 8);
}

// Both accounting files give each invoice the same accounting value (a supplier that
// pays no ICMS aside: SUPERSOFT leaves its ST out).
TEST_P(SupersoftTest, BothFilesAgreeOnEachInvoicesAccountingValue)
{
    ASSERT_TRUE(gera().gravado);
    ASSERT_TRUE(geraAlterdata());
    QMap<QString, qint64> alterdata, supersoft;
    QString numero;
    for (const QString& r : linhas_) {
        if (r.startsWith("001"))
            numero = campo(r, 9, 3) == "ECF" ? QString() : campo(r, 19, 6);
        else if (r.startsWith("002") && !numero.isEmpty())
            alterdata[numero] += campo(r, 4, 14).toLongLong();
    }
    auto cents = [](const QString& v) { return QString(v).remove(',').toLongLong(); };
    for (const QString& l : linhas("ENTRADAS"))
        supersoft[campos(l)[2]] += cents(campos(l)[13]);
    for (const QString& l : linhas("SAIDAS"))
        supersoft[campos(l)[2]] += cents(campos(l)[15]);
    alterdata.remove("000900");
    supersoft.remove("000900");
    // The cancelled document is no exit of the SUPERSOFT book.
    alterdata.remove("001235");
    EXPECT_EQ(supersoft, alterdata);
    EXPECT_EQ(supersoft.size(), 5);
    EXPECT_EQ(supersoft.value("000555"), 133750);
}

// Both writers read in a transaction of their own, the server's sort memory raised
// only within it: the connection is left as it was found, after a refused run too.
TEST_P(SupersoftTest, BothWritersLeaveTheConnectionAsTheyFoundIt)
{
    auto memoria = [&] { return isPostgres() ? conn().scalar("SHOW work_mem").toString() : QString(); };
    const QString antes = memoria();
    ASSERT_TRUE(gera().gravado);
    ASSERT_TRUE(geraAlterdata());
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(memoria(), antes);
    exec("UPDATE MOVFOR SET VOUTRO = -1 WHERE NPED = 7");
    EXPECT_FALSE(geraAlterdata());
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(memoria(), antes);
}

// The SPED Fiscal file of the same month names the same invoices: for every C100 the
// accounting files carry the document under its number with the same key and the
// same accounting value (VL_DOC, from the invoice header as posted), the cancelled
// one with its situation and no value, the voided number only in the SPED file.
TEST_P(SupersoftTest, TheSpedFileAgreesWithBothOnNumbersKeysAndValues)
{
    // The headers as the posting leaves them: products at list price, the books'
    // discount, the taxes charged on top; and a key on one entry NF-e.
    const char* cabecalho = "UPDATE NFISCAL SET TOTPROD = ?, DESCONTO = ?, IMPICMSST = ?, IMPIPI = ?, VLFRETE = 0, VLSEG = 0, "
                            "VLACESS = 0 WHERE NPED = ?";
    exec(cabecalho, {35.0, 6.0, 0.0, 0.0, 1});
    exec(cabecalho, {120.0, 20.0, 3.0, 1234.5, 2});
    exec(cabecalho, {40.0, 0.0, 0.0, 0.0, 3});
    exec(cabecalho, {100.0, 0.0, 0.0, 0.0, 4});
    exec(cabecalho, {30.0, 0.0, 0.0, 0.0, 5});
    exec(cabecalho, {30.0, 0.0, 0.0, 0.0, 6});
    exec(cabecalho, {10.0, 0.0, 2.0, 0.0, 7});
    const QString chaveEntrada = "26261211222333000181550010000005561000005561";
    exec("UPDATE NFISCAL SET XML = ? WHERE NPED = 5", {chaveEntrada});
    exec("INSERT INTO CONTADOR (CODIGO, NOME, CPF, CRC, CGC, CEP, ENDERECO, NUM, COMPLEMENTO, BAIRRO, TELCOM, FAX, EMAIL, "
         "CODMUN) VALUES ('CTD001', 'ANA CONTADORA', '123.456.789-01', 'PE123456', '', '50050-001', 'RUA B', '10', '', "
         "'BOA VISTA', '(81) 4444-0000', '', 'ana@contas.com.br', 2611606)");

    sped::registraEscritores();
    EstadoExportacao e(conn());
    preparaEstado(e);
    e.layout = sped::kSpedSefaz;
    const QString nomeSped = pasta_.filePath("SPED.txt");
    // The published table stops before this year: the installation names its code.
    nvx::installSettings().set("SPED/VersaoLeiaute2026", "020");
    const ResultadoArquivo sped = CriaArqCtbl(e, nomeSped);
    nvx::installSettings().set("SPED/VersaoLeiaute2026", "");
    ASSERT_TRUE(sped.gravado) << sped.mensagem.toStdString() << ui_.texts().join("|").toStdString();
    ASSERT_TRUE(gera().gravado);
    ASSERT_TRUE(geraAlterdata());

    // What each file says of a document, by its number in six digits.
    struct Documento {
        QString chave, situacao;
        qint64 valor = 0;
        bool operator==(const Documento& o) const { return chave == o.chave && situacao == o.situacao && valor == o.valor; }
    };
    auto cents = [](const QString& v) { return QString(v).remove(',').toLongLong(); };
    QMap<QString, Documento> doSped;
    QFile f(nomeSped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QString& l : QString::fromLatin1(f.readAll()).split("\r\n"))
        if (l.startsWith("|C100|")) {
            const QStringList c = l.split('|');
            Documento& d = doSped[c[8].rightJustified(6, '0')];
            d.chave = c[9];
            d.situacao = c[6];
            d.valor = cents(c[12]);
        }

    QMap<QString, Documento> doAlterdata;
    QString numero;
    for (const QString& r : linhas_) {
        if (r.startsWith("001")) {
            numero = campo(r, 9, 3) == "ECF" ? QString() : campo(r, 19, 6);
            if (!numero.isEmpty()) {
                doAlterdata[numero].chave = campo(r, 145, 44).trimmed();
                doAlterdata[numero].situacao = campo(r, 306, 2);
            }
        } else if (r.startsWith("002") && !numero.isEmpty() && doAlterdata[numero].situacao == "00") {
            doAlterdata[numero].valor += campo(r, 4, 14).toLongLong();
        }
    }
    QMap<QString, Documento> doSupersoft;
    for (const auto& [arquivo, valor, chave, situacao] :
         {std::tuple{"ENTRADAS", 13, 87, 91}, std::tuple{"SAIDAS", 15, 90, 92}})
        for (const QString& l : linhas(arquivo)) {
            const QStringList c = campos(l);
            Documento& d = doSupersoft[c[2]];
            d.chave = c[chave];
            d.situacao = c[situacao];
            d.valor += cents(c[valor]);
        }

    // Every invoice of the SPED file, with its values.
    const QMap<QString, Documento> esperado = {
        {"001234", {"26261212345678000190550010000012341000012345", "00", 2900}},
        {"000555", {"", "00", 133750}},
        {"001235", {"", "02", 0}},
        {"001236", {"", "05", 0}},
        {"000077", {"", "00", 10000}},
        {"000556", {chaveEntrada, "00", 3000}},
        {"000557", {"", "00", 3000}},
        {"000900", {"", "00", 1200}},
    };
    EXPECT_EQ(doSped, esperado);
    // ALTERDATA writes no voided number.
    QMap<QString, Documento> semInutilizada = esperado;
    semInutilizada.remove("001236");
    EXPECT_EQ(doAlterdata, semInutilizada);
    // SUPERSOFT's books take neither the cancelled document nor the voided number,
    // and leave the ST of a supplier that pays no ICMS out of its value.
    QMap<QString, Documento> dosLivros = semInutilizada;
    dosLivros.remove("001235");
    dosLivros["000900"].valor = 1000;
    EXPECT_EQ(doSupersoft, dosLivros);
}

NVX_INSTANTIATE_DB_TEST(SupersoftTest);

} // namespace
