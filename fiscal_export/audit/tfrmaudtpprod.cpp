/*
 * Drives the audit screen: a filter loads one supplier's differences into an in-memory dataset,
 * which the grid, the report and the correction all share. Filtering also stores the supplier and
 * the fiscal lock date, and a correction uses those stored values, not what the edit field holds
 * by then. Single and bulk corrections go through one method, which rebuilds the rows from the
 * dataset, hands them over in one call and drops them from the list only once that call has
 * returned. The grid isn't queried again after a correction, so a new filter is what shows the
 * differences that remain.
 */
#include "fiscal_export/audit/tfrmaudtpprod.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/listarelatorio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/audit/auditoriatpprod.h"
#include "fiscal_export/audit/tfrmraudtpprod.h"
#include "fiscal_export/lock/travafiscal.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::fiscal_export::audit {

using core::DM;
using core::principal;

namespace {

// The grid's columns, in the order of the titles given in the constructor; the two lists must keep
// the same length and order. UNID is in the dataset but not here, so a column number isn't a field
// number: NCM is column 4 but field 5. DBGrid1TitleClick uses this array to turn a clicked column
// into its field.
const char* const camposDif[] = {"NBOOK", "TITLE", "TPPROD", "NOME", "NCM", "MOV_TIPO", "MOV_NCM"};

// The values go in by position, so their order must be that of the addField calls in the
// constructor, UNID included. All fields are strings, so a swapped pair would go unnoticed by the
// compiler.
void linhaDif(db::MemDataSet& ds, const DiferencaTpProd& d)
{
    ds.appendRecord({d.nbook, d.titulo, d.tpprod, d.unid, d.nomeTipo, d.ncm, d.movTipo, d.movNcm});
}

// The inverse of linhaDif. Fields are read by name, but the braces fill DiferencaTpProd in its
// declaration order, so a member moved or added there must be followed here.
DiferencaTpProd difDaLinha(db::DataSet& ds)
{
    const auto t = [&ds](const char* c) { return ds[QString::fromLatin1(c)].asString(); };
    return {t("NBOOK"), t("TITLE"), t("TPPROD"), t("UNID"), t("NOME"), t("NCM"), t("MOV_TIPO"), t("MOV_NCM")};
}

} // namespace

