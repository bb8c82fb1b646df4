#include "orders/reservas/componentesreservas.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "platform/db/dataset.h"

#include <QGridLayout>
#include <QLineEdit>

namespace nvx::orders {

QString textoLinha(db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asString().trimmed();
}

QLineEdit* caixaRotulada(QWidget* pai, QGridLayout* g, const char* nome, const char* rotulo, int coluna)
{
    g->addWidget(core::CriaRotulo(pai, "", rotulo), 0, coluna);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    g->addWidget(e, 1, coluna);
    return e;
}

void abreHistoricoProduto(db::DataSet& lista)
{
    if (!lista.active() || lista.isEmpty())
        return;
    core::abreTela({QStringLiteral("TFrmFichaLv"),
                    {{QStringLiteral("EdtCod"), QStringLiteral("Text"), textoLinha(lista, "nbook")},
                     {QStringLiteral("EdtAutor"), QStringLiteral("Text"), textoLinha(lista, "author")},
                     {QStringLiteral("EdtTit"), QStringLiteral("Text"), textoLinha(lista, "title")}}},
                   QStringLiteral("BtnFichaLvClick"));
}

} // namespace nvx::orders
