// The on-line suppliers' client against the local HTTPS stand-in of their REST
// services: tokens and keys, the headers sent and masked in the trace, the stock
// answers read strictly, the bulk check stored in ESTOQUE, and the orders posted
// once with their documents byte for byte.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/jsonordenado.h"
#include "exchange/tests/fornecedoresstandin.h"
#include "exchange/tfrmsincapi.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/net/httpsclient.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::exchange::JsonOrdenado;
using nvx::exchange::TFrmSincAPI;
using nvx::testing::ServidorLocal;

namespace {

class FornecedoresApiTest : public nvx::testing::FornecedoresStandIn {};

} // namespace

// The stored token of today is used as it is; yesterday's is renewed by one login
// whose body carries the password, and the new token is stored sealed. The trace
// never shows a secret.
TEST_P(FornecedoresApiTest, TokenCataventoRenovadoUmaVezPorDia)
{
    nvx::testing::ScopedUi ui;
    fornecedor(QStringLiteral("ED0001"), QStringLiteral("Catavento"), core::agoraServidor(), QStringLiteral("tok-hoje"));
    TFrmSincAPI api;
    ASSERT_TRUE(api.AtivarBDExt(QStringLiteral("Catavento")));
    EXPECT_EQ(api.TpSinc, QStringLiteral("API"));
    // With a token dated today, activating the supplier must not cause a request.
    EXPECT_TRUE(pedidos().isEmpty());
    EXPECT_EQ(api.TokenCatavento(), QStringLiteral("tok-hoje"));

    // Moving the date back one day is enough to make the token stale; its text is unchanged.
    exec(QStringLiteral("UPDATE FFEXT SET DT_TOKEN = ?"), {core::agoraServidor().addDays(-1)});
    resposta("token.json", R"({"Token":"tok-novo-0123456789abcdef0123456789"})");
    // Each rule gives a method, a path, a status and the file with the answer. Writing that file
    // again changes the answer while the rule stays, which the failed login below uses.
    regras(QStringLiteral("POST /Sistema/Seguranca/Autenticar 200 token.json\nGET /BDIApi/Produto/Buscar 200 produto.json\n"));
    resposta("produto.json", R"({"Id":77123,"Estoque":7.9,"Preco":59.9})");
    QStringList rastro;
    api.setRastreio([&](const QString& l) { rastro << l; });
    ASSERT_TRUE(api.AtivarBDExt(QStringLiteral("Catavento")));
    // The stock of 7.9 is cut to 7, not rounded to 8.
    EXPECT_EQ(api.PesqCatavento(QStringLiteral("9788535902778")), 7);
    EXPECT_EQ(api.CodProd_Catavento, QStringLiteral("77123"));
    EXPECT_DOUBLE_EQ(api.Pr_Catavento, 59.9);
    const QList<QByteArray> p = pedidos();
    // One login and one product query. The second request already carries the new token.
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].startsWith("POST /Sistema/Seguranca/Autenticar\n"));
    // Compared as bytes, so the order of the members counts as well as their values.
    EXPECT_EQ(corpoDe(p[0]), QByteArray(R"({"Email":"compras@loja.com.br","Senha":"S3nh@-Forn"})"));
    EXPECT_EQ(cabecalho(p[1], "API_TOKEN"), QByteArray("tok-novo-0123456789abcdef0123456789"));
    // Only the mark at the start is checked, which shows that the column does not hold the token
    // as received.
    const QString guardado = scalar(QStringLiteral("SELECT TOKEN FROM FFEXT")).toString();
    EXPECT_TRUE(guardado.startsWith(QLatin1String(Segredo::marca))) << "the token is stored sealed";
    EXPECT_EQ(scalar(QStringLiteral("SELECT DT_TOKEN FROM FFEXT")).toDateTime().date(), core::agoraServidor().date());
    const QString tudo = rastro.join(QLatin1Char('\n'));
    EXPECT_TRUE(tudo.contains(QStringLiteral("API_TOKEN: ****"))) << tudo.toStdString();
    // Looks for the beginning of the token only, so a partly masked value would fail too.
    EXPECT_FALSE(tudo.contains(QStringLiteral("tok-novo"))) << tudo.toStdString();
    EXPECT_FALSE(tudo.contains(kSenhaFF));

    // A login answered without a token: "Erro Token" and false.
    exec(QStringLiteral("UPDATE FFEXT SET DT_TOKEN = ?"), {core::agoraServidor().addDays(-1)});
    // The status is still 200. The missing Token member alone makes the login fail, and it is
    // logged once without a message on the screen.
    resposta("token.json", R"({"Erro":"senha"})");
    EXPECT_FALSE(api.AtivarBDExt(QStringLiteral("Catavento")));
    EXPECT_EQ(logs("Erro Token"), 1);
    EXPECT_TRUE(ui.texts().isEmpty());
}

