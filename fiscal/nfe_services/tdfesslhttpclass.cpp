#include "fiscal/nfe_services/tdfesslhttpclass.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_services/componenteencerrado.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <exception>
#include <functional>
#include <thread>

namespace nvx::nfe {

namespace {

// Runs `trabalho` on a worker thread; the caller's thread meanwhile runs a nested
// event loop. Without an application object there is no loop to keep alive and the
// work runs in place. A failure of the work is raised again on the caller's thread.
// `trabalhador` names the thread while it runs, so that a destructor entered from
// the loop can wait for it; `vivo` turning false means that happened, and then
// nothing of the owner is touched again.
void AguardarEmSegundoPlano(const std::function<void()>& trabalho, std::thread*& trabalhador,
                            const std::shared_ptr<bool>& vivo)
{
    std::exception_ptr falha;
    const auto protegido = [&] {
        try {
            trabalho();
        } catch (...) {
            falha = std::current_exception();
        }
    };
    if (!QCoreApplication::instance()) {
        protegido();
    } else {
        QEventLoop laco;
        std::thread t([&] {
            protegido();
            // Queued: delivered by the loop even when it starts after this.
            QMetaObject::invokeMethod(&laco, &QEventLoop::quit, Qt::QueuedConnection);
        });
        trabalhador = &t;
        laco.exec();
        if (!*vivo) {
            // The owner waited for the thread in its destructor.
            throw EComponenteEncerrado();
        }
        trabalhador = nullptr;
        t.join();
    }
    if (falha)
        std::rethrow_exception(falha);
}

} // namespace

TDFeSSLHttpClass::~TDFeSSLHttpClass()
{
    AguardarTermino();
    *vivo_ = false;
}

void TDFeSSLHttpClass::AguardarTermino()
{
    if (trabalhador_ && trabalhador_->joinable())
        trabalhador_->join();
}

void TDFeSSLHttpClass::PrepararRequisicao()
{
    DataResp.clear();
    HeaderResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
}

void TDFeSSLHttpClass::Execute()
{
    PrepararRequisicao();
    const std::shared_ptr<bool> vivo = vivo_;
    AguardarEmSegundoPlano([this] { Transferir(); }, trabalhador_, vivo);
}

void TDFeSSLHttpClass::HTTPMethod(const QByteArray& metodo, const QString& url)
{
    Method = metodo;
    URL = url;
    Execute();
}

QByteArray TDFeSSLHttpClass::Enviar(const QByteArray& corpo, const QString& AURL, const QString& ASoapAction,
    const QString& AMimeType, const QString& AAuthorizationHeader)
{
    DataReq = corpo;
    HeaderReq.clear();
    if (!AAuthorizationHeader.isEmpty())
        HeaderReq.append("Authorization: " + AAuthorizationHeader.toUtf8());
    SoapAction = ASoapAction;
    MimeType = AMimeType;
    bool ok = false;
    try {
        HTTPMethod(corpo.isEmpty() ? QByteArrayLiteral("GET") : QByteArrayLiteral("POST"), AURL);
        ok = HTTPResultCode == 200 || HTTPResultCode == 201 || HTTPResultCode == 202;
    } catch (const EComponenteEncerrado&) {
        throw;
    } catch (const std::exception&) {
        // The transport's own text is replaced by the diagnostic below.
    }
    if (!ok) {
        throw ENvDFeException(QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3")
                                  .arg(InternalErrorCode)
                                  .arg(HTTPResultCode)
                                  .arg(AURL)
            + QStringLiteral("\r\n") + LastErrorDesc() + QStringLiteral("\r\n") + QString::fromLatin1(DataResp));
    }
    return DataResp;
}

} // namespace nvx::nfe
