/*
 * Lists the customers of one salesperson as a banded report. FormShow fills the salesperson combo,
 * whose item data is the code the query uses and whose text supplies the name for the label and
 * title. BtnVisClick then checks the choice, fetches the rows into memory and hands them to
 * TFrmRClipVend, with the sender deciding between preview and print.
 */
#include "cash/tfrmclipvend.h"
#include "cash/analises/listagens.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrclipvend.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmClipVend::TFrmClipVend(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmClipVend"));
    setWindowTitle(QStringLiteral("Clientes por Vendedor"));
    setToolTip(QStringLiteral("Clientes por Vendedor"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblVendedor", "Vendedor:"), 0, 0);
    EdtVend = new QComboBox(corpo);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    EdtVend->setToolTip(QStringLiteral("Selecione o vendedor"));
    g->addWidget(EdtVend, 0, 1);
    LblVend = core::CriaRotulo(corpo, "LblVend", "");
    g->addWidget(LblVend, 0, 2);
    RGTipo = new core::GrupoRadio(corpo, "RGTipo", "Tipo:", {"Ambos", "Ativos", "Inativos"}, 0);
    g->addWidget(RGTipo, 1, 0, 1, 2);
    Mostraend = new QCheckBox(QStringLiteral("Mostrar endereço"), corpo);
    Mostraend->setObjectName(QStringLiteral("Mostraend"));
    Mostraend->setToolTip(QStringLiteral("Marque para incluir o endereço do cliente no relatório"));
    g->addWidget(Mostraend, 1, 2);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // The button is passed as sender because BtnVisClick prints only when it recognises BtnImp.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    connect(EdtVend, &QComboBox::activated, this, [this] { EdtVendChange(); });
    resize(500, 220);
}

void TFrmClipVend::FormShow()
{
    PreencheVendedores(EdtVend);
}

void TFrmClipVend::EdtVendChange()
{
    LblVend->setText(NomeEscolhido(EdtVend));
}

void TFrmClipVend::BtnVisClick(QObject* Sender)
{
    const QString vendedor = EdtVend->currentData().toString();
    // A salesperson is compulsory here: a row without a code, or no row at all, ends the run
    // before the query.
    if (vendedor.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione o vendedor antes de continuar"));
        EdtVend->setFocus();
        return;
    }
    core::Ampulheta ampulheta;
    // The option index is cast straight to Situacao, so "Ambos", "Ativos", "Inativos" at 0, 1 and
    // 2 must keep the order of that enumeration.
    const auto clientes =
        consultaClientesVendedor(DM->connection(), vendedor, static_cast<Situacao>(RGTipo->currentIndex()));
    ampulheta.desliga();
    if (clientes.empty()) {
        ui::showMessage(QStringLiteral("Não existem clientes para este vendedor"));
        return;
    }
    // The address option affects only the report; the query receives just the salesperson and the
    // situation.
    TFrmRClipVend rel(clientes, Mostraend->isChecked(), this);
    rel.QR.title = windowTitle();
    rel.tit = QStringLiteral("Clientes por Vendedor: ") + NomeEscolhido(EdtVend).trimmed();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
