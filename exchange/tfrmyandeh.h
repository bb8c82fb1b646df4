#pragma once
#include "exchange/daily_files/arquivosbookinfo.h"
#include "exchange/exportacaodiaria.h"

#include <memory>

namespace nvx::exchange {

// "Arquivos de Integração BookInfo": the period's package of the BookInfo service
// written, packed and sent, from the menu or at start-up.
class TFrmYandeh : public ExportacaoDiariaForm {
public:
    TFrmYandeh();

    void ConfigArqYandeh(const QDate& data);
    bool CriaArqYandeh(const QDate& vDtFim, const QDate& vDtInicio);
    bool UpArqYandeh();
    void GravarDtYandeh(const QDate& data) { GravarDt(data); }

    void Config(const QDate& fim) override { ConfigArqYandeh(fim); }
    bool Cria(const QDate& fim, const QDate& inicio) override { return CriaArqYandeh(fim, inicio); }
    bool Compactar() override;
    bool Envia() override { return UpArqYandeh(); }

    ArquivosBookInfo& arquivos() { return *arquivos_; }

protected:
    void BtnOKClick() override;

private:
    std::unique_ptr<ArquivosBookInfo> arquivos_;
};

} // namespace nvx::exchange
