// The period's boleto issue screen driven offscreen on both engines: the search
// criteria, typed groups, print, record only and reprint with the numbers and groups
// stored before anything is printed, the bank-printed settings, a failing group
// leaving everything as before, the e-mail list run against the SMTP stand-in with
// each customer's own PDF, and the boleto report read back.
#include "boleto/component/tnvboleto.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"
#include "receivables/emissaoperiodo.h"
#include "receivables/gruposboleto.h"
#include "receivables/numerobanco.h"
#include "receivables/registroreceivables.h"
#include "receivables/tfrmbol.h"
#include "receivables/tfrmemailbol.h"
#include "receivables/tfrmrelbol.h"
#include "receivables/tests/pastaprograma.h"
#include "receivables/utilboletos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/forms/gruporadio.h"

using nvx::u8;
using nvx::receivables::TFrmBol;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;
namespace ui = nvx::ui;
using core::DM;

namespace {

// The fixture for the issue screen. It works in a temporary program folder, pasta_, and through
// the global data module DM, whose lists Bol (step 1), AxBol (step 2) and MalaDir (e-mails) are
// shared by screen and test. Tests drive the widgets, then compare those lists and the tables, so
// a cursor or filter left behind on DM is visible to whatever reads it next.
class EmissaoBoletosTest : public nvx::receivables::testes::TestePastaPrograma {
protected:
    void SetUp() override
    {
        TestePastaPrograma::SetUp();
        QDir(pasta_.path()).mkpath(QStringLiteral("boletos/logos"));
        // Exactly one company row, so the issuer's data, such as the name in the e-mail subject,
        // is known.
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, CGC, ENDERECO, NUM, BAIRRO, CEP, CIDADE, ESTADO) "
                            "VALUES ('001', 'LIVRARIA NORTE', 'LIVRARIA NORTE LTDA', '11222333000181', 'RUA A', '10', "
                            "'CENTRO', '20000000', 'RIO DE JANEIRO', 'RJ')"));
        exec(QStringLiteral("DELETE FROM BASE"));
        exec(QStringLiteral("INSERT INTO BASE (CODIGO, CARNE) VALUES ('3001', ?)"), {false});
        // The company and base data sets may already be open with the rows just deleted, so they
        // are read again.
        recarrega();
        // Three settings for three behaviours: 237/09 is printed here and has SEQ 40, so the next
        // number drawn is 41; 341/09 has TIPOIMP 'B', printed by the bank; 033/01 has an empty
        // account and must be refused.
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CARTEIRA, CONVENIO, LOCALPG, "
                            "DIASPROT, MULTA, JUROS, TDIAS, SEQ, TIPOIMP) VALUES "
                            "('237/09', '001', 'BRADESCO', '12340', '0012345', '09', '1234567', 'PAGAVEL EM QUALQUER BANCO', "
                            "5, 2, 0.033, 'C', 40, 'L'), "
                            "('341/09', '001', 'ITAU', '4567', '123450', '109', '', 'PAGAVEL EM QUALQUER BANCO', 0, 0, 0, "
                            "'C', 0, 'B'), "
                            "('033/01', '001', 'SEM CONTA', '1234', '', '01', '1234567', '', 0, 0, 0, 'C', 0, 'L')"));
        // Maria has a separate address for boletos, the other two only the main one. The e-mail
        // test relies on this difference.
        cliente("100001", "MARIA DA SILVA", "F", "11144477735", "maria@ex.com", "boletos.maria@ex.com");
        cliente("100002", "JOSE SOUZA", "F", "52998224725", "jose@ex.com", "");
        cliente("100003", "EDITORA SUL", "J", "11444777000161", "sul@ex.com", "");
    }
    void TearDown() override
    {
        // The screen registrations are global, so they are dropped before the base class takes
        // down its own state.
        core::limpaTelas();
        TestePastaPrograma::TearDown();
    }
    void recarrega()
    {
        // The two members have different types; the casts to their common base let one loop handle
        // both.
        for (nvx::db::DataSet* q : {static_cast<nvx::db::DataSet*>(&DM->Empr), static_cast<nvx::db::DataSet*>(&DM->Base)}) {
            q->close();
            q->open();
        }
    }
    // Inserts an active customer. The name also serves as RAZSOCIAL, so it makes no difference
    // which of the two a screen shows.
    void cliente(const char* codigo, const char* nome, const char* fj, const char* cgc, const char* email,
                 const char* emailbol)
    {
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, ENDERECO, NUM, BAIRRO, CIDADE, "
                            "ESTADO, CEP, ATIVO, EMAIL, EMAILBOL) VALUES (?, 'C', ?, ?, ?, ?, 'RUA A', '10', 'CENTRO', "
                            "'SAO PAULO', 'SP', '01001000', 'S', ?, ?)"),
             {u8(codigo), u8(nome), u8(nome), u8(fj), u8(cgc), u8(email), u8(emailbol)});
    }
    // Inserts one open "BR" instalment of branch 001 and returns its NREG. Due date and payment
    // date are equal, as are the two values. An invoice number of 0 stores NULL in both NF and
    // SERIE, which makes an instalment without invoice.
    qint64 parcela(const char* cliente, int nped, int nf, const char* compl_, double valor, const char* vencto,
                   const char* lcto = "2024-06-10", const char* extra = "")
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, SERIE, COMPL, FPG, BAIXA, DC, VLVENCTO, "
                            "VLPGTO, DTVENCTO, DTPGTO, DTLCTO, DESCRICAO, REM, RET, VENDEDOR) VALUES ('C', ?, '001', ?, ?, ?, "
                            "?, 'BR', 'N', 'C', ?, ?, ?, ?, ?, 'VENDA', 0, 0, 'V1')"),
             {u8(cliente), nped, nf > 0 ? QVariant(nf) : QVariant(), nf > 0 ? QVariant(QStringLiteral("1")) : QVariant(),
              u8(compl_), valor, valor, u8(vencto), u8(vencto), u8(lcto)});
        // The highest NREG is the row just inserted as long as nobody else inserts meanwhile, so
        // this helper must not be called while other connections are writing.
        const qint64 nreg = scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
        // The extra text is a piece of SQL applied after the insert, so it can also override
        // columns the insert fixes, such as FILIAL, BAIXA or FPG.
        if (*extra)
            exec(QStringLiteral("UPDATE MOVFIN SET %1 WHERE NREG=?").arg(u8(extra)), {nreg});
        return nreg;
    }
    // The screen shown, its period set.
    static void periodo(TFrmBol& f, const char* inicio = "01/06/2024", const char* fim = "30/06/2024")
    {
        drv::setText(f, QStringLiteral("EdtInicio"), u8(inicio));
        drv::setText(f, QStringLiteral("EdtFim"), u8(fim));
    }
    // "NPED/COMPL:GRUPO" of every row of step 1.
    static QStringList listados()
    {
        // Walks the shared list the screen itself uses and puts the cursor back on the first row.
        // An inactive list gives an empty result, not an error.
        QStringList l;
        if (!DM->Bol.active())
            return l;
        for (DM->Bol.first(); !DM->Bol.eof(); DM->Bol.next())
            l << DM->Bol[QStringLiteral("NPED")].asString() + QLatin1Char('/') + DM->Bol[QStringLiteral("COMPL")].asString().trimmed()
                     + QLatin1Char(':') + DM->Bol[QStringLiteral("GRUPO")].asString();
        DM->Bol.first();
        return l;
    }
    // Picks the settings by code, which is the first value of the list stored with each entry. A
    // code that is not offered leaves the choice as it was, so a misspelt one shows up only in the
    // checks that follow.
    static void escolheBanco(TFrmBol& f, const QString& codigo)
    {
        for (int i = 0; i < f.DBSetBol->count(); ++i)
            if (f.DBSetBol->itemData(i).toList().value(0).toString() == codigo)
                f.DBSetBol->setCurrentIndex(i);
    }
    // Search, step 2, the bank chosen and every boleto marked.
    static void passo2(TFrmBol& f, const QString& banco)
    {
        // The order matters: the search fills step 1, the group button builds the list of step 2
        // from it, and only then are there boletos to mark.
        drv::click(f, QStringLiteral("BtnFiltrar"));
        drv::click(f, QStringLiteral("BtnGrupo"));
        escolheBanco(f, banco);
        drv::click(f, QStringLiteral("BtnMTodos"));
    }
    QString movfin(const char* coluna, qint64 nreg)
    {
        // Reads one column of one row as trimmed text, so padding from fixed-width columns does
        // not count and a column without value can be tested with isEmpty().
        return scalar(QStringLiteral("SELECT %1 FROM MOVFIN WHERE NREG=?").arg(u8(coluna)), {nreg}).toString().trimmed();
    }
    // A text picture of the columns and tables an issue changes, for comparison before and after a
    // run that must leave no trace. The fixed ordering keeps two pictures of the same data
    // identical. ULTARQ and REM_BANCO are not in it, so the remittance test checks them
    // separately.
    QString tabelas()
    {
        QString s;
        for (const char* sql : {"select nreg, baixa, grupo, ndocto, nrobanco, banco, conta, vlpgto from movfin order by nreg",
                                "select grupo, nreg from agrfin order by grupo, nreg", "select codigo, seq from configbol order by codigo"}) {
            nvx::db::Query q(&conn());
            q.setSql(u8(sql));
            for (q.open(); !q.eof(); q.next()) {
                for (int i = 0; i < q.fieldCount(); ++i)
                    s += q.field(i).asString().trimmed() + QLatin1Char('|');
                s += QLatin1Char('\n');
            }
        }
        return s;
    }
    QStringList pdfs() const
    {
        // Both spellings of the extension are listed, so a PDF is found whichever one was used.
        return QDir(pasta_.path() + QStringLiteral("/boletos")).entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")});
    }

};

