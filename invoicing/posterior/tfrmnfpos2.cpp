/*
 * Drives the dialog that issues or records one invoice for orders that are already saved. The
 * constructor builds the widgets and copies the first order's header and party into ctr_, which
 * the other methods read instead of querying again. FormShow then derives operation, CFOP and
 * document type, and each change of type passes through TipoNFSelect into SerieChange, which
 * decides where the invoice number comes from. Both main buttons end in NotaFiscal: it validates,
 * loads the shared work datasets, settles the number, and saves through the snapshot that nota()
 * builds. When emitting, it also creates the XML before saving and transmits it afterwards.
 * Reserved numbers are shared state, so paths that give up after reserving hand the number back.
 */
#include "invoicing/posterior/tfrmnfpos2.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_nomes.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/principal/comandosfiscais.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/posterior/publicacaonfe.h"
#include "invoicing/posterior/tfrmaltfpg2.h"
#include "invoicing/posterior/tfrmgravanfepos.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "sales/pedido/boletospedido.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/cfoppedido.h"
#include "sales/pedido/notafiscal.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/rateio.h"
#include "sales/pedido/utilpedidos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace nvx::invoicing {

namespace {

using core::DM;

// Marker shown in the number box while no number has been reserved. NotaFiscal swaps it for a real
// one, NumNFExit ignores it and BtnVisClick refuses to save with it, so it must stay a text that
// cannot be read as a number.
const QString kGerar = QStringLiteral("GERAR");

// Operations for which NotaFiscal rebuilds the payment dataset from the installment plan and the
// cash entries before the invoice is put together.
bool vendaPosterior(const QString& op)
{
    return op == QLatin1String("2") || op == QLatin1String("I") || op == QLatin1String("L") || op == QLatin1String("N");
}

// Reads one column of the current branch's company row. The column name goes straight into the SQL
// text, since a placeholder cannot stand for an identifier, so pass only fixed names written in
// the code.
QVariant empresaNFPos(const char* coluna)
{
    return DM->connection().scalar(QStringLiteral("select %1 from empresa where filial=?").arg(QString::fromLatin1(coluna)),
                                   {core::principal().vFilial});
}

// Translates the party kind into the letter stored in cliforn.tipo: "FF" gives F, "FI" gives X,
// and anything else falls to C. The header query and AbreCliforn must use the same letter to reach
// the same party.
QString letraRegistro(const QString& tipoCF)
{
    return tipoCF == QLatin1String("FF") ? QStringLiteral("F") : tipoCF == QLatin1String("FI") ? QStringLiteral("X")
                                                                                              : QStringLiteral("C");
}

} // namespace

