/*
 * Moves a posted order to another salesperson. The user finds an order, which is kept in pedido_
 * and shown in the upper group, then picks the salesperson, the rate and, for operation "N", the
 * school in the lower one. BtnOKClick validates the fields, runs the exam check for "N" orders,
 * calls TrocaVendedor and clears the form for the next order. The handlers share the DM data sets,
 * above all the cursor of DM->Vendedor and the edit buffer AxLkp.
 */
#include "cash/comissoes/tfrmtrocavend.h"
#include "cash/comissoes/telacomissao.h"
#include "cash/fechamentocaixa.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_sql.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/escolasvendedor.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/examevendedor.h"
#include "sales/pedido/utilpedidos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace nvx::cash::comissoes {

using core::DM;

namespace {

// "12" and "Norte" give "12 - Norte"; an empty code gives an empty string, so no stray dash shows
// for an order without that party.
QString codigoNome(const QString& codigo, const QString& nome)
{
    return codigo.isEmpty() ? QString() : codigo + QStringLiteral(" - ") + nome;
}

QComboBox* caixaLista(QWidget* pai, const char* nome, const char* dica)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setEditable(true);
    // Typed text is never added to the list; whether it names a real record is decided by the
    // change handlers.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setToolTip(QString::fromUtf8(dica));
    c->setMinimumWidth(120);
    return c;
}

} // namespace

TFrmTrocaVend::TFrmTrocaVend(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmTrocaVend"));
    setWindowTitle(QStringLiteral("Troca de Vendedor"));
    setToolTip(QStringLiteral("Troca de Vendedor"));
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);

    auto* atual = new QGroupBox(QStringLiteral("Pedido Atual"), corpo);
    atual->setObjectName(QStringLiteral("GrpAtual"));
    auto* ga = new QGridLayout(atual);
    ga->addWidget(new QLabel(QStringLiteral("Pedido:"), atual), 0, 0);
    Pedido = new QLineEdit(atual);
    Pedido->setObjectName(QStringLiteral("Pedido"));
    Pedido->setToolTip(QStringLiteral("Digite o número do pedido"));
    ga->addWidget(Pedido, 0, 1);
    BtnPesq = core::CriaBotao(atual, "BtnPesq", "...", 0, "Pesquisa Pedido");
    ga->addWidget(BtnPesq, 0, 2);
    const auto linha = [&](int l, const char* texto, const char* nome) {
        ga->addWidget(new QLabel(QString::fromUtf8(texto), atual), l, 0);
        QLabel* r = core::CriaRotulo(atual, nome);
        ga->addWidget(r, l, 1, 1, 2);
        return r;
    };
    LblVendedor = linha(1, "Vendedor:", "LblVendedor");
    LblCliente = linha(2, "Cliente:", "LblCliente");
    LblValor = linha(3, "Valor:", "LblValor");
    LblInst = core::CriaRotulo(atual, "LblInst", "Instituição:");
    ga->addWidget(LblInst, 4, 0, 1, 3);
    LblComissao = core::CriaRotulo(atual, "LblComissao", "Comissão:");
    ga->addWidget(LblComissao, 5, 0, 1, 3);
    v->addWidget(atual);

    auto* novo = new QGroupBox(QStringLiteral("Alterar para:"), corpo);
    novo->setObjectName(QStringLiteral("GrpNovo"));
    auto* gn = new QGridLayout(novo);
    gn->addWidget(new QLabel(QStringLiteral("Vendedor:"), novo), 0, 0);
    DBVendedor = caixaLista(novo, "DBVendedor", "Digite/Selecione o vendedor");
    gn->addWidget(DBVendedor, 0, 1);
    BtnVendedor = core::CriaBotao(novo, "BtnVendedor", "&V", 0, "Seleciona o vendedor");
    gn->addWidget(BtnVendedor, 0, 2);
    LBVendedor = core::CriaRotulo(novo, "LBVendedor");
    gn->addWidget(LBVendedor, 0, 3);
    rotInstNova_ = new QLabel(QStringLiteral("Instituição:"), novo);
    gn->addWidget(rotInstNova_, 1, 0);
    DBInstituicao = caixaLista(novo, "DBInstituicao", "Digite/Selecione a instituição/escola");
    gn->addWidget(DBInstituicao, 1, 1);
    BtnInstituicao = core::CriaBotao(novo, "BtnInstituicao", "&I", 0, "Cadastro de Escolas");
    gn->addWidget(BtnInstituicao, 1, 2);
    LbInstituicao = core::CriaRotulo(novo, "LbInstituicao");
    gn->addWidget(LbInstituicao, 1, 3);
    gn->addWidget(new QLabel(QStringLiteral("Comissão:"), novo), 2, 0);
    DBComissao = new QLineEdit(novo);
    DBComissao->setObjectName(QStringLiteral("DBComissao"));
    DBComissao->setToolTip(QStringLiteral("Digite o valor da comissão"));
    gn->addWidget(DBComissao, 2, 1);
    gn->setColumnStretch(3, 1);
    v->addWidget(novo);
    // Relies on the base form having a QVBoxLayout. Index 0 puts both groups above what the base
    // already laid out.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // The prompt base is sized for one field: this one holds two groups.
    setFixedSize(layout()->sizeHint().expandedTo(QSize(520, 300)));

    // Has to exist before the signals are connected and limpa runs, because the change handlers of
    // both boxes dereference it.
    escolas_ = std::make_unique<sales::EscolasVendedor>();

    connect(BtnPesq, &QPushButton::clicked, this, [this] { core::Protegido([this] { BtnPesqClick(); }); });
    // editingFinished fires on Enter and also when the field loses focus, so leaving the field
    // searches without a click on the button.
    connect(Pedido, &QLineEdit::editingFinished, this, [this] { core::Protegido([this] { BtnPesqClick(); }); });
    connect(DBVendedor, &QComboBox::currentTextChanged, this, [this] { core::Protegido([this] { DBVendedorChange(); }); });
    connect(BtnVendedor, &QPushButton::clicked, this, [this] { core::Protegido([this] { BtnVendedorClick(); }); });
    connect(DBInstituicao, &QComboBox::currentTextChanged, this,
            [this] { core::Protegido([this] { DBInstituicaoChange(); }); });
    connect(BtnInstituicao, &QPushButton::clicked, this, [this] { core::Protegido([this] { BtnInstituicaoClick(); }); });
    limpa();
}

