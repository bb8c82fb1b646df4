/*
 * Builds the carrier row of a dialog and keeps the scratch record AxLkp in step with it. Typing
 * and picking both end in the box's text change, whose handler writes TRANSP and refreshes the
 * name. The handlers hold the struct's address, so it must stay in place while its widgets live.
 */
#include "sales/campotransportadora.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace nvx::sales {

using core::DM;

void CampoTransportadora::cria(QWidget* pai, QFormLayout* form)
{
    box = new QComboBox(pai);
    box->setObjectName(QStringLiteral("DBTransp"));
    box->setEditable(true);
    db::DataSet& tr = DM->TRANSP;
    if (!tr.active())
        tr.open();
    for (tr.first(); !tr.eof(); tr.next())
        box->addItem(tr[QStringLiteral("CODIGO")].asString());
    // The loop left TRANSP past its last record; this puts it back on the first.
    tr.first();
    nome = core::CriaRotulo(pai, "LblTransp");
    busca = core::CriaBotao(pai, "BtnTransp", "&T", 0, "Cadastro de Transportadoras");
    auto* h = new QHBoxLayout;
    h->addWidget(box);
    h->addWidget(busca);
    h->addWidget(nome, 1);
    form->addRow(QStringLiteral("Transportadora:"), h);
    if (!DM->AxLkp.active())
        DM->AxLkp.open();
    // Starts on the carrier of AxLkp, none when it has none.
    box->setCurrentIndex(-1);
    // Set before the handler below is connected, so the starting text is not written back to AxLkp
    // and mostraNome does not run for it.
    box->setCurrentText(DM->AxLkp.isEmpty() ? QString() : DM->AxLkp[QStringLiteral("TRANSP")].asString());
    QObject::connect(box, &QComboBox::currentTextChanged, box, [this](const QString& codigo) {
        db::DataSet& lkp = DM->AxLkp;
        // An empty AxLkp gets its record here. Each change of the text is posted at once, so
        // typing a code posts it character by character.
        if (lkp.isEmpty())
            lkp.append();
        else
            lkp.edit();
        lkp[QStringLiteral("TRANSP")] = codigo;
        lkp.post();
        mostraNome();
    });
    QObject::connect(busca, &QPushButton::clicked, busca, [this] {
        const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmTransp"), {}}, box->window(), QStringLiteral("BtnTransp"));
        // An answer without a code leaves the box and AxLkp as they were.
        if (!r.value(QStringLiteral("CODIGO")).toString().isEmpty())
            box->setCurrentText(r.value(QStringLiteral("CODIGO")).toString());
        box->setFocus();
    });
}


void CampoTransportadora::mostraNome()
{
    const QString codigo = box->currentText().trimmed();
    nome->setText(codigo.isEmpty()
                      ? QString()
                      : DM->connection().scalar(QStringLiteral("select nome from transp where codigo=?"), {codigo}).toString());
}

} // namespace nvx::sales
