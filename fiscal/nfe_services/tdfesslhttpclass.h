#pragma once
#include <memory>
#include <thread>
// The HTTP transport's base: one request and its reply, the headers of a SOAP call, and the diagnostic of a failed exchange.
#include <QByteArray>
#include <QList>
#include <QString>

namespace nvx::nfe {

class TDFeSSL;

class TDFeSSLHttpClass {
public:
    explicit TDFeSSLHttpClass(TDFeSSL& ssl) : ssl_(ssl) {}
    TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
    TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;
    // Waits for a transfer still running on the worker thread: the object can go
    // while its send waits in the nested event loop (a window closed meanwhile).
    virtual ~TDFeSSLHttpClass();

    // POSTs `corpo` (a GET without one) and returns the reply body. Anything but
    // 200, 201 or 202, and every transport failure, raises ENvDFeException with
    // the internal and HTTP codes, the address, LastErrorDesc and the body received.
    QByteArray Enviar(const QByteArray& corpo, const QString& AURL, const QString& ASoapAction,
        const QString& AMimeType, const QString& AAuthorizationHeader);
    void HTTPMethod(const QByteArray& metodo, const QString& url);

    // Prepares the request on the caller's thread, then runs the transfer on a
    // worker thread while the caller waits in a nested event loop (when the
    // program has one), so windows keep painting. When the object was destroyed
    // during the wait, raises EComponenteEncerrado without touching it.
    void Execute();
    virtual QString LastErrorDesc() const { return QString(); }
    virtual void Abortar() {}

    QByteArray DataReq, DataResp;
    QList<QByteArray> HeaderReq, HeaderResp;
    QString URL, MimeType, SoapAction;
    QByteArray Method;
    int HTTPResultCode = 0;
    int InternalErrorCode = 0;

protected:
    // Lets a transfer running on the worker thread finish; a transport's destructor
    // calls it first, while the members the transfer uses are still there.
    void AguardarTermino();

    // The base empties the reply and both codes; a transport then reads the facade's settings.
    virtual void PrepararRequisicao();
    // Performs the prepared request (on the worker thread: it touches nothing but
    // its own fields). The base has no transport and sends nothing.
    virtual void Transferir() {}

    TDFeSSL& ssl_;

private:
    std::thread* trabalhador_ = nullptr;                // the transfer under way, if any
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true); // false once destroyed
};

} // namespace nvx::nfe
