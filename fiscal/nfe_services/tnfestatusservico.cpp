/*
 * Asks the authority whether its services are running and keeps the reply in the public fields. No
 * document is involved: address, state and environment come from the configuration. Handling the
 * reply can also change the configuration, since the average time reported may become the first
 * wait that TNFeRetRecepcao::Executar makes before its query.
 */
#include "fiscal/nfe_services/tnfestatusservico.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/pedidosnfe.h"
#include "fiscal/nfe_services/respostasnfe.h"
#include "fiscal/nfe_services/tnvnfe.h"

#include <cmath>

namespace nvx::nfe {

namespace {

const DefinicaoServicoNFe DefinicaoStatusServico{"TNFeStatusServico",
                                    "NFeStatusServico4",
                                    "/nfeStatusServicoNF",
                                    {QStringLiteral("nfeStatusServicoNF2Result"),
                                     QStringLiteral("NfeStatusServicoNFResult"), QStringLiteral("nfeResultMsg")}};

} // namespace

TNFeStatusServico::TNFeStatusServico(TNvNFe& nfe) : TNFeWebService(nfe, DefinicaoStatusServico)
{
    TNFeStatusServico::Clear();
}

void TNFeStatusServico::Clear()
{
    TNFeWebService::Clear();
    // Set after the base Clear, which puts Status at stIdle; PrepararServico later hands this
    // value to the component.
    Status = stNFeStatusServico;
    Layout = LayNfeStatusServico;
    ArqEnv = QStringLiteral("ped-sta");
    ArqResp = QStringLiteral("sta");
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    xObs.clear();
    cStat = 0;
    TMed = 0;
    dhRecbto = TDateTime();
    dhRetorno = TDateTime();
    tpAmb = WS().Ambiente;
    cUF = WS().UFCodigo();
}

void TNFeStatusServico::DefinirDadosMsg()
{
    TConsStatServ msg(VersaoServico, u"xmlns=\"" + QString(NamespaceNFe) + u'"', QString(), true);
    msg.tpAmb = WS().Ambiente;
    msg.cUF = WS().UFCodigo();
    AplicarOpcoesGerador(msg.Gerador.Opcoes);
    msg.GerarXML();
    DadosMsg = msg.Gerador.ArquivoFormatoXML;
}

bool TNFeStatusServico::TratarResposta()
{
    TRetConsStatServ r;
    r.Leitor.SetArquivo(LerResposta());
    if (!r.LerXml())
        RespostaInvalida();
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    TMed = r.tMed;
    dhRetorno = r.dhRetorno;
    xObs = r.xObs;
    dhRecbto = r.dhRecbto;
    // The SVRS servers have answered an hour ahead while a state kept daylight
    // saving it no longer has: only that hour is taken off, so that a wrong
    // local clock never moves the authority's time.
    if (URL.contains(QLatin1String(FragmentoServidoresSVRS), Qt::CaseInsensitive) && !r.dhRecbto.isZero()) {
        // The difference between two day counts, turned into minutes: an hour ahead is 1/24 of a
        // day, which gives 60.
        const double minutos = (r.dhRecbto.value() - TDateTime::fromDateTime(AgoraServicos()).value()) * 24 * 60;
        // The window allows ten minutes of clock difference either way. A reply 60 minutes ahead
        // loses 1/24 of a day; one 30 or 120 ahead is kept as received, as is any reply from a
        // state with daylight saving on that date.
        if (minutos > 50 && minutos < 70 && !HorarioVeraoUF(CodigoUFParaSigla(r.cUF), r.dhRecbto))
            dhRecbto = TDateTime(r.dhRecbto.value() - 1.0 / 24);
    }
    Msg = xMotivo + QStringLiteral("\r\n") + xObs;
    // TMed is scaled by 1000 to the milliseconds of the wait: 3 becomes 3000. A negative value
    // becomes 0, as the cast to unsigned would otherwise give a huge wait.
    if (WS().AjustaAguardaConsultaRet)
        WS().AguardarConsultaRet = uint32_t(std::max(0, TMed) * 1000);
    // Any status other than 107 counts as failure, though the fields above are already filled.
    return cStat == 107;
}

QString TNFeStatusServico::ResumoRetorno()
{
    // The first arg call fills %1 to %9, which leaves %10 as the lowest marker for the second.
    return QString::fromUtf8("Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\n"
                             "Status Descrição: %5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\nRetorno: %9\r\n"
                             "Observação: %10\r\n")
        .arg(versao, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo, ObterSiglaUF(cUF),
             DataHoraResumo(dhRecbto.value()), QString::number(TMed), DataHoraResumo(dhRetorno.value()))
        .arg(xObs);
}

// The cause passed in is dropped; the user gets the same text whatever went wrong.
QString TNFeStatusServico::TextoFalha(const QString&)
{
    return QString::fromUtf8("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}

} // namespace nvx::nfe