// Every criterion of step 1 narrows the list, its values bound; instalments of one
// customer due on one day share a group.
TEST_P(EmissaoBoletosTest, CriteriosDaBusca)
{
    // Each row differs from a plain open instalment in one respect. Orders 507 to 510, that is
    // another branch, already grouped, settled and another payment form, appear in none of the
    // cases below.
    parcela("100001", 501, 1234, "1", 100, "2024-07-10");
    parcela("100001", 501, 1234, "2", 100, "2024-07-10");
    parcela("100002", 502, 1300, "1", 50, "2024-07-20");
    parcela("100003", 503, 1301, "1", 70, "2024-06-15");
    parcela("100001", 504, 0, "1", 30, "2024-07-10");                            // no invoice
    parcela("100002", 505, 1302, "1", 40, "2024-06-20", "2024-05-02");          // launched before the period
    // It already has a document and a bank number, so it is left out of a normal search and is the
    // one row found by a reprint.
    parcela("100002", 506, 1303, "1", 40, "2024-07-02", "2024-06-11", "NDOCTO='1303011', NROBANCO='000000000411'");
    parcela("100002", 507, 1304, "1", 40, "2024-07-02", "2024-06-11", "FILIAL='002'");
    parcela("100002", 508, 1305, "1", 40, "2024-07-02", "2024-06-11", "GRUPO=9");
    parcela("100002", 509, 1306, "1", 40, "2024-07-02", "2024-06-11", "BAIXA='S'");
    parcela("100002", 510, 1307, "1", 40, "2024-07-02", "2024-06-11", "FPG='CH'");
    struct Caso {
        const char* nome;
        int tipoData, pessoa;
        bool todos, reimpr;
        const char *inicio, *fim;
        QStringList linhas;
    };
    const Caso casos[] = {
        {"emissão", 0, 0, false, false, "01/06/2024", "30/06/2024", {"503/1:1", "502/1:2", "501/1:3", "501/2:3"}},
        {"física", 0, 1, false, false, "01/06/2024", "30/06/2024", {"502/1:1", "501/1:2", "501/2:2"}},
        {"jurídica", 0, 2, false, false, "01/06/2024", "30/06/2024", {"503/1:1"}},
        {"todos", 0, 0, true, false, "01/06/2024", "30/06/2024", {"503/1:1", "502/1:2", "501/1:3", "501/2:3", "504/1:3"}},
        {"reimpressão", 0, 0, false, true, "01/06/2024", "30/06/2024", {"506/1:1"}},
        {"vencimento", 1, 0, false, false, "01/06/2024", "30/06/2024", {"503/1:1", "505/1:2"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ScopedUi ui;
        // A new screen for each case, so no choice made for one remains set for the next.
        TFrmBol f;
        f.show();
        periodo(f, c.inicio, c.fim);
        f.TipoData->setCurrentIndex(c.tipoData);
        f.Pessoa->setCurrentIndex(c.pessoa);
        f.MostraTodos->setChecked(c.todos);
        f.Reimpr->setChecked(c.reimpr);
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
        // Both lists are sorted, so the order of the rows is not tested here. The group number is
        // part of each text and still has to match.
        QStringList achados = listados(), esperados = c.linhas;
        achados.sort();
        esperados.sort();
        EXPECT_EQ(achados, esperados);
        EXPECT_TRUE(f.BtnGrupo->isEnabled());
    }
    // Nothing in the period, and a date that is none.
    ScopedUi ui;
    TFrmBol f;
    f.show();
    EXPECT_EQ(f.LblProcesso->text(), u8("Etapa 1 -  Agrupar Boletos"));
    // A search without rows must also lock the way to step 2, which the cases above found open.
    periodo(f, "01/01/2020", "31/01/2020");
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(ui.lastText(), u8("Não existem boletos sem impressão/remessa neste período"));
    EXPECT_FALSE(f.BtnGrupo->isEnabled());
    // 31 February has the right shape but is no date, so the refusal must come from checking the
    // calendar, not the format.
    periodo(f, "31/02/2024", "30/06/2024");
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(ui.lastText(), u8("Data inválida"));
}

// A group of two instalments printed: the numbers, the group and its new row are
// stored before the print; the print failing afterwards keeps them.
TEST_P(EmissaoBoletosTest, GrupoDeDuasParcelasImpresso)
{
    // Same customer and due date, so both form one boleto of 100 + 50,50 = 150,50. The cents show
    // that the sum is not rounded to whole units.
    const qint64 a = parcela("100001", 501, 1234, "1", 100, "2024-07-10");
    const qint64 b = parcela("100001", 501, 1234, "2", 50.5, "2024-07-10");
    ScopedUi ui;
    TFrmBol f;
    f.show();
    periodo(f);
    passo2(f, QStringLiteral("237/09"));
    EXPECT_EQ(f.LblProcesso->text(), QStringLiteral("Etapa 2 - Imprimir/Remessa/Gravar Boletos"));
    EXPECT_EQ(f.LblSetBol->text(), QStringLiteral("BRADESCO"));
    EXPECT_EQ(f.Conta->text(), QStringLiteral("Conta: 0012345"));
    // The text comes from the settings: DIASPROT is 5 for this bank.
    EXPECT_EQ(f.Memo1->toPlainText(), u8("SUJEITO A PROTESTO APÓS 5 DIAS DO VENCIMENTO."));
    // One boleto is counted, although it stands for two instalments.
    EXPECT_EQ(f.Qtde->text(), QStringLiteral("1"));
    EXPECT_EQ(f.Valor->text(), QStringLiteral("150,50"));
    drv::click(f, QStringLiteral("BtnImp"));
    // The copies in AGRFIN keep the state 'N' the instalments had, while the instalments
    // themselves go to 'E' in MOVFIN. That keeps the debt from being counted twice beside the new
    // row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN WHERE GRUPO=2 AND NREG IN (?, ?) AND BAIXA='N'"), {a, b}), 2);
    EXPECT_EQ(movfin("BAIXA", a), QStringLiteral("E"));
    EXPECT_EQ(movfin("BAIXA", b), QStringLiteral("E"));
    const qint64 novo = scalar(QStringLiteral("SELECT NREG FROM MOVFIN WHERE GRUPO=2")).toLongLong();
    // An NREG above both instalments shows that the group got a row of its own and did not reuse
    // one of them.
    ASSERT_GT(novo, b);
    EXPECT_EQ(movfin("BAIXA", novo), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VLPGTO FROM MOVFIN WHERE NREG=?"), {novo}).toDouble(), 150.5);
    // Invoice 1234 followed by the two-digit instalment 01.
    EXPECT_EQ(movfin("NDOCTO", novo), QStringLiteral("123401"));
    // The settings stood at 40, so number 41 is drawn. Only the first eleven characters are
    // compared, which leaves out what follows the number.
    EXPECT_EQ(movfin("NROBANCO", novo).left(11), QStringLiteral("00000000041"));
    EXPECT_EQ(movfin("BANCO", novo), QStringLiteral("237/09"));
    EXPECT_EQ(movfin("CONTA", novo), QStringLiteral("0012345"));
    EXPECT_EQ(movfin("NPED", novo), QStringLiteral("501"));
    EXPECT_EQ(movfin("VENDEDOR", novo), QStringLiteral("V1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEQ FROM CONFIGBOL WHERE CODIGO='237/09'")).toInt(), 41);
    // The work list shows the number stored, and the screen has closed.
    EXPECT_EQ(DM->AxBol[QStringLiteral("NROBANCO")].asString().trimmed(), movfin("NROBANCO", novo));
    // The list is checked first, then the closing result. The marked count is back at 0, so the
    // boletos just issued are not still waiting on the screen.
    EXPECT_EQ(f.modalResult(), ui::mrOk);
    EXPECT_EQ(f.Qtde->text(), QStringLiteral("0"));
}

// A single instalment recorded with the number typed into "Nr Docto", after the
// question; the refusals of a bank not chosen and of settings without account.
TEST_P(EmissaoBoletosTest, ParcelaGravadaComNumeroDigitado)
{
    const qint64 a = parcela("100002", 502, 1300, "1", 50, "2024-07-20");
    ScopedUi ui;
    TFrmBol f;
    f.show();
    periodo(f);
    drv::click(f, QStringLiteral("BtnFiltrar"));
    drv::click(f, QStringLiteral("BtnGrupo"));
    // Types a document number into the step 2 list the way the grid would: position, edit, assign,
    // post.
    DM->AxBol.first();
    DM->AxBol.edit();
    DM->AxBol[QStringLiteral("NDOCTO")] = QStringLiteral("A-77");
    DM->AxBol.post();
    // Calls the double-click handler directly, which marks the current row; here one boleto is
    // marked without the "mark all" button.
    f.DBGrid2DblClick();
    // Answers are queued before the click, because the question is asked while the click is being
    // handled.
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnGravar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione o Banco/Carteira antes de continuar"));
    // These settings exist but have an empty account, so choosing a bank is not enough to go on.
    escolheBanco(f, QStringLiteral("033/01"));
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnGravar"));
    EXPECT_EQ(ui.lastText(), u8("Entre em Utilitários / Setup de Boletos\re inclua a conta para este banco."));
    EXPECT_TRUE(movfin("NDOCTO", a).isEmpty());
    escolheBanco(f, QStringLiteral("237/09"));
    // With valid settings the question is the last barrier, and answering no must leave the row
    // untouched.
    ui.answer(ui::No);
    drv::click(f, QStringLiteral("BtnGravar"));
    EXPECT_TRUE(movfin("NDOCTO", a).isEmpty());
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnGravar"));
    // The typed number wins over the one that would be derived from the invoice, which for NF 1300
    // and instalment 1 would be 130001.
    EXPECT_EQ(movfin("NDOCTO", a), QStringLiteral("A-77")) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(movfin("BANCO", a), QStringLiteral("237/09"));
    EXPECT_EQ(movfin("CONTA", a), QStringLiteral("0012345"));
    // A single instalment keeps its own row and stays open. Only grouped instalments are withdrawn
    // with 'E'.
    EXPECT_EQ(movfin("BAIXA", a), QStringLiteral("N"));
    EXPECT_EQ(f.modalResult(), ui::mrOk);
}

// Settings whose boletos the bank prints refuse print and e-mail, and open the
// remittance dialog.
TEST_P(EmissaoBoletosTest, BancoImprimeRecusaImpressaoEEmailMasNaoARemessa)
{
    parcela("100002", 502, 1300, "1", 50, "2024-07-20");
    ScopedUi ui;
    TFrmBol f;
    f.show();
    periodo(f);
    // 341/09 has TIPOIMP 'B', which is what both refusals below depend on.
    passo2(f, QStringLiteral("341/09"));
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(ui.lastText(), u8("Os boletos serão impressos pelo banco. Utilize o botão Remessa."));
    drv::click(f, QStringLiteral("BtnEmail"));
    EXPECT_EQ(ui.lastText(), u8("Os boletos serão impressos/enviados pelo banco. Utilize o botão Remessa."));
    // A refusal must come before the numbers are drawn and stored, so neither column may be filled
    // in any row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NROBANCO IS NOT NULL OR NDOCTO IS NOT NULL")), 0);
    QString dialogo, banco;
    // The handler is registered before the click that opens the dialog, because the click does not
    // return until the dialog has closed. What it sees is copied out and checked afterwards.
    ui.onModal([&](QDialog& d) {
        dialogo = d.windowTitle();
        banco = drv::text(d, QStringLiteral("LblBanco"));
        return int(ui::mrCancel);
    });
    drv::click(f, QStringLiteral("BtnExp"));
    EXPECT_EQ(dialogo, u8("Boleto Bancário - Remessa"));
    EXPECT_EQ(banco, QStringLiteral("Banco: 341/09 ITAU"));
    // Cancelling must not leave a filter on the shared list, or the screen would go on with part
    // of its rows hidden.
    EXPECT_FALSE(DM->AxBol.filtered());
}

// A reprint keeps the number the customer holds: nothing is drawn.
TEST_P(EmissaoBoletosTest, ReimpressaoMantemONumero)
{
    // The instalment starts out as already issued, with a number, 335, unlike anything the counter
    // at 40 could draw.
    const qint64 a = parcela("100002", 506, 1303, "1", 40, "2024-07-02", "2024-06-11",
                             "NDOCTO='130301', NROBANCO='000000000335', BANCO='237/09'");
    ScopedUi ui;
    TFrmBol f;
    f.show();
    periodo(f);
    // Set before the search, because it decides which instalments are listed.
    f.Reimpr->setChecked(true);
    passo2(f, QStringLiteral("237/09"));
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(movfin("NROBANCO", a), QStringLiteral("000000000335"));
    // The counter staying at 40 shows that no number was drawn and thrown away.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEQ FROM CONFIGBOL WHERE CODIGO='237/09'")).toInt(), 40);
    EXPECT_EQ(movfin("NDOCTO", a), QStringLiteral("130301"));
    EXPECT_EQ(f.modalResult(), ui::mrOk);
}

// A group number typed in step 1 that joins two customers is refused before step 2.
TEST_P(EmissaoBoletosTest, GrupoDigitadoDeDoisClientesRecusado)
{
    parcela("100001", 501, 1234, "1", 100, "2024-07-10");
    parcela("100002", 502, 1300, "1", 50, "2024-07-20");
    ScopedUi ui;
    TFrmBol f;
    f.show();
    periodo(f);
    drv::click(f, QStringLiteral("BtnFiltrar"));
    // The row order is asserted because the next step goes to the last row and takes it to be
    // Maria's.
    ASSERT_EQ(listados(), (QStringList{"502/1:1", "501/1:2"}));
    DM->Bol.last();
    DM->Bol.edit();
    // Maria's group 2 becomes 1, the number José already has, as a user could type it into the
    // grid.
    DM->Bol[QStringLiteral("GRUPO")] = 1;
    DM->Bol.post();
    drv::click(f, QStringLiteral("BtnGrupo"));
    EXPECT_EQ(ui.lastText(), u8("O grupo 1 reúne boletos de clientes diferentes."));
    // The screen stays on the page of step 1, where the number can be corrected.
    EXPECT_EQ(f.PageControl1->currentWidget(), f.Grupo);
}

// The third of five groups failing to be recorded leaves every table as it was and
// makes no PDF.
TEST_P(EmissaoBoletosTest, FalhaNoTerceiroGrupoNadaGrava)
{
    // Five orders, 600 to 604, of two instalments each. The due dates run from the 10th to the
    // 14th because instalments of one customer due on one day would fall into a single group.
    for (int i = 0; i < 5; ++i) {
        const QString vencto = QStringLiteral("2024-07-%1").arg(10 + i);
        for (const char* p : {"1", "2"})
            parcela("100001", 600 + i, 2000 + i, p, 10, vencto.toLatin1().constData());
    }
    // The trigger rejects order 602, the third group, after two others have been handled.
    // PostgreSQL needs a separate function for it, while SQLite takes the body inline.
    if (isPostgres()) {
        exec(QStringLiteral("create or replace function falha() returns trigger as $$ begin if new.nped = 602 then raise "
                            "exception 'falha injetada'; end if; return new; end $$ language plpgsql"));
        exec(QStringLiteral("create trigger falha_agrfin before insert on agrfin for each row execute function falha()"));
    } else {
        exec(QStringLiteral("create trigger falha_agrfin before insert on agrfin when new.nped = 602 begin "
                            "select raise(abort, 'falha injetada'); end"));
    }
    // Taken after the inserts and the trigger, so any later difference comes from the screen.
    const QString antes = tabelas();
    ScopedUi ui;
    TFrmBol f;
    f.show();
    periodo(f);
    passo2(f, QStringLiteral("237/09"));
    // If fewer than five boletos were marked, the failing one might not be among them and the test
    // would prove nothing.
    ASSERT_EQ(f.vQtde, 5);
    // The e-mail button is used because this path makes PDFs as well, so both the tables and the
    // folder can be checked.
    drv::click(f, QStringLiteral("BtnEmail"));
    EXPECT_FALSE(ui.lastText().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tabelas(), antes);
    EXPECT_TRUE(pdfs().isEmpty());
    // The screen must remain open after the failure, so the user can try again.
    EXPECT_EQ(f.modalResult(), ui::mrNone);
    // The list shows nothing the database does not hold.
    for (DM->AxBol.first(); !DM->AxBol.eof(); DM->AxBol.next())
        EXPECT_TRUE(DM->AxBol[QStringLiteral("NROBANCO")].asString().trimmed().isEmpty());
}

// The report of the marked boletos, read back from its PDF.
TEST_P(EmissaoBoletosTest, RelatorioDosBoletosMarcados)
{
    parcela("100001", 501, 1234, "1", 100, "2024-07-10");
    parcela("100001", 501, 1234, "2", 50.5, "2024-07-10");
    parcela("100002", 502, 1300, "1", 1234.5, "2024-07-20");
    ScopedUi ui;
    TFrmBol f;
    f.show();
    periodo(f);
    passo2(f, QStringLiteral("237/09"));
    QString titulo;
    // The preview is only identified and closed. Its contents are checked below on a report built
    // directly and exported to PDF.
    ui.onModal([&](QDialog& d) {
        titulo = d.objectName();
        return int(ui::mrCancel);
    });
    drv::click(f, QStringLiteral("BtnRel"));
    EXPECT_EQ(titulo, QStringLiteral("FrmPreview"));
    // Marked boletos have TIPO 'S'. The filter is set by hand because the report prints the rows
    // its data set shows.
    DM->AxBol.setFilter(QStringLiteral("TIPO = 'S'"));
    DM->AxBol.setFiltered(true);
    nvx::receivables::TFrmRelBol r(DM->AxBol);
    r.QR.title = f.windowTitle();
    r.tit = QStringLiteral("Boletos: 01/06/2024 a 30/06/2024 - BRADESCO");
    const QString pdf = pasta_.filePath(QStringLiteral("rel.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    // The layout option keeps the columns of a row on one line, and simplified() reduces the runs
    // of spaces between them to one, so a row can be searched as plain text.
    const QString t = nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                          .simplified();
    // Three instalments make two boletos, so the total shows a quantity of 2 and 1.234,50 + 150,50
    // = 1.385,00.
    for (const QString& trecho : {u8("Relatório de Boletos"), QStringLiteral("Boletos: 01/06/2024 a 30/06/2024 - BRADESCO"),
                                  u8("# Cliente Descrição Nr Docto Boleto Vencto Valor"),
                                  QStringLiteral("JOSE SOUZA NF 1300 130001 20/07/2024 1.234,50"),
                                  QStringLiteral("2 MARIA DA SILVA NF 1234 1234 123401 10/07/2024 150,50"),
                                  u8("Total do período: Qtde: 2 Valor: 1.385,00")})
        EXPECT_TRUE(t.contains(trecho)) << trecho.toStdString() << "\n" << t.toStdString();
    // The list belongs to the shared data module, so the filter is taken off again.
    DM->AxBol.setFiltered(false);
}

// The e-mail run for real against the SMTP stand-in: each customer's own PDF, two
// customers of one name kept apart, the boleto address else the main one, a refused
// recipient and a customer without address marked "R" while the run goes on.
TEST_P(EmissaoBoletosTest, EmailsPorClienteComSeuPdf)
{
    // The same name as 100001 with another code and address: anything keyed by name would mix up
    // the two customers or overwrite a PDF.
    cliente("100004", "MARIA DA SILVA", "F", "39053344705", "outra.maria@ex.com", "");
    cliente("100005", "ANA SEM EMAIL", "F", "15350946056", "", "");
    // This address takes the place of the main one and is the recipient the server turns down.
    exec(QStringLiteral("UPDATE CLIFORN SET EMAILBOL='recusado@ex.com' WHERE CODIGO='100003'"));
    parcela("100001", 501, 1234, "1", 100, "2024-07-10");
    parcela("100004", 502, 1300, "1", 50, "2024-07-20");
    parcela("100002", 503, 1301, "1", 70, "2024-07-15");
    parcela("100003", 504, 1302, "1", 80, "2024-07-15");
    parcela("100005", 505, 1303, "1", 90, "2024-07-15");

    // Clears the installation settings in its destructor. The assertions below leave the function
    // early when they fail, and a plain call at the end would then be skipped, leaving the
    // settings to later tests.
    struct RedeDeTeste {
        explicit RedeDeTeste(const QString& pasta) { nvx::testing::ServidorLocal::preparaRede(pasta); }
        ~RedeDeTeste() { nvx::installSettings().clear(); }
    } rede(pasta_.path());
    const QString senha = QStringLiteral("Smtp#Boletos-7");
    QTemporaryDir caixa;
    nvx::testing::ServidorLocal servidor;
    // The server has to be running before the company row is written, because the port stored
    // there is asked from it.
    ASSERT_TRUE(servidor.inicia({QStringLiteral("smtp"), QStringLiteral("implicit"), nvx::testing::ServidorLocal::certificados(),
                                 caixa.path(), QStringLiteral("loja@norte.com.br"), senha, QStringLiteral("server")}))
        << servidor.erros().toStdString();
    // The password goes into the table in protected form, while the server gets the plain one; the
    // login can succeed only if the program turns it back.
    exec(QStringLiteral("UPDATE EMPRESA SET EMAIL='loja@norte.com.br', SERVIDOR='127.0.0.1', USERID='loja@norte.com.br', "
                        "SENHA=?, PORTASMTP=?, SSL=?"),
         {nvx::Segredo::protege(senha), servidor.porta(), true});
    // Without this the screen would still see the company row without mail settings.
    recarrega();

    ScopedUi ui;
    TFrmBol f;
    f.show();
    periodo(f);
    passo2(f, QStringLiteral("237/09"));
    QStringList linhas;
    QString total;
    // The whole run happens inside the handler, while the dialog is open. The totals are read
    // before the sending starts and the list after it, since the marks are set by the run.
    ui.onModal([&](QDialog& d) {
        // A cast to a reference throws if another dialog opens here, so the test cannot go on with
        // the wrong window.
        auto& lista = dynamic_cast<nvx::receivables::TFrmEmailBol&>(d);
        total = lista.Total->text() + QLatin1Char('|') + lista.QtEnv->text();
        drv::click(d, QStringLiteral("BtnImp"));
        for (DM->MalaDir.first(); !DM->MalaDir.eof(); DM->MalaDir.next())
            linhas << DM->MalaDir[QStringLiteral("CODIGO")].asString() + QLatin1Char(' ')
                          + DM->MalaDir[QStringLiteral("ASSIN")].asString() + QLatin1Char(' ')
                          + DM->MalaDir[QStringLiteral("ENDERECO")].asString() + QLatin1Char(' ')
                          + DM->MalaDir[QStringLiteral("NPED")].asString() + QLatin1Char(' ')
                          + DM->MalaDir[QStringLiteral("NF")].asString();
        return int(ui::mrCancel);
    });
    drv::click(f, QStringLiteral("BtnEmail"));
    EXPECT_EQ(total, QStringLiteral("Total Boletos: 5  Emails: 5|Enviar: 5"));
    // The texts are in list order, by customer name: ANA, EDITORA, JOSE, then the two MARIAs. The
    // file name begins with the customer code, which keeps those two apart. The last value is read
    // from the NF column, which holds the mark; the double space in the first text is the empty
    // address.
    EXPECT_EQ(linhas, (QStringList{"100005  100005_ANA_SEM_EMAIL.pdf 1 R", "100003 recusado@ex.com 100003_EDITORA_SUL.pdf 1 R",
                                   "100002 jose@ex.com 100002_JOSE_SOUZA.pdf 1 E",
                                   "100001 boletos.maria@ex.com 100001_MARIA_DA_SILVA.pdf 1 E",
                                   "100004 outra.maria@ex.com 100004_MARIA_DA_SILVA.pdf 1 E"}));
    // Three sent and two not sent add up to the five that were to go.
    EXPECT_EQ(ui.lastText(), u8("Emails Enviados: 3  Não Enviados: 2"));
    // Each message carries its own customer's PDF only, read back.
    // The instructions name the customer whose boletos they are.
    QMap<QString, QString> documentoPara{{"boletos.maria@ex.com", "Cliente: 100001"}, {"outra.maria@ex.com", "Cliente: 100004"},
                                        {"jose@ex.com", "Cliente: 100002"}};
    const QStringList recebidas = QDir(caixa.path()).entryList({QStringLiteral("*.eml")});
    // Neither the refused recipient nor the customer without address may have produced a message.
    ASSERT_EQ(recebidas.size(), 3);
    for (const QString& eml : recebidas) {
        QProcess leitor;
        // The server's own script takes the message apart and returns JSON, so the test does not
        // have to decode MIME.
        leitor.start(QStringLiteral("/usr/bin/python3"),
                     {nvx::testing::ServidorLocal::script(), QStringLiteral("parse"), caixa.filePath(eml)});
        ASSERT_TRUE(leitor.waitForFinished(10000));
        const QJsonObject m = QJsonDocument::fromJson(leitor.readAllStandardOutput()).object();
        const QString para = m[QStringLiteral("headers")].toObject()[QStringLiteral("To")].toString();
        SCOPED_TRACE(para.toStdString());
        EXPECT_EQ(m[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString(), QStringLiteral("Boleto LIVRARIA NORTE"));
        const QJsonArray anexos = m[QStringLiteral("attachments")].toArray();
        // More than one attachment would mean that a customer got somebody else's boleto as well.
        ASSERT_EQ(anexos.size(), 1);
        // The same file is overwritten for each message. It is closed before the text is
        // extracted, so that all bytes have reached the disk for the other program to read.
        const QString anexo = pasta_.filePath(QStringLiteral("anexo.pdf"));
        QFile arq(anexo);
        ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
        arq.write(QByteArray::fromBase64(anexos[0].toObject()[QStringLiteral("data")].toString().toLatin1()));
        arq.close();
        const QString texto = nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {anexo, QStringLiteral("-")});
        // An unknown recipient has to stop here: value() would return an empty string, and a
        // search for an empty string succeeds in any text.
        ASSERT_TRUE(documentoPara.contains(para));
        EXPECT_TRUE(texto.contains(documentoPara.value(para))) << texto.toStdString();
        // The counter-check: the text of the other customers must not appear in this PDF.
        for (auto o = documentoPara.begin(); o != documentoPara.end(); ++o)
            if (o.key() != para)
                EXPECT_FALSE(texto.contains(o.value())) << o.value().toStdString() << "\n" << texto.toStdString();
    }
    // The failed e-mails leave their boletos issued and recorded.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NROBANCO IS NOT NULL AND BANCO='237/09'")), 5);
}

// "Re&messa" with a group and a single boleto to bank 104 through the dialog: the
// file, its number, the marks, the group and the numbers sent are one step; the
// recording failing leaves no file and nothing recorded.
TEST_P(EmissaoBoletosTest, RemessaComGrupoGravaArquivoENumerosNumPasso)
{
    // ULTARQ 7 makes the next file number 8, a value that can be recognised both in the table and
    // in the file's header.
    exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CARTEIRA, CONVENIO, DIASPROT, MULTA, "
                        "JUROS, SEQ, ULTARQ, TIPOIMP) VALUES ('104/14', '001', 'CAIXA', '1234', '123456', '14', '123456', "
                        "0, 2, 0.033, 0, 7, 'B')"));
    // The first two instalments form a group of 150,50 and the third stays single, so one file
    // carries both kinds of boleto.
    const qint64 a = parcela("100001", 501, 1234, "1", 100, "2024-07-10");
    const qint64 b = parcela("100001", 501, 1234, "2", 50.5, "2024-07-10");
    const qint64 c = parcela("100002", 502, 1300, "1", 70, "2024-07-20");
    const QString arquivo = pasta_.filePath(QStringLiteral("CX0101.REM"));
    // Goes through the screen up to the remittance. The flag tells whether the recording should
    // succeed, since a second dialog, and with it a second handler, is expected only then.
    const auto remessa = [&](ScopedUi& ui, TFrmBol& f, bool grava) {
        periodo(f);
        passo2(f, QStringLiteral("104/14"));
        ui.onModal([&](QDialog& d) {
            drv::setText(d, QStringLiteral("NomeArq"), arquivo);
            drv::click(d, QStringLiteral("BtnOK"));
            // A dialog without a result after OK means the recording failed and it stayed open. It
            // has to be closed through its own button, or the click on the screen would never
            // return.
            if (static_cast<ui::Form&>(d).modalResult() == ui::mrNone)
                drv::click(d, QStringLiteral("BtnSair"));
            return -1;
        });
        if (grava)
            ui.onModal([](QDialog&) { return int(ui::mrCancel); }); // the list of the file's boletos
        drv::click(f, QStringLiteral("BtnExp"));
    };
    const auto ultarq = [&] { return scalar(QStringLiteral("SELECT ULTARQ FROM CONFIGBOL WHERE CODIGO='104/14'")).toInt(); };
    {
        // The group's AGRFIN copies fail: nothing of the step remains.
        if (isPostgres()) {
            // This trigger rejects every insert into AGRFIN, so recording the group fails whatever
            // its order number is.
            exec(QStringLiteral("create or replace function falha() returns trigger as $$ begin raise exception "
                                "'falha injetada'; end $$ language plpgsql"));
            exec(QStringLiteral("create trigger falha_agrfin before insert on agrfin for each row execute function falha()"));
        } else {
            exec(QStringLiteral("create trigger falha_agrfin before insert on agrfin begin select raise(abort, 'falha injetada'); end"));
        }
        const QString antes = tabelas();
        ScopedUi ui;
        TFrmBol f;
        f.show();
        remessa(ui, f, false);
        // One message for the failure, not one for each step that was undone.
        EXPECT_EQ(ui.texts().size(), 1);
        EXPECT_EQ(tabelas(), antes);
        // The file number is outside the table picture and needs its own check, as does the sent
        // mark on the next line.
        EXPECT_EQ(ultarq(), 7);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE REM_BANCO=?"), {true}), 0);
        // Hidden files are included, so a temporary file left under a dot name would be noticed
        // too.
        EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(f.modalResult(), ui::mrNone);
        // The trigger has to go before the second attempt. PostgreSQL wants the table named when
        // dropping it, SQLite does not accept that.
        exec(QStringLiteral("drop trigger falha_agrfin") + (isPostgres() ? QStringLiteral(" on agrfin") : QString()));
    }
    ScopedUi ui;
    TFrmBol f;
    f.show();
    remessa(ui, f, true);
    EXPECT_EQ(f.modalResult(), ui::mrOk) << ui.texts().join('|').toStdString();
    QFile feito(arquivo);
    ASSERT_TRUE(feito.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = feito.readAll().split('\n');
    ASSERT_EQ(linhas.size(), 5); // header, two details, trailer and the end of the last line
    // The header carries the new file number, 7 + 1, the same value as stored in the settings.
    EXPECT_EQ(linhas[0].mid(389, 5).toInt(), 8);
    EXPECT_EQ(ultarq(), 8);
    // The group: its two instalments copied and withdrawn, one new row sent with
    // the total and the number of its detail; the single boleto sent on its row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN WHERE NREG IN (?, ?)"), {a, b}), 2);
    // Joining the two values lets one comparison cover both instalments.
    EXPECT_EQ(movfin("BAIXA", a) + movfin("BAIXA", b), QStringLiteral("EE"));
    // The instalments withdrawn with 'E' are excluded by the state, which leaves the new row of
    // the group.
    const qint64 grupo = scalar(QStringLiteral("SELECT NREG FROM MOVFIN WHERE GRUPO>0 AND BAIXA='N'")).toLongLong();
    // A number above the last instalment inserted shows that it is a new row. It also fails when
    // no row was found, because that gives 0.
    ASSERT_GT(grupo, c);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VLPGTO FROM MOVFIN WHERE NREG=?"), {grupo}).toDouble(), 150.5);
    EXPECT_EQ(movfin("BANCO", grupo) + movfin("BANCO", c), QStringLiteral("104/14104/14"));
    // The group's row and the single one must meet the same conditions: marked as sent, numbered,
    // and present in the file.
    for (const qint64 nreg : {grupo, c}) {
        SCOPED_TRACE(nreg);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG=? AND REM_BANCO=?"), {nreg, true}), 1);
        EXPECT_FALSE(movfin("NROBANCO", nreg).isEmpty());
        // The document number stored in the table is looked for among the detail lines, which
        // begin with '1'. This ties the file to what was recorded.
        bool achado = false;
        for (const QByteArray& l : linhas)
            achado = achado || (l.startsWith('1') && l.contains(movfin("NDOCTO", nreg).toLatin1()));
        EXPECT_TRUE(achado) << movfin("NDOCTO", nreg).toStdString();
    }
    EXPECT_NE(movfin("NROBANCO", grupo), movfin("NROBANCO", c));
}

// Two workstations issuing overlapping periods at once, as the print does: each
// draws its numbers and records its boletos in one transaction. Round after round,
// an instalment is never in two groups and no two boletos share a number; the
// workstation that loses the race records nothing.
TEST_P(EmissaoBoletosTest, DuasEstacoesComPeriodosSobrepostos)
{
    // The race needs two connections writing to one shared server, so the test runs on PostgreSQL
    // only.
    if (!isPostgres())
        GTEST_SKIP() << "estações simultâneas no servidor compartilhado";
    using nvx::receivables::BoletoDoPeriodo;
    nvx::receivables::ConfigBoleto config;
    ASSERT_TRUE(nvx::receivables::ConfigBoleto::le(conn(), QStringLiteral("237/09"), QStringLiteral("001"), &config));
    for (int rodada = 0; rodada < 5; ++rodada) {
        SCOPED_TRACE(rodada);
        // Customer 100001's two instalments are in both periods; each workstation
        // also has a single instalment of its own.
        const int ped = 700 + 10 * rodada;
        const qint64 a = parcela("100001", ped, 3000 + rodada, "1", 100, "2024-07-10");
        const qint64 b = parcela("100001", ped, 3000 + rodada, "2", 50, "2024-07-10");
        const qint64 proprias[2] = {parcela("100002", ped + 1, 3100 + rodada, "1", 70, "2024-07-20"),
                                    parcela("100003", ped + 2, 3200 + rodada, "1", 80, "2024-07-20")};
        // Runs the function once for each workstation, with e as 0 or 1 and a connection of its
        // own, and returns the error text of each; an empty text means success.
        const std::vector<std::string> erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int e) {
            // A new connection does not know the schema this test's tables live in.
            c.setSchema(schema());
            // If recording throws, the transaction is left without commit, which undoes the
            // numbers drawn as well as the rows.
            nvx::db::Transaction t(c);
            // Both workstations ask for the same two instalments as a group. This is the conflict;
            // the single boleto that goes with it is not disputed.
            BoletoDoPeriodo grupo;
            grupo.parcelas = {a, b};
            grupo.agrupado = true;
            grupo.CLIFORN = QStringLiteral("100001");
            grupo.DTVENCTO = QDate(2024, 7, 10);
            grupo.VALOR = Currency::fromDouble(150);
            BoletoDoPeriodo sozinho;
            sozinho.parcelas = {proprias[e]};
            sozinho.CLIFORN = e == 0 ? QStringLiteral("100002") : QStringLiteral("100003");
            std::vector<BoletoDoPeriodo> boletos{grupo, sozinho};
            for (BoletoDoPeriodo& bol : boletos) {
                // The number is drawn on the same connection and inside the same transaction as
                // the recording, so the two succeed or fail together.
                const qint64 n = nvx::receivables::SorteiaSequencia(c, config);
                ASSERT_GT(n, 0);
                bol.NROBANCO = nvx::receivables::ComporNumeroBanco(config, nvx::receivables::MontaNossoNumero(config, n, QString()));
                bol.NDOCTO = QString::number(n);
            }
            nvx::receivables::GravaBoletosDoPeriodo(c, QStringLiteral("237/09"), config.CONTA, boletos);
            t.commit();
        });
        // One workstation recorded its boletos, the other failed and kept nothing.
        const int falhas = int(!erros[0].empty()) + int(!erros[1].empty());
        // Exactly one must fail. Zero would mean the instalments were grouped twice, two that the
        // workstations blocked each other.
        EXPECT_EQ(falhas, 1) << erros[0] << " | " << erros[1];
        for (int e = 0; e < 2; ++e) {
            const bool gravou = erros[size_t(e)].empty();
            // The loser's own single instalment has no rival, yet it must stay without number,
            // because it belongs to the same failed run.
            EXPECT_EQ(movfin("NROBANCO", proprias[e]).isEmpty(), !gravou) << e;
            if (!gravou)
                EXPECT_EQ(QString::fromStdString(erros[size_t(e)]),
                          u8("Um dos boletos foi alterado em outra estação. Filtre novamente."));
        }
        // One copy of each instalment means it is in one group.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN WHERE NREG=?"), {a}), 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN WHERE NREG=?"), {b}), 1);
        // Both instalments were withdrawn, so the only open row left for this order is the one
        // made for the group.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE CLIFORN='100001' AND NPED=? AND BAIXA='N'"), {ped}), 1);
    }
    // No number was given to two boletos.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM (SELECT NROBANCO FROM MOVFIN WHERE BAIXA='N' AND NROBANCO IS NOT NULL "
                                   "GROUP BY NROBANCO HAVING COUNT(*) > 1) d")),
              0);
    // Five rounds with one winner each, and each winner records a group and a single boleto: 5 x 2
    // = 10.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE BAIXA='N' AND NROBANCO IS NOT NULL")), 10);
}

