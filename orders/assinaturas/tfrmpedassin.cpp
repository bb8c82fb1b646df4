/*
 * Builds the subscription screen: a holder is chosen and checked, titles are added to an order,
 * and gift recipients are kept under the holder's code. The order lives in buffers shared through
 * DM, AuxCtr for the header and its totals and AuxPed for the items; the constructor prepares
 * both, and AuxPed is reset when the form is destroyed. Choosing a holder fills vCF and the fields
 * derived from it, which the item dialog and the recipients page then use. Titles come from a
 * school list, an earlier order or a product search, and the totals are redrawn from AuxCtr after
 * items change.
 */
#include "orders/assinaturas/tfrmpedassin.h"
#include "catalog/tfrmpesqtit.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "parties/entregascontatos.h"
#include "platform/base/formats.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/bufferspedido.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/clientevenda.h"
#include "sales/pedido/creditos.h"
#include "sales/pedido/itenssemestoque.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/ultimavenda.h"
#include "sales/pedido/utilpedidos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;

namespace {

// Customer code refused as a holder. It is compared as text with the trimmed code, so the leading
// zeros count.
const QString kConsumidorAssinatura = QStringLiteral("000001");
// Operation code handed to the order header, the customer checks, the item loading and copying,
// and the item dialog. These calls have to agree on it, so change it here and not at a single
// call.
const QString kOpAssinatura = QStringLiteral("2");
const QString kRotinaPendente = QStringLiteral("Rotina a ser implementada");

// A width of 0 leaves the field to its layout. The object name matters beyond styling, because the
// screen tests find the fields by it.
QLineEdit* campoAssinatura(QWidget* pai, const char* nome, int largura = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura > 0)
        e->setFixedWidth(largura);
    return e;
}

// A button the contract's screen lays out before its routine exists.
QPushButton* botaoPendente(QWidget* pai, const char* nome, const char* texto)
{
    QPushButton* b = core::CriaBotao(pai, nome, texto, 0, "Rotina a ser implementada");
    b->setEnabled(false);
    b->setAutoDefault(false);
    return b;
}

// Reads the customer row currently open in DM->CF. A column that does not exist gives the same
// empty text as a blank one, so callers need one test for both.
QString campoTitular(const char* coluna)
{
    const db::Field* f = DM->CF.findField(QString::fromLatin1(coluna));
    return f ? f->asString().trimmed() : QString();
}

} // namespace

