// Loose product labels and the thermal label screen: the product entry and its
// search, the counts, the start position, the sheet read back with its barcodes, and
// every thermal model's stream against its reviewed reference.
#include "catalog/tfrmpesqtit.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/screendriver.h"
#include "shipping/registrotelas.h"
#include "shipping/tests/expedfixture.h"
#include "shipping/tfrmetiqav.h"
#include "shipping/tfrmetiqcb.h"
#include "shipping/tfrmretiq4.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx::shipping;
using nvx::shipping::testing::comparaReferencia;
using nvx::shipping::testing::Filas;
using nvx::u8;

namespace {

// Each test gets two suppliers and four books whose data differ on purpose: 000001 has a
// 10-character ISBN, 000002 a valid 13-digit code, 000003 a code that gives no barcode, and 000004
// a publisher, X99, that matches no supplier row. Label output goes to a file in a temporary
// folder, and dialogs are answered by the scripted UI.
class EtiqAvulsasTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('F00001', 'F', 'EDITORA ALFA'), "
                            "('F00002', 'F', 'EDITORA BETA')"));
        // The sale price and the list price differ in each row (49.9 and 55, 30 and 35), so a
        // check shows which one the screen took. For 000001 the barcode is worked out from
        // 978853590277: with weights 1 and 3 the digits add up to 142, so the check digit is 8.
        exec(QStringLiteral(
            "INSERT INTO LIVROS (NBOOK, AUTHOR, TITLE, ISBN1, SELLPR, LIST, MOEDA, PUBLISHER, EDITION, ATIVO) VALUES "
            "('000001', 'MACHADO', 'DOM CASMURRO', '8535902775', 49.9, 55, 'R', 'F00001', '2', true), "
            "('000002', 'ALENCAR', 'IRACEMA', '9780306406157', 30, 35, 'US$', 'F00001', '1', true), "
            "('000003', 'SEM', 'SEM CODIGO', '123', 10, 12, 'R', 'F00001', '1', true), "
            "('000004', 'OUTRO', 'OUTRA EDITORA', '9780306406157', 20, 21, 'EUR', 'X99', '1', true)"));
        ui = std::make_unique<nvx::testing::ScopedUi>();
        // The FILE: form of the printer name makes the thermal stream land in the file that
        // saida() reads back. The dot-matrix job uses the other setting, vImpPed, and is observed
        // through Filas.
        nvx::core::principal().vImpEtiq = QStringLiteral("FILE:") + porta();
        nvx::core::principal().vImpPed = QStringLiteral("Matricial");
    }
    void TearDown() override
    {
        // Ends the scripted UI before the base fixture is torn down, the reverse of the order in
        // SetUp.
        ui.reset();
        SistemaTest::TearDown();
    }
    QString porta() const { return pasta.filePath(QStringLiteral("etiquetas.prn")); }
    // Hands back what was printed since the last call and removes the file, so one model's stream
    // cannot be taken for the next one's. When nothing was printed the file does not exist and the
    // result is empty.
    QByteArray saida()
    {
        QFile f(porta());
        const QByteArray r = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        QFile::remove(porta());
        return r;
    }
    // Types the code, searches and includes `qtde` labels.
    void inclui(TFrmEtiqAv& t, const char* codigo, const char* qtde)
    {
        t.EdtCod->setText(QString::fromLatin1(codigo));
        // The search comes before the inclusion because it fills the title, price and currency
        // that go into the item. The count is typed last, just before the row is added.
        t.BtnPesqClick();
        t.EdtQtde->setText(QString::fromLatin1(qtde));
        t.BtnIncluirClick();
    }
    // Reads one field of each item as text, in buffer order. It walks the buffer's own cursor, so
    // the current row is lost and the first one is current afterwards; a test that needs another
    // row must select it after this call.
    QStringList coluna(TFrmEtiqAv& t, const char* campo)
    {
        QStringList r;
        auto& m = t.Itens();
        for (m.first(); !m.eof(); m.next())
            r << m[QString::fromLatin1(campo)].asString();
        m.first();
        return r;
    }

    // Held by pointer so that SetUp can create it after the data and TearDown can end it before
    // the base fixture.
    std::unique_ptr<nvx::testing::ScopedUi> ui;
    // Deleted with the fixture, along with the printer file, the PDF and the page image that the
    // tests write into it.
    QTemporaryDir pasta;
};

