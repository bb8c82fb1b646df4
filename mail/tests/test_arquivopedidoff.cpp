// The supplier order files: every record read back by the offsets of its layout,
// the reviewed files of the edge cases byte for byte, the refusals of a value that
// does not fit and the separators inside values.
#include "mail/arquivopedidoff.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/testing/arquivoteste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace nvx;
using namespace nvx::mail;

namespace {

// One field of a record: its width (0 for a free last field) and the value expected
// there (empty to skip the check).
struct CampoLeiaute {
    // Widths are counted in UTF-16 units of the text, before any conversion to the code page,
    // because the record is cut with mid() on a QString.
    int largura;
    // Only a null string skips the check, which is what `{}` gives in the tables below; an empty
    // string that is not null would be compared with the field like any other value.
    QString valor;
};

// Reads a record by the widths of its table; the record must be exactly as long.
void confereRegistro(const QString& linha, const QList<CampoLeiaute>& campos, const std::string& onde)
{
    // `pos` is the running sum of the widths, so a record is described by widths alone and a wrong
    // width shows up in every field checked after it.
    int pos = 0;
    for (const CampoLeiaute& c : campos) {
        // Past the end of the line mid() gives an empty string, so a record that is too short
        // fails at the field where it ends as well as at the final length.
        const QString v = c.largura ? linha.mid(pos, c.largura) : linha.mid(pos);
        if (!c.valor.isNull()) {
            EXPECT_EQ(v, c.valor) << onde << " at " << pos;
        }
        // A free field moves `pos` by what it really took, which brings it to the end of the line;
        // the length check below then holds for a record with a free tail too.
        pos += c.largura ? c.largura : v.size();
    }
    // Catches what the fields cannot: a record with characters left over after its last field,
    // even when each field before them matched.
    EXPECT_EQ(linha.size(), pos) << onde;
}

// Gives a run of `n` blanks, for the fields a layout leaves unfilled, such as the 13 positions of
// an item without ISBN.
QString b(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Builds the order the tests share, with the first `itens` of three fixed items. `itens` must lie
// between 0 and 3, since the loop indexes a three-element array without a check. The quantities 3,
// 10 and 1 give totals of 3, 13 and 14 for one, two and three items, the numbers expected in the
// trailers.
PedidoFF pedido(int itens)
{
    PedidoFF p;
    p.cnpj = QStringLiteral("12345678000190");
    // The blanks on both sides are deliberate test data: the fixed layouts write the name trimmed
    // and then padded, while the ";" layouts are expected to keep these blanks as they are.
    p.razaoSocial = QStringLiteral("  LIVRARIA E CIA LTDA ");
    p.usuario = QStringLiteral("MARIA");
    p.contatoNome = QStringLiteral("Ana");
    p.contatoTelefone = QStringLiteral("(21) 2222-1111");
    p.remetente = QStringLiteral("loja@livraria.com.br");
    // Two memo lines, so that each layout shows how it joins them: two blanks in "Texto Fixo",
    // "Texto CSV" and "Pearson", a ";" in "Oxford", and one OBS record per line in "Pedido NV".
    p.observacoes = {QStringLiteral("Entregar pela manh\u00e3"), QStringLiteral("Nota com pedido")};
    // Day and month are both below 10 and differ from each other, so a missing zero or a swapped
    // day and month changes the expected text: 05032026, 05/03/2026 or 20260305.
    p.data = QDate(2026, 3, 5);
    p.vNPed = QStringLiteral("4521");
    // The second ISBN has ten digits and three blanks, as a 13-wide column would hold it, and the
    // third is null. They show padding, trimming and the empty field in the layouts that differ on
    // them.
    const ItemPedidoFF todos[] = {{QStringLiteral("4521"), QStringLiteral("9788535902778"), QStringLiteral("Dom Casmurro"), 3},
                                  {QStringLiteral("4521"), QStringLiteral("8535902775   "), u8("Memórias Póstumas"), 10},
                                  {QStringLiteral("4521"), QString(), QStringLiteral("Sem ISBN"), 1}};
    for (int i = 0; i < itens; ++i)
        p.itens << todos[i];
    return p;
}

// The directory comes from a macro that must expand to a string literal, because it is joined to
// "/pedff/" by the compiler and not at run time.
QString referenciaPedFF(const char* nome)
{
    return QStringLiteral(NVX_MAIL_TEST_DATA "/pedff/") + QLatin1String(nome);
}

} // namespace

// Checks the order with three items, so that a full ISBN, a padded one and a missing one each pass
// through the same 13-wide field. An item record is 1 + 7 + 13 + 6 = 27 characters long.
TEST(ArquivoPedidoFF, TextoFixoPosicaoAPosicao)
{
    const QStringList l = LinhasPedidoFF(QStringLiteral("Texto Fixo"), pedido(3));
    // A header, three items and a trailer. ASSERT stops the test here if the count is wrong,
    // because the lines below index the list directly.
    ASSERT_EQ(l.size(), 5);
    // The header is 1 + 14 + 60 + 8 + 10 + 100 = 193 characters. The name is trimmed before it is
    // padded, and the memo lines are joined by two blanks in a single field of 100.
    confereRegistro(l[0], {{1, QStringLiteral("0")}, {14, QStringLiteral("12345678000190")},
                           {60, QStringLiteral("LIVRARIA E CIA LTDA").leftJustified(60)}, {8, QStringLiteral("05032026")},
                           {10, QStringLiteral("MARIA     ")},
                           {100, (u8("Entregar pela manhã  Nota com pedido")).leftJustified(100)}},
                    "header");
    // Numbers are filled with zeros on the left, so order 4521 is 0004521 in seven positions and
    // quantity 3 is 000003 in six, while texts are filled with blanks on the right.
    confereRegistro(l[1], {{1, QStringLiteral("1")}, {7, QStringLiteral("0004521")}, {13, QStringLiteral("9788535902778")},
                           {6, QStringLiteral("000003")}},
                    "item 1");
    confereRegistro(l[2], {{1, {}}, {7, {}}, {13, QStringLiteral("8535902775   ")}, {6, QStringLiteral("000010")}}, "item 2");
    // A missing ISBN still takes its 13 positions as blanks; leaving them out would move the
    // quantity into the ISBN's place.
    confereRegistro(l[3], {{1, {}}, {7, {}}, {13, b(13)}, {6, QStringLiteral("000001")}}, "item 3");
    // The trailer holds the sum of the quantities, 3 + 10 + 1 = 14, and then the number of
    // records, 5, which counts the header and the trailer itself.
    confereRegistro(l[4], {{1, QStringLiteral("5")}, {6, QStringLiteral("000014")}, {6, QStringLiteral("000005")}}, "trailer");
}

TEST(ArquivoPedidoFF, PedidoNVComContatoEObservacoes)
{
    PedidoFF p = pedido(2);
    // Thirty-one characters against a contact field of 20: the expected text stops at "Ana Maria
    // de Souza R", so the name is cut rather than refused.
    p.contatoNome = QStringLiteral("Ana Maria de Souza Ribeiro Lima");
    // Eighty characters against a title field of 75. The quantity stands right after the title, so
    // an uncut title would push it out of its place.
    p.itens[0].titulo = QString(80, QLatin1Char('T'));
    const QStringList l = LinhasPedidoFF(QStringLiteral("Pedido NV"), p);
    // PED, CTT, two ITP, two OBS and FIM; the number of records depends on the memo lines as well
    // as on the items.
    ASSERT_EQ(l.size(), 7);
    confereRegistro(l[0], {{3, QStringLiteral("PED")}, {14, QStringLiteral("12345678000190")},
                           {60, QStringLiteral("LIVRARIA E CIA LTDA").leftJustified(60)}, {7, QStringLiteral("0004521")},
                           {8, QStringLiteral("05032026")}},
                    "header");
    confereRegistro(l[1], {{3, QStringLiteral("CTT")}, {20, QStringLiteral("Ana Maria de Souza R")},
                           {20, QStringLiteral("(21) 2222-1111      ")}},
                    "contact");
    confereRegistro(l[2], {{3, QStringLiteral("ITP")}, {13, QStringLiteral("9788535902778")}, {75, QString(75, QLatin1Char('T'))},
                           {6, QStringLiteral("000003")}},
                    "item 1");
    confereRegistro(l[3], {{3, {}}, {13, QStringLiteral("8535902775   ")}, {75, u8("Memórias Póstumas").leftJustified(75)},
                           {6, QStringLiteral("000010")}},
                    "item 2");
    // An OBS record is the literal type followed by the memo line with no padding, so it is
    // compared whole instead of by widths.
    EXPECT_EQ(l[4], u8("OBSEntregar pela manhã"));
    EXPECT_EQ(l[5], QStringLiteral("OBSNota com pedido"));
    // The total is 3 + 10 = 13 and the count is 7, with the contact and memo records included.
    confereRegistro(l[6], {{3, QStringLiteral("FIM")}, {6, QStringLiteral("000013")}, {6, QStringLiteral("000007")}}, "end");
}

TEST(ArquivoPedidoFF, LoyolaEOxfordPosicaoAPosicao)
{
    const QStringList ly = LinhasPedidoFF(QStringLiteral("Loyola"), pedido(2));
    // A header and two items: this layout closes without a trailer, so it has no total and no
    // count to check.
    ASSERT_EQ(ly.size(), 3);
    // The CNPJ is the last field and has no width of its own, hence the 0. The date is written
    // with its slashes here, in ten positions.
    confereRegistro(ly[0], {{1, QStringLiteral("M")}, {10, QStringLiteral("05/03/2026")}, {6, QStringLiteral("004521")}, {20, b(20)},
                            {0, QStringLiteral("12345678000190")}},
                    "header");
    // The five-digit field numbers the items and not the lines: the second item is 00002 although
    // it stands on the third line of the file.
    confereRegistro(ly[2], {{2, QStringLiteral("I3")}, {13, QStringLiteral("8535902775   ")}, {17, b(17)}, {5, QStringLiteral("00002")},
                            {10, QStringLiteral("0000000010")}},
                    "item 2");

    const QStringList ox = LinhasPedidoFF(QStringLiteral("Oxford"), pedido(2));
    // A header, two items, a contact record and a trailer. Each record carries its line number in
    // four digits, 0001 to 0005, not always as the last field.
    ASSERT_EQ(ox.size(), 5);
    // Here the memo lines are joined by a ";" and not by two blanks, and the date is written year
    // first.
    confereRegistro(ox[0], {{2, QStringLiteral("00")}, {14, QStringLiteral("12345678000190")},
                            {40, QStringLiteral("LIVRARIA E CIA LTDA").leftJustified(40)}, {30, QStringLiteral("MARIA").leftJustified(30)},
                            {100, u8("Entregar pela manhã;Nota com pedido").leftJustified(100)}, {8, QStringLiteral("20260305")},
                            {4, QStringLiteral("0001")}},
                    "header");
    confereRegistro(ox[1], {{2, QStringLiteral("01")}, {10, QStringLiteral("0000004521")}, {8, QStringLiteral("20260305")},
                            {20, QStringLiteral("9788535902778").leftJustified(20)}, {5, QStringLiteral("00003")}, {100, b(100)},
                            {4, QStringLiteral("0002")}},
                    "item 1");
    // The ISBN stored with three trailing blanks is expected as its ten digits padded to 20. Type,
    // number, date and the blank field were checked on item 1 and are skipped here.
    confereRegistro(ox[2], {{2, {}}, {10, {}}, {8, {}}, {20, QStringLiteral("8535902775").leftJustified(20)}, {5, QStringLiteral("00010")},
                            {100, {}}, {4, QStringLiteral("0003")}},
                    "item 2");
    // The line number comes before the sender's address in this record, so the address is the
    // field that ends the line.
    confereRegistro(ox[3], {{2, QStringLiteral("02")}, {10, QStringLiteral("0000004521")}, {4, QStringLiteral("01  ")},
                            {3, QStringLiteral("007")}, {4, QStringLiteral("0004")},
                            {100, QStringLiteral("loja@livraria.com.br").leftJustified(100)}},
                    "contact");
    // The total has four positions here although each item's quantity has five, which is why a
    // total can be refused when its items all fit.
    confereRegistro(ox[4], {{2, QStringLiteral("05")}, {4, QStringLiteral("0013")}, {6, b(6)}, {4, QStringLiteral("0005")}}, "trailer");
}

TEST(ArquivoPedidoFF, LeiautesComSeparador)
{
    // Three items, so that the one without ISBN is covered: its field must stay as an empty one
    // between two separators.
    const QStringList csv = LinhasPedidoFF(QStringLiteral("Texto CSV"), pedido(3));
    ASSERT_EQ(csv.size(), 5);
    // The values are written at their own length: the name keeps its outer blanks and numbers get
    // no leading zeros, as in item 2's plain 4521 and 10.
    EXPECT_EQ(csv[0], u8("0;12345678000190;  LIVRARIA E CIA LTDA ;05032026;MARIA;Entregar pela manhã  Nota com pedido"));
    EXPECT_EQ(csv[2], QStringLiteral("1;4521;8535902775   ;10"));
    // The two ";" in a row are the missing ISBN; dropping one would make a reader take the
    // quantity for the code.
    EXPECT_EQ(csv[3], QStringLiteral("1;4521;;1"));
    EXPECT_EQ(csv[4], QStringLiteral("5;14;5"));

    const QStringList ps = LinhasPedidoFF(QStringLiteral("Pearson"), pedido(3));
    ASSERT_EQ(ps.size(), 5);
    EXPECT_EQ(ps[0], u8("0;12345678000190;  LIVRARIA E CIA LTDA ;MARIA;Entregar pela manhã  Nota com pedido;20260305;1"));
    EXPECT_EQ(ps[1], QStringLiteral("1;4521;20260305;9788535902778;3;Dom Casmurro;1"));
    // The last number is 4 for five lines: it counts the header and the three items but not the
    // trailer, unlike the count in "Texto CSV".
    EXPECT_EQ(ps[4], QStringLiteral("5;14;1;4"));
}

// An order without items: a header and a trailer with a zero total; "Loyola" a header alone.
TEST(ArquivoPedidoFF, PedidoSemItens)
{
    const PedidoFF p = pedido(0);
    // Type 5, total 000000 and count 000002, for the header and the trailer.
    EXPECT_EQ(LinhasPedidoFF(QStringLiteral("Texto Fixo"), p).last(), QStringLiteral("5000000000002"));
    EXPECT_EQ(LinhasPedidoFF(QStringLiteral("Texto CSV"), p).last(), QStringLiteral("5;0;2"));
    EXPECT_EQ(LinhasPedidoFF(QStringLiteral("Pearson"), p).last(), QStringLiteral("5;0;1;1"));
    EXPECT_EQ(LinhasPedidoFF(QStringLiteral("Loyola"), p).size(), 1);
    const QStringList nv = LinhasPedidoFF(QStringLiteral("Pedido NV"), p);
    // PED, CTT, two OBS and FIM make the count 5: the contact and the memo are written even when
    // no item is.
    EXPECT_EQ(nv.last(), QStringLiteral("FIM000000000005"));
    EXPECT_TRUE(nv[0].contains(QStringLiteral("0004521"))) << "the form's number heads an empty order";
    const QStringList ox = LinhasPedidoFF(QStringLiteral("Oxford"), p);
    // Header, contact and trailer; the trailer below therefore has a total of 0000, six blanks and
    // line number 0003.
    ASSERT_EQ(ox.size(), 3);
    EXPECT_EQ(ox[2], QStringLiteral("050000      0003"));
}

// The reviewed files of the edge cases, byte for byte: Windows-1252, CR LF, no signature.
TEST(ArquivoPedidoFF, ArquivosComoAsReferencias)
{
    struct Caso {
        const char* leiaute;
        int itens;
        // The file's name carries the layout and the number of items, which must agree with the
        // two fields before it.
        const char* referencia;
    };
    const Caso casos[] = {
        {"Texto Fixo", 3, "textofixo_3.txt"}, {"Texto CSV", 1, "textocsv_1.txt"}, {"Pedido NV", 3, "pedidonv_3.txt"},
        {"Loyola", 3, "loyola_3.txt"},        {"Pearson", 3, "pearson_3.txt"},    {"Oxford", 2, "oxford_2.txt"},
        {"Oxford", 0, "oxford_0.txt"},
    };
    for (const Caso& c : casos) {
        // Goes through both steps, the records as texts and then their conversion, so a difference
        // in either one shows up in the comparison with the reference.
        const QByteArray bytes = BytesPedidoFF(LinhasPedidoFF(QLatin1String(c.leiaute), pedido(c.itens)));
        EXPECT_EQ(bytes, nvx::testing::leArquivo(referenciaPedFF(c.referencia))) << c.referencia;
        // Says directly that no UTF-8 signature is written, so this rule still holds if the
        // reference files are ever regenerated from wrong output.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Each CR LF contains one LF, so equal counts mean that no line feed stands alone anywhere
        // in the file.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line ends in CR LF";
    }
    // "ã" is one byte of the code page; a character it lacks is "?".
    PedidoFF p = pedido(1);
    // Mixes the three cases of the conversion: letters with a one-byte code, two characters the
    // code page lacks, and the euro sign, whose Windows-1252 byte is 0x80 and not its Unicode
    // value.
    p.itens[0].titulo = u8("Ação \u4e2d\u6587 \u20ac");
    const QByteArray nv = BytesPedidoFF(LinhasPedidoFF(QStringLiteral("Pedido NV"), p));
    // The two missing characters give one "?" each, so the text keeps its length in characters and
    // the fields after it keep their positions.
    EXPECT_TRUE(nv.contains(QByteArray("A\xE7\xE3o ?? \x80")));
}

// A number or code that does not fit its field refuses the file; a name is cut.
TEST(ArquivoPedidoFF, ValorQueNaoCabeRecusaOArquivo)
{
    struct Caso {
        const char* leiaute;
        // Applied to a fresh order of two items, so a case states only the values that make it
        // fail.
        std::function<void(PedidoFF&)> muda;
        const char* mensagem;
    };
    // The message gives the layout, the field, the item counted from 1, the length found and the
    // limit. In the "Oxford" total, 9000 and 2000 each fit their five positions, but the sum 11000
    // needs five where the trailer has four. The "Loyola" order number names no item, since it
    // belongs to the header and comes from `vNPed`.
    const Caso casos[] = {
        {"Texto Fixo", [](PedidoFF& p) { p.itens[1].isbn = QStringLiteral("97885359027781"); },
         "O pedido não pode ser gravado no leiaute Texto Fixo: ISBN do item 2 tem 14 posições (máximo 13)."},
        {"Texto Fixo", [](PedidoFF& p) { p.itens[0].qtde = 1000000; },
         "O pedido não pode ser gravado no leiaute Texto Fixo: Quantidade do item 1 tem 7 posições (máximo 6)."},
        {"Texto Fixo", [](PedidoFF& p) { p.itens[0].nped = QStringLiteral("12345678"); },
         "O pedido não pode ser gravado no leiaute Texto Fixo: Número do pedido do item 1 tem 8 posições (máximo 7)."},
        {"Pedido NV", [](PedidoFF& p) { p.itens[0].isbn = QStringLiteral("97885359027781"); },
         "O pedido não pode ser gravado no leiaute Pedido NV: ISBN do item 1 tem 14 posições (máximo 13)."},
        {"Oxford", [](PedidoFF& p) { p.itens[1].isbn = QString(21, QLatin1Char('9')); },
         "O pedido não pode ser gravado no leiaute Oxford: ISBN do item 2 tem 21 posições (máximo 20)."},
        {"Oxford", [](PedidoFF& p) { p.itens[0].nped = QStringLiteral("12345678901"); },
         "O pedido não pode ser gravado no leiaute Oxford: Número do pedido do item 1 tem 11 posições (máximo 10)."},
        {"Oxford", [](PedidoFF& p) { p.itens[0].qtde = 9000; p.itens[1].qtde = 2000; },
         "O pedido não pode ser gravado no leiaute Oxford: Quantidade total tem 5 posições (máximo 4)."},
        {"Loyola", [](PedidoFF& p) { p.itens[1].qtde = 12345678901LL; },
         "O pedido não pode ser gravado no leiaute Loyola: Quantidade do item 2 tem 11 posições (máximo 10)."},
        {"Loyola", [](PedidoFF& p) { p.vNPed = QStringLiteral("1234567"); },
         "O pedido não pode ser gravado no leiaute Loyola: Número do pedido tem 7 posições (máximo 6)."},
    };
    for (const Caso& c : casos) {
        PedidoFF p = pedido(2);
        c.muda(p);
        // Stays empty when nothing is thrown, so a layout that accepts the value fails the
        // comparison below without a separate check.
        QString msg;
        try {
            LinhasPedidoFF(QLatin1String(c.leiaute), p);
        } catch (const ErroLeiautePedido& e) {
            msg = e.mensagem();
        }
        EXPECT_EQ(msg, u8(c.mensagem));
    }
    // The ";" layouts write any width; a long name is cut in the fixed ones.
    PedidoFF p = pedido(2);
    // Fourteen digits, one more than the fixed layouts take; the two layouts with separators have
    // no width to exceed and must accept it.
    p.itens[0].isbn = QStringLiteral("97885359027781");
    p.razaoSocial = QString(70, QLatin1Char('R'));
    p.usuario = QStringLiteral("ADMINISTRADOR DO SISTEMA");
    EXPECT_NO_THROW(LinhasPedidoFF(QStringLiteral("Pearson"), p));
    EXPECT_NO_THROW(LinhasPedidoFF(QStringLiteral("Texto CSV"), p));
    // The code has to fit again before "Texto Fixo" is asked for, because otherwise the file would
    // be refused and the cut of the two names could not be seen.
    p.itens[0].isbn = QStringLiteral("9788535902778");
    const QStringList l = LinhasPedidoFF(QStringLiteral("Texto Fixo"), p);
    // The record keeps its 193 characters even with a name of 70 and a user of 24, so each is cut
    // to its own field.
    EXPECT_EQ(l[0].size(), 1 + 14 + 60 + 8 + 10 + 100);
    // The user starts at 1 + 14 + 60 + 8 = 83.
    EXPECT_EQ(l[0].mid(83, 10), QStringLiteral("ADMINISTRA"));
}

// A ";" or a line break inside a value becomes a blank: no field or record is added.
TEST(ArquivoPedidoFF, SeparadoresDentroDosValores)
{
    PedidoFF p = pedido(2);
    p.razaoSocial = QStringLiteral("LIVRARIA; CIA");
    // Three separators in a row, to show that each becomes a blank of its own instead of the run
    // being reduced to one.
    p.itens[0].titulo = QStringLiteral("Contos;\r\nNovos");
    p.observacoes = {QStringLiteral("a;b"), QStringLiteral("c")};
    for (const char* leiaute : {"Texto CSV", "Pearson"}) {
        const QStringList l = LinhasPedidoFF(QLatin1String(leiaute), p);
        // A header, two items and a trailer; a line break let through from the title or the memo
        // would not add to this list, so the field counts and texts below check the values
        // themselves.
        EXPECT_EQ(l.size(), 4) << leiaute;
        // The header has seven fields in "Pearson" and six in "Texto CSV"; splitting on ";" gives
        // one part more than there are separators, so a single one left in the name or memo
        // changes the count.
        const int campos0 = QLatin1String(leiaute) == QLatin1String("Pearson") ? 7 : 6;
        EXPECT_EQ(l[0].split(QLatin1Char(';')).size(), campos0) << l[0].toStdString();
        EXPECT_EQ(l[1].split(QLatin1Char(';')).size(), QLatin1String(leiaute) == QLatin1String("Pearson") ? 7 : 4);
    }
    EXPECT_EQ(LinhasPedidoFF(QStringLiteral("Pearson"), p)[1], QStringLiteral("1;4521;20260305;9788535902778;3;Contos   Novos;1"));
    const QStringList nv = LinhasPedidoFF(QStringLiteral("Pedido NV"), p);
    // The title starts at 3 + 13 = 16. The replacement applies to fixed layouts as well, where a
    // line break would split the record.
    EXPECT_EQ(nv[2].mid(16, 75), QStringLiteral("Contos   Novos").leftJustified(75));
    EXPECT_EQ(nv[4], QStringLiteral("OBSa b"));
    const QStringList ox = LinhasPedidoFF(QStringLiteral("Oxford"), p);
    // The memo starts at 2 + 14 + 40 + 30 = 86. The ";" inside the first line has become a blank,
    // and the one that remains is the layout's own joint between two lines.
    EXPECT_EQ(ox[0].mid(86, 100), QStringLiteral("a b;c").leftJustified(100));
    // Twenty lines of memo: the first 100 characters, trimmed.
    p.observacoes.clear();
    // Each line has 22 characters, and with two blanks between lines the text reaches 20 × 22 + 19
    // × 2 = 478, far past the limit of 100.
    for (int i = 0; i < 20; ++i)
        p.observacoes << QStringLiteral("linha %1 da observacao").arg(i, 2, 10, QLatin1Char('0'));
    // Section 5 is the sixth field, taken to the end of the line. Its 100 characters are four
    // lines of 24 with their joints and the "linh" of the fifth, so trimming takes nothing off and
    // the size is exactly 100.
    const QString obs = LinhasPedidoFF(QStringLiteral("Texto CSV"), p)[0].section(QLatin1Char(';'), 5);
    EXPECT_EQ(obs.size(), 100);
    EXPECT_FALSE(obs.contains(QLatin1Char('\r')));
    // PED and CTT, two items, twenty memo records and FIM: this layout does not apply the limit of
    // 100, since each memo line has its own record.
    EXPECT_EQ(LinhasPedidoFF(QStringLiteral("Pedido NV"), p).size(), 2 + 2 + 20 + 1);
}

TEST(ArquivoPedidoFF, ArquivoSubstituidoEPearsonNumeradoNoDia)
{
    QTemporaryDir d;
    const QString c = d.filePath(QStringLiteral("PED0010045.TXT"));
    // The first content is longer than the second, so bytes of the old file left behind the new
    // ones would show in the comparison.
    GravaArquivoPedidoFF(c, QByteArray("antigo e mais longo\r\n"));
    GravaArquivoPedidoFF(c, QByteArray("novo\r\n"));
    EXPECT_EQ(nvx::testing::leArquivo(c), QByteArray("novo\r\n"));
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
    // The directory does not exist: the failure must reach the caller as an exception, not as a
    // file that silently was not written.
    EXPECT_THROW(GravaArquivoPedidoFF(d.filePath(QStringLiteral("nao/existe.TXT")), "x"), std::runtime_error);

    // Two workstations the same day take two numbers; the 100th order is refused.
    const QDate dia(2026, 3, 5);
    // The name is SBS, the date as yyMMdd and a two-digit number. Nothing is written to the path
    // between the calls, so the call itself must take the number.
    EXPECT_EQ(QFileInfo(ReservaArquivoPearson(d.path(), dia)).fileName(), QStringLiteral("SBS26030501.TXT"));
    EXPECT_EQ(QFileInfo(ReservaArquivoPearson(d.path(), dia)).fileName(), QStringLiteral("SBS26030502.TXT"));
    // The numbering belongs to the date: the next day starts again at 01 in the same directory.
    EXPECT_EQ(QFileInfo(ReservaArquivoPearson(d.path(), dia.addDays(1))).fileName(), QStringLiteral("SBS26030601.TXT"));
    // Takes numbers 03 to 99, which uses up the two digits of the name for that day.
    for (int n = 3; n <= 99; ++n)
        ReservaArquivoPearson(d.path(), dia);
    try {
        ReservaArquivoPearson(d.path(), dia);
        ADD_FAILURE() << "the 100th order of the day took a file";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(u8("Os 99 arquivos de pedido Pearson do dia 05/03/2026")));
    }
}

