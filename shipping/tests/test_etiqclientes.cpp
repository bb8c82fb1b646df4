// The mailing's address labels: the marks, both dot-matrix layouts against their
// reviewed jobs, the three-column sheet read back, and the spreadsheet read back by
// an independent reader, with the screen opened by name as the mailing screen does.
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/screendriver.h"
#include "shipping/etiquetasclientes.h"
#include "shipping/maladirexped.h"
#include "shipping/registrotelas.h"
#include "shipping/tests/expedfixture.h"
#include "shipping/tfrmetiqcli.h"
#include "shipping/tfrmrexped3.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx::shipping;
using nvx::shipping::testing::celulas;
using nvx::shipping::testing::comparaReferencia;
using nvx::shipping::testing::Filas;
using nvx::u8;

namespace {

// Sets up the same five customers twice: as rows of CLIFORN, and as rows of the shared MalaDir
// buffer that the label screen works on. The screen is created last, over the filled buffer, and
// is destroyed first.
class EtiqClientesTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // Only ANA has a contact, phones and a birth date. The nulls of the others let the
        // spreadsheet checks tell an empty cell from a wrong one.
        exec(QStringLiteral(
                 "INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CONTATO, TELRES, TELCOM, TEL2, CELULAR, DTNASC) VALUES "
                 "('C00001', 'C', 'ANA', 'ANINHA', '4133330001', '4133330002', '4133330003', '41999990001', ?), "
                 "('C00002', 'C', 'BETO', NULL, NULL, NULL, NULL, NULL, NULL), "
                 "('C00003', 'C', 'CARLA', NULL, NULL, NULL, NULL, NULL, NULL), "
                 "('C00004', 'C', 'DANI', NULL, NULL, NULL, NULL, NULL, NULL), "
                 "('C00005', 'C', 'EDU', NULL, NULL, NULL, NULL, NULL, NULL)"),
             {QDate(1980, 5, 17)});
        // ANA's last sale is the later one; the cancelled, the exam and the supplier-side rows do not count.
        exec(QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, TIPO, OP, DTPED, BX) VALUES "
                            "(1, 'C00001', 'C', '2', ?, NULL), (2, 'C00001', 'C', 'N', ?, NULL), "
                            "(3, 'C00001', 'C', '2', ?, '0'), (4, 'C00002', 'C', '1', ?, NULL), "
                            "(5, 'C00001', 'F', '2', ?, NULL)"),
             {QDate(2026, 1, 10), QDate(2026, 2, 20), QDate(2026, 3, 1), QDate(2026, 3, 1), QDate(2026, 3, 5)});
        // The buffer must be open before rows are appended to it. It belongs to the data module
        // and not to the screen, so TearDown closes it.
        AbreMalaDir(dm_->MalaDir);
        const char* nomes[] = {"ANA", "BETO", "CARLA", "DANI", "EDU"};
        for (int i = 0; i < 5; ++i) {
            auto& m = dm_->MalaDir;
            m.append();
            // Gives C00001 to C00005, the codes inserted in CLIFORN, which link a buffer row to
            // its customer's data.
            m[QStringLiteral("CODIGO")].setValue(QStringLiteral("C0000%1").arg(i + 1));
            // ANA's name holds a line break and the other names do not, so the printed layouts
            // meet both cases.
            m[QStringLiteral("NOME")].setValue(QString(QString::fromLatin1(nomes[i]) + (i == 0 ? QStringLiteral("\r\nSILVA") : QString())));
            m[QStringLiteral("ENDERECO")].setValue(QStringLiteral("RUA %1 NUMERO %2").arg(QLatin1String(nomes[i])).arg(i + 10));
            m[QStringLiteral("BAIRRO")].setValue(QStringLiteral("CENTRO"));
            m[QStringLiteral("CIDADE")].setValue(QStringLiteral("CURITIBA  "));
            m[QStringLiteral("ESTADO")].setValue(QStringLiteral("PR"));
            // Postal codes run from 80010-000 to 80010-004, one for each label, so the sheet test
            // can tell the labels apart.
            m[QStringLiteral("CEP")].setValue(QStringLiteral("80010-00%1").arg(i));
            m[QStringLiteral("ASSIN")].setValue(i == 0 ? QStringLiteral("ana@exemplo.com.br") : QString());
            m.post();
        }
        dm_->MalaDir.first();
        ui = std::make_unique<nvx::testing::ScopedUi>();
        tela = std::make_unique<TFrmEtiqCli>();
        // The caller of the screen supplies this text; the last test passes the same value as a
        // preset.
        tela->Total->setText(QStringLiteral("5"));
        tela->show();
        nvx::core::principal().vImpPed = QStringLiteral("Matricial");
    }
    void TearDown() override
    {
        // The screen works on the buffer and may use the scripted UI, so it goes before both.
        tela.reset();
        ui.reset();
        dm_->MalaDir.close();
        SistemaTest::TearDown();
    }
    // Toggles the mark of a row, counted from 0, as a double click on the grid does. Calling it
    // twice with the same row restores the mark.
    void clica(int linha)
    {
        tela->DBGrid1->setCurrentIndex(tela->DBGrid1->model()->index(linha, 0));
        tela->DBGrid1DblClick();
    }

    std::unique_ptr<nvx::testing::ScopedUi> ui;
    std::unique_ptr<TFrmEtiqCli> tela;
    QTemporaryDir pasta;
};

