// The posterior-invoice details driven offscreen on both engines: the kinds offered
// and what each sets, the series-"D" number reserved at once and given back on
// leaving the kind and on closing, and the checks of "&Emitir" that stop before
// anything is written.
#include "core/bib/bib_numeronf.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "invoicing/posterior/gravanfpos.h"
#include "invoicing/posterior/tfrmnfpos2.h"
#include "platform/testing/dbfixture.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/testing/screendriver.h"
#include "sales/pedido/utilpedidos.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>
#include <gtest/gtest.h>

using nvx::invoicing::EntradaNFPos2;
using nvx::invoicing::TFrmNFPos2;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Sets up a company, one client and sale order 800, plus the number counters the kinds of invoice
// draw on. Tests build the details screen from entrada, call its handlers directly and then read
// ctrdfe and nfiscal to see what was reserved or written.
class NFPos2Test : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // principal() is shared by the whole process, so the station's series is saved here and
        // put back in TearDown. With "1" in force the NF-e number comes from the counter row NE/1.
        serie_ = nvx::core::principal().vSNFisc;
        nvx::core::principal().vSNFisc = QStringLiteral("1");
        exec(QStringLiteral("insert into empresa (filial, estado, cgc, nfe, contingencia) values"
                            " ('001', 'SP', '11.222.333/0001-81', ?, 0)"),
             {true});
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, razsocial, estado, cgc, inscr, fj, codmun, cidade, cep,"
                            " endereco, num, bairro, telres, email) values ('000123', 'C', 'COLEGIO MODELO',"
                            " 'COLEGIO MODELO S.A.', 'SP', '11.444.777/0001-61', '110.042.490.114', 'J', 3550308,"
                            " 'SAO PAULO', '01310-100', 'AV PAULISTA', '900', 'BELA VISTA', '1122223333', 'a@b.com.br')"));
        exec(QStringLiteral("insert into tpop (codigo, es, nome, estado) values ('2', 'S', 'VENDA', '5102'),"
                            " ('3', 'E', 'DEVOLUCAO', '1202'), ('9', 'S', 'TRANSFERENCIA', '5152')"));
        // numero holds the last number used, so the next reservation gives 11 on series D and 101
        // on NE/1. Series 900 is the one the screen shows when the company is in contingency.
        exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NF', 'D', 10, ?),"
                            " ('001', 'NE', '1', 100, ?), ('001', 'NE', '900', 7, ?)"),
             {false, false, false});
        exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, fpg, vlped, dtped, filial) values"
                            " (800, '2', 'S', '000123', 'R$', 100, '2026-03-02', '001')"));
    }
    void TearDown() override
    {
        nvx::core::principal().vSNFisc = serie_;
        SistemaTest::TearDown();
    }
    // Stands in for what the picker hands over for a single order; the value repeats the 100
    // stored in order 800.
    static EntradaNFPos2 entrada()
    {
        EntradaNFPos2 e;
        e.pedidos = {800};
        e.nomeOperacao = QStringLiteral("Venda");
        e.textoPedidos = QStringLiteral("Ped 800 ");
        e.vValor = 100;
        return e;
    }
    // Keeps the first two letters of each entry, which are the kind's code, so the tests do not
    // depend on the wording after it.
    static QStringList itens(QComboBox& c)
    {
        QStringList l;
        for (int i = 0; i < c.count(); ++i)
            l << c.itemText(i).left(2);
        return l;
    }
    int numeroD() { return conta(QStringLiteral("select numero from ctrdfe where tpnf='NF' and serie='D'")); }
    // The position in itens is the combo's index, as both follow the same sequence. A kind that is
    // not offered gives -1, which clears the selection. The handler is called directly after the
    // index is set.
    static void escolhe(TFrmNFPos2& f, const char* tipo)
    {
        f.TipoNF->setCurrentIndex(itens(*f.TipoNF).indexOf(QString::fromLatin1(tipo)));
        f.TipoNFSelect();
    }
    QString serie_;
};

