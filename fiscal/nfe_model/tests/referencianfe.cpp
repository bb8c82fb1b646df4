/*
 * Runs the writer on a document and judges the text it returns. gerar produces the XML; the two
 * schema checks return assertion results that a test can expect directly, and
 * compararComReferencia reports its own failures. Schema, reference and candidate paths come from
 * macros that the build must define.
 */
#include "referencianfe.h"

#include "documentonfe.h"

#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_model/validadorxsd.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace nvx::nfe::teste {

const QString Schemas = QStringLiteral(NVX_NFE_SCHEMAS);
// Built from Schemas, so it must stay below it: within one file, globals are initialised in order.
// A static initialiser in another file may still find both empty.
const QString SchemaNFe = Schemas + u"/nfe_v4.00.xsd";

Currency R(double v)
{
    return Currency::fromDouble(v);
}

std::string txt(const QString& s)
{
    return s.toStdString();
}

QString gerar(TNFe& nfe, QStringList* alertas, const std::function<void(TNFeW&)>& ajustar)
{
    TNFeW w(nfe);
    // Set before the callback runs, so a test can still replace the format or any other option.
    w.Gerador().Opcoes.FormatoAlerta = QString::fromUtf8(FormatoAlertaNotas);
    if (ajustar)
        ajustar(w);
    w.GerarXml();
    if (alertas)
        *alertas = w.Gerador().ListaDeAlertas;
    return w.Gerador().ArquivoFormatoXML;
}

::testing::AssertionResult aceitoPeloSchema(const QString& xml)
{
    // All messages go into the failure text, one per line.
    QStringList erros;
    if (ValidarXSD(xml.toUtf8(), SchemaNFe, &erros))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << txt(erros.join(u'\n'));
}

::testing::AssertionResult aceitoPeloXmllint(const QString& xml)
{
    // The folder is deleted on return, so xmllint has to finish before that.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"nfe.xml"_s);
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0)
        return ::testing::AssertionFailure() << "arquivo temporário";
    // Closing flushes the text; otherwise xmllint could read an incomplete file.
    f.close();
    QProcess p;
    p.start(u"xmllint"_s, {u"--noout"_s, u"--nonet"_s, u"--schema"_s, SchemaNFe, arquivo});
    // Also false when xmllint could not be started, so this message appears on a machine without
    // it.
    if (!p.waitForFinished(60000))
        return ::testing::AssertionFailure() << "xmllint não terminou";
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << p.readAllStandardError().toStdString();
}

void compararComReferencia(const QString& nome, const QString& texto)
{
    // Breaks the text between adjacent tags: <a><b>1</b></a> becomes the lines <a>, <b>1</b> and
    // </a>. Joining the lines gives the text back only if it held no line breaks itself.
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
    // The run's zone offset becomes %FUSO% again, so that a candidate accepted as reference also
    // works in another zone.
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
    // The 3 counts the characters of "</" and ">". In <a><ide>1</ide></a> the start is 3, the end
    // tag 9, and the length 9 - 3 + 3 + 3 = 12. A start tag with attributes is not found and gives
    // an empty string.
    return i < 0 || f < 0 ? QString() : xml.mid(i, f - i + grupo.size() + 3);
}

} // namespace nvx::nfe::teste
