// The catalog data file taken in: a file written here read back with every carried
// column, the same file refused the second time, every kind of fault refusing the
// whole file with nothing written, and a failure half-way leaving nothing. Both engines.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "exchange/catalog_data/tests/catalogotest.h"
#include "exchange/catalog_data/exportacaocatalogo.h"
#include "exchange/catalog_data/importacaocatalogo.h"
#include "exchange/catalog_data/tests/falhacatalogo.h"
#include "platform/base/windows1252.h"
#include "platform/testing/scriptedui.h"
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::catalog_data;
using nvx::core::DM;

namespace {

// Sets up both ends of a transfer in one database: SetUp exports marked rows to a real file and
// then alters the tables so that they look like the receiving side. caminho_ is the file as the
// exporter wrote it, and linhas_ its lines without their ends, from which the tests make altered
// files through grava.
class ImportacaoCatalogoTest : public nvx::testing::CatalogoTest {
public:
    void SetUp() override
    {
        CatalogoTest::SetUp();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cidade, codmun, cadlocal, descn, fatmin) values "
                            "('E00001', 'F', 'EDITORA AÇAÍ', 'SÃO PAULO', '3550308', 'S', 7.5, 150)"));
        exec(QStringLiteral("insert into tipo_produto (codigo, nome, cadlocal, icms, origem) values ('LIV', 'LIVROS', 'S', 18, 2)"));
        exec(QStringLiteral("insert into livros (nbook, author, title, list, sellpr, disc, moeda, di, qtpag, peso, "
                            "cadlocal, ativo, tpprod, publisher) values ('000001', 'ASSIS', 'DOM CASMURRO', 45.9, 41.3, 10, "
                            "'R$', 'N', 256, 300, 'S', ?, 'LIV', 'E00001')"),
             {true});
        exec(QStringLiteral("insert into logus (cliforn, nbook, nped, op) values ('000009', '', 0, 'LvExcl')"));
        // Built but not delivered: GravaExpDados is not called, so the recorded number stays 41
        // and file 42 is the next one the import accepts.
        ExportacaoCatalogo exp(DM->connection());
        ASSERT_TRUE(exp.CriaArqExpDados(true));
        caminho_ = exp.Caminho;
        QFile f(caminho_);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        linhas_ = fromWindows1252(f.readAll()).split(QStringLiteral("\r\n"));
        // Removes the empty piece after the last CR LF; index 0 is the header and the size equals
        // the count it carries.
        linhas_.removeLast();
        // The receiving installation: its own rows differ, its last file is 41.
        exec(QStringLiteral("delete from livros"));
        // The supplier stays with another name and date, so the import has to update it, while the
        // product type and the product are gone and have to be inserted.
        exec(QStringLiteral("update cliforn set nome='ANTIGO', dtcad=?"), {QDate(2020, 1, 2)});
        exec(QStringLiteral("delete from tipo_produto"));
    }
    // Writes the lines under the name of file 42, replacing what an earlier call left there. The
    // last CR LF is taken off and fim put in its place, so an empty list with an empty fim gives a
    // file of no bytes.
    QString grava(const QStringList& linhas, const QByteArray& fim = "\r\n")
    {
        const QString caminho = home_.filePath(QStringLiteral("NVB42.TXT"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray b = nvx::toWindows1252Lines(linhas);
        b.chop(2);
        f.write(b + fim);
        return caminho;
    }
    QString caminho_;
    QStringList linhas_;
};

TEST_P(ImportacaoCatalogoTest, AFileWrittenHereIsTakenInOnceWithEveryColumn)
{
    // Header, supplier, type, product and deletion; the cases below change them by these indexes.
    ASSERT_EQ(linhas_.size(), 5);
    const ResultadoImportacao r = ImpArqDados(DM->connection(), QStringLiteral("Congresso"), caminho_);
    ASSERT_TRUE(r.ok) << r.mensagem.toUtf8().toStdString();
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 42);
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn where codigo='E00001'")).toString(), QStringLiteral("EDITORA AÇAÍ"));
    EXPECT_EQ(scalar(QStringLiteral("select codmun from cliforn where codigo='E00001'")).toString(), QStringLiteral("3550308"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select fatmin from cliforn where codigo='E00001'")).toDouble(), 150);
    // An existing supplier keeps its registration date.
    EXPECT_EQ(scalar(QStringLiteral("select dtcad from cliforn where codigo='E00001'")).toDate(), QDate(2020, 1, 2));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select icms from tipo_produto where codigo='LIV'")).toDouble(), 18);
    EXPECT_EQ(conta(QStringLiteral("select origem from tipo_produto where codigo='LIV'")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select title from livros where nbook='000001'")).toString(), QStringLiteral("DOM CASMURRO"));
    // No condition is needed: the table was emptied, so the imported product is its one row.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select list from livros")).toDouble(), 45.9);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sellpr from livros")).toDouble(), 41.3);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select disc from livros")).toDouble(), 10);
    EXPECT_EQ(conta(QStringLiteral("select qtpag from livros")), 256);
    EXPECT_EQ(conta(QStringLiteral("select peso from livros")), 300);
    // Trimmed because a fixed-width column can come back padded with blanks.
    EXPECT_EQ(scalar(QStringLiteral("select moeda from livros")).toString().trimmed(), QStringLiteral("R$"));
    EXPECT_EQ(scalar(QStringLiteral("select tpprod from livros")).toString().trimmed(), QStringLiteral("LIV"));
    // The deletion record is carried but not applied.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where nped=0")), 1);

    // 42 is now the recorded number, so the same file is told apart from one that is out of
    // sequence and gets a message of its own.
    const ResultadoImportacao outra = ImpArqDados(DM->connection(), QStringLiteral("Congresso"), caminho_);
    EXPECT_FALSE(outra.ok);
    EXPECT_EQ(outra.mensagem, QStringLiteral("O arquivo NVB42.TXT já foi importado"));
}

TEST_P(ImportacaoCatalogoTest, AnyFaultRefusesTheWholeFile)
{
    struct Caso {
        const char* nome;
        // Takes the lines by value, so each case spoils its own copy and the next one starts from
        // good lines again.
        std::function<QString(ImportacaoCatalogoTest&, QStringList)> arquivo;
        // Null for the missing file, whose message holds a path not known before the test runs.
        const char* mensagem;
    };
    const Caso casos[] = {
        {"missing", [](ImportacaoCatalogoTest& t, QStringList) { return t.home_.filePath(QStringLiteral("NVB99.TXT")); },
         nullptr},
        {"empty", [](ImportacaoCatalogoTest& t, QStringList) { return t.grava({}, ""); },
         "O arquivo NVB42.TXT não é o esperado: linha 1, arquivo vazio"},
        {"truncated last line",
         [](ImportacaoCatalogoTest& t, QStringList l) {
             l.last().chop(0);
             l[3].chop(10);
             return t.grava(l);
         },
         "O arquivo NVB42.TXT não é o esperado: linha 4, registro I com 312 posições"},
        {"count too large",
         [](ImportacaoCatalogoTest& t, QStringList l) {
             // Four lines remain while the header still says 5.
             l.removeLast();
             return t.grava(l);
         },
         "O arquivo NVB42.TXT não é o esperado: linha 1, contagem 5 para 4 linhas"},
        {"non-numeric price",
         [](ImportacaoCatalogoTest& t, QStringList l) {
             // Index 144 is position 145. Eight characters replace eight, so the length still
             // passes and the fault is found in the field.
             l[3].replace(144, 8, QStringLiteral("0004A,90"));
             return t.grava(l);
         },
         "O arquivo NVB42.TXT não é o esperado: linha 4, registro I campo LIST (posição 145) não numérico [0004A,90]"},
        {"invalid date",
         [](ImportacaoCatalogoTest& t, QStringList l) {
             l[0].replace(13, 8, QStringLiteral("31/02/24"));
             return t.grava(l);
         },
         "O arquivo NVB42.TXT não é o esperado: linha 1, registro N campo DATA (posição 14) com data inválida [31/02/24]"},
        {"next but one",
         [](ImportacaoCatalogoTest& t, QStringList l) {
             // 43 would leave file 42 out: files are taken in strict sequence, and a later one is
             // refused until its predecessor is in.
             l[0].replace(1, 6, QStringLiteral("000043"));
             return t.grava(l);
         },
         "O arquivo NVB42.TXT não é o esperado: linha 1, arquivo número 43, esperado 42"},
        {"byte outside the code page",
         [](ImportacaoCatalogoTest& t, QStringList l) {
             // The fault is put into the bytes of the finished file, because 0x81 stands for no
             // character in Windows-1252 and so cannot come from the text.
             const QString arquivo = t.grava(l);
             QFile f(arquivo);
             EXPECT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray b = f.readAll();
             b[b.indexOf("\r\nT") + 12] = char(0x81);
             // Reading left the position at the end of the file; without going back the bytes
             // would be appended.
             f.seek(0);
             f.write(b);
             return arquivo;
         },
         "O arquivo NVB42.TXT não é o esperado: linha 3, caractere inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = c.arquivo(*this, linhas_);
        const ResultadoImportacao r = ImpArqDados(DM->connection(), QStringLiteral("Congresso"), arquivo);
        EXPECT_FALSE(r.ok);
        if (c.mensagem)
            EXPECT_EQ(r.mensagem.toUtf8().toStdString(), std::string(c.mensagem));
        else
            EXPECT_EQ(r.mensagem, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado"));
        // Checked after each case: the number must still be 41 and the tables untouched, or the
        // next case would be refused for another reason.
        EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 41);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from tipo_produto")), 0);
        EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn")).toString(), QStringLiteral("ANTIGO"));
    }
}

TEST_P(ImportacaoCatalogoTest, AHeaderOnlyMovesTheNumberAndAFailureHalfWayLeavesNothing)
{
    QStringList so{linhas_[0]};
    // The count includes the header itself, so a file with nothing else says 1.
    so[0].replace(7, 6, QStringLiteral("000001"));
    EXPECT_TRUE(ImpArqDados(DM->connection(), QString(), grava(so)).ok);
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 42);

    // Puts the number back, so that file 42 is expected again and the import gets as far as the
    // rows.
    exec(QStringLiteral("update empresa set nvbatual=41"));
    // The product row fails after the supplier and the type were written.
    exec(QStringLiteral("drop table livros"));
    const ResultadoImportacao r = ImpArqDados(DM->connection(), QString(), caminho_);
    EXPECT_FALSE(r.ok);
    // The start alone is compared; what follows it is not fixed here.
    EXPECT_TRUE(r.mensagem.startsWith(
        QStringLiteral("Ocorreram problemas na atualização do arquivo\rEntre em contato com o suporte técnico")));
    // The supplier and the type had already been written when the product failed, so these checks
    // show that the whole import is one transaction.
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 41);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tipo_produto")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn")).toString(), QStringLiteral("ANTIGO"));
}

