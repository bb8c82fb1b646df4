/*
 * Drives the invoice and order viewer against a test database and compares its labels, reports,
 * outgoing calls and spreadsheets with fixed expectations. The first fixture opens a party, builds
 * a viewer whose report output is captured, and fills the header labels; the tests then name an
 * invoice through fatura and press the viewer's buttons. Scripted answers replace dialogs and
 * messages, and calls to print and mail documents are recorded in chamadas_ of the base fixture.
 * The second fixture reaches the same viewer through the screen registry and the not-authorised
 * service list, and undoes both registrations afterwards.
 */
#include "consultatest.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/relatorios/tfrmrelpedido.h"
#include "core/forms/telas.h"
#include "core/impressao/visualizadortexto.h"
#include "invoicing/consulta/registroconsulta.h"
#include "invoicing/consulta/tfrmvisped.h"
#include "invoicing/not_authorised/carreganfe.h"
#include "invoicing/not_authorised/servicosnaoautorizadas.h"
#include "platform/archive/arquivozip.h"
#include "platform/base/formats.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QXmlStreamReader>

#include "mail/tfrmemail.h"

using namespace nvx;
using namespace nvx::invoicing;
using nvx::testing::ScopedUi;

namespace {

// The viewer with the order report captured instead of reaching a printer.
class VisPedTeste : public TFrmVisPed {
public:
    struct Relatorio {
        QString classe, titulo, nf, data, endereco, tbruto, tnf, toutros;
        QStringList memo;
    };
    std::vector<Relatorio> relatorios;

protected:
    void ImprimeRelatorio(core::TFrmRelPedido& r) override
    {
        // typeid applied to the reference gives the class really built, not the parameter's base
        // type, so a test can tell which layout the viewer chose. The spelling of name() depends
        // on the compiler, which is why the tests search for the class name inside it.
        relatorios.push_back({QString::fromLatin1(typeid(r).name()), r.titulo, r.NF, r.DtEmissao, r.ENDERECO, r.Tbruto,
                              r.TNF, r.Toutros, r.Memo});
    }
};

// Reads the cells' bold and number format back from the workbook's XML.
struct EstilosPlanilha {
    QMap<QString, bool> negrito;      // by cell reference
    QMap<QString, QString> formato;   // by cell reference
    QMap<int, QString> formatoColuna; // by column number (1-based)

