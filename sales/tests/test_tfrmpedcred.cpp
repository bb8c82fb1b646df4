// The store-credit sale driven offscreen on both engines: the customer found or
// registered by CPF, the checks before the finalisation, the print question, and the
// sale recorded as operation "N" from the salesperson's exam rows.
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "parties/tfrmcadclicred.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/tests/itensexame.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/camposnumericos.h"
#include "sales/tests/lojateste.h"
#include "sales/tests/telapedidotest.h"
#include "sales/tfrmfat.h"
#include "sales/tfrmpedcred.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::sales::TFrmPedCred;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Kept without punctuation, the same form the registry row stores in cgc; the screen shows it
// masked as 529.982.247-25. The check digits hold, so ending it in 24 instead of 25 gives the
// invalid CPF of the first test.
const QString kAna = QStringLiteral("52998224725");

// Seeds one company, one salesperson with an open exam, one school and one customer, and answers
// the finalisation dialog from code. The members at the bottom are the channel between that answer
// and the tests: a test sets troco_ before pressing a button, and reads the call count and the
// amount afterwards.
class PedCredTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the lines below already use its database helpers and data
        // module.
        TelaPedidoTest::SetUp();
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        core::contexto().vES = QStringLiteral("S");
        // Two figures here decide later results: tolatraso 5 makes a debt of 6 days overdue, and
        // parcmax 3 is the number of instalments the screen proposes. The booleans are bound as
        // parameters, so the SQL text needs no boolean literal that an engine might reject.
        exec(QStringLiteral("insert into empresa (filial, estado, cidade, codmun, crt, prvdicms, nfe, tolatraso, cgc, "
                            "parcmax) values ('001', 'SP', 'SAO PAULO', 3550308, 3, ?, ?, 5, '11222333000181', 3)"),
             {false, false});
        exec(QStringLiteral("insert into municipios (codmun, coduf, municipio, uf) values (3550308, 35, 'SAO PAULO', 'SP')"));
        exec(QStringLiteral("insert into tabicms (codigo, aliq, aliqint) values ('SP', 7, 18)"));
        exec(QStringLiteral("insert into tpop (codigo, nome, estado, fora, exterior, isentopf, stestado, stfora) "
                            "values ('N', 'VENDA DE MERCADORIA', '5102', '6102', '7102', '6108', '5405', '6404')"));
        exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, cstnac, csosn, un, origem, cstipis, cstipie,"
                            " cstpis, cstcofins, cstpise, cstcofinse, icms, pis, cofins) values ('L', 'LIVRO', '49019900',"
                            " '00', '102', 'UN', 0, '53', '03', '01', '01', '50', '50', 18, 1.65, 7.6)"));
        // The parameters go in pairs of ativo and ctarec, one pair per row: all three forms are
        // active and BR alone has ctarec true. BR is also the one with parc 'S', which is why the
        // instalment box is disabled once CL is chosen.
        exec(QStringLiteral("insert into fpg (codigo, nome, dc, ativo, parc, ctarec) values "
                            "('BR', 'BOLETO', 'C', ?, 'S', ?), ('CL', 'CREDITO', 'C', ?, 'N', ?), "
                            "('R$', 'DINHEIRO', 'C', ?, 'N', ?)"),
             {true, true, true, false, true, false});
        // cod_cliente ties salesperson 01 to customer 200001, the party under whose name the exam
        // below is written. The commission of 5 is what the real finalisation dialog proposes.
        exec(QStringLiteral("insert into vendedor (codigo, nome, cod_cliente, comissao, tpcomissao) "
                            "values ('01', 'JOAO', '200001', 5, 0)"));
        // The first boolean is the spc flag of ANA SOUZA, the reason LblSPC appears when she is
        // found. The school serves as the institution, and 200001 is the salesperson seen as a
        // customer. Only ANA has a CPF to be found by.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, razsocial, fj, cgc, inscr, cep, endereco, num, bairro,"
                            " cidade, estado, codmun, tipo_cli, vendedor, spc) values "
                            "('300001', 'C', 'ANA SOUZA', 'ANA SOUZA', 'F', ?, '123456', '01001000', 'RUA A', '10',"
                            " 'CENTRO', 'SAO PAULO', 'SP', 3550308, 'C', '', ?), "
                            "('E00001', 'C', 'ESCOLA A', 'ESCOLA A', 'J', '', '', '', '', '', '', '', 'SP', NULL, 'I', '01', ?), "
                            "('200001', 'C', 'JOAO VENDEDOR', 'JOAO', 'F', '', '', '', '', '', '', '', 'SP', NULL, 'C', '', ?)"),
             {kAna, true, false, false});
        // Both products cost the same, but 000002 gets neither stock nor an exam row here, so it
        // serves as the product the salesperson cannot supply.
        for (const char* nbook : {"000001", "000002"})
            exec(QStringLiteral("insert into livros (nbook, title, author, list, sellpr, prcusto, publisher, tpprod, di, "
                                "moeda, ativo, isbn1) values (?, 'LIVRO', 'AUTOR', 50, 50, 10, 'ED0001', 'L', 'I', "
                                "'R$', ?, '9788535902778')"),
                 {QString::fromLatin1(nbook), true});
        // The 7 in exam is the sum of the two exam rows inserted below, 2 and 5; the two must stay
        // in step if either is changed.
        exec(QStringLiteral("insert into estoque (nbook, filial, disp, exame, qtped, reserva, dp, ev, consig, qtsep) "
                            "values ('000001', '001', 10, 7, 0, 0, 0, 0, 0, 0)"));
        // The salesperson's exam: rows of 2 and 5 of the product at 20.
        exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial) values (1, '1', '200001', 'C', '001')"));
        // The exam price of 20 (40 less 50 %) is far from what item() types, 50 less 10 % = 45. A
        // total therefore tells which price was used: 6 units make 120 on the exam and 270 as
        // typed.
        exec(QStringLiteral("insert into movcli (nreg, nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, filial) "
                            "values (10, 1, '000001', 2, 0, 40, 20, 50, '001'), (11, 1, '000001', 5, 0, 40, 20, 50, '001')"));
        // Reopened after the inserts, so that these datasets show the rows written above through
        // separate SQL.
        reabre({&dm_->Empr, &dm_->FPG, &dm_->Vendedor});
        // The finalisation dialog: the whole sale in one payment of the sale's form.
        core::registraEscolha(QStringLiteral("TFrmFat"), [this](const core::PresetTela& p, QWidget*) {
            // The arguments come by position: 0 is the payment form, 2 the salesperson and 5 the
            // amount to pay. A change in the order of the Configura() arguments has to be repeated
            // here.
            const QVariantList a = p.valor(QString(), QStringLiteral("Configura()")).toList();
            ++finalizacoes_;
            valorFinalizado_ = a.value(5).toDouble();
            db::Query& pg = DM->AxPgto;
            // The query is closed before cached updates are switched on and opened again before
            // the append, so the payment row is held in the dataset instead of being written to
            // the database by post().
            pg.close();
            pg.setCachedUpdates(true);
            pg.open();
            pg.append();
            pg[QStringLiteral("TIPO")] = a.value(0).toString();
            // The payment carries the money handed over, change included: a sale of 40 with troco_
            // at 50 gives 90, and vlTroco below tells the caller how much of it to give back.
            pg[QStringLiteral("VALOR")] = a.value(5).toDouble() + troco_;
            pg[QStringLiteral("DATA")] = QDateTime(hoje().addDays(30), QTime(0, 0));
            pg.post();
            // The commission returned, 7.5, differs on purpose from the salesperson's 5, so a
            // header holding 7.5 proves that the value came from the finalisation.
            return QVariantMap{{QStringLiteral("ModalResult"), 1}, {QStringLiteral("vlTroco"), troco_},
                               {QStringLiteral("EdtVendedor"), a.value(2)}, {QStringLiteral("CEComissao"), 7.5}};
        });
    }
    // The server's date, as the limits tested are counted in whole days: a client clock on another
    // day would move the cases of 30 and 31 days across the limit.
    static QDate hoje() { return core::principal().fDataHoraServidor->pegaData(); }

    // Salesperson, institution and the customer typed in the CPF box and left.
    void cabecalho(TFrmPedCred& f, const QString& cpf = kAna)
    {
        f.DBVendedor->setCurrentText(QStringLiteral("01"));
        f.DBInstituicao->setCurrentText(QStringLiteral("E00001"));
        cpfDigitado(f, cpf);
    }
    // Calls the enter and exit handlers directly, in the order that focus would, because no focus
    // change happens when the text is set by code. The exit is what validates the CPF, searches
    // the registry and may open a dialog, so answers must be queued before this call.
    void cpfDigitado(TFrmPedCred& f, const QString& cpf)
    {
        f.MECPFCNPJEnter();
        f.MECPFCNPJ->setText(cpf);
        f.MECPFCNPJExit();
    }
    // The product found by its code, at 10 % off its price, in `qtde`.
    void item(TFrmPedCred& f, const char* nbook, int qtde)
    {
        f.EdtCod->setText(QString::fromLatin1(nbook));
        // Return runs the product lookup, and discount and quantity are filled in after it, as
        // part of the item that BtnIncluir then adds.
        drv::pressKey(*f.EdtCod, Qt::Key_Return);
        f.EdtDesc->setText(QStringLiteral("10"));
        f.EdtQtde->setText(QString::number(qtde));
        drv::click(f, QStringLiteral("BtnIncluir"));
    }
    // Each item reads as product:quantity@exam row:price. "000001:2@10:20" is 2 units taken from
    // exam row 10 at 20, and a 0 after the @ marks an item not linked to an exam row.
    static QStringList itens() { return nvx::sales::teste::itensContraExame(); }
    // The filter on op keeps the seeded exam, which is op '1', out of the count.
    int vendas() { return conta(QStringLiteral("select count(*) from ctr where op='N'")); }
    // Written-off quantities of exam rows 10 and 11 as one text: "0/0" is an untouched exam, and
    // "2/4" is what a sale of 6 leaves, the first row used up and 1 of the 5 still open. The cast
    // lets both engines deliver the same text.
    QString baixas() { return scalar(QStringLiteral("select cast(qtbaixa as varchar(4)) from movcli where nreg=10")).toString()
                               + QLatin1Char('/')
                               + scalar(QStringLiteral("select cast(qtbaixa as varchar(4)) from movcli where nreg=11")).toString(); }

    // Raised by the finalisation answer set up in SetUp. It is not reset between rounds of a loop,
    // so a test that counts per case has to zero it.
    int finalizacoes_ = 0;
    double troco_ = 0; // cash received above the sale
    // The amount the screen asked to be paid, without the change; it stays at 0 if the
    // finalisation was never reached.
    double valorFinalizado_ = 0;
};

