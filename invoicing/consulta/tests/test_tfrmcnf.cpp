/*
 * Runs the consult over a small March 2026 of branch 001 and compares what it lists, opens and
 * totals with figures known beforehand. CNFTest fills the tables on top of ConsultaTest. CNFTeste
 * replaces the two display steps of TFrmCNF, so a click on view, print or list leaves its content
 * in a vector and opens no window. A result must be filtered before an order can be opened,
 * because abre looks for its row there. Tests that need another situation change rows by SQL
 * before they filter.
 */
#include "consultatest.h"
#include "core/bib/bib_nomes.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "invoicing/consulta/registroconsulta.h"
#include "invoicing/consulta/tfrmcnf.h"
#include "invoicing/consulta/tfrmrelnf.h"
#include "invoicing/consulta/tfrmvisped.h"
#include "platform/base/formats.h"
#include "platform/testing/scriptedui.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

using namespace nvx;
using namespace nvx::invoicing;
using nvx::testing::ScopedUi;

namespace {

// What the viewer showed, read when the consult hands it over.
struct Visto {
    // Label texts by object name; labels without a name share the empty key.
    QMap<QString, QString> rotulos;
    QStringList memo;
    QStringList itens; // NPED:NBOOK:DESCONTO:TITULO
    QList<QVariantMap> linhas; // every field of every item row
    // Whether the viewer was asked to print, and whether the title of the document date was left
    // showing.
    bool imprimiu = false, dataDocto = false;
    double vOutros = 0, totalNF = 0;
};

// The consult with its two display steps replaced by captures; searching, loading and filling the
// viewer run as in the real form.
class CNFTeste : public TFrmCNF {
public:
    using TFrmCNF::CondicaoLegenda;
    std::vector<Visto> vistos;
    std::vector<QStringList> listagens;
    QString titListagem;

protected:
    // Viewer and item buffer are copied here because neither outlasts the opening: the consult
    // empties the buffer once this returns.
    void MostraVisualizador(TFrmVisPed& v, bool imprimir) override
    {
        Visto x;
        for (QLabel* l : v.findChildren<QLabel*>())
            x.rotulos[l->objectName()] = l->text();
        x.memo = v.LinhasMemo();
        db::DataSet& a = core::DM->AuxPed;
        for (a.first(); !a.eof(); a.next())
            x.itens << QStringLiteral("%1:%2:%3:%4")
                           .arg(a[QStringLiteral("NPED")].asInteger())
                           .arg(a[QStringLiteral("NBOOK")].asString(), formatMoney(a[QStringLiteral("DESCONTO")].asFloat()),
                                a[QStringLiteral("TITULO")].asString());
        for (a.first(); !a.eof(); a.next()) {
            QVariantMap linha;
            // Fields are taken by name, so a test can compare a row without knowing the buffer's
            // column order. A null field gives an invalid value.
            for (int k = 0; k < a.fieldCount(); ++k)
                linha[a.field(k).name()] = a.field(k).value();
            x.linhas << linha;
        }
        x.imprimiu = imprimir;
        // isVisible() would be false for any child of a form that was never shown, so the check
        // asks whether the title itself was hidden.
        x.dataDocto = !v.TitDtdocto->isHidden();
        x.vOutros = v.vOutros;
        x.totalNF = v.TotalNF;
        vistos.push_back(x);
    }
    // Keeps the totals and the title; the report itself is not run.
    void MostraListagem(TFrmRelNF& r) override
    {
        listagens.push_back(r.TotalOP);
        titListagem = r.Tit;
    }
};

} // namespace

