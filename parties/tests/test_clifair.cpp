// The fair-customer registry offscreen: generated and typed codes, the CPF kept as
// digits, the state, city and country, the right to change customers, students
// written only with their customer, and deletion. Both engines.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "core/forms/telas.h"
#include "parties/registropartes.h"
#include "parties/tfrmalunos.h"
#include "parties/tfrmclifair.h"
#include "platform/testing/screendriver.h"
#include "platform/db/query.h"
#include "platform/testing/scriptedui.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::parties::TFrmAlunos;
using nvx::parties::TFrmClifair;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class ClifairTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, tipo_cli) values ('ESC001','C','ESCOLA SOL','I'),"
                            " ('AB0041','C','ANTIGO','V')"));
        exec(QStringLiteral("insert into series (nome, instituicao) values ('1A', 'ESC001'), ('2B', 'ESC001')"));
        exec(QStringLiteral("insert into municipios (codmun, uf, municipio) values (3548500, 'SP', 'SANTOS'),"
                            " (3509502, 'SP', 'CAMPINAS'), (3304557, 'RJ', 'RIO DE JANEIRO')"));
        exec(QStringLiteral("insert into tabicms (codigo, nome) values ('SP', 'SAO PAULO')"));
        direito(true);
    }
    // The logged-in user, with or without the right to change customers.
    void direito(bool edita)
    {
        exec(QStringLiteral("delete from us"));
        exec(QStringLiteral("insert into us (nome, editacli) values ('MARIA', ?)"), {edita});
        dm_->US.close();
        dm_->US.open();
    }
    // A new customer typed on the record page.
    static void novo(TFrmClifair& f, const QString& nome)
    {
        drv::click(f, QStringLiteral("BtnIncluir"));
        drv::setText(f, QStringLiteral("DBNome"), nome);
        drv::setText(f, QStringLiteral("DBEstado"), QStringLiteral("SP"));
        drv::setText(f, QStringLiteral("DBCidade"), QStringLiteral("SANTOS"));
    }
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
        QApplication::setActiveWindow(&f);
        de->setFocus();
        para->setFocus();
    }
    static void abre(TFrmClifair& f, const QString& codigo, const char* botao)
    {
        drv::setText(f, QStringLiteral("EdtPesquisa"), codigo);
        drv::click(f, QStringLiteral("BtnFiltrar"));
        drv::click(f, QString::fromLatin1(botao));
    }
    static void aluno(TFrmClifair& f, const QString& nome)
    {
        f.PgCliente->setCurrentIndex(0);
        drv::setText(f, QStringLiteral("DBInstituicao"), QStringLiteral("ESC001"));
        f.PgCliente->setCurrentIndex(2);
        f.IncluiAluno();
        drv::setText(f, QStringLiteral("EdtAluno"), nome);
        f.CbSerie->setCurrentText(QStringLiteral("2B"));
        f.ConfirmaAluno();
    }
};

