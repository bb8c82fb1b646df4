/*
 * Holds the settings whose change affects something else: the state moves together with its
 * numeric code, a new time-out is passed to the linked facade, and loading replaces the endpoint
 * table.
 */
#include "fiscal/nfe_services/twebservicesconf.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/tabelaservicos.h"
#include "fiscal/nfe_services/tdfessl.h"

namespace nvx::nfe {

void TWebServicesConf::SetUF(const QString& valor)
{
    // The code is looked up before either member changes, so the two cannot disagree after a
    // raise.
    const int codigo = ObterCodigoUF(valor);
    if (codigo == 0)
        throw ENvDFeException(QString::fromUtf8("UF inválida: ") + valor);
    uf_ = valor;
    ufCodigo_ = codigo;
}

void TWebServicesConf::SetTimeOut(int valor)
{
    if (valor == timeOut_)
        return;
    timeOut_ = valor;
    if (ssl_)
        ssl_->TimeOut = valor;
}

QString TWebServicesConf::LerParams(const QString& arquivoIni)
{
    QString aviso;
    Params = TabelaServicos::Carregar(arquivoIni, ResourceName, &aviso);
    return aviso;
}

} // namespace nvx::nfe
