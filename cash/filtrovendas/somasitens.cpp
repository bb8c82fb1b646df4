/*
 * Sums quantity, list value, sale value and, on request, cost of order items per key.
 * LePedidosEmPartes splits the headers into ranges of order numbers, somaParte sums each range
 * into tables of its own, and SomaItensPorChaveEmConjuntos then joins those tables set by set.
 * Since no two parts write to the same table, reading needs no lock. Keys are matched without
 * case: short ASCII ones in an open-addressed table, the others in a hash. The functions at the
 * end pass lists of codes to a statement as one JSON parameter.
 */
#include "cash/filtrovendas/somasitens.h"
#include "cash/filtrovendas/somasporproduto.h"

#include "platform/base/faixasparalelas.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/forwardreader.h"
#include "platform/db/parallelread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstring>

namespace nvx::cash {

namespace {

// Headers per part worth a connection of its own; under twice this the headers are
// read in one part with the engine's own plan.
constexpr qint64 PedidosPorParte = 10000;

// `bytes` as a short key (see SomasPorChave::Curta); false when it is too long or
// not plain ASCII.
bool ChaveCurta(std::string_view bytes, SomasPorChave::Curta& k)
{
    // 23 bytes of text and one length byte fill the three 64-bit words of the key. "12" becomes
    // its two characters, 21 zero bytes and the length 2. The length tells a text that ends in a 0
    // byte, possible in a composite key, from the same text without it.
    if (bytes.size() > 23)
        return false;
    char b[24] = {};
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto ch = static_cast<unsigned char>(bytes[i]);
        if (ch >= 0x80)
            return false;
        b[i] = DobraAscii(ch);
    }
    b[23] = char(bytes.size());
    std::memcpy(k.p, b, sizeof b);
    return true;
}

// Any other key folded without case.
QByteArray ChaveLonga(std::string_view bytes)
{
    return ChaveCodigo(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// The shifts carry high bits down into the low ones, which lugar uses as the slot number.
size_t Espalha(const SomasPorChave::Curta& k)
{
    quint64 h = k.p[0] * 0x9E3779B97F4A7C15ull ^ k.p[1] * 0xC2B2AE3D27D4EB4Full ^ k.p[2] * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return size_t(h ^ (h >> 29));
}

// The set (of `n`) of the key held in `bytes`, the same for every spelling of it.
size_t ConjuntoDa(std::string_view bytes, size_t n)
{
    // Parts are joined set by set, so a key must fall in the same set in each part; that is why
    // the folded key is hashed and not the bytes as read.
    if (n == 1)
        return 0;
    SomasPorChave::Curta k;
    const size_t h = ChaveCurta(bytes, k) ? Espalha(k) : size_t(qHash(ChaveLonga(bytes)));
    // Takes higher bits than the ones lugar masks. If 8 sets were chosen by the low bits, the keys
    // of one set would share their last three bits and crowd into an eighth of the slots.
    return (h >> 40) % n;
}

} // namespace

void SomaItens::junta(const SomaItens& o)
{
    qtde += o.qtde;
    lista += o.lista;
    vendas += o.vendas;
    custo += o.custo;
    qtdeSemCusto += o.qtdeSemCusto;
}

// The texts are made on demand, and a later call converts just the keys added since. Although
// const, it fills a cache, so two threads must not call it on the same object at once.
const QStringList& SomasPorChave::chaves() const
{
    for (qsizetype i = chaves_.size(); i < qsizetype(brutas_.size()); ++i)
        chaves_ << (i == nula_ ? QString() : QString::fromUtf8(brutas_[size_t(i)].data(), qsizetype(brutas_[size_t(i)].size())));
    return chaves_;
}

// Answers the slot that holds the key, or the free slot where it would go. The mask needs a table
// size that is a power of two, and the loop ends because novaChave keeps at least half the slots
// free. Probing wraps: with 1024 slots, slot 1023 is followed by slot 0. The table must not be
// empty.
size_t SomasPorChave::lugar(const Curta& k) const
{
    const size_t mascara = tabela_.size() - 1;
    size_t i = Espalha(k) & mascara;
    while (tabela_[i].indice >= 0 && !(tabela_[i].chave == k))
        i = (i + 1) & mascara;
    return i;
}

// Looks up without adding. For a short key that is absent, lugar stops at a free slot, whose
// negative index is the answer.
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

// A null `chave` is looked up as the empty text, so this does not find the null group.
int SomasPorChave::indice(const QString& chave) const
{
    const QByteArray b = chave.toUtf8();
    return procura(std::string_view(b.constData(), size_t(b.size())));
}

// Answers the index of a key, adding it when new. The index is the position in both brutas_ and
// somas_, which must therefore grow together.
int SomasPorChave::novaChave(std::string_view bytes)
{
    const int novo = int(somas_.size());
    Curta k;
    if (ChaveCurta(bytes, k)) {
        // Doubles the table before it would pass half full: with 1024 slots and 512 sums, 2 * 513
        // exceeds 1024 and it grows to 2048. Long and null keys are counted too, which only makes
        // it grow sooner. The old slots are placed again because the mask has changed.
        if (2 * (somas_.size() + 1) > tabela_.size()) {
            std::vector<Lugar> antiga = std::move(tabela_);
            tabela_.assign(std::max<size_t>(1024, antiga.size() * 2), Lugar());
            for (const Lugar& l : antiga)
                if (l.indice >= 0)
                    tabela_[lugar(l.chave)] = l;
        }
        Lugar& l = tabela_[lugar(k)];
        // Reached by another spelling of a known key, since daChave compares the raw bytes with
        // the last key alone.
        if (l.indice >= 0)
            return l.indice;
        l = Lugar{k, novo};
    } else {
        const QByteArray longa = ChaveLonga(bytes);
        if (const auto it = longas_.constFind(longa); it != longas_.constEnd())
            return *it;
        longas_.insert(longa, novo);
    }
    // The first spelling met is the one kept and later shown by chaves().
    brutas_.emplace_back(bytes);
    somas_.emplace_back();
    return novo;
}

// Remembers the last key, so a run of items with the same bytes skips the hashing.
SomaItens& SomasPorChave::daChave(std::string_view bytes)
{
    if (ultimoIndice_ < 0 || bytes != ultima_) {
        ultima_.assign(bytes);
        ultimoIndice_ = novaChave(bytes);
    }
    return somas_[size_t(ultimoIndice_)];
}

// Adds the key when it is new, unlike indice().
int SomasPorChave::lugarDa(std::string_view bytes)
{
    daChave(bytes);
    return ultimoIndice_;
}

// The null group has an index like the others but stands in neither lookup table, so it is not
// mixed up with the empty text.
SomaItens& SomasPorChave::daNula()
{
    if (nula_ < 0) {
        nula_ = int(somas_.size());
        brutas_.emplace_back();
        somas_.emplace_back();
    }
    return somas_[size_t(nula_)];
}

// `lista` and `vendas` are added as they come: they must already be multiplied by the quantity.
void SomasPorChave::soma(std::string_view bytes, qint64 qtde, Currency lista, Currency vendas)
{
    SomaItens& s = daChave(bytes);
    s.qtde += qtde;
    s.lista += lista;
    s.vendas += vendas;
}

// Matches by key, not by index, because the same key can have a different index in each object.
// Keys new to this one are added in the order of `outra`.
void SomasPorChave::junta(const SomasPorChave& outra)
{
    for (int i = 0; i < outra.tamanho(); ++i)
        (outra.nula(i) ? daNula() : daChave(outra.brutas_[size_t(i)])).junta(outra.somas_[size_t(i)]);
}

// A 1 byte marks a null column and a 0 byte precedes a text: "A", null, "B" is stored as A, 1, 0,
// B. The texts themselves must not contain these two bytes, since ColunasDaChave ends a column at
// either.
void AcrescentaColunaDaChave(std::string& chave, QByteArrayView coluna)
{
    if (coluna.isNull()) {
        chave.push_back('\1');
        return;
    }
    chave.push_back('\0');
    chave.append(coluna.data(), size_t(coluna.size()));
}

// The views point into `chave` and last no longer than its bytes. For A, 1, 0, B and n = 3, column
// 0 stops at the 1; column 1 reads that 1 as null; column 2 skips the 0 and takes "B". The first
// column has no marker, and columns past the end of the key come out null.
void ColunasDaChave(std::string_view chave, QByteArrayView* colunas, int n)
{
    size_t i = 0;
    for (int c = 0; c < n; ++c) {
        if (c > 0) {
            if (i >= chave.size() || chave[i] == '\1') {
                colunas[c] = QByteArrayView(); // null
                ++i;
                continue;
            }
            ++i; // the 0 byte before a text
        }
        size_t f = i;
        while (f < chave.size() && chave[f] != '\0' && chave[f] != '\1')
            ++f;
        colunas[c] = QByteArrayView(chave.data() + i, qsizetype(f - i)); // never a null view, even when empty
        i = f;
    }
}

// Calls `parte` once per part and answers how many there were, 0 when SQLite finds no header. The
// callback receives just the range of order numbers, so it must add the condition of `ctr` itself.
int LePedidosEmPartes(db::Connection& conn, const FragmentoSql& ctr, int partes,
                      const std::function<void(db::Connection&, int parte, const ParteDosPedidos&)>& parte)
{
    if (conn.backend() != db::Backend::SQLite) {
        parte(conn, 0, {QStringLiteral("CTR"), {}});
        return 1;
    }
    // How many headers and the order numbers they lie between, from the headers'
    // own index.
    const QString faixa = QStringLiteral("SELECT COUNT(*), MIN(CTR.NPED), MAX(CTR.NPED) FROM CTR WHERE ") + ctr.sql;
    qint64 pedidos = 0, primeiro = 0, ultimo = -1;
    db::readForward(conn, faixa, ctr.valoresPara(faixa), [&](const db::ForwardRow& r) {
        pedidos = r.integer(0);
        primeiro = r.integer(1);
        ultimo = r.integer(2);
    });
    if (pedidos == 0)
        return 0;
    // With `partes` at 0 the number is chosen here: under 20000 headers stay in one part, and
    // 35000 make at most 3. A positive `partes` is kept, whatever the number of headers.
    if (partes <= 0 && pedidos < 2 * PedidosPorParte) {
        parte(conn, 0, {QStringLiteral("CTR"), {}});
        return 1;
    }
    if (partes <= 0)
        partes = int(std::min<qint64>(db::parallelReadParts(), pedidos / PedidosPorParte));
    const qint64 largura = ultimo - primeiro + 1;
    // No more parts than order numbers, so that each range spans at least one.
    partes = int(std::clamp<qint64>(largura, 1, partes));
    std::vector<ParteDosPedidos> faixas(static_cast<size_t>(partes));
    for (int i = 0; i < partes; ++i) {
        ParteDosPedidos& p = faixas[size_t(i)];
        // Walked by its key: no index of CTR is to turn the order-number walk into one by date.
        p.de = QStringLiteral("CTR NOT INDEXED");
        p.faixa.sql = QStringLiteral("CTR.NPED >= :PP_DE AND CTR.NPED < :PP_ATE");
        // Each range ends where the next begins, so a header falls in exactly one. Orders 100 to
        // 109 in 3 parts give 100-102, 103-105 and 106-109. The ranges are even in numbers, not
        // necessarily in headers.
        p.faixa.valores = {{QStringLiteral("PP_DE"), primeiro + largura * i / partes},
                           {QStringLiteral("PP_ATE"), primeiro + largura * (i + 1) / partes}};
    }
    LeEmPartes(conn, partes, [&](db::Connection& c, int i) { parte(c, i, faixas[size_t(i)]); });
    return partes;
}

// Either runs the parts in turn on `conn` or hands them to several connections at once. `parte`
// must therefore write just to what belongs to its own index.
void LeEmPartes(db::Connection& conn, int partes, const std::function<void(db::Connection&, int parte)>& parte)
{
    if (partes <= 1 || conn.backend() != db::Backend::SQLite || conn.transactionDepth() > 1) {
        for (int i = 0; i < partes; ++i)
            parte(conn, i);
        return;
    }
    db::readInParallel(conn, partes, parte);
}

namespace {

// One part's items summed into `r`: on SQLite inside the engine's step, on
// PostgreSQL grouped by the server.
void somaParte(db::Connection& c, const ItensASomar& o, const ParteDosPedidos& p, std::vector<SomasPorChave>& conjuntos)
{
    // An undivided part has no range and uses the condition of `ctr` alone.
    const FragmentoSql w = p.faixa.vazio() ? o.ctr : p.faixa.e(o.ctr);
    const QString origem = QStringLiteral("FROM ") + p.de + QStringLiteral(" INNER JOIN ") + QLatin1String(o.itens) +
                           QStringLiteral(" MOV ON CTR.NPED = MOV.NPED WHERE ") + w.sql;
    // The key's columns come first, then the amounts.
    const int k = 1 + int(o.maisChaves.size());
    const QString chaves = o.maisChaves.isEmpty() ? o.chave : o.chave + QStringLiteral(", ") + o.maisChaves.join(QStringLiteral(", "));
    std::string composta; // a key of several columns, made again for each item
    // Finds the sum an item belongs to, or null when the item is to be skipped. Only the first
    // column decides this: a null there goes to the null group of the first set, or is dropped
    // without semChave, while a null in a later column is part of the key.
    const auto grupo = [&](QByteArrayView b, const auto& coluna) -> SomaItens* {
        if (b.isNull())
            return o.semChave ? &conjuntos.front().daNula() : nullptr; // no key: no registry row would ever join it
        if (k == 1) {
            const std::string_view chave(b.data(), size_t(b.size()));
            return &conjuntos[ConjuntoDa(chave, conjuntos.size())].daChave(chave);
        }
        composta.assign(b.data(), size_t(b.size()));
        for (int c = 1; c < k; ++c)
            AcrescentaColunaDaChave(composta, coluna(c));
        return &conjuntos[ConjuntoDa(composta, conjuntos.size())].daChave(composta);
    };
    if (c.backend() == db::Backend::SQLite) {
        const QString colunas = chaves + QStringLiteral(", MOV.QTDE, MOV.PRLISTA, MOV.PRUNIT") +
                                (o.custo ? QStringLiteral(", MOV.PRCUSTO") : QString());
        db::readInsideEngine(c, colunas, origem, w.valoresPara(origem), [&](const db::EngineValues& v) {
            SomaItens* g = grupo(v.bytes(0), [&v](int c) { return v.bytes(c); });
            if (!g)
                return;
            SomaItens& s = *g;
            // A null quantity or price reads 0 and adds nothing, as in the engine's SUM.
            const qint64 qtde = v.integer(k);
            s.qtde += qtde;
            // The price becomes Currency before it is multiplied, so the amounts are added up in
            // Currency and not in floating point.
            s.lista += Currency::fromDouble(v.number(k + 1)) * qtde;
            s.vendas += Currency::fromDouble(v.number(k + 2)) * qtde;
            if (o.custo) {
                // A null, zero or negative cost does not count as a cost: 3 such units add 3 to
                // qtdeSemCusto and nothing to custo.
                if (const Currency custo = Currency::fromDouble(v.number(k + 3)); custo.raw() > 0)
                    s.custo += custo * qtde;
                else
                    s.qtdeSemCusto += qtde;
            }
        });
        return;
    }
    // The CASE pair makes the same split as the SQLite branch: a null PRCUSTO fails the test and
    // falls into ELSE.
    const QString sql =
        QStringLiteral("SELECT ") + chaves +
        QStringLiteral(", SUM(MOV.QTDE), SUM(MOV.PRLISTA*MOV.QTDE), SUM(MOV.PRUNIT*MOV.QTDE)") +
        (o.custo ? QStringLiteral(", SUM(CASE WHEN MOV.PRCUSTO > 0 THEN MOV.PRCUSTO*MOV.QTDE ELSE 0 END),"
                                  " SUM(CASE WHEN MOV.PRCUSTO > 0 THEN 0 ELSE MOV.QTDE END)")
                 : QString()) +
        QLatin1Char(' ') + origem + QStringLiteral(" GROUP BY ") + chaves;
    // The server's rows are taken on a thread of their own while they are summed here.
    struct Lida {
        bool nula = false;
        std::string chave;
        SomaItens soma;
    };
    const auto texto = [](const db::ForwardRow& l, int c) { return l.isNull(c) ? QByteArrayView() : l.bytes(c); };
    // The first function runs on the reading thread and fills just its Lida; the second runs here
    // and is the one that may touch `conjuntos`.
    db::readForwardAhead<Lida>(
        c, sql, w.valoresPara(sql),
        [&o, k, &texto](const db::ForwardRow& l, Lida& x) {
            x.nula = l.isNull(0);
            const QByteArrayView b = l.bytes(0);
            x.chave.assign(b.data(), size_t(b.size()));
            for (int c = 1; c < k; ++c)
                AcrescentaColunaDaChave(x.chave, texto(l, c));
            x.soma.qtde = l.integer(k);
            x.soma.lista = Currency::fromDouble(l.number(k + 1));
            x.soma.vendas = Currency::fromDouble(l.number(k + 2));
            if (o.custo) {
                x.soma.custo = Currency::fromDouble(l.number(k + 3));
                x.soma.qtdeSemCusto = l.integer(k + 4);
            }
        },
        [&conjuntos, &o](const Lida& x) {
            // Joined rather than assigned, since the server can return two spellings of one key as
            // separate rows.
            if (!x.nula)
                conjuntos[ConjuntoDa(x.chave, conjuntos.size())].daChave(x.chave).junta(x.soma);
            else if (o.semChave)
                conjuntos.front().daNula().junta(x.soma);
        },
        1024, 8);
}

} // namespace

SomasPorChave SomaItensPorChave(db::Connection& conn, const ItensASomar& o)
{
    std::vector<SomasPorChave> r = SomaItensPorChaveEmConjuntos(conn, o, 1);
    return r.empty() ? SomasPorChave() : std::move(r.front());
}

// Without headers on SQLite the answer is an empty vector, not `conjuntos` empty sets, so check
// its size before indexing.
std::vector<SomasPorChave> SomaItensPorChaveEmConjuntos(db::Connection& conn, const ItensASomar& o, int conjuntos)
{
    conjuntos = std::max(1, conjuntos);
    // Each part's sums in its own sets.
    std::vector<std::vector<SomasPorChave>> partes(size_t(std::max(o.partes, db::parallelReadParts())),
                                                   std::vector<SomasPorChave>(static_cast<size_t>(conjuntos)));
    const int n = LePedidosEmPartes(conn, o.ctr, o.partes, [&](db::Connection& c, int i, const ParteDosPedidos& p) {
        somaParte(c, o, p, partes[size_t(i)]);
    });
    if (n == 0)
        return {};
    // Each set joined from the parts in their order, the sets at once.
    std::vector<SomasPorChave> r(static_cast<size_t>(conjuntos));
    // Each set is joined by one thread and the sets share nothing. Taking the parts in order keeps
    // the order of the keys independent of which part finished first.
    emFaixasParalelas(size_t(conjuntos), conjuntos, [&](size_t de, size_t ate) {
        for (size_t k = de; k < ate; ++k) {
            r[k] = std::move(partes.front()[k]);
            for (int i = 1; i < n; ++i) {
                r[k].junta(partes[size_t(i)][k]);
                // Frees the part's sums as soon as they are joined.
                partes[size_t(i)][k] = SomasPorChave();
            }
        }
    });
    return r;
}

SomasPorChave SomaItensPorChave(db::Connection& conn, const FragmentoSql& ctr, const QString& chave, const char* itens)
{
    ItensASomar o;
    o.ctr = ctr;
    o.chave = chave;
    o.itens = itens;
    return SomaItensPorChave(conn, o);
}

// The cast to citext makes PostgreSQL compare the codes without case when they are joined.
QString FonteChaves(const db::Dialect& dialect)
{
    return dialect.isPostgres()
               ? QStringLiteral("(SELECT CAST(value AS citext) AS CHAVE FROM json_array_elements_text(CAST(:CHAVES AS json))) J")
               : QStringLiteral("(SELECT value AS CHAVE FROM json_each(:CHAVES)) J");
}

QString ValorChaves(const QStringList& chaves)
{
    // In the order of the codes: the registry rows are then found page after page
    // instead of all over the table.
    QStringList ordem = chaves;
    ordem.sort();
    return ValorDosCodigos(ordem);
}

// N counts from 0 on both engines: ORDINALITY starts at 1, hence the subtraction, while the key of
// json_each already starts at 0. The codes A and B give (0, A) and (1, B).
QString TabelaDeCodigos(const db::Connection& conn, const QString& parametro)
{
    if (conn.dialect().isPostgres())
        return QStringLiteral("(SELECT T.N - 1 AS N, T.VALUE FROM json_array_elements_text(cast(:%1 as json))"
                              " WITH ORDINALITY AS T(VALUE, N)) J")
            .arg(parametro);
    return QStringLiteral("(SELECT key AS N, value AS VALUE FROM json_each(:%1)) J").arg(parametro);
}

// Keeps the order given, so that N in TabelaDeCodigos leads back to the position in the caller's
// list.
QString ValorDosCodigos(const QStringList& codigos)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(codigos)).toJson(QJsonDocument::Compact));
}

qint64 DinheiroLido(const db::ForwardRow& r, int coluna)
{
    return Currency::fromDouble(r.number(coluna)).raw(); // a null reads as 0
}

QString TextoAparado(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace nvx::cash
