#include "shipping/tfrmsepped.h"
#include "shipping/produtoseparacao.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/memdataset.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::shipping {

using core::DM;

namespace {

QLineEdit* caixa(QWidget* pai, QGridLayout* g, const char* nome, const char* rotulo, int linha, int coluna,
                 const char* dica)
{
    g->addWidget(core::CriaRotulo(pai, "", rotulo), linha, coluna);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setToolTip(QString::fromUtf8(dica));
    g->addWidget(e, linha + 1, coluna);
    return e;
}

} // namespace

TFrmSepPed::TFrmSepPed(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmSepPed"));
    setWindowTitle(QStringLiteral("Expedição"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(760, 520);
    auto* v = new QVBoxLayout(this);
    auto* cab = core::CriaRotulo(this, "LblProcesso", "Separação por Pedido");
    QFont negrito = cab->font();
    negrito.setBold(true);
    cab->setFont(negrito);
    v->addWidget(cab);

    auto* g = new QGridLayout;
    Nped = caixa(this, g, "Nped", "Pedido:", 0, 0, "Digite o nr do pedido");
    Nped->setValidator(new QIntValidator(0, 99999, Nped));
    g->addWidget(core::CriaRotulo(this, "LblTipo", "Tipo:"), 0, 1);
    auto* tipo = new QGroupBox(this);
    tipo->setObjectName(QStringLiteral("Tipo"));
    tipo->setToolTip(QStringLiteral("Selecione o tipo desejado"));
    auto* th = new QHBoxLayout(tipo);
    TipoCliente = new QRadioButton(QStringLiteral("Cliente"), tipo);
    TipoCliente->setObjectName(QStringLiteral("TipoCliente"));
    TipoFilial = new QRadioButton(QStringLiteral("Filial"), tipo);
    TipoFilial->setObjectName(QStringLiteral("TipoFilial"));
    th->addWidget(TipoCliente);
    th->addWidget(TipoFilial);
    g->addWidget(tipo, 1, 1);
    LblCF = core::CriaRotulo(this, "LblCF", "Cliente:");
    g->addWidget(LblCF, 0, 2);
    EdtCF = new QLineEdit(this);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    EdtCF->setToolTip(QStringLiteral("Digite o código do cliente"));
    g->addWidget(EdtCF, 1, 2);
    BtnPedCli = core::CriaBotao(this, "BtnPedCli", "...", 5, "Pesquisa");
    g->addWidget(BtnPedCli, 1, 3);
    Cliente = core::CriaRotulo(this, "Cliente");
    g->addWidget(Cliente, 2, 0, 1, 3);
    g->addWidget(core::CriaRotulo(this, "", "Vendedor:"), 3, 0);
    Vendedor = core::CriaRotulo(this, "Vendedor");
    g->addWidget(Vendedor, 3, 1, 1, 2);
    EdtCod = caixa(this, g, "EdtCod", "#Livro", 4, 0, "DIgite o código e tecle ENTER ou utilize o scanner");
    EdtTit = caixa(this, g, "EdtTit", "Título", 4, 1, "Digite o título e tecle ENTER");
    EdtAutor = caixa(this, g, "EdtAutor", "Autor", 4, 2, "Digite o nome do autor");
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::Maiusculas(e);
    BtnPesq = core::CriaBotao(this, "BtnPesq", "...", 5, "Pesquisa");
    g->addWidget(BtnPesq, 5, 3);
    g->addWidget(core::CriaRotulo(this, "", "Qtde"), 4, 4);
    EdtQtde = new QSpinBox(this);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    EdtQtde->setToolTip(QStringLiteral("Digite a qtde separada"));
    EdtQtde->setRange(-999, 999);
    EdtQtde->setValue(1);
    g->addWidget(EdtQtde, 5, 4);
    BtnIncluir = core::CriaBotao(this, "BtnIncluir", "&Incluir", 0, "Inclusão do item separado");
    g->addWidget(BtnIncluir, 5, 5);
    v->addLayout(g);

    Grid = GradeSeparacao(this, "Ítens separados");
    v->addWidget(Grid, 1);

    const RodapeSeparacao rodape = CriaRodapeSeparacao(this, v, "Qt Atual:", "Sai da rotina");
    TQtPed = rodape.TQtPed;
    TQtVend = rodape.TQtVend;
    TQtSep = rodape.TQtSep;
    Qtde = rodape.Qtde;
    BtnOK = rodape.BtnOK;
    BtnSair = rodape.BtnSair;
    for (QPushButton* b : {BtnPedCli, BtnPesq, BtnIncluir, BtnOK, BtnSair})
        b->setAutoDefault(false);

    connect(TipoCliente, &QRadioButton::toggled, this, [this] { TipoClick(); });
    Liga(BtnPedCli, [this] { BtnPedCliClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnSair, [this] { setModalResult(ui::mrCancel); });
    core::AoEnter(Nped, [this] {
        if (!Nped->text().trimmed().isEmpty())
            BtnPedCliClick();
    });
    core::AoEnter(EdtCF, [this] { BtnPedCliClick(); });
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    connect(EdtQtde, &QSpinBox::editingFinished, this, [this] {
        if (EdtQtde->hasFocus())
            core::Protegido([this] { BtnIncluirClick(); });
    });
    TipoCliente->setChecked(true);
    TipoClick();
}

TFrmSepPed::~TFrmSepPed() = default;

void TFrmSepPed::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    TipoCliente->setChecked(true);
    TipoClick();
    DM->AuxPed.close();
    DM->AuxPed.open();
}

void TFrmSepPed::formClose()
{
    DM->AuxPed.close();
}

separacao::TipoPedido TFrmSepPed::tipo() const
{
    return TipoFilial->isChecked() ? separacao::TipoPedido::Filial : separacao::TipoPedido::Cliente;
}

void TFrmSepPed::TipoClick()
{
    const separacao::Modo m = separacao::modoDe(tipo());
    vTipo = m.vTipo;
    vOp = m.vOp;
    vArq = m.vArq;
    vEnv = m.vEnv;
    vCod = m.vCod;
    LblCF->setText(tipo() == separacao::TipoPedido::Filial ? QStringLiteral("Filial") : QStringLiteral("Cliente"));
}

void TFrmSepPed::mostra(const separacao::Abertura& a)
{
    EdtCF->setText(a.cab.parte);
    Cliente->setText(a.cab.nome);
    Vendedor->setText(a.cab.vendedor);
    qtSep_ = a.cab.qtsep;
    TQtSep->setText(QString::number(a.cab.qtsep));
    TQtPed->setText(QString::number(a.cab.qtde));
    TQtVend->setText(QString::number(a.cab.qtbaixa));
    aberto_ = true;
    EdtCod->setFocus();
}

void TFrmSepPed::BtnPedCliClick()
{
    db::Connection& c = DM->connection();
    const QString numero = Nped->text().trimmed();
    if (!numero.isEmpty()) {
        bool ok = false;
        const int nped = numero.toInt(&ok);
        const separacao::Abertura a = separacao::AbrePedido(c, tipo(), ok ? nped : -1, Bib::FlagEmpresa("FATCONF"));
        if (!a.erro.isEmpty()) {
            ui::error(a.erro);
            return;
        }
        alvo_ = {tipo(), nped, {}};
        mostra(a);
        return;
    }
    const QString parte = EdtCF->text().trimmed();
    if (parte.isEmpty())
        return;
    const separacao::Abertura a = separacao::AbreParte(c, tipo(), parte);
    if (!a.erro.isEmpty()) {
        ui::error(a.erro);
        return;
    }
    alvo_ = {tipo(), 0, parte};
    Nped->clear();
    mostra(a);
}

void TFrmSepPed::BtnPesqClick()
{
    if (!PesquisaProdutoSeparacao(this, EdtCod, EdtAutor, EdtTit, produto_))
        return;
    EdtQtde->setFocus();
    EdtQtde->selectAll();
}

void TFrmSepPed::recusa(const QString& texto)
{
    ui::error(texto);
    LimpaIt();
}

void TFrmSepPed::BtnIncluirClick()
{
    if (!aberto_) {
        ui::error(QStringLiteral("Selecione o pedido/cliente antes de incluir produto"));
        Nped->setFocus();
        return;
    }
    const QString nbook = EdtCod->text().trimmed();
    if (nbook.isEmpty() || EdtTit->text().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Selecione o produto"));
        EdtCod->setFocus();
        return;
    }
    EdtQtde->interpretText();
    const int q = EdtQtde->value();
    const separacao::Resultado r = separacao::Separa(DM->connection(), alvo_, nbook, q, core::principal().vFilial,
                                                     Bib::FlagEmpresa("FATCONF"));
    if (!r.ok) {
        recusa(r.erro);
        return;
    }
    if (q != 0) {
        qtSep_ += q;
        qtAtual_ += q;
        TQtSep->setText(QString::number(qtSep_));
        Qtde->setText(QString::number(qtAtual_));
        SomaLinhaSeparacao(produto_, nbook, EdtTit->text().trimmed(), q);
    }
    LimpaIt();
}

void TFrmSepPed::LimpaIt()
{
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    produto_ = {};
    EdtQtde->setValue(1);
    EdtCod->setFocus();
}

void TFrmSepPed::BtnOKClick()
{
    Nped->clear();
    EdtCF->clear();
    Cliente->clear();
    Vendedor->clear();
    for (QLabel* l : {TQtPed, TQtVend, TQtSep, Qtde})
        l->setText(QStringLiteral("0"));
    qtSep_ = qtAtual_ = 0;
    aberto_ = false;
    alvo_ = {};
    DM->AuxPed.close();
    DM->AuxPed.open();
    Nped->setFocus();
}

} // namespace nvx::shipping
