// The remittance dialog of the boleto facade on both engines: the work list
// (groups, the single payment alone, nothing written to the database), the
// dialog's labels and proposed name, bank 001's file written, numbered and marked
// as one step, every refusal and failure leaving no file, no counter change and
// no mark, and the older route of banks 237 and 341 through the legacy component.
#include "boleto/legacy/banks/registrobancos.h"
#include "boleto/legacy/tests/verificadorlayout.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/gravaremessa.h"
#include "receivables/remessas/remessa104.h"
#include "receivables/tfrmrembb.h"
#include "receivables/utilboletos.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::receivables;
using core::DM;
namespace drv = nvx::testing;

namespace {

// The customer's type is tested in the join and not in the where clause, so a title without a
// matching customer stays in the list with an empty name. The order by NREG makes the list follow
// the order of insertion, which the tests rely on when they step through it with first() and
// next().
const QString kLista = QStringLiteral(
    "select movfin.*, cliforn.nome from movfin left join cliforn on cliforn.codigo=movfin.cliforn and "
    "cliforn.tipo='C' where movfin.fpg='BR' and movfin.baixa='N' order by movfin.nreg");

// A file that cannot be opened reads as empty. Tests that need to prove a file is absent therefore
// list the folder instead of calling this.
QByteArray lerTudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture for one press of "&Gravar". The tests insert titles with parcela(), load the work list
// DM->AxBol with prepara(), run the dialogs with grava(), and then read back the file, the
// counters and the marks. DM->AxBol is shared, so a second form filled in the same test replaces
// the list of the first.
class RemessaBoletosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The route of banks 237 and 341 goes through the legacy component, whose banks are
        // registered here before any test writes a file.
        cobranca::RegistrarBancosRemessa();
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, CGC) VALUES ('001', 'Livraria Norte', "
                            "'LIVRARIA NORTE LTDA', '11.222.333/0001-81')"));
        exec(QStringLiteral("DELETE FROM BASE"));
        exec(QStringLiteral("INSERT INTO BASE (CODIGO, PARC_UNICA) VALUES ('3001', ?)"), {false});
        cliente("000100", u8("José da Conceição"), u8("Rua São João"));
        cliente("000200", QStringLiteral("Ana Lima"), QStringLiteral("Av. Brasil"));
        // The rows above were replaced by direct SQL, so both tables are reopened to drop whatever
        // they had read before.
        for (db::DataSet* t : {static_cast<db::DataSet*>(&DM->Empr), static_cast<db::DataSet*>(&DM->Base)}) {
            t->close();
            t->open();
        }
        // One code in two branches: the counter moves in both.
        configura(QStringLiteral("001/17"), QStringLiteral("001"), QStringLiteral("123456"), 7);
        configura(QStringLiteral("001/17"), QStringLiteral("002"), QStringLiteral("123456"), 3);
    }

    void cliente(const QString& codigo, const QString& nome, const QString& rua)
    {
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, CGC, ENDERECO, NUM, BAIRRO, CIDADE, "
                            "ESTADO, CEP) VALUES (?, 'C', ?, ?, '529.982.247-25', ?, '10', 'Centro', 'Rio de Janeiro', "
                            "'RJ', '20000-000')"),
             {codigo, nome, nome, rua});
    }
    // SEQ always starts at 41, so the first number drawn is 42. ULTARQ is the last file number,
    // and the next file takes the one after it.
    void configura(const QString& codigo, const QString& filial, const QString& convenio, int ultarq,
                   const QString& tipoimp = QString())
    {
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, AGENCIA, CONTA, CONVENIO, CARTEIRA, VARIACAO, "
                            "JUROS, MULTA, SEQ, ULTARQ, TIPOIMP, LOCALPG) VALUES (?, ?, '1234', '123456', ?, '17', "
                            "'19', 0.033, 2, 41, ?, ?, 'PAGAVEL EM QUALQUER BANCO')"),
             {codigo, filial, convenio, ultarq, tipoimp});
    }
    // An open boleto instalment; answers its NREG.
    int parcela(const QString& cliforn, int nf, const QString& parc, double valor, const QDate& vencto,
                const QString& nrobanco = QString(), const QString& nominal = QString())
    {
        // Derived values the tests quote later: the order is the invoice plus 5000, and the
        // document is the invoice followed by the instalment in two digits, so invoice 10,
        // instalment "1" gives order 5010 and document 1001. An absent number or NOMINAL is stored
        // as NULL, not as an empty text.
        exec(QStringLiteral("INSERT INTO MOVFIN (NF, NPED, CLIFORN, TIPO, FILIAL, FPG, BAIXA, COMPL, VLPGTO, DTPGTO, "
                            "DTVENCTO, DTLCTO, NDOCTO, NROBANCO, NOMINAL, DESCRICAO, REM_BANCO) VALUES (?, ?, ?, 'C', "
                            "'001', 'BR', 'N', ?, ?, ?, ?, ?, ?, ?, ?, 'Venda', ?)"),
             {nf, nf + 5000, cliforn, parc, valor, vencto, vencto, QDate(2024, 3, 1),
              QStringLiteral("%1%2").arg(nf).arg(parc.rightJustified(2, QLatin1Char('0'))),
              nrobanco.isEmpty() ? QVariant() : QVariant(nrobanco), nominal.isEmpty() ? QVariant() : QVariant(nominal),
              false});
        // The highest NREG is the row just inserted, because nothing else inserts titles while a
        // test prepares its data.
        return scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toInt();
    }
    // No titles, and a settings row of another bank in branch 001.
    void banco(const QString& codigo, const QString& agencia, const QString& convenio, const QString& carteira,
               int ultarq)
    {
        // Clearing the titles lets a loop over several banks count the marks of its own two titles
        // and not those of the previous bank.
        exec(QStringLiteral("DELETE FROM MOVFIN"));
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, AGENCIA, CONTA, CONVENIO, CARTEIRA, JUROS, MULTA, "
                            "SEQ, ULTARQ, DIASPROT) VALUES (?, '001', ?, '123456', ?, ?, 0.033, 2, 100, ?, 5)"),
             {codigo, agencia, convenio, carteira, ultarq});
    }
    int ultarq(const QString& codigo, const QString& filial)
    {
        return scalar(QStringLiteral("SELECT ULTARQ FROM CONFIGBOL WHERE CODIGO=? AND FILIAL=?"), {codigo, filial}).toInt();
    }
    // The flag is bound as a value, so the query needs no boolean literal that one of the two
    // engines might not accept.
    int marcadas() { return conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE REM_BANCO=?"), {true}); }
    // The facade set up for the settings row, with the work list of the open boletos.
    void prepara(TFrmUtilBoletos& f, const QString& codigo, bool agrupar = false)
    {
        // A failed ASSERT here leaves prepara() only; the calling test goes on to its next line
        // with the form half prepared.
        ASSERT_TRUE(ConfigBoleto::le(conn(), codigo, QStringLiteral("001"), &f.SetBol));
        f.vCodBol = codigo;
        // The bank is the part before the slash: "001/17" gives "001".
        f.vCodBanco = codigo.left(3);
        ASSERT_TRUE(f.FiltraBoletos(kLista, agrupar));
        if (agrupar)
            f.AgrupaBoletos();
        else
            f.PreencheBoletos(QStringLiteral("N"));
        // The file is written from the current row onwards, so the list has to stand on its first
        // row or the earlier titles would be left out.
        DM->AxBol.first();
        f.PreencheTela(QStringLiteral("BANCO"), DM->AxBol.recordCount(), 0);
        // Must come after PreencheTela, which puts its own proposed name in the field for some
        // banks. The temporary folder's path replaces it, so the file lands where the tests look.
        f.NomeArq->setText(arquivo());
    }
    // Shows the dialog and presses "&Gravar"; `modelo` is the model of the 001
    // dialog (-1: no model dialog, -2: the model dialog cancelled).
    int grava(TFrmUtilBoletos& f, int modelo = 1, int tipoCarteira = 0)
    {
        // The handlers are queued in the order the dialogs open: the remittance dialog first, then
        // the model dialog that its "&Gravar" opens. The click returns once the whole attempt is
        // over. If the dialog has no result by then, the attempt was refused and the form is still
        // open, so "&Sair" closes it; that is why refusals come back as mrCancel.
        ui_.onModal([](QDialog& d) {
            drv::click(d, QStringLiteral("BtnOK"));
            if (static_cast<ui::Form&>(d).modalResult() == ui::mrNone)
                drv::click(d, QStringLiteral("BtnSair"));
            return -1;
        });
        if (modelo != -1)
            ui_.onModal([modelo, tipoCarteira](QDialog& d) {
                // The cast holds only because the model dialog is the second one to open. For a
                // bank without that dialog the caller must pass -1, so that this handler is not
                // queued.
                auto& bb = static_cast<TFrmRemBB&>(d);
                if (modelo == -2) {
                    drv::click(d, QStringLiteral("BtnCancelar"));
                    return -1;
                }
                bb.ModArq->setCurrentIndex(modelo);
                bb.TpCarteira->setCurrentIndex(tipoCarteira);
                drv::click(d, QStringLiteral("BtnOK"));
                return -1;
            });
        return f.showModal();
    }
    QString arquivo() const { return pasta_.filePath(QStringLiteral("REMESSA.REM")); }
    // Nothing of a failed or refused run remains: no file (no temporary one
    // either), the counters, sequence and marks as they were, no number stored.
    void nadaGravado()
    {
        // Hidden files are listed too, so a temporary file whose name starts with a dot would be
        // noticed.
        EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The figures are those SetUp gives to 001/17: 7 and 3 for the two branches, SEQ 41. A
        // test that changes these rows must restore them before calling this.
        EXPECT_EQ(ultarq(QStringLiteral("001/17"), QStringLiteral("001")), 7);
        EXPECT_EQ(ultarq(QStringLiteral("001/17"), QStringLiteral("002")), 3);
        EXPECT_EQ(scalar(QStringLiteral("SELECT SEQ FROM CONFIGBOL WHERE CODIGO='001/17' AND FILIAL='001'")).toInt(), 41);
        EXPECT_EQ(marcadas(), 0);
        // 000427 is the number the tests store beforehand, so any other one would have been drawn
        // by the failed run.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NROBANCO IS NOT NULL AND NROBANCO<>'' "
                                       "AND NROBANCO<>'000427'")),
                  0);
    }

    QTemporaryDir pasta_;
    // Lives as long as the test and keeps gathering messages, so a loop that compares texts()
    // clears them in each round.
    nvx::testing::ScopedUi ui_;
};

