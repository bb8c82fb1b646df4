/*
 * Turns a chosen branch, a limit date and a direction into a query of open items between two
 * branches, then shows or prints it. The constructor builds the fields and wires them; changing
 * the branch only refreshes the name beside it. BtnVisClick does the work for both output buttons:
 * it validates the input, opens Ped, hands it to the report and closes it again. Ped is a member
 * shared with the report, so it has to stay open until the output has finished.
 */
#include "orders/reservas/tfrmcpendfil.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "orders/camposrelatorio.h"
#include "orders/reservas/componentesreservas.h"
#include "orders/reservas/relatoriospedidos.h"
#include "orders/reservas/tfrmrpendfil.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;
using core::principal;

TFrmCPendFil::TFrmCPendFil(QWidget* parent) : TFrmModFiltro(parent), Ped(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCPendFil"));
    setWindowTitle(nvx::u8("Pendências de Filiais"));
    setProperty("HelpContext", 4070);
    LblProcesso->setText(windowTitle());
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->addWidget(core::CriaRotulo(corpo, "Label1", "Filial:"), 0, 0);
    EdtFilial = new QComboBox(corpo);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    PreencheOutrasFiliais(EdtFilial);
    g->addWidget(EdtFilial, 0, 1);
    BtnFilial = core::CriaBotao(corpo, "BtnFilial", "&F", 5, "Selecione a filial");
    BtnFilial->setAutoDefault(false);
    g->addWidget(BtnFilial, 0, 2);
    LblFilial = core::CriaRotulo(corpo, "LblFilial", "Todas as filiais");
    g->addWidget(LblFilial, 0, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label2", "Limite"), 1, 0);
    EdtData = new QLineEdit(corpo);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    // The limit starts at the date given by fDataHoraServidor, not at the workstation's own clock.
    EdtData->setText(formatShortDate(principal().fDataHoraServidor->pegaData()));
    g->addWidget(EdtData, 1, 1);
    Origem = new core::GrupoRadio(corpo, "Origem", "Origem das pendências",
                                  {"Pedidos deste local para Filial", "Pedidos de Filial para este local"}, 0);
    g->addWidget(Origem, 2, 0, 1, 4);
    Disp = new QCheckBox(nvx::u8("Mostrar somente disponíveis para atendimento"), corpo);
    Disp->setObjectName(QStringLiteral("Disp"));
    g->addWidget(Disp, 3, 0, 1, 4);
    g->setColumnStretch(3, 1);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));
    // Printing shares the preview handler and passes its own button as Sender, which is how
    // BtnVisClick tells the two apart.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnFilial, [this] { EscolheOutraFilial(this, EdtFilial, "BtnFilialClick"); });
    // Connected only after the list was filled and LblFilial created, because the handler writes
    // to that label.
    connect(EdtFilial, &QComboBox::currentIndexChanged, this, [this] { EdtFilialChange(); });
    resize(480, 300);
}

TFrmCPendFil::~TFrmCPendFil() = default;

void TFrmCPendFil::EdtFilialChange()
{
    // An entry with empty data stands for all branches. Otherwise the name is everything after the
    // first " - ", so "02 - Centro - Loja" gives "Centro - Loja".
    LblFilial->setText(EdtFilial->currentData().toString().isEmpty()
                           ? QStringLiteral("Todas as filiais")
                           : EdtFilial->currentText().section(QStringLiteral(" - "), 1));
}

void TFrmCPendFil::BtnVisClick(QObject* Sender)
{
    const QString outra = EdtFilial->currentData().toString();
    // The "all branches" entry is refused here, since the query and the report title both need one
    // specific branch.
    if (outra.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione uma filial antes de continuar"));
        return;
    }
    QDate limite;
    if (!Bib::TentaConverteData(EdtData->text(), &limite)) {
        ui::showMessage(nvx::u8("Data inválida"));
        EdtData->setFocus();
        return;
    }
    // Index 0 is the first option of the group, orders from this branch to the other; reordering
    // the options would reverse the query.
    const bool deste = Origem->currentIndex() == 0;
    core::Ampulheta ampulheta;
    AbrePendenciasFiliais(Ped, {principal().vFilial, outra, deste, limite, Disp->isChecked()});
    if (Ped.isEmpty()) {
        Ped.close();
        unsetCursor();
        ui::showMessage(nvx::u8("Não existem pedidos abertos com estes critérios"));
        return;
    }
    const QString tit = QStringLiteral("Livros Pedidos até ") + EdtData->text() + QStringLiteral(" - ") + outra
                        + QLatin1Char(' ') + LblFilial->text().trimmed();
    // The report works on the open Ped, so the close comes after the preview or print returns.
    TFrmRPendFil r(Ped, windowTitle(), tit, this);
    if (Sender != BtnImp)
        MostraRelatorio(r);
    else
        r.Imprime();
    Ped.close();
}

} // namespace nvx::orders
