// The web shop's order file read field by field from its layout, both product keys,
// and every malformed file refused with its line before anything is written.
#include "core/bib/bib_textos.h"
#include "core/testing/gemeoanotado.h"
#include "exchange/webshop/arquivopedidos.h"
#include "platform/base/windows1252.h"
#include <gtest/gtest.h>
#include <functional>

using namespace nvx;
using namespace nvx::exchange::webshop;

namespace {

// Joins the lines with CRLF and closes the last one too, then encodes them as Windows-1252, since
// LeArquivoPedidos takes the bytes of a file and not its text.
QByteArray arquivoDe(const QStringList& linhas)
{
    return toWindows1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// A line with `valor` at 1-based position `de`, blanks before it.
QString em(QString l, int de, const QString& valor)
{
    // Pads only a line that is still too short and never cuts a longer one, so fields can be set
    // in any order: kCli writes position 251 first and 209 after it. For 251 and eleven digits the
    // line grows to 250 + 11 = 261 characters.
    l = l.leftJustified(de - 1 + valor.size(), QLatin1Char(' '));
    // Overwrites exactly as many characters as it puts in, so fields already placed further right
    // keep their positions.
    l.replace(de - 1, valor.size(), valor);
    return l;
}

// The order count stands at 10-15 (000001), the date at 16-21 and the kind of product key at
// 27-31. The tests below cut or replace by these positions, so a changed width here would make
// them damage another field.
const QString kCabecalho = QStringLiteral("SNV000001000001020326     CODNV");
const QString kCli = em(em(QStringLiteral("CLIS00001ANA"), 251, QStringLiteral("52998224725")), 209, QStringLiteral("SP"));
// Ends at position 41, right after the instalments: 00010,00 at 22-29, 00000,00 at 30-37, VI at
// 38-39 and 01 at 40-41. The fields from 42 on are absent, and a line this short must still be
// accepted.
const QString kPed = QStringLiteral("PED0000077020326  :  00010,0000000,00VI01");
// An item by product code: the code at 4-9, the price 00010,00 at 10-17 and the quantity 0001 at
// 18-21.
const QString kItp = QStringLiteral("ITP00000100010,000001");

// Reads SNV1.TXT and compares each field in the table with the same positions of the annotated
// twin, which ConfereGemeo loads after checking it. The expected values are worked out here from
// the twin's text, so a field read one position off shows up as a difference.
TEST(ArquivoPedidos, TheGoldenFileIsReadFieldByField)
{
    QStringList linhas;
    std::map<int, nvx::testing::LinhaAnotada> gemeo;
    ASSERT_EQ(nvx::testing::ConfereGemeo(QStringLiteral(NVX_DADOS_SITE "/SNV1"), linhas, gemeo), QString());
    QFile f(QStringLiteral(NVX_DADOS_SITE "/SNV1.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ArquivoPedidos a;
    const LeituraPedidos r = LeArquivoPedidos(f.readAll(), a);
    ASSERT_EQ(r.falha, FalhaArquivo::Nenhuma) << r.linha << r.motivo.toStdString();
    // These sizes are asserted, not just expected, because the references and the table below
    // index into both lists.
    ASSERT_EQ(a.blocos.size(), 3u);
    ASSERT_EQ(a.status.size(), 3u);
    const BlocoPedido &b1 = a.blocos[0], &b2 = a.blocos[1], &b3 = a.blocos[2];

    // How the annotated text becomes the expected value: Texto is trimmed, Cru keeps its blanks,
    // Maiusculo also loses accents and goes to upper case, Minusculo goes to lower case, and
    // Escola is filled with zeros on the left up to six characters.
    enum Forma { Texto, Cru, Maiusculo, Minusculo, Inteiro, Dinheiro, Data, Escola };
    using Le = std::function<QVariant()>;
    // One field of the layout: its line in the file, its first and last positions, both counted
    // from 1 and both included, and a function giving what the reader stored for it.
    struct Campo {
        int linha, de, ate;
        Forma forma;
        Le lido;
    };
    // Copies the string into the function when the table is built, while the other entries read
    // `a` and the blocks by reference when they are called.
    const auto txt = [](const QString& s) { return Le([s] { return QVariant(s); }); };
    const Campo campos[] = {
        {1, 10, 15, Inteiro, [&] { return a.quantidade; }},
        {1, 16, 21, Data, [&] { return a.data; }},
        {2, 2, 7, Texto, txt(a.fornecedores.at(0).codigo)},
        {2, 8, 13, Texto, txt(a.fornecedores.at(0).shortn)},
        {2, 14, 63, Texto, txt(a.fornecedores.at(0).nome)},
        {3, 4, 9, Texto, txt(b1.cliente.codigoSite)},
        {3, 10, 59, Maiusculo, txt(b1.cliente.nome)},
        {3, 60, 129, Maiusculo, txt(b1.cliente.endereco.endereco)},
        {3, 130, 139, Texto, txt(b1.cliente.endereco.numero)},
        {3, 140, 159, Maiusculo, txt(b1.cliente.endereco.complemento)},
        {3, 160, 179, Maiusculo, txt(b1.cliente.endereco.bairro)},
        {3, 180, 199, Maiusculo, txt(b1.cliente.endereco.cidade)},
        {3, 200, 208, Texto, txt(b1.cliente.endereco.cep)},
        {3, 211, 230, Texto, txt(b1.cliente.endereco.telefone)},
        {3, 231, 250, Texto, txt(b1.cliente.celular)},
        {3, 269, 318, Minusculo, txt(b1.cliente.email)},
        {3, 550, 579, Maiusculo, txt(b1.cliente.endereco.regiaoExterior)},
        {3, 580, 582, Inteiro, [&] { return b1.cliente.endereco.pais; }},
        {3, 616, 630, Texto, txt(b1.cliente.inscr)},
        {3, 632, 641, Texto, txt(b1.cliente.vendedor)},
        {4, 4, 9, Inteiro, [&] { return b1.aluno.nreg; }},
        {4, 10, 59, Texto, txt(b1.aluno.nome)},
        {4, 60, 89, Texto, txt(b1.aluno.serie)},
        {4, 90, 97, Escola, txt(b1.aluno.escola)},
        {5, 4, 10, Inteiro, [&] { return b1.pedido.nsite; }},
        {5, 11, 16, Data, [&] { return b1.pedido.data; }},
        {5, 17, 21, Cru, txt(b1.pedido.hora)},
        {5, 22, 29, Dinheiro, [&] { return b1.pedido.valor.toDouble(); }},
        {5, 30, 37, Dinheiro, [&] { return b1.pedido.outros.toDouble(); }},
        {5, 38, 39, Cru, txt(b1.pedido.fpg)},
        {5, 40, 41, Inteiro, [&] { return b1.pedido.parc; }},
        {5, 42, 57, Texto, txt(b1.pedido.ndocto)},
        {5, 58, 61, Texto, txt(b1.pedido.complemento)},
        {5, 62, 65, Cru, txt(b1.pedido.validade)},
        {5, 66, 75, Texto, txt(b1.pedido.autoriza)},
        {5, 76, 83, Data, [&] { return b1.pedido.primeiroVencimento; }},
        {5, 84, 91, Dinheiro, [&] { return b1.pedido.credito.toDouble(); }},
        {5, 92, 96, Texto, txt(b1.pedido.transp)},
        {5, 98, 105, Escola, txt(b1.pedido.escola)},
        {6, 4, 9, Cru, txt(b1.itens.at(0).codigo)},
        {6, 10, 17, Dinheiro, [&] { return b1.itens.at(0).preco.toDouble(); }},
        {6, 18, 21, Inteiro, [&] { return b1.itens.at(0).qtde; }},
        {7, 4, 9, Cru, txt(b1.itens.at(1).codigo)},
        {8, 251, 268, Texto, txt(b2.cliente.cgc)},
        {8, 209, 210, Texto, txt(b2.cliente.endereco.uf)},
        {8, 319, 368, Maiusculo, txt(b2.cliente.entrega.contato)},
        {8, 369, 438, Maiusculo, txt(b2.cliente.entrega.endereco)},
        {8, 439, 448, Texto, txt(b2.cliente.entrega.numero)},
        {8, 449, 468, Texto, txt(b2.cliente.entrega.complemento)},
        {8, 469, 488, Maiusculo, txt(b2.cliente.entrega.bairro)},
        {8, 489, 508, Maiusculo, txt(b2.cliente.entrega.cidade)},
        {8, 509, 517, Texto, txt(b2.cliente.entrega.cep)},
        {8, 518, 519, Texto, txt(b2.cliente.entrega.uf)},
        {8, 520, 539, Texto, txt(b2.cliente.entrega.telefone)},
        {9, 4, 10, Inteiro, [&] { return b2.pedido.nsite; }},
        {9, 92, 96, Texto, txt(b2.pedido.transp)},
        {10, 18, 21, Inteiro, [&] { return b2.itens.at(0).qtde; }},
        {11, 251, 268, Texto, txt(b3.cliente.cgc)},
        {12, 38, 39, Cru, txt(b3.pedido.fpg)},
        {15, 1, 3, Inteiro, [&] { return a.status[0].status; }},
        {15, 4, 11, Inteiro, [&] { return a.status[0].nsite; }},
        {16, 12, 19, Dinheiro, [&] { return a.status[1].valor.toDouble(); }},
        {16, 20, 27, Dinheiro, [&] { return a.status[1].outros.toDouble(); }},
        {17, 28, 29, Cru, txt(a.status[2].fpg)},
        {17, 30, 31, Inteiro, [&] { return a.status[2].parc; }},
        {17, 32, 47, Cru, txt(a.status[2].ndocto)},
        {17, 48, 51, Cru, txt(a.status[2].complemento)},
        {17, 52, 55, Cru, txt(a.status[2].validade)},
        {17, 56, 65, Cru, txt(a.status[2].autoriza)},
    };
    for (const Campo& c : campos) {
        // A line number the twin does not have makes `at` throw, so a wrong table entry cannot
        // pass as an empty field.
        const nvx::testing::LinhaAnotada& l = gemeo.at(c.linha);
        // Turns the inclusive 1-based range into an offset and a length: 4 to 10 becomes mid(3,
        // 7).
        const QString bruto = l.texto().mid(c.de - 1, c.ate - c.de + 1);
        const QString anotado = bruto.trimmed();
        QVariant esperado;
        switch (c.forma) {
        case Texto: esperado = anotado; break;
        case Cru: esperado = bruto; break;
        case Maiusculo: esperado = Bib::RetiraAcentos(anotado).toUpper(); break;
        case Minusculo: esperado = anotado.toLower(); break;
        case Inteiro: esperado = anotado.toInt(); break;
        // Builds the value from whole cents and skips the separator: 00042,90 gives (42 * 100 +
        // 90) / 100.0 = 42.9.
        case Dinheiro: esperado = (anotado.left(5).toInt() * 100 + anotado.right(2).toInt()) / 100.0; break;
        case Data:
            // Six digits are ddMMyy in the 2000s, so 020326 is 2 March 2026; otherwise the text is
            // taken as ddMMyyyy. A blank field gives an invalid date, which prints as empty text,
            // just like a date the reader left unset.
            esperado = anotado.size() == 6 ? QDate(2000 + anotado.mid(4, 2).toInt(), anotado.mid(2, 2).toInt(), anotado.left(2).toInt())
                                           : QDate(anotado.mid(4, 4).toInt(), anotado.mid(2, 2).toInt(), anotado.left(2).toInt());
            break;
        case Escola: esperado = anotado.rightJustified(6, QLatin1Char('0')); break;
        }
        // Both sides are compared as text, so that one check serves numbers, dates and strings
        // alike, and a difference names the line and positions.
        EXPECT_EQ(c.lido().toString(), esperado.toString()) << "linha " << c.linha << " " << c.de << "-" << c.ate;
    }
    // What the layout derives rather than copies.
    EXPECT_TRUE(a.porCodigo);
    EXPECT_TRUE(b1.cliente.estrangeiro);
    EXPECT_FALSE(b2.cliente.estrangeiro);
    EXPECT_TRUE(b1.temAluno);
    EXPECT_FALSE(b1.pedido.continuacao);
    EXPECT_TRUE(b2.pedido.continuacao) << "00000,90: positions 22-26 read as 0";
    EXPECT_EQ(b2.pedido.fpg, QString()) << "a continuation order reads no payment field";
    // Written out as a literal, because the table's expected value comes from Bib::RetiraAcentos
    // itself and would follow any change in it.
    EXPECT_EQ(b1.cliente.nome, QStringLiteral("JOSE CONCEICAO"));
    EXPECT_EQ(a.status[0].status, 5) << "the code is read after trimming";
    EXPECT_FALSE(a.status[0].temPagamento);
    EXPECT_TRUE(a.status[2].temPagamento);
}

// The text at position 27 of the header chooses the item layout, and a header too short to have it
// falls back to product codes. The reads share one `a`, so each must also replace what the one
// before it left.
TEST(ArquivoPedidos, ItemsByIsbnAndTheShortHeader)
{
    ArquivoPedidos a;
    // In this layout the ISBN fills 4-16, the title 17-66, the price 67-74 and the quantity 75-78.
    // The quantity has blanks on both sides and must still be read as 3.
    const QString isbn = em(em(em(QStringLiteral("ITP9788535902778"), 17, QStringLiteral("TITULO QUALQUER")), 67,
                               QStringLiteral("00042,90")),
                            75, QStringLiteral("  3 "));
    LeituraPedidos r = LeArquivoPedidos(
        arquivoDe({QStringLiteral("SNV000001000001020326     ISBN "), kCli, kPed, isbn}), a);
    ASSERT_EQ(r.falha, FalhaArquivo::Nenhuma) << r.motivo.toStdString();
    EXPECT_FALSE(a.porCodigo);
    ASSERT_EQ(a.blocos.at(0).itens.size(), 1u);
    EXPECT_EQ(a.blocos[0].itens[0].codigo, QStringLiteral("9788535902778"));
    EXPECT_DOUBLE_EQ(a.blocos[0].itens[0].preco.toDouble(), 42.90);
    EXPECT_EQ(a.blocos[0].itens[0].qtde, 3);

    // Fewer than 27 characters: items by product code; a header alone with count 0 is an empty file.
    r = LeArquivoPedidos(arquivoDe({kCabecalho.left(21), kCli, kPed, kItp}), a);
    ASSERT_EQ(r.falha, FalhaArquivo::Nenhuma);
    EXPECT_TRUE(a.porCodigo);
    EXPECT_EQ(a.blocos[0].itens[0].codigo, QStringLiteral("000001"));
    r = LeArquivoPedidos(arquivoDe({QStringLiteral("SNV000001000000020326")}), a);
    EXPECT_EQ(r.falha, FalhaArquivo::Nenhuma);
    // `a` still held the block of the previous read, so an empty list here also shows that the
    // reader clears its target.
    EXPECT_TRUE(a.blocos.empty());
    // LF line ends and lines after FIM are accepted.
    r = LeArquivoPedidos(toWindows1252(QStringList{kCabecalho, kCli, kPed, kItp, QStringLiteral("STATUS"),
                                                    QStringLiteral("FIM"), QStringLiteral("qualquer coisa")}
                                           .join(QLatin1Char('\n'))),
                         a);
    EXPECT_EQ(r.falha, FalhaArquivo::Nenhuma) << r.motivo.toStdString();
}

// Each case spoils one thing in a file that is otherwise well formed and names both the kind of
// refusal and the line, counted from 1, that must be reported.
TEST(ArquivoPedidos, AMalformedFileIsRefusedWithItsLine)
{
    struct Caso {
        const char* nome;
        QByteArray bytes;
        FalhaArquivo falha;
        int linha;
    };
    const QString dois = kCabecalho;
    const Caso casos[] = {
        {"header shorter than 21", arquivoDe({QStringLiteral("SNV0000010000010203"), kCli, kPed}), FalhaArquivo::Corrompido, 1},
        {"count not digits", arquivoDe({QStringLiteral("SNV00000100A001020326"), kCli, kPed, kItp}), FalhaArquivo::Corrompido, 1},
        {"impossible file date", arquivoDe({QStringLiteral("SNV000001000001310226"), kCli, kPed, kItp}), FalhaArquivo::Corrompido, 1},
        {"fewer than 3 lines per order", arquivoDe({QString(dois).replace(14, 1, QStringLiteral("2")), kCli, kPed, kItp}),
         FalhaArquivo::Curto, 1},
        {"block without PED", arquivoDe({kCabecalho, kCli, kItp, kItp}), FalhaArquivo::Corrompido, 3},
        {"ALU then no PED", arquivoDe({kCabecalho, kCli, QStringLiteral("ALU000042ZE"), kItp}), FalhaArquivo::Corrompido, 4},
        {"quantity zero", arquivoDe({kCabecalho, kCli, kPed, QStringLiteral("ITP00000100010,000000")}), FalhaArquivo::Corrompido, 4},
        {"quantity not a number", arquivoDe({kCabecalho, kCli, kPed, QStringLiteral("ITP00000100010,00 -1 ")}),
         FalhaArquivo::Corrompido, 4},
        {"price not vvvvv,cc", arquivoDe({kCabecalho, kCli, kPed, QStringLiteral("ITP00000100010,5 0001")}),
         FalhaArquivo::Corrompido, 4},
        {"impossible order date", arquivoDe({kCabecalho, kCli, QString(kPed).replace(10, 6, QStringLiteral("300226")), kItp}),
         FalhaArquivo::Corrompido, 3},
        {"record out of place", arquivoDe({kCabecalho, kCli, kPed, kItp, QStringLiteral("ALU000042ZE")}),
         FalhaArquivo::Corrompido, 5},
        {"more blocks than the count", arquivoDe({kCabecalho, kCli, kPed, kItp, kCli, kPed, kItp}), FalhaArquivo::Quantidade, 1},
        {"status section without FIM, more lines", arquivoDe({kCabecalho, kCli, kPed, kItp, QStringLiteral("STATUS"),
                                                             QStringLiteral("00500001234"), QString(), QStringLiteral("XYZ")}),
         FalhaArquivo::Corrompido, 8},
        {"status code not a number", arquivoDe({kCabecalho, kCli, kPed, kItp, QStringLiteral("STATUS"),
                                               QStringLiteral("0X500001234"), QStringLiteral("FIM")}),
         FalhaArquivo::Corrompido, 6},
        {"bytes outside Windows-1252", arquivoDe({kCabecalho, kCli, kPed}) + QByteArray("ITP000001\x81", 10),
         FalhaArquivo::Corrompido, 4},
        {"catalog line refused by its layout", arquivoDe({kCabecalho, QStringLiteral("I12345"), kCli, kPed, kItp}),
         FalhaArquivo::Corrompido, 2},
    };
    for (const Caso& c : casos) {
        ArquivoPedidos a;
        const LeituraPedidos r = LeArquivoPedidos(c.bytes, a);
        // Expected rather than asserted, with the case's name in the message, so one wrong case
        // does not hide the rest.
        EXPECT_EQ(int(r.falha), int(c.falha)) << c.nome << ": " << r.motivo.toStdString();
        EXPECT_EQ(r.linha, c.linha) << c.nome << ": " << r.motivo.toStdString();
    }
}

// The converters on their own, at the edges a whole file would hardly reach. ValorSite answers
// whether the text is a value and stores it through the pointer; DataSite answers with an invalid
// date when it refuses.
TEST(ArquivoPedidos, FieldConversions)
{
    Currency v;
    EXPECT_TRUE(ValorSite(u"01234,50", &v));
    EXPECT_DOUBLE_EQ(v.toDouble(), 1234.50);
    EXPECT_TRUE(ValorSite(u"   12.05", &v)) << "the separator is not read";
    EXPECT_DOUBLE_EQ(v.toDouble(), 12.05);
    // Six characters with one digit of cents, where the field has eight with two; it is refused
    // rather than read as 1234,50.
    EXPECT_FALSE(ValorSite(u"1234,5", &v));
    EXPECT_FALSE(ValorSite(u"0123A,50", &v));
    EXPECT_EQ(DataSite(u"290224"), QDate(2024, 2, 29)) << "two-digit years are 20yy";
    EXPECT_EQ(DataSite(u"31121999"), QDate(1999, 12, 31));
    // 2023 is not a leap year, while the same day in 2024 is accepted above.
    EXPECT_FALSE(DataSite(u"290223").isValid());
    // A blank in place of the first digit is refused, although it could be taken for 1 March 2026.
    EXPECT_FALSE(DataSite(u" 10326").isValid());
    // Codes shorter than six characters are filled with zeros on the left; one that already has
    // six stays as it is, letters included.
    EXPECT_EQ(CodigoEscolaSite(QStringLiteral("123")), QStringLiteral("000123"));
    EXPECT_EQ(CodigoEscolaSite(QStringLiteral("A12345")), QStringLiteral("A12345"));
}

} // namespace
