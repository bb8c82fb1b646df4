/*
 * Turns payment terms into a compact text code and back. The code is one digit for the number of
 * instalments, a basis letter and three digits per day count: 30 and 60 days on DiasCorridos give
 * "2D030060". Both directions report a refusal in the result's erro, so callers must look at it
 * before using the other member.
 */
#include "parties/condpg.h"

namespace nvx::parties {

namespace {

QChar letra(BaseVencimento base)
{
    switch (base) {
    case BaseVencimento::DiasCorridos: return QLatin1Char('D');
    case BaseVencimento::ForaSemana: return QLatin1Char('S');
    case BaseVencimento::ForaQuinzena: return QLatin1Char('Q');
    case BaseVencimento::ForaMes: break;
    }
    return QLatin1Char('M');
}

// Any other character, lower case included, is read as ForaMes.
BaseVencimento base(QChar letra)
{
    if (letra == QLatin1Char('D'))
        return BaseVencimento::DiasCorridos;
    if (letra == QLatin1Char('S'))
        return BaseVencimento::ForaSemana;
    if (letra == QLatin1Char('Q'))
        return BaseVencimento::ForaQuinzena;
    return BaseVencimento::ForaMes;
}

QString tresDigitos(int dias)
{
    return QStringLiteral("%1").arg(dias, 3, 10, QLatin1Char('0'));
}

// The number a text of digits only stands for; -1 for any other text.
int numero(const QString& texto)
{
    if (texto.isEmpty())
        return -1;
    // Checked digit by digit because toInt alone would also accept a sign or surrounding blanks,
    // such as "+30".
    for (QChar ch : texto)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return -1;
    return texto.toInt();
}

} // namespace

CodigoCONDPG CodificaCONDPG(const CondicaoPagamento& condicao, const QString& parte)
{
    if (condicao.aVista)
        return {QStringLiteral("0"), {}};
    // Keeps each group at exactly three characters; 1000 would shift the groups after it.
    for (int d : condicao.dias)
        if (d < 0 || d > 999)
            return {{}, QStringLiteral("Os prazos da condição de pagamento (%1) devem ficar entre 0 e 999 dias.")
                            .arg(parte)};
    // The first box counts even at 0, while later zeros close up: 30, 0, 90, 0 gives two
    // instalments, "030090", and decodes as 30, 90, 0, 0.
    QString dias = tresDigitos(condicao.dias[0]);
    int parcelas = 1;
    for (int i = 1; i < 4; ++i)
        if (condicao.dias[i] > 0) {
            dias += tresDigitos(condicao.dias[i]);
            ++parcelas;
        }
    return {QString::number(parcelas) + letra(condicao.base) + dias, {}};
}

PainelCONDPG DecodificaCONDPG(const QString& condpg, const QString& parte)
{
    const QString c = condpg.trimmed();
    if (c.isEmpty() || c == QLatin1String("0"))
        return {};
    const auto recusa = [&] {
        return PainelCONDPG{{},
                            QStringLiteral("A condição de pagamento \"%1\" (%2) não pode ser lida: o número de "
                                           "parcelas e os prazos em dias devem ser números.")
                                .arg(c, parte)};
    };
    const int parcelas = numero(c.left(1));
    if (parcelas < 1 || parcelas > 4)
        return recusa();
    PainelCONDPG painel;
    painel.condicao.aVista = false;
    // A one-character code has no position 1 to read.
    painel.condicao.base = base(c.size() > 1 ? c.at(1) : QChar());
    for (int i = 0; i < parcelas; ++i) {
        // Group i starts at 2 + 3i, so the second starts at position 5. Near the end mid returns a
        // shorter text, which refuses a truncated code.
        const QString grupo = c.mid(2 + 3 * i, 3);
        const int dias = grupo.size() == 3 ? numero(grupo) : -1;
        if (dias < 0)
            return recusa();
        painel.condicao.dias[size_t(i)] = dias;
    }
    return painel;
}

} // namespace nvx::parties
