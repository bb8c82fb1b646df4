/*
 * Lays out instalments in DM->AxRec and lets the user confirm them only when their sum in whole
 * cents equals the requested total. FormCreate hooks the buffer's beforeEdit and beforePost to
 * notice a changed day count, which is kept in the JUROS field, and GridColExit turns that count
 * into a due date. Rows may be incomplete while being typed; BtnOKClick does the checking. The
 * hooks point back to this object, so FormClose must remove them before it goes away.
 */
#include "invoicing/posterior/tfrmfatpos.h"
#include "core/bib/bib_sql.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/posterior/botoesparcela.h"
#include "invoicing/posterior/bufferparcelas.h"
#include "invoicing/posterior/delegadoformapgto.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::invoicing {

namespace {

using core::DM;

// The day count of a row shown as a whole number ("##0").
class DelegadoDiasFatPos : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The grid hands the day count over as the model shows money ("30,00").
    QString displayText(const QVariant& valor, const QLocale&) const override
    {
        // "30,00" is shown as "30"; a null value or a text that does not parse gives an empty
        // cell.
        Currency dias;
        if (valor.isNull() || !Currency::parse(valor.toString().trimmed(), &dias))
            return QString();
        return QString::number(qRound(dias.toDouble()));
    }
};

// Positions in the column list given to setColumns in the constructor; changing one order without
// the other puts the delegates on the wrong columns.
enum ColunaFatPos { ColTipo, ColDias, ColVencto, ColValor };

// Whole cents of an amount, as the plan and its total are compared.
qint64 centavos(Currency v)
{
    // Adds half a cent away from zero, then cuts to whole cents. If Scale were 10000, 12.345 would
    // be raw 123450, plus 50 is 123500, divided by 100 gives 1235. Negative amounts subtract the
    // half instead, because integer division truncates towards zero.
    const qint64 r = v.raw();
    return (r >= 0 ? r + Currency::Scale / 200 : r - Currency::Scale / 200) / (Currency::Scale / 100);
}

} // namespace

TFrmFatPos::TFrmFatPos(const receivables::EntradaFatPos& entrada, QWidget* parent)
    : TFrmPerg(parent), Valor(entrada.total), vNped(entrada.nped), mostraDias_(entrada.mostraDias)
{
    setObjectName(QStringLiteral("FrmFatPos"));
    setWindowTitle(entrada.titulo.isEmpty() ? QStringLiteral("Faturamento Posterior") : entrada.titulo);
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    LblValor = core::CriaRotulo(corpo, "LblValor", "");
    LblValor->setText(entrada.rotuloValor);
    lay->addWidget(LblValor);
    Grid = new QTableView(corpo);
    Grid->setObjectName(QStringLiteral("Grid"));
    auto* modelo = new db::DataSetModel(&DM->AxRec, Grid);
    modelo->setEditable(true);
    modelo->setColumns({QStringLiteral("TIPO"), QStringLiteral("JUROS"), QStringLiteral("DTVENCTO"), QStringLiteral("VALOR")},
                       {QStringLiteral("Fpg"), QStringLiteral("Dias"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    Grid->setModel(modelo);
    // The delegate keeps the address of formas_, which FormShow fills later.
    Grid->setItemDelegateForColumn(ColTipo, new DelegadoFormaPgto(&formas_, Grid));
    Grid->setItemDelegateForColumn(ColDias, new DelegadoDiasFatPos(Grid));
    // Hidden, not left out, so the other columns keep their ColunaFatPos positions.
    Grid->setColumnHidden(ColDias, !mostraDias_);
    lay->addWidget(Grid, 1);
    auto* form = new QFormLayout;
    DBFpg = new QComboBox(corpo);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    form->addRow(core::CriaRotulo(corpo, "LblFpg", "Forma:"), DBFpg);
    EdtVencto = new QDateEdit(corpo);
    EdtVencto->setObjectName(QStringLiteral("EdtVencto"));
    EdtVencto->setCalendarPopup(true);
    EdtVencto->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(core::CriaRotulo(corpo, "LblVencto", "Vencimento:"), EdtVencto);
    EdtValor = new QLineEdit(corpo);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    form->addRow(core::CriaRotulo(corpo, "LblValorParc", "Valor:"), EdtValor);
    lay->addLayout(form);
    auto* botoes = BotoesParcela(corpo, [this] { BtnIncluirClick(); }, [this] { BtnExcluirClick(); });
    lay->addLayout(botoes);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnOK->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    // Qt reports each move of the current cell; only a change of column counts as leaving one.
    // Moving down within the same column, or entering the grid for the first time, does not call
    // GridColExit.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                if (anterior.isValid() && anterior.column() != atual.column())
                    GridColExit();
            });
    // Needs DBFpg and EdtVencto, so it comes after all widgets are built.
    FormCreate();
}

// FormCreate hooks the buffer already in the constructor, so a dialog destroyed without being
// shown and closed must still unhook it. Running FormClose twice only clears the handlers again.
TFrmFatPos::~TFrmFatPos()
{
    FormClose();
}

void TFrmFatPos::FormCreate()
{
    DBFpg->clear();
    formas_.clear();
    EdtVencto->setDate(core::agoraServidor().date());
    // Which rows had their day count changed: the due date follows the count only
    // then (GridColExit).
    DM->AxRec.beforeEdit = [this](db::DataSet& r) {
        diasLidos_ = r[QStringLiteral("JUROS")].asFloat();
    };
    // Only edits of existing rows count, not inserted ones. The flag outlives the post, because it
    // is GridColExit that consumes it.
    DM->AxRec.beforePost = [this](db::DataSet& r) {
        if (r.state() == db::DataSetState::Edit && r[QStringLiteral("JUROS")].asFloat() != diasLidos_)
            diasEditados_ = true;
    };
}

void TFrmFatPos::FormShow()
{
    Bib::EditaAxLkp();
    DBFpg->clear();
    formas_.clear();
    db::DataSet& fpg = DM->FPG;
    if (!fpg.active())
        fpg.open();
    for (fpg.first(); !fpg.eof(); fpg.next()) {
        // Only forms whose DC is "C" are offered. The combo holds the bare code, while the grid's
        // pick list holds code and name.
        if (fpg[QStringLiteral("DC")].asString().trimmed() != QLatin1String("C"))
            continue;
        const QString codigo = fpg[QStringLiteral("CODIGO")].asString().trimmed();
        DBFpg->addItem(codigo);
        formas_ << codigo + QLatin1Char(' ') + fpg[QStringLiteral("NOME")].asString().trimmed();
    }
    DBFpg->setCurrentIndex(-1);
}

void TFrmFatPos::BtnIncluirClick()
{
    Currency valor;
    const QString texto = EdtValor->text().trimmed();
    // An empty text passes as zero and the form may be blank too: the row can be completed in the
    // grid, and BtnOKClick refuses it if it is not.
    if (!texto.isEmpty() && !Currency::parse(texto, &valor)) {
        ui::showMessage(QStringLiteral("Valor inválido"));
        EdtValor->setFocus();
        return;
    }
    AcrescentaParcela(0, vNped, DBFpg->currentText().trimmed(), EdtVencto->date(), valor.toDouble(), QString(), 0);
}

void TFrmFatPos::BtnExcluirClick()
{
    db::DataSet& r = DM->AxRec;
    if (!r.active() || r.isEmpty())
        return;
    if (ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Confirma a exclusão do registro?"), ui::Icon::Question,
                         ui::Yes | ui::No) != ui::Yes)
        return;
    // The row really leaves the buffer, and with it the sum that BtnOKClick compares.
    r.remove();
}

