#include "cash/tfrmcranked.h"
#include "cash/campodatatexto.h"
#include "cash/filtrovendas/restricaoevento.h"
#include "cash/ranking/ranking.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrranked.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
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
    g->addWidget(core::CriaRotulo(corpo, "Label1", "Período"), 0, 0);
    dtInicio = CriaCampoData(corpo, "dtInicio", "Digite a data inicial");
    g->addWidget(dtInicio, 0, 1);
    g->addWidget(core::CriaRotulo(corpo, "Label2", "até"), 0, 2);
    dtFim = CriaCampoData(corpo, "dtFim", "Digite a data final");
    g->addWidget(dtFim, 0, 3);
    RGTipo = new core::GrupoRadio(corpo, "RGTipo", "Tipo:", {"Ambos", "Pessoa Física", "Pessoa Jurídica"}, 0);
    g->addWidget(RGTipo, 1, 0, 1, 2);
    EdtOrdem = new core::GrupoRadio(corpo, "EdtOrdem", "Classificação:", {"Valor", "Quantidade"}, 0);
    g->addWidget(EdtOrdem, 1, 2, 1, 2);
    g->addWidget(core::CriaRotulo(corpo, "Label3", "Mostrar:"), 2, 0);
    Qtde = new QLineEdit(QStringLiteral("0"), corpo);
    Qtde->setObjectName(QStringLiteral("Qtde"));
    Qtde->setToolTip(QStringLiteral("Quantidade de posições a serem mostradas no ranking"));
    Qtde->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), Qtde));
    g->addWidget(Qtde, 2, 1);
    UpDnParc = new QSpinBox(corpo);
    UpDnParc->setObjectName(QStringLiteral("UpDnParc"));
    UpDnParc->setRange(0, 99999);
    g->addWidget(UpDnParc, 2, 2);
    LblQtde = core::CriaRotulo(corpo, "LblQtde", "Todas as editoras vendidas");
    g->addWidget(LblQtde, 2, 3);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar");
    g->addWidget(BtnLimpar, 3, 0);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    connect(Qtde, &QLineEdit::textChanged, this, [this] { QtdeChange(); });
    connect(UpDnParc, &QSpinBox::valueChanged, this, [this](int v) {
        if (Qtde->text() != QString::number(v))
            Qtde->setText(QString::number(v));
    });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });

    const auto& p = principal();
    const QDate hoje = p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate();
    dtInicio->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    dtFim->setText(dtInicio->text());
    resize(460, 240);
}

void TFrmCRanked::defineEvento(const QString& codigo, const QString& nome)
{
    LblProcesso->setText(RestricaoEvento::rotulo(codigo, nome));
}

void TFrmCRanked::QtdeChange()
{
    const QString t = Qtde->text().trimmed();
    LblQtde->setText(!t.isEmpty() && t.toInt() != 0 ? QString::number(t.toInt()) + QStringLiteral(" editoras mais vendidas")
                                                    : QStringLiteral("Todas as editoras vendidas"));
}

void TFrmCRanked::BtnLimparClick()
{
    EdtOrdem->setCurrentIndex(0);
    dtInicio->setFocus();
}

void TFrmCRanked::BtnVisClick(QObject* Sender)
{
    CriteriosVendas c;
    for (auto [campo, data] : {std::pair{dtInicio, &c.inicio}, std::pair{dtFim, &c.fim}})
        if (!LeData(campo, *data) || !data->isValid()) {
            ui::showMessage(QStringLiteral("Data inválida"));
            campo->setFocus();
            return;
        }
    c.filial = principal().vFilial;
    if (RGTipo->currentIndex() > 0)
        c.pessoa = RGTipo->currentIndex() == 1 ? QLatin1Char('F') : QLatin1Char('J');
    const RestricaoEvento evento = RestricaoEvento::doRotulo(LblProcesso->text());
    c.evento = evento.codigo;

    core::Ampulheta ampulheta;
    const Ranking r = rankingEditoras(DM->connection(), c,
                                      EdtOrdem->currentIndex() == 1 ? OrdemRanking::Quantidade : OrdemRanking::Valor,
                                      Qtde->text().trimmed().toInt());
    if (r.linhas.empty()) {
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem vendas neste período"));
        return;
    }
    TFrmRRanked rel(r, this);
    rel.QR.title = windowTitle();
    rel.Tit = QStringLiteral("Ranking de Vendas por Editora: ") +
              (evento.ativa() ? evento.titulo : dtInicio->text() + QStringLiteral(" a ") + dtFim->text());
    ampulheta.desliga();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
