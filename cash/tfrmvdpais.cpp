/*
 * Collects a period and an optional country and sends the branch's sales by country to a report.
 * BtnVisClick reads and checks the criteria, runs vendasPorPais and hands the result to
 * TFrmRVdPais, for viewing or printing according to the button that called it. The country can be
 * typed or picked from the TFrmPaises screen; both ways end in DBPais, whose text is what the
 * query uses, while LblPais is only for display.
 */
#include "cash/tfrmvdpais.h"
#include "cash/analises/vendaspais.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrvdpais.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmVdPais::TFrmVdPais(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmVdPais"));
    setWindowTitle(QStringLiteral("Vendas por País de Origem"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    const CampoPeriodo periodo = CampoPeriodo::cria(corpo, g, 0);
    dtInicio = periodo.inicio;
    dtFim = periodo.fim;
    g->addWidget(core::CriaRotulo(corpo, "LblPaisTit", "País:"), 1, 0);
    DBPais = new QLineEdit(corpo);
    DBPais->setObjectName(QStringLiteral("DBPais"));
    DBPais->setToolTip(QStringLiteral("Digite o código do país"));
    DBPais->setMaxLength(9);
    g->addWidget(DBPais, 1, 1);
    BtnPais = core::CriaBotaoSeletor(corpo, "BtnPais", "&E", "Selecione o pais");
    g->addWidget(BtnPais, 1, 2);
    LblPais = core::CriaRotulo(corpo, "LblPais", "Todos os países");
    g->addWidget(LblPais, 1, 3);
    Resumo = new QCheckBox(QStringLiteral("Mostrar Resumo"), corpo);
    Resumo->setObjectName(QStringLiteral("Resumo"));
    Resumo->setToolTip(QStringLiteral("Marque para mostrar Resumo por país"));
    g->addWidget(Resumo, 2, 1, 1, 3);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // Printing shares the viewing path; the sender passed here is what makes BtnVisClick choose
    // "Imp" at its end.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    connect(DBPais, &QLineEdit::textChanged, this, [this] { DBPaisChange(); });
    Liga(BtnPais, [this] { BtnPaisClick(); });
    resize(500, 220);
}

// Runs at each change of the text, so a half-typed or invalid code only blanks the label; the
// message is left to BtnVisClick. The criterion for all countries blanks it too.
void TFrmVdPais::DBPaisChange()
{
    CriterioPais c;
    QString nome;
    if (CriterioPais::le(DBPais->text(), c) && c.tipo != CriterioPais::Todos) {
        // The table is opened on first need and left open for the lookups that follow.
        if (!DM->PAISES.active())
            DM->PAISES.open();
        nome = DM->PAISES.lookup(QStringLiteral("CODIGO"), {c.codigo}, QStringLiteral("NOME")).toString().trimmed();
    }
    LblPais->setText(nome);
}

void TFrmVdPais::BtnPaisClick()
{
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmPaises"), {}}, this, QStringLiteral("BtnPais"));
    if (r.isEmpty())
        return;
    DBPais->setText(r.value(QStringLiteral("CODIGO")).toString());
    // Comes after setText, whose change signal makes DBPaisChange write its own lookup in this
    // label; the name picked on the screen is the one that stays.
    LblPais->setText(r.value(QStringLiteral("NOME")).toString());
    DBPais->setFocus();
}

void TFrmVdPais::BtnVisClick(QObject* Sender)
{
    const CampoPeriodo periodo{dtInicio, dtFim};
    CriteriosVendas c;
    // Nothing has been queried yet, so an unusable period just ends the click.
    if (!periodo.leOrdenado(c))
        return;
    CriterioPais pais;
    if (!CriterioPais::le(DBPais->text(), pais)) {
        ui::showMessage(QStringLiteral("Código de país inválido"));
        DBPais->setFocus();
        return;
    }
    c.filial = core::principal().vFilial;
    core::Ampulheta ampulheta;
    const VendasPais v = vendasPorPais(DM->connection(), c, pais);
    // Switched off by hand, before the message or the report appears, instead of waiting for the
    // end of the method.
    ampulheta.desliga();
    if (v.linhas.empty()) {
        ui::showMessage(QStringLiteral("Não existem vendas neste período"));
        return;
    }
    // The report is built from v, which is declared earlier in this method and so outlives it.
    TFrmRVdPais rel(v, Resumo->isChecked(), this);
    rel.QR.title = windowTitle();
    rel.tit = QStringLiteral("Vendas por País: ") + periodo.texto();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
