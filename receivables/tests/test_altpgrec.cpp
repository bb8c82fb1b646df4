// The payment-form change screen offscreen on both engines, with a stand-in for the
// invoicing dialog that records what it is handed: the operation gathered by invoice
// or quote document, the titles of its lowest order with the realised ones marked,
// the value line, the keys field by field, and each refusal; then the real dialog as
// registered, with another workstation changing a title before its "OK".
#include "app/registro.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include "platform/ui/form.h"
#include "receivables/alteracaorecebimento.h"
#include "receivables/tests/financeirotest.h"
#include "receivables/tfrmaltpgrec.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/forms/gruporadio.h"

#include <optional>

using nvx::Currency;
using nvx::u8;
using nvx::testing::ScopedUi;
namespace rcv = nvx::receivables;

namespace {

class AltPgRecTest : public nvx::testing::FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        auto& p = nvx::core::principal();
        p.vFilial = QStringLiteral("001");
        p.vUsuario = QStringLiteral("CAIXA1");
        exec(QStringLiteral("INSERT INTO US (NOME, ADMIN) VALUES ('CHEFE', ?), ('CAIXA1', ?)"), {true, false});
        dm_->US.close();
        dm_->US.open();
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME) VALUES ('C', '100001', 'Ana Livros')"));
        exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, CTAREC) VALUES ('BR', 'Boleto', ?), ('DN', 'Dinheiro', ?)"),
             {true, false});
        hoje_ = QDateTime(nvx::core::agoraServidor().date(), QTime(10, 0));
        rcv::DialogoAlteracaoPagamento() = [this](const rcv::EntregaAltFpg& e) {
            recebido_ = e;
            for (dm_->AxRec.first(); !dm_->AxRec.eof(); dm_->AxRec.next())
                linhas_ << QStringLiteral("%1|%2|%3|%4")
                               .arg(dm_->AxRec[QStringLiteral("TIPO")].asString().trimmed(),
                                    dm_->AxRec[QStringLiteral("NDOCTO")].asString().trimmed(),
                                    dm_->AxRec[QStringLiteral("VALOR")].asCurrency().toString())
                               .arg(dm_->AxRec[QStringLiteral("GRUPO")].asInteger());
        };
    }
    void TearDown() override
    {
        rcv::DialogoAlteracaoPagamento() = nullptr;
        FinanceiroTest::TearDown();
    }
    void pedido(int nped, double valor, int nf = 0, const char* fpg = "BR", int nsite = 0)
    {
        exec(QStringLiteral("INSERT INTO CTR (NPED, DTPED, CLIFORN, NF, SERIE, TPNF, FPG, VLPED, OP, BX, FILIAL, NSITE, "
                            "VENDEDOR, CAIXA) VALUES (?, ?, '100001', ?, '1', 'NE', ?, ?, '2', '', '001', ?, 'V1', '02')"),
             {nped, hoje_, nf, QString::fromLatin1(fpg), valor, nsite});
    }
    void titulo(int nped, const char* fpg, double valor, const char* baixa = "N", int nfecha = 0, const char* col = "NPED")
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (%1, TIPO, CLIFORN, FILIAL, FPG, BAIXA, DC, VLPGTO, VLVENCTO, DTPGTO, NDOCTO, "
                            "NROBANCO, CONTA, NFECHA, CAIXA, COMISSAO) VALUES (?, 'C', '100001', '001', ?, ?, 'C', ?, ?, "
                            "'2025-05-10', 'D1', 'B1', 'BB01', ?, '02', 3)")
                 .arg(QLatin1String(col)),
             {nped, QString::fromLatin1(fpg), QString::fromLatin1(baixa), valor, valor, nfecha});
    }
    // Filters by the number typed and presses "&Alterar" on the first row.
    void altera(rcv::TFrmAltPgRec& f, const QString& ped, const QString& nf = {})
    {
        f.Ped->setText(ped);
        f.NF->setText(nf);
        f.BtnFiltrar->click();
        f.BtnOK->click();
    }
    QDateTime hoje_;
    std::optional<rcv::EntregaAltFpg> recebido_;
    QStringList linhas_;
};

