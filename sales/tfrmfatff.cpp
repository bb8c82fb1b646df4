/*
 * Takes the payment form, due date, instalment count and account for a total to pay, and turns
 * them into rows of the shared buffer DM->AxPgto. The constructor fills the lists and Configura
 * then sets the values of one document. The first OK on pg1 checks the fields and writes the rows;
 * a single instalment closes the dialog at once, while several are shown in the grid of pg2 for a
 * second OK. While that grid is open a beforeInsert handler sits on the buffer, and it has to come
 * off again on the ways out.
 */
#include "sales/tfrmfatff.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"
#include "sales/gradepagamentos.h"
#include "sales/pedido/parcelas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>
#include <vector>

namespace nvx::sales {

using core::DM;

namespace {

// The codes of the rows of `ds`, each with the columns `dica` as its hint.
void preencheCodigos(QComboBox* box, db::DataSet& ds, const QStringList& dica)
{
    box->clear();
    // An already open dataset is reused, and it is left open afterwards with its cursor past the
    // last row.
    if (!ds.active())
        ds.open();
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList partes;
        for (const QString& c : dica)
            partes << ds[c].asString();
        box->addItem(ds[QStringLiteral("CODIGO")].asString());
        box->setItemData(box->count() - 1, partes.join(QStringLiteral(" - ")), Qt::ToolTipRole);
    }
}

// The item `codigo` chosen; none when the list does not offer it.
void escolhe(QComboBox* box, const QString& codigo)
{
    box->setCurrentIndex(box->findText(codigo.trimmed()));
}

} // namespace

TFrmFatFF::TFrmFatFF(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmFatFF"));
    setWindowTitle(u8("Finalização da Compra"));
    setFixedSize(420, 300);

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    LblValor = core::CriaRotulo(corpo, "LblValor", "Valor: 0,00");
    QFont negrito = LblValor->font();
    negrito.setBold(true);
    LblValor->setFont(negrito);
    v->addWidget(LblValor);
    PGC = new QStackedWidget(corpo);
    PGC->setObjectName(QStringLiteral("PGC"));
    v->addWidget(PGC, 1);

    pg1 = new QWidget(PGC);
    pg1->setObjectName(QStringLiteral("pg1"));
    auto* f = new QFormLayout(pg1);
    DBFpg = new QComboBox(pg1);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    f->addRow(QStringLiteral("Tipo Pagto"), DBFpg);
    EdtVencto = new QDateEdit(pg1);
    EdtVencto->setObjectName(QStringLiteral("EdtVencto"));
    EdtVencto->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EdtVencto->setCalendarPopup(true);
    f->addRow(QStringLiteral("Vencimento:"), EdtVencto);
    DBParc = new QSpinBox(pg1);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    DBParc->setRange(1, 99);
    DBParc->setValue(1);
    f->addRow(QStringLiteral("Qtde Parc"), DBParc);
    DBConta = new QComboBox(pg1);
    DBConta->setObjectName(QStringLiteral("DBConta"));
    f->addRow(QStringLiteral("Conta Corrente:"), DBConta);
    PGC->addWidget(pg1);

    pg2 = new QWidget(PGC);
    pg2->setObjectName(QStringLiteral("pg2"));
    auto* g = new QVBoxLayout(pg2);
    Grid = CriaGradePagamentos(pg2, {QStringLiteral("TIPO"), QStringLiteral("DATA"), QStringLiteral("VALOR")},
                               {QStringLiteral("Tipo"), QStringLiteral("Vencimento"), QStringLiteral("Valor")},
                               {QStringLiteral("TIPO")});
    g->addWidget(Grid);
    PGC->addWidget(pg2);
    // The cast is unchecked, so it relies on the base form having a QVBoxLayout; index 0 puts the
    // body above what the base laid out.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnOK->setAutoDefault(false);
    BtnCancelar->setAutoDefault(false);

    // The purchase forms, and the accounts.
    DM->FPG.setFilter(QStringLiteral("(DC='D') and (ativo=") + DM->connection().dialect().vTrue() + QLatin1Char(')'));
    // The filter must be on before the list is filled, and it stays on the shared DM->FPG after
    // the constructor ends.
    DM->FPG.setFiltered(true);
    preencheCodigos(DBFpg, DM->FPG, {QStringLiteral("NOME")});
    preencheCodigos(DBConta, DM->Conta, {QStringLiteral("NUMBCO"), QStringLiteral("NOME")});
    // A combo box selects its first item when filled, so both are cleared; otherwise the blank
    // checks in BtnOKClick would accept a form or account nobody chose.
    DBFpg->setCurrentIndex(-1);
    DBConta->setCurrentIndex(-1);
    vDtEmissao = Hoje();
    EdtVencto->setDate(vDtEmissao);
}

// DM->AxPgto outlives the dialog, so the handler is taken off here too, whichever way the dialog
// was closed.
TFrmFatFF::~TFrmFatFF()
{
    RecusaInsercao(false);
}

void TFrmFatFF::Configura(const QString& fpg, int parcelas, const QDate& primeiroVencimento, double totalNF,
                          const QDate& emissao, const QString& condpg)
{
    escolhe(DBFpg, fpg);
    // A count of 0 or less becomes 1, and the spin box itself holds the value to 99 at most.
    DBParc->setValue(std::max(parcelas, 1));
    // An invalid date leaves the one set by the constructor, which is today; the same goes for the
    // issue date below.
    if (primeiroVencimento.isValid())
        EdtVencto->setDate(primeiroVencimento);
    TotalNF = Currency::fromDouble(totalNF);
    if (emissao.isValid())
        vDtEmissao = emissao;
    CondPg = condpg.trimmed();
    LblValor->setText(QStringLiteral("Valor: ") + formatMoney(TotalNF.toDouble()));
}

