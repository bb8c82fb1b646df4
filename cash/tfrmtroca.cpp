/*
 * Handles goods a consumer brings back: finds the original sale, collects the returned items, and
 * posts the return with or without an invoice before printing a credit document. PesqPedido loads
 * the sale into DM->Troca and passes its customer to MostraCliente, which settles the CFOP. IncAlt
 * and BtnExcluirClick keep the rows of DM->AuxPed, the header in DM->AuxCtr and saldo_ in step.
 * BtnNFClick then posts through posta or postaComNF and closes the dialog once the return is
 * recorded. The buffers belong to the shared data module, so one such dialog at a time can use
 * them.
 */
#include "cash/tfrmtroca.h"
#include "cash/devolucaovenda.h"
#include "cash/tfrmittroca.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/forms/tfrmpergimp.h"
#include "core/impressao/impressaotexto.h"
#include "core/principal/comandosfiscais.h"
#include "core/principal/contextooperacao.h"
#include "core/relatorios/tfrmrped.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/formats.h"
#include "platform/db/query.h"
#include "platform/report/printers.h"
#include "platform/ui/ui.h"
#include "sales/emissaovenda.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/notafiscal.h"
#include "sales/pedido/utilpedidos.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;
using core::principal;

namespace {

const QString kAtencao = QStringLiteral("Atenção!");
const QString kImpressaoNF = QStringLiteral("Impressão de Nota Fiscal!");
const QString kConsumidor = QStringLiteral("000001");

QString txt(db::DataSet& ds, const char* c)
{
    return ds[QString::fromLatin1(c)].asString().trimmed();
}

QDateTime agoraServidor()
{
    auto& relogio = principal().fDataHoraServidor;
    return relogio ? relogio->pegaDataHora() : QDateTime::currentDateTime();
}

QString empr(const char* c)
{
    return DM->Empr.active() ? txt(DM->Empr, c) : QString();
}

// The list in title order for the document, unless the company keeps the order of entry.
void ordenaPorTitulo()
{
    // This changes the index of the shared buffer, so BtnNFClick puts NINT, the order of entry,
    // back after a failed posting and ImpPed does so after printing.
    if (empr("ORDEMPED") != QLatin1String("E"))
        DM->AuxPed.setIndexFieldNames(QStringLiteral("TITULO"));
}

} // namespace

