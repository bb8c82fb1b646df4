/*
 * Tests ArquivoZip against real archives in temporary folders. Ordinary and hostile names go
 * through montaZip, which uses libzip; sizes and headers that need full control go through
 * montaBruto, which assembles the bytes by hand. The refusal tests fill a destination first,
 * attempt the unpacking and then compare the folder with its earlier state, so they check that
 * nothing was written as well as the false result. The last test packs a file and unpacks it
 * again, from disk and from memory.
 */
#include "platform/archive/arquivozip.h"

#include "platform/testing/arquivoteste.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

using nvx::archive::ArquivoZip;

namespace {

// `dados` has to outlive montaZip's zip_close, because libzip reads the buffer in place.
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
        // ZIP_FL_ENC_RAW stores the name's bytes as given, with no conversion.
        const zip_int64_t i = zip_file_add(z, e.nome, s, ZIP_FL_ENC_RAW);
        // Shifted into the upper 16 bits, where le() looks for the Unix type.
        if (e.modo)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.modo) << 16);
    }
    zip_close(z);
    return caminho;
}

// Lists folders and hidden names as well, so a scratch folder left behind would show. Sorted,
// because the iterator promises no order.
QStringList arquivos(const QString& pasta)
{
    QStringList out;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(pasta).relativeFilePath(it.next());
    out.sort();
    return out;
}

// What a folder holds, to compare before and after: every name (hidden ones and
// links too, links never followed) with its kind, size and hash, one a line.
std::string retrato(const QString& pasta)
{
    QStringList out;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString nome = QDir(pasta).relativeFilePath(f.filePath());
        // The link test comes first, since isDir() follows links and would report a link to a
        // folder as a folder.
        if (f.isSymLink())
            out << nome + QStringLiteral(" -> ") + f.symLinkTarget();
        else if (f.isDir())
            out << nome + QLatin1Char('/');
        else
            out << nome + QStringLiteral(" %1 ").arg(f.size())
                       + QString::fromLatin1(QCryptographicHash::hash(nvx::testing::leArquivo(f.filePath()),
                                                                      QCryptographicHash::Sha256).toHex());
    }
    out.sort();
    return out.join(QLatin1Char('\n')).toStdString();
}

// An entry written by hand, for what libzip will not write: a declared size of
// any value, ZIP64 fields, Unix attributes.
struct Bruta {
    QByteArray nome;
    QByteArray conteudo;      // the real bytes, deflated when written
    quint64 declarado = ~0ULL; // the size the headers state; the real one when left
    unsigned modo = 0;        // Unix type and mode
};

// ZIP stores its numbers in little-endian order whatever the machine; this and the two functions
// below append one value of 2, 4 or 8 bytes.
void poe16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void poe32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
void poe64(QByteArray& b, quint64 v)
{
    char c[8];
    qToLittleEndian(v, c);
    b.append(c, 8);
}

