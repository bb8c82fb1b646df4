#include "fiscal_export/sped/itensporchave.h"
#include "fiscal_export/sped/linhasbanco.h"
#include "fiscal_export/sped/spedfiscal.h"

#include <algorithm>

namespace nvx::fiscal_export::sped {

namespace {

const std::vector<QVariantMap>& semItens()
{
    static const std::vector<QVariantMap> vazio;
    return vazio;
}

} // namespace

QString TabelaDoTipo(const QString& tipoCF)
{
    if (tipoCF == QLatin1String("CL"))
        return QStringLiteral("MOVCLI");
    if (tipoCF == QLatin1String("FF"))
        return QStringLiteral("MOVFOR");
    return QStringLiteral("MOVFIL");
}

size_t qHash(const ChaveItens& k, size_t seed)
{
    return qHashMulti(seed, k.nf, k.serie, k.tpnf, k.cliforn, k.es);
}

std::optional<ChaveItens> ChaveDoDocumento(const QVariant& nf, const QString& serie, const QString& tpnf,
                                           const QString& cliforn, const QString& es)
{
    if (nf.isNull() || serie.isNull() || tpnf.isNull() || cliforn.isNull() || es.isNull())
        return std::nullopt;
    return ChaveItens{nf.toLongLong(), ChaveTexto(serie), ChaveTexto(tpnf), ChaveTexto(cliforn), ChaveTexto(es)};
}

ItensPorChave::ItensPorChave(db::Connection& c, const QString& sql, const QVariantList& valores)
{
    for (QVariantMap& linha : LinhasBanco(c, sql, valores)) {
        const QVariant nf = linha.value(QStringLiteral("K_NF"));
        const QVariant serie = linha.value(QStringLiteral("K_SERIE"));
        const QVariant tpnf = linha.value(QStringLiteral("K_TPNF"));
        const QVariant cliforn = linha.value(QStringLiteral("K_CLIFORN"));
        const QVariant es = linha.value(QStringLiteral("K_ES"));
        if (nf.isNull() || serie.isNull() || tpnf.isNull() || cliforn.isNull() || es.isNull())
            continue;
        // The series is compared trimmed, the other texts as stored.
        ChaveItens k{nf.toLongLong(), ChaveTexto(serie.toString().trimmed()), ChaveTexto(tpnf.toString()),
                     ChaveTexto(cliforn.toString()), ChaveTexto(es.toString())};
        porChave_[k].push_back(linha);
        k.cliforn.clear();
        semParte_[k].push_back(std::move(linha));
    }
}

ItensPorChave ItensPorChave::DoTrecho(ExecucaoSPED& x, const QString& tabela, const QString& colunas,
                                      const QVariantList& numeros, const QString& condicaoNotas,
                                      const QVariantList& valoresNotas, const QString& ordem)
{
    std::optional<qlonglong> de, ate;
    for (const QVariant& n : numeros)
        if (!n.isNull()) {
            de = std::min(de.value_or(n.toLongLong()), n.toLongLong());
            ate = std::max(ate.value_or(n.toLongLong()), n.toLongLong());
        }
    if (!de)
        return {};
    // The table is one of the item tables the writers name.
    QVariantList v{*de, *ate};
    v << valoresNotas;
    const QString sql = QStringLiteral("SELECT CTR.NF AS K_NF, CTR.SERIE AS K_SERIE, CTR.TPNF AS K_TPNF, CTR.CLIFORN AS "
                                       "K_CLIFORN, CTR.ES AS K_ES, ")
                        + colunas + QStringLiteral(" FROM ") + tabela
                        + QStringLiteral(" MOV INNER JOIN CTR ON MOV.NPED = CTR.NPED WHERE CTR.NF BETWEEN ? AND ? AND EXISTS "
                                         "(SELECT 1 FROM NFISCAL NF WHERE NF.NF = CTR.NF AND")
                        + condicaoNotas + QStringLiteral(")") + x.filtroFilial(QStringLiteral("CTR.FILIAL"), v)
                        + QStringLiteral(" ORDER BY ") + ordem;
    return ItensPorChave(x.c, sql, v);
}

const std::vector<QVariantMap>& ItensPorChave::de(const std::optional<ChaveItens>& chave) const
{
    if (!chave)
        return semItens();
    const auto it = porChave_.constFind(*chave);
    return it == porChave_.cend() ? semItens() : it.value();
}

const std::vector<QVariantMap>& ItensPorChave::deQualquerParte(const std::optional<ChaveItens>& chave) const
{
    if (!chave)
        return semItens();
    ChaveItens k = *chave;
    k.cliforn.clear();
    const auto it = semParte_.constFind(k);
    return it == semParte_.cend() ? semItens() : it.value();
}

} // namespace nvx::fiscal_export::sped
