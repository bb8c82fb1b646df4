/*
 * Prints aged stock from text rows copied into `linhas_`, in the order in which they are received.
 * The total is added up from the numbers during that copy, since the dataset holds only formatted
 * text, and is placed in the summary as a fixed string.
 */
#include "cash/tfrmrenvestoque.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"

namespace nvx::cash {

TFrmREnvEstoque::TFrmREnvEstoque(const std::vector<LinhaEnvelhecimento>& linhas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmREnvEstoque"));
    setWindowTitle(QStringLiteral("Envelhecimento de Estoque"));
    for (const char* c : {"NBOOK", "TITLE", "ULTDATA", "DISP"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    int total = 0;
    for (const LinhaEnvelhecimento& l : linhas) {
        // A product without a valid last sale date gets an empty text here.
        linhas_.appendRecord({l.nbook, l.titulo, l.ultimaVenda.toString(QStringLiteral("dd/MM/yyyy")),
                              Bib::FormataNumero("###,##0", l.disp)});
        total += l.disp;
    }
    linhas_.first();
    QR.setData(&linhas_);
    // The addresses are passed because the caller fills in `Tit` and `Editora` after construction.
    TitulosLista(*this, &Tit, &Editora);
    db::DataSet* ds = &linhas_;
    ColunasLista(*this, *DetailBand1,
                 {{"Código", 0, 60, TextoDoCampo(ds, "NBOOK")},
                  {"Descrição", 64, 440, TextoDoCampo(ds, "TITLE")},
                  {"UltVenda", 508, 90, TextoDoCampo(ds, "ULTDATA")},
                  {"Estoque", 600, 80, TextoDoCampo(ds, "DISP"), true}});
    TextoNegrito(*QRBand1, QStringLiteral("LblTotal"), {508, 3, 90, 18}, QStringLiteral("Total"));
    // Same position and width as the "Estoque" column, so the total stands under it.
    TextoNegrito(*QRBand1, QStringLiteral("TotDisp"), {600, 3, 80, 18}, Bib::FormataNumero("###,##0", total), true);
    QRBand1->height = 26;
}

} // namespace nvx::cash
