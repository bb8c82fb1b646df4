/*
 * Runs the data module TDM against a real database, one parameterised test per behaviour. The
 * fixture builds the schema through DbTest, then a new TDM on the same connection, so no rows or
 * counters pass from one test to the next. Tests usually insert rows with plain SQL, open the
 * module's datasets, and read back the fields that the module fills in: lookups, calculated
 * values, item numbers and due dates. Rows must be in the database before AbreTabelasAuxiliares or
 * open() is called, because the datasets are read at that point. The payment date test also swaps
 * the server clock held by principal().
 */
#include "core/testing/esquemas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/abort.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/dbfixture.h"
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::TDM;
using nvx::db::DataSet;
using nvx::db::MemDataSet;

namespace {

// A fresh database with the whole declared schema and the data module on it.
class TdmTest : public nvx::testing::DbTest {
protected:
    const db::Schema* schema() override { return &nvx::testing::esquemaCompleto(); }
    // The base class comes first because TDM's constructor is given conn(), which DbTest has to
    // have ready.
    void SetUp() override
    {
        DbTest::SetUp();
        dm = std::make_unique<TDM>(conn());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the module and its datasets go while the connection they were
        // built on still stands.
        dm.reset();
        DbTest::TearDown();
    }
    void exec(const char* sql, const QVariantList& params = {}) { conn().exec(QString::fromUtf8(sql), params); }
    // TIPO is the register a row belongs to: the tests use 'F' for suppliers and publishers and
    // 'C' for customers, and the same CODIGO may exist under both. Arguments left out are passed
    // as null QStrings.
    void cliforn(const QString& codigo, const QString& tipo, const QString& nome, const QString& shortn = {},
                 const QString& status = {}, const QString& tipoCli = {})
    {
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN, STATUS, TIPO_CLI) VALUES (?,?,?,?,?,?)",
             {codigo, tipo, nome, shortn, status, tipoCli});
    }
    void livro(const QString& nbook, const QString& author, const QString& title, const QString& edition = {},
               const QString& publisher = {})
    {
        exec("INSERT INTO LIVROS (NBOOK, AUTHOR, TITLE, EDITION, PUBLISHER) VALUES (?,?,?,?,?)",
             {nbook, author, title, edition, publisher});
    }
    // Appends one item to an order buffer and posts it.
    static void item(MemDataSet& ds, int qtde, double prunit = 0, double prlista = 0, int nint = 0)
    {
        ds.append();
        ds["QTDE"] = qtde;
        ds["PRUNIT"] = prunit;
        ds["PRLISTA"] = prlista;
        // Zero means that no number is given: NINT is left untouched, so the buffer's own
        // numbering shows. After post() the new row is still the current one, which the tests rely
        // on when they read fields or call edit() straight after.
        if (nint)
            ds["NINT"] = nint;
        ds.post();
    }

    std::unique_ptr<TDM> dm;
};

// The server clock of the run (none without a connection) for the length of a scope.
struct RelogioDoServidor {
    // Moving the clock out leaves principal() with a null pointer, so a null connection really
    // means no server clock. The previous clock is kept here and put back by the destructor, also
    // when an ASSERT leaves the test early. Because of that, two of these must nest or follow one
    // another, never overlap in another order.
    explicit RelogioDoServidor(db::Connection* c) : anterior(std::move(core::principal().fDataHoraServidor))
    {
        if (c)
            core::principal().fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(*c);
    }
    ~RelogioDoServidor() { core::principal().fDataHoraServidor = std::move(anterior); }
    std::unique_ptr<core::TDataHoraServidor> anterior;
};

