// The boleto print screen driven offscreen on both engines: the four searches and
// their refusals, the hand-over of a sale with every row marked, grouping and
// ungrouping through the dialog, the manual bank number, and the issue to PDF with
// the reprint keeping its number.
#include "core/forms/glifos.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/registroreceivables.h"
#include "receivables/tfrmagrupabol.h"
#include "receivables/tfrmbolmanual.h"
#include "receivables/tfrmimpbolav.h"
#include "receivables/tests/pastaprograma.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::receivables::TFrmAgrupaBol;
using nvx::receivables::TFrmBolManual;
using nvx::receivables::TFrmImpBolAv;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;

namespace {

// The seed data is chosen so that each search has one right answer. Customer 100001 owns orders
// 501 (two instalments), 502 and 503, and customer 100002 owns 504. Invoice 1300 is shared by both
// customers, and 502 has no invoice at all.
class ImpBolAvTest : public nvx::receivables::testes::TestePastaPrograma {
protected:
    void SetUp() override
    {
        // Has to come first, since the lines below use the folder and the data module of the base
        // fixture.
        TestePastaPrograma::SetUp();
        QDir(pasta_.path()).mkpath(QStringLiteral("boletos/logos"));
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, CGC, ENDERECO, NUM, BAIRRO, CEP, CIDADE, ESTADO) "
                            "VALUES ('001', 'LIVRARIA NORTE', 'LIVRARIA NORTE LTDA', '11222333000181', 'RUA A', '10', "
                            "'CENTRO', '20000000', 'RIO DE JANEIRO', 'RJ')"));
        exec(QStringLiteral("DELETE FROM BASE"));
        exec(QStringLiteral("INSERT INTO BASE (CODIGO, CARNE) VALUES ('3001', ?)"), {false});
        // These two datasets keep the rows they read when opened, so they are reopened after
        // EMPRESA and BASE were replaced.
        for (nvx::db::DataSet* q : {static_cast<nvx::db::DataSet*>(&dm_->Empr), static_cast<nvx::db::DataSet*>(&dm_->Base)}) {
            // the system and company rows, as at login
            q->close();
            q->open();
        }
        // Two settings belong to branch 001 and one to 002, which must stay out of the bank list.
        // The 5 in DIASPROT of 237/09 is the number that turns up in the protest line, and SEQ
        // starts at 0.
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CARTEIRA, CONVENIO, LOCALPG, "
                            "DIASPROT, MULTA, JUROS, TDIAS, SEQ) VALUES "
                            "('237/09', '001', 'BRADESCO', '12340', '0012345', '09', '1234567', 'PAGAVEL EM QUALQUER BANCO', "
                            "5, 2, 0.033, 'C', 0), "
                            "('341/09', '001', 'ITAU', '4567', '123450', '109', '', 'PAGAVEL EM QUALQUER BANCO', 0, 0, 0, "
                            "'C', 0), "
                            "('001/17', '002', 'BB OUTRA FILIAL', '1234', '12345', '17', '1234567', '', 0, 0, 0, 'C', 0)"));
        // SETBOL names the customer's default bank and carteira. The first customer has 237/09
        // there, the second has none.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, ENDERECO, NUM, BAIRRO, CIDADE, "
                            "ESTADO, CEP, ATIVO, SETBOL) VALUES "
                            "('100001', 'C', 'MARIA DA SILVA', 'MARIA DA SILVA', 'F', '11144477735', 'RUA A', '10', 'CENTRO', "
                            "'SAO PAULO', 'SP', '01001000', 'S', '237/09'), "
                            "('100002', 'C', 'JOSE SOUZA', 'JOSE SOUZA', 'F', '52998224725', 'RUA B', '20', 'CENTRO', "
                            "'SAO PAULO', 'SP', '01001000', 'S', '')"));
        // The instalment is stored as "1", while the screen lists it as "01". The tests use the
        // first form in SQL and the second with the screen helpers.
        parcela("100001", 501, 1234, "1", 100, "2024-07-10");
        parcela("100001", 501, 1234, "2", 100, "2024-08-10");
        parcela("100001", 502, 0, "1", 50, "2024-07-20");
        parcela("100001", 503, 1300, "1", 70, "2024-07-15");
        parcela("100002", 504, 1300, "2", 70, "2024-08-15");
        // Not listed: another payment form, written off, another branch.
        parcela("100001", 501, 1234, "3", 100, "2024-09-10", "FPG='CH'");
        parcela("100001", 501, 1234, "4", 100, "2024-10-10", "BAIXA='S'");
        parcela("100001", 501, 1234, "5", 100, "2024-11-10", "FILIAL='002'");
    }
    // Clears the screens while the base fixture still stands, the reverse of the order in SetUp.
    void TearDown() override
    {
        core::limpaTelas();
        TestePastaPrograma::TearDown();
    }
    // Unlike the instalments of the grouping tests, these carry a customer and a due date of their
    // own, written to both DTVENCTO and DTPGTO. An nf of 0 leaves invoice and series NULL. The
    // extra text is applied afterwards, which is how a row inserted for branch 001 ends up in 002.
    qint64 parcela(const char* cliente, int nped, int nf, const char* compl_, double valor, const char* vencto,
                   const char* extra = "")
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, SERIE, COMPL, FPG, BAIXA, DC, VLVENCTO, "
                            "VLPGTO, DTVENCTO, DTPGTO, DTLCTO, DESCRICAO, REM, RET) VALUES ('C', ?, '001', ?, ?, ?, ?, 'BR', "
                            "'N', 'C', ?, ?, ?, ?, '2024-06-10', 'VENDA', 0, 0)"),
             {QString::fromLatin1(cliente), nped, nf > 0 ? QVariant(nf) : QVariant(),
              nf > 0 ? QVariant(QStringLiteral("1")) : QVariant(), QString::fromLatin1(compl_), valor, valor,
              QString::fromLatin1(vencto), QString::fromLatin1(vencto)});
        const qint64 nreg = scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
        if (*extra)
            exec(QStringLiteral("UPDATE MOVFIN SET %1 WHERE NREG=?").arg(QString::fromLatin1(extra)), {nreg});
        return nreg;
    }
    // Collects one column over the whole list in its displayed order. It leaves the first row
    // current, so a test that depends on the current row has to position again after calling it.
    static QStringList linhas(TFrmImpBolAv& f, const char* coluna)
    {
        QStringList l;
        for (f.Fin.first(); !f.Fin.eof(); f.Fin.next())
            l << f.Fin[QString::fromLatin1(coluna)].asString();
        f.Fin.first();
        return l;
    }
    // Fills one criterion and starts the search. The other fields keep what they hold, including
    // the customer that an earlier search filled in, so a test that changes criterion on the same
    // form has to clear them itself.
    static void busca(TFrmImpBolAv& f, const char* campo, const QString& valor)
    {
        drv::setText(f, QString::fromLatin1(campo), valor);
        drv::click(f, QStringLiteral("BtnFiltrar"));
    }
    // Marks the rows whose order and instalment are given ("501/01").
    static void marca(TFrmImpBolAv& f, const QStringList& parcelas)
    {
        // The double click handler acts on the current row, hence the walk through the dataset. A
        // label that matches no row is skipped silently, so a mistyped "501/1" shows up later as a
        // missing mark.
        for (f.Fin.first(); !f.Fin.eof(); f.Fin.next()) {
            const QString p = f.Fin[QStringLiteral("NPED")].asString() + QLatin1Char('/') + f.Fin[QStringLiteral("COMPL")].asString();
            if (parcelas.contains(p))
                f.DBGrid1DblClick();
        }
        // The walk ends past the last row. Returning to the first gives the buttons a valid
        // current row, though not necessarily a marked one.
        f.Fin.first();
    }
    // Makes the row current for actions that work on one boleto. False means the row is not in the
    // list, which callers assert on before clicking.
    static bool vaiPara(TFrmImpBolAv& f, int nped, const char* compl_)
    {
        return f.Fin.locate(QStringLiteral("NPED;COMPL"), {nped, QString::fromLatin1(compl_)});
    }
    // Reads the stored row directly instead of the screen's list, to check what was really
    // written.
    QVariant movfin(const char* coluna, qint64 nreg)
    {
        return scalar(QStringLiteral("SELECT %1 FROM MOVFIN WHERE NREG=?").arg(QString::fromLatin1(coluna)), {nreg});
    }

};

