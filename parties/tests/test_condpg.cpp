/*
 * Takes payment terms through both directions of their text code: CodificaCONDPG turns a
 * CondicaoPagamento into a code, DecodificaCONDPG reads that same code back, and the result is
 * compared with the expected panel. Cash is "0"; otherwise the code is a count digit, a basis
 * letter and three digits per term, so 30/60/90 running days give 3D030060090. Refusals on either
 * side come back as text in erro that includes the party description passed as second argument.
 */
#include "parties/condpg.h"

#include <gtest/gtest.h>

using namespace nvx::parties;

namespace {

const QString parte = QStringLiteral("cliente 004567 - LIVRARIA CENTRAL");

// Boxes not given stay 0, and aVista is false, so even a single term of 0 is an instalment (1D000)
// and not cash.
CondicaoPagamento parcelado(BaseVencimento base, int d1, int d2 = 0, int d3 = 0, int d4 = 0)
{
    return {false, base, {d1, d2, d3, d4}};
}

// Each panel with its code and the panel the code shows afterwards.
TEST(CONDPG, EncodesThePanelAndShowsItBack)
{
    using B = BaseVencimento;
    // Zeros after the first box are dropped and the rest close up: 30, 0, 90 is coded with a count
    // of 2 and comes back as 30, 90. A zero in the first box is kept, as in 2M000030. With aVista
    // set, basis and days are lost and the default panel comes back.
    const struct {
        CondicaoPagamento painel;
        const char* codigo;
        CondicaoPagamento mostrado;
    } casos[] = {
        {{}, "0", {}},
        {{true, B::ForaMes, {30, 60, 0, 0}}, "0", {}},
        {parcelado(B::DiasCorridos, 30, 60, 90), "3D030060090", parcelado(B::DiasCorridos, 30, 60, 90)},
        {parcelado(B::ForaMes, 0, 30), "2M000030", parcelado(B::ForaMes, 0, 30)},
        {parcelado(B::DiasCorridos, 30, 0, 90), "2D030090", parcelado(B::DiasCorridos, 30, 90)},
        {parcelado(B::ForaSemana, 7), "1S007", parcelado(B::ForaSemana, 7)},
        {parcelado(B::ForaQuinzena, 15, 45, 75, 105), "4Q015045075105", parcelado(B::ForaQuinzena, 15, 45, 75, 105)},
        {parcelado(B::DiasCorridos, 0), "1D000", parcelado(B::DiasCorridos, 0)},
        {parcelado(B::DiasCorridos, 999, 0, 0, 28), "2D999028", parcelado(B::DiasCorridos, 999, 28)},
    };
    for (const auto& c : casos) {
        const CodigoCONDPG codigo = CodificaCONDPG(c.painel, parte);
        EXPECT_TRUE(codigo.erro.isEmpty()) << c.codigo;
        EXPECT_EQ(codigo.codigo, QString::fromLatin1(c.codigo));
        const PainelCONDPG painel = DecodificaCONDPG(codigo.codigo, parte);
        EXPECT_TRUE(painel.erro.isEmpty()) << c.codigo;
        EXPECT_EQ(painel.condicao.aVista, c.mostrado.aVista) << c.codigo;
        EXPECT_EQ(painel.condicao.base, c.mostrado.base) << c.codigo;
        EXPECT_EQ(painel.condicao.dias, c.mostrado.dias) << c.codigo;
    }
}

TEST(CONDPG, DecodesCashAnyOtherBasisLetterAndOnlyTheCountedBoxes)
{
    EXPECT_TRUE(DecodificaCONDPG("", parte).condicao.aVista);
    EXPECT_TRUE(DecodificaCONDPG(" 0 ", parte).condicao.aVista);
    EXPECT_EQ(DecodificaCONDPG("1X030", parte).condicao.base, BaseVencimento::ForaMes);
    // The count digit decides how much is read: with 2, the third group 090 is ignored and its box
    // stays 0.
    const PainelCONDPG p = DecodificaCONDPG("2D030060090", parte);
    EXPECT_TRUE(p.erro.isEmpty());
    EXPECT_EQ(p.condicao.dias, (std::array<int, 4>{30, 60, 0, 0}));
}

// A code whose counts are not numbers is refused with a message naming the party,
// and the panel shows cash rather than a half-read code.
TEST(CONDPG, ACodeThatIsNotNumbersIsRefusedNamingTheParty)
{
    // In turn: a letter inside a group, fewer groups than the count, a blank inside the digits, a
    // letter as count, a count above the four boxes, and a plus sign, which QString::toInt alone
    // would accept.
    for (const char* codigo : {"3D030A60090", "2D030", "2D030 60", "XD030", "5D030060090120150", "2D+30060"}) {
        const PainelCONDPG p = DecodificaCONDPG(QString::fromLatin1(codigo), parte);
        EXPECT_EQ(p.erro,
                  QStringLiteral("A condição de pagamento \"%1\" (cliente 004567 - LIVRARIA CENTRAL) não pode "
                                 "ser lida: o número de parcelas e os prazos em dias devem ser números.")
                      .arg(QString::fromLatin1(codigo)))
            << codigo;
        EXPECT_TRUE(p.condicao.aVista) << codigo;
        EXPECT_EQ(p.condicao.dias, (std::array<int, 4>{0, 0, 0, 0})) << codigo;
    }
}

TEST(CONDPG, ADayCountThatDoesNotFitThreeDigitsHasNoCode)
{
    // The values just outside both ends of 0 to 999; one bad term is enough to leave the whole
    // code empty.
    for (int dias : {1000, -1}) {
        const CodigoCONDPG c = CodificaCONDPG(parcelado(BaseVencimento::DiasCorridos, 30, dias), parte);
        EXPECT_TRUE(c.codigo.isEmpty()) << dias;
        EXPECT_EQ(c.erro, QStringLiteral("Os prazos da condição de pagamento (cliente 004567 - LIVRARIA CENTRAL) "
                                         "devem ficar entre 0 e 999 dias."));
    }
}

} // namespace
