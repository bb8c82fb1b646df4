// "Estoque de Fornecedores" driven offscreen: the tables a new supplier gets (and the
// names refused), the supplier's name beside its code, the password and the token
// never shown, the token renewed against the stand-in, and an edit never lost.
#include "core/forms/telas.h"
#include "core/principal/comandos.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/suppliers/registrofornecedores.h"
#include "exchange/suppliers/tabelasfornecedor.h"
#include "exchange/suppliers/tfrmestforn.h"
#include "exchange/tests/fornecedoresstandin.h"
#include "exchange/tfrmsincapi.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::exchange::TFrmEstForn;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;

class EstFornTest : public nvx::testing::FornecedoresStandIn {
protected:
    void SetUp() override
    {
        FornecedoresStandIn::SetUp();
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ATIVO) VALUES ('800001', 'F', 'DISTRIBUIDORA CATAVENTO', 'S'), "
                            "('800002', 'F', 'INOVACAO LIVROS', 'S')"));
        // The screen works on every row, as the main window's command opens it.
        core::DM->FFExt.close();
        core::DM->FFExt.setSql(QStringLiteral("select * from FFEXT order by prioridade"));
    }
    void TearDown() override
    {
        core::limpaTelas();
        core::limpaComandos();
        FornecedoresStandIn::TearDown();
    }
    // A new supplier typed in and confirmed.
    void inclui(TFrmEstForn& f, const QString& codigo, const QString& nome)
    {
        drv::click(f, QStringLiteral("BtnIncluir"));
        drv::setText(f, QStringLiteral("DBCodigo"), codigo);
        drv::setText(f, QStringLiteral("DBNome"), nome);
        drv::setText(f, QStringLiteral("DBServidor"), base_);
        drv::setText(f, QStringLiteral("DBUsuario"), kUsuarioFF);
        drv::setText(f, QStringLiteral("EdSenha"), kSenhaFF);
        drv::setText(f, QStringLiteral("DBPrioridade"), QStringLiteral("1"));
        drv::click(f, QStringLiteral("BtnConfirmar"));
    }
    bool tabela(const char* nome) { return conn().tableExists(QLatin1String(nome)); }
    bool colunaEditMp(const char* nome) { return conn().columnNames(QStringLiteral("EDIT_MP")).contains(QLatin1String(nome)); }
    QString senhaGuardada(const char* codigo)
    {
        return scalar(QStringLiteral("SELECT SENHA FROM FFEXT WHERE CODIGO = ?"), {QLatin1String(codigo)}).toString();
    }
};

// The program's command opens the screen registered by the supplier subsystem.
TEST_P(EstFornTest, ComandoAbreATelaRegistrada)
{
    core::registraComandosTelas();
    nvx::exchange::registraTelasFornecedores();
    ScopedUi ui;
    QString titulo;
    ui.onModal([&](QDialog& d) {
        titulo = d.windowTitle();
        return nvx::ui::mrCancel;
    });
    core::executaComando(QStringLiteral("MnuFornExtClick"));
    EXPECT_EQ(titulo, QStringLiteral("Estoque de Fornecedores"));
}

