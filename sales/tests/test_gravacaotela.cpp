// Saving from the order screen, offscreen on both engines: "&Gravar" with and without
// the print question, the change of a cash payment by document type, a symbolic
// purchase and its adjustment as one step, follow-ups that fail, the issuing buttons
// while this installation issues no document, a saved order considered sent, and the
// pending-items dialog of the auxiliary buttons.
#include "core/forms/telapendente.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "core/forms/tfrmmodrel.h"
#include "sales/pedido/falhaimpressao.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/registrovendas.h"
#include "sales/tests/lojateste.h"
#include "sales/tests/telapedidotest.h"
#include "sales/tfrmped.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::contexto;
using nvx::core::DM;
using nvx::sales::TFrmPed;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

const QString kFalha = u8("Ocorreu um problema durante a gravação. Aguarde um pouco e tente novamente");

// The order screen, recording what its saving asked the validation for, and its page
// reports taken at the printer's door (refused when `recusaImpressao`).
class TelaValidada : public TFrmPed {
public:
    bool ValidaPedido(const QString& acao) override
    {
        acoes << acao;
        return TFrmPed::ValidaPedido(acao);
    }
    QStringList acoes;
    int impressos = 0;
    int copias = 0;
    bool impressoForaDaTransacao = false;
    bool recusaImpressao = false;

protected:
    void EnviaRelatorio(core::TFrmModRel& r, bool) override
    {
        copias = r.QR.copies;
        impressoForaDaTransacao = !DM->connection().inTransaction()
                                  && DM->connection().scalar(QStringLiteral("select count(*) from ctr")).toInt() == 1;
        if (recusaImpressao)
            throw nvx::sales::FalhaImpressao(QStringLiteral("a fila recusou o trabalho"));
        ++impressos;
    }
};

class GravacaoTelaTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        nvx::sales::teste::CadastraLoja(dm_->connection());
        exec(QStringLiteral("insert into base (codigo) values ('1')"));
        reabre({&dm_->Empr, &dm_->Base, &dm_->FPG, &dm_->Filial, &dm_->Tipo_Produto});
        core::telasPendentes().clear();
        // The salesperson of a quote or reservation.
        core::registraEscolha(QStringLiteral("TFrmSelVend"), [](const core::PresetTela&, QWidget*) {
            return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("ANA")}};
        });
        // The sale finalisation dialog: the payment rows typed and the change given.
        core::registraEscolha(QStringLiteral("TFrmFat"), [this](const core::PresetTela& p, QWidget*) {
            fat_.push_back(p);
            nvx::sales::EsvaziaPagamentos();
            for (const auto& [tipo, valor] : pagamentos_) {
                DM->AxPgto.append();
                DM->AxPgto[QStringLiteral("TIPO")] = tipo;
                DM->AxPgto[QStringLiteral("DATA")] = QDateTime(QDate(2026, 12, 17), QTime(0, 0));
                DM->AxPgto[QStringLiteral("VALOR")] = valor;
                DM->AxPgto.post();
            }
            return QVariantMap{{QStringLiteral("ModalResult"), fatOk_ ? 1 : 2}, {QStringLiteral("vlTroco"), troco_},
                               {QStringLiteral("EdtVendedor"), QStringLiteral("ANA")}};
        });
        // The purchase finalisation dialog, confirmed with one boleto of the total.
        core::registraEscolha(QStringLiteral("TFrmFatFF"), [this](const core::PresetTela& p, QWidget*) {
            fat_.push_back(p);
            DM->AxPgto.append();
            DM->AxPgto[QStringLiteral("TIPO")] = QStringLiteral("BL");
            DM->AxPgto[QStringLiteral("DATA")] = QDateTime(QDate(2026, 12, 17), QTime(0, 0));
            DM->AxPgto[QStringLiteral("VALOR")] = p.valor(QString(), QStringLiteral("Configura()")).toList().value(3);
            DM->AxPgto.post();
            return QVariantMap{{QStringLiteral("ModalResult"), 1}, {QStringLiteral("FPG"), QStringLiteral("BL")}};
        });
    }
    void TearDown() override
    {
        core::telasPendentes().clear();
        TelaPedidoTest::TearDown();
    }
    // One item on the screen, as the item dialog adds it.
    static void item(TFrmPed& f, const char* nbook, int qtde, double preco = 10)
    {
        nvx::sales::teste::ItemNaTela(f, QString::fromLatin1(nbook), qtde, preco);
    }
    // A purchase from the publisher on the screen `f`.
    static void fornecedor(TFrmPed& f)
    {
        f.vCF = QStringLiteral("ED0001");
        nvx::sales::GravaCampoAuxCtr(QStringLiteral("CLIFORN"), f.vCF, QStringLiteral("T"));
        nvx::sales::GravaCampoAuxCtr(QStringLiteral("TIPO"), QStringLiteral("F"), QStringLiteral("T"));
    }
    // A purchase of two copies with the supplier's NF-e 4521 typed.
    static void notaDigitada(TFrmPed& f)
    {
        fornecedor(f);
        item(f, "000010", 2);
        f.vNF = QStringLiteral("4521");
        f.vChaveNFe = QStringLiteral("35261211222333000181550010000045211000045210");
        nvx::sales::DefineNFAuxCtr(f.vNF, QStringLiteral("NE"), QStringLiteral("1"), QString());
    }
    // The print question answered with `botao`, asking for `copias` copies.
    static void pergunta(ScopedUi& ui, const char* botao, int copias = 1)
    {
        ui.onModal([botao, copias](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u8("Impressão"));
            drv::child<QSpinBox>(d, QStringLiteral("QtCopias")).setValue(copias);
            drv::click(d, QString::fromLatin1(botao));
            return -1;
        });
    }
    // An order of the customer C00001 (or of the branch 002) on the screen `f`.
    static void partido(TFrmPed& f, const char* codigo = "C00001")
    {
        f.vCF = QString::fromLatin1(codigo);
        nvx::sales::GravaCampoAuxCtr(QStringLiteral("CLIFORN"), f.vCF, QStringLiteral("T"));
    }
    int estoque(const char* nbook, const char* coluna, const char* filial = "001")
    {
        return conta(QStringLiteral("select coalesce(%1, 0) from estoque where nbook=? and filial=?").arg(QLatin1String(coluna)),
                     {QString::fromLatin1(nbook), QString::fromLatin1(filial)});
    }
    // The invoice row refused by the database from now on, after everything before it
    // went through; accepted again by AceitaLinhaDaNota.
    void RecusaLinhaDaNota()
    {
        if (isPostgres()) {
            exec(QStringLiteral("create or replace function nfiscal_falha() returns trigger as $$ begin raise exception"
                                " 'falha'; end $$ language plpgsql"));
            exec(QStringLiteral("create trigger nfiscal_falha before insert on nfiscal for each row"
                                " execute function nfiscal_falha()"));
        } else {
            exec(QStringLiteral("create trigger nfiscal_falha before insert on nfiscal begin"
                                " select raise(abort, 'falha'); end"));
        }
    }
    void AceitaLinhaDaNota()
    {
        exec(isPostgres() ? QStringLiteral("drop trigger nfiscal_falha on nfiscal") : QStringLiteral("drop trigger nfiscal_falha"));
    }
    double caixa(int nped)
    {
        return scalar(QStringLiteral("select sum(valor) from caixa where nped=? and dc='C'"), {nped}).toDouble();
    }
    static double pagoEmDinheiro()
    {
        double soma = 0;
        db::DataSet& pg = DM->AxPgto;
        for (pg.first(); !pg.eof(); pg.next())
            if (pg[QStringLiteral("TIPO")].asString() == QLatin1String("R$"))
                soma += pg[QStringLiteral("VALOR")].asFloat();
        return soma;
    }

    std::vector<std::pair<QString, double>> pagamentos_{{QStringLiteral("R$"), 20.0}};
    double troco_ = 0;
    bool fatOk_ = true;
    std::vector<core::PresetTela> fat_;
};

