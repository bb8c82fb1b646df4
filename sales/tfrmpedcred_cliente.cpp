// The customer of the store-credit sale: found by the CPF/CNPJ typed, registered on
// the spot in the store-credit registry when new, and shown with its warnings,
// balances and last sale.
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/tdm.h"
#include "parties/tfrmcadclicred.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tfrmped_comum.h"
#include "sales/tfrmpedcred.h"
#include "sales/pedido/ultimavenda.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::sales {

namespace {

using core::DM;
using namespace tela;

// Qt reads "9" as a required digit and what follows ";" as the filler, so 12345678901 shows as
// 123.456.789-01. The box's text() then carries the punctuation, which is why the handlers here
// pass it through SoNumeros before comparing or searching.
const QString kMascaraCPF = QStringLiteral("999.999.999-99;_");
const QString kMascaraCNPJ = QStringLiteral("99.999.999/9999-99;_");

} // namespace

// The box punctuated for the digits (14: CNPJ, otherwise CPF); without digits it has
// no mask.
void TFrmPedCred::mascara(const QString& digitos)
{
    // Signals stay blocked for both calls, so a mask or text set by the program is not taken for
    // typing.
    const QSignalBlocker programa(MECPFCNPJ);
    MECPFCNPJ->setInputMask(digitos.isEmpty() ? QString() : digitos.size() == 14 ? kMascaraCNPJ : kMascaraCPF);
    MECPFCNPJ->setText(digitos);
}

void TFrmPedCred::MECPFCNPJEnter()
{
    // The digits are read before the mask goes and written back after it, so the box can be
    // retyped with either 11 or 14 digits.
    const QString digitos = Bib::SoNumeros(MECPFCNPJ->text());
    const QSignalBlocker programa(MECPFCNPJ);
    MECPFCNPJ->setInputMask(QString());
    MECPFCNPJ->setText(digitos);
}

void TFrmPedCred::MECPFCNPJExit()
{
    // By the time the box loses the focus, focusWidget() is already the control that receives it.
    // Going to BtnSair or BtnCF starts no search.
    QWidget* destino = QApplication::focusWidget();
    if (destino == BtnSair || destino == BtnCF)
        return;
    const QString digitos = Bib::SoNumeros(MECPFCNPJ->text());
    // The box loses the focus to the registry while a search runs: that is no new exit.
    if (digitos.isEmpty() || localizando_)
        return;
    // Unchanged digits only get back the mask that MECPFCNPJEnter took off. A new search would
    // load the customer's defaults over what was already chosen for the sale.
    if (digitos != ultimoCPF_) {
        localizando_ = true;
        // The destructor lowers the flag on every way out of the search, an exception included;
        // left raised, it would make later exits of the box do nothing.
        struct Fim {
            bool& b;
            ~Fim() { b = false; }
        } fim{localizando_};
        LocalizaCliente();
    } else {
        mascara(digitos);
    }
}

void TFrmPedCred::recusaDocumento(const QString& digitos)
{
    ui::showMessage(QStringLiteral("CPF\\CNPJ inválido"));
    // The mask is removed and the digits are written back bare, so a wrong number can be corrected
    // instead of typed again. The blocker inside mascara() ended with that call, hence the one
    // below.
    mascara(QString());
    const QSignalBlocker programa(MECPFCNPJ);
    MECPFCNPJ->setText(digitos);
    MECPFCNPJ->setFocus();
}

void TFrmPedCred::LocalizaCliente()
{
    // 1.
    const QString digitos = Bib::SoNumeros(MECPFCNPJ->text());
    // The length is tested first: 12 digits, for example, are refused without reaching
    // ValidaCNPJCPF.
    if ((digitos.size() != 11 && digitos.size() != 14) || !Bib::ValidaCNPJCPF(QString(), digitos, QString())) {
        recusaDocumento(digitos);
        return;
    }
    // 2.
    mascara(digitos);
    // 3.
    db::Query& c = DM->Clientes;
    // DM->Clientes is shared with CadastraCliente, which may find it open; a pending edit is
    // dropped before the query is pointed at another customer.
    if (c.editing())
        c.cancel();
    c.close();
    c.setSql(QStringLiteral("select * from cliforn where tipo='C' and cgc=:cgc"));
    c.setParam(QStringLiteral("cgc"), digitos);
    c.open();
    BtnCF->setEnabled(true);
    // 4.
    if (c.isEmpty())
        CadastraCliente(true);
    else
        MostraCliente();
}