// A year of operations of the branch: an invoice of three sales, a cancelled sale,
// a "BR" sale settled by receipts with a student, a sale on delivery without
// receivables, a purchase without payables, and another branch's sale.
class CNFTest : public ConsultaTest {
protected:
    void SetUp() override
    {
        ConsultaTest::SetUp();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('E00001', 'C', 'ESCOLA ALFA')"));
        // List prices 50 for ALFA and 30 for BETA; the discounts expected below are measured
        // against the list price stored with each item.
        exec(QStringLiteral("insert into livros (nbook, title, author, edition, ano, isbn1, list, sellpr, prcusto,"
                            " publisher, tpprod) values ('000001', 'ALFA', 'AUTOR A', '1', '2020', '0788500000001', 50, 50,"
                            " 20, 'ED0001', 'L'), ('000002', 'BETA', 'AUTOR B', '2', '2021', '9788500000002', 30, 30, 10,"
                            " 'ED0001', 'L')"));
        const QDate d(2026, 3, 10);
        // Three orders share invoice 500, but only 101 gets a row in nfiscal. What 102 and 103
        // show of the note must therefore be found through the invoice, not through their own
        // number.
        pedido(101, "2", "C00001", d, 500, "R$");
        pedido(102, "2", "C00001", d, 500, "R$");
        pedido(103, "2", "C00001", d, 500, "R$");
        exec(QStringLiteral("update ctr set vendedor='JOSE', usuario='MARIA', transp='T01', obs='LEVAR NA SEXTA',"
                            " obsnf='NOTA DE TESTE DA VENDA' where nped in (101,102,103)"));
        // Freight, accessory cost and insurance each sit on a different order, so an invoice total
        // that looked at one order alone would come out short: together they make 10.
        exec(QStringLiteral("update ctr set vlfrete=5 where nped=101"));
        exec(QStringLiteral("update ctr set vlacess=3 where nped=102"));
        exec(QStringLiteral("update ctr set vlseg=2 where nped=103"));
        nota(101, 500, "NE", "1", d, kChave);
        // This item has a stored discount, the two after it a null one that must be worked out
        // from the prices. Its nregant 900 points to the quote row inserted below.
        item("movcli", 101, "000001", 2, 50, 45, 10, 90, 900);
        item("movcli", 102, "000002", 1, 30, 30, QVariant(), 30);
        item("movcli", 103, "000001", 1, 50, 40, QVariant(), 40);
        // Row 900 belongs to quote 77, which is how order 101 comes to show "Orçamento: 77".
        exec(QStringLiteral("insert into orc (nreg, nped, nbook, qtde) values (900, 77, '000001', 2)"));
        // One receivable per order, each of another form of payment: 90 + 30 + 40 = 160, the value
        // of the three items.
        fin(101, "R$", "", "", "", "", d, 90);
        fin(102, "CH", "CH123", "01", "", "", d, 30);
        fin(103, "BO", "", "", "341", "ITAU", d, 40);
        // Leads to "Parcela única com desconto" in the memo.
        exec(QStringLiteral("update movfin set nominal='UNICA' where nped=103"));
    exec(QStringLiteral("update movfin set norc=77 where nped=101"));

        // The cancelled sale: bx '0' on the order and es 'C' on its own invoice 501. It gets no
        // receivables.
        pedido(104, "2", "C00001", d.addDays(1), 501, "R$", "0");
        nota(104, 501, "NE", "1", d.addDays(1), kChave2);
        exec(QStringLiteral("update nfiscal set es='C' where nped=104"));
        item("movcli", 104, "000002", 1, 30, 30, 0, 30);

        pedido(105, "2", "C00001", d.addDays(2), 0, "BR");
        // An order with a null invoice number, while 106 keeps 0; both have to count as without
        // invoice. Seller and operator are the same person here.
        exec(QStringLiteral("update ctr set nf=null, aluno=1, usuario='JOSE', vendedor='JOSE' where nped=105"));
        item("movcli", 105, "000002", 2, 30, 25, QVariant(), 50);
        exec(QStringLiteral("insert into alunos (nreg, codigo, nome, escola, serie) values (1, 'C00001', 'PEDRO',"
                            " 'E00001', '5A')"));
        // The receipts refer to the order by its number as text in ndocto, and 20 + 30 make the 50
        // of the item.
        exec(QStringLiteral("insert into recibos (nreg, cliente, dc, dtvencto, ndocto, recibo, tipo, valor) values"
                            " (1, 'C00001', 'D', ?, '105', 3001, 'BR', 20), (2, 'C00001', 'D', ?, '105', 3002, 'BR', 30)"),
             {d.addDays(2), d.addDays(3)});

        // A sale on delivery: entrega 7 is the number of the address row below. It has no
        // receivables either.
        pedido(106, "L", "C00001", d.addDays(3), 0, "R$");
        exec(QStringLiteral("update ctr set tipo='C', entrega=7 where nped=106"));
        exec(QStringLiteral("insert into entrega (nreg, codigo, ende, nume, comple, bairroe, cepe, cide, ufe) values"
                            " (7, 'C00001', 'Rua B', '9', 'fundos', 'Centro', '01002-000', 'Santos', 'SP')"));
        item("movcli", 106, "000001", 1, 50, 50, 0, 50);

        pedido(201, "6", "F00001", d, 900, "");
        // The supplier's document is dated two days before the entry, 8 March, so the two dates
        // cannot be confused.
        exec(QStringLiteral("update ctr set es='E', dt_docto=? where nped=201"), {QDateTime(d.addDays(-2), QTime(0, 0))});
        item("movfor", 201, "000001", 10, 50, 20, QVariant(), 200);

        // Order 301 moves to branch 002 and must stay out. Order 302 is missing from the result
        // lists for want of items, yet its 100 counts in the totals per operation.
        pedido(301, "2", "C00001", d, 0, "R$");
        exec(QStringLiteral("update ctr set filial='002' where nped=301"));
        item("movcli", 301, "000001", 1, 50, 50, 0, 50);
        pedido(302, "2", "C00001", d, 0, "R$"); // a header without items
    }