// The import of emitted documents saves a sale without any dialog: no print question,
// the payment confirmed without being shown, nothing printed.
TEST_P(GravacaoTelaTest, RotImpNFeGravaSemDialogo)
{
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    contexto().RotImpNFe = true;
    ScopedUi ui;
    TelaValidada f;
    item(f, "000010", 2);
    ASSERT_TRUE(f.BtnGravarClick());
    EXPECT_TRUE(ui.messages().empty());
    ASSERT_EQ(fat_.size(), 1u);
    EXPECT_EQ(fat_[0].valor(QString(), QStringLiteral("ConfirmaSemMostrar")), QVariant(true));
    EXPECT_EQ(f.acoes, QStringList{QStringLiteral("GravarNF")});
    const int nped = contexto().vNPED;
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nped=? and op='2'"), {nped}), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movcli where nped=?"), {nped}), 1);
    EXPECT_DOUBLE_EQ(caixa(nped), 20.0);
    EXPECT_EQ(estoque("000010", "disp"), 8);
    EXPECT_EQ(f.numeroPedido(), QString::number(nped));
    EXPECT_FALSE(f.gravarHabilitado());
    EXPECT_EQ(f.modalResult(), ui::mrOk);
    EXPECT_TRUE(core::telasPendentes().empty());
    // Saved once: a second save records nothing more.
    EXPECT_FALSE(f.BtnGravarClick());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 1);
}

// The print question: Cancel saves nothing and leaves "&Gravar" on; "Só &Gravar"
// saves without printing; "&Imprimir" prints once the operation is committed, and a
// printer that refuses the job is told while the order stays recorded.
TEST_P(GravacaoTelaTest, PerguntaDeImpressaoDecideSeGravaEImprime)
{
    struct Caso {
        const char* botao;
        bool recusa;
        bool grava;
        int impressos;
    };
    const QString antes = core::principal().vModImp;
    core::principal().vModImp = QStringLiteral("Deskjet/Laser");
    for (const Caso& c : {Caso{"BtnCancelar", false, false, 0}, Caso{"BtnOK", false, true, 0},
                          Caso{"BtnImp", false, true, 1}, Caso{"BtnImp", true, true, 0}}) {
        SCOPED_TRACE(std::string(c.botao) + (c.recusa ? " recusada" : ""));
        exec(QStringLiteral("delete from ctr"));
        exec(QStringLiteral("delete from caixa"));
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        ScopedUi ui;
        TelaValidada f;
        f.recusaImpressao = c.recusa;
        item(f, "000010", 2);
        pergunta(ui, c.botao, 3);
        EXPECT_EQ(f.BtnGravarClick(), c.grava);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), c.grava ? 1 : 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), c.grava ? 2 : 0);
        EXPECT_EQ(f.gravarHabilitado(), !c.grava);
        EXPECT_EQ(f.numeroPedido(), c.grava ? QString::number(contexto().vNPED) : QStringLiteral("Gerar"));
        EXPECT_EQ(f.impressos, c.impressos);
        if (c.impressos > 0 || c.recusa) {
            EXPECT_TRUE(f.impressoForaDaTransacao);
            EXPECT_EQ(f.copias, 3);
        }
        if (c.recusa)
            EXPECT_EQ(ui.lastText(), QStringLiteral("O pedido %1 foi gravado, mas não foi possível imprimir: a fila recusou"
                                                    " o trabalho")
                                         .arg(contexto().vNPED));
        else
            EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    }
    core::principal().vModImp = antes;
}

// Without an operation number nothing is recorded, from "&Gravar" or "&NFe", the
// document's number is given back and the order stays to be saved again.
TEST_P(GravacaoTelaTest, SemNumeroNadaSeGrava)
{
    QTemporaryDir notas;
    exec(QStringLiteral("update empresa set dirnfe=?"), {notas.path()});
    reabre({&dm_->Empr});
    core::principal().vSNFisc = QStringLiteral("1");
    exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', 100, ?)"), {false});
    exec(QStringLiteral("alter table proxcod rename to proxcod_fora"));
    for (const bool nfe : {false, true}) {
        SCOPED_TRACE(nfe);
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        ScopedUi ui;
        TelaValidada f;
        item(f, "000010", 2);
        if (nfe) {
            EXPECT_FALSE(f.BtnNFClick());
            EXPECT_TRUE(f.BtnNF->isEnabled());
        } else {
            pergunta(ui, "BtnOK");
            EXPECT_FALSE(f.BtnGravarClick());
        }
        EXPECT_EQ(ui.lastText(), QStringLiteral("Erro ao gerar número do pedido!"));
        EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe")), 100);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
        EXPECT_TRUE(f.gravarHabilitado());
        EXPECT_EQ(f.modalResult(), ui::mrNone);
    }
    exec(QStringLiteral("alter table proxcod_fora rename to proxcod"));
}