// Defined here, where EscolasVendedor is complete; the header only forward declares it, and the
// unique_ptr could not be destroyed there.
TFrmTrocaVend::~TFrmTrocaVend() = default;

void TFrmTrocaVend::FormShow()
{
    Bib::EditaAxLkp();
    if (!DM->Tipo_Produto.active())
        DM->Tipo_Produto.open();
    carregaVendedores();
    Pedido->setFocus();
}

// Reloads the list without losing the code in the box. The text is put back with signals blocked,
// so restoring it does not run DBVendedorChange and overwrite a rate the user typed.
void TFrmTrocaVend::carregaVendedores()
{
    const QString atual = vendedor();
    CarregaVendedores(DBVendedor);
    const QSignalBlocker programa(DBVendedor);
    DBVendedor->setCurrentText(atual);
}

QString TFrmTrocaVend::vendedor() const
{
    // The box text itself is the code: DBVendedorChange looks it up in CODIGO as it stands, apart
    // from outer spaces.
    return DBVendedor->currentText().trimmed();
}

QString TFrmTrocaVend::instituicao() const
{
    return DBInstituicao->currentText().trimmed();
}

// Checks the number in stages: it must be an integer, belong to an existing order and have an
// operation that PodeTrocarVendedor accepts. A failed stage shows its message and returns the
// focus to the field.
void TFrmTrocaVend::BtnPesqClick()
{
    const QString texto = Pedido->text().trimmed();
    // Silent on purpose of use: the field also loses focus while empty, for instance after limpa,
    // and that must not raise a message.
    if (texto.isEmpty())
        return;
    int nped = 0;
    if (!Bib::TentaConverteInteiro(texto, &nped)) {
        ui::showMessage(QStringLiteral("Número de Pedido inválido"));
        Pedido->setFocus();
        return;
    }
    std::optional<PedidoTroca> p = AchaPedidoTroca(DM->connection(), nped);
    if (!p) {
        ui::showMessage(QStringLiteral("Pedido não encontrado"));
        Pedido->setFocus();
        return;
    }
    if (!PodeTrocarVendedor(p->op)) {
        ui::showMessage(QStringLiteral("Este pedido não é uma Venda ou Devolução"));
        Pedido->setFocus();
        return;
    }
    // From here the order is read through pedido_; p has been moved from.
    pedido_ = std::move(p);
    LblVendedor->setText(codigoNome(pedido_->vendedor, pedido_->nomeVend));
    LblCliente->setText(codigoNome(pedido_->cliforn, pedido_->nomeCli));
    LblValor->setText(Bib::FormataNumero("###,##0.00", pedido_->vlped));
    LblInst->setText(QStringLiteral("Instituição: ") + codigoNome(pedido_->instituicao, pedido_->nomeInst));
    LblComissao->setText(QStringLiteral("Comissão: ") + Bib::FormataNumero("##0.00", pedido_->comissao)
                         + QLatin1Char('%'));
    // Only operation "N" uses a school, so the old and new school fields are shown for it alone.
    // BtnOKClick applies the same test when it requires and passes the school.
    mostraOpcionais(pedido_->op == QLatin1String("N"));
    DBVendedor->setFocus();
}