TEST_P(ClifairTest, CodigosGeradosEDigitados)
{
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    novo(f, QStringLiteral("PRIMEIRO"));
    EXPECT_EQ(f.DBCodigo->text(), QStringLiteral("GERAR"));
    // The fields are laid out below the page's header, one under the other.
    const int yCodigo = f.DBCodigo->mapTo(f.TbsFicha, QPoint()).y();
    EXPECT_GE(yCodigo, 40);
    EXPECT_GT(f.DBNome->mapTo(f.TbsFicha, QPoint()).y(), yCodigo);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(scalar(QStringLiteral("select codigo from cliforn where nome='PRIMEIRO'")).toString(), QStringLiteral("100001"));

    novo(f, QStringLiteral("SEGUNDO"));
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("AB"));
    EXPECT_EQ(f.DBCodigo->text(), QStringLiteral("AB0042"));
    drv::setText(f, QStringLiteral("DBCGC"), QStringLiteral("123.456.789-09"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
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
    dm_->Empr.open();
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    // A new customer starts in the company's city, among its state's municipalities.
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(f.DBCidade->count(), 2);
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCidade")), QStringLiteral("SANTOS"));
    EXPECT_TRUE(f.DBNomeCidade->isHidden());
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("INCOMPLETO"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Campos obrigatórios não preenchidos: TELEFONE RAZÃO SOCIAL ENDEREÇO NÚMERO "
                                            "BAIRRO CEP CPF/CNPJ EMAIL "));
    exec(QStringLiteral("update empresa set cadcfcompleto=?"), {false});
    dm_->Empr.close();
    dm_->Empr.open();
    drv::setText(f, QStringLiteral("DBCidade"), QStringLiteral("CAMPINAS"));
    sai(f, f.DBCidade, f.DBTelRes);
    EXPECT_EQ(dm_->Clientes["CODMUN"].asInteger(), 3509502);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(linhaCidade(QStringLiteral("INCOMPLETO")), QStringLiteral("CAMPINAS|3509502"));

    // Abroad the city is free text.
    novo(f, QStringLiteral("DE FORA"));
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
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, cidade) values ('100001','C','ACHA','SP','santos'),"
                        " ('100002','C','NAO ACHA','SP','SANTOZ')"));
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    // Viewing leaves the row as it is; changing takes the municipality's name and code.
    abre(f, QStringLiteral("100001"), "BtnVisualizar");
    EXPECT_TRUE(dm_->Clientes["CODMUN"].isNull());
    drv::click(f, QStringLiteral("BtnConfirmar"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_EQ(dm_->Clientes["CODMUN"].asInteger(), 3548500);
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCidade")), QStringLiteral("SANTOS"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(linhaCidade(QStringLiteral("ACHA")), QStringLiteral("SANTOS|3548500"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();

    abre(f, QStringLiteral("100002"), "BtnAlterar");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.lastText(), QStringLiteral("SANTOZ não foi encontrada na tabela de cidades. Selecione o registro correspondente"));
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(f.DBCidade->count(), 2);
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
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Digite um estado válido."));
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBEstado")), QString());
    EXPECT_EQ(dm_->Clientes["ESTADO"].asString().trimmed(), QString());
    // Cities but no tax row: leaving the state says so and keeps the focus there.
    drv::setText(f, QStringLiteral("DBEstado"), QStringLiteral("RJ"));
    EXPECT_EQ(f.DBCidade->count(), 1);
    sai(f, f.DBEstado, f.DBTelRes);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Estado não cadastrado"));
    EXPECT_EQ(QApplication::focusWidget(), f.DBEstado);
    ui.clearMessages();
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
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Cadastro de Países"));
        auto& grade = drv::child<QTableView>(d, QStringLiteral("GrdManutencao"));
        grade.setCurrentIndex(grade.model()->index(1, 0));
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnPais"));
    EXPECT_EQ(dm_->Clientes["PAIS"].asInteger(), 6076);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblPais")), QStringLiteral("PORTUGAL"));
    f.DbPais->setValue(1058);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblPais")), QStringLiteral("BRASIL"));
    f.DbPais->setValue(99);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblPais")), QString());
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
        direito(edita);
        TFrmClifair f;
        f.show();
        EXPECT_EQ(!f.BtnAlterar->isHidden(), edita);
        EXPECT_EQ(!f.BtnExcluir->isHidden(), edita);
        EXPECT_FALSE(f.BtnVisualizar->isHidden());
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
    EXPECT_EQ(DM->Alunos.recordCount(), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from alunos")), 0);
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from alunos")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where nome='DESISTE'")), 0);

    novo(f, QStringLiteral("FICA"));
    aluno(f, QStringLiteral("MARIA"));
    aluno(f, QStringLiteral("PEDRO"));
    f.PgCliente->setCurrentIndex(0);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    const QString codigo = scalar(QStringLiteral("select codigo from cliforn where nome='FICA'")).toString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from alunos where codigo=? and escola='ESC001' and serie='2B'"), {codigo}), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nreg) from alunos")), 2);

    // Deleting the customer takes its students.
    ASSERT_TRUE(DM->Clientes.locate(QStringLiteral("CODIGO"), codigo));
    ui.answer(ui::Yes);
    f.Excluir();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from alunos")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where codigo=?"), {codigo}), 0);
}

TEST_P(ClifairTest, ClienteComAssinaturaNaoEExcluido)
{
    exec(QStringLiteral("create table assin (cliente varchar(8))"));
    exec(QStringLiteral("insert into assin (cliente) values ('AB0041')"));
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    DM->Clientes.open();
    ASSERT_TRUE(DM->Clientes.locate(QStringLiteral("CODIGO"), QStringLiteral("AB0041")));
    f.Excluir();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Este cliente possui movimentação. Não é possível excluí-lo")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where codigo='AB0041'")), 1);
    exec(QStringLiteral("drop table assin"));
}

TEST_P(ClifairTest, OSeletorDeAlunosDaOAlunoEscolhido)
{
    exec(QStringLiteral("insert into alunos (nreg, codigo, escola, nome, serie) values (7,'AB0041','ESC001','ZECA','1A'),"
                        " (8,'AB0041','ESC001','ANA','2B'), (9,'OUTRO','ESC001','BETO','2B')"));
    parties::registraTelas();
    ScopedUi ui;
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecione o aluno"));
        EXPECT_EQ(DM->Alunos.recordCount(), 2);
        auto& g = drv::child<QTableView>(d, QStringLiteral("Grid"));
        Q_EMIT g.clicked(g.model()->index(1, 0));
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmSelAlunos"), {{QString(), QStringLiteral("vCF"), QStringLiteral("AB0041")}}},
                                              nullptr, QStringLiteral("teste"));
    EXPECT_EQ(r.value(QStringLiteral("NREG")).toInt(), 7); // ANA, ZECA by name: the second is ZECA
    core::limpaTelas();
}

TEST_P(ClifairTest, ListaDeAlunosPorEscolaSerieENome)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, tipo_cli) values ('ESC002','C','ESCOLA LUA','I')"));
    exec(QStringLiteral("insert into alunos (nreg, codigo, escola, nome, serie) values (1,'X','ESC001','ANA MARIA','1A'),"
                        " (2,'X','ESC001','BIA','2B'), (3,'X','ESC002','ANA LUIZA','1A'), (4,'X','ESC001','CAIO ANA','2B')"));
    TFrmAlunos f;
    f.show();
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
        EXPECT_EQ(f.LblEscola->text(), *c.escola ? QStringLiteral("ESCOLA SOL") : QStringLiteral("Todas as escolas"));
        f.CbSerie->setCurrentText(QString::fromLatin1(c.serie));
        f.EdtPesquisa->setText(QString::fromLatin1(c.nome));
        f.Filtra();
        EXPECT_EQ(nomes(), c.esperado);
    }
}

NVX_INSTANTIATE_DB_TEST(ClifairTest);

} // namespace
