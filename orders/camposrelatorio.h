#pragma once
#include "platform/report/reportelement.h"

#include <QString>
#include <functional>
#include <initializer_list>

namespace nvx::core {
class TFrmModRel;
}
namespace nvx::db {
class DataSet;
}
namespace nvx::report {
class ReportBand;
}

// The fields the order reports share: a text the screen fills before printing, and
// the party open in DM->CF.
namespace nvx::orders {

// The text `s` as it is when the report prints (the report form owns it).
report::ReportElement::ValueFn TextoDoRelatorio(const QString* s);

// `rotulo` followed by the party's columns, separated by blanks.
report::ReportElement::ValueFn DaParte(const char* rotulo, std::initializer_list<const char*> colunas);

// The heading of an order report under the company's: the report kind `tit`, the
// number `titulo` and the date `data`, then the party's name, `endereco`, contact,
// phones and CPF/CNPJ. `altura` is the band's height (rows below 96 are the caller's).
report::ReportBand& CabecalhoDaParte(core::TFrmModRel& r, qreal altura, const QString* tit, const QString* titulo,
                                     const QString* data, const QString* endereco);

// One column of the item list: its heading and its detail field.
struct ColunaRelatorio {
    const char* titulo;
    qreal x, largura;
    report::ReportElement::ValueFn valor;
    bool numero = false;
};
void ColunasDoRelatorio(core::TFrmModRel& r, std::initializer_list<ColunaRelatorio> colunas);
// A number of the current row of `ds` in the pattern `padrao`.
report::ReportElement::ValueFn NumeroDoCampo(db::DataSet* ds, const char* nome, const char* padrao);

// The report over `dados` under the title `titulo`, with the heading `tit` centred in
// bold under the company's.
void IniciaRelatorioItens(core::TFrmModRel& r, const QString& titulo, db::DataSet& dados, const QString& tit);

// The item description (MontaDescricao) of the row's author, title and edition columns,
// headed "Descrição", from `x` over `largura`.
void ColunaDescricao(core::TFrmModRel& r, const char* autor, const char* titulo, const char* edicao, qreal x,
                     qreal largura);

// Shows an order report in the modal preview, or hands it to ApresentaRelatorio when
// set (the tests read it as a PDF).
void MostraRelatorio(core::TFrmModRel& r);
extern std::function<void(core::TFrmModRel&)> ApresentaRelatorio;

} // namespace nvx::orders