void TFrmTrocaVend::mostraOpcionais(bool crediario)
{
    for (QWidget* w : std::initializer_list<QWidget*>{LblInst, rotInstNova_, DBInstituicao, BtnInstituicao, LbInstituicao})
        w->setVisible(crediario);
}

// The rate of whichever salesperson is chosen goes to DBComissao, so the rate written
// is always one the user saw.
void TFrmTrocaVend::DBVendedorChange()
{
    const QString codigo = vendedor();
    db::Query& v = DM->Vendedor;
    // Runs on each edit of the text, so a half-typed code such as "1" on the way to "12" clears
    // the name and rate unless "1" exists too. The empty name is what BtnOKClick later takes as
    // "no such salesperson". A successful locate also leaves the cursor on the row read below.
    if (codigo.isEmpty() || !v.active() || !v.locate(QStringLiteral("CODIGO"), codigo)) {
        LBVendedor->clear();
        DBComissao->clear();
        return;
    }
    core::Ampulheta ampulheta;
    LBVendedor->setText(v[QStringLiteral("NOME")].asString().trimmed());
    DBComissao->setText(Bib::FormataNumero(",0.00", v[QStringLiteral("COMISSAO")].asFloat()));
    // AxLkp accepts a value only while it is open and in edit state, and this handler can run
    // outside that state.
    if (DM->AxLkp.active() && DM->AxLkp.editing())
        DM->AxLkp[QStringLiteral("VENDEDOR")] = codigo;
    escolas_->abre(codigo, DBInstituicao, LbInstituicao);
}

// Calls the change handler directly, because Qt emits no change when the chosen code equals the
// text already in the box, and the name, rate and schools must be refreshed then as well.
void TFrmTrocaVend::BtnVendedorClick()
{
    // The box's change fills the name, the rate and the schools.
    if (sales::EscolheVendedor(this, DBVendedor, [this] { carregaVendedores(); }))
        DBVendedorChange();
}

void TFrmTrocaVend::DBInstituicaoChange()
{
    escolas_->mostra(DBInstituicao, LbInstituicao);
}

// The school picked is the school written: the box takes its code.
void TFrmTrocaVend::BtnInstituicaoClick()
{
    sales::EscolasVendedor::escolhe(this, DBInstituicao, LbInstituicao);
}