TFrmPedAssin::TFrmPedAssin(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPedAssin"));
    setWindowTitle(QStringLiteral("Assinaturas"));
    resize(800, 560);
    auto* v = new QVBoxLayout(this);

    // Header: contract, holder, salesperson, date.
    auto* cab = new QGridLayout;
    v->addLayout(cab);
    cab->addWidget(core::CriaRotulo(this, "TitContrato", "Contrato:"), 0, 0);
    LblNContrato = core::CriaRotulo(this, "LblNContrato", "Gerar");
    cab->addWidget(LblNContrato, 0, 1);
    LblData = core::CriaRotulo(this, "LblData");
    cab->addWidget(LblData, 0, 4);
    BtnCF = core::CriaBotao(this, "BtnCF", "&Titular");
    // Auto-default is turned off on the form's own buttons because in a dialog Qt lets the Enter
    // key press an auto-default button, even while the user is typing in a field.
    BtnCF->setAutoDefault(false);
    cab->addWidget(BtnCF, 1, 0);
    cab->addWidget(core::CriaRotulo(this, "TitCliente", "Nome:"), 1, 1);
    LblCliente = core::CriaRotulo(this, "LblCliente");
    cab->addWidget(LblCliente, 1, 2, 1, 3);
    cab->addWidget(core::CriaRotulo(this, "TitEndereco", "Endereço:"), 2, 1);
    LblEndereco = core::CriaRotulo(this, "LblEndereco");
    cab->addWidget(LblEndereco, 2, 2, 1, 3);
    cab->addWidget(core::CriaRotulo(this, "TitContato", "Contato:"), 3, 1);
    LblContato = core::CriaRotulo(this, "LblContato");
    cab->addWidget(LblContato, 3, 2);
    cab->addWidget(core::CriaRotulo(this, "TitCGC", "CNPJ/CPF:"), 3, 3);
    LblCGC = core::CriaRotulo(this, "LblCGC");
    cab->addWidget(LblCGC, 3, 4);
    LblSaldo = core::CriaRotulo(this, "LblSaldo");
    cab->addWidget(LblSaldo, 4, 2);
    LblCredCliente = core::CriaRotulo(this, "LblCredCliente");
    cab->addWidget(LblCredCliente, 4, 3);
    BtnVendedor = core::CriaBotao(this, "BtnVendedor", "Vendedor");
    BtnVendedor->setAutoDefault(false);
    cab->addWidget(BtnVendedor, 5, 0);
    LblVendedor = core::CriaRotulo(this, "LblVendedor");
    cab->addWidget(LblVendedor, 5, 1, 1, 2);
    cab->setColumnStretch(2, 1);
    // The holder's code, under which the gift recipients are written.
    codigoTitular_ = new QLineEdit(this);
    codigoTitular_->setObjectName(QStringLiteral("EdtTitular"));
    // Hidden and in no layout: the field exists to carry the code to the recipients page, and
    // BtnCFClick fills it once a holder is accepted.
    codigoTitular_->hide();

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    v->addWidget(PageControl, 1);

    // Page "Produtos".
    auto* produtos = new QWidget;
    produtos->setObjectName(QStringLiteral("TabProdutos"));
    auto* pv = new QVBoxLayout(produtos);
    auto* busca = new QGridLayout;
    pv->addLayout(busca);
    busca->addWidget(core::CriaRotulo(produtos, "TitCod", "Código/ISBN"), 0, 0);
    EdtCod = campoAssinatura(produtos, "EdtCod", 120);
    core::Maiusculas(EdtCod);
    busca->addWidget(EdtCod, 1, 0);
    busca->addWidget(core::CriaRotulo(produtos, "TitTit", "Título"), 0, 1);
    EdtTit = campoAssinatura(produtos, "EdtTit");
    busca->addWidget(EdtTit, 1, 1);
    busca->addWidget(core::CriaRotulo(produtos, "TitAutor", "Autor"), 0, 2);
    EdtAutor = campoAssinatura(produtos, "EdtAutor");
    busca->addWidget(EdtAutor, 1, 2);
    RBInicio = new QRadioButton(QStringLiteral("Início"), produtos);
    RBInicio->setObjectName(QStringLiteral("RBInicio"));
    RBInicio->setChecked(true);
    RBChave = new QRadioButton(QStringLiteral("Palavra(s) chave(s)"), produtos);
    RBChave->setObjectName(QStringLiteral("RBChave"));
    busca->addWidget(RBInicio, 0, 3);
    busca->addWidget(RBChave, 1, 3);
    busca->addWidget(core::CriaRotulo(produtos, "TitPreco", "Preço"), 2, 0);
    EdtPreco = campoAssinatura(produtos, "EdtPreco", 90);
    busca->addWidget(EdtPreco, 3, 0);
    busca->addWidget(core::CriaRotulo(produtos, "TitQtde", "Qtde"), 2, 1);
    EdtQtde = campoAssinatura(produtos, "EdtQtde", 60);
    busca->addWidget(EdtQtde, 3, 1);
    busca->addWidget(core::CriaRotulo(produtos, "TitDesc", "Desconto"), 2, 2);
    EdtDesc = campoAssinatura(produtos, "EdtDesc", 60);
    busca->addWidget(EdtDesc, 3, 2);
    // The grid shows AuxPed itself, not a copy, so items added by the list, copy and dialog
    // routines need no transfer to the screen.
    Grid = core::CriaGradeLista(produtos, &DM->AuxPed, {"NBOOK", "TITULO", "QTDE", "PRLISTA", "DESCONTO", "VALOR"},
                                {"Código", "Título", "Qtde", "Preço", "Desc", "Valor"});
    pv->addWidget(Grid, 1);
    auto* verbos = new QHBoxLayout;
    pv->addLayout(verbos);
    for (auto [nome, texto] : {std::pair{"BtnPedido", "&Pedido"}, std::pair{"BtnAlterar", "&Alterar"},
                               std::pair{"BtnExcluir", "E&xcluir"}, std::pair{"BtnDesconto", "&Desconto"},
                               std::pair{"BtnNF", "N&Fe"}, std::pair{"BtnCompl", "C&ompl"}})
        verbos->addWidget(botaoPendente(produtos, nome, texto));
    verbos->addStretch(1);
    PageControl->addTab(produtos, QStringLiteral("Produtos"));

    // Page "Presenteados": written while a holder is chosen.
    Presenteados = std::make_unique<parties::EntregasContatos>(
        this, DM->CF, codigoTitular_, parties::EntregasContatos::Presenteado([this] { return !vCF.isEmpty(); }));
    // The condition given to Presenteados reads vCF each time it is called, so it follows later
    // changes of holder. The page must still be told to look again, which BtnCFClick does through
    // MostraVerbos.
    PageControl->addTab(Presenteados->PaginaEntrega(), QStringLiteral("Presenteados"));
    // Just the delivery page becomes a tab. The contacts page is made a hidden child of the form,
    // so it has an owner and does not appear as a window.
    Presenteados->PaginaContatos()->setParent(this);
    Presenteados->PaginaContatos()->hide();
    QPushButton* cep = botaoPendente(Presenteados->FichaEntrega, "BtnCepE", "&C");
    // Placed by coordinates inside the recipient's sheet, relative to FichaEntrega.
    cep->setGeometry(90, 124, 24, 22);
    Presenteados->AbreEntregasVazias();

    // Bottom panel.
    auto* rodape = new QHBoxLayout;
    v->addLayout(rodape);
    rodape->addWidget(core::CriaRotulo(this, "TitFpg", "Pagto:"));
    DBFpg = new QComboBox(this);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    rodape->addWidget(DBFpg);
    rodape->addWidget(core::CriaRotulo(this, "TitParc", "Parc:"));
    DBParc = campoAssinatura(this, "DBParc", 40);
    rodape->addWidget(DBParc);
    // Adds a caption and a value label side by side and returns the value label. The caption's
    // object name is "Tit" plus the label's, as in "TitLblQtde"; the temporary QByteArray lives
    // until the call ends, so its pointer stays valid.
    const auto total = [&](const char* titulo, const char* nome) {
        rodape->addWidget(core::CriaRotulo(this, QByteArray(QByteArray("Tit") + nome).constData(), titulo));
        QLabel* l = core::CriaRotulo(this, nome);
        rodape->addWidget(l);
        return l;
    };
    LblQtde = total("Qtde:", "LblQtde");
    LblTBruto = total("T.Bruto:", "LblTBruto");
    LblTotLiq = total("Total Liq:", "LblTotLiq");
    LblFrete = total("Frete:", "LblFrete");
    LblTotalNota = total("Total Nota:", "LblTotalNota");
    UltVd = core::CriaRotulo(this, "UltVd", "Ult Venda:");
    DtUltVd = core::CriaRotulo(this, "DtUltVd");
    VlUltvd = core::CriaRotulo(this, "VlUltvd");
    // These stay hidden until SelecionaCli finds an earlier sale to show.
    for (QLabel* l : {UltVd, DtUltVd, VlUltvd}) {
        rodape->addWidget(l);
        l->hide();
    }
    rodape->addStretch(1);
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair");
    BtnSair->setAutoDefault(false);
    rodape->addWidget(BtnSair);

    // The active payment forms of the credit side.
    db::Query fpg(&DM->connection());
    fpg.setSql(QStringLiteral("select codigo from fpg where dc = 'C' and ativo = :ativo order by codigo"));
    fpg.setParam(QStringLiteral("ativo"), true);
    fpg.open();
    for (; !fpg.eof(); fpg.next())
        DBFpg->addItem(fpg[QStringLiteral("codigo")].asString().trimmed());
    // Opened if no other screen has done so, and left open on closing because the dataset is
    // shared through DM.
    if (!DM->Tipo_Produto.active())
        DM->Tipo_Produto.open();

    // The titles go into fresh order buffers of a sale without a party yet.
    sales::IniciaAuxCtr();
    // The party is still empty here; BtnCFClick writes CLIFORN into this header when a holder is
    // accepted.
    sales::DefineAuxCtr(kOpAssinatura, QString(), QStringLiteral("C"));
    // AuxPed may still hold another screen's items, so it is closed and created anew. The
    // destructor undoes the filter switched on here.
    DM->AuxPed.close();
    DM->AuxPed.setFiltered(true);
    DM->AuxPed.createDataSet();
    // The date comes from the database server, so a wrong workstation clock does not show.
    LblData->setText(core::TDataHoraServidor(DM->connection()).pegaData().toString(QStringLiteral("dd/MM/yy")));
    MostraTotais();

    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnVendedor, [this] { SelVendedor(); });
    Liga(BtnSair, [this] { close(); });
    core::AoEnter(EdtCod, [this] { BtnPesqtitClick(); });
}