TEST_P(NFPos2Test, TiposOferecidosESeusCampos)
{
    // Across these cases D1 comes with operation 2 and is missing for operation 3, while NF
    // appears when the company is in contingency or does not issue NF-e. Contingency also changes
    // the NF-e series from 1 to 900.
    const struct {
        const char* op;
        const char* es;
        bool nfe;
        int contingencia;
        QStringList tipos;
        const char* serieNE;
    } casos[] = {
        {"2", "S", true, 0, {"NE", "D1"}, "1"},
        {"2", "E", true, 1, {"NE", "NF", "D1"}, "900"},
        {"3", "S", false, 0, {"NE", "NF"}, "1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.op + std::string(c.es));
        // No where clause is needed, since 800 is the only order in this fixture. Both updates
        // must come before the form is built and shown.
        exec(QStringLiteral("update ctr set op=?, es=?"), {QString::fromLatin1(c.op), QString::fromLatin1(c.es)});
        exec(QStringLiteral("update empresa set nfe=?, contingencia=?"), {c.nfe, c.contingencia});
        ScopedUi ui;
        TFrmNFPos2 f(entrada());
        f.FormShow();
        EXPECT_EQ(itens(*f.TipoNF), c.tipos);
        EXPECT_EQ(f.Serie->text(), QString::fromLatin1(c.serieNE));
        EXPECT_TRUE(f.Serie->isReadOnly());
        // For the NF-e the field holds this word in place of a number, because nothing is reserved
        // until the invoice is issued.
        EXPECT_EQ(f.NumNF->text(), QStringLiteral("GERAR"));
        EXPECT_TRUE(f.BtnImp->isEnabled());
        EXPECT_EQ(f.LblPed->text(), QStringLiteral("Operação: Venda"));
        EXPECT_EQ(f.MemoObs->toPlainText(), QStringLiteral("Ped 800 "));
        if (c.tipos.contains(QStringLiteral("NF"))) {
            escolhe(f, "NF");
            EXPECT_FALSE(f.Serie->isReadOnly());
            EXPECT_FALSE(f.DtEmissao->isReadOnly());
            // The series goes back to the station's own: in the second case it shows 900 for the
            // NF-e and must become 1 for NF.
            EXPECT_EQ(f.Serie->text(), QStringLiteral("1"));
        }
        f.FormClose();
    }
}

// The counter is followed through each step: 10 at the start, 11 on choosing D1, 10 on going back
// to NE, 11 on choosing D1 again and 10 after closing. A number kept by mistake would show as 11
// at the end.
TEST_P(NFPos2Test, D1ReservaNaHoraEDevolveAoSairDoTipoEAoFechar)
{
    ScopedUi ui;
    {
        TFrmNFPos2 f(entrada());
        f.FormShow();
        escolhe(f, "D1");
        EXPECT_EQ(f.Serie->text(), QStringLiteral("D"));
        EXPECT_EQ(f.NumNF->text(), QStringLiteral("11"));
        EXPECT_FALSE(f.BtnImp->isEnabled());
        EXPECT_FALSE(f.Peso->isEnabled());
        // This is the code in the tpop row of operation 2.
        EXPECT_EQ(f.CFOP->text(), QStringLiteral("5102"));
        EXPECT_EQ(numeroD(), 11);
        escolhe(f, "NE");
        EXPECT_EQ(numeroD(), 10);
        EXPECT_EQ(f.NumNF->text(), QStringLiteral("GERAR"));
        EXPECT_TRUE(f.BtnImp->isEnabled());
        escolhe(f, "D1");
        EXPECT_EQ(numeroD(), 11);
        // Closed while still on D1, so the closing itself has to return number 11.
        f.FormClose();
    }
    EXPECT_EQ(numeroD(), 10);
    // Closing on the NF-e kind has nothing to give back.
    {
        TFrmNFPos2 f(entrada());
        f.FormShow();
        f.FormClose();
    }
    EXPECT_EQ(numeroD(), 10);
}

TEST_P(NFPos2Test, ChecagensDoEmitirParamAntesDeGravar)
{
    exec(QStringLiteral("insert into transp (codigo, nome) values ('T1', 'TRANSPORTES RAPIDOS')"));
    // The limits are tested from both sides: leaving 30 days after issue passes and 31 does not,
    // and one day before issue is refused. A weight needs a carrier, so the same 1,500 is tried
    // without one and with T1.
    const struct {
        const char* caso;
        const char* op;
        const char* cliforn;
        const char* peso;
        const char* transp;
        int diasSaida;
        const char* recusa; // the message expected, or the one that must not appear
        bool recusado;
    } casos[] = {
        {"peso sem transportadora", "2", "000123", "1,500", "", 0, "Selecione a transportadora!", true},
        {"peso com transportadora", "2", "000123", "1,500", "T1", 0, "Selecione a transportadora!", false},
        {"saída 31 dias depois", "2", "000123", "", "", 31, "Data de saída inválida", true},
        {"saída 30 dias depois", "2", "000123", "", "", 30, "Data de saída inválida", false},
        {"saída antes da emissão", "2", "000123", "", "", -1, "Data de saída inválida", true},
        {"transferência a outra raiz", "9", "000123", "", "", 0,
         "Transferências entre Filiais só podem ser efetuadas\rquando Emitente e Destinatário tiverem mesma raiz de CNPJ", true},
        {"transferência a DP", "9", "DP", "", "", 0,
         "Transferências entre Filiais só podem ser efetuadas\rquando Emitente e Destinatário tiverem mesma raiz de CNPJ", false},
    };
    // DP copies the tax number of 000123, whose root 11.444.777 differs from the company's
    // 11.222.333. Since both parties have the wrong root, the transfer to DP can pass only because
    // of its code.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, razsocial, estado, cgc, inscr, fj, codmun, cidade, cep,"
                        " endereco, num, bairro, telres) select 'DP', 'C', nome, razsocial, estado, cgc, inscr, fj, codmun,"
                        " cidade, cep, endereco, num, bairro, telres from cliforn where codigo='000123'"));
    // The company row as at login; the cases that pass their check stop at the
    // service status, which this workstation has no folder for.
    dm_->Empr.close();
    dm_->Empr.open();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        exec(QStringLiteral("update ctr set op=?, cliforn=?"), {QString::fromLatin1(c.op), QString::fromLatin1(c.cliforn)});
        ScopedUi ui;
        TFrmNFPos2 f(entrada());
        f.FormShow();
        f.Peso->setText(QString::fromLatin1(c.peso));
        f.Transp->setCurrentText(QString::fromLatin1(c.transp));
        // Counted from the issue date the form itself has set, so the cases hold whatever day the
        // test runs.
        f.DtSaida->setDate(f.DtEmissao->date().addDays(c.diasSaida));
        // The result is false in every case, as the ones that pass their own check are stopped
        // further on. It therefore cannot tell the cases apart; the messages do.
        EXPECT_FALSE(f.NotaFiscal(QStringLiteral("Emitir")));
        // The whole list of messages is searched, not the last one, because a case that passes its
        // check goes on to receive another refusal.
        EXPECT_EQ(ui.texts().contains(QString::fromUtf8(c.recusa)), c.recusado) << ui.texts().join(QStringLiteral(" | ")).toStdString();
        // Nothing reserved nor written.
        EXPECT_EQ(f.NumNF->text(), QStringLiteral("GERAR"));
        EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf='NE' and serie='1'")), 100);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal")), 0);
        f.FormClose();
    }
}

