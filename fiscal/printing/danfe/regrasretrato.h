#pragma once
#include "fiscal/nfe_model/dfconversao.h"

#include <QString>
#include <functional>

namespace nvx::nfe {
class TEndereco;
}

// The rules of the portrait DANFE that turn the document into what its boxes
// show: the status and emission-type marks, the contingency texts, the
// address lines and the cut of the additional information into its box.
namespace nvx::danfe {

// What the status of the document puts on the DANFE.
struct TSituacaoRetrato {
    QString Texto;            // red, behind the barcode; empty: none
    bool Protocolo = true;    // the protocol caption and value shown
    QString Faixa;            // the grey band on every page; empty: none
};
// Cancelled and denied by the one list of statuses shared by every rendering;
// any other status (205 among them) shows its reason.
TSituacaoRetrato SituacaoRetrato(bool nfeCancelada, int cStat, const QString& xMotivo, nfe::TdfTipoEmissao tpEmis);

// What the emission type puts in the key box and the protocol cell.
struct TEmissaoRetrato {
    int LinhasConsulta = 0;           // 0, the first 2 or all 3
    bool SegundoCodigo = false;       // the contingency key's barcode
    QString LegendaProtocolo;
    QString ValorProtocolo;
};
// `dhRecbto` as printed (empty when never given); `chaveContingencia` in its
// groups of four.
TEmissaoRetrato EmissaoRetrato(nfe::TdfTipoEmissao tpEmis, int cStat, const QString& nProt,
                               const QString& dhRecbto, const QString& protocoloNFe, const QString& chaveContingencia);

// The grey contingency band: printed for every emission type but the normal
// one, and with EPEC only while the note has no protocol; empty: no band.
QString AvisoContingencia(nfe::TdfTipoEmissao tpEmis, const QString& nProt);
// The line under it: the parts that exist of the moment and the reason of the
// contingency; empty when neither is given.
QString LinhaContingencia(const QString& dhCont, const QString& xJust);

// "street, number complement": the number "0" is left out, an empty one
// still prints ", ", and `antesComplemento` comes before a complement given.
QString LogradouroRetrato(const nfe::TEndereco& endereco, const QString& antesComplemento);

// The consult lines of the key box, in their order.
extern const char* const ConsultasRetrato[3];

// Where the additional information is cut for its box: `visivel` is what the
// box shows and `continuacao` what goes on in the continuation block (empty
// when all fits). The cut lies before the last blank or line break at which
// the text still fits, found by halving over those positions; a text that
// fits nowhere goes on whole.
struct TCorteInformacoes {
    QString visivel;
    QString continuacao;
};
TCorteInformacoes CortarInformacoes(const QString& texto, const std::function<bool(const QString&)>& cabe);

} // namespace nvx::danfe