// Builds the widgets, connects the signals, then fills the fields from the first order. The
// connections come first, so setting the carrier code here already runs TranspChange. Operation,
// CFOP and series are left to ConfiguraTela, which FormShow calls.
TFrmNFPos2::TFrmNFPos2(const EntradaNFPos2& entrada, QWidget* parent) : TFrmBase(parent), Entrada(entrada)
{
    setObjectName(QStringLiteral("FrmNFPos2"));
    setWindowTitle(QStringLiteral("NF Posterior"));
    vValor = entrada.vValor;
    AltFat = entrada.altFat;
    // Item table of the orders, chosen by party kind, with movcli as the default. It is used to
    // load the items and is also passed on with the note to be saved.
    vNomeArq = entrada.tipoCF == QLatin1String("FF") ? QStringLiteral("movfor")
               : entrada.tipoCF == QLatin1String("FI") ? QStringLiteral("movfil")
                                                       : QStringLiteral("movcli");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(core::CriaRotulo(this, "LblTitulo", "Nota Fiscal Posterior"));
    LblNome = core::CriaRotulo(this, "LblNome");
    LblPed = core::CriaRotulo(this, "LblPed");
    LblValor = core::CriaRotulo(this, "LblValor");
    for (QLabel* l : {LblNome, LblPed, LblValor})
        lay->addWidget(l);
    auto* g = new QGridLayout;
    // A max of 0 leaves the line edit at Qt's default length limit.
    const auto linha = [this](const char* nome, int max = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (max > 0)
            e->setMaxLength(max);
        return e;
    };
    const auto data = [this](const char* nome) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    TipoNF = new QComboBox(this);
    TipoNF->setObjectName(QStringLiteral("TipoNF"));
    Serie = linha("Serie", 3);
    NumNF = linha("NumNF", 6);
    DtEmissao = data("DtEmissao");
    DtSaida = data("DtSaida");
    Transp = new QComboBox(this);
    Transp->setObjectName(QStringLiteral("Transp"));
    Transp->setEditable(true);
    BtnTransp = core::CriaBotao(this, "BtnTransp", "&T");
    LblTransp = core::CriaRotulo(this, "LblTransp");
    Qtde = new QSpinBox(this);
    Qtde->setObjectName(QStringLiteral("Qtde"));
    Qtde->setRange(0, 99999);
    Especie = linha("Especie");
    Peso = linha("Peso");
    PLiq = linha("PLiq");
    FreteCta = new QComboBox(this);
    FreteCta->setObjectName(QStringLiteral("FreteCta"));
    FreteCta->addItems({QStringLiteral("Emitente"), QStringLiteral("Destinatário"), QStringLiteral("Terceiros"),
                        QStringLiteral("Sem Frete")});
    vlFrete = core::CriaRotulo(this, "vlFrete");
    MemoObs = new QPlainTextEdit(this);
    MemoObs->setObjectName(QStringLiteral("MemoObs"));
    NatOp = linha("NatOp", 40);
    CFOP = linha("CFOP", 15);
    Rastreamento = linha("Rastreamento");
    Rastreamento->setToolTip(QStringLiteral("Digite o código de rastreamento (Nr Sedex ou da transportadora)"));
    NPEDCLI = linha("NPEDCLI");
    LblNPedCli = core::CriaRotulo(this, "LblNPedCli", "Pedido do Cliente:");
    int r = 0;
    // Puts a label in column col and its field in col + 1. It captures r by reference, so each ++r
    // between the calls moves the following pairs down a row; a second pair on the same row starts
    // at column 2.
    const auto par = [&](const char* rotulo, QWidget* w, int col = 0) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), this), r, col);
        g->addWidget(w, r, col + 1);
    };
    par("Tipo:", TipoNF);
    par("Série:", Serie, 2);
    ++r;
    par("Número:", NumNF);
    par("Emissão:", DtEmissao, 2);
    ++r;
    par("Saída:", DtSaida);
    ++r;
    par("Transportadora:", Transp);
    g->addWidget(BtnTransp, r, 2);
    g->addWidget(LblTransp, r, 3);
    ++r;
    par("Volumes:", Qtde);
    par("Espécie:", Especie, 2);
    ++r;
    par("Peso Bruto:", Peso);
    par("Peso Líquido:", PLiq, 2);
    ++r;
    par("Frete por conta:", FreteCta);
    g->addWidget(vlFrete, r, 2);
    ++r;
    par("Natureza:", NatOp);
    par("CFOP:", CFOP, 2);
    ++r;
    par("Rastreamento:", Rastreamento);
    g->addWidget(LblNPedCli, r, 2);
    g->addWidget(NPEDCLI, r, 3);
    lay->addLayout(g);
    lay->addWidget(new QLabel(QStringLiteral("Observações:"), this));
    lay->addWidget(MemoObs);
    // Transport and remarks widgets that HabilitaCampos switches as one group. A new field of that
    // kind must be added here, or it stays editable for consumer notes.
    bloco_ = {Transp, BtnTransp, LblTransp, Qtde, Especie, Peso, PLiq, FreteCta, vlFrete, MemoObs};
    auto* botoes = new QHBoxLayout;
    BtnVis = core::CriaBotao(this, "BtnVis", "&Gravar", 0, "Grava a Nota Fiscal sem imprimir (para Talão de NF)");
    BtnImp = core::CriaBotao(this, "BtnImp", "&Emitir", 0, "Emite NF-e");
    BtnFat = core::CriaBotao(this, "BtnFat", "&Cobrança", 0, "Altera forma de faturamento");
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair");
    for (QPushButton* b : {BtnVis, BtnImp, BtnFat, BtnSair})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    connect(BtnVis, &QPushButton::clicked, this, [this] { BtnVisClick(); });
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
    connect(BtnFat, &QPushButton::clicked, this, [this] { BtnFatClick(); });
    connect(BtnSair, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    connect(BtnTransp, &QPushButton::clicked, this, [this] { BtnTranspClick(); });
    // activated fires only when the user picks an item, not when code sets the index, so
    // ConfiguraTela has to call TipoNFSelect itself.
    connect(TipoNF, &QComboBox::activated, this, [this] { TipoNFSelect(); });
    connect(FreteCta, &QComboBox::activated, this, [this] { TipoNFSelect(); });
    // textEdited ignores setText, so code that changes the series must call SerieChange or update
    // ultimaSerie_ on its own.
    connect(Serie, &QLineEdit::textEdited, this, [this] { SerieChange(); });
    connect(NumNF, &QLineEdit::editingFinished, this, [this] { NumNFExit(); });
    connect(Transp, &QComboBox::currentTextChanged, this, [this] { TranspChange(); });

    // The first order's header with its party.
    db::Connection& c = DM->connection();
    // The party type is tested in the join condition rather than in the where clause, so an order
    // whose party is not found still returns its header, with the cf_ columns null. The cf_ prefix
    // keeps the party's columns apart from those of ctr.
    QSqlQuery& q = c.select(QStringLiteral("select ctr.*, cl.inscr as cf_inscr, cl.nome as cf_nome, cl.cgc as cf_cgc,"
                                           " cl.estado as cf_estado, cl.fj as cf_fj, cl.email as cf_email,"
                                           " cl.emailnfe as cf_emailnfe from ctr left join cliforn cl on"
                                           " cl.codigo=ctr.cliforn and cl.tipo=? where ctr.nped=?"),
                            {letraRegistro(entrada.tipoCF), entrada.pedidos.empty() ? 0 : entrada.pedidos.front()});
    // Keys are stored in upper case, so lookups must use upper-case names. If the order is not
    // found the map stays empty, and the reads below yield empty text or zero instead of failing.
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            ctr_.insert(q.record().fieldName(i).toUpper(), q.value(i));
    q.finish();
    Bib::AbreCliforn(letraRegistro(entrada.tipoCF), ctr_.value(QStringLiteral("CLIFORN")).toString().trimmed());
    QSqlQuery& t = c.select(QStringLiteral("select codigo from transp order by codigo"));
    Transp->addItem(QString());
    while (t.next())
        Transp->addItem(t.value(0).toString().trimmed());
    t.finish();
    Transp->setCurrentText(ctr_.value(QStringLiteral("TRANSP")).toString().trimmed());
    // The order stores the freight payer from 1 to 4 while the combo counts from 0: 3 selects
    // index 2, "Terceiros". Values outside the range, such as 0 or 7, fall back to index 0,
    // "Emitente".
    const int frete = ctr_.value(QStringLiteral("FRETECTA")).toInt();
    FreteCta->setCurrentIndex(frete >= 1 && frete <= 4 ? frete - 1 : 0);
    vlFrete->setText(Bib::FormataNumero("###,##0.00", entrada.vFrete));
    Especie->setText(ctr_.value(QStringLiteral("ESPECIE")).toString().trimmed());
    Rastreamento->setText(ctr_.value(QStringLiteral("RASTREAMENTO")).toString().trimmed());
    // The customer's own order number can be edited only when the party is a customer; for other
    // kinds the stored text is shown but disabled.
    const bool cliente = entrada.tipoCF == QLatin1String("CL");
    NPEDCLI->setEnabled(cliente);
    LblNPedCli->setEnabled(cliente);
    NPEDCLI->setText(ctr_.value(QStringLiteral("NPEDCLI")).toString().trimmed());
    Qtde->setValue(entrada.volumes >= 1 ? entrada.volumes : 0);
    if (entrada.vPesoBruto > 0)
        Peso->setText(Bib::FormataNumero("###,##0.000", entrada.vPesoBruto));
    if (entrada.vPesoLiq > 0)
        PLiq->setText(Bib::FormataNumero("###,##0.000", entrada.vPesoLiq));
    // Remarks already stored with the order win; the text prepared by the caller is used only when
    // they are blank.
    const QString obs = ctr_.value(QStringLiteral("OBSNF")).toString();
    MemoObs->setPlainText(obs.trimmed().isEmpty() ? entrada.textoPedidos : obs);
    LblNome->setText(ctr_.value(QStringLiteral("CLIFORN")).toString().trimmed() + QLatin1Char(' ')
                     + ctr_.value(QStringLiteral("CF_NOME")).toString().trimmed());
    LblPed->setText(QStringLiteral("Operação: ") + entrada.nomeOperacao);
    LblValor->setText(QStringLiteral("Valor: ") + Bib::FormataNumero("###,##0.00", vValor));
}