// A run larger than the statements' blocks: 120 groups of two (240 instalments)
// and 160 single instalments recorded together. Each group takes the next number in
// list order, its copies, its withdrawn instalments and a new row with its own value
// and numbers; each single instalment its own numbers. An instalment of the last block
// changed meanwhile fails the whole run with nothing kept.
TEST_P(EmissaoBoletosTest, MuitosBoletosNumaGravacao)
{
    using nvx::receivables::BoletoDoPeriodo;
    // Builds 280 boletos and inserts their instalments, starting at the given order number. The
    // base must differ between calls so that the orders do not overlap.
    const auto monta = [&](int base) {
        std::vector<BoletoDoPeriodo> boletos;
        for (int i = 0; i < 280; ++i) {
            BoletoDoPeriodo b;
            // In each run of seven, the first three are groups: 280 / 7 = 40 runs, 40 x 3 = 120
            // groups and 160 singles, mixed so that both kinds alternate through the list.
            b.agrupado = i % 7 < 3; // 120 groups among 160 singles
            const int nped = base + i;
            // The instalments are worth 10 + i and, for a group, 5 more. The total of a group is
            // therefore 15 + i, different for each one, so a value written to the wrong row is
            // noticed.
            b.parcelas.push_back(parcela("100002", nped, 0, "1", 10 + i, "2024-07-10"));
            if (b.agrupado)
                b.parcelas.push_back(parcela("100002", nped, 0, "2", 5, "2024-07-10"));
            b.CLIFORN = QStringLiteral("100002");
            b.NDOCTO = QStringLiteral("D%1").arg(i);
            b.NROBANCO = QStringLiteral("N%1").arg(i);
            b.COMPL = QStringLiteral("01");
            b.DESCR = QStringLiteral("GRUPO %1").arg(i);
            // August dates, while the instalments are due in July, so the check on the new row
            // shows that it took the boleto's date and not the instalment's.
            b.DTVENCTO = QDate(2024, 8, 1).addDays(i % 20);
            b.VALOR = Currency::fromDouble(b.agrupado ? 15 + i : 10 + i);
            boletos.push_back(std::move(b));
        }
        return boletos;
    };
    std::vector<BoletoDoPeriodo> boletos = monta(5000);
    // Besides writing the rows, the call fills in grupo and nregBoleto in the list passed to it;
    // the loop below reads both.
    nvx::receivables::GravaBoletosDoPeriodo(conn(), QStringLiteral("237/09"), QStringLiteral("0012345"), boletos);
    // The first group recorded here gets number 2.
    qint64 esperado = 2;
    for (size_t i = 0; i < boletos.size(); ++i) {
        SCOPED_TRACE(i);
        const BoletoDoPeriodo& b = boletos[i];
        if (!b.agrupado) {
            // A single boleto creates no row: it is its own instalment.
            EXPECT_EQ(b.nregBoleto, b.parcelas.front());
            EXPECT_EQ(movfin("NDOCTO", b.nregBoleto), b.NDOCTO);
            EXPECT_EQ(movfin("NROBANCO", b.nregBoleto), b.NROBANCO);
            EXPECT_EQ(movfin("BANCO", b.nregBoleto), QStringLiteral("237/09"));
            continue;
        }
        // Rises only for groups, so the singles between them must not use up a number.
        EXPECT_EQ(b.grupo, esperado++);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN WHERE GRUPO=? AND NREG IN (?, ?) AND BAIXA='N'"),
                        {b.grupo, b.parcelas[0], b.parcelas[1]}),
                  2);
        EXPECT_EQ(movfin("BAIXA", b.parcelas[0]), QStringLiteral("E"));
        EXPECT_EQ(movfin("BAIXA", b.parcelas[1]), QStringLiteral("E"));
        EXPECT_EQ(movfin("GRUPO", b.nregBoleto), QString::number(b.grupo));
        // The new row carries the order number of its instalments.
        EXPECT_EQ(movfin("NPED", b.nregBoleto), QString::number(5000 + int(i)));
        EXPECT_EQ(movfin("BAIXA", b.nregBoleto), QStringLiteral("N"));
        EXPECT_DOUBLE_EQ(movfin("VLPGTO", b.nregBoleto).toDouble(), 15.0 + double(i));
        EXPECT_EQ(movfin("NDOCTO", b.nregBoleto), b.NDOCTO);
        EXPECT_EQ(movfin("NROBANCO", b.nregBoleto), b.NROBANCO);
        EXPECT_EQ(movfin("DESCRICAO", b.nregBoleto), b.DESCR);
        // Only the first ten characters are taken, the date itself, in case the column comes back
        // with a time.
        EXPECT_EQ(QDate::fromString(movfin("DTPGTO", b.nregBoleto).left(10), Qt::ISODate), b.DTVENCTO);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE GRUPO>=2")), 120);

    std::vector<BoletoDoPeriodo> outros = monta(6000);
    // Position 275 is a group, since 275 % 7 = 2, and lies near the end of the list. Its second
    // instalment is settled after the list was built, so much of the run has been prepared by the
    // time the conflict can be found.
    exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='S' WHERE NREG=?"), {outros[275].parcelas.back()});
    const QString antes = tabelas();
    // The dedicated exception type tells this conflict apart from a database error.
    EXPECT_THROW(nvx::receivables::GravaBoletosDoPeriodo(conn(), QStringLiteral("237/09"), QStringLiteral("0012345"), outros),
                 nvx::receivables::GrupoAlterado);
    EXPECT_EQ(tabelas(), antes);
    // The first run used 2 to 121, so the next is 122. The failed run of 120 groups has not moved
    // it.
    EXPECT_EQ(nvx::receivables::ProximoGrupoBoleto(conn()), 122);
}

