/*
 * Exercises the issue of bank payment slips against a real database, from the settings row to the
 * printed PDF and the e-mail. A test stores a settings row, hands it to CriaBoletos on a new form,
 * then either calls the number and text routines directly or runs EmiteTitulos, FinalizaBoletos
 * and EnviarEmail in that order. Results are read back from MOVFIN and CONFIGBOL, from the
 * component's list of titles, from the last message shown, or from the generated file. The fixture
 * supplies the company, one customer, one supplier and a temporary output folder.
 */
#include "boleto/component/tnvbanco.h"
#include "boleto/component/tnvboleto.h"
#include "boleto/component/tnvtitulo.h"
#include "boleto/print/tnvboletofcfortes.h"
#include "core/principal/contextooperacao.h"
#include "mail/tfrmemail.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"
#include "receivables/numerobanco.h"
#include "receivables/utilboletos.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace nvx;
using namespace nvx::receivables;
using core::DM;

namespace {

const QString kFalha = QStringLiteral("Ocorreu um problema ao gerar o número do boleto. Verifique");

// Shared ground for the tests. GoogleTest builds a new fixture object for each test, so a test may
// freely alter pagador_ or the settings rows. The data folder lives in a global object, however,
// so it is swapped in SetUp and must be put back in TearDown.
class UtilBoletosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the SQL and the global objects used below rely on its
        // set-up.
        SistemaTest::SetUp();
        dirdados_ = core::principal().Dirdados;
        // The trailing slash matters: the PDF path is formed by appending "boletos/..." straight
        // to Dirdados.
        core::principal().Dirdados = pasta_.path() + QLatin1Char('/');
        // The PDF is written into this subfolder, so it is made ahead of the first run.
        QDir(pasta_.path()).mkpath(QStringLiteral("boletos"));
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, CGC, ENDERECO, NUM, COMPLEMENTO, BAIRRO, CEP, "
                            "CIDADE, ESTADO) VALUES ('001', 'Livraria Norte', 'LIVRARIA NORTE LTDA', "
                            "'11.222.333/0001-81', 'Rua A', '10', 'loja 1', 'Centro', '20000-000', 'Rio de Janeiro', 'RJ')"));
        exec(QStringLiteral("DELETE FROM BASE"));
        // Code 3001 keeps the ordinary behaviour; the customer-specific draw test changes it to
        // 3104 to reach the other branch.
        exec(QStringLiteral("INSERT INTO BASE (CODIGO, PARC_UNICA) VALUES ('3001', ?)"), {true});
        // Two details of this customer are deliberate. RAZSOCIAL is empty, so the slip has to fall
        // back on NOME, and EMAILBOL holds two spaces, which must count as blank although the
        // string is not empty.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, CGC, ENDERECO, NUM, BAIRRO, CIDADE, "
                            "ESTADO, CEP, EMAIL, EMAILBOL) VALUES ('000123', 'C', 'Maria Souza', '', '529.982.247-25', "
                            "'Rua das Flores', '45', 'Tijuca', 'Rio de Janeiro', 'RJ', '20500-100', 'maria@ex.com', '  ')"));
        // A supplier with RAZSOCIAL filled in, used when a settings row names F00001 in BENEF.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, CGC, ENDERECO, NUM, BAIRRO, CIDADE, "
                            "ESTADO, CEP) VALUES ('F00001', 'F', 'Editora Sul', 'EDITORA SUL SA', '11.444.777/0001-61', "
                            "'Av. Sul', '900', 'Centro', 'Porto Alegre', 'RS', '90000-000')"));
        // The rows above were written by plain SQL, so the company and system datasets have to be
        // read again before a form uses them.
        recarrega();
        ASSERT_TRUE(PagadorBoleto::le(conn(), QStringLiteral("C"), QStringLiteral("000123"), &pagador_));
    }
    void TearDown() override
    {
        // Restored before the base class is torn down, because the temporary folder disappears
        // with this object and the global path would otherwise point to nothing.
        core::principal().Dirdados = dirdados_;
        SistemaTest::TearDown();
    }
    // Closes and reopens the two shared datasets so that they show what exec has written. Call it
    // after changing EMPRESA or BASE, or the forms go on working with the earlier values. The
    // casts give the initializer list one common element type.
    void recarrega()
    {
        for (db::DataSet* t : {static_cast<db::DataSet*>(&DM->Empr), static_cast<db::DataSet*>(&DM->Base)}) {
            t->close();
            t->open();
        }
    }
    // A settings row stored and read back.
    ConfigBoleto configura(const QString& codigo, const QVariantMap& campos = {}, const QString& filial = "001")
    {
        // Defaults that pass the checks for a 237 row, so a test only states what differs. SEQ
        // starts at 0, which makes the first number drawn 1.
        QVariantMap v{{"AGENCIA", "12345"}, {"CONTA", "1234567"}, {"CONVENIO", "1234567"}, {"CARTEIRA", "09"},
                      {"LOCALPG", u8("PAGÁVEL EM QUALQUER BANCO")}, {"MULTA", 2.0}, {"JUROS", 0.033}, {"SEQ", 0.0}};
        // A field given by the test replaces the default or adds a column: {"SEQ", 5.0} overrides
        // the 0.0 above, while BENEF, which has no default, is appended.
        for (auto it = campos.begin(); it != campos.end(); ++it)
            v[it.key()] = it.value();
        QStringList nomes{"CODIGO", "FILIAL"};
        QVariantList valores{codigo, filial};
        // Names and values are appended in the same pass, so column and parameter positions stay
        // aligned. With the defaults alone there are 8 fields plus CODIGO and FILIAL, hence 10
        // question marks in the statement.
        for (auto it = v.begin(); it != v.end(); ++it)
            nomes << it.key(), valores << it.value();
        exec(QStringLiteral("INSERT INTO CONFIGBOL (%1) VALUES (%2)")
                 .arg(nomes.join(','), QStringList(nomes.size(), QStringLiteral("?")).join(',')),
             valores);
        ConfigBoleto c;
        // Reading the row back gives the tests the settings as the program loads them. A failed
        // read is reported but does not stop the test, which then goes on with an empty
        // configuration.
        EXPECT_TRUE(ConfigBoleto::le(conn(), codigo, filial, &c));
        return c;
    }
    // Reads the counter straight from the table, so it shows what was stored and not what a form
    // or a ConfigBoleto copy still holds in memory.
    double seq(const QString& codigo, const QString& filial = "001")
    {
        return scalar(QStringLiteral("SELECT SEQ FROM CONFIGBOL WHERE CODIGO=? AND FILIAL=?"), {codigo, filial})
            .toDouble();
    }
    // An open boleto instalment of the customer; answers its NREG.
    int parcela(int nped, const QString& parc, double valor, const QDate& vencto, const QString& nominal = QString())
    {
        // A non-empty nominal also sets a discount of a tenth of the value: 900 gives VLDESC 90,
        // which the instruction text reports as 10%. Without it the discount is 0 and NOMINAL
        // stays null.
        exec(QStringLiteral("INSERT INTO MOVFIN (NPED, CLIFORN, TIPO, FILIAL, FPG, BAIXA, COMPL, VLPGTO, VLVENCTO, "
                            "VLDESC, DTPGTO, DTVENCTO, DTLCTO, NOMINAL) VALUES (?, '000123', 'C', '001', 'BR', 'N', ?, ?, ?, "
                            "?, ?, ?, ?, ?)"),
             {nped, parc, valor, valor, nominal.isEmpty() ? 0.0 : valor * 0.1, vencto, vencto, QDate(2024, 3, 1),
              nominal.isEmpty() ? QVariant() : QVariant(nominal)});
        // The highest NREG is taken as that of the row just inserted, which holds only while
        // nothing else inserts into MOVFIN at the same time.
        return scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toInt();
    }
    // Builds the in-memory counterpart of a row made by parcela; nreg is what ties the two
    // together when the number is stored. NROBANCO is left empty, which marks the title as still
    // needing a number.
    TituloBoleto titulo(int nreg, int nped, const QString& parc, double valor, const QDate& vencto)
    {
        TituloBoleto t;
        t.NREG = nreg;
        t.NPED = QString::number(nped);
        t.COMPL = parc;
        t.DTLCTO = QDate(2024, 3, 1);
        t.DTVENCTO = t.DTPGTO = vencto;
        t.VLPGTO = Currency::fromDouble(valor);
        t.DESCRICAO = QStringLiteral("Ped %1 Maria Souza").arg(nped);
        return t;
    }
    // The messages of the last title of the component.
    QStringList mensagens(TFrmUtilBoletos& f)
    {
        // Needs at least one title in the list, since the index is Count() - 1.
        const auto& lista = f.NvBoleto1->ListadeBoletos();
        return lista[lista.Count() - 1].Mensagem;
    }

    QTemporaryDir pasta_;
    // The data folder in force before the test, kept for TearDown.
    QString dirdados_;
    PagadorBoleto pagador_;
    // Stands in for the user: it answers dialogs through the handlers a test sets and keeps the
    // last message shown.
    nvx::testing::ScopedUi ui_;
};

