// The texts of an order's shipping label from the customer, the delivery address, the
// carrier, the student and the company; the label buffer; the text label's lines.
// Both engines.
#include "core/testing/sistematest.h"
#include "platform/db/field.h"
#include "platform/testing/printto.h"
#include "sales/pedido/etiquetapedido.h"
#include "sales/pedido/tests/etiquetatest.h"
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;
using nvx::u8;

namespace {

// Assembles an order's label texts from rows that preencheEtiqueta stores in SetUp and compares
// them with fixed lists. The database tests fill a PedidoEtiqueta with codes and numbers, and
// MontaEtiquetaPedido looks up the rows behind them and returns an EtiquetaPedido. One test hands
// that result on to PreencheMalaDir and reads it back from the MalaDir dataset. The printed lines
// are tested apart, without a database, from an EtiquetaPedido filled by hand.
class EtiquetaPedidoTest : public nvx::testing::SistemaTest {
protected:
    // The base SetUp has to come first, because preencheEtiqueta takes conn() and dereferences
    // dm_.
    void SetUp() override
    {
        SistemaTest::SetUp();
        teste::preencheEtiqueta(conn(), *dm_);
    }
};

// The texts a case looks at, in one list so that a difference names the field.
QStringList destinatario(const EtiquetaPedido& e)
{
    // The order is shared with the expected lists of the recipient cases, and the supplier case
    // builds eight empty texts by count. Adding or moving a field here means changing both.
    return {e.vNome, e.vEnd, e.vBairro, e.vCEPCIDUF, e.vCEP, e.cidade, e.estado, e.cep};
}

} // namespace

TEST_P(EtiquetaPedidoTest, ODestinatarioVemDaEntregaOuDoCadastroDoCliente)
{
    struct Caso {
        const char* nome;
        const char* cliforn;
        int entrega;
        QStringList esperado;
    };
    const QStringList cadastro{u8("JOÃO DA SILVA"), QStringLiteral("RUA DAS FLORES 100"),
                               QStringLiteral("APTO 5 - CENTRO"), QStringLiteral("80010-000  CURITIBA  PR  BRASIL"),
                               QStringLiteral("80010000"), QStringLiteral("CURITIBA"), QStringLiteral("PR"),
                               QStringLiteral("80010-000")};
    // vCEPCIDUF joins postcode, city, state and country with two blanks and drops a missing
    // country together with its blanks. vCEP loses the punctuation, so 80420.090 becomes 80420090,
    // while cep keeps it. Delivery 99 finds no row and falls back to the customer's own address; a
    // supplier's code leaves all eight texts empty.
    const std::vector<Caso> casos{
        {"o cadastro, com o complemento antes do bairro e o país", "300001", 0, cadastro},
        {"a razão social no lugar do nome, sem complemento nem país", "300002", 0,
         {u8("EDITORA ÁTICA LTDA"), QStringLiteral("AV DOS BANDEIRANTES 50"), QStringLiteral("MOEMA"),
          u8("04077-000  SÃO PAULO  SP"), QStringLiteral("04077000"), u8("SÃO PAULO"), QStringLiteral("SP"),
          QStringLiteral("04077-000")}},
        {"a entrega: o contato no lugar do cliente", "300001", teste::kEntrega,
         {u8("MARIA CONCEIÇÃO"), QStringLiteral("RUA XV DE NOVEMBRO 45 SALA 3"), QStringLiteral("BATEL"),
          QStringLiteral("80420.090  CURITIBA  PR"), QStringLiteral("80420090"), QStringLiteral("CURITIBA"),
          QStringLiteral("PR"), QStringLiteral("80420.090")}},
        {"a entrega no exterior com o seu país", "300001", teste::kEntregaExterior,
         {QStringLiteral("ANA"), QStringLiteral("AV DA LIBERDADE 10"), QString(),
          QStringLiteral("1250-096  LISBOA  EX  PORTUGAL"), QStringLiteral("1250096"), QStringLiteral("LISBOA"),
          QStringLiteral("EX"), QStringLiteral("1250-096")}},
        {"uma entrega que não existe mais", "300001", 99, cadastro},
        {"um fornecedor não é o cliente da etiqueta", "300003", 0, QStringList(8, QString())},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PedidoEtiqueta p;
        p.cliforn = QString::fromLatin1(c.cliforn);
        p.entrega = c.entrega;
        EXPECT_EQ(destinatario(MontaEtiquetaPedido(conn(), p)), c.esperado);
    }
}

