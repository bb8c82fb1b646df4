// The store-credit instalment remittance screen driven offscreen on both engines:
// the filter's groups and arrears classes, marking, two presses into one file, the
// file and its stamps written as one step by "Gravar", leaving without it, a bank
// without routine, and another workstation's change failing the step.
#include "boleto/legacy/tests/verificadorlayout.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/arquivoremessa.h"
#include "receivables/remessaparcelascred.h"
#include "receivables/tests/pastaprograma.h"
#include "receivables/tfrmrembolcred.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::receivables::TFrmRemBolCred;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;
namespace ui = nvx::ui;

namespace {

class RemBolCredTest : public nvx::receivables::testes::TestePastaPrograma {
protected:
    void SetUp() override
    {
        TestePastaPrograma::SetUp();
        empresaNorte();
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CONVENIO, CARTEIRA, VARIACAO, "
                            "DIASPROT, JUROS) VALUES ('001', '001', 'BANCO DO BRASIL', '1234', '123456', '1234567', '17', "
                            "'19', 10, 0.033), ('341-175', '001', 'ITAU', '1234', '12345', '', '175', '', 0, 0)"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, ENDERECO, NUM, CIDADE, ESTADO, "
                            "CEP) VALUES ('000100', 'C', 'ANA LIMA', 'ANA LIMA', 'F', '52998224725', 'RUA A', '10', "
                            "'RIO DE JANEIRO', 'RJ', '20000000')"));
        hoje_ = core::agoraServidor().date();
        // Order 10: instalment "1"; order 11: no instalment number; order 12: the
        // first paid, the second overdue alone; order 13: the second and third
        // overdue; then one in collection, one with a document number and one paid.
        em10_ = parcela(10, "1", 100, 5);
        em11_ = parcela(11, "", 50, 6);
        parcela(12, "1", 30, -60, "BAIXA='S', DTBAIXA=DTPGTO");
        at1_ = parcela(12, "2", 30, -5);
        parcela(13, "2", 20, -45);
        at2_ = parcela(13, "3", 20, -10);
        parcela(14, "1", 70, 5, "COBRANCA=?", {true});
        parcela(15, "1", 70, 5, "NDOCTO='0000001501'");
        parcela(16, "1", 70, 5, "BAIXA='S'");
    }
    qint64 parcela(int nped, const char* compl_, double valor, int dias, const char* extra = "",
                   const QVariantList& valores = {})
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLPGTO, DTPGTO, "
                            "DTVENCTO) VALUES ('C', '000100', '001', ?, ?, 'BR', 'N', 'C', ?, ?, ?)"),
             {nped, u8(compl_), valor, hoje_.addDays(dias), hoje_.addDays(dias)});
        const qint64 nreg = scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
        if (*extra)
            exec(QStringLiteral("UPDATE MOVFIN SET %1 WHERE NREG=?").arg(u8(extra)), QVariantList(valores) << nreg);
        return nreg;
    }
    void filtra(TFrmRemBolCred& f)
    {
        f.show();
        drv::setText(f, QStringLiteral("DtInicio"), hoje_.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
        drv::setText(f, QStringLiteral("DtLimite"), hoje_.addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
        drv::click(f, QStringLiteral("BtnFiltrar"));
    }
    static void banco(TFrmRemBolCred& f, const QString& codigo)
    {
        f.DBSetBol->setCurrentIndex(f.DBSetBol->findText(codigo));
    }
    // A click on column `coluna` of the group of instalment `parc`.
    static void clica(TFrmRemBolCred& f, int parc, int coluna)
    {
        ASSERT_TRUE(f.AxRemBol.locate(QStringLiteral("PARC"), parc));
        f.GrdCellClick(coluna);
    }
    // "PARC:QTDIA/QTATR1/QTATR2:marks" of every group.
    static QStringList grupos(TFrmRemBolCred& f)
    {
        QStringList l;
        for (f.AxRemBol.first(); !f.AxRemBol.eof(); f.AxRemBol.next()) {
            QString s = f.AxRemBol[QStringLiteral("PARC")].asString() + QLatin1Char(':');
            for (const char* c : {"QTDIA", "QTATR1", "QTATR2"})
                s += f.AxRemBol[QLatin1String(c)].asString() + QLatin1Char('/');
            for (const char* c : {"IMPDIA", "IMPATR1", "IMPATR2"})
                s += f.AxRemBol[QLatin1String(c)].asString().trimmed().isEmpty() ? QStringLiteral("-")
                                                                                 : f.AxRemBol[QLatin1String(c)].asString();
            l << s;
        }
        f.AxRemBol.first();
        return l;
    }
    QString movfin() { return linhas(QStringLiteral("select nreg, imp, ndocto, banco, conta, baixa from movfin order by nreg")); }
    QString arquivo() const { return pasta_.filePath(QStringLiteral("REMESSA.TXT")); }

    QDate hoje_;
    qint64 em10_ = 0, em11_ = 0, at1_ = 0, at2_ = 0;
};

// The groups of the filter: instalments "1" and without number in day whatever their
// order's arrears, a second instalment overdue alone in "Atraso 1 Parc", two overdue
// in "Atraso >1 Parc"; in collection, with document number or paid left out.
TEST_P(RemBolCredTest, FiltroAgrupaPorParcelaEAtraso)
{
    ScopedUi ui;
    TFrmRemBolCred f;
    EXPECT_FALSE(f.BtnOK->isEnabled());
    const QString antes = movfin();
    filtra(f);
    EXPECT_EQ(grupos(f), (QStringList{"1:2/0/0/---", "2:0/1/0/---", "3:0/0/1/---"}));
    EXPECT_EQ(f.Total->text(), QStringLiteral("4"));
    EXPECT_TRUE(f.BtnOK->isEnabled());
    EXPECT_FALSE(f.BtnFiltrar->isEnabled());
    EXPECT_EQ(movfin(), antes);
    // A group of no instalment is not marked; marking and unmarking move the totals.
    clica(f, 1, 5);
    EXPECT_EQ(f.Qtde->text(), QStringLiteral("0"));
    clica(f, 1, 2);
    EXPECT_EQ(f.Qtde->text() + QLatin1Char(' ') + f.Valor->text(), QStringLiteral("2 150,00"));
    clica(f, 1, 3);
    EXPECT_EQ(f.Qtde->text(), QStringLiteral("0"));
    clica(f, 1, 0);
    EXPECT_TRUE(ui.texts().isEmpty());
}

// Two presses with different marks into one file: one header, the sequences going
// on, the totals summed, a sent group frozen; "Gravar" writes the file and stamps.
TEST_P(RemBolCredTest, DuasPressoesUmArquivoEGravar)
{
    ScopedUi ui;
    TFrmRemBolCred f;
    filtra(f);
    banco(f, QStringLiteral("001"));
    EXPECT_EQ(f.Carteira->text() + f.Variacao->text() + f.Conta->text(), QStringLiteral("1719Conta: 123456"));
    f.NomeArq->setText(arquivo());
    clica(f, 1, 1);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    EXPECT_FALSE(QFile::exists(arquivo()));
    clica(f, 1, 1); // sent: frozen
    EXPECT_EQ(f.Qtde->text(), QStringLiteral("0"));
    clica(f, 2, 6);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(grupos(f), (QStringList{"1:2/0/0/E--", "2:0/1/0/-E-", "3:0/0/1/---"}));
    EXPECT_EQ(f.QtdeArqBol->text() + QLatin1Char(' ') + f.ValorArqBol->text(), QStringLiteral("3 180,00"));
    EXPECT_FALSE(f.DBSetBol->isEnabled());
    drv::click(f, QStringLiteral("BtnGravar"));
    EXPECT_EQ(f.modalResult(), ui::mrOk) << ui.lastText().toStdString();
    QFile feito(arquivo());
    ASSERT_TRUE(feito.open(QIODevice::ReadOnly));
    const QByteArray bytes = feito.readAll();
    EXPECT_EQ(verificador::problemas(bytes, "001", 3), QStringList());
    const QList<QByteArray> r = verificador::registros(bytes);
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(verificador::campo(r[1], 111, 120) + verificador::campo(r[2], 111, 120) + verificador::campo(r[3], 111, 120),
              QByteArray("000000100100000011010000001202"));
    EXPECT_EQ(naPasta(), QStringList{QStringLiteral("REMESSA.TXT")});
    const auto stamp = [&](qint64 nreg) {
        return scalar(QStringLiteral("SELECT IMP || ':' || COALESCE(NDOCTO,'') || ':' || COALESCE(BANCO,'') || ':' || "
                                     "COALESCE(CONTA,'') FROM MOVFIN WHERE NREG=?"),
                      {nreg})
            .toString();
    };
    EXPECT_EQ(stamp(em10_), QStringLiteral("0:0000001001:001:123456"));
    EXPECT_EQ(stamp(em11_), QStringLiteral("0:0000001101:001:123456"));
    EXPECT_EQ(stamp(at1_), QStringLiteral("1:0000001202:001:123456"));
    EXPECT_EQ(stamp(at2_), QStringLiteral("2:::"));
}

// Leaving after "Boletos" without "Gravar": the question, No keeping the screen,
// Yes leaving no file and the receivables as they were.
TEST_P(RemBolCredTest, SairSemGravarNaoDeixaArquivoNemMarca)
{
    const QString antes = movfin();
    ScopedUi ui;
    TFrmRemBolCred f;
    filtra(f);
    banco(f, QStringLiteral("001"));
    f.NomeArq->setText(arquivo());
    clica(f, 1, 1);
    drv::click(f, QStringLiteral("BtnOK"));
    ui.answer(ui::No);
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(ui.lastText(), u8("O arquivo gerado não foi gravado.\rSair sem gravar?"));
    EXPECT_TRUE(f.isVisible());
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(naPasta(), QStringList());
    EXPECT_EQ(movfin(), antes);
}

// A bank without routine is refused; an instalment sent by another workstation
// meanwhile fails "Gravar" with no file and nothing stamped; a file of that name is
// replaced only after the question.
TEST_P(RemBolCredTest, RecusasEOutraEstacao)
{
    ScopedUi ui;
    {
        TFrmRemBolCred f;
        filtra(f);
        banco(f, QStringLiteral("341-175"));
        f.NomeArq->setText(arquivo());
        clica(f, 1, 1);
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.lastText(), u8("Não existe rotina de remessa de boletos para este banco.\rEntre em contato com o suporte."));
        EXPECT_FALSE(f.BtnGravar->isEnabled());
    }
    QFile velho(arquivo());
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("anterior");
    velho.close();
    const QString antes = movfin();
    TFrmRemBolCred f;
    filtra(f);
    banco(f, QStringLiteral("001"));
    f.NomeArq->setText(arquivo());
    clica(f, 1, 1);
    ui.answer(ui::No);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), u8("O arquivo %1 já existe. Substituir?").arg(arquivo()));
    EXPECT_FALSE(f.BtnGravar->isEnabled());
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(f.BtnGravar->isEnabled()) << ui.texts().join('|').toStdString();
    exec(QStringLiteral("UPDATE MOVFIN SET NDOCTO='OUTRA' WHERE NREG=?"), {em11_});
    const QString mudado = movfin();
    drv::click(f, QStringLiteral("BtnGravar"));
    EXPECT_EQ(ui.lastText(), u8("Uma das parcelas foi alterada em outra estação. Filtre novamente."));
    EXPECT_EQ(movfin(), mudado);
    EXPECT_NE(movfin(), antes);
    QFile ficou(arquivo());
    ASSERT_TRUE(ficou.open(QIODevice::ReadOnly));
    EXPECT_EQ(ficou.readAll(), QByteArray("anterior"));
    EXPECT_EQ(naPasta(), QStringList{QStringLiteral("REMESSA.TXT")});
}