// Runs the registry dialog over DM->Clientes, to include when the search found nobody or to alter
// from BtnCF. On mrOk with a row present the customer is shown through MostraCliente; otherwise
// the focus returns to the box.
void TFrmPedCred::CadastraCliente(bool inclusao)
{
    db::Query& c = DM->Clientes;
    const QString digitos = Bib::SoNumeros(MECPFCNPJ->text());
    // After LocalizaCliente the query is still open and is used as it stands. If an earlier
    // registration closed it, it is reopened for the last customer located, or for the digits in
    // the box when there is none.
    if (!c.active()) {
        c.setSql(QStringLiteral("select * from cliforn where tipo='C' and cgc=:cgc"));
        c.setParam(QStringLiteral("cgc"), ultimoCPF_.isEmpty() ? digitos : ultimoCPF_);
        c.open();
    }
    // The inner block destroys the dialog before its result is acted on, so MostraCliente and its
    // messages run with the registry gone.
    int resultado = ui::mrCancel;
    {
        parties::TFrmCadCliCred cad(this);
        if (inclusao) {
            cad.IncluiCliente();
        } else {
            if (c.isEmpty())
                return;
            cad.AlteraCliente();
        }
        // Filled in after IncluiCliente or AlteraCliente and made read-only, so the document
        // cannot be changed in the dialog.
        cad.EdCPF->setText(digitos);
        cad.EdCPF->setReadOnly(true);
        cad.vUltimoCPF = digitos;
        cad.Tag = 2;
        resultado = cad.showModal();
    }
    // A registration given up leaves the screen as it was, the box to be left again.
    if (resultado == ui::mrOk && c.active() && !c.isEmpty())
        MostraCliente();
    else
        MECPFCNPJ->setFocus();
    // MostraCliente reads its fields from this query, so it can be closed only now.
    if (c.active()) {
        if (c.editing())
            c.cancel();
        c.close();
    }
}

void TFrmPedCred::BtnCFClick()
{
    CadastraCliente(false);
}

void TFrmPedCred::limpaPainel()
{
    for (QLabel* l : {LblNome, LblRG, LblDtNasc, LblEmail, LblCelular, LblEndereco, LblBairro, LblCep, LblCidade, LblUF,
                      LblFone, LblFoneCom, LblFoneRec, LblContato, LblFiliacao, LblSaldo, DtUltVd, VlUltVd})
        l->clear();
    // These are hidden, not cleared: MostraCliente and mostraUltimaVenda only make them visible
    // again and do not rewrite their text.
    for (QLabel* l : {LblSPC, LblCobranca, UltVd})
        l->hide();
}

