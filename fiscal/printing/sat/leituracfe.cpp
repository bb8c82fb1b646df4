/*
 * Copies the parts that sale and cancellation share from a parsed tree into the model.
 * CarregarArvoreCFe has to succeed first, since the other readers only search the tree. A missing
 * ide or enderEmit group leaves its target as it was, but a field missing from a present group
 * overwrites the target with empty or zero.
 */
#include "fiscal/printing/sat/leituracfe.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/nfe_model/tsignature.h"

namespace nvx::cfe {

QString ChaveDoId(const QString& id)
{
    // Upper-casing first lets one removal cover every letter case: "CFe35" becomes "CFE35", then
    // "35".
    return id.toUpper().remove(QStringLiteral("CFE"));
}

void CarregarArvoreCFe(TArvoreXML& arvore, const QString& texto, const QString& caminho)
{
    qint64 linha = 0;
    if (!arvore.Carregar(texto, &linha))
        throw nfe::EConvertError(
            QString::fromUtf8("O arquivo do CF-e \"%1\" não é um XML válido: linha %2").arg(caminho).arg(linha));
}

void LerAssinatura(const TArvoreXML& arvore, nfe::TSignature& assinatura)
{
    // The fields are searched in the whole document, so the first of each name counts. Without a
    // Reference, Grupo answers Ausente and the URI reads empty.
    const int doc = TArvoreXML::Documento;
    assinatura.URI = arvore.Atributo(arvore.Grupo(doc, u"Reference"), u"URI");
    assinatura.DigestValue = arvore.Texto(doc, u"DigestValue");
    assinatura.SignatureValue = arvore.Texto(doc, u"SignatureValue");
    assinatura.X509Certificate = arvore.Texto(doc, u"X509Certificate");
}

QString LerCNPJCPF(const TArvoreXML& arvore, int grupo)
{
    const QString cnpj = arvore.Texto(grupo, u"CNPJ");
    return cnpj.isEmpty() ? arvore.Texto(grupo, u"CPF") : cnpj;
}

void LerIde(const TArvoreXML& a, TideBase& ide)
{
    const int g = a.Grupo(TArvoreXML::Documento, u"ide");
    if (g == TArvoreXML::Ausente)
        return;
    ide.cUF = a.Inteiro(g, u"cUF");
    ide.cNF = a.Inteiro(g, u"cNF");
    ide.modelo = a.Inteiro(g, u"mod");
    ide.nserieSAT = a.Inteiro(g, u"nserieSAT");
    ide.nCFe = a.Inteiro(g, u"nCFe");
    // Each setter replaces only its half of dhEmi, so both calls are needed to drop an earlier
    // moment. A malformed value raises here, after the fields above have been stored.
    ide.setdEmi(a.Data(g, u"dEmi"));
    ide.sethEmi(a.Hora(g, u"hEmi"));
    ide.cDV = a.Inteiro(g, u"cDV");
    ide.CNPJ = a.Texto(g, u"CNPJ");
    ide.signAC = a.Texto(g, u"signAC");
    ide.assinaturaQRCODE = a.Texto(g, u"assinaturaQRCODE");
    ide.numeroCaixa = a.Inteiro(g, u"numeroCaixa");
}

void LerEnderEmit(const TArvoreXML& a, int emit, TenderEmit& e)
{
    const int g = a.Grupo(emit, u"enderEmit");
    if (g == TArvoreXML::Ausente)
        return;
    LerLogradouro(a, g, e);
    e.CEP = a.Inteiro(g, u"CEP");
}

void LerLogradouro(const TArvoreXML& a, int g, TLogradouro& e)
{
    e.xLgr = a.Texto(g, u"xLgr");
    e.nro = a.Texto(g, u"nro");
    e.xCpl = a.Texto(g, u"xCpl");
    e.xBairro = a.Texto(g, u"xBairro");
    e.xMun = a.Texto(g, u"xMun");
}

void LerObsFisco(const TArvoreXML& a, int dentro, TobsFiscoCollection& lista, TobsFiscoCollection* copia)
{
    // Entries are added to what the lists already hold, so reading twice without clearing doubles
    // them. copia receives entries of its own.
    for (int g : a.Grupos(dentro, u"obsFisco")) {
        auto& o = lista.New();
        o.xCampo = a.Atributo(g, u"xCampo");
        o.xTexto = a.Texto(g, u"xTexto");
        if (copia) {
            auto& c = copia->New();
            c.xCampo = o.xCampo;
            c.xTexto = o.xTexto;
        }
    }
}

} // namespace nvx::cfe