// The invoice of orders 800 and 801 as the details screen hands it to the recording.
nvx::invoicing::NotaPosterior NotaDoGrupo(const std::vector<nvx::invoicing::ParcelaPlano>& parcelas)
{
    // altFat is left alone here and set by the test that replaces the instalments. Number 55 and
    // kind NF are defaults that the NF-e tests overwrite.
    nvx::invoicing::NotaPosterior n;
    n.pedidos = {800, 801};
    n.cliforn = QStringLiteral("000123");
    n.nomeParte = QStringLiteral("COLEGIO MODELO");
    n.vOP = QStringLiteral("2");
    n.tpnf = QStringLiteral("NF");
    n.serie = QStringLiteral("1");
    n.numero = 55;
    n.cfop = QStringLiteral("5102");
    n.natOp = QStringLiteral("VENDA");
    n.pessoaFJ = QStringLiteral("J");
    n.uf = QStringLiteral("SP");
    n.dtEmissao = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
    n.peso = QStringLiteral("2,000");
    n.volumes = 2;
    // The taxes to be added on top of the order values: vipi 3 plus vst 2 on the item of order
    // 800.
    n.difImpostos = 5;
    n.vendedor = QStringLiteral("V07");
    n.comissao = 2;
    n.caixa = QStringLiteral("03");
    n.cgr = QStringLiteral("EV1");
    n.dtPedido = QDate(2026, 3, 2);
    n.parcelas = parcelas;
    return n;
}