// The sale's payment step refuses before its dialog: deferred payment for the
// consumer, and more instalments than the company allows for a user who is no
// administrator; a cancelled dialog refuses too. Each refusal leaves "&Gravar" on and
// nothing saved.
TEST_P(GravacaoTelaTest, PagamentoDaVendaRecusa)
{
    exec(QStringLiteral("insert into fpg (codigo, nome, ctarec, tipopg, tpag, dc, ativo, parc) values"
                        " ('BR', 'Boleto', ?, 'OU', '15', 'C', ?, 'S')"),
         {true, true});
    exec(QStringLiteral("insert into us (nome, admin) values (?, ?)"), {core::principal().vUsuario, false});
    exec(QStringLiteral("update empresa set parcmax=3"));
    reabre({&dm_->Empr, &dm_->FPG, &dm_->US});
    struct Caso {
        const char* fpg;
        const char* parcelas;
        bool admin;
        bool confirma;      // the payment dialog ends with OK
        const char* recusa; // the message, empty when it passes
    };
    const Caso casos[] = {
        {"BR", "1", false, true, "Não é possível vender a prazo para CONSUMIDOR"},
        {"R$", "4", false, true, "Parcelamento acima do permitido"},
        {"R$", "4", true, true, ""},
        {"R$", "3", false, true, ""},
        {"R$", "1", false, false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString(QString::fromLatin1(c.fpg) + QLatin1Char(' ') + QString::fromLatin1(c.parcelas)).toStdString());
        exec(QStringLiteral("update us set admin=?"), {c.admin});
        dm_->US.close();
        dm_->US.open();
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        ScopedUi ui;
        TelaValidada f;
        item(f, "000010", 2);
        f.DBFpg->setCurrentText(QString::fromLatin1(c.fpg));
        f.DBFpgChange();
        f.DBParc->setText(QString::fromLatin1(c.parcelas));
        fat_.clear();
        fatOk_ = c.confirma;
        const bool passa = !*c.recusa && c.confirma;
        if (passa)
            pergunta(ui, "BtnOK");
        EXPECT_EQ(f.BtnGravarClick(), passa);
        EXPECT_EQ(ui.lastText(), u8(c.recusa));
        EXPECT_EQ(fat_.size(), *c.recusa ? 0u : 1u);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), passa ? 1 : 0);
        EXPECT_EQ(f.gravarHabilitado(), !passa);
        if (passa) {
            EXPECT_EQ(scalar(QStringLiteral("select vendedor from ctr")).toString(), QStringLiteral("ANA"));
            EXPECT_EQ(fat_[0].valor(QString(), QStringLiteral("Configura()")).toList().value(4).toInt(),
                      QString::fromLatin1(c.parcelas).toInt());
        }
        exec(QStringLiteral("delete from ctr"));
    }
}

// The purchase's payment step: the supplier's payment form and condition, or a boleto
// in one instalment due today; the dialog's payment form goes to the order.
TEST_P(GravacaoTelaTest, PagamentoDaCompraDoFornecedor)
{
    exec(QStringLiteral("update cliforn set fpg='BR', condpg='3N030060090' where codigo='ED0001'"));
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado) values ('ED0002', 'F', 'EDITORA DOIS', 'SP')"));
    struct Caso {
        const char* fornecedor;
        const char* fpg;
        int parcelas;
        QDate vencimento;
    };
    const QDate emissao(2026, 12, 1);
    const QDate hoje = core::principal().fDataHoraServidor->pegaData();
    for (const Caso& c : {Caso{"ED0001", "BR", 3, QDate(2026, 12, 31)}, Caso{"ED0002", "BL", 1, hoje}}) {
        SCOPED_TRACE(c.fornecedor);
        operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
        ScopedUi ui;
        TelaValidada f;
        f.vCF = QString::fromLatin1(c.fornecedor);
        nvx::sales::GravaCampoAuxCtr(QStringLiteral("CLIFORN"), f.vCF, QStringLiteral("T"));
        item(f, "000010", 3);
        f.vDtEmissao = emissao;
        fat_.clear();
        ASSERT_TRUE(f.FatForn());
        ASSERT_EQ(fat_.size(), 1u);
        const QVariantList cfg = fat_[0].valor(QString(), QStringLiteral("Configura()")).toList();
        EXPECT_EQ(cfg.value(0).toString(), QString::fromLatin1(c.fpg));
        EXPECT_EQ(cfg.value(1).toInt(), c.parcelas);
        EXPECT_EQ(cfg.value(2).toDate(), c.vencimento);
        EXPECT_DOUBLE_EQ(cfg.value(3).toDouble(), 30.0);
        EXPECT_EQ(cfg.value(4).toDate(), emissao);
        EXPECT_EQ(f.vFPG, QStringLiteral("BL"));
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("FPG")].asString(), QStringLiteral("BL"));
        EXPECT_EQ(DM->AxPgto.recordCount(), 1);
    }
}

// Cash of 50.00 with 30.00 change: on an NF-e the change comes off the cash rows at
// once; an NFC-e or SAT keeps the rows and the change for the document. A cash row not
// above the change goes either way.
TEST_P(GravacaoTelaTest, TrocoSaiDoDinheiroConformeODocumento)
{
    struct Caso {
        const char* tpnf;
        std::vector<double> dinheiro;
        double troco;
        double pago;      // cash rows left
        double trocoFica; // change kept for the document
    };
    const Caso casos[] = {
        {"NE", {50.0}, 30.0, 20.0, 0.0},  {"", {50.0}, 30.0, 20.0, 0.0},       {"NC", {50.0}, 30.0, 50.0, 30.0},
        {"CE", {50.0}, 30.0, 50.0, 30.0}, {"NE", {10.0, 50.0}, 30.0, 30.0, 0.0}, {"NC", {10.0, 50.0}, 30.0, 50.0, 20.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tpnf);
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        ScopedUi ui;
        TelaValidada f;
        item(f, "000010", 2);
        f.vTpNF = QString::fromLatin1(c.tpnf);
        pagamentos_.clear();
        for (double v : c.dinheiro)
            pagamentos_.push_back({QStringLiteral("R$"), v});
        troco_ = c.troco;
        ASSERT_TRUE(f.Faturamento());
        EXPECT_DOUBLE_EQ(pagoEmDinheiro(), c.pago);
        EXPECT_DOUBLE_EQ(f.vlTroco.toDouble(), c.trocoFica);
    }
    // Through the sale finalisation dialog itself: 50.00 received for 20.00. Saved from
    // "&Gravar" (an NF-e later), the cash book holds the 20.00 kept.
    exec(QStringLiteral("insert into vendedor (codigo, nome, ativo, filial, comissao) values (?, 'CAIXA', ?, '001', 0)"),
         {core::principal().vUsuario, true});
    dm_->Vendedor.close();
    dm_->Vendedor.open();
    nvx::sales::registraTelas();
    for (const bool nfce : {false}) {
        SCOPED_TRACE(nfce);
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        ScopedUi ui;
        TelaValidada f;
        item(f, "000010", 2);
        ui.onModal([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u8("Finalização da Venda"));
            drv::setText(d, QStringLiteral("VlReais"), QStringLiteral("50"));
            drv::click(d, QStringLiteral("BtnOK"));
            return -1;
        });
        ui.onModal([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Recebimento do Pedido"));
            drv::click(d, QStringLiteral("BtnOK"));
            return -1;
        });
        if (nfce) {
            f.btnNFCe->setEnabled(true);
            f.btnNFCe->click();
        } else {
            pergunta(ui, "BtnOK");
            f.BtnGravarClick();
        }
        ASSERT_FALSE(f.gravarHabilitado()) << ui.texts().join('|').toStdString();
        const int nped = f.numeroPedido().toInt();
        EXPECT_DOUBLE_EQ(caixa(nped), 20.0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nped=? and dc='C'"), {nped}), 1);
    }
}

