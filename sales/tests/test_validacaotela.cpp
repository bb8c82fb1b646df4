// Validation of the order on the order screen, offscreen: one row per check with the
// order it is given and the messages it shows, the completions it leaves behind, the
// checks after the sale's payment step and the import declarations. Both engines.
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tests/telapedidotest.h"
#include "sales/tfrmped.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::contexto;
using nvx::core::DM;
using nvx::sales::TFrmPed;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// The first eight digits, 12345678, are the root that branches of one company share. The seeded
// parties repeat the whole number, only the root, or neither.
const QString kCNPJEmpresa = QStringLiteral("12345678000195");

// A company in SP; customers in SP and MG, one with the company's CNPJ, one with a
// limit, one with an incomplete record; branches of the same and of another CNPJ root;
// a supplier in Brazil and one abroad; earlier sales invoiced in 2017, 2018 and 2019.
class ValidacaoTelaTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        // Weight calculation starts switched off, so that product 000020, which has no weight,
        // does not stop cases about something else. One case turns it on.
        exec(QStringLiteral("insert into empresa (filial, estado, cgc, ordemped, calcpesonf, nfe, crt, prvdicms)"
                            " values ('001', 'SP', ?, 'E', ?, ?, 3, ?)"),
             {kCNPJEmpresa, false, true, false});
        exec(QStringLiteral("insert into tabicms (codigo, nome, aliq, aliqint) values ('SP', 'SAO PAULO', 7, 18),"
                            " ('MG', 'MINAS GERAIS', 12, 18)"));
        // The differences between rows are what the cases rely on. 300002 has the company's CNPJ
        // with punctuation and must still be recognised as the same. 002 shares its root, 003 has
        // root 98765432. 300004 lacks the fields an invoice needs, and 300005 has a credit limit
        // of 100. The state decides the return and import rules: MG for 300003, EX for ED0003.
        exec(QStringLiteral(
            "insert into cliforn (codigo, tipo, nome, cgc, estado, fj, inscr, razsocial, cep, endereco, num, bairro,"
            " cidade, limite) values"
            " ('000001','C','CONSUMIDOR','','SP','F','','','','','','','',0),"
            " ('300001','C','ANA SOUZA','11144477735','SP','F','123','ANA SOUZA','01000000','RUA A','1','CENTRO','SAO PAULO',0),"
            " ('300002','C','PROPRIA','12.345.678/0001-95','SP','J','','','','','','','',0),"
            " ('300003','C','BIA MINAS','','MG','F','','','','','','','',0),"
            " ('300004','C','CAIO INCOMPLETO','22233344405','SP','F','','','','','','','',0),"
            " ('300005','C','DUDA LIMITE','','SP','F','','','','','','','',100),"
            " ('ES0001','C','ESCOLA X','','SP','J','','','','','','','',0),"
            " ('002','X','FILIAL CENTRO','12345678000276','SP','J','ISENTO','FILIAL CENTRO LTDA','02000000','AV C','5',"
            "  'CENTRO','CAMPINAS',0),"
            " ('003','X','OUTRA EMPRESA','98765432000198','SP','J','','','','','','','',0),"
            " ('009','X','MATRIZ','12345678000195','SP','J','','','','','','','',0),"
            " ('ED0001','F','EDITORA UM','11222333000181','SP','J','123','','','','','','',0),"
            " ('ED0003','F','EDITORA EXTERIOR','','EX','J','','','','','','','',0)"));
        // The name, the school's name from ES0001 and the grade make up the text expected in the
        // notes: "ALUNO: JOAO / ESCOLA X / 3A".
        exec(QStringLiteral("insert into alunos (nreg, codigo, nome, escola, serie) values (7, '300001', 'JOAO', 'ES0001', '3A')"));
        // These names are what the screen is expected to bring back as the nature of the
        // operation, for example VENDA DE MERCADORIA for a sale.
        exec(QStringLiteral("insert into tpop (codigo, nome) values ('1','REMESSA PARA EXAME'), ('2','VENDA DE MERCADORIA'),"
                            " ('4','DEVOLUCAO DE VENDA'), ('6','COMPRA'), ('8','DEVOLUCAO DE COMPRA'), ('9','TRANSFERENCIA')"));
        // A product type with nothing but a name, for the case in which the items' taxes cannot be
        // worked out.
        exec(QStringLiteral("insert into tipo_produto (codigo, nome) values ('X', 'SEM DADOS')"));
        exec(QStringLiteral("insert into livros (nbook, title, peso) values ('000010', 'DOM CASMURRO', 250),"
                            " ('000020', 'IRACEMA', 0)"));
        // SP is the only form with an empty tpag. That must stop an NFC-e but not an NF-e.
        exec(QStringLiteral("insert into fpg (codigo, nome, dc, ativo, tpag) values ('R$','Dinheiro','C',?,'01'),"
                            " ('BR','Boleto','C',?,'15'), ('CL','Credito','C',?,'05'), ('SP','Sem codigo','C',?,'')"),
             {true, true, true, true});
        // Earlier sales: customer, year of the invoice.
        notaAnterior(5017, "300003", 2017);
        notaAnterior(5018, "300003", 2018);
        notaAnterior(5019, "300003", 2019);
        notaAnterior(6017, "300001", 2017);
        notaAnterior(6018, "300001", 2018);
        // The shared datasets are reopened after the inserts, so that the screen reads the
        // company, payment forms and branches seeded above.
        reabre({&dm_->Empr, &dm_->FPG, &dm_->Filial});
    }
    // A sale of `cliforn` invoiced on 10 March of `ano`; its item is row `nreg` of MOVCLI.
    void notaAnterior(int nreg, const char* cliforn, int ano)
    {
        // One number serves as order, invoice and item row. An item returned with NREGANT 5019
        // therefore leads to order 5019 and to its invoice of 2019.
        const int nped = nreg;
        const QString cf = QString::fromLatin1(cliforn);
        exec(QStringLiteral("insert into ctr (nped, cliforn, tipo, op, filial, nf, serie, es, tpnf) values"
                            " (?, ?, 'C', '2', '001', ?, '1', 'S', 'NE')"),
             {nped, cf, nped});
        exec(QStringLiteral("insert into movcli (nreg, nped, nbook, qtde, qtbaixa, prunit) values (?, ?, '000010', 1, 0, 50)"),
             {nreg, nped});
        // The xml column receives an access key of 44 digits, not a document: 35, year, month,
        // CNPJ, 55001 and the number padded to 19 digits. The year is written without padding, so
        // years whose last two digits are below 10 would give a key one digit short.
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, es, cliforn, tpnf, filial, dtemissao, xml) values"
                            " (?, ?, '1', 'S', ?, 'NE', '001', ?, ?)"),
             {nped, nped, cf, QDate(ano, 3, 10),
              QString(QStringLiteral("35") + QString::number(ano % 100) + QStringLiteral("03") + kCNPJEmpresa
                      + QStringLiteral("55001") + QStringLiteral("%1").arg(nped, 19, 10, QLatin1Char('0')))});
    }
    // An item of the buffer, counted in the header.
    static void item(const char* nbook, int qtde, double valor, int nregant = 0, const char* tpprod = "L")
    {
        db::DataSet& i = DM->AuxPed;
        i.append();
        i[QStringLiteral("NBOOK")] = QString::fromLatin1(nbook);
        i[QStringLiteral("ISBN")] = QStringLiteral("9788535902778");
        i[QStringLiteral("TITULO")] = QStringLiteral("T") + QString::fromLatin1(nbook);
        i[QStringLiteral("TPPROD")] = QString::fromLatin1(tpprod);
        i[QStringLiteral("QTDE")] = qtde;
        // The value given is the total of the line, so item("000010", 2, 100) has a unit price of
        // 50. With quantity 0 the value itself is used, which avoids dividing by zero.
        i[QStringLiteral("PRLISTA")] = qtde ? valor / qtde : valor;
        i[QStringLiteral("PRUNIT")] = qtde ? valor / qtde : valor;
        i[QStringLiteral("VALOR")] = valor;
        i[QStringLiteral("CFOP")] = QStringLiteral("5102");
        i[QStringLiteral("ST")] = QStringLiteral("I");
        // 0 stands for an item with no earlier sale behind it, which the return cases use for a
        // missing reference.
        i[QStringLiteral("NREGANT")] = nregant;
        i.post();
        sales::SomaItemAuxCtr();
    }
    static void cabecalho(const char* campo, const QString& valor, const char* tipo = "T")
    {
        // The last argument tells the type of the field: text by default, "I" where the student
        // number is written.
        sales::GravaCampoAuxCtr(QString::fromLatin1(campo), valor, QString::fromLatin1(tipo));
    }
    static QStringList itens(const char* coluna)
    {
        // Walks the shared buffer and leaves its cursor past the last row, so code that needs a
        // current item must position it again afterwards.
        QStringList out;
        db::DataSet& i = DM->AuxPed;
        for (i.first(); !i.eof(); i.next())
            out << i[QString::fromLatin1(coluna)].asString();
        return out;
    }
    static double soma(const char* coluna)
    {
        double total = 0;
        db::DataSet& i = DM->AuxPed;
        for (i.first(); !i.eof(); i.next())
            total += i[QString::fromLatin1(coluna)].asFloat();
        return total;
    }
    static void vendedor(const char* codigo)
    {
        // Replaces the salesperson dialog with a fixed answer. An empty code gives an empty map,
        // the same as closing the dialog with nobody chosen. The replacement stays registered, so
        // the case loop sets it anew on each pass.
        const QString c = QString::fromLatin1(codigo);
        // The code is captured by value because the function is called long after this one has
        // returned.
        core::registraEscolha(QStringLiteral("TFrmSelVend"), [c](const core::PresetTela&, QWidget*) {
            return c.isEmpty() ? QVariantMap() : QVariantMap{{QStringLiteral("CODIGO"), c}};
        });
    }
    // The student dialog answers student `nreg` (0: none chosen).
    static void aluno(int nreg)
    {
        core::registraEscolha(QStringLiteral("TFrmSelAlunos"), [nreg](const core::PresetTela&, QWidget*) {
            return nreg ? QVariantMap{{QStringLiteral("NREG"), nreg}} : QVariantMap();
        });
    }
    // The payment rows of the sale, as the payment step leaves them.
    static void pagamentos(std::initializer_list<std::pair<const char*, double>> linhas)
    {
        // Called to have the payment buffer set up with a single instalment. That row is then
        // removed, leaving only the rows the case asks for.
        sales::GeraParcelas(QStringLiteral("BR"), QString(), QDate(2026, 1, 13), Currency(), 1);
        db::DataSet& pg = DM->AxPgto;
        pg.first();
        pg.remove();
        for (const auto& [tipo, valor] : linhas) {
            pg.append();
            pg[QStringLiteral("TIPO")] = QString::fromLatin1(tipo);
            pg[QStringLiteral("VALOR")] = valor;
            pg.post();
        }
    }
};

