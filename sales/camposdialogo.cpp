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
    auto* lay = new QVBoxLayout(&f);
    auto* form = new QFormLayout;
    lay->addLayout(form);
    lay->addWidget(f.Panel1);
    return form;
}

} // namespace nvx::sales
