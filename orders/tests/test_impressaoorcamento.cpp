// The position of an order printed from its result screen, offscreen on both engines:
// the receipt-printer quote as golden text at 48 and 64 columns in both price forms,
// written to the printer's device file and refused on a narrower printer; the report
// per view read back from its PDF; the e-mail's item list and body.
#include "core/bib/bib_textos.h"
#include "core/forms/gruporadio.h"
#include "core/forms/tfrmmodrel.h"
#include "mail/tfrmemail.h"
#include "orders/camposrelatorio.h"
#include "orders/tests/fixtureciclo.h"
#include "platform/testing/printto.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::core::DM;
using nvx::core::principal;
using nvx::orders::TFrmAtOrc;
namespace drv = nvx::testing;

namespace {

class ImpressaoOrcamentoTest : public nvx::testing::CicloTest {
protected:
    void SetUp() override
    {
        CicloTest::SetUp();
        auto& p = principal();
        antes_ = {p.vModImp, p.vImpPed, p.vMiniImpPed};
        p.vMiniImpPed = QStringLiteral("Epson");
        p.vImpPed = QStringLiteral("FILE:") + dir_.filePath(QStringLiteral("cupom.prn"));
        p.vUsuario = QStringLiteral("MARIA");
        exec(QStringLiteral("UPDATE EMPRESA SET NOME='Livraria São João'"));
        exec(QStringLiteral("UPDATE CLIFORN SET CONTATO='ANA', TELRES='1133334444', EMAIL='ana@central.com.br',"
                            " ENDERECO='RUA A', NUM='10', CIDADE='SAO PAULO' WHERE CODIGO='CL0001'"));
        // Order 100: 2 of book 000001 at 40,00 of 50,00, 1 delivered; 3 of book 000002
        // not served; freight 5,00; the notes.
        exec(QStringLiteral("DELETE FROM ORC"));
        exec(QStringLiteral("UPDATE CTRPED SET ENV='P', DTAUTORIZA=?, VLOUTROS=5, OBS='ENTREGAR CEDO' WHERE NPED=100"),
             {momento(1)});
        exec(QStringLiteral("INSERT INTO ORC (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, ENV, PRUNIT, PRLISTA, FILIAL, SHORTN) VALUES"
                            " (100, '000001', 2, 1, 'R', ?, 40, 50, '001', 'EDA'), (100, '000002', 3, 0, 'C', ?, 10, 0,"
                            " '001', 'EDB')"),
             {true, true});
        reabre();
    }
    void TearDown() override
    {
        auto& p = principal();
        p.vModImp = antes_[0];
        p.vImpPed = antes_[1];
        p.vMiniImpPed = antes_[2];
        ApresentaRelatorioLimpa();
        CicloTest::TearDown();
    }
    static void ApresentaRelatorioLimpa() { nvx::orders::ApresentaRelatorio = nullptr; }
    void largura(int colunas)
    {
        exec(QStringLiteral("DELETE FROM CFG"));
        exec(QStringLiteral("INSERT INTO CFG (NROHD, FILIAL, LARGURA) VALUES ('1', '001', ?)"), {QString::number(colunas)});
        DM->CFG.close();
        DM->CFG.setSql(QStringLiteral("SELECT * FROM CFG"));
        DM->CFG.open();
    }
    // The printer's lines from the first "=" line on.
    QStringList impresso()
    {
        QFile f(dir_.filePath(QStringLiteral("cupom.prn")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList linhas = QString::fromLatin1(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        while (!linhas.isEmpty() && !linhas.first().startsWith(QLatin1Char('=')))
            linhas.removeFirst();
        f.remove();
        return linhas;
    }
    // "&Imprimir" on the result of order 100 in view `visao`.
    void imprime(int visao = 0)
    {
        abre(100, [&](TFrmAtOrc& f) {
            f.VisAtOrc->setCurrentIndex(visao);
            f.VisAtOrcClick();
            drv::click(f, QStringLiteral("BtnImp"));
        });
    }
    QTemporaryDir dir_;
    QStringList antes_;
};

// Lines 2 to 20 of the quote at 48 and 64 columns, with unit prices and with list
// price and discount (50,00 at 40,00 is 20,00%; a list price of 0 gives 0,00%).
TEST_P(ImpressaoOrcamentoTest, ReceiptPrinterQuoteAsGoldenText)
{
    principal().vModImp = QStringLiteral("Mini Impressora");
    struct Caso {
        int w;
        const char* vlnf;
        QStringList itens;
    };
    const Caso casos[] = {
        {48, "",
         {"000001 LIVRO UM", "> Entr 1         2 x         40,00          80,00", "000002 LIVRO DOIS",
          "                3 x         10,00          30,00"}},
        {48, "L",
         {"000001 LIVRO UM", "> Entr 1         2 x      50,00 20,00%      80,00", "000002 LIVRO DOIS",
          "                3 x       0,00  0,00%      30,00"}},
        {64, "",
         {"000001 LIVRO UM", "> Entr 1                         2 x         40,00          80,00", "000002 LIVRO DOIS",
          "                                3 x         10,00          30,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.w) + c.vlnf);
        exec(QStringLiteral("UPDATE EMPRESA SET VLNF=?"), {QString::fromLatin1(c.vlnf)});
        reabre();
        largura(c.w);
        imprime();
        const QString igual(c.w, QLatin1Char('=')), traco(c.w, QLatin1Char('-'));
        const QString brancos(c.w - 44, QLatin1Char(' '));
        QStringList esperado{igual, Bib::Centraliza(QStringLiteral("LIVRARIA SAO JOAO"), quint8(c.w), QLatin1Char(' ')),
                             igual};
        QStringList linhas = impresso();
        ASSERT_GT(linhas.size(), 5) << linhas.join('\n').toStdString();
        // The server's date and time end line 5.
        EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("Orcamento: 100"))) << linhas[3].toStdString();
        EXPECT_EQ(linhas[3].size(), c.w);
        linhas.removeAt(3);
        esperado << QString(QStringLiteral("Cli: CL0001 LIVRARIA CENTRAL") + QString(c.w - 12 - 28, QLatin1Char(' ')))
                 << QStringLiteral("Tel: ANA 1133334444") << traco
                 << QStringLiteral("Cod/Descricao  ") + brancos
                        + (*c.vlnf ? QStringLiteral("Qtde   PrUnit Desc%     Valor")
                                   : QStringLiteral("Qtde      PrUnit        Valor"))
                 << traco << c.itens << traco
                 << QStringLiteral("Qtde: ") + QStringLiteral("   5") + QString(c.w - 35, QLatin1Char(' '))
                        + QStringLiteral("Total Produtos:    110,00")
                 << QStringLiteral("Frete/Outros:     5,00") + QString(c.w - 39, QLatin1Char(' '))
                        + QStringLiteral("Total:    115,00")
                 << traco << QStringLiteral("ENTREGAR CEDO") << QStringLiteral("Operador: MARIA - Vendedor: ANA") << QString()
                 << Bib::Centraliza(QStringLiteral(" DOCUMENTO SEM VALOR FISCAL "), quint8(c.w), QLatin1Char('*'));
        linhas = linhas.mid(0, esperado.size());
        EXPECT_EQ(linhas, esperado);
    }
    // Fewer than 44 columns: refused, nothing printed.
    largura(40);
    ui_.clearMessages();
    imprime();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("A impressora tem 40 colunas; o orçamento precisa de 44."));
    EXPECT_TRUE(impresso().isEmpty());
}

// The report per view: its title's suffix, the down payment with the balance, the
// e-mail line of the notes, the description by the company's order setting.
TEST_P(ImpressaoOrcamentoTest, ReportPerViewReadBackFromItsPdf)
{
    principal().vModImp = QStringLiteral("Laser");
    exec(QStringLiteral("UPDATE CTRPED SET FPG='R$', PARC=1 WHERE NPED=100"));
    pago(100, 30);
    QString texto;
    nvx::orders::ApresentaRelatorio = [&](nvx::core::TFrmModRel& r) {
        const QString pdf = dir_.filePath(QStringLiteral("atorc.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        texto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                    .simplified();
    };
    struct Caso {
        int visao;
        const char* titulo;
        bool um, dois;
    };
    for (const Caso& c : {Caso{0, "Pedido de Cliente", true, true},
                          Caso{2, "Pedido de Cliente: Itens a Faturar", true, false},
                          Caso{4, "Pedido de Cliente: Itens não Atendidos", false, true}}) {
        SCOPED_TRACE(c.titulo);
        texto.clear();
        ui_.answerPrinter(QStringLiteral("PDF"), 1);
        imprime(c.visao);
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.titulo))) << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("AUTOR - LIVRO UM 1 ED")), c.um) << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("AUTOR - LIVRO DOIS 1 ED")), c.dois);
        for (const char* t : {"Nº: 100", "Nome: CL0001 LIVRARIA CENTRAL", "#Livro", "Não Atendido:",
                              "Sinal: 30,00 Forma Pgto: 1 R$ Saldo a receber: ", "ENTREGAR CEDO",
                              "Atenção: A nota fiscal será enviada para: ana@central.com.br"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    }
    // The company's setting "T": the title first.
    exec(QStringLiteral("UPDATE EMPRESA SET ORDEMPED='T'"));
    reabre();
    ui_.answerPrinter(QStringLiteral("PDF"), 1);
    imprime();
    EXPECT_TRUE(texto.contains(QStringLiteral("LIVRO UM - AUTOR 1 ED"))) << texto.toStdString();
    // The printer dialog given up: no report.
    texto.clear();
    ui_.answerPrinter(QString());
    imprime();
    EXPECT_TRUE(texto.isEmpty());
}

