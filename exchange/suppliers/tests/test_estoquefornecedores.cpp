// Every active supplier's stock beside a title, against the local stand-in of both
// services on 127.0.0.1: the text in priority order, a supplier down, slow or
// answering nonsense shown "Não consultado" or 0 without a message box, Inovação's
// bulk check sending nothing, and Catavento's database mode over a supplier database
// standing behind the supplier connection.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/tests/fornecedoresstandin.h"
#include "exchange/tfrmsincapi.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/testing/scriptedui.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::exchange::TFrmSincAPI;
using nvx::testing::ScopedUi;

namespace {

// Catavento holds 7 of the ten-digit ISBN's EAN-13, Inovação 12.000 less 2 reserved.
const QByteArray kServicoFF = R"({
  "catavento": {"email": "compras@loja.com.br", "senha": "S3nh@-Forn", "token": "tok-dia",
                "produtos": {"9780306406157": {"Estoque": 7, "Id": 11, "Preco": 59.9}}},
  "inovacao": {"usuario": "compras@loja.com.br", "senha": "S3nh@-Forn", "cnpj": "11222333000144",
               "estoques": {"9780306406157": {"qtd": "12.000", "reserva": "2"}}}})";

} // namespace

class EstoqueFornecedoresTest : public nvx::testing::FornecedoresStandIn {
protected:
    void SetUp() override
    {
        FornecedoresStandIn::SetUp();
        servico(kServicoFF);
        nvx::installSettings().set(QStringLiteral("Fornecedores/TempoConsulta"), 2);
    }
    void doisFornecedores(const QString& servidorInovacao = QString())
    {
        fornecedor(QStringLiteral("800001"), QStringLiteral("Catavento"), core::agoraServidor(), QStringLiteral("tok-dia"),
                   QString(), 1);
        fornecedor(QStringLiteral("800002"), u8("Inovação"), QVariant(), QString(), servidorInovacao, 2);
    }
    TFrmSincAPI api_;
};