// The Inovação key as the supplier defines it, computed once per run; its stock is
// qtd minus reserva read with the point; an unexpected answer is 0.
TEST_P(FornecedoresApiTest, InovacaoChaveCabecalhosEEstoque)
{
    nvx::testing::ScopedUi ui;
    fornecedor(QStringLiteral("ED0002"), u8("Inovação"));
    TFrmSincAPI api;
    ASSERT_TRUE(api.AtivarBDExt(u8("Inovação")));
    // The key is worked out here independently: the MD5 of the e-mail, today's date and the hex
    // MD5 of the password, joined in that order without separators. It therefore changes from day
    // to day.
    const QByteArray md5Senha = QCryptographicHash::hash(kSenhaFF.toUtf8(), QCryptographicHash::Md5).toHex();
    const QByteArray esperada = QCryptographicHash::hash(
        QByteArray("compras@loja.com.br" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + md5Senha),
        QCryptographicHash::Md5).toHex();
    EXPECT_EQ(api.TokenInovacao.toLatin1(), esperada);
    EXPECT_EQ(api.Cod_Inovacao, QStringLiteral("4455"));

    // One answer of the stock service, the status sent with it and the stock that must come out.
    struct Caso {
        QByteArray corpo;
        const char* status;
        int estoque;
    };
    // "12.000" less "2" is 10, so the point is a decimal point and not a thousands mark. A missing
    // reserva counts as 0. A quantity sent as a number instead of text, another company's CNPJ, a
    // page of HTML and an empty body all give 0. Only the failed request gives -1, which keeps "no
    // answer" apart from "no stock".
    const Caso casos[] = {
        {R"({"estoques":{"11222333000144":{"9780306406157":{"qtd":"12.000","reserva":"2"}}}})", "200", 10},
        {R"({"estoques":{"11222333000144":{"9780306406157":{"qtd":"5"}}}})", "200", 5},
        {R"({"estoques":{"11222333000144":{"9780306406157":{"qtd":12,"reserva":"2"}}}})", "200", 0},
        {R"({"estoques":{"99999999000199":{"9780306406157":{"qtd":"12"}}}})", "200", 0},
        {"<html>erro</html>", "200", 0},
        {"", "200", 0},
        {R"({"erro":1})", "500", -1}, // not an answer: asked twice
    };
    for (const Caso& c : casos) {
        resposta("estoque.json", c.corpo);
        regras(QStringLiteral("GET /estoques %1 estoque.json\n").arg(QLatin1String(c.status)));
        // A ten-digit ISBN is asked as its EAN-13.
        EXPECT_EQ(api.Pesq_Produto_BDExt(u8("Inovação"), QStringLiteral("0306406152")), c.estoque) << c.corpo.toStdString();
    }
    const QList<QByteArray> p = pedidos();
    // Six cases with one request each and the status 500 asked twice make 8. Activating the
    // supplier added none.
    ASSERT_EQ(p.size(), 8) << "the key of the run is not asked again";
    // The ten-digit code loses its check digit, gets 978 in front and a new check digit:
    // 0306406152 becomes 9780306406157.
    EXPECT_TRUE(p[0].startsWith("GET /estoques?isbn13=9780306406157\n"));
    EXPECT_EQ(cabecalho(p[0], "X-Simpleset-Username"), QByteArray("compras@loja.com.br"));
    EXPECT_EQ(cabecalho(p[0], "X-Simpleset-API-Key"), esperada);
    EXPECT_TRUE(ui.texts().isEmpty());
}