// The e-mail: one row per run of a product; in the view "A faturar" a reserved row
// counts what can be invoiced now; the body built from them with the form's fields.
TEST_P(ImpressaoOrcamentoTest, EmailListAndBody)
{
    exec(QStringLiteral("UPDATE ORC SET BAIXA='R', QTDE=4, QTBAIXA=0"));
    exec(QStringLiteral("UPDATE ESTOQUE SET DISP=3 WHERE NBOOK='000001'"));
    exec(QStringLiteral("INSERT INTO ORC (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, ENV, PRUNIT, PRLISTA, FILIAL, SHORTN) VALUES"
                        " (100, '000001', 1, 0, 'R', ?, 40, 50, '001', 'EDA')"),
         {true});
    struct Visto {
        QStringList linhas;
        QString op, descricao, assunto, corpo;
    };
    const auto envia = [&](int visao) {
        Visto v;
        abre(100, [&](TFrmAtOrc& f) {
            f.VisAtOrc->setCurrentIndex(visao);
            f.VisAtOrcClick();
            ui_.onModal([&](QDialog& d) {
                auto& e = static_cast<nvx::mail::TFrmEmail&>(d);
                for (DM->AUXPEDFF.first(); !DM->AUXPEDFF.eof(); DM->AUXPEDFF.next())
                    v.linhas << DM->AUXPEDFF[QStringLiteral("NBOOK")].asString() + QLatin1Char('x')
                                    + DM->AUXPEDFF[QStringLiteral("QTDE")].asString();
                v.op = e.LblOp->text();
                v.descricao = e.LblDescricao->text();
                v.assunto = e.EdAssunto->text();
                v.corpo = e.Body.join(QLatin1Char('\n'));
                return 2;
            });
            drv::click(f, QStringLiteral("BtnEmail"));
        });
        return v;
    };
    const Visto todos = envia(0);
    // Book 000001's two rows are not adjacent (book 000002 lies between): two rows.
    EXPECT_EQ(todos.linhas, (QStringList{"000001x4", "000001x1", "000002x4"}));
    EXPECT_EQ(todos.op, QStringLiteral("Pedido: "));
    EXPECT_EQ(todos.descricao, QStringLiteral("100  01/03/24"));
    EXPECT_EQ(todos.assunto, QStringLiteral("Pedido 100 - Livraria São João"));
    EXPECT_TRUE(todos.corpo.contains(QStringLiteral("LIVRO UM"))) << todos.corpo.toStdString();
    const Visto faturar = envia(2);
    EXPECT_EQ(faturar.descricao, QStringLiteral("100  01/03/24 - Itens a Faturar"));
    // 3 in stock: 3 of the first row, none left for the third.
    EXPECT_EQ(faturar.linhas.value(0), QStringLiteral("000001x3"));
}

NVX_INSTANTIATE_DB_TEST(ImpressaoOrcamentoTest);

} // namespace