// A down payment already recorded joins the payment rows as "SN" of today, and the
// order's payment becomes "OU" in as many instalments as rows.
TEST_P(GravacaoTelaTest, SinalJaRecebidoEntraNosPagamentos)
{
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    ScopedUi ui;
    TelaValidada f;
    item(f, "000010", 2);
    f.vSinal = Currency::fromUnits(5);
    pagamentos_ = {{QStringLiteral("R$"), 15.0}};
    ASSERT_TRUE(f.Faturamento());
    EXPECT_DOUBLE_EQ(fat_.back().valor(QString(), QStringLiteral("Configura()")).toList().value(6).toDouble(), 5.0);
    db::DataSet& pg = DM->AxPgto;
    ASSERT_EQ(pg.recordCount(), 2);
    ASSERT_TRUE(pg.locate(QStringLiteral("TIPO"), QStringLiteral("SN")));
    EXPECT_DOUBLE_EQ(pg[QStringLiteral("VALOR")].asFloat(), 5.0);
    EXPECT_EQ(pg[QStringLiteral("DATA")].asDateTime().date(), core::principal().fDataHoraServidor->pegaData());
    EXPECT_EQ(pg[QStringLiteral("DIAS")].asInteger(), 0);
    EXPECT_EQ(f.vFPG, QStringLiteral("OU"));
    EXPECT_EQ(f.DBFpg->currentText(), QStringLiteral("OU"));
    EXPECT_EQ(f.DBParc->text(), QStringLiteral("2"));
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("FPG")].asString(), QStringLiteral("OU"));
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("PARC")].asInteger(), 2);
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("VENDEDOR")].asString(), QStringLiteral("ANA"));
    EXPECT_EQ(f.vDtFat, QStringLiteral("17/12/26"));
}

// A symbolic purchase is recorded with its "C" adjustment out of the same stock, or not
// at all.
TEST_P(GravacaoTelaTest, CompraSimbolicaEAjusteNumSoPasso)
{
    QString opAntes;
    const auto compra = [&](ScopedUi& ui, TelaValidada& f) {
        fornecedor(f);
        item(f, "000010", 2);
        opAntes = DM->AuxCtr[QStringLiteral("OP")].asString();
        pergunta(ui, "BtnOK");
        return f.BtnGravarClick();
    };
    {
        operacao(QStringLiteral("Compra Simb"), QStringLiteral("FF"));
        contexto().vES = QStringLiteral("E");
        ScopedUi ui;
        TelaValidada f;
        ASSERT_TRUE(compra(ui, f));
        const int nped = f.numeroPedido().toInt();
        EXPECT_EQ(contexto().vNPED, nped);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 2);
        EXPECT_EQ(scalar(QStringLiteral("select obs from ctr where nped=? and op='6'"), {nped}).toString(),
                  u8("Compra Simbólica"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where op='C' and obs1='5949' and nped<>?"
                                       " and obs='Ajuste de Compra Simbolica'"),
                        {nped}),
                  1);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from movfor")), 2);
        EXPECT_EQ(estoque("000010", "disp"), 10);
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("OP")].asString(), opAntes);
        EXPECT_EQ(contexto().vES, QStringLiteral("E"));
    }
    exec(QStringLiteral("delete from ctr"));
    exec(QStringLiteral("delete from movfor"));
    // An adjustment that cannot be posted takes the purchase with it.
    if (isPostgres()) {
        exec(QStringLiteral("create function recusa_ajuste() returns trigger as $$ begin"
                            " raise exception 'ajuste recusado'; end $$ language plpgsql"));
        exec(QStringLiteral("create trigger recusa_ajuste before insert on ctr for each row when (new.op = 'C')"
                            " execute function recusa_ajuste()"));
    } else {
        exec(QStringLiteral("create trigger recusa_ajuste before insert on ctr when new.op = 'C'"
                            " begin select raise(abort, 'ajuste recusado'); end"));
    }
    operacao(QStringLiteral("Compra Simb"), QStringLiteral("FF"));
    contexto().vES = QStringLiteral("E");
    ScopedUi ui;
    TelaValidada f;
    EXPECT_FALSE(compra(ui, f));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfor")), 0);
    EXPECT_EQ(estoque("000010", "disp"), 10);
    EXPECT_TRUE(ui.texts().value(0).contains(u8("AJUSTE DA COMPRA SIMBÓLICA"))) << ui.texts().join('|').toStdString();
    EXPECT_EQ(ui.lastText(), kFalha);
    EXPECT_TRUE(f.gravarHabilitado());
    EXPECT_EQ(f.numeroPedido(), QStringLiteral("Gerar"));
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("OP")].asString(), opAntes);
    EXPECT_EQ(contexto().vES, QStringLiteral("E"));
}

// The invoice row of a typed number is written with the operation: when it fails,
// nothing of the operation stays, and the same order saves once it can.
TEST_P(GravacaoTelaTest, NotaDigitadaQueFalhaNaoDeixaNada)
{
    operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
    contexto().vES = QStringLiteral("E");
    ScopedUi ui;
    TelaValidada f;
    notaDigitada(f);
    exec(QStringLiteral("alter table nfiscal rename to nfiscal_fora"));
    pergunta(ui, "BtnOK");
    EXPECT_FALSE(f.BtnGravarClick());
    exec(QStringLiteral("alter table nfiscal_fora rename to nfiscal"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfor")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin")), 0);
    EXPECT_EQ(estoque("000010", "disp"), 10);
    EXPECT_TRUE(ui.texts().value(0).contains(QStringLiteral("NOTA FISCAL DO PEDIDO")));
    EXPECT_EQ(ui.lastText(), kFalha);
    ASSERT_TRUE(f.gravarHabilitado());

    pergunta(ui, "BtnOK");
    ASSERT_TRUE(f.BtnGravarClick());
    const int nped = f.numeroPedido().toInt();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where nped=? and nf=4521 and xml=?"), {nped, f.vChaveNFe}), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nped=? and nf=4521"), {nped}), 1);
    EXPECT_EQ(estoque("000010", "disp"), 12);
}

// The supplier's note recorded by another workstation after the header checked it:
// the posting checks it again under the party's row and keeps nothing.
TEST_P(GravacaoTelaTest, NotaDigitadaGravadaPorOutraEstacaoNaoEntraDuasVezes)
{
    operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
    contexto().vES = QStringLiteral("E");
    ScopedUi ui;
    TelaValidada f;
    notaDigitada(f);
    exec(QStringLiteral("insert into nfiscal (nped, cliforn, nf, tpnf, filial, serie, es) values"
                        " (999, 'ED0001', 4521, 'NE', '001', '1', 'E')"));
    pergunta(ui, "BtnOK");
    EXPECT_FALSE(f.BtnGravarClick());
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("Nota fiscal já cadastrada!")));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfor")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal")), 1);
    EXPECT_EQ(estoque("000010", "disp"), 10);
    EXPECT_TRUE(f.gravarHabilitado());
}