TEST_P(EtiqAvulsasTest, OneProductFoundFillsTheFieldsAndIsIncluded)
{
    TFrmEtiqAv tela;
    tela.show();
    // Model 1 is the one that previews a sheet in the sheet test below; model 0 is the dot matrix.
    EXPECT_EQ(tela.Modelo->currentIndex(), 1);
    tela.EdtCod->setText(QStringLiteral("000001"));
    tela.BtnPesqClick();
    EXPECT_EQ(tela.EdtTit->text(), QStringLiteral("DOM CASMURRO"));
    EXPECT_EQ(tela.EdtPrUnit->text(), QStringLiteral("49,90")) << "the sale price";
    // The book stores R, and the screen shows it as R$.
    EXPECT_EQ(tela.EdtMoeda->text(), QStringLiteral("R$"));
    tela.EdtQtde->setText(QStringLiteral("3"));
    tela.BtnIncluirClick();
    EXPECT_EQ(tela.Total(), 3);
    EXPECT_EQ(tela.Qtde->text(), QStringLiteral("3"));
    // The fields cleared for the next product.
    EXPECT_TRUE(tela.EdtCod->text().isEmpty());
    EXPECT_EQ(tela.EdtQtde->text(), QStringLiteral("1"));
    EXPECT_EQ(tela.EdtPrUnit->text(), QStringLiteral("0,00"));
    // The 10-character ISBN as 978 + nine + check digit; the publisher's name on the second line.
    EXPECT_EQ(coluna(tela, "ISBN1"), QStringList{QStringLiteral("9788535902778")});
    // The second line joins the product code and the name of publisher F00001.
    EXPECT_EQ(coluna(tela, "AUTOR"), QStringList{QStringLiteral("000001 - EDITORA ALFA")});

    // A code that gives no EAN-13 is refused; a count of 0 keeps its row without labels.
    inclui(tela, "000003", "2");
    // The refused book leaves no row, as the NBOOK column read after the next inclusion shows.
    EXPECT_EQ(ui->lastText(), u8("Não é possível criar etiquetas de produtos sem ISBN/código de barras"));
    inclui(tela, "000004", "0");
    EXPECT_EQ(coluna(tela, "NBOOK"), QStringList({"000001", "000004"}));
    // X99 finds no supplier, so the line holds the product code alone, without the dash.
    EXPECT_EQ(coluna(tela, "AUTOR").last(), QStringLiteral("000004")) << "no single supplier";
    EXPECT_EQ(coluna(tela, "CIFRA").last(), QStringLiteral("EUR"));
    // The total adds up the counts and not the rows: two rows with 3 and 0 labels give 3.
    EXPECT_EQ(tela.Total(), 3);
    // Not a number, below zero, and not whole. Zero was accepted just above, so it is the lowest
    // valid count.
    for (const char* ruim : {"x", "-1", "1,5"}) {
        // The three rounds expect the same text; without clearing, the message of one round could
        // satisfy the check of the next.
        ui->clearMessages();
        inclui(tela, "000002", ruim);
        EXPECT_EQ(ui->lastText(), u8("Valor inválido")) << ruim;
    }
    EXPECT_EQ(tela.Total(), 3);
}