// A GET without answer is repeated once and logged "Timed Out" 1 and 2; 404 ends
// at the first request; an http:// address is refused before any request.
TEST_P(FornecedoresApiTest, RepeticoesEEnderecoSemTls)
{
    nvx::testing::ScopedUi ui;
    fornecedor(QStringLiteral("ED0001"), QStringLiteral("Catavento"), core::agoraServidor(), QStringLiteral("tok"));
    TFrmSincAPI api;
    ASSERT_TRUE(api.AtivarBDExt(QStringLiteral("Catavento")));
    // "fecha" stands where a file name would be: the request ends without an answer.
    regras(QStringLiteral("GET /BDIApi/Produto/Buscar 200 fecha\n"));
    EXPECT_FALSE(api.Get_FFExt(QStringLiteral("Catavento"), base_ + QStringLiteral("/BDIApi/Produto/Buscar?codigo=1"), 1));
    EXPECT_EQ(pedidos().size(), 2);
    EXPECT_EQ(logs("Timed Out"), 2);
    // QTDE holds the number of the attempt, so the two rows must carry 1 and 2.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOG_FFEXT WHERE ISBN = 'Timed Out' AND QTDE IN (1, 2) AND COD_FF = 'ED0001'")), 2);
    // -1 tells the caller that the stock is unknown, which is not the same as 0. This query also
    // tries twice, which brings the requests to four.
    EXPECT_EQ(api.PesqCatavento(QStringLiteral("9788535902778")), -1);
    regras(QString());
    EXPECT_TRUE(api.Get_FFExt(QStringLiteral("Catavento"), base_ + QStringLiteral("/nada"), 1));
    // The list keeps growing through the test: 2 from the first call, 2 from PesqCatavento and 1
    // for the 404.
    EXPECT_EQ(pedidos().size(), 5);

    exec(QStringLiteral("UPDATE FFEXT SET SERVIDOR = 'http://127.0.0.1:1'"));
    EXPECT_FALSE(api.AtivarBDExt(QStringLiteral("Catavento")));
    // The whole list is compared, so the refused address is the only message of the test; the
    // timeouts before it went to the log alone.
    EXPECT_EQ(ui.texts(), QStringList{TFrmSincAPI::EnderecoRecusado()});
}