// Five titles give three entries. Instalments of invoices 10, 11 and 12 share customer and due
// date and become one entry of 300; the one marked UNICA stays apart although it has the same
// customer and date; the second customer's title stands alone.
TEST_P(RemessaBoletosTest, ListaAgrupaPorClienteEVencimentoComAUnicaSozinhaSemGravarNada)
{
    const QDate dia(2024, 4, 10);
    const int a1 = parcela(QStringLiteral("000100"), 10, QStringLiteral("1"), 100, dia);
    parcela(QStringLiteral("000100"), 10, QStringLiteral("0"), 280, dia, QString(), QStringLiteral("UNICA"));
    parcela(QStringLiteral("000100"), 11, QStringLiteral("2"), 100, dia);
    parcela(QStringLiteral("000100"), 12, QStringLiteral("3"), 100, dia);
    const int b = parcela(QStringLiteral("000200"), 20, QStringLiteral("1"), 50, dia);
    TFrmUtilBoletos f;
    ASSERT_TRUE(f.FiltraBoletos(kLista, true));
    f.AgrupaBoletos();
    db::DataSet& ax = DM->AxBol;
    ASSERT_EQ(ax.recordCount(), 3);
    ax.first();
    // A group stands for several titles, so it carries no NREG of its own. Its document is that of
    // its first instalment.
    EXPECT_TRUE(ax[QStringLiteral("NREGEXT")].isNull());
    EXPECT_EQ(ax[QStringLiteral("DESCR")].asString(), QStringLiteral("NF 10 11 12"));
    EXPECT_EQ(ax[QStringLiteral("NDOCTO")].asString(), QStringLiteral("1001"));
    EXPECT_DOUBLE_EQ(ax[QStringLiteral("VALOR")].asFloat(), 300);
    ax.next();
    // The single payment was inserted right after a1, hence the next NREG.
    EXPECT_EQ(ax[QStringLiteral("NREGEXT")].asInteger(), a1 + 1); // the single payment alone
    EXPECT_DOUBLE_EQ(ax[QStringLiteral("VALOR")].asFloat(), 280);
    ax.next();
    EXPECT_EQ(ax[QStringLiteral("NREGEXT")].asInteger(), b);
    EXPECT_EQ(ax[QStringLiteral("CLIENTE")].asString(), QStringLiteral("Ana Lima"));
    // The groups live in memory only; the work list's table stays empty.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE GRUPO IS NOT NULL AND GRUPO<>0")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AXREC")), 0);

    // A carnê refers to the orders; without grouping every row is an entry.
    f.setWindowTitle(u8("Carnê - Remessa"));
    f.AgrupaBoletos();
    ax.first();
    EXPECT_EQ(ax[QStringLiteral("DESCR")].asString(), QStringLiteral("Ped 5010 5011 5012"));
    ASSERT_TRUE(f.FiltraBoletos(kLista, false));
    f.PreencheBoletos(QStringLiteral("N"));
    // Without grouping the three instalments, the single payment and the other customer's title
    // are separate rows.
    EXPECT_EQ(ax.recordCount(), 5);

    exec(QStringLiteral("DELETE FROM MOVFIN"));
    EXPECT_FALSE(f.FiltraBoletos(kLista, true));
    EXPECT_EQ(ui_.lastText(), u8("Não existem boletos sem impressão/remessa neste período"));
}

