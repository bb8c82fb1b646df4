/*
 * Lets the user name a CSV file and has RastreioEV write the pending tracking codes to it. The
 * path comes from the dialog or is typed into EdArq, which is the one place it is kept until the
 * writing. BtnGravarClick checks first that there is something to send, then the destination, and
 * then writes, so the user is not troubled about a path when there is nothing to put in it.
 */
#include "exchange/marketplace/tfrmrastreioev.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "exchange/marketplace/arquivosev.h"
#include "exchange/marketplace/rastreioev.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::exchange::marketplace {

TFrmRastreioEV::TFrmRastreioEV(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmRastreioEV"));
    setWindowTitle(QStringLiteral("Rastreio em Lote"));
    auto* v = new QVBoxLayout(this);
    auto* titulo = core::CriaRotulo(this, "LblTitulo", "Arquivo de Rastreio em Lote");
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    v->addWidget(titulo);
    auto* arq = new QHBoxLayout;
    EdArq = new QLineEdit(this);
    EdArq->setObjectName(QStringLiteral("EdArq"));
    EdArq->setToolTip(QStringLiteral("Digite o endereço e nome da planilha"));
    BDir = core::CriaBotaoSeletor(this, "BDir", "...", "Selecione o endereço/nome da planilha");
    arq->addWidget(EdArq, 1);
    arq->addWidget(BDir);
    v->addLayout(arq);
    ChkEnviados = new QCheckBox(QStringLiteral("Incluir rastreios já enviados"), this);
    ChkEnviados->setObjectName(QStringLiteral("ChkEnviados"));
    v->addWidget(ChkEnviados);
    v->addWidget(core::CriaRotulo(this, "LblGravacao", "Gravação:"));
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    v->addWidget(Barra1);
    auto* botoes = new QHBoxLayout;
    BtnGravar = core::CriaBotao(this, "BtnGravar", "&CSV", 4, "Gerar Planilha");
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar", 9);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Sair", 3);
    botoes->addStretch();
    for (QPushButton* b : {BtnGravar, BtnLimpar, BtnCancelar})
        botoes->addWidget(b);
    v->addLayout(botoes);
    resize(520, 200);
    LISTA_IMAGENS(this);
    Liga(BDir, [this] { BDirClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnCancelar, [this] { close(); });
}

// Cancelling the dialog leaves the path already in EdArq as it was.
void TFrmRastreioEV::BDirClick()
{
    QString arquivo = ui::ui().saveFileName(QStringLiteral("Rastreio em Lote"), QString(),
                                            QStringLiteral("Arquivo CSV (*.csv)"));
    if (arquivo.isEmpty())
        return;
    // Just a name with no suffix is completed: "lote" becomes "lote.csv", while "lote.txt" stays
    // as typed.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".csv");
    EdArq->setText(arquivo);
}

void TFrmRastreioEV::BtnGravarClick()
{
    RastreioEV rastreio(core::DM->connection());
    // Read once, so that the check and the writing work with the same choice.
    const bool enviados = ChkEnviados->isChecked();
    {
        core::Ampulheta ampulheta;
        if (rastreio.pendentes(enviados).empty()) {
            // The hourglass object is still in scope here, so it is switched off by hand before
            // the message waits for the user.
            ampulheta.desliga();
            ui::ui().message(QStringLiteral("Rastreio em Lote"), QStringLiteral("Não existem Rastreios a serem enviados."),
                             ui::Icon::Warning);
            return;
        }
    }
    // Tested on the field itself and not on what the dialog returned, because the path can also be
    // typed.
    if (!DestinoValido(EdArq))
        return;
    RastreioEV::Gravacao g;
    {
        core::Ampulheta ampulheta;
        g = rastreio.grava(EdArq->text().trimmed(), enviados, [this](int i, int n) {
            // The number of codes is first known here, through the callback, so the maximum is set
            // along with each step.
            Barra1->setMaximum(n);
            Barra1->setValue(i);
            QCoreApplication::processEvents();
        });
    }
    // Emptied before the message, whatever the result, so the next run starts from 0.
    Barra1->setValue(0);
    // The writing reports its own result, and having nothing to send is handled again although it
    // was tested above: grava is a separate call made after that test.
    if (g == RastreioEV::Gravacao::ErroArquivo)
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Ocorreu um erro na criação do arquivo. Verifique."),
                         ui::Icon::Error);
    else if (g == RastreioEV::Gravacao::SemRastreios)
        ui::ui().message(QStringLiteral("Rastreio em Lote"), QStringLiteral("Não existem Rastreios a serem enviados."),
                         ui::Icon::Warning);
    else
        ui::ui().message(QStringLiteral("Informação"), QStringLiteral("Arquivo gerado com sucesso."), ui::Icon::Information);
}

void TFrmRastreioEV::BtnLimparClick()
{
    EdArq->clear();
}

} // namespace nvx::exchange::marketplace
