/*
 * Lists web-shop orders from EncerradoCotacao to Despachado and records their tracking code and
 * delivery date. GrdManutencaoDblClick copies the order number, its status and its invoice data
 * into nped_, status_ and nota_, and Confirmar hands these with the typed fields to
 * RegistraEnvioEntrega. The write thus works on what the clerk saw when the page opened, not on
 * the row as it stands later. The result decides whether the page stays open or the list is read
 * again.
 */
#include "exchange/webshop/tfrmfinsite.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "exchange/webshop/statussite.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <stdexcept>

using nvx::core::DM;

namespace nvx::exchange::webshop {

namespace {

const char* const kSqlFinSite =
    "select c.nped, c.op, c.cliforn, cl.nome, cl.estado, c.fpg, c.dtped, c.vlped, c.env, c.vendedor, "
    "c.rastreamento, c.dtentrega, c.transp, c.parc, c.vloutros, c.nsite, c.stsite, c.ndocto, c.compl, c.validade, "
    "c.autoriza, c.dtautoriza, c.usautoriza "
    "from ctrped c left join cliforn cl on cl.codigo=c.cliforn and cl.tipo='C' where ";

} // namespace

TFrmFinSite::TFrmFinSite(QWidget* parent) : TFrmListaSite(QString::fromLatin1(kSqlFinSite), parent)
{
    setObjectName(QStringLiteral("FrmFinSite"));
    setWindowTitle(QStringLiteral("Site - Envio/Entrega"));
    resize(860, 520);
    Modelo()->setColumns({QStringLiteral("NPED"), QStringLiteral("NSITE"), QStringLiteral("DTPED"),
                          QStringLiteral("CLIFORN"), QStringLiteral("NOME"), QStringLiteral("STSITE"),
                          QStringLiteral("TRANSP"), QStringLiteral("RASTREAMENTO"), QStringLiteral("VLPED")},
                         {QStringLiteral("Pedido"), QStringLiteral("Nr Site"), QStringLiteral("Data"),
                          QStringLiteral("Cliente"), QStringLiteral("Nome"), QStringLiteral("Status"),
                          QStringLiteral("Transp"), QStringLiteral("Rastreamento"), QStringLiteral("Valor")});
    BtnAlterar->setToolTip(QStringLiteral("Altera Status para Envio/Entrega"));
    BtnIncluir->hide();
    BtnExcluir->hide();
    BtnVisualizar->hide();

    // The status filter takes the place of the payment form's.
    DBFPG->hide();
    LblFPG->hide();
    // The title label is looked up by its object name; the test lets the form open even if no such
    // label is found.
    if (QWidget* t = findChild<QWidget*>(QStringLiteral("LblTitFPG")))
        t->hide();
    QWidget* filtros = DBFPG->parentWidget();
    DbStSite = new QComboBox(filtros);
    DbStSite->setObjectName(QStringLiteral("DbStSite"));
    DbStSite->setToolTip(QStringLiteral("Status do pedido"));
    DbStSite->setMinimumWidth(60);
    LblStSite = core::CriaRotulo(filtros, "LblStSite");
    LblStSite->setMinimumWidth(140);
    // The button's index is asked for again at each insertion because the previous one pushed it
    // along. With the button at 5, the title goes to 5, the combo to 6 and the name label to 7, so
    // they stand in that order just before it.
    LayoutFiltros->insertWidget(LayoutFiltros->indexOf(BtnFiltrar), core::CriaRotulo(filtros, "", "Status:"));
    LayoutFiltros->insertWidget(LayoutFiltros->indexOf(BtnFiltrar), DbStSite);
    LayoutFiltros->insertWidget(LayoutFiltros->indexOf(BtnFiltrar), LblStSite);
    // Only the codes this screen works on: those above 95.
    DbStSite->addItem(QString());
    {
        db::Query q(&DM->connection());
        q.setSql(QStringLiteral("select codigo, nome from stsite where codigo>95 order by codigo"));
        q.open();
        // The code becomes the item's text, which condicoesFixas turns into a number, and the name
        // becomes its data, which DbStSiteClick shows. The blank item added first stands for no
        // choice.
        for (; !q.eof(); q.next())
            DbStSite->addItem(q[QStringLiteral("CODIGO")].asString().trimmed(),
                              q[QStringLiteral("NOME")].asString().trimmed());
    }

    auto* ficha = new QWidget(TbsFicha);
    ficha->setObjectName(QStringLiteral("PnlEnvio"));
    auto* g = new QGridLayout(ficha);
    g->setContentsMargins(12, 44, 12, 8);
    LblPedido = core::CriaRotulo(ficha, "LblPedido");
    LblStatus = core::CriaRotulo(ficha, "LblStatus");
    LblNota = core::CriaRotulo(ficha, "LblNota");
    LblTransp = core::CriaRotulo(ficha, "LblTransp");
    DBRastreamento = new QLineEdit(ficha);
    DBRastreamento->setObjectName(QStringLiteral("DBRastreamento"));
    DBRastreamento->setMaxLength(13);
    core::Maiusculas(DBRastreamento);
    DBDtEntrega = CampoDataSite(ficha, "DBDtEntrega");
    DBDtEntrega->setToolTip(QStringLiteral("Data da entrega ao cliente"));
    g->addWidget(LblPedido, 0, 0, 1, 3);
    g->addWidget(LblStatus, 1, 0, 1, 3);
    g->addWidget(LblNota, 2, 0, 1, 3);
    g->addWidget(LblTransp, 3, 0, 1, 3);
    g->addWidget(core::CriaRotulo(ficha, "", "Rastreamento:"), 4, 0);
    g->addWidget(DBRastreamento, 4, 1);
    g->addWidget(core::CriaRotulo(ficha, "", "Data de Entrega:"), 5, 0);
    g->addWidget(DBDtEntrega, 5, 1);
    g->setColumnStretch(2, 1);
    static_cast<QBoxLayout*>(TbsFicha->layout())->insertWidget(0, ficha);

    // Connected after the combo is filled, since adding the first item already moves the index
    // from -1 to 0 and would call the handler.
    connect(DbStSite, &QComboBox::currentIndexChanged, this, [this] { DbStSiteClick(); });
}

void TFrmFinSite::condicoesFixas(QString& sql, QVariantMap& params)
{
    // Orders with a null or zero nsite are left out, and both ends of the status range are
    // included.
    sql += QStringLiteral(" and c.nsite>0 and c.stsite>=:de and c.stsite<=:ate");
    params[QStringLiteral("de")] = StatusSite::EncerradoCotacao;
    params[QStringLiteral("ate")] = StatusSite::Despachado;
    if (!DbStSite->currentText().isEmpty()) {
        // Narrows the range instead of replacing it: a chosen code outside the two limits gives an
        // empty list.
        sql += QStringLiteral(" and c.stsite=:status");
        params[QStringLiteral("status")] = DbStSite->currentText().toInt();
    }
}

void TFrmFinSite::BtnLimparClick()
{
    TFrmListaSite::BtnLimparClick();
    // Index 0 is the blank item, so the next filtering carries no :status condition.
    DbStSite->setCurrentIndex(0);
    LblStSite->clear();
}

void TFrmFinSite::DbStSiteClick()
{
    // The blank item has no data, which converts to an empty string and clears the label.
    LblStSite->setText(DbStSite->currentData().toString());
}

void TFrmFinSite::Alterar()
{
    GrdManutencaoDblClick();
}

// Loads the page and the three members that Confirmar depends on. They must be set together, for
// the same order, since the write takes all of them.
void TFrmFinSite::GrdManutencaoDblClick()
{
    if (listaVazia())
        return;
    nped_ = Tabela()->fieldByName(QStringLiteral("NPED")).asInteger();
    status_ = Tabela()->fieldByName(QStringLiteral("STSITE")).asInteger();
    nota_ = NotaDoPedidoSite(DM->connection(), Tabela()->fieldByName(QStringLiteral("NSITE")).asInteger(), status_,
                             campo("VENDEDOR"));
    LblPedido->setText(QStringLiteral("Pedido: %1   Nr Site: %2   Cliente: %3")
                           .arg(campo("NPED"), campo("NSITE"), campo("NOME")));
    LblStatus->setText(QStringLiteral("Status: ") + QString::number(status_) + QStringLiteral(" - ")
                       + NomeStatusSite(status_));
    LblNota->setText(QStringLiteral("NF: %1   Série: %2   Tipo: %3").arg(nota_.nf, nota_.serie, nota_.tpnf));
    // The name is looked up when the invoice has a carrier code; without one the query is skipped
    // and the label ends after its caption.
    const QString nomeTransp =
        nota_.transp.isEmpty()
            ? QString()
            : DM->connection()
                  .scalar(QStringLiteral("select nome from transp where codigo=?"), {nota_.transp})
                  .toString()
                  .trimmed();
    LblTransp->setText(QStringLiteral("Transportadora: ") + nota_.transp + QStringLiteral(" ") + nomeTransp);
    // The invoice's tracking code wins over the order's, and it alone locks the field. If the
    // invoice has none and the order has one, the order's code is shown and can still be edited.
    // The lock is set both ways, so that one order's does not carry over to the next.
    DBRastreamento->setText(nota_.rastreamento.isEmpty() ? campo("RASTREAMENTO") : nota_.rastreamento);
    DBRastreamento->setReadOnly(!nota_.rastreamento.isEmpty());
    DBDtEntrega->clear();
    BtnProcesso->setIcon(BtnAlterar->icon());
    LblProcesso->setText(QStringLiteral("Envio/Entrega"));
    MostraFicha();
    // The cursor goes to the first field still open to typing: the tracking code, or the delivery
    // date when the invoice has already fixed the code.
    if (nota_.rastreamento.isEmpty())
        DBRastreamento->setFocus();
    else
        DBDtEntrega->setFocus();
}

void TFrmFinSite::Confirmar()
{
    // Away from the record page the members may still hold an order opened earlier, so nothing is
    // written.
    if (!NaFicha())
        return;
    // The mask leaves its separators in an empty field.
    const bool semData = DBDtEntrega->text().remove(QLatin1Char('/')).trimmed().isEmpty();
    // Stays a null date when the field is empty and is passed on like that, which lets a tracking
    // code be sent without a delivery date. A date typed but impossible, such as 31/02, stops
    // below before any write.
    QDate entrega;
    if (!semData) {
        entrega = DataDigitada(DBDtEntrega);
        if (!entrega.isValid()) {
            ui::warning(QStringLiteral("Data de entrega inválida"));
            DBDtEntrega->setFocus();
            return;
        }
    }
    ResultadoEnvio r;
    try {
        r = RegistraEnvioEntrega(DM->connection(), nped_, status_, nota_, DBRastreamento->text(), entrega);
    } catch (const std::exception& e) {
        // The page stays open with the typed values, ready for another try.
        ui::error(QString::fromUtf8(e.what()));
        return;
    }
    // Cases that return leave the page open for the clerk to complete or correct; cases that break
    // go on to the list and read it again.
    switch (r) {
    case ResultadoEnvio::Nada:
        return;
    case ResultadoEnvio::SemRastreamento:
        ui::warning(QStringLiteral("O campo Rastreamento é obrigatório"));
        DBRastreamento->setFocus();
        return;
    // The step can refuse a date that was valid for DataDigitada, hence the second warning with
    // the same text.
    case ResultadoEnvio::DataInvalida:
        ui::warning(QStringLiteral("Data de entrega inválida"));
        DBDtEntrega->setFocus();
        return;
    // What the page holds no longer matches the stored order, so trying again from here would be
    // no use; the order has to be opened afresh to reload the members.
    case ResultadoEnvio::Alterado:
    case ResultadoEnvio::NaoEncontrado:
        ui::warning(QStringLiteral("O pedido foi alterado em outra estação. Abra-o novamente."));
        break;
    case ResultadoEnvio::Feito:
        break;
    }
    MostraLista();
    filtra(true);
}

// Drops what was typed and does not read the list again, as nothing was written.
void TFrmFinSite::Cancelar()
{
    MostraLista();
}

} // namespace nvx::exchange::webshop