TEST_P(TdmTest, AbreTabelasAuxiliaresCreatesTheBuffersAndOpensTheLookupsOnAFreshDatabase)
{
    dm->AbreTabelasAuxiliares();
    // The in-memory buffers must be both created and empty: a screen can append to them at once,
    // without calling createDataSet() itself.
    for (MemDataSet* ds : {&dm->AuxCtr, &dm->AuxPed, &dm->AUXPEDFF, &dm->AxDevFF, &dm->AxExame, &dm->AxReserva,
                           &dm->AxMovFil}) {
        EXPECT_TRUE(ds->active());
        EXPECT_TRUE(ds->isEmpty());
    }
    // These are read from the database. Only their being open is checked, since a fresh database
    // need not hold rows for them.
    for (DataSet* ds : std::initializer_list<DataSet*>{
             &dm->US, &dm->ESPEC, &dm->Vendedor, &dm->Status, &dm->Bco, &dm->Conta, &dm->FPG, &dm->TRANSP,
             &dm->AxPgto, &dm->Moedas, &dm->Feriados, &dm->OP, &dm->SetupECF, &dm->SETUPNF, &dm->TabICMS,
             &dm->Filial, &dm->ZFM, &dm->PAISES, &dm->Selos, &dm->Conserv})
        EXPECT_TRUE(ds->active());
    // Only what the start-up needs: the list buffer and the rest stay closed.
    EXPECT_FALSE(dm->AuxLista.active());
    EXPECT_FALSE(dm->Empr.active());
}

// A default text that names a column the schema lacks fails only when a screen
// opens it; open each once on both engines.
TEST_P(TdmTest, EveryDefaultTextRunsOnTheSchema)
{
    TDM& d = *dm;
    for (db::Query* q : std::initializer_list<db::Query*>{
             &d.ESPEC, &d.US, &d.Empr, &d.Status, &d.FPG, &d.Bco, &d.TRANSP, &d.OP, &d.SetupECF, &d.TabICMS,
             &d.Tipo_Cliente, &d.AxComissoes, &d.Tipo_Produto, &d.Base, &d.CTRVER, &d.HistVer, &d.SetBol,
             &d.SETUPNF, &d.CTRDFE, &d.LOGUS, &d.LogSite, &d.STSITE, &d.AUDITORIA, &d.QryCTRCX, &d.Atendente,
             &d.Vendedor, &d.Feriados, &d.Moedas, &d.PAISES, &d.Municipios, &d.ZFM, &d.Selos, &d.NFEXP, &d.Conserv,
             &d.qryUF, &d.qryUFAdquirente, &d.LV, &d.qtlv, &d.SelLv, &d.AltCusto, &d.LvDupl, &d.PosEst, &d.Est,
             &d.Editoras, &d.LV_MP, &d.CAD_EV, &d.AuxPlan, &d.AuxProd, &d.EDIT_MP, &d.TabMP, &d.FFExt, &d.Secao,
             &d.Clientes, &d.Fornec, &d.Filial, &d.CF, &d.Escolas, &d.Contatos, &d.Entrega, &d.Alunos, &d.MalaDir,
             &d.CFDesc, &d.CFLV, &d.SERIES, &d.Lista, &d.Ctr, &d.Ctrped, &d.Mov, &d.Ped, &d.Pedfor, &d.NF, &d.ChNF,
             &d.Fin, &d.Caixa, &d.Recibos, &d.CtrRec, &d.Inv, &d.DI, &d.DifPed, &d.Hist, &d.Etiq, &d.Etiquetas,
             &d.Correios, &d.Serv_Correios, &d.Ult, &d.QtRes, &d.QtPed, &d.PedAberto, &d.PedZero, &d.ChQtAnt,
             &d.HistLv, &d.AxPgto, &d.AxRec, &d.AxBol, &d.Bol, &d.AxRemBol, &d.Conta, &d.Cad, &d.AxLkp}) {
        // EXPECT rather than ASSERT lets the loop go on after a failure, so one run reports every
        // broken text, each with its SQL. Queries with parameters are opened without setting them,
        // so this checks that the statement is accepted and not which rows it gives.
        EXPECT_NO_THROW(q->open()) << q->sql().toStdString();
        q->close();
    }
}

