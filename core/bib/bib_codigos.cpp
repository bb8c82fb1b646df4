#include "core/bib/bib_codigos.h"

#include "core/bib/dvs.h"

#include <stdexcept>

namespace Bib {

QString FormataISBN10(const QString& codigo)
{
    if (codigo.trimmed().size() < 9)
        return codigo;
    const QString corpo = codigo.left(9);
    return corpo + DVs::DigitoISBN10(corpo);
}

QString FormataEAN13(const QString& codigo)
{
    if (codigo.trimmed().size() < 12)
        return codigo;
    // Always the EAN-13 digit of the first twelve: a 12-character code would otherwise
    // get the GTIN-12 digit of its first eleven, a longer one the GTIN-14 digit.
    const QString doze = codigo.left(12);
    return doze + DVs::DigitoEAN(doze + QLatin1Char('0'));
}

QString EAN13DeISBN10(const QString& isbn10)
{
    return FormataEAN13(QStringLiteral("978") + isbn10);
}

QString ISBN10DeEAN13(const QString& ean)
{
    if (!ean.startsWith(QLatin1String("978")))
        return ean;
    return FormataISBN10(ean.mid(3, 9));
}

QString OutraFormaISBN(const QString& codigo)
{
    try {
        return codigo.size() == 13 ? FormataISBN10(codigo.mid(3, 9)) : EAN13DeISBN10(codigo);
    } catch (const std::invalid_argument&) {
        return QString();
    }
}

bool CodigoDeFilial(const QString& codigo)
{
    return codigo.trimmed().size() <= 3;
}

QString SqlSeFilial(const QString& coluna, const QString& seFilial, const QString& senao)
{
    return QStringLiteral("case when length(trim(coalesce(%1, ''))) <= 3 then %2 else %3 end")
        .arg(coluna, seFilial, senao);
}

} // namespace Bib