// A stored return altered on the screen is rewritten without validation and the screen
// closes; a rewrite that fails keeps "&Gravar" on to try again.
TEST_P(GravacaoTelaTest, DevolucaoAlteradaReescritaOuMantida)
{
    exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial) values (60, '8', 'ED0001', 'F', '001')"));
    exec(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prunit, prlista, vlvenda, filial)"
                        " values (60, '000010', 5, 0, 10, 10, 50, '001')"));
    const qint64 nreg = scalar(QStringLiteral("select max(nreg) from movfor")).toLongLong();
    operacao(QStringLiteral("Dev.Compra"), QStringLiteral("FF"), 60);
    ScopedUi ui;
    TelaValidada f;
    f.vTipoUtilizacao = QStringLiteral("AltPedDev");
    fornecedor(f);
    item(f, "000010", 3);
    DM->AuxPed.edit();
    DM->AuxPed[QStringLiteral("NREG")] = nreg;
    DM->AuxPed[QStringLiteral("NPED")] = 60;
    DM->AuxPed[QStringLiteral("ST")] = QStringLiteral("A");
    DM->AuxPed.post();
    f.BtnGravar->setEnabled(true);

    exec(QStringLiteral("alter table movfor rename to movfor_fora"));
    EXPECT_FALSE(f.BtnGravarClick());
    exec(QStringLiteral("alter table movfor_fora rename to movfor"));
    EXPECT_TRUE(ui.lastText().startsWith(u8("Não foi possível gravar o pedido na operação: "))) << ui.lastText().toStdString();
    EXPECT_TRUE(f.gravarHabilitado());
    EXPECT_EQ(f.modalResult(), ui::mrNone);
    EXPECT_EQ(conta(QStringLiteral("select qtde from movfor where nreg=?"), {nreg}), 5);

    ASSERT_TRUE(f.BtnGravarClick());
    EXPECT_TRUE(f.acoes.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("select qtde from movfor where nreg=?"), {nreg}), 3);
    EXPECT_EQ(estoque("000010", "disp"), 12);
    EXPECT_FALSE(f.gravarHabilitado());
    EXPECT_EQ(f.modalResult(), ui::mrOk);
}

// A return settled, invoiced or cancelled after it was opened is not rewritten: the
// rewrite reads it again in its transaction and refuses, nothing changed.
TEST_P(GravacaoTelaTest, DevolucaoBaixadaOuFaturadaNaoEReescrita)
{
    struct Caso {
        const char* mudanca;
        const char* mensagem;
    };
    for (const Caso& caso : {Caso{"update movfor set qtbaixa = 1", "Pedido com itens baixados não pode ser alterado"},
                             Caso{"update ctr set nf = 77", "Pedido já faturado ou cancelado"},
                             Caso{"update ctr set bx = '0'", "Pedido já faturado ou cancelado"}}) {
        SCOPED_TRACE(caso.mudanca);
        exec(QStringLiteral("delete from movfor"));
        exec(QStringLiteral("delete from ctr"));
        exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial) values (60, '8', 'ED0001', 'F', '001')"));
        exec(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prunit, prlista, vlvenda, filial)"
                            " values (60, '000010', 5, 0, 10, 10, 50, '001')"));
        const qint64 nreg = scalar(QStringLiteral("select max(nreg) from movfor")).toLongLong();
        operacao(QStringLiteral("Dev.Compra"), QStringLiteral("FF"), 60);
        ScopedUi ui;
        TelaValidada f;
        f.vTipoUtilizacao = QStringLiteral("AltPedDev");
        fornecedor(f);
        item(f, "000010", 3);
        DM->AuxPed.edit();
        DM->AuxPed[QStringLiteral("NREG")] = nreg;
        DM->AuxPed[QStringLiteral("NPED")] = 60;
        DM->AuxPed[QStringLiteral("ST")] = QStringLiteral("A");
        DM->AuxPed.post();
        f.BtnGravar->setEnabled(true);
        const int disp = estoque("000010", "disp");
        exec(QString::fromLatin1(caso.mudanca));
        EXPECT_FALSE(f.BtnGravarClick());
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(conta(QStringLiteral("select qtde from movfor where nreg=?"), {nreg}), 5);
        EXPECT_EQ(estoque("000010", "disp"), disp);
        EXPECT_TRUE(f.gravarHabilitado());
    }
}

// "&NFe" and "N&FCe" whose document cannot be built: the number taken is given back,
// no header, no invoice row, the due dates as they were and the screen open; a
// series not registered takes nothing.
TEST_P(GravacaoTelaTest, NotaQueNaoSeConstroiNadaGravaEDevolveONumero)
{
    QTemporaryDir notas;
    exec(QStringLiteral("update empresa set dirnfe=?"), {notas.path()});
    reabre({&dm_->Empr});
    core::principal().vSNFisc = QStringLiteral("1");
    core::principal().vSerieNFCe = QStringLiteral("2");
    exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', 100, ?),"
                        " ('001', 'NC', '2', 200, ?)"),
         {false, false});
    struct Caso {
        const char* tpnf;
        const char* botao;
        int numero;
    };
    for (const Caso& c : {Caso{"NE", "BtnNF", 100}, Caso{"NC", "btnNFCe", 200}}) {
        SCOPED_TRACE(c.tpnf);
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        ScopedUi ui;
        if (c.numero == 200)
            ui.onModal([](QDialog&) { return int(ui::mrNo); }); // no CPF on the NFC-e
        TelaValidada f;
        item(f, "000010", 2);
        f.btnNFCe->setEnabled(true);
        pagamentos_ = {{QStringLiteral("R$"), 20.0}};
        QPushButton& botao = drv::child<QPushButton>(f, QString::fromLatin1(c.botao));
        botao.click();
        EXPECT_EQ(f.acoes, QStringList{QStringLiteral("EmitirNF")});
        EXPECT_EQ(ui.lastText(), u8("Erro ao criar o XML da Nota Fiscal:\rServiço de emissão não iniciado"));
        EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf=?"), {QString::fromLatin1(c.tpnf)}),
                  c.numero);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrdfe where imp=?"), {true}), 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal")), 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
        EXPECT_NE(f.modalResult(), ui::mrOk);
        EXPECT_TRUE(botao.isEnabled());
        EXPECT_FALSE(f.gravarHabilitado());
    }
    // A series not registered: told, nothing taken or written.
    exec(QStringLiteral("delete from ctrdfe"));
    {
        ScopedUi ui;
        TelaValidada f;
        item(f, "000010", 2);
        EXPECT_FALSE(f.BtnNFClick());
        EXPECT_TRUE(ui.texts().contains(QStringLiteral("Erro ao gerar número da nota!")))
            << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
    }
}

