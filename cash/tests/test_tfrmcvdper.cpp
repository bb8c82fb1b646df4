/*
 * Checks sales per day, month and hour, both as reports built from the query results and through
 * the screen that chooses among them. The direct tests turn each report into text and compare its
 * lines in order, including totals that cancel out. The screen test scripts one dialog from bad
 * dates through an event restriction to a customer type. Its previews are saved to a PDF and read
 * at once, and their texts are compared after the screen has closed.
 */
#include "cash/filtrovendas/restricaoevento.h"
#include "cash/registrocaixa.h"
#include "cash/tests/previewteste.h"
#include "cash/vendasperiodo/tests/vendasperiodoteste.h"
#include "cash/tfrmcvdper.h"
#include "cash/tfrmrvdh.h"
#include "cash/tfrmrvdper.h"
#include "cash/vendasperiodo/vendasperiodo.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using namespace nvx::cash;
using nvx::cash::teste::exportaPreview;
using nvx::cash::teste::textoDoRelatorio;
using nvx::cash::teste::textoPdf;
namespace rt = nvx::report::testing;

// The sales of the data routines' tests; the first sale's customer of a type.
class TFrmCVdPerTest : public nvx::cash::teste::VendasPeriodoTeste {
protected:
    void SetUp() override
    {
        // The inherited sales must exist before the update at the end can attach a customer to
        // order 1. No other order is given a type here, so a search by type 01 should find that
        // one alone.
        VendasPeriodoTeste::SetUp();
        exec(QStringLiteral("insert into tipo_cliente (codigo, nome) values ('01', 'ESCOLA'), ('02', 'LIVRARIA')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, tipo_cli) values ('C1', 'C', 'ANA', '01')"));
        exec(QStringLiteral("update ctr set cliforn = 'C1' where nped = 1"));
    }
    QTemporaryDir dir_;
};

TEST_P(TFrmCVdPerTest, DiasEMesesEmPortugues)
{
    // A default-constructed QLocale copies the current default, kept here to be put back. The
    // default is shared by the whole process, so both reports are rendered under English before it
    // is restored, proving that month names and number formats do not follow it.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto dias = vendasPorDia(conn(), periodo());
    TFrmRVdPer rel(dias, false);
    rel.tit = QStringLiteral("Vendas por Período: 01/03/2024 a 01/04/2024");
    const QString t = textoDoRelatorio(rel.QR, dir_, "dia.pdf");
    // The same daily rows feed both reports; true leaves only the month lines and the total.
    TFrmRVdPer mes(dias, true);
    const QString m = textoDoRelatorio(mes.QR, dir_, "mes.pdf");
    QLocale::setDefault(antes);
    // March adds up its two days: returns 30 - 30 = 0 and sales 100 + 40 = 140. With April's 20
    // the period comes to 160.
    rt::expectInOrder(t, {QStringLiteral("Vendas por Período: 01/03/2024 a 01/04/2024"),
                          QStringLiteral("Data Devolução Valor Venda"), QStringLiteral("30/03/2024 30,00 100,00"),
                          QStringLiteral("31/03/2024 -30,00 40,00"), QStringLiteral("Março/2024 0,00 140,00"),
                          QStringLiteral("01/04/2024 0,00 20,00"), QStringLiteral("Abril/2024 0,00 20,00"),
                          QStringLiteral("Total do Período: 0,00 160,00")});
    rt::expectInOrder(m, {QStringLiteral("Março/2024 0,00 140,00"), QStringLiteral("Abril/2024 0,00 20,00"),
                          QStringLiteral("Total do Período: 0,00 160,00")});
    // Ordered matching would pass over extra lines, so the absence of the daily ones needs its own
    // check.
    EXPECT_FALSE(m.contains(QStringLiteral("30/03/2024"))) << m.toStdString();
}

TEST_P(TFrmCVdPerTest, HorasComParticipacao)
{
    // Shares are taken of the net total of 160: 110 / 160 = 68.75% and -30 / 160 = -18.75%. An
    // hour with more returns than sales keeps its negative share, and the four still add up to
    // 100.
    TFrmRVdH rel(vendasPorHora(conn(), periodo()));
    rel.tit = QStringLiteral("Vendas por Hora: 01/03/2024 a 01/04/2024");
    rt::expectInOrder(textoDoRelatorio(rel.QR, dir_, "hora.pdf"),
                      {QStringLiteral("Horário Valor Perc%"), QStringLiteral("09:00 - 09:59 110,00 68,75"),
                       QStringLiteral("10:00 - 10:59 -30,00 -18,75"), QStringLiteral("18:00 - 18:59 30,00 18,75"),
                       QStringLiteral("23:00 - 23:59 50,00 31,25"), QStringLiteral("Total: 160,00 100,00")});

    // Sales and returns cancelling out: shares of 0, no division by zero.
    exec(QStringLiteral("delete from ctr where nped <> 2"));
    // Order 2 is the only one left and is worth 30 in the 18:00 hour, so this -30 brings both the
    // hour and the total to zero.
    exec(QStringLiteral("insert into ctr (nped, op, filial, dtped, hora, vlped) values (9, '2', '001', ?, '18:30', -30)"),
         {QDateTime(QDate(2024, 3, 30), QTime(18, 30))});
    TFrmRVdH zero(vendasPorHora(conn(), periodo()));
    rt::expectInOrder(textoDoRelatorio(zero.QR, dir_, "hora-zero.pdf"), {QStringLiteral("18:00 - 18:59 0,00 0,00")});
}

