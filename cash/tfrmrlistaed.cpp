/*
 * Turns the list of publishers into an in-memory data set with one text row per publisher, then
 * places the report columns, which read that set by field name. The constructor does the whole
 * layout in that order: fields, rows, titles, columns, count. The title texts go in by address, as
 * members of the form.
 */
#include "cash/tfrmrlistaed.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

TFrmRListaEd::TFrmRListaEd(const std::vector<EditoraLista>& editoras, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRListaEd"));
    setWindowTitle(QStringLiteral("Lista de Editoras"));
    for (const char* c : {"CODIGO", "NOME", "DISTRIB", "DESCN", "FPG", "CONDPG", "FATMIN", "ULTCOMPRA"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    // Values go in by position, so they must keep the order of the field names above. A publisher
    // without a valid last purchase date gets an empty cell.
    for (const EditoraLista& e : editoras)
        linhas_.appendRecord({e.codigo, e.nome, e.distrib, Bib::FormataNumero("##0.00", e.descn), e.fpg, e.condpg,
                              Bib::FormataNumero("###,##0.00", e.fatmin),
                              e.ultCompra.isValid() ? e.ultCompra.toString(QStringLiteral("dd/MM/yyyy")) : QString()});
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &Cliente);
    db::DataSet* ds = &linhas_;
    ColunasLista(*this, *DetailBand1,
                 {{"Código", 0, 56, TextoDoCampo(ds, "CODIGO")},
                  {"Nome", 58, 220, TextoDoCampo(ds, "NOME")},
                  {"Fornec", 280, 60, TextoDoCampo(ds, "DISTRIB")},
                  {"Desc%", 342, 46, TextoDoCampo(ds, "DESCN"), true},
                  {"Fpg", 394, 36, TextoDoCampo(ds, "FPG")},
                  {"Cond Pg", 432, 100, TextoDoCampo(ds, "CONDPG")},
                  {"Fat Min", 534, 80, TextoDoCampo(ds, "FATMIN"), true},
                  {"UltCompra", 620, 80, TextoDoCampo(ds, "ULTCOMPRA")}});
    QRBand1->addLabel(QStringLiteral("LblTotal"), {0, 3, 50, 18}, QStringLiteral("Total:")).font.setBold(true);
    // The count is taken from the list when the form is built, not summed while printing.
    QRBand1->addLabel(QStringLiteral("Total"), {52, 3, 80, 18}, QString::number(editoras.size())).font.setBold(true);
}

} // namespace nvx::cash
