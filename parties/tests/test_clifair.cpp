// The fair-customer registry offscreen: generated and typed codes, the CPF kept as
// digits, the state, city and country, the dates, the search, the right to change
// customers, students written only with their customer (all or nothing), and
// deletion, also against another workstation. Both engines.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "core/forms/telas.h"
#include "parties/gravaclifair.h"
#include "parties/registropartes.h"
#include "parties/tfrmalunos.h"
#include "parties/tfrmclifair.h"
#include "platform/testing/screendriver.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/testing/scriptedui.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <functional>
#include <utility>

using namespace nvx;
using nvx::core::DM;
using nvx::parties::TFrmAlunos;
using nvx::parties::TFrmClifair;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Runs the fair-customer form and the student screens against seeded rows, comparing what the
// screen holds with what the tables hold after each step. The helpers do the typing: novo and
// aluno fill in a record, abre finds one and opens it, sai moves the focus so that the checks on
// leaving a field run. Test and form share the data module's datasets, so after writing to US or
// EMPRESA directly a test reopens the dataset. A new customer's students wait in memory and are
// written with the customer on confirm. The last test calls GravaClifair directly, without a form.
class ClifairTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first: the inserts and dm_ below depend on it.
        SistemaTest::SetUp();
        // ESC001, with TIPO_CLI 'I', acts as the school; AB0041 is the highest code with prefix
        // AB, from which the next one is counted.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, tipo_cli) values ('ESC001','C','ESCOLA SOL','I'),"
                            " ('AB0041','C','ANTIGO','V')"));
        exec(QStringLiteral("insert into series (nome, instituicao) values ('1A', 'ESC001'), ('2B', 'ESC001')"));
        // The tests count on this spread: two cities in SP, one in RJ and none in AC.
        exec(QStringLiteral("insert into municipios (codmun, uf, municipio) values (3548500, 'SP', 'SANTOS'),"
                            " (3509502, 'SP', 'CAMPINAS'), (3304557, 'RJ', 'RIO DE JANEIRO')"));
        // SP alone has a tax row, so RJ passes the city check but fails the tax check.
        exec(QStringLiteral("insert into tabicms (codigo, nome) values ('SP', 'SAO PAULO')"));
        direito(true);
    }
    // The logged-in user, with or without the right to change customers.
    void direito(bool edita)
    {
        exec(QStringLiteral("delete from us"));
        // The flag is a bound value rather than a literal, since the same statement has to run on
        // both engines.
        exec(QStringLiteral("insert into us (nome, editacli) values ('MARIA', ?)"), {edita});
        // US is reopened so that the form reads the new row. A form built earlier may already have
        // set its buttons, so call this before building one.
        dm_->US.close();
        dm_->US.open();
    }
    // A new customer typed on the record page.
    static void novo(TFrmClifair& f, const QString& nome)
    {
        drv::click(f, QStringLiteral("BtnIncluir"));
        drv::setText(f, QStringLiteral("DBNome"), nome);
        // The state goes in before the city because the city list is filled from the state's
        // municipalities.
        drv::setText(f, QStringLiteral("DBEstado"), QStringLiteral("SP"));
        drv::setText(f, QStringLiteral("DBCidade"), QStringLiteral("SANTOS"));
    }
    // Name and code come back as one string, such as "CAMPINAS|3509502", so that a single
    // comparison catches a name stored with the wrong code. An unknown customer gives an empty
    // string.
    QString linhaCidade(const QString& nome)
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("select cidade, codmun from cliforn where nome=:n"));
        q.setParam(QStringLiteral("n"), nome);
        q.open();
        return q.eof() ? QString() : q["CIDADE"].asString().trimmed() + QLatin1Char('|') + q["CODMUN"].asString();
    }
    // The focus moved from `de` to `para` in the active screen, as a person tabbing.
    static void sai(TFrmClifair& f, QWidget* de, QWidget* para)
    {
        // Qt delivers focus changes within the active window, so the form is activated first. `de`
        // must then hold the focus before `para` takes it, or there would be no leaving to react
        // to.
        QApplication::setActiveWindow(&f);
        de->setFocus();
        para->setFocus();
    }
    static void abre(TFrmClifair& f, const QString& codigo, const char* botao)
    {
        // The search text is the customer's code; the filter brings up its row, and `botao`
        // decides whether the record opens for viewing or for change.
        drv::setText(f, QStringLiteral("EdtPesquisa"), codigo);
        drv::click(f, QStringLiteral("BtnFiltrar"));
        drv::click(f, QString::fromLatin1(botao));
    }
    static void aluno(TFrmClifair& f, const QString& nome, const QDate& nascimento = {})
    {
        // The school is a field of the customer's page, the first tab, and the students are on the
        // third. The school is set first because the student takes it from there, and its series
        // list must offer 2B.
        f.PgCliente->setCurrentIndex(0);
        drv::setText(f, QStringLiteral("DBInstituicao"), QStringLiteral("ESC001"));
        f.PgCliente->setCurrentIndex(2);
        f.IncluiAluno();
        drv::setText(f, QStringLiteral("EdtAluno"), nome);
        f.CbSerie->setCurrentText(QStringLiteral("2B"));
        // Without a valid date the field isn't touched, so the tests can check that an untouched
        // date is stored as NULL.
        if (nascimento.isValid())
            f.EdtDtNascAluno->setDate(nascimento);
        f.ConfirmaAluno();
    }
    // The caption the screen shows for `campo`.
    static QString rotulo(QWidget& f, QWidget* campo)
    {
        // A caption is found by its buddy link, so a label that merely stands beside the field
        // doesn't count; a field without one gives an empty string.
        for (QLabel* l : f.findChildren<QLabel*>())
            if (l->buddy() == campo)
                return l->text();
        return QString();
    }
    // Converting to QDate drops the time of day; a NULL gives an invalid date, which equals no
    // real one.
    QDate data(const char* sql, const QString& codigo) { return scalar(QString::fromLatin1(sql), {codigo}).toDate(); }
};

