/*
 * Checks the text printing from number formats up to the bytes sent to the device. The viewer
 * tests keep an Epson form's sends in memory; the database tests seed company, workstation, party
 * and operation rows, fix the clock and print to a file in a temporary directory. That file is
 * then read back as raw bytes or as plain lines without the printer's control bytes. Whole
 * documents are compared with stored reference texts, while narrower tests assert chosen lines,
 * page counts and the failure path. Settings replaced in the set-up are put back in the teardown.
 */
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_formato.h"
#include "core/impressao/impressaotexto.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/dberror.h"
#include "fiscal/printing/posprinter/eposprinterexception.h"
#include "fiscal/printing/posprinter/paginacodigo.h"
#include "fiscal/printing/viscupom/tfrmviscupom.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "fiscal/printing/posprinter/tnvtagprocessor.h"
#include "platform/base/utf8.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx::core;
using nvx::u8;
namespace pos = nvx::posprinter;

TEST(FormatoTexto, WidthsArePaddingMinimumsAndPatternsAreBrazilian)
{
    EXPECT_EQ(Bib::Formato("%-7s", QStringLiteral("12")), QStringLiteral("12     "));
    EXPECT_EQ(Bib::Formato("%9s", QStringLiteral("1,50")), QStringLiteral("     1,50"));
    EXPECT_EQ(Bib::Formato("%5s", QStringLiteral("1234567")), QStringLiteral("1234567")); // never cut
    // Unlike Formato, Ajusta gives exactly the width asked for: six letters are cut to four and
    // two are padded to four.
    EXPECT_EQ(Bib::Ajusta(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(Bib::Ajusta(QStringLiteral("ab"), 4), QStringLiteral("ab  "));

    struct Caso {
        const char* padrao;
        double valor;
        const char* esperado;
    };
    // Ties round away from zero, even where the stored double lies just below the tie: 2.675 is
    // held as slightly less, yet must give 2,68, and 12.25 gives 12,3. The percent sign is only
    // appended, so 15 gives 15% and not 1500%. Digits beyond the pattern's places are kept, as
    // 12345 under ###0 shows.
    const Caso casos[] = {
        {"#,##0.00", 1234.5, "1.234,50"},       {"###,###0.00", 1234567.891, "1.234.567,89"},
        {"###0", 12345, "12345"},               {"##0.0", 12.25, "12,3"},
        {"#0.00", 0, "0,00"},                   {"##,##0.00", 0.005, "0,01"},
        {"###,##0.00", -1234.5, "-1.234,50"},   {"###,##0%", 15, "15%"},
        {"##,##0", 2, "2"},                     {"#,##0.00", 2.675, "2,68"},
        {"###,###,##0.00", 9876543.21, "9.876.543,21"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.padrao);
        EXPECT_EQ(Bib::FormataNumero(c.padrao, c.valor), QString::fromUtf8(c.esperado)) << c.valor;
    }
    EXPECT_EQ(Bib::TextoNumero(10), QStringLiteral("10"));
    EXPECT_EQ(Bib::TextoNumero(12.5), QStringLiteral("12,5"));
}

TEST(TFrmVisCupom, PortAndModelOfTheWorkstationsSettings)
{
    using V = pos::TFrmVisCupom;
    // A host with a port gets the TCP prefix. The loop below holds the counterexamples: COM1:9600
    // also has a colon and a number but is a serial port, and an address that already carries the
    // prefix must not get a second one.
    EXPECT_EQ(V::PortaDispositivo(QStringLiteral("192.168.0.40:9100")), QStringLiteral("TCP:192.168.0.40:9100"));
    EXPECT_EQ(V::PortaDispositivo(QStringLiteral("balcao.loja:9100")), QStringLiteral("TCP:balcao.loja:9100"));
    for (const char* p : {"COM1:9600", "/dev/usb/lp0", "RAW:Pedidos", "Pedidos_Balcao", "TCP:10.0.0.5"})
        EXPECT_EQ(V::PortaDispositivo(QString::fromLatin1(p)), QString::fromLatin1(p)) << p;
    EXPECT_EQ(V::ModeloMiniImpressora(QStringLiteral("Bematech")), pos::ppEscBematech);
    EXPECT_EQ(V::ModeloMiniImpressora(QStringLiteral("Daruma")), pos::ppEscDaruma);
    EXPECT_EQ(V::ModeloMiniImpressora(QStringLiteral("Diebold")), pos::ppEscDiebold);
    // These brands have no command set of their own here and fall back to the Epson one.
    for (const char* m : {"Elgin", "Epson", ""})
        EXPECT_EQ(V::ModeloMiniImpressora(QString::fromLatin1(m)), pos::ppEscPosEpson) << m;
}

namespace {

// A coupon viewer on an Epson printer whose sends are recorded; `falhaNoEnvio`
// makes the printer fail while the ticket is being sent.
struct VisualizadorGravando {
    // The hook is installed after the activation and captures this object's address, so the object
    // must stay where it was built. It throws before recording, which means a failed send leaves
    // the list of sends unchanged.
    VisualizadorGravando()
    {
        v.MiniImpressora.setModelo(pos::ppEscPosEpson);
        v.MiniImpressora.setPorta(QStringLiteral("NULL"));
        v.MiniImpressora.Ativar();
        v.MiniImpressora.OnEnviarStringDevice = [this](const QByteArray& b) {
            if (falhaNoEnvio)
                throw pos::EPosPrinterException(u8("Impressora desligada"));
            enviados << b;
            return true;
        };
    }
    // Members are built in declaration order, so this empty helper has to stand above the form: Qt
    // needs the application object before the first widget is created.
    struct Aplicacao {
        Aplicacao() { nvx::testing::ensureApplication(); }
    } aplicacao; // before the form
    pos::TFrmVisCupom v;
    QList<QByteArray> enviados;
    bool falhaNoEnvio = false;
};

// What the Epson printer sends first after being activated: line spacing and code page.
const QByteArray inicioEpson("\x1b\x32\x1b\x74\x02");

// The leading empty line is deliberate test data: it puts a line feed before the first word in the
// expected beginnings below, so a ticket that lost its first empty line would fail.
const QStringList textoCupom{QString(), QStringLiteral("LIVRARIA NORVANE"), QStringLiteral("Total:     10,00")};

} // namespace

TEST(TFrmVisCupom, TheFormAndItsComponents)
{
    VisualizadorGravando g;
    EXPECT_EQ(g.v.windowTitle(), QStringLiteral("Visualizador de Cupons"));
    EXPECT_TRUE(g.v.Cupom->isReadOnly());
    EXPECT_EQ(g.v.Cupom->font().family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(g.v.Cupom->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(g.v.Cupom->toPlainText().endsWith(QStringLiteral("</corte_total>"))) << "the tag language sample";
    EXPECT_EQ(g.v.BtnOK->text(), QStringLiteral("Imprimir"));
    EXPECT_EQ(g.v.BtnOK->toolTip(), QStringLiteral("Imprimir o Cupom"));
    EXPECT_EQ(g.v.BtnCancelar->text(), QStringLiteral("Sair"));
    EXPECT_EQ(g.v.BtnCancelar->toolTip(), u8("Cancela operação"));
    EXPECT_EQ(g.v.BtnOK->parent(), g.v.Panel1);
}

// At 64 columns the ticket goes condensed and ends with the full cut, at 48 it
// ends with the cut, at any other width it goes as it is; the memo shows the
// caller's text again afterwards.
TEST(TFrmVisCupom, PrintsTheMemoByItsWidthAndKeepsItsText)
{
    struct Caso {
        int largura;
        QByteArray inicio;
        QByteArray fim;
    };
    // Explicit lengths are needed where the bytes contain a zero, because a byte array built from
    // a bare literal stops there. The 64-column ending counts 5 characters of text, 1 line feed
    // and two 3-byte commands, 12 in all.
    const Caso casos[] = {
        {64, QByteArray("\x1b\x21\x01\x0aLIVRARIA", 12), QByteArray("10,00\x0a\x1b\x21\x00\x1d\x56\x00", 12)},
        {48, QByteArray("\x0aLIVRARIA"), QByteArray("10,00\x0a\x1d\x56\x00", 9)},
        {40, QByteArray("\x0aLIVRARIA"), QByteArray("10,00")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.largura);
        // A new viewer for each width, because the set-up bytes expected at the start go out only
        // with the first ticket after the activation.
        VisualizadorGravando g;
        g.v.Largura = c.largura;
        g.v.SetLinhasCupom(textoCupom);
        g.v.BtnOKClick();
        // The whole ticket must reach the device in a single send, so the start and end checks
        // below look at the same buffer.
        ASSERT_EQ(g.enviados.size(), 1);
        EXPECT_TRUE(g.enviados[0].startsWith(QByteArray(inicioEpson + c.inicio))) << g.enviados[0].toHex(' ').toStdString();
        EXPECT_TRUE(g.enviados[0].endsWith(c.fim)) << g.enviados[0].toHex(' ').toStdString();
        EXPECT_EQ(g.v.LinhasCupom(), textoCupom);
    }
}

TEST(TFrmVisCupom, TheMemoSurvivesAPrinterThatFailsMidPrint)
{
    VisualizadorGravando g;
    // At 64 columns the ticket gets additions at both ends for printing, so a memo text not put
    // back after the exception would show here.
    g.v.Largura = 64;
    g.v.SetLinhasCupom(textoCupom);
    g.falhaNoEnvio = true;
    EXPECT_THROW(g.v.BtnOKClick(), pos::EPosPrinterException);
    EXPECT_EQ(g.v.LinhasCupom(), textoCupom);
    g.falhaNoEnvio = false;
    g.v.BtnOKClick();
    // The retry alone is counted, since the failing send threw before it was recorded. It also
    // shows that the viewer can print again after a failure.
    EXPECT_EQ(g.enviados.size(), 1);
}

// In the preview "Imprimir" prints the same ticket as often as pressed, a
// failing printer is told and the preview stays, and "Sair" closes with the
// cancel result.
TEST(TFrmVisCupom, ThePreviewPrintsAgainAndLeavesWithSair)
{
    VisualizadorGravando g;
    nvx::testing::ScriptedUi ui;
    nvx::ui::setUi(&ui);
    g.v.Largura = 48;
    g.v.SetLinhasCupom(textoCupom);
    ui.onModal([&](QDialog& d) {
        nvx::testing::click(d, QStringLiteral("BtnOK"));
        nvx::testing::click(d, QStringLiteral("BtnOK"));
        // From here the send throws inside the click. The error has to end as a message to the
        // user and leave the form open, so that the cancel button can still be pressed afterwards.
        g.falhaNoEnvio = true;
        nvx::testing::click(d, QStringLiteral("BtnOK"));
        EXPECT_TRUE(d.isVisible());
        nvx::testing::click(d, QStringLiteral("BtnCancelar"));
        return -1;
    });
    EXPECT_EQ(g.v.showModal(), int(nvx::ui::mrCancel));
    // The scripted UI is a local of this test, so the global pointer to it is taken back before
    // the local goes out of scope.
    nvx::ui::setUi(nullptr);
    // Three presses but two sends: the third one failed before it was recorded.
    ASSERT_EQ(g.enviados.size(), 2);
    EXPECT_EQ(g.enviados[0], QByteArray(inicioEpson + g.enviados[1])) << "the same ticket, after the printer's set-up";
    EXPECT_EQ(ui.texts().filter(u8("Impressora desligada")).size(), 1);
    EXPECT_EQ(g.v.LinhasCupom(), textoCupom);
}

namespace {

QString referencia(const QString& nome)
{
    return QStringLiteral(NVX_IMPRESSAO_DADOS "/") + nome;
}

// Compares with the reviewed reference file; NVX_GRAVAR_REFERENCIAS writes it instead.
void confere(const QString& nome, const QByteArray& obtido)
{
    // In this mode nothing is compared, so a run with the variable set proves only that the files
    // could be written.
    if (qEnvironmentVariableIsSet("NVX_GRAVAR_REFERENCIAS")) {
        ASSERT_TRUE(nvx::testing::gravaArquivo(referencia(nome), obtido));
        return;
    }
    EXPECT_EQ(QString::fromUtf8(obtido), QString::fromUtf8(nvx::testing::leArquivo(referencia(nome)))) << nome.toStdString();
}


} // namespace

// Fixture of the document tests. Matrix pages and tickets both go to the same output file, so a
// test that prints twice removes the file in between with limpa(), and one that changes settings
// by SQL has to reopen the datasets before printing.
class ImpressaoTexto : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        nvx::posprinter::registraVisualizadorCupom();
        // Turns a database error in the preparation into a failure that shows the detail and the
        // statement that caused it.
        try {
            prepara();
        } catch (const nvx::db::DbError& e) {
            FAIL() << e.messageWithDetail().toStdString() << " " << e.sql().toStdString();
        }
    }
    // Kept apart from SetUp and returning void, because the fatal assertions used here return from
    // the function they stand in.
    void prepara()
    {
        ASSERT_TRUE(dir_.isValid());
        saida_ = dir_.filePath(QStringLiteral("impressora.prn"));
        Principal& p = principal();
        antes_ = {p.vImpPed, p.vMiniImpPed, contexto().vTipoCF};
        p.vImpPed = QStringLiteral("FILE:") + saida_;
        p.vMiniImpPed = QStringLiteral("Epson");
        contexto().vTipoCF = QStringLiteral("CL");
        // Without a fixed time the printed date and hour would differ from the stored references
        // on each run.
        Bib::DefineRelogioImpressao([] { return QDateTime(QDate(2026, 12, 17), QTime(10, 30)); });
        nvx::ui::setUi(&ui_);

        exec(u8("insert into empresa (filial, nome, razsocial, cgc, cidade, vlnf, descnf, pedff) values "
                "('001', ' Livraria Norvane ', 'Norvane Distribuidora de Livros Ltda', '12.345.678/0001-90', "
                "'São Paulo', 'N', 'N', 'N')"));
        exec(QStringLiteral("insert into base (codigo, imp_localizador) values ('NV', ?)"), {false});
        exec(QStringLiteral("insert into cfg (nrohd, filial, largura, pagped) values ('1', '001', '95', '1')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, endereco, num, complemento, bairro, cep, cidade, "
                            "estado, cgc, contato, telres, fax) values ('000123', 'C', 'Colegio Monte Azul', "
                            "'Rua das Acacias', '120', 'Sala 4', 'Centro', '01001-000', 'Sao Paulo', 'SP', "
                            "'12.345.678/0001-90', 'Ana', '11 3333-4444', '11 3333-4445')"));
        // One outgoing operation (S) and one incoming (E), since the order's closing lines depend
        // on the direction.
        exec(QStringLiteral("insert into tpop (codigo, nome, es) values ('V', 'Venda', 'S'), ('C', 'Compra', 'E')"));
        // The query has to be set before abre() opens the dataset; it has no filter and reads the
        // single workstation row inserted above.
        DM->CFG.setSql(QStringLiteral("select * from cfg"));
        abre();
        // The outgoing sale is the default for the tests; one that needs another operation calls
        // this again.
        operacao("V");
        ASSERT_TRUE(Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("000123")));
    }
    void TearDown() override
    {
        nvx::ui::setUi(nullptr);
        Bib::DefineRelogioImpressao({});
        Principal& p = principal();
        // The teardown also runs when the preparation stopped early. value() then yields an empty
        // string, where an index into a list not yet filled would be out of range.
        p.vImpPed = antes_.value(0);
        p.vMiniImpPed = antes_.value(1);
        contexto().vTipoCF = antes_.value(2);
        SistemaTest::TearDown();
    }

    // Closes and reopens the company, system and workstation datasets so that they show rows just
    // changed by plain SQL. The tests that update those tables call this before they print.
    void abre()
    {
        for (nvx::db::DataSet* ds : {static_cast<nvx::db::DataSet*>(&DM->CFG), static_cast<nvx::db::DataSet*>(&DM->Empr),
                                     static_cast<nvx::db::DataSet*>(&DM->Base)}) {
            ds->close();
            ds->open();
        }
    }
    // The documents read the row on which the operation dataset stands, so the locate has to
    // succeed and nothing may move the cursor before printing.
    void operacao(const char* codigo)
    {
        DM->OP.close();
        DM->OP.open();
        ASSERT_TRUE(DM->OP.locate(QStringLiteral("CODIGO"), QString::fromLatin1(codigo)));
    }
    void largura(int colunas, const char* pagped = "1")
    {
        // There is no where clause: this relies on the single cfg row of the preparation. The
        // reopening makes the new width reach the next document.
        exec(QStringLiteral("update cfg set largura=?, pagped=?"), {QString::number(colunas), QString::fromLatin1(pagped)});
        abre();
    }
    // Appends n order items and does not clear earlier ones. The first has a three-digit quantity
    // and the rest use their index: with n = 2 the quantities 120 and 2 add up to 122, and the
    // values 11.851,20 and 197,52 to 12.048,72.
    void itensPedido(int n)
    {
        nvx::db::DataSet& a = DM->AuxPed;
        if (!a.active())
            a.open();
        for (int i = 1; i <= n; ++i) {
            a.append();
            a["NBOOK"] = QStringLiteral("%1").arg(100000 + i);
            a["SHORTN"] = QStringLiteral("ATICA");
            // The first title has 66 characters, some accented, to test the fitting of a long
            // description; the others are short.
            a["TITULO"] = i == 1 ? u8("Dom Casmurro: edição comentada para escolas e bibliotecas públicas")
                                 : QStringLiteral("Livro %1").arg(i);
            a["QTDE"] = i == 1 ? 120 : i;
            // The prices agree with each other: 123.45 less the 20 percent of DESCONTO is 98.76.
            a["PRLISTA"] = 123.45;
            a["PRUNIT"] = 98.76;
            a["DESCONTO"] = 20;
            a["VALOR"] = (i == 1 ? 120 : i) * 98.76;
            a["ST"] = QString();
            a.post();
        }
    }
    // Appends n list items with the special cases on fixed rows. With n = 3 the quantities are 10,
    // 20 and 30 and the separated ones 5, 0 and 15, so the second item has nothing separated, and
    // the third has no list price.
    void itensLista(int n)
    {
        nvx::db::DataSet& a = DM->AUXPEDFF;
        if (!a.active())
            a.open();
        for (int i = 1; i <= n; ++i) {
            a.append();
            a["NBOOK"] = QStringLiteral("%1").arg(200000 + i);
            a["ISBN"] = QStringLiteral("978857%1").arg(100000 + i);
            a["SHORTN"] = QStringLiteral("SCIPIO");
            a["TITULO"] = QStringLiteral("O Cortico - Aluisio Azevedo, volume %1").arg(i);
            a["QTDE"] = 10 * i;
            a["QTSEP"] = i == 2 ? 0 : 5 * i;
            a["PRLISTA"] = i == 3 ? 0.0 : 50.0;
            a["PRUNIT"] = 35.0;
            a["ST"] = QString();
            a.post();
        }
    }
    void recibos()
    {
        // Both sides come to the same total. The means received are 300 + 215.50 = 515.50; the
        // titles settled, with interest added and the negative amount taken off, are 205.50 + 190
        // + 120 = 515.50.
        exec(QStringLiteral(
            "insert into recibos (nreg, recibo, dc, tipo, ndocto, nf, dtvencto, valor, valorpg, juros, dtcad) values "
            "(1, 7, 'C', 'DI', '', null, '2026-12-17', 300, 300, 0, '2026-12-03'),"
            "(2, 7, 'C', 'CH', '001-0203-45678', null, '2027-01-10', 215.5, 215.5, 0, '2026-12-03'),"
            "(3, 7, 'D', 'DP', '15000/1', 15000, '2026-11-30', 200, 200, 5.5, '2026-12-03'),"
            "(4, 7, 'D', 'DP', '15000/2', 15000, '2026-12-30', 200, 200, -10, '2026-12-03'),"
            "(5, 7, 'D', 'BL', '15321', 15321, '2026-12-05', 120, 120, 0, '2026-12-03')"));
        // Ordering by nreg puts the means received (C) ahead of the titles (D), the order the
        // receipt expects of its caller.
        DM->Recibos.setSql(QStringLiteral("select * from recibos where recibo=7 order by nreg"));
        DM->Recibos.close();
        DM->Recibos.open();
    }

    QByteArray bytes() { return nvx::testing::leArquivo(saida_); }
    // Removes the last document's output, so that the next reading holds only what is printed
    // after this call.
    void limpa() { QFile::remove(saida_); }

    // The lines sent, with the printer's reset, condensed, normal and cut bytes taken
    // out and the code page read back.
    QStringList linhas()
    {
        // This printer prints no document; it is here for its tag processor, which translates tags
        // into the Epson bytes that have to be removed.
        pos::TNvPosPrinter p;
        p.setModelo(pos::ppEscPosEpson);
        p.setPorta(QStringLiteral("NULL"));
        p.Ativar();
        QByteArray b = bytes();
        // What the printer is sent before its first text (line spacing, code page).
        const QString vazio = dir_.filePath(QStringLiteral("inicio.prn"));
        {
            // Measures the set-up bytes by printing one letter to a second file, so they need not
            // be written out here. The inner scope destroys this printer before its file is read
            // and removed.
            pos::TNvPosPrinter inicio;
            inicio.setModelo(pos::ppEscPosEpson);
            inicio.setPorta(QStringLiteral("FILE:") + vazio);
            inicio.Ativar();
            inicio.Imprimir(QStringLiteral("x"));
        }
        // Dropping the one byte of the letter leaves what the printer sent ahead of it.
        const QByteArray preambulo = nvx::testing::leArquivo(vazio).chopped(1);
        QFile::remove(vazio);
        // Removed at the very start only, where a newly activated printer sends it.
        if (!preambulo.isEmpty() && b.startsWith(preambulo))
            b.remove(0, preambulo.size());
        // Each tag's bytes are taken out wherever they occur, so that the length of a line equals
        // its printed columns.
        for (const char* tag : {"</zera>", "</corte_total>", "</c>", "<c>"})
            b.replace(p.TagProcessor().DecodificarTagsFormatacao(tag), "");
        // The split keeps empty lines and also a last piece after the final line break, so indexes
        // are true line positions, but a count includes that piece.
        QStringList l = pos::textoDaPagina(b, pos::pc850).split(QLatin1Char('\n'));
        return l;
    }

    QTemporaryDir dir_;
    QString saida_;
    // The order printer's port, its model and the party type as found, in the order in which
    // TearDown puts them back.
    QStringList antes_;
    nvx::testing::ScriptedUi ui_;
};

namespace {

bool regua(const QString& l)
{
    return l.startsWith(QStringLiteral("---")) || l.startsWith(QStringLiteral("==="));
}

} // namespace

// Every routine at both widths of its printer, against the reviewed text; the rules,
// item lines and totals fill the width exactly.
TEST_P(ImpressaoTexto, DocumentsMatchTheReviewedTextAtBothWidths)
{
    itensPedido(3);
    itensLista(3);
    recibos();
    // The middle note holds only blanks, so the references also settle what a blank note does to
    // the text.
    const QStringList obs{QStringLiteral("Entregar na secretaria"), QStringLiteral("  "), QStringLiteral("Pagamento em 30 dias")};
    struct Caso {
        const char* nome;
        int largura;
        std::function<bool()> imprime;
    };
    const auto pedido = [&] {
        return Bib::ImprimePedidoMatricial(QStringLiteral("Venda"), QStringLiteral("15000"), QStringLiteral("1"), 12.5,
                                           obs, 4711, QDate(2026, 12, 16), QStringLiteral("09:15"), QStringLiteral("000123"));
    };
    const auto lista = [&] {
        return Bib::ImprimeListaItens(QStringLiteral("Pedido"), QString(), QString(), QStringLiteral("JOAO"),
                                      QStringLiteral("Itens a Separar"), 0, obs, 88, QDate(2026, 12, 16),
                                      QStringLiteral("09:15"), QStringLiteral("CL"));
    };
    // Switches the company to priced supplier orders for this one document and back again. The
    // result is held in a local so that the restoring runs before the return, and the later cases
    // find the company as it was seeded.
    const auto fornecedor = [&] {
        exec(QStringLiteral("update empresa set pedff='V'"));
        abre();
        const bool ok = Bib::ImprimeListaItens(QStringLiteral("Pedido"), QString(), QString(), QString(),
                                               QStringLiteral("Pedido ao Fornecedor"), 0, obs, 89, QDate(2026, 12, 16),
                                               QStringLiteral("09:15"), QStringLiteral("000123"));
        exec(QStringLiteral("update empresa set pedff='N'"));
        abre();
        return ok;
    };
    const auto cupom = [&] {
        return Bib::ImprimePedidoCupom(u8("Orçamento"), QString(), QString(), 12.5, obs, 4712, QDate(2026, 12, 16),
                                       QStringLiteral("09:15"), QStringLiteral("000123"));
    };
    const auto comprovante = [&] {
        return Bib::ImprimeComprovanteCaixa(QStringLiteral("Sangria de Caixa"), QStringLiteral("01"),
                                            QStringLiteral("MARIA"), {QStringLiteral("Retirada para o banco")}, 1500);
    };
    const auto recibo = [&] { return Bib::ImprimeRecibo(QStringLiteral("7"), QStringLiteral("Acerto de dezembro")); };
    const Caso casos[] = {
        {"pedido_95", 95, pedido},        {"pedido_120", 120, pedido},   {"separacao_95", 95, lista},
        {"separacao_120", 120, lista},    {"fornecedor_95", 95, fornecedor}, {"fornecedor_120", 120, fornecedor},    {"cupom_48", 48, cupom},       {"cupom_64", 64, cupom},
        {"comprovante_48", 48, comprovante}, {"comprovante_64", 64, comprovante}, {"recibo", 95, recibo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        limpa();
        largura(c.largura);
        ASSERT_TRUE(c.imprime());
        const QStringList l = linhas();
        // A difference is reported without leaving the loop, so the width checks below and the
        // remaining documents still run.
        confere(QString::fromLatin1(c.nome) + QStringLiteral(".txt"), l.join(QLatin1Char('\n')).toUtf8());
        // The receipt has a fixed width of 75 columns, whatever the workstation is set to; its
        // case asks for 95 and is still measured against 75.
        const int L = QLatin1String(c.nome) == QLatin1String("recibo") ? 75 : c.largura;
        // Rules and totals fill the width; nothing passes it but the fixed signature line.
        for (const QString& s : l) {
            // The beginnings of rules and totals are looked for in the trimmed text, since such
            // lines may be indented, but the size compared is that of the whole line with its
            // blanks.
            if (regua(s.trimmed()) || s.trimmed().startsWith(QStringLiteral("Total")) || s.startsWith(QStringLiteral("Frete")) ||
                s.startsWith(QStringLiteral("Qtde: ")))
                EXPECT_EQ(s.size(), L) << s.toStdString();
            else if (!s.startsWith(QStringLiteral("Recebido por:")))
                EXPECT_LE(s.size(), L) << s.toStdString();
        }
    }
    ui_.clearMessages();
}

TEST_P(ImpressaoTexto, OrderTotalsAndClosingLinesFollowTheDocument)
{
    itensPedido(2);
    largura(120);
    ASSERT_TRUE(Bib::ImprimePedidoMatricial(QStringLiteral("Venda"), QString(), QString(), 0, {}, 1, QDate(2026, 12, 16),
                                            QStringLiteral("09:15"), QStringLiteral("000123")));
    QStringList l = linhas();
    const QString bruto = l.filter(QStringLiteral("Total Bruto")).value(0);
    EXPECT_EQ(bruto.size(), 120);
    // The 58 characters from offset 25 are 53 blanks and the 5 of the label, so the label begins
    // at offset 78.
    EXPECT_EQ(bruto.mid(25, 58), QString(53, QLatin1Char(' ')) + QStringLiteral("Qtde:"));
    // With nothing in the other charges the freight line is left out altogether, not printed as
    // zero.
    EXPECT_TRUE(l.filter(QStringLiteral("Frete/Outros:")).isEmpty());
    // An outgoing operation signs for the goods after the empty lines.
    const int recebido = l.indexOf(QRegularExpression(QStringLiteral("Recebido por: .*")));
    // Counted from 0, so the signature is the sixtieth line of a 66-line page, however few items
    // stand above it.
    EXPECT_EQ(recebido, 59);
    EXPECT_TRUE(l.value(recebido - 1).isEmpty());

    limpa();
    // Both the operation row and the heading text change here, so this case does not tell which of
    // the two decides a given line.
    operacao("C");
    ASSERT_TRUE(Bib::ImprimePedidoMatricial(QStringLiteral("Compra"), QString(), QString(), 0, {}, 1, QDate(2026, 12, 16),
                                            QStringLiteral("09:15"), QStringLiteral("000123")));
    l = linhas();
    EXPECT_TRUE(l.filter(QStringLiteral("Recebido por:")).isEmpty());
    // Any operation but a sale or a quote shows list price and discount.
    EXPECT_FALSE(l.filter(QStringLiteral("Qtde   PrUnit Desc%     Valor")).isEmpty());
}

// With the locator setting, the item lines carry the working branch's shelf of each
// product in place of the publisher; a product without a stock row there has none.
TEST_P(ImpressaoTexto, MatrixOrderPrintsTheShelfOfTheWorkingBranch)
{
    itensPedido(3);
    exec(QStringLiteral("update base set imp_localizador=?"), {true});
    // The first product has a shelf in two branches and must show that of 001, not Z-99; the
    // second has no stock row; the third has one in the working branch.
    exec(QStringLiteral("insert into estoque (nbook, filial, locest) values ('100001', '001', 'A-12'), "
                        "('100001', '002', 'Z-99'), ('100003', '001', 'C-3')"));
    abre();
    ASSERT_TRUE(Bib::ImprimePedidoMatricial(QStringLiteral("Venda"), QString(), QString(), 0, {}, 1, QDate(2026, 12, 16),
                                            QStringLiteral("09:15"), QStringLiteral("000123")));
    const QStringList l = linhas();
    EXPECT_FALSE(l.filter(QStringLiteral("Codigo Localiz Descricao")).isEmpty());
    EXPECT_EQ(l.filter(QStringLiteral("100001 ")).value(0).left(15), QStringLiteral("100001 A-12    "));
    // Code, blank, seven columns of shelf and another blank put the title at offset 15. The
    // sixteenth character is the L of the title, which shows that a missing shelf still keeps its
    // column.
    EXPECT_EQ(l.filter(QStringLiteral("100002 ")).value(0).left(16), QStringLiteral("100002         L"));
    EXPECT_EQ(l.filter(QStringLiteral("100003 ")).value(0).left(15), QStringLiteral("100003 C-3     "));
}

// Pages: half pages only below 26 items, a continuation line and the next header
// with the page counter when the items overflow.
TEST_P(ImpressaoTexto, PageSizeAndBreaks)
{
    struct Caso {
        int itens;
        const char* pagped;
        int linhasEsperadas;
        int paginas;
    };
    // The setting 2 asks for half pages: 12 items fit in 33 lines, while 30 items get a full page
    // of 66 all the same. Sixty items need two full pages, 2 x 66 = 132 lines.
    const Caso casos[] = {{12, "2", 33, 1}, {30, "2", 66, 1}, {20, "1", 66, 1}, {60, "1", 132, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.itens);
        // Reopened because itensPedido() appends: otherwise the second case would print 12 + 30
        // items instead of 30.
        DM->AuxPed.close();
        DM->AuxPed.open();
        itensPedido(c.itens);
        largura(95, c.pagped);
        limpa();
        ASSERT_TRUE(Bib::ImprimePedidoMatricial(QStringLiteral("Venda"), QString(), QString(), 0, {}, 9,
                                                QDate(2026, 12, 16), QStringLiteral("09:15"), QStringLiteral("000123")));
        QStringList l = linhas();
        l.removeLast(); // after the last line break
        EXPECT_EQ(l.size(), c.linhasEsperadas);
        // The counter begins anew with each document. Were it carried over, the last case would
        // show 1 + 1 + 1 + 2 = 5 and not 2.
        EXPECT_EQ(Bib::ContadorPaginas(), c.paginas);
        EXPECT_EQ(l.filter(QStringLiteral("***** CONTINUA NA PROXIMA PAGINA *****")).size(), c.paginas - 1);
        // Index 66 is the first line of the second page, so the counter is expected on the fourth
        // line of its header, index 69.
        if (c.paginas == 2)
            EXPECT_TRUE(l.value(66 + 3).endsWith(QStringLiteral("Pag: 002"))) << l.value(69).toStdString();
    }
}

TEST_P(ImpressaoTexto, HeadingsKeepAccentsButTheQuotesC)
{
    struct Caso {
        const char* operacao;
        const char* impresso;
    };
    // The return heading loses its accents throughout while the transfer keeps its own, so the
    // plain spelling is not applied to all headings.
    const Caso casos[] = {{"Orçamento", "Orcamento: 5"}, {"Transferência", "Transferência: 5"},
                          {"Devolução Saída", "Devolucao Saida: 5"}};
    itensPedido(1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.operacao);
        limpa();
        ASSERT_TRUE(Bib::ImprimePedidoMatricial(u8(c.operacao), QString(), QString(), 0, {}, 5, QDate(2026, 12, 16),
                                                QStringLiteral("09:15"), QStringLiteral("000123")));
        // The heading closes the second line together with the order number; what stands to its
        // left is not looked at here.
        EXPECT_TRUE(linhas().value(1).endsWith(u8(c.impresso))) << linhas().value(1).toStdString();
    }
}

TEST_P(ImpressaoTexto, TicketPartyLines)
{
    itensPedido(1);
    largura(48);
    // The consumer: one line, no address.
    exec(QStringLiteral("update cliforn set codigo='000001'"));
    // The seeded party was given the consumer's code instead of adding a second row, so it has to
    // be opened again under that code before the ticket is printed.
    ASSERT_TRUE(Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("000001")));
    ASSERT_TRUE(Bib::ImprimePedidoCupom(QStringLiteral("Venda"), QString(), QString(), 0, {}, 3, QDate(2026, 12, 16),
                                        QStringLiteral("09:15"), QStringLiteral("000001")));
    QStringList l = linhas();
    EXPECT_EQ(l.value(5), QStringLiteral("Cli: CONSUMIDOR"));
    EXPECT_TRUE(l.filter(QStringLiteral("End: ")).isEmpty());

    // A 70-character address splits at the last space at or before column 48.
    exec(QStringLiteral("update cliforn set codigo='000123', endereco=?, num='', complemento='', bairro=''"),
         {QStringLiteral("Avenida Professor Doutor Antonio Carlos de Almeida Prado Junior 1500")});
    ASSERT_TRUE(Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("000123")));
    limpa();
    ASSERT_TRUE(Bib::ImprimePedidoCupom(QStringLiteral("Venda"), QString(), QString(), 0, {}, 3, QDate(2026, 12, 16),
                                        QStringLiteral("09:15"), QStringLiteral("000123")));
    l = linhas();
    // A list's indexOf() with a regular expression matches whole lines, which is why the pattern
    // ends in a wildcard.
    const int end = l.indexOf(QRegularExpression(QStringLiteral("End: .*")));
    ASSERT_GE(end, 0);
    // The label's 5 characters and 42 of the address make 47, and the space after them is the
    // 48th. The next word would need 55 columns, so it goes to a second line, indented by 5 to
    // stand under the address.
    EXPECT_EQ(l.value(end), QStringLiteral("End: Avenida Professor Doutor Antonio Carlos de"));
    EXPECT_EQ(l.value(end + 1), QStringLiteral("     Almeida Prado Junior 1500"));
}

