#pragma once
// The file settings of the NF-e component: folders of documents, voidings and events.
#include "fiscal/nfe_model/dfconversaoeventos.h"
#include "fiscal/nfe_services/tarquivosconf.h"

namespace nvx::nfe {

class TArquivosConfNFe : public TArquivosConf {
public:
    using TArquivosConf::TArquivosConf;

    // The folder of document files; `Modelo` 55 or 65, 0 for the component's model.
    QString GetPathNFe(const QDateTime& Data = QDateTime(), const QString& CNPJ = QString(),
                       const QString& IE = QString(), int Modelo = 0);
    QString GetPathInu(const QString& CNPJ = QString(), const QString& IE = QString());
    QString GetPathEvento(TdfTpEvento tipoEvento, const QString& CNPJ = QString(), const QString& IE = QString(),
                          const QDateTime& Data = QDateTime());

    bool EmissaoPathNFe = false;
    bool SalvarEvento = false;
    bool SalvarApenasNFeProcessadas = false;
    bool NormatizarMunicipios = false;
    QString PathArquivoMunicipios;
    QString PathNFe;
    QString PathInu;
    QString PathEvento;
};

} // namespace nvx::nfe
