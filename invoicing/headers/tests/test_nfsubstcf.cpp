// The NF-e replacing a consumer coupon, driven offscreen on both engines against the
// authority stand-in: each refusal of the dialog, the search by order, an authorised
// and a refused document naming the coupon, the posting and the numbering made to
// fail (nothing kept, the file deleted, the number given back), and a coupon
// replaced only once.
#include "conferenciaxml.h"
#include "emissaotest.h"
#include "pedidoteste.h"

#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/headers/substituicaocupom.h"
#include "invoicing/headers/tfrmnfsubstcf.h"
#include "invoicing/tfrmnfe.h"
#include "recusainsercao.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/utilpedidos.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QProcess>
#include <cstdio>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

using namespace nvx;
using namespace nvx::invoicing::teste;
using nvx::invoicing::TFrmNFSubstCF;
using nvx::testing::Campo;
using nvx::testing::Ler;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// The sale that SetUp records. The second workstation also searches for this number, so both
// processes have to use the same constant.
constexpr int kVenda = 700;
constexpr int kCupom = 321;

// The dialog of a workstation replacing the NFC-e of sale 700, as a user would.
// True when this one issued the document.
bool SubstituiVenda()
{
    // The order of the steps matters: the type comes before the search, and the search before
    // "&Emitir", which otherwise asks for a coupon.
    TFrmNFSubstCF f;
    f.cmbxTPNF->setCurrentIndex(0);
    drv::setText(f, QStringLiteral("Nped"), QString::number(kVenda));
    drv::click(f, QStringLiteral("BtnPesqCF"));
    drv::click(f, QStringLiteral("BtnOK"));
    // mrOk means that the order was kept. It is also the result when the authority refuses the
    // document, as RecusadaFicaGravadaComStatus9 shows.
    return f.modalResult() == ui::mrOk;
}

// The second workstation of the test of two at once; the test reads the outcome
// from the database.
const bool kModoSubstituicao = (nvx::testing::RegistraModoEstacao(
                                    QStringLiteral("substituicao"),
                                    [](invoicing::TFrmNFE& servico, const QString&) {
                                        // This runs in a separate process where the fixture's
                                        // SetUp is not executed, so the form, the series and the
                                        // company row that the dialog relies on are set here.
                                        invoicing::FrmNFE = &servico;
                                        core::principal().vSNFisc = QStringLiteral("1");
                                        core::DM->Empr.open();
                                        core::DM->Empr.locate(QStringLiteral("FILIAL"), QStringLiteral("001"));
                                        ScopedUi ui;
                                        const bool emitiu = SubstituiVenda();
                                        // Printed to help read a failed run: when this workstation
                                        // loses, the last dialog text tells why.
                                        std::fprintf(stderr, "estacao: %s\n",
                                                     qPrintable(emitiu ? QStringLiteral("emitida") : ui.lastText()));
                                        // The service belongs to the caller; the global must not
                                        // go on pointing to it.
                                        invoicing::FrmNFE = nullptr;
                                        // The registration happens while the program's static
                                        // objects are initialised. The comma operator drops its
                                        // result and leaves true as the constant's value.
                                        return true;
                                    }),
                                true);

