/*
 * Gathers individually chosen products in the in-memory list itens_ and prints labels for them. A
 * search leaves its hits in DM->PesqLv; the product taken from there is held in atual_ and shown
 * in the fields, and inclusion copies it to a row of itens_ through acrescenta. Printing reads the
 * rows back through Produtos, and GeraARQ puts blank labels in front to reach the starting
 * position. total_ mirrors the sum of ESTMIN over the rows, so code that adds, changes or removes
 * a row must adjust it and then call mostraTotal.
 */
#include "shipping/tfrmetiqav.h"
#include "catalog/tfrmpesqtit.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "shipping/tfrmretiq4.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::shipping {

using nvx::core::DM;

namespace {

// A whole number of at least `minimo`.
bool numeroInteiro(const QString& texto, int minimo, int* valor)
{
    // Empty text, a fraction or a number too large for int fails the conversion, and *valor then
    // keeps its former content.
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v < minimo)
        return false;
    *valor = v;
    return true;
}

// A price typed the Brazilian way ("1.234,50"); 0 when empty.
bool valorDigitado(const QString& texto, double* valor)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) {
        *valor = 0;
        return true;
    }
    // Dots are dropped as thousands separators just when a comma is present: "1.234,50" becomes
    // 1234.50, while "12.50" is read as it stands.
    if (t.contains(QLatin1Char(',')))
        t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *valor = t.toDouble(&ok);
    // *valor has already been written when a negative or unreadable price is refused, so callers
    // must test the result before using it.
    return ok && *valor >= 0;
}

// The item list in the grid: the price formatted, the count as a whole number.
class ModeloAvulsas : public db::DataSetModel {
public:
    using DataSetModel::DataSetModel;
    // Positions of SELLPR and ESTMIN in the setColumns list of the constructor; reordering the
    // columns there means changing these too.
    static constexpr int kPreco = 5, kQtde = 6;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && (index.column() == kPreco || index.column() == kQtde))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::DisplayRole && index.column() == kPreco) {
            // EditRole is asked for so that the formatting works on the field's value instead of
            // display text; a null price stays blank.
            const QVariant v = DataSetModel::data(index, Qt::EditRole);
            return v.isNull() ? QVariant() : QVariant(Bib::FormataNumero("###,##0.00", v.toDouble()));
        }
        return DataSetModel::data(index, role);
    }
};

} // namespace