// PreencheTela treats the file name by bank: for 104 the name already typed stays, while for 001
// it is replaced by the server's day and month with ".REM".
TEST_P(RemessaBoletosTest, TelaMostraBancoTotalENomeProposto)
{
    TFrmUtilBoletos f;
    f.vCodBol = QStringLiteral("104/01");
    f.vCodBanco = QStringLiteral("104");
    f.NomeArq->setText(QStringLiteral("/tmp/anterior.txt"));
    f.PreencheTela(QStringLiteral("CAIXA"), 3, 1484.05);
    EXPECT_EQ(f.LblBanco->text(), QStringLiteral("Banco: 104/01 CAIXA"));
    EXPECT_EQ(f.LblValor->text(), QStringLiteral("Boletos: 3         Total: 1.484,05"));
    EXPECT_EQ(f.NomeArq->text(), QStringLiteral("/tmp/anterior.txt"));
    f.vCodBanco = QStringLiteral("001");
    f.PreencheTela(QStringLiteral("BB"), 1, 10);
    EXPECT_EQ(f.NomeArq->text(),
              core::principal().fDataHoraServidor->pegaData().toString(QStringLiteral("ddMM")) + QStringLiteral(".REM"));
    EXPECT_EQ(f.vQtde, 1);
    EXPECT_TRUE(TFrmUtilBoletos::ArqManual(QStringLiteral("479")));
    EXPECT_FALSE(TFrmUtilBoletos::ArqManual(QStringLiteral("237")));

    // The picker with its three filters; a name without extension takes ".txt".
    ui_.answerFile(pasta_.filePath(QStringLiteral("banco")));
    f.BtnPastaClick();
    EXPECT_EQ(ui_.messages().back().detail,
              QStringLiteral("Arquivo de remessa (.rem)|*.rem|Arquivo texto (.txt)|*.txt|Arquivo de retorno (.ret)|*.ret"));
    EXPECT_EQ(f.NomeArq->text(), pasta_.filePath(QStringLiteral("banco.txt")));
    EXPECT_EQ(drv::text(f, QStringLiteral("BtnOK")), QStringLiteral("&Gravar"));
    EXPECT_EQ(drv::text(f, QStringLiteral("BtnSair")), QStringLiteral("&Sair"));

    TFrmRemBB bb;
    EXPECT_EQ(bb.windowTitle(), QStringLiteral("Remessa - Boleto Banco do Brasil"));
    EXPECT_EQ(bb.ModArq->title(), QStringLiteral("Modelo de arquivo a ser gerado"));
    EXPECT_EQ(bb.ModArq->currentText(), u8("Arq texto BB Cobrança"));
    EXPECT_EQ(bb.TpCarteira->title(), QStringLiteral("Tipo de Carteira (para carteiras 11 ou 17)"));
    // Captions in the order of the list, each with the code written to the file. The codes are not
    // in ascending order, so the position cannot stand in for the code: the fourth entry gives
    // "02".
    const char* const tipos[][2] = {{"Simples", "01"}, {"Descontada", "04"}, {"BBVendor", "08"}, {"Vinculada", "02"}};
    for (int i = 0; i < 4; ++i) {
        bb.TpCarteira->setCurrentIndex(i);
        EXPECT_EQ(bb.TpCarteira->currentText(), QLatin1String(tipos[i][0]));
        EXPECT_EQ(bb.tipoCarteira(), QLatin1String(tipos[i][1]));
    }
    bb.ModArq->setCurrentIndex(2);
    EXPECT_EQ(bb.ModArq->currentText(), QStringLiteral("CNAB 500"));
    EXPECT_TRUE(bb.modelo() == ModeloBB::CNAB500);
}

