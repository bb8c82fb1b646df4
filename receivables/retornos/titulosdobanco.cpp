/*
 * Holds in memory the keys of one bank's boleto titles and answers which of them carry a given
 * document or bank number. carrega comes first: it reads the rows, keeps those that Procurados
 * wants and sorts them by NREG. The lookups return positions in that sorted vector, and nreg,
 * dtpgto, titulo and registrado take the same positions, so the vector must not be reordered
 * afterwards. Hash indexes over it are built on first use, and registrado keeps them in step when
 * a title gets a new bank number. The full title is read from the database only when titulo is
 * called for a position.
 */
#include "receivables/retornos/titulosdobanco.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"

#include <QStringList>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace nvx::receivables {

namespace {

// The prefix that bank 341's second step compares.
constexpr int kPrefixo = 11;

// TituloDaConsulta reads these columns by position, so a change of order or number must be made
// there too. titulo also splits the list at ", " and counts its commas, so the separator has to
// stay uniform.
const QLatin1String kColunas("nreg, baixa, dtpgto, ndocto, vlvencto, vldesc, nominal, compl, cliforn, filial, nped, "
                             "vlpgto, nrobanco");
// A keyed lookup takes the bank by its pattern (the code and "%"), so that the key's
// index leads. Reading the whole bank takes, in two statements that the index on BANCO
// serves, its settings codes as the range from the code up to the code with its last
// character raised, and the titles with no bank yet.
const QLatin1String kFiltro("fpg in ('BR','BS') and baixa<>'E' and (banco like ? or banco is null or banco='')");
// Ends in "and " because carrega appends its condition on BANCO directly to it.
const QLatin1String kBoletos("fpg in ('BR','BS') and baixa<>'E' and ");

// Binds the values to the placeholders by position and runs the statement, throwing the
// connection's failure if it does not execute. The query is a reference obtained from the
// connection, not a copy, so the callers here call finish() once they have read it.
QSqlQuery& executa(db::Connection& conexao, const QString& sql, const QVariantList& valores)
{
    QSqlQuery& q = conexao.prepared(sql);
    q.setForwardOnly(true);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        throw conexao.failure(q.lastError(), sql);
    return q;
}

// A QMultiHash returns its values in no useful order, and contendo can find one title several
// times: "1111" holds "11" at three places. Sorting the positions restores the NREG order, and
// unique, which only drops neighbours, needs that sort first.
QList<int> ordenados(QList<int> l)
{
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
    return l;
}

} // namespace

QString ConsultaTitulosRetorno(const QString& condicao)
{
    return QStringLiteral("select ") + kColunas + QStringLiteral(" from movfin where ") + kFiltro
        + (condicao.isEmpty() ? QString() : QStringLiteral(" and ") + condicao) + QStringLiteral(" order by nreg");
}

// Expects the columns of kColunas at positions 0 to 12 and a query already placed on a row. The
// customer fields stay at their defaults; titulo fills them from its own join.
TituloFin TituloDaConsulta(const QSqlQuery& q)
{
    TituloFin fin;
    fin.nreg = q.value(0).toInt();
    fin.baixa = q.value(1).toString().trimmed();
    fin.dtpgto = q.value(2).toDate();
    fin.ndocto = q.value(3).toString().trimmed();
    fin.vlvencto = Currency::fromDouble(q.value(4).toDouble());
    fin.vldesc = Currency::fromDouble(q.value(5).toDouble());
    fin.nominal = q.value(6).toString().trimmed();
    fin.compl_ = q.value(7).toString().trimmed();
    fin.cliforn = q.value(8).toString();
    fin.filial = q.value(9).toString();
    fin.nped = q.value(10).toInt();
    fin.vlpgto = Currency::fromDouble(q.value(11).toDouble());
    fin.nrobanco = q.value(12).toString().trimmed();
    return fin;
}

