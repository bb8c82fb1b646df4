// The instalment plan of a renegotiation driven offscreen on both engines: opened by
// name with its inputs, the day count setting the due date only when edited, the
// refusals of OK, and the buffer left to the caller with nothing written.
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "invoicing/posterior/bufferparcelas.h"
#include "invoicing/posterior/registroposterior.h"
#include "invoicing/posterior/tfrmfatpos.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <gtest/gtest.h>

using nvx::Currency;
using nvx::invoicing::TFrmFatPos;
using nvx::receivables::EntradaFatPos;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Fixture for driving the instalment form without a visible window. SetUp seeds payment forms and
// opens an empty parcel buffer, dm_->AxRec. The helpers then fill the form's widgets and click its
// buttons by object name, and the tests read the outcome back from that shared buffer, the dialog
// result and the scripted messages. Each test must therefore start from an empty buffer, because
// rows left over would change the sum that OK compares with the total.
class FatPosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // BR and CH carry dc 'C' and DP carries 'D', so the list of forms offered can prove that
        // the debit one is filtered out.
        exec(QStringLiteral("insert into fpg (codigo, nome, dc, ctarec, ativo) values ('BR', 'Boleto', 'C', ?, ?),"
                            " ('CH', 'Cheque', 'C', ?, ?), ('DP', 'Duplicata', 'D', ?, ?)"),
             {true, true, true, true, true, true});
        // Reopened because the dataset was loaded before these rows were inserted; the form's
        // combo would otherwise not list them.
        dm_->FPG.close();
        dm_->FPG.open();
        nvx::invoicing::AbreParcelasVazias();
    }
    void TearDown() override
    {
        // The buffer and the registered screens are released before the base class tears down what
        // they rest on.
        dm_->AxRec.close();
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
    }
    static EntradaFatPos entrada(const char* total)
    {
        // The total is parsed from the same Brazilian-format text that goes in the label, so
        // "100,00" gives an amount of one hundred and the label "Valor: 100,00".
        EntradaFatPos e;
        e.titulo = QStringLiteral("Acordo - Renegociação de parcelas");
        Currency::parse(QString::fromLatin1(total), &e.total);
        e.nped = 4100;
        e.rotuloValor = QStringLiteral("Valor: ") + QString::fromLatin1(total);
        return e;
    }
    static void inclui(TFrmFatPos& f, const char* fpg, const char* valor, QDate vencto = QDate(2026, 7, 10))
    {
        // An empty name matches no item, so findText gives -1 and the combo is left without a
        // selection. The "sem forma" case depends on this.
        f.DBFpg->setCurrentIndex(f.DBFpg->findText(QString::fromLatin1(fpg)));
        f.EdtVencto->setDate(vencto);
        drv::setText(f, QStringLiteral("EdtValor"), QString::fromLatin1(valor));
        drv::click(f, QStringLiteral("BtnIncluir"));
    }
    // Edits one cell of the grid as the user does, then moves to another column.
    static void editaCelula(TFrmFatPos& f, int linha, int coluna, const QVariant& valor, int proxima)
    {
        // Writing the cell is only half of an edit: the form reacts when the current column
        // changes, so the second setCurrentIndex is what triggers the due date calculation.
        QAbstractItemModel* m = f.Grid->model();
        f.Grid->selectionModel()->setCurrentIndex(m->index(linha, coluna), QItemSelectionModel::ClearAndSelect);
        m->setData(m->index(linha, coluna), valor);
        f.Grid->selectionModel()->setCurrentIndex(m->index(linha, proxima), QItemSelectionModel::ClearAndSelect);
    }
    QDate vencimento(int linha)
    {
        // Grid rows count from 0 and records from 1, so row 0 is record 1. The call moves the
        // buffer's cursor.
        dm_->AxRec.setRecNo(linha + 1);
        return dm_->AxRec[QStringLiteral("DTVENCTO")].asDate();
    }
};

TEST_P(FatPosTest, AbertoPeloNomeComSeusDadosDevolveAsParcelasSemGravar)
{
    // AbreFatPos finds the form by its registered name, so registration has to come first.
    nvx::invoicing::registraTelasPosterior();
    ScopedUi ui;
    // Counted beforehand and compared after OK, to show that accepting the plan adds no financial
    // movement.
    const int movfin = conta(QStringLiteral("select count(*) from movfin"));
    QString titulo, rotulo;
    bool diasVisiveis = true;
    QStringList formas;
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmFatPos&>(d);
        titulo = f.windowTitle();
        rotulo = f.LblValor->text();
        diasVisiveis = !f.Grid->isColumnHidden(1);
        for (int i = 0; i < f.DBFpg->count(); ++i)
            formas << f.DBFpg->itemText(i);
        inclui(f, "BR", "60,00");
        inclui(f, "CH", "40,00", QDate(2026, 8, 10));
        drv::click(f, QStringLiteral("BtnOK"));
        // The button click decides the outcome, not this value: the same -1 accompanies both the
        // accepted and the cancelled dialog.
        return -1;
    });
    EntradaFatPos e = entrada("100,00");
    e.mostraDias = false;
    EXPECT_TRUE(nvx::receivables::AbreFatPos(e, nullptr));
    EXPECT_EQ(titulo, QStringLiteral("Acordo - Renegociação de parcelas"));
    EXPECT_EQ(rotulo, QStringLiteral("Valor: 100,00"));
    EXPECT_FALSE(diasVisiveis);
    EXPECT_EQ(formas, (QStringList{QStringLiteral("BR"), QStringLiteral("CH")})) << "only credit forms are offered";
    ASSERT_EQ(dm_->AxRec.recordCount(), 2);
    dm_->AxRec.first();
    EXPECT_EQ(dm_->AxRec[QStringLiteral("NPED")].asInteger(), 4100);
    EXPECT_EQ(dm_->AxRec[QStringLiteral("TIPO")].asString().trimmed(), QStringLiteral("BR"));
    EXPECT_EQ(dm_->AxRec[QStringLiteral("VALOR")].asCurrency(), Currency::fromUnits(60));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin")), movfin);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axrec")), 0) << "the buffer stays in memory";

    // "&Sair" answers nothing.
    ui.onModal([](QDialog& d) {
        drv::click(static_cast<QWidget&>(d), QStringLiteral("BtnCancelar"));
        return -1;
    });
    EXPECT_FALSE(nvx::receivables::AbreFatPos(e, nullptr));
}