// Fixture for the dialog that replaces a coupon with an NF-e: a company ready to issue, one sale
// with a consumer coupon, and a document counter whose value shows whether a number was used.
class NFSubstCFTest : public nvx::testing::EmissaoTest, protected PedidoTeste {
protected:
    void CadastraEmpresa() override { PreparaPedido(*dm_); }
    void SetUp() override
    {
        // The base goes first; form_ is used on the next line.
        EmissaoTest::SetUp();
        invoicing::FrmNFE = form_.get();
        QDir().mkpath(Notas());
        // The series is global to the program, so the old value is kept for TearDown.
        serie_ = core::principal().vSNFisc;
        // Has to match the series of the ctrdfe row inserted below, from which the number is
        // taken.
        core::principal().vSNFisc = QStringLiteral("1");
        // Operation "S" carries both CFOPs, 5929 in estado and 6929 in fora; the issued document
        // is later checked for 5929.
        exec(QStringLiteral("insert into tpop (codigo, es, nome, estado, fora) values ('S', 'S', 'NFE SUBSTITUTIVA',"
                            " '5929', '6929')"));
        // There is no where clause, so every product type gets these tax codes, including type A
        // of the book sold here.
        exec(QStringLiteral("update tipo_produto set classfisc='49019900', cstnac='41', csosn='102', un='UN', origem=0,"
                            " cstipis='53', cstipie='03', cstpis='07', cstcofins='07', pis=0, icms=0, cofins=0"));
        exec(QStringLiteral("insert into livros (nbook, title, isbn1, tpprod, list, publisher) values"
                            " ('000101', 'DOM CASMURRO', '9788535902778', 'A', 50, 'CIALET')"));
        // The counter holds the last number used: with 2000 here, the next document is 2001.
        exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', 2000, ?)"),
             {false});
        // Two customers the dialog takes for an unidentified consumer. They serve the refusals,
        // while the default sale goes to 000123.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj) values ('000001', 'C', 'CONSUMIDOR',"
                             " 'SP', 'F'), ('000200', 'C', 'CLIENTE BALCAO', 'SP', 'F')"));
        Venda(kVenda, "NC", kCupom, "000123");
    }
    void TearDown() override
    {
        // The globals are put back before the base takes down what they refer to.
        core::principal().vSNFisc = serie_;
        invoicing::FrmNFE = nullptr;
        EmissaoTest::TearDown();
    }
    // A sale of one book recorded with the consumer document `tpnf` numbered `nf`,
    // series 1, cash register 01.
    void Venda(int nped, const char* tpnf, int nf, const char* cliforn)
    {
        // Header and item agree on one book at 50, the value the search shows later as "50,00".
        exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, tipo, fpg, parc, vlped, dtped, filial, vendedor, tpnf,"
                            " nf, serie, caixa) values (?, '2', 'S', ?, 'C', 'R$', 1, 50, ?, '001', 'JOAO', ?, ?, '1', '01')"),
             {nped, QString::fromLatin1(cliforn), QDate::currentDate(), QString::fromLatin1(tpnf), nf});
        exec(QStringLiteral("insert into movcli (nped, op, es, nbook, qtde, prlista, prunit, tpprod, filial, shortn)"
                            " values (?, '2', 'S', '000101', 1, 50, 50, 'A', '001', 'CIALET')"),
             {nped});
    }
    // The dialog's type chosen and the sale searched.
    static void Pesquisa(TFrmNFSubstCF& f, int tipo, const QString& pedido, const QString& cupom = QString())
    {
        // An empty text leaves that way of searching unused; with both filled, the order number
        // decides, as the search test shows.
        f.cmbxTPNF->setCurrentIndex(tipo);
        drv::setText(f, QStringLiteral("Nped"), pedido);
        drv::setText(f, QStringLiteral("NCupom"), cupom);
        drv::click(f, QStringLiteral("BtnPesqCF"));
    }
    // A statement on `tabela` refused from now on.
    int Operacoes() { return conta(QStringLiteral("select count(*) from ctr where op='S'")); }
    // The last number used in series 1: 2000 while nothing was issued, 2001 after one document.
    int Numero() { return conta(QStringLiteral("select numero from ctrdfe where tpnf='NE' and serie='1'")); }
    QStringList Documentos()
    {
        // Issued files are kept in a folder per month, such as 202401. If that folder was not
        // created the list is simply empty, which the failure test relies on.
        return QDir(Notas() + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyyMM")))
            .entryList({QStringLiteral("*-nfe.xml")}, QDir::Files);
    }
    QString serie_;
};