// The file, the numbers drawn for the titles without one, the counter of every
// branch's row and the marks, all from one press of "&Gravar".
TEST_P(RemessaBoletosTest, Remessa001GravaNumeraContaEMarcaNumPasso)
{
    const QDate dia(2024, 4, 10);
    parcela(QStringLiteral("000100"), 10, QStringLiteral("1"), 150.50, dia, QStringLiteral("000427"));
    const int b = parcela(QStringLiteral("000200"), 20, QStringLiteral("1"), 99.99, dia);
    const int c = parcela(QStringLiteral("000200"), 21, QStringLiteral("1"), 10, dia);
    TFrmUtilBoletos f;
    prepara(f, QStringLiteral("001/17"));
    // Model 1 with the fourth wallet kind, whose code and first letters are looked for in the
    // detail below as "02VIN".
    EXPECT_EQ(grava(f, 1, 3), ui::mrOk) << ui_.texts().join('|').toStdString();

    const QByteArray feito = lerTudo(arquivo());
    EXPECT_EQ(verificador::problemas(feito, "001", 3), QStringList());
    const QList<QByteArray> r = verificador::registros(feito);
    ASSERT_EQ(r.size(), 5);
    // The stored number as it is; the others drawn from SEQ 41 and stored.
    const QString nb = scalar(QStringLiteral("SELECT NROBANCO FROM MOVFIN WHERE NREG=?"), {b}).toString();
    const QString nc = scalar(QStringLiteral("SELECT NROBANCO FROM MOVFIN WHERE NREG=?"), {c}).toString();
    // Just the first five digits are compared here, since they come from SEQ. The whole stored
    // number is then matched against the file, where it follows the six-digit agreement.
    EXPECT_EQ(nb.left(5), QStringLiteral("00042"));
    EXPECT_EQ(nc.left(5), QStringLiteral("00043"));
    EXPECT_EQ(verificador::campo(r[1], 63, 74), QByteArray("123456000427"));
    EXPECT_EQ(verificador::campo(r[2], 63, 74), "123456" + nb.toLatin1());
    EXPECT_EQ(verificador::campo(r[3], 63, 74), "123456" + nc.toLatin1());
    EXPECT_EQ(verificador::campo(r[1], 102, 106), QByteArray("02VIN"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BANCO FROM MOVFIN WHERE NREG=?"), {b}).toString(), QStringLiteral("001/17"));
    // Two numbers were drawn for three titles, because the first title kept its own: 41 becomes
    // 43, not 44.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEQ FROM CONFIGBOL WHERE CODIGO='001/17' AND FILIAL='001'")).toInt(), 43);
    // Both branches move by one from where each stood, 7 to 8 and 3 to 4; they are not made equal.
    EXPECT_EQ(ultarq(QStringLiteral("001/17"), QStringLiteral("001")), 8);
    EXPECT_EQ(ultarq(QStringLiteral("001/17"), QStringLiteral("002")), 4);
    EXPECT_EQ(marcadas(), 3);
    // The work list carries the numbers for the screens' report.
    DM->AxBol.first();
    // The second row is title b, the first one whose number was drawn in this run.
    DM->AxBol.next();
    EXPECT_EQ(DM->AxBol[QStringLiteral("NROBANCO")].asString(), nb);
    EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("REMESSA.REM")});
}

