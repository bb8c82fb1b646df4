/*
 * Turns the tax code texts of an item into the document model's enumerations. Each public function
 * hands one table and one fall-back value to the template Acha, which walks the table from the
 * start and answers the first match. An unknown text is not reported: it becomes the fall-back, so
 * a caller who must notice a bad code has to test the text itself or, for ICMS and CSOSN, look for
 * the empty value.
 */
#include "invoicing/nfe_service/codigosimpostos.h"

namespace nvx::invoicing {

using namespace nvx::nfe;

namespace {

// E is deduced from both the table and the fall-back, so a table cannot be paired with another
// tax's value.
template <class E>
struct Codigo {
    const char* texto;
    E valor;
};

// The value of the text in the table (compared exactly), or the fall-back.
template <class E, std::size_t N>
E Acha(const QString& texto, const Codigo<E> (&tabela)[N], E senao)
{
    // Texts must match to the character: "0" or " 00" does not find "00", so trimming and padding
    // are up to the caller.
    for (const auto& c : tabela)
        if (texto == QLatin1StringView(c.texto))
            return c.valor;
    return senao;
}

constexpr Codigo<TdfCSTIcms> TabelaCSTICMS[] = {
    {"00", cst00}, {"10", cst10}, {"20", cst20}, {"30", cst30}, {"40", cst40}, {"41", cst41},
    {"50", cst50}, {"51", cst51}, {"60", cst60}, {"70", cst70}, {"90", cst90},
};

constexpr Codigo<TdfCSOSNIcms> TabelaCSOSN[] = {
    {"101", csosn101}, {"102", csosn102}, {"103", csosn103}, {"201", csosn201}, {"202", csosn202},
    {"203", csosn203}, {"300", csosn300}, {"400", csosn400}, {"500", csosn500}, {"900", csosn900},
};

constexpr Codigo<TdfCstIpi> TabelaCSTIPI[] = {
    {"00", ipi00}, {"01", ipi01}, {"02", ipi02}, {"03", ipi03}, {"04", ipi04}, {"05", ipi05}, {"49", ipi49},
    {"50", ipi50}, {"51", ipi51}, {"52", ipi52}, {"53", ipi53}, {"54", ipi54}, {"55", ipi55}, {"99", ipi99},
};

constexpr Codigo<TdfCstPis> TabelaCSTPIS[] = {
    {"01", pis01}, {"02", pis02}, {"03", pis03}, {"04", pis04}, {"05", pis05}, {"06", pis06}, {"07", pis07},
    {"08", pis08}, {"09", pis09}, {"49", pis49}, {"50", pis50}, {"51", pis51}, {"52", pis52}, {"53", pis53},
    {"54", pis54}, {"55", pis55}, {"56", pis56}, {"60", pis60}, {"61", pis61}, {"62", pis62}, {"63", pis63},
    {"64", pis64}, {"65", pis65}, {"66", pis66}, {"67", pis67}, {"70", pis70}, {"71", pis71}, {"72", pis72},
    {"73", pis73}, {"74", pis74}, {"75", pis75}, {"98", pis98}, {"99", pis99},
};

constexpr Codigo<TdfCstCofins> TabelaCSTCOFINS[] = {
    {"01", cof01}, {"02", cof02}, {"03", cof03}, {"04", cof04}, {"05", cof05}, {"06", cof06}, {"07", cof07},
    {"08", cof08}, {"09", cof09}, {"49", cof49}, {"50", cof50}, {"51", cof51}, {"52", cof52}, {"53", cof53},
    {"54", cof54}, {"55", cof55}, {"56", cof56}, {"60", cof60}, {"61", cof61}, {"62", cof62}, {"63", cof63},
    {"64", cof64}, {"65", cof65}, {"66", cof66}, {"67", cof67}, {"70", cof70}, {"71", cof71}, {"72", cof72},
    {"73", cof73}, {"74", cof74}, {"75", cof75}, {"98", cof98}, {"99", cof99},
};

// "0" is not listed; it reaches oeNacional through the fall-back in AchaOrig.
constexpr Codigo<TdfOrigemMercadoria> TabelaOrigem[] = {
    {"1", oeEstrangeiraImportacaoDireta}, {"2", oeEstrangeiraAdquiridaBrasil},
};

} // namespace

TdfCSTIcms AchaCSTICMS(const QString& texto) { return Acha(texto, TabelaCSTICMS, cstVazio); }
TdfCSOSNIcms AchaCSOSN(const QString& texto) { return Acha(texto, TabelaCSOSN, csosnVazio); }
// An unknown text and a true "00" both give ipi00, and the result cannot tell them apart; the same
// holds for "01" in PIS and COFINS below.
TdfCstIpi AchaCSTIPI(const QString& texto) { return Acha(texto, TabelaCSTIPI, ipi00); }
TdfCstPis AchaCSTPIS(const QString& texto) { return Acha(texto, TabelaCSTPIS, pis01); }
TdfCstCofins AchaCSTCOFINS(const QString& texto) { return Acha(texto, TabelaCSTCOFINS, cof01); }
TdfOrigemMercadoria AchaOrig(const QString& texto) { return Acha(texto, TabelaOrigem, oeNacional); }

} // namespace nvx::invoicing
