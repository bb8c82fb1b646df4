/*
 * Checks the spreadsheet readers and the writer against files made on the spot. Each reading test
 * builds its input in a temporary folder, with libxlsxwriter, xlwt, openpyxl, a helper script or
 * raw bytes, reads it through the local le() and compares the whole list of rows, so an extra,
 * missing or shifted cell shows. Damaged packages start as a good workbook in which trocaParte()
 * swaps one XML part; they must give an error and no rows. The writer is checked by openpyxl as
 * well as by our own reader, so /usr/bin/python3 needs both xlwt and openpyxl.
 */
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/sheet/escritorxlsx.h"
#include "platform/sheet/leitorcsv.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/sheet/leitorxlsx.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include "platform/testing/arquivoteste.h"
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

using namespace nvx;
using namespace nvx::sheet;

namespace {

// Reads through the general entry point, LeitorPlanilha::le, rather than one format's reader. The
// message is copied out even on success, so a caller's `erro` is overwritten by each call and can
// be reused.
QList<LinhaPlanilha> le(const QString& arquivo, const QString& intervalo, QString* erro = nullptr)
{
    QList<LinhaPlanilha> linhas;
    QString e;
    const bool ok = LeitorPlanilha::le(arquivo, intervalo, linhas, &e);
    if (erro)
        *erro = e;
    // The result and the message must agree: success leaves the message empty and failure has to
    // say something. Tests that look only at the rows therefore still notice a silent failure.
    EXPECT_EQ(ok, e.isEmpty()) << e.toStdString();
    return linhas;
}


// Runs a short Python program of the test (xlwt, openpyxl) and answers its output.
QByteArray python(const QString& programa, const QStringList& args = {})
{
    // The program goes in through -c with no shell between, so paths need no quoting and the first
    // entry of `args` is sys.argv[1].
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), programa} + args);
    // The limit is in milliseconds, so a script gets 30 seconds.
    p.waitForFinished(30000);
    // A Python traceback goes to standard error and ends up in the failure message; only standard
    // output is returned, which keeps it parseable as JSON.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// A marketplace-like workbook written by libxlsxwriter: a cover sheet, then the
// data on the second sheet under the workbook name DADOS, with shared strings,
// dates and a formula.
QString planilhaDados(const QString& pasta, bool memoriaConstante = false)
{
    // The fixed file name matters: one test expects "vendas.xlsx" in the error message. A second
    // call with the same folder overwrites the first workbook.
    const QString caminho = pasta + QStringLiteral("/vendas.xlsx");
    lxw_workbook_options opcoes = {};
    // In constant memory mode libxlsxwriter writes strings inline in the sheet instead of in the
    // shared table, which gives the reader its other string path. That mode also needs cells
    // written in row order, so keep the writes below going downwards.
    opcoes.constant_memory = memoriaConstante ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(caminho).constData(), &opcoes);
    lxw_worksheet* capa = workbook_add_worksheet(wb, "Capa");
    worksheet_write_string(capa, 0, 0, "Relatório de vendas", nullptr);
    worksheet_write_string(capa, 1, 0, "não é daqui", nullptr);
    lxw_worksheet* dados = workbook_add_worksheet(wb, "Pedidos EV");
    // A date cell holds only a serial number, so this format is all that tells the reader to
    // answer a QDate. The `moeda` format is the counterpart: a formatted number that must stay a
    // number.
    lxw_format* data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy");
    lxw_format* moeda = workbook_add_format(wb);
    format_set_num_format(moeda, "#,##0.00");
    const char* cab[] = {"PEDIDO", "TITULO", "DATA", "VALOR", "TOTAL"};
    // libxlsxwriter counts rows and columns from 0, so row 1 and column c + 1 put the headings in
    // B2 to F2. The data starts away from A1 on purpose of the range tests: an offset error would
    // move every column.
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(dados, 1, lxw_col_t(c + 1), cab[c], nullptr);
    lxw_datetime d1 = {2024, 3, 5, 0, 0, 0};
    lxw_datetime d2 = {1999, 12, 31, 0, 0, 0};
    worksheet_write_number(dados, 2, 1, 1001, nullptr);
    worksheet_write_string(dados, 2, 2, "Dom Casmurro", nullptr);
    worksheet_write_datetime(dados, 2, 3, &d1, data);
    worksheet_write_number(dados, 2, 4, 39.9, moeda);
    // libxlsxwriter does not calculate formulas; the last argument is the cached result stored
    // beside the formula. E3 holds 39.9, so 79.8 is what the reader has to return.
    worksheet_write_formula_num(dados, 2, 5, "=E3*2", nullptr, 79.8);
    worksheet_write_number(dados, 3, 1, 1002, nullptr);
    worksheet_write_string(dados, 3, 2, "Dom Casmurro", nullptr); // shared with the row above
    worksheet_write_datetime(dados, 3, 3, &d2, data);
    worksheet_write_number(dados, 3, 4, 10, moeda);
    worksheet_write_formula_num(dados, 3, 5, "=E4*2", nullptr, 20);
    // This is cell K11, outside DADOS. It must not appear when the name is read, and it stretches
    // the sheet's used range to B2:K11, ten rows by ten columns.
    worksheet_write_string(dados, 10, 10, "fora do intervalo", nullptr);
    // The name reaches row 6 while the data ends at row 4, so reading it also shows that empty
    // rows at the end are left out.
    workbook_define_name(wb, "DADOS", "='Pedidos EV'!$B$2:$F$6");
    // The sheet prefix in the name limits it to that sheet. It covers C3:C4, the two titles
    // without their heading.
    workbook_define_name(wb, "'Pedidos EV'!LOCAL", "='Pedidos EV'!$C$3:$C$4");
    // A name whose target sheet is gone: it exists in the workbook but leads to no cells.
    workbook_define_name(wb, "QUEBRADO", "=#REF!$A$1:$B$2");
    // Closing writes the package and frees the workbook with its sheets and formats, so nothing
    // can be read from the path before this call.
    workbook_close(wb);
    return caminho;
}

