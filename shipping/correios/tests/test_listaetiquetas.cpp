// The list of Correios parcels on both engines: gathering the invoiced orders once,
// the weight and size of an order from every item, and the posting-list objects.
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/printto.h"
#include "shipping/correios/listaetiquetas.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace nvx::correios;
using nvx::u8;

namespace {

// Seeds a branch with a Correios contract, a customer and orders, then checks what the shipping
// code makes of them. Orders in CTR go through IncluiEtiquetas into rows of ETIQUETAS, which the
// tests read back with listados(). Items in MOVCLI, with weights from LIVROS and sizes from LV_MP,
// go through ChecaDimensoes and ObterPLPCorreios, which either give dimensions and XML objects or
// name the products that lack data. The fixture helpers only insert rows, so a test has to put its
// data in place before it calls the function under test. Order dates are counted back from the
// fixed day below.
const QDate kHoje(2026, 12, 18);

} // namespace

class ListaEtiquetasTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO CORREIOS (FILIAL, CONTRATO) VALUES ('001', 'C1')"));
        // MODIC has neither ID nor code, yet its orders are still gathered: order 7 in the first
        // test uses this carrier and is listed. Carriers without a row here, such as SEDEX, are
        // left out.
        exec(QStringLiteral("INSERT INTO SERV_CORREIOS (CONTRATO, SERVICO, ID, CODIGO) VALUES "
                            "('C1', 'PAC', '124884', '04669'), ('C1', 'MODIC', '', '')"));
        // The name carries the characters XML must escape, and the phone and CEP carry punctuation
        // that the posting objects must drop. Changing these values means changing the expected
        // XML too.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ENDERECO, NUM, BAIRRO, CIDADE, ESTADO, CEP, TELRES) "
                            "VALUES ('C0000001', 'C', 'ANA & FILHOS <LTDA>', 'RUA A', '12', 'CENTRO', 'CURITIBA', 'PR', "
                            "'80000-000', '(41) 3333-1111')"));
        // Same customer code as the CLIFORN row but different name, street, phone and CEP, so a
        // test can tell from the output which of the two addresses was used.
        exec(QStringLiteral("INSERT INTO ENTREGA (CODIGO, TIPO, CONTATOE, ENDE, NUME, COMPLE, BAIRROE, CIDE, UFE, CEPE, TELE) "
                            "VALUES ('C0000001', 'C', 'BIA', 'AV B', '900', 'AP 3', 'BATEL', 'CURITIBA', 'PR', "
                            "'80420-090', '41 9999-0000')"));
        // NREG is not named in the insert above, so its value is read back. It is what a posting
        // row carries to choose this delivery address instead of the customer's own.
        nregEntrega_ = conta(QStringLiteral("SELECT max(NREG) FROM ENTREGA"));
    }
    // An invoiced order `dias` days before today; the other columns as given.
    void pedido(int nped, int dias, const char* transp = "PAC", const char* es = "S", const char* op = "2",
                const char* bx = nullptr, const char* filial = "001", int nsite = 0)
    {
        // The invoice number is the order number plus 1000, the value is fixed at 10, and ENTREGA
        // 0 means no separate delivery address. Only order 7 gets a tracking number; a null `bx`
        // and an `nsite` of 0 are stored as NULL.
        exec(QStringLiteral("INSERT INTO CTR (NPED, DTPED, ES, OP, BX, FILIAL, TRANSP, CLIFORN, TIPO, NF, VLPED, "
                            "RASTREAMENTO, NSITE, ENTREGA) VALUES (?, ?, ?, ?, ?, ?, ?, 'C0000001', 'C', ?, 10, ?, ?, 0)"),
             {nped, QDateTime(kHoje.addDays(-dias), QTime(15, 30)), QString::fromLatin1(es), QString::fromLatin1(op),
              bx ? QVariant(QString::fromLatin1(bx)) : QVariant(), QString::fromLatin1(filial),
              QString::fromLatin1(transp), nped + 1000, nped == 7 ? QVariant(QStringLiteral("PB000000005BR")) : QVariant(),
              nsite ? QVariant(nsite) : QVariant()});
    }
    // Sorted by order number, so the expected lists don't depend on the order of insertion. An
    // order listed twice would show up as a repeated number.
    QList<int> listados()
    {
        QList<int> r;
        QSqlQuery& q = conn().select(QStringLiteral("SELECT NPED FROM ETIQUETAS ORDER BY NPED"));
        while (q.next())
            r << q.value(0).toInt();
        // The query is a reference to an object that outlives this method, so its result set is
        // released here explicitly and not by a destructor.
        q.finish();
        return r;
    }
    void item(int nped, const char* nbook, int qtde)
    {
        exec(QStringLiteral("INSERT INTO MOVCLI (NPED, NBOOK, QTDE) VALUES (?, ?, ?)"),
             {nped, QString::fromLatin1(nbook), qtde});
    }
    // With `marketplace` false no LV_MP row is written and the three sizes are ignored, which
    // gives a product that has a weight but no size record at all.
    void produto(const char* nbook, double peso, double altura, double largura, double lombada, bool marketplace = true)
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, PESO) VALUES (?, 'T', ?)"), {QString::fromLatin1(nbook), peso});
        if (marketplace)
            exec(QStringLiteral("INSERT INTO LV_MP (NBOOK, ALTURA, LARGURA, LOMBADA) VALUES (?, ?, ?, ?)"),
                 {QString::fromLatin1(nbook), altura, largura, lombada});
    }
    int nregEntrega_ = 0;
};

