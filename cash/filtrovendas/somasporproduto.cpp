#include "cash/filtrovendas/somasporproduto.h"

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

namespace {

// ChaveCodigo into `r`, whose buffer is kept from row to row.
void chaveEm(QByteArrayView codigo, QByteArray& r)
{
    r.resize(codigo.size());
    char* d = r.data();
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const auto u = static_cast<unsigned char>(codigo[i]);
        if (u >= 0x80) {
            r = QString::fromUtf8(codigo).toCaseFolded().toUtf8();
            return;
        }
        d[i] = DobraAscii(u);
    }
}

// The key of a code of up to seven ASCII characters as one number: the folded
// characters and the length. False for any other code.
bool chaveCurta(QByteArrayView codigo, quint64& k)
{
    if (codigo.size() > 7)
        return false;
    k = quint64(codigo.size()) << 56;
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const auto u = static_cast<unsigned char>(codigo[i]);
        if (u >= 0x80)
            return false;
        k |= quint64(static_cast<unsigned char>(DobraAscii(u))) << (8 * i);
    }
    return true;
}

} // namespace

QByteArray ChaveCodigo(QByteArrayView codigo)
{
    QByteArray r;
    chaveEm(codigo, r);
    return r;
}

std::vector<SomaProduto> SomaItensPorProduto(db::Connection& conn, const FragmentoSql& ctr)
{
    const QString colunas = QStringLiteral("MOV.NBOOK, MOV.QTDE, MOV.PRLISTA, MOV.PRUNIT");
    const QString origem = QStringLiteral("FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED WHERE ") + ctr.sql;
    std::vector<SomaProduto> somas;
    // A plain code of up to seven ASCII characters (every product code) is its key
    // packed into one number; any other goes by its text.
    QHash<quint64, qsizetype> curtos;
    QHash<QByteArray, qsizetype> longos;
    qsizetype nulos = -1; // the items without a product code sum apart, as the engine groups them
    QByteArray chave;
    const auto novo = [&somas](QByteArrayView codigo) {
        SomaProduto s;
        s.nulo = codigo.isNull();
        s.nbook = QString::fromUtf8(codigo);
        somas.push_back(s);
        return qsizetype(somas.size()) - 1;
    };
    const auto soma = [&](const auto& r) {
        const QByteArrayView codigo = r.bytes(0); // null for a null code
        qsizetype i;
        if (codigo.isNull()) {
            if (nulos < 0)
                nulos = novo(codigo);
            i = nulos;
        } else if (quint64 k = 0; chaveCurta(codigo, k)) {
            auto it = curtos.constFind(k);
            if (it == curtos.cend())
                it = curtos.insert(k, novo(codigo));
            i = it.value();
        } else {
            chaveEm(codigo, chave);
            auto it = longos.constFind(chave);
            if (it == longos.cend())
                it = longos.insert(chave, novo(codigo));
            i = it.value();
        }
        // A null quantity or price reads 0 and adds nothing, as in the engine's SUM.
        SomaProduto& s = somas[size_t(i)];
        const qint64 qtde = r.integer(1);
        s.qtde += int(qtde);
        s.vdLista += Currency::fromDouble(r.number(2)) * qtde;
        s.vendas += Currency::fromDouble(r.number(3)) * qtde;
    };
    // SQLite hands the rows over while it runs the statement; PostgreSQL sends them.
    if (conn.backend() == db::Backend::SQLite) {
        db::readInsideEngine(conn, colunas, origem, ctr.valoresPara(origem), soma);
    } else {
        const QString sql = QStringLiteral("SELECT ") + colunas + QLatin1Char(' ') + origem;
        db::readForward(conn, sql, ctr.valoresPara(sql), soma);
    }
    return somas;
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