// The recording of two grouped orders, called as the details screen calls it.
class GravaNFPosTest : public NFPos2Test {
protected:
    void SetUp() override
    {
        NFPos2Test::SetUp();
        // Runs before 801 is inserted, so only 800 has a seller, commission, cash desk and event
        // code. Values found later in the new instalments can then be traced to the first order.
        exec(QStringLiteral("update ctr set fpg='BR', vendedor='V07', comissao=2, caixa='03', cgr='EV1'"));
        exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, fpg, vlped, dtped, filial) values"
                            " (801, '2', 'S', '000123', 'BR', 50, '2026-03-03', '001')"));
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, vipi, vst, filial) values (800, '000101', 1, 3, 2, '001'),"
                            " (801, '000102', 1, 0, 0, '001')"));
        exec(QStringLiteral("insert into fpg (codigo, nome, dc, ctarec, conta) values ('BR', 'Boleto', 'C', ?, '1.1'),"
                            " ('R$', 'Dinheiro', 'C', ?, '1.2')"),
             {true, false});
        // One cash entry of 150 stands for the whole group, 100 + 50, and hangs on order 800.
        exec(QStringLiteral("insert into caixa (nped, fpg, dc, valor, descricao, filial) values (800, 'BR', 'D', 150, 'Venda',"
                            " '001')"));
        // Both instalments start with compl '1' and rem 1, so the tests can see the recording
        // renumber them and reset the flag.
        for (const auto& [nped, valor, vencto] : {std::tuple{800, 100.0, "2026-04-02"}, std::tuple{801, 50.0, "2026-05-02"}}) {
            exec(QStringLiteral("insert into movfin (tipo, dc, nped, cliforn, fpg, compl, baixa, vlpgto, vlvencto, dtpgto, dtvencto,"
                                " filial, rem) values ('C', 'C', ?, '000123', 'BR', '1', 'N', ?, ?, ?, ?, '001', 1)"),
                 {nped, valor, valor, QString::fromLatin1(vencto), QString::fromLatin1(vencto)});
            // The highest nreg right after the insert is the row just written, as nothing else is
            // inserting in this database. The plan needs it to update that row instead of creating
            // another.
            parcelas_.push_back({scalar(QStringLiteral("select max(nreg) from movfin")).toLongLong(), QStringLiteral("BR"),
                                 QString(), QDate::fromString(QString::fromLatin1(vencto), Qt::ISODate),
                                 nvx::Currency::fromDouble(valor), QString(), 0});
        }
        nvx::core::contexto().vNPED = 800;
        nvx::core::contexto().vES = QStringLiteral("S");
        nvx::core::contexto().vTipoCF = QStringLiteral("CL");
        // AuxPed has to be created before CarregaAuxCtr fills it from order 800. A failed
        // assertion in SetUp keeps the test body from running on an empty order.
        dm_->AuxPed.createDataSet();
        ASSERT_TRUE(nvx::sales::CarregaAuxCtr(nvx::sales::TabelaPedido::CTR, 800, nvx::sales::FinalidadeCarga::NFPos));
    }
    nvx::invoicing::NotaPosterior nota() const { return NotaDoGrupo(parcelas_); }
    // Puts six columns of each order into one string, with nulls as empty text, so that a test can
    // compare the orders before and after in a single step.
    QString pedidos()
    {
        QString s;
        QSqlQuery& q = conn().select(QStringLiteral("select nped, nf, tpnf, vlped, peso, qtcompl from ctr order by nped"));
        while (q.next())
            for (int i = 0; i < 6; ++i)
                s += q.value(i).toString() + QLatin1Char('|');
        q.finish();
        return s;
    }
    std::vector<nvx::invoicing::ParcelaPlano> parcelas_;
};

