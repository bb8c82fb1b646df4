/*
 * Asks for a period and previews or prints the open balances found in it. Both buttons end in
 * BtnVisClick, which has Seleciona fill SdCli and only then builds the report over that same
 * query. The period starts as today's date on both ends, by the server's clock.
 */
#include "receivables/tfrmcsdcli.h"
#include "core/bib/bib_datas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include "receivables/cartacobranca.h"
#include "receivables/telacobranca.h"
#include "receivables/tfrmrsdcli.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::receivables {

namespace {
const QString kCaption_csdcli = QStringLiteral("Saldo por Cliente");
}

TFrmCSdCli::TFrmCSdCli(QWidget* parent) : core::TFrmModFiltro(parent), SdCli(&core::DM->connection())
{
    setObjectName(QStringLiteral("FrmCSdCli"));
    setWindowTitle(kCaption_csdcli);
    LblProcesso->setText(kCaption_csdcli);
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    EdtInicio = CampoCriterio(g, new QLineEdit(corpo), "EdtInicio", "Período:", 0);
    EdtFim = CampoCriterio(g, new QLineEdit(corpo), "EdtFim", "a", 1);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    const QString hoje = core::agoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    EdtInicio->setText(hoje);
    EdtFim->setText(hoje);
}

// False means the user has to change the period. Dates that fail DatasValidas leave before SdCli
// is opened, and the conversions come after that test, so their results are not checked again.
bool TFrmCSdCli::Seleciona()
{
    if (!DatasValidas(EdtInicio, EdtFim))
        return false;
    QDate inicio, fim;
    Bib::TentaConverteData(EdtInicio->text(), &inicio);
    Bib::TentaConverteData(EdtFim->text(), &fim);
    if (AbreSaldoPorCliente(SdCli, inicio, fim, core::principal().vFilial))
        return true;
    ui::warning(QStringLiteral("Não existem valores em aberto neste período"));
    return false;
}

void TFrmCSdCli::BtnVisClick(QObject* Sender)
{
    if (!Seleciona())
        return;
    // The report gets SdCli itself, so the query has to be open by now.
    TFrmRSdCli r(SdCli, windowTitle(),
                 QStringLiteral("Saldo por Cliente: ") + EdtInicio->text().trimmed() + QStringLiteral(" a ") + EdtFim->text().trimmed());
    if (Sender == BtnImp)
        r.Imprime();
    else
        r.QRPreview();
}

} // namespace nvx::receivables