TEST_P(PedCredTest, UmCPFDesconhecidoAbreOCadastroEmInclusaoComOCPFSoParaLeitura)
{
    TFrmPedCred f;
    f.show();
    ScopedUi ui;
    EXPECT_EQ(f.windowTitle(), u8("Venda Crediário"));
    EXPECT_TRUE(f.LblSPC->isHidden());
    EXPECT_TRUE(f.LblCobranca->isHidden());
    EXPECT_EQ(f.DBFpg->currentText(), QStringLiteral("BR"));
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("OP")].asString(), QStringLiteral("N"));
    // Wrong check digits: refused, no row opened.
    cpfDigitado(f, QStringLiteral("52998224724"));
    // One refusal gives two messages, in this order; the list comparison fails if either is
    // missing or a third one appears.
    EXPECT_EQ(ui.texts(), (QStringList{u8("CNPJ/CPF inválido"), u8("CPF\\CNPJ inválido")}));
    // editing() is asked only when the dataset is active, so a dataset that was never opened also
    // passes.
    EXPECT_FALSE(DM->Clientes.active() && DM->Clientes.editing());
    EXPECT_TRUE(f.vCF.isEmpty());

    ui.clearMessages();
    const QString novo = QStringLiteral("39053344705");
    // Queued before the CPF is typed, since the registry opens modally inside cpfDigitado and
    // nobody could answer it afterwards. The script closes the dialog with its own button and
    // returns -1, while other scripts return the result itself, such as mrNo.
    ui.onModal([&](QDialog& d) {
        // A cast to a reference throws if another kind of dialog opened, so the wrong screen fails
        // the test here instead of being driven blindly.
        auto& cad = dynamic_cast<parties::TFrmCadCliCred&>(d);
        EXPECT_EQ(cad.LblProcesso->text(), u8("Inclusão de Cliente"));
        EXPECT_EQ(cad.EdCPF->text(), novo);
        EXPECT_TRUE(cad.EdCPF->isReadOnly());
        drv::setText(cad, QStringLiteral("DBNome"), QStringLiteral("BRUNO NOVO"));
        drv::setText(cad, QStringLiteral("DBDtNasc"), QStringLiteral("01/01/1980"));
        drv::click(cad, QStringLiteral("BtnOK"));
        return -1;
    });
    cpfDigitado(f, novo);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.LblNome->text(), QStringLiteral("BRUNO NOVO"));
    // The new customer's code is not known beforehand, so it is read back by CPF; the header must
    // then carry the same code.
    EXPECT_EQ(f.vCF, scalar(QStringLiteral("select codigo from cliforn where cgc=?"), {novo}).toString());
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("CLIFORN")].asString(), f.vCF);
    EXPECT_EQ(f.MECPFCNPJ->text(), QStringLiteral("390.533.447-05"));
    EXPECT_TRUE(f.BtnCF->isEnabled());
}

