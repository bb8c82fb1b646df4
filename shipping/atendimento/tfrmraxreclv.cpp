/*
 * Lays out two graphic reports over a dataset of receipts that the caller owns: one grouped by
 * order with a customer heading, the other a plain list by location with a grand total. Both share
 * the same page setup and describe their columns as a caption, a left edge, a width and a value
 * source. In the grouped report the constructor only wires things up; the heading texts are worked
 * out during printing, as each group header is about to appear.
 */
#include "shipping/atendimento/tfrmraxreclv.h"
#include "core/bib/bib_codigos.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "shipping/atendimento/enderecoparte.h"
#include "shipping/atendimento/recebimentos.h"
#include "shipping/relatorioseparacao.h"

namespace nvx::shipping::atendimento {

using core::DM;
using report::ReportContext;

namespace {

// The report keeps the address of the rows, not a copy, so the dataset must stay alive and open
// until printing or preview is over.
void preparaRelatorioRecebimento(core::TFrmModRel& r, db::DataSet& linhas, const QString& caption,
                                 const QString& titulo)
{
    r.setWindowTitle(caption);
    r.QR.title = caption;
    r.QR.margins = {12.7 * mmRelatorio, 12.7 * mmRelatorio, 12.7 * mmRelatorio, 12.7 * mmRelatorio};
    TituloSeparacao(r, titulo);
    r.QR.setData(&linhas);
}

} // namespace

TFrmRAxRecLv::TFrmRAxRecLv(db::DataSet& linhas, bool porPedido, QWidget* parent)
    : TFrmModRel(parent), linhas_(linhas), porPedido_(porPedido)
{
    setObjectName(QStringLiteral("FrmRAxRecLv"));
    preparaRelatorioRecebimento(*this, linhas, QStringLiteral("Recebimento x Pedidos de Clientes"),
                                QStringLiteral("Pedidos de Clientes x Recebimentos"));
    db::DataSet* ds = &linhas;
    // Groups on NPED in both modes. porPedido changes only the caption and content of the
    // heading's second line.
    auto& g = QR.addGroup(QStringLiteral("NPED"), 58, 20);
    g.header->beforePrint = [this](report::ReportBand&, const ReportContext&) {
        GrupoBeforePrint();
        return true;
    };
    // The addresses of the two text members are handed over, not their present contents.
    // GrupoBeforePrint rewrites them for each group, so the members must keep their place as long
    // as the report exists.
    LinhasGrupoSeparacao(*g.header, &TextoCliente, QStringLiteral("Segundo"),
                         porPedido ? QStringLiteral("Pedido: ") : QStringLiteral("Endereço: "), &TextoSegundo);
    // The numbers are left edge and width: the description starts at 339, is 310 wide and ends at
    // 649, just before the quantity at 650. Widening a column means shifting those to its right.
    ColunasSeparacao(*this, *g.header, 42,
                     {{"Editora", 0, 60, TextoCampo(ds, "SHORTN")},
                      {"Pedido", 62, 50, TextoCampo(ds, "NPED"), true},
                      {"Data", 118, 60, [](const ReportContext&) { return QVariant(QString()); }},
                      {"Código", 180, 55, TextoCampo(ds, "NBOOK")},
                      {"ISBN/C.Barra", 237, 100, TextoCampo(ds, "ISBN")},
                      {"Descrição", 339, 310, TextoCampo(ds, "TITLE")},
                      {"Qtde", 650, 50, InteiroCampo(ds, "QTDE"), true}});
    TotalGrupoSeparacao(*this, g);
}

void TFrmRAxRecLv::GrupoBeforePrint()
{
    const QString codigo = linhas_[QStringLiteral("CLIFORN")].asString().trimmed();
    const QString pedido = linhas_[QStringLiteral("NPED")].asString().trimmed();
    // Cleared before any early return, so that a stock or branch group does not carry the second
    // line of the group before it.
    TextoSegundo.clear();
    if (codigo == CodigoEstoque()) {
        TextoCliente = QStringLiteral("ESTOQUE");
        return;
    }
    const EnderecoParte e = LeEnderecoParte(DM->connection(), codigo, linhas_[QStringLiteral("ENTREGA")].asInteger());
    TextoCliente = codigo + QStringLiteral(" - ") + e.nome;
    // A branch gets neither contact nor address; its second line is filled only when the heading
    // shows the order number.
    if (Bib::CodigoDeFilial(codigo)) {
        if (porPedido_)
            TextoSegundo = pedido;
        return;
    }
    if (!e.contato.isEmpty())
        TextoCliente += QStringLiteral(" / ") + e.contato;
    // When no address was found the line stays blank and is not assembled from empty parts.
    TextoSegundo = porPedido_ ? pedido : (e.achou ? e.linha() : QString());
}

TFrmRRecLocal::TFrmRRecLocal(db::DataSet& linhas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRRecLocal"));
    preparaRelatorioRecebimento(*this, linhas, QStringLiteral("Recebimento por Localização"),
                                QStringLiteral("Recebimento por Localização"));
    db::DataSet* ds = &linhas;
    auto& cab = QR.band(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
    ColunasSeparacao(*this, cab, 2,
                     {{"Local", 0, 60, TextoCampo(ds, "LOCEST")},
                      {"Editora", 62, 60, TextoCampo(ds, "SHORTN")},
                      {"Código", 124, 55, TextoCampo(ds, "NBOOK")},
                      {"ISBN/C.Barra", 181, 100, TextoCampo(ds, "ISBN")},
                      {"Descrição", 283, 365, TextoCampo(ds, "TITLE")},
                      {"Qtde", 650, 50, InteiroCampo(ds, "QTDE"), true}});
    auto& resumo = QR.band(report::BandKind::Summary, QStringLiteral("Resumo"), 22);
    // The total is registered first because the summary text needs the index it returns. The text
    // box starts at 560 and is 140 wide, so its right edge, 700, lines up with the end of the
    // quantity column, 650 + 50.
    const int soma = QR.addTotal(QStringLiteral("QTDE"));
    auto& total = resumo.addText(QStringLiteral("Total"), {560, 4, 140, 14}, QR.totalValue(soma));
    total.prefix = QStringLiteral("Total: ");
    total.decimals = 0;
    total.font.setBold(true);
    total.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace nvx::shipping::atendimento