// Stands for a user who closes the dialog. Cases pass it to show that the dialog was reached and
// that giving up stops the order without a message.
int cancela(QDialog&)
{
    return ui::mrCancel;
}

// One table drives the whole test. For each row the loop sets the operation and party, lets the
// row prepare the order, arranges the screen, queues the replies and runs ValidaPedido once. It
// then compares the result, the messages and, where given, what the validation left on the screen.
// The database is seeded once for the whole table, so whatever a row changes there is still in
// place for the next.
TEST_P(ValidacaoTelaTest, CadaPassoRecusaComSuaMensagem)
{
    struct Caso {
        const char* nome;
        const char* op;
        const char* tipoCF;
        const char* es;
        const char* parte; // null: the party the screen opens with
        const char* acao;
        std::function<void(TFrmPed&)> prepara; // before the screen is arranged
        // Replies to the questions, queued in order. A row that expects a plain refusal leaves
        // this empty.
        std::vector<ui::Button> respostas;
        std::vector<std::function<int(QDialog&)>> dialogos;
        bool aceito;
        QStringList mensagens; // the beginning of each message shown, in order
        // The last two members have defaults, so rows with nothing more to check can stop at the
        // messages.
        std::function<void(TFrmPed&)> confere = {};
        const char* legenda = nullptr; // of the message box, when the check names one
    };
    // A sale of two units at 50 with the payment step already cleared. Without Autorizado the
    // validation opens the payment dialog, as the row "venda: pagamento" shows.
    const auto venda = [](TFrmPed& f) {
        f.Autorizado = true;
        item("000010", 2, 100);
    };
    const QString limite = QStringLiteral("Limite do cliente ultrapassado = R$ 100,00\r");
    const QString anos = QStringLiteral("Os produtos referenciam notas de anos diferentes\r"
                                        "Refaça o pedido, mantendo itens de notas do mesmo ano");
    const QString semReferencia =
        QStringLiteral("Foram encontrados itens sem notas referenciadas\rA NFe não será autorizada. Continuar?");
    // Types only the place, in lower case, and ends the dialog through its own button, hence -1
    // and not a modal result.
    const auto exterior = [](QDialog& d) {
        drv::setText(d, QStringLiteral("EdtLocal"), QStringLiteral("porto de santos"));
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    };
    // Neighbouring rows often differ in one condition only, so that the pair shows where a rule
    // begins and ends. When a row is changed, its neighbour usually has to be looked at too.
    const std::vector<Caso> casos{
        {"NFC-e com transportadora", "Venda", "CL", "S", nullptr, "GravarNF",
         [&](TFrmPed& f) {
             venda(f);
             f.vTpNF = QStringLiteral("NC");
             cabecalho("TRANSP", QStringLiteral("T1"));
         },
         {}, {}, false,
         {QStringLiteral("O NFC-e é apenas para venda presencial. Para entrega, utilize a opção de NF-e.")}},
        {"CNPJ próprio numa venda", "Venda", "CL", "S", "300002", "GravarNF", venda, {}, {}, false,
         {QStringLiteral("Não é possível fazer essa operação para si mesmo!")}},
        {"CNPJ próprio num orçamento", "Orçamento", "CL", "S", "300002", "GravarPed",
         [](TFrmPed&) {
             // A quotation needs a salesperson, so the dialog is given one. The same party that is
             // refused in a sale passes here.
             vendedor("V01");
             item("000010", 1, 50);
         },
         {}, {}, true, {}, [](TFrmPed& f) { EXPECT_EQ(f.LblVendedor->text(), QStringLiteral("V01")); }},
        {"CNPJ próprio numa transferência", "Transf.Saída", "FI", "S", "009", "GravarNF",
         [](TFrmPed&) { item("000010", 1, 50); }, {}, {}, true, {}},
        {"lista escolar com quantidade zerada", "Venda", "CL", "S", nullptr, "GravarNF",
         [](TFrmPed& f) {
             // The order has two units in all, so it is the line with quantity 0 that causes the
             // refusal. The next row has no items and is refused without a message.
             f.TemLista = true;
             item("000010", 2, 100);
             item("000020", 0, 0);
         },
         {}, {}, false, {QStringLiteral("A quantidade não pode ser zerada ou negativa")}},
        {"quantidade 0: sem mensagem", "Venda", "CL", "S", nullptr, "GravarNF", [](TFrmPed&) {}, {}, {}, false, {}},
        {"quantidade 0 numa complementar", "Complementar", "FF", "E", "ED0001", "GravarNF",
         [](TFrmPed&) { cabecalho("OP", QStringLiteral("U")); }, {}, {}, true, {}},
        {"orçamento sem cliente", "Orçamento", "CL", "S", "", "GravarPed", [](TFrmPed&) { item("000010", 1, 50); }, {},
         {}, false, {QStringLiteral("Selecione o cliente antes de continuar")}},
        {"pedido sem fornecedor", "Pedido", "FF", "E", "", "GravarPed", [](TFrmPed&) { item("000010", 1, 50); }, {}, {},
         false, {QStringLiteral("Selecione o fornecedor antes de continuar")}},
        {"pedido sem filial", "Ped Filial", "FI", "E", "", "GravarPed", [](TFrmPed&) { item("000010", 1, 50); }, {}, {},
         false, {QStringLiteral("Selecione a filial antes de continuar")}},
        {"transferência a outra raiz ao emitir", "Transf.Saída", "FI", "S", "003", "EmitirNF",
         [](TFrmPed&) { item("000010", 1, 50); }, {}, {}, false,
         {QStringLiteral("Transferências entre Filiais só podem ser efetuadas\r"
                         "quando Emitente e Destinatário tiverem mesma raiz de CNPJ")},
         {}, "Operação Inválida!"},
        {"transferência a outra raiz ao gravar", "Transf.Saída", "FI", "S", "003", "GravarNF",
         [](TFrmPed&) { item("000010", 1, 50); }, {}, {}, true, {}},
        {"venda sem forma de pagamento", "Venda", "CL", "S", nullptr, "GravarNF",
         [&](TFrmPed& f) {
             venda(f);
             // Cleared after the sale is prepared: even an authorised sale needs a payment form.
             f.vFPG.clear();
         },
         {}, {}, false, {QStringLiteral("Selecione a forma de pagamento antes de continuar")}},
        {"lista escolar sem aluno", "Venda", "CL", "S", "300001", "GravarNF",
         [&](TFrmPed& f) {
             venda(f);
             // With a school list the student is mandatory. The dialog answers with nobody, as
             // reset by the loop, and the order is refused in silence.
             f.TemLista = true;
             f.BtnAluno->setEnabled(true);
         },
         {}, {}, false, {}},
        {"aluno escolhido pelo botão", "Venda", "CL", "S", "300001", "GravarNF",
         [&](TFrmPed& f) {
             venda(f);
             f.BtnAluno->setEnabled(true);
             // No school list this time: the enabled button alone is enough for the student to be
             // asked for, and the choice ends up in the header and in the notes.
             aluno(7);
         },
         {}, {}, true, {},
         [](TFrmPed& f) {
             EXPECT_EQ(DM->AuxCtr[QStringLiteral("ALUNO")].asInteger(), 7);
             EXPECT_EQ(f.vOBSNF, QStringLiteral("ALUNO: JOAO / ESCOLA X / 3A"));
         }},
        {"aluno nas observações uma só vez", "Venda", "CL", "S", "300001", "GravarNF",
         [&](TFrmPed& f) {
             venda(f);
             // The student is already in the header, so no dialog is needed.
             cabecalho("ALUNO", QStringLiteral("7"), "I");
         },
         {}, {}, true, {},
         [](TFrmPed& f) {
             // Validating again must not add the student to the notes a second time, since an
             // order can pass through here more than once.
             EXPECT_TRUE(f.ValidaPedido(QStringLiteral("GravarNF")));
             EXPECT_EQ(f.vOBSNF, QStringLiteral("ALUNO: JOAO / ESCOLA X / 3A"));
         }},
        {"cadastro incompleto ao emitir", "Venda", "CL", "S", "300004", "EmitirNF",
         [&](TFrmPed& f) {
             venda(f);
             f.vTpNF = QStringLiteral("NE");
         },
         {}, {}, false, {QStringLiteral("Cadastro incompleto (IE/RG, Razão Social, CEP, Endereço, Número, Bairro, Cidade")}},
        {"exame acima do limite", "Exame", "CL", "S", "300005", "GravarNF", [](TFrmPed&) { item("000010", 3, 150); }, {}, {},
         false, {limite + QStringLiteral("Saldo: 0,00 + Exame: 150,00 + Vd Prazo: 0,00 = Total: 150,00")},
         [](TFrmPed& f) { EXPECT_EQ(f.vSaldo_Exame, Currency::fromUnits(150)); }},
        {"devolução de 2018 e 2019 a consumidor de outro estado", "Dev.Venda", "CL", "E", "300003", "EmitirPed",
         [](TFrmPed&) {
             // Sales of 2019 and 2018 may be returned together, while the next row refuses 2018
             // with 2017. Both pairs are one year apart, so the limit lies between 2017 and 2018
             // and not in the distance between the years.
             item("000010", 1, 50, 5019);
             item("000010", 1, 50, 5018);
         },
         {}, {}, true, {},
         [](TFrmPed& f) {
             // In the company's order (by item), each with the year and the date of its invoice.
             EXPECT_EQ(itens("USUARIO"), (QStringList{"19", "18"}));
             // The invoice date is appended to the title, so "T000010" becomes "T000010 10/03/19".
             const QStringList titulos{"T000010 10/03/19", "T000010 10/03/18"};
             EXPECT_EQ(itens("TITULO"), titulos);
             // A second validation has to leave the titles as they are and not append the date
             // again.
             EXPECT_TRUE(f.ValidaPedido(QStringLiteral("EmitirPed")));
             EXPECT_EQ(itens("TITULO"), titulos);
         }},
        {"devolução de 2017 e 2018 a consumidor de outro estado", "Dev.Venda", "CL", "E", "300003", "EmitirPed",
         [](TFrmPed&) {
             item("000010", 1, 50, 5018);
             item("000010", 1, 50, 5017);
         },
         {}, {}, false, {anos}, {}, "Atenção!"},
        {"devolução de 2017 e 2018 no mesmo estado", "Dev.Venda", "CL", "E", "300001", "EmitirPed",
         [](TFrmPed&) {
             // The years refused above are accepted here, because customer 300001 is in the
             // company's own state.
             item("000010", 1, 50, 6018);
             item("000010", 1, 50, 6017);
         },
         {}, {}, true, {}},
        {"devolução de 2017 e 2018 com CFOP 2904", "Dev.Venda", "CL", "E", "300003", "EmitirPed",
         [](TFrmPed& f) {
             // With this CFOP the years are not compared, and the column that would receive them
             // stays empty, as the check of this row confirms.
             f.vCFOP = QStringLiteral("2904");
             item("000010", 1, 50, 5018);
             item("000010", 1, 50, 5017);
         },
         {}, {}, true, {}, [](TFrmPed&) { EXPECT_EQ(itens("USUARIO"), (QStringList{"", ""})); }},
        {"item sem nota referenciada: Não", "Dev.Venda", "CL", "E", "300003", "EmitirPed",
         [](TFrmPed&) {
             item("000010", 1, 50, 5019);
             // No earlier item is given, so this line has no invoice to refer to. The screen asks
             // whether to go on, and the answer alone decides between this row and the next.
             item("000010", 1, 50);
         },
         {ui::No}, {}, false, {semReferencia}, {}, "Atenção!"},
        {"item sem nota referenciada: Sim", "Dev.Venda", "CL", "E", "300003", "EmitirPed",
         [](TFrmPed&) {
             item("000010", 1, 50, 5019);
             item("000010", 1, 50);
         },
         {ui::Yes}, {}, true, {semReferencia}},
        {"exportação: local cancelado", "Dev.Compra", "FF", "S", "ED0003", "GravarNF",
         [](TFrmPed&) { item("000010", 1, 50); }, {}, {cancela}, false, {}},
        {"exportação: local do embarque", "Dev.Compra", "FF", "S", "ED0003", "GravarNF",
         [](TFrmPed&) { item("000010", 1, 50); }, {}, {exterior}, true, {},
         [](TFrmPed& f) {
             // The handler typed only the place, so the state was filled in without it. The place
             // is kept in capitals.
             EXPECT_EQ(f.UFEmb, QStringLiteral("SP"));
             EXPECT_EQ(f.LocEmb, QStringLiteral("PORTO DE SANTOS"));
         }},
        {"importação sem DI", "Compra", "FF", "E", "ED0003", "GravarNF", [](TFrmPed&) { item("000010", 1, 50); }, {}, {},
         false, {QStringLiteral("Está faltando DI")}},
        {"orçamento: vendedor não escolhido", "Orçamento", "CL", "S", "300001", "GravarPed",
         [](TFrmPed&) {
             // Nobody is chosen in the dialog, which refuses the quotation without a message.
             vendedor("");
             item("000010", 1, 50);
         },
         {}, {}, false, {}},
        {"orçamento acima do limite: Não", "Orçamento", "CL", "S", "300005", "GravarPed",
         [](TFrmPed&) {
             // 150 against a limit of 100. For a quotation this is a question the user may
             // override, whereas the row for goods on approval above is refused outright.
             vendedor("V01");
             item("000010", 3, 150);
         },
         {ui::No}, {}, false, {limite + QStringLiteral("Saldo: 0,00 + Pedido: 150,00 = Total: 150,00\rContinuar")}},
        {"importação: despesas repartidas e natureza", "Vale/Compra", "FF", "E", "ED0001", "GravarNF",
         [](TFrmPed& f) {
             f.vOrigemNF = QStringLiteral("Importação");
             item("000010", 1, 50);
             item("000020", 1, 50);
             // Set after the items, as the amount is to be shared out among them.
             sales::DefineFreteAuxCtr(10, 0);
         },
         {}, {}, true, {},
         [](TFrmPed& f) {
             EXPECT_EQ(f.vNatOP, QStringLiteral("COMPRA"));
             // The shares must add up to exactly the 10 entered, with nothing lost in the
             // division.
             EXPECT_DOUBLE_EQ(soma("VFRETE"), 10);
         }},
        {"venda: despesas, CFOP e natureza", "Venda", "CL", "S", nullptr, "GravarNF",
         [](TFrmPed& f) {
             f.Autorizado = true;
             item("000010", 1, 50);
             item("000020", 1, 50);
             sales::DefineFreteAuxCtr(10, 0);
         },
         {}, {}, true, {},
         [](TFrmPed& f) {
             EXPECT_EQ(f.vCFOP, QStringLiteral("5102"));
             EXPECT_EQ(f.vNatOP, QStringLiteral("VENDA DE MERCADORIA"));
             EXPECT_DOUBLE_EQ(soma("VFRETE"), 10);
         }},
        {"nota digitada: impostos dos itens", "Venda", "CL", "S", nullptr, "GravarNF",
         [](TFrmPed& f) {
             f.Autorizado = true;
             // An invoice number typed by the user makes the validation work out the items' taxes,
             // and type X has no data for that.
             f.vNF = QStringLiteral("123");
             item("000010", 1, 50, 0, "X");
         },
         {}, {}, false, {QStringLiteral("Itens faltando informações no Tipo de Produto:")}},
        {"peso líquido: produto sem peso", "Venda", "CL", "S", nullptr, "GravarNF",
         [&](TFrmPed& f) {
             venda(f);
             item("000020", 1, 10);
             // Turns the weight calculation on for this row only. The dataset is closed and opened
             // again because it would otherwise keep the old value; the loop turns it off before
             // the next row.
             exec(QStringLiteral("update empresa set calcpesonf=?"), {true});
             dm_->Empr.close();
             dm_->Empr.open();
         },
         {}, {}, false, {QStringLiteral("O produto 000020 - T000020\restá sem peso cadastrado")}},
        {"totais lançados diferem", "Dev.Compra", "FF", "S", "ED0001", "GravarNF",
         [](TFrmPed& f) {
             // 500 entered against items worth 100.
             f.vValorNF = Currency::fromUnits(500);
             item("000010", 2, 100);
         },
         {}, {}, false, {QStringLiteral("Os totais lançados diferem do valor da Nota.")}, {}, "Atenção !!!"},
        {"totais a menos de meia unidade", "Dev.Compra", "FF", "S", "ED0001", "GravarNF",
         [](TFrmPed& f) {
             // Both entered totals are 0.49 away from the 100 of the items, one above and one
             // below, and are still accepted.
             f.vValorNF = Currency::fromDouble(100.49);
             f.vValorProdNF = Currency::fromDouble(99.51);
             item("000010", 2, 100);
         },
         {}, {}, true, {}},
        {"total lançado de 1,00: impostos", "Dev.Compra", "FF", "S", "ED0001", "GravarNF",
         [](TFrmPed& f) {
             // An entered total of 1,00 is not compared with the items, or 1 against 100 would be
             // refused as in the row of differing totals. The taxes still are: 9 entered against 0
             // calculated.
             f.vValorNF = Currency::fromUnits(1);
             f.ICMSNF = Currency::fromUnits(9);
             item("000010", 2, 100);
         },
         {}, {}, false, {QStringLiteral("O ICMS lançado difere do valor calculado.\rLançado: 9,00  Calculado: 0,00")}, {},
         "Atenção !!!"},
        {"compra: pagamento ao fornecedor", "Compra", "FF", "E", "ED0001", "GravarNF",
         [](TFrmPed&) { item("000010", 1, 50); }, {}, {cancela}, false, {}},
        {"venda: pagamento", "Venda", "CL", "S", nullptr, "GravarNF", [](TFrmPed&) { item("000010", 1, 50); }, {},
         {cancela}, false, {}},
        {"emitir 650 linhas", "Transf.Saída", "FI", "S", "002", "EmitirNF",
         [](TFrmPed& f) {
             // The document service answers from an existing NF-e folder.
             DM->connection().exec(QStringLiteral("update empresa set dirnfe=?"), {QDir::tempPath()});
             DM->Empr.refresh();
             f.vTpNF = QStringLiteral("NE");
             f.vOrigemNF = QStringLiteral("XML");
             // 650 lines pass without a question; the next row adds one more and gets it. Together
             // they fix the limit as "more than 650".
             for (int i = 0; i < 650; ++i)
                 item("000010", 1, 1);
         },
         {}, {}, true, {}},
        {"emitir 651 linhas: Não", "Transf.Saída", "FI", "S", "002", "EmitirNF",
         [](TFrmPed& f) {
             f.vTpNF = QStringLiteral("NE");
             f.vOrigemNF = QStringLiteral("XML");
             for (int i = 0; i < 651; ++i)
                 item("000010", 1, 1);
         },
         {ui::No}, {}, false,
         {QStringLiteral("Nota com mais de 650 linhas. Pode ser recusada pelo tamanho excessivo.\rDeseja Continuar?")}, {},
         "Nota Fiscal Eletrônica"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Undoes what an earlier row may have changed, since SetUp does not run between rows. The
        // dataset is reopened to read the value just written.
        exec(QStringLiteral("update empresa set calcpesonf=?"), {false});
        dm_->Empr.close();
        dm_->Empr.open();
        // The dialogs go back to answering with nobody; a row that needs a choice registers it
        // while preparing.
        vendedor("");
        aluno(0);
        // The operation comes before the screen is built, because the screen starts from it.
        operacao(QString::fromUtf8(c.op), QString::fromLatin1(c.tipoCF));
        contexto().vES = QString::fromLatin1(c.es);
        // Declared before the screen so that it is in place while the screen is built and outlives
        // it.
        ScopedUi ui;
        TFrmPed f;
        // A null party keeps the one the screen opened with, while an empty string clears it, as
        // the rows without customer, supplier or branch need.
        if (c.parte)
            cabecalho("CLIFORN", QString::fromLatin1(c.parte));
        c.prepara(f);
        f.ConfiguraTela();
        // Arranging the screen may show messages of its own; only those of the validation are to
        // be counted.
        ui.clearMessages();
        for (ui::Button b : c.respostas)
            ui.answer(b);
        for (const auto& d : c.dialogos)
            ui.onModal(d);
        const bool gravar = f.BtnGravar->isEnabled();
        EXPECT_EQ(f.ValidaPedido(QString::fromLatin1(c.acao)), c.aceito);
        // Copied before the row's own check runs, because that check may validate again and add
        // messages.
        const QStringList textos = ui.texts();
        // The loop below indexes the expected list with the same counter, so the sizes must agree
        // first. A mismatch ends the whole test, not just this row.
        ASSERT_EQ(textos.size(), c.mensagens.size()) << textos.join(QStringLiteral(" | ")).toStdString();
        for (int i = 0; i < textos.size(); ++i)
            EXPECT_TRUE(textos[i].startsWith(c.mensagens[i])) << textos[i].toStdString();
        if (c.legenda && !ui.messages().empty()) {
            EXPECT_EQ(ui.messages().back().caption, QString::fromUtf8(c.legenda));
        }
        EXPECT_EQ(f.BtnGravar->isEnabled(), gravar); // a refusal leaves the order to be saved
        if (c.confere)
            c.confere(f);
        ui.clearMessages();
    }
}

// What the sale's payment step left is checked before the order goes on.
TEST_P(ValidacaoTelaTest, DepoisDoPagamentoDaVenda)
{
    struct Caso {
        const char* nome;
        const char* parte;
        const char* tpnf;
        const char* forma;
        // An initializer_list does not own its elements. They live as long as the table only
        // because the rows are initialised in place in an array; copied into a vector, the rows
        // would point at dead storage.
        std::initializer_list<std::pair<const char*, double>> linhas;
        double credito;
        bool aceito;
        QString mensagem;
        // The part of the payment that counts as deferred, expected from the screen after the
        // check.
        double aPrazo;
    };
    // Only the BR rows count towards the limit of 100. With 60 in R$ and 100 in BR the deferred
    // part is 100, which is just allowed. With 80 and 40 in BR and 30 in R$ it is 120 and refused.
    const Caso casos[] = {
        {"NFC-e em dinheiro", "000001", "NC", "R$", {{"R$", 50}}, 0, true, {}, 0},
        {"NFC-e com forma sem código", "000001", "NC", "OU", {{"R$", 20}, {"SP", 30}}, 0, false,
         QStringLiteral("Forma de Pagamento não configurada para NFCe"), 0},
        {"NF-e com forma sem código", "300001", "NE", "OU", {{"R$", 20}, {"SP", 30}}, 0, true, {}, 0},
        {"crédito bastante", "300001", "NE", "CL", {{"CL", 50}}, 50, true, {}, 0},
        {"crédito insuficiente", "300001", "NE", "CL", {{"CL", 50}}, 40, false,
         QStringLiteral("Não existe crédito do cliente suficiente para esta operação"), 0},
        {"a prazo dentro do limite", "300005", "NE", "BR", {{"R$", 60}, {"BR", 100}}, 0, true, {}, 100},
        {"a prazo acima do limite", "300005", "NE", "BR", {{"BR", 80}, {"R$", 30}, {"BR", 40}}, 0, false,
         QStringLiteral("Limite do cliente ultrapassado = R$ 100,00\rSaldo: 0,00 + Exame: 0,00 + Vd Prazo: 120,00"), 120},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        ScopedUi ui;
        TFrmPed f;
        cabecalho("CLIFORN", QString::fromLatin1(c.parte));
        // Opens the customer's own record, where the limit is kept, because the check is called
        // here directly and not through ValidaPedido.
        Bib::AbreCliforn(QStringLiteral("C"), QString::fromLatin1(c.parte));
        f.vTpNF = QString::fromLatin1(c.tpnf);
        f.DBFpg->setCurrentText(QString::fromLatin1(c.forma));
        // Compared with the CL row of 50: a credit of 50 is enough, 40 is not.
        f.vCredCliente = Currency::fromDouble(c.credito);
        // Takes the place of the payment dialog, so the check finds rows as if the user had
        // already confirmed them.
        pagamentos(c.linhas);
        EXPECT_EQ(f.ConferePagamentoVenda(), c.aceito);
        EXPECT_EQ(ui.texts().size(), c.mensagem.isEmpty() ? 0 : 1);
        if (!c.mensagem.isEmpty() && !ui.texts().isEmpty()) {
            EXPECT_TRUE(ui.lastText().startsWith(c.mensagem)) << ui.lastText().toStdString();
        }
        // The deferred amount is not compared for payment with the customer's credit.
        if (c.forma != QLatin1String("CL")) {
            EXPECT_EQ(f.vFaturamento_aPrazo, Currency::fromDouble(c.aPrazo));
        }
    }
}

// Follows FaltaDi from no declarations to one per item. Its result is true while something is
// missing, and its side effect on the item cursor matters as much, since that is how the user is
// taken to the item to complete.
TEST_P(ValidacaoTelaTest, CadaItemDaImportacaoTemSuaDI)
{
    operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
    ScopedUi ui;
    TFrmPed f;
    item("000010", 1, 50);
    item("000020", 1, 50);
    db::DataSet& itensPed = DM->AuxPed;
    EXPECT_TRUE(f.FaltaDi()); // not even opened
    // A condition that is never true opens the dataset with its columns but no rows.
    DM->DI.setSql(QStringLiteral("select * from di where 1=0"));
    // The declarations appended below stay in memory, and this test never sends them to the table.
    DM->DI.setCachedUpdates(true);
    DM->DI.open();
    const auto declara = [&](int nint) {
        DM->DI.append();
        // This number ties a declaration to its item: NREG here must equal the item's NINT.
        DM->DI[QStringLiteral("NREG")] = nint;
        DM->DI[QStringLiteral("DI")] = QStringLiteral("2612345678");
        DM->DI.post();
    };
    itensPed.first();
    // The item numbers are given by the buffer, so they are read back and not assumed.
    const int primeiro = itensPed[QStringLiteral("NINT")].asInteger();
    itensPed.last();
    const int ultimo = itensPed[QStringLiteral("NINT")].asInteger();
    declara(primeiro);
    EXPECT_TRUE(f.FaltaDi());
    // With the first item declared, the search stops on the second and leaves the cursor there.
    EXPECT_EQ(itensPed[QStringLiteral("NINT")].asInteger(), ultimo); // the item that lacks it
    declara(ultimo);
    EXPECT_FALSE(f.FaltaDi());
    // When nothing is missing, the cursor goes back to the first item.
    EXPECT_EQ(itensPed[QStringLiteral("NINT")].asInteger(), primeiro);
    // Two messages for three calls: the last one found nothing missing and stayed silent.
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Está faltando DI"), QStringLiteral("Está faltando DI")}));
}

// Registers the three tests above for the database engines; without it their bodies would not run.
NVX_INSTANTIATE_DB_TEST(ValidacaoTelaTest);

} // namespace
