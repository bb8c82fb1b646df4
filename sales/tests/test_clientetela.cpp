// The customer of an order on the order screen, offscreen: the checks of SelecionaCli
// in both modes, its defaults, the "&Cliente" button with the consumer, a refused
// customer, the exam reconciliation and the delivery address. Both engines.
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/pendencias.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tests/telapedidotest.h"
#include "sales/tfrmped.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::contexto;
using nvx::core::DM;
using nvx::sales::TFrmPed;
using nvx::testing::ScopedUi;

namespace {

// Gives every test one company, two payment forms and four customers chosen to fall under
// different rules. 000001 is the consumer; 300001 is a person with a document and payment
// condition "0"; 300002 has no document but has an INSCR and condition "3"; 300003 carries the SPC
// mark. Tests add their own instalments, orders and addresses on top.
class ClienteTelaTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        core::InstalaPendencias(*dm_);
        // TOLATRASO is 5 and BLOQATRASO starts false, so a late customer leads to a question and
        // not to a refusal until a case changes the flag.
        exec(QStringLiteral("insert into empresa (filial, tolatraso, bloqatraso, nfe, estado) values ('001', 5, ?, ?, 'SP')"),
             {false, true});
        exec(QStringLiteral("insert into fpg (codigo, nome, dc, ativo) values ('R$','Dinheiro','C',?), ('BR','Boleto','C',?)"),
             {true, true});
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc, estado, condpg, fj, inscr, spc) values"
                            " ('000001','C','CONSUMIDOR','','SP','',  'F','', ?),"
                            " ('300001','C','ANA SOUZA','12345678909','MG','0','F','', ?),"
                            " ('300002','C','BIA LIMA','','RJ','3','J','123', ?),"
                            " ('300003','C','CAIO SPC','','SP','',  'F','', ?)"),
             {false, false, false, true});
        // The inserts go straight to the database, so these data sets have to be read again before
        // a screen can find the company and the payment forms through them.
        reabre({&dm_->Empr, &dm_->FPG});
    }
    static QDate hoje() { return core::principal().fDataHoraServidor->pegaData(); }
    // An instalment of 50 still open (BAIXA 'N') and dated `diasAtras` days before hoje(). The
    // date is counted from the data module's server date, so a case sits on the intended side of
    // the tolerance whatever day the test runs.
    void parcela(const char* cliforn, int diasAtras)
    {
        exec(QStringLiteral("insert into movfin (cliforn, tipo, baixa, fpg, vlpgto, dtpgto) values (?,'C','N','BR',50,?)"),
             {QString::fromLatin1(cliforn), hoje().addDays(-diasAtras)});
    }
    // A header of the customer with one item.
    void movimento(int nped, const char* op, const char* nbook, int qtde, const QVariant& baixa = {})
    {
        // The header is fixed to customer 300001 and to ten days ago; a case that needs another
        // customer or date has to insert its own rows.
        exec(QStringLiteral("insert into ctr (nped, cliforn, tipo, op, filial, dtped) values (?, '300001', 'C', ?, '001', ?)"),
             {nped, QString::fromLatin1(op), QDateTime(hoje().addDays(-10), QTime(9, 0))});
        // Without a `baixa` argument a typed null string is bound, so the column gets NULL and the
        // item counts as pending. Passing "S" makes it an item already dealt with, as the last
        // case of the checks below does.
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, prunit, baixa) values (?,?,?,0,10,?)"),
             {nped, QString::fromLatin1(nbook), qtde, baixa.isValid() ? baixa : QVariant(QMetaType(QMetaType::QString))});
    }
    // The customer registry answers `codigo` when the button opens it.
    void escolhe(const QString& codigo)
    {
        // The code is captured by value because the lambda runs later, when BtnCFClick opens the
        // registry, and by then the argument of escolhe may be gone.
        core::registraEscolha(QStringLiteral("TFrmCliforn"), [codigo](const core::PresetTela&, QWidget*) {
            return QVariantMap{{QStringLiteral("CODIGO"), codigo}};
        });
    }
    // Reads the shared header and not the screen, so a test can compare it with vCF and see that
    // the two hold the same customer.
    static QString clienteDoCabecalho() { return DM->AuxCtr[QStringLiteral("CLIFORN")].asString(); }
};

