// Receipts cancelled on both engines, on receipts the wallet write-off wrote: each
// kind of line put back (cash charge, voided payment, interest and discount, title
// reopened or given back its settled part, excess credit used up, store credit given
// back), the refusals, a failure at each reversal leaving every table as it was, two
// administrators at once, and the query screen with its prints.
#include "core/forms/tfrmpreview.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "platform/base/utf8.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include "receivables/baixacarteira.h"
#include "receivables/estornorecibo.h"
#include "receivables/tests/carteiratest.h"
#include "receivables/tfrmconsrec.h"
#include "receivables/tfrmrrec.h"
#include "receivables/tfrmvisrec.h"

#include <QFile>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::testing::ScopedUi;
namespace rcv = nvx::receivables;

namespace {

class EstornoReciboTest : public nvx::testing::CarteiraTest {
protected:
    void SetUp() override
    {
        CarteiraTest::SetUp();
        auto& p = nvx::core::principal();
        p.vFilial = QStringLiteral("001");
        p.vUsuario = QStringLiteral("CHEFE");
        exec(QStringLiteral("INSERT INTO US (NOME, ADMIN) VALUES ('CHEFE', ?), ('CAIXA1', ?)"), {true, false});
        dm_->US.close();
        dm_->US.open();
    }
    int titulo(double valor, const char* fpg = "BR")
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, FPG, BAIXA, DC, VLVENCTO, VLPGTO, DTPGTO, "
                            "NDOCTO, NFECHA) VALUES ('C', '100001', '001', 501, 9001, ?, 'N', 'C', ?, ?, '2025-02-10', "
                            "'00000501', 12)"),
             {QString::fromLatin1(fpg), valor, valor});
        return scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toInt();
    }
    // A receipt of the write-off: the titles settled by the payments.
    int recibo(const QList<rcv::TituloCarteira>& titulos, const QList<std::pair<const char*, double>>& pagamentos,
               double credito = 0)
    {
        rcv::BaixaCarteira b = carteira();
        b.titulos = titulos;
        for (const auto& [fpg, valor] : pagamentos)
            b.pagamentos << pagamento(fpg, valor);
        b.credCliente = r(credito);
        return rcv::PostaBaixaCarteira(conn(), b);
    }
    rcv::CancelamentoRecibo cancelamento(int numero, const char* usuario = "CHEFE")
    {
        rcv::CancelamentoRecibo c;
        c.recibo = numero;
        c.motivo = QStringLiteral("Cheque devolvido");
        c.usuario = QString::fromLatin1(usuario);
        c.filial = QStringLiteral("001");
        c.caixa = QStringLiteral("05");
        c.hoje = d("2025-03-20");
        return c;
    }
    QString todas() { return tabelas({"caixa", "movfin", "credcl", "ctrrec", "auditoria"}); }
    QString caixasNovos(int depois)
    {
        return linha("select dc, fpg, valor, descricao, ndocto, dtvencto, caixa from caixa where nreg>:p0 order by nreg", {depois});
    }
    int ultimoCaixa() { return conta(QStringLiteral("select coalesce(max(nreg),0) from caixa")); }
};