TEST_P(EtiquetaPedidoTest, RemetenteTransportadoraAlunoECodigoDoPedido)
{
    // transp, aluno, nsite and caixas stay at their defaults for the first half, which pins down
    // what the label shows without them. The same p is completed below, so whatever differs there
    // comes from those four fields.
    PedidoEtiqueta p;
    p.cliforn = QStringLiteral("300001");
    p.nped = 900;
    p.nf = QStringLiteral("4321");
    p.peso = QStringLiteral("12,5");
    p.especie = QStringLiteral("CAIXAS");
    EtiquetaPedido e = MontaEtiquetaPedido(conn(), p);
    EXPECT_EQ(e.vNomeEmpr, QStringLiteral("LIVRARIA NORVANE LTDA"));
    EXPECT_EQ(e.vEndEmpr, QStringLiteral("AV PAULISTA  1000  CONJ 12"));
    EXPECT_EQ(e.vCepEmpr, u8("01310-100  SÃO PAULO - SP"));
    EXPECT_EQ(e.vTransp, QString()) << "no carrier";
    EXPECT_EQ(e.nomeAluno, QString());
    EXPECT_EQ(e.vCodigo, QStringLiteral("900")) << "no web-shop number: the order number";
    EXPECT_EQ(e.caixas, 1) << "no boxes counts as one";
    EXPECT_EQ(QStringList({e.vNF, e.vPeso, e.especie}),
              QStringList({QStringLiteral("4321"), QStringLiteral("12,5"), QStringLiteral("CAIXAS")}));

    p.transp = QStringLiteral("T01");
    p.aluno = teste::kAluno;
    p.nsite = 77;
    p.caixas = 3;
    e = MontaEtiquetaPedido(conn(), p);
    EXPECT_EQ(e.vTransp, u8("TRANSPORTADORA ÁGUIA"));
    EXPECT_EQ(QStringList({e.nomeAluno, e.serieAluno}),
              QStringList({QStringLiteral("PEDRO HENRIQUE"), QStringLiteral("5A")}));
    // With nsite set, 77 takes the place that nped, 900, had in the first half.
    EXPECT_EQ(e.vCodigo, QStringLiteral("77"));
    EXPECT_EQ(e.caixas, 3);

    p.aluno = teste::kAlunoDeOutro;
    EXPECT_EQ(MontaEtiquetaPedido(conn(), p).nomeAluno, QString()) << "another customer's student";
}

TEST_P(EtiquetaPedidoTest, AListaDeEtiquetasRecebeUmaLinhaQueNaoVaiAoBanco)
{
    PedidoEtiqueta p;
    p.cliforn = QStringLiteral("300001");
    p.entrega = teste::kEntrega;
    p.transp = QStringLiteral("T01");
    p.nped = 900;
    p.nsite = 77;
    p.nf = QStringLiteral("4321");
    db::Query& mala = dm_->MalaDir;
    PreencheMalaDir(mala, MontaEtiquetaPedido(conn(), p));
    ASSERT_EQ(mala.recordCount(), 1);
    QStringList obtido;
    // Here CODIGO holds nped, 900, and NPED holds 77, the nsite value. ASSIN carries the carrier's
    // name. Swapping the two numbers to suit the column names would change the label.
    for (const char* c : {"CODIGO", "NOME", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "NF", "ASSIN", "NPED"})
        obtido << mala[QString::fromLatin1(c)].asString();
    EXPECT_EQ(obtido, QStringList({QStringLiteral("900"), u8("MARIA CONCEIÇÃO"),
                                   QStringLiteral("RUA XV DE NOVEMBRO 45 SALA 3"), QStringLiteral("BATEL"),
                                   QStringLiteral("CURITIBA"), QStringLiteral("PR"), QStringLiteral("80420.090"),
                                   QStringLiteral("4321"), u8("TRANSPORTADORA ÁGUIA"), QStringLiteral("77")}));
    // The dataset is closed before counting, so the zero also covers a row that closing might have
    // written to the table.
    mala.close();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from maladir")), 0);
}

NVX_INSTANTIATE_DB_TEST(EtiquetaPedidoTest);

TEST(EtiquetaTexto, UmBlocoDeDozeLinhasPorCaixaSemAcentos)
{
    EtiquetaPedido e;
    e.vNome = u8("joão");
    e.vTransp = u8("ÁGUIA");
    e.especie = QStringLiteral("VOLUMES");
    e.caixas = 2;
    const QList<LinhaEtiqueta> linhas = LinhasEtiquetaTexto(e);
    ASSERT_EQ(linhas.size(), 2 * 11);
    // Finds a text by its line number, since list positions and line numbers differ. A number that
    // has no entry gives a marker text, so the failure shows that the line is absent.
    const auto linha = [&](int n) {
        for (const LinhaEtiqueta& l : linhas)
            if (l.linha == n)
                return l.texto;
        return QStringLiteral("(nenhuma)");
    };
    EXPECT_EQ(linha(2), QStringLiteral("  JOAO"));
    EXPECT_EQ(linha(7), QStringLiteral("     VOLUMES 1/2")) << "without invoice: two blanks, then the box";
    EXPECT_EQ(linha(8), QStringLiteral("  Transp: AGUIA"));
    EXPECT_EQ(linha(19), QStringLiteral("     VOLUMES 2/2"));
    EXPECT_EQ(linha(24), QStringLiteral(" ")) << "the form stops at the next label";

    // A single box gets no 1/1 counter, and the kind of packaging disappears with it.
    e.caixas = 1;
    EXPECT_EQ(LinhasEtiquetaTexto(e).at(5).texto, QStringLiteral("  ")) << "one box without invoice";
}