TEST_P(EtiqClientesTest, MarksAndBothDotMatrixLayouts)
{
    // Models 0 and 1 are the two dot-matrix layouts printed below; the screen opens on neither of
    // them.
    EXPECT_EQ(tela->Modelo->currentIndex(), 2);
    Filas filas;
    // Nothing marked: nothing printed nor written.
    tela->BtnImpClick();
    tela->BtnXLSClick();
    EXPECT_TRUE(filas.trabalhos.isEmpty());
    EXPECT_TRUE(ui->messages().empty());

    // All, then one double click: all but one.
    tela->BtnVis->click();
    // The caption names what the next click will do: after marking everything it offers to unmark.
    EXPECT_EQ(tela->BtnVis->text(), QStringLiteral("&Desmarca"));
    EXPECT_EQ(tela->LblQtde->text(), QStringLiteral("Imprimir: 5"));
    // Row 1 is BETO, so four marks remain and his name must be missing from the job.
    clica(1);
    EXPECT_EQ(tela->Qtde, 4);
    tela->Modelo->setCurrentIndex(0);
    tela->BtnImpClick();
    ASSERT_EQ(filas.trabalhos.size(), 1);
    EXPECT_EQ(filas.trabalhos[0].titulo, QStringLiteral("Etiquetas NVBOOKS"));
    comparaReferencia(filas.trabalhos[0].dados, QStringLiteral("clientes_1coluna.prn"));
    // Looks in the raw bytes as well, so the reference file alone does not decide that the
    // unmarked customer was skipped.
    EXPECT_FALSE(filas.trabalhos[0].dados.contains("BETO"));
    // The restriction released, the marks kept.
    EXPECT_EQ(dm_->MalaDir.recordCount(), 5);
    // Printing narrows the buffer to the marked rows for a while; afterwards it must show its five
    // rows again with the four marks in place.
    EXPECT_EQ(tela->Qtde, 4);

    // Five marked on two columns: three pairs, the last with its right half empty.
    clica(1);
    tela->Modelo->setCurrentIndex(1);
    tela->BtnImpClick();
    ASSERT_EQ(filas.trabalhos.size(), 2);
    comparaReferencia(filas.trabalhos[1].dados, QStringLiteral("clientes_2colunas.prn"));

    // All five are marked at this point, so the same button now clears the marks and its caption
    // returns to the first one.
    tela->BtnVis->click();
    EXPECT_EQ(tela->Qtde, 0);
    EXPECT_EQ(tela->BtnVis->text(), QStringLiteral("&Todos"));

    // No printer: the message, the buffer whole and the marks as they were.
    clica(0);
    // An empty printer name makes the job fail to start. One mark was set just before, so that
    // there is something to print and the failure is reached.
    nvx::core::principal().vImpPed.clear();
    tela->BtnImpClick();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
    EXPECT_EQ(dm_->MalaDir.recordCount(), 5);
    EXPECT_EQ(tela->Qtde, 1);
}

