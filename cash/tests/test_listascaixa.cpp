// The cheque list and the audit events list on both engines: their selections, the
// screens' checks and titles, the banded reports read back from PDF and the
// receipt-printer texts at 64 and 48 columns, shown in the viewer and printed.
#include "cash/listaauditoria.h"
#include "cash/listacheques.h"
#include "cash/tfrmcfcx.h"
#include "cash/tfrmauditoria.h"
#include "cash/tfrmcheques.h"
#include "cash/tfrmrauditoria.h"
#include "cash/tfrmrcheques.h"
#include "core/forms/gruporadio.h"
#include "core/forms/tfrmpreview.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "platform/base/utf8.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::u8;
namespace drv = nvx::testing;
using nvx::report::testing::expectInOrder;
using nvx::report::testing::pdfPages;
using nvx::report::testing::simplified;

namespace {

// An empty text gives an invalid date, which the criteria take as "not filled in"; the case tables
// rely on this.
QDate d(const char* iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Date with time, as in 2024-03-12T18:00:00, for the audit events whose hour decides whether they
// fall inside a period.
QDateTime dh(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Walks the whole set and leaves it at the end; starting from first() allows a second column to be
// read from the same query. Row order is kept, so comparing the result checks the sorting as well.
// A null reads as an empty text.
QStringList coluna(db::DataSet& ds, const char* campo)
{
    QStringList l;
    for (ds.first(); !ds.eof(); ds.next())
        l << ds[QString::fromLatin1(campo)].asString().trimmed();
    return l;
}

// The company's head of every list at 64 columns.
QStringList cabeca64()
{
    // The stored name "Livraria Boa Leitura" prints in capitals and centred: 20 characters with 22
    // blanks on each side make 64. The leading empty entry is the blank line at the top of the
    // receipt, so the title of a list is entry 4.
    const QString igual(64, QLatin1Char('='));
    return {QString(), igual, QStringLiteral("                      LIVRARIA BOA LEITURA                      "), igual};
}

// Splitting an empty text would give one empty entry, not an empty list, hence the check.
QStringList lista(const char* texto)
{
    return texto[0] ? QString::fromUtf8(texto).split(QLatin1Char(',')) : QStringList();
}

} // namespace

// Fixture of both lists: a small set of cheques for every test, audit events for those that call
// eventos(), and a receipt printer that writes to a file. Tests change the global settings in
// core::principal(), which SetUp saves and TearDown puts back.
class ListasCaixa : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        drv::ensureApplication();
        posprinter::registraVisualizadorCupom();
        core::Principal& p = core::principal();
        // Saved in the order vModImp, vImpPed, vMiniImpPed; TearDown reads them back by position,
        // so both places must change together.
        antes_ = {p.vModImp, p.vImpPed, p.vMiniImpPed};
        // An empty model sends the lists to the report preview. Tests of the receipt texts set it
        // to "Mini Impressora" themselves.
        p.vModImp = QString();
        p.vMiniImpPed = QStringLiteral("Epson");
        ASSERT_TRUE(dir_.isValid());
        saida_ = dir_.filePath(QStringLiteral("impressora.prn"));
        // The FILE: prefix sends the receipt printer's output to a file, which tests read to see
        // what was printed or that nothing was.
        p.vImpPed = QStringLiteral("FILE:") + saida_;

        exec(u8("insert into empresa (filial, nome) values ('001', 'Livraria Boa Leitura')"));
        exec(QStringLiteral("insert into cfg (nrohd, filial, largura) values ('1', '001', '64')"));
        DM->CFG.setSql(QStringLiteral("select * from cfg"));
        // The company and settings rows are inserted before these sets are opened, because an open
        // set does not see later changes; see largura(). The casts give the list one element type.
        for (db::DataSet* ds : {static_cast<db::DataSet*>(&DM->CFG), static_cast<db::DataSet*>(&DM->Empr)})
            ds->open();
        // Code 000001 exists both as customer and as supplier. A join on the code alone would
        // double the rows or show "Fornecedor Homonimo".
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, telres) values "
                            "('000001', 'C', 'Ana Livros e Papelaria Central', '1111'), ('000002', 'C', 'Bruno Papel', '2222'), "
                            "('000001', 'F', 'Fornecedor Homonimo', '')"));
        exec(QStringLiteral("insert into vendedor (codigo, nome) values ('V1', 'Vera'), ('V2', 'Vitor')"));
        // A cheque reaches its salesperson through its order: 10 leads to V1 and 11 to V2. Orders
        // 888 and 999 have no row here.
        exec(QStringLiteral("insert into ctr (nped, vendedor) values (10, 'V1'), (11, 'V2')"));
        // The cheques, with what leaves each one out of some list.
        cheque("001", "CH", "2024-03-01", "2024-03-10", "000001", 10, 0, 0, "1001", "N", "1", 5, 100, "341");
        cheque("001", "CH", "2024-03-01", "2024-03-10", "000002", 11, 0, 0, "1002", "S", "1", 5, 50.5, "0");
        cheque("001", "CH", "2024-03-02", "2024-03-20", "000001", 0, 0, 77, "1003", "N", "2", 5, 30);
        cheque("001", "CH", "2024-03-01", "2024-03-15", "000001", 10, 0, 0, "1004", "E", "1", 5, 999); // cancelled
        cheque("002", "CH", "2024-03-01", "2024-03-10", "000001", 888, 0, 0, "2001", "N", "1", 5, 70);  // other branch
        cheque("001", "R$", "2024-03-01", "2024-03-10", "000001", 0, 0, 0, "", "N", "1", 5, 40);        // money
        cheque("001", "CH", "2024-03-01", "2024-03-10", "000001", 999, 0, 0, "3001", "N", "3", 5, 15);  // register 3
        cheque("001", "CH", "2024-03-05", "2024-04-02", "000002", 11, 555, 0, "1005", "N", "1", 0, 20); // not closed
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, with the base class last.
        core::limpaTelas();
        core::Principal& p = core::principal();
        p.vModImp = antes_.value(0);
        p.vImpPed = antes_.value(1);
        p.vMiniImpPed = antes_.value(2);
        SistemaTest::TearDown();
    }
    // `lcto` is the posting date and `pgto` the due date. A cheque hangs on an order, an invoice
    // or a quote, with 0 for those it lacks. `banco` is stored in the column compl.
    void cheque(const char* filial, const char* fpg, const char* lcto, const char* pgto, const char* cli, int nped, int nf,
                int norc, const char* ndocto, const char* baixa, const char* caixa, int nfecha, double valor,
                const char* banco = "")
    {
        // A closing number of 0 is written as null, which is how a row not yet closed looks; a
        // stored 0 would be a different case.
        exec(QStringLiteral("insert into movfin (filial, fpg, dtlcto, dtpgto, cliforn, tipo, dc, nped, nf, norc, ndocto, "
                            "baixa, caixa, nfecha, vlpgto, compl, descricao) values (?,?,?,?,?,'C','C',?,?,?,?,?,?,?,?,?,?)"),
             {QString::fromLatin1(filial), QString::fromLatin1(fpg), d(lcto), d(pgto), QString::fromLatin1(cli), nped, nf,
              norc, QString::fromLatin1(ndocto), QString::fromLatin1(baixa), QString::fromLatin1(caixa),
              nfecha > 0 ? QVariant(nfecha) : QVariant(QMetaType::fromType<int>()), valor, QString::fromLatin1(banco),
              QStringLiteral("Parcela")});
    }
    // A null `motivo` is stored as null, not as an empty text. The quote number is fixed at 0, so
    // a cancelled quote carries its number in nped, as event 77 does.
    void evento(const char* filial, const char* quando, const char* tpev, int nped, int nf, const char* cli,
                const char* caixa, const char* motivo, const char* descricao, const char* usuario = "MARIA")
    {
        exec(QStringLiteral("insert into auditoria (filial, dtev, tpev, nped, nf, norc, cliforn, tipo, caixa, motivo, "
                            "descricao, usuario) values (?,?,?,?,?,0,?,'C',?,?,?,?)"),
             {QString::fromLatin1(filial), dh(quando), QString::fromLatin1(tpev), nped, nf, QString::fromLatin1(cli),
              QString::fromLatin1(caixa), motivo ? QVariant(QString::fromUtf8(motivo)) : QVariant(QMetaType::fromType<QString>()),
              QString::fromUtf8(descricao), QString::fromLatin1(usuario)});
    }
    void eventos()
    {
        // The events sit on the edges of the period 10 to 12 March: 00:00 on the 10th is in, 23:59
        // on the 9th is out, 18:00 on the 12th is in and 00:00 on the 13th is out. Codes 000009
        // and 000004 have no party in cliforn.
        evento("001", "2024-03-10T00:00:00", "CANCPED", 10, 0, "000001", "1", "Cliente desistiu", "Pedido 10 cancelado");
        evento("001", "2024-03-12T18:00:00", "ALTFPG", 11, 0, "000002", "2", nullptr, "De R$ para CH", "JOAO");
        evento("001", "2024-03-13T00:00:00", "CANCORC", 77, 0, "000001", "2", "Prazo", "Orçamento 77");
        evento("001", "2024-03-09T23:59:00", "CANCPED", 10, 0, "000001", "1", "Antes", "Fora do período");
        evento("002", "2024-03-11T09:00:00", "CANCPED", 10, 0, "000001", "1", "Outra filial", "Filial 002");
        evento("001", "2024-03-11T10:00:00", "CANCREC", 0, 0, "000009", "1", "Recibo", "Recibo sem pedido");
        evento("001", "2024-03-11T11:00:00", "CANCPED", 888, 0, "000004", "1", "Dup", "Pedido 888");
        evento("001", "2024-03-11T12:00:00", "CANCPED", 999, 0, "000001", "3", "Caixa 3", "Pedido 999");
    }
    // The text of the receipt shown in the viewer's window by `acao`; nothing printed.
    QString cupomMostrado(const std::function<void()>& acao)
    {
        QString texto;
        // The handler has to be set before the action, since the modal window opens inside it. It
        // answers Cancel, so nothing goes on to the printer. If no window opens, the text returned
        // stays empty.
        ui_.onModal([&texto](QDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("FrmVisCupom"));
            texto = d.findChild<QPlainTextEdit*>(QStringLiteral("Cupom"))->toPlainText();
            return int(ui::mrCancel);
        });
        acao();
        // The output file must still be empty here, so a test that also prints has to do so after
        // its last call of this helper.
        EXPECT_TRUE(drv::leArquivo(saida_).isEmpty());
        return texto;
    }
    // The branch is fixed at 001. The defaults, no register and closing 0, mean a search by period
    // and type; a closing number switches to the events of that closing.
    void abreAuditoria(db::Query& q, const char* inicio, const char* fim, const char* evento, const char* caixa = "",
                       int fecha = 0)
    {
        cash::CriteriosAuditoria k;
        k.filial = QStringLiteral("001");
        k.inicio = d(inicio);
        k.fim = d(fim);
        k.evento = QString::fromLatin1(evento);
        k.caixa = QString::fromLatin1(caixa);
        k.fechamento = fecha;
        cash::AbreAuditoria(q, k);
    }
    void largura(int colunas)
    {
        exec(QStringLiteral("update cfg set largura=?"), {QString::number(colunas)});
        // DM->CFG keeps the row it read when it was opened, so it has to be reopened before the
        // screens see the new width.
        DM->CFG.close();
        DM->CFG.open();
    }

    drv::ScopedUi ui_;
    // The directory and the files in it are removed when the fixture is destroyed.
    QTemporaryDir dir_;
    QString saida_;
    QStringList antes_;
};

