/*
 * Turns the OK/Cancel dialog into a three-way question with a copy count. The inherited OK button
 * becomes the save-only button and BtnImp joins it on the same panel, each button giving its own
 * modal result. copias() reads the spin box directly, so it must be called while the dialog still
 * exists.
 */
#include "core/forms/tfrmpergimp.h"
#include "core/forms/glifos.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::core {

TFrmPergImp::TFrmPergImp(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmPergImp"));
    setWindowTitle(QStringLiteral("Impressão"));
    setFixedSize(297, 165);

    auto* corpo = new QWidget(this);
    auto* linhas = new QVBoxLayout(corpo);
    auto* processo = new QHBoxLayout;
    BtnProcesso = new QToolButton(corpo);
    BtnProcesso->setObjectName(QStringLiteral("BtnProcesso"));
    BtnProcesso->setProperty("Tag", 32);
    LblProcesso = new QLabel(QStringLiteral("Pedido/Cupom"), corpo);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    processo->addWidget(BtnProcesso);
    processo->addWidget(LblProcesso, 1);
    auto* copias = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Quantidade de cópias:"), corpo);
    QtCopias = new QSpinBox(corpo);
    QtCopias->setObjectName(QStringLiteral("QtCopias"));
    QtCopias->setMinimum(1);
    QtCopias->setMaximum(99);
    QtCopias->setValue(1);
    rotulo->setBuddy(QtCopias);
    copias->addWidget(rotulo);
    copias->addWidget(QtCopias);
    copias->addStretch();
    linhas->addLayout(processo);
    linhas->addLayout(copias);
    linhas->addWidget(new QLabel(QStringLiteral("Verifique se a impressora está OK para imprimir"), corpo));
    // The cast relies on the base constructor having installed a QVBoxLayout. Index 0 puts the new
    // rows above its stretch and Panel1, so the buttons stay at the bottom.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo);

    BtnImp = new QPushButton(QStringLiteral("&Imprimir"), Panel1);
    BtnImp->setObjectName(QStringLiteral("BtnImp"));
    BtnImp->setToolTip(QStringLiteral("Imprimir e Gravar"));
    BtnImp->setProperty("Tag", 7);
    // Three buttons of 90 with gaps of 6 span 8 to 290, inside the width of 297; the two inherited
    // ones are moved to fit.
    BtnImp->setGeometry(8, 8, 90, 25);
    BtnOK->setText(QStringLiteral("Só &Gravar"));
    BtnOK->setToolTip(QStringLiteral("Gravar sem imprimir"));
    BtnOK->setProperty("Tag", 40);
    BtnOK->setGeometry(104, 8, 90, 25);
    BtnCancelar->setText(QStringLiteral("&Cancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Cancelar e voltar"));
    BtnCancelar->setGeometry(200, 8, 90, 25);
    QObject::connect(BtnImp, &QPushButton::clicked, this, [this] { setModalResult(ui::mrYes); });
    // The call in the base constructor came before BtnImp and BtnProcesso existed and before BtnOK
    // had Tag 40.
    LISTA_IMAGENS(this);
    // Wide enough for the printer reminder in the window's font.
    setFixedSize(size().expandedTo(layout()->totalMinimumSize()));
}

int TFrmPergImp::copias() const
{
    return QtCopias->value();
}

void TFrmPergImp::BtnOKClick()
{
    // Reached through the connection the base made for BtnOK.
    setModalResult(ui::mrNo);
}

} // namespace nvx::core