// For every bank the component prints, the stored bank number is the nosso número
// the boleto shows (separators and the agreement or wallet prefix aside), and the
// nosso número read back from it is the one drawn.
TEST_P(UtilBoletosTest, StoredBankNumberIsThePrintedNossoNumero)
{
    // The part of codigo before the slash is the bank and the rest tells its rows apart, so one
    // bank can appear with several wallets and agreement lengths. The codes differ, so the rows
    // can be stored side by side.
    struct Banco {
        const char* codigo;
        QVariantMap campos;
    } bancos[] = {
        {"237/09", {{"CARTEIRA", "09"}}},
        {"341/109", {{"CARTEIRA", "109"}, {"AGENCIA", "1234"}, {"CONTA", "123456"}}},
        {"341/112", {{"CARTEIRA", "112"}, {"AGENCIA", "1234"}, {"CONTA", "123456"}}},
        {"001/18", {{"CARTEIRA", "18"}, {"CONVENIO", "1234567"}}},
        {"001/17", {{"CARTEIRA", "17"}, {"CONVENIO", "123456"}}},
        {"001/11", {{"CARTEIRA", "11"}, {"CONVENIO", "1234"}}},
        {"104/14", {{"COB_REG", true}, {"CONVENIO", "123456"}}},
        {"104/24", {{"COB_REG", false}, {"CONVENIO", "123456"}}},
        {"033/05", {{"CARTEIRA", "101"}, {"CONVENIO", "1234567"}}},
        {"756/01", {{"CARTEIRA", "1"}, {"AGENCIA", "30690"}, {"CONVENIO", "1234567"}}},
    };
    std::set<QChar> digitos237;
    for (const Banco& b : bancos) {
        TFrmUtilBoletos f;
        const ConfigBoleto c = configura(QLatin1String(b.codigo), b.campos);
        ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Padrão"), c)) << b.codigo << ui_.lastText().toStdString();
        // Twenty-five consecutive numbers are enough for bank 237 to yield both special check
        // characters, P and 0, which is verified after the loops.
        for (int seq = 1; seq <= 25; ++seq) {
            // The second argument moves along with seq, 1 giving "00001001", so a bank that
            // numbers from the document, as 104 does in the draw test, still gets a different
            // number in each round.
            const QString nn = MontaNossoNumero(c, seq, QStringLiteral("%1").arg(1000 + seq, 8, 10, QLatin1Char('0')));
            const QString guardado = f.NumeroBanco(nn);
            boleto::TNvTitulo& t = f.NvBoleto1->CriarTituloNaLista();
            // Bank 104 takes RG or SR here depending on COB_REG; the other banks use the wallet of
            // the settings row.
            t.setCarteira(c.banco() == QLatin1String("104") ? (c.COB_REG ? "RG" : "SR") : c.CARTEIRA);
            t.setNossoNumero(nn);
            QString impresso = f.NvBoleto1->Banco().MontarCampoNossoNumero(t);
            impresso.remove(QLatin1Char('/')).remove(QLatin1Char('-')).remove(QLatin1Char(' '));
            // Only the end is compared, because the printed field may start with a wallet or
            // agreement prefix that is not stored.
            EXPECT_TRUE(impresso.endsWith(guardado)) << b.codigo << ": printed " << impresso.toStdString()
                                                     << ", stored " << guardado.toStdString();
            EXPECT_LE(guardado.size(), 12) << b.codigo;
            // Compared as integers, so leading zeros gained or lost on the way back make no
            // difference.
            EXPECT_EQ(f.AchaNossoNumero(guardado).toLongLong(), nn.toLongLong()) << b.codigo;
            if (c.banco() == QLatin1String("237"))
                digitos237.insert(guardado.back());
        }
    }
    // The Bradesco range above meets both special remainders.
    EXPECT_TRUE(digitos237.count(QLatin1Char('P')));
    EXPECT_TRUE(digitos237.count(QLatin1Char('0')));
}

