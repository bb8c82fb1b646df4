// The Correios labels in both forms and the PLP list written to PDF and read back:
// texts at their places, the Code 128 symbols by zbarimg and the DataMatrix by dmtxread.
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/testing/printto.h"
#include "platform/testing/saidaprograma.h"
#include "shipping/correios/etiquetacorreios.h"
#include "shipping/correios/tfrmetiqcorreios.h"
#include "shipping/correios/tfrmetiqcorreios2.h"
#include "shipping/correios/tfrmplpcorreios.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx::correios;
using nvx::testing::saidaPrograma;
using nvx::u8;

namespace {

struct Palavra {
    QString texto;
    qreal x, y; // report pixels (96 per inch) from the page's top left
    int pagina;
};

// A report after export: the words with their places for layout checks, and the running text for
// phrases that span several words.
struct Pdf {
    QString arquivo;
    QList<Palavra> palavras;
    QString texto;
    // The words at `texto`, in page order.
    QList<Palavra> acha(const QString& t) const
    {
        QList<Palavra> r;
        for (const Palavra& p : palavras)
            if (p.texto == t)
                r << p;
        return r;
    }
    // What zbarimg reads on page `pagina`, or dmtxread inside `recorte` (report pixels),
    // square DataMatrix symbols only.
    QStringList simbolos(int pagina, const QTemporaryDir& pasta, const QRectF& recorte = {}) const
    {
        // The name depends on the page alone, so a cropped reading overwrites the image of the
        // whole page; each call renders its own image before decoding it.
        const QString imagem = pasta.filePath(QStringLiteral("p%1").arg(pagina));
        // The singlefile option keeps pdftoppm from adding a page number to the name, which is why
        // the file can be found below as the plain name plus its extension.
        QStringList args{QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QString::number(pagina),
                         QStringLiteral("-l"), QString::number(pagina), QStringLiteral("-png"), QStringLiteral("-singlefile")};
        if (!recorte.isNull()) {
            // Turns report pixels at 96 per inch into image pixels at 300: a side of 120 becomes
            // 375.
            const QRect r = QRectF(recorte.topLeft() * 300 / 96, recorte.size() * 300 / 96).toRect();
            args << QStringLiteral("-x") << QString::number(r.x()) << QStringLiteral("-y") << QString::number(r.y())
                 << QStringLiteral("-W") << QString::number(r.width()) << QStringLiteral("-H") << QString::number(r.height());
        }
        saidaPrograma(QStringLiteral("pdftoppm"), args << arquivo << imagem);
        const QString png = imagem + QStringLiteral(".png");
        // Without a crop the whole page goes to the barcode reader; with one, dmtxread looks for a
        // single square symbol in the cut-out and stops after the first.
        QStringList r = recorte.isNull()
            ? saidaPrograma(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            : saidaPrograma(QStringLiteral("dmtxread"), {QStringLiteral("-n"), QStringLiteral("-N1"), QStringLiteral("-s"), QStringLiteral("s"), png})
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The order in which the readers find symbols is not the order on the page, so sorting
        // lets the tests compare against a fixed list.
        r.sort();
        return r;
    }
    // Whether a word `t` of page `pagina` lies within half a millimetre of (x, y).
    bool em(const QString& t, int pagina, qreal x, qreal y) const;
};

// Exports the report once and reads it back twice, first word by word with coordinates, then as
// laid-out text. A failed export is recorded but does not stop the function.
Pdf escreve(nvx::core::TFrmModRel& r, const QTemporaryDir& pasta, const QString& nome)
{
    Pdf p;
    p.arquivo = pasta.filePath(nome);
    EXPECT_TRUE(r.QR.exportPdf(p.arquivo));
    const QString html = saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), p.arquivo, QStringLiteral("-")});
    // Matches either the start of a page or a word with its corner, so one pass over the output
    // meets both in document order.
    static const QRegularExpression pagina(QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    int n = 0;
    for (auto it = pagina.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Counting here, before the words of the page come by, makes the first page number 1.
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++n;
            continue;
        }
        QString t = m.captured(3);
        // Undoes the escaping of the HTML output, so that a word compares equal to the text
        // printed.
        t.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        // The tool answers in points, 72 per inch; dividing by 0.75 gives report pixels, so 15
        // points become 20.
        p.palavras.append({t, m.captured(1).toDouble() / 0.75, m.captured(2).toDouble() / 0.75, n});
    }
    p.texto = saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), p.arquivo, QStringLiteral("-")});
    return p;
}