// A grouping is one detail and marks every instalment of the group; a list left
// at its end gives header and trailer only and marks nothing.
TEST_P(RemessaBoletosTest, AgrupamentoMarcaTodasAsParcelasEListaNoFimSoCabecalho)
{
    // With the bank numbering, CNAB 400 needs no number on the title, so the group can be written
    // without one being drawn.
    exec(QStringLiteral("UPDATE CONFIGBOL SET TIPOIMP='B'"));
    const QDate dia(2024, 4, 10);
    for (const char* p : {"1", "2", "3"})
        parcela(QStringLiteral("000100"), 10, QLatin1String(p), 100, dia);
    TFrmUtilBoletos f;
    prepara(f, QStringLiteral("001/17"), true);
    ASSERT_EQ(grava(f, 1), ui::mrOk) << ui_.texts().join('|').toStdString();
    EXPECT_EQ(verificador::problemas(lerTudo(arquivo()), "001", 1), QStringList());
    EXPECT_EQ(marcadas(), 3);

    // Clears the marks of the first run, so that the zero at the end speaks for the second run
    // alone.
    exec(QStringLiteral("UPDATE MOVFIN SET REM_BANCO=?"), {false});
    TFrmUtilBoletos g;
    prepara(g, QStringLiteral("001/17"), true);
    DM->AxBol.last();
    // Moving on from the last row leaves the list past its end, with no current title. The run
    // still ends in mrOk and replaces the earlier file with one that has no details.
    DM->AxBol.next();
    ASSERT_EQ(grava(g, 0), ui::mrOk);
    EXPECT_EQ(verificador::problemas500(lerTudo(arquivo()), 0), QStringList());
    EXPECT_EQ(marcadas(), 0);
}