    // Writes an order header of 100 at 10:15 in branch 001. Series and kind of note are filled
    // only when nf is above zero, a missing bx becomes a typed null, and tipo is the first letter
    // of the party code, C or F.
    void pedido(int nped, const char* op, const char* cf, const QDate& d, int nf, const char* fpg, const char* bx = nullptr)
    {
        exec(QStringLiteral("insert into ctr (nped, op, cliforn, dtped, hora, nf, serie, tpnf, es, fpg, filial, vlped, bx,"
                            " tipo) values (?, ?, ?, ?, '10:15', ?, ?, ?, 'S', ?, '001', 100, ?, ?)"),
             {nped, QString::fromLatin1(op), QString::fromLatin1(cf), QDateTime(d, QTime(0, 0)),
              nf > 0 ? QVariant(nf) : QVariant(0), nf > 0 ? QStringLiteral("1") : QString(),
              nf > 0 ? QStringLiteral("NE") : QString(), QString::fromLatin1(fpg),
              bx ? QVariant(QString::fromLatin1(bx)) : QVariant(QMetaType(QMetaType::QString)),
              QString::fromLatin1(cf).left(1)});
    }
    // Hides the base fixture's item(), which fills the buffer; this one writes to a movement
    // table. Each row has ICMS 1 on a base of 10, so three items give 3 and 30. A nregant other
    // than zero also sets opant 'O', the mark of a quote.
    void item(const char* tabela, int nped, const char* nbook, int qtde, double lista, double unit, const QVariant& desc,
              double valor, int nregant = 0)
    {
        exec(QStringLiteral("insert into %1 (nped, nbook, qtde, prlista, prunit, desconto, vlvenda, nregant, opant, vicms,"
                            " baseicms) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 10)")
                 .arg(QString::fromLatin1(tabela)),
             {nped, QString::fromLatin1(nbook), qtde, lista, unit,
              desc.isValid() ? desc : QVariant(QMetaType(QMetaType::Double)), valor, nregant,
              nregant ? QStringLiteral("O") : QString()});
    }
    // A receivable of C00001 that is still open, baixa 'N'.
    void fin(int nped, const char* fpg, const char* ndocto, const char* compl_, const char* nrobanco, const char* banco,
             const QDate& d, double valor)
    {
        exec(QStringLiteral("insert into movfin (nped, fpg, ndocto, compl, nrobanco, banco, dtpgto, vlpgto, baixa, filial,"
                            " cliforn, dc) values (?, ?, ?, ?, ?, ?, ?, ?, 'N', '001', 'C00001', 'C')"),
             {nped, QString::fromLatin1(fpg), QString::fromLatin1(ndocto), QString::fromLatin1(compl_),
              QString::fromLatin1(nrobanco), QString::fromLatin1(banco), d, valor});
    }
    // The consult over March 2026 for the kind.
    void filtra(CNFTeste& f, int tipo = 0)
    {
        // The kind goes first because DefineTipo clears the party.
        f.DefineTipo(tipo);
        f.dtInicio->setDate(QDate(2026, 3, 1));
        f.dtFim->setDate(QDate(2026, 3, 31));
        f.BtnFiltrarClick();
    }
    static QList<int> pedidos(TFrmCNF& f)
    {
        QList<int> l;
        // A search without result may leave the dataset closed, which counts as an empty list.
        if (!f.AxCtr.active())
            return l;
        for (f.AxCtr.first(); !f.AxCtr.eof(); f.AxCtr.next())
            l << f.AxCtr[QStringLiteral("NPED")].asInteger();
        return l;
    }
    // Opens the result row of the order as the viewer's button does.
    static void abre(CNFTeste& f, int nped, bool imprimir = false)
    {
        // A failed ASSERT_TRUE ends only this helper and not the test, which is why the callers
        // check the number of captures afterwards.
        ASSERT_TRUE(f.AxCtr.locate(QStringLiteral("NPED"), nped));
        (imprimir ? f.BtnImp : f.BtnVis)->click();
    }

    // What the viewer showed of the order opened from the March consult.
    Visto vistoDe(int nped, bool imprimir = false)
    {
        CNFTeste f;
        ScopedUi ui;
        filtra(f);
        abre(f, nped, imprimir);
        EXPECT_EQ(f.vistos.size(), 1u);
        return f.vistos.empty() ? Visto{} : f.vistos[0];
    }

    // Keys of 44 digits; nota() stores them in the xml column, and the memo shows them after
    // "Chave NFe:".
    const QString kChave = QStringLiteral("35260312345678000199550010000005001000005000");
    const QString kChave2 = QStringLiteral("35260312345678000199550010000005011000005011");
};

