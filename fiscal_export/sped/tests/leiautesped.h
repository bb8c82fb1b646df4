#pragma once
// An independent checker of the published SPED Fiscal layout, with its own table of
// registers: hierarchy, field counts by version, dates, numbers, references and counts.
#include <QByteArray>
#include <QList>
#include <QStringList>

namespace nvx::fiscal_export::sped::teste {

// The file's lines split into fields (the bars around them dropped).
QList<QStringList> linhasSPED(const QByteArray& arquivo);

// The faults of the file; empty when it follows the layout. `contmatic`: the extra
// fields CONTMATIC G5 reads.
QStringList VerificaLeiauteSPED(const QByteArray& arquivo, bool contmatic = false);

} // namespace nvx::fiscal_export::sped::teste
