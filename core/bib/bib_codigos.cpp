#include "core/bib/bib_codigos.h"

#include "core/bib/dvs.h"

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
    return codigo.left(12) + DVs::DigitoEAN(codigo);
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

} // namespace Bib
