// The collection agency's remittance screen driven offscreen on both engines: the
// orders of customers with a document, the counts after the period, the "GNN" and
// "SENARC" instalment ranges and trailer, the file and the collection marks as one
// step, and leaving without "Gravar".
#include "boleto/legacy/tests/verificadorlayout.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/remessacobrancabd.h"
#include "receivables/tests/pastaprograma.h"
#include "receivables/tfrmremcobr.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::receivables::TFrmRemCobr;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;
namespace ui = nvx::ui;

namespace {

class RemCobrTest : public nvx::receivables::testes::TestePastaPrograma {
protected:
    void SetUp() override
    {
        TestePastaPrograma::SetUp();
        empresaNorte();
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, FJ, CGC, ENDERECO, NUM, CIDADE, ESTADO, CEP, TELRES) "
                            "VALUES ('000100', 'C', 'ANA LIMA', 'F', '52998224725', 'RUA A', '10', 'RIO DE JANEIRO', 'RJ', "
                            "'20000-000', '2345-6789'), ('000200', 'C', 'SEM DOCUMENTO', 'F', '', 'RUA B', '1', 'RIO', 'RJ', "
                            "'20000-000', '')"));
        hoje_ = core::agoraServidor().date();
        // Three orders with 1, 2 and 2 instalments in the period; the first also one
        // overdue after it and one not yet due; an order of a customer without CGC.
        for (const auto& [nped, parcelas] : {std::pair{100, 1}, std::pair{101, 2}, std::pair{102, 2}})
            for (int i = 1; i <= parcelas; ++i)
                periodo_.push_back(parcela("000100", nped, i, -50 + i));
        depois_ = parcela("000100", 100, 2, -10);
        futura_ = parcela("000100", 100, 3, 10);
        parcela("000200", 103, 1, -45);
    }
    qint64 parcela(const char* cliente, int nped, int compl_, int dias)
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLPGTO, DTPGTO, DT_DOCTO) "
                            "VALUES ('C', ?, '001', ?, ?, 'BR', 'N', 'C', 25, ?, ?)"),
             {u8(cliente), nped, QString::number(compl_), hoje_.addDays(dias), hoje_.addDays(-90)});
        return scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
    }
    void filtra(TFrmRemCobr& f, const char* padrao)
    {
        f.show();
        drv::setText(f, QStringLiteral("EdtInicio"), hoje_.addDays(-60).toString(QStringLiteral("dd/MM/yyyy")));
        drv::setText(f, QStringLiteral("EdtFim"), hoje_.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        f.PadraoArq->setCurrentIndex(f.PadraoArq->findText(QLatin1String(padrao)));
        f.NomeArq->setText(arquivo());
    }
    int emCobranca() { return conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE COBRANCA=?"), {true}); }
    QString arquivo() const { return pasta_.filePath(QStringLiteral("COBR.TXT")); }
    QList<QByteArray> registros()
    {
        QFile f(arquivo());
        return f.open(QIODevice::ReadOnly) ? verificador::registros(f.readAll()) : QList<QByteArray>();
    }

    QDate hoje_;
    std::vector<qint64> periodo_;
    qint64 depois_ = 0, futura_ = 0;
};

// "GNN": the period's five instalments only, 13 records, the trailer 13, 3, 3, 5,
// zeros, 11; the phone of another form noticed; "Gravar" marks those five alone.
TEST_P(RemCobrTest, GnnArquivoETrailerEMarcas)
{
    ScopedUi ui;
    TFrmRemCobr f;
    filtra(f, "GNN");
    EXPECT_EQ(f.Total->text(), QStringLiteral("3"));
    EXPECT_EQ(f.QtdeAtr->text() + f.QtdeAtr2->text() + f.QtdeNvc->text() + f.Qtde->text(), QStringLiteral("5117"));
    EXPECT_EQ(f.Valor->text(), QStringLiteral("175,00"));
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(ui.lastText().contains(u8("tem telefone fora do padrão"))) << ui.lastText().toStdString();
    EXPECT_FALSE(QFile::exists(arquivo()));
    drv::click(f, QStringLiteral("BtnGravar"));
    EXPECT_EQ(f.modalResult(), ui::mrOk) << ui.lastText().toStdString();
    const QList<QByteArray> r = registros();
    ASSERT_EQ(r.size(), 13);
    EXPECT_EQ(verificador::campo(r.last(), 1, 55), QByteArray("9000000013000000003000000003000000005000000000000000011"));
    EXPECT_EQ(verificador::campo(r[1], 260, 279), QByteArray(20, '0')); // no phone, no birth date
    EXPECT_EQ(emCobranca(), 5);
    for (const qint64 nreg : periodo_)
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG=? AND COBRANCA=?"), {nreg, true}), 1);
}

// "SENARC": every open instalment from the period's start, the trailer counting them all.
TEST_P(RemCobrTest, SenarcTodasAsAbertasDesdeOInicio)
{
    exec(QStringLiteral("UPDATE CLIFORN SET TELRES='(21) 2345-6789' WHERE CODIGO='000100'"));
    ScopedUi ui;
    TFrmRemCobr f;
    filtra(f, "SENARC");
    drv::click(f, QStringLiteral("BtnOK"));
    drv::click(f, QStringLiteral("BtnGravar"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    const QList<QByteArray> r = registros();
    ASSERT_EQ(r.size(), 15);
    EXPECT_EQ(verificador::campo(r.last(), 29, 55), QByteArray("000000007000000000000000013"));
    EXPECT_EQ(verificador::campo(r[1], 260, 271), QByteArray("002123456789"));
    EXPECT_EQ(emCobranca(), 7);
}

// Leaving after "Boletos" without "Gravar": no file and nothing marked.
TEST_P(RemCobrTest, SairSemGravar)
{
    ScopedUi ui;
    TFrmRemCobr f;
    filtra(f, "GNN");
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(ui.lastText(), u8("O arquivo gerado não foi gravado.\rSair sem gravar?"));
    EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(emCobranca(), 0);
}

// An order listed under two customers counts its later instalments once, even where
// the orders are read in blocks and its two rows fall in different blocks.
TEST_P(RemCobrTest, PedidoDeDoisClientesContadoUmaVezEntreBlocos)
{
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, FJ, CGC, CIDADE, ESTADO) "
                        "VALUES ('000300', 'C', 'BRUNO', 'F', '11144477735', 'RIO', 'RJ')"));
    // After the fixture's orders 100, 101 and 102, orders 1000..1295 put order 1296's
    // two rows at the three hundredth and three hundred and first places of the list.
    for (int nped = 1000; nped < 1296; ++nped)
        parcela("000100", nped, 1, -40);
    parcela("000100", 1296, 1, -40);
    parcela("000300", 1296, 2, -40);
    parcela("000300", 1296, 3, -10);
    const nvx::receivables::FiltroCobranca f = nvx::receivables::FiltraCobranca(
        conn(), hoje_.addDays(-60), hoje_.addDays(-30), 0, hoje_.addDays(-2));
    ASSERT_EQ(f.pedidos.size(), 301u);
    EXPECT_EQ(f.pedidos[299].nped, QStringLiteral("1296"));
    EXPECT_EQ(f.pedidos[300].nped, QStringLiteral("1296"));
    EXPECT_EQ(f.qtAtr2, 2); // order 100's and order 1296's, each once
    EXPECT_EQ(f.qtNvc, 1);
}

} // namespace

NVX_INSTANTIATE_DB_TEST(RemCobrTest);
