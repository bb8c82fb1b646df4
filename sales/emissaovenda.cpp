/*
 * Carries a sale through the issue of its fiscal document. For an NF-e or NFC-e, the header buffer
 * is turned into arguments, the issuing service builds the document from them, and once it is
 * authorised EntregaDocumento prints and sends it. A SAT sale goes another way: PreparaCupomSAT
 * sets up the buffers before the sale is recorded and EntregaAoSAT hands over the recorded number.
 * Both ways use the global service FrmNFE, which may be null and is tested before use.
 */
#include "sales/emissaovenda.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/tfrmnfe.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tfrmcpfcupom.h"

#include <exception>
#include <stdexcept>

namespace nvx::sales {

namespace {

// Reads a column of the open party, trimmed. No data module, a closed or empty CF and an unknown
// column all give an empty text, so callers need no checks of their own.
QString CampoCF(const char* coluna)
{
    if (!core::DM || !core::DM->CF.active() || core::DM->CF.isEmpty())
        return QString();
    const db::Field* f = core::DM->CF.findField(QString::fromLatin1(coluna));
    return f ? f->asString().trimmed() : QString();
}

} // namespace

invoicing::ArgumentosNFe ArgumentosDoCabecalho(const QString& op, const QString& cliforn, const QString& natOp,
                                               const QString& cfop, const QString& obsNF, const QString& tpnf)
{
    db::DataSet& cab = core::DM->AuxCtr;
    // A column the buffer lacks reads as empty, which leaves its text argument blank and makes
    // QtCompl 0.
    const auto texto = [&cab](const char* coluna) -> QString {
        const db::Field* f = cab.findField(QString::fromLatin1(coluna));
        return f ? f->asString().trimmed() : QString();
    };
    invoicing::ArgumentosNFe a;
    a.Op = op;
    a.NaturezaOperacao = natOp;
    a.CFOP = cfop;
    a.ClienteFornecedor = cliforn;
    a.Vendedor = texto("VENDEDOR");
    a.Transportadora = texto("TRANSP");
    a.FreteCta = texto("FRETECTA");
    a.Especie = texto("ESPECIE");
    a.Peso = texto("PESO");
    a.PLiq = texto("PLIQ");
    a.QtCompl = texto("QTCOMPL").toInt();
    a.ObsNF = obsNF;
    a.TPNF = tpnf;
    return a;
}

QString CriaDocumentoVenda(const invoicing::ArgumentosNFe& a)
{
    // The missing service is reported as an "Erro" text in the return value, not as an exception,
    // so the caller must look at the text before taking it for a document.
    if (!invoicing::FrmNFE)
        return QStringLiteral("Erro ao criar o XML da Nota Fiscal:\rServiço de emissão não iniciado");
    return invoicing::FrmNFE->CriarXML(a);
}

QString NomeDocumentoVenda(const QString& tpnf)
{
    // Only the exact code "NE" gives "NFe"; another code, or an empty one, gives "NFCe".
    return tpnf == QLatin1String("NE") ? QStringLiteral("NFe") : QStringLiteral("NFCe");
}

QString EmailNFeDoParticipante()
{
    const QString nfe = CampoCF("EMAILNFE");
    return nfe.isEmpty() ? CampoCF("EMAIL") : nfe;
}

QString EmailDaTransportadora(const QString& transp)
{
    if (transp.trimmed().isEmpty() || !core::DM)
        return QString();
    return core::DM->connection()
        .scalar(QStringLiteral("select email from transp where codigo=?"), {transp.trimmed()})
        .toString()
        .trimmed();
}

QString MensagemNaoAutorizada(const QString& nome, const QString& motivo, const QString& retorno, const QString& entre)
{
    // With "NFe", "X", "Y" and " - " for `entre`, the second line reads "X - Y". Nothing is put
    // between the two texts but `entre`, so it must bring its own spaces or line break.
    return QStringLiteral("A ") + nome + QStringLiteral(" foi recusada/invalidada pelo motivo:") + QStringLiteral("\r")
        + motivo + entre + retorno + QStringLiteral("\r")
        + QStringLiteral("O pedido foi gravado e poderá ser impresso em NFe não Autorizadas.");
}

void EntregaDocumento(const QString& tpnf, const QString& xml, const QString& nf, const QString& serie,
                      const QString& transp, bool upload)
{
    invoicing::TFrmNFE* servico = invoicing::FrmNFE;
    if (!servico)
        return;
    // Printing, mailing and uploading share one try, in this order: an exception in one step skips
    // those after it.
    try {
        servico->ImprimirNFe(tpnf, xml, false);
        // An NFC-e ends here, printed only; mail and upload are for the NF-e.
        if (tpnf != QLatin1String("NE"))
            return;
        const QString email = EmailNFeDoParticipante();
        if (!email.isEmpty())
            servico->EnviarEmail(tpnf, xml, email, nf, serie, EmailDaTransportadora(transp), CampoCF("NOME"),
                                 CampoCF("FJ"));
        if (upload)
            servico->UploadXMLNFe(xml);
    } catch (const std::exception&) {
        // The document stays authorised: it is reprinted or resent from the consult.
    }
}

void PreparaCupomSAT(const QString& cf)
{
    // Asked first, because CPFCupom is read from the context in the last step.
    PerguntaCPFCupom(cf, QStringLiteral("SAT"));
    // With ORDEMPED "E" the items keep the order the buffer already has; otherwise they are sorted
    // by TITULO. The move to the first item comes after, since sorting changes which one that is.
    if (core::DM->Empr[QStringLiteral("ORDEMPED")].asString().trimmed() != QLatin1String("E"))
        core::DM->AuxPed.setIndexFieldNames(QStringLiteral("TITULO"));
    core::DM->AuxPed.first();
    DefineNFAuxCtr(QString(), QStringLiteral("CE"), core::principal().vSerieSAT, core::contexto().CPFCupom);
}

void EntregaAoSAT(int nped)
{
    try {
        // Thrown into the catch below, so a missing service and a failed hand-off give the same
        // warning. The text travels as UTF-8, which is how the catch decodes it.
        if (!invoicing::FrmNFE)
            throw std::runtime_error(u8("Serviço de emissão não iniciado").toStdString());
        invoicing::FrmNFE->EmitirSAT(QString::number(nped));
    } catch (const std::exception& e) {
        ui::ui().message(QStringLiteral("Atenção!"),
                         QString::fromUtf8(e.what()) + QStringLiteral("\r")
                             + u8("O pedido foi gravado e poderá ser impresso em Notas não Autorizadas."),
                         ui::Icon::Warning);
    }
}

} // namespace nvx::sales
