/*
 * Commits a credit to an instalment in two steps: TabLista offers the customer's open instalments,
 * and TabPg takes the amount for the chosen one. abreCredito loads a credit and decides which page
 * comes first, DBGrid1DblClick moves to the second, and BtnOKClick writes and either closes or
 * loads the next credit to handle. The current row of AxFin is the chosen instalment throughout;
 * no separate copy of its key is kept. vCredUtil holds the amount already applied to it and is the
 * base for the discount arithmetic and for detecting a change.
 */
#include "cash/tfrmcredcl2.h"
#include "cash/creditoscliente.h"
#include "cash/fechamentocaixa.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

namespace {

QString valor(Currency v)
{
    return formatMoney(v.toDouble(), 2);
}

} // namespace

// The credit is loaded last because abreCredito fills widgets built above. AxFin is therefore open
// when the constructor returns, and the caller can test it before showing the window.
TFrmCredCL2::TFrmCredCL2(int nreg, const QString& nome, const QString& filial, QWidget* parent)
    : TFrmPerg(parent), AxFin(&DM->connection()), filial_(filial)
{
    setObjectName(QStringLiteral("FrmCredCL2"));
    setWindowTitle(QStringLiteral("Crédito de Clientes - Movimentação Financeira"));
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    LblNome = core::CriaRotulo(corpo, "LblNome", "");
    lay->addWidget(LblNome);
    auto* linha = new QFormLayout;
    LblCredito = core::CriaRotulo(corpo, "LblCredito", "");
    linha->addRow(core::CriaRotulo(corpo, "Label1", "Crédito Disponível:"), LblCredito);
    lay->addLayout(linha);
    PageControl1 = new QStackedWidget(corpo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabLista = new QWidget;
    TabLista->setObjectName(QStringLiteral("TabLista"));
    auto* layLista = new QVBoxLayout(TabLista);
    layLista->addWidget(core::CriaRotulo(TabLista, "Label2", "Selecione a movimentação que irá baixar o crédito"));
    DBGrid1 = core::CriaGradeLista(TabLista, &AxFin,
                                   {QStringLiteral("FPG"), QStringLiteral("DESCRICAO"), QStringLiteral("DTVENCTO"),
                                    QStringLiteral("VLVENCTO"), QStringLiteral("VLDESC"), QStringLiteral("VLPGTO")},
                                   {QStringLiteral("Pg"), QStringLiteral("Descrição"), QStringLiteral("Dt Vencto"),
                                    QStringLiteral("Valor Tit"), QStringLiteral("Desconto"), QStringLiteral("Vl Pagto")});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    layLista->addWidget(DBGrid1, 1);
    PageControl1->addWidget(TabLista);
    TabPg = new QWidget;
    TabPg->setObjectName(QStringLiteral("TabPg"));
    auto* form = new QFormLayout(TabPg);
    form->addRow(core::CriaRotulo(TabPg, "Label3", "Movimentação que irá baixar o crédito"));
    Parcela = CriaRotulosParcela(TabPg, "Vencimento:", "Documento:",
                                 [form](QLabel* titulo, QLabel* valor) { form->addRow(titulo, valor); });
    DBDescricao = new QLineEdit(TabPg);
    DBDescricao->setObjectName(QStringLiteral("DBDescricao"));
    DBDescricao->setMaxLength(70);
    form->addRow(core::CriaRotulo(TabPg, "Label4", "Descrição:"), DBDescricao);
    lblLiquido = core::CriaRotulo(TabPg, "lblLiquido", "");
    form->addRow(core::CriaRotulo(TabPg, "", "Vl Líquido:"), lblLiquido);
    CredUtil = new QLineEdit(TabPg);
    CredUtil->setObjectName(QStringLiteral("CredUtil"));
    CredUtil->setAlignment(Qt::AlignRight);
    form->addRow(core::CriaRotulo(TabPg, "Label5", "Crédito utilizado:"), CredUtil);
    PageControl1->addWidget(TabPg);
    lay->addWidget(PageControl1, 1);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnOK->setText(QStringLiteral("&Gravar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    LblNome->setText(nome);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // The field can also finish editing while the list page is in front; the page test keeps the
    // amount from being checked when no instalment has been chosen.
    connect(CredUtil, &QLineEdit::editingFinished, this, [this] {
        if (PageControl1->currentWidget() == TabPg)
            CredUtilExit();
    });
    abreCredito(nreg);
    resize(560, 380);
}

// Called by the constructor and again by BtnOKClick, so it resets everything that belongs to the
// previous credit: key, amounts, vCredUtil and the AxFin query.
void TFrmCredCL2::abreCredito(int nreg)
{
    nreg_ = nreg;
    db::Query k(&DM->connection());
    k.setSql(QStringLiteral("select cliforn, credito, vlbaixa, nregfin from credcl where nreg=:nreg"));
    k.setParam(QStringLiteral("nreg"), nreg);
    k.open();
    cliforn_ = k[QStringLiteral("CLIFORN")].asString().trimmed();
    credito_ = k[QStringLiteral("CREDITO")].asCurrency();
    vlbaixa_ = k[QStringLiteral("VLBAIXA")].asCurrency();
    vCredUtil = vlbaixa_;
    LblCredito->setText(valor(credito_));
    const int nregfin = k[QStringLiteral("NREGFIN")].asInteger();
    AxFin.close();
    // A credit already committed loads just its own instalment; otherwise the customer's open ones
    // in the given branch are offered, earliest due date first, with NREG settling ties.
    if (nregfin > 0) {
        AxFin.setSql(QStringLiteral("select * from movfin where nreg=:nreg"));
        AxFin.setParam(QStringLiteral("nreg"), nregfin);
    } else {
        AxFin.setSql(QStringLiteral("select * from movfin where cliforn=:cliforn and tipo='C' and baixa='N'"
                                    " and fpg in ('BR','DC','RR') and filial=:filial order by dtvencto, nreg"));
        AxFin.setParam(QStringLiteral("cliforn"), cliforn_);
        AxFin.setParam(QStringLiteral("filial"), filial_);
    }
    AxFin.open();
    // A committed credit skips the list and goes straight to the amount. If its instalment is no
    // longer found, the empty list page is shown with OK disabled.
    if (nregfin > 0 && !AxFin.isEmpty()) {
        DBGrid1DblClick();
        return;
    }
    PageControl1->setCurrentWidget(TabLista);
    BtnOK->setEnabled(false);
}

// Also called directly by abreCredito, not only by the grid. CredUtil must be filled before
// CalcVlpgto, which reads the amount back from that field.
void TFrmCredCL2::DBGrid1DblClick()
{
    if (AxFin.isEmpty())
        return;
    PageControl1->setCurrentWidget(TabPg);
    Parcela.mostra(&AxFin);
    DBDescricao->setText(AxFin[QStringLiteral("DESCRICAO")].asString().trimmed());
    CredUtil->setText(valor(vCredUtil));
    CalcVlpgto();
    BtnOK->setEnabled(true);
    CredUtil->setFocus();
}

// Text that is not an amount gives a negative value, which callers can tell from a typed zero.
// Zero has its own meaning: it releases the credit.
Currency TFrmCredCL2::utilizado() const
{
    Currency v;
    if (!Currency::parse(CredUtil->text().trimmed(), &v))
        return Currency::fromRaw(-1);
    return Currency::fromDouble(Bib::Arredonda(-2, v.toDouble())); // to the cent
}

// VLDESC already contains the amount applied earlier, so that is taken out before the new one is
// added. With VLVENCTO 200, VLACRESC 5, VLDESC 30, vCredUtil 20 and 50 typed, the discount is 30 -
// 20 + 50 = 60 and the net value 200 + 5 - 60 = 145. An unreadable or negative amount is replaced
// by vCredUtil, so the label keeps the stored situation.
void TFrmCredCL2::CalcVlpgto()
{
    const Currency usado = utilizado() < Currency() ? vCredUtil : utilizado();
    const Currency desconto = AxFin[QStringLiteral("VLDESC")].asCurrency() - vCredUtil + usado;
    lblLiquido->setText(valor(AxFin[QStringLiteral("VLVENCTO")].asCurrency() + AxFin[QStringLiteral("VLACRESC")].asCurrency()
                              - desconto));
}

// An empty text from ConfereCreditoUtilizado means the amount is accepted. Otherwise the focus
// returns to the field and false stops BtnOKClick; the net value is refreshed only for an accepted
// amount.
bool TFrmCredCL2::CredUtilExit()
{
    const QString erro = ConfereCreditoUtilizado(utilizado(), credito_, AxFin[QStringLiteral("VLDESC")].asCurrency(),
                                                 vCredUtil, AxFin[QStringLiteral("VLVENCTO")].asCurrency());
    if (!erro.isEmpty()) {
        ui::showMessage(erro);
        CredUtil->setFocus();
        return false;
    }
    CalcVlpgto();
    return true;
}

// Checks the amount again instead of relying on the field's own event, so EmpenhaCredito never
// receives one that failed the test. An unchanged amount writes nothing.
void TFrmCredCL2::BtnOKClick()
{
    if (PageControl1->currentWidget() != TabPg || !CredUtilExit())
        return;
    const Currency usado = utilizado();
    int novo = 0;
    if (usado != vCredUtil) {
        Empenho e;
        e.nregCredito = nreg_;
        e.credito = credito_;
        e.vlbaixa = vlbaixa_;
        e.nregFin = AxFin[QStringLiteral("NREG")].asInteger();
        e.vldesc = AxFin[QStringLiteral("VLDESC")].asCurrency();
        e.vlvencto = AxFin[QStringLiteral("VLVENCTO")].asCurrency();
        e.descricaoFin = DBDescricao->text().trimmed();
        // Both the old and the new amount are sent, because VLDESC still includes the old one.
        e.anterior = vCredUtil;
        e.utilizado = usado;
        try {
            novo = EmpenhaCredito(DM->connection(), e);
        } catch (const RecusaCaixa& r) {
            ui::showMessage(QString::fromUtf8(r.what()));
            return;
        }
        // Stays true for the life of the window, even when later credits are loaded, so the caller
        // learns of any write made along the way.
        Gravou = true;
    }
    // Committed whole: done. The rest of a split, or a credit released, is offered
    // the open instalments again.
    if (novo == 0 && usado > Currency()) {
        setModalResult(ui::mrOk);
        return;
    }
    // A value above zero in novo is the credit to handle next; for example, novo = 812 loads
    // credit 812. With an amount of 0, novo is 0 too and the same credit is loaded again.
    abreCredito(novo > 0 ? novo : nreg_);
}

} // namespace nvx::cash
