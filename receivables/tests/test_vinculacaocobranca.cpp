#include "core/forms/listamarcacao.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/report/tests/reporttesting.h"
#include "receivables/tfrmrcobrvinc.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/tfrmcobrvinculacao.h"
#include "receivables/vinculacaocobranca.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QDir>
#include <QTemporaryDir>
#include <QTableView>
#include <gtest/gtest.h>

using nvx::receivables::TFrmCobrVinculacao;
using nvx::receivables::VinculoCliente;
namespace drv = nvx::testing;

namespace {

// Five store-credit customers of the branch, each with an open boleto instalment due
// ten days ago, and agents A1 and A2 active, A3 not.
class VinculacaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO ATENDENTE (CODIGO, NOME, BONUS, ATIVO) VALUES ('A1', 'ALICE', 2, ?),"
                            " ('A2', 'BRUNO', 3, ?), ('A3', 'CAIO', 1, ?)"),
             {true, true, false});
        int n = 0;
        for (const char* nome : {"EDU", "ANA", "DANI", "BETO", "CARLA"}) {
            const QString codigo = QStringLiteral("C%1").arg(++n);
            exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME, FJ, ESTADO, CIDADE) VALUES ('C', ?, ?, 'F', 'SP',"
                                " 'SANTOS')"),
                 {codigo, QString::fromLatin1(nome)});
            parcela(codigo, 100.0 * n);
        }
    }
    void parcela(const QString& cliente, double valor, const char* vendedor = "V1")
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, FPG, BAIXA, DC, VLVENCTO, VLPGTO, DTPGTO, DTLCTO,"
                            " VENDEDOR) VALUES ('C', ?, '001', 'BR', 'N', 'C', ?, ?, ?, ?, ?)"),
             {cliente, valor, valor, QDate::currentDate().addDays(-10), QDate::currentDate().addDays(-40),
              QString::fromLatin1(vendedor)});
    }
    QString agente(const char* codigo)
    {
        return scalar(QStringLiteral("SELECT AT_COBRANCA FROM CLIFORN WHERE CODIGO=? AND TIPO='C'"),
                      {QString::fromLatin1(codigo)})
            .toString();
    }
    static QStringList coluna(TFrmCobrVinculacao& f, const char* campo)
    {
        QStringList r;
        nvx::db::DataSet& l = f.CRec->Lista;
        for (l.first(); !l.eof(); l.next())
            r << l[QString::fromLatin1(campo)].asString().trimmed();
        return r;
    }
    nvx::testing::ScopedUi ui_;
};

