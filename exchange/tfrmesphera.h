#pragma once
#include "exchange/daily_files/arquivoesphera.h"
#include "exchange/exportacaodiaria.h"

#include <memory>

namespace nvx::exchange {

// "Arquivos de Integração Esphera": the period's sales file of the Esphera service,
// written from the menu or at start-up.
class TFrmEsphera : public ExportacaoDiariaForm {
public:
    TFrmEsphera();

    void ConfigArqEsphera(const QDate& data);
    bool CriaArqEsphera(const QDate& vDtFim, const QDate& vDtInicio);
    void GravarDtEsphera(const QDate& data) { GravarDt(data); }

    void Config(const QDate& fim) override { ConfigArqEsphera(fim); }
    bool Cria(const QDate& fim, const QDate& inicio) override { return CriaArqEsphera(fim, inicio); }

    ArquivoEsphera& arquivo() { return *arquivo_; }

protected:
    void BtnOKClick() override;

private:
    std::unique_ptr<ArquivoEsphera> arquivo_;
};

} // namespace nvx::exchange