// The file's bytes composed in one buffer are those of the records as texts
// converted line by line, or the same refusal, for every layout over orders that
// stress the fields: accents and characters the code page lacks, a surrogate pair
// cut by a field's width or split between two fields, names and titles past their
// width, separators inside values, zero, negative and very large quantities, odd
// order numbers, and an order larger than the buffer's first estimate.
TEST(ArquivoPedidoFF, BytesCompostosComoOsRegistrosEmTexto)
{
    // One character outside the basic plane, stored by QString as two units; a field's width
    // counts units, so a cut can fall between them.
    const QString emoji = QStringLiteral("\U0001F4DA");
    // The two halves by themselves, to build texts that are not valid UTF-16.
    const QChar alto = emoji[0], baixo = emoji[1];
    struct Caso {
        const char* nome;
        int itens;
        // Changes the order after it is built, as in the refusal cases; some of these changes make
        // certain layouts refuse the file, and the refusals are compared too.
        std::function<void(PedidoFF&)> muda;
    };
    const Caso casos[] = {
        {"sem itens", 0, [](PedidoFF&) {}},
        {"um item", 1, [](PedidoFF&) {}},
        {"tres itens", 3, [](PedidoFF&) {}},
        {"acentos e fora do codigo", 3,
         [&](PedidoFF& p) {
             p.razaoSocial = u8("Livraria Ação & Cia — Œuvre “Ñ” \u4e2d\u6587 ") + emoji;
             p.usuario = u8("JOÃO€") + emoji;
             p.contatoNome = u8("Conceição");
             p.observacoes = {u8("Entregar às 9h… ") + emoji, u8("Ñandú")};
             p.itens[0].titulo = u8("Memórias Póstumas de Brás Cubas \u20ac \u0153 \u4e2d");
             p.itens[1].titulo = emoji + emoji + u8("é");
         }},
        {"titulos longos e pares cortados", 3,
         [&](PedidoFF& p) {
             // The pair takes positions 40 and 41, so the 40-wide name of "Oxford" keeps only its
             // first half, while the 60-wide name of the other fixed layouts keeps it whole.
             p.razaoSocial = QString(39, QLatin1Char('R')) + emoji + QString(30, QLatin1Char('S'));
             // Nine letters put the first half of the pair in the tenth and last position of the
             // user in "Texto Fixo".
             p.usuario = QString(9, QLatin1Char('U')) + emoji;
             // The same cut at the 100 positions of the sender's address in the "Oxford" contact
             // record.
             p.remetente = QString(99, QLatin1Char('e')) + emoji;
             // The same cut at the 75 positions of the title in "Pedido NV", with more text after
             // it that must not be drawn into the field.
             p.itens[0].titulo = QString(74, QLatin1Char('a')) + emoji + QStringLiteral("resto do titulo");
             p.itens[1].titulo = QString(300, QLatin1Char('T'));
             // A code ending in a high surrogate right before a title starting with
             // the low one: the record converted whole reads them as one pair.
             p.itens[2].isbn = QStringLiteral("978853590277") + alto;
             p.itens[2].titulo = QString(baixo) + QStringLiteral("Titulo");
         }},
        {"surrogates sozinhos", 2,
         [&](PedidoFF& p) {
             p.usuario = QString(baixo) + QStringLiteral("X") + alto;
             // Two high halves, a low one, a letter and another low one: only the middle two units
             // form a pair, so a converter that steps by pairs without looking at them would go
             // wrong here.
             p.itens[0].titulo = QString(alto) + alto + baixo + QStringLiteral("a") + baixo;
             p.itens[1].nped = QString(baixo) + QStringLiteral("1");
             p.observacoes = {QString(alto), QString(baixo)};
         }},
        {"separadores nos valores", 3,
         [](PedidoFF& p) {
             p.razaoSocial = QStringLiteral("LIVRARIA;\r\nCIA");
             p.usuario = QStringLiteral("A;B");
             p.contatoTelefone = QStringLiteral("(21)\n2222;1111");
             p.remetente = QStringLiteral("a;b@c\r\n");
             p.itens[0].titulo = QStringLiteral("Contos;\r\nNovos");
             p.itens[1].isbn = QStringLiteral("853;902775");
             p.itens[1].nped = QStringLiteral(" 45;1 ");
             p.observacoes.clear();
             // Twenty lines with a separator and a carriage return each, so replacement, joining,
             // trimming and the limit on the memo all act on the same text.
             for (int i = 0; i < 20; ++i)
                 p.observacoes << QStringLiteral(" linha;%1\r").arg(i);
         }},
        {"quantidades zero", 3,
         [](PedidoFF& p) {
             for (ItemPedidoFF& i : p.itens)
                 i.qtde = 0;
         }},
        {"quantidades negativas", 3,
         [](PedidoFF& p) {
             // The sign takes a position: -99999 fills six, the width of the quantity in "Texto
             // Fixo", and passes the five of "Oxford".
             p.itens[0].qtde = -5;
             p.itens[1].qtde = -99999;
         }},
        {"quantidades no limite", 1, [](PedidoFF& p) { p.itens[0].qtde = 9999; }},
        {"quantidades grandes", 2, [](PedidoFF& p) { p.itens[0].qtde = 999999; p.itens[1].qtde = 9999999999LL; }},
        {"quantidades extremas", 2,
         [](PedidoFF& p) {
             // The sum of the two extremes is -1, so the total does not overflow while each value
             // by itself is as long as a 64-bit number can be, 19 digits and 20 positions.
             p.itens[0].qtde = std::numeric_limits<qint64>::max();
             p.itens[1].qtde = std::numeric_limits<qint64>::min();
         }},
        {"numeros de pedido", 3,
         [](PedidoFF& p) {
             p.vNPed = QStringLiteral(" -12 ");
             // Blanks and a sign around the number, to compare how both ways trim it and fill it
             // with zeros.
             p.itens[0].nped = QStringLiteral("  -45  ");
             p.itens[1].nped = QString();
             p.itens[2].nped = QStringLiteral("1234567");
         }},
        {"campos vazios", 2,
         [](PedidoFF& p) {
             p.cnpj.clear();
             p.razaoSocial.clear();
             p.usuario.clear();
             p.contatoNome.clear();
             p.contatoTelefone.clear();
             p.remetente.clear();
             p.observacoes.clear();
             p.vNPed.clear();
             p.itens[0].isbn.clear();
             p.itens[0].titulo.clear();
         }},
        {"pedido alem da estimativa", 3,
         [](PedidoFF& p) {
             // Each title has 20 + 300 characters, so 200 items bring 64,000 characters of titles
             // alone; the buffer has to grow without losing what was already composed. The codes
             // stay at 13 digits, 97885359 and five more, so that the widths do not refuse them.
             for (int i = 0; i < 200; ++i)
                 p.itens << ItemPedidoFF{QStringLiteral("4521"), QStringLiteral("97885359%1").arg(10000 + i),
                                         u8("Título longo número ") + QString(300, QLatin1Char('x')), i};
         }},
    };
    QStringList leiautes = LeiautesArquivoPedido();
    // A name that yields no records, added to the real layouts so that both ways are seen to
    // return an empty file for it without an error.
    leiautes << QStringLiteral("HTML");
    for (const Caso& c : casos) {
        PedidoFF p = pedido(c.itens);
        c.muda(p);
        for (const QString& leiaute : leiautes) {
            const std::string onde = std::string(c.nome) + " / " + leiaute.toStdString();
            // Kept apart for the two ways: an exception leaves its bytes empty and its message
            // filled, so one way refusing where the other writes makes both comparisons fail.
            QByteArray texto, direto;
            QString erroTexto, erroDireto;
            try {
                // The slower way, already checked field by field in the tests above, serves as the
                // reference for the one below.
                texto = BytesPedidoFF(LinhasPedidoFF(leiaute, p));
            } catch (const ErroLeiautePedido& e) {
                erroTexto = e.mensagem();
            }
            try {
                // The overload that takes the layout and the order, with no list of texts in
                // between.
                direto = BytesPedidoFF(leiaute, p);
            } catch (const ErroLeiautePedido& e) {
                erroDireto = e.mensagem();
            }
            EXPECT_EQ(erroDireto, erroTexto) << onde;
            EXPECT_EQ(direto, texto) << onde;
            // Keeps the comparison from passing on two empty results: bytes may be missing only
            // for "HTML" or when the order was refused.
            EXPECT_EQ(texto.isEmpty(), leiaute == QLatin1String("HTML") || !erroTexto.isEmpty()) << onde;
        }
    }
}
