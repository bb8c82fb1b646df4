#include "fiscal/nfe_model/dfconversaoimpostos.h"

#include <iterator>

namespace nvx::nfe {

namespace {

// The group suffix and the identifier suffix of each CSOSN, in member order:
// 102, 103, 300 and 400 share one group, 202 and 203 another.
struct SufixosCSOSN {
    const char* grupo;
    const char* id;
};
constexpr SufixosCSOSN Sufixos[] = {
    {"", ""},           {"101", "10c"}, {"102", "10d"}, {"102", "10d"}, {"201", "10e"}, {"202", "10f"},
    {"202", "10f"},     {"102", "10d"}, {"102", "10d"}, {"500", "10g"}, {"900", "10h"},
};
static_assert(std::size(Sufixos) == csosn900 + 1);

const SufixosCSOSN& sufixos(TdfCSOSNIcms valor)
{
    const auto i = std::size_t(valor);
    return i < std::size(Sufixos) ? Sufixos[i] : Sufixos[0];
}

} // namespace

QString CSOSNParaSufixoGrupo(TdfCSOSNIcms valor)
{
    return QString::fromLatin1(sufixos(valor).grupo);
}

QString CSOSNParaSufixoId(TdfCSOSNIcms valor)
{
    return QString::fromLatin1(sufixos(valor).id);
}

} // namespace nvx::nfe
