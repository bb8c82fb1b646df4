// The reference catalog data file NVB42.TXT, written by hand from the record layouts,
// and its annotated twin listing every field as position, column and value: the
// program's tables put every field where the twin does, the writer writes the file
// byte for byte from matching rows, and the reader takes every field in by its rules,
// the lines of older versions included. Both engines.
#include "core/bib/bib_datas.h"
#include "core/testing/sistematest.h"
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "exchange/catalog_data/exportacaocatalogo.h"
#include "exchange/catalog_data/importacaocatalogo.h"
#include "platform/base/windows1252.h"
#include "platform/testing/scriptedui.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::catalog_data;
using nvx::core::DM;

namespace {

const QString kDados = QStringLiteral(NVX_CATALOGO_TEST_DATA "/");

// One field of the twin: its first and last position, its column ("-" for the record
// letter and filler) and its value.
struct CampoAnotado {
    int inicio, fim;
    QString coluna, valor;
};

// One line of the twin: its line number in the file (0 for a line only older versions
// write), its record letter and its fields.
struct LinhaAnotada {
    int numero = 0;
    QChar letra;
    std::vector<CampoAnotado> campos;

    // The line the fields make: each value padded with blanks to its width.
    QString linha() const
    {
        QString r;
        for (const CampoAnotado& c : campos)
            r += c.valor.leftJustified(c.fim - c.inicio + 1);
        return r;
    }
    // The value the twin gives a column.
    QString valor(const QString& coluna) const
    {
        for (const CampoAnotado& c : campos)
            if (c.coluna == coluna)
                return c.valor;
        ADD_FAILURE() << "no field " << coluna.toStdString();
        return QString();
    }
};

std::vector<LinhaAnotada> leAnotado()
{
    QFile f(kDados + QStringLiteral("NVB42.anotado.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QRegularExpression cabeca(QStringLiteral("^(linha (\\d+)|anterior) (\\S)$"));
    const QRegularExpression campo(QStringLiteral("^(\\d+)(?:-(\\d+))? (\\S+) \\[(.*)\\]$"));
    std::vector<LinhaAnotada> r;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        if (const auto m = cabeca.match(l); m.hasMatch()) {
            r.push_back({m.captured(2).toInt(), m.captured(3).at(0), {}});
            continue;
        }
        const auto m = campo.match(l);
        EXPECT_TRUE(m.hasMatch() && !r.empty()) << l.toStdString();
        if (!m.hasMatch() || r.empty())
            continue;
        const int inicio = m.captured(1).toInt();
        r.back().campos.push_back(
            {inicio, m.captured(2).isEmpty() ? inicio : m.captured(2).toInt(), m.captured(3), m.captured(4)});
    }
    return r;
}

QStringList linhasDe(const QByteArray& bytes)
{
    QStringList r = fromWindows1252(bytes).split(QStringLiteral("\r\n"));
    EXPECT_EQ(r.takeLast(), QString()) << "every line ends with CR LF";
    return r;
}

QByteArray bytesDe(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// The program's layout of a line, null for the deletion and merge records.
const std::vector<CampoCatalogo>* layoutDe(const LinhaAnotada& l)
{
    switch (l.letra.unicode()) {
    case 'N': return &CamposRegistro(RegistroCatalogo::Cabecalho);
    case 'F':
        return &CamposRegistro(l.linha().size() > 400 ? RegistroCatalogo::Fornecedor
                                                      : RegistroCatalogo::FornecedorAnterior);
    case 'T': return &CamposRegistro(RegistroCatalogo::TipoProduto);
    case 'I': return &CamposRegistro(RegistroCatalogo::Produto);
    default: return nullptr;
    }
}

TEST(ArquivoReferencia, EveryFieldIsWhereTheTablesPutItAndTheFileHoldsIt)
{
    const std::vector<LinhaAnotada> anotado = leAnotado();
    const QStringList arquivo = linhasDe(bytesDe(kDados + QStringLiteral("NVB42.TXT")));
    int noArquivo = 0;
    for (const LinhaAnotada& l : anotado) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(l.numero).arg(l.letra).toStdString());
        // The twin's fields follow each other from the letter on.
        int proxima = 1;
        for (const CampoAnotado& c : l.campos) {
            EXPECT_EQ(c.inicio, proxima) << c.coluna.toStdString();
            EXPECT_LE(c.valor.size(), c.fim - c.inicio + 1) << c.coluna.toStdString();
            proxima = c.fim + 1;
        }
        const QString linha = l.linha();
        if (l.numero > 0) {
            ++noArquivo;
            ASSERT_LT(l.numero - 1, arquivo.size());
            EXPECT_EQ(arquivo[l.numero - 1], linha);
        }
        EXPECT_EQ(ConfereLinhaCatalogo(linha), QString());
        const std::vector<CampoCatalogo>* layout = layoutDe(l);
        if (!layout)
            continue;
        // Every field of the program's table that the line reaches is in the twin at
        // the same position and width, and reads back to the twin's value.
        int vistos = 0;
        for (const CampoCatalogo& c : *layout) {
            if (c.posicao > linha.size())
                continue;
            ++vistos;
            const auto a = std::find_if(l.campos.begin(), l.campos.end(),
                                        [&](const CampoAnotado& x) { return x.coluna == QLatin1String(c.coluna); });
            ASSERT_NE(a, l.campos.end()) << c.coluna;
            EXPECT_EQ(c.posicao, a->inicio) << c.coluna;
            EXPECT_EQ(c.largura, a->fim - a->inicio + 1) << c.coluna;
            QString erro;
            const QVariant lido = LeCampo(c, linha, &erro);
            const bool semValor = a->valor.trimmed().isEmpty() || a->valor == QLatin1String("000000");
            if (c.forma != FormaCampo::Texto && c.forma != FormaCampo::Livre && semValor)
                continue; // the blank or zero numbers the reader's rules turn into values
            EXPECT_EQ(erro, QString()) << c.coluna;
            EXPECT_EQ(FormataCampo(c, lido).trimmed(), a->valor.trimmed()) << c.coluna;
        }
        const long anotados = std::count_if(l.campos.begin(), l.campos.end(),
                                            [](const CampoAnotado& x) { return x.coluna != QLatin1String("-"); });
        EXPECT_EQ(vistos, anotados);
    }
    EXPECT_EQ(noArquivo, arquivo.size());
}

class ArquivoReferenciaTest : public nvx::testing::SistemaTest {
public:
    void SetUp() override
    {
        SistemaTest::SetUp();
        ASSERT_TRUE(home_.isValid());
        qputenv("NVX_HOME", home_.path().toUtf8());
        exec(QStringLiteral("insert into empresa (filial, nvbatual) values ('001', 41)"));
        anotado_ = leAnotado();
        referencia_ = bytesDe(kDados + QStringLiteral("NVB42.TXT"));
    }
    void TearDown() override
    {
        qunsetenv("NVX_HOME");
        SistemaTest::TearDown();
    }
    const LinhaAnotada& anotada(int numero, QChar letra = QChar())
    {
        for (const LinhaAnotada& l : anotado_)
            if (l.numero == numero && (letra.isNull() || l.letra == letra))
                return l;
        ADD_FAILURE() << "no line " << numero;
        return anotado_.front();
    }
    QString grava(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = home_.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(CodificaLinhas(linhas));
        return caminho;
    }
    QTemporaryDir home_;
    std::vector<LinhaAnotada> anotado_;
    QByteArray referencia_;
};

// The rows the reference file was written from.
TEST_P(ArquivoReferenciaTest, TheWriterWritesTheReferenceFileByteForByte)
{
    exec(QStringLiteral(
             "insert into cliforn (codigo, tipo, shortn, nome, endereco, cidade, estado, cep, telcom, fax, contato, email, "
             "cgc, descn, desci, fatmin, inscr, razsocial, ddd, num, complemento, codmun, emailnfe, bairro, fj, cadlocal) "
             "values ('E00001', 'F', 'ATICA', 'EDITORA ÁTICA S.A.', 'RUA BARÃO DE IGUAPE, 110', 'SÃO PAULO', 'SP', "
             "'01507-900', '3346-3000', '3346-3001', 'MARIA DAS GRAÇAS', 'vendas@atica.com.br', '61.259.958/0001-96', "
             "7.5, 12.25, 150, '110.042.490.114', 'EDITORA ÁTICA SOCIEDADE ANÔNIMA', '011', '110', 'BLOCO B', 3550308, "
             "'nfe@atica.com.br', 'LIBERDADE', 'J', 'S')"));
    exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, un, origem, cstnac, csosn, cstipis, cstipie, "
                        "cstpis, cstcofins, margem, icms, st, redicms, ipi, pis, cofins, ibpt, cstpise, cstcofinse, "
                        "cadlocal) values ('LIV', 'LIVROS', '49019900', 'UN', 0, '00', '102', '49', '50', '07', '07', 40, "
                        "18, 12.5, 33.33, 5, 1.65, 7.6, 15.28, '70', '73', 'S')"));
    exec(QStringLiteral("insert into livros (nbook, publisher, isbn1, author, title, edition, volume, binding, subj1, "
                        "statcd, statdt, list, tpprod, ano, di, supplier, qtpag, nsuppl, sellpr, disc, moeda, peso, "
                        "formato, subj2, subj3, ativo, flagpr, flagdados, cst, autor, descricao, cadlocal) values "
                        "('000001', 'E00001', '9788508040001', 'ALENCAR, JOSÉ DE', 'IRACEMA: LENDA DO CEARÁ', '3', '1', "
                        "'B', 'LIT', 'A', '01/03/25', 45.9, 'LIV', '2025', 'N', 'E00001', 256, 'AT-0001', 41.31, 10, "
                        "'R', 300, '14x21', 'ROM', 'BRA', ?, ?, ?, '0', 'JOSÉ DE ALENCAR', 'Poesia', 'S'), "
                        "('000002', 'E00001', '9788508040002', 'MACHADO DE ASSIS', 'DOM CASMURRO', '1', null, 'B', "
                        "'LIT', 'A', null, 19.9, 'LIV', '2024', 'I', 'E00001', null, null, 19.9, null, 'US$', null, "
                        "null, null, null, ?, ?, ?, null, 'MACHADO DE ASSIS', 'Curto', 'S')"),
         {true, false, true, false, true, false});
    exec(QStringLiteral("insert into logus (cliforn, nbook, nped, op) values ('000031', '', 0, 'LvExcl'), "
                        "('E00009', '', 0, 'EdExcl'), ('000032', '000030', 0, 'JuntarLv'), "
                        "('E00008', 'E00001', 0, 'JuntarEd')"));
    nvx::testing::ScopedUi ui;
    ExportacaoCatalogo exp(DM->connection());
    ASSERT_TRUE(exp.CriaArqExpDados(true));
    EXPECT_TRUE(exp.Avisos.isEmpty());
    QByteArray escrito = bytesDe(exp.Caminho);
    // The header's date is the server's: the only bytes that differ.
    ASSERT_GT(escrito.size(), 21);
    EXPECT_EQ(escrito.mid(13, 8), Bib::DataHoraServidor().date().toString(QStringLiteral("dd/MM/yy")).toLatin1());
    escrito.replace(13, 8, referencia_.mid(13, 8));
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
    EXPECT_EQ(r.linhas, 8);
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 42);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where nbook='000031'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn where codigo='E00008'")).toString(),
              QStringLiteral("JUNTADA NA MATRIZ"));

    // The supplier: every text trimmed, rates divided by 100, a new row dated today.
    const LinhaAnotada& f = anotada(2);
    for (const char* col : {"SHORTN", "NOME", "ENDERECO", "CIDADE", "ESTADO", "CEP", "TELCOM", "FAX", "CONTATO", "EMAIL",
                            "CGC", "INSCR", "RAZSOCIAL", "DDD", "NUM", "COMPLEMENTO", "EMAILNFE", "BAIRRO", "FJ"}) {
        SCOPED_TRACE(col);
        EXPECT_EQ(scalar(QStringLiteral("select %1 from cliforn where codigo='E00001'").arg(QLatin1String(col))).toString(),
                  f.valor(QLatin1String(col)));
    }
    EXPECT_EQ(scalar(QStringLiteral("select codmun from cliforn where codigo='E00001'")).toString(), QStringLiteral("3550308"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select descn from cliforn where codigo='E00001'")).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select desci from cliforn where codigo='E00001'")).toDouble(), 12.25);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select fatmin from cliforn where codigo='E00001'")).toDouble(), 150);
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
    for (const Esperado& e : {Esperado{"000001", "ALENCAR, JOSE DE", "IRACEMA: LENDA DO CEARA", "R$", 41.31, 10, 256,
                                       true, false, true, "0"},
                              Esperado{"000002", "MACHADO DE ASSIS", "DOM CASMURRO", "US$", 19.9, 0, 0, false, true,
                                       false, "1"}}) {
        SCOPED_TRACE(e.nbook);
        const QVariantList k{QString::fromLatin1(e.nbook)};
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
        EXPECT_EQ(col("dtcad").toDate(), QDate(2026, 12, 15));
        EXPECT_EQ(col("dtatual").toDate(), QDate(2026, 12, 15));
        EXPECT_EQ(col("binding").toString(), QStringLiteral("B"));
    }
    const LinhaAnotada& i = anotada(4);
    for (const char* c : {"PUBLISHER", "ISBN1", "EDITION", "VOLUME", "SUBJ1", "STATCD", "STATDT", "TPPROD", "ANO", "DI",
                          "SUPPLIER", "NSUPPL", "FORMATO", "SUBJ2", "SUBJ3"}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(scalar(QStringLiteral("select %1 from livros where nbook='000001'").arg(QLatin1String(c))).toString(),
                  i.valor(QLatin1String(c)));
    }
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select list from livros where nbook='000001'")).toDouble(), 45.9);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select peso from livros where nbook='000001'")).toDouble(), 300);
}

