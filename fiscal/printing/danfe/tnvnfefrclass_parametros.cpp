// The report's parameters: the stub, the status message, the key and protocol
// captions, the contact and credit texts, the decimal rules and the logo.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/situacoesdocumento.h"
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"
#include "fiscal/printing/danfe/tnvnfefrclass.h"
#include "platform/base/installsettings.h"
#include "platform/db/memdataset.h"

namespace nvx::danfe {

using namespace nfe;

namespace {

const QString LFCR = QStringLiteral("\n\r");

QString SemValorFiscal()
{
    return QStringLiteral("NFe sem Valor Fiscal - HOMOLOGAÇÃO");
}

// The address of the national NF-e portal, an installation setting.
QString PortalNacional()
{
    return installSettings().value(QStringLiteral("Email/PortalNFe"), QStringLiteral("http://www.nfe.fazenda.gov.br/portal"));
}

// The status message of the document: homologation, cancelled, denied, not
// authorised or simplified.
QString Mensagem0(const TNFe& n, const TNvDFeDANFeReport& owner)
{
    const int cStat = n.procNFe.cStat;
    const bool temProtocolo = !n.procNFe.nProt.trimmed().isEmpty();
    const TdfTipoEmissao tipo = n.Ide.tpEmis;
    if (n.Ide.tpAmb == taHomologacao) {
        // Homologation is tested before the status, so a test document in normal or offline
        // emission gets this text even when it is cancelled.
        if (tipo == teNormal || tipo == teOffLine)
            return SemValorFiscal();
        if (StatusCancelado(cStat))
            return SemValorFiscal() + QLatin1Char(' ') + LFCR + QStringLiteral("NFe em Contingência - CANCELADA");
        return SemValorFiscal() + LFCR + QStringLiteral("NFe em Contingência");
    }
    // The remaining emission types, such as teContingencia and teFSDA, get no status message in
    // production, whatever their status code.
    if (tipo != teNormal && tipo != teSCAN && tipo != teDPEC && tipo != teOffLine)
        return QString();
    // The order sets the priority: cancelled, then denied, then unauthorised. The owner's flag is
    // enough by itself, while a cancelled status code counts only along with a protocol number.
    if (owner.NFeCancelada || (temProtocolo && StatusCancelado(cStat)))
        return QStringLiteral("NFe Cancelada");
    if (StatusDenegado(cStat))
        return QStringLiteral("NFe denegada pelo Fisco");
    // Either source of a protocol will do, the one given to the owner or the one inside the
    // document.
    if (owner.ProtocoloNFe.isEmpty() && !temProtocolo)
        return QStringLiteral("NFe sem Autorização de Uso da SEFAZ");
    if (n.Ide.tpImp == tiSimplificado)
        return QStringLiteral("EMISSÃO NORMAL");
    return QString();
}

// The protocol number, a blank and its receipt date-time (none when zero).
QString NumeroEData(const TProcNFe& p)
{
    // The blank is added even without a date, so the result is never an empty string: number "123"
    // with a zero date gives "123 ".
    return p.nProt + QLatin1Char(' ') + (p.dhRecbto.isZero() ? QString() : FormatoDataHora(p.dhRecbto));
}

} // namespace

// Builds the single row of Parametros. Defaults go in first, the document's values overwrite some
// of them, and the owner's options are written at the end whether or not there is a document.
// AjustarObjeto later reads Imagem and Contingencia_Valor from this row to decide what shows.
void TNvNFeFRClass::CarregaParametros()
{
    db::MemDataSet& ds = Criar(Parametros);
    const TNvNFeDANFEClass* danfe = DanfeNFe();
    const TNvDFeDANFeReport& o = *owner_;
    ds.append();
    ds["poscanhoto"] = QString();
    ds["poscanhotolayout"] = QString();
    ds["ResumoCanhoto"] = QString();
    ds["Contingencia_ID"] = QString();
    ds["ConsultaAutenticidade"] = QStringLiteral("Consulta de autenticidade no portal nacional da NF-e") +
                                  QLatin1Char('\r') + PortalNacional() +
                                  QStringLiteral(" ou no site da Sefaz autorizadora");
    if (danfe) {
        ds["poscanhoto"] = QString::number(int(danfe->PosCanhoto));
        ds["poscanhotolayout"] = QString::number(int(danfe->PosCanhotoLayout));
    }
    QString mensagem;
    // A document without an ID is treated like none: it gets no status message, protocol fields or
    // item count.
    if (nfe_ && !nfe_->infNFe.ID.isEmpty()) {
        const TNFe& n = *nfe_;
        const TProcNFe& p = n.procNFe;
        const bool temProtocolo = !p.nProt.trimmed().isEmpty();
        // The owner's own text replaces the whole summary; the joined pieces all belong to the
        // last branch, since + binds tighter than ?:.
        if (danfe && danfe->ExibeResumoCanhoto)
            ds["ResumoCanhoto"] = !danfe->TextoResumoCanhoto.isEmpty()
                                      ? danfe->TextoResumoCanhoto
                                      : QStringLiteral("Emissão: ") + FormatoData(n.Ide.dEmi) +
                                            QStringLiteral("  Dest/Reme: ") + n.Dest.xNome +
                                            QStringLiteral("  Valor Total: ") +
                                            FormatoF2(n.Total.ICMSTot.vNF.toDouble());
        mensagem = Mensagem0(n, o);

        switch (n.Ide.tpEmis) {
        case teContingencia:
        case teFSDA: {
            // These two types print a second key generated from the document, raw in
            // Contingencia_ID and formatted for reading in Contingencia_Valor. The portal text set
            // above is cleared for them.
            const QString chave = TNvNFe::GerarChaveContingencia(n);
            ds["ChaveAcesso_Descricao"] = QStringLiteral("CHAVE DE ACESSO");
            ds["Contingencia_ID"] = chave;
            ds["Contingencia_Descricao"] = QStringLiteral("DADOS DA NF-E");
            ds["Contingencia_Valor"] = FormatarChaveAcesso(chave);
            ds["ConsultaAutenticidade"] = QString();
            break;
        }
        case teDPEC:
            // Once the document has a protocol, that is what prints. Until then the owner's
            // ProtocoloNFe is shown as the DPEC registration number, and the value stays unset if
            // that is empty too.
            if (temProtocolo) {
                ds["Contingencia_Descricao"] = QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
                ds["Contingencia_Valor"] = NumeroEData(p);
            } else {
                ds["Contingencia_Descricao"] = QStringLiteral("NÚMERO DE REGISTRO DPEC");
                if (!o.ProtocoloNFe.isEmpty())
                    ds["Contingencia_Valor"] = o.ProtocoloNFe;
            }
            break;
        case teOffLine:
            ds["Contingencia_Valor"] = NumeroEData(p);
            ds["nProt"] = p.nProt;
            ds["dhRecbto"] = p.dhRecbto.toDateTime();
            break;
        default: // normal and the authorities' contingency services
            ds["ChaveAcesso_Descricao"] = QStringLiteral("CHAVE DE ACESSO");
            ds["Contingencia_ID"] = QString();
            ds["Contingencia_Descricao"] = DescricaoProtocolo(o.NFeCancelada, p.cStat);
            // A protocol given to the owner takes precedence over the one in the document, which
            // is used only when the owner's is empty.
            if (o.ProtocoloNFe.isEmpty()) {
                if (!temProtocolo) {
                    ds["Contingencia_Valor"] = QStringLiteral("NFe sem Autorização de Uso da SEFAZ");
                } else {
                    ds["Contingencia_Valor"] = NumeroEData(p);
                    ds["nProt"] = p.nProt;
                    ds["dhRecbto"] = p.dhRecbto.toDateTime();
                }
            } else {
                ds["Contingencia_Valor"] = o.ProtocoloNFe;
                // The owner's text is expected as number, dash, date and time. It is split at the
                // first dash: "123 - abc" gives nProt "123", and as "abc" is not a date, dhRecbto
                // keeps the default moment set below. Without a dash the whole trimmed text is the
                // number.
                const qsizetype traco = o.ProtocoloNFe.indexOf(QLatin1Char('-'));
                QDateTime recebimento = TDateTime().toDateTime();
                if (traco >= 0) {
                    ds["nProt"] = o.ProtocoloNFe.left(traco).trimmed();
                    const QDateTime lido = QDateTime::fromString(o.ProtocoloNFe.mid(traco + 1).trimmed(),
                                                                 QStringLiteral("dd/MM/yyyy hh:mm:ss"));
                    if (lido.isValid())
                        recebimento = lido;
                } else {
                    ds["nProt"] = o.ProtocoloNFe.trimmed();
                }
                ds["dhRecbto"] = recebimento;
            }
            break;
        }
        ds["QtdeItens"] = n.Det.Count();
    }
    // The break is added only after a status message, so that the watermark starts on a line of
    // its own, and without a message it comes first with no blank line above it.
    if (!mensagem.isEmpty())
        mensagem += LFCR;
    ds["Mensagem0"] = mensagem + MarcaDaguaMSG;

    ds["LogoExpandido"] = o.ExpandeLogoMarca ? QStringLiteral("1") : QStringLiteral("0");
    // The owner's text comes first, then the installation setting, and the built-in default only
    // when that setting is absent.
    ds["Sistema"] = !o.Sistema.isEmpty()
                        ? o.Sistema
                        : installSettings().value(QStringLiteral("NFe/TextoSistema"), TNvDFeReport::SistemaPadrao());
    // The separator is part of the value, so an empty user leaves no stray dash in the printed
    // line. Fax works the same way.
    ds["Usuario"] = o.Usuario.isEmpty() ? QString() : QStringLiteral(" - ") + o.Usuario;
    ds["Fax"] = o.Fax.isEmpty() ? QString() : QStringLiteral(" - FAX ") + o.Fax;
    ds["Site"] = o.Site;
    ds["Email"] = o.Email;
    // The options held by danfe fall back to "VALOR" here and "N" below when the owner is another
    // kind of DANFE and the pointer is null.
    ds["Desconto"] = danfe && danfe->ImprimeDescPorPercentual ? QStringLiteral("%") : QStringLiteral("VALOR");
    ds["TotalLiquido"] = o.ImprimeTotalLiquido ? QStringLiteral("LÍQUIDO") : QStringLiteral("TOTAL");
    ds["LinhasPorPagina"] = 0;
    ds["ExpandirDadosAdicionaisAuto"] =
        danfe && danfe->ExpandirDadosAdicionaisAuto ? QStringLiteral("S") : QStringLiteral("N");
    // The template takes a number of decimals and a value: with 2 and 0, "%.*d" yields "00" and
    // the mask becomes ",0.00".
    ds["sDisplayFormat"] = QStringLiteral(",0.%.*d");
    const TCasasDecimais& casas = o.CasasDecimais();
    ds["iFormato"] = int(casas.Formato);
    ds["Casas_qCom"] = casas.qCom();
    ds["Casas_vUnCom"] = casas.vUnCom();
    ds["Mask_qCom"] = casas.MaskqCom;
    ds["Mask_vUnCom"] = casas.MaskvUnCom;
    // Without a logo Imagem stays unset, which is what makes AjustarObjeto hide the logo header.
    if (!o.Logo.isEmpty()) {
        ds["Imagem"] = o.Logo;
        ds["LogoCarregado"] = QVariant(o.DadosLogo());
    }
    ds.post();
}

} // namespace nvx::danfe
