#include "invoicing/cancellation/servicosnfecancelamento.h"

#include <stdexcept>

namespace nvx::invoicing {

namespace {

// A routine of the issuing service that this build does not have yet: the action
// ends with its message before anything is written.
[[noreturn]] void rotinaAusente(const char* nome)
{
    throw std::runtime_error(std::string("Rotina do serviço de NF-e indisponível: ") + nome);
}

ServicosNFeCancelamento servicosPadrao()
{
    ServicosNFeCancelamento s;
    s.ConsultarNFe = [](const QDate&, const QString&, const QString&, const QString&) -> QString {
        return QStringLiteral("Erro - Serviço indisponível");
    };
    s.EvCancelaNFe = [](int, const QString&, const QString&, const QString&) -> bool { rotinaAusente("EvCancelaNFe"); };
    s.EvCartaCorrecao = [](const QString&, const QString&, const QString&, const QString&) -> bool {
        rotinaAusente("EvCartaCorrecao");
    };
    s.InutilizarNFe = [](const QString&, const QString&, const QString&, int, int, int, int) -> bool {
        rotinaAusente("InutilizarNFe");
    };
    s.EmailCanc = [](const QString&, const QString&, const QString&, const QString&, const QString&,
                     const QDate&) -> bool { rotinaAusente("EmailCanc"); };
    s.EmailCarta = [](const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                      const QString&, const QDate&) -> bool { rotinaAusente("EmailCarta"); };
    s.ImprimeEvento = [](const QString&, const QString&, const QString&, const QDate&) -> bool { return false; };
    s.ImprimirSAT = [](const QString&, const QString&, const QString&) -> bool { return false; };
    s.CaminhoXML = [](const QString&, const QDate&) -> QString { rotinaAusente("ConfiguraNFe"); };
    s.RecuperaNFe = [](const QString&, const QString&) -> bool { rotinaAusente("RecuperaNFe"); };
    s.ImprimirNFe = [](const QString&, const QString&, bool) -> bool { return false; };
    s.EnviarEmail = [](const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                       const QString&, const QString&) -> bool { return false; };
    return s;
}

} // namespace

ServicosNFeCancelamento& servicosNFeCancelamento()
{
    static ServicosNFeCancelamento s = servicosPadrao();
    return s;
}

} // namespace nvx::invoicing