// Each kind of receipt, cancelled: what the cash book gets, and the rows put back.
TEST_P(EstornoReciboTest, CadaTipoDeLinhaEstornado)
{
    {
        SCOPED_TRACE("110,00 em dinheiro para 100,00 com 10,00 de juros");
        const int t = titulo(100);
        const int n = recibo({tituloCarteira(t, 100, 100, 10)}, {{"DN", 110}});
        const int cx = ultimoCaixa();
        rcv::CancelaRecibo(conn(), cancelamento(n));
        EXPECT_EQ(caixasNovos(cx), QStringLiteral("D|DN|110|Cancelamento Baixa balcão||2025-03-20|05\n"
                                                  "C|BR|10|Cancelamento de Juros|00000501|2025-03-20|05"));
        EXPECT_EQ(linha("select baixa from movfin where nreg>=:p0 order by nreg", {t}), QStringLiteral("N\nE"));
        EXPECT_EQ(linha("select dtcanc, uscanc from ctrrec where recibo=:p0", {n}), QStringLiteral("2025-03-20|CHEFE"));
        EXPECT_EQ(linha("select tpev, tipo, cliforn, nped, motivo from auditoria"),
                  QStringLiteral("CANCREC|C|100001|%1|Cheque devolvido").arg(n));
        EXPECT_EQ(rcv::ChecaCancelamentoRecibo(conn(), n), u8("Recibo já cancelado!"));
        EXPECT_EQ(erroDe([&] { rcv::CancelaRecibo(conn(), cancelamento(n)); }), u8("Recibo já cancelado!"));
    }
    {
        SCOPED_TRACE("excesso virado crédito; parte de um título com desconto");
        const int t = titulo(100);
        const int n = recibo({tituloCarteira(t, 100, 60, 0, 2)}, {{"DN", 63}}, 5);
        EXPECT_EQ(linha("select baixa, vlvencto, vlpgto from movfin where nreg=:p0", {t}), QStringLiteral("N|40|38"));
        const int cx = ultimoCaixa();
        rcv::CancelaRecibo(conn(), cancelamento(n));
        EXPECT_EQ(linha("select baixa, vlvencto, vlpgto from movfin where nreg=:p0", {t}), QStringLiteral("N|100|100"));
        EXPECT_EQ(linha("select baixa, credito, vlbaixa from credcl"), QStringLiteral("S|5|5"));
        EXPECT_EQ(caixasNovos(cx), QStringLiteral("D|DN|63|Cancelamento Baixa balcão||2025-03-20|05\n"
                                                  "D|BR|2|Cancelamento de Desconto|00000501|2025-03-20|05"));
    }
    {
        SCOPED_TRACE("pago com crédito do cliente");
        exec(QStringLiteral("DELETE FROM CREDCL"));
        exec(QStringLiteral("INSERT INTO CREDCL (NREG, CLIFORN, DTPED, CREDITO, VLBAIXA, BAIXA, FILIAL) VALUES "
                            "(40, '100001', '2025-01-01', 30, 0, 'N', '001')"));
        const int t = titulo(30);
        const int n = recibo({tituloCarteira(t, 30, 30)}, {{"CL", 30}});
        rcv::CancelaRecibo(conn(), cancelamento(n));
        EXPECT_EQ(linha("select nreg, credito, vlbaixa, baixa, dtped, descricao, usuario, filial from credcl where nreg>40"),
                  QStringLiteral("41|30|0|N|2025-03-20|Ref. Cancelamento do Recibo %1|CHEFE|001").arg(n));
        EXPECT_EQ(linha("select baixa from movfin where nreg=:p0", {t}), QStringLiteral("N"));
    }
}

// Refused with nothing written: an old receipt, a clerk, a title changed since.
TEST_P(EstornoReciboTest, Recusas)
{
    const int t = titulo(100);
    const int n = recibo({tituloCarteira(t, 100, 100)}, {{"DN", 100}});
    exec(QStringLiteral("UPDATE RECIBOS SET NREG_FIN=NULL WHERE RECIBO=? AND DC='C'"), {n});
    const QString antigo = u8("Recibo antigo, sem vínculo com os lançamentos financeiros, não pode ser cancelado!");
    EXPECT_EQ(rcv::ChecaCancelamentoRecibo(conn(), n), antigo);
    QString antes = todas();
    EXPECT_EQ(erroDe([&] { rcv::CancelaRecibo(conn(), cancelamento(n)); }), antigo);
    EXPECT_EQ(todas(), antes);
    exec(QStringLiteral("UPDATE RECIBOS SET NREG_FIN=? WHERE RECIBO=? AND DC='C'"), {t + 1, n});
    EXPECT_EQ(erroDe([&] { rcv::CancelaRecibo(conn(), cancelamento(n, "CAIXA1")); }),
              u8("Somente um administrador pode cancelar recibos."));
    // The title was settled again elsewhere after the receipt's reversal became due.
    exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='S' WHERE NREG=?"), {t});
    antes = todas();
    EXPECT_EQ(erroDe([&] { rcv::CancelaRecibo(conn(), cancelamento(n)); }),
              u8("O título 00000501 foi alterado depois deste recibo. O recibo não foi cancelado."));
    EXPECT_EQ(todas(), antes);
}

