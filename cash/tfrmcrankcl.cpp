/*
 * Ranks customers by what they bought in a period, for one product or for all, and sends the
 * ranking to a report. The constructor puts together three ready-made field groups for period,
 * number of positions and product. BtnVisClick checks the period and then the number before it
 * runs rankingClientes, and opens TFrmRRankcl only when there are rows.
 */
#include "cash/tfrmcrankcl.h"
#include "cash/analises/rankingclientes.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrrankcl.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

namespace {
// Limits both the positions field and the check in BtnVisClick; the message there spells out 100
// and must change with it.
constexpr int kMaximoClientes = 100;
}

TFrmCRankcl::TFrmCRankcl(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCRankcl"));
    setWindowTitle(QStringLiteral("Ranking por Clientes"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    const CampoPeriodo periodo = CampoPeriodo::cria(corpo, g, 0, "EdtInicio", "EdtFim");
    EdtInicio = periodo.inicio;
    EdtFim = periodo.fim;
    posicoes = CampoPosicoes::cria(corpo, g, 1, kMaximoClientes, "Todos os clientes", " maiores clientes");
    produto = CampoProduto::cria(corpo, g, 2, [this] { BtnPesqClick(); });
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    resize(520, 260);
}

void TFrmCRankcl::BtnPesqClick()
{
    produto.pesquisa(this);
}

void TFrmCRankcl::BtnVisClick(QObject* Sender)
{
    const CampoPeriodo periodo{EdtInicio, EdtFim};
    // Only the period is filled in: c.filial is not set, as this ranking spans the branches.
    CriteriosVendas c;
    if (!periodo.leOrdenado(c))
        return;
    const int n = posicoes.posicoes();
    // Both ends are accepted: 0 and 100 pass, -1 and 101 are refused before any query.
    if (n < 0 || n > kMaximoClientes) {
        ui::showMessage(QStringLiteral("Mostre de 0 a 100 clientes"));
        Qtde->setFocus();
        return;
    }
    const QString codigo = EdtCod->text().trimmed();
    core::Ampulheta ampulheta;
    const RankingClientes r = rankingClientes(DM->connection(), c, codigo, n);
    ampulheta.desliga();
    if (r.linhas.empty()) {
        ui::showMessage(QStringLiteral("Não existem vendas neste período"));
        return;
    }
    TFrmRRankcl rel(r, this);
    rel.QR.title = windowTitle();
    rel.tit = QStringLiteral("Ranking de Vendas por Clientes: ") + periodo.texto();
    // Without a product code the subtitle stays unset.
    if (!codigo.isEmpty())
        rel.SubTit = QStringLiteral("Produto: ") + codigo + QStringLiteral(" - ") + EdtAutor->text().trimmed() +
                     QLatin1Char('/') + EdtTit->text().trimmed();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
