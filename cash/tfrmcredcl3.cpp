/*
 * Edits one manual credit as plain data. The constructor spreads a DadosCredito over the fields,
 * Dados gathers them back into a new one, and BtnOKClick validates that and sends it to be added
 * or changed, depending on nreg_. The window closes with mrOk only after the write succeeded, and
 * Gravado then holds the credit's key for the caller.
 */
#include "cash/tfrmcredcl3.h"
#include "cash/campodatatexto.h"
#include "cash/combofilial.h"
#include "cash/fechamentocaixa.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::cash {

TFrmCredCL3::TFrmCredCL3(int nreg, const DadosCredito& dados, QWidget* parent) : TFrmPerg(parent), nreg_(nreg)
{
    setObjectName(QStringLiteral("FrmCredCL3"));
    setWindowTitle(nreg == 0 ? QStringLiteral("Crédito de Cliente - INCLUSÃO") : QStringLiteral("Crédito de Cliente - ALTERAÇÃO"));
    auto* corpo = new QWidget(this);
    auto* form = new QFormLayout(corpo);
    const CampoCliente cf = CriaCampoCliente(corpo, "");
    DBCF = cf.DBCF;
    BtnCL = cf.BtnCL;
    LblCF = cf.LblCF;
    auto* linhaCF = new QHBoxLayout;
    linhaCF->addWidget(DBCF);
    linhaCF->addWidget(BtnCL);
    linhaCF->addWidget(LblCF, 1);
    form->addRow(core::CriaRotulo(corpo, "Label1", "Cliente:"), linhaCF);
    const auto edit = [corpo](const char* nome, int maximo) {
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(maximo);
        return e;
    };
    DBNF = edit("DBNF", 9);
    form->addRow(core::CriaRotulo(corpo, "Label2", "N. Fiscal:"), DBNF);
    DBData = CriaCampoData(corpo, "DBData");
    form->addRow(core::CriaRotulo(corpo, "Label3", "Data:"), DBData);
    DBValor = edit("DBValor", 16);
    DBValor->setAlignment(Qt::AlignRight);
    form->addRow(core::CriaRotulo(corpo, "Label4", "Valor:"), DBValor);
    DBDescricao = edit("DBDescricao", 70);
    core::Maiusculas(DBDescricao);
    form->addRow(core::CriaRotulo(corpo, "Label5", "Descrição:"), DBDescricao);
    DBFilial = new QComboBox(corpo);
    DBFilial->setObjectName(QStringLiteral("DBFilial"));
    PreencheFiliais(DBFilial);
    form->addRow(core::CriaRotulo(corpo, "Label6", "Filial:"), DBFilial);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    DBCF->setText(dados.cliforn.trimmed());
    DBNF->setText(dados.nf);
    DBData->setText(dados.data.toString(QStringLiteral("dd/MM/yyyy")));
    // A zero amount is shown as an empty field, so a new credit does not start with "0,00" in it.
    DBValor->setText(dados.valor == Currency() ? QString() : formatMoney(dados.valor.toDouble(), 2));
    DBDescricao->setText(dados.descricao);
    // Needs the entries PreencheFiliais has put in the list, so it must come after that call.
    EscolheFilial(DBFilial, dados.filial);
    // A new credit keeps the company's branch; a changed one keeps its customer.
    DBFilial->setEnabled(nreg != 0);
    DBCF->setEnabled(nreg == 0);
    BtnCL->setEnabled(nreg == 0);
    resize(520, 250);
}

// Conversion results are not tested here; BtnOKClick hands the whole record to FaltaCampoCredito
// before using it. The branch comes from the data of the selected entry, not from the text
// displayed.
DadosCredito TFrmCredCL3::Dados() const
{
    DadosCredito d;
    d.cliforn = DBCF->text().trimmed();
    d.nf = DBNF->text().trimmed();
    LeData(DBData, d.data);
    Currency::parse(DBValor->text().trimmed(), &d.valor);
    d.descricao = DBDescricao->text().trimmed();
    d.filial = DBFilial->currentData().toString();
    return d;
}

// Required fields are checked before the customer is looked up, and a code without a name counts
// as not registered.
void TFrmCredCL3::BtnOKClick()
{
    const DadosCredito d = Dados();
    if (const QString falta = FaltaCampoCredito(d); !falta.isEmpty()) {
        ui::showMessage(falta);
        return;
    }
    if (NomeCliente(d.cliforn).isEmpty()) {
        ui::showMessage(QStringLiteral("Cliente não cadastrado"));
        DBCF->setFocus();
        return;
    }
    // On a refusal the window stays open with what was typed. Gravado is assigned only after the
    // call returns, so it remains 0 then.
    try {
        if (nreg_ == 0) {
            Gravado = IncluiCreditoManual(core::DM->connection(), d);
        } else {
            AlteraCreditoManual(core::DM->connection(), nreg_, d);
            Gravado = nreg_;
        }
    } catch (const RecusaCaixa& r) {
        ui::showMessage(QString::fromUtf8(r.what()));
        return;
    }
    setModalResult(ui::mrOk);
}

} // namespace nvx::cash
