// The incoming-note header offscreen on both engines: the command's arrangement,
// every check of the confirmation with its message and focus, the header the order
// screen receives, the supplier's XML (refused unless genuine and addressed to the
// company), the party found by CNPJ, the copy of the file, and a note recorded once
// when two workstations post it.
#include "cabecalhotest.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "invoicing/headers/camposcabecalho.h"
#include "notasfornecedor.h"
#include "platform/db/transaction.h"
#include "platform/testing/screendriver.h"
#include "platform/ui/form.h"
#include "sales/pedido/seguimentogravacao.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::invoicing;
using nvx::invoicing::teste::PedidoRecebido;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// The expected texts carry accents and this source is UTF-8, so they are decoded as such;
// fromLatin1 would turn one accented letter into two characters and the comparison would fail.
// Plain ASCII codes and field names below use fromLatin1.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// An order screen that records what it gets and saves (or not) when asked to, for
// the roads that save without showing it.
class TelaFalsa : public sales::TelaPedido {
public:
    // The flag decides beforehand whether this screen's save succeeds. The button is a child of
    // form_, which is already constructed when this body runs and deletes the button with itself,
    // so gravar_ is never deleted here.
    explicit TelaFalsa(bool grava) : grava_(grava)
    {
        gravar_ = new QPushButton(&form_);
        gravar_->setObjectName(QStringLiteral("BtnGravar"));
    }
    ui::Form& janela() override { return form_; }
    void ConfiguraTela() override {}
    void DBFpgChange() override {}
    void ChecaAutorizado(double, double) override {}
    void MostraTotais() override {}
    void ItemIncluido() override {}
    bool SelecionaCli(const QString&) override { return true; }
    // Counts the attempt and copies the order as it stands at that moment, also when the save is
    // then refused. The outcome is told in two ways that agree: a save that works returns true and
    // disables the button, a refused one returns false and leaves it enabled.
    bool BtnGravarClick() override
    {
        ++gravacoes;
        teste::CopiaPedido(*this, recebido);
        if (grava_)
            gravar_->setEnabled(false);
        return grava_;
    }
    // Static because the screen is built by the registered factory during the confirmation and the
    // test holds no pointer to it; the count and the last copy must outlive it. SetUp clears both,
    // or one test's saves would be counted in the next.
    static inline int gravacoes = 0;
    static inline PedidoRecebido recebido;

private:
    bool grava_;
    ui::Form form_;
    QPushButton* gravar_;
};

// The tests are parameterised and run once for each engine instantiated at the end. The fixture
// adds to the common header data what these tests share: a foreign currency, the deposit, a folder
// of supplier files and a replaceable order screen.
class CabNFTest : public teste::CabecalhoTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the inserts below need the database it prepares.
        CabecalhoTest::SetUp();
        exec(QStringLiteral("insert into moedas (codigo, nome, valor) values ('US$', 'DOLAR', 5)"));
        // The deposit is given the same CNPJ as the supplier but type X. One generated issuer thus
        // serves both the purchase and the deposit routines, and a search by CNPJ has to respect
        // the party's type to find the right one.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj, cgc) values ('DP', 'X', 'DEPOSITO',"
                            " 'SP', 'J', ?)"),
             {QString::fromLatin1(kCNPJFornecedor)});
        // Closed after the insert, so that the currencies are read again and include US$.
        dm_->Moedas.close();
        TelaFalsa::gravacoes = 0;
        TelaFalsa::recebido = {};
    }
    // A valid typed purchase note: the paper form, number 1234, series 1, R$ 100.
    void notaValida(TFrmCabNF& f)
    {
        // The base note passes the checks of a purchase, so a test can spoil one field and know
        // which check answers. Tests that need another party, number or type overwrite it after
        // this call, not before.
        f.TpNF->setCurrentText(QStringLiteral("NF"));
        digita(f, "DBForn", QString::fromLatin1(kFornecedor));
        digita(f, "NumNF", QStringLiteral("1234"));
        digita(f, "Serie", QStringLiteral("1"));
        digita(f, "ValorProdNF", QStringLiteral("100.00"));
    }
    // Only the issuer's CNPJ and the note number vary; equal arguments give an equal key. The
    // check digit is computed, so a key from here is refused for its issuer or not at all, unless
    // a test changes a digit.
    QString chave(const QString& cnpj, int numero = 1234) const
    {
        return nfe::MontarChaveAcesso(35, cnpj, 1, 55, 12345678, 1, numero, nfe::TDateTime::fromParts(2026, 3, 5));
    }
    // A supplier file written by the test into its folder.
    QString arquivo(NotaFornecedor n, QString* k = nullptr, const char* nome = "nota.xml")
    {
        // A value still equal to the generator's default counts as not chosen and is replaced by
        // the registered supplier; a test that sets another CNPJ keeps it. The addressee below
        // follows the same rule, with the company's CNPJ as the replacement.
        if (n.emitente == NotaFornecedor{}.emitente)
            n.emitente = QString::fromLatin1(kCNPJFornecedor);
        if (n.destinatario == NotaFornecedor{}.destinatario)
            n.destinatario = QStringLiteral("11222333000181");
        // Overwrites whatever the test put in emissao, since a date after today is refused. A test
        // that needs another date, or none, changes it through ajuste.
        n.emissao = hoje();
        // Calls with the same name overwrite the earlier file, so a test that still needs the
        // first one must pass another name.
        const QString caminho = QDir(xmls_.path()).filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        // When k is given it receives the key of the generated note. The file is closed as f goes
        // out of scope on return, so its content is complete on disk before the header opens it.
        f.write(gerador_.xml(n, k));
        return caminho;
    }
    void leXML(TFrmCabNF& f, ScopedUi& ui, const QString& caminho)
    {
        // The answer is queued before the click, because the click itself asks for the file and
        // would otherwise find nothing to return.
        ui.answerFile(caminho);
        f.BtnArqXMLClick();
    }
    static void falsaTela(bool grava)
    {
        // The registration outlives this function, so grava is captured by value. A later call
        // takes the place of the earlier one, which lets one test refuse the first save and accept
        // the second with the same header open.
        sales::registraFabricaTelaPedido(
            [grava](QWidget*) { return std::unique_ptr<sales::TelaPedido>(new TelaFalsa(grava)); });
    }

    GeradorNotasFornecedor gerador_;
    // Lives as long as the fixture, so a file can be read again in a second confirmation, and is
    // removed with it. It is apart from pasta_, where the header puts its copies.
    QTemporaryDir xmls_;
};

