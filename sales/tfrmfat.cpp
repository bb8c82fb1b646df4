/*
 * Finishes a sale by turning the total to pay into payment rows in DM->AxPgto. Configura must run
 * first: it sets the totals, asks PlanejaPagamento for a plan and opens the cash, one-form or
 * several-payments page. BtnOKClick then validates the current page and ends with mrOk. While rows
 * are entered or reviewed, handlers of this form sit on the shared payment dataset, so
 * AnexaEventos and SoltaEventos must pair up. ConfirmaSemMostrar takes the same decision without a
 * window.
 */
#include "sales/tfrmfat.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/abort.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/camposnumericos.h"
#include "sales/gradepagamentos.h"
#include "sales/pedido/pagamentovenda.h"
#include "sales/pedido/parcelas.h"
#include "sales/tfrmchecarec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::sales {

using core::DM;

namespace {

// Brings a typed amount to Currency, so the payment checks compare it with TotalNF in one type.
Currency valorCampo(const QLineEdit* e)
{
    return Currency::fromDouble(ValorCampo(e));
}

Currency centavos(double v)
{
    return Currency::fromDouble(Bib::Arredonda(-2, v));
}

QDateEdit* campoData(QWidget* pai, const char* nome)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

QLineEdit* campoTexto(QWidget* pai, const char* nome, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(maximo);
    return e;
}

QString dinheiro(Currency v)
{
    return formatMoney(v.toDouble());
}

} // namespace

