// The party record: the documents checked before a save, the in-use rules in their
// order on both engines, a delete that leaves nothing under the party's code, and the
// codes of new parties.
#include "parties/codigoparte.h"
#include "parties/documentosparte.h"
#include "parties/exclusaoparte.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include <gtest/gtest.h>

using namespace nvx;

namespace {

// The check digits hold; a case below ends in 82 instead of 81 and is refused as "CNPJ/CPF
// inválido".
const QString kCnpj = QStringLiteral("11.222.333/0001-81");
const QString kIncompativel = QStringLiteral("Tipo (Física/Jurídica) incompatível com CNPJ/CPF");

// One typed set of documents and its outcome. The test reads guardado just for an accepted row;
// for a refused one it compares with cgc instead.
struct CasoDocumento {
    const char* fj;
    QString cgc;
    const char* uf;
    const char* ie;
    QString guardado; // the CGC stored, empty when refused
    QString mensagem; // the message shown, empty when accepted
};

TEST(DocumentosParte, CnpjCpfEInscricao)
{
    const CasoDocumento casos[] = {
        {"J", kCnpj, "SP", "110.042.490.114", QStringLiteral("11222333000181"), {}},
        {"J", kCnpj, "SP", "ISENTO", QStringLiteral("11222333000181"), {}},
        {"J", kCnpj, "SP", "110.042.490.115", {}, QStringLiteral("Inscrição Estadual inválida para o estado SP")},
        {"J", kCnpj, "MG", "110.042.490.114", {}, QStringLiteral("Inscrição Estadual inválida para o estado MG")},
        {"J", kCnpj, "EX", "PASSAPORTE X", QStringLiteral("11222333000181"), {}}, // abroad: neither document is checked
        {"F", QStringLiteral("111.444.777-35"), "SP", "12.345.678-9", QStringLiteral("11144477735"), {}},
        {"F", kCnpj, "SP", "", {}, kIncompativel},
        {"J", QStringLiteral("111.444.777-35"), "SP", "", {}, kIncompativel},
        {"J", QStringLiteral("11.222.333/0001-82"), "SP", "", {}, QStringLiteral("CNPJ/CPF inválido")},
        {"J", QString(), "SP", "", QString(), {}},
    };
    for (const CasoDocumento& c : casos) {
        SCOPED_TRACE(c.cgc.toStdString() + " " + c.uf + " " + c.ie);
        // Created inside the loop, so the texts compared below come from this case alone.
        nvx::testing::ScopedUi ui;
        // ValidaDocumentosParte may rewrite this argument, so it works on a copy and the table
        // keeps what was typed.
        QString cgc = c.cgc;
        const bool aceito = parties::ValidaDocumentosParte(QString::fromLatin1(c.fj), cgc, QString::fromLatin1(c.uf),
                                                           QString::fromUtf8(c.ie));
        EXPECT_EQ(aceito, c.mensagem.isEmpty());
        EXPECT_EQ(ui.texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        // Acceptance strips the punctuation: 11.222.333/0001-81 comes back as 11222333000181.
        // After a refusal the argument must still be exactly what was typed, so the user can
        // correct it.
        EXPECT_EQ(cgc, aceito ? c.guardado : c.cgc);
    }
}

// Fixture for the cases that need a database. A party is identified by kind and code together,
// which is why the helpers take both: the same code may belong to a customer and to a supplier.
class ParteTest : public nvx::testing::SistemaTest {
protected:
    void parte(const char* tipo, const char* codigo)
    {
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, fj) values (?,?,'PARTE','J')"),
             {QString::fromLatin1(codigo), QString::fromLatin1(tipo)});
    }
    int existe(const char* tipo, const char* codigo)
    {
        return conta(QStringLiteral("select count(*) from cliforn where tipo=? and codigo=?"),
                     {QString::fromLatin1(tipo), QString::fromLatin1(codigo)});
    }
    // Answers the refusal message, or an empty string when the party was deleted. The branch in
    // use is fixed as 001, so deleting X 001 meets the rule on the branch in use.
    QString exclui(const char* tipo, const char* codigo)
    {
        return parties::ExcluiParte(conn(), QString::fromLatin1(tipo), QString::fromLatin1(codigo),
                                    QStringLiteral("001"));
    }
};

