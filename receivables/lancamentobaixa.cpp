/*
 * Writes the cash book side of a write-off by hand. A cash row is turned into twelve bound values
 * by one shared routine, so the single insert and the block insert store a row identically. The
 * store credit of a title is booked through Bib only after a matching pledge is found. Nothing
 * here opens a transaction, so keeping the rows together with the rest of the write-off is up to
 * the caller.
 */
#include "receivables/lancamentobaixa.h"
#include "core/bib/bib_credito.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"

#include <QDateTime>

#include <QStringList>
#include <algorithm>

namespace nvx::receivables {

QString TituloAlterado(const QString& titulo)
{
    return u8("O título ") + titulo + u8(" foi alterado em outra estação. Filtre novamente.");
}

namespace {

const QString kInsereCaixa = QStringLiteral("insert into caixa (data, dtvencto, dc, fpg, descricao, ndocto, compl, cliforn,"
                                            " filial, caixa, nped, valor) values ");
const QString kTuplaCaixa = QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?)");

void valoresCaixa(const LinhaCaixa& l, QVariantList& v)
{
    // The order must follow the column list of kInsereCaixa. Texts are cut to 70, 16 and 5
    // characters; an invalid due date and an order number of 0 or less are stored as null.
    v << QDateTime(l.data, QTime(0, 0)) << (l.dtvencto.isValid() ? QVariant(l.dtvencto) : QVariant()) << l.dc << l.fpg
      << l.descricao.left(70) << l.ndocto.left(16) << l.compl_.left(5) << l.cliforn << l.filial << l.caixa
      << (l.nped > 0 ? QVariant(l.nped) : QVariant()) << l.valor.toDouble();
}

} // namespace

int GravaCaixa(db::Connection& c, const LinhaCaixa& l)
{
    QVariantList v;
    valoresCaixa(l, v);
    c.exec(kInsereCaixa + kTuplaCaixa, v);
    // Asked right after the insert on the same connection, so that the number belongs to this row.
    return c.lastInsertId(QStringLiteral("CAIXA"), QStringLiteral("NREG")).toInt();
}

void GravaCaixas(db::Connection& c, const std::vector<LinhaCaixa>& linhas)
{
    // Twelve values a row times 70 rows; 150 rows go out as statements of 70, 70 and 10.
    constexpr size_t bloco = 70; // 840 values a statement
    for (size_t inicio = 0; inicio < linhas.size(); inicio += bloco) {
        const size_t fim = std::min(linhas.size(), inicio + bloco);
        QVariantList v;
        for (size_t i = inicio; i < fim; ++i)
            valoresCaixa(linhas[i], v);
        c.exec(kInsereCaixa + QStringList(qsizetype(fim - inicio), kTuplaCaixa).join(QLatin1Char(',')), v);
    }
}

void BaixaCreditoDoTitulo(db::Connection& c, int nreg, Currency vldesc)
{
    if (!positivo(vldesc))
        return;
    // The half-cent tolerance absorbs the rounding of the amounts compared as double: 10.004
    // matches 10.00, 10.01 does not.
    if (c.scalar(QStringLiteral("select count(*) from credcl where nregfin=? and abs(vlbaixa-?)<0.005"),
                 {nreg, vldesc.toDouble()})
            .toInt()
        > 0)
        Bib::BaixaCreditoCaixa(c, nreg, vldesc.toDouble());
}

} // namespace nvx::receivables
