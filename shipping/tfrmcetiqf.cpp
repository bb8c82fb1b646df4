/*
 * Prints product labels for the goods listed on supplier notes. The user filters notes by starting
 * date, marks them in the grid and picks a label model; the items of the marked notes then become
 * a product list sent to a thermal, sheet or matrix printer. The marks live in the IMP field of
 * Ctr, which the grid, the counting and the item collection all share. Filtering must come first,
 * and running it again replaces the rows and so drops the marks. The chosen model decides both the
 * printing path and whether products without a bar code are left out.
 */
#include "shipping/tfrmcetiqf.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_formato.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "shipping/labels/envetq.h"
#include "shipping/tfrmretiqf.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::shipping {

using nvx::core::DM;

namespace {

// The order matters: the combo index is compared with the model constants of TFrmCEtiqf, so an
// entry inserted or moved here must be matched there.
const char* const kModelosEntrada[] = {
    "ARGOX 214 PLUS 3 Col - Cod Barras",
    "ZEBRA TLP 2844  3 Col - Cod Barras",
    "ZEBRA TLP 2844  3 Col - Titulo/Preço",
    "DeskJet 5 Colunas - Titulo/Preço",
    "Matricial 3 Colunas - Titulo/Preço",
};

// The entries in the grid: the value formatted and the mark drawn as a check in "Imp".
class ModeloEntradas : public db::DataSetModel {
public:
    using DataSetModel::DataSetModel;
    // Positions in the column list set by colunasGrade, counted from 0: DTPED is 0, VLPED is 5 and
    // IMP is 6. Reordering that list means changing these too.
    static constexpr int kValor = 5, kImp = 6;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() == kImp) {
            // The base version is asked for the value because this override returns nothing for
            // EditRole in this column. Hiding the text leaves only the check image visible,
            // without the letter "S" beside it.
            if (role == Qt::DecorationRole)
                return DataSetModel::data(index, Qt::EditRole).toString() == QLatin1String("S") ? core::ImagemSN(0)
                                                                                               : QVariant();
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return {};
        }
        if (index.column() == kValor) {
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (role == Qt::DisplayRole) {
                const QVariant v = DataSetModel::data(index, Qt::EditRole);
                // A null value stays blank instead of being shown as zero. The number is read
                // through EditRole, so formatting starts from the value and not from display text.
                return v.isNull() ? QVariant() : QVariant(Bib::FormataNumero("###,##0.00", v.toDouble()));
            }
        }
        return DataSetModel::data(index, role);
    }
};

// True for the models that print a bar code. GeraARQ uses it to drop products that have none.
bool modeloDeBarras(int modelo)
{
    return modelo == TFrmCEtiqf::ArgoxPlus || modelo == TFrmCEtiqf::ZebraCodBarras;
}

} // namespace

TFrmCEtiqf::TFrmCEtiqf(QWidget* parent) : TFrmModFiltro(parent), Ctr(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCEtiqf"));
    setWindowTitle(u8("Etiquetas para Entrada de Produtos"));
    resize(760, 480);
    // Marking a note edits the IMP field, which is a literal in the select and has no column in
    // ctr to be written to. Cached updates keep those posts in the query.
    Ctr.setCachedUpdates(true);

    auto* corpo = new QWidget(this);
    auto* raiz = new QVBoxLayout(corpo);
    criterios_ = new QGridLayout;
    raiz->addLayout(criterios_);
    LbInicio = core::CriaRotulo(corpo, "LbInicio", "Data inicial");
    criterios_->addWidget(LbInicio, 0, 0);
    EdtInicio = new QLineEdit(corpo);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtInicio->setToolTip(QStringLiteral("Digite a data inicial"));
    EdtInicio->setInputMask(QStringLiteral("99/99/99;_"));
    criterios_->addWidget(EdtInicio, 0, 1);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5,
                                 "Filtrar o cadastro de acordo com os critérios digitados");
    criterios_->addWidget(BtnFiltrar, 0, 4);
    criterios_->setColumnStretch(3, 1);

    DBGrid1 = new QTableView(corpo);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Duplo clique ou tecle ENTER para marcar/desmarcar"));
    // A view does not take ownership of its model, so the grid is given as the parent to have it
    // deleted along with it. The model must be in place before colunasGrade, which casts it.
    DBGrid1->setModel(new ModeloEntradas(&Ctr, DBGrid1));
    colunasGrade(QStringLiteral("Fornecedor"), QStringLiteral("NFiscal"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sends the grid's key events through eventFilter, where Enter toggles the mark.
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(core::CriaRotulo(corpo, "LbModelo", "Modelo:"));
    ModCB = new QComboBox(corpo);
    ModCB->setObjectName(QStringLiteral("ModCB"));
    ModCB->setToolTip(QStringLiteral("Selecione o modelo da etiqueta"));
    for (const char* m : kModelosEntrada)
        ModCB->addItem(u8(m));
    ModCB->setCurrentIndex(0);
    rodape->addWidget(ModCB, 1);
    raiz->addLayout(rodape);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, corpo, 1);

    // There is no preview here, so the inherited button for it is hidden and only printing
    // remains.
    BtnVis->hide();
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    FormCreate();
}