// The draw: one sequence for the bank's rows of the row's own branch, the row in
// use keeping the value; 104 draws nothing; 399 consumes and prints none.
TEST_P(UtilBoletosTest, DrawSharesTheSequenceOfTheBranchAndStoresItOnTheRowInUse)
{
    // Rows 237/09 and 237/06 share branch 001 with counters 5 and 9; the third row has the same
    // code as the first but belongs to branch 002. The draw must take the highest counter of the
    // branch, not that of the row in use.
    const ConfigBoleto a = configura(QStringLiteral("237/09"), {{"SEQ", 5.0}});
    const ConfigBoleto b = configura(QStringLiteral("237/06"), {{"SEQ", 9.0}});
    const ConfigBoleto outra = configura(QStringLiteral("237/09"), {{"SEQ", 100.0}}, QStringLiteral("002"));
    TFrmUtilBoletos f;
    ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Padrão"), a));
    // The highest of 5 and 9 is 9, so 10 is drawn and padded to eleven digits. It is stored on
    // 237/09 alone, leaving 237/06 at 9.
    EXPECT_EQ(f.CriaNossoNumero(QStringLiteral("00012301")), QStringLiteral("00000000010"));
    EXPECT_EQ(seq("237/09"), 10.0);
    EXPECT_EQ(seq("237/06"), 9.0);
    ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Padrão"), b));
    // Now 237/09 holds the highest value, 10, so the other row draws 11 and keeps it.
    EXPECT_EQ(f.CriaNossoNumero(QStringLiteral("00012301")), QStringLiteral("00000000011"));
    EXPECT_EQ(seq("237/06"), 11.0);
    // A row of another branch draws from and stores in that branch, so the next
    // draw moves on instead of repeating the value.
    ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Padrão"), outra));
    EXPECT_EQ(f.CriaNossoNumero(QString()), QStringLiteral("00000000101"));
    EXPECT_EQ(f.CriaNossoNumero(QString()), QStringLiteral("00000000102"));
    EXPECT_EQ(seq("237/09", "002"), 102.0);
    EXPECT_EQ(seq("237/09"), 10.0);

    // The row in use gone: no number and the message.
    exec(QStringLiteral("DELETE FROM CONFIGBOL WHERE CODIGO='237/06'"));
    // b is an in-memory copy, so CriaBoletos still accepts it after the row is deleted; the loss
    // only shows when the draw tries to store its value.
    ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Padrão"), b));
    EXPECT_EQ(f.CriaNossoNumero(QString()), QString());
    EXPECT_EQ(ui_.lastText(), kFalha);
    // A draw that fails must not move the counter of the bank's remaining row.
    EXPECT_EQ(seq("237/09"), 10.0);

    const ConfigBoleto caixa = configura(QStringLiteral("104/14"), {{"SEQ", 7.0}});
    // The form is pointed at the row by hand, without CriaBoletos. The three fields have to agree,
    // as the code, the bank and the settings are held separately.
    f.SetBol = caixa, f.vCodBol = caixa.CODIGO, f.vCodBanco = caixa.banco();
    // The number comes from the argument, padded from seven to nine digits, so the counter stays
    // at 7.
    EXPECT_EQ(f.CriaNossoNumero(QStringLiteral("1234501")), QStringLiteral("001234501"));
    EXPECT_EQ(seq("104/14"), 7.0);
    const ConfigBoleto hsbc = configura(QStringLiteral("399/01"), {{"SEQ", 3.0}});
    f.SetBol = hsbc, f.vCodBol = hsbc.CODIGO, f.vCodBanco = hsbc.banco();
    // The opposite of 104: the answer is empty, yet the counter goes from 3 to 4. CriaBoletos
    // refuses bank 399, which is why the fields are set directly above.
    EXPECT_EQ(f.CriaNossoNumero(QString()), QString());
    EXPECT_EQ(seq("399/01"), 4.0);
}

