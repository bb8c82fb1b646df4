/*
 * Joins the texts of a signed NF-e and of its protocol under one nfeProc root. Neither is parsed:
 * the NFe element is cut out by plain text search, which leaves behind a declaration or anything
 * else around it.
 */
#include "fiscal/nfe_model/tprocnfe.h"

namespace nvx::nfe {

bool TProcNFe::GerarXML()
{
    Gerador.ListaDeAlertas.clear();
    Gerador.IniciarArquivo();
    if (XML_NFe.isEmpty() || XML_prot.isEmpty()) {
        Gerador.ListaDeAlertas.append(QString::fromUtf8("XML da NF-e ou do protocolo não informado"));
        return false;
    }
    const QString abre = QStringLiteral("<NFe xmlns");
    const QString fecha = QStringLiteral("</NFe>");
    const qsizetype inicio = XML_NFe.indexOf(abre);
    const qsizetype fim = inicio < 0 ? -1 : XML_NFe.indexOf(fecha, inicio);
    if (fim < 0) {
        Gerador.ListaDeAlertas.append(QString::fromUtf8("XML da NF-e sem o elemento NFe"));
        return false;
    }
    Gerador.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    Gerador.wGrupo(u"nfeProc versao=\"" + Versao + u"\" xmlns=\"" + QString(NamespaceNFe) + u'"');
    // The cut includes the closing tag: found at 5000, with the element starting at 38, it takes
    // 5000 + 6 - 38 = 4968 characters.
    Gerador.wTexto(XML_NFe.mid(inicio, fim + fecha.size() - inicio));
    Gerador.wTexto(XML_prot);
    Gerador.wGrupo(QStringLiteral("/nfeProc"));
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace nvx::nfe
