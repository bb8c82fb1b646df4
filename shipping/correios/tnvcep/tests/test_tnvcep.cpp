// The SIGEP client against the local stand-in: request bytes and headers, the three
// readers, the errors (with the password masked) and the transport's refusals.
#include "platform/base/installsettings.h"
#include "platform/testing/servidorlocal.h"
#include "shipping/correios/tnvcep/tnvcep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace nvx::correios;
using nvx::testing::ServidorLocal;

namespace {

// configura() stores this as the namespace setting and prefixo spells it out again, so both must
// change together.
const QString ns = QStringLiteral("http://cliente.bean.master.sigep.bsb.correios.com.br/");
// Holds characters that XML must escape, so requests show whether escaping took place. The middle
// part, gr3, reads the same escaped or not, which is why the leak checks search for it alone.
const QString senhaSecreta = QStringLiteral("s&gr3<do");

// atEnd() also turns true when the reader meets an error, so the loop stops on broken input and
// hasError() tells the two endings apart.
bool bemFormado(const QString& xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

} // namespace

// Gives each test its own local server, client and temporary folders. The server and the tests
// talk through files in pasta_: modo() writes which answer to give, and pedido() and pedidos()
// read back what arrived.
class SigepTest : public ::testing::Test {
protected:
    // The order matters: the port is known only once the server has started, and configura() puts
    // it in the address. The "correios" work folder is only named here, not created. If the server
    // fails to start, the assertion ends SetUp and the test body does not run.
    void SetUp() override
    {
        ServidorLocal::preparaRede(chave_.path());
        ASSERT_TRUE(s_.inicia({QStringLiteral("sigep"), ServidorLocal::certificados(), pasta_.path()})) << s_.erros().toStdString();
        configura();
        cep_.setPastaTrabalho(trabalho_.path() + QStringLiteral("/correios"));
    }

    // Both settings are written before setWebService() is called, and a test that changes the
    // address calls it again. Running this from SetUp also restores the address that another test
    // may have blanked.
    void configura(const QString& caminho = QStringLiteral("/SigepMasterJPA/AtendeClienteService/AtendeCliente"))
    {
        nvx::installSettings().set(QStringLiteral("Correios/EnderecoSIGEP"),
                                   QStringLiteral("https://127.0.0.1:%1%2").arg(s_.porta()).arg(caminho));
        nvx::installSettings().set(QStringLiteral("Correios/NamespaceSIGEP"), ns);
        cep_.setWebService(TNvCEPWebService::wsCorreiosSIGEP);
    }