// Five marked customers spread over the two active agents in name order give 1, 2, 1,
// 2, 1, and saving writes them; spreading with no active agent is refused.
TEST_P(VinculacaoTest, SpreadingOverTheActiveAgents)
{
    {
        TFrmCobrVinculacao f;
        f.show();
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(coluna(f, "Nome"), (QStringList{"ANA", "BETO", "CARLA", "DANI", "EDU"}));
        drv::click(f, QStringLiteral("BtnDistribuir"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Marque os clientes que deseja vincular."));
        drv::click(f, QStringLiteral("BtnMTodos"));
        ui_.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnDistribuir"));
        EXPECT_EQ(coluna(f, "AT_COBRANCA"), (QStringList{"A1", "A2", "A1", "A2", "A1"}));
        EXPECT_TRUE(f.BtnGravar->isEnabled());
        ui_.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnGravar"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Gravar as alterações e sair?"));
        EXPECT_FALSE(f.BtnGravar->isEnabled());
    }
    // ANA C2, BETO C4, CARLA C5, DANI C3, EDU C1.
    EXPECT_EQ(agente("C2"), QStringLiteral("A1"));
    EXPECT_EQ(agente("C4"), QStringLiteral("A2"));
    EXPECT_EQ(agente("C5"), QStringLiteral("A1"));
    EXPECT_EQ(agente("C3"), QStringLiteral("A2"));
    EXPECT_EQ(agente("C1"), QStringLiteral("A1"));

    exec(QStringLiteral("UPDATE ATENDENTE SET ATIVO=?"), {false});
    exec(QStringLiteral("UPDATE CLIFORN SET AT_COBRANCA=NULL"));
    ui_.clearMessages();
    TFrmCobrVinculacao f;
    f.show();
    drv::click(f, QStringLiteral("BtnFiltrar"));
    drv::click(f, QStringLiteral("BtnMTodos"));
    drv::click(f, QStringLiteral("BtnDistribuir"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Não há atendentes ativos para distribuir os clientes."));
    EXPECT_FALSE(f.BtnGravar->isEnabled());
}

// Saving: a customer listed for two salespeople takes the agent of its last row; a row
// without agent writes nothing (a link is never removed); a customer whose agent
// another workstation changed since the reading is left alone and counted.
TEST_P(VinculacaoTest, SavingTheLinksAsRead)
{
    exec(QStringLiteral("UPDATE CLIFORN SET AT_COBRANCA='A3' WHERE CODIGO IN ('C2', 'C3')"));
    // C3 was read with A3; another workstation linked it to A2 meanwhile.
    exec(QStringLiteral("UPDATE CLIFORN SET AT_COBRANCA='A2' WHERE CODIGO='C3'"));
    const std::vector<VinculoCliente> linhas{
        {"C1", QString(), "A1"}, {"C1", QString(), "A2"}, {"C2", "A3", QString()}, {"C3", "A3", "A1"}, {"C4", "", "A1"}};
    EXPECT_EQ(nvx::receivables::GravaVinculos(conn(), linhas), 1);
    EXPECT_EQ(agente("C1"), QStringLiteral("A2"));
    EXPECT_EQ(agente("C2"), QStringLiteral("A3"));
    EXPECT_EQ(agente("C3"), QStringLiteral("A2"));
    EXPECT_EQ(agente("C4"), QStringLiteral("A1"));

    // From the screen: the customer of two salespeople is listed twice and the other
    // workstation's change is told.
    parcela(QStringLiteral("C5"), 50, "V2");
    TFrmCobrVinculacao f;
    f.show();
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Filtre os clientes antes de gerar o relatório."));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(coluna(f, "Codigo"), (QStringList{"C5", "C5"}));
    drv::click(f, QStringLiteral("BtnMTodos"));
    ui_.onModal([](QDialog& d) {
        drv::setText(d, QStringLiteral("DBVend"), QStringLiteral("A2"));
        return static_cast<int>(nvx::ui::mrOk);
    });
    drv::click(f, QStringLiteral("BtnVincular"));
    EXPECT_EQ(coluna(f, "AT_COBRANCA"), (QStringList{"A2", "A2"}));
    exec(QStringLiteral("UPDATE CLIFORN SET AT_COBRANCA='A1' WHERE CODIGO='C5'"));
    ui_.answer(nvx::ui::No);
    f.close();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Abandonar alterações efetuadas?"));
    ui_.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnGravar"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("1 registros foram alterados em outra estação e não foram gravados."));
    EXPECT_EQ(agente("C5"), QStringLiteral("A1"));
}

// Two desks linking the same customers at once on the shared server: each customer's
// link, as both read it, is replaced once; the desk that comes second counts it.
TEST_P(VinculacaoTest, TwoDesksLinkingTheSameCustomers)
{
    if (!isPostgres())
        GTEST_SKIP() << "estações simultâneas no servidor compartilhado";
    std::vector<int> alterados(2);
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int e) {
        std::vector<VinculoCliente> linhas;
        for (const char* codigo : {"C1", "C2", "C3", "C4", "C5"})
            linhas.push_back({QString::fromLatin1(codigo), QString(), e == 0 ? QStringLiteral("A1") : QStringLiteral("A2")});
        alterados[e] = nvx::receivables::GravaVinculos(c, linhas);
    });
    EXPECT_TRUE(erros[0].empty() && erros[1].empty()) << erros[0] << " | " << erros[1];
    EXPECT_EQ(alterados[0] + alterados[1], 5) << "each customer linked by one desk only";
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE AT_COBRANCA IN ('A1', 'A2')")), 5);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE AT_COBRANCA=?"),
                    {alterados[0] == 5 ? QStringLiteral("A2") : QStringLiteral("A1")}),
              5 - std::min(alterados[0], alterados[1]))
        << "the links written are those of the desk that counted fewer";
}

