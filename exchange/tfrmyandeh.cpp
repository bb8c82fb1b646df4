/*
 * Runs the daily BookInfo export: folders are prepared on construction, then each run sets the
 * date, writes the files, packs them and uploads the package. All file work is delegated to one
 * ArquivosBookInfo, while the form supplies dates, progress and messages. The steps depend on each
 * other in that order, and a failed one stops those after it.
 */
#include "exchange/tfrmyandeh.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/programfolder.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace nvx::exchange {

TFrmYandeh::TFrmYandeh()
    : ExportacaoDiariaForm(QStringLiteral("Arquivos de Integração BookInfo"), QStringLiteral("DTSPREMIUM")),
      arquivos_(std::make_unique<ArquivosBookInfo>(core::DM->connection(), programFolder(), core::principal().vFilial))
{
    setObjectName(QStringLiteral("FrmYandeh"));
    // BtnOKClick uses 13 for packed and 14 for finished, so the maximum must move with them.
    Barra1->setMaximum(14);
    arquivos_->PreparaPastas();
}

void TFrmYandeh::ConfigArqYandeh(const QDate& data)
{
    arquivos_->Config(data, QDateTime::currentDateTime());
}

bool TFrmYandeh::CriaArqYandeh(const QDate& vDtFim, const QDate& vDtInicio)
{
    core::Ampulheta ampulheta;
    return CriaProtegido([&] { return arquivos_->Cria(vDtFim, vDtInicio, [this](int n) { passo(n); }); });
}

bool TFrmYandeh::Compactar()
{
    QString erro;
    if (arquivos_->Compactar(&erro))
        return true;
    ui::ui().message(QStringLiteral("Atenção"), erro, ui::Icon::Error, ui::Ok);
    return false;
}

bool TFrmYandeh::UpArqYandeh()
{
    QString erro;
    // Passing the bar's own value lets upload messages change the label without advancing the bar.
    if (arquivos_->Envia([this](const QString& t) { Label2->setText(t); passo(Barra1->value()); }, &erro))
        return true;
    ui::warning(erro);
    return false;
}

void TFrmYandeh::BtnOKClick()
{
    BtnOK->setEnabled(false);
    // Read once, so the date recorded at the end is the one the files were made for.
    const QDate fim = DtFim(), inicio = DtInicio->date();
    ConfigArqYandeh(fim);
    if (!CriaArqYandeh(fim, inicio)) {
        // An empty Motivo() is taken as a period without sales.
        ui::warning(Motivo().isEmpty() ? QStringLiteral("Não existem vendas nessa data") : Motivo());
    } else if (Compactar()) {
        passo(13);
        if (UpArqYandeh()) {
            ui::showMessage(QStringLiteral("Arquivo BOOKINFO enviado"));
            // Recorded only after a successful upload; a failed one leaves the stored date alone.
            GravarDtYandeh(fim);
        } else {
            ui::warning(QStringLiteral("Erro ao enviar Arquivo BOOKINFO"));
        }
        passo(14);
    }
    BtnOK->setEnabled(true);
}

} // namespace nvx::exchange