TEST_P(ListaEtiquetasTest, ColetaSoOsDiasNovosEUmaVezCadaPedido)
{
    pedido(1, 1);
    pedido(2, 3);
    pedido(3, 8);                                  // the week added later
    pedido(4, 1, "SEDEX");                         // a carrier outside the contract
    pedido(5, 1, "PAC", "E");                      // an entry
    pedido(6, 1, "PAC", "S", "0");                 // a cancellation
    pedido(7, 2, "MODIC");                         // holds its tracking number already
    pedido(8, 1, "PAC", "S", "2", "0");            // cancelled
    pedido(9, 1, "PAC", "S", "2", nullptr, "002"); // another branch
    pedido(10, 2, "PAC", "S", "2", nullptr, "001", 555);
    pedido(11, 2, "PAC", "S", "2", nullptr, "001", 556);
    // The orders 90 and 91 don't exist in CTR, so a code can reach orders 10 and 11 only through
    // NSITE. The second code is empty, to check the fall back to the site number itself.
    exec(QStringLiteral("INSERT INTO CTRPED (NPED, NSITE, COD_MKTPLACE) VALUES (90, 555, 'B2W-777'), (91, 556, '')"));

    const QDate inicio = kHoje.addDays(-3);
    // An empty result means success. With both dates equal this is the first gathering: it starts
    // on 15 December, so order 2, dated that very day, is in, while order 3 of 10 December is not.
    // Of the others, only 7, 10 and 11 pass the carrier, type, cancellation and branch conditions.
    ASSERT_EQ(IncluiEtiquetas(conn(), QStringLiteral("001"), inicio, inicio), QString());
    EXPECT_EQ(listados(), (QList<int>{1, 2, 7, 10, 11}));
    // The number already held by the order is copied to its label row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ETIQUETA FROM ETIQUETAS WHERE NPED = 7")).toString(),
              QStringLiteral("PB000000005BR"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NSITE FROM ETIQUETAS WHERE NPED = 10")).toString(), QStringLiteral("B2W-777"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NSITE FROM ETIQUETAS WHERE NPED = 11")).toString(), QStringLiteral("556"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT NSITE FROM ETIQUETAS WHERE NPED = 1")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM ETIQUETAS WHERE NPED = 1")).toString(),
              QStringLiteral("ANA & FILHOS <LTDA>"));
    EXPECT_EQ(AchaCodMkt(conn(), 555), QStringLiteral("B2W-777"));
    // Site number 0 stands for an order that did not come from a site, and gives an empty code.
    EXPECT_EQ(AchaCodMkt(conn(), 0), QString());

    // One week back gathers the added week only; a listed order keeps its row even
    // when it changed since, and a second gathering (another workstation) adds none.
    exec(QStringLiteral("UPDATE CTR SET VLPED = 99 WHERE NPED = 1"));
    exec(QStringLiteral("UPDATE ETIQUETAS SET ST = 3 WHERE NPED = 2"));
    const QDate semanaAntes = inicio.addDays(-7);
    ASSERT_EQ(IncluiEtiquetas(conn(), QStringLiteral("001"), semanaAntes, inicio), QString());
    // A null previous date makes the call consider the whole period from 8 December again,
    // including orders listed already. This is the case where existing rows must be skipped and
    // not duplicated.
    ASSERT_EQ(IncluiEtiquetas(conn(), QStringLiteral("001"), semanaAntes, QDate()), QString());
    EXPECT_EQ(listados(), (QList<int>{1, 2, 3, 7, 10, 11}));
    EXPECT_EQ(conta(QStringLiteral("SELECT VLPED FROM ETIQUETAS WHERE NPED = 1")), 10);
    EXPECT_EQ(conta(QStringLiteral("SELECT ST FROM ETIQUETAS WHERE NPED = 2")), 3);
    // Order 2 is the only row with ST 3 and is dated 15 December. It counts from 8 December on,
    // but not when the start is 17 December, as on the next line.
    EXPECT_EQ(QtdeMarcada(conn(), QStringLiteral("001"), 3, semanaAntes), 1);
    EXPECT_EQ(QtdeMarcada(conn(), QStringLiteral("001"), 3, kHoje.addDays(-1)), 0);

    // Forward: nothing new.
    ASSERT_EQ(IncluiEtiquetas(conn(), QStringLiteral("001"), kHoje.addDays(-1), semanaAntes), QString());
    EXPECT_EQ(listados().size(), 6);

    // Branch 001 still has its contract but no services now, while branch 002 never had a
    // contract. Both get the same message.
    exec(QStringLiteral("DELETE FROM SERV_CORREIOS"));
    EXPECT_EQ(IncluiEtiquetas(conn(), QStringLiteral("001"), semanaAntes, semanaAntes),
              QStringLiteral("Configure o Contrato com os Correios para continuar"));
    EXPECT_EQ(IncluiEtiquetas(conn(), QStringLiteral("002"), semanaAntes, semanaAntes),
              QStringLiteral("Configure o Contrato com os Correios para continuar"));
}