// Builds the three pages once and wires the events; amounts and payment rows come later, from
// Configura. Parts that depend on the form or on the company settings start hidden.
TFrmFat::TFrmFat(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmFat"));
    setWindowTitle(u8("Finalização da Venda"));
    resize(560, 360);
    auto* raiz = new QVBoxLayout(this);

    // Top panel: value, payment form, salesperson.
    auto* topo = new QFrame(this);
    topo->setObjectName(QStringLiteral("PnTopo"));
    topo->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* t = new QGridLayout(topo);
    LblValor = core::CriaRotulo(topo, "LblValor");
    QFont negrito = LblValor->font();
    negrito.setBold(true);
    LblValor->setFont(negrito);
    LblPg = core::CriaRotulo(topo, "LblPg");
    t->addWidget(LblValor, 0, 0, 1, 4);
    t->addWidget(LblPg, 1, 0, 1, 4);
    t->addWidget(core::CriaRotulo(topo, "LblVendedor", "Vendedor:"), 2, 0);
    // The list shows each salesperson's code and name; the box keeps the code, which
    // the callers read, with the name beside it.
    EdtVendedor = new QComboBox(topo);
    EdtVendedor->setObjectName(QStringLiteral("EdtVendedor"));
    // The combo box uses a table as its popup, so the list can show two columns while the closed
    // box shows the code.
    auto* listaVendedores = new QTableView(EdtVendedor);
    listaVendedores->horizontalHeader()->hide();
    listaVendedores->verticalHeader()->hide();
    listaVendedores->setSelectionBehavior(QAbstractItemView::SelectRows);
    listaVendedores->setShowGrid(false);
    listaVendedores->setMinimumWidth(300);
    EdtVendedor->setView(listaVendedores);
    LblNomeVendedor = core::CriaRotulo(topo, "LblNomeVendedor");
    auto* vendedor = new QHBoxLayout;
    vendedor->addWidget(EdtVendedor);
    vendedor->addWidget(LblNomeVendedor, 1);
    t->addLayout(vendedor, 2, 1);
    LblComissao = core::CriaRotulo(topo, "LblComissao", "Com %");
    CEComissao = CriaCampoNumero(topo, "CEComissao");
    // The rate is a display of the salesperson's record, filled by MostraComissao, and cannot be
    // typed.
    CEComissao->setReadOnly(true);
    t->addWidget(LblComissao, 2, 2);
    t->addWidget(CEComissao, 2, 3);
    LblComissao->hide();
    CEComissao->hide();
    raiz->addWidget(topo);

    // The current page is also state: BtnOKClick decides by it which checks and which way of
    // writing the rows apply.
    PGC = new QStackedWidget(this);
    PGC->setObjectName(QStringLiteral("PGC"));
    raiz->addWidget(PGC, 1);

    // One payment form in one or more instalments.
    pg1 = new QWidget(PGC);
    pg1->setObjectName(QStringLiteral("pg1"));
    auto* f1 = new QGridLayout(pg1);
    LblNDocto = core::CriaRotulo(pg1, "LblNDocto", "Num Documento::");
    EdtNDocto = campoTexto(pg1, "EdtNDocto", 16);
    f1->addWidget(LblNDocto, 0, 0);
    f1->addWidget(EdtNDocto, 0, 1);
    f1->addWidget(core::CriaRotulo(pg1, "LblVencto", "Vencimento:"), 1, 0);
    EdtVencto = campoData(pg1, "EdtVencto");
    f1->addWidget(EdtVencto, 1, 1);
    f1->addWidget(core::CriaRotulo(pg1, "LblDias", "Dias:"), 1, 2);
    EdtDias = CriaCampoNumero(pg1, "EdtDias");
    f1->addWidget(EdtDias, 1, 3);
    f1->addWidget(core::CriaRotulo(pg1, "LblValorParc", "Valor da Parcela:"), 2, 0);
    EdtValor = CriaCampoNumero(pg1, "EdtValor");
    f1->addWidget(EdtValor, 2, 1);
    LblCompl = core::CriaRotulo(pg1, "LblCompl", "Complemento:");
    EdtCompl = campoTexto(pg1, "EdtCompl", 4);
    f1->addWidget(LblCompl, 3, 0);
    f1->addWidget(EdtCompl, 3, 1);
    LblBanco = core::CriaRotulo(pg1, "LblBanco", "Banco");
    EdtBanco = campoTexto(pg1, "EdtBanco", 4);
    f1->addWidget(LblBanco, 4, 0);
    f1->addWidget(EdtBanco, 4, 1);
    LblBanco->hide();
    EdtBanco->hide();
    CBParcUnica = new QCheckBox(u8("Parc. Única com Desconto:"), pg1);
    CBParcUnica->setObjectName(QStringLiteral("CBParcUnica"));
    EdtDescUnica = CriaCampoNumero(pg1, "EdtDescUnica");
    f1->addWidget(CBParcUnica, 5, 0);
    f1->addWidget(EdtDescUnica, 5, 1);
    CBParcUnica->hide();
    EdtDescUnica->hide();
    f1->setRowStretch(6, 1);
    PGC->addWidget(pg1);

    // Several payments: the rows, the entry line, the totals.
    PgOutros = new QWidget(PGC);
    PgOutros->setObjectName(QStringLiteral("PgOutros"));
    auto* fo = new QVBoxLayout(PgOutros);
    Grid = CriaGradePagamentos(PgOutros, {QStringLiteral("TIPO"), QStringLiteral("NDOCTO"), QStringLiteral("COMPL"),
                                          QStringLiteral("DIAS"), QStringLiteral("DATA"), QStringLiteral("VALOR")},
                               {QStringLiteral("Tipo"), QStringLiteral("Nr Docto"), QStringLiteral("Compl"),
                                QStringLiteral("Dias"), QStringLiteral("Vencimento"), QStringLiteral("Valor")},
                               {QStringLiteral("TIPO")});
    fo->addWidget(Grid, 1);
    PnOutros = new QFrame(PgOutros);
    PnOutros->setObjectName(QStringLiteral("PnOutros"));
    auto* linha = new QGridLayout(PnOutros);
    const char* titulos[] = {"Tp Pgto", "Nr Docto", "Dt Vencto", "Valor", "Compl/Bco", "Parc"};
    for (int i = 0; i < 6; ++i)
        linha->addWidget(new QLabel(QString::fromUtf8(titulos[i]), PnOutros), 0, i);
    FpgOu = new QComboBox(PnOutros);
    FpgOu->setObjectName(QStringLiteral("FpgOu"));
    EdtNDoctoOu = campoTexto(PnOutros, "EdtNDoctoOu", 16);
    EdtVenctoOu = campoData(PnOutros, "EdtVenctoOu");
    ValorOu = CriaCampoNumero(PnOutros, "ValorOu");
    EdtComplOu = campoTexto(PnOutros, "EdtComplOu", 4);
    EdtParcOu = new QSpinBox(PnOutros);
    EdtParcOu->setObjectName(QStringLiteral("EdtParcOu"));
    // The minimum of 1 keeps the instalment split in BtnIncluirClick from receiving a zero count.
    EdtParcOu->setRange(1, 99);
    BtnIncluir = core::CriaBotao(PnOutros, "BtnIncluir", "&Incluir", 3, "Inclui o pagamento");
    QWidget* campos[] = {FpgOu, EdtNDoctoOu, EdtVenctoOu, ValorOu, EdtComplOu, EdtParcOu, BtnIncluir};
    for (int i = 0; i < 7; ++i)
        linha->addWidget(campos[i], 1, i);
    fo->addWidget(PnOutros);
    auto* totais = new QHBoxLayout;
    LblPago = core::CriaRotulo(PgOutros, "LblPago", "Pago:");
    LblSaldo = core::CriaRotulo(PgOutros, "LblSaldo", "Saldo:");
    LblTroco = core::CriaRotulo(PgOutros, "LblTroco", "Troco:");
    for (QLabel* l : {LblPago, LblSaldo, LblTroco})
        totais->addWidget(l);
    fo->addLayout(totais);
    PGC->addWidget(PgOutros);

    // Cash.
    Reais = new QWidget(PGC);
    Reais->setObjectName(QStringLiteral("Reais"));
    auto* fr = new QFormLayout(Reais);
    VlReais = CriaCampoNumero(Reais, "VlReais");
    fr->addRow(QStringLiteral("Valor Pago:"), VlReais);
    LblTrocoReais = core::CriaRotulo(Reais, "LblTrocoReais");
    fr->addRow(QStringLiteral("Troco:"), LblTrocoReais);
    PGC->addWidget(Reais);

    // Bottom panel.
    auto* baixo = new QFrame(this);
    baixo->setObjectName(QStringLiteral("Panel1"));
    baixo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* b = new QHBoxLayout(baixo);
    b->addStretch();
    BtnOK = core::CriaBotao(baixo, "BtnOK", "&OK", 9, "Confirma o pagamento");
    BtnCancelar = core::CriaBotao(baixo, "BtnCancelar", "&Sair", 2, "Volta ao pedido");
    BtnExcluir = core::CriaBotao(baixo, "BtnExcluir", "&Excluir", 1, "Exclui o pagamento selecionado");
    for (QPushButton* p : {BtnOK, BtnCancelar, BtnExcluir})
        b->addWidget(p);
    // Enter is routed by keyPressEvent according to the focused field, so none of these buttons
    // may claim it as an auto-default button.
    for (QPushButton* p : {BtnOK, BtnCancelar, BtnExcluir, BtnIncluir})
        p->setAutoDefault(false);
    // Deleting rows applies just to the several-payments page, where Configura shows the button.
    BtnExcluir->hide();
    raiz->addWidget(baixo);

    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnCancelar, [this] { BtnCancelarClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    // Exceptions must not leave a Qt slot, and posting a payment row may throw Abort, so these
    // handlers run through core::Protegido.
    const auto protegido = [](auto handler) {
        return [handler] { core::Protegido(handler); };
    };
    connect(FpgOu, &QComboBox::currentTextChanged, this, protegido([this] { FpgOuChange(); }));
    connect(VlReais, &QLineEdit::editingFinished, this, protegido([this] { VlReaisExit(); }));
    connect(EdtNDocto, &QLineEdit::editingFinished, this, protegido([this] { EdtNDoctoExit(); }));
    connect(EdtDias, &QLineEdit::editingFinished, this, protegido([this] { EdtDiasExit(); }));
    connect(EdtValor, &QLineEdit::editingFinished, this, protegido([this] { EdtValorExit(); }));
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                const auto* m = static_cast<const db::DataSetModel*>(Grid->model());
                // The field is found through the model and compared by name, so the recalculation
                // does not depend on the column's position. There is no previous cell the first
                // time, which gives -1.
                const int campo = anterior.isValid() ? m->fieldIndex(anterior.column()) : -1;
                // Leaving the DIAS column sideways recalculates the due date; moving up or down
                // within the column does not.
                if (campo >= 0 && atual.column() != anterior.column()
                    && m->dataSet()->field(campo).name().compare(QLatin1String("DIAS"), Qt::CaseInsensitive) == 0)
                    core::Protegido([this] { GridColExit(); });
            });
    connect(EdtVendedor, &QComboBox::currentTextChanged, this, [this] { MostraComissao(); });

    core::LISTA_IMAGENS(this);

    // FormCreate.
    auto& relogio = core::principal().fDataHoraServidor;
    // The server's date is preferred; without a server clock the workstation's date is used.
    // Configura may replace it with the order's own date.
    DtEmissao = relogio ? relogio->pegaData() : QDate::currentDate();
}