// Each case is one run of AbreCheques, and the expected numbers are in the order of the list: by
// due date, then by cheque number within these data.
TEST_P(ListasCaixa, ChequeSelectionByEachCriterion)
{
    using B = cash::BaixaCheque;
    struct Caso {
        const char* nome;
        const char *emissao, *inicio, *fim, *cliente, *vendedor, *cheque;
        B baixa;
        bool doFechamento;
        const char* caixa;
        int fecha;
        const char* esperado;
    };
    // In the first case 1005 falls due on 2 April, inside the period given, yet it is left out
    // because it was posted on 5 March and not on the 1st. With only a start of 15 March, 1003
    // (due on the 20th) and 1005 remain, since 1004, due on the 15th itself, is cancelled.
    // "fechamento" asks for cheque 1002 alone and still gets 1001 too, and "caixa e dia", with
    // closing 0, falls back on the posting date.
    const Caso casos[] = {
        // The posting date wins over the period; cancelled rows, other branches and
        // other forms never show.
        {"emissao vence periodo", "2024-03-01", "2024-04-01", "2024-04-30", "", "", "", B::Todos, false, "", 0, "1001,1002,3001"},
        {"periodo todos", "", "2024-03-01", "2024-03-31", "", "", "", B::Todos, false, "", 0, "1001,1002,3001,1003"},
        {"previstos", "", "2024-03-01", "2024-03-31", "", "", "", B::Previstos, false, "", 0, "1001,3001,1003"},
        {"realizados", "", "2024-03-01", "2024-03-31", "", "", "", B::Realizados, false, "", 0, "1002"},
        {"so inicio", "", "2024-03-15", "", "", "", "", B::Todos, false, "", 0, "1003,1005"},
        {"so fim", "", "", "2024-03-15", "", "", "", B::Todos, false, "", 0, "1001,1002,3001"},
        {"cliente", "", "2024-03-01", "2024-04-30", "000002", "", "", B::Todos, false, "", 0, "1002,1005"},
        {"vendedor", "", "2024-03-01", "2024-04-30", "", "V2", "", B::Todos, false, "", 0, "1002,1005"},
        {"cheque", "", "2024-03-01", "2024-04-30", "", "", "1003", B::Todos, false, "", 0, "1003"},
        // From the cash screen: the closing's cheques of the register, whatever the
        // other criteria say.
        {"fechamento", "2024-03-01", "", "", "000002", "V2", "1002", B::Previstos, true, "1", 5, "1001,1002"},
        {"fechamento sem data", "", "", "", "000002", "", "", B::Realizados, true, "2", 5, "1003"},
        {"caixa e dia", "2024-03-05", "", "", "", "", "", B::Todos, true, "1", 0, "1005"},
    };
    for (const Caso& c : casos) {
        // Names the case in any failure below, as all of them share the same assertion.
        SCOPED_TRACE(c.nome);
        cash::CriteriosCheques k;
        k.filial = QStringLiteral("001");
        k.emissao = d(c.emissao);
        k.inicio = d(c.inicio);
        k.fim = d(c.fim);
        k.cliente = QString::fromLatin1(c.cliente);
        k.vendedor = QString::fromLatin1(c.vendedor);
        k.cheque = QString::fromLatin1(c.cheque);
        k.baixa = c.baixa;
        k.doFechamento = c.doFechamento;
        k.caixa = QString::fromLatin1(c.caixa);
        k.fechamento = c.fecha;
        db::Query q;
        cash::AbreCheques(q, k);
        EXPECT_EQ(coluna(q, "NDOCTO"), lista(c.esperado));
    }
    // The salesperson comes with the list, except from the cash screen.
    cash::CriteriosCheques k;
    k.filial = QStringLiteral("001");
    k.cheque = QStringLiteral("1001");
    k.inicio = d("2024-03-01");
    db::Query q;
    cash::AbreCheques(q, k);
    // Cheque 1001 belongs to order 10, whose salesperson is V1.
    EXPECT_EQ(coluna(q, "VENDEDOR"), QStringList{QStringLiteral("V1")});
    // One row with the customer's name, although the supplier has the same code.
    EXPECT_EQ(coluna(q, "NOME"), QStringList{QStringLiteral("Ana Livros e Papelaria Central")});
}

