/*
 * Computes the postal code's check digit and joins sender, recipient, label and service data into
 * one positional DataMatrix text.
 */
#include "shipping/correios/etiquetacorreios.h"

#include "platform/base/digitos.h"

namespace nvx::correios {

namespace {

QString zerosEsquerda(const QString& s, int largura)
{
    return s.rightJustified(largura, QLatin1Char('0'));
}

} // namespace

int DVCep(const QString& cep)
{
    int soma = 0;
    for (const QChar c : SoDigitos(cep))
        soma += c.digitValue();
    // For 12345-678 the digits add up to 36, so the result is 10 - 6 = 4; a sum of 40 gives 0, not
    // 10.
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

QString textoDataMatrix(const EtiquetaCorreios& e, const Remetente& rem, const QString& cartao)
{
    const Destinatario& d = e.destinatario;
    const QString numero = zerosEsquerda(SoDigitos(d.num), 5);
    // Readers find fields by position, so the order and padding matter; a value longer than its
    // width shifts whatever follows.
    return zerosEsquerda(SoDigitos(rem.cep), 8) + zerosEsquerda(SoDigitos(rem.num), 5)
        + zerosEsquerda(SoDigitos(d.cep), 8) + numero + QString::number(DVCep(d.cep)) + e.cod
        + QStringLiteral("51") + e.etiqueta.leftJustified(13) + QStringLiteral("250000000000")
        + zerosEsquerda(cartao, 10) + e.codigoServico.leftJustified(5, QLatin1Char('0')) + QStringLiteral("00")
        + numero + d.complemento.left(20).leftJustified(20) + QStringLiteral("00000")
        + zerosEsquerda(SoDigitos(d.telefone), 12) + QStringLiteral("-00.000000-00.000000|");
}

} // namespace nvx::correios
