/*
 * Lets the user mark customers in the shared query DM->MalaDir and sends the marked ones to a
 * printer or a spreadsheet. The mark is an S in the query's NF column, set by DBGrid1DblClick for
 * one row and by BtnVisClick for all, and Qtde is kept in step as a running count. Both outputs
 * stop when Qtde is 0, then narrow the query with marcadas(true) while they run and lift the
 * filter afterwards, because the grid shows the same query.
 */
#include "shipping/tfrmetiqcli.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/printers.h"
#include "platform/sheet/gravaplanilha.h"
#include "platform/ui/ui.h"
#include "shipping/etiquetasclientes.h"
#include "shipping/tfrmrexped2.h"
#include "shipping/tfrmrexped3.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::shipping {

using nvx::core::DM;

namespace {

// BtnVisClick compares the button's text with kTodosCli to know which way to go, so the caption is
// state as well as text.
const char* const kTodosCli = "&Todos";
const char* const kDesmarcaCli = "&Desmarca";

// The customers in the grid, the mark drawn as a check in "Imp".
class ModeloClientes : public db::DataSetModel {
public:
    using DataSetModel::DataSetModel;
    // Position of NF in the list given to setColumns, counted from 0: CODIGO 0, NOME 1, CIDADE 2,
    // ESTADO 3, NF 4.
    static constexpr int kImpCli = 4;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The mark is read through the base class, since this override returns nothing for the
        // column's edit role; blanking the text roles keeps the S from showing beside the check.
        if (index.column() == kImpCli) {
            if (role == Qt::DecorationRole)
                return DataSetModel::data(index, Qt::EditRole).toString().trimmed() == QLatin1String("S")
                           ? core::ImagemSN(0)
                           : QVariant();
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return {};
        }
        return DataSetModel::data(index, role);
    }
};

} // namespace

TFrmEtiqCli::TFrmEtiqCli(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmEtiqCli"));
    setWindowTitle(QStringLiteral("Etiquetas para Clientes"));
    resize(720, 480);
    auto* corpo = new QWidget(this);
    auto* raiz = new QVBoxLayout(corpo);
    DBGrid1 = new QTableView(corpo);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Duplo clique ou tecle ENTER para marcar/desmarcar"));
    auto* m = new ModeloClientes(&DM->MalaDir, DBGrid1);
    m->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("CIDADE"),
                   QStringLiteral("ESTADO"), QStringLiteral("NF")},
                  {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Cidade"), QStringLiteral("UF"),
                   QStringLiteral("Imp")});
    DBGrid1->setModel(m);
    core::LarguraColunas(DBGrid1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(core::CriaRotulo(corpo, "LbModelo", "Modelo:"));
    Modelo = new QComboBox(corpo);
    Modelo->setObjectName(QStringLiteral("Modelo"));
    Modelo->addItems({QStringLiteral("Matricial 1 Coluna"), QStringLiteral("Matricial 2 Colunas"),
                      QStringLiteral("Deskjet/Laser 2 Colunas"), QStringLiteral("Deskjet/Laser 3 Colunas")});
    rodape->addWidget(Modelo);
    rodape->addStretch(1);
    LblQtde = core::CriaRotulo(corpo, "LblQtde", "Imprimir: 0");
    rodape->addWidget(LblQtde);
    rodape->addSpacing(16);
    rodape->addWidget(core::CriaRotulo(corpo, "LbTotal", "Total:"));
    Total = core::CriaRotulo(corpo, "Total", "0");
    rodape->addWidget(Total);
    raiz->addLayout(rodape);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, corpo, 1);

    BtnVis->setText(QString::fromLatin1(kTodosCli));
    BtnVis->setToolTip(QStringLiteral("Marcar/Desmarcar todos"));
    BtnXLS = new QPushButton(QStringLiteral("&Planilha"), Panel1);
    BtnXLS->setObjectName(QStringLiteral("BtnXLS"));
    BtnXLS->setToolTip(QStringLiteral("Criar Planilha Excel"));
    BtnXLS->setAutoDefault(false);
    // The new button takes the exit button's place, so the geometry is copied before BtnSair moves
    // right by its own width plus 4 pixels.
    BtnXLS->setGeometry(BtnSair->geometry());
    BtnSair->move(BtnSair->x() + BtnSair->width() + 4, BtnSair->y());
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnXLS, [this] { BtnXLSClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    core::LISTA_IMAGENS(this);
}

void TFrmEtiqCli::TratarComandoSistema(core::ComandoSistema comando)
{
    TFrmModFiltro::TratarComandoSistema(comando);
}

void TFrmEtiqCli::formShow()
{
    Modelo->setCurrentIndex(2);
    mostraQtde();
}

void TFrmEtiqCli::mostraQtde()
{
    LblQtde->setText(QStringLiteral("Imprimir: ") + QString::number(Qtde));
}