// The credit rules, SPC mark and late payment, apply in mode CHECAR and are silent in VISUALIZAR,
// while the question about future delivery is asked in either mode and a No refuses the customer
// even when just showing.
TEST_P(ClienteTelaTest, SelecionaCliChecaOuSoMostraOCliente)
{
    // One row of the table: the operation, customer and mode, what to put in the database first,
    // the answers to give, and the result. `mensagens` is the complete list of texts expected, in
    // order, so an empty list means that the screen must stay silent.
    struct Caso {
        const char* nome;
        const char* op;
        const char* cliente;
        const char* modo;
        std::function<void()> prepara;
        std::vector<ui::Button> respostas;
        bool aceito;
        QStringList mensagens;
    };
    const QString atraso = QStringLiteral("ANA SOUZA\rEste cliente tem valores em atraso.\rContinuar a operação?.");
    const QString futura = QStringLiteral("ANA SOUZA\rEste cliente tem Vendas com Entrega Futura.\rContinuar a operação?.");
    // With a tolerance of 5 days, an instalment 4 days late passes without a word and one 6 days
    // late asks. BLOQATRASO turns that question into a refusal for "Venda", but an "Orçamento"
    // with the same debt still just asks, and Yes accepts the customer.
    const std::vector<Caso> casos{
        {"SPC recusado ao checar", "Venda", "300003", "CHECAR", [] {}, {}, false,
         {QStringLiteral("CAIO SPC\rEste cliente tem registro no SPC/SERASA.\rPor favor, procurar Depto Financeiro.")}},
        {"SPC só mostrado", "Venda", "300003", "VISUALIZAR", [] {}, {}, true, {}},
        {"4 dias de atraso na tolerância de 5", "Venda", "300001", "CHECAR", [&] { parcela("300001", 4); }, {}, true, {}},
        {"6 dias de atraso: pergunta, Não", "Venda", "300001", "CHECAR", [&] { parcela("300001", 6); }, {ui::No}, false,
         {atraso}},
        {"atraso não pergunta só mostrando", "Venda", "300001", "VISUALIZAR", [&] { parcela("300001", 6); }, {}, true, {}},
        {"BLOQATRASO recusa a venda", "Venda", "300001", "CHECAR",
         [&] {
             parcela("300001", 6);
             exec(QStringLiteral("update empresa set bloqatraso=?"), {true});
         },
         {}, false, {QStringLiteral("ANA SOUZA\rEste cliente tem valores em atraso.\rPor favor, procurar Depto Financeiro.")}},
        {"BLOQATRASO só pergunta no orçamento", "Orçamento", "300001", "CHECAR",
         [&] {
             parcela("300001", 6);
             exec(QStringLiteral("update empresa set bloqatraso=?"), {true});
         },
         {ui::Yes}, true, {atraso}},
        {"entrega futura, checando", "Venda", "300001", "CHECAR", [&] { movimento(900, "I", "000010", 1); }, {ui::Yes},
         true, {futura}},
        {"entrega futura, só mostrando, Não", "Venda", "300001", "VISUALIZAR", [&] { movimento(900, "I", "000010", 1); },
         {ui::No}, false, {futura}},
        {"entrega futura já expedida", "Venda", "300001", "CHECAR",
         [&] { movimento(900, "I", "000010", 1, QStringLiteral("S")); }, {}, true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so the instalments and orders of the previous case are
        // removed and BLOQATRASO is set back to false. Without this an old debt would add its
        // question to the cases that follow.
        exec(QStringLiteral("delete from movfin"));
        exec(QStringLiteral("delete from movcli"));
        exec(QStringLiteral("delete from ctr"));
        exec(QStringLiteral("update empresa set bloqatraso=?"), {false});
        c.prepara();
        // Must come after prepara, which in two cases changes BLOQATRASO by SQL; the data set
        // would otherwise go on showing the old flag.
        dm_->Empr.close();
        dm_->Empr.open();
        operacao(QString::fromUtf8(c.op), QStringLiteral("CL"));
        TFrmPed f;
        ScopedUi ui;
        // The answers are queued before SelecionaCli, which asks its questions before it returns.
        for (ui::Button b : c.respostas)
            ui.answer(b);
        f.vCF = QString::fromLatin1(c.cliente);
        EXPECT_EQ(f.SelecionaCli(QString::fromLatin1(c.modo)), c.aceito);
        EXPECT_EQ(ui.texts(), c.mensagens);
        // The name is compared on acceptance alone, since a refusal need not leave the customer's
        // row open to read from.
        if (c.aceito) {
            EXPECT_EQ(f.LblCliente->text(), DM->CF[QStringLiteral("NOME")].asString());
        }
    }
}

TEST_P(ClienteTelaTest, OClienteTrazSuaCondicaoDePagamentoESuaPosicaoFiscal)
{
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    ScopedUi ui;
    f.vCF = QStringLiteral("300001"); // condition "0": the screen's own form stays
    ASSERT_TRUE(f.SelecionaCli(QStringLiteral("CHECAR")));
    EXPECT_EQ(f.vFPG, QStringLiteral("R$"));
    EXPECT_EQ(f.vParc, 1);
    // The CGC is stored as eleven bare digits, 12345678909, and gets its punctuation for the
    // label.
    EXPECT_EQ(f.LblCGC->text(), QStringLiteral("123.456.789-09"));
    EXPECT_TRUE(f.BtnNF->isEnabled());
    EXPECT_EQ(f.vUF, QStringLiteral("MG"));
    // 300001 has an empty INSCR. 300002, with INSCR 123, gives the opposite answer further down on
    // the same screen, which also shows that the flag is worked out again for each customer.
    EXPECT_FALSE(f.Contribuinte);

    // Its last sale: the latest sale header (a store-credit sale "N" is not one of the
    // screen's), with the largest value of that moment.
    const QDateTime ultima(hoje().addDays(-10), QTime(9, 0));
    // Traced: order 63 is the newest, two days old, but its "N" leaves it out, so 999 must not
    // appear. Orders 61 and 62 share the next moment, ten days ago, and 70 wins over 40. Order 60,
    // thirty days old, is too early to count.
    exec(QStringLiteral("insert into ctr (nped, cliforn, tipo, op, filial, dtped, vlped) values"
                        " (60, '300002', 'C', '2', '001', ?, 50), (61, '300002', 'C', 'I', '001', ?, 70),"
                        " (62, '300002', 'C', 'I', '001', ?, 40), (63, '300002', 'C', 'N', '001', ?, 999)"),
         {QDateTime(hoje().addDays(-30), QTime(9, 0)), ultima, ultima, QDateTime(hoje().addDays(-2), QTime(9, 0))});
    f.vCF = QStringLiteral("300002"); // condition "3" without a form: "BR" in 3
    ASSERT_TRUE(f.SelecionaCli(QStringLiteral("CHECAR")));
    EXPECT_EQ(f.DtUltVd->text(), formatShortDate(ultima.date()));
    EXPECT_EQ(f.VlUltvd->text(), QStringLiteral("70,00"));
    EXPECT_FALSE(f.VlUltvd->isHidden());
    EXPECT_EQ(f.vFPG, QStringLiteral("BR"));
    EXPECT_EQ(f.DBFpg->currentText(), QStringLiteral("BR"));
    EXPECT_EQ(f.vParc, 3);
    // The payment form is held by the screen's fields, its combo box and the header, and the three
    // have to change together, or the order would be saved with terms other than those shown.
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("FPG")].asString(), QStringLiteral("BR"));
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("PARC")].asInteger(), 3);
    EXPECT_FALSE(f.BtnNF->isEnabled()); // no document, not abroad
    EXPECT_TRUE(f.Contribuinte);
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_P(ClienteTelaTest, OConsumidorSoEntraNaVendaENaDevolucao)
{
    escolhe(QStringLiteral("000001"));
    {
        // The inner block destroys the first screen and its scripted answers before the return is
        // started, as both screens work on the same shared header.
        operacao(QStringLiteral("Orçamento"), QStringLiteral("CL"));
        TFrmPed f;
        ScopedUi ui;
        f.BtnCFClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Esta operação não pode ser feita ao CONSUMIDOR")});
        EXPECT_EQ(f.vCF, QString());
    }
    operacao(QStringLiteral("Dev.Venda"), QStringLiteral("CL"));
    // operacao sets the operation, the kind of party and the order number but not vES, so a return
    // has to set it by hand. TearDown puts the whole context back.
    contexto().vES = QStringLiteral("E");
    TFrmPed f;
    ScopedUi ui;
    f.BtnCFClick();
    EXPECT_EQ(f.vCF, QStringLiteral("000001"));
    EXPECT_EQ(clienteDoCabecalho(), QStringLiteral("000001"));
    // The return lists what the consumer may give back: nothing here.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Não existem vendas/exames para este cliente")});
}