TFrmCEtiqf::~TFrmCEtiqf() = default;

void TFrmCEtiqf::FormCreate()
{
    core::LISTA_IMAGENS(this);
}

void TFrmCEtiqf::TratarComandoSistema(core::ComandoSistema comando)
{
    TFrmModFiltro::TratarComandoSistema(comando);
}

// The fields and their order are fixed, and only the captions of the name and the invoice columns
// vary. The cast relies on the constructor having installed a ModeloEntradas.
void TFrmCEtiqf::colunasGrade(const QString& tituloNome, const QString& tituloNF)
{
    auto* m = static_cast<ModeloEntradas*>(DBGrid1->model());
    m->setColumns({QStringLiteral("DTPED"), QStringLiteral("NOME"), QStringLiteral("NPED"), QStringLiteral("NF"),
                   QStringLiteral("ES"), QStringLiteral("VLPED"), QStringLiteral("IMP")},
                  {QStringLiteral("Data"), tituloNome, QStringLiteral("Pedido"), tituloNF, QStringLiteral("ES"),
                   QStringLiteral("Valor"), QStringLiteral("Imp")});
    core::LarguraColunas(DBGrid1);
}

void TFrmCEtiqf::formShow()
{
    // The date comes from the server rather than from the workstation clock. The two-digit year
    // fits the input mask of the field.
    EdtInicio->setText(core::principal().fDataHoraServidor->pegaData().toString(QStringLiteral("dd/MM/yy")));
}

// Fills the SQL and its parameters, or warns, returns the focus to the date and gives false with
// both arguments untouched. The map keys must equal the parameter names in the SQL, because
// BtnFiltrarClick binds them by name.
bool TFrmCEtiqf::consultaLista(QString& sql, QVariantMap& p)
{
    QDate inicio;
    // With a mask, an unfilled field still returns its slashes, so a test for empty text would not
    // catch it. The conversion rejects it instead, and years before 1900 are refused as well.
    if (!Bib::TentaConverteData(EdtInicio->text(), &inicio) || inicio.year() < 1900) {
        nvx::ui::warning(u8("Data inválida"));
        EdtInicio->setFocus();
        return false;
    }
    // The blank literal named imp gives each row an unmarked state that the grid can edit later.
    // The inner join drops notes whose party is not registered with type F.
    sql = QStringLiteral("select ctr.nped, ctr.dtped, ctr.nf, ctr.serie, ctr.es, ctr.vlped, ctr.cliforn, ff.nome, ' ' as imp from ctr "
                         "inner join cliforn ff on ctr.cliforn = ff.codigo and ff.tipo = 'F' "
                         "where ctr.dtped >= :dtped and ctr.filial = :filial and ctr.op in ('5', '6') "
                         "order by ctr.dtped, ctr.nped");
    p = {{QStringLiteral("dtped"), inicio}, {QStringLiteral("filial"), core::principal().vFilial}};
    return true;
}

QString TFrmCEtiqf::semLinhas() const
{
    return u8("Não existem notas/pedidos com estes critérios");
}

void TFrmCEtiqf::BtnFiltrarClick()
{
    QString sql;
    QVariantMap p;
    if (!consultaLista(sql, p))
        return;
    // The result is kept in a variable so that the message opens after the block, once ampulheta
    // is gone.
    bool vazia;
    {
        nvx::core::Ampulheta ampulheta;
        db::Query& q = Ctr;
        q.close();
        q.setSql(sql);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        vazia = q.isEmpty();
    }
    if (vazia)
        nvx::ui::showMessage(semLinhas());
}

