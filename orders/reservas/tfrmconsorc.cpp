/*
 * Filters quoted products by customer, product, period and outcome and shows them as a report. The
 * constructor proposes a period ending on the server's date, and the Status choice drives both the
 * query and the report title. BtnVisClick refuses criteria that are too wide, converts the dates
 * straight into the criteria structure, opens Itens and closes it after the preview or print.
 */
#include "orders/reservas/tfrmconsorc.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "orders/camposrelatorio.h"
#include "orders/reservas/componentesreservas.h"
#include "orders/reservas/produtosorcados.h"
#include "orders/reservas/tfrmrlvorc.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;
using core::principal;

namespace {

// Indexed by the position chosen in Status, so the entries must keep the order of its options: 0
// is all, 3 is "Não Atendidos". A fifth option without a title here would read past the end of the
// array.
const char* const kTitulosOrcados[] = {"Livros Orçados", "Produtos Orçados - Reservados", "Produtos Orçados - Vendidos",
                                       "Produtos Orçados - Não Atendidos"};

} // namespace

TFrmConsOrc::TFrmConsOrc(QWidget* parent) : TFrmModFiltro(parent), Itens(&DM->connection())
{
    setObjectName(QStringLiteral("FrmConsOrc"));
    setWindowTitle(nvx::u8("Produtos Orçados"));
    LblProcesso->setText(windowTitle());
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    EdtCF = campoNaLinha(corpo, g, "EdtCF", "Cliente", 0);
    EdtCF->setMaxLength(6);
    core::Maiusculas(EdtCF);
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&C", 5, "Selecione o cliente");
    g->addWidget(BtnCF, 0, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF", "Todos os clientes");
    g->addWidget(LblCF, 0, 3);
    // This call also creates BtnPesq, which the loop and ligaPesquisaProduto below use.
    EdtCod = campoCodigoProduto(corpo, g, 1, BtnPesq);
    EdtTit = campoNaLinha(corpo, g, "EdtTit", "Título", 2, 3);
    EdtAutor = campoNaLinha(corpo, g, "EdtAutor", "Autor", 3, 3);
    campoPeriodo(corpo, g, 4, dtInicio, dtFim);
    Status = new core::GrupoRadio(corpo, "Status", "Mostrar", {"Todos", "Reservados", "Vendidos", "Não Atendidos"}, 0);
    g->addWidget(Status, 5, 0, 1, 4);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 10);
    g->addWidget(BtnLimpar, 6, 3, Qt::AlignRight);
    g->setColumnStretch(3, 1);
    for (QPushButton* b : {BtnCF, BtnPesq, BtnLimpar})
        b->setAutoDefault(false);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    static_cast<QVBoxLayout*>(layout())->setContentsMargins(6, 36, 6, 0);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));
    const QDate hoje = principal().fDataHoraServidor->pegaData();
    dtFim->setText(formatShortDate(hoje));
    // Both ends come from one reading of the server's date, so they stay thirty days apart even if
    // midnight passes in between.
    dtInicio->setText(formatShortDate(hoje.addDays(-30)));

    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnCF, [this] { escolheCliente(this, EdtCF, "BtnCFClick"); });
    ligaPesquisaProduto(this, BtnPesq, EdtCod, EdtAutor, EdtTit);
    connect(EdtCF, &QLineEdit::textChanged, this, [this] { EdtCFChange(); });
    resize(560, 420);
}

TFrmConsOrc::~TFrmConsOrc() = default;

void TFrmConsOrc::EdtCFChange()
{
    mostraNomeCliente(EdtCF, LblCF);
}

void TFrmConsOrc::BtnLimparClick()
{
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit, EdtCF})
        e->clear();
    // Written after the fields are cleared, as clearing EdtCF runs EdtCFChange, which works on
    // this label. The period stays as it was typed.
    LblCF->setText(QStringLiteral("Todos os clientes"));
    Status->setCurrentIndex(0);
}

void TFrmConsOrc::BtnVisClick(QObject* Sender)
{
    CriteriosOrcados c;
    c.cliente = EdtCF->text().trimmed();
    c.nbook = EdtCod->text().trimmed();
    c.status = Status->currentIndex();
    // The period alone is not enough to run the report. Status 2 with nothing else passes, while
    // status 0 needs a customer or a product code; a title or author typed alone does not count.
    if (c.status == 0 && c.cliente.isEmpty() && c.nbook.isEmpty()) {
        ui::showMessage(nvx::u8("É necessário preencher um campo para gerar relatório"));
        return;
    }
    // Each date is written through its pointer into the criteria. The start is tried first, and
    // the focus goes to the first field that fails; here both dates are required.
    for (auto [campo, data] : {std::pair{dtInicio, &c.inicio}, std::pair{dtFim, &c.fim}})
        if (!Bib::TentaConverteData(campo->text(), data)) {
            ui::showMessage(nvx::u8("Data inválida"));
            campo->setFocus();
            return;
        }
    c.filial = principal().vFilial;
    // Sorting by title depends on the company record holding "T". The active() test comes first so
    // that no field is read from a closed query, which then means no title order.
    c.porTitulo = DM->Empr.active() && DM->Empr[QStringLiteral("ORDEMPED")].asString().trimmed() == QLatin1String("T");
    core::Ampulheta ampulheta;
    AbreProdutosOrcados(Itens, c);
    if (Itens.isEmpty()) {
        Itens.close();
        unsetCursor();
        ui::showMessage(nvx::u8("Não existem produtos com estes critérios"));
        return;
    }
    // The title uses the status already stored in the criteria, so it names the same choice the
    // query was run with.
    TFrmRlvOrc r(Itens, windowTitle(), nvx::u8(kTitulosOrcados[c.status]), this);
    if (Sender != BtnImp)
        MostraRelatorio(r);
    else
        r.Imprime();
    Itens.close();
}

} // namespace nvx::orders
