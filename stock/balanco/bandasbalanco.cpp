/*
 * Thin helpers that fit the shared title and column code to the stock-take reports; `d` and
 * `titulo` are handed on as pointers, so both must outlive the report.
 */
#include "stock/balanco/bandasbalanco.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::stock {

using report::ReportContext;
using report::ReportElement;

void MontaRelatorioBalanco(core::TFrmModRel& r, db::DataSet* d, const QString* titulo, std::initializer_list<ColunaBalanco> colunas)
{
    r.QR.setData(d);
    core::TituloRelatorio(r, titulo);
    core::ColunasRelatorio(r, colunas);
}

ReportElement::ValueFn TextoBalanco(db::DataSet* d, const char* campo)
{
    return core::TextoCampo(d, campo);
}

QString NomeEditoraBalanco(db::DataSet* d)
{
    return (*d)[QStringLiteral("nome")].asString().trimmed();
}

} // namespace nvx::stock
