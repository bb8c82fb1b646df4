#include "shipping/tfrmetiqev.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/escolhas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::shipping {

using core::DM;

TFrmEtiqEv::TFrmEtiqEv(QWidget* parent) : TFrmBase(parent), Ctr(&DM->connection())
{
    setObjectName(QStringLiteral("FrmEtiqEv"));
    setWindowTitle(QStringLiteral("Congressos/Eventos"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(620, 380);
    CriaCabecalhoProcesso(this, 5, QStringLiteral("Etiquetas"), BtnProcesso, LblProcesso);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 36, 8, 8);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Congresso/Evento"), this), 0, 0);
    DBForn = new QLineEdit(this);
    DBForn->setObjectName(QStringLiteral("DBForn"));
    DBForn->setMaxLength(8);
    g->addWidget(DBForn, 0, 1);
    BtnForn = core::CriaBotao(this, "BtnForn", "&C", 0, "Selecione o Congresso/Evento");
    g->addWidget(BtnForn, 0, 2);
    LblForn = core::CriaRotulo(this, "LblForn");
    g->addWidget(LblForn, 0, 3);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 0, "Listar as notas/pedidos do Congresso/Evento");
    g->addWidget(BtnFiltrar, 0, 4);
    v->addLayout(g);
    DBGrid1 = core::CriaGradeLista(this, &Ctr,
                                   {QStringLiteral("dtped"), QStringLiteral("nome"), QStringLiteral("nped"),
                                    QStringLiteral("nf"), QStringLiteral("es"), QStringLiteral("vlped")},
                                   {QStringLiteral("DTPED"), QStringLiteral("Congresso/Evento"), QStringLiteral("NPED"),
                                    QStringLiteral("NFiscal"), QStringLiteral("ES"), QStringLiteral("VLPED")});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    v->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnImp = core::CriaBotao(this, "BtnImp", "&Imprimir", 7);
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 2, "Sair da Rotina");
    botoes->addWidget(BtnImp);
    botoes->addWidget(BtnSair);
    v->addLayout(botoes);
    Liga(BtnForn, [this] { BtnFornClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnSair, [this] { setModalResult(ui::mrCancel); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { core::Protegido([this] { BtnImpClick(); }); });
    connect(DBForn, &QLineEdit::textChanged, this, [this] { DbFornChange(); });
}

void TFrmEtiqEv::BtnFornClick()
{
    core::EscolheParte(QStringLiteral("TFrmCliforn"), DBForn, LblForn, this, QStringLiteral("BtnForn"));
}

void TFrmEtiqEv::DbFornChange()
{
    const QString codigo = DBForn->text().trimmed();
    LblForn->setText(codigo.size() > 5 ? Bib::NomeCliforn(codigo, QStringLiteral("C")).trimmed() : QString());
}

void TFrmEtiqEv::BtnFiltrarClick()
{
    Ctr.close();
    Ctr.setSql(QStringLiteral("select c.dtped, f.nome, c.nped, c.nf, c.serie, c.es, c.vlped, c.cliforn from ctr c"
                              " left join cliforn f on f.codigo = c.cliforn and f.tipo = 'C'"
                              " where c.cliforn = :cgr and c.op = 'E' and c.filial = :filial order by c.dtped, c.nped"));
    Ctr.setParam(QStringLiteral("cgr"), DBForn->text().trimmed());
    Ctr.setParam(QStringLiteral("filial"), core::principal().vFilial);
    Ctr.open();
    core::LarguraColunas(DBGrid1);
    if (Ctr.isEmpty())
        ui::showMessage(QStringLiteral("Não existem notas/pedidos para este Congresso/Evento"));
}

void TFrmEtiqEv::keyPressEvent(QKeyEvent* event)
{
    // Enter on the grid acts on the selected send.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && DBGrid1->hasFocus()) {
        core::Protegido([this] { BtnImpClick(); });
        return;
    }
    TFrmBase::keyPressEvent(event);
}

} // namespace nvx::shipping