// An invoice joining orders 12 and 15: both gathered, the titles of 12 read, the keys
// handed over one by one; a cash down payment on the boleto sale is realised.
TEST_P(AltPgRecTest, NotaComDoisPedidosEntregaAsChaves)
{
    pedido(12, 100, 900);
    pedido(15, 50, 900);
    titulo(12, "DN", 30);
    titulo(12, "BR", 120);
    titulo(15, "BR", 99); // hangs on the lowest order only in the program; never read
    ScopedUi ui;
    rcv::TFrmAltPgRec f;
    f.show();
    altera(f, QStringLiteral("15"));
    ASSERT_TRUE(recebido_.has_value()) << ui.texts().join(QLatin1Char('|')).toStdString();
    const rcv::EntregaAltFpg& e = *recebido_;
    EXPECT_EQ(e.operacao.numeros, QList<int>({12, 15}));
    EXPECT_EQ(e.operacao.cliforn, QStringLiteral("100001"));
    EXPECT_EQ(e.operacao.nf, 900);
    EXPECT_EQ(e.operacao.serie, QStringLiteral("1"));
    EXPECT_EQ(e.operacao.tpnf, QStringLiteral("NE"));
    EXPECT_EQ(e.operacao.filial, QStringLiteral("001"));
    EXPECT_TRUE(e.operacao.ndoctoOrcamento.isEmpty());
    EXPECT_EQ(e.vNped, 12);
    EXPECT_EQ(e.vPedOrc, QStringLiteral("nped"));
    EXPECT_EQ(e.vTipoCF, QStringLiteral("C"));
    EXPECT_EQ(e.FormaPgAnt, QStringLiteral("BR"));
    EXPECT_TRUE(e.vCtaRec);
    EXPECT_EQ(e.vCaixa, QStringLiteral("02"));
    EXPECT_EQ(e.vVendedor, QStringLiteral("V1"));
    EXPECT_DOUBLE_EQ(e.vComissao, 3);
    EXPECT_EQ(e.Realizado, Currency::fromDouble(30));
    EXPECT_EQ(e.vlfin, Currency::fromDouble(150));
    EXPECT_EQ(e.Valor, Currency::fromDouble(150));
    EXPECT_EQ(e.LblValor, QStringLiteral("Ped: 12 15     Valor: 150,00  Realizado: 30,00"));
    EXPECT_EQ(e.LblNome, QStringLiteral("Ana Livros"));
    EXPECT_FALSE(e.EdtContaVisivel);
    EXPECT_EQ(e.vNFecha, 0);
    EXPECT_EQ(e.DtPedido, hoje_.date());
    EXPECT_EQ(linhas_, QStringList({"DN|D1|30|4", "BR|B1|120|0"}));
    EXPECT_EQ(dm_->AxLkp[QStringLiteral("CONTA")].asString().trimmed(), QStringLiteral("BB01"));
    EXPECT_FALSE(dm_->AxRec.filtered());
    EXPECT_EQ(f.AxCtr.recordCount(), 2); // the list reopened on the operation
}

// The value line when the titles fall short, one of three written off; the order's
// student joins the name.
TEST_P(AltPgRecTest, UmDeTresRealizado)
{
    pedido(20, 300);
    exec(QStringLiteral("UPDATE CTR SET ALUNO=3 WHERE NPED=20"));
    exec(QStringLiteral("INSERT INTO ALUNOS (NREG, CODIGO, NOME, SERIE) VALUES (3, '100001', 'Joao', '5 ano')"));
    titulo(20, "BR", 100, "S");
    titulo(20, "BR", 100);
    titulo(20, "BR", 50);
    ScopedUi ui;
    rcv::TFrmAltPgRec f;
    f.show();
    altera(f, QStringLiteral("20"));
    ASSERT_TRUE(recebido_.has_value());
    EXPECT_EQ(recebido_->LblValor, QStringLiteral("Ped: 20   Valor: 300,00  Financeiro: 250,00  Realizado: 100,00"));
    EXPECT_EQ(recebido_->Valor, Currency::fromDouble(300));
    EXPECT_EQ(recebido_->LblNome, QStringLiteral("Ana Livros / Joao / 5 ano"));
}

