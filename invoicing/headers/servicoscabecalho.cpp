/*
 * Holds the replaceable services the header screens call for XML import and item review. The
 * single instance starts with defaults that show the pending-screen notice and answer false, which
 * callers receive just like a failed import or an unconfirmed review.
 */
#include "invoicing/headers/servicoscabecalho.h"
#include "core/forms/telapendente.h"

namespace nvx::invoicing {

namespace {

ServicosCabecalho servicosCabecalhoPadrao()
{
    ServicosCabecalho s;
    s.ImportarXML = [](const LeituraItensXML&, QString&) {
        core::AbreTelaPendente(QStringLiteral("TFrmNFE"), QStringLiteral("ImportarXML"));
        return false;
    };
    s.RevisaItensXML = [](const RevisaoItensXML& r) {
        core::AbreTelaPendente(r.devolucao ? QStringLiteral("TFrmImpXMLDev") : QStringLiteral("TFrmImpXML"),
                               QStringLiteral("BtnOKClick"));
        return false;
    };
    return s;
}

} // namespace

ServicosCabecalho& servicosCabecalho()
{
    // Built on the first call and returned by reference, so a function assigned here at start-up
    // is what later callers get.
    static ServicosCabecalho s = servicosCabecalhoPadrao();
    return s;
}

} // namespace nvx::invoicing
