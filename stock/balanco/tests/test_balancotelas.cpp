// The stock-take hub, its setup and the count entry, driven through their components.
#include "core/forms/gruporadio.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/testing/scriptedui.h"
#include "stock/balanco/estadobalanco.h"
#include "stock/balanco/tests/balancotest.h"
#include "stock/balanco/tfrmbal.h"
#include "stock/balanco/tfrmbalsetup.h"
#include "stock/balanco/tfrmctg.h"
#include "stock/balanco/tfrmdifbal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using nvx::core::principal;
using nvx::stock::AcaoBalanco;

namespace {

class BalancoTelasTest : public nvx::testing::BalancoBase {
protected:
    void SetUp() override
    {
        BalancoBase::SetUp();
        exec("insert into cliforn (codigo, tipo, nome, shortn) values ('ED1', 'F', 'EDITORA UM', 'UM')");
        exec("insert into secao (codigo, nome) values ('S1', 'LITERATURA'), ('S2', 'DIREITO')");
        exec("update livros set author = 'AUTOR' || nbook, title = 'TITULO' || nbook, edition = '2', "
             "isbn1 = '97885' || nbook, ano = '2020', ativo = ?",
             {true});
        exec("update livros set cst = 'S2' where nbook = ?", {cod(4)});
    }
    // The current sheet's count of the product: the column of the place and sheet.
    QVariant contagem(int p, const char* coluna)
    {
        return scalar(QStringLiteral("select %1 from ctg where nbook = ? and filial = ?").arg(QString::fromLatin1(coluna)),
                      {cod(p), f_});
    }
    void tipo(int t, const char* grupo) { exec("update empresa set tp_bal = ?, gr_bal = ? where filial = ?", {t, grupo, f_}); }
    nvx::testing::ScopedUi ui_;
};

// Scanned code and Enter, then the quantity and Enter.
void bipa(nvx::stock::TFrmCtg& f, const QString& codigo, const QString& qtde)
{
    f.EdtCod->setText(codigo);
    Q_EMIT f.EdtCod->returnPressed();
    f.EdtQtde->setText(qtde);
    Q_EMIT f.EdtQtde->returnPressed();
}

TEST_P(BalancoTelasTest, CountsAddUpInTheColumnOfThePlaceAndSheet)
{
    {
        nvx::stock::TFrmCtg f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Contagem de Estoque"));
        bipa(f, cod(1), QStringLiteral("5"));
        // First entry: one row, the other three counts 0.
        EXPECT_EQ(conta("select count(*) from ctg"), 1);
        EXPECT_EQ(conta("select lj * 1000 + lj2 * 100 + dep * 10 + dep2 from ctg"), 5000);
        EXPECT_EQ(f.Anterior->text(), QStringLiteral("5 AUTOR%1/TITULO%1").arg(cod(1)));
        EXPECT_TRUE(f.EdtCod->text().isEmpty() && f.EdtTit->text().isEmpty());
        EXPECT_EQ(f.EdtQtde->text(), QStringLiteral("1"));

        // Searching it again shows what it has; −2 takes two back.
        f.EdtCod->setText(cod(1));
        f.BtnPesq->click();
        EXPECT_TRUE(f.Contado->isVisibleTo(&f));
        EXPECT_EQ(f.Contado->text(), QStringLiteral("5"));
        EXPECT_EQ(f.LblIsbn->text(), QStringLiteral("97885") + cod(1));
        EXPECT_EQ(f.NomeEditora->text(), QStringLiteral("EDITORA UM"));
        f.EdtQtde->setText(QStringLiteral("-2"));
        f.BtnOK->click();
        EXPECT_EQ(contagem(1, "lj").toInt(), 3);
        EXPECT_FALSE(f.Contado->isVisibleTo(&f));

        // 9999 is taken, 10000 refused in the field with nothing written.
        bipa(f, cod(2), QStringLiteral("9999"));
        EXPECT_EQ(contagem(2, "lj").toInt(), 9999);
        bipa(f, cod(2), QStringLiteral("10000"));
        EXPECT_EQ(ui_.texts(), QStringList{QStringLiteral("Qtde acima de 10 mil. Verifique.")});
        EXPECT_EQ(contagem(2, "lj").toInt(), 9999);
        EXPECT_EQ(f.EdtCod->text(), cod(2)); // still on the product
        EXPECT_EQ(f.vQtde, 5 - 2 + 9999);
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("10.002"));
        // A fraction cannot be typed: the field takes whole numbers only.
        int pos = 0;
        QString meio = QStringLiteral("1,5");
        EXPECT_NE(f.EdtQtde->validator()->validate(meio, pos), QValidator::Acceptable);
    }
    // Sheet 2, the deposit: DEP2, and nothing else moves.
    exec("update empresa set numctg = 2 where filial = ?", {f_});
    nvx::stock::TFrmCtg f;
    f.LblProcesso->setText(QStringLiteral("Contagem do Depósito"));
    bipa(f, cod(1), QStringLiteral("7"));
    EXPECT_EQ(conta("select lj * 1000 + lj2 * 100 + dep * 10 + dep2 from ctg where nbook = ?", {cod(1)}), 3007);
}

