/*
 * Ranks publishers by their sales in this branch and sends the ranking to a report. The fields
 * come ready-made from CamposRanking, and the constructor adds only a clear button and the
 * connections. BtnVisClick turns them into criteria, adds the event kept as text in LblProcesso,
 * and opens TFrmRRanked when rankingEditoras returns rows.
 */
#include "cash/tfrmcranked.h"
#include "core/forms/gruporadio.h"
#include "cash/filtrovendas/restricaoevento.h"
#include "cash/ranking/ranking.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrranked.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;
using core::principal;

TFrmCRanked::TFrmCRanked(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCRanked"));
    setWindowTitle(QStringLiteral("Ranking por Editora"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    // Fills the pointers to which the reference members, such as dtInicio and EdtOrdem, are
    // already bound; they cannot be used before this assignment.
    campos = CamposRanking::cria(corpo, g, 1, "Todas as editoras vendidas", " editoras mais vendidas");
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar");
    g->addWidget(BtnLimpar, 3, 0);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });

    resize(460, 240);
}

// Keeps the event as label text, which BtnVisClick parses at each run, so the restriction lasts
// until the label changes.
void TFrmCRanked::defineEvento(const QString& codigo, const QString& nome)
{
    LblProcesso->setText(RestricaoEvento::rotulo(codigo, nome));
}

void TFrmCRanked::BtnLimparClick()
{
    EdtOrdem->setCurrentIndex(0);
    dtInicio->setFocus();
}

void TFrmCRanked::BtnVisClick(QObject* Sender)
{
    CriteriosVendas c;
    if (!campos.lePeriodo(c))
        return;
    c.filial = principal().vFilial;
    c.pessoa = campos.pessoa();
    const RestricaoEvento evento = RestricaoEvento::doRotulo(LblProcesso->text());
    // The code narrows the query, while the title serves the heading below.
    c.evento = evento.codigo;

    core::Ampulheta ampulheta;
    const Ranking r = rankingEditoras(DM->connection(), c, campos.ordem(), campos.posicoes());
    if (r.linhas.empty()) {
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem vendas neste período"));
        return;
    }
    TFrmRRanked rel(r, this);
    rel.QR.title = windowTitle();
    // An active event gives the heading its title; without one the period is shown.
    rel.Tit = QStringLiteral("Ranking de Vendas por Editora: ") +
              (evento.ativa() ? evento.titulo : campos.periodo());
    ampulheta.desliga();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
