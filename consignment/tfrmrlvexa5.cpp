/*
 * Lays out exam items grouped by book, listing under each the customers who hold it, with a total
 * per book and one for the report. The book's data stands in the group header and the customer's
 * in the detail columns, both read from the same current row. Rows need to be ordered by nbook, or
 * one book would open several groups.
 */
#include "consignment/tfrmrlvexa5.h"
#include "consignment/relatorioexame.h"
#include "core/forms/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::consignment {

TFrmRLvExa5::TFrmRLvExa5(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRLvExa5"));
    db::DataSet* d = &lista;
    IniciaRelatorioExame(*this, d, &titulo, &subtitulo);
    // DetailBand1BeforePrint: the customer's contact line.
    core::ColunasRelatorio(*this, {{"", 0, 60, core::TextoCampo(d, "cliforn")},
                                   {"Nome", 64, 250, core::TextoCampo(d, "nome")},
                                   {"Contato", 318, 218, [d](const report::ReportContext&) { return QVariant(ContatoExame(d)); }},
                                   {"Preço/Qtde", 540, 80, core::NumeroCampo(d, "qtde", "###,##0"), true}});
    auto& g = QR.addGroup(QStringLiteral("nbook"), 22, 24);
    // The header is a single line of label and value pairs placed left to right; widening one
    // means shifting those after it.
    g.header->addLabel(QStringLiteral("LblLivro"), {0, 2, 44, 18}, QStringLiteral("#Livro")).font.setBold(true);
    g.header->addText(QStringLiteral("QRNbook"), {46, 2, 56, 18}, core::TextoCampo(d, "nbook")).font.setBold(true);
    g.header->addLabel(QStringLiteral("LblEditora"), {106, 2, 50, 18}, QStringLiteral("Editora")).font.setBold(true);
    g.header->addText(QStringLiteral("QRShortn"), {158, 2, 60, 18}, core::TextoCampo(d, "shortn"));
    g.header->addLabel(QStringLiteral("LblDescricao"), {222, 2, 70, 18}, QStringLiteral("Descrição")).font.setBold(true);
    g.header->addText(QStringLiteral("QRTitulo"), {294, 2, 420, 18}, core::TextoCampo(d, "Titulo"));
    // The group total and the general one share their last two positions, keeping the figures
    // aligned.
    TotaisExame(*this, *g.footer, QStringLiteral("Total do Grupo"), 0, 400, 540, 624, "TotGrupo");
    TotaisExame(*this, *QRBand1, QStringLiteral("Totais (utilizando preço da nota emitida)"), -1, 250, 540, 624, "TotGeral");
}

} // namespace nvx::consignment