TFrmFat::~TFrmFat()
{
    // The attached handlers capture this form while the dataset outlives it, so they must be taken
    // off before the object goes.
    SoltaEventos();
}

bool TFrmFat::Consumidor() const
{
    return vCF == QLatin1String("000001");
}

// Prepares the form for one sale and must run before it is shown or confirmed. The order matters:
// the old rows go first, then the salesperson, the totals and the plan, and last the page, whose
// set-up reads the totals.
void TFrmFat::Configura(const QString& vFpg, const QString& vCliforn, const QString& vVendedor, int vNsite, int vParc,
                        double vVenda, double vSinal, double vlST, const QDate& vDtEmissao)
{
    // The issue date, and no payment rows yet.
    if (vDtEmissao.isValid())
        DtEmissao = vDtEmissao;
    // The handlers come off before the rows are emptied, so that clearing the previous payments
    // does not run them.
    SoltaEventos();
    EsvaziaPagamentos();

    // The salesperson: the order's, else the customer's own, else the user when
    // he sells.
    db::Query& vendedores = DM->Vendedor;
    if (!vendedores.active())
        vendedores.open();
    {
        // Filling the box would fire MostraComissao, whose locate moves the cursor of the very
        // dataset this loop walks. Signals stay blocked until the list is complete.
        const QSignalBlocker semAviso(EdtVendedor);
        EdtVendedor->clear();
        // The blank first row lets the box stand on no salesperson, a state that OK then submits
        // to its checks.
        listaVendedor(QString(), QString());
        for (vendedores.first(); !vendedores.eof(); vendedores.next())
            listaVendedor(vendedores[QStringLiteral("CODIGO")].asString(), vendedores[QStringLiteral("NOME")].asString());
    }
    const QString vendedor = VendedorDaVenda(vVendedor, vCliforn);
    // A non-editable box ignores a text missing from its list, so a salesperson outside the
    // offered ones is added first, with an empty name when none is found.
    if (!vendedor.isEmpty() && EdtVendedor->findText(vendedor) < 0)
        listaVendedor(vendedor, NomeDoVendedor(vendedor).value_or(QString()));
    {
        const QSignalBlocker semAviso(EdtVendedor);
        EdtVendedor->setCurrentText(vendedor);
    }
    // Called by hand once, because the selection above was made with signals blocked.
    MostraComissao();

    // A web-shop order brings its document and complement.
    if (vNsite > 0 && DM->AuxCtr.active() && !DM->AuxCtr.isEmpty()) {
        EdtNDocto->setText(DM->AuxCtr[QStringLiteral("NDOCTO")].asString());
        EdtCompl->setText(DM->AuxCtr[QStringLiteral("COMPL")].asString());
    }

    // The value to pay.
    TotalNF = Currency::fromDouble(vVenda) - Currency::fromDouble(vSinal);
    ST = Currency::fromDouble(vlST);
    Fpg = vFpg;
    vCF = vCliforn;
    // A count of zero or less becomes 1, so the tests for a single instalment hold.
    Parc = std::max(vParc, 1);

    // An amount already paid is shown apart: a sale of 500 with 100 paid reads as a balance of
    // 400. That balance is TotalNF, against which the payments are later checked.
    if (vSinal != 0)
        LblValor->setText(QStringLiteral("Valor: ") + formatMoney(vVenda) + QStringLiteral(" - Sinal: ")
                          + formatMoney(vSinal) + QStringLiteral(" = Saldo: ") + dinheiro(TotalNF));
    else
        LblValor->setText(QStringLiteral("Valor: ") + formatMoney(vVenda));
    LblPg->setText(QStringLiteral("Forma Pgto: ") + QString::number(Parc) + QLatin1Char(' ') + Fpg);

    // The fields of the one-form page, which the checks of OK read on every page.
    plano_ = PlanejaPagamento(Fpg, vCF, Parc, TotalNF, ST, DtEmissao);
    // A cheque asks for the bank where other forms ask for the complement. Both fields feed the
    // same complement argument when the rows are written.
    const bool cheque = plano_.tipoPg == QLatin1String("CH");
    LblBanco->setVisible(cheque);
    EdtBanco->setVisible(cheque);
    LblCompl->setVisible(!cheque);
    EdtCompl->setVisible(!cheque);
    if (cheque) {
        LblNDocto->setText(u8("Num 1º Cheque:"));
    } else if (plano_.tipoPg == QLatin1String("CC")) {
        LblNDocto->setText(u8("Num.Cartão:"));
        // Kept for IncluiParcelas, which passes it on when the instalments are laid out.
        DataCartao = plano_.dataCartao;
    }
    // The date goes in first, because MostraDiasPg1 derives the number of days from it.
    EdtVencto->setDate(plano_.vencimento);
    MostraDiasPg1();
    MostraValor(EdtValor, plano_.valorParcela.toDouble(), 2);

    // The page of the form.
    switch (plano_.pagina) {
    case PlanoPagamento::Reais:
        PGC->setCurrentWidget(Reais);
        LblPg->setText(QStringLiteral("Forma Pgto: Reais"));
        MostraValor(VlReais, TotalNF.toDouble(), 2);
        // Called by hand to fill the change label; the field holds exactly the total, so the
        // change is zero and no warning appears.
        VlReaisExit();
        break;
    case PlanoPagamento::Varias:
        PGC->setCurrentWidget(PgOutros);
        // From here on the handlers keep PagoOU in step with the rows: the old value is noted
        // before an edit and the difference added after the post. Insertion stays open, hence the
        // null first handler.
        AnexaEventos(nullptr, [this](db::DataSet&) { AxPgtoBeforeEdit(); },
                     [this](db::DataSet&) { AxPgtoBeforePost(); }, [this](db::DataSet&) { AxPgtoAfterPost(); });
        // No row exists yet, so the whole total is still open.
        SaldoOU = TotalNF;
        BtnExcluir->show();
        break;
    case PlanoPagamento::Condicao:
        // The rows come from the condition, the remainder on the first.
        PGC->setCurrentWidget(PgOutros);
        // The rows are already laid out, so this page opens for review instead of entry.
        MostraRevisao();
        break;
    case PlanoPagamento::UmaForma:
        PGC->setCurrentWidget(pg1);
        break;
    }
}

