#include "sales/camposdialogo.h"
#include "core/forms/tfrmperg.h"

#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::sales {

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
    // The base dialog's own layout holds the button panel: the rows go above it, and
    // the dialog takes the size its rows need.
    auto* form = new QFormLayout;
    if (auto* lay = qobject_cast<QBoxLayout*>(f.layout())) {
        lay->insertLayout(0, form);
        lay->setSizeConstraint(QLayout::SetFixedSize);
        return form;
    }
    auto* lay = new QVBoxLayout(&f);
    lay->addLayout(form);
    lay->addWidget(f.Panel1);
    return form;
}

} // namespace nvx::sales