TFrmNFPos2::~TFrmNFPos2() = default;

// The billing button needs open installment rows in AxRec. The screen is configured here and not
// in the constructor, so dates, series and type are set afresh when the dialog is shown.
void TFrmNFPos2::FormShow()
{
    BtnFat->setEnabled(DM->AxRec.active() && !DM->AxRec.isEmpty());
    ConfiguraTela();
    Transp->setFocus();
}

// Fills the type list according to operation and branch, so vOP must be set before the call. The
// first two letters of each item are what TipoNFSelect tests, and the electronic note goes first
// so that index 0 selects it.
void TFrmNFPos2::configuraItensTipo()
{
    TipoNF->clear();
    TipoNF->addItem(QStringLiteral("NE - Nota Fiscal Eletrônica"));
    // The continuous-form note is offered for incoming orders, or when the branch does not use
    // electronic invoices.
    if (ctr_.value(QStringLiteral("ES")).toString().trimmed() == QLatin1String("E") || !empresaNFPos("nfe").toBool())
        TipoNF->addItem(QStringLiteral("NF - Nota Fiscal Formulário Contínuo"));
    if (vOP == QLatin1String("2") || vOP == QLatin1String("N"))
        TipoNF->addItem(QStringLiteral("D1 - Nota Fiscal Consumidor"));
    TipoNF->setCurrentIndex(0);
}

// Derives everything that depends on the order's operation and party, then applies the default
// type. The order matters: vOP, pessoaFJ_ and uf_ feed the CFOP, and cfopCalculado_ must exist
// before TipoNFSelect copies it to the screen.
void TFrmNFPos2::ConfiguraTela()
{
    const QDate hoje = core::agoraServidor().date();
    Serie->setText(core::principal().vSNFisc);
    // Recording the default series as the last one seen makes the first SerieChange a plain fill
    // of the number box, unless TipoNFSelect picks a different series.
    ultimaSerie_ = core::principal().vSNFisc;
    DtEmissao->setDate(hoje);
    DtSaida->setDate(hoje);
    pessoaFJ_ = ctr_.value(QStringLiteral("CF_FJ")).toString().trimmed();
    uf_ = ctr_.value(QStringLiteral("CF_ESTADO")).toString().trimmed();
    vOP = ctr_.value(QStringLiteral("OP")).toString().trimmed();
    const QString inscr = ctr_.value(QStringLiteral("CF_INSCR")).toString().trimmed();
    // Counts as a taxpayer only a legal entity with a real state registration. Type J with
    // "Isento" or a blank registration gives false, and so does any other person type, even with a
    // registration filled in.
    contribuinte_ = pessoaFJ_ == QLatin1String("J") && !inscr.isEmpty() && inscr.toUpper() != QLatin1String("ISENTO");
    const QString obs1 = ctr_.value(QStringLiteral("OBS1")).toString().trimmed();
    // For operations B and C the order itself may carry the CFOP in OBS1 and the nature of the
    // operation in OBS2. With OBS1 blank they are computed as for the other operations.
    if ((vOP == QLatin1String("B") || vOP == QLatin1String("C")) && !obs1.isEmpty()) {
        cfopCalculado_ = obs1;
        NatOp->setText(ctr_.value(QStringLiteral("OBS2")).toString().trimmed());
    } else {
        cfopCalculado_ = sales::DefineCFOP(vOP, pessoaFJ_, uf_, QString(), QStringLiteral("Comercial"), contribuinte_, false);
        NatOp->setText(sales::NaturezaZFM(vOP, pessoaFJ_));
    }
    CFOP->setText(cfopCalculado_);
    // The size test below is needed because contains() is a substring search: an empty operation
    // would match, and so would "34". With it, "3" gives "Dev/Acerto" and an empty operation gives
    // "Direta".
    static const QString devolucoes = QStringLiteral("3478LMQ");
    finalidade_ = vOP == QLatin1String("B") || vOP == QLatin1String("C") ? QStringLiteral("Manual")
                  : vOP.size() == 1 && devolucoes.contains(vOP)         ? QStringLiteral("Dev/Acerto")
                                                                       : QStringLiteral("Direta");
    configuraItensTipo();
    tipoDocumento_ = QStringLiteral("NE");
    TipoNFSelect();
    TranspChange();
}

// Applies the rules of the chosen type to series, date, number and the transport group. It first
// restores the emit button and the computed CFOP, undoing what the consumer type may have changed,
// and ends in SerieChange because setText does not trigger it.
void TFrmNFPos2::TipoNFSelect()
{
    BtnImp->setEnabled(true);
    CFOP->setText(cfopCalculado_);
    const QString item = TipoNF->currentText().left(2);
    const QDate hoje = core::agoraServidor().date();
    if (item == QLatin1String("NE")) {
        tipoDocumento_ = QStringLiteral("NE");
        // Series 900 replaces the branch's usual series while the company row has contingencia
        // equal to 1.
        Serie->setText(empresaNFPos("contingencia").toInt() == 1 ? QStringLiteral("900") : core::principal().vSNFisc);
        Serie->setReadOnly(true);
        DtEmissao->setDate(hoje);
        DtEmissao->setReadOnly(true);
        NumNF->setReadOnly(true);
        HabilitaCampos(true);
    } else if (item == QLatin1String("NF")) {
        tipoDocumento_ = QStringLiteral("NF");
        Serie->setText(core::principal().vSNFisc);
        Serie->setReadOnly(false);
        DtEmissao->setReadOnly(false);
        NumNF->setReadOnly(false);
        HabilitaCampos(true);
    } else {
        // The consumer note is also recorded as type "NF"; only series "D" tells it apart. It can
        // be saved but not emitted here, uses the fixed CFOP 5102 and takes no transport data.
        tipoDocumento_ = QStringLiteral("NF");
        Serie->setText(QStringLiteral("D"));
        Serie->setReadOnly(true);
        DtEmissao->setReadOnly(false);
        BtnImp->setEnabled(false);
        CFOP->setText(QStringLiteral("5102"));
        HabilitaCampos(false);
    }
    SerieChange();
}