// The salesperson chosen is the positioned one of the shared list, with his rate;
// his name shows beside the code.
void TFrmFat::MostraComissao()
{
    db::Query& v = DM->Vendedor;
    const QString codigo = EdtVendedor->currentText();
    // The locate moves the shared cursor on purpose, and is tried just with an open list and a
    // code. Without a match the rate shown is zero.
    const bool achou = v.active() && !codigo.isEmpty() && v.locate(QStringLiteral("CODIGO"), codigo);
    MostraValor(CEComissao, achou ? v[QStringLiteral("COMISSAO")].asFloat() : 0.0, 2);
    const int linha = EdtVendedor->findText(codigo);
    // The name comes from the second column of the box's own list, so it also works for a
    // salesperson added outside the dataset.
    LblNomeVendedor->setText(linha < 0 ? QString() : EdtVendedor->model()->index(linha, 1).data().toString());
}

void TFrmFat::listaVendedor(const QString& codigo, const QString& nome)
{
    // The cast relies on QComboBox creating a QStandardItemModel by default; giving the box
    // another model would break it.
    auto* m = static_cast<QStandardItemModel*>(EdtVendedor->model());
    m->setColumnCount(2);
    EdtVendedor->addItem(codigo);
    // addItem has just appended the row and filled its first column, so the name goes to the last
    // row. The model takes ownership of the item.
    m->setItem(m->rowCount() - 1, 1, new QStandardItem(nome));
    static_cast<QTableView*>(EdtVendedor->view())->resizeColumnsToContents();
}

void TFrmFat::MostraDiasPg1()
{
    // The counterpart of EdtDiasExit: an issue on 10 March with a due date of 9 April gives 30
    // days.
    MostraValor(EdtDias, double(DtEmissao.daysTo(EdtVencto->date())), 0);
}

void TFrmFat::formShow()
{
    // The work sits in a separate FormShow so that ConfirmaSemMostrar can run the same preparation
    // without a window.
    FormShow();
}