TEST_P(PedCredTest, OClienteAchadoEMostradoENaoEPesquisadoDeNovoSemMudarOCPF)
{
    // Six days overdue against a tolerance of 5 brings the warning. The open amount of 80 is the
    // balance shown later, and the true flag in cobranca is what makes LblCobranca visible.
    exec(QStringLiteral("insert into movfin (cliforn, tipo, baixa, fpg, vlpgto, dtpgto, cobranca) "
                        "values ('300001', 'C', 'N', 'BR', 80, ?, ?)"),
         {hoje().addDays(-6), true});
    // An earlier sale, whose 123.4 must come up as the value of the last sale, formatted as
    // 123,40.
    exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial, dtped, vlped) "
                        "values (50, 'N', '300001', 'C', '001', ?, 123.4)"),
         {QDateTime(hoje().addDays(-20), QTime(0, 0))});
    TFrmPedCred f;
    f.show();
    ScopedUi ui;
    cpfDigitado(f, kAna);
    // Overdue beyond the tolerance of 5 days: a warning, and the sale goes on.
    EXPECT_EQ(ui.texts(), QStringList{u8("ANA SOUZA\rEste cliente tem valores em atraso.")});
    EXPECT_EQ(f.vCF, QStringLiteral("300001"));
    EXPECT_EQ(f.LblNome->text(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(f.LblEndereco->text(), QStringLiteral("RUA A 10"));
    EXPECT_FALSE(f.LblSPC->isHidden());
    EXPECT_FALSE(f.LblCobranca->isHidden());
    EXPECT_EQ(f.LblSaldo->text(), QStringLiteral("Saldo: 80,00"));
    EXPECT_EQ(f.VlUltVd->text(), QStringLiteral("123,40"));
    EXPECT_EQ(f.DBFpg->currentText(), QStringLiteral("BR"));
    // 3 is the company's parcmax, proposed because BR allows instalments; the next line checks
    // that it also reached the header row and not only the box.
    EXPECT_EQ(f.DBParc->text(), QStringLiteral("3"));
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("PARC")].asInteger(), 3);

    // The row gone from the registry: leaving the box unchanged reads nothing again
    // (a search would now open the registry, which nothing answers here).
    exec(QStringLiteral("update cliforn set cgc='' where codigo='300001'"));
    // Emptied here so that the check below sees only what leaving the box again produces; the
    // overdue warning would otherwise still be listed.
    ui.clearMessages();
    f.MECPFCNPJEnter();
    f.MECPFCNPJExit();
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(f.vCF, QStringLiteral("300001"));
    EXPECT_EQ(f.MECPFCNPJ->text(), QStringLiteral("529.982.247-25"));

    // "&C": the registry in alteration on the customer, its CPF read-only.
    exec(QStringLiteral("update cliforn set cgc=? where codigo='300001'"), {kAna});
    // The CPF was put back first, because the dialog must show it while the customer is edited.
    ui.onModal([&](QDialog& d) {
        auto& cad = dynamic_cast<parties::TFrmCadCliCred&>(d);
        EXPECT_EQ(cad.LblProcesso->text(), u8("Alteração de Cliente"));
        EXPECT_EQ(cad.EdCPF->text(), kAna);
        EXPECT_TRUE(cad.EdCPF->isReadOnly());
        drv::setText(cad, QStringLiteral("DBNome"), QStringLiteral("ANA SOUZA LIMA"));
        drv::setText(cad, QStringLiteral("DBDtNasc"), QStringLiteral("01/01/1980"));
        drv::click(cad, QStringLiteral("BtnOK"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnCF"));
    // Both places are checked: the label on the sale screen, refreshed when the dialog closes, and
    // the row in the database.
    EXPECT_EQ(f.LblNome->text(), QStringLiteral("ANA SOUZA LIMA"));
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn where codigo='300001'")).toString(),
              QStringLiteral("ANA SOUZA LIMA"));
}

// Calls the validation directly instead of pressing a button, so no sale is recorded even when the
// answer is yes. Each case states the messages expected, in order, and whether the finalisation
// may be reached.
TEST_P(PedCredTest, ChecasAntesDaFinalizacao)
{
    struct Caso {
        const char* nome;
        // Days back from today: 31 is an old document, and -1 becomes tomorrow, since it is
        // negated when the date is set.
        int diasDocto;
        const char* produto;
        // Answers to questions, queued in order; empty where the case must not ask anything.
        std::vector<ui::Button> respostas;
        QStringList mensagens;
        // 0 or 1. It is also the expected result: the validation returns true exactly in the cases
        // where the finalisation was called.
        int finalizacoes;
    };
    const QString naoDispoe = u8("O vendedor não dispõe do produto 000002 em exame para atender esta operação.");
    const QString antiga = u8("Data do documento superior a 30 dias. Continuar?");
    // The age limit is tested on both sides: 30 days passes without a question, 31 asks, and the
    // answer decides. The first two cases stop with a message and ask nothing.
    const Caso casos[] = {
        {"fora do exame", 0, "000002", {}, {naoDispoe}, 0},
        {"data futura", -1, "000001", {}, {u8("A data do documento não pode ser maior que hoje")}, 0},
        {"31 dias, Não", 31, "000001", {ui::No}, {antiga}, 0},
        {"31 dias, Sim", 31, "000001", {ui::Yes}, {antiga}, 1},
        {"30 dias", 30, "000001", {}, {}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        finalizacoes_ = 0;
        // A new screen in each round. Every case ends with one item in the list, so items of the
        // round before must not survive the opening of the next screen.
        TFrmPedCred f;
        f.show();
        ScopedUi ui;
        cabecalho(f);
        item(f, c.produto, 1);
        f.DtDocto->setDate(hoje().addDays(-c.diasDocto));
        // Messages raised while filling in the screen are dropped, leaving those of the validation
        // alone to be compared.
        ui.clearMessages();
        for (ui::Button b : c.respostas)
            ui.answer(b);
        const bool aceita = f.ValidaVendaCred(QStringLiteral("EmitirNF"));
        EXPECT_EQ(aceita, c.finalizacoes == 1);
        EXPECT_EQ(ui.texts(), c.mensagens);
        EXPECT_EQ(finalizacoes_, c.finalizacoes);
        EXPECT_EQ(itens().size(), 1); // the sale stays on the screen
        EXPECT_EQ(vendas(), 0);
    }
}

TEST_P(PedCredTest, CreditoMenorQueOPagamentoEmCreditoPergunta)
{
    // A credit of 10 falls short of one unit at either price, 45 as typed or 20 on the exam, so
    // the question must come whichever is compared.
    exec(QStringLiteral("insert into credcl (nreg, cliforn, credito, vlbaixa, baixa) values (1, '300001', 10, 0, 'N')"));
    TFrmPedCred f;
    f.show();
    ScopedUi ui;
    cabecalho(f);
    f.DBFpg->setCurrentText(QStringLiteral("CL"));
    EXPECT_FALSE(f.DBParc->isEnabled());
    item(f, "000001", 1);
    ui.clearMessages();
    // The No stops the sale, so the validation returns false and the count below stays at 0.
    ui.answer(ui::No);
    EXPECT_FALSE(f.ValidaVendaCred(QStringLiteral("EmitirNF")));
    EXPECT_EQ(ui.texts(), QStringList{u8("Não existe crédito do cliente suficiente para esta operação\rContinuar?")});
    EXPECT_EQ(vendas(), 0);
}

TEST_P(PedCredTest, PedidoCanceladoNaPerguntaDeImpressaoNaoGravaNada)
{
    TFrmPedCred f;
    f.show();
    ScopedUi ui;
    cabecalho(f);
    // Six units do not fit in exam row 10, which has 2, so the remaining 4 come from row 11. The
    // split is already visible in the item list although the order is cancelled.
    item(f, "000001", 6);
    ui.clearMessages();
    ui.answer(ui::Ok); // the printer is ready
    ui.onModal([](QDialog&) { return int(ui::mrCancel); });
    drv::click(f, QStringLiteral("BtnX"));
    EXPECT_EQ(vendas(), 0);
    EXPECT_EQ(baixas(), QStringLiteral("0/0"));
    // The items stay, priced as the exam rows they draw on.
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("000001:2@10:20"), QStringLiteral("000001:4@11:20")}));
    // No order number may stay behind in the shared context after a cancelled order.
    EXPECT_EQ(core::contexto().vNPED, 0);
}

