#pragma once
// What every remittance writer takes besides the titles: the settings row in
// use, the company, the server date and the number the file carries.
#include "receivables/configboleto.h"

#include <QDate>
#include <QString>

namespace nvx::receivables {

struct DadosRemessa {
    ConfigBoleto config;
    QString cgcEmpresa;   // the company's CGC as stored
    QString razaoEmpresa; // the company's RAZSOCIAL
    QDate hoje;           // the server date
    int numeroArquivo = 0; // ULTARQ + 1, taken with the counter in the file's step
};

} // namespace nvx::receivables