// "&CF-e": each refusal of the SAT checks is told and nothing is written; a sale paid
// 50.00 in cash for 45.00 is posted with receivable and cash-book rows of 45.00 and its
// invoice row waiting at 5 for the coupon program, in one step, then handed over (a
// coupon program that does not answer leaves the row at 9 with its text). An invoice
// row the database refuses leaves nothing of the sale.
TEST_P(GravacaoTelaTest, CupomSATRecusasELancamentoComALinhaEm5)
{
    exec(QStringLiteral("insert into fpg (codigo, nome, ctarec, tipopg, tpag, dc, ativo, parc) values"
                        " ('CT', 'Cartao Loja', ?, 'CT', '05', 'C', ?, 'N'), ('CH', 'Cheque', ?, 'CH', '88', 'C', ?, 'N')"),
         {false, true, false, true});
    reabre({&dm_->FPG});
    struct Caso {
        const char* nome;
        std::function<void(TFrmPed&)> prepara;
        QString mensagem;
    };
    const Caso casos[] = {
        {"transportadora", [](TFrmPed&) { nvx::sales::GravaCampoAuxCtr(QStringLiteral("TRANSP"), QStringLiteral("T01"), QStringLiteral("T")); },
         u8("O SAT é apenas para venda presencial. Para entrega, utilize a opção de NF-e.")},
        {"operacao", [](TFrmPed& f) { f.vOp = QStringLiteral("I"); }, u8("Apenas operação de venda ao consumidor permitida")},
        {"si mesmo", [this](TFrmPed&) { exec(QStringLiteral("update cliforn set cgc='11222333000181' where codigo='C00001'")); },
         u8("Não é possível fazer essa operação para si mesmo!")},
        {"sem forma", [](TFrmPed& f) { f.DBFpg->setCurrentText(QString()); },
         QStringLiteral("Selecione a forma de pagamento antes de continuar")},
        {"tipo da forma", [](TFrmPed& f) { f.DBFpg->setCurrentText(QStringLiteral("CT")); },
         u8("Não é possível efetuar venda ao consumidor com a forma de pagamento: Cartao Loja")},
        {"codigo da forma", [this](TFrmPed& f) {
             f.DBFpg->setCurrentText(QStringLiteral("CH"));
             pagamentos_ = {{QStringLiteral("CH"), 20.0}};
         },
         QStringLiteral("Forma de Pagamento não configurada para SAT")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        pagamentos_ = {{QStringLiteral("R$"), 20.0}};
        ScopedUi ui;
        TelaValidada f;
        partido(f);
        item(f, "000010", 2);
        f.DBFpg->setCurrentText(QStringLiteral("R$"));
        c.prepara(f);
        f.BtnCupom->setEnabled(true);
        f.BtnCupom->click();
        EXPECT_TRUE(ui.texts().contains(c.mensagem)) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal")), 0);
        EXPECT_TRUE(f.BtnCupom->isEnabled());
        exec(QStringLiteral("update cliforn set cgc=null where codigo='C00001'"));
    }

    nvx::sales::teste::SATSemResposta sat;
    for (const bool falhaNaLinha : {true, false}) {
        SCOPED_TRACE(falhaNaLinha);
        if (falhaNaLinha)
            RecusaLinhaDaNota();
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        pagamentos_ = {{QStringLiteral("R$"), 50.0}};
        troco_ = 5.0;
        ScopedUi ui;
        ui.onModal([](QDialog&) { return int(ui::mrNo); }); // no CPF on the coupon
        TelaValidada f;
        item(f, "000010", 4, 11.25);
        f.DBFpg->setCurrentText(QStringLiteral("R$"));
        f.BtnCupom->setEnabled(true);
        f.BtnCupom->click();
        const QString textos = ui.texts().join(QLatin1Char('|'));
        if (falhaNaLinha) {
            AceitaLinhaDaNota();
            EXPECT_TRUE(ui.texts().contains(u8("Atenção! O pedido não foi gravado. Verifique"))) << textos.toStdString();
            EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
            EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
            EXPECT_EQ(estoque("000010", "disp"), 10);
            EXPECT_TRUE(f.BtnCupom->isEnabled());
            EXPECT_NE(f.modalResult(), ui::mrOk);
            continue;
        }
        ASSERT_EQ(f.modalResult(), ui::mrOk) << textos.toStdString();
        const int nped = f.numeroPedido().toInt();
        EXPECT_DOUBLE_EQ(caixa(nped), 45.0);
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(vlpgto) from movfin where nped=?"), {nped}).toDouble(), 45.0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where nped=? and tpnf='CE'"), {nped}), 1);
        // Nobody answered: the row moved from 5 to 9 with the communication text.
        EXPECT_EQ(conta(QStringLiteral("select statusnf from nfiscal where nped=?"), {nped}), 9);
        EXPECT_TRUE(ui.lastText().startsWith(u8("Status 5 - Ocorreu um problema de comunicação com o SAT."))) << textos.toStdString();
        EXPECT_FALSE(f.BtnCupom->isEnabled());
        EXPECT_EQ(estoque("000010", "disp"), 6);
    }
}

// "&NFe" with the document built and issued (simulated, in homologation): the
// operation and its invoice row are recorded in one step, the number kept, the
// screen closed. When the invoice row cannot be written the operation is not kept
// either: the number goes back and the screen stays with the Part's message.
TEST_P(GravacaoTelaTest, NFeGravaAOperacaoComALinhaDaNotaOuNada)
{
    nvx::sales::teste::ClienteComDocumento(dm_->connection());
    nvx::sales::teste::EmissaoSimulada emissao(100);
    for (const bool falhaNaLinha : {true, false}) {
        SCOPED_TRACE(falhaNaLinha);
        if (falhaNaLinha)
            RecusaLinhaDaNota();
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        ScopedUi ui;
        TelaValidada f;
        partido(f);
        item(f, "000010", 2);
        const bool gravou = f.BtnNFClick();
        const QString textos = ui.texts().join(QLatin1Char('|'));
        if (falhaNaLinha) {
            AceitaLinhaDaNota();
            EXPECT_FALSE(gravou) << textos.toUtf8().constData();
            EXPECT_TRUE(ui.texts().contains(QStringLiteral("Atenção! O pedido não foi gravado. Verifique")))
                << textos.toStdString();
            EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
            EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
            EXPECT_EQ(conta(QStringLiteral("select count(*) from movcli")), 0);
            EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe")), 100);
            EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrdfe where imp=?"), {true}), 0);
            EXPECT_EQ(estoque("000010", "disp"), 10);
            EXPECT_NE(f.modalResult(), ui::mrOk);
        } else {
            ASSERT_TRUE(gravou) << textos.toUtf8().constData();
            const int nped = f.numeroPedido().toInt();
            EXPECT_EQ(conta(QStringLiteral("select nf from ctr where nped=? and tpnf='NE'"), {nped}), 101);
            EXPECT_EQ(conta(QStringLiteral("select nf from nfiscal where nped=?"), {nped}), 101);
            EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where nped=? and statusnf=0"), {nped}), 0)
                << "a simulated document is never stored as authorised";
            EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe")), 101);
            EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrdfe where imp=?"), {true}), 0);
            EXPECT_EQ(estoque("000010", "disp"), 8);
            EXPECT_EQ(f.modalResult(), ui::mrOk);
        }
    }
}

