#pragma once
#include <QChar>
#include <QString>

namespace nvx::nfe {

// The options of the XML writer core, with the values a new core has.
struct TGeradorOpcoes {
    QChar DecimalChar = u'.';
    // Fields are formatted, checked and alerted, but no field text is written.
    bool SomenteValidar = false;
    bool IdentarXML = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    int TamanhoIdentacao = 3;
    bool SuprimirDecimais = false;
    bool TagVaziaNoFormatoResumido = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QString QuebraLinha;
    // The current indentation level.
    int NivelIdentacao = 0;
};

} // namespace nvx::nfe