// The numbers of a run drawn at once: the counter moves once by their count inside
// the run's transaction, the draws take them in order and draw again past them; the
// run undone takes the counter back. Rows with a stored number, and bank 104, draw none.
TEST_P(EmissaoBoletosTest, NumerosDaExecucaoSorteadosJuntos)
{
    nvx::receivables::ConfigBoleto config;
    ASSERT_TRUE(nvx::receivables::ConfigBoleto::le(conn(), QStringLiteral("237/09"), QStringLiteral("001"), &config));
    // The form is used without being shown. The three fields below are what the draws depend on
    // here, and the screen would otherwise fill them.
    nvx::receivables::TFrmUtilBoletos f;
    f.SetBol = config;
    f.vCodBanco = QStringLiteral("237");
    f.vCodBol = QStringLiteral("237/09");
    // Blank text, spaces included, counts as having no number yet and asks for a draw; a stored
    // number does not.
    EXPECT_TRUE(f.SorteiaNumero(QStringLiteral("  ")));
    EXPECT_FALSE(f.SorteiaNumero(QStringLiteral("00000000041P")));
    const auto seq = [&] { return scalar(QStringLiteral("SELECT SEQ FROM CONFIGBOL WHERE CODIGO='237/09'")).toInt(); };
    // Builds the expected number from a plain counter value with the same settings, so the checks
    // can be written as 41, 42, 43.
    const auto numero = [&](qint64 n) { return nvx::receivables::MontaNossoNumero(config, n, QString()); };
    {
        nvx::db::Transaction t(conn());
        // Reserving three moves the counter from 40 to 43 in one step. The object must stay alive
        // while the numbers are used, so it is named and shares the scope of the transaction.
        const nvx::receivables::TFrmUtilBoletos::ReservaNumeros reserva(f, 3);
        EXPECT_EQ(seq(), 43);
        EXPECT_EQ(f.CriaNossoNumero(QString()), numero(41));
        EXPECT_EQ(f.CriaNossoNumero(QString()), numero(42));
        EXPECT_EQ(f.CriaNossoNumero(QString()), numero(43));
        // The fourth draw is past the block of three and goes to the counter itself, which moves
        // to 44.
        EXPECT_EQ(f.CriaNossoNumero(QString()), numero(44));
        EXPECT_EQ(seq(), 44);
    }
    // The transaction ended without commit, so the counter is back at 40 and the four numbers are
    // free again.
    EXPECT_EQ(seq(), 40);
    {
        nvx::db::Transaction t(conn());
        { const nvx::receivables::TFrmUtilBoletos::ReservaNumeros reserva(f, 2); }
        // Past its scope nothing is handed out from the block any more.
        EXPECT_EQ(f.CriaNossoNumero(QString()), numero(43));
        t.commit();
    }
    // This time the transaction was committed, so the counter keeps its value.
    EXPECT_EQ(seq(), 43);
    f.vCodBanco = QStringLiteral("104");
    // For this bank not even an empty number asks for a draw.
    EXPECT_FALSE(f.SorteiaNumero(QString()));
}