// Follows a whole sale through its header, its items and the exam rows it draws on. The two cases
// differ only in the CPF that must end up in the header: the customer's own, or the one given for
// the document.
TEST_P(PedCredTest, PedidoGravaAVendaDosExamesDoVendedor)
{
    struct Caso {
        const char* nome;
        QString cpfDocumento; // asked for a consumer document
        QString cpfCabecalho;
    };
    const Caso casos[] = {
        {"CPF do cliente", QString(), kAna},
        {"CPF do documento", QStringLiteral("11144477735"), QStringLiteral("11144477735")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Gives the exam back before each round. The first sale takes 6 of the 7 units, so without
        // this the second would find a single unit left and could not be served.
        exec(QStringLiteral("update movcli set qtbaixa=0, baixa=null where nped=1"));
        TFrmPedCred f;
        f.show();
        ScopedUi ui;
        cabecalho(f);
        item(f, "000001", 6); // over the rows of 2 and 5
        // Three days back is recent enough to raise no question, yet different from today, so the
        // header check can tell the typed date from a default.
        f.DtDocto->setDate(hoje().addDays(-3));
        // Done after the customer is found, so the document's CPF is set on a header that already
        // belongs to ANA.
        if (!c.cpfDocumento.isEmpty())
            sales::DefineNFAuxCtr(QString(), QString(), QString(), c.cpfDocumento);
        ui.clearMessages();
        ui.answer(ui::Ok);
        ui.onModal([](QDialog&) { return int(ui::mrNo); }); // record without printing
        drv::click(f, QStringLiteral("BtnX"));
        // With no sale recorded max() gives null, which becomes 0, and the assertion below stops
        // the test with the messages shown instead of reading an empty header.
        const int nped = scalar(QStringLiteral("select max(nped) from ctr where op='N'")).toInt();
        ASSERT_GT(nped, 0) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Pedido gerado: ") + QString::number(nped));
        db::Query h(&conn());
        h.setSql(QStringLiteral("select * from ctr where nped=:n"));
        h.setParam(QStringLiteral("n"), nped);
        h.open();
        EXPECT_EQ(h[QStringLiteral("CLIFORN")].asString(), QStringLiteral("300001"));
        EXPECT_EQ(h[QStringLiteral("DT_DOCTO")].asDate(), hoje().addDays(-3));
        // The 7.5 returned by the finalisation, not the 5 of the salesperson's row.
        EXPECT_DOUBLE_EQ(h[QStringLiteral("COMISSAO")].asFloat(), 7.5);
        // Trimmed, here and below, so that padding of a fixed-width column does not make the
        // comparison fail.
        EXPECT_EQ(h[QStringLiteral("INSTITUICAO")].asString().trimmed(), QStringLiteral("E00001"));
        EXPECT_EQ(h[QStringLiteral("CPFCNPJ")].asString().trimmed(), c.cpfCabecalho);
        EXPECT_EQ(h[QStringLiteral("VENDEDOR")].asString().trimmed(), QStringLiteral("01"));
        // Null and 0 both count as a sale without an invoice number.
        EXPECT_TRUE(h[QStringLiteral("NF")].isNull() || h[QStringLiteral("NF")].asInteger() == 0);
        // One item per exam row, priced as handed over, the product's own DI.
        db::Query m(&conn());
        // Ordered by exam row, because the lines are compared as a list and SQL promises no order
        // without it.
        m.setSql(QStringLiteral("select nregant, opant, qtde, prunit, di from movcli where nped=:n order by nregant"));
        m.setParam(QStringLiteral("n"), nped);
        m.open();
        // Each line reads as exam operation/exam row:quantity@price DI, so "1/11:4@20 I" is 4
        // units from row 11 of an operation '1'.
        QStringList linhas;
        for (m.first(); !m.eof(); m.next())
            linhas << QStringLiteral("%1/%2:%3@%4 %5")
                          .arg(m[QStringLiteral("opant")].asString(), m[QStringLiteral("nregant")].asString())
                          .arg(m[QStringLiteral("qtde")].asInteger())
                          .arg(m[QStringLiteral("prunit")].asFloat())
                          .arg(m[QStringLiteral("di")].asString());
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("1/10:2@20 I"), QStringLiteral("1/11:4@20 I")}));
        // 2 x 20 + 4 x 20 = 120; at the typed price of 45 it would be 270.
        EXPECT_DOUBLE_EQ(h[QStringLiteral("VLPED")].asFloat(), 120.0);
        EXPECT_DOUBLE_EQ(valorFinalizado_, 120.0); // paid on the exam prices, not the 270 typed
        // Both exam rows written off by the posting.
        EXPECT_EQ(baixas(), QStringLiteral("2/4"));
        // The screen cleared for the next sale, the salesperson kept.
        EXPECT_TRUE(itens().isEmpty());
        EXPECT_TRUE(f.MECPFCNPJ->text().isEmpty());
        EXPECT_EQ(f.DBVendedor->currentText(), QStringLiteral("01"));
        EXPECT_FALSE(f.BtnGravar->isEnabled());
    }
}