// The lines only older versions write: the earlier supplier layout (FJ "J") and the
// 221-character product line with its defaults, blank selling price, discount and
// origin, the "E" binding of position 153 and the dollar written "D".
TEST_P(ArquivoReferenciaTest, TheLinesOfOlderVersionsAreReadWithTheirDefaults)
{
    const QString fornecedor = anotada(0, QLatin1Char('F')).linha();
    const QString produto = anotada(0, QLatin1Char('I')).linha();
    ASSERT_EQ(fornecedor.size(), 400);
    ASSERT_EQ(produto.size(), 221);
    const QString cab = QStringLiteral("N000042000003") + anotada(1).valor(QStringLiteral("DATA"));

    // One more character is neither layout: the file is refused whole.
    const ResultadoImportacao longa =
        ImpArqDados(DM->connection(), QString(), grava(QStringLiteral("NVB42.TXT"), {cab, fornecedor + QLatin1Char(' '), produto}));
    EXPECT_EQ(longa.mensagem, QStringLiteral("O arquivo NVB42.TXT não é o esperado: linha 2, registro F com 401 posições"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn")), 0);

    const ResultadoImportacao r = ImpArqDados(DM->connection(), QString(), grava(QStringLiteral("NVB42.TXT"), {cab, fornecedor, produto}));
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn where codigo='E00002'")).toString(),
              QStringLiteral("EDITORA MODERNA LTDA"));
    EXPECT_EQ(scalar(QStringLiteral("select ddd from cliforn where codigo='E00002'")).toString(), QStringLiteral("011"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select fatmin from cliforn where codigo='E00002'")).toDouble(), 80);
    EXPECT_EQ(scalar(QStringLiteral("select fj from cliforn where codigo='E00002'")).toString(), QStringLiteral("J"));
    EXPECT_TRUE(scalar(QStringLiteral("select codmun from cliforn where codigo='E00002'")).isNull());
    const auto col = [&](const char* c) {
        return scalar(QStringLiteral("select %1 from livros where nbook='000003'").arg(QLatin1String(c)));
    };
    EXPECT_EQ(col("title").toString(), QStringLiteral("REINACOES DE NARIZINHO"));
    EXPECT_EQ(col("binding").toString(), QStringLiteral("E"));
    EXPECT_EQ(col("di").toString(), QStringLiteral("D"));
    EXPECT_EQ(col("moeda").toString(), QStringLiteral("US$"));
    EXPECT_DOUBLE_EQ(col("sellpr").toDouble(), 39);
    EXPECT_DOUBLE_EQ(col("disc").toDouble(), 0);
    EXPECT_TRUE(col("ativo").toBool());
    EXPECT_FALSE(col("flagpr").toBool());
    EXPECT_FALSE(col("flagdados").toBool());
    EXPECT_EQ(col("cst").toString(), QStringLiteral("1"));
    EXPECT_TRUE(col("subj2").toString().isEmpty());
}

NVX_INSTANTIATE_DB_TEST(ArquivoReferenciaTest);

} // namespace
