#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqlparams.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

using nvx::core::DM;
using nvx::core::principal;

namespace Bib {

namespace {

// A code as a number; a code with anything but digits fails as a text-to-integer
// conversion does.
qint64 numero(const QString& codigo)
{
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' não é um valor inteiro válido").arg(codigo).toStdString());
    return n;
}

// The text of the first column of the first row; empty when null or no row.
QString texto(nvx::db::Connection& c, const QString& sql, const QVariantList& params)
{
    const QVariant v = c.scalar(sql, params);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// One atomic step on the counter of a series: the row is created when missing and
// locked, `decide` gets the last number handed out and answers the one to hand out
// now (or nothing, leaving the counter as it was), and the counter moves to it.
// Everything `decide` reads is read under the lock.
template <class Decide>
std::optional<qint64> tomaNumero(nvx::db::Connection& c, const QString& serie, Decide&& decide)
{
    nvx::db::Transaction t(c);
    const std::optional<qint64> n = decide(TravaSerie(c, serie));
    if (n)
        c.exec(QStringLiteral("update proxcod set ultimo=? where serie=?"), {*n, serie});
    t.commit();
    return n;
}

// The branch number of the working branch, without leading zeros.
QString filialSemZeros()
{
    return QString::number(numero(principal().vFilial));
}

// The highest code of the kind that begins with the prefix and has `tamanho` characters.
QString maiorCodigo(nvx::db::Connection& c, const QString& tipo, const QString& prefixo, int tamanho)
{
    return texto(c, QStringLiteral("select max(codigo) from cliforn where (tipo=?) and (substr(codigo,1,?)=?)"
                                " and (length(codigo)=?)"),
                 {tipo, int(prefixo.size()), prefixo, tamanho});
}

// The next code of a party series "prefix + five digits": the greater of the counter
// and the series' highest code, plus one; nothing when that leaves the series.
std::optional<qint64> proximoDaSerie(nvx::db::Connection& c, const QString& tipo, const QString& prefixo,
                                     qint64 ultimo)
{
    const qint64 base = numero(prefixo) * 100000;
    const QString maior = maiorCodigo(c, tipo, prefixo, int(prefixo.size()) + 5);
    const qint64 n = std::max({ultimo, base, maior.isEmpty() ? base : numero(maior)}) + 1;
    if (n > base + 99999)
        return std::nullopt;
    return n;
}

// The counter of `serie` moved by one in the statement, when the new number is below
// `limite` and `livre` (a condition on "proxcod.ultimo + 1") holds: the number, or
// nothing with the counter as it was. The row stays locked for the caller's
// transaction, as TravaSerie leaves it.
std::optional<qint64> avancaSerie(nvx::db::Connection& c, const QString& serie, qint64 limite, const QString& livre,
                                  const QVariantList& valoresLivre)
{
    QSqlQuery& q = c.select(QStringLiteral("update proxcod set ultimo = ultimo + 1 where serie = ? and ultimo < ? and %1 "
                                           "returning ultimo")
                                .arg(livre),
                            QVariantList{serie, limite} + valoresLivre);
    std::optional<qint64> n;
    if (q.next())
        n = q.value(0).toLongLong();
    q.finish();
    return n;
}

// The same for `quantos` numbers at once, `livre` a condition on the numbers after
// "proxcod.ultimo" up to "proxcod.ultimo + %1" (its last placeholder, the count bound
// after `valoresLivre`): the last of them, or nothing with the counter as it was.
std::optional<qint64> avancaSerie(nvx::db::Connection& c, const QString& serie, qint64 limite, int quantos,
                                  const QString& livre, const QVariantList& valoresLivre)
{
    QSqlQuery& q = c.select(QStringLiteral("update proxcod set ultimo = ultimo + ? where serie = ? and ultimo <= ? and %1 "
                                           "returning ultimo")
                                .arg(livre.arg(QStringLiteral("?"))),
                            QVariantList{quantos, serie, limite - quantos} + valoresLivre + QVariantList{quantos});
    std::optional<qint64> n;
    if (q.next())
        n = q.value(0).toLongLong();
    q.finish();
    return n;
}

// The last `quantos` numbers of `serie` given back when the counter still stands at `ultimo`.
void devolveSerie(nvx::db::Connection& c, const QString& serie, qint64 ultimo, int quantos)
{
    if (quantos > 0)
        c.exec(QStringLiteral("update proxcod set ultimo = ultimo - ? where serie = ? and ultimo = ?"), {quantos, serie, ultimo});
}

} // namespace

QString ProximoNbook()
{
    return ProximoNbook(DM->connection());
}

QString ProximoNbook(nvx::db::Connection& c)
{
    return ReservaNbooks(c, 1).front();
}

QStringList ReservaNbooks(nvx::db::Connection& c, int quantos)
{
    QStringList codigos;
    if (quantos <= 0)
        return codigos;
    for (int s = 0; s <= 9; ++s) {
        const QString serie = QString::number(s);
        qint64 primeiro = 0;
        const std::optional<qint64> ultimo =
            tomaNumero(c, QStringLiteral("NBOOK") + serie, [&](qint64 ultimo) -> std::optional<qint64> {
                const qint64 base = qint64(s) * 100000;
                const QString maior = texto(c, QStringLiteral("select max(nbook) from livros where nbook like ?"),
                                            {QString(serie + QLatin1Char('%'))});
                if (maior.mid(1, 5) == QStringLiteral("99999"))
                    return std::nullopt;
                primeiro = std::max({ultimo, base, maior.isEmpty() ? base : numero(maior)}) + 1;
                if (primeiro + quantos - 1 > base + 99999)
                    return std::nullopt;
                return primeiro + quantos - 1;
            });
        if (!ultimo)
            continue;
        for (qint64 n = primeiro; n <= *ultimo; ++n)
            codigos << QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
        return codigos;
    }
    throw std::runtime_error("Todas as séries de códigos de produto estão completas");
}

QString ProximoNbookLetras(const QString& letras)
{
    return ProximoNbookLetras(DM->connection(), letras);
}

QString ProximoNbookLetras(nvx::db::Connection& c, const QString& letras)
{
    const std::optional<qint64> n = tomaNumero(c, QStringLiteral("L") + letras, [&](qint64 ultimo) -> std::optional<qint64> {
        qint64 maior = ultimo;
        nvx::db::Query q(&c);
        q.setSql(QStringLiteral("select nbook from livros where nbook like :p and length(nbook)=6"));
        q.setParam(QStringLiteral("p"), QString(letras + QLatin1Char('%')));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            bool ok = false;
            const qint64 v = q[QStringLiteral("NBOOK")].asString().mid(3, 3).toLongLong(&ok);
            if (ok && v > maior)
                maior = v;
        }
        q.close();
        if (maior >= 999)
            return std::nullopt;
        return maior + 1;
    });
    return n ? letras + QStringLiteral("%1").arg(*n, 3, 10, QLatin1Char('0')) : QString();
}

QString ProximoCodigoCliente()
{
    nvx::db::Connection& c = DM->connection();
    const QString b = filialSemZeros();
    const QString cliente = QStringLiteral("C");
    std::optional<qint64> n = tomaNumero(c, cliente + b, [&](qint64 ultimo) -> std::optional<qint64> {
        const std::optional<qint64> proximo = proximoDaSerie(c, cliente, b, ultimo);
        // A code some customer already holds sends the new one to the overflow series
        // (asked by its key alone: a shop file creates hundreds of customers).
        if (proximo && c.scalar(QStringLiteral("select 1 from cliforn where codigo=? and tipo=?"),
                                {QString::number(*proximo), cliente})
                           .isValid())
            return std::nullopt;
        return proximo;
    });
    if (!n)
        n = tomaNumero(c, QStringLiteral("C99"),
                       [&](qint64 ultimo) { return proximoDaSerie(c, cliente, QStringLiteral("99"), ultimo); });
    if (!n)
        throw std::runtime_error("A série de códigos de cliente 99 está completa");
    return QString::number(*n);
}

QString CodigoClienteSeguinte(nvx::db::Connection& c)
{
    const QString b = filialSemZeros();
    const qint64 base = numero(b) * 100000;
    const QString cliente = QStringLiteral("C");
    // Within the series only: a counter still below it (never brought up) gives nothing.
    const std::optional<qint64> n =
        avancaSerie(c, cliente + b, base + 99999,
                    QStringLiteral("ultimo >= ? and not exists (select 1 from cliforn where codigo = cast(proxcod.ultimo + 1 "
                                   "as varchar(20)) and tipo = ?)"),
                    {base, cliente});
    return n ? QString::number(*n) : QString();
}

QString CodigosClienteSeguintes(nvx::db::Connection& c, int quantos)
{
    if (quantos <= 1)
        return CodigoClienteSeguinte(c);
    const QString b = filialSemZeros();
    const qint64 base = numero(b) * 100000;
    const QString cliente = QStringLiteral("C");
    // The series' codes all have the digits of its base: as texts of that length they
    // compare as their numbers do.
    const std::optional<qint64> n = avancaSerie(
        c, cliente + b, base + 99999, quantos,
        QStringLiteral("ultimo >= ? and not exists (select 1 from cliforn where tipo = ? and length(codigo) = ? and "
                       "codigo > cast(proxcod.ultimo as varchar(20)) and codigo <= cast(proxcod.ultimo + %1 as varchar(20)))"),
        {base, cliente, int(QString::number(base).size())});
    return n ? QString::number(*n - quantos + 1) : QString();
}

void DevolveCodigosCliente(nvx::db::Connection& c, const QString& ultimo, int quantos)
{
    devolveSerie(c, QStringLiteral("C") + filialSemZeros(), numero(ultimo), quantos);
}

QString ProximoCodigoCliforn(const QString& tipo)
{
    return ProximoCodigoCliforn(DM->connection(), tipo);
}

QString ProximoCodigoCliforn(nvx::db::Connection& c, const QString& tipo)
{
    const QString b = filialSemZeros();
    if (const std::optional<qint64> n =
            tomaNumero(c, tipo + b, [&](qint64 ultimo) { return proximoDaSerie(c, tipo, b, ultimo); }))
        return QString::number(*n);
    // The branch's series is full: past the highest code of the kind below "9" in text order.
    const std::optional<qint64> n = tomaNumero(c, tipo + QStringLiteral("*"), [&](qint64 ultimo) -> std::optional<qint64> {
        const QString maior = texto(c, QStringLiteral("select max(codigo) from cliforn where (tipo=?) and (codigo<=?)"),
                                    {tipo, QStringLiteral("9")});
        return std::max(ultimo, maior.isEmpty() ? 0 : numero(maior)) + 1;
    });
    return QString::number(*n);
}

QString ProximoCodigoSerie(nvx::db::Connection& c, const QString& tipo, const QString& serie)
{
    QString prefixo = serie;
    for (;;) {
        const std::optional<qint64> n =
            tomaNumero(c, QStringLiteral("SERIE") + tipo + prefixo, [&](qint64 ultimo) -> std::optional<qint64> {
                const QString maior = maiorCodigo(c, tipo, prefixo, 6);
                const qint64 proximo = std::max(ultimo, maior.isEmpty() ? 0 : numero(maior.mid(2, 4))) + 1;
                if (proximo > 9999)
                    return std::nullopt;
                return proximo;
            });
        if (n)
            return prefixo + QStringLiteral("%1").arg(*n, 4, 10, QLatin1Char('0'));
        if (tipo != QStringLiteral("F") || numero(prefixo) >= 99)
            throw std::runtime_error(QStringLiteral("A série de códigos %1 %2 está completa. Digite outra série.")
                                         .arg(tipo == QStringLiteral("F") ? QStringLiteral("de fornecedor")
                                                                          : QStringLiteral("de cliente"),
                                              prefixo)
                                         .toStdString());
        prefixo = QString::number(numero(prefixo) + 1);
    }
}

QString ProximoCodigoCrediarista(nvx::db::Connection& c)
{
    // The code with every digit removed is empty only for an all-digit code.
    QString semDigitos = QStringLiteral("trim(codigo)");
    for (char d = '0'; d <= '9'; ++d)
        semDigitos = QStringLiteral("replace(%1,'%2','')").arg(semDigitos).arg(QLatin1Char(d));
    const std::optional<qint64> n = tomaNumero(c, QStringLiteral("CLICRED"), [&](qint64 ultimo) {
        const qint64 maior = c.scalar(QStringLiteral("select max(cast(trim(codigo) as bigint)) from cliforn "
                                                     "where (tipo='C') and (trim(codigo)<>'') and (%1='')")
                                          .arg(semDigitos))
                                 .toLongLong();
        return std::optional<qint64>(std::max(ultimo, maior) + 1);
    });
    return QString::number(*n);
}

qint64 TravaSerie(nvx::db::Connection& c, const QString& serie)
{
    if (!c.inTransaction())
        throw std::logic_error("TravaSerie fora de uma transação");
    c.exec(QStringLiteral("insert into proxcod (serie, ultimo) values (?, 0) on conflict (serie) do nothing"),
           {serie});
    // Writing the row takes its lock on the server engine; the file engine holds the
    // whole database from the start of the transaction.
    c.exec(QStringLiteral("update proxcod set ultimo=ultimo where serie=?"), {serie});
    return c.scalar(QStringLiteral("select ultimo from proxcod where serie=?"), {serie}).toLongLong();
}

qint64 ProximoRegistro(nvx::db::Connection& c, const QString& tabela, const QString& coluna)
{
    return ReservaRegistros(c, tabela, coluna, 1);
}

qint64 ReservaRegistros(nvx::db::Connection& c, const QString& tabela, const QString& coluna, int quantos)
{
    if (!nvx::db::isPlainIdentifier(tabela) || !nvx::db::isPlainIdentifier(coluna))
        throw std::invalid_argument("Nome de tabela ou coluna inválido");
    const std::optional<qint64> ultimo = tomaNumero(c, tabela.toUpper(), [&](qint64 ultimo) {
        const qint64 maior = c.scalar(QStringLiteral("select max(%1) from %2").arg(coluna, tabela)).toLongLong();
        return std::optional<qint64>(std::max(ultimo, maior) + qMax(1, quantos));
    });
    return *ultimo - qMax(1, quantos) + 1;
}

qint64 RegistroSeguinte(nvx::db::Connection& c, const QString& tabela, const QString& coluna)
{
    if (!nvx::db::isPlainIdentifier(tabela) || !nvx::db::isPlainIdentifier(coluna))
        throw std::invalid_argument("Nome de tabela ou coluna inválido");
    const std::optional<qint64> n =
        avancaSerie(c, tabela.toUpper(), std::numeric_limits<qint32>::max(),
                    QStringLiteral("not exists (select 1 from %1 where %2 = proxcod.ultimo + 1)").arg(tabela, coluna), {});
    return n.value_or(0);
}

qint64 RegistrosSeguintes(nvx::db::Connection& c, const QString& tabela, const QString& coluna, int quantos)
{
    if (quantos <= 1)
        return RegistroSeguinte(c, tabela, coluna);
    if (!nvx::db::isPlainIdentifier(tabela) || !nvx::db::isPlainIdentifier(coluna))
        throw std::invalid_argument("Nome de tabela ou coluna inválido");
    const std::optional<qint64> n =
        avancaSerie(c, tabela.toUpper(), std::numeric_limits<qint32>::max(), quantos,
                    QStringLiteral("not exists (select 1 from %1 where %2 > proxcod.ultimo and %2 <= proxcod.ultimo + %3)")
                        .arg(tabela, coluna, QStringLiteral("%1")),
                    {});
    return n ? *n - quantos + 1 : 0;
}

void DevolveRegistros(nvx::db::Connection& c, const QString& tabela, qint64 ultimo, int quantos)
{
    devolveSerie(c, tabela.toUpper(), ultimo, quantos);
}

qint64 ProximoNumeroSerie(nvx::db::Connection& c, const QString& serie,
                          const std::function<qint64(nvx::db::Connection&)>& maiorUsado, qint64 primeiro)
{
    return ReservaNumerosSerie(c, serie, maiorUsado, primeiro, 1);
}

qint64 ReservaNumerosSerie(nvx::db::Connection& c, const QString& serie,
                           const std::function<qint64(nvx::db::Connection&)>& maiorUsado, qint64 primeiro, int quantos)
{
    const qint64 n = qMax(1, quantos);
    const std::optional<qint64> ultimo = tomaNumero(c, serie, [&](qint64 ultimo) {
        return std::optional<qint64>(std::max({ultimo + 1, maiorUsado(c) + 1, primeiro}) + n - 1);
    });
    return *ultimo - n + 1;
}

QString GeraCodigoBarras()
{
    if (nvx::ui::ui().message(QStringLiteral("Atenção:"),
                              QStringLiteral("Utilize este recurso para criar código de barras/isbn somente para\r"
                                             "produtos que não possuam. Para USADOS, utilize o código do produto novo. "
                                             "Continuar?"),
                              nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
        != nvx::ui::Yes)
        return QString();
    return ProximoCodigoBarras();
}

QString ProximoCodigoBarras()
{
    nvx::db::Connection& c = DM->connection();
    const QString p = texto(c, QStringLiteral("select codigo from base"), {}).rightJustified(4, QLatin1Char('0'));
    const QString prefixo = QStringLiteral("979") + p;
    const std::optional<qint64> n = tomaNumero(c, QStringLiteral("EAN") + p, [&](qint64 ultimo) -> std::optional<qint64> {
        const QString maior = texto(c, QStringLiteral("select max(isbn1) from livros where (substr(isbn1,1,?)=?)"
                                                   " and (length(isbn1)=13)"),
                                    {int(prefixo.size()), prefixo});
        const qint64 proximo = std::max(ultimo, maior.isEmpty() ? 0 : numero(maior.mid(7, 5))) + 1;
        if (proximo > 99999)
            return std::nullopt;
        return proximo;
    });
    if (!n)
        throw std::runtime_error("A sequência de códigos de barras próprios está completa");
    return FormataEAN13(prefixo + QStringLiteral("%1").arg(*n, 5, 10, QLatin1Char('0')) + QLatin1Char('0'));
}

} // namespace Bib
