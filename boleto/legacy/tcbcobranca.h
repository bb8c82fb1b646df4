#pragma once
// The remittance component: a list of titles written as the CNAB file of their bank.
#include "boleto/legacy/tcbtipos.h"
#include "boleto/legacy/tcbtitulolist.h"

#include <QDateTime>
#include <QString>

namespace nvx::cobranca {

class TcbCobranca {
public:
    QString NomeArquivo; // full path of the file to write
    int NumeroArquivo = 0;
    QDateTime DataArquivo;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TcbTituloList Titulos;

    // Writes the file through the writer of the first title's bank. Every record
    // is checked before anything is written; the file appears complete or not at
    // all (an existing one stays untouched). Throws EcbCobranca on a failure, and
    // std::invalid_argument for a nosso número or wallet that should be digits.
    bool GerarRemessa();
};

} // namespace nvx::cobranca