// Appends to chaves_ and sorts only after both reads, so positions mean nothing until it returns.
// It must run before any lookup, as an index built earlier would point to the wrong titles.
void TitulosDoBanco::carrega(db::Connection& conexao, const QString& banco, const Procurados& procurados)
{
    QString fim = banco;
    // Raises the last character to get the exclusive end of the range: "237" gives "238", so "237"
    // and longer codes that begin with it are taken and "238" is not. An empty bank has no last
    // character to raise, and its range selects nothing.
    if (!fim.isEmpty())
        fim[fim.size() - 1] = QChar(fim.at(fim.size() - 1).unicode() + 1);
    const QString colunas = QStringLiteral("select nreg, dtpgto, ndocto, nrobanco from movfin where ") + kBoletos;
    const auto le = [&](const QString& sql, const QVariantList& valores) {
        QSqlQuery& q = executa(conexao, sql, valores);
        while (q.next()) {
            Chave c{q.value(0).toInt(), 0, q.value(2).toString().trimmed(), q.value(3).toString().trimmed()};
            // Tested before the key is stored, so that a long history of unrelated titles takes no
            // memory.
            if (!procurados.quer(c.ndocto, c.nrobanco))
                continue;
            const QDate d = q.value(1).toDate();
            c.dtpgto = d.isValid() ? d.toJulianDay() : 0;
            chaves_.push_back(c);
        }
        q.finish();
    };
    le(colunas + QStringLiteral("banco>=? and banco<?"), {banco, fim});
    le(colunas + QStringLiteral("(banco is null or banco='')"), {});
    // In the order of NREG, as the readers take "the first" and "the last" of several.
    std::sort(chaves_.begin(), chaves_.end(), [](const Chave& a, const Chave& b) { return a.nreg < b.nreg; });
}

// Reads the row afresh by NREG, so it shows changes made since carrega. The left join keeps a
// title whose customer is missing, with empty customer fields. If the row itself is gone, the
// result is a default TituloFin with nreg 0.
TituloFin TitulosDoBanco::titulo(db::Connection& conexao, int i) const
{
    // Built once and kept. The "m." prefix ties each column to movfin, since the joined cliforn
    // could have columns of the same name.
    static const QString sql = []() -> QString {
        QStringList colunas = QString(kColunas).split(QStringLiteral(", "));
        for (QString& c : colunas)
            c.prepend(QStringLiteral("m."));
        return QStringLiteral("select ") + colunas.join(QStringLiteral(", "))
            + QStringLiteral(", c.codigo, c.nome, c.spc from movfin m left join cliforn c on c.codigo=m.cliforn and "
                             "c.tipo='C' where m.nreg=?");
    }();
    QSqlQuery& q = executa(conexao, sql, {nreg(i)});
    TituloFin fin;
    if (q.next()) {
        fin = TituloDaConsulta(q);
        // The 12 commas of kColunas make 13 title columns, at positions 0 to 12, so the customer's
        // code, name and spc are at 13, 14 and 15.
        const int n = int(QString(kColunas).count(QLatin1Char(','))) + 1;
        fin.clienteCodigo = q.value(n).toString().trimmed();
        fin.clienteNome = q.value(n + 1).toString().trimmed();
        fin.clienteSpc = db::Field::toBool(q.value(n + 2));
    }
    q.finish();
    return fin;
}

// One matching key is enough. The exact sets are tried first because each costs a single hash
// lookup; the substring search runs only when they all fail.
bool TitulosDoBanco::Procurados::quer(const QString& ndocto, const QString& nrobanco) const
{
    if (todos || documentos.contains(ndocto) || numeros.contains(nrobanco) || meios.contains(nrobanco.mid(2, 10))
        || (nrobanco.size() >= kPrefixo && prefixos.contains(nrobanco.left(kPrefixo))))
        return true;
    // Slides a window of each wanted length along the number: a length of 8 over 12 characters
    // gives 5 windows, from p = 0 to 4.
    for (auto it = trechos.begin(); it != trechos.end(); ++it)
        for (int p = 0; p + it.key() <= nrobanco.size(); ++p)
            if (it->contains(nrobanco.mid(p, it.key())))
                return true;
    return false;
}

