/*
 * Runs the query for one status and period and lays out its result as a printed list. Everything
 * happens in the constructor: the query is opened, the title texts are set, the bands get their
 * columns, and the rows are read once to work out the count and total. The column and title
 * callbacks read the open query and the members of this object when the report is produced, so the
 * object must outlive the output.
 */
#include "exchange/webshop/tfrmrpendsite.h"
#include "core/bib/bib_formato.h"
#include "core/forms/listarelatorio.h"
#include "core/sistema/tdm.h"
#include "platform/report/reportcontext.h"

using nvx::core::DM;

namespace nvx::exchange::webshop {

TFrmRPendSite::TFrmRPendSite(const QString& titulo, int status, const QString& nomeStatus, const QDate& inicio,
                             const QDate& fim, QWidget* parent)
    : TFrmModRel(parent), pedidos_(&DM->connection())
{
    setObjectName(QStringLiteral("FrmRPendSite"));
    setWindowTitle(titulo);
    // The inner join leaves out an order whose customer code has no cliforn row of type 'C', so
    // such an order is missing from the list, the count and the total.
    pedidos_.setSql(QStringLiteral(
        "select c.dtped, c.nped, c.nsite, c.cliforn, c.fpg, c.vlped, cl.nome, cl.estado "
        "from ctrped c join cliforn cl on cl.codigo=c.cliforn and cl.tipo='C' "
        "where c.dtped>=:inicio and c.dtped<:fim and c.stsite=:status order by c.nsite"));
    pedidos_.setParam(QStringLiteral("inicio"), QDateTime(inicio, QTime(0, 0)));
    // The upper limit is midnight of the day after the end and is exclusive, so orders placed at
    // any hour of the last day count. For an end of 15/03 the test is dtped before 16/03 00:00.
    pedidos_.setParam(QStringLiteral("fim"), QDateTime(fim.addDays(1), QTime(0, 0)));
    pedidos_.setParam(QStringLiteral("status"), status);
    pedidos_.open();

    tit = titulo;
    subtitulo = QStringLiteral("Status: ") + QString::number(status) + QStringLiteral(" - ") + nomeStatus;
    periodo = QStringLiteral("Período: ") + inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
              + fim.toString(QStringLiteral("dd/MM/yyyy"));
    QR.title = titulo;
    QR.setData(&pedidos_);
    core::TitulosLista(*this, &tit, &subtitulo);
    // Placed at the band's current height, that is, below what the band holds after TitulosLista.
    // The height must grow afterwards, by the 16 of the text plus 2 of spacing; done earlier, it
    // would shift this line down.
    TitleBand1->addText(QStringLiteral("Periodo"), {0, TitleBand1->height, 718, 16},
                        [this](const report::ReportContext&) { return QVariant(periodo); })
        .alignment = Qt::AlignCenter;
    TitleBand1->height += 18;
    db::DataSet* ds = &pedidos_;
    core::ColunasLista(*this, *DetailBand1,
                       {{"Data", 0, 70, core::DataDoCampo(ds, "DTPED")},
                        {"Pedido", 72, 60, core::TextoDoCampo(ds, "NPED"), true},
                        {"#Site", 136, 70, core::TextoDoCampo(ds, "NSITE"), true},
                        {"Cliente", 212, 330,
                         [ds](const report::ReportContext&) {
                             return QVariant((*ds)[QStringLiteral("CLIFORN")].asString().trimmed() + QStringLiteral(" ")
                                             + (*ds)[QStringLiteral("NOME")].asString().trimmed());
                         }},
                        {"UF", 546, 30, core::TextoDoCampo(ds, "ESTADO")},
                        {"Pg", 580, 30, core::TextoDoCampo(ds, "FPG")},
                        {"Valor", 614, 100, core::ValorDoCampo(ds, "VLPED"), true}});
    int qtde = 0;
    double soma = 0;
    // The totals are computed here and stored as fixed label texts, so they cover the whole result
    // whatever page is shown.
    for (pedidos_.first(); !pedidos_.eof(); pedidos_.next()) {
        ++qtde;
        soma += pedidos_[QStringLiteral("VLPED")].asCurrency().toDouble();
    }
    // The loop left the query at its end; going back to the first row lets the report start from
    // the top.
    pedidos_.first();
    QRBand1->addLabel(QStringLiteral("LblQtde"), {0, 3, 100, 18}, QStringLiteral("Qtde Pedidos:")).font.setBold(true);
    QRBand1->addLabel(QStringLiteral("Qtde"), {102, 3, 60, 18}, QString::number(qtde)).font.setBold(true);
    QRBand1->addLabel(QStringLiteral("LblTotal"), {520, 3, 60, 18}, QStringLiteral("Total:")).font.setBold(true);
    QRBand1->addLabel(QStringLiteral("Total"), {584, 3, 130, 18}, Bib::FormataNumero("###,##0.00", soma))
        .font.setBold(true);
    QRBand1->height = 24;
}

} // namespace nvx::exchange::webshop
