/*
 * Translates between state abbreviations and numeric codes by position: one list is searched, and
 * the index found picks the entry of the other. The private searches return -1 for a miss, which
 * the public functions turn into an empty text, 0 or false. The values 90, 91 and EX are not in
 * the lists, so the functions that accept them test for them separately.
 */
#include "fiscal/nfe_model/ufs.h"

#include <iterator>

namespace nvx::nfe {

namespace {

// Two parallel lists of 27 entries, in the order of the fiscal standard's table.
constexpr const char* Siglas[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                  "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                  "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
// Must keep the order of Siglas: 35 stands at index 24, where Siglas has SP.
constexpr int Codigos[] = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15,
                           25, 41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17};
// Catches an entry added to or dropped from one list, but not two entries swapped.
static_assert(std::size(Siglas) == 27 && std::size(Codigos) == 27);

int posicaoCodigo(int codigo)
{
    for (int i = 0; i < 27; ++i)
        if (Codigos[i] == codigo)
            return i;
    return -1;
}

int posicaoSigla(const QString& sigla)
{
    for (int i = 0; i < 27; ++i)
        if (sigla == QLatin1StringView(Siglas[i]))
            return i;
    return -1;
}

} // namespace

QString CodigoUFParaSigla(int codigo)
{
    const int i = posicaoCodigo(codigo);
    return i < 0 ? QString() : QString::fromLatin1(Siglas[i]);
}

QString ObterSiglaUF(int codigo)
{
    // This works one way only: DF translates back to 53.
    if (codigo == 90 || codigo == 91)
        return QStringLiteral("DF");
    return CodigoUFParaSigla(codigo);
}

int ObterCodigoUF(const QString& sigla)
{
    const int i = posicaoSigla(sigla);
    return i < 0 ? 0 : Codigos[i];
}

bool SiglaUFValida(const QString& sigla)
{
    return sigla == u"EX" || posicaoSigla(sigla) >= 0;
}

bool CodigoUFValido(int codigo)
{
    return codigo == 90 || codigo == 91 || posicaoCodigo(codigo) >= 0;
}

} // namespace nvx::nfe