// The one place that derives an index key, shared by indice and registrado so that a key is
// removed under the same value it was inserted with. An empty result means the title has no entry
// in that index, as with a prefix of a number shorter than kPrefixo.
QString TitulosDoBanco::chaveDe(Indice qual, const Chave& c)
{
    switch (qual) {
    case PorDocumento:
        return c.ndocto;
    case PorNumero:
        return c.nrobanco;
    case PorMeio:
        return c.nrobanco.mid(2, 10);
    case PorPrefixo:
        return c.nrobanco.size() >= kPrefixo ? c.nrobanco.left(kPrefixo) : QString();
    }
    return {};
}

// Builds the index from all the keys on first request and returns the stored one afterwards. Use
// the reference at once: adding another index to indices_ may move it.
QMultiHash<QString, int>& TitulosDoBanco::indice(Indice qual)
{
    auto achou = indices_.find(qual);
    if (achou != indices_.end())
        return *achou;
    QMultiHash<QString, int> h;
    h.reserve(qsizetype(chaves_.size()));
    for (size_t i = 0; i < chaves_.size(); ++i) {
        const QString k = chaveDe(qual, chaves_[i]);
        // Titles without the key are left out, so looking up an empty key finds none of them
        // instead of all.
        if (!k.isEmpty())
            h.insert(k, int(i));
    }
    return *indices_.insert(qual, h);
}

QList<int> TitulosDoBanco::porDocumento(const QString& ndocto)
{
    return ordenados(indice(PorDocumento).values(ndocto));
}

QList<int> TitulosDoBanco::porNumero(const QString& nrobanco)
{
    return ordenados(indice(PorNumero).values(nrobanco));
}

QList<int> TitulosDoBanco::porMeio(const QString& parte)
{
    return ordenados(indice(PorMeio).values(parte));
}

// Only prefixes of exactly kPrefixo characters have an index; other lengths scan every key. The
// scan visits positions in ascending order without repeats, so its result needs no ordenados.
QList<int> TitulosDoBanco::comecandoCom(const QString& prefixo)
{
    if (prefixo.size() == kPrefixo)
        return ordenados(indice(PorPrefixo).values(prefixo));
    QList<int> r;
    for (size_t i = 0; i < chaves_.size(); ++i)
        if (!prefixo.isEmpty() && chaves_[i].nrobanco.startsWith(prefixo))
            r << int(i);
    return r;
}

// The first key of a given length indexes every substring of that length in every bank number, and
// later keys of the same length reuse it. An empty key finds nothing, although every number would
// contain it.
QList<int> TitulosDoBanco::contendo(const QString& chave)
{
    if (chave.isEmpty())
        return {};
    const int n = int(chave.size());
    auto achou = trechos_.find(n);
    if (achou == trechos_.end()) {
        QMultiHash<QString, int> h;
        for (size_t i = 0; i < chaves_.size(); ++i) {
            const QString& nb = chaves_[i].nrobanco;
            for (int p = 0; p + n <= nb.size(); ++p)
                h.insert(nb.mid(p, n), int(i));
        }
        achou = trechos_.insert(n, h);
    }
    return ordenados(achou->values(chave));
}

// Updates the keys in memory only and writes nothing to the database. The old entries must go
// before nrobanco changes, because chaveDe derives them from its current value; the new ones are
// then inserted from the new number.
void TitulosDoBanco::registrado(int i, const QString& nrobanco)
{
    Chave& c = chaves_[size_t(i)];
    for (auto it = indices_.begin(); it != indices_.end(); ++it) {
        const QString antes = chaveDe(Indice(it.key()), c);
        if (!antes.isEmpty())
            it->remove(antes, i);
    }
    c.nrobanco = nrobanco.trimmed();
    for (auto it = indices_.begin(); it != indices_.end(); ++it) {
        const QString depois = chaveDe(Indice(it.key()), c);
        if (!depois.isEmpty())
            it->insert(depois, i);
    }
    // The substring indexes are dropped whole rather than patched; contendo rebuilds each length
    // when next asked.
    trechos_.clear();
}

} // namespace nvx::receivables