// The bulk check: one POST of the quoted codes; each element with one LV_MP row
// stored in ESTOQUE (a new row with DISP 0), over 9999 or not visible as 0; an
// element without a product skipped but counted.
TEST_P(FornecedoresApiTest, ChecagemEmLoteGravaOEstoque)
{
    fornecedor(QStringLiteral("ED0001"), QStringLiteral("Catavento"), core::agoraServidor(), QStringLiteral("tok"));
    exec(QStringLiteral("INSERT INTO LV_MP (ISBN, NBOOK) VALUES ('9788535902778', '000010'), ('9788535911664', '000020'), "
                        "('9788573261059', '000030')"));
    // Only 000020 has a stock row already. Its DISP of 4 is the shop's own stock and must survive
    // the update, while the other two products need new rows.
    exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP) VALUES ('000020', '001', 4)"));
    // Four cases in one answer: 15000 is over the limit and stored as 0, 8.7 is cut to 8, the
    // third is not visible and stored as 0, and the last code has no product in LV_MP.
    resposta("situacao.json",
             R"([{"CodigoDeBarras":"9788535902778","Estoque":15000,"Visivel":true,"Id":11,"AtualizadoEm":"2026-03-05T10:20:30"},)"
             R"({"CodigoDeBarras":"9788535911664","Estoque":8.7,"Visivel":true,"Id":22},)"
             R"({"CodigoDeBarras":"9788573261059","Estoque":5,"Visivel":false,"Id":33},)"
             R"({"CodigoDeBarras":"9780000000002","Estoque":3,"Visivel":true,"Id":44}])");
    regras(QStringLiteral("POST /BDIApi/Produto/SituacaoVarios 200 situacao.json\n"));
    TFrmSincAPI api;
    // AtivarBDExt is not called here, so the test itself places the shared supplier data set on
    // the right row.
    ASSERT_TRUE(DM->FFExt.locate(QStringLiteral("CODIGO"), QStringLiteral("ED0001")));
    // The codes come in already quoted and separated by commas; the body sent is that text inside
    // square brackets. Two codes are asked and four come back: the answer decides what is
    // processed.
    ASSERT_TRUE(api.Checar_Estoque_API(QStringLiteral("Catavento"), QStringLiteral("\"9788535902778\",\"9788535911664\"")));
    EXPECT_EQ(api.QtProc, 4);
    // One less than QtProc, because the unknown product is counted there but changes nothing.
    EXPECT_EQ(api.QtAlt, 3);
    const QList<QByteArray> p = pedidos();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(corpoDe(p[0]), QByteArray(R"(["9788535902778","9788535911664"])"));
    EXPECT_EQ(cabecalho(p[0], "Content-Type"), QByteArray("application/json"));
    // The expected row of one product: the shop's own stock, the supplier's stock and the
    // supplier's product number.
    struct Linha {
        const char* nbook;
        int disp, dispFF, prod;
    };
    for (const Linha& l : {Linha{"000010", 0, 0, 11}, Linha{"000020", 4, 8, 22}, Linha{"000030", 0, 0, 33}}) {
        // Only a reference to the query is held here, so finish() at the end of the loop releases
        // the result before the next select.
        QSqlQuery& q = conn().select(QStringLiteral("SELECT DISP, DISP_FF, CODPROD_FF, COD_FF FROM ESTOQUE WHERE NBOOK = ? AND FILIAL = '001'"),
                                     {QLatin1String(l.nbook)});
        ASSERT_TRUE(q.next()) << l.nbook;
        EXPECT_EQ(q.value(0).toInt(), l.disp) << l.nbook;
        EXPECT_EQ(q.value(1).toInt(), l.dispFF) << l.nbook;
        EXPECT_EQ(q.value(2).toInt(), l.prod) << l.nbook;
        // Trimmed because a fixed-width column can come back padded with blanks.
        EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("ED0001"));
        q.finish();
    }
    // Returns the supplier's 8, not the shop's 4, and also sets CodProd_Catavento from the same
    // row. A product without a row gives -1.
    EXPECT_EQ(api.Estoque_FFExt(QStringLiteral("ED0001"), QStringLiteral("000020")), 8);
    EXPECT_EQ(api.CodProd_Catavento, QStringLiteral("22"));
    EXPECT_EQ(api.Estoque_FFExt(QStringLiteral("ED0001"), QStringLiteral("000099")), -1);
    // The log holds the quantity as stored, 0, and not the 15000 received.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOG_FFEXT WHERE NBOOK = '000010' AND QTDE = 0")), 1);
}

