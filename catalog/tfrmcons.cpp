#include "catalog/tfrmcons.h"
#include "catalog/listaprodutos.h"
#include "catalog/tfrmpesq.h"
#include "catalog/tfrmposest.h"
#include "core/principal.h"
#include "core/tdm.h"
#include "core/telapendente.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::catalog {

using nvx::core::DM;
using nvx::core::principal;

namespace {

QPushButton* botao(QWidget* pai, const char* nome, const char* texto, const char* dica, int tag)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    if (dica)
        b->setToolTip(QString::fromUtf8(dica));
    b->setProperty("Tag", tag);
    return b;
}

} // namespace

TFrmCons::TFrmCons(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmCons"));
    setWindowTitle(QStringLiteral("Livros Encontrados"));
    auto* lay = new QVBoxLayout(this);
    Grd = new QTableView(this);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd->setToolTip(QStringLiteral("Duplo clique ou tecle <ENTER> para Marcar/Desmarcar o item"));
    Grd->installEventFilter(this);
    lay->addWidget(Grd, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Encontrados:"), this));
    LblQtde = new QLabel(this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    rodape->addWidget(LblQtde);
    rodape->addWidget(new QLabel(QStringLiteral("Marcados:"), this));
    LblQtMarcados = new QLabel(QStringLiteral("0"), this);
    LblQtMarcados->setObjectName(QStringLiteral("LblQtMarcados"));
    rodape->addWidget(LblQtMarcados);
    lay->addLayout(rodape);

    auto* botoes = new QHBoxLayout;
    BtnPesq = botao(this, "BtnPesq", "&Pesquisar", "Volta para a tela de Pesquisa de Livros", 0);
    BtnSair = botao(this, "BtnSair", "&Sair", nullptr, 2);
    BtnIncluir = botao(this, "BtnIncluir", "&Incluir", "Incluir os itens marcados num pedido/orçamento", 3);
    BtnImprimir = botao(this, "BtnImprimir", "Imprimi&r", "Imprime livros marcados", 7);
    BtnMTodos = botao(this, "BtnMTodos", "&Marca todos", "Marca/Desmarca todos os livros", 6);
    BtnEstoque = botao(this, "BtnEstoque", "&Est Filiais", nullptr, 4);
    BtnFicha = botao(this, "BtnFicha", "&Ficha", "Mostra Ficha do Produto com Capa e sinopse", 0);
    BtnEstFFExt = botao(this, "BtnEstFFExt", "E&st Fornec", "Estoque de Fornecedores On Line", 0);
    for (QPushButton* b : {BtnPesq, BtnIncluir, BtnMTodos, BtnImprimir, BtnEstoque, BtnFicha, BtnEstFFExt, BtnSair})
        botoes->addWidget(b);
    lay->addLayout(botoes);

    auto direito = [](const char* campo) {
        if (!DM || !DM->US.active())
            return false;
        if (!principal().vUsuario.isEmpty())
            DM->US.locate(QStringLiteral("NOME"), principal().vUsuario);
        const nvx::db::Field* f = DM->US.isEmpty() ? nullptr : DM->US.findField(QString::fromLatin1(campo));
        return f && f->asBoolean();
    };
    BtnIncluir->setEnabled(direito("VCLI") || direito("RESERVA") || direito("ORC"));
    BtnEstFFExt->setVisible(principal().UsaEstFornecedor);

    connect(Grd, &QTableView::doubleClicked, this, [this] { GrdDblClick(); });
    connect(BtnMTodos, &QPushButton::clicked, this, [this] { BtnMTodosClick(); });
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnEstoque, &QPushButton::clicked, this, [this] { BtnEstoqueClick(); });
    connect(BtnEstFFExt, &QPushButton::clicked, this, [this] { BtnEstFFExtClick(); });
    connect(BtnFicha, &QPushButton::clicked, this, [this] { BtnFichaClick(); });
    connect(BtnSair, &QPushButton::clicked, this, [this] { setModalResult(nvx::ui::mrCancel); });
    resize(900, 520);
}

TFrmCons::~TFrmCons() = default;

void TFrmCons::formShow()
{
    if (!modelo_) {
        modelo_ = new ListaProdutos(DM->LvEst, MostraLista ? QStringLiteral("LIST") : QStringLiteral("SELLPR"), this);
        Grd->setModel(modelo_);
        Grd->setColumnWidth(0, 90);
        Grd->setColumnWidth(1, 601);
        Grd->setColumnWidth(2, 80);
        Grd->setColumnWidth(3, 35);
        if (modelo_->rowCount() > 0)
            Grd->selectRow(0);
    }
    mostraQtde();
}

void TFrmCons::mostraQtde()
{
    const int qtde = DM->qtlv.active() && !DM->qtlv.isEmpty() ? DM->qtlv[QStringLiteral("qtde")].asInteger() : 0;
    LblQtde->setText(qtde == 0 ? QString() : nvx::formatMoney(qtde, 0));
    Qtmarcados = 0;
    LblQtMarcados->setText(QStringLiteral("0"));
}

int TFrmCons::linhaAtual() const
{
    const QModelIndex i = Grd->currentIndex();
    return i.isValid() ? i.row() : (modelo_ && modelo_->rowCount() > 0 ? 0 : -1);
}

bool TFrmCons::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Grd && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            GrdDblClick();
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmCons::GrdDblClick()
{
    const int l = linhaAtual();
    if (!modelo_ || l < 0)
        return;
    Qtmarcados += modelo_->alterna(l) ? 1 : -1;
    LblQtMarcados->setText(QString::number(Qtmarcados));
}

void TFrmCons::BtnMTodosClick()
{
    const bool marca = BtnMTodos->text() == QLatin1String("&Marca todos");
    modelo_->marcaTodos(marca);
    Qtmarcados = marca ? modelo_->linhas() : 0;
    BtnMTodos->setText(marca ? QStringLiteral("Des&marca") : QStringLiteral("&Marca todos"));
    LblQtMarcados->setText(QString::number(Qtmarcados));
    if (modelo_->rowCount() > 0)
        Grd->selectRow(0);
}

void TFrmCons::BtnIncluirClick()
{
    if (Qtmarcados == 0) {
        nvx::ui::warning(QStringLiteral("Não existem produtos marcados para inclusão\rDê um clique duplo ou ENTER "
                                        "sobre os produtos desejados"));
        return;
    }
    nvx::core::Principal& p = principal();
    if (p.Op == QLatin1String("Pesq")) {
        if (TFrmPesq::escolheOperacao())
            TFrmPesq::escolheOperacao()();
        else
            nvx::core::AbreTelaPendente(QStringLiteral("TFrmPedOrc"), QStringLiteral("BtnIncluirClick"));
        if (p.Op == QLatin1String("Pesq"))
            return;
    }
    nvx::db::DataSet& lv = DM->LvEst;
    const int n = modelo_->linhas();
    for (int l = 0; l < n; ++l) {
        if (!modelo_->marcado(l))
            continue;
        lv.setRecNo(l + 1);
        const TFrmPesq::Inclusao r = TFrmPesq::IncluiProduto(lv, PesqDir ? QString() : vCF, true, PesqDir);
        if (r == TFrmPesq::Inclusao::SemPreco) {
            Grd->viewport()->update();
            return;
        }
        if (r == TFrmPesq::Inclusao::Incluido && !PesqDir && aposIncluir)
            aposIncluir();
    }
    DM->AuxPed.first();
    setModalResult(nvx::ui::mrOk);
}

void TFrmCons::BtnImprimirClick()
{
    if (Qtmarcados == 0) {
        nvx::ui::warning(QStringLiteral("Não existem produtos marcados para impressão\rDê um clique duplo ou ENTER "
                                        "sobre os produtos desejados"));
        return;
    }
    nvx::core::AbreTelaPendente(QStringLiteral("TFrmRCons"), QStringLiteral("BtnImprimirClick"));
}

void TFrmCons::BtnPesqClick()
{
    {
        TFrmPesq f(this);
        f.PesqDir = PesqDir;
        f.vCF = vCF;
        f.aposIncluir = aposIncluir;
        nvx::ui::ui().runModal(f);
    }
    if (!DM->LvEst.active()) {
        setModalResult(nvx::ui::mrCancel);
        return;
    }
    modelo_->recomeca();
    BtnMTodos->setText(QStringLiteral("&Marca todos"));
    mostraQtde();
}

void TFrmCons::BtnEstoqueClick()
{
    const int l = linhaAtual();
    if (l < 0)
        return;
    DM->LvEst.setRecNo(l + 1);
    TFrmPosEst f(this);
    f.Mostra(DM->LvEst);
    nvx::ui::ui().runModal(f);
}

void TFrmCons::BtnEstFFExtClick()
{
    nvx::core::AbreTelaPendente(QStringLiteral("TFrmSincAPI"), QStringLiteral("BtnEstFFExtClick"));
}

void TFrmCons::BtnFichaClick()
{
    nvx::core::AbreTelaPendente(QStringLiteral("TFrmVisProduto"), QStringLiteral("BtnFichaClick"));
}

} // namespace nvx::catalog