// Opens the header by several commands and compares the operation letter, the titles and the
// optional fields. Different commands can share a letter: MnuRetSimbDep and aImpCgr_XML both give
// A, yet only the first fixes the party.
TEST_P(CabNFTest, ComandosArrumamATela)
{
    struct Caso {
        const char* comando;
        const char* op;
        const char* tipoCF;
        const char* vOP;
        const char* titulo;
        const char* parte;
        bool tipoCompra, dataLimite, fornFixo;
    };
    const Caso casos[] = {
        {"MnuCompra", "Compra", "FF", "6", "Compra de Mercadorias", "Fornecedor", true, false, false},
        {"aConsignacao", "Consignação", "FF", "5", "Consignação", "Fornecedor", false, false, false},
        {"MnuDVenda", "Dev.Venda", "CL", "4", "Devolução de Venda", "Cliente", false, true, false},
        {"aDev_SimbExame", "DevSimbCsg", "CL", "T", "Devolução Simbólica de Exame/Consignação", "Cliente", false, true,
         false},
        {"MnuRetSimbDep", "Ret Simb Dep", "FI", "A", "Ret Simbólico Depósito", "Filial", false, false, true},
        {"aImpCgr_XML", "Trf Entrada", "FI", "A", "Importação de Remessa Congresso", "Filial", false, false, false},
        {"MnuEntradaXML", "Entrada", "FF", "B", "Entrada de Produtos via XML", "Fornecedor", false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comando);
        // A new header for each command, so nothing arranged by the previous one can make a check
        // pass.
        auto f = abre(c.comando, c.op, c.tipoCF);
        EXPECT_EQ(f->vOP, QString::fromLatin1(c.vOP));
        EXPECT_EQ(f->LblProcesso->text(), u8(c.titulo));
        EXPECT_EQ(f->Lbltit->text(), u8(c.parte));
        // isHidden tells what was set on the field itself, whereas isVisible would also depend on
        // its parents being shown.
        EXPECT_EQ(!f->TpCompra->isHidden(), c.tipoCompra);
        EXPECT_EQ(!f->DtLimite->isHidden(), c.dataLimite);
        // The limit date starts 90 days before today, in the return routines that show it.
        if (c.dataLimite)
            EXPECT_EQ(DataDoCampo(f->DtLimite), hoje().addDays(-90));
        EXPECT_EQ(DataDoCampo(f->DtEmissao), hoje());
        // In this routine the party is not a choice: the deposit's code is filled in on opening,
        // its name is looked up and the field is locked.
        if (c.fornFixo) {
            EXPECT_EQ(f->DBForn->text(), QStringLiteral("DP"));
            EXPECT_FALSE(f->DBForn->isEnabled());
            EXPECT_EQ(f->LblForn->text(), QStringLiteral("DEPOSITO"));
        }
    }
    // When the entry comes from a file, the key and the number are read from it, so both start
    // locked before any file is chosen.
    auto f = abre("MnuEntradaXML", "Entrada");
    EXPECT_FALSE(f->ChaveNFe->isEnabled());
    EXPECT_FALSE(f->NumNF->isEnabled());
    EXPECT_FALSE(f->TpUtilizacao->isHidden());
}