// Workstations gathering the same week at once: each order listed once, none fails.
TEST_P(ListaEtiquetasTest, ColetasAoMesmoTempo)
{
    for (int nped = 1; nped <= 40; ++nped)
        pedido(nped, nped % 7);
    // Each of the four workers has its own connection and passes a null previous date, so all of
    // them try to insert the same 40 orders. What a worker throws is returned as text and checked
    // after they have finished.
    const auto erros = aoMesmoTempo(4, [](nvx::db::Connection& c, int) {
        EXPECT_EQ(IncluiEtiquetas(c, QStringLiteral("001"), kHoje.addDays(-7), QDate()), QString());
    });
    for (const auto& e : erros)
        EXPECT_TRUE(e.empty()) << e;
    EXPECT_EQ(listados().size(), 40);
}

TEST_P(ListaEtiquetasTest, PesoEMedidasDeTodosOsItens)
{
    produto("000001", 300, 23, 16, 2.5);
    produto("000002", 150.5, 21, 14, 1);
    produto("000003", 0, 21, 14, 1);       // no weight
    produto("000004", 200, 21, 14, 0);     // no spine
    produto("000005", 200, 0, 0, 0, false); // no marketplace record
    item(1, "000001", 2);
    item(1, "000002", 1);
    item(2, "000001", 1);
    item(2, "000003", 1);
    item(2, "000004", 1);
    item(3, "000005", 1);

    const Dimensoes d = ChecaDimensoes(conn(), 1);
    ASSERT_TRUE(d.ok) << d.problemas.join(QLatin1Char('|')).toStdString();
    // Results are text with a decimal comma. The 20 is added once per order, not per copy: order 3
    // in the next test weighs 300 and gives 320.
    EXPECT_EQ(d.peso, QStringLiteral("770,5"));   // 2 x 300 + 150,5 + 20
    EXPECT_EQ(d.altura, QStringLiteral("7"));     // 2 x 2,5 + 1 + 1
    // Height adds up over the copies, but length and width take the largest item plus 1: the
    // larger of 23 and 21 gives 24, and the larger of 16 and 14 gives 17.
    EXPECT_EQ(d.comprimento, QStringLiteral("24"));
    EXPECT_EQ(d.largura, QStringLiteral("17"));

    struct Caso {
        int nped;
        QStringList problemas;
    };
    // Order 2 also holds a complete product, 000001, which must not be named, and both faulty
    // products are reported, not just the first. Order 4 has no MOVCLI rows, so it is refused and
    // not given the dimensions of an empty parcel.
    const Caso casos[] = {
        {2, {u8("Produto 000003 sem peso ou dimensões"), u8("Produto 000004 sem peso ou dimensões")}},
        {3, {u8("Produto 000005 sem peso ou dimensões")}},
        {4, {QStringLiteral("Pedido 4 sem itens")}},
    };
    for (const Caso& c : casos) {
        const Dimensoes r = ChecaDimensoes(conn(), c.nped);
        EXPECT_FALSE(r.ok) << c.nped;
        EXPECT_EQ(r.problemas, c.problemas) << c.nped;
    }
}

