#include "app/registro.h"
#include "catalog/tfrmcadlv.h"
#include "core/principal.h"
#include "core/tdatahoraservidor.h"
#include "core/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace nvx;
using nvx::catalog::TFrmCadLv;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

class CadLvTest : public nvx::testing::DbTest {
protected:
    const db::Schema* schema() override { return &nvx::esquemaCompleto(); }

    void SetUp() override
    {
        DbTest::SetUp();
        auto& p = core::principal();
        antes_ = {p.vUsuario, p.vFilial};
        p.vUsuario = QStringLiteral("MARIA");
        p.vFilial = QStringLiteral("001");
        dm_ = std::make_unique<core::TDM>(conn());
        core::DM = dm_.get();
        p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(conn());
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL) VALUES ('001')"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('ED0001','F','EDITORA UM')"));
        exec(QStringLiteral("INSERT INTO STATUS (CODIGO, NOME) VALUES ('N','NORMAL')"));
        exec(QStringLiteral("INSERT INTO STATUS (CODIGO, NOME) VALUES ('U','USADO')"));
        exec(QStringLiteral("INSERT INTO STATUS (CODIGO, NOME) VALUES ('X','ESGOTADO')"));
        exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, MARGEM) VALUES ('L','LIVRO',30)"));
    }
    void TearDown() override
    {
        auto& p = core::principal();
        p.fDataHoraServidor.reset();
        core::DM = nullptr;
        dm_.reset();
        p.vUsuario = antes_[0];
        p.vFilial = antes_[1];
        DbTest::TearDown();
    }

    void exec(const QString& sql, const QVariantList& params = {}) { conn().exec(sql, params); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return conn().scalar(sql, params); }
    int conta(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }

    void livro(const QString& nbook, const QString& isbn, const QString& titulo, double preco = 50,
               const QString& status = QStringLiteral("N"))
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, PUBLISHER, SUPPLIER, CST, TPPROD, "
                            "SELLPR, LIST, STATCD, DI, MOEDA) VALUES (?,?,'ASSIS',?,'ED0001','ED0001','1','L',?,?,?,'D','R$')"),
             {nbook, isbn, titulo, preco, preco, status});
    }

    // The LOGUS rows of a kind for a product, as "OP:CLIFORN".
    QStringList logs(const QString& nbook)
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("select op, cliforn from logus where nbook=:n order by nreg"));
        q.setParam(QStringLiteral("n"), nbook);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q[QStringLiteral("op")].asString() + QLatin1Char(':') + q[QStringLiteral("cliforn")].asString();
        return out;
    }

    // A new product with every required field filled, on the record page.
    void preencheNovo(TFrmCadLv& f)
    {
        drv::click(f, QStringLiteral("BtnIncluir"));
        drv::setText(f, QStringLiteral("DBISBN"), QStringLiteral("9788535902778"));
        drv::setText(f, QStringLiteral("DBEdit"), QStringLiteral("ED0001"));
        drv::setText(f, QStringLiteral("DbForn"), QStringLiteral("ED0001"));
        drv::setText(f, QStringLiteral("DBAuthor"), QStringLiteral("DE ASSIS"));
        drv::setText(f, QStringLiteral("DBTitle"), u8("DOM CASMURRO"));
    }

    void procura(TFrmCadLv& f, const QString& codigo)
    {
        drv::setText(f, QStringLiteral("EdtPesquisa"), codigo);
        drv::click(f, QStringLiteral("BtnFiltrar"));
    }

    QString pagina(TFrmCadLv& f) { return f.PgcManutencao->currentWidget()->objectName(); }

    std::unique_ptr<core::TDM> dm_;
    QStringList antes_;
};

// ---------------------------------------------------------------------------