// Counts the notes marked "S"; three rows holding "S", blank and "S" give 2. A query that was
// never opened counts as 0, which lets BtnImpClick stop before GeraARQ walks the rows.
int TFrmCEtiqf::Marcadas()
{
    db::Query& q = Ctr;
    if (!q.active())
        return 0;
    const int atual = q.recNo();
    int n = 0;
    for (q.first(); !q.eof(); q.next())
        n += q[QStringLiteral("IMP")].asString() == QLatin1String("S");
    // Counting moves the cursor of the grid's own dataset, so the previous record is selected
    // again. A position of 0 or less is no row to return to.
    if (atual > 0)
        q.setRecNo(atual);
    return n;
}

void TFrmCEtiqf::DBGrid1DblClick()
{
    db::Query& q = Ctr;
    if (!q.active() || q.isEmpty())
        return;
    const QModelIndex atual = DBGrid1->currentIndex();
    // Grid rows count from 0 and records from 1, so row 4 is record 5. Without this step the mark
    // could land on a record other than the one selected in the grid.
    if (atual.isValid() && q.recNo() != atual.row() + 1)
        q.setRecNo(atual.row() + 1);
    // Anything other than "S" counts as unmarked, so the first toggle marks the note and the
    // second puts the blank back.
    const bool marcar = q[QStringLiteral("IMP")].asString() != QLatin1String("S");
    q.edit();
    q[QStringLiteral("IMP")].setValue(marcar ? QStringLiteral("S") : QStringLiteral(" "));
    q.post();
}

// Reacts to character 13 only, the one eventFilter sends for both Enter keys.
void TFrmCEtiqf::DBGrid1KeyPress(QChar& Key)
{
    if (Key == QChar(13))
        DBGrid1DblClick();
}

// Collects the items of the marked notes, in grid order and then by nreg. The same product on two
// notes gives two entries, as nothing is merged. When semCodigo is given, it receives the products
// left out for lack of a bar code.
QList<ProdutoEtiqueta> TFrmCEtiqf::GeraARQ(QStringList* semCodigo)
{
    nvx::core::Ampulheta ampulheta;
    const bool barras = modeloDeBarras(ModCB->currentIndex());
    QList<ProdutoEtiqueta> r;
    db::Query& q = Ctr;
    db::Query itens(&DM->connection());
    // The table name is joined into the text because SQL parameters can stand for values, not for
    // table names. Only the note number changes from one note to the next, so the statement is set
    // once.
    itens.setSql(QStringLiteral("select mov.nbook, mov.qtde, l.author, l.title, l.isbn1, l.sellpr, l.moeda from ")
                 + tabelaItens()
                 + QStringLiteral(" mov inner join livros l on mov.nbook = l.nbook where mov.nped = :nped "
                                  "order by mov.nreg"));
    const int atual = q.recNo();
    for (q.first(); !q.eof(); q.next()) {
        if (q[QStringLiteral("IMP")].asString() != QLatin1String("S"))
            continue;
        // Closed before the new number is bound, so that the following open reads the items of
        // this note.
        itens.close();
        itens.setParam(QStringLiteral("nped"), q[QStringLiteral("NPED")].value());
        itens.open();
        for (; !itens.eof(); itens.next()) {
            ProdutoEtiqueta p;
            p.nbook = itens[QStringLiteral("NBOOK")].asString().trimmed();
            p.qtde = itens[QStringLiteral("QTDE")].asInteger();
            p.autor = itens[QStringLiteral("AUTHOR")].asString().trimmed();
            p.titulo = itens[QStringLiteral("TITLE")].asString().trimmed();
            p.ean = CodigoBarrasProduto(itens[QStringLiteral("ISBN1")].asString());
            p.preco = itens[QStringLiteral("SELLPR")].asFloat();
            p.moeda = itens[QStringLiteral("MOEDA")].asString().trimmed();
            // This test comes first, so an item with no quantity is neither printed nor reported
            // as lacking a bar code.
            if (p.qtde <= 0)
                continue;
            // Only the bar-code models skip such products; the title and price models still print
            // them. The contains check names a product once even if it appears on several notes.
            if (barras && p.ean.isEmpty()) {
                if (semCodigo && !semCodigo->contains(p.nbook))
                    *semCodigo << p.nbook;
                continue;
            }
            r << p;
        }
    }
    if (atual > 0)
        q.setRecNo(atual);
    return r;
}