TEST_P(PedCredTest, OTrocoSaiDoDinheiroRecebido)
{
    // Read when the finalisation is answered, so it has to be set before the button is pressed.
    // The sale is 2 x 20 = 40, and the payment handed over becomes 40 + 50 = 90.
    troco_ = 50;
    TFrmPedCred f;
    f.show();
    ScopedUi ui;
    cabecalho(f);
    f.DBFpg->setCurrentText(QStringLiteral("R$"));
    item(f, "000001", 2);
    ui.clearMessages();
    ui.answer(ui::Ok);
    ui.onModal([](QDialog&) { return int(ui::mrNo); });
    drv::click(f, QStringLiteral("BtnX"));
    ASSERT_EQ(vendas(), 1) << ui.texts().join(QLatin1Char('|')).toStdString();
    // Sold at the exam price of 20: 40 received, the 50 of change not recorded.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(vlpgto) from movfin where nped=(select max(nped) from ctr)"))
                         .toDouble(),
                     40.0);
}

TEST_P(PedCredTest, AFinalizacaoDeixaDigitarAComissaoQueVaiAoCabecalho)
{
    // Registered after SetUp, this takes the place of the answer given there under the same name;
    // finalizacoes_ and valorFinalizado_ are therefore not updated in this test.
    sales::registraTelas(); // the finalisation dialog itself
    TFrmPedCred f;
    f.show();
    ScopedUi ui;
    cabecalho(f);
    f.DBFpg->setCurrentText(QStringLiteral("R$"));
    item(f, "000001", 1);
    ui.clearMessages();
    // The first of three dialogs, answered in the order they are queued: finalisation, cash
    // received, print question. Queueing them in another order would hand a script the wrong
    // dialog, and the cast here would throw.
    ui.onModal([](QDialog& d) {
        auto& fat = dynamic_cast<sales::TFrmFat&>(d);
        EXPECT_FALSE(fat.EdtVendedor->isEnabled());
        EXPECT_FALSE(fat.EdtNDocto->isEnabled());
        EXPECT_FALSE(fat.CEComissao->isHidden());
        EXPECT_FALSE(fat.CEComissao->isReadOnly());
        EXPECT_DOUBLE_EQ(sales::ValorCampo(fat.CEComissao), 5.0); // the salesperson's own rate proposed
        // Typed with a decimal comma, as the screen reads numbers; the database check below
        // expects 7.5.
        fat.CEComissao->setText(QStringLiteral("7,5"));
        drv::click(fat, QStringLiteral("BtnOK"));
        return -1;
    });
    ui.onModal([](QDialog&) { return int(ui::mrOk); }); // the cash received
    ui.answer(ui::Ok);                                  // the printer is ready
    ui.onModal([](QDialog&) { return int(ui::mrNo); }); // recorded without printing
    drv::click(f, QStringLiteral("BtnX"));
    // An assertion and not an expectation, since the subquery further down compares with a single
    // order number and would fail with more than one sale.
    ASSERT_EQ(vendas(), 1) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select comissao from ctr where op='N'")).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(valor) from caixa where nped=(select nped from ctr where op='N')"
                                           " and dc='C'"))
                         .toDouble(),
                     20.0);
}