TFrmPedAssin::~TFrmPedAssin()
{
    // The recipients page is closed first, while the hidden code field and the widgets it was
    // built on still exist.
    Presenteados->Fecha();
    sales::PassoDeLimpeza([] {
        // AuxPed outlives the form, so the filter is switched off and the items dropped before
        // another screen uses it.
        DM->AuxPed.setFiltered(false);
        DM->AuxPed.createDataSet();
    });
}

void TFrmPedAssin::limpaTitular()
{
    for (QLabel* l : {LblCliente, LblEndereco, LblContato, LblCGC, LblSaldo, LblCredCliente})
        l->clear();
}

void TFrmPedAssin::BtnCFClick()
{
    // Kept so that a refused customer leaves the earlier holder in place: with CL0001 chosen and
    // CL0002 refused for overdue instalments, vCF goes back to CL0001.
    const QString anterior = vCF;
    core::PresetTela picker{QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), true}}};
    // With a holder already chosen and found, the registry also receives SoAlterar; the first
    // choice opens it with AbIncluir alone.
    if (!vCF.isEmpty() && Bib::AchaCliente(QStringLiteral("C"), vCF))
        picker.ajustes.push_back({QString(), QStringLiteral("SoAlterar"), true});
    // An empty map means nothing was chosen, and the current holder stays as it was.
    const QVariantMap escolhido = core::escolheEmTela(picker, this, QStringLiteral("BtnCF"));
    if (escolhido.isEmpty())
        return;
    const QString codigo = escolhido.value(QStringLiteral("CODIGO")).toString().trimmed();
    // Tested before vCF changes, so there is nothing to restore.
    if (codigo == kConsumidorAssinatura) {
        ui::showMessage(QStringLiteral("Esta operação não pode ser feita ao CONSUMIDOR"));
        return;
    }
    // SelecionaCli works on vCF, not on an argument, so the new code has to be in place before the
    // checks run.
    vCF = codigo;
    if (!SelecionaCli(QStringLiteral("CHECAR"))) {
        // Putting the code back is enough for the screen, because SelecionaCli refuses before it
        // touches labels or order fields. DM->CF was opened for the refused customer, so it is
        // closed.
        vCF = anterior;
        DM->CF.close();
        return;
    }
    // Set after acceptance, so recipients cannot be written under a refused customer's code.
    codigoTitular_->setText(vCF);
    sales::GravaCampoAuxCtr(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
    Presenteados->MostraVerbos();
}