void TFrmFat::FormShow()
{
    // The forms offered on the several-payments line.
    if (Fpg == QLatin1String("OU")) {
        // "OU" itself is left out, since a row of a several-payments sale must name a concrete
        // form. The consumer loses four more codes below.
        QString filtro = QStringLiteral("(DC='C') AND (CODIGO<>'OU') and (ATIVO=")
                         + DM->connection().dialect().vTrue() + QLatin1Char(')');
        if (Consumidor())
            filtro += QStringLiteral(" and (CODIGO<>'CL') and (CODIGO<>'RR') and (CODIGO<>'BR') and (CODIGO<>'DC')");
        db::DataSet& formas = DM->FPG;
        // The filter sits on the shared dataset and stays there until FormClose puts the general
        // one back.
        formas.setFilter(filtro);
        formas.setFiltered(true);
        if (!formas.active())
            formas.open();
        // Clearing and filling the list would run FpgOuChange on passing selections. LimpaOU calls
        // it once afterwards, with the final choice.
        const QSignalBlocker semAviso(FpgOu);
        FpgOu->clear();
        for (formas.first(); !formas.eof(); formas.next())
            FpgOu->addItem(formas[QStringLiteral("CODIGO")].asString());
        // The entry line is reset before the totals are shown; both steps need the list of forms
        // and the total set by Configura.
        LimpaOU();
        TotaisOutros();
    }
    // The salesperson first.
    if (EdtVendedor->isEnabled())
        EdtVendedor->setFocus();
    // The single payment with discount.
    db::Query base(&DM->connection());
    base.setSql(QStringLiteral("select parc_unica from base"));
    base.open();
    // An empty table counts as the option switched off.
    const bool unica = !base.eof() && base[QStringLiteral("PARC_UNICA")].asBoolean();
    // A single discounted payment is an alternative to instalments, so it is offered just for more
    // than one, and not for the form "BR". The box starts unchecked with 10 percent proposed.
    if (unica && Fpg != QLatin1String("BR") && Parc > 1) {
        CBParcUnica->setChecked(false);
        CBParcUnica->show();
        MostraValor(EdtDescUnica, 10, 2);
        EdtDescUnica->show();
    }
}

void TFrmFat::Recusa(const QString& texto, QWidget* campo, bool atencao)
{
    // The flag chooses between an error box and a plain message. The field may be null, as when
    // ConfirmaSemMostrar has nothing to focus.
    if (atencao)
        ui::error(texto);
    else
        ui::showMessage(texto);
    if (campo)
        campo->setFocus();
}

// Handles the current page in one of three branches. A one-form sale in several instalments needs
// two confirmations: the first lays out the rows and turns to the grid, and the second falls into
// the grid branch.
void TFrmFat::BtnOKClick()
{
    const FormaPagamentoVenda forma = LeFormaPagamentoVenda(Fpg);
    // These checks come before any row is touched. They read the fields of the one-form page even
    // when another page is showing, which works because Configura fills the due date for each
    // plan.
    if (const auto recusa = RecusaDadosPagamento(EdtVendedor->currentText(), EdtVencto->date(), DtEmissao,
                                                 forma.tipoPg, EdtNDocto->text())) {
        QWidget* const campo = recusa->campo == RecusaPagamento::Vendedor     ? static_cast<QWidget*>(EdtVendedor)
                               : recusa->campo == RecusaPagamento::Vencimento ? static_cast<QWidget*>(EdtVencto)
                                                                              : static_cast<QWidget*>(EdtNDocto);
        Recusa(recusa->texto, campo, recusa->atencao);
        return;
    }
    db::DataSet& pg = DM->AxPgto;

    // One form: the rows laid out, then confirmed or reviewed.
    if (PGC->currentWidget() == pg1) {
        const Currency valorParc = valorCampo(EdtValor);
        // Checked before the rows are emptied, so a refused value leaves the payment buffer as it
        // was.
        if (const auto recusa = RecusaParcelaUmaForma(valorParc, ST, Parc, TotalNF)) {
            Recusa(recusa->texto, EdtValor, recusa->atencao);
            return;
        }
        // OK can be pressed again after the receipt question was declined, so the rows are rebuilt
        // from nothing; otherwise the instalments would be there twice.
        SoltaEventos();
        EsvaziaPagamentos();
        // isHidden tells whether the box itself was hidden, regardless of the window being on
        // screen. Visibility here means that FormShow offered the option.
        if (!CBParcUnica->isHidden() && CBParcUnica->isChecked() && Fpg != QLatin1String("BR") && Parc > 1) {
            const double desconto = ValorCampo(EdtDescUnica);
            pg.append();
            pg[QStringLiteral("TIPO")] = Fpg;
            // This constant in the document field marks the row as the single-payment alternative.
            // The normal instalments are still written after it, and its value is not part of
            // `soma`.
            pg[QStringLiteral("NDOCTO")] = ParcelaUnicaVenda;
            pg[QStringLiteral("DATA")] = QDateTime(EdtVencto->date(), QTime(0, 0));
            pg[QStringLiteral("DIAS")] = double(DtEmissao.daysTo(EdtVencto->date()));
            // With 10 percent on a total of 300 the alternative row is worth 270.
            pg[QStringLiteral("VALOR")] = centavos((1 - desconto / 100) * TotalNF.toDouble());
            pg.post();
        }
        const QString complemento = forma.tipoPg == QLatin1String("CH") ? EdtBanco->text() : EdtCompl->text();
        const Currency soma =
            IncluiParcelas(Fpg, EdtNDocto->text().trimmed(), complemento, EdtVencto->date(), valorParc, TotalNF, Parc);
        // A single instalment needs no review: the receipt is confirmed at once, and declining it
        // returns to the value.
        if (Parc == 1) {
            if (ChecaRecebimento(Fpg, soma))
                setModalResult(ui::mrOk);
            else
                EdtValor->setFocus();
            return;
        }
        // The window stays open on the grid so that the due dates and values can be looked over
        // before the next OK.
        PGC->setCurrentWidget(PgOutros);
        MostraRevisao();
        Grid->setFocus();
        return;
    }

    // The rows of the grid.
    if (PGC->currentWidget() == PgOutros) {
        // A row still being edited is posted first, so the checks see its last value. An invalid
        // value throws Abort from the handler and ends the confirmation here.
        if (pg.editing())
            pg.post();
        // PagoOU is kept just for the several-payments form, so the change is recalculated from it
        // in that case alone.
        if (Fpg == QLatin1String("OU"))
            TotaisOutros();
        Currency soma;
        if (const auto recusa = RecusaLinhasPagamento(TotalNF, vlTroco, Consumidor(), DtEmissao, soma)) {
            // A negative index means that the refusal concerns no particular row; otherwise the
            // cursor goes to the offending one.
            if (recusa->linha >= 0)
                Grid->setCurrentIndex(Grid->model()->index(recusa->linha, 0));
            Recusa(recusa->texto, Grid, recusa->atencao);
            return;
        }
        if (ChecaRecebimento(Fpg, soma))
            setModalResult(ui::mrOk);
        return;
    }

    // Cash.
    const Currency pago = valorCampo(VlReais);
    // The cash payment is written with this form's handlers off, since it has no running total to
    // maintain.
    SoltaEventos();
    Currency troco;
    if (const auto recusa = LancaPagamentoReais(pago, TotalNF, DtEmissao, troco)) {
        Recusa(recusa->texto, VlReais, recusa->atencao);
        return;
    }
    // The change is taken over after the refusal test, so a refused payment leaves the earlier
    // value in place.
    vlTroco = troco;
    // The question at the counter is skipped when RotImpNFe is set or when no dialogs are allowed.
    // TotalNF is passed rather than the amount handed over, because the change was settled above.
    if (core::contexto().RotImpNFe || semDialogos_ || ChecaRecebimento(Fpg, TotalNF))
        setModalResult(ui::mrOk);
}