// Flips the mark of the current row, for a double click and for Enter alike. A value other than S
// counts as unmarked; with three customers marked, a row holding S is cleared and Qtde becomes 2.
void TFrmEtiqCli::DBGrid1DblClick()
{
    db::Query& m = DM->MalaDir;
    if (!m.active() || m.isEmpty())
        return;
    const QModelIndex atual = DBGrid1->currentIndex();
    // Rows count from 0 and records from 1, so grid row 4 is record 5; without this step the edit
    // could land on another customer.
    if (atual.isValid() && m.recNo() != atual.row() + 1)
        m.setRecNo(atual.row() + 1);
    const bool marcar = m[QStringLiteral("NF")].asString().trimmed() != QLatin1String("S");
    m.edit();
    m[QStringLiteral("NF")].setValue(marcar ? QStringLiteral("S") : QString());
    m.post();
    Qtde += marcar ? 1 : -1;
    mostraQtde();
}

void TFrmEtiqCli::BtnVisClick(QObject*)
{
    db::Query& m = DM->MalaDir;
    if (!m.active())
        return;
    const bool todos = BtnVis->text() == QLatin1String(kTodosCli);
    for (m.first(); !m.eof(); m.next()) {
        m.edit();
        m[QStringLiteral("NF")].setValue(todos ? QStringLiteral("S") : QString());
        m.post();
    }
    m.first();
    // Taken from the Total label instead of counted in the loop, so that label must hold the
    // number of customers in the query; text that is no number gives 0.
    Qtde = todos ? Total->text().toInt() : 0;
    BtnVis->setText(QString::fromLatin1(todos ? kDesmarcaCli : kTodosCli));
    mostraQtde();
}

// Both ways end on the first record, so a run starts at the top of the marked rows and the full
// list comes back at its top.
void TFrmEtiqCli::marcadas(bool so)
{
    db::Query& m = DM->MalaDir;
    if (so) {
        m.setFilter(QStringLiteral("NF='S'"));
        m.setFiltered(true);
    } else {
        m.setFiltered(false);
    }
    m.first();
}

void TFrmEtiqCli::BtnImpClick()
{
    if (Qtde == 0 || !DM->MalaDir.active())
        return;
    const int modelo = Modelo->currentIndex();
    if (modelo < 0)
        return;
    // Lifts the filter on every return below, including a cancelled printer choice, and on an
    // exception. The report r is declared later and so destroyed first, while the query is still
    // filtered.
    struct Solta {
        TFrmEtiqCli* t;
        ~Solta() { t->marcadas(false); }
    } solta{this};
    // Models 0 and 1 go through ImprimeClientes with the vImpPed setting and skip the printer
    // dialog; 2 and 3 become reports.
    if (modelo <= 1) {
        marcadas(true);
        bool ok;
        {
            nvx::core::Ampulheta ampulheta;
            ok = ImprimeClientes(DM->MalaDir, modelo, core::principal().vImpPed);
        }
        if (!ok)
            nvx::ui::warning(QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
        return;
    }
    int copias = 1;
    const QString impressora = nvx::ui::ui().choosePrinter(QStringLiteral("Imprimir"), QString(), &copias);
    if (impressora.isEmpty())
        return;
    marcadas(true);
    std::unique_ptr<core::TFrmModRel> r;
    if (modelo == 2)
        r = std::make_unique<TFrmRExped2>(DM->MalaDir, this);
    else
        r = std::make_unique<TFrmRExped3>(DM->MalaDir, this);
    r->QR.title = windowTitle();
    r->QR.copies = std::max(1, copias);
    // A name missing from the installed list gives -1, and the report then keeps the printerIndex
    // it already had.
    const int indice = int(report::installedPrinters().indexOf(impressora));
    if (indice >= 0)
        r->printerIndex = indice;
    r->Imprime();
}

void TFrmEtiqCli::BtnXLSClick()
{
    if (Qtde == 0 || !DM->MalaDir.active())
        return;
    const QString arquivo = sheet::ComExtensaoXlsx(
        nvx::ui::ui().saveFileName(QStringLiteral("Salvar planilha"), QString(), QStringLiteral("excel|*.xlsx")));
    if (arquivo.isEmpty())
        return;
    bool ok;
    {
        // Ends with this block, before a message box opens.
        nvx::core::Ampulheta ampulheta;
        marcadas(true);
        ok = GravaPlanilhaClientes(DM->MalaDir, UltVenda, arquivo);
        marcadas(false);
    }
    if (ok)
        nvx::ui::showMessage(QStringLiteral("Planilha gerada com sucesso."), u8("Informação"));
    else
        nvx::ui::error(u8("Não foi possível gravar o arquivo."), QStringLiteral("Erro"));
}

bool TFrmEtiqCli::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            DBGrid1DblClick();
            // Consumes Enter so that the grid's own key handling doesn't see it as well.
            return true;
        }
    }
    return TFrmModFiltro::eventFilter(watched, event);
}

} // namespace nvx::shipping