// Within half a millimetre of the layout's place.
constexpr qreal kMeioMm = 0.5 * 96 / 25.4;

// One matching occurrence is enough, which suits words printed several times on a page, such as
// the sender's name.
bool Pdf::em(const QString& t, int pagina, qreal x, qreal y) const
{
    for (const Palavra& p : palavras)
        if (p.texto == t && p.pagina == pagina && std::abs(p.x - x) <= kMeioMm && std::abs(p.y - y) <= kMeioMm)
            return true;
    return false;
}

// The number of pages and the page size in points, as pdfinfo gives them.
QString paginas(const Pdf& pdf)
{
    const QString info = saidaPrograma(QStringLiteral("pdfinfo"), {pdf.arquivo});
    // The middle part has to cross line breaks, as pdfinfo prints other lines between the page
    // count and the size. If nothing matches, the answer is a lone blank, which no test expects.
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)[\\s\\S]*Page size:\\s+(\\S+ x \\S+)"));
    const auto m = re.match(info);
    return m.captured(1) + QLatin1Char(' ') + m.captured(2);
}

} // namespace

// Sets up one branch, one customer with a separate delivery address, and three labels that differ
// in service and address. Orders 10 and 12 go by PAC in posting list 777; order 11 goes by MODIC,
// without a list and to the delivery address.
class EtiqCorreiosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, ENDERECO, NUM, BAIRRO, CIDADE, ESTADO, CEP) VALUES "
                            "('001', 'LIVRARIA NOVA ERA', 'RUA DAS FLORES', '100', 'CENTRO', 'SAO PAULO', 'SP', '01001-000')"));
        // MODIC has neither identifier nor code, which leads to the zeros in the code field of its
        // DataMatrix.
        exec(QStringLiteral("INSERT INTO SERV_CORREIOS (CONTRATO, SERVICO, ID, CODIGO) VALUES "
                            "('9912345678', 'PAC', '124884', '04669'), ('9912345678', 'MODIC', '', '')"));
        // Postal digits summing to 30 (check digit 0) and to 6 (check digit 4).
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ENDERECO, NUM, COMPLEMENTO, BAIRRO, CIDADE, ESTADO, "
                            "CEP, TELRES) VALUES ('C0000001', 'C', 'ANA LIMA', 'RUA A', '123456', "
                            "'BLOCO 3 APARTAMENTO 1201 FUNDOS', 'BATEL', 'CURITIBA', 'PR', '80410-070', '(41) 3333-1111')"));
        exec(QStringLiteral("INSERT INTO ENTREGA (CODIGO, TIPO, CONTATOE, ENDE, NUME, COMPLE, BAIRROE, CIDE, UFE, CEPE, TELE) "
                            "VALUES ('C0000001', 'C', 'BIA COSTA', 'AV B', '9', '', 'VILA', 'SANTOS', 'SP', '11000-400', "
                            "'13 9999-0000')"));
        // The number of the delivery address is read back from the table; as one such row was
        // inserted, the highest is the one needed for order 11.
        const int nreg = conta(QStringLiteral("SELECT max(NREG) FROM ENTREGA"));
        exec(QStringLiteral("INSERT INTO ETIQUETAS (NPED, NF, CLIFORN, NOME, ENTREGA, ETIQUETA, PLP, SERVICO, FILIAL, ST) "
                            "VALUES (10, 501, 'C0000001', 'ANA LIMA', 0, 'PB123456785BR', '777', 'PAC', '001', 1), "
                            "(11, 502, 'C0000001', 'BIA COSTA', ?, 'RM000001014BR', NULL, 'MODIC', '001', 1), "
                            "(12, 503, 'C0000001', 'ANA LIMA', 0, 'PB123456794BR', '777', 'PAC', '001', 1)"),
             {nreg});
        q_ = std::make_unique<nvx::db::Query>(&conn());
    }
    // Reopens the one query of the fixture with another condition, so a reference from an earlier
    // call would see the new rows. The ordering fixes which label comes first on the page.
    nvx::db::Query& etiquetas(const char* onde)
    {
        q_->close();
        q_->setSql(QStringLiteral("select * from etiquetas where ") + QLatin1String(onde) + QStringLiteral(" order by nped"));
        q_->open();
        return *q_;
    }
    // A template because the two label forms share these field names; the suffix is set, so both
    // are tested with the contract line that includes it.
    template <class F>
    void contrato(F& f)
    {
        f.Cartao = QStringLiteral("0067599079");
        f.Contrato = QStringLiteral("9912345678");
        f.Sufixo = QStringLiteral("M1");
    }
    // The forms are built on a reference to this query, so it belongs to the fixture and outlives
    // each form, which is local to its test.
    std::unique_ptr<nvx::db::Query> q_;
    QTemporaryDir pasta_;
};