// Each refusal or failure shows one message and leaves nothing behind.
TEST_P(RemessaBoletosTest, RecusasEFalhasNaoDeixamArquivoContadorNemMarca)
{
    struct Caso {
        const char* nome;
        // Runs after the list is loaded, so a change made here reaches the database but not the
        // rows already in memory. This is how a title or payer can vanish between the screen and
        // the writing.
        std::function<void(TFrmUtilBoletos&)> antes;
        int modelo;
        QString mensagem; // the message, or its beginning; empty: no message
        int resultado;
    };
    const QDate dia(2024, 4, 10);
    // The two vanished titles fail at different steps. Invoice 21 has no number, so the run stops
    // when it tries to store the one just drawn. Invoice 10 already has 000427 and gets past that
    // step, failing at the marks, when the numbers of the other two have been drawn and must be
    // undone. The agreement is changed after prepara() read it as six digits, so its refusal shows
    // that the settings are read again when writing. The oversized value needs a second prepara(),
    // because values come from the loaded list.
    const Caso casos[] = {
        {"model dialog cancelled", {}, -2, QString(), ui::mrCancel},
        {"no file name", [](TFrmUtilBoletos& f) { f.NomeArq->setText(QStringLiteral("  ")); }, -1,
         QStringLiteral("Digite o caminho e nome do arquivo antes de continuar"), ui::mrCancel},
        {"folder that does not exist",
         [this](TFrmUtilBoletos& f) { f.NomeArq->setText(pasta_.filePath("nao/existe.rem")); }, 1,
         u8("Ocorreu um erro na criação do arquivo"), ui::mrCancel},
        {"payer not found",
         [this](TFrmUtilBoletos&) { exec(QStringLiteral("DELETE FROM CLIFORN WHERE CODIGO='000200'")); },
         1, u8("Cliente 000200 do título 2001 não encontrado."), ui::mrCancel},
        {"seven-digit agreement in 500 columns",
         [this](TFrmUtilBoletos&) { exec(QStringLiteral("UPDATE CONFIGBOL SET CONVENIO='1234567'")); }, 0,
         u8("O modelo de 500 colunas não comporta convênio de 7 dígitos; use CNAB 400."), ui::mrCancel},
        {"instalment gone before its number is stored",
         [this](TFrmUtilBoletos&) { exec(QStringLiteral("DELETE FROM MOVFIN WHERE NF=21")); }, 1,
         u8("Não foi possível gravar o número do boleto do título 2101."), ui::mrCancel},
        {"instalment gone before the marks",
         [this](TFrmUtilBoletos&) { exec(QStringLiteral("DELETE FROM MOVFIN WHERE NF=10")); }, 1,
         u8("O título de registro "), ui::mrCancel},
        {"a value that does not fit",
         [this](TFrmUtilBoletos& f) {
             exec(QStringLiteral("UPDATE MOVFIN SET VLPGTO=1e12 WHERE NF=21"));
             prepara(f, QStringLiteral("001/17"));
         },
         1, u8("O valor \"1000000000000.00\" não cabe no campo Valor (posições 127 a 139) do título 2101."),
         ui::mrCancel},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from the same rows and an empty folder, since the previous one may have
        // deleted a title or payer or changed the agreement.
        exec(QStringLiteral("DELETE FROM MOVFIN"));
        exec(QStringLiteral("DELETE FROM CLIFORN"));
        exec(QStringLiteral("DELETE FROM CONFIGBOL"));
        configura(QStringLiteral("001/17"), QStringLiteral("001"), QStringLiteral("123456"), 7);
        configura(QStringLiteral("001/17"), QStringLiteral("002"), QStringLiteral("123456"), 3);
        for (const QString& n : QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(pasta_.filePath(n));
        cliente("000100", u8("José da Conceição"), u8("Rua São João"));
        cliente("000200", QStringLiteral("Ana Lima"), QStringLiteral("Av. Brasil"));
        parcela(QStringLiteral("000100"), 10, QStringLiteral("1"), 150.50, dia, QStringLiteral("000427"));
        parcela(QStringLiteral("000200"), 20, QStringLiteral("1"), 99.99, dia);
        parcela(QStringLiteral("000200"), 21, QStringLiteral("1"), 10, dia);
        TFrmUtilBoletos f;
        prepara(f, QStringLiteral("001/17"));
        ui_.clearMessages();
        if (c.antes)
            c.antes(f);
        EXPECT_EQ(grava(f, c.modelo), c.resultado);
        const QStringList textos = ui_.texts();
        if (c.mensagem.isEmpty())
            EXPECT_EQ(textos, QStringList());
        else
            EXPECT_TRUE(textos.size() == 1 && textos.front().startsWith(c.mensagem)) << textos.join('|').toStdString();
        nadaGravado();
        // After a refusal the button works again, so the user can correct the cause and retry.
        EXPECT_TRUE(f.BtnOK->isEnabled());
    }
}

// All the address warnings in one question: "No" stops with nothing written,
// "Yes" writes the addresses cut.
TEST_P(RemessaBoletosTest, AvisosDeEnderecoJuntosNumaPergunta)
{
    // Sixty letters exceed 52, the limit for the six-digit agreement, before the house number is
    // even added. Both customers get the street, so the question has two warnings to join.
    exec(QStringLiteral("UPDATE CLIFORN SET ENDERECO=?"), {QString(60, QLatin1Char('R'))});
    const QDate dia(2024, 4, 10);
    parcela(QStringLiteral("000100"), 10, QStringLiteral("1"), 150.50, dia, QStringLiteral("000427"));
    // Both titles carry 000427, the one number nadaGravado() accepts as stored beforehand.
    parcela(QStringLiteral("000200"), 20, QStringLiteral("1"), 99.99, dia, QStringLiteral("000427"));
    const QString pergunta = u8("O cliente 000100 José da Conceição\rtem endereço maior que 52 caracteres. Corrija antes "
                                "de gravar o arquivo\r\rO cliente 000200 Ana Lima\rtem endereço maior que 52 caracteres. "
                                "Corrija antes de gravar o arquivo\r\rGravar o arquivo com os endereços cortados?");
    {
        TFrmUtilBoletos f;
        prepara(f, QStringLiteral("001/17"));
        ui_.answer(ui::No);
        EXPECT_EQ(grava(f, 1), ui::mrCancel);
        EXPECT_EQ(ui_.texts(), QStringList{pergunta});
        nadaGravado();
    }
    TFrmUtilBoletos f;
    prepara(f, QStringLiteral("001/17"));
    ui_.answer(ui::Yes);
    EXPECT_EQ(grava(f, 1), ui::mrOk);
    EXPECT_EQ(verificador::problemas(lerTudo(arquivo()), "001", 2), QStringList());
    EXPECT_EQ(marcadas(), 2);
}

// Banks 237 and 341 go through the legacy component: the number is stored on
// the title, 237 counts its file (its number in the header) and 341 does not,
// and the company is written as a legal person ("02").
TEST_P(RemessaBoletosTest, RotaAntiga237Conta341NaoEEmpresaPessoaJuridica)
{
    struct Caso {
        const char* codigo;
        int ultarqDepois;
    };
    // Both codes start at 5. Bank 237 moves to 6 and writes 0000006 in its header; 341 stays at 5.
    const Caso casos[] = {{"237/09", 6}, {"341/109", 5}};
    const QDate dia(2024, 4, 10);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const QString codigo = QLatin1String(c.codigo);
        // The wallet is the part of the code after the slash, "09" or "109".
        banco(codigo, QStringLiteral("12345"), QStringLiteral("1234567"), codigo.mid(4), 5);
        const int a = parcela(QStringLiteral("000100"), 10, QStringLiteral("1"), 150.50, dia);
        parcela(QStringLiteral("000200"), 20, QStringLiteral("2"), 99.99, dia);
        TFrmUtilBoletos f;
        prepara(f, codigo);
        ASSERT_EQ(grava(f, -1), ui::mrOk) << ui_.texts().join('|').toStdString();
        const QByteArray feito = lerTudo(arquivo());
        EXPECT_EQ(verificador::problemas(feito, codigo.left(3).toLatin1(), 2), QStringList());
        EXPECT_EQ(ultarq(codigo, QStringLiteral("001")), c.ultarqDepois);
        EXPECT_EQ(marcadas(), 2);
        const QString nb = scalar(QStringLiteral("SELECT NROBANCO FROM MOVFIN WHERE NREG=?"), {a}).toString();
        EXPECT_FALSE(nb.isEmpty());
        // This route also rewrites the document on the title, filled with zeros to eight digits:
        // 1001 becomes 00001001.
        EXPECT_EQ(scalar(QStringLiteral("SELECT NDOCTO FROM MOVFIN WHERE NREG=?"), {a}).toString(), QStringLiteral("00001001"));
        const QList<QByteArray> r = verificador::registros(feito);
        if (codigo.startsWith(QLatin1String("237"))) {
            EXPECT_EQ(verificador::campo(r[0], 111, 117), QByteArray("0000006"));
        } else {
            EXPECT_EQ(verificador::campo(r[1], 2, 3), QByteArray("02"));
        }
    }
}