// One table row per refusal, each with its own dialog. A row sets just what leads to its message,
// and at the end the database must be as it was.
TEST_P(NFSubstCFTest, RecusasDoDialogoNaoGravamNada)
{
    // 701 is a SAT sale to the plain consumer; 702 is an NFC-e sale to a customer whose name
    // begins with CLIENTE.
    Venda(701, "CE", 55, "000001");
    Venda(702, "NC", 56, "000200");
    const struct {
        const char* caso;
        int tipo;             // -1 none, 0 NFCe, 1 SAT, 2 Cupom
        const char* pedido;
        const char* cupom;
        const char* uf;       // the company's state
        // False when the search itself must give the message; true when it comes from pressing
        // "&Emitir".
        bool emite;           // the search done, "&Emitir" pressed
        const char* mensagem;
    } casos[] = {
        {"sem tipo", -1, "700", "", "SP", false, "Selecione o tipo de cupom para continuar"},
        {"cupom inexistente", 0, "", "999", "SP", false, "Não existe cupom gravado com este número"},
        {"outro tipo de documento", 2, "700", "", "SP", false, "Não existe cupom gravado com este número"},
        {"emitir sem pesquisa", 0, "", "", "SP", true, "Selecione um cupom para continuar"},
        {"NFC-e no RJ", 0, "700", "", "RJ", true, "SEFAZ estadual não permite essa operação"},
        {"NFC-e no AM", 0, "700", "", "AM", true, "SEFAZ estadual não permite essa operação"},
        {"SAT no RJ chega ao consumidor", 1, "701", "", "RJ", true,
         "Esta operação não pode ser feita ao consumidor. Inclua/Selecione um cliente"},
        {"nome CLIENTE", 0, "702", "", "SP", true,
         "Esta operação não pode ser feita ao consumidor. Inclua/Selecione um cliente"},
    };
    for (const auto& c : casos) {
        // The state is written for each case, because the refusal in RJ and AM would otherwise
        // carry over to the next one.
        Empresa(QStringLiteral("estado=?"), {QString::fromLatin1(c.uf)});
        ScopedUi ui;
        TFrmNFSubstCF f;
        Pesquisa(f, c.tipo, QString::fromLatin1(c.pedido), QString::fromLatin1(c.cupom));
        if (c.emite)
            drv::click(f, QStringLiteral("BtnOK"));
        // Only the last message is compared, so in the rows that press "&Emitir" a text shown by
        // the search does not count.
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.mensagem)) << c.caso;
        // After a refusal the user can correct the entry and try again, unlike after a failed
        // posting, which disables the button.
        EXPECT_TRUE(f.BtnOK->isEnabled()) << c.caso;
        EXPECT_NE(f.modalResult(), ui::mrOk) << c.caso;
    }
    // Checked once after all the cases: no operation "S" was recorded and no number was taken.
    EXPECT_EQ(Operacoes(), 0);
    EXPECT_EQ(Numero(), 2000);
}

// The order number wins over what the other fields hold and overwrites them with the coupon's own
// data.
TEST_P(NFSubstCFTest, PesquisaPorPedidoPreencheNumeroESerieEMostraOCliente)
{
    ScopedUi ui;
    TFrmNFSubstCF f;
    // Series 9 and coupon 1 are wrong on purpose; the search has to replace them with 1 and 321.
    f.Serie->setText(QStringLiteral("9"));
    Pesquisa(f, 0, QStringLiteral("700"), QStringLiteral("1"));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(f.NCupom->text(), QString::number(kCupom));
    EXPECT_EQ(f.Serie->text(), QStringLiteral("1"));
    EXPECT_TRUE(f.LblPedido->text().startsWith(QStringLiteral("Pedido: 700  Data: "))) << f.LblPedido->text().toStdString();
    EXPECT_TRUE(f.LblPedido->text().endsWith(QStringLiteral("Valor: 50,00")));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("000123 - COLEGIO MODELO"));
    EXPECT_EQ(f.lblCGC->text(), QStringLiteral("CNPJ/CPF: 11.444.777/0001-61  IE/RG: "));
    // The sale already has an identified customer, so there is no need to pick one.
    EXPECT_FALSE(f.vConsumidor);
    // The coupon number and series find it as well.
    TFrmNFSubstCF g;
    // The order field is empty here; the coupon number alone has to lead back to sale 700.
    Pesquisa(g, 0, QString(), QString::number(kCupom));
    EXPECT_EQ(g.vNPedVenda, kVenda);
}

