#include "receivables/lancamentobaixa.h"
#include "core/bib/bib_credito.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"

#include <QDateTime>

namespace nvx::receivables {

QString TituloAlterado(const QString& titulo)
{
    return u8("O título ") + titulo + u8(" foi alterado em outra estação. Filtre novamente.");
}

int GravaCaixa(db::Connection& c, const LinhaCaixa& l)
{
    c.exec(QStringLiteral("insert into caixa (data, dtvencto, dc, fpg, descricao, ndocto, compl, cliforn, filial, caixa, "
                          "nped, valor) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
           {QDateTime(l.data, QTime(0, 0)), l.dtvencto.isValid() ? QVariant(l.dtvencto) : QVariant(), l.dc, l.fpg,
            l.descricao.left(70), l.ndocto.left(16), l.compl_.left(5), l.cliforn, l.filial, l.caixa,
            l.nped > 0 ? QVariant(l.nped) : QVariant(), l.valor.toDouble()});
    return c.lastInsertId(QStringLiteral("CAIXA"), QStringLiteral("NREG")).toInt();
}

void BaixaCreditoDoTitulo(db::Connection& c, int nreg, Currency vldesc)
{
    if (!positivo(vldesc))
        return;
    if (c.scalar(QStringLiteral("select count(*) from credcl where nregfin=? and abs(vlbaixa-?)<0.005"),
                 {nreg, vldesc.toDouble()})
            .toInt()
        > 0)
        Bib::BaixaCreditoCaixa(c, nreg, vldesc.toDouble());
}

} // namespace nvx::receivables
