// The reference catalog data file NVB42.TXT, written by hand from the record layouts,
// and its annotated twin listing every field as position, value and column (with a
// second twin for the lines only older versions write): the
// program's tables put every field where the twin does, the writer writes the file
// byte for byte from matching rows, and the reader takes every field in by its rules,
// the lines of older versions included. Both engines.
#include "core/bib/bib_datas.h"
#include "core/testing/esquemas.h"
#include "core/testing/gemeoanotado.h"
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "exchange/catalog_data/tests/catalogotest.h"
#include "exchange/catalog_data/exportacaocatalogo.h"
#include "exchange/catalog_data/importacaocatalogo.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/scriptedui.h"
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::catalog_data;
using nvx::core::DM;

namespace {

// The path is pasted onto the macro at compile time, so NVX_CATALOGO_TEST_DATA must be a string
// literal. The trailing slash lets callers append a bare name such as NVB42.
const QString kDados = QStringLiteral(NVX_CATALOGO_TEST_DATA "/");

using nvx::testing::LinhaAnotada;

// The twin's value of a column, trimmed.
QString valorDe(const LinhaAnotada& l, const QString& coluna)
{
    // The first field with this column name wins. The value is trimmed because the import stores
    // texts without the padding of the fixed-width field.
    for (const auto& c : l.campos)
        if (c.destino == coluna)
            return c.valor.trimmed();
    // A function that returns a value cannot use ASSERT, so a misspelt column marks the test as
    // failed and the comparison goes on with an empty text.
    ADD_FAILURE() << "no field " << coluna.toStdString();
    return QString();
}

QStringList linhasDe(const QByteArray& bytes)
{
    // The split leaves an empty last element when the text ends in CR LF: "a CRLF b CRLF" gives a,
    // b and "".
    QStringList r = fromWindows1252(bytes).split(QStringLiteral("\r\n"));
    // The call inside the macro also removes that last element, so dropping this check would leave
    // an extra empty line in the result.
    EXPECT_EQ(r.takeLast(), QString()) << "every line ends with CR LF";
    return r;
}

QByteArray bytesDe(const QString& caminho)
{
    QFile f(caminho);
    // A file that does not open is reported here and yields empty bytes, so the caller's
    // comparison fails as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// The program's layout of a line, null for the deletion and merge records.
const std::vector<CampoCatalogo>* layoutDe(const QString& linha)
{
    // Reads the first character without a check, so the line must not be empty.
    switch (linha.at(0).unicode()) {
    case 'N': return &CamposRegistro(RegistroCatalogo::Cabecalho);
    case 'F':
        // The earlier supplier line has exactly 400 characters; anything longer takes the present
        // layout. A length that fits neither, such as 401, is caught by ConfereLinhaCatalogo, not
        // here.
        return &CamposRegistro(linha.size() > 400 ? RegistroCatalogo::Fornecedor : RegistroCatalogo::FornecedorAnterior);
    case 'T': return &CamposRegistro(RegistroCatalogo::TipoProduto);
    case 'I': return &CamposRegistro(RegistroCatalogo::Produto);
    default: return nullptr;
    }
}

// Every field of the program's table that the line reaches is in the twin at the
// same position and width, and reads back to the twin's value; the twin names no
// column the table lacks.
void confereLayout(const LinhaAnotada& l)
{
    const QString linha = l.texto();
    // The helper runs in a loop over many lines, so the trace puts the line's number and letter
    // into each failure message.
    SCOPED_TRACE(QStringLiteral("linha %1 %2").arg(l.numero).arg(linha.left(1)).toStdString());
    // For the deletion and merge records this is the whole check, since they have no layout to
    // compare below.
    EXPECT_EQ(ConfereLinhaCatalogo(linha), QString());
    const std::vector<CampoCatalogo>* layout = layoutDe(linha);
    if (!layout)
        return;
    int vistos = 0;
    for (const CampoCatalogo& c : *layout) {
        // Positions count from 1, so a field starting at 222 lies outside a 221-character line and
        // is skipped, while one starting at 221 is still checked. This is how short lines of older
        // versions pass with the same table.
        if (c.posicao > linha.size())
            continue;
        ++vistos;
        const auto a = std::find_if(l.campos.begin(), l.campos.end(),
                                    [&](const auto& x) { return x.destino == QLatin1String(c.coluna); });
        // Stops before the iterator is dereferenced below. It leaves this helper only; the
        // caller's loop goes on with the next line.
        ASSERT_NE(a, l.campos.end()) << c.coluna;
        EXPECT_EQ(c.posicao, a->de) << c.coluna;
        // The twin gives both ends of a field inclusively: the header's date, from 14 to 21, is 21
        // - 14 + 1 = 8 wide.
        EXPECT_EQ(c.largura, a->ate - a->de + 1) << c.coluna;
        // By now the field has been counted and its place compared; the skip below spares it only
        // the comparison of values. Texts and free fields are compared even when blank.
        const QString valor = a->valor.trimmed();
        // The blank and zero numbers that the reader's rules turn into values.
        if (c.forma != FormaCampo::Texto && c.forma != FormaCampo::Livre
            && (valor.isEmpty() || valor == QLatin1String("000000")))
            continue;
        QString erro;
        // The value is read into its column type and formatted back, so the comparison is made in
        // the file's own notation and needs no separate list of typed values.
        const QVariant lido = LeCampo(c, linha, &erro);
        EXPECT_EQ(erro, QString()) << c.coluna;
        EXPECT_EQ(FormataCampo(c, lido).trimmed(), valor) << c.coluna;
    }
    // Each field of the table was found in the twin above; equal counts then show the twin has no
    // column left over. Twin fields without a column are not counted.
    EXPECT_EQ(vistos, std::count_if(l.campos.begin(), l.campos.end(), [](const auto& x) { return !x.destino.isEmpty(); }));
}

// A plain TEST: it compares files and tables without a database, so it does not run per engine.
TEST(ArquivoReferencia, EveryFieldIsWhereTheTablesPutItAndTheFileHoldsIt)
{
    QStringList linhas;
    std::map<int, LinhaAnotada> gemeo;
    ASSERT_EQ(nvx::testing::ConfereGemeo(kDados + QStringLiteral("NVB42"), linhas, gemeo), QString());
    for (const auto& [n, l] : gemeo)
        confereLayout(l);
    QString erro;
    const auto anteriores = nvx::testing::LeGemeoAnotado(kDados + QStringLiteral("NVB42.anteriores.anotado.txt"), &erro);
    // The reader's message is shown when the count is wrong, which is also how an unreadable twin
    // would show up.
    ASSERT_EQ(anteriores.size(), 2u) << erro.toStdString();
    for (const auto& [n, l] : anteriores)
        confereLayout(l);
}

// Keeps the parsed twins as the source of expected values and the raw reference bytes for the
// exact comparison. The base's default number 41 matters: NVB42 is accepted because 42 is one
// above it.
class ArquivoReferenciaTest : public nvx::testing::CatalogoTest {
public:
    void SetUp() override
    {
        // Must come first: the base prepares the database, the program folder and the company row.
        CatalogoTest::SetUp();
        QStringList linhas;
        ASSERT_EQ(nvx::testing::ConfereGemeo(kDados + QStringLiteral("NVB42"), linhas, gemeo_), QString());
        anteriores_ = nvx::testing::LeGemeoAnotado(kDados + QStringLiteral("NVB42.anteriores.anotado.txt"));
        ASSERT_EQ(anteriores_.size(), 2u);
        referencia_ = bytesDe(kDados + QStringLiteral("NVB42.TXT"));
    }
    // The rows the reference file was written from, marked changed, on `c`.
    static void insereLinhasDeReferencia(db::Connection& c)
    {
        // Static and given its connection, so that it depends on no fixture state. The accented
        // letters matter: each is one byte in Windows-1252, which keeps the fixed positions true
        // in the written file.
        c.exec(QStringLiteral(
                 "insert into cliforn (codigo, tipo, shortn, nome, endereco, cidade, estado, cep, telcom, fax, contato, email, "
                 "cgc, descn, desci, fatmin, inscr, razsocial, ddd, num, complemento, codmun, emailnfe, bairro, fj, cadlocal) "
                 "values ('E00001', 'F', 'ATICA', 'EDITORA ÁTICA S.A.', 'RUA BARÃO DE IGUAPE, 110', 'SÃO PAULO', 'SP', "
                 "'01507-900', '3346-3000', '3346-3001', 'MARIA DAS GRAÇAS', 'vendas@atica.com.br', '61.259.958/0001-96', "
                 "7.5, 12.25, 150, '110.042.490.114', 'EDITORA ÁTICA SOCIEDADE ANÔNIMA', '011', '110', 'BLOCO B', 3550308, "
                 "'nfe@atica.com.br', 'LIBERDADE', 'J', 'S')"));
        c.exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, un, origem, cstnac, csosn, cstipis, cstipie, "
                              "cstpis, cstcofins, margem, icms, st, redicms, ipi, pis, cofins, ibpt, cstpise, cstcofinse, "
                              "cadlocal) values ('LIV', 'LIVROS', '49019900', 'UN', 0, '00', '102', '49', '50', '07', '07', 40, "
                              "18, 12.5, 33.33, 5, 1.65, 7.6, 15.28, '70', '73', 'S')"));
        // Product 000001 fills the optional columns and 000002 leaves many of them null, so both
        // the filled and the blank form of a field get written. The six bound values are ativo,
        // flagpr and flagdados of the first product, then of the second.
        c.exec(QStringLiteral("insert into livros (nbook, publisher, isbn1, author, title, edition, volume, binding, subj1, "
                              "statcd, statdt, list, tpprod, ano, di, supplier, qtpag, nsuppl, sellpr, disc, moeda, peso, "
                              "formato, subj2, subj3, ativo, flagpr, flagdados, cst, autor, descricao, cadlocal) values "
                              "('000001', 'E00001', '9788508040001', 'ALENCAR, JOSÉ DE', 'IRACEMA: LENDA DO CEARÁ', '3', '1', "
                              "'B', 'LIT', 'A', '01/03/25', 45.9, 'LIV', '2025', 'N', 'E00001', 256, 'AT-0001', 41.31, 10, "
                              "'R', 300, '14x21', 'ROM', 'BRA', ?, ?, ?, '0', 'JOSÉ DE ALENCAR', 'Poesia', 'S'), "
                              "('000002', 'E00001', '9788508040002', 'MACHADO DE ASSIS', 'DOM CASMURRO', '1', null, 'B', "
                              "'LIT', 'A', null, 19.9, 'LIV', '2024', 'I', 'E00001', null, null, 19.9, null, 'US$', null, "
                              "null, null, null, ?, ?, ?, null, 'MACHADO DE ASSIS', 'Curto', 'S')"),
               {true, false, true, false, true, false});
        // One row for each kind of deletion and merge. The column cliforn holds the code concerned
        // even when it is a product's, and nbook holds the second code of a merge.
        c.exec(QStringLiteral("insert into logus (cliforn, nbook, nped, op) values ('000031', '', 0, 'LvExcl'), "
                              "('E00009', '', 0, 'EdExcl'), ('000032', '000030', 0, 'JuntarLv'), "
                              "('E00008', 'E00001', 0, 'JuntarEd')"));
    }
    // The name is the caller's because the import's messages quote it. Truncating lets a test
    // write the same name twice, and the file is closed on return, before the import opens it.
    QString grava(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = home_.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(nvx::toWindows1252Lines(linhas));
        return caminho;
    }
    std::map<int, LinhaAnotada> gemeo_, anteriores_;
    QByteArray referencia_;
};

