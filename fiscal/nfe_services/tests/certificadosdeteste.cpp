/*
 * Builds a throwaway certificate authority and company certificates in a temporary directory by
 * running the openssl command. The constructor creates the CA that pfx signs with, and pfx leaves
 * key and certificate files under the given name, which pfxAntigo reads again. xmlsec1Verificar
 * trusts that same CA when it checks a signed document.
 */
#include "certificadosdeteste.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>

void CertificadosDeTeste::openssl(const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir_.path());
    p.start(QStringLiteral("openssl"), args);
    // Running over 60 seconds or a non-zero exit code throws with the arguments and the command's
    // error output, so a broken setup is not taken for a signature failure.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("openssl " + args.join(u' ').toStdString() + ": " + p.readAllStandardError().toStdString());
}

CertificadosDeTeste::CertificadosDeTeste()
{
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-subj",
        "/C=BR/O=ICP-Brasil/CN=AC TESTE RFB v5", "-days", "30"});
}

QString CertificadosDeTeste::pfx(const QString& nome, const QString& assunto, const QString& serie, int dias,
    const QString& san)
{
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", nome + ".key", "-out", nome + ".csr", "-subj", assunto});
    QStringList assinar{"x509", "-req", "-in", nome + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-set_serial",
        "0x" + serie, "-days", QString::number(dias), "-out", nome + ".pem"};
    if (!san.isEmpty()) {
        QFile ext(pasta() + nome + ".cnf");
        ext.open(QIODevice::WriteOnly);
        ext.write("[e]\nsubjectAltName=" + san.toUtf8() + "\n");
        ext.close();
        // Without these options the [e] section in the file would not be applied to the
        // certificate.
        assinar << "-extfile" << nome + ".cnf" << "-extensions" << "e";
    }
    openssl(assinar);
    openssl({"pkcs12", "-export", "-inkey", nome + ".key", "-in", nome + ".pem", "-certfile", "ca.pem", "-out",
        nome + ".pfx", "-passout", QStringLiteral("pass:") + senha});
    return pasta() + nome + ".pfx";
}

QString CertificadosDeTeste::empresa()
{
    return pfx("empresa", "/C=BR/O=ICP-Brasil/CN=LIVRARIA TESTE LTDA:11222333000181", "0A1B2C", 30,
        "otherName:2.16.76.1.3.3;OCTETSTRING:11222333000181");
}

// pfx must have run for the same nome first, since its .key and .pem files are the input here.
QString CertificadosDeTeste::pfxAntigo(const QString& nome)
{
    openssl({"pkcs12", "-export", "-legacy", "-inkey", nome + ".key", "-in", nome + ".pem", "-out", nome + "-antigo.pfx",
        "-passout", QStringLiteral("pass:") + senha});
    return pasta() + nome + "-antigo.pfx";
}

QString CertificadosDeTeste::xmlsec1Verificar(const QByteArray& documento, const char* elemento)
{
    const QString arquivo = pasta() + "assinado.xml";
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(documento);
    f.close();
    QProcess p;
    // xmlsec1 has to be told which element's Id attribute is an XML ID; otherwise the "#..."
    // reference in the signature cannot be resolved.
    p.start(QStringLiteral("xmlsec1"), {"--verify", "--trusted-pem", caPem(), "--id-attr:Id",
        QStringLiteral("http://www.portalfiscal.inf.br/nfe:") + QLatin1String(elemento), arquivo});
    p.waitForFinished(30000);
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return QString();
    const QString erro = QString::fromUtf8(p.readAllStandardError());
    // An empty result means success, so a failure without error output gets a fixed text.
    return erro.isEmpty() ? QStringLiteral("xmlsec1 falhou") : erro;
}
