#include "exchange/marketplace/arquivosev.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "platform/ui/ui.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::exchange::marketplace {

bool DestinoValido(QLineEdit* edArq)
{
    const QString arquivo = edArq->text().trimmed();
    QString erro;
    if (arquivo.isEmpty())
        erro = QStringLiteral("Selecione uma pasta de destino antes de continuar.");
    else if (!QFileInfo(arquivo).absoluteDir().exists())
        erro = QStringLiteral("Selecione uma pasta válida.");
    if (erro.isEmpty())
        return true;
    ui::ui().message(QStringLiteral("Erro"), erro, ui::Icon::Error);
    edArq->setFocus();
    return false;
}

void CriaLinhaArquivoEV(QWidget* corpo, QVBoxLayout* v, QLineEdit*& nomeArq, QPushButton*& selArq, QPushButton*& impXls)
{
    auto* arquivo = new QHBoxLayout;
    nomeArq = new QLineEdit(corpo);
    nomeArq->setObjectName(QStringLiteral("NomeArq"));
    nomeArq->setToolTip(QStringLiteral("Digite/Selecione o endereço do arquivo:"));
    selArq = core::CriaBotao(corpo, "BtnSelArq", "...", 0, "Selecione o arquivo");
    impXls = core::CriaBotao(corpo, "BtnImpXLS", "&Importar");
    impXls->setEnabled(false);
    arquivo->addWidget(nomeArq, 1);
    arquivo->addWidget(selArq);
    arquivo->addWidget(impXls);
    v->addLayout(arquivo);
}

bool EscolhePlanilhaEV(QLineEdit* nomeArq)
{
    const QString arquivo = ui::ui().openFileName(QStringLiteral("Selecione o arquivo"), QString(),
                                                  QStringLiteral("Planilha Excel 97-2003 (*.xls);;Planilha Excel "
                                                                 "2007-2010 (*.xlsx)"));
    if (arquivo.isEmpty())
        return false;
    nomeArq->setText(arquivo);
    return true;
}

bool AbrePlanilhaEV(const QString& arquivo, const LayoutPlanilhaEV& layout, PlanilhaEV& destino)
{
    PlanilhaEV p;
    QString erro;
    bool ok = false;
    {
        core::Ampulheta ampulheta;
        ok = LePlanilhaEV(arquivo.trimmed(), layout, p, &erro);
    }
    if (!ok) {
        ui::warning(erro);
        return false;
    }
    destino = std::move(p);
    return true;
}

} // namespace nvx::exchange::marketplace