TFrmTroca::TFrmTroca(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmTroca"));
    setWindowTitle(QStringLiteral("Devolução Consumidor/Troca de Produtos"));
    setToolTip(windowTitle());
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    auto* cliente = new QHBoxLayout;
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&Cliente", 0, "Seleciona/Inclui Cliente");
    LblCliente = core::CriaRotulo(corpo, "LblCliente", "CONSUMIDOR");
    cliente->addWidget(BtnCF);
    cliente->addWidget(LblCliente, 1);
    lay->addLayout(cliente);
    LblEndereco = core::CriaRotulo(corpo, "LblEndereco");
    LblContato = core::CriaRotulo(corpo, "LblContato");
    LblCGC = core::CriaRotulo(corpo, "LblCGC");
    for (QLabel* l : {LblEndereco, LblContato, LblCGC})
        lay->addWidget(l);
    auto* busca = new QHBoxLayout;
    const auto edit = [&](const char* nome, const char* rotulo, int max, const char* dica) {
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(max);
        if (dica)
            e->setToolTip(QString::fromUtf8(dica));
        core::Maiusculas(e);
        busca->addWidget(core::CriaRotulo(corpo, QByteArray(QByteArray("Lbl") + nome).constData(), rotulo));
        busca->addWidget(e);
        return e;
    };
    EdtPedido = edit("EdtPedido", "Pedido:", 10, "Digite o número do pedido");
    EdtNF = edit("EdtNF", "Documento:", 6, "Digite o número do Documento Fiscal");
    Serie = edit("Serie", "Série:", 6, nullptr);
    Serie->setText(QStringLiteral("1"));
    Tipo = new QComboBox(corpo);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    // Both order and wording matter: PesqPedido selects by index 0 to 3 and sends the first two
    // letters as the document type, while MostraCliente and BtnNFClick compare whole texts.
    Tipo->addItems({QStringLiteral("CF Cupom Fiscal"), QStringLiteral("NF Nota Fiscal"), QStringLiteral("NC NFC-e"),
                    QStringLiteral("CE SAT")});
    Tipo->setEditable(false);
    Tipo->installEventFilter(this);
    busca->addWidget(Tipo);
    BtnPesqPed = core::CriaBotao(corpo, "BtnPesqPed", "&Filtrar", 0, "Filtra NF/Cupom");
    busca->addWidget(BtnPesqPed);
    lay->addLayout(busca);
    auto* venda = new QHBoxLayout;
    LblVendedor = core::CriaRotulo(corpo, "LblVendedor");
    LblDtPed = core::CriaRotulo(corpo, "LblDtPed");
    LblvlPed = core::CriaRotulo(corpo, "LblvlPed");
    for (QLabel* l : {LblVendedor, LblDtPed, LblvlPed})
        venda->addWidget(l);
    lay->addLayout(venda);
    // 4. The item buffer opened empty.
    DM->AuxPed.close();
    // A filter left on the shared buffer from earlier use would hide rows entered here.
    DM->AuxPed.setFilter(QString());
    DM->AuxPed.createDataSet();
    DBGrid1 = core::CriaGradeLista(corpo, &DM->AuxPed,
                                   {QStringLiteral("NBOOK"), QStringLiteral("TITULO"), QStringLiteral("QTDE"),
                                    QStringLiteral("PRLISTA"), QStringLiteral("DESCONTO"), QStringLiteral("VALOR")},
                                   {QStringLiteral("Código"), QStringLiteral("Título"), QStringLiteral("Qtde"),
                                    QStringLiteral("Pr.Lista"), QStringLiteral("Desc."), QStringLiteral("Valor")});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Clique 2 vezes para Alterar"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lay->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    BtnIncluir = core::CriaBotao(corpo, "BtnIncluir", "&Incluir");
    BtnAlterar = core::CriaBotao(corpo, "BtnAlterar", "&Alterar");
    BtnExcluir = core::CriaBotao(corpo, "BtnExcluir", "&Excluir");
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(core::CriaRotulo(corpo, "LblCredito", "Crédito ao cliente"));
    Saldo = core::CriaRotulo(corpo, "Saldo", "0,00");
    botoes->addWidget(Saldo);
    lay->addLayout(botoes);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnOK->setText(QStringLiteral("&Pedido"));
    BtnOK->setToolTip(QStringLiteral("Grava Pedido"));
    BtnNF = core::CriaBotao(Panel1, "BtnNF", "&NFiscal", 0, "Emite Nota Fiscal");
    BtnNF->setEnabled(false);
    BtnNF->setGeometry(BtnCancelar->geometry().translated(BtnCancelar->geometry().right() - BtnOK->x() + 4, 0));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    BtnCancelar->setToolTip(QStringLiteral("Sai da rotina"));

    connect(BtnCF, &QPushButton::clicked, this, [this] { BtnCFClick(); });
    connect(BtnPesqPed, &QPushButton::clicked, this, [this] { PesqPedido(BtnPesqPed); });
    for (QLineEdit* e : {EdtPedido, EdtNF, Serie})
        core::AoEnter(e, [this, e] { PesqPedido(e); });
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(BtnAlterar, &QPushButton::clicked, this, [this] { BtnAlterarClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { BtnAlterarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnNF, &QPushButton::clicked, this, [this] { BtnNFClick(BtnNF); });

    // FormCreate.
    if (!DM->Tipo_Produto.active())
        DM->Tipo_Produto.open();
    vcf = kConsumidor;
    vOp = QStringLiteral("4");
    core::contexto().vTipoCF = QStringLiteral("CL");
    sales::IniciaAuxCtr();
    sales::DefineAuxCtr(QStringLiteral("4"), vcf, QStringLiteral("C"));
    Tipo->setCurrentIndex(0);
    setFixedSize(760, 520);
}

// The order number and customer type live in the shared context and would otherwise stay set for
// the next operation. The credit document reads vNPED earlier, while the dialog still exists. DM
// is tested since the data module may already be gone.
TFrmTroca::~TFrmTroca()
{
    // FormClose.
    if (DM) {
        DM->AuxPed.close();
        core::contexto().vTipoCF.clear();
        core::contexto().vNPED = 0;
    }
}

void TFrmTroca::FormKeyPress(QChar&) {}

// Key presses on the document type are swallowed, so typing cannot change it; the mouse still can.
bool TFrmTroca::eventFilter(QObject* o, QEvent* e)
{
    if (o == Tipo && e->type() == QEvent::KeyPress)
        return true;
    return TFrmPerg::eventFilter(o, e);
}

// Call this after each change of saldo_: ImpPed prints the label's text, not the number.
void TFrmTroca::mostraSaldo()
{
    Saldo->setText(formatMoney(saldo_.toDouble(), 2));
}

// Searches this branch by order number if one is typed, otherwise by document number, series and
// type. A found sale fills the labels, the edits and the header, and ends in MostraCliente, which
// must come last because it reads the type and customer set here. A failed search keeps the dialog
// open with the focus back on an edit.
void TFrmTroca::PesqPedido(QObject* Sender)
{
    // 1.
    vCupomRef.clear();
    vNECFRef.clear();
    const QString pedido = EdtPedido->text().trimmed();
    const QString nf = EdtNF->text().trimmed();
    if ((pedido.isEmpty() && nf.isEmpty()) || BtnCancelar->hasFocus())
        return;
    // Stays true for a search by document. The edit takes ten characters, so "12A" and also
    // "9999999999", too large for an int, are turned down before the query.
    bool numero = true;
    if (!pedido.isEmpty())
        pedido.toInt(&numero);
    if (!numero) {
        ui::showMessage(QStringLiteral("Digite o número do pedido"));
        EdtPedido->setFocus();
        return;
    }
    // 2.
    db::Query& t = DM->Troca;
    t.close();
    t.setSql(SqlVendaDevolucao(pedido.isEmpty()
                                   ? QStringLiteral("c.nf=:nf and c.serie=:serie and c.tpnf=:tpnf and c.filial=:filial")
                                   : QStringLiteral("c.nped=:nped and c.filial=:filial"))
             + QStringLiteral(" order by m.nreg"));
    if (pedido.isEmpty()) {
        t.setParam(QStringLiteral("nf"), nf.toInt());
        t.setParam(QStringLiteral("serie"), Serie->text().trimmed());
        t.setParam(QStringLiteral("tpnf"), Tipo->currentText().left(2));
    } else {
        t.setParam(QStringLiteral("nped"), pedido.toInt());
    }
    t.setParam(QStringLiteral("filial"), principal().vFilial);
    t.open();
    // 3.
    if (t.isEmpty()) {
        ui::ui().message(kAtencao,
                         QStringLiteral("Não existe venda em aberto com estes critérios\nSe tiver sido feita com Nota "
                                        "Fiscal Eletrônica\nutilize a rotina Devolução de Venda."),
                         ui::Icon::Error);
        for (QLabel* l : {LblVendedor, LblDtPed, LblvlPed})
            l->clear();
        (Sender == EdtPedido ? EdtPedido : EdtNF)->setFocus();
        return;
    }
    // 4.
    Bib::AchaCliente(QStringLiteral("C"), txt(t, "CLIFORN"));
    // Remembers whether the sale itself was to the consumer. Choosing a registered customer later
    // changes `Consumidor` but not this flag, and devolucao() needs it to pass on the order of the
    // original sale.
    VendaConsumidor = EhConsumidor(txt(DM->Clientes, "CODIGO"), txt(DM->Clientes, "NOME"));
    LblVendedor->setText(txt(t, "VENDEDOR"));
    sales::GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), txt(t, "VENDEDOR"), QStringLiteral("T"));
    LblDtPed->setText(formatShortDate(t[QStringLiteral("DTPED")].asDate()));
    LblvlPed->setText(formatMoney(t[QStringLiteral("VLPED")].asFloat(), 2));
    npedVenda_ = t[QStringLiteral("NPED")].asInteger();
    nfVenda_ = t[QStringLiteral("NF")].isNull() ? QString() : txt(t, "NF");
    // Written back so that a search by document also fills the order, which BtnIncluirClick asks
    // for and IncAlt hands to the item dialog.
    EdtPedido->setText(QString::number(npedVenda_));
    EdtNF->setText(nfVenda_);
    Serie->setText(txt(t, "SERIE"));
    // 5.
    const QString tpnf = txt(t, "TPNF");
    // Reset for each found sale; an "NF" sale sets it, and BtnNFClick then refuses the invoice and
    // points to the Pedido button.
    vTemD1 = false;
    if (tpnf == QLatin1String("CF")) {
        Tipo->setCurrentIndex(0);
        vCupomRef = nfVenda_;
        vNECFRef = txt(t, "SERIE");
        vObsFisco = QStringLiteral("Devolução de venda ref Cupom ") + vCupomRef;
    } else if (tpnf == QLatin1String("NF")) {
        Tipo->setCurrentIndex(1);
        vTemD1 = true;
    } else if (tpnf == QLatin1String("NC")) {
        Tipo->setCurrentIndex(2);
    } else if (tpnf == QLatin1String("CE")) {
        Tipo->setCurrentIndex(3);
    } else {
        // With nothing selected the current text is empty, so MostraCliente chooses the CFOP by
        // state.
        Tipo->setCurrentIndex(-1);
    }
    // 6.
    MostraCliente();
}

