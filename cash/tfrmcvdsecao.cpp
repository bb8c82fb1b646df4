/*
 * Offers three views of a period's sales by product section: a summary of the sections, or a
 * publisher summary or detailed listing of one section. TipoRel drives the screen, since its index
 * decides whether the section fields are visible, whether a section is required and which report
 * is built. TipoRelClick and DBSecaoChange keep the combo, its label and the type in step, and
 * BtnVisClick then validates, queries once and picks the report.
 */
#include "cash/tfrmcvdsecao.h"
#include "cash/analises/vendassecao.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmressecao.h"
#include "cash/tfrmrvdsecao.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmCVdSecao::TFrmCVdSecao(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCVdSecao"));
    setWindowTitle(QStringLiteral("Vendas por Seção"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    const CampoPeriodo periodo = CampoPeriodo::cria(corpo, g, 0);
    dtInicio = periodo.inicio;
    dtFim = periodo.fim;
    // The index is used directly elsewhere: 0 needs no section, anything above 0 does, and
    // BtnVisClick maps 0, 1 and 2 to the query types in this order.
    TipoRel = new core::GrupoRadio(corpo, "TipoRel", "Tipo:", {"Resumo p/Seção", "Resumo p/Editora", "Venda Detalhada"}, 0);
    g->addWidget(TipoRel, 1, 0, 1, 4);
    titSecao = core::CriaRotulo(corpo, "titSecao", "Seção:");
    g->addWidget(titSecao, 2, 0);
    DBSecao = new QComboBox(corpo);
    DBSecao->setObjectName(QStringLiteral("DBSecao"));
    DBSecao->setToolTip(QStringLiteral("Digite/Selecione a seção"));
    PreencheCodigos(DBSecao, "SECAO");
    g->addWidget(DBSecao, 2, 1, 1, 2);
    LblSecao = core::CriaRotulo(corpo, "LblSecao", "Todas as seções");
    g->addWidget(LblSecao, 2, 3);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    connect(TipoRel->grupo(), &QButtonGroup::idClicked, this, [this] { TipoRelClick(); });
    connect(DBSecao, &QComboBox::activated, this, [this] { DBSecaoChange(); });
    // Setting the initial option does not emit idClicked, so the handler is called once by hand to
    // hide the section fields for type 0. It touches titSecao, DBSecao and LblSecao, so it must
    // come after all three are created.
    TipoRelClick();
    resize(500, 260);
}

void TFrmCVdSecao::TipoRelClick()
{
    const bool porSecao = TipoRel->currentIndex() > 0;
    for (QWidget* w : {static_cast<QWidget*>(titSecao), static_cast<QWidget*>(DBSecao), static_cast<QWidget*>(LblSecao)})
        w->setVisible(porSecao);
    // The section summary always covers every section.
    if (!porSecao) {
        DBSecao->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the label has to be refreshed explicitly;
        // otherwise it would still name the section chosen before.
        DBSecaoChange();
    }
}

void TFrmCVdSecao::DBSecaoChange()
{
    const QString nome = NomeEscolhido(DBSecao);
    // The label follows the item's data, not its text: an empty code reads as all sections.
    LblSecao->setText(DBSecao->currentData().toString().isEmpty() ? QStringLiteral("Todas as seções") : nome);
}

void TFrmCVdSecao::BtnVisClick(QObject* Sender)
{
    const int tipo = TipoRel->currentIndex();
    const QString secao = DBSecao->currentData().toString();
    // Checked before the dates, so a missing section is reported first. Types 1 and 2 cover a
    // single section and cannot run on an empty code.
    if (tipo > 0 && secao.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione uma seção antes de continuar"));
        DBSecao->setFocus();
        return;
    }
    const CampoPeriodo periodo{dtInicio, dtFim};
    CriteriosVendas c;
    if (!periodo.leOrdenado(c))
        return;
    c.filial = core::principal().vFilial;
    const TipoVendasSecao t = tipo == 0   ? TipoVendasSecao::ResumoSecao
                              : tipo == 1 ? TipoVendasSecao::ResumoEditora
                                          : TipoVendasSecao::Detalhada;
    core::Ampulheta ampulheta;
    // Type 0 sends an empty section whatever the combo holds, so the summary does not depend on
    // TipoRelClick having reset it.
    const VendasSecao v = vendasPorSecao(DM->connection(), c, t, tipo == 0 ? QString() : secao);
    ampulheta.desliga();
    if (v.linhas.empty()) {
        ui::showMessage(QStringLiteral("Não existem vendas neste período"));
        return;
    }
    const QString titulo = QStringLiteral("Vendas por Seção: ") + periodo.texto();
    const QString saida = Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis");
    if (t == TipoVendasSecao::ResumoSecao) {
        TFrmResSecao rel(v, this);
        rel.QR.title = windowTitle();
        rel.tit = titulo;
        SaidaRelatorio(rel, saida);
        return;
    }
    // Types 1 and 2 share this report. The flag is true for the publisher summary and false for
    // the detailed listing, and TitSecao takes the section name from the label.
    TFrmRVdSecao rel(v, t == TipoVendasSecao::ResumoEditora, this);
    rel.QR.title = windowTitle();
    rel.tit = titulo;
    rel.TitSecao = LblSecao->text();
    SaidaRelatorio(rel, saida);
}

} // namespace nvx::cash