// Two workstations writing files of one code at once take two numbers.
TEST_P(RemessaBoletosTest, DuasEstacoesNuncaTomamOMesmoNumeroDeArquivo)
{
    // Sized beforehand so that each thread writes to its own element and needs no lock.
    std::vector<int> numeros(2, 0);
    // Each workstation has its own connection and takes its number inside its own transaction. If
    // both read 7 before either wrote, both would answer 8 and the counter would lose a file.
    const std::vector<std::string> erros = aoMesmoTempo(2, [&](db::Connection& c, int i) {
        db::Transaction t(c);
        numeros[size_t(i)] = NumeroArquivoRemessa(c, QStringLiteral("001/17"), QStringLiteral("001"), true);
        t.commit();
    });
    EXPECT_EQ(erros, std::vector<std::string>(2));
    EXPECT_NE(numeros[0], numeros[1]);
    // Starting from 7 the two take 8 and 9 in whichever order they run. The other branch's row
    // follows by two as well, from 3 to 5.
    EXPECT_EQ(std::max(numeros[0], numeros[1]), 9);
    EXPECT_EQ(ultarq(QStringLiteral("001/17"), QStringLiteral("002")), 5);
}

// Banks 104, 756, 399, 422 and 479 through their own writers: the file, the
// counter of the banks that count (its number in 104's, 756's and 422's files),
// the marks, and 104's numbers in the work list, from one press of "&Gravar".
TEST_P(RemessaBoletosTest, RemessasProprias104756399422479NumPasso)
{
    struct Caso {
        const char* codigo;
        const char* carteira;
        int ultarqDepois;
        int numeroDe, numeroAte; // where the header carries the file number (0: none)
    };
    // Each code starts at 7. Banks 104, 756 and 422 move to 8 and show that number in the header;
    // 399 and 479 leave the counter alone, so there is no position to read.
    const Caso casos[] = {{"104/14", "14", 8, 390, 394},
                          {"756/01", "01", 8, 101, 107},
                          {"399/01", "01", 7, 0, 0},
                          {"422/1", "1", 8, 392, 394},
                          {"479/1", "1", 7, 0, 0}};
    const QDate dia(2024, 4, 10);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const QString codigo = QLatin1String(c.codigo);
        banco(codigo, QStringLiteral("1234"), QStringLiteral("123456"), QLatin1String(c.carteira), 7);
        parcela(QStringLiteral("000100"), 10, QStringLiteral("1"), 150.50, dia, QStringLiteral("000427"));
        parcela(QStringLiteral("000200"), 20, QStringLiteral("2"), 99.99, dia);
        TFrmUtilBoletos f;
        prepara(f, codigo);
        ASSERT_EQ(grava(f, -1), ui::mrOk) << ui_.texts().join('|').toStdString();
        const QByteArray feito = lerTudo(arquivo());
        // From here to the end of the loop body this name hides the fixture's banco(), which has
        // to be called before it.
        const QByteArray banco = codigo.left(3).toLatin1();
        EXPECT_EQ(verificador::problemas(feito, banco, 2), QStringList());
        EXPECT_EQ(ultarq(codigo, QStringLiteral("001")), c.ultarqDepois);
        EXPECT_EQ(marcadas(), 2);
        const QList<QByteArray> r = verificador::registros(feito);
        // Header, two details and trailer; the rows are read by index below.
        ASSERT_EQ(r.size(), 4);
        if (c.numeroDe)
            EXPECT_EQ(verificador::campo(r[0], c.numeroDe, c.numeroAte).toInt(), 8);
        EXPECT_EQ(verificador::campo(r[0], 95, 100),
                  core::principal().fDataHoraServidor->pegaData().toString(QStringLiteral("ddMMyy")).toLatin1());
        DM->AxBol.first();
        if (banco == "104") {
            // The number shown for 104 is worked out from the settings and the document, so it
            // replaces the 000427 stored on the title. The other banks show the stored number.
            ConfigBoleto config;
            ASSERT_TRUE(ConfigBoleto::le(conn(), codigo, QStringLiteral("001"), &config));
            EntradaRemessa e;
            e.NDOCTO = QStringLiteral("1001");
            EXPECT_EQ(DM->AxBol[QStringLiteral("NROBANCO")].asString(), NumeroLista104(config, e));
        } else {
            EXPECT_EQ(DM->AxBol[QStringLiteral("NROBANCO")].asString(), QStringLiteral("000427"));
        }
        // Nothing stored on the titles: these banks number their own boletos or take the document.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NROBANCO IS NOT NULL AND NROBANCO<>'000427'")), 0);
    }
}