// Works on the record DM->Clientes stands on, so AchaCliente has to run first. Both PesqPedido and
// BtnCFClick end here, which keeps vcf, the header fields, the labels and the CFOP on the same
// customer.
void TFrmTroca::MostraCliente()
{
    // 1.
    db::Query& cl = DM->Clientes;
    Bib::AbreCliforn(QStringLiteral("C"), txt(cl, "CODIGO"));
    vcf = txt(cl, "CODIGO");
    vFJ = txt(cl, "FJ");
    vUF = txt(cl, "ESTADO");
    Consumidor = EhConsumidor(vcf, txt(cl, "NOME"));
    // 2.
    const QString tipo = Tipo->currentText();
    vNatOP = QStringLiteral("DEVOLUÇÃO DE VENDA");
    if (tipo == QLatin1String("CF Cupom Fiscal") || tipo == QLatin1String("NC NFC-e")) {
        vCFOP = QStringLiteral("1202");
    } else if (tipo == QLatin1String("CE SAT")) {
        vCFOP = QStringLiteral("1102");
        vNatOP = QStringLiteral("999 - Estorno de NF-e não cancelada no prazo legal");
    } else {
        // For a company in SP, a customer in SP gives 1202, one in RJ gives 2202, and state "EX"
        // gives 3202. The company's own state is compared first.
        vCFOP = vUF == empr("ESTADO")       ? QStringLiteral("1202")
            : vUF == QLatin1String("EX") ? QStringLiteral("3202")
                                         : QStringLiteral("2202");
    }
    // 3.
    sales::GravaCampoAuxCtr(QStringLiteral("CLIFORN"), vcf, QStringLiteral("T"));
    sales::GravaCampoAuxCtr(QStringLiteral("UF"), vUF, QStringLiteral("T"));
    // 4.
    db::Query& cf = DM->CF;
    LblCliente->setText(txt(cf, "NOME"));
    LblEndereco->setText(txt(cf, "ENDERECO") + QLatin1Char(' ') + txt(cf, "NUM") + QLatin1Char(' ')
                         + txt(cf, "COMPLEMENTO") + QStringLiteral("  ") + txt(cf, "CEP") + QLatin1Char(' ')
                         + txt(cf, "CIDADE") + QLatin1Char(' ') + txt(cf, "ESTADO"));
    LblContato->setText(txt(cf, "CONTATO") + QStringLiteral("  ") + txt(cf, "TELRES") + QStringLiteral("  ")
                        + txt(cf, "TELCOM"));
    // 5.
    const QString cgc = txt(cf, "CGC");
    LblCGC->setText(cgc.isEmpty() ? QString() : Bib::MascaraCNPJCPF(cgc));
    // Without a CGC the invoice is not offered and the return can go through the Pedido button.
    BtnNF->setEnabled(!cgc.isEmpty());
}