TEST_P(ImpressaoTexto, ReceiptTotalsAgree)
{
    recibos();
    ASSERT_TRUE(Bib::ImprimeRecibo(QStringLiteral("7"), QString()));
    const QStringList l = linhas();
    const QString recebido = l.filter(QStringLiteral("Total Recebido:")).value(0);
    const QString baixado = l.filter(QStringLiteral("Total Baixado: ")).value(0);
    EXPECT_TRUE(recebido.endsWith(QStringLiteral("    515,50")));
    // From offset 65 to the end are the last 10 of the 75 columns, where the amount stands.
    // Comparing them shows that the titles, after interest and deduction, come to what was
    // received.
    EXPECT_EQ(recebido.mid(65), baixado.mid(65));
    EXPECT_TRUE(l.filter(QStringLiteral("Descricao:")).isEmpty());
    // The date is that of the rows' dtcad, 3 December, and not the fixed clock's 17 December. The
    // accented city comes from the company row; the party's is stored without the accent.
    EXPECT_FALSE(l.filter(u8("São Paulo, 03 de dezembro de 2026")).isEmpty());
}

// The bytes that reach the device for one matrix page and one ticket.
TEST_P(ImpressaoTexto, DeviceBytesMatchTheReviewedReference)
{
    itensPedido(2);
    ASSERT_TRUE(Bib::ImprimePedidoMatricial(QStringLiteral("Venda"), QString(), QString(), 12.5, {}, 1,
                                            QDate(2026, 12, 16), QStringLiteral("09:15"), QStringLiteral("000123")));
    // Nothing is stripped here: the set-up, reset, condensed and cut bytes that linhas() takes out
    // are part of this comparison.
    confere(QStringLiteral("pagina_matricial.hex"), nvx::testing::hexEmLinhas(bytes()).toUtf8());
    limpa();
    largura(64);
    ASSERT_TRUE(Bib::ImprimePedidoCupom(QStringLiteral("Venda"), QString(), QString(), 0, {}, 1, QDate(2026, 12, 16),
                                        QStringLiteral("09:15"), QStringLiteral("000123")));
    confere(QStringLiteral("cupom_64.hex"), nvx::testing::hexEmLinhas(bytes()).toUtf8());
}