// Two workstations drawing for one bank at once over two settings rows: every value
// once, and the rows end on the highest.
TEST_P(UtilBoletosTest, TwoWorkstationsNeverDrawTheSameNumber)
{
    // Both rows start at 0 and belong to the same branch, so the two stations compete for a single
    // sequence while storing on different rows.
    const ConfigBoleto linhas[] = {configura(QStringLiteral("237/09")), configura(QStringLiteral("237/06"))};
    std::vector<qint64> sorteados[2];
    // Each station works through the connection it is handed and fills its own vector, so the
    // threads share no container that is being written.
    const auto erros = aoMesmoTempo(2, [&](db::Connection& c, int estacao) {
        for (int i = 0; i < 500; ++i) {
            const qint64 n = SorteiaSequencia(c, linhas[estacao]);
            // Zero means that no number was drawn. Throwing ends this station's loop, and the
            // failure is then checked through erros.
            if (n == 0)
                throw std::runtime_error("draw refused");
            sorteados[estacao].push_back(n);
        }
    });
    for (const std::string& e : erros)
        EXPECT_EQ(e, "");
    std::set<qint64> todos(sorteados[0].begin(), sorteados[0].end());
    todos.insert(sorteados[1].begin(), sorteados[1].end());
    // Two stations times 500 draws make 1000 values. A set of 1000 proves there are no repeats,
    // and a highest value of 1000 proves that none was skipped.
    EXPECT_EQ(todos.size(), 1000u);
    EXPECT_EQ(*todos.rbegin(), 1000);
    // Either station may have made the last draw, so 1000 can sit on either row and only the
    // larger counter is certain.
    EXPECT_EQ(std::max(seq("237/09"), seq("237/06")), 1000.0);
}

// The customer-specific draw of "033/05": the seven characters from position 2,
// moving on while a stored bank number has them; under system code "3104" the
// instalment takes characters 6 and 7.
TEST_P(UtilBoletosTest, CustomerSpecificDrawSkipsNumbersAlreadyStored)
{
    const ConfigBoleto c = configura(QStringLiteral("033/05"), {{"CARTEIRA", "101"}});
    TFrmUtilBoletos f;
    ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Padrão"), c));
    // Dropping the first character of 01234501 leaves 1234501, which is free, so it is returned as
    // it is.
    EXPECT_EQ(f.CriaNossoNrKW(QStringLiteral("01234501")), QStringLiteral("1234501"));
    // One taken number is stored in the form NumeroBanco gives and the next as seven plain digits.
    // Both must be recognised, so the draw passes over 1234501 and 1234502 and returns 1234503.
    exec(QStringLiteral("INSERT INTO MOVFIN (BANCO, NROBANCO) VALUES ('033/05', ?)"), {f.NumeroBanco("1234501")});
    exec(QStringLiteral("INSERT INTO MOVFIN (BANCO, NROBANCO) VALUES ('033/05', '1234502')"));
    EXPECT_EQ(f.CriaNossoNrKW(QStringLiteral("01234501")), QStringLiteral("1234503"));
    exec(QStringLiteral("UPDATE BASE SET CODIGO='3104'"));
    recarrega();
    // parc is both input and output: it enters as 01 and leaves as 03, the sixth and seventh
    // characters of 1234503, so the instalment follows the number actually obtained.
    QString parc = QStringLiteral("01");
    EXPECT_EQ(f.NossoNumeroDaParcela(QString(), QStringLiteral("01234501"), &parc), QStringLiteral("1234503"));
    EXPECT_EQ(parc, QStringLiteral("03"));
    // With a first argument present nothing is searched for: its first seven characters are the
    // number, 12345678 giving 1234567.
    EXPECT_EQ(f.NossoNumeroDaParcela(QStringLiteral("12345678"), QString(), &parc), QStringLiteral("1234567"));
    // This way of numbering never touches the bank's counter.
    EXPECT_EQ(seq("033/05"), 0.0);
}