void TFrmTroca::BtnCFClick()
{
    core::PresetTela picker{QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), true}}};
    if (!Consumidor)
        picker.ajustes.push_back({QString(), QStringLiteral("SoAlterar"), true});
    const QVariantMap escolhido = core::escolheEmTela(picker, this, QStringLiteral("BtnCF"));
    if (escolhido.isEmpty())
        return;
    Bib::AchaCliente(QStringLiteral("C"), escolhido.value(QStringLiteral("CODIGO")).toString());
    MostraCliente();
}

void TFrmTroca::BtnIncluirClick()
{
    // The order of the tests guides the user: for the consumer, first the order number is asked
    // for, and with one typed, a registered customer. Items go in only once the customer is no
    // longer the consumer.
    if (Consumidor && EdtPedido->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Digite o número do pedido antes de continuar"));
        EdtPedido->setFocus();
        return;
    }
    if (Consumidor) {
        ui::showMessage(QStringLiteral("Cadastre/Selecione o cliente para continuar"));
        return;
    }
    IncAlt(QStringLiteral("DevInc"));
}

void TFrmTroca::BtnAlterarClick()
{
    if (DM->AuxPed.active() && !DM->AuxPed.isEmpty())
        IncAlt(QStringLiteral("DevAlt"));
}

