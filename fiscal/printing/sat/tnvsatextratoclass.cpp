/*
 * Provides what the SAT receipts share: the link to the component, the choice of documents and
 * layout for a print, and the text of the QR code. The print methods here draw nothing; they set
 * CFe, CFeCanc and LayOut, taking from the linked component whatever the caller did not give.
 */
#include "fiscal/printing/sat/tnvsatextratoclass.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tcfecanc.h"
#include "fiscal/printing/sat/tnvsat.h"
#include "platform/base/installsettings.h"

#include <QDateTime>

namespace nvx::sat {

TNvSATExtratoClass::TNvSATExtratoClass()
{
    Sistema = installSettings().value(QStringLiteral("NFe/TextoSistema"), SistemaPadrao());
}

TNvSATExtratoClass::~TNvSATExtratoClass()
{
    if (TNvSAT* componente = nvSAT_) {
        // Cleared first, so the component does not call SetNvSAT back on a receipt being
        // destroyed.
        nvSAT_ = nullptr;
        componente->SetExtrato(nullptr);
    }
}

void TNvSATExtratoClass::SetNvSAT(TNvSAT* componente)
{
    if (componente == nvSAT_)
        return;
    TNvSAT* anterior = nvSAT_;
    nvSAT_ = componente;
    if (anterior && anterior->Extrato() == this)
        anterior->SetExtrato(nullptr);
    if (componente && componente->Extrato() != this)
        componente->SetExtrato(this);
}

QString TNvSATExtratoClass::MsgAppQRCodePadrao()
{
    return QStringLiteral("Consulte o QR Code pelo aplicativo  \"De olho na nota\", "
                          "disponível na AppStore (Apple) e PlayStore (Android)");
}

namespace {

[[noreturn]] void SemComponente()
{
    throw nfe::ENvDFeException(QStringLiteral("Componente NvSAT não atribuído"));
}

} // namespace

// CFeCanc is not touched, so after a sale or summary it may still point to the document of an
// earlier cancellation; LayOut tells which documents count.
void TNvSATExtratoClass::ResolverCFe(const cfe::TCFe* ACFe, TNvSATExtratoLayOut layOut)
{
    if (!ACFe && !nvSAT_)
        SemComponente();
    CFe = ACFe ? ACFe : &nvSAT_->CFe();
    LayOut = layOut;
}

void TNvSATExtratoClass::ImprimirExtrato(const cfe::TCFe* ACFe)
{
    ResolverCFe(ACFe, lCompleto);
}

void TNvSATExtratoClass::ImprimirExtratoResumido(const cfe::TCFe* ACFe)
{
    // Not through ImprimirExtrato: a receipt's override would print the sale.
    ResolverCFe(ACFe, lResumido);
}

void TNvSATExtratoClass::ImprimirExtratoCancelamento(const cfe::TCFe* ACFe, const cfecanc::TCFeCanc* ACFeCanc)
{
    // One missing document is enough to need the component; when both are given, the receipt works
    // without a link.
    if ((!ACFe || !ACFeCanc) && !nvSAT_)
        SemComponente();
    CFe = ACFe ? ACFe : &nvSAT_->CFe();
    CFeCanc = ACFeCanc ? ACFeCanc : &nvSAT_->CFeCanc();
    LayOut = lCancelamento;
}

// A sale of 10 at 14:30:05 on 2015-08-20 gives "key|20150820143005|10.00|consumer|signature". An
// empty consumer keeps its place between the bars, so the signature stays the fifth part.
QString TNvSATExtratoClass::CalcularConteudoQRCode(const QString& chave, const nfe::TDateTime& dataHora, double total,
                                                   const QString& documento, const QString& assinatura)
{
    // The total always with a point and two decimals, whatever the workstation's language.
    return chave + QLatin1Char('|') + dataHora.toDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
           QLatin1Char('|') + QString::number(total, 'f', 2) + QLatin1Char('|') + documento.trimmed() +
           QLatin1Char('|') + assinatura;
}

QString TNvSATExtratoClass::ConteudoQRCode(const cfe::TCFe& ACFe)
{
    return CalcularConteudoQRCode(ACFe.infCFe.ID, ACFe.ide.dhEmi, ACFe.Total.vCFe.toDouble(), ACFe.Dest.CNPJCPF,
                                  ACFe.ide.assinaturaQRCODE);
}

QString TNvSATExtratoClass::ConteudoQRCode(const cfecanc::TCFeCanc& ACFeCanc)
{
    return CalcularConteudoQRCode(ACFeCanc.infCFe.ID, ACFeCanc.ide.dhEmi, ACFeCanc.Total.vCFe.toDouble(),
                                  ACFeCanc.Dest.CNPJCPF, ACFeCanc.ide.assinaturaQRCODE);
}

QString TNvSATExtratoClass::PathPDFComSeparador(const QString& pasta) const
{
    if (!UsaSeparadorPathPDF)
        return pasta;
    // Nothing is put between the two, so pasta must already end in a delimiter: "/tmp/" gives
    // "/tmp/SAT/".
    return pasta + QStringLiteral("SAT/");
}

} // namespace nvx::sat