TEST_P(ClienteTelaTest, UmClienteRecusadoNaoViraAParteDoPedido)
{
    escolhe(QStringLiteral("300003"));
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    ScopedUi ui;
    f.BtnCFClick();
    // The count is enough here, because the table of SelecionaCli cases already compares the
    // wording of the SPC refusal.
    EXPECT_EQ(ui.texts().size(), 1);
    // The registry answered 300003, yet the screen and the header both hold the consumer 000001.
    // CF is closed as well, so no later step can read the refused customer's row as the current
    // one.
    EXPECT_EQ(f.vCF, QStringLiteral("000001"));
    EXPECT_EQ(clienteDoCabecalho(), QStringLiteral("000001"));
    EXPECT_FALSE(DM->CF.active());
}

TEST_P(ClienteTelaTest, NaoAVendaDiretaVendeACopiaEmExame)
{
    // Five copies are out with the customer under operation "1", and the order below sells two of
    // the same book.
    movimento(700, "1", "000010", 5);
    escolhe(QStringLiteral("300001"));
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    db::DataSet& itens = DM->AuxPed;
    // The item goes in before the customer is chosen, because the exam check runs inside
    // BtnCFClick over the items already on the order.
    itens.append();
    itens[QStringLiteral("NBOOK")] = QStringLiteral("000010");
    itens[QStringLiteral("TITULO")] = QStringLiteral("DOM CASMURRO");
    itens[QStringLiteral("QTDE")] = 2;
    itens.post();
    ScopedUi ui;
    ui.answer(ui::No);
    f.BtnCFClick();
    EXPECT_EQ(ui.texts(),
              QStringList{QStringLiteral("000010 - DOM CASMURRO\rO cliente possui este produto em exame. Esta é uma venda direta?")});
    db::DataSet& exame = DM->AxExame;
    ASSERT_EQ(exame.recordCount(), 1);
    // No means that the two copies sold come out of the five in exam, so 5 - 2 = 3 are left there.
    EXPECT_EQ(exame[QStringLiteral("qtde")].asInteger(), 3);
    itens.first();
    // The item now points to where its copies came from: OPANT takes the exam's operation, NREGANT
    // the number of the exam row, and the title gains the number of the exam order, 700.
    EXPECT_EQ(itens[QStringLiteral("OPANT")].asString(), QStringLiteral("1"));
    EXPECT_EQ(itens[QStringLiteral("NREGANT")].asInteger(), exame[QStringLiteral("nreg")].asInteger());
    EXPECT_EQ(itens[QStringLiteral("TITULO")].asString(), QStringLiteral("DOM CASMURRO Ped 700"));
    EXPECT_TRUE(f.BtnCsg->isEnabled());
}

