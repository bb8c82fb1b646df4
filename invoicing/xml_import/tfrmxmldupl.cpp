/*
 * Builds the modal dialog that shows the registrations already loaded in DM->PesqLv and lets the
 * user pick one. The constructor lays out the incoming line's labels, the grid and the two
 * buttons, then wires the ways of closing to a modal result. The choice is not returned as a
 * value: it is the record on which the shared PesqLv dataset stands. Cell drawing goes through a
 * delegate, which asks the form's two static rules for the status marker and the colour of the
 * edition.
 */
#include "invoicing/xml_import/tfrmxmldupl.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/datasetmodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::invoicing {

using core::DM;

namespace {

// Takes the server's date when the principal holds a server clock, so that a workstation with a
// wrong date colours the editions alike; otherwise the local date serves.
QDate hoje()
{
    auto& p = core::principal();
    return p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate();
}

// The grid's drawing: this year's editions in navy, codes and texts left-aligned, the
// list price right-aligned, the status marker in red.
class PintorDupl : public QStyledItemDelegate {
public:
    PintorDupl(db::DataSetModel* modelo, QObject* parent) : QStyledItemDelegate(parent), modelo_(modelo) {}

    // Draws the whole cell itself, without calling the base delegate, so background, selection and
    // text must all be handled here.
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        db::DataSet& ds = *modelo_->dataSet();
        const int linha = index.row();
        // Reads another field of the same row by name, whatever column is being painted: the year
        // decides the colour of every text cell. A field the dataset lacks gives an empty text
        // instead of failing.
        const auto valor = [&](const char* campo) {
            const db::Field* f = ds.findField(QString::fromLatin1(campo));
            return f ? ds.valueAt(linha, f->index()).toString() : QString();
        };
        // From view column to dataset field to name, in lower case so that the comparisons below
        // do not depend on how the query spells it.
        const QString campo = ds.fieldNames().value(modelo_->fieldIndex(index.column())).toLower();
        const bool selecionada = opt.state & QStyle::State_Selected;
        p->save();
        p->fillRect(opt.rect, selecionada ? opt.palette.highlight() : opt.palette.base());
        QColor cor = selecionada ? opt.palette.highlightedText().color() : QColor(Qt::black);
        if (TfrmXMLDupl::EdicaoRecente(valor("ano"), hoje()))
            cor = QColor(0x00, 0x00, 0x80);
        const QRect r = opt.rect.adjusted(3, 0, -3, 0);
        if (campo == QLatin1String("statcd")) {
            p->setPen(Qt::red);
            p->drawText(r, Qt::AlignCenter, TfrmXMLDupl::MarcaStatus(valor("statcd")));
        } else if (campo == QLatin1String("list")) {
            p->setPen(cor);
            p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, formatMoney(index.data().toDouble(), 2));
        } else {
            p->setPen(cor);
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        }
        // Pairs with save() above: the view uses one painter for many cells, and the pen set here
        // must not leak into the next.
        p->restore();
    }

private:
    db::DataSetModel* modelo_;
};

} // namespace

TfrmXMLDupl::TfrmXMLDupl(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("frmXMLDupl"));
    setWindowTitle(QStringLiteral("Importação XML - Produto com vários cadastros"));
    resize(900, 360);
    auto* corpo = new QVBoxLayout(this);
    Linha.Cria(this);
    corpo->addWidget(Linha.DescricaoXML);
    auto* dados = new QHBoxLayout;
    dados->addWidget(Linha.CodXML);
    dados->addWidget(Linha.QtdeXML);
    dados->addWidget(Linha.PrecoXML);
    corpo->addLayout(dados);
    // The field list and the title list run in parallel, and the fixed column numbers used below
    // (1 is the title, 7 is "di") follow their order.
    Grd = core::CriaGradeLista(this, &DM->PesqLv,
                               {QStringLiteral("nbook"), QStringLiteral("title"), QStringLiteral("statcd"),
                                QStringLiteral("edition"), QStringLiteral("ano"), QStringLiteral("shortn"),
                                QStringLiteral("list"), QStringLiteral("di")},
                               {QStringLiteral("Código"), QStringLiteral("Título"), QStringLiteral("St"),
                                QStringLiteral("Ed"), QStringLiteral("Ano"), QStringLiteral("Editora"),
                                QStringLiteral("Preço R$"), QStringLiteral("Tp")});
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd->verticalHeader()->hide();
    modelo_ = static_cast<db::DataSetModel*>(Grd->model());
    // The view does not take ownership of its delegate, so the form is passed as parent to delete
    // it.
    Grd->setItemDelegate(new PintorDupl(modelo_, this));
    Grd->setColumnWidth(1, 454);
    Grd->setColumnHidden(7, true);
    corpo->addWidget(Grd, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnOK = core::CriaBotao(this, "BtnOK", "&OK", 9);
    BtnOK->setDefault(true);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Cancelar", 10);
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    corpo->addLayout(botoes);

    connect(Grd, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Rows count from 0 and records from 1: a double click on row 2 moves PesqLv to record 3.
        // This must come before the dialog closes, since the caller reads the choice there.
        DM->PesqLv.setRecNo(i.row() + 1);
        GrdDblClick();
    });
    Liga(BtnOK, [this] { setModalResult(ui::mrOk); });
    Liga(BtnCancelar, [this] { setModalResult(ui::mrCancel); });
}

TfrmXMLDupl::~TfrmXMLDupl() = default;

void TfrmXMLDupl::GrdDblClick()
{
    setModalResult(ui::mrOk);
}

QString TfrmXMLDupl::MarcaStatus(const QString& statcd)
{
    const QString st = statcd.trimmed();
    if (st == QLatin1String("X"))
        return QStringLiteral("Esg");
    if (st == QLatin1String("A"))
        return QStringLiteral("Pre");
    if (st == QLatin1String("U"))
        return QStringLiteral("Usa");
    return QString();
}

// With `hoje` in 2025, "2025" and "2026" pass and "2024" does not; an empty year sorts before any
// digits and so is not recent.
bool TfrmXMLDupl::EdicaoRecente(const QString& ano, const QDate& hoje)
{
    return ano.trimmed() >= QString::number(hoje.year());
}

} // namespace nvx::invoicing