TEST_P(TdmTest, SharedDatasetsShowTheirLookupsAndFilterOnlyWhenAsked)
{
    // The three rows separate the two flags: DH has only ATIVO, CH has only CTAREC, and BR has
    // both. A filter that looked at one flag alone would leave two rows instead of one.
    exec("INSERT INTO FPG (CODIGO, NOME, CTAREC, ATIVO) VALUES ('DH', 'Dinheiro', ?, ?)", {false, true});
    exec("INSERT INTO FPG (CODIGO, NOME, CTAREC, ATIVO) VALUES ('BR', 'Boleto', ?, ?)", {true, true});
    exec("INSERT INTO FPG (CODIGO, NOME, CTAREC, ATIVO) VALUES ('CH', 'Cheque', ?, ?)", {true, false});
    exec("INSERT INTO BANCOS (CODIGO, NOME) VALUES ('237', 'Bradesco')");
    exec("INSERT INTO CONTA (CODIGO, NOME, NUMBCO) VALUES ('1', 'Movimento', '237')");
    // Bank 999 is not in BANCOS, so this account covers the lookup that finds nothing: the row
    // must stay in Conta with an empty NOMEBCO and not drop out.
    exec("INSERT INTO CONTA (CODIGO, NOME, NUMBCO) VALUES ('2', 'Sem banco', '999')");
    cliforn(QStringLiteral("ED0001"), QStringLiteral("F"), QStringLiteral("Editora Um"));
    exec("INSERT INTO SELOS (CODIGO) VALUES ('ED0001')");
    exec("INSERT INTO SELOS (CODIGO) VALUES ('ED0009')");
    dm->AbreTabelasAuxiliares();

    // Opening does not filter: all three payment forms are there until setFiltered(true) is
    // called.
    EXPECT_EQ(dm->FPG.recordCount(), 3);
    dm->FPG.setFiltered(true);
    ASSERT_EQ(dm->FPG.recordCount(), 1);
    EXPECT_EQ(dm->FPG["CODIGO"].asString(), QStringLiteral("BR"));

    ASSERT_TRUE(dm->Conta.locate(QStringLiteral("CODIGO"), QStringLiteral("1")));
    EXPECT_EQ(dm->Conta["NOMEBCO"].asString(), QStringLiteral("Bradesco"));
    ASSERT_TRUE(dm->Conta.locate(QStringLiteral("CODIGO"), QStringLiteral("2")));
    EXPECT_TRUE(dm->Conta["NOMEBCO"].asString().isEmpty());

    ASSERT_TRUE(dm->Selos.locate(QStringLiteral("CODIGO"), QStringLiteral("ED0001")));
    EXPECT_EQ(dm->Selos["NOME"].asString(), QStringLiteral("Editora Um"));
    // ED0009 has no CLIFORN row. The seal is still listed, only without a name.
    ASSERT_TRUE(dm->Selos.locate(QStringLiteral("CODIGO"), QStringLiteral("ED0009")));
    EXPECT_TRUE(dm->Selos["NOME"].asString().isEmpty());
}

TEST_P(TdmTest, ItemNumbersOfTheOrderBufferNeverRestartWithinARun)
{
    dm->AbreTabelasAuxiliares();
    MemDataSet& ped = dm->AuxPed;
    for (int i = 0; i < 3; ++i)
        item(ped, 1);
    // Items 1, 2 and 3 have been used. Emptying the buffer removes the rows but not the count, so
    // the next item gets 4 and cannot be mistaken for an earlier one.
    ped.emptyDataSet();
    item(ped, 1);
    EXPECT_EQ(ped["NINT"].asInteger(), 4);

    // Recreating the buffer does not restart the count either, and a number given
    // by the screen is kept.
    ped.createDataSet();
    item(ped, 1);
    EXPECT_EQ(ped["NINT"].asInteger(), 5);
    // An explicit NINT wins over the automatic one, even when it is lower than numbers already
    // given. After five automatic items and this one, vNint stands at 6.
    item(ped, 1, 0, 0, 2);
    EXPECT_EQ(ped["NINT"].asInteger(), 2);
    EXPECT_EQ(dm->vNint, 6);

    // The list buffer counts on its own.
    dm->AuxLista.createDataSet();
    // AuxLista starts at 1 and leaves vNint at 6, so the two buffers must not share a counter.
    item(dm->AuxLista, 1);
    EXPECT_EQ(dm->AuxLista["NINT"].asInteger(), 1);
    EXPECT_EQ(dm->vNint, 6);
}