TEST_P(CadLvTest, IncluiGerandoCodigoDoAutorComEstoqueELog)
{
    livro(QStringLiteral("DEA001"), QString(), QStringLiteral("A"));
    livro(QStringLiteral("DEA041"), QString(), QStringLiteral("B"));
    ScopedUi u;
    TFrmCadLv f;
    f.show();
    preencheNovo(f);
    // Leaving the code empty asks for a generated one.
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCod")), QStringLiteral("GERAR"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEditora")), QStringLiteral("EDITORA UM"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblProcesso")), u8("Inclusão de Dados"));

    drv::click(f, QStringLiteral("BtnConfirmar"));

    EXPECT_EQ(u.texts(), QStringList{u8("Código do produto: DEA042")});
    EXPECT_EQ(pagina(f), QStringLiteral("TbsLista"));
    EXPECT_EQ(f.vNbook, QStringLiteral("DEA042"));
    db::Query q(&conn());
    q.setSql(QStringLiteral("select * from livros where nbook='DEA042'"));
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q[QStringLiteral("ISBN1")].asString(), QStringLiteral("9788535902778"));
    EXPECT_EQ(q[QStringLiteral("TITLE")].asString(), u8("DOM CASMURRO"));
    EXPECT_EQ(q[QStringLiteral("CADLOCAL")].asString(), QStringLiteral("S"));
    EXPECT_EQ(q[QStringLiteral("MOEDA")].asString(), QStringLiteral("R$"));
    EXPECT_EQ(q[QStringLiteral("TPPROD")].asString(), QStringLiteral("L"));
    EXPECT_EQ(q[QStringLiteral("CST")].asString(), QStringLiteral("1"));
    EXPECT_TRUE(q[QStringLiteral("ATIVO")].asBoolean());
    EXPECT_EQ(q[QStringLiteral("DTCAD")].asDate(), core::principal().fDataHoraServidor->pegaData());
    EXPECT_EQ(logs(QStringLiteral("DEA042")), QStringList{QStringLiteral("IncLv:")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where nbook='DEA042' and filial='001'")), 1);
}

// Each refusal leaves the record open and writes nothing.
struct Recusa {
    const char* nome;
    const char* controle;
    const char* valor;
    const char* mensagem;
};

TEST_P(CadLvTest, RecusasDaGravacao)
{
    const Recusa casos[] = {
        {"ISBN-10 do grupo 85 com dígito errado", "DBISBN", "853590277X", "ISBN inválido !!!"},
        {"EAN 978 com dígito errado", "DBISBN", "9788535902770", "ISBN inválido !!!"},
        {"código de barras curto", "DBISBN", "123456789", "Cod Barras inválido !!!"},
        {"sem editora", "DBEdit", "", "Selecione a  EDITORA antes de continuar"},
        {"sem fornecedor", "DbForn", "", "Selecione o FORNECEDOR antes de continuar"},
        {"sem seção", "DBSecao", "", "Selecione a Seção antes de continuar"},
        {"sem tipo", "DBTipoProd", "", "Selecione o Tipo de Produto antes de continuar"},
        {"sem título", "DBTitle", "", "O preenchimento do campo TÍTULO é obrigatório"},
    };
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.nome);
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        preencheNovo(f);
        drv::setText(f, QString::fromLatin1(c.controle), u8(c.valor));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(u.texts(), QStringList{u8(c.mensagem)});
        EXPECT_EQ(pagina(f), QStringLiteral("TbsFicha"));
        EXPECT_EQ(core::DM->LV.state(), db::DataSetState::Insert);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from logus")), 0);
        drv::click(f, QStringLiteral("BtnCancelar"));
    }
}