// A failure at each reversal leaves every table as before; the retry then cancels once.
TEST_P(EstornoReciboTest, FalhaEmCadaEstornoNaoGravaNada)
{
    exec(QStringLiteral("INSERT INTO CREDCL (NREG, CLIFORN, DTPED, CREDITO, VLBAIXA, BAIXA, FILIAL) VALUES "
                        "(40, '100001', '2025-01-01', 20, 0, 'N', '001')"));
    const int t = titulo(100);
    const int n = recibo({tituloCarteira(t, 100, 100, 4, 1)}, {{"DN", 88}, {"CL", 20}}, 5);
    const QString antes = todas();
    const std::pair<const char*, const char*> passos[] = {
        {"caixa", "new.descricao like 'Cancelamento Baixa%'"}, {"caixa", "new.descricao = 'Cancelamento de Juros'"},
        {"caixa", "new.descricao = 'Cancelamento de Desconto'"}, {"movfin", "new.baixa = 'E'"},
        {"movfin", "new.baixa = 'N'"}, {"credcl", "new.baixa = 'N'"}, {"credcl", "new.baixa = 'S'"},
        {"ctrrec", "1=1"}, {"auditoria", "1=1"},
    };
    for (const auto& [tabela, condicao] : passos) {
        falhaEm(tabela, condicao);
        EXPECT_NE(erroDe([&] { rcv::CancelaRecibo(conn(), cancelamento(n)); }), QString()) << tabela << " " << condicao;
        semFalha(tabela);
        EXPECT_EQ(todas(), antes) << tabela << " " << condicao;
    }
    rcv::CancelaRecibo(conn(), cancelamento(n));
    EXPECT_EQ(linha("select baixa from movfin order by nreg"), QStringLiteral("N\nE\nE"));
    EXPECT_EQ(linha("select nreg, baixa, vlbaixa from credcl order by nreg"),
              QStringLiteral("40|S|20\n41|S|5\n42|N|0"));
}

TEST_P(EstornoReciboTest, DoisAdministradoresAoMesmoTempo)
{
    if (!isPostgres())
        GTEST_SKIP() << "concurrent writers need the server engine";
    const int t = titulo(100);
    const int n = recibo({tituloCarteira(t, 100, 100, 10)}, {{"DN", 110}});
    const int cx = ultimoCaixa();
    const std::vector<std::string> erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int) {
        rcv::CancelaRecibo(c, cancelamento(n));
    });
    EXPECT_EQ(int(std::count(erros.begin(), erros.end(), std::string())), 1);
    EXPECT_EQ(int(std::count(erros.begin(), erros.end(), u8("Recibo já cancelado!").toStdString())), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nreg>?"), {cx}), 2);
}