// Rows that cannot print are refused before anything is drawn, naming what is wrong.
TEST_P(UtilBoletosTest, RowsThatCannotPrintAreRefusedBeforeTheDraw)
{
    struct Caso {
        const char* codigo;
        QVariantMap campos;
        const char* mensagem;
    } casos[] = {
        {"237/01", {{"AGENCIA", "123"}}, "Configuração de boleto 237/01: o campo Agência deve ter de 4 a 6 caracteres."},
        {"237/03", {{"CONTA", "1"}},
         "Configuração de boleto 237/03: o campo Conta deve ter o número e o dígito (ao menos 2 caracteres)."},
        {"399/01", {}, "Não há regras de impressão de boleto para o banco 399."},
        {"409/01", {}, "Não há regras de impressão de boleto para o banco 409."},
        {"237/04", {{"BENEF", "F99999"}},
         "O beneficiário F99999 da configuração 237/04 não foi encontrado no cadastro de fornecedores."},
    };
    for (const Caso& k : casos) {
        TFrmUtilBoletos f;
        const ConfigBoleto c = configura(QLatin1String(k.codigo), k.campos);
        EXPECT_FALSE(f.CriaBoletos(QStringLiteral("Padrão"), c)) << k.codigo;
        EXPECT_EQ(ui_.lastText(), u8(k.mensagem));
    }
    // configura stores 0 in these rows, so any other value would mean that a number was drawn for
    // a refused row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIGBOL WHERE SEQ <> 0")), 0);
    // The upper limit of the branch field: seven characters are too many, just as the three of
    // 237/01 are too few.
    EXPECT_EQ(ConfigBoletoInvalida(QStringLiteral("237/02"), QStringLiteral("1234567"), QStringLiteral("12")),
              u8("Configuração de boleto 237/02: o campo Agência deve ter de 4 a 6 caracteres."));
    // Four characters of branch and two of account are the shortest accepted values, and an empty
    // answer means that the row is valid.
    EXPECT_EQ(ConfigBoletoInvalida(QStringLiteral("237/02"), QStringLiteral("1234"), QStringLiteral("12")), QString());

    EXPECT_FALSE(TFrmUtilBoletos::TemDriverBoleto(QString()));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Selecione o Banco antes de continuar"));
    EXPECT_FALSE(TFrmUtilBoletos::TemDriverBoleto(QStringLiteral("745")));
    EXPECT_EQ(ui_.lastText(), u8("Este sistema não possui driver para o banco selecionado\rContate o suporte técnico."));
    EXPECT_TRUE(TFrmUtilBoletos::TemDriverBoleto(QStringLiteral("422")));
}

// The instruction block of a title, case by case.
TEST_P(UtilBoletosTest, InstructionTextsOfATitle)
{
    const QDate vence(2024, 4, 10);
    const int unica = parcela(555, QStringLiteral("00"), 900, vence, QStringLiteral("UNICA"));
    for (int i = 1; i <= 10; ++i)
        parcela(555, QString::number(i), 100, vence);
    // Instalment 11 is withdrawn just below by setting BAIXA to E, so the highest one that counts
    // remains 10.
    parcela(555, QStringLiteral("11"), 100, vence);
    exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='E' WHERE COMPL='11'"));
    // Group 7 covers the variants of an entry: the third row has no COMPL and prints as 103/0, and
    // the fourth has no NF, so it is shown by its order number, 900.
    exec(QStringLiteral("INSERT INTO AGRFIN (NREG, GRUPO, NF, COMPL, VLPGTO) VALUES (1, 7, 101, '1', 10), "
                        "(2, 7, 102, '2', 20), (3, 7, 103, NULL, 30), (4, 7, NULL, '1', 1234.5), (5, 7, 105, '3', 50)"));
    exec(QStringLiteral("UPDATE AGRFIN SET NPED=900 WHERE NF IS NULL"));

    struct Caso {
        const char* nome;
        QVariantMap campos;
        const char* parc;
        // Only the single payment passes a real row, whose stored discount feeds its text; the
        // other cases pass 0.
        int nreg;
        int grupo;
        // Base of the daily interest, which is a percentage of it: 100 at 0.033% gives 0.033,
        // printed as 0,03, and 123456 at 1% gives 1.234,56.
        double valor;
        // When it differs from the due date in force, here 10 March against 10 April, a line with
        // the original date is added.
        QDate vencOriginal;
        // The whole list is compared. The ordinary cases produce one string with embedded line
        // breaks, while the single payment produces four entries and leaves out the message passed
        // in.
        QStringList esperado;
    } casos[] = {
        {"single payment", {}, "00", unica, 0, 900, vence,
         {u8("Sr(a) Caixa: Não receber após o vencimento. Não receber valor inferior ao do documento."),
          u8("Parcela única já calculada com  10% de desconto"), QString(), u8("PED: 555 - PARCELA ÚNICA")}},
        {"daily interest only", {{"MULTA", 0.0}, {"JUROS", 0.033}}, "2", 0, 0, 100, vence,
         {u8("SUJEITO A PROTESTO\nCobrar por dia de atraso: R$ 0,03\nCliente: 000123 - PED: 555 - Parcela 02/10")}},
        {"fine and interest, moved due date", {{"MULTA", 2.0}, {"JUROS", 1.0}}, "10", 0, 0, 123456.0, QDate(2024, 3, 10),
         {u8("SUJEITO A PROTESTO\nCobrar multa de 2,00% após vencimento e juros de R$ 1.234,56 por dia de atraso.\n"
             "Cliente: 000123 - PED: 555 - Parcela 10/10\nVencimento original: 10/03/24")}},
        {"group four to a line", {{"MULTA", 0.0}, {"JUROS", 0.0}}, "", 0, 7, 100, vence,
         {u8("SUJEITO A PROTESTO\nCobrar por dia de atraso: R$ 0,00\n"
             "Cliente: 000123 - NF 101/1 R$10,00 - NF 102/2 R$20,00 - NF 103/0 R$30,00 - Ped 900/1 R$1.234,50\n"
             "NF 105/3 R$50,00")}},
    };
    // Numbers the settings rows 237/01, 237/02 and so on, so that the cases do not store the same
    // code twice.
    int n = 0;
    for (const Caso& k : casos) {
        TFrmUtilBoletos f;
        const ConfigBoleto c = configura(QStringLiteral("237/%1").arg(++n, 2, 10, QLatin1Char('0')), k.campos);
        ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Padrão"), c));
        // The bank number is passed in ready made, so these cases draw nothing and depend on the
        // texts alone.
        f.IncluiTitulo(pagador_, QStringLiteral("Avulso"), QStringLiteral("PDF"), QString(), QStringLiteral("555"),
                       QLatin1String(k.parc), QStringLiteral("00055501"), QStringLiteral("00000000001"),
                       QDate(2024, 3, 1), k.vencOriginal, vence, Currency::fromDouble(k.valor), k.grupo, k.nreg,
                       {QStringLiteral("SUJEITO A PROTESTO")});
        EXPECT_EQ(mensagens(f), k.esperado) << k.nome;
        // The highest instalment is compared as a number ("10" above "9"); a
        // withdrawn instalment does not count.
        EXPECT_EQ(f.TParcelas, 10) << k.nome;
    }
}

