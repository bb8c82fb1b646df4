/*
 * Supplies the table of replaceable functions through which the cancellation screens reach the
 * issuing service. Its default entries either raise through RotinaNFeAusente, answer false, or
 * return a text beginning "Erro", which callers tell apart from a status or a path.
 * servicosNFeCancelamento hands out one mutable table for the whole process, so an entry replaced
 * by one caller stays replaced for the later ones.
 */
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "core/principal/comandosfiscais.h"

#include <stdexcept>

namespace nvx::invoicing {

void RotinaNFeAusente(const char* nome)
{
    throw std::runtime_error(std::string("Rotina do serviço de NF-e indisponível: ") + nome);
}

namespace {

ServicosNFeCancelamento servicosPadrao()
{
    ServicosNFeCancelamento s;
    s.ConsultarNFe = [](const QDate&, const QString&, const QString&, const QString&) -> QString {
        return QStringLiteral("Erro - Serviço indisponível");
    };
    // The return type must be written out: with no return statement it would be deduced as void,
    // which std::function<bool(...)> does not accept. RotinaNFeAusente is [[noreturn]], so control
    // does not reach the closing brace.
    s.EvCancelaNFe = [](int, const QString&, const QString&, const QString&) -> bool { RotinaNFeAusente("EvCancelaNFe"); };
    s.EvCartaCorrecao = [](const QString&, const QString&, const QString&, const QString&) -> bool {
        RotinaNFeAusente("EvCartaCorrecao");
    };
    s.InutilizarNFe = [](const QString&, const QString&, const QString&, int, int, int, int) -> bool {
        RotinaNFeAusente("InutilizarNFe");
    };
    s.EmailCanc = [](const QString&, const QString&, const QString&, const QString&, const QString&,
                     const QDate&) -> bool { RotinaNFeAusente("EmailCanc"); };
    s.EmailCarta = [](const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                      const QString&, const QDate&) -> bool { RotinaNFeAusente("EmailCarta"); };
    s.ImprimeEvento = [](const QString&, const QString&, const QString&, const QDate&) -> bool { return false; };
    s.ImprimirSAT = [](const QString&, const QString&, const QString&) -> bool { return false; };
    // The raised message carries the name ConfiguraNFe, not that of the field.
    s.CaminhoXML = [](const QString&, const QDate&) -> QString { RotinaNFeAusente("ConfiguraNFe"); };
    // The one default that forwards to a working routine, the check in core.
    s.ServicoNFeAtivo = [](const QString& tpnf) { return core::ServicoNFeAtivo(tpnf); };
    s.RecuperaNFe = [](const QString&, const QString&) -> bool { RotinaNFeAusente("RecuperaNFe"); };
    s.ImprimirNFe = [](const QString&, const QString&, bool) -> bool { return false; };
    s.EnviarEmail = [](const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                       const QString&, const QString&) -> bool { return false; };
    s.CriarXML = [](const ArgumentosNFe&) -> QString { return QStringLiteral("Erro - Serviço de NF-e indisponível"); };
    s.EmitirNFe = [](const QString&, const QString&, const QString&, QString&, QString&) -> bool {
        RotinaNFeAusente("EmitirNFe");
    };
    return s;
}

} // namespace

ServicosNFeCancelamento& servicosNFeCancelamento()
{
    // Filled at the first call, and initialised once even if two threads arrive together.
    static ServicosNFeCancelamento s = servicosPadrao();
    return s;
}

} // namespace nvx::invoicing