// Checks which orders the filter returns, first for both kinds of party and then for one
// combination of criteria after another.
TEST_P(CNFTest, TheCriteriaChooseTheOperationsOfTheBranch)
{
    CNFTeste f;
    ScopedUi ui;
    filtra(f);
    EXPECT_EQ(pedidos(f), (QList<int>{101, 102, 103, 104, 105, 106}));
    filtra(f, 1);
    EXPECT_EQ(pedidos(f), QList<int>{201});
    // Suppliers have their movements in another table, and the form has to switch to it together
    // with the kind.
    EXPECT_EQ(f.vNomeArq, QStringLiteral("movfor"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Todos os fornecedores"));
    // The number is the status button: 1 keeps orders with an invoice, 2 those without. Both ends
    // of the period count, so 13 to 13 March finds 106. "10X" finds nothing, whereas "5O1", with a
    // letter O, is reported and dropped, leaving 11 to 12 March to find 104 and 105. The partial
    // code "C00" matches no party, and a reversed period finds nothing.
    const struct {
        const char *ped, *nf, *cf;
        int status;
        QDate inicio, fim;
        QList<int> esperado;
        QStringList mensagens;
    } casos[] = {
        // An order number typed ignores period, party and status.
        {"103", "", "C99999", 2, QDate(2020, 1, 1), QDate(2020, 1, 2), {103}, {}},
        {"10X", "", "", 0, QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {u8("Não existem notas/pedidos com estes critérios")}},
        {"", "500", "", 0, QDate(2020, 1, 1), QDate(2020, 1, 2), {101, 102, 103}, {}},
        // An invoice number that is not one: its message, then the period.
        {"", "5O1", "", 0, QDate(2026, 3, 11), QDate(2026, 3, 12), {104, 105},
         {u8("Número de nota Inválido")}},
        {"", "", "", 1, QDate(2026, 3, 1), QDate(2026, 3, 31), {101, 102, 103, 104}, {}},
        {"", "", "", 2, QDate(2026, 3, 1), QDate(2026, 3, 31), {105, 106}, {}},
        {"", "", "C00001", 0, QDate(2026, 3, 13), QDate(2026, 3, 13), {106}, {}},
        {"", "", "C00", 0, QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {u8("Não existem notas/pedidos com estes critérios")}},
        {"", "", "", 0, QDate(2026, 3, 31), QDate(2026, 3, 1), {}, {u8("Não existem notas/pedidos com estes critérios")}},
    };
    // One form serves all cases, so each round sets all the criteria again; the kind comes first
    // because it clears the party.
    for (const auto& c : casos) {
        f.DefineTipo(0);
        f.Ped->setText(QString::fromLatin1(c.ped));
        f.NF->setText(QString::fromLatin1(c.nf));
        f.DBCF->setText(QString::fromLatin1(c.cf));
        f.StatusGrupo->button(c.status)->setChecked(true);
        f.dtInicio->setDate(c.inicio);
        f.dtFim->setDate(c.fim);
        // Emptied so that the messages compared below belong to this case alone.
        ui.clearMessages();
        f.BtnFiltrarClick();
        EXPECT_EQ(pedidos(f), c.esperado) << c.ped << c.nf << c.cf;
        EXPECT_EQ(ui.texts(), c.mensagens) << c.ped << c.nf << c.cf;
    }
}

// The operation column: the invoice's status found for every order it covers, a
// symbolic purchase, a cancelled order.
TEST_P(CNFTest, TheOperationColumnTakesTheInvoiceStatusOfEveryOrderItCovers)
{
    // The status is set on the one nfiscal row of invoice 500, the row of order 101.
    exec(QStringLiteral("update nfiscal set statusnf=9 where nped=101"));
    CNFTeste f;
    ScopedUi ui;
    filtra(f);
    QStringList nomes;
    for (f.AxCtr.first(); !f.AxCtr.eof(); f.AxCtr.next())
        nomes << f.AxCtr[QStringLiteral("NOP")].asString();
    // 102 and 103 take the status from the invoice they share with 101. 104 has an invoice of its
    // own and keeps its cancelled name; 105 and 106 have none.
    EXPECT_EQ(nomes, (QStringList{u8("NÃO AUT"), u8("NÃO AUT"), u8("NÃO AUT"), QStringLiteral("VendaCanc"),
                                  QStringLiteral("Venda"), QStringLiteral("Venda Exame")}));
    filtra(f, 1);
    EXPECT_EQ(f.AxCtr[QStringLiteral("NOP")].asString(), QStringLiteral("CompraSimb"));
}

// The captions of the derived screens narrow the operations.
TEST_P(CNFTest, TheCaptionOfADerivedScreenNarrowsTheOperations)
{
    // 106 becomes an operation '7', and the invoice of 101 to 103 is no longer marked as nossanf.
    // Without these two changes the captions below would have less to tell apart.
    exec(QStringLiteral("update ctr set op='7' where nped=106"));
    exec(QStringLiteral("update nfiscal set nossanf=? where nped=101"), {false});
    // The cancellation screen leaves out 104, which is already cancelled. The alteration screen
    // keeps 106 alone. The replacement screen loses 101, 102 and 103 together, although just 101
    // has the invoice row.
    const struct {
        const char* legenda;
        QList<int> esperado;
    } casos[] = {
        {"Consulta Nota Fiscal/Pedido", {101, 102, 103, 104, 105, 106}},
        {"Cancelamento de Pedidos", {101, 102, 103, 105, 106}},
        {"Alteração de Pedidos", {106}},
        {"Substituição de Nota Fiscal/Pedido", {104, 105, 106}},
    };
    ScopedUi ui;
    for (const auto& c : casos) {
        // A fresh form for each caption, titled before it filters, so no criterion carries over.
        CNFTeste f;
        f.setWindowTitle(u8(c.legenda));
        filtra(f);
        EXPECT_EQ(pedidos(f), c.esperado) << c.legenda;
    }
    CNFTeste f;
    // With the invoice field disabled the list narrows to the orders without an invoice, even
    // under the form's own caption.
    f.NF->setEnabled(false);
    filtra(f);
    EXPECT_EQ(pedidos(f), (QList<int>{105, 106}));
}

// The invoice's receivables, read for all its orders at once, go to each order as
// its own lookup finds them: the quote's row under every order taken from the quote,
// a web-shop order's row by its site number, and no order given another one's row.
TEST_P(CNFTest, EachOrderOfAnInvoiceShowsTheReceivablesItsOwnLookupFinds)
{
    // A second item of 103 now also comes from quote row 900, so the quote's receivable is due
    // under 103 as well as under 101.
    item("movcli", 103, "000002", 1, 30, 30, 0, 30, 900);
    // The receivable of 102 loses its order number and keeps only the site number, so a lookup by
    // order alone would miss it.
    exec(QStringLiteral("update ctr set nsite=5550 where nped=102"));
    exec(QStringLiteral("update movfin set nsite=5550, nped=0 where nped=102"));
    CNFTeste f;
    ScopedUi ui;
    filtra(f);
    abre(f, 101);
    ASSERT_EQ(f.vistos.size(), 1u);
    const QString dia = formatShortDate(QDate(2026, 3, 10));
    // The line expected twice, once under 101 and once under 103.
    const QString quota = QStringLiteral("R$  ") + dia + u8("  90,00 Orçamento: 77");
    // The heading reads 77,77 because the quote is named once for each order taken from it. Under
    // 103 the quote's line comes before the order's own BO, and 102 shows nothing of the quote.
    EXPECT_EQ(f.vistos[0].memo,
              (QStringList{QStringLiteral("Vendedor: JOSE   Operador: MARIA  Transp: Transportes Agil"),
                           QStringLiteral("Chave NFe: ") + kChave + u8("   Orçamento: 77,77"), quota,
                           QStringLiteral("LEVAR NA SEXTA"), QStringLiteral("CH  CH123  01  ") + dia + QStringLiteral("  30,00"),
                           QStringLiteral("LEVAR NA SEXTA"), quota,
                           QStringLiteral("BO  341  ITAU  ") + dia + u8("  40,00 - Parcela única com desconto"),
                           QStringLiteral("LEVAR NA SEXTA"), u8("Observações da Nota Fiscal:"),
                           QStringLiteral("NOTA DE TESTE DA VENDA")}));
}

// An invoice of three orders opens as one document, the chosen order's header on top.
TEST_P(CNFTest, AnInvoiceOfThreeOrdersOpensAsOneDocument)
{
    // Opens order 102, the middle one, so that neither the first nor the last row can pass for the
    // chosen one by accident.
    CNFTeste f;
    ScopedUi ui;
    filtra(f);
    abre(f, 102);
    ASSERT_EQ(f.vistos.size(), 1u);
    const Visto& v = f.vistos[0];
    const QString dia = formatShortDate(QDate(2026, 3, 10));
    // Payments follow the order numbers, each with its order's remark, while the note's own
    // remarks come once at the end, although all three orders hold the same text.
    EXPECT_EQ(v.memo, (QStringList{QStringLiteral("Vendedor: JOSE   Operador: MARIA  Transp: Transportes Agil"),
                                   QStringLiteral("Chave NFe: ") + kChave + u8("   Orçamento: 77"),
                                   QStringLiteral("R$  ") + dia + u8("  90,00 Orçamento: 77"),
                                   QStringLiteral("LEVAR NA SEXTA"),
                                   QStringLiteral("CH  CH123  01  ") + dia + QStringLiteral("  30,00"),
                                   QStringLiteral("LEVAR NA SEXTA"),
                                   QStringLiteral("BO  341  ITAU  ") + dia
                                       + u8("  40,00 - Parcela única com desconto"),
                                   QStringLiteral("LEVAR NA SEXTA"), u8("Observações da Nota Fiscal:"),
                                   QStringLiteral("NOTA DE TESTE DA VENDA")}));
    // The header belongs to the order that was clicked; the sums below cover the whole invoice.
    EXPECT_EQ(v.rotulos[QStringLiteral("LblNPed")], QStringLiteral("102"));
    EXPECT_EQ(v.rotulos[QStringLiteral("lblOP")], QStringLiteral("Venda"));
    EXPECT_EQ(v.rotulos[QStringLiteral("lblData")], QStringLiteral("10/03/26"));
    EXPECT_EQ(v.rotulos[QStringLiteral("LblHora")], QStringLiteral("10:15"));
    EXPECT_EQ(v.rotulos[QStringLiteral("LblNF")], QStringLiteral("500"));
    EXPECT_EQ(v.rotulos[QStringLiteral("LblNatOp")], QStringLiteral("VENDA"));
    // 2 + 1 + 1 copies over the three orders.
    EXPECT_EQ(v.rotulos[QStringLiteral("TQtde")], QStringLiteral("4"));
    EXPECT_EQ(v.rotulos[QStringLiteral("TProd")], QStringLiteral("180,00"));    // 2×50 + 30 + 50
    EXPECT_EQ(v.rotulos[QStringLiteral("TDesconto")], QStringLiteral("20,00")); // 180 − 160
    EXPECT_EQ(v.rotulos[QStringLiteral("TICMS")], QStringLiteral("3,00"));
    EXPECT_EQ(v.rotulos[QStringLiteral("TBaseICMS")], QStringLiteral("30,00"));
    EXPECT_EQ(v.rotulos[QStringLiteral("TFrete")], QStringLiteral("5,00"));
    EXPECT_EQ(v.rotulos[QStringLiteral("TOutros")], QStringLiteral("10,00")); // 3 + 2 + freight 5
    EXPECT_DOUBLE_EQ(v.vOutros, 10);
    EXPECT_DOUBLE_EQ(v.totalNF, 170); // 160 + freight 5 + others 5
    EXPECT_EQ(v.rotulos[QStringLiteral("TNF")], QStringLiteral("170,00"));
    EXPECT_EQ(v.rotulos[QStringLiteral("LblStatusNF")], QString());
    EXPECT_EQ(v.rotulos[QStringLiteral("TitEntrega")], QStringLiteral("Aluno:"));
    EXPECT_FALSE(v.dataDocto);
    // In the order of entry where the company keeps it ("E"), else by title.
    EXPECT_EQ(v.itens, (QStringList{QStringLiteral("101:000001:10,00:ALFA 1 Ed 2020"),
                                    QStringLiteral("102:000002:0,00:BETA 2 Ed 2021"),
                                    QStringLiteral("103:000001:20,00:ALFA 1 Ed 2020")})); // (50−40)/50
    // Changed in the table alone, so the second opening has to notice it by itself.
    exec(QStringLiteral("update empresa set ordemped='T'"));
    abre(f, 102);
    ASSERT_EQ(f.vistos.size(), 2u);
    // By title the two ALFA rows come before BETA. Their order between themselves is not settled
    // by the title, so only the last row is compared.
    EXPECT_EQ(f.vistos[1].itens.mid(2), QStringList{QStringLiteral("102:000002:0,00:BETA 2 Ed 2021")});
    EXPECT_EQ(core::DM->AuxPed.recordCount(), 0); // emptied after the viewer
}

// Opens 104 through the print button, which has to fill the viewer just as the view button does.
TEST_P(CNFTest, ACancelledSaleWithoutReceivablesSaysSo)
{
    // Without a seller the memo line begins with a blank and goes straight to the operator.
    exec(QStringLiteral("update ctr set vendedor='', usuario='ANA' where nped=104"));
    const Visto v = vistoDe(104, true);
    EXPECT_TRUE(v.imprimiu);
    EXPECT_EQ(v.memo, (QStringList{u8(" Operador: ANA     OPERAÇÃO CANCELADA"), QStringLiteral("Chave NFe: ") + kChave2,
                                   u8("ATENÇÃO: NÃO EXISTE MOVIMENTO FINANCEIRO DESTE PEDIDO!")}));
    EXPECT_EQ(v.rotulos[QStringLiteral("LblStatusNF")], QStringLiteral("NOTA CANCELADA!"));
    EXPECT_EQ(v.rotulos[QStringLiteral("lblOP")], QStringLiteral("VendaCanc"));
}

TEST_P(CNFTest, ABRSaleListsItsReceiptsAndItsStudent)
{
    // Order 105 has no row in movfin; its payments come from the receipts.
    const Visto v = vistoDe(105);
    // Seller and operator are both JOSE, and the line names the seller alone. The receipts appear
    // with their own due dates, 12 and 13 March.
    EXPECT_EQ(v.memo, (QStringList{QStringLiteral("Vendedor: JOSE  "),
                                   QStringLiteral("BR  ") + formatShortDate(QDate(2026, 3, 12))
                                       + QStringLiteral("  20,00 - Baixa em carteira Recibo 3001"),
                                   QStringLiteral("BR  ") + formatShortDate(QDate(2026, 3, 13))
                                       + QStringLiteral("  30,00 - Baixa em carteira Recibo 3002"),
                                   QStringLiteral("ALUNO: PEDRO / ESCOLA ALFA / 5A")}));
    EXPECT_EQ(v.rotulos[QStringLiteral("TitEntrega")], QStringLiteral("Aluno:"));
    EXPECT_EQ(v.rotulos[QStringLiteral("LblEntrega")], QStringLiteral("PEDRO / ESCOLA ALFA / 5A"));
    EXPECT_EQ(v.rotulos[QStringLiteral("LblNF")], QString());
    EXPECT_EQ(v.itens.size(), 1);
    // No discount is stored, so it is worked out: (30 − 25) / 30 = 16,67 %.
    EXPECT_TRUE(v.itens[0].startsWith(QStringLiteral("105:000002:16,67:"))) << v.itens[0].toStdString();
}

TEST_P(CNFTest, ADeliverySaleShowsItsPlaceAndAPurchaseNeedsNoPayables)
{
    CNFTeste f;
    ScopedUi ui;
    filtra(f);
    abre(f, 106);
    ASSERT_EQ(f.vistos.size(), 1u);
    // The first line is left out of the comparison; the warning and the address are what matter
    // here.
    EXPECT_EQ(f.vistos[0].memo.mid(1), (QStringList{u8("ATENÇÃO: NÃO EXISTE MOVIMENTO FINANCEIRO DESTE PEDIDO!"),
                                                    QStringLiteral(" "), QStringLiteral("LOCAL DE ENTREGA:"),
                                                    QStringLiteral("Rua B 9 fundos Centro"),
                                                    QStringLiteral("01002-000 Santos  SP")}));
    EXPECT_EQ(f.vistos[0].rotulos[QStringLiteral("TitEntrega")], QStringLiteral("Entrega:"));
    // The label holds the street line only; postcode and city stand in the memo.
    EXPECT_EQ(f.vistos[0].rotulos[QStringLiteral("LblEntrega")], QStringLiteral("Rua B 9 fundos Centro"));
    // Opening an order also sets the kind of party in the shared context: CL here, FF after the
    // purchase further down.
    EXPECT_TRUE(core::contexto().vTipoCF == QLatin1String("CL"));

    filtra(f, 1);
    abre(f, 201);
    ASSERT_EQ(f.vistos.size(), 2u);
    const Visto& c = f.vistos[1];
    // A purchase without payables gets no warning, unlike the sale above.
    EXPECT_EQ(c.memo, QStringList{QStringLiteral("Operador:   ")});
    EXPECT_TRUE(c.dataDocto);
    // 8 March, the supplier's document date, not the 10 March of the order.
    EXPECT_EQ(c.rotulos[QStringLiteral("Lbldtdocto")], formatShortDate(QDate(2026, 3, 8)));
    EXPECT_EQ(c.rotulos[QStringLiteral("LblCliente")], QStringLiteral("F00001 - Editora Atica"));
    EXPECT_EQ(core::contexto().vTipoCF, QStringLiteral("FF"));
}

// What the opening reads together with the orders and their items shows as each
// lookup alone did: a carrier or a party not registered leaves its name empty and
// nothing else missing; an item of an earlier order names that order, or the earlier
// invoice when it has one.
TEST_P(CNFTest, LookupsReadWithTheOrdersShowWhatTheyFindAndNothingLess)
{
    // The row number of 101's item, given by the database, so it has to be read back before new
    // items can refer to it.
    const int anterior = nvx::db::Field::toInt(dm_->connection().scalar(
        QStringLiteral("select nreg from movcli where nped=101")));
    // Neither the carrier nor the party exists, so a lookup joined too strictly would lose the
    // order or its items.
    exec(QStringLiteral("update ctr set transp='T99', cliforn='C99999' where nped=106"));
    // Both items come from the same earlier row under opant '2', an order and not a quote. Only
    // the second has nf_ant, so the first must name order 101 and the second invoice 77.
    exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, vlvenda, nregant, opant, nf_ant) values"
                        " (106, '000002', 1, 30, 30, 30, ?, '2', null), (106, '000002', 1, 30, 30, 30, ?, '2', 77)"),
         {anterior, anterior});
    // The address moves to the same unknown party, so order and address still agree on the code.
    exec(QStringLiteral("update entrega set codigo='C99999'"));
    const Visto v = vistoDe(106);
    // The caption stays and the name after it is empty.
    EXPECT_EQ(v.memo.value(0), QStringLiteral("Transp: "));
    EXPECT_EQ(v.memo.mid(1), (QStringList{u8("ATENÇÃO: NÃO EXISTE MOVIMENTO FINANCEIRO DESTE PEDIDO!"),
                                          QStringLiteral(" "), QStringLiteral("LOCAL DE ENTREGA:"),
                                          QStringLiteral("Rua B 9 fundos Centro"),
                                          QStringLiteral("01002-000 Santos  SP")}));
    EXPECT_EQ(v.rotulos[QStringLiteral("LblCliente")], QStringLiteral(" - "));
    EXPECT_EQ(v.itens, (QStringList{QStringLiteral("106:000001:0,00:ALFA 1 Ed 2020"),
                                    QStringLiteral("106:000002:0,00:BETA 2 Ed 2021 Ped 101"),
                                    QStringLiteral("106:000002:0,00:BETA 2 Ed 2021 NF 77")}));
    EXPECT_EQ(v.rotulos[QStringLiteral("TQtde")], QStringLiteral("3"));
    // 50 + 30 + 30: all three items are there in spite of the missing registrations.
    EXPECT_EQ(v.rotulos[QStringLiteral("TNF")], QStringLiteral("110,00"));
}