TEST_P(ImpBolAvTest, QuatroBuscasComOsValoresLigados)
{
    // Gives one instalment a bank number, as the seed rows have none for the Boleto search to
    // find.
    exec(QStringLiteral("UPDATE MOVFIN SET NROBANCO='000000000077' WHERE NPED=502"));
    struct Caso {
        const char* campo;
        const char* valor;
        QStringList parcelas;
        const char* cliente;
    };
    // Order 501 has five instalments in the table, but just two are expected: the other three have
    // another payment form, are written off or belong to another branch.
    const Caso casos[] = {
        {"Ped", "501", {"501/01", "501/02"}, "100001"},
        {"NF", "1234", {"501/01", "501/02"}, "100001"},
        {"Boleto", "000000000077", {"502/01"}, "100001"},
        {"DBCF", "100002", {"504/02"}, "100002"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        // A new form for each case keeps the criteria of one search out of the next.
        ScopedUi ui;
        TFrmImpBolAv f;
        f.show();
        busca(f, c.campo, QString::fromLatin1(c.valor));
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        QStringList achadas;
        for (f.Fin.first(); !f.Fin.eof(); f.Fin.next())
            achadas << f.Fin[QStringLiteral("NPED")].asString() + QLatin1Char('/') + f.Fin[QStringLiteral("COMPL")].asString();
        EXPECT_EQ(achadas, c.parcelas);
        // The search fills in the customer even when it ran by order, invoice or bank number.
        EXPECT_EQ(drv::text(f, QStringLiteral("DBCF")), QString::fromLatin1(c.cliente));
        // Expects one empty mark per row found.
        EXPECT_EQ(linhas(f, "IMP"), QStringList(c.parcelas.size(), QString())); // nothing marked from the menu
    }
    // The customer's default bank/carteira comes with the search, and its protest line.
    ScopedUi ui;
    TFrmImpBolAv f;
    f.show();
    busca(f, "NF", QStringLiteral("1234"));
    // The combo's item data is a list whose first element is the code of the setting.
    EXPECT_EQ(f.DBSetBol->currentData().toList().value(0).toString(), QStringLiteral("237/09"));
    EXPECT_EQ(f.LblSetBol->text(), QStringLiteral("BRADESCO"));
    EXPECT_EQ(f.Conta->text(), QStringLiteral("0012345"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(f.Memo1->toPlainText(), u8("SUJEITO A PROTESTO APÓS 5 DIAS DO VENCIMENTO."));
    // Only the working branch's settings are offered.
    EXPECT_EQ(f.DBSetBol->count(), 2);
}

// Each refused search must leave the earlier result in place. The two rows of order 501 are loaded
// first and must still be there after an invalid invoice, an ambiguous one and a number that finds
// nothing.
TEST_P(ImpBolAvTest, RecusasDaBuscaDeixamALista)
{
    ScopedUi ui;
    TFrmImpBolAv f;
    f.show();
    busca(f, "Ped", QStringLiteral("501"));
    ASSERT_EQ(f.Fin.recordCount(), 2);
    // The search filled the customer, which would be the next criterion.
    drv::setText(f, QStringLiteral("Ped"), QString());
    drv::setText(f, QStringLiteral("DBCF"), QString());
    busca(f, "NF", QStringLiteral("12A"));
    EXPECT_EQ(ui.texts(), QStringList{u8("Número de nota Inválido")});
    // Invoice 1300 is on 503 of customer 100001 and on 504 of customer 100002, and one list cannot
    // serve both.
    busca(f, "NF", QStringLiteral("1300"));
    EXPECT_EQ(ui.lastText(), u8("Foram encontrados boletos de clientes diferentes para este número de Docto Fiscal.\r"
                                "Filtre por número de pedido ou por cliente"));
    drv::setText(f, QStringLiteral("NF"), QString());
    // Bound as a value, this is plain text that equals no bank number. Pasted into the SQL, its
    // condition would hold for every row.
    busca(f, "Boleto", QStringLiteral("1' or '1'='1"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem boletos em aberto com estes critérios"));
    EXPECT_EQ(linhas(f, "NPED"), (QStringList{QStringLiteral("501"), QStringLiteral("501")}));
}

// The sale screen's hand-over, through the program's registration: the order's
// open boleto instalments, every one marked, the criteria locked.
TEST_P(ImpBolAvTest, EntregaDaVendaMarcaTodasAsParcelas)
{
    // Registers the screens so that abreTela can create this one from its class name.
    nvx::receivables::registraTelas();
    ScopedUi ui;
    // The checks run inside the modal handler, so without this flag the test would pass even if
    // the dialog did not open.
    bool visto = false;
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmImpBolAv&>(d);
        visto = true;
        EXPECT_EQ(linhas(f, "IMP"), (QStringList{QStringLiteral("S"), QStringLiteral("S")}));
        for (QWidget* w : {static_cast<QWidget*>(f.Ped), static_cast<QWidget*>(f.NF), static_cast<QWidget*>(f.Boleto),
                           static_cast<QWidget*>(f.DBCF), static_cast<QWidget*>(f.BtnCF),
                           static_cast<QWidget*>(f.BtnFiltrar)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(f.DBSetBol->currentData().toList().value(0).toString(), QStringLiteral("237/09"));
        // The marks show as the check mark; no group as its own picture.
        const QAbstractItemModel* m = f.DBGrid1->model();
        // QIcon has no equality operator, so the cache keys are compared: copies of one icon share
        // the key. Column 9 shows the mark and column 8 the group.
        EXPECT_EQ(m->data(m->index(0, 9), Qt::DecorationRole).value<QIcon>().cacheKey(), core::ImagemSN(0).cacheKey());
        EXPECT_EQ(m->data(m->index(0, 8), Qt::DecorationRole).value<QIcon>().cacheKey(), core::ImagemSN(1).cacheKey());
        return int(nvx::ui::mrCancel);
    });
    // The entries run from the order number, through the locked fields, to the search, which needs
    // the number already in place.
    core::PresetTela p{QStringLiteral("TFrmImpBolAv"), {{QStringLiteral("Ped"), QStringLiteral("Text"), 501}}};
    for (const char* c : {"BtnFiltrar", "BtnCF", "DBCF", "Ped", "NF", "Boleto"})
        p.ajustes.push_back({QString::fromLatin1(c), QStringLiteral("Enabled"), false});
    // The search is requested as a method call because its button was just disabled, and a Qt
    // button ignores a click in that state.
    p.ajustes.push_back({QString(), QStringLiteral("BtnFiltrarClick()"), true});
    core::abreTela(p, QStringLiteral("EmailBoletoEtiqueta"));
    EXPECT_TRUE(visto);
}

// Follows one group through its whole life on a single form. The expected counts build on each
// other, so a step moved or added changes the numbers further down.
TEST_P(ImpBolAvTest, AgruparEDesagrupar)
{
    ScopedUi ui;
    TFrmImpBolAv f;
    f.show();
    busca(f, "DBCF", QStringLiteral("100001"));
    ASSERT_EQ(f.Fin.recordCount(), 4);
    marca(f, {QStringLiteral("501/01")});
    drv::click(f, QStringLiteral("BtnAgrupar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione mais de um boleto para agrupar!"));

    // The mark on 501/01 survived the refusal, so this makes two marked rows worth 100 + 50 = 150.
    marca(f, {QStringLiteral("502/01")});
    ui.onModal([](QDialog& d) {
        auto& a = static_cast<TFrmAgrupaBol&>(d);
        EXPECT_EQ(a.windowTitle(), QStringLiteral("Agrupa Boletos"));
        EXPECT_EQ(a.LblValorBol->text(), QStringLiteral("150,00"));
        EXPECT_EQ(a.lbPed->text(), QStringLiteral("Notas/Pedidos a serem agrupados:\nNF 1234/01 R$100,00\nPED 502/01 R$50,00\n"));
        // The question appears because 501 is listed under its invoice and 502, lacking one, under
        // its order.
        EXPECT_EQ(a.lbMensagem->text(), u8("Você está agrupando pedidos e notas \nno mesmo boleto. Deseja continuar?"));
        // 15 July is the due date of 503/01, which is not marked; the marked rows fall due on 10
        // and 20 July.
        EXPECT_EQ(a.DtVencto->date(), QDate(2024, 7, 15)); // the last row's
        // Picks a date no instalment has, so that DTPGTO below can come from nowhere but the
        // dialog.
        a.DtVencto->setDate(QDate(2024, 9, 1));
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnAgrupar"));
    // The one text is the earlier refusal; grouping itself showed no message.
    EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(QLatin1Char('|')).toStdString();
    const qint64 boleto = scalar(QStringLiteral("SELECT NREG FROM MOVFIN WHERE GRUPO=2 AND BAIXA='N'")).toLongLong();
    ASSERT_GT(boleto, 0);
    EXPECT_EQ(movfin("DESCRICAO", boleto).toString(), QStringLiteral("NF 1234   MARIA DA SILVA"));
    EXPECT_EQ(movfin("DTPGTO", boleto).toDate(), QDate(2024, 9, 1));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN WHERE GRUPO=2")), 2);
    // The list again, on the group's row.
    EXPECT_EQ(f.Fin[QStringLiteral("GRUPO")].asInteger(), 2);
    // Four rows minus the two withdrawn plus the group boleto make three.
    EXPECT_EQ(f.Fin.recordCount(), 3);
    const QAbstractItemModel* m = f.DBGrid1->model();
    // recNo counts from 1 and model rows from 0.
    EXPECT_EQ(m->data(m->index(f.Fin.recNo() - 1, 8), Qt::DecorationRole).value<QIcon>().cacheKey(),
              core::ImagemSN(4).cacheKey());

    // A grouped row and an issued row cannot be grouped again.
    exec(QStringLiteral("UPDATE MOVFIN SET NROBANCO='000000000099' WHERE NPED=501 AND COMPL='2'"));
    struct Caso {
        QStringList parcelas;
        const char* texto;
    };
    // "501/00" is the group boleto, which took its order number from the first instalment. 503/01
    // is a plain row, so in each pair just one row causes the refusal.
    for (const Caso& c : {Caso{{QStringLiteral("501/00"), QStringLiteral("503/01")}, "Não é possível agrupar boleto já agrupado!"},
                          Caso{{QStringLiteral("501/02"), QStringLiteral("503/01")}, "Não é possível agrupar boleto já emitido!"}}) {
        // Searching again loads the bank number written straight to the table and drops the marks
        // of the previous case.
        busca(f, "DBCF", QStringLiteral("100001"));
        marca(f, c.parcelas);
        drv::click(f, QStringLiteral("BtnAgrupar"));
        EXPECT_EQ(ui.lastText(), u8(c.texto));
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE GRUPO>0")), 1);

    // Ungrouping: a plain row is refused; the group with an instalment deleted
    // meanwhile brings it back from its copy.
    ASSERT_TRUE(vaiPara(f, 503, "01"));
    drv::click(f, QStringLiteral("btnDesagrupar"));
    EXPECT_EQ(ui.lastText(), u8("Boleto não agrupado!"));
    // Deleted behind the screen's back, so the list still shows the old situation when the dialog
    // opens.
    exec(QStringLiteral("DELETE FROM MOVFIN WHERE NPED=502"));
    ASSERT_TRUE(f.Fin.locate(QStringLiteral("GRUPO"), 2));
    ui.onModal([](QDialog& d) {
        auto& a = static_cast<TFrmAgrupaBol&>(d);
        // The text is now built from the copies: 502 is listed although its row is gone, and the
        // instalment appears as stored, "1" instead of "01".
        EXPECT_EQ(a.lbPed->text(), QStringLiteral("Notas/Pedidos a serem agrupados:\nNF 1234/1 R$100,00\nPed 502/1 R$50,00\n"));
        EXPECT_EQ(a.LblValorBol->text(), QStringLiteral("R$150,00"));
        EXPECT_FALSE(a.DtVencto->isEnabled());
        EXPECT_TRUE(a.lbMensagem->text().isEmpty());
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    drv::click(f, QStringLiteral("btnDesagrupar"));
    // The group boleto stays in the table as withdrawn while its instalments become open again.
    EXPECT_EQ(movfin("BAIXA", boleto).toString(), QStringLiteral("E"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NPED=502 AND BAIXA='N' AND VLPGTO=50")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NPED=501 AND COMPL='1' AND BAIXA='N'")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN")), 0);
    // The list is back to 501/01, 501/02, 502/01 and 503/01, without the group boleto.
    EXPECT_EQ(f.Fin.recordCount(), 4);
}

TEST_P(ImpBolAvTest, NumeroManualERecusaDeNumeroDeOutroTitulo)
{
    ScopedUi ui;
    TFrmImpBolAv f;
    f.show();
    busca(f, "Ped", QStringLiteral("501"));
    // The manual number goes to the current row, not to marked ones, so the position matters.
    ASSERT_TRUE(vaiPara(f, 501, "01"));
    ui.onModal([](QDialog& d) {
        auto& m = static_cast<TFrmBolManual&>(d);
        EXPECT_EQ(m.windowTitle(), u8("Numeração Manual"));
        EXPECT_EQ(m.cliente->text(), QStringLiteral("Cliente: MARIA DA SILVA"));
        EXPECT_EQ(m.vencto->text(), QStringLiteral("Vencto: 10/07/24  Valor: 100,00  NFiscal: 1234"));
        EXPECT_EQ(m.NBOL->maxLength(), 12);
        drv::setText(d, QStringLiteral("NBOL"), QStringLiteral("   "));
        drv::click(d, QStringLiteral("BtnOK"));
        EXPECT_EQ(m.modalResult(), nvx::ui::mrNone); // blanks: the dialog stays
        // Three digits are enough: the number is padded with zeros to the field's 12 characters
        // before it is stored.
        drv::setText(d, QStringLiteral("NBOL"), QStringLiteral("123"));
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnManual"));
    // NREGEXT links the list row to its NREG in MOVFIN.
    const qint64 nreg = f.Fin[QStringLiteral("NREGEXT")].asLargeInt();
    EXPECT_EQ(movfin("NROBANCO", nreg).toString(), QStringLiteral("000000000123"));
    // The bank is the setting selected on the screen, here the customer's default.
    EXPECT_EQ(movfin("BANCO", nreg).toString(), QStringLiteral("237/09"));
    // The document number is the invoice followed by the two-digit instalment: 1234 and 01 give
    // 123401.
    EXPECT_EQ(movfin("NDOCTO", nreg).toString(), QStringLiteral("123401"));
    EXPECT_EQ(movfin("DESCRICAO", nreg).toString(), QStringLiteral("NFE: 1234 MARIA DA SILVA"));
    // "I" shows the row as issued, where "S" means marked.
    EXPECT_EQ(f.Fin[QStringLiteral("IMP")].asString(), QStringLiteral("I"));

    // The same number on the other instalment is refused: the return would match neither.
    ASSERT_TRUE(vaiPara(f, 501, "02"));
    // Typed in full this time, so the clash is on the stored form of the number, not on the digits
    // 123 as typed before.
    ui.onModal([](QDialog& d) {
        drv::setText(d, QStringLiteral("NBOL"), QStringLiteral("000000000123"));
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnManual"));
    EXPECT_EQ(ui.lastText(), u8("Este número de boleto já pertence a outro título"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NROBANCO='000000000123'")), 1);
    // After the refusal the current row still has no number, on the screen as in the table.
    EXPECT_TRUE(f.Fin[QStringLiteral("NROBANCO")].asString().isEmpty());
}

// Issued to PDF, the numbers are stored with the rows; printed again the same
// numbers are used, and under another bank/carteira the reprint is refused for any
// marked row, not only the current one.
TEST_P(ImpBolAvTest, EmissaoEmPdfEReimpressaoComOMesmoNumero)
{
    ScopedUi ui;
    TFrmImpBolAv f;
    f.show();
    busca(f, "Ped", QStringLiteral("501"));
    // Nothing is marked yet, so the issue is refused before it starts.
    drv::click(f, QStringLiteral("BtnVisualizar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Marque os boletos que deseja emitir"));
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(drv::text(f, QStringLiteral("BtnVis")), QStringLiteral("&Desmarca"));
    // Drops the refusal above, so that the check after the issue sees just the messages of the
    // issue itself.
    ui.clearMessages();
    // The e-mail form comes after the PDF; leaving it sends nothing.
    ui.onModal([](QDialog&) { return int(nvx::ui::mrCancel); });
    drv::click(f, QStringLiteral("BtnEmail"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    const QStringList numeros = linhas(f, "NROBANCO");
    ASSERT_EQ(numeros.size(), 2);
    EXPECT_FALSE(numeros[0].isEmpty());
    EXPECT_NE(numeros[0], numeros[1]);
    EXPECT_EQ(linhas(f, "IMP"), (QStringList{QStringLiteral("I"), QStringLiteral("I")}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NPED=501 AND BANCO='237/09' AND NROBANCO IN (?,?)"),
                    {numeros[0], numeros[1]}),
              2);
    EXPECT_TRUE(QFile::exists(core::principal().Dirdados + QStringLiteral("boletos/100001_MARIA_DA_SILVA.pdf")));
    // The counter after the first issue, kept as the baseline for the reprint.
    const double seq = scalar(QStringLiteral("SELECT SEQ FROM CONFIGBOL WHERE CODIGO='237/09' AND FILIAL='001'")).toDouble();

    // Printed again: the stored numbers, nothing drawn.
    busca(f, "Ped", QStringLiteral("501"));
    drv::click(f, QStringLiteral("BtnVis"));
    drv::click(f, QStringLiteral("BtnVis"));
    // Reprinting works on marked rows, so both have to be back from "I" to "S" first.
    EXPECT_EQ(linhas(f, "IMP"), (QStringList{QStringLiteral("S"), QStringLiteral("S")}));
    ui.clearMessages();
    ui.onModal([](QDialog&) { return int(nvx::ui::mrCancel); });
    drv::click(f, QStringLiteral("BtnEmail"));
    EXPECT_EQ(linhas(f, "NROBANCO"), numeros);
    // An unchanged SEQ shows that the reprint drew no new number, which equal numbers on the rows
    // alone would not prove.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEQ FROM CONFIGBOL WHERE CODIGO='237/09' AND FILIAL='001'")).toDouble(), seq);

    // Under another bank/carteira, with the current row not issued: refused all the same.
    exec(QStringLiteral("UPDATE MOVFIN SET NROBANCO=NULL, BANCO=NULL WHERE NPED=501 AND DTPGTO='2024-07-10'"));
    busca(f, "Ped", QStringLiteral("501"));
    // Both rows are marked, but after the update just 501/02 still has a number, issued under
    // 237/09.
    marca(f, {QStringLiteral("501/01"), QStringLiteral("501/02")});
    drv::setText(f, QStringLiteral("DBSetBol"), QStringLiteral("341/09 - ITAU"));
    // Puts the cursor on the row without a number. A check of the current row alone would find
    // nothing to object to and let the reprint through.
    ASSERT_TRUE(vaiPara(f, 501, "01"));
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(ui.lastText(), u8("Não é possível reimprimir um boleto utilizando banco/carteira diferente do original.\r"
                                "Se deseja fazer isso, cancele o boleto anterior"));
    // The row that could have been issued by itself has no number either, so the refusal comes
    // before anything is stored.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NPED=501 AND DTPGTO='2024-07-10' AND NROBANCO IS NULL")), 1);
    // The print button must be usable again after a refusal, so that the user can choose the right
    // bank and retry.
    EXPECT_TRUE(f.BtnImp->isEnabled());
}

} // namespace

// Runs the whole suite once per database engine, each test starting again from the seed data in
// SetUp.
NVX_INSTANTIATE_DB_TEST(ImpBolAvTest);