TEST_P(BalancoTelasTest, TheEntryRefusesOtherKindsAndAStaleCodeAndKeepsTheLocation)
{
    ui_.clearMessages();
    tipo(1, "S1");
    {
        nvx::stock::TFrmCtg f;
        estoque(4, 3); // in stock here, yet of another section
        bipa(f, cod(4), QStringLiteral("2"));
        tipo(2, "ED1");
        nvx::stock::TFrmCtg g;
        bipa(g, cod(5), QStringLiteral("2"));
        EXPECT_EQ(ui_.texts(),
                  (QStringList{QStringLiteral("Produto com seção diferente da que está sendo contada. Corrija o Cadastro para continuar."),
                               QStringLiteral("Selecione o produto"),
                               QStringLiteral("Produto com Fabricante/Editora diferente do que está sendo contado. Corrija o Cadastro para continuar."),
                               QStringLiteral("Selecione o produto")}));
        EXPECT_EQ(conta("select count(*) from ctg"), 0);
    }
    tipo(0, "");
    nvx::stock::TFrmCtg f;
    // A code scanned over the one searched is searched for first: nothing counted yet.
    f.EdtCod->setText(cod(1));
    f.BtnPesq->click();
    f.EdtCod->setText(cod(2));
    f.BtnOK->click();
    EXPECT_EQ(conta("select count(*) from ctg"), 0);
    EXPECT_EQ(f.EdtTit->text(), QStringLiteral("TITULO") + cod(2));
    // A location for a product without a stock row makes the row, quantities 0.
    f.EdtLocal->setText(QStringLiteral("A12"));
    f.BtnOK->click();
    EXPECT_EQ(scalar("select locest || ':' || disp || dp || reserva from estoque where nbook = ?", {cod(2)}).toString(),
              QStringLiteral("A12:000"));
    EXPECT_EQ(contagem(2, "lj").toInt(), 1);
    // A product with a stored location brings it and the warning.
    exec("update estoque set locest = 'B7' where nbook = ?", {cod(2)});
    f.EdtCod->setText(cod(2));
    f.BtnPesq->click();
    EXPECT_EQ(f.EdtLocal->text(), QStringLiteral("B7"));
    EXPECT_TRUE(f.LblAtencao->isVisibleTo(&f));
    f.BtnOK->click();
    EXPECT_EQ(conta("select count(*) from estoque where nbook = ?", {cod(2)}), 1);
}

