/*
 * Builds supplier NF-e files: a sample document is filled and adjusted, written as XML, signed
 * with the test certificate, then wrapped with its protocol. The order matters, since the key and
 * digest come from the signed text and the spoiling is done after signing.
 */
#include "notasfornecedor.h"
#include "certificadosdeteste.h"
#include "documentonfe.h"
#include "fiscal/nfe_model/tnfew.h"

#include <QRegularExpression>

using namespace nvx::nfe;

GeradorNotasFornecedor::GeradorNotasFornecedor() : certs_(std::make_unique<CertificadosDeTeste>())
{
    pfx_ = certs_->empresa();
}

// Defined here because unique_ptr needs the complete CertificadosDeTeste to delete it, and the
// header only declares it.
GeradorNotasFornecedor::~GeradorNotasFornecedor() = default;

QString GeradorNotasFornecedor::digest(const QByteArray& xml)
{
    const auto m = QRegularExpression(QStringLiteral("<DigestValue>([^<]*)</DigestValue>")).match(QString::fromLatin1(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

QByteArray GeradorNotasFornecedor::xml(const NotaFornecedor& n, QString* chave)
{
    TNFe nfe;
    teste::PreencherNFe(nfe);
    nfe.Ide.serie = n.serie;
    nfe.Ide.nNF = n.numero;
    nfe.Ide.dEmi = TDateTime::fromParts(n.emissao.year(), n.emissao.month(), n.emissao.day(), 10, 0, 0);
    nfe.Ide.dSaiEnt = nfe.Ide.dEmi;
    nfe.Emit.CNPJCPF = n.emitente;
    nfe.Dest.CNPJCPF = n.destinatario;
    // Runs after the fields above are set, so it can override them, and before signing, so its
    // changes are covered by the signature.
    if (n.ajuste)
        n.ajuste(nfe);
    TNFeW w(nfe);
    w.GerarXml();
    // Holds the UTF-8 bytes one per character; the final toLatin1 gives the same bytes back.
    const QString documento =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + QString::fromLatin1(w.Gerador().ArquivoFormatoXML.toUtf8());
    TDFeSSLDoSistema ssl;
    ssl.SetArquivoPFX(pfx_);
    ssl.SetSenha(CertificadosDeTeste::senha);
    QString assinado = ssl.Assinar(documento, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const QString k = QRegularExpression(QStringLiteral("Id=\"NFe(\\d{44})\"")).match(assinado).captured(1);
    if (chave)
        *chave = k;
    // Taken before the alteration below, so the protocol still agrees with the signature and only
    // the content disagrees.
    QString dig = digest(assinado.toLatin1());
    if (n.adulterada)
        assinado.replace(QStringLiteral("Livraria Norvane Ltda"), QStringLiteral("Livraria Outra Ltda"));
    // An XML declaration may stand only at the start of a file, and this document goes inside
    // nfeProc.
    assinado.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>")));
    QString prot;
    if (n.cStat > 0) {
        // Only the protocol gets the other key; `chave` already holds the document's own.
        QString chProt = k;
        if (n.outraChave)
            chProt = k.left(30) + QStringLiteral("9999999999999").left(14);
        if (n.outroDigest)
            dig = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
        prot = QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009</verAplic>"
                              "<chNFe>%1</chNFe><dhRecbto>2026-03-05T10:05:00-03:00</dhRecbto><nProt>135260000012345"
                              "</nProt><digVal>%2</digVal><cStat>%3</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                              "</infProt></protNFe>")
                   .arg(chProt, dig)
                   .arg(n.cStat);
    }
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\""
                           " xmlns=\"http://www.portalfiscal.inf.br/nfe\">")
            + assinado + prot + QStringLiteral("</nfeProc>"))
        .toLatin1();
}