void TFrmFat::MostraRevisao()
{
    EscondeOutros();
    // Replaces the entry handlers: new rows are refused and the due date is handled at each post.
    // PagoOU is not tracked in this mode.
    AnexaEventos(&core::TDM::RecusaInsercao, nullptr, &core::TDM::DataVencimento, nullptr);
}

Currency TFrmFat::IncluiParcelas(const QString& vFPG, const QString& NDocto, const QString& vCompl,
                                 const QDate& vDtVencto, Currency vValorParc, Currency vValor, int vParc)
{
    // Adds the sale's own data to the call: the ST amount, the card date and the issue date. The
    // returned sum is what ChecaRecebimento compares with the total.
    return IncluiParcelasVenda(vFPG, NDocto, vCompl, vDtVencto, vValorParc, vValor, vParc, ST, DataCartao, DtEmissao);
}

bool TFrmFat::ChecaRecebimento(const QString& fpg, Currency vTotal)
{
    // The change is worked out just when the sum differs from the total, and a refusal there ends
    // the confirmation before any question.
    if (vTotal != TotalNF && !Troco(vTotal))
        return false;
    // A form paid later brings nothing to collect at the counter, so it passes without the
    // question.
    if (PagamentoAPrazo(fpg) || semDialogos_)
        return true;
    TFrmChecaRec confirma(fpg, this);
    return confirma.showModal() == ui::mrOk;
}

bool TFrmFat::Troco(Currency pago)
{
    if (const auto recusa = RecusaTroco(pago, TotalNF, vlTroco)) {
        // The refusal is shown here, so callers have just to keep the window open on false.
        ui::showMessage(recusa->texto);
        return false;
    }
    return true;
}

// Confirms the sale as if OK had been pressed, without showing the window. It needs a prior
// Configura and runs the opening and closing steps itself; true means that the payment was
// accepted.
bool TFrmFat::ConfirmaSemMostrar()
{
    semDialogos_ = true;
    // Resets the flag on each way out, including an exception, so a later normal use shows its
    // questions again.
    struct Volta {
        bool& b;
        ~Volta() { b = false; }
    } volta{semDialogos_};
    FormShow();
    // OK on what Configura laid out, and again on the review of several instalments.
    const QString complemento = plano_.tipoPg == QLatin1String("CH") ? EdtBanco->text() : EdtCompl->text();
    const PagamentoConfirmado r = ConfirmaPagamento(plano_, Fpg, vCF, EdtVendedor->currentText(), Parc, TotalNF, ST,
                                                    DtEmissao, EdtNDocto->text(), complemento);
    if (r.recusa) {
        // No field receives the focus, since there is no window on screen.
        Recusa(r.recusa->texto, nullptr, r.recusa->atencao);
    } else {
        // The handlers come off before the result is published, so the caller finds the payment
        // dataset with its former ones.
        SoltaEventos();
        vlTroco = r.troco;
        setModalResult(ui::mrOk);
    }
    // No close event arrives for a window that was not shown, so the clean-up is called directly.
    FormClose();
    return modalResult() == ui::mrOk;
}

void TFrmFat::BtnCancelarClick()
{
    // The payment rows are not removed on cancel; the next Configura empties them.
    SoltaEventos();
    setModalResult(ui::mrCancel);
}

// Several payments.