// A new supplier gets its categories and publishers tables and its EDIT_MP column
// with its row; editing a supplier creates nothing.
TEST_P(EstFornTest, InclusaoCriaAsTabelasDoFornecedor)
{
    ScopedUi ui;
    TFrmEstForn f;
    f.show();
    inclui(f, QStringLiteral("800002"), u8("Inovação"));
    ASSERT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tabela("INOVACAO"));
    EXPECT_TRUE(tabela("ED_INOVACAO"));
    EXPECT_TRUE(colunaEditMp("INOVACAO"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FFEXT WHERE CODIGO = '800002'")), 1);
    inclui(f, QStringLiteral("800001"), QStringLiteral("Catavento"));
    EXPECT_TRUE(tabela("CATAVENTO"));
    EXPECT_TRUE(tabela("ED_CATAVENTO"));
    EXPECT_TRUE(colunaEditMp("CATAVENTO"));
    // The tables take rows of their shape.
    exec(QStringLiteral("INSERT INTO CATAVENTO (CATEGORIA, CODIGO, NOME) VALUES ('Infantil', '001', 'Livros infantis')"));
    exec(QStringLiteral("INSERT INTO ED_INOVACAO (EDITORA, CODIGO, NOME) VALUES ('Atica', '800009', 'Editora Atica')"));
    exec(QStringLiteral("UPDATE EDIT_MP SET INOVACAO = 'x'"));

    // A supplier whose tables are gone: an edit does not bring them back.
    exec(QStringLiteral("INSERT INTO FFEXT (CODIGO, NOME, ATIVO, PRIORIDADE) VALUES ('800003', 'Outro', ?, 3)"), {true});
    core::DM->FFExt.refresh();
    ASSERT_TRUE(core::DM->FFExt.locate(QStringLiteral("CODIGO"), QStringLiteral("800003")));
    drv::click(f, QStringLiteral("BtnAlterar"));
    drv::setText(f, QStringLiteral("DBPrioridade"), QStringLiteral("4"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(conta(QStringLiteral("SELECT PRIORIDADE FROM FFEXT WHERE CODIGO = '800003'")), 4);
    EXPECT_FALSE(tabela("OUTRO"));
    EXPECT_FALSE(colunaEditMp("OUTRO"));
}

// A name that would inject SQL, collide with a table of the program or be too long
// is refused with nothing saved and the record still open.
TEST_P(EstFornTest, NomeQueNaoServeParaTabelasERecusado)
{
    ScopedUi ui;
    TFrmEstForn f;
    f.show();
    for (const char* nome : {"a'b", "CTR", "LIVROS", "a b"}) {
        ui.clearMessages();
        inclui(f, QStringLiteral("800001"), QString::fromUtf8(nome));
        EXPECT_EQ(ui.texts(), QStringList{nvx::exchange::NomeFornecedorInvalido()}) << nome;
        EXPECT_TRUE(f.NaFicha()) << nome;
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FFEXT")), 0) << nome;
        drv::click(f, QStringLiteral("BtnCancelar"));
    }
    // An 11-character name: what the NOME column cannot hold is refused as well.
    EXPECT_TRUE(nvx::exchange::TabelaDoFornecedor(conn(), QStringLiteral("Fornecedor1")).isEmpty());
    EXPECT_EQ(nvx::exchange::TabelaDoFornecedor(conn(), QStringLiteral("Fornecedor")), QStringLiteral("FORNECEDOR"));
    EXPECT_TRUE(nvx::exchange::TabelaDoFornecedor(conn(), QStringLiteral("FILIAL")).isEmpty()) << "a column of EDIT_MP";
}

// A failing table creation keeps the supplier row out: one transaction.
TEST_P(EstFornTest, FalhaAoCriarAsTabelasNaoGravaOFornecedor)
{
    ScopedUi ui;
    // An index of that name: the second table cannot be made, nor is it "already there".
    exec(QStringLiteral("CREATE INDEX ED_NOVO ON FFEXT (NOME)"));
    TFrmEstForn f;
    f.show();
    inclui(f, QStringLiteral("800001"), QStringLiteral("Novo"));
    EXPECT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(f.NaFicha());
    EXPECT_TRUE(core::DM->FFExt.editing());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FFEXT")), 0);
    EXPECT_FALSE(tabela("NOVO")) << "the first table went with the step";
    EXPECT_FALSE(colunaEditMp("NOVO"));
    exec(QStringLiteral("DROP INDEX ED_NOVO"));
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FFEXT")), 1);
    EXPECT_TRUE(tabela("ED_NOVO"));
}

TEST_P(EstFornTest, NomeDoFornecedorPeloCodigoESelecao)
{
    ScopedUi ui;
    core::registraEscolha(QStringLiteral("TFrmForn"), [](const core::PresetTela&, QWidget*) {
        return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("800001")}, {QStringLiteral("NOME"), QStringLiteral("X")}};
    });
    TFrmEstForn f;
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("80000"));
    EXPECT_TRUE(f.LblForn->text().isEmpty());
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("800002"));
    EXPECT_EQ(f.LblForn->text(), QStringLiteral("INOVACAO LIVROS"));
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("800009"));
    EXPECT_TRUE(f.LblForn->text().isEmpty());
    drv::click(f, QStringLiteral("BtnForn"));
    EXPECT_EQ(f.DBCodigo->text(), QStringLiteral("800001"));
    EXPECT_EQ(f.LblForn->text(), QStringLiteral("DISTRIBUIDORA CATAVENTO"));
    EXPECT_EQ(core::DM->FFExt[QStringLiteral("CODIGO")].asString(), QStringLiteral("800001"));
}