TEST_P(GravaNFPosTest, GrupoNumeradoComImpostosNoPrimeiroPedidoENaPrimeiraParcela)
{
    EXPECT_TRUE(nvx::invoicing::GravaNFPos(nota()));
    // The tax difference lands on the first order, 100 + 5 = 105, together with the weight and the
    // volumes of the whole invoice. Order 801 keeps its 50 and has neither, though both carry
    // number 55.
    EXPECT_EQ(pedidos(), QStringLiteral("800|55|NF|105|2,000|2|801|55|NF|50||0|"));
    // The first instalment takes the same 5, so instalments and orders agree: 105 + 50 = 155 on
    // each side.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlpgto from movfin where nreg=?"), {parcelas_[0].nreg}).toDouble(), 105);
    EXPECT_EQ(scalar(QStringLiteral("select compl || '/' || descricao || '/' || rem from movfin where nreg=?"),
                     {parcelas_[0].nreg}).toString(),
              QStringLiteral("1/NF 55 COLEGIO MODELO/0"));
    // It was stored as '1' like the first one; the recording numbers the instalments over the
    // whole group.
    EXPECT_EQ(scalar(QStringLiteral("select compl from movfin where nreg=?"), {parcelas_[1].nreg}).toString(), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select descricao from caixa where nped=800")).toString(), QStringLiteral("Venda NF 55"));
    // A group gives one invoice row, under its first order.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where nped=800 and nf=55 and tpnf='NF'")), 1);
}

TEST_P(GravaNFPosTest, PlanoRefeitoLevaVendedorCaixaECGRDoPrimeiroPedido)
{
    nvx::invoicing::NotaPosterior n = nota();
    n.altFat = true;
    n.difImpostos = 0;
    // nreg 0 means there is no stored row behind the instalment. The new plan splits the same
    // total of the two orders, 30 + 120 = 150, with no tax difference to add.
    n.parcelas = {{0, QStringLiteral("R$"), QString(), QDate(2026, 3, 10), nvx::Currency::fromUnits(30), QString(), 1},
                  {0, QStringLiteral("BR"), QString(), QDate(2026, 4, 10), nvx::Currency::fromUnits(120), QString(), 1}};
    EXPECT_TRUE(nvx::invoicing::GravaNFPos(n));
    // The two old instalments stay in the table with baixa 'E' instead of being deleted, so
    // queries for open ones must filter on baixa, as the next one does.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where baixa='E'")), 2);
    QSqlQuery& q = conn().select(QStringLiteral("select fpg, compl, vendedor, comissao, caixa, tipo, conta from movfin"
                                                " where baixa='N' order by dtvencto"));
    QStringList l;
    while (q.next())
        l << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         QString::number(q.value(3).toDouble()), q.value(5).toString(), q.value(6).toString()}
                 .join(QLatin1Char('|'));
    q.finish();
    // Seller V07 and commission 2 come from the first order, while the account follows each
    // instalment's payment form: 1.2 for R$ and 1.1 for BR.
    EXPECT_EQ(l, (QStringList{QStringLiteral("R$|1|V07|2|C|1.2"), QStringLiteral("BR|2|V07|2|C|1.1")}));
    // The fixture's own cash entry has dc 'D', so this filter finds the one created for the part
    // paid in cash.
    EXPECT_EQ(scalar(QStringLiteral("select caixa || '/' || cgr || '/' || descricao from caixa where dc='C'")).toString(),
              QStringLiteral("03/EV1/Dinheiro 55 NF 55"));
}