TEST_P(ArquivoReferenciaTest, TheWriterWritesTheReferenceFileByteForByte)
{
    insereLinhasDeReferencia(conn());
    nvx::testing::ScopedUi ui;
    ExportacaoCatalogo exp(DM->connection());
    // Builds the file without delivering it, which is enough to compare its contents.
    ASSERT_TRUE(exp.CriaArqExpDados(true));
    EXPECT_TRUE(exp.Avisos.isEmpty());
    QByteArray escrito = bytesDe(exp.Caminho);
    // The header's date is the server's: the only bytes that differ.
    ASSERT_GT(escrito.size(), 21);
    // The date starts at offset 13, after the letter, six digits of number and six of count (1 + 6
    // + 6), and ends before offset 21, hence the size check above.
    EXPECT_EQ(escrito.mid(13, 8), Bib::DataHoraServidor().date().toString(QStringLiteral("dd/MM/yy")).toLatin1());
    escrito.replace(13, 8, referencia_.mid(13, 8));
    // Comparing line by line first makes a difference readable; the byte comparison that follows
    // also covers encoding and line ends.
    EXPECT_EQ(linhasDe(escrito), linhasDe(referencia_));
    EXPECT_EQ(escrito, referencia_);
}

TEST_P(ArquivoReferenciaTest, TheReaderTakesEveryFieldByItsRules)
{
    // What the deletion and merge records name stays: they are not applied.
    exec(QStringLiteral("insert into livros (nbook, title) values ('000031', 'APAGADO NA MATRIZ')"));
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, dtcad) values ('E00008', 'F', 'JUNTADA NA MATRIZ', ?)"),
         {QDate(2020, 1, 2)});
    const ResultadoImportacao r = ImpArqDados(DM->connection(), QStringLiteral("Congresso"), kDados + QStringLiteral("NVB42.TXT"));
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    // The count leaves out the header but includes the records that change nothing: one supplier,
    // one product type, two products and four deletion or merge records make 8.
    EXPECT_EQ(r.linhas, 8);
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 42);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where nbook='000031'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn where codigo='E00008'")).toString(),
              QStringLiteral("JUNTADA NA MATRIZ"));

    // The supplier: every text trimmed, rates divided by 100, a new row dated today.
    const LinhaAnotada& f = gemeo_.at(2);
    // The expected texts come from the twin, so a change to the reference file needs no change
    // here. Numbers are left out because the file's notation differs from the column's value.
    for (const char* col : {"SHORTN", "NOME", "ENDERECO", "CIDADE", "ESTADO", "CEP", "TELCOM", "FAX", "CONTATO", "EMAIL",
                            "CGC", "INSCR", "RAZSOCIAL", "DDD", "NUM", "COMPLEMENTO", "EMAILNFE", "BAIRRO", "FJ"}) {
        SCOPED_TRACE(col);
        EXPECT_EQ(scalar(QStringLiteral("select %1 from cliforn where codigo='E00001'").arg(QLatin1String(col))).toString(),
                  valorDe(f, QLatin1String(col)));
    }
    EXPECT_EQ(scalar(QStringLiteral("select codmun from cliforn where codigo='E00001'")).toString(), QStringLiteral("3550308"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select descn from cliforn where codigo='E00001'")).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select desci from cliforn where codigo='E00001'")).toDouble(), 12.25);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select fatmin from cliforn where codigo='E00001'")).toDouble(), 150);
    // The supplier row behind the file names no ativo, so this checks what a newly inserted
    // supplier ends up with.
    EXPECT_EQ(scalar(QStringLiteral("select ativo from cliforn where codigo='E00001'")).toString(), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("select dtcad from cliforn where codigo='E00001'")).toDate(), QDate::currentDate());

    // The product type.
    EXPECT_EQ(conta(QStringLiteral("select origem from tipo_produto where codigo='LIV'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select csosn from tipo_produto where codigo='LIV'")).toString(), QStringLiteral("102"));
    EXPECT_EQ(scalar(QStringLiteral("select cstcofinse from tipo_produto where codigo='LIV'")).toString(), QStringLiteral("73"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select redicms from tipo_produto where codigo='LIV'")).toDouble(), 33.33);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select ibpt from tipo_produto where codigo='LIV'")).toDouble(), 15.28);

    // The products: accents removed, the currency named, the file's date on a new row;
    // the five-character description's line and the null discount, pages and weight.
    struct Esperado {
        const char* nbook;
        const char* author;
        const char* title;
        const char* moeda;
        double sellpr, disc;
        int qtpag;
        bool ativo, flagpr, flagdados;
        const char* cst;
    };
    // Traced from the source rows: "ALENCAR, JOSÉ DE" loses its accent, currency "R" becomes "R$"
    // while "US$" stays, and the null cst of 000002 comes back as "1".
    for (const Esperado& e : {Esperado{"000001", "ALENCAR, JOSE DE", "IRACEMA: LENDA DO CEARA", "R$", 41.31, 10, 256,
                                       true, false, true, "0"},
                              Esperado{"000002", "MACHADO DE ASSIS", "DOM CASMURRO", "US$", 19.9, 0, 0, false, true,
                                       false, "1"}}) {
        SCOPED_TRACE(e.nbook);
        const QVariantList k{QString::fromLatin1(e.nbook)};
        // A placeholder can carry a value but not a column name, so the name is put into the SQL
        // text and only the product number is bound.
        const auto col = [&](const char* c) {
            return scalar(QStringLiteral("select %1 from livros where nbook=?").arg(QLatin1String(c)), k);
        };
        EXPECT_EQ(col("author").toString(), QString::fromLatin1(e.author));
        EXPECT_EQ(col("title").toString(), QString::fromLatin1(e.title));
        EXPECT_EQ(col("moeda").toString(), QString::fromLatin1(e.moeda));
        EXPECT_DOUBLE_EQ(col("sellpr").toDouble(), e.sellpr);
        EXPECT_DOUBLE_EQ(col("disc").toDouble(), e.disc);
        EXPECT_EQ(col("qtpag").toInt(), e.qtpag);
        EXPECT_EQ(col("ativo").toBool(), e.ativo);
        EXPECT_EQ(col("flagpr").toBool(), e.flagpr);
        EXPECT_EQ(col("flagdados").toBool(), e.flagdados);
        EXPECT_EQ(col("cst").toString(), QString::fromLatin1(e.cst));
        // The header writes the year with two digits, so this also checks that 26 is read as 2026.
        EXPECT_EQ(col("dtcad").toDate(), QDate(2026, 12, 15));
        EXPECT_EQ(col("dtatual").toDate(), QDate(2026, 12, 15));
        EXPECT_EQ(col("binding").toString(), QStringLiteral("B"));
    }
    const LinhaAnotada& i = gemeo_.at(4);
    // Columns that must arrive unchanged. AUTHOR, TITLE and MOEDA are absent because the reader
    // alters them; they are checked in the loop above.
    for (const char* c : {"PUBLISHER", "ISBN1", "EDITION", "VOLUME", "SUBJ1", "STATCD", "STATDT", "TPPROD", "ANO", "DI",
                          "SUPPLIER", "NSUPPL", "FORMATO", "SUBJ2", "SUBJ3"}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(scalar(QStringLiteral("select %1 from livros where nbook='000001'").arg(QLatin1String(c))).toString(),
                  valorDe(i, QLatin1String(c)));
    }
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select list from livros where nbook='000001'")).toDouble(), 45.9);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select peso from livros where nbook='000001'")).toDouble(), 300);
}

