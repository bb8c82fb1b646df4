/*
 * Lists delivery addresses and turns the user's choice into a modal result. The grid works
 * directly on DM->Entrega, so the rows must be loaded before the dialog is shown, and after OK the
 * caller reads the address from the current row there.
 */
#include "sales/tfrmselentrega.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include "sales/camposdialogo.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::sales {

using core::DM;

TFrmSelEntrega::TFrmSelEntrega(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmSelEntrega"));
    setWindowTitle(QStringLiteral("Selecione o Endereço de Entrega"));
    auto* lay = new QVBoxLayout(this);
    Grid = core::CriaGradeLista(this, &DM->Entrega,
                 {QStringLiteral("CONTATOE"), QStringLiteral("ENDE"), QStringLiteral("CIDE"), QStringLiteral("UFE")},
                 {QStringLiteral("Contato"), QStringLiteral("Endereço"), QStringLiteral("Cidade"), QStringLiteral("UF")});
    lay->addWidget(Grid);
    auto* botoes = new QHBoxLayout;
    BtnEntrega = core::CriaBotao(this, "BtnEntrega", "Endereço Entrega");
    BtnCadastro = core::CriaBotao(this, "BtnCadastro", "Usar End Cadastro");
    botoes->addWidget(BtnEntrega);
    botoes->addWidget(BtnCadastro);
    lay->addLayout(botoes);
    connect(BtnEntrega, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
    connect(Grid, &QTableView::doubleClicked, this, [this] { setModalResult(ui::mrOk); });
    // Here mrCancel is an answer in its own right, the choice of the registered address, so a
    // caller should not take it as giving up the whole operation.
    connect(BtnCadastro, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
}

} // namespace nvx::sales