// Each item row holds every column it takes from the statement as a dataset of the
// item table reads it, in the buffer field's form: money rounded to its four decimals,
// whole numbers as such, a text cut to its field, a null left unset.
TEST_P(CNFTest, TheItemRowsHoldEachColumnAsADatasetOfTheTableReadsIt)
{
    // The title has 69 characters, and " 3 Ed 2022" adds ten more. The resulting 79 exceed the
    // buffer's field, so the text is cut to 75.
    exec(QStringLiteral("insert into livros (nbook, title, author, edition, ano, isbn1) values ('000003', ?, 'AUTOR C',"
                        " '3', '2022', '9788500000003')"),
         {QStringLiteral("UM TITULO MUITO LONGO QUE OCUPA QUASE TODO O CAMPO DO TITULO DO LIVRO")});
    // Prices with more than four decimals, nulls in the IPI columns and a null discount, next to
    // plain texts and whole numbers.
    exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prcusto, prunit, di, tpprod, shortn, ncm, cst,"
                        " cfop, un, filial, desconto, vlvenda, baseicms, aliqicms, vicms, baseipi, aliqipi, vipi,"
                        " aliqicmsst, baseicmsst, vst) values (106, '000003', 3, 12.345678, 7, 11.11115, 'D', 'L',"
                        " 'ABC', '49019900', '040', '5102', 'UN', '001', null, 33.33, 33.33, 18, 5.9994, null, null,"
                        " null, 0, 10.5, 1.25)"));
    const Visto v = vistoDe(106);
    // Reads the same row straight from the table, as the reference for what the buffer should
    // hold.
    db::Query mov(&dm_->connection());
    mov.setSql(QStringLiteral("select * from movcli where nped=106 and nbook='000003'"));
    mov.open();
    ASSERT_FALSE(mov.eof());
    const QVariantMap* linha = nullptr;
    for (const QVariantMap& l : v.linhas)
        if (l.value(QStringLiteral("NBOOK")) == QVariant(QStringLiteral("000003")))
            linha = &l;
    ASSERT_NE(linha, nullptr);
    const db::DataSet& aux = core::DM->AuxPed;
    // These columns go over under their own names. VALOR, TITULO, ISBN, ST and DESCONTO do not, so
    // they are checked one by one further down.
    for (const char* nome : {"NPED", "NREG", "NBOOK", "QTDE", "PRLISTA", "PRCUSTO", "PRUNIT", "DI", "TPPROD", "SHORTN",
                             "NCM", "CST", "CFOP", "UN", "NREGANT", "OPANT", "FILIAL", "BASEICMS", "ALIQICMS", "VICMS",
                             "BASEIPI", "ALIQIPI", "VIPI", "ALIQICMSST", "BASEICMSST", "VST"}) {
        const QString n = QString::fromLatin1(nome);
        const db::Field& f = aux.fieldByName(n);
        // Brought to the type and size of the buffer field first; otherwise 12.345678 would be
        // compared with the stored 12.3457.
        const QVariant lido = db::Field::coerce(mov[n].value(), f.type(), f.size());
        const QVariant guardado = linha->value(n);
        // Nulls are compared by validity, and the value only when there is one.
        EXPECT_EQ(guardado.isValid(), lido.isValid()) << nome;
        if (lido.isValid()) {
            // Needed next to the comparison of values, because QVariant treats a whole 3 and a
            // floating 3.0 as equal.
            EXPECT_EQ(guardado.typeId(), lido.typeId()) << nome;
            EXPECT_EQ(guardado, lido) << nome;
        }
    }
    EXPECT_EQ(linha->value(QStringLiteral("PRLISTA")), QVariant(12.3457));
    EXPECT_EQ(linha->value(QStringLiteral("PRUNIT")), QVariant(11.1112));
    EXPECT_EQ(linha->value(QStringLiteral("QTDE")).typeId(), QMetaType::LongLong);
    EXPECT_FALSE(linha->value(QStringLiteral("BASEIPI")).isValid());
    // The buffer's VALOR is the table's vlvenda.
    EXPECT_EQ(linha->value(QStringLiteral("VALOR")), QVariant(33.33));
    const QString titulo = linha->value(QStringLiteral("TITULO")).toString();
    EXPECT_EQ(titulo.size(), 75);
    EXPECT_TRUE(titulo.startsWith(QStringLiteral("UM TITULO MUITO LONGO"))) << titulo.toStdString();
    EXPECT_EQ(linha->value(QStringLiteral("ISBN")), QVariant(QStringLiteral("9788500000003")));
    EXPECT_EQ(linha->value(QStringLiteral("ST")), QVariant(QStringLiteral("A")));
    // Worked out from the rounded prices, about 9.99943; the unrounded ones would give about
    // 9.99968, which this tolerance tells apart.
    EXPECT_NEAR(linha->value(QStringLiteral("DESCONTO")).toDouble(), (12.3457 - 11.1112) / 12.3457 * 100, 1e-9);
    // The one copy of the fixture's own item plus the three added here.
    EXPECT_EQ(v.rotulos[QStringLiteral("TQtde")], QStringLiteral("4"));
}