TEST_P(EtiqAvulsasTest, SeveralFoundTodosAtTheSalePriceOneRowAtTheList)
{
    TFrmEtiqAv tela;
    tela.show();
    // The product code stays empty, so the search goes by supplier alone and finds three books of
    // F00001, which opens the selection list instead of filling the fields directly.
    tela.DBCF->setText(QStringLiteral("F00001"));
    EXPECT_EQ(tela.LblEditora->text(), QStringLiteral("EDITORA ALFA"));
    // The handler has to be in place before the search, because the list opens and closes inside
    // BtnPesqClick. It returns the result that the clicked button left in the dialog.
    ui->onModal([](QDialog& d) {
        // The cast to a reference throws if another dialog opens, so a wrong screen cannot pass
        // unnoticed.
        auto& lista = dynamic_cast<nvx::catalog::TfrmPesqTit&>(d);
        EXPECT_TRUE(lista.BtnTodos->isVisibleTo(&d));
        lista.BtnTodos->click();
        return d.result();
    });
    tela.BtnPesqClick();
    EXPECT_EQ(coluna(tela, "NBOOK"), QStringList({"000002", "000001"}));
    // These are the sale prices 30 and 49.9, not the list prices 35 and 55, and the text of the
    // field carries no padding zeros.
    EXPECT_EQ(coluna(tela, "SELLPR"), QStringList({"30", "49,9"}));
    // Each book taken from the list comes in with a count of 1, so two rows make a total of 2.
    EXPECT_EQ(tela.Total(), 2);
    // The third book of the supplier has the code 123; it is left out and named in the message
    // while the other two are still included.
    EXPECT_EQ(ui->lastText(), u8("Produtos sem código de barras válido: 000003"));

    // One row chosen: its list price.
    ui->onModal([](QDialog& d) {
        auto& lista = dynamic_cast<nvx::catalog::TfrmPesqTit&>(d);
        // Accepts the row on which the list opens, which the check below expects to be 000002.
        lista.BtnOK->click();
        return d.result();
    });
    tela.BtnPesqClick();
    EXPECT_EQ(tela.EdtCod->text(), QStringLiteral("000002"));
    // A single choice fills the entry fields with the list price 35, where the sale price would
    // have been 30,00.
    EXPECT_EQ(tela.EdtPrUnit->text(), QStringLiteral("35,00"));
    EXPECT_EQ(tela.EdtMoeda->text(), QStringLiteral("US$"));
}

TEST_P(EtiqAvulsasTest, CountsChangedAndItemsRemoved)
{
    TFrmEtiqAv tela;
    tela.show();
    inclui(tela, "000001", "2");
    inclui(tela, "000002", "5");
    EXPECT_EQ(tela.Total(), 7);
    // Grid rows count from 0, so row 1 is the second item, 000002. The double click works on the
    // current row.
    tela.DBGrid1->setCurrentIndex(tela.DBGrid1->model()->index(1, 0));
    // Queued before the double click, because the question is asked and answered inside that call.
    ui->answerInput(QStringLiteral("0"));
    tela.DBGrid1DblClick();
    // The prompt is recorded like any other message and identifies the item by its code and title.
    EXPECT_EQ(ui->messages().back().text, QStringLiteral("000002 IRACEMA"));
    // Seven labels less the five of the second item. Its row stays in the buffer with a count of
    // 0.
    EXPECT_EQ(tela.Total(), 2);
    // ESTMIN is the buffer field that holds the number of labels of each row.
    EXPECT_EQ(coluna(tela, "ESTMIN"), QStringList({"2", "0"}));
    for (const char* ruim : {"dois", "-3"}) {
        tela.DBGrid1->setCurrentIndex(tela.DBGrid1->model()->index(0, 0));
        ui->answerInput(QString::fromLatin1(ruim));
        tela.DBGrid1DblClick();
        EXPECT_EQ(ui->lastText(), u8("Valor inválido"));
    }
    EXPECT_EQ(tela.Total(), 2);
    tela.DBGrid1->setCurrentIndex(tela.DBGrid1->model()->index(0, 0));
    // Answering No must leave the row and the total alone; the same click answered with Yes then
    // removes it.
    ui->answer(nvx::ui::No);
    tela.BtnExcluirClick();
    EXPECT_EQ(tela.Total(), 2);
    ui->answer(nvx::ui::Yes);
    tela.BtnExcluirClick();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Excluir este registro?"));
    // The row removed held the last two labels, and the one that remains has a count of 0.
    EXPECT_EQ(tela.Total(), 0);
    EXPECT_EQ(coluna(tela, "NBOOK"), QStringList{QStringLiteral("000002")});
    // Nothing to print: no job, no message.
    Filas filas;
    ui->clearMessages();
    tela.Modelo->setCurrentIndex(0);
    tela.BtnImpClick();
    // The buffer still has a row, but its count of 0 produces no label, and so no job is sent.
    EXPECT_TRUE(filas.trabalhos.isEmpty());
    EXPECT_TRUE(ui->messages().empty());
}

