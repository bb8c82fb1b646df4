/*
 * Runs the modal dialog that adds an item to the current operation or changes one already there.
 * formShow reads the item row (AuxPed), or proposes prices from the product's catalog row (LvEst),
 * into the v members, and then shows them in the boxes. While the user types, CalcTotais keeps
 * discount, unit price and total in step. Confirming goes through BtnOKClick, which lets ProdutoOK
 * check the boxes, writes the item row, stores the import declaration if there is one, and
 * corrects the totals row (AuxCtr). The v members keep the values from before the edit, so that
 * stock and totals can be worked out as differences.
 */
#include "sales/tfrmaltped.h"
#include "catalog/acoesproduto.h"
#include "catalog/tfrmvisproduto.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/digitos.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/camposnumericos.h"
#include "sales/pedido/cfoppedido.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/utilpedidos.h"

#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>

namespace nvx::sales {

namespace {

using core::DM;
using nvx::u8;

// The order of this list is data: gravaDeclaracao stores the combo index plus one in TPVIATRANSP,
// so "Marítima" is saved as 1 and "Rodoviária" as 7. Inserting or reordering entries would change
// the meaning of rows already saved; new ones belong at the end.
const QStringList& viasTransporte()
{
    static const QStringList v = {u8("Marítima"),    QStringLiteral("Fluvial"),    QStringLiteral("Lacustre"),
                                  u8("Aérea"),       QStringLiteral("Postal"),     u8("Ferroviária"),
                                  u8("Rodoviária"),  u8("Conduto/Rede Transmissão"), u8("Meios Próprios"),
                                  u8("Entrada/Saída ficta")};
    return v;
}

// Position matters here too: TPINTERMEDIO holds index plus one, so the three entries are saved as
// 1, 2 and 3.
const QStringList& intermediacoes()
{
    static const QStringList v = {u8("Importação por conta própria"), u8("Importação por conta e ordem"),
                                  u8("Importação por encomenda")};
    return v;
}

// Trimmed text of a column in the current row. A closed or empty dataset, or a column it does not
// have, gives an empty string, so callers can read optional data without testing first. The
// dataset object itself must exist.
QString txt(db::DataSet& ds, const char* coluna)
{
    if (!ds.active() || ds.isEmpty())
        return {};
    const db::Field* f = ds.findField(QString::fromLatin1(coluna));
    return f ? f->asString().trimmed() : QString();
}

// Numeric twin of txt: a closed or empty dataset or an absent column counts as 0, which makes such
// a value drop out of the sums it is used in.
double num(db::DataSet& ds, const char* coluna)
{
    if (!ds.active() || ds.isEmpty())
        return 0;
    const db::Field* f = ds.findField(QString::fromLatin1(coluna));
    return f ? f->asFloat() : 0;
}

// Proposed prices, the stored item value and the displayed total all round through this helper, so
// the figure on screen and the one written to the item cannot differ by their rounding.
double r2(double v)
{
    return Bib::Arredonda(-2, v);
}

QString dinheiroAlteracao(double v)
{
    return formatMoney(v, 2);
}

// Returns an invalid QDate when the text does not fit the format or names no real day, such as
// 31/02/2023. declaracaoOK tests for that before gravaDeclaracao writes the same fields.
QDate dataCampo(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QLabel* rotulo(QWidget* pai, const char* nome)
{
    return core::CriaRotulo(pai, nome);
}

// The maximum limits what can be typed, and other code leans on it: eight characters keep the
// addition, sequence and drawback numbers within an int, and ten are the length of dd/MM/yyyy.
QLineEdit* texto(QWidget* pai, const char* nome, int maximo, bool maiusculas = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(maximo);
    if (maiusculas)
        core::Maiusculas(e);
    return e;
}

QComboBox* escolha(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    return c;
}

// The states of the ICMS table but "EX", for the declaration's two state lists.
QStringList estados(db::Query& q)
{
    QStringList uf;
    if (!q.active())
        q.open();
    for (q.first(); !q.eof(); q.next())
        uf << q[QStringLiteral("CODIGO")].asString().trimmed();
    return uf;
}

// Tells whether ProdutoOK must compare the quantity with the stock. The names are matched exactly,
// accents and abbreviations included, and an operation not listed here, such as "Pedido", skips
// the stock check.
bool operacaoComEstoque(const QString& op)
{
    static const QStringList ops = {QStringLiteral("Venda"),      QStringLiteral("Exame"),     u8("Doação"),
                                    QStringLiteral("Dev.Compra"), QStringLiteral("Dev.Consig"), u8("Transf.Saída"),
                                    QStringLiteral("Envio Congr")};
    return ops.contains(op);
}



// A Yes/No question of the checks, with the icon they give it.
bool pergunta(const QString& texto, nvx::ui::Icon icone, nvx::ui::Button padrao = nvx::ui::NoButton)
{
    // Only an explicit Yes gives true; whatever else the message returns counts as a refusal.
    return nvx::ui::ui().message(QStringLiteral("Atenção!"), texto, icone, nvx::ui::Yes | nvx::ui::No, padrao)
           == nvx::ui::Yes;
}

} // namespace

TFrmAltPed::TFrmAltPed(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmAltPed"));
    // This title is also the mode switch read by inclusao(): the dialog starts out as a change,
    // and the title has to be set to "Inclusão" before formShow for it to add an item.
    setWindowTitle(u8("Alteração"));
    setToolTip(u8("Alteração de dados"));
    BtnOK->setText(QStringLiteral("Confirmar"));
    BtnCancelar->setText(QStringLiteral("Cancelar"));
    // Has to run before the state lists are filled below, since it creates the two combos that
    // receive them.
    criaComponentes();
    // The two state lists of the declaration.
    if (DM) {
        DbUF->addItems(estados(DM->qryUF));
        dblkpcmxUFAdquirente->addItems(estados(DM->qryUFAdquirente));
    }
}

// Creates the widgets once, hidden pages included; formShow later decides which parts are visible.
// The members point to widgets owned by their Qt parents, so nothing here is deleted by hand.
void TFrmAltPed::criaComponentes()
{
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    auto* produto = new QGridLayout;
    int linha = 0;
    // Adds one grid row: the title in column 0, a value label in column 1 and, when b is given, a
    // second value in column 2. The row counter is captured by reference, so the order of the
    // calls below is the order on screen.
    const auto par = [&](const char* titulo, QLabel*& a, const char* nomeA, QLabel** b = nullptr,
                         const char* nomeB = nullptr) {
        produto->addWidget(new QLabel(u8(titulo), corpo), linha, 0);
        a = rotulo(corpo, nomeA);
        produto->addWidget(a, linha, 1);
        if (b) {
            *b = rotulo(corpo, nomeB);
            produto->addWidget(*b, linha, 2);
        }
        ++linha;
    };
    par("Código:", Nbook, "Nbook", &ISBN, "ISBN");
    par("Autor:", Author, "Author", &Autor, "Autor");
    par("Título:", Titulo, "Titulo");
    par("Edição:", Edicao, "Edicao", &Ano, "Ano");
    par("Encad.:", Encad, "Encad", &Status, "Status");
    par("Editora:", Editora, "Editora");
    par("Especialidade:", Espec, "Espec");
    par("Estoque:", Estoque, "Estoque");
    lay->addLayout(produto);

    auto* precos = new QHBoxLayout;
    const auto campo = [&](const char* titulo, const char* nome) {
        precos->addWidget(new QLabel(u8(titulo), corpo));
        QLineEdit* e = CriaCampoNumero(corpo, nome);
        precos->addWidget(e);
        return e;
    };
    DBPrLista = campo("Preço de Lista:", "DBPrLista");
    DBQtde = campo("Qtde:", "DBQtde");
    DBDesc = campo("Desc %", "DBDesc");
    DBPrUnit = campo("Pr Unit", "DBPrUnit");
    precos->addWidget(new QLabel(QStringLiteral("Total:"), corpo));
    Total = rotulo(corpo, "Total");
    precos->addWidget(Total);
    lay->addLayout(precos);

    PnFilial = new QFrame(corpo);
    PnFilial->setObjectName(QStringLiteral("PnFilial"));
    auto* fil = new QHBoxLayout(PnFilial);
    fil->addWidget(new QLabel(QStringLiteral("Filial:"), PnFilial));
    DBFilial = new QComboBox(PnFilial);
    DBFilial->setObjectName(QStringLiteral("DBFilial"));
    DBFilial->setMaxVisibleItems(8);
    if (DM && DM->Filial.active())
        for (DM->Filial.first(); !DM->Filial.eof(); DM->Filial.next())
            DBFilial->addItem(DM->Filial[QStringLiteral("CODIGO")].asString().trimmed());
    fil->addWidget(DBFilial);
    LblFilial = rotulo(PnFilial, "LblFilial");
    fil->addWidget(LblFilial, 1);
    connect(DBFilial, &QComboBox::currentTextChanged, this, [this] { DBFilialClick(); });
    lay->addWidget(PnFilial);

    PGImportacao = new QTabWidget(corpo);
    PGImportacao->setObjectName(QStringLiteral("PGImportacao"));
    // Pages get their parent from PGImportacao, which must therefore exist already. The returned
    // form layout is what the numero and codigo helpers use to find the parent widget for their
    // boxes.
    const auto pagina = [this](const char* titulo) {
        auto* p = new QWidget(PGImportacao);
        PGImportacao->addTab(p, u8(titulo));
        return new QFormLayout(p);
    };
    const auto numero = [](QFormLayout* f, const char* titulo, const char* nome) {
        QLineEdit* e = CriaCampoNumero(f->parentWidget(), nome);
        f->addRow(u8(titulo), e);
        return e;
    };
    const auto codigo = [](QFormLayout* f, const char* titulo, const char* nome, int maximo) {
        QLineEdit* e = texto(f->parentWidget(), nome, maximo);
        f->addRow(u8(titulo), e);
        return e;
    };
    QFormLayout* icms = pagina("ICMS");
    DBCST = codigo(icms, "CST:", "DBCST", 3);
    DBBaseICMS = numero(icms, "Base ICMS:", "DBBaseICMS");
    DBAliqICMS = numero(icms, "Alíquota:", "DBAliqICMS");
    DBvICMS = numero(icms, "Valor ICMS:", "DBvICMS");
    QFormLayout* ipi = pagina("IPI");
    DBCSTIPI = codigo(ipi, "CST IPI:", "DBCSTIPI", 3);
    DBBaseIPI = numero(ipi, "Base IPI:", "DBBaseIPI");
    DBAliqIPI = numero(ipi, "Alíquota:", "DBAliqIPI");
    DBvIPI = numero(ipi, "Valor IPI:", "DBvIPI");
    QFormLayout* pis = pagina("PIS/COFINS");
    DBCSTPIS = codigo(pis, "CST PIS:", "DBCSTPIS", 2);
    DBBasePIS = numero(pis, "Base PIS:", "DBBasePIS");
    DBPIS = numero(pis, "Alíquota PIS:", "DBPIS");
    DBVPIS = numero(pis, "Valor PIS:", "DBVPIS");
    DBCSTCOFINS = codigo(pis, "CST COFINS:", "DBCSTCOFINS", 2);
    DBBaseCOFINS = numero(pis, "Base COFINS:", "DBBaseCOFINS");
    DBCOFINS = numero(pis, "Alíquota COFINS:", "DBCOFINS");
    DBVCOFINS = numero(pis, "Valor COFINS:", "DBVCOFINS");
    for (QLineEdit* e : {DBBasePIS, DBBaseCOFINS})
        e->setReadOnly(true);
    QFormLayout* frete = pagina("Frete/Seguro/Outros");
    DBFrete = numero(frete, "Frete:", "DBFrete");
    DbSeg = numero(frete, "Seguro:", "DbSeg");
    DBOutro = numero(frete, "Outras despesas:", "DBOutro");
    QFormLayout* di = pagina("DI");
    DbDI = codigo(di, "Nº DI:", "DbDI", 10);
    DbDtDI = codigo(di, "Data registro:", "DbDtDI", 10);
    DbUF = escolha(di->parentWidget(), "DbUF", {});
    di->addRow(QStringLiteral("UF desembaraço:"), DbUF);
    DBDtDesemb = codigo(di, "Data desembaraço:", "DBDtDesemb", 10);
    DbLocal = texto(di->parentWidget(), "DbLocal", 60, true);
    di->addRow(QStringLiteral("Local desembaraço:"), DbLocal);
    DbCodExp = texto(di->parentWidget(), "DbCodExp", 60, true);
    di->addRow(QStringLiteral("Código exportador:"), DbCodExp);
    cmbxViaTranspDI = escolha(di->parentWidget(), "cmbxViaTranspDI", viasTransporte());
    di->addRow(QStringLiteral("Via de transporte:"), cmbxViaTranspDI);
    crnydtVARMM = numero(di, "Valor AFRMM:", "crnydtVARMM");
    cmbxTipoIntermedio = escolha(di->parentWidget(), "cmbxTipoIntermedio", intermediacoes());
    di->addRow(u8("Intermediação:"), cmbxTipoIntermedio);
    edtCNPJAdquirente = codigo(di, "CNPJ adquirente:", "edtCNPJAdquirente", 60);
    dblkpcmxUFAdquirente = escolha(di->parentWidget(), "dblkpcmxUFAdquirente", {});
    di->addRow(QStringLiteral("UF adquirente:"), dblkpcmxUFAdquirente);
    QFormLayout* adicao = pagina("Adição");
    DbAdicao = codigo(adicao, "Adição:", "DbAdicao", 8);
    DBSeqAdicao = codigo(adicao, "Sequência:", "DBSeqAdicao", 8);
    DBCodFab = texto(adicao->parentWidget(), "DBCodFab", 60, true);
    adicao->addRow(QStringLiteral("Código fabricante:"), DBCodFab);
    DBVlDesc = numero(adicao, "Desconto:", "DBVlDesc");
    edtNrDrawback = codigo(adicao, "Nº Drawback:", "edtNrDrawback", 8);
    lay->addWidget(PGImportacao, 1);

    auto* botoes = new QHBoxLayout;
    BtnCopiaISBN = core::CriaBotao(corpo, "BtnCopiaISBN", "", 0, "Copia ISBN para área de transferência (Ctrl + C)");
    BtnFicha = core::CriaBotao(corpo, "BtnFicha", "&Ficha", 0, "Mostra Ficha do Produto");
    BtnEstoque = core::CriaBotao(corpo, "BtnEstoque", "&Est Filiais", 0, "Estoque detalhado por filial");
    BtnEstFFExt = core::CriaBotao(corpo, "BtnEstFFExt", "E&st Fornec", 0, "Estoque de Fornecedores On Line");
    for (QPushButton* b : {BtnCopiaISBN, BtnFicha, BtnEstoque, BtnEstFFExt})
        botoes->addWidget(b);
    botoes->addStretch();
    lay->addLayout(botoes);
    // The cast is unchecked and relies on TFrmPerg having installed a QVBoxLayout. Index 0 puts
    // the body above whatever the base form laid out, and the stretch of 1 gives it the spare
    // height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    connect(BtnCopiaISBN, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(ISBN->text()); });
    // The card of the product in LvEst, with this dialog's publisher, subject, status
    // and stock texts and the row's selling price in the national currency.
    connect(BtnFicha, &QPushButton::clicked, this, [this] {
        catalog::TextosFicha t;
        t.editora = Editora->text();
        t.espec = Espec->text();
        t.status = Status->text();
        t.estoque = Estoque->text();
        // The price is taken from the catalog row and not from the unit price box, so a discount
        // typed in this dialog does not show on the card.
        t.preco = formatNumber(Bib::ConverteMoeda(DM->LvEst[QStringLiteral("MOEDA")].asString(),
                                                  DM->LvEst[QStringLiteral("SELLPR")].asFloat()),
                               2);
        catalog::MostraFicha(QStringLiteral("Não foi possível acessar a internet para obter imagem/sinopse."), this, &t);
    });
    connect(BtnEstoque, &QPushButton::clicked, this, [this] { catalog::MostraEstoqueFiliais(DM->LvEst, this); });
    connect(BtnEstFFExt, &QPushButton::clicked, this, [this] {
        // mostraProduto puts title and collection in one label separated by a line feed. Only the
        // part before it is passed on: "Anatomia\nAtlas" is sent as "Anatomia".
        catalog::MostraEstoqueFornecedores(Nbook->text(), ISBN->text(), Titulo->text().section(QLatin1Char('\n'), 0, 0));
    });

    // Leaving a number recalculates; Enter in the four main fields also confirms.
    const QList<QLineEdit*> principais = {DBPrLista, DBQtde, DBDesc, DBPrUnit};
    // Number boxes are recognised by their alignment alone, so a numeric box added to the form is
    // connected without further code. The comparison is exact: a box aligned with AlignRight plus
    // AlignVCenter would be skipped and would no longer recalculate.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (e->alignment() != Qt::AlignRight)
            continue;
        connect(e, &QLineEdit::editingFinished, this, [this, e] { CalcTotais(e); });
        // Qt emits returnPressed before editingFinished, so Enter must recalculate by itself here.
        // Otherwise BtnOKClick would check and save a discount or unit price that does not yet
        // follow the number just typed.
        if (principais.contains(e))
            connect(e, &QLineEdit::returnPressed, this, [this, e] {
                CalcTotais(e);
                BtnOKClick();
            });
    }
}

// The mode lives in the window title, not in a flag. Changing the wording, or translating it in
// one place only, would make additions run as changes. ProdutoOK switches the mode by rewriting
// the title.
bool TFrmAltPed::inclusao() const
{
    return windowTitle() == u8("Inclusão");
}

// Prepares the dialog for one item, in a fixed order: layout, loading or proposing values, import
// data, price cap, display, locks. The boxes are filled last because the cap may still alter the
// members. vOP, vCF, vMoeda, vCambio and TravaAlteracao are only read, so they must be set before
// this runs.
void TFrmAltPed::formShow()
{
    const core::ContextoOperacao& c = core::contexto();
    db::DataSet& item = DM->AuxPed;
    // 1. Layout.
    importacao_ = c.Op != QLatin1String("Pedido") && c.vES == QLatin1String("E") && txt(DM->CF, "ESTADO") == QLatin1String("EX");
    // The window has a fixed size, so its height must follow the visible parts: 320 for the plain
    // form, 550 with the import pages, and 40 more for the branch panel, which makes 590 when both
    // show.
    int altura = importacao_ ? 550 : 320;
    PGImportacao->setVisible(importacao_);
    if (importacao_ && !DM->DI.active()) {
        // The declarations of this operation only: rows stay in the cache until posting.
        DM->DI.setSql(QStringLiteral("select * from di where 1=0"));
        // Set before open so that the first row entered is already cached. The active() test
        // around this block matters as much: reopening the set for the next item would drop the
        // declarations entered for earlier ones.
        DM->DI.setCachedUpdates(true);
        DM->DI.open();
    }
    PnFilial->setVisible(vOP == QLatin1String("P"));
    if (vOP == QLatin1String("P"))
        altura += 40;
    setFixedSize(640, altura);

    if (!inclusao()) {
        // 2. A change: the current item.
        Nbook->setText(item[QStringLiteral("NBOOK")].asString());
        DBFilial->setCurrentText(item[QStringLiteral("FILIAL")].asString().trimmed());
        // From here on these are the item's old figures. CalcTotais compares the boxes with them,
        // and ProdutoOK subtracts vQtde so that the item's own quantity is not counted twice
        // against the stock.
        vPrunit = item[QStringLiteral("PRUNIT")].asFloat();
        vPrlista = item[QStringLiteral("PRLISTA")].asFloat();
        vQtde = item[QStringLiteral("QTDE")].asInteger();
        vValor = item[QStringLiteral("VALOR")].asFloat();
        vDesc = item[QStringLiteral("DESCONTO")].asFloat();
        if (importacao_) {
            // Unit, NCM, origin and CFOP have no box in the dialog; they are carried in these
            // members and written back unchanged by BtnOKClick. The four CST codes are shown and
            // can be edited.
            vUn = txt(item, "UN");
            vNCM = txt(item, "NCM");
            vOrig = txt(item, "ORIG");
            vCFOP = txt(item, "CFOP");
            vCST = txt(item, "CST");
            vCSTIPI = txt(item, "CSTIPI");
            vCSTPIS = txt(item, "CSTPIS");
            vCSTCOFINS = txt(item, "CSTCOFINS");
        }
        // 4.
        catalog::AbreLvEstProduto(Nbook->text());
    } else {
        // 3. A new item.
        Nbook->setText(txt(DM->PesqLv, "nbook"));
        DBFilial->setCurrentText(core::principal().vFilial);
        // 4. The product's catalog and stock row, the source of the proposal.
        catalog::AbreLvEstProduto(Nbook->text());
        propoePrecos();
    }
    // 5.
    if (importacao_)
        carregaImportacao();
    // 6. The discount follows, so that the item is never written with a negative one.
    if (vPrunit > vPrlista) {
        // With a list price of 100 and a unit price of 110 the discount would be -10 %; the unit
        // price is brought down to 100 and the discount set to 0 instead.
        vPrunit = vPrlista;
        vDesc = 0;
    }
    // 7.
    mostraProduto();
    // 8.
    MostraValor(DBPrLista, vPrlista, 2);
    MostraValor(DBPrUnit, vPrunit, 2);
    MostraValor(DBQtde, vQtde, 0);
    MostraValor(DBDesc, vDesc, 2);
    if (importacao_) {
        DBCST->setText(vCST);
        DBCSTIPI->setText(vCSTIPI);
        DBCSTPIS->setText(vCSTPIS);
        DBCSTCOFINS->setText(vCSTCOFINS);
        // Pairs each box with the member it shows. The two read-only bases, for PIS and COFINS,
        // both show the item value vValor, and BtnOKClick does not write them back.
        const std::pair<QLineEdit*, double> valores[] = {
            {DBBaseICMS, vBaseICMS}, {DBAliqICMS, vAliqICMS}, {DBvICMS, vICMS},   {DBBaseIPI, vBaseIPI},
            {DBAliqIPI, vAliqIPI},   {DBvIPI, vIPI},          {DBFrete, vFrete},  {DbSeg, vSeg},
            {DBOutro, vOutro},       {DBPIS, vAliqPIS},       {DBVPIS, vPIS},     {DBCOFINS, vAliqCOFINS},
            {DBVCOFINS, vCOFINS},    {DBBasePIS, vValor},     {DBBaseCOFINS, vValor}};
        for (const auto& [e, v] : valores)
            MostraValor(e, v, 2);
    }
    // 9. Locks.
    if (c.vTipoCF == QLatin1String("CL"))
        DBPrLista->setEnabled(Bib::FlagEmpresa("ALTPRLISTA"));
    // Freezes the price side only; the quantity can still be changed. It comes after the
    // ALTPRLISTA test so that it wins over a company setting that allows editing the list price.
    if (TravaAlteracao)
        for (QLineEdit* e : {DBPrLista, DBDesc, DBPrUnit})
            e->setEnabled(false);
    // 10.
    Total->setText(dinheiroAlteracao(r2(ValorCampo(DBPrUnit) * ValorCampo(DBQtde))));
    DBQtde->setFocus();
}

// Works out list price, unit price and discount for a new item from the open LvEst row, so
// AbreLvEstProduto has to come first. The unit price is settled in the catalog's own currency and
// converted afterwards; the discount is then derived from both prices, never read from the
// catalog.
void TFrmAltPed::propoePrecos()
{
    db::DataSet& lv = DM->LvEst;
    const QString tipoCF = core::contexto().vTipoCF;
    const double lista = num(lv, "LIST"), venda = num(lv, "SELLPR"), custo = num(lv, "PRCUSTO");
    const QString moeda = txt(lv, "MOEDA");
    const bool cliente = tipoCF == QLatin1String("CL");
    // A cost of zero means there is none to use, and the branch is then charged the selling price
    // like the parties without a rule of their own.
    const bool filialComCusto = tipoCF == QLatin1String("FI") && custo > 0;
    // 3.1 The base unit price for the kind of party.
    double u = venda;
    if (tipoCF == QLatin1String("FF")) {
        // A list price of 100 with DISC 30 gives a unit price of 70.
        u = lista * (1 - num(lv, "DISC") / 100);
    } else if (filialComCusto) {
        u = r2(custo);
    } else if (cliente) {
        // DescontoCliente may return no value, in which case the client pays the plain selling
        // price. With a discount of 10, a selling price of 50 becomes 45.
        if (const auto d = DescontoCliente(vCF, Nbook->text(), num(lv, "DESCCLI"), txt(lv, "PUBLISHER")))
            u = venda * (1 - *d / 100);
    }
    // 3.2 In the order's currency.
    if (vCambio > 1) {
        // An exchange rate above 1 takes precedence over the currency tests below and multiplies
        // both prices: list 20 and unit 18 at a rate of 5 become 100 and 90. The list price here
        // is the catalog's for clients too, unlike in the other branches.
        vPrlista = r2(lista * vCambio);
        vPrunit = r2(u * vCambio);
    } else if (moeda.isEmpty() || moeda == QLatin1String("R$") || vMoeda != QLatin1String("R$")) {
        // No conversion is needed when the product is priced in R$ or has no currency, nor is one
        // made when the order itself is not in R$. A client's list price is the selling price, so
        // the discount shown is the client's own and not the gap to the catalog list.
        vPrlista = r2(cliente ? venda : filialComCusto ? custo : lista);
        vPrunit = u;
    } else {
        // Reached when the product has a foreign currency and the order is in R$. For a client, a
        // selling price of 10 at a rate of 5 gives a list price of 50; with a 10 % discount the
        // unit price is 9 * 5 = 45.
        const double taxa = Bib::CotacaoMoeda(moeda);
        vPrlista = r2(cliente ? venda * taxa : filialComCusto ? custo : lista * taxa);
        vPrunit = u * taxa;
    }
    // 3.3
    vDesc = vPrlista != 0 ? (1 - vPrunit / vPrlista) * 100 : 0;
    // The discount above is a percentage of the list price: list 100 and unit 90 give 10. A list
    // price of 0 gives 0 rather than a division by zero, and ProdutoOK later refuses such an item.
    vQtde = 1;
    // 3.4 An import item takes its codes from the product type.
    if (importacao_) {
        db::DataSet& tp = DM->Tipo_Produto;
        // These reads use the current row of Tipo_Produto and do not position it, so it must
        // already stand on the product's type. The CFOP is the exception: it is computed, with the
        // foreign state "EX" passed as a fixed argument.
        vUn = txt(tp, "UN");
        vNCM = txt(tp, "CLASSFISC");
        vOrig = txt(tp, "ORIGEM");
        vCST = txt(tp, "CSTNAC");
        vCSTIPI = txt(tp, "CSTIPIE");
        vCSTPIS = txt(tp, "CSTPISE");
        vCSTCOFINS = txt(tp, "CSTCOFINSE");
        vCFOP = DefineCFOP(QStringLiteral("6"), QStringLiteral("J"), QStringLiteral("EX"), Nbook->text(),
                           QStringLiteral("Comercial"), false, false);
    }
}

// Loads the import figures and the declaration boxes. The amounts go into members as well as boxes
// because AlteraTotais_Importacao later subtracts them from the new ones. formShow calls it before
// showing the amounts, and only for import items.
void TFrmAltPed::carregaImportacao()
{
    db::DataSet& item = DM->AuxPed;
    struct Valor {
        double* campo;
        const char* coluna;
    };
    // Each entry ties a member to its AuxPed column. num gives 0 when there is no row, so the
    // first item of an operation starts with all these amounts at zero.
    for (const Valor& v : {Valor{&vBaseICMS, "BASEICMS"}, Valor{&vAliqICMS, "ALIQICMS"}, Valor{&vICMS, "VICMS"},
                           Valor{&vBaseIPI, "BASEIPI"}, Valor{&vAliqIPI, "ALIQIPI"}, Valor{&vIPI, "VIPI"},
                           Valor{&vFrete, "VFRETE"}, Valor{&vSeg, "VSEG"}, Valor{&vOutro, "VOUTRO"},
                           Valor{&vAliqPIS, "PIS"}, Valor{&vPIS, "VPIS"}, Valor{&vAliqCOFINS, "COFINS"},
                           Valor{&vCOFINS, "VCOFINS"}})
        *v.campo = num(item, v.coluna);
    db::DataSet& di = DM->DI;
    if (!di.active() || di.isEmpty())
        return;
    // -1 stands for "no item yet" and is meant to match no declaration, which leads to the
    // fallback below.
    const int nint = item.active() && !item.isEmpty() ? item[QStringLiteral("NINT")].asInteger() : -1;
    const bool doItem = di.locate(QStringLiteral("NREG"), nint);
    // With no declaration of its own, the item starts from the last one entered, since the items
    // of a shipment often share it. The sequence number is then left out further down, so that the
    // user has to type one.
    if (!doItem)
        di.last();
    const auto dt = [&di](const char* c) {
        const QDate d = di[QString::fromLatin1(c)].asDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    DbDI->setText(txt(di, "DI"));
    DbDtDI->setText(dt("DTDI"));
    DbUF->setCurrentText(txt(di, "UF"));
    DBDtDesemb->setText(dt("DTDESEMB"));
    DbLocal->setText(txt(di, "LOCDESEMB"));
    DbCodExp->setText(txt(di, "CODEXP"));
    // Undoes the plus one of gravaDeclaracao: a stored 1 selects index 0. A stored 0 gives -1,
    // which in a QComboBox means no selection, and saving that again gives 0.
    cmbxViaTranspDI->setCurrentIndex(di[QStringLiteral("TPVIATRANSP")].asInteger() - 1);
    MostraValor(crnydtVARMM, num(di, "VAFRMM"), 2);
    cmbxTipoIntermedio->setCurrentIndex(di[QStringLiteral("TPINTERMEDIO")].asInteger() - 1);
    edtCNPJAdquirente->setText(txt(di, "CNPJ"));
    dblkpcmxUFAdquirente->setCurrentText(txt(di, "UFTERCEIRO"));
    DbAdicao->setText(txt(di, "ADICAO"));
    if (doItem)
        DBSeqAdicao->setText(txt(di, "SEQADICAO"));
    DBCodFab->setText(txt(di, "CODFAB"));
    MostraValor(DBVlDesc, num(di, "VLDESC"), 2);
    // Zero is how gravaDeclaracao stores a blank drawback number, so it is shown as blank again
    // instead of as "0".
    const int drawback = di[QStringLiteral("NDRAW")].asInteger();
    edtNrDrawback->setText(drawback > 0 ? QString::number(drawback) : QString());
}

// Fills the product labels from the LvEst row that AbreLvEstProduto opened. Lookups that find
// nothing leave their label empty. BtnFicha and BtnEstFFExt read some of these labels back, so
// their text is used for more than display.
void TFrmAltPed::mostraProduto()
{
    db::DataSet& lv = DM->LvEst;
    Author->setText(txt(lv, "AUTHOR"));
    Autor->setText(txt(lv, "AUTOR"));
    Titulo->setText(txt(lv, "TITLE") + QLatin1Char('\n') + txt(lv, "COLECAO"));
    ISBN->setText(txt(lv, "ISBN1"));
    Edicao->setText(txt(lv, "EDITION"));
    Ano->setText(txt(lv, "ANO"));
    QString editora;
    const QString publisher = txt(lv, "PUBLISHER"), supplier = txt(lv, "SUPPLIER");
    if (Bib::AchaFornecedor(publisher))
        editora = txt(DM->Fornec, "NOME");
    // Both lookups leave their result in DM->Fornec, so the publisher's name had to be read above
    // before this call moves to the supplier. A supplier equal to the publisher is not repeated.
    if (supplier != publisher && Bib::CodigoBase() != QLatin1String("3127") && Bib::AchaFornecedor(supplier))
        editora += QStringLiteral(" / ") + txt(DM->Fornec, "NOME");
    Editora->setText(editora);
    QStringList espec;
    // Blank subject codes and codes without a name are skipped, so that the joined text has no
    // empty places: names for the first and third codes give "A / C".
    for (const char* c : {"SUBJ1", "SUBJ2", "SUBJ3"}) {
        const QString nome = txt(lv, c).isEmpty() ? QString() : Bib::NomeEspec(txt(lv, c));
        if (!nome.isEmpty())
            espec << nome;
    }
    Espec->setText(espec.join(QStringLiteral(" / ")));
    const QString statcd = txt(lv, "STATCD");
    // The red of a promotion has to be cleared first, or it would stay when the dialog is shown
    // again for a product that is not on offer.
    Status->setStyleSheet(QString());
    Status->clear();
    if (statcd == QLatin1String("P")) {
        const QString moeda = txt(lv, "MOEDA");
        // Products in R$ or without a currency use a factor of 1. Otherwise both prices are
        // converted: list 20 and selling price 15 at a rate of 5 are announced as 100 and 75.
        const double taxa = moeda.isEmpty() || moeda == QLatin1String("R$") ? 1 : Bib::CotacaoMoeda(moeda);
        Status->setText(u8("PROMOÇÃO!  De: ") + dinheiroAlteracao(num(lv, "LIST") * taxa) + QStringLiteral(" por ")
                        + dinheiroAlteracao(num(lv, "SELLPR") * taxa));
        Status->setStyleSheet(QStringLiteral("color: red"));
    } else if (!statcd.isEmpty() && DM->Status.active() && DM->Status.locate(QStringLiteral("CODIGO"), statcd)) {
        Status->setText(txt(DM->Status, "NOME"));
    }
    Encad->setText(Bib::NomeAcabamento(txt(lv, "BINDING")));
    Estoque->setText(lv.active() && !lv.isEmpty() ? Bib::TextoEstoque() : QString());
    BtnEstoque->setVisible(true);
    BtnEstFFExt->setVisible(core::principal().UsaEstFornecedor);
}

// Keeps the three price boxes consistent after campo was left. A new list price or discount drives
// the unit price; a new unit price drives the discount. Change is judged against the values
// formShow loaded into the v members, not against the previous text of the box.
void TFrmAltPed::CalcTotais(QLineEdit* campo)
{
    const double lista = ValorCampo(DBPrLista);
    if ((campo == DBPrLista && lista != vPrlista) || (campo == DBDesc && ValorCampo(DBDesc) != vDesc))
        MostraValor(DBPrUnit, lista * (1 - ValorCampo(DBDesc) / 100), 2);
    // The reverse direction: with a list price of 200, typing a unit price of 150 sets the
    // discount to 25. A list price of 0 is left out because it is the divisor.
    if (campo == DBPrUnit && ValorCampo(DBPrUnit) != vPrunit && lista != 0)
        MostraValor(DBDesc, (lista - ValorCampo(DBPrUnit)) / lista * 100, 2);
    // Refreshed whichever box was left, because the quantity changes the total without passing
    // through either branch above.
    Total->setText(dinheiroAlteracao(r2(ValorCampo(DBPrUnit) * ValorCampo(DBQtde))));
}

// Checks the declaration boxes before anything is written, stopping at the first problem with a
// message. Discount, drawback number and AFRMM value may stay empty. gravaDeclaracao converts
// dates and numbers without testing them again, so a check removed here has no replacement later.
bool TFrmAltPed::declaracaoOK()
{
    for (QLineEdit* e : {DbDI, DbDtDI, DBDtDesemb, DbLocal, DbCodExp, DbAdicao, DBSeqAdicao, DBCodFab, edtCNPJAdquirente})
        if (e->text().trimmed().isEmpty()) {
            nvx::ui::error(QStringLiteral("Faltam preencher campos obrigatórios da DI ou da Adição"));
            return false;
        }
    if (DbUF->currentText().trimmed().isEmpty()) {
        nvx::ui::error(QStringLiteral("Faltam preencher campos obrigatórios da DI ou da Adição"));
        return false;
    }
    // Dates, addition and sequence are checked before anything is written.
    if (!dataCampo(DbDtDI).isValid() || !dataCampo(DBDtDesemb).isValid()) {
        nvx::ui::error(u8("As datas da DI devem estar no formato dd/mm/aaaa."));
        DbDtDI->setFocus();
        return false;
    }
    // gravaDeclaracao turns both texts into numbers with toInt, which yields 0 for text that is
    // not a number; testing here keeps such a 0 out of the row.
    if (!Bib::EhInteiro(DbAdicao->text().trimmed()) || !Bib::EhInteiro(DBSeqAdicao->text().trimmed())) {
        nvx::ui::error(u8("O número da adição e a sequência da adição devem ser números inteiros."));
        DbAdicao->setFocus();
        return false;
    }
    return Bib::ValidaCNPJCPF(QStringLiteral("J"), edtCNPJAdquirente->text(), dblkpcmxUFAdquirente->currentText());
}

// Decides whether the boxes may be saved. The checks run in an order that matters: the first
// ensures that the list price is positive before it is used as a divisor. This is more than a
// test: for a product already in the order it can turn the addition into a change, move the AuxPed
// cursor and alter the quantity box.
bool TFrmAltPed::ProdutoOK()
{
    const double qtde = ValorCampo(DBQtde), lista = ValorCampo(DBPrLista), unit = ValorCampo(DBPrUnit);
    const bool cliente = core::contexto().vTipoCF == QLatin1String("CL");
    db::DataSet& item = DM->AuxPed;
    // 1.
    if (qtde <= 0 || lista <= 0 || unit <= 0) {
        nvx::ui::warning(QStringLiteral("Os preços ou a quantidade não podem ser zerados ou negativos"), QStringLiteral("Atenção!"));
        return false;
    }
    // 2.
    if (qtde > 9999
        && !pergunta(u8("Quantidade acima de 9.999. Confirma a operação?"), nvx::ui::Icon::Error, nvx::ui::No))
        return false;
    // 3.
    if (lista < unit) {
        nvx::ui::warning(u8("O Preço unitário não pode ser maior que o preço de lista."), QStringLiteral("Atenção!"));
        DBPrUnit->setFocus();
        return false;
    }
    // 4.
    if (importacao_ && !declaracaoOK())
        return false;
    db::DataSet& lv = DM->LvEst;
    if (cliente) {
        // 5. The maximum discount.
        const double maximo = DescontoMaximo(vCF);
        // The limit itself is allowed: a list price of 100 and a unit price of 90 pass with a
        // maximum of 10. The 1e-9 absorbs floating point error that could otherwise push an exact
        // 10 slightly above it. A maximum of 0 means no limit.
        if (maximo > 0 && (lista - unit) / lista * 100 > maximo + 1e-9) {
            nvx::ui::error(QStringLiteral("Desconto acima do permitido"));
            DBDesc->setFocus();
            return false;
        }
        // 6.-7. The minimum margin.
        const double minima = MargemMinima();
        if (minima > 0) {
            // AchaFornecedor leaves the publisher in DM->Fornec, where its discount is read. If it
            // is not found, 0 is used, so a row left there by another lookup does not enter the
            // cost.
            const double descEditora = Bib::AchaFornecedor(txt(lv, "PUBLISHER")) ? num(DM->Fornec, "DESCN") : 0;
            const double custo = CustoMargem(num(lv, "PRCUSTO"), num(lv, "LIST"), num(lv, "DISC"), descEditora);
            // The order of the two calls counts: AceitaAbaixoDaMargem is only consulted when the
            // price really is below the margin, and its consent lets the sale go on.
            if (AbaixoDaMargem(unit, custo, minima) && !AceitaAbaixoDaMargem()) {
                DBDesc->setFocus();
                return false;
            }
        }
    }
    // 8. The same product again.
    if (inclusao() && item.active() && item.locate(QStringLiteral("NBOOK"), Nbook->text())) {
        // locate has already moved the cursor to the existing item. A Yes relies on this, since
        // BtnOKClick then edits the current row; for a No the position is harmless because a new
        // row is appended.
        const nvx::ui::Button r = nvx::ui::ui().message(
            QStringLiteral("Atenção!"),
            u8("Produto já incluido. Acrescentar?\rSim - Acrescenta a quantidade no item existente\r"
               "Não - Inclui o mesmo item novamente\rCancelar - Cancela a inclusão.\r"),
            nvx::ui::Icon::Warning, nvx::ui::Yes | nvx::ui::No | nvx::ui::Cancel);
        if (r == nvx::ui::Cancel)
            return false;
        if (r == nvx::ui::Yes) {
            // From here the dialog is a change of the located item, and the old values are
            // reloaded to match. With 3 in the item and 2 typed, vQtde becomes 3 and the box 5.
            // The price boxes are not touched, so the whole item takes the prices now on screen.
            setWindowTitle(u8("Alteração"));
            vQtde = item[QStringLiteral("QTDE")].asInteger();
            vPrunit = item[QStringLiteral("PRUNIT")].asFloat();
            vPrlista = item[QStringLiteral("PRLISTA")].asFloat();
            vValor = item[QStringLiteral("VALOR")].asFloat();
            MostraValor(DBQtde, ValorCampo(DBQtde) + vQtde, 0);
        }
    }
    // 9. Stock.
    if (!operacaoComEstoque(core::contexto().Op))
        return true;
    // Stock is counted in whole units, the sum of both columns cut to an int. At zero or less the
    // scan of the items is skipped, as no quantity could be covered.
    const int estoque = int(num(lv, "DISP") + num(lv, "DP"));
    bool semEstoque = estoque <= 0;
    if (!semEstoque) {
        int soma = 0;
        // The scan moves the cursor, and BtnOKClick edits whatever row is current, so the position
        // must be restored afterwards or a different item would be overwritten.
        const int atual = item.recNo();
        for (item.first(); !item.eof(); item.next())
            if (item[QStringLiteral("NBOOK")].asString() == Nbook->text())
                soma += item[QStringLiteral("QTDE")].asInteger();
        item.setRecNo(atual);
        // The same product may be in several items, so all of them count. With items of 3 and 2
        // units, raising the second to 4 needs 5 + 4 - 2 = 7; adding another 4 as a new item needs
        // 5 + 4 = 9.
        const double precisa = soma + ValorCampo(DBQtde) - (inclusao() ? 0 : vQtde);
        semEstoque = precisa > estoque;
    }
    if (!semEstoque)
        return true;
    // With BLOQNDISP on, only an administrator gets to the question below; the other users are
    // refused. With it off, everyone may choose to continue.
    if (Bib::FlagEmpresa("BLOQNDISP") && !UsuarioAdministrador()) {
        nvx::ui::error(u8("Não há estoque disponível para esta operação."));
        return false;
    }
    return pergunta(u8("Não há estoque disponível para esta operação. Continuar?"), nvx::ui::Icon::Question);
}

// Saves the item and closes the dialog with mrOk. The row is posted before gravaDeclaracao because
// NINT, read from the posted row, is the key that ties the declaration to it. The totals come last
// and need the figures from before the edit. A refused check returns early and leaves the dialog
// open.
void TFrmAltPed::BtnOKClick()
{
    db::DataSet& item = DM->AuxPed;
    // 1.
    if (!ProdutoOK())
        return;
    // Read only after ProdutoOK, which may have changed an addition into a change. Taken earlier,
    // it would append a second row instead of raising the quantity of the existing one.
    const bool nova = inclusao();
    // 2.
    if (!nova && ValorCampo(DBQtde) > item[QStringLiteral("QTDE")].asInteger()
        && item[QStringLiteral("NREGANT")].asInteger() > 0) {
        // Applies only to items with a positive NREGANT: their quantity may be lowered but not
        // raised above the one in the row.
        nvx::ui::warning(QStringLiteral("A quantidade não pode ser maior que a original"), QStringLiteral("Atenção!"));
        return;
    }
    db::DataSet& lv = DM->LvEst;
    if (nova) {
        item.append();
        // These columns come from the catalog and are filled only for a new row; a change keeps
        // what the item already has, even if the catalog has moved on since.
        item[QStringLiteral("NBOOK")] = Nbook->text();
        item[QStringLiteral("DI")] = txt(lv, "DI");
        item[QStringLiteral("PRCUSTO")] = num(lv, "PRCUSTO");
        item[QStringLiteral("TPPROD")] = txt(lv, "TPPROD");
        item[QStringLiteral("SHORTN")] = Bib::ShortEditora(txt(lv, "PUBLISHER"));
        item[QStringLiteral("ISBN")] = txt(lv, "ISBN1");
        item[QStringLiteral("TITULO")] =
            Bib::MontaDescricao(txt(lv, "AUTHOR"), txt(lv, "TITLE"), txt(lv, "EDITION"), txt(lv, "ANO"));
        item[QStringLiteral("ST")] = QStringLiteral("I");
    } else {
        item.edit();
        item[QStringLiteral("ST")] = QStringLiteral("A");
    }
    try {
        // 3. The old values, for the totals.
        if (item[QStringLiteral("PRLISTA")].asFloat() == 0)
            item[QStringLiteral("PRLISTA")] = ValorCampo(DBPrUnit);
        // Must be read before the assignments below overwrite the row. An item of 3 units at a
        // list price of 50 gives a listaAnterior of 150. For a new row the figures are not used,
        // since SomaItemAuxCtr takes none.
        const int qtdeAnterior = item[QStringLiteral("QTDE")].asInteger();
        const double listaAnterior = qtdeAnterior * item[QStringLiteral("PRLISTA")].asFloat();
        const double valorAnterior = item[QStringLiteral("VALOR")].asFloat();
        // 4.
        item[QStringLiteral("PRLISTA")] = ValorCampo(DBPrLista);
        // The conversion cuts off decimals, so 2.7 is stored as 2. The item value further down
        // multiplies the stored quantity, not the typed one, and stays in line with it: 2 units at
        // 10 give 20.
        item[QStringLiteral("QTDE")] = int(ValorCampo(DBQtde));
        item[QStringLiteral("PRUNIT")] = ValorCampo(DBPrUnit);
        item[QStringLiteral("DESCONTO")] = ValorCampo(DBDesc);
        item[QStringLiteral("FILIAL")] = DBFilial->currentText();
        item[QStringLiteral("VALOR")] = r2(item[QStringLiteral("QTDE")].asInteger() * ValorCampo(DBPrUnit));
        // 5.
        if (importacao_) {
            item[QStringLiteral("NCM")] = vNCM;
            item[QStringLiteral("ORIG")] = vOrig;
            item[QStringLiteral("CFOP")] = vCFOP;
            item[QStringLiteral("UN")] = vUn;
            item[QStringLiteral("CST")] = DBCST->text();
            item[QStringLiteral("CSTIPI")] = DBCSTIPI->text();
            item[QStringLiteral("CSTPIS")] = DBCSTPIS->text();
            item[QStringLiteral("CSTCOFINS")] = DBCSTCOFINS->text();
            // Column and box pairs, the counterpart of the table in carregaImportacao. A new
            // import amount has to be added to both, and to AlteraTotais_Importacao if the totals
            // row carries it.
            const std::pair<const char*, QLineEdit*> valores[] = {
                {"BASEICMS", DBBaseICMS}, {"ALIQICMS", DBAliqICMS}, {"VICMS", DBvICMS}, {"BASEIPI", DBBaseIPI},
                {"ALIQIPI", DBAliqIPI},   {"VIPI", DBvIPI},         {"VFRETE", DBFrete}, {"VSEG", DbSeg},
                {"VOUTRO", DBOutro},      {"PIS", DBPIS},           {"VPIS", DBVPIS},   {"COFINS", DBCOFINS},
                {"VCOFINS", DBVCOFINS}};
            for (const auto& [coluna, e] : valores)
                item[QString::fromLatin1(coluna)] = ValorCampo(e);
        }
        // 6.
        item.post();
        // 7.
        if (importacao_)
            gravaDeclaracao(item[QStringLiteral("NINT")].asInteger());
        // 8.
        if (nova)
            SomaItemAuxCtr();
        else if (importacao_)
            AlteraTotais_Importacao(qtdeAnterior, valorAnterior, listaAnterior);
        else
            AjustaItemAuxCtr(qtdeAnterior, valorAnterior, listaAnterior);
    } catch (...) {
        // An exception before or during the post can leave the row in edit state, and it is
        // cancelled so that half-written values do not remain. The rethrow passes the error on and
        // skips setModalResult, so the dialog does not report success.
        if (item.editing())
            item.cancel();
        throw;
    }
    // 9.
    setModalResult(nvx::ui::mrOk);
}

// Writes the declaration boxes to the DI row of the item whose NINT is given. NREG holds that
// number, so each item has its own row: an existing one is edited and otherwise one is appended,
// even if the boxes were proposed from another item's declaration. declaracaoOK must have passed
// before.
void TFrmAltPed::gravaDeclaracao(int nint)
{
    db::DataSet& di = DM->DI;
    if (di.locate(QStringLiteral("NREG"), nint))
        di.edit();
    else
        di.append();
    di[QStringLiteral("NREG")] = nint;
    di[QStringLiteral("DI")] = DbDI->text().trimmed();
    di[QStringLiteral("DTDI")] = dataCampo(DbDtDI);
    di[QStringLiteral("UF")] = DbUF->currentText();
    di[QStringLiteral("DTDESEMB")] = dataCampo(DBDtDesemb);
    di[QStringLiteral("LOCDESEMB")] = DbLocal->text().trimmed();
    di[QStringLiteral("CODEXP")] = DbCodExp->text().trimmed();
    di[QStringLiteral("ADICAO")] = DbAdicao->text().trimmed().toInt();
    di[QStringLiteral("SEQADICAO")] = DBSeqAdicao->text().trimmed().toInt();
    di[QStringLiteral("CODFAB")] = DBCodFab->text().trimmed();
    di[QStringLiteral("VLDESC")] = ValorCampo(DBVlDesc);
    // Index plus one, so the first entry is stored as 1. With nothing selected the index is -1 and
    // 0 is stored.
    di[QStringLiteral("TPVIATRANSP")] = cmbxViaTranspDI->currentIndex() + 1;
    di[QStringLiteral("VAFRMM")] = ValorCampo(crnydtVARMM);
    di[QStringLiteral("TPINTERMEDIO")] = cmbxTipoIntermedio->currentIndex() + 1;
    // Stored without punctuation: "12.345/6" typed in the box is saved as "123456".
    di[QStringLiteral("CNPJ")] = SoDigitos(edtCNPJAdquirente->text());
    di[QStringLiteral("UFTERCEIRO")] = dblkpcmxUFAdquirente->currentText();
    // Blank, or text without a digit, is stored as 0, which carregaImportacao shows as blank
    // again. The box takes at most eight characters, so the number fits an int.
    const QString drawback = SoDigitos(edtNrDrawback->text());
    di[QStringLiteral("NDRAW")] = drawback.isEmpty() ? 0 : drawback.toInt();
    di.post();
}

// Corrects the totals row after an import item was changed, by adding new minus old for each
// amount instead of summing all items again. New figures come from the posted AuxPed row, old ones
// from the v members and the parameters. The v members must therefore still hold what
// carregaImportacao loaded; updating them earlier would make the differences zero.
void TFrmAltPed::AlteraTotais_Importacao(int qtdeAnterior, double valorAnterior, double listaAnterior)
{
    db::DataSet& i = DM->AuxPed;
    db::DataSet& c = DM->AuxCtr;
    const auto n = [&i](const char* campo) { return i[QString::fromLatin1(campo)].asFloat(); };
    // Adds a difference to one column of the totals. If an item's freight goes from 10 to 15, a
    // VLFRETE of 100 becomes 105; a lower amount gives a negative difference and reduces the
    // total.
    const auto soma = [&c](const char* campo, double valor) {
        c[QString::fromLatin1(campo)] = c[QString::fromLatin1(campo)].asFloat() + valor;
    };
    const double lista = i[QStringLiteral("QTDE")].asInteger() * n("PRLISTA");
    const double valor = n("VALOR");
    c.edit();
    soma("VLFRETE", n("VFRETE") - vFrete);
    soma("VLSEG", n("VSEG") - vSeg);
    soma("VLACESS", n("VOUTRO") - vOutro);
    soma("BASEICMS", n("BASEICMS") - vBaseICMS);
    soma("VLICMS", n("VICMS") - vICMS);
    soma("VLIPI", n("VIPI") - vIPI);
    soma("VPIS", n("VPIS") - vPIS);
    soma("VCOFINS", n("VCOFINS") - vCOFINS);
    soma("TOTALLISTA", lista - listaAnterior);
    soma("TOTALLIQ", valor - valorAnterior);
    // Freight, insurance and other costs together. IPI is left out here and enters only the
    // invoice total in the next step, which also includes the item value.
    soma("TOTALOUTROS", (n("VFRETE") + n("VSEG") + n("VOUTRO")) - (vFrete + vSeg + vOutro));
    soma("TOTALNF", (valor + n("VIPI") + n("VFRETE") + n("VSEG") + n("VOUTRO"))
                        - (valorAnterior + vIPI + vFrete + vSeg + vOutro));
    // Same principle in whole units: a total of 20 with an item going from 3 to 5 becomes 22.
    c[QStringLiteral("QTDE")] = c[QStringLiteral("QTDE")].asInteger() + i[QStringLiteral("QTDE")].asInteger() - qtdeAnterior;
    // Chooses whether products are totalled at list price, which needs both the company setting
    // VLNF and the item's TPPROD to be "L". The discount then has to be totalled separately.
    const bool peloPrecoDeLista = DM->Empr.active() && txt(DM->Empr, "VLNF") == QLatin1String("L")
                                  && txt(i, "TPPROD") == QLatin1String("L");
    if (peloPrecoDeLista) {
        // Example: the list total stays at 100 while the net value falls from 90 to 80. TOTALPROD
        // does not change and TOTALDESC grows by 20 - 10 = 10. In the other branch TOTALPROD falls
        // by 10 and TOTALDESC is left alone.
        soma("TOTALPROD", lista - listaAnterior);
        soma("TOTALDESC", (lista - valor) - (listaAnterior - valorAnterior));
    } else {
        soma("TOTALPROD", valor - valorAnterior);
    }
    c.post();
}

// Shows the name of the chosen branch. Despite its name it is tied to the combo's text change, so
// it also runs when formShow selects a different branch by code, not just on a click.
void TFrmAltPed::DBFilialClick()
{
    const QString codigo = DBFilial->currentText();
    // The label is emptied when the data module or its branch table is not available, so that no
    // name of an earlier choice remains.
    LblFilial->setText(DM && DM->Filial.active()
                           ? DM->Filial.lookup(QStringLiteral("CODIGO"), {codigo}, QStringLiteral("NOME")).toString()
                           : QString());
}

} // namespace nvx::sales
