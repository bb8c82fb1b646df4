/*
 * Collects a period, a customer type and a grouping, runs one of two sales queries and hands the
 * result to a report that is viewed or printed. The constructor builds the fields and ties them to
 * the handlers, FormShow fills the type list, and BtnVisClick turns the screen into a
 * CriteriosVendas. LblProcesso carries state as well as text: defineEvento writes the event into
 * it and BtnVisClick parses it back, so an event has to be set before the report is asked for.
 */
#include "cash/tfrmcvdper.h"
#include "cash/camposvendas.h"
#include "cash/filtrovendas/restricaoevento.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrvdh.h"
#include "cash/tfrmrvdper.h"
#include "cash/vendasperiodo/vendasperiodo.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmCVdPer::TFrmCVdPer(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCVdPer"));
    setWindowTitle(QStringLiteral("Vendas por Período"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    EdtGrupo = new core::GrupoRadio(corpo, "EdtGrupo", "Agrupado por:", {"Dia", "Mês", "Hora"}, 0);
    g->addWidget(EdtGrupo, 0, 0, 1, 4);
    const CampoPeriodo periodo = CampoPeriodo::cria(corpo, g, 1, "EdtInicio", "Digite/Selecione a data inicial",
                                                    "EdtFim", "Digite/Selecione a data final");
    EdtInicio = periodo.inicio;
    EdtFim = periodo.fim;
    g->addWidget(core::CriaRotulo(corpo, "LblTipoCli", "Tipo Cliente:"), 2, 0);
    DBTipoCLi = new QComboBox(corpo);
    DBTipoCLi->setObjectName(QStringLiteral("DBTipoCLi"));
    DBTipoCLi->setToolTip(QStringLiteral("Digite/Selecione o tipo de cliente"));
    g->addWidget(DBTipoCLi, 2, 1);
    BtnTipoCli = core::CriaBotaoSeletor(corpo, "BtnTipoCli", "&T", "Selecione o tipo de cliente");
    g->addWidget(BtnTipoCli, 2, 2);
    LbTipoCli = core::CriaRotulo(corpo, "LbTipoCli");
    g->addWidget(LbTipoCli, 2, 3);
    // Index 0 puts the body above whatever the base form has already laid out. The cast is
    // unchecked, so the base must go on using a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnTipoCli, [this] { BtnTipoCliClick(); });
    // Qt emits activated only when the user picks an item, not on setCurrentIndex; that is why
    // escolheTipo updates LbTipoCli itself.
    connect(DBTipoCLi, &QComboBox::activated, this, [this] { DBTipoCLiChange(); });
    resize(460, 250);
}

void TFrmCVdPer::FormShow()
{
    PreencheCodigos(DBTipoCLi, "TIPO_CLIENTE");
}

void TFrmCVdPer::DBTipoCLiChange()
{
    LbTipoCli->setText(NomeEscolhido(DBTipoCLi));
}

void TFrmCVdPer::escolheTipo(const QString& codigo, const QString& nome)
{
    int i = DBTipoCLi->findData(codigo);
    // findData gives -1 for a code the list lacks. The new item goes to the end: with three items
    // at 0 to 2 it becomes index 3, which is count() - 1 after the insertion.
    if (i < 0) {
        DBTipoCLi->addItem(codigo + QStringLiteral(" - ") + nome, codigo);
        i = DBTipoCLi->count() - 1;
    }
    DBTipoCLi->setCurrentIndex(i);
    LbTipoCli->setText(nome);
}

void TFrmCVdPer::BtnTipoCliClick()
{
    QString codigo, nome;
    if (core::escolheNoCadastro(QStringLiteral("Cadastro de Tipos de Clientes"),
                                QStringLiteral("select * from tipo_cliente order by codigo"), codigo, nome, this))
        escolheTipo(codigo, nome);
}

void TFrmCVdPer::defineEvento(const QString& codigo, const QString& nome)
{
    LblProcesso->setText(RestricaoEvento::rotulo(codigo, nome));
}

void TFrmCVdPer::BtnVisClick(QObject* Sender)
{
    CriteriosVendas c;
    const CampoPeriodo periodo{EdtInicio, EdtFim};
    if (!periodo.le(c))
        return;
    c.filial = core::principal().vFilial;
    c.tipoCliente = DBTipoCLi->currentData().toString().trimmed();
    const RestricaoEvento evento = RestricaoEvento::doRotulo(LblProcesso->text());
    c.evento = evento.codigo;
    // An active event takes the place of the period in the title, although the dates must still
    // have been read above for the report to get this far.
    QString titulo = evento.ativa() ? evento.titulo : periodo.texto();
    if (!c.tipoCliente.isEmpty())
        titulo += QStringLiteral(" - Tipo: ") + LbTipoCli->text();
    const QString saida = Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis");

    core::Ampulheta ampulheta;
    // Index 2 is "Hora", which has its own query and report. Day and month share vendasPorDia and
    // differ only in the flag given to TFrmRVdPer, so reordering the options of EdtGrupo means
    // changing both index tests.
    if (EdtGrupo->currentIndex() == 2) {
        const VendasPorHora horas = vendasPorHora(DM->connection(), c);
        ampulheta.desliga();
        if (horas.horas.empty()) {
            ui::showMessage(QStringLiteral("Não existem vendas neste período"));
            return;
        }
        TFrmRVdH rel(horas, this);
        rel.QR.title = windowTitle();
        rel.tit = QStringLiteral("Vendas por Hora: ") + titulo;
        SaidaRelatorio(rel, saida);
        return;
    }
    const std::vector<DiaVendas> dias = vendasPorDia(DM->connection(), c);
    // The hourglass goes off before the message or the report, both of which wait for the user.
    ampulheta.desliga();
    if (dias.empty()) {
        ui::showMessage(QStringLiteral("Não existem vendas neste período"));
        return;
    }
    TFrmRVdPer rel(dias, EdtGrupo->currentIndex() == 1, this);
    rel.QR.title = windowTitle();
    rel.tit = QStringLiteral("Vendas por Período: ") + titulo;
    SaidaRelatorio(rel, saida);
}

} // namespace nvx::cash