// Compares the series with the last one handled, so running it again without a change has no
// effect on numbering. Entering "D" reserves a number at once, leaving "D" returns an unused one,
// and any other new series postpones the reservation to NotaFiscal.
void TFrmNFPos2::SerieChange()
{
    const QString serie = Serie->text().trimmed();
    // With the series unchanged only a blank number is filled in, so a number that was typed or
    // reserved survives choosing the type again.
    if (serie == ultimaSerie_) {
        if (NumNF->text().isEmpty())
            NumNF->setText(kGerar);
        return;
    }
    if (serie == QLatin1String("D")) {
        // Reserved now rather than on saving, because the user sees this number and may overwrite
        // it to match a paper form. If none is obtained the box stays empty and the focus goes to
        // the series.
        const QString numero = Bib::ReservaNumeroNF(QStringLiteral("NF"), QStringLiteral("D"));
        NumNF->setText(numero);
        NumNF->setEnabled(true);
        NumNF->setReadOnly(false);
        ultimaSerie_ = QStringLiteral("D");
        BtnImp->setEnabled(false);
        (numero.isEmpty() ? static_cast<QWidget*>(Serie) : NumNF)->setFocus();
        return;
    }
    // Every series-"D" number is reserved under the type "NF".
    if (ultimaSerie_ == QLatin1String("D") && !UsouNrNota)
        Bib::DevolveNumeroNF(QStringLiteral("NF"), QStringLiteral("D"), QString());
    // Reached for a new series other than "D". The number box is locked on the marker, so the
    // number will come from the reservation made in NotaFiscal.
    ultimaSerie_ = serie;
    NumNF->setText(kGerar);
    NumNF->setEnabled(false);
    BtnImp->setEnabled(true);
}

// Warns when the branch already has an invoice with the same number, type, series, party and
// direction. It is only a warning: answering No returns the focus to the field, while Yes keeps
// the number.
void TFrmNFPos2::NumNFExit()
{
    const QString numero = NumNF->text().trimmed();
    if (numero.isEmpty() || numero == kGerar)
        return;
    db::Connection& c = DM->connection();
    const QString es = c.scalar(QStringLiteral("select es from tpop where codigo=?"), {vOP}).toString().trimmed();
    const int achou = c.scalar(QStringLiteral("select count(*) from nfiscal where nf=? and tpnf=? and serie=? and cliforn=?"
                                              " and es=? and filial=?"),
                               {numero.toInt(), tipoDocumento_, Serie->text().trimmed(),
                                ctr_.value(QStringLiteral("CLIFORN")).toString().trimmed(), es, core::principal().vFilial})
                          .toInt();
    if (achou > 0
        && ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Já existe Nota Fiscal com este número.\rContinuar?"),
                            ui::Icon::Question, ui::Yes | ui::No)
               == ui::No)
        NumNF->setFocus();
}

// An empty result means that nothing was chosen, and the current carrier is kept.
void TFrmNFPos2::BtnTranspClick()
{
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmTransp"), {}}, this, QStringLiteral("BtnTransp"));
    if (r.isEmpty())
        return;
    Transp->setCurrentText(r.value(QStringLiteral("CODIGO")).toString().trimmed());
    LblTransp->setText(r.value(QStringLiteral("NOME")).toString().trimmed());
    Transp->setFocus();
}

// Looks up the name for the typed code. The combo is editable, so this runs at each text change,
// including partial codes, and a blank code clears the label without a query.
void TFrmNFPos2::TranspChange()
{
    const QString codigo = Transp->currentText().trimmed();
    LblTransp->setText(codigo.isEmpty() ? QString()
                                        : DM->connection()
                                              .scalar(QStringLiteral("select nome from transp where codigo=?"), {codigo})
                                              .toString()
                                              .trimmed());
}

// Opens the payment plan for editing, with the first order standing for the whole set but with the
// total value. It needs at least one order. Once the change is confirmed AltFat stays true, and
// nota() passes it on to the save.
void TFrmNFPos2::BtnFatClick()
{
    EntradaAltFpg e;
    e.cabecalho.numero = Entrada.pedidos.front();
    e.vCtaRec = Entrada.ctaRec;
    e.vCF = ctr_.value(QStringLiteral("CLIFORN")).toString().trimmed();
    e.nome = ctr_.value(QStringLiteral("CF_NOME")).toString().trimmed();
    e.Valor = Currency::fromDouble(vValor);
    e.rotuloValor = QStringLiteral("Ped: ") + QString::number(e.nped()) + QStringLiteral("    Valor: ")
                    + Bib::FormataNumero("###,##0.00", vValor);
    // Supplier orders are treated as payable.
    e.pagar = Entrada.tipoCF == QLatin1String("FF");
    e.DtPedido = ctr_.value(QStringLiteral("DTPED")).toDate();
    e.FormaPgAnt = ctr_.value(QStringLiteral("FPG")).toString().trimmed();
    // The rows written carry the order's salesperson, commission, register and CGR.
    e.vVendedor = ctr_.value(QStringLiteral("VENDEDOR")).toString().trimmed();
    e.vComissao = ctr_.value(QStringLiteral("COMISSAO")).toDouble();
    e.vCaixa = ctr_.value(QStringLiteral("CAIXA")).toString().trimmed();
    e.vCGR = ctr_.value(QStringLiteral("CGR")).toString().trimmed();
    TFrmAltFpg2 f(e, this);
    if (f.showModal() == ui::mrOk)
        AltFat = true;
}

void TFrmNFPos2::HabilitaCampos(bool Acao)
{
    for (QWidget* w : bloco_)
        w->setEnabled(Acao);
}

