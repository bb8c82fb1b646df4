// The catalog lookups of the reading of another party's NF-e items: the product
// search condition by EAN, ISBN or the supplier's own code, the earlier invoice a
// description names, and whether an NCM has a product type.
#include "invoicing/tfrmnfe.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/tdm.h"

#include <QVariantMap>

namespace nvx::invoicing {

QString TFrmNFE::MontaPesqLv(const QString& vEan, const QString& vProd, const QString& vCF, bool& UsaCodFF,
                             QVariantMap& Parametros)
{
    UsaCodFF = false;
    Parametros.clear();
    const QString ean = Bib::SoNumeros(vEan);
    const QString codigo = ean.isEmpty() ? Bib::SoNumeros(vProd) : ean;
    QString condicao;
    if (codigo.size() == 12 || (codigo.size() == 13 && codigo.startsWith(QLatin1String("978")))) {
        condicao = QStringLiteral("l.isbn1 = :codigo");
        Parametros.insert(QStringLiteral("codigo"), codigo);
    } else if (codigo.size() == 13) {
        condicao = QStringLiteral("(l.isbn1 = :codigo or l.isbn1 = :alternativo)");
        Parametros.insert(QStringLiteral("codigo"), Bib::FormataEAN13(codigo));
        Parametros.insert(QStringLiteral("alternativo"), Bib::FormataISBN10(codigo.mid(3, 9)));
    } else if (codigo.size() == 10 && codigo.startsWith(QLatin1String("85"))) {
        condicao = QStringLiteral("(l.isbn1 = :codigo or l.isbn1 = :alternativo)");
        Parametros.insert(QStringLiteral("codigo"), Bib::FormataISBN10(codigo));
        Parametros.insert(QStringLiteral("alternativo"), Bib::FormataEAN13(QStringLiteral("978") + codigo));
    } else {
        // The supplier's own code, as the number it is (000123 is 123); a code too
        // long to be a number is searched by its first ten digits.
        bool numero = false;
        const qulonglong n = codigo.toULongLong(&numero);
        condicao = QStringLiteral("l.supplier = :fornecedor and l.nsuppl = :codigo");
        Parametros.insert(QStringLiteral("fornecedor"), vCF);
        Parametros.insert(QStringLiteral("codigo"), numero ? QString::number(n).left(10) : codigo.left(10));
        UsaCodFF = true;
    }
    return condicao + QStringLiteral(" and (l.statcd is null or l.statcd not in ('U', 'S'))");
}

QString TFrmNFE::AchaNFAntEmitida(const QString& Descricao)
{
    const QString marca = QStringLiteral("NF ");
    const qsizetype i = Descricao.indexOf(marca);
    if (i < 0)
        return QString();
    const QString primeiro = Descricao.mid(i + marca.size(), 9).trimmed();
    bool numero = !primeiro.isEmpty();
    for (const QChar ch : primeiro)
        numero = numero && ch.isDigit();
    if (numero)
        return primeiro;
    const QString resto = Descricao.mid(i + marca.size(), 60);
    const qsizetype j = resto.indexOf(marca);
    return j < 0 ? QString() : resto.mid(j + marca.size(), 9).trimmed();
}

bool TFrmNFE::AchaTpProd(const QString& vNCM)
{
    const QString ncm = vNCM.trimmed();
    if (ncm.startsWith(QLatin1String("4901")))
        return true;
    return !ncm.isEmpty()
        && core::DM->connection().scalar(QStringLiteral("select count(*) from tipo_produto where classfisc=?"), {ncm}).toInt()
        > 0;
}

} // namespace nvx::invoicing