TFrmEtiqAv::TFrmEtiqAv(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmEtiqAv"));
    setWindowTitle(QStringLiteral("Etiquetas Avulsas"));
    LblProcesso->setText(QStringLiteral("Etiquetas Matricial/DeskJet"));
    resize(820, 540);

    // Some fields hold something other than their name suggests, as acrescenta fills them: ESTMIN
    // is the number of labels, and AUTOR is the product code followed by the supplier's name.
    // MOEDA keeps the currency as read, CIFRA the result of Cifra for it.
    for (const auto& [nome, tipo, tamanho] :
         {std::tuple{"NBOOK", db::FieldType::String, 6}, {"ISBN1", db::FieldType::String, 13},
          {"TITLE", db::FieldType::String, 75}, {"EDITION", db::FieldType::String, 4},
          {"CIFRA", db::FieldType::String, 3}, {"SELLPR", db::FieldType::Float, 0},
          {"ESTMIN", db::FieldType::Integer, 0}, {"AUTOR", db::FieldType::String, 120},
          {"MOEDA", db::FieldType::String, 3}, {"ANO", db::FieldType::String, 4}, {"DI", db::FieldType::String, 1}})
        itens_.addField(QString::fromLatin1(nome), tipo, tamanho);
    itens_.createDataSet();

    auto* corpo = new QWidget(this);
    auto* raiz = new QVBoxLayout(corpo);
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    // Each edit gets the form as event filter, but eventFilter acts on Enter just for EdtQtde and
    // leaves the others to the base class.
    const auto edit = [&](const char* nome, const char* dica) {
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QString::fromLatin1(nome));
        e->setToolTip(u8(dica));
        e->installEventFilter(this);
        return e;
    };
    g->addWidget(core::CriaRotulo(corpo, "LbCod", "Código/ISBN"), 0, 0);
    EdtCod = edit("EdtCod", "Digite o código ou o ISBN do produto");
    g->addWidget(EdtCod, 0, 1);
    g->addWidget(core::CriaRotulo(corpo, "LbTit", "Título"), 0, 2);
    EdtTit = edit("EdtTit", "Digite o título do produto");
    g->addWidget(EdtTit, 0, 3, 1, 3);
    // BtnPesqClick tests for index 1, the keyword search, so the order of the two options matters.
    TipoTit = new core::GrupoRadio(corpo, "TipoTit", "", {"Início", "Palavra(s) chave(s)"}, 0);
    g->addWidget(TipoTit, 0, 6, 2, 1);
    g->addWidget(core::CriaRotulo(corpo, "LbAutor", "Autor"), 1, 0);
    EdtAutor = edit("EdtAutor", "Digite o autor do produto");
    g->addWidget(EdtAutor, 1, 1);
    g->addWidget(core::CriaRotulo(corpo, "LbCF", "Ed/Fabr:"), 1, 2);
    DBCF = edit("DBCF", "Digite o código da editora/fabricante");
    g->addWidget(DBCF, 1, 3);
    BtnF = core::CriaBotao(corpo, "BtnF", "&F", 0, "Selecione a editora/fabricante");
    g->addWidget(BtnF, 1, 4);
    LblEditora = core::CriaRotulo(corpo, "LblEditora");
    LblEditora->setMinimumWidth(180);
    g->addWidget(LblEditora, 1, 5);
    g->addWidget(core::CriaRotulo(corpo, "LbQtde", "Qtde"), 2, 0);
    EdtQtde = edit("EdtQtde", "Digite a quantidade de etiquetas");
    EdtQtde->setText(QStringLiteral("1"));
    g->addWidget(EdtQtde, 2, 1);
    g->addWidget(core::CriaRotulo(corpo, "LbPrUnit", "Pr Lista"), 2, 2);
    EdtPrUnit = edit("EdtPrUnit", "Digite o preço da etiqueta");
    EdtPrUnit->setText(QStringLiteral("0,00"));
    g->addWidget(EdtPrUnit, 2, 3);
    g->addWidget(core::CriaRotulo(corpo, "LbMoeda", "$"), 2, 4);
    EdtMoeda = edit("EdtMoeda", "Moeda");
    EdtMoeda->setText(QStringLiteral("R$"));
    EdtMoeda->setMaxLength(3);
    g->addWidget(EdtMoeda, 2, 5);
    auto* botoes = new QHBoxLayout;
    BtnPesq = core::CriaBotao(corpo, "BtnPesq", "Pesquisar", 5, "Pesquisar o produto");
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "Fil&trar", 5, "Pesquisar o produto");
    BtnIncluir = core::CriaBotao(corpo, "BtnIncluir", "&Incluir", 3, "Incluir o produto na lista");
    BtnExcluir = core::CriaBotao(corpo, "BtnExcluir", "E&xcluir", 1, "Exclusão de dados");
    for (QPushButton* b : {BtnPesq, BtnFiltrar, BtnIncluir, BtnExcluir})
        botoes->addWidget(b);
    botoes->addStretch(1);
    g->addLayout(botoes, 3, 0, 1, 7);

    DBGrid1 = new QTableView(corpo);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Duplo clique ou tecle ENTER para alterar a quantidade"));
    auto* modelo = new ModeloAvulsas(&itens_, DBGrid1);
    modelo->setColumns({QStringLiteral("NBOOK"), QStringLiteral("ISBN1"), QStringLiteral("TITLE"),
                        QStringLiteral("EDITION"), QStringLiteral("CIFRA"), QStringLiteral("SELLPR"),
                        QStringLiteral("ESTMIN")},
                       {QStringLiteral("Código"), QStringLiteral("ISBN"), QStringLiteral("Título"),
                        QStringLiteral("Ed"), QStringLiteral("$"), QStringLiteral("Preço"), QStringLiteral("Qtde")});
    DBGrid1->setModel(modelo);
    core::LarguraColunas(DBGrid1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout;
    PnlModelo = new QFrame(corpo);
    PnlModelo->setObjectName(QStringLiteral("PnlModelo"));
    auto* lm = new QHBoxLayout(PnlModelo);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->addWidget(core::CriaRotulo(PnlModelo, "LbModelo", "Modelo:"));
    Modelo = new QComboBox(PnlModelo);
    Modelo->setObjectName(QStringLiteral("Modelo"));
    // imprime tells the models apart by index: 1 goes to the DeskJet preview, anything else to the
    // matrix printer.
    Modelo->addItems({QStringLiteral("Matricial (3 Colunas)"), QStringLiteral("Deskjet 4 Colunas - Pimaco 6087")});
    Modelo->setCurrentIndex(1);
    lm->addWidget(Modelo);
    lm->addWidget(core::CriaRotulo(PnlModelo, "LbPosicao", "Iniciar a impressão na posição:"));
    Posicao = new QLineEdit(QStringLiteral("1"), PnlModelo);
    Posicao->setObjectName(QStringLiteral("Posicao"));
    Posicao->setMaximumWidth(50);
    lm->addWidget(Posicao);
    rodape->addWidget(PnlModelo);
    rodape->addStretch(1);
    rodape->addWidget(core::CriaRotulo(corpo, "LbTotal", "Qtde:"));
    Qtde = core::CriaRotulo(corpo, "Qtde", "0");
    rodape->addWidget(Qtde);
    raiz->addLayout(rodape);
    // The cast relies on the base form having a QVBoxLayout; the body goes in as its second item
    // and takes the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, corpo, 1);

    BtnVis->hide();
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnFiltrar, [this] { BtnPesqClick(); });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    Liga(BtnF, [this] { BtnFClick(); });
    // textChanged also fires when code sets the text, which is why BtnFClick blocks it.
    connect(DBCF, &QLineEdit::textChanged, this, [this] { DBCFChange(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    core::LISTA_IMAGENS(this);
    mostraTotal();
}

TFrmEtiqAv::~TFrmEtiqAv() = default;

void TFrmEtiqAv::mostraTotal()
{
    Qtde->setText(Bib::FormataNumero("#,##0", total_));
}

// Runs at each change of the text, so codes shorter than six characters skip the lookup and clear
// the name. After a successful lookup the name is read from the row in DM->CF.
void TFrmEtiqAv::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    if (codigo.size() >= 6 && Bib::AbreCliforn(QStringLiteral("F"), codigo))
        LblEditora->setText(DM->CF[QStringLiteral("NOME")].asString().trimmed());
    else
        LblEditora->clear();
}

void TFrmEtiqAv::BtnFClick()
{
    const QVariantMap escolhido =
        core::escolheEmTela({QStringLiteral("TFrmForn"), {}}, this, QStringLiteral("BtnFClick"));
    if (escolhido.isEmpty())
        return;
    {
        // Without the blocker setText would run DBCFChange and its lookup, though the chosen row
        // already brings the name. The inner braces end the blocking before the label is set.
        const QSignalBlocker bloqueio(DBCF);
        DBCF->setText(escolhido.value(QStringLiteral("CODIGO")).toString().trimmed());
    }
    LblEditora->setText(escolhido.value(QStringLiteral("NOME")).toString().trimmed());
}

// Reads the row PesqLv stands on, so the caller must position it first. The result is a copy and
// stays valid when the query moves or is searched again. The braces fill Produto by position, so
// their order must match its declaration.
TFrmEtiqAv::Produto TFrmEtiqAv::produtoAtual()
{
    db::Query& p = DM->PesqLv;
    const auto c = [&](const char* n) { return p[QString::fromLatin1(n)].asString().trimmed(); };
    Produto r{c("NBOOK"), c("ISBN1"), c("AUTHOR"), c("TITLE"), c("EDITION"), c("ANO"), c("MOEDA"), c("DI"),
              c("PUBLISHER")};
    r.sellpr = p[QStringLiteral("SELLPR")].asFloat();
    r.list = p[QStringLiteral("LIST")].asFloat();
    return r;
}

// Replaces what was typed, such as an ISBN, by the product's own code. BtnIncluirClick later
// compares EdtCod with atual_->nbook to see whether the clerk has changed the code since.
void TFrmEtiqAv::preencheCampos(const Produto& p, double preco)
{
    atual_ = p;
    EdtCod->setText(p.nbook);
    EdtAutor->setText(p.author);
    EdtTit->setText(p.title);
    EdtPrUnit->setText(Bib::FormataNumero("###,##0.00", preco));
    EdtMoeda->setText(Cifra(p.moeda));
    EdtQtde->setFocus();
}

void TFrmEtiqAv::BtnPesqClick()
{
    // Cleared first, so that a failed or abandoned search leaves no earlier product for
    // BtnIncluirClick to include.
    atual_.reset();
    if (!Bib::PesquisaLivros(EdtCod->text().trimmed(), EdtAutor->text().trimmed(), EdtTit->text().trimmed(),
                             DBCF->text().trimmed(), TipoTit->currentIndex() == 1)) {
        EdtCod->setFocus();
        return;
    }
    db::Query& p = DM->PesqLv;
    p.first();
    // A single hit goes straight to the fields with SELLPR as its price, without opening the list.
    if (p.recordCount() == 1) {
        const Produto prod = produtoAtual();
        preencheCampos(prod, prod.sellpr);
        return;
    }
    catalog::TfrmPesqTit lista(QString(), this);
    lista.BtnTodos->setVisible(true);
    if (lista.showModal() != nvx::ui::mrOk)
        return;
    if (lista.IncluirTodos) {
        QStringList semCodigo;
        // Adds each hit with one label at its SELLPR. Products for which CodigoBarrasProduto
        // returns nothing are left out and named together in one warning after the loop.
        for (p.first(); !p.eof(); p.next()) {
            const Produto prod = produtoAtual();
            if (CodigoBarrasProduto(prod.isbn1).isEmpty())
                semCodigo << prod.nbook;
            else
                acrescenta(prod, 1, prod.sellpr);
        }
        // The loop ends past the last row; this puts the query back on a row.
        p.first();
        mostraTotal();
        limpaCampos();
        if (!semCodigo.isEmpty())
            nvx::ui::warning(u8("Produtos sem código de barras válido: ") + semCodigo.join(QStringLiteral(", ")));
        return;
    }
    // Relies on the list screen leaving PesqLv on the chosen row. The price proposed here is LIST,
    // not SELLPR, and the clerk can still change it before including.
    const Produto prod = produtoAtual();
    preencheCampos(prod, prod.list);
}

// Appends a row without looking for the same product, so including it twice gives two rows. It
// raises total_ but does not redraw it, which lets the add-all loop call mostraTotal once at its
// end.
void TFrmEtiqAv::acrescenta(const Produto& p, int count, double preco)
{
    QString autor = p.nbook;
    // With a supplier found, AUTOR reads like "000123 - NAME"; otherwise it is the code alone. The
    // name comes from the row AchaFornecedor leaves in DM->Fornec.
    if (!p.publisher.isEmpty() && Bib::AchaFornecedor(p.publisher))
        autor += QStringLiteral(" - ") + DM->Fornec[QStringLiteral("NOME")].asString().trimmed();
    itens_.append();
    itens_[QStringLiteral("NBOOK")].setValue(p.nbook);
    // Stores the converted barcode, not the raw isbn1. BtnPesqClick and BtnIncluirClick turn away
    // products whose conversion is empty before they get here.
    itens_[QStringLiteral("ISBN1")].setValue(CodigoBarrasProduto(p.isbn1));
    itens_[QStringLiteral("TITLE")].setValue(p.title);
    itens_[QStringLiteral("EDITION")].setValue(p.edition);
    itens_[QStringLiteral("CIFRA")].setValue(Cifra(p.moeda));
    itens_[QStringLiteral("SELLPR")].setValue(preco);
    itens_[QStringLiteral("ESTMIN")].setValue(count);
    itens_[QStringLiteral("AUTOR")].setValue(autor);
    itens_[QStringLiteral("MOEDA")].setValue(p.moeda);
    itens_[QStringLiteral("ANO")].setValue(p.ano);
    itens_[QStringLiteral("DI")].setValue(p.di);
    itens_.post();
    total_ += count;
}

// Takes count and preco as given; BtnIncluirClick validates them and the barcode beforehand.
// Without a current product nothing happens.
void TFrmEtiqAv::Incluir(int count, double preco)
{
    if (!atual_)
        return;
    acrescenta(*atual_, count, preco);
    mostraTotal();
}

// DBCF and TipoTit keep their values, so the next search still uses the same publisher and title
// mode.
void TFrmEtiqAv::limpaCampos()
{
    atual_.reset();
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        e->clear();
    EdtQtde->setText(QStringLiteral("1"));
    EdtMoeda->setText(QStringLiteral("R$"));
    EdtPrUnit->setText(QStringLiteral("0,00"));
    EdtCod->setFocus();
}

void TFrmEtiqAv::BtnIncluirClick()
{
    if (EdtCod->text().trimmed().isEmpty())
        return;
    // A code never searched, or edited since the search, is looked up first. Inclusion then goes
    // on at once just for a single hit; after a pick from a longer list the clerk sees the filled
    // fields and must include again. Adding all hits leaves atual_ empty and also ends here.
    if (!atual_ || atual_->nbook != EdtCod->text().trimmed()) {
        BtnPesqClick();
        if (!atual_ || DM->PesqLv.recordCount() != 1)
            return;
    }
    if (CodigoBarrasProduto(atual_->isbn1).isEmpty()) {
        nvx::ui::warning(u8("Não é possível criar etiquetas de produtos sem ISBN/código de barras"));
        return;
    }
    int count = 0;
    double preco = 0;
    // A count of 0 is accepted and gives a row that prints no label until its quantity is changed.
    if (!numeroInteiro(EdtQtde->text(), 0, &count) || !valorDigitado(EdtPrUnit->text(), &preco)) {
        nvx::ui::warning(u8("Valor inválido"));
        EdtQtde->setFocus();
        return;
    }
    Incluir(count, preco);
    limpaCampos();
}

void TFrmEtiqAv::DBGrid1DblClick()
{
    if (itens_.isEmpty())
        return;
    // Brings the dataset to the row selected in the grid. Grid rows count from 0 and records from
    // 1, so row 4 is record 5. With no valid index the dataset's own current record is used.
    const QModelIndex atual = DBGrid1->currentIndex();
    if (atual.isValid() && itens_.recNo() != atual.row() + 1)
        itens_.setRecNo(atual.row() + 1);
    const int antes = itens_[QStringLiteral("ESTMIN")].asInteger();
    QString valor = QString::number(antes);
    // valor goes in with the present count and comes back with the clerk's text; a cancelled
    // dialog leaves the row as it was.
    if (!nvx::ui::ui().inputText(QStringLiteral("Qtde de Etiquetas"),
                                 itens_[QStringLiteral("NBOOK")].asString() + QLatin1Char(' ')
                                     + itens_[QStringLiteral("TITLE")].asString(),
                                 valor))
        return;
    int novo = 0;
    if (!numeroInteiro(valor, 0, &novo)) {
        nvx::ui::warning(u8("Valor inválido"));
        return;
    }
    itens_.edit();
    itens_[QStringLiteral("ESTMIN")].setValue(novo);
    itens_.post();
    // Adjusts by the difference: with a total of 10, changing a row from 3 to 5 gives 12.
    total_ += novo - antes;
    mostraTotal();
}

void TFrmEtiqAv::BtnExcluirClick()
{
    if (itens_.isEmpty())
        return;
    // The same alignment as in DBGrid1DblClick, needed before the question so that the record
    // removed is the one selected.
    const QModelIndex atual = DBGrid1->currentIndex();
    if (atual.isValid() && itens_.recNo() != atual.row() + 1)
        itens_.setRecNo(atual.row() + 1);
    if (nvx::ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Excluir este registro?"),
                              nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
        != nvx::ui::Yes)
        return;
    // Must come before remove, after which the row's count can no longer be read.
    total_ -= itens_[QStringLiteral("ESTMIN")].asInteger();
    itens_.remove();
    mostraTotal();
}

// Walking the list moves its current record, so the position is saved and put back at the end. An
// empty list has no record to return to, hence the test for a number above 0.
QList<ProdutoEtiqueta> TFrmEtiqAv::Produtos()
{
    QList<ProdutoEtiqueta> r;
    const int atual = itens_.recNo();
    for (itens_.first(); !itens_.eof(); itens_.next()) {
        const auto c = [&](const char* n) { return itens_[QString::fromLatin1(n)].asString().trimmed(); };
        ProdutoEtiqueta p{c("NBOOK"), c("TITLE"), c("AUTOR"), c("ISBN1"), c("CIFRA")};
        p.preco = itens_[QStringLiteral("SELLPR")].asFloat();
        p.qtde = itens_[QStringLiteral("ESTMIN")].asInteger();
        r << p;
    }
    if (atual > 0)
        itens_.setRecNo(atual);
    return r;
}

QList<EtiquetaFolha> TFrmEtiqAv::GeraARQ(int posicao)
{
    // Blank labels fill the places before the starting position: posicao 4 gives 3 blanks, and the
    // first real label lands at index 3. The max keeps the size from going negative when posicao
    // is below 1.
    QList<EtiquetaFolha> r(std::max(0, posicao - 1));
    r << EtiquetasPorUnidade(Produtos());
    return r;
}

void TFrmEtiqAv::BtnImpClick()
{
    imprime();
}

void TFrmEtiqAv::imprime()
{
    int posicao = 0;
    if (!numeroInteiro(Posicao->text(), 1, &posicao)) {
        nvx::ui::warning(u8("Digite um número válido na posição inicial"));
        Posicao->setFocus();
        return;
    }
    // Covers both an empty list and one whose rows all have 0 labels.
    if (total_ == 0)
        return;
    // Both models receive the same list, leading blanks included.
    const QList<EtiquetaFolha> etiquetas = GeraARQ(posicao);
    if (Modelo->currentIndex() == 1) {
        TFrmREtiq4 r(etiquetas, this);
        r.QR.title = windowTitle();
        r.QRPreview();
    } else if (!ImprimeCincoColunas(etiquetas, core::principal().vImpPed)) {
        nvx::ui::warning(QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
    }
}

// Returning true consumes Enter, so neither the grid nor a button of the form reacts to it as
// well. Key_Enter is the key on the numeric pad.
bool TFrmEtiqAv::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == EdtQtde) {
                BtnIncluirClick();
                return true;
            }
            if (watched == DBGrid1) {
                DBGrid1DblClick();
                return true;
            }
        }
    }
    return TFrmModFiltro::eventFilter(watched, event);
}

} // namespace nvx::shipping