// Shared by inclusion ("DevInc") and change ("DevAlt"). After OK, the row, the header sums and
// saldo_ are updated together; leaving the dialog any other way returns before any of the three is
// touched.
void TFrmTroca::IncAlt(const QString& Operacao)
{
    db::DataSet& i = DM->AuxPed;
    const bool inclusao = Operacao == QLatin1String("DevInc");
    // The order found by the search; a registered customer may leave it empty.
    const QString nped = EdtPedido->text().trimmed();
    TFrmItTroca d(nped, vcf, this);
    DM->LV.close();
    if (inclusao) {
        d.Operacao->setText(QStringLiteral("Inclusão"));
    } else {
        // The product is shown first and the row's own quantity, prices and discount are filled in
        // after it; CalcValor comes last, when those fields are complete.
        d.NLIVRO->setText(txt(i, "NBOOK"));
        d.MostraProduto(txt(i, "NBOOK"));
        d.PreparaAlteracao(i[QStringLiteral("NREGANT")].asInteger(), i[QStringLiteral("QTDE")].asInteger());
        d.DBQtde->setText(QString::number(i[QStringLiteral("QTDE")].asInteger()));
        d.DBPrLista->setText(formatMoney(i[QStringLiteral("PRLISTA")].asFloat(), 2));
        d.DBPrUnit->setText(formatMoney(i[QStringLiteral("PRUNIT")].asFloat(), 2));
        d.DBDesc->setText(formatMoney(i[QStringLiteral("DESCONTO")].asFloat(), 2));
        d.CalcValor();
    }
    if (d.showModal() != ui::mrOk)
        return;
    db::Query& venda = DM->Troca;
    const int qtde = d.quantidade();
    const qint64 nregVenda = venda[QStringLiteral("NREG")].asInteger();
    // The row already listed from the same sale row grows instead of a second row.
    const bool mesmaLinha =
        !inclusao || (!i.isEmpty() && i.locate(QStringLiteral("NREGANT"), nregVenda));
    // For an inclusion, a successful locate has also moved the buffer to the matching row, so the
    // steps below act on it. A change uses the row already current.
    if (mesmaLinha) {
        // The row's whole share leaves the balance and the header, and comes back
        // with the new quantity: its taxes follow the quantity returned.
        saldo_ = saldo_ - ValorDevolvido(i);
        // Has to come before edit(), while the row still holds the figures that went into the
        // header.
        TiraItemDevolucao();
        // An inclusion adds, a change replaces: with 2 already listed, entering 3 gives 5 when
        // including and 3 when changing.
        const int nova = inclusao ? i[QStringLiteral("QTDE")].asInteger() + qtde : qtde;
        i.edit();
        PreencheItemDevolucao(venda, nova, vCFOP);
        i.post();
    } else {
        i.append();
        i[QStringLiteral("NINT")] = ++DM->vNint;
        PreencheItemDevolucao(venda, qtde, vCFOP);
        i.post();
        if (LblVendedor->text().trimmed().isEmpty()) {
            LblVendedor->setText(txt(venda, "VENDEDOR"));
            sales::GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), txt(venda, "VENDEDOR"), QStringLiteral("T"));
        }
    }
    sales::SomaItemAuxCtr();
    // Both branches end here with the posted row current. If the balance is 50 and a row worth 20
    // becomes worth 30, it went to 30 above and reaches 60 now.
    saldo_ = saldo_ + ValorDevolvido(i);
    mostraSaldo();
}

