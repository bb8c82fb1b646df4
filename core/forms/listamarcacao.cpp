/*
 * Keeps a copy of rows in an in-memory dataset and lets the user mark them in a grid. The loading
 * methods fill Lista and clear the marks; clicks and Enter first move the dataset's cursor to the
 * grid's row and then toggle it, since marks and totals work on the current record. ModeloMarcacao
 * draws the mark and the number formats from the same dataset. The totals are moved by one row on
 * a single toggle and summed again after marking all.
 */
#include "core/forms/listamarcacao.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "platform/base/formats.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::core {

namespace {

// The mark column as the check picture, the number formats and the row colours.
class ModeloMarcacao : public db::DataSetModel {
public:
    // Columns and colour function are held by reference, so a later setColunas or a later
    // assignment to corLinha takes effect without rebuilding the model. Both must outlive its use
    // by the grid.
    ModeloMarcacao(db::DataSet* ds, const QString& marca, const std::vector<ListaMarcacao::Coluna>& colunas,
                   const std::function<QColor(db::DataSet&, int)>& cor, QObject* pai)
        : DataSetModel(ds, pai), marca_(marca), colunas_(colunas), cor_(cor)
    {
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        db::DataSet* ds = dataSet();
        const int coluna = index.column();
        if (!ds || !index.isValid() || coluna >= int(colunas_.size()))
            return DataSetModel::data(index, role);
        const ListaMarcacao::Coluna& c = colunas_[size_t(coluna)];
        // Comes before the column checks, so the row colour also reaches number columns. An
        // invalid colour gives an empty value and the view falls back on its default.
        if (role == Qt::ForegroundRole && cor_) {
            const QColor cor = cor_(*ds, index.row());
            return cor.isValid() ? QVariant(cor) : QVariant();
        }
        const QVariant v = ds->valueAt(index.row(), fieldIndex(coluna));
        if (c.campo.compare(marca_, Qt::CaseInsensitive) == 0) {
            // The letter itself is hidden; only the picture tells whether the row is marked.
            if (role == Qt::DisplayRole)
                return QVariant();
            if (role == Qt::DecorationRole && v.toString() == QLatin1String("S"))
                return ImagemSN(0);
            return DataSetModel::data(index, role);
        }
        if (c.formato == ListaMarcacao::Formato::Texto)
            return DataSetModel::data(index, role);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return DataSetModel::data(index, role);
        switch (c.formato) {
        case ListaMarcacao::Formato::Valor:
            return formatMoney(v.toDouble(), 2);
        case ListaMarcacao::Formato::InteiroPositivo:
            // A quantity of 0 or -3 shows an empty cell, while 7 falls through to the whole-number
            // format.
            if (v.toInt() <= 0)
                return QString();
            [[fallthrough]];
        default:
            return formatMoney(v.toDouble(), 0);
        }
    }

private:
    QString marca_;
    const std::vector<ListaMarcacao::Coluna>& colunas_;
    const std::function<QColor(db::DataSet&, int)>& cor_;
};

} // namespace

ListaMarcacao::ListaMarcacao(QWidget* pai, const QString& grade, const QString& marca, const QString& qtde,
                             std::function<double(db::DataSet&)> valor)
    : QWidget(pai), marca_(marca), campoQtde_(qtde), valor_(std::move(valor))
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Grade = new QTableView(this);
    Grade->setObjectName(grade);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Hands over references to the members `colunas_` and `corLinha`, which are still empty at
    // this point and are filled in later by the screen.
    modelo_ = new ModeloMarcacao(&Lista, marca_, colunas_, corLinha, this);
    Grade->setModel(modelo_);
    Grade->installEventFilter(this);
    v->addWidget(Grade, 1);
    auto* h = new QHBoxLayout;
    BtnMTodos = CriaBotao(this, "BtnMTodos", "&Todos", 9, "Marca ou desmarca todos os itens");
    BtnMTodos->setAutoDefault(false);
    h->addWidget(BtnMTodos);
    h->addStretch(1);
    h->addWidget(CriaRotulo(this, "LblQtde", "Qtde:"));
    Qtde = CriaRotulo(this, "Qtde", "0");
    h->addWidget(Qtde);
    h->addWidget(CriaRotulo(this, "LblTotal", "Total:"));
    Total = CriaRotulo(this, "Total", "0,00");
    h->addWidget(Total);
    v->addLayout(h);

    // Grid rows count from 0 and record numbers from 1, so row 0 is record 1.
    connect(Grade, &QTableView::clicked, this, [this](const QModelIndex& i) { Lista.setRecNo(i.row() + 1); });
    connect(Grade, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        Lista.setRecNo(i.row() + 1);
        alterna();
    });
    connect(BtnMTodos, &QPushButton::clicked, this, [this] { alternaTodos(); });
}

ListaMarcacao::~ListaMarcacao()
{
    // The members, Lista among them, are destroyed before QWidget deletes the child grid.
    // Detaching the model first keeps the grid from asking it for rows of a dataset that is gone.
    Grade->setModel(nullptr);
}

void ListaMarcacao::setColunas(const std::vector<Coluna>& colunas)
{
    colunas_ = colunas;
    QStringList campos, titulos;
    for (const Coluna& c : colunas_) {
        campos << c.campo;
        titulos << c.titulo;
    }
    modelo_->setColumns(campos, titulos);
    LarguraColunas(Grade);
}

