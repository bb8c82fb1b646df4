/*
 * Lists orders for dispatch, lets the user mark them and turns the marked ones into labels,
 * reports or a spreadsheet. BtnFiltrarClick loads the orders into ctr_, and the mark lives in that
 * query's IMP column while qtEtiquetas_ keeps the running sum of marked volumes. Printing and
 * exporting both refuse to start at a zero count, then have GeraMalaDir fill the shared buffer
 * DM->MalaDir, which the chosen output reads. The buffer is closed after a finished print and
 * again on leaving the screen, so the code that uses it must run between those two steps.
 */
#include "shipping/tfrmexped.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeronf.h"
#include "core/bib/bib_sql.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/bib/bib_formato.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/report/printers.h"
#include "platform/sheet/gravaplanilha.h"
#include "platform/ui/ui.h"
#include "shipping/etiquetasmatriciais.h"
#include "shipping/labels/bibargox.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/tfrmnvetq.h"
#include "shipping/planilhaexped.h"
#include "shipping/tfrmetiqcx.h"
#include "shipping/tfrmetiqcx2.h"
#include "shipping/tfrmetiqdest.h"
#include "shipping/tfrmetiqdest2.h"
#include "shipping/tfrmminuta.h"
#include "shipping/tfrmrbramcort.h"
#include "shipping/tfrmreltransp.h"
#include "shipping/tfrmrexped2.h"
#include "shipping/tfrmrmarendo.h"
#include "shipping/tfrmrpimaco6183.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QAbstractItemView>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::shipping {

using nvx::core::DM;

namespace {

// The position in this array is the model number: Modelo is filled in this order and its current
// index is compared with the model constants and passed to GeraMalaDir. Inserting or moving a name
// shifts the ones after it, so the constants must follow.
const char* const kModelos[] = {
    "Matricial 1 Coluna - PIMACO 58906",
    "Matricial 2 Colunas ",
    "Deskjet/Laser 2 Colunas",
    "Matricial 1 Coluna (Grande) ",
    "Etiquetas p/ Caixas (meia página)",
    "Deskjet/Laser 1 Coluna (142 x 75 mm)",
    "Etiquetas p/ Caixas - Sem Remetente",
    "Argox OS214TT",
    "Zebra TLP 2844",
    "Pimaco A4262",
    "Minuta de entrega",
    "Rel Transportadora",
    "Argox OS214 Plus",
    "Argox OS214 Plus - Sem Remetente",
    "Argox OS214 Plus - Escolar",
    "Zebra TLP 2844 Destinatário/Remetente",
    "Deskjet/Laser 2 Col - PIMACO 6183/6283",
    "Destinatário - 10x15cm",
    "Destinatário - 10x 7,5cm",
};

// These captions double as state: BtnVisClick compares the button's text with kTodos to decide
// whether to mark or unmark, so the button must be given its text from these constants.
const char* const kTodos = "T&odos";
const char* const kDesmarca = "Des&marca";

// The kinds of party of the list, by the choice of TipoCF.
struct TipoParte {
    const char* tipo;      // CLIFORN.TIPO
    const char* titulo;    // TitCF
    const char* botao;     // BtnCF
    const char* todos;     // LblCF
    const char* tela;      // the picker
};
// Rows follow the buttons of TipoCF, so index 2 is the branch, which DBCFChange treats apart.
// BtnCFClick finds its row by comparing TitCF with the titles "Fornec" and "Filial", so a title
// changed here must change there too.
const TipoParte kTipos[] = {
    {"C", "Cliente", "&C", "Todos os clientes", "TFrmCliforn"},
    {"F", "Fornec", "&F", "Todos os fornecedores", "TFrmForn"},
    {"X", "Filial", "&F", "Todas as filiais", "TFrmFilial"},
};

// The list in the grid: the eleven columns, the mark drawn as a check in "Imp", and
// only the carrier, tracking code, salesperson and volumes open to typing.
class ModeloLista : public db::DataSetModel {
public:
    using DataSetModel::DataSetModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() == kImp) {
            // The base model is asked for the display value directly, because this override
            // answers the display role of the column with nothing. The letter S thus stays hidden
            // and just the icon shows.
            if (role == Qt::DecorationRole && dataSet() && dataSet()->active() && !dataSet()->isEmpty()
                && DataSetModel::data(index, Qt::DisplayRole).toString().trimmed() == QLatin1String("S"))
                return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return {};
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
        }
        if (role == Qt::TextAlignmentRole && (index.column() == kValor || index.column() == kQtde))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The raw value is read through the edit role and formatted here for display, so an editor
        // or other reader still gets the number. A null stays blank instead of turning into 0,00.
        if (role == Qt::DisplayRole && index.column() == kValor && dataSet()) {
            const QVariant v = DataSetModel::data(index, Qt::EditRole);
            return v.isNull() ? QVariant() : QVariant(Bib::FormataNumero("###,##0.00", v.toDouble()));
        }
        return DataSetModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::TextAlignmentRole && o == Qt::Horizontal && section == kValor)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::TextAlignmentRole && o == Qt::Horizontal && section == kImp)
            return int(Qt::AlignCenter);
        return DataSetModel::headerData(section, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = DataSetModel::flags(index);
        const int c = index.column();
        // Editing is taken away from the other columns, IMP among them, so that a mark can change
        // just through the methods that also adjust qtEtiquetas_.
        if (c != kTransp && c != kRastreamento && c != kVendedor && c != kQtde)
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    // Zero-based positions in the column list given to setColumns in the constructor: DTPED is 0,
    // TRANSP 5, IMP 10. A column inserted or moved there needs the same shift here, or the formats
    // and edit rights land on the wrong fields.
    static constexpr int kTransp = 5, kRastreamento = 6, kVendedor = 7, kValor = 8, kQtde = 9, kImp = 10;
};

} // namespace