    // Works in two passes because a cell carries just an index: the styles are read into fontes,
    // xfs and codigos first, then the sheet is read and the indexes are resolved. A cell with
    // style 3 takes xfs[3], whose font number leads to the bold flag and whose format number leads
    // to the format text.
    explicit EstilosPlanilha(const QString& xlsx, const QString& pasta)
    {
        EXPECT_TRUE(archive::ArquivoZip::descompacta(xlsx, pasta));
        // A workbook uses built-in format numbers without a numFmt element, so these two are
        // entered by hand. A number found neither here nor in the file yields an empty format
        // text.
        QMap<int, QString> codigos{{0, QStringLiteral("General")}, {49, QStringLiteral("@")}};
        QList<bool> fontes;
        QList<QPair<int, int>> xfs; // font, numFmt
        {
            QFile f(pasta + QStringLiteral("/xl/styles.xml"));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            QXmlStreamReader x(&f);
            // These flags tell where the reader is. A b element counts inside a font, and xf
            // elements outside cellXfs are skipped because cellStyleXfs holds some too; counting
            // those would shift the indexes that the cells refer to.
            bool emXfs = false, emFonte = false;
            while (!x.atEnd()) {
                x.readNext();
                const auto n = x.name();
                if (x.isStartElement() && n == QLatin1String("numFmt"))
                    codigos[x.attributes().value("numFmtId").toInt()] = x.attributes().value("formatCode").toString();
                else if (x.isStartElement() && n == QLatin1String("font"))
                    emFonte = true, fontes << false;
                else if (x.isEndElement() && n == QLatin1String("font"))
                    emFonte = false;
                else if (x.isStartElement() && n == QLatin1String("b") && emFonte)
                    fontes.last() = true;
                else if (n == QLatin1String("cellXfs"))
                    emXfs = x.isStartElement();
                else if (x.isStartElement() && n == QLatin1String("xf") && emXfs)
                    xfs << qMakePair(x.attributes().value("fontId").toInt(), x.attributes().value("numFmtId").toInt());
            }
        }
        QFile f(pasta + QStringLiteral("/xl/worksheets/sheet1.xml"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QXmlStreamReader x(&f);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            // A column names its style in the attribute style, a cell in s. A missing attribute
            // converts to 0, the first entry of xfs.
            const int s = x.attributes().value(x.name() == QLatin1String("col") ? "style" : "s").toInt();
            const auto [fonte, fmt] = s < xfs.size() ? xfs[s] : qMakePair(0, 0);
            if (x.name() == QLatin1String("c")) {
                const QString ref = x.attributes().value("r").toString();
                negrito[ref] = fonte < fontes.size() && fontes[fonte];
                formato[ref] = codigos.value(fmt);
            } else if (x.name() == QLatin1String("col")) {
                for (int c = x.attributes().value("min").toInt(); c <= x.attributes().value("max").toInt(); ++c)
                    formatoColuna[c] = codigos.value(fmt);
            }
        }
    }
};

} // namespace

// Fixture with a viewer already built for sale 1500 of customer C00001, with no invoice set. Tests
// add what they need through fatura and the base fixture's helpers.
class VisPedTest : public ConsultaTest {
protected:
    void SetUp() override
    {
        ConsultaTest::SetUp();
        // The party has to be the current row before the viewer is built: nothing later in SetUp
        // fills the party labels that the first test reads.
        ASSERT_TRUE(Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("C00001")));
        v_ = std::make_unique<VisPedTeste>();
        v_->lblOP->setText(QStringLiteral("Venda"));
        v_->LblNPed->setText(QStringLiteral("1500"));
        v_->lblData->setText(QStringLiteral("10/03/26"));
        v_->LblHora->setText(QStringLiteral("14:20"));
        v_->vOP = QStringLiteral("2");
    }
    // Puts number, series and type into the labels from which the viewer identifies the stored
    // document. An empty number stands for an order without an invoice.
    void fatura(const char* nf, const char* serie, const char* tpnf)
    {
        v_->LblNF->setText(QString::fromLatin1(nf));
        v_->LblSerie->setText(QString::fromLatin1(serie));
        v_->LblTpnf->setText(QString::fromLatin1(tpnf));
    }
    std::unique_ptr<VisPedTeste> v_;
};

TEST_P(VisPedTest, TheFourPartyLabelsComeFromThePartyRow)
{
    EXPECT_EQ(v_->LblCliente->text(), u8("C00001 - Colégio Monte Azul"));
    EXPECT_EQ(v_->LblEndereco->text(), u8("Rua das Acácias 120 Sala 3  01001-000  São Paulo  SP"));
    // The contact name and the two spaces after it are compared; whatever follows in the label is
    // left open.
    EXPECT_EQ(v_->LblContato->text().left(5), QStringLiteral("Ana  "));
    EXPECT_EQ(v_->LblCGC->text(), QStringLiteral("98.765.432/0001-10"));
    EXPECT_EQ(v_->windowTitle(), u8("Visualização de NF/Pedido"));
}