// Expects DM->Clientes open on the customer's row. It fills the panel, loads his defaults into the
// order header, gives the warnings and leaves the focus on the item code.
void TFrmPedCred::MostraCliente()
{
    db::Query& c = DM->Clientes;
    // 1.
    const QString digitos = Bib::SoNumeros(c[QStringLiteral("CGC")].asString());
    // The document stored in the row is checked again. A refusal here leaves vCF and the panel as
    // they were.
    if (digitos.isEmpty() || !Bib::ValidaCNPJCPF(QString(), digitos, QString())) {
        recusaDocumento(digitos);
        return;
    }
    // 2.
    ultimoCPF_ = digitos;
    // ultimoCPF_ now holds these digits, so the next exit from the box without a change does not
    // search again.
    mascara(digitos);
    // 3.
    limpaPainel();
    LblNome->setText(texto(c, "NOME"));
    LblRG->setText(texto(c, "INSCR"));
    const QDate nascimento = c[QStringLiteral("DTNASC")].asDate();
    LblDtNasc->setText(nascimento.isValid() ? formatShortDate(nascimento) : QString());
    LblEmail->setText(texto(c, "EMAIL"));
    LblCelular->setText(texto(c, "CELULAR"));
    // simplified() collapses the gaps left by empty parts: "RUA A", "" and "CASA 2" give "RUA A
    // CASA 2".
    LblEndereco->setText(
        QStringList{texto(c, "ENDERECO"), texto(c, "NUM"), texto(c, "COMPLEMENTO")}.join(QLatin1Char(' ')).simplified());
    LblBairro->setText(texto(c, "BAIRRO"));
    LblCep->setText(texto(c, "CEP"));
    LblCidade->setText(texto(c, "CIDADE"));
    LblUF->setText(texto(c, "ESTADO"));
    LblFone->setText(texto(c, "TELRES"));
    LblFoneCom->setText(texto(c, "TELCOM"));
    LblFoneRec->setText(texto(c, "TEL2"));
    LblContato->setText(texto(c, "CONTATO"));
    LblFiliacao->setText(texto(c, "FILIACAO"));
    // 4.
    vFJ = texto(c, "FJ").isEmpty() ? QStringLiteral("F") : texto(c, "FJ");
    vCF = texto(c, "CODIGO");
    vUF = texto(c, "ESTADO").isEmpty() ? empr("ESTADO") : texto(c, "ESTADO");
    // At least one instalment: a PARCMAX of 0, or DM->Empr closed, gives "1".
    const QString parcelas = QString::number(std::max(1, DM->Empr.active() ? DM->Empr[QStringLiteral("PARCMAX")].asInteger() : 1));
    DBFpg->setCurrentText(QStringLiteral("BR"));
    // Called directly because the combo box emits no change when "BR" was already selected.
    DBFpgChange();
    if (DBParc->isEnabled())
        DBParc->setText(parcelas);
    // 5.
    Bib::AbreCliforn(QStringLiteral("C"), vCF);
    vNatOP = QStringLiteral("VENDA DE MERCADORIA");
    AbreDescontosCliente(vCF);
    // 6.
    db::DataSet& cf = DM->CF;
    GravaCampoAuxCtr(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
    // Carrier and freight are written only when the customer has them. A carrier in the header
    // later makes ValidaVendaCred refuse "NC" and "CE".
    if (!texto(cf, "TRANSP").isEmpty())
        GravaCampoAuxCtr(QStringLiteral("TRANSP"), texto(cf, "TRANSP"), QStringLiteral("T"));
    if (!texto(cf, "FRETECTA").isEmpty())
        GravaCampoAuxCtr(QStringLiteral("FRETECTA"), texto(cf, "FRETECTA"), QStringLiteral("T"));
    GravaCampoAuxCtr(QStringLiteral("FPG"), QStringLiteral("BR"), QStringLiteral("T"));
    GravaCampoAuxCtr(QStringLiteral("PARC"), DBParc->text().trimmed(), QStringLiteral("I"));
    // 7. Instalments overdue beyond the company's tolerance: a warning, the sale goes on.
    const int tolerancia = DM->Empr.active() ? DM->Empr[QStringLiteral("TOLATRASO")].asInteger() : 0;
    // With a tolerance of 5 days on the 20th the cut-off is the 15th: an instalment due on the
    // 14th counts as overdue, one due on the 15th does not. Zero or a negative tolerance puts the
    // cut-off at today.
    const QDate corte = dataServidor().addDays(tolerancia < 1 ? 0 : -tolerancia);
    const double atraso = DM->connection()
                              .scalar(QStringLiteral("select sum(vlpgto) from movfin where cliforn=? and tipo='C' "
                                                     "and baixa='N' and dtpgto<?"),
                                      {vCF, corte})
                              .toDouble();
    if (atraso > 0)
        ui::ui().message(QStringLiteral("Atenção!!!"),
                         texto(c, "NOME") + QStringLiteral("\rEste cliente tem valores em atraso."), ui::Icon::Warning);
    // 8.-10.
    mostraSaldos();
    mostraUltimaVenda();
    LblSPC->setVisible(cf.active() && !cf.isEmpty() && cf[QStringLiteral("SPC")].asBoolean());
    LblCobranca->setVisible(
        DM->connection()
            .scalar(QStringLiteral("select count(*) from movfin where cliforn=? and tipo='C' and cobranca=?"), {vCF, true})
            .toInt()
        > 0);
    // 11.
    EdtCod->setFocus();
}

void TFrmPedCred::mostraSaldos()
{
    // Both balances are kept for the sale, and ValidaVendaCred compares the payments with
    // vCredCliente. Only a debt above zero is displayed.
    vSaldo_Aberto = Currency::fromDouble(Bib::SaldoDevedorCliente(vCF));
    vCredCliente = Currency::fromDouble(Bib::SaldoCreditoCliente(vCF));
    LblSaldo->setText(vSaldo_Aberto > Currency() ? QStringLiteral("Saldo: ") + dinheiro(vSaldo_Aberto.toDouble())
                                                 : QString());
}

void TFrmPedCred::mostraUltimaVenda()
{
    // Only shown: a failure here never stops the sale.
    try {
        const auto ultima = UltimaVendaCliente(
            vCF, {QStringLiteral("2"), QStringLiteral("I"), QStringLiteral("L"), QStringLiteral("N")});
        if (!ultima)
            return;
        DtUltVd->setText(formatShortDate(ultima->data));
        VlUltVd->setText(dinheiro(ultima->valor));
        // The heading is shown last, so it stays hidden when no sale is found or when filling the
        // fields fails.
        UltVd->show();
    } catch (const std::exception&) {
    }
}

} // namespace nvx::sales
