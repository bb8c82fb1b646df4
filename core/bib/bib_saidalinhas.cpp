/*
 * Carries query rows to spreadsheet cells or CSV lines. LeLinhasAdiante hands rows to a callback
 * one at a time; CelulasMedidas writes cells while keeping the widest content of each column, so
 * aplicaLarguras belongs after the last cell; LinhaCsv gathers fields until termina turns them
 * into bytes.
 */
#include "core/bib/bib_saidalinhas.h"
#include "platform/base/windows1252.h"
#include "platform/db/forwardreader.h"

#include <algorithm>
#include <cmath>

namespace Bib {

int LeLinhasAdiante(nvx::db::Connection& c, const QString& sql, const QVariantMap& params,
                    const std::function<void(QVariantList&)>& linha)
{
    // The same list is refilled for each row, so the callback must copy whatever it wants to keep.
    QVariantList valores;
    return nvx::db::readForward(c, sql, nvx::db::paramsInOrder(sql, params), [&](const nvx::db::ForwardRow& r) {
        valores.resize(r.columnCount());
        for (int i = 0; i < r.columnCount(); ++i)
            valores[i] = r.value(i);
        linha(valores);
    });
}

int LarguraNumero(double v)
{
    // Counts the digits of the whole part: 1234.5 has four, giving a width of 8.
    int digitos = 1;
    for (double a = std::abs(v); a >= 10; a /= 10)
        ++digitos;
    return digitos + 4;
}

void CelulasMedidas::escreve(int linha, int coluna, const QVariant& v, Estilo estilo)
{
    p_.escreve(linha, coluna, v, estilo);
    int largura = 0;
    switch (v.typeId()) {
    case QMetaType::UnknownType: break;
    case QMetaType::QString: largura = int(static_cast<const QString*>(v.constData())->size()); break;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: largura = LarguraNumero(v.toDouble()); break;
    case QMetaType::QDate: largura = 10; break;
    default: largura = int(v.toString().size()); break;
    }
    mede(coluna, largura);
}

void CelulasMedidas::mede(int coluna, int largura)
{
    int& l = largura_[size_t(coluna)];
    l = std::max(l, largura);
}

void CelulasMedidas::aplicaLarguras(int folga)
{
    for (size_t c = 0; c < largura_.size(); ++c)
        p_.larguraColuna(int(c), largura_[c] + folga);
}

void LinhaCsv::campo(const QString& texto)
{
    // A flag rather than a test for empty text, so that an empty first field still gets its
    // separator: "" and "x" give ";x".
    if (!vazia_)
        texto_ += QLatin1Char(';');
    texto_ += texto;
    vazia_ = false;
}

const QByteArray& LinhaCsv::termina()
{
    // The returned reference points to this member, so its content lasts only until the next call.
    bytes_ = nvx::toWindows1252(texto_);
    bytes_ += "\r\n";
    texto_.resize(0);
    vazia_ = true;
    return bytes_;
}

} // namespace Bib
