#pragma once
#include "platform/report/reportelement.h"

#include <QString>
#include <functional>
#include <initializer_list>

namespace nvx::core {
class TFrmModRel;
}

// The fields the order reports share: a text the screen fills before printing, and
// the party open in DM->CF.
namespace nvx::orders {

// The text `s` as it is when the report prints (the report form owns it).
report::ReportElement::ValueFn TextoDoRelatorio(const QString* s);

// `rotulo` followed by the party's columns, separated by blanks.
report::ReportElement::ValueFn DaParte(const char* rotulo, std::initializer_list<const char*> colunas);

// Shows an order report in the modal preview, or hands it to ApresentaRelatorio when
// set (the tests read it as a PDF).
void MostraRelatorio(core::TFrmModRel& r);
extern std::function<void(core::TFrmModRel&)> ApresentaRelatorio;

} // namespace nvx::orders
