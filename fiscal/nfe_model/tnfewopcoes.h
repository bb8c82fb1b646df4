#pragma once
#include <QString>

// The options of the NF-e XML writer (a class of its own scope, apart from
// the writer core's options of the same name), with the values a new writer has.
namespace nvx::nfe {

// When the writer appends the signature element.
enum TdfTagAssinatura { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
// When the ICMS writer forces the retained-ST fields of rejection 938.
enum TForcarGeracaoTag { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };

namespace nfew {

class TGeradorOpcoes {
public:
    TdfTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    bool NormatizarMunicipios = false;
    QString PathArquivoMunicipios;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
    bool GerarTagIPIparaNaoTributado = true;
    // Kept at false: the extra registration and service-list checks are not made.
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
    bool GerarTXTSimultaneamente = false;
};

} // namespace nfew
} // namespace nvx::nfe
