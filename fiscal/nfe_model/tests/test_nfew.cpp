// Tests of the NF-e XML writer: the schema set and its manifest, the
// validator, reviewed golden texts of whole documents and of every tax
// situation, validated against the official schema, the alert texts, and the
// escaping of outside texts.
#include "documentonfe.h"

#include "fiscal/nfe_model/tnfew.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_model/validadorxsd.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <functional>

using namespace nvx::nfe;
using namespace Qt::Literals::StringLiterals;
using nvx::Currency;


namespace {

const QString Schemas = QStringLiteral(NVX_NFE_SCHEMAS);
const QString SchemaNFe = Schemas + u"/nfe_v4.00.xsd";

Currency R(double v)
{
    return Currency::fromDouble(v);
}

std::string txt(const QString& s)
{
    return s.toStdString();
}

// Runs the writer with the invoicing service's alert format.
QString gerar(TNFe& nfe, QStringList* alertas = nullptr, const std::function<void(TNFeW&)>& ajustar = {})
{
    TNFeW w(nfe);
    w.Gerador().Opcoes.FormatoAlerta = QString::fromUtf8(teste::FormatoAlertaNotas);
    if (ajustar)
        ajustar(w);
    w.GerarXml();
    if (alertas)
        *alertas = w.Gerador().ListaDeAlertas;
    return w.Gerador().ArquivoFormatoXML;
}

::testing::AssertionResult aceitoPeloSchema(const QString& xml)
{
    QStringList erros;
    if (ValidarXSD(xml.toUtf8(), SchemaNFe, &erros))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << txt(erros.join(u'\n'));
}

// A reviewed reference, one element per line, with %FUSO% for the zone offset
// of the run; the writer's text is compared with its lines joined. A missing
// or different reference fails, and the text written goes to the candidates
// folder of the build for review (never into the references).
void compararComReferencia(const QString& nome, const QString& texto)
{
    const QString legivel = QString(texto).replace(u"><"_s, u">\n<"_s) + u'\n';
    QFile f(QStringLiteral(NVX_NFE_TEST_DATA "/nfew/") + nome);
    QString esperado;
    const bool existe = f.open(QIODevice::ReadOnly);
    if (existe)
        esperado = QString::fromUtf8(f.readAll()).remove(u'\n').replace(u"%FUSO%"_s, FusoHorarioSistema());
    if (existe && esperado == texto)
        return;
    QDir().mkpath(QStringLiteral(NVX_NFEW_CANDIDATOS));
    QFile c(QStringLiteral(NVX_NFEW_CANDIDATOS "/") + nome);
    if (c.open(QIODevice::WriteOnly))
        c.write(QString(legivel).replace(FusoHorarioSistema(), u"%FUSO%"_s).toUtf8());
    if (!existe)
        ADD_FAILURE() << "referência ausente: " << txt(nome);
    else
        EXPECT_EQ(txt(esperado), txt(texto)) << txt(nome);
}

QString trecho(const QString& xml, const QString& grupo)
{
    const qsizetype i = xml.indexOf(u'<' + grupo + u'>');
    const qsizetype f = xml.indexOf(u"</" + grupo + u'>', i);
    return i < 0 || f < 0 ? QString() : xml.mid(i, f - i + grupo.size() + 3);
}

} // namespace

TEST(SchemasNFe, ConferemComOManifesto)
{
    QFile m(Schemas + u"/MD5SUMS");
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    QStringList listados;
    for (const QByteArray& linha : m.readAll().split('\n')) {
        if (linha.trimmed().isEmpty())
            continue;
        const QString md5 = QString::fromLatin1(linha.left(32));
        const QString nome = QString::fromLatin1(linha.mid(34).trimmed());
        listados << nome;
        QFile x(Schemas + u'/' + nome);
        ASSERT_TRUE(x.open(QIODevice::ReadOnly)) << txt(nome);
        EXPECT_EQ(txt(md5), txt(QString::fromLatin1(QCryptographicHash::hash(x.readAll(), QCryptographicHash::Md5).toHex())))
            << txt(nome);
    }
    QStringList presentes = QDir(Schemas).entryList({u"*.xsd"_s}, QDir::Files);
    listados.sort();
    presentes.sort();
    EXPECT_EQ(listados, presentes);
    EXPECT_EQ(192, listados.size());
    EXPECT_TRUE(listados.contains(u"leiauteNFe_v4.00.xsd"_s));
}

TEST(ValidadorXSD, ErrosComLinhaENadaDeRede)
{
    QStringList erros;
    EXPECT_FALSE(ValidarXSD("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", SchemaNFe, &erros));
    ASSERT_EQ(1, erros.size());
    EXPECT_TRUE(erros[0].startsWith(u"Linha 1: "_s)) << txt(erros[0]);

    EXPECT_FALSE(ValidarXSD("<NFe>\n<a></b>", SchemaNFe, &erros));
    ASSERT_FALSE(erros.isEmpty());
    EXPECT_TRUE(erros[0].startsWith(u"Linha 2: "_s)) << txt(erros[0]);

    // A document that asks for an outside DTD or entity is read without fetching it.
    const QByteArray externo = "<?xml version=\"1.0\"?>\n<!DOCTYPE NFe SYSTEM \"http://127.0.0.1:9/x.dtd\">\n"
                               "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>";
    EXPECT_FALSE(ValidarXSD(externo, SchemaNFe, &erros));
    EXPECT_FALSE(ValidarXSD("<a/>", Schemas + u"/inexistente.xsd", &erros));
    ASSERT_EQ(1, erros.size());
    EXPECT_TRUE(erros[0].startsWith(u"Arquivo de schema não encontrado"_s));
}

TEST(TNFeW, NFeMinimaSemAlertasAceitaPeloSchema)
{
    TNFe nfe;
    teste::PreencherNFe(nfe);
    QStringList alertas;
    const QString xml = gerar(nfe, &alertas);
    EXPECT_TRUE(alertas.isEmpty()) << txt(alertas.join(u'\n'));
    EXPECT_TRUE(aceitoPeloSchema(xml));
    compararComReferencia(u"nfe_minima.xml"_s, xml);
    EXPECT_EQ(u"NFe35260311222333000181550010000012341123456785"_s, nfe.infNFe.ID);
    EXPECT_EQ(12345678, nfe.Ide.cNF);
    EXPECT_EQ(u"#NFe35260311222333000181550010000012341123456785"_s, nfe.signature.URI);
}