// True only when the order has exactly one invoice row and its number is above zero. No rows, two
// rows, or a single row with a null or zero number all give false.
bool TFrmNFPos2::NPedTemNota(const QString& vNped)
{
    QSqlQuery& q = DM->connection().select(QStringLiteral("select nf from nfiscal where nped=?"), {vNped.toInt()});
    int linhas = 0, nf = 0;
    while (q.next()) {
        ++linhas;
        nf = q.value(0).toInt();
    }
    q.finish();
    return linhas == 1 && nf > 0;
}

// Saves without transmitting, either for a paper form or for an electronic note issued elsewhere.
// Prompts default to No, and any answer other than Yes leaves everything as it was.
void TFrmNFPos2::BtnVisClick()
{
    if (ultimaSerie_ == QLatin1String("D")
        && ui::ui().message(QStringLiteral("Atenção!"),
                            QStringLiteral("Esta opção deve ser utilizada com Talão de Nota Fiscal.\rO sistema gravará esta "
                                           "nota sem imprimir. Continuar?"),
                            ui::Icon::Question, ui::Yes | ui::No, ui::No)
               != ui::Yes)
        return;
    if (tipoDocumento_ == QLatin1String("NE")) {
        if (ui::ui().message(QStringLiteral("Atenção!"),
                             QStringLiteral("Esta opção deve ser utilizada para gravar NFe\remitida em sistema anterior ou "
                                            "pelo Emissor da SEFAZ.\rContinuar?"),
                             ui::Icon::Question, ui::Yes | ui::No, ui::No)
            != ui::Yes)
            return;
        // The order's value, operation and party go to the import dialog, which returns the
        // number, series, date and XML of the note issued elsewhere.
        ContextoNFePos ctx{vValor, vOP, NatOp->text(), ctr_.value(QStringLiteral("CLIFORN")).toString().trimmed(),
                           ctr_.value(QStringLiteral("CF_CGC")).toString()};
        TFrmGravaNFePos g(ctx, this);
        // The first CFOP digit tells the direction: 5102 gives 5, above 3, so "S"; 1102 gives 1,
        // so "E". A blank CFOP reads as 0 and also gives "E".
        g.vES = CFOP->text().left(1).toInt() > 3 ? QStringLiteral("S") : QStringLiteral("E");
        if (g.showModal() != ui::mrOk)
            return;
        NumNF->setText(QString::number(g.Nota.numero));
        Serie->setText(QString::number(g.Nota.serie));
        // Keeps the last series in step with the box, since setText does not run SerieChange and
        // nota() and NotaFiscal both consult ultimaSerie_.
        ultimaSerie_ = Serie->text();
        DtEmissao->setDate(g.Nota.dtEmissao);
        // Kept in the member so that nota() stores the imported XML along with the invoice.
        XML = g.XML;
    }
    // This path does not reserve a number: it must have been typed, imported, or reserved earlier
    // for series "D".
    if (NumNF->text().trimmed() == kGerar || !Bib::ValidaNumeroNF(NumNF->text()))
        return;
    BtnVis->setEnabled(false);
    // NotaFiscal already reports failures of the save itself; this catches errors from the steps
    // around it. The button is enabled again either way, and a successful save closes the dialog
    // through the modal result.
    try {
        NotaFiscal(QStringLiteral("Gravar"));
    } catch (const std::exception&) {
        ui::showMessage(QStringLiteral("Ocorreu um erro ao tentar gravar a Nota"));
    }
    BtnVis->setEnabled(true);
}

// The button is disabled while the work runs so that a second click cannot start another emission,
// and is enabled again even after an error.
void TFrmNFPos2::BtnImpClick()
{
    BtnImp->setEnabled(false);
    try {
        NotaFiscal(QStringLiteral("Emitir"));
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
    }
    BtnImp->setEnabled(true);
}

void TFrmNFPos2::FormClose()
{
    if (DM->AuxPed.active())
        DM->AuxPed.close();
    // Clears the order from the shared operation context, which NotaFiscal sets and which outlives
    // this dialog.
    core::contexto().vNPED = 0;
    // A hand-reserved series-"D" number that was not used goes back.
    if (ultimaSerie_ == QLatin1String("D") && !UsouNrNota && !NumNF->text().trimmed().isEmpty()
        && NumNF->text().trimmed() != kGerar)
        Bib::DevolveNumeroNF(QStringLiteral("NF"), QStringLiteral("D"), QString());
}

// Takes a snapshot of the fields, the order header and the installment plan for saving. XML and
// DifImpostos must be current before the call, and NotaFiscal sets the status, and the type when
// emitting, on the result. Although const, it walks AxRec and leaves it on the first row.
NotaPosterior TFrmNFPos2::nota(const QString& numero) const
{
    NotaPosterior n;
    n.pedidos = Entrada.pedidos;
    n.tabela = vNomeArq;
    n.cliforn = ctr_.value(QStringLiteral("CLIFORN")).toString().trimmed();
    n.nomeParte = ctr_.value(QStringLiteral("CF_NOME")).toString().trimmed();
    n.vOP = vOP;
    n.tpnf = tipoDocumento_;
    n.serie = ultimaSerie_ == QLatin1String("D") ? QStringLiteral("D") : Serie->text().trimmed();
    n.numero = numero.toInt();
    n.cfop = CFOP->text().trimmed();
    n.natOp = NatOp->text().trimmed();
    n.pessoaFJ = pessoaFJ_;
    n.uf = uf_;
    // Joins the chosen date with the server's current time: 10 March picked at 14:30 is saved as
    // 10 March 14:30.
    n.dtEmissao = QDateTime(DtEmissao->date(), core::agoraServidor().time());
    n.transp = Transp->currentText().trimmed();
    n.especie = Especie->text().trimmed();
    n.peso = Peso->text().trimmed();
    n.pliq = PLiq->text().trimmed();
    n.rastreamento = Rastreamento->text().trimmed();
    n.npedcli = NPEDCLI->text().trimmed();
    n.obsnf = MemoObs->toPlainText();
    n.freteIndice = FreteCta->currentIndex();
    n.volumes = Qtde->value();
    n.altFat = AltFat;
    n.difImpostos = DifImpostos;
    n.xml = XML;
    n.vendedor = ctr_.value(QStringLiteral("VENDEDOR")).toString().trimmed();
    n.comissao = ctr_.value(QStringLiteral("COMISSAO")).toDouble();
    n.caixa = ctr_.value(QStringLiteral("CAIXA")).toString().trimmed();
    n.cgr = ctr_.value(QStringLiteral("CGR")).toString().trimmed();
    n.dtPedido = ctr_.value(QStringLiteral("DTPED")).toDate();
    // With AxRec closed the plan is simply empty. NREG travels with each installment so that it
    // can still be tied to its source row.
    if (DM->AxRec.active()) {
        db::DataSet& r = DM->AxRec;
        for (r.first(); !r.eof(); r.next())
            n.parcelas.push_back({r[QStringLiteral("NREG")].value().toLongLong(), r[QStringLiteral("TIPO")].asString().trimmed(),
                                  r[QStringLiteral("NDOCTO")].asString().trimmed(), r[QStringLiteral("DTVENCTO")].value().toDate(),
                                  Currency::fromDouble(r[QStringLiteral("VALOR")].value().toDouble()),
                                  r[QStringLiteral("CONTA")].asString().trimmed(), r[QStringLiteral("GRUPO")].value().toInt()});
        r.first();
    }
    return n;
}

