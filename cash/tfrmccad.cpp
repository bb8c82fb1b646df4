/*
 * Turns three radio groups into one of two register reports. GeraRel reads the groups, runs the
 * matching query and passes its rows straight to the report: TFrmRCad2 for salespeople by section
 * and publisher, TFrmRCad for everything else. CadClick keeps the commission group in step with
 * the chosen register.
 */
#include "cash/tfrmccad.h"
#include "cash/analises/cadastros.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrcad.h"
#include "cash/tfrmrcad2.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmCCad::TFrmCCad(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCCad"));
    setWindowTitle(QStringLiteral("Cadastros"));
    setToolTip(QStringLiteral("Consulta de Cadastros"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    // GeraRel casts the index of this group to Cadastro, so the items must stay in the order of
    // that enum.
    Cad = new core::GrupoRadio(corpo, "Cad", "Cadastro",
                               {"Clientes", "Editoras", "Especialidades", "Status", "Vendedores"}, 0);
    Cad->setToolTip(QStringLiteral("Selecione o cadastro desejado"));
    g->addWidget(Cad, 0, 0, 2, 1);
    Ordem = new core::GrupoRadio(corpo, "Ordem", "Ordem", {"Código", "Nome"}, 0);
    Ordem->setToolTip(QStringLiteral("Selecione a ordem de classificação"));
    g->addWidget(Ordem, 0, 1);
    TpComissao = new core::GrupoRadio(corpo, "TpComissao", "Tipo de Comissão", {"Geral", "Seção/Editoras"}, 0);
    TpComissao->setToolTip(QStringLiteral("Selecione o tipo de comissão"));
    g->addWidget(TpComissao, 1, 1);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { GeraRel(BtnImp); });
    connect(Cad->grupo(), &QButtonGroup::idClicked, this, [this] { CadClick(); });
    // Building the group emits no idClicked, so the first state is set by hand; with "Clientes"
    // selected the commission group starts hidden.
    CadClick();
    resize(440, 260);
}

void TFrmCCad::CadClick()
{
    TpComissao->setVisible(Cad->currentIndex() == int(Cadastro::Vendedores));
}

void TFrmCCad::GeraRel(QObject* Sender)
{
    const auto cadastro = static_cast<Cadastro>(Cad->currentIndex());
    const bool porNome = Ordem->currentIndex() == 1;
    const QString saida = Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis");
    core::Ampulheta ampulheta;
    // The register is tested too, because a hidden commission group keeps its choice and could
    // still be at index 1 while, say, "Editoras" is selected.
    if (cadastro == Cadastro::Vendedores && TpComissao->currentIndex() == 1) {
        TFrmRCad2 rel(consultaComissoesCadastro(DM->connection(), porNome), this);
        ampulheta.desliga();
        rel.QR.title = windowTitle();
        SaidaRelatorio(rel, saida);
        return;
    }
    TFrmRCad rel(consultaCadastro(DM->connection(), cadastro, porNome), TituloColuna3(cadastro), this);
    ampulheta.desliga();
    rel.QR.title = windowTitle();
    // The ampersand marks a keyboard shortcut in the radio text and must not reach the title:
    // "&Clientes" would give "Cadastro de Clientes".
    rel.Titulo = QStringLiteral("Cadastro de ") + Cad->currentText().remove(QLatin1Char('&'));
    SaidaRelatorio(rel, saida);
}

} // namespace nvx::cash