    // Opening for writing truncates, so the latest mode replaces the previous one, and the file is
    // closed on return, before the next request goes out. A failed open ends only this helper, not
    // the calling test.
    void modo(const QString& m)
    {
        QFile f(pasta_.filePath(QStringLiteral("modo.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m.toUtf8());
    }

    // The headers and the body of the n-th request the stand-in received.
    QPair<QString, QByteArray> pedido(int n)
    {
        QFile f(pasta_.filePath(QStringLiteral("pedido-%1.txt").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray t = f.readAll();
        // The headers may end in either of two byte sequences, five or four bytes long, and the
        // longer is tried first. With the longer one found at byte 200, the headers take 205 bytes
        // and the body starts at 205.
        const int fim = t.indexOf("\r\n\n\r\n") >= 0 ? t.indexOf("\r\n\n\r\n") + 5 : t.indexOf("\n\n\r\n") + 4;
        return {QString::fromLatin1(t.left(fim)), t.mid(fim)};
    }

    // Counts the recorded request files, so zero means that no request reached the server's log.
    int pedidos() const { return QDir(pasta_.path()).entryList({QStringLiteral("pedido-*.txt")}).size(); }

    // Returns an empty string when f does not throw. Exceptions of other types pass through and
    // fail the test.
    QString erroDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const ENvCEPException& e) {
            return e.mensagem();
        }
        return QString();
    }

    // Members are destroyed in reverse order: the client goes first, then the server, and the
    // folders they use last.
    QTemporaryDir chave_, pasta_, trabalho_;
    ServidorLocal s_;
    TNvCEP cep_;
};

namespace {

// Compared character for character, so the double space before the Header element and the single
// one after it are part of the expectation.
const QString prefixo = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><soapenv:Envelope "
    "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:cli=\"http://cliente.bean.master.sigep.bsb.correios.com.br/\">  <soapenv:Header/> <soapenv:Body>");

} // namespace

TEST_F(SigepTest, BuscaClienteUmaEntradaPorBlocoERequisicaoExata)
{
    // The return value is the number of entries read. It is asserted, not just expected, because
    // the next lines index entries 0 and 1.
    ASSERT_EQ(cep_.BuscarCliente(QStringLiteral("99123"), QStringLiteral("0067"), senhaSecreta, QStringLiteral("u\"1")), 2);
    EXPECT_EQ(cep_.Servicos()[0].Codigo, QStringLiteral("04669"));
    EXPECT_EQ(cep_.Servicos()[0].Descricao, QStringLiteral("PAC CONTRATO AG"));
    EXPECT_EQ(cep_.Servicos()[0].ID, QStringLiteral("124884"));
    EXPECT_EQ(cep_.Servicos()[1].Codigo, QStringLiteral("04162"));
    EXPECT_EQ(cep_.Servicos()[1].ID, QStringLiteral("124849"));

    const auto [cab, corpo] = pedido(1);
    EXPECT_EQ(QString::fromUtf8(corpo),
              prefixo
                  + QStringLiteral(" <cli:buscaCliente> <idContrato>99123</idContrato> <idCartaoPostagem>0067</idCartaoPostagem>"
                                   " <usuario>u&quot;1</usuario> <senha>s&amp;gr3&lt;do</senha> </cli:buscaCliente>"
                                   " </soapenv:Body> </soapenv:Envelope>\r\n"));
    EXPECT_TRUE(bemFormado(QString::fromUtf8(corpo)));
    EXPECT_TRUE(cab.contains(QStringLiteral("Content-Type: text/xml; charset=utf-8"))) << cab.toStdString();
    EXPECT_TRUE(cab.contains(QStringLiteral("SOAPAction: \"\""))) << cab.toStdString();
    EXPECT_TRUE(cab.contains(QStringLiteral("Accept-Charset: utf-8;q=*;q=0.7"))) << cab.toStdString();
}

TEST_F(SigepTest, CartaoEEtiquetasComSeusFilhosEmOrdem)
{
    ASSERT_EQ(cep_.ChecarCartao(QStringLiteral("0067"), QStringLiteral("usr"), QStringLiteral("pw")), 1);
    EXPECT_EQ(cep_.Servicos()[0].Codigo, QStringLiteral("Normal"));
    EXPECT_EQ(QString::fromUtf8(pedido(1).second),
              prefixo
                  + QStringLiteral(" <cli:getStatusCartaoPostagem> <numeroCartaoPostagem>0067</numeroCartaoPostagem>"
                                   " <usuario>usr</usuario> <senha>pw</senha> </cli:getStatusCartaoPostagem>"
                                   " </soapenv:Body> </soapenv:Envelope>\r\n"));

    // Three labels are requested but two entries come back: the first and last of the range,
    // 12345678 and 12345680, with 12345679 implied. The result counts entries in the answer, not
    // labels.
    ASSERT_EQ(cep_.SolicitarEtiquetas(QStringLiteral("12345678000199"), QStringLiteral("124884"), QStringLiteral("pw"),
                                      QStringLiteral("usr"), QStringLiteral("3")),
              2);
    EXPECT_EQ(cep_.Servicos()[0].Codigo, QStringLiteral("PB12345678 BR"));
    EXPECT_EQ(cep_.Servicos()[1].Codigo, QStringLiteral("PB12345680 BR"));
    // Index 10 follows the two letters and eight digits; it is the check digit's place, still
    // blank in the returned numbers.
    EXPECT_EQ(cep_.Servicos()[1].Codigo.at(10), QLatin1Char(' '));
    EXPECT_EQ(QString::fromUtf8(pedido(2).second),
              prefixo
                  + QStringLiteral(" <cli:solicitaEtiquetas> <tipoDestinatario>C</tipoDestinatario>"
                                   " <identificador>12345678000199</identificador> <idServico>124884</idServico>"
                                   " <qtdEtiquetas>3</qtdEtiquetas> <usuario>usr</usuario> <senha>pw</senha>"
                                   " </cli:solicitaEtiquetas> </soapenv:Body> </soapenv:Envelope>\r\n"));
}

TEST_F(SigepTest, RespostasSemOValorEsperado)
{
    struct Caso {
        const char* modo;
        int etiquetas;    // entries of the label range
        QString cartao;   // the single value read
    };
    // The two readers differ when the value is absent: the label range yields no entries, while
    // the card check still yields one entry with an empty Codigo. Callers of ChecarCartao
    // therefore cannot rely on the count alone.
    const Caso casos[] = {
        {"vazio", 0, QString()},
        {"maiusculo", 2, QStringLiteral("Normal")},
        {"lixo", 0, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        modo(QString::fromLatin1(c.modo));
        EXPECT_EQ(cep_.SolicitarEtiquetas(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("pw"),
                                          QStringLiteral("u"), QStringLiteral("1")),
                  c.etiquetas);
        ASSERT_EQ(cep_.ChecarCartao(QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("pw")), 1);
        EXPECT_EQ(cep_.Servicos()[0].Codigo, c.cartao);
    }
}

TEST_F(SigepTest, PlpTresEtiquetasEmOrdemEnvelopeSemSenha)
{
    // The inner text contains the CDATA terminator, which would close the envelope's own CDATA
    // section early if it were copied in unchanged. The euro sign and the emoji have no Latin-1
    // form, unlike the ë beside them.
    const QString plp = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><correioslog><remetente>"
                                       "<nome_remetente><![CDATA[Livros & Cia <Ltda> ]]>fim]]></nome_remetente>"
                                       "</remetente><destinatario><nome_destinatario>Zoë € 😀</nome_destinatario>"
                                       "</destinatario></correioslog>");
    const QStringList lista{QStringLiteral("PB12345678BR"), QStringLiteral("PB12345679BR"), QStringLiteral("PB12345680BR")};
    ASSERT_EQ(cep_.SolicitarPLP(plp, QStringLiteral("102031"), lista, senhaSecreta, QStringLiteral("usr"),
                                QStringLiteral("0067")),
              1);
    EXPECT_EQ(cep_.Servicos()[0].Codigo, QStringLiteral("123456"));

    const QString corpo = QString::fromUtf8(pedido(1).second);
    EXPECT_TRUE(corpo.startsWith(prefixo + QStringLiteral("<cli:fechaPlpVariosServicos><xml><![CDATA[")));
    EXPECT_TRUE(corpo.endsWith(QStringLiteral(
        "</xml><idPlpCliente>102031</idPlpCliente> <cartaoPostagem>0067</cartaoPostagem>\r\n"
        "<listaEtiquetas>PB12345678BR</listaEtiquetas>\r\n<listaEtiquetas>PB12345679BR</listaEtiquetas>\r\n"
        "<listaEtiquetas>PB12345680BR</listaEtiquetas>\r\n <usuario>usr</usuario> <senha>s&amp;gr3&lt;do</senha>"
        "</cli:fechaPlpVariosServicos> </soapenv:Body> </soapenv:Envelope>\r\n")))
        << corpo.toStdString();
    ASSERT_TRUE(bemFormado(corpo));

    // The document read back out of its CDATA sections is the Latin-1 form of what was given, well formed.
    QXmlStreamReader r(corpo);
    // Collects character data from the whole envelope, since a document split over several CDATA
    // sections may arrive in pieces.
    QString dentro;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::Characters && r.name().isEmpty())
            dentro += r.text();
    // Drops the envelope's whitespace ahead of the document. The envelope's own XML declaration is
    // not character data, so the first match is the inner one. Values after the document remain at
    // the end, hence the contains() checks.
    const QString xml = dentro.mid(dentro.indexOf(QStringLiteral("<?xml")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Livros & Cia <Ltda> ]]>fim"))) << xml.toStdString();
    // The emoji takes two UTF-16 units but must become a single question mark.
    EXPECT_TRUE(xml.contains(QStringLiteral("Zoë ? ?")));

    QFile copia(cep_.pastaTrabalho() + QStringLiteral("/EnvelopePLP.txt"));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(copia.readAll());
    // The saved copy keeps the password element but empties it, while the request checked above
    // carries the real value.
    EXPECT_TRUE(texto.contains(QStringLiteral("<senha></senha>")));
    EXPECT_FALSE(texto.contains(QStringLiteral("gr3")));
    EXPECT_EQ(texto.count(QStringLiteral("<listaEtiquetas>")), 3);
    // In Qt's permission bits 0x0070 is the group and 0x0007 is everyone else; neither may have
    // access.
    EXPECT_EQ(QFileInfo(copia).permissions() & 0x0077, 0) << "arquivo só do dono";
    // Qt reports the owner's rights and the current user's separately, so a folder of mode 0700
    // owned by the running user shows all six flags.
    EXPECT_EQ(QFileInfo(cep_.pastaTrabalho()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                  | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST_F(SigepTest, FalhasDoServicoComASenhaMascarada)
{
    const QString inicio = QStringLiteral("Ocorreu o seguinte erro ao consumir o WebService dos correios:\r\n  - ");
    // Keeps the "lento" case down to about two seconds of waiting.
    cep_.setPrazoMs(2000);
    struct Caso {
        const char* modo;
        const char* contem;
    };
    // Each failure must surface as an ENvCEPException with the common opening text, leave out the
    // password and leave no entries in Servicos().
    const Caso casos[] = {
        {"falha", "Erro HTTP: 500"},
        {"lento", "não respondeu no tempo esperado"},
        {"redir-http", "redirecionou para um endereço não permitido"},
        {"redir-outro", "redirecionou para um endereço não permitido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        modo(QString::fromLatin1(c.modo));
        const QString erro = erroDe([&] {
            cep_.BuscarCliente(QStringLiteral("1"), QStringLiteral("2"), senhaSecreta, QStringLiteral("u"));
        });
        EXPECT_TRUE(erro.startsWith(inicio)) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.contem))) << erro.toStdString();
        EXPECT_FALSE(erro.contains(QStringLiteral("gr3"))) << erro.toStdString();
        EXPECT_EQ(cep_.Servicos().Count(), 0);
    }
    // The fault echoes the request: its body is shown in lines, the password masked.
    modo(QStringLiteral("falha"));
    const QString erro = erroDe([&] {
        cep_.ChecarCartao(QStringLiteral("1"), QStringLiteral("u"), senhaSecreta);
    });
    EXPECT_TRUE(erro.contains(QStringLiteral("Resposta HTTP:\r\n"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("****"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Internal Server Error"))) << erro.toStdString();
}

TEST_F(SigepTest, CertificadoDesconhecidoEEnderecoAusenteNaoEnviam)
{
    // With a CA file that does not vouch for the server, the call must fail before any request is
    // recorded.
    cep_.setArquivoCA(ServidorLocal::certificados() + QStringLiteral("/untrusted.pem"));
    EXPECT_FALSE(erroDe([&] {
        cep_.ChecarCartao(QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("pw"));
    }).isEmpty());
    EXPECT_EQ(pedidos(), 0);

    nvx::installSettings().set(QStringLiteral("Correios/EnderecoSIGEP"), QString());
    // Selecting the service again with a blank address is not itself expected to throw; the error
    // comes from the first operation. The CA file is cleared so that the earlier certificate
    // failure cannot be what is seen.
    cep_.setWebService(TNvCEPWebService::wsCorreiosSIGEP);
    cep_.setArquivoCA(QString());
    EXPECT_EQ(erroDe([&] { cep_.ChecarCartao(QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("pw")); }),
              QStringLiteral("Endereço do serviço SIGEP não configurado."));
    EXPECT_EQ(pedidos(), 0);
}

TEST(TNvCEPBase, OperacoesNaoOferecidasENomesSemCaixaOuPrefixo)
{
    TNvCEP cep;
    try {
        // No service was selected on this object, so the call has to throw and name the method.
        // FAIL() catches the case where it returns normally.
        cep.ChecarCartao(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
        FAIL();
    } catch (const ENvCEPException& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("WebService TNvCEPWSClass não implementa o método: ChecarCartao"));
    }
    // Tag names match whatever their case or namespace prefix, even when the opening and closing
    // tags differ in case. Without a closing tag the value runs to the end of the text, and a
    // longer name such as "returns" is no match for "return".
    EXPECT_EQ(valorTag(QStringLiteral("<a><ns2:Return>x</ns2:RETURN></a>"), QStringLiteral("return")), QStringLiteral("x"));
    EXPECT_EQ(valorTag(QStringLiteral("<return>sem fim"), QStringLiteral("return")), QStringLiteral("sem fim"));
    EXPECT_EQ(valorTag(QStringLiteral("<returns>x</returns>"), QStringLiteral("return")), QString());
    // Characters within Latin-1 stay as they are. An accented letter outside it falls back to its
    // base letter, ŝ to s, and what has no such base, like Œ or €, becomes a question mark.
    EXPECT_EQ(paraLatin1(QStringLiteral("Ação Œuvre ŝ €")), QStringLiteral("Ação ?uvre s ?"));
}