// A misfit setting, a document too long for 104's number, or 479's warnings
// answered "No": one message, no file, no counter change, no mark; "Yes" to the
// warnings writes the file with the addresses cut.
TEST_P(RemessaBoletosTest, RemessasPropriasRecusadasNaoDeixamNada)
{
    struct Caso {
        const char* nome;
        const char* codigo;
        const char* carteira;
        const char* ndocto; // replaces the first title's document when set
        const char* endereco; // the customers' street when set
        QString mensagem;
    };
    // The wallet must match its field exactly: two characters are refused for 422's single
    // position, and one character for 104's two. The street of the last case has 42 characters,
    // over 479's limit of 37. Its warning is worded without "caracteres", unlike bank 001's. That
    // case must stay last, because the run after the loop uses the titles, settings and streets it
    // leaves behind.
    const Caso casos[] = {
        {"422 with a two-character wallet", "422/1", "12", nullptr, nullptr,
         u8("O valor \"12\" do campo Carteira (posições 108 a 108) do título 1001 deve ter 1 caracteres.")},
        {"104 with a one-character wallet", "104/1", "1", nullptr, nullptr,
         u8("O valor \"1\" do campo Carteira (posições 57 a 58) do título 1001 deve ter 2 caracteres.")},
        {"104 with a ten-digit document", "104/14", "14", "1234567890", nullptr,
         u8("O documento 1234567890 não cabe no número do banco de 10 posições.")},
        {"479 with long addresses, answered No", "479/1", "1", nullptr, "Rua das Laranjeiras do Alto da Boa Vista 1",
         u8("O cliente 000100 José da Conceição\rtem endereço maior que 37. Corrija antes de gravar o arquivo\r\r"
            "O cliente 000200 Ana Lima\rtem endereço maior que 37. Corrija antes de gravar o arquivo\r\r"
            "Gravar o arquivo com os endereços cortados?")},
    };
    const QDate dia(2024, 4, 10);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString codigo = QLatin1String(c.codigo);
        exec(QStringLiteral("DELETE FROM MOVFIN"));
        exec(QStringLiteral("DELETE FROM CONFIGBOL WHERE CODIGO=?"), {codigo});
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, AGENCIA, CONTA, CONVENIO, CARTEIRA, ULTARQ) "
                            "VALUES (?, '001', '1234', '123456', '123456', ?, 7)"),
             {codigo, QLatin1String(c.carteira)});
        if (c.endereco)
            exec(QStringLiteral("UPDATE CLIFORN SET ENDERECO=?"), {QLatin1String(c.endereco)});
        const int a = parcela(QStringLiteral("000100"), 10, QStringLiteral("1"), 150.50, dia);
        parcela(QStringLiteral("000200"), 20, QStringLiteral("2"), 99.99, dia);
        // Changed before prepara(), as the list takes the document from the title when it is
        // loaded.
        if (c.ndocto)
            exec(QStringLiteral("UPDATE MOVFIN SET NDOCTO=? WHERE NREG=?"), {QLatin1String(c.ndocto), a});
        TFrmUtilBoletos f;
        prepara(f, codigo);
        ui_.clearMessages();
        if (c.endereco)
            ui_.answer(ui::No);
        EXPECT_EQ(grava(f, -1), ui::mrCancel);
        EXPECT_EQ(ui_.texts(), QStringList{c.mensagem});
        EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(ultarq(codigo, QStringLiteral("001")), 7);
        EXPECT_EQ(marcadas(), 0);
        EXPECT_TRUE(f.BtnOK->isEnabled());
    }
    // Repeats the last case with the other answer. Nothing was marked or counted by the "No", so
    // the same two titles can be written now.
    TFrmUtilBoletos f;
    prepara(f, QStringLiteral("479/1"));
    ui_.answer(ui::Yes);
    ASSERT_EQ(grava(f, -1), ui::mrOk);
    const QList<QByteArray> r = verificador::registros(lerTudo(arquivo()));
    ASSERT_EQ(r.size(), 4);
    // 479's address field is also 37 characters wide, so the end of the street and the house
    // number are cut off.
    EXPECT_EQ(verificador::campo(r[1], 275, 311), QByteArray("RUA DAS LARANJEIRAS DO ALTO DA BOA VI"));
    EXPECT_EQ(marcadas(), 2);
}

// Runs each test of the fixture once for each database engine.
NVX_INSTANTIATE_DB_TEST(RemessaBoletosTest);

} // namespace
