/*
 * Shows a form with a period and a status, and turns them into a report that is previewed or
 * printed. The status list is read from the stsite table once, when the form is built; each item
 * shows the code and carries the name as its data. Both output buttons run BtnVisClick, which
 * checks the input, builds the report, asks it whether it found orders and only then sends it to
 * the output.
 */
#include "exchange/webshop/tfrmpendsite.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/listarelatorio.h"
#include "core/sistema/tdm.h"
#include "exchange/webshop/tfrmlistasite.h"
#include "exchange/webshop/tfrmrpendsite.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using nvx::core::DM;

namespace nvx::exchange::webshop {

TFrmPendSite::TFrmPendSite(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPendSite"));
    setWindowTitle(QStringLiteral("Site"));
    auto* g = new QGridLayout(this);
    auto* cab = core::CriaRotulo(this, "LblCabecalho", "Pendências do Site");
    QFont f = cab->font();
    f.setBold(true);
    cab->setFont(f);
    EdtInicio = CampoDataSite(this, "EdtInicio");
    EdtFim = CampoDataSite(this, "EdtFim");
    StSite = new QComboBox(this);
    StSite->setObjectName(QStringLiteral("StSite"));
    StSite->setToolTip(QStringLiteral("Selecione o status dos pedidos"));
    LblStSite = core::CriaRotulo(this, "LblStSite");
    LblStSite->setMinimumWidth(200);
    BtnVis = core::CriaBotao(this, "BtnVis", "&Visualizar");
    BtnImp = core::CriaBotao(this, "BtnImp", "&Imprimir");
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair");
    g->addWidget(cab, 0, 0, 1, 4);
    g->addWidget(core::CriaRotulo(this, "", "Período:"), 1, 0);
    g->addWidget(EdtInicio, 1, 1);
    g->addWidget(core::CriaRotulo(this, "", "a"), 1, 2);
    g->addWidget(EdtFim, 1, 3);
    g->addWidget(core::CriaRotulo(this, "", "Status:"), 2, 0);
    g->addWidget(StSite, 2, 1);
    g->addWidget(LblStSite, 2, 2, 1, 2);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnVis);
    botoes->addWidget(BtnImp);
    botoes->addWidget(BtnSair);
    g->addLayout(botoes, 3, 0, 1, 4);

    // The blank first item means no status chosen: its data is empty, so the label clears, and
    // BtnVisClick returns without a message.
    StSite->addItem(QString());
    {
        db::Query q(&DM->connection());
        q.setSql(QStringLiteral("select codigo, nome from stsite order by codigo"));
        q.open();
        for (; !q.eof(); q.next())
            StSite->addItem(q[QStringLiteral("CODIGO")].asString().trimmed(),
                            q[QStringLiteral("NOME")].asString().trimmed());
    }
    const QDate hoje = Bib::DataHoraServidor().date();
    // The default period starts seven days back and ends today, both included: on 15/03 it reads
    // 08/03 to 15/03.
    EdtInicio->setText(hoje.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
    EdtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));

    // Connected after the combo is filled, because adding the first item already changes the
    // current index and would run the handler during construction.
    connect(StSite, &QComboBox::currentIndexChanged, this, [this] { StSiteChange(); });
    Liga(BtnVis, [this] { BtnVisClick(false); });
    Liga(BtnImp, [this] { BtnVisClick(true); });
    Liga(BtnSair, [this] { close(); });
}

void TFrmPendSite::StSiteChange()
{
    LblStSite->setText(StSite->currentData().toString());
}

void TFrmPendSite::BtnVisClick(bool imprime)
{
    if (StSite->currentText().isEmpty())
        return;
    const QDate inicio = DataDigitada(EdtInicio), fim = DataDigitada(EdtFim);
    // The fields are checked in screen order, so the focus goes to the first bad date. A start
    // later than the end passes here; the report then finds no rows and the message below appears.
    for (QLineEdit* e : {EdtInicio, EdtFim}) {
        if (!DataDigitada(e).isValid()) {
            ui::warning(QStringLiteral("Data inválida"));
            e->setFocus();
            return;
        }
    }
    // The constructor already runs the query, which is why vazio() can be asked before any output
    // is produced.
    TFrmRPendSite r(QStringLiteral("Pendências do Site"), StSite->currentText().toInt(),
                    StSite->currentData().toString(), inicio, fim, this);
    if (r.vazio()) {
        ui::showMessage(QStringLiteral("Não existem pedidos com estes critérios"));
        StSite->setFocus();
        return;
    }
    core::SaidaRelatorio(r, imprime ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::exchange::webshop
