// The model, the writer registry and the dispatch of GerarRemessa: its
// messages, the record guard and a file that appears whole or not at all.
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tcbbancoclasse.h"
#include "boleto/legacy/tcbcobranca.h"
#include "boleto/legacy/tests/fixturas.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace nvx::cobranca;
using nvx::u8;

namespace {

// Expects `acao` to fail with exactly `mensagem`.
void esperaMensagem(const std::function<void()>& acao, const QString& mensagem)
{
    // An exception of another type is not caught here, so GoogleTest reports it as a failure of
    // the test. ADD_FAILURE is not fatal, and the checks after a missing exception still run.
    try {
        acao();
        ADD_FAILURE() << "no failure, expected " << mensagem.toStdString();
    } catch (const EcbCobranca& e) {
        EXPECT_EQ(e.mensagem(), mensagem);
    }
}

// A writer that offers nothing, and one that answers the records it is given.
class BancoSemOperacoes : public TcbBancoClasse {};

class BancoDeTeste : public TcbBancoClasse {
public:
    // Static because the registry's factory creates the writer, which leaves the test no instance
    // to fill. The value outlives a test, so set it before each GerarRemessa that uses bank 997.
    static inline QList<QByteArray> registros;
    std::optional<bool> GerarRemessa(const TcbCobranca&, QList<QByteArray>& linhas) override
    {
        linhas = registros;
        return true;
    }
};

// Gives each test its own empty folder and two extra writers, under codes 998 and 997. The tests
// drive GerarRemessa through a reference remittance, then compare both the message and what is
// left in the folder.
class Cobranca : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixturas::pastaDados();
        // The registered name ends in the three-digit bank code, and that is how a title of bank
        // 998 reaches this writer. SetUp repeats the registration before every test under the same
        // names.
        RegistrarBancoClasse(QStringLiteral("TcbBanco998"), [] { return std::make_unique<BancoSemOperacoes>(); });
        RegistrarBancoClasse(QStringLiteral("TcbBanco997"), [] { return std::make_unique<BancoDeTeste>(); });
    }

    QString arquivo() const { return pasta.filePath(QStringLiteral("CB0001.REM")); }
    TcbCobranca cobranca(const QString& banco) { return fixturas::cobrancaReferencia(banco, arquivo()); }
    // The folder holds only what is listed (no temporary file left behind).
    void esperaPasta(const QStringList& nomes) const
    {
        // Hidden files are listed too, so a leftover temporary file whose name starts with a dot
        // would also fail the comparison.
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), nomes);
    }

    // Removed with its contents when the fixture object is destroyed, which GoogleTest does after
    // each test.
    QTemporaryDir pasta;
};

} // namespace