TEST_P(TdmTest, OrderBuffersListByItemNumberAndHideDeletedRowsWhenFiltered)
{
    dm->AbreTabelasAuxiliares();
    MemDataSet& ped = dm->AuxPed;
    // The numbers are given out of order, 7, 3, 5, so that a listing in order of insertion would
    // fail.
    item(ped, 1, 0, 0, 7);
    item(ped, 2, 0, 0, 3);
    // Edits the row just posted, number 3. Marking ST with "E" leaves it in the buffer: it is
    // still listed below until the filter is switched on, which then leaves 5 and 7.
    ped.edit();
    ped["ST"] = "E";
    ped.post();
    item(ped, 3, 0, 0, 5);

    QList<int> ordem;
    for (ped.first(); !ped.eof(); ped.next())
        ordem << ped["NINT"].asInteger();
    EXPECT_EQ(ordem, (QList<int>{3, 5, 7}));
    ped.setFiltered(true);
    EXPECT_EQ(ped.recordCount(), 2);
    ped.first();
    EXPECT_EQ(ped["NINT"].asInteger(), 5);
}

TEST_P(TdmTest, ListItemsTakeTheirOriginFromTheQuantityAndShowValueAndDiscount)
{
    struct Case {
        int qtde;
        double prunit, prlista;
        const char* orig;
        double valor, descto;
    };
    // ORIG is "K" for a quantity above zero and "N" for zero or less. With a positive list price,
    // VALOR is the absolute quantity times PRUNIT and DESCTO is the percentage below PRLISTA: for
    // 3 at 8.0 against 10.0, 3 * 8 = 24 and (10 - 8) / 10 = 20%. A list price of zero or less
    // gives 0 for both, which also avoids dividing by zero.
    const Case cases[] = {
        {-2, 10.0, 20.0, "N", 20.0, 50.0}, // a copy given back still shows a positive value
        {3, 8.0, 10.0, "K", 24.0, 20.0},
        {0, 5.0, 10.0, "N", 0.0, 50.0},
        {2, 10.0, 0.0, "K", 0.0, 0.0}, // no list price: neither value nor discount
        {1, 10.0, -5.0, "K", 0.0, 0.0},
    };
    MemDataSet& lista = dm->AuxLista;
    // This buffer has to be created here, since AbreTabelasAuxiliares leaves it closed.
    lista.createDataSet();
    for (const Case& c : cases) {
        item(lista, c.qtde, c.prunit, c.prlista);
        EXPECT_EQ(lista["ORIG"].asString(), QString::fromLatin1(c.orig)) << c.qtde;
        EXPECT_NEAR(lista["VALOR"].asFloat(), c.valor, 1e-9) << c.qtde;
        EXPECT_NEAR(lista["DESCTO"].asFloat(), c.descto, 1e-9) << c.qtde;
    }
    // While a row is being entered its values follow what is typed.
    lista.append();
    lista["QTDE"] = 4;
    lista["PRUNIT"] = 2.5;
    lista["PRLISTA"] = 5.0;
    // Read before any post(): 4 * 2.5 = 10, so VALOR is worked out from the row still being
    // entered.
    EXPECT_DOUBLE_EQ(lista["VALOR"].asFloat(), 10.0);
    lista.cancel();
}

TEST_P(TdmTest, ClosingABufferDiscardsItsPendingRowAndLeavesTheOthersAlone)
{
    dm->AbreTabelasAuxiliares();
    dm->AuxLista.createDataSet();
    int apagadas = 0;
    // Counts the deletions that closing causes. With two posted rows and a third still being
    // inserted, close() must raise afterDelete once and not once per row.
    dm->AuxLista.afterDelete = [&](DataSet&) { ++apagadas; };
    dm->AuxPed.afterDelete = [&](DataSet&) { ADD_FAILURE() << "AuxPed touched"; };

    item(dm->AuxPed, 1, 4.0);
    item(dm->AuxPed, 2, 6.0);
    // AuxPed is left in the middle of an edit on purpose. Closing the other two buffers must
    // neither post nor cancel it: the state stays Edit and the typed 9.0 is still there to be
    // posted.
    dm->AuxPed.edit();
    dm->AuxPed["PRUNIT"] = 9.0;
    item(dm->AuxLista, 1);
    item(dm->AuxLista, 2);
    dm->AuxLista.append();
    item(dm->AUXPEDFF, 1);

    dm->AuxLista.close();
    dm->AUXPEDFF.close();
    EXPECT_EQ(apagadas, 1);
    EXPECT_FALSE(dm->AuxLista.active());
    EXPECT_FALSE(dm->AUXPEDFF.active());
    ASSERT_EQ(dm->AuxPed.state(), db::DataSetState::Edit);
    EXPECT_DOUBLE_EQ(dm->AuxPed["PRUNIT"].asFloat(), 9.0);
    dm->AuxPed.post();
    EXPECT_EQ(dm->AuxPed.recordCount(), 2);

    // An empty buffer closes quietly, also while a row is being inserted.
    dm->AUXPEDFF.createDataSet();
    dm->AUXPEDFF.append();
    EXPECT_NO_THROW(dm->AUXPEDFF.close());
}

