#include "fiscal_export/sped/itensporchave.h"
#include "fiscal_export/sped/linhasbanco.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/forwardreader.h"

#include <algorithm>

namespace nvx::fiscal_export::sped {

namespace {

const std::vector<LinhaItem>& semItens()
{
    static const std::vector<LinhaItem> vazio;
    return vazio;
}

const QVariant& nulo()
{
    static const QVariant v;
    return v;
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

const QVariant& LinhaItem::operator[](int coluna) const
{
    return coluna < 0 ? nulo() : valores_[coluna];
}

int LinhaItem::coluna(const QString& nome) const
{
    return colunas_ ? colunas_->value(nome, -1) : -1;
}

ColunasItem::ColunasItem(const LinhaItem& l)
    : nbook(l.coluna(QStringLiteral("NBOOK"))),
      qtde(l.coluna(QStringLiteral("QTDE"))),
      un(l.coluna(QStringLiteral("UN"))),
      tpprod(l.coluna(QStringLiteral("TPPROD"))),
      prlista(l.coluna(QStringLiteral("PRLISTA"))),
      prunit(l.coluna(QStringLiteral("PRUNIT"))),
      cst(l.coluna(QStringLiteral("CST"))),
      cfop(l.coluna(QStringLiteral("CFOP"))),
      baseicms(l.coluna(QStringLiteral("BASEICMS"))),
      aliqicms(l.coluna(QStringLiteral("ALIQICMS"))),
      vicms(l.coluna(QStringLiteral("VICMS"))),
      baseicmsst(l.coluna(QStringLiteral("BASEICMSST"))),
      aliqicmsst(l.coluna(QStringLiteral("ALIQICMSST"))),
      vst(l.coluna(QStringLiteral("VST"))),
      baseipi(l.coluna(QStringLiteral("BASEIPI"))),
      aliqipi(l.coluna(QStringLiteral("ALIQIPI"))),
      vipi(l.coluna(QStringLiteral("VIPI"))),
      cstipi(l.coluna(QStringLiteral("CSTIPI"))),
      cstpis(l.coluna(QStringLiteral("CSTPIS"))),
      cstcofins(l.coluna(QStringLiteral("CSTCOFINS"))),
      vpis(l.coluna(QStringLiteral("VPIS"))),
      vcofins(l.coluna(QStringLiteral("VCOFINS"))),
      pis(l.coluna(QStringLiteral("PIS"))),
      cofins(l.coluna(QStringLiteral("COFINS"))),
      vlvenda(l.coluna(QStringLiteral("VLVENDA"))),
      op(l.coluna(QStringLiteral("K_OP"))),
      vfrete(l.coluna(QStringLiteral("VFRETE"))),
      vseg(l.coluna(QStringLiteral("VSEG"))),
      voutro(l.coluna(QStringLiteral("VOUTRO"))),
      npedItem(l.coluna(QStringLiteral("K_NPED"))),
      nreg(l.coluna(QStringLiteral("K_NREG")))
{
}

ItensPorChave::ItensPorChave(db::Connection& c, const QString& sql, const QVariantList& valores)
{
    // Read front to back through the engine's own client, each field taken in place as
    // a dataset would hold it, with no row object of Qt's driver in between.
    auto colunas = std::make_shared<QHash<QString, int>>();
    int largura = 0;
    db::readForward(c, sql, valores, [&](const db::ForwardRow& r) {
        if (largura == 0) {
            largura = r.columnCount();
            for (int i = 0; i < largura; ++i)
                colunas->insert(r.columnName(i).toUpper(), i);
        }
        for (int i = 0; i < largura; ++i)
            valores_.push_back(r.value(i));
    });
    colunas_ = colunas;
    largura_ = largura;
    if (largura == 0)
        return;
    chave_ = {colunas->value(QStringLiteral("K_NF"), -1), colunas->value(QStringLiteral("K_SERIE"), -1),
              colunas->value(QStringLiteral("K_TPNF"), -1), colunas->value(QStringLiteral("K_CLIFORN"), -1),
              colunas->value(QStringLiteral("K_ES"), -1)};
    // The views are taken once every value is in place.
    paraCadaLinha([this](ChaveItens& k, const LinhaItem& linha) { porChave_[k].push_back(linha); });
}

template <class F>
void ItensPorChave::paraCadaLinha(F&& f) const
{
    for (size_t ini = 0; largura_ > 0 && ini < valores_.size(); ini += size_t(largura_)) {
        LinhaItem linha;
        linha.valores_ = valores_.data() + ini;
        linha.colunas_ = colunas_.get();
        const QVariant &nf = linha[chave_[0]], &serie = linha[chave_[1]], &tpnf = linha[chave_[2]],
                       &cliforn = linha[chave_[3]], &es = linha[chave_[4]];
        if (nf.isNull() || serie.isNull() || tpnf.isNull() || cliforn.isNull() || es.isNull())
            continue;
        // The series is compared trimmed, the other texts as stored.
        ChaveItens k{nf.toLongLong(), ChaveTexto(serie.toString().trimmed()), ChaveTexto(tpnf.toString()),
                     ChaveTexto(cliforn.toString()), ChaveTexto(es.toString())};
        f(k, linha);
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
    // The table is one of the item tables the writers name. The documents are looked
    // for within the stretch's range too, so that the server reads the stretch's
    // documents rather than the period's for each statement. The file engine, which
    // plans without statistics, would rather walk every order of the branch by its
    // index than the stretch by its number: the branch's column is taken out of its
    // choice ("+", which keeps the column's comparison).
    QVariantList v{*de, *ate, *de, *ate};
    v << valoresNotas;
    const QString sql = QStringLiteral("SELECT CTR.NF AS K_NF, CTR.SERIE AS K_SERIE, CTR.TPNF AS K_TPNF, CTR.CLIFORN AS "
                                       "K_CLIFORN, CTR.ES AS K_ES, ")
                        + colunas + QStringLiteral(" FROM ") + tabela
                        + QStringLiteral(" MOV INNER JOIN CTR ON MOV.NPED = CTR.NPED WHERE CTR.NF BETWEEN ? AND ? AND EXISTS "
                                         "(SELECT 1 FROM NFISCAL NF WHERE NF.NF = CTR.NF AND NF.NF BETWEEN ? AND ? AND")
                        + condicaoNotas + QStringLiteral(")")
                        + x.filtroFilial(x.c.dialect().isPostgres() ? QStringLiteral("CTR.FILIAL") : QStringLiteral("+CTR.FILIAL"), v)
                        + QStringLiteral(" ORDER BY ") + ordem;
    return ItensPorChave(x.c, sql, v);
}

const std::vector<LinhaItem>& ItensPorChave::de(const std::optional<ChaveItens>& chave) const
{
    if (!chave)
        return semItens();
    const auto it = porChave_.constFind(*chave);
    return it == porChave_.cend() ? semItens() : it.value();
}

std::vector<QVariant> ItensPorChave::valoresDe(const QString& coluna) const
{
    std::vector<QVariant> lidos;
    const int c = colunas_ ? colunas_->value(coluna, -1) : -1;
    if (c < 0)
        return lidos;
    for (size_t ini = size_t(c); ini < valores_.size(); ini += size_t(largura_))
        lidos.push_back(valores_[ini]);
    return lidos;
}

const std::vector<LinhaItem>& ItensPorChave::deQualquerParte(const std::optional<ChaveItens>& chave) const
{
    if (!chave)
        return semItens();
    // Only the consumer notes look their items up whatever the party: the rows are
    // indexed so the first time it is asked, in the statement's order.
    if (!semParte_) {
        semParte_.emplace();
        paraCadaLinha([this](ChaveItens& k, const LinhaItem& linha) {
            k.cliforn.clear();
            (*semParte_)[k].push_back(linha);
        });
    }
    ChaveItens k = *chave;
    k.cliforn.clear();
    const auto it = semParte_->constFind(k);
    return it == semParte_->cend() ? semItens() : it.value();
}

} // namespace nvx::fiscal_export::sped