// Builds the controls by hand in a body widget, places it in the base form's layout and then
// connects the signals. FormCreate comes last because it writes the counter into QtEtiquetas,
// which must exist by then.
TFrmExped::TFrmExped(QWidget* parent) : TFrmModFiltro(parent), ctr_(std::make_unique<db::Query>(&DM->connection()))
{
    setObjectName(QStringLiteral("FrmExped"));
    setWindowTitle(u8("Etiquetas/Planilha para Expedição"));
    resize(900, 560);
    ctr_->setCachedUpdates(true);

    auto* corpo = new QWidget(this);
    auto* raiz = new QVBoxLayout(corpo);
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    const auto edit = [&](const char* nome, const char* dica) {
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QString::fromLatin1(nome));
        e->setToolTip(u8(dica));
        // Each field made here reports its keys to eventFilter, which is how ENTER in Ped and NF
        // reaches PedKeyPress and NFKeyPress.
        e->installEventFilter(this);
        return e;
    };
    g->addWidget(core::CriaRotulo(corpo, "LbPed", "Pedido"), 0, 0);
    Ped = edit("Ped", "Digite o número do pedido/orçamento");
    core::Maiusculas(Ped);
    g->addWidget(Ped, 0, 1);
    g->addWidget(core::CriaRotulo(corpo, "LbNF", "NF"), 0, 2);
    NF = edit("NF", "Digite o número da nota fiscal");
    core::Maiusculas(NF);
    g->addWidget(NF, 0, 3);
    g->addWidget(core::CriaRotulo(corpo, "LbInicio", "Data inicial"), 0, 4);
    EdtInicio = edit("EdtInicio", "Digite a data inicial");
    EdtInicio->setInputMask(QStringLiteral("99/99/99;_"));
    g->addWidget(EdtInicio, 0, 5);

    TipoCF = new core::GrupoRadio(corpo, "TipoCF", "Tipo", {"&Cliente", "&Fornec", "F&ilial"}, 0);
    TipoCF->setToolTip(QStringLiteral("Selecione o tipo desejado"));
    g->addWidget(TipoCF, 1, 0, 1, 3);
    Ordem = new core::GrupoRadio(corpo, "Ordem", "Ordem", {"&Data", "&Nome", "CE&P", "N&Fiscal"}, 0);
    Ordem->setToolTip(u8("Classificação da planilha"));
    g->addWidget(Ordem, 1, 3, 1, 3);

    g->addWidget(core::CriaRotulo(corpo, "LbTransp", "Transp"), 2, 0);
    Transp = new QComboBox(corpo);
    Transp->setObjectName(QStringLiteral("Transp"));
    Transp->setToolTip(QStringLiteral("Digite/Selecione a transportadora"));
    Transp->setMaxVisibleItems(8);
    Transp->view()->setMinimumWidth(300);
    g->addWidget(Transp, 2, 1);
    BtnTransp = core::CriaBotao(corpo, "BtnTransp", "&T", 0, "Selecione a transportadora");
    g->addWidget(BtnTransp, 2, 2);
    LblTransp = core::CriaRotulo(corpo, "LblTransp", "Todas as transportadoras");
    g->addWidget(LblTransp, 2, 3, 1, 3);

    TitCF = core::CriaRotulo(corpo, "TitCF", "Cliente");
    g->addWidget(TitCF, 3, 0);
    DBCF = edit("DBCF", "Digite o código do Cliente/Fornecedor/Filial");
    g->addWidget(DBCF, 3, 1);
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&C", 0, "Selecione o Cliente/Fornecedor/Filial");
    g->addWidget(BtnCF, 3, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF", "Todos os clientes");
    g->addWidget(LblCF, 3, 3, 1, 2);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 0,
                                 "Filtrar o cadastro de acordo com os critérios digitados");
    g->addWidget(BtnFiltrar, 3, 5);

    DBGrid1 = new QTableView(corpo);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Duplo clique ou tecle ENTER para marcar/desmarcar"));
    auto* modelo = new ModeloLista(ctr_.get(), DBGrid1);
    // The model is opened to editing as a whole, and ModeloLista::flags then narrows it to four
    // columns.
    modelo->setEditable(true);
    modelo->setColumns({QStringLiteral("DTPED"), QStringLiteral("NOME"), QStringLiteral("NPED"), QStringLiteral("TPNF"),
                        QStringLiteral("NF"), QStringLiteral("TRANSP"), QStringLiteral("RASTREAMENTO"),
                        QStringLiteral("VENDEDOR"), QStringLiteral("VLPED"), QStringLiteral("QTCOMPL"),
                        QStringLiteral("IMP")},
                       {QStringLiteral("Data"), QStringLiteral("Nome"), QStringLiteral("Pedido"), QStringLiteral("Tp"),
                        QStringLiteral("N.Fiscal"), QStringLiteral("Transp"), QStringLiteral("Rastreamento"),
                        QStringLiteral("Vendedor"), QStringLiteral("Valor"), QStringLiteral("Qtde"),
                        QStringLiteral("Imp")});
    DBGrid1->setModel(modelo);
    // Names and salespeople shown whole, as every list of the program shows them.
    core::LarguraColunas(DBGrid1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Double click is left out of the triggers because it marks the row. A cell is edited with the
    // edit key or by starting to type.
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(core::CriaRotulo(corpo, "LbModelo", "Modelo:"));
    Modelo = new QComboBox(corpo);
    Modelo->setObjectName(QStringLiteral("Modelo"));
    Modelo->setToolTip(QStringLiteral("Selecione o modelo da etiqueta"));
    Modelo->setMaxVisibleItems(13);
    for (const char* m : kModelos)
        Modelo->addItem(u8(m));
    // The blank entry after the 19 models has index 19. BtnImpClick turns it away as out of range,
    // so choosing it prints nothing.
    Modelo->addItem(QString());
    rodape->addWidget(Modelo, 1);
    rodape->addWidget(core::CriaRotulo(corpo, "LbTotal", "Total:"));
    QtEtiquetas = core::CriaRotulo(corpo, "QtEtiquetas", "0");
    rodape->addWidget(QtEtiquetas);
    raiz->addLayout(rodape);
    // The cast relies on the base form having a QVBoxLayout. Index 1 puts the body after the
    // layout's first item, and the stretch of 1 lets it take up spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, corpo, 1);

    BtnVis->setText(u8(kTodos));
    BtnVis->setToolTip(QStringLiteral("Marcar/Desmarcar todos"));
    BtnImp->setText(QStringLiteral("&Etiquetas"));
    BtnExcel = new QPushButton(QStringLiteral("&Planilha"), Panel1);
    BtnExcel->setObjectName(QStringLiteral("BtnExcel"));
    BtnExcel->setToolTip(QStringLiteral("Criar Planilha Excel"));
    BtnExcel->setAutoDefault(false);
    BtnExcel->setGeometry(344, 8, 88, 25);
    BtnSair->move(436, 8);

    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnExcel, [this] { BtnExcelClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnTransp, [this] { BtnTranspClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    connect(TipoCF->grupo(), &QButtonGroup::idClicked, this, [this] { TipoCFClick(); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { DBCFChange(); });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so refilling
    // the combo in code does not run TranspChange.
    connect(Transp, &QComboBox::activated, this, [this] { TranspChange(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    FormCreate();
}

// Defaulted here, where db::Query is a complete type, as unique_ptr needs in order to delete ctr_.
TFrmExped::~TFrmExped() = default;

void TFrmExped::FormCreate()
{
    qtEtiquetas_ = 0;
    mostraContador();
}

void TFrmExped::formShow()
{
    // The text must fit the input mask 99/99/99, hence the two-digit year: 5 March 2024 is written
    // 05/03/24.
    EdtInicio->setText(core::principal().fDataHoraServidor->pegaData().toString(QStringLiteral("dd/MM/yy")));
    Modelo->setCurrentIndex(0);
    Bib::EditaAxLkp();
    preencheTransportadoras();
}

// Rebuilds the combo from the carrier table and keeps the user's choice. The chosen code is saved
// before clear() and looked up afterwards; if it is gone, the selection falls back to entry 0,
// whose empty code means all carriers.
void TFrmExped::preencheTransportadoras()
{
    const QString atual = TransportadoraEscolhida();
    db::Table& t = DM->TRANSP;
    t.setFiltered(false);
    if (!t.active())
        t.open();
    Transp->clear();
    Transp->addItem(QString(), QString());
    for (t.first(); !t.eof(); t.next()) {
        const QString codigo = t[QStringLiteral("CODIGO")].asString().trimmed();
        // The code travels as the item's data, apart from the visible "code - name" text, so
        // TransportadoraEscolhida need not cut it out of the caption.
        Transp->addItem(codigo + QStringLiteral(" - ") + t[QStringLiteral("NOME")].asString().trimmed(), codigo);
    }
    t.first();
    const int i = Transp->findData(atual);
    Transp->setCurrentIndex(i < 0 ? 0 : i);
}

QString TFrmExped::TransportadoraEscolhida() const
{
    return Transp->currentData().toString();
}

void TFrmExped::mostraContador()
{
    QtEtiquetas->setText(Bib::FormataNumero("###,##0", qtEtiquetas_));
}

// Checks the start date, resets the marks and opens the list with the criteria in order of
// precedence: order number, then invoice number, then the general ones. An order or invoice number
// is searched alone with the party type, without date, branch, carrier or party code. The date
// must still be valid in those cases, since it is checked first.
void TFrmExped::BtnFiltrarClick()
{
    QDate inicio;
    if (!Bib::TentaConverteData(EdtInicio->text(), &inicio) || inicio.year() < 1900) {
        nvx::ui::warning(u8("Data inválida"));
        EdtInicio->setFocus();
        return;
    }
    // The new rows arrive unmarked, so the counter and the caption of the mark-all button go back
    // to their starting state before the query runs.
    qtEtiquetas_ = 0;
    mostraContador();
    BtnVis->setText(u8(kTodos));

    nvx::core::Ampulheta ampulheta;
    // With no button chosen the index is -1, and max turns it into 0, the client row.
    const TipoParte& tipo = kTipos[std::max(0, TipoCF->currentIndex())];
    db::Query& q = *ctr_;
    q.close();
    // The imp column is a constant blank in the select and not a field of ctr, so each run of the
    // query starts with no marks. The parameter tipo is used twice, to match both the party and
    // the order.
    QString sql = QStringLiteral(
        "select ctr.*, cf.codigo, cf.nome, cf.razsocial, cf.endereco, cf.num, cf.complemento, cf.bairro, cf.cidade, "
        "cf.estado, cf.cep, cf.pais, cf.cgc, cf.contato, cf.telres, cf.telcom, cf.cargo, ' ' as imp "
        "from ctr inner join cliforn cf on ctr.cliforn = cf.codigo and cf.tipo = :tipo where ctr.tipo = :tipo ");
    QVariantMap p{{QStringLiteral("tipo"), QString::fromLatin1(tipo.tipo)}};
    const QString ped = Ped->text().trimmed();
    const QString nf = NF->text().trimmed();
    if (!ped.isEmpty()) {
        bool ok = false;
        const qint64 n = ped.toLongLong(&ok);
        sql += QStringLiteral("and ctr.nped = :nped ");
        // Text that is not a number searches for -1 rather than dropping the criterion, so "12A"
        // does not bring up the general list.
        p[QStringLiteral("nped")] = ok ? n : -1;
    } else if (!nf.isEmpty() && Bib::ValidaNumeroNF(nf)) {
        sql += QStringLiteral("and ctr.nf = :nf ");
        p[QStringLiteral("nf")] = nf.toLongLong();
    } else {
        sql += QStringLiteral("and ctr.dtped >= :inicio and ctr.es = 'S' and ctr.op <> '0' and ctr.bx is null "
                              "and ctr.filial = :filial ");
        p[QStringLiteral("inicio")] = inicio;
        p[QStringLiteral("filial")] = core::principal().vFilial;
        if (!DBCF->text().trimmed().isEmpty()) {
            sql += QStringLiteral("and ctr.cliforn = :cliforn ");
            p[QStringLiteral("cliforn")] = DBCF->text().trimmed();
        }
        if (!TransportadoraEscolhida().isEmpty()) {
            sql += QStringLiteral("and ctr.transp = :transp ");
            p[QStringLiteral("transp")] = TransportadoraEscolhida();
        }
    }
    // The order number closes each sort, so that orders with the same leading values keep a steady
    // sequence. No choice falls to the default, by date.
    switch (Ordem->currentIndex()) {
    case 1: sql += QStringLiteral("order by cf.nome, ctr.nped"); break;
    case 2: sql += QStringLiteral("order by cf.cep, cf.nome, ctr.nped"); break;
    case 3: sql += QStringLiteral("order by ctr.nf, ctr.nped"); break;
    default: sql += QStringLiteral("order by ctr.dtped, cf.nome, ctr.nped");
    }
    q.setSql(sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    if (q.isEmpty()) {
        nvx::ui::showMessage(QStringLiteral("Não existem notas/pedidos com estes critérios"));
        return;
    }
    // An order without volumes still travels as one.
    for (q.first(); !q.eof(); q.next())
        if (q[QStringLiteral("QTCOMPL")].asInteger() <= 0) {
            q.edit();
            q[QStringLiteral("QTCOMPL")].setValue(1);
            q.post();
        }
    // The loop leaves the cursor past the last row, so it goes back to the first for the grid.
    q.first();
}

// Toggles the mark of the current row and moves the counter by that row's volumes. With the
// counter at 5, marking an order of 3 volumes gives 8, and a second double click brings it back to
// 5.
void TFrmExped::DBGrid1DblClick()
{
    db::Query& q = *ctr_;
    if (!q.active() || q.isEmpty())
        return;
    const QModelIndex atual = DBGrid1->currentIndex();
    // Grid rows count from 0 and recNo from 1, so row 4 of the grid is record 5. The query is
    // moved first, or the mark could go to a record other than the one selected.
    if (atual.isValid() && q.recNo() != atual.row() + 1)
        q.setRecNo(atual.row() + 1);
    const bool marcar = q[QStringLiteral("IMP")].asString().trimmed() != QLatin1String("S");
    const int volumes = q[QStringLiteral("QTCOMPL")].asInteger();
    q.edit();
    q[QStringLiteral("IMP")].setValue(marcar ? QStringLiteral("S") : QStringLiteral(" "));
    q.post();
    qtEtiquetas_ += marcar ? volumes : -volumes;
    mostraContador();
}

void TFrmExped::DBGrid1KeyPress(QChar& Key)
{
    if (Key == QChar(13))
        DBGrid1DblClick();
}

// Marks or unmarks the whole list and computes the counter afresh instead of adding to it, so rows
// marked earlier are not counted twice. Orders of 2, 1 and 4 volumes give 7 when marked and 0 when
// unmarked.
void TFrmExped::marca(bool marcado)
{
    db::Query& q = *ctr_;
    int total = 0;
    for (q.first(); !q.eof(); q.next()) {
        q.edit();
        q[QStringLiteral("IMP")].setValue(marcado ? QStringLiteral("S") : QString());
        q.post();
        total += q[QStringLiteral("QTCOMPL")].asInteger();
    }
    q.first();
    qtEtiquetas_ = marcado ? total : 0;
    mostraContador();
}

void TFrmExped::BtnVisClick(QObject*)
{
    if (!ctr_->active())
        return;
    const bool todos = BtnVis->text() == u8(kTodos);
    marca(todos);
    BtnVis->setText(u8(todos ? kDesmarca : kTodos));
}

// Serves ENTER in the number fields. With no list loaded it runs the filter, leaving the typed
// number in place as the criterion. With a list, it marks the order with that number and clears
// the field for the next one. Unlike the double click it does not toggle: a number entered twice
// stays marked and is counted once.
void TFrmExped::marcaPorNumero(QLineEdit* campo, const char* coluna)
{
    db::Query& q = *ctr_;
    if (!q.active() || q.isEmpty()) {
        BtnFiltrarClick();
        return;
    }
    bool ok = false;
    const qint64 numero = campo->text().trimmed().toLongLong(&ok);
    // The order of the tests matters: locate moves the cursor to the order found, and the mark is
    // then read from that row.
    if (ok && q.locate(QString::fromLatin1(coluna), numero)
        && q[QStringLiteral("IMP")].asString().trimmed() != QLatin1String("S")) {
        q.edit();
        q[QStringLiteral("IMP")].setValue(QStringLiteral("S"));
        q.post();
        qtEtiquetas_ += q[QStringLiteral("QTCOMPL")].asInteger();
        mostraContador();
    }
    campo->clear();
    campo->setFocus();
}

void TFrmExped::PedKeyPress(QChar& Key)
{
    if (Key == QChar(13))
        marcaPorNumero(Ped, "NPED");
}

void TFrmExped::NFKeyPress(QChar& Key)
{
    if (Key == QChar(13))
        marcaPorNumero(NF, "NF");
}

void TFrmExped::TipoCFClick()
{
    const TipoParte& t = kTipos[std::max(0, TipoCF->currentIndex())];
    TitCF->setText(QString::fromLatin1(t.titulo));
    BtnCF->setText(QString::fromLatin1(t.botao));
    // Set here as well as in DBCFChange, because clearing a field that is already empty emits no
    // textChanged and would leave the label of the previous type.
    LblCF->setText(QString::fromLatin1(t.todos));
    DBCF->clear();
}

void TFrmExped::BtnCFClick()
{
    const int i = TitCF->text() == QLatin1String("Fornec") ? 1 : TitCF->text() == QLatin1String("Filial") ? 2 : 0;
    core::PresetTela preset{QString::fromLatin1(kTipos[i].tela), {{QString(), QStringLiteral("AbIncluir"), true}}};
    const QVariantMap escolhido = core::escolheEmTela(preset, this, QStringLiteral("BtnCFClick"));
    if (escolhido.isEmpty())
        return;
    {
        // The blocker keeps setText from running DBCFChange, so the name comes from the picker's
        // row without another lookup.
        const QSignalBlocker bloqueio(DBCF);
        DBCF->setText(escolhido.value(QStringLiteral("CODIGO")).toString().trimmed());
    }
    LblCF->setText(escolhido.value(QStringLiteral("NOME")).toString());
    DBCF->setFocus();
}

// Keeps the name beside the typed code. An empty code shows the "all" text of the type. Client and
// supplier codes are looked up from six characters on, so "12345" leaves the label as it was;
// branch codes are looked up at any length.
void TFrmExped::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    const int i = std::max(0, TipoCF->currentIndex());
    if (codigo.isEmpty()) {
        LblCF->setText(QString::fromLatin1(kTipos[i].todos));
        return;
    }
    if (codigo.size() < 6 && i != 2)
        return;
    if (Bib::AbreCliforn(QString::fromLatin1(kTipos[i].tipo), codigo))
        LblCF->setText(DM->CF[QStringLiteral("NOME")].asString().trimmed());
    else
        LblCF->clear();
}

void TFrmExped::BtnTranspClick()
{
    const QVariantMap escolhido = core::escolheEmTela({QStringLiteral("TFrmTransp"), {}}, this,
                                                      QStringLiteral("BtnTranspClick"));
    if (!escolhido.isEmpty()) {
        const QString codigo = escolhido.value(QStringLiteral("CODIGO")).toString().trimmed();
        // The list is refilled so that the chosen code is sought among the carriers as the table
        // holds them now. Setting the index does not run TranspChange, so the field of AxLkp and
        // the label are updated here.
        preencheTransportadoras();
        Transp->setCurrentIndex(std::max(0, Transp->findData(codigo)));
        if (DM->AxLkp.editing())
            DM->AxLkp[QStringLiteral("TRANSP")].setValue(codigo);
        LblTransp->setText(escolhido.value(QStringLiteral("NOME")).toString().trimmed());
    }
    DM->TRANSP.setFiltered(false);
}

void TFrmExped::TranspChange()
{
    const QString codigo = TransportadoraEscolhida();
    // AxLkp takes the code just while it is being edited. formClose cancels an edit still pending
    // there.
    if (DM->AxLkp.editing())
        DM->AxLkp[QStringLiteral("TRANSP")].setValue(codigo);
    db::Table& t = DM->TRANSP;
    if (codigo.isEmpty())
        LblTransp->setText(QStringLiteral("Todas as transportadoras"));
    else if (t.active() && t.locate(QStringLiteral("CODIGO"), codigo))
        LblTransp->setText(t[QStringLiteral("NOME")].asString().trimmed());
}

MalaDirGerada TFrmExped::GeraMalaDir()
{
    DBGrid1->setUpdatesEnabled(false);
    // The qualified name picks the free function, since the plain name would find this method. It
    // receives ctr_, the query behind the grid, so the grid's repainting is held back during the
    // call. The third argument tells whether the parties are clients.
    MalaDirGerada g = shipping::GeraMalaDir(*ctr_, Modelo->currentIndex(), TipoCF->currentIndex() == 0, DM->MalaDir);
    DBGrid1->setUpdatesEnabled(true);
    return g;
}

void TFrmExped::fechaMalaDir()
{
    db::Query& m = DM->MalaDir;
    if (m.active()) {
        // A record left in edit is dropped before closing. On an inactive buffer the method does
        // nothing, so it can be called again on leaving after a print has closed it.
        if (m.editing())
            m.cancel();
        m.close();
    }
}

// Checks the request, fills the buffer once and sends it down one of three paths: matrix printer,
// thermal printer or report. The checks come before GeraMalaDir, so a refused request leaves the
// buffer untouched.
void TFrmExped::BtnImpClick()
{
    if (qtEtiquetas_ == 0)
        return;
    const int modelo = Modelo->currentIndex();
    // This report prints the name in LblTransp as its carrier, so "all carriers" is not accepted.
    if (modelo == kRelTransportadora && TransportadoraEscolhida().isEmpty()) {
        nvx::ui::warning(QStringLiteral("Selecione a transportadora antes de continuar"));
        return;
    }
    if (modelo < 0 || modelo > kDestinatario10x75)
        return;
    // The lambda ends the hourglass as soon as the buffer is ready, before the printer dialog or
    // preview of a report can open.
    const MalaDirGerada g = [&] {
        nvx::core::Ampulheta ampulheta;
        return GeraMalaDir();
    }();
    switch (modelo) {
    case kMatricial1Coluna:
    case kMatricial2Colunas:
    case kMatricialGrande: {
        bool ok;
        {
            nvx::core::Ampulheta ampulheta;
            ok = ImprimeMatricial(DM->MalaDir, modelo, core::principal().vImpPed);
        }
        if (!ok) {
            // The buffer stays as filled until the next run.
            nvx::ui::warning(QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
            return;
        }
        break;
    }
    case kArgoxOS214TT:
    case kZebraTLP2844:
    case kArgoxPlus:
    case kArgoxPlusSemRemetente:
    case kArgoxPlusEscolar:
    case kZebraDestRemetente:
        imprimeTermica(modelo, g);
        break;
    default:
        imprimeRelatorio(modelo, g);
    }
    fechaMalaDir();
}

// Prints the models drawn as reports, with the buffer as their data. The two box labels ask for a
// printer and a number of copies first; the others are built in the switch and share the last
// lines. The reports are local objects, destroyed on return, so the caller can close the buffer
// afterwards.
void TFrmExped::imprimeRelatorio(int modelo, const MalaDirGerada& g)
{
    db::Query& m = DM->MalaDir;
    m.first();
    const QString titulo = windowTitle();
    if (modelo == kCaixaComRemetente || modelo == kCaixaSemRemetente) {
        int copias = 1;
        const QString impressora = nvx::ui::ui().choosePrinter(QStringLiteral("Imprimir"), QString(), &copias);
        // Cancelling the dialog prints nothing, and BtnImpClick still closes the buffer.
        if (impressora.isEmpty())
            return;
        const int indice = int(nvx::report::installedPrinters().indexOf(impressora));
        const auto prepara = [&](core::TFrmModRel& r) {
            r.QR.title = titulo;
            r.QR.copies = std::max(1, copias);
            // A printer name absent from the installed list gives -1, and the report then keeps
            // the printer index it was built with.
            if (indice >= 0)
                r.printerIndex = indice;
        };
        if (modelo == kCaixaComRemetente) {
            TFrmEtiqCx r(m, this);
            const Remetente e = RemetenteEmpresa();
            // The sender's lines are filled in before Imprime, which is when the report needs
            // them.
            r.LblNome = e.nome;
            r.LblEnd = e.endereco;
            r.LblCepCidUF = e.cepCidUf;
            prepara(r);
            r.Imprime();
        } else {
            TFrmEtiqCx2 r(m, this);
            prepara(r);
            r.QRPreview();
        }
        return;
    }
    std::unique_ptr<core::TFrmModRel> r;
    switch (modelo) {
    case kLaser2Colunas: r = std::make_unique<TFrmRExped2>(m, this); break;
    case kLaser1Coluna: r = std::make_unique<TFrmRBramcort>(m, this); break;
    case kPimacoA4262: r = std::make_unique<TFrmRMarendo>(m, this); break;
    case kMinuta: r = std::make_unique<TFrmMinuta>(m, this); break;
    case kPimaco6183: r = std::make_unique<TFrmRPimaco6183>(m, this); break;
    case kDestinatario10x15: r = std::make_unique<TFrmEtiqDest>(m, this); break;
    case kDestinatario10x75: r = std::make_unique<TFrmEtiqDest2>(m, this); break;
    case kRelTransportadora: {
        auto rel = std::make_unique<TFrmRelTransp>(m, this);
        rel->NomeTransp = LblTransp->text();
        rel->Lblqtde = Bib::FormataNumero("###,##0", g.volumes);
        r = std::move(rel);
        break;
    }
    default: return;
    }
    r->QR.title = titulo;
    // The two recipient labels go through Imprime, while the other models of this switch go
    // through QRPreview.
    if (modelo == kDestinatario10x15 || modelo == kDestinatario10x75)
        r->Imprime();
    else
        r->QRPreview();
}

// Sends one label per buffer row to a thermal printer. The counter n is zero-based and advances
// after a label succeeds, so it serves both as the index into g.alunos and, plus one, as the
// number shown to the user. The first ENvETQ error ends the run.
void TFrmExped::imprimeTermica(int modelo, const MalaDirGerada& g)
{
    db::Query& m = DM->MalaDir;
    const Remetente e = RemetenteEmpresa();
    std::unique_ptr<labels::TFrmNvEtq> nvEtq;
    // The OS214TT goes through the static call of BibArgox; the other thermal models share this
    // one object for the whole run.
    if (modelo != kArgoxOS214TT)
        nvEtq = std::make_unique<labels::TFrmNvEtq>();
    const int total = m.recordCount();
    int n = 0;
    nvx::core::Ampulheta ampulheta;
    for (m.first(); !m.eof(); m.next()) {
        const auto c = [&](const char* nome) { return SemControle(m[QString::fromLatin1(nome)].asString()); };
        const QString nome = c("NOME"), end = c("ENDERECO"), bairro = c("BAIRRO");
        const QString cepCidUf = c("CEP") + QStringLiteral("  ") + c("CIDADE").trimmed() + QStringLiteral("  ")
                                 + c("ESTADO") + QStringLiteral("  ") + c("PAIS").trimmed();
        const QString cep = Bib::SoNumeros(c("CEP"));
        // The carrier's text comes from the buffer column ASSIN.
        const QString nf = c("NF"), transp = c("ASSIN"), peso = c("PESO");
        try {
            switch (modelo) {
            case kArgoxOS214TT:
                labels::BibArgox::ImprimeEtiquetaArgox(nome, end, bairro, cepCidUf, cep, e.nome, e.endereco,
                                                       e.cepCidUf, nf, transp, peso);
                break;
            case kZebraTLP2844:
            case kZebraDestRemetente:
                // The last argument picks the layout from the model's position in the list: the
                // plain Zebra, at 8, gives 1, and the one with recipient and sender, at 15, gives
                // 8. Moving either entry changes what is passed.
                nvEtq->ImpEtiqZebra(nome, end, bairro, cepCidUf, cep, e.nome, e.endereco, e.cepCidUf, nf, transp,
                                    peso, QString::number(n + 1), c("CAIXA"), QString(), QString(), modelo - 7);
                break;
            case kArgoxPlus:
            case kArgoxPlusEscolar:
                // The names in g.alunos are matched to the rows by position. Past the end of that
                // list an empty text is passed, so models without names need no separate call.
                nvEtq->ImpEtiqArgoxP(nome, end, bairro, cepCidUf, cep, e.nome, e.endereco, e.cepCidUf, nf, transp,
                                     peso, c("NPED"), n < g.alunos.size() ? SemControle(g.alunos[n]) : QString());
                break;
            case kArgoxPlusSemRemetente:
                nvEtq->ImpEtiqArgox2(nome, end, bairro, cepCidUf, cep, e.nome, e.endereco, e.cepCidUf, nf, transp,
                                     peso);
                break;
            }
        } catch (const labels::ENvETQ& erro) {
            // The labels after the one that failed are not printed.
            nvx::ui::warning(u8("Etiqueta %1 de %2 não impressa: %3").arg(n + 1).arg(total).arg(erro.message()));
            return;
        }
        ++n;
    }
}

// Exports the marked orders to a spreadsheet. The file name is asked for first, so cancelling the
// dialog costs no work and leaves the buffer alone.
void TFrmExped::BtnExcelClick()
{
    if (qtEtiquetas_ == 0)
        return;
    const QString arquivo = sheet::ComExtensaoXlsx(nvx::ui::ui().saveFileName(
        QStringLiteral("Salvar planilha"), QString(), QStringLiteral("excel 2007-2010|*.xlsx")));
    if (arquivo.isEmpty())
        return;
    // Declared outside the block so that the hourglass is gone before the result message appears.
    bool ok;
    {
        nvx::core::Ampulheta ampulheta;
        const MalaDirGerada g = GeraMalaDir();
        ok = GravaPlanilhaExped(DM->MalaDir, g.pedidos, arquivo);
    }
    if (ok)
        nvx::ui::showMessage(QStringLiteral("Planilha gerada com sucesso."), u8("Informação"));
    else
        nvx::ui::error(u8("Não foi possível gravar o arquivo."), QStringLiteral("Erro"));
}

void TFrmExped::BtnSairClick()
{
    fechaMalaDir();
    TFrmModFiltro::BtnSairClick();
}

// Closes the buffer here too, for a form closed without BtnSairClick, and drops the carrier choice
// pending in AxLkp.
void TFrmExped::formClose()
{
    fechaMalaDir();
    if (DM->AxLkp.editing())
        DM->AxLkp.cancel();
}

// Turns ENTER, from the main keys or the keypad, into the key handlers of Ped, NF and the grid.
// Returning true consumes the key, so the grid does not also treat it as the start of an edit.
// ENTER in other watched fields, such as DBCF, goes on to the base form.
bool TFrmExped::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QChar enter(13);
            if (watched == Ped)
                PedKeyPress(enter);
            else if (watched == NF)
                NFKeyPress(enter);
            else if (watched == DBGrid1)
                DBGrid1KeyPress(enter);
            else
                return TFrmModFiltro::eventFilter(watched, event);
            return true;
        }
    }
    return TFrmModFiltro::eventFilter(watched, event);
}


} // namespace nvx::shipping