// Each case opens a new header, fills the valid note, spoils it through muda and confirms. The
// confirmation must stop at the first failed check: exactly one message, the focus on the field to
// correct, the form still open and no order recorded.
TEST_P(CabNFTest, CadaConferenciaDaConfirmacaoComMensagemEFoco)
{
    // A correct key issued by the company's CNPJ instead of the supplier's. Its digit and its
    // number, 1234, agree with the typed note, so the issuer is what remains to be refused.
    const QString outraChave = chave(QStringLiteral("11222333000181"));
    struct Caso {
        const char* nome;
        // A std::function, because some cases capture the fixture or the key and such lambdas do
        // not convert to a plain function pointer.
        std::function<void(TFrmCabNF&)> muda;
        const char* mensagem;
        const char* foco;
    };
    const Caso casos[] = {
        {"NF-e com número e sem chave", [](TFrmCabNF& f) { f.TpNF->setCurrentText(QStringLiteral("NE")); },
         "O número da Chave de Acesso é obrigatório para NFe de terceiros", "ChaveNFe"},
        {"NF-e com chave de dígito errado",
         [this](TFrmCabNF& f) {
             // The key has the right issuer and number, so just the digit can fail. Index 43 is
             // the last of the 44 characters; a 1 becomes 2 and anything else becomes 1, so the
             // result differs from the right digit whatever that was.
             f.TpNF->setCurrentText(QStringLiteral("NE"));
             QString k = chave(QString::fromLatin1(kCNPJFornecedor));
             k[43] = QLatin1Char(k[43] == u'1' ? '2' : '1');
             f.ChaveNFe->setText(k);
         },
         "Chave de Acesso inválida ", "ChaveNFe"},
        {"NF-e manual com imposto",
         [](TFrmCabNF& f) {
             f.TpNF->setCurrentText(QStringLiteral("NE"));
             // The number must be cleared too: with a number and no key the confirmation stops
             // earlier, at the missing key, as the first case shows. The tax is one cent, the
             // smallest amount that has to be refused.
             f.NumNF->clear();
             f.TValorIPI->setText(QStringLiteral("0.01"));
         },
         "Só é possível incluir manualmente notas sem impostos", "ChaveNFe"},
        {"sem data", [](TFrmCabNF& f) { f.DtEmissao->clear(); }, "Digite/Selecione a data de emissão antes de continuar",
         "DtEmissao"},
        {"data de amanhã", [](TFrmCabNF& f) { PoeData(f.DtEmissao, hoje().addDays(1)); },
         "A Data de Emissão não pode ser superior a data atual", "DtEmissao"},
        {"sem fornecedor", [](TFrmCabNF& f) { f.DBForn->clear(); }, "Selecione o Fornecedor antes de continuar",
         "DBForn"},
        {"posterior sem número",
         [](TFrmCabNF& f) {
             f.TpCompra->setCurrentIndex(2);
             f.NumNF->clear();
         },
         "Digite o número da Nota Fiscal antes de continuar", "NumNF"},
        {"número que não é inteiro", [](TFrmCabNF& f) { f.NumNF->setText(QStringLiteral("12A")); },
         "Número de nota Inválido", "NumNF"},
        {"sem série", [](TFrmCabNF& f) { f.Serie->clear(); }, "Selecione a série antes de continuar", "Serie"},
        {"sem valor dos produtos", [](TFrmCabNF& f) { f.ValorProdNF->setText(QStringLiteral("0.00")); },
         "Digite o valor dos produtos antes de continuar", "ValorProdNF"},
        {"chave de outro emitente",
         [outraChave](TFrmCabNF& f) {
             f.TpNF->setCurrentText(QStringLiteral("NE"));
             f.ChaveNFe->setText(outraChave);
         },
         "O Fornecedor deve ter o mesmo CNPJ/CPF da NFe", "DBForn"},
        {"moeda estrangeira sem câmbio",
         [](TFrmCabNF& f) {
             f.MoedaNF->setCurrentText(QStringLiteral("US$"));
             // Setting the combo's text from code is followed by a direct call to the change
             // handler, and the rate is set to zero after it, so that zero is what the
             // confirmation finds.
             f.MoedaNFChange();
             f.CambioNF->setText(QStringLiteral("0"));
         },
         "Informe a taxa de câmbio", "CambioNF"},
        {"nota já cadastrada",
         [this](TFrmCabNF&) {
             // The form is left as it is; the row repeats its party, number 1234, type NF and
             // series 1, as an entry. It is inserted with the header already open, so the
             // duplicate has to be looked up on confirming.
             exec(QStringLiteral("insert into nfiscal (nped, cliforn, nf, tpnf, filial, serie, es) values"
                                 " (77, ?, 1234, 'NF', '001', '1', 'E')"),
                  {QString::fromLatin1(kFornecedor)});
         },
         "Nota fiscal já cadastrada!", "NumNF"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        notaValida(*f);
        c.muda(*f);
        f->BtnOKClick();
        // The whole list is compared, so a second message from a later check would fail the case
        // as well.
        EXPECT_EQ(ui.texts(), QStringList{u8(c.mensagem)});
        EXPECT_EQ(foco(*f), QString::fromLatin1(c.foco));
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
        // Removes the row of the duplicate case before another header is tried. The checks above
        // are EXPECTs, which do not leave the loop, so this runs even when one of them fails.
        exec(QStringLiteral("delete from nfiscal"));
    }
    // Routines that need the file, and the consumer.
    {
        ScopedUi ui;
        auto f = abre("MnuEntradaXML", "Entrada");
        f->BtnOKClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Selecione o arquivo XML")});
        EXPECT_EQ(foco(*f), QStringLiteral("BtnArqXML"));
    }
    {
        ScopedUi ui;
        auto f = abre("MnuDVenda", "Dev.Venda", "CL");
        notaValida(*f);
        // Typed after notaValida, which had put the supplier's code in this field; 000001 is the
        // consumer, refused in a sales return.
        digita(*f, "DBForn", QStringLiteral("000001"));
        f->BtnOKClick();
        EXPECT_EQ(ui.texts(), QStringList{u8("Esta operação não pode ser feita ao Consumidor")});
        EXPECT_EQ(foco(*f), QStringLiteral("DBForn"));
    }
}

// Confirms three kinds of typed note and compares what the order screen received: a paper note in
// reais, one in foreign currency and an electronic one identified by its key.
TEST_P(CabNFTest, OPedidoRecebeOCabecalho)
{
    {
        SCOPED_TRACE("nota em papel");
        ScopedUi ui;
        PedidoRecebido r;
        // Registered before the confirmation, which opens the order screen and returns only after
        // it is closed; r keeps the copy for the checks that follow.
        registraPedido(ui, r);
        auto f = abre("MnuCompra", "Compra");
        notaValida(*f);
        digita(*f, "TFrete", QStringLiteral("5.00"));
        f->BtnOKClick();
        // This message informs and does not refuse: the order screen opens after it, as the next
        // check shows.
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Não existem pedidos abertos para este fornecedor")});
        // ASSERT and not EXPECT: if the screen never opened, r holds just its initial values and
        // the comparisons below would say nothing.
        ASSERT_TRUE(r.aberto);
        EXPECT_EQ(r.vOrigemNF, QStringLiteral("Manual"));
        EXPECT_EQ(r.vNF, QStringLiteral("1234"));
        EXPECT_EQ(r.vTpNF, QStringLiteral("NF"));
        EXPECT_EQ(r.vSerie, QStringLiteral("1"));
        EXPECT_EQ(r.vDtEmissao, hoje());
        EXPECT_EQ(r.op, QStringLiteral("6"));
        EXPECT_EQ(r.cliforn.trimmed(), QString::fromLatin1(kFornecedor));
        EXPECT_EQ(r.tipo, QStringLiteral("F"));
        // The typed code gives the party's state, person type and taxpayer flag.
        EXPECT_EQ(r.vUF, QStringLiteral("SP"));
        EXPECT_EQ(r.vFJ, QStringLiteral("J"));
        EXPECT_TRUE(r.Contribuinte);
        // Products of 100.00 plus the freight of 5.00 typed above. The origin is Manual for the
        // same reason that the products have a value above 1.
        EXPECT_EQ(r.vValorNF, Currency::fromUnits(105));
        EXPECT_EQ(r.vFreteNF, Currency::fromUnits(5));
        EXPECT_DOUBLE_EQ(r.totalOutros, 5);
        // Not saved: the header stays for another try.
        EXPECT_TRUE(f->isVisible());
    }
    {
        SCOPED_TRACE("moeda estrangeira a 5,25");
        ScopedUi ui;
        PedidoRecebido r;
        registraPedido(ui, r);
        auto f = abre("MnuCompra", "Compra");
        notaValida(*f);
        f->MoedaNF->setCurrentText(QStringLiteral("US$"));
        f->MoedaNFChange();
        EXPECT_TRUE(f->CambioNF->isEnabled());
        f->CambioNF->setText(QStringLiteral("5.25"));
        digita(*f, "DescontoNF", QStringLiteral("1.00"));
        digita(*f, "TFrete", QStringLiteral("2.00"));
        digita(*f, "ValorProdNF", QStringLiteral("10.01"));
        // Still in the note's currency: 10.01 of products, less 1.00 of discount, plus 2.00 of
        // freight.
        EXPECT_EQ(f->ValorNF->text(), QStringLiteral("11.01"));
        f->BtnOKClick();
        ASSERT_TRUE(r.aberto);
        // The total is 11.01 x 5.25 = 57.8025, rounded to 57.80. The products give 10.01 x 5.25 =
        // 52.5525, so 52.55, and the discount of 1.00 gives 5.25.
        EXPECT_EQ(r.vValorNF, Currency::fromDouble(57.80));
        EXPECT_EQ(r.vValorProdNF, Currency::fromDouble(52.55));
        EXPECT_EQ(r.vDescNF, Currency::fromDouble(5.25));
        EXPECT_EQ(r.vFreteNF, Currency::fromUnits(2));
        EXPECT_EQ(r.vCambio, Currency::fromDouble(5.25));
        EXPECT_EQ(r.vMoeda, QStringLiteral("US$"));
    }
    {
        SCOPED_TRACE("NF-e digitada pela chave");
        ScopedUi ui;
        PedidoRecebido r;
        registraPedido(ui, r);
        auto f = abre("MnuCompra", "Compra");
        notaValida(*f);
        f->TpNF->setCurrentText(QStringLiteral("NE"));
        // Number 4321 differs from the 1234 typed by notaValida, so the field can only show it if
        // leaving the key field took the number out of the key.
        const QString k = chave(QString::fromLatin1(kCNPJFornecedor), 4321);
        f->ChaveNFe->setText(k);
        // setText does not move the focus, so the exit handler is called directly.
        f->ChaveNFeExit();
        EXPECT_EQ(f->NumNF->text(), QStringLiteral("4321"));
        f->BtnOKClick();
        ASSERT_TRUE(r.aberto);
        EXPECT_EQ(r.vChaveNFe, k);
        EXPECT_EQ(r.vNF, QStringLiteral("4321"));
        // A key typed without its file leaves this remark on the note, and the same text goes to
        // the order's remarks.
        EXPECT_EQ(r.vOBSNF.toStdString(), "** Nota fiscal incluida manualmente, sem uso do arquivo XML **");
        EXPECT_EQ(r.obs, r.vOBSNF);
    }
}

// Covers the returns from the deposit: the symbolic one must point to the exit it returns, by note
// or by order, while the plain one needs neither. The CFOP, the nature of operation and the remark
// follow from the routine and from what was typed.
TEST_P(CabNFTest, RetornosDoDepositoComCFOPENotas)
{
    // The exit to return: order 900 of branch 001 to the deposit, with note 555 and one line of 3
    // copies. The three rows belong together, since the search may start from the note or from the
    // order.
    exec(QStringLiteral("insert into ctr (nped, es, filial, nf, tipo, vlped, op, cliforn) values"
                        " (900, 'S', '001', 555, 'X', 10, '9', 'DP')"));
    exec(QStringLiteral("insert into nfiscal (nped, nf, tpnf, filial, serie, es) values (900, 555, 'NE', '001', '1', 'S')"));
    exec(QStringLiteral("insert into movfil (nped, nbook, qtde, prunit) values (900, ?, 3, 10)"),
         {sales::teste::LivroDaLoja(1)});
    struct Caso {
        const char* comando;
        const char* op;
        const char* nota;
        const char* pedido;
        const char* cfop;
        const char* natureza;
        const char* obs;
    };
    // In the second case both numbers are given and the order wins: the remark names order 900 and
    // no longer note 555.
    const Caso casos[] = {
        {"MnuRetSimbDep", "Ret Simb Dep", "555", "", "5907", "RET SIMBÓLICO DEPÓSITO", "REF NOTA FISCAL DE SAIDA: 555"},
        {"MnuRetSimbDep", "Ret Simb Dep", "555", "900", "5907", "RET SIMBÓLICO DEPÓSITO", "REF PEDIDO DE SAIDA: 900"},
        {"MnuRetDep", "Ret Depósito", "", "", "5906", "RETORNO DE DEPÓSITO", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.obs);
        ScopedUi ui;
        PedidoRecebido r;
        registraPedido(ui, r);
        auto f = abre(c.comando, c.op, "FI");
        f->TpNF->setCurrentText(QStringLiteral("NF"));
        digita(*f, "NumNF", QStringLiteral("88"));
        digita(*f, "ValorProdNF", QStringLiteral("30.00"));
        f->NFDevSimb->setText(QString::fromLatin1(c.nota));
        f->PedDevSimb->setText(QString::fromLatin1(c.pedido));
        f->BtnOKClick();
        // On failure the messages shown are printed, which tells the check that stopped the
        // confirmation.
        ASSERT_TRUE(r.aberto) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(r.vCFOP, QString::fromLatin1(c.cfop));
        EXPECT_EQ(r.vNatOP, u8(c.natureza));
        EXPECT_EQ(r.vOBSNF.toStdString(), c.obs);
        EXPECT_EQ(r.vOrigemNF, QStringLiteral("Manual"));
        // Tests for a non-empty string. Where an exit note was given, its one line must have been
        // loaded; the plain return has none to load.
        if (*c.nota)
            EXPECT_EQ(dm_->AxMovFil.recordCount(), 1);
    }
    // The exit note must be found.
    ScopedUi ui;
    auto f = abre("MnuRetSimbDep", "Ret Simb Dep", "FI");
    f->TpNF->setCurrentText(QStringLiteral("NF"));
    digita(*f, "NumNF", QStringLiteral("88"));
    digita(*f, "ValorProdNF", QStringLiteral("30.00"));
    f->BtnOKClick();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Digite o número da NF Saida ou do Pedido")});
    EXPECT_EQ(foco(*f), QStringLiteral("NFDevSimb"));
    // Without this the list would still hold the first refusal and the comparison below would find
    // two messages.
    ui.clearMessages();
    // Only note 555 was inserted, so 556 passes the check for an empty field and fails in the
    // search.
    f->NFDevSimb->setText(QStringLiteral("556"));
    f->BtnOKClick();
    EXPECT_EQ(ui.texts(), QStringList{u8("Nota Fiscal de Saída não encontrada")});
}

// A file is accepted if its signature matches, its protocol is for the same key and it is
// addressed to the company. A refused file must leave the header as it was; an accepted one fills
// the fields and locks them.
TEST_P(CabNFTest, XMLDoFornecedorSoQuandoGenuinoEDestinadoAEmpresa)
{
    struct Caso {
        const char* nome;
        NotaFornecedor nota;
        const char* mensagem;
    };
    // Issuer and addressee are exchanged: the company issues and the supplier receives. Both
    // differ from the generator's defaults, so arquivo leaves them alone.
    NotaFornecedor outraEmpresa;
    outraEmpresa.destinatario = QStringLiteral("11444777000161");
    outraEmpresa.emitente = QStringLiteral("11222333000181");
    NotaFornecedor adulterada;
    adulterada.adulterada = true;
    NotaFornecedor outraChave;
    outraChave.outraChave = true;
    const Caso casos[] = {
        {"destinada a outra empresa", outraEmpresa,
         "Nota Destinada a: \rColegio Modelo S.A. CNPJ 11444777000161\rNão é possível importar notas de terceiros."},
        {"assinatura que não confere", adulterada, "Arquivo XML Inválido: assinatura não confere"},
        {"protocolo de outra chave", outraChave, "Arquivo XML Inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        leXML(*f, ui, arquivo(c.nota));
        EXPECT_EQ(ui.texts().join(u'|').toStdString(), c.mensagem);
        EXPECT_TRUE(f->ArqXML->text().isEmpty());
        EXPECT_TRUE(f->NumNF->text().isEmpty());
        EXPECT_TRUE(f->DBForn->text().isEmpty());
        // The number must still be open for typing after a refusal, because locking belongs to a
        // file that was accepted.
        EXPECT_TRUE(f->NumNF->isEnabled());
    }
    {
        SCOPED_TRACE("arquivo que não é NF-e");
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        const QString lixo = QDir(xmls_.path()).filePath(QStringLiteral("lixo.xml"));
        QFile l(lixo);
        l.open(QIODevice::WriteOnly);
        // The closing tag has no final bracket, so the text is not even well-formed XML, besides
        // not being a note.
        l.write("<evento><infEvento/></evento");
        // Closed by hand, because l is still in scope when the header reads the file and the text
        // could otherwise be waiting in its buffer.
        l.close();
        leXML(*f, ui, lixo);
        EXPECT_EQ(ui.texts(), QStringList{u8("Arquivo XML Inválido")});
        EXPECT_TRUE(f->ArqXML->text().isEmpty());
    }
    {
        SCOPED_TRACE("fornecedor do Simples Nacional");
        // The flag is passed as a parameter and not written in the statement, so the same text
        // serves both engines.
        exec(QStringLiteral("update cliforn set simples=? where codigo=?"), {true, QString::fromLatin1(kFornecedor)});
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        NotaFornecedor n;
        n.numero = 8765;
        // Changes the note's data while the file is being generated. The result still passes the
        // signature check, unlike the tampered file above.
        n.ajuste = [](nfe::TNFe& d) {
            d.Total.ICMSTot.vOutro = Currency::fromUnits(3);
            d.Total.ICMSTot.vST = Currency::fromUnits(2);
            d.Total.ICMSTot.vBCST = Currency::fromUnits(20);
        };
        QString k;
        leXML(*f, ui, arquivo(n, &k));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(f->DBForn->text(), QString::fromLatin1(kFornecedor));
        EXPECT_EQ(f->NumNF->text(), QStringLiteral("8765"));
        EXPECT_EQ(f->ChaveNFe->text(), k);
        // For this supplier the ST amount joins the accessory expenses, 3.00 + 2.00 = 5.00, and
        // its own field shows 0.00. The ST base of 20.00 stays in its field.
        EXPECT_EQ(f->TAcess->text(), QStringLiteral("5.00"));
        EXPECT_EQ(f->TValorICMSST->text(), QStringLiteral("0.00"));
        EXPECT_EQ(f->TBaseICMSST->text(), QStringLiteral("20.00"));
        EXPECT_EQ(f->ValorNF->text(), QStringLiteral("91.00"));
        EXPECT_EQ(DataDoCampo(f->DtEmissao), hoje());
        EXPECT_TRUE(f->SimplesNacional);
        EXPECT_TRUE(f->Contribuinte);
        // The fields read from the file are locked.
        for (QWidget* w : std::initializer_list<QWidget*>{f->NumNF, f->Serie, f->ChaveNFe, f->DBForn, f->ValorNF,
                                                          f->MoedaNF, f->TpNF, f->DtEmissao})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(f->DtEmissao->property("Tag").toInt(), 99);
    }
    {
        SCOPED_TRACE("arquivo sem data de emissão");
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        NotaFornecedor n;
        n.numero = 8766;
        // An empty date: the header must accept the file and leave this one field to the user
        // instead of refusing the whole note.
        n.ajuste = [](nfe::TNFe& d) { d.Ide.dEmi = nfe::TDateTime(); };
        leXML(*f, ui, arquivo(n));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(f->NumNF->text(), QStringLiteral("8766"));
        EXPECT_FALSE(f->NumNF->isEnabled());
        // The date alone is left to be typed, with its label, and has the focus.
        EXPECT_FALSE(DataDoCampo(f->DtEmissao).isValid());
        EXPECT_TRUE(f->DtEmissao->isEnabled());
        EXPECT_TRUE(f->LblDtEmissao->isEnabled());
        EXPECT_EQ(foco(*f), QStringLiteral("DtEmissao"));
        f->BtnOKClick();
        EXPECT_EQ(ui.lastText(), u8("Digite/Selecione a data de emissão antes de continuar"));
        EXPECT_EQ(foco(*f), QStringLiteral("DtEmissao"));
        // The form has not been closed with any result: the missing date stops the confirmation
        // just as it does in a typed note.
        EXPECT_EQ(f->modalResult(), ui::mrNone);
    }
}

// The CFOP of the file's item is compared with the chosen routine before anything is filled: a
// doubtful one asks, a wrong one refuses, and a symbolic return also needs referenced notes.
TEST_P(CabNFTest, CFOPRemessaPerguntaERotinaErradaRecusa)
{
    // The lambda keeps the pointer and not a copy of the text, which holds because the callers
    // pass string literals; a temporary string would be gone when the file is generated.
    auto comCFOP = [](const char* cfop) {
        NotaFornecedor n;
        n.ajuste = [cfop](nfe::TNFe& d) { d.Det[0].Prod.CFOP = QString::fromLatin1(cfop); };
        return n;
    };
    {
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        // With No, the reading ends as a refusal and the number stays empty. The same header then
        // reads the file again with Yes, so the first answer must not leave anything behind.
        ui.answer(ui::No);
        leXML(*f, ui, arquivo(comCFOP("5949")));
        ASSERT_EQ(ui.texts().size(), 1);
        EXPECT_EQ(ui.lastText(), u8("Operação NFe : VENDA DE MERCADORIA\rRotina selecionada: COMPRA\r"
                                    "Foi utilizado CFOP Remessa/Outros. Continuar?"));
        EXPECT_TRUE(f->NumNF->text().isEmpty());
        ui.answer(ui::Yes);
        leXML(*f, ui, arquivo(comCFOP("5949")));
        EXPECT_EQ(f->NumNF->text(), QStringLiteral("1234"));
    }
    {
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        leXML(*f, ui, arquivo(comCFOP("5912")));
        EXPECT_EQ(ui.texts(), QStringList{u8("Operação NFe : VENDA DE MERCADORIA\rRotina selecionada incorreta: COMPRA")});
        EXPECT_TRUE(f->NumNF->text().isEmpty());
    }
    {
        // A symbolic return needs the notes it refers to.
        ScopedUi ui;
        // The CFOP suits this routine, so the reading gets past that check and stops at the
        // missing references.
        auto f = abre("aDev_SimbExame", "DevSimbCsg", "CL");
        NotaFornecedor n = comCFOP("5918");
        leXML(*f, ui, arquivo(n));
        EXPECT_EQ(ui.texts(), QStringList{u8("Não há notas referenciadas no XML")});
    }
}

// Follows the three outcomes of the search by CNPJ: several parties lead to a choice, a missing
// customer is just reported, and a missing supplier can be registered from the file's data.
TEST_P(CabNFTest, ParteDaNFePeloCNPJ)
{
    {
        SCOPED_TRACE("dois fornecedores com o CNPJ: a escolha");
        // The second supplier differs from the first in state and is exempt from state
        // registration, so the state and the taxpayer flag checked below show whose data was
        // loaded.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj, cgc, inscr) values"
                            " ('F00002', 'F', 'NORTE FILIAL', 'RJ', 'J', ?, 'ISENTO')"),
             {QString::fromLatin1(kCNPJFornecedor)});
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        // Installed before the search, which does not return until the choice dialog has closed.
        ui.onModal([](QDialog& d) {
            auto& g = drv::child<QTableWidget>(d, QStringLiteral("Grid"));
            // Three parties have this CNPJ, counting the deposit; two rows mean that it was left
            // out for not being a supplier.
            EXPECT_EQ(g.rowCount(), 2);
            g.setCurrentCell(1, 0);
            drv::click(d, QStringLiteral("BtnOK"));
            return -1;
        });
        EXPECT_TRUE(f->AchaCFNFe(QString::fromLatin1(kCNPJFornecedor), QStringLiteral("NORTE")));
        EXPECT_EQ(f->DBForn->text(), QStringLiteral("F00002"));
        EXPECT_EQ(f->vUF, QStringLiteral("RJ"));
        EXPECT_FALSE(f->Contribuinte);
        // Must go before the last block, which removes the other supplier and expects the CNPJ not
        // to be found.
        exec(QStringLiteral("delete from cliforn where codigo='F00002'"));
    }
    {
        SCOPED_TRACE("cliente que não existe");
        ScopedUi ui;
        auto f = abre("MnuDVenda", "Dev.Venda", "CL");
        EXPECT_FALSE(f->AchaCFNFe(QStringLiteral("99888777000166"), QStringLiteral("ESCOLA")));
        EXPECT_EQ(ui.texts(), QStringList{u8("Cliente ESCOLA CNPJ 99888777000166\rnão encontrado.")});
    }
    {
        SCOPED_TRACE("fornecedor novo: o cadastro preenchido pelo XML");
        // The deposit still has this CNPJ, but it is of another type, so the purchase must treat
        // the supplier as missing.
        exec(QStringLiteral("delete from cliforn where codigo=?"), {QString::fromLatin1(kFornecedor)});
        core::PresetTela recebido;
        // Takes the place of the supplier registration screen. It keeps the values proposed by the
        // header, then does what a user's save would: records the party and returns its code and
        // name. The row has to exist, since the taxpayer flag checked below comes from its
        // registration number. The lambda refers to recebido, which must live until the screen is
        // called.
        core::registraEscolha(QStringLiteral("TFrmForn"), [&](const core::PresetTela& p, QWidget*) {
            recebido = p;
            exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj, cgc, inscr) values"
                                " ('F00009', 'F', 'LIVRARIA NORVANE LTDA', 'SP', 'J', ?, '110042490114')"),
                 {QString::fromLatin1(kCNPJFornecedor)});
            return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("F00009")},
                               {QStringLiteral("NOME"), QStringLiteral("LIVRARIA NORVANE LTDA")}};
        });
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        ui.answer(ui::Yes);
        leXML(*f, ui, arquivo({}));
        EXPECT_EQ(ui.texts(), QStringList{u8("Fornecedor Livraria Norvane Ltda CNPJ 11444777000161\r"
                                             "não encontrado. Deseja Incluir?")});
        EXPECT_EQ(recebido.valor(QString(), QStringLiteral("xRazSocial")).toString(), QStringLiteral("LIVRARIA NORVANE LTDA"));
        EXPECT_EQ(recebido.valor(QString(), QStringLiteral("xCNPJ")).toString(), QString::fromLatin1(kCNPJFornecedor));
        EXPECT_EQ(recebido.valor(QString(), QStringLiteral("xCEP")).toString().size(), 8);
        EXPECT_EQ(recebido.valor(QString(), QStringLiteral("xCodMun")).toInt(), 3550308);
        // After the registration the reading goes on with the new code and fills the note, with no
        // need to choose the file again.
        EXPECT_EQ(f->DBForn->text(), QStringLiteral("F00009"));
        EXPECT_TRUE(f->Contribuinte);
        EXPECT_EQ(f->NumNF->text(), QStringLiteral("1234"));
    }
}

