/*
 * Asks which supplier should receive the new order and lets OK through only when the typed code
 * has been found. The code field drives everything: each change looks the supplier up and writes
 * its name to LblForn, and BtnOKClick takes an empty LblForn as "no valid supplier". The caller
 * reads the code through fornecedor() once the dialog has closed with mrOk.
 */
#include "orders/reservas/tfrmnvpedff.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "orders/reservas/componentesreservas.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::orders {

TFrmNvPedFF::TFrmNvPedFF(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmNvPedFF"));
    setWindowTitle(QStringLiteral("Novo pedido de pendências ao fornecedor"));
    auto* v = static_cast<QBoxLayout*>(layout());
    LblAviso = core::CriaRotulo(this, "LblAviso",
                                "Atenção: Você irá CANCELAR todos os ítens marcados\r\ne criar um NOVO PEDIDO com estes ítens.");
    auto* linha = new QHBoxLayout;
    linha->addWidget(core::CriaRotulo(this, "", "Pedir para:"));
    EdtForn = new QLineEdit(this);
    EdtForn->setObjectName(QStringLiteral("EdtForn"));
    linha->addWidget(EdtForn);
    BtnForn = core::CriaBotao(this, "BtnForn", "&F", 5, "Selecione o fornecedor");
    BtnForn->setAutoDefault(false);
    linha->addWidget(BtnForn);
    LblForn = core::CriaRotulo(this, "LblForn");
    linha->addWidget(LblForn, 1);
    // Positions 0 and 1 put the warning and the supplier line above whatever TFrmPerg has already
    // laid out.
    if (v) {
        v->insertWidget(0, LblAviso);
        v->insertLayout(1, linha);
    }
    connect(EdtForn, &QLineEdit::textChanged, this, [this] {
        core::Protegido([this] {
            const QString c = EdtForn->text().trimmed();
            // The lookup runs only at exactly six characters, so "12345" clears the name without a
            // search. The name is read from DM->Fornec after AchaFornecedor succeeds, hence the
            // order of the && test.
            LblForn->setText(c.size() == 6 && Bib::AchaFornecedor(c) ? textoLinha(core::DM->Fornec, "NOME") : QString());
        });
    });
    Liga(BtnForn, [this] { escolheFornecedor(this, EdtForn, "BtnFornClick"); });
}

QString TFrmNvPedFF::fornecedor() const
{
    return EdtForn->text().trimmed();
}

void TFrmNvPedFF::BtnOKClick()
{
    // A found supplier whose NOME is blank would be refused as well, because the label is the only
    // thing tested.
    if (LblForn->text().isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione o fornecedor antes de continuar"));
        EdtForn->setFocus();
        return;
    }
    setModalResult(ui::mrOk);
}

} // namespace nvx::orders