// The listing's totals per operation are the sums plain SQL makes of the same rows.
TEST_P(CNFTest, TheListingTotalsPerOperationMatchTheSums)
{
    // An amount unlike the 100 of the other headers, so the two operations cannot be mistaken for
    // each other.
    exec(QStringLiteral("update ctr set vlped=123.45 where nped=106"));
    CNFTeste f;
    ScopedUi ui;
    f.BtnLista->click(); // nothing listed yet: nothing
    EXPECT_TRUE(f.listagens.empty());
    filtra(f);
    f.BtnLista->click();
    ASSERT_EQ(f.listagens.size(), 1u);
    EXPECT_EQ(f.titListagem, u8("Relação de Notas Fiscais - Clientes"));
    QStringList esperado;
    // The upper bound is 1 April, exclusive, so 31 March counts whatever the hour. Cancelled
    // orders, those with bx '0', are left out.
    QSqlQuery& q = conn().select(QStringLiteral("select op, sum(vlped) from ctr where filial='001' and dtped>=? and dtped<?"
                                                " and (bx is null or bx<>'0') and tipo='C' group by op order by op"),
                                 {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 4, 1), QTime(0, 0))});
    QString linha;
    // All totals stand in one string, each followed by nine blanks, the last one too.
    while (q.next())
        linha += Bib::NomeOperacao(q.value(0).toString(), QString(), q.value(0).toString(), 0) + QStringLiteral(" :  ")
            + formatMoney(q.value(1).toDouble()) + QString(9, QLatin1Char(' '));
    q.finish();
    EXPECT_EQ(f.listagens[0], QStringList{linha});
    // The 500,00 is five headers of 100: 101, 102, 103, 105 and 302, the one without items. The
    // cancelled 104 is not in it.
    EXPECT_EQ(linha, QStringLiteral("Venda :  500,00         Venda Exame :  123,45         "));
}