TEST_P(EtiqClientesTest, SpreadsheetWithAndWithoutTheLastSale)
{
    // Marks ANA and CARLA, rows 0 and 2. Under the title row they become rows 2 and 3 of the
    // spreadsheet, with BETO skipped between them.
    clica(0);
    clica(2);
    // Both rounds use the same marks, which also shows that writing a spreadsheet leaves them set.
    for (bool ultVenda : {false, true}) {
        SCOPED_TRACE(ultVenda);
        tela->UltVenda = ultVenda;
        // The name is answered without an extension, and the file is then read back with .xlsx
        // added, which the screen must have done.
        const QString arquivo = pasta.filePath(ultVenda ? QStringLiteral("com") : QStringLiteral("sem"));
        ui->answerFile(arquivo);
        tela->BtnXLSClick();
        EXPECT_EQ(ui->lastText(), QStringLiteral("Planilha gerada com sucesso."));
        // Each cell comes as address, type and value separated by blanks, with s for text and n
        // for a number, as in B2 s RUA ANA NUMERO 10.
        const QStringList c = celulas(arquivo + QStringLiteral(".xlsx"));
        // The titles are the cells of row 1. An address of two characters ending in 1, from A1 to
        // O1, selects them, while A11 is too long to match. Taking everything from the third word
        // on keeps blanks inside a value.
        QStringList titulos;
        for (const QString& l : c)
            if (l.section(QLatin1Char(' '), 0, 0).endsWith(QLatin1Char('1')) && l.section(QLatin1Char(' '), 0, 0).size() == 2)
                titulos << l.section(QLatin1Char(' '), 2);
        // CONTATO appears twice, in columns G and I, and both are checked with ANA's contact
        // below. These are columns A to N, so the last sale, when asked for, goes to column O.
        QStringList esperado{"NOME", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "CONTATO", "EMAIL", "CONTATO",
                             "TEL1", "TEL2", "TEL3", "CELULAR", "DT_NASC"};
        if (ultVenda)
            esperado << QStringLiteral("ULT_VENDA");
        EXPECT_EQ(titulos, esperado);
        // Spreadsheet dates are stored as days counted from 30 December 1899: 17 May 1980 is 29358
        // and 20 February 2026 is 46073.
        const auto serial = [](const QDate& d) { return QString::number(QDate(1899, 12, 30).daysTo(d)); };
        for (const QString& e : {QStringLiteral("B2 s RUA ANA NUMERO 10"), QStringLiteral("G2 s ANINHA"),
                                 QStringLiteral("H2 s ana@exemplo.com.br"), QStringLiteral("I2 s ANINHA"),
                                 QStringLiteral("J2 s 4133330001"), QStringLiteral("K2 s 4133330002"),
                                 QStringLiteral("L2 s 4133330003"), QStringLiteral("M2 s 41999990001"),
                                 QString(QStringLiteral("N2 n ") + serial(QDate(1980, 5, 17))), QStringLiteral("A3 s CARLA")})
            EXPECT_TRUE(c.contains(e)) << e.toStdString() << "\n" << c.join('\n').toStdString();
        // ANA's sales of 10 January and 20 February count, and the later one wins. The order of 1
        // March with BX set, the one of 5 March with type F and BETO's order must not move the
        // date.
        const bool o2 = c.contains(QStringLiteral("O2 n ") + serial(QDate(2026, 2, 20)));
        // The cell has to be there in the second round and missing in the first.
        EXPECT_EQ(o2, ultVenda);
        EXPECT_FALSE(std::any_of(c.begin(), c.end(), [](const QString& l) { return l.startsWith(QLatin1String("O3 ")); }))
            << "a customer without sales leaves column 15 empty";
        EXPECT_FALSE(std::any_of(c.begin(), c.end(), [](const QString& l) { return l.startsWith(QLatin1String("A4 ")); }))
            << "only the marked";
    }
    EXPECT_EQ(dm_->MalaDir.recordCount(), 5);
    // A folder that cannot be written: the message, no file, the marks kept.
    const QString impossivel = pasta.filePath(QStringLiteral("nao/existe/planilha.xlsx"));
    ui->answerFile(impossivel);
    tela->BtnXLSClick();
    EXPECT_EQ(ui->lastText(), u8("Não foi possível gravar o arquivo."));
    EXPECT_FALSE(QFile::exists(impossivel));
    // ANA and CARLA are still marked after two files written and one failure.
    EXPECT_EQ(tela->Qtde, 2);
}

