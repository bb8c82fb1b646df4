/*
 * Resolves column names to positions in the row set by linha(), which must run before any
 * accessor. Each accessor goes through indice() and then reads by position. The cached positions
 * outlive the row, so one object serves only rows with the same column layout.
 */
#include "mail/camposlidos.h"
#include "platform/db/forwardreader.h"

#include <stdexcept>
#include <string>

namespace nvx::mail {

int CamposLidos::indice(const char* coluna) const
{
    // Compares addresses, not text: the same name at another address just gains its own entry.
    if (proximo_ < indices_.size() && indices_[proximo_].first == coluna)
        return indices_[proximo_++].second;
    for (size_t k = 0; k < indices_.size(); ++k)
        if (indices_[k].first == coluna) {
            proximo_ = k + 1;
            return indices_[k].second;
        }
    const QLatin1StringView nome(coluna);
    for (int i = 0; i < r_->columnCount(); ++i)
        if (r_->columnName(i).compare(nome, Qt::CaseInsensitive) == 0) {
            indices_.emplace_back(coluna, i);
            proximo_ = indices_.size();
            return i;
        }
    // A name the select lacks raises, rather than passing for a null.
    throw std::logic_error(std::string("export column not selected: ") + coluna);
}

bool CamposLidos::nulo(const char* coluna) const
{
    return r_->isNull(indice(coluna));
}

QString CamposLidos::texto(const char* coluna) const
{
    return r_->text(indice(coluna)).trimmed();
}

qint64 CamposLidos::inteiro(const char* coluna) const
{
    return r_->integer(indice(coluna));
}

double CamposLidos::real(const char* coluna) const
{
    return r_->number(indice(coluna));
}

QDate CamposLidos::data(const char* coluna) const
{
    return r_->date(indice(coluna));
}

} // namespace nvx::mail
