#pragma once
#include <QString>
#include <array>

// The payment-terms code CONDPG of a party, encoded from the payment panel and
// decoded back into it, with no reads and no messages shown.
namespace nvx::parties {

// Where the first due date is counted from: the date, the end of the week, of the
// fortnight or of the month.
enum class BaseVencimento { DiasCorridos, ForaSemana, ForaQuinzena, ForaMes };

// The payment panel: cash ("A Vista") or up to four day counts on a basis.
struct CondicaoPagamento {
    bool aVista = true;
    BaseVencimento base = BaseVencimento::DiasCorridos;
    std::array<int, 4> dias{0, 0, 0, 0};
};

// A code or a panel, with the Portuguese message of why it could not be had; the
// message is empty when it could.
struct CodigoCONDPG {
    QString codigo;
    QString erro;
};
struct PainelCONDPG {
    CondicaoPagamento condicao;
    QString erro;
};

// "0" for cash; otherwise the instalment count, the basis letter and the day counts
// of three digits, the boxes 2 to 4 left at 0 being skipped. A day count outside
// 0 to 999 has no code: the message names `parte` (for example "cliente 004567 - LIVRARIA CENTRAL").
CodigoCONDPG CodificaCONDPG(const CondicaoPagamento& condicao, const QString& parte);

// The panel of a code: "0" or empty is cash. A code whose counts are not numbers
// gives a message naming `parte` and the cash panel.
PainelCONDPG DecodificaCONDPG(const QString& condpg, const QString& parte);

} // namespace nvx::parties