TEST_P(CNFTest, TheCopyDialogAnswersTheStatementOfTheChosenOrder)
{
    ScopedUi ui;
    {
        TFrmCopiaPedido f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Copia Pedido"));
        EXPECT_EQ(f.BtnVis->text(), QStringLiteral("&OK"));
        // The dialog only chooses, so printing, listing and the status filter are out of sight.
        EXPECT_TRUE(f.BtnImp->isHidden() && f.BtnLista->isHidden() && f.Status->isHidden());
        f.DefineTipo(1);
        f.dtInicio->setDate(QDate(2026, 3, 1));
        f.dtFim->setDate(QDate(2026, 3, 31));
        f.BtnFiltrarClick();
        f.BtnVis->click();
        // 201 is the single row of the supplier filter, so it is current without being located.
        EXPECT_EQ(f.vSQLPed, QStringLiteral("SELECT * FROM movfor WHERE NPED = 201"));
        EXPECT_EQ(f.modalResult(), ui::mrOk);
    }
    // Through the registry, as the order screen asks it.
    registraTelasConsulta();
    // Plays the user while the dialog is open. No kind is set here, so it stays with the customers
    // and the answer names movcli.
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<TFrmCopiaPedido&>(d);
        f.dtInicio->setDate(QDate(2026, 3, 1));
        f.dtFim->setDate(QDate(2026, 3, 31));
        f.BtnFiltrarClick();
        // Moves off the first row, so the answer shows that the current row is taken.
        f.AxCtr.locate(QStringLiteral("NPED"), 105);
        f.BtnVis->click();
        // The mrOk that the button set remains the result, as the filled map below shows.
        return -1;
    });
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmCopiaPedido"), {}}, nullptr, QString());
    EXPECT_EQ(r.value(QStringLiteral("TABELA")).toString(), QStringLiteral("movcli"));
    EXPECT_EQ(r.value(QStringLiteral("NPED")).toInt(), 105);
    // The registry outlives the test, so its entries are removed before the next one starts.
    core::limpaTelas();
}