TEST_P(BalancoTelasTest, TheHubSumsEveryStockRowOfTheKindAndTheCurrentSheet)
{
    exec("update empresa set ctg = ?, numctg = 2 where filial = ?", {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), f_});
    estoque(1, 1200, 3);
    estoque(2, 0, 8); // the deposit of a row whose shop is 0 counts
    estoque(4, -2, 0);
    estoque(5, 10, 1); // another publisher
    conta_(1, false, 1, 50); // sheet 1 is not current
    conta_(1, false, 2, 1000);
    conta_(2, true, 2, 6);
    conta_(5, false, 2, 4);
    principal().vUsuario = QStringLiteral("FULANO");
    nvx::stock::TFrmBal f;
    f.show();
    EXPECT_EQ(f.DataCtg->text(), QStringLiteral("Início: 01/03/2026   Contagem: 2"));
    EXPECT_EQ(f.LblTipoBal->text(), QStringLiteral("Tipo: Geral"));
    const auto paineis = [&f] {
        QStringList r;
        for (QLabel* l : {f.EstLj, f.CtLj, f.DifLj, f.EstDep, f.CtDep, f.DifDep, f.EstTotal, f.CtTotal, f.DifTotal})
            r << l->text();
        return r.join(QLatin1Char('|'));
    };
    EXPECT_EQ(paineis(), QStringLiteral("1.208  |1.004  |204  |12  |6  |6  |1.220  |1.010  |210  "));
    EXPECT_FALSE(f.BtnAj->isEnabled()); // administrators only

    tipo(2, "ED1");
    f.MostraCtg();
    EXPECT_EQ(f.LblTipoBal->text(), QStringLiteral("Fabr/Editora: ED1 - EDITORA UM"));
    EXPECT_EQ(f.EstLj->text(), QStringLiteral("1.198  "));
    EXPECT_EQ(f.EstDep->text(), QStringLiteral("11  "));
    tipo(1, "S2");
    f.MostraCtg();
    EXPECT_EQ(f.LblTipoBal->text(), QStringLiteral("Seção: S2 - DIREITO"));
    EXPECT_EQ(f.EstLj->text(), QStringLiteral("-2  "));

    // The counts entered on the entry screen show when it closes.
    tipo(0, "");
    f.MostraCtg();
    ui_.onModal([this](QDialog& d) {
        auto& c = dynamic_cast<nvx::stock::TFrmCtg&>(d);
        EXPECT_EQ(c.LblProcesso->text(), QStringLiteral("Contagem do Depósito"));
        bipa(c, cod(4), QStringLiteral("5"));
        return int(nvx::ui::mrCancel);
    });
    f.BtnDep->click();
    EXPECT_EQ(contagem(4, "dep2").toInt(), 5);
    EXPECT_EQ(f.CtDep->text(), QStringLiteral("11  "));
    EXPECT_EQ(f.DifDep->text(), QStringLiteral("1  "));

    // The reports open with the hub's kind label.
    QString rotulo;
    ui_.onModal([&rotulo](QDialog& d) {
        rotulo = dynamic_cast<nvx::stock::TFrmDifBal&>(d).LblTipoBal->text();
        return int(nvx::ui::mrCancel);
    });
    f.BtnImp->click();
    EXPECT_EQ(rotulo, QStringLiteral("Tipo: Geral"));
}

// One setup run from the hub: the action chosen (and the kind for a new stock-take),
// OK, then the answer to its confirmation when it asks one.
struct CasoSetup {
    const char* nome;
    int acao;
    const char* pergunta; // null: none
    nvx::ui::Button resposta;
    const char* contagens; // lj lj2 dep dep2 of product 1 afterwards, "" when the row is gone
    int folha;
};