// Follows one file through a refused and an accepted save. The items are read once and reused, and
// the copy of the file appears only with the save that works.
TEST_P(CabNFTest, XMLLidoUmaSoVezEGravadoComCopia)
{
    // The deposit's return from its file: saved at once, without the order screen.
    exec(QStringLiteral("insert into ctr (nped, es, filial, nf, tipo, vlped, op, cliforn) values"
                        " (900, 'S', '001', 555, 'X', 10, '9', 'DP')"));
    exec(QStringLiteral("insert into nfiscal (nped, nf, tpnf, filial, serie, es) values (900, 555, 'NE', '001', '1', 'S')"));
    int leituras = 0;
    // Stands in for the reader of the items. It checks what the header hands over (operation A,
    // party type X, the taxpayer flag), counts the call and leaves one line in the shared AuxPed,
    // where the order screen finds it.
    servicosCabecalho().ImportarXML = [&](const LeituraItensXML& l, QString& obs) {
        ++leituras;
        EXPECT_EQ(l.vOP, QStringLiteral("A"));
        EXPECT_EQ(l.tipo, QStringLiteral("X"));
        EXPECT_TRUE(l.contribuinte);
        db::MemDataSet& itens = core::DM->AuxPed;
        // The in-memory table may not have been created yet; it is created on the first need and
        // otherwise receives the line as it is.
        if (!itens.active())
            itens.createDataSet();
        itens.append();
        itens[QStringLiteral("NBOOK")] = sales::teste::LivroDaLoja(1);
        itens[QStringLiteral("QTDE")] = 1;
        itens[QStringLiteral("CFOP")] = QStringLiteral("1907");
        itens.post();
        obs = QStringLiteral("INFORMACOES DO EMITENTE");
        return true;
    };
    NotaFornecedor n;
    n.ajuste = [](nfe::TNFe& d) { d.Det[0].Prod.CFOP = QStringLiteral("5907"); };
    QString k;
    const QString caminho = arquivo(n, &k);
    ScopedUi ui;
    auto f = abre("MnuRetSimbDep", "Ret Simb Dep", "FI");
    leXML(*f, ui, caminho);
    ASSERT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    // The file does not say which exit is being returned, so the note is still typed, and it is
    // this reference that must appear in the order's remarks.
    f->NFDevSimb->setText(QStringLiteral("555"));
    // The order screen refuses the first save: the header stays, the items stay read.
    falsaTela(false);
    f->BtnOKClick();
    // One attempt was made, and it had the complete order with its one item, although the save was
    // refused.
    EXPECT_EQ(TelaFalsa::gravacoes, 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(TelaFalsa::recebido.vOrigemNF, QStringLiteral("XML"));
    EXPECT_EQ(TelaFalsa::recebido.obs, QStringLiteral("REF NOTA FISCAL DE SAIDA: 555"));
    EXPECT_EQ(TelaFalsa::recebido.itens, 1);
    const QString copia =
        QDir(pasta_.path()).filePath(QStringLiteral("FORNEC/") + QDate::currentDate().toString(QStringLiteral("yyyyMM"))
                                     + QLatin1Char('/') + k + QStringLiteral(".xml"));
    // A refused save must not leave a copy behind, since the note has not been recorded.
    EXPECT_FALSE(QFile::exists(copia));
    falsaTela(true);
    f->BtnOKClick();
    // Still one reading after two confirmations. A second one would have appended the line again
    // and doubled the items of the order.
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(TelaFalsa::gravacoes, 2);
    EXPECT_EQ(f->modalResult(), int(ui::mrOk));
    // The copy under FORNEC and the month, byte for byte.
    QFile a(caminho), b(copia);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    // A key that is not 44 digits names no file.
    f->ChaveNFe->setText(QStringLiteral("../../x"));
    EXPECT_FALSE(f->CopiaXMLFF(caminho));
    // Compares just the fixed beginning of the message, 35 characters, because what follows
    // depends on the machine's folders.
    EXPECT_EQ(ui.lastText().left(35), u8("Erro ao gravar uma cópia do xml em "));
}

// One confirmation makes two orders: the symbolic return, saved without being shown, and then the
// sale of the books the customer kept, opened for the user. Both rest on the exam 321 that the
// file refers to.
TEST_P(CabNFTest, DevolucaoSimbolicaDoXMLAbreAVendaDoExame)
{
    // The customer (a school with the file's CNPJ) keeps part of the books of exam 321.
    exec(QStringLiteral("update cliforn set cgc=?, fj='J', inscr='123' where codigo='C00001'"),
         {QString::fromLatin1(kCNPJFornecedor)});
    // Dated ten days ago, so the exam falls within the 90 days of the default limit date.
    exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial, nf, dtped) values (321, '1', 'C00001', 'C',"
                        " '001', 321, ?)"),
         {QDateTime(hoje().addDays(-10), QTime(9, 0))});
    // Two copies sent and none settled yet, the same quantity that the file returns, so this
    // single line covers the whole return.
    exec(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, prunit, prlista, filial) values"
                        " (321, ?, 2, 0, 10, 10, '001')"),
         {sales::teste::LivroDaLoja(1)});
    // The line's number is given by the database, so it is read back here; conta returns the value
    // of the query, in this case not a count.
    const int linhaExame = conta(QStringLiteral("select nreg from movcli where nped=321"));
    int leituras = 0;
    servicosCabecalho().ImportarXML = [&](const LeituraItensXML&, QString&) {
        ++leituras;
        db::MemDataSet& itens = core::DM->AuxPed;
        if (!itens.active())
            itens.createDataSet();
        itens.append();
        itens[QStringLiteral("NBOOK")] = sales::teste::LivroDaLoja(1);
        itens[QStringLiteral("QTDE")] = 2;
        // Zero means not yet linked to an exam line. The header has to find the line, which is
        // checked at the end through the sale's item.
        itens[QStringLiteral("NREGANT")] = 0;
        itens[QStringLiteral("TITULO")] = QStringLiteral("LIVRO");
        itens[QStringLiteral("CFOP")] = QStringLiteral("1918");
        itens.post();
        return true;
    };
    RevisaoItensXML revisao;
    // Keeps what the header asked of the review and answers true, as a user who accepts the items.
    servicosCabecalho().RevisaItensXML = [&](const RevisaoItensXML& r) {
        revisao = r;
        return true;
    };
    NotaFornecedor n;
    n.ajuste = [this](nfe::TNFe& d) {
        d.Det[0].Prod.CFOP = QStringLiteral("5918");
        // The reference is a key issued by the company itself, with number 321. The header keeps
        // the number with the nine digits it has in the key, in parentheses, as checked after the
        // reading.
        d.Ide.NFref.New().refNFe = chave(QStringLiteral("11222333000181"), 321);
    };
    ScopedUi ui;
    auto f = abre("aDev_SimbExame", "DevSimbCsg", "CL");
    leXML(*f, ui, arquivo(n));
    ASSERT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(f->vNotasReferenciadas, QStringLiteral("(000000321)"));
    falsaTela(true);
    PedidoRecebido venda;
    int linhaVendida = -1;
    QString opAnterior;
    // The return is saved without a modal screen, so this handler meets the sale. The order and
    // its items are copied here, while the screen is open; after it closes they could no longer be
    // read from it.
    ui.onModal([&](QDialog&) {
        teste::CopiaPedido(*sales::TelaPedidoAberta(), venda);
        db::MemDataSet& itens = core::DM->AuxPed;
        itens.first();
        linhaVendida = itens[QStringLiteral("NREGANT")].asInteger();
        opAnterior = itens[QStringLiteral("OPANT")].asString();
        // The user gives up the sale. The header must still end with mrOk, because the return was
        // recorded before the sale was opened.
        return int(ui::mrCancel);
    });
    f->BtnOKClick();
    // The return: its review, its items linked to the exam line, saved at once.
    EXPECT_TRUE(revisao.devolucao);
    EXPECT_FALSE(revisao.substituir || revisao.dividir || revisao.cadastrar);
    EXPECT_EQ(TelaFalsa::recebido.op, QStringLiteral("T"));
    EXPECT_EQ(TelaFalsa::recebido.vOrigemNF, QStringLiteral("XML"));
    // Then the exam sale of the books kept, on the exam it settles.
    ASSERT_TRUE(venda.aberto);
    // The items are read twice on purpose: once for the return and once for the sale, which starts
    // from the same file.
    EXPECT_EQ(leituras, 2);
    EXPECT_EQ(core::contexto().Op, QStringLiteral("Venda Exame"));
    EXPECT_EQ(core::contexto().vES, QStringLiteral("S"));
    EXPECT_EQ(venda.vOBSNF, u8("Acerto referente Nota Devolução Simbólica 1234"));
    EXPECT_EQ(venda.vOrigemNF, QStringLiteral("Direta"));
    EXPECT_EQ(venda.op, QStringLiteral("T"));
    // The item was read with NREGANT zero and now points to the line of exam 321, with the exam's
    // operation, 1, as the previous one.
    EXPECT_EQ(linhaVendida, linhaExame);
    EXPECT_EQ(opAnterior, QStringLiteral("1"));
    EXPECT_EQ(dm_->AxExame.recordCount(), 1);
    EXPECT_EQ(f->modalResult(), int(ui::mrOk));
}