// The digit fills the sum of the postal digits up to the next multiple of ten: 2 gives 8, 6 gives
// 4, and 20 or an empty code gives 0.
TEST(DVCep, SomaDosDigitos)
{
    EXPECT_EQ(DVCep(QStringLiteral("80410-070")), 0); // 20
    EXPECT_EQ(DVCep(QStringLiteral("11000-400")), 4); // 6
    EXPECT_EQ(DVCep(QString()), 0);
    EXPECT_EQ(DVCep(QStringLiteral("01001-000")), 8);
    EXPECT_EQ(DVCep(QStringLiteral("8x0410070")), 0); // letters left out
}

TEST_P(EtiqCorreiosTest, UmaEtiquetaPorPaginaComSimbolos)
{
    TFrmEtiqCorreios f(etiquetas("nped in (10, 11)"));
    contrato(f);
    const Pdf pdf = escreve(f, pasta_, QStringLiteral("uma.pdf"));
    // The size is in points: 278 by 419 is about 371 by 559 report pixels, one label per page.
    EXPECT_EQ(paginas(pdf), QStringLiteral("2 278 x 419"));

    // The texts at their places on the PAC label (page 1).
    struct Lugar {
        const char* palavra;
        qreal x, y;
    };
    // Each entry is one word, since the words are read separately; for a longer text its first
    // word marks the starting point.
    const Lugar lugares[] = {
        {"Nota", 20, 126},  {"501", 90, 126},        {"Volume", 290, 134},      {"Pedido:", 20, 143},
        {"10", 66, 143},    {"PLP:", 20, 160},       {"777", 53, 160},          {"Contrato:", 153, 160},
        {"PB123456785BR", 150, 189}, {"Recebedor:", 18, 285}, {"Assinatura:", 18, 305}, {"Documento:", 191, 305},
        {"DESTINATÁRIO", 4, 328},   {"ANA", 18, 346},   {"BLOCO", 18, 377},     {"BATEL", 18, 392},
        {"80410-070", 18, 408},     {"CURITIBA", 89, 408}, {"FRÁGIL:", 212, 458}, {"NÃO", 196, 474},
        {"Remetente:", 8, 493},     {"LIVRARIA", 8, 507}, {"RUA", 8, 523},       {"01001-000", 8, 540},
        {"CENTRO", 80, 540},
    };
    for (const Lugar& l : lugares)
        EXPECT_TRUE(pdf.em(u8(l.palavra), 1, l.x, l.y)) << l.palavra;
    // Each label its own service's marks: "Registro Módico" only on page 2, "PLP:" only on page 1.
    for (const Palavra& p : pdf.acha(QStringLiteral("MODICO")))
        EXPECT_EQ(p.pagina, 2);
    // Without this count the loop above would pass on an empty list, and the calls to first below
    // need an element.
    ASSERT_EQ(pdf.acha(QStringLiteral("MODICO")).size(), 1);
    EXPECT_NEAR(pdf.acha(QStringLiteral("MODICO")).first().x, 311, kMeioMm);
    EXPECT_NEAR(pdf.acha(QStringLiteral("MODICO")).first().y, 57, kMeioMm);
    EXPECT_EQ(pdf.acha(QStringLiteral("PLP:")).size(), 1);
    ASSERT_EQ(pdf.acha(QStringLiteral("Fechamento")).size(), 1);
    EXPECT_EQ(pdf.acha(QStringLiteral("Fechamento")).first().pagina, 2);
    EXPECT_EQ(pdf.acha(QStringLiteral("Vizinho")).first().pagina, 2);
    // With a suffix: the contract and suffix, and the firm's first ten letters.
    EXPECT_TRUE(pdf.texto.contains(QStringLiteral("9912345678 M1")));
    // The first ten letters of LIVRARIA NOVA ERA end after the N, so the cut leaves that letter as
    // a word of its own.
    const QList<Palavra> firma = pdf.acha(QStringLiteral("N"));
    ASSERT_EQ(firma.size(), 1);
    EXPECT_EQ(firma.first().pagina, 2);
    EXPECT_NEAR(firma.first().y, 93, kMeioMm);
    // The delivery address on page 2.
    ASSERT_FALSE(pdf.acha(QStringLiteral("BIA")).isEmpty());
    EXPECT_EQ(pdf.acha(QStringLiteral("BIA")).first().pagina, 2);

    // Each page carries two linear codes, the recipient's postal code without its hyphen and the
    // tracking number; page 2 shows the delivery address's postal code.
    EXPECT_EQ(pdf.simbolos(1, pasta_),
              (QStringList{QStringLiteral("CODE-128:80410070"), QStringLiteral("CODE-128:PB123456785BR")}));
    EXPECT_EQ(pdf.simbolos(2, pasta_),
              (QStringList{QStringLiteral("CODE-128:11000400"), QStringLiteral("CODE-128:RM000001014BR")}));

    // The DataMatrix fields split back by their widths; the six-digit number makes
    // fields 4 and 13 one longer, the complement is cut to 20.
    const QStringList dm1 = pdf.simbolos(1, pasta_, QRectF(143, 28, 120, 120));
    ASSERT_EQ(dm1.size(), 1);
    const QList<int> larguras{8, 5, 8, 6, 1, 1, 2, 13, 12, 10, 5, 2, 6, 20, 5, 12, 10, 10, 1};
    QStringList campos;
    // Start of the next field; the widths add up to 137, so the last field ends exactly at the end
    // of the symbol.
    int i = 0;
    for (int w : larguras) {
        campos << dm1.first().mid(i, w);
        i += w;
    }
    // Needed beside the field comparison, because mid would ignore characters left over after the
    // last width.
    EXPECT_EQ(dm1.first().size(), 137);
    // Numbers are padded with zeros on the left: house number 100 to five digits and the ten-digit
    // phone to twelve. The six-digit number 123456 is kept whole instead of being cut to five.
    EXPECT_EQ(campos, (QStringList{QStringLiteral("01001000"), QStringLiteral("00100"),
                                   QStringLiteral("80410070"), QStringLiteral("123456"), QStringLiteral("0"),
                                   QStringLiteral("0"), QStringLiteral("51"), QStringLiteral("PB123456785BR"),
                                   QStringLiteral("250000000000"), QStringLiteral("0067599079"), QStringLiteral("04669"),
                                   QStringLiteral("00"), QStringLiteral("123456"), QStringLiteral("BLOCO 3 APARTAMENTO "),
                                   QStringLiteral("00000"), QStringLiteral("004133331111"), QStringLiteral("-00.000000"),
                                   QStringLiteral("-00.000000"), QStringLiteral("|")}));
    // "Registro Módico": Cod 3, no posting code (zeros), the delivery address and its phone.
    const QStringList dm2 = pdf.simbolos(2, pasta_, QRectF(143, 28, 120, 120));
    ASSERT_EQ(dm2.size(), 1);
    // House number 9 fills five places here in both number fields, so this symbol has 135
    // characters, two fewer than the first. The empty complement still takes its 20 blanks, and
    // the check digit 4 comes from postal code 11000-400.
    EXPECT_EQ(dm2.first(), QStringLiteral("01001000") + QStringLiteral("00100") + QStringLiteral("11000400")
                               + QStringLiteral("00009") + QStringLiteral("4") + QStringLiteral("3") + QStringLiteral("51")
                               + QStringLiteral("RM000001014BR") + QStringLiteral("250000000000")
                               + QStringLiteral("0067599079") + QStringLiteral("00000") + QStringLiteral("00")
                               + QStringLiteral("00009") + QString(20, u' ') + QStringLiteral("00000")
                               + QStringLiteral("001399990000") + QStringLiteral("-00.000000-00.000000|"));
}

