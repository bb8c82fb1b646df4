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
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnFilial, [this] { EscolheOutraFilial(this, EdtFilial, "BtnFilialClick"); });
    connect(EdtFilial, &QComboBox::currentIndexChanged, this, [this] { EdtFilialChange(); });
    resize(480, 300);
}

TFrmCPendFil::~TFrmCPendFil() = default;

void TFrmCPendFil::EdtFilialChange()
{
    LblFilial->setText(EdtFilial->currentData().toString().isEmpty()
                           ? QStringLiteral("Todas as filiais")
                           : EdtFilial->currentText().section(QStringLiteral(" - "), 1));
}

void TFrmCPendFil::BtnVisClick(QObject* Sender)
{
    const QString outra = EdtFilial->currentData().toString();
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
    const bool deste = Origem->currentIndex() == 0;
    // Items whose publisher is not registered are listed under a name of their own; a
    // product without a stock row here shows 0 available.
    QString sql = QStringLiteral(
        "select h.dtped, h.nped, h.op, h.cliforn, i.nreg, i.nbook, i.qtde, i.prunit, i.prlista, i.env, l.isbn1, "
        "l.author, l.title, l.edition, l.ano, l.di, l.sellpr, l.tpprod, l.moeda, l.prcusto, l.list, l.publisher, "
        "coalesce(e.nome, :semeditora) as nome, coalesce(s.disp, 0) as disp "
        "from ctrped h join pedfil i on i.nped = h.nped join livros l on l.nbook = i.nbook "
        "left join cliforn e on e.codigo = l.publisher and e.tipo = :tipoed "
        "left join estoque s on s.nbook = i.nbook and s.filial = :atual "
        "where h.op = :op and coalesce(i.baixa, '') = '' and (i.env is null or i.env = :enviado) "
        "and h.filial = :ordena and h.cliforn = :pedida and h.dtped < :limite");
    if (Disp->isChecked())
        sql += QStringLiteral(" and s.disp > 0");
    sql += QStringLiteral(" order by nome, l.title, h.nped, i.nreg");
    core::Ampulheta ampulheta;
    Ped.close();
    Ped.setSql(sql);
    Ped.setParam(QStringLiteral("semeditora"), nvx::u8("(não cadastrada)"));
    Ped.setParam(QStringLiteral("tipoed"), QStringLiteral("F"));
    Ped.setParam(QStringLiteral("atual"), principal().vFilial);
    Ped.setParam(QStringLiteral("op"), QStringLiteral("X"));
    Ped.setParam(QStringLiteral("enviado"), false);
    Ped.setParam(QStringLiteral("ordena"), deste ? principal().vFilial : outra);
    Ped.setParam(QStringLiteral("pedida"), deste ? outra : principal().vFilial);
    // On or before the limit day, whatever the time of the order.
    Ped.setParam(QStringLiteral("limite"), QDateTime(limite.addDays(1), QTime(0, 0)));
    Ped.open();
    if (Ped.isEmpty()) {
        Ped.close();
        unsetCursor();
        ui::showMessage(nvx::u8("Não existem pedidos abertos com estes critérios"));
        return;
    }
    const QString tit = QStringLiteral("Livros Pedidos até ") + EdtData->text() + QStringLiteral(" - ") + outra
                        + QLatin1Char(' ') + LblFilial->text().trimmed();
    TFrmRPendFil r(Ped, windowTitle(), tit, this);
    if (Sender != BtnImp)
        MostraRelatorio(r);
    else
        r.Imprime();
    Ped.close();
}

} // namespace nvx::orders
