// Tests of the text-search XML reader core: group extraction, field kinds,
// attributes and file decoding.
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/nfe_model/tleitor.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

using namespace nvx::nfe;
using nvx::u8;

namespace {

// rCampo hands a date or time back as a QVariant holding a double; TDateTime wraps that number so
// a test can compare calendar values instead of fractions.
QDateTime quando(const QVariant& v)
{
    return TDateTime(v.toDouble()).toDateTime();
}

// One reading over a small document: the groups to cut (level by level),
// then the field or attribute read and what it must give.
struct Caso {
    const char* nome;
    const char* xml;
    std::vector<std::pair<const char*, int>> grupos; // tag, item (level = position + 1)
    TdfTipoCampo tipo;
    const char* campo; // a field, or "@attr" / "@attr@tag" for an attribute
    // The type stored here picks the comparison in the test: double, int, or text for the rest. A
    // decimal row must therefore say 0.0 and not 0. QString() also matches an empty text, since Qt
    // compares null and empty strings as equal.
    QVariant esperado;
};

// Attribute rows ignore tipo. "@versao=@infNFe" loses its first @ and splits into "versao=" and
// "infNFe"; "@xCampo" gives a single part, and value(1) then returns an empty tag where an index
// would go out of range.
QVariant ler(TLeitor& l, const Caso& c)
{
    QString campo = u8(c.campo);
    if (campo.startsWith(u'@')) {
        const QStringList partes = campo.mid(1).split(u'@');
        return l.rAtributo(partes[0], partes.value(1));
    }
    return l.rCampo(c.tipo, campo);
}

TEST(LeitorNucleo, TabelaDeCasos)
{
    const char* nfeProc =
        "<nfeProc versao=\"3.10\"><NFe><infNFe versao=\"4.00\" Id=\"NFe1\"><ide/></infNFe></NFe></nfeProc>";
    const char* dups = "<cobr><dup><nDup>001</nDup></dup><dup><nDup>002</nDup></dup></cobr>";
    // Some rows fix how the text search behaves: field names match without regard to case but
    // group names do not, a bare opening tag that comes after an earlier closing one yields empty
    // text, and a nested field wins if it comes first. Both 1.234,56 and 1,234.56 must give
    // 1234.56.
    const std::vector<Caso> casos = {
        {"grupo ausente deixa o campo vazio", "<NFe><ide><xNome>X</xNome></ide></NFe>", {{"emit", 1}}, tcStr,
         "xNome", QString()},
        {"segundo dup", dups, {{"cobr", 1}, {"dup", 2}}, tcStr, "nDup", u8("002")},
        {"terceiro dup de dois", dups, {{"cobr", 1}, {"dup", 3}}, tcStr, "nDup", QString()},
        {"campo com atributo", "<obsCont><xTexto a=\"1\">texto</xTexto></obsCont>", {{"obsCont", 1}}, tcStr,
         "xTexto", u8("texto")},
        {"campo sem caixa", "<emit><cnpj>123</cnpj></emit>", {{"emit", 1}}, tcStr, "CNPJ", u8("123")},
        {"grupo com caixa", "<emit><CNPJ>123</CNPJ></emit>", {{"cnpj", 1}}, tcStr, "CNPJ", QString()},
        {"inteiro com traço", "<e><cMun>35-50308</cMun></e>", {{"e", 1}}, tcInt, "cMun", 3550308},
        {"inteiro vazio", "<e><cMun></cMun></e>", {{"e", 1}}, tcInt, "cMun", 0},
        {"decimal com vírgula e milhar", "<e><vProd>1.234,56</vProd></e>", {{"e", 1}}, tcDe2, "vProd", 1234.56},
        {"decimal com ponto e milhar", "<e><vProd>1,234.56</vProd></e>", {{"e", 1}}, tcDe2, "vProd", 1234.56},
        {"decimal com ponto", "<e><vProd>1234.56</vProd></e>", {{"e", 1}}, tcDe2, "vProd", 1234.56},
        {"decimal com vírgula", "<e><vProd>1234,56</vProd></e>", {{"e", 1}}, tcDe2, "vProd", 1234.56},
        {"decimal ilegível", "<e><vProd>abc</vProd></e>", {{"e", 1}}, tcDe2, "vProd", 0.0},
        {"entidades", "<e><x>A &amp; B &lt;1&gt;</x></e>", {{"e", 1}}, tcStr, "x", u8("A & B <1>")},
        {"verbatim não decodifica", "<e><x>A &amp; B</x></e>", {{"e", 1}}, tcEsp, "x", u8("A &amp; B")},
        {"versão do infNFe no nfeProc", nfeProc, {}, tcStr, "@versao=@infNFe", u8("4.00")},
        {"versão do nfeProc sem tag", nfeProc, {}, tcStr, "@versao=", u8("3.10")},
        {"atributo com igual e aspas duplas", "<o xCampo=\"Cx\"/>", {}, tcStr, "@xCampo", u8("Cx")},
        {"atributo com espaço e apóstrofo", "<o xCampo = 'Cy'/>", {}, tcStr, "@xCampo", u8("Cy")},
        {"atributo ausente", "<o a=\"1\"/>", {}, tcStr, "@xCampo", QString()},
        {"abertura só depois do fechamento", "<e><x a=\"1\">1</x><x>2</x></e>", {{"e", 1}}, tcStr, "x", QString()},
        {"abertura com atributo", "<e><x a=\"1\">1</x></e>", {{"e", 1}}, tcStr, "x", u8("1")},
        {"primeira ocorrência, mesmo aninhada", "<e><s><x>1</x></s><x>2</x></e>", {{"e", 1}}, tcStr, "x", u8("1")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TLeitor l;
        l.SetArquivo(u8(c.xml));
        // Starts with the whole document as the group, because the attribute rows have no grupos
        // and never reach rExtrai.
        l.SetGrupoVista(l.ArquivoVista());
        // Levels count from 1 in list order: the row for the third dup calls rExtrai with level 1
        // for cobr, then with level 2 and item 3 for dup.
        for (std::size_t i = 0; i < c.grupos.size(); ++i)
            l.rExtrai(int(i) + 1, u8(c.grupos[i].first), QString(), c.grupos[i].second);
        // Once through the document's tag index, once over a copy of the group (plain search).
        for (int vez = 0; vez < 2; ++vez) {
            if (vez == 1)
                l.SetGrupo(l.Grupo());
            const QVariant v = ler(l, c);
            if (c.esperado.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(v.toDouble(), c.esperado.toDouble());
            else if (c.esperado.typeId() == QMetaType::Int)
                EXPECT_EQ(v.toInt(), c.esperado.toInt());
            else
                EXPECT_EQ(v.toString(), c.esperado.toString());
        }
    }
}

TEST(LeitorNucleo, GrupoAusenteDeixaGrupoVazio)
{
    TLeitor l;
    l.SetArquivo(u8("<NFe><ide><xNome>X</xNome></ide></NFe>"));
    EXPECT_FALSE(l.rExtrai(1, u8("ide")).isEmpty());
    // Follows a successful cut at the same level, so the empty result also shows that a miss
    // replaces the ide group instead of leaving it for the next rCampo.
    EXPECT_TRUE(l.rExtrai(1, u8("emit")).isEmpty());
    EXPECT_TRUE(l.Grupo().isEmpty());
    // Nested groups of one name are not balanced: the group ends at the first closing tag.
    l.SetArquivo(u8("<a><a>x</a>y</a>"));
    EXPECT_EQ(l.rExtrai(1, u8("a")).toString(), u8("<a><a>x</a>"));
    // An opening tag with its attribute text matches that exact tag.
    l.SetArquivo(u8("<det nItem=\"1\"><p>1</p></det><det nItem=\"2\"><p>2</p></det>"));
    // The closing name is passed apart because a closing tag carries no attributes; reading 2 from
    // p shows that the second det was cut.
    l.rExtrai(1, u8("det nItem=\"2\""), u8("det"), 2);
    EXPECT_EQ(l.rCampo(tcInt, u8("p")).toInt(), 2);
}

TEST(LeitorNucleo, DatasHorasECNPJCPF)
{
    TLeitor l;
    l.SetArquivo(u8("<e><dhEmi>2020-05-04T10:20:30-03:00</dhEmi><dEmi>2020-05-04</dEmi><h>10:20:30</h>"
                    "<dv>04/05/2020</dv><dhb>04/05/202010:20:30</dhb><dc>20200504</dc><ruim>2020-02-30</ruim>"
                    "<ruim2>20x0-01-01</ruim2><CNPJ></CNPJ><CPF>12345678909</CPF></e>"));
    l.rExtrai(1, u8("e"));
    // The offset -03:00 is dropped, not applied: 10:20:30 comes back unchanged. The next line
    // reads a date and a time with nothing between them.
    EXPECT_EQ(quando(l.rCampo(tcDatHor, u8("dhEmi"))), QDateTime(QDate(2020, 5, 4), QTime(10, 20, 30)));
    EXPECT_EQ(quando(l.rCampo(tcDatHor, u8("dhb"))), QDateTime(QDate(2020, 5, 4), QTime(10, 20, 30)));
    EXPECT_EQ(TDateTime(l.rCampo(tcDat, u8("dEmi")).toDouble()).date(), QDate(2020, 5, 4));
    EXPECT_EQ(TDateTime(l.rCampo(tcDatVcto, u8("dv")).toDouble()).date(), QDate(2020, 5, 4));
    EXPECT_EQ(TDateTime(l.rCampo(tcDatCFe, u8("dc")).toDouble()).date(), QDate(2020, 5, 4));
    EXPECT_EQ(TDateTime(l.rCampo(tcHor, u8("h")).toDouble()).time(), QTime(10, 20, 30));
    // An absent date gives zero, while one with unreadable content throws, as the loop below
    // checks.
    EXPECT_EQ(l.rCampo(tcDatHor, u8("ausente")).toDouble(), 0.0);
    // The first is well formed but not in the calendar, 30 February; the second has a letter in
    // the year. Both must throw with the tag in the message.
    for (const char* tag : {"ruim", "ruim2"}) {
        try {
            l.rCampo(tcDat, u8(tag));
            ADD_FAILURE() << tag;
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.mensagem().contains(u"<" + u8(tag) + u">")) << e.what();
        }
    }
    try {
        l.rCampo(tcBoolStr, u8("cpf"));
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.mensagem(), u8("Tag <CPF> com conteúdo inválido. 12345678909"));
    }
    // CNPJ is present but empty, so CPF supplies the answer.
    EXPECT_EQ(l.rCampoCNPJCPF(), u8("12345678909"));
    // Positions count from 1 and overlaps count: "aa" starts at 1 and 2 in "aaa", so the last is
    // 2. Zero means not found.
    EXPECT_EQ(TLeitor::PosLast(u8("aa"), u8("aaa")), 2);
    EXPECT_EQ(TLeitor::PosLast(u8("b"), u8("aaa")), 0);
}

TEST(LeitorNucleo, CarregarArquivoPelaMarca)
{
    QTemporaryDir dir;
    const QString acento = u8("<x>Ação</x>");
    const QString texto = acento + u8("\n<y>1</y>");
    // The two files without a mark differ only in their bytes: E7 E3 is not valid UTF-8. The
    // UTF-16 entry doubles size() because QString counts 16-bit units, and copies them in host
    // byte order, which agrees with FF FE on a little-endian machine.
    const std::vector<std::pair<const char*, QByteArray>> arquivos = {
        {"utf8-bom", "\xEF\xBB\xBF" + texto.toUtf8()},
        {"utf8", texto.toUtf8()},
        {"cp1252", QByteArray("<x>A\xE7\xE3o</x>\r\n<y>1</y>")},
        {"utf16le", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(texto.utf16()),
                                                           texto.size() * 2)},
    };
    for (const auto& [nome, bytes] : arquivos) {
        SCOPED_TRACE(nome);
        QFile f(dir.filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TLeitor l;
        EXPECT_TRUE(l.CarregarArquivo(f.fileName()));
        // Line ends are brought to CR LF, and the last line gets one too, though none of the files
        // ends with one.
        EXPECT_EQ(l.Arquivo(), acento + u8("\r\n<y>1</y>\r\n"));
    }
    TLeitor l;
    try {
        l.CarregarArquivo(dir.filePath(u8("nao-existe.xml")));
        ADD_FAILURE();
    } catch (const EArquivoError& e) {
        EXPECT_TRUE(e.mensagem().contains(u8("nao-existe.xml")));
    }
}

} // namespace
