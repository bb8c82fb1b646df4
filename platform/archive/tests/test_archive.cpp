#include "platform/archive/arquivozip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include "platform/testing/arquivoteste.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

using nvx::archive::ArquivoZip;

namespace {

struct Entrada {
    const char* nome;
    QByteArray dados;
    unsigned modo = 0; // Unix file type and mode in the external attributes; 0 leaves them
};

// An archive written with libzip exactly as given, hostile names included.
QString montaZip(const QString& pasta, const QList<Entrada>& entradas)
{
    const QString caminho = pasta + QStringLiteral("/teste.zip");
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    for (const Entrada& e : entradas) {
        zip_source_t* s = zip_source_buffer(z, e.dados.constData(), zip_uint64_t(e.dados.size()), 0);
        const zip_int64_t i = zip_file_add(z, e.nome, s, ZIP_FL_ENC_RAW);
        if (e.modo)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.modo) << 16);
    }
    zip_close(z);
    return caminho;
}

QStringList arquivos(const QString& pasta)
{
    QStringList out;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(pasta).relativeFilePath(it.next());
    out.sort();
    return out;
}


} // namespace

TEST(ArquivoZipTest, CaminhosSeguros)
{
    const std::pair<const char*, const char*> casos[] = {
        {"a.txt", "a.txt"},
        {"Schemas\\nfe.xsd", "Schemas/nfe.xsd"},
        {"./a/./b.txt", "a/b.txt"},
        {"../x", ""},
        {"a/../../x", ""},
        {"a\\..\\x", ""},
        {"/etc/x", ""},
        {"\\x", ""},
        {"C:\\x", ""},
        {"c:x", ""},
        {"a\nb", ""},
    };
    for (const auto& [nome, esperado] : casos)
        EXPECT_EQ(ArquivoZip::caminhoSeguro(QString::fromUtf8(nome)), QString::fromUtf8(esperado)) << nome;
}

TEST(ArquivoZipTest, DescompactaSubstituindoESubpastas)
{
    QTemporaryDir t;
    QDir(t.path()).mkpath(QStringLiteral("dest"));
    QFile velho(t.path() + QStringLiteral("/dest/a.txt"));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("velho");
    velho.close();
    const QString zip = montaZip(t.path(), {{"a.txt", "novo"}, {"Boletos\\Logos\\001.bmp", QByteArray(70000, 'b')}});
    QString erro;
    ASSERT_TRUE(ArquivoZip::descompacta(zip, t.path() + QStringLiteral("/dest"), &erro)) << erro.toStdString();
    EXPECT_EQ(nvx::testing::leArquivo(t.path() + QStringLiteral("/dest/a.txt")), QByteArray("novo"));
    EXPECT_EQ(nvx::testing::leArquivo(t.path() + QStringLiteral("/dest/Boletos/Logos/001.bmp")), QByteArray(70000, 'b'));
    EXPECT_EQ(arquivos(t.path() + QStringLiteral("/dest")),
              (QStringList{QStringLiteral("Boletos"), QStringLiteral("Boletos/Logos"), QStringLiteral("Boletos/Logos/001.bmp"),
                           QStringLiteral("a.txt")}));
}

TEST(ArquivoZipTest, UmaEntradaHostilNadaGrava)
{
    const QList<Entrada> hostis[] = {
        {{"bom.txt", "1"}, {"../fora.txt", "x"}},
        {{"bom.txt", "1"}, {"/tmp/fora.txt", "x"}},
        {{"bom.txt", "1"}, {"C:\\fora.txt", "x"}},
        {{"bom.txt", "1"}, {"sub\\..\\..\\fora.txt", "x"}},
        {{"bom.txt", "1"}, {"link", "/etc/passwd", S_IFLNK | 0777}},
        {{"bom.txt", "1"}, {"dispositivo", "", S_IFCHR | 0666}},
        {{"bom.txt", "1"}, {"bomba.bin", QByteArray(3 * 1024 * 1024, '\0')}},
    };
    for (const QList<Entrada>& entradas : hostis) {
        QTemporaryDir t;
        const QString dest = t.path() + QStringLiteral("/dest/sub");
        QDir().mkpath(dest);
        QFile anterior(dest + QStringLiteral("/bom.txt"));
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
        anterior.close();
        const QString zip = montaZip(t.path(), entradas);
        QString erro;
        EXPECT_FALSE(ArquivoZip::descompacta(zip, dest, &erro, 1024 * 1024)) << entradas.last().nome;
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_EQ(arquivos(t.path() + QStringLiteral("/dest")), (QStringList{QStringLiteral("sub"), QStringLiteral("sub/bom.txt")}))
            << entradas.last().nome;
        EXPECT_EQ(nvx::testing::leArquivo(dest + QStringLiteral("/bom.txt")), QByteArray("anterior"));
        EXPECT_FALSE(QFile::exists(t.path() + QStringLiteral("/dest/fora.txt")));
    }
}

TEST(ArquivoZipTest, EntradaMaiorQueADeclaradaOuDanificada)
{
    QTemporaryDir t;
    const QString zip = montaZip(t.path(), {{"a.txt", QByteArray(5000, 'a')}});
    // The central directory says 50 bytes where 5000 were stored.
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray dados = f.readAll();
    const qsizetype cd = dados.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(cd, 0);
    dados[cd + 24] = char(50);
    dados[cd + 25] = 0;
    f.seek(0);
    f.write(dados);
    f.close();
    const QString dest = t.path() + QStringLiteral("/dest");
    QString erro;
    EXPECT_FALSE(ArquivoZip::descompacta(zip, dest, &erro));
    EXPECT_TRUE(QDir(dest).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(ArquivoZip::descompacta(t.path() + QStringLiteral("/nao-existe.zip"), dest, &erro));
}

TEST(ArquivoZipTest, CompactaEDescompactaDeVolta)
{
    QTemporaryDir t;
    QFile a(t.path() + QStringLiteral("/vendas.csv"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(QByteArray(20000, 'v'));
    a.close();
    const QString zip = t.path() + QStringLiteral("/pacote.zip");
    QString erro;
    ASSERT_TRUE(ArquivoZip::compacta(zip, {{QStringLiteral("dados/vendas.csv"), a.fileName()}}, &erro)) << erro.toStdString();
    EXPECT_LT(QFile(zip).size(), 2000); // deflated
    ASSERT_TRUE(ArquivoZip::descompacta(zip, t.path() + QStringLiteral("/volta"), &erro));
    EXPECT_EQ(nvx::testing::leArquivo(t.path() + QStringLiteral("/volta/dados/vendas.csv")), QByteArray(20000, 'v'));
}
