/*
 * Builds and reworks the rows of the shared buffer DM->AxPgto, all amounts going through Currency
 * so that instalments add up exactly. GeraParcelas empties the buffer before it writes, so rows
 * added by IncluiPagamento or IncluiPagamentoSinal have to come after it. The routines that write
 * rows first suspend the dataset's insert and post handlers through a scoped guard. Payment terms
 * come from FPG, or from the innermost FormasLidas alive on the thread, which reads each form
 * once. The routines that walk the buffer move its cursor and finish on the first row, not where
 * the caller had it.
 */
#include "sales/pedido/parcelas.h"
#include "core/bib/bib_datas.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include <QSqlQuery>
#include <QSet>
#include <utility>

using nvx::core::DM;

namespace nvx::sales {

namespace {

// The dialog's grid rules (no insert, due date from DIAS) do not apply to rows laid
// out by these routines; they are put back afterwards.
class SemRegrasDoDialogo {
public:
    explicit SemRegrasDoDialogo(db::Query& pg)
        : pg_(pg), insert_(std::exchange(pg.beforeInsert, nullptr)), post_(std::exchange(pg.beforePost, nullptr))
    {
    }
    // Runs on an exception too, so a database error in the middle of a layout does not leave the
    // grid without its rules.
    ~SemRegrasDoDialogo()
    {
        pg_.beforeInsert = insert_;
        pg_.beforePost = post_;
    }
    SemRegrasDoDialogo(const SemRegrasDoDialogo&) = delete;
    SemRegrasDoDialogo& operator=(const SemRegrasDoDialogo&) = delete;

private:
    db::Query& pg_;
    db::DataSet::Handler insert_, post_;
};

void linha(db::DataSet& pg, const QString& tipo, const QString& ndocto, const QString& complemento, const QDate& data,
           Currency valor)
{
    pg.append();
    pg[QStringLiteral("TIPO")] = tipo;
    pg[QStringLiteral("NDOCTO")] = ndocto;
    // An empty complement leaves COMPL as the append set it, instead of writing an empty string.
    if (!complemento.isEmpty())
        pg[QStringLiteral("COMPL")] = complemento;
    pg[QStringLiteral("DATA")] = QDateTime(data, QTime(0, 0));
    pg[QStringLiteral("VALOR")] = valor.toDouble();
    pg.post();
}

// The buffer opened, with its rows in memory, when it is closed.
void abrePagamentos(db::Query& pg)
{
    if (!pg.active()) {
        pg.setCachedUpdates(true);
        pg.open();
    }
}

// Head of a chain linked through anterior_: each new object puts itself here and its destructor
// puts the previous one back, so they must end in the reverse order of their creation, on the
// thread that created them.
thread_local FormasLidas* formasLidas = nullptr;

} // namespace

FormasLidas::FormasLidas() : anterior_(std::exchange(formasLidas, this)) {}

FormasLidas::~FormasLidas()
{
    formasLidas = anterior_;
}

const FormasLidas::Forma* FormasLidas::da(db::Connection& c, const QString& codigo)
{
    if (!formasLidas)
        return nullptr;
    // A code without a row is kept as well, with existe false, so it is not queried again.
    auto it = formasLidas->formas_.constFind(codigo);
    if (it == formasLidas->formas_.constEnd()) {
        Forma f;
        QSqlQuery& q = c.select(QStringLiteral("select nome, conta, ctarec, prazo1, prazo2 from fpg where codigo=?"), {codigo});
        if (q.next())
            f = {true, q.value(0).toString().trimmed(), q.value(1).toString(), db::Field::toBool(q.value(2)), q.value(3),
                 q.value(4)};
        q.finish();
        it = formasLidas->formas_.insert(codigo, f);
    }
    // Points into the hash, where a later insert may move the entries: use it before asking for
    // another form.
    return &*it;
}

void EsvaziaPagamentos()
{
    db::Query& pg = DM->AxPgto;
    // Open in memory, unfiltered and at rest, it is emptied where it stands: the table
    // behind it holds no rows to read again.
    if (!pg.active() || !pg.cachedUpdates() || pg.filtered() || pg.state() != db::DataSetState::Browse) {
        pg.close();
        pg.setCachedUpdates(true);
        pg.open();
    }
    while (!pg.isEmpty()) {
        pg.first();
        pg.remove();
    }
}

Currency TruncaCentavos(Currency valor)
{
    // Raw units are ten-thousandths.
    return Currency::fromRaw(valor.raw() / 100 * 100);
}

Currency ParcelaTruncada(Currency total, int n)
{
    // A count below 1 is taken as 1, which also avoids a division by zero.
    return TruncaCentavos(Currency::fromRaw(total.raw() / std::max(n, 1)));
}

bool MesmoValor(Currency a, Currency b)
{
    // Compared in raw units, where 10 is 0.001: 10.0000 and 10.0010 match, 10.0011 does not.
    const qint64 d = a.raw() - b.raw();
    return d <= 10 && d >= -10;
}

void GeraParcelas(const QString& fpg, const QString& ndocto, const QDate& data, Currency valor, int parcelas)
{
    db::Query& pg = DM->AxPgto;
    SemRegrasDoDialogo semRegras(pg);
    EsvaziaPagamentos();
    if (fpg == QLatin1String("BR") || fpg == QLatin1String("BS")) {
        linha(pg, fpg, ndocto, QString(), data, valor);
        return;
    }
    // The terms through the connection's kept statement (an import splits many
    // payments), or from the run's memory of the forms.
    int p1 = 31, p2 = 30;
    // Only a null keeps the default; a stored 0 counts, so PRAZO1 = 0 makes the first instalment
    // due from the base date itself.
    const auto prazos = [&](const QVariant& v1, const QVariant& v2) {
        if (!v1.isNull())
            p1 = v1.toInt();
        if (!v2.isNull())
            p2 = v2.toInt();
    };
    if (const FormasLidas::Forma* lida = FormasLidas::da(DM->connection(), fpg)) {
        prazos(lida->prazo1, lida->prazo2);
    } else {
        QSqlQuery& forma = DM->connection().select(QStringLiteral("select prazo1, prazo2 from fpg where codigo=?"), {fpg});
        if (forma.next())
            prazos(forma.value(0), forma.value(1));
        forma.finish();
    }
    const int n = std::max(parcelas, 1);
    // Each later instalment truncated to the cent.
    const Currency cada = ParcelaTruncada(valor, n);
    // 100.00 in 3 gives 33.33 for each later row and 100.00 - 66.66 = 33.34 for the first. A
    // single instalment keeps the value untruncated.
    const Currency primeira = n == 1 ? valor : valor - cada * qint64(n - 1);
    // Each date is counted from the base date, not from the previous row, so a shift to a working
    // day does not push the later ones: with 31 and 30 the offsets are 31, 61 and 91 days.
    for (int i = 1; i <= n; ++i)
        linha(pg, fpg, ndocto, QString::number(i), Bib::ProximoDiaUtil(data.addDays(p1 + qint64(i - 1) * p2)),
              i == 1 ? primeira : cada);
    pg.first();
}

bool ValidaFormasPagtoNFe()
{
    static const QSet<QString> validos{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                       QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("10"),
                                       QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                                       QStringLiteral("17"), QStringLiteral("99")};
    db::DataSet& pg = DM->AxPgto;
    if (!pg.active())
        return true;
    db::Query forma(&DM->connection());
    forma.setSql(QStringLiteral("select tpag from fpg where codigo=:c"));
    bool ok = true;
    for (pg.first(); ok && !pg.eof(); pg.next()) {
        forma.close();
        forma.setParam(QStringLiteral("c"), pg[QStringLiteral("TIPO")].asString());
        forma.open();
        // A form not found in FPG fails like one with a code outside the set, and the first
        // failure ends the loop. A closed or empty buffer passes.
        ok = !forma.eof() && validos.contains(forma[QStringLiteral("TPAG")].asString().trimmed());
    }
    pg.first();
    return ok;
}

Currency TotalPagtoPrazo()
{
    db::DataSet& pg = DM->AxPgto;
    Currency total;
    if (!pg.active())
        return total;
    for (pg.first(); !pg.eof(); pg.next()) {
        const QString tipo = pg[QStringLiteral("TIPO")].asString();
        if (tipo == QLatin1String("RR") || tipo == QLatin1String("BR") || tipo == QLatin1String("DC"))
            total += Currency::fromDouble(pg[QStringLiteral("VALOR")].asFloat());
    }
    pg.first();
    return total;
}

// With change 30 and cash rows of 20 and 50, the first row is removed, the second drops to 40 and
// the answer is 0. With manterMaiores the 50 stays and the answer is 10.
Currency TiraTrocoDoDinheiro(Currency troco, bool manterMaiores)
{
    db::Query& pg = DM->AxPgto;
    if (!pg.active())
        return troco;
    SemRegrasDoDialogo semRegras(pg);
    pg.first();
    while (troco > Currency() && !pg.eof()) {
        if (pg[QStringLiteral("TIPO")].asString().trimmed() != QLatin1String("R$")) {
            pg.next();
            continue;
        }
        const Currency valor = Currency::fromDouble(pg[QStringLiteral("VALOR")].asFloat());
        if (valor <= troco) {
            troco -= valor;
            // The removal brings the following row under the cursor, so the loop goes on without
            // next(), which would skip a row. A row equal to the change goes too, rather than
            // staying with value 0.
            pg.remove();
            continue;
        }
        if (!manterMaiores) {
            pg.edit();
            pg[QStringLiteral("VALOR")] = (valor - troco).toDouble();
            pg.post();
            troco = Currency();
        }
        // Under manterMaiores the change is still pending here, so a smaller cash row further on
        // can still be removed.
        pg.next();
    }
    pg.first();
    return troco;
}

void IncluiPagamentoSinal(const QDate& data, Currency sinal)
{
    db::Query& pg = DM->AxPgto;
    SemRegrasDoDialogo semRegras(pg);
    abrePagamentos(pg);
    pg.append();
    pg[QStringLiteral("TIPO")] = QStringLiteral("SN");
    pg[QStringLiteral("DATA")] = QDateTime(data, QTime(0, 0));
    // Written here because the handler that ties the due date to DIAS is suspended.
    pg[QStringLiteral("DIAS")] = 0;
    pg[QStringLiteral("VALOR")] = sinal.toDouble();
    pg.post();
}

void IncluiPagamento(const QString& tipo, const QString& ndocto, const QString& complemento, const QDate& data,
                     Currency valor)
{
    db::Query& pg = DM->AxPgto;
    SemRegrasDoDialogo semRegras(pg);
    abrePagamentos(pg);
    linha(pg, tipo, ndocto, complemento, data, valor);
    pg.first();
}

} // namespace nvx::sales
