/*
 * Gathers a period, a customer and a salesperson and turns them into a report of the items owed by
 * future-delivery sales. The constructor puts the fields above the base form's own contents, fills
 * the salesperson list and wires the signals, while the change handlers keep the name labels in
 * step with the codes. Preview and print share BtnVisClick, which tells them apart by its sender.
 * It opens the Lista query with the criteria, builds the report on it and closes it before
 * returning, so each run reads the data afresh.
 */
#include "orders/reservas/tfrmclistaef.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "orders/camposrelatorio.h"
#include "orders/reservas/componentesreservas.h"
#include "orders/reservas/relatoriospedidos.h"
#include "orders/reservas/tfrmrlistaef.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;
using core::principal;

TFrmCListaEF::TFrmCListaEF(QWidget* parent) : TFrmModFiltro(parent), Lista(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCListaEF"));
    setWindowTitle(QStringLiteral("Produtos Vendidos para Entrega Futura"));
    LblProcesso->setText(windowTitle());
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->addWidget(core::CriaRotulo(corpo, "TitPeriodo", "Período"), 0, 0);
    dtInicio = new QLineEdit(corpo);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    g->addWidget(dtInicio, 0, 1);
    g->addWidget(core::CriaRotulo(corpo, "TitA", "a"), 0, 2);
    dtFim = new QLineEdit(corpo);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    g->addWidget(dtFim, 0, 3);
    g->addWidget(core::CriaRotulo(corpo, "TitCF", "Cliente"), 1, 0);
    EdtCF = new QLineEdit(corpo);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    EdtCF->setMaxLength(6);
    core::Maiusculas(EdtCF);
    g->addWidget(EdtCF, 1, 1);
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&C", 5, "Selecione o cliente");
    g->addWidget(BtnCF, 1, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF", "Todos os clientes");
    g->addWidget(LblCF, 1, 3, 1, 2);
    g->addWidget(core::CriaRotulo(corpo, "TitVend", "Vendedor"), 2, 0);
    DBVend = new QComboBox(corpo);
    DBVend->setObjectName(QStringLiteral("DBVend"));
    g->addWidget(DBVend, 2, 1);
    LblVend = core::CriaRotulo(corpo, "LblVend", "Todos os vendedores");
    g->addWidget(LblVend, 2, 3, 1, 2);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 10);
    g->addWidget(BtnLimpar, 3, 4, Qt::AlignRight);
    g->setColumnStretch(4, 1);
    for (QPushButton* b : {BtnCF, BtnLimpar})
        b->setAutoDefault(false);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));

    db::Query& vend = DM->Vendedor;
    if (!vend.active())
        vend.open();
    // The blank entry carries no item data, so currentData() gives an empty code, which the report
    // takes as no chosen salesperson. BtnLimparClick returns to it by index 0, so it must stay
    // first.
    DBVend->addItem(QString());
    for (vend.first(); !vend.eof(); vend.next())
        DBVend->addItem(vend[QStringLiteral("CODIGO")].asString().trimmed(), vend[QStringLiteral("CODIGO")].asString().trimmed());
    dtFim->setText(formatShortDate(principal().fDataHoraServidor->pegaData()));

    // The button passes itself as Sender, the value BtnVisClick compares to print instead of
    // preview.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnCF, [this] { escolheCliente(this, EdtCF, "BtnCFClick"); });
    connect(EdtCF, &QLineEdit::textChanged, this, [this] { EdtCFChange(); });
    connect(DBVend, &QComboBox::currentIndexChanged, this, [this] { DBVendChange(); });
    resize(520, 300);
}

TFrmCListaEF::~TFrmCListaEF() = default;

void TFrmCListaEF::EdtCFChange()
{
    mostraNomeCliente(EdtCF, LblCF);
}

void TFrmCListaEF::DBVendChange()
{
    const QString codigo = DBVend->currentData().toString();
    QString nome;
    db::Query& vend = DM->Vendedor;
    // The lookup moves the cursor of the data module's shared salesperson query. An empty code, a
    // closed query or a code not found leaves the name empty, and so the label.
    if (!codigo.isEmpty() && vend.active() && vend.locate(QStringLiteral("CODIGO"), codigo))
        nome = vend[QStringLiteral("NOME")].asString().trimmed();
    LblVend->setText(nome);
}

void TFrmCListaEF::BtnLimparClick()
{
    EdtCF->clear();
    DBVend->setCurrentIndex(0);
    // Set after the fields are reset, because clearing them can run EdtCFChange and DBVendChange,
    // and the latter leaves its label blank for an empty code.
    LblCF->setText(QStringLiteral("Todos os clientes"));
    LblVend->setText(QStringLiteral("Todos os vendedores"));
    dtFim->setText(formatShortDate(principal().fDataHoraServidor->pegaData()));
}

void TFrmCListaEF::BtnVisClick(QObject* Sender)
{
    QDate fim;
    if (!Bib::TentaConverteData(dtFim->text(), &fim)) {
        ui::showMessage(nvx::u8("Data inválida"));
        dtFim->setFocus();
        return;
    }
    QDate inicio;
    // The start is optional, unlike the end: when it does not convert, a null QDate goes into the
    // criteria and the title shows the end date alone.
    const bool comInicio = Bib::TentaConverteData(dtInicio->text(), &inicio);
    const QString cliente = EdtCF->text().trimmed();
    const QString vendedor = DBVend->currentData().toString();
    core::Ampulheta ampulheta;
    AbreEntregaFutura(Lista, {comInicio ? inicio : QDate(), fim, cliente, vendedor});
    if (Lista.isEmpty()) {
        Lista.close();
        // The hourglass object lives until the method returns, so the form's cursor is reset here,
        // before the message waits for the user.
        unsetCursor();
        ui::showMessage(nvx::u8("Não existem Vendas para Entrega Futura com estes critérios"));
        return;
    }
    QString tit = QStringLiteral("Produtos com Entrega Futura: ");
    if (comInicio)
        tit += dtInicio->text().trimmed() + QStringLiteral(" a ");
    tit += dtFim->text().trimmed();
    // Salesperson 12 adds " - Vendedor: 12" after the period; the title carries the code, not the
    // name.
    if (!vendedor.isEmpty())
        tit += QStringLiteral(" - Vendedor: ") + vendedor;
    TFrmRListaEF r(Lista, windowTitle(), tit, this);
    if (Sender != BtnImp)
        MostraRelatorio(r);
    else
        r.Imprime();
    // Closed only after the preview or print call has returned, since the report is built on this
    // open query.
    Lista.close();
}

} // namespace nvx::orders