// The fields are declared and the dataset created before the grid is built on it. Signals are
// connected last, when every widget their handlers touch exists.
TFrmAudTpProd::TFrmAudTpProd(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmAudTpProd"));
    setWindowTitle(QStringLiteral("Auditoria de Tipos de Produtos/NCM"));
    LblProcesso->setText(QStringLiteral("Auditoria de Tipos de Produtos/NCM em Notas de Entrada"));
    LblProcesso->resize(520, LblProcesso->height());
    for (const char* c : {"NBOOK", "TITLE", "TPPROD", "UNID", "NOME", "NCM", "MOV_TIPO", "MOV_NCM"})
        DifTpProd.addField(QString::fromLatin1(c), db::FieldType::String, 120);
    DifTpProd.createDataSet();

    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "Label1", "Fornecedor:"), 0, 0);
    EdtForn = new QLineEdit(corpo);
    EdtForn->setObjectName(QStringLiteral("EdtForn"));
    EdtForn->setMaxLength(8);
    EdtForn->setToolTip(QStringLiteral("Digite o código do fornecedor"));
    core::Maiusculas(EdtForn);
    g->addWidget(EdtForn, 0, 1);
    BtnEditora = new QToolButton(corpo);
    BtnEditora->setObjectName(QStringLiteral("BtnEditora"));
    BtnEditora->setText(QStringLiteral("&F"));
    BtnEditora->setToolTip(QStringLiteral("Selecione o fornecedor"));
    g->addWidget(BtnEditora, 0, 2);
    LblEditora = core::CriaRotulo(corpo, "LblEditora");
    g->addWidget(LblEditora, 0, 3);
    btnFiltrar = core::CriaBotao(corpo, "btnFiltrar", "&Filtrar");
    g->addWidget(btnFiltrar, 0, 4);

    QStringList campos, titulos{QStringLiteral("#Produto"), QStringLiteral("Descrição"), QStringLiteral("Tipo"),
                                QStringLiteral("Nome do Tipo de Produto"), QStringLiteral("NCM"), QStringLiteral("Tipo NF"),
                                QStringLiteral("NCM NF")};
    for (const char* c : camposDif)
        campos << QString::fromLatin1(c);
    DBGrid1 = core::CriaGradeLista(corpo, &DifTpProd, campos, titulos);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Clique 2 vezes para Corrigir"));
    g->addWidget(DBGrid1, 1, 0, 1, 5);
    g->addWidget(core::CriaRotulo(corpo, "Label2", "Qtde:"), 2, 0);
    Qtde = core::CriaRotulo(corpo, "Qtde", "0");
    g->addWidget(Qtde, 2, 1);
    LblTrava = core::CriaRotulo(corpo, "LblTrava");
    g->addWidget(LblTrava, 2, 2, 1, 3);
    Barra1 = new QProgressBar(corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setVisible(false);
    g->addWidget(Barra1, 3, 0, 1, 5);
    BtnCorrigir = core::CriaBotao(corpo, "BtnCorrigir", "&Corrigir", 0, "Correção do item selecionado");
    g->addWidget(BtnCorrigir, 4, 0);
    // The base form's layout must be a QVBoxLayout, as the cast doesn't check it. Position 0 puts
    // the body above what the base form placed there, and stretch 1 gives it the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    // These two buttons come from the base form and get new captions here. BtnVis needs no
    // connection in this constructor: its click is handled by overriding BtnVisClick.
    BtnVis->setText(QStringLiteral("&Relatório"));
    BtnVis->setToolTip(QStringLiteral("Imprime Relatório"));
    BtnImp->setText(QStringLiteral("&Todos"));
    BtnImp->setToolTip(QStringLiteral("Marca/Desmarcar todos os produtos"));
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(btnFiltrar, [this] { btnFiltrarClick(); });
    Liga(BtnCorrigir, [this] { BtnCorrigirClick(); });
    connect(EdtForn, &QLineEdit::textChanged, this, [this] { EdtFornChange(); });
    connect(BtnEditora, &QToolButton::clicked, this, [this] { BtnEditoraClick(); });
    // The view counts rows from 0 and the dataset counts records from 1, so a double click on the
    // top row selects record 1. The record is set before correcting because Corrigir(false) takes
    // the current one.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        DifTpProd.setRecNo(i.row() + 1);
        BtnCorrigirClick();
    });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    resize(760, 460);
}

// Runs at each change of the text, so the lookup waits for a full six-character code: F0000 only
// clears the label, F00001 searches. The name is read from DM->Fornec straight after a successful
// search, while that dataset stands on the supplier found.
void TFrmAudTpProd::EdtFornChange()
{
    const QString codigo = EdtForn->text().trimmed();
    if (codigo.size() == 6 && Bib::AchaFornecedor(codigo))
        LblEditora->setText(DM->Fornec[QStringLiteral("NOME")].asString());
    else
        LblEditora->clear();
}

void TFrmAudTpProd::BtnEditoraClick()
{
    const QVariantMap escolha = core::escolheEmTela(
        {QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}}, this,
        QStringLiteral("BtnEditoraClick"));
    if (escolha.isEmpty())
        return;
    // Setting the code fires EdtFornChange, which may clear the label, so the chosen name has to
    // be written after it.
    EdtForn->setText(escolha.value(QStringLiteral("CODIGO")).toString());
    LblEditora->setText(escolha.value(QStringLiteral("NOME")).toString());
}

void TFrmAudTpProd::mostraQtde()
{
    Qtde->setText(QString::number(DifTpProd.recordCount()));
}