// "&Planilha": refused without a list; then the .xlsx read back: title, period, the
// headings in row 4, amounts as numbers, a code with leading zeros as text, and no
// temporary file left. A folder that cannot be written is told.
TEST_P(VinculacaoTest, SpreadsheetOfTheList)
{
    exec(QStringLiteral("UPDATE CLIFORN SET CODIGO='000123' WHERE CODIGO='C2'"));
    exec(QStringLiteral("UPDATE MOVFIN SET CLIFORN='000123' WHERE CLIFORN='C2'"));
    QTemporaryDir pasta;
    TFrmCobrVinculacao f;
    f.show();
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Não existem dados para gerar a planilha"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    const QString arquivo = pasta.filePath(QStringLiteral("vinculos"));
    ui_.answerFile(arquivo);
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Planilha gerada com sucesso."));
    QList<nvx::sheet::LinhaPlanilha> linhas;
    QString erro;
    ASSERT_TRUE(nvx::sheet::LeitorPlanilha::le(arquivo + QStringLiteral(".xlsx"), QString(), linhas, &erro))
        << erro.toStdString();
    ASSERT_GE(linhas.size(), 9);
    EXPECT_EQ(linhas[0].value(1).toString(), QStringLiteral("Vinculação de Clientes aos Atendentes"));
    EXPECT_TRUE(linhas[1].value(1).toString().startsWith(QStringLiteral("Período: ")));
    EXPECT_EQ(linhas[3].value(0).toString(), QStringLiteral("Código"));
    EXPECT_EQ(linhas[3].value(6).toString(), QStringLiteral("Valor"));
    // ANA, the first by name, is customer 000123 with 200,00.
    EXPECT_EQ(linhas[4].value(0), QVariant(QStringLiteral("000123")));
    EXPECT_EQ(linhas[4].value(6).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(linhas[4].value(6).toDouble(), 200.0);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("vinculos.xlsx")});

    ui_.answerFile(pasta.filePath(QStringLiteral("nao/existe/vinculos.xlsx")));
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Não foi possível gravar o arquivo."));
}

// The state list holds the 28 codes after none; leaving it on a state missing from
// the state table is refused, "EX" is not checked.
TEST_P(VinculacaoTest, StateChecks)
{
    exec(QStringLiteral("INSERT INTO TABICMS (CODIGO, ALIQ) VALUES ('SP', 18)"));
    exec(QStringLiteral("INSERT INTO MUNICIPIOS (CODMUN, CODUF, MUNICIPIO, UF) VALUES (1, 35, 'SANTOS', 'SP'),"
                        " (2, 33, 'NITEROI', 'RJ')"));
    TFrmCobrVinculacao f;
    f.show();
    EXPECT_EQ(f.DBESTADO->count(), 29);
    // A state without municipalities is refused at once and emptied; one with them
    // lists its cities.
    f.DBESTADO->setCurrentText(QStringLiteral("AC"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Digite um estado válido."));
    EXPECT_EQ(f.DBESTADO->currentText(), QString());
    f.DBESTADO->setCurrentText(QStringLiteral("SP"));
    EXPECT_EQ(f.DBCidade->count(), 2);
    EXPECT_EQ(f.DBCidade->itemText(1), QStringLiteral("SANTOS"));
    const auto sai = [&f](const char* uf) {
        f.DBESTADO->setCurrentText(QString::fromLatin1(uf));
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f.DBESTADO, &saida);
    };
    ui_.clearMessages();
    sai("EX");
    EXPECT_EQ(f.DBESTADO->currentText(), QStringLiteral("EX"));
    sai("SP");
    EXPECT_FALSE(ui_.texts().contains(QStringLiteral("Estado não cadastrado")));
    sai("RJ");
    EXPECT_TRUE(ui_.texts().contains(QStringLiteral("Estado não cadastrado")));
}

// "&Relatório": the list printed with its heading, period, lines, total and count.
TEST_P(VinculacaoTest, ReportOfTheList)
{
    TFrmCobrVinculacao f;
    f.show();
    drv::click(f, QStringLiteral("BtnFiltrar"));
    QString visto;
    ui_.onModal([&visto](QDialog& d) {
        visto = d.objectName();
        return static_cast<int>(nvx::ui::mrCancel);
    });
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_FALSE(visto.isEmpty());
    nvx::receivables::TFrmRCobrVinc r(f.CRec->Lista, f.windowTitle(), QStringLiteral("Período: 01/01/2026 a 31/03/2026"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("vinculos.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    namespace rt = nvx::report::testing;
    const QString texto = rt::simplified(rt::pdfPages(pdf).join(QString()));
    rt::expectInOrder(texto, {QStringLiteral("Vinculação de Clientes a Atendentes de Cobrança"),
                              QStringLiteral("Período: 01/01/2026 a 31/03/2026"), QStringLiteral("Código"),
                              QStringLiteral("Atendente"), QStringLiteral("C2"), QStringLiteral("ANA"),
                              QStringLiteral("200,00"), QStringLiteral("EDU"), QStringLiteral("Total do período"),
                              QStringLiteral("1.500,00"), QStringLiteral("Qtde: 5")});
}

} // namespace

NVX_INSTANTIATE_DB_TEST(VinculacaoTest);
