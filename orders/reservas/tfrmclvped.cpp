/*
 * Collects the criteria for a report of ordered products and runs it. The helpers called by the
 * constructor create several of the fields, and the change handlers translate the typed supplier
 * code and the chosen branch into names. BtnVisClick checks the criteria, copies them into one
 * structure, opens Ped with it and gives the open query to the report, for preview or print
 * depending on the sender. A supplier and a branch exclude each other, while leaving both blank is
 * allowed.
 */
#include "orders/reservas/tfrmclvped.h"
#include "catalog/escolhafornecedor.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "orders/camposrelatorio.h"
#include "orders/reservas/componentesreservas.h"
#include "orders/reservas/relatoriospedidos.h"
#include "orders/reservas/tfrmrlvped.h"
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

TFrmCLvPed::TFrmCLvPed(QWidget* parent) : TFrmModFiltro(parent), Ped(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCLvPed"));
    setWindowTitle(QStringLiteral("Produtos Pedidos"));
    LblProcesso->setText(windowTitle());
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    EdtEdit = campoNaLinha(corpo, g, "EdtEdit", "Fornecedor", 0);
    core::Maiusculas(EdtEdit);
    BtnEditora = core::CriaBotao(corpo, "BtnEditora", "&E", 5, "Selecione o fornecedor");
    g->addWidget(BtnEditora, 0, 2);
    LblEditora = core::CriaRotulo(corpo, "LblEditora", "Todas as editoras");
    g->addWidget(LblEditora, 0, 3);
    g->addWidget(core::CriaRotulo(corpo, "TitFilial", "Filial"), 1, 0);
    EdtFilial = new QComboBox(corpo);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    PreencheOutrasFiliais(EdtFilial);
    g->addWidget(EdtFilial, 1, 1);
    BtnFilial = core::CriaBotao(corpo, "BtnFilial", "&F", 5, "Selecione a filial");
    g->addWidget(BtnFilial, 1, 2);
    LblFilial = core::CriaRotulo(corpo, "LblFilial", "Todas as filiais");
    g->addWidget(LblFilial, 1, 3);
    // BtnPesq is filled in by this call, so it must come before the loop that sets the buttons up
    // and before ligaPesquisaProduto.
    EdtCod = campoCodigoProduto(corpo, g, 2, BtnPesq);
    EdtAutor = campoNaLinha(corpo, g, "EdtAutor", "Autor", 3, 3);
    EdtTit = campoNaLinha(corpo, g, "EdtTit", "Título", 4, 3);
    // The two date fields are created here through the arguments; dtFim can be given its text only
    // after this.
    campoPeriodo(corpo, g, 5, dtInicio, dtFim);
    dtFim->setText(formatShortDate(principal().fDataHoraServidor->pegaData()));
    RBBaixa = new core::GrupoRadio(corpo, "RBBaixa", "", {"Pendentes", "Baixados"}, 0);
    g->addWidget(RBBaixa, 6, 0, 1, 2);
    Ordem = new core::GrupoRadio(corpo, "Ordem", "Ordem", {"Classificar por Produto", "Classificar por Data"}, 0);
    g->addWidget(Ordem, 6, 2, 1, 2);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 10);
    g->addWidget(BtnLimpar, 7, 3, Qt::AlignRight);
    g->setColumnStretch(3, 1);
    // Qt makes push buttons in a dialog candidates for the Enter key; turning that off keeps Enter
    // in a field from opening a search or clearing the criteria.
    for (QPushButton* b : {BtnEditora, BtnFilial, BtnPesq, BtnLimpar})
        b->setAutoDefault(false);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));
    BtnSair->setToolTip(QStringLiteral("Sair da rotina"));
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnEditora, [this] {
        const QString codigo = catalog::EscolheFornecedor(this);
        // An empty code means that no supplier was picked, so the field keeps what it had.
        // Otherwise setText runs EdtEditChange, which brings the name.
        if (codigo.isEmpty())
            return;
        EdtEdit->setText(codigo);
        EdtEdit->setFocus();
    });
    Liga(BtnFilial, [this] { EscolheOutraFilial(this, EdtFilial, "BtnFilialClick"); });
    ligaPesquisaProduto(this, BtnPesq, EdtCod, EdtAutor, EdtTit);
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    connect(EdtFilial, &QComboBox::currentIndexChanged, this, [this] { EdtFilialChange(); });
    resize(560, 420);
}

