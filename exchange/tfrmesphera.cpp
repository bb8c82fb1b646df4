/*
 * Writes the Esphera sales file from a form and shows the progress. BtnOKClick names the file
 * through ConfigArqEsphera, then creates it, and records the end date only after success, so a
 * failed run leaves the recorded date as it was.
 */
#include "exchange/tfrmesphera.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/programfolder.h"
#include "platform/ui/ui.h"

#include <QProgressBar>
#include <QPushButton>

namespace nvx::exchange {

TFrmEsphera::TFrmEsphera()
    : ExportacaoDiariaForm(QStringLiteral("Arquivos de Integração Esphera"), QStringLiteral("DTESPHERA")),
      arquivo_(std::make_unique<ArquivoEsphera>(core::DM->connection(), programFolder(), core::principal().vFilial))
{
    setObjectName(QStringLiteral("FrmEsphera"));
}

void TFrmEsphera::ConfigArqEsphera(const QDate&)
{
    // The file is named after the day it is written, whatever the period.
    arquivo_->Config(QDate::currentDate());
}

bool TFrmEsphera::CriaArqEsphera(const QDate& vDtFim, const QDate& vDtInicio)
{
    core::Ampulheta ampulheta;
    Barra1->setValue(0);
    return CriaProtegido([&] {
        return arquivo_->Cria(vDtFim, vDtInicio, [this](int total, int feitas) {
            // A maximum of 0 would turn the bar into a busy indicator, hence at least 1.
            Barra1->setMaximum(qMax(1, total));
            // With 1200 items the bar moves at 500, 1000 and 1200, which keeps repainting cheap.
            if (feitas % 500 == 0 || feitas == total)
                passo(feitas);
        });
    });
}

void TFrmEsphera::BtnOKClick()
{
    BtnOK->setEnabled(false);
    const QDate fim = DtFim();
    ConfigArqEsphera(fim);
    if (CriaArqEsphera(fim, DtInicio->date())) {
        ui::showMessage(QStringLiteral("Arquivo de vendas ESPHERA criado"));
        GravarDtEsphera(fim);
    } else {
        ui::warning(Motivo().isEmpty() ? QStringLiteral("Não existem vendas nessa data") : Motivo());
    }
    BtnOK->setEnabled(true);
}

} // namespace nvx::exchange
