/*
 * Shows a stored receipt on screen, with the amounts received in one grid and the titles settled
 * in the other. The constructor builds the window and takes the customer from the data module's
 * CF, which must already be on the right row. The labels for number, date, total and description
 * are only created here. FormShow reads the receipt number back from NRec to open both grids, and
 * BtnImpClick uses the same label to print, so its text must be set before either runs.
 */
#include "receivables/tfrmvisrec.h"
#include "core/forms/componentes.h"
#include "core/impressao/impressaotexto.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

namespace {

// Builds a read-only grid over a query. The columns are fixed by name here, before the query has
// any SQL, so the selects in FormShow must return these names. The model is a child of the view
// and is deleted with it.
QTableView* grade(QWidget* pai, const char* nome, db::Query* ds, const QStringList& campos, const QStringList& titulos)
{
    auto* g = new QTableView(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* m = new db::DataSetModel(ds, g);
    m->setColumns(campos, titulos);
    g->setModel(m);
    return g;
}

// Reads the customer's current row; FormCreate first makes sure that there is one.
QString campo(const char* nome)
{
    return DM->CF[QString::fromLatin1(nome)].asString().trimmed();
}

} // namespace

TFrmVisRec::TFrmVisRec(QWidget* parent) : core::TFrmBase(parent), RecC(&DM->connection()), RecD(&DM->connection())
{
    setObjectName(QStringLiteral("FrmVisRec"));
    setWindowTitle(u8("Visualização de Recibo"));
    resize(780, 560);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // Puts a caption and its value label side by side and returns the value label, so a pair takes
    // two grid columns: those started at 0 fill 0 and 1, those at 2 fill 2 and 3.
    const auto rotulo = [&](const char* titulo, const char* nome, int linha, int coluna) {
        g->addWidget(core::CriaRotulo(this, "", titulo), linha, coluna);
        QLabel* l = core::CriaRotulo(this, nome);
        g->addWidget(l, linha, coluna + 1);
        return l;
    };
    LblCliente = rotulo("Cliente:", "LblCliente", 0, 0);
    NRec = rotulo("Recibo:", "NRec", 0, 2);
    // The temporary byte array lives until the call ends, so the pointer is good inside rotulo but
    // must not be kept.
    LblEndereco = rotulo(u8("Endereço:").toUtf8().constData(), "LblEndereco", 1, 0);
    lblData = rotulo("Data:", "lblData", 1, 2);
    LblContato = rotulo("Contato:", "LblContato", 2, 0);
    LblTotal = rotulo("Total:", "LblTotal", 2, 2);
    LblCGC = rotulo("CNPJ/CPF:", "LblCGC", 3, 0);
    LblDescr = rotulo(u8("Descrição:").toUtf8().constData(), "LblDescr", 3, 2);
    v->addLayout(g);
    v->addWidget(core::CriaRotulo(this, "", "Recebemos deste cliente os seguintes valores:"));
    GridC = grade(this, "GridC", &RecC,
                  {QStringLiteral("TIPO"), QStringLiteral("NDOCTO"), QStringLiteral("NF"), QStringLiteral("DTVENCTO"),
                   QStringLiteral("VALOR")},
                  {QStringLiteral("Tipo"), QStringLiteral("Nr Docto"), QStringLiteral("NFISCAL"), QStringLiteral("Data Vencimento"),
                   QStringLiteral("Valor")});
    v->addWidget(GridC, 1);
    v->addWidget(core::CriaRotulo(this, "", u8("para quitação das notas fiscais/pedidos abaixo relacionadas:").toUtf8().constData()));
    GridD = grade(this, "GridD", &RecD,
                  {QStringLiteral("TIPO"), QStringLiteral("NDOCTO"), QStringLiteral("NF"), QStringLiteral("DTVENCTO"),
                   QStringLiteral("VALOR"), QStringLiteral("VALORPG"), QStringLiteral("JUROS"), QStringLiteral("VLPAGO")},
                  {QStringLiteral("Tipo"), QStringLiteral("Nr Docto"), QStringLiteral("NFISCAL"), QStringLiteral("Data Vencimento"),
                   QStringLiteral("Valor"), QStringLiteral("Vl Baixado"), QStringLiteral("Juros/Desc"), QStringLiteral("Valor Pago")});
    v->addWidget(GridD, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnImp = core::CriaBotao(this, "BtnImp", "Imprimi&r", 3);
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 2);
    botoes->addWidget(BtnImp);
    botoes->addWidget(BtnSair);
    v->addLayout(botoes);
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnSair, [this] { close(); });
    // Comes last because it writes to labels created above.
    FormCreate();
}

TFrmVisRec::~TFrmVisRec() = default;

// With CF closed or empty the customer labels stay blank and the window still opens.
void TFrmVisRec::FormCreate()
{
    if (!DM->CF.active() || DM->CF.isEmpty())
        return;
    LblCliente->setText(campo("CODIGO") + QStringLiteral(" - ") + campo("NOME"));
    LblEndereco->setText(campo("ENDERECO") + QLatin1Char(' ') + campo("NUM") + QLatin1Char(' ') + campo("COMPLEMENTO")
                         + QStringLiteral("  ") + campo("CEP") + QStringLiteral("  ") + campo("CIDADE")
                         + QStringLiteral("  ") + campo("ESTADO"));
    LblContato->setText(campo("CONTATO") + QStringLiteral("  ") + campo("TELRES"));
    LblCGC->setText(campo("CGC"));
}

// Loads both grids for the number in NRec. A text that is not a number converts to 0, so the
// queries then look for receipt 0. Each query is closed before it gets its new statement.
void TFrmVisRec::FormShow()
{
    const int recibo = NRec->text().trimmed().toInt();
    RecC.close();
    // The rows of one receipt are split by dc: "C" for the money received, "D" for the titles
    // settled, each in nreg order.
    RecC.setSql(QStringLiteral("select tipo, ndocto, nf, dtvencto, valor from recibos where recibo=:r and dc='C' order by nreg"));
    RecC.setParam(QStringLiteral("r"), recibo);
    RecC.open();
    RecD.close();
    // The paid value is worked out in the select under the name vlpago, so the grid shows it like
    // a stored column: 100 written off with 5 of juros gives 105.
    RecD.setSql(QStringLiteral("select tipo, ndocto, nf, dtvencto, valor, valorpg, juros, valorpg+juros as vlpago "
                               "from recibos where recibo=:r and dc='D' order by nreg"));
    RecD.setParam(QStringLiteral("r"), recibo);
    RecD.open();
}

void TFrmVisRec::BtnImpClick()
{
    // The receipt is identified by the label's text, and the description is passed as it is shown.
    Bib::ImprimeRecibo(NRec->text().trimmed(), LblDescr->text());
}

} // namespace nvx::receivables
