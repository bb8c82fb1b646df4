/*
 * Reads an NF-e XML file issued elsewhere, checks it and stores a copy. Parsing, signature check
 * and copy all work on the same bytes in memory, so a file changed on disk in between cannot make
 * them disagree. LeNFeExterna reads the file and passes it to LeNFeExternaLida, which fills an
 * NFeExterna; GuardaNFeExterna later writes that record's bytes under its key. Refusals come back
 * as text, and an empty text means success.
 */
#include "invoicing/posterior/nfeexterna.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tleitor.h"
#include "fiscal/nfe_services/acertarxmlassinado.h"
#include "fiscal/nfe_services/tdfessl.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "platform/base/digitos.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace nvx::invoicing {

namespace {

// The documents of a file's bytes into `notas` as LoadFromFile reads them from the
// file, each named after it.
bool CarregaBytes(nfe::TNotasFiscais& notas, const QString& caminho, const QByteArray& bytes)
{
    const QString texto = nfe::DecodificarBytesXML(bytes);
    // Documents already in the list keep their names; only those added by this load are named
    // after the file.
    const int antes = notas.Count();
    if (!notas.LoadFromString(nfe::DeclaraUTF8(texto) ? QString::fromLatin1(texto.toUtf8()) : texto))
        return false;
    for (int i = antes; i < notas.Count(); ++i)
        notas[i].SetNomeArq(caminho);
    return true;
}

} // namespace

bool AssinaturaNFeExternaConfere(const nfe::TDFeSSL& ssl, const QByteArray& bytes)
{
    // Bytes without a signature element are refused before any text conversion or cryptographic
    // work.
    if (!bytes.contains("<Signature"))
        return false;
    QString msg;
    try {
        // The check turns a text declared UTF-8 back into its bytes one character a
        // byte, so such a file is handed over that way.
        const QString latim = QString::fromLatin1(bytes);
        const QString texto = nfe::DeclaraUTF8(latim) ? latim : QString::fromUtf8(bytes);
        return ssl.VerificarAssinatura(texto, msg);
    } catch (const std::exception&) {
        // A check that throws counts as a signature that does not hold.
        return false;
    }
}

QString LeNFeExterna(nfe::TNvNFe& componente, const QString& caminho, NFeExterna& nota)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Arquivo XML Inválido");
    return LeNFeExternaLida(componente, caminho, f.readAll(), std::nullopt, nota);
}

QString LeNFeExternaLida(nfe::TNvNFe& componente, const QString& caminho, const QByteArray& bytes,
                         std::optional<bool> assinaturaConfere, NFeExterna& nota)
{
    const QString invalido = QStringLiteral("Arquivo XML Inválido");
    nfe::TNotasFiscais& notas = componente.NotasFiscais();
    try {
        // The component's list is shared, so earlier documents are dropped first and notas[0]
        // below is the first one of this file.
        notas.Clear();
        if (!CarregaBytes(notas, caminho, bytes) || notas.Count() == 0)
            return invalido;
    } catch (const std::exception&) {
        notas.Clear();
        return invalido;
    }
    // Only the issuer's signed document is attached: the signature must hold over
    // the bytes read.
    if (!assinaturaConfere)
        assinaturaConfere = AssinaturaNFeExternaConfere(componente.SSL(), bytes);
    if (!*assinaturaConfere)
        return invalido + QStringLiteral(": assinatura não confere");
    const nfe::TNFe& d = notas[0].NFe();
    NFeExterna n;
    n.arquivo = caminho;
    n.bytes = bytes;
    // The Id is "NFe" followed by the 44 digits of the key, hence the skip of three characters.
    n.chaveDocumento = d.infNFe.ID.mid(3, 44);
    const QString protocolo = d.procNFe.chNFe.trimmed();
    if (!protocolo.isEmpty() && protocolo != n.chaveDocumento)
        return invalido + QStringLiteral(": chave do protocolo diferente da chave da NFe");
    n.chave = !protocolo.isEmpty() ? protocolo
              : d.Ide.procEmi != nfe::peAplicativoContribuinte ? n.chaveDocumento
                                                               : QString();
    if (!n.chave.isEmpty() && !nfe::ChaveAcessoValida(n.chave))
        n.chave.clear();
    n.natOp = d.Ide.natOp;
    n.numero = d.Ide.nNF;
    n.serie = d.Ide.serie;
    n.dtEmissao = d.Ide.dEmi.date();
    n.destinatario = d.Dest.xNome;
    n.destCNPJCPF = SoDigitos(d.Dest.CNPJCPF);
    n.destUF = d.Dest.EnderDest.UF;
    n.emitente = SoDigitos(d.Emit.CNPJCPF);
    n.vNF = d.Total.ICMSTot.vNF.toDouble();
    n.cfop = d.Det.Count() > 0 ? d.Det[0].Prod.CFOP : QString();
    // The caller's record is assigned only after every check has passed, so a refusal leaves it as
    // it was.
    nota = n;
    return QString();
}

// Needs a record whose chave is filled, since the key forms the file name.
QString GuardaNFeExterna(const NFeExterna& nota, const QString& pasta, QString& destino)
{
    // The result is not looked at here: a folder that could not be made shows up when the copy
    // fails to open.
    QDir().mkpath(pasta);
    destino = QDir(pasta).filePath(nota.chave + QStringLiteral("-nfe.xml"));
    QFile existente(destino);
    if (existente.exists()) {
        // An existing file that cannot be opened gets the same answer as one with other bytes, and
        // it is not overwritten.
        if (existente.open(QIODevice::ReadOnly) && existente.readAll() == nota.bytes)
            return QString();
        return QStringLiteral("Já existe outro XML desta NFe na pasta do mês");
    }
    QSaveFile copia(destino);
    // A short write counts as a failure too. Without the commit, QSaveFile discards its temporary
    // file and nothing appears under the final name.
    if (!copia.open(QIODevice::WriteOnly) || copia.write(nota.bytes) != nota.bytes.size() || !copia.commit())
        return QStringLiteral("Não foi possível gravar o XML na pasta do mês: ") + destino;
    return QString();
}

} // namespace nvx::invoicing