// The whole successful path: a consumer's sale gets a customer, the document is authorised, and
// the order, the fiscal record, the counter and the XML all have to agree.
TEST_P(NFSubstCFTest, AutorizadaRegistraOperacaoSNumeradaEReferenciandoOCupom)
{
    // A consumer's SAT sale, given to the registered customer through the picker.
    Venda(701, "CE", 55, "000001");
    // Stands in for the customer picker: when the dialog opens it, this map comes back as the
    // user's choice.
    core::registraEscolha(QStringLiteral("TFrmCliforn"), [](const core::PresetTela&, QWidget*) {
        return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("000123")}};
    });
    ScopedUi ui;
    TFrmNFSubstCF f;
    // Type 1 is SAT, which matches the document type CE of sale 701.
    Pesquisa(f, 1, QStringLiteral("701"));
    EXPECT_TRUE(f.vConsumidor);
    drv::click(f, QStringLiteral("BtnCF"));
    // Choosing a registered customer clears the flag that would have blocked the issue.
    EXPECT_FALSE(f.vConsumidor);
    drv::click(f, QStringLiteral("BtnOK"));
    // ASSERT, since everything below reads the issued document.
    ASSERT_EQ(f.modalResult(), ui::mrOk) << ui.lastText().toStdString();
    const int nped = conta(QStringLiteral("select nped from ctr where op='S'"));
    ASSERT_GT(nped, 0);
    EXPECT_EQ(conta(QStringLiteral("select nf from ctr where nped=?"), {nped}), 2001);
    EXPECT_EQ(scalar(QStringLiteral("select cliforn from ctr where nped=?"), {nped}).toString().trimmed(),
              QStringLiteral("000123"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movcli where nped=?"), {nped}), 1);
    // 0 is the status of an authorised document, against 9 for a refused one. On failure the
    // authority's stored answer is printed.
    EXPECT_EQ(conta(QStringLiteral("select statusnf from nfiscal where nped=?"), {nped}), 0)
        << scalar(QStringLiteral("select retorno_sefaz from nfiscal where nped=?"), {nped}).toString().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select obs1 from nfiscal where nped=?"), {nped}).toString(),
              QStringLiteral("ESTA NFe SUBSTITUI O CUPOM FISCAL SAT 55"));
    EXPECT_EQ(Numero(), 2001);
    const QStringList docs = Documentos();
    ASSERT_EQ(docs.size(), 1);
    const QString arquivo = Notas() + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyyMM"))
                            + QLatin1Char('/') + docs.first();
    const QByteArray xml = Ler(arquivo);
    // The helper gives back the validator's complaints, so an empty text means that the file
    // follows the schema.
    EXPECT_EQ(XmllintSchema(arquivo, QStringLiteral("procNFe_v4.00.xsd")), QString());
    EXPECT_EQ(Campo(xml, "natOp"), QStringLiteral("NFe Substitutiva Cupom Fiscal"));
    // The coupon number is padded to six digits: 55 becomes 000055.
    EXPECT_EQ(Campo(xml, "nCOO"), QStringLiteral("000055"));
    EXPECT_TRUE(xml.contains("ESTA NFe SUBSTITUI O CUPOM FISCAL SAT 55"));
    EXPECT_EQ(Campo(xml, "CFOP"), QStringLiteral("5929"));

    // The same coupon again is refused before anything is reserved.
    ui.clearMessages();
    TFrmNFSubstCF outra;
    Pesquisa(outra, 1, QStringLiteral("701"));
    drv::click(outra, QStringLiteral("BtnCF"));
    drv::click(outra, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Este cupom já foi substituído pela NF-e 2001"));
    // Still one operation and still number 2001: the repeated attempt used up nothing.
    EXPECT_EQ(Operacoes(), 1);
    EXPECT_EQ(Numero(), 2001);
}

// A refusal by the authority is not a failed posting: the order and its number are kept, so that
// the document can be dealt with later.
TEST_P(NFSubstCFTest, RecusadaFicaGravadaComStatus9)
{
    Regra(2001, QStringLiteral("539"));
    ScopedUi ui;
    TFrmNFSubstCF f;
    Pesquisa(f, 0, QStringLiteral("700"));
    drv::click(f, QStringLiteral("BtnOK"));
    // The dialog still ends with mrOk, because the order was recorded.
    EXPECT_EQ(f.modalResult(), ui::mrOk);
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("A NFe foi recusada/invalidada pelo motivo:\nStatus: 539")))
        << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().endsWith(QStringLiteral("\nO pedido foi gravado e poderá ser impresso em NFe não Autorizadas.")));
    const int nped = conta(QStringLiteral("select nped from ctr where op='S'"));
    EXPECT_EQ(conta(QStringLiteral("select statusnf from nfiscal where nped=?"), {nped}), 9);
    // The number is not given back, unlike in the test of failed postings, since the recorded
    // order goes on using it.
    EXPECT_EQ(Numero(), 2001);
}