// A second workstation writes while a question is on screen.
class UiComOutraEstacao : public ScopedUi {
public:
    // Runs once, at the first message that offers more than OK; plain notices don't trigger it.
    std::function<void()> naPergunta;
    ui::Button message(const QString& caption, const QString& text, ui::Icon icon, int buttons,
                       ui::Button padrao) override
    {
        // The exchange empties the member before the function runs, so a second question can't
        // repeat the write.
        if (buttons != ui::Ok && naPergunta)
            std::exchange(naPergunta, {})();
        // The answer is returned after the other workstation's write, so the form goes on with
        // that row already stored.
        return ScopedUi::message(caption, text, icon, buttons, padrao);
    }
};

TEST_P(ClifairTest, CodigosGeradosEDigitados)
{
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    novo(f, QStringLiteral("PRIMEIRO"));
    // GERAR holds the place of the code until the save replaces it with a generated one.
    EXPECT_EQ(f.DBCodigo->text(), QStringLiteral("GERAR"));
    // The fields are laid out below the page's header, one under the other.
    const int yCodigo = f.DBCodigo->mapTo(f.TbsFicha, QPoint()).y();
    EXPECT_GE(yCodigo, 40);
    EXPECT_GT(f.DBNome->mapTo(f.TbsFicha, QPoint()).y(), yCodigo);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // ESC001 and AB0041 have letters and don't affect the numeric series, which starts at 100001.
    EXPECT_EQ(scalar(QStringLiteral("select codigo from cliforn where nome='PRIMEIRO'")).toString(), QStringLiteral("100001"));

    novo(f, QStringLiteral("SEGUNDO"));
    // Typing just a prefix asks for its next number: after AB0041 comes AB0042, shown at once,
    // before the save.
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("AB"));
    EXPECT_EQ(f.DBCodigo->text(), QStringLiteral("AB0042"));
    drv::setText(f, QStringLiteral("DBCGC"), QStringLiteral("123.456.789-09"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // The punctuation is taken off for storage, and put back when the row is opened for change.
    EXPECT_EQ(scalar(QStringLiteral("select cgc from cliforn where codigo='AB0042'")).toString(), QStringLiteral("12345678909"));
    ASSERT_TRUE(DM->Clientes.locate(QStringLiteral("CODIGO"), QStringLiteral("AB0042")));
    f.Alterar();
    EXPECT_EQ(f.DBCGC->text(), QStringLiteral("123.456.789-09"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(ClifairTest, CadastroCompletoECidadeDaListaDoEstado)
{
    exec(QStringLiteral("insert into empresa (filial, cadcfcompleto, estado, cidade, codmun) values ('001', ?, 'SP', 'SANTOS', 3548500)"),
         {true});
    // The form reads the company's settings from this dataset, so it is opened after the insert
    // and before the form is built.
    dm_->Empr.open();
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    // A new customer starts in the company's city, among its state's municipalities.
    drv::click(f, QStringLiteral("BtnIncluir"));
    // SANTOS and CAMPINAS belong to SP; RIO DE JANEIRO must not be listed.
    EXPECT_EQ(f.DBCidade->count(), 2);
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCidade")), QStringLiteral("SANTOS"));
    EXPECT_TRUE(f.DBNomeCidade->isHidden());
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("INCOMPLETO"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // The missing fields are gathered into one message, each followed by a space, so the expected
    // text ends in one too. The name is typed and the city came from the company, so neither is
    // listed.
    EXPECT_EQ(ui.lastText(), QStringLiteral("Campos obrigatórios não preenchidos: TELEFONE RAZÃO SOCIAL ENDEREÇO NÚMERO "
                                            "BAIRRO CEP CPF/CNPJ EMAIL "));
    // The rule is switched off while the refused record is still on screen. Reopening Empr is
    // enough for the same form to accept it.
    exec(QStringLiteral("update empresa set cadcfcompleto=?"), {false});
    dm_->Empr.close();
    dm_->Empr.open();
    drv::setText(f, QStringLiteral("DBCidade"), QStringLiteral("CAMPINAS"));
    // The municipality's code follows the city when the field is left, so it is checked here
    // before the save.
    sai(f, f.DBCidade, f.DBTelRes);
    EXPECT_EQ(dm_->Clientes["CODMUN"].asInteger(), 3509502);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(linhaCidade(QStringLiteral("INCOMPLETO")), QStringLiteral("CAMPINAS|3509502"));

    // Abroad the city is free text.
    novo(f, QStringLiteral("DE FORA"));
    // novo has already chosen SP and SANTOS; changing to EX must hide the list and let the typed
    // city replace that choice.
    drv::setText(f, QStringLiteral("DBEstado"), QStringLiteral("EX"));
    EXPECT_FALSE(f.DBNomeCidade->isHidden());
    EXPECT_TRUE(f.DBCidade->isHidden());
    drv::setText(f, QStringLiteral("DBNomeCidade"), QStringLiteral("LISBOA"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(scalar(QStringLiteral("select cidade from cliforn where nome='DE FORA'")).toString().trimmed(),
              QStringLiteral("LISBOA"));
}

TEST_P(ClifairTest, CidadeGuardadaSemCodigoAchadaPeloNome)
{
    // 'santos' differs from the table in case alone and must be found; 'SANTOZ' matches nothing.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, cidade) values ('100001','C','ACHA','SP','santos'),"
                        " ('100002','C','NAO ACHA','SP','SANTOZ')"));
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    // Viewing leaves the row as it is; changing takes the municipality's name and code.
    abre(f, QStringLiteral("100001"), "BtnVisualizar");
    EXPECT_TRUE(dm_->Clientes["CODMUN"].isNull());
    // In view mode this button just leaves the record page, and the next click opens the same row
    // for change.
    drv::click(f, QStringLiteral("BtnConfirmar"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    // The code is filled in on opening for change, before anything is typed, though it reaches the
    // table at the save.
    EXPECT_EQ(dm_->Clientes["CODMUN"].asInteger(), 3548500);
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCidade")), QStringLiteral("SANTOS"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(linhaCidade(QStringLiteral("ACHA")), QStringLiteral("SANTOS|3548500"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();

    abre(f, QStringLiteral("100002"), "BtnAlterar");
    // An unmatched name gives one message, on opening.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.lastText(), QStringLiteral("SANTOZ não foi encontrada na tabela de cidades. Selecione o registro correspondente"));
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(f.DBCidade->count(), 2);
    // The state's two cities stay on offer but none is preselected, so the user has to choose and
    // no wrong city is put in silently.
    EXPECT_EQ(f.DBCidade->currentIndex(), -1);
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(ClifairTest, EstadoSemCidadesOuForaDaTabelaDeICMS)
{
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    novo(f, QStringLiteral("ESTADOS"));
    EXPECT_EQ(f.DBCidade->toolTip(), QStringLiteral("Selecione a cidade desejada"));
    // A state without municipalities is refused and cleared.
    drv::setText(f, QStringLiteral("DBEstado"), QStringLiteral("AC"));
    // This refusal comes as soon as the state changes, without the focus having to leave the
    // field.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Digite um estado válido."));
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBEstado")), QString());
    // The dataset's field is checked as well as the control, since clearing the screen alone would
    // leave AC to be saved.
    EXPECT_EQ(dm_->Clientes["ESTADO"].asString().trimmed(), QString());
    // Cities but no tax row: leaving the state says so and keeps the focus there.
    drv::setText(f, QStringLiteral("DBEstado"), QStringLiteral("RJ"));
    // One city is enough for RJ to pass the first check; the missing tax row is noticed when the
    // field is left.
    EXPECT_EQ(f.DBCidade->count(), 1);
    sai(f, f.DBEstado, f.DBTelRes);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Estado não cadastrado"));
    EXPECT_EQ(QApplication::focusWidget(), f.DBEstado);
    ui.clearMessages();
    // SP has a tax row. EX has neither a tax row nor municipalities and is still accepted, because
    // it stands for a foreign address.
    for (const char* uf : {"SP", "EX"}) {
        drv::setText(f, QStringLiteral("DBEstado"), QString::fromLatin1(uf));
        sai(f, f.DBEstado, f.DBTelRes);
    }
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(ClifairTest, PaisPeloCadastroDePaises)
{
    exec(QStringLiteral("insert into paises (codigo, nome) values (1058, 'BRASIL'), (6076, 'PORTUGAL')"));
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    novo(f, QStringLiteral("VIAJANTE"));
    // The handler is registered before the click because the country dialog is modal and runs
    // inside it.
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Cadastro de Países"));
        auto& grade = drv::child<QTableView>(d, QStringLiteral("GrdManutencao"));
        // Rows count from zero, so row 1 is the second country, PORTUGAL.
        grade.setCurrentIndex(grade.model()->index(1, 0));
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnPais"));
    EXPECT_EQ(dm_->Clientes["PAIS"].asInteger(), 6076);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblPais")), QStringLiteral("PORTUGAL"));
    // Changing the number directly must update the name too: 1058 shows BRASIL, and 99, which has
    // no row, clears the label rather than keeping the last name.
    f.DbPais->setValue(1058);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblPais")), QStringLiteral("BRASIL"));
    f.DbPais->setValue(99);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblPais")), QString());
    // The valid country is set again so that the save stores 6076, which the reopened record then
    // has to show by name.
    f.DbPais->setValue(6076);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // The record page shows the stored country's name.
    abre(f, scalar(QStringLiteral("select codigo from cliforn where nome='VIAJANTE'")).toString(), "BtnVisualizar");
    EXPECT_EQ(drv::text(f, QStringLiteral("LblPais")), QStringLiteral("PORTUGAL"));
}

TEST_P(ClifairTest, SemDireitoDeAlterarClientesSoVisualiza)
{
    for (const bool edita : {true, false}) {
        SCOPED_TRACE(edita);
        // The right is changed before the form is built, so that the new form sees it.
        direito(edita);
        TFrmClifair f;
        f.show();
        EXPECT_EQ(!f.BtnAlterar->isHidden(), edita);
        EXPECT_EQ(!f.BtnExcluir->isHidden(), edita);
        EXPECT_FALSE(f.BtnVisualizar->isHidden());
        // With the change and delete buttons hidden, the view button moves left from 248 to 86.
        EXPECT_EQ(f.BtnVisualizar->x(), edita ? 248 : 86);
        f.close();
    }
}

TEST_P(ClifairTest, AlunosDeUmClienteNovoSoComEle)
{
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    novo(f, QStringLiteral("DESISTE"));
    aluno(f, QStringLiteral("JOAO"));
    // The student is in the dataset while the table is still empty. A row written now would be
    // left without a customer after Cancelar.
    EXPECT_EQ(DM->Alunos.recordCount(), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from alunos")), 0);
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from alunos")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where nome='DESISTE'")), 0);

    novo(f, QStringLiteral("FICA"));
    // Two students are added so that the save has to give them different NREG values under the
    // same customer code.
    aluno(f, QStringLiteral("MARIA"));
    aluno(f, QStringLiteral("PEDRO"));
    f.PgCliente->setCurrentIndex(0);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    const QString codigo = scalar(QStringLiteral("select codigo from cliforn where nome='FICA'")).toString();
    // The students were typed while the customer's code was still to be generated, so the save
    // must put the new code in both rows.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from alunos where codigo=? and escola='ESC001' and serie='2B'"), {codigo}), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nreg) from alunos")), 2);

    // Deleting the customer takes its students.
    ASSERT_TRUE(DM->Clientes.locate(QStringLiteral("CODIGO"), codigo));
    // The delete asks for confirmation, so Yes is queued before the call.
    ui.answer(ui::Yes);
    f.Excluir();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from alunos")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where codigo=?"), {codigo}), 0);
}

TEST_P(ClifairTest, ClienteComAssinaturaNaoEExcluido)
{
    // The test creates this table itself. The delete must also work without it, as the previous
    // test shows by deleting a customer without creating ASSIN.
    exec(QStringLiteral("create table assin (cliente varchar(8))"));
    exec(QStringLiteral("insert into assin (cliente) values ('AB0041')"));
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    DM->Clientes.open();
    ASSERT_TRUE(DM->Clientes.locate(QStringLiteral("CODIGO"), QStringLiteral("AB0041")));
    f.Excluir();
    // The refusal is the sole message: with a subscription already stored, the user isn't asked to
    // confirm first.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Este cliente possui movimentação. Não é possível excluí-lo")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where codigo='AB0041'")), 1);
    exec(QStringLiteral("drop table assin"));
}

TEST_P(ClifairTest, OSeletorDeAlunosDaOAlunoEscolhido)
{
    // Student 9 belongs to another customer and must not be offered, which leaves two rows in the
    // picker.
    exec(QStringLiteral("insert into alunos (nreg, codigo, escola, nome, serie) values (7,'AB0041','ESC001','ZECA','1A'),"
                        " (8,'AB0041','ESC001','ANA','2B'), (9,'OUTRO','ESC001','BETO','2B')"));
    // The picker is opened by its class name below, so the screens have to be registered first.
    parties::registraTelas();
    ScopedUi ui;
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecione o aluno"));
        EXPECT_EQ(DM->Alunos.recordCount(), 2);
        auto& g = drv::child<QTableView>(d, QStringLiteral("Grid"));
        // The grid's clicked signal is emitted by hand, as a mouse click on that row would do.
        Q_EMIT g.clicked(g.model()->index(1, 0));
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    // vCF passes the customer's code to the screen, and the chosen row comes back as a map from
    // which NREG is read.
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmSelAlunos"), {{QString(), QStringLiteral("vCF"), QStringLiteral("AB0041")}}},
                                              nullptr, QStringLiteral("teste"));
    EXPECT_EQ(r.value(QStringLiteral("NREG")).toInt(), 7); // ANA, ZECA by name: the second is ZECA
    // The registrations are shared by the whole process and are cleared so that they don't carry
    // over into other tests.
    core::limpaTelas();
}

TEST_P(ClifairTest, ListaDeAlunosPorEscolaSerieENome)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, tipo_cli) values ('ESC002','C','ESCOLA LUA','I')"));
    // The names test where a match may fall: ANA begins two of them and ends CAIO ANA, while BIA
    // has no match.
    exec(QStringLiteral("insert into alunos (nreg, codigo, escola, nome, serie) values (1,'X','ESC001','ANA MARIA','1A'),"
                        " (2,'X','ESC001','BIA','2B'), (3,'X','ESC002','ANA LUIZA','1A'), (4,'X','ESC001','CAIO ANA','2B')"));
    TFrmAlunos f;
    f.show();
    // Walks the shared dataset from the top and keeps its order, so the comparisons below check
    // the sorting by name as well as the filter.
    const auto nomes = [] {
        QStringList r;
        for (DM->Alunos.first(); !DM->Alunos.eof(); DM->Alunos.next())
            r << DM->Alunos[QStringLiteral("NOME")].asString();
        return r;
    };
    struct Caso {
        const char* escola;
        const char* serie;
        const char* nome;
        QStringList esperado;
    };
    // The filters add up: ESC001 leaves three students, 2B cuts them to BIA and CAIO ANA, and
    // "ana" leaves CAIO ANA. That last search is in lower case, so case must not matter.
    const std::vector<Caso> casos{
        {"", "", "", {"ANA LUIZA", "ANA MARIA", "BIA", "CAIO ANA"}},
        {"", "", "ANA", {"ANA LUIZA", "ANA MARIA", "CAIO ANA"}},
        {"ESC001", "", "", {"ANA MARIA", "BIA", "CAIO ANA"}},
        {"ESC001", "2B", "", {"BIA", "CAIO ANA"}},
        {"ESC001", "2B", "ana", {"CAIO ANA"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.escola) + "/" + c.serie + "/" + c.nome);
        f.EdtEscola->setText(QString::fromLatin1(c.escola));
        // The school's name is looked up when the code is typed, before Filtra runs; an empty code
        // stands for all schools.
        EXPECT_EQ(f.LblEscola->text(), *c.escola ? QStringLiteral("ESCOLA SOL") : QStringLiteral("Todas as escolas"));
        f.CbSerie->setCurrentText(QString::fromLatin1(c.serie));
        f.EdtPesquisa->setText(QString::fromLatin1(c.nome));
        f.Filtra();
        EXPECT_EQ(nomes(), c.esperado);
    }
}

TEST_P(ClifairTest, DatasDeNascimentoCadastroEAtualizacao)
{
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    EXPECT_EQ(rotulo(f, f.DBDtNasc), QStringLiteral("Dt Nasc"));
    EXPECT_EQ(rotulo(f, f.DBDtCad), QStringLiteral("Cadastro:"));
    EXPECT_EQ(rotulo(f, f.DBDtAtual), QStringLiteral("Ult Atualização:"));
    EXPECT_EQ(rotulo(f, f.EdtDtNascAluno), QStringLiteral("Dt Nascimento:"));
    // The expected day comes from the server's clock, as the workstation's own date could differ.
    const QDate hoje = core::agoraServidor().date();
    novo(f, QStringLiteral("DATAS"));
    f.DBDtNasc->setDate(QDate(1990, 4, 12));
    aluno(f, QStringLiteral("LUCAS"), QDate(2015, 3, 9));
    f.PgCliente->setCurrentIndex(0);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    const QString codigo = scalar(QStringLiteral("select codigo from cliforn where nome='DATAS'")).toString();
    EXPECT_EQ(data("select dtnasc from cliforn where codigo=?", codigo), QDate(1990, 4, 12));
    EXPECT_EQ(data("select dtcad from cliforn where codigo=?", codigo), hoje);
    // A first save sets the registration date but leaves the update date NULL; that one is for
    // later changes.
    EXPECT_TRUE(scalar(QStringLiteral("select dtatual from cliforn where codigo=?"), {codigo}).isNull());
    EXPECT_EQ(data("select dtnasc from alunos where codigo=?", codigo), QDate(2015, 3, 9));

    // Opened again the dates show; the registry's own stay out of reach; a change is dated.
    abre(f, codigo, "BtnAlterar");
    EXPECT_EQ(f.DBDtNasc->date(), QDate(1990, 4, 12));
    EXPECT_EQ(f.DBDtCad->date(), hoje);
    // A NULL date must appear blank, not as some default day.
    EXPECT_EQ(f.DBDtAtual->text().trimmed(), QString());
    EXPECT_FALSE(f.DBDtCad->isEnabled());
    EXPECT_FALSE(f.DBDtAtual->isEnabled());
    f.PgCliente->setCurrentIndex(2);
    f.AlteraAluno();
    EXPECT_EQ(f.EdtDtNascAluno->date(), QDate(2015, 3, 9));
    // Leaves the student's entry without confirming it, before the customer is saved.
    f.SaiAluno();
    f.PgCliente->setCurrentIndex(0);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // No field was altered, yet confirming in change mode stamps the update date.
    EXPECT_EQ(data("select dtatual from cliforn where codigo=?", codigo), hoje);
    abre(f, codigo, "BtnVisualizar");
    EXPECT_EQ(f.DBDtAtual->date(), hoje);
    // A student typed without a date has none.
    drv::click(f, QStringLiteral("BtnConfirmar"));
    novo(f, QStringLiteral("SEM DATA"));
    aluno(f, QStringLiteral("SEM DATA"));
    f.PgCliente->setCurrentIndex(0);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // The untouched date controls must reach both tables as NULL, not as whatever day the control
    // holds.
    EXPECT_TRUE(scalar(QStringLiteral("select dtnasc from alunos where nome='SEM DATA'")).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("select dtnasc from cliforn where nome='SEM DATA'")).isNull());
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(ClifairTest, EnterNaPesquisaFiltraOuAbreOCliente)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('100001','C','ANTONIO'), ('100002','C','ANTONIA')"));
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    // An empty list, then one customer: Enter filters.
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("ANTONIO"));
    drv::pressKey(*f.EdtPesquisa, Qt::Key_Return);
    // Enter depends on how many rows are listed: with none it filters to 1, with 1 it filters
    // again to 3, and with 3 it opens a customer.
    EXPECT_EQ(DM->Clientes.recordCount(), 1);
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("ANT"));
    drv::pressKey(*f.EdtPesquisa, Qt::Key_Return);
    EXPECT_EQ(DM->Clientes.recordCount(), 3); // ANTIGO, ANTONIA, ANTONIO
    EXPECT_FALSE(f.NaFicha());
    // More than one: Enter opens the one the search stands on.
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("ANTONIO"));
    // ANTONIO is looked up among the three rows already listed, and the record opens for change,
    // not just for viewing.
    drv::pressKey(*f.EdtPesquisa, Qt::Key_Return);
    EXPECT_TRUE(f.NaFicha());
    EXPECT_TRUE(DM->Clientes.editing());
    EXPECT_EQ(f.DBNome->text(), QStringLiteral("ANTONIO"));
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(ClifairTest, AbreEscolasESeriesEVoltaComAListaVazia)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, tipo_cli) values ('ESC002','C','ESCOLA LUA','I')"));
    {
        TFrmClifair f;
        // SERIES is open as soon as the form is built, while Escolas is checked after show; code
        // that uses either must respect that order.
        EXPECT_TRUE(DM->SERIES.active());
        f.show();
        EXPECT_TRUE(DM->Escolas.active());
        EXPECT_EQ(DM->Escolas.recordCount(), 2);
        f.close();
    }
    // Opened on purpose, so that the check below proves that building a new form closes the list.
    DM->Clientes.open();
    TFrmClifair f;
    EXPECT_FALSE(DM->Clientes.active());
    EXPECT_TRUE(f.EdtPesquisa->text().isEmpty());
}