// The customers' rows and last sales read in one statement whatever their number, the
// codes bound as data: a quote, a double quote or a backslash is a character of a code.
TEST_P(EtiqClientesTest, TheCustomerDataOfManyCodesIsReadAtOnce)
{
    // The code is made of Q, a single quote, a double quote, a backslash and 1. Put into the SQL
    // text unescaped, it would break the statement or change its meaning.
    const QString estranho = QStringLiteral("Q'\"\\1");
    QStringList codigos;
    // One transaction around the inserts avoids 1200 separate commits, and it is closed before the
    // reading starts.
    conn().beginTransaction();
    for (int i = 0; i < 1200; ++i) {
        codigos << QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, contato) values (?, 'C', 'X', ?)"),
             {codigos.last(), QStringLiteral("CT%1").arg(i)});
    }
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, contato) values (?, 'C', 'X', 'ASPAS')"), {estranho});
    conn().commit();
    // Adds the odd code, a customer that has sales and a code without a customer, so that one call
    // covers them together with the 1200 plain ones.
    codigos << estranho << QStringLiteral("C00001") << QStringLiteral("NAOHA");
    const QHash<QString, DadosCliente> d = LeDadosClientes(codigos);
    // 1203 codes were asked for. NAOHA has no customer and gets no entry, which leaves 1200 + 1 +
    // 1.
    EXPECT_EQ(d.size(), 1202);
    EXPECT_EQ(d.value(QStringLiteral("M00000")).contato, QStringLiteral("CT0"));
    EXPECT_EQ(d.value(QStringLiteral("M01199")).contato, QStringLiteral("CT1199"));
    EXPECT_EQ(d.value(estranho).contato, QStringLiteral("ASPAS"));
    // The same last sale as in the spreadsheet test, now found among many codes.
    EXPECT_EQ(d.value(QStringLiteral("C00001")).ultVenda, QDate(2026, 2, 20));
    EXPECT_EQ(d.value(QStringLiteral("C00001")).dtnasc, QDate(1980, 5, 17));
    EXPECT_FALSE(d.contains(QStringLiteral("NAOHA")));
    // An empty list of codes gives an empty result instead of a failing statement.
    EXPECT_TRUE(LeDadosClientes({}).isEmpty());
}

// A buffer longer than the rows read ahead at a time, its codes out of the
// customers' order, repeated and some without a customer: every row of the
// spreadsheet holds its own buffer row beside its own customer's contact.
TEST_P(EtiqClientesTest, ALongBufferKeepsEachRowBesideItsCustomer)
{
    conn().beginTransaction();
    for (int i = 0; i < 700; ++i)
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, contato) values (?, 'C', 'X', ?)"),
             {QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("CT%1").arg(i)});
    conn().commit();
    auto& m = dm_->MalaDir;
    // Opening the buffer again drops the five rows of SetUp; the first row written below must come
    // out as the first of the spreadsheet, and the final count is 2500.
    AbreMalaDir(m);
    const int linhas = 2500;
    std::vector<int> cliente(linhas); // -1: a code without a customer
    for (int k = 0; k < linhas; ++k) {
        // One row in eleven, starting at k = 5, has no customer. The others jump through the 700
        // customers: k = 0, 1, 2 gives 0, 389 and 78. As 389 shares no factor with 700, the jumps
        // reach different customers before repeating, and 2500 rows make the codes repeat.
        cliente[size_t(k)] = k % 11 == 5 ? -1 : (k * 389) % 700;
        m.append();
        m[QStringLiteral("CODIGO")].setValue(cliente[size_t(k)] < 0 ? QStringLiteral("NAOHA%1").arg(k)
                                                                     : QStringLiteral("M%1").arg(cliente[size_t(k)], 5, 10, QLatin1Char('0')));
        // The name carries the row number, so a shifted or swapped row shows up in column A,
        // independently of the customer in column I.
        m[QStringLiteral("NOME")].setValue(QStringLiteral("LINHA %1").arg(k));
        m.post();
    }
    const QString arquivo = pasta.filePath(QStringLiteral("longa.xlsx"));
    ASSERT_TRUE(GravaPlanilhaClientes(m, true, arquivo));
    const QStringList lidas = celulas(arquivo);
    // Indexes the text of the cells by address, because searching the whole list for each of the
    // 2500 rows would be slow.
    QHash<QString, QString> celula;
    for (const QString& l : lidas)
        celula.insert(l.section(QLatin1Char(' '), 0, 0), l.section(QLatin1Char(' '), 2));
    for (int k = 0; k < linhas; ++k) {
        // Row 1 holds the titles and k starts at 0, so buffer row 0 is spreadsheet row 2.
        const QString r = QString::number(k + 2);
        // The assertions stop at the first wrong row; one shift would otherwise report thousands
        // of failures.
        ASSERT_EQ(celula.value(QStringLiteral("A") + r), QStringLiteral("LINHA %1").arg(k)) << k;
        // A row without a customer must have no contact cell at all, not the contact of a
        // neighbouring row.
        if (cliente[size_t(k)] < 0)
            ASSERT_FALSE(celula.contains(QStringLiteral("I") + r)) << k;
        else
            ASSERT_EQ(celula.value(QStringLiteral("I") + r), QStringLiteral("CT%1").arg(cliente[size_t(k)])) << k;
    }
    // The last row is 2501, so a cell A2502 would mean an extra row.
    EXPECT_FALSE(celula.contains(QStringLiteral("A%1").arg(linhas + 2)));
    EXPECT_EQ(m.recordCount(), linhas);
}