void TFrmTroca::BtnExcluirClick()
{
    db::DataSet& i = DM->AuxPed;
    if (!i.active() || i.isEmpty())
        return;
    if (ui::ui().message(kAtencao, QStringLiteral("Excluir este registro?"), ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    // Out of the balance and of the header exactly what the row put in.
    saldo_ = saldo_ - ValorDevolvido(i);
    mostraSaldo();
    // Run before remove(), since it needs the row being deleted to be current still.
    TiraItemDevolucao();
    i.remove();
}

// Stops at the first item without a sale invoice, leaving the buffer on that row, or at the end if
// none is found. An empty list would give true, but BtnNFClick has already turned that away.
bool TFrmTroca::TemNFVenda()
{
    db::DataSet& i = DM->AuxPed;
    for (i.first(); !i.eof(); i.next())
        if (i[QStringLiteral("NF_ANT")].isNull())
            return false;
    return true;
}

// Posts the return: with an invoice if the sender is BtnNF, as an order alone otherwise. The
// invoice's extra checks come first, before any number is reserved, so stopping at one leaves
// nothing to undo.
void TFrmTroca::BtnNFClick(QObject* Sender)
{
    // 1.
    if (saldo_ <= Currency() || !DM->AuxPed.active() || DM->AuxPed.isEmpty())
        return;
    const bool comNF = Sender == BtnNF;
    // 2.
    if (comNF) {
        if (vTemD1) {
            ui::ui().message(kImpressaoNF,
                             QStringLiteral("A partir da versão 3.10 da NF-e, não é mais possível fazer devolução de "
                                            "nota D1. Utilize o botão Pedido para fazer a operação!"),
                             ui::Icon::Warning);
            return;
        }
        if (!TemNFVenda()) {
            ui::ui().message(kImpressaoNF,
                             QStringLiteral("Um dos produtos devolvidos não tem Nota Fiscal.\n Utilize o botão Pedido"),
                             ui::Icon::Warning);
            return;
        }
        if (Bib::ChecaCadastroNF(0, true))
            return;
    }
    // 3.
    vSerie = principal().vSNFisc;
    // Taken once, so that the invoice and the text printouts carry one date even if midnight
    // passes in between.
    vDtEmissao = agoraServidor().date();
    vOp = QStringLiteral("4");
    core::contexto().vES = QStringLiteral("E");
    core::contexto().Op = QStringLiteral("Devolução de Venda");
    // 4.
    if (Tipo->currentText() == QLatin1String("CE SAT")) {
        // Looked up by the order the search found. The value goes into the note for the tax
        // authority and, through vChaveSAT, on to the invoice arguments; with no row it is empty.
        db::Query q(&DM->connection());
        q.setSql(QStringLiteral("select xml from nfiscal where nped=:nped"));
        q.setParam(QStringLiteral("nped"), npedVenda_);
        q.open();
        vChaveSAT = q.isEmpty() ? QString() : txt(q, "XML");
        vObsFisco = QStringLiteral("Devolução de venda CF-e SAT Chave: ") + vChaveSAT;
    }
    // 5.
    DM->AuxPed.first();
    ordenaPorTitulo();
    // 6.
    sales::GravaCampoAuxCtr(QStringLiteral("CLIFORN"), vcf, QStringLiteral("T"));
    if (!posta(comNF)) {
        // The items stay in the buffer in their order of entry, and the dialog stays open for
        // another try.
        DM->AuxPed.setIndexFieldNames(QStringLiteral("NINT"));
        return;
    }
    // 11.
    ImprimeDocCred(!comNF);
    // Closed only after printing, because ImpPed still sorts and uses this list.
    DM->AuxPed.close();
    setModalResult(ui::mrOk);
}

Devolucao TFrmTroca::devolucao() const
{
    Devolucao d{vCFOP, vNatOP};
    // 7. The coupon's number and series, else the note for the tax authority.
    d.obs1 = vCupomRef.isEmpty() ? vObsFisco : vCupomRef;
    // Both lines test the coupon so that the pair matches: coupon 001234 of series 2 gives
    // "001234" and "2"; with no coupon they are the note and the SAT key.
    d.obs2 = vCupomRef.isEmpty() ? vChaveSAT : vNECFRef;
    d.cliente = vcf;
    // 10. Keyed on the sale the search found, not on what the edit holds now.
    d.npedVendaConsumidor = VendaConsumidor && npedVenda_ > 0 ? npedVenda_ : 0;
    return d;
}

bool TFrmTroca::posta(bool comNF)
{
    if (comNF)
        return postaComNF();
    // An invoice attempt that failed earlier may have left a number here, and ImpPed would print
    // it on a plain order.
    vNF.clear();
    // 8.
    if (!GravaDevolucao(devolucao())) {
        ui::showMessage(QStringLiteral("Pedido não foi gravado, verifique."));
        return false;
    }
    return true;
}

// Reserves the invoice number, then the order number, builds the document, records the return and
// last sends the invoice. Up to the recording, each failure after the reservation gives the number
// back. From then on the result is true even if the invoice is refused, as the return exists.
bool TFrmTroca::postaComNF()
{
    core::Ampulheta ampulheta;
    // 9.1
    if (!core::ServicoNFeAtivo(QStringLiteral("NE")))
        return false;
    // 9.2
    vTPNF = QStringLiteral("NE");
    vNF = Bib::ReservaNumeroNF(vTPNF, vSerie);
    if (vNF.isEmpty())
        return false;
    // 9.3 The number only: the header is written with the posting.
    const int nped = sales::CriaCtr(vOp);
    // The order number is needed now because the document carries it; 0 means that none was
    // created.
    if (nped == 0) {
        Bib::DevolveNumeroNF(vTPNF, vSerie, QStringLiteral("Erro ao gerar número do pedido!"));
        return false;
    }
    // 9.4
    sales::DefineNFAuxCtr(vNF, vTPNF, vSerie, QString());
    // 9.5 The complementary information names the sale returned.
    QString obsNF = QStringLiteral("Devolução de venda ref Pedido ") + QString::number(npedVenda_);
    // Order 4512 with document 000321 gives "Devolução de venda ref Pedido 4512 NF 000321";
    // without a document the text ends at 4512.
    if (!nfVenda_.isEmpty())
        obsNF += QStringLiteral(" NF ") + nfVenda_;
    invoicing::ArgumentosNFe a = sales::ArgumentosDoCabecalho(vOp, vcf, vNatOP, vCFOP, obsNF, vTPNF);
    a.ObsFisco = vObsFisco;
    a.NF = vNF.toInt();
    a.Serie = vSerie.toInt();
    a.Nped = nped;
    a.DtEmissao = vDtEmissao;
    a.DtSaida = vDtEmissao;
    a.CupomRef = vCupomRef;
    a.nECFRef = vNECFRef;
    a.cChaveEstorno = vChaveSAT;
    // A result beginning with "Erro" is a message to show; any other is passed on to the posting
    // and to the service.
    XML = sales::CriaDocumentoVenda(a);
    // 9.6
    if (XML.startsWith(QLatin1String("Erro"))) {
        Bib::DevolveNumeroNF(vTPNF, vSerie, QString());
        ampulheta.desliga();
        ui::ui().message(kAtencao, XML, ui::Icon::Warning);
        return false;
    }
    // 9.7-9.8 The operation with its invoice row, in one transaction.
    Devolucao d = devolucao();
    d.nf = vNF;
    d.serie = vSerie;
    d.uf = vUF;
    d.fj = vFJ;
    d.arquivoXML = XML;
    if (!GravaDevolucao(d)) {
        Bib::DevolveNumeroNF(vTPNF, vSerie,
                             QStringLiteral("Atenção! Esta operação não foi gravada. Se houve impressão, cancele o formulário"));
        return false;
    }
    // 9.9 The return is recorded: what follows is told and swallowed.
    invoicing::TFrmNFE* servico = invoicing::FrmNFE;
    core::contexto().VendaOnLine = false;
    bool autorizada = false;
    QString motivo, retorno;
    // With no service window nothing is sent: `autorizada` stays false and the message below shows
    // an empty reason.
    if (servico) {
        try {
            autorizada = servico->EmitirNFe(vTPNF, XML, vOp);
            motivo = servico->MsgMotivo;
            retorno = servico->MsgRetorno;
            sales::GravaRetornoNFe(QString::number(nped), XML, retorno, motivo);
        } catch (const std::exception& e) {
            // A reason already read from the service is kept, otherwise the exception's text
            // serves. If saving the reply is what failed, `autorizada` is already set and an
            // accepted invoice is still delivered.
            motivo = motivo.isEmpty() ? QString::fromUtf8(e.what()) : motivo;
        }
    }
    ampulheta.desliga();
    if (autorizada) {
        // 9.10
        sales::EntregaDocumento(vTPNF, XML, vNF, vSerie, txt(DM->AuxCtr, "TRANSP"), false);
    } else {
        // 9.11
        ui::ui().message(kAtencao,
                         QStringLiteral("A NFe foi recusada/invalidada pelo motivo:\n") + motivo + QLatin1Char(' ')
                             + retorno + QStringLiteral("\nO pedido foi gravado e poderá ser impresso em NFe não Autorizadas."),
                         ui::Icon::Warning);
    }
    return true;
}

// Operator ANA and salesperson RUI give "Operador: ANA - Vendedor: RUI"; when both are ANA only
// "Vendedor: ANA" is printed. The order number comes from the shared context, which is read here
// after the posting.
QStringList TFrmTroca::linhasDocumento() const
{
    const int nped = core::contexto().vNPED;
    const QString usuario = principal().vUsuario;
    const QString vendedor = LblVendedor->text().trimmed();
    QStringList m;
    m << (vendedor != usuario ? QString(QStringLiteral("Operador: ") + usuario + QStringLiteral(" - Vendedor: ") + vendedor)
                              : QString(QStringLiteral("Vendedor: ") + vendedor))
      << QStringLiteral(" ");
    const QString modelo = principal().vModImp;
    if (modelo != QLatin1String("Matricial (Texto)") && modelo != QLatin1String("Mini Impressora"))
        m << QStringLiteral("ATENÇÃO: Utilizar este formulário como Documento de Crédito para troca de produtos")
          << QStringLiteral(" ") << QStringLiteral("Nr Documento de Crédito: ") + QString::number(nped);
    else
        m << QStringLiteral("OBS: Utilizar este documento para troca") << QStringLiteral(" ")
          << QStringLiteral("Documento de Credito: ") + QString::number(nped);
    return m;
}

// By now the return is recorded, so any answer but Yes merely skips the paper. Cancel is enabled
// only for a return without invoice.
void TFrmTroca::ImprimeDocCred(bool doPedido)
{
    core::TFrmPergImp p(this);
    p.LblProcesso->setText(QStringLiteral("Documento Crédito ") + QString::number(core::contexto().vNPED));
    p.BtnCancelar->setEnabled(doPedido);
    const int r = p.showModal();
    QtCopias = p.copias();
    if (r == ui::Yes)
        ImpPed();
}

// One of three outputs is chosen by the workstation's printer model: two text forms called once
// per copy, or a report form that is told the number of copies.
void TFrmTroca::ImpPed()
{
    core::Ampulheta ampulheta;
    const QStringList memo = linhasDocumento();
    ordenaPorTitulo();
    const int nped = core::contexto().vNPED;
    const QString modelo = principal().vModImp;
    const QDateTime agora = agoraServidor();
    const QString hora = agora.time().toString(QStringLiteral("hh:mm"));
    const QString operacao = QStringLiteral("Devolução de Venda");
    Bib::AbreCliforn(QStringLiteral("C"), vcf);
    if (modelo == QLatin1String("Matricial (Texto)")) {
        for (int c = 0; c < QtCopias; ++c)
            Bib::ImprimePedidoMatricial(operacao, vNF, vSerie, 0, memo, nped, vDtEmissao, hora, vcf);
    } else if (modelo == QLatin1String("Mini Impressora")) {
        for (int c = 0; c < QtCopias; ++c)
            Bib::ImprimePedidoCupom(operacao, vNF, vSerie, 0, memo, nped, vDtEmissao, hora, vcf);
    } else {
        core::TFrmRPed r(this);
        r.titulo = operacao;
        r.NF = vNF.isEmpty() ? QString() : QStringLiteral("N.Fiscal: ") + vNF + QStringLiteral(" Série: ") + vSerie;
        r.DtEmissao = formatShortDate(agora.date()) + QLatin1Char(' ') + hora;
        r.ENDERECO = LblEndereco->text();
        r.Memo = memo;
        r.Tbruto = Saldo->text();
        r.TNF = Saldo->text();
        r.QR.copies = QtCopias;
        r.printerIndex = SelImp(principal().vImpPed);
        // Zero copies or no installed printer skips the report; in the text branches zero copies
        // simply ends the loop at once.
        if (r.QR.copies > 0 && !nvx::report::installedPrinters().isEmpty())
            r.Imprime();
    }
    DM->AuxPed.setIndexFieldNames(QStringLiteral("NINT"));
}

int TFrmTroca::SelImp(const QString& texto)
{
    return core::TFrmModRel::SelImp(nvx::report::installedPrinters(), texto);
}

} // namespace nvx::cash