// A reservation answered No to "Considerar Enviado?" is saved and stays on screen with
// its number; considered sent afterwards, it reserves its stock.
TEST_P(GravacaoTelaTest, ReservaNaoEnviadaFicaAbertaComONumero)
{
    operacao(QStringLiteral("Reserva"), QStringLiteral("CL"));
    ScopedUi ui;
    TelaValidada f;
    partido(f);
    item(f, "000010", 3);
    ui.answer(ui::No);
    ASSERT_TRUE(f.BtnGravarClick());
    const int nped = contexto().vNPED;
    ASSERT_GT(nped, 0);
    EXPECT_EQ(f.acoes, QStringList{QStringLiteral("GravarPed")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nped=? and op='R' and env is null"), {nped}), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from reserva where nped=? and qtde=3"), {nped}), 1);
    EXPECT_EQ(estoque("000010", "reserva"), 0);
    EXPECT_EQ(f.numeroPedido(), QString::number(nped));
    EXPECT_FALSE(f.gravarHabilitado());
    EXPECT_EQ(f.modalResult(), ui::mrNone);
    EXPECT_FALSE(f.BtnGravarClick());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 1);

    ui.answer(ui::Yes);
    ASSERT_TRUE(f.ConsideraEnviado());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nped=? and env='E'"), {nped}), 1);
    EXPECT_EQ(estoque("000010", "reserva"), 3);
}

// A reservation saved as sent whose down payment cannot be written leaves nothing: no
// order, no stock reserved, no to-order row, and the same order on screen to save again;
// saved again, the order, its down payment, its stock and its shortfall are one step.
TEST_P(GravacaoTelaTest, ReservaEnviadaComSinalNumSoPasso)
{
    operacao(QStringLiteral("Reserva"), QStringLiteral("CL"));
    ScopedUi ui;
    TelaValidada f;
    partido(f);
    item(f, "000010", 12);
    f.vSinal = Currency::fromUnits(10);
    nvx::sales::EsvaziaPagamentos();
    DM->AxPgto.append();
    DM->AxPgto[QStringLiteral("TIPO")] = QStringLiteral("R$");
    DM->AxPgto[QStringLiteral("VALOR")] = 10.0;
    DM->AxPgto.post();
    exec(QStringLiteral("alter table caixa rename to caixa_fora"));
    ui.answer(ui::Yes);
    EXPECT_FALSE(f.BtnGravarClick());
    exec(QStringLiteral("alter table caixa_fora rename to caixa"));
    EXPECT_TRUE(ui.lastText().startsWith(kFalha)) << ui.lastText().toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from reserva")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor")), 0);
    EXPECT_EQ(estoque("000010", "reserva"), 0);
    EXPECT_EQ(contexto().vNPED, 0);
    EXPECT_FALSE(f.vPedEnviado);
    EXPECT_TRUE(f.gravarHabilitado());
    EXPECT_EQ(f.numeroPedido(), QStringLiteral("Gerar"));
    DM->AuxPed.first();
    EXPECT_EQ(DM->AuxPed[QStringLiteral("NPED")].asInteger(), 0);
    EXPECT_EQ(DM->AuxPed[QStringLiteral("ST")].asString(), QStringLiteral("I"));

    ui.answer(ui::Yes);
    ASSERT_TRUE(f.BtnGravarClick()) << ui.texts().join('|').toStdString();
    const int nped = f.numeroPedido().toInt();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Reserva gerada: ") + QString::number(nped));
    EXPECT_EQ(f.modalResult(), ui::mrOk);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nped=? and env='E'"), {nped}), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from reserva where nped=?"), {nped}), 1);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(valor) from caixa where norc=? and dc='C'"), {nped}).toDouble(), 10.0);
    EXPECT_EQ(estoque("000010", "reserva"), 12);
    // 12 promised, 10 available: 2 to order.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nped=0 and nbook='000010' and qtde=2"
                                   " and filial='001' and filorigem='001'")),
              1);
}

// A branch order saved as sent moves the stock twice (on order here, reserved in the
// ordering branch) and lists each product's summed shortfall of that branch; the screen
// closes.
TEST_P(GravacaoTelaTest, PedidoDeFilialEnviadoAoGravar)
{
    operacao(QStringLiteral("Ped Filial"), QStringLiteral("FI"));
    ScopedUi ui;
    TelaValidada f;
    partido(f, "002");
    item(f, "000010", 3);
    item(f, "000020", 1);
    item(f, "000010", 2);
    ui.answer(ui::Yes);
    ASSERT_TRUE(f.BtnGravarClick()) << ui.texts().join('|').toStdString();
    const int nped = f.numeroPedido().toInt();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nped=? and op='X' and env='E'"), {nped}), 1);
    EXPECT_EQ(estoque("000010", "qtped"), 5);
    EXPECT_EQ(estoque("000020", "qtped"), 1);
    EXPECT_EQ(estoque("000010", "reserva", "002"), 5);
    EXPECT_EQ(estoque("000020", "reserva", "002"), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nped=0 and nbook='000010' and qtde=5"
                                   " and filial='001' and filorigem='002'")),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nped=0")), 2);
    EXPECT_FALSE(f.gravarHabilitado());
    EXPECT_EQ(f.modalResult(), ui::mrOk);
}

// A branch order considered sent: stock on order here and reserved in the ordering
// branch, and each product's summed quantity in the to-order list of that branch.
TEST_P(GravacaoTelaTest, PedidoDeFilialConsideradoEnviadoMovimentaEstoqueDuasVezes)
{
    exec(QStringLiteral("insert into ctrped (nped, op, cliforn, filial) values (50, 'X', '002', '001')"));
    for (const auto& [nbook, qtde] : std::initializer_list<std::pair<const char*, int>>{{"000010", 3}, {"000010", 2}, {"000020", 1}})
        exec(QStringLiteral("insert into pedfil (nped, nbook, qtde, qtbaixa, filial) values (50, ?, ?, 0, '001')"),
             {QString::fromLatin1(nbook), qtde});
    operacao(QStringLiteral("Ped Filial"), QStringLiteral("FI"), 50);
    ScopedUi ui;
    TelaValidada f;
    f.vCF = QStringLiteral("002");
    nvx::sales::GravaCampoAuxCtr(QStringLiteral("CLIFORN"), f.vCF, QStringLiteral("T"));
    item(f, "000010", 3);
    item(f, "000020", 1);
    item(f, "000010", 2);

    ui.answer(ui::No);
    EXPECT_FALSE(f.ConsideraEnviado());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nped=50 and env is null")), 1);

    ui.answer(ui::Yes);
    ASSERT_TRUE(f.ConsideraEnviado());
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Considerar Enviado?"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nped=50 and env='E' and atualizar='S'"
                                   " and usautoriza=? and dtautoriza is not null and dtatual is not null"),
                    {core::principal().vUsuario}),
              1);
    EXPECT_EQ(estoque("000010", "qtped"), 5);
    EXPECT_EQ(estoque("000020", "qtped"), 1);
    EXPECT_EQ(estoque("000010", "reserva", "002"), 5);
    EXPECT_EQ(estoque("000020", "reserva", "002"), 1);
    EXPECT_EQ(estoque("000010", "disp"), 10);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nped=0 and nbook='000010' and qtde=5"
                                   " and filial='001' and filorigem='002'")),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nped=0")), 2);

    // Sent already: neither asked nor moved again.
    EXPECT_FALSE(f.ConsideraEnviado());
    EXPECT_EQ(estoque("000010", "qtped"), 5);
}