// Printing stops silently when nothing is marked, and otherwise needs a model and a confirmation.
// The items are collected once and handed to the printing method of the model.
void TFrmCEtiqf::BtnImpClick()
{
    if (Marcadas() == 0)
        return;
    if (ModCB->currentIndex() < 0) {
        nvx::ui::warning(QStringLiteral("Selecione o modelo antes de continuar"));
        ModCB->setFocus();
        return;
    }
    if (nvx::ui::ui().message(QStringLiteral("Atenção!"),
                              u8("Verifique se a impressora\restá pronta para impressão."), nvx::ui::Icon::Warning,
                              nvx::ui::Ok | nvx::ui::Cancel)
        != nvx::ui::Ok)
        return;
    QStringList semCodigo;
    const QList<ProdutoEtiqueta> produtos = GeraARQ(&semCodigo);
    // The sheet and matrix models have their own methods, and the remaining three entries go to
    // the thermal one.
    switch (ModCB->currentIndex()) {
    case DeskJet: ImpDeskJet(produtos); break;
    case Matricial: ImpMatricial(produtos); break;
    default: ImpTermica(produtos);
    }
    // Shown after printing, so products without a usable code do not hold back the labels of the
    // others.
    if (!semCodigo.isEmpty())
        nvx::ui::warning(u8("Produtos sem código de barras válido: ") + semCodigo.join(QStringLiteral(", ")));
}

void TFrmCEtiqf::ImpTermica(const QList<ProdutoEtiqueta>& produtos)
{
    // Two models are recognised by index and the last branch takes whatever remains. A fourth
    // thermal model would need its own test here, or it would print as ZebraPreco.
    const ModeloTermico modelo = ModCB->currentIndex() == ArgoxPlus       ? ModeloTermico::ArgoxPlus
                                 : ModCB->currentIndex() == ZebraCodBarras ? ModeloTermico::ZebraCodBarras
                                                                           : ModeloTermico::ZebraPreco;
    try {
        nvx::core::Ampulheta ampulheta;
        ImprimeTermicas(produtos, modelo);
    } catch (const labels::ENvETQ& erro) {
        // By the time this handler runs, leaving the try block has already destroyed ampulheta, so
        // the warning does not open under the wait cursor. Other exception types pass through to
        // the caller.
        nvx::ui::warning(erro.message());
    }
}

void TFrmCEtiqf::ImpDeskJet(const QList<ProdutoEtiqueta>& produtos)
{
    const QList<EtiquetaFolha> etiquetas = EtiquetasPorUnidade(produtos);
    // Checked before the printer dialog, so the user is not asked to choose a printer when there
    // is nothing to print.
    if (etiquetas.isEmpty())
        return;
    int copias = 1;
    const QString impressora = nvx::ui::ui().choosePrinter(QStringLiteral("Imprimir"), QString(), &copias);
    // An empty printer name means no printer was chosen, and nothing is printed.
    if (impressora.isEmpty())
        return;
    TFrmREtiqf r(etiquetas, this);
    r.QR.title = windowTitle();
    // Keeps at least one copy, even if the dialog hands back 0.
    r.QR.copies = std::max(1, copias);
    r.naImpressora(impressora);
    r.Imprime();
}

void TFrmCEtiqf::ImpMatricial(const QList<ProdutoEtiqueta>& produtos)
{
    const QList<EtiquetaFolha> etiquetas = EtiquetasPorUnidade(produtos);
    if (etiquetas.isEmpty())
        return;
    bool ok;
    {
        nvx::core::Ampulheta ampulheta;
        // Goes straight to the configured printer vImpPed without asking. Failure comes back as a
        // result, not an exception, and is kept in ok so the warning opens outside the block.
        ok = ImprimeCincoColunas(etiquetas, core::principal().vImpPed);
    }
    if (!ok)
        nvx::ui::warning(QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
}

// Turns Return and the keypad Enter, which Qt reports as different keys, into the single character
// 13. Returning true consumes the key, so neither the grid nor the form acts on it again. Other
// events go on to the inherited filter.
bool TFrmCEtiqf::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QChar enter(13);
            DBGrid1KeyPress(enter);
            return true;
        }
    }
    return TFrmModFiltro::eventFilter(watched, event);
}

} // namespace nvx::shipping
