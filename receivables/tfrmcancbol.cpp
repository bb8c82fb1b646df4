/*
 * Runs the dialog that cancels a boleto file. The constructor builds the fields above the base
 * form's own content, and formShow fills the bank list. BtnOKClick checks the bank code, the path
 * and the user's consent, in that order, before CancBancoBrasil reads the file and hands it to
 * CancelaArquivoBancoBrasil, which reports progress through a callback and returns the counts
 * shown at the end.
 */
#include "receivables/tfrmcancbol.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"
#include "receivables/camposbanco.h"
#include "receivables/cancelamentoboleto.h"
#include "receivables/listasetbol.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

TFrmCancBol::TFrmCancBol(QWidget* parent) : core::TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmCancBol"));
    setWindowTitle(QStringLiteral("Boletos"));
    setFixedSize(560, 260);
    auto* raiz = new QVBoxLayout;
    raiz->addWidget(core::CriaRotulo(this, "LblProcesso", "Cancelamento de Arquivo de boletos"));
    auto* g = new QGridLayout;
    NomeArq = CampoRotulado(this, g, 0, 0, "NomeArq", "Digite/Selecione o endereço do arquivo:");
    BtnSelArq = SeletorArquivo(this, g, 0, 2, "BtnSelArq", NomeArq);
    g->addWidget(core::CriaRotulo(this, "", "Banco"), 1, 0);
    DBSetBol = new QComboBox(this);
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    g->addWidget(DBSetBol, 1, 1);
    LblSetBol = core::CriaRotulo(this, "LblSetBol");
    g->addWidget(LblSetBol, 1, 2);
    g->addWidget(core::CriaRotulo(this, "", "Processamento:"), 2, 0);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    g->addWidget(Barra1, 2, 1, 1, 2);
    LblOK = core::CriaRotulo(this, "LblOK", "Concluído!");
    LblOK->hide();
    g->addWidget(LblOK, 3, 1);
    raiz->addLayout(g);
    // The cast is unchecked, so the base form must already have a QVBoxLayout as its layout; index
    // 0 puts these fields on top and stretch 1 gives them the spare height.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, raiz, 1);
    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("Sai&r"));
    // Connected before formShow fills the list, so the label also follows index changes made
    // during loading.
    connect(DBSetBol, &QComboBox::currentIndexChanged, this, [this] {
        LblSetBol->setText(SetBolEscolhido(DBSetBol).nome);
    });
    core::LISTA_IMAGENS(this);
}

void TFrmCancBol::formShow()
{
    CarregaSetBol(DBSetBol);
}

void TFrmCancBol::BtnOKClick()
{
    const QString codigo = SetBolEscolhido(DBSetBol).codigo;
    // Only the first three characters decide: "0019" would pass, while "2371" or an empty code
    // stops here.
    if (codigo.left(3) != QLatin1String("001")) {
        ui::warning(u8("Esta rotina não está preparada para este banco.\rEntre em contato com o suporte."));
        return;
    }
    if (NomeArq->text().trimmed().isEmpty())
        return;
    if (!ui::confirm(u8("Você deseja realmente cancelar este arquivo?"), QStringLiteral("Atenção")))
        return;
    CancBancoBrasil(codigo);
}

void TFrmCancBol::CancBancoBrasil(const QString& codigo)
{
    QFile f(NomeArq->text().trimmed());
    if (!f.open(QIODevice::ReadOnly)) {
        ui::error(u8("Não foi possível abrir o arquivo %1.").arg(f.fileName()));
        return;
    }
    ArquivoCancelar a;
    a.conteudo = f.readAll();
    a.nome = QFileInfo(f.fileName()).fileName();
    a.codigoSetBol = codigo;
    a.usuario = core::principal().vUsuario;
    a.agora = core::agoraServidor();
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    // The floor of 1 matters because a 0 to 0 range turns QProgressBar into a busy indicator: 10
    // line breaks give 9, a single one gives 1.
    Barra1->setMaximum(std::max(1, int(a.conteudo.count('\n')) - 1));
    Barra1->setValue(1);
    ResultadoCancelamento r;
    QString erro;
    {
        core::Ampulheta ampulheta;
        try {
            r = CancelaArquivoBancoBrasil(DM->connection(), a, [this](int linha) {
                Barra1->setValue(linha);
                // Lets the bar repaint during the run while holding back clicks and keys.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const ErroCancelamento& e) {
            // Kept for later so that the message opens after the block has destroyed ampulheta.
            erro = e.mensagem();
        } catch (...) {
            // Other exceptions go on to the caller, so both buttons must be restored first.
            BtnCancelar->setEnabled(true);
            BtnOK->setEnabled(true);
            throw;
        }
    }
    // BtnOK comes back only on an error, for a retry; after success it stays disabled.
    BtnCancelar->setEnabled(true);
    if (!erro.isEmpty()) {
        BtnOK->setEnabled(true);
        ui::error(erro);
        return;
    }
    LblOK->show();
    // Unmatched lines don't fail the run; they are listed beside the count of cancelled titles.
    if (!r.semTitulo.isEmpty())
        ui::warning(u8("Títulos cancelados: %1.\rLinhas sem título em aberto correspondente:\r").arg(r.limpos)
                    + r.semTitulo.join(QLatin1Char('\r')));
}

} // namespace nvx::receivables
