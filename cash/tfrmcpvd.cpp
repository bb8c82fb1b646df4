/*
 * Compares purchases with sales over a period and sends the result to a report, showing progress
 * while it is worked out. The constructor adds the criteria and a progress bar to the base filter
 * form. BtnVisClick reads the period, has comprasVendas compute the rows while it reports back
 * through a callback, and hands them to TFrmRCpVd.
 */
#include "cash/tfrmcpvd.h"
#include "cash/analises/comprasvendas.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrcpvd.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmCPVD::TFrmCPVD(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCPVD"));
    setWindowTitle(QStringLiteral("Compras x Vendas"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    // The helper is only a pair of pointers, so the fields are kept in members and BtnVisClick
    // builds another pair from them.
    const CampoPeriodo periodo = CampoPeriodo::cria(corpo, g, 0);
    dtInicio = periodo.inicio;
    dtFim = periodo.fim;
    CriaCampoEditoraLigado(this, corpo, g, 1, EdtEdit, BtnEditora, LblEditora);
    corpo->findChild<QLabel*>(QStringLiteral("LblEdt"))->setText(QStringLiteral("Ed/Forn:"));
    EdtEdit->setToolTip(QStringLiteral("Digite o código da Editora"));
    LblEditora->setText(QStringLiteral("Todas as editoras/Fornecedores"));
    const auto marca = [&](const char* nome, const char* texto, bool marcada, int linha, int coluna) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), corpo);
        c->setObjectName(QLatin1String(nome));
        c->setChecked(marcada);
        g->addWidget(c, linha, coluna, 1, 2);
        return c;
    };
    ResEdit = marca("ResEdit", "Resumido", false, 2, 1);
    ResEdit->setToolTip(QStringLiteral("Marque para gerar relatório resumido por editora"));
    CBEditora = marca("CBEditora", "Agrupado por Editora", true, 3, 1);
    CBFornec = marca("CBFornec", "Agrupado por Fornecedor", false, 3, 3);
    Etapa = new QLabel(QStringLiteral("Etapa 1/2 - Análise das vendas"), corpo);
    Etapa->setObjectName(QStringLiteral("Etapa"));
    Etapa->hide();
    g->addWidget(Etapa, 4, 0, 1, 4);
    Barra1 = new QProgressBar(corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    g->addWidget(Barra1, 5, 0, 1, 4);
    // The cast relies on the base form having a QVBoxLayout; the criteria go above what it already
    // holds.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    resize(520, 300);
}

void TFrmCPVD::BtnVisClick(QObject* Sender)
{
    const CampoPeriodo periodo{dtInicio, dtFim};
    CriteriosVendas c;
    if (!periodo.leOrdenado(c))
        return;
    c.filial = core::principal().vFilial;
    core::Ampulheta ampulheta;
    Etapa->show();
    const auto passo = [this](int etapa, int feito, int total) {
        Etapa->setText(etapa == 1 ? QStringLiteral("Etapa 1/2 - Análise das vendas")
                                  : QStringLiteral("Etapa 2/2 - Análise das Compras"));
        // A total of 0 becomes 1, since a range of 0 to 0 turns a QProgressBar into a busy
        // indicator. The maximum is set before the value because values beyond the range are
        // ignored: 50 of 250 shows 20%.
        Barra1->setMaximum(std::max(total, 1));
        Barra1->setValue(feito);
        // Paints at once instead of waiting for the event loop.
        repaint();
    };
    // CBEditora goes into the calculation, while CBFornec and ResEdit only reach the report.
    const auto linhas = comprasVendas(DM->connection(), c, CBEditora->isChecked(), EdtEdit->text().trimmed(), passo);
    ampulheta.desliga();
    // Without movement the report still prints its headings and zero totals.
    TFrmRCpVd rel(linhas, CBFornec->isChecked(), ResEdit->isChecked(), this);
    rel.QR.title = windowTitle();
    rel.tit = QStringLiteral("Compra x Vendas: ") + periodo.texto();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