TEST_P(PedCredTest, UmaGravacaoQueFalhaNaoDeixaNadaEOsItensFicam)
{
    TFrmPedCred f;
    f.show();
    ScopedUi ui;
    // Filled in while movfin still exists, because finding the customer reads the open amounts
    // from that table.
    cabecalho(f);
    item(f, "000001", 6);
    // The receivables' table out of reach: the posting fails after header, items and
    // write-offs.
    exec(QStringLiteral("alter table movfin rename to movfin_fora"));
    ui.clearMessages();
    ui.answer(ui::Ok);
    ui.onModal([](QDialog&) { return int(ui::mrNo); });
    drv::click(f, QStringLiteral("BtnX"));
    // Two messages: the printer question and the failure. The second names the step that failed,
    // which shows that the posting got as far as the receivables.
    ASSERT_EQ(ui.texts().size(), 2) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.lastText().startsWith(u8("Não foi possível gravar o pedido na operação: FINANCEIRO DO PEDIDO")))
        << ui.lastText().toStdString();
    EXPECT_EQ(vendas(), 0);
    // Order 1 is the seeded exam; any other item row would be a remainder of the failed recording.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movcli where nped<>1")), 0);
    EXPECT_EQ(baixas(), QStringLiteral("0/0"));
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("000001:2@10:20"), QStringLiteral("000001:4@11:20")}));
    // The total stays at the exam prices, 6 x 20, so the screen still agrees with the items it
    // kept.
    EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat(), 120.0);
    EXPECT_EQ(core::contexto().vNPED, 0);
}