// Replaces one part of a package (for the damaged and hostile cases).
void trocaParte(const QString& xlsx, const char* parte, const QByteArray& conteudo)
{
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(xlsx).constData(), 0, &codigo);
    ASSERT_TRUE(z);
    auto* copia = new QByteArray(conteudo); // owned until zip_close
    // The final 0 tells libzip not to free the buffer, and libzip does not copy it either. The
    // bytes are read only in zip_close, which is why the delete comes after it.
    zip_source_t* s = zip_source_buffer(z, copia->constData(), zip_uint64_t(copia->size()), 0);
    // The overwrite flag replaces the entry of the same name; the other parts of the package stay
    // as they were.
    zip_file_add(z, parte, s, ZIP_FL_OVERWRITE);
    zip_close(z);
    delete copia;
}

// What DADOS must give in either string mode: B2:F4, with the formula column as its cached values
// and the blank rows 5 and 6 dropped.
const QList<LinhaPlanilha> kEsperadoDados = {
    {QStringLiteral("PEDIDO"), QStringLiteral("TITULO"), QStringLiteral("DATA"), QStringLiteral("VALOR"), QStringLiteral("TOTAL")},
    {1001.0, QStringLiteral("Dom Casmurro"), QDate(2024, 3, 5), 39.9, 79.8},
    {1002.0, QStringLiteral("Dom Casmurro"), QDate(1999, 12, 31), 10.0, 20.0},
};

} // namespace

// Covers the ways to say what to read: a workbook name, a name local to a sheet, a sheet name and
// nothing at all, with the strings stored both ways.
TEST(LeitorXlsxTest, NomeDefinidoNaSegundaPlanilhaComDatasEFormulas)
{
    for (bool memoriaConstante : {false, true}) { // shared strings, then inline strings
        QTemporaryDir t;
        const QString xlsx = planilhaDados(t.path(), memoriaConstante);
        EXPECT_EQ(le(xlsx, QStringLiteral("DADOS")), kEsperadoDados) << memoriaConstante;
        // Defined names are matched without regard to case.
        EXPECT_EQ(le(xlsx, QStringLiteral("dados")), kEsperadoDados);
        // A sheet-scoped name, and a sheet read as its used range.
        EXPECT_EQ(le(xlsx, QStringLiteral("LOCAL")),
                  (QList<LinhaPlanilha>{{QStringLiteral("Dom Casmurro")}, {QStringLiteral("Dom Casmurro")}}));
        // A trailing `$` after a sheet name is accepted and still means that sheet.
        const QList<LinhaPlanilha> capa = le(xlsx, QStringLiteral("Capa$"));
        EXPECT_EQ(capa, (QList<LinhaPlanilha>{{u8("Relatório de vendas")}, {u8("não é daqui")}}));
        // With no name given, the first sheet of the workbook is read.
        EXPECT_EQ(le(xlsx, QString()), capa);
        const QList<LinhaPlanilha> inteira = le(xlsx, QStringLiteral("Pedidos EV"));
        // The used range is B2:K11, so index 0 is sheet row 2 and index 9 is row 11. The blank
        // rows 5 to 10 count here because K11 follows them, unlike the blank end of DADOS.
        ASSERT_EQ(inteira.size(), 10);
        EXPECT_EQ(inteira[0].mid(0, 5), kEsperadoDados[0]);
        // Index [9][9] is K11, counted from B2 and not from A1.
        EXPECT_EQ(inteira[9][9], QVariant(QStringLiteral("fora do intervalo")));
    }
}