TEST_P(EstoqueFornecedoresTest, EstoqueDeCadaFornecedorNaOrdemDePrioridade)
{
    ScopedUi ui;
    // Inovação cannot be reached at all.
    doisFornecedores(QStringLiteral("https://127.0.0.1:1"));
    EXPECT_EQ(api_.MostrarEstFFExt(QStringLiteral("0306406152")), u8(" Catavento: 7 Inovação: Não consultado"));
    const QList<QByteArray> p = pedidos();
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0].startsWith("GET /BDIApi/Produto/Buscar?codigo=9780306406157\n")) << p[0].toStdString();
    EXPECT_EQ(cabecalho(p[0], "API_TOKEN"), QByteArray("tok-dia"));
    EXPECT_EQ(cabecalho(p[0], "Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    EXPECT_EQ(cabecalho(p[0], "Accept-Charset"), QByteArray("UTF-8, *;q=0.8"));
    // Asked once, the lost request logged under Inovação's code.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOG_FFEXT WHERE ISBN = 'Timed Out' AND COD_FF = '800002' AND QTDE = 1")), 1);
    EXPECT_EQ(logs("Timed Out"), 1);

    // Both answering; the Inovação key is checked by the service.
    exec(QStringLiteral("UPDATE FFEXT SET SERVIDOR = ?"), {base_});
    core::DM->FFExt.refresh();
    EXPECT_EQ(api_.MostrarEstFFExt(QStringLiteral("9780306406157")), u8(" Catavento: 7 Inovação: 10"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

// Whatever a supplier does, the title's text says 0 or "Não consultado", with no
// message box; a slow one is given up on within the setting and asked only once.
TEST_P(EstoqueFornecedoresTest, FornecedorForaDoArOuComRespostaEstranha)
{
    ScopedUi ui;
    fornecedor(QStringLiteral("800001"), QStringLiteral("Catavento"), core::agoraServidor(), QStringLiteral("tok-dia"));
    resposta("html.txt", "<html><body>Erro interno</body></html>");
    resposta("vazio.txt", "");
    resposta("sem.json", R"({"Produto":{"Estoque":3}})");
    resposta("tipos.json", R"({"Estoque":"7","Id":"11"})");
    resposta("cortado.json", R"({"Estoque":7,"Id")");
    struct Caso {
        const char* regra;
        const char* texto;
        int pedidos;
    };
    const Caso casos[] = {
        // First, on a new connection: the client retries by itself a request whose
        // reused connection dropped.
        {"GET /BDIApi 200 fecha", " Catavento: Não consultado", 1},
        {"GET /BDIApi 404 -", " Catavento: 0", 1},
        {"GET /BDIApi 500 html.txt", " Catavento: Não consultado", 1},
        {"GET /BDIApi 200 html.txt", " Catavento: 0", 1},
        {"GET /BDIApi 200 vazio.txt", " Catavento: 0", 1},
        {"GET /BDIApi 200 sem.json", " Catavento: 0", 1},
        {"GET /BDIApi 200 tipos.json", " Catavento: 0", 1},
        {"GET /BDIApi 200 cortado.json", " Catavento: 0", 1},
        {"GET /BDIApi 200 servico 4", " Catavento: Não consultado", 1},
    };
    QStringList rastro;
    api_.setRastreio([&](const QString& l) { rastro << l; });
    for (const Caso& c : casos) {
        regras(QLatin1String(c.regra));
        const int antes = pedidos().size();
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_EQ(api_.MostrarEstFFExt(QStringLiteral("9780306406157")), u8(c.texto)) << c.regra;
        EXPECT_LT(relogio.elapsed(), 3500) << c.regra;
        EXPECT_EQ(pedidos().size(), antes + c.pedidos) << c.regra;
    }
    EXPECT_EQ(logs("Timed Out"), 2) << "the dropped and the slow request";
    // The answers that could not be read are noted in the trace: HTML, cut off.
    EXPECT_EQ(rastro.filter(QStringLiteral("Resposta ilegível")).size(), 2) << rastro.join(QLatin1Char('\n')).toStdString();
    QStringList mensagens;
    api_.Msg = [&](const QString& t) { mensagens << t; };
    regras(QStringLiteral("GET /BDIApi 200 servico 4"));
    api_.MostrarEstFFExt(QStringLiteral("9780306406157"));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Estouro de Tempo 1")});
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();

    // Outside the title search a request waits and is repeated as before.
    regras(QStringLiteral("GET /BDIApi 200 fecha"));
    const int antes = pedidos().size();
    EXPECT_EQ(api_.Pesq_Estoque_BDExt(QStringLiteral("Catavento"), QStringLiteral("9780306406157")), -1);
    EXPECT_EQ(pedidos().size(), antes + 2);
    EXPECT_EQ(mensagens.size(), 3);
}

// The stand-in answers each request of both services the way the client reads them,
// and refuses a wrong token or key.
TEST_P(EstoqueFornecedoresTest, OsDoisServicosRespondemComoOClienteLe)
{
    ScopedUi ui;
    exec(QStringLiteral("INSERT INTO LV_MP (ISBN, NBOOK) VALUES ('9780306406157', '000010')"));
    servico(R"({"catavento": {"email": "compras@loja.com.br", "senha": "S3nh@-Forn", "token": "tok-dia", "pedido": 7781,
                 "produtos": {"9780306406157": {"Estoque": 7, "Id": 11, "Preco": 59.9, "PrecoDeVenda": "49.90",
                 "DescontoDeVenda": "12.5", "Visivel": true, "AtualizadoEm": "2026-03-05T10:20:30"}}},
                "inovacao": {"usuario": "compras@loja.com.br", "senha": "S3nh@-Forn", "cnpj": "11222333000144",
                 "pedido": "991", "estoques": {}}})");
    doisFornecedores();
    EXPECT_EQ(api_.Pesq_Produto_BDExt(QStringLiteral("Catavento"), QStringLiteral("9780306406157")), 7);
    EXPECT_EQ(api_.CodProd_Catavento, QStringLiteral("11"));
    EXPECT_DOUBLE_EQ(api_.Pr_Catavento, 49.9);
    EXPECT_DOUBLE_EQ(api_.Desc_Catavento, 12.5);
    ASSERT_TRUE(core::DM->FFExt.locate(QStringLiteral("CODIGO"), QStringLiteral("800001")));
    ASSERT_TRUE(api_.Checar_Estoque_API(QStringLiteral("Catavento"), QStringLiteral("\"9780306406157\",\"9780000000002\"")));
    EXPECT_EQ(api_.QtAlt, 1);
    EXPECT_EQ(api_.vDtFF, QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(api_.Estoque_FFExt(QStringLiteral("800001"), QStringLiteral("000010")), 7);
    EXPECT_EQ(api_.PedidoCatavento(R"({"Cabecalho":{}})"), 7781);
    ASSERT_TRUE(api_.AtivarBDExt(u8("Inovação")));
    EXPECT_EQ(api_.PesqInovacao(QStringLiteral("9780306406157")), 0) << "unknown to Inovação: 404";
    EXPECT_EQ(api_.PedidoInovacao(R"({"CodCliente":"4455"})"), 991);

    // A wrong token or key is refused (401): no stock, no order.
    exec(QStringLiteral("UPDATE FFEXT SET TOKEN = ? WHERE CODIGO = '800001'"), {nvx::Segredo::protege(QStringLiteral("outro"))});
    EXPECT_EQ(api_.PesqCatavento(QStringLiteral("9780306406157")), -1);
    api_.TokenInovacao = QStringLiteral("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(api_.PedidoInovacao(R"({"CodCliente":"4455"})"), 0);
    EXPECT_TRUE(ui.texts().isEmpty());
}

// A bulk check of Inovação would post the list to its order intake: nothing is sent.
TEST_P(EstoqueFornecedoresTest, ChecagemEmLoteDaInovacaoNaoEnviaNada)
{
    ScopedUi ui;
    doisFornecedores();
    EXPECT_FALSE(TFrmSincAPI::TemChecagemEmLote(u8("Inovação")));
    EXPECT_TRUE(TFrmSincAPI::TemChecagemEmLote(QStringLiteral("Catavento")));
    EXPECT_FALSE(api_.Checar_Estoque_API(u8("Inovação"), QStringLiteral("\"9780306406157\"")));
    EXPECT_TRUE(pedidos().isEmpty());
    // Title by title it answers.
    EXPECT_EQ(api_.Pesq_Estoque_BDExt(u8("Inovação"), QStringLiteral("9780306406157")), 10);
    EXPECT_EQ(pedidos().size(), 1);
    EXPECT_TRUE(pedidos()[0].startsWith("GET /estoques?isbn13=9780306406157\n"));
    EXPECT_TRUE(ui.texts().isEmpty());
}

// Catavento's database mode: the stock of the first product of the barcode read
// through the supplier connection (here a SQLite file standing in for the supplier's
// server); a supplier database that cannot be reached is said once, then the title
// shows "Não consultado".
TEST_P(EstoqueFornecedoresTest, ModoBancoDeDadosDoFornecedor)
{
    ScopedUi ui;
    fornecedor(QStringLiteral("800001"), QStringLiteral("Catavento"));
    exec(QStringLiteral("UPDATE FFEXT SET NOMEBD = 'catavento'"));
    core::DM->FFExt.refresh();

    EXPECT_EQ(api_.MostrarEstFFExt(QStringLiteral("9780306406157")), u8(" Catavento: Não consultado"));
    EXPECT_EQ(api_.MostrarEstFFExt(QStringLiteral("9780306406157")), u8(" Catavento: Não consultado"));
    EXPECT_EQ(ui.texts(), QStringList{u8("Banco de dados on line do fornecedor não conectado")});
    EXPECT_TRUE(pedidos().isEmpty()) << "database mode never logs in to the REST service";

    QTemporaryDir pasta;
    nvx::db::Connection bd;
    nvx::db::ConnectionParams p;
    p.backend = nvx::db::Backend::SQLite;
    p.file = pasta.filePath(QStringLiteral("fornecedor.db"));
    bd.open(p);
    bd.exec(QStringLiteral("CREATE TABLE produtos (produtos_numero INTEGER, produtos_codigobarras TEXT, produtos_estoque REAL, "
                           "produtos_preco REAL)"));
    bd.exec(QStringLiteral("CREATE TABLE descontoproduto (produtos_numero INTEGER, desconto_venda REAL)"));
    bd.exec(QStringLiteral("INSERT INTO produtos VALUES (501, '9780306406157', 4, 39.9), (502, '9780306406157', 9, 10), "
                           "(503, '9788535902778', 0, 20)"));
    bd.exec(QStringLiteral("INSERT INTO descontoproduto VALUES (501, 35)"));
    api_.BDExt = &bd;
    EXPECT_EQ(api_.MostrarEstFFExt(QStringLiteral("9780306406157")), u8(" Catavento: 4"));
    EXPECT_EQ(api_.Pesq_Estoque_BDExt(QStringLiteral("Catavento"), QStringLiteral("9780000000002")), 0);
    EXPECT_EQ(api_.Pesq_Produto_BDExt(QStringLiteral("Catavento"), QStringLiteral("9780306406157")), 4);
    EXPECT_EQ(api_.CodProd_Catavento, QStringLiteral("501"));
    EXPECT_DOUBLE_EQ(api_.Desc_Catavento, 35);
    // A product without stock leaves the previous product's fields.
    EXPECT_EQ(api_.Pesq_Produto_BDExt(QStringLiteral("Catavento"), QStringLiteral("9788535902778")), 0);
    EXPECT_EQ(api_.CodProd_Catavento, QStringLiteral("501"));
    // The supplier's tables gone: not asked.
    bd.exec(QStringLiteral("DROP TABLE produtos"));
    EXPECT_EQ(api_.Pesq_Estoque_BDExt(QStringLiteral("Catavento"), QStringLiteral("9780306406157")), -1);
    api_.BDExt = nullptr;
    EXPECT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(pedidos().isEmpty());
}

NVX_INSTANTIATE_DB_TEST(EstoqueFornecedoresTest);
