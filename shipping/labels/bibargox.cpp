/*
 * Draws shipping labels and three-across product labels through the driver calls of one shared
 * WinPpla. Each label or row is a sequence of abre, then texts and barcodes, then imprime, which
 * prints and closes. ImprimeEtiquetaArgox runs the sequence in one call. For product labels it is
 * spread over calls of ImprimeCodBarrasArgox for columns 1, 2 and 3 in that order, with
 * FinalizaCodBarrasArgox ending a row that stops before column 3.
 */
#include "shipping/labels/bibargox.h"

namespace nvx::labels::BibArgox {

namespace {

// Returned by reference so that Driver and setDriver work on the same owner; it is empty until one
// of them fills it.
std::unique_ptr<WinPpla>& driver()
{
    static std::unique_ptr<WinPpla> d;
    return d;
}

void texto(int x, int y, int tamanho, const QString& identificador, const QString& t)
{
    Driver().Prn_Text_TrueType(x, y, tamanho, QStringLiteral("Arial"), 1, 400, 0, 0, 0, identificador, t, 1);
}

void barras(int x, int y, int altura, const QString& dados)
{
    Driver().Prn_Barcode(x, y, 1, 'A', 0, 0, altura, 'b', 1, dados);
}

void imprime()
{
    Driver().Print_Out(1, 1, 1, 1);
    Driver().ClosePrn();
}

void abre()
{
    Driver().CreatePrn(1, QStringLiteral("ppla.txt"));
    Driver().Set_Darkness(12);
}

} // namespace

// Built at the first call, and again after setDriver was given null. A reference kept from here is
// no longer valid once setDriver replaces the object.
WinPpla& Driver()
{
    if (!driver())
        driver() = std::make_unique<WinPpla>();
    return *driver();
}

void setDriver(std::unique_ptr<WinPpla> d)
{
    driver() = std::move(d);
}

void ImprimeEtiquetaArgox(const QString& vNome, const QString& vEnd, const QString& vBairro,
                          const QString& vCEPCIDUF, const QString& vCEP, const QString& vNomeEmpr,
                          const QString& vEndEmpr, const QString& vCepEmpr, const QString& vNF,
                          const QString& vTransp, const QString& vPeso)
{
    abre();
    Driver().Get_Graphic(20, 220, 1, 'B', QStringLiteral("logo_etiq.bmp"));
    texto(70, 250, 25, QStringLiteral("A0"), vNomeEmpr);
    texto(70, 235, 25, QStringLiteral("A1"), vEndEmpr);
    texto(70, 220, 25, QStringLiteral("A2"), vCepEmpr);
    texto(20, 190, 30, QStringLiteral("AA"), QString::fromUtf8("Destinatário:"));
    texto(20, 170, 25, QStringLiteral("AB"), vNome);
    texto(20, 150, 25, QStringLiteral("AC"), vEnd);
    texto(20, 130, 25, QStringLiteral("AD"), vBairro);
    texto(20, 110, 25, QStringLiteral("AE"), vCEPCIDUF);
    texto(20, 25, 25, QStringLiteral("AF"), QStringLiteral("Transp: ") + vTransp);
    texto(240, 25, 25, QStringLiteral("AG"), QStringLiteral("NF: ") + vNF + QStringLiteral("  Peso: ") + vPeso);
    // A blank postal code or invoice number gets no barcode, though its text is still written
    // above.
    if (!vCEP.trimmed().isEmpty())
        barras(20, 45, 40, vCEP);
    // Invoice numbers beginning "16" go to the barcode with a leading zero.
    if (!vNF.trimmed().isEmpty())
        barras(240, 45, 40, vNF.startsWith(QLatin1String("16")) ? QLatin1Char('0') + vNF : vNF);
    imprime();
}

void ImprimeCodBarrasArgox(int Col, int Passo, const QString& Tit, const QString& Codigo)
{
    // With a pitch of 142 the three columns start at 5, 147 and 289.
    const int x = (Col - 1) * Passo + 5;
    if (Col == 1)
        abre();
    // Each column has its own pair of identifiers, so the six possible texts of a row do not share
    // one.
    const QString id1 = Col == 1 ? QStringLiteral("AB") : Col == 2 ? QStringLiteral("AD") : QStringLiteral("AF");
    const QString id2 = Col == 1 ? QStringLiteral("AC") : Col == 2 ? QStringLiteral("AE") : QStringLiteral("AG");
    if (Tit.size() <= 25) {
        texto(x, 65, 20, id1, Tit);
    } else {
        // Cut after the last blank among the first 25 characters, at the 25th when there is none.
        const qsizetype branco = Tit.left(25).lastIndexOf(QLatin1Char(' '));
        const qsizetype corte = branco < 0 ? 25 : branco + 1;
        texto(x, 67, 20, id1, Tit.left(corte));
        // Takes at most 20 more characters; the rest of a longer title is dropped. With the last
        // blank at index 20, the first line takes characters 0 to 20 and this one starts at 21.
        texto(x, 55, 20, id2, Tit.mid(corte, 20).trimmed());
    }
    barras(x, 15, 30, Codigo);
    if (Col != 1 && Col != 2)
        imprime();
}

// For use after column 1 or 2 only: column 3 has already printed and closed its row.
void FinalizaCodBarrasArgox()
{
    imprime();
}

} // namespace nvx::labels::BibArgox
