/*
 * Creates the service objects around one component and drives the calls that take several steps.
 * Envia sends a batch and, when the answer is still pending, passes the receipt from the sending
 * service to the query service. Inutiliza checks and loads its inputs before running its service.
 * In both, a failed Executar goes to the component's GerarException with that service's Msg. The
 * service objects live as long as this one and are reused, so their state has to be cleared or set
 * again for each call.
 */
#include "fiscal/nfe_services/twebservices.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_services/tnfeconsulta.h"
#include "fiscal/nfe_services/tnfeenvevento.h"
#include "fiscal/nfe_services/tnfeinutilizacao.h"
#include "fiscal/nfe_services/tnferecepcao.h"
#include "fiscal/nfe_services/tnferetrecepcao.h"
#include "fiscal/nfe_services/tnfestatusservico.h"
#include "fiscal/nfe_services/tnvnfe.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace nvx::nfe {

void AguardarSemCongelar(int milissegundos)
{
    // The event loop below needs an application object; without one there is no wait at all.
    if (milissegundos <= 0 || !QCoreApplication::instance())
        return;
    // The override cursor is used only under a QApplication; a console program waits without it.
    const bool comCursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (comCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop laco;
    QTimer::singleShot(milissegundos, &laco, &QEventLoop::quit);
    // Events are handled during the wait, so other code of the program may run before this
    // returns.
    laco.exec();
    if (comCursor)
        QApplication::restoreOverrideCursor();
}

// The document and event lists are asked of nfe here, so it must have them ready before it creates
// this object, and it must outlive it.
TWebServices::TWebServices(TNvNFe& nfe)
    : Aguardar(AguardarSemCongelar)
    , nfe_(nfe)
    , status_(std::make_unique<TNFeStatusServico>(nfe))
    , enviar_(std::make_unique<TNFeRecepcao>(nfe, nfe.NotasFiscais()))
    , retorno_(std::make_unique<TNFeRetRecepcao>(nfe, nfe.NotasFiscais()))
    , consulta_(std::make_unique<TNFeConsulta>(nfe, nfe.NotasFiscais()))
    , inutilizacao_(std::make_unique<TNFeInutilizacao>(nfe))
    , envEvento_(std::make_unique<TNFeEnvEvento>(nfe, nfe.EventoNFe()))
{
}

// Defined here because unique_ptr needs the complete service classes to delete them, and the
// header only declares them.
TWebServices::~TWebServices() = default;

bool TWebServices::Envia(const QString& lote, bool sincrono)
{
    enviar_->Clear();
    retorno_->Clear();
    enviar_->SetLote(lote);
    enviar_->Sincrono = sincrono;
    if (!enviar_->Executar())
        nfe_.GerarException(enviar_->Msg);
    // A synchronous batch goes on to the query only with both a receipt and status 103; with 104,
    // for instance, the call ends here. An asynchronous batch is queried whatever its status.
    if (sincrono && (enviar_->Recibo().isEmpty() || enviar_->cStat != 103))
        return true;
    retorno_->SetRecibo(enviar_->Recibo());
    if (!retorno_->Executar())
        nfe_.GerarException(retorno_->Msg);
    return true;
}

void TWebServices::Inutiliza(const QString& ACNPJ, const QString& AJustificativa, int Ano, int Modelo, int Serie,
                             int NumeroInicial, int NumeroFinal)
{
    // The number is checked before the shared service object is touched, so a refused CNPJ leaves
    // its earlier values in place.
    const QString cnpj = ApenasDigitos(ACNPJ);
    if (!DocumentoValido(cnpj))
        throw ENvNFeException(u"CNPJ: " + cnpj + QString::fromUtf8(", inválido."));
    TNFeInutilizacao& inu = *inutilizacao_;
    inu.CNPJ = cnpj;
    inu.Modelo = Modelo;
    inu.Serie = Serie;
    inu.Ano = Ano;
    inu.NumeroInicial = NumeroInicial;
    inu.NumeroFinal = NumeroFinal;
    inu.SetJustificativa(AJustificativa);
    if (!inu.Executar())
        nfe_.GerarException(inu.Msg);
}

} // namespace nvx::nfe
