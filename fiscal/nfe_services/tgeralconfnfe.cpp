/*
 * Normalises the NF-e model and security code settings as they are stored.
 */
#include "fiscal/nfe_services/tgeralconfnfe.h"

namespace nvx::nfe {

void TGeralConfNFe::SetModeloDF(TdfModeloDF valor)
{
    modelo_ = valor;
    modeloCodigo_ = ModeloDFParaTexto(valor).toInt();
}

void TGeralConfNFe::SetIdCSC(const QString& valor)
{
    if (valor == idCSC_)
        return;
    const QString texto = valor.trimmed();
    bool ok = false;
    // Going through a number drops leading zeros first: " 12 " and "0000012" both give "000012",
    // while "1234567" gives "123456".
    const qulonglong numero = texto.toULongLong(&ok);
    idCSC_ = ok ? QString::number(numero).rightJustified(6, u'0').left(6) : QStringLiteral("000000");
}

void TGeralConfNFe::SetCSC(const QString& valor)
{
    if (valor != csc_)
        csc_ = valor.trimmed();
}

} // namespace nvx::nfe
