#pragma once
#include <QString>
#include <functional>

namespace nvx::invoicing {

struct ArgumentosNFe;
class CarregaNFe;

// What the not-authorised-notes screen asks of the issuing service and of the order
// viewer, beside the consult screen's table (status, voiding, print and e-mail):
// each one replaceable function, the service's routines where it has them and an
// "unavailable" answer otherwise.
struct ServicosNaoAutorizadas {
    // The document built and saved: its full path, or a text beginning "Erro".
    std::function<QString(const ArgumentosNFe& a)> CriarXML;
    // Signed and sent: true when authorised (or issued in contingency); the service's
    // outcome in `motivo` and `retorno`.
    std::function<bool(const QString& tpnf, const QString& xml, const QString& op, QString& motivo, QString& retorno)>
        EmitirNFe;
    // The answer kept on the document's row.
    std::function<void(int nped, const QString& xml, const QString& retorno, const QString& motivo)> GravaRetornoNFe;
    std::function<void(const QString& xml)> UploadXMLNFe;
    // The coupon handed to the coupon program (status 5): waits, prints and settles.
    std::function<void(int nped)> EmitirSAT;
    // The order viewer filled from the loading, "NFE NÃO AUTORIZADA!".
    std::function<void(const CarregaNFe& carga)> VisualizaPedido;
};

ServicosNaoAutorizadas& servicosNaoAutorizadas();

} // namespace nvx::invoicing