// Where the stored document of the shown invoice is, or why there is none.
TEST_P(VisPedTest, TheStoredDocumentIsFoundOnlyWhenExactlyOneRowMatches)
{
    // A stored key of type NE becomes the key plus -nfe.xml, in a folder named after the year and
    // month of issue, so a March 2026 invoice is looked for in 202603.
    const QString chave = QStringLiteral("35260312345678000199550010000012341000012340");
    const QString sat = QStringLiteral("CFe35260312345678000199590001234000012345678901");
    nota(1, 1234, "NE", "1", QDate(2026, 3, 10), chave);
    // A stored name that already ends in .xml is used as it stands, and the folder follows the
    // invoice's own date: issued in April, it is expected in 202604 although the order is from
    // March.
    nota(2, 1235, "NE", "1", QDate(2026, 4, 2), QStringLiteral("nota-antiga.xml"));
    // Type CE has its own tree: the series goes into the folder name, giving SAT9, and the file
    // name is AD followed by the stored key and .xml.
    nota(3, 77, "CE", "9", QDate(2026, 3, 11), sat);
    nota(4, 1236, "NE", "1", QDate(2026, 3, 10), QVariant(QMetaType(QMetaType::QString)));
    // Two rows share number, series and type. Neither is preferred, so the lookup returns nothing
    // rather than a possibly wrong document.
    nota(5, 1237, "NE", "1", QDate(2026, 3, 10), chave);
    nota(6, 1237, "NE", "1", QDate(2026, 3, 12), chave);
    nota(7, 1238, "NE", "1", QDate(2026, 3, 9), chave);     // issued before the order's date
    nota(8, 1239, "NE", "2", QDate(2026, 3, 10), chave, false); // not the company's own
    nota(9, 1240, "NE", "1", QDate(2026, 3, 10), chave, true, "F00001");
    // Expected results for the rows above. Two cases have no row of their own: the empty number,
    // and 1234 with series 2, which shows that the series takes part in the match.
    const struct {
        const char *nf, *serie, *tpnf;
        QString esperado;
    } casos[] = {
        {"", "1", "NE", QString()},
        {"1234", "1", "NE", pasta(QStringLiteral("202603/") + chave + QStringLiteral("-nfe.xml"))},
        {"1235", "1", "NE", pasta(QStringLiteral("202604/nota-antiga.xml"))},
        {"77", "9", "CE", pasta(QStringLiteral("SAT9/VENDAS/202603/AD") + sat + QStringLiteral(".xml"))},
        {"1236", "1", "NE", QString()},
        {"1237", "1", "NE", QString()},
        {"1238", "1", "NE", QString()},
        {"1239", "2", "NE", QString()},
        {"1240", "1", "NE", QString()},
        {"1234", "2", "NE", QString()},
    };
    for (const auto& c : casos) {
        fatura(c.nf, c.serie, c.tpnf);
        EXPECT_EQ(v_->AchaXML(), c.esperado) << c.nf;
    }
    // A file written with an upper-case extension is found as it is on disk.
    QDir().mkpath(pasta(QStringLiteral("202603")));
    QFile f(pasta(QStringLiteral("202603/") + chave + QStringLiteral("-nfe.XML")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    fatura("1234", "1", "NE");
    EXPECT_EQ(v_->AchaXML(), f.fileName());
}

// Three reprints with a stored document: a cancelled NE invoice, a CE coupon, and the coupon again
// with printing that fails. The order report and the memo must stay untouched throughout, so a
// failed coupon does not fall back to the order report.
TEST_P(VisPedTest, ReprintPrefersTheStoredDocument)
{
    const QString chave = QStringLiteral("35260312345678000199550010000012341000012340");
    nota(1, 1234, "NE", "1", QDate(2026, 3, 10), chave);
    nota(3, 77, "CE", "9", QDate(2026, 3, 11), QStringLiteral("CFe1"));
    fatura("1234", "1", "NE");
    // The status label decides the ending of the recorded NFe call: cancelada with this text,
    // normal in the registry test, which does not set it.
    v_->LblStatusNF->setText(QStringLiteral("NOTA CANCELADA!"));
    ScopedUi ui;
    v_->BtnImp->click();
    fatura("77", "9", "CE");
    v_->BtnImp->click();
    // From here coupon printing reports failure. The call is still recorded, so chamadas_ has
    // three entries while a single error message appears.
    satImprime_ = false;
    v_->BtnImp->click();
    const QString sat = pasta(QStringLiteral("SAT9/VENDAS/202603/ADCFe1.xml"));
    EXPECT_EQ(chamadas_, (QStringList{QStringLiteral("ImprimirNFe NE ") + pasta(QStringLiteral("202603/") + chave
                                                                                   + QStringLiteral("-nfe.xml"))
                                          + QStringLiteral(" cancelada"),
                                      QStringLiteral("ImprimirSAT ") + sat + QStringLiteral(" Venda []"),
                                      QStringLiteral("ImprimirSAT ") + sat + QStringLiteral(" Venda []")}));
    EXPECT_EQ(ui.texts(), QStringList{u8("Ocorreu um erro na Impressão do Cupom")});
    EXPECT_EQ(ui.messages()[0].caption, u8("Impressão de SAT"));
    EXPECT_TRUE(v_->relatorios.empty());
    EXPECT_TRUE(v_->LinhasMemo().isEmpty());
}

// Without a stored document the order report is printed, with a reprint note each time.
TEST_P(VisPedTest, ReprintWithoutDocumentPrintsTheOrderWithItsNotes)
{
    core::principal().vModImp = QStringLiteral("Laser");
    nota(1, 1236, "NE", "1", QDate(2026, 3, 10), QVariant(QMetaType(QMetaType::QString)));
    fatura("1236", "1", "NE");
    v_->Memo->setPlainText(QStringLiteral("Vendedor: JOSE  "));
    v_->TProd->setText(QStringLiteral("120,00"));
    v_->TNF->setText(QStringLiteral("108,00"));
    v_->TOutros->setText(QStringLiteral("8,00"));
    v_->vOutros = 8;
    ScopedUi ui;
    v_->BtnImp->click();
    v_->BtnImp->click();
    ASSERT_EQ(v_->relatorios.size(), 2u);
    const QString data = formatShortDate(core::principal().fDataHoraServidor->pegaData());
    const QString nota = QStringLiteral("OBS: reimpresso por MARIA em ") + data;
    const auto& r = v_->relatorios[1];
    // Each reprint appends a blank line and a note to the memo and earlier notes remain: one line
    // becomes three, then five. The trailing blanks of the first line are kept.
    EXPECT_EQ(r.memo, (QStringList{QStringLiteral("Vendedor: JOSE  "), QStringLiteral(" "), nota, QStringLiteral(" "), nota}));
    EXPECT_EQ(v_->relatorios[0].memo.size(), 3);
    EXPECT_TRUE(r.classe.contains("TFrmRPed2")) << r.classe.toStdString(); // a sale, company VLNF not "L"
    EXPECT_EQ(r.titulo, u8("Venda Nº: 1500"));
    EXPECT_EQ(r.nf, u8("N.Fiscal: 1236 Série: 1"));
    EXPECT_EQ(r.data, QStringLiteral("10/03/26 14:20"));
    EXPECT_EQ(r.endereco, v_->LblEndereco->text());
    EXPECT_EQ(r.tnf, QStringLiteral("108,00"));
    EXPECT_EQ(r.toutros, QStringLiteral("8,00"));
    EXPECT_TRUE(chamadas_.isEmpty());

    // Another operation takes the layout with list price and gross total; no NF, no label.
    v_->relatorios.clear();
    v_->lblOP->setText(QStringLiteral("Consignação"));
    fatura("", "", "");
    // The number and the label are separate: with vOutros at 8 the report took the label's 8,00,
    // and with 0 it prints 0 although the label still reads 8,00.
    v_->vOutros = 0;
    v_->BtnImp->click();
    ASSERT_EQ(v_->relatorios.size(), 1u);
    EXPECT_FALSE(v_->relatorios[0].classe.contains("TFrmRPed2")) << v_->relatorios[0].classe.toStdString();
    EXPECT_EQ(v_->relatorios[0].tbruto, QStringLiteral("120,00"));
    EXPECT_EQ(v_->relatorios[0].nf, QString());
    EXPECT_EQ(v_->relatorios[0].toutros, QStringLiteral("0"));
}

// The text printers receive the order with the reprint notes of every reprint.
TEST_P(VisPedTest, TheTextPrintersReceiveTheOrderWithItsReprintNotes)
{
    // What reached the text printer: each matrix page and each ticket.
    struct Impressora : Bib::VisualizadorTexto {
        // The factory hands the printer over to its caller, so the output goes into a list that
        // belongs to the test and can be read afterwards.
        QStringList* saida;
        QStringList lista, cupom;
        QString margem;
        explicit Impressora(QStringList* s) : saida(s) {}
        int Largura() const override { return 80; }
        int LimLinhas() const override { return 60; }
        const QString& Margem() const override { return margem; }
        QStringList& Lista() override { return lista; }
        QStringList& Cupom() override { return cupom; }
        bool AtivaMiniImpressora() override { return true; }
        void DefinePagina(int) override {}
        void ImprimePagMatricial(bool) override { *saida << lista.join(QLatin1Char('\n')); lista.clear(); }
        void ImprimeCupom() override { *saida << cupom.join(QLatin1Char('\n')); }
        void MostraCupom() override { ImprimeCupom(); }
    };
    QStringList impressos;
    Bib::RegistraVisualizadorTexto([&impressos] { return std::make_unique<Impressora>(&impressos); });
    item("000001", "9788500000001", "LIVRO UM", 2, 50, 10, 90);
    const QString nota = QStringLiteral("OBS: reimpresso por MARIA em ")
        + formatShortDate(core::principal().fDataHoraServidor->pegaData());
    ScopedUi ui;
    core::principal().vModImp = QStringLiteral("Matricial (Texto)");
    v_->BtnImp->click();
    v_->BtnImp->click();
    // The printer changes but the viewer is kept, so its earlier notes travel along: the ticket
    // carries three notes after two matrix pages with one and two.
    core::principal().vModImp = QStringLiteral("Mini Impressora");
    v_->BtnImp->click();
    ASSERT_EQ(impressos.size(), 3) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(impressos[0].count(nota), 1);
    EXPECT_EQ(impressos[1].count(nota), 2);
    EXPECT_EQ(impressos[2].count(nota), 3);
    EXPECT_TRUE(impressos[1].contains(QStringLiteral("LIVRO UM")));
    EXPECT_TRUE(chamadas_.isEmpty());
    // The registered factory refers to the local list impressos, so an empty one takes its place
    // before the list goes out of scope.
    Bib::RegistraVisualizadorTexto({});
}

// The second send differs in two ways: the customer now has an address for invoices, which takes
// precedence over the general one, and the carrier is cleared, which leaves the carrier's field
// between its two bars empty.
TEST_P(VisPedTest, EmailOfTheStoredDocumentGoesToTheNFeAddressElseTheGeneralOne)
{
    const QString chave = QStringLiteral("35260312345678000199550010000012341000012340");
    nota(1, 1234, "NE", "1", QDate(2026, 3, 10), chave);
    fatura("1234", "1", "NE");
    v_->Transp = QStringLiteral("T01");
    v_->BtnEmail->click();
    exec(QStringLiteral("update cliforn set emailnfe='nfe@monte.br' where codigo='C00001'"));
    // The update goes straight to the table; opening the party again brings the new address into
    // the current row.
    Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("C00001"));
    v_->Transp.clear();
    v_->BtnEmail->click();
    const QString xml = pasta(QStringLiteral("202603/") + chave + QStringLiteral("-nfe.xml"));
    EXPECT_EQ(chamadas_, (QStringList{u8("EnviarEmail|NE|") + xml + u8("|geral@monte.br|1234|1|frete@agil.br|Colégio Monte Azul|J"),
                                      u8("EnviarEmail|NE|") + xml + u8("|nfe@monte.br|1234|1||Colégio Monte Azul|J")}));
}

TEST_P(VisPedTest, EmailWithoutDocumentOpensTheComposerWithTheOrder)
{
    item("000001", "9788500000001", "LIVRO UM", 2, 50, 10, 90);
    exec(QStringLiteral("insert into tpop (codigo, nome) values ('2', 'VENDA A VISTA')"));
    dm_->OP.refresh();
    ScopedUi ui;
    QString op, descricao, nped, memo;
    // The texts are copied while the dialog is open, so the checks do not depend on the composer
    // still existing after the click. The cast relies on the composer being the dialog that opens
    // here.
    auto captura = [&](QDialog& d) {
        auto& e = static_cast<mail::TFrmEmail&>(d);
        op = e.LblOp->text();
        descricao = e.LblDescricao->text();
        nped = e.vNPed;
        memo = e.MemoEmail->toPlainText();
        return 0;
    };
    v_->Memo->setPlainText(QStringLiteral("Vendedor: JOSE  "));
    ui.onModal(captura);
    v_->BtnEmail->click();
    EXPECT_EQ(op, QStringLiteral("Pedido:"));
    EXPECT_EQ(descricao, QStringLiteral("1500 - 10/03/26 - VENDA A VISTA"));
    EXPECT_EQ(nped, QStringLiteral("1500"));
    EXPECT_EQ(memo, QStringLiteral("Vendedor: JOSE  "));
    fatura("1236", "1", "NE"); // an invoice whose document is not stored
    ui.onModal(captura);
    v_->BtnEmail->click();
    EXPECT_EQ(op, QStringLiteral("NFiscal:"));
    EXPECT_EQ(descricao, QStringLiteral("1236 - 10/03/26 - VENDA A VISTA"));
    EXPECT_TRUE(chamadas_.isEmpty());
}

// Checks values through the sheet reader and styles through EstilosPlanilha. Rows in the list
// count from 0 and cell references from 1, so l[7] is row 8.
TEST_P(VisPedTest, TheSpreadsheetHoldsHeadingItemsAndTotalWithTheirFormats)
{
    // The leading zero of this ISBN would be lost if the cell were written as a number.
    item("000001", "0788500000001", "LIVRO UM", 2, 50, 10, 90);
    item("000002", "9788500000002", "LIVRO DOIS", 1, 30.5, 0, 30.5);
    v_->LblEntrega->setText(QStringLiteral("Rua X 1"));
    v_->TQtde->setText(QStringLiteral("3"));
    // The items add up to 90 + 30.5 = 120.5, so a total of 1120.5 proves that the total row takes
    // TotalNF and not a sum of the lines.
    v_->TotalNF = 1120.5;
    // Starting from the last row makes the later check meaningful: finding the first item shows
    // that the export moved the cursor back.
    dm_->AuxPed.last();
    const QString arquivo = pasta(QStringLiteral("pedido"));
    ScopedUi ui;
    ui.answerFile(arquivo);
    v_->BtnPlanilha->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Arquivo gerado com sucesso.")});
    EXPECT_EQ(ui.messages()[0].detail, QStringLiteral("Planilha Excel (*.xlsx)"));
    EXPECT_EQ(dm_->AuxPed[QStringLiteral("NBOOK")].asString(), QStringLiteral("000001")); // back on the first row
    QList<sheet::LinhaPlanilha> l;
    ASSERT_TRUE(sheet::LeitorPlanilha::le(arquivo + QStringLiteral(".xlsx"), QString(), l));
    ASSERT_EQ(l.size(), 10);
    EXPECT_EQ(l[0][1], QStringLiteral("Venda:"));
    EXPECT_EQ(l[0][2], QStringLiteral("1500    Data: 10/03/26"));
    EXPECT_EQ(l[1][2], u8("C00001 - Colégio Monte Azul"));
    EXPECT_EQ(l[2][1], u8("Endereço:"));
    EXPECT_EQ(l[4][2], QStringLiteral("Rua X 1"));
    EXPECT_EQ(l[6], (sheet::LinhaPlanilha{u8("CÓDIGO"), QStringLiteral("ISBN"), u8("DESCRIÇÃO"), QStringLiteral("QTDE"),
                                          u8("PREÇO"), QStringLiteral("DESC%"), QStringLiteral("VALOR")}));
    EXPECT_EQ(l[7], (sheet::LinhaPlanilha{QStringLiteral("000001"), QStringLiteral("0788500000001"),
                                          QStringLiteral("LIVRO UM"), 2.0, 50.0, 10.0, 90.0}));
    EXPECT_EQ(l[8][4], 30.5);
    EXPECT_EQ(l[9][0], QStringLiteral("Total"));
    EXPECT_EQ(l[9][3], 3.0);
    EXPECT_EQ(l[9][6], 1120.5);

    const EstilosPlanilha e(arquivo + QStringLiteral(".xlsx"), pasta(QStringLiteral("xml")));
    for (const QString& ref : e.negrito.keys()) {
        // Dropping the column letter leaves the row number, B8 giving 8 and G10 giving 10. Rows 8
        // and 9 are the items and must not be bold; the heading rows, column titles and total must
        // be.
        const int linha = QStringView(ref).mid(1).toInt();
        EXPECT_EQ(e.negrito[ref], linha <= 7 || linha == 10) << ref.toStdString();
    }
    EXPECT_EQ(e.formato[QStringLiteral("B8")], QStringLiteral("@"));
    for (const char* ref : {"E8", "F8", "G8", "G9", "G10"})
        EXPECT_EQ(e.formato[QString::fromLatin1(ref)], QStringLiteral("0.00")) << ref;
    EXPECT_EQ(e.formatoColuna.value(2), QStringLiteral("@"));
    for (int c : {5, 6, 7})
        EXPECT_EQ(e.formatoColuna.value(c), QStringLiteral("0.00")) << c;
}

TEST_P(VisPedTest, AnOperationWithoutItemsStillHasItsTotalRowAtRowEight)
{
    const QString arquivo = pasta(QStringLiteral("vazio.xlsx"));
    // Called directly, without the save dialog. The seven rows above the items are written even
    // when there are none, so the total lands on row 8 with the number 0.
    ASSERT_TRUE(v_->GravaPlanilha(arquivo));
    QList<sheet::LinhaPlanilha> l;
    ASSERT_TRUE(sheet::LeitorPlanilha::le(arquivo, QString(), l));
    ASSERT_EQ(l.size(), 8);
    EXPECT_EQ(l[7][0], QStringLiteral("Total"));
    EXPECT_EQ(l[7][6], 0.0);
}

TEST_P(VisPedTest, ASpreadsheetThatCannotBeWrittenLeavesNothingBehind)
{
    ScopedUi ui;
    // An empty answer means the dialog was cancelled. The check after the second click finds one
    // message for two clicks, which proves that cancelling is silent.
    ui.answerFile(QString());
    v_->BtnPlanilha->click(); // cancelled: nothing
    ui.answerFile(pasta(QStringLiteral("falta/pedido.xlsx")));
    v_->BtnPlanilha->click();
    EXPECT_EQ(ui.texts(), QStringList{u8("Não foi possível gravar o arquivo.")});
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Erro"));
    // A name taken by a folder: the workbook is written beside it and then cannot
    // replace it; the temporary file goes and the folder stays as it was.
    const QString ocupado = pasta(QStringLiteral("ocupado/pedido.xlsx"));
    QDir().mkpath(ocupado);
    QFile dentro(ocupado + QStringLiteral("/antigo.txt"));
    ASSERT_TRUE(dentro.open(QIODevice::WriteOnly));
    dentro.close();
    ui.answerFile(ocupado);
    v_->BtnPlanilha->click();
    EXPECT_EQ(ui.lastText(), u8("Não foi possível gravar o arquivo."));
    // Hidden entries are listed too, so a leftover temporary file with a dot name would be
    // noticed.
    EXPECT_EQ(QDir(pasta(QStringLiteral("ocupado"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("pedido.xlsx")});
    EXPECT_TRUE(QFileInfo::exists(dentro.fileName()));
}

NVX_INSTANTIATE_DB_TEST(VisPedTest);

// The other screens open the viewer by name or through the not-authorised list.
class VisPedRegistroTest : public ConsultaTest {
protected:
    void SetUp() override
    {
        ConsultaTest::SetUp();
        registraTelasConsulta();
        Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("C00001"));
    }
    void TearDown() override
    {
        // The screen registry and the service list are global; leaving this fixture's entries in
        // them would affect later tests.
        core::limpaTelas();
        servicosNaoAutorizadas() = antes_;
        ConsultaTest::TearDown();
    }
    // Initialised when the fixture is constructed, before SetUp registers the screens, so it holds
    // the list as it was beforehand.
    ServicosNaoAutorizadas antes_ = servicosNaoAutorizadas();
};

TEST_P(VisPedRegistroTest, ByNameItPrintsWithoutShowing)
{
    nota(1, 1234, "NE", "1", QDate(2026, 3, 10), QStringLiteral("35260312345678000199550010000012341000012340"));
    ScopedUi ui;
    // The captions come before the entry that presses print, because printing reads them to find
    // the document. The date is needed as well, since an invoice issued before the order's date is
    // not matched.
    core::abreTela({QStringLiteral("TFrmVisPed"),
                    {{QStringLiteral("LblNF"), QStringLiteral("Caption"), QStringLiteral("1234")},
                     {QStringLiteral("LblSerie"), QStringLiteral("Caption"), QStringLiteral("1")},
                     {QStringLiteral("LblTpnf"), QStringLiteral("Caption"), QStringLiteral("NE")},
                     {QStringLiteral("lblData"), QStringLiteral("Caption"), QStringLiteral("10/03/26")},
                     {QString(), QStringLiteral("BtnImpClick()"), true}}},
                   QString());
    EXPECT_EQ(chamadas_, QStringList{QStringLiteral("ImprimirNFe NE ")
                                     + pasta(QStringLiteral("202603/35260312345678000199550010000012341000012340-nfe.xml"))
                                     + QStringLiteral(" normal")});
}

TEST_P(VisPedRegistroTest, ANotAuthorisedNoteIsViewedWithItsTotals)
{
    // The header of the note is supplied through the in-memory AuxCtr, with no stored order behind
    // it; the expected totals come from this row and the identification from carga.
    db::MemDataSet& ctr = dm_->AuxCtr;
    ctr.createDataSet();
    ctr.append();
    ctr[QStringLiteral("OP")] = QStringLiteral("2");
    ctr[QStringLiteral("DTPED")] = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    ctr[QStringLiteral("QTDE")] = 3;
    ctr[QStringLiteral("TOTALNF")] = 150.5;
    // VLFRETE 4 and VLSEG 1 add up to the 5,00 expected in TOutros.
    ctr[QStringLiteral("VLFRETE")] = 4;
    ctr[QStringLiteral("VLSEG")] = 1;
    ctr.post();
    CarregaNFe carga(conn(), QStringLiteral("001"));
    carga.Nota.nped = 88;
    carga.Nota.nf = 321;
    carga.Nota.tpnf = QStringLiteral("NE");
    carga.Memo = QStringList{QStringLiteral("Vendedor: JOSE  ")};
    carga.Aluno = QStringLiteral("PEDRO / ESCOLA / 5A");
    QMap<QString, QString> r;
    QString memo;
    ScopedUi ui;
    ui.onModal([&](QDialog& d) {
        // Labels are collected by object name while the dialog is open; a name missing from the
        // form would give an empty text and fail its check.
        for (QLabel* l : d.findChildren<QLabel*>())
            r[l->objectName()] = l->text();
        memo = static_cast<TFrmVisPed&>(d).Memo->toPlainText();
        return 0;
    });
    servicosNaoAutorizadas().VisualizaPedido(carga);
    EXPECT_EQ(r[QStringLiteral("LblStatusNF")], u8("NF NÃO AUTORIZADA!"));
    EXPECT_EQ(r[QStringLiteral("LblNPed")], QStringLiteral("88"));
    EXPECT_EQ(r[QStringLiteral("LblNF")], QStringLiteral("321"));
    EXPECT_EQ(r[QStringLiteral("TNF")], QStringLiteral("150,50"));
    EXPECT_EQ(r[QStringLiteral("TOutros")], QStringLiteral("5,00"));
    EXPECT_EQ(r[QStringLiteral("TitEntrega")], QStringLiteral("Aluno:"));
    EXPECT_EQ(r[QStringLiteral("LblEntrega")], QStringLiteral("PEDRO / ESCOLA / 5A"));
    // Viewing adds no reprint note, unlike the print button: the memo is exactly what carga
    // brought.
    EXPECT_EQ(memo, QStringLiteral("Vendedor: JOSE  "));
}

NVX_INSTANTIATE_DB_TEST(VisPedRegistroTest);
