#pragma once
#include <QString>

#include <cstddef>
#include <iterator>

// The conversion engine of the fiscal codes: an ordered list of pairs (code
// text, enumeration value), read in both directions. The whole list is always
// walked, so the last matching pair wins; a text that matches nothing gives
// the value of the first pair with `ok` false.
namespace nvx::nfe {

template <class E>
struct ParCodigo {
    const char* codigo; // UTF-8
    E valor;
};

template <class E, std::size_t N>
E TextoParaEnumerado(bool& ok, const QString& texto, const ParCodigo<E> (&lista)[N])
{
    const ParCodigo<E>* achado = nullptr;
    for (const auto& par : lista)
        if (texto.compare(QString::fromUtf8(par.codigo), Qt::CaseInsensitive) == 0)
            achado = &par;
    ok = achado != nullptr;
    return ok ? achado->valor : lista[0].valor;
}

template <class E, std::size_t N>
QString EnumeradoParaTexto(E valor, const ParCodigo<E> (&lista)[N])
{
    const char* codigo = "";
    for (const auto& par : lista)
        if (par.valor == valor)
            codigo = par.codigo;
    return QString::fromUtf8(codigo);
}

// The entry at the value's position; no search and no range check.
template <class E, std::size_t N>
QString EnumeradoParaTextoPorPosicao(E valor, const char* const (&tabela)[N])
{
    return QString::fromUtf8(tabela[static_cast<std::size_t>(valor)]);
}

} // namespace nvx::nfe

// One pair of conversion routines over a code list: value to code text, and
// `ok` and code text to value.
#define NVX_CONVERSAO(Tipo, Lista, ParaTexto, TextoPara)                                   \
    inline QString ParaTexto(Tipo valor) { return EnumeradoParaTexto(valor, Lista); }      \
    inline Tipo TextoPara(bool& ok, const QString& texto) { return TextoParaEnumerado(ok, texto, Lista); }

// Only the value-to-text routine of a list.
#define NVX_PARA_TEXTO(Tipo, Lista, ParaTexto)                                              \
    inline QString ParaTexto(Tipo valor) { return EnumeradoParaTexto(valor, Lista); }