// Loads the order's items from movcli into DM->AuxPed and lets the exam check judge that buffer.
// The caller must have an order in pedido_, which is dereferenced without a test; BtnOKClick
// establishes that first.
bool TFrmTrocaVend::ChecaExameVendedor()
{
    // Puts the shared cursor back on the chosen salesperson, since other code may have moved it
    // after the name was shown.
    if (!DM->Vendedor.locate(QStringLiteral("CODIGO"), vendedor()))
        return false;
    sales::IniciaAuxCtr();
    // Recreated for each check, so items of an order checked earlier cannot mix with this one's.
    DM->AuxPed.close();
    DM->AuxPed.createDataSet();
    db::Query itens(&DM->connection());
    itens.setSql(QStringLiteral("select * from movcli where nped=:nped order by nreg"));
    itens.setParam(QStringLiteral("nped"), pedido_->nped);
    sales::CarregaAuxPed(pedido_->op, QStringLiteral("I"), sales::OrigemItens::Consulta(itens),
                         sales::FinalidadeItens::TrocaVend, QStringLiteral("movcli"));
    // The answer is kept in a local because the buffer is closed before returning.
    const bool tem = sales::ChecaItensExameVendedor(windowTitle());
    DM->AuxPed.close();
    return tem;
}

// Validates, checks the exam stock where needed, writes the change and only then clears the form.
// Each refusal returns early with the fields intact, so the user can correct them and press OK
// again.
void TFrmTrocaVend::BtnOKClick()
{
    // Testing pedido_ first lets this line run before an order is found; crediario is then false
    // and the check below refuses.
    const bool crediario = pedido_ && pedido_->op == QLatin1String("N");
    double comissao = 0;
    // LBVendedor is empty when the typed code matched nobody, so a code such as 999 with no record
    // is refused although the box has text.
    if (!pedido_ || Pedido->text().trimmed().isEmpty() || vendedor().isEmpty() || LBVendedor->text().isEmpty()
        || (crediario && instituicao().isEmpty())) {
        ui::showMessage(QStringLiteral("Preencha todos os campos antes de continuar"));
        return;
    }
    // A blank rate is accepted and stored as 0; only text that does not convert is refused.
    if (!DBComissao->text().trimmed().isEmpty() && !Bib::TentaConverteFloat(DBComissao->text(), &comissao)) {
        ui::showMessage(QStringLiteral("Digite um valor de comissão válido."));
        DBComissao->setFocus();
        return;
    }
    if (crediario && !ChecaExameVendedor())
        return;
    try {
        core::Ampulheta ampulheta;
        // Other operations pass an empty school, whatever the hidden box may hold.
        TrocaVendedor(DM->connection(), pedido_->nped, {vendedor(), comissao, crediario ? instituicao() : QString()});
    } catch (const RecusaCaixa& r) {
        ui::showMessage(QString::fromUtf8(r.what()));
        return;
    }
    limpa();
    ui::showMessage(QStringLiteral("Troca efetuada com sucesso!"));
}

// Returns the form to its state before a search. The constructor uses it for the first display and
// BtnOKClick after a successful change.
void TFrmTrocaVend::limpa()
{
    pedido_.reset();
    for (QLabel* l : {LblVendedor, LblCliente, LBVendedor, LbInstituicao})
        l->clear();
    LblValor->setText(QStringLiteral("0,00"));
    LblInst->setText(QStringLiteral("Instituição:"));
    LblComissao->setText(QStringLiteral("Comissão:"));
    mostraOpcionais(false);
    {
        // Without the blockers, emptying the boxes would run both change handlers in the middle of
        // the reset.
        const QSignalBlocker a(DBVendedor), b(DBInstituicao);
        DBVendedor->setCurrentText(QString());
        DBInstituicao->clear();
    }
    DBComissao->clear();
    if (DM->AxLkp.active() && DM->AxLkp.editing()) {
        DM->AxLkp[QStringLiteral("VENDEDOR")] = QString();
        DM->AxLkp[QStringLiteral("EVENTO")] = QString();
    }
    Pedido->clear();
    Pedido->setFocus();
}

} // namespace nvx::cash::comissoes