// A product row refused half-way through a long file: nothing of the file stays.
TEST_P(ImportacaoCatalogoTest, AProductRefusedHalfWayLeavesEveryTableAsItWas)
{
    // The empty string keeps the place of the header, which can be filled in once the number of
    // lines is known.
    QStringList l{QString(), linhas_[1], linhas_[2]};
    for (int n = 1; n <= 1200; ++n)
        l << QString(linhas_[3]).replace(1, 6, QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')));
    l[0] = linhas_[0];
    // The placeholder is already counted in the size: 3 + 1200 gives 001203.
    l[0].replace(7, 6, QStringLiteral("%1").arg(l.size(), 6, 10, QLatin1Char('0')));
    nvx::testing::FalhaCatalogo(conn(), QStringLiteral("livros"), QStringLiteral("insert"),
                                QStringLiteral("new.nbook = '000500'"));
    const ResultadoImportacao r = ImpArqDados(DM->connection(), QString(), grava(l));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("Linha 503"))) << r.mensagem.toStdString();
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 41);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tipo_produto")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn")).toString(), QStringLiteral("ANTIGO"));

    nvx::testing::RemoveFalhaCatalogo(conn(), QStringLiteral("livros"));
    // The same lines go through once the cause is removed: the refused attempt left neither a
    // moved number nor rows in the way.
    ASSERT_TRUE(ImpArqDados(DM->connection(), QString(), grava(l)).ok);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 1200);
}

// Two workstations importing one file at once: it is applied once, the other told.
TEST_P(ImportacaoCatalogoTest, TwoWorkstationsApplyOneFileOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file engine holds the whole database for one writer";
    // One place for each station, so the two calls do not write to the same string.
    std::vector<QString> mensagens(2);
    // Each station works on the connection handed to it. Success is noted as an empty text, which
    // is counted below.
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int estacao) {
        const ResultadoImportacao r = ImpArqDados(c, QStringLiteral("Congresso"), caminho_);
        mensagens[size_t(estacao)] = r.ok ? QString() : r.mensagem;
    });
    // The station that comes second gets its refusal in the result, not as an exception, so
    // neither reports an error.
    EXPECT_EQ(erros, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(int(std::count(mensagens.begin(), mensagens.end(), QStringLiteral("O arquivo NVB42.TXT já foi importado"))), 1);
    EXPECT_EQ(int(std::count(mensagens.begin(), mensagens.end(), QString())), 1);
    // The number moved by one, not two, and the product below was inserted once.
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 42);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 1);
}

NVX_INSTANTIATE_DB_TEST(ImportacaoCatalogoTest);

} // namespace