// "Carnê - Boleto Bancário" from the command: the carnê mode without the description.
TEST_P(EmissaoBoletosTest, ModoCarnePeloComando)
{
    // Opening by class name works only for registered screens. TearDown clears the registrations
    // again.
    nvx::receivables::registraTelas();
    parcela("100002", 502, 1300, "1", 50, "2024-07-20");
    ScopedUi ui;
    bool semDescricao = false;
    // Starts at -1, so that the 0 expected later can only have come from the command.
    int ajuda = -1;
    ui.onModal([&](QDialog& d) {
        auto& f = dynamic_cast<TFrmBol&>(d);
        ajuda = f.property("HelpContext").toInt();
        periodo(f);
        drv::click(f, QStringLiteral("BtnFiltrar"));
        drv::click(f, QStringLiteral("BtnGrupo"));
        // The description is column 2. Hiding it goes with a width of 370 for column 1, and both
        // are checked because either could be lost alone.
        semDescricao = f.DBGrid2->isColumnHidden(2) && f.DBGrid2->columnWidth(1) == 370;
        return int(ui::mrCancel);
    });
    // The caption and the help context travel with the command as properties. The call returns
    // only after the handler has closed the screen, so the results can be checked right below.
    core::abreTela({QStringLiteral("TFrmBol"), {{QString(), QStringLiteral("Caption"), u8("Carnê - Boleto Bancário")},
                                                {QString(), QStringLiteral("HelpContext"), 0}}},
                   QStringLiteral("MnuBolClick"));
    EXPECT_EQ(ajuda, 0);
    EXPECT_TRUE(semDescricao);
}

} // namespace

// Supplies the database engines, without which none of the parameterised tests above would run.
NVX_INSTANTIATE_DB_TEST(EmissaoBoletosTest);