// The structure is rebuilt from the source each time, so consecutive loads may have different
// fields. The mark field has to be added before createDataSet.
void ListaMarcacao::carrega(db::DataSet& origem, const std::function<void(db::DataSet&)>& cadaLinha)
{
    Lista.close();
    Lista.clearFields();
    for (int i = 0; i < origem.fieldCount(); ++i) {
        const db::Field& f = origem.field(i);
        Lista.addField(f.name(), f.type(), f.size());
    }
    acrescentaMarca(origem);
    Lista.createDataSet();
    Lista.appendFrom(origem, preencheLinha(cadaLinha));
    Lista.first();
    zeraTotais();
}

void ListaMarcacao::carregaConsulta(db::Query& consulta, const std::function<void(db::DataSet&)>& cadaLinha)
{
    Lista.loadFrom(consulta, [&](db::MemDataSet&) { acrescentaMarca(consulta); }, preencheLinha(cadaLinha));
    zeraTotais();
}

// The mark field, unless the rows bring one.
void ListaMarcacao::acrescentaMarca(const db::DataSet& origem)
{
    if (!origem.findField(marca_))
        Lista.addField(marca_, db::FieldType::String, 1);
}

// Each new row unmarked, then the screen's own columns filled.
std::function<void(db::DataSet&)> ListaMarcacao::preencheLinha(const std::function<void(db::DataSet&)>& cadaLinha)
{
    // `cadaLinha` is captured by reference, so the returned function may only be used while the
    // caller's argument lives; both loading methods use it up within their own call. The mark
    // field is looked up at the first row and the pointer kept for the rest of that load.
    return [this, &cadaLinha, marca = static_cast<db::Field*>(nullptr)](db::DataSet& linha) mutable {
        if (!marca)
            marca = &linha.fieldByName(marca_);
        // Overwrites a mark brought along from the source. Blank and "N" both count as unmarked,
        // as only "S" is tested.
        marca->setValue(QString());
        if (cadaLinha)
            cadaLinha(linha);
    };
}

bool ListaMarcacao::marcada()
{
    return Lista.active() && !Lista.isEmpty() && Lista[marca_].asString() == QLatin1String("S");
}

void ListaMarcacao::marcaAtual(bool marcado)
{
    Lista.edit();
    Lista[marca_] = marcado ? QStringLiteral("S") : QStringLiteral("N");
    Lista.post();
}

// Adds (1) or takes away (-1) the current row: with 10 counted and a row quantity of 3, unmarking
// leaves 7. The cursor must be on the row concerned.
void ListaMarcacao::moveTotais(int sinal)
{
    qtde_ += sinal * Lista[campoQtde_].asInteger();
    total_ += sinal * valor_(Lista);
}

void ListaMarcacao::alterna()
{
    if (!Lista.active() || Lista.isEmpty())
        return;
    // Asked before anything changes, so a refused row leaves mark and totals as they were and
    // aoAlternar does not run.
    if (podeMarcar && !podeMarcar(Lista)) {
        if (aoRecusar)
            aoRecusar();
        return;
    }
    const bool marcar = !marcada();
    marcaAtual(marcar);
    moveTotais(marcar ? 1 : -1);
    mostraTotais();
    if (aoAlternar)
        aoAlternar();
}

void ListaMarcacao::alternaTodos()
{
    if (!Lista.active())
        return;
    // The button's caption is the state that decides between marking and clearing, so the two
    // captions must differ.
    const bool marcar = BtnMTodos->text() == marcaTodos_;
    Lista.disableControls();
    for (Lista.first(); !Lista.eof(); Lista.next())
        if (!podeMarcar || podeMarcar(Lista))
            marcaAtual(marcar);
    Lista.enableControls();
    if (marcar) {
        // Some rows may have been marked before or refused now, so the totals are summed from the
        // marks instead of being adjusted row by row.
        recalcula();
    } else {
        qtde_ = 0;
        total_ = 0;
        mostraTotais();
    }
    BtnMTodos->setText(marcar ? desmarca_ : marcaTodos_);
    Lista.first();
    if (aoAlternar)
        aoAlternar();
}

void ListaMarcacao::setLegendas(const QString& marcaTodos, const QString& desmarca)
{
    marcaTodos_ = marcaTodos;
    desmarca_ = desmarca;
    BtnMTodos->setText(marcaTodos_);
}

// Walks the whole list with the grid's updates held back, then returns to the record the user was
// on, as the loop leaves the cursor at the end.
void ListaMarcacao::recalcula()
{
    qtde_ = 0;
    total_ = 0;
    if (Lista.active()) {
        const int atual = Lista.recNo();
        Lista.disableControls();
        for (Lista.first(); !Lista.eof(); Lista.next())
            if (marcada())
                moveTotais(1);
        if (atual > 0 && !Lista.isEmpty())
            Lista.setRecNo(atual);
        Lista.enableControls();
    }
    mostraTotais();
}

void ListaMarcacao::zeraTotais()
{
    qtde_ = 0;
    total_ = 0;
    BtnMTodos->setText(marcaTodos_);
    mostraTotais();
}

void ListaMarcacao::soMarcadas(bool so)
{
    // Switching off leaves the filter function installed but inactive; switching on sets it again.
    if (so)
        Lista.setFilterRecord([this](db::DataSet& ds) { return ds[marca_].asString() == QLatin1String("S"); });
    Lista.setFiltered(so);
    Lista.first();
}

void ListaMarcacao::mostraTotais()
{
    Qtde->setText(formatMoney(qtde_, 0));
    Total->setText(formatMoney(total_, 2));
}

// Enter is consumed here, so neither the grid nor a default button of the dialog reacts to it. The
// grid's current row is copied to the dataset first, so the toggle hits the row the user sees
// selected.
bool ListaMarcacao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Grade && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (Grade->currentIndex().isValid())
                Lista.setRecNo(Grade->currentIndex().row() + 1);
            alterna();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nvx::core