void TFrmFatPos::GridColExit()
{
    db::DataSet& r = DM->AxRec;
    if (!r.active() || r.isEmpty())
        return;
    // Posting comes first because beforePost is what sets diasEditados_; testing the flag earlier
    // would miss the count just typed.
    if (r.editing())
        r.post();
    if (!diasEditados_)
        return;
    // Cleared before the row is edited again. The second post changes only DTVENCTO, so beforePost
    // finds the same day count and does not raise the flag anew.
    diasEditados_ = false;
    const int dias = qRound(r[QStringLiteral("JUROS")].asFloat());
    r.edit();
    // Counted from the server's date, not from the previous due date: 30 days on 10 March gives 9
    // April, however often the count is changed.
    r[QStringLiteral("DTVENCTO")] = core::agoraServidor().date().addDays(dias);
    diasLidos_ = r[QStringLiteral("JUROS")].asFloat();
    r.post();
}

void TFrmFatPos::BtnOKClick()
{
    // Posts a pending edit and applies a changed day count, so that the loop reads final values.
    GridColExit();
    db::DataSet& r = DM->AxRec;
    qint64 soma = 0;
    int linha = 0;
    // The loop stops at the first bad row and leaves the cursor on it, which is the row the user
    // then has to correct.
    for (r.first(); !r.eof(); r.next(), ++linha) {
        if (r[QStringLiteral("TIPO")].asString().trimmed().isEmpty()) {
            ui::showMessage(QStringLiteral("A Forma de Pagamento é obrigatória"));
            Grid->setFocus();
            return;
        }
        const Currency valor = r[QStringLiteral("VALOR")].asCurrency();
        if (!positivo(valor)) {
            ui::showMessage(QStringLiteral("Digite um valor maior que zero"));
            Grid->setFocus();
            return;
        }
        // Each row is rounded to cents before adding, so the comparison is exact: 33.33, 33.33 and
        // 33.34 give 3333 + 3333 + 3334 = 10000, equal to a total of 100.00.
        soma += centavos(valor);
    }
    // An empty buffer sums to zero and is therefore refused unless the total itself rounds to zero
    // cents.
    if (soma != centavos(Valor)) {
        ui::showMessage(QStringLiteral("A soma dos valores difere do valor total"));
        Grid->setFocus();
        return;
    }
    setModalResult(ui::mrOk);
}

void TFrmFatPos::FormClose()
{
    // Both handlers capture this object, while AxRec lives on in the data module; left in place,
    // they would be called on a destroyed dialog.
    DM->AxRec.beforeEdit = nullptr;
    DM->AxRec.beforePost = nullptr;
}

} // namespace nvx::invoicing