// An NF-e whose document cannot be built: the sale is recorded once, without number,
// the number given back, and the screen cleared so that it is never recorded twice.
TEST_P(PedCredTest, ANFeQueNaoSeConstroiGravaAVendaUmaVezELimpaATela)
{
    // Changed and reopened before the screen is created, since BtnNF is expected to be visible as
    // soon as it is shown.
    exec(QStringLiteral("update empresa set nfe=?"), {true});
    dm_->Empr.close();
    dm_->Empr.open();
    core::principal().vSNFisc = QStringLiteral("1");
    // The document service answers from the company's existing NF-e folder.
    QTemporaryDir notas;
    exec(QStringLiteral("update empresa set dirnfe=?"), {notas.path()});
    dm_->Empr.refresh();
    // The last number used is 100. The attempt takes the next one, and the counter is expected
    // back at 100 once the document fails.
    exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', 100, ?)"),
         {false});
    TFrmPedCred f;
    f.show();
    ScopedUi ui;
    EXPECT_FALSE(f.BtnNF->isHidden());
    cabecalho(f);
    // Matches the serie of the ctrdfe row above, the counter that numbers this invoice.
    f.vSerie = QStringLiteral("1");
    item(f, "000001", 2);
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnNF"));
    EXPECT_EQ(ui.lastText(), u8("Erro ao criar o XML da Nota Fiscal:\rServiço de emissão não iniciado\r"
                                "A venda foi gravada e a nota poderá ser emitida em NF Posterior"));
    EXPECT_EQ(vendas(), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where op='N' and (nf is null or nf=0)")), 1);
    EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf='NE'")), 100);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal")), 0);
    EXPECT_TRUE(itens().isEmpty());
    EXPECT_TRUE(f.BtnNF->isEnabled());
    // A second press has nothing left to record.
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnNF"));
    EXPECT_EQ(vendas(), 1);

    // "Pedido (&Z)" of such a company needs no document service that is not there.
    exec(QStringLiteral("update movcli set qtbaixa=0, baixa=null where nped=1"));
    // The screen was cleared by the first sale, so customer and item are entered again on the same
    // form.
    cabecalho(f);
    item(f, "000001", 1);
    ui.clearMessages();
    ui.onModal([](QDialog&) { return int(ui::mrNo); });
    drv::click(f, QStringLiteral("BtnX"));
    EXPECT_EQ(vendas(), 2);
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Pedido gerado: "))) << ui.lastText().toStdString();
}

// An NF-e issued (simulated, in homologation): the sale recorded first, its invoice
// row written with the number, the number kept and the screen cleared.
TEST_P(PedCredTest, ANFeEmitidaGravaVendaLinhaDaNotaELimpaATela)
{
    exec(QStringLiteral("update empresa set nfe=?, razsocial='LIVRARIA', endereco='RUA A', num='1', bairro='CENTRO',"
                        " cep='01000000', inscr='123'"),
         {true});
    // Starts the numbering at 100, so the first invoice issued is 101, the number expected in the
    // sale, in the invoice row and in the counter.
    nvx::sales::teste::EmissaoSimulada emissao(100);
    TFrmPedCred f;
    f.show();
    ScopedUi ui;
    cabecalho(f);
    f.vSerie = QStringLiteral("1");
    item(f, "000001", 2);
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnNF"));
    const QString textos = ui.texts().join(QLatin1Char('|'));
    EXPECT_EQ(vendas(), 1) << textos.toUtf8().constData();
    EXPECT_EQ(conta(QStringLiteral("select nf from ctr where op='N' and tpnf='NE'")), 101) << textos.toUtf8().constData();
    EXPECT_EQ(conta(QStringLiteral("select nf from nfiscal")), 101) << textos.toUtf8().constData();
    EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe")), 101);
    // No counter row may keep imp set once the emission is over.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrdfe where imp=?"), {true}), 0);
    EXPECT_TRUE(itens().isEmpty());
    EXPECT_TRUE(f.vNF.isEmpty());
}

