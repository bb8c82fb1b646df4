/*
 * Shows the candidate instalments held in the remittance screen's AQMov and passes the chosen ones
 * to that screen. Grid and screen share the one data set, so a candidate that IncluiParcela
 * accepts is removed from it and leaves the grid as well.
 */
#include "receivables/tfrmaxrem.h"
#include "core/forms/componentes.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"
#include "receivables/tfrmrembolcredav.h"

#include <QTableView>
#include <QVBoxLayout>

namespace nvx::receivables {

// The dialog keeps a reference to the screen and no copy of the candidates, so the screen has to
// outlive it.
TFrmAxRem::TFrmAxRem(TFrmRemBolCredAv& tela, QWidget* parent) : core::TFrmPerg(parent), tela_(tela)
{
    setObjectName(QStringLiteral("FrmAxRem"));
    resize(640, 360);
    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* modelo = new db::DataSetModel(&tela_.AQMov, DBGrid);
    modelo->setColumns({QStringLiteral("NPED"), QStringLiteral("COMPL"), QStringLiteral("DT_DOCTO"), QStringLiteral("NOME"),
                        QStringLiteral("DTPGTO"), QStringLiteral("VLPGTO")},
                       {QStringLiteral("Pedido"), QStringLiteral("Parc"), QStringLiteral("Data Docto"), QStringLiteral("Nome"),
                        QStringLiteral("Vencto"), QStringLiteral("Valor")});
    DBGrid->setModel(modelo);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, DBGrid, 1);
    BtnTodos = BtnOK;
    BtnTodos->setText(QStringLiteral("Inclui &Todos"));
    BtnCancelar->setText(QStringLiteral("Sai&r"));
    // Incluir works on the current record, so the clicked one is made current first. Grid rows
    // count from 0 and records from 1: row 0 is record 1.
    connect(DBGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        tela_.AQMov.setRecNo(i.row() + 1);
        DBGridDblClick();
    });
}

void TFrmAxRem::formShow()
{
    setWindowTitle(tela_.Operacao == 2 ? QStringLiteral("Selecione os boletos para baixar da cobrança")
                                       : QStringLiteral("Selecione as parcelas para enviar"));
    core::LarguraColunas(DBGrid);
}

void TFrmAxRem::Incluir(bool msg)
{
    db::MemDataSet& c = tela_.AQMov;
    if (!c.active() || c.isEmpty())
        return;
    if (tela_.IncluiParcela(c))
        c.remove();
    else if (msg)
        ui::showMessage(QStringLiteral("Registro já incluido."));
}

void TFrmAxRem::DBGridDblClick()
{
    Incluir(true);
    // Taking the last candidate closes the picker, as nothing is left to choose.
    if (tela_.AQMov.isEmpty())
        setModalResult(ui::mrOk);
}

void TFrmAxRem::BtnTodosClick()
{
    db::MemDataSet& c = tela_.AQMov;
    // A candidate already in the list stays among the candidates: the loop moves on.
    for (c.first(); !c.eof();) {
        // A smaller count means the record was taken. No next() follows then, as the removal is
        // relied on to leave the following record current, and a further step would skip it.
        const int antes = c.recordCount();
        Incluir(false);
        if (c.recordCount() == antes)
            c.next();
    }
    setModalResult(ui::mrOk);
}

} // namespace nvx::receivables
