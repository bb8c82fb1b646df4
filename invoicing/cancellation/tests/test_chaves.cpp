/*
 * Tests the consult screen in the mode that records access keys on supplier notes. Each test
 * inserts notes without a key, then either imports a folder of XML files or types one key, and
 * checks the nfiscal rows, the screen's labels and messages, and the import's log.txt. Dialog
 * answers are queued in ScopedUi before the click that needs them. The fixture's company and
 * supplier match the defaults of NotaFornecedor, so an unchanged file is acceptable and a case
 * fails only for the detail it alters.
 */
#include "cancelamentotest.h"
#include "core/bib/dvs.h"
#include "core/forms/telas.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/principal.h"
#include "invoicing/cancellation/registrocancelamento.h"
#include "invoicing/cancellation/tfrmconsultanfe.h"
#include "invoicing/cancellation/tfrmselcnpj.h"
#include "notasfornecedor.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::invoicing::TFrmConsultaNFe;
using nvx::testing::ScopedUi;

namespace {

// Equal to the default issuer of NotaFornecedor; SetUp gives it to F00001, so default files find
// their supplier.
const QString kFornecedor = QStringLiteral("11222333000181");
// Belongs to no cliforn row that these tests insert: it serves as a wrong recipient and as an
// unknown issuer.
const QString kOutroFornecedor = QStringLiteral("99888777000166");

// The key screen over supplier notes recorded by hand (no key yet) of branch 001,
// with the suppliers' XML files written into a folder of the test.
class ChavesTest : public CancelamentoTest {
protected:
    // One generator, with its certificates, serves the whole suite; each call to xml builds its
    // document afresh, so tests do not affect one another through it.
    static void SetUpTestSuite() { gerador_ = new GeradorNotasFornecedor; }
    static void TearDownTestSuite()
    {
        delete gerador_;
        // Cleared so that no stale pointer remains if the suite is set up again in the same
        // process.
        gerador_ = nullptr;
    }
    void SetUp() override
    {
        CancelamentoTest::SetUp();
        // The same CNPJ as the default recipient of NotaFornecedor; without it every default file
        // would count as destined to another company.
        exec(QStringLiteral("update empresa set cgc='12345678000199'"));
        exec(QStringLiteral("update cliforn set cgc=? where codigo='F00001'"), {kFornecedor});
    }
    // A supplier note recorded by hand; its order number.
    int notaFornecedor(int nf, const QDate& emissao = QDate(2026, 3, 5), const char* cliforn = "F00001",
                       const char* filial = "001", bool nossa = false, const char* serie = "1")
    {
        // Numbers start at 9001 and grow with each note of the test.
        const int nped = ++nped_;
        // The xml column is left out, so the note starts with no key, which is what makes it a
        // candidate for the import.
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn, tipocf, statusnf,"
                            " dtemissao, vlcontabil) values (?, ?, ?, 'NE', 'E', ?, ?, ?, 'FF', 0, ?, 10)"),
             {nped, nf, QString::fromLatin1(serie), QString::fromLatin1(filial), nossa, QString::fromLatin1(cliforn),
              emissao});
        return nped;
    }
    // A null key reads as an empty string, so isEmpty in the tests covers a note that was never
    // stamped.
    QString chaveDe(int nped) { return scalar(QStringLiteral("select xml from nfiscal where nped=?"), {nped}).toString(); }
    // Writes the supplier's file `nome` into the folder; its key.
    QString arquivo(const QString& nome, const NotaFornecedor& n)
    {
        QString chave;
        const QByteArray xml = gerador_->xml(n, &chave);
        // The QFile closes when the function returns, so the content is on disk before any import
        // reads it.
        QFile f(QDir(pasta_.path()).filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        return chave;
    }
    // Writes the bytes as given, for files that are not a proper NF-e.
    void arquivoBruto(const QString& nome, const QByteArray& conteudo)
    {
        QFile f(QDir(pasta_.path()).filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // The screen in the key mode with the automatic import allowed.
    void modoChave(TFrmConsultaNFe& f)
    {
        // Sets by hand the title, group and button state that TheCommandOpensTheKeyMode expects
        // from the real command for a user with the right.
        f.LbTitulo->setText(QStringLiteral("Inclusão de Chave de Acesso"));
        f.grpbxImportaChaveAutomaticamente->setVisible(true);
        f.btnImportacaoAutomatica->setEnabled(true);
    }
    // Chooses the folder and runs the import with the log.
    void importa(ScopedUi& ui, TFrmConsultaNFe& f)
    {
        // The answer has to be queued before the click, because the folder dialog opens inside it.
        ui.answerFile(pasta_.path());
        f.spdbtnPastaImportacaoAutomatica->click();
        // Without the log option the tests that read log.txt would have nothing to examine.
        f.chkbxGeraLog->setChecked(true);
        f.btnImportacaoAutomatica->click();
    }
    // The folder imported on a screen of its own.
    void importaNaTela()
    {
        // A new screen for each run, so counts and choices of an earlier import do not carry over.
        ScopedUi ui;
        TFrmConsultaNFe f;
        modoChave(f);
        importa(ui, f);
    }
    QStringList log()
    {
        // The log is written in the imported folder itself. A file that does not open gives an
        // empty list, and the final line break adds no entry.
        QFile f(QDir(pasta_.path()).filePath(QStringLiteral("log.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    static QString chaveValida(const QString& cnpj, int nf)
    {
        // The 43 digits are 6 of prefix, 14 of CNPJ, 5 for model and series, 9 of number, 1 and 8;
        // note 456 is written as 000000456. The modulo 11 digit completes the 44.
        const QString k43 = QStringLiteral("352603") + cnpj + QStringLiteral("55001")
            + QString::number(nf).rightJustified(9, u'0') + QStringLiteral("1") + QStringLiteral("12345678");
        return k43 + DVs::DigitoModulo11(k43);
    }

    static inline GeradorNotasFornecedor* gerador_ = nullptr;
    // A new folder for each test, deleted with the fixture.
    QTemporaryDir pasta_;
    int nped_ = 9000;
};

// Ten files: eight take their note's key, one would stamp two notes and one cannot be
// read; the counters and the two log lines say so.
TEST_P(ChavesTest, TheFolderOfTenFiles)
{
    // A second supplier with the same CNPJ as F00001: one file can then match a note of each,
    // which is how note 200 becomes ambiguous.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc) values ('F00002','F','FORNECEDOR DOIS',?)"),
         {kFornecedor});
    std::vector<std::pair<int, QString>> notas;
    // Notes 101 to 108, each with one matching file; the expected key is kept beside the order
    // number.
    for (int i = 1; i <= 8; ++i) {
        NotaFornecedor n;
        n.numero = 100 + i;
        const int nped = notaFornecedor(n.numero);
        notas.emplace_back(nped, arquivo(QStringLiteral("nota%1.xml").arg(i), n));
    }
    NotaFornecedor dupla;
    dupla.numero = 200;
    const int a = notaFornecedor(200, QDate(2026, 3, 5), "F00001");
    const int b = notaFornecedor(200, QDate(2026, 3, 5), "F00002");
    arquivo(QStringLiteral("nota9.xml"), dupla);
    // Cut off inside the Id attribute, so it cannot be parsed as XML.
    arquivoBruto(QStringLiteral("nota10.xml"), "<?xml version=\"1.0\"?><nfeProc><NFe><infNFe Id=\"NFe1");

    ScopedUi ui;
    TFrmConsultaNFe f;
    modoChave(f);
    importa(ui, f);
    EXPECT_EQ(f.lbQtdPastaImportacaoAutomatica->text(), QStringLiteral("Qtd. na pasta: 10"));
    // Processed counts every file tried, including the two that stamp nothing; imported counts
    // only the eight recorded keys.
    EXPECT_EQ(f.lbQtdProcessada->text(), QStringLiteral("Qtd. Processada: 10"));
    EXPECT_EQ(f.lbQtdImportadaAutomatica->text(), QStringLiteral("Qtd. Importada: 8"));
    for (const auto& [nped, chave] : notas)
        EXPECT_EQ(chaveDe(nped), chave);
    EXPECT_TRUE(chaveDe(a).isEmpty());
    EXPECT_TRUE(chaveDe(b).isEmpty());
    const QStringList linhas = log();
    // Files that were imported leave no line, so only the ambiguous and the unreadable one appear.
    // The number is logged padded to six digits, 200 as 000200.
    ASSERT_EQ(linhas.size(), 2) << linhas.join(u'|').toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("Mais de uma nota seria editada, nota: 000200 - Emit: ") + kFornecedor
                                + QStringLiteral(" Arquivo: nota9.xml")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Erro ao carregar arquivo: ") + pasta_.path()
                                + QStringLiteral("/nota10.xml")));
    // The controls must be usable again once the run ends, even though some files failed.
    EXPECT_TRUE(f.BtnOK->isEnabled() && f.btnImportacaoAutomatica->isEnabled());
    EXPECT_FALSE(f.edtPastaImportacaoAutomatica->isReadOnly());

    // A second run keeps the keys already recorded and replaces the log.
    ui.clearMessages();
    f.btnImportacaoAutomatica->click();
    EXPECT_EQ(f.lbQtdImportadaAutomatica->text(), QStringLiteral("Qtd. Importada: 0"));
    // One line for each file: the eight notes already have a key and are no longer candidates,
    // plus the two earlier failures. An appended log would hold twelve.
    EXPECT_EQ(log().size(), 10);
    for (const auto& [nped, chave] : notas)
        EXPECT_EQ(chaveDe(nped), chave);
}

// No file that is not the supplier's authorised note to the company, nor one whose
// note is of another branch or of the company itself, stamps any note; each is logged.
TEST_P(ChavesTest, FilesThatMustNotStampANote)
{
    // One file that must be refused, with the reason expected in the log; the file name follows
    // `linha` there.
    struct Caso {
        const char* nome;
        NotaFornecedor nota;
        const char* linha; // the start of its log line
    };
    std::vector<Caso> casos;
    // Starts from an acceptable note and applies a single change. This `ajuste` edits the
    // NotaFornecedor options, not the XML document.
    const auto caso = [&](const char* nome, int numero, const char* linha, auto ajuste) {
        NotaFornecedor n;
        n.numero = numero;
        ajuste(n);
        casos.push_back({nome, n, linha});
    };
    caso("destino.xml", 301, "Nota destinada a outro CNPJ: ", [](NotaFornecedor& n) { n.destinatario = kOutroFornecedor; });
    caso("semprot.xml", 302, "Nota sem protocolo de autorização: ", [](NotaFornecedor& n) { n.cStat = 0; });
    // A protocol is present here, but its status is not an authorisation, so it is reported like a
    // file with none.
    caso("denegada.xml", 303, "Nota sem protocolo de autorização: ", [](NotaFornecedor& n) { n.cStat = 302; });
    caso("outrachave.xml", 304, "Nota sem protocolo de autorização: ", [](NotaFornecedor& n) { n.outraChave = true; });
    caso("adulterada.xml", 305, "Assinatura inválida: ", [](NotaFornecedor& n) { n.adulterada = true; });
    // The document is untouched, but the protocol's digest is not that of its signature; it is
    // refused with the same reason as altered content.
    caso("digest.xml", 306, "Assinatura inválida: ", [](NotaFornecedor& n) { n.outroDigest = true; });
    // For 307 and 308 the file is acceptable; the difference is in the recorded note, set in the
    // loop below.
    caso("filial.xml", 307, "Nenhuma nota de fornecedor sem chave encontrada: ", [](NotaFornecedor&) {});
    caso("nossa.xml", 308, "Nenhuma nota de fornecedor sem chave encontrada: ", [](NotaFornecedor&) {});
    std::vector<int> peds;
    for (const Caso& c : casos) {
        const int n = c.nota.numero;
        // Every case has a keyless note with its number, so a file wrongly accepted would have a
        // row to stamp. Note 307 belongs to branch 002 and 308 is marked as the company's own.
        peds.push_back(notaFornecedor(n, QDate(2026, 3, 5), "F00001", n == 307 ? "002" : "001", n == 308));
        arquivo(QString::fromLatin1(c.nome), c.nota);
    }
    // Well-formed XML that is no NF-e is logged as a loading error, like a broken file.
    arquivoBruto(QStringLiteral("pedido.xml"), "<?xml version=\"1.0\"?><pedido><numero>1</numero></pedido>");
    ScopedUi ui;
    TFrmConsultaNFe f;
    modoChave(f);
    importa(ui, f);
    EXPECT_EQ(f.lbQtdImportadaAutomatica->text(), QStringLiteral("Qtd. Importada: 0"));
    EXPECT_TRUE(log().contains(QStringLiteral("Erro ao carregar arquivo: ") + pasta_.path() + QStringLiteral("/pedido.xml")));
    for (int nped : peds)
        EXPECT_TRUE(chaveDe(nped).isEmpty()) << nped;
    const QStringList linhas = log();
    // QStringList::contains compares whole lines, so both the reason and the file name must match
    // exactly.
    for (const Caso& c : casos)
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(c.linha) + QString::fromLatin1(c.nome)))
            << c.nome << ": " << linhas.join(u'|').toStdString();
}

// A number of more than six digits reaches a note recorded with its last six only
// within the key's month, and only when no note has the full number.
TEST_P(ChavesTest, SixDigitNumbers)
{
    NotaFornecedor n;
    n.numero = 1234567;
    const QString chave = arquivo(QStringLiteral("longa.xml"), n);
    // The file is number 1234567 of 5 March, whose last six digits are 234567. Both notes have
    // that number and precede the file by days only, 27 February and 1 March, so the month alone
    // tells them apart.
    const int outroMes = notaFornecedor(234567, QDate(2026, 2, 27));
    const int seis = notaFornecedor(234567, QDate(2026, 3, 1));
    importaNaTela();
    EXPECT_EQ(chaveDe(seis), chave);
    EXPECT_TRUE(chaveDe(outroMes).isEmpty());
    // Makes the six-digit notes candidates again, so the second import has to choose between
    // `seis` and the full number.
    exec(QStringLiteral("update nfiscal set xml=null"));
    const int inteira = notaFornecedor(1234567, QDate(2026, 3, 5));
    importaNaTela();
    EXPECT_EQ(chaveDe(inteira), chave);
    EXPECT_TRUE(chaveDe(seis).isEmpty());
}

// Importing with no file to read gives the same message whether the folder is empty or the choice
// was cancelled.
TEST_P(ChavesTest, AnEmptyFolderAndACancelledChoice)
{
    ScopedUi ui;
    TFrmConsultaNFe f;
    modoChave(f);
    importa(ui, f);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Nenhuma NFe encontrada na pasta selecionada!"));
    arquivo(QStringLiteral("a.xml"), NotaFornecedor());
    // Choosing the folder again recounts it, now with one file.
    ui.answerFile(pasta_.path());
    f.spdbtnPastaImportacaoAutomatica->click();
    EXPECT_EQ(f.lbQtdPastaImportacaoAutomatica->text(), QStringLiteral("Qtd. na pasta: 1"));
    // The dialog opens at the folder used last; cancelling it leaves no file counted.
    ui.answerFile(QString());
    f.spdbtnPastaImportacaoAutomatica->click();
    EXPECT_EQ(ui.messages().back().kind, QStringLiteral("folder"));
    EXPECT_EQ(ui.messages().back().text, pasta_.path());
    EXPECT_EQ(f.vNumArquivos, 0);
    ui.clearMessages();
    // The folder still contains a.xml, but the cancelled choice reset the count, so nothing may be
    // imported.
    f.btnImportacaoAutomatica->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Nenhuma NFe encontrada na pasta selecionada!"));
}

// One key typed: its checks, the party chosen among the rows of one CNPJ, the key
// recorded, and a different key already there replaced only when confirmed.
TEST_P(ChavesTest, OneKeyTyped)
{
    const int nped = notaFornecedor(456);
    const QString chave = chaveValida(kFornecedor, 456);
    ScopedUi ui;
    TFrmConsultaNFe f;
    modoChave(f);
    // Types a key and searches; the tests then press BtnOK separately to record it.
    const auto busca = [&](const QString& k) {
        f.NFe->setText(k);
        f.BtnPesqNF->click();
    };
    QString errada = chave;
    // Moves the check digit on by one, 9 becoming 0, so the length stays 44 and only the check
    // fails.
    errada[43] = QChar(u'0' + (chave.at(43).digitValue() + 1) % 10);
    // The cases fail one step further each: length, check digit, supplier, and finally a known
    // supplier without note 457.
    const std::pair<QString, QString> recusas[] = {
        {chave.left(43), QStringLiteral("Chave Inválida!")},
        {errada, QStringLiteral("Chave de Acesso inválida ")},
        {chaveValida(kOutroFornecedor, 456), QStringLiteral("Nenhum fornecedor encontrado com este CNPJ!")},
        {chaveValida(kFornecedor, 457), QStringLiteral("Nota Fiscal não encontrada.")},
    };
    for (const auto& [k, texto] : recusas) {
        busca(k);
        EXPECT_EQ(ui.lastText(), texto);
        // Confirming after a refused search must record nothing.
        f.BtnOK->click();
        EXPECT_TRUE(chaveDe(nped).isEmpty());
    }
    busca(chave);
    EXPECT_EQ(f.LblNome->text(), QStringLiteral("FORNECEDOR UM"));
    f.BtnOK->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Chave de Acesso incluída!"));
    EXPECT_EQ(chaveDe(nped), chave);
    // The field is emptied after recording, ready for the next key.
    EXPECT_TRUE(f.NFe->text().isEmpty());

    // Another key for the same note (a second registry row with the CNPJ, chosen).
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc) values ('X00009','X','FILIAL NOVE',?)"),
         {kFornecedor});
    // Changes the first four digits and keeps the month, CNPJ, series and number, so it leads to
    // the same note; the check digit must then be computed again.
    const QString outra = QStringLiteral("4126") + chave.mid(4, 39);
    const QString outraValida = outra.left(43) + DVs::DigitoModulo11(outra.left(43));
    // No comes first because it must leave the old key in place for the Yes round to ask about
    // again.
    for (const auto resposta : {nvx::ui::No, nvx::ui::Yes}) {
        // Two registry rows now share the CNPJ, so each search opens the choice dialog and needs
        // its own handler.
        ui.onModal([](QDialog& d) {
            auto& sel = static_cast<nvx::invoicing::TFrmSelCNPJ&>(d);
            EXPECT_EQ(sel.Grid->rowCount(), 2);
            // The supplier is picked by its code, so the test does not depend on the order of the
            // rows.
            for (int r = 0; r < sel.Grid->rowCount(); ++r)
                if (sel.Grid->item(r, 0)->text() == QStringLiteral("F00001"))
                    sel.Grid->setCurrentCell(r, 0);
            return int(nvx::ui::mrOk);
        });
        busca(outraValida);
        // Queued after the search and before BtnOK, whose click raises the replacement question.
        ui.answer(resposta);
        f.BtnOK->click();
        // With Yes a further message follows the question, so it is the last but one; with No it
        // is the last.
        EXPECT_EQ(ui.messages()[ui.messages().size() - (resposta == nvx::ui::Yes ? 2 : 1)].text,
                  QStringLiteral("Esta nota já possui outra chave de acesso. Substituir?"));
        EXPECT_EQ(chaveDe(nped), resposta == nvx::ui::Yes ? outraValida : chave);
    }
    // Cancelling the choice leaves the screen without a note.
    ui.onModal([](QDialog&) { return int(nvx::ui::mrCancel); });
    // A cancelled choice must also drop the note found by the earlier searches, so BtnOK finds
    // nothing to record.
    busca(outraValida);
    f.BtnOK->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Informe o número/chave da NFe/NFCe."));
    EXPECT_EQ(chaveDe(nped), outraValida);
}