TEST_P(BalancoTelasTest, TheSetupSwitchesClearsOrRestartsInOneStepOnlyWhenConfirmed)
{
    const CasoSetup casos[] = {
        {"sheet 2", 1, nullptr, nvx::ui::NoButton, "1234", 2},
        {"clear 1", 2, "Você vai zerar a contagem 1. Confirma?", nvx::ui::Yes, "0204", 1},
        {"clear 2 refused", 3, "Você vai zerar a contagem 2. Confirma?", nvx::ui::No, "1234", 1},
        {"clear 2", 3, "Você vai zerar a contagem 2. Confirma?", nvx::ui::Yes, "1030", 2},
        {"new", 4, "Você vai zerar as contagens\re iniciar um novo balanço. Confirma?", nvx::ui::Yes, "", 1},
    };
    for (const CasoSetup& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from ctg");
        exec("update empresa set numctg = 1, ctg = null where filial = ?", {f_});
        exec("insert into ctg (nbook, filial, lj, lj2, dep, dep2) values (?, ?, 1, 2, 3, 4)", {cod(1), f_});
        exec("insert into ctg (nbook, filial, lj, lj2, dep, dep2) values (?, '999', 1, 2, 3, 4)", {cod(1)});
        nvx::stock::TFrmBal f;
        f.MostraCtg();
        ui_.clearMessages();
        ui_.onModal([&c](QDialog& d) {
            auto& s = dynamic_cast<nvx::stock::TFrmBalSetup&>(d);
            s.ACAO->botao(c.acao)->click();
            s.BtnOK->click();
            return -1;
        });
        if (c.pergunta)
            ui_.answer(c.resposta);
        f.BtnSetup->click();
        if (c.pergunta) {
            // After the dialog's run, the one question.
            EXPECT_EQ(ui_.texts(), QStringList{QString::fromUtf8(c.pergunta)});
            EXPECT_EQ(ui_.messages().back().caption, QStringLiteral("Atenção"));
            EXPECT_EQ(ui_.messages().back().icon, nvx::ui::Icon::Warning);
        }
        EXPECT_EQ(scalar("select lj || '' || lj2 || dep || dep2 from ctg where nbook = ? and filial = ?", {cod(1), f_})
                      .toString(),
                  QString::fromLatin1(c.contagens));
        EXPECT_EQ(conta("select numctg from empresa where filial = ?", {f_}), c.folha);
        EXPECT_EQ(conta("select count(*) from ctg where filial = '999'"), 1); // another branch's counts stay
        EXPECT_EQ(f.DataCtg->text().endsWith(QStringLiteral("Contagem: %1").arg(c.folha)), true);
    }
    EXPECT_EQ(scalar("select ctg from empresa where filial = ?", {f_}).toDateTime().date(),
              nvx::core::TDataHoraServidor(conn()).pegaData());
}

TEST_P(BalancoTelasTest, ANewStockTakeTakesItsKindAndCodeWhichThenStayLocked)
{
    nvx::stock::TFrmBalSetup s(nvx::stock::LeEstadoBalanco(conn(), f_));
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Balanço - Setup"));
    EXPECT_FALSE(s.TipoBal->isEnabled());
    s.ACAO->botao(4)->click();
    ASSERT_TRUE(s.TipoBal->isEnabled());
    s.TipoBal->setCurrentIndex(1);
    EXPECT_EQ(s.LblGrupo->text(), QStringLiteral("Todas as seções"));
    s.BtnOK->click();
    EXPECT_EQ(s.modalResult(), nvx::ui::mrNone); // a section is needed first
    s.EdtSecao->setCurrentIndex(s.EdtSecao->findData(QStringLiteral("S2")));
    s.BtnOK->click();
    EXPECT_EQ(s.modalResult(), nvx::ui::mrOk);
    nvx::stock::AplicaSetupBalanco(conn(), f_, s.acao(), s.tipo(), s.grupo());
    EXPECT_EQ(scalar("select tp_bal || gr_bal from empresa where filial = ?", {f_}).toString(), QStringLiteral("1S2"));

    // A publisher: typing its code shows its name.
    nvx::stock::TFrmBalSetup e(nvx::stock::LeEstadoBalanco(conn(), f_));
    EXPECT_EQ(e.TipoBal->currentIndex(), 1);
    EXPECT_EQ(e.grupo(), QStringLiteral("S2"));
    e.ACAO->botao(4)->click();
    EXPECT_EQ(e.TipoBal->currentIndex(), 0); // back to general, code cleared
    e.TipoBal->setCurrentIndex(2);
    EXPECT_EQ(e.LblGrupo->text(), QStringLiteral("Todos os Fabricantes/Editoras"));
    exec("insert into cliforn (codigo, tipo, nome) values ('ED0001', 'F', 'SEIS LETRAS')");
    e.EdtEd->setText(QStringLiteral("ED0001"));
    EXPECT_EQ(e.LblNomeTipo->text(), QStringLiteral("SEIS LETRAS"));
    e.EdtEd->setText(QStringLiteral("ED0009"));
    EXPECT_TRUE(e.LblNomeTipo->text().isEmpty());
    // The other actions keep the stored kind, locked.
    e.ACAO->botao(0)->click();
    EXPECT_EQ(e.TipoBal->currentIndex(), 1);
    EXPECT_FALSE(e.EdtSecao->isEnabled());
}

NVX_INSTANTIATE_DB_TEST(BalancoTelasTest);

} // namespace