// Two connections post the same note at the same time. The check and the insert share one
// transaction; with the check outside it, both could find no note and both would record it.
TEST_P(CabNFTest, NotaDigitadaRecusadaDentroDoLancamento)
{
    // The check inside the posting: the second of two workstations waits for the
    // first's commit and then finds its note.
    const QString cf = QString::fromLatin1(kFornecedor);
    // Each task gets its own connection and its index; the result holds one text per task, empty
    // when it ended without error.
    const std::vector<std::string> erros = aoMesmoTempo(2, [&](db::Connection& c, int i) {
        db::Transaction t(c);
        sales::RecusaNotaEntradaCadastrada(c, cf, QStringLiteral("F"), 1234, QStringLiteral("NE"), QStringLiteral("001"),
                                           QStringLiteral("1"));
        // The order numbers differ, 1000 and 1001, so the refusal cannot come from a repeated
        // order number and must come from the check above.
        c.exec(QStringLiteral("insert into nfiscal (nped, cliforn, nf, tpnf, filial, serie, es) values"
                              " (?, ?, 1234, 'NE', '001', '1', 'E')"),
               {1000 + i, cf});
        t.commit();
    });
    int recusas = 0;
    for (const std::string& e : erros)
        if (!e.empty()) {
            ++recusas;
            EXPECT_NE(e.find("Nota fiscal já cadastrada!"), std::string::npos) << e;
        }
    // Either of the two may come first, so the test counts the refusals and does not say which one
    // is refused.
    EXPECT_EQ(recusas, 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where nf=1234")), 1);
}

// Without this line the TEST_P cases above have no parameter to run with and none of them would be
// executed.
NVX_INSTANTIATE_DB_TEST(CabNFTest);

} // namespace
