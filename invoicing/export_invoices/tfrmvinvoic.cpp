/*
 * Edits one export invoice over the shared buffer DM->AuxPed, which feeds the grid, the totals and
 * the printed report. Construction builds the widgets and loads the invoice numbered in
 * core::contexto().vNPED, or starts a new one when that is below 1. A line goes from the product
 * search through MostraProduto to BtnIncluirClick, and changes to the lines update the running
 * totals and call sujo, which enables BtnGravar. That button's state marks unsaved work:
 * BtnGravarClick clears it and formCloseQuery asks about it. Amounts here are in reais; the report
 * converts them.
 */
#include "invoicing/export_invoices/tfrmvinvoic.h"
#include "catalog/tfrmpesqtit.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "invoicing/export_invoices/gravacaoinvoice.h"
#include "invoicing/export_invoices/tfrmaltpinv.h"
#include "invoicing/export_invoices/tfrmcompinv.h"
#include "invoicing/export_invoices/tfrmdescinv.h"
#include "invoicing/export_invoices/tfrmrinvoic.h"
#include "parties/tfrmcliforn.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/pedido/regrasvenda.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

namespace nvx::invoicing {

using core::DM;

namespace {

// Reads a number typed the Brazilian way: dots are dropped as thousands separators and the comma
// becomes the decimal point, so "1.234,56" gives 1234.56. Empty or unreadable text gives 0, which
// the callers that need an exchange rate refuse.
double leNumero(const QString& texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return QLocale::c().toDouble(t);
}

// Writes the format that leNumero reads back: 1234.5 with 2 places becomes "1.234,50".
QString numero(double v, int casas)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', casas);
}

QPushButton* botao(QWidget* pai, const char* nome, const char* texto)
{
    auto* b = new QPushButton(u8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

QLineEdit* campo(const char* nome, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QComboBox* lista(const char* nome, const QStringList& itens, QWidget* pai)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    // Being editable, the list also accepts a text outside its items, both typed by the user and
    // set by carregaInvoice from a stored invoice.
    c->setEditable(true);
    c->addItems(itens);
    return c;
}

} // namespace

// The widgets must exist before FormCreate, which writes to them and loads the invoice into them.
TFrmVInvoic::TFrmVInvoic(QWidget* parent) : TFrmBase(parent)
{
    monta();
    FormCreate();
}

TFrmVInvoic::~TFrmVInvoic() = default;

void TFrmVInvoic::monta()
{
    setObjectName(QStringLiteral("FrmVInvoic"));
    setWindowTitle(u8("Inclusão/Alteração de Invoice"));
    auto* g = new QGridLayout(this);
    BtnCF = botao(this, "BtnCF", "&Cliente");
    LblNome = core::CriaRotulo(this, "LblNome");
    LblEndereco = core::CriaRotulo(this, "LblEndereco");
    LblContato = core::CriaRotulo(this, "LblContato");
    LblOp = core::CriaRotulo(this, "LblOp");
    LblNPed = core::CriaRotulo(this, "LblNPed", "Gerar");
    LblData = core::CriaRotulo(this, "LblData");
    g->addWidget(BtnCF, 0, 0);
    g->addWidget(LblNome, 0, 1, 1, 4);
    g->addWidget(LblOp, 0, 5);
    g->addWidget(LblNPed, 0, 6);
    g->addWidget(LblData, 0, 7);
    g->addWidget(core::CriaRotulo(this, "LbEndereco", "Endereço:"), 1, 0);
    g->addWidget(LblEndereco, 1, 1, 1, 7);
    g->addWidget(core::CriaRotulo(this, "LbContato", "Contato:"), 2, 0);
    g->addWidget(LblContato, 2, 1, 1, 7);

    auto* entrada = new QHBoxLayout;
    EdtCod = campo("EdtCod", this);
    EdtAutor = campo("EdtAutor", this);
    EdtTit = campo("EdtTit", this);
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        core::Maiusculas(e);
    BtnPesqtit = botao(this, "BtnPesqtit", "...");
    EdtQtde = campo("EdtQtde", this);
    EdtQtde->setText(QStringLiteral("1"));
    EdtDesc = campo("EdtDesc", this);
    EdtPrUnit = campo("EdtPrUnit", this);
    BtnIncluir = botao(this, "BtnIncluir", "&Incluir");
    for (QWidget* w : std::initializer_list<QWidget*>{EdtCod, EdtAutor, EdtTit, BtnPesqtit, EdtQtde, EdtDesc, EdtPrUnit,
                                                      BtnIncluir})
        entrada->addWidget(w);
    g->addLayout(entrada, 3, 0, 1, 8);

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid shows the shared buffer itself, not a copy, so what the methods below append, edit
    // or filter is the same data the user sees.
    modelo_ = new db::DataSetModel(&DM->AuxPed, this);
    modelo_->setColumns({QStringLiteral("NBOOK"), QStringLiteral("TITULO"), QStringLiteral("QTDE"), QStringLiteral("PRLISTA"),
                         QStringLiteral("DESCONTO"), QStringLiteral("VALOR")},
                        {u8("Código"), u8("Título"), u8("Qtde"), u8("Pr.Lista"), u8("Desc"), u8("Valor")});
    Grid->setModel(modelo_);
    Grid->horizontalHeader()->setStretchLastSection(true);
    g->addWidget(Grid, 4, 0, 1, 8);
    g->setRowStretch(4, 1);

    Moeda = lista("Moeda", {QStringLiteral("EURO"), QStringLiteral("DOLAR"), QStringLiteral("PESO")}, this);
    TxCambio = campo("TxCambio", this);
    DtVencto = new QDateEdit(this);
    DtVencto->setObjectName(QStringLiteral("DtVencto"));
    DtVencto->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Via = lista("Via", {QStringLiteral("AIR"), QStringLiteral("MAR")}, this);
    Tipo = lista("Tipo", {QStringLiteral("CIF"), QStringLiteral("FOB"), QStringLiteral("FCA")}, this);
    LblSubtotal = core::CriaRotulo(this, "LblSubtotal");
    LblFrete = core::CriaRotulo(this, "LblFrete");
    LblTotalNF = core::CriaRotulo(this, "LblTotalNF");
    LblQtde = core::CriaRotulo(this, "LblQtde");
    const std::pair<const char*, QWidget*> rodape[] = {
        {"Moeda:", Moeda}, {"Câmbio:", TxCambio}, {"Vencimento:", DtVencto}, {"Via:", Via}, {"Tipo:", Tipo},
        {"Qtde Itens:", LblQtde}, {"Subtotal:", LblSubtotal}, {"Frete/Acess:", LblFrete}, {"Total Nota:", LblTotalNF}};
    // Four label and field pairs fit in a row of eight columns. The nine pairs therefore fill rows
    // 5 and 6 and leave the last one on row 7, and the buttons go to lin + 1, row 8.
    int col = 0, lin = 5;
    for (const auto& [titulo, w] : rodape) {
        g->addWidget(new QLabel(u8(titulo), this), lin, col);
        g->addWidget(w, lin, col + 1);
        col += 2;
        if (col >= 8) {
            col = 0;
            ++lin;
        }
    }
    auto* botoes = new QHBoxLayout;
    BtnAlt = botao(this, "BtnAlt", "&Alterar");
    BtnExcluir = botao(this, "BtnExcluir", "E&xcluir");
    BtnDesc = botao(this, "BtnDesc", "&Desconto");
    BtnCompl = botao(this, "BtnCompl", "C&ompl");
    BtnInvoice = botao(this, "BtnInvoice", "&Invoice");
    BtnGravar = botao(this, "BtnGravar", "&Gravar");
    BtnSair = botao(this, "BtnSair", "&Sair");
    for (QPushButton* b : {BtnAlt, BtnExcluir, BtnDesc, BtnCompl, BtnInvoice, BtnGravar, BtnSair})
        botoes->addWidget(b);
    g->addLayout(botoes, lin + 1, 0, 1, 8);

    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnPesqtit, [this] { BtnPesqtitClick(); });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    Liga(BtnAlt, [this] { BtnAltClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    Liga(BtnDesc, [this] { BtnDescClick(); });
    Liga(BtnCompl, [this] { BtnComplClick(); });
    Liga(BtnInvoice, [this] { BtnInvoiceClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnSair, [this] { close(); });
    // Enter follows the course of an entry: in code, author or title it starts the search, and in
    // quantity, discount or price it includes the line.
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        core::AoEnter(e, [this] { BtnPesqtitClick(); });
    for (QLineEdit* e : {EdtQtde, EdtDesc, EdtPrUnit})
        core::AoEnter(e, [this] { BtnIncluirClick(); });
    connect(Grid, &QTableView::doubleClicked, this, [this] { core::Protegido([this] { BtnAltClick(); }); });
    // Connected after setModel, because the view gets a new selection model there. Grid rows count
    // from 0 and records from 1, so selecting row 2 moves the buffer to record 3. BtnAltClick and
    // BtnExcluirClick act on that current record. The comparison avoids moving the buffer to where
    // it already is.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.row() + 1 != DM->AuxPed.recNo())
            DM->AuxPed.setRecNo(i.row() + 1);
    });
    for (QComboBox* c : {Moeda, Via, Tipo})
        connect(c, &QComboBox::currentTextChanged, this, [this] { TxCambioChange(); });
    // textEdited fires only for typing, unlike the signals of the lists and the date, which also
    // fire when the code sets a value.
    connect(TxCambio, &QLineEdit::textEdited, this, [this] { TxCambioChange(); });
    connect(DtVencto, &QDateEdit::dateChanged, this, [this] { TxCambioChange(); });
}

// Puts the window in its starting state. vCF is cleared here, during construction, so a customer
// for an existing invoice has to be assigned between construction and display, where formShow
// picks it up.
void TFrmVInvoic::FormCreate()
{
    core::ContextoOperacao& c = core::contexto();
    LblOp->setText(c.Op);
    vCF.clear();
    const QDate hoje = core::principal().fDataHoraServidor->pegaData();
    LblData->setText(hoje.toString(QStringLiteral("dd/MM/yy")));
    // The filter has to be on before the totals are computed, because RecalculaTotais adds up just
    // the rows it can see.
    DM->AuxPed.setFiltered(true);
    if (c.vNPED < 1)
        DtVencto->setDate(hoje);
    else
        carregaInvoice();
    TotalOutros = vFrete + vAcess;
    RecalculaTotais();
    // RecalculaTotais leaves the buffer at its end, so it is brought back to the first line.
    DM->AuxPed.first();
    // This has to come after the loading: setting the lists and the due date fires their change
    // signals, which reach sujo and enable the button although the user has changed nothing.
    BtnGravar->setEnabled(false);
}

// Replaces the buffer with the stored lines and then copies the header to the window. The lines
// are loaded even when CTRINV has no such invoice; in that case the header fields keep their
// starting values.
void TFrmVInvoic::carregaInvoice()
{
    db::Connection& con = DM->connection();
    const int nped = core::contexto().vNPED;
    db::Query cab(&con);
    cab.setSql(QStringLiteral("select * from CTRINV where NPED=:n"));
    cab.setParam(QStringLiteral("n"), nped);
    cab.open();
    db::DataSet& b = DM->AuxPed;
    // The filter is lifted while the buffer is emptied and refilled, so that rows it would hide
    // are dealt with too, and restored before the rows are shown or added up.
    b.setFiltered(false);
    DM->AuxPed.emptyDataSet();
    CarregaItensInvoice(con, nped, b, QStringLiteral("A"), true);
    b.setFiltered(true);
    if (cab.isEmpty())
        return;
    LblNPed->setText(QString::number(nped));
    LblData->setText(cab[QStringLiteral("DTPED")].asDate().toString(QStringLiteral("dd/MM/yy")));
    Moeda->setCurrentText(TextoCampo(cab, "MOEDA"));
    Via->setCurrentText(TextoCampo(cab, "VIA"));
    // Five decimals are shown because BtnGravarClick reads the rate back from this text; fewer
    // places would lose precision each time an invoice is opened and saved.
    TxCambio->setText(numero(NumeroCampo(cab, "TXCAMBIO"), 5));
    Tipo->setCurrentText(TextoCampo(cab, "TIPO"));
    DtVencto->setDate(cab[QStringLiteral("DTVENCTO")].asDate());
    vFrete = NumeroCampo(cab, "VLFRETE");
    vAcess = NumeroCampo(cab, "VLOUTROS");
    vTransp = TextoCampo(cab, "TRANSP");
    vQtCompl = cab[QStringLiteral("QTCOMPL")].asInteger();
    vEspecie = TextoCampo(cab, "ESPECIE");
    vPeso = TextoCampo(cab, "PESO");
    vPesoLiq = TextoCampo(cab, "PESOLIQ");
}

void TFrmVInvoic::formShow()
{
    if (!vCF.isEmpty())
        MostraCliente(true);
    unsetCursor();
}

// Brings DM->Clientes to vCF and fills the labels from it. The flag puts TELCOM before TELRES and,
// when the customer has no contact name, leaves out the gap where the name would be. formShow
// passes true and the choice made in BtnCFClick passes false.
void TFrmVInvoic::MostraCliente(bool contatoPrimeiro)
{
    Bib::AchaCliente(QStringLiteral("C"), vCF);
    db::DataSet& c = DM->Clientes;
    LblNome->setText(TextoCampo(c, "NOME"));
    LblEndereco->setText(TextoCampo(c, "ENDERECO") + QLatin1Char(' ') + TextoCampo(c, "NUM") + QLatin1Char(' ') + TextoCampo(c, "COMPLEMENTO")
                         + QStringLiteral("  ") + TextoCampo(c, "CEP") + QLatin1Char(' ') + TextoCampo(c, "CIDADE") + QLatin1Char(' ')
                         + TextoCampo(c, "ESTADO"));
    const QString telefones = contatoPrimeiro ? TextoCampo(c, "TELCOM") + QStringLiteral("  ") + TextoCampo(c, "TELRES")
                                              : TextoCampo(c, "TELRES") + QStringLiteral("  ") + TextoCampo(c, "TELCOM");
    LblContato->setText(TextoCampo(c, "CONTATO").isEmpty() && contatoPrimeiro ? telefones
                                                                        : TextoCampo(c, "CONTATO") + QStringLiteral("  ") + telefones);
    sales::AbreDescontosCliente(vCF);
}

void TFrmVInvoic::BtnCFClick()
{
    // The choice is copied to local variables inside the block, so the dialog is already destroyed
    // when the warnings below appear or the labels are refreshed.
    QString escolhido, estado;
    {
        parties::TFrmCliforn f(this);
        f.DefinirBotoes(true);
        if (!vCF.isEmpty() && vCF != QLatin1String("000001") && DM->Clientes.locate(QStringLiteral("CODIGO"), vCF))
            f.SoAlterar = true;
        f.showModal();
        if (!f.Selecionado)
            return;
        escolhido = TextoCampo(DM->Clientes, "CODIGO");
        estado = TextoCampo(DM->Clientes, "ESTADO");
    }
    // Both refusals come before vCF is assigned, so a rejected choice leaves the invoice with the
    // customer it had. Customer 000001 is the anonymous consumer, and any other must have the
    // state EX.
    if (escolhido == QLatin1String("000001")) {
        ui::warning(u8("Esta operação não pode ser feita ao CONSUMIDOR"), u8("Atenção!"));
        return;
    }
    if (estado != QLatin1String("EX")) {
        ui::warning(u8("Invoices só podem ser emitidas para clientes estrangeiros (Estado = EX)"), u8("Atenção!"));
        return;
    }
    vCF = escolhido;
    MostraCliente(false);
}

// Searches by whatever was typed in the three fields. No match returns the focus to the code, a
// single match is taken at once, and several open the choice window. MostraProduto then reads the
// current record of DM->PesqLv.
void TFrmVInvoic::BtnPesqtitClick()
{
    if (!Bib::PesquisaLivros(EdtCod->text().trimmed(), EdtAutor->text().trimmed(), EdtTit->text().trimmed(), QString(),
                             false)) {
        EdtCod->setFocus();
        return;
    }
    if (DM->PesqLv.recordCount() == 1) {
        MostraProduto();
        return;
    }
    catalog::TfrmPesqTit pesquisa(QString(), this);
    if (pesquisa.showModal() == ui::mrOk)
        MostraProduto();
}

// Suggests price and discount for the product found, without touching the buffer. The reference
// price is SELLPR, multiplied by the quotation when its currency is not R$: 20 at a quotation of 5
// gives 100. A customer discount of 10 then suggests a unit price of 90 and shows 10,00 in the
// discount field.
void TFrmVInvoic::MostraProduto()
{
    db::DataSet& p = DM->PesqLv;
    EdtCod->setText(TextoCampo(p, "NBOOK"));
    EdtAutor->setText(TextoCampo(p, "AUTHOR"));
    EdtTit->setText(TextoCampo(p, "TITLE"));
    const QString moeda = TextoCampo(p, "MOEDA");
    referencia_ = moeda == QLatin1String("R$") ? NumeroCampo(p, "SELLPR") : NumeroCampo(p, "SELLPR") * Bib::CotacaoMoeda(moeda);
    temProduto_ = true;
    double unit = referencia_;
    // Discounts are looked up only for an identified customer while the operation's type is CL;
    // otherwise the reference price is suggested unchanged.
    if (core::contexto().vTipoCF == QLatin1String("CL") && !vCF.isEmpty() && vCF != QLatin1String("000001")) {
        db::Connection& c = DM->connection();
        DescontosClienteInvoice d;
        d.descN = c.scalar(QStringLiteral("select DESCN from CLIFORN where CODIGO=? and TIPO='C'"), {vCF}).toDouble();
        const QString editora = TextoCampo(p, "PUBLISHER");
        // The discount tables are consulted only if open, and a product or publisher not found
        // there leaves its discount unset for DescontoClienteInvoice.
        if (DM->CFLV.active() && DM->CFLV.locate(QStringLiteral("NBOOK"), TextoCampo(p, "NBOOK")))
            d.produto = NumeroCampo(DM->CFLV, "DESCCF");
        if (DM->CFDesc.active() && DM->CFDesc.locate(QStringLiteral("FORNEC"), editora))
            d.editora = NumeroCampo(DM->CFDesc, "DESCCF");
        d.editoraFornecedor =
            c.scalar(QStringLiteral("select count(*) from CLIFORN where CODIGO=? and TIPO='F'"), {editora}).toInt() > 0;
        if (d.editoraFornecedor)
            d.descCliEditora =
                c.scalar(QStringLiteral("select DESCCLI from CLIFORN where CODIGO=? and TIPO='F'"), {editora}).toDouble();
        // No result means that no discount applies, and unit keeps the reference price.
        if (const std::optional<double> g = DescontoClienteInvoice(d))
            unit = referencia_ * (1 - *g / 100);
    }
    EdtPrUnit->setText(numero(unit, 2));
    // The percentage is worked back from the two prices, with 0 for a product without a price,
    // which would otherwise divide by zero.
    EdtDesc->setText(numero(referencia_ != 0 ? (1 - unit / referencia_) * 100 : 0, 2));
    EdtQtde->setFocus();
}

// Turns the entry fields into a new buffer row. It needs a product brought by MostraProduto, since
// description, list price and cost come from DM->PesqLv; temProduto_ is cleared at the end so that
// the next line starts with a new search.
void TFrmVInvoic::BtnIncluirClick()
{
    const QString codigo = EdtCod->text().trimmed();
    if (codigo.isEmpty() || !temProduto_)
        return;
    bool ok = false;
    const int qtde = EdtQtde->text().trimmed().toInt(&ok);
    if (!ok || qtde <= 0) {
        ui::warning(u8("Quantidade inválida"), u8("Atenção!"));
        EdtQtde->setFocus();
        return;
    }
    // The stock of the branch logged in.
    db::Connection& c = DM->connection();
    const QVariant disp = c.scalar(QStringLiteral("select DISP from ESTOQUE where NBOOK=? and FILIAL=?"),
                                   {codigo, core::principal().vFilial});
    // A missing stock row, a null and a balance of zero or less all count as unavailable.
    // BLOQNDISP then refuses the line outright; without it the user decides.
    if (!disp.isValid() || disp.isNull() || disp.toDouble() <= 0) {
        if (DM->Empr.active() && DM->Empr[QStringLiteral("BLOQNDISP")].asBoolean()) {
            ui::ui().message(u8("Atenção!"), u8("Este produto não está disponível em estoque."), ui::Icon::Error);
            return;
        }
        if (ui::ui().message(u8("Atenção!"), u8("Este produto não está disponível em estoque. Incluir?"), ui::Icon::Question,
                             ui::Yes | ui::No)
            != ui::Yes)
            return;
    }
    db::DataSet& p = DM->PesqLv;
    const QString moeda = TextoCampo(p, "MOEDA");
    const double lista =
        moeda == QLatin1String("R$") ? NumeroCampo(p, "SELLPR") : Bib::Arredonda(-2, NumeroCampo(p, "SELLPR") * Bib::CotacaoMoeda(moeda));
    const double desc = leNumero(EdtDesc->text());
    // A positive discount takes precedence over the typed price: with a list price of 80 and 25 in
    // the discount field, the unit price is 60 whatever EdtPrUnit says. The typed price counts
    // only when the discount is zero or negative.
    const double unit = desc <= 0 ? leNumero(EdtPrUnit->text()) : lista * (1 - desc / 100);
    db::DataSet& b = DM->AuxPed;
    b.append();
    b[QStringLiteral("NBOOK")] = codigo;
    b[QStringLiteral("TITULO")] =
        Bib::MontaDescricao(TextoCampo(p, "AUTHOR"), TextoCampo(p, "TITLE"), TextoCampo(p, "EDITION"), TextoCampo(p, "ANO"));
    b[QStringLiteral("PRLISTA")] = lista;
    b[QStringLiteral("DI")] = moeda == QLatin1String("D") ? QStringLiteral("I") : QStringLiteral("D");
    b[QStringLiteral("TPPROD")] = TextoCampo(p, "TPPROD");
    b[QStringLiteral("PRCUSTO")] = NumeroCampo(p, "PRCUSTO");
    b[QStringLiteral("PRUNIT")] = unit;
    b[QStringLiteral("DESCONTO")] = DescontoLinha(lista, unit);
    b[QStringLiteral("QTDE")] = qtde;
    b[QStringLiteral("VALOR")] = Bib::Arredonda(-2, qtde * unit);
    b[QStringLiteral("ST")] = QStringLiteral("I");
    b[QStringLiteral("FILIAL")] = core::principal().vFilial;
    b[QStringLiteral("SHORTN")] = Bib::ShortEditora(TextoCampo(p, "PUBLISHER"));
    b[QStringLiteral("ISBN")] = TextoCampo(p, "ISBN1");
    // Zero in NPED and NREG marks a line that is not in the database yet; BtnGravarClick relies on
    // it to send the line without a key.
    b[QStringLiteral("NPED")] = 0;
    b[QStringLiteral("NREG")] = 0;
    b.post();
    // The totals grow by the same products that RecalculaTotais would add up, which avoids walking
    // the buffer and losing the current row. Three units at 60 with a list price of 80 add 180 to
    // Total and 240 to TotalLista.
    Total += qtde * unit;
    TotalNF += qtde * unit;
    TotalLista += qtde * lista;
    Qtde += qtde;
    MostraTotais();
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        e->clear();
    EdtQtde->setText(QStringLiteral("1"));
    EdtDesc->setText(QStringLiteral("0"));
    EdtPrUnit->setText(QStringLiteral("0"));
    temProduto_ = false;
    EdtCod->setFocus();
    sujo();
}

void TFrmVInvoic::BtnAltClick()
{
    if (DM->AuxPed.isEmpty())
        return;
    TFrmAltPInv f(this);
    if (f.showModal() == ui::mrOk) {
        // The window returns the line's figures before and after the change, and only the
        // difference is applied: going from 2 to 3 units at 50 adds 50 to Total and 1 to Qtde.
        // Cancelling leaves the totals alone.
        Total += f.Total - f.Total0;
        TotalLista += f.TotalLista - f.TotalLista0;
        TotalNF += f.Total - f.Total0;
        Qtde += f.Qtde - f.Qtde0;
        MostraTotais();
        sujo();
    }
}

void TFrmVInvoic::BtnExcluirClick()
{
    db::DataSet& b = DM->AuxPed;
    if (b.isEmpty()
        || ui::ui().message(u8("Atenção!"), u8("Excluir este registro?"), ui::Icon::Question, ui::Yes | ui::No) != ui::Yes)
        return;
    // The amounts are taken off while the row is still current. Once it is posted as removed the
    // filter can hide it, and the buffer may then stand on another line.
    const int qtde = b[QStringLiteral("QTDE")].asInteger();
    Total -= qtde * NumeroCampo(b, "PRUNIT");
    TotalNF -= qtde * NumeroCampo(b, "PRUNIT");
    TotalLista -= qtde * NumeroCampo(b, "PRLISTA");
    Qtde -= qtde;
    b.edit();
    // The row is only marked, not deleted, because BtnGravarClick still has to send it to
    // GravaInvoice as removed. The actual removal from the buffer happens after a successful save.
    b[QStringLiteral("ST")] = QStringLiteral("E");
    b.post();
    MostraTotais();
    sujo();
}

void TFrmVInvoic::BtnDescClick()
{
    // Without a list total there is no base for a discount. The small tolerance covers the
    // remainder that adding and subtracting decimals can leave in place of an exact zero.
    if (std::abs(TotalLista) < 1e-9)
        return;
    TFrmDescInv f(TotalLista, Total, this);
    if (f.showModal() != ui::mrOk)
        return;
    Total = f.NovoTotal;
    // The invoice total is rebuilt from the new subtotal, with freight and accessory expenses left
    // out of the discount.
    TotalNF = Total + TotalOutros;
    MostraTotais();
    sujo();
}

// The window works on copies of the complementary data, which come back only on OK, so cancelling
// discards whatever was typed there. With a subtotal of 1000, freight of 80 and accessory expenses
// of 20, the invoice total becomes 1100.
void TFrmVInvoic::BtnComplClick()
{
    TFrmCompInv f(this);
    f.Transp = vTransp;
    f.Frete = vFrete;
    f.Acess = vAcess;
    f.QtCompl = vQtCompl;
    f.Especie = vEspecie;
    f.Peso = vPeso;
    f.PesoLiq = vPesoLiq;
    f.Mostra();
    if (f.showModal() != ui::mrOk)
        return;
    vTransp = f.Transp;
    vFrete = f.Frete;
    vQtCompl = f.QtCompl;
    vAcess = f.Acess;
    vEspecie = f.Especie;
    vPeso = f.Peso;
    vPesoLiq = f.PesoLiq;
    TotalOutros = vFrete + vAcess;
    TotalNF = Total + TotalOutros;
    MostraTotais();
    sujo();
}

// Previews the invoice as it stands on screen, saved or not. Without an identified customer or
// visible lines it does nothing, and the rate must be positive because the report divides by it.
void TFrmVInvoic::BtnInvoiceClick()
{
    if (vCF.isEmpty() || vCF == QLatin1String("000001") || DM->AuxPed.isEmpty())
        return;
    const double taxa = leNumero(TxCambio->text());
    if (taxa <= 0) {
        ui::warning(u8("Preencha a taxa de câmbio antes de gerar a invoice"), u8("Atenção!"));
        return;
    }
    core::Ampulheta ampulheta;
    TFrmRInvoic r(this);
    r.Prepara(*this, taxa);
    // The busy cursor is turned off before the preview, which waits for the user.
    ampulheta.desliga();
    r.QRPreview();
}

void TFrmVInvoic::TxCambioChange()
{
    sujo();
}

void TFrmVInvoic::sujo()
{
    BtnGravar->setEnabled(true);
}

// Until the first save this returns the label's initial text "Gerar", which is then what the
// report prints as the number.
QString TFrmVInvoic::NumeroInvoice() const
{
    return LblNPed->text();
}

// Computes the totals from scratch over the rows the filter lets through, leaving the buffer at
// its end. The other methods adjust these same members by differences, so both ways have to use
// quantity times unrounded unit price.
void TFrmVInvoic::RecalculaTotais()
{
    Total = TotalLista = 0;
    Qtde = 0;
    db::DataSet& b = DM->AuxPed;
    for (b.first(); !b.eof(); b.next()) {
        const int q = b[QStringLiteral("QTDE")].asInteger();
        Total += q * NumeroCampo(b, "PRUNIT");
        TotalLista += q * NumeroCampo(b, "PRLISTA");
        Qtde += q;
    }
    TotalNF = Total + vFrete + vAcess;
    MostraTotais();
}

// Only refreshes the labels; Total, TotalNF and Qtde must already be up to date.
void TFrmVInvoic::MostraTotais()
{
    LblSubtotal->setText(formatMoney(Total, 2));
    LblFrete->setText(formatMoney(vFrete + vAcess, 2));
    LblTotalNF->setText(formatMoney(TotalNF, 2));
    LblQtde->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(Qtde));
}

// Saves the header and lines, then brings the buffer into line with the result. Returns false when
// a check or the save fails, which formCloseQuery uses to keep the window open.
bool TFrmVInvoic::BtnGravarClick()
{
    if (vCF.isEmpty()) {
        ui::warning(u8("Defina o Cliente antes de gravar"), u8("Atenção!"));
        return false;
    }
    const double taxa = leNumero(TxCambio->text());
    if (taxa <= 0) {
        ui::warning(u8("Preencha a taxa de câmbio antes de gravar"), u8("Atenção!"));
        return false;
    }
    core::Ampulheta ampulheta;
    core::ContextoOperacao& ctx = core::contexto();
    CabecalhoInvoice cab;
    // Zero asks for a new invoice; a positive number updates that one.
    cab.nped = ctx.vNPED > 0 ? ctx.vNPED : 0;
    cab.cliforn = vCF;
    cab.moeda = Moeda->currentText().trimmed();
    cab.via = Via->currentText().trimmed();
    cab.tipo = Tipo->currentText().trimmed();
    cab.transp = vTransp;
    cab.qtCompl = vQtCompl;
    cab.especie = vEspecie;
    cab.peso = vPeso;
    cab.pesoLiq = vPesoLiq;
    cab.txCambio = taxa;
    // vlPed is the full total, freight and accessory expenses included, although both also travel
    // in fields of their own.
    cab.vlPed = TotalNF;
    cab.vlFrete = vFrete;
    cab.vlOutros = vAcess;
    cab.dtVencto = DtVencto->date();
    cab.filial = core::principal().vFilial;
    // Every buffer row in entry order, the removed ones too.
    db::DataSet& b = DM->AuxPed;
    b.setFiltered(false);
    std::vector<ItemInvoice> itens;
    std::vector<int> linhas;
    for (b.first(); !b.eof(); b.next()) {
        ItemInvoice i;
        // NREG is used as a key only when the row already belongs to an invoice; any other row
        // goes with 0.
        i.nreg = b[QStringLiteral("NPED")].asInteger() > 0 ? b[QStringLiteral("NREG")].asInteger() : 0;
        i.nbook = TextoCampo(b, "NBOOK");
        i.qtde = b[QStringLiteral("QTDE")].asInteger();
        i.prLista = NumeroCampo(b, "PRLISTA");
        i.prUnit = NumeroCampo(b, "PRUNIT");
        i.removido = TextoCampo(b, "ST") == QLatin1String("E");
        itens.push_back(i);
        // The record numbers are kept so that the removed rows can be found again after the save.
        linhas.push_back(b.recNo());
    }
    // GravaInvoice works on itens, so this copy preserves the list as it was sent, matching linhas
    // position by position.
    const std::vector<ItemInvoice> enviados = itens;
    int nped = 0;
    try {
        nped = GravaInvoice(DM->connection(), cab, itens);
    } catch (const std::exception& e) {
        // On failure the buffer has not been altered: the filter hides the removed rows again, and
        // BtnGravar stays enabled for another attempt.
        b.setFiltered(true);
        ampulheta.desliga();
        ui::error(u8("Não foi possível gravar a invoice.") + QLatin1Char('\r') + QString::fromUtf8(e.what()));
        return false;
    }
    // The buffer follows the database: removed rows leave it, the others carry the
    // number and their INVOICE key, so that a further save updates them.
    size_t k = 0;
    // Goes from last to first because each removal shifts the records after it. With records 2 and
    // 3 of 4 removed, taking out 3 first leaves 2 in its place; the other way round, the old 3
    // would have become 2.
    for (int i = int(enviados.size()) - 1; i >= 0; --i) {
        b.setRecNo(linhas[size_t(i)]);
        if (enviados[size_t(i)].removido)
            b.remove();
    }
    // Pairs the remaining rows with itens by position, which requires GravaInvoice to leave there
    // only the lines kept, in entry order and with their keys. The filter is still off, so that no
    // row is skipped and the pairing holds.
    for (b.first(); !b.eof(); b.next(), ++k) {
        b.edit();
        b[QStringLiteral("NPED")] = nped;
        b[QStringLiteral("NREG")] = itens[k].nreg;
        b.post();
    }
    b.setFiltered(true);
    b.first();
    // Keeping the number in the context makes the next save an update of this invoice instead of
    // another new one.
    ctx.vNPED = nped;
    LblNPed->setText(QString::number(nped));
    BtnGravar->setEnabled(false);
    return true;
}

// An enabled BtnGravar means there are changes to save. Answering yes closes the window only if
// the save succeeds; cancelling, or dismissing the question, keeps it open.
bool TFrmVInvoic::formCloseQuery()
{
    if (!BtnGravar->isEnabled())
        return true;
    switch (ui::ui().message(u8("Atenção !!!"), u8("Gravar alterações?\rSIM: Grava, NÃO: Sai sem gravar"),
                             ui::Icon::Question, ui::Yes | ui::No | ui::Cancel)) {
    case ui::Yes:
        return BtnGravarClick();
    case ui::No:
        return true;
    default:
        return false;
    }
}

void TFrmVInvoic::formClose()
{
    DM->Entrega.close();
}

// Turns the window into a viewer: entry, changes and the customer choice are disabled, while
// printing and leaving remain. BtnGravar needs no mention, as FormCreate has already disabled it.
void TFrmVInvoic::SomenteLeitura()
{
    for (QWidget* w : std::initializer_list<QWidget*>{EdtCod, EdtAutor, EdtTit, BtnPesqtit, EdtQtde, EdtDesc, EdtPrUnit,
                                                      BtnIncluir, BtnAlt, BtnExcluir, BtnDesc, Moeda, TxCambio, DtVencto,
                                                      Via, Tipo, BtnCompl, BtnCF})
        w->setEnabled(false);
    // Disabling BtnAlt does not stop a double click on the grid, which calls BtnAltClick directly,
    // so that connection is cut. Row selection keeps moving the buffer, since its signal comes
    // from the selection model and not from Grid.
    Grid->disconnect(this);
}

} // namespace nvx::invoicing
