#include "sales/camposdialogo.h"
#include "core/forms/tfrmperg.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"

#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::sales {

QTableView* GradeDialogo(QWidget* pai, db::DataSet* ds, const QStringList& campos, const QStringList& titulos)
{
    auto* g = new QTableView(pai);
    g->setObjectName(QStringLiteral("Grid"));
    auto* m = new db::DataSetModel(ds, g);
    m->setColumns(campos, titulos);
    g->setModel(m);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    QObject::connect(g, &QTableView::clicked, g, [ds](const QModelIndex& i) {
        ds->first();
        for (int r = 0; r < i.row() && !ds->eof(); ++r)
            ds->next();
    });
    return g;
}

QLineEdit* LinhaDialogo(QWidget* pai, const char* nome, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

QFormLayout* FormularioDialogo(nvx::core::TFrmPerg& f)
{
    auto* lay = new QVBoxLayout(&f);
    auto* form = new QFormLayout;
    lay->addLayout(form);
    lay->addWidget(f.Panel1);
    return form;
}

} // namespace nvx::sales
