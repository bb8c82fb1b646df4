#include "cash/filtrovendas/somasporproduto.h"
#include "cash/filtrovendas/somasitens.h"

#include "platform/db/backend.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"
#include "platform/db/sqlparams.h"

#include <QHash>

namespace nvx::cash {

namespace {

// Codes read by their keys in statements of this many placeholders.
constexpr qsizetype CodigosPorLeitura = 500;

} // namespace

bool SomaItensNoPrograma(const db::Connection& conn)
{
    return conn.backend() == db::Backend::SQLite;
}

QByteArray ChaveCodigo(QByteArrayView codigo)
{
    QByteArray r(codigo.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const auto u = static_cast<unsigned char>(codigo[i]);
        if (u >= 0x80)
            return QString::fromUtf8(codigo).toCaseFolded().toUtf8();
        r[i] = DobraAscii(u);
    }
    return r;
}

std::vector<SomaProduto> SomaItensPorProduto(db::Connection& conn, const FragmentoSql& ctr)
{
    ItensASomar o;
    o.ctr = ctr;
    o.semChave = true; // the items without a product code sum apart, as the engine groups them
    const SomasPorChave somas = SomaItensPorChave(conn, o);
    std::vector<SomaProduto> r(size_t(somas.tamanho()));
    for (int i = 0; i < somas.tamanho(); ++i) {
        SomaProduto& s = r[size_t(i)];
        s.nulo = somas.nula(i);
        s.nbook = somas.chaves().at(i);
        s.qtde = int(somas.soma(i).qtde);
        s.vdLista = somas.soma(i).lista;
        s.vendas = somas.soma(i).vendas;
    }
    return r;
}

void LePorCodigos(db::Connection& conn, const QString& sql, const QVariantList& nomeados, const QStringList& codigos,
                  const std::function<void(const db::ForwardRow&)>& linha)
{
    // The connection binds the named values first, then the plain "?" of the list.
    for (qsizetype i = 0; i < codigos.size(); i += CodigosPorLeitura) {
        const qsizetype n = std::min(CodigosPorLeitura, codigos.size() - i);
        QVariantList valores = nomeados;
        for (qsizetype k = 0; k < n; ++k)
            valores << codigos[i + k];
        db::readForward(conn, sql.arg(db::placeholders(n)), valores, linha);
    }
}

QStringList CodigosDe(const std::vector<SomaProduto>& somas)
{
    QStringList r;
    r.reserve(qsizetype(somas.size()));
    for (const SomaProduto& s : somas)
        if (!s.nulo)
            r << s.nbook;
    // In the order of the registry's keys, so that each batch reads neighbouring
    // pages instead of pages spread over the whole registry.
    r.sort(Qt::CaseInsensitive);
    return r;
}

QHash<QByteArray, size_t> PosicoesPorCodigo(const std::vector<SomaProduto>& somas)
{
    QHash<QByteArray, size_t> r;
    r.reserve(qsizetype(somas.size()));
    for (size_t i = 0; i < somas.size(); ++i)
        if (!somas[i].nulo)
            r.insert(ChaveCodigo(somas[i].nbook), i);
    return r;
}

} // namespace nvx::cash