TEST_P(FatPosTest, VencimentoSegueOsDiasSoQuandoEditados)
{
    ScopedUi ui;
    TFrmFatPos f(entrada("100,00"));
    f.FormShow();
    inclui(f, "BR", "100,00", QDate(2026, 9, 1));
    // The expected date starts from the server's clock, as the form's does, so a workstation with
    // another date does not matter.
    const QDate hoje = nvx::core::agoraServidor().date();

    // A due date typed and another column left: the date stays.
    editaCelula(f, 0, 2, QDate(2026, 12, 24), 3);
    EXPECT_EQ(vencimento(0), QDate(2026, 12, 24));
    // Leaving the value column must not recalculate the date either.
    editaCelula(f, 0, 3, 100.0, 0);
    EXPECT_EQ(vencimento(0), QDate(2026, 12, 24));

    // The day count edited: server date plus the count on leaving its column.
    editaCelula(f, 0, 1, 30, 2);
    EXPECT_EQ(vencimento(0), hoje.addDays(30));
    auto* dias = static_cast<QStyledItemDelegate*>(f.Grid->itemDelegateForColumn(1));
    EXPECT_EQ(dias->displayText(f.Grid->model()->index(0, 1).data(), QLocale()), QStringLiteral("30")) << "shown as ##0";
}

TEST_P(FatPosTest, RecusasDoOK)
{
    // Each refused case breaks one rule only. The first two still add up to 100,00, so the sum
    // cannot be what refuses them; three times 33,33 gives 99,99, one cent short, while 33,33 +
    // 33,33 + 33,34 closes exactly.
    const struct {
        const char* caso;
        std::vector<std::pair<const char*, const char*>> parcelas; // form and value
        const char* total;
        const char* mensagem; // nullptr: accepted
    } casos[] = {
        {"sem forma", {{"BR", "50,00"}, {"", "50,00"}}, "100,00", "A Forma de Pagamento é obrigatória"},
        {"valor zero", {{"BR", "100,00"}, {"CH", "0"}}, "100,00", "Digite um valor maior que zero"},
        {"um centavo a menos", {{"BR", "33,33"}, {"BR", "33,33"}, {"BR", "33,33"}}, "100,00",
         "A soma dos valores difere do valor total"},
        {"nenhuma parcela", {}, "100,00", "A soma dos valores difere do valor total"},
        {"soma exata", {{"BR", "33,33"}, {"BR", "33,33"}, {"CH", "33,34"}}, "100,00", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Empties the buffer between cases; parcels from the previous one would enter the next
        // sum.
        nvx::invoicing::AbreParcelasVazias();
        ScopedUi ui;
        TFrmFatPos f(entrada(c.total));
        f.FormShow();
        for (const auto& [fpg, valor] : c.parcelas)
            inclui(f, fpg, valor);
        // Set before showModal, which does not return until the dialog ends.
        ui.onModal([&](QDialog& d) {
            drv::click(static_cast<QWidget&>(d), QStringLiteral("BtnOK"));
            return -1;
        });
        const int fim = f.showModal();
        if (c.mensagem) {
            // The expected texts hold accented letters in UTF-8, which fromLatin1 would garble.
            EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.mensagem));
            EXPECT_NE(fim, nvx::ui::mrOk);
        } else {
            EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
            EXPECT_EQ(fim, nvx::ui::mrOk);
        }
    }
}

TEST_P(FatPosTest, ExcluirPergunta)
{
    ScopedUi ui;
    TFrmFatPos f(entrada("100,00"));
    f.FormShow();
    inclui(f, "BR", "50,00");
    inclui(f, "CH", "50,00");
    // The reply is queued before the click, since the question is asked inside it. No keeps both
    // parcels; Yes removes just one, leaving 1 of 2.
    ui.answer(nvx::ui::No);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(dm_->AxRec.recordCount(), 2);
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(dm_->AxRec.recordCount(), 1);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Confirma a exclusão do registro?"));
}

// Parameterised tests run only once instantiated, here for each database engine.
NVX_INSTANTIATE_DB_TEST(FatPosTest);

} // namespace