bool TFrmPedAssin::SelecionaCli(const QString& modo)
{
    core::Ampulheta ampulheta;
    // Must come first: campoTitular reads the customer's row further down.
    Bib::AbreCliforn(QStringLiteral("C"), vCF);
    // 1-2. Credit bureau and overdue instalments.
    if (sales::RecusaRestricoesCliente(vCF, kOpAssinatura, modo))
        return false;
    // 3. Balances and the credit limit, in warning mode.
    const sales::SaldosCliente saldos = sales::LeSaldosCliente(vCF);
    // The limit is tested in "CHECAR" mode alone, and a true result refuses the customer. No order
    // value is known yet, so a default Currency is passed as the amount.
    if (modo == QLatin1String("CHECAR")
        && sales::ChecaLimiteCredito(kOpAssinatura, QStringLiteral("Avisar"), saldos.aberto, saldos.exame, Currency()))
        return false;
    // Past this point nothing refuses the customer, so the form's fields may be overwritten. A new
    // check that can return false belongs above this line, or BtnCFClick could no longer restore
    // the earlier holder.
    vSaldo_Aberto = saldos.aberto;
    vSaldo_Exame = saldos.exame;
    vCredCliente = saldos.credito;
    // 4. Display.
    const sales::ExibicaoCliente e = sales::ExibeCliente(saldos);
    limpaTitular();
    LblCredCliente->setText(e.credito);
    LblSaldo->setText(e.saldo);
    LblCliente->setText(e.nome);
    LblEndereco->setText(e.endereco);
    LblContato->setText(e.contato);
    LblCGC->setText(e.cgc);
    // A customer without a salesperson leaves the label and the order's VENDEDOR as they were.
    if (!e.vendedor.isEmpty()) {
        LblVendedor->setText(e.vendedor);
        sales::GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), e.vendedor, QStringLiteral("T"));
    }
    // 5.
    NFeDisponivel = Bib::FlagEmpresa("NFE") && e.documentoNFe;
    // 6. The customer's payment condition.
    const QString condpg = campoTitular("CONDPG");
    // An empty condition or "0" leaves the payment fields untouched. Otherwise a blank FPG becomes
    // "BR" and the first character of CONDPG becomes the instalments: CONDPG "3" with no FPG gives
    // "BR" and "3".
    if (!condpg.isEmpty() && condpg != QLatin1String("0")) {
        vFPG = campoTitular("FPG").isEmpty() ? QStringLiteral("BR") : campoTitular("FPG");
        vParc = condpg.left(1);
        // The combo is not editable, so Qt selects the code only if it is among the active forms
        // loaded by the constructor. For another code the combo does not move, while vFPG and the
        // order still receive it.
        DBFpg->setCurrentText(vFPG);
        DBParc->setText(vParc);
        sales::GravaCampoAuxCtr(QStringLiteral("FPG"), vFPG, QStringLiteral("T"));
        sales::GravaCampoAuxCtr(QStringLiteral("PARC"), vParc, QStringLiteral("I"));
    }
    // 7. The last sale; nothing shown when it cannot be read.
    try {
        // The last sale is information only, so an exception while reading it is swallowed and the
        // holder is still accepted.
        if (const auto ultima = sales::UltimaVendaCliente(vCF, {QStringLiteral("2"), QStringLiteral("I"), QStringLiteral("L")})) {
            DtUltVd->setText(formatShortDate(ultima->data));
            VlUltvd->setText(formatMoney(ultima->valor, 2));
            for (QLabel* l : {UltVd, DtUltVd, VlUltvd})
                l->show();
        }
    } catch (const std::exception&) {
    }
    // 8.
    sales::AbreDescontosCliente(vCF);
    // A customer without a state takes the company's, if that table is open. The result goes to
    // the item dialog as vUF.
    vUF = campoTitular("ESTADO").isEmpty() && DM->Empr.active() ? DM->Empr[QStringLiteral("ESTADO")].asString().trimmed()
                                                                 : campoTitular("ESTADO");
    vFJ = campoTitular("FJ").isEmpty() ? QStringLiteral("F") : campoTitular("FJ");
    const QString ie = campoTitular("INSCR");
    // All three conditions are needed: FJ "J" with INSCR "ISENTO" or blank gives false, and so
    // does a blank FJ, which was read as "F" above.
    Contribuinte = vFJ == QLatin1String("J") && !ie.isEmpty() && ie != QLatin1String("ISENTO");
    return true;
}