// A name that leads nowhere must fail instead of falling back to the first sheet or to other
// cells. The broken and the absent name give the same message, which carries the file name without
// its folder.
TEST(LeitorXlsxTest, NomeInexistenteOuQuebradoNaoDaOutrasCelulas)
{
    QTemporaryDir t;
    const QString xlsx = planilhaDados(t.path());
    for (const char* nome : {"QUEBRADO", "NAOHA"}) {
        QString erro;
        EXPECT_TRUE(le(xlsx, QString::fromLatin1(nome), &erro).isEmpty());
        EXPECT_EQ(erro, u8("Intervalo ") + QString::fromLatin1(nome) + u8(" não encontrado em vendas.xlsx"));
    }
}

// A document type declaration in any string table the reader needs must end the read with an error
// and no rows.
TEST(LeitorXlsxTest, DtdEEntidadesSaoRecusados)
{
    QTemporaryDir t;
    const QString xlsx = planilhaDados(t.path());
    // Nested internal entities: `b` is six times `a`, so it would expand to 60 characters. The
    // size is harmless here; the point is that the declaration itself is refused, not only a large
    // expansion.
    trocaParte(xlsx, "xl/sharedStrings.xml",
               "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&b;</t></si></sst>");
    QString erro;
    EXPECT_TRUE(le(xlsx, QStringLiteral("DADOS"), &erro).isEmpty());
    EXPECT_FALSE(erro.isEmpty());

    // An external entity never reaches the file system or the network.
    const QString xlsx2 = planilhaDados(t.path() + QStringLiteral("/.."));
    // The same part again, now with an entity that names a local file; the read must give no rows
    // at all.
    trocaParte(xlsx2, "xl/sharedStrings.xml",
               "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&x;</t></si></sst>");
    EXPECT_TRUE(le(xlsx2, QStringLiteral("DADOS"), &erro).isEmpty());
    // This workbook was written one level above `t`, so removing the temporary folder does not
    // take it along.
    QFile::remove(xlsx2);
}

TEST(LeitorPlanilhaTest, ArquivoDanificadoNaoDaLinhasParciais)
{
    QTemporaryDir t;
    // A sheet whose third row points past the shared strings: no row at all.
    const QString xlsx = planilhaDados(t.path());
    // sheet2.xml is the data sheet that DADOS points to. B2 and B3 are readable, so a reader that
    // handed over rows as it went would already have two of them when B4 asks for shared string
    // 999.
    trocaParte(xlsx, "xl/worksheets/sheet2.xml",
               "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
               "<sheetData><row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c></row><row r=\"3\"><c r=\"B3\"><v>1</v></c></row>"
               "<row r=\"4\"><c r=\"B4\" t=\"s\"><v>999</v></c></row></sheetData></worksheet>");
    QString erro;
    EXPECT_TRUE(le(xlsx, QStringLiteral("DADOS"), &erro).isEmpty());
    EXPECT_FALSE(erro.isEmpty());
    // Plain text under both extensions: neither may pass as an empty workbook, so the message has
    // to be filled as well.
    for (const char* nome : {"lixo.xls", "lixo.xlsx"}) {
        const QString arq = t.path() + QLatin1Char('/') + QLatin1String(nome);
        ASSERT_TRUE(nvx::testing::gravaArquivo(arq, "isto não é uma planilha"));
        EXPECT_TRUE(le(arq, QString(), &erro).isEmpty()) << nome;
        EXPECT_FALSE(erro.isEmpty()) << nome;
    }
}