TEST_P(ImpressaoTexto, APrinterThatCannotBeActivatedPrintsNothing)
{
    itensPedido(1);
    recibos();
    // The folder does not exist, so the output file cannot be created and the activation fails
    // before any text is sent.
    principal().vImpPed = QStringLiteral("FILE:") + dir_.filePath(QStringLiteral("falta/impressora.prn"));
    const QString msg = u8("Ocorreu um problema ao ativar a mini-impressora. Verifique");
    EXPECT_FALSE(Bib::ImprimePedidoMatricial(QStringLiteral("Venda"), QString(), QString(), 0, {}, 1,
                                             QDate(2026, 12, 16), QStringLiteral("09:15"), QStringLiteral("000123")));
    EXPECT_FALSE(Bib::ImprimeListaItens(QStringLiteral("Pedido"), QString(), QString(), QString(), QString(), 0, {}, 1,
                                        QDate(2026, 12, 16), QStringLiteral("09:15"), QStringLiteral("000123")));
    EXPECT_FALSE(Bib::ImprimeRecibo(QStringLiteral("7"), QString()));
    // The two ticket routines answer true even so; their caller learns of the failure only through
    // the message shown.
    EXPECT_TRUE(Bib::ImprimePedidoCupom(QStringLiteral("Venda"), QString(), QString(), 0, {}, 1, QDate(2026, 12, 16),
                                        QStringLiteral("09:15"), QStringLiteral("000123")));
    EXPECT_TRUE(Bib::ImprimeComprovanteCaixa(QStringLiteral("Suprimento"), QStringLiteral("01"), QStringLiteral("MARIA"),
                                             {}, 10));
    // One message for each of the five calls, so no routine fails silently or reports twice.
    ASSERT_EQ(ui_.messages().size(), 5u);
    for (const auto& m : ui_.messages())
        EXPECT_EQ(m.text, msg);
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("falta/impressora.prn"))));
}

// Parameterised tests run only once their suite is instantiated; this line supplies the parameters
// for the tests written with TEST_P above.
NVX_INSTANTIATE_DB_TEST(ImpressaoTexto);
