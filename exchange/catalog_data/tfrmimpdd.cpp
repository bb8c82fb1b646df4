/*
 * Builds the dialog that imports one catalog data file by hand. The constructor reads the branch's
 * nvbatual and derives from it the one file name that will be accepted. BtnSelArqClick only fills
 * the path field; BtnOKClick checks the name, settles the real path and runs ImpArqDados, whose
 * callback drives the bar and the counter. The outcome is shown in messages and becomes the modal
 * result.
 */
#include "exchange/catalog_data/tfrmimpdd.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "exchange/catalog_data/importacaocatalogo.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using nvx::core::DM;

namespace nvx::exchange::catalog_data {

TFrmImpDD::TFrmImpDD(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmImpDD"));
    setWindowTitle(QStringLiteral("Importação de dados"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(10, 10, 10, 10);
    Arquivo = core::CriaRotulo(corpo, "Arquivo");
    // NomeArquivoDados receives the number already reached, not the one wanted: with nvbatual at 6
    // the label reads NVB7.TXT. It is read once, so the expected name stays fixed while the dialog
    // lives.
    const int atual = DM->connection()
                          .scalar(QStringLiteral("select coalesce(nvbatual, 0) from empresa where filial=?"),
                                  {core::principal().vFilial})
                          .toInt();
    Arquivo->setText(NomeArquivoDados(atual));
    NomeArq = new QLineEdit(corpo);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    NomeArq->setToolTip(QStringLiteral("Digite/Selecione o endereço do arquivo:"));
    NomeArq->setMinimumWidth(320);
    BtnSelArq = core::CriaBotaoSeletor(corpo, "BtnSelArq", "...", "Selecione o arquivo");
    Barra1 = new QProgressBar(corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setToolTip(QStringLiteral("Importação da base de dados"));
    Barra1->setValue(0);
    Qtde = core::CriaRotulo(corpo, "Qtde", "0");
    QLabel* esperado = core::CriaRotulo(corpo, "", "Arquivo esperado:");
    esperado->setMinimumWidth(esperado->sizeHint().width());
    g->addWidget(esperado, 0, 0);
    g->addWidget(Arquivo, 0, 1);
    g->addWidget(NomeArq, 1, 0, 1, 2);
    g->addWidget(BtnSelArq, 1, 2);
    g->addWidget(Barra1, 2, 0, 1, 2);
    g->addWidget(Qtde, 2, 2);
    // The unchecked cast requires the base form's layout to be a QBoxLayout. Index 0 puts these
    // fields before whatever the base has laid out.
    static_cast<QBoxLayout*>(layout())->insertWidget(0, corpo);
    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    LISTA_IMAGENS(this);
    Liga(BtnSelArq, [this] { BtnSelArqClick(); });
    resize(460, 170);
}

void TFrmImpDD::BtnSelArqClick()
{
    const QString arquivo =
        ui::ui().openFileName(windowTitle(), PastaIntercambio(), QStringLiteral("Arquivo texto|*.txt"));
    // An empty answer keeps the path that was typed before.
    if (!arquivo.isEmpty())
        NomeArq->setText(arquivo);
}

void TFrmImpDD::BtnOKClick()
{
    QString caminho = NomeArq->text().trimmed();
    if (caminho.isEmpty())
        return;
    // Off Windows, QFileInfo does not split on backslashes; without this, C:\temp\nvb7.txt would
    // be taken as one long file name.
    caminho.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString nome = QFileInfo(caminho).fileName().toUpper();
    // The typed name was put in upper case, so the label must hold upper case too for the two to
    // match.
    if (nome != Arquivo->text()) {
        ui::showMessage(QStringLiteral("Arquivo selecionado diferente do esperado"));
        return;
    }
    // A name without folder is looked for in the exchange folder.
    if (!caminho.contains(QLatin1Char('/')))
        caminho = PastaIntercambio() + caminho;
    // The name is taken in any case; on a case-sensitive disk the file is the one the
    // writer names, in upper case.
    if (!QFileInfo::exists(caminho))
        caminho = QFileInfo(caminho).absolutePath() + QLatin1Char('/') + nome;
    const ResultadoImportacao r =
        ImpArqDados(DM->connection(), QStringLiteral("Congresso"), caminho, [this](const QString&, int pos, int max) {
            // A maximum of 0 would turn the bar into a busy indicator, hence at least 1.
            Barra1->setMaximum(std::max(max, 1));
            Barra1->setValue(pos);
            Qtde->setText(QString::number(pos));
            // Lets the window repaint during the import, while holding back clicks and keys so
            // that the button cannot start a second import inside this one.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // The import's own message comes first and the general result after it, so the last message
    // always tells success or failure.
    if (!r.mensagem.isEmpty())
        ui::showMessage(r.mensagem);
    ui::showMessage(r.ok ? QStringLiteral("Arquivo importado com sucesso!")
                         : QStringLiteral("Não importou o arquivo de dados"));
    setModalResult(r.ok ? nvx::ui::mrOk : nvx::ui::mrCancel);
}

void registraTelas()
{
    core::registraTelaSimples<TFrmImpDD>(QStringLiteral("TFrmImpDD"));
}

} // namespace nvx::exchange::catalog_data