TEST(LeitorXlsxTest, DatasPeloFormatoNosDoisSistemas)
{
    // 45352 is 1 March 2024 in the 1900 system, so 45356 is 5 March.
    EXPECT_EQ(LeitorXlsx::dataDoSerial(45356, false), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(LeitorXlsx::dataDoSerial(1, false), QVariant(QDate(1900, 1, 1)));
    // The 1900 system counts a 29 February 1900 that never existed as serial 60. 1 March is really
    // day 31 + 28 + 1 = 60 of that year but has serial 61, so serials on either side of the gap
    // need a different offset.
    EXPECT_EQ(LeitorXlsx::dataDoSerial(61, false), QVariant(QDate(1900, 3, 1)));
    // The 1904 system runs 1462 days behind: 45356 - 1462 = 43894 for the same day.
    EXPECT_EQ(LeitorXlsx::dataDoSerial(43894, true), QVariant(QDate(2024, 3, 5)));
    // The fraction is the part of the day, 0.75 * 24 = 18 hours. A whole serial gives a QDate, one
    // with a fraction a QDateTime.
    EXPECT_EQ(LeitorXlsx::dataDoSerial(45356.75, false), QVariant(QDateTime(QDate(2024, 3, 5), QTime(18, 0))));
    // A letter such as `d` makes a date only outside quotes and brackets: in "d" it is literal
    // text and in [Red] part of a colour, while the [$-416] prefix does not stop mmm/yy from being
    // a date.
    const std::tuple<int, const char*, bool> formatos[] = {
        {14, "", true},          {22, "", true},        {4, "#,##0.00", false},  {164, "dd/mm/yyyy", true},
        {165, "0.00\"d\"", false}, {166, "[Red]0.00", false}, {167, "[$-416]mmm/yy", true}, {168, "General", false},
    };
    for (const auto& [id, codigo, data] : formatos)
        EXPECT_EQ(LeitorXlsx::formatoData(id, QString::fromLatin1(codigo)), data) << codigo;

    // A workbook of the 1904 system written by openpyxl.
    QTemporaryDir t;
    const QString xlsx = t.path() + QStringLiteral("/mac.xlsx");
    python(QStringLiteral("import sys, datetime, openpyxl\n"
                          "from openpyxl.utils.datetime import CALENDAR_MAC_1904\n"
                          "wb = openpyxl.Workbook(); wb.epoch = CALENDAR_MAC_1904; ws = wb.active\n"
                          "ws['A1'] = 'DATA'; ws['A2'] = datetime.date(2024, 3, 5); ws['A2'].number_format = 'dd/mm/yyyy'\n"
                          "wb.save(sys.argv[1])\n"),
           {xlsx});
    // This needs the workbook's own date system to be read. Serial 43894 taken in the 1900 system
    // would come out as 4 March 2020.
    EXPECT_EQ(le(xlsx, QString()), (QList<LinhaPlanilha>{{QStringLiteral("DATA")}, {QDate(2024, 3, 5)}}));
}

// Reads the older binary format by the same kinds of name as the .xlsx tests, with a file written
// by xlwt.
TEST(LeitorXlsTest, PlanilhaDoXlwtPorNomeENomeDefinido)
{
    QTemporaryDir t;
    const QString xls = t.path() + QStringLiteral("/acervo.xls");
    // xlwt writes no defined names: one NAME record "DADOS" (Plan1!$A$1:$D$2, a
    // tArea3d token over the second sheet reference, the one the formula of C4 creates) is
    // added to the workbook's link table.
    python(QStringLiteral("import sys, struct, datetime, xlwt\n"
                          "orig = xlwt.Workbook._Workbook__all_links_rec\n"
                          "def links(self):\n"
                          "    rgce = struct.pack('<BHHHHH', 0x3B, 1, 0, 1, 0, 3)\n"
                          "    dados = struct.pack('<HBBHHHBBBB', 0, 0, 5, len(rgce), 0, 0, 0, 0, 0, 0) + b'\\x00DADOS' + rgce\n"
                          "    nome = struct.pack('<HH', 0x18, len(dados)) + dados\n"
                          "    return orig(self) + nome\n"
                          "xlwt.Workbook._Workbook__all_links_rec = links\n"
                          "wb = xlwt.Workbook(encoding='utf-8')\n"
                          "wb.add_sheet('Capa').write(0, 0, 'capa')\n"
                          "ws = wb.add_sheet('Plan1')\n"
                          "for c, v in enumerate(['COD', 'TITULO', 'DATA', 'PRECO']): ws.write(0, c, v)\n"
                          "ws.write(1, 0, 7); ws.write(1, 1, 'Memórias Póstumas')\n"
                          "ws.write(1, 2, datetime.date(2023, 11, 20), xlwt.easyxf(num_format_str='dd/mm/yyyy'))\n"
                          "ws.write(1, 3, 25.5)\n"
                          "ws.write(3, 2, xlwt.Formula(\"'Plan1'!A1\"))\n"
                          "ws.write(5, 5, 'fora')\n"
                          "wb.save(sys.argv[1])\n"),
           {xls});
    const QList<LinhaPlanilha> dados = {
        {QStringLiteral("COD"), QStringLiteral("TITULO"), QStringLiteral("DATA"), QStringLiteral("PRECO")},
        {7.0, u8("Memórias Póstumas"), QDate(2023, 11, 20), 25.5}};
    EXPECT_EQ(le(xls, QStringLiteral("DADOS")), dados);
    // 'fora' sits in F6, so the used range has six rows and six columns; the next check cuts the
    // heading row to its first four cells for that reason.
    EXPECT_EQ(le(xls, QStringLiteral("Plan1")).size(), 6);
    EXPECT_EQ(le(xls, QStringLiteral("Plan1")).mid(0, 2).first().mid(0, 4), dados.first());
    // 'Capa' was added first, so it is the sheet read when no name is given.
    EXPECT_EQ(le(xls, QString()), (QList<LinhaPlanilha>{{QStringLiteral("capa")}}));
    QString erro;
    EXPECT_TRUE(le(xls, QStringLiteral("NAOHA"), &erro).isEmpty());
    EXPECT_EQ(erro, u8("Intervalo NAOHA não encontrado em acervo.xls"));
}

TEST(LeitorXlsTest, NomeDefinidoComOFluxoNoMiniFluxo)
{
    QTemporaryDir t;
    const QString xls = t.path() + QStringLiteral("/pequeno.xls");
    QProcess p;
    // NVX_SHEET_TESTS has to be a string literal set by the build, since it is joined to the
    // script name at compile time.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(NVX_SHEET_TESTS "/mkminixls.py"), xls});
    p.waitForFinished(30000);
    // A fatal check: if the script made no file, reading it would only add a misleading second
    // failure.
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(le(xls, QStringLiteral("DADOS")),
              (QList<LinhaPlanilha>{{QStringLiteral("COD"), QStringLiteral("QTDE")}, {QStringLiteral("A1"), 3.0}}));
}

// One table in five forms, varying separator and encoding; all must give the same rows. le() is
// told neither, so the reader has to find out both from the bytes.
TEST(LeitorCsvTest, SeparadoresAspasECodificacoes)
{
    struct Caso {
        const char* nome;
        QByteArray bytes;
    };
    // CSV fields stay text, so "2" is not turned into a number and a long ISBN keeps its digits.
    // The empty field between two separators is a null QVariant, and the blank line in the text
    // gives no row.
    const QList<LinhaPlanilha> esperado = {{QStringLiteral("ISBN"), QStringLiteral("TITULO"), QStringLiteral("QTDE")},
                                           {QStringLiteral("9788535914849"), u8("Ação; \"Reação\"\nsegunda linha"), QStringLiteral("2")},
                                           {QStringLiteral("978"), QVariant(), QStringLiteral("1")}};
    // The quoted field holds a separator, doubled quotes and a line break, none of which may end
    // the field or the row.
    const QString texto = u8("ISBN;TITULO;QTDE\r\n9788535914849;\"Ação; \"\"Reação\"\"\nsegunda linha\";2\r\n\r\n978;;1\r\n");
    QString virgulas = texto;
    // Each pattern takes in a neighbouring character so that only real separators change. The `;`
    // inside the quoted title stays, which lets all cases share one expected result.
    virgulas.replace(QLatin1String(";T"), QLatin1String(",T")).replace(QLatin1String("O;Q"), QLatin1String("O,Q"));
    virgulas.replace(QLatin1String("849;"), QLatin1String("849,")).replace(QLatin1String("\";2"), QLatin1String("\",2"));
    virgulas.replace(QLatin1String("978;;1"), QLatin1String("978,,1"));
    QString tabs = virgulas;
    tabs.replace(QLatin1String(",T"), QLatin1String("\tT")).replace(QLatin1String("O,Q"), QLatin1String("O\tQ"));
    tabs.replace(QLatin1String("849,"), QLatin1String("849\t")).replace(QLatin1String("\",2"), QLatin1String("\"\t2"));
    tabs.replace(QLatin1String("978,,1"), QLatin1String("978\t\t1"));
    // The byte order mark must not stick to the first heading. In Windows-1252 "çã" is E7 E3,
    // which is not valid UTF-8, so those bytes cannot be taken for it.
    const Caso casos[] = {
        {"utf8", texto.toUtf8()},
        {"utf8-bom", QByteArray("\xEF\xBB\xBF") + texto.toUtf8()},
        {"cp1252", toWindows1252(texto)},
        {"virgulas", virgulas.toUtf8()},
        {"tabs", toWindows1252(tabs)},
    };
    QTemporaryDir t;
    for (const Caso& c : casos) {
        const QString arq = t.path() + QLatin1Char('/') + QString::fromLatin1(c.nome) + QStringLiteral(".csv");
        ASSERT_TRUE(nvx::testing::gravaArquivo(arq, c.bytes));
        EXPECT_EQ(le(arq, QString()), esperado) << c.nome;
    }
    // 0x80 and 0x96 are control codes in Latin-1 but the euro sign and the en dash in
    // Windows-1252, so a plain Latin-1 conversion would fail here.
    EXPECT_EQ(fromWindows1252("\x80\x96\xE7"), u8("€–ç"));
}

// Writes a workbook and reads it twice, with openpyxl as an independent judge and then with our
// own reader through a defined name.
TEST(EscritorXlsxTest, LidoDeVoltaPeloOpenpyxlEPorNos)
{
    QTemporaryDir t;
    const QString xlsx = t.path() + QStringLiteral("/saida.xlsx");
    {
        EscritorXlsx w(xlsx);
        ASSERT_TRUE(w.novaPlanilha(QStringLiteral("Estoque")));
        w.escreve(0, 0, QStringLiteral("TITULO"));
        w.escreve(0, 1, QStringLiteral("QTDE"));
        w.escreve(0, 2, QStringLiteral("DATA"));
        w.escreve(1, 0, u8("Grande Sertão: Veredas"));
        w.escreve(1, 1, 3);
        w.escreve(1, 2, QDate(2025, 1, 31));
        // Row index 2 is sheet row 3, one below the range of DADOS, so openpyxl sees this cell and
        // the read by name does not.
        w.escreve(2, 0, true);
        w.defineNome(QStringLiteral("DADOS"), QStringLiteral("=Estoque!$A$1:$C$2"));
        ASSERT_TRUE(w.fecha());
    }
    // Each cell goes through str() because JSON has no date type. That is why the number is
    // compared as "3", the boolean as "True" and the date with a midnight time.
    const QJsonArray lido = QJsonDocument::fromJson(
                                python(QStringLiteral("import sys, json, openpyxl\n"
                                                      "ws = openpyxl.load_workbook(sys.argv[1])['Estoque']\n"
                                                      "print(json.dumps([[str(c) for c in r] for r in ws.iter_rows(values_only=True)]))\n"),
                                       {xlsx}))
                                .array();
    ASSERT_EQ(lido.size(), 3);
    EXPECT_EQ(lido[1].toArray()[0].toString(), u8("Grande Sertão: Veredas"));
    EXPECT_EQ(lido[1].toArray()[1].toString(), QStringLiteral("3"));
    EXPECT_EQ(lido[1].toArray()[2].toString(), QStringLiteral("2025-01-31 00:00:00"));
    EXPECT_EQ(lido[2].toArray()[0].toString(), QStringLiteral("True"));
    EXPECT_EQ(le(xlsx, QStringLiteral("DADOS")),
              (QList<LinhaPlanilha>{{QStringLiteral("TITULO"), QStringLiteral("QTDE"), QStringLiteral("DATA")},
                                    {u8("Grande Sertão: Veredas"), 3.0, QDate(2025, 1, 31)}}));
}