TEST_P(EtiqCorreiosTest, DuasColunasCadaUmaComSeuServico)
{
    // The condition holds for every row, so the three labels fill one line of two and begin a
    // second.
    TFrmEtiqCorreios2 f(etiquetas("1 = 1"));
    contrato(f);
    const Pdf pdf = escreve(f, pasta_, QStringLiteral("duas.pdf"));
    EXPECT_EQ(paginas(pdf), QStringLiteral("1 595 x 842"));
    // The page margin of 1.5 mm in report pixels, about 5.67; the places below are the label's own
    // offsets plus this margin.
    const qreal margem = 1.5 * 96 / 25.4;

    // PAC on the left, "Registro Módico" on the right of the first line, PAC alone below.
    const QList<Palavra> etiquetas = pdf.acha(QStringLiteral("PB123456785BR")) + pdf.acha(QStringLiteral("RM000001014BR"))
        + pdf.acha(QStringLiteral("PB123456794BR"));
    // The checks below index the list directly, so a missing label has to stop the test here.
    ASSERT_EQ(etiquetas.size(), 3) << pdf.texto.toStdString();
    EXPECT_NEAR(etiquetas[0].x, margem + 150, kMeioMm);
    EXPECT_NEAR(etiquetas[1].x, margem + 391 + 150, kMeioMm);
    EXPECT_NEAR(etiquetas[1].y, 189, kMeioMm);
    EXPECT_NEAR(etiquetas[2].x, margem + 150, kMeioMm);
    EXPECT_NEAR(etiquetas[2].y, 559 + 189, kMeioMm);
    ASSERT_EQ(pdf.acha(QStringLiteral("MODICO")).size(), 1);
    EXPECT_NEAR(pdf.acha(QStringLiteral("MODICO")).first().x, margem + 391 + 289, kMeioMm);
    EXPECT_NEAR(pdf.acha(QStringLiteral("Fechamento")).first().y, 442, kMeioMm);
    // "Volume 1/1" and "PLP:" only on the two PAC labels; the sender's district on its own line.
    EXPECT_EQ(pdf.acha(QStringLiteral("Volume")).size(), 2);
    EXPECT_EQ(pdf.acha(QStringLiteral("PLP:")).size(), 2);
    // The fragile notice belongs to the single-label form and has no place in this one.
    EXPECT_TRUE(pdf.acha(QStringLiteral("FRÁGIL:")).isEmpty());
    const QList<Palavra> bairro = pdf.acha(QStringLiteral("CENTRO"));
    ASSERT_FALSE(bairro.isEmpty());
    EXPECT_NEAR(bairro.first().y, 525, kMeioMm);
    EXPECT_NEAR(bairro.first().x, margem + 8, kMeioMm);
    // The sender's name is expected once in each column at the same offset.
    EXPECT_TRUE(pdf.em(QStringLiteral("LIVRARIA"), 1, margem + 88, 493));
    EXPECT_TRUE(pdf.em(QStringLiteral("LIVRARIA"), 1, margem + 391 + 88, 493));
    EXPECT_TRUE(pdf.em(QStringLiteral("LIVRARIA"), 1, margem + 391 + 281, 93)); // the firm line of "Registro Módico"
    // The same square as on the single label, moved by the margin and one column. The count shows
    // that the symbol can still be read at this place; its contents are checked field by field in
    // the test above.
    EXPECT_EQ(pdf.simbolos(1, pasta_, QRectF(margem + 391 + 143, 28, 120, 120)).size(), 1);
}