QByteArray comprime(const QByteArray& dados)
{
    z_stream z{};
    // Negative window bits ask zlib for a raw deflate stream without its header and checksum,
    // which is the form a ZIP entry holds.
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case, so the single deflate call with Z_FINISH has room to
    // finish; the array is then cut to total_out.
    QByteArray out(int(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
    // The cast only satisfies zlib's pointer type; deflate does not write to its input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Local headers, data and central directory of the entries, every entry with a
// ZIP64 extra field holding its sizes.
QString montaBruto(const QString& pasta, const QList<Bruta>& entradas)
{
    // `zip` takes the local headers and data while `central` grows alongside; the directory is
    // appended once the last entry is done.
    QByteArray zip, central;
    for (const Bruta& e : entradas) {
        const QByteArray dados = comprime(e.conteudo);
        // ~0ULL serves as "not given", so that exact value cannot be declared as a size.
        const quint64 tamanho = e.declarado == ~0ULL ? quint64(e.conteudo.size()) : e.declarado;
        // Taken over the real uncompressed bytes, so a false size is the only lie in the headers.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(e.conteudo.constData()), uInt(e.conteudo.size())));
        QByteArray extra;
        // The ZIP64 field: its id 1, the length of its data (two 8-byte values, 16), then the
        // uncompressed and the compressed size.
        poe16(extra, 1);
        poe16(extra, 16);
        poe64(extra, tamanho);
        poe64(extra, quint64(dados.size()));
        // Local and central headers share these fields in the same order; the central one has its
        // own signature and an extra "made by" value in front.
        const auto cabecalho = [&](QByteArray& b, bool doCentral) {
            poe32(b, doCentral ? 0x02014b50 : 0x04034b50);
            if (doCentral)
                poe16(b, (3 << 8) | 45); // made on Unix
            poe16(b, 45);
            poe16(b, 0);
            poe16(b, 8); // deflate
            poe16(b, 0);
            poe16(b, 0x21);
            poe32(b, crc);
            // Both 32-bit sizes are filled with ones, which sends the reader to the ZIP64 field
            // for the real values.
            poe32(b, 0xffffffff);
            poe32(b, 0xffffffff);
            poe16(b, quint16(e.nome.size()));
            poe16(b, quint16(extra.size()));
        };
        // Must be read before the local header is appended, because the central directory points
        // at where that header starts.
        const quint32 deslocamento = quint32(zip.size());
        cabecalho(zip, false);
        zip += e.nome + extra + dados;
        cabecalho(central, true);
        poe16(central, 0);
        poe16(central, 0);
        poe16(central, 0);
        // The mode goes into the upper half of the external attributes, and the 3 in the "made by"
        // value marks them as Unix ones.
        poe32(central, quint32(e.modo) << 16);
        poe32(central, deslocamento);
        central += e.nome + extra;
    }
    // The position where the directory starts, taken before it is appended; the end record below
    // repeats it with the directory's size and the number of entries.
    const quint32 inicio = quint32(zip.size());
    zip += central;
    poe32(zip, 0x06054b50);
    poe16(zip, 0);
    poe16(zip, 0);
    poe16(zip, quint16(entradas.size()));
    poe16(zip, quint16(entradas.size()));
    poe32(zip, quint32(central.size()));
    poe32(zip, inicio);
    poe16(zip, 0);
    const QString caminho = pasta + QStringLiteral("/bruto.zip");
    EXPECT_TRUE(nvx::testing::gravaArquivo(caminho, zip));
    return caminho;
}

} // namespace

TEST(ArquivoZipTest, CaminhosSeguros)
{
    // Stored name and expected path; an empty path means that the name is refused.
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
    // The 70000 bytes do not fit extrai()'s buffer of 65536, so its loop needs more than one read:
    // after a full first one 4464 bytes remain and 4465 are requested. The backslashes must turn
    // into real subfolders.
    const QString zip = montaZip(t.path(), {{"a.txt", "novo"}, {"Boletos\\Logos\\001.bmp", QByteArray(70000, 'b')}});
    QString erro;
    ASSERT_TRUE(ArquivoZip::descompacta(zip, t.path() + QStringLiteral("/dest"), &erro)) << erro.toStdString();
    EXPECT_EQ(nvx::testing::leArquivo(t.path() + QStringLiteral("/dest/a.txt")), QByteArray("novo"));
    EXPECT_EQ(nvx::testing::leArquivo(t.path() + QStringLiteral("/dest/Boletos/Logos/001.bmp")), QByteArray(70000, 'b'));
    // The exact listing also shows that the scratch folder is gone.
    EXPECT_EQ(arquivos(t.path() + QStringLiteral("/dest")),
              (QStringList{QStringLiteral("Boletos"), QStringLiteral("Boletos/Logos"), QStringLiteral("Boletos/Logos/001.bmp"),
                           QStringLiteral("a.txt")}));
}

TEST(ArquivoZipTest, UmaEntradaHostilNadaGrava)
{
    // Each archive starts with a good entry for a file that already exists, so unpacking entry by
    // entry would have replaced "anterior" before reaching the hostile one.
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
        // One level deeper than needed, so that "../fora.txt" would land in dest/, where the
        // checks below can see it.
        const QString dest = t.path() + QStringLiteral("/dest/sub");
        QDir().mkpath(dest);
        QFile anterior(dest + QStringLiteral("/bom.txt"));
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
        anterior.close();
        const QString zip = montaZip(t.path(), entradas);
        QString erro;
        // The limit of 1 MiB is there for the last archive: 3 MiB of zeros pack down to very
        // little, and the declared size gives them away.
        EXPECT_FALSE(ArquivoZip::descompacta(zip, dest, &erro, 1024 * 1024)) << entradas.last().nome;
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_EQ(arquivos(t.path() + QStringLiteral("/dest")), (QStringList{QStringLiteral("sub"), QStringLiteral("sub/bom.txt")}))
            << entradas.last().nome;
        EXPECT_EQ(nvx::testing::leArquivo(dest + QStringLiteral("/bom.txt")), QByteArray("anterior"));
        EXPECT_FALSE(QFile::exists(t.path() + QStringLiteral("/dest/fora.txt")));
    }
}

// Archives that declare sizes that wrap a signed sum, or that meet links and
// files of the other kind in the destination: each is refused before anything is
// written, with one message naming the archive and the entry, and the destination
// (and what its links lead to) stays exactly as it was.
TEST(ArquivoZipTest, HostisRecusadosComODestinoIntacto)
{
    const QByteArray real(64 * 1024 * 1024, 'r');
    // That is 2^64 - 1 less 63 MiB. Adding the 64 MiB of real.bin gives 2^64 + 1 MiB - 1, which
    // wraps to 1048575, just under the limit of 1048576. le() compares the size with what is left
    // of the limit instead, so it stops at the first entry.
    const quint64 quase = ~0ULL - 63ULL * 1024 * 1024; // with 64 MB beside it, a signed sum wraps to under 1 MB
    const struct {
        const char* caso;
        QList<Bruta> entradas;
        // For a size it is the entry that no longer fits: novo.txt takes 4 bytes, leaving 1048572
        // for the 64 MiB of real.bin. For a name used both ways it is the file, "c".
        const char* nomeada; // the entry the message names
    } casos[] = {
        {"ZIP64 perto de 2^64", {{"enorme.bin", "x", quase}, {"real.bin", real}}, "enorme.bin"},
        {"pasta com tamanho enorme", {{"vazia/", "", quase, S_IFDIR | 0755}, {"real.bin", real}}, "vazia/"},
        {"64 MB sob 1 MB", {{"novo.txt", "novo"}, {"real.bin", real}}, "real.bin"},
        {"arquivo sobre pasta existente", {{"novo.txt", "novo"}, {"dados", "x"}}, "dados"},
        {"pasta sobre arquivo existente", {{"novo.txt", "novo"}, {"velho.txt/", "", ~0ULL, S_IFDIR | 0755}}, "velho.txt/"},
        {"dentro de arquivo existente", {{"novo.txt", "novo"}, {"velho.txt/x", "x"}}, "velho.txt/x"},
        {"link para pasta de fora", {{"novo.txt", "novo"}, {"saida/x.txt", "x"}}, "saida/x.txt"},
        {"link para arquivo de fora", {{"novo.txt", "novo"}, {"aponta.txt", "x"}}, "aponta.txt"},
        {"mesmo nome arquivo e pasta", {{"c", "1"}, {"c/d.txt", "2"}}, "c"},
    };
    for (const auto& c : casos) {
        QTemporaryDir t;
        // Destination and outside folder sit together under r, so one retrato covers both; the
        // archive is written beside r and does not disturb the comparison.
        const QString raiz = t.path() + QStringLiteral("/r");
        const QString dest = raiz + QStringLiteral("/dest"), fora = raiz + QStringLiteral("/fora");
        ASSERT_TRUE(nvx::testing::gravaArquivo(dest + QStringLiteral("/velho.txt"), "anterior"));
        ASSERT_TRUE(nvx::testing::gravaArquivo(dest + QStringLiteral("/dados/dentro.txt"), "guardado"));
        ASSERT_TRUE(nvx::testing::gravaArquivo(fora + QStringLiteral("/segredo.txt"), "de fora"));
        // One link to a folder and one to a file, both leading out of the destination: the first
        // is met while walking the path, the second as the target of a file.
        ASSERT_EQ(::symlink(QFile::encodeName(fora).constData(), QFile::encodeName(dest + QStringLiteral("/saida")).constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(fora + QStringLiteral("/segredo.txt")).constData(),
                            QFile::encodeName(dest + QStringLiteral("/aponta.txt")).constData()),
                  0);
        const std::string antes = retrato(raiz);
        const QString zip = montaBruto(t.path(), c.entradas);
        QString erro;
        EXPECT_FALSE(ArquivoZip::descompacta(zip, dest, &erro, 1024 * 1024)) << c.caso;
        // Only the start is compared, which fixes the archive's name and the entry but leaves the
        // reason open.
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível descompactar bruto.zip, entrada \"")
                                    + QString::fromLatin1(c.nomeada) + QLatin1Char('"')))
            << c.caso << ": " << erro.toStdString();
        EXPECT_EQ(retrato(raiz), antes) << c.caso;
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
    // Finds the signature of the central directory header. The uncompressed size is at offset 24,
    // low byte first; 5000 needs only two bytes, so overwriting them with 50 and 0 makes the whole
    // field 50.
    const qsizetype cd = dados.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(cd, 0);
    dados[cd + 24] = char(50);
    dados[cd + 25] = 0;
    f.seek(0);
    f.write(dados);
    f.close();
    // Not created beforehand. A size of 50 passes le(), so executa() makes the folder before the
    // extraction fails and has to remove it again.
    const QString dest = t.path() + QStringLiteral("/dest");
    QString erro;
    EXPECT_FALSE(ArquivoZip::descompacta(zip, dest, &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("entrada \"a.txt\""))) << erro.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dest)); // not even the folder is left behind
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
    // The archive gets a single entry and none for the folder dados, which the unpacking has to
    // create from the path.
    ASSERT_TRUE(ArquivoZip::compacta(zip, {{QStringLiteral("dados/vendas.csv"), a.fileName()}}, &erro)) << erro.toStdString();
    EXPECT_LT(QFile(zip).size(), 2000); // deflated
    ASSERT_TRUE(ArquivoZip::descompacta(zip, t.path() + QStringLiteral("/volta"), &erro));
    EXPECT_EQ(nvx::testing::leArquivo(t.path() + QStringLiteral("/volta/dados/vendas.csv")), QByteArray(20000, 'v'));

    // From the bytes in memory: the file on disk is no longer looked at.
    const QByteArray bytes = nvx::testing::leArquivo(zip);
    // With the file gone, the next unpacking can only succeed from the bytes in memory.
    ASSERT_TRUE(QFile::remove(zip));
    ASSERT_TRUE(ArquivoZip::descompactaDados(bytes, QStringLiteral("pacote.zip"), t.path() + QStringLiteral("/memoria"), &erro))
        << erro.toStdString();
    EXPECT_EQ(nvx::testing::leArquivo(t.path() + QStringLiteral("/memoria/dados/vendas.csv")), QByteArray(20000, 'v'));
    // These bytes are no archive, so the open fails and the message has only the `nome` argument
    // to go by.
    EXPECT_FALSE(ArquivoZip::descompactaDados("PK nada", QStringLiteral("quebrado.zip"), t.path() + QStringLiteral("/memoria"), &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("quebrado.zip")));
}