TEST_P(TdmTest, SearchResultsShowThePublisherOnlyWhenItsCodeNamesExactlyOnePublisher)
{
    // Older databases kept a second publisher register; a code found in both gives
    // two rows of editoras.
    exec("DROP VIEW EDITORAS");
    // Selecting both types makes ED0002, registered as 'F' and as 'E', appear twice in the view,
    // while ED0001 and ED0003 appear once and ED0404 not at all.
    exec("CREATE VIEW EDITORAS AS SELECT CODIGO, SHORTN, STATUS FROM CLIFORN WHERE TIPO IN ('F','E')");
    cliforn(QStringLiteral("ED0001"), QStringLiteral("F"), QStringLiteral("Um"), QStringLiteral("UM"), QStringLiteral("A"));
    cliforn(QStringLiteral("ED0002"), QStringLiteral("F"), QStringLiteral("Dois"), QStringLiteral("DOIS"), QStringLiteral("B"));
    cliforn(QStringLiteral("ED0002"), QStringLiteral("E"), QStringLiteral("Dois"), QStringLiteral("DOIS"), QStringLiteral("B"));
    cliforn(QStringLiteral("ED0003"), QStringLiteral("F"), QStringLiteral("Tres"), QStringLiteral("TRES"));
    livro(QStringLiteral("000001"), QStringLiteral("A"), QStringLiteral("Um"), {}, QStringLiteral("ED0001"));
    livro(QStringLiteral("000002"), QStringLiteral("A"), QStringLiteral("Dois"), {}, QStringLiteral("ED0002"));
    livro(QStringLiteral("000003"), QStringLiteral("A"), QStringLiteral("Tres"), {}, QStringLiteral("ED0003"));
    livro(QStringLiteral("000004"), QStringLiteral("A"), QStringLiteral("Quatro"), {}, QStringLiteral("ED0404"));

    struct Case {
        const char* nbook;
        const char* shortn;
        const char* status;
    };
    const Case cases[] = {
        {"000001", "UM", "A"},
        {"000002", "", ""},   // two publishers with the code
        {"000003", "TRES", ""}, // an empty status stays empty
        {"000004", "", ""},   // no publisher
    };
    // The text selects only the publisher's code. The shortn and status read below are therefore
    // not columns of this statement but fields that the module adds to the query.
    for (db::Query* q : {&dm->PesqLv, &dm->LvEst})
        q->setSql(QStringLiteral("select nbook, title, publisher from livros order by nbook"));
    dm->PesqLv.open();
    dm->LvEst.open();
    for (const Case& c : cases) {
        ASSERT_TRUE(dm->PesqLv.locate(QStringLiteral("NBOOK"), QString::fromLatin1(c.nbook)));
        // ED0002 must show nothing rather than the first of its two rows, although both hold the
        // same name here. ED0003 shows its short name without a status, so a missing status does
        // not blank the name.
        EXPECT_EQ(dm->PesqLv["shortn"].asString(), QString::fromLatin1(c.shortn)) << c.nbook;
        EXPECT_EQ(dm->PesqLv["status"].asString(), QString::fromLatin1(c.status)) << c.nbook;
        ASSERT_TRUE(dm->LvEst.locate(QStringLiteral("NBOOK"), QString::fromLatin1(c.nbook)));
        EXPECT_EQ(dm->LvEst["status"].asString(), QString::fromLatin1(c.status)) << c.nbook;
    }
}

