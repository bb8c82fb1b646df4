#pragma once
#include "platform/report/report.h"

#include <QList>

namespace nvx::core {
class TFrmModRel;
}
namespace nvx::db {
class DataSet;
}

// The pieces the separation reports share.
namespace nvx::shipping {

constexpr qreal mmRelatorio = 96.0 / 25.4;

// The report's title, centred and bold, below the letterhead.
void TituloSeparacao(core::TFrmModRel& r, const QString& titulo);

// The trimmed text of a field, a date field as "dd/MM/yyyy", an integer with the
// thousands point.
report::ReportElement::ValueFn TextoCampo(db::DataSet* ds, const char* nome);
report::ReportElement::ValueFn DataCampo(db::DataSet* ds, const char* nome);
report::ReportElement::ValueFn InteiroCampo(db::DataSet* ds, const char* nome);

struct ColunaSeparacao {
    const char* titulo;
    qreal x, largura;
    report::ReportElement::ValueFn valor;
    bool direita = false;
};
// Each column's bold title in `titulos` at `topo` and its value in the detail band.
void ColunasSeparacao(core::TFrmModRel& r, report::ReportBand& titulos, qreal topo,
                      const QList<ColunaSeparacao>& colunas);
// A bold line of a group header at `topo`: `prefixo` + *texto, in the element `nome`.
report::ReportElement& TextoGrupoSeparacao(report::ReportBand& cabecalho, const QString& nome, qreal topo,
                                           const QString& prefixo, const QString* texto);
// A group header's two bold lines, "Cliente: " + *cliente at 2 and `prefixo` + *segunda
// (element `nome`) at 20, and the rule under them at 39; the column titles go at 42.
void LinhasGrupoSeparacao(report::ReportBand& cabecalho, const QString* cliente, const QString& nome,
                          const QString& prefixo, const QString* segunda);
// A group footer's "Total:" of QTDE over the group.
void TotalGrupoSeparacao(core::TFrmModRel& r, report::Report::Group& g);

} // namespace nvx::shipping