bool TFrmPedAssin::SelVendedor()
{
    core::PresetTela preset{QStringLiteral("TFrmSelVend"), {}};
    // The salesperson on screen is passed along so the selection can start from it.
    if (!LblVendedor->text().trimmed().isEmpty())
        preset.ajustes.push_back({QString(), QStringLiteral("Codigo"), LblVendedor->text().trimmed()});
    const QVariantMap v = core::escolheEmTela(preset, this, QStringLiteral("BtnVendedorClick"));
    if (v.isEmpty())
        return false;
    const QString codigo = v.value(QStringLiteral("CODIGO")).toString().trimmed();
    // Order field and label are written together; cancelling returns earlier and changes neither.
    sales::GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), codigo, QStringLiteral("T"));
    LblVendedor->setText(codigo);
    return true;
}

void TFrmPedAssin::BtnPesqtitClick()
{
    EdtCod->setText(EdtCod->text().trimmed());
    const QString codigo = EdtCod->text();
    // "LISTA" and "PEDIDO" are commands, matched exactly after trimming; other text goes to the
    // product search together with author and title.
    if (codigo == QLatin1String("LISTA")) {
        const int nped = sales::EscolheListaEscolar(this, QStringLiteral("BtnPesqtitClick"));
        // Zero or less means no list was chosen, and the order is left alone.
        if (nped > 0)
            Inclui_Lista(nped);
        return;
    }
    if (codigo == QLatin1String("PEDIDO")) {
        // EdtCod keeps "PEDIDO" afterwards, so running the search again starts another copy. The
        // totals are redrawn whatever the outcome.
        sales::CopiaItensPedido(this, kOpAssinatura, core::contexto().vES == QLatin1String("S"),
                                QStringLiteral("BtnPesqtitClick"));
        MostraTotais();
        return;
    }
    if (!Bib::PesquisaLivros(codigo, EdtAutor->text(), EdtTit->text(), QStringLiteral("O"), RBChave->isChecked())) {
        EdtCod->setFocus();
        return;
    }
    db::DataSet& lv = DM->PesqLv;
    // A single match skips the results window and goes straight to the item dialog.
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() == 1) {
        lv.first();
        IncAltPed(QStringLiteral("Inclusão"), lv[QStringLiteral("tpprod")].asString(), lv[QStringLiteral("nbook")].asString());
        return;
    }
    catalog::TfrmPesqTit pesquisa(core::contexto().vTipoNF, this);
    pesquisa.setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
    if (core::contexto().vTipoCF == QLatin1String("FF"))
        pesquisa.MostraPrecoLista();
    // The window returns just its result; the chosen product is read from the current row of
    // PesqLv, so nothing may move that dataset in between.
    if (pesquisa.showModal() == ui::mrOk)
        IncAltPed(QStringLiteral("Inclusão"), lv[QStringLiteral("tpprod")].asString(), lv[QStringLiteral("nbook")].asString());
}