TEST_P(ListasCaixa, ChequeScreenRefusesWhatItCannotRunAndFollowsTheCustomerAndSalesperson)
{
    cash::TFrmCheques f;
    f.show();
    struct Caso {
        const char *emissao, *inicio, *fim, *mensagem;
    };
    // The cases run from no date at all, through an impossible day and a malformed end date, to
    // valid criteria that match nothing.
    const Caso casos[] = {
        {"", "", "", "É obrigatório preencher pelo menos 1 data"},
        {"31/02/2024", "", "", "Data inválida"},
        {"", "01/03/2024", "3x/03/2024", "Data inválida"},
        {"01/01/2020", "", "", "Não existem registros que atendem a estes critérios"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        f.DataPed->setText(QString::fromLatin1(c.emissao));
        f.EdtInicio->setText(QString::fromLatin1(c.inicio));
        f.EdtFim->setText(QString::fromLatin1(c.fim));
        // Messages pile up, so they are cleared before each click. The comparison then also shows
        // that the screen stops at its first refusal and gives just one message.
        ui_.clearMessages();
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(ui_.texts(), QStringList{u8(c.mensagem)});
    }

    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Todos os clientes"));
    // An incomplete code clears the label instead of leaving the previous text; the full code
    // brings the name.
    drv::setText(f, QStringLiteral("DBCF"), QStringLiteral("00000"));
    EXPECT_TRUE(f.LblCF->text().isEmpty());
    drv::setText(f, QStringLiteral("DBCF"), QStringLiteral("000002"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Bruno Papel"));
    QVariant incluir;
    // Stands in for the customer screen and returns the chosen record as a map. It also keeps the
    // preset AbIncluir that the button passes on; `incluir` stays an invalid value, not false, if
    // the screen is never asked for.
    core::registraEscolha(QStringLiteral("TFrmCliforn"), [&incluir](const core::PresetTela& p, QWidget*) {
        incluir = p.valor(QString(), QStringLiteral("AbIncluir"));
        return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("000001")},
                           {QStringLiteral("NOME"), QStringLiteral("Ana Livros e Papelaria Central")}};
    });
    drv::click(f, QStringLiteral("BtnCF"));
    EXPECT_EQ(incluir, QVariant(false));
    EXPECT_EQ(f.DBCF->text(), QStringLiteral("000001"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Ana Livros e Papelaria Central"));

    EXPECT_EQ(f.LblVend->text(), QStringLiteral("Todos os vendedores"));
    f.DBVend->setCurrentIndex(f.DBVend->findData(QStringLiteral("V2")));
    // The handler is called directly, so the test does not depend on which signal a change of
    // index made by code sends.
    f.DBVendChange();
    EXPECT_EQ(f.LblVend->text(), QStringLiteral("Vitor"));
    f.DBVend->setCurrentIndex(0);
    f.DBVendChange();
    EXPECT_TRUE(f.LblVend->text().isEmpty());

    // Criteria that find cheques preview the report under the screen's caption.
    f.DataPed->setText(QStringLiteral("01/03/2024"));
    // Customer 000001 is still chosen from the step above, and cheques of that customer, such as
    // 1001, were posted on 1 March. The period fields are empty since the last refused case.
    QString visto;
    ui_.onModal([&visto](QDialog& d) {
        // The cast to a reference throws if another kind of window opens, so a wrong window cannot
        // pass unnoticed.
        visto = d.objectName() + QLatin1Char(' ') + dynamic_cast<core::TFrmPreview&>(d).TituloRelatorio;
        return int(ui::mrCancel);
    });
    // Without this the message of the last refused case would still be in the list.
    ui_.clearMessages();
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_TRUE(ui_.texts().isEmpty()) << ui_.lastText().toStdString();
    EXPECT_EQ(visto, QStringLiteral("FrmPreview Contas a Receber"));
}

// March holds four cheques in two due dates. The 10th adds 100 + 50,50 + 15 = 165,50 and the 20th
// adds 30, which brings the running total to 195,50.
TEST_P(ListasCaixa, ChequeReportReadBackFromPdf)
{
    cash::CriteriosCheques k;
    k.filial = QStringLiteral("001");
    k.inicio = d("2024-03-01");
    k.fim = d("2024-03-31");
    db::Query q;
    cash::AbreCheques(q, k);
    // The report reads from the query opened above, which therefore has to stay open until the
    // export is done.
    cash::TFrmRCheques r(q);
    r.QR.title = QStringLiteral("Contas a Receber");
    r.tit = u8("Relação de Cheques: 01/03/2024 a 31/03/2024");
    r.Tit2 = QStringLiteral("Vendedor: V1");
    const QString pdf = dir_.filePath(QStringLiteral("cheques.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    // Pages are joined and runs of blanks reduced, so the check depends on the order of the texts
    // and not on their spacing or page breaks.
    const QString t = simplified(pdfPages(pdf).join(QString()));
    expectInOrder(t, {u8("Relação de Cheques: 01/03/2024 a 31/03/2024"), QStringLiteral("Vendedor: V1"),
                      QStringLiteral("Vencto Código Cliente Pedido NFiscal Bco Cheque Valor"),
                      QStringLiteral("10/03/2024 000001 Ana Livros e Papelaria Central 10 0 341 1001 100,00"),
                      // Bank "0" prints blank.
                      QStringLiteral("10/03/2024 000002 Bruno Papel 11 0 1002 50,50"),
                      QStringLiteral("10/03/2024 000001 Ana Livros e Papelaria Central 999 0 3001 15,00"),
                      QStringLiteral("Total do dia: 165,50 Acumulado: 165,50"),
                      QStringLiteral("20/03/2024 000001 Ana Livros e Papelaria Central 0 0 1003 30,00"),
                      QStringLiteral("Total do dia: 30,00 Acumulado: 195,50"),
                      u8("Total do período Quantidade: 4 195,50")});
}

TEST_P(ListasCaixa, ChequeReceiptListAt64And48ColumnsShownThenPrinted)
{
    // This model switches Relatorio from the report preview to the receipt text.
    core::principal().vModImp = QStringLiteral("Mini Impressora");
    cash::TFrmCheques f;
    // As the cash screen opens it: the closing of register 1 on the day.
    f.DataPed->setText(QStringLiteral("01/03/2024"));
    // With these three fields set by code the list is that of closing 5 of register 1, and the
    // title carries the posting date plus a line with register and closing.
    f.TipoRel = QStringLiteral("Fechamento");
    f.vNCaixa = QStringLiteral("1");
    f.vNFecha = QStringLiteral("5");
    // A third cheque with neither order nor invoice, only quote 78, and a value above a thousand.
    // It adds a second due date: 150,50 + 1.234,50 = 1.385,00.
    cheque("001", "CH", "2024-03-01", "2024-03-11", "000002", 0, 0, 78, "1006", "N", "1", 5, 1234.5, "1");
    const QString a64 = cupomMostrado([&] { f.Relatorio(QStringLiteral("Vis")); });
    // The customer's name is cut to 16 characters, "Ana Livros e Pap". Bank "0" of cheque 1002
    // does print here, while the PDF report leaves it blank.
    EXPECT_EQ(a64.split(QLatin1Char('\n')),
              cabeca64() + QStringList({
                  u8("                 Relação de Cheques: 01/03/2024                 "),
                  QStringLiteral("                    Caixa: 1 - Fechamento: 5                    "),
                  QString(64, QLatin1Char('-')),
                  u8("Vencto   Código   Cliente          NF/Ped  Bco Cheque      Valor"),
                  QString(64, QLatin1Char('-')),
                  QStringLiteral("10/03/24 000001   Ana Livros e Pap 10      341 1001       100,00"),
                  QStringLiteral("10/03/24 000002   Bruno Papel      11      0   1002        50,50"),
                  QStringLiteral("Total do dia: 150,50                           Acumulado: 150,50"),
                  QString(64, QLatin1Char('-')),
                  // No invoice and no order: the quote's number.
                  QStringLiteral("11/03/24 000002   Bruno Papel      78      1   1006     1.234,50"),
                  QStringLiteral("Total do dia: 1.234,50                       Acumulado: 1.385,00"),
                  QString(64, QLatin1Char('-')),
                  u8("Qtde Cheques: 3                          Total Período: 1.385,00"),
                  QString(64, QLatin1Char('=')),
              }));

    largura(48);
    const QStringList a48 = cupomMostrado([&] { f.Relatorio(QStringLiteral("Vis")); }).split(QLatin1Char('\n'));
    // The narrow list has the same 18 lines as the wide one, four of head and fourteen of body.
    // The size is asserted first because fixed positions are read below.
    ASSERT_EQ(a48.size(), 18);
    for (const QString& l : a48)
        EXPECT_LE(l.size(), 48) << l.toStdString();
    // At 48 columns the customer's name is dropped, and the other columns keep their widths.
    EXPECT_EQ(a48[7], u8("Vencto   Código   NF/Ped  Bco Cheque      Valor"));
    EXPECT_EQ(a48[9], QStringLiteral("10/03/24 000001   10      341 1001       100,00"));
    EXPECT_EQ(a48[14], QStringLiteral("Total do dia: 1.234,50       Acumulado: 1.385,00"));

    // Printing comes last, because cupomMostrado expects an output file that is still empty.
    f.Relatorio(QStringLiteral("Imp"));
    const QByteArray impresso = drv::leArquivo(saida_);
    // Only fragments are looked for, so whatever else the printer output holds around the text
    // does not matter, and being plain ASCII they do not depend on its code page.
    EXPECT_TRUE(impresso.contains("Qtde Cheques: 3")) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains("10/03/24 000001   10      341 1001       100,00"));
}

// The cash screen's "Relação de Cheques" and "Auditoria" run these lists on its own
// date, register and closing.
TEST_P(ListasCaixa, CashScreenListsTheChequesOfItsClosing)
{
    core::principal().vModImp = QStringLiteral("Mini Impressora");
    cash::TFrmCFCx f;
    // The text of this label decides which list the button runs, so the test sets it the way the
    // cash screen would show it.
    f.LblProcesso->setText(u8("Relação de Cheques"));
    f.EdData->setText(QStringLiteral("01/03/2024"));
    f.EdCaixa->setText(QStringLiteral("1"));
    f.EdNFecha->setText(QStringLiteral("5"));
    const QString texto = cupomMostrado([&] { f.BtnVisClick(f.BtnVis); });
    EXPECT_TRUE(texto.contains(QStringLiteral("Caixa: 1 - Fechamento: 5"))) << texto.toStdString();
    // Cheques 1001 and 1002 are the ones of closing 5 on register 1.
    EXPECT_TRUE(texto.contains(QStringLiteral("Qtde Cheques: 2"))) << texto.toStdString();

    f.LblProcesso->setText(QStringLiteral("Auditoria"));
    const QString auditoria = cupomMostrado([&] { f.BtnVisClick(f.BtnVis); });
    // No events are inserted in this test, so just the heading of the list is looked for.
    EXPECT_TRUE(auditoria.contains(QStringLiteral("Auditoria"))) << auditoria.toStdString();
    EXPECT_FALSE(ui_.texts().join(QLatin1Char('\n')).contains(u8("ainda não está disponível")));
}

TEST_P(ListasCaixa, ReceiptPrinterThatCannotStartPrintsNothing)
{
    core::principal().vModImp = QStringLiteral("Mini Impressora");
    // The directory "falta" is not created, so the output file cannot be opened and the printer
    // fails to start.
    core::principal().vImpPed = QStringLiteral("FILE:") + dir_.filePath(QStringLiteral("falta/impressora.prn"));
    cash::TFrmAuditoria f;
    f.EdtInicio->setText(QStringLiteral("01/03/2024"));
    f.Relatorio(QStringLiteral("Imp"));
    // One message and nothing more: the failure is told to the user and does not escape as an
    // error.
    EXPECT_EQ(ui_.texts(), QStringList{QStringLiteral("Ocorreu um problema ao ativar a mini-impressora. Verifique")});
}

TEST_P(ListasCaixa, AuditSelectionByPeriodTypeRegisterAndClosing)
{
    // The events are inserted here and not in SetUp, so the cheque tests run without them.
    eventos();
    struct Caso {
        const char* nome;
        const char *inicio, *fim, *evento, *caixa;
        int fecha;
        const char* esperado; // order numbers
    };
    // Closing 5 of register 1 covers orders 10 and 11. Order 10 has three events, one of them
    // before the period and one in branch 002, hence 10,10,10,11. Order 888 belongs to the closing
    // of branch 002 and 999 to register 3, so both stay out. The money row has order 0 and must
    // not draw in the receipt event, which has 0 as well. On register 2, event 77 is found through
    // the quote number of cheque 1003.
    const Caso casos[] = {
        // Both days whole: from 00:00 of the start to 18:00 and beyond on the end date.
        {"periodo", "2024-03-10", "2024-03-12", "TODOS", "", 0, "10,0,888,999,11"},
        {"tipo", "2024-03-10", "2024-03-12", "CANCPED", "", 0, "10,888,999"},
        {"caixa", "2024-03-10", "2024-03-12", "TODOS", "2", 0, "11"},
        {"um dia", "2024-03-12", "2024-03-12", "TODOS", "", 0, "11"},
        // A closing: the events of its orders and quotes, any date, type or branch of
        // the event, but only of that closing's own branch and register; a row without
        // order or quote names no event.
        {"fechamento caixa 1", "2024-01-01", "2024-01-01", "CANCORC", "1", 5, "10,10,10,11"},
        {"fechamento caixa 2", "2024-01-01", "2024-01-01", "TODOS", "2", 5, "77"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::Query q;
        abreAuditoria(q, c.inicio, c.fim, c.evento, c.caixa, c.fecha);
        // The order numbers come out by date and time of the event: 10, then 0, 888 and 999 on the
        // 11th, then 11.
        EXPECT_EQ(coluna(q, "NPED"), lista(c.esperado));
    }
    // The party's name of the event's own kind, none for a code without a party.
    db::Query q;
    abreAuditoria(q, "2024-03-10", "2024-03-12", "TODOS");
    // Five events give five names: the supplier that shares code 000001 adds no row, and codes
    // 000009 and 000004 keep their rows with an empty name.
    EXPECT_EQ(coluna(q, "NOMECF"), (QStringList{QStringLiteral("Ana Livros e Papelaria Central"), QString(), QString(),
                                                QStringLiteral("Ana Livros e Papelaria Central"), QStringLiteral("Bruno Papel")}));
}

TEST_P(ListasCaixa, AuditReportShowsTheDescriptionOfCancellationsOnly)
{
    eventos();
    db::Query q;
    abreAuditoria(q, "2024-03-10", "2024-03-12", "TODOS");
    cash::TFrmRAuditoria r(q);
    // The heading is handed over ready made; the report prints it as given.
    r.tit = QStringLiteral("Auditoria: Todos os eventos - 10/03/2024 a 12/03/2024");
    const QString pdf = dir_.filePath(QStringLiteral("auditoria.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    const QString t = simplified(pdfPages(pdf).join(QString()));
    expectInOrder(t, {QStringLiteral("Auditoria: Todos os eventos - 10/03/2024 a 12/03/2024"),
                      QStringLiteral("Data/Hora Pedido N.Fiscal Cliente/Fornecedor Evento Operador"),
                      QStringLiteral("10/03/2024 00:00 10 0 000001 - Ana Livros e Papelaria Central CANCPED MARIA"),
                      QStringLiteral("Motivo: Cliente desistiu"), u8("Descrição:"), QStringLiteral("Pedido 10 cancelado"),
                      // No party of the code: the code alone.
                      QStringLiteral("11/03/2024 10:00 0 0 000009 CANCREC"), QStringLiteral("000004 CANCPED"),
                      QStringLiteral("12/03/2024 18:00 11 0 000002 - Bruno Papel ALTFPG JOAO"), QStringLiteral("Motivo:"),
                      u8("Total de operações: 5")});
    // The payment-form change carries no description.
    EXPECT_FALSE(t.contains(QStringLiteral("De R$ para CH")));
    // Of the five events in the period four are cancellations, and only those print the label. The
    // change of payment form has no reason either, so its "Motivo:" stands alone.
    EXPECT_EQ(t.count(u8("Descrição:")), 4);
}

TEST_P(ListasCaixa, AuditScreenDatesTitlesAndReceiptList)
{
    eventos();
    core::principal().vModImp = QStringLiteral("Mini Impressora");
    cash::TFrmAuditoria f;
    // The expected date comes from the server's clock, as the screen's does, so a workstation with
    // another date does not break the test.
    const QString hoje = core::principal().fDataHoraServidor->pegaData().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(f.EdtInicio->text(), hoje);
    EXPECT_EQ(f.EdtFim->text(), hoje);
    EXPECT_EQ(f.Evento->currentText(), QStringLiteral("Todos os eventos"));

    // The end date still holds today's date, so the single message can only come from the start.
    f.EdtInicio->setText(QStringLiteral("32/03/2024"));
    f.Relatorio(QStringLiteral("Vis"));
    EXPECT_EQ(ui_.texts(), QStringList{u8("Data inválida")});

    f.EdtInicio->setText(QStringLiteral("12/03/2024"));
    f.EdtFim->setText(QStringLiteral("12/03/2024"));
    const QStringList umDia = cupomMostrado([&] { f.Relatorio(QStringLiteral("Vis")); }).split(QLatin1Char('\n'));
    // Position 4 is read next, just below the four lines of head, so a shorter text has to stop
    // the test here.
    ASSERT_GT(umDia.size(), 5);
    // When start and end are the same day, the title shows that date once.
    EXPECT_EQ(umDia[4].trimmed(), QStringLiteral("Auditoria: Todos os eventos - 12/03/2024"));

    f.EdtInicio->setText(QStringLiteral("10/03/2024"));
    f.Evento->setCurrentIndex(f.Evento->findData(QStringLiteral("CANCPED")));
    f.vNCaixa = QStringLiteral("1");
    const QString a64 = cupomMostrado([&] { f.Relatorio(QStringLiteral("Vis")); });
    // Register 1 has two such events in the period, 10 and 888; 999 is on register 3. The title
    // has 71 characters and is expected whole, neither cut to 64 nor centred. Names are cut to 21
    // characters, and 888 shows none because its code has no party.
    EXPECT_EQ(a64.split(QLatin1Char('\n')),
              cabeca64() + QStringList({
                  QStringLiteral("Auditoria: Cancelamento de Pedido/Nota Fiscal - 10/03/2024 a 12/03/2024"),
                  QStringLiteral("                            Caixa: 1                            "),
                  QString(64, QLatin1Char('-')),
                  QStringLiteral("Data/Hora      Ped/NF  Cliente/Fornecedor    Evento     Operador"),
                  QString(64, QLatin1Char('-')),
                  QStringLiteral("10/03/24 00:00 10      Ana Livros e Papelari CANCPED    MARIA   "),
                  QStringLiteral("Motivo: Cliente desistiu"),
                  QStringLiteral("Pedido 10 cancelado"),
                  QString(64, QLatin1Char('-')),
                  QStringLiteral("11/03/24 11:00 888                           CANCPED    MARIA   "),
                  QStringLiteral("Motivo: Dup"),
                  QStringLiteral("Pedido 888"),
                  QString(64, QLatin1Char('-')),
                  u8("Total Operações:                                               2"),
                  QString(64, QLatin1Char('=')),
              }));

    // An event without a reason gives an empty line; at 48 columns the name gives way.
    f.Evento->setCurrentIndex(f.Evento->findData(QStringLiteral("ALTFPG")));
    // The payment-form change was made on register 2, so the register has to be cleared for the
    // event to be found.
    f.vNCaixa.clear();
    largura(48);
    const QStringList a48 = cupomMostrado([&] { f.Relatorio(QStringLiteral("Vis")); }).split(QLatin1Char('\n'));
    // Without a register its line disappears from the head, which moves the column titles from
    // entry 7 in the cheque list to entry 6 here.
    ASSERT_EQ(a48.size(), 13);
    EXPECT_EQ(a48[6], QStringLiteral("Data/Hora      Ped/NF  Clien Evento     Operador"));
    EXPECT_EQ(a48[8], QStringLiteral("12/03/24 18:00 11      Bruno ALTFPG     JOAO    "));
    // The line of the missing reason stays as an empty one, and the description "De R$ para CH" is
    // not printed.
    EXPECT_EQ(a48[9], QString());
    EXPECT_EQ(a48[10], QString(48, QLatin1Char('-')));
    EXPECT_EQ(a48[11], u8("Total Operações:                               1"));
}

// Runs every test of the fixture once for each database engine that testBackends() returns;
// BackendName puts the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ListasCaixa, ::testing::ValuesIn(nvx::testing::testBackends()), nvx::testing::BackendName());
