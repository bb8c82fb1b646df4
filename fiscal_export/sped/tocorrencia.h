#pragma once
#include <QStringList>

namespace nvx::fiscal_export {

// The finding texts of an audit, one per entry, in the order found.
class TOcorrencia {
public:
    void Adiciona(const QString& texto) { fStringList << texto; }
    void Limpa() { fStringList.clear(); }
    int Quantidade() const { return int(fStringList.size()); }
    // All findings as one text, one per line.
    QString Texto() const { return fStringList.join(QLatin1Char('\n')); }
    // Appends each finding, in order, to `cStringList`.
    void GetLinhas(QStringList& cStringList) const { cStringList << fStringList; }

private:
    QStringList fStringList;
};

} // namespace nvx::fiscal_export