void TFrmFat::FpgOuChange()
{
    const QString codigo = FpgOu->currentText();
    const FormaPagamentoVenda forma = LeFormaPagamentoVenda(codigo);
    // A form marked "N" takes no instalments: the count goes back to 1 and is locked. Other forms
    // unlock it and keep the number typed.
    if (forma.parc == QLatin1String("N")) {
        EdtParcOu->setValue(1);
        EdtParcOu->setEnabled(false);
    } else {
        EdtParcOu->setEnabled(true);
    }
    if (forma.tipoPg == QLatin1String("CC")) {
        // A card's date comes from the form and the issue date. The due date proposed is moved on
        // to a business day, while DataCartao keeps the unadjusted date for IncluiParcelas.
        DataCartao = DataCartaoDaForma(codigo, DtEmissao);
        EdtVenctoOu->setDate(Bib::ProximoDiaUtil(DataCartao));
    }
}

void TFrmFat::BtnIncluirClick()
{
    const QString codigo = FpgOu->currentText();
    const FormaPagamentoVenda forma = LeFormaPagamentoVenda(codigo);
    // A cheque without a number is refused before anything is written; other forms may leave the
    // document empty.
    if (forma.tipoPg == QLatin1String("CH") && EdtNDoctoOu->text().trimmed().isEmpty()) {
        Recusa(QStringLiteral("Digite o número do cheque para continuar"), EdtNDoctoOu, false);
        return;
    }
    const Currency valor = valorCampo(ValorOu);
    if (valor <= Currency()) {
        Recusa(QStringLiteral("O Valor não pode ser negativo ou zerado!"), ValorOu, false);
        return;
    }
    const int n = EdtParcOu->value();
    // The whole value goes along with the truncated instalment because truncated shares can add up
    // to less than the amount entered.
    IncluiParcelas(codigo, EdtNDoctoOu->text().trimmed(), EdtComplOu->text(), EdtVenctoOu->date(),
                   ParcelaTruncada(valor, n), valor, n);
    // The order matters: LimpaOU zeroes the value, TotaisOutros works out the balance, and that
    // balance is then proposed for the next payment. With 60 entered on a total of 100, the field
    // shows 40.
    LimpaOU();
    TotaisOutros();
    MostraValor(ValorOu, SaldoOU.toDouble(), 2);
}

void TFrmFat::BtnExcluirClick()
{
    db::DataSet& pg = DM->AxPgto;
    if (!pg.active() || pg.isEmpty())
        return;
    // An unfinished edit is dropped so that VALOR is again the posted amount, the one PagoOU has
    // counted.
    if (pg.editing())
        pg.cancel();
    // Deleting runs none of the attached handlers, so the amount is taken off by hand, and before
    // the removal, while the cursor is still on the row.
    PagoOU -= pg[QStringLiteral("VALOR")].asCurrency();
    pg.remove();
    LimpaOU();
    TotaisOutros();
}

void TFrmFat::LimpaOU()
{
    // Selecting a text that is already current emits no signal, so the signal is blocked and
    // FpgOuChange called directly; it then runs exactly once in either case.
    const QSignalBlocker semAviso(FpgOu);
    FpgOu->setCurrentText(QStringLiteral("R$"));
    FpgOuChange();
    EdtParcOu->setValue(1);
    EdtNDoctoOu->clear();
    EdtComplOu->clear();
    // Set after FpgOuChange, which may have proposed a card date.
    EdtVenctoOu->setDate(DtEmissao);
    MostraValor(ValorOu, 0, 2);
    FpgOu->setFocus();
}

void TFrmFat::TotaisOutros()
{
    // Change and balance exclude each other. On a total of 100, paying 120 gives 20 of change and
    // no balance, while paying 80 leaves a balance of 20 and no change.
    if (PagoOU > TotalNF) {
        vlTroco = PagoOU - TotalNF;
        SaldoOU = Currency();
    } else {
        SaldoOU = TotalNF - PagoOU;
        vlTroco = Currency();
    }
    LblPago->setText(QStringLiteral("Pago: ") + dinheiro(PagoOU));
    LblSaldo->setText(QStringLiteral("Saldo: ") + dinheiro(SaldoOU));
    LblTroco->setText(QStringLiteral("Troco: ") + dinheiro(vlTroco));
}

void TFrmFat::EscondeOutros()
{
    PnOutros->hide();
}

void TFrmFat::AxPgtoBeforeEdit()
{
    // The value before the edit, which AxPgtoAfterPost subtracts. A new row does not pass here and
    // counts in full, since vlAntOU is zero after each post.
    vlAntOU = DM->AxPgto[QStringLiteral("VALOR")].asCurrency();
}

void TFrmFat::AxPgtoBeforePost()
{
    // Throwing Abort stops the post, so a zero or negative row never reaches PagoOU. The message
    // has been shown by then.
    if (DM->AxPgto[QStringLiteral("VALOR")].asCurrency() <= Currency()) {
        vlAntOU = Currency();
        ui::showMessage(QStringLiteral("O Valor não pode ser negativo ou zerado!"));
        throw Abort();
    }
}

void TFrmFat::AxPgtoAfterPost()
{
    // Adds the difference alone: changing a row from 50 to 70 raises the amount paid by 20, and a
    // new row of 50 raises it by 50.
    PagoOU += DM->AxPgto[QStringLiteral("VALOR")].asCurrency() - vlAntOU;
    vlAntOU = Currency();
    TotaisOutros();
}