// Inserts are made to fail in the items and then in the fiscal record; after each the database,
// the folder and the counter have to look untouched.
TEST_P(NFSubstCFTest, FalhaNaGravacaoOuNaNumeracaoNaoDeixaNadaEDevolveONumero)
{
    for (const char* tabela : {"movcli", "nfiscal"}) {
        // From here on every insert into this table fails. Searching still works, because the sale
        // was recorded in SetUp.
        nvx::testing::RecusaInsercoes(conn(), QString::fromLatin1(tabela));
        ScopedUi ui;
        TFrmNFSubstCF f;
        Pesquisa(f, 0, QStringLiteral("700"));
        // Counted just before "&Emitir", so that any request sent to the authority by this attempt
        // would show.
        const int pedidos = Pedidos();
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Atenção! O pedido da Nota Fiscal Eletrônica não foi gravado. Verifique"))
            << tabela;
        EXPECT_NE(f.modalResult(), ui::mrOk) << tabela;
        // Only "&Sair" is left.
        EXPECT_FALSE(f.BtnOK->isEnabled()) << tabela;
        EXPECT_EQ(Operacoes(), 0) << tabela;
        EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal")), 0) << tabela;
        // Back at 2000, which also gives the next round the same starting point.
        EXPECT_EQ(Numero(), 2000) << tabela;
        EXPECT_EQ(Documentos(), QStringList()) << tabela;
        EXPECT_EQ(Pedidos(), pedidos) << tabela << ": nothing sent";
        // Lifted before the next round, or the refusal on movcli would hide the one on nfiscal.
        // The checks above are EXPECTs, so this line is reached even when one of them fails.
        nvx::testing::LiberaInsercoes(conn(), QString::fromLatin1(tabela));
    }
    // The number given back is taken by the next issue.
    ScopedUi ui;
    TFrmNFSubstCF f;
    Pesquisa(f, 0, QStringLiteral("700"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(f.modalResult(), ui::mrOk) << ui.lastText().toStdString();
    // 2001 shows that the failed attempts left no gap in the numbering.
    EXPECT_EQ(conta(QStringLiteral("select nf from ctr where op='S'")), 2001);
}

// The dialog would stop a second replacement early, so the test calls the posting directly to
// prove that the transaction makes its own check.
TEST_P(NFSubstCFTest, SegundaGravacaoDoMesmoCupomRecusadaNaTransacao)
{
    // Another workstation replaced the coupon between this one's checks and its posting.
    ScopedUi ui;
    TFrmNFSubstCF f;
    Pesquisa(f, 0, QStringLiteral("700"));
    drv::click(f, QStringLiteral("BtnOK"));
    ASSERT_EQ(f.modalResult(), ui::mrOk) << ui.lastText().toStdString();
    // Counted after the first replacement and before CriaCtr, so a header left over from the
    // refused posting would show as one more.
    const int antes = conta(QStringLiteral("select count(*) from ctr"));
    // From here the buffers are filled by hand as for a new note: header from the sale, operation
    // changed to "S", then the items.
    ASSERT_TRUE(sales::CarregaAuxCtr(sales::TabelaPedido::CTR, kVenda, sales::FinalidadeCarga::NFeSubst));
    sales::GravaCampoAuxCtr(QStringLiteral("OP"), QStringLiteral("S"), QStringLiteral("T"));
    // The item buffer has to exist before CarregaAuxPed can fill it.
    dm_->AuxPed.createDataSet();
    sales::CarregaAuxPed(QStringLiteral("2"), QStringLiteral("I"), sales::OrigemItens::Pedido(QStringLiteral("movcli"), kVenda),
                         sales::FinalidadeItens::NFeSubst, QStringLiteral("movcli"));
    core::contexto().vNPED = sales::CriaCtr(QStringLiteral("S"));
    invoicing::SubstituicaoCupom s;
    s.npedVenda = kVenda;
    // The number after 2001, as if this workstation had already been given its own.
    s.nf = QStringLiteral("2002");
    s.serie = QStringLiteral("1");
    s.cfop = QStringLiteral("5929");
    s.natOp = QStringLiteral("NFe Substitutiva Cupom Fiscal");
    s.textoNota = invoicing::TextoSubstituicaoCupom(QStringLiteral("NFCe"), kCupom);
    s.caixa = QStringLiteral("01");
    s.emissao = QDateTime::currentDateTime();
    const auto falha = invoicing::GravaSubstituicaoCupom(s);
    // A value means that the posting was refused, and it names the note that already replaced the
    // coupon.
    ASSERT_TRUE(falha.has_value());
    EXPECT_EQ(falha->substituta, QStringLiteral("2001"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), antes);
}

// Two processes race to replace the same coupon. Either may win, so the checks look at the end
// state and not at who issued.
TEST_P(NFSubstCFTest, DuasEstacoesAoMesmoTempoSubstituemOCupomUmaVez)
{
    // Needs two processes on one database, so it runs on PostgreSQL only.
    if (!isPostgres())
        GTEST_SKIP() << "workstations at once on the server engine";
    // Starts the mode registered at the top of the program, which runs the same SubstituiVenda as
    // this process.
    QProcess* outra = Estacao(QStringLiteral("substituicao"));
    {
        ScopedUi ui;
        // The result is ignored, because losing the race is as valid here as winning it.
        SubstituiVenda();
    }
    // waitForFinished returns false for a process that has already ended, hence the look at its
    // state first. The limit is two minutes.
    if (outra->state() != QProcess::NotRunning)
        ASSERT_TRUE(outra->waitForFinished(120000));
    EXPECT_EQ(outra->exitCode(), 0);
    // One order, one fiscal record and one number used: the losing workstation left none of its
    // own.
    EXPECT_EQ(Operacoes(), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal n join ctr c on c.nped=n.nped where c.op='S'")), 1);
    EXPECT_EQ(Numero(), 2001);
    // The counter row ends with imp false, the value it was seeded with.
    EXPECT_FALSE(scalar(QStringLiteral("select imp from ctrdfe where tpnf='NE'")).toBool());
}

// Runs the tests above once for each engine; the one with two workstations skips itself where it
// does not apply.
NVX_INSTANTIATE_DB_TEST(NFSubstCFTest);

} // namespace