TEST_P(TdmTest, CustomerDiscountsNameTheProductOrTheSupplier)
{
    livro(QStringLiteral("000001"), QStringLiteral("ASSIS"), QStringLiteral("DOM CASMURRO"), QStringLiteral("3"));
    livro(QStringLiteral("000002"), QStringLiteral("ASSIS"), QStringLiteral("QUINCAS BORBA"));
    livro(QStringLiteral("000003"), QStringLiteral("GUIMARAES ROSA"),
          QStringLiteral("GRANDE SERTAO VEREDAS EDICAO COMEMORATIVA DE CINQUENTA ANOS"), QStringLiteral("2"));
    // 000009 has no row in LIVROS: its discount must still be listed, with an empty name.
    for (const char* nbook : {"000001", "000002", "000003", "000009"})
        exec("INSERT INTO CFLV (CLIFORN, NBOOK, DESCCF) VALUES ('C00001', ?, 10)", {QString::fromLatin1(nbook)});
    dm->CFLV.setParam(QStringLiteral("cliforn"), QStringLiteral("C00001"));
    dm->CFLV.open();
    // Sorting by NBOOK makes the rows come in the order of the expected list, whatever order the
    // database returns.
    dm->CFLV.setIndexFieldNames(QStringLiteral("NBOOK"));
    // The name is author, " - ", title, and then the edition followed by "ed" when there is one.
    // The third name is cut after 60 characters, in the middle of the title, so its edition "2 ed"
    // is lost.
    const QStringList esperados = {
        QStringLiteral("ASSIS - DOM CASMURRO 3 ed"),
        QStringLiteral("ASSIS - QUINCAS BORBA"),
        QStringLiteral("GUIMARAES ROSA - GRANDE SERTAO VEREDAS EDICAO COMEMORATIVA D"), // cut to 60
        QString(), // a product that does not exist
    };
    QStringList nomes;
    for (dm->CFLV.first(); !dm->CFLV.eof(); dm->CFLV.next())
        nomes << dm->CFLV["NOME"].asString();
    EXPECT_EQ(nomes, esperados);

    cliforn(QStringLiteral("ED0001"), QStringLiteral("F"), QStringLiteral("Editora Um"));
    // The code exists, but as a customer. CFDesc must match on TIPO as well as on CODIGO, or this
    // row would show the customer's name as a supplier.
    cliforn(QStringLiteral("ED0002"), QStringLiteral("C"), QStringLiteral("Cliente, não fornecedor"));
    for (const char* fornec : {"ED0001", "ED0002"})
        exec("INSERT INTO CFDESC (CLIFORN, FORNEC, DESCCF) VALUES ('C00001', ?, 5)", {QString::fromLatin1(fornec)});
    dm->CFDesc.setParam(QStringLiteral("cliforn"), QStringLiteral("C00001"));
    dm->CFDesc.open();
    ASSERT_TRUE(dm->CFDesc.locate(QStringLiteral("FORNEC"), QStringLiteral("ED0001")));
    EXPECT_EQ(dm->CFDesc["NOME"].asString(), QStringLiteral("Editora Um"));
    ASSERT_TRUE(dm->CFDesc.locate(QStringLiteral("FORNEC"), QStringLiteral("ED0002")));
    EXPECT_TRUE(dm->CFDesc["NOME"].asString().isEmpty());
}

TEST_P(TdmTest, GradesShowTheirSchoolsName)
{
    cliforn(QStringLiteral("ESC001"), QStringLiteral("C"), QStringLiteral("Colégio Central"), {}, {}, QStringLiteral("I"));
    cliforn(QStringLiteral("CLI001"), QStringLiteral("C"), QStringLiteral("Fulano"));
    // ESCOLA also has a stored value here. The name looked up through INSTITUICAO must win over
    // 'gravado'.
    exec("INSERT INTO SERIES (NOME, INSTITUICAO, ESCOLA) VALUES ('1A', 'ESC001', 'gravado')");
    exec("INSERT INTO SERIES (NOME, INSTITUICAO) VALUES ('2A', 'CLI001')");
    dm->SERIES.open();
    ASSERT_TRUE(dm->SERIES.locate(QStringLiteral("NOME"), QStringLiteral("1A")));
    EXPECT_EQ(dm->SERIES["ESCOLA"].asString(), QStringLiteral("Colégio Central"));
    // CLI001 is in CLIFORN but without the TIPO_CLI 'I' that ESC001 has, so it does not count as a
    // school and the name stays empty.
    ASSERT_TRUE(dm->SERIES.locate(QStringLiteral("NOME"), QStringLiteral("2A")));
    EXPECT_TRUE(dm->SERIES["ESCOLA"].asString().isEmpty());
}