// Two desks sending overlapping instalments at once: each instalment goes into one
// file only, and the desk that loses writes no file.
TEST_P(RemBolCredTest, DuasEstacoesCadaParcelaNumArquivo)
{
    if (!isPostgres())
        GTEST_SKIP() << "estações simultâneas no servidor compartilhado";
    std::vector<nvx::receivables::ParcelaCred> parcelas =
        nvx::receivables::FiltraParcelasCred(conn(), hoje_.addDays(-30), hoje_.addDays(30), 0, hoje_);
    ASSERT_EQ(parcelas.size(), 4u);
    for (auto& p : parcelas) {
        p.escrita = true;
        p.ndocto = QStringLiteral("D") + QString::number(p.nreg);
    }
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int e) {
        nvx::receivables::ArquivoRemessa a(pasta_.filePath(QStringLiteral("EST%1.TXT").arg(e)));
        if (!a.cria())
            throw std::runtime_error("cria");
        nvx::receivables::GravaRemessaParcelasCred(c, a, "conteudo\r\n", parcelas, QStringLiteral("001"), QStringLiteral("123456"));
    });
    EXPECT_EQ(int(erros[0].empty()) + int(erros[1].empty()), 1) << erros[0] << " | " << erros[1];
    EXPECT_EQ(naPasta().size(), 1) << naPasta().join(' ').toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NDOCTO LIKE 'D%'")), 4);
}

} // namespace

NVX_INSTANTIATE_DB_TEST(RemBolCredTest);