TEST_P(GravaNFPosTest, FalhaOuPedidoFaturadoEmOutraEstacaoNaoDeixaNumeroNemNota)
{
    // Fails the recording in two ways, by a missing table and by an order invoiced meanwhile, and
    // expects the same clean state from both. Each pass must return its number, or the second
    // would not get 101 again.
    for (const bool outraEstacao : {false, true}) {
        SCOPED_TRACE(outraEstacao ? "faturado em outra estação" : "nfiscal sem tabela");
        ScopedUi ui;
        const QString reservado = Bib::ReservaNumeroNF(QStringLiteral("NE"), QStringLiteral("1"));
        ASSERT_EQ(reservado, QStringLiteral("101"));
        nvx::invoicing::NotaPosterior n = nota();
        n.tpnf = QStringLiteral("NE");
        n.numero = reservado.toInt();
        if (outraEstacao) {
            // A separate connection plays the other workstation, so its change is already in the
            // database when the recording looks at order 801.
            nvx::db::Connection outra;
            outra.open(tempDb().params());
            outra.exec(QStringLiteral("update ctr set nf=77 where nped=801"));
        } else {
            exec(QStringLiteral("alter table nfiscal rename to nfiscal_fora"));
        }
        // Taken after the disturbance, so the 77 written by the other station counts as existing
        // data and must survive the failure.
        const QString antes = pedidos();
        QString erro;
        // The exception is kept as text, because the number still has to be returned and the table
        // renamed before anything can be checked.
        try {
            nvx::invoicing::GravaNFPos(n);
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        ASSERT_FALSE(erro.isEmpty());
        if (outraEstacao)
            EXPECT_EQ(erro, QStringLiteral("Pedido 801 já foi faturado em outra estação."));
        // As the screen does on failure: the number goes back while it is the series' last.
        Bib::DevolveNumeroNF(QStringLiteral("NE"), QStringLiteral("1"), QString());
        if (!outraEstacao) {
            // nfiscal must have its name back before the counts below read it, and statements
            // prepared in the meantime are flushed along with it.
            exec(QStringLiteral("alter table nfiscal_fora rename to nfiscal"));
            conn().flushPrepared();
        }
        EXPECT_EQ(pedidos(), antes);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nf=101")), 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal")), 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where nf=101")), 0);
        EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf='NE' and serie='1'")), 100);
        exec(QStringLiteral("update ctr set nf=null"));
    }
}

TEST_P(GravaNFPosTest, DuasEstacoesNoMesmoPedidoSoUmaNumera)
{
    // Each workstation locks the order inside its step and numbers it only when still free.
    const std::vector<std::string> erros = aoMesmoTempo(2, [](nvx::db::Connection& c, int estacao) {
        // The lock lasts until the commit, so the second station waits, then finds the number
        // already there and gets the exception. The check and the update have to stay in one
        // transaction for this to hold.
        nvx::db::Transaction t(c);
        nvx::invoicing::TravaPedidoSemNota(c, 800);
        // Adding the station's index makes the stored number show which of them won.
        c.exec(QStringLiteral("update ctr set nf=? where nped=800"), {1000 + estacao});
        t.commit();
    });
    // There is one text per station, empty when it succeeded, so exactly one non-empty text means
    // one winner and one refusal.
    const int falhas = int(std::count_if(erros.begin(), erros.end(), [](const std::string& e) { return !e.empty(); }));
    EXPECT_EQ(falhas, 1);
    for (const std::string& e : erros)
        if (!e.empty())
            EXPECT_EQ(QString::fromStdString(e), QStringLiteral("Pedido 800 já foi faturado em outra estação."));
    const int nf = conta(QStringLiteral("select nf from ctr where nped=800"));
    EXPECT_TRUE(nf == 1000 || nf == 1001) << nf;
}

TEST_P(GravaNFPosTest, DuasEstacoesEmProcessosNumeramOPedidoUmaVez)
{
    if (!isPostgres())
        GTEST_SKIP() << "workstations at once on the server engine";
    std::vector<std::unique_ptr<QProcess>> estacoes;
    for (int i = 0; i < 2; ++i) {
        // Whole processes are used because principal(), contexto() and DM are globals: two
        // stations inside one process would share them.
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable tells the child which database to open. Without it the child's test skips
        // itself, and this test would find no invoice.
        env.insert(QStringLiteral("NVX_NFPOS_BANCO"), tempDb().databaseName());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        // The child is this same executable, limited by the filter to the one test that acts as a
        // workstation.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=EstacaoNFPosterior.*"), QStringLiteral("--gtest_brief=1")});
        ASSERT_TRUE(p->waitForStarted());
        estacoes.push_back(std::move(p));
    }
    // Waiting starts after both are running, which is what lets them compete for the order.
    for (auto& p : estacoes) {
        ASSERT_TRUE(p->waitForFinished(120000));
        // The refused station exits with 0 too, since Grava catches the exception. The exit code
        // shows that the run went through, and the database shows who recorded.
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal")), 1);
    const int nf = conta(QStringLiteral("select nf from ctr where nped=800"));
    // The winner may hold either number: if the other station reserved 101 first, the one that
    // records can be on 102.
    EXPECT_TRUE(nf == 101 || nf == 102) << nf;
    // Both orders must carry the winner's number, which rules out a group split between the two
    // stations.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nf=?"), {nf}), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where nf=?"), {nf}), 1);
    EXPECT_FALSE(scalar(QStringLiteral("select imp from ctrdfe where tpnf='NE' and serie='1'")).toBool());
}

} // namespace

