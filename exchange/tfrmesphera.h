#pragma once
#include "exchange/exportacaodiaria.h"

namespace nvx::exchange {

// The daily file screen "Arquivos de Integração Esphera".
class TFrmEsphera : public ExportacaoDiariaForm {
public:
    TFrmEsphera() : ExportacaoDiariaForm(QStringLiteral("Arquivos de Integração Esphera"), QStringLiteral("DTESPHERA")) {}

    void ConfigArqEsphera(const QDate& fim) { Config(fim); }
    bool CriaArqEsphera(const QDate& fim, const QDate& inicio) { return Cria(fim, inicio); }
    void GravarDtEsphera(const QDate& data) { GravarDt(data); }
};

} // namespace nvx::exchange