TEST_P(EtiqAvulsasTest, StartPositionAndTheDotMatrixJob)
{
    TFrmEtiqAv tela;
    tela.show();
    inclui(tela, "000001", "4");
    inclui(tela, "000002", "1");
    // The position counts from 1, so an empty text, zero and a word are all refused before
    // anything is printed.
    for (const char* ruim : {"", "0", "x"}) {
        tela.Posicao->setText(QString::fromLatin1(ruim));
        tela.BtnImpClick();
        EXPECT_EQ(ui->lastText(), u8("Digite um número válido na posição inicial")) << ruim;
    }
    // Starting at position 3 puts two blank labels in front: 2 blanks, 4 of 000001 and 1 of 000002
    // make 7. The indexes 2 to 5 are therefore the first product and index 6 is the second.
    const QList<EtiquetaFolha> e = tela.GeraARQ(3);
    ASSERT_EQ(e.size(), 7);
    EXPECT_TRUE(e[0].codigo.isEmpty() && e[1].codigo.isEmpty());
    EXPECT_EQ(e[2].codigo, QStringLiteral("000001"));
    EXPECT_EQ(e[6].moeda, QStringLiteral("US$"));

    // Seven labels on the matrix: five in the first group and two in the second.
    Filas filas;
    tela.Posicao->setText(QStringLiteral("3"));
    tela.Modelo->setCurrentIndex(0);
    tela.BtnImpClick();
    // Stops the test here when no job came, since the lines below read the first one.
    ASSERT_EQ(filas.trabalhos.size(), 1);
    EXPECT_EQ(filas.trabalhos[0].titulo, QStringLiteral("Etiquetas NVBOOKS"));
    comparaReferencia(filas.trabalhos[0].dados, QStringLiteral("avulsas_matricial.prn"));
}

