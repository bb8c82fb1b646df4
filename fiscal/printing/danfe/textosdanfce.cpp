/*
 * Derives the texts and values that the DANFC-e layouts print from the document, the report's
 * settings and the linked NvNFe component. Where there are two sources, the document's own consult
 * address, QR code and change come first, and the component or the report object only fills the
 * gap. Nothing is stored between calls. The reference from DocumentoDANFCe points into the
 * caller's document or the component's list, so it is usable only while that owner keeps the
 * document.
 */
#include "fiscal/printing/danfe/textosdanfce.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/base/formatomascara.h"
#include "fiscal/printing/danfe/formatosrecibo.h"
#include "fiscal/printing/danfe/tnvnfedanfceclass.h"
#include "platform/base/digitos.h"
#include "platform/base/utf8.h"

#include <QFileInfo>
#include <QStringList>

namespace nvx::danfe {

using namespace nfe;

const TNFe& DocumentoDANFCe(const TNvDFeDANFeReport& danfe, const TNFe* NFe)
{
    if (NFe)
        return *NFe;
    // The count is checked before item 0 is read; a component with an empty list raises the same
    // exception as no component.
    if (!danfe.NvNFe() || danfe.NvNFe()->NotasFiscais().Count() == 0)
        throw ENvNFeException(u8("Componente NvNFe não atribuído"));
    return danfe.NvNFe()->NotasFiscais().Items(0).NFe();
}

QString UrlConsultaDANFCe(const TNvDFeDANFeReport& danfe, const TNFe& NFe)
{
    if (!NFe.infNFeSupl.urlChave.trimmed().isEmpty())
        return NFe.infNFeSupl.urlChave.trimmed();
    if (!danfe.NvNFe())
        return QString();
    return danfe.NvNFe()->GetURLConsultaNFCe(NFe.Ide.cUF, NFe.Ide.tpAmb, NFe.infNFe.Versao());
}

QString TextoQRCodeDANFCe(const TNvDFeDANFeReport& danfe, const TNFe& NFe)
{
    if (!NFe.infNFeSupl.qrCode.trimmed().isEmpty())
        return NFe.infNFeSupl.qrCode.trimmed();
    if (!danfe.NvNFe())
        return QString();
    const QString estrangeiro = NFe.Dest.idEstrangeiro.trimmed();
    // A foreign identification takes precedence and goes in trimmed but otherwise as written,
    // since it may hold letters; a CNPJ or CPF is reduced to its digits.
    const QString consumidor = estrangeiro.isEmpty() ? SoDigitos(NFe.Dest.CNPJCPF) : estrangeiro;
    return danfe.NvNFe()->GetURLQRCode(NFe.Ide.cUF, NFe.Ide.tpAmb, ChaveRecibo(NFe), consumidor, NFe.Ide.dEmi,
                                       NFe.Total.ICMSTot.vNF, NFe.Total.ICMSTot.vICMS,
                                       NFe.signature.DigestValue, NFe.infNFe.Versao());
}

QString TituloDANFCe(const TNvDFeDANFeReport& danfe, const TNFe& NFe, bool cancelado)
{
    if (!danfe.NomeDocumento().isEmpty())
        return danfe.NomeDocumento();
    return ChaveRecibo(NFe) + (cancelado ? QStringLiteral("-cancelado") : QString()) + QStringLiteral("-nfe.xml");
}

QString ArquivoPDFDANFCe(const TNvDFeDANFeReport& danfe, const QString& titulo)
{
    const QFileInfo nome(titulo);
    // The extra 1 removes the dot: "123-nfe.xml" has the suffix "xml", so 11 - 3 - 1 = 7
    // characters remain, "123-nfe". A title without a suffix is used whole.
    const QString base = nome.suffix().isEmpty() ? titulo : titulo.left(titulo.size() - nome.suffix().size() - 1);
    return danfe.PathPDF() + base + QStringLiteral(".pdf");
}

double TrocoDANFCe(const TNvNFeDANFCEClass& danfce, const TNFe& NFe)
{
    const double troco = NFe.pag.vTroco.toDouble();
    // Zero or a negative change in the document falls back to the component's value.
    return troco > 0 ? troco : danfce.vTroco;
}

QString EnderecoConsumidorDANFCe(const TNFe& NFe)
{
    const TenderDest& e = NFe.Dest.EnderDest;
    QStringList partes;
    for (const QString& parte : {e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun})
        if (!parte.trimmed().isEmpty())
            partes << parte.trimmed();
    return partes.join(QLatin1Char(' '));
}

QString TributosDANFCe(const TNvDFeDANFeReport& danfe, const TNFe& NFe)
{
    // The three amounts become Currency before they are added, so the printed total is the sum of
    // the printed parts.
    const Currency federal = Currency::fromDouble(danfe.vTribFed);
    const Currency estadual = Currency::fromDouble(danfe.vTribEst);
    const Currency municipal = Currency::fromDouble(danfe.vTribMun);
    const Currency soma = federal + estadual + municipal;
    if (danfe.ImprimeTributos == trbSeparadamente && soma > Currency())
        return u8("Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 "
                  "Municipal R$ %4")
            .arg(DinheiroRecibo(soma), DinheiroRecibo(federal), DinheiroRecibo(estadual), DinheiroRecibo(municipal));
    // Reached also with trbSeparadamente when the three amounts add up to zero or less, so the
    // total sentence can still print.
    const Currency total = NFe.Total.ICMSTot.vTotTrib;
    if (danfe.ImprimeTributos != trbNenhum && total > Currency())
        return u8("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1").arg(DinheiroRecibo(total));
    return QString();
}

QString JuntarPartesDANFCe(const QString& inicio, std::initializer_list<std::pair<QString, QString>> partes)
{
    QString s = inicio.trimmed();
    for (const auto& [separador, parte] : partes)
        if (!parte.trimmed().isEmpty())
            s += separador + parte.trimmed();
    return s;
}

} // namespace nvx::danfe