TEST_P(EtiqClientesTest, ThreeColumnSheetReadBack)
{
    // The report is built directly over the buffer, so no marks are needed and the five customers
    // are printed.
    TFrmRExped3 r(dm_->MalaDir);
    const QString arquivo = pasta.filePath(QStringLiteral("mala.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(arquivo));
    const QString texto = nvx::testing::saidaPrograma(QStringLiteral("pdftotext"),
                                                      {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // Three labels to a line, their lines in order, the fourth and fifth on the next row.
    const QString t = texto.simplified();
    // Each text joins what stands side by side in the three columns, so a label out of place
    // breaks it. ANA BETO CARLA followed by DANI EDU shows five labels split into rows of three
    // and two.
    for (const char* e : {"ANA BETO CARLA", "RUA ANA NUMERO 10 RUA BETO NUMERO 11 RUA CARLA NUMERO 12",
                          "CENTRO CENTRO CENTRO",
                          "80010-000 CURITIBA - PR 80010-001 CURITIBA - PR 80010-002 CURITIBA - PR", "DANI EDU",
                          "80010-003 CURITIBA - PR 80010-004 CURITIBA - PR"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(e))) << e << "\n" << texto.toStdString();
}

TEST_P(EtiqClientesTest, OpenedByNameWithTheMailingPresets)
{
    registraTelas();
    // Empties the registry at the end of the test, also when it is left early.
    struct Limpa {
        ~Limpa() { nvx::core::limpaTelas(); }
    } limpa;
    // The checks run inside the handler, while the opened dialog is alive, and returning 0 closes
    // it. This is a second screen, apart from the one the fixture holds.
    ui->onModal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmEtiqCli"));
        EXPECT_EQ(nvx::testing::child<QLabel>(d, QStringLiteral("Total")).text(), QStringLiteral("5"));
        EXPECT_EQ(nvx::testing::child<QComboBox>(d, QStringLiteral("Modelo")).currentIndex(), 2);
        // The cast throws if the dialog is of another class. UltVenda is a member of the screen,
        // set by the first preset.
        EXPECT_TRUE(dynamic_cast<TFrmEtiqCli&>(d).UltVenda);
        return 0;
    });
    // A preset holds a component, a property and a value. An empty component name means the screen
    // itself, so UltVenda and Qtde go to the form and Caption goes to the label Total.
    nvx::core::abreTela({QStringLiteral("TFrmEtiqCli"),
                         {{QString(), QStringLiteral("UltVenda"), true},
                          {QString(), QStringLiteral("Qtde"), 0},
                          {QStringLiteral("Total"), QStringLiteral("Caption"), QStringLiteral("5")}}},
                        QStringLiteral("BtnVisClick"));
}

} // namespace

// Supplies the parameter that the TEST_P cases of this fixture need in order to run.
NVX_INSTANTIATE_DB_TEST(EtiqClientesTest);