// The refusals, each leaving the dialog unopened.
TEST_P(AltPgRecTest, Recusas)
{
    pedido(30, 100);
    titulo(30, "BR", 100, "S");
    pedido(31, 100, 0, "BR", 77);
    pedido(32, 80);
    pedido(33, 60);
    titulo(33, "BR", 60, "N", 5);
    exec(QStringLiteral("INSERT INTO CTRCX (NFECHA, FILIAL, CAIXA, FECHADO) VALUES (5, '001', '02', ?)"), {true});
    pedido(34, 40);
    titulo(34, "BR", 40);
    exec(QStringLiteral("INSERT INTO AGRFIN (NREG, NPED, NF, VLPGTO, COMPL, GRUPO, CLIFORN) VALUES (1, 34, 0, 40, '2', 9, '100001')"));
    exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, GRUPO, BAIXA, NROBANCO, DTPGTO, VLPGTO, VLDESC) VALUES "
                        "('C', 9, 'N', '777', '2025-06-01', 38, 2)"));
    struct Caso {
        const char* ped;
        QString mensagem;
    } casos[] = {
        {"30", u8("Todos os valores já foram realizados e não podem ser alterados")},
        {"31", u8("Vendas de site devem ser alteradas na rotina Alteração de Pedido de Site")},
        {"32", u8("Não foram encontradas movimentações financeiras ligadas a esta venda.")},
        {"33", u8("O Caixa que inclui este pedido já foi fechado e não pode mais ser alterado")},
        {"34", u8("\rATENÇÃO! Esta nota Fiscal/Pedido faz parte de boleto(s) agrupado(s)!\r\r"
                  "Pedido: 34  Nota Fiscal: 0 Valor: 40,00  Parc 2\r"
                  "Boleto: 777 Vencto: 01/06/2025 Valor: 40,00 - Desc: 2,00 = 38,00\r\r"
                  "Cancele/Desagrupe o(s) boleto(s) antes de continuar.\r\r")},
    };
    ScopedUi ui;
    rcv::TFrmAltPgRec f;
    f.show();
    for (const Caso& c : casos) {
        altera(f, QString::fromLatin1(c.ped));
        EXPECT_EQ(ui.lastText(), c.mensagem) << c.ped;
        EXPECT_FALSE(recebido_.has_value()) << c.ped;
    }
    // The administrator is asked instead.
    nvx::core::principal().vUsuario = QStringLiteral("CHEFE");
    ui.answer(nvx::ui::Button::Yes);
    altera(f, QStringLiteral("33"));
    ASSERT_TRUE(recebido_.has_value());
    EXPECT_EQ(recebido_->vNFecha, 5);
}

// A quote document gathers its quotes; an invoice number that is not a number says
// so and the period lists the operations.
TEST_P(AltPgRecTest, OrcamentoPorDocumentoENotaInvalida)
{
    for (int n : {41, 40})
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, DTPED, CLIFORN, FPG, VLPED, OP, FILIAL, NDOCTO) VALUES "
                            "(?, ?, '100001', 'BR', 25, 'O', '001', 'DOC9')"),
             {n, hoje_});
    titulo(40, "BR", 50, "N", 0, "NORC");
    pedido(50, 10);
    ScopedUi ui;
    rcv::TFrmAltPgRec f;
    f.show();
    f.NF->setText(QStringLiteral("9x"));
    f.BtnFiltrar->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Número de nota Inválido"));
    EXPECT_EQ(f.AxCtr.recordCount(), 1);
    f.OD->setCurrentIndex(2);
    f.ODClick();
    EXPECT_FALSE(f.NF->isVisibleTo(&f));
    altera(f, QStringLiteral("41"));
    ASSERT_TRUE(recebido_.has_value()) << ui.lastText().toStdString();
    EXPECT_EQ(recebido_->operacao.numeros, QList<int>({40, 41}));
    EXPECT_EQ(recebido_->operacao.ndoctoOrcamento, QStringLiteral("DOC9"));
    EXPECT_EQ(recebido_->vPedOrc, QStringLiteral("norc"));
    EXPECT_EQ(recebido_->vNped, 40);
    EXPECT_EQ(recebido_->LblValor, QStringLiteral("Ped: 40 41     Valor: 50,00"));
}