// The lines only older versions write: the earlier supplier layout (FJ "J") and the
// 221-character product line with its defaults, blank selling price, discount and
// origin, the "E" binding of position 153 and the dollar written "D".
TEST_P(ArquivoReferenciaTest, TheLinesOfOlderVersionsAreReadWithTheirDefaults)
{
    const QString fornecedor = anteriores_.at(1).texto();
    const QString produto = anteriores_.at(2).texto();
    // The exact lengths are what make these lines the older forms; if the twin were edited to
    // another length, the test would no longer exercise them.
    ASSERT_EQ(fornecedor.size(), 400);
    ASSERT_EQ(produto.size(), 221);
    // Letter N, file number 000042 and count 000003, then the date. The count includes the header
    // itself: header, supplier and product.
    const QString cab = QStringLiteral("N000042000003") + valorDe(gemeo_.at(1), QStringLiteral("DATA"));

    // One more character is neither layout: the file is refused whole.
    const ResultadoImportacao longa =
        ImpArqDados(DM->connection(), QString(), grava(QStringLiteral("NVB42.TXT"), {cab, fornecedor + QLatin1Char(' '), produto}));
    EXPECT_EQ(longa.mensagem, QStringLiteral("O arquivo NVB42.TXT não é o esperado: linha 2, registro F com 401 posições"));
    // The fault is found before anything is written, so NVBATUAL is still 41 and the corrected
    // file below can use number 42 again.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn")), 0);

    const ResultadoImportacao r = ImpArqDados(DM->connection(), QString(), grava(QStringLiteral("NVB42.TXT"), {cab, fornecedor, produto}));
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn where codigo='E00002'")).toString(),
              QStringLiteral("EDITORA MODERNA LTDA"));
    EXPECT_EQ(scalar(QStringLiteral("select ddd from cliforn where codigo='E00002'")).toString(), QStringLiteral("011"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select fatmin from cliforn where codigo='E00002'")).toDouble(), 80);
    EXPECT_EQ(scalar(QStringLiteral("select fj from cliforn where codigo='E00002'")).toString(), QStringLiteral("J"));
    // A column the earlier layout does not carry stays null rather than becoming 0.
    EXPECT_TRUE(scalar(QStringLiteral("select codmun from cliforn where codigo='E00002'")).isNull());
    const auto col = [&](const char* c) {
        return scalar(QStringLiteral("select %1 from livros where nbook='000003'").arg(QLatin1String(c)));
    };
    EXPECT_EQ(col("title").toString(), QStringLiteral("REINACOES DE NARIZINHO"));
    EXPECT_EQ(col("binding").toString(), QStringLiteral("E"));
    EXPECT_EQ(col("di").toString(), QStringLiteral("D"));
    EXPECT_EQ(col("moeda").toString(), QStringLiteral("US$"));
    // The line's selling price is blank, yet the stored one is not zero: the reader fills it in.
    // The blank discount, by contrast, reads as 0.
    EXPECT_DOUBLE_EQ(col("sellpr").toDouble(), 39);
    EXPECT_DOUBLE_EQ(col("disc").toDouble(), 0);
    EXPECT_TRUE(col("ativo").toBool());
    EXPECT_FALSE(col("flagpr").toBool());
    EXPECT_FALSE(col("flagdados").toBool());
    EXPECT_EQ(col("cst").toString(), QStringLiteral("1"));
    // Null and empty text both pass, so the test does not fix which of the two is stored.
    EXPECT_TRUE(col("subj2").toString().isEmpty());
}

// A value as both engines can compare it: numbers, booleans among them, to four
// decimals; texts trimmed.
QString comparavel(const QVariant& v)
{
    // Null becomes the empty text, so a null on one engine equals an empty text on the other.
    if (v.isNull())
        return QString();
    // The two drivers may return a flag as a boolean, a number or a text; this line and the next
    // bring them all to 1 or 0.
    QString s = v.typeId() == QMetaType::Bool ? QString::number(int(v.toBool())) : v.toString().trimmed();
    if (s == QLatin1String("true") || s == QLatin1String("false"))
        s = s == QLatin1String("true") ? QStringLiteral("1") : QStringLiteral("0");
    bool numero = false;
    // Text that looks like a number is converted too: 45.9 gives "45.9000" and the code 000001
    // gives "1.0000". Both sides pass through the same conversion, so equal values stay equal, but
    // leading zeros do not count.
    const double d = s.toDouble(&numero);
    return numero ? QString::number(d, 'f', 4) : s;
}

// The columns a catalog data file carries to the receiving side, row by row.
QStringList carregados(db::Connection& c)
{
    // The registration date and cadlocal are left out: they belong to each installation and need
    // not agree. Ordering by the key pairs the rows of the two engines.
    const QString livros = QStringLiteral(
        "select nbook, publisher, isbn1, author, title, edition, volume, binding, subj1, statcd, statdt, list, sellpr, "
        "tpprod, ano, di, supplier, qtpag, nsuppl, disc, moeda, peso, formato, subj2, subj3, ativo, flagpr, flagdados, "
        "cst, dtatual from livros order by nbook");
    const QString fornecedores = QStringLiteral(
        "select codigo, shortn, nome, endereco, cidade, estado, cep, telcom, fax, contato, email, cgc, descn, desci, "
        "fatmin, inscr, razsocial, ddd, num, complemento, codmun, emailnfe, bairro, fj, ativo from cliforn where "
        "tipo='F' order by codigo");
    const QString tipos = QStringLiteral(
        "select codigo, nome, classfisc, un, origem, cstnac, csosn, cstipis, cstipie, cstpis, cstcofins, margem, icms, "
        "st, redicms, ipi, pis, cofins, ibpt, cstpise, cstcofinse from tipo_produto order by codigo");
    QStringList r;
    for (const QString& sql : {livros, fornecedores, tipos}) {
        QSqlQuery& q = c.select(sql);
        while (q.next()) {
            QStringList linha;
            // Each value carries its column name, so a mismatch in the joined line shows which
            // column differs. Lower case keeps the driver's spelling of names out of the
            // comparison.
            for (int i = 0; i < q.record().count(); ++i)
                linha << q.record().fieldName(i).toLower() + QLatin1Char('=') + comparavel(q.value(i));
            r << linha.join(QLatin1Char('|'));
        }
        // The query is held by reference, not owned here; finishing it releases the result before
        // the next select.
        q.finish();
    }
    return r;
}

// The head office on this engine, the receiving installation on the other: the file
// written here taken in there, then the same rows written there and taken back here,
// every carried column equal on both sides; the same file again is refused.
TEST_P(ArquivoReferenciaTest, TheFileTravelsBetweenTheEnginesWithEveryCarriedColumn)
{
    // Each engine takes a turn as head office, since the test is run for both. It is skipped only
    // when the other side would be PostgreSQL and no server is configured.
    const db::Backend outro = isPostgres() ? db::Backend::SQLite : db::Backend::PostgreSQL;
    if (outro == db::Backend::PostgreSQL && !nvx::testing::postgresConfigured())
        GTEST_SKIP() << "no PostgreSQL server configured";
    // Declared before the connection, so that it is destroyed after it.
    nvx::testing::TempDatabase base(outro, nvx::testing::esquemaCompleto());
    db::Connection la;
    la.open(base.params());
    la.setSchema(&nvx::testing::esquemaCompleto());
    // The fixture's company row exists only in its own database. Both sides must start at 41 for
    // file 42 to be accepted there.
    la.exec(QStringLiteral("insert into empresa (filial, nvbatual) values ('001', 41)"));
    insereLinhasDeReferencia(conn());
    nvx::testing::ScopedUi ui;

    ExportacaoCatalogo ida(conn());
    ASSERT_TRUE(ida.CriaArqExpDados(true));
    // Delivery follows building, and this side must then stand at 42, or the file NVB43 coming
    // back would not be the next one and would be refused.
    ida.GravaExpDados();
    const ResultadoImportacao r = ImpArqDados(la, QStringLiteral("Congresso"), ida.Caminho);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(ImpArqDados(la, QStringLiteral("Congresso"), ida.Caminho).mensagem,
              QStringLiteral("O arquivo NVB42.TXT já foi importado"));
    EXPECT_EQ(la.scalar(QStringLiteral("select count(*) from logus")).toInt(), 0) << "not applied";

    // Back: what the other side now holds, written there and taken in here.
    for (const char* t : {"livros", "cliforn", "tipo_produto"})
        la.exec(QStringLiteral("update %1 set cadlocal='S'").arg(QLatin1String(t)));
    ExportacaoCatalogo volta(la);
    ASSERT_TRUE(volta.CriaArqExpDados(true));
    // The other side moved to 42 by importing, so its own next file is 43.
    EXPECT_EQ(volta.NomeArquivo, QStringLiteral("NVB43.TXT"));
    volta.GravaExpDados();
    // The return trip is needed for the comparison: the rows here still hold accents and short
    // currency codes, and taking the file in rewrites them as the other side stores them.
    const ResultadoImportacao v = ImpArqDados(conn(), QStringLiteral("Congresso"), volta.Caminho);
    ASSERT_TRUE(v.ok) << v.mensagem.toStdString();
    const QStringList aqui = carregados(conn()), ali = carregados(la);
    // Two products, one supplier and one product type. Without the count, two empty lists would
    // compare as equal.
    EXPECT_EQ(aqui.size(), 4);
    EXPECT_EQ(aqui.join(QLatin1Char('\n')).toStdString(), ali.join(QLatin1Char('\n')).toStdString());
    // Closed before the temporary database is removed at the end of the scope.
    la.close();
}

// GoogleTest runs no TEST_P case without an instantiation; this one supplies the engines as
// parameters.
NVX_INSTANTIATE_DB_TEST(ArquivoReferenciaTest);

} // namespace
