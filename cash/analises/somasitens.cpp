/*
 * Sums quantity, list value and sales value per key while the item rows are read, then offers the
 * keys found as one JSON parameter for a second statement. Each row passes through soma, which
 * turns its key into an index shared by the list of keys and the list of sums. Short ASCII keys
 * find that index in an open-addressed table, the others in a hash. PostgreSQL sends rows already
 * grouped, SQLite one row per item, and both take the same path.
 */
#include "cash/analises/somasitens.h"
#include "cash/analises/somanoprograma.h"
#include "cash/filtrovendas/somasporproduto.h"

#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <algorithm>
#include <cstring>

namespace nvx::cash {

namespace {

// `bytes` as a short key (see SomasPorChave::Curta); false when it is too long or
// not plain ASCII.
bool ChaveCurta(std::string_view bytes, SomasPorChave::Curta& k)
{
    if (bytes.size() > 23)
        return false;
    // The zero fill matters: keys are compared over all 24 bytes, so unused ones must be equal.
    char b[24] = {};
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto ch = static_cast<unsigned char>(bytes[i]);
        if (ch >= 0x80)
            return false;
        b[i] = DobraAscii(ch);
    }
    // At most 23 bytes of text leave this one free. The length keeps "ab" apart from "ab" followed
    // by a zero byte: 2 against 3.
    b[23] = char(bytes.size());
    std::memcpy(k.p, b, sizeof b);
    return true;
}

// Any other key folded without case.
QByteArray ChaveLonga(std::string_view bytes)
{
    return ChaveCodigo(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

size_t Espalha(const SomasPorChave::Curta& k)
{
    quint64 h = k.p[0] * 0x9E3779B97F4A7C15ull ^ k.p[1] * 0xC2B2AE3D27D4EB4Full ^ k.p[2] * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return size_t(h ^ (h >> 29));
}

} // namespace

size_t SomasPorChave::lugar(const Curta& k) const
{
    // The mask replaces a modulo and works only for a power-of-two size; an empty table would wrap
    // to a huge mask, so callers rule that out first. The probe ends because at least half the
    // slots are empty.
    const size_t mascara = tabela_.size() - 1;
    size_t i = Espalha(k) & mascara;
    while (tabela_[i].indice >= 0 && !(tabela_[i].chave == k))
        i = (i + 1) & mascara;
    return i;
}

int SomasPorChave::procura(std::string_view bytes) const
{
    Curta k;
    if (ChaveCurta(bytes, k)) {
        if (tabela_.empty())
            return -1;
        return tabela_[lugar(k)].indice;
    }
    const auto it = longas_.constFind(ChaveLonga(bytes));
    return it == longas_.constEnd() ? -1 : *it;
}

int SomasPorChave::indice(const QString& chave) const
{
    const QByteArray b = chave.toUtf8();
    return procura(std::string_view(b.constData(), size_t(b.size())));
}

int SomasPorChave::novaChave(std::string_view bytes)
{
    const int novo = int(somas_.size());
    Curta k;
    if (ChaveCurta(bytes, k)) {
        // Growth comes before the slot is looked up, since it moves every entry. The first short
        // key makes 1024 slots; with 512 keys held, 2 * 513 exceeds 1024 and the table doubles to
        // 2048. Long keys count too, which can only make it grow sooner.
        if (2 * (somas_.size() + 1) > tabela_.size()) {
            std::vector<Lugar> antiga = std::move(tabela_);
            tabela_.assign(std::max<size_t>(1024, antiga.size() * 2), Lugar());
            for (const Lugar& l : antiga)
                if (l.indice >= 0)
                    tabela_[lugar(l.chave)] = l;
        }
        Lugar& l = tabela_[lugar(k)];
        if (l.indice >= 0)
            return l.indice;
        l = Lugar{k, novo};
    } else {
        const QByteArray longa = ChaveLonga(bytes);
        if (const auto it = longas_.constFind(longa); it != longas_.constEnd())
            return *it;
        longas_.insert(longa, novo);
    }
    // The key and its sums are appended together, so an index means the same place in both lists.
    // The spelling kept is the first one met; later ones differing only in case return above.
    chaves_ << QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    somas_.emplace_back();
    return novo;
}

void SomasPorChave::soma(std::string_view bytes, qint64 qtde, Currency lista, Currency vendas)
{
    // The index test is needed because an empty first key would equal the initial ultima_. The
    // comparison is by exact bytes: another casing goes through novaChave and gets the same index
    // back.
    if (ultimoIndice_ < 0 || bytes != ultima_) {
        ultima_.assign(bytes);
        ultimoIndice_ = novaChave(bytes);
    }
    // Taken only after novaChave, whose append may move the vector's elements.
    SomaItens& s = somas_[size_t(ultimoIndice_)];
    s.qtde += qtde;
    s.lista += lista;
    s.vendas += vendas;
}

SomasPorChave SomaItensPorChave(db::Connection& conn, const FragmentoSql& ctr, const QString& chave, const char* itens)
{
    const bool agrupa = conn.dialect().isPostgres();
    // chave and itens enter the statement as text, so they must be column and table names, not
    // values.
    const QString colunas = agrupa ? QStringLiteral("SUM(MOV.QTDE), SUM(MOV.PRLISTA*MOV.QTDE), SUM(MOV.PRUNIT*MOV.QTDE)")
                                   : QStringLiteral("MOV.QTDE, MOV.PRLISTA, MOV.PRUNIT");
    const QString sql = QStringLiteral("SELECT ") + chave + QStringLiteral(", ") + colunas +
                        QStringLiteral(" FROM CTR INNER JOIN ") + QLatin1String(itens) +
                        QStringLiteral(" MOV ON CTR.NPED = MOV.NPED WHERE ") + ctr.sql +
                        (agrupa ? QStringLiteral(" GROUP BY ") + chave : QString());
    SomasPorChave r;
    // The engine steps the rows on a thread of its own while they are summed here.
    struct Lida {
        bool nula = false;
        std::string chave;
        qint64 qtde = 0;
        Currency lista, vendas;
    };
    db::readForwardAhead<Lida>(
        conn, sql, ctr.valoresPara(sql),
        [agrupa](const db::ForwardRow& l, Lida& x) {
            const QByteArrayView b = l.bytes(0);
            // SQLite hands a null text as no bytes at all; PostgreSQL as an empty one.
            x.nula = b.isNull() || (agrupa && l.isNull(0));
            x.chave.assign(b.data(), size_t(b.size()));
            x.qtde = l.integer(1);
            x.lista = Currency::fromDouble(l.number(2));
            x.vendas = Currency::fromDouble(l.number(3));
            // Ungrouped rows carry unit prices: 12.50 with quantity 3 adds 37.50. Grouped rows
            // already hold the products, and multiplying again would count the quantity twice.
            if (!agrupa) {
                x.lista = x.lista * x.qtde;
                x.vendas = x.vendas * x.qtde;
            }
        },
        [&r](const Lida& x) {
            if (!x.nula) // no key: no registry row would ever join it
                r.soma(x.chave, x.qtde, x.lista, x.vendas);
        },
        1024, 8);
    return r;
}

QString FonteChaves(const db::Dialect& dialect)
{
    // The cast to citext makes PostgreSQL compare the keys without case.
    return dialect.isPostgres()
               ? QStringLiteral("(SELECT CAST(value AS citext) AS CHAVE FROM json_array_elements_text(CAST(:CHAVES AS json))) J")
               : QStringLiteral("(SELECT value AS CHAVE FROM json_each(:CHAVES)) J");
}

QString ValorChaves(const QStringList& chaves)
{
    // In the order of the codes: the registry rows are then found page after page
    // instead of all over the table.
    QStringList ordem = chaves;
    // Sorting a copy means a key's position here is not its index in SomasPorChave; rows read back
    // are matched through indice().
    ordem.sort();
    return ValorDosCodigos(ordem);
}

} // namespace nvx::cash