// The Catavento order document member by member; the order posted once whatever
// the answer: no answer -1 (it may have been taken), 404 and 200 without Id 0.
TEST_P(FornecedoresApiTest, PedidoCataventoDocumentoEUmSoEnvio)
{
    fornecedor(QStringLiteral("ED0001"), QStringLiteral("Catavento"), core::agoraServidor(), QStringLiteral("tok"));
    // Leaves the row inserted next as the only company, so the document can come from no other.
    exec(QStringLiteral("DELETE FROM EMPRESA"));
    exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, EMAIL, CGC, INSCR, CRT, ENDERECO, NUM, COMPLEMENTO, BAIRRO, "
                        "CIDADE, ESTADO, CEP, TELRES, CONTATO) VALUES ('001', 'Livraria \"A\"', 'LIVRARIA A LTDA', 'a@b.com', "
                        "'12.345.678/0001-90', '11.222', 3, 'Rua A', '10', 'sala 2', 'Centro', 'Rio', 'RJ', '20000-000', "
                        "'(21) 2222-1111', 'Ana')"));
    exec(QStringLiteral("INSERT INTO CTRPED (NPED, FILIAL, VLPED, NARQ) VALUES (45, '001', 147.5, 0)"));
    // The second product has a ten-digit ISBN and must go out as 9780306406157.
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1) VALUES ('000010', '9788535902778'), ('000020', '0306406152')"));
    // The prices are chosen for rounding. The discounts are 3 × 7.50 = 22.50 and 3 × 3.335 =
    // 10.005. The lines send 22.5 and 10, but the header sends 32.51, from 32.505. Adding the
    // rounded lines would give 32.50 and break the comparison.
    exec(QStringLiteral("INSERT INTO PEDFOR (NREG, NPED, NBOOK, QTDE, PRLISTA, PRUNIT) VALUES (1, 45, '000010', 3, 50, 42.5), "
                        "(2, 45, '000020', 3, 10, 6.665)"));
    // The number arrives with a decimal part of zero and must still be read as 5521.
    resposta("salvo.json", R"({"Id":5521.0})");
    regras(QStringLiteral("POST /BDIApi/Pedido/Salvar 200 salvo.json\n"));
    TFrmSincAPI api;
    ASSERT_TRUE(api.AtivarBDExt(QStringLiteral("Catavento")));
    ASSERT_TRUE(api.PedCompra_Catavento(45));
    EXPECT_EQ(api.vNPedFF, 5521);
    QList<QByteArray> p = pedidos();
    ASSERT_EQ(p.size(), 1);
    QByteArray doc = corpoDe(p[0]);
    // 12 is the length of the searched text, so i points to the first character of the time stamp,
    // of which 16 are taken.
    const int i = doc.indexOf("\"CriadoEm\":\"") + 12;
    const QByteArray criado = doc.mid(i, 16);
    // Replaces each occurrence, so AprovadoEm is covered as well. If it carried another moment it
    // would remain in the text and the comparison would fail.
    doc.replace(criado, "CRIADO");
    // Members must come in this order. CGC and INSCR lose their punctuation while CEP and
    // telephone keep theirs, street and number are joined with a space, and 14 digits in CnpjCpf
    // go with Tipo 2.
    EXPECT_EQ(doc, QByteArray(
        R"({"Cabecalho":{"Codigo":"45","CriadoEm":"CRIADO","ValorDoFrete":0,"TipoDeFrete":4,"ValorTotal":147.5,"Situacao":0,)"
        R"("TipoDeConsumidor":1,"TipoDeImportacao":0,"Classificacao":"Ana","Observacoes":"Compra direta B2B",)"
        R"("ValorDeDesconto":32.51,"TipoDeEnvio":11},"EnderecoDeCobranca":{"RegTributario":3,"Nome":"LIVRARIA A LTDA",)"
        R"("Apelido":"Livraria \"A\"","Email":"a@b.com","CnpjCpf":"12345678000190","RgIE":"11222","Tipo":2,"Bairro":"Centro",)"
        R"("CEP":"20000-000","Cidade":"Rio","Complemento":"sala 2","Destinatario":"Ana","LinhaDeEndereco":"Rua A 10",)"
        R"("Pais":"Brasil","TelefoneFixo":"(21) 2222-1111","UF":"RJ"},"Faturas":[{"NumeroDeParcelas":"1","Valor":147.5,)"
        R"("AprovadoEm":"CRIADO","FormaDePagamentoId":7}],"Itens":[{"Quantidade":3,"ValorUnitario":50,"Desconto":22.5,)"
        R"("CodigoDeBarras":"9788535902778"},{"Quantidade":3,"ValorUnitario":10,"Desconto":10,"CodigoDeBarras":"9780306406157"}]})"))
        << doc.toStdString();
    EXPECT_EQ(cabecalho(p[0], "API_TOKEN"), QByteArray("tok"));

    struct Caso {
        const char* regra;
        qint64 numero;
    };
    // A body with a good Id does not help when the status is 404 or 500, and an Id sent as text is
    // not accepted. The closed connection alone gives -1, because the supplier may have taken the
    // order.
    const Caso casos[] = {
        {"POST /BDIApi/Pedido/Salvar 200 fecha", -1},
        {"POST /BDIApi/Pedido/Salvar 404 salvo.json", 0},
        {"POST /BDIApi/Pedido/Salvar 200 semid.json", 0},
        {"POST /BDIApi/Pedido/Salvar 200 texto.json", 0},
        {"POST /BDIApi/Pedido/Salvar 500 salvo.json", 0},
    };
    resposta("semid.json", R"({"Mensagem":"ok"})");
    resposta("texto.json", R"({"Id":"5521"})");
    for (const Caso& c : casos) {
        regras(QLatin1String(c.regra));
        // The list is cumulative, so each case compares with its own starting size. Unlike a GET,
        // the order is not repeated after a lost answer: a second sending could order the books
        // twice.
        const int antes = pedidos().size();
        EXPECT_FALSE(api.PedCompra_Catavento(45)) << c.regra;
        // vNPedFF held 5521 from the good order above, so each failure has to overwrite it.
        EXPECT_EQ(api.vNPedFF, c.numero) << c.regra;
        EXPECT_EQ(pedidos().size(), antes + 1) << "posted once: " << c.regra;
    }
    // A CPF of 11 characters is Tipo 1.
    exec(QStringLiteral("UPDATE EMPRESA SET CGC = '12345678909'"));
    regras(QStringLiteral("POST /BDIApi/Pedido/Salvar 200 salvo.json\n"));
    ASSERT_TRUE(api.PedCompra_Catavento(45));
    // The 11 digits go out unchanged, and only Tipo differs from the document above.
    EXPECT_TRUE(corpoDe(pedidos().last()).contains(R"("CnpjCpf":"12345678909","RgIE":"11222","Tipo":1,)"));
}

