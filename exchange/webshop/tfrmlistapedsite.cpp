/*
 * Builds and previews the printed list of the web-shop orders that came in one order file. Executa
 * asks for the file number and the send state, constructs the report and shows it only if it has
 * orders. The constructor does all the work: it opens the query, then lays out columns and bands
 * whose callbacks read the query's current row while the report prints. The query is a member, so
 * it lives as long as those callbacks need it.
 */
#include "exchange/webshop/tfrmlistapedsite.h"
#include "core/forms/listarelatorio.h"
#include "core/sistema/tdm.h"
#include "exchange/webshop/tfrmnarqsite.h"
#include "platform/report/reportcontext.h"
#include "platform/ui/ui.h"
#include <QApplication>
#include <QComboBox>
#include <QCursor>

using nvx::core::DM;

namespace nvx::exchange::webshop {

// The client join is an inner one, so an order without a client record of type 'C' is not listed.
// Student and school are left joins, so orders lacking them still appear. A student is matched by
// client code and registration number together, as nreg alone would not tie the student to the
// order's client.
TFrmListaPedSite::TFrmListaPedSite(const QString& titulo, int arquivo, const QString& mostrar, QWidget* parent)
    : TFrmModRel(parent), pedidos_(&DM->connection())
{
    setObjectName(QStringLiteral("FrmListaPedSite"));
    setWindowTitle(titulo);
    QString sql = QStringLiteral(
        "select c.nsite, c.nped, c.dtped, c.cliforn, cl.nome, c.vloutros, c.vlped, c.fpg, c.parc, c.env, c.transp, "
        "c.instituicao, c.aluno, a.nome as nomealuno, a.serie, e.nome as nomeescola "
        "from ctrped c join cliforn cl on cl.codigo=c.cliforn and cl.tipo='C' "
        "left join alunos a on a.codigo=c.cliforn and a.nreg=c.aluno "
        "left join cliforn e on e.codigo=c.instituicao and e.tipo='C' "
        "where c.nsite>0 and c.narq=:narq");
    if (mostrar == QLatin1String("Abertos"))
        sql += QStringLiteral(" and coalesce(trim(c.env), '')=''");
    else if (mostrar == QLatin1String("Enviados"))
        sql += QStringLiteral(" and c.env='E'");
    else if (mostrar == QLatin1String("Pedidos"))
        sql += QStringLiteral(" and c.env='P'");
    else if (mostrar == QLatin1String("Finalizados"))
        sql += QStringLiteral(" and (c.env='F' or c.env='C')");
    sql += QStringLiteral(" order by c.nsite, c.nped");
    pedidos_.setSql(sql);
    pedidos_.setParam(QStringLiteral("narq"), arquivo);
    pedidos_.open();

    tit = titulo;
    subtitulo = QStringLiteral("Lista de Pedidos - Arquivo SNV") + QString::number(arquivo) + QStringLiteral(".TXT - ")
                + mostrar;
    QR.title = subtitulo;
    QR.setData(&pedidos_);
    // Addresses of the members are passed, not of the constructor's parameters, which may be gone
    // by the time the report prints.
    core::TitulosLista(*this, &tit, &subtitulo);
    db::DataSet* ds = &pedidos_;
    // Each column gives its left edge and width: "Dt Pedido" covers 0 to 64 and "Pedido" starts at
    // 66. When widening one, move those after it; the last ends at 710, close to the 718 where the
    // student text below ends.
    core::ColunasLista(*this, *DetailBand1,
                       {{"Dt Pedido", 0, 64, core::DataDoCampo(ds, "DTPED")},
                        {"Pedido", 66, 50, core::TextoDoCampo(ds, "NPED"), true},
                        {"#Site", 120, 60, core::TextoDoCampo(ds, "NSITE"), true},
                        {"Nome do Cliente", 186, 250, core::TextoDoCampo(ds, "NOME")},
                        {"Fpg", 440, 30, core::TextoDoCampo(ds, "FPG")},
                        {"Transp", 474, 50, core::TextoDoCampo(ds, "TRANSP")},
                        {"Frete", 528, 60, core::ValorDoCampo(ds, "VLOUTROS"), true},
                        {"Vl Pedido", 592, 80, core::ValorDoCampo(ds, "VLPED"), true},
                        {"St", 680, 30, core::TextoDoCampo(ds, "ENV")}});
    // The school and the student of each order on a line of its own.
    auto& escola = QR.addChild(*DetailBand1, QStringLiteral("ChildBand1"), 16);
    escola.addText(QStringLiteral("Escola"), {20, 0, 380, 16}, [ds](const report::ReportContext&) {
        return QVariant(QStringLiteral("Escola: ") + (*ds)[QStringLiteral("NOMEESCOLA")].asString().trimmed());
    });
    escola.addText(QStringLiteral("Aluno"), {404, 0, 314, 16}, [ds](const report::ReportContext&) {
        return QVariant(QStringLiteral("Aluno: ") + (*ds)[QStringLiteral("NOMEALUNO")].asString().trimmed()
                        + QStringLiteral("  ") + (*ds)[QStringLiteral("SERIE")].asString().trimmed());
    });
    // Counts by walking the whole result, then goes back to the first row so the query is not left
    // at its end.
    int qtde = 0;
    for (pedidos_.first(); !pedidos_.eof(); pedidos_.next())
        ++qtde;
    pedidos_.first();
    QRBand1->addLabel(QStringLiteral("LblQtde"), {0, 3, 100, 18}, QStringLiteral("Qtde Pedidos:")).font.setBold(true);
    QRBand1->addLabel(QStringLiteral("Qtde"), {102, 3, 60, 18}, QString::number(qtde)).font.setBold(true);
    // Leaves room for the count labels, which start at 3 and are 18 high, so they end at 21.
    QRBand1->height = 24;
}

// The inner block destroys the dialog before the report is built, so its answers are copied out
// first. Any result other than OK ends without a message.
void TFrmListaPedSite::Executa(const QString& titulo, QWidget* parent)
{
    int arquivo = 0;
    QString mostrar;
    {
        TFrmNArqSite d(parent);
        if (d.showModal() != ui::mrOk)
            return;
        arquivo = d.numero();
        mostrar = d.RGMostrar->currentText();
    }
    // The wait cursor covers only the construction, where the query runs; it is restored before
    // the message or the preview needs the user.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmListaPedSite r(titulo, arquivo, mostrar, parent);
    QApplication::restoreOverrideCursor();
    if (r.vazio()) {
        ui::showMessage(QStringLiteral("Não foram encontrados pedidos do site com estes critérios"));
        return;
    }
    r.QRPreview();
}

} // namespace nvx::exchange::webshop
