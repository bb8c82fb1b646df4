/*
 * Brings another branch's transfer into this one through a small dialog. BtnOKClick drives it:
 * ImportaTrFil fills the member lida_ from a text file or from the shared database, and recebida
 * turns the resulting situation into a message or a go-ahead. From there the data goes one of two
 * ways: GravaPedTrf records it as a branch order, or carregaBuffers copies it into the shared
 * AuxPed buffer for the order screen to finish. Reading must come first, because both ways take
 * their data from lida_ alone.
 */
#include "stock/transferencias/tfrmimptrf.h"
#include "core/bib/bib_arquivotexto.h"
#include "core/forms/gruporadio.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/pedido/abrepedido.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"
#include "stock/transferencias/pedidofilial.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::stock {

using core::DM;

namespace {

// Used for the two refusals that concern the shared database, an unknown transfer and one meant
// for another branch. They get a titled error box, while the other refusals use the plain message.
void atencao(const QString& texto)
{
    ui::ui().message(QStringLiteral("Atenção!"), texto, ui::Icon::Error);
}

} // namespace

// Builds the controls by hand and puts them above what the base form already laid out. The object
// is ready for file mode; BancoCompartilhado is a plain member that the opener sets afterwards, so
// nothing here may depend on its final value.
TFrmImpTrf::TFrmImpTrf(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmImpTrf"));
    setWindowTitle(QStringLiteral("Filiais"));
    setFixedSize(460, 260);
    auto* grade = new QGridLayout;
    auto* titulo = new QLabel(QStringLiteral("Importação de Pedidos/Produtos"), this);
    titulo->setObjectName(QStringLiteral("LblTitulo"));
    grade->addWidget(titulo, 0, 0, 1, 4);
    RBTipo = new core::GrupoRadio(this, "RBTipo", "Operação", {"Entrada de Produtos", "Pedido de Filial"}, 0);
    grade->addWidget(RBTipo, 1, 0, 1, 4);
    grade->addWidget(new QLabel(QStringLiteral("Filial"), this), 2, 0);
    DBFilial = new QComboBox(this);
    DBFilial->setObjectName(QStringLiteral("DBFilial"));
    DBFilial->setToolTip(QStringLiteral("Selecione a filial"));
    // The blank first entry means "no branch chosen yet". BtnOKClick looks for that empty text, so
    // without this entry the first branch would be preselected and could be accepted by mistake.
    DBFilial->addItem(QString());
    // With no DM or with Filial closed, the list holds just the blank entry, and BtnOKClick then
    // stops at its branch check.
    if (DM && DM->Filial.active())
        for (DM->Filial.first(); !DM->Filial.eof(); DM->Filial.next())
            DBFilial->addItem(DM->Filial[QStringLiteral("CODIGO")].asString().trimmed());
    grade->addWidget(DBFilial, 2, 1);
    LblFilial = new QLabel(this);
    LblFilial->setObjectName(QStringLiteral("LblFilial"));
    grade->addWidget(LblFilial, 2, 2, 1, 2);
    LblNomeArq = new QLabel(QStringLiteral("Arquivo"), this);
    LblNomeArq->setObjectName(QStringLiteral("LblNomeArq"));
    grade->addWidget(LblNomeArq, 3, 0);
    NomeArq = new QLineEdit(this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    grade->addWidget(NomeArq, 3, 1, 1, 2);
    BtnSelArq = new QPushButton(QStringLiteral("..."), this);
    BtnSelArq->setObjectName(QStringLiteral("BtnSelArq"));
    BtnSelArq->setToolTip(QStringLiteral("Selecione o arquivo"));
    grade->addWidget(BtnSelArq, 3, 3);
    LblNF = new QLabel(QStringLiteral("Nota Fiscal"), this);
    LblNF->setObjectName(QStringLiteral("LblNF"));
    grade->addWidget(LblNF, 4, 0);
    EdtNF = new QLineEdit(this);
    EdtNF->setObjectName(QStringLiteral("EdtNF"));
    EdtNF->setToolTip(QStringLiteral("Digite o número da Nota"));
    grade->addWidget(EdtNF, 4, 1);
    // The invoice pair starts hidden because file mode, the default, identifies the transfer by
    // its file name. Still, BtnOKClick and ImpPedido read EdtNF whether it is visible or not.
    LblNF->hide();
    EdtNF->hide();
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    grade->addWidget(Barra1, 5, 0, 1, 4);
    if (auto* v = qobject_cast<QVBoxLayout*>(layout()))
        v->insertLayout(0, grade);
    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    Liga(BtnSelArq, [this] { BtnSelArqClick(); });
    // Connected after the list is filled and LblFilial exists. Adding the first item changes the
    // current text, so an earlier connection would run DBFilialClick against a label not created
    // yet.
    connect(DBFilial, &QComboBox::currentTextChanged, this, [this] { DBFilialClick(); });
}

TFrmImpTrf::~TFrmImpTrf() = default;

void TFrmImpTrf::DBFilialClick()
{
    // The blank entry, or a Filial table that is not open, clears the label so that it doesn't go
    // on showing the previous branch's name.
    const QString codigo = DBFilial->currentText();
    LblFilial->setText(!codigo.isEmpty() && DM && DM->Filial.active()
                           ? DM->Filial.lookup(QStringLiteral("CODIGO"), {codigo}, QStringLiteral("NOME")).toString()
                           : QString());
}

void TFrmImpTrf::BtnSelArqClick()
{
    // A cancelled dialog returns an empty name, and the field then keeps what was typed.
    const QString nome = ui::ui().openFileName(QString(), NomeArq->text(), QStringLiteral("Arquivo texto|*.[tT][xX][tT]"));
    if (!nome.isEmpty())
        NomeArq->setText(nome);
}

void TFrmImpTrf::progresso(int feitos, int total)
{
    // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so a total of 0
    // is raised to 1.
    Barra1->setMaximum(std::max(total, 1));
    Barra1->setValue(feitos);
    // Lets the bar repaint while the reading blocks the event loop. User input is held back, so a
    // click or key can't re-enter this form in the middle of a reading.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Runs one import from start to end. The form closes with mrOk just when the data was recorded;
// after a refusal or an abandoned order it stays open with its buttons enabled, ready for another
// try.
void TFrmImpTrf::BtnOKClick()
{
    // Either field is enough: a file name or order number in NomeArq, or an invoice in EdtNF. When
    // both are blank, the click is ignored without a message.
    if (NomeArq->text().trimmed().isEmpty() && EdtNF->text().trimmed().isEmpty())
        return;
    if (DBFilial->currentText().isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione a filial de origem"));
        DBFilial->setFocus();
        return;
    }
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    Barra1->setValue(0);
    bool feito = false;
    if (RBTipo->currentIndex() == 1) {
        // The short-circuit matters: GravaPedTrf works on lida_, which is complete only when
        // ImportaTrFil returned true.
        feito = ImportaTrFil() && GravaPedTrf();
    } else {
        core::contexto().vNPED = 0;
        if (ImportaTrFil()) {
            const sales::AberturaPedido abertura{QStringLiteral("Trf Entrada"), QStringLiteral("FI"), QStringLiteral("E"), 0};
            // The callback fills the screen's header fields from lida_ and loads the buffers
            // before ConfiguraTela and MostraTotais, which would otherwise work on a screen
            // without its data. Reading the transfer is not success in itself: feito follows
            // gravado, so leaving the screen without recording counts as not done.
            feito = sales::EntregaPedido(this, abertura, [this](sales::TelaPedido& tela) {
                        tela.vDtEmissao = lida_.data;
                        tela.vCF = lida_.origem;
                        tela.vNF = lida_.nf;
                        tela.vSerie = lida_.serie;
                        tela.vTpNF = lida_.tpnf;
                        tela.vChaveNFe = lida_.chave;
                        tela.vCambio = Currency::fromUnits(1);
                        carregaBuffers();
                        tela.ConfiguraTela();
                        tela.MostraTotais();
                    }).gravado;
        }
    }
    // Sets AuxPed up anew, as carregaBuffers does before loading, whether or not the order was
    // recorded, so a second attempt doesn't start from this one's items.
    if (DM && DM->AuxPed.active())
        DM->AuxPed.createDataSet();
    core::contexto().vNPED = 0;
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
    if (!feito)
        return;
    // The file stays until its transfer or order is recorded.
    if (!BancoCompartilhado)
        QFile::remove(NomeArq->text().trimmed());
    ui::showMessage(QStringLiteral("Operação efetuada com sucesso!"));
    setModalResult(ui::mrOk);
}

bool TFrmImpTrf::ImportaTrFil()
{
    return BancoCompartilhado ? ImpPedido() : ImpArquivo();
}

// Reads the whole file into memory and closes it before parsing, so no handle is open when
// BtnOKClick later deletes it. The inner block ends the Ampulheta before recebida can open a
// message box.
bool TFrmImpTrf::ImpArquivo()
{
    const QString caminho = NomeArq->text().trimmed();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::showMessage(QStringLiteral("Não foi possível abrir o arquivo ") + caminho);
        return false;
    }
    const QStringList linhas = Bib::LinhasArquivoTexto(f.readAll());
    f.close();
    {
        core::Ampulheta espera;
        lida_ = RecebeArquivo(DM->connection(), core::principal().vFilial, DBFilial->currentText(),
                              RBTipo->currentIndex() == 1, linhas, [this](int n, int total) { progresso(n, total); });
    }
    return recebida(QStringLiteral("Ítens não Cadastrados/Incluidos:"));
}

bool TFrmImpTrf::ImpPedido()
{
    {
        core::Ampulheta espera;
        // Text that is not a number, or is empty, becomes 0. With "1234" in NomeArq and EdtNF
        // blank, the call gets 1234 and 0; with just invoice 987, it gets 0 and 987.
        lida_ = RecebeTransferencia(DM->connection(), core::principal().vFilial, DBFilial->currentText(),
                                    NomeArq->text().trimmed().toInt(), EdtNF->text().trimmed().toInt(),
                                    [this](int n, int total) { progresso(n, total); });
    }
    // An order found by its number shows the invoice whose transfers came with it.
    if (!lida_.nf.isEmpty() && lida_.situacao != SituacaoRecebimento::NaoEncontrada)
        EdtNF->setText(lida_.nf);
    return recebida(QStringLiteral("Ítens não Incluidos:"));
}

// The refusal of a reading, shown; true when everything was read.
bool TFrmImpTrf::recebida(const QString& cabecalhoRejeitados)
{
    // A situation other than Lido returns false, which keeps partial data in lida_ away from the
    // order screen and from GravaPedTrf. A new enum value without its own case would be refused
    // silently.
    switch (lida_.situacao) {
    case SituacaoRecebimento::Lido:
        return true;
    case SituacaoRecebimento::NaoTransferencia:
        ui::showMessage(QStringLiteral("Este não é um arquivo de transferência válido"));
        break;
    case SituacaoRecebimento::NaoPedido:
        ui::showMessage(QStringLiteral("Este não é um arquivo de Pedido de Filial"));
        break;
    case SituacaoRecebimento::OutraFilial:
        ui::showMessage(QStringLiteral("O arquivo é da filial ") + lida_.origem + QStringLiteral(", não da filial escolhida"));
        break;
    case SituacaoRecebimento::NaoEncontrada:
        atencao(QStringLiteral("Não existe Transferência de saida com este número de pedido ou Nota Fiscal"));
        break;
    case SituacaoRecebimento::ParaOutraFilial:
        atencao(QStringLiteral("Esta transferência é para a filial ") + lida_.destino);
        break;
    case SituacaoRecebimento::NotaIncluida:
        ui::showMessage(QStringLiteral("Nota fiscal já incluída!"));
        break;
    case SituacaoRecebimento::Rejeitados:
        // The heading and the rejected items are joined one per line. Two rejected items therefore
        // give four lines: the heading, the items and the closing request.
        ui::showMessage((QStringList{cabecalhoRejeitados} + lida_.rejeitados).join(QLatin1Char('\r'))
                        + QStringLiteral("\rCorrija antes de continuar"));
        break;
    }
    return false;
}

// The header and item buffers of the order screen, from what was read.
void TFrmImpTrf::carregaBuffers()
{
    // The control buffer is started and given its header before any item, because SomaItemAuxCtr
    // adds to it once for each row below.
    sales::IniciaAuxCtr();
    sales::DefineAuxCtr(QStringLiteral("A"), lida_.origem, QStringLiteral("X"));
    sales::DefineNFAuxCtr(lida_.nf, lida_.tpnf, lida_.serie, QString());
    db::MemDataSet& p = DM->AuxPed;
    p.createDataSet();
    const QString filial = core::principal().vFilial;
    for (const ItemRecebido& i : lida_.itens) {
        p.append();
        p[QStringLiteral("NBOOK")] = i.nbook;
        p[QStringLiteral("QTDE")] = i.qtde;
        p[QStringLiteral("PRLISTA")] = i.prlista;
        p[QStringLiteral("PRCUSTO")] = i.prcusto;
        p[QStringLiteral("PRUNIT")] = i.prunit;
        p[QStringLiteral("DESCONTO")] = i.desconto;
        p[QStringLiteral("VALOR")] = i.valor;
        p[QStringLiteral("DI")] = i.di;
        p[QStringLiteral("TPPROD")] = i.tpprod;
        p[QStringLiteral("ST")] = QStringLiteral("I");
        p[QStringLiteral("TITULO")] = i.titulo;
        p[QStringLiteral("SHORTN")] = i.shortn;
        p[QStringLiteral("ISBN")] = i.isbn;
        // The rows carry this branch, which receives the goods; the sending branch went into the
        // header as lida_.origem.
        p[QStringLiteral("FILIAL")] = filial;
        // NREGANT and OPANT are written as a pair. An item with an empty opant leaves both unset
        // rather than storing a blank one.
        if (!i.opant.isEmpty()) {
            p[QStringLiteral("NREGANT")] = i.nregant;
            p[QStringLiteral("OPANT")] = i.opant;
        }
        p[QStringLiteral("VFRETE")] = i.vfrete;
        p[QStringLiteral("VSEG")] = i.vseg;
        p[QStringLiteral("VOUTRO")] = i.voutro;
        p.post();
        sales::SomaItemAuxCtr();
    }
}

bool TFrmImpTrf::GravaPedTrf()
{
    const QString filial = core::principal().vFilial;
    const PedidoFilialRecebido pedido = PedidoFilialDe(lida_, filial);
    GravacaoPedidoFilial r;
    // An exception is reported here and becomes false, so BtnOKClick goes on to re-enable its
    // buttons and the source file is kept.
    try {
        core::Ampulheta espera;
        r = GravaPedidoFilial(DM->connection(), filial, core::principal().vUsuario, pedido);
    } catch (...) {
        core::TrataExcecao(std::current_exception());
        return false;
    }
    if (r.jaImportado) {
        ui::showMessage(QStringLiteral("Este pedido de filial já foi importado"));
        return false;
    }
    // Warnings don't undo the result: the order is already recorded when they are shown, so the
    // answer is still true.
    for (const QString& aviso : r.avisos)
        ui::showMessage(aviso);
    return true;
}

void TFrmImpTrf::formClose()
{
    if (DM && DM->AuxPed.active())
        DM->AuxPed.close();
}

} // namespace nvx::stock
