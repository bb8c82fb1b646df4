// The contract routines: check digits, the directorate, the contract saved with its
// password sealed (both engines), and the posting list sent to the SIGEP stand-in.
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/db/connection.h"
#include "platform/testing/servidorlocal.h"
#include "shipping/correios/contratocorreios.h"
#include "shipping/correios/tnvcep/tnvcep.h"
#include "shipping/correios/tests/sigepteste.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace nvx::correios;
using nvx::testing::ServidorLocal;

namespace {

// The published rule written another way: weights by position, the digit from a table of remainders.
char digitoConferencia(const std::string& oito)
{
    // The digit is 11 minus the remainder, except that remainder 0 gives 5 and remainder 1 gives
    // 0. For 00000100 the sum is 5, so the digit is 6.
    const int peso[] = {8, 6, 4, 2, 3, 5, 9, 7};
    int s = 0;
    for (size_t i = 0; i < 8; ++i)
        s += (oito[i] - '0') * peso[i];
    const char porResto[] = {'5', '0', '9', '8', '7', '6', '5', '4', '3', '2', '1'};
    return porResto[s % 11];
}

// The reader also reports its end when it meets an error, so the loop stops on broken input and
// hasError tells the two cases apart. This checks well-formedness, not the elements expected in
// the document.
bool bemFormado(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

} // namespace

TEST(GeraDV, RestosEDecimoPrimeiroCaracterIgnorado)
{
    struct Caso {
        const char* entrada;
        const char* saida;
    };
    // Remainders 0 and 1 are the two that break the rule of 11 minus the remainder. The last two
    // entries show that an eleventh character already present, even a wrong digit, is replaced.
    const Caso casos[] = {
        {"PB00000000 BR", "PB000000005BR"}, // remainder 0
        {"PB00000008 BR", "PB000000080BR"}, // 56: remainder 1
        {"PB12345678 BR", "PB123456785BR"}, // 204: remainder 6
        {"PB12345678XBR", "PB123456785BR"},
        {"PB123456789BR", "PB123456785BR"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(geraDV(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.saida)) << c.entrada;

    // The fixed seed gives the same thousand numbers on each run, so a failure can be repeated.
    QRandomGenerator g(94);
    for (int i = 0; i < 1000; ++i) {
        // Padding to eight digits keeps small draws valid: 42 becomes 00000042.
        const std::string oito = QStringLiteral("%1").arg(g.bounded(100000000), 8, 10, QLatin1Char('0')).toStdString();
        const QString n = QStringLiteral("JO") + QString::fromStdString(oito) + QStringLiteral(" BR");
        ASSERT_EQ(geraDV(n), QStringLiteral("JO") + QString::fromStdString(oito) + QLatin1Char(digitoConferencia(oito))
                                 + QStringLiteral("BR"));
        ASSERT_TRUE(etiquetaValida(geraDV(n)));
    }
    // One fault each: check digit 4 where 5 is due, a digit in the second letter's place, and a
    // blank instead of the check digit.
    EXPECT_FALSE(etiquetaValida(QStringLiteral("PB123456784BR")));
    EXPECT_FALSE(etiquetaValida(QStringLiteral("P1123456785BR")));
    EXPECT_FALSE(etiquetaValida(QStringLiteral("PB12345678 BR")));
}

// São Paulo is split by municipality code, so the same state gives 72 or 74. The other states here
// are found with code 0, and an unknown or empty state gives an empty string.
TEST(NroDiretoria, TabelaESaoPaulo)
{
    EXPECT_EQ(NroDiretoria(QStringLiteral("SP"), 3550308), QStringLiteral("72"));
    EXPECT_EQ(NroDiretoria(QStringLiteral("SP"), 3509502), QStringLiteral("74"));
    EXPECT_EQ(NroDiretoria(QStringLiteral("RJ"), 0), QStringLiteral("50"));
    EXPECT_EQ(NroDiretoria(QStringLiteral("TO"), 0), QStringLiteral("75"));
    EXPECT_EQ(NroDiretoria(QStringLiteral("XX"), 0), QString());
    EXPECT_EQ(NroDiretoria(QString(), 0), QString());
}

// Runs against a test database with a protection key of its own. The key has to exist before a
// password is saved, because gravaContrato refuses a new password without it.
class ContratoCorreiosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        teste::criaChave(chave_);
    }

    // A contract that passes the checks, with neither password nor quantity, since gravaContrato
    // takes those two as separate texts. The starting number carries the right check digit, 6 for
    // serial 00000100.
    DadosContrato campos()
    {
        DadosContrato d;
        d.filial = QStringLiteral("001");
        d.contrato = QStringLiteral("9912345678");
        d.cartao = QStringLiteral("0067599079");
        d.codAdm = QStringLiteral("08082650");
        d.usuario = QStringLiteral("sigep");
        d.sufixo = QStringLiteral("M1");
        d.modico = QStringLiteral("RM000001006BR");
        return d;
    }
    // Reads the raw column, so a test sees the sealed text and not the password that leContrato
    // gives back.
    QString senhaGuardada() { return scalar(QStringLiteral("select senha from correios where filial = '001'")).toString(); }

    QTemporaryDir chave_;
};

TEST_P(ContratoCorreiosTest, SenhaSeladaMantidaERelidaSemLinha)
{
    DadosContrato d;
    // A branch without a row is no error: the read succeeds, achou stays false and the fields come
    // back empty.
    ASSERT_TRUE(leContrato(conn(), QStringLiteral("001"), d));
    EXPECT_FALSE(d.achou);
    EXPECT_TRUE(d.contrato.isEmpty());

    ASSERT_EQ(gravaContrato(conn(), campos(), QStringLiteral("n0v@senha"), QStringLiteral("250")), QString());
    // The prefix marks a sealed value; the next check makes sure that the clear password is not
    // part of what is stored.
    EXPECT_TRUE(senhaGuardada().startsWith(QStringLiteral("nvs1:")));
    EXPECT_FALSE(senhaGuardada().contains(QStringLiteral("n0v@senha")));
    ASSERT_TRUE(leContrato(conn(), QStringLiteral("001"), d));
    EXPECT_TRUE(d.achou);
    EXPECT_EQ(d.senha, QStringLiteral("n0v@senha"));
    EXPECT_EQ(d.qtModico, 250);
    EXPECT_EQ(d.modico, QStringLiteral("RM000001006BR"));

    // Empty keeps the password; a value stored in clear is sealed at the next save.
    DadosContrato outro = campos();
    outro.cartao = QStringLiteral("111");
    ASSERT_EQ(gravaContrato(conn(), outro, QString(), QStringLiteral("10")), QString());
    ASSERT_TRUE(leContrato(conn(), QStringLiteral("001"), d));
    EXPECT_EQ(d.senha, QStringLiteral("n0v@senha"));
    EXPECT_EQ(d.cartao, QStringLiteral("111"));
    // Writes around gravaContrato to imitate a row whose password was never sealed; leContrato has
    // to hand such a value back unchanged.
    exec(QStringLiteral("update correios set senha = 'antiga'"));
    ASSERT_TRUE(leContrato(conn(), QStringLiteral("001"), d));
    EXPECT_EQ(d.senha, QStringLiteral("antiga"));
    // The empty password argument means keep, yet the kept value must leave this save sealed.
    ASSERT_EQ(gravaContrato(conn(), outro, QString(), QStringLiteral("10")), QString());
    EXPECT_TRUE(senhaGuardada().startsWith(QStringLiteral("nvs1:")));
    // Every save above was for the same branch, so they must have updated one row rather than
    // added more.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from correios")), 1);
}

TEST_P(ContratoCorreiosTest, RecusasNaoGravamNada)
{
    ASSERT_EQ(gravaContrato(conn(), campos(), QStringLiteral("pw"), QStringLiteral("5")), QString());
    // The sealed text of one accepted save is the reference; after all the refusals it must still
    // be the same.
    const QString antes = senhaGuardada();
    struct Caso {
        const char* modico;
        const char* qt;
        const char* erro;
    };
    // The first two fail on the quantity, one with a decimal part and one empty. The other two
    // have a good quantity but a starting number with check digit 4 instead of 6, or with a blank
    // in its place.
    const Caso casos[] = {
        {"RM000001006BR", "12,5", "Digite um número inteiro em Qt Restante."},
        {"RM000001006BR", "", "Digite um número inteiro em Qt Restante."},
        {"RM000001004BR", "7", "Código Inicial inválido"},
        {"RM00000100 BR", "7", "Código Inicial inválido"},
    };
    for (const Caso& c : casos) {
        DadosContrato d = campos();
        // This value marks the attempted save: finding it in the table at the end would mean that
        // a refused save had written something.
        d.cartao = QStringLiteral("mudou");
        d.modico = QString::fromLatin1(c.modico);
        EXPECT_TRUE(gravaContrato(conn(), d, QStringLiteral("nova"), QString::fromLatin1(c.qt))
                        .startsWith(QString::fromUtf8(c.erro)))
            << c.modico << " " << c.qt;
    }
    // Points the settings at a key file that was never created. The fields are valid this time, so
    // the missing key alone causes the refusal.
    nvx::installSettings().set(QStringLiteral("Segredo/ArquivoChave"), chave_.filePath(QStringLiteral("nenhuma.key")));
    DadosContrato d = campos();
    d.cartao = QStringLiteral("mudou");
    EXPECT_EQ(gravaContrato(conn(), d, QStringLiteral("nova"), QStringLiteral("5")),
              QStringLiteral("Chave de proteção da instalação não configurada."));
    EXPECT_EQ(senhaGuardada(), antes);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from correios where cartao = 'mudou'")), 0);
}

// Runs the TEST_P cases once per database engine; the check digit and directorate tests above are
// plain and need no database.
NVX_INSTANTIATE_DB_TEST(ContratoCorreiosTest);

// The service operations answered as texts, against the stand-in.
class OperacoesContratoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(teste::iniciaSigep(s_, chave_, pasta_));
        cep_.setWebService(TNvCEPWebService::wsCorreiosSIGEP);
        cep_.setPastaTrabalho(trabalho_.filePath(QStringLiteral("correios")));
        d_.contrato = QStringLiteral("99");
        d_.cartao = QStringLiteral("0067");
        d_.usuario = QStringLiteral("u");
        d_.senha = QStringLiteral("segredo");
    }
    // Opening for writing empties the file, so the new mode replaces the former one. The file
    // closes when the function returns, which puts the mode on disk before the next request.
    void modo(const char* m)
    {
        QFile f(pasta_.filePath(QStringLiteral("modo.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m);
    }

    QTemporaryDir chave_, pasta_, trabalho_;
    ServidorLocal s_;
    TNvCEP cep_;
    DadosContrato d_;
};

TEST_F(OperacoesContratoTest, TextosDasRespostas)
{
    EXPECT_EQ(ChecaCartao(cep_, d_), QStringLiteral("Normal"));
    EXPECT_EQ(ObterEtiquetas(cep_, d_, QStringLiteral("1"), QStringLiteral("124884"), QStringLiteral("3")), QStringLiteral("OK"));
    // A blank service identifier gets its own text in place of an answer about labels.
    EXPECT_EQ(ObterEtiquetas(cep_, d_, QStringLiteral("1"), QStringLiteral(" "), QStringLiteral("3")),
              QStringLiteral("Serviço não configurado no sistema"));
    EXPECT_EQ(textoValidade(cep_, d_), QStringLiteral("Cartão de Postagem Normal"));
    EXPECT_EQ(listaServicos(cep_, d_),
              (QStringList{QStringLiteral("Serviços disponíveis:"),
                           QStringLiteral("ID: 124884    Cod: 04669 Descr: PAC CONTRATO AG"),
                           QStringLiteral("ID: 124849    Cod: 04162 Descr: SEDEX CONTRATO AG")}));
    modo("vazio");
    EXPECT_EQ(textoValidade(cep_, d_), QStringLiteral("Correios não retornou Status do Cartão de Postagem"));
    EXPECT_EQ(ChecaCartao(cep_, d_), QStringLiteral("Correios não retornou Status do Cartão de Postagem"));
    EXPECT_EQ(ObterEtiquetas(cep_, d_, QStringLiteral("1"), QStringLiteral("124884"), QStringLiteral("3")),
              QStringLiteral("Correios não forneceu as etiquetas solicitadas"));
    EXPECT_EQ(SolicitarPLP(cep_, d_, Remetente(), QString(), QStringLiteral("102031"), {QStringLiteral("PB12345678BR")}),
              QStringLiteral("Correios não retornou Número de PLP"));
    modo("falha");
    const QString erro = ChecaCartao(cep_, d_);
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Ocorreu o seguinte erro ao consumir o WebService dos correios:")));
    // The error text is meant for the screen, so the password sent in the request must not show up
    // in it.
    EXPECT_FALSE(erro.contains(QStringLiteral("segredo")));
}

TEST_F(OperacoesContratoTest, PlpComMarcacaoNosNomesBemFormadaEmLatin1)
{
    Remetente r;
    // The name joins three difficulties: markup characters, the sequence that would close a CDATA
    // section, and a euro sign, which Latin-1 does not have.
    r.razsocial = QStringLiteral("Livros & <Cia> ]]> Ltda €");
    r.endereco = QStringLiteral("Rua São João");
    r.cep = QStringLiteral("01001-000");
    r.estado = QStringLiteral("SP");
    r.codmun = 3550308;
    r.telcom = QStringLiteral("(11) 3333-4444");
    const QString objetos = QStringLiteral("<objeto_postal><numero_etiqueta>PB123456785BR</numero_etiqueta></objeto_postal>");
    EXPECT_EQ(SolicitarPLP(cep_, d_, r, objetos, QStringLiteral("102031"), {QStringLiteral("PB12345678BR")}),
              QStringLiteral("123456"));

    QFile f(cep_.pastaTrabalho() + QStringLiteral("/plp.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bemFormado(bytes));
    // The document is Latin-1, so decoding it as such turns the accents back into the texts
    // compared below; the euro sign has become a question mark.
    const QString texto = QString::fromLatin1(bytes);
    EXPECT_TRUE(texto.contains(QStringLiteral("<nome_remetente>Livros &amp; &lt;Cia&gt; ]]&gt; Ltda ?</nome_remetente>")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("<logradouro_remetente>Rua São João</logradouro_remetente>")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<numero_diretoria>72</numero_diretoria>")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<cep_remetente>01001000</cep_remetente>")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<telefone_remetente>1133334444</telefone_remetente>")));
    EXPECT_TRUE(texto.contains(objetos));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("</correioslog>\r\n")));
    // The mask covers the group and other permission bits, so the file is open to its owner alone.
    EXPECT_EQ(QFileInfo(f).permissions() & 0x0077, 0);

    // The request carries the same document inside its CDATA.
    QFile p(pasta_.filePath(QStringLiteral("pedido-1.txt")));
    // The folder is new for each test and the posting list is the first request made here, hence
    // number 1.
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    const QString pedido = QString::fromUtf8(p.readAll());
    // Compares text rather than bytes, as the request is read as UTF-8 and the file as Latin-1.
    // Line breaks are removed and the first 45 characters skipped, so the match does not depend on
    // how the document begins.
    EXPECT_TRUE(pedido.contains(QString(texto).remove(QStringLiteral("\r\n")).mid(45))) << pedido.toStdString();
}