// The screen from the main window's command, restricted to an event by its opener,
// with the customer type picked in its registry.
TEST_P(TFrmCVdPerTest, TelaDoComandoComEventoETipo)
{
    nvx::testing::ScopedUi ui;
    registraTelas();
    QString sqlCadastro;
    // Stands in for the registry screen: it notes the caption and query it was opened with and
    // hands back a chosen row. The note is kept by reference and compared once the screen has
    // closed.
    nvx::core::registraEscolha(QStringLiteral("TFrmCad"), [&sqlCadastro](const nvx::core::PresetTela& p, QWidget*) {
        sqlCadastro = p.valor(QString(), QStringLiteral("Caption")).toString() + QLatin1Char('|') +
                      p.valor(QString(), QStringLiteral("SQL")).toString();
        return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("01")}, {QStringLiteral("NOME"), QStringLiteral("ESCOLA")}};
    });
    const QString pdf = dir_.filePath(QStringLiteral("tela.pdf"));
    QString dia, hora, tipo;
    // The steps build on each other, since every search uses whatever the fields hold at that
    // moment.
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmCVdPer&>(d);
        EXPECT_EQ(f.EdtGrupo->currentText(), QStringLiteral("Dia"));
        EXPECT_EQ(f.EdtInicio->toolTip(), QStringLiteral("Digite/Selecione a data inicial"));
        f.EdtInicio->setText(QStringLiteral("xx"));
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Data inválida"));
        f.EdtInicio->setText(QStringLiteral("01/03/2024"));
        f.EdtFim->setText(QStringLiteral("31/03/2024"));
        f.BtnVis->click(); // the event sold on 1 April only
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem vendas neste período"));
        f.EdtFim->setText(QStringLiteral("30/04/2024"));
        // The preview opens inside the click, so its export has to be arranged beforehand. Later
        // searches overwrite the same PDF, which is why its text is read straight after each one.
        exportaPreview(ui, pdf);
        f.BtnVis->click();
        dia = textoPdf(pdf);
        // Index 2 groups by hour; the dates and the event stay as they were.
        f.EdtGrupo->setCurrentIndex(2);
        exportaPreview(ui, pdf);
        f.BtnVis->click();
        hora = textoPdf(pdf);

        // The type picked in its registry; the list offers it as well.
        f.LblProcesso->setText(QStringLiteral("Critérios de Pesquisa"));
        f.EdtGrupo->setCurrentIndex(0);
        // Starts from type 02 so that the registry's answer of 01 is a visible change. The handler
        // is called by hand after the index is set from code.
        f.DBTipoCLi->setCurrentIndex(f.DBTipoCLi->findData(QStringLiteral("02")));
        f.DBTipoCLiChange();
        EXPECT_EQ(f.LbTipoCli->text(), QStringLiteral("LIVRARIA"));
        f.BtnTipoCli->click();
        EXPECT_EQ(f.DBTipoCLi->currentData().toString(), QStringLiteral("01"));
        EXPECT_EQ(f.LbTipoCli->text(), QStringLiteral("ESCOLA"));
        exportaPreview(ui, pdf);
        f.BtnVis->click();
        tipo = textoPdf(pdf);
        // The first entry stands for no type and must empty the label as well.
        f.DBTipoCLi->setCurrentIndex(0);
        f.DBTipoCLiChange();
        EXPECT_TRUE(f.LbTipoCli->text().isEmpty());
        return -1;
    });
    nvx::core::PresetTela p{QStringLiteral("TFrmCVdPer"), {}};
    p.ajustes.push_back({QStringLiteral("LblProcesso"), QStringLiteral("Caption"),
                         RestricaoEvento::rotulo(QStringLiteral("EV1"), QStringLiteral("FEIRA"))});
    nvx::core::abreTela(p, QStringLiteral("MnuAVPerClick"));
    nvx::core::limpaTelas();

    // The type button must open the registry with this caption and this query.
    EXPECT_EQ(sqlCadastro, QStringLiteral("Cadastro de Tipos de Clientes|select * from tipo_cliente order by codigo"));
    // Only the event's sale of 20 remains, which makes its hour 20 / 20 = 100% of the total.
    rt::expectInOrder(dia, {QStringLiteral("Vendas por Período: EV1 FEIRA"), QStringLiteral("01/04/2024 0,00 20,00"),
                            QStringLiteral("Total do Período: 0,00 20,00")});
    EXPECT_FALSE(dia.contains(QStringLiteral("30/03/2024")));
    rt::expectInOrder(hora, {QStringLiteral("Vendas por Hora: EV1 FEIRA"), QStringLiteral("09:00 - 09:59 20,00 100,00"),
                             QStringLiteral("Total: 20,00 100,00")});
    // Only order 1 belongs to a customer of type 01, so its 100 is the whole total and the returns
    // of the other orders disappear.
    rt::expectInOrder(tipo, {QStringLiteral("Vendas por Período: 01/03/2024 a 30/04/2024 - Tipo: ESCOLA"),
                             QStringLiteral("30/03/2024 0,00 100,00"), QStringLiteral("Total do Período: 0,00 100,00")});
}

NVX_INSTANTIATE_DB_TEST(TFrmCVdPerTest);

} // namespace