void TFrmFat::GridColExit()
{
    db::DataSet& pg = DM->AxPgto;
    if (!pg.active() || pg.isEmpty())
        return;
    pg.edit();
    // The due date is the issue date plus the days typed, at midnight. The post runs whatever
    // handlers are attached; in entry mode an unchanged VALOR adds zero to PagoOU.
    pg[QStringLiteral("DATA")] = QDateTime(DtEmissao.addDays(pg[QStringLiteral("DIAS")].asInteger()), QTime(0, 0));
    pg.post();
}

// Leaving the fields.

void TFrmFat::VlReaisExit()
{
    const Currency pago = valorCampo(VlReais);
    // Paying less than the total shows zero change, not a negative amount.
    LblTrocoReais->setText(dinheiro(pago > TotalNF ? pago - TotalNF : Currency()));
    // A shortfall within the tolerance is ignored. Beyond it this is just a warning on leaving the
    // field; the decision falls on OK.
    if (!semDialogos_ && TotalNF - pago > ToleranciaVenda)
        ui::showMessage(u8("O valor digitado é menor que o total do pedido.\rVolte para a tela anterior para "
                           "conceder o desconto desejado"));
}

void TFrmFat::EdtValorExit()
{
    // With several instalments the field holds one share, which is naturally below the total, so
    // the warning is limited to a single one.
    if (!semDialogos_ && Parc == 1 && TotalNF - valorCampo(EdtValor) > ToleranciaVenda)
        ui::showMessage(u8("O valor digitado é menor que o total do pedido.\rVolte para a tela anterior para "
                           "conceder o desconto desejado"));
}

void TFrmFat::EdtNDoctoExit()
{
    // Nothing is checked on the way to the cancel button, so a bad cheque number cannot prevent
    // leaving. The form is looked up last, after the cheaper tests.
    if (semDialogos_ || focusWidget() == BtnCancelar || LeFormaPagamentoVenda(Fpg).tipoPg != QLatin1String("CH"))
        return;
    if (!Bib::EhInteiro(EdtNDocto->text().trimmed()))
        Recusa(QStringLiteral("Digite o número do cheque (somente números)"), EdtNDocto, false);
}

void TFrmFat::EdtDiasExit()
{
    // Decimals are cut off, so 30,7 counts as 30 days. Setting the date here leaves the typed days
    // as they are.
    EdtVencto->setDate(DtEmissao.addDays(qint64(ValorCampo(EdtDias))));
}

void TFrmFat::keyPressEvent(QKeyEvent* event)
{
    // Both Enter keys drive the form, and other keys keep the base behaviour. Enter confirms from
    // the salesperson by way of the OK button, includes a payment from its value, presses a
    // focused button and otherwise moves to the next field.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        TFrmBase::keyPressEvent(event);
        return;
    }
    QWidget* foco = focusWidget();
    core::Protegido([&] {
        if (foco == EdtVendedor)
            BtnOK->setFocus();
        else if (foco == ValorOu)
            BtnIncluirClick();
        else if (foco == EdtDias) {
            // The due date is recalculated before the focus moves on, so the next field already
            // works with the new date.
            EdtDiasExit();
            focusNextChild();
        } else if (auto* botao = qobject_cast<QPushButton*>(foco))
            botao->click();
        else
            focusNextChild();
    });
    // The event ends here, so no parent acts on the same Enter.
    event->accept();
}

// Closing.

void TFrmFat::formClose()
{
    FormClose();
}

void TFrmFat::FormClose()
{
    // Closing may be reported more than once, by ConfirmaSemMostrar and by the window, and the
    // clean-up must run a single time.
    if (fechado_)
        return;
    fechado_ = true;
    SoltaEventos();
    // Puts the general filter back on the shared list, without the exclusions FormShow added for
    // the several-payments line.
    DM->FPG.setFilter(QStringLiteral("(DC='C') and (ATIVO=") + DM->connection().dialect().vTrue() + QLatin1Char(')'));
}

void TFrmFat::AnexaEventos(db::DataSet::Handler beforeInsert, db::DataSet::Handler beforeEdit,
                           db::DataSet::Handler beforePost, db::DataSet::Handler afterPost)
{
    db::DataSet& pg = DM->AxPgto;
    // The former handlers are saved on the first attachment alone. A second call while attached,
    // such as a change to review, would otherwise save this form's own handlers as the ones to
    // restore.
    if (!eventosAnexados_) {
        anteriores_ = {pg.beforeInsert, pg.beforeEdit, pg.beforePost, pg.afterPost};
        eventosAnexados_ = true;
    }
    pg.beforeInsert = std::move(beforeInsert);
    pg.beforeEdit = std::move(beforeEdit);
    pg.beforePost = std::move(beforePost);
    pg.afterPost = std::move(afterPost);
}

void TFrmFat::SoltaEventos()
{
    // Repeated calls do nothing, so cancel, close and the destructor may each call it. The data
    // module is tested because the form may be destroyed after it is gone.
    if (!eventosAnexados_ || !DM)
        return;
    db::DataSet& pg = DM->AxPgto;
    pg.beforeInsert = anteriores_.beforeInsert;
    pg.beforeEdit = anteriores_.beforeEdit;
    pg.beforePost = anteriores_.beforePost;
    pg.afterPost = anteriores_.afterPost;
    // The saved copies are released too, so nothing they captured is held longer than needed.
    anteriores_ = {};
    eventosAnexados_ = false;
}

} // namespace nvx::sales