// The lock is read again at each filter for the current branch. The supplier is stored and the old
// rows cleared only after the query has returned, so if the query fails, the earlier list still
// goes with its own supplier.
void TFrmAudTpProd::btnFiltrarClick()
{
    const QString codigo = EdtForn->text().trimmed();
    if (codigo.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione fornecedor para filtrar"));
        return;
    }
    core::Ampulheta ampulheta;
    trava_ = lock::LeTravaFiscal(DM->connection(), principal().vFilial);
    const DiferencasTpProd d = DiferencasFornecedor(DM->connection(), codigo, trava_);
    fornecedor_ = codigo;
    DifTpProd.setIndexFieldNames(QString());
    DifTpProd.emptyDataSet();
    for (const DiferencaTpProd& l : d.linhas)
        linhaDif(DifTpProd, l);
    DifTpProd.first();
    mostraQtde();
    // The label is cleared when nothing lies before the lock, so a count from an earlier supplier
    // doesn't linger.
    LblTrava->setText(d.anterioresTrava > 0 ? QStringLiteral("Diferenças anteriores à trava fiscal: %1 (não corrigíveis)")
                                                   .arg(d.anterioresTrava)
                                            : QString());
    ampulheta.desliga();
    if (d.linhas.empty())
        ui::showMessage(QStringLiteral("Não foram encontradas diferenças para este fornecedor"));
}

void TFrmAudTpProd::BtnVisClick(QObject*)
{
    if (DifTpProd.recordCount() == 0)
        return;
    core::Ampulheta ampulheta;
    // The report walks the same dataset the grid shows, which moves the current record; it is put
    // back so that a following single correction acts on the row the user had selected.
    const int atual = DifTpProd.recNo();
    TFrmRAudTpProd rel(DifTpProd, this);
    rel.QR.title = windowTitle();
    ampulheta.desliga();
    rel.QRPreview();
    DifTpProd.setRecNo(atual);
}

// Even with one row, the correction covers the product's open items of every supplier; fornecedor_
// only goes into the log. A product listed with two pairs may thus still show its second row,
// already corrected, until the next filter.
void TFrmAudTpProd::Corrigir(bool todos)
{
    std::vector<DiferencaTpProd> linhas;
    if (todos) {
        for (DifTpProd.first(); !DifTpProd.eof(); DifTpProd.next())
            linhas.push_back(difDaLinha(DifTpProd));
    } else {
        linhas.push_back(difDaLinha(DifTpProd));
    }
    core::Ampulheta ampulheta;
    // The whole list is corrected in a single call, so the bar stands at 0 during the work and is
    // set to its maximum afterwards.
    if (todos) {
        Barra1->setRange(0, int(linhas.size()));
        Barra1->setValue(0);
        Barra1->setVisible(true);
    }
    CorrecaoTpProd r;
    // On failure the bar is hidden and the error passed on. The rows stay in the list, which
    // matches the database, where the transaction was undone.
    try {
        r = CorrigeTpProd(DM->connection(), fornecedor_, linhas, trava_);
    } catch (...) {
        Barra1->setVisible(false);
        throw;
    }
    // Rows leave the list once the call returns, including those whose type has no NCM; the
    // messages below tell of them, and a new filter lists them again.
    if (todos) {
        Barra1->setValue(Barra1->maximum());
        DifTpProd.emptyDataSet();
        Barra1->setVisible(false);
    } else {
        DifTpProd.remove();
    }
    mostraQtde();
    ampulheta.desliga();
    QStringList avisos = r.semNCM;
    if (r.itensAutorizados > 0)
        avisos << QStringLiteral("%1 itens de notas fiscais próprias autorizadas não foram alterados.").arg(r.itensAutorizados);
    if (!avisos.isEmpty())
        ui::showMessage(avisos.join(QStringLiteral("\r")));
}

void TFrmAudTpProd::BtnCorrigirClick()
{
    // With an empty list there is no current record to build a row from.
    if (DifTpProd.recordCount() == 0)
        return;
    Corrigir(false);
}

void TFrmAudTpProd::BtnImpClick()
{
    if (DifTpProd.recordCount() == 0)
        return;
    // Only an explicit Yes goes on; any other result leaves items and list as they are.
    if (ui::ui().message(QStringLiteral("Atenção - Muito Cuidado!"),
                         QStringLiteral("Você irá corrigir todas as diferenças existentes.\rDeseja continuar?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    Corrigir(true);
}

void TFrmAudTpProd::DBGrid1TitleClick(int coluna)
{
    // The bounds check protects the array access. Sorting changes the dataset's own order, so the
    // report follows it, and the first record becomes current.
    if (coluna < 0 || coluna >= int(std::size(camposDif)))
        return;
    DifTpProd.setIndexFieldNames(QString::fromLatin1(camposDif[coluna]));
    DifTpProd.first();
}

} // namespace nvx::fiscal_export::audit