TEST_P(ListaEtiquetasTest, ObjetosDaPlpComDestinatarioDeCadaEndereco)
{
    produto("000001", 300, 23, 16, 2.5);
    produto("000004", 200, 21, 14, 0);
    item(1, "000001", 1);
    item(2, "000004", 1);
    item(3, "000001", 1);
    // The third value of each row is the delivery address: 0 for the customer's own, or the NREG
    // of an ENTREGA row. Row 2 holds a product without a spine, so it must be refused without
    // stopping rows 1 and 3.
    const QList<LinhaPlp> linhas{
        {1, 501, 0, u8("ANA & FILHOS <LTDA>"), QStringLiteral("C0000001"), QStringLiteral("PB123456785BR"), QStringLiteral("PAC")},
        {2, 502, 0, QStringLiteral("ANA"), QStringLiteral("C0000001"), QStringLiteral("PB123456794BR"), QStringLiteral("PAC")},
        {3, 503, nregEntrega_, QStringLiteral("BIA"), QStringLiteral("C0000001"), QStringLiteral("PB123456802BR"),
         QStringLiteral("PAC")},
    };
    const ObjetosPlp p = ObterPLPCorreios(conn(), QStringLiteral("C1"), linhas);
    EXPECT_EQ(p.npeds, (QList<int>{1, 3}));
    EXPECT_EQ(p.recusados, QList<int>{2});
    // The label list drops the check digit, the ninth digit: PB123456785BR becomes PB12345678BR.
    // The XML below keeps the full number.
    EXPECT_EQ(p.etiquetas, (QStringList{QStringLiteral("PB12345678BR"), QStringLiteral("PB12345680BR")}));
    // A heading with invoice and name comes first, then one line per problem, each ended by a
    // carriage return.
    EXPECT_EQ(p.problemas, u8("Nota Fiscal 502 - ANA\rProduto 000004 sem peso ou dimensões\r"));

    // The customer's own address when the row has no delivery address, escaped.
    const QString primeiro = p.objetos.section(QStringLiteral("</objeto_postal>"), 0, 0);
    // The service code 04669 comes from the SERV_CORREIOS row of the contract. The weight is 300 +
    // 20 and the height 2,5 + 1. Elements and their order are compared as exact text, so
    // reordering the output fails here even if the XML stays valid.
    EXPECT_TRUE(primeiro.startsWith(QStringLiteral(
        "<objeto_postal><numero_etiqueta>PB123456785BR</numero_etiqueta><codigo_objeto_cliente/>"
        "<codigo_servico_postagem>04669</codigo_servico_postagem><cubagem>0,00</cubagem><peso>320</peso>"
        "<rt1/><rt2/><restricao_anac/><destinatario><nome_destinatario>ANA &amp; FILHOS &lt;LTDA&gt;</nome_destinatario>"
        "<telefone_destinatario>4133331111</telefone_destinatario><celular_destinatario></celular_destinatario>"
        "<email_destinatario></email_destinatario><logradouro_destinatario>RUA A</logradouro_destinatario>"
        "<complemento_destinatario></complemento_destinatario><numero_end_destinatario>12</numero_end_destinatario>"
        "<cpf_cnpj_destinatario></cpf_cnpj_destinatario></destinatario><nacional>"
        "<bairro_destinatario>CENTRO</bairro_destinatario><cidade_destinatario>CURITIBA</cidade_destinatario>"
        "<uf_destinatario>PR</uf_destinatario><cep_destinatario>80000000</cep_destinatario>"
        "<codigo_usuario_postal/><centro_custo_cliente/><numero_nota_fiscal>501</numero_nota_fiscal>"
        "<serie_nota_fiscal/><valor_nota_fiscal/><natureza_nota_fiscal/><descricao_objeto></descricao_objeto>"
        "<valor_a_cobrar>0,0</valor_a_cobrar></nacional><servico_adicional>"
        "<codigo_servico_adicional>025</codigo_servico_adicional><valor_declarado>0,00</valor_declarado>"
        "</servico_adicional><dimensao_objeto><tipo_objeto>002</tipo_objeto><dimensao_altura>3,5</dimensao_altura>"
        "<dimensao_largura>17</dimensao_largura><dimensao_comprimento>24</dimensao_comprimento>"
        "<dimensao_diametro>0</dimensao_diametro></dimensao_objeto><data_postagem_sara/>"
        "<status_processamento>0</status_processamento><numero_comprovante_postagem/><valor_cobrado/>")))
        << primeiro.toStdString();
    // Refused order 2 leaves no object, so the second section belongs to order 3 and must show the
    // ENTREGA data.
    const QString segundo = p.objetos.section(QStringLiteral("</objeto_postal>"), 1, 1);
    EXPECT_TRUE(segundo.contains(QStringLiteral("<nome_destinatario>BIA</nome_destinatario>"
                                                "<telefone_destinatario>4199990000</telefone_destinatario>")));
    EXPECT_TRUE(segundo.contains(QStringLiteral("<complemento_destinatario>AP 3</complemento_destinatario>")));
    EXPECT_TRUE(segundo.contains(QStringLiteral("<cep_destinatario>80420090</cep_destinatario>")));

    // The objects are a sequence without a common root, and XML allows only one root element, so
    // they are wrapped before parsing.
    QXmlStreamReader x(QStringLiteral("<r>") + p.objetos + QStringLiteral("</r>"));
    int objetos = 0;
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("objeto_postal"))
            ++objetos;
    // The reader also reports its end after an error, so the loop stops either way and the error
    // has to be asked for separately.
    EXPECT_FALSE(x.hasError());
    EXPECT_EQ(objetos, 2);
}