// A workstation started by the test above as a process of its own: it reserves the
// series' next number and records orders 800 and 801 on it, as the details screen does.
TEST(EstacaoNFPosterior, Grava)
{
    // In an ordinary run of the suite the variable is not set, so this test skips itself and does
    // its work only when started as a child.
    const QString banco = qEnvironmentVariable("NVX_NFPOS_BANCO");
    if (banco.isEmpty())
        GTEST_SKIP() << "only as a second workstation";
    nvx::testing::ensureApplication();
    // Declared before the data module and the server clock, which both use it, so that it is
    // destroyed after them.
    nvx::db::Connection c;
    c.open(nvx::testing::postgresParams(banco));
    nvx::core::Principal& p = nvx::core::principal();
    p.vFilial = QStringLiteral("001");
    p.vSNFisc = QStringLiteral("1");
    nvx::core::TDM dm(c);
    nvx::core::DM = &dm;
    p.fDataHoraServidor = std::make_unique<nvx::core::TDataHoraServidor>(c);
    nvx::core::contexto().vNPED = 800;
    nvx::core::contexto().vES = QStringLiteral("S");
    nvx::core::contexto().vTipoCF = QStringLiteral("CL");
    dm.AuxPed.createDataSet();
    ASSERT_TRUE(nvx::sales::CarregaAuxCtr(nvx::sales::TabelaPedido::CTR, 800, nvx::sales::FinalidadeCarga::NFPos));
    std::vector<nvx::invoicing::ParcelaPlano> parcelas;
    // Sorted by order so that the instalment of 800 comes first, the one that receives the tax
    // difference.
    QSqlQuery& q = c.select(QStringLiteral("select nreg, dtvencto, vlpgto from movfin where nped in (800, 801) order by nped"));
    while (q.next())
        parcelas.push_back({q.value(0).toLongLong(), QStringLiteral("BR"), QString(), q.value(1).toDate(),
                            nvx::Currency::fromDouble(q.value(2).toDouble()), QString(), 0});
    q.finish();
    ScopedUi ui;
    nvx::invoicing::NotaPosterior n = NotaDoGrupo(parcelas);
    n.tpnf = QStringLiteral("NE");
    const QString numero = Bib::ReservaNumeroNF(QStringLiteral("NE"), QStringLiteral("1"));
    // An empty text means that no number could be reserved. The station then stops without
    // recording, which is a valid outcome as long as the other one records.
    if (numero.isEmpty()) {
        std::fprintf(stderr, "estacao: série travada\n");
    } else {
        n.numero = numero.toInt();
        try {
            nvx::invoicing::GravaNFPos(n);
            std::fprintf(stderr, "estacao: gravou %d\n", n.numero);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "estacao: %s\n", e.what());
            // Gives the reserved number back after a refusal, as the details screen does.
            Bib::DevolveNumeroNF(QStringLiteral("NE"), QStringLiteral("1"), QString());
        }
    }
    // Both globals point at things local to this test: the clock uses the connection c, and DM
    // points at dm. They are cleared before those go out of scope.
    p.fDataHoraServidor.reset();
    nvx::core::DM = nullptr;
}

NVX_INSTANTIATE_DB_TEST(NFPos2Test);
// Deriving from NFPos2Test does not bring its instantiation along, so this suite needs its own.
// EstacaoNFPosterior is a plain TEST and needs none.
NVX_INSTANTIATE_DB_TEST(GravaNFPosTest);