// Runs the whole save or emission. Checks and loads come first, the number is reserved only after
// they pass, and saving comes before transmission. False means that no invoice was saved; true
// means it was, even if the electronic note was then refused. Entrada.pedidos must not be empty.
bool TFrmNFPos2::NotaFiscal(const QString& Acao)
{
    const bool emitir = Acao == QLatin1String("Emitir");
    const QDate hoje = core::agoraServidor().date();
    db::Connection& c = DM->connection();
    const int primeiro = Entrada.pedidos.front();
    // A true result from the check stops the operation; series "D" skips it.
    if (ultimaSerie_ != QLatin1String("D") && Bib::ChecaCadastroNF(ctr_.value(QStringLiteral("ENTREGA")).toInt(), true))
        return false;
    if (emitir) {
        // Giving a gross or net weight makes the carrier mandatory.
        if ((!Peso->text().trimmed().isEmpty() || !PLiq->text().trimmed().isEmpty()) && Transp->currentText().trimmed().isEmpty()) {
            ui::showMessage(QStringLiteral("Selecione a transportadora!"));
            Transp->setFocus();
            return false;
        }
        const QString parte = ctr_.value(QStringLiteral("CLIFORN")).toString().trimmed();
        // Transfers, operations 9 and A, require both sides to share the CNPJ root, its first
        // eight digits: 12.345.678/0001 and 12.345.678/0002 both give 12345678 and pass. Party
        // "DP" is exempt.
        if ((vOP == QLatin1String("9") || vOP == QLatin1String("A")) && parte != QLatin1String("DP")
            && SoDigitos(ctr_.value(QStringLiteral("CF_CGC")).toString()).left(8)
                   != SoDigitos(empresaNFPos("cgc").toString()).left(8)) {
            ui::error(QStringLiteral("Transferências entre Filiais só podem ser efetuadas\rquando Emitente e Destinatário "
                                     "tiverem mesma raiz de CNPJ"),
                      QStringLiteral("Operação Inválida!"));
            return false;
        }
        if (DtEmissao->date() > hoje) {
            ui::showMessage(QStringLiteral("Data de Emissão inválida"));
            DtEmissao->setFocus();
            return false;
        }
        // The departure date may run from the issue date to 30 days after it: for an issue on 10
        // March, up to and including 9 April.
        if (DtSaida->date() < DtEmissao->date() || DtSaida->date() > DtEmissao->date().addDays(30)) {
            ui::showMessage(QStringLiteral("Data de saída inválida"));
            DtSaida->setFocus();
            return false;
        }
        if (empresaNFPos("nfe").toBool() && !core::ServicoNFeAtivo(tipoDocumento_))
            return false;
        if (tipoDocumento_ == QLatin1String("NF")
            && ui::ui().message(QStringLiteral("Impressão de Nota Fiscal!"),
                                QStringLiteral("Verifique se a impressora está OK antes de continuar"), ui::Icon::Warning,
                                ui::Ok | ui::Cancel)
                   == ui::Cancel)
            return false;
    }
    core::Ampulheta ampulheta;
    const QString esOp = c.scalar(QStringLiteral("select es from tpop where codigo=?"), {vOP}).toString().trimmed();
    // An import is an incoming operation with a party in state "EX". It loads the items under its
    // own purpose and skips the item tax validation further down.
    const bool importacao = uf_ == QLatin1String("EX") && esOp == QLatin1String("E");
    if (uf_ == QLatin1String("EX") && esOp != QLatin1String("E")) {
        // Outgoing operations to a foreign party take the place of boarding from the first order's
        // export record; both values go into the XML.
        QSqlQuery& q = c.select(QStringLiteral("select ufembarq, locembarq from nfexp where nped=?"), {primeiro});
        if (q.next()) {
            UFEmb = q.value(0).toString().trimmed();
            LocEmb = q.value(1).toString().trimmed();
        }
        q.finish();
    }
    // A failed attempt leaves its items in the work dataset, so it is emptied before reuse;
    // otherwise a retry would load the same items twice.
    if (DM->AuxPed.active())
        DM->AuxPed.emptyDataSet();
    else
        DM->AuxPed.createDataSet();
    // The shared context is set before the loads. The direction falls back to "S" when tpop gives
    // none for the operation.
    core::contexto().vNPED = primeiro;
    core::contexto().vES = esOp.isEmpty() ? QStringLiteral("S") : esOp;
    core::contexto().vTipoCF = Entrada.tipoCF;
    if (!sales::CarregaAuxCtr(sales::TabelaPedido::CTR, primeiro, sales::FinalidadeCarga::NFPos))
        return false;
    // The header comes from the first order alone, but the items of every order are gathered into
    // the same dataset, forming a single invoice.
    for (int nped : Entrada.pedidos)
        sales::CarregaAuxPed(vOP, QStringLiteral("A"), sales::OrigemItens::Pedido(vNomeArq, nped),
                             importacao ? sales::FinalidadeItens::NFPosImportacao : sales::FinalidadeItens::NFPos, vNomeArq);
    const QString cfop = CFOP->text().trimmed();
    if (!importacao
        && !sales::ValidaImpostosItens(vOP, uf_, tipoDocumento_, ultimaSerie_, pessoaFJ_, finalidade_,
                                       QStringLiteral("Comercial"), cfop, contribuinte_, false, true))
        return false;
    const QString serie = ultimaSerie_ == QLatin1String("D") ? QStringLiteral("D") : Serie->text().trimmed();
    QString numero = NumNF->text().trimmed();
    bool reservado = false;
    // Reserving this late means that a failed check does not use up a number. A number already in
    // the box is used as it is, and reservado stays false so that desfaz will not return it.
    if (numero == kGerar) {
        numero = Bib::ReservaNumeroNF(tipoDocumento_, serie);
        const QString erro = QStringLiteral("Erro ao gerar número da nota. Verifique se tem alguém emitindo.");
        if (numero.isEmpty()) {
            ui::warning(erro);
            NumNF->setText(kGerar);
            return false;
        }
        // Tests the last order of the set. If it already has its invoice, the number just taken
        // goes back and nothing is saved.
        if (NPedTemNota(QString::number(Entrada.pedidos.back()))) {
            Bib::DevolveNumeroNF(tipoDocumento_, serie, erro);
            NumNF->setText(kGerar);
            return false;
        }
        reservado = true;
    }
    // IPI plus ICMS-ST from the loaded header: 50.00 and 30.00 give 80.00. It has to follow the
    // load and precede nota(), which copies it.
    DifImpostos = DM->AuxCtr[QStringLiteral("VLIPI")].value().toDouble() + DM->AuxCtr[QStringLiteral("VLICMSST")].value().toDouble();
    core::contexto().Op = Bib::NomeOperacao(vOP, ctr_.value(QStringLiteral("BX")).toString().trimmed(),
                                            ctr_.value(QStringLiteral("FPG")).toString().trimmed(), 0);
    // Rebuilds the payments from two sources: the planned installments, then the cash credits of
    // each order.
    if (vendaPosterior(vOP)) {
        sales::EsvaziaPagamentos();
        db::Query& pg = DM->AxPgto;
        // The insert hook is lifted while these rows are appended, so it does not run for them,
        // and is put back after the last one.
        const auto bloqueio = pg.beforeInsert;
        pg.beforeInsert = nullptr;
        const NotaPosterior previa = nota(numero);
        const int m = int(previa.parcelas.size());
        for (int k = 0; k < m; ++k) {
            const ParcelaPlano& p = previa.parcelas[size_t(k)];
            pg.append();
            pg[QStringLiteral("TIPO")] = p.tipo;
            // A single installment carries the plain invoice number, such as 1234; with three they
            // become 1234-1, 1234-2 and 1234-3.
            pg[QStringLiteral("NDOCTO")] = m == 1 ? numero : numero + QLatin1Char('-') + QString::number(k + 1);
            pg[QStringLiteral("DATA")] = p.dtvencto;
            pg[QStringLiteral("VALOR")] = p.valor.toDouble();
            pg.post();
        }
        for (int nped : Entrada.pedidos) {
            QSqlQuery& q = c.select(QStringLiteral("select fpg, ndocto, dtvencto, valor from caixa where nped=? and dc='C'"), {nped});
            // The rows are copied out first so that the query is finished before the appends
            // begin. Unlike the installments, these entries keep their own document number.
            std::vector<QVariantList> linhas;
            while (q.next())
                linhas.push_back({q.value(0), q.value(1), q.value(2), q.value(3)});
            q.finish();
            for (const QVariantList& l : linhas) {
                pg.append();
                pg[QStringLiteral("TIPO")] = l[0];
                pg[QStringLiteral("NDOCTO")] = l[1];
                pg[QStringLiteral("DATA")] = l[2];
                pg[QStringLiteral("VALOR")] = l[3];
                pg.post();
            }
        }
        pg.beforeInsert = bloqueio;
    }
    sales::DefineNFAuxCtr(numero, tipoDocumento_, serie, QString());
    sales::DefineComplementoNF(Transp->currentText().trimmed(), Especie->text().trimmed(), Peso->text().trimmed(),
                               PLiq->text().trimmed(), Rastreamento->text().trimmed(), NPEDCLI->text().trimmed(),
                               FreteCta->currentIndex(), Qtde->value(), MemoObs->toPlainText());
    // Common way out for failures after numbering. It returns the number only if this call
    // reserved it. The box goes back to the marker in that case and after any failed emission, so
    // that the next try reserves again; a number typed for a plain save stays for correction.
    const auto desfaz = [&](const QString& mensagem) {
        if (reservado)
            Bib::DevolveNumeroNF(tipoDocumento_, serie, QString());
        if (reservado || emitir)
            NumNF->setText(kGerar);
        ui::warning(mensagem, QStringLiteral("Atenção!"));
    };
    // Plain save: status 0 and no transmission. An order that is already invoiced is reported with
    // its own message, while other errors get the general one.
    if (!emitir) {
        try {
            NotaPosterior n = nota(numero);
            n.statusNF = 0;
            boletos_ = GravaNFPos(n);
        } catch (const PedidoJaFaturado& e) {
            desfaz(QString::fromUtf8(e.what()));
            return false;
        } catch (const std::exception&) {
            desfaz(QStringLiteral("ATENÇÃO: Esta Operação não foi gravada!\rSe houve impressão, cancele o formulário"));
            return false;
        }
        // From here the number belongs to a saved invoice; the flag stops FormClose and
        // SerieChange from returning it.
        UsouNrNota = true;
        setModalResult(ui::mrOk);
        return true;
    }
    // References of a sale return.
    QString obsFisco, cupomRef, ecfRef, chaveEstorno;
    QString natureza = NatOp->text().trimmed();
    QString cfopXml = cfop;
    // For operation 4, OBS1 and OBS2 identify the document being returned. Text in any other form
    // leaves the references empty.
    if (vOP == QLatin1String("4")) {
        const QString obs1 = ctr_.value(QStringLiteral("OBS1")).toString().trimmed();
        const QString obs2 = ctr_.value(QStringLiteral("OBS2")).toString().trimmed();
        bool inteiro = false;
        obs1.toLongLong(&inteiro);
        // Here OBS2 holds the key of the returned CF-e. The CFOP and nature set below go only into
        // the XML; the saved invoice keeps those on screen, since nota() reads the fields.
        if (obs1.startsWith(QStringLiteral("Devolução de venda CF-e"))) {
            chaveEstorno = obs2;
            obsFisco = QStringLiteral("Devolução de venda CF-e SAT Chave: ") + obs2;
            cfopXml = QStringLiteral("1102");
            natureza = QStringLiteral("999 - Estorno de NF-e não cancelada no prazo legal");
        } else if (obs1.size() == 6 && inteiro) {
            // OBS1 with exactly six characters that read as a number, such as 012345, is the
            // coupon number, and OBS2 identifies the ECF.
            cupomRef = obs1;
            ecfRef = obs2;
            obsFisco = QStringLiteral("Devolução de venda ref Cupom ") + obs1;
        }
    }
    ArgumentosNFe a;
    a.Op = vOP;
    a.NaturezaOperacao = natureza;
    a.CFOP = cfopXml;
    a.ClienteFornecedor = ctr_.value(QStringLiteral("CLIFORN")).toString().trimmed();
    a.Vendedor = ctr_.value(QStringLiteral("VENDEDOR")).toString().trimmed();
    a.Transportadora = Transp->currentText().trimmed();
    // Back to the 1-based code: index 0, "Emitente", is sent as "1".
    a.FreteCta = QString::number(FreteCta->currentIndex() + 1);
    a.Especie = Especie->text().trimmed();
    a.Peso = Peso->text().trimmed();
    a.PLiq = PLiq->text().trimmed();
    a.ObsNF = MemoObs->toPlainText();
    a.FPGRed = ctr_.value(QStringLiteral("PARC")).toString().trimmed() + QLatin1Char(' ')
               + ctr_.value(QStringLiteral("FPG")).toString().trimmed();
    a.FPG = ctr_.value(QStringLiteral("FPG")).toString().trimmed();
    a.UFEmb = UFEmb;
    a.LocEmb = LocEmb;
    a.NPedCli = NPEDCLI->text().trimmed();
    a.ObsFisco = obsFisco;
    a.NF = numero.toInt();
    a.Serie = serie.toInt();
    a.QtCompl = Qtde->value();
    a.vEntrega = ctr_.value(QStringLiteral("ENTREGA")).toInt();
    a.Parcelas = ctr_.value(QStringLiteral("PARC")).toInt();
    a.Nped = primeiro;
    a.NSite = ctr_.value(QStringLiteral("NSITE")).toInt();
    a.DtEmissao = hoje;
    a.DtSaida = DtSaida->date();
    a.TPNF = QStringLiteral("NE");
    a.CupomRef = cupomRef;
    a.nECFRef = ecfRef;
    a.cChaveEstorno = chaveEstorno;
    a.Rastreamento = Rastreamento->text().trimmed();
    XML.clear();
    XML = FrmNFE->CriarXML(a);
    // CriarXML reports failure through a text starting with "Erro", not an exception, so the
    // result must be tested before it is treated as a document.
    if (XML.startsWith(QLatin1String("Erro"))) {
        desfaz(XML);
        return false;
    }
    try {
        // Saved with status 9 before anything is transmitted, so a refused note stays on record
        // and can be handled later. The snapshot is taken after the XML is created because it
        // copies it. If the save fails, nothing has been sent and the number can still go back.
        NotaPosterior n = nota(numero);
        n.tpnf = QStringLiteral("NE");
        n.statusNF = 9;
        boletos_ = GravaNFPos(n);
    } catch (const std::exception& e) {
        desfaz(QString::fromUtf8(e.what()));
        return false;
    }
    UsouNrNota = true;
    core::contexto().VendaOnLine = a.NSite > 0;
    const bool autorizada = FrmNFE->EmitirNFe(tipoDocumento_, XML, vOP);
    // The reply is stored whether or not the note was authorized, ahead of any message or
    // printing.
    sales::GravaRetornoNFe(QString::number(primeiro), XML, FrmNFE->MsgRetorno, FrmNFE->MsgMotivo);
    if (autorizada) {
        const QString emailNFe = ctr_.value(QStringLiteral("CF_EMAILNFE")).toString().trimmed();
        // The address kept for electronic invoices wins; the general one is used only when it is
        // blank.
        const QString email = emailNFe.isEmpty() ? ctr_.value(QStringLiteral("CF_EMAIL")).toString().trimmed() : emailNFe;
        const QString emailTransp = a.Transportadora.isEmpty()
                                        ? QString()
                                        : c.scalar(QStringLiteral("select email from transp where codigo=?"), {a.Transportadora})
                                              .toString()
                                              .trimmed();
        PublicaNFeAutorizada({tipoDocumento_, XML, email, numero, serie, emailTransp,
                              ctr_.value(QStringLiteral("CF_NOME")).toString().trimmed(), pessoaFJ_, true});
        // The question appears only if the save reported boletos and the branch has the option on.
        if (boletos_ && empresaNFPos("impbolvd").toBool()
            && ui::ui().message(QStringLiteral("Atenção!!!"), QStringLiteral("Deseja imprimir o(s) Boleto(s)?"),
                                ui::Icon::Question, ui::Yes | ui::No)
                   == ui::Yes)
            core::abreTela(sales::PresetBoletosDoPedido(primeiro), QStringLiteral("BtnImp"));
    } else {
        ui::warning(QStringLiteral("A NFe foi recusada/invalidada pelo motivo:\r") + FrmNFE->MsgMotivo + QLatin1Char(' ')
                        + FrmNFE->MsgRetorno + QStringLiteral("\rO pedido foi gravado e poderá ser impresso em NFe não "
                                                              "Autorizadas."),
                    QStringLiteral("Atenção!"));
    }
    // The dialog closes with OK after a refusal too, because the invoice is already saved and a
    // retry from here would take another number.
    setModalResult(ui::mrOk);
    return true;
}

} // namespace nvx::invoicing
