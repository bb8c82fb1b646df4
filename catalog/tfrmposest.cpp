/*
 * Shows the stock of one product broken down by branch, under three lines that identify it. The
 * constructor only lays out empty widgets; Mostra fills the labels from the current record of the
 * dataset it receives, then reruns the query on the shared DM->PosEst, which feeds the grid. It
 * therefore has to be called before the form has anything to show.
 */
#include "catalog/tfrmposest.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/datasetmodel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::catalog {

using nvx::core::DM;

TFrmPosEst::TFrmPosEst(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPosEst"));
    setWindowTitle(QStringLiteral("Posição de Estoque - Detalhado por Filial"));
    auto* lay = new QVBoxLayout(this);
    LblLinha1 = new QLabel(this);
    LblLinha1->setObjectName(QStringLiteral("LblLinha1"));
    LblLinha2 = new QLabel(this);
    LblLinha2->setObjectName(QStringLiteral("LblLinha2"));
    LblLinha3 = new QLabel(this);
    LblLinha3->setObjectName(QStringLiteral("LblLinha3"));
    Grd = new QTableView(this);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { setModalResult(nvx::ui::mrOk); });
    // The list type is spelled out because the widgets have different pointer types, from which no
    // common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{LblLinha1, LblLinha2, LblLinha3, Grd, ok})
        lay->addWidget(w);
    resize(620, 360);
}

TFrmPosEst::~TFrmPosEst() = default;

// `p` must be positioned on the product and must not be DM->PosEst itself, since its code is still
// read after that dataset is closed.
void TFrmPosEst::Mostra(nvx::db::DataSet& p)
{
    auto s = [&p](const char* campo) { return p[QString::fromLatin1(campo)].asString(); };
    LblLinha1->setText(QStringLiteral("Código: ") + s("NBOOK") + QStringLiteral("  ISBN: ") + s("ISBN1")
                       + QStringLiteral("   Autor: ") + s("AUTHOR"));
    LblLinha2->setText(s("TITLE"));
    QString l3;
    // Edition and year appear only when not blank, while the price is always added. Edition "3"
    // with a blank year gives "Edição: 3  Preço: R$ " and the amount.
    if (!s("EDITION").trimmed().isEmpty())
        l3 += QStringLiteral("Edição: ") + s("EDITION") + QStringLiteral("  ");
    if (!s("ANO").trimmed().isEmpty())
        l3 += QStringLiteral("Ano: ") + s("ANO") + QStringLiteral("  ");
    // The price is converted from the product's currency first, as the label always says R$.
    l3 += QStringLiteral("Preço: R$ ")
          + nvx::formatMoney(Bib::ConverteMoeda(s("MOEDA"), p[QStringLiteral("SELLPR")].asFloat()));
    LblLinha3->setText(l3);

    // Closed before its SQL changes, which also drops the rows of a product shown earlier.
    DM->PosEst.close();
    DM->PosEst.setSql(QStringLiteral("select filial, locest, disp, exame, ev, dp, reserva, qtped, consig "
                                     "from estoque where nbook=:nbook order by filial"));
    // Bound as a parameter, so the code needs no quoting inside the SQL.
    DM->PosEst.setParam(QStringLiteral("nbook"), s("NBOOK"));
    DM->PosEst.open();
    // The model and its columns are created on the first call; later calls keep them, as the model
    // stays tied to the same dataset. Column fields must match the names in the select above.
    if (!model_) {
        model_ = new nvx::db::DataSetModel(&DM->PosEst, this);
        model_->setColumns({QStringLiteral("filial"), QStringLiteral("locest"), QStringLiteral("disp"),
                            QStringLiteral("exame"), QStringLiteral("ev"), QStringLiteral("dp"),
                            QStringLiteral("reserva"), QStringLiteral("qtped"), QStringLiteral("consig")},
                           {QStringLiteral("Filial"), QStringLiteral("Local"), QStringLiteral("Disp"),
                            QStringLiteral("Exame"), QStringLiteral("Ev/Congr"), QStringLiteral("Depósito"),
                            QStringLiteral("Reserva"), QStringLiteral("Ped Forn"), QStringLiteral("Consig")});
        Grd->setModel(model_);
    }
}

} // namespace nvx::catalog