QString TFrmFatFF::FormaPagamento() const
{
    return DBFpg->currentText().trimmed();
}

QDate TFrmFatFF::Hoje() const
{
    // The server's date is preferred, and the local clock serves only when there is no server
    // clock object.
    auto& relogio = core::principal().fDataHoraServidor;
    return relogio ? relogio->pegaData() : QDate::currentDate();
}

void TFrmFatFF::formShow()
{
    // Account 99 is only a default for a blank choice; if the list lacks it the field stays blank
    // and OK asks for one.
    if (DBConta->currentText().isEmpty())
        escolhe(DBConta, QStringLiteral("99"));
    DBFpg->setFocus();
}

void TFrmFatFF::RecusaInsercao(bool recusa)
{
    // Repeated calls with the same state do nothing, so callers may lift the refusal without
    // knowing whether it was set. Lifting it puts an empty handler in place, not one that was
    // there before.
    if (recusa == recusando_ || !DM)
        return;
    DM->AxPgto.beforeInsert = recusa ? db::DataSet::Handler(&core::TDM::RecusaInsercao) : db::DataSet::Handler();
    recusando_ = recusa;
}

void TFrmFatFF::BtnOKClick()
{
    const QString fpg = FormaPagamento();
    if (fpg.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione tipo de pagamento antes de continuar"));
        DBFpg->setFocus();
        return;
    }
    const QString conta = DBConta->currentText().trimmed();
    if (conta.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione a Conta corrente antes de continuar"));
        DBConta->setFocus();
        return;
    }
    db::DataSet& pg = DM->AxPgto;

    if (PGC->currentWidget() == pg1) {
        if (EdtVencto->date() < Hoje()) {
            ui::showMessage(QStringLiteral("A data de vencimento não pode ser menor que hoje"));
            EdtVencto->setFocus();
            return;
        }
        const int n = DBParc->value();
        // The due dates: those of the supplier's condition when it is for this many
        // instalments, otherwise 30 days apart.
        std::vector<QDate> datas{EdtVencto->date()};
        // The condition's first character is compared with the count as text: one starting with
        // "3" applies to 3 instalments only. A count of 10 or more has two digits and so always
        // gets the 30-day spacing.
        const bool pelaCondicao = CondPg.size() > 1 && CondPg.left(1) == QString::number(n);
        try {
            // The loop starts at 2 because the first due date is always the one entered, even when
            // the condition supplies the others.
            for (int i = 2; i <= n; ++i)
                datas.push_back(pelaCondicao ? Bib::CalculaVencimento(CondPg, fpg, i, vDtEmissao)
                                             : datas.back().addDays(30));
        } catch (const std::invalid_argument&) {
            // A condition with fewer day groups than its count.
            datas.resize(1);
            // The dates already worked out from the condition were dropped, so the spacing is
            // uniform from the first: 10 January is followed by 9 February.
            for (int i = 2; i <= n; ++i)
                datas.push_back(datas.back().addDays(30));
        }
        RecusaInsercao(false);
        // The buffer is emptied only after the checks and dates are done, so a refusal above
        // leaves its rows as they were.
        EsvaziaPagamentos();
        const Currency cada = ParcelaTruncada(TotalNF, n);
        for (const QDate& data : datas) {
            pg.append();
            pg[QStringLiteral("TIPO")] = fpg;
            pg[QStringLiteral("CONTA")] = conta;
            pg[QStringLiteral("DATA")] = QDateTime(data, QTime(0, 0));
            pg[QStringLiteral("VALOR")] = cada;
            pg.post();
        }
        // The first instalment takes the remainder.
        pg.first();
        pg.edit();
        // For 100.00 in 3 with cada at 33.33, the rows add up to 99.99, so the first becomes 33.33
        // + 0.01 = 33.34 and the sum matches TotalNF.
        pg[QStringLiteral("VALOR")] = cada + (TotalNF - cada * qint64(n));
        pg.post();
        if (n == 1) {
            setModalResult(ui::mrOk);
            return;
        }
        PGC->setCurrentWidget(pg2);
        // Set only now, since the appends above need insertion to be free; from here the row count
        // is fixed for the review.
        RecusaInsercao(true);
        Grid->setFocus();
        return;
    }

    // The rows reviewed in the grid.
    if (pg.editing())
        pg.post();
    // An edit still pending in the grid was posted first, so the sum includes it. linha advances
    // with the cursor to give the grid row to select when a date is refused.
    Currency soma;
    int linha = 0;
    for (pg.first(); !pg.eof(); pg.next(), ++linha) {
        if (pg[QStringLiteral("DATA")].asDate() < Hoje()) {
            ui::showMessage(QStringLiteral("A data de vencimento não pode ser menor que hoje"));
            Grid->setCurrentIndex(Grid->model()->index(linha, 0));
            Grid->setFocus();
            return;
        }
        soma += pg[QStringLiteral("VALOR")].asCurrency();
    }
    pg.first();
    // Dates and values may have been changed in the review, so the total is compared again before
    // the dialog closes with OK.
    if (MesmoValor(soma, TotalNF)) {
        RecusaInsercao(false);
        setModalResult(ui::mrOk);
    }
}

void TFrmFatFF::BtnCancelarClick()
{
    RecusaInsercao(false);
    setModalResult(ui::mrCancel);
}

} // namespace nvx::sales
