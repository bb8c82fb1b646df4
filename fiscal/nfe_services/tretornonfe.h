#pragma once
// The reader and the fields every reply of the authority opens with.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/tleitor.h"

#include <QString>

namespace nvx::nfe {

class TRetornoNFe {
public:
    TLeitor Leitor;
    QString versao;
    TdfTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;

protected:
    // Reads the fields above from the reader's current group, the reply's root;
    // a value that cannot be converted raises.
    void LerCabecalho();
};

} // namespace nvx::nfe
