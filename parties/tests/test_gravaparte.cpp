// Saving a party with the rows typed for it before it had a code: one transaction,
// nothing written when any of it is refused, suppliers written to CLIFORN.
#include "parties/gravaparte.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/testing/printto.h"
#include <gtest/gtest.h>
#include <utility>

using namespace nvx;

namespace {

// Calls parties::GravaParte directly, without a form, on datasets filled in memory. novoCliente
// leaves the party in insert state and its addresses and contact posted only to memory, so the
// tests can check that nothing reaches the tables before the save. They then make the save
// succeed, fail or meet a conflict, and compare the tables with what the datasets still hold,
// since a refused save must leave both ready for another try.
class GravaParteTest : public nvx::testing::SistemaTest {
protected:
    // A new customer of code `codigo` with two delivery addresses and a contact held
    // in memory.
    void novoCliente(db::Query& cliente, db::Query& entregas, db::Query& contatos, const QString& codigo)
    {
        // No customer has this code, so the query opens empty and serves only to give the new
        // record its columns.
        cliente.setSql(QStringLiteral("select * from cliforn where tipo='C' and codigo='000000'"));
        cliente.open();
        cliente.append();
        cliente[QStringLiteral("CODIGO")] = codigo;
        cliente[QStringLiteral("NOME")] = QStringLiteral("LIVRARIA NOVA");
        cliente[QStringLiteral("FJ")] = QStringLiteral("J");
        // Both satellites open under GERAR even when the customer has a typed code, so the save
        // has to move their rows to the final code in either case.
        parties::AbreSatelite(entregas, QStringLiteral("ENTREGA"), QStringLiteral("C"), QStringLiteral("GERAR"));
        parties::AbreSatelite(contatos, QStringLiteral("CONTATOS"), QStringLiteral("C"), QStringLiteral("GERAR"));
        for (const char* rua : {"RUA A", "RUA B"}) {
            entregas.append();
            entregas[QStringLiteral("ENDE")] = QString::fromLatin1(rua);
            // The addresses carry the placeholder explicitly while the contact below sets no code
            // at all. Both must end up under the customer's code.
            entregas[QStringLiteral("CODIGO")] = QStringLiteral("GERAR");
            entregas.post();
        }
        contatos.append();
        contatos[QStringLiteral("NOME")] = QStringLiteral("ANA");
        contatos.post();
    }
};

TEST_P(GravaParteTest, NovoClienteLevaEnderecosEContatosParaOCodigoGerado)
{
    db::Query cliente(&conn()), entregas(&conn()), contatos(&conn());
    novoCliente(cliente, entregas, contatos, QStringLiteral("GERAR"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from entrega")), 0); // nothing written before the save
    // GERAR asks for a generated code. The function returns the one it took, and the queries below
    // look for the rows under it.
    EXPECT_EQ(parties::GravaParte(conn(), cliente, QStringLiteral("C"), &entregas, &contatos), QStringLiteral("100001"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where codigo='100001' and tipo='C' and cadlocal='S'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from entrega where codigo='100001' and tipo='C'")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contatos where codigo='100001' and tipo='C' and nome='ANA'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from entrega where codigo='GERAR'")), 0);
}

TEST_P(GravaParteTest, ChaveRepetidaNaoGravaNadaEMantemAEdicao)
{
    // Takes the code beforehand, so that the insert of the new customer breaks the key.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, fj) values ('450001','C','OUTRO','F')"));
    db::Query cliente(&conn()), entregas(&conn()), contatos(&conn());
    novoCliente(cliente, entregas, contatos, QStringLiteral("450001"));
    EXPECT_THROW(parties::GravaParte(conn(), cliente, QStringLiteral("C"), &entregas, &contatos), db::DbError);
    // Still inserting, with the typed values intact: the user can correct the code and save again
    // without retyping.
    EXPECT_EQ(cliente.state(), db::DataSetState::Insert);
    EXPECT_EQ(cliente[QStringLiteral("CODIGO")].asString(), QStringLiteral("450001"));
    EXPECT_EQ(cliente[QStringLiteral("NOME")].asString(), QStringLiteral("LIVRARIA NOVA"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from entrega")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contatos")), 0);

    // Typed again under a free code, the same rows go in at once.
    cliente[QStringLiteral("CODIGO")] = QStringLiteral("450002");
    // The held rows survived the rollback, so both addresses are written without being added
    // again.
    EXPECT_EQ(parties::GravaParte(conn(), cliente, QStringLiteral("C"), &entregas, &contatos), QStringLiteral("450002"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from entrega where codigo='450002'")), 2);
}

TEST_P(GravaParteTest, GerarQueFalhaVoltaAGerarSemGastarOCodigo)
{
    db::Query cliente(&conn()), entregas(&conn()), contatos(&conn());
    novoCliente(cliente, entregas, contatos, QStringLiteral("GERAR"));
    // The first post is refused after the code was taken and the rows written.
    bool recusa = true;
    cliente.beforePost = [&recusa](db::DataSet&) {
        // exchange returns the old value and stores false, so the first post throws and the second
        // passes.
        if (std::exchange(recusa, false))
            throw db::DbError::ofKind(db::DbError::Kind::KeyViolation);
    };
    EXPECT_THROW(parties::GravaParte(conn(), cliente, QStringLiteral("C"), &entregas, &contatos), db::DbError);
    // The generated code must not stay in the record, or the retry would treat it as a typed one.
    EXPECT_EQ(cliente[QStringLiteral("CODIGO")].asString(), QStringLiteral("GERAR"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from entrega")), 0);
    // The same 100001 as in the first test: the failed try gave its number back.
    EXPECT_EQ(parties::GravaParte(conn(), cliente, QStringLiteral("C"), &entregas, &contatos), QStringLiteral("100001"));
}

TEST_P(GravaParteTest, FornecedorPelaVisaoGravaEmCliforn)
{
    db::Query fornec(&conn());
    fornec.setSql(QStringLiteral("select * from fornec where codigo=:codigo"));
    fornec.setParam(QStringLiteral("codigo"), QStringLiteral("800001"));
    // The query reads from fornec, so the target table is set before the dataset is opened and
    // posted.
    parties::GravaEmCliforn(fornec);
    fornec.open();
    fornec.append();
    fornec[QStringLiteral("CODIGO")] = QStringLiteral("800001");
    fornec[QStringLiteral("NOME")] = QStringLiteral("EDITORA");
    fornec[QStringLiteral("FJ")] = QStringLiteral("F");
    // Null pointers mean that there are no addresses or contacts to save.
    parties::GravaParte(conn(), fornec, QStringLiteral("F"), nullptr, nullptr);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where codigo='800001' and tipo='F' and contribuinte=?"), {true}), 1);

    // Edits the dataset used for the insert without reopening it, so the save must leave it on the
    // saved record.
    fornec.edit();
    fornec[QStringLiteral("NOME")] = QStringLiteral("EDITORA NOVA");
    parties::GravaParte(conn(), fornec, QStringLiteral("F"), nullptr, nullptr);
    EXPECT_EQ(scalar(QStringLiteral("select nome from fornec where codigo='800001'")).toString(), QStringLiteral("EDITORA NOVA"));
}

TEST_P(GravaParteTest, ClienteAlteradoEmOutraEstacaoERecusado)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, fj) values ('100005','C','ANTIGO','F')"));
    db::Query cliente(&conn());
    cliente.setSql(QStringLiteral("select * from cliforn where tipo='C' and codigo='100005'"));
    cliente.open();
    cliente.edit();
    cliente[QStringLiteral("NOME")] = QStringLiteral("MEU NOME");
    // The order matters: the row changes after this dataset has read it and before it saves, as if
    // another station had been faster.
    exec(QStringLiteral("update cliforn set nome='DELES' where codigo='100005'"));
    try {
        parties::GravaParte(conn(), cliente, QStringLiteral("C"), nullptr, nullptr);
        // Without this line a save that overwrote the other change would throw nothing and skip
        // the check of the error kind.
        ADD_FAILURE() << "gravou por cima";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::DbError::Kind::Conflict);
    }
    EXPECT_EQ(cliente[QStringLiteral("NOME")].asString(), QStringLiteral("MEU NOME")); // nothing typed is lost
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn where codigo='100005'")).toString(), QStringLiteral("DELES"));
}

} // namespace

// Supplies the parameter that conn() and the TEST_P bodies run with; without it none of them would
// run.
NVX_INSTANTIATE_DB_TEST(GravaParteTest);
