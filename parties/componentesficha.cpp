/*
 * Builds the widgets the history cards have in common and runs their printing and product search.
 * The search goes through the data module's PesqLv: Bib::PesquisaLivros fills it, then a single
 * hit is read from it directly, while several are offered in a list dialog.
 */
#include "parties/componentesficha.h"
#include "core/forms/componentes.h"

#include "core/bib/bib_busca.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "parties/tfrmrelficha.h"
#include "platform/db/datasetmodel.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QTableView>

namespace nvx::parties {

QWidget* AbaFicha(QTabWidget* pg, const char* nome, const char* titulo)
{
    // Created without a parent because addTab gives the page to the tab widget.
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(nome));
    pg->addTab(w, QString::fromUtf8(titulo));
    return w;
}

QDateEdit* DataInicialFicha(QWidget* pai, QHBoxLayout* topo)
{
    topo->addWidget(new QLabel(QStringLiteral("Dt Inicial:"), pai));
    auto* e = new QDateEdit(pai);
    e->setObjectName(QStringLiteral("EdtInicio"));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Starts 365 days back, not on the same day of last year: on 10/03/2024 it shows 11/03/2023,
    // as a leap day lies between.
    e->setDate(QDate::currentDate().addDays(-365));
    topo->addWidget(e);
    return e;
}

void ImprimeFicha(const std::function<std::unique_ptr<TFrmRelFicha>()>& cria, bool previa)
{
    std::unique_ptr<TFrmRelFicha> r;
    {
        // The object is destroyed with this block, so it covers the building of the report but not
        // its preview or printing.
        core::Ampulheta ampulheta;
        r = cria();
    }
    if (!r)
        return;
    if (previa)
        r->QRPreview();
    else
        r->Imprime();
}

QTableView* GradeFicha(QWidget* pai, const char* nome, db::DataSet& ds, const QStringList& campos,
                       const QStringList& titulos)
{
    auto* g = new QTableView(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    // The model receives the address of the dataset, so the dataset must outlive the grid.
    auto* m = new db::DataSetModel(&ds, g);
    m->setColumns(campos, titulos);
    g->setModel(m);
    // Comes after setModel because the view has no columns before it.
    core::LarguraColunas(g);
    return g;
}

bool PesquisaProdutoFicha(QLineEdit* cod, QLineEdit* autor, QLineEdit* titulo, QWidget* pai, const QString& modo)
{
    if (!Bib::PesquisaLivros(cod->text(), autor->text(), titulo->text(), modo, false))
        return false;
    auto& p = core::DM->PesqLv;
    QVariantMap escolhido;
    if (p.recordCount() == 1)
        escolhido = {{QStringLiteral("nbook"), p[QStringLiteral("nbook")].asString()},
                     {QStringLiteral("author"), p[QStringLiteral("author")].asString()},
                     {QStringLiteral("title"), p[QStringLiteral("title")].asString()}};
    else
        escolhido = core::escolheEmTela({QStringLiteral("TfrmPesqTit"), {}}, pai, QStringLiteral("BtnPesqClick"));
    // An empty map, when nothing was chosen in the list, keeps the typed texts; the answer is
    // still true because the search itself found books.
    if (!escolhido.isEmpty()) {
        cod->setText(escolhido.value(QStringLiteral("nbook")).toString());
        autor->setText(escolhido.value(QStringLiteral("author")).toString());
        titulo->setText(escolhido.value(QStringLiteral("title")).toString());
    }
    return true;
}

} // namespace nvx::parties