// The screen: the criteria refusals, the list with the cancelled receipt, the clerk
// refused in the handler, the administrator's cancellation, and both prints.
TEST_P(EstornoReciboTest, TelaConsultaCancelaEImprime)
{
    exec(QStringLiteral("DELETE FROM EMPRESA"));
    exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, CIDADE, RAZSOCIAL, CGC) VALUES ('001', 'Campinas', 'Livraria Exemplo', "
                        "'11222333000144')"));
    dm_->Empr.close();
    dm_->Empr.open();
    const int t = titulo(100);
    const int n = recibo({tituloCarteira(t, 100, 100, 10)}, {{"DN", 110}});
    exec(QStringLiteral("UPDATE CTRREC SET DTCAD=?"), {nvx::core::agoraServidor().date()});
    auto& p = nvx::core::principal();
    const QStringList impressoras{p.vModImp, p.vImpPed, p.vMiniImpPed};
    const auto devolve = qScopeGuard([&] {
        p.vModImp = impressoras[0];
        p.vImpPed = impressoras[1];
        p.vMiniImpPed = impressoras[2];
    });
    ScopedUi ui;
    rcv::TFrmConsRec f;
    f.show();
    EXPECT_TRUE(f.BtnCancelar->isEnabled());
    f.EdtRecibo->setText(QStringLiteral("12a"));
    f.BtnFiltrar->click();
    EXPECT_EQ(ui.lastText(), u8("Número de recibo inválido"));
    f.EdtRecibo->clear();
    f.DtFim->setText(QStringLiteral("31/02/2025"));
    f.BtnFiltrar->click();
    EXPECT_EQ(ui.lastText(), u8("Data inválida"));
    f.DtFim->setText(nvx::core::agoraServidor().date().toString(QStringLiteral("dd/MM/yyyy")));
    f.BtnFiltrar->click();
    ASSERT_EQ(f.Rec.recordCount(), 1);

    nvx::core::principal().vUsuario = QStringLiteral("CAIXA1");
    f.BtnCancelar->click();
    EXPECT_EQ(ui.lastText(), u8("Somente um administrador pode cancelar recibos."));
    nvx::core::principal().vUsuario = QStringLiteral("CHEFE");
    // The payment's cash closing is closed: asked, and No stops.
    exec(QStringLiteral("UPDATE MOVFIN SET NFECHA=12 WHERE NREG>?"), {t});
    exec(QStringLiteral("INSERT INTO CTRCX (NFECHA, FILIAL, CAIXA, FECHADO) VALUES (12, '001', '03', ?)"), {true});
    ui.answer(nvx::ui::Button::Yes);
    ui.answer(nvx::ui::Button::No);
    f.BtnCancelar->click();
    EXPECT_EQ(ui.lastText(), u8("O Caixa deste pedido já foi fechado. Continuar a operação?"));
    EXPECT_EQ(linha("select uscanc from ctrrec"), QString());
    ui.answer(nvx::ui::Button::Yes);
    ui.answer(nvx::ui::Button::Yes);
    ui.answerInput(QStringLiteral("Cheque devolvido"));
    f.BtnCancelar->click();
    EXPECT_EQ(ui.lastText(), u8("Recibo Cancelado e Baixas estornadas!"));
    EXPECT_EQ(linha("select uscanc from ctrrec"), QStringLiteral("CHEFE"));
    EXPECT_EQ(f.Rec[QStringLiteral("USCANC")].asString().trimmed(), QStringLiteral("CHEFE"));
    // "CANCELADO" in red in the name column.
    f.resize(900, 400);
    const QImage tela = f.Grid->viewport()->grab().toImage();
    bool vermelho = false;
    for (int y = 0; y < tela.height() && !vermelho; ++y)
        for (int x = 0; x < tela.width() && !vermelho; ++x)
            vermelho = tela.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(vermelho);

    // The report on other printer models, exported from its viewer.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("recibo.pdf"));
    nvx::core::principal().vModImp = QStringLiteral("Laser");
    ui.answerFile(pdf);
    ui.onModal([](QDialog& d) {
        dynamic_cast<nvx::core::TFrmPreview&>(d).pdf->click();
        return 0;
    });
    f.BtnVis->click();
    namespace rt = nvx::report::testing;
    rt::expectInOrder(rt::simplified(rt::pdfPages(pdf).join(QString())),
                      {QStringLiteral("RECIBO CANCELADO! Número: %1").arg(n, 4, 10, QLatin1Char('0')),
                       rcv::DataPorExtenso(QStringLiteral("Campinas"), nvx::core::agoraServidor().date()),
                       QStringLiteral("Livraria Exemplo"),
                       QStringLiteral("CNPJ: 11222333000144"), u8("Descrição: Baixa balcão")});

    // Text mode: the view with both grids, and its print to the device file.
    const QString saida = pasta.filePath(QStringLiteral("lpt1"));
    nvx::core::principal().vModImp = QStringLiteral("Matricial (Texto)");
    nvx::core::principal().vImpPed = QStringLiteral("FILE:") + saida;
    nvx::core::principal().vMiniImpPed = QStringLiteral("Epson");
    nvx::posprinter::registraVisualizadorCupom();
    QStringList vistos;
    ui.onModal([&vistos](QDialog& d) {
        auto& v = dynamic_cast<rcv::TFrmVisRec&>(d);
        vistos << v.LblCliente->text() << v.NRec->text() << v.LblTotal->text()
               << QString::number(v.RecC.recordCount()) << QString::number(v.RecD.recordCount());
        v.BtnImp->click();
        return 0;
    });
    f.BtnVis->click();
    EXPECT_EQ(vistos, QStringList({"100001 - Ana Livros", QString::number(n), "110,00", "1", "1"}));
    QFile impresso(saida);
    ASSERT_TRUE(impresso.open(QIODevice::ReadOnly));
    const QByteArray texto = impresso.readAll();
    EXPECT_TRUE(texto.contains("Baixa balc")) << texto.toStdString();
}

} // namespace

NVX_INSTANTIATE_DB_TEST(EstornoReciboTest);