TEST_P(CNFTest, ThePartyIsChosenOrTypedByItsKind)
{
    QString pedida;
    // Stands in for the supplier screen: it notes the name it was asked by and answers with a
    // fixed party. It writes to a local variable, so it must be gone from the registry before the
    // test ends.
    core::registraEscolha(QStringLiteral("TFrmForn"), [&](const core::PresetTela& p, QWidget*) {
        pedida = p.tela;
        return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("F00001")},
                           {QStringLiteral("NOME"), QStringLiteral("Editora Atica")}};
    });
    CNFTeste f;
    f.DefineTipo(1);
    f.BtnCF->click();
    // The button picks the screen by the current kind of party.
    EXPECT_EQ(pedida, QStringLiteral("TFrmForn"));
    EXPECT_EQ(f.DBCF->text(), QStringLiteral("F00001"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Editora Atica"));
    f.DefineTipo(0);
    // Changing the kind drops the code, since a supplier's code means nothing among the customers.
    EXPECT_EQ(f.DBCF->text(), QString());
    // One character short of a full code, so no lookup result is shown yet. The full C00001 gives
    // the name, and the full but unknown C00009 gives an empty one.
    f.DBCF->setText(QStringLiteral("C0000"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Todos os clientes"));
    f.DBCF->setText(QStringLiteral("C00001"));
    EXPECT_EQ(f.LblCF->text(), u8("Colégio Monte Azul"));
    f.DBCF->setText(QStringLiteral("C00009"));
    EXPECT_EQ(f.LblCF->text(), QString());
    f.Ped->setText(QStringLiteral("9"));
    f.BtnLimparClick();
    EXPECT_EQ(f.Ped->text(), QString());
    // Clearing also resets the period, to start seven days before the server's date and not the
    // workstation's.
    EXPECT_EQ(f.dtInicio->date(), core::principal().fDataHoraServidor->pegaData().addDays(-7));
    core::limpaTelas();
}

// Gives the CNFTest cases above their databases; without it they would not run.
NVX_INSTANTIATE_DB_TEST(CNFTest);