TEST_P(EtiqAvulsasTest, SheetPreviewedWithTheCaptionAndItsBarcodesRead)
{
    TFrmEtiqAv tela;
    tela.show();
    inclui(tela, "000001", "2");
    inclui(tela, "000002", "1");
    QString titulo;
    // Catches the preview that the print button opens modally and closes it at once with 0. The
    // form's name goes first in the text, so the prefix check below tells which dialog it was.
    ui->onModal([&](QDialog& d) {
        titulo = d.objectName() + QLatin1Char('|') + d.property("TituloRelatorio").toString();
        return 0;
    });
    tela.Posicao->setText(QStringLiteral("2"));
    tela.BtnImpClick();
    EXPECT_TRUE(titulo.startsWith(QStringLiteral("FrmPreview"))) << titulo.toStdString();

    // Builds the sheet a second time straight from the label list, because the preview was closed
    // without giving a file. Position 2 gives one blank and three labels.
    TFrmREtiq4 r(tela.GeraARQ(2));
    const QString arquivo = pasta.filePath(QStringLiteral("folha.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(arquivo));
    const QString texto = nvx::testing::saidaPrograma(QStringLiteral("pdftotext"),
                                                      {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    const QString info = nvx::testing::saidaPrograma(QStringLiteral("pdfinfo"), {arquivo});
    // 612 by 792 points is 8.5 by 11 inches at 72 points to the inch.
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();
    // The first position blank; the next three on the first line.
    const QStringList linhas = texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(linhas.size(), 3) << texto.toStdString();
    EXPECT_EQ(linhas[0].simplified(), QStringLiteral("DOM CASMURRO DOM CASMURRO IRACEMA"));
    EXPECT_EQ(linhas[1].simplified(), QStringLiteral("000001 - EDITORA ALFA 000001 - EDITORA ALFA 000002 - EDITORA ALFA"));
    // The blanks between columns depend on the layout, so runs of them are reduced to one before
    // comparing.
    EXPECT_TRUE(texto.simplified().contains(QStringLiteral("49,90 49,90 30,00"))) << texto.toStdString();
    const QString imagem = pasta.filePath(QStringLiteral("pagina"));
    // With -singlefile the tool adds no page number, so the image is called pagina.png, the name
    // that the barcode reader is given below. The resolution of 600 dpi keeps the narrow bars
    // apart.
    nvx::testing::saidaPrograma(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), arquivo, imagem});
    // In quiet mode the reader prints one line for each symbol, with its type before the digits,
    // so the check covers the EAN-13 type as well as the number.
    QStringList barras = nvx::testing::saidaPrograma(QStringLiteral("zbarimg"),
                                                     {QStringLiteral("-q"), imagem + QStringLiteral(".png")})
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // zbar names a symbol that appears twice on the page once.
    barras.sort();
    EXPECT_EQ(barras, QStringList({"EAN-13:9780306406157", "EAN-13:9788535902778"}));
}

TEST_P(EtiqAvulsasTest, ThermalModelsAsTheirReferenceStreams)
{
    const auto pastas = [] {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("nvx-etiquetas-*")}, QDir::Dirs | QDir::Hidden);
    };
    // Taken before the screen prints, so folders that were already in the temporary directory do
    // not count as left behind.
    const QStringList antes = pastas();
    TFrmEtiqCB tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), u8("Etiquetas Térmicas"));
    EXPECT_FALSE(tela.PnlModelo->isEnabled());
    EXPECT_EQ(tela.ModCB->currentIndex(), TFrmEtiqCB::ZebraCodBarras);
    // Zero labels: nothing, not even the question.
    tela.BtnImpClick();
    EXPECT_TRUE(ui->messages().empty());

    inclui(tela, "000001", "2");
    inclui(tela, "000002", "2");
    const std::pair<int, const char*> modelos[] = {
        {TFrmEtiqCB::ArgoxPlus, "termica_argoxp.ppla"}, {TFrmEtiqCB::ZebraCodBarras, "termica_zebra_cb.epl2"},
        {TFrmEtiqCB::ZebraPreco, "termica_zebra_preco.epl2"}, {TFrmEtiqCB::Bematech, "termica_bematech.epl2"},
        {TFrmEtiqCB::ArgoxTT, "termica_argox_driver.ppla"}};
    for (const auto& [modelo, referencia] : modelos) {
        SCOPED_TRACE(referencia);
        ui->clearMessages();
        tela.ModCB->setCurrentIndex(modelo);
        // Moves off the first row so that the check for row 1 after printing proves that the
        // cursor was brought back.
        tela.Itens().last();
        ui->answer(nvx::ui::Ok);
        tela.BtnImpClick();
        // Compares the whole list of texts, so a second message of any kind would fail too.
        EXPECT_EQ(ui->texts(), QStringList{u8("Verifique se a impressora de Código de Barras\restá pronta para impressão.")});
        comparaReferencia(saida(), QString::fromLatin1(referencia));
        // The buffer kept, back on its first row.
        EXPECT_EQ(tela.Itens().recordCount(), 2);
        EXPECT_EQ(tela.Itens().recNo(), 1);
    }
    EXPECT_EQ(pastas(), antes) << "no label file left";

    // Three labels on the driver model: one row, no finishing call.
    tela.Itens().last();
    tela.DBGrid1->setCurrentIndex(tela.DBGrid1->model()->index(1, 0));
    // The second item goes from 2 labels to 1, which with the 2 of the first gives the three
    // wanted.
    ui->answerInput(QStringLiteral("1"));
    tela.DBGrid1DblClick();
    tela.ModCB->setCurrentIndex(TFrmEtiqCB::ArgoxTT);
    ui->answer(nvx::ui::Ok);
    tela.BtnImpClick();
    comparaReferencia(saida(), QStringLiteral("termica_argox_driver3.ppla"));

    // Through a print queue every job is named "Etiquetas".
    {
        Filas filas;
        // The RAW: form sends the stream to a named queue instead of a file, where Filas records
        // the jobs and their titles.
        nvx::core::principal().vImpEtiq = QStringLiteral("RAW:Matricial");
        for (int modelo : {TFrmEtiqCB::ArgoxPlus, TFrmEtiqCB::ZebraPreco, TFrmEtiqCB::Bematech}) {
            tela.ModCB->setCurrentIndex(modelo);
            ui->answer(nvx::ui::Ok);
            tela.BtnImpClick();
        }
        // Without this the loop below would pass with no job at all.
        ASSERT_FALSE(filas.trabalhos.isEmpty());
        for (const auto& t : filas.trabalhos)
            EXPECT_EQ(t.titulo, QStringLiteral("Etiquetas"));
        // Back to the file, because the cancel check reads its result through saida().
        nvx::core::principal().vImpEtiq = QStringLiteral("FILE:") + porta();
    }

    // Cancel stops; a printer that cannot be reached shows the engine's message.
    ui->answer(nvx::ui::Cancel);
    tela.BtnImpClick();
    EXPECT_TRUE(saida().isEmpty());
    // The folders in this path were never created, so the file cannot be opened for writing.
    nvx::core::principal().vImpEtiq = QStringLiteral("FILE:") + pasta.filePath(QStringLiteral("sem/pasta/e.prn"));
    tela.ModCB->setCurrentIndex(TFrmEtiqCB::ZebraCodBarras);
    ui->clearMessages();
    ui->answer(nvx::ui::Ok);
    tela.BtnImpClick();
    // The first message is the printer question answered with Ok and the second is the error.
    ASSERT_EQ(ui->messages().size(), 2u);
    EXPECT_TRUE(ui->lastText().contains(QStringLiteral("sem/pasta/e.prn"))) << ui->lastText().toStdString();
    EXPECT_EQ(tela.Itens().recordCount(), 2);
}

TEST_P(EtiqAvulsasTest, RegisteredForTheirCommands)
{
    registraTelas();
    // Clears the screen registry when the test ends, even if it leaves early, so that the
    // registrations do not reach other tests.
    struct Limpa {
        ~Limpa() { nvx::core::limpaTelas(); }
    } limpa;
    for (const auto& [comando, tela, nome] : {std::tuple{"MnuEtiqAvClick", "TFrmEtiqAv", "FrmEtiqAv"},
                                              std::tuple{"MnuEtiqCBClick", "TFrmEtiqCB", "FrmEtiqCB"}}) {
        QString aberta;
        // Set again in each round. If no dialog opens, aberta stays empty and the comparison with
        // the form's name fails.
        ui->onModal([&](QDialog& d) {
            aberta = d.objectName();
            return 0;
        });
        nvx::core::abreTela({QString::fromLatin1(tela), {}}, QString::fromLatin1(comando));
        EXPECT_EQ(aberta, QString::fromLatin1(nome));
    }
}

} // namespace

// The TEST_P cases above run only through this instantiation, which supplies their parameter.
NVX_INSTANTIATE_DB_TEST(EtiqAvulsasTest);