// The beneficiary row prints the supplier as assignor and the company as guarantor.
TEST_P(UtilBoletosTest, BeneficiaryIsTheAssignorAndTheCompanyTheGuarantor)
{
    TFrmUtilBoletos f;
    const ConfigBoleto c = configura(QStringLiteral("237/09"), {{"BENEF", "F00001"}});
    // The layout name is accepted without its accent here; the printing test uses the accented
    // form.
    ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Carne"), c));
    EXPECT_EQ(f.BoletoFortes->LayOut, boleto::TNvBolLayOut::lCarne);
    // The same form can be prepared again with another layout before titles are added.
    ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Padrão"), c));
    EXPECT_EQ(f.NvBoleto1->Cedente().Nome, QStringLiteral("EDITORA SUL SA"));
    // Street and number are joined by a comma without a space.
    EXPECT_EQ(f.NvBoleto1->Cedente().Logradouro, QStringLiteral("Av. Sul,900"));
    f.IncluiTitulo(pagador_, QStringLiteral("Avulso"), QStringLiteral("PDF"), QString(), QString(), QStringLiteral("1"),
                   QStringLiteral("00055501"), QStringLiteral("1"), QDate(2024, 3, 1), QDate(2024, 4, 1),
                   QDate(2024, 4, 1), Currency::fromDouble(10), 0, 0, {});
    const boleto::TNvTitulo& t = f.NvBoleto1->ListadeBoletos()[0];
    // The customer's RAZSOCIAL is empty, so NOME is printed; the supplier and the company have one
    // and are shown by it.
    EXPECT_EQ(t.Sacado.NomeSacado, QStringLiteral("Maria Souza"));
    EXPECT_EQ(t.Sacado.CNPJCPF, QStringLiteral("529.982.247-25"));
    EXPECT_EQ(t.Sacado.SacadoAvalista.NomeAvalista, QStringLiteral("LIVRARIA NORTE LTDA"));
    EXPECT_EQ(t.Sacado.SacadoAvalista.CNPJCPF, QStringLiteral("11.222.333/0001-81"));
}

// A run that fails at its third title stores nothing: no number, no row changed,
// the sequence where it was, and nothing left to print.
TEST_P(UtilBoletosTest, ARunFailingHalfWayStoresNothing)
{
    const ConfigBoleto c = configura(QStringLiteral("237/09"), {{"SEQ", 40.0}});
    std::vector<TituloBoleto> titulos;
    for (int i = 1; i <= 5; ++i)
        titulos.push_back(titulo(parcela(777, QString::number(i), 50, QDate(2024, 4, i)), 777, QString::number(i), 50,
                                 QDate(2024, 4, i)));
    // No row carries this NREG, so storing the third number fails after two titles have already
    // been dealt with.
    titulos[2].NREG = 999999; // deleted by another workstation meanwhile
    TFrmUtilBoletos f;
    ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Padrão"), c));
    EXPECT_FALSE(f.EmiteTitulos(pagador_, QStringLiteral("Avulso"), QStringLiteral("PDF"), titulos, {}));
    // The number in brackets is the order followed by the instalment in two digits: 777 and 03
    // give 77703.
    EXPECT_EQ(ui_.lastText(), u8("Não foi possível gravar o boleto da parcela 3 (77703). Nenhum boleto foi emitido."));
    // Zero rows shows that the work on the first two titles did not survive the failure of the
    // third.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NROBANCO IS NOT NULL OR BANCO IS NOT NULL")), 0);
    EXPECT_EQ(seq("237/09"), 40.0);
    EXPECT_EQ(f.NvBoleto1->ListadeBoletos().Count(), 0);
    // The caller's titles must be left without numbers too; otherwise a retry would take them for
    // already numbered and keep values that were never stored.
    EXPECT_TRUE(titulos[0].NROBANCO.isEmpty());
}