TEST_P(ClienteTelaTest, UmEnderecoDeEntregaSoNaSaida)
{
    exec(QStringLiteral("insert into entrega (codigo, tipo, ende, nume, comple, cepe, cide, ufe) values"
                        " ('300001','C','RUA A','10','','01000-000','SAO PAULO','SP')"));
    // NREG is left to the database by the insert, so it is read back. The query needs no
    // condition, as the table holds this single address.
    const int nreg = conta(QStringLiteral("select nreg from entrega"));
    escolhe(QStringLiteral("300001"));
    {
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        TFrmPed f;
        ScopedUi ui;
        f.BtnCFClick();
        // The two spaces after 10 are the place of the empty COMPLE: the parts are joined by a
        // space even when one is blank.
        EXPECT_EQ(f.LblEntrega->text(), QStringLiteral("RUA A 10  01000-000 SAO PAULO SP"));
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("ENTREGA")].asInteger(), nreg);
    }
    operacao(QStringLiteral("Dev.Venda"), QStringLiteral("CL"));
    contexto().vES = QStringLiteral("E");
    TFrmPed f;
    ScopedUi ui;
    f.BtnCFClick();
    EXPECT_EQ(f.vCF, QStringLiteral("300001"));
    // The return accepts the same customer, who still has an address on record, but the header
    // gets no link to it.
    EXPECT_TRUE(DM->AuxCtr[QStringLiteral("ENTREGA")].asInteger() == 0);
}

TEST_P(ClienteTelaTest, ONomeDoAlunoVaiParaAsObservacoesDaNota)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, tipo_cli) values ('ESC001','C','ESCOLA SOL','I')"));
    exec(QStringLiteral("insert into alunos (nreg, codigo, escola, nome, serie) values (5,'300001','ESC001','JOAO','2B')"));
    for (const char* op : {"Venda", "Orçamento"}) {
        SCOPED_TRACE(op);
        operacao(QString::fromUtf8(op), QStringLiteral("CL"));
        TFrmPed f;
        f.vCF = QStringLiteral("300001");
        // The pupil has to be in the header before SelecionaCli runs, since that call takes the
        // name, school and class shown in LblEntrega from it, and the school's code for
        // INSTITUICAO.
        nvx::sales::GravaCampoAuxCtr(QStringLiteral("ALUNO"), QStringLiteral("5"), QStringLiteral("I"));
        ScopedUi ui;
        ASSERT_TRUE(f.SelecionaCli(QStringLiteral("VISUALIZAR")));
        EXPECT_EQ(f.LblEntrega->text(), QStringLiteral("JOAO / ESCOLA SOL / 2B"));
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("INSTITUICAO")].asString(), QStringLiteral("ESC001"));
        // Called twice on purpose: each call appends to vOBSNF after "; " and does not look for a
        // text already there, so callers must call it once per note. In a quote it adds nothing,
        // however often it is called.
        f.IncluiObsAluno();
        f.IncluiObsAluno();
        EXPECT_EQ(f.vOBSNF, QString::fromUtf8(op) == QLatin1String("Venda")
                                ? QStringLiteral("ALUNO: JOAO / ESCOLA SOL / 2B; ALUNO: JOAO / ESCOLA SOL / 2B")
                                : QString());
    }
}

NVX_INSTANTIATE_DB_TEST(ClienteTelaTest);

} // namespace