// A party, the statements that give it movement, run in order after it is inserted, and the
// refusal expected. An empty mensagem means the delete must go through.
struct CasoUso {
    const char* tipo;
    const char* codigo;
    std::vector<const char*> movimento;
    const char* mensagem;
};

const char* const kCliente = "Este cliente possui movimentação. Não é possível excluí-lo";
const char* const kFornecedor = "Este fornecedor possui movimentação. Não é possível excluí-lo";

TEST_P(ParteTest, EmUsoNaoExclui)
{
    // In outnf the column tipo decides whom a line holds: CL holds customer 100001 and FF does
    // not, and for supplier 800001 it is the reverse. The publisher row has both a book and a ctr
    // record and expects the message on books, so that check must come before the one on movement.
    const CasoUso casos[] = {
        {"C", "100001", {}, ""},
        {"C", "100001", {"insert into outnf (cliforn, tipo) values ('100001','FF')"}, ""},
        {"C", "100001", {"insert into outnf (cliforn, tipo) values ('100001','CL')"}, kCliente},
        {"C", "100001", {"insert into ctrinv (nped, cliforn) values (1,'100001')"}, kCliente},
        {"C", "100001", {"insert into ctr (nped, cliforn, filial) values (1,'100001','001')"}, kCliente},
        {"C", "100001", {"insert into ctrped (nped, cliforn, filial) values (1,'100001','001')"}, kCliente},
        {"F", "800001",
         {"insert into livros (nbook, publisher) values ('000001','800001')",
          "insert into ctr (nped, cliforn, filial) values (1,'800001','001')"},
         "Esta Editora possui livros cadastrados. Não é possível excluí-la"},
        {"F", "800001", {"insert into ctrped (nped, cliforn, filial) values (1,'800001','001')"}, kFornecedor},
        {"F", "800001", {"insert into outnf (cliforn, tipo) values ('800001','FF')"}, kFornecedor},
        {"F", "800001", {"insert into outnf (cliforn, tipo) values ('800001','CL')"}, ""},
        {"X", "001", {},
         "Não é possível excluir a filial em uso.\rEntre no sistema novamente, usando outra filial,\r para fazer esta operação"},
        {"X", "002", {"insert into ctrped (nped, filial) values (1,'002')"}, "Esta filial possui movimentação. Não é possível excluí-la"},
        {"X", "003", {"insert into ctr (nped, cliforn, filial) values (1,'003','001')"}, ""},
        // A free line of an invoice the branch issued; one of another branch's invoice
        // under the same number does not count.
        {"X", "002",
         {"insert into nfiscal (nped, nf, cliforn, filial) values (1, 55, '100001', '002')",
          "insert into outnf (nf, cliforn, tipo) values (55, '100001', 'CL')"},
         "Esta filial possui movimentação. Não é possível excluí-la"},
        {"X", "003",
         {"insert into nfiscal (nped, nf, cliforn, filial) values (1, 55, '100001', '003')",
          "insert into nfiscal (nped, nf, cliforn, filial) values (2, 55, '100002', '002')",
          "insert into outnf (nf, cliforn, tipo) values (55, '100002', 'CL')"},
         ""},
    };
    // For a branch the column filial counts, not cliforn: a ctr row with cliforn 003 and filial
    // 001 does not hold branch 003. In the last case invoice number 55 exists in two branches; the
    // free line carries cliforn 100002, which matches the invoice of 002, so 003 can go.
    for (const CasoUso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + c.codigo + " " + (c.movimento.empty() ? "" : c.movimento.front()));
        // Rows left by one case would change the next: the book of publisher 800001 would turn the
        // supplier message expected after it into the one on books, and a party kept by a refusal
        // would be counted twice.
        for (const char* t : {"cliforn", "ctr", "ctrped", "outnf", "nfiscal", "ctrinv", "livros"})
            exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        parte(c.tipo, c.codigo);
        for (const char* sql : c.movimento)
            exec(QString::fromLatin1(sql));
        EXPECT_EQ(exclui(c.tipo, c.codigo), QString::fromUtf8(c.mensagem));
        // The first character of the message tells the cases apart: it is zero for an empty text,
        // where no row may remain; with a refusal the one row must still be there.
        EXPECT_EQ(existe(c.tipo, c.codigo), *c.mensagem ? 1 : 0);
    }
}

