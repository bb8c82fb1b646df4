#pragma once
#include "exchange/exportacaodiaria.h"

namespace nvx::exchange {

// The daily file screen "Arquivos de Integração BookInfo".
class TFrmYandeh : public ExportacaoDiariaForm {
public:
    TFrmYandeh() : ExportacaoDiariaForm(QStringLiteral("Arquivos de Integração BookInfo"), QStringLiteral("DTSPREMIUM")) {}

    void ConfigArqYandeh(const QDate& fim) { Config(fim); }
    bool CriaArqYandeh(const QDate& fim, const QDate& inicio) { return Cria(fim, inicio); }
    bool UpArqYandeh() { return Envia(); }
    void GravarDtYandeh(const QDate& data) { GravarDt(data); }
};

} // namespace nvx::exchange