TEST_P(EtiqCorreiosTest, ListaDaPlp)
{
    // The condition leaves out order 11, which has no posting list, so the totals below are 2 and
    // not 3.
    TFrmPLPCorreios f(etiquetas("plp = '777'"));
    EXPECT_EQ(f.QR.copies, 2);
    const Pdf pdf = escreve(f, pasta_, QStringLiteral("plp.pdf"));
    QString t = pdf.texto;
    // The laid-out text separates columns by runs of blanks whose length depends on the widths;
    // reducing each run to one blank lets a table row be searched as a phrase.
    t.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
    for (const char* esperado :
         {"Remetente:", "LIVRARIA NOVA ERA", "Endereço:", "RUA DAS FLORES, 100", "Bairro: CENTRO",
          "Cidade/UF: SAO PAULO/SP", "CEP: 01001-000", "Geração:", "CORREIOS", "PACKING LIST: 777", "Nr ENTREGA CÓDIGO RASTREIO NOTA FISCAL SERVIÇO",
          "10 PB123456785BR 501 PAC", "12 PB123456794BR 503 PAC", "Total de Volumes: 2", "Total de Notas: 2",
          "Recebimento HUB/CO:", "Assinatura:"})
        EXPECT_TRUE(t.contains(u8(esperado))) << esperado << "\n" << t.toStdString();
}

// Runs the TEST_P cases on the database engines; the postal digit test is plain and runs once.
NVX_INSTANTIATE_DB_TEST(EtiqCorreiosTest);
