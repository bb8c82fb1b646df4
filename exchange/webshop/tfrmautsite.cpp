/*
 * Shows the orders whose status is Aguardando and turns the clerk's choice on the selected row
 * into one call: ConfirmaRecebimentoSite, NaoAutorizaCartao or CancelaPedidoSite. Recording a
 * payment takes two stages, GrdManutencaoDblClick filling the record page and Confirmar writing
 * from it, while refusing a card and cancelling an order start straight from the list. What the
 * stages share is the dataset's current row: the order number is read from it at the moment of
 * writing. Once a call has returned, filtra(true) reloads the rows.
 */
#include "exchange/webshop/tfrmautsite.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/webshop/statussite.h"
#include "exchange/webshop/tfrmcancsite.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

using nvx::core::DM;
using nvx::core::principal;

namespace nvx::exchange::webshop {

namespace {

const char* const kSqlListaSite =
    "select c.nped, c.op, c.cliforn, cl.nome, cl.estado, c.fpg, c.dtped, c.vlped, c.env, c.vendedor, c.parc, "
    "c.vloutros, c.nsite, c.stsite, c.ndocto, c.compl, c.validade, c.autoriza, c.dtautoriza, c.usautoriza "
    "from ctrped c left join cliforn cl on cl.codigo=c.cliforn and cl.tipo='C' where ";

} // namespace

TFrmAutSite::TFrmAutSite(QWidget* parent) : TFrmListaSite(QString::fromLatin1(kSqlListaSite), parent)
{
    FormCreate();
}

void TFrmAutSite::FormCreate()
{
    setObjectName(QStringLiteral("FrmAutSite"));
    setWindowTitle(QStringLiteral("Site - Autorização/Confirmação de Recebimentos"));
    resize(820, 520);
    // The two lists pair by position, field name with heading, so a column added or moved in one
    // must be added or moved in the other.
    Modelo()->setColumns({QStringLiteral("NPED"), QStringLiteral("NSITE"), QStringLiteral("DTPED"),
                          QStringLiteral("CLIFORN"), QStringLiteral("NOME"), QStringLiteral("FPG"),
                          QStringLiteral("VLPED"), QStringLiteral("PARC"), QStringLiteral("VENDEDOR")},
                         {QStringLiteral("Pedido"), QStringLiteral("Nr Site"), QStringLiteral("Data"),
                          QStringLiteral("Cliente"), QStringLiteral("Nome"), QStringLiteral("FPG"),
                          QStringLiteral("Valor"), QStringLiteral("Parc"), QStringLiteral("Vendedor")});
    // The inherited buttons get new meanings here: BtnAlterar leads to the authorisation and
    // BtnExcluir cancels the order through CancelaPedidoSite.
    BtnAlterar->setText(QStringLiteral("&Autorizar"));
    BtnAlterar->setToolTip(QStringLiteral("Confirma recebimento e faz Reserva/Pedido"));
    BtnCancelar2->setText(QStringLiteral("&Não Aut"));
    BtnCancelar2->setToolTip(QStringLiteral("Recebimento não Autorizado"));
    BtnCancelar2->show();
    BtnExcluir->setText(QStringLiteral("&Cancelar"));
    BtnExcluir->setToolTip(QStringLiteral("Cancelamento de Pedido"));
    BtnIncluir->hide();
    BtnVisualizar->hide();
    // The record page: the authorisation code and, for a boleto, the fee.
    auto* ficha = new QWidget(TbsFicha);
    ficha->setObjectName(QStringLiteral("PnlAutoriza"));
    auto* g = new QGridLayout(ficha);
    g->setContentsMargins(12, 44, 12, 8);
    LblPedido = core::CriaRotulo(ficha, "LblPedido");
    LblStatus = core::CriaRotulo(ficha, "LblStatus");
    LblAutoriza = core::CriaRotulo(ficha, "LblAutoriza", "Nr Autorização:");
    DBAutoriza = new QLineEdit(ficha);
    DBAutoriza->setObjectName(QStringLiteral("DBAutoriza"));
    DBAutoriza->setMaxLength(30);
    LblBoleto = core::CriaRotulo(ficha, "LblBoleto");
    DtAutRec = CampoDataSite(ficha, "DtAutRec");
    DtAutRec->setToolTip(QStringLiteral("Digite/Selecione a data da autorização ou recebimento"));
    g->addWidget(LblPedido, 0, 0, 1, 3);
    g->addWidget(LblStatus, 1, 0, 1, 3);
    g->addWidget(core::CriaRotulo(ficha, "", "Data:"), 2, 0);
    g->addWidget(DtAutRec, 2, 1);
    g->addWidget(LblAutoriza, 3, 0);
    g->addWidget(DBAutoriza, 3, 1);
    g->addWidget(LblBoleto, 4, 0, 1, 3);
    g->setColumnStretch(2, 1);
    // The cast is unchecked and relies on TbsFicha having a box layout. Index 0 puts the panel
    // ahead of whatever that layout already holds.
    static_cast<QBoxLayout*>(TbsFicha->layout())->insertWidget(0, ficha);

    // BtnCancelar2Click is no override of a base method, so its button has to be tied to it here.
    Liga(BtnCancelar2, [this] { BtnCancelar2Click(); });
}

void TFrmAutSite::formShow()
{
    TFrmListaSite::formShow();
    // The date starts from the server's clock, not the workstation's. It is set here and not in
    // GrdManutencaoDblClick, so a date typed for one order is still in the field when the next one
    // is opened.
    DtAutRec->setText(Bib::DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy")));
}

// Adds to a where clause already begun, hence the leading "and". An order whose status has moved
// on from Aguardando drops out at the next reading.
void TFrmAutSite::condicoesFixas(QString& sql, QVariantMap& params)
{
    sql += QStringLiteral(" and c.stsite=:status");
    params[QStringLiteral("status")] = StatusSite::Aguardando;
}

void TFrmAutSite::Alterar()
{
    GrdManutencaoDblClick();
}

// Fills the record page from the current row and writes nothing. The page is reused from order to
// order, so the code field, the boleto line and the caption of the code are set again at each
// opening.
void TFrmAutSite::GrdManutencaoDblClick()
{
    if (listaVazia())
        return;
    // A code already recorded stops the opening here. The test sees the row as loaded, so
    // Confirmar still checks the result of its own call.
    if (!campo("AUTORIZA").isEmpty()) {
        ui::showMessage(QStringLiteral("Este pedido já foi autorizado"));
        return;
    }
    const QString fpg = campo("FPG");
    // The four values go into a single arg call, which replaces all markers in one pass; a
    // customer name containing "%1" is therefore left as it is.
    LblPedido->setText(QStringLiteral("Pedido: %1   Nr Site: %2   Cliente: %3   Forma de pagamento: %4")
                           .arg(campo("NPED"), campo("NSITE"), campo("NOME"), fpg));
    const QString nomeStatus = NomeStatusSite(Tabela()->fieldByName(QStringLiteral("STSITE")).asInteger());
    LblStatus->setText(QStringLiteral("Status: ") + nomeStatus);
    LblBoleto->hide();
    DBAutoriza->clear();
    if (EhBoletoSite(fpg)) {
        LblAutoriza->setText(QStringLiteral("Nr Boleto:"));
        const Currency taxa = TaxaBoletoSite(DM->connection());
        // The fee is for display: Confirmar does not pass it on. With an order of 150.00 and a fee
        // of 3.50 the label reads "+  Vl Boleto: 3,50  =  Total: 153,50". The sum is made in
        // Currency, and the conversion to double serves the formatting alone. With a fee of zero
        // the label stays hidden.
        if (taxa > Currency()) {
            const QLocale br(QLocale::Portuguese, QLocale::Brazil);
            const Currency total = Tabela()->fieldByName(QStringLiteral("VLPED")).asCurrency() + taxa;
            LblBoleto->setText(QStringLiteral("+  Vl Boleto: ") + br.toString(taxa.toDouble(), 'f', 2)
                               + QStringLiteral("  =  Total: ") + br.toString(total.toDouble(), 'f', 2));
            LblBoleto->show();
        }
    } else {
        LblAutoriza->setText(QStringLiteral("Nr Autorização:"));
    }
    BtnProcesso->setIcon(BtnAlterar->icon());
    LblProcesso->setText(QStringLiteral("Autorização/Confirmação de Recebimento"));
    MostraFicha();
    DBAutoriza->setFocus();
}

// Writes the receipt typed on the record page. An empty code counts as giving up: the list comes
// back with no message and no write. A bad date keeps the page open for correction.
void TFrmAutSite::Confirmar()
{
    const QString codigo = DBAutoriza->text().trimmed();
    if (codigo.isEmpty() || listaVazia()) {
        MostraLista();
        return;
    }
    const QDate data = DataDigitada(DtAutRec);
    if (!data.isValid()) {
        ui::warning(QStringLiteral("Data inválida"));
        DtAutRec->setFocus();
        return;
    }
    // Taken from the current row, so the cursor must still be on the order that
    // GrdManutencaoDblClick opened.
    const int nped = Tabela()->fieldByName(QStringLiteral("NPED")).asInteger();
    QStringList avisos;
    ResultadoSite r;
    try {
        r = ConfirmaRecebimentoSite(DM->connection(), nped, codigo, data, &avisos);
    } catch (const std::exception& e) {
        // Nothing of the step stayed: the code typed is kept for another try.
        ui::error(QString::fromUtf8(e.what()));
        return;
    }
    // Any result but Feito is told to the clerk as an order already authorised. The flow goes on
    // all the same, so that the reloaded list shows the order's present state.
    if (r != ResultadoSite::Feito)
        ui::showMessage(QStringLiteral("Pedido já autorizado. Verifique"));
    for (const QString& aviso : avisos)
        ui::showMessage(aviso);
    MostraLista();
    filtra(true);
}

void TFrmAutSite::Cancelar()
{
    MostraLista();
}

// Refuses a card payment directly from the list. Two tests on the loaded row come before the
// question: ENV must be empty and the payment form must not be a boleto.
void TFrmAutSite::BtnCancelar2Click()
{
    if (listaVazia())
        return;
    if (!campo("ENV").isEmpty()) {
        ui::warning(QStringLiteral("Pedidos com status não podem ser alterados."), QStringLiteral("Atenção!"));
        return;
    }
    if (EhBoletoSite(campo("FPG"))) {
        ui::warning(QStringLiteral("Esta operação deve ser utilizada somente com cartões."), QStringLiteral("Atenção!"));
        return;
    }
    if (!ui::confirm(QStringLiteral("Confirma a NÃO autorização do cartão?"), QStringLiteral("Atenção")))
        return;
    const int nped = Tabela()->fieldByName(QStringLiteral("NPED")).asInteger();
    try {
        // The row may have aged since the list was read, so the order can be turned down here even
        // though ENV was empty above; the message is then the same.
        if (NaoAutorizaCartao(DM->connection(), nped) != ResultadoSite::Feito)
            ui::warning(QStringLiteral("Pedidos com status não podem ser alterados."), QStringLiteral("Atenção!"));
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
    }
    // Runs after a failure too: unlike Confirmar, there is no typed text to keep.
    filtra(true);
}

void TFrmAutSite::Excluir()
{
    if (listaVazia())
        return;
    if (!campo("ENV").isEmpty()) {
        ui::warning(QStringLiteral("Pedidos com status não podem ser cancelados."), QStringLiteral("Atenção!"));
        return;
    }
    // Lives on the stack, so it is destroyed on leaving this method, before its parent. The chosen
    // reason must be read from it while it is in scope.
    TFrmCancSite f(this);
    if (f.showModal() != ui::mrOk)
        return;
    const int nped = Tabela()->fieldByName(QStringLiteral("NPED")).asInteger();
    // Index 1 gives CanceladoFaltaPagto; every other value, including the -1 of a group with
    // nothing checked, gives CanceladoPedidoCliente.
    const auto motivo = f.itemIndex() == 1 ? CanceladoFaltaPagto : CanceladoPedidoCliente;
    try {
        if (CancelaPedidoSite(DM->connection(), nped, motivo) != ResultadoSite::Feito)
            ui::warning(QStringLiteral("Pedidos com status não podem ser cancelados."), QStringLiteral("Atenção!"));
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
    }
    filtra(true);
}

} // namespace nvx::exchange::webshop