TEST_F(Cobranca, ListaVaziaNaoGravaNada)
{
    // A new TcbCobranca has no titles. The path is set, so the empty list is what stops the run.
    TcbCobranca c;
    c.NomeArquivo = arquivo();
    esperaMensagem([&] { c.GerarRemessa(); },
                   u8("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    esperaPasta({});
}

TEST_F(Cobranca, BancoSemEscritor)
{
    struct Caso {
        const char* codigo;
        const char* nomeado;
    };
    // No writer is registered for 999. A bank without a code is named "000" in the messages,
    // although Codigo() itself stays empty.
    for (const Caso& caso : {Caso{"999", "999"}, Caso{"", "000"}}) {
        TcbCobranca c = cobranca(QStringLiteral("033"));
        // Changing the first title is enough to change the outcome: GerarRemessa takes the bank
        // from title 0, not from the code the remittance was built with.
        c.Titulos.GetItem(0).Cedente.ContaBancaria.Banco.setCodigo(QLatin1String(caso.codigo));
        const QString n = QLatin1String(caso.nomeado);
        esperaMensagem([&] { c.GerarRemessa(); },
                       u8("Processamento de arquivos remessa / retorno para o banco %1 não está disponível").arg(n));
        // The same missing writer gives a different message for each thing asked of it: the file,
        // the bank's name and the digit of the nosso número.
        esperaMensagem([&] { c.Titulos.GetItem(0).Cedente.ContaBancaria.Banco.Nome(); },
                       u8("O banco %1 não está disponível").arg(n));
        esperaMensagem([&] { c.Titulos.GetItem(0).DigitoNossoNumero(); },
                       u8("Os boletos para o banco %1 não estão disponíveis").arg(n));
    }
    esperaPasta({});
}

TEST_F(Cobranca, EscritorSemAsOperacoes)
{
    // Here the writer is found but overrides none of the operations, so the messages speak of the
    // single operation and not of the bank as a whole.
    TcbCobranca c = cobranca(QStringLiteral("998"));
    esperaMensagem([&] { c.GerarRemessa(); }, u8("A geração de arquivo remessa para o banco 998 não está disponível"));
    esperaMensagem([&] { c.Titulos.GetItem(0).Cedente.ContaBancaria.Banco.Nome(); },
                   u8("O nome do banco 998 não está disponível"));
    esperaMensagem([&] { c.Titulos.GetItem(0).DigitoNossoNumero(); },
                   u8("O cálculo do dígito do nosso número para o banco 998 não está disponível"));
    // The writers of 033 and 356 give no name; 341's gives no digit.
    TcbBanco b;
    // The short code "33" is stored as "033" and finds the same writer.
    b.setCodigo(QStringLiteral("33"));
    esperaMensagem([&] { b.Nome(); }, u8("O nome do banco 033 não está disponível"));
    TcbTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("341"));
    esperaMensagem([&] { t.DigitoNossoNumero(); },
                   u8("O cálculo do dígito do nosso número para o banco 341 não está disponível"));
}

TEST_F(Cobranca, CodigoDoBancoENome)
{
    struct Caso {
        const char* valor;
        const char* guardado;
    };
    // The code is brought to three digits by filling with zeros on the left or keeping the last
    // three, so "33" gives "033" and "1234" gives "234". A value of zeros alone becomes empty,
    // like no code at all.
    for (const Caso& caso : {Caso{"", ""}, Caso{"0", ""}, Caso{"000", ""}, Caso{"33", "033"}, Caso{"1234", "234"},
                             Caso{"237", "237"}}) {
        TcbBanco b;
        // A code is stored first so that the empty and zero cases prove that setCodigo clears it,
        // and not merely that a new TcbBanco starts empty.
        b.setCodigo(QStringLiteral("999"));
        b.setCodigo(QLatin1String(caso.valor));
        EXPECT_EQ(b.Codigo(), QLatin1String(caso.guardado)) << caso.valor;
    }
    TcbBanco b;
    b.setCodigo(QStringLiteral("237"));
    EXPECT_EQ(b.Nome(), QStringLiteral("BRADESCO"));
    b.setCodigo(QStringLiteral("341"));
    EXPECT_EQ(b.Nome(), u8("Banco Itaú S.A."));
}

TEST_F(Cobranca, EnderecoCortaEstadoECep)
{
    // Values that are too long are cut at the end without an error: the state to 2 characters, the
    // CEP to 8.
    TcbEndereco e;
    e.setEstado(QStringLiteral("SPX"));
    e.setCEP(QStringLiteral("012340001"));
    EXPECT_EQ(e.Estado(), QStringLiteral("SP"));
    EXPECT_EQ(e.CEP(), QStringLiteral("01234000"));
}

TEST_F(Cobranca, AddGuardaUmaCopia)
{
    TcbCobranca c;
    TcbTitulo modelo;
    modelo.NossoNumero = QStringLiteral("1");
    modelo.Sacado.Nome = QStringLiteral("Ana");
    modelo.Sacado.Endereco.Rua = QStringLiteral("Rua A");
    modelo.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("341"));
    modelo.Instrucoes = QStringList{QStringLiteral("Linha 1")};
    // Add answers the zero-based index of the new title, the one GetItem takes.
    EXPECT_EQ(c.Titulos.Add(modelo), 0);

    // The model is reused with changes at every depth: a plain field, the payer, the payer's
    // address, the account's bank and the list of instructions. If any of these were shared with
    // the stored title, title 0 would show the new value below.
    modelo.NossoNumero = QStringLiteral("2");
    modelo.Sacado.Nome = QStringLiteral("Bia");
    modelo.Sacado.Endereco.Rua = QStringLiteral("Rua B");
    modelo.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("237"));
    modelo.Instrucoes.append(QStringLiteral("Linha 2"));
    EXPECT_EQ(c.Titulos.Add(modelo), 1);

    const TcbTitulo& copia = c.Titulos.GetItem(0);
    EXPECT_EQ(copia.NossoNumero, QStringLiteral("1"));
    EXPECT_EQ(copia.Sacado.Nome, QStringLiteral("Ana"));
    EXPECT_EQ(copia.Sacado.Endereco.Rua, QStringLiteral("Rua A"));
    EXPECT_EQ(copia.Cedente.ContaBancaria.Banco.Codigo(), QStringLiteral("341"));
    EXPECT_EQ(copia.Instrucoes, QStringList{QStringLiteral("Linha 1")});
    // The test never sets this field, so the text is the default of a new title.
    EXPECT_EQ(copia.LocalPagamento, u8("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    EXPECT_EQ(c.Titulos.Count(), 2);
    c.Titulos.Clear();
    EXPECT_EQ(c.Titulos.Count(), 0);
}

TEST_F(Cobranca, TituloDeOutroBancoNaoTocaOArquivoExistente)
{
    {
        // The inner block closes the file, and so flushes it, before GerarRemessa works on the
        // same path.
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("remessa anterior\r\n");
    }
    struct Caso {
        const char* banco;
        const char* mensagem;
    };
    // Bank 033 offers no Nome(), as the test of missing operations shows, yet its message says
    // SANTANDER. The names in these messages therefore cannot all come from Nome().
    const Caso casos[] = {
        {"033", "Titulo não pertence ao banco 033 - SANTANDER"},
        {"237", "Titulo não pertence ao banco 237 - BRADESCO"},
        {"341", "Titulo não pertence ao banco 341 - Banco Itaú S.A."},
        {"353", "Titulo não pertence ao banco 353 - Banco Santander"},
        {"409", "Titulo não pertence ao banco 409 - UNIBANCO"},
        {"356", "Titulo não pertence ao banco 356 - SANTANDER"},
    };
    for (const Caso& caso : casos) {
        TcbCobranca c = cobranca(QLatin1String(caso.banco));
        // The last title of the list belongs to another bank.
        c.Titulos.GetItem(2).Cedente.ContaBancaria.Banco.setCodigo(
            QLatin1String(caso.banco) == QLatin1String("341") ? QStringLiteral("237") : QStringLiteral("341"));
        esperaMensagem([&] { c.GerarRemessa(); }, u8(caso.mensagem));
        // The foreign title is the last of three, so a writer that saved the first two before
        // finding it would have changed these bytes. All banks use the same path, and the old
        // content must survive each of them.
        EXPECT_EQ(fixturas::lerArquivo(arquivo()), "remessa anterior\r\n") << caso.banco;
    }
    esperaPasta({QStringLiteral("CB0001.REM")});
}

TEST_F(Cobranca, RegistroForaDoLayoutNaoEGravado)
{
    struct Caso {
        QList<QByteArray> registros;
        const char* mensagem;
    };
    QByteArray acentuado(400, 'A');
    // Index 120 is position 121 in the message: records and positions are both reported counting
    // from 1.
    acentuado[120] = char(0xC3);
    // One record too short, one with a byte above 126 and one with a byte below 32. In the first
    // two cases sound records come before the bad one, and still nothing may be written.
    const Caso casos[] = {
        {{QByteArray(400, 'A'), QByteArray(399, 'A')},
         "Registro 2 do arquivo remessa do banco 997 com 399 caracteres em vez de 400"},
        {{QByteArray(400, 'A'), QByteArray(400, 'A'), acentuado},
         "Registro 3 do arquivo remessa do banco 997 com caractere inválido na posição 121"},
        {{QByteArray(400, '\t')}, "Registro 1 do arquivo remessa do banco 997 com caractere inválido na posição 1"},
    };
    for (const Caso& caso : casos) {
        BancoDeTeste::registros = caso.registros;
        TcbCobranca c = cobranca(QStringLiteral("997"));
        esperaMensagem([&] { c.GerarRemessa(); }, u8(caso.mensagem));
    }
    esperaPasta({});

    BancoDeTeste::registros = {QByteArray(400, 'A'), QByteArray(400, 'B')};
    TcbCobranca c = cobranca(QStringLiteral("997"));
    // Starts from the wrong movement type to show that GerarRemessa sets tmRemessa itself,
    // whatever the caller left there.
    c.TipoMovimento = tmRetorno;
    EXPECT_TRUE(c.GerarRemessa());
    EXPECT_EQ(c.TipoMovimento, tmRemessa);
    // The last record also ends with CR LF, so two records of 400 make 804 bytes.
    EXPECT_EQ(fixturas::lerArquivo(arquivo()), QByteArray(400, 'A') + "\r\n" + QByteArray(400, 'B') + "\r\n");
    esperaPasta({QStringLiteral("CB0001.REM")});
}

TEST_F(Cobranca, FalhaAoGravarEhRelatada)
{
    TcbCobranca c = cobranca(QStringLiteral("341"));
    // The folder "nao-existe" is never created, so the file cannot be opened for writing.
    c.NomeArquivo = pasta.filePath(QStringLiteral("nao-existe/CB0001.REM"));
    try {
        c.GerarRemessa();
        ADD_FAILURE() << "no failure";
    } catch (const EcbCobranca& e) {
        // Just the start is compared, which leaves the rest of the message free to vary.
        EXPECT_TRUE(e.mensagem().startsWith(u8("Não foi possível gravar o arquivo remessa "))) << e.what();
    }
    esperaPasta({});
}
