/*
 * Prints commission rates grouped by salesperson, from a flat list in which each row carries both
 * the salesperson and one publisher or section. The rows are copied as formatted text into an
 * in-memory dataset; the group header prints the salesperson's fields and the detail line the
 * rest.
 */
#include "cash/tfrmrcad2.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

TFrmRCad2::TFrmRCad2(const std::vector<LinhaComissaoCadastro>& linhas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRCad2"));
    setWindowTitle(QStringLiteral("Cadastros"));
    for (const char* c : {"CODIGO", "NOME", "GERAL", "LBLGRUPO", "GRUPO", "NOMEGRUPO", "DESCMIN", "DESCMAX", "COMISSAO"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    // The general rate, both discount limits and the commission share this format, with two
    // decimals: 5 becomes 5.00, with the separator that FormataNumero uses.
    const auto taxa = [](double v) { return Bib::FormataNumero("##0.00", v); };
    // The salesperson's code, name and general rate are repeated on each row because the group
    // header reads them from the dataset. Type "E" is labelled as a publisher and any other type
    // as a section.
    for (const LinhaComissaoCadastro& l : linhas)
        linhas_.appendRecord({l.codigo, l.nome, taxa(l.geral),
                              l.tipo == QLatin1String("E") ? QStringLiteral("Editora:") : QStringLiteral("Seção:"),
                              l.grupo, l.nomeGrupo, taxa(l.descMin), taxa(l.descMax), taxa(l.comissao)});
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &Titulo, &Subtitulo);
    db::DataSet* ds = &linhas_;
    // The headings serve two kinds of line: under the first two, the group header shows the
    // salesperson's code and name, and the detail shows the label and the code of the publisher or
    // section.
    ColunasLista(*this, *DetailBand1,
                 {{"Código", 0, 70, TextoDoCampo(ds, "LBLGRUPO")},
                  {"Nome do Vendedor/Editora/Seção", 72, 60, TextoDoCampo(ds, "GRUPO")},
                  {"", 134, 300, TextoDoCampo(ds, "NOMEGRUPO")},
                  {"Desc Min", 440, 80, TextoDoCampo(ds, "DESCMIN"), true},
                  {"Desc Max", 524, 80, TextoDoCampo(ds, "DESCMAX"), true},
                  {"Comissão", 608, 90, TextoDoCampo(ds, "COMISSAO"), true}});
    // The footer height is 0 because there are no totals per salesperson.
    report::Report::Group& g = QR.addGroup(QStringLiteral("CODIGO"), 22, 0);
    g.header->addText(QStringLiteral("CODIGO"), {0, 3, 70, 18}, TextoDoCampo(ds, "CODIGO")).font.setBold(true);
    g.header->addText(QStringLiteral("NOME"), {72, 3, 360, 18}, TextoDoCampo(ds, "NOME")).font.setBold(true);
    g.header->addLabel(QStringLiteral("LblGeral"), {440, 3, 164, 18}, QStringLiteral("Comissão Geral:")).font.setBold(true);
    auto& geral = g.header->addText(QStringLiteral("GERAL"), {608, 3, 90, 18}, TextoDoCampo(ds, "GERAL"));
    geral.font.setBold(true);
    geral.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRBand1->addLabel(QStringLiteral("LblQtde"), {0, 3, 130, 18}, QStringLiteral("Qtde de Registros:  ")).font.setBold(true);
    // Counts commission rows, not salespersons: one salesperson with three sections counts as 3.
    QRBand1->addLabel(QStringLiteral("Qtde"), {132, 3, 80, 18}, QString::number(linhas.size())).font.setBold(true);
}

} // namespace nvx::cash