// The Inovação order: posted once; only 200 with a PEDIDO above 0 is its number.
TEST_P(FornecedoresApiTest, PedidoInovacaoUmSoEnvio)
{
    fornecedor(QStringLiteral("ED0002"), u8("Inovação"));
    TFrmSincAPI api;
    ASSERT_TRUE(api.AtivarBDExt(u8("Inovação")));
    // This supplier sends the number as text and it is accepted, unlike the Id of the Catavento
    // order, which must be a number.
    resposta("ped.json", R"({"PEDIDO":"8812"})");
    resposta("zero.json", R"({"PEDIDO":"0"})");
    struct Caso {
        const char* regra;
        qint64 numero;
    };
    // The first case alone gives an order number. The same body under 404 gives 0, and so does a
    // PEDIDO of "0"; a closed connection gives -1, as for Catavento.
    const Caso casos[] = {{"POST /pedidos 200 ped.json", 8812}, {"POST /pedidos 200 zero.json", 0}, {"POST /pedidos 404 ped.json", 0},
                          {"POST /pedidos 200 fecha", -1},      {"POST /pedidos 500 -", 0}};
    for (const Caso& c : casos) {
        regras(QLatin1String(c.regra));
        const int antes = pedidos().size();
        // The finished document is passed in and the number is returned directly, without a member
        // to read afterwards.
        EXPECT_EQ(api.PedidoInovacao(R"({"CodCliente": "4455"})"), c.numero) << c.regra;
        EXPECT_EQ(pedidos().size(), antes + 1) << c.regra;
    }
    // Sending must not leave a copy of the order in the current folder.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("Ped_Inovacao.txt"))));
}

TEST(JsonOrdenado, MembrosNaOrdemETextosEscapados)
{
    JsonOrdenado j;
    j.abreObjeto().chave(QStringLiteral("b"), true).texto(QStringLiteral("a\"b\\c\n\u0001é")).centavos(QStringLiteral("a"), 2250);
    j.chave(QStringLiteral("l")).abreLista().inteiro(-3).centavos(-5).centavos(100).fechaLista().fechaObjeto();
    EXPECT_EQ(j.documento(), QByteArray("{\"b\": \"a\\\"b\\\\c\\n\\u0001\xC3\xA9\",\"a\":22.5,\"l\":[-3,-0.05,1]}"));
}

// Runs the TEST_P cases of this suite for the database engines; the JsonOrdenado test needs no
// database and runs once.
NVX_INSTANTIATE_DB_TEST(FornecedoresApiTest);
