/*
 * Builds the editable grid of instalments over AxPgto. Edits pass through ModeloPagamentos, which
 * locks the given columns and turns a refused change into a cancelled edit. The data module must
 * exist, as its buffer is taken without a test.
 */
#include "sales/gradepagamentos.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/datasetmodel.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace nvx::sales {

namespace {

// Editing is switched on for the whole model, and flags then takes it away column by column.
class ModeloPagamentos : public db::DataSetModel {
public:
    ModeloPagamentos(db::DataSet* ds, const QStringList& somenteLeitura, QObject* pai)
        : DataSetModel(ds, pai), somenteLeitura_(somenteLeitura)
    {
        setEditable(true);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = DataSetModel::flags(index);
        const int fi = fieldIndex(index.column());
        // Columns are matched by field name, ignoring case, not by position, so reordering the
        // grid keeps the locks. A column without a field is left as the base model has it.
        if (fi >= 0 && somenteLeitura_.contains(dataSet()->field(fi).name(), Qt::CaseInsensitive))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Exceptions must not leave through Qt's event handling, so all are caught here. The edit
        // is cancelled before the error is handled, so the buffer is no longer in edit while a
        // message shows; false tells the view that nothing was stored.
        try {
            return DataSetModel::setData(index, value, role);
        } catch (...) {
            if (dataSet()->editing())
                dataSet()->cancel();
            core::TrataExcecao(std::current_exception());
            return false;
        }
    }

private:
    QStringList somenteLeitura_;
};

} // namespace

QTableView* CriaGradePagamentos(QWidget* pai, const QStringList& campos, const QStringList& titulos,
                                const QStringList& somenteLeitura)
{
    db::DataSet* ds = &core::DM->AxPgto;
    auto* g = new QTableView(pai);
    g->setObjectName(QStringLiteral("Grid"));
    auto* m = new ModeloPagamentos(ds, somenteLeitura, g);
    m->setColumns(campos, titulos);
    g->setModel(m);
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, g,
                     [ds](const QModelIndex& atual) {
                         // A row that is already the buffer's current one is not set again.
                         if (atual.isValid() && ds->active() && ds->recNo() != atual.row() + 1)
                             ds->setRecNo(atual.row() + 1);
                     });
    return g;
}

} // namespace nvx::sales