// The real dialog, as the program registers it, with a second workstation on its own
// connection changing a title between the list and "OK": the change is refused and
// nothing is written. Untouched, the plan is written and the new form reaches the
// operation's headers by their keys alone: both orders of the invoice (or both quotes
// of the document), not the party's other order.
TEST_P(AltPgRecTest, DialogoRegistradoConfereOsTitulosComoLidos)
{
    nvx::registraServicos();
    struct Caso {
        const char* nome;
        const char* outraEstacao; // what the second workstation writes; null for nothing
        bool orcamento;
    };
    const Caso casos[] = {
        {"baixado em outra estação", "update movfin set baixa='S' where nreg=(select min(nreg) from movfin)", false},
        {"valor mudado", "update movfin set vlpgto=45 where nreg=(select min(nreg) from movfin)", false},
        {"título novo", "insert into movfin (nped, tipo, cliforn, filial, fpg, baixa, dc, vlpgto, vlvencto) "
                        "values (12, 'C', '100001', '001', 'BR', 'N', 'C', 5, 5)", false},
        {"sem mudança", nullptr, false},
        {"orçamentos sem mudança", nullptr, true},
    };
    const auto escritas = [this] { return tabelas({"movfin", "caixa", "ctr", "ctrped", "auditoria"}); };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (const char* t : {"movfin", "caixa", "ctr", "ctrped", "auditoria"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        if (caso.orcamento) {
            for (int n : {40, 41, 42})
                exec(QStringLiteral("INSERT INTO CTRPED (NPED, DTPED, CLIFORN, FPG, VLPED, OP, FILIAL, NDOCTO) VALUES "
                                    "(?, ?, '100001', 'BR', 50, 'O', '001', ?)"),
                     {n, hoje_, n == 42 ? QStringLiteral("DOC8") : QStringLiteral("DOC9")});
            titulo(40, "BR", 50, "N", 0, "NORC");
            titulo(40, "BR", 40, "N", 0, "NORC");
        } else {
            pedido(12, 60, 900);
            pedido(15, 40, 900);
            pedido(16, 30, 901); // the party's other invoice
            titulo(12, "BR", 50);
            titulo(12, "BR", 40);
        }
        const qint64 segundo = scalar(QStringLiteral("select max(nreg) from movfin")).toLongLong();
        const QString antes = escritas();
        ScopedUi ui;
        int resultado = -2;
        ui.onModal([&](QDialog& d) {
            d.findChild<QPlainTextEdit*>(QStringLiteral("Motivo"))->setPlainText(QStringLiteral("Cliente pagou parte em dinheiro"));
            // The boleto of 40,00 out (it has a bank number: two questions), 50,00 in cash in.
            EXPECT_TRUE(dm_->AxRec.locate(QStringLiteral("NREG"), segundo));
            ui.answer(nvx::ui::Yes);
            ui.answer(nvx::ui::Yes);
            d.findChild<QPushButton*>(QStringLiteral("BtnExcluir"))->click();
            d.findChild<QComboBox*>(QStringLiteral("CmbFpg"))->setCurrentText(QStringLiteral("DN"));
            d.findChild<QLineEdit*>(QStringLiteral("EdValor"))->setText(QStringLiteral("50"));
            d.findChild<QPushButton*>(QStringLiteral("BtnIncluir"))->click();
            if (caso.outraEstacao) {
                nvx::db::Connection outra;
                outra.open(tempDb().params());
                outra.exec(QString::fromUtf8(caso.outraEstacao));
            }
            d.findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
            auto& dialogo = static_cast<nvx::ui::Form&>(d);
            resultado = dialogo.modalResult();
            // Refused, the clerk leaves with "&Sair".
            dialogo.done(resultado == nvx::ui::mrOk ? resultado : int(nvx::ui::mrCancel));
            return resultado;
        });
        rcv::TFrmAltPgRec f;
        f.show();
        if (caso.orcamento) {
            f.OD->setCurrentIndex(2);
            f.ODClick();
        }
        altera(f, caso.orcamento ? QStringLiteral("41") : QStringLiteral("15"));
        ASSERT_NE(resultado, -2) << ui.texts().join(QLatin1Char('|')).toStdString();
        if (caso.outraEstacao) {
            EXPECT_NE(resultado, int(nvx::ui::mrOk));
            EXPECT_EQ(ui.lastText(), u8("O financeiro desta operação foi alterado em outra estação. Filtre novamente."));
            // Undone what the other workstation wrote, the tables are as they were.
            exec(QStringLiteral("delete from movfin where nreg>?"), {segundo});
            exec(QStringLiteral("update movfin set baixa='N', vlpgto=vlvencto"));
            EXPECT_EQ(escritas(), antes);
            continue;
        }
        EXPECT_EQ(resultado, int(nvx::ui::mrOk)) << ui.texts().join(QLatin1Char('|')).toStdString();
        if (caso.orcamento) {
            EXPECT_EQ(linha("select nped, fpg, atualizar from ctrped order by nped"), QStringLiteral("40|OU|S\n41|OU|S\n42|BR|"));
            EXPECT_EQ(linha("select baixa from movfin where norc=40 and nreg=:p0", {segundo}), QStringLiteral("E"));
        } else {
            EXPECT_EQ(linha("select nped, fpg, atualizar from ctr order by nped"),
                      QStringLiteral("12|OU|S\n15|OU|S\n16|BR|"));
            EXPECT_EQ(linha("select fpg from caixa where nped=12 and dc='C' and valor=50"), QStringLiteral("DN"));
            EXPECT_EQ(linha("select baixa from movfin where nreg=:p0", {segundo}), QStringLiteral("E"));
        }
        EXPECT_EQ(linha("select count(*) from auditoria where tpev='ALTFPG'"), QStringLiteral("1"));
    }
}

} // namespace

NVX_INSTANTIATE_DB_TEST(AltPgRecTest);