// The auxiliary buttons: the list, kind, caption and extras the pending-items dialog
// gets, and the button left on only while the list it counts keeps rows.
TEST_P(GravacaoTelaTest, BotoesAuxiliaresAbremOsItensPendentes)
{
    struct Caso {
        const char* op;
        const char* tipoCF;
        const char* botao;
        const char* lista;
        const char* ver;
        const char* titulo;
        const char* extras; // components shown
        bool ligado;        // after the dialog emptied its list
    };
    const Caso casos[] = {
        {"Venda Exame", "CL", "BtnCsg", "AxExame", "E", "Produtos em Exame", "", false},
        {"Compra Csg", "FF", "BtnCsg", "AxDevFF", "C", "Produtos Consignados", "", false},
        {"Dev.Exame", "CL", "BtnDev", "AxExame", "E", "Devolução de Exame", "", false},
        {"Dev.Venda", "CL", "BtnDev", "AxExame", "V", "Devolução de Venda", "", false},
        {"Dev.Consig", "FF", "BtnDev", "AxDevFF", "C", "Devolução de Consignação", "BtnImp DevTrocaNF", false},
        {"Dev S Csg", "FF", "BtnDev", "AxDevFF", "C", "Devolução de Consignação", "BtnImp DevTrocaNF", false},
        {"Dev.Compra", "FF", "BtnDev", "AxDevFF", "C", "Devolução de Compra", "BtnImp", false},
        {"Retorno Cgr", "CL", "BtnDev", "AxExame", "E", "Retorno de Congresso", "", false},
        {"Venda Cgr", "CL", "BtnDev", "AxExame", "E", "Venda de Congresso/Evento", "", false},
        {"Remessa EF", "CL", "BtnDev", "AxExame", "V", "Remessa Entrega Futura", "", false},
        {"Transf.Saída", "FI", "BtnPed", "AxReserva", "P", "Produtos Pedidos", "BtnFichaLv BtnEstoque", false},
        {"Compra", "FF", "BtnPed", "AxReserva", "P", "Produtos Pedidos", "", false},
        {"NFP Compra", "FF", "BtnRes", "AxDevFF", "6", "Produtos Comprados", "", false},
        {"Compra", "FF", "BtnRes", "AxDevFF", "6", "Produtos Comprados", "", true},
        {"Venda", "CL", "BtnRes", "AxReserva", "R", "Produtos Reservados", "", false},
    };
    std::vector<core::PresetTela> dialogos;
    core::registraTela(QStringLiteral("TFrmAuxER"), [&dialogos](const core::PresetTela& p) {
        dialogos.push_back(p);
        const QString lista = p.valor(QString(), QStringLiteral("DtsAux")).toString();
        db::MemDataSet& ds = lista == QLatin1String("AxExame")     ? DM->AxExame
                             : lista == QLatin1String("AxReserva") ? DM->AxReserva
                                                                   : DM->AxDevFF;
        ds.emptyDataSet();
    });
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString(QString::fromLatin1(c.op) + QLatin1Char(' ') + QString::fromLatin1(c.botao)).toStdString());
        operacao(u8(c.op), QString::fromLatin1(c.tipoCF));
        ScopedUi ui;
        TelaValidada f;
        for (db::MemDataSet* ds : {&DM->AxExame, &DM->AxReserva, &DM->AxDevFF}) {
            if (!ds->active())
                ds->createDataSet();
            ds->append();
            (*ds)[QStringLiteral("nbook")] = QStringLiteral("000010");
            (*ds)[QStringLiteral("qtde")] = 1;
            (*ds)[QStringLiteral("disp")] = 1;
            ds->post();
        }
        dialogos.clear();
        ASSERT_TRUE(f.BtnAuxClick(QString::fromLatin1(c.botao)));
        ASSERT_EQ(dialogos.size(), 1u);
        const core::PresetTela& d = dialogos[0];
        const QString titulo = u8(c.titulo);
        EXPECT_EQ(d.valor(QString(), QStringLiteral("DtsAux")).toString(), QString::fromLatin1(c.lista));
        EXPECT_EQ(d.valor(QString(), QStringLiteral("vER")).toString(), QString::fromLatin1(c.ver));
        EXPECT_EQ(d.valor(QString(), QStringLiteral("Caption")).toString(), titulo);
        for (const char* dica : {"", "Panel1", "Panel2"})
            EXPECT_EQ(d.valor(QString::fromLatin1(dica), QStringLiteral("Hint")).toString(), titulo);
        QStringList extras;
        for (const core::Ajuste& a : d.ajustes)
            if (a.propriedade == QLatin1String("Visible") && a.valor.toBool())
                extras << a.componente;
        EXPECT_EQ(extras.join(QLatin1Char(' ')), QString::fromLatin1(c.extras));
        if (d.tem(QStringLiteral("DevTrocaNF"), QStringLiteral("Checked")))
            EXPECT_FALSE(d.valor(QStringLiteral("DevTrocaNF"), QStringLiteral("Checked")).toBool());
        EXPECT_EQ(f.findChild<QPushButton*>(QString::fromLatin1(c.botao))->isEnabled(), c.ligado);
    }
}

NVX_INSTANTIATE_DB_TEST(GravacaoTelaTest);

} // namespace

// What the opener records with the sale runs in the posting after the screen's own
// follow-ups (here the typed note); its refusal keeps nothing of the operation.
TEST_P(GravacaoTelaTest, SeguimentoDoChamadorGravaComAOperacaoOuNada)
{
    operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
    contexto().vES = QStringLiteral("E");
    ScopedUi ui;
    TelaValidada f;
    notaDigitada(f);
    f.etapaSeguimentoFaturado = QStringLiteral("MARCA DO CHAMADOR");
    f.seguimentoFaturado = [] { throw nvx::sales::RecusaLancamento("Recusado pelo chamador"); };
    pergunta(ui, "BtnOK");
    EXPECT_FALSE(f.BtnGravarClick());
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("Recusado pelo chamador")));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal")), 0);
    EXPECT_EQ(estoque("000010", "disp"), 10);
    ASSERT_TRUE(f.gravarHabilitado());

    int notasVistas = -1, nped = 0;
    f.seguimentoFaturado = [this, &notasVistas, &nped] {
        nped = contexto().vNPED;
        notasVistas = conta(QStringLiteral("select count(*) from nfiscal where nf=4521"));
    };
    pergunta(ui, "BtnOK");
    ASSERT_TRUE(f.BtnGravarClick());
    EXPECT_EQ(notasVistas, 1);
    EXPECT_EQ(nped, f.numeroPedido().toInt());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nped=?"), {nped}), 1);
}