// Another workstation records a sale or a subscription for the customer while the
// delete's question is on screen: the delete says why it refuses and keeps it.
TEST_P(ClifairTest, ExclusaoRecusadaPorMovimentoDeOutraEstacao)
{
    exec(QStringLiteral("create table assin (cliente varchar(8))"));
    // This student shows whether a refused delete has touched the customer's dependants.
    exec(QStringLiteral("insert into alunos (nreg, codigo, escola, nome) values (1,'AB0041','ESC001','JOAO')"));
    for (const char* movimento : {"insert into ctr (nped, cliforn, filial) values (1,'AB0041','001')",
                                  "insert into assin (cliente) values ('AB0041')"}) {
        SCOPED_TRACE(movimento);
        // The previous pass's movement is removed, so that each of the two tables has to cause the
        // refusal by itself.
        exec(QStringLiteral("delete from ctr"));
        exec(QStringLiteral("delete from assin"));
        TFrmClifair f;
        f.show();
        UiComOutraEstacao ui;
        drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("AB0041"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        // The write goes through a connection of its own, as another workstation's would, and runs
        // inside the delete's question.
        ui.naPergunta = [this, movimento] {
            db::Connection outra;
            outra.open(tempDb().params());
            outra.exec(QString::fromLatin1(movimento));
        };
        ui.answer(ui::Yes);
        drv::click(f, QStringLiteral("BtnExcluir"));
        // The two messages are the question and the refusal. Nothing stood against the delete when
        // it asked, so the movement has to be looked for again after Yes.
        ASSERT_EQ(ui.messages().size(), 2u);
        EXPECT_EQ(ui.lastText(), QStringLiteral("Este cliente possui movimentação. Não é possível excluí-lo"));
        EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Atenção:"));
        EXPECT_EQ(ui.messages().back().icon, ui::Icon::Warning);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where codigo='AB0041'")), 1);
        // The students are deleted along with a customer, so a refusal that came too late would
        // show here as a missing row.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from alunos where codigo='AB0041'")), 1);
        EXPECT_TRUE(DM->Clientes.locate(QStringLiteral("CODIGO"), QStringLiteral("AB0041")));
    }
}

// A student that cannot be written leaves the customer unwritten too, still as typed,
// and its students in memory; once the fault is gone the same save writes them all.
TEST_P(ClifairTest, GravacaoDoClienteComAlunosTudoOuNada)
{
    exec(QStringLiteral("insert into alunos (nreg, codigo, escola, nome) values (1,'AB0041','ESC001','JOAO')"));
    // The unique index makes the second student, another JOAO, fail after ANA has been accepted.
    exec(QStringLiteral("create unique index alunos_nome_teste on alunos (nome)"));
    db::Query cliente(&conn()), alunos(&conn());
    // The condition matches no row; the query is opened just to get an empty set to append to.
    cliente.setSql(QStringLiteral("select * from cliforn where tipo='C' and codigo='000000'"));
    cliente.open();
    cliente.append();
    cliente[QStringLiteral("CODIGO")] = QStringLiteral("GERAR");
    cliente[QStringLiteral("NOME")] = QStringLiteral("PAI NA FEIRA");
    // With cached updates post keeps the rows in memory, so GravaClifair can write them together
    // with the customer. It is set before the query opens.
    alunos.setCachedUpdates(true);
    alunos.setSql(QStringLiteral("select * from alunos where 1=0"));
    alunos.open();
    for (const char* nome : {"ANA", "JOAO"}) {
        alunos.append();
        alunos[QStringLiteral("NOME")] = QString::fromLatin1(nome);
        alunos[QStringLiteral("ESCOLA")] = QStringLiteral("ESC001");
        alunos[QStringLiteral("DTNASC")] = QDate(2016, 1, 20);
        alunos.post();
    }
    // ANA's insert succeeds before JOAO fails, so the customer and ANA must both be rolled back;
    // the one student left in the table is the seeded JOAO.
    EXPECT_THROW(parties::GravaClifair(conn(), cliente, &alunos), db::DbError);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where nome='PAI NA FEIRA'")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from alunos")), 1);
    // The datasets must be as they were before the call: the customer still being inserted, its
    // code back to GERAR, and both students pending. Without that the user couldn't simply save
    // again.
    EXPECT_EQ(cliente.state(), db::DataSetState::Insert);
    EXPECT_EQ(cliente[QStringLiteral("CODIGO")].asString(), QStringLiteral("GERAR"));
    EXPECT_EQ(alunos.rowCount(), 2);

    exec(QStringLiteral("drop index alunos_nome_teste"));
    // The same datasets are passed again with nothing retyped. The failed attempt left no gap: the
    // code is still 100001.
    EXPECT_EQ(parties::GravaClifair(conn(), cliente, &alunos), QStringLiteral("100001"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where codigo='100001' and nome='PAI NA FEIRA'")), 1);
    // Counting distinct NREG values proves that both students were written under numbers of their
    // own, with the generated customer code and the typed birth date.
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nreg) from alunos where codigo='100001' and escola='ESC001'"
                                   " and dtnasc=?"),
                    {QDate(2016, 1, 20)}),
              2);
}

NVX_INSTANTIATE_DB_TEST(ClifairTest);

} // namespace