// A database of an earlier build gets the marketplace sizes at the schema update.
TEST_P(ListaEtiquetasTest, MedidasAcrescentadasNaBaseExistente)
{
    // The fixture's table already has the size columns, so it is dropped and built again from the
    // older definition. Without this the update would find nothing to add.
    exec(QStringLiteral("DROP TABLE LV_MP"));
    nvx::db::Schema antiga;
    antiga.table(QStringLiteral("LV_MP")).text("ISBN", 13).text("NBOOK", 6).text("PUBLISHER", 6);
    nvx::db::SchemaUpdater(conn(), antiga).apply();
    const nvx::db::SchemaChanges mudou = nvx::db::SchemaUpdater(conn(), *schema()).apply();
    for (const char* c : {"LV_MP.ALTURA", "LV_MP.LARGURA", "LV_MP.LOMBADA"})
        EXPECT_TRUE(mudou.columnsAdded.contains(QString::fromLatin1(c))) << c;
    // This insert names the three new columns, and the check that follows reads them, so the
    // upgraded table is shown to work and not just to be reported as changed.
    produto("000001", 300, 23, 16, 2.5);
    item(1, "000001", 1);
    EXPECT_TRUE(ChecaDimensoes(conn(), 1).ok);
}

// TEST_P bodies run only for a suite that is instantiated, so this line is needed for the tests
// above to run at all.
NVX_INSTANTIATE_DB_TEST(ListaEtiquetasTest);
