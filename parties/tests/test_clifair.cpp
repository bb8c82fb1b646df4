// The fair-customer registry offscreen: generated and typed codes, the CPF kept as
// digits, students written only with their customer, and deletion. Both engines.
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

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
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
    }
    // A new customer typed on the record page.
    static void novo(TFrmClifair& f, const QString& nome)
    {
        drv::click(f, QStringLiteral("BtnIncluir"));
        drv::setText(f, QStringLiteral("DBNome"), nome);
        drv::setText(f, QStringLiteral("DBCidade"), QStringLiteral("SANTOS"));
        f.DBEstado->setCurrentText(QStringLiteral("SP"));
    }
    QString linhaCidade()
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("select cidade, codmun from cliforn where nome='INCOMPLETO'"));
        q.open();
        return q.eof() ? QString() : q["CIDADE"].asString() + QLatin1Char('|') + q["CODMUN"].asString();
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

TEST_P(ClifairTest, CadastroCompletoECidadeDaTabela)
{
    exec(QStringLiteral("insert into empresa (filial, cadcfcompleto) values ('001', ?)"), {true});
    exec(QStringLiteral("insert into municipios (codmun, uf, municipio) values (3548500, 'SP', 'SANTOS')"));
    dm_->Empr.open();
    TFrmClifair f;
    f.show();
    ScopedUi ui;
    novo(f, QStringLiteral("INCOMPLETO"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Campos obrigatórios não preenchidos: TELEFONE RAZÃO SOCIAL ENDEREÇO NÚMERO "
                                            "BAIRRO CEP CPF/CNPJ EMAIL "));
    exec(QStringLiteral("update empresa set cadcfcompleto=?"), {false});
    dm_->Empr.close();
    dm_->Empr.open();
    drv::setText(f, QStringLiteral("DBCidade"), QStringLiteral("SANTOZ"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("SANTOZ não foi encontrada na tabela de cidades. Selecione o registro correspondente"));
    drv::setText(f, QStringLiteral("DBCidade"), QStringLiteral("santos"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(linhaCidade(), QStringLiteral("SANTOS|3548500"));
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