// Customer and supplier share the code 100001, so a delete that looked at the code without the
// kind would take the other party's rows and fail here.
TEST_P(ParteTest, ExclusaoLevaOsSatelites)
{
    parte("C", "100001");
    parte("F", "100001"); // a supplier under the same code keeps its own rows
    parte("X", "003");
    for (const char* t : {"C", "F"}) {
        exec(QStringLiteral("insert into entrega (tipo, codigo, ende) values (?, '100001', 'RUA')"), {QString::fromLatin1(t)});
        exec(QStringLiteral("insert into contatos (tipo, codigo, nome) values (?, '100001', 'ANA')"), {QString::fromLatin1(t)});
    }
    // The code 100001 stands in a different column of each row: the first belongs to the customer
    // through cliforn, the second to the supplier through fornec. Each delete must take just its
    // own row.
    exec(QStringLiteral("insert into cfdesc (cliforn, fornec, desccf) values ('100001','800001',5), ('200001','100001',7)"));
    exec(QStringLiteral("insert into cflv (cliforn, nbook, desccf) values ('100001','000001',3)"));
    exec(QStringLiteral("insert into alunos (nreg, codigo, escola, nome) values (1,'100001','900001','JOAO')"));
    exec(QStringLiteral("insert into empresa (filial) values ('003'), ('001')"));

    EXPECT_EQ(exclui("C", "100001"), QString());
    parte("C", "100001"); // a new customer typed with the same code inherits nothing
    // Counts are never negative, so a sum of 0 proves that all five tables are empty for this
    // customer.
    const auto doCliente = [&] {
        return conta(QStringLiteral("select count(*) from entrega where tipo='C' and codigo='100001'"))
               + conta(QStringLiteral("select count(*) from contatos where tipo='C' and codigo='100001'"))
               + conta(QStringLiteral("select count(*) from cfdesc where cliforn='100001'"))
               + conta(QStringLiteral("select count(*) from cflv where cliforn='100001'"))
               + conta(QStringLiteral("select count(*) from alunos where codigo='100001'"));
    };
    EXPECT_EQ(doCliente(), 0);
    const auto doFornecedor = [&] {
        return conta(QStringLiteral("select count(*) from entrega where tipo='F' and codigo='100001'"))
               + conta(QStringLiteral("select count(*) from contatos where tipo='F' and codigo='100001'"))
               + conta(QStringLiteral("select count(*) from cfdesc where fornec='100001'"));
    };
    // One row each from entrega, contatos and cfdesc, all still there after the customer was
    // deleted.
    EXPECT_EQ(doFornecedor(), 3);

    EXPECT_EQ(exclui("F", "100001"), QString());
    EXPECT_EQ(doFornecedor(), 0);
    // This is the customer inserted again above; deleting the supplier of the same code must not
    // touch it.
    EXPECT_EQ(existe("C", "100001"), 1);

    EXPECT_EQ(exclui("X", "003"), QString());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from empresa where filial='003'")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from empresa where filial='001'")), 1);
}

// A delete that fails half-way (here the students' table is gone) leaves every row.
TEST_P(ParteTest, ExclusaoQueFalhaNaoApagaNada)
{
    parte("C", "100001");
    exec(QStringLiteral("insert into entrega (tipo, codigo, ende) values ('C', '100001', 'RUA')"));
    exec(QStringLiteral("insert into cfdesc (cliforn, fornec, desccf) values ('100001','800001',5)"));
    exec(QStringLiteral("drop table alunos"));
    EXPECT_THROW(exclui("C", "100001"), std::exception);
    EXPECT_EQ(existe("C", "100001"), 1);
    // One row of entrega plus one of cfdesc. A smaller sum would mean that deletes made before the
    // failing statement had been kept.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from entrega")) + conta(QStringLiteral("select count(*) from cfdesc")), 2);
}