void TFrmPedAssin::IncAltPed(const QString& operacao, const QString& tpprod, const QString& nbook)
{
    // Answering No leaves before limpaEntrada, so the search text stays for another try.
    if (sales::ProdutoVinculadoNoPedido(nbook)
        && !ui::confirm(QStringLiteral("Este produto já foi incluído nesta operação. Incluir novamente?"),
                        QStringLiteral("Atenção!")))
        return;
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmAltPed"),
                                               {{QString(), QStringLiteral("Caption"), operacao},
                                                {QString(), QStringLiteral("vCF"), vCF},
                                                {QString(), QStringLiteral("vUF"), vUF},
                                                {QString(), QStringLiteral("vMoeda"), QStringLiteral("R$")},
                                                {QString(), QStringLiteral("vCambio"), 1.0},
                                                {QString(), QStringLiteral("vOP"), kOpAssinatura},
                                                {QString(), QStringLiteral("TPPROD"), tpprod}}},
                                              this, QStringLiteral("IncAltPed"));
    // Totals change only on result 1, but the entry fields are cleared after a cancelled dialog
    // too.
    if (r.value(QStringLiteral("ModalResult")).toInt() == 1)
        MostraTotais();
    limpaEntrada();
}

void TFrmPedAssin::Inclui_Lista(int nped)
{
    {
        // The inner block ends this object before the totals and focus are handled. A list with
        // one title, 2 copies at 100, ends with one item, Qtde 2 and T.Bruto 200,00.
        core::Ampulheta ampulheta;
        sales::CarregaAuxPed(kOpAssinatura, QStringLiteral("I"), sales::OrigemItens::Pedido(QStringLiteral("lista"), nped),
                             sales::FinalidadeItens::Lista);
    }
    MostraTotais();
    EdtCod->clear();
    EdtCod->setFocus();
}

void TFrmPedAssin::limpaEntrada()
{
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        e->clear();
    // Quantity returns to 1 and not to blank, so the next entry starts as one copy with no
    // discount or typed price.
    EdtQtde->setText(QStringLiteral("1"));
    EdtDesc->setText(QStringLiteral("0"));
    EdtPreco->setText(QStringLiteral("0"));
    RBInicio->setChecked(true);
    EdtCod->setFocus();
}

void TFrmPedAssin::MostraTotais()
{
    db::MemDataSet& c = DM->AuxCtr;
    // Without a header row the labels keep their last text; nothing is summed here, the figures
    // are read as AuxCtr holds them.
    if (!c.active() || c.isEmpty())
        return;
    const auto valor = [&](const char* campo) { return c[QString::fromLatin1(campo)].asFloat(); };
    LblQtde->setText(formatNumber(c[QStringLiteral("QTDE")].asInteger(), 0));
    LblTBruto->setText(formatMoney(valor("TOTALLISTA")));
    LblTotLiq->setText(formatMoney(valor("TOTALLIQ")));
    // The freight label adds three header values: VLFRETE 10, VLACESS 2 and VLSEG 3 show as 15,00.
    LblFrete->setText(formatMoney(valor("VLFRETE") + valor("VLACESS") + valor("VLSEG")));
    LblTotalNota->setText(formatMoney(valor("TOTALNF")));
}

void registraAssinaturas()
{
    // Run this before anything opens the screen by name. The form is a local object, so its
    // destructor resets AuxPed as soon as the modal window closes.
    core::registraTela(QStringLiteral("TFrmPedAssin"), [](const core::PresetTela&) {
        TFrmPedAssin f;
        f.showModal();
    });
}

} // namespace nvx::orders
