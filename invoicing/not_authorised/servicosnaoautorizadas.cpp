/*
 * Builds the default table of issuing routines and hands out one shared instance. A caller may
 * replace single entries through the returned reference, and the change lasts until it is put
 * back.
 */
#include "invoicing/not_authorised/servicosnaoautorizadas.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "sales/pedido/notafiscal.h"

namespace nvx::invoicing {

namespace {

ServicosNaoAutorizadas servicosNaoAutPadrao()
{
    ServicosNaoAutorizadas s;
    s.CriarXML = [](const ArgumentosNFe&) -> QString { return QStringLiteral("Erro - Serviço de NF-e indisponível"); };
    s.EmitirNFe = [](const QString&, const QString&, const QString&, QString&, QString&) -> bool {
        RotinaNFeAusente("EmitirNFe");
    };
    s.GravaRetornoNFe = [](int nped, const QString& xml, const QString& retorno, const QString& motivo) {
        sales::GravaRetornoNFe(QString::number(nped), xml, retorno, motivo);
    };
    s.UploadXMLNFe = [](const QString&) {};
    s.EmitirSAT = [](int) { RotinaNFeAusente("EmitirSAT"); };
    s.VisualizaPedido = [](const CarregaNFe&) { RotinaNFeAusente("TFrmVisPed"); };
    return s;
}

} // namespace

ServicosNaoAutorizadas& servicosNaoAutorizadas()
{
    // Built at the first call; later calls return the same object, which is why replaced entries
    // persist.
    static ServicosNaoAutorizadas s = servicosNaoAutPadrao();
    return s;
}

} // namespace nvx::invoicing