// One way of asking for codes. The typed text is GERAR, a series of two digits or a complete code,
// and esperados also sets how many codes are asked for.
struct CasoCodigo {
    const char* filial;
    const char* tipo;
    std::vector<const char*> existentes; // codes already held by parties of the kind
    const char* digitado;
    std::vector<const char*> esperados; // the codes of successive new parties
};

TEST_P(ParteTest, CodigosNovos)
{
    // GERAR follows the branch: 001 starts at 100001 and 012 at 1200001. A typed series continues
    // after its highest code, so 450007 gives 450008. A supplier series that is full moves on to
    // the next one: with 809999 taken, 80 gives 810001.
    const CasoCodigo casos[] = {
        {"001", "C", {}, "GERAR", {"100001", "100002"}},
        {"012", "C", {}, "GERAR", {"1200001"}},
        {"001", "C", {"199999", "300005", "950000"}, "GERAR", {"300006"}}, // branch series full
        {"001", "C", {}, "123456", {"123456"}},
        {"001", "C", {"450007"}, "45", {"450008", "450009"}}, // a code handed out is never handed out again
        {"001", "C", {}, "45", {"450001"}},
        {"001", "C", {"4599999"}, "45", {"450001"}}, // a seven-character code is not of the series
        {"001", "F", {}, "80", {"800001"}},
        {"001", "F", {"809999"}, "80", {"810001", "810002"}},
    };
    for (const CasoCodigo& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.digitado + " " + c.filial);
        exec(QStringLiteral("delete from cliforn"));
        // The loop below stores no party between two codes, so cliforn alone cannot tell what was
        // handed out. Emptying proxcod as well starts each case afresh: one case ends at 450009
        // and the next expects 450001.
        exec(QStringLiteral("delete from proxcod"));
        // Neither call below takes a branch, so it has to be set here before they run.
        core::principal().vFilial = QString::fromLatin1(c.filial);
        for (const char* codigo : c.existentes)
            parte(c.tipo, codigo);
        QStringList obtidos;
        for (size_t i = 0; i < c.esperados.size(); ++i) {
            // The same two steps as a new record: the typed text is completed first, then the
            // result is turned into the code to save. Each round starts again from the original
            // text.
            const QString digitado = parties::CompletaCodigo(conn(), QString::fromLatin1(c.tipo), QString::fromLatin1(c.digitado));
            obtidos << parties::CodigoAoSalvar(conn(), QString::fromLatin1(c.tipo), digitado);
        }
        QStringList esperados;
        for (const char* e : c.esperados)
            esperados << QString::fromLatin1(e);
        EXPECT_EQ(obtidos, esperados);
    }
}

TEST_P(ParteTest, SerieDeClienteCompletaRecusada)
{
    // 459999 is the last code of series 45. A customer is refused here, where a supplier with
    // 809999 moved on to 81; for suppliers the refusal comes at 99, which no other series of two
    // digits follows.
    parte("C", "459999");
    EXPECT_EQ(erroDe([&] { parties::CompletaCodigo(conn(), QStringLiteral("C"), QStringLiteral("45")); }),
              QStringLiteral("A série de códigos de cliente 45 está completa. Digite outra série."));
    parte("F", "999999");
    EXPECT_EQ(erroDe([&] { parties::CompletaCodigo(conn(), QStringLiteral("F"), QStringLiteral("99")); }),
              QStringLiteral("A série de códigos de fornecedor 99 está completa. Digite outra série."));
}

// A TEST_P body runs only when its suite is instantiated. DocumentosParte is a plain TEST and
// needs no database, so it stays outside.
NVX_INSTANTIATE_DB_TEST(ParteTest);

} // namespace