// "&CF-e": a sale with a carrier is refused before anything is written; otherwise the
// sale is recorded with its invoice row waiting at 5 for the coupon program, in one
// step, then handed over (nobody answers: the row goes to 9) and the screen cleared.
TEST_P(PedCredTest, CupomSATGravaAVendaComALinhaEm5ELimpaATela)
{
    nvx::sales::teste::SATSemResposta sat;
    TFrmPedCred f;
    f.show();
    ScopedUi ui;
    cabecalho(f);
    item(f, "000001", 2);
    // Enabled by hand, because click() on a disabled button does nothing and the test would then
    // see no message at all.
    f.BtnCupom->setEnabled(true);
    nvx::sales::GravaCampoAuxCtr(QStringLiteral("TRANSP"), QStringLiteral("T01"), QStringLiteral("T"));
    ui.clearMessages();
    f.BtnCupom->click();
    EXPECT_EQ(ui.texts(), QStringList{u8("O SAT é apenas para venda presencial. Para entrega, utilize a opção de NF-e.")});
    EXPECT_EQ(vendas(), 0);
    EXPECT_TRUE(f.BtnCupom->isEnabled());

    // The same sale goes on with the carrier emptied; the refusal left its items on the screen, so
    // nothing is typed again.
    nvx::sales::GravaCampoAuxCtr(QStringLiteral("TRANSP"), QString(), QStringLiteral("T"));
    ui.clearMessages();
    // The CPF dialog and the printer message are both queued before the click, as the whole sale
    // runs inside it.
    ui.onModal([](QDialog&) { return int(ui::mrNo); }); // no CPF on the coupon
    ui.answer(ui::Ok);                                    // the printer is ready
    f.BtnCupom->click();
    const QString textos = ui.texts().join(QLatin1Char('|'));
    ASSERT_EQ(vendas(), 1) << textos.toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where op='N' and tpnf='CE' and serie='1'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where tpnf='CE' and statusnf=9")), 1);
    EXPECT_TRUE(ui.lastText().startsWith(u8("Status 5 - Ocorreu um problema de comunicação com o SAT."))) << textos.toStdString();
    EXPECT_TRUE(itens().isEmpty());
}

TEST_P(PedCredTest, ListaEscolarEntraNumPassoEItemExcluidoSaiDosTotais)
{
    // Two rows of list 7, worth 2 x 40 + 1 x 50 = 130, the total expected once both have come in
    // together.
    exec(QStringLiteral("insert into lista (nreg, nped, nbook, qtde, di, shortn, filial, prlista, prunit) values "
                        "(1, 7, '000001', 2, 'I', 'ED', '001', 50, 40), (2, 7, '000002', 1, 'I', 'ED', '001', 50, 50)"));
    QVariantList pedidos;
    // Answers the list picker with order 7 and keeps the preset of its "Incluir" button, so the
    // test can check how the picker was opened.
    core::registraEscolha(QStringLiteral("TFrmLista"), [&pedidos](const core::PresetTela& p, QWidget*) {
        pedidos << p.valor(QStringLiteral("BtnIncluir"), QStringLiteral("Enabled"));
        return QVariantMap{{QStringLiteral("NPED"), 7}};
    });
    TFrmPedCred f;
    f.show();
    ScopedUi ui;
    // Lower case and surrounded by blanks: the word must still be taken as a request for the list
    // and not looked up as a product code.
    f.EdtCod->setText(QStringLiteral(" lista "));
    drv::pressKey(*f.EdtCod, Qt::Key_Return);
    EXPECT_EQ(pedidos, QVariantList{false}); // picked with its "Incluir" off
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("000001:2@0:40"), QStringLiteral("000002:1@0:50")}));
    EXPECT_EQ(f.TNF->text(), QStringLiteral("130,00"));
    EXPECT_TRUE(f.EdtCod->text().isEmpty());

    // Removed: hidden, out of the totals, its row kept marked "E".
    DM->AuxPed.first();
    // Excluding asks for confirmation, so the Yes is queued before the click. What remains is the
    // one unit at 50: 130 - 80.
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(itens(), QStringList{QStringLiteral("000002:1@0:50")});
    EXPECT_EQ(f.TNF->text(), QStringLiteral("50,00"));
    EXPECT_EQ(f.TQtde->text(), QStringLiteral("1"));
    // Changed in the item dialog.
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, exame, qtped, reserva, dp, ev, consig, qtsep) "
                        "values ('000002', '001', 10, 0, 0, 0, 0, 0, 0, 0)"));
    // The quantity goes from 1 to 3 and the totals must follow: 3 x 50 = 150, with the excluded
    // item still left out.
    ui.onModal([](QDialog& d) {
        drv::setText(d, QStringLiteral("DBQtde"), QStringLiteral("3"));
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnAlt"));
    EXPECT_EQ(itens(), QStringList{QStringLiteral("000002:3@0:50")});
    EXPECT_EQ(f.TNF->text(), QStringLiteral("150,00"));
    // The excluded row is hidden by the filter, so it is lifted to count both rows and then
    // restored for the checks that follow.
    DM->AuxPed.setFiltered(false);
    EXPECT_EQ(DM->AuxPed.recordCount(), 2);
    DM->AuxPed.setFiltered(true);

    // Leaving with changes asks first; No keeps the sale.
    ui.clearMessages();
    // The first close is refused by the No and the form stays visible; the second, answered Yes,
    // closes it and empties the items.
    ui.answer(ui::No);
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Abandonar esta operação sem gravar?")});
    ui.answer(ui::Yes);
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(DM->AuxPed.isEmpty());
}

// Checks the registration alone and opens no screen. The name is a plain string, so the compiler
// would not notice a mismatch.
TEST_P(PedCredTest, OMenuAbreATelaPeloNome)
{
    EXPECT_TRUE(core::telaRegistrada(QStringLiteral("TFrmPedCred")));
}

} // namespace

// Without this line the TEST_P bodies above would compile but have no parameter to run with.
NVX_INSTANTIATE_DB_TEST(PedCredTest);
