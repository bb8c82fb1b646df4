/*
 * Screen for open purchase items by publisher over a date range, built on TelaPendencias. The
 * constructor adds two date fields to the criteria, criteriosCompletos parses them into inicio_
 * and fim_, and selecionaPendencias hands those to the query that fills Pend. The parsing
 * therefore has to succeed before the selection runs. relatorio then passes Pend to the summary or
 * the detailed report.
 */
#include "consignment/schools/tfrmpended.h"
#include "consignment/schools/pendenciascompra.h"
#include "consignment/schools/tfrmrespended.h"
#include "consignment/schools/tfrmrpended.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace nvx::consignment {

TFrmPendEd::TFrmPendEd(QWidget* parent) : TelaPendencias("FrmPendEd", "Pendências de Compra por Editora", parent)
{
    Criterios->addWidget(core::CriaRotulo(this, "TitPeriodo", "Período:"), 0, 0);
    EdtInicio = new QLineEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new QLineEdit(this);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    Criterios->addWidget(EdtInicio, 0, 1);
    Criterios->addWidget(core::CriaRotulo(this, "TitA", "a"), 0, 2);
    Criterios->addWidget(EdtFim, 0, 3);
    // The default period ends on the date given by fDataHoraServidor and starts 30 days earlier:
    // on 31 March it reads 1 to 31 March.
    const QDate hoje = core::principal().fDataHoraServidor->pegaData();
    EdtInicio->setText(formatShortDate(hoje.addDays(-30)));
    EdtFim->setText(formatShortDate(hoje));
}

bool TFrmPendEd::criteriosCompletos()
{
    // The start is checked before the end and the first failure returns, so two bad dates give one
    // message and focus the start.
    for (QLineEdit* e : {EdtInicio, EdtFim})
        if (!Bib::TentaConverteData(e->text(), e == EdtInicio ? &inicio_ : &fim_)) {
            ui::showMessage(QStringLiteral("Data inválida"));
            e->setFocus();
            return false;
        }
    return true;
}

void TFrmPendEd::selecionaPendencias()
{
    CriteriosPendencia c = criterios();
    c.inicio = inicio_;
    c.fim = fim_;
    AbrePendenciasEditora(Pend, c);
}

std::unique_ptr<core::TFrmModRel> TFrmPendEd::relatorio(bool resumido)
{
    const QString periodo = EdtInicio->text().trimmed() + QStringLiteral(" a ") + EdtFim->text().trimmed();
    if (resumido)
        return std::make_unique<TFrmResPendEd>(Pend, periodo, this);
    return std::make_unique<TFrmRPendEd>(Pend, periodo, this);
}

} // namespace nvx::consignment
