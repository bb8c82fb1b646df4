/*
 * Writes the XML of four service requests: service status, document query, receipt query and
 * number voiding. Each method clears the alerts, starts the text anew and writes the groups and
 * fields in a fixed order, so an object can be written again after its fields change. Alerts do
 * not stop the writing: the XML comes out complete, and the result is true only when no alert was
 * raised. The caller has to look at that result before sending the text.
 */
#include "fiscal/nfe_services/pedidosnfe.h"
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_model/ufs.h"

namespace nvx::nfe {

namespace {

const QString DescricaoAmbiente = QString::fromUtf8("Identificação do Ambiente");
const QString DescricaoServico = QString::fromUtf8("Descrição do serviço");
const QString DescricaoCodigoUF = QString::fromUtf8("Código do UF (Unidade da Federação)");

QString AtributoNamespace()
{
    return u"xmlns=\"" + QString(NamespaceNFe) + u'"';
}

// The number's digits left-padded with zeros to `largura`; a longer number keeps its first digits.
QString Digitos(int numero, int largura)
{
    // 7 in width 3 gives "007" and 1234 gives "123", so the parts of a key built from these keep
    // their positions.
    const QString t = QString::number(numero);
    return t.size() >= largura ? t.left(largura) : QString(largura - t.size(), u'0') + t;
}

} // namespace

// The same suffix grupo_ ends the opening and the closing tag, and the namespace comes from the
// object, so one method can serve several document types.
bool TConsStatServ::GerarXML()
{
    TGerador& g = Gerador;
    g.ListaDeAlertas.clear();
    g.IniciarArquivo();
    g.wGrupo(u"consStatServ" + grupo_ + u' ' + namespace_ + u" versao=\"" + versao_ + u'"');
    g.wCampo(tcStr, QStringLiteral("FP03"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaTexto(tpAmb), DescricaoAmbiente);
    // cUF is left out altogether, not written empty, when the flag is off.
    if (gerarcUF_)
        g.wCampo(tcInt, QStringLiteral("FP04"), QStringLiteral("cUF"), 2, 2, 1, cUF, DescricaoCodigoUF);
    g.wCampo(tcStr, QStringLiteral("FP05"), QStringLiteral("xServ"), 6, 6, 1, QStringLiteral("STATUS"), DescricaoServico);
    g.wGrupo(u"/consStatServ" + grupo_);
    return g.ListaDeAlertas.isEmpty();
}

bool TConsSitNFe::GerarXML()
{
    TGerador& g = Gerador;
    g.ListaDeAlertas.clear();
    g.IniciarArquivo();
    g.wGrupo(u"consSitNFe " + AtributoNamespace() + u" versao=\"" + Versao + u'"');
    g.wCampo(tcStr, QStringLiteral("EP03"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaTexto(tpAmb), DescricaoAmbiente);
    g.wCampo(tcStr, QStringLiteral("EP04"), QStringLiteral("xServ"), 9, 9, 1, QStringLiteral("CONSULTAR"), DescricaoServico);
    // The key has an exact length of 44; the minimum and maximum passed to the field are equal
    // wherever a length is fixed.
    g.wCampo(tcEsp, QStringLiteral("EP05"), QStringLiteral("chNFe"), 44, 44, 1, chNFe, QStringLiteral("Chave da NFe"));
    g.wGrupo(QStringLiteral("/consSitNFe"));
    return g.ListaDeAlertas.isEmpty();
}

bool TConsReciDFe::GerarXML()
{
    TGerador& g = Gerador;
    g.ListaDeAlertas.clear();
    g.IniciarArquivo();
    g.wGrupo(u"consReci" + grupo_ + u' ' + namespace_ + u" versao=\"" + versao_ + u'"');
    g.wCampo(tcStr, QStringLiteral("BP03"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaTexto(tpAmb), DescricaoAmbiente);
    g.wCampo(tcEsp, QStringLiteral("BP04"), QStringLiteral("nRec"), 15, 15, 1, nRec,
             QStringLiteral("Numero do recibo"));
    g.wGrupo(u"/consReci" + grupo_);
    return g.ListaDeAlertas.isEmpty();
}

// Besides writing the text, this changes the object: ID is rebuilt from the other fields and ano
// may be cut to two digits.
bool TinutNFe::GerarXML()
{
    TGerador& g = Gerador;
    g.ListaDeAlertas.clear();
    g.IniciarArquivo();
    // Both 24 and 2024 give "24": the first is raised to 2024, then the last two of the four
    // digits are taken.
    const QString anoTexto = Digitos(ano < 100 ? 2000 + ano : ano, 4).mid(2, 2);
    ID = QStringLiteral("ID") + Digitos(cUF, 2) + anoTexto + ApenasDigitos(CNPJ) + Digitos(modelo, 2)
        + Digitos(serie, 3) + Digitos(nNFIni, 9) + Digitos(nNFFin, 9);
    g.wGrupo(u"inutNFe " + AtributoNamespace() + u" versao=\"" + Versao + u'"');
    g.wGrupo(u"infInut Id=\"" + ID + u'"');
    // The full length is 2 for the letters, 2 for cUF, 2 for the year, 14 for the CNPJ, 2 for the
    // model, 3 for the series and 9 for each number, 43 in all. Only the CNPJ is not padded, so
    // one of 11 digits gives 40 and raises the alert.
    if (ID.size() < 43)
        g.wAlerta(QStringLiteral("DP04"), QStringLiteral("ID"), QString(),
                  QString::fromUtf8("ID de inutilização inválido"));
    g.wCampo(tcStr, QStringLiteral("DP05"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaTexto(tpAmb), DescricaoAmbiente);
    g.wCampo(tcStr, QStringLiteral("DP06"), QStringLiteral("xServ"), 10, 10, 1, QStringLiteral("INUTILIZAR"), DescricaoServico);
    g.wCampo(tcInt, QStringLiteral("DP07"), QStringLiteral("cUF"), 2, 2, 1, cUF, DescricaoCodigoUF);
    if (!CodigoUFValido(cUF))
        g.wAlerta(QStringLiteral("DP07"), QStringLiteral("cUF"), DescricaoCodigoUF, QString::fromUtf8("Conteúdo inválido"));
    // The field takes two digits, so 2024 becomes 24 in the member itself. A second writing still
    // builds the same ID, as values under 100 are raised by 2000 again.
    if (ano > 2000)
        ano -= 2000;
    g.wCampo(tcInt, QStringLiteral("DP08"), QStringLiteral("ano"), 2, 2, 1, ano, QStringLiteral("Ano"));
    const QString cnpj = ApenasDigitos(CNPJ);
    g.wCampo(tcStr, QStringLiteral("DP09"), QStringLiteral("CNPJ"), 14, 14, 1, cnpj, QStringLiteral("CNPJ(MF)"));
    if (!CNPJValido(cnpj))
        g.wAlerta(QStringLiteral("DP09"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                  QString::fromUtf8("Conteúdo inválido"));
    g.wCampo(tcInt, QStringLiteral("DP10"), QStringLiteral("mod"), 2, 2, 1, modelo, QStringLiteral("Modelo"));
    g.wCampo(tcInt, QStringLiteral("DP11"), QStringLiteral("serie"), 1, 3, 1, serie,
             QString::fromUtf8("Série do Documento Fiscal"));
    g.wCampo(tcInt, QStringLiteral("DP12"), QStringLiteral("nNFIni"), 1, 9, 1, nNFIni,
             QStringLiteral("Numero inicial"));
    g.wCampo(tcInt, QStringLiteral("DP13"), QStringLiteral("nNFFin"), 1, 9, 1, nNFFin, QStringLiteral("Numero final"));
    // Equal numbers pass, which voids a single one: 15 to 15 is a valid range.
    if (nNFFin < nNFIni)
        g.wAlerta(QStringLiteral("DP13"), QStringLiteral("nNFFin"), QStringLiteral("Numero final"),
                  QString::fromUtf8("O numero final não pode ser menor que o inicial"));
    // Accents and blanks as the writer's options ask, line breaks as ";"; the field escapes it once.
    QString just = xJust;
    // The pair CR LF is replaced first so that it yields one ";" and not two: "a", CR LF, "b"
    // becomes "a;b".
    just.replace(QStringLiteral("\r\n"), QStringLiteral(";")).replace(u'\n', u';').replace(u'\r', u';');
    just =
        DecodificarTextoXML(PrepararTextoXML(g.Opcoes.RetirarEspacos, just, g.Opcoes.RetirarAcentos, false, QString()));
    g.wCampo(tcStr, QStringLiteral("CP14"), QStringLiteral("xJust"), 15, 255, 1, just, QStringLiteral("Justificativa"));
    g.wGrupo(QStringLiteral("/infInut"));
    // An empty URI means not yet signed, and the request is written without the block. Once the
    // signature's values are filled in, a second writing includes them.
    if (!signature.URI.isEmpty()) {
        // The signature has a writer of its own, so the indentation setting is copied to keep both
        // parts alike.
        signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
        signature.GerarXML();
        // The block is finished XML, so it is added as text and not as a field. It stands after
        // infInut is closed, beside the signed element and not inside it.
        g.wTexto(signature.Gerador.ArquivoFormatoXML);
    }
    g.wGrupo(QStringLiteral("/inutNFe"));
    return g.ListaDeAlertas.isEmpty();
}

} // namespace nvx::nfe
