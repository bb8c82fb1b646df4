/*
 * Asks which operation the chosen products go into and hands the answer over through the shared
 * context, not through a member of the dialog. The three accepting buttons meet in escolhe, which
 * writes Op before it sets the modal result, so a caller that gets OK can read the operation
 * straight away.
 */
#include "sales/tfrmpedorc.h"
#include "core/principal/contextooperacao.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::sales {

using nvx::core::CriaBotao;
using nvx::core::DireitoUsuario;

TFrmPedOrc::TFrmPedOrc(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPedOrc"));
    setWindowTitle(nvx::core::principal().vSfw);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(nvx::core::CriaRotulo(this, "Label1", "Incluir os itens em:"));
    auto* botoes = new QHBoxLayout;
    BtnVenda = CriaBotao(this, "BtnVenda", "&Venda", 9);
    BtnOrcamento = CriaBotao(this, "BtnOrcamento", "&Orçamento", 9);
    BtnReserva = CriaBotao(this, "BtnReserva", "&Reserva", 9);
    BtnCancelar = CriaBotao(this, "BtnCancelar", "&Cancelar", 10);
    for (QPushButton* b : {BtnVenda, BtnOrcamento, BtnReserva, BtnCancelar})
        botoes->addWidget(b);
    lay->addLayout(botoes);

    // The rights are read once, while the dialog is being built. A user without one still sees the
    // button but cannot press it.
    BtnVenda->setEnabled(DireitoUsuario("VCLI"));
    BtnOrcamento->setEnabled(DireitoUsuario("ORC"));
    BtnReserva->setEnabled(DireitoUsuario("RESERVA"));
    connect(BtnVenda, &QPushButton::clicked, this, [this] {
        // Set before escolhe closes the dialog. The other two operations leave vES with the value
        // it had.
        nvx::core::contexto().vES = QStringLiteral("S");
        escolhe(QStringLiteral("Venda"));
    });
    connect(BtnOrcamento, &QPushButton::clicked, this, [this] { escolhe(QStringLiteral("Orçamento")); });
    connect(BtnReserva, &QPushButton::clicked, this, [this] { escolhe(QStringLiteral("Reserva")); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(nvx::ui::mrCancel); });
}

void TFrmPedOrc::escolhe(const QString& op)
{
    nvx::core::contexto().Op = op;
    setModalResult(nvx::ui::mrOk);
}

} // namespace nvx::sales