// The main window's command opens the screen in this mode; the automatic import is
// offered by the right IMPCHAVE.
TEST_P(ChavesTest, TheCommandOpensTheKeyMode)
{
    // Screens are opened by name, so they have to be registered first; the fixture's TearDown
    // clears the registry.
    nvx::invoicing::registraTelasCancelamento();
    exec(QStringLiteral("insert into us (nome, filial, impchave) values ('FISCAL', '001', ?), ('BALCAO', '001', ?)"),
         {true, false});
    // Reopened so that the dataset includes the two users just inserted.
    dm_->US.close();
    dm_->US.open();
    for (const auto& [usuario, importa] : {std::pair{"FISCAL", true}, std::pair{"BALCAO", false}}) {
        // The current user has to be set before the command runs, since the import's visibility
        // depends on that user's right.
        nvx::core::principal().vUsuario = QString::fromLatin1(usuario);
        ScopedUi ui;
        // The checks run while the dialog is modal. The loop's binding is copied by an init
        // capture, as capturing a structured binding directly is not allowed before C++20.
        ui.onModal([importa = importa](QDialog& d) {
            auto& f = static_cast<TFrmConsultaNFe&>(d);
            EXPECT_EQ(f.LbTitulo->text(), QStringLiteral("Inclusão de Chave de Acesso"));
            EXPECT_EQ(f.LblInicio->text(), QStringLiteral("Chave:"));
            EXPECT_EQ(f.BtnOK->text(), QStringLiteral("&Incluir"));
            EXPECT_EQ(f.NFe->toolTip(), QStringLiteral("Digite a Chave de Acesso da NFe"));
            // isVisibleTo tells whether the widget would show with its form, whatever the form's
            // own state.
            EXPECT_FALSE(f.EdMotivo->isVisibleTo(&f));
            EXPECT_EQ(f.grpbxImportaChaveAutomaticamente->isVisibleTo(&f), importa);
            EXPECT_EQ(f.btnImportacaoAutomatica->isEnabled(), importa);
            return 0;
        });
        nvx::core::abreTela(nvx::core::presetDoComando(QStringLiteral("MnuChaveAcessoClick"), QStringLiteral("MnuChaveAcesso"),
                                                       QDate::currentDate()),
                            QStringLiteral("MnuChaveAcessoClick"));
    }
}

// TEST_P bodies run only when the suite is instantiated with parameters.
NVX_INSTANTIATE_DB_TEST(ChavesTest);

} // namespace