TFrmCLvPed::~TFrmCLvPed() = default;

void TFrmCLvPed::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    // Only a code of exactly six characters is looked up, so the first five keystrokes cost no
    // search. A partial or unknown code leaves the label blank, not "Todas as editoras".
    LblEditora->setText(codigo.size() == 6 && Bib::AchaFornecedor(codigo) ? Bib::NomeFornecedor(codigo) : QString());
}

void TFrmCLvPed::EdtFilialChange()
{
    // The name is everything after the first separator: an entry "03 - Centro - Norte" gives
    // "Centro - Norte". An entry without " - " would give an empty label.
    LblFilial->setText(EdtFilial->currentData().toString().isEmpty()
                           ? QStringLiteral("Todas as filiais")
                           : EdtFilial->currentText().section(QStringLiteral(" - "), 1));
}

void TFrmCLvPed::BtnLimparClick()
{
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit, EdtEdit})
        e->clear();
    EdtFilial->setCurrentIndex(0);
    // The labels come last because clearing EdtEdit runs EdtEditChange, which would blank the
    // supplier label again.
    LblEditora->setText(QStringLiteral("Todas as editoras"));
    LblFilial->setText(QStringLiteral("Todas as filiais"));
}

void TFrmCLvPed::BtnVisClick(QObject* Sender)
{
    const QString fornecedor = EdtEdit->text().trimmed();
    const QString filial = EdtFilial->currentData().toString();
    // The orders are either a supplier's or a branch's, so a report for both at once is refused
    // before any query is opened.
    if (!fornecedor.isEmpty() && !filial.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione um fornecedor ou uma filial"));
        return;
    }
    QDate fim;
    if (!Bib::TentaConverteData(dtFim->text(), &fim)) {
        ui::showMessage(nvx::u8("Data inválida"));
        dtFim->setFocus();
        return;
    }
    QDate inicio;
    // A start that does not convert means no lower limit; the flag also picks the wording of the
    // title below. The end date has no such default and stops the report.
    const bool comInicio = Bib::TentaConverteData(dtInicio->text(), &inicio);
    const bool pendentes = RBBaixa->currentIndex() == 0;
    const QString nbook = EdtCod->text().trimmed();
    core::Ampulheta ampulheta;
    CriteriosProdutosPedidos c;
    // The current branch, whose orders are listed; the branch chosen on the screen goes separately
    // into outraFilial.
    c.filial = principal().vFilial;
    c.inicio = comInicio ? inicio : QDate();
    c.fim = fim;
    c.pendentes = pendentes;
    c.fornecedor = fornecedor;
    c.outraFilial = filial;
    // Of the three product fields only the code enters the criteria; EdtAutor and EdtTit are not
    // read here.
    c.nbook = nbook;
    c.porProduto = Ordem->currentIndex() == 0;
    AbreProdutosPedidos(Ped, c);
    if (Ped.isEmpty()) {
        Ped.close();
        unsetCursor();
        ui::showMessage(QStringLiteral("Não existem produtos Pedidos com estes critérios"));
        return;
    }
    // With no start the title reads "Produtos Pedidos: até" and the end date; with one, the two
    // dates are joined by " a ". A supplier 000123 then adds " - 000123" and the name shown in
    // LblEditora.
    QString tit = pendentes ? QStringLiteral("Produtos Pedidos:") : QStringLiteral("Produtos Pedidos e Baixados:");
    if (comInicio)
        tit += QLatin1Char(' ') + dtInicio->text().trimmed() + QStringLiteral(" a ") + dtFim->text().trimmed();
    else
        tit += QStringLiteral(" até ") + dtFim->text().trimmed();
    if (!fornecedor.isEmpty())
        tit += QStringLiteral(" - ") + fornecedor + QLatin1Char(' ') + LblEditora->text().trimmed();
    TFrmRLvPed r(Ped, windowTitle(), tit, this);
    if (Sender != BtnImp)
        MostraRelatorio(r);
    else
        r.Imprime();
    // The report works on the open query, so it is closed only when the preview or print call is
    // over.
    Ped.close();
}

} // namespace nvx::orders
