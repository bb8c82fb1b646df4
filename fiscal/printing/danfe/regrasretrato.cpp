/*
 * Derives what the portrait page shows from the status, emission type, contingency data and
 * address of a note. The functions keep no state and return plain strings and flags, where an
 * empty string mostly means that nothing is printed in that place. In the status and emission
 * functions the order of the tests is part of the rule, because the first match returns. The cut
 * of the additional information leaves measuring to the caller's predicate, so no font or box size
 * is known here.
 */
#include "fiscal/printing/danfe/regrasretrato.h"

#include "fiscal/nfe_model/nfepartes.h"
#include "fiscal/printing/danfe/situacoesdocumento.h"

#include <vector>

namespace nvx::danfe {

using namespace nfe;

namespace {

QString U(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Wider than the test in AvisoContingencia: the SCAN and SVC types get the protocol cell of a
// normal note, yet still carry the contingency band.
bool TipoNormal(TdfTipoEmissao tpEmis)
{
    return tpEmis == teNormal || tpEmis == teSCAN || tpEmis == teSVCAN || tpEmis == teSVCRS || tpEmis == teSVCSP;
}

} // namespace

const char* const ConsultasRetrato[3] = {"Consulta de autenticidade no portal nacional da NF-e",
                                          "www.nfe.fazenda.gov.br/portal", "ou no site da Sefaz Autorizadora"};

TSituacaoRetrato SituacaoRetrato(bool nfeCancelada, int cStat, const QString& xMotivo, TdfTipoEmissao tpEmis)
{
    const QString cancelada = U("NF-e CANCELADA");
    const QString denegada = U("NF-e DENEGADA");
    // The mark is tested before the status, so a document marked cancelled shows as such even
    // while cStat is still 100.
    if (nfeCancelada)
        return {cancelada, true, cancelada};
    if (cStat == 100)
        return {};
    // Unlike the mark, a cancelled status such as 101 gives the red text without the band.
    if (StatusCancelado(cStat))
        return {cancelada, true, {}};
    if (StatusDenegado(cStat))
        return {denegada, true, denegada};
    // Without a positive status teNormal and teSCAN hide the protocol; the other types keep the
    // struct's defaults, which leave it shown.
    if (cStat <= 0)
        return tpEmis == teNormal || tpEmis == teSCAN ? TSituacaoRetrato{U("NF-E NÃO ENVIADA PARA SEFAZ"), false, {}}
                                                      : TSituacaoRetrato{};
    return {xMotivo, false, {}};
}

TEmissaoRetrato EmissaoRetrato(TdfTipoEmissao tpEmis, int cStat, const QString& nProt, const QString& dhRecbto,
                               const QString& protocoloNFe, const QString& chaveContingencia)
{
    const QString autorizacao = U("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    // Trimming drops the joining blank when either part is empty.
    const QString protocolo = QString(nProt + u' ' + dhRecbto).trimmed();
    if (TipoNormal(tpEmis))
        return {cStat > 0 ? 3 : 0, false, autorizacao, protocoloNFe.isEmpty() ? protocolo : protocoloNFe};
    if (tpEmis == teContingencia || tpEmis == teFSDA)
        return {0, true, U("DADOS DA NF-E"), chaveContingencia};
    if (tpEmis == teDPEC)
        return nProt.isEmpty() ? TEmissaoRetrato{2, false, U("NÚMERO DE REGISTRO DO EPEC"), protocoloNFe}
                               : TEmissaoRetrato{2, false, autorizacao, protocolo};
    return {0, false, autorizacao, {}};
}

QString AvisoContingencia(TdfTipoEmissao tpEmis, const QString& nProt)
{
    if (tpEmis == teNormal || (tpEmis == teDPEC && !nProt.isEmpty()))
        return {};
    if (tpEmis == teDPEC)
        return U("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
    return U("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
}

QString LinhaContingencia(const QString& dhCont, const QString& xJust)
{
    QStringList partes;
    if (!dhCont.isEmpty())
        partes << U("Data / Hora da entrada em contingência: ") + dhCont;
    if (!xJust.trimmed().isEmpty())
        partes << U("Motivo contingência: ") + xJust.trimmed();
    return partes.join(u' ');
}

QString LogradouroRetrato(const TEndereco& endereco, const QString& antesComplemento)
{
    QString s = endereco.xLgr.trimmed();
    if (endereco.nro != QLatin1String("0"))
        s += QStringLiteral(", ") + endereco.nro.trimmed();
    if (!endereco.xCpl.trimmed().isEmpty())
        s += antesComplemento + endereco.xCpl.trimmed();
    return s;
}

TCorteInformacoes CortarInformacoes(const QString& texto, const std::function<bool(const QString&)>& cabe)
{
    if (cabe(texto))
        return {texto, {}};
    std::vector<qsizetype> cortes;
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (texto[i] == u' ' || texto[i] == u'\r' || texto[i] == u'\n')
            cortes.push_back(i);
    // The last cut whose text before it fits: shorter texts fit whenever a
    // longer one does, so the cuts that fit are the first ones of the list.
    qsizetype baixo = 0, alto = qsizetype(cortes.size());   // [0, baixo) fit, [alto, n) do not
    while (baixo < alto) {
        const qsizetype meio = (baixo + alto) / 2;
        if (cabe(texto.left(cortes[size_t(meio)])))
            baixo = meio + 1;
        else
            alto = meio;
    }
    if (baixo == 0)
        return {{}, texto};
    // baixo counts the cuts that fit, so the last of them is at baixo - 1. For "ab cd ef" the cuts
    // are 2 and 5; if "ab cd" fits, baixo ends at 2, corte is 5, and the box gets "ab cd" and the
    // continuation "ef". The + 1 drops the one separator at the cut.
    const qsizetype corte = cortes[size_t(baixo - 1)];
    return {texto.left(corte), texto.mid(corte + 1)};
}

} // namespace nvx::danfe
