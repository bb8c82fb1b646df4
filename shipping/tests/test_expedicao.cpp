// The shipping desk's screen: the listing by its criteria, the marks, the label
// buffer of every model, the dot-matrix jobs, the thermal streams and the carrier
// spreadsheet read back by an independent reader.
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "shipping/registrotelas.h"
#include "shipping/tests/expedfixture.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace nvx::shipping;
using nvx::shipping::testing::comparaReferencia;
using nvx::shipping::testing::Filas;
using nvx::shipping::testing::celulas;
using nvx::u8;

namespace {

// The helpers act as the user would: they change a widget and then call the screen's handler
// themselves, so a test does not depend on signals being delivered.
class ExpedicaoTest : public nvx::shipping::testing::ExpedTest {
protected:
    // Picks the carrier by the code stored as item data, not by its visible text. findData gives
    // -1 for a code that is not there, which leaves the combo without a selection.
    void escolheTransp(const QString& codigo)
    {
        tela->Transp->setCurrentIndex(tela->Transp->findData(codigo));
        tela->TranspChange();
    }
    // Types a number and presses Enter, character 13. Only Ped has its own branch; whatever other
    // field is passed goes to the invoice handler.
    void tecla(QLineEdit* campo, const QString& texto)
    {
        campo->setText(texto);
        QChar enter(13);
        if (campo == tela->Ped)
            tela->PedKeyPress(enter);
        else
            tela->NFKeyPress(enter);
    }
};

TEST_P(ExpedicaoTest, ListsTheBranchInvoicedOperationsByItsCriteria)
{
    // criterio changes the widgets after the loop has reset them, so each case departs from the
    // same starting state by its own criterion alone.
    struct Caso {
        const char* nome;
        std::function<void()> criterio;
        QList<int> esperado;
        QStringList mensagens;
    };
    // Order 108 shows up only when its number is typed; the date criteria leave it out. "5O03" has
    // a letter O in place of a zero, so it gives the message and then the same three orders as the
    // first case.
    const std::vector<Caso> casos{
        {"from the date, by date", [] {}, {101, 102, 103}, {}},
        {"an order typed, whatever its date or state", [&] { tela->Ped->setText(QStringLiteral("108")); }, {108}, {}},
        {"an invoice typed", [&] { tela->NF->setText(QStringLiteral("5003")); }, {103}, {}},
        {"an invoice that is no number: the date criteria",
         [&] { tela->NF->setText(QStringLiteral("5O03")); }, {101, 102, 103}, {u8("Número de nota Inválido")}},
        {"a party", [&] { tela->DBCF->setText(QStringLiteral("C00002")); }, {102}, {}},
        {"a carrier", [&] { escolheTransp(QStringLiteral("00001")); }, {101, 103}, {}},
        {"by name", [&] { tela->Ordem->setCurrentIndex(1); }, {101, 102, 103}, {}},
        {"by postal code", [&] { tela->Ordem->setCurrentIndex(2); }, {103, 101, 102}, {}},
        {"suppliers: none", [&] { tela->TipoCF->setCurrentIndex(1); }, {}, {u8("Não existem notas/pedidos com estes critérios")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        tela->Ped->clear();
        tela->NF->clear();
        tela->DBCF->clear();
        tela->TipoCF->setCurrentIndex(0);
        tela->Ordem->setCurrentIndex(0);
        escolheTransp(QString());
        // Cleared after the resets and before the criterion, so the texts compared below come from
        // this case alone.
        ui->clearMessages();
        c.criterio();
        filtra();
        EXPECT_EQ(pedidos(), c.esperado);
        EXPECT_EQ(ui->texts(), c.mensagens);
    }

    // An operation without volumes travels as one; nothing of it is written.
    tela->TipoCF->setCurrentIndex(0);
    tela->Ped->setText(QStringLiteral("102"));
    filtra();
    // The listing shows 1 while the query below still finds 0 in CTR: the replacement exists only
    // in the listed rows.
    EXPECT_EQ(tela->Ctr()[QStringLiteral("QTCOMPL")].asInteger(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT QTCOMPL FROM CTR WHERE NPED = 102")), 0);

    ui->clearMessages();
    tela->Ped->clear();
    // A day that February does not have, and a date mask left blank; both must end in the same
    // message.
    for (const char* data : {"31/02/26", "  /  /  "}) {
        filtra(QString::fromLatin1(data));
        EXPECT_EQ(ui->lastText(), u8("Data inválida")) << data;
    }
}

TEST_P(ExpedicaoTest, MarksByToggleAllAndTypedNumber)
{
    // Etiquetas() counts volumes, not orders. The listing holds order 101 with 3, 102 with 1 and
    // 103 with 2, which is where the totals 3, 2, 5 and 6 below come from.
    filtra();
    EXPECT_EQ(tela->Etiquetas(), 0);
    tela->Ctr().locate(QStringLiteral("NPED"), 101);
    // The grid's current row is set to the record just located. recNo counts from 1 and the
    // model's rows from 0, hence the minus one.
    tela->DBGrid1->setCurrentIndex(tela->DBGrid1->model()->index(tela->Ctr().recNo() - 1, 0));
    tela->DBGrid1DblClick();
    EXPECT_EQ(tela->Etiquetas(), 3);
    EXPECT_EQ(tela->QtEtiquetas->text(), QStringLiteral("3"));
    // A second double click on the same row takes the mark away, whereas a number typed again, as
    // below, leaves it on.
    tela->DBGrid1DblClick();
    EXPECT_EQ(tela->Etiquetas(), 0);

    // The same order typed twice counts once; a number not listed marks nothing.
    tecla(tela->Ped, QStringLiteral("103"));
    tecla(tela->Ped, QStringLiteral("103"));
    EXPECT_EQ(tela->Etiquetas(), 2);
    // The field is emptied after Enter, found or not, ready for the next number.
    EXPECT_TRUE(tela->Ped->text().isEmpty());
    tecla(tela->NF, QStringLiteral("5001"));
    // Invoice 5001 belongs to order 101, so its 3 volumes join the 2 of order 103.
    EXPECT_EQ(tela->Etiquetas(), 5);
    tecla(tela->NF, QStringLiteral("4444"));
    EXPECT_EQ(tela->Etiquetas(), 5);
    EXPECT_TRUE(tela->NF->text().isEmpty());

    // Order 102 is still unmarked here. From a partly marked list the button marks the rest, and
    // only the next press clears them all; its caption tells which of the two comes next.
    marcaTodos();
    EXPECT_EQ(tela->Etiquetas(), 6);
    EXPECT_EQ(tela->BtnVis->text(), QStringLiteral("Des&marca"));
    marcaTodos();
    EXPECT_EQ(tela->Etiquetas(), 0);
    EXPECT_EQ(tela->BtnVis->text(), QStringLiteral("T&odos"));

    // Printing or the spreadsheet with nothing marked does nothing.
    tela->BtnImpClick();
    tela->BtnExcelClick();
    EXPECT_TRUE(ui->messages().empty());
    // The buffer was not even opened, so the handlers stopped before generating any rows.
    EXPECT_FALSE(dm_->MalaDir.active());

    // The carrier list needs its carrier; the empty last model prints nothing.
    marcaTodos();
    tela->Modelo->setCurrentIndex(kRelTransportadora);
    tela->BtnImpClick();
    EXPECT_EQ(ui->texts(), QStringList{QStringLiteral("Selecione a transportadora antes de continuar")});
    tela->Modelo->setCurrentIndex(tela->Modelo->count() - 1);
    tela->BtnImpClick();
    // Still the single message from the carrier model, so the empty model added none of its own.
    EXPECT_EQ(ui->texts().size(), 1);
    EXPECT_FALSE(dm_->MalaDir.active());
}

TEST_P(ExpedicaoTest, BufferOneRowPerVolumeOrPerOrder)
{
    filtra();
    marcaTodos();
    struct Caso {
        int modelo;
        QStringList caixas;
    };
    // The numbering starts again with each order: three boxes for 101, one for 102 and two for
    // 103.
    const QStringList porVolume{u8("Caixa: 1/3"), u8("Caixa: 2/3"), u8("Caixa: 3/3"), u8("Caixa: 1/1"),
                                u8("Caixa: 1/2"), u8("Caixa: 2/2")};
    // The label models get one row per volume. The two list models get one row per order, with
    // CAIXA holding the number of volumes instead of a position, and only they return a total: 3 +
    // 1 + 2 = 6.
    for (const Caso& c : {Caso{kMatricial1Coluna, porVolume}, Caso{kArgoxPlus, porVolume},
                          Caso{kMinuta, {"3", "1", "2"}}, Caso{kRelTransportadora, {"3", "1", "2"}}}) {
        SCOPED_TRACE(c.modelo);
        tela->Modelo->setCurrentIndex(c.modelo);
        // Called directly and not through the print button, because the buffer must still be open
        // for coluna() to read it.
        const MalaDirGerada g = tela->GeraMalaDir();
        EXPECT_EQ(coluna("CAIXA"), c.caixas);
        EXPECT_EQ(g.volumes, c.modelo == kMinuta || c.modelo == kRelTransportadora ? 6 : 0);
    }

    // With one row per order, each list below reads in the order 101, 102, 103.
    tela->Modelo->setCurrentIndex(kMinuta);
    tela->GeraMalaDir();
    // The company name over the name; the delivery contact, address and country.
    EXPECT_EQ(coluna("NOME"), QStringList({"ANA SOUZA", "BETO LIVROS LTDA", "DONA CARLA"}));
    EXPECT_EQ(coluna("ENDERECO"), QStringList({"RUA DAS FLORES 10 APTO 3", "AV BRASIL 200", "RUA DA ENTREGA 9 FUNDOS"}));
    EXPECT_EQ(coluna("BAIRRO"), QStringList({"CENTRO", "BATEL", "ALFAMA"}));
    EXPECT_EQ(coluna("CIDADE"), QStringList({"CURITIBA", "CURITIBA", "LISBOA"}));
    // The issue date in PAIS only for an order with its invoice row.
    EXPECT_EQ(coluna("PAIS"), QStringList({"10/03/26", "", "PORTUGAL"}));
    EXPECT_EQ(coluna("NF"), QStringList({"5001", "", "5003"}));
    EXPECT_EQ(coluna("ASSIN"), QStringList({"RAPIDO SUL", "CORREIO NORTE", "RAPIDO SUL"}));
    // The web-shop number on the labels.
    EXPECT_EQ(coluna("NPED"), QStringList({"101", "777", "103"}));
    // One column serves both kinds of document, each with its own punctuation: eleven digits for
    // order 101 and fourteen for 102. A party without one leaves it empty.
    EXPECT_EQ(coluna("CNPJ"), QStringList({"123.456.789-01", "12.345.678/0001-99", ""}));
    EXPECT_EQ(coluna("TEL"), QStringList({"4133330001", "4133330003", ""}));
    // The weight is text with a decimal comma in the buffer; the spreadsheet test expects the same
    // weight as the number 3.5.
    EXPECT_EQ(coluna("PESO"), QStringList({"3,5", "", ""}));
    EXPECT_EQ(coluna("RASTREAMENTO"), QStringList({"AA123456789BR", "", ""}));

    // Model 7 moves a complement to the head of the district line.
    tela->Modelo->setCurrentIndex(kArgoxOS214TT);
    tela->GeraMalaDir();
    // Rows 0 to 2 are the volumes of order 101 and row 3 is that of 102, so mid(4) leaves the two
    // of order 103.
    EXPECT_EQ(coluna("ENDERECO").mid(4), QStringList({"RUA DA ENTREGA 9", "RUA DA ENTREGA 9"}));
    EXPECT_EQ(coluna("BAIRRO").mid(4), QStringList({"FUNDOS - ALFAMA", "FUNDOS - ALFAMA"}));
    EXPECT_EQ(coluna("ENDERECO").first(), QStringLiteral("RUA DAS FLORES 10"));
    EXPECT_EQ(coluna("BAIRRO").first(), QStringLiteral("APTO 3 - CENTRO"));
}

TEST_P(ExpedicaoTest, CollectionLabelWithTheOpenReceivables)
{
    // Four rows are open receivables that must appear. The one with BAIXA 'S' and the one with FPG
    // 'R$' must not; both are dated 2026-03-01, before the others, so they would head the list if
    // they were let in.
    exec(QStringLiteral("INSERT INTO MOVFIN (CLIFORN, TIPO, BAIXA, FPG, DTPGTO, VLPGTO) VALUES "
                        "('C00001', 'C', 'N', 'BR', '2026-04-10', 1234.5), ('C00001', 'C', 'N', 'RR', '2026-05-10', 10), "
                        "('C00001', 'C', 'N', 'BR', '2026-06-10', 20), ('C00001', 'C', 'N', 'BR', '2026-07-10', 30), "
                        "('C00001', 'C', 'S', 'BR', '2026-03-01', 99), ('C00001', 'C', 'N', 'R$', '2026-03-01', 98)"));
    filtra();
    // Three volumes of order 101 and one of 102 make four rows: first() is a label of 101, and
    // last() is the one of 102, whose party has no receivables.
    tecla(tela->Ped, QStringLiteral("101"));
    tecla(tela->Ped, QStringLiteral("102"));
    tela->Modelo->setCurrentIndex(kPimacoA4262);
    tela->GeraMalaDir();
    // An ASSERT, since first() and last() must not be called on an empty list.
    ASSERT_EQ(coluna("NOME").size(), 4);
    // This model puts other contents into the address columns: a person's name in ENDERECO, the
    // receivables in BAIRRO and ASSIN, the company with its telephone in CIDADE.
    EXPECT_EQ(coluna("ENDERECO").first(), QStringLiteral("PAULO VENDAS"));
    EXPECT_EQ(coluna("NOME").first(), QStringLiteral("ANA SOUZA")) << "the name, not the company name";
    EXPECT_EQ(coluna("NOME").last(), QStringLiteral("BETO"));
    EXPECT_EQ(coluna("PAIS").first(), QStringLiteral("COMPRADORA"));
    // BAIRRO takes the first three receivables by date after the word PAGAR, and the fourth runs
    // over into ASSIN. Each entry ends in two blanks, the last one included.
    EXPECT_EQ(coluna("BAIRRO").first(),
              QStringLiteral("PAGAR: 10/04/26  1.234,50  10/05/26  10,00  10/06/26  20,00  "));
    EXPECT_EQ(coluna("ASSIN").first(), QStringLiteral("10/07/26  30,00  "));
    EXPECT_EQ(coluna("BAIRRO").last(), QString()) << "no receivables";
    EXPECT_EQ(coluna("ASSIN").last(), QString());
    EXPECT_EQ(coluna("CIDADE").first(), QStringLiteral("LIVRARIA NORVANE  Tel: 1133334444"));
}

TEST_P(ExpedicaoTest, DotMatrixModelsAsTheirReferenceJobs)
{
    // Puts a carriage return and a line feed inside a name, so the reference jobs also cover a
    // name broken over two lines. PostgreSQL calls the function chr, the other branch char, hence
    // the replacement in the statement.
    exec(QStringLiteral("UPDATE CLIFORN SET NOME = 'ANA' || char(13) || char(10) || 'SOUZA' WHERE CODIGO = 'C00001'")
             .replace(QStringLiteral("char("), conn().backend() == nvx::db::Backend::PostgreSQL ? QStringLiteral("chr(")
                                                                                                : QStringLiteral("char(")));
    Filas filas;
    nvx::core::principal().vImpPed = QStringLiteral("Matricial");
    filtra();
    // Five labels: the last one of the two-column model alone.
    tecla(tela->Ped, QStringLiteral("101"));
    tecla(tela->Ped, QStringLiteral("103"));
    const std::pair<int, const char*> modelos[] = {
        {kMatricial1Coluna, "matricial_1coluna.prn"}, {kMatricial2Colunas, "matricial_2colunas.prn"},
        {kMatricialGrande, "matricial_grande.prn"}};
    for (const auto& [modelo, referencia] : modelos) {
        SCOPED_TRACE(referencia);
        // The jobs pile up in this list, so it is emptied before each model; the size of 1 then
        // proves that all five labels went out as a single job.
        filas.trabalhos.clear();
        tela->Modelo->setCurrentIndex(modelo);
        tela->BtnImpClick();
        // Must stop the test on failure, because the lines below index the first job.
        ASSERT_EQ(filas.trabalhos.size(), 1);
        EXPECT_EQ(filas.trabalhos[0].titulo, QStringLiteral("Etiquetas NVBOOKS"));
        comparaReferencia(filas.trabalhos[0].dados, QString::fromLatin1(referencia));
        EXPECT_FALSE(dm_->MalaDir.active()) << "closed after printing";
    }
    EXPECT_TRUE(ui->messages().empty());

    // No printer: the message, nothing sent, the buffer kept until the next run.
    nvx::core::principal().vImpPed.clear();
    filas.trabalhos.clear();
    // The model is still the last one of the loop, kMatricialGrande. The same orders are still
    // marked, which gives the 3 + 2 = 5 rows counted below.
    tela->BtnImpClick();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
    EXPECT_TRUE(filas.trabalhos.isEmpty());
    EXPECT_TRUE(dm_->MalaDir.active());
    EXPECT_EQ(dm_->MalaDir.recordCount(), 5);
}

TEST_P(ExpedicaoTest, ThermalModelsAsTheirReferenceStreams)
{
    const QString porta = pasta.filePath(QStringLiteral("etiquetas.prn"));
    // The FILE: prefix sends the printer stream to a file, where its bytes can be compared with
    // the reference.
    nvx::core::principal().vImpEtiq = QStringLiteral("FILE:") + porta;
    filtra();
    // One volume of order 102 and two of 103: three labels, the "de 3" of the message checked at
    // the end.
    tecla(tela->Ped, QStringLiteral("102"));
    tecla(tela->Ped, QStringLiteral("103"));
    const std::pair<int, const char*> modelos[] = {
        {kZebraTLP2844, "zebra.epl2"}, {kZebraDestRemetente, "zebra_dest_rem.epl2"},
        {kArgoxPlus, "argoxp_alunos.ppla"}, {kArgoxPlusSemRemetente, "argox2.ppla"}, {kArgoxOS214TT, "argox_driver.ppla"}};
    for (const auto& [modelo, referencia] : modelos) {
        SCOPED_TRACE(referencia);
        // Removed before each model, so a model that writes nothing fails at the open below
        // instead of being compared with the stream of the one before.
        QFile::remove(porta);
        tela->Modelo->setCurrentIndex(modelo);
        tela->BtnImpClick();
        QFile f(porta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        comparaReferencia(f.readAll(), QString::fromLatin1(referencia));
    }
    EXPECT_TRUE(ui->messages().empty()) << ui->texts().join(QLatin1Char('|')).toStdString();

    // A printer that cannot be reached stops the batch with the label's number.
    nvx::core::principal().vImpEtiq = QStringLiteral("FILE:") + pasta.filePath(QStringLiteral("sem/pasta/etiquetas.prn"));
    tela->Modelo->setCurrentIndex(kZebraTLP2844);
    tela->BtnImpClick();
    // One message for three labels: the batch ends at the first failure instead of reporting each
    // label. The list was checked to be empty just before, so no clearing is needed.
    ASSERT_EQ(ui->texts().size(), 1);
    EXPECT_TRUE(ui->lastText().startsWith(u8("Etiqueta 1 de 3 não impressa: "))) << ui->lastText().toStdString();
}

TEST_P(ExpedicaoTest, CarrierSpreadsheetReadBack)
{
    filtra();
    tecla(tela->Ped, QStringLiteral("101"));
    tecla(tela->Ped, QStringLiteral("102"));
    tela->Modelo->setCurrentIndex(kMinuta);
    // Given without an extension on purpose; the file is read back below under the same name with
    // .xlsx added.
    const QString arquivo = pasta.filePath(QStringLiteral("transportadora"));
    // The answer has to be set before the click, since the file dialog is asked for inside the
    // handler.
    ui->answerFile(arquivo);
    tela->BtnExcelClick();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Planilha gerada com sucesso."));
    EXPECT_EQ(ui->messages().front().detail, QStringLiteral("excel 2007-2010|*.xlsx"));
    // Each entry is the cell, its type and its value, with s for text and n for a number: "K2 n
    // 3.5" is a weight that can be summed, "J2 s 101,50" a value kept as text.
    const QStringList c = celulas(arquivo + QStringLiteral(".xlsx"));
    const QStringList titulos{"A1 s NOME", "B1 s ENDERECO", "C1 s BAIRRO", "D1 s CIDADE", "E1 s ESTADO", "F1 s CEP",
                              "G1 s CONTATO", "H1 s TEL", "I1 s NF", "J1 s VALOR", "K1 s PESO", "L1 s NPED",
                              "M1 s CNPJ/CPF", "N1 s RASTREAMENTO", "O1 s CHAVE NFE"};
    // The fifteen headings must come first and in this order. The cells of the data rows are only
    // looked up, wherever they stand in the list.
    EXPECT_EQ(c.mid(0, 15), titulos);
    // Row 2 is order 101 and row 3 is order 102, shown under its web-shop number 777. The 44-digit
    // key has to be text, as a spreadsheet number keeps only about 15 digits.
    for (const char* esperado : {"F2 s 80010-000", "I2 s 5001", "J2 s 101,50", "K2 n 3.5", "L2 n 101",
                                 "M2 s 123.456.789-01", "N2 s AA123456789BR",
                                 "O2 s 41260312345678000199550010000050011000050016", "L3 n 777", "D3 s CURITIBA"})
        EXPECT_TRUE(c.contains(QString::fromLatin1(esperado))) << esperado << "\n" << c.join('\n').toStdString();
    // The web-shop order's key is that of its own order number, which has no invoice.
    EXPECT_FALSE(std::any_of(c.begin(), c.end(), [](const QString& l) { return l.startsWith(QLatin1String("O3 ")); }));
    // Hidden files are listed too, so a leftover with a leading dot would also raise the count
    // above the one spreadsheet.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size() == 1) << "no temporary file left";

    // A folder that cannot be written: the message, and no file.
    const QString impossivel = pasta.filePath(QStringLiteral("nao/existe/planilha.xlsx"));
    ui->answerFile(impossivel);
    tela->BtnExcelClick();
    EXPECT_EQ(ui->lastText(), u8("Não foi possível gravar o arquivo."));
    EXPECT_FALSE(QFile::exists(impossivel));
}

TEST_P(ExpedicaoTest, RegisteredForItsCommand)
{
    // The screen has to be registered before abreTela can find it by its class name.
    nvx::shipping::registraTelas();
    // Calls limpaTelas when the test is left, even early, so the registration does not carry over
    // into other tests.
    struct Limpa {
        ~Limpa() { nvx::core::limpaTelas(); }
    } limpa;
    // Set before the screen is opened, because a modal dialog holds its caller until it ends; the
    // checks have to run from inside it. The count of 20 takes in the empty last model.
    ui->onModal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmExped"));
        EXPECT_EQ(d.windowTitle(), u8("Etiquetas/Planilha para Expedição"));
        EXPECT_EQ(nvx::testing::child<QComboBox>(d, QStringLiteral("Modelo")).count(), 20);
        return 0;
    });
    nvx::core::abreTela({QStringLiteral("TFrmExped"), {}}, QStringLiteral("MnuEtiqExpedClick"));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(ExpedicaoTest);