TEST_P(TdmTest, CommissionRowsNameWhatTheyAreForWithTheCodeBound)
{
    // The apostrophe is the point of this code: pasted into the SQL of the name lookup it would
    // end the literal early and break the statement, while a bound parameter finds "Infantil".
    exec("INSERT INTO SECAO (CODIGO, NOME) VALUES (?, 'Infantil')", {QStringLiteral("O'X")});
    cliforn(QStringLiteral("ED0001"), QStringLiteral("F"), QStringLiteral("Editora Um"));
    // ED0001 is both a publisher and a customer. ComEd must answer "Editora Um" and ComCli
    // "Cliente Um" for the same code, so each lookup has to restrict the type.
    cliforn(QStringLiteral("ED0001"), QStringLiteral("C"), QStringLiteral("Cliente Um"));
    livro(QStringLiteral("000001"), QStringLiteral("ASSIS"), QStringLiteral("DOM CASMURRO"));
    exec("INSERT INTO COMSECAO (VENDEDOR, SECAO, COMISSAO) VALUES ('V1', ?, 1)", {QStringLiteral("O'X")});
    exec("INSERT INTO COMSECAO (VENDEDOR, SECAO, COMISSAO) VALUES ('V1', 'ZZ', 1)");
    exec("INSERT INTO COMEDITORA (VENDEDOR, EDITORA, COMISSAO) VALUES ('V1', 'ED0001', 1)");
    exec("INSERT INTO COMPROD (VENDEDOR, NBOOK, COMISSAO) VALUES ('V1', '000001', 1)");
    exec("INSERT INTO COMCLI (VENDEDOR, CLIENTE, COMISSAO) VALUES ('V1', 'ED0001', 1)");
    exec("INSERT INTO COMCLI (VENDEDOR, CLIENTE, COMISSAO) VALUES ('V1', '', 1)");

    struct Case {
        db::Query* ds;
        const char* sql;
        QStringList nomes;
    };
    const Case cases[] = {
        {&dm->COMSECAO, "select * from comsecao order by secao", {QStringLiteral("Infantil"), QString()}},
        {&dm->ComEd, "select * from comeditora", {QStringLiteral("Editora Um")}},
        {&dm->ComProd, "select * from comprod", {QStringLiteral("DOM CASMURRO")}},
        {&dm->ComCli, "select * from comcli order by cliente", {QString(), QStringLiteral("Cliente Um")}},
    };
    for (const Case& c : cases) {
        c.ds->setSql(QString::fromUtf8(c.sql));
        c.ds->open();
        QStringList nomes;
        for (c.ds->first(); !c.ds->eof(); c.ds->next())
            nomes << c.ds->fieldByName(QStringLiteral("NOME")).asString();
        EXPECT_EQ(nomes, c.nomes) << c.sql;
    }
}