// The password is sealed and never shown; an empty field keeps it, a typed one
// replaces it. The token shows masked.
TEST_P(EstFornTest, SenhaGravadaETokenMascarado)
{
    ScopedUi ui;
    TFrmEstForn f;
    f.show();
    inclui(f, QStringLiteral("800001"), QStringLiteral("Catavento"));
    const QString selada = senhaGuardada("800001");
    ASSERT_TRUE(nvx::Segredo::protegido(selada));
    QString claro;
    ASSERT_TRUE(nvx::Segredo::revela(selada, claro));
    EXPECT_EQ(claro, kSenhaFF);

    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_TRUE(f.EdSenha->text().isEmpty());
    EXPECT_EQ(f.EdSenha->placeholderText(), QStringLiteral("(gravada)"));
    EXPECT_EQ(f.EdSenha->echoMode(), QLineEdit::Password);
    drv::setText(f, QStringLiteral("DBUsuario"), QStringLiteral("outro@loja.com.br"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(senhaGuardada("800001"), selada) << "kept";

    drv::click(f, QStringLiteral("BtnAlterar"));
    drv::setText(f, QStringLiteral("EdSenha"), QStringLiteral("nova"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    ASSERT_TRUE(nvx::Segredo::revela(senhaGuardada("800001"), claro));
    EXPECT_EQ(claro, QStringLiteral("nova"));
    EXPECT_TRUE(f.EdSenha->text().isEmpty());

    exec(QStringLiteral("UPDATE FFEXT SET TOKEN = ?"), {nvx::Segredo::protege(QStringLiteral("tok-secreto"))});
    core::DM->FFExt.refresh();
    EXPECT_TRUE(f.DBToken->isReadOnly());
    EXPECT_EQ(f.DBToken->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(f.DBToken->text().isEmpty());
    EXPECT_FALSE(f.DBToken->text().contains(QStringLiteral("tok")));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

// The token is obtained for the stored row against the stand-in and stored sealed
// with today's date; an unsaved edit is not thrown away by it.
TEST_P(EstFornTest, TokenRenovadoSemPerderAEdicao)
{
    ScopedUi ui;
    servico(R"({"catavento": {"email": "compras@loja.com.br", "senha": "S3nh@-Forn", "token": "tok-renovado-42"}})");
    fornecedor(QStringLiteral("800001"), QStringLiteral("Catavento"), core::agoraServidor().addDays(-3), QStringLiteral("velho"));
    nvx::exchange::TFrmSincAPI api;
    nvx::exchange::TFrmSincAPI* antes = nvx::exchange::FrmSincAPI;
    nvx::exchange::FrmSincAPI = &api;
    TFrmEstForn f;
    f.show();
    drv::click(f, QStringLiteral("BtnAlterar"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("Catavent2"));
    drv::click(f, QStringLiteral("BtnToken"));
    EXPECT_EQ(ui.texts(), QStringList{u8("Grave as alterações do fornecedor antes de obter o token.")});
    EXPECT_TRUE(pedidos().isEmpty());
    EXPECT_TRUE(core::DM->FFExt.editing());
    EXPECT_EQ(f.DBNome->text(), QStringLiteral("Catavent2"));
    drv::click(f, QStringLiteral("BtnCancelar"));

    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnAlterar"));
    drv::click(f, QStringLiteral("BtnToken"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(pedidos().size(), 1);
    EXPECT_TRUE(pedidos()[0].startsWith("POST /Sistema/Seguranca/Autenticar"));
    const QString guardado = scalar(QStringLiteral("SELECT TOKEN FROM FFEXT WHERE CODIGO = '800001'")).toString();
    EXPECT_TRUE(nvx::Segredo::protegido(guardado));
    QString claro;
    ASSERT_TRUE(nvx::Segredo::revela(guardado, claro));
    EXPECT_EQ(claro, QStringLiteral("tok-renovado-42"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DT_TOKEN FROM FFEXT")).toDateTime().date(), core::agoraServidor().date());
    EXPECT_FALSE(f.DBToken->text().contains(QStringLiteral("tok")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOG_FFEXT")), 0);
    EXPECT_TRUE(f.NaFicha());

    // A login the service refuses.
    drv::click(f, QStringLiteral("BtnCancelar"));
    exec(QStringLiteral("UPDATE FFEXT SET USUARIO = 'errado'"));
    core::DM->FFExt.refresh();
    drv::click(f, QStringLiteral("BtnVisualizar"));
    drv::click(f, QStringLiteral("BtnToken"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Erro ao obter o token")});
    EXPECT_EQ(logs("Erro Token"), 1);
    nvx::exchange::FrmSincAPI = antes;
}

// Two workstations edit one supplier: the second save gets the conflict, and what
// the first stored stays.
TEST_P(EstFornTest, SegundaEstacaoNaoSobrescreve)
{
    ScopedUi ui;
    fornecedor(QStringLiteral("800001"), QStringLiteral("Catavento"));
    TFrmEstForn f;
    f.show();
    drv::click(f, QStringLiteral("BtnAlterar"));
    drv::setText(f, QStringLiteral("DBPrioridade"), QStringLiteral("5"));
    exec(QStringLiteral("UPDATE FFEXT SET PRIORIDADE = 9 WHERE CODIGO = '800001'"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(f.NaFicha());
    EXPECT_EQ(conta(QStringLiteral("SELECT PRIORIDADE FROM FFEXT WHERE CODIGO = '800001'")), 9);
}

NVX_INSTANTIATE_DB_TEST(EstFornTest);