// A payer whose CPF the component refuses stops the run before anything is stored.
TEST_P(UtilBoletosTest, InvalidPayerTaxNumberStopsTheRun)
{
    const ConfigBoleto c = configura(QStringLiteral("237/09"));
    std::vector<TituloBoleto> titulos{titulo(parcela(778, "1", 50, QDate(2024, 4, 1)), 778, "1", 50, QDate(2024, 4, 1))};
    // The check digits for 111.111.111 are 11, so 12 is wrong. The payer is not passed to
    // CriaBoletos, and the refusal therefore comes from EmiteTitulos.
    pagador_.CGC = QStringLiteral("111.111.111-12");
    TFrmUtilBoletos f;
    ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Padrão"), c));
    EXPECT_FALSE(f.EmiteTitulos(pagador_, QStringLiteral("Avulso"), QStringLiteral("PDF"), titulos, {}));
    EXPECT_EQ(ui_.lastText(), u8("CPF inválido."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NROBANCO IS NOT NULL")), 0);
    EXPECT_EQ(seq("237/09"), 0.0);
}

// The carnê of 12 from the run to the PDF: every number stored before the file is
// written, printed as stored, the barcode readable; a second run of the same
// titles (a reprint) keeps the numbers.
TEST_P(UtilBoletosTest, CarneOfTwelveAndA4PrintTheStoredNumbers)
{
    const ConfigBoleto c = configura(QStringLiteral("237/09"), {{"SEQ", 200.0}});
    std::vector<TituloBoleto> titulos;
    for (int i = 1; i <= 12; ++i) {
        // Due dates run monthly from 10 April 2024 to 10 March 2025.
        const QDate d = QDate(2024, 4, 10).addMonths(i - 1);
        titulos.push_back(titulo(parcela(880, QString::number(i), 75.5, d), 880, QString::number(i), 75.5, d));
    }
    // Both layouts receive the same vector. The first round fills in NROBANCO, and the second
    // finds it filled and must reuse it, so the order of the rounds and the shared titles are what
    // make this a reprint.
    for (const QString layout : {QStringLiteral("Carnê"), QStringLiteral("Padrão")}) {
        TFrmUtilBoletos f;
        ASSERT_TRUE(f.CriaBoletos(layout, c));
        ASSERT_TRUE(f.EmiteTitulos(pagador_, QStringLiteral("Avulso"), QStringLiteral("PDF"), titulos,
                                   {QStringLiteral("NÃO RECEBER APÓS 30 DIAS")}))
            << ui_.lastText().toStdString();
        const QString pdf = NomeArquivoBoletos(core::principal().Dirdados, pagador_.CODIGO, pagador_.NOME);
        // The name is built from the code and the customer's name in capitals, with the space
        // turned into an underscore. Both rounds therefore write to the same path.
        EXPECT_EQ(pdf, core::principal().Dirdados + QStringLiteral("boletos/000123_MARIA_SOUZA.pdf"));
        f.FinalizaBoletos(QStringLiteral("PDF"), pdf);
        const QString texto = nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_TRUE(texto.contains(QStringLiteral("Maria Souza"))) << texto.left(2000).toStdString();
        EXPECT_TRUE(texto.contains(u8("NÃO RECEBER APÓS 30 DIAS")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Parcela 12/12")));
        for (const TituloBoleto& t : titulos) {
            EXPECT_EQ(scalar(QStringLiteral("SELECT NROBANCO FROM MOVFIN WHERE NREG=?"), {t.NREG}).toString(), t.NROBANCO);
            // The stored value is eleven digits plus a check character, while the slip prints a
            // hyphen between them.
            EXPECT_TRUE(texto.contains(t.NROBANCO.left(11) + QLatin1Char('-') + t.NROBANCO.right(1)))
                << t.NROBANCO.toStdString();
        }
        const QString prefixo = pasta_.path() + QStringLiteral("/pagina");
        // Renders just the first page, at 300 dpi so that the bars can be read. With -singlefile
        // no page number is added, so the image is the prefix plus ".png".
        nvx::testing::saidaPrograma(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, prefixo});
        const QString barras = nvx::testing::saidaPrograma(
            QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), prefixo + ".png"});
        // The first title is on the rendered page, so its barcode must be among the decoded ones.
        EXPECT_TRUE(barras.contains(f.NvBoleto1->Banco().MontarCodigoBarras(f.NvBoleto1->ListadeBoletos()[0])))
            << barras.toStdString();
    }
    // Numbers drawn once, by the first run only.
    EXPECT_EQ(seq("237/09"), 212.0);
    // The check character is taken from the value itself, so this line pins down only the eleven
    // digits of the first draw, 201.
    EXPECT_EQ(titulos[0].NROBANCO, QStringLiteral("00000000201") + titulos[0].NROBANCO.right(1));
}

// The boleto e-mail: the boleto address unless it is blank, the company in the
// subject, the PDF attached, the form reporting its outcome; an error raised while
// the form is shown reaches the user.
TEST_P(UtilBoletosTest, EmailGoesToTheBoletoAddressElseTheMainOneWithThePdf)
{
    TFrmUtilBoletos f;
    // Set to something other than the expected "Outras", so that the check below proves
    // EnviarEmail changed it.
    core::contexto().Op = QStringLiteral("Venda");
    QString para, assunto, op, descricao;
    QStringList anexos;
    bool mostra = false;
    // Copies the fields while the form is open, since it is gone once EnviarEmail returns, then
    // cancels so that nothing is sent. The reference cast throws if some other dialog appears.
    ui_.onModal([&](QDialog& d) {
        auto& e = dynamic_cast<mail::TFrmEmail&>(d);
        para = e.Emailto->text(), assunto = e.EdAssunto->text(), op = e.LblOp->text();
        descricao = e.LblDescricao->text(), anexos = e.Anexos, mostra = e.MostraMsg;
        return int(ui::mrCancel);
    });
    f.EnviarEmail(pagador_, QStringLiteral("/tmp/b.pdf"));
    EXPECT_EQ(para, QStringLiteral("maria@ex.com"));
    EXPECT_EQ(assunto, QStringLiteral("Boletos Livraria Norte"));
    EXPECT_EQ(op, QStringLiteral("Boletos:"));
    EXPECT_EQ(descricao, QStringLiteral("Maria Souza"));
    EXPECT_EQ(anexos, QStringList{QStringLiteral("/tmp/b.pdf")});
    EXPECT_TRUE(mostra);
    EXPECT_EQ(core::contexto().Op, QStringLiteral("Outras"));

    pagador_.EMAILBOL = QStringLiteral("boletos@ex.com");
    // The return type is spelled out because a body that only throws would be deduced as void. The
    // address is copied before the throw so that it can still be checked.
    ui_.onModal([&](QDialog& d) -> int {
        para = dynamic_cast<mail::TFrmEmail&>(d).Emailto->text();
        throw std::runtime_error("Falha ao abrir o formulário de e-mail.");
    });
    f.EnviarEmail(pagador_, QStringLiteral("/tmp/b.pdf"));
    EXPECT_EQ(para, QStringLiteral("boletos@ex.com"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Falha ao abrir o formulário de e-mail."));
    // The context is global, so the operation is cleared for the tests that follow.
    core::contexto().Op.clear();
}

// The boleto e-mail sent for real to the SMTP server on 127.0.0.1: the customer's
// blank boleto address gives way to the main one, and the PDF written by the run
// arrives attached under its own name with its bytes intact.
TEST_P(UtilBoletosTest, EmailReachesTheServerWithTheBoletoPdfAttached)
{
    // Clearing the settings in a destructor makes it happen even when an ASSERT leaves the test
    // early. Declared before the server, it is destroyed after it.
    struct RedeDeTeste {
        explicit RedeDeTeste(const QString& pasta) { nvx::testing::ServidorLocal::preparaRede(pasta); }
        ~RedeDeTeste() { installSettings().clear(); }
    } rede(pasta_.path());
    const QString senha = QStringLiteral("Smtp#Boletos-3");
    QTemporaryDir caixa;
    nvx::testing::ServidorLocal servidor;
    ASSERT_TRUE(servidor.inicia({QStringLiteral("smtp"), QStringLiteral("implicit"),
                                 nvx::testing::ServidorLocal::certificados(), caixa.path(),
                                 QStringLiteral("loja@norte.com.br"), senha, QStringLiteral("server")}))
        << servidor.erros().toStdString();
    // This has to follow the server's start, since its port is only asked for then. The password
    // is stored in protected form, as the settings expect, and SSL is on to match the server's
    // implicit mode.
    exec(QStringLiteral("UPDATE EMPRESA SET EMAIL='loja@norte.com.br', SERVIDOR='127.0.0.1', USERID='loja@norte.com.br', "
                        "SENHA=?, PORTASMTP=?, SSL=?"),
         {Segredo::protege(senha), servidor.porta(), true});
    // Without this the form would still use the company row read in SetUp, which has no mail
    // server.
    recarrega();

    const ConfigBoleto c = configura(QStringLiteral("237/09"));
    std::vector<TituloBoleto> titulos{titulo(parcela(881, "1", 80, QDate(2024, 5, 2)), 881, "1", 80, QDate(2024, 5, 2))};
    TFrmUtilBoletos f;
    ASSERT_TRUE(f.CriaBoletos(QStringLiteral("Padrão"), c));
    ASSERT_TRUE(f.EmiteTitulos(pagador_, QStringLiteral("Avulso"), QStringLiteral("PDF"), titulos, {}))
        << ui_.lastText().toStdString();
    const QString pdf = NomeArquivoBoletos(core::principal().Dirdados, pagador_.CODIGO, pagador_.NOME);
    f.FinalizaBoletos(QStringLiteral("PDF"), pdf);
    // Kept for the byte-for-byte comparison with the attachment received.
    const QByteArray bytes = nvx::testing::leArquivo(pdf);
    ASSERT_TRUE(bytes.startsWith("%PDF"));

    ASSERT_EQ(pagador_.EMAILBOL.size(), 2); // two spaces, as stored
    // Presses the form's own send button instead of cancelling, so the message really goes through
    // the SMTP client.
    ui_.onModal([](QDialog& d) {
        nvx::testing::click(d, QStringLiteral("BtnEmail"));
        return -1;
    });
    f.EnviarEmail(pagador_, pdf);
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Email enviado com sucesso."));

    QProcess leitor;
    // The helper script, in parse mode, turns the first message the server saved into JSON on its
    // standard output.
    leitor.start(QStringLiteral("/usr/bin/python3"), {nvx::testing::ServidorLocal::script(), QStringLiteral("parse"),
                                                     caixa.path() + QStringLiteral("/1.eml")});
    ASSERT_TRUE(leitor.waitForFinished(10000));
    const QJsonObject recebida = QJsonDocument::fromJson(leitor.readAllStandardOutput()).object();
    const QJsonObject h = recebida[QStringLiteral("headers")].toObject();
    EXPECT_EQ(h[QStringLiteral("To")].toString(), QStringLiteral("maria@ex.com"));
    EXPECT_EQ(h[QStringLiteral("Subject")].toString(), QStringLiteral("Boletos Livraria Norte"));
    // The envelope is checked apart from the headers: sender on the first line, recipient on the
    // second, with no further recipients.
    EXPECT_EQ(nvx::testing::leArquivo(caixa.path() + QStringLiteral("/1.env")), "loja@norte.com.br\nmaria@ex.com\n");
    const QJsonArray anexos = recebida[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("000123_MARIA_SOUZA.pdf"));
    EXPECT_EQ(anexos[0].toObject()[QStringLiteral("type")].toString(), QStringLiteral("application/pdf"));
    // The attachment travels in the JSON as base64 and must decode to exactly the bytes of the
    // file on disk.
    EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject()[QStringLiteral("data")].toString().toLatin1()), bytes);
}

// The tests are parameterised, so they run only through this instantiation.
NVX_INSTANTIATE_DB_TEST(UtilBoletosTest);

} // namespace