TEST_P(CadLvTest, IsbnDezDeOutroGrupoEGravadoSemConferir)
{
    ScopedUi u;
    TFrmCadLv f;
    f.show();
    preencheNovo(f);
    drv::setText(f, QStringLiteral("DBISBN"), QStringLiteral("6512345678"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(u.texts(), QStringList{u8("Código do produto: DEA001")});
    EXPECT_EQ(scalar(QStringLiteral("select isbn1 from livros where nbook='DEA001'")).toString(),
              QStringLiteral("6512345678"));
}

TEST_P(CadLvTest, IsbnOuCodigoJaCadastradosSaoRecusados)
{
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
    {
        // The ISBN-10 form of a stored EAN-13 is the same book.
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        drv::click(f, QStringLiteral("BtnIncluir"));
        drv::setText(f, QStringLiteral("DBISBN"), QStringLiteral("8535902775"));
        drv::pressKey(*f.DBISBN, Qt::Key_Return);
        EXPECT_EQ(u.texts(), QStringList{u8("Produto já cadastrado:\rCódigo: DEA001   ISBN: 9788535902778   "
                                            "Autor: ASSIS\rDOM CASMURRO\rEdição:    Ano: ")});
        EXPECT_EQ(u.messages().back().caption, u8("Atenção:"));
        EXPECT_EQ(pagina(f), QStringLiteral("TbsFicha"));
    }
    {
        // A code typed by the user that is taken: the key refuses the row.
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        preencheNovo(f);
        drv::setText(f, QStringLiteral("DBISBN"), QString());
        drv::setText(f, QStringLiteral("DBCod"), QStringLiteral("DEA001"));
        f.DBCodExit();
        EXPECT_TRUE(u.texts().isEmpty());
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(u.texts().size(), 2); // the code shown, then the refusal of the key
        EXPECT_EQ(pagina(f), QStringLiteral("TbsFicha"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 1);
        EXPECT_EQ(scalar(QStringLiteral("select title from livros where nbook='DEA001'")).toString(),
                  QStringLiteral("DOM CASMURRO"));
        drv::click(f, QStringLiteral("BtnCancelar"));
    }
}

TEST_P(CadLvTest, NovoCodigoPelasLetrasDoAutor)
{
    struct Caso {
        QStringList existentes;
        const char* autor;
        const char* esperado; // empty: a numeric code of the general series
        int avisos;
    };
    const std::vector<Caso> casos = {
        {{}, "DE ASSIS", "DEA001", 0},
        {{"DEA001", "DEA041"}, "DE ASSIS", "DEA042", 0},
        {{"DEA005", "DEAX12"}, "DE ASSIS", "DEA006", 1},
        {{}, "de assis", "AAA001", 0},
        {{"DEA999"}, "DE ASSIS", "", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.autor + QString(QStringLiteral(" ") + c.existentes.join(QLatin1Char(','))).toStdString());
        exec(QStringLiteral("delete from livros"));
        for (const QString& codigo : c.existentes)
            livro(codigo, QString(), codigo);
        ScopedUi u;
        TFrmCadLv f;
        const QString codigo = f.NovoNbook(u8(c.autor));
        if (*c.esperado)
            EXPECT_EQ(codigo, u8(c.esperado));
        else
            EXPECT_TRUE(codigo.size() == 6 && codigo.toInt() > 0) << codigo.toStdString();
        EXPECT_EQ(u.texts().size(), c.avisos);
        if (c.avisos)
            EXPECT_EQ(u.lastText(), u8("Encontrado produto com código inválido: DEAX12\rCadastre novamente e junte "
                                       "os códigos em Produtos Duplicados"));
    }
}

TEST_P(CadLvTest, PesquisaPorCodigoIsbnECriterios)
{
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
    livro(QStringLiteral("DEA002"), QStringLiteral("8535902775"), QStringLiteral("DOM CASMURRO 2"));
    struct Caso {
        const char* codigo;
        const char* titulo;
        QStringList achados;
        const char* mensagem;
    };
    const std::vector<Caso> casos = {
        {"8535902775", "", {"DEA001", "DEA002"}, ""},
        {"9788535902778", "", {"DEA001", "DEA002"}, ""},
        {"dea002", "", {"DEA002"}, ""},
        {"ZZZ999", "", {}, "Código não cadastrado"},
        {"", "DOM", {"DEA001", "DEA002"}, ""},
        {"", "MEMORIAS", {}, "Não existem produtos com estes critérios"},
        {"", "", {}, "É necessário preencher pelo menos 1 campo de pesquisa."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + "/" + c.titulo);
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        drv::setText(f, QStringLiteral("EdtTitulo"), u8(c.titulo));
        procura(f, u8(c.codigo));
        QStringList achados;
        db::Query& q = core::DM->PesqLv;
        if (q.active())
            for (q.first(); !q.eof(); q.next())
                achados << q[QStringLiteral("nbook")].asString();
        achados.sort();
        EXPECT_EQ(achados, c.achados);
        EXPECT_EQ(u.texts(), *c.mensagem ? QStringList{u8(c.mensagem)} : QStringList{});
    }
}

TEST_P(CadLvTest, AlteracaoRegistraPrecoStatusOuCadastro)
{
    struct Caso {
        const char* nome;
        const char* preco;  // typed into the sale price, or null
        const char* status; // typed into the status, or null
        std::vector<ui::Button> respostas;
        QStringList logs;
        const char* statusFinal;
    };
    const std::vector<Caso> casos = {
        {"só o preço", "60,00", nullptr, {}, {"AltPrLv:50,00"}, "N"},
        {"nada", nullptr, nullptr, {}, {"AltCadLv:"}, "N"},
        {"esgotado, sem baixar pendências", nullptr, "X", {ui::No}, {"AltStLv:N"}, "X"},
        {"esgotado, baixando pendências", nullptr, "X", {ui::Yes}, {"AltStLv:N", "AltStLv:X"}, "X"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from livros"));
        exec(QStringLiteral("delete from logus"));
        livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
        ScopedUi u;
        for (ui::Button b : c.respostas)
            u.answer(b);
        TFrmCadLv f;
        f.show();
        procura(f, QStringLiteral("DEA001"));
        drv::click(f, QStringLiteral("BtnAlterar"));
        EXPECT_EQ(drv::text(f, QStringLiteral("LblProcesso")), u8("Alteração de Dados"));
        EXPECT_FALSE(f.DBCod->isEnabled());
        if (c.preco)
            drv::setText(f, QStringLiteral("DBSellPr"), u8(c.preco));
        if (c.status)
            drv::setText(f, QStringLiteral("DBStatus"), u8(c.status));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(pagina(f), QStringLiteral("TbsLista"));
        EXPECT_EQ(logs(QStringLiteral("DEA001")), c.logs);
        EXPECT_EQ(scalar(QStringLiteral("select statcd from livros where nbook='DEA001'")).toString(),
                  u8(c.statusFinal));
        if (!c.respostas.empty())
            EXPECT_EQ(u.messages().front().text,
                      u8("Você alterou o status deste produto para esgotado.\rCancelar reservas, orçamentos e "
                         "pedidos pendentes?"));
        EXPECT_EQ(f.vStatus, u8(c.statusFinal));
    }
}

TEST_P(CadLvTest, ExclusaoConfirmadaSoSemMovimentacao)
{
    struct Caso {
        const char* nome;
        ui::Button resposta;
        bool emUso;
        bool apagado;
        QStringList mensagens;
    };
    const QString pergunta = u8("produto: DEA001 - DOM CASMURRO\rConfirma a exclusão?");
    const std::vector<Caso> casos = {
        {"confirmada", ui::Yes, false, true, {pergunta}},
        {"recusada", ui::No, false, false, {pergunta}},
        {"produto com movimentação", ui::Yes, true, false,
         {pergunta, u8("Este produto possui movimentação. Não é possível excluí-lo")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from livros"));
        exec(QStringLiteral("delete from logus"));
        exec(QStringLiteral("delete from reserva"));
        livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
        if (c.emUso)
            exec(QStringLiteral("INSERT INTO RESERVA (NBOOK) VALUES ('DEA001')"));
        ScopedUi u;
        u.answer(c.resposta);
        TFrmCadLv f;
        f.show();
        procura(f, QStringLiteral("DEA001"));
        drv::click(f, QStringLiteral("BtnExcluir"));
        EXPECT_EQ(u.texts(), c.mensagens);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), c.apagado ? 0 : 1);
        EXPECT_EQ(logs(QStringLiteral("DEA001")), c.apagado ? QStringList{QStringLiteral("LvExcl:")} : QStringList{});
    }
}

TEST_P(CadLvTest, UsadoCopiaOTituloSelecionadoSemOPreco)
{
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"), 50);
    ScopedUi u;
    TFrmCadLv f;
    f.show();
    procura(f, QStringLiteral("DEA001"));
    drv::click(f, QStringLiteral("BtnUsado"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblProcesso")), u8("Inclusão - produto Usado"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBTitle")), QStringLiteral("DOM CASMURRO"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBISBN")), QStringLiteral("9788535902778"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBSellPr")), QString());
    EXPECT_EQ(drv::text(f, QStringLiteral("DBStatus")), QStringLiteral("U"));
    EXPECT_EQ(drv::text(f, QStringLiteral("RGTipo")), QStringLiteral("Usado"));
    EXPECT_TRUE(f.PgcFicha->isTabVisible(f.PgcFicha->indexOf(f.TbsConservacao)));
    EXPECT_TRUE(core::DM->LV[QStringLiteral("FLAGPR")].asBoolean());
    EXPECT_TRUE(core::DM->LV[QStringLiteral("FLAGDADOS")].asBoolean());

    drv::setText(f, QStringLiteral("DBSellPr"), QStringLiteral("20,00"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(u.texts(), QStringList{u8("Código do produto: ASS001")});
    EXPECT_EQ(scalar(QStringLiteral("select statcd from livros where nbook='ASS001'")).toString(), QStringLiteral("U"));

    // A new book afterwards is "Novo" again, its status untouched.
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(drv::text(f, QStringLiteral("RGTipo")), QStringLiteral("Novo"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBStatus")), QString());
    EXPECT_FALSE(f.PgcFicha->isTabVisible(f.PgcFicha->indexOf(f.TbsConservacao)));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(CadLvTest, PrecoDeVendaPelaMargemDoTipo)
{
    ScopedUi u;
    TFrmCadLv f;
    f.show();
    preencheNovo(f);
    drv::click(f, QStringLiteral("BtnCalcPrVenda"));
    EXPECT_EQ(u.texts(), QStringList{u8("Digite o preço de lista")});
    EXPECT_EQ(drv::text(f, QStringLiteral("DBSellPr")), QString());

    drv::setText(f, QStringLiteral("DBList"), QStringLiteral("100,00"));
    drv::click(f, QStringLiteral("BtnCalcPrVenda"));
    EXPECT_DOUBLE_EQ(core::DM->LV[QStringLiteral("SELLPR")].asFloat(), 130.0);
    EXPECT_EQ(drv::text(f, QStringLiteral("DBSellPr")), QStringLiteral("130,00"));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(CadLvTest, TiposDeProdutoAbremATelaPendente)
{
    ScopedUi u;
    QString texto;
    u.onModal([&](QDialog& d) {
        texto = drv::text(d, QStringLiteral("LblTela"));
        return 0;
    });
    TFrmCadLv f;
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::click(f, QStringLiteral("BtnTipoProd"));
    EXPECT_TRUE(texto.contains(QStringLiteral("TFrmCadTipoProd"))) << texto.toStdString();
    drv::click(f, QStringLiteral("BtnCancelar"));
}

NVX_INSTANTIATE_DB_TEST(CadLvTest);

} // namespace