TEST_P(TdmTest, ListPricesAreShownInReais)
{
    // The rates are inserted before AbreTabelasAuxiliares, which opens Moedas.
    exec("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('USD', 'Dólar', 5.0)");
    // The rouble has a rate so that the R rule is really tested: converting would give 10 * 0.05 =
    // 0.5, where 10 is expected.
    exec("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('RUB', 'Rublo', 0.05)");
    exec("INSERT INTO LIVROS (NBOOK, SELLPR, MOEDA) VALUES ('000001', 10, 'USD')");
    exec("INSERT INTO LIVROS (NBOOK, SELLPR, MOEDA) VALUES ('000002', 10, 'R$')");
    exec("INSERT INTO LIVROS (NBOOK, SELLPR, MOEDA) VALUES ('000003', 10, 'RUB')"); // an R code is reais
    exec("INSERT INTO LIVROS (NBOOK, SELLPR, MOEDA) VALUES ('000004', 10, 'EUR')"); // no rate: unchanged
    exec("INSERT INTO LIVROS (NBOOK, MOEDA) VALUES ('000005', 'USD')");
    dm->AbreTabelasAuxiliares();
    dm->LpEst.setSql(QStringLiteral("select nbook, sellpr, moeda from livros order by nbook"));
    dm->LpEst.open();
    QList<double> valores;
    for (dm->LpEst.first(); !dm->LpEst.eof(); dm->LpEst.next())
        valores << dm->LpEst["Valor"].asFloat();
    // In order of NBOOK: dollars convert to 10 * 5.0 = 50, the next three stay at 10, and a
    // product without a price shows 0.
    EXPECT_EQ(valores, (QList<double>{50.0, 10.0, 10.0, 10.0, 0.0}));
}

TEST_P(TdmTest, PaymentScreensCanRefuseInsertionsSilently)
{
    dm->AbreTabelasAuxiliares();
    // AxPgto is already open through AbreTabelasAuxiliares; AxRec is opened here.
    dm->AxRec.open();
    for (db::Query* ds : {&dm->AxPgto, &dm->AxRec}) {
        // The handler throws Abort, the exception that TrataExcecao swallows without a message.
        // The throw leaves append() before a row exists, so the dataset must be back in Browse
        // with no records.
        ds->beforeInsert = TDM::RecusaInsercao;
        EXPECT_THROW(ds->append(), nvx::Abort);
        EXPECT_EQ(ds->state(), db::DataSetState::Browse);
        EXPECT_EQ(ds->recordCount(), 0);
        // Program code removes the handler to add its own rows.
        ds->beforeInsert = nullptr;
        ds->append();
        ds->fieldByName(QStringLiteral("VALOR")) = 12.5;
        ds->post();
        EXPECT_EQ(ds->recordCount(), 1);
    }
    // Asks the database and not the dataset: the row posted through AxPgto was really written, and
    // the one posted through AxRec did not land in the same table.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from axpgto")).toInt(), 1);
}

TEST_P(TdmTest, PostedPaymentsFallDueTheirDaysAfterTheServerDate)
{
    dm->AbreTabelasAuxiliares();
    db::Query& pg = dm->AxPgto;
    // DataVencimento runs on each post and sets DATA from the server date plus DIAS. Any date
    // already in the row is replaced, which is why 2000-01-01 is typed in below.
    pg.beforePost = TDM::DataVencimento;
    const QDate hoje = QDate::currentDate();
    {
        // The inner block ends this clock's life before semRelogio is made, so that the two do not
        // overlap.
        RelogioDoServidor relogio(&conn());
        const QDate servidor = core::principal().fDataHoraServidor->pegaData();
        pg.append();
        pg["TIPO"] = "BR";
        pg["DIAS"] = 30;
        pg["DATA"] = QDate(2000, 1, 1);
        pg.post();
        EXPECT_EQ(pg["DATA"].asDate(), servidor.addDays(30));
        // Editing the days moves the due date again.
        pg.edit();
        pg["DIAS"] = 0;
        pg.post();
        EXPECT_EQ(pg["DATA"].asDate(), servidor);
    }
    // Without the server clock the workstation's date answers.
    RelogioDoServidor semRelogio(nullptr);
    pg.append();
    pg["TIPO"] = "CH";
    pg["DIAS"] = 60;
    pg.post();
    EXPECT_EQ(pg["DATA"].asDate(), hoje.addDays(60));

    // Closing and opening again reads the row from the database, which shows that the calculated
    // date was stored and not just displayed.
    pg.close();
    pg.open();
    ASSERT_TRUE(pg.locate(QStringLiteral("TIPO"), QStringLiteral("CH")));
    EXPECT_EQ(pg["DATA"].asDate(), hoje.addDays(60));
}

// Without an instantiation, googletest would run none of the TEST_P bodies above.
NVX_INSTANTIATE_DB_TEST(TdmTest);

} // namespace
