/*
 * Builds the common window of the long stock routines. The start button calls the derived
 * BtnOKClick; executa, there for the derived screen to call, runs a routine on the same thread and
 * gives it a callback that moves the gauge. Showing LblOK is left to the derived screen.
 */
#include "stock/ajustes/tfrmrotinaestoque.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace nvx::stock {

TFrmRotinaEstoque::TFrmRotinaEstoque(QWidget* parent) : TFrmBase(parent)
{
    auto* v = new QVBoxLayout(this);
    Corpo = new QVBoxLayout;
    v->addLayout(Corpo);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    v->addWidget(Barra1);
    LblOK = core::CriaRotulo(this, "LblOK", "Concluído!");
    LblOK->setVisible(false);
    v->addWidget(LblOK);
    auto* botoes = new QHBoxLayout;
    BtnOK = core::CriaBotao(this, "BtnOK", "&Iniciar", 9);
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 10);
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnSair);
    v->addLayout(botoes);
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnSair, [this] { close(); });
    LISTA_IMAGENS(this);
}

void TFrmRotinaEstoque::executa(const std::function<void(const std::function<void(int, int)>&)>& rotina)
{
    BtnOK->setEnabled(false);
    BtnSair->setEnabled(false);
    const auto reabilita = qScopeGuard([this] {
        BtnOK->setEnabled(true);
        BtnSair->setEnabled(true);
    });
    core::Ampulheta ampulheta;
    rotina([this](int feitos, int total) {
        // The maximum comes first because QProgressBar ignores a value above it: 150 of 300 would
        // be lost against the default 100.
        Barra1->setMaximum(total);
        Barra1->setValue(feitos);
        // The routine holds the thread, so pending paints are handled here; clicks and keys wait,
        // which keeps them from starting anything inside the run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

} // namespace nvx::stock
