#include "stock/ajustes/tfrmajneg.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "stock/ajustes/ajustenegativo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::stock {

TFrmAjNeg::TFrmAjNeg(QWidget* parent)
    : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmAjNeg"));
    setWindowTitle(QStringLiteral("Ajuste de Estoque Negativo"));
    auto* v = new QVBoxLayout(this);
    for (const char* linha : {"IMPORTANTE: Só utilize esta rotina em casos", "extremos. Prefira sempre o ajuste manual, com",
                              "descrição dos motivos."})
        v->addWidget(core::CriaRotulo(this, "LblAviso", linha));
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

void TFrmAjNeg::BtnOKClick()
{
    ResultadoAjusteNegativo r;
    {
        BtnOK->setEnabled(false);
        BtnSair->setEnabled(false);
        const auto reabilita = qScopeGuard([this] {
            BtnOK->setEnabled(true);
            BtnSair->setEnabled(true);
        });
        core::Ampulheta ampulheta;
        r = AjustaEstoqueNegativo(core::DM->connection(), [this](int feitos, int total) {
            Barra1->setMaximum(total);
            Barra1->setValue(feitos);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    if (r.nped == 0) {
        ui::showMessage(QStringLiteral("Não existem ajustes de estoque a serem efetuados."));
        return;
    }
    LblOK->setVisible(true);
}

} // namespace nvx::stock
